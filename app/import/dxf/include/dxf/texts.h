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

// MTEXT: a boxed text element of its joined chunks, formatting codes
// converted, placed by its attachment point, its box measured. Results as
// TEXT's.
KV_EXPORT int32_t bdiMTEXT(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                           int32_t attrCapacity, int32_t* attrCount, int32_t* layer);

// The four corners (lower left, lower right, upper right, upper left, in
// world coordinates) of the box of a text element (47 or 44, 2D too): box
// kind 0 plain (width both limits), 1 vertical box (its height kept), 2
// horizontal box (its width kept, lines wrapped at width). 0; 1 the element
// is damaged.
KV_EXPORT int32_t agmojnRTwin(int32_t boxKind, double width, const double* element, double* corners);

KV_END_C
