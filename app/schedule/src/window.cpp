// The layout of the schedule window, sub-window 202: the chart pane with
// the time scale, the two row areas and their frame lines, the scroll bars,
// the play bar and, in recording mode, the three recording panels.
#include "schedule/window.h"

#include <algorithm>
#include <cstring>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "hlwaz/status.h"
#include "kvui/window.h"
#include "schedule/chart.h"
#include "state.h"
#include "view/tiling.h"
#include "window/controls.h"
#include "window/winops.h"

using kv::schedule::ModuleState;
using kv::schedule::state;

namespace {

// Builds the whole window from one size and the shared view state. ckLayoutWindow reads the
// window's style and rectangle, closes it, lets ckFitRows turn the height into row counts and
// defines pane 1 from them; with a fit mode set it does so twice, with ckFitView in between.
// Scroll bars, frame lines and the play bar follow once, after the last pass, and the window is
// opened after that. The pane helpers take their sizes from the same ckRowFit, so their edges
// meet, and they return true on success; a false one ends the layout through failed().
constexpr int32_t W202 = kCkWindow;
// kChrome is the height that rows cannot use: 39 pixels above them and 73 below, the play bar
// included. At kMinWidth the chart still gets 225 - 145 = 80 pixels.
constexpr int32_t kMinWidth = 225, kChrome = 112, kBarHeight = 54;

// Closes the window so that a half-defined layout is not left open, and returns 1 so that the
// layout can leave with "return failed()".
int32_t failed()
{
    bxCloseWindow(W202);
    azerr = 1;
    return 1;
}

// A text of the play bar in font 4, colour 1.
bool text(int32_t x, int32_t y, const char* s)
{
    // The length is in bytes, not characters, which matters for the Japanese captions.
    return bxAddPaneText(W202, 4, x, y, 4, s, static_cast<int32_t>(std::strlen(s)), 1) == 0;
}

// A repeat of 2 with dx or dy at 1 gives a line two pixels thick, as the frame uses it.
bool line(int32_t p, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t repeat, int32_t dx, int32_t dy,
          int32_t colour)
{
    return bxAddPaneLine(W202, p, x1, y1, x2, y2, 1, 0, repeat, dx, dy, colour) == 0;
}

// The offset belongs to a defined field, so the definition comes first and its failure skips the
// offset.
bool field(int32_t p, int32_t f, int32_t x, int32_t y, int32_t w, int32_t h, int32_t rows, int32_t columns,
           int32_t cellWidth, int32_t cellHeight, int32_t font, int32_t offsetX, int32_t offsetY)
{
    if (bxDefineField(W202, p, f, x, y, w, h, rows, columns, 0, 0, cellWidth, cellHeight, font) != 0) return false;
    return bxSetFieldTextOffset(W202, p, f, offsetX, offsetY) == 0;
}

// Pane 1: the corner cell, the time scale and the name and chart fields.
bool chartPane(const ckRowFit& fit)
{
    const int32_t w = fit.width, h = fit.height, r = fit.rowHeight, g = fit.general, s = fit.special;
    const int32_t chart = w - 145;
    if (bxDefinePane(W202, 1, 1, 0, 0, w, h - kBarHeight) != 0) return false;
    bxClearPaneDrawing(W202, 1);
    const int32_t font = r >= 17 ? 3 : 7;
    // Centres the text in the row: r = 20 gives 4, r = 10 gives 1. For r = 5 the division gives
    // -1, so the smaller font's offset is held at 0.
    const int32_t offsetY = r >= 17 ? (r - 12) / 2 : std::max(0, (r - 8) / 2);
    // A name cell is one pixel lower than its row, except at r = 1, where nothing would be left of
    // it.
    const int32_t nameHeight = r == 1 ? 1 : r - 1;
    // Height not filled by whole rows goes to the lower field. With h = 300, r = 20, g = 6 and s =
    // 3, a is 120 and b is 68, eight more than three rows need; with s = 0, a takes all 188.
    const int32_t a = s > 0 ? g * r : h - kChrome;
    const int32_t b = s > 0 ? h - kChrome - g * r : 0;
    const int32_t specialTop = 39 + g * r;
    bool ok = field(1, 3, 4, 4, 120, 33, 2, 3, 40, 17, 3, 2, 2) &&
              field(1, 4, 126, 4, chart, 33, 2, 1, chart, 17, 3, 2, 2) &&
              field(1, 5, 4, 39, 120, a, g, 1, 120, nameHeight, font, 2, offsetY) &&
              field(1, 6, 126, 39, chart, a, g, 1, chart, r, font, 2, offsetY);
    if (s > 0) {
        ok = ok && field(1, 7, 4, specialTop, 120, b, s, 1, 120, nameHeight, font, 2, offsetY) &&
             field(1, 8, 126, specialTop, chart, b, s, 1, chart, r, font, 2, offsetY);
    } else {
        // Without special rows the two fields are still defined, at zero size, because keepFields
        // reads fields 3 to 8 whatever the split.
        ok = ok && field(1, 7, 4, specialTop, 0, 0, 0, 0, 0, 0, font, 2, offsetY) &&
             field(1, 8, 126, specialTop, 0, 0, 0, 0, 0, 0, font, 2, offsetY);
    }
    return ok;
}

// Panes 2, 3 and 5 with their scroll bars, and pane 1's frame lines.
bool barsAndFrame(const ckRowFit& fit)
{
    const int32_t w = fit.width, h = fit.height, r = fit.rowHeight, g = fit.general, s = fit.special;
    bool ok = bxDefinePane(W202, 2, 2, 126, h - 71, w - 145, 15) == 0 &&
              bxDefineControl(W202, 2, 1, 0, 0, w - 145, 15, 10, 0) == 0 &&
              bxDefinePane(W202, 3, 2, w - 17, 39, 15, g * r) == 0 &&
              bxDefineControl(W202, 3, 1, 0, 0, 15, g * r, 11, 0) == 0;
    // Pane 5 is made only when there are special rows. ckLayoutWindow deletes the old panes first,
    // so none stays from an earlier split.
    if (ok && s > 0) {
        ok = bxDefinePane(W202, 5, 2, w - 17, 39 + g * r, 15, s * r) == 0 &&
             bxDefineControl(W202, 5, 1, 0, 0, 15, s * r, 11, 0) == 0;
    }
    // The row area ends at 39 + (h - 112) = h - 73; the lowest line takes that pixel and the next,
    // just above the scroll bar at h - 71.
    for (const int32_t y : {2, 37, h - 73}) ok = ok && line(1, 2, y, w - 19, y, 2, 0, 1, 1);
    for (const int32_t x : {2, 124, w - 19}) ok = ok && line(1, x, 2, x, h - 73, 2, 1, 0, 1);
    return ok;
}

// Pane 4, the play bar, with its fields, lines and texts.
bool playBar(const ckRowFit& fit, bool recording)
{
    const int32_t w = fit.width, h = fit.height;
    bool ok = bxDefinePane(W202, 4, 1, 0, h - kBarHeight, w, kBarHeight) == 0;
    if (!ok) return false;
    bxClearPaneDrawing(W202, 4);
    // The first three fields join without a gap: 4 + 52 = 56, 56 + 32 = 88, and the third runs up
    // to the inner frame line at w - 4.
    ok = field(4, 1, 4, 8, 52, 20, 1, 1, 52, 20, 4, 2, 6) && field(4, 2, 56, 8, 32, 20, 1, 1, 32, 20, 4, 5, 6) &&
         field(4, 3, 88, 8, w - 92, 20, 1, 1, w - 92, 20, 4, 0, 0) &&
         field(4, 4, 2, 32, 120, 20, 1, 6, 20, 20, 3, 3, 3) && field(4, 5, 124, 32, 20, 20, 1, 1, 20, 20, 3, 3, 3) &&
         field(4, 11, 177, 33, 46, 18, 1, 1, 46, 18, 4, 3, 4);
    ok = ok && line(4, 0, 0, w, 0, 1, 0, 0, 4) && line(4, 0, 1, w, 1, 1, 0, 0, 3) &&
         line(4, 2, 6, w - 3, 6, 1, 0, 0, 4) && line(4, 2, 6, 2, 29, 1, 0, 0, 4) &&
         line(4, 3, 7, w - 4, 7, 1, 0, 0, 1) && line(4, 3, 7, 3, 28, 1, 0, 0, 1) &&
         line(4, 3, 28, w - 4, 28, 1, 0, 0, 0) && line(4, w - 4, 7, w - 4, 28, 1, 0, 0, 0) &&
         line(4, 2, 29, w - 3, 29, 1, 0, 0, 2) && line(4, w - 3, 6, w - 3, 29, 1, 0, 0, 2);
    ok = ok && text(155, 37, "間隔");
    if (!recording) return ok;
    ok = ok && text(228, 37, "/ 秒間") && text(292, 37, "ﾌﾚｰﾑ") && text(317, 37, "= Total 再生") &&
         text(423, 37, "秒") && text(438, 37, ", 逆再生") && text(527, 37, "秒");
    // Frames per second, total and reverse seconds: an edit and its up-down.
    struct Panel {
        // upDownX sets the 18 pixel wide up-down flush with the pane's right edge: 14 + 18 = 32
        // and 24 + 18 = 42.
        int32_t pane, x, width, upDownX;
    };
    for (const Panel& p : {Panel{11, 260, 32, 14}, Panel{12, 379, 42, 24}, Panel{13, 483, 42, 24}}) {
        // The panels are panes of their own lying over the play bar: h - 21 is its top, h - 54,
        // plus 33, level with field 11.
        ok = ok && bxDefinePane(W202, p.pane, 2, p.x, h - 21, p.width, 18) == 0 &&
             bxDefineControl(W202, p.pane, 1, 0, 0, p.width, 18, 4, 4) == 0 &&
             bxDefineControl(W202, p.pane, 2, p.upDownX, 0, 18, 18, 23, 4) == 0;
    }
    return ok;
}

// The view state's field rectangles from the definition.
void keepFields()
{
    ckViewState& v = state().view;
    for (int32_t f = 3; f <= 8; ++f) {
        // The index is the field number itself, so elements 0 to 2 are not written here.
        ckField& r = v.field[f];
        bxFieldRect(W202, 1, f, &r.left, &r.top, &r.width, &r.height);
    }
}

int32_t rowsOf(const ckViewState& v) { return v.generalCount + v.specialCount; }

}  // namespace

KV_BEGIN_C

int32_t ckRecordMode(void) { return state().recordMode; }

// Only stores the flag; the recording panels appear or go at the next ckLayoutWindow.
void ckSetRecordMode(int32_t on) { state().recordMode = on != 0 ? 1 : 0; }

// Finds the number of rows n that fit and shares them out. Special rows give way first, so general
// is at least 1. For height 170 in mode 0 with 3 special rows asked, 58 / 20 = 2 rows: one general
// and one special, each (58 - 40) / 2 + 20 = 29 pixels high.
ckRowFit ckFitRows(int32_t width, int32_t height, int32_t fitMode, int32_t rowHeight, int32_t specialShown,
                   int32_t rows)
{
    ckRowFit fit;
    fit.width = std::max(width, kMinWidth);
    fit.height = height;
    const int32_t r = fitMode == 10 ? std::max(rowHeight, 1) : 20;
    int32_t n = (height - kChrome) / r;
    if (n < 1) {
        if (fitMode == 10) {
            // Mode 10 keeps the given row height, so the window grows only to one pixel for each
            // existing row, and n is held at 1 even if a full row does not fit.
            fit.height = std::max(height, kChrome + std::max(rows, 1));
            n = std::max(1, (fit.height - kChrome) / r);
        } else {
            // Grows the window just enough for one row in each area in use: 132 pixels, or 152
            // with special rows.
            n = specialShown > 0 ? 2 : 1;
            fit.height = n * r + kChrome;
        }
    }
    if (n < specialShown + 1) {
        fit.general = 1;
        fit.special = std::max(0, n - 1);
    } else {
        fit.special = std::max(specialShown, 0);
        fit.general = n - fit.special;
    }
    // Spare height is spread evenly over the rows; a rest of fewer than n pixels stays below the
    // last one.
    fit.rowHeight = fitMode == 10 ? r : (fit.height - kChrome - 20 * n) / n + 20;
    return fit;
}

int32_t ckLayoutWindow(void)
{
    ModuleState& st = state();
    ckViewState& v = st.view;
    int32_t kind = 0, resizable = 0, frameStyle = 0, minimizeBox = 0, maximizeBox = 0;
    bxWindowStyle(W202, &kind, &resizable, &frameStyle, &minimizeBox, &maximizeBox);
    int32_t open = 0;
    bxWindowOpenState(W202, &open);
    // Room is made before the rectangle is read, and only for a closed docked window;
    // ckRedockWindow does it for an open one.
    if (open == 0 && kind < 0) awMakeRoomForPanel(W202);
    int32_t x = 0, y = 0, width = 0, height = 0;
    bxWindowRect(W202, &x, &y, &width, &height);
    if (kind == 0) {
        // Never defined: a free window of the size the settings keep.
        kind = 6, resizable = 1, frameStyle = 1;
        x = 100, y = 100;
        width = v.windowWidth > 0 ? v.windowWidth : 600;
        height = v.windowHeight > 0 ? v.windowHeight : 300;
    }
    // ckOpenWindow keeps the place of the last free window. It is used when the kind has changed
    // since, as from -6 to 6; with the same kind the window's own rectangle counts.
    if (kind > 0 && kind != st.openedKind && st.placeHeight >= 1) {
        x = st.placeX, y = st.placeY, width = st.placeWidth, height = st.placeHeight;
    }
    bxCloseWindow(W202);
    // Both passes start from the asked size, not from one that was already fitted.
    const int32_t askedWidth = width, askedHeight = height;
    ckRowFit fit;
    for (int32_t pass = 0; pass < 2; ++pass) {
        fit = ckFitRows(askedWidth, askedHeight, v.fitMode, v.rowHeight, v.specialShown, rowsOf(v));
        v.rowHeight = fit.rowHeight;
        v.generalShown = fit.general;
        // specialShown goes into ckFitRows and comes back, so a window too low for the special
        // rows lowers it in the view state too.
        v.specialShown = fit.special;
        // A docked window keeps the asked size, while a free one grows to the fitted size.
        const int32_t keptWidth = kind < 0 ? askedWidth : fit.width;
        const int32_t keptHeight = kind < 0 ? askedHeight : fit.height;
        if (bxDefineWindow(W202, x, y, keptWidth, keptHeight) != 0) return failed();
        if (bxSetWindowStyle(W202, kind, resizable, frameStyle, minimizeBox, maximizeBox) != 0) return failed();
        for (const int32_t p : {13, 12, 11, 5, 4, 3, 2, 1}) bxDeletePane(W202, p);
        if (!chartPane(fit)) return failed();
        // Rounded up, so that a column cut off at the right edge counts: width 600 and columns of
        // 40 give (455 - 1 + 40) / 40 = 12.
        v.visibleColumns = (fit.width - 145 - 1 + v.columnWidth) / std::max(v.columnWidth, 1);
        keepFields();
        // With a fit mode, ckFitView runs on the counts and rectangles just kept, and the second
        // pass lays out again with what it left in the view state.
        if (v.fitMode == 0 || pass == 1) break;
        if (v.fitMode != 10) v.firstColumn = 0;
        ckFitView(v.fitMode);
    }
    v.windowWidth = fit.width;
    v.windowHeight = fit.height;
    const bool recording = st.recordMode != 0;
    if (!barsAndFrame(fit) || !playBar(fit, recording)) return failed();
    if (bxOpenWindow(W202) != 0) return failed();
    if (recording) {
        for (const int32_t p : {11, 12, 13}) {
            // The handles are asked for once the window is open; if either is null, that pair
            // stays unlinked.
            kvui::Hwnd edit = nullptr, upDown = nullptr;
            bxControlHandle(W202, p, 1, &edit);
            bxControlHandle(W202, p, 2, &upDown);
            if (edit && upDown) ajwUpDownSetBuddy(upDown, edit);
        }
    }
    bxdspa(W202, 1, 3, 1, 1, kind < 0 ? "CASOF" : "CASON");
    return 0;
}

void ckPaneToScreen(int32_t x, int32_t y, int32_t* screenX, int32_t* screenY)
{
    *screenX = x, *screenY = y;
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(W202, 1, &pane);
    // The outputs are already set, so without a pane the caller gets its own coordinates back.
    if (!pane) return;
    const int32_t point[2] = {x, y};
    int32_t out[2] = {x, y};
    ajwClientToScreen(pane, point, 1, out);
    *screenX = out[0], *screenY = out[1];
}

KV_END_C
