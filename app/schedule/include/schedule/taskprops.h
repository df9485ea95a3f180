// The property window of the viewpoint, AVI output and sound tasks
// (sub-window 196) and the changes it makes: the task's times, its
// viewpoint list loaded, saved, recorded from the 3D window and deleted,
// the AVI output's effect flags and the sound file with its repeat mark.
// Every change is one undo step; within one opening of the window the steps
// after the first are merged with it.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

enum { kCkTaskProps = 196 };

// One opening of the window: the task and the undo merge state (0 before
// the first change, then 1 viewpoints and AVI flags, 2 sound, 3 times and
// the effect kind).
struct CkPropsSession {
    int32_t task = 0;
    int32_t merge = 0;
};

KV_BEGIN_C

// The property window of task of kind 1 viewpoint, 2 AVI output, 3 sound
// (kind 4, the light tasks: CKOLOP, 1 when it failed). Runs until the
// window is left; an event of another window that ended it stays in
// (*window, *event), one of the window itself is consumed (-1). 0; 1 a
// time change refused (the window closed) or no data record.
KV_EXPORT int32_t ckOSO(int32_t task, int32_t kind, int32_t* window, int32_t* event);
// The open window's fields filled from the task.
KV_EXPORT void ckShowTaskProps(int32_t task, int32_t kind);
// Closes the window. 0.
KV_EXPORT int32_t ckCloseTaskProps(void);

// The view link of the viewpoint editor: 0 at start, kept while the
// program runs.
KV_EXPORT int32_t ckViewLink(void);
KV_EXPORT void ckSetViewLink(int32_t on);

// Start and end written, the linked figures and the schedule following. 0;
// 1 refused (message 32 when start is not before end, silently without one
// data record).
KV_EXPORT int32_t ckSetSpecialTimes(CkPropsSession* s, int32_t start, int32_t end);
// The viewpoint file at path (at most 50 viewpoints) as the task's list. 0;
// 1 an unreadable or damaged file (message 112, the list kept).
KV_EXPORT int32_t ckLoadViewpoints(CkPropsSession* s, const char* path);
// The task's list written to path beside and renamed over it (an empty
// list an empty file). 0; 1 not written (message 112).
KV_EXPORT int32_t ckSaveViewpoints(CkPropsSession* s, const char* path);
// The 3D window's eye and target appended to the list. 0; 1 no 3D window
// (110) or the view is the last viewpoint's within the tolerance (113).
KV_EXPORT int32_t ckRecordViewpoint(CkPropsSession* s);
// The list replaced by the words of a list made elsewhere (the two-figure
// conversion); an empty one stores nothing. 0.
KV_EXPORT int32_t ckStoreViewpoints(CkPropsSession* s, const double* words, int32_t count);
// The list deleted. 0.
KV_EXPORT int32_t ckDeleteViewpoints(CkPropsSession* s);
// The AVI output's four option bytes (absent: zeros).
KV_EXPORT void ckFrameOptions(int32_t task, signed char* bytes);
// The canvas effect flag toggled. Its new value.
KV_EXPORT int32_t ckToggleCanvasEffect(CkPropsSession* s);
// The POV-Ray flag toggled: switched on only when the renderer is found
// (message 2602 otherwise); switched off without looking. Its new value.
KV_EXPORT int32_t ckTogglePovRay(CkPropsSession* s);
// The effect kind (byte 0) stored when it differs. 0.
KV_EXPORT int32_t ckSetEffectKind(CkPropsSession* s, int32_t kind);
// The sound file's path without its repeat mark, and the mark.
KV_EXPORT void ckSoundPath(int32_t task, char* path, int32_t capacity, int32_t* length, int32_t* repeat);
// A new sound path, stored relative to the program folder when it can be.
// 0; 1 too long.
KV_EXPORT int32_t ckSetSoundPath(CkPropsSession* s, const char* path, int32_t length);
// The repeat mark toggled. Its new value.
KV_EXPORT int32_t ckToggleSoundRepeat(CkPropsSession* s);

KV_END_C
