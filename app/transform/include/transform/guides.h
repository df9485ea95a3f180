// The guide figures of an element: small display elements that show what
// an element is defined by (centres and radii, axes, tangent handles, text
// frames and boxes, a hatching's base point and direction, height and width
// vectors, a light's cone, a dimension's marked points). They are drawn,
// never stored.
//
// Invariants
//  - Nothing is written past the output's capacity, and nothing is read
//    outside the stream or the element's own words.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Appends the guide figures of the element at index of stream (length
// words) to out (capacity words), *written the words appended. 0 (also for
// kinds without guides, or an element past the stream's end: nothing); 1
// (azerr 1) length not above 0, the output full (what was written is
// incomplete), or a boxed text's display form or extent failed.
KV_EXPORT int32_t bqaddz(const double* stream, int32_t length, int32_t index, double* out, int32_t capacity,
                         int32_t* written);

// The full ellipse of the elliptic arc at arc into out: code 12 (10012 for
// a 2D arc), the arc's start point, then its words from the centre on, the
// end point left out. 0 with *written; 1 (azerr 1) when capacity is below
// 16 words (2D 10): nothing written.
KV_EXPORT int32_t bqEllipseOfArc(const double* arc, double* out, int32_t capacity, int32_t* written);

KV_END_C
