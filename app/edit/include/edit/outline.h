// Drag outlines and selection boxes, and the area pick of the edit input.
// Boxes are 6 doubles (minimum x, y, z, maximum x, y, z); every box routine
// merges into the box it is given, empty being azdmax / azdmin.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Words one box outline takes (a7BoxToLines mode 3).
enum { kBoxOutlineWords = 52 };

// Outline of the elements for view window (positive number): their
// displayed geometry for up to 20 elements, one box each beyond, one overall
// box when the boxes do not fit. Line streams in model coordinates, *words
// written. 0; 1 (no outline) when its scratch area cannot be had.
KV_EXPORT int32_t b0rbbc(int32_t window, const int32_t* numbers, int32_t count, double* buffer, int32_t capacity,
                         int32_t* words);
// One box outline per element of a stream, or one box for all when they do
// not fit. 0.
KV_EXPORT int32_t b0rbbcBox(const double* stream, int32_t words, double* buffer, int32_t capacity,
                            int32_t* wordsOut);
// Merges the display boxes of the elements in window (0: the current one)
// into box, in model coordinates.
KV_EXPORT void b0SelBox(int32_t window, double* box, const int32_t* numbers, int32_t count);

// Box search over the window's element index between two model points:
// test 1 boxes inside (recomputed from the display when the index box is not
// decisive), 2 boxes that overlap, 3 overlapping, those not wholly inside
// handed back negated. Hidden entries (flag 0x80) never. Always 0.
KV_EXPORT int32_t b0bgetBox(int32_t test, int32_t window, const double* points, int32_t* numbers, int32_t capacity,
                            int32_t* count);
KV_EXPORT int32_t b0bgetInside(int32_t window, const double* points, int32_t* numbers, int32_t capacity,
                               int32_t* count);
KV_EXPORT int32_t b0PickInBox(int32_t window, const double* points, int32_t* numbers, int32_t capacity,
                              int32_t* count);
KV_EXPORT int32_t b0bgetOverlap(int32_t window, const double* points, int32_t* numbers, int32_t capacity,
                                int32_t* count);
KV_EXPORT int32_t b0bgetMarked(int32_t window, const double* points, int32_t* numbers, int32_t capacity,
                               int32_t* count);
// Exact test of the displayed geometry against a polygon of n view points
// (2: a rectangle by two corners): mode 0 wholly inside, 1 touching or
// inside. 0; 1 the output filled up (what was found kept); 2 fewer than 2
// points.
KV_EXPORT int32_t b0bget(int32_t mode, int32_t window, const double* points, int32_t n, int32_t* numbers,
                         int32_t capacity, int32_t* count);
// The area pick between two model points by the area-pick mode of the edit
// input (0 display boxes, else geometry). 0, or b0bget's result.
KV_EXPORT int32_t b0AreaPick(int32_t window, const double* points, int32_t* numbers, int32_t capacity,
                             int32_t* count);

KV_END_C
