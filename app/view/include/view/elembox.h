// Element boxes for the display: a display-list entry's box projected into
// a window's view coordinates for the repaint cull test and the pick.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The box of display-list entry (11 words: key, six floats, flags, ...) in
// window n's view coordinates (6 floats). Flags: 0x10 the box holds screen
// offsets from the element's anchor, 4 it is kept at scale 1 about the
// anchor, bits 16-19 a margin; the anchor is the box's (minimum x, maximum
// y). A 3D box partly behind the eye of a perspective window is clipped to
// what lies in front. 0; 1 (azerr 1) nothing of it can be projected.
KV_EXPORT int32_t aqElemViewBox(int32_t n, const int32_t* entry, float* box);

}
