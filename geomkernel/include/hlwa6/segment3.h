// Geometry kernel: further 3D routines: joining and merging collinear 3D
// segments, box and ball overlap tests, crossings of a 3D circle with a
// line and of a 3D ellipse with a segment, insertion and overlap marks on
// 3D line lists, spike removal and the nearest point of a planar region.
//
// a6Segment3: 6 doubles; a6Box3: 6; ball: centre (3) and radius; a6Circle3:
// centre (3), radius, unit normal (3); a6EllipseS3: start (3), centre (3),
// r1, r2, unit first axis (3), unit normal (3). 3D line list: points of 3
// doubles, its ends first and last, with ids (0 none) and a count.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The segment spanning two collinear segments along segment 1's dominant
// axis (a point-like segment gives the other). out may be segment 2.
KV_EXPORT void m_a63bind(const double* s1, const double* s2, double* out);
// Merges collinear overlapping or touching segments in place into earlier
// ones; *count the number left. 0; 10 no work memory (input unchanged).
KV_EXPORT int32_t m_a63elns(double* segments, int32_t n, int32_t* count);
// 1 when the boxes overlap (touching counts); box against a ball's cube;
// one ball within the other.
KV_EXPORT void m_a63cbb(const double* a, const double* b, int32_t* flag);
KV_EXPORT void m_a63cbg(const double* box, const double* ball, int32_t* flag);
KV_EXPORT void m_a63cgg(const double* a, const double* b, int32_t* flag);
// Kind of two infinite lines: 1 meet, 0 coincident, -1 parallel, -2 skew.
KV_EXPORT int32_t m_a63cr1(const double* a, const double* b, int32_t* kind);
// Crossings (up to 2 points of 3 doubles) of a circle with an infinite
// line; plane code 0 line in the plane, 1 / -1 parallel beside it, 2
// piercing. 1 for a zero-length line.
KV_EXPORT int32_t m_a63ccn1(const double* circle, const double* line, double* points,
                            int32_t* count, int32_t* planeCode);
// Crossings of the full ellipse with the segment's line (in the ellipse's
// plane), or with the segment where it pierces the plane.
KV_EXPORT void m_a63ecn1(const double* ellipse, const double* segment, double* points,
                         int32_t* count);
// Inserts X into a 3D line list in order (room for one more point and id);
// a point within eps of an inner point is not inserted again.
KV_EXPORT void m_a63isr2(double* points, int32_t* ids, int32_t* count, const double* x,
                         int32_t* index);
// Marks the common points of two collinear overlapping 3D line lists.
// 0; 3 list 1 full; 4 list 2 full.
KV_EXPORT int32_t m_a63sill(double* p1, int32_t* ids1, int32_t cap1, int32_t* count1,
                            int32_t* first1, double* p2, int32_t* ids2, int32_t cap2,
                            int32_t* count2, int32_t* first2, int32_t* counter);
// Removes spike vertices of a closed 3D polygon in place (count in points,
// without a closing repeat afterwards when something went); flag 1 when
// anything was removed.
KV_EXPORT void m_a63lpkd(double* points, int32_t* count, int32_t* flag);
// Nearest point of a planar polygon region to P: code 0 inside (P's foot),
// 1 inside an edge, 2 at a vertex; offset 3 x the edge's first point.
// 0; 2 no points or no usable edge; 10 no work memory.
KV_EXPORT int32_t m_a63pdf(const double* points, int32_t n, const double* normal,
                           const double* p, double* nearest, int32_t* offset, int32_t* code);

KV_END_C
