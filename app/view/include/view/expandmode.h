// The display expansion of a window: figures expanded in two or three
// dimensions while it is rebuilt.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// Switches the display expansion for window w to two (type 2) or three (3)
// dimensions, any other type back to figures as stored: the figure reader's
// placement dimension (2 gives 3D figures their 2D form, 3 the reverse).
// *previous (may be null) gets the setting before. 0; 1 (azerr 1) for a
// window that is not open, nothing changed.
KV_EXPORT int32_t aoSetExpandMode(int32_t type, int32_t w, int32_t* previous);

KV_END_C
