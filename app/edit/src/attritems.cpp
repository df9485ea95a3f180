// The attribute item cache: the types of the user items of one drawing,
// read from their definition records on first use and dropped when another
// drawing becomes current.
//
// Invariants
//  - Every cached type belongs to the database whose id the cache holds.
#include <unordered_map>

#include "attributes/api.h"
#include "edit/refmaint.h"
#include "edit/services.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"

namespace {

struct ItemCache {
    int32_t database = 0;
    std::unordered_map<int32_t, int32_t> types;
} gCache;

int32_t currentDatabase()
{
    int32_t id = 0;
    m_a2qvcb(&id);
    return id;
}

}  // namespace

namespace kv::edit {
void resetAttrItems() { gCache = ItemCache{}; }
}  // namespace kv::edit

extern "C" {

void arLoadAttrItems(void)
{
    gCache.types.clear();
    gCache.database = currentDatabase();
}

int32_t arAttrItemsStale(void) { return gCache.database != currentDatabase() ? 1 : 0; }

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
    if (arAttrItemsStale() != 0) arLoadAttrItems();
    if (const auto it = gCache.types.find(item); it != gCache.types.end()) {
        *type = it->second;
        return 0;
    }
    const int32_t definition = kv::attributes::api().arItemDefFind(item);
    if (definition > 0 && m_a4vc(definition) > 0 && m_a4gdsz(definition) >= 2) {
        int32_t words[2] = {}, got = 0;
        m_a4gdn(definition, 1, 2, words, &got);
        if (got == 2) *type = words[1];
    }
    // Items without a definition are not kept: a definition made later is seen.
    if (definition > 0) gCache.types[item] = *type;
    return 0;
}

}  // extern "C"
