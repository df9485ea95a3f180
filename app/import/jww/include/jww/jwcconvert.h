// The JWC figure conversion: the attribute records of a pen and a line
// type, and the text edits of the text records.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The colour record (code 74, 3 words) of a pen 1-7; any other pen is pen 2
// (white).
KV_EXPORT void bjcPenColour(int32_t pen, double* out);
// The line-type record (code 73, 2 words) of a JWC line type 1-9; any other
// is line type 1.
KV_EXPORT void bjcLineType(int32_t lineType, double* out);
// In place: "m" or "ｍ" followed by "^u2" becomes "㎡", double-byte
// characters stepped over whole. The new length.
KV_EXPORT int32_t bjcSquareMetre(char* text, int32_t length);
// In place: the middle dots (half-width and "・") at the end cut, up to the
// first blank from the end; the characters before and after. The new length.
KV_EXPORT int32_t bjcTrimDots(char* text, int32_t length, int32_t* before, int32_t* after);

KV_END_C
