// The drawing-units switch: 1 (the default) a two-dimensional window's
// figures are taken in drawing units as they stand; 0 they are paper
// millimetres, brought to drawing units by the window's scale denominator
// (a user hatching registered from such a window).
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C
KV_EXPORT extern int32_t dbDrawingUnitsFlag;
KV_END_C
