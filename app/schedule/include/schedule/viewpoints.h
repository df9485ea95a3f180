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

KV_END_C
