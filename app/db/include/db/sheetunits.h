// Whether sheet contents are stored at full scale (1, from data version 14
// on) or at paper size (0). The view windows, the sheet routines, the
// hatching and the parts library read SheetUnitMode directly.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

KV_EXPORT extern int32_t SheetUnitMode;

// a 0 or 1: sets SheetUnitMode and, for the drawing of slot 1, the default
// view box and extent of sheet windows (-10, -10, 410, 300 and 10, times
// 100 at full scale); 0. Any other a: 1, nothing changed.
KV_EXPORT int32_t cwSetSheetUnits(int32_t a);
KV_EXPORT int32_t cwGetSheetUnits(void);

KV_END_C
