// Geometry kernel: polyline measures, boxes, cleaning and division, and
// monotone pieces of polygons with a vertex limit.
//
// Point lists are 2 doubles a point (3 in the 3D forms); a closed list may
// repeat its first point at its end. Boxes are a6Box2 / a6Box3. Planes are
// a point and a unit normal, turned upwards (z > 0) by the segment tests.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// --- measures and boxes
// Apex and foot of the altitude onto the longest side, and that side.
// 0; 1 the side no longer than eps (foot = the side's start).
KV_EXPORT int32_t m_a6lati(const double* triangle, double* apexFoot, double* side);
// Smallest squared distance from the point to the polygon's edges
// (azdmax for a single point).
KV_EXPORT void m_a6lbd1(const double* point, const double* polygon, int32_t n,
                        double* distance2);
// Box of a polyline and of each of its n - 1 edges (dim 2, else 3).
KV_EXPORT void m_a6lbox(int32_t dim, const double* points, int32_t n, double* box,
                        double* edgeBoxes);
KV_EXPORT void m_a6lsq2(const double* points, int32_t n, double* box);
// 1 boxes apart in both x and y, -1 A strictly inside B, else 0.
KV_EXPORT void m_a6lqbx(const double* a, const double* b, int32_t* code);

// --- cleaning (out may be the input where noted)
// Copy without points within eps of the last kept one; out may be points.
KV_EXPORT void m_a6lpa2(const double* points, int32_t n, double* out, int32_t* count);
// m_a6lpa2 plus a flag: 2 one point or none left, -1 edges cross or touch,
// 1 points removed, 0 unchanged.
KV_EXPORT void m_a6lnrm(const double* points, int32_t n, double* out, int32_t* count,
                        int32_t* flag);
// Collinear points removed, also across the start; returns the count.
KV_EXPORT int32_t m_a6lelns(const double* points, int32_t n, double* out, int32_t* count);
KV_EXPORT int32_t m_a63lelns(const double* points, int32_t n, double* out, int32_t* count);
// Spike points removed in place; flag 1 changed, 0 not.
KV_EXPORT void m_a6lpkd(double* points, int32_t* count, int32_t* flag);
// Segments that occur more than once removed with all copies, in place;
// counts in doubles. Returns the doubles kept.
KV_EXPORT int32_t m_a6lddl(double* segments, int32_t doubles, int32_t* kept);
// Copy running counter-clockwise (out apart from points when reversed).
KV_EXPORT void m_a6ldir(const double* points, int32_t n, double* out);
// Back-and-forth edge groups (one int32 per point).
KV_EXPORT void m_a6ldck(const double* points, int32_t n, int32_t* groups, int32_t* nGroups);
KV_EXPORT void m_a6ldc3(const double* points, int32_t n, int32_t* groups, int32_t* nGroups);
// Plane of a 3D loop with bridged holes. 0; 1 fewer than 3 points; 5 no
// normal; 10 no work memory.
KV_EXPORT int32_t m_a6lpvc(const double* points, int32_t n, double* plane);

// --- division
// Pieces of a polygon left of the infinite line (seen from its first point
// to its second), then those right of it; capacity in points. 0; 1 more
// pieces or points than the capacities; 10 no work memory; or the status
// of m_a6ldv2.
KV_EXPORT int32_t m_a6ldv1(const double* points, int32_t n, const double* line, double* out,
                           int32_t capacity, int32_t* counts, int32_t pieceCapacity,
                           int32_t* pieces);
// Faces of a polygon cut by several infinite lines (lines: nLinePoints
// points taken in pairs); outputs as m_a6ldv4 (capacity in doubles). 0;
// 20 no work memory; or the status of m_a6lcr2 or m_a6ldv4.
KV_EXPORT int32_t m_a6ldv3(const double* points, int32_t n, const double* lines,
                           int32_t nLinePoints, double* out, int32_t capacity, int32_t* counts,
                           int32_t faceCapacity, int32_t* faces);
// Triangles (9 doubles) halved until every squared edge is at most limit;
// count in doubles, in and out. 0; 1 list full; 2 limit <= 0 or not
// finite, or the halving would go deeper than 200 levels.
KV_EXPORT int32_t m_a6ldvs(const double* triangle, double limit, double* out, int32_t capacity,
                           int32_t* count);
// Side code of a 3D segment's ends against a plane.
KV_EXPORT void m_a6lzc2(const double* segment, const double* plane, int32_t* code);
// Part of the segment above the plane; state 2 written, 0 nothing.
KV_EXPORT void m_a6lzck(const double* segment, const double* plane, double* out,
                        int32_t* state);

// --- monotone pieces
// Cuts a polygon (holes joined by bridge edges) into pieces monotone along
// one axis with at most `most` points each (at least 3). Pieces without a
// closing copy unless the polygon comes back whole. 0; 1 output, piece
// room or segment room full; 2 most below 3; 7 too many crossings at one
// level; 8 too many cut segments; 10 no work memory (also when the trace
// room reached its bound); or the status of m_a6lReconst or the tracer.
KV_EXPORT int32_t m_a6lCrexy2Cut(int32_t axisHint, const double* points, int32_t n,
                                 int32_t most, double* out, int32_t capacity, int32_t* total,
                                 int32_t* counts, int32_t pieceCapacity, int32_t* pieces);

KV_END_C
