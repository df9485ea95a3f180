// The viewpoint editor in the view windows: while the property window of a
// viewpoint task is open, each key viewpoint is shown as a sight line from
// its eye to its target, with the eye path and the target path through
// them; a sight line is picked to select and drag it (or one end), a path
// to insert a viewpoint there, Delete removes the selected one and
// "XCAMERA" replaces it by the 3D window's view. Every change is stored at
// once in the task's list.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

enum {
    kCkSightLine = 1,
    kCkEyePath = 2,
    kCkTargetPath = 3,
};

// The editor's reading of the point input and its pickable displays (the
// driver's and the temporary display's own unless set).
struct CkEditorInput {
    int32_t (*pick)(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count);
    int32_t (*point)(int32_t* window, int32_t* event, double* point);
    // The snap kind of the last point (1 a defining point of an element).
    int32_t (*snapKind)(void);
    // 1 while the left button is held.
    int32_t (*leftHeld)(void);
    // The pane and field of the last press in a sub-window.
    void (*cell)(int32_t* pane, int32_t* field);
    // The key of the last key event.
    int32_t (*key)(void);
    // A pickable temporary display of every window, *id replaced in place
    // when not 0; the removal of displays.
    int32_t (*show)(const double* stream, int32_t words, int32_t* id);
    void (*remove)(const int32_t* ids, int32_t n);
};

// What the editor shows while it runs (0 where nothing is).
struct CkEditorShown {
    int32_t eyePath;
    int32_t targetPath;
    int32_t lines[64];
    int32_t count;
    int32_t selected;
};

KV_BEGIN_C

// The figure of a sight line (type 1, points eye and target), the eye path
// or the target path (types 2 and 3, count points) into buffer: mode 0 the
// bare geometry, 1 shown, 2 selected. 0 with *words; azerr 1 (the status)
// the buffer too small, the spline's status x 100 + 2 a path that cannot be
// built; *words 0 then.
KV_EXPORT int32_t ckViewpointFigure(int32_t type, int32_t mode, const double* points, int32_t count, double* buffer,
                                    int32_t capacity, int32_t* words);
// Edits the viewpoints of task in the views until an event belongs to the
// property window or ends the editing. 0: an event for the caller in
// (*window, *event) (-1 after a right press that ended it); 1 nothing to
// edit (no data record or no viewpoint); the point input's status x 100 +
// 10 when it fails.
KV_EXPORT int32_t CKEDVI(int32_t task, int32_t* window, int32_t* event);

KV_EXPORT void ckSetEditorInput(const CkEditorInput* input);
// The displays of the running editor (tests and the pick's callers).
KV_EXPORT void ckEditorShownNow(CkEditorShown* shown);

KV_END_C
