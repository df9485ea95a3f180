// Geometry kernel: sorting, searching and point-list editing.
//
// Counts are points unless stated: the duplicate removers m_a6rpa2,
// m_a6rpa20, m_a6rpa3, m_a6rpa6 and m_a6rpax take and return the length of
// the list in DOUBLES. Id arrays hold one int32 per point; an inserted point
// gets id 0. A counted list is int32: word 0 the number of items n, word 1 a
// flag word, then the n items. Arcs: a6Arc2 (7 doubles), a6Arc3 (13).
// Sort code of m_a6psort: 0 plain, 1 two keys exactly equal, 2 a point
// exactly at the centre, 3 both.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// n int32 in reverse order (in place when source == destination).
KV_EXPORT void m_a6irvrs(const int32_t* source, int32_t n, int32_t* destination);
// Groups of stride doubles in reverse order; length in doubles.
KV_EXPORT void m_a6rvrs(const double* source, int32_t length, int32_t stride,
                        double* destination);
// Insert a 2D point into a straight run of points with ids; a point within
// eps of an inner point is not inserted and that index is returned. Room for
// count + 1 points and ids.
KV_EXPORT void m_a6isr2(double* points, int32_t* ids, int32_t* count, const double* point,
                        int32_t* index);
// The same within the run start..end (0-based); end grows with the count.
KV_EXPORT void m_a6sisr(double* points, int32_t* ids, int32_t* count, int32_t start,
                        int32_t* end, const double* point, int32_t* index);
// The same, writing the result into the destination arrays.
KV_EXPORT void m_a6iisr(const double* points, const int32_t* ids, int32_t count,
                        const double* point, double* outPoints, int32_t* outIds,
                        int32_t* outCount, int32_t* index);
// Replace the current item by the one before it in the counted list,
// cyclically; not found: unchanged.
KV_EXPORT void m_a6lpnx(const int32_t* list, int32_t* current);
// Reorder ids by the pseudo-angle of their points about the centre;
// direction -1 descending, other values ascending. No work memory leaves the
// ids as they were and the work-buffer code in azerr.
KV_EXPORT void m_a6psort(const double* centre, const double* points, int32_t* ids, int32_t n,
                         double direction, int32_t* code);
// ids = 0..n-1, then m_a6psort.
KV_EXPORT void m_a6pst(const double* centre, const double* points, int32_t n, double direction,
                       int32_t* ids, int32_t* code);
// Order points in place along an arc from its start; 10 no work memory.
KV_EXPORT int32_t m_a6psorta(const double* arc, double* points, int32_t n);
KV_EXPORT int32_t m_a6psorta3(const double* arc, double* points, int32_t n);
// Drop every point within eps of the last kept point (m_a6rpa20: exactly
// equal); length in doubles, updated only when something was dropped.
KV_EXPORT void m_a6rpa2(double* points, int32_t* length);
KV_EXPORT void m_a6rpa20(double* points, int32_t* length);
KV_EXPORT void m_a6rpa3(double* points, int32_t* length);
KV_EXPORT void m_a6rpa6(double* points, int32_t* length);
// Strided form (dim 2, or 3 for any other value) into out (may be points);
// the output length in doubles is always written.
KV_EXPORT void m_a6rpax(const double* points, int32_t length, int32_t dim, int32_t stride,
                        double* out, int32_t* outLength);
// Remove every point within eps of an earlier kept point (order not kept);
// count in points, written back and returned. m_a6rsp3 compares x, y only.
KV_EXPORT int32_t m_a6rsp2(double* points, int32_t* count);
KV_EXPORT int32_t m_a6rsp3(double* points, int32_t* count);
// Order points in place along an a6Segment2 / a6Segment3.
KV_EXPORT void m_a6sort(const double* segment, double* points, int32_t n);
KV_EXPORT void m_a6sort3(const double* segment, double* points, int32_t n);
// Order crossing points along the segment with their kinds and indices
// (int32 per point), then exchange coincident neighbours; returns n - 2.
KV_EXPORT int32_t m_a6srtx(const double* segment, double* points, int32_t* kinds,
                           int32_t* indices, int32_t n);
// Order points by x (m_a6sortxy: flag 0 by x, other flags by y), ascending.
KV_EXPORT void m_a6sortx(double* points, int32_t n);
KV_EXPORT void m_a6sortxy(int32_t flag, double* points, int32_t n);
// 0-based index of the first element equal to value, -1 if none.
KV_EXPORT void m_a6srch(int32_t value, const int32_t* array, int32_t n, int32_t* index);
// Sample a cubic spline of records (15 doubles each) into 3D points:
// (records - 1) * samples + 1 points. Fewer than two records: 1.
KV_EXPORT int32_t m_a6sls1(const double* records, int32_t nrecords, int32_t samples,
                           double* out);

KV_END_C
