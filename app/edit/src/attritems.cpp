// The type of an attribute item: the built-in table, else word 2 of the
// item's definition, read through the attribute catalogue each time (the
// catalogue keeps its own per-drawing index).
#include "attributes/api.h"
#include "edit/refmaint.h"
#include "hlwa4/record.h"

extern "C" {

int32_t arItemTypeGet(int32_t item, int32_t* type)
{
    using kv::edit::kBuiltinItemTypes;
    using kv::edit::kFirstBuiltinItem;
    *type = 0;
    if (item >= kFirstBuiltinItem && item < kFirstBuiltinItem + static_cast<int32_t>(kBuiltinItemTypes.size())) {
        *type = kBuiltinItemTypes[static_cast<size_t>(item - kFirstBuiltinItem)];
        return 0;
    }
    if (item >= kFirstBuiltinItem) return 0;
    const int32_t definition = kv::attributes::api().arItemDefFind(item);
    if (definition > 0 && m_a4vc(definition) > 0 && m_a4gdsz(definition) >= 2) {
        int32_t words[2] = {}, got = 0;
        m_a4gdn(definition, 1, 2, words, &got);
        if (got == 2) *type = words[1];
    }
    return 0;
}

}  // extern "C"
