// The expanders' edge output switch, which the print preparation sets to 1
// while it draws a window directly and puts back. Starts at 0; nothing in
// the library reads it yet, so setting it changes no expansion (README,
// Limits).
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

KV_EXPORT int32_t agGetEdgeOutputSwitch(void);
KV_EXPORT void agSetEdgeOutputSwitch(int32_t value);

KV_END_C
