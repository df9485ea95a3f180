// The move and size loop of a pressed caption or border, and the tracking
// of a pressed caption button. Both are modal loops inside the window's
// procedure: they take the following mouse input from the queue themselves
// and dispatch everything else, so timers, paints and sent messages keep
// running.
//
// Messages of a move: WM_SYSCOMMAND(SC_MOVE), WM_ENTERSIZEMOVE, then per mouse
// move WM_MOVING(&rect in screen coordinates) and the move itself
// (WM_WINDOWPOSCHANGING/CHANGED, WM_MOVE), then WM_CAPTURECHANGED and
// WM_EXITSIZEMOVE. Esc puts the window back where it was.
#include <algorithm>

#include "core/state.h"

namespace kvui {
namespace core {

namespace {
// Takes the next message for the loop; false when the loop must end
// (quit, or a headless run without more input).
bool nextLoopMessage(Msg* m) {
    WaitResult r = waitNext(m, nullptr, 0, 0);
    if (r == WaitResult::Quit) {
        postQuitMessage(static_cast<int>(m->wParam));
        return false;
    }
    return r == WaitResult::Got;
}

void placeScreenRect(Hwnd hwnd, const Rect& screen, uint32_t extra) {
    Window* w = find(hwnd);
    if (!w) return;
    Rect r = screen;
    if (Window* p = find(w->parent); p && !isTopLevel(*w)) {
        Point o = clientScreenOrigin(*p);
        r = offset(r, -o.x, -o.y);
    }
    setWindowPos(hwnd, nullptr, r.left, r.top, r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE | extra);
}
}  // namespace

void moveSizeLoop(Hwnd hwnd, uint32_t command, Point start) {
    Window* w = find(hwnd);
    if (!w || !(w->style & WS_VISIBLE)) return;
    bool moving = (command & 0xFFF0u) == SC_MOVE;
    if (w->style & WS_MAXIMIZE) return;
    if (!moving && (w->style & WS_MINIMIZE)) return;
    int edge = static_cast<int>(command & 0xF);  // WMSZ_ code for sizing
    State& s = state();
    const Rect original = windowScreenRect(*w);
    Rect current = original;
    setCapture(hwnd);
    sendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    bool cancelled = false;
    Msg m;
    while (find(hwnd) && getCapture() == hwnd) {
        if (!nextLoopMessage(&m)) break;
        if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
            int dx = m.pt.x - start.x, dy = m.pt.y - start.y;
            Rect r = original;
            if (moving) {
                r = offset(original, dx, dy);
                sendMessage(hwnd, WM_MOVING, 0, reinterpret_cast<LParam>(&r));
            } else {
                if (edge == 1 || edge == 4 || edge == 7) r.left += dx;
                if (edge == 2 || edge == 5 || edge == 8) r.right += dx;
                if (edge == 3 || edge == 4 || edge == 5) r.top += dy;
                if (edge == 6 || edge == 7 || edge == 8) r.bottom += dy;
                MinMaxInfo mm;
                defaultMinMax(hwnd, &mm);
                sendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LParam>(&mm));
                if (r.width() < mm.minTrackSize.x) {
                    if (edge == 1 || edge == 4 || edge == 7) r.left = r.right - mm.minTrackSize.x;
                    else r.right = r.left + mm.minTrackSize.x;
                }
                if (r.height() < mm.minTrackSize.y) {
                    if (edge >= 3 && edge <= 5) r.top = r.bottom - mm.minTrackSize.y;
                    else r.bottom = r.top + mm.minTrackSize.y;
                }
                sendMessage(hwnd, WM_SIZING, static_cast<WParam>(edge), reinterpret_cast<LParam>(&r));
            }
            current = r;
            if (s.dragFullWindows) placeScreenRect(hwnd, current, moving ? static_cast<uint32_t>(SWP_NOSIZE) : 0u);
            continue;
        }
        if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) break;
        if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
            if (m.wParam == VK_ESCAPE) { cancelled = true; break; }
            if (m.wParam == VK_RETURN) break;
            continue;
        }
        if ((m.message >= WM_MOUSEMOVE && m.message <= WM_MOUSEWHEEL) || (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK))
            continue;  // other buttons are ignored while the loop runs
        translateMessage(&m);
        dispatchMessage(&m);
    }
    if (find(hwnd)) {
        if (cancelled) placeScreenRect(hwnd, original, 0);
        else if (!s.dragFullWindows && current != original) placeScreenRect(hwnd, current, moving ? static_cast<uint32_t>(SWP_NOSIZE) : 0u);
    }
    if (getCapture() == hwnd) releaseCapture();
    if (find(hwnd)) sendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

void trackCaptionButton(Hwnd hwnd, int hit) {
    Window* w = find(hwnd);
    if (!w) return;
    setCapture(hwnd);
    Msg m;
    bool over = true;
    while (find(hwnd) && getCapture() == hwnd) {
        if (!nextLoopMessage(&m)) { over = false; break; }
        if (m.message == WM_MOUSEMOVE) {
            over = sendMessage(hwnd, WM_NCHITTEST, 0, makeLParam(m.pt.x, m.pt.y)) == hit;
            continue;
        }
        if (m.message == WM_LBUTTONUP) {
            over = sendMessage(hwnd, WM_NCHITTEST, 0, makeLParam(m.pt.x, m.pt.y)) == hit;
            break;
        }
        if (m.message >= WM_MOUSEMOVE && m.message <= WM_MOUSEWHEEL) continue;
        translateMessage(&m);
        dispatchMessage(&m);
    }
    if (getCapture() == hwnd) releaseCapture();
    if (!over || !(w = find(hwnd))) return;
    uint32_t cmd = hit == HTCLOSE ? SC_CLOSE : hit == HTMINBUTTON ? SC_MINIMIZE : (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE;
    sendMessage(hwnd, WM_SYSCOMMAND, cmd, makeLParam(m.pt.x, m.pt.y));
}

}  // namespace core
}  // namespace kvui
