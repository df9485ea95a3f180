// Overlap check of elements in plan: whether the outlines of an element and
// each candidate touch or cross, or one lies inside the other.
//
// Results per candidate: 0 apart; 1 the outlines touch or cross; 2 the
// candidate's first point lies inside the element; 3 the element's first
// point lies inside the candidate; -1 the test failed for it.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The outline of element (mode 0 its primitives, mode 1 their 2D form):
// the stream (at most capacity words, *len of them), its total box as a
// segment record (7 words: header and both corners), the start of each
// shape element (at most 7142) and one box of 6 doubles for each (at most
// boxCapacity words, *boxWords of them). 0; 1 the geometry cannot be read;
// 2 its expansion failed; 3 the 2D conversion failed; 4 too many shape
// boxes; 5 too many shape elements; 10 no work memory.
KV_EXPORT int32_t bgczbh(int32_t mode, int32_t element, double* stream, int32_t capacity, int32_t* len, double* total,
                         int32_t* starts, double* boxes, int32_t boxCapacity, int32_t* boxWords);
// The result of candidate against the element's prepared outline (count
// shape elements). 0; the candidate outline's status; 5 a contact or
// containment test failed.
KV_EXPORT int32_t bgOverlapPair(int32_t mode, const double* stream, int32_t len, const double* total,
                                const int32_t* starts, const double* boxes, int32_t count, int32_t candidate,
                                int32_t* result);
KV_EXPORT int32_t bgOverlapPairDefault(const double* stream, int32_t len, const double* total, const int32_t* starts,
                                       const double* boxes, int32_t count, int32_t candidate, int32_t* result);
// One result per candidate (the element itself and invalid records 0).
// 0; 1 (azerr 1) the element is no valid record; 10 no work memory; the
// outline's status x 1000 + 2. On failure the results are not written.
KV_EXPORT int32_t bgpchk(int32_t mode, int32_t element, const int32_t* candidates, int32_t n, int32_t* results);
KV_EXPORT int32_t bgpchkDefault(int32_t element, const int32_t* candidates, int32_t n, int32_t* results);
// The total box (6 doubles) of each element's outline as bgpchk makes it
// (mode as bgczbh), and a status each: 0; 1 no valid record; the outline's
// status x 1000 + 2. An outline without shapes, and a failed one, have an
// empty box (minimum above maximum): bgpchk finds no candidate outside the
// element's box widened by the kernel's length tolerance. 0; 10 no work
// memory (nothing written).
KV_EXPORT int32_t bgOutlineBoxes(int32_t mode, const int32_t* elements, int32_t n, double* boxes, int32_t* statuses);
}

namespace kvview {

// Where the check gets an element's primitives (mode as bgczbh, at most
// capacity words) and the validity of a record; null entries put the
// display geometry and the database back (tests).
struct OverlapSource {
    int32_t (*primitives)(int32_t mode, int32_t element, double* out, int32_t capacity, int32_t* len);
    int32_t (*valid)(int32_t element);
};
void overlapSetSource(const OverlapSource* source);

}  // namespace kvview
