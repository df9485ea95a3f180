// Paper sizes of the sheets and the paper-frame stream drawn from them.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

extern "C" {

// The paper of index 0-21 (A0-A10, then JIS B0-B10) in millimetres:
// orientation 1 gives (long side, short side), 2 (short side, long side);
// 0, or 1 (azerr 1) for another index or orientation.
KV_EXPORT int32_t brPaperSize(int32_t paper, int32_t orientation, double* size);

// The paper and its range inside the margins (top, left, bottom, right) as
// two 2D closed polylines multiplied by factor, 18 words; 0, or 1 (azerr 1,
// no words) for a paper or orientation the paper-size lookup refuses, a
// factor below 1 or a size other than 18.
KV_EXPORT int32_t awPaperFrameStream(int32_t paper, int32_t orientation, const double* margins, int32_t factor,
                                     double* out, int32_t size, int32_t* words);

}  // extern "C"
