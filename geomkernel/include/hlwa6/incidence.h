// Geometry kernel: splitting a loose set of 2D segments at their crossings
// and the incidence of segment ends at shared points.
//
// Ends: end 2k is the start of segment k, end 2k + 1 its end; the other end
// of e is e ^ 1. Classes: one int32 per end, the number (from 0) of the
// point at which the end lies.
// Incidence: per point k, a group of 2 + d ints: the number of ends filled
// in, the degree d, then the d end numbers; beside it one int32 per end,
// the offset (from 0) of its point's group.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Splits n segments at every crossing, drops pieces shorter than eps and
// duplicates, and snaps ends lying within eps of each other to one point;
// pieces that the snapping made cross are split again. out holds
// capacity / 2 segments, classes capacity ints. Returns 0; 1 more segments
// than room (input or pieces); 2 the crossing store is full; 3 pieces still
// cross after repeated splitting; 10 no work memory. On failure the output
// must not be used.
KV_EXPORT int32_t m_a6dixln(const double* segments, int32_t n, double* out, int32_t* classes,
                            int32_t capacity, int32_t* nEnds, int32_t* nPoints);
// Incidence of `ends` ends at `points` points. With end points (2 doubles an
// end, may be null) the members of a group of degree > 2 are ordered by the
// direction of their segments, counter-clockwise from +X. Capacity in ints,
// at least ends + 2 * points. 0; 1 no work memory or too small (nothing
// laid out); 2 two segments leave a point in one direction.
KV_EXPORT int32_t m_a6di(const double* endPoints, const int32_t* classes, int32_t ends,
                         int32_t points, int32_t* groupOffsets, int32_t* incidence,
                         int32_t capacity, int32_t* used);
// The same with the ends given by address: 3D points seen in the plane of
// the normal, or 2D points when the normal is null.
KV_EXPORT int32_t m_a6diadr(const double* normal, const double* const* endPoints,
                            const int32_t* classes, int32_t ends, int32_t points,
                            int32_t* groupOffsets, int32_t* incidence, int32_t capacity,
                            int32_t* used);

KV_END_C
