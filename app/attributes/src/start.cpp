// The start of attributes and memos: installs the routines the subsystem has
// built into AttributesApi (api/include/attributes/api.h).
#include "attributes/start.h"

#include "attributes/api.h"
#include "attributes/cache.h"
#include "attributes/command.h"
#include "attributes/convert.h"
#include "attributes/display.h"
#include "attributes/itemlist.h"
#include "attributes/items.h"
#include "attributes/links.h"
#include "attributes/listcommand.h"
#include "attributes/listview.h"
#include "attributes/grouping.h"
#include "attributes/memos.h"
#include "attributes/panel.h"
#include "attributes/subitems.h"
#include "attributes/scoped.h"
#include "attributes/values.h"
#include "state.h"
#include <algorithm>

#include "db/services.h"
#include "edit/attrs.h"
#include "forms/opening.h"
#include "hlwa4/record.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "layers/services.h"
#include "view/table.h"
#include "shell/toolrows.h"

namespace kv::attributes {

namespace {

// The memos the driver hid around its command, until the release.
struct HiddenMemos {
    int32_t* list = nullptr;
    int32_t count = 0;
};
HiddenMemos& hidden()
{
    static HiddenMemos h;
    return h;
}

// The memos: a text or a linked file placed in the drawing; the attribute command; the list tables.
int32_t memoTool(int32_t sub, int32_t* event, int32_t*, int32_t, void**, const int32_t*)
{
    int32_t window = 0;
    switch (sub) {
    case 119: return arCmdMemo(&window, event);
    case 122: return arCmdAttr(&window, event);
    case 145: return arMemoText(&window, event);
    case 146: return arMemoFile(&window, event);
    case 123: return arListTableCommand(&window, event);
    default: return 0;
    }
}

}  // namespace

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
    // The relation table's rows: occurrence 1 of the item in the row's record.
    KV_BIND(api, attributeItemValue,
            [](int32_t record, int32_t item, int32_t* type, uint8_t* bytes, int32_t capacity, int32_t* length) {
                int32_t has = 0;
                if (arHasItem(record, item, &has) != 0 || has == 0) return int32_t{1};
                int32_t got = 0;
                const int32_t st = arGetAttrValue(record, item, 1, bytes, std::max(capacity, 0), &got);
                if (st == 2) return int32_t{1};
                const int32_t kind = itemType(item);
                // A computed length, area or volume comes as a double.
                *type = kind >= 18 && kind <= 20 ? (st == 0 ? 3 : 0) : kind;
                *length = std::min(got, std::max(capacity, 0));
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
    KV_BIND(api, ARGIDAT, ARGIDAT);
    KV_BIND(api, arApplyFigExtras, arApplyFigExtras);
    KV_BIND(api, b4RelPartnerCount, b4RelPartnerCount);
    KV_BIND(api, b0ReadFigScoped, b0ReadFigScoped);
    // The figure commands count any non-zero answer as "can be text".
    KV_BIND(api, arItemTextable, [](int32_t item) { return arRefUsable(item) == 0 ? int32_t{1} : int32_t{0}; });
    KV_BIND(api, bvgdet,
            [](int32_t window, int32_t key, double* values, double* outline, int32_t room, int32_t* words) {
                return bvgdet(window, key, &values[0], &values[1], &values[2], &values[3], &values[4], &values[5],
                              outline, room, words);
            });
    KV_BIND(api, alememo, [] {
        HiddenMemos& h = hidden();
        alMemoRestore(h.list, h.count);
        h = {};
        int32_t window = 0;
        awGetCurWin(&window);
        const int32_t saved = azerr;
        alememo(window, &h.list, &h.count);
        azerr = saved;
    });
    KV_BIND(api, alMemoRelease, [] {
        HiddenMemos& h = hidden();
        alMemoRestore(h.list, h.count);
        h = {};
    });
    KV_BIND(api, argdid, [](int32_t number, int32_t window, const double* point, int32_t* item, int32_t* record) {
        int32_t r = 0, i = *item;
        argdid(number, window, point, &r, &i);
        *record = r;
        if (r != 0) *item = i;
        return int32_t{0};
    });
    KV_BIND(api, ARHBMPI,
            [](int32_t* window, int32_t* event, int32_t item, int32_t occurrence, int32_t record, int32_t* opened) {
                return ARHBMPI(*window, *event, item, occurrence, record, opened);
            });
    KV_BIND(api, ARMFILE, [](int32_t kind, int32_t*, int32_t*, int32_t item, int32_t record, int32_t* opened) {
        *opened = 0;
        return ARMFILE(kind, item, 1, record);
    });
    // The pickers' panel: the figure commands give an element's key record;
    // the panel shows its attribute record and remembers both for AR1PNTZ.
    KV_BIND(api, arAttrListOpen, [](int32_t element) {
        const int32_t record = element > 0 ? arAttrRecordOf(element) : 0;
        return arPanelOpen(element, record) == 0 ? int32_t{0} : int32_t{1};
    });
    KV_BIND(api, arAttrListClose, arPanelClose);
    KV_BIND(api, arAttrItemListClose, arSubClose);
    KV_BIND(api, arElemAttrRecord, [](int32_t element) { return arAttrRecordOf(element) != 0 ? int32_t{0} : 1; });
    KV_BIND(api, arFigureAttrRecord, [](int32_t element, int32_t* record) {
        *record = arAttrRecordOf(element);
        if (*record == 0 && element > 0 && m_a4vc(element)) {
            const int32_t key = m_a4gokk(element);
            if (key > 0 && key != element) *record = arAttrRecordOf(key);
        }
        return int32_t{0};
    });
    KV_BIND(api, arPanelSelect, [](int32_t element, int32_t item, int32_t occurrence) {
        const int32_t record = arAttrRecordOf(element);
        const int32_t packed = item < 0 ? -item : item;
        arPanelSelect(record != 0 ? record : element, packed, occurrence);
    });
    // The picked reference comes back negative, as the text link stores it.
    KV_BIND(api, AR1PNTZ, [](int32_t* source, int32_t* event, int32_t* item, int32_t* index) {
        int32_t reference = 0, occurrence = 0;
        if (AR1PNTZ(source, event, panelElement(), panelRecord(), &reference, &occurrence) != 0) return int32_t{1};
        *item = reference;
        *index = occurrence;
        return int32_t{0};
    });
    // The panels keep no picture lists of their own: only the sub-item
    // panel's value lists are let go, when it is not showing them.
    KV_BIND(api, releaseAttributeImageLists, [] {
        int32_t state = 0;
        bxWindowOpenState(kSubWindow, &state);
        if (state <= 0) arSubClose();
    });
    KV_BIND(api, arFollowsScheduleDate, [] { return followsScheduleDate(); });
    KV_BIND(api, arxrds, arxrds);
    KV_BIND(api, ARCOMD, ARCOMD);
    KV_BIND(api, arCmdSetTarget, arCmdSetTarget);
    KV_BIND(api, arDetachRefs, arDetachRefs);
    ::kv::lateTable<AttributesApi>().install(&api);

    // The layers' and sheets' values go through the one writer of entries.
    LayerServices layers = b0LayerServices();
    KV_BIND(layers, arpvlp, arpvlp);
    b0SetLayerServices(&layers);

    // The attribute records of key records (the sheet views' too) are made
    // in their attribute sets.
    FigureServices figures = kv::db::figureServices();
    // The lights held as motion elements are read in their display form.
    KV_BIND(figures, readFigScoped, b0ReadFigScoped);
    KV_BIND(figures, attributeRecord, [](int32_t element, int32_t* record) {
        *record = 0;
        if (recordType(element) != 2) return kv::fail(1);
        return arGetOrMakeAttrRecord(element, record);
    });
    kv::db::setFigureServices(&figures);
    // A table picked in the list table command opens in the table view.
    arListTableSetView(arvohh);
    // The list table's rows group the values the view shows. Dates keep
    // their day numbers and computed items the plain read (measured, else
    // stored): the grouping compares both as numbers.
    arListGroupSetReader([](int32_t record, int32_t item, void* buffer, int32_t bytes, int32_t* length) {
        const int32_t type = itemType(item);
        if (type == 16 || (type >= 18 && type <= 20)) return arGetAttrValue(record, item, 1, buffer, bytes, length);
        return arListValueGet(record, item, 1, buffer, bytes, length);
    });
    for (const int32_t sub : {119, 122, 123, 145, 146}) kv::shell::registerTool(sub, memoTool);
}

}  // namespace kv::attributes
