// Changes of the stream under edit that keep its class table (bqClassTable)
// in step: one element replaced, one point inserted or deleted, and the
// range a rounded corner rebuilds.
//
// Invariants
//  - Counted in 8-byte words from the stream's first word; an index is the
//    word of an element's header.
//  - A refusal (result 1) leaves stream, length and table as they were.
//  - Every element that encloses a changed one has its count changed by
//    the same number of words.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Replaces the element at index of stream (capacity words, *length in use)
// by newCount words at newWords (header first). 0 replaced, the table in
// step; 1 (azerr 1) no room in the stream or in the table, or no element
// entry at index, nothing changed; 2 (azerr 2) replaced and later entries
// shifted, the element's own entries stale (another code; a polyface,
// polyhedron or set of a new length; a new element the walk refuses).
KV_EXPORT int32_t bqbchg(double* stream, int32_t capacity, int32_t* length, int32_t index, const double* newWords,
                         int32_t newCount);

// Inserts point (x, y, and z with 3 axes) at word at of the point list whose
// header is at elementWord, *length growing by the stride; the caller
// leaves room for one stride. A segment becomes an open polyline. 0; 1
// (azerr 1) when the table has no room for 4 entries or there is no point
// list at elementWord, nothing changed.
KV_EXPORT int32_t bqhpins(double* stream, int32_t* length, int32_t elementWord, const double* point, int32_t at);

// Deletes the point that starts at word at of the point list at
// elementWord, *length shrinking by the stride.
KV_EXPORT void bqhpdel(double* stream, int32_t* length, int32_t elementWord, int32_t at);

// The element a rounded corner rebuilds: for the vertex vertexOffset words
// after the header at elementWord, *start its word and *offset the vertex's
// offset in it; *start -1 when the vertex cannot be rounded.
KV_EXPORT void bqhrnd(const double* stream, int32_t capacity, int32_t elementWord, int32_t vertexOffset, int32_t* start,
                      int32_t* offset);

KV_END_C
