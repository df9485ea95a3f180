// Window device contexts and system-colour brushes.
//
// Invariants
//  - Every DC handed out by GetDC, GetWindowDC or BeginPaint is listed with
//    its window until it is released, so ReleaseDC refuses a foreign DC.
//  - A window DC draws where its window is now, however long it is held.
//  - A system-colour brush reads the colour when it draws, not when made.
#include <algorithm>
#include <map>

#include "gdi/gdi_internal.h"
#include "kvui/gdi_window.h"
#include "menu/hooks.h"

namespace kvui {
namespace {

std::map<const DeviceContext*, Hwnd>& windowDcs() {
    static auto* m = new std::map<const DeviceContext*, Hwnd>;
    return *m;
}

// Origin and bounds of a window DC as the window is now: its client area or
// the whole window.
void placeOnWindow(DeviceContext* dc) {
    auto hwnd = static_cast<Hwnd>(const_cast<void*>(dc->owner));
    // Placing reads no pixels: the surface is brought up to date when
    // the DC draws on it or reads it.
    Surface* s = core::surfaceAsIs(hwnd);
    if (!s) return;
    dc->surface = s;
    dc->surfaceOrigin = POINT{0, 0};
    dc->surfaceBounds = RECT{0, 0, s->width, s->height};
    Rect c;
    if (!dc->clientArea || !getClientRect(hwnd, &c)) return;
    Point o = clientOrigin(hwnd);
    dc->surfaceOrigin = POINT{o.x, o.y};
    dc->surfaceBounds = RECT{o.x, o.y, o.x + c.width(), o.y + c.height()};
}

HDC makeWindowDc(Hwnd hwnd, bool client) {
    InstallGdiBrushResolver();
    Surface* s = core::surfaceAsIs(hwnd);
    if (!s) return nullptr;
    Rect c;
    if (client && !getClientRect(hwnd, &c)) return nullptr;
    HDC dc = CreateSurfaceDC(s);
    if (dc) {
        windowDcs()[dc] = hwnd;
        dc->owner = hwnd;
        dc->ownerAlive = [](const void* w) { return isWindow(static_cast<Hwnd>(const_cast<void*>(w))); };
        dc->clientArea = client;
        dc->follow = placeOnWindow;
        placeOnWindow(dc);
    }
    return dc;
}

}  // namespace

HDC GetDC(Hwnd hwnd) { return makeWindowDc(hwnd, true); }
HDC GetWindowDC(Hwnd hwnd) { return makeWindowDc(hwnd, false); }

int ReleaseDC(Hwnd hwnd, HDC dc) {
    auto it = windowDcs().find(dc);
    if (it == windowDcs().end() || it->second != hwnd) return 0;
    windowDcs().erase(it);
    DeleteDC(dc);
    Rect c;
    if (isWindow(hwnd) && getClientRect(hwnd, &c)) noteSurfaceDrawn(hwnd, c);
    return 1;
}

HDC BeginPaint(Hwnd hwnd, PaintStruct* ps) {
    if (!ps) return nullptr;
    HDC dc = GetDC(hwnd);
    if (!dc) return nullptr;
    if (!beginPaint(hwnd, ps, reinterpret_cast<uintptr_t>(dc))) {
        windowDcs().erase(dc);
        DeleteDC(dc);
        return nullptr;
    }
    IntersectClipRect(dc, ps->rcPaint.left, ps->rcPaint.top, ps->rcPaint.right, ps->rcPaint.bottom);
    return dc;
}

bool EndPaint(Hwnd hwnd, const PaintStruct* ps) {
    if (!ps) return false;
    auto* dc = reinterpret_cast<HDC>(ps->hdc);
    auto it = windowDcs().find(dc);
    if (it != windowDcs().end() && it->second == hwnd) {
        windowDcs().erase(it);
        DeleteDC(dc);
    }
    return endPaint(hwnd, ps);
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= kSysColorCount) return nullptr;
    InstallGdiBrushResolver();
    static BrushData* brushes[kSysColorCount] = {};
    if (!brushes[index]) {
        auto b = std::make_unique<BrushData>();
        b->stock = true;
        b->sysColour = index;
        brushes[index] = static_cast<BrushData*>(registerObject(std::move(b)));
    }
    return brushes[index];
}

bool GdiBrushColor(uintptr_t brush, uint32_t* colorRef) {
    if (!colorRef) return false;
    if (brush >= 1 && brush <= static_cast<uintptr_t>(kSysColorCount)) {
        *colorRef = getSysColor(static_cast<int>(brush - 1));
        return true;
    }
    const BrushData* b = live<BrushData>(reinterpret_cast<GdiObject*>(brush));
    if (!b || b->style == BS_NULL) return false;
    if (b->sysColour >= 0) {
        *colorRef = getSysColor(b->sysColour);
        return true;
    }
    *colorRef = colorRefFromPixel(resolvePixel(nullptr, b->colour) & 0xFFFFFF);
    return true;
}

void InstallGdiBrushResolver() { setBrushColorResolver(&GdiBrushColor); }

// The brush a FillRect is given as a system colour index + 1.
const BrushData* sysColourBrushOf(HBRUSH value) {
    auto v = reinterpret_cast<uintptr_t>(value);
    if (v < 1 || v > static_cast<uintptr_t>(kSysColorCount)) return nullptr;
    return static_cast<const BrushData*>(GetSysColorBrush(static_cast<int>(v - 1)));
}

uint32_t sysColourPixel(int index) { return pixelFromColorRef(getSysColor(index) & 0xFFFFFF); }

}  // namespace kvui
