// Open requests, submenus, popups with their put-back, pages, moves and
// submenu rebinding. Nothing here paints: the next refresh cycle shows.
#include <algorithm>
#include <cstring>

#include "forms/events.h"
#include "forms/opening.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/native.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "menus/services.h"
#include "window/modal.h"
#include "window/wrappers.h"
#include "window/tables.h"
#include "state.h"

namespace kv::menus {
int32_t takeEntry();
void freeEntry(int32_t entry);
namespace {

// Names never opened as menu windows (compared over their own length).
constexpr const char* kRefused[] = {"一般図形", "モデル図形", "表示属性表", "点入力"};

using parts::Saved;

bool refused(int32_t menu)
{
    const std::string name = nameOf(menu);
    for (const char* r : kRefused) {
        const size_t n = std::strlen(r);
        if (name.size() >= n && name.compare(0, n, r) == 0) return true;
    }
    return false;
}

void putBack(int32_t entry)
{
    MenuWindowEntry* e = bnMenuWindowEntry(entry);
    if (!e || e->menu == 0) return;
    int32_t x = 0, y = 0, w = 0, h = 0;
    bnMenuExtent(e->menu, &x, &y, &w, &h);
    const Saved s = menusState().open.saved[entry - 1];
    bnSetWindowRect(e->menu, s.x, s.y, w, h);
    e->flags = (e->flags & ~(kMenuPopup | kMenuPopupSaved)) | kMenuMove;
    if (!(e->flags & kMenuKeep)) e->flags |= kMenuClose;
    if (s.item != 0) {
        bnAttachTree(e->menu, s.item);
        bnSetGroupCurrent(e->menu, s.item, 1);
        bnQueueItemRepaint(e->menu, s.item);
    }
    menusState().open.saved[entry - 1] = Saved{};
}

}  // namespace

void resetOpenState()
{
    menusState().open.remembered = 0;
    std::fill(std::begin(menusState().open.saved), std::end(menusState().open.saved), Saved{});
    menusState().open.nextX = menusState().open.nextY = menusState().open.useNext = 0;
}

int32_t rememberedPopup() { return menusState().open.remembered; }
void restoreSavedItem(int32_t entry)
{
    MenuWindowEntry* e = bnMenuWindowEntry(entry);
    const Saved s = menusState().open.saved[entry - 1];
    if (!e || s.item == 0) return;
    bnAttachTree(e->menu, s.item);
    bnSetGroupCurrent(e->menu, s.item, 1);
    bnQueueItemRepaint(e->menu, s.item);
}
void savedPosition(int32_t entry, int32_t* x, int32_t* y)
{
    *x = menusState().open.saved[entry - 1].x;
    *y = menusState().open.saved[entry - 1].y;
}

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

KV_EXPORT void bnOpenMenuEntry(int32_t a, int32_t opener, int32_t item, int32_t* entry)
{
    *entry = 0;
    const int32_t m = std::abs(a);
    if (m == 0 || menuDb() == 0) return;
    MenuDbScope scope;
    if (refused(m)) return;
    const int32_t kind = bnKind(m);
    if (kind == -4) {
        const auto build = bnMenusServices().buildToolBar;
        *entry = build && build(m) == 0 ? 999 : 0;
        return;
    }
    if (kind < 0) return;
    int32_t index = 0;
    bnWindowIndex(m, &index);
    if (index > 0) {
        MenuWindowEntry& e = *bnMenuWindowEntry(index);
        e.parent = opener;
        if ((e.flags & kMenuShown) && !(e.flags & (kMenuPageChanged | kMenuNoOnScript | kMenuPopup)))
            e.flags |= kMenuReopened;
        e.flags &= ~kMenuClose;
        *entry = index;
        return;
    }
    index = takeEntry();
    if (index == 0) return;
    int32_t page = 0;
    if (kind != 4) {
        bnGetCurrentPage(m, &page);
        if (page == 0) {
            const int32_t saved = azerr;
            if (bnSetCurrentPage(m, 0) == 0) bnGetCurrentPage(m, &page);
            azerr = saved;
        }
        if (page == 0) {
            freeEntry(index);
            return;
        }
    }
    MenuWindowEntry& e = *bnMenuWindowEntry(index);
    e = MenuWindowEntry{};
    e.menu = m;
    e.page = page;
    e.parent = opener;
    e.item = item;
    bnConditionName(m, e.condition, 8);
    e.flags = a < 0 ? kMenuNoOnScript : 0;
    *entry = index;
}

KV_EXPORT void bnOpenSubmenu(int32_t menu, int32_t opener, const char* name, int32_t length, int32_t* entry)
{
    int32_t item = 0;
    bool blank = true;
    for (int32_t i = 0; name && i < length; ++i)
        if (name[i] != ' ') blank = false;
    if (!blank && opener != 0) {
        int32_t ids[1] = {}, count = 0, more = 0;
        bnFindItemsByName(opener, name, length, ids, 1, &count, &more);
        if (more != 0) {
            more = 0;
            bnFindItemsByName(0, "", 0, ids, 1, &count, &more);
        }
        item = count > 0 ? ids[0] : 0;
    }
    bnOpenMenuEntry(menu, opener, item, entry);
}

KV_EXPORT void bnSetNextPopupPos(int32_t x, int32_t y)
{
    menusState().open.nextX = x;
    menusState().open.nextY = y;
}
KV_EXPORT void bnUseNextPopupPos(int32_t flag) { menusState().open.useNext = flag; }

KV_EXPORT void bnLastMousePos(int32_t* x, int32_t* y)
{
    int32_t n = 0, p = 0, px = 0, py = 0;
    bxEventPos(&n, &p, &px, &py);
    int32_t wx = 0, wy = 0, ww = 0, wh = 0;
    if (n > 0) bxWindowRectScreen(n, &wx, &wy, &ww, &wh);
    *x = wx + px;
    *y = wy + py;
}

KV_EXPORT int32_t bnPopupMenu(int32_t menu, int32_t parent) { return bnPopupMenuMode(0, menu, parent); }

KV_EXPORT int32_t bnPopupMenuMode(int32_t mode, int32_t b, int32_t c)
{
    if (b <= 0 || menuDb() == 0) return kv::fail(1);
    MenuDbScope scope;
    int32_t on[1] = {}, count = 0, cursor = 0;
    bnReadOnList(b, on, 1, &count, &cursor);
    const int32_t released = count > 0 ? on[0] : 0;
    if (released != 0) bnReleaseItem(b, released);
    int32_t x = 0, y = 0;
    if (menusState().open.useNext) {
        x = menusState().open.nextX;
        y = menusState().open.nextY;
        menusState().open.useNext = 0;
    } else {
        // At the cursor: the last event may be another window's (a view's
        // pane, whose frame lies elsewhere on the screen than the event's
        // window reads), and the cursor is where the user looks.
        kvui::Point at{};
        myGetCursorPos(&at);
        x = at.x - 5;
        y = at.y + 10;
    }
    int32_t ox = 0, oy = 0, w = 0, h = 0;
    bnMenuExtent(b, &ox, &oy, &w, &h);
    const int32_t kind = bnKind(b);
    if (kind != -3) {
        int32_t sw = 0, sh = 0;
        if (bnMenusServices().screenSize) bnMenusServices().screenSize(&sw, &sh);
        if (sw > 0 && x + w > sw) x = sw - w;
        if (sh > 0 && y + h > sh) y = sh - h;
    }
    bnSetWindowRect(b, x, y, w, h);
    // A native popup is tracked at once when it is built; otherwise it is
    // registered and the next refresh builds and tracks it.
    if (kind == -3) {
        if (const int32_t known = bnMenuBarIndex(b); known != 0) {
            int32_t menu = 0, page = 0, parent = 0;
            uintptr_t handle = 0;
            if (bnMenuBarEntry(known, &menu, &page, &handle, &parent) == 0 && handle != 0 && page >= 1)
                ajwTrackPopupMenu(handle, x, y);
            return 0;
        }
        int32_t added = 0;
        bnAddMenuBarEntry(b, -c, &added);
        return added != 0 ? 0 : kv::fail(1);
    }
    int32_t index = 0;
    bnWindowIndex(b, &index);
    if (index == 0) {
        bnOpenMenuEntry(-b, -c, 0, &index);
        if (index == 0) return kv::fail(1);
        bnMenuWindowEntry(index)->flags = kMenuPopup;
    } else {
        MenuWindowEntry& e = *bnMenuWindowEntry(index);
        if (released != 0) bnQueueItemRepaint(b, released);
        if (e.window != 0) {
            bxMoveWindow(e.window, x, y);
            bxActivateWindow(e.window);
        }
        e.flags = (e.flags & ~kMenuClose) | kMenuPopup | kMenuMove;
        if (mode == 1 && index != menusState().open.remembered) e.flags |= kMenuKeep;
    }
    if (mode == 1) {
        if (index != menusState().open.remembered) {
            bnMenuWindowEntry(index)->flags |= kMenuPopupSaved;
            menusState().open.saved[index - 1] = Saved{released, ox, oy};
            if (menusState().open.remembered != 0) putBack(menusState().open.remembered);
        }
        menusState().open.remembered = index;
    } else {
        FloatingMenuWord = index;
    }
    return 0;
}

KV_EXPORT void bnPutBackPopup(void)
{
    if (menusState().open.remembered == 0) return;
    putBack(menusState().open.remembered);
    menusState().open.remembered = 0;
}

KV_EXPORT void bnForgetPopup(int32_t entry)
{
    if (menusState().open.remembered == entry) menusState().open.remembered = 0;
    if (FloatingMenuWord == entry) FloatingMenuWord = 0;
}

KV_EXPORT int32_t bnSelectItem(int32_t menu, int32_t page)
{
    MenuDbScope scope;
    if (bnSetCurrentPage(menu, page) != 0) return kv::fail(azerr + 100000000);
    int32_t current = 0;
    bnGetCurrentPage(menu, &current);
    int32_t index = 0;
    bnWindowIndex(menu, &index);
    if (index == 0) return 0;
    MenuWindowEntry& e = *bnMenuWindowEntry(index);
    if (e.window != 0) {
        Hwnd pane{};
        bxPaneHandle(e.window, 1, &pane);
        for (int32_t it : all(e.page, kRelItems)) myDeleteTip(pane, it);
    }
    e.page = current;
    if (e.flags & kMenuShown) e.flags |= kMenuPageChanged;
    if (modeApplied()) bnApplyModeMask(menu, current, bnAppliedMode());
    return 0;
}

KV_EXPORT int32_t bnMoveMenu(int32_t menu, int32_t x, int32_t y)
{
    int32_t ox = 0, oy = 0, w = 0, h = 0;
    bnMenuExtent(menu, &ox, &oy, &w, &h);
    if (ox == x && oy == y) return 0;
    if (bnSetWindowRect(menu, x, y, w, h) != 0) return kv::fail(1);
    int32_t index = 0;
    bnWindowIndex(menu, &index);
    if (index > 0) bnMenuWindowEntry(index)->flags |= kMenuMove;
    return 0;
}

KV_EXPORT void bnRefreshMenuWindow(int32_t menu)
{
    int32_t window = 0;
    bnMenuWindowOf(menu, &window);
    if (window <= 0) return;
    Hwnd frame{};
    bxWindowHandle(window, &frame);
    myShowInvalidate(frame);
}

KV_EXPORT void bnSetSubmenu(int32_t a, int32_t b)
{
    MenuDbScope scope;
    const int32_t m = menuOfItem(a);
    bool cleared = false;
    for (int32_t sub : all(a, kRelSubmenu)) {
        m_a4d(a, kRelSubmenu, sub, kRelOpeners);
        int32_t index = 0;
        bnWindowIndex(sub, &index);
        if (index > 0 && bnMenuWindowEntry(index)->parent == m) {
            // The replaced submenu's window goes with its entry.
            bnCloseMenuWindow(index);
            cleared = true;
        }
    }
    if (b <= 0) return;
    m_a4l(a, kRelSubmenu, b, kRelOpeners);
    if (!cleared) return;
    int32_t mx = 0, my = 0, mw = 0, mh = 0, ax = 0, ay = 0, aw = 0, ah = 0, bx = 0, by = 0, bw = 0, bh = 0;
    bnMenuExtent(m, &mx, &my, &mw, &mh);
    bnItemRect(m, a, &ax, &ay, &aw, &ah);
    bnMenuExtent(b, &bx, &by, &bw, &bh);
    if (mh >= mw) bnSetWindowRect(b, mx + mw + 2, my + ay, bw, bh);
    else bnSetWindowRect(b, mx + ax + 2, my + mh + 10, bw, bh);
    int32_t entry = 0;
    bnOpenMenuEntry(-b, m, 0, &entry);
}

KV_EXPORT int32_t bnPopupItemAtCursor(void)
{
    int32_t n = 0, p = 0, x = 0, y = 0;
    bxEventPos(&n, &p, &x, &y);
    int32_t entry = 0;
    bnSlotOfWindow(n, &entry);
    if (entry == 0) return kv::fail(1);
    const int32_t menu = bnMenuWindowEntry(entry)->menu;
    int32_t item = 0;
    bnItemAtPoint(menu, x, y, &item);
    if (item <= 0) return kv::fail(1);
    if (bnItemIsDisabled(item)) return 0;
    return bnItemAction(menu, item);
}

}  // extern "C"
