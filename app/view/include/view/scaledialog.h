// The aperture dialog (sub-window 100): the pick aperture, the distance at
// which two points count as apart and the snap aperture of point input; and
// the drawing-scale dialog of a view window (sub-window 61).
//
// Invariants
//  - Only an accepted entry or the Enter key stores; each stored value is
//    above 0.
//  - The drawing-scale dialog stores only at OK and never divides by a zero
//    view denominator.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// 0; 1 (azerr 1) the sub-window cannot be moved, opened or shown; the point
// input's status when reading an event fails. *event -1 after the dialog
// ended by itself, else the event that ended it (999, another sub-window).
KV_EXPORT int32_t awsper(int32_t* source, int32_t* event);

// The preset drawing-scale denominators (awScalePresetCount of them).
KV_EXPORT extern int32_t awScalePresets[20];
KV_EXPORT extern int32_t awScalePresetCount;
// Tool 717 on window awMenuWin: 0, also while the rotation display runs
// (nothing done); 2 (azerr 2) without a window or when sub-window 61
// cannot be shown. Events are left as read.
KV_EXPORT int32_t awScaleDialog(int32_t* source, int32_t* event);
// The current window's drawing-scale factor, with the point input reset.
KV_EXPORT void awSetCurDrawScale(double factor);

}  // extern "C"
