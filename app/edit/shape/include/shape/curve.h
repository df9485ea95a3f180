// Where a picked point lies on a figure's curve, and how far along the
// curve a point on it is: what the line erase, the corner join and the box
// split ask before they cut.
//
// Elements are addresses of their header word (int32 code, int32 count of
// the words that follow) inside an element stream: segments (5), open and
// closed polylines (6, 8), closed point lists with texture coordinates
// (14), circles (10), arcs (11), Bezier curves (16, 17) and composite
// curves of them (22, 23), each also in its 2D form (code + 10000).
//
// Word indexes are 1-based with the element's header as word 1 (a
// composite's sub-elements counted in the composite's stream); vertex
// offsets are the same less one. Position kinds: 0 no result, 1 the curve's
// start, 2 its end, 3 anywhere else. Measures are plain distances for a
// segment and a two-point polyline, squared ones for every other kind; a
// composite's sub-elements are compared by squared distance and the measure
// given is in the form of the sub-element found.
//
// Invariants
//  - The caller's words are never written: a Bezier is expanded from a copy
//    whose parameter word is limited to 0.5.
//  - No element is read past its count, nor a sub-element past its
//    composite's; an element that would be gives no result.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The nearest point of a figure's curve member to a query point (x and y
// only for a 2D element); *element the word index of the element holding
// it, *vertex the word index of its vertex, point 3 doubles (z 0 in 2D).
KV_EXPORT void b0CurveNearestPoint(const double* curve, const double* query, int32_t* element, int32_t* vertex,
                                   double* point, double* measure, int32_t* kind);
// The same for one curve element.
KV_EXPORT void b0bgpp(const double* curve, const double* query, int32_t* vertex, double* point, double* measure,
                      int32_t* kind);

// The length along one curve element from its start to a point on it whose
// vertex lies at `offset`. 0; 1 a kind not handled; 2 an offset that names
// no vertex; 3 no work area for a Bezier; 4 its expansion failed; 5 the
// point lies on no segment of an open Bezier. Also in azerr.
KV_EXPORT int32_t b0gsls(const double* curve, int32_t offset, const double* point, double* length);
// The same for a curve member, composites included (offset counted in the
// composite's stream; 1 also for an offset beyond it). *length 0 on failure.
KV_EXPORT int32_t b0gsll(const double* curve, int32_t offset, const double* point, double* length);

// Piece boxes (6 doubles each: min x, y, z, max x, y, z) of a curve
// element, at most max: one per sub-element of a composite (its
// expansion's box), one per segment of a polyline or an expanded Bezier
// (widened by eps; z [0, 0] in 2D), one for any other kind. *count 0 when
// they are more than max or a box cannot be made.
KV_EXPORT void b0glbx(const double* curve, double* boxes, int32_t max, int32_t* count);

// The crossings of figure A's curve member with figure B's (keyB 0 and a
// placeholder element of code 0, count 0: A with itself) inside a view box,
// descending into composites and handing only pairs of elements whose boxes
// overlap to the crossing computation. boxesA/B are the members' piece
// boxes (one per sub-element for a composite). Points (2 or 3 doubles) and
// pairs (figure id, 0-based vertex offset in its curve member), at most
// room; *count written.
KV_EXPORT void b0gcrc(int32_t window, const double* rect, int32_t keyA, const double* a, const double* boxesA,
                      int32_t countA, int32_t keyB, const double* b, const double* boxesB, int32_t countB,
                      double* points, int32_t* pairs, int32_t room, int32_t* count);

KV_END_C
