// The table of native menus (the menu bar, its drop-downs, native popups and
// the native tool bar's menu) and its upkeep: entries are added as native
// menus are asked for and rebuilt when marked stale.
//
// Invariants
//  - An entry without a native handle, or with a page below 1, is stale; a
//    refresh rebuilds exactly those and leaves the others alone.
#include <cstdlib>
#include <new>
#include <vector>

#include "hlwaz/status.h"
#include "internal.h"
#include "menus/layoutrec.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "window/wrappers.h"

namespace {

constexpr size_t kGrowth = 100;
std::vector<MenuBarEntry> gBar;

}  // namespace

void bnResetMenuBar()
{
    gBar.clear();
    gBar.shrink_to_fit();
}

using namespace kv::menus;

extern "C" {

KV_EXPORT void bnAddMenuBarEntry(int32_t menu, int32_t parent, int32_t* index)
{
    *index = 0;
    MenuDbScope scope;
    if (!isNamedRecord(menu) || bnKind(menu) >= 0) return;
    int32_t page = 0;
    bnGetCurrentPage(menu, &page);
    if (page == 0) {
        const int32_t saved = azerr;
        if (bnSetCurrentPage(menu, 0) == 0) bnGetCurrentPage(menu, &page);
        azerr = saved;
    }
    if (page == 0) return;
    try {
        if (gBar.size() == gBar.capacity()) gBar.reserve(gBar.size() + kGrowth);
        gBar.push_back({menu, page, parent, 0});
    } catch (const std::bad_alloc&) {
        return;
    }
    *index = static_cast<int32_t>(gBar.size());
}

KV_EXPORT struct MenuBarEntry* bnMenuBarEntry(int32_t index)
{
    return index >= 1 && index <= bnMenuBarCount() ? &gBar[static_cast<size_t>(index - 1)] : nullptr;
}

KV_EXPORT int32_t bnMenuBarCount(void) { return static_cast<int32_t>(gBar.size()); }

KV_EXPORT int32_t bnRefreshMenuBar(void)
{
    int32_t result = 0, popup = 0;
    // Indexes, not references: a build may add entries and move the table.
    for (int32_t i = 1; i <= bnMenuBarCount(); ++i) {
        MenuBarEntry* e = bnMenuBarEntry(i);
        if (e->handle != 0 && e->page >= 1) continue;
        e->page = std::abs(e->page);
        const int32_t menu = e->menu, page = e->page;
        if (popup == 0 && i > 1 && menu > 0 && bnKind(menu) == -3) popup = i;
        if (bnAppliedMode() != 0) bnApplyModeMask(menu, page, bnAppliedMode());
        if (const int32_t r = bnBuildNativeMenu(i); r != 0) result = r;
    }
    if (result == 0 && popup != 0) {
        const MenuBarEntry* e = bnMenuBarEntry(popup);
        int32_t x = 0, y = 0, w = 0, h = 0;
        bnMenuExtent(e->menu, &x, &y, &w, &h);
        if (e->handle != 0) ajwTrackPopupMenu(e->handle, x, y);
    }
    if (result != 0) azerr = result;
    return result;
}

}  // extern "C"
