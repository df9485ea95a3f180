// Range frames of sheet views: among the members of a sheet's cell in the
// layer "ST.範囲枠", the one whose outline (the first closed 2D polyline of
// its figure) best matches a rectangle (x minimum, y minimum, x maximum,
// y maximum). The distance is the sum of the squared differences of the
// four values; of equally near frames the one listed first is kept.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The outline in the coordinates of the view window that shows sheet s;
// *m 0 when s is shown in no window, has no range-frame cell, no coordinate
// system or no member with an outline.
KV_EXPORT void cwSheetRangeFrame(int32_t s, const double* rect, int32_t* m);
// The outline as its figure holds it; only frames nearer than 0.01 count.
KV_EXPORT void cwSheetRangeFrame2(int32_t s, const double* rect, int32_t* m);

KV_END_C
