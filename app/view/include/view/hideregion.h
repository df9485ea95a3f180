// The hide regions of views on sheets: closed outlines stored with a view's
// record (its hide frames through relation 8, each frame's outline figure
// through relation 5) inside which the model of the view is not shown. They
// are held per window in the core's hideRegion buffer as 2D faces (10026),
// in the sheet window's view coordinates until awHide prepares them for the
// view's output on its own.
//
// Invariants
//  - Loading only reads the drawing: a stored figure that is a whole 2D face
//    is unwrapped in memory, never rewritten.
//  - The buffer holds whole face elements only; a load that fails keeps the
//    regions read before the failure.
//  - No buffer is sized from a stored size before that size is checked.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Loads window n's hide regions from its stored view record. 0 (also with
// no record or no frames: count 0, buffer untouched); 3 (azerr 3) a figure
// cannot be read or its stored size does not fit.
KV_EXPORT int32_t awLoadHideRegions(int32_t n);
// Appends one region element {code, count, data} when the buffer has room
// for it, else loads every region again. 0 or awLoadHideRegions' result.
KV_EXPORT int32_t awAddHideRegion(int32_t n, const double* element);
// Prepares the regions of a view on a sheet for its output on its own:
// overlapping regions merged into one, the points carried from the sheet's
// view coordinates into the window's own. 0 (also for a window that is not
// on a sheet or has no regions); 2 the stream cannot be lifted, 3 it cannot
// be written back, 4 the write-back changed its size (also in azerr).
KV_EXPORT int32_t awHide(int32_t n);
// For every window attached to sheet window a: awHide in mode 1, else
// awLoadHideRegions. 0, or the last failure.
KV_EXPORT int32_t awSheetHideRegions(int32_t a, int32_t mode);
// Capacity of window n's buffer in words (0 none) and words in use.
KV_EXPORT int32_t awClipCap(int32_t n);
KV_EXPORT int32_t awClipCount(int32_t n);

}  // extern "C"
