// Geometry kernel: crossings and cutting of segment sets, shared point ids.
//
// Segment lists are a6Segment2 records; their lengths are given in DOUBLES
// and a segment is named by its offset (0, 4, 8, ...). A point lies inside
// an a6Box2 when xmin <= x <= xmax and ymin <= y <= ymax (no tolerance).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Every crossing of a segment of A with one of B inside the box, with both
// offsets; capacity in points. 1: output full (count keeps what was found).
KV_EXPORT int32_t m_a6bcrb(const double* box, const double* a, int32_t na, const double* b,
                           int32_t nb, double* points, int32_t* offsetsA, int32_t* offsetsB,
                           int32_t capacity, int32_t* count);
// Pieces of both lists between consecutive crossings inside the box;
// capacity and written in doubles. 1 output full, 10 no work memory.
KV_EXPORT int32_t m_a6bcrbl(const double* box, const double* a, int32_t na, const double* b,
                            int32_t nb, double* pieces, int32_t capacity, int32_t* written);
// Points of two collinear straight point lists (with ids, capacities in
// points) that lie on the other are added to it and share one id drawn
// from lastId. first indices: smallest index met, -1 none. 3 P full, 4 Q full.
KV_EXPORT int32_t m_a6sill(double* p, int32_t* pIds, int32_t pCapacity, int32_t* pCount,
                           int32_t* pFirst, double* q, int32_t* qIds, int32_t qCapacity,
                           int32_t* qCount, int32_t* qFirst, int32_t* lastId);

KV_END_C
