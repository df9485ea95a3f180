// Window resize, pending display and draw-mode sets: a view window placed
// anew with its extents, projection, sub-views, panes and viewport
// following; the flush of a window's pending display; a draw mode set on a
// set of windows; the current sheet window's drawing scale.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Places window n at (x, y) with width x height (frame pixels, the header
// band included). mode 1 also repaints when nothing changed, 2 stops after
// the panes, 3 after the sub-views, 4 repaints when nothing changed.
KV_EXPORT void awMoveWin(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height, int32_t mode);
KV_EXPORT void awResizeWinArea(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height, int32_t mode);
// The extents (left, bottom, right, top) follow a client rectangle (left,
// bottom, right, top) from old to new by the resize mode.
KV_EXPORT void awFollowExtents(int32_t n, const int32_t* oldRect, const int32_t* newRect, double* extents);
// 1 keeps the view centred, else the edges that did not move; gives the previous.
KV_EXPORT int32_t awSetResizeMode(int32_t mode, int32_t* previous);
// Draws what is pending (n < 0: only clears what would have been drawn);
// 0, 1 (azerr 1) when nothing was pending.
KV_EXPORT int32_t awFlushPending(int32_t n);
// The draw mode on every window of an enumeration filter, a sheet window once for its sub-views.
KV_EXPORT void awSetDrawModeSet(int32_t filter, int32_t mode);
// The grid display slots (which 0, 1) of window n: at most 11 display
// records; words 0 empties. Drawn and emptied by awGridFlush.
KV_EXPORT void awPutGridSlot(int32_t n, int32_t which, const int32_t* records, int32_t words);
KV_EXPORT void awGridFlush(int32_t n);
// The drawing scale of the current window; its popup menus shown again.
KV_EXPORT void awSetSheetDrawScale(double value);

}  // extern "C"
