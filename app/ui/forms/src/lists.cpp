// List fields and cell placement, the control helpers, cell outlines and the
// target of an event.
#include "forms/lists.h"
#include "forms/scrolling.h"

#include <cstring>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/fonts.h"
#include "forms/services.h"
#include "hlwad/worklevel.h"
#include "toolkit.h"
#include "window/events.h"
#include "window/tables.h"

namespace {

using namespace bx;

// Rows and columns beyond this are not laid out: a stored definition is
// outside input, and its counts must not make a placement run for ever.
constexpr int32_t kMostLines = 100000;

int32_t lines(int32_t count) { return std::clamp(count, 0, kMostLines); }

// Sizes of `count` lines sharing `total` pixels, from a data record of a list field.
std::vector<int32_t> sizes(int32_t field, int32_t recordWord, int32_t countWord, int32_t totalWord) {
    const int32_t count = lines(word(field, countWord));
    const int32_t total = word(field, totalWord);
    std::vector<int32_t> out(static_cast<size_t>(count), count > 0 ? total / count : 0);
    if (fieldKind(field) == 1) return out;
    const int32_t record = word(field, recordWord);
    const int32_t n = std::min(word(record, 1), count);
    if (!validRecord(record) || n <= 0) return out;
    const std::vector<int32_t> given = words(record, 2, n);
    for (size_t i = 0; i < out.size(); ++i) out[i] = given.empty() ? out[i] : given[std::min(i, given.size() - 1)];
    return out;
}

std::vector<int32_t> order(int32_t field, int32_t recordWord, int32_t countWord) {
    const int32_t count = lines(word(field, countWord));
    std::vector<int32_t> natural(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) natural[static_cast<size_t>(i)] = i + 1;
    if (fieldKind(field) == 1) return natural;
    const int32_t record = word(field, recordWord);
    const int32_t n = lines(word(record, 1));
    if (!validRecord(record) || n <= 0) return natural;
    return words(record, 2, n);
}

// Places one line of a list: the offset `at` from the field's start, in view or not.
// false when the line is not shown.
bool place(const std::vector<int32_t>& shown, const std::vector<int32_t>& size, int32_t scroll, int32_t extent,
           int32_t line, int32_t* at, int32_t* length, bool* outOfView) {
    int64_t a = -int64_t{scroll};
    for (const int32_t k : shown) {
        if (k < 1 || k > static_cast<int32_t>(size.size())) continue;
        const int32_t s = size[static_cast<size_t>(k - 1)];
        if (k != line) {
            a += s;
            if (a > extent) *outOfView = true;
            continue;
        }
        if (a + s < 0) *outOfView = true;
        *at = coord(a);
        *length = s;
        return true;
    }
    return false;
}

}  // namespace

std::vector<int32_t> bxListRowHeights(int32_t field) { return sizes(field, 9, 7, 4); }
std::vector<int32_t> bxListColumnWidths(int32_t field) { return sizes(field, 10, 8, 3); }
std::vector<int32_t> bxListRowOrder(int32_t field) { return order(field, 11, 7); }
std::vector<int32_t> bxListColumnOrder(int32_t field) { return order(field, 12, 8); }

int32_t bxScriptTableNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && !(text[i] >= '0' && text[i] <= '9')) ++i;
    if (i == text.size()) return -1;
    int32_t value = 0;
    for (int digits = 0; i < text.size() && digits < 4 && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
        value = value * 10 + (text[i] - '0');
    return value;
}

extern "C" {

KV_EXPORT int32_t bxtrsb(int32_t field, int32_t row, int32_t column, int32_t* left, int32_t* top, int32_t* right,
                         int32_t* bottom, kvui::HFONT* font) {
    kv::WorkLevel level("bxtrsb");
    if (!validRecord(field)) return kv::fail(2);
    int32_t w[15] = {};
    getN(field, 1, 15, w);
    if (row < 1 || row > w[6] || column < 1 || column > w[7]) return kv::fail(2);
    kvui::HFONT handle = nullptr;
    int32_t l = 0, t = 0, r = 0, b = 0;
    bool outOfView = false;
    if (fieldKind(field) == 1) {
        bxFontHandle(lowByte(w[12]), &handle);
        const int32_t across = w[2] / w[7], down = w[3] / w[6];
        l = coord(int64_t{w[0]} + int64_t{column - 1} * across);
        t = coord(int64_t{w[1]} + int64_t{row - 1} * down);
        r = coord(int64_t{l} + across);
        b = coord(int64_t{t} + down);
    } else {
        bxFontHandle(lowByte(w[14]), &handle);
        int32_t a = 0, width = 0, d = 0, height = 0;
        if (!place(bxListColumnOrder(field), bxListColumnWidths(field), w[12], w[2], column, &a, &width, &outOfView))
            return kv::fail(2);
        if (!place(bxListRowOrder(field), bxListRowHeights(field), w[13], w[3], row, &d, &height, &outOfView))
            return kv::fail(2);
        l = coord(int64_t{w[0]} + a), r = coord(int64_t{l} + width);
        t = coord(int64_t{w[1]} + d), b = coord(int64_t{t} + height);
    }
    if (left) *left = l;
    if (top) *top = t;
    if (right) *right = r;
    if (bottom) *bottom = b;
    if (font) *font = handle;
    return outOfView ? kv::fail(1) : 0;
}

KV_EXPORT void bxFieldGrid(BxWindowNo n, int32_t p, int32_t f, int32_t* rows, int32_t* columns) {
    const int32_t field = fieldOf(pane(n, p), f);
    if (rows) *rows = word(field, 7);
    if (columns) *columns = word(field, 8);
}

KV_EXPORT int32_t bxListCellRect(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, Hwnd* canvas,
                                 int32_t* left, int32_t* top, int32_t* right, int32_t* bottom, kvui::HFONT* font) {
    Hwnd h = nullptr;
    int32_t field = 0;
    bxFieldRecord(n, p, f, &h, &field);
    const int32_t st = bxtrsb(field, row, column, left, top, right, bottom, font);
    if (canvas) *canvas = st == 2 ? nullptr : h;
    return st;
}

KV_EXPORT void bxControlHandle(BxWindowNo n, int32_t p, int32_t f, Hwnd* control) {
    if (!control) return;
    *control = nullptr;
    const int32_t record = controlOf(pane(n, p), f);
    if (const int32_t s = word(record, 1); s > 0) myControlFromSlot(s, control);
}

KV_EXPORT void bxControlRect(BxWindowNo n, int32_t p, int32_t f, int32_t* x, int32_t* y, int32_t* width,
                             int32_t* height, int32_t* kindWord, int32_t* fontWord, int32_t* spareWord) {
    const int32_t record = controlOf(pane(n, p), f);
    if (!record) {
        if (kindWord) *kindWord = 0;
        return;
    }
    int32_t c[7] = {};
    getN(record, 4, 7, c);
    int32_t* outs[7] = {x, y, width, height, kindWord, fontWord, spareWord};
    for (int i = 0; i < 7; ++i)
        if (outs[i]) *outs[i] = c[i];
}

KV_EXPORT void bxControlRectScrolled(BxWindowNo n, int32_t p, int32_t f, int32_t* x, int32_t* y, int32_t* width,
                                     int32_t* height, int32_t* kindWord, int32_t* fontWord, int32_t* spareWord) {
    int32_t cx = 0, cy = 0;
    bxControlRect(n, p, f, &cx, &cy, width, height, kindWord, fontWord, spareWord);
    int32_t sx = 0, sy = 0;
    const int32_t saved = azerr;
    if (bxPaneScrollOffset(n, p, &sx, &sy) != 0) sx = sy = 0;
    azerr = saved;
    if (controlOf(pane(n, p), f)) {
        if (x) *x = cx - sx;
        if (y) *y = cy - sy;
    }
}

KV_EXPORT void bxFieldControl(BxWindowNo n, int32_t p, int32_t f, Hwnd* control, int32_t* kindWord,
                              kvui::HFONT* font) {
    if (control) *control = nullptr;
    if (kindWord) *kindWord = 0;
    if (font) *font = nullptr;
    const int32_t paneRec = pane(n, p);
    const int32_t record = controlOf(paneRec, f);
    if (!record) return;
    bxControlHandle(n, p, f, control);
    if (kindWord) *kindWord = word(record, 8);
    if (font) bxFontHandle(lowByte(word(record, 9)), font);
}

KV_EXPORT int32_t bxOutlineCells(BxWindowNo n) {
    const int32_t w = window(n);
    if (!w) return kv::fail(1);
    const int32_t panes = std::min(word(w, 12), 100);
    for (int32_t p = 1; p <= panes; ++p) {
        if (!pane(n, p)) continue;
        int32_t fields[100] = {}, count = 0, resume = 0;
        const int32_t saved = azerr;
        if (bxListFieldNumbers(n, p, fields, 100, &count, &resume) != 0) count = 0;
        azerr = saved;
        for (int32_t i = 0; i < count; ++i) {
            int32_t rows = 0, columns = 0;
            bxFieldGrid(n, p, fields[i], &rows, &columns);
            rows = lines(rows), columns = lines(columns);
            for (int32_t r = 1; r <= rows; ++r)
                for (int32_t c = 1; c <= columns; ++c) bxFrameCellSwapped(n, p, fields[i], r, c, 1, 1, 1);
        }
    }
    return 0;
}

KV_EXPORT int32_t bxEventTarget(BxWindowNo n, int32_t code, int32_t* subWindow, int32_t* pane, int32_t* field,
                                int32_t* row, int32_t* column) {
    int32_t s = 0, p = 0, f = 0, r = 0, c = 0;
    int32_t result = 0;
    if (n <= 0) {
        result = kv::fail(2);
    } else if ((code >= 1 && code <= 10) || code == 23) {
        bxEventCell(&s, &p, &f, &r, &c);
    } else if (code == 300) {
        char text[1024];
        int32_t length = 0;
        bxEventControlText(&s, &p, &f, text, 1023, &length);
    } else if (code == 301 || code == 307 || code == 308 || code == 309 || code == 311 || code == 312 ||
               code == 313) {
        Hwnd control = nullptr;
        myEventControl(&control);
        bxFindControl(control, &s, &p, &f);
    } else if (code == 306) {
        int32_t scrollCode = 0;
        bxScrollEvent(&s, &p, &f, &scrollCode);
    } else {
        result = kv::fail(3);
    }
    if (subWindow) *subWindow = s;
    if (pane) *pane = p;
    if (field) *field = f;
    if (row) *row = r;
    if (column) *column = c;
    return result;
}

}  // extern "C"
