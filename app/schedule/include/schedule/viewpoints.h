// The camera of the viewpoint tasks: the task of the row "視点" that applies
// at a schedule time, its key viewpoints spread over one frame per time step
// and the frame of the time set as the 3D window's eye and target.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

// A list longer than this many frames is played with a coarser step.
constexpr int64_t kCkMaxViewpointFrames = 100000;

KV_BEGIN_C

// The time step of the camera path in minutes: the smaller of the chart's
// minutes per pixel and the play step, at least 1.
KV_EXPORT int64_t ckViewpointStep(void);
// The frame count over [start, end] at step *step (1 when end <= start); a
// count over kCkMaxViewpointFrames coarsens *step to (end - start) / 100000 + 1.
KV_EXPORT int64_t ckViewpointFrames(int64_t start, int64_t end, int64_t* step);
// The viewpoint task that applies at t: the first whose interval holds t,
// else the one that ended last before t, else the one that starts soonest
// after it (on equal distance the later in the row); 0 none.
KV_EXPORT int32_t ckViewpointTask(int32_t t);
// The eye and target of the viewpoint tasks at t given to the 3D window
// (awPick3DWindow), when a current time is set. 0 also when nothing
// applies.
KV_EXPORT int32_t CKSOPN(int32_t t);

// A viewpoint list of capacity / 7 viewpoints from two figures: the eye's
// path and the target's (either one point, not both), each divided into
// equal lengths, a closed figure's start repeated as its last point. 0;
// 1 (azerr 1) a figure that does not qualify or divide.
KV_EXPORT int32_t ckViewpointsFromFigures(int32_t eye, int32_t target, int32_t capacity, double* list, int32_t* words);
// The two figures picked in the views (guidance 3118, then 3119; a press
// on a figure that does not qualify 4102; a right press on the second
// goes back to the first) and their list. 0 with *words > 0 the list; 0
// with *words 0 ended, an event outside the views left in (*window,
// *event); 1 a figure does not divide.
// The pick ckcv2l reads (aqPick unless set; null puts it back).
typedef int32_t (*CkFigurePicker)(int32_t* window, int32_t* event, int32_t* keys, int32_t capacity, int32_t* count);
KV_EXPORT void ckSetFigurePicker(CkFigurePicker picker);
KV_EXPORT int32_t ckcv2l(int32_t* window, int32_t* event, double* list, int32_t capacity, int32_t* words);

KV_END_C
