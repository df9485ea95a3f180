// The expansion scale that follows the kind of the window being drawn: a
// drawing window expands its curves for one screen pixel at its display
// scale, every other kind at the scale kept from before.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// kind 2 (drawing) after another kind: the expansion scale (real option
// 101) is kept and becomes millimetres per pixel / the window's display
// scale. Another kind after a drawing: the kept scale is put back. Nothing
// when kind equals previous, nor when a display scale is not positive.
KV_EXPORT void abKindExpandScale(int32_t window, int32_t kind, int32_t previous);
}
