// The real calls behind solids.h's hooks.
#include "figgen/solidhooks.h"

#include "db/altsets.h"
#include "db/walls.h"
#include "edit/edithooks.h"
#include "edit/selection.h"
#include "figset/dialogs.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "input/height.h"
#include "layers/current.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"

namespace kv::figgen {
namespace {

// Supplies the menu, pick and query calls the solid commands make, through one replaceable table.
// realSolidHooks builds the table of real calls, current keeps the installed copy, solidHooks
// hands it out read-only and setSolidHooks replaces it. The ten entries bound here fall back to
// the real call when a replacement leaves them null, so a caller can use them unchecked.
int32_t firstRelated(int32_t record, int32_t rel, bool parent)
{
    int32_t id = 0, n = 0, cursor = 0;
    if (parent) m_a4sfp(record, rel, &id, 1, &n, &cursor);
    else m_a4sf(record, rel, &id, 1, &n, &cursor);
    return n > 0 ? id : 0;
}

SolidHooks realSolidHooks()
{
    SolidHooks h{};
    h.menuFind = [](const char* name, int32_t length) {
        int32_t id = 0;
        bnFindCommand(name, length, &id);
        return id;
    };
    h.menuPopup = [](int32_t menu) { return bnPopupMenu(menu, 0); };
    h.menuItem = [](int32_t menu, const char* name, int32_t length) {
        int32_t ids[1] = {}, count = 0, more = 0;
        // The capacity is 1, so only the first match comes back, and no match gives 0.
        bnFindItemsByName(menu, name, length, ids, 1, &count, &more);
        return count > 0 ? ids[0] : 0;
    };
    h.menuFirstItem = [](int32_t menu) {
        int32_t ids[1] = {}, count = 0, more = 0;
        bnFindItemsByName(menu, "*", 1, ids, 1, &count, &more);
        return count > 0 ? ids[0] : 0;
    };
    h.itemAction = ::bnItemAction;
    h.planeAdjust = ::aqPlaneAdjust;
    h.pickLoop = ::b0PickLoop;
    h.elementBox = [](int32_t window, int32_t key, double* box) {
        return kv::edit::editBoxHooks().bgvbox(window, key, box);
    };
    h.isWall = [](int32_t key) {
        const int32_t figure = m_a4gokk(key);
        if (figure <= 0) return int32_t{0};
        const int32_t list = firstRelated(figure, 1, true);
        if (list <= 0) return int32_t{0};
        int32_t group = 0;
        // The group test comes before the shape test, so even a figure made as a wall answers 0
        // when its list belongs to a group other than the current one.
        if (b0CurModelGroupId(&group) != 0 || group <= 0 || firstRelated(list, 7, false) != group) return int32_t{0};
        // A figure the wall commands made is a wall on any layer.
        int32_t shape = 0;
        b4FirstRelated(figure, 5, &shape);
        if (kv::db::isWallFigure(shape)) return int32_t{1};
        const int32_t owner = m_a4gsop(list);
        if (owner <= 0) return int32_t{0};
        char name[25] = {};
        int32_t length = 0;
        if (m_a5inqs(owner, name, 24, &length) != 0 || length < 2) return int32_t{0};
        return int32_t(kv::db::isWallSetName(name, length) ? 1 : 0);
    };
    h.alignSwitch = ::apOnOffSwitch;
    return h;
}

SolidHooks& current()
{
    // Built on first use, so it doesn't depend on the order in which static objects are
    // initialised.
    static SolidHooks h = realSolidHooks();
    return h;
}

}  // namespace

const SolidHooks& solidHooks() { return current(); }

void setSolidHooks(const SolidHooks* given)
{
    // Gaps are filled from the real calls, not from the table installed before, so overrides from
    // an earlier call don't survive. A null argument restores the real table.
    const SolidHooks real = realSolidHooks();
    SolidHooks h = given ? *given : real;
#define KV_KEEP(f) \
    if (!h.f) h.f = real.f;
    KV_KEEP(menuFind)
    KV_KEEP(menuPopup)
    KV_KEEP(menuItem)
    KV_KEEP(menuFirstItem)
    KV_KEEP(itemAction)
    KV_KEEP(planeAdjust)
    KV_KEEP(pickLoop)
    KV_KEEP(elementBox)
    KV_KEEP(isWall)
    KV_KEEP(alignSwitch)
#undef KV_KEEP
    current() = h;
}

}  // namespace kv::figgen
