// Sheet sub-views: enumeration, hit test and mapping between a sheet
// window's view coordinates and a sub-view's; grid snap of picked points.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The next sub-views of window s in the order 2D, 3D model views, 3D
// second-variant views, each by number; cursor 0 starts and is 0 on return
// when the list is complete.
KV_EXPORT void awEnumSubViews(int32_t s, int32_t* list, int32_t capacity, int32_t* count, int32_t* cursor);
// The sub-views whose placement contains the point (edges included).
KV_EXPORT void awSubViewsAtPoint(int32_t s, const double* point, int32_t* list, int32_t capacity, int32_t* count,
                                 int32_t* cursor);
// The first such sub-view, 0 when none.
KV_EXPORT void awSubViewAtPoint(int32_t s, const double* point, int32_t* subView);
// n points from the sheet window's view coordinates to the sub-view's; 0, 1
// when the sub-view is 0, 2 when s is below 1 or n <= 0.
KV_EXPORT int32_t awSheetToSubView(int32_t s, const double* points, int32_t n, int32_t subView, double* out);
// The inverse: 0; 1 when n has no sheet window; 2 when n or count is 0.
KV_EXPORT int32_t awSubViewToSheetPts(int32_t n, const double* points, int32_t count, double* out);
KV_EXPORT int32_t awSubViewToSheet(int32_t n, const double* points, int32_t count, double* out);

// Moves a point of cs to the nearest node of the window's shown grid when it
// lies within the snap distance on screen, keeping its height over the work
// plane; onPlane is the point (or node) on the plane.
KV_EXPORT void awGridSnap(int32_t n, int32_t cs, const double* point, double* snapped, double* onPlane,
                          int32_t* snappedFlag);
// The grid-snap switch (1 at start).
KV_EXPORT extern int32_t gridSnapOn;

}  // extern "C"
