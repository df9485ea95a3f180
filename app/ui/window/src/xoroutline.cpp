// XOR outline on the desktop overlay.
//
// Invariants
//  - One pen is kept for the line type, width and colour it was made for and
//    remade only when one of them changes; it is never left selected.
#include <vector>

#include "kvui/gdi_window.h"
#include "window/frames.h"
#include "window/xoroutline.h"

using namespace kvui;

namespace {

struct CachedPen {
    HPEN pen = nullptr;
    int style = -1;
    int32_t width = -1;
    COLORREF colour = CLR_INVALID;
};

HPEN outlinePen(int style, int32_t width, COLORREF colour) {
    static CachedPen cache;
    if (cache.pen && cache.style == style && cache.width == width && cache.colour == colour) return cache.pen;
    if (cache.pen) DeleteObject(cache.pen);
    cache = {CreatePen(style, width, colour), style, width, colour};
    return cache.pen;
}

int lineStyleOf(int32_t type) {
    switch (type) {
    case 1: return PS_DASH;
    case 2: return PS_DOT;
    case 3: case 4: return PS_DASHDOT;
    case 5: case 6: case 7: return PS_DASHDOTDOT;
    default: return PS_SOLID;
    }
}

bool isSegment(int32_t kind) { return kind == 5 || kind == 10005; }

}  // namespace

extern "C" {

KV_EXPORT void ajwXorOutline(const int32_t* list, int32_t length, int32_t lineType, int32_t penWidth,
                             const int32_t* colourA, const int32_t* colourB) {
    Hwnd overlay = myMainRefs().overlay;
    if (!overlay || !list || length < 2) return;
    const COLORREF colour = RGB((colourA ? colourA[0] : 0) ^ (colourB ? colourB[0] : 0),
                                (colourA ? colourA[1] : 0) ^ (colourB ? colourB[1] : 0),
                                (colourA ? colourA[2] : 0) ^ (colourB ? colourB[2] : 0));
    HPEN pen = outlinePen(lineStyleOf(lineType), penWidth, colour);
    HDC dc = GetDC(overlay);
    if (!dc || !pen) {
        if (dc) ReleaseDC(overlay, dc);
        return;
    }
    // Screen coordinates: the overlay's client origin sits at its screen position.
    Point origin{0, 0};
    clientToScreen(overlay, &origin);
    SetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
    const int oldRop = SetROP2(dc, R2_XORPEN);
    const int oldBk = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    int32_t i = 0;
    while (i + 2 <= length) {
        const int32_t kind = list[i], n = list[i + 1];
        if (n < 0 || n > length - i - 2) break;
        const int32_t* xy = list + i + 2;
        if (isSegment(kind)) {
            // A segment of two points (n = 4) draws its line too.
            if (n >= 2) MoveToEx(dc, xy[0], xy[1], nullptr);
            if (n >= 4) LineTo(dc, xy[2], xy[3]);
        } else if (n >= 4) {
            std::vector<POINT> pts(static_cast<size_t>(n / 2));
            for (size_t k = 0; k < pts.size(); ++k) pts[k] = {xy[2 * k], xy[2 * k + 1]};
            Polyline(dc, pts.data(), static_cast<int>(pts.size()));
        }
        i += 2 + n;
    }
    SelectObject(dc, oldPen);
    SetBkMode(dc, oldBk);
    SetROP2(dc, oldRop);
    ReleaseDC(overlay, dc);
}

}  // extern "C"
