// Geometry kernel: triangulation of simple polygons and convex pieces.
//
// Input polygons are n points of 2 doubles (closed implicitly; a repeated
// closing point is dropped). Index outputs are int32 into the caller's
// point array, capacities and counts in int32 entries unless stated.
// Statuses: 1 an output full; 2 no edge below a vertex (monotone sweep) or
// no ear found (ear cutting); 3 the ends of a diagonal share no piece, or no
// size array with more than 3 corners a piece, or a stride not supported;
// 10 no work memory.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Monotone sweep: index triples of a triangulation; count = int32 written.
KV_EXPORT int32_t m_a6ldv3idx(const double* points, int32_t n, int32_t* triangles,
                              int32_t capacity, int32_t* count);
// Convex pieces of at most maxCorners corners as index lists; sizes (may be
// null, then pieces is not written) gets the corners of each piece.
KV_EXPORT int32_t m_a6ldvcnidx(const double* points, int32_t n, int32_t maxCorners,
                               int32_t* indices, int32_t capacity, int32_t* count,
                               int32_t* sizes, int32_t sizeCapacity, int32_t* pieces);
// Convex pieces as points (2 doubles each, room for capacity points);
// count = points written.
KV_EXPORT int32_t m_a6ldvcn(const double* points, int32_t n, int32_t maxCorners, double* out,
                            int32_t capacity, int32_t* count, int32_t* sizes,
                            int32_t sizeCapacity, int32_t* pieces);
// m_a6ldvcn without a corner limit.
KV_EXPORT int32_t m_a6ldvc(const double* points, int32_t n, double* out, int32_t capacity,
                           int32_t* count, int32_t* sizes, int32_t sizeCapacity,
                           int32_t* pieces);
// Triangles of a 2D polygon as coordinates; capacity in doubles, count in
// triangles.
KV_EXPORT int32_t m_a6ldvt2(const double* points, int32_t n, double* triangles,
                            int32_t capacity, int32_t* count);
// Triangles of a planar polygon of points stride (2..8) doubles apart; each
// corner copied whole. normal (3 doubles) may be null. Capacity in doubles,
// count in triangles. 2: no coordinate system for the normal.
KV_EXPORT int32_t m_a6ldvtx(const double* points, int32_t n, int32_t stride,
                            const double* normal, double* triangles, int32_t capacity,
                            int32_t* count);
// m_a6ldvtx with stride 3 and no normal.
KV_EXPORT int32_t m_a6ldvt(const double* points, int32_t n, double* triangles,
                           int32_t capacity, int32_t* count);

KV_END_C
