// Work planes of the 3D model view windows: each window's plane with the
// base frame its XY, YZ and ZX planes come from, the common plane windows
// may follow, the turn toward the eye, the transforms between model and
// plane coordinates, and the grid and axis displays rebuilt after a change.
// Planes are 12 doubles (origin, X, Y, normal) in the work frame.
#pragma once
#include <array>
#include <cstdint>

#include "hlwaz/export.h"

namespace kv::view {

// The standard plane of each standard view 1..12 (row v - 1; origin 0).
struct StdPlane {
    std::array<double, 9> axes;  // X, Y, normal
    int32_t kind;
};
constexpr std::array<StdPlane, 12> awStdPlanes{{
    {{1, 0, 0, 0, 1, 0, 0, 0, 1}, 1},    {{1, 0, 0, 0, 0, 1, 0, -1, 0}, -3}, {{0, 1, 0, 0, 0, 1, 1, 0, 0}, 2},
    {{1, 0, 0, 0, 1, 0, 0, 0, 1}, 1},    {{1, 0, 0, 0, 1, 0, 0, 0, 1}, 1},   {{1, 0, 0, 0, 1, 0, 0, 0, 1}, 1},
    {{0, -1, 0, 0, 0, 1, -1, 0, 0}, -2}, {{-1, 0, 0, 0, 0, 1, 0, 1, 0}, 3},  {{1, 0, 0, 0, 0, 1, 0, -1, 0}, -3},
    {{0, 1, 0, 0, 0, 1, 1, 0, 0}, 2},    {{1, 0, 0, 0, 1, 0, 0, 0, 1}, 1},   {{1, 0, 0, 0, 1, 0, 0, 0, 1}, 1},
}};
// Front, right, back, left: the candidates of a function-2 window's plane.
constexpr std::array<int32_t, 4> awDefaultPlaneCands{2, 3, 8, 7};
// Window kind of each view function 1..20 (3 model, 2 drawing, 1 sheet).
constexpr std::array<int32_t, 20> awViewFuncKind{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 1, 3, 3, 0, 0, 0, 0, 0, 0};
// The axis triples whose exact match gives a plane's kind.
constexpr std::array<StdPlane, 4> awPlaneKindAxes{{
    {{1, 0, 0, 0, 0, 1, 0, -1, 0}, -3},
    {{0, 1, 0, 0, 0, 1, 1, 0, 0}, 2},
    {{0, -1, 0, 0, 0, 1, -1, 0, 0}, -2},
    {{-1, 0, 0, 0, 0, 1, 0, 1, 0}, 3},
}};

}  // namespace kv::view

extern "C" {

// The common work plane (XY at the origin at start), and the grid, axes
// and grid-snap switches of every window (1 each at start).
KV_EXPORT extern double awCommonPlane[12];
KV_EXPORT extern int32_t awShowAxes;
KV_EXPORT extern int32_t awShowGrid;
KV_EXPORT extern int32_t awGridSnapOn;

// n points (3 doubles each) of coordinate system cs into window w's plane
// coordinates and back; the vector forms do not translate. With cs or w
// out of range the input is copied. out may be the input.
KV_EXPORT void awModelToPlanePts(int32_t cs, const double* points, int32_t n, int32_t w, double* out);
KV_EXPORT void awPlaneToModelPts(int32_t w, const double* points, int32_t n, int32_t cs, double* out);
KV_EXPORT void awModelToPlaneVecs(int32_t cs, const double* vectors, int32_t n, int32_t w, double* out);
KV_EXPORT void awPlaneToModelVecs(int32_t w, const double* vectors, int32_t n, int32_t cs, double* out);
// The worker: mode 1 to plane points, 2 from plane points, 3 to plane
// vectors, 4 from plane vectors.
KV_EXPORT void awPlaneTransform(int32_t mode, int32_t cs, const double* data, int32_t n, int32_t w, double* out);

// Gives w its own plane of the kind (+-1..3; anything else is 1), turned to
// the eye except in plan and drawing windows, and rebuilds its grid and axes.
KV_EXPORT void awSetWinPlane(int32_t w, const double* plane, int32_t kind);
// common != 0: w follows the common plane; else w gets the XY (1), YZ (2)
// or ZX (other) plane of its base frame. 0; 1 (azerr 1) w is no 3D model view.
KV_EXPORT int32_t awSwitchPlane(int32_t w, int32_t common, int32_t type);
// The plane becomes the common plane of every window following it.
KV_EXPORT void awSetCommonPlane(const double* plane);
// 0 with (*common 0, *kind 1..3) for an own plane or (1, 1) for the common
// plane; 1 (azerr 1) for any other window.
KV_EXPORT int32_t awGetPlaneState(int32_t w, int32_t* common, int32_t* kind);
KV_EXPORT void awGetCommonPlane(double* out);
// The default plane of w's view function (12 doubles, model axes).
KV_EXPORT void awDefaultPlane(int32_t w, double* out);
// The kind the plane's axes make exactly (-3, 2, -2, 3), else 1.
KV_EXPORT int32_t awPlaneKindOf(const double* plane);
// Turns the plane (X and normal reversed) when w's eye lies behind it.
KV_EXPORT void awPlaneFlipToEye(int32_t w, double* plane, int32_t* flipped);
// Turns w's own plane to its eye, keeping the kind's sign in step.
KV_EXPORT void awFacePlaneToEye(int32_t w);
// The standard view of w's view function; 0 for no window.
KV_EXPORT int32_t awWinViewClass(int32_t w);
// The view functions of window kind k (0: all) after *pos, at most max; *pos
// where the next call goes on, 0 at the end.
KV_EXPORT void awListFuncsOfKind(int32_t k, int32_t* list, int32_t max, int32_t* n, int32_t* pos);

// Rebuilds w's grid display (groups 0 and 1). 0 or the display's status.
KV_EXPORT int32_t awRefreshGrid(int32_t w);
// Rebuilds w's axis display after taking the old one off (mode 0), or under
// its present key (mode 1).
KV_EXPORT void awRefreshAxes(int32_t w);
KV_EXPORT void awRefreshAxesKeep(int32_t w);
KV_EXPORT void awAxesDisplay(int32_t mode, int32_t w);
// Takes w's grid items off the screen and forgets them.
KV_EXPORT void awHideGrid(int32_t w);

// Other names of the routines above.
KV_EXPORT void awFuncWorkPlane(int32_t w, double* out);
KV_EXPORT int32_t awMatchStdPlane(const double* plane);
KV_EXPORT int32_t awPlaneCode(const double* plane);
KV_EXPORT void awSetWorkPlane(int32_t w, const double* plane, int32_t kind);
KV_EXPORT int32_t awWorkPlaneState(int32_t w, int32_t* common, int32_t* kind);
KV_EXPORT int32_t awSelectWorkPlane(int32_t w, int32_t common, int32_t type);

}  // extern "C"
