// Activation, keyboard focus and mouse capture, in the customary order.
//
// Activating B while A is active:
//   A: WM_NCACTIVATE(0), WM_ACTIVATE(WA_INACTIVE, B)
//   (WM_ACTIVATEAPP(1) to every top-level window when nothing was active)
//   B: raised (WM_WINDOWPOSCHANGING/CHANGED), WM_NCACTIVATE(1), WM_ACTIVATE(how, A)
//   the default procedure of WM_ACTIVATE gives B the focus:
//   old focus: WM_KILLFOCUS(B); B: WM_SETFOCUS(old focus)
// If B's procedure keeps the focus from moving, a focus left in another
// top-level window is taken away (WM_KILLFOCUS(null)).
#include <algorithm>

#include "core/state.h"

namespace kvui {
namespace core {

void activate(Hwnd hwnd, uint32_t how) {
    State& s = state();
    Hwnd old = find(s.active) ? s.active : nullptr;
    if (hwnd == old) return;
    if (old) {
        sendMessage(old, WM_NCACTIVATE, 0, 0);
        sendMessage(old, WM_ACTIVATE, makeWParam(WA_INACTIVE, isIconic(old) ? 1 : 0), reinterpret_cast<LParam>(hwnd));
    }
    if (s.active != old) return;  // the procedure activated something else meanwhile
    s.active = find(hwnd) ? hwnd : nullptr;
    if (!old && s.active) {
        for (Hwnd h : topLevelWindows()) sendMessage(h, WM_ACTIVATEAPP, 1, 0);
    } else if (old && !s.active) {
        for (Hwnd h : topLevelWindows()) sendMessage(h, WM_ACTIVATEAPP, 0, 0);
    }
    if (!s.active) {
        if (find(s.focus)) setFocus(nullptr);
        return;
    }
    if (find(hwnd) && desktopWindow().children.front() != hwnd)
        setWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (s.active != hwnd) return;
    sendMessage(hwnd, WM_NCACTIVATE, 1, 0);
    if (s.active != hwnd) return;
    sendMessage(hwnd, WM_ACTIVATE, makeWParam(static_cast<int>(how), isIconic(hwnd) ? 1 : 0), reinterpret_cast<LParam>(old));
    if (s.active == hwnd && find(s.focus) && rootOf(s.focus) != hwnd) setFocus(nullptr);
}

// Something else takes over when the active window hides, minimizes or goes:
// its owner when that can be active, else the topmost visible enabled
// top-level window.
void activateNextAfterLosing(Hwnd leaving) {
    State& s = state();
    Window* w = find(leaving);
    Hwnd next = nullptr;
    if (w && w->owner) {
        Window* o = find(w->owner);
        if (o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED) && !(o->style & WS_MINIMIZE)) next = w->owner;
    }
    if (!next)
        for (Hwnd h : topLevelWindows()) {
            Window* x = find(h);
            if (!x || h == leaving || x->destroying) continue;
            if ((x->style & WS_VISIBLE) && !(x->style & WS_DISABLED) && !(x->style & WS_MINIMIZE) &&
                !(x->exStyle & WS_EX_NOACTIVATE)) {
                next = h;
                break;
            }
        }
    if (s.active == leaving || !find(s.active)) activate(next, WA_ACTIVE);
}

void forgetWindow(Hwnd hwnd) {
    State& s = state();
    if (s.active == hwnd) s.active = nullptr;
    if (s.focus == hwnd) s.focus = nullptr;
    if (s.capture == hwnd) s.capture = nullptr;
    if (s.lastClick.hwnd == hwnd) s.lastClick = {};
}

}  // namespace core

using namespace core;

Hwnd setActiveWindow(Hwnd hwnd) {
    State& s = state();
    Hwnd old = s.active;
    if (hwnd) {
        Hwnd root = rootOf(hwnd);
        if (!find(root) || root == s.desktop) return nullptr;
        activate(root, WA_ACTIVE);
    } else {
        activate(nullptr, WA_INACTIVE);
    }
    return old;
}

Hwnd getActiveWindow() { return find(state().active) ? state().active : nullptr; }

bool setForegroundWindow(Hwnd hwnd) {
    if (!find(hwnd)) return false;
    setActiveWindow(hwnd);
    return true;
}

Hwnd getForegroundWindow() { return getActiveWindow(); }

Hwnd setFocus(Hwnd hwnd) {
    State& s = state();
    const Hwnd previous = find(s.focus) ? s.focus : nullptr;  // what the caller is told
    Hwnd old = previous;
    if (hwnd) {
        Window* w = find(hwnd);
        if (!w || hwnd == s.desktop) return nullptr;
        if (hwnd == old) return previous;
        Hwnd root = rootOf(hwnd);
        if (root != s.active) {
            activate(root, WA_ACTIVE);
            if (s.active != root || !find(hwnd)) return nullptr;
            old = find(s.focus) ? s.focus : nullptr;
            if (hwnd == old) return previous;
        }
    } else if (!old) {
        return nullptr;
    }
    s.focus = hwnd;
    if (old) sendMessage(old, WM_KILLFOCUS, reinterpret_cast<WParam>(hwnd), 0);
    if (hwnd && s.focus == hwnd) sendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WParam>(old), 0);
    return previous;
}

Hwnd getFocus() { return find(state().focus) ? state().focus : nullptr; }

Hwnd setCapture(Hwnd hwnd) {
    State& s = state();
    Hwnd old = find(s.capture) ? s.capture : nullptr;
    if (!find(hwnd)) return old;
    s.capture = hwnd;
    if (old && old != hwnd) sendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LParam>(hwnd));
    return old;
}

bool releaseCapture() {
    State& s = state();
    Hwnd old = find(s.capture) ? s.capture : nullptr;
    s.capture = nullptr;
    if (old) sendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

Hwnd getCapture() { return find(state().capture) ? state().capture : nullptr; }

}  // namespace kvui
