// What the user does with a button strip beyond pressing its buttons:
// dragging it by its grip to a dock, along its dock or off the docks, with
// an XOR outline on the desktop overlay; opening the buttons its dock hides
// from the far-end zone as a temporary strip; choosing its buttons from the
// source menus in the toolbar contents editor.
//
// Invariants
//  - An outline is erased before anything about it changes, so the overlay
//    is clean after every drag; the mouse capture and the overlay are given
//    back on every end of a drag.
//  - A customisation that fails leaves the strip's items as they were; one
//    that succeeds keeps the records of the buttons that stay (moved, never
//    copied over one another).
//  - A button that is no copy of another is never deleted by a
//    customisation: removed, it waits in the strip's spare menu "NAME#OFF",
//    which the editor offers after the strip's own buttons.
//  - At most one temporary strip exists; it is deleted (not its page, which
//    belongs to the strip it was opened for) when its window closes.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "forms/events.h"
#include "forms/opening.h"
#include "forms/pictures.h"
#include "forms/pool.h"
#include "db/figurewrite.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "kvui/winconst.h"
#include "kvui/window.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "menus/strips.h"
#include "window/dock.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/modal.h"
#include "window/tables.h"
#include "window/winops.h"
#include "window/xoroutline.h"
#include "../state.h"

namespace kv::menus {
namespace {

constexpr int32_t kThreshold = 5;
constexpr int32_t kRow = 1, kColumn = 2;
constexpr char kSpareSuffix[] = "#OFF";

using Outline = parts::StripOutline;

void toggleOutline()
{
    ajwXorOutline(menusState().strips.outline.list, 12, 3, 0, menusState().strips.outline.colour, menusState().strips.outline.window);
    menusState().strips.outline.shown = !menusState().strips.outline.shown;
}

void showOutline(int32_t x, int32_t y, int32_t w, int32_t h, bool overDock)
{
    const int32_t list[12] = {6, 10, x, y, x + w, y, x + w, y + h, x, y + h, x, y};
    std::memcpy(menusState().strips.outline.list, list, sizeof list);
    const uint32_t c = kvui::getSysColor(kvui::COLOR_WINDOW);
    const int32_t window[3] = {static_cast<int32_t>(c & 0xff), static_cast<int32_t>((c >> 8) & 0xff),
                               static_cast<int32_t>((c >> 16) & 0xff)};
    std::memcpy(menusState().strips.outline.window, window, sizeof window);
    menusState().strips.outline.colour[0] = overDock ? 255 : 0;
    menusState().strips.outline.colour[1] = menusState().strips.outline.colour[2] = 0;
    const int32_t rect[4] = {x, y, w, h};
    std::memcpy(menusState().strips.outline.rect, rect, sizeof rect);
    toggleOutline();
}

void eraseOutline()
{
    if (menusState().strips.outline.shown) toggleOutline();
}

int32_t itemCountOf(int32_t menu) { return static_cast<int32_t>(all(first(menu, kRelPages), kRelItems).size()); }

bool placeholder(const std::string& name) { return name == "dumy" || name == "DUMY"; }

// A strip's spare menu: the page that keeps the buttons removed from the
// strip that nothing else holds (no twin), so that the editor can offer them
// again. Made on first use; 0 when there is none and none is to be made.
int32_t sparePage(int32_t strip, bool make)
{
    const std::string name = nameOf(strip) + kSpareSuffix;
    if (name.size() == std::strlen(kSpareSuffix) || name.size() > 100) return 0;
    const int32_t length = static_cast<int32_t>(name.size());
    int32_t spare = 0;
    bnFindCommand(name.data(), length, &spare);
    if (spare == 0 && (!make || bnRegisterName(name.data(), length, &spare) != 0)) return 0;
    int32_t page = first(spare, kRelPages);
    if (page == 0 && make && bnAddPage(spare, 1, &page) != 0) return 0;
    return page;
}

void moveItem(int32_t item, int32_t from, int32_t to)
{
    m_a4d(from, kRelItems, item, kRelItemPage);
    m_a4l(to, kRelItems, item, kRelItemPage);
}

// The element code of the first element of an item's off face; 0 none.
int32_t faceCode(const std::vector<double>& stream, int32_t count)
{
    if (count <= 0) return 0;
    int32_t head[2] = {};
    std::memcpy(head, stream.data(), sizeof head);
    return head[0];
}

// The picture "MENU<id>" of the window database for an item's off face.
int32_t offerPicture(int32_t item, std::string* label)
{
    *label = "MENU" + std::to_string(item);
    std::vector<double> stream(65536);
    int32_t count = 0;
    bnReadItemFace(item, 0, stream.data(), static_cast<int32_t>(stream.size()), &count);
    if (faceCode(stream, count) != 110) return 3;
    BxWindowDbScope scope;
    int32_t known = 0;
    const int32_t length = static_cast<int32_t>(label->size());
    if (bxFindPicture(label->data(), length, &known) != 0) return 4;
    if (known != 0) return 0;
    int32_t figure = 0;
    if (a7CheckStream(&figure, stream.data(), count) != 0 || figure == 0) return 4;
    if (bxNamePicture(label->data(), length, figure, "OVER") != 0) return 4;
    return 0;
}

// The page's buttons rewritten to stand for the chosen offer entries in
// order. Records move rather than being copied wherever they can: a button
// keeps standing for the entry it stood for, and an offered button of this
// very page moves to its new place. Only the rest are copies, made into the
// buttons no longer needed (first the one at that place) or into new ones;
// none of those is ever the source of a copy, so no copy reads an item
// already rewritten. The buttons left over are deleted last. 1 when a new
// button cannot be made (the page is then as it was).
int32_t rebuildPage(int32_t page, const std::vector<int32_t>& items, const std::vector<int32_t>& places,
                    const std::vector<int32_t>& chosen, const std::vector<int32_t>& sources)
{
    const size_t old = items.size(), wanted = chosen.size();
    std::vector<int32_t> target(wanted, 0);
    std::vector<bool> copy(wanted, false), used(old, false);
    auto take = [&](size_t p, size_t k) {
        target[p] = items[k];
        used[k] = true;
    };
    auto stays = [&](size_t k) { return k < wanted && k < old && chosen[k] == places[k]; };
    for (size_t p = 0; p < wanted; ++p) {
        if (stays(p)) {
            take(p, p);
            continue;
        }
        for (size_t k = 0; k < old; ++k)
            if (!used[k] && !stays(k) && places[k] == chosen[p]) {
                take(p, k);
                break;
            }
    }
    for (size_t p = 0; p < wanted; ++p) {
        const size_t k = static_cast<size_t>(std::find(items.begin(), items.end(), sources[p]) - items.begin());
        if (target[p] == 0 && k < old && !used[k]) take(p, k);
    }
    for (size_t p = 0; p < wanted && p < old; ++p)
        if (target[p] == 0 && !used[p]) take(p, p), copy[p] = true;
    std::vector<int32_t> made;
    for (size_t p = 0, k = 0; p < wanted; ++p) {
        if (target[p] != 0) continue;
        copy[p] = true;
        while (k < old && used[k]) ++k;
        if (k < old) {
            take(p, k);
            continue;
        }
        if (bnAddNamedItem(page, "TMP", 3, &target[p]) != 0 || target[p] == 0) {
            for (const int32_t m : made) bnDeleteRecord(0, m);
            return 1;
        }
        made.push_back(target[p]);
    }
    for (size_t p = 0; p < wanted; ++p)
        if (copy[p]) bnCopyItem(target[p], sources[p]);
    int32_t previous = 0;
    for (const int32_t t : target) {
        m_a4bcho(page, kRelItems, t, kRelItemPage, previous);
        previous = t;
    }
    // A button that is no copy of another (a shipped strip's own) is parked
    // in the strip's spare menu instead: deleted, no source would offer it.
    const int32_t strip = first(page, kRelPageMenu);
    for (size_t k = 0; k < old; ++k) {
        if (used[k]) continue;
        const int32_t spare = first(items[k], kRelTwinA) == 0 ? sparePage(strip, true) : 0;
        if (spare == 0) {
            bnDeleteRecord(0, items[k]);
            continue;
        }
        bnReleaseItem(strip, items[k]);
        bnDropPending(strip, items[k]);
        moveItem(items[k], page, spare);
    }
    return 0;
}

}  // namespace

std::vector<int32_t> stripSpareButtons(int32_t strip)
{
    if (strip <= 0 || menuDb() == 0) return {};
    MenuDbScope scope;
    return all(sparePage(strip, false), kRelItems);
}

void resetStripState()
{
    menusState().strips.outline = Outline{};
    menusState().strips.tempStrip = menusState().strips.tempItem = menusState().strips.tempOwner = 0;
}

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

// ---- grip drag ----

KV_EXPORT void bnDragStripOutline(int32_t* rect)
{
    for (int32_t k = 0; k < 4; ++k) rect[k] = menusState().strips.outline.shown ? menusState().strips.outline.rect[k] : 0;
}

KV_EXPORT void bnDragStrip(int32_t a, int32_t px, int32_t py, int32_t* window, int32_t* event)
{
    if (event) *event = -1;
    if (a <= 0 || menuDb() == 0) return;
    int32_t n = 0;
    bnMenuWindowOf(a, &n);
    Hwnd pane = nullptr;
    if (n > 0) bxPaneHandle(n, 1, &pane);
    const int32_t grip = bnGripCode(a);
    if (!pane || grip == 0) return;
    MainWindowRefs& refs = myMainRefs();
    // The overlay is what the outline is drawn on, and the window layer makes
    // it whatever the version: it is shown for every drag, not from 62 on only,
    // or the outline would never reach the screen.
    const bool overlay = refs.overlay != nullptr;
    if (overlay) kvui::showWindow(refs.overlay, kvui::SW_SHOWNA);
    kvui::Point press{px, py};
    kvui::clientToScreen(pane, &press);
    const int32_t own = bnOrientation(a) == kColumn ? kColumn : kRow;
    int32_t ox = 0, oy = 0, w = 0, h = 0;
    bnMenuExtentLocal(a, &ox, &oy, &w, &h);
    {
        int32_t x = 0, y = 0, ew = 0, eh = 0;
        bnMenuExtent(a, &x, &y, &ew, &eh);
        int32_t origin[2] = {x, y};
        ajwDockToScreen(std::abs(grip), 1, origin, origin);
        ox = origin[0], oy = origin[1];
    }
    const int32_t grabX = press.x - ox, grabY = press.y - oy;
    const int32_t count = itemCountOf(a);
    int32_t orientation = own, side = std::abs(grip), offsetX = grabX;
    bool moved = false, captured = false;
    int32_t motion = 0, buttonUp = 0;
    myGetMotionEvents(&motion);
    myGetButtonUpEvents(&buttonUp);
    mySetMotionEvents(1);
    mySetButtonUpEvents(1);
    // Esc must reach the drag wherever the keyboard was.
    const Hwnd focus = kvui::setFocus(pane);
    for (;;) {
        int32_t wn = 0, code = 0;
        if (waitEvent(&wn, &code) != 0) break;
        bxEscapeAsCancel(wn, &code);
        eraseOutline();
        if (code == kEvLeftDown || code == kEvRightDown) break;
        if (code == kEvMouseMove) {
            int32_t down = 0;
            myEventLButton(&down);
            if (!down) break;
        }
        if (code != kEvLeftUp && code != kEvRightUp && code != kEvMouseMove) continue;
        kvui::Point c{};
        kvui::getCursorPos(&c);
        const int32_t t = ajwDockHitTest(c.x, c.y);
        const int32_t u = t == 1 || t == 2 ? kRow : t == 3 || t == 4 ? kColumn : own;
        if (u == orientation) {
            int32_t& length = u == kColumn ? h : w;
            if (t == 0 && side != 0) length -= kStripGrip;
            if (t != 0 && side == 0) length += kStripGrip;
        } else {
            w = u == kRow ? kStripCellWidth * count : kStripCellWidth;
            h = u == kRow ? kStripCellHeight : kStripCellHeight * count;
            if (t != 0) (u == kRow ? w : h) += kStripGrip;
        }
        offsetX = grabX;
        if (u != own) offsetX = u == kRow ? w / 2 : kStripCellWidth / 2;
        else if (t == 0) offsetX -= kStripGrip;
        orientation = u;
        side = t;
        const bool far = std::abs(c.x - press.x) >= kThreshold || std::abs(c.y - press.y) >= kThreshold;
        if (code == kEvLeftUp || code == kEvRightUp) {
            if (far) {
                const int32_t point[2] = {c.x, c.y};
                const int32_t rect[4] = {c.x - offsetX, c.y - grabY, w, h};
                bndocks(a, 2, point, rect);
            } else if (!moved) {
                bndocks(a, 1, nullptr, nullptr);
            }
            break;
        }
        showOutline(c.x - offsetX, c.y - grabY, w, h, t != 0);
        if (!captured) {
            kvui::setCapture(pane);
            captured = true;
        }
        if (far) moved = true;
    }
    eraseOutline();
    mySetMotionEvents(motion);
    mySetButtonUpEvents(buttonUp);
    if (captured) kvui::releaseCapture();
    if (focus) kvui::setFocus(focus);
    if (overlay) kvui::showWindow(refs.overlay, kvui::SW_HIDE);
    if (window) *window = n;
    if (event) *event = -1;
}

// ---- far-end popup ----

KV_EXPORT void bnTempStrip(int32_t* menu, int32_t* item)
{
    *menu = menusState().strips.tempStrip;
    *item = menusState().strips.tempItem;
}

KV_EXPORT int32_t bnTempStripOwner(void) { return menusState().strips.tempOwner; }

KV_EXPORT void bnHighlightTempItem(int32_t item)
{
    if (menusState().strips.tempStrip == 0 || item == menusState().strips.tempItem || menuDb() == 0) return;
    MenuDbScope scope;
    // The item left is drawn as it stands: an item that is on stays sunken.
    if (menusState().strips.tempItem > 0) bnDrawItem(1, menusState().strips.tempStrip, menusState().strips.tempItem);
    menusState().strips.tempItem = std::max(item, 0);
    if (menusState().strips.tempItem > 0) bnDrawItem(3, menusState().strips.tempStrip, menusState().strips.tempItem);
}

KV_EXPORT void bnFarEndPopup(int32_t a)
{
    if (a <= 0 || menuDb() == 0) return;
    MenuDbScope scope;
    const int32_t page = first(a, kRelPages);
    if (page == 0) return;
    if (menusState().strips.tempStrip != 0) {
        int32_t entry = 0;
        bnWindowIndex(menusState().strips.tempStrip, &entry);
        if (entry > 0) bnCloseMenuWindow(entry);
        else bnDropTempStrip(menusState().strips.tempStrip);
    }
    int32_t strip = 0;
    if (m_a4ck(&strip) != 0 || strip <= 0) return;
    bnSetKind(strip, 5);
    bnSetOrientation(strip, std::abs(bnGripCode(a)) > 2 ? kColumn : kRow);
    m_a4l(strip, kRelPages, page, kRelPageMenu);
    bnSetCurrentPage(strip, page);
    menusState().strips.tempStrip = strip;
    menusState().strips.tempItem = 0;
    menusState().strips.tempOwner = a;
    if (bnPopupMenuMode(0, strip, 0) != 0) bnDropTempStrip(strip);
}

KV_EXPORT void bnDropTempStrip(int32_t menu)
{
    if (menu <= 0 || menuDb() == 0) return;
    MenuDbScope scope;
    if (!isNamedRecord(menu) || bnKind(menu) != 5 || !nameOf(menu).empty()) return;
    for (const int32_t page : all(menu, kRelPages)) m_a4d(menu, kRelPages, page, kRelPageMenu);
    for (int32_t rel : {kRelGeometry, kRelCondition, kRelState, kRelPalette, kRelStyle}) unlinkAll(menu, rel, 0, true);
    for (int32_t g = 1; g <= 100; ++g) {
        int32_t gm = 0, gi = 0;
        bnGroupCurrent(g, &gm, &gi);
        if (gm == menu) bnSetGroupCurrent(menu, gi, 0);
    }
    for (int32_t k = bnPendingCount(); k >= 1; --k) {
        int32_t pm = 0, pi = 0;
        bnPendingEntry(k, &pm, &pi);
        if (pm == menu) bnDropPending(pm, pi);
    }
    m_a4finf(menu);
    if (menusState().strips.tempStrip == menu) menusState().strips.tempStrip = menusState().strips.tempItem = menusState().strips.tempOwner = 0;
}

// ---- customising ----

KV_EXPORT void bnStripSourceMenus(int32_t* ids)
{
    static const char* const kNames[] = {"TOOLBAR", "基本補正t", "ウィンドウt", "補助線t"};
    for (int32_t k = 0; k < 13; ++k) {
        const char* name = kNames[k == 12 ? 0 : k % 4];
        ids[k] = 0;
        bnFindCommand(name, static_cast<int32_t>(std::strlen(name)), &ids[k]);
    }
}

KV_EXPORT int32_t bnCustomizeStrip(int32_t a, const int32_t* sources, int32_t count)
{
    if (menuDb() == 0) return kv::fail(2);
    MenuDbScope scope;
    if (a <= 0 || !isNamedRecord(a) || bnKind(a) != 5) return kv::fail(2);
    // The offer list: each source menu as a header, then its items.
    std::vector<int32_t> offer;
    for (int32_t k = 0; k < std::max(count, 0); ++k) {
        const int32_t m = sources[k];
        if (m <= 0 || !isNamedRecord(m)) continue;
        offer.push_back(-m);
        for (const int32_t item : all(first(m, kRelPages), kRelItems)) offer.push_back(item);
        if (bnKind(m) == 5)
            for (const int32_t item : all(sparePage(m, false), kRelItems)) offer.push_back(item);
    }
    std::vector<int32_t> kept, levels;
    std::vector<std::string> labels, names;
    for (const int32_t entry : offer) {
        const std::string name = nameOf(std::abs(entry));
        if (placeholder(name)) continue;
        std::string label = "AYL00";
        if (entry > 0) {
            if (const int32_t r = offerPicture(entry, &label); r != 0) return kv::fail(r);
        }
        kept.push_back(entry);
        levels.push_back(entry < 0 ? 0 : 1);
        labels.push_back(label);
        names.push_back(name);
    }
    const int32_t page = first(a, kRelPages);
    if (page == 0) return kv::fail(5);
    const std::vector<int32_t> items = all(page, kRelItems);
    std::vector<int32_t> places;
    for (const int32_t item : items) {
        const int32_t twin = first(item, kRelTwinA);
        auto at = twin != 0 ? std::find(kept.begin(), kept.end(), twin) : kept.end();
        // A strip among its own sources offers its buttons themselves.
        if (at == kept.end()) at = std::find(kept.begin(), kept.end(), item);
        if (at == kept.end()) return kv::fail(twin == 0 ? 5 : 6);
        places.push_back(static_cast<int32_t>(at - kept.begin()));
    }
    std::vector<const char*> labelPointers, namePointers;
    for (size_t k = 0; k < kept.size(); ++k) {
        labelPointers.push_back(labels[k].c_str());
        namePointers.push_back(names[k].c_str());
    }
    std::vector<int32_t> chosen = places;
    chosen.resize(std::max(kept.size(), places.size()));
    int32_t length = static_cast<int32_t>(places.size());
    Hwnd main = myMainFrame();
    if (main) ajwSetFrameBoxesOf(main, 0);
    int32_t eventWindow = 0, eventCode = 0;
    const int32_t result = bndockh(&eventWindow, &eventCode, levels.data(), labelPointers.data(),
                                   namePointers.data(), static_cast<int32_t>(kept.size()), chosen.data(),
                                   static_cast<int32_t>(kept.size()), &length);
    if (main) ajwSetFrameBoxesOf(main, 1);
    if (result != 0) {
        azerr = result;
        return result;
    }
    chosen.resize(static_cast<size_t>(length));
    if (chosen == places) return 0;
    std::vector<int32_t> offered(chosen.size());
    for (size_t p = 0; p < chosen.size(); ++p) offered[p] = kept[static_cast<size_t>(chosen[p])];
    // The strip's own parked buttons that come back move onto its page (the
    // first time each is chosen; a second time is a copy).
    std::vector<int32_t> present = items, presentPlaces = places, back;
    const int32_t spare = sparePage(a, false);
    const std::vector<int32_t> parked = all(spare, kRelItems);
    for (size_t p = 0; p < chosen.size(); ++p) {
        const int32_t item = offered[p];
        if (std::find(parked.begin(), parked.end(), item) == parked.end()) continue;
        if (std::find(back.begin(), back.end(), item) != back.end()) continue;
        moveItem(item, spare, page);
        back.push_back(item);
        present.push_back(item);
        presentPlaces.push_back(chosen[p]);
    }
    if (rebuildPage(page, present, presentPlaces, chosen, offered) != 0) {
        for (const int32_t item : back) moveItem(item, page, spare);
        return kv::fail(1);
    }
    if (bnGripCode(a) != 0) {
        bndocks(a, 4, nullptr, nullptr);
        // A strip that kept its size is not shown again by the dock: its
        // window would go on showing the old buttons and their tips.
        int32_t entry = 0;
        bnWindowIndex(a, &entry);
        if (MenuWindowEntry* e = bnMenuWindowEntry(entry); e && e->window != 0) {
            Hwnd pane = nullptr;
            bxPaneHandle(e->window, 1, &pane);
            for (const int32_t item : items) myDeleteTip(pane, item);
            if (e->flags & kMenuShown) e->flags |= kMenuPageChanged;
        }
    } else {
        int32_t entry = 0;
        bnWindowIndex(a, &entry);
        if (entry > 0) {
            bnCloseMenuWindow(entry);
            bnOpenSubmenu(a, 0, nullptr, 0, &entry);
        }
    }
    return 0;
}

KV_EXPORT int32_t bnEditToolbar(int32_t strip, const int32_t* sources, int32_t count)
{
    return bnCustomizeStrip(strip, sources, count);
}

}  // extern "C"
