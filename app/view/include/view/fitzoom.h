// Fit, zoom, refresh, view defaults and window deletion: what changes the
// picture of a view window without changing the model, and the deletion of
// a window with all its state.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Fits window n to what it displays with margins of 10 pixels; 0, 1 (azerr
// 1) when nothing is displayed or the window is too small for margins.
KV_EXPORT int32_t awFitView(int32_t n);
// Zooms by factor (> 1 in) about a client pixel; 0. 1 (azerr 1, message
// 10036 under "awpbai4") when the scale would pass 1000 or 0.00001.
KV_EXPORT int32_t awZoomAt(int32_t n, double factor, int32_t x, int32_t y);
// Zoom limits of the window scale.
KV_EXPORT extern double awZoomUpperLimit;
KV_EXPORT extern double awZoomLowerLimit;
// The view moved to a centre (view coordinates) at a window scale.
KV_EXPORT void awSetViewCentreScale(int32_t n, double x, double y, double scale);
// The window scale of n, the centre of its view kept; nothing for no window
// or a scale that is not positive.
KV_EXPORT void awSetViewScale(int32_t n, double scale);
// Mode 1 full rebuild, 2 redraw from the element index, else repaint.
KV_EXPORT void awRefreshAfterView(int32_t n, int32_t mode);
// Grid and work plane to the defaults of the window's function.
KV_EXPORT void awResetGridAndPlane(int32_t n);
// The kind-2 display-limit box of the view record the window shows; 0
// added, 1 (azerr 1) otherwise.
KV_EXPORT int32_t awRestoreLimitBox(int32_t n);
KV_EXPORT void awRestoreSheetLimitBoxes(int32_t s);
// Before a sub-view is lifted off its sheet: its automatic box brought up
// to date with the view record it shows (awRestoreLimitBox).
KV_EXPORT void awPrepareLimitBox(int32_t n);
// The model box (min xyz, max xyz) of a view record shown by a window; 0,
// 1 (azerr 1) when none shows it or its frame is singular.
KV_EXPORT int32_t awLimitBoxOfView(int32_t record, double* box);
KV_EXPORT void awAddPopupTips(int32_t n);
KV_EXPORT void awRemovePopupTips(int32_t n);
// The window's popups after its function or placement changed: the strip's
// tool tips made again for its function, and the popup menu's page turned
// to the function when the window is the one the menu serves.
KV_EXPORT void awUpdatePopups(int32_t n);
// Deletes window n with its journal records, GL set-up, frame, properties,
// menu entry and overlay items; 0.
KV_EXPORT int32_t awDeleteWin(int32_t n);

// Names of the other share.
KV_EXPORT int32_t awCloseWindow(int32_t n);
KV_EXPORT void awMarkSlotWindow(int32_t n);
KV_EXPORT int32_t awClipRect(int32_t n, int32_t* left, int32_t* bottom, int32_t* right, int32_t* top);

}  // extern "C"
