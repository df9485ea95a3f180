// Routines of the schedule that later work replaces: the light options.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"
#include "schedule/display.h"
#include "schedule/frames.h"
#include "schedule/sounds.h"
#include "schedule/playback.h"
#include "schedule/taskprops.h"
#include "schedule/viewpoints.h"

KV_BEGIN_C

// The light options: 1, no window.
KV_EXPORT int32_t CKOLOP(int32_t* window, int32_t* event);

KV_END_C
