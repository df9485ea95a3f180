// Layout and drawing of menu bars and popup menus, in the default GUI font
// and the menu colours of the system.
#include <algorithm>

#include "core/caption.h"
#include "core/state.h"
#include "kvui/font.h"
#include "kvui/gdi.h"
#include "menu/hooks.h"
#include "menu/menu_internal.h"

namespace kvui::menu {

namespace {
constexpr int kBarPad = 7;        // each side of a bar item's text
constexpr int kCheckColumn = 20;  // left of a popup item's text
constexpr int kArrowColumn = 18;  // right of it, for the submenu arrow
constexpr int kAccelGap = 24;     // between text and accelerator name
constexpr int kSeparatorHeight = 9;

// Gives the surface's pixel form, for fill(). Text drawing takes the colour from getSysColor()
// unconverted, so the two must not be mixed.
uint32_t sysPixel(int index) { return pixelFromColorRef(getSysColor(index)); }

// Cuts the rectangle to the surface first, so callers may pass one that reaches past the edges.
// right and bottom are exclusive.
void fill(Surface& s, Rect r, uint32_t px) {
    r = intersect(r, {0, 0, s.width, s.height});
    for (int y = r.top; y < r.bottom; ++y) std::fill(s.row(y) + r.left, s.row(y) + r.right, px);
}

// The text before and after the first tab.
std::pair<std::string, std::string> splitTab(const std::string& t) {
    size_t tab = t.find('\t');
    if (tab == std::string::npos) return {t, {}};
    return {t.substr(0, tab), t.substr(tab + 1)};
}

// Needs a device context only to have a font, hence the one-pixel surface; DT_CALCRECT measures
// without drawing. The font must be the one drawText() selects, or the layout would not fit the
// text.
Size measure(const std::string& text) {
    if (text.empty()) return {0, 0};
    Surface scratch(1, 1);
    HDC dc = CreateSurfaceDC(&scratch);
    if (!dc) return {0, 0};
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    DeleteDC(dc);
    return {r.right - r.left, r.bottom - r.top};
}

// Drawing is confined to area. The callers give only the horizontal alignment in format; a single,
// vertically centred line is added here.
void drawText(Surface& s, const Rect& area, const std::string& text, uint32_t colorRef, unsigned format) {
    if (text.empty() || area.empty()) return;
    RECT bounds{area.left, area.top, area.right, area.bottom};
    HDC dc = CreateSurfaceDC(&s, POINT{0, 0}, &bounds);
    if (!dc) return;
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    // Keeps the highlight already filled behind the text.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colorRef);
    RECT r{area.left, area.top, area.right, area.bottom};
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &r, format | DT_SINGLELINE | DT_VCENTER);
    DeleteDC(dc);
}

int itemHeight(const Item& it) {
    if (it.separator()) return kSeparatorHeight;
    return std::max(getSystemMetrics(SM_CYMENU) - 1, measure(splitTab(it.text).first).cy + 4);
}

// The radio mark is two overlapping bars, 5 by 7 and 7 by 5, which together make a 7 by 7 dot
// without its corners. The tick is made of columns one pixel wide and three tall.
void drawCheck(Surface& s, Rect cell, bool radio, uint32_t px) {
    int cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;
    if (radio) {
        fill(s, {cx - 2, cy - 3, cx + 3, cy + 4}, px);
        fill(s, {cx - 3, cy - 2, cx + 4, cy + 3}, px);
        return;
    }
    // A tick: down-right for three pixels, then up-right for five.
    for (int i = 0; i < 3; ++i) fill(s, {cx - 4 + i, cy - 1 + i, cx - 3 + i, cy + 2 + i}, px);
    for (int i = 0; i < 5; ++i) fill(s, {cx - 1 + i, cy + 1 - i, cx + i, cy + 4 - i}, px);
}

// Four columns of heights 7, 5, 3 and 1 form a triangle pointing right.
void drawArrow(Surface& s, Rect cell, uint32_t px) {
    int cx = (cell.left + cell.right) / 2 - 2, cy = (cell.top + cell.bottom) / 2;
    for (int i = 0; i < 4; ++i) fill(s, {cx + i, cy - 3 + i, cx + i + 1, cy + 4 - i}, px);
}
}  // namespace

// The bar in window coordinates, directly below the caption. It is empty for an unknown, child or
// minimized window and for one without a menu; drawBar() then draws nothing.
Rect barRect(Hwnd hwnd) {
    core::Window* w = core::find(hwnd);
    if (!w || (w->style & WS_CHILD) || !w->idOrMenu || (w->style & WS_MINIMIZE)) return {};
    Rect in = core::frameInsets(*w);
    int capH = 0;
    // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared: a window with
    // only a border has no caption height.
    if ((w->style & WS_CAPTION) == WS_CAPTION)
        capH = (w->exStyle & WS_EX_TOOLWINDOW) ? getSystemMetrics(SM_CYSMCAPTION) : getSystemMetrics(SM_CYCAPTION);
    int edge = in.left;
    return {edge, edge + capH, w->rect.width() - edge, edge + capH + getSystemMetrics(SM_CYMENU)};
}

// Rectangles are relative to the bar's corner, and drawBar() shifts them into the window.
// out.items keeps the order of m.items, one rectangle for each, so an index means the same item in
// both.
BarLayout layoutBar(Hwnd hwnd, const Menu& m) {
    BarLayout out;
    Rect bar = barRect(hwnd);
    int h = getSystemMetrics(SM_CYMENU) - 1;
    int x = 0, right = bar.width();
    out.mdiChild = maximizedMdiChild(hwnd);
    // A maximized MDI child takes the left end for its icon and the right end for its buttons.
    // With h = 18 and a bar 300 wide, close spans 284 to 298, restore 268 to 282 and minimize 254
    // to 268, leaving 18 to 252 for the items.
    if (out.mdiChild) {
        out.childIcon = {0, 0, h, h};
        int b = h - 4;
        out.childClose = {right - 2 - b, 2, right - 2, 2 + b};
        out.childRestore = offset(out.childClose, -(b + 2), 0);
        out.childMin = offset(out.childRestore, -b, 0);
        x = h;
        right = out.childMin.left - 2;
    }
    // Items from MFT_RIGHTJUSTIFY on line up against the right end.
    size_t rightFrom = m.items.size();
    for (size_t i = 0; i < m.items.size(); ++i)
        if (m.items[i].type & MFT_RIGHTJUSTIFY) { rightFrom = i; break; }
    std::vector<int> widths;
    // A separator gets width 0 but still an entry, which keeps the indices in step.
    for (const Item& it : m.items)
        widths.push_back(it.separator() ? 0 : measure(splitTab(it.text).first).cx + 2 * kBarPad);
    for (size_t i = 0; i < rightFrom; ++i) {
        out.items.push_back({x, 0, x + widths[i], h});
        x += widths[i];
    }
    int tail = 0;
    for (size_t i = rightFrom; i < m.items.size(); ++i) tail += widths[i];
    // When space runs out, the right group starts where the left one ends instead of covering it.
    // With x = 120 and right = 300, a tail of 50 starts at 250 and a tail of 200 at 120.
    int rx = std::max(x, right - tail);
    for (size_t i = rightFrom; i < m.items.size(); ++i) {
        out.items.push_back({rx, 0, rx + widths[i], h});
        rx += widths[i];
    }
    return out;
}

// Rectangles start at (0, 0) and share one width. drawPopup() calls this again, so drawing and
// layout agree.
std::vector<Rect> layoutPopup(const Menu& m, Size* clientSize) {
    int textW = 0, accelW = 0;
    for (const Item& it : m.items) {
        if (it.separator()) continue;
        auto [t, a] = splitTab(it.text);
        textW = std::max(textW, measure(t).cx);
        accelW = std::max(accelW, measure(a).cx);
    }
    // The widest text and the widest accelerator may come from different items. Widths 80 and 40
    // give 20 + 80 + 24 + 40 + 18 = 182; without accelerators the gap goes too, giving 118.
    int width = std::max(60, kCheckColumn + textW + (accelW ? kAccelGap + accelW : 0) + kArrowColumn);
    std::vector<Rect> rects;
    int y = 0;
    for (const Item& it : m.items) {
        int h = itemHeight(it);
        rects.push_back({0, y, width, y + h});
        y += h;
    }
    // A menu without items still gets a height of 4.
    if (clientSize) *clientSize = {width, std::max(y, 4)};
    return rects;
}

void drawBar(Hwnd hwnd, Surface& s, int selected, bool) {
    core::Window* w = core::find(hwnd);
    Menu* m = w ? findMenu(w->idOrMenu) : nullptr;
    Rect bar = barRect(hwnd);
    if (!m || bar.empty()) return;
    fill(s, bar, sysPixel(COLOR_MENU));
    BarLayout lay = layoutBar(hwnd, *m);
    for (size_t i = 0; i < m->items.size() && i < lay.items.size(); ++i) {
        const Item& it = m->items[i];
        if (it.separator()) continue;
        Rect r = offset(lay.items[i], bar.left, bar.top);
        // An item is lit by the tracking selection or by its own MFS_HILITE state. A negative
        // selected matches no item.
        bool hot = static_cast<int>(i) == selected || (it.state & MFS_HILITE);
        if (hot) fill(s, r, sysPixel(COLOR_HIGHLIGHT));
        // Gray wins over the highlight for the text, while a selected gray item still gets the
        // highlight behind it.
        int colour = it.grayed() ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
        drawText(s, r, splitTab(it.text).first, getSysColor(colour), DT_CENTER);
    }
    // Drawn after the items, so the icon and buttons stay on top where a crowded bar overlaps
    // them.
    if (lay.mdiChild) {
        // The maximized child's system menu and its three buttons.
        core::drawSystemIcon(s, offset(lay.childIcon, bar.left, bar.top));
        core::drawCaptionButton(s, offset(lay.childMin, bar.left, bar.top), core::CaptionGlyph::Minimize, true);
        core::drawCaptionButton(s, offset(lay.childRestore, bar.left, bar.top), core::CaptionGlyph::Restore, true);
        core::drawCaptionButton(s, offset(lay.childClose, bar.left, bar.top), core::CaptionGlyph::Close, true);
    }
}

// origin is where the popup's top left corner falls in s.
void drawPopup(Surface& s, Point origin, const Menu& m, int selected) {
    Size size;
    std::vector<Rect> rects = layoutPopup(m, &size);
    fill(s, {origin.x, origin.y, origin.x + size.cx, origin.y + size.cy}, sysPixel(COLOR_MENU));
    for (size_t i = 0; i < m.items.size(); ++i) {
        const Item& it = m.items[i];
        Rect r = offset(rects[i], origin.x, origin.y);
        if (it.separator()) {
            // An etched line, dark above light. In a separator from 0 to 9, y is 3: the shadow
            // takes row 3 and the highlight row 4.
            int y = (r.top + r.bottom) / 2 - 1;
            fill(s, {r.left + 1, y, r.right - 1, y + 1}, sysPixel(COLOR_BTNSHADOW));
            fill(s, {r.left + 1, y + 1, r.right - 1, y + 2}, sysPixel(COLOR_BTNHIGHLIGHT));
            continue;
        }
        bool hot = static_cast<int>(i) == selected;
        if (hot) fill(s, r, sysPixel(COLOR_HIGHLIGHT));
        int colour = it.grayed() ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
        uint32_t px = sysPixel(colour);
        if (it.state & MFS_CHECKED) drawCheck(s, {r.left, r.top, r.left + kCheckColumn, r.bottom}, (it.type & MFT_RADIOCHECK) != 0, px);
        auto [text, accel] = splitTab(it.text);
        // Text and accelerator share one rectangle, aligned left and right. The width from
        // layoutPopup() keeps at least kAccelGap between them.
        drawText(s, {r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom}, text, getSysColor(colour), DT_LEFT);
        drawText(s, {r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom}, accel, getSysColor(colour), DT_RIGHT);
        if (it.sub) drawArrow(s, {r.right - kArrowColumn, r.top, r.right, r.bottom}, px);
    }
}

}  // namespace kvui::menu
