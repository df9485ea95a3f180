// Sub-window events, hit testing, focus and control texts.
#include "forms/events.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/guidance.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "hlwad/worklevel.h"
#include "toolkit.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/tables.h"
#include "window/winops.h"
#include "window/wrappers.h"

namespace {

using namespace bx;

constexpr int32_t kMostPanes = 100, kMostEntries = 100;

WindowPool& pool() { return bxWindowPool(); }

Hwnd frameOfWindowRecord(int32_t w) {
    Hwnd h = nullptr;
    if (const int32_t s = word(w, 1); s > 0) myFrameFromSlot(s, &h);
    return h;
}

Hwnd controlWindow(int32_t controlRecord) {
    Hwnd h = nullptr;
    if (const int32_t s = word(controlRecord, 1); s > 0) myControlFromSlot(s, &h);
    return h;
}

// Row or column of a list field hit at `offset` pixels into the field.
int32_t listLine(const std::vector<int32_t>& shown, const std::vector<int32_t>& size, int32_t scroll,
                 int32_t offset) {
    int64_t m = int64_t{scroll} + offset;
    for (const int32_t k : shown) {
        if (k < 1 || k > static_cast<int32_t>(size.size())) continue;
        m -= size[static_cast<size_t>(k - 1)];
        if (m <= 0) return k;
    }
    return 0;
}

// Resolves a window to its sub-window (frame, else pane, else control).
int32_t subWindowOf(Hwnd window, bool* isFrame) {
    int32_t n = 0;
    bxFrameToWindow(window, &n);
    *isFrame = n != 0;
    if (n) return n;
    int32_t p = 0;
    bxPaneRecord(window, &n, &p);
    if (n) return n;
    int32_t f = 0;
    bxFindControl(window, &n, &p, &f);
    return n;
}

}  // namespace

extern "C" {

KV_EXPORT void bxWaitEvent(int32_t* n, int32_t* code) { bxWaitEventCore(0, n, code); }

KV_EXPORT void bxWaitEventCore(int32_t, int32_t* n, int32_t* code) {
    azmGuideRefresh();
    Hwnd window = nullptr;
    int32_t c = -1;
    for (;;) {
        myEventWait(&window, &c);
        if (c == -1 && !window) {
            if (code) *code = -1;
            return;
        }
        if (window && !(c >= 0xC000 && c <= 0xFFFF)) break;
    }
    bool isFrame = false;
    const int32_t sub = subWindowOf(window, &isFrame);
    if (isFrame && c == kEvMoved) {
        int32_t x = 0, y = 0, w = 0, h = 0;
        myWindowArea(window, &x, &y, &w, &h);
        const int32_t saved = azerr;
        bxDefineWindow(sub, x, y, w, h);
        azerr = saved;
    }
    if (n) *n = sub;
    if (code) *code = c;
}

KV_EXPORT void bxEventCell(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
    Hwnd window = nullptr;
    int32_t x = 0, y = 0, sub = 0, q = 0;
    ajwEventPos(&window, &x, &y);
    bxPaneRecord(window, &sub, &q);
    if (sub) {
        int32_t sx = 0, sy = 0;
        const int32_t saved = azerr;
        if (bxPaneScrollOffset(sub, q, &sx, &sy) == 0) x += sx, y += sy;
        azerr = saved;
    }
    bxPointToCell(window, x, y, n, p, f, row, column);
}

KV_EXPORT void bxEventPos(int32_t* n, int32_t* p, int32_t* x, int32_t* y) {
    Hwnd window = nullptr;
    int32_t ex = 0, ey = 0, sub = 0, q = 0;
    ajwEventPos(&window, &ex, &ey);
    bxPaneRecord(window, &sub, &q);
    if (!sub) {
        bxFrameToWindow(window, &sub);
        q = 0;
    } else {
        int32_t sx = 0, sy = 0;
        const int32_t saved = azerr;
        if (bxPaneScrollOffset(sub, q, &sx, &sy) == 0) ex += sx, ey += sy;
        azerr = saved;
    }
    if (n) *n = sub;
    if (p) *p = q;
    if (x) *x = ex;
    if (y) *y = ey;
}

KV_EXPORT void bxEventWhere(int32_t* n, int32_t* p, int32_t* f, int32_t* x, int32_t* y) {
    int32_t sn = 0, sp = 0, sf = 0;
    Hwnd window = nullptr;
    int32_t wx = 0, wy = 0;
    ajwWindowAtCursor(&window, &wx, &wy);
    bxFrameToWindow(window, &sn);
    if (!sn) bxPaneRecord(window, &sn, &sp);
    if (!sn) bxFindControl(window, &sn, &sp, &sf);
    if (n) *n = sn;
    if (p) *p = sp;
    if (f) *f = sf;
    if (x) *x = wx;
    if (y) *y = wy;
}

KV_EXPORT void bxEventValue(int32_t* value) { myEventValue(value); }

KV_EXPORT void bxEscapeAsCancel(int32_t, int32_t* code) {
    if (!code || (*code != kEvKey && *code != kEvControlKey)) return;
    int32_t value = 0;
    myEventValue(&value);
    if (value == kKeyEsc) *code = kEvRightDown;
}

KV_EXPORT void bxPointToCell(Hwnd window, int32_t x, int32_t y, int32_t* n, int32_t* p, int32_t* f, int32_t* row,
                             int32_t* column) {
    int32_t sub = 0, q = 0;
    bxPaneRecord(window, &sub, &q);
    if (n) *n = sub;
    if (p) *p = q;
    bxtrs6(sub, q, x, y, f, row, column);
}

KV_EXPORT void bxtrs6(BxWindowNo n, int32_t p, int32_t x, int32_t y, int32_t* f, int32_t* row, int32_t* column) {
    int32_t hitField = 0, hitRow = 0, hitColumn = 0;
    const int32_t paneRec = pane(n, p);
    const int32_t kind = paneKind(paneRec);
    if (paneRec && isCanvas(kind)) {
        const int32_t entries = std::min(word(paneRec, 13), kMostEntries);
        for (int32_t e = 1; e <= entries && !hitField; ++e) {
            const int32_t id = word(paneRec, 13 + e);
            if (id == 0 || (kind == 3 && id < 0) || !validRecord(magnitude(id))) continue;
            const int32_t field = magnitude(id);
            int32_t g[4] = {};
            if (getN(field, 1, 4, g) < 4) continue;
            if (x < g[0] || x > int64_t{g[0]} + g[2] || y < g[1] || y > int64_t{g[1]} + g[3]) continue;
            hitField = e;
            const int32_t rows = word(field, 7), columns = word(field, 8);
            if (fieldKind(field) == 1) {
                if (rows <= 0 || columns <= 0 || g[2] / columns == 0 || g[3] / rows == 0) break;
                hitColumn = coord(std::min<int64_t>((int64_t{x} - g[0]) / (g[2] / columns) + 1, columns));
                hitRow = coord(std::min<int64_t>((int64_t{y} - g[1]) / (g[3] / rows) + 1, rows));
            } else {
                kv::WorkLevel level("bxtrs6");
                hitRow = listLine(bxListRowOrder(field), bxListRowHeights(field), word(field, 14), coord(int64_t{y} - g[1]));
                hitColumn =
                    listLine(bxListColumnOrder(field), bxListColumnWidths(field), word(field, 13), coord(int64_t{x} - g[0]));
            }
        }
    }
    if (f) *f = hitField;
    if (row) *row = hitRow;
    if (column) *column = hitColumn;
}

KV_EXPORT void bxFrameToWindow(Hwnd window, int32_t* n) {
    if (!n) return;
    *n = 0;
    if (!window) return;
    for (int32_t i = pool().openCount - 1; i >= 0; --i) {
        const int32_t sub = magnitude(pool().openStack[static_cast<size_t>(i)]);
        const int32_t w = bx::window(sub);
        if (w && frameOfWindowRecord(w) == window) {
            *n = sub;
            return;
        }
    }
}

KV_EXPORT void bxFindControl(Hwnd window, int32_t* n, int32_t* p, int32_t* f) {
    if (n) *n = 0;
    if (p) *p = 0;
    if (f) *f = 0;
    if (!window) return;
    for (int32_t i = 0; i < pool().openCount; ++i) {
        const int32_t sub = magnitude(pool().openStack[static_cast<size_t>(i)]);
        const int32_t w = bx::window(sub);
        if (!w) return;
        const int32_t panes = std::min(word(w, 12), kMostPanes);
        for (int32_t q = 1; q <= panes; ++q) {
            const int32_t paneRec = word(w, 12 + q);
            if (!validRecord(paneRec) || !carriesControls(paneKind(paneRec))) continue;
            const int32_t entries = std::min(word(paneRec, 13), kMostEntries);
            for (int32_t e = 1; e <= entries; ++e) {
                const int32_t control = controlOf(paneRec, e);
                if (control && controlWindow(control) == window) {
                    if (n) *n = sub;
                    if (p) *p = q;
                    if (f) *f = e;
                    return;
                }
            }
        }
    }
}

KV_EXPORT int32_t bxListFrameWindows(int32_t* numbers, int32_t capacity, int32_t* count) {
    std::vector<int32_t> found;
    for (int32_t i = pool().openCount - 1; i >= 0; --i) {
        const int32_t e = pool().openStack[static_cast<size_t>(i)];
        if (e <= 0 || e == kBxMainWindow) continue;
        const int32_t kind = low16(word(window(e), 7));
        if (kind == 2 || kind == 4) found.push_back(e);
    }
    if (static_cast<int32_t>(found.size()) > capacity) return kv::fail(1);
    for (size_t i = 0; i < found.size(); ++i) numbers[i] = found[i];
    if (count) *count = static_cast<int32_t>(found.size());
    return 0;
}

KV_EXPORT int32_t bxPaneOffsetOfHandle(Hwnd window, int32_t* x, int32_t* y) {
    int32_t n = 0, p = 0;
    bxPaneRecord(window, &n, &p);
    if (!n) return kv::fail(1);
    int32_t sx = 0, sy = 0;
    if (bxPaneScrollOffset(n, p, &sx, &sy) != 0) return kv::fail(1);
    if (x) *x = sx;
    if (y) *y = sy;
    return 0;
}

KV_EXPORT int32_t bxFocusWindow(BxWindowNo n) {
    int32_t state = 0;
    bxWindowOpenState(n, &state);
    Hwnd frame = nullptr;
    bxWindowHandle(n, &frame);
    if (state == 0 || !frame) return kv::fail(1);
    mySetFocus(frame);
    return 0;
}

KV_EXPORT void bxFocusControl(BxWindowNo n, int32_t p, int32_t f, int32_t mode) {
    Hwnd control = nullptr;
    bxControlHandle(n, p, f, &control);
    if (control) ajwFocusEdit(control, mode);
}

KV_EXPORT int32_t bxFocusField(int32_t* n, int32_t* p, int32_t* f) {
    Hwnd focus = nullptr;
    ajwGetFocus(&focus);
    int32_t sn = 0, sp = 0, sf = 0;
    bxFindControl(focus, &sn, &sp, &sf);
    if (n) *n = sn;
    if (p) *p = sp;
    if (f) *f = sf;
    return sn ? 0 : kv::fail(1);
}

KV_EXPORT void bxEventControlText(int32_t* n, int32_t* p, int32_t* f, char* buffer, int32_t capacity,
                                  int32_t* length) {
    Hwnd control = nullptr;
    ajwFocusEditText(&control, buffer, capacity, length);
    bxFindControl(control, n, p, f);
}

KV_EXPORT void bxGetControlText(BxWindowNo n, int32_t p, int32_t f, char* buffer, int32_t capacity,
                                int32_t* length) {
    if (length) *length = 0;
    Hwnd control = nullptr;
    bxControlHandle(n, p, f, &control);
    if (!control || !buffer || capacity < 1) return;
    ajwGetWindowTextN(control, buffer, capacity, length);
}

KV_EXPORT void bxSetFieldText(BxWindowNo n, int32_t p, int32_t f, const char* text, int32_t length, int32_t limit) {
    Hwnd control = nullptr;
    bxControlHandle(n, p, f, &control);
    if (control) myEditSetText(control, text, length < 0 ? -1 : std::min(length, 2048), limit);
}

KV_EXPORT int32_t bxSetFieldValue(BxWindowNo n, int32_t p, int32_t f, const char* text, int32_t length) {
    Hwnd control = nullptr;
    bxControlHandle(n, p, f, &control);
    const int32_t record = controlOf(pane(n, p), f);
    if (!control || !record) return kv::fail(2);
    const size_t bytes = !text ? 0 : length < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(length));
    const std::string value(text ? text : "", bytes);
    const int32_t kind = lowByte(word(record, 8));
    const int32_t saved = azerr;
    if (kind == 1) {
        myEditSetText(control, value.c_str(), static_cast<int32_t>(value.size()), static_cast<int32_t>(value.size()));
    } else if (kind == 13) {
        int32_t index = 0;
        myComboAdd(control, value.c_str(), &index);
    } else {
        mySetWindowText(control, value.c_str());
    }
    azerr = saved;
    return 0;
}

KV_EXPORT int32_t bxEditFieldInput(BxWindowNo n, int32_t p, int32_t f, char* buffer, int32_t limit,
                                   int32_t* length) {
    if (length) *length = 0;
    int32_t state = 0;
    bxWindowOpenState(n, &state);
    Hwnd frame = nullptr;
    bxWindowHandle(n, &frame);
    if (state == 0 || !frame) return kv::fail(1);
    const int32_t paneRec = pane(n, p);
    if (paneKind(paneRec) != 2) return kv::fail(2);
    const int32_t record = controlOf(paneRec, f);
    Hwnd control = controlWindow(record);
    if (!record || !control || lowByte(word(record, 8)) != 1) return kv::fail(3);
    if (buffer && limit > 0) buffer[0] = '\0';
    for (;;) {
        ajwLimitText(control, 0, limit);
        int32_t sub = 0, code = -1;
        bxWaitEvent(&sub, &code);
        if (code >= kEvResized && code <= kEvCommand) return kv::fail(code);
        if (code != kEvEnter || sub != n) continue;
        // Read aside: Enter in another field leaves the caller's buffer alone.
        // Room for a byte past the limit: a text that fills the limit comes
        // whole, and one longer than it (set, never typed) is not taken cut;
        // the wait goes on so that it can be shortened.
        const int32_t room = std::max(limit, 0);
        std::vector<char> text(static_cast<size_t>(room) + 2, '\0');
        int32_t en = 0, ep = 0, ef = 0, got = 0;
        bxEventControlText(&en, &ep, &ef, text.data(), static_cast<int32_t>(text.size()), &got);
        if (ep == p && ef == f && en == n && got <= room) {
            if (buffer && limit > 0) {
                std::memcpy(buffer, text.data(), static_cast<size_t>(got));
                if (got < limit) buffer[got] = '\0';
            }
            if (length) *length = got;
            return 0;
        }
    }
}

}  // extern "C"
