// The IMAGE and WIPEOUT converter: a raster picture placed as a texture of
// the texture library, a wipeout as the face of its clip polygon.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// kind 0 IMAGE, 1 WIPEOUT; the rest as the converters of dxf/entities.h.
// A clip polygon's count (91) is checked against the vertices that follow:
// more vertices are ignored with the run's warning, fewer, or a negative
// count, drop the entity (29). An IMAGE without a clip takes its whole
// size. Results: 0; 5 no room; 10 the file ended; 11 no vertex array; 20
// the image definition is not in the table; 21 the picture's description
// cannot be had; 22 the picture cannot be registered; 29 the picture file
// cannot be read or the clip is damaged (dropped).
KV_EXPORT int32_t m_bicmen2(FILE* file, int32_t kind, double* stream, int32_t capacity, int32_t* written,
                            int32_t* attrs, int32_t attrCapacity, int32_t* attrCount, int32_t* layer);

KV_END_C
