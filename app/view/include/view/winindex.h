// Window index services of model display: the model box of what a window
// displays, drawing a list of display records into a window at once, and
// the index size of a window.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The union of the boxes of w's drawn display records (entries with flag
// 0x2, the pseudo entries -1, -2 and -6 left out, records with 0x2000
// skipped; a 0x40 record of an element gets its box from the element).
// 3D windows: min x, y, z, max x, y, z; 2D windows: min x, y, max x, y and
// 0, 0. Empty: min above max. 0; 1 (azerr 1) no buffer.
KV_EXPORT int32_t al3get(int32_t w, float* box);
// Calls the lists of nWords words of display records (11 words each,
// numbered by word 0) in w with w's own context or the master's, in colour
// class 1, and presents their rectangle. A minimised window gets their boxes
// as damage instead.
KV_EXPORT void aoDrawKeyList(int32_t w, const int32_t* recs, int32_t nWords);
// *out = 5 x the entries of w's index.
KV_EXPORT void aoIdxSizeOf(int32_t w, int32_t* out);

}  // extern "C"
