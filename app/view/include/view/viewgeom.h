// Element figures as the view commands and the interference check take
// them from the display: the box of a figure stream whose first element
// places members.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The box record of figure s (n 8-byte words) in aggbox's form (7 words:
// header 5, 6, then min x, y, z, max x, y, z). A figure opening with a point
// member (100), line member (159), pitch member (132), set member (133) or
// cut structure (158), 2D forms too, is taken into display geometry first.
// 0; the expansion's or the box's status.
KV_EXPORT int32_t aogbox(const double* s, int32_t n, double* record);

}  // extern "C"
