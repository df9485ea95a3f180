// The paint cycle: update areas, WM_PAINT generation order, erasing, and the
// simple non-client frame the core draws itself (border, caption bar,
// caption buttons, client edge) into the window's surface.
//
// Invariants
//  - update is a rectangle in client coordinates inside the client area;
//    eraseNeeded is only set while update is not empty.
//  - WM_PAINT is never queued: it is made when the queue has nothing else
//    and some window has an update area, parents before their children.
#include <algorithm>

#include "core/caption.h"
#include "core/frametext.h"
#include "core/state.h"
#include "menu/hooks.h"

namespace kvui {
namespace core {

void invalidateClient(Window& w, const Rect* r, bool erase) {
    Rect all{0, 0, w.client.width(), w.client.height()};
    Rect area = r ? intersect(*r, all) : all;
    if (area.empty()) return;
    w.update = unite(w.update, area);
    state().paintMaybe = true;
    if (erase) w.eraseNeeded = true;
}

void fillRect(Surface& s, Rect r, uint32_t px) {
    r = intersect(r, {0, 0, s.width, s.height});
    for (int y = r.top; y < r.bottom; ++y) std::fill(s.row(y) + r.left, s.row(y) + r.right, px);
}

void frameRect(Surface& s, Rect r, uint32_t topLeft, uint32_t bottomRight) {
    fillRect(s, {r.left, r.top, r.right, r.top + 1}, topLeft);
    fillRect(s, {r.left, r.top, r.left + 1, r.bottom}, topLeft);
    fillRect(s, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    fillRect(s, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

namespace {
uint32_t sysPixel(int index) { return pixelFromColorRef(getSysColor(index)); }

bool resolveBackground(const Window& w, uint32_t* colorRef) {
    uintptr_t bg = w.cls->info.background;
    if (bg == 0) return false;
    if (bg <= static_cast<uintptr_t>(kSysColorCount)) {
        *colorRef = getSysColor(static_cast<int>(bg - 1));
        return true;
    }
    BrushColorResolver resolve = state().brushResolver;
    return resolve && resolve(bg, colorRef);
}
}  // namespace

void paintNonClient(Hwnd hwnd) {
    Window* w = find(hwnd);
    if (!w) return;
    w->ncPaintNeeded = false;
    Surface& s = w->surface;
    Rect all{0, 0, w->rect.width(), w->rect.height()};
    if (w->client == all || s.width == 0) return;
    bool active = w->captionActive;
    // Everything outside the client area first gets the border colour.
    uint32_t border = sysPixel(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
    fillRect(s, {0, 0, all.right, w->client.top}, border);
    fillRect(s, {0, w->client.bottom, all.right, all.bottom}, border);
    fillRect(s, {0, w->client.top, w->client.left, w->client.bottom}, border);
    fillRect(s, {w->client.right, w->client.top, all.right, w->client.bottom}, border);
    Rect in{0, 0, all.right, all.bottom};
    uint32_t style = w->style, ex = w->exStyle;
    if (style & (WS_THICKFRAME | WS_DLGFRAME | WS_BORDER) || (ex & WS_EX_DLGMODALFRAME)) {
        if (style & (WS_THICKFRAME | WS_DLGFRAME) || (ex & WS_EX_DLGMODALFRAME)) {
            frameRect(s, in, sysPixel(COLOR_3DLIGHT), sysPixel(COLOR_3DDKSHADOW));
            frameRect(s, {in.left + 1, in.top + 1, in.right - 1, in.bottom - 1}, sysPixel(COLOR_BTNHIGHLIGHT),
                      sysPixel(COLOR_BTNSHADOW));
        } else {
            frameRect(s, in, sysPixel(COLOR_WINDOWFRAME), sysPixel(COLOR_WINDOWFRAME));
        }
    }
    if ((style & WS_CAPTION) == WS_CAPTION) {
        const CaptionLayout cap = captionLayout(*w);
        fillRect(s, cap.bar, sysPixel(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        int textLeft = cap.bar.left + 4, textRight = cap.bar.right - 2;
        if (style & WS_SYSMENU) {
            drawSystemIcon(s, cap.icon);
            textLeft = cap.icon.right + 3;
            drawCaptionButton(s, cap.close, CaptionGlyph::Close, true);
            const bool maximized = (style & WS_MAXIMIZE) != 0, minimized = (style & WS_MINIMIZE) != 0;
            drawCaptionButton(s, cap.maximize, maximized ? CaptionGlyph::Restore : CaptionGlyph::Maximize,
                              (style & WS_MAXIMIZEBOX) != 0);
            drawCaptionButton(s, cap.minimize, minimized ? CaptionGlyph::Restore : CaptionGlyph::Minimize,
                              (style & WS_MINIMIZEBOX) != 0);
            for (const Rect& b : {cap.close, cap.maximize, cap.minimize})
                if (!b.empty()) textRight = std::min(textRight, b.left - 2);
        }
        const Rect textArea{textLeft, cap.bar.top, textRight, cap.bar.bottom};
        drawCaptionText(s, textArea, w->text, getSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        if (!(w = find(hwnd))) return;
    }
    paintMenuBar(hwnd, s);
    paintWindowScrollBars(hwnd, s);
    if (!(w = find(hwnd))) return;
    if (ex & WS_EX_CLIENTEDGE) {
        Rect e{w->client.left - 2, w->client.top - 2, w->client.right + 2, w->client.bottom + 2};
        if (style & WS_VSCROLL) e.right += getSystemMetrics(SM_CXVSCROLL);
        if (style & WS_HSCROLL) e.bottom += getSystemMetrics(SM_CYHSCROLL);
        frameRect(s, e, sysPixel(COLOR_BTNSHADOW), sysPixel(COLOR_BTNHIGHLIGHT));
        frameRect(s, {e.left + 1, e.top + 1, e.right - 1, e.bottom - 1}, sysPixel(COLOR_3DDKSHADOW),
                  sysPixel(COLOR_3DLIGHT));
    }
    backend().surfaceChanged(hwnd, all);
}

bool eraseBackground(Hwnd hwnd, const Rect& area) {
    Window* w = find(hwnd);
    if (!w) return false;
    uint32_t cr;
    if (!resolveBackground(*w, &cr)) return false;
    Rect r = intersect(offset(area, w->client.left, w->client.top), w->client);
    glSurfaceWanted(hwnd);
    fillRect(w->surface, r, pixelFromColorRef(cr));
    backend().surfaceChanged(hwnd, r);
    return true;
}

namespace {
Window* paintableIn(Hwnd hwnd, Hwnd filter, bool inFilter) {
    Window* w = find(hwnd);
    if (!w || !(w->style & WS_VISIBLE)) return nullptr;
    bool mine = inFilter || !filter || hwnd == filter;
    if (mine && hwnd != state().desktop && (!w->update.empty() || w->internalPaint)) return w;
    for (Hwnd c : std::vector<Hwnd>(w->children))
        if (Window* k = paintableIn(c, filter, mine)) return k;
    return nullptr;
}

}  // namespace

void paintPendingFrames(Hwnd hwnd) {
    Window* w = find(hwnd);
    if (!w || !(w->style & WS_VISIBLE)) return;
    if (w->ncPaintNeeded && hwnd != state().desktop) {
        sendMessage(hwnd, WM_NCPAINT, 1, 0);
        if ((w = find(hwnd))) w->ncPaintNeeded = false;
    }
    if (!(w = find(hwnd))) return;
    for (Hwnd c : std::vector<Hwnd>(w->children)) paintPendingFrames(c);
}

Window* nextWindowToPaint(Hwnd filter) {
    State& s = state();
    if (!s.paintMaybe) return nullptr;
    paintPendingFrames(getDesktopWindow());
    Window* w = paintableIn(getDesktopWindow(), filter, false);
    // Only a full look that found nothing may say that nothing needs painting
    // (hidden windows keep their areas and are looked at again when shown).
    if (!w && !filter) s.paintMaybe = false;
    return w;
}

}  // namespace core

using namespace core;

Surface* core::surfaceAsIs(Hwnd hwnd) {
    Window* w = find(hwnd);
    return w ? &w->surface : nullptr;
}

Surface* windowSurface(Hwnd hwnd) {
    Window* w = find(hwnd);
    if (!w) return nullptr;
    glSurfaceWanted(hwnd);
    return &w->surface;
}

Point clientOrigin(Hwnd hwnd) {
    Window* w = find(hwnd);
    return w ? Point{w->client.left, w->client.top} : Point{};
}

bool invalidateRect(Hwnd hwnd, const Rect* rect, bool erase) {
    if (!hwnd) {
        for (Hwnd h : topLevelWindows()) invalidateRect(h, nullptr, erase);
        return true;
    }
    Window* w = find(hwnd);
    if (!w) return false;
    invalidateClient(*w, rect, erase);
    return true;
}

bool validateRect(Hwnd hwnd, const Rect* rect) {
    Window* w = find(hwnd);
    if (!w) return false;
    if (!rect) {
        w->update = {};
    } else {
        Rect v = intersect(*rect, w->update);
        // A bounding rectangle can only shrink when the validated part covers whole sides.
        if (v == w->update) w->update = {};
        else if (v.left <= w->update.left && v.right >= w->update.right) {
            if (v.top <= w->update.top) w->update.top = std::max(w->update.top, v.bottom);
            else if (v.bottom >= w->update.bottom) w->update.bottom = std::min(w->update.bottom, v.top);
        } else if (v.top <= w->update.top && v.bottom >= w->update.bottom) {
            if (v.left <= w->update.left) w->update.left = std::max(w->update.left, v.right);
            else if (v.right >= w->update.right) w->update.right = std::min(w->update.right, v.left);
        }
        if (w->update.empty()) w->update = {};
    }
    if (w->update.empty()) w->eraseNeeded = false;
    w->internalPaint = false;
    if (state().lastPainted == hwnd) state().paintedInARow = 0;
    return true;
}

bool getUpdateRect(Hwnd hwnd, Rect* out, bool erase) {
    Window* w = find(hwnd);
    if (!w) return false;
    if (out) *out = w->update;
    bool pending = !w->update.empty();
    if (pending && erase && w->eraseNeeded) {
        w->eraseArea = w->update;
        w->eraseNeeded = false;
        if (!sendMessage(hwnd, WM_ERASEBKGND, 0, 0)) {
            if ((w = find(hwnd))) w->eraseNeeded = true;
        }
    }
    return pending;
}

bool updateWindow(Hwnd hwnd) {
    Window* w = find(hwnd);
    if (!w) return false;
    if (w->ncPaintNeeded && (w->style & WS_VISIBLE)) {
        sendMessage(hwnd, WM_NCPAINT, 1, 0);
        if (!(w = find(hwnd))) return true;
        w->ncPaintNeeded = false;
    }
    if ((w->style & WS_VISIBLE) && (!w->update.empty() || w->internalPaint)) sendMessage(hwnd, WM_PAINT, 0, 0);
    return true;
}

namespace {
// Every window below hwnd, each before its own children, as the paint
// cycle orders them: a control on a pane is as current as the pane.
void updateDescendants(Hwnd hwnd) {
    Window* w = find(hwnd);
    if (!w) return;
    for (Hwnd c : std::vector<Hwnd>(w->children)) {
        updateWindow(c);
        updateDescendants(c);
    }
}
}  // namespace

bool redrawWindow(Hwnd hwnd, const Rect* rect, uint32_t flags) {
    Window* w = find(hwnd ? hwnd : getDesktopWindow());
    if (!w) return false;
    Hwnd h = w->handle;
    if (flags & RDW_INVALIDATE) invalidateClient(*w, rect, (flags & RDW_ERASE) != 0);
    if (flags & RDW_INTERNALPAINT) w->internalPaint = true, state().paintMaybe = true;
    if (flags & RDW_FRAME) w->ncPaintNeeded = true, state().paintMaybe = true;
    if (flags & RDW_VALIDATE) validateRect(h, rect);
    if (flags & RDW_NOERASE) w->eraseNeeded = false;
    if ((flags & RDW_ALLCHILDREN) && !(flags & RDW_NOCHILDREN)) {
        for (Hwnd c : std::vector<Hwnd>(w->children)) {
            Window* k = find(c);
            if (!k) continue;
            Rect childArea;
            Rect* pr = nullptr;
            if (rect) {
                childArea = offset(*rect, -k->rect.left - k->client.left, -k->rect.top - k->client.top);
                pr = &childArea;
            }
            redrawWindow(c, pr, flags & ~(RDW_UPDATENOW | RDW_ERASENOW));
        }
    }
    if (flags & RDW_UPDATENOW) {
        updateWindow(h);
        if ((flags & RDW_ALLCHILDREN) && find(h)) updateDescendants(h);
    } else if ((flags & RDW_ERASENOW) && find(h) && find(h)->eraseNeeded) {
        getUpdateRect(h, nullptr, true);
    }
    return true;
}

bool beginPaint(Hwnd hwnd, PaintStruct* ps, uintptr_t hdc) {
    Window* w = find(hwnd);
    if (!w || !ps) return false;
    if (w->ncPaintNeeded) {
        sendMessage(hwnd, WM_NCPAINT, 1, 0);
        if (!(w = find(hwnd))) return false;
        w->ncPaintNeeded = false;
    }
    ps->hdc = hdc;
    ps->rcPaint = w->update;
    if (state().lastPainted == hwnd) state().paintedInARow = 0;
    ps->erase = 0;
    bool erase = w->eraseNeeded;
    w->update = {};
    w->eraseNeeded = false;
    w->internalPaint = false;
    if (erase && !ps->rcPaint.empty()) {
        // The default procedure erases exactly the area being painted.
        w->eraseArea = ps->rcPaint;
        LResult done = sendMessage(hwnd, WM_ERASEBKGND, hdc, 0);
        ps->erase = done ? 0 : 1;
    }
    return true;
}

bool endPaint(Hwnd hwnd, const PaintStruct* ps) {
    Window* w = find(hwnd);
    if (!w || !ps) return false;
    backend().surfaceChanged(hwnd, offset(ps->rcPaint, w->client.left, w->client.top));
    return true;
}

void noteSurfaceDrawn(Hwnd hwnd, const Rect& clientArea) {
    Window* w = find(hwnd);
    if (!w) return;
    backend().surfaceChanged(hwnd, offset(clientArea, w->client.left, w->client.top));
}

void setBrushColorResolver(BrushColorResolver resolver) { state().brushResolver = resolver; }

}  // namespace kvui
