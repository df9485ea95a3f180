// The rendering settings: spot-light support, smooth display and the
// spot-light sampling pitch of one view window (sub-window 38), and the two
// global rendering values, the sampling pitch and the shadow offset
// (sub-window 48).
//
// Invariants
//  - The window's check boxes apply only at OK; a typed pitch or offset
//    applies the moment it is accepted and stays after any ending.
//  - viewBusy, the cursor and the window's draw mode are given back on
//    every way out.
//  - A window switched between kinds 3 and 4 has every entry of its index
//    registered under its new kind, or (no work buffer) keeps its old kind
//    and its displays.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The rendering dialog of window *window (view command 5). On return
// *window and *event hold the last event's source and code (-1 after Enter,
// the close box, a double click, a right click or a failure; 999 and
// another window's event are left in place). 0; 2 (azerr 2) sub-window 38
// cannot be defined, 3 it cannot be opened or shown, 1 no work buffer for
// moving the window's displays.
KV_EXPORT int32_t awrset(int32_t* window, int32_t* event, double* point);
// The global rendering values (B1TOOL 223). *event -1 after a double click,
// a right click or the close box, left in place after 999 or another
// window's event. 0; 1 (azerr 1) sub-window 48 cannot be opened or shown;
// the point input's status when reading an event fails. The drawing is
// marked changed at the end when a value was taken.
KV_EXPORT int32_t awrpra(int32_t* source, int32_t* event);
// Registers every entry of window n's index again under kind newKind (3 or
// 4), its displays deleted under oldKind first; group entries get their
// members' lists built again. 0; 1 (azerr 1) no work buffer (nothing
// moved, the window's kind oldKind).
KV_EXPORT int32_t awMoveWinDisplays(int32_t n, int32_t oldKind, int32_t newKind);
// The spot-light sampling pitch (the window layer's rendering parameter).
KV_EXPORT double ajwGetSpotPitch(void);
KV_EXPORT void ajwSetSpotPitch(double value);

}  // extern "C"
