// Stream rewrites the figure-making commands ask for before they use a
// picked figure's geometry.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The stream without texture coordinates: textured point lists become
// plain ones (14 a closed polyline 8, 15 one with vectors 9, their 2D forms
// alike), at any depth, every other element copied as its kind describes
// it; mode 1 also drops the vectors of polylines (a7Simplify's strip).
// out may be in. 0 with *m words; 2, 3, 4 (also azerr) a stream the kind
// tables do not describe, *m 0.
KV_EXPORT int32_t apStreamStripTex(int32_t mode, const double* in, int32_t n, double* out, int32_t* m);

KV_END_C
