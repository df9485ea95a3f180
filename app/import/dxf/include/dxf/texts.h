// The converters of DXF texts.
#pragma once

#include <cstdint>
#include <cstdio>

#include "hlwaz/export.h"

KV_BEGIN_C

// TEXT: a text element with its text attribute, the font of its style, its
// codes converted, at its first alignment point or, when justified, its
// second, in the frame of its extrusion, rotation and mirror bits (2 in X,
// 4 in Y). 0; 5 no room; 10 the file ended; 11 an unknown style (the
// warning set) or a blank text (nothing written, the file at the entity's
// start); 29 no frame.
KV_EXPORT int32_t bdiTEXT(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                          int32_t attrCapacity, int32_t* attrCount, int32_t* layer);

KV_END_C
