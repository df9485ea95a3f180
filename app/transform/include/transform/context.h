// What encloses an edited element of the stream under edit, and how the
// enclosing elements follow it: composite-curve neighbours meet its moved
// ends, a sweep's profile stays at its path's start, a face is refitted and
// a hatching carries its pattern along.
//
// Invariants
//  - Neighbours change their words only; a face that no longer is one is
//    replaced through the change buffer (bqbchg), which keeps the table.
//  - The expansion engine's option 18 is what it was on every return.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The context of an element: the flags, then the class-table rows (-1 none).
struct BqContext {
    int32_t inCurve;  // 1 in an open composite curve, 2 a closed one (the innermost)
    int32_t inSweep;  // the nearest other enclosing element is a sweep and this its path
    int32_t inFace;   // that element is a face, and this no circle, ellipse or polygon
    int32_t inHatch;  // a hatching encloses the element
    int32_t curveEntry, sweepEntry, faceEntry, hatchEntry;
};

// The context of the element whose header is at wordIndex; *entry its row.
// 0 when a flag is set; 1 (azerr 1) none, a top-level element, or no row.
KV_EXPORT int32_t bqhctx(const double* stream, int32_t wordIndex, int32_t* entry, struct BqContext* context);

// After an action moved the element at wordIndex (before: the stream as it
// was; displacement: the action's translation; movedEnds bit 1 the start,
// bit 2 the end): the enclosing elements follow. 0; 1 (azerr 1) when the
// face or hatching step failed.
KV_EXPORT int32_t bqhcont(const double* before, double* stream, int32_t capacity, int32_t* length, int32_t wordIndex,
                          const double* displacement, int32_t movedEnds);

// Re-places a sweep's first member after its path changed (both at the
// sweep's header). 0; 2 no angle or rotation; 3 (code 107) no face or frame.
KV_EXPORT int32_t bqhswp(const double* beforeSweep, double* sweep);

// Sets the start (which 1) or end (2) point of the element (z with 3 axes).
// Kinds without a settable end are left as they are.
KV_EXPORT void bqhfkl2(double* element, int32_t which, const double* point);

// The knot points of an open Bezier element of words words into knots
// (capacity doubles), *count the knots. 0; 1 (azerr 1) words not positive,
// too little capacity, or nodes past the element.
KV_EXPORT int32_t bqhbzkn(const double* element, int32_t words, double* knots, int32_t capacity, int32_t* count);

// The plane frame of the first face of an element's expansion: origin, unit
// x axis, normal (3 doubles each). 0; 1 the expansion failed; 2 no face.
KV_EXPORT int32_t bqGetZVec(const double* element, double* origin, double* xAxis, double* normal);

// Refits the face at faceWord: 0 still valid (its normal refreshed); 1
// (azerr 1) replaced by a polyface, or the expansion failed.
KV_EXPORT int32_t bqhmen(double* stream, int32_t capacity, int32_t* length, int32_t faceWord);

// Carries the pattern origin and direction of the hatching at hatchWord
// along with its boundary. 0; 1 (azerr 1) an expansion failed.
KV_EXPORT int32_t bqhhat(const double* before, double* stream, int32_t hatchWord);

KV_END_C
