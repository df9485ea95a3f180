// The start of attributes and memos: installs the routines the subsystem has
// built into AttributesApi (include/attributes/api.h).
#include "attributes/start.h"

#include "attributes/api.h"
#include "attributes/cache.h"
#include "attributes/convert.h"
#include "attributes/items.h"
#include "attributes/values.h"
#include "hlwaz/latebound.h"

namespace kv::attributes {

void start()
{
    AttributesApi api = kv::attributes::api();
    KV_BIND(api, arLoadItems, arLoadAttrItems);
    KV_BIND(api, arCloseKeyFiles, arCloseKeyFiles);
    KV_BIND(api, arConvertForOldFormat, arItemsToOldLayout);
    KV_BIND(api, arItemDefFind, [](int32_t item) {
        int32_t record = 0;
        arItemDefFind(item, &record);
        return record;
    });
    KV_BIND(api, arpcnv, arpcnv);
    KV_BIND(api, attributeName, [](int32_t item, char* buffer, int32_t capacity, int32_t* length) {
        int32_t type = 0, got = 0;
        const int32_t st = arItemName(item, buffer, capacity, &got, &type);
        if (got == 0 && st == 0) return int32_t{1};
        *length = got;
        return int32_t{0};
    });
    KV_BIND(api, copyAttributeFigure, arcopyRes);
    KV_BIND(api, classAttributeSet, arAttrSetOf);
    KV_BIND(api, arFindItemByName, arFindItemByName);
    KV_BIND(api, arDefineNew, arDefineNew);
    KV_BIND(api, arSubItemList, arSubItemList);
    KV_BIND(api, artpvl, artpvl);
    KV_BIND(api, arSubItemGet, arSubItemGet);
    KV_BIND(api, arstpv, arstpv);
    ::kv::lateTable<AttributesApi>().install(&api);
}

}  // namespace kv::attributes
