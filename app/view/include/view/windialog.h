// The window settings dialog (sub-window 291): new-window defaults, the plan
// eye height, and the command strips, edge scrolling and wheel direction of
// all view windows; and the strips added to or removed from the open windows.
//
// Invariants
//  - Clicks apply at once and edits at Enter or OK; Cancel, Esc and the
//    right button put back the ten values the dialog started from.
//  - The magnitude of awWheelZoomDir is never changed, only its sign.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// View command 100. source and event in and out (the last event read),
// point its model point. 0; azerr x 1000 + 1 when sub-window 291 cannot be
// shown. *event -1 after OK or Cancel, else the event that ended it (999,
// another window's).
KV_EXPORT int32_t awwset(int32_t* source, int32_t* event, double* point);
// After the strip setting changed: 0 gives every top-level view window its
// command strip, any other value takes the strips away; each frame keeps
// its place and size. Attached windows are not touched.
KV_EXPORT void awSetCommandStrips(int32_t flag);

}  // extern "C"
