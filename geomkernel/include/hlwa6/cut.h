// Geometry kernel: cutting closed 2D polygons into pieces: by an infinite
// line into its left and right pieces, a region by segments into faces
// with their holes bridged in, boundary parts inside another polygon, a
// split along an ear diagonal, and the nearest approach and bridge point
// of two polygons.
//
// Polygons: n points of 2 doubles; a last point equal to the first is
// dropped where noted. Piece outputs: the pieces back to back, an int32
// count of points per piece and the number of pieces. Segment outputs:
// a6Segment2 records, counts in doubles. Index outputs: 2 x a point's
// index (m_a6lbf3: 2 x index + 1 for the inside of the edge from it).
// Every routine that lowers eps sets the caller's value back on every exit.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The pieces of a polygon left and right of an infinite line (capacities
// in points, piece maxima), and the parts of the line inside it (each
// flagged 2; cutSize is not read). 0; 1 line too short; 3 no test point;
// 9 the tracer failed; 10 left pieces full or no work memory; 11 left
// points do not fit; 14 / 15 the same on the right; or m_a6lcr2's status.
KV_EXPORT int32_t m_a6ldv2(const double* points, int32_t n, const double* line,
                           double* leftPoints, int32_t leftCapacity, int32_t* leftCounts,
                           int32_t leftMax, int32_t* leftCount, double* rightPoints,
                           int32_t rightCapacity, int32_t* rightCounts, int32_t rightMax,
                           int32_t* rightCount, double* cuts, int32_t cutSize, int32_t* cutFlags,
                           int32_t cutMax, int32_t* cutCount);
// The faces into which segments (nSegPoints points, two a segment) divide
// a region (n <= 0: no region), each with its holes bridged in; capacity
// in doubles. 0; 1 faces or points exceed the room; 3 no test point; 9 the
// tracer failed; 10 no work memory (or the tracer's room reached its
// bound); or m_a6llinxEx's status.
KV_EXPORT int32_t m_a6ldv4(const double* region, int32_t n, const double* segPoints,
                           int32_t nSegPoints, double* out, int32_t capacity, int32_t* counts,
                           int32_t faceMax, int32_t* faceCount);
// Parts of Q's boundary inside P (capacity and written in doubles).
// 0 or m_a6lcr3's status.
KV_EXPORT int32_t m_a6lcut(const double* p, int32_t np, const double* q, int32_t nq,
                           double* out, int32_t capacity, int32_t* written);
// Q's boundary inside P, then P's inside Q.
KV_EXPORT int32_t m_a6lcut2(const double* p, int32_t np, const double* q, int32_t nq,
                            double* out, int32_t capacity, int32_t* written);
// Two pieces of a counter-clockwise polygon split along one diagonal that
// cuts off a convex ear (capacities in points). 0 (nothing written for a
// convex polygon); 1 a piece does not fit; 2 no ear found; 10.
KV_EXPORT int32_t m_a6ld2p(const double* points, int32_t n, double* first, int32_t firstCapacity,
                           int32_t* firstCount, double* second, int32_t secondCapacity,
                           int32_t* secondCount);
// Nearest approach of A's vertices to the closed polygon B's edges;
// distance squared; outputs untouched (distance azdmax) when nothing.
KV_EXPORT void m_a6lbf3(const double* a, int32_t na, const double* b, int32_t nb,
                        int32_t* indexA, int32_t* codeB, double* distance2);
// The vertices at which a hole is joined to its outline. 0; 2 the downward
// ray from the hole meets no outer edge (nothing written); 10.
KV_EXPORT int32_t m_a6lbf3B(const double* outer, int32_t nOuter, const double* hole,
                            int32_t nHole, int32_t* outerIndex, int32_t* holeIndex);

KV_END_C
