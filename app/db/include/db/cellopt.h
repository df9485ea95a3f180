// The display-attribute optimiser of a layer-group cell: after an import,
// the value most of the cell's figures show becomes the cell's default, and
// the figures are re-based so that what they show stays the same.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// 0 done; 2 c negative or the cell has no display attributes; 3 its
// attributes hold a code outside 71-99 or a kind twice; 4 a figure's
// attributes could not be read or rewritten, or the new defaults could not
// be stored (no figure is then rewritten); 10 no work memory. Also in azerr.
KV_EXPORT int32_t b0optilz(int32_t c);

KV_END_C
