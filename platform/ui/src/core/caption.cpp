// Caption layout and the symbols of caption buttons and the system-menu icon.
#include "core/caption.h"

#include <algorithm>

namespace kvui::core {
namespace {

uint32_t sysPixel(int index) { return pixelFromColorRef(getSysColor(index)); }

void dot(Surface& s, int x, int y, uint32_t px) {
    if (x >= 0 && y >= 0 && x < s.width && y < s.height) s.row(y)[x] = px;
}

}  // namespace

CaptionLayout captionLayout(const Window& w) {
    CaptionLayout out;
    const uint32_t style = w.style;
    if ((style & WS_CAPTION) != WS_CAPTION) return out;
    const int edge = frameInsets(w).left, width = w.rect.width();
    const int capH = (w.exStyle & WS_EX_TOOLWINDOW) ? getSystemMetrics(SM_CYSMCAPTION) : getSystemMetrics(SM_CYCAPTION);
    out.bar = {edge, edge, width - edge, edge + capH - 1};
    if (!(style & WS_SYSMENU)) return out;
    const int side = capH - 3;
    out.icon = {edge + 1, edge + 1, edge + 1 + side, edge + 1 + side};
    const int bs = capH - 4, top = edge + 2;
    int x = width - edge - 2 - bs;
    out.close = {x, top, x + bs, top + bs - 2};
    if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
        x -= bs + 2;
        out.maximize = {x, top, x + bs, top + bs - 2};
        x -= bs;
        out.minimize = {x, top, x + bs, top + bs - 2};
    }
    return out;
}

void drawCaptionButton(Surface& s, const Rect& b, CaptionGlyph glyph, bool enabled) {
    if (b.empty()) return;
    fillRect(s, b, sysPixel(COLOR_BTNFACE));
    frameRect(s, b, sysPixel(COLOR_BTNHIGHLIGHT), sysPixel(COLOR_3DDKSHADOW));
    frameRect(s, {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, sysPixel(COLOR_BTNFACE), sysPixel(COLOR_BTNSHADOW));
    const uint32_t ink = sysPixel(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    // The symbol's square, centred in the face.
    const int g = std::max(4, std::min(b.width(), b.height()) - 5);
    const int x0 = b.left + (b.width() - g) / 2, y0 = b.top + (b.height() - g) / 2;
    switch (glyph) {
    case CaptionGlyph::Close:
        for (int i = 0; i < g; ++i) {
            for (int t = 0; t < (g >= 6 ? 2 : 1); ++t) {
                dot(s, x0 + i + t, y0 + i, ink);
                dot(s, x0 + g - 1 - i + t, y0 + i, ink);
            }
        }
        break;
    case CaptionGlyph::Minimize:
        fillRect(s, {x0 + 1, y0 + g - 2, x0 + g - 1, y0 + g}, ink);
        break;
    case CaptionGlyph::Maximize:
        frameRect(s, {x0, y0, x0 + g, y0 + g}, ink, ink);
        fillRect(s, {x0, y0 + 1, x0 + g, y0 + 2}, ink);  // the thick title edge
        break;
    case CaptionGlyph::Restore: {
        const int k = std::max(3, g - 2);
        const Rect back{x0 + g - k, y0, x0 + g, y0 + k}, front{x0, y0 + g - k, x0 + k, y0 + g};
        frameRect(s, back, ink, ink);
        fillRect(s, {back.left, back.top + 1, back.right, back.top + 2}, ink);
        fillRect(s, front, sysPixel(COLOR_BTNFACE));
        frameRect(s, front, ink, ink);
        fillRect(s, {front.left, front.top + 1, front.right, front.top + 2}, ink);
        break;
    }
    }
}

void drawSystemIcon(Surface& s, const Rect& icon) {
    if (icon.width() < 6 || icon.height() < 6) return;
    // A window: white body, a light title band, dark outline.
    const Rect win{icon.left + 1, icon.top + 2, icon.right - 1, icon.bottom - 1};
    fillRect(s, win, pixelFromColorRef(rgb(255, 255, 255)));
    fillRect(s, {win.left, win.top, win.right, win.top + 4}, sysPixel(COLOR_GRADIENTACTIVECAPTION));
    frameRect(s, win, sysPixel(COLOR_3DDKSHADOW), sysPixel(COLOR_3DDKSHADOW));
    fillRect(s, {win.left + 1, win.top + 4, win.right - 1, win.top + 5}, sysPixel(COLOR_3DDKSHADOW));
}

}  // namespace kvui::core
