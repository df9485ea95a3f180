// Scrolling: the scroll command (drag, Shift zoom drag, click centring), the
// step scroll of the arrow keys, the auto-scroll at the window edges and the
// fast shifted drawing of a captured picture.
//
// Invariants
//  - Window numbers outside 1..100 are never indexes: the calls do nothing.
//  - A pan drag is not recorded in the view history; a click, a step and an
//    auto-scroll each push one entry.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The scroll command of window command 2; window, event and point are
// in-out as for every command of the view input loop. Returns at 999
// (event 999) or on cancel (event -1); another event not of a view window
// is handed back unchanged, its source in *window. A window outside 1..100
// (a command queued without one) takes the window of the first press.
KV_EXPORT void awscrl(int32_t* window, int32_t* event, double* point);
// Moves window n's picture by fraction of its size: direction 1 down, 2 up
// (vertical), 3 left, 4 and above right; at least one pixel.
KV_EXPORT void awScrollStep(int32_t n, int32_t direction, double fraction);
KV_EXPORT void awStepScroll(int32_t n, int32_t direction, double fraction);
// The auto-scroll after an input wait (while awAutoScroll is 1): scrolls
// while the pointer is held within 10 pixels of a window edge; *used 1 when
// it took part in the input. The last event is left in source, event, point;
// a press that it armed on but that moved off or was let go before anything
// scrolled is left there instead, the event that ended it held for the next
// read (awTakeHeldInput).
KV_EXPORT void awascl(int32_t* source, int32_t* event, double* point, int32_t* used);
// The event the auto-scroll held back behind a press it gave back: 1 with it
// (taken), 0 when none is held.
KV_EXPORT int32_t awTakeHeldInput(int32_t* source, int32_t* event, double* point);
// Draws picture (a 24-bit device-independent bitmap of n's picture
// rectangle: 40-byte header, then the rows) shifted by (dx, dy) pixels and
// fills the strips it leaves with the background colour. 0; 1 for a picture
// that is not such a bitmap of the window's size.
KV_EXPORT int32_t awFastScroll(int32_t n, const void* picture, int32_t bytes, int32_t dx, int32_t dy);

}  // extern "C"
