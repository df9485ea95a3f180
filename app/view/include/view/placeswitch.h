// The two switches a placement in a view window sets while it runs: the
// view core's own mouse navigation (wheel zoom, middle-button pan) off
// during point-input waits, and the placement flag the view input loop
// reads. Both are 0 at start and after a library reset.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

KV_EXPORT extern int32_t ViewNavOff;
KV_EXPORT extern int32_t ViewPlaceFlag;
// Set a switch (0 or 1; other values count as 1); the previous value.
KV_EXPORT int32_t awSetNavOff(int32_t on);
KV_EXPORT int32_t awSetPlaceFlag(int32_t on);
KV_EXPORT int32_t awGetPlaceFlag(void);

KV_END_C
