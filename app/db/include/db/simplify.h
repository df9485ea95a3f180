// Removal of texture coordinates from element streams: a copy of a stream in
// which textured point lists become plain closed polylines, every other
// element copied field by field as its kind describes it.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// strip not 0 also drops the vectors of polylines with vectors (7, 9 become
// 6, 8; 15 becomes 8). The output is never longer than the input, so it may
// be the input itself. 0 with *outWords; 2 a frame item (type 9) or fewer
// than 1 input word; 3 a code without kind or layout, a repeat before the
// first item, a type outside 1-26, an element that runs past its container
// or a type-26 item without a line-type element; 4 nesting deeper than 16
// levels. On failure *outWords is 0. Also in azerr.
KV_EXPORT int32_t a7Simplify(int32_t strip, const double* input, int32_t inputWords, double* output,
                             int32_t* outWords);

KV_END_C
