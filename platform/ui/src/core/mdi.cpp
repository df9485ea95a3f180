// The MDI client ("MDICLIENT") and the default procedures of MDI frames and
// children: creating, activating, maximizing, restoring, cascading, tiling
// and arranging the children of one client.
//
// Invariants
//  - data.active is null or a live child of the client.
//  - Child ids are idFirstChild + their place in creation order; the ids
//    close up when a child goes.
//  - While the active child is maximized, a newly activated or created child
//    is maximized in its place and the previous one restored.
#include <algorithm>
#include <cmath>

#include "core/state.h"

namespace kvui {
namespace core {

namespace {
// Null both for a window that is gone and for one that never received MDI data. A message sent or
// a window shown can run a procedure that destroys the client, so code that needs this pointer
// after such a call fetches it again.
MdiClientData* dataOf(Hwnd client) {
    Window* w = find(client);
    return w ? w->mdi.get() : nullptr;
}

Hwnd clientOfChild(Hwnd child) {
    Window* w = find(child);
    if (!w || !(w->style & WS_CHILD)) return nullptr;
    return dataOf(w->parent) ? w->parent : nullptr;
}

// An id minus idFirstChild must equal the child's index in order, because defFrameProc looks
// children up that way. With idFirstChild 100 and three children, removing the second leaves ids
// 100 and 101, so a removed child has to leave order before this runs.
void renumber(Hwnd client) {
    MdiClientData* d = dataOf(client);
    if (!d) return;
    uint32_t id = d->idFirstChild;
    for (Hwnd h : d->order)
        if (Window* c = find(h)) c->idOrMenu = id++;
}

void activateChild(Hwnd client, Hwnd child) {
    MdiClientData* d = dataOf(client);
    if (!d) return;
    Hwnd prev = find(d->active) ? d->active : nullptr;
    // Activating the active child again sends no activation messages; it only brings the focus
    // back, and not when the focus is already on the child or on a control inside it, which would
    // otherwise lose it.
    if (prev == child) {
        if (child && getActiveWindow() == rootOf(client) && getFocus() != child && !isChild(child, getFocus())) setFocus(child);
        return;
    }
    bool wasMaximized = prev && isZoomed(prev);
    if (prev) sendMessage(prev, WM_NCACTIVATE, 0, 0);
    if (prev) sendMessage(prev, WM_MDIACTIVATE, reinterpret_cast<WParam>(prev), reinterpret_cast<LParam>(child));
    if (!(d = dataOf(client))) return;
    // Set before the messages below, so that the child's WM_SETFOCUS handler in defMdiChildProc
    // finds it active already and does not start a second activation.
    d->active = find(child) ? child : nullptr;
    if (!d->active) return;
    // The maximized state moves to the new child, and only then is the old one restored. A child
    // that is maximized already skips this, and destroyChild relies on that.
    if (wasMaximized && find(prev) && !isZoomed(child)) {
        showWindow(child, SW_SHOWMAXIMIZED);
        if (find(prev)) showWindow(prev, SW_SHOWNOACTIVATE);
    }
    setWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    sendMessage(child, WM_NCACTIVATE, 1, 0);
    sendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WParam>(prev), reinterpret_cast<LParam>(child));
    // setFocus would activate the frame if another top-level window were active, so the focus
    // moves only when the frame is active.
    if (getActiveWindow() == rootOf(client) && find(child)) setFocus(child);
}

std::vector<Hwnd> arrangeable(Hwnd client, bool skipDisabled, bool minimized) {
    std::vector<Hwnd> out;
    MdiClientData* d = dataOf(client);
    if (!d) return out;
    // The active child first, then the rest in z-order.
    std::vector<Hwnd> z = childWindows(client);
    if (find(d->active)) {
        z.erase(std::remove(z.begin(), z.end(), d->active), z.end());
        z.insert(z.begin(), d->active);
    }
    for (Hwnd h : z) {
        Window* c = find(h);
        if (!c || !(c->exStyle & WS_EX_MDICHILD) || !(c->style & WS_VISIBLE)) continue;
        if (skipDisabled && (c->style & WS_DISABLED)) continue;
        if (((c->style & WS_MINIMIZE) != 0) != minimized) continue;
        out.push_back(h);
    }
    return out;
}

void restoreMaximized(Hwnd client) {
    MdiClientData* d = dataOf(client);
    if (d && find(d->active) && isZoomed(d->active)) showWindow(d->active, SW_SHOWNOACTIVATE);
}

int staggerStep() { return getSystemMetrics(SM_CYCAPTION) + getSystemMetrics(SM_CYFRAME); }

void iconArrange(Hwnd client) {
    Window* cw = find(client);
    if (!cw) return;
    int w = getSystemMetrics(SM_CXMINIMIZED), h = getSystemMetrics(SM_CYMINIMIZED);
    int perRow = std::max(1, cw->client.width() / w);
    std::vector<Hwnd> icons = arrangeable(client, false, true);
    for (size_t i = 0; i < icons.size(); ++i) {
        // Rows fill from the left and stack upwards from the bottom edge. With icons 160 by 28 in
        // a 500 by 400 client there are three per row, so the fifth (i = 4) gets col 1, row 1 and
        // lands at 160, 344.
        int col = static_cast<int>(i) % perRow, row = static_cast<int>(i) / perRow;
        setWindowPos(icons[i], nullptr, col * w, cw->client.height() - h * (row + 1), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

int iconRows(Hwnd client) {
    Window* cw = find(client);
    size_t n = arrangeable(client, false, true).size();
    if (!cw || n == 0) return 0;
    int perRow = std::max(1, cw->client.width() / getSystemMetrics(SM_CXMINIMIZED));
    // Rounds up: four icons at three per row give (4 + 3 - 1) / 3 = 2 rows. Cascade and tile leave
    // that many rows free at the bottom, matching iconArrange.
    return static_cast<int>((n + static_cast<size_t>(perRow) - 1) / static_cast<size_t>(perRow));
}

void cascade(Hwnd client, uint32_t flags) {
    restoreMaximized(client);
    Window* cw = find(client);
    if (!cw) return;
    std::vector<Hwnd> wins = arrangeable(client, flags & MDITILE_SKIPDISABLED, false);
    if (wins.empty()) return;
    int step = staggerStep();
    int areaW = cw->client.width(), areaH = cw->client.height() - iconRows(client) * getSystemMetrics(SM_CYMINIMIZED);
    // With an area of 800 by 600 and a step of 30 there are 600 / 90 = 6 slots. Each window is
    // then 620 by 420, and the last offset, 6 * 30 = 180, puts its right and bottom edges exactly
    // on the area's edges unless a minimum track size made it larger.
    int slots = std::max(1, areaH / (3 * step));  // how far the staircase goes before it starts again
    int width = std::max(areaW - slots * step, getSystemMetrics(SM_CXMINTRACK));
    int height = std::max(areaH - slots * step, getSystemMetrics(SM_CYMINTRACK));
    // The active child ends on top, at the last step.
    size_t n = wins.size();
    for (size_t i = 0; i < n; ++i) {
        Hwnd h = wins[n - 1 - i];
        // Offsets 0 to slots are used, slots + 1 in all; with 6 slots the eighth window (i = 7) is
        // back at the top left corner.
        int k = static_cast<int>(i) % (slots + 1);
        setWindowPos(h, HWND_TOP, k * step, k * step, width, height, SWP_NOACTIVATE);
    }
}

void tile(Hwnd client, uint32_t flags) {
    restoreMaximized(client);
    Window* cw = find(client);
    if (!cw) return;
    std::vector<Hwnd> wins = arrangeable(client, flags & MDITILE_SKIPDISABLED, false);
    int n = static_cast<int>(wins.size());
    if (n == 0) return;
    int areaW = cw->client.width(), areaH = cw->client.height() - iconRows(client) * getSystemMetrics(SM_CYMINIMIZED);
    bool horizontal = (flags & MDITILE_HORIZONTAL) != 0;
    // Side by side (vertical) or stacked (horizontal): the grid's short side
    // has floor(sqrt(n)) cells; leftover windows widen the later lines.
    int shortSide = std::max(1, static_cast<int>(std::floor(std::sqrt(static_cast<double>(n)))));
    int lines = (n + shortSide - 1) / shortSide;  // columns when vertical, rows when horizontal
    int base = n / lines, extra = n % lines;
    int idx = 0;
    for (int line = 0; line < lines; ++line) {
        int count = base + (line >= lines - extra ? 1 : 0);
        for (int k = 0; k < count; ++k, ++idx) {
            Rect r;
            if (!horizontal) {
                // Both edges come from the same formula, so a cell ends where the next begins and
                // rounding leaves no gaps: 100 pixels over three lines split at 0, 33, 66 and 100.
                r.left = areaW * line / lines;
                r.right = areaW * (line + 1) / lines;
                r.top = areaH * k / count;
                r.bottom = areaH * (k + 1) / count;
            } else {
                r.top = areaH * line / lines;
                r.bottom = areaH * (line + 1) / lines;
                r.left = areaW * k / count;
                r.right = areaW * (k + 1) / count;
            }
            setWindowPos(wins[static_cast<size_t>(idx)], nullptr, r.left, r.top, r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

// The child is created hidden, entered in order, and only then shown and activated, so it has its
// place and id by the time it becomes active. Returns null when the window cannot be made or when
// the client or mcs is missing.
Hwnd createChild(Hwnd client, const MdiCreateStruct* mcs) {
    Window* cw = find(client);
    MdiClientData* d = dataOf(client);
    if (!cw || !d || !mcs) return nullptr;
    uint32_t style = mcs->style | WS_CHILD | WS_CLIPSIBLINGS;
    if (!(cw->style & MDIS_ALLCHILDSTYLES))
        style |= WS_CLIPCHILDREN | WS_SYSMENU | WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
    size_t count = d->order.size();
    if (x == CW_USEDEFAULT) {
        // A default x replaces y as well, even if y was given. The offset follows a staircase like
        // that of cascade, counted by the children that exist before this one, so the first child
        // starts at 0, 0.
        int step = staggerStep();
        int slots = std::max(1, cw->client.height() / (3 * step));
        int k = static_cast<int>(count % static_cast<size_t>(slots + 1));
        x = y = k * step;
    }
    if (cx == CW_USEDEFAULT) {
        int step = staggerStep();
        int slots = std::max(1, cw->client.height() / (3 * step));
        cx = std::max(cw->client.width() - slots * step, getSystemMetrics(SM_CXMINTRACK));
        cy = std::max(cw->client.height() - slots * step, getSystemMetrics(SM_CYMINTRACK));
    }
    Hwnd prevActive = find(d->active) ? d->active : nullptr;
    bool maximizeNew = prevActive && isZoomed(prevActive);
    if (maximizeNew) style |= WS_MAXIMIZE;
    uint32_t id = d->idFirstChild + static_cast<uint32_t>(count);
    Hwnd child = createWindowEx(WS_EX_MDICHILD, mcs->className ? mcs->className : "", mcs->title,
                                style & ~WS_VISIBLE, x, y, cx, cy, client, id, mcs->owner,
                                const_cast<MdiCreateStruct*>(mcs));
    if (!child) return nullptr;
    if (!(d = dataOf(client))) return child;
    d->order.push_back(child);
    renumber(client);
    if (style & WS_VISIBLE) {
        showWindow(child, maximizeNew ? SW_SHOWMAXIMIZED : SW_SHOWNA);
        if (maximizeNew && find(prevActive)) showWindow(prevActive, SW_SHOWNOACTIVATE);
        activateChild(client, child);
    }
    return child;
}

// A leaving active child first passes activation on while it still exists, so its WM_MDIACTIVATE
// can name its successor. Only afterwards is it destroyed, dropped from order and the rest
// renumbered.
void destroyChild(Hwnd client, Hwnd child) {
    MdiClientData* d = dataOf(client);
    if (!d || !find(child)) return;
    if (d->active == child) {
        Hwnd next = nullptr;
        for (Hwnd h : childWindows(client)) {
            Window* c = find(h);
            if (h != child && c && (c->exStyle & WS_EX_MDICHILD) && (c->style & WS_VISIBLE) && !(c->style & WS_MINIMIZE)) {
                next = h;
                break;
            }
        }
        bool wasMax = isZoomed(child);
        if (next) {
            // Maximizing the successor first means activateChild finds it zoomed and does not
            // restore the child that is about to go.
            if (wasMax) showWindow(next, SW_SHOWMAXIMIZED);
            activateChild(client, next);
        } else {
            sendMessage(child, WM_NCACTIVATE, 0, 0);
            sendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WParam>(child), 0);
            if ((d = dataOf(client))) d->active = nullptr;
        }
    }
    destroyWindow(child);
    if ((d = dataOf(client))) {
        d->order.erase(std::remove(d->order.begin(), d->order.end(), child), d->order.end());
        if (d->active == child) d->active = nullptr;
        renumber(client);
    }
}
}  // namespace

LResult mdiClientProc(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    Window* w = find(hwnd);
    if (!w) return 0;
    switch (message) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CreateStruct*>(lParam);
        w->mdi = std::make_unique<MdiClientData>();
        if (cs && cs->createParams) w->mdi->idFirstChild = static_cast<const ClientCreateStruct*>(cs->createParams)->idFirstChild;
        return 0;
    }
    case WM_MDICREATE: return reinterpret_cast<LResult>(createChild(hwnd, reinterpret_cast<const MdiCreateStruct*>(lParam)));
    case WM_MDIDESTROY: destroyChild(hwnd, reinterpret_cast<Hwnd>(wParam)); return 0;
    case WM_MDIACTIVATE: {
        Hwnd child = reinterpret_cast<Hwnd>(wParam);
        if (clientOfChild(child) == hwnd) activateChild(hwnd, child);
        return 0;
    }
    case WM_MDIGETACTIVE: {
        Hwnd a = w->mdi && find(w->mdi->active) ? w->mdi->active : nullptr;
        if (lParam) *reinterpret_cast<int*>(lParam) = a && isZoomed(a) ? 1 : 0;
        return reinterpret_cast<LResult>(a);
    }
    case WM_MDIMAXIMIZE: {
        Hwnd child = reinterpret_cast<Hwnd>(wParam);
        if (clientOfChild(child) != hwnd) return 0;
        showWindow(child, SW_SHOWMAXIMIZED);
        activateChild(hwnd, child);
        return 0;
    }
    case WM_MDIRESTORE: {
        Hwnd child = reinterpret_cast<Hwnd>(wParam);
        if (clientOfChild(child) != hwnd) return 0;
        showWindow(child, SW_RESTORE);
        return 0;
    }
    case WM_MDINEXT: {
        std::vector<Hwnd> z;
        for (Hwnd h : childWindows(hwnd)) {
            Window* c = find(h);
            if (c && (c->exStyle & WS_EX_MDICHILD) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED)) z.push_back(h);
        }
        if (z.size() < 2) return 0;
        Hwnd from = wParam ? reinterpret_cast<Hwnd>(wParam) : w->mdi->active;
        auto it = std::find(z.begin(), z.end(), from);
        if (it == z.end()) return 0;
        Hwnd next;
        if (lParam) next = (it == z.begin()) ? z.back() : *(it - 1);
        else next = z.back();  // the bottom one comes up; the current one goes to the bottom
        activateChild(hwnd, next);
        if (!lParam && find(from)) setWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return 0;
    }
    case WM_MDICASCADE: cascade(hwnd, static_cast<uint32_t>(wParam)); return 1;
    case WM_MDITILE: tile(hwnd, static_cast<uint32_t>(wParam)); return 1;
    case WM_MDIICONARRANGE: iconArrange(hwnd); return 0;
    case WM_MDISETMENU:
    case WM_MDIREFRESHMENU: return 0;
    case WM_SIZE:
        // The maximized child is fitted to the new client size, and the icons are laid out again
        // since their rows are measured from the bottom edge.
        if (w->mdi && find(w->mdi->active) && isZoomed(w->mdi->active)) {
            Hwnd a = w->mdi->active;
            MinMaxInfo mm;
            defaultMinMax(a, &mm);
            setWindowPos(a, nullptr, mm.maxPosition.x, mm.maxPosition.y, mm.maxSize.x, mm.maxSize.y, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        iconArrange(hwnd);
        return 0;
    case WM_SETFOCUS:
        // The client passes the focus on. An icon does not receive it, so the focus then stays on
        // the client.
        if (w->mdi && find(w->mdi->active) && !isIconic(w->mdi->active)) setFocus(w->mdi->active);
        return 0;
    case WM_PARENTNOTIFY: {
        int what = loWord(wParam);
        if (what == WM_LBUTTONDOWN || what == WM_RBUTTONDOWN || what == WM_MBUTTONDOWN) {
            // The press may have hit a control deep inside a child; the lookup at client level
            // finds the MDI child around it. clientOfChild returning this client also proves that
            // find(at) is not null.
            Hwnd at = childWindowFromPoint(hwnd, {xFromLParam(lParam), yFromLParam(lParam)});
            if (at && at != hwnd && clientOfChild(at) == hwnd && find(at)->exStyle & WS_EX_MDICHILD) activateChild(hwnd, at);
        }
        return 0;
    }
    default: return defWindowProc(hwnd, message, wParam, lParam);
    }
}

void registerMdiClientClass() {
    WndClass c;
    c.className = "MDICLIENT";
    c.wndProc = mdiClientProc;
    c.background = COLOR_APPWORKSPACE + 1;
    c.cursor = IDC_ARROW;
    registerClass(c);
}

}  // namespace core

using namespace core;

Hwnd createMdiWindow(std::string_view clsName, const char* title, uint32_t style, int x, int y, int width,
                     int height, Hwnd mdiClient, uintptr_t instance, LParam lParam) {
    if (!dataOf(mdiClient)) return nullptr;
    // clsName need not end in a null character and the struct holds only a pointer, so this copy
    // has to last through the call. It does, because sendMessage returns only after the message
    // has been handled.
    std::string name(clsName);
    MdiCreateStruct mcs{name.c_str(), title, instance, x, y, width, height, style, lParam};
    return reinterpret_cast<Hwnd>(sendMessage(mdiClient, WM_MDICREATE, 0, reinterpret_cast<LParam>(&mcs)));
}

bool translateMdiSysAccel(Hwnd mdiClient, const Msg* msg) {
    MdiClientData* d = dataOf(mdiClient);
    if (!d || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return false;
    Hwnd child = find(d->active) ? d->active : nullptr;
    if (!child || !isWindowEnabled(child)) return false;
    // Ctrl must be down and Alt up; the top bit of the key state means held. A true result tells
    // the message loop that the key is used up and must not be dispatched as well.
    if (!(getKeyState(VK_CONTROL) & 0x8000) || (getKeyState(VK_MENU) & 0x8000)) return false;
    uint32_t command;
    switch (msg->wParam) {
    case VK_F1 + 3: command = SC_CLOSE; break;  // F4
    case VK_F1 + 5:                             // F6
    case VK_TAB: command = (getKeyState(VK_SHIFT) & 0x8000) ? SC_PREVWINDOW : SC_NEXTWINDOW; break;
    default: return false;
    }
    sendMessage(child, WM_SYSCOMMAND, command, static_cast<LParam>(msg->wParam));
    return true;
}

LResult defFrameProc(Hwnd hwnd, Hwnd mdiClient, uint32_t message, WParam wParam, LParam lParam) {
    MdiClientData* d = dataOf(mdiClient);
    switch (message) {
    case WM_COMMAND:
        if (d) {
            uint32_t id = static_cast<uint32_t>(loWord(wParam));
            // Ids outside the children's range fall through to the default procedure. With
            // idFirstChild 100 and three children, 100 to 102 are taken and 101 activates
            // order[1].
            if (id >= d->idFirstChild && id < d->idFirstChild + d->order.size()) {
                sendMessage(mdiClient, WM_MDIACTIVATE, reinterpret_cast<WParam>(d->order[id - d->idFirstChild]), 0);
                return 0;
            }
        }
        break;
    case WM_SIZE:
        // A minimized frame reports no useful size, so the client keeps its last one.
        if (d && wParam != SIZE_MINIMIZED) {
            moveWindow(mdiClient, 0, 0, loWord(static_cast<uintptr_t>(lParam)), hiWord(static_cast<uintptr_t>(lParam)), true);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        if (d) {
            setFocus(mdiClient);
            return 0;
        }
        break;
    case WM_NCACTIVATE:
        if (d && find(d->active)) sendMessage(d->active, WM_NCACTIVATE, wParam, lParam);
        break;
    default: break;
    }
    return defWindowProc(hwnd, message, wParam, lParam);
}

LResult defMdiChildProc(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    Hwnd client = clientOfChild(hwnd);
    if (!client) return defWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_SYSCOMMAND:
        switch (static_cast<uint32_t>(wParam) & 0xFFF0u) {
        case SC_MAXIMIZE: sendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WParam>(hwnd), 0); return 0;
        case SC_RESTORE: sendMessage(client, WM_MDIRESTORE, reinterpret_cast<WParam>(hwnd), 0); return 0;
        case SC_MINIMIZE: {
            showWindow(hwnd, SW_SHOWMINNOACTIVE);
            MdiClientData* d = dataOf(client);
            // An active child that was just minimized gives way to the topmost visible one that is
            // not an icon; if there is none, it stays active as an icon.
            if (d && d->active == hwnd) {
                for (Hwnd h : childWindows(client)) {
                    Window* c = find(h);
                    if (h != hwnd && c && (c->exStyle & WS_EX_MDICHILD) && (c->style & WS_VISIBLE) && !(c->style & WS_MINIMIZE)) {
                        activateChild(client, h);
                        break;
                    }
                }
            }
            return 0;
        }
        case SC_NEXTWINDOW: sendMessage(client, WM_MDINEXT, 0, 0); return 0;
        case SC_PREVWINDOW: sendMessage(client, WM_MDINEXT, 0, 1); return 0;
        default: break;
        }
        break;
    case WM_NCLBUTTONDOWN:
        activateChild(client, hwnd);  // pressing its frame brings the child forward first
        if (!find(hwnd)) return 0;
        break;
    // Goes through the client rather than destroying the window directly, so that a successor is
    // activated and order and the ids are updated.
    case WM_CLOSE: sendMessage(client, WM_MDIDESTROY, reinterpret_cast<WParam>(hwnd), 0); return 0;
    case WM_CHILDACTIVATE: activateChild(client, hwnd); return 0;
    case WM_SETFOCUS: {
        MdiClientData* d = dataOf(client);
        if (d && d->active != hwnd) activateChild(client, hwnd);
        return 0;
    }
    case WM_GETMINMAXINFO: return 0;
    default: break;
    }
    return defWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace kvui
