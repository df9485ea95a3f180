// Window projection and sheet sub-views: device factors, the placement of a
// sub-view on its sheet window, the sub-view state and the small lookups of
// a window's parent, view record and sheet drawing scale.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// factor x = 2 / (mm per pixel x) / client width, y likewise; an empty
// client rectangle leaves them as they are.
KV_EXPORT void awSetDeviceFactors(int32_t n);
// The two factors (0, 0 for a free slot).
KV_EXPORT void awGetDeviceFactors(int32_t n, double* x, double* y);
// Places sub-view a on sheet window s from a's placement; 0. 1 (azerr 1)
// when it lies outside s (client rectangle -1, -1, -1, -1) or s has no width.
KV_EXPORT int32_t awPlaceSubView(int32_t s, int32_t a);
// The own extents of a sheet sub-view, the view extents otherwise.
KV_EXPORT void awGetOwnExtents(int32_t n, double* out);
// 0 for no sub-view; b > 0 (azerr b), 0 for b = -1, -2 (azerr -2), else
// -1 (azerr -1), b the state byte.
KV_EXPORT int32_t awSubViewState(int32_t n);
// The parent sheet window; 0 for a top-level window or n <= 0.
KV_EXPORT int32_t awGetParentWin(int32_t n);
// The stored view record the window shows; 0 none.
KV_EXPORT int32_t awGetViewRecord(int32_t n);
// The drawing scale of a sheet window (function 12); 1 otherwise and for window 1.
KV_EXPORT double awSheetDrawScale(int32_t n);
// The scissor of the window made current (awScissorRect), on or off.
KV_EXPORT void awApplyScissor(int32_t n);
// 0 when n is 1..100 with a frame or a parent, or a sub-view resize is
// active; else 1 (azerr 1).
KV_EXPORT int32_t awCheckWinOrResize(int32_t n);
// The kind-2 display-limit boxes of sub-view a dropped (awdboxx mode 1); 0,
// 1 (azerr 1) when a shows no view record.
KV_EXPORT int32_t awDropSubViewBoxes(int32_t a);
// The same for every sub-view of sheet window s (at most 100); their number.
KV_EXPORT int32_t awDropSheetSubViewBoxes(int32_t s);

}  // extern "C"
