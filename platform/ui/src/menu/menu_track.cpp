// The menu tracking loop: menu bars, popup menus and the system menu, driven
// by the mouse and the keyboard, with the customary messages to the owner.
//
// Invariants
//  - At most one loop runs; a request for another while it runs is refused.
//  - levels[i + 1] is the submenu of the item selected in levels[i]; levels[0]
//    opens from the bar item barSel when a bar is tracked.
//  - Every popup window made by the loop is destroyed before the loop returns.
//  - A grey or disabled item, a separator and an item that opens a submenu are
//    never chosen.
#include <algorithm>
#include <cctype>
#include <functional>

#include "core/state.h"
#include "kvui/gdi_window.h"
#include "menu/hooks.h"
#include "menu/menu_internal.h"

namespace kvui {
namespace menu {
namespace {

// Runs a modal menu loop over one static Tracker. An entry point calls track, which resets that
// state, tells the owner, lets a callback open the first popup or select a bar title, and enters
// runLoop. The loop feeds onMouse, onKey and onChar, which grow and shrink the stack of open
// levels and finish by setting done; choose records the command. track then closes the popups and
// posts the command. Messages sent to the owner can change menus midway, so code that continues
// after one looks its items up again by handle and index.
struct Level {
    Hmenu menu = 0;
    Hwnd window = nullptr;
    int selected = -1;
    // Computed once when the popup opens and not redone if the menu changes, so an index must be
    // checked against both this and the items.
    std::vector<Rect> rects;  // client coordinates
};

// Overwritten as a whole at the start of each run, so nothing carries over from the previous one.
struct Tracker {
    bool running = false;
    Hwnd owner = nullptr;
    // TPM_ flags of trackPopupMenu; 0 for bars and system menus.
    uint32_t flags = 0;
    bool popupOnly = false;  // trackPopupMenu rather than a menu bar
    bool system = false;     // levels[0] is a system menu
    Hwnd barWindow = nullptr;
    Hmenu bar = 0;
    // Stays set while no popup is open, which is the state after a bare Alt; -1 means no title is
    // selected.
    int barSel = -1;
    std::vector<Level> levels;
    // A button release chooses only once this is set, by a press inside the loop or by the mouse
    // leaving start. Without it, the release of the click that opened the menu could choose an
    // item.
    bool armed = false;
    Point start;
    // May also be set by owner code through endMenu; the loop looks at it before fetching each
    // message.
    bool done = false;
    // Kept apart from chosenId because 0 is a possible command id.
    bool chosen = false;
    uint32_t chosenId = 0;
    // Selects WM_SYSCOMMAND over WM_COMMAND for the final message.
    bool chosenSystem = false;
    Hwnd chosenTarget = nullptr;
};

Tracker& tracker() {
    static Tracker t;
    return t;
}

// TPM_NONOTIFY silences the progress messages, but a chosen command is still posted.
bool notify() { return !(tracker().flags & TPM_NONOTIFY); }

LResult popupProc(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
    // Keeps the activation with the owner when a popup is clicked.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Claims the background as erased, so it is not filled separately before WM_PAINT.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PaintStruct ps;
        beginPaint(hwnd, &ps);
        // The window does not store its menu; it is found through the level that has this window.
        // A window no longer in the stack paints nothing.
        for (const Level& l : tracker().levels)
            if (l.window == hwnd)
                if (Menu* m = findMenu(l.menu); m && windowSurface(hwnd))
                    drawPopup(*windowSurface(hwnd), clientOrigin(hwnd), *m, l.selected);
        endPaint(hwnd, &ps);
        return 0;
    }
    default: return defWindowProc(hwnd, message, wParam, lParam);
    }
}

Rect screenRectOf(Hwnd hwnd) {
    Rect r;
    getWindowRect(hwnd, &r);
    return r;
}

Point clientScreen(Hwnd hwnd) {
    Point p{0, 0};
    clientToScreen(hwnd, &p);
    return p;
}

Rect barScreenRect() {
    Tracker& t = tracker();
    Rect b = barRect(t.barWindow);
    Rect w = screenRectOf(t.barWindow);
    // barRect is relative to the window, so a bar at (4, 23) in a window at (100, 50) lands at
    // (104, 73).
    return offset(b, w.left, w.top);
}

void repaintBar() {
    Tracker& t = tracker();
    if (t.barWindow) drawMenuBar(t.barWindow);
}

void repaintLevel(const Level& l) {
    invalidateRect(l.window, nullptr, false);
    // Paints at once, so the new highlight shows before the next message is fetched.
    updateWindow(l.window);
}

// An item by place, or null when the menu or the place is gone (a procedure
// may change a menu while it is open).
const Item* itemAt(Hmenu h, int index) {
    Menu* m = findMenu(h);
    // An index of -1, meaning no selection, ends here too, so callers need no test of their own.
    if (!m || index < 0 || static_cast<size_t>(index) >= m->items.size()) return nullptr;
    return &m->items[static_cast<size_t>(index)];
}

// Tries each item at most once, wrapping at both ends: with 5 items, from -1 and step -1 start at
// item 4, and from 5 with step 1 at item 0. Grayed items count as selectable; only separators are
// passed over. A menu with no other items gives -1.
int firstSelectable(const Menu& m, int from, int step) {
    int n = static_cast<int>(m.items.size());
    if (n == 0) return -1;
    for (int k = 0; k < n; ++k) {
        int i = ((from + step * k) % n + n) % n;
        if (!m.items[static_cast<size_t>(i)].separator()) return i;
    }
    return -1;
}

void sendMenuSelect(Hmenu menu, int index) {
    Tracker& t = tracker();
    Menu* m = findMenu(menu);
    if (!notify() || !m || index < 0 || static_cast<size_t>(index) >= m->items.size()) return;
    const Item& it = m->items[static_cast<size_t>(index)];
    uint32_t f = (it.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) | MF_HILITE | (it.type & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW));
    if (it.sub) f |= MF_POPUP;
    // Only the top level of a system menu is marked this way, not its submenus.
    if (t.system && !t.levels.empty() && t.levels[0].menu == menu) f |= MF_SYSMENU;
    // An item that opens a submenu is reported by position, other items by id.
    uint32_t idOrPos = it.sub ? static_cast<uint32_t>(index) : it.id;
    sendMessage(t.owner, WM_MENUSELECT, makeWParam(static_cast<int>(idOrPos), static_cast<int>(f)), static_cast<LParam>(menu));
}

// Closes the deepest popup first. closeFrom(0) closes them all, and a level equal to the stack
// size closes none.
void closeFrom(size_t level) {
    Tracker& t = tracker();
    while (t.levels.size() > level) {
        Hwnd w = t.levels.back().window;
        // Popped before its window is destroyed, so code that runs during the destruction no
        // longer sees this level.
        t.levels.pop_back();
        destroyWindow(w);
    }
}

// Opens a popup with its top-left corner at (x, y), kept on the screen; for
// a submenu, alt is the x at which it ends when it does not fit to the right.
bool openPopup(Hmenu menu, int parentIndex, int x, int y, int altRight, bool selectFirst) {
    Tracker& t = tracker();
    if (!findMenu(menu)) return false;
    // Has to be read before the level is pushed: an empty stack means this is the first popup.
    bool isSystem = t.system && t.levels.empty();
    if (notify())
        sendMessage(t.owner, WM_INITMENUPOPUP, static_cast<WParam>(menu), makeLParam(parentIndex, isSystem ? 1 : 0));
    // The owner may fill, change or destroy the menu while handling WM_INITMENUPOPUP, so it is
    // looked up and measured only now.
    Menu* m = findMenu(menu);
    if (!m || !t.running) return false;
    Size client;
    std::vector<Rect> rects = layoutPopup(*m, &client);
    int frame = getSystemMetrics(SM_CXDLGFRAME);
    // A client area of 120 by 80 with a frame of 3 needs a window of 126 by 86.
    int w = client.cx + 2 * frame, h = client.cy + 2 * frame;
    ScreenInfo sc = screenInfo();
    // On a screen 800 wide, a popup of 150 at x 700 does not fit. With altRight 560 it moves to
    // 410, left of its parent; with INT32_MIN it is pushed against the screen edge, at 650.
    if (x + w > sc.width) x = (altRight != INT32_MIN ? altRight : sc.width) - w;
    if (y + h > sc.height) y = sc.height - h;
    // Applied last, so a popup larger than the screen keeps its top-left corner visible.
    x = std::max(0, x);
    y = std::max(0, y);
    Hwnd win = createWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kMenuClassName, "",
                              WS_POPUP | WS_DLGFRAME, x, y, w, h, t.owner, 0, 0, nullptr);
    if (!win) return false;
    Level l;
    l.menu = menu;
    l.window = win;
    l.rects = std::move(rects);
    l.selected = selectFirst ? firstSelectable(*m, 0, 1) : -1;
    // Must come before the window is shown, as popupProc finds what to paint through this stack.
    t.levels.push_back(l);
    setWindowPos(win, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    updateWindow(win);
    // Sent last and from the local copy, since the owner's handler may alter the stack.
    if (l.selected >= 0) sendMenuSelect(menu, l.selected);
    return true;
}

void openSubmenuOf(size_t level, bool selectFirst) {
    Tracker& t = tracker();
    if (level >= t.levels.size()) return;
    Level& l = t.levels[level];
    const Item* found = itemAt(l.menu, l.selected);
    // The menu may have grown since it was laid out, and an item without a rectangle gives no
    // place to open from.
    if (!found || static_cast<size_t>(l.selected) >= l.rects.size()) return;
    const Item& it = *found;
    if (!it.sub || it.grayed()) return;
    // Keeps the open submenu, along with its own selection, while the mouse moves over the item
    // that opened it.
    if (t.levels.size() > level + 1 && t.levels[level + 1].menu == it.sub) return;  // already open
    closeFrom(level + 1);
    Rect pr = screenRectOf(l.window);
    Point c = clientScreen(l.window);
    Rect ir = t.levels[level].rects[static_cast<size_t>(t.levels[level].selected)];
    int frame = getSystemMetrics(SM_CXDLGFRAME);
    // The windows overlap by one frame, and the popup is raised by a frame so that its first row
    // lines up with the parent item. For a parent from 100 to 250 and a frame of 3, x is 247, or
    // the popup ends at 103 when flipped.
    openPopup(it.sub, t.levels[level].selected, pr.right - frame, c.y + ir.top - frame, pr.left + frame, selectFirst);
}

// A changed selection closes the deeper levels first, which keeps levels[level + 1] the submenu of
// the selected item. Selecting the same item again sends nothing but can still open its submenu.
void selectIn(size_t level, int index, bool openSub) {
    Tracker& t = tracker();
    if (level >= t.levels.size()) return;
    Level& l = t.levels[level];
    if (l.selected != index) {
        l.selected = index;
        closeFrom(level + 1);
        repaintLevel(t.levels[level]);
        sendMenuSelect(t.levels[level].menu, index);
    }
    // openSubmenuOf checks the level and item again, as the owner may have changed them during
    // WM_MENUSELECT.
    if (openSub && index >= 0) openSubmenuOf(level, false);
}

// Selects a title and opens its popup if it has a usable one. A grayed title or one without a
// submenu is only highlighted, and an index of -1 leaves the bar with no selection.
void openBarItem(int index, bool selectFirst) {
    Tracker& t = tracker();
    closeFrom(0);
    t.barSel = index;
    repaintBar();
    if (!itemAt(t.bar, index)) return;
    sendMenuSelect(t.bar, index);
    const Item* it = itemAt(t.bar, index);  // looked up again: the owner heard of the selection
    if (!it || !it->sub || it->grayed() || !t.barWindow) return;
    // Copied because openPopup sends a message during which the item may disappear.
    Hmenu sub = it->sub;
    BarLayout lay = layoutBar(t.barWindow, *findMenu(t.bar));
    Rect b = barScreenRect();
    Rect ir = offset(lay.items[static_cast<size_t>(index)], b.left, b.top);
    // Opens directly below the title; there is no parent popup to flip to, hence INT32_MIN.
    openPopup(sub, index, ir.left, ir.bottom, INT32_MIN, selectFirst);
}

void choose(Hmenu menu, int index) {
    Tracker& t = tracker();
    Menu* m = findMenu(menu);
    if (!m || index < 0 || static_cast<size_t>(index) >= m->items.size()) return;
    const Item& it = m->items[static_cast<size_t>(index)];
    // Returning without setting done leaves the menu open, so picking such an item has no effect.
    if (it.separator() || it.grayed() || it.sub) return;
    t.chosen = true;
    t.chosenId = it.id;
    t.chosenSystem = t.system && !t.levels.empty() && t.levels[0].menu == menu;
    t.done = true;
}

int barItemAt(Point screen) {
    Tracker& t = tracker();
    Menu* bar = findMenu(t.bar);
    if (!bar) return -1;
    Rect b = barScreenRect();
    if (!b.contains(screen)) return -1;
    // Laid out afresh on each call, so a bar changed during tracking is hit where it now is.
    BarLayout lay = layoutBar(t.barWindow, *bar);
    for (size_t i = 0; i < lay.items.size(); ++i)
        if (!bar->items[i].separator() && offset(lay.items[i], b.left, b.top).contains(screen)) return static_cast<int>(i);
    return -1;
}

// The deepest open popup under a screen point, and its item there (-1 none).
bool popupAt(Point screen, size_t* level, int* item) {
    Tracker& t = tracker();
    // Goes from the deepest level up because a submenu overlaps its parent and must win there. The
    // test before the decrement lets an unsigned k reach 0 and stop.
    for (size_t k = t.levels.size(); k-- > 0;) {
        if (!screenRectOf(t.levels[k].window).contains(screen)) continue;
        *level = k;
        *item = -1;
        Point c = clientScreen(t.levels[k].window);
        Menu* m = findMenu(t.levels[k].menu);
        // A point on the frame or a separator keeps item at -1 but still counts as inside the
        // popup, so a press there does not cancel.
        for (size_t i = 0; m && i < t.levels[k].rects.size() && i < m->items.size(); ++i)
            if (!m->items[i].separator() && offset(t.levels[k].rects[i], c.x, c.y).contains(screen)) *item = static_cast<int>(i);
        return true;
    }
    return false;
}

// A quick second press arrives as a double-click message instead of a down message, so both kinds
// count as presses.
bool isDown(uint32_t msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
           msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK || msg == WM_NCLBUTTONDOWN || msg == WM_NCRBUTTONDOWN ||
           msg == WM_NCMBUTTONDOWN || msg == WM_NCLBUTTONDBLCLK || msg == WM_NCRBUTTONDBLCLK || msg == WM_NCMBUTTONDBLCLK;
}
bool isUp(uint32_t msg) {
    return msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP || msg == WM_NCLBUTTONUP ||
           msg == WM_NCRBUTTONUP || msg == WM_NCMBUTTONUP;
}
bool isRight(uint32_t msg) {
    return msg == WM_RBUTTONUP || msg == WM_RBUTTONDOWN || msg == WM_NCRBUTTONUP || msg == WM_NCRBUTTONDOWN ||
           msg == WM_RBUTTONDBLCLK || msg == WM_NCRBUTTONDBLCLK;
}

void onMouse(const Msg& m) {
    Tracker& t = tracker();
    Point pt = m.pt;
    size_t level = 0;
    int item = -1;
    bool inPopup = popupAt(pt, &level, &item);
    // An open popup may cover the bar, so the bar is asked only when no popup was hit.
    int barItem = inPopup ? -1 : barItemAt(pt);
    bool move = m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE;
    if (move) {
        if (!(pt == t.start)) t.armed = true;
        if (inPopup) {
            // Moving to a separator or off the popups keeps the last selection and its submenu.
            if (item >= 0) selectIn(level, item, true);
        } else if (barItem >= 0 && barItem != t.barSel && !t.levels.empty()) {
            openBarItem(barItem, false);
        }
        return;
    }
    // The right button chooses only in popups tracked with TPM_RIGHTBUTTON.
    bool buttonCounts = !isRight(m.message) || (t.popupOnly && (t.flags & TPM_RIGHTBUTTON));
    if (isDown(m.message)) {
        t.armed = true;
        if (inPopup) {
            // Presses of any button select; the right-button rule applies only to the release that
            // chooses.
            if (item >= 0) selectIn(level, item, true);
            return;
        }
        if (barItem >= 0) {
            if (barItem == t.barSel && !t.levels.empty()) t.done = true;  // the open menu's title again: close
            else openBarItem(barItem, false);
            return;
        }
        t.done = true;  // a press anywhere else cancels, and is eaten
        return;
    }
    if (isUp(m.message) && buttonCounts && t.armed) {
        if (inPopup && item >= 0) {
            choose(t.levels[level].menu, item);
        } else if (barItem >= 0 && barItem == t.barSel) {
            const Item* it = itemAt(t.bar, barItem);
            // A title without a submenu acts as a command on release; one with a submenu simply
            // stays open.
            if (it && !it->sub) choose(t.bar, barItem);
        }
    }
}

void onChar(char16_t ch) {
    Tracker& t = tracker();
    // Characters go to the deepest open popup, or to the bar when none is open.
    Hmenu menu = t.levels.empty() ? t.bar : t.levels.back().menu;
    Menu* m = findMenu(menu);
    if (!m) return;
    // A non-ASCII character becomes 0, matches no mnemonic and is offered to the owner instead.
    char c = ch < 0x80 ? static_cast<char>(std::tolower(static_cast<int>(ch))) : 0;
    std::vector<int> hits;
    for (size_t i = 0; c && i < m->items.size(); ++i)
        if (!m->items[i].separator() && mnemonicOf(m->items[i].text) == c) hits.push_back(static_cast<int>(i));
    int current = t.levels.empty() ? t.barSel : t.levels.back().selected;
    int pick = -1;
    bool execute = false;
    if (hits.empty()) {
        if (!notify()) return;
        uint32_t kind = (t.system && t.levels.size() == 1) ? MF_SYSMENU : (t.levels.empty() ? 0u : static_cast<uint32_t>(MF_POPUP));
        LResult r = sendMessage(t.owner, WM_MENUCHAR, makeWParam(ch, static_cast<int>(kind)), static_cast<LParam>(menu));
        // The reply carries the action in its high word and an item position in its low word.
        uint32_t how = static_cast<uint32_t>(hiWord(static_cast<uintptr_t>(r)));
        if (how == MNC_CLOSE) { t.done = true; return; }
        if (how != MNC_EXECUTE && how != MNC_SELECT) return;
        // Looked up again because the owner may have changed the menu while answering.
        if (!(m = findMenu(menu))) return;
        pick = loWord(static_cast<uintptr_t>(r));
        if (pick >= static_cast<int>(m->items.size())) return;
        execute = how == MNC_EXECUTE;
    } else if (hits.size() == 1) {
        pick = hits[0];
        execute = true;
    } else {
        // Items that share a mnemonic are stepped through without being run. With hits 1, 4 and 6,
        // a selection of 4 moves to 6, and 6 wraps to 1.
        auto next = std::upper_bound(hits.begin(), hits.end(), current);
        pick = next == hits.end() ? hits[0] : *next;
    }
    if (t.levels.empty()) {
        // Opens the popup with its first item selected; a title without one is chosen just below.
        openBarItem(pick, true);
        const Item* it = itemAt(menu, pick);
        if (execute && it && !it->sub) choose(menu, pick);
        return;
    }
    size_t level = t.levels.size() - 1;
    selectIn(level, pick, false);
    const Item* it = itemAt(menu, pick);
    if (!execute || !it) return;
    if (it->sub) openSubmenuOf(level, true);
    else choose(menu, pick);
}

// Returns true when the key was a menu key (it is then not translated).
bool onKey(int vk) {
    Tracker& t = tracker();
    Menu* bar = findMenu(t.bar);
    int barCount = bar ? static_cast<int>(bar->items.size()) : 0;
    // Moves to the next title in either direction, wrapping at the ends. Whether a popup was open
    // is noted beforehand, since openBarItem opens one regardless; it is closed again if the user
    // was only moving the highlight.
    auto stepBar = [&](int step) {
        if (!bar || barCount == 0) return;
        int i = firstSelectable(*bar, t.barSel + step, step);
        bool wasOpen = !t.levels.empty();
        openBarItem(i, true);
        if (!wasOpen) closeFrom(0);
    };
    switch (vk) {
    case VK_ESCAPE:
        if (!t.levels.empty()) {
            // Escape backs out one level at a time. Closing the last popup of a bar leaves its
            // title selected, and a further Escape ends the loop; a popup without a bar ends with
            // its last level.
            closeFrom(t.levels.size() - 1);
            if (t.levels.empty() && (t.popupOnly || !bar)) t.done = true;
            else if (t.levels.empty()) repaintBar();
        } else {
            t.done = true;
        }
        return true;
    case VK_MENU:
    case VK_F10: t.done = true; return true;
    case VK_UP:
    case VK_DOWN: {
        int step = vk == VK_DOWN ? 1 : -1;
        if (t.levels.empty()) {
            // From a bare bar selection, either arrow opens the popup with its first item
            // selected.
            if (bar && t.barSel >= 0) openBarItem(t.barSel, true);
            return true;
        }
        Level& l = t.levels.back();
        Menu* m = findMenu(l.menu);
        if (!m) return true;
        // With nothing selected, Down starts at the first item and Up at the last, so no item is
        // skipped.
        int from = l.selected < 0 ? (step > 0 ? 0 : static_cast<int>(m->items.size()) - 1) : l.selected + step;
        selectIn(t.levels.size() - 1, firstSelectable(*m, from, step), false);
        return true;
    }
    case VK_HOME:
    case VK_END:
        if (!t.levels.empty())
            if (Menu* m = findMenu(t.levels.back().menu))
                selectIn(t.levels.size() - 1, vk == VK_HOME ? firstSelectable(*m, 0, 1) : firstSelectable(*m, static_cast<int>(m->items.size()) - 1, -1), false);
        return true;
    case VK_RIGHT: {
        if (!t.levels.empty()) {
            const Item* it = itemAt(t.levels.back().menu, t.levels.back().selected);
            // Right enters a submenu if the selected item has a usable one; otherwise it moves on
            // to the next bar title.
            if (it && it->sub && !it->grayed()) {
                openSubmenuOf(t.levels.size() - 1, true);
                return true;
            }
        }
        if (!t.popupOnly) stepBar(1);
        return true;
    }
    case VK_LEFT:
        // Left closes one submenu, and from the first popup it moves to the previous title.
        if (t.levels.size() > 1) {
            closeFrom(t.levels.size() - 1);
            return true;
        }
        if (!t.popupOnly) stepBar(-1);
        return true;
    case VK_RETURN:
        if (!t.levels.empty()) {
            Level& l = t.levels.back();
            const Item* it = itemAt(l.menu, l.selected);
            if (!it) return true;
            if (it->sub) openSubmenuOf(t.levels.size() - 1, true);
            else choose(l.menu, l.selected);
        } else if (const Item* it = itemAt(t.bar, t.barSel)) {
            if (it->sub) openBarItem(t.barSel, true);
            else choose(t.bar, t.barSel);
        }
        return true;
    // Other keys go back to be translated, and the character message that results reaches onChar.
    default: return false;
    }
}

void runLoop() {
    Tracker& t = tracker();
    Hwnd previousCapture = getCapture();
    (void)previousCapture;
    // With the capture, mouse input outside the owner's windows also comes to this loop, which
    // needs it to cancel on a press elsewhere.
    setCapture(t.owner);
    while (!t.done) {
        Msg m;
        core::WaitResult r = core::waitNext(&m, nullptr, 0, 0);
        if (r == core::WaitResult::Quit) {
            // The quit message was taken from the queue here, so it is posted again with its exit
            // code for the program's own loop.
            postQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (r == core::WaitResult::Exhausted || !isWindow(t.owner)) break;
        if ((m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK) ||
            (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK)) {
            // Mouse input is consumed, so the window under the cursor does not react while a menu
            // is open.
            onMouse(m);
            continue;
        }
        if (m.message == WM_MOUSEWHEEL) continue;
        if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
            if (!onKey(static_cast<int>(m.wParam))) translateMessage(&m);
            continue;
        }
        if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) continue;
        if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
            onChar(static_cast<char16_t>(m.wParam));
            continue;
        }
        // Everything else, such as painting and timers, is dispatched, so the program keeps
        // running behind the menu.
        dispatchMessage(&m);
    }
    // Owner code may have moved the capture during the loop; then it is left alone.
    if (getCapture() == t.owner) releaseCapture();
}

// Sets up, runs and ends a loop. Returns the chosen id (0 for none).
uint32_t track(Hwnd owner, uint32_t flags, bool popupOnly, bool system, Hwnd barWindow, Hmenu bar, Hmenu initMenu,
               const std::function<void()>& opening) {
    Tracker& t = tracker();
    t = Tracker{};
    // Set before the first message to the owner, so an attempt to open another menu from its
    // handler is refused.
    t.running = true;
    t.owner = owner;
    t.flags = flags;
    t.popupOnly = popupOnly;
    t.system = system;
    t.barWindow = barWindow;
    t.bar = bar;
    getCursorPos(&t.start);
    if (notify()) {
        sendMessage(owner, WM_ENTERMENULOOP, popupOnly ? 1 : 0, 0);
        sendMessage(owner, WM_INITMENU, static_cast<WParam>(initMenu), 0);
    }
    opening();
    // When the callback opened and selected nothing, the loop is skipped, but the closing messages
    // below are still sent.
    if (t.levels.empty() && t.barSel < 0) t.done = true;
    runLoop();
    // Covers each way out of the loop, including quit and a destroyed owner.
    closeFrom(0);
    Hwnd barWin = t.barWindow;
    // The selection and the running flag are cleared before the bar is redrawn, as paintMenuBar
    // reads both to decide on the highlight.
    t.barSel = -1;
    t.running = false;
    if (barWin) drawMenuBar(barWin);
    if (notify() && isWindow(owner)) {
        // Flags of 0xFFFF with no menu tell the owner that the menu has closed.
        sendMessage(owner, WM_MENUSELECT, makeWParam(0, 0xFFFF), 0);
        sendMessage(owner, WM_EXITMENULOOP, popupOnly ? 1 : 0, 0);
    }
    if (!t.chosen || !isWindow(owner)) return 0;
    uint32_t id = t.chosenId;
    if (!(flags & TPM_RETURNCMD)) {
        Point p;
        getCursorPos(&p);
        // Posted rather than sent, so the command runs after tracking has ended and may open a
        // menu itself.
        if (t.chosenSystem) postMessage(owner, WM_SYSCOMMAND, id, makeLParam(p.x, p.y));
        else postMessage(owner, WM_COMMAND, makeWParam(static_cast<int>(id), 0), 0);
    }
    // A chosen item with id 0 is returned as 1, so trackPopupMenu can report a choice; under
    // TPM_RETURNCMD the id is passed on unchanged.
    return id == 0 && !(flags & TPM_RETURNCMD) ? 1 : id;
}

// Sets the items from the window's present state before each opening, as the menu is kept between
// uses. A maximized window gets Restore enabled and Move, Size and Maximize grayed.
void refreshSystemMenu(Hwnd hwnd, Hmenu sys) {
    uint32_t style = windowStyle(hwnd);
    bool minimized = style & WS_MINIMIZE, maximized = style & WS_MAXIMIZE;
    auto set = [&](uint32_t id, bool on) { enableMenuItem(sys, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
    set(SC_RESTORE, minimized || maximized);
    set(SC_MOVE, !maximized);
    set(SC_SIZE, (style & WS_THICKFRAME) && !minimized && !maximized);
    set(SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !minimized);
    set(SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !maximized);
    core::Window* w = core::find(hwnd);
    set(SC_CLOSE, !(w && (w->cls->info.style & CS_NOCLOSE)));
}

void trackSystemMenu(Hwnd hwnd, Point at, bool keyboard) {
    Hmenu sys = getSystemMenu(hwnd, false);
    if (!sys) return;
    refreshSystemMenu(hwnd, sys);
    Tracker& t = tracker();
    track(hwnd, 0, true, true, nullptr, 0, sys, [&] {
        if (!openPopup(sys, 0, at.x, at.y, INT32_MIN, keyboard)) return;
        // The release of the press that opened the menu must not choose, so arming waits for a
        // move or a new press.
        t.armed = false;
    });
}

Point systemMenuPoint(Hwnd hwnd) {
    core::Window* w = core::find(hwnd);
    Rect r = screenRectOf(hwnd);
    if (!w) return {r.left, r.top};
    Rect in = core::frameInsets(*w);
    // WS_CAPTION covers more than one style bit, so the whole mask is compared; a window with only
    // a border has no caption height.
    int capH = (w->style & WS_CAPTION) == WS_CAPTION ? ((w->exStyle & WS_EX_TOOLWINDOW) ? getSystemMetrics(SM_CYSMCAPTION) : getSystemMetrics(SM_CYCAPTION)) : 0;
    return {r.left + in.left, r.top + in.left + capH};
}

}  // namespace
}  // namespace menu

using namespace menu;

bool isMenuTracking() { return tracker().running; }

// Only marks the end: the popups close once the running handler returns to the loop.
bool endMenu() {
    Tracker& t = tracker();
    if (!t.running) return false;
    t.done = true;
    return true;
}

// Does not return until the menu closes. A second call while a loop runs gets 0, the same as a
// cancelled menu.
int trackPopupMenu(Hmenu menuHandle, uint32_t flags, int x, int y, Hwnd owner, const Rect*) {
    Tracker& t = tracker();
    if (t.running || !findMenu(menuHandle) || !isWindow(owner)) return 0;
    uint32_t id = track(owner, flags, true, false, nullptr, 0, menuHandle, [&] {
        Size client;
        // Measured inside the callback, after WM_INITMENU, so changes the owner makes there count
        // for the alignment.
        layoutPopup(*findMenu(menuHandle), &client);
        int frame = getSystemMetrics(SM_CXDLGFRAME);
        int w = client.cx + 2 * frame, h = client.cy + 2 * frame;
        // With x 300 and a width of 126, right alignment starts at 174 and centering at 237.
        int px = (flags & TPM_RIGHTALIGN) ? x - w : (flags & TPM_CENTERALIGN) ? x - w / 2 : x;
        int py = (flags & TPM_BOTTOMALIGN) ? y - h : (flags & TPM_VCENTERALIGN) ? y - h / 2 : y;
        openPopup(menuHandle, 0, px, py, INT32_MIN, false);
    });
    if (flags & TPM_RETURNCMD) return static_cast<int>(id);
    return id ? 1 : 0;
}

// The menu is made on first request and kept per window, so a program's edits to it persist.
// Reverting destroys it and returns 0; the next request builds a standard one.
Hmenu getSystemMenu(Hwnd hwnd, bool revert) {
    if (!isWindow(hwnd)) return 0;
    auto& sm = store().systemMenus;
    auto it = sm.find(hwnd);
    if (revert) {
        if (it != sm.end()) {
            Hmenu h = it->second;
            // Erased before destroyMenu, which sweeps this same table and would otherwise remove
            // the entry itself.
            sm.erase(it);
            destroyMenu(h);
        }
        return 0;
    }
    // The program may have destroyed the menu through its handle; a new one is then built.
    if (it != sm.end() && findMenu(it->second)) return it->second;
    Hmenu h = createPopupMenu();
    findMenu(h)->system = true;
    appendMenu(h, MF_STRING, SC_RESTORE, "元のサイズに戻す(&R)");
    appendMenu(h, MF_STRING, SC_MOVE, "移動(&M)");
    appendMenu(h, MF_STRING, SC_SIZE, "サイズ変更(&S)");
    appendMenu(h, MF_STRING, SC_MINIMIZE, "最小化(&N)");
    appendMenu(h, MF_STRING, SC_MAXIMIZE, "最大化(&X)");
    appendMenu(h, MF_SEPARATOR, 0, nullptr);
    appendMenu(h, MF_STRING, SC_CLOSE, "閉じる(&C)\tAlt+F4");
    sm[hwnd] = h;
    return h;
}

// Gives screen coordinates, for the window's own bar at any time and for a popup only while it is
// open in the loop.
bool getMenuItemRect(Hwnd hwnd, Hmenu menuHandle, int pos, Rect* out) {
    Menu* m = findMenu(menuHandle);
    if (!m || !out || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) return false;
    if (isWindow(hwnd) && getMenu(hwnd) == menuHandle) {
        Rect b = barRect(hwnd);
        Rect w = screenRectOf(hwnd);
        BarLayout lay = layoutBar(hwnd, *m);
        *out = offset(lay.items[static_cast<size_t>(pos)], w.left + b.left, w.top + b.top);
        return true;
    }
    for (const Level& l : tracker().levels)
        if (l.menu == menuHandle && static_cast<size_t>(pos) < l.rects.size()) {
            Point c = clientScreen(l.window);
            *out = offset(l.rects[static_cast<size_t>(pos)], c.x, c.y);
            return true;
        }
    return false;
}

// Separators can be returned here, unlike in the loop's own hit tests.
int menuItemFromPoint(Hwnd hwnd, Hmenu menuHandle, Point screen) {
    Menu* m = findMenu(menuHandle);
    if (!m) return -1;
    for (int i = 0; i < static_cast<int>(m->items.size()); ++i) {
        Rect r;
        if (getMenuItemRect(hwnd, menuHandle, i, &r) && r.contains(screen)) return i;
    }
    return -1;
}

namespace core {

void paintMenuBar(Hwnd hwnd, Surface& surface) {
    Tracker& t = tracker();
    // Only the window whose bar is being tracked shows a selection.
    int sel = (t.running && t.barWindow == hwnd) ? t.barSel : -1;
    drawBar(hwnd, surface, sel, sel >= 0 && !t.levels.empty());
}

void systemMenuCommand(Hwnd hwnd, uint32_t command, LParam lParam) {
    Window* w = find(hwnd);
    if (!w || tracker().running || !isWindowEnabled(hwnd)) return;
    Hmenu bar = (w->style & WS_CHILD) ? 0 : w->idOrMenu;
    // A destroyed menu is treated as no bar, so the lookups further down have a menu to work with.
    if (bar && !findMenu(bar)) bar = 0;
    if (command == SC_MOUSEMENU) {
        Point pt{xFromLParam(lParam), yFromLParam(lParam)};
        if (sendMessage(hwnd, WM_NCHITTEST, 0, makeLParam(pt.x, pt.y)) == HTSYSMENU) {
            trackSystemMenu(hwnd, systemMenuPoint(hwnd), false);
            return;
        }
        if (!bar) return;
        // The maximized MDI child's own parts of the bar.
        Rect wr = screenRectOf(hwnd);
        Rect b = offset(barRect(hwnd), wr.left, wr.top);
        Menu* barMenu = findMenu(bar);
        BarLayout lay = layoutBar(hwnd, *barMenu);
        // While a maximized MDI child shares the bar, its icon and buttons are tested before the
        // titles.
        if (lay.mdiChild) {
            Point local{pt.x - b.left, pt.y - b.top};
            if (lay.childIcon.contains(local)) {
                trackSystemMenu(lay.mdiChild, {b.left, b.bottom}, false);
                return;
            }
            uint32_t cmd = lay.childClose.contains(local) ? static_cast<uint32_t>(SC_CLOSE) : lay.childRestore.contains(local) ? SC_RESTORE
                         : lay.childMin.contains(local) ? SC_MINIMIZE : 0u;
            if (cmd) {
                // Goes to the child and not the frame, so the button acts on the document window.
                postMessage(lay.mdiChild, WM_SYSCOMMAND, cmd, lParam);
                return;
            }
        }
        int index = -1;
        for (size_t i = 0; i < lay.items.size(); ++i)
            if (!barMenu->items[i].separator() && offset(lay.items[i], b.left, b.top).contains(pt)) index = static_cast<int>(i);
        if (index < 0) return;
        track(hwnd, 0, false, false, hwnd, bar, bar, [&] {
            openBarItem(index, false);
            tracker().armed = false;
        });
        return;
    }
    if (command != SC_KEYMENU) return;
    // 0 stands for a bare Alt or F10, a space for the system menu, and other values for a
    // mnemonic.
    char16_t ch = static_cast<char16_t>(lParam & 0xFFFF);
    if (ch == u' ') {
        if (w->style & WS_SYSMENU) trackSystemMenu(hwnd, systemMenuPoint(hwnd), true);
        return;
    }
    if (!bar) return;
    Menu* m = findMenu(bar);
    int index = -1;
    if (ch == 0) {
        index = firstSelectable(*m, 0, 1);
    } else {
        char c = ch < 0x80 ? static_cast<char>(std::tolower(static_cast<int>(ch))) : 0;
        for (size_t i = 0; c && i < m->items.size() && index < 0; ++i)
            if (!m->items[i].separator() && mnemonicOf(m->items[i].text) == c) index = static_cast<int>(i);
    }
    if (index < 0) return;
    // A bare key only highlights the first title; a mnemonic opens the popup at once.
    bool open = ch != 0;
    track(hwnd, 0, false, false, hwnd, bar, bar, [&] {
        if (open) {
            openBarItem(index, true);
            const Item* it = itemAt(bar, index);
            // A title without a submenu is chosen before the loop starts, so it runs without
            // waiting for input.
            if (it && !it->sub) choose(bar, index);
        } else {
            tracker().barSel = index;
            repaintBar();
            sendMenuSelect(bar, index);
        }
    });
}

void menuSysKey(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    // Only a press that reached the default procedure counts: a program that
    // takes F10 or Alt for itself keeps the menu bar out of it.
    static int pressedAlone = 0;  // VK_MENU or VK_F10 pressed with no other key since
    // The key may arrive at a focused child, but the bar belongs to its root window.
    Hwnd root = rootOf(hwnd);
    if (message == WM_SYSKEYDOWN) {
        if (wParam == VK_MENU || wParam == VK_F10) {
            // Bit 30 is set on auto-repeat, so holding the key does not count as a new press.
            if (!(lParam & (1 << 30))) pressedAlone = static_cast<int>(wParam);
        } else {
            // In Alt+F the F key clears the mark, so releasing Alt afterwards does not also
            // activate the bar.
            pressedAlone = 0;
        }
        return;
    }
    if (message == WM_SYSKEYUP) {
        bool alone = pressedAlone != 0 && pressedAlone == static_cast<int>(wParam);
        pressedAlone = 0;
        if (alone) sendMessage(root, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return;
    }
    if (message == WM_SYSCHAR) {
        pressedAlone = 0;
        // Escape and Enter with Alt held are not mnemonics.
        if (wParam == 27 || wParam == u'\r') return;
        sendMessage(root, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LParam>(wParam));
    }
}

void mdiChildStateChanged(Hwnd child) {
    Window* c = find(child);
    if (!c || !(c->exStyle & WS_EX_MDICHILD)) return;
    Hwnd frame = rootOf(child);
    Window* f = find(frame);
    // The frame's bar shows the maximized child's icon and buttons, so it is marked for repainting
    // when the child changes state.
    if (f && f->idOrMenu && (f->style & WS_VISIBLE)) f->ncPaintNeeded = true, state().paintMaybe = true;
}

}  // namespace core
}  // namespace kvui

namespace kvui::menu {

// Has to run before the first popup opens, since openPopup creates windows of this class.
void registerMenuClass() {
    WndClass c;
    c.className = kMenuClassName;
    c.wndProc = popupProc;
    c.cursor = IDC_ARROW;
    c.style = CS_SAVEBITS;
    registerClass(c);
}

void forgetMenusOf(Hwnd hwnd) {
    core::Window* w = core::find(hwnd);
    if (w && !(w->style & WS_CHILD) && w->idOrMenu && findMenu(w->idOrMenu)) {
        Hmenu bar = w->idOrMenu;
        // Cleared first, so destroyMenu does not find this window among the menu's users and call
        // setMenu on it.
        w->idOrMenu = 0;
        destroyMenu(bar);
    }
    auto& sm = store().systemMenus;
    if (auto it = sm.find(hwnd); it != sm.end()) {
        Hmenu h = it->second;
        sm.erase(it);
        destroyMenu(h);
    }
}

// The handle counter is not reset, so handles from before cannot name menus made afterwards.
void resetMenus() {
    tracker() = Tracker{};
    store().menus.clear();
    store().systemMenus.clear();
}

}  // namespace kvui::menu
