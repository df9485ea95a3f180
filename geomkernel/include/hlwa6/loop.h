// Geometry kernel: segment sets traced into loops, outlines joined from
// closed polylines, loop nesting, hole bridging and loop tests.
//
// Loop output of the tracers: all loops back to back in one array of 2D
// points, each ending with a copy of its first point (counted in its size),
// an int32 size per loop, the number of loops and the total of points.
// Bounded faces run counter-clockwise, the outside of each connected group
// of segments clockwise. Capacities are in points and in loops.
// Element streams are 8-byte words: a header (int32 code in the low half,
// int32 count of the words that follow in the high half), then doubles.
// Codes: 10008 2D closed polyline (count 2 x points), 10005 2D segment.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// --- tracing
// Every face of the arrangement of n segments (read only). 0; 1 output
// full or the link ran out of memory; 2 pieces still overlap after the
// last retry; 4 inconsistent links; 10 no work memory; 201 the split's
// crossing list overflowed; 1001 the split ran out of memory.
KV_EXPORT int32_t m_a6lstr(const double* segments, int32_t n, double* points, int32_t* counts,
                           int32_t* loops, int32_t pointCapacity, int32_t loopCapacity,
                           int32_t* total);
// Walks every face of a linked arrangement (ends 2k, 2k+1 of piece k;
// offsets into the use lists; offset < -1 on a first end removes the
// piece). 0; 1 output full; 4 inconsistent links; 10 no work memory.
KV_EXPORT int32_t m_a6lpst(const double* ends, const int32_t* offsets, int32_t nEnds,
                           const int32_t* uses, double* points, int32_t* counts,
                           int32_t* loops, int32_t pointCapacity, int32_t loopCapacity,
                           int32_t* total);
// Loops formed by several closed polylines; orientation 1 / -1 keeps only
// counter-clockwise / clockwise loops, 0 all. 0; 1 output full; 10 no work
// memory; tracer status x 1000 + 2.
KV_EXPORT int32_t m_a6lGetLoopA(const double* const* polylines, const int32_t* counts,
                                int32_t nPolylines, int32_t orientation, double* points,
                                int32_t* loopCounts, int32_t* loops, int32_t pointCapacity,
                                int32_t loopCapacity, int32_t* total);

// --- outlines from closed polylines
// Joins the 2D closed polylines of a stream (length in words) into
// outlines, edges shared in opposite directions cancelled. 0; 1 output
// full; 7 broken chain; 10 no work memory.
KV_EXPORT int32_t m_a6gtl(const uint64_t* in, int32_t inWords, uint64_t* out,
                          int32_t capacity, int32_t* written);
// Removes every pair of opposite edges from the use lists (start: offset
// per class; uses: count, then positions). With a stream (may be null)
// each pair is written once as a segment element. 0; 1 output full.
KV_EXPORT int32_t m_a6gtlcx(int32_t dim, const double* const* points, const int32_t* classes,
                            const int32_t* start, int32_t* uses, int32_t nClasses,
                            uint64_t* out, int32_t capacity, int32_t* written);
// Chains the remaining uses into closed polyline elements. 0; 1 output
// full; 7 broken chain, a 3D branch or no work memory.
KV_EXPORT int32_t m_a6gtlax(int32_t dim, const double* const* points, const int32_t* classes,
                            int32_t nPositions, const int32_t* start, int32_t* uses,
                            int32_t nClasses, uint64_t* out, int32_t capacity,
                            int32_t* written);

// --- segment lists (segments of 4 doubles; counts in segments)
// Consecutive point pairs as segments, and with `closing` the segment from
// the last point back to the first unless they are equal. Returns the count.
KV_EXPORT int32_t m_a6ldss(int32_t closing, const double* points, int32_t n, double* segments,
                           int32_t* count);
// Removes every pair of exactly opposite segments in place: 0 none, 2
// pairs removed (not a failure), 10 no work memory.
KV_EXPORT int32_t m_a6ldssNorm(double* segments, int32_t* count);
// Lists each pair of exactly opposite segments once (capacity in doubles).
// 0; 1 output full; 10 no work memory.
KV_EXPORT int32_t m_a6lgdssNorm(const double* segments, int32_t n, double* out,
                                int32_t capacity, int32_t* pairs);
// The same over the edges of a closed polyline of n points.
KV_EXPORT int32_t m_a6lgdssNormx(const double* points, int32_t n, double* out,
                                 int32_t capacity, int32_t* pairs);
// The separate loops (no closing copies) of a polygon whose parts are
// joined by bridge edges; capacity and written in doubles. 0; 1 too many
// loops; 2 output full; 10 no work memory.
KV_EXPORT int32_t m_a6lReconst(const double* points, int32_t n, double* out, int32_t capacity,
                               int32_t* written, int32_t* counts, int32_t loopCapacity,
                               int32_t* loops);

// --- nesting (areas > 0 outer loops, <= 0 holes; boxes as m_a6lsq)
// Each hole's smallest outer loop holding it, -1 for none and for outer loops.
KV_EXPORT void m_a6llRelation(const double* const* loops, const int32_t* counts, int32_t n,
                              const double* areas, const double* boxes, int32_t* parents);
// Nesting of all loops by area with depths (1 for a loop no other holds).
// Returns n.
KV_EXPORT int32_t m_a6llRelation2(const double* const* loops, const int32_t* counts, int32_t n,
                                  const double* areas, const double* boxes, int32_t* parents,
                                  int32_t* depths);

// --- bridging a hole into its outer loop (n_outer + n_hole + 2 points out)
// Through the given points; positions count doubles (2 x point index).
// 0; 1 capacity (points) too small.
KV_EXPORT int32_t m_a6llinx(const double* outer, int32_t nOuter, int32_t cPosition,
                            const double* hole, int32_t nHole, int32_t hPosition, double* out,
                            int32_t capacity, int32_t* count);
// Through a bridge chosen here from the hole's leftmost point. 0; 1
// capacity too small or too many candidates; 2 the hole's vertical line
// meets no outer edge above or below it (nothing written).
KV_EXPORT int32_t m_a6llinxEx(const double* outer, int32_t nOuter, const double* hole,
                              int32_t nHole, double* out, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_a6llin(const double* outer, int32_t nOuter, const double* hole,
                           int32_t nHole, double* out, int32_t capacity, int32_t* count);
// Every outer loop of a stream of 10008 records with its holes bridged in,
// one record each (outer loops in reverse order). out may be in. 0; 1
// output full; 2 a hole could not be bridged; 10 no work memory.
KV_EXPORT int32_t m_a6llsx(const uint64_t* in, int32_t inWords, uint64_t* out,
                           int32_t capacity, int32_t* written);
// One hole bridged into one outer loop, given back in the outer loop's own
// orientation; capacity in doubles. 0; 1 capacity; 10 no work memory; or
// the status of the bridging.
KV_EXPORT int32_t m_a6llss(const double* outer, int32_t nOuter, const double* hole,
                           int32_t nHole, double* out, int32_t capacity, int32_t* counts,
                           int32_t loopCapacity, int32_t* loops);

// --- loop tests
// result 0 when the loops are congruent by a rigid motion, 1 when not.
// 0; 10 no work memory.
KV_EXPORT int32_t m_a6llcn(const double* p1, int32_t n1, const double* p2, int32_t n2,
                           int32_t* result);
// Parts of the line inside both loops (capacity and written in doubles).
// 0; 1 output full; 10 no work memory; or m_a6lcr2's status.
KV_EXPORT int32_t m_a6llrs(const double* p1, int32_t n1, const double* box1, const double* p2,
                           int32_t n2, const double* box2, const double* line, double* out,
                           int32_t capacity, int32_t* written);
// Loops of a self-crossing polyline: counter-clockwise faces, or with
// flag -1 the clockwise outer boundaries. 0; 1 capacity; 10; tracer status.
KV_EXPORT int32_t m_a6lglp(const double* points, int32_t n, int32_t flag, double* out,
                           int32_t* counts, int32_t* loops, int32_t pointCapacity,
                           int32_t loopCapacity, int32_t* total);
// Unit normal (z > 0) of the plane through the first three 3D points.
// 0; 1 fewer than 3 points or |n.z| <= eps.
KV_EXPORT int32_t m_a6lgvz(const double* points, int32_t n, double* normal);

KV_END_C
