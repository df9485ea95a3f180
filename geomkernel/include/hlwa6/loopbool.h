// Geometry kernel: union, difference and intersection of sets of closed
// 2D loops.
//
// A set is given as loop addresses, int32 point counts and the number of
// loops; it is the union of the areas its loops enclose, whatever their
// orientation, where its loops go through the arrangement. Loops that
// bypass it (difference: set-1 loops whose boxes meet no set-2 loop;
// m_a6llop0: loops whose edges meet none of the other set) are copied as
// they are, so loops of one set that overlap each other give a result that
// covers their common part twice. Operation: 1 union, 2 difference (set 1
// minus set 2), 3 intersection; other codes fail with 6. Results are 10008
// records (see loop.h), outer loops counter-clockwise, holes bridged in
// (a hole that touches its outer loop is joined where they touch);
// capacity and out words count 8-byte words. Faces of area within eps2 of
// zero count as none. The caller's eps and eps2 are in force again on
// every exit.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// 0; 1 output full; 2 difference of sets whose boxes meet nowhere (set 1
// written unchanged, out words set); 3 a face without a test point; 4 the
// tracing failed; 5 union chaining failed; 7 the faces found inside a set
// do not add up to its area within eps along its edges, or a corner of the
// result lies off every input edge by more than 4 eps (the arrangement lost
// or invented area: no result), at the caller's eps and at a tenth and a
// hundredth of it, where it is traced again; 10 no memory; 14 bridging
// holes failed. Large inputs take their large arrays from the heap past the
// work memory, which bounds neither their size nor their speed.
KV_EXPORT int32_t m_a6llop(int32_t operation, const double* const* loops1,
                           const int32_t* counts1, int32_t n1, const double* const* loops2,
                           const int32_t* counts2, int32_t n2, uint64_t* out,
                           int32_t capacity, int32_t* outWords);
// As m_a6llop, loops overlapping only where their edges touch or cross or
// one lies inside the other; loops that overlap nothing are copied (union:
// both sets, difference: set 1) or dropped. state: 0 computed, 2 no loop
// of one set overlaps one of the other (nothing written, out words 0).
KV_EXPORT int32_t m_a6llop0(int32_t operation, const double* const* loops1,
                            const int32_t* counts1, int32_t n1, const double* const* loops2,
                            const int32_t* counts2, int32_t n2, uint64_t* out,
                            int32_t capacity, int32_t* outWords, int32_t* state);
// One loop against one loop, results as plain point lists one after the
// other (capacity in points), a count per loop. 0; 1 more loops than room;
// 10 no work memory; 1000 + the status of m_a6llop. m_a6lsub: 2 when the
// boxes meet nowhere, loop 1 given back as the only loop.
KV_EXPORT int32_t m_a6ladd(const double* p1, int32_t n1, const double* p2, int32_t n2,
                           double* out, int32_t capacity, int32_t* counts,
                           int32_t loopCapacity, int32_t* loops);
KV_EXPORT int32_t m_a6lsub(const double* p1, int32_t n1, const double* p2, int32_t n2,
                           double* out, int32_t capacity, int32_t* counts,
                           int32_t loopCapacity, int32_t* loops);
KV_EXPORT int32_t m_a6lprd(const double* p1, int32_t n1, const double* p2, int32_t n2,
                           double* out, int32_t capacity, int32_t* counts,
                           int32_t loopCapacity, int32_t* loops);
// A process-wide switch that no operation reads.
KV_EXPORT void m_a6lloptestGo(void);
KV_EXPORT void m_a6lloptestStop(void);

KV_END_C
