// Target path, table grid lines, cell decorations and small panel helpers.
#include "forms/target.h"

#include <algorithm>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "toolkit.h"
#include "window/backbuffer.h"
#include "window/dock.h"
#include "window/gditext.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/wrappers.h"
#include "state.h"

namespace {

using namespace bx;


// The cell (its window, rectangle and font) of field f for drawing.
struct Cell {
    Hwnd window = nullptr;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    kvui::HFONT font = nullptr;
};
bool gridCell(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, Cell* c) {
    const int32_t saved = azerr;
    const bool ok = bxCellRectChecked(n, p, f, row, column, &c->window, &c->left, &c->top, &c->right, &c->bottom,
                                      &c->font) == 0;
    azerr = saved;
    return ok && c->window && c->window != bxNoCellWindow();
}
bool listCell(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, Cell* c) {
    const int32_t saved = azerr;
    bxListCellRect(n, p, f, row, column, &c->window, &c->left, &c->top, &c->right, &c->bottom, &c->font);
    azerr = saved;
    return c->window && c->window != bxNoCellWindow();
}

void drawVertical(Hwnd w, int32_t x, int32_t top, int32_t bottom, int32_t pen, int32_t style, int32_t colour) {
    myDrawLinePalette(w, x, top, x, bottom, pen, style, colour, 0);
}
void drawHorizontal(Hwnd w, int32_t y, int32_t left, int32_t right, int32_t pen, int32_t style, int32_t colour) {
    myDrawLinePalette(w, left, y, right, y, pen, style, colour, 0);
}

// Lines at start, start + each size in display order while they stay within
// [low, high]: at high itself the line is drawn at high - 1.
template <typename Draw>
void listLines(int32_t low, int32_t high, int64_t start, const std::vector<int32_t>& sizes,
               const std::vector<int32_t>& order, Draw draw) {
    int64_t at = start;
    auto line = [&] {
        if (at < low) return true;
        if (at < high) draw(static_cast<int32_t>(at));
        else if (at == high) draw(high - 1);
        return at <= high;
    };
    if (!line()) return;
    for (int32_t k : order) {
        if (k < 1 || k > static_cast<int32_t>(sizes.size())) break;
        at += sizes[static_cast<size_t>(k - 1)];
        if (!line()) return;
    }
}
int64_t shownExtent(const std::vector<int32_t>& sizes, const std::vector<int32_t>& order, int32_t shown) {
    int64_t sum = 0;
    for (int32_t k : order) {
        if (k < 1 || k > shown || k > static_cast<int32_t>(sizes.size())) break;
        sum += sizes[static_cast<size_t>(k - 1)];
    }
    return sum;
}

// Field borders: the four line pairs by grey level (0: none).
int32_t fieldBorder(BxWindowNo n, int32_t p, int32_t f, const int32_t (&greys)[4]) {
    Hwnd window = nullptr;
    if (n > 0 && p > 0 && f > 0) bxPaneHandle(n, p, &window);
    int32_t x = 0, y = 0, width = 0, height = 0;
    if (window) bxFieldRect(n, p, f, &x, &y, &width, &height);
    if (!window || width == 0 || height == 0) return kv::fail(2);
    const int32_t r = x + width - 1, b = y + height - 1;
    auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t grey) {
        if (grey <= 0) return;
        const int32_t rgb[3] = {grey, grey, grey};
        myDrawLine(window, x1, y1, x2, y2, 1, 0, rgb, 0);
    };
    line(x - 1, y - 1, r, y - 1, greys[0]), line(x - 1, y - 1, x - 1, b, greys[0]);
    line(x - 2, y - 2, r + 1, y - 2, greys[1]), line(x - 2, y - 2, x - 2, b + 1, greys[1]);
    line(x - 1, b + 1, r + 1, b + 1, greys[2]), line(r + 1, y - 1, r + 1, b + 1, greys[2]);
    line(x - 2, b + 2, r + 2, b + 2, greys[3]), line(r + 2, y - 2, r + 2, b + 2, greys[3]);
    return 0;
}

Hwnd controlWindow(BxWindowNo n, int32_t p, int32_t f) {
    Hwnd h = nullptr;
    bxControlHandle(n, p, f, &h);
    return h;
}

}  // namespace

const BxTarget& bxTarget() { return kv::forms::formsState().target.target; }
void bxResetTarget() { kv::forms::formsState().target.target = BxTarget{}; }
void bxResetProgressPoll() { kv::forms::formsState().target.progressShown = 0; }

extern "C" {

KV_EXPORT int32_t bxSetTarget(int32_t level, int32_t number) {
    if (level < 1 || level > 3) return kv::fail(3);
    if (level > kv::forms::formsState().target.target.depth + 1 || (level > 1 && kv::forms::formsState().target.target.record[level - 2] == 0)) return kv::fail(1);
    int32_t record = 0;
    Hwnd window = nullptr;
    if (level == 1) {
        record = bx::window(number);
        if (record) bxWindowHandle(number, &window);
    } else if (level == 2) {
        const int32_t n = kv::forms::formsState().target.target.number[0];
        record = pane(n, number);
        if (record) bxPaneHandle(n, number, &window);
    } else {
        const int32_t n = kv::forms::formsState().target.target.number[0], p = kv::forms::formsState().target.target.number[1];
        const int32_t paneRec = pane(n, p);
        if (const int32_t field = fieldOf(paneRec, number)) {
            record = field;
            window = kv::forms::formsState().target.target.window[1];
        } else if (const int32_t control = controlOf(paneRec, number)) {
            record = control;
            bxControlHandle(n, p, number, &window);
        }
    }
    if (record == 0) return kv::fail(2);
    const size_t at = static_cast<size_t>(level - 1);
    kv::forms::formsState().target.target.number[at] = number;
    kv::forms::formsState().target.target.record[at] = record;
    kv::forms::formsState().target.target.window[at] = window;
    for (size_t k = at + 1; k < 3; ++k) kv::forms::formsState().target.target.number[k] = kv::forms::formsState().target.target.record[k] = 0, kv::forms::formsState().target.target.window[k] = nullptr;
    kv::forms::formsState().target.target.depth = level;
    return 0;
}

KV_EXPORT int32_t bxTargetCellText(int32_t row, int32_t column, int32_t fill, const char* text, int32_t length,
                                   int32_t textColour, int32_t multiLine, int32_t alignment) {
    if (kv::forms::formsState().target.target.depth < 3) return kv::fail(1);
    Hwnd window = kv::forms::formsState().target.target.window[1];
    int32_t l = 0, t = 0, r = 0, b = 0;
    kvui::HFONT font = nullptr;
    const int32_t saved = azerr;
    const bool ok = bxCellRect(kv::forms::formsState().target.target.record[2], row, column, &l, &t, &r, &b, &font) == 0;
    azerr = saved;
    if (!ok || !window) return kv::fail(1);
    myFillRectPalette(window, l + 1, t + 1, r - l - 2, b - t - 2, fill);
    if (length != 0)
        ajwDrawTextBox(window, l + 1, t + 1, r - l - 2, b - t - 2, text, length, textColour, font, multiLine,
                       alignment);
    return 0;
}

KV_EXPORT int32_t bxksen(int32_t penWidth, int32_t penStyle, int32_t colour) {
    if (kv::forms::formsState().target.target.depth < 3) return kv::fail(1);
    const int32_t field = kv::forms::formsState().target.target.record[2];
    Hwnd window = kv::forms::formsState().target.target.window[1];
    int32_t w[14] = {};
    getN(field, 1, 14, w);
    int32_t ox = 0, oy = 0;
    const int32_t saved = azerr;
    if (bxPaneOffsetOfHandle(window, &ox, &oy) != 0) ox = oy = 0;
    azerr = saved;
    const int32_t L = coord(int64_t{w[0]} - ox), T = coord(int64_t{w[1]} - oy);
    const int32_t R = coord(int64_t{L} + w[2]), B = coord(int64_t{T} + w[3]);
    auto vertical = [&](int32_t x, int32_t bottom) { drawVertical(window, x, T, bottom - 1, penWidth, penStyle, colour); };
    if (static_cast<int8_t>(lowByte(w[5])) == 1) {
        const int32_t rows = w[6], columns = w[7];
        if (rows < 1 || columns < 1) return 0;
        const int32_t cw = w[2] / columns, rh = w[3] / rows;
        if (cw < 1 || rh < 1) return 0;
        int64_t x = L;
        for (; x < R; x += cw) vertical(static_cast<int32_t>(x), B);
        if (x == R) vertical(R - 1, B);
        int64_t y = T;
        for (; y < B; y += rh) drawHorizontal(window, static_cast<int32_t>(y), L, R - 1, penWidth, penStyle, colour);
        if (y == B) drawHorizontal(window, B - 1, L, R - 1, penWidth, penStyle, colour);
        return 0;
    }
    kv::WorkLevel level("bxksen");
    const std::vector<int32_t> widths = bxListColumnWidths(field), heights = bxListRowHeights(field);
    const std::vector<int32_t> columns = bxListColumnOrder(field), rows = bxListRowOrder(field);
    const int32_t shownColumns = w[7], shownRows = w[6];
    const int32_t right =
        coord(std::min<int64_t>(R, int64_t{L} - w[12] + shownExtent(widths, columns, shownColumns)));
    const int32_t bottom = coord(std::min<int64_t>(B, int64_t{T} - w[13] + shownExtent(heights, rows, shownRows)));
    std::vector<int32_t> shownOrder;
    for (int32_t k : columns) {
        if (k < 1 || k > shownColumns) break;
        shownOrder.push_back(k);
    }
    listLines(L, right, int64_t{L} - w[12], widths, shownOrder, [&](int32_t x) { vertical(x, bottom); });
    shownOrder.clear();
    for (int32_t k : rows) {
        if (k < 1 || k > shownRows) break;
        shownOrder.push_back(k);
    }
    listLines(T, bottom, int64_t{T} - w[13], heights, shownOrder, [&](int32_t y) {
        drawHorizontal(window, y, L, right - 1, penWidth, penStyle, colour);
    });
    return 0;
}

KV_EXPORT int32_t bxSunkenFieldBorder(BxWindowNo n, int32_t p, int32_t f) {
    return fieldBorder(n, p, f, {90, 130, 210, 255});
}
KV_EXPORT int32_t bxRaisedFieldBorder(BxWindowNo n, int32_t p, int32_t f, int32_t full) {
    if (full == 1) return fieldBorder(n, p, f, {210, 255, 130, 90});
    return fieldBorder(n, p, f, {0, 255, 130, 0});
}

KV_EXPORT void bxCellBevel(int32_t type, BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column,
                           int32_t colourA, int32_t colourB) {
    Cell c;
    const bool found = type == 2 || type == 3 ? listCell(n, p, f, row, column, &c) : gridCell(n, p, f, row, column, &c);
    if (!found) return;
    if (type == 4 || type == 5) {
        if (c.left > 1) c.left -= 2;
        if (c.top > 1) c.top -= 2;
        c.right += 2, c.bottom += 2;
    }
    const int32_t width = c.right - c.left + 1, height = c.bottom - c.top + 1;
    if (type % 2 != 0) ajwDrawBevel(c.window, c.left, c.top, width, height, colourA, colourB, colourB);
    else ajwDrawBevelSwapped(c.window, c.left, c.top, width, height, colourA, colourB, colourB);
}
KV_EXPORT void bxGridCellBevelSunken(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t a,
                                     int32_t b) {
    bxCellBevel(0, n, p, f, row, column, a, b);
}
KV_EXPORT void bxGridCellBevelRaised(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t a,
                                     int32_t b) {
    bxCellBevel(1, n, p, f, row, column, a, b);
}
KV_EXPORT void bxListCellBevelSunken(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t a,
                                     int32_t b) {
    bxCellBevel(2, n, p, f, row, column, a, b);
}
KV_EXPORT void bxListCellBevelRaised(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t a,
                                     int32_t b) {
    bxCellBevel(3, n, p, f, row, column, a, b);
}
KV_EXPORT void bxGridCellBevelSunkenWide(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t a,
                                         int32_t b) {
    bxCellBevel(4, n, p, f, row, column, a, b);
}
KV_EXPORT void bxGridCellBevelRaisedWide(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t a,
                                         int32_t b) {
    bxCellBevel(5, n, p, f, row, column, a, b);
}

KV_EXPORT void bxCellTextFillAt(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t fill,
                                const char* text, int32_t length, int32_t dx, int32_t dy, int32_t textColour) {
    Cell c;
    if (!gridCell(n, p, f, row, column, &c)) return;
    myFillRectPalette(c.window, c.left, c.top, c.right - c.left, c.bottom - c.top, fill);
    if (length != 0) ajwDrawTextPalette(c.window, c.left + dx, c.top + dy, text, length, textColour, c.font);
}
KV_EXPORT void bxCellTextStripAt(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t fill,
                                 const char* text, int32_t length, int32_t dx, int32_t dy, int32_t textColour) {
    Cell c;
    if (!gridCell(n, p, f, row, column, &c)) return;
    int32_t half = 0, height = 0;
    myFontHeight(c.font, &half, &height);
    const int64_t width = int64_t{std::max(length, 0)} * half;
    myFillRectPalette(c.window, c.left + dx, c.top + dy, coord(width), height, fill);
    if (length != 0) ajwDrawTextPalette(c.window, c.left + dx, c.top + dy, text, length, textColour, c.font);
}
KV_EXPORT void bxCellTextRgb(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, const char* text,
                             int32_t length, const int32_t* rgb) {
    Cell c;
    if (length == 0 || !rgb || !gridCell(n, p, f, row, column, &c)) return;
    int32_t tx = 0, ty = 0;
    bxFieldTextOrigin(n, p, f, &tx, &ty);
    ajwDrawTextRgb(c.window, c.left + tx, c.top + ty, text, length, rgb, c.font);
}
KV_EXPORT int32_t bxRemoveCellTip(BxWindowNo n, int32_t p, int32_t f, int32_t toolId) {
    const int32_t paneRec = pane(n, p);
    const int32_t kind = paneRec ? paneKind(paneRec) : 0;
    Hwnd window = nullptr;
    if (kind == 1) bxPaneHandle(n, p, &window);
    else if (kind == 3) window = controlWindow(n, p, f);
    else return kv::fail(1);
    if (!window) return kv::fail(2);
    myDeleteTip(window, toolId);
    return 0;
}

KV_EXPORT int32_t bxDefineFieldRect(BxWindowNo n, int32_t p, int32_t f, int32_t x, int32_t y, int32_t width,
                                    int32_t height) {
    const int32_t paneRec = pane(n, p);
    if (!paneRec || f < 1) return kv::fail(1);
    if (!isCanvas(paneKind(paneRec)) || f > 987) return kv::fail(2);
    use(n);
    const int32_t current = f <= entryCount(paneRec) ? word(paneRec, 13 + f) : 0;
    if (current < 0 || (current > 0 && !fieldOf(paneRec, f))) return kv::fail(2);
    int32_t field = current;
    if (field == 0) {
        if (bxPoolTake(&field) != 0 || field == 0) {
            if (bxPoolEvict() != 0 || bxPoolTake(&field) != 0 || field == 0) return kv::fail(2);
        }
        if (put(paneRec, 13 + f, field) != 0) {
            release(field);
            return kv::fail(2);
        }
        if (word(paneRec, 13) < f && put(paneRec, 13, f) != 0) return kv::fail(2);
    }
    const int32_t words[6] = {x, y, width, height, paneRec, 1};
    if (putN(field, 1, 6, words) != 0) return kv::fail(2);
    changed(n);
    return 0;
}

KV_EXPORT int32_t bxgino(BxWindowNo n, int32_t p, int32_t* numbers, int32_t capacity, int32_t* count,
                         int32_t* cursor) {
    kv::WorkLevel level("bxgino");
    if (count) *count = 0;
    const int32_t paneRec = pane(n, p);
    if (!paneRec) return kv::fail(2);
    const int32_t kind = paneKind(paneRec);
    if (!carriesControls(kind)) return kv::fail(3);
    const int32_t entries = entryCount(paneRec);
    int32_t written = 0;
    const int32_t from = std::max(cursor ? *cursor : 0, 0) + 1;
    for (int32_t first = from; first <= entries; first += 100) {
        const std::vector<int32_t> batch = words(paneRec, 13 + first, std::min(100, entries - first + 1));
        for (size_t i = 0; i < batch.size(); ++i) {
            const int32_t e = batch[i];
            if (e == 0 || (kind == 3 && e > 0)) continue;
            const int32_t number = first + static_cast<int32_t>(i);
            if (written >= capacity || !numbers) {
                if (cursor) *cursor = number - 1;
                if (count) *count = written;
                return 0;
            }
            numbers[written++] = number;
        }
    }
    if (cursor) *cursor = 0;
    if (count) *count = written;
    return 0;
}

KV_EXPORT void bxSetScrollBarPos(BxWindowNo n, int32_t p, int32_t f, int32_t position) {
    ajwScrollSetPos(controlWindow(n, p, f), position);
}
KV_EXPORT void bxSetFieldTextW(BxWindowNo n, int32_t p, int32_t f, const char16_t* text, int32_t length,
                               int32_t limit) {
    if (Hwnd control = controlWindow(n, p, f)) ajwSetEditTextW(control, text, length, 0, limit);
}
KV_EXPORT void bxFocusTextW(int32_t* n, int32_t* p, int32_t* f, char16_t* buffer, int32_t capacity, int32_t* length) {
    Hwnd control = nullptr;
    if (length) *length = 0;
    ajwFocusEditTextW(&control, buffer, capacity, length);
    bxFindControl(control, n, p, f);
}

KV_EXPORT int32_t bxProgressPoll(int32_t position) {
    if (position != kv::forms::formsState().target.progressShown) {
        ajwProgressSetPos(controlWindow(kBxProgressWindow, 2, 1), position);
        kv::forms::formsState().target.progressShown = position;
    }
    myFlushButtonUp(kvui::WM_LBUTTONUP, kvui::WM_LBUTTONUP);
    kvui::Msg m;
    if (kvui::peekMessage(&m, nullptr, kvui::WM_LBUTTONDOWN, kvui::WM_LBUTTONDOWN, kvui::PM_REMOVE)) {
        const auto x = static_cast<int16_t>(m.lParam & 0xFFFF), y = static_cast<int16_t>((m.lParam >> 16) & 0xFFFF);
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        bxPointToCell(m.hwnd, x, y, &n, &p, &f, &row, &column);
        return n == kBxProgressWindow && p == 3 && f == 1 ? 1 : 0;
    }
    if (kvui::peekMessage(&m, nullptr, kvui::WM_NCLBUTTONDOWN, kvui::WM_NCLBUTTONDOWN, kvui::PM_REMOVE)) {
        int32_t n = 0;
        bxFrameToWindow(m.hwnd, &n);
        return m.wParam == 20 && n == kBxProgressWindow ? 1 : 0;
    }
    return 0;
}

KV_EXPORT int32_t bxInterruptPoll(int32_t count) { return bxProgressPoll(count); }

KV_EXPORT int32_t bxCalendarOpen(void) { return bxOpenWindow(kBxCalendarWindow); }
KV_EXPORT void bxCalendarClose(void) { bxCloseWindow(kBxCalendarWindow); }
KV_EXPORT int32_t bxCalendarGet(CalendarDate* date) {
    return ajwCalendarGet(controlWindow(kBxCalendarWindow, 1, 1), date);
}
KV_EXPORT int32_t bxCalendarSet(const CalendarDate* date) {
    return ajwCalendarSet(controlWindow(kBxCalendarWindow, 1, 1), date);
}

KV_EXPORT void bxPaneBackColour(BxWindowNo n, int32_t p, int32_t* colour) {
    const int32_t paneRec = pane(n, p);
    *colour = paneRec ? word(paneRec, 12) : 0;
}
KV_EXPORT void bxPoolWord12(int32_t record, int32_t* value) { *value = record ? word(record, 12) : 0; }

}  // extern "C"
