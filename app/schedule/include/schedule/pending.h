// Routines of the schedule that later work replaces: the light options, the
// sounds and the frame effects.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"
#include "schedule/display.h"
#include "schedule/playback.h"
#include "schedule/taskprops.h"
#include "schedule/viewpoints.h"

KV_BEGIN_C

// The sounds of the sound tasks started or stopped for t: none play yet.
KV_EXPORT void ckSoundMove(int32_t t);
// The frame effects of the running AVI output task (kind, canvas, POV-Ray
// flag): kept, no effect is drawn yet.
KV_EXPORT void ckSetFrameEffects(int32_t kind, int32_t canvas, int32_t pov);
KV_EXPORT void ckGetFrameEffects(int32_t* kind, int32_t* canvas, int32_t* pov);
// The frame of window n captured with the effects (none yet: the plain
// pixels) into buffer (words of 4 bytes, size bytes). 0; 1 not taken.
KV_EXPORT int32_t ckGet(int32_t n, int32_t width, int32_t height, void* buffer, int32_t size);

// The light options: 1, no window.
KV_EXPORT int32_t CKOLOP(int32_t* window, int32_t* event);

KV_END_C
