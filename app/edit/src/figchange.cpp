// The figure information window (29) and the figure-change tool (140).
//
// Invariants
//  - The window's rows always describe its stream buffer: a failed write
//    reads the figure again before the rows are rebuilt.
//  - The stream buffer grows before a longer text is written into it.
//  - The tool's selection, list window and table are given back on every
//    way out.
#include "edit/edithooks.h"
#include "edit/figchange.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "edit/editcmd.h"
#include "edit/inputhooks.h"
#include "edit/notice.h"
#include "edit/selection.h"
#include "edit/seltable.h"
#include "edit/services.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "hlwa4/record.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "shell/undo.h"
#include "window/controls.h"
#include "window/tables.h"

namespace {

constexpr int32_t W = kFigInfoWindow;
// kPane2 is the width of the right pane, which holds the button, the repeat boxes and, at its
// right edge, the bar of kBarW.
constexpr int32_t kRowH = kFigInfoRowHeight, kPane2 = 72, kBarW = 20, kFont = 3, kNameW = 170;
constexpr int32_t kPickRoom = 100000;

// The one state behind the window. Opening fills the stream and the rows, an edit waits here as
// raw bytes, and c7FigChangeCommit moves it into the stream and the stored figure.
struct Info {
    std::unique_ptr<FigInfoRowsState> rows = std::make_unique<FigInfoRowsState>();
    int32_t figure = 0;
    // May be longer than the figure: words tells how many entries are real, the rest is room to
    // grow.
    std::vector<double> stream;
    int32_t words = 0;
    int32_t scroll[3] = {};  // rows, rows shown, first shown
    int32_t x = 100, y = 100, width = kFigInfoMinWidth, height = 320;
    // The pending value exactly as it will lie in the stream, for row editRow. It counts only
    // while changed is true.
    std::vector<char> edit;
    int32_t editRow = -1;
    bool changed = false;
    int32_t expanded = 0;
    bool open = false;
    // Whether the last layout made a scroll bar; without one c7FigInfoDrawRows must not set it.
    bool bar = false;
    // Figure of the previous commit, used to decide whether the next one joins its undo step.
    int32_t lastCommitted = 0;
} gInfo;

// Takes 30 pixels off for the heading, and keeps one row even in a very low window so that no
// field is defined with zero rows.
int32_t visibleRows() { return std::max(1, (gInfo.height - 30) / kRowH); }

// Where the window is: its frame's area while it has one (a drag of the
// border changes the frame, not the definition), else the definition's.
void windowArea(int32_t* x, int32_t* y, int32_t* w, int32_t* h)
{
    kvui::Hwnd frame = nullptr;
    bxWindowHandle(W, &frame);
    if (frame)
        myWindowArea(frame, x, y, w, h);
    else
        bxWindowRect(W, x, y, w, h);
}

// The figure's stream in its own system into the buffer.
int32_t readFigure(int32_t figure)
{
    kv::db::ReadSettingsScope settings;
    a7SetReadFrame(0, 0);
    const int32_t stored = m_a4vc(figure) > 0 ? std::max(0, m_a4gdsz(figure)) : 0;
    // A first guess with a floor of 1000 entries: a stored size of 6000 gives 3100, a size of 0
    // gives 1000.
    size_t size = std::max<size_t>(1000, static_cast<size_t>(stored / 2 + 100));
    for (;;) {
        gInfo.stream.assign(size, 0.0);
        int32_t length = 0, cursor = 0;
        // A read into too small a buffer is expected here, so azerr is put back and only the
        // return value and cursor are judged.
        const int32_t saved = azerr;
        const int32_t r = a7ReadFigure(figure, gInfo.stream.data(), static_cast<int32_t>(size), &length, &cursor);
        azerr = saved;
        // Return 1 or a cursor left over means the figure did not fit. The buffer grows fourfold,
        // 1000 to 4000 to 16000, until the size reaches 2^24; after that the same result is a
        // failure.
        if ((r == 1 || cursor != 0) && size < (size_t{1} << 24)) {
            size *= 4;
            continue;
        }
        if (r != 0 || cursor != 0 || length < 1) return 1;
        gInfo.words = length;
        // Cuts the buffer to the figure plus 100 spare entries, so small growth needs no new
        // memory.
        gInfo.stream.resize(static_cast<size_t>(length) + 100);
        return 0;
    }
}

void fail(int32_t code)
{
    // Closing comes first, so nothing it does can replace the code then put into azerr.
    c7FigInfoClose();
    azerr = code;
}

void drawRow(int32_t r)
{
    const FigInfoRowsState& t = *gInfo.rows;
    const int32_t v = r - gInfo.scroll[2] + 1;
    if (v < 1 || v > visibleRows() || r >= t.count) return;
    char name[96], value[1024];
    c7FigInfoLabel(&t, r, name, sizeof name);
    c7FigInfoValueText(&t, gInfo.stream.data(), gInfo.words, r, 4, value, sizeof value);
    // The nesting level is used as the column and so indents the name. The limit of 10 matches the
    // ten columns c7FigInfoLayout gives the name field.
    const int32_t column = std::clamp(t.level[r], 1, 10);
    const bool header = t.kind[r] == 14;
    // On the pane's own colour (0); values that can be changed in a sunken cell.
    bxCellText(W, 1, 2, v, column, 0, name, static_cast<int32_t>(std::strlen(name)),
               header && t.address[r] < 0 ? 5 : 1);
    if (header)
        bxCellText(W, 1, 3, v, 1, 0, value, static_cast<int32_t>(std::strlen(value)), 5);
    else
        bxCellTextBoxed(W, 1, 3, v, 1, 0, value, static_cast<int32_t>(std::strlen(value)), 1, 4, 3, 0);
}

// Asks for a new value and hands it to c7FigInfoSetEdit in the row's own binary form. The stream
// is not touched here, and a cancelled or unreadable input leaves no pending edit.
int32_t editValue(int32_t row, int32_t cellRow)
{
    const FigInfoRowsState& t = *gInfo.rows;
    const int32_t klass = c7FigInfoClass(t.kind[row]);
    if (klass == 0 || t.address[row] < 0) return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(gInfo.stream.data());
    if (klass == 4) {
        int32_t length = 0;
        // Addresses are byte offsets into the stream, and a text's length lies in the four bytes
        // before it: for address 100 the length is at 96 to 99. memcpy is used because an offset
        // need not be aligned.
        std::memcpy(&length, b + t.address[row] - 4, 4);
        // The text must end inside the used part, which is 8 bytes per word. With 20 words,
        // address 150 and length 12 end at 162, past 160, and are refused.
        if (length < 0 || t.address[row] + length > 8 * gInfo.words) return 0;
        // The edit buffer fits the text (and room to type more).
        std::vector<char> text(static_cast<size_t>(std::max(length, 0) + 1024), 0);
        std::memcpy(text.data(), b + t.address[row], static_cast<size_t>(length));
        int32_t n = length, x = 0, y = 0, w = 0, h = 0;
        bxWindowRectScreen(W, &x, &y, &w, &h);
        int32_t source = W, code = 1;
        if (kv::edit::editTextHooks().bcPickDialog(1, x + w, y + 30 + cellRow * kRowH, t.name[row], &source, &code,
                                                   text.data(), static_cast<int32_t>(text.size()), &n) != 0)
            return 0;
        // An empty result is treated like a cancel, so a text cannot be emptied this way.
        if (n <= 0) return 0;
        return c7FigInfoSetEdit(row, text.data(), n);
    }
    char shown[64] = {}, typed[1025] = {};
    c7FigInfoValueText(&t, gInfo.stream.data(), gInfo.words, row, 4, shown, sizeof shown);
    int32_t length = 0, outN = 0, outCode = 0;
    const int32_t r = kv::edit::inputHooks().keyNumber(klass == 1 ? 1 : 3, W, 1, 3, cellRow, 1, shown,
                                                        static_cast<int32_t>(std::strlen(shown)), typed, 1024, &length,
                                                        &outN, &outCode);
    // Any end of input other than a plain acceptance draws the row again from the stream, which
    // puts the old value back on screen.
    if (r != 0 || outCode != -1) {
        drawRow(row);
        return 0;
    }
    if (klass == 1) {
        int32_t v = 0;
        if (m_aaatoi(typed, length, &v) != 0) return 0;
        // The value is stored in the width its kind has in the stream, so that writing it does not
        // spill over the values beside it.
        const int32_t size = c7FigInfoValueBytes(t.kind[row]);
        if (size == 1) {
            const auto c = static_cast<signed char>(v);
            return c7FigInfoSetEdit(row, &c, 1);
        }
        if (size == 2) {
            const auto s = static_cast<int16_t>(v);
            return c7FigInfoSetEdit(row, &s, 2);
        }
        return c7FigInfoSetEdit(row, &v, 4);
    }
    double v = 0;
    if (m_aaatof(typed, length, &v) != 0) return 0;
    // Class 2 is held in four bytes, the remaining class in eight.
    if (klass == 2) {
        const auto f = static_cast<float>(v);
        return c7FigInfoSetEdit(row, &f, 4);
    }
    return c7FigInfoSetEdit(row, &v, 8);
}

}  // namespace

extern "C" {

// The table object lives as long as the program and is refilled in place, so the pointer stays
// good while the rows behind it change.
const FigInfoRowsState* c7FigInfoTable(void) { return gInfo.rows.get(); }
int32_t c7FigInfoFigure(void) { return gInfo.figure; }

// Copies the bytes, so the caller may pass a local variable. One edit can wait at a time: a second
// call before the commit replaces the first.
int32_t c7FigInfoSetEdit(int32_t row, const void* value, int32_t bytes)
{
    if (row < 0 || row >= gInfo.rows->count || c7FigInfoClass(gInfo.rows->kind[row]) == 0 || bytes < 0)
        return kv::fail(1);
    gInfo.edit.assign(static_cast<const char*>(value), static_cast<const char*>(value) + bytes);
    gInfo.editRow = row;
    gInfo.changed = true;
    return 0;
}

// Only defines the window; opening or making the panes again is left to c7FigInfoOpen. rows is the
// full row count and decides whether a scroll bar is needed.
int32_t c7FigInfoLayout(int32_t rows)
{
    const int32_t shown = visibleRows();
    const int32_t width1 = gInfo.width - kPane2;
    if (bxDefineWindow(W, gInfo.x, gInfo.y, gInfo.width, gInfo.height) != 0) return 1;
    bxSetWindowTitleText(W, "図形情報チェック");
    bxSetWindowStyle(W, 3, 1, 0, 0, 0);
    if (bxDefinePane(W, 1, 1, 0, 0, width1, gInfo.height) != 0 ||
        bxDefinePane(W, 2, 2, width1, 0, kPane2, gInfo.height) != 0)
        return 1;
    // The value column takes what the name column and margins leave: a window width of 500 gives a
    // pane of 428 and a value width of 248. It does not go below 40.
    const int32_t valueW = std::max(width1 - kNameW - 10, 40);
    if (bxDefineField(W, 1, 1, 5, 5, width1 - 10, kRowH, 1, 2, 0, 0, 80, kRowH, kFont) != 0 ||
        bxDefineField(W, 1, 2, 5, 28, kNameW, shown * kRowH, shown, 10, 0, 0, 10, kRowH, kFont) != 0 ||
        bxDefineField(W, 1, 3, 5 + kNameW, 28, valueW, shown * kRowH, shown, 1, 0, 0, valueW, kRowH, kFont) != 0)
        return 1;
    // The layout runs again on each reopening, so the old ruling is removed before new lines are
    // added.
    bxClearPaneDrawing(W, 1);
    for (int32_t k = 0; k <= shown; ++k)
        bxAddPaneLine(W, 1, 10, 28 + k * kRowH, 5 + kNameW + valueW, 28 + k * kRowH, 1, 0, 1, 0, 0, 3);
    bxddef(W, 1, 1, 1, 1, "図形名称", 8, 1);
    bxDefineControl(W, 2, 2, 0, 2, 50, 20, 3, kFont);
    // The bar exists only when some rows do not fit; a bar from an earlier layout is deleted.
    gInfo.bar = shown < rows;
    if (!gInfo.bar)
        bxDeleteField(W, 2, 1);
    else if (bxDefineControl(W, 2, 1, kPane2 - kBarW, 28, kBarW, shown * kRowH, 11, kFont) != 0)
        return 1;
    return 0;
}

// Gives each visible row that stands for a repeated group a box to choose the repetition shown. A
// negative row number marks such a row, and its absolute value is the group, counted from 1.
int32_t c7FigInfoCombos(void)
{
    const FigInfoRowsState& t = *gInfo.rows;
    // The pane is made again below with the boxes of the rows now shown.
    if (gInfo.open) bxscls(W, 2);
    // Boxes belong to window lines, so after scrolling or a rebuild the old ones would sit beside
    // the wrong rows.
    for (int32_t f = 4; f < 4 + 100; ++f) bxDeleteField(W, 2, f);
    const int32_t shown = visibleRows();
    std::vector<std::pair<int32_t, int32_t>> boxes;  // (field, row)
    for (int32_t v = 1; v <= shown; ++v) {
        const int32_t r = gInfo.scroll[2] + v - 1;
        if (r >= t.count || t.number[r] >= 0) continue;
        const int32_t field = v + 3;
        if (bxDefineControl(W, 2, field, 0, 28 + (v - 1) * kRowH, 50, 120, 13, kFont) != 0) return 1;
        boxes.emplace_back(field, r);
    }
    if (gInfo.open) {
        bxCreatePaneWindow(W, 2);
        bxRedrawPane(W, 2);
    }
    // Filling is a second pass because a box has no handle until its pane has been created.
    for (const auto& [field, r] : boxes) {
        const int32_t g = -t.number[r];
        if (g < 1 || g > kFigInfoGroups) continue;
        Hwnd combo = nullptr;
        bxControlHandle(W, 2, field, &combo);
        if (!combo) continue;
        myComboClear(combo);
        for (int32_t k = 1; k <= t.group[g - 1][1]; ++k) {
            char text[12];
            std::snprintf(text, sizeof text, "%3d", k);
            int32_t index = 0;
            myComboAdd(combo, text, &index);
        }
        // Repetitions count from 1 but list positions from 0: with repetition 3 of 5 chosen,
        // position 2 is selected.
        myComboSetSel(combo, t.group[g - 1][3] - 1);
    }
    return 0;
}

// Row 0 means everything, so the first table row cannot be drawn alone; other values draw just
// that row.
int32_t c7FigInfoDrawRows(int32_t row)
{
    const FigInfoRowsState& t = *gInfo.rows;
    if (row == 0) {
        bxRedrawPane(W, 1);
        const std::string kind = t.firstCode > 0 ? std::string(t.count > 0 ? t.name[0] : "") : "";
        bxCellText(W, 1, 1, 1, 2, 0, kind.c_str(), static_cast<int32_t>(kind.size()), 5);
        // The button names what the next press will do, not the present state.
        const char* label = gInfo.expanded ? "折畳み" : "展開";
        bxSetFieldText(W, 2, 2, label, static_cast<int32_t>(std::strlen(label)), 0);
        for (int32_t r = gInfo.scroll[2]; r < t.count && r < gInfo.scroll[2] + visibleRows(); ++r) drawRow(r);
    } else {
        drawRow(row);
    }
    if (gInfo.bar) {
        const int32_t record[3] = {gInfo.scroll[0], gInfo.scroll[1], gInfo.scroll[2]};
        bxSetScrollBar(W, 2, 1, record);
    }
    return 0;
}

// Takes over the frame's size after a drag. The caller must follow with c7FigInfoOpen in mode 1,
// which lays the window out again.
void c7FigInfoResize(void)
{
    if (!gInfo.open) return;
    int32_t x = 0, y = 0, w = 0, h = 0;
    windowArea(&x, &y, &w, &h);
    gInfo.x = x;
    gInfo.y = y;
    gInfo.height = std::max(h, 60);
    gInfo.width = std::max(w, static_cast<int32_t>(kFigInfoMinWidth));
    // A window made too narrow is closed and defined anew at the minimum width; c7FigInfoOpen then
    // reads this definition back and opens it.
    if (w < kFigInfoMinWidth) {
        bxCloseWindow(W);
        gInfo.open = false;
        bxDefineWindow(W, gInfo.x, gInfo.y, gInfo.width, gInfo.height);
    }
    gInfo.scroll[1] = visibleRows();
}

// Mode 0 builds the rows from the figure and goes to the top; other modes keep rows and scroll
// position and only lay out again. A failure closes the window and returns the step: 1 reading, 2
// rows, 3 layout or boxes, 4 opening or drawing.
int32_t c7FigInfoOpen(int32_t figure, int32_t mode)
{
    if (mode == 0) {
        // The same figure is not read again while its stream is held. Whoever needs a fresh read
        // must empty the stream first, as c7FigChangeCommit does after a failure.
        if (figure != gInfo.figure || gInfo.stream.empty()) {
            gInfo.figure = 0;
            if (readFigure(figure) != 0) {
                fail(1);
                return 1;
            }
            gInfo.figure = figure;
        }
        if (c7FigInfoRows(gInfo.expanded, gInfo.stream.data(), gInfo.words, gInfo.rows.get()) != 0) {
            fail(2);
            return 2;
        }
        gInfo.scroll[0] = gInfo.rows->count;
        gInfo.scroll[1] = visibleRows();
        gInfo.scroll[2] = 0;
    }
    if (gInfo.open) {
        // Both panes are taken down before they are redefined, and made again after the layout.
        bxscls(W, 1);
        bxscls(W, 2);
    } else {
        // A closed window opens where its definition last had it.
        int32_t x = 0, y = 0, w = 0, h = 0;
        bxWindowRect(W, &x, &y, &w, &h);
        if (w > 0 && h > 0) {
            gInfo.x = x;
            gInfo.y = y;
            gInfo.width = std::max(w, static_cast<int32_t>(kFigInfoMinWidth));
            gInfo.height = std::max(h, 60);
            // The height may just have changed, so the number of rows shown is worked out again.
            if (mode == 0) gInfo.scroll[1] = visibleRows();
        }
    }
    if (c7FigInfoLayout(gInfo.rows->count) != 0) {
        fail(3);
        return 3;
    }
    if (!gInfo.open) {
        if (bxOpenWindow(W) != 0) {
            fail(4);
            return 4;
        }
        gInfo.open = true;
    } else {
        bxCreatePaneWindow(W, 1);
        bxCreatePaneWindow(W, 2);
        bxRedrawPanes(W);
    }
    bxhdsp(W);
    if (c7FigInfoCombos() != 0) {
        fail(3);
        return 3;
    }
    if (c7FigInfoDrawRows(0) != 0) {
        fail(4);
        return 4;
    }
    return 0;
}

// Also serves as the reset: it drops the pending edit and forgets the figure, so the next opening
// reads it again. Position, size and the expanded state are kept.
void c7FigInfoClose(void)
{
    if (gInfo.open) bxCloseWindow(W);
    gInfo.open = false;
    gInfo.figure = 0;
    gInfo.stream.clear();
    gInfo.stream.shrink_to_fit();
    gInfo.words = 0;
    gInfo.rows->count = 0;
    gInfo.changed = false;
    gInfo.editRow = -1;
}

// The return value is 0 in each case. The outcome is in event, where -1 marks it as used up, and
// in the pending edit, which the caller has to commit.
int32_t c7FigInfoEvent(int32_t* window, int32_t* event)
{
    if (*event == 3 || *window < 0) {
        *event = -1;
        return 0;
    }
    if (*window != W) return 0;
    switch (*event) {
    case 999: return 0;
    case 15: *event = -1; return 0;
    case 11:
        c7FigInfoResize();
        c7FigInfoOpen(gInfo.figure, 1);
        return 0;
    case 306: {
        int32_t n = 0, p = 0, f = 0, code = 0;
        bxScrollEvent(&n, &p, &f, &code);
        // Scrolling is tried on a copy, so boxes and rows are rebuilt only when the first shown
        // row really moves.
        int32_t record[3] = {gInfo.scroll[0], gInfo.scroll[1], gInfo.scroll[2]};
        bxApplyScroll(W, 2, 1, code, record);
        if (record[2] != gInfo.scroll[2]) {
            gInfo.scroll[2] = std::max(record[2], 0);
            c7FigInfoCombos();
            c7FigInfoDrawRows(0);
        }
        return 0;
    }
    case 301:
        // The figure is unchanged, so the opening in mode 0 reuses its stream and only rebuilds
        // the rows, starting at the top.
        gInfo.expanded = gInfo.expanded != 0 ? 0 : 1;
        c7FigInfoOpen(gInfo.figure, 0);
        *event = -1;
        return 0;
    default: break;
    }
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    kv::edit::inputHooks().eventCell(&n, &p, &f, &row, &column);
    if (*event == 309 && p == 2 && f >= 4) {
        // Turns the box's field back into its row: with first shown row 10, field 6 is row 12.
        const int32_t first = gInfo.scroll[2] + f - 4;
        Hwnd combo = nullptr;
        bxControlHandle(W, 2, f, &combo);
        int32_t index = 0;
        if (combo) myComboGetSel(combo, &index);
        const FigInfoRowsState& t = *gInfo.rows;
        // Worked out before c7FigInfoRepeat, which is given the same table to change. For such a
        // group redrawing is enough; for others the window is laid out again.
        const bool fixed = first >= 0 && first < t.count && t.number[first] < 0 &&
                           t.group[-t.number[first] - 1][0] == 1;
        if (c7FigInfoRepeat(gInfo.stream.data(), gInfo.words, gInfo.rows.get(), first, index + 1) != 0) {
            c7FigInfoClose();
            return 0;
        }
        if (fixed) c7FigInfoDrawRows(0);
        else c7FigInfoOpen(gInfo.figure, 1);
        return 0;
    }
    if (p == 1 && f == 3 && row >= 1 && column >= 1) {
        const int32_t r = gInfo.scroll[2] + row - 1;
        if (r < gInfo.rows->count) editValue(r, row);
    }
    return 0;
}

// Puts the pending edit into the stream, then into the stored figure within one undo step. It does
// nothing without an edit or a figure.
int32_t c7FigChangeCommit(void)
{
    if (!gInfo.changed || gInfo.figure <= 0) return 0;
    // Cleared at the start, so an edit that fails is not tried again at the next event.
    gInfo.changed = false;
    const int32_t row = gInfo.editRow;
    int32_t figure = gInfo.figure;
    // Room for a longer text before anything moves.
    const size_t need = static_cast<size_t>(gInfo.words) + gInfo.edit.size() / 8 + 2;
    if (gInfo.stream.size() < need) gInfo.stream.resize(need + 100);
    int32_t words = gInfo.words, from = -1, to = -1;
    // On success from and to give the changed words, and a negative from asks for the whole figure
    // to be written. A failure returns before the undo step is begun, so there is none to end.
    if (const int32_t r = c7FigInfoPut(gInfo.rows.get(), gInfo.stream.data(), &words,
                                       static_cast<int32_t>(gInfo.stream.size()), row, gInfo.edit.data(),
                                       static_cast<int32_t>(gInfo.edit.size()), &from, &to);
        r != 0)
        return r;
    // Must be worked out before gInfo.words takes the new length.
    const bool resized = words != gInfo.words || from < 0;
    gInfo.words = words;
    undo_begin("図形変更");
    int32_t r = 0;
    if (from < 0) {
        kv::db::ReadSettingsScope settings;
        a7SetReadFrame(0, 0);
        int32_t position = 0;
        r = a7WriteFigure(&figure, gInfo.stream.data(), gInfo.words, &position);
    } else {
        // Both ends are included: from 4 and to 6 write three words.
        r = a7PutFigureWords(figure, gInfo.stream.data() + from, to - from + 1, from);
    }
    if (r == 0) r = B0CEE62(&figure, 1);
    if (r != 0) {
        undo_abort();
        // The table is rebuilt from the figure as it is stored now.
        gInfo.stream.clear();
        c7FigInfoOpen(gInfo.figure, 0);
        return kv::fail(r);
    }
    // Successive edits of one figure join into a single undo step. c7FigChange sets lastCommitted
    // to 0 at its start, so its first commit does not join an earlier one.
    if (figure == gInfo.lastCommitted)
        undo_end_merge();
    else
        undo_end_plain();
    gInfo.lastCommitted = figure;
    if (gInfo.open) {
        if (resized) c7FigInfoDrawRows(0);
        else c7FigInfoDrawRows(row + 1 > 0 ? row : 0);
        // The length in front of a text may have changed with it, so the row above is drawn again
        // too.
        if (c7FigInfoClass(gInfo.rows->kind[row]) == 4 && row > 0) c7FigInfoDrawRows(row - 1);
    }
    return 0;
}

// Runs the tool until it is cancelled. Each round takes one event and sends it to the selection
// list, to the information window or to a new pick in the model.
int32_t c7FigChange(int32_t* source, int32_t* event)
{
    std::vector<int32_t> picked(kPickRoom), chosen(kPickRoom);
    int32_t chosenCount = 0;
    bool selectionAdded = false, listOpened = false;
    gInfo.lastCommitted = 0;
    for (;;) {
        int32_t count = 0;
        while (kv::edit::commandHooks().pickLoop(source, event, picked.data(), kPickRoom, &count) != 0) {
        }
        bxEscapeAsCancel(*source, event);
        if (*event == 999) break;
        if (*event == 3) {
            *event = -1;
            break;
        }
        if (*source == kSelListWindow) {
            int32_t n = 0;
            const int32_t r = c7SelListEvent(*source, *event, picked.data(), kPickRoom, &n);
            if (r == 2) {
                // The list has ended itself, so the clean-up after the loop must not close it a
                // second time.
                listOpened = false;
                *event = -1;
                break;
            }
            if (r != 0 || n == 0) continue;
            // Closing first drops any pending edit and forces a fresh read, even if the same
            // figure is chosen again.
            c7FigInfoClose();
            std::copy(picked.begin(), picked.begin() + n, chosen.begin());
            chosenCount = n;
            c7FigInfoOpen(chosen[0], 0);
            continue;
        }
        if (*source == W) {
            // Closing the information window does not end the tool; picking goes on.
            if (*event == 15) {
                c7FigInfoClose();
                continue;
            }
            c7FigInfoEvent(source, event);
            // An event may have left an edit, which is stored at once, before the next event can
            // replace it.
            if (gInfo.changed) c7FigChangeCommit();
            continue;
        }
        if (count < 0 || *source > 0) continue;
        // Only a selection this tool made is cleared, so one that existed before the first pick is
        // added to, not dropped.
        if (selectionAdded) b0SelClear();
        b0SelAddKeys(picked.data(), count);
        selectionAdded = count > 0;
        if (c7sseltbl(picked.data(), count) == 0 && c7SelListOpen(1) == 0) listOpened = true;
        // A single figure is shown at once; with several the window stays closed until one is
        // chosen in the list.
        if (count == 1) {
            chosen[0] = picked[0];
            chosenCount = 1;
            c7FigInfoOpen(chosen[0], 0);
        } else {
            chosenCount = 0;
            c7FigInfoClose();
        }
    }
    (void)chosenCount;
    if (selectionAdded) b0SelClear();
    if (listOpened) c7SelListClose();
    c7FigInfoClose();
    return 0;
}

}  // extern "C"
