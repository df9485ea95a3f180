// Annotation generators of the expansion engine: label series (186, 10186)
// and captioned colour grids (187), expanded into texts, faces and lines.
//
// Generators take (element, output, room in 8-byte words, words written);
// 0 or a status also left in azerr: 1 no room, 2 a label or caption that
// cannot be made, 5 a damaged element, 10 no work storage.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

KV_EXPORT int32_t agcsrb(const double* element, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t agfcsrb(const double* element, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t aghan(const double* element, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t aghan_g(const double* element, double* out, int32_t room, int32_t* written);

KV_END_C
