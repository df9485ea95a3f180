// Helpers of drawing generation and pattern registration.
//
// Lengths are 8-byte words, by value. A failure is also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The line figures (kinds 4-21) of a stream grouped by attribute context:
// figures outside any level first, then per context (in the order of its
// first figure) the context's push record, its figures in input order and a
// pull record of what closing it restores. out has room for words words and
// may be the stream itself. 0; 1 the output would pass words words, or a
// context cannot be opened or closed; 2 no work array; 3 no contexts; 4 a
// damaged stream; 5 the attribute state cannot be saved. The figure store's
// attribute stack is as found on every exit.
KV_EXPORT int32_t a8zordTwin(const double* stream, int32_t words, double* out, int32_t* written);

// Removes from count segments of 4 doubles (x1, y1, x2, y2; capacity in
// words) the parts that a face (25) covers in plan; faceBox is its 3D box.
// Pieces outside the outline replace a segment in order; a covered segment
// is removed. 0; 1 the array is full; 2 an outline of fewer than two points
// or a zero-length segment over the face's box; or the crossing routine's
// status. On a failure the list is to be discarded.
KV_EXPORT int32_t a8mh01(double* segments, int32_t* count, int32_t capacity, const double* face,
                         const double* faceBox);

// The visible pieces of one face (faces 25 of point kind 8, words long, all
// in the plane of the first) united into as few faces as possible: a vertex
// of one piece inside another's edge is put into that edge, shared edges
// cancel, holes are bridged, and each loop is lifted onto the plane (the
// drawing's projection decides how). out may be pieces. 0; 1 out or the work
// (capacity doubles) is full; 2 a damaged record or coordinates not finite
// or beyond 1e15; 5 the outlines cannot be joined; 10 no work buffer; 12 the
// first piece has no normal; 14 a hole cannot be bridged.
KV_EXPORT int32_t a8pc3zafter(const double* pieces, int32_t words, double* out, int32_t capacity,
                              int32_t* written);

KV_END_C
