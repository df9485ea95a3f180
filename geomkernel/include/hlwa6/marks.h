// Geometry kernel: crossing marks on point lists. Curves kept as growing
// point lists are cut at their common points, and each common point gets
// one id shared by every list it was inserted into.
//
// A list is passed as (points, ids, capacity in points, count by address);
// its out index (where it has one) receives the smallest index marked in
// the call, or -1. Ids: 0 none; the counter holds the last id given out.
// Line list: 2D points, the first and last being the line's ends. Polyline
// list: point i to point i + 1. Arc list (a6ArcPointList): start, inner
// points, end, centre, then the signed radius in the first double of the
// last slot. Marking a pair: both ids 0 -> both get ++counter; one 0 ->
// it takes the other's; both set -> unchanged.
// Statuses stop at once; what was inserted and marked before stays.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Two lines; 1 list 1 full, 2 list 2 full, 3 collinear overlap failed.
KV_EXPORT int32_t m_a6dil2(double* p1, int32_t* ids1, int32_t cap1, int32_t* count1,
                           int32_t* first1, double* p2, int32_t* ids2, int32_t cap2,
                           int32_t* count2, int32_t* first2, int32_t* counter);
// A line and a point with its id; 3 list full, 1 zero-length line.
KV_EXPORT int32_t m_a6dip2(double* p, int32_t* ids, int32_t cap, int32_t* count, int32_t* first,
                           const double* point, int32_t* pointId, int32_t* counter);
// A line and a polyline; 3 line full, 4 polyline full.
KV_EXPORT int32_t m_a6dls2(double* p1, int32_t* ids1, int32_t cap1, int32_t* count1,
                           int32_t* first1, double* p2, int32_t* ids2, int32_t cap2,
                           int32_t* count2, int32_t* first2, int32_t* counter);
// A polyline and a point; 3 list full, 1 zero-length segment.
KV_EXPORT int32_t m_a6dps2(double* p, int32_t* ids, int32_t cap, int32_t* count, int32_t* first,
                           const double* point, int32_t* pointId, int32_t* counter);
// Two polylines; 1 no work memory, 3 list 1 full, 4 list 2 full.
KV_EXPORT int32_t m_a6dss2(double* p1, int32_t* ids1, int32_t cap1, int32_t* count1,
                           int32_t* first1, double* p2, int32_t* ids2, int32_t cap2,
                           int32_t* count2, int32_t* first2, int32_t* counter);
// Self-crossings of a polyline and its closure; 1 no work memory, 3 full.
KV_EXPORT int32_t m_a6dslf(double* p, int32_t* ids, int32_t cap, int32_t* count,
                           int32_t* counter);
// Two arcs; 3 list 1 full, 4 list 2 full (or those of m_a6siaa on one circle).
KV_EXPORT int32_t m_a6diaa(double* a1, int32_t* ids1, int32_t cap1, int32_t* count1,
                           int32_t* first1, double* a2, int32_t* ids2, int32_t cap2,
                           int32_t* count2, int32_t* first2, int32_t* counter);
// An arc and a line; 3 arc full, 4 line full.
KV_EXPORT int32_t m_a6dial(double* a, int32_t* ids1, int32_t cap1, int32_t* count1,
                           int32_t* first1, double* p, int32_t* ids2, int32_t cap2,
                           int32_t* count2, int32_t* first2, int32_t* counter);
// An arc and a point; 3 list full.
KV_EXPORT int32_t m_a6diap(double* a, int32_t* ids, int32_t cap, int32_t* count, int32_t* first,
                           const double* point, int32_t* pointId, int32_t* counter);
// An arc and a polyline; 3 arc full, 4 polyline full.
KV_EXPORT int32_t m_a6dias(double* a, int32_t* ids1, int32_t cap1, int32_t* count1,
                           int32_t* first1, double* p, int32_t* ids2, int32_t cap2,
                           int32_t* count2, int32_t* first2, int32_t* counter);
// The first and last point of a polyline share an id when they are equal
// (m_a6darc exactly, m_a6dend within eps).
KV_EXPORT void m_a6darc(const double* p, int32_t* ids, int32_t n, int32_t* counter);
KV_EXPORT void m_a6dend(const double* p, int32_t* ids, int32_t n, int32_t* counter);
// Closes both polylines, clears their ids, then m_a6dss2; 1 / 2 when a
// closing point does not fit, else the statuses of m_a6dss2.
KV_EXPORT int32_t m_a6dill(double* p1, int32_t* ids1, int32_t cap1, int32_t* count1, double* p2,
                           int32_t* ids2, int32_t cap2, int32_t* count2, int32_t* counter);
// Copies two lines into the outputs and inserts their common points;
// 1 no work memory (or list 1 does not fit), 2 list 2 does not fit, else as
// m_a6dil2.
KV_EXPORT int32_t m_a6dl(const double* p1, int32_t n1, const double* p2, int32_t n2,
                         double* out1, int32_t cap1, int32_t* count1, double* out2, int32_t cap2,
                         int32_t* count2);
// Every line of a set (points and ids back to back, counts per line) cut
// at its common points with every later line, written one after another
// into the output (capacity in points); outCounts gets each line's final
// count, total the points written. The input ids receive the marks of
// lines that did not grow. 1 output or the 500-point temporary full, or no
// work memory; 3 spill store or collinear overlap failed.
KV_EXPORT int32_t m_a6diln(const double* points, int32_t* ids, const int32_t* counts,
                           int32_t nLines, double* outPoints, int32_t* outIds, int32_t capacity,
                           int32_t* outCounts, int32_t* total, int32_t* counter);
// Groups of the entries of two id arrays by id (1..largest): count, 0, then
// -(index + 1) of list 2 and index + 1 of list 1, rising. positions: the
// offset of each entry's group's second word (0 for id 0). Capacity in
// ints; 1 no work memory or too small.
KV_EXPORT int32_t m_a6dii(const int32_t* ids1, int32_t n1, const int32_t* ids2, int32_t n2,
                          int32_t largest, int32_t* positions1, int32_t* positions2,
                          int32_t* groups, int32_t capacity, int32_t* used);

KV_END_C
