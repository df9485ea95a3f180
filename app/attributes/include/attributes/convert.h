// The catalogues of older versions: the oldest layout converted on load,
// the previous layout written for a save in an older version.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Finds the item set of the current drawing, converting the oldest layout.
// 0; 1 the new set cannot be made; 10 no work memory.
KV_EXPORT int32_t artcnv(void);
// Rewrites the catalogue in the previous layout (name in the data words,
// set "属性項目"). 0; 1 the set cannot be renamed (nothing rewritten).
KV_EXPORT int32_t arItemsToOldLayout(void);

KV_END_C
