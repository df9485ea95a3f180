// Sheet scale conversion of drawings up to data version 13, whose sheet
// contents were stored at paper size: every figure on a sheet is scaled by
// its sheet's scale denominator, the 2D parts they place and the 2D parts
// library are converted once each, window entries and range-frame view
// parameters follow, and SheetUnitMode becomes 1.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The version-13 step: 0, or 1 when a window entry or a part could not be
// converted. Every run starts with the failure flag clear.
KV_EXPORT int32_t B0SheetConv13(void);
KV_EXPORT void B0SheetConv13Ex(int32_t* result);
// The figure of sheet member a scaled by x. kind 0 ordinary, 1 a member of
// the drawing-frame layer, 2 of the range-frame layer; s the sheet (0 for a
// part). 0; 1 nothing to convert or no coordinate system.
KV_EXPORT int32_t cwsexp(int32_t a, double x, int32_t kind, int32_t s);
// Part p and the parts it places scaled by x, p noted as converted. 0.
KV_EXPORT int32_t cwsexpPart(int32_t p, double x);
// The view parameters kept with range-frame member a; rect the frame
// outline as (x1, y3, x3, y1). 0, or 1 when a has none.
KV_EXPORT int32_t cwsexpView(int32_t a, double x, const double* rect);
// The window entries of the environment set. 0, or 1 when the set or a
// record on the way is missing.
KV_EXPORT int32_t cwsexpWindows(void);

KV_END_C

#ifdef __cplusplus
#include <vector>

namespace kv::db {

// The parts converted during one B0SheetConv13 and the scale of each; the
// room grows by 100 entries.
struct ConvertedPartsList {
    std::vector<int32_t> ids;
    std::vector<double> scales;
    int32_t count = 0;
    int32_t capacity = 0;
};
const ConvertedPartsList& convertedParts();

}  // namespace kv::db
#endif
