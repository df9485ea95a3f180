// Geometry kernel: planes, areas, centroids and normals.
//
// Point lists: 2 doubles a point (2D), 3 (3D) or stride doubles (x, y, z
// first). Counts are points. A closed polygon may repeat its first point at
// its end: the area and normal routines and the 2D centroid drop it when it
// equals the first exactly; the 3D centroid when it lies within eps.
// a6Plane3: 6 doubles, a point O and the unit normal N (never normalised
// here); d(P) = (P - O) . N, above is the side N points to.
// Statuses: 5 no area or normal (fewer than 3 points, too short a vector);
// 2 centroid fan area within eps2 of 0, or no corner; 1 too short a segment.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Signed area of a closed 2D polygon (positive counter-clockwise); fewer
// than 3 points: area 0 and 5.
KV_EXPORT int32_t m_a6par(const double* points, int32_t n, double* area);
// (P2 - P1) x (P3 - P1), twice the triangle's signed area.
KV_EXPORT double m_a6parP3(const double* p1, const double* p2, const double* p3);
// Area vector (normal times area) of a closed 3D polygon; fewer than 3
// points: (0, 0, 0) and 5.
KV_EXPORT int32_t m_a6par3(const double* points, int32_t n, double* out);
// Twice the triangle's / quadrilateral's area vector.
KV_EXPORT void m_a6par3P3(const double* p1, const double* p2, const double* p3, double* out);
KV_EXPORT void m_a6par3P4(const double* p1, const double* p2, const double* p3,
                          const double* p4, double* out);
// stride 2 or 4: signed 2D area into out[0]; other strides: 3D area vector.
KV_EXPORT int32_t m_a6parx(const double* points, int32_t n, int32_t stride, double* out);
KV_EXPORT int32_t m_a6par6(const double* points, int32_t n, double* out);
// Orientation: 1 counter-clockwise, -1 clockwise; area within eps2 of 0: 5.
KV_EXPORT int32_t m_a6pnr2(const double* points, int32_t n, int32_t* out);
// Unit normals (3 doubles out); the output holds the unnormalised vector
// after a length failure (5).
KV_EXPORT int32_t m_a6pnr3(const double* points, int32_t n, double* out);
KV_EXPORT int32_t m_a6pnr3P3(const double* p1, const double* p2, const double* p3, double* out);
KV_EXPORT int32_t m_a6pnr3P4(const double* p1, const double* p2, const double* p3,
                             const double* p4, double* out);
KV_EXPORT int32_t m_a6pnrx(const double* points, int32_t n, int32_t stride, double* out);
KV_EXPORT int32_t m_a6pnr6(const double* points, int32_t n, double* out);
// Normal from the first usable corner at the first point; none: 2.
KV_EXPORT int32_t m_a6pnrex(const double* points, int32_t n, int32_t stride, double* out);
// Centroid of a closed 2D polygon (2 doubles out); n < 1 or a fan area
// within eps2 of 0 (n >= 4): 2, out untouched.
KV_EXPORT int32_t m_a6pcg(const double* points, int32_t n, double* out);
// Centroid of a planar 3D polygon; without a normal the centre of the
// points' box (status 0, azerr keeps the normal's 5).
KV_EXPORT int32_t m_a6pcg3(const double* points, int32_t n, double* out);
KV_EXPORT int32_t m_a6pcg6(const double* points, int32_t n, double* out);

// Side of a point: 1 above (d > eps), -1 below, 0 on the plane.
KV_EXPORT void m_a6pcnp(const double* plane, const double* p, int32_t* out);
// Side of a 3D list: 0 all on, 1 on or above, -1 on or below, 2 both sides.
KV_EXPORT void m_a6pcnpn(const double* plane, const double* points, int32_t n, int32_t* out);
// Side of a strided list: 2 all on, 1 on or above, -1 on or below, 0 both.
KV_EXPORT void m_a6lpcn(int32_t stride, const double* points, int32_t n, const double* plane,
                        int32_t* out);
// Plane against the infinite line of an a6Segment3: flag 2 and the crossing;
// parallel: 0 in the plane, 1 wholly above, -1 below (no point). A segment
// of squared length <= eps2: 1.
KV_EXPORT int32_t m_a6pcn1(const double* plane, const double* segment, double* point,
                           int32_t* flag);
// Plane against a segment: kind 2 crosses (end 1 start above, 2 end above),
// 3 / 4 one end on the plane and the other above / below (end 1 or 2 names
// it), 0 both on (end 0), 1 / -1 both above / below (point and end not
// written). Segment of squared length <= eps2: 1.
KV_EXPORT int32_t m_a6pcn2(const double* plane, const double* segment, double* point,
                           int32_t* kind, int32_t* end);
// Line of two planes (6 doubles: a point and the point one unit along):
// flag 2; parallel planes: 1 plane 2 above plane 1, -1 below, 0 coincide.
KV_EXPORT void m_a6pcpp(const double* plane1, const double* plane2, double* line,
                        int32_t* flag);
// Signed distance and foot P - d N.
KV_EXPORT void m_a6pdf1(const double* plane, const double* p, double* distance, double* foot);
KV_EXPORT void m_a6pdf1v(const double* origin, const double* normal, const double* p,
                         double* distance, double* foot);
KV_EXPORT void m_a6pd1(const double* plane, const double* p, double* distance);
// flag 1 when the planes coincide (either facing), else 0.
KV_EXPORT void m_a6plck(const double* origin1, const double* normal1, const double* origin2,
                        const double* normal2, int32_t* flag);
// Perimeter of a closed 2D polygon.
KV_EXPORT void m_a6lpln(const double* points, int32_t n, double* out);
// Offset vectors a to the left and b to the right of an a6Segment2; a
// segment no longer than eps: 1.
KV_EXPORT int32_t m_a6pln1(const double* segment, double a, double b, double* ax, double* ay,
                           double* bx, double* by);
// Groups of coincident points of dimension 1, 2 or 3: ids (n int32) 0 for a
// lone point, else its group number from 1; groups: the number of groups.
KV_EXPORT void m_a6pchk(const double* values, int32_t n, int32_t dim, int32_t* ids,
                        int32_t* groups);

KV_END_C
