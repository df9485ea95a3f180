// The default window procedure: what a window does with a message its own
// procedure leaves alone (non-client layout, hit testing and painting,
// erasing, closing, system commands, activation, texts, cursors).
#include <algorithm>
#include <cstring>

#include "core/caption.h"
#include "core/state.h"
#include "menu/hooks.h"

namespace kvui {
namespace core {
namespace {

int hitTest(Window& w, Point screen) {
    Rect wr = windowScreenRect(w);
    if (!wr.contains(screen)) return HTNOWHERE;
    Point p{screen.x - wr.left, screen.y - wr.top};
    if (w.client.contains(p)) return HTCLIENT;
    uint32_t style = w.style;
    if (style & WS_MINIMIZE) return HTCAPTION;
    int width = wr.width(), height = wr.height();
    if ((style & WS_THICKFRAME) && !(style & WS_MAXIMIZE)) {
        int f = getSystemMetrics(SM_CXFRAME), corner = getSystemMetrics(SM_CYCAPTION);
        bool l = p.x < f, r = p.x >= width - f, t = p.y < f, b = p.y >= height - f;
        if (l || r || t || b) {
            if (t) return (p.x < corner) ? HTTOPLEFT : (p.x >= width - corner ? HTTOPRIGHT : HTTOP);
            if (b) return (p.x < corner) ? HTBOTTOMLEFT : (p.x >= width - corner ? HTBOTTOMRIGHT : HTBOTTOM);
            if (l) return (p.y < corner) ? HTTOPLEFT : (p.y >= height - corner ? HTBOTTOMLEFT : HTLEFT);
            return (p.y < corner) ? HTTOPRIGHT : (p.y >= height - corner ? HTBOTTOMRIGHT : HTRIGHT);
        }
    }
    if ((style & WS_CAPTION) == WS_CAPTION) {
        const CaptionLayout cap = captionLayout(w);
        // The caption's rows, one below the band as drawn.
        const Rect rows{cap.bar.left, cap.bar.top, cap.bar.right, cap.bar.bottom + 1};
        if (rows.contains(p)) {
            if (style & WS_SYSMENU) {
                // Each button answers from its left edge to the next one.
                if (p.x >= cap.close.left) return HTCLOSE;
                if (!cap.maximize.empty() && p.x >= cap.maximize.left) return HTMAXBUTTON;
                if (!cap.minimize.empty() && p.x >= cap.minimize.left) return HTMINBUTTON;
                if (p.x < rows.left + rows.height()) return HTSYSMENU;
            }
            return HTCAPTION;
        }
        if (!(style & WS_CHILD) && w.idOrMenu && p.y >= rows.bottom && p.y < rows.bottom + getSystemMetrics(SM_CYMENU))
            return HTMENU;
    }
    if ((style & WS_VSCROLL) && p.x >= w.client.right && p.y >= w.client.top && p.y < w.client.bottom) return HTVSCROLL;
    if ((style & WS_HSCROLL) && p.y >= w.client.bottom && p.x >= w.client.left && p.x < w.client.right) return HTHSCROLL;
    return HTBORDER;
}

Hcursor cursorForHit(int hit) {
    switch (hit) {
    case HTLEFT: case HTRIGHT: return IDC_SIZEWE;
    case HTTOP: case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT: case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT: case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return IDC_ARROW;
    }
}

}  // namespace
}  // namespace core

using namespace core;

LResult defWindowProc(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    Window* w = find(hwnd);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CreateStruct*>(lParam);
        if (cs && cs->name) w->text = cs->name;
        return 1;
    }
    case WM_NCCALCSIZE: {
        Rect* r = wParam ? &reinterpret_cast<NcCalcSizeParams*>(lParam)->rgrc[0] : reinterpret_cast<Rect*>(lParam);
        if (!r) return 0;
        Rect in = nonClientInsets(w->style, w->exStyle, !(w->style & WS_CHILD) && w->idOrMenu != 0);
        if (w->style & WS_MINIMIZE) in = {r->width(), r->height(), 0, 0};
        r->left += in.left;
        r->top += in.top;
        r->right = std::max(r->left, r->right - in.right);
        r->bottom = std::max(r->top, r->bottom - in.bottom);
        return 0;
    }
    case WM_NCHITTEST: return hitTest(*w, {xFromLParam(lParam), yFromLParam(lParam)});
    case WM_NCPAINT: paintNonClient(hwnd); return 0;
    case WM_NCACTIVATE:
        w->captionActive = wParam != 0;
        if (w->style & WS_VISIBLE) paintNonClient(hwnd);
        return 1;
    case WM_PAINT: {
        PaintStruct ps;
        beginPaint(hwnd, &ps);
        endPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        Rect area = w->eraseArea.empty() ? Rect{0, 0, w->client.width(), w->client.height()} : w->eraseArea;
        w->eraseArea = {};
        return eraseBackground(hwnd, area) ? 1 : 0;
    }
    case WM_CLOSE: destroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND: {
        uint32_t cmd = static_cast<uint32_t>(wParam) & 0xFFF0u;
        Point pt{xFromLParam(lParam), yFromLParam(lParam)};
        switch (cmd) {
        case SC_CLOSE: sendMessage(hwnd, WM_CLOSE, 0, 0); return 0;
        case SC_MOVE:
        case SC_SIZE: moveSizeLoop(hwnd, static_cast<uint32_t>(wParam), pt); return 0;
        case SC_MINIMIZE: showWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: showWindow(hwnd, SW_SHOWMAXIMIZED); return 0;
        case SC_RESTORE: showWindow(hwnd, SW_RESTORE); return 0;
        case SC_KEYMENU:
        case SC_MOUSEMENU: systemMenuCommand(hwnd, cmd, lParam); return 0;
        case SC_HSCROLL:
        case SC_VSCROLL: trackWindowScrollBar(hwnd, cmd == SC_HSCROLL ? 0 : 1, pt); return 0;
        default: return 0;
        }
    }
    case WM_NCLBUTTONDOWN: {
        int hit = static_cast<int>(static_cast<intptr_t>(wParam));
        if (hit == HTCAPTION) sendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE + static_cast<uint32_t>(HTCAPTION), lParam);
        else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) sendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE + static_cast<uint32_t>(hit - HTLEFT + 1), lParam);
        else if (hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON) trackCaptionButton(hwnd, hit);
        else if (hit == HTMENU || hit == HTSYSMENU) sendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + static_cast<uint32_t>(hit), lParam);
        else if (hit == HTHSCROLL) sendMessage(hwnd, WM_SYSCOMMAND, SC_HSCROLL + static_cast<uint32_t>(hit), lParam);
        else if (hit == HTVSCROLL) sendMessage(hwnd, WM_SYSCOMMAND, SC_VSCROLL + static_cast<uint32_t>(hit), lParam);
        return 0;
    }
    case WM_NCLBUTTONDBLCLK:
        if (static_cast<intptr_t>(wParam) == HTSYSMENU) {
            sendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
            return 0;
        }
        if (static_cast<intptr_t>(wParam) == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
            sendMessage(hwnd, WM_SYSCOMMAND, (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        return 0;
    case WM_MOUSEACTIVATE:
        if (w->style & WS_CHILD) {
            LResult r = sendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR: {
        if (w->style & WS_CHILD) {
            if (sendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return 1;
            if (!(w = find(hwnd))) return 0;
        }
        int hit = static_cast<int16_t>(lParam & 0xFFFF);
        if (hit == HTCLIENT) {
            if (w->cls->info.cursor) setCursor(w->cls->info.cursor);
            return 0;
        }
        setCursor(cursorForHit(hit));
        return 0;
    }
    case WM_ACTIVATE:
        if (loWord(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) setFocus(hwnd);
        return 0;
    case WM_MOUSEWHEEL:
        if (w->style & WS_CHILD) return sendMessage(w->parent, message, wParam, lParam);
        return 0;
    case WM_WINDOWPOSCHANGING: {
        auto* wp = reinterpret_cast<WindowPos*>(lParam);
        if (wp && !(wp->flags & SWP_NOSIZE) && !(w->style & (WS_MINIMIZE | WS_MAXIMIZE)) &&
            ((w->style & WS_THICKFRAME) || !(w->style & (WS_POPUP | WS_CHILD)))) {
            MinMaxInfo mm;
            defaultMinMax(hwnd, &mm);
            sendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LParam>(&mm));
            wp->cx = std::clamp(wp->cx, std::min(mm.minTrackSize.x, mm.maxTrackSize.x), mm.maxTrackSize.x);
            wp->cy = std::clamp(wp->cy, std::min(mm.minTrackSize.y, mm.maxTrackSize.y), mm.maxTrackSize.y);
        }
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<WindowPos*>(lParam);
        if (!wp) return 0;
        if (!(wp->flags & SWP_NOMOVE))
            sendMessage(hwnd, WM_MOVE, 0, makeLParam(w->rect.left + w->client.left, w->rect.top + w->client.top));
        if ((!(wp->flags & SWP_NOSIZE) || (wp->flags & SWP_STATECHANGED)) && (w = find(hwnd))) {
            uint32_t type = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
            sendMessage(hwnd, WM_SIZE, type, makeLParam(w->client.width(), w->client.height()));
        }
        return 0;
    }
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if ((w->style & WS_CAPTION) == WS_CAPTION && (w->style & WS_VISIBLE)) paintNonClient(hwnd);
        return 1;
    case WM_GETTEXT: {
        int cap = static_cast<int>(wParam);
        char* buf = reinterpret_cast<char*>(lParam);
        if (!buf || cap < 1) return 0;
        int n = std::min<int>(static_cast<int>(w->text.size()), cap - 1);
        std::memcpy(buf, w->text.data(), static_cast<size_t>(n));
        buf[n] = 0;
        return n;
    }
    case WM_GETTEXTLENGTH: return static_cast<LResult>(w->text.size());
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        menuSysKey(hwnd, message, wParam, lParam);
        return 0;
    case WM_SYSKEYDOWN:
        menuSysKey(hwnd, message, wParam, lParam);
        if (wParam == VK_F10 || wParam == VK_MENU) return 0;
        if (wParam == VK_F1 + 3 && (lParam & (1 << 29))) {  // Alt+F4
            Hwnd root = rootOf(hwnd);
            sendMessage(root, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_CANCELMODE:
        if (getCapture() == hwnd) releaseCapture();
        return 0;
    case WM_QUERYENDSESSION: return 1;
    case WM_DROPFILES: dragFinish(wParam); return 0;
    case WM_SHOWWINDOW:
        if (lParam == SW_PARENTCLOSING && !wParam && (w->style & WS_VISIBLE)) {
            w->hiddenWithOwner = true;
            setWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else if (lParam == SW_PARENTOPENING && wParam && w->hiddenWithOwner) {
            w->hiddenWithOwner = false;
            setWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    case WM_CHILDACTIVATE:
    case WM_GETMINMAXINFO:
    default: return 0;
    }
}

}  // namespace kvui
