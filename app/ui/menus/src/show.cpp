// Showing and closing menu windows, the sub-windows they live in (frame
// words, title, colour table), the item copy, and the events of menu windows.
//
// Invariants
//  - A table entry's window number is non-zero exactly while its sub-window
//    is defined for it; every failure of a show closes what was made.
#include <algorithm>
#include <cstring>
#include <vector>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "forms/pictures.h"
#include "hlwa4/area.h"
#include "hlwa4/namedset.h"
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
#include "menus/strips.h"
#include "window/backbuffer.h"
#include "window/dock.h"
#include "window/events.h"
#include "window/winops.h"
#include "window/modal.h"
#include "window/wrappers.h"
#include "state.h"

namespace kv::menus {
void freeEntry(int32_t entry);
int32_t rememberedPopup();
void restoreSavedItem(int32_t entry);
void savedPosition(int32_t entry, int32_t* x, int32_t* y);
namespace {

constexpr int32_t kLayoutMost = 200;

// The first bytes of name that fit in limit without splitting a double-byte character.
std::string titleOf(const std::string& name, size_t limit)
{
    size_t n = 0;
    while (n < name.size()) {
        const auto c = static_cast<uint8_t>(name[n]);
        const size_t width = ((c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc)) ? 2 : 1;
        if (n + width > limit) break;
        n += width;
    }
    return name.substr(0, n);
}

void drawPicture(int32_t window, const char* name, int32_t x, int32_t y, int32_t w, int32_t h)
{
    int32_t picture = 0;
    bxFindPicture(name, static_cast<int32_t>(std::strlen(name)), &picture);
    const int32_t colours[2] = {0, 1};
    if (picture != 0) bnddpr(window, x, y, w, h, 0, colours, picture, 0);
}

void frameRect(int32_t menu, Hwnd pane, int32_t x, int32_t y, int32_t w, int32_t h)
{
    int32_t kind = -1, b1 = 0, b2 = 0;
    bnItemFrameStyle(menu, &kind, &b1, &b2);
    if (kind == 1 || kind == 3) ajwDrawBevel(pane, x, y, w, h, b1, b2, 1);
    else if (kind == 4) ajwDrawFrameRaised(pane, x, y, w, h);
}

int32_t showFailure(int32_t index, MenuWindowEntry& e)
{
    const int32_t code = azerr;
    bnForgetPopup(index + 1);
    if (e.window != 0) bxCloseWindow(e.window);
    e.window = 0;
    return kv::fail(code == 0 ? 1 : code);
}

// The remembered and the plain popup follow the mouse: a move over one
// switches the item under the cursor on in place of the one on so far (the
// temporary strip only highlights, its items belong to another strip), a
// right release in it picks like a left press (*e becomes 1), and any event
// elsewhere lets its item go. Only entries still popped up count: the plain
// popup's word also carries the floating-menu switch. true: consumed.
bool popupHover(int32_t n, int32_t* e)
{
    for (const int32_t p : {rememberedPopup(), FloatingMenuWord}) {
        MenuWindowEntry* entry = p > 0 && p <= bnMenuWindowCount() ? bnMenuWindowEntry(p) : nullptr;
        if (!entry || entry->menu == 0 || entry->window == 0 || !(entry->flags & kMenuPopup)) continue;
        const int32_t menu = entry->menu;
        int32_t temp = 0, highlighted = 0;
        bnTempStrip(&temp, &highlighted);
        const bool temporary = temp != 0 && menu == temp;
        int32_t on[1] = {}, count = 0, cursor = 0;
        if (!temporary) bnReadOnList(menu, on, 1, &count, &cursor);
        const int32_t current = temporary ? highlighted : count > 0 ? on[0] : 0;
        auto letGo = [&]() {
            if (current <= 0) return;
            bnReleaseItem(menu, current);
            bnSetGroupCurrent(menu, current, 0);
            bnRepaintItemTwins(menu, current);
        };
        if (entry->window != n) {
            if (temporary) bnHighlightTempItem(0);
            else letGo();
            continue;
        }
        if (*e == 6) {
            *e = 1;
            mySetCursorShape(0);
            return false;
        }
        if (*e != 10) return false;
        int32_t pn = 0, pp = 0, px = 0, py = 0, item = 0;
        bxEventPos(&pn, &pp, &px, &py);
        bnItemAtPoint(menu, px, py, &item);
        item = std::max(item, 0);
        if (item == current) return true;
        if (temporary) {
            bnHighlightTempItem(item);
            return true;
        }
        letGo();
        if (item > 0 && !bnItemIsDisabled(item)) {
            bnAttachTree(menu, item);
            bnSetGroupCurrent(menu, item, 1);
            bnRepaintItemTwins(menu, item);
        }
        return true;
    }
    return false;
}

}  // namespace

void resetShowState() { menusState().show.layoutChanges.clear(); }

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

// ---- frame words ----

KV_EXPORT int32_t bxSetWindowFrame(int32_t n, int32_t kind, int32_t resizable, int32_t style, int32_t minBox,
                                   int32_t maxBox, int32_t dockSide, int32_t eventFlags)
{
    if (n < 1 || n > kBxWindows) return kv::fail(1);
    const int32_t saved = azerr;
    if (bxLoadWindowDef(n) != 0) return kv::fail(2);
    azerr = saved;
    WindowPool& pool = bxWindowPool();
    const int32_t record = pool.loaded[static_cast<size_t>(n - 1)];
    if (record == 0) return kv::fail(2);
    const int32_t k = std::abs(kind);
    const int32_t flags = k == 3 || k == 4 || k == 7 ? eventFlags : 0;
    const int32_t words[5] = {static_cast<int32_t>((static_cast<uint32_t>(dockSide) << 16) | (kind & 0xffff)),
                              static_cast<int32_t>((static_cast<uint32_t>(flags) << 16) | (resizable & 0xffff)), style,
                              minBox, maxBox};
    if (bxPoolPutN(pool.descriptor.data(), pool.area.data(), record, 7, 5, words) != 0) return kv::fail(3);
    pool.editState[static_cast<size_t>(n - 1)] = kBxChanged;
    return 0;
}

KV_EXPORT int32_t bxSetWindowStyleFull(int32_t n, int32_t kind, int32_t resizable, int32_t style, int32_t minBox,
                                       int32_t maxBox, int32_t dockSide, int32_t eventFlags)
{
    return bxSetWindowFrame(n, kind, resizable, style, minBox, maxBox, dockSide, eventFlags);
}

KV_EXPORT int32_t bxDockSide(int32_t n)
{
    if (n < 1 || n > kBxWindows) return 0;
    const int32_t saved = azerr;
    if (bxLoadWindowDef(n) != 0) {
        azerr = saved;
        return 0;
    }
    WindowPool& pool = bxWindowPool();
    const int32_t record = pool.loaded[static_cast<size_t>(n - 1)];
    int32_t word = 0, found = 0;
    if (record == 0) return 0;
    m_a0get(pool.descriptor.data(), pool.area.data(), record, 7, &word, &found);
    azerr = saved;
    const int32_t side = static_cast<int16_t>(static_cast<uint32_t>(word) >> 16);
    return found && side > 0 ? side : 0;
}

KV_EXPORT void bxLastEventParam(int32_t* out) { ajwEventWParam(out); }

KV_EXPORT int32_t bxPointerEventPos(int32_t n, int32_t code, int32_t* window, int32_t* pane, int32_t* x, int32_t* y)
{
    *window = *pane = *x = *y = 0;
    if (n <= 0) return kv::fail(2);
    if (!((code >= 1 && code <= 10) || code == 23)) return kv::fail(3);
    bxEventPos(window, pane, x, y);
    if (*pane != 0) {
        // From the pane's corner to the sub-window's.
        int32_t px = 0, py = 0;
        const int32_t saved = azerr;
        bxPaneFlags(*window, *pane, nullptr, &px, &py, nullptr, nullptr);
        azerr = saved;
        *x += px;
        *y += py;
    }
    azerr = 0;
    return 0;
}

// ---- menu windows ----

KV_EXPORT void bnItemPalette(int32_t record, char* text, int32_t size)
{
    if (size <= 0) return;
    std::memset(text, ' ', static_cast<size_t>(size));
    MenuDbScope scope;
    const int32_t rec = first(record, kRelPalette);
    if (rec != 0) m_a4gdcn(rec, 1, size, text);
}

KV_EXPORT int32_t bnOpenMenuWindow(int32_t index)
{
    MenuWindowEntry* e = bnMenuWindowEntry(index);
    if (!e || e->menu == 0) return kv::fail(1);
    MenuDbScope scope;
    const int32_t r = e->menu, n = e->window, kind = bnKind(r), s = bnGripCode(r);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bnMenuExtent(r, &x, &y, &w, &h);
    e->flags &= ~kMenuKeep;
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (bxDefineWindow(n, x, y, w, h) != 0) return kv::fail(1);
    if (bxSetWindowFrame(n, 7, 0, s < 0 ? 2 : 0, 0, 0, std::abs(s), s != 0 ? 3 : 0) != 0) return kv::fail(1);
    if (bxDefinePane(n, 1, 1, 0, 0, w, h) != 0) return kv::fail(2);
    char palette[20];
    bnItemPalette(r, palette, 20);
    int32_t pn = 0;
    while (pn < 20 && palette[pn] != ' ') ++pn;
    if (pn > 0 && bxSetPanePalette(n, 1, palette, std::min(pn, 8)) != 0) return kv::fail(5);
    const std::string title = titleOf(nameOf(r), 19);
    bxSetWindowTitleText(n, title.c_str());
    if (kind == 4) return bndtre(index) != 0 ? kv::fail(3) : 0;
    const int32_t opened = bxhopn(n, 1);
    int32_t nx = 0, ny = 0, nw = 0, nh = 0;
    bxWindowRect(n, &nx, &ny, &nw, &nh);
    if ((nx != x || ny != y) && s == 0) bnSetWindowRect(r, nx, ny, w, h);
    return opened != 0 ? kv::fail(3) : 0;
}

KV_EXPORT int32_t bnMakeMenuWindow(int32_t entry) { return bnOpenMenuWindow(entry); }

KV_EXPORT int32_t bnDrawWindowPicture(int32_t index)
{
    MenuWindowEntry* e = bnMenuWindowEntry(index);
    if (!e || e->menu == 0) return 0;
    MenuDbScope scope;
    int32_t x = 0, y = 0, w = 0, h = 0;
    bnMenuExtentLocal(e->menu, &x, &y, &w, &h);
    int32_t p = first(e->page, kRelOnFace);
    if (p == 0) p = first(e->menu, kRelOnFace);
    if (p != 0) {
        const int32_t colours[2] = {0, 1};
        return bnddpr(e->window, 0, 0, w, h, 0, colours, p, 0);
    }
    Hwnd pane{};
    bxPaneHandle(e->window, 1, &pane);
    myFillRectPalette(pane, 0, 0, w, h, 0);
    return 0;
}
KV_EXPORT int32_t bnMenuBackground(int32_t entry) { return bnDrawWindowPicture(entry); }

KV_EXPORT int32_t bndtre(int32_t index)
{
    MenuWindowEntry* e = bnMenuWindowEntry(index);
    if (!e) return kv::fail(1);
    MenuDbScope scope;
    const std::vector<int32_t> ids = all(e->menu, kRelTreeRef);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bnMenuExtent(e->menu, &x, &y, &w, &h);
    const auto open = bnMenusServices().openTreeWindow;
    if (!open) return 0;  // tree windows are entered but not shown yet
    if (open(e->window, bnGripCode(e->menu), x, y, w, h, ids.data(), static_cast<int32_t>(ids.size())) != 0)
        return azerr != 0 ? azerr : kv::fail(1);
    return 0;
}

KV_EXPORT int32_t bnShowMenuWindow(int32_t i)
{
    MenuWindowEntry* e = bnMenuWindowEntry(i + 1);
    if (!e || e->menu == 0) return kv::fail(1);
    MenuDbScope scope;
    const int32_t menu = e->menu, kind = bnKind(menu);
    if (e->window != 0) {
        int32_t x = 0, y = 0, w = 0, h = 0;
        bxWindowRect(e->window, &x, &y, &w, &h);
        bxDefinePane(e->window, 1, 1, 0, 0, w, h);
    } else {
        const int32_t n = bxFreeWindowNumber();
        if (n == 0) return kv::fail(1);
        e->window = n;
        if (bnOpenMenuWindow(i + 1) != 0) return showFailure(i, *e);
    }
    if (kind == 4) return 0;
    if (bnDrawWindowPicture(i + 1) != 0) return showFailure(i, *e);
    Hwnd pane{};
    bxPaneHandle(e->window, 1, &pane);
    const int32_t grip = kind == 5 ? bnGripCode(menu) : 0;
    const bool column = std::abs(grip) > 2;
    if (grip != 0) {
        if (column) drawPicture(e->window, "tmtate1", 0, 0, kStripCellWidth, kStripGrip);
        else drawPicture(e->window, "tmyoko1", 0, 0, kStripGrip, kStripCellHeight);
        frameRect(menu, pane, 0, 0, column ? kStripCellWidth : kStripGrip, column ? kStripGrip : kStripCellHeight);
    }
    for (int32_t item : all(e->page, kRelItems)) {
        const int32_t r = bnPaintItem(menu, item);
        if (r == -1) break;
        if (r != 0) return showFailure(i, *e);
    }
    if (grip < 0) {
        int32_t x = 0, y = 0, w = 0, h = 0;
        bnMenuExtentLocal(menu, &x, &y, &w, &h);
        if (column) {
            drawPicture(e->window, "tmtate2", 0, h - kStripFarEnd, kStripCellWidth, kStripFarEnd);
            frameRect(menu, pane, 0, h - kStripFarEnd, kStripCellWidth, kStripFarEnd);
        } else {
            drawPicture(e->window, "tmyoko2", w - kStripFarEnd, 0, kStripFarEnd, kStripCellHeight);
            frameRect(menu, pane, w - kStripFarEnd, 0, kStripFarEnd, kStripCellHeight);
        }
    }
    if (bxhdsp(e->window) != 0) {
        azerr = azerr * 1000 + 2;
        return showFailure(i, *e);
    }
    return 0;
}

KV_EXPORT void bnCloseMenuWindow(int32_t index)
{
    MenuWindowEntry* e = bnMenuWindowEntry(index);
    if (!e || e->menu == 0) return;
    MenuDbScope scope;
    const MenuWindowEntry old = *e;
    if (bnKind(old.menu) == 4) {
        if (bnMenusServices().closeTreeWindow && old.window != 0) bnMenusServices().closeTreeWindow(old.window);
        if (old.window != 0) {
            bxCloseWindow(old.window);
            bxDeleteWindowDef(old.window);
        }
        freeEntry(index);
        return;
    }
    if (old.parent > 0 && old.item > 0 && m_a4gci1(old.item) != 0) {
        bnReleaseItem(old.parent, old.item);
        bnSetGroupCurrent(old.parent, old.item, 0);
        int32_t window = 0;
        bnMenuWindowOf(old.parent, &window);
        if (window > 0) bnQueueItemRepaint(old.parent, old.item);
    }
    bnForgetPopup(index);
    freeEntry(index);
    if (old.window != 0) {
        Hwnd pane{};
        bxPaneHandle(old.window, 1, &pane);
        for (int32_t it : all(old.page, kRelItems)) myDeleteTip(pane, it);
        bxCloseWindow(old.window);
        bxDeleteWindowDef(old.window);
    }
    bnDropTempStrip(old.menu);
}

KV_EXPORT void bnCloseAllMenuWindows(void)
{
    for (int32_t i = bnMenuWindowCount(); i >= 1; --i) bnCloseMenuWindow(i);
}

KV_EXPORT void bnCopyItem(int32_t a, int32_t b)
{
    MenuDbScope scope;
    bnDeleteRecord(1, a);
    const std::string name = nameOf(b);
    if (!name.empty()) m_a5pnam(a, name.data(), static_cast<int32_t>(name.size()));
    for (int32_t rel : {kRelCondition, kRelOffFace, kRelOnFace, kRelText0, kRelText1, kRelText2, kRelCode0, kRelCode1,
                        kRelCode2, kRelTip, kRelStyle})
        if (const int32_t r = first(b, rel); r != 0) linkShared(a, rel, r);
    m_a4pci2(a, (m_a4gci2(a) & 0xffff) | (m_a4gci2(b) & static_cast<int32_t>(0xffff0000u)));
    const int32_t state = m_a4gci1(b);
    const int32_t menu = menuOfItem(a);
    if (state == 1 || state == -2) {
        bnsuat(menu, a);
        if (state == -2) m_a4pci1(a, -2);
    } else {
        m_a4pci1(a, state);
    }
    m_a4l(b, kRelTwinB, a, kRelTwinA);
}

KV_EXPORT void bnNoteLayoutChange(int32_t menu)
{
    const auto at =
        std::lower_bound(menusState().show.layoutChanges.begin(), menusState().show.layoutChanges.end(), menu);
    if (at != menusState().show.layoutChanges.end() && *at == menu) return;
    if (static_cast<int32_t>(menusState().show.layoutChanges.size()) >= kLayoutMost) return;
    menusState().show.layoutChanges.insert(at, menu);
}
KV_EXPORT int32_t bnLayoutChangeCount(void) { return static_cast<int32_t>(menusState().show.layoutChanges.size()); }
KV_EXPORT int32_t bnLayoutChangeAt(int32_t i)
{
    return i >= 0 && i < bnLayoutChangeCount() ? menusState().show.layoutChanges[static_cast<size_t>(i)] : 0;
}

// ---- events ----

KV_EXPORT void bnMenuEvent(int32_t* window, int32_t* event)
{
    if (menuDb() == 0) return;
    MenuDbScope scope;
    const int32_t n = *window;
    int32_t e = *event;
    int32_t menu = 0;
    const int32_t index = bnMenuOfWindow(n, &menu) + 1;
    int32_t clicked = 0, opened = 0, kept = 0, picked = 0;
    auto runProgram = [&]() {
        const int32_t r = BNACMD();
        if (r == 1) e = 999;
        else if (r == -1) {
            FloatingMenuWord = -1;
            e = 3;
        } else e = -1;
    };
    bool closePass = true;
    if (e >= 0 && e != 0x8000 && popupHover(n, &e)) {
        *event = -1;
        return;
    }
    if (e == 0x8000) {
        runProgram();
        *event = e;
        return;
    }
    if (index > 0 && (e == 10 || e == 17 || e == 307 || e == 6 || e > 0x500)) {
        *event = -1;
        return;
    }
    if (e == 16 || e == 32) {
        // A native menu entry or tool-bar button: its command id is the item.
        int32_t id = 0, notNative = 1, parent = 0;
        ajwEventWParamInt(&id);
        bnFindNativeItem(id, &notNative);
        const int32_t owner = notNative == 0 ? menuOfItem(id) : 0;
        if (owner != 0 && bnMenuBarEntry(bnMenuBarIndex(owner), nullptr, nullptr, nullptr, &parent) == 0) {
            if (parent >= 0) {
                bnItemAction(owner, e == 32 ? -id : id);
                runProgram();
            } else {
                *window = -parent;
                e = 19;
            }
        }
    } else if (index > 0 && e != 10) {
        MenuWindowEntry& entry = *bnMenuWindowEntry(index);
        const int32_t kind = bnKind(menu);
        if (e == 14 || e == 34) {
            entry.flags &= ~kMenuNoOnScript;
            if (entry.flags & kMenuPopup) kept = index;
            if (e == 14) {
                int32_t x = 0, y = 0, w = 0, h = 0;
                bxWindowRect(n, &x, &y, &w, &h);
                bnSetWindowRect(menu, x, y, w, h);
                bnNoteLayoutChange(menu);
            } else {
                int32_t drop[7] = {};
                bnStripDropRecord(drop);
                if (drop[0] == 1) {
                    int32_t x = 0, y = 0, w = 0, h = 0;
                    bnMenuExtent(menu, &x, &y, &w, &h);
                    bnSetWindowRect(menu, drop[3], drop[4], w, h);
                    Hwnd frame{};
                    bxWindowHandle(n, &frame);
                    ajwMoveFrameTo(frame, drop[3], drop[4]);
                    bnNoteLayoutChange(menu);
                } else if (drop[0] >= 2 && drop[0] <= 5 && bnMenusServices().dockStrip) {
                    bnMenusServices().dockStrip(index, 0);
                }
                bnClearStripDrop();
            }
            e = -1;
        } else if (e == 3 && kind == 5) {
            if (bnMenusServices().customizeStrip) bnMenusServices().customizeStrip(index, nullptr, 0);
            e = -1;
        } else if (e == 15) {
            artgid(menu);
            e = -1;
        } else if (entry.parent < 0) {
            *window = -entry.parent;
            if (e == 1) e = 19;
        } else if (kind == 4) {
            e = -1;
        } else if (e == 1 || e == 3 || e == 4 || e == 7) {
            int32_t px = 0, py = 0, pn = 0, pp = 0;
            bxEventPos(&pn, &pp, &px, &py);
            int32_t item = 0;
            bnItemAtPoint(menu, px, py, &item);
            if (e == 4) {
                *event = -1;
                return;
            }
            if (item == -1 && e == 1) {
                if (bnMenusServices().dragStrip) bnMenusServices().dragStrip(index);
                e = -1;
            } else if (item == -2 && e == 1) {
                if (bnMenusServices().farEndPopup) bnMenusServices().farEndPopup(index);
                e = -1;
            } else if (item <= 0 || e == 3 || bnItemIsDisabled(item)) {
                e = -1;
            } else {
                // The temporary strip's buttons are those of the strip it was opened for.
                int32_t temp = 0, highlighted = 0;
                bnTempStrip(&temp, &highlighted);
                const int32_t owner = temp != 0 && menu == temp && bnTempStripOwner() != 0 ? bnTempStripOwner() : menu;
                const int32_t sub = first(item, kRelSubmenu);
                if (sub != 0) {
                    int32_t wx = 0, wy = 0, ww = 0, wh = 0, ix = 0, iy = 0, iw = 0, ih = 0, sx = 0, sy = 0, sw = 0,
                            sh = 0;
                    bxWindowRectScreen(n, &wx, &wy, &ww, &wh);
                    bnItemRect(menu, item, &ix, &iy, &iw, &ih);
                    bnMenuExtent(sub, &sx, &sy, &sw, &sh);
                    int32_t screenW = 0, screenH = 0;
                    if (bnMenusServices().screenSize) bnMenusServices().screenSize(&screenW, &screenH);
                    int32_t x = 0, y = 0;
                    if (wh >= ww) {
                        const bool right = wx + ww + 2 + sw <= screenW || wx - sw - 2 < 0;
                        x = right ? wx + ww + 2 : wx - sw - 2;
                        y = wy + iy;
                    } else {
                        const bool below = wy + wh + 10 + sh <= screenH || wy - sh - 10 < 0;
                        y = below ? wy + wh + 10 : wy - sh - 10;
                        x = wx + ix;
                    }
                    bnSetWindowRect(sub, x, y, sw, sh);
                    int32_t entryNo = 0;
                    bnOpenMenuEntry(-sub, owner, item, &entryNo);
                    if (entryNo != 0) {
                        clicked = owner;
                        opened = sub;
                    }
                }
                if (sub == 0 && (entry.flags & kMenuPopup) != 0) picked = index;
                bnItemAction(owner, item);
                runProgram();
            }
        }
    }
    if (!closePass) return;
    // Only a click closes popups: the release of the press that opened one
    // and the moves on the way to it come from other windows too.
    if (index == 0 &&
        (*event == kEvMouseMove || *event == kEvLeftUp || *event == kEvMiddleUp || *event == kEvRightUp)) {
        *event = e;
        return;
    }
    for (int32_t i = 1; i <= bnMenuWindowCount(); ++i) {
        MenuWindowEntry& x = *bnMenuWindowEntry(i);
        if (x.menu == 0 || !(x.flags & kMenuShown)) continue;
        if ((x.flags & kMenuNoOnScript) && opened != 0) {
            bool keep = x.menu == clicked || x.menu == opened;
            for (int32_t m = clicked, depth = 0; m != 0 && !keep && depth < 50; ++depth) {
                int32_t k = 0;
                bnWindowIndex(m, &k);
                m = k > 0 ? bnMenuWindowEntry(k)->parent : 0;
                keep = m == x.menu;
            }
            if (!keep) x.flags |= kMenuClose;
        } else if ((x.flags & (kMenuNoOnScript | kMenuPopup)) && i != kept && x.menu != clicked) {
            if (x.flags & kMenuPopupSaved) {
                int32_t sx = 0, sy = 0, ex = 0, ey = 0, w = 0, h = 0;
                savedPosition(i, &sx, &sy);
                bnMenuExtent(x.menu, &ex, &ey, &w, &h);
                bnSetWindowRect(x.menu, sx, sy, w, h);
                x.flags = (x.flags & ~(kMenuPopup | kMenuPopupSaved)) | kMenuMove;
                restoreSavedItem(i);
            }
            if (!(x.flags & kMenuKeep)) x.flags |= kMenuClose;
            bnForgetPopup(i);
        }
    }
    // A popup whose item was picked goes now, as on any desktop, not at the
    // next refresh: the item's command runs as soon as this event returns
    // (a window it opens would be drawn under the popup).
    if (picked > 0) {
        const MenuWindowEntry* p = bnMenuWindowEntry(picked);
        if (p && p->menu != 0 && (p->flags & kMenuClose) != 0) bnCloseMenuWindow(picked);
    }
    *event = e;
}

KV_EXPORT void bnClosePickedPopup(int32_t index)
{
    MenuWindowEntry* x = bnMenuWindowEntry(index);
    if (!x || x->menu == 0 || !(x->flags & kMenuShown) || !(x->flags & kMenuPopup)) return;
    MenuDbScope scope;
    if (x->flags & kMenuPopupSaved) {
        int32_t sx = 0, sy = 0, ex = 0, ey = 0, w = 0, h = 0;
        savedPosition(index, &sx, &sy);
        bnMenuExtent(x->menu, &ex, &ey, &w, &h);
        bnSetWindowRect(x->menu, sx, sy, w, h);
        x->flags = (x->flags & ~(kMenuPopup | kMenuPopupSaved)) | kMenuMove;
        restoreSavedItem(index);
    }
    const bool keep = (x->flags & kMenuKeep) != 0;
    bnForgetPopup(index);
    if (!keep) bnCloseMenuWindow(index);
}

}  // extern "C"
