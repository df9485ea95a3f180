// The DIMENSION converter: a dimension rebuilt as a native dimension figure
// from its definition points and the geometry of its "*D" block.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Types 0 and 1 (linear), 2 and 5 (angular), 3 (diameter) and 4 (radius),
// bits 32 and 128 cleared, go through the dimension builders; a dimension
// the builder makes nothing of goes in as the 2D set of its block's
// geometry. Other types give no words. 0; 5 no room; 10 the file ended; 11
// the block's geometry cannot be read (the warning set); 14 no scratch
// area; 29 the block is no part or its geometry has no 2D form.
KV_EXPORT int32_t bdiDim(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                         int32_t attrCapacity, int32_t* attrCount, int32_t* layer);

KV_END_C
