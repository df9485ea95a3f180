// View transforms: model (a coordinate system of the drawing), view (the
// window's eye space, x right, y up, looking along -z; in perspective
// windows x and y on the picture plane z = -D) and pixel coordinates (client
// area, y downward), the cache of model<->view transforms per (coordinate
// system, window), and the window's projection.
//
// Point arrays are n triples of doubles unless said otherwise; pixel arrays
// are n pairs of int32. Output may be the input where noted.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Makes sure the cache holds (cs, window) and gives the 1-based position
// 12 (k - 1) + 1 of entry k's first double in the two arrays of
// awViewMatrixArrays.
KV_EXPORT void awGetViewMatrix(int32_t window, int32_t cs, int32_t* position);
// The cache's arrays: viewToCs (local coordinates of a view point under it
// are its cs coordinates) and csToView (the eye maps to the view origin),
// 100 entries of 12 doubles each.
KV_EXPORT void awViewMatrixArrays(const double** viewToCs, const double** csToView);
// n points of cs to view coordinates (out may be points); 0, or 1 (azerr 1)
// when a point lies behind the eye of a perspective window (mirrored).
KV_EXPORT int32_t awModelToView(int32_t cs, const double* points, int32_t n, int32_t window, double* out);
KV_EXPORT void awViewToModel(int32_t window, const double* points, int32_t n, int32_t cs, double* out);
// Direction vectors, rotation only.
KV_EXPORT void awModelToViewVec(int32_t cs, const double* vectors, int32_t n, int32_t window, double* out);
KV_EXPORT void awViewToModelVec(int32_t window, const double* vectors, int32_t n, int32_t cs, double* out);
// One view point onto the window's picture plane (out may be point).
KV_EXPORT void awProjectToPicture(int32_t window, const double* point, double* out);
// View points to pixels relative to the window's own client area.
KV_EXPORT void awViewToPixels(int32_t window, const double* points, int32_t n, int32_t* out);
// View points given as pairs (x, y) to pixels of the window's GL surface
// (for a sheet sub-view: of its sheet window).
KV_EXPORT void awRecPointsToPixels(int32_t window, const double* points, int32_t n, int32_t* out);
// Pixels of the window back to view points on the picture plane (z = -D).
KV_EXPORT void awPixelsToView(int32_t window, const int32_t* pixels, int32_t n, double* out);
// Loads the window's matrices into GL when it is the GL-current window, and
// always drops its cache entries; 0.
KV_EXPORT int32_t awLoadViewMatrices(int32_t window);
KV_EXPORT int32_t awGetViewFrame(int32_t window, int32_t* cs, double* frame);
KV_EXPORT int32_t awGetViewFrameEx(int32_t window, double* frame, double* target, double* distance, double* depth);
KV_EXPORT int32_t awGetViewFrameCs(int32_t window, int32_t* cs, double* frame, double* target, double* distance,
                                   double* depth);
// viewOptions word 0 (1 parallel, 2 perspective) and word 1 (2 or 3); 0 for a free slot.
KV_EXPORT int32_t awGetProjection(int32_t window);
KV_EXPORT int32_t awGetDimension(int32_t window);
// Word 0 of a function's default view options; 0 for an unknown function.
KV_EXPORT int32_t awFuncDefault0(int32_t func);
KV_EXPORT int32_t awGetWinDb(int32_t window);

// Rebuilds the projection and its inverse from the view extents and depth
// range (a sheet sub-view's widened to cover its sheet window); 0. An empty
// client rectangle leaves them alone.
KV_EXPORT int32_t awBuildProjection(int32_t window);
// The transform from cs into the window's view coordinates (12 doubles; the
// eye maps to the view origin), with the window's drawing slot current.
KV_EXPORT void awViewTransformFor(int32_t window, int32_t cs, double* out);
KV_EXPORT void awViewToCsXform(int32_t window, int32_t cs, double* out);
// Drops cached transforms: (0, 0) all; (w, 0) window w; (w, c) one entry;
// (0, c) every entry of c.
KV_EXPORT void awDropMatrixCache(int32_t window, int32_t cs);

}  // extern "C"

namespace kv::view {
// Cache figures for tests: entries handed out, and how many were computed.
int32_t cacheUsed();
int64_t cacheComputations();
}  // namespace kv::view
