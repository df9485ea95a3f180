// The element class table of a figure stream: one entry per element, and
// per segment and point of a point list, with its nesting level, its word
// position and its code, as the transform editors and the figure edit
// dialog point into a figure. Until the transform editor lands it lives
// here; TransformApi.bqStructList is bound to it by kv::edit::start.
//
// Invariants
//  - The walk reads no word outside the stream and no element's payload
//    outside its own count; it ends at the stream's end in one pass.
//  - On failure the entry count is not written.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

enum { kClassWalkDepth = 10, kClassTableEntries = 60000 };

// How the walk lists a code (0-217; other codes are never listed): 0 not
// listed, 20 one entry, 40/70/71 point lists, 160 Bezier nodes, 270 and
// the others containers (see classwalk.cpp).
KV_EXPORT int32_t bqWalkClass(int32_t code);

// Lists the elements of stream (words) into levels, positions and kinds
// (capacity entries); *count the entries. 0; 1 the table is full (azerr 1);
// 2 containers nest deeper than 10 (azerr 2); 3 an element runs past the
// stream, or a null argument (azerr 3).
KV_EXPORT int32_t bqClassWalk(const double* stream, int32_t words, int32_t* levels, int32_t* positions,
                              int32_t* kinds, int32_t capacity, int32_t* count);

KV_END_C
