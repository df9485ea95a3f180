// Geometry kernel: polyline against polyline: self-intersection, crossing
// of open polylines, the relation of two closed polygons, a line or segment
// through a polygon piece by piece, and small relations (circle, arc range,
// 3D boxes, a segment clipped by a convex polygon).
//
// Points: n 2D points (int32 n by value). A closed polygon adds its closing
// edge unless its last point repeats the first exactly (exceptions named
// below). Boxes: a6Box2 / a6Box3. Crossing records: a point (2 doubles), a
// class (-1 the piece after it runs inside, 1 outside, 2 along the boundary
// or of no length) and a position (2k polygon point k, 2k + 1 inside edge
// k); capacity in records.
// Polygon relation codes (A, B): -1 failure; 0 apart; 1 outlines cross;
// 2 both partly outside, none inside, an edge of A crosses or overlaps one
// of B; 3 A inside B touching; 4 B inside A touching; 5 no contact, A
// inside B; 6 no contact, B inside A; 7 the same outline; 8 A on B's
// boundary, B partly outside; 9 the reverse; 10 touching from outside.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// flag 1 when the closed polygon intersects itself. 0; 10 no work memory.
// Leaves the caller's tolerance as it was.
KV_EXPORT int32_t m_a6lcnj(const double* points, int32_t n, int32_t* flag);
// flag 1 when the open polylines meet, with the first contact point (left
// as it was for a collinear overlap). 0; 10.
KV_EXPORT int32_t m_a6lcrll(const double* a, int32_t na, const double* boxA, const double* b,
                            int32_t nb, const double* boxB, double* point, int32_t* flag);
// The relation code of two closed polygons (boxes built here / given).
// 0; 10 no work memory; the status of the division at the contacts.
KV_EXPORT int32_t m_a6lcll(const double* a, int32_t na, const double* b, int32_t nb,
                           int32_t* code);
KV_EXPORT int32_t m_a6lcllx(const double* a, int32_t na, const double* boxA, const double* b,
                            int32_t nb, const double* boxB, int32_t* code);
// Crossings of the infinite line with the closed polygon (a last point
// within eps of the first is dropped), sorted along the line, each with
// the class of the piece after it. 0; 1 output full; 2 line too short or
// no polygon; 10.
KV_EXPORT int32_t m_a6lcnx(const double* line, const double* points, int32_t n, double* out,
                           int32_t* classes, int32_t* positions, int32_t capacity,
                           int32_t* count);
// The crossings on the segment, with the classes of the segment's start
// and end in ends[0..1]; the ends themselves are written (class 2) when
// they lie on the boundary. 0; 1 output too small; 2; 10.
KV_EXPORT int32_t m_a6lcny(const double* segment, const double* points, int32_t n,
                           int32_t* ends, double* out, int32_t* classes, int32_t* positions,
                           int32_t capacity, int32_t* count);
// Circle against the polyline's n - 1 edges: 1 an edge within the radius,
// 2 the centre inside and no edge within, 0 otherwise.
KV_EXPORT void m_a6lcnc(const double* points, int32_t n, const double* centre, double radius,
                        int32_t* code);
// Point against an a6Arc2's angular range: 1 at its start, 3 at its end,
// 2 within, 0 outside.
KV_EXPORT void m_a6lcnp0(const double* arc, const double* point, int32_t* code);
// flag 1 when the a6Box3s overlap with eps slack (touching counts).
KV_EXPORT void m_a6lcl3(const double* a, const double* b, int32_t* flag);
// flag 1 when box A lies inside box B with at least eps to spare on every
// side, else 0.
KV_EXPORT void m_a6lclh(const double* a, const double* b, int32_t* flag);
// The part of the segment inside a convex polygon given with its first
// point repeated at the end: count 2 and the part, or count 0.
KV_EXPORT void m_a6pcl2(const double* segment, const double* points, int32_t n, double* out,
                        int32_t* count);

KV_END_C
