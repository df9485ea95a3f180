// Zoom commands: the zoom command with its scale panel, zoom by a factor
// and by a drag, the home view and the standard views.
//
// Invariants
//  - Window numbers outside 1..100 are never indexes: the calls do nothing
//    (awStdView gives 1).
//  - Every zoom pushes the view history before it changes the view and
//    applies the new view through awSetViewCentre.
//  - awScaleMax and awScaleMin bound the scale a zoom may set; 0 switches a
//    limit off. Typed denominators bypass them (only 0.001..99999 holds).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

KV_EXPORT extern double awScaleMax;
KV_EXPORT extern double awScaleMin;

// The zoom command of window command 3 (panel 110, box and click zoom,
// typed scales, fit); window, event and point are in-out as for every
// command of the view input loop. Returns at 999 (event 999), at the
// panel's close or a cancel (event -1); an event from outside the view
// windows is handed back with its source in *window. A window outside
// 1..100 (a command queued without one) takes the window of the first box.
KV_EXPORT void awpbai(int32_t* window, int32_t* event, double* point);
// Zooms about the middle of the view box by factor (> 1 enlarges); message
// 10036 when the scale would pass a limit.
KV_EXPORT void awpbai2(int32_t n, double factor);
// Zoom by a drag on a control at (x0, y0) sized width x height pixels, the
// pointer read from the last event; every window of the drawing while
// awGetScopeAll is set.
KV_EXPORT void awZoomDrag(int32_t n, int32_t mode, int32_t x0, int32_t y0, int32_t width, int32_t height);
KV_EXPORT void awDragZoom(int32_t n, int32_t mode, int32_t x0, int32_t y0, int32_t width, int32_t height);
// The factor awZoomDrag applies for offset d of a control of size.
KV_EXPORT double awZoomDragFactor(int32_t mode, double d, double size);
// Returns window n to its home view (pushing the history first).
KV_EXPORT void awHomeView(int32_t n);
KV_EXPORT void awInitialView(int32_t n);
// A standard view of what n displays: kind 4 inside, 2 the opposite side,
// others the standard side. 0; 1 not a perspective or axonometric window
// showing 3D; 2 nothing displayed.
KV_EXPORT int32_t awStdView(int32_t n, int32_t kind);
KV_EXPORT int32_t awStandardView(int32_t n, int32_t kind);
// Writes window n's screen-scale denominator into field 2 of the scale
// panel when it is open ("***" for a perspective window).
KV_EXPORT void awShowScaleDenominator(int32_t n);

}  // extern "C"
