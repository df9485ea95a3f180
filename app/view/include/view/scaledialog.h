// The aperture dialog (sub-window 100): the pick aperture, the distance at
// which two points count as apart and the snap aperture of point input.
//
// Invariants
//  - Only an accepted entry or the Enter key stores; each stored value is
//    above 0.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// 0; 1 (azerr 1) the sub-window cannot be moved, opened or shown; the point
// input's status when reading an event fails. *event -1 after the dialog
// ended by itself, else the event that ended it (999, another sub-window).
KV_EXPORT int32_t awsper(int32_t* source, int32_t* event);

}  // extern "C"
