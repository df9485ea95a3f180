// Window 290 laid out for the running command's row list: eight rows of a
// label, a key picture and a value, 15 pixels each, 142 wide, with the
// section picture left of them and the nine placement buttons right of
// them; the list scrolls so that the row being typed into is shown.
//
// Invariants
//  - first + shown never passes the list's count.
#include "materials/paramtable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "figgen/params.h"
#include "figgen/placement.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/pool.h"
#include "hlwaz/status.h"
#include "kvui/window.h"
#include "view/projection.h"
#include "view/table.h"
#include "window/controls.h"
#include "window/events.h"

namespace kv::materials::paramtable {
namespace {

// The pixel constants depend on each other: the label, key and value fields are 62, 18 and 62
// wide, which adds up to kWidth, 142. Changing a field's width means changing define(),
// keyPicture()'s x of 62 and the grid's offsets with it.
constexpr int32_t kWindow = 290, kTable = 1, kPicture = 20, kGrid = 21;
constexpr int32_t kRows = 8, kRowHeight = 15, kWidth = 142;
constexpr int32_t kPictureSide = 80, kGridWidth = 65;
constexpr int32_t kLabels = 1, kKeys = 2, kValues = 3;
constexpr int32_t kValueChars = 10;

// What the window last showed, kept between apParamTablePanel, which lays it out, and
// apParamTableEvent, which turns clicked rows back into list positions.
struct Layout {
    bool mine = false;
    // -1 matches no list, since list() returns counts of 0 and up; setting it makes the next
    // sameList() fail.
    int32_t count = -1;  // the list's count when last shown
    int32_t keys[kApParamListMax] = {};
    int32_t first = 0, shown = 0;
    int32_t picture = 0, variant = 0;
    int32_t pending = 0;  // the row typing goes on at, for callers that pass 0 back
};
Layout gL;

struct List {
    int32_t keys[kApParamListMax] = {};
    int32_t count = 0;
};

// The clamp keeps each later loop over keys inside the array, whether apParamList reports a
// negative count or one above the maximum.
List list()
{
    List l;
    l.count = std::clamp(apParamList(l.keys, kApParamListMax), 0, static_cast<int32_t>(kApParamListMax));
    return l;
}

// The count is compared first, so std::equal reads only entries that both arrays hold.
bool sameList(const List& l) { return l.count == gL.count && std::equal(l.keys, l.keys + l.count, gL.keys); }

bool open()
{
    int32_t state = 0;
    bxWindowOpenState(kWindow, &state);
    return state > 0;
}

// The window open in this layout (a part's table may have taken it since).
bool mine() { return gL.mine && ParamWindowLayout == 1 && open(); }

// Only these three numbers have a section picture here; anything else becomes 0, which define()
// and drawPictureAndGrid() take as no picture.
int32_t picture()
{
    const int32_t p = ParamPanelPicture;
    return p == 117 || p == 119 || p == 122 ? p : 0;
}

// A zero, negative or non-finite scale falls back to 1, so values of kind 7 still print as usable
// numbers.
double scale()
{
    const double s = awSheetDrawScale(awCurWin);
    return s > 0 && std::isfinite(s) ? s : 1.0;
}

// The value of key k as the table shows it: right-justified in 10
// characters in the cell, left-aligned for typing.
std::string valueText(int32_t k, bool left)
{
    ParamTableRow r{};
    if (apParamRow(k, &r) != 0) return {};
    char text[64];
    // Only kind 7 is multiplied by the sheet scale. Width 0 switches padding off, so 3.14159 gives
    // "3.14" for typing and six spaces before "3.14" in the cell.
    const double v = r.kind == 7 ? r.value * scale() : r.value;
    const int w = left ? 0 : kValueChars;
    const int n = r.kind == 1 ? std::snprintf(text, sizeof text, "%*d", w, r.intValue)
                              : std::snprintf(text, sizeof text, "%*.2f", w, v);
    // snprintf returns the length it wanted, not the length it wrote: 1e100 with two decimals
    // wants 104 characters, but text holds 63 and the terminator.
    return std::string(text, static_cast<size_t>(std::clamp(n, 0, 63)));
}

// States 2 and 3 show a key picture; any other state blanks the cell, which also wipes a picture
// left by the row drawn there before. Row 3 lands at y = 30.
void keyPicture(int32_t row, int32_t state)
{
    const char* name = state == 2 ? "PARAKEY1" : "PARAKEY0";
    if (state == 2 || state == 3) {
        bxdspc(kWindow, kTable, 62, kRowHeight * (row - 1), name, 8);
    } else {
        bxCellTextFill(kWindow, kTable, kKeys, row, 1, " ", 1, 1);
    }
}

// State 0 is drawn plain and the others boxed; edit() refuses typing on the same test, so the box
// marks the values that can be typed into.
void valueCell(int32_t row, int32_t k)
{
    const std::string text = valueText(k, false);
    const auto n = static_cast<int32_t>(text.size());
    if (apParamKeyStates[k] == 0) {
        bxCellTextFill(kWindow, kTable, kValues, row, 1, text.data(), n, 1);
    } else {
        bxCellTextBoxed(kWindow, kTable, kValues, row, 1, 0, text.data(), n, 1, 3, 4, 0);
    }
}

void drawRow(int32_t row, int32_t k)
{
    ParamTableRow r{};
    if (k < 0 || apParamRow(k, &r) != 0) return;
    // strnlen stops at the field's size, so a label that fills it without a terminator is still
    // measured correctly. An empty label is drawn as one blank to overwrite the old text.
    const auto label = static_cast<int32_t>(strnlen(r.label, sizeof r.label));
    bxCellTextFill(kWindow, kTable, kLabels, row, 1, label > 0 ? r.label : " ", std::max(label, 1), 1);
    valueCell(row, k);
    keyPicture(row, r.state);
}

void drawRows(const List& l)
{
    // Window rows count from 1 and first from 0: with first = 2, row 1 shows keys[2], the third
    // key of the list.
    for (int32_t j = 1; j <= gL.shown; ++j) drawRow(j, l.keys[gL.first + j - 1]);
}

void drawPictureAndGrid()
{
    if (gL.picture != 0) {
        char name[8];
        std::snprintf(name, sizeof name, "APP%d", gL.picture);
        bxdspa(kWindow, kPicture, 1, 1, 1, name);
    }
    if (gL.variant != 0) {
        // All nine buttons are set, not just the chosen one, so the previous choice loses its
        // check.
        const int32_t chosen = gL.variant == 1 ? ParamAnchorPoint : apBeamAnchor;
        for (int32_t f = 1; f <= 9; ++f) {
            kvui::Hwnd button = nullptr;
            bxControlHandle(kWindow, kGrid, f, &button);
            if (button) myButtonSetCheck(button, f == chosen ? 1 : 0);
        }
    }
}

// Window 290's definition for the rows shown, the picture and the grid.
bool define(int32_t rows)
{
    // The stored definition is loaded to get the window's position; only its size is replaced
    // below.
    bxCloseWindow(kWindow);
    if (bxLoadWindowDef(kWindow) != 0) return false;
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(kWindow, &x, &y, &w, &h);
    const int32_t shift = gL.picture ? kPictureSide : 0;
    // Example: three rows with picture and grid give 142 + 80 + 65 = 287 wide and max(45, 80, 73)
    // = 80 high. The 73 leaves room under the grid's frame, whose lowest line is at y = 70.
    int32_t width = kWidth, height = kRowHeight * rows;
    if (gL.picture) width += kPictureSide, height = std::max(height, kPictureSide);
    if (gL.variant) width += kGridWidth, height = std::max(height, 73);
    if (bxDefineWindow(kWindow, x, y, width, height) != 0) return false;
    // The stored definition's table field goes: this layout has its own.
    bxDeletePane(kWindow, kTable);
    if (gL.picture) {
        if (bxDefinePane(kWindow, kPicture, 1, 0, 0, kPictureSide, height) != 0 ||
            bxDefineField(kWindow, kPicture, 1, 0, 0, kPictureSide, kPictureSide, 1, 1, 0, 0, kPictureSide,
                          kPictureSide, 3) != 0)
            return false;
    } else {
        bxDeletePane(kWindow, kPicture);
    }
    if (gL.variant) {
        // The grid pane sits in window coordinates and its frame in the table pane's, which starts
        // at shift; adding shift here keeps the two aligned with or without the picture.
        if (bxDefinePane(kWindow, kGrid, 2, 147 + shift, 15, 55, 50) != 0) return false;
        bxSetPaneColour(kWindow, kGrid, 0);
        for (int32_t f = 1; f <= 9; ++f) {
            // Buttons run row by row: f = 6 is column 2 of row 1, counted from 0, so x = 35 and y
            // = 20.
            const int32_t bx = 5 + 15 * ((f - 1) % 3), by = 5 + 15 * ((f - 1) / 3);
            if (bxDefineControl(kWindow, kGrid, f, bx, by, 15, 15, 16, 4) != 0) return false;
        }
    } else {
        bxDeletePane(kWindow, kGrid);
    }
    const int32_t cells = kRowHeight * rows;
    // The table pane also covers the grid's area, because the frame and caption below are drawn in
    // it.
    if (bxDefinePane(kWindow, kTable, 1, shift, 0, width - shift, height) != 0 ||
        bxDefineField(kWindow, kTable, kLabels, 0, 0, 62, cells, rows, 1, 2, 2, 62, kRowHeight, 3) != 0 ||
        bxDefineField(kWindow, kTable, kKeys, 62, 0, 18, cells, rows, 1, 0, 0, 18, kRowHeight, 3) != 0 ||
        bxDefineField(kWindow, kTable, kValues, 80, 0, 62, cells, rows, 1, 1, 1, 60, 13, 4) != 0 ||
        bxSetFieldTextOffset(kWindow, kTable, kValues, 2, 1) != 0)
        return false;
    bxSetPaneColour(kWindow, kTable, 0);
    if (gL.variant) {
        // The grid's frame, open where its caption stands.
        const int32_t lines[5][4] = {
            {144, 10, 154, 10}, {144, 10, 144, 70}, {144, 70, 204, 70}, {204, 70, 204, 10}, {204, 10, 194, 10}};
        // The top edge is two short lines, 144 to 154 and 194 to 204, which leaves the gap for the
        // caption that starts at 157.
        for (const auto& l : lines) bxAddPaneLine(kWindow, kTable, l[0], l[1], l[2], l[3], 1, 0, 1, 0, 0, 1);
        bxAddPaneText(kWindow, kTable, 157, 4, 3, "配置点", 6, 1);
    }
    return true;
}

int32_t failed()
{
    azerr = -1;
    return -1;
}

// Brings list position pos (1-based) into the rows shown; true when the
// rows moved.
bool scrollTo(int32_t pos)
{
    // Scrolls by the least amount that shows pos: with 12 keys, 8 rows and first = 0, position 9
    // gives first = 1, so positions 2 to 9 show. The clamp keeps the last page full.
    const int32_t before = gL.first;
    if (pos <= gL.first) gL.first = pos - 1;
    else if (pos > gL.first + gL.shown) gL.first = pos - gL.shown;
    gL.first = std::clamp(gL.first, 0, std::max(gL.count - gL.shown, 0));
    return gL.first != before;
}

// Typing into the value of list position pos; see apParamTableEvent.
int32_t edit(const List& l, int32_t pos, int32_t* event, int32_t* changed, int32_t* pending)
{
    // A remembered position can lie past the end once the list has become shorter; the typing
    // chain then just ends.
    if (pos < 1 || pos > l.count) return 0;
    if (scrollTo(pos)) drawRows(l);
    const int32_t row = pos - gL.first, k = l.keys[pos - 1];
    *changed = k;
    if (apParamKeyStates[k] == 0) return 0;
    ParamTableRow r{};
    apParamRow(k, &r);
    // Each refused entry starts another round, which reads the stored value again, so the rejected
    // text is dropped and the old value offered once more.
    for (;;) {
        const std::string shown = valueText(k, true);
        char buffer[32] = {};
        int32_t length = 0, outN = 0, outCode = 0;
        const int32_t st =
            bxKeyNumberInCell(r.kind == 1 ? 1 : 3, kWindow, kTable, kValues, row, 1, shown.data(),
                              static_cast<int32_t>(shown.size()), buffer, kValueChars, &length, &outN, &outCode);
        // Leaves the stored value alone: the cell is repainted in its right-justified form, and
        // *changed is cleared so that the caller sees no change.
        const auto abandon = [&] {
            valueCell(row, k);
            *changed = 0;
            return 0;
        };
        if (outCode == 999) *event = 999;
        if (st != 0 || length <= 0 || outCode == 999) return abandon();
        int32_t next = 0;
        if (outCode == kEvLeftDown || outCode == kEvLeftDouble) {
            int32_t n = 0, p = 0, f = 0, r2 = 0, c = 0;
            bxEventCell(&n, &p, &f, &r2, &c);
            // Only a click on another shown row's value ends the typing and moves on to that row;
            // a click anywhere else, or on this same row, drops what was typed.
            if (n != kWindow || p != kTable || f != kValues || r2 < 1 || r2 > gL.shown || r2 == row) return abandon();
            next = gL.first + r2;
        } else if (outCode == kEvControlKey) {
            int32_t key = 0;
            bxEventValue(&key);
            // Moves wrap round the whole list, not just the rows shown: with 12 keys, down from 12
            // gives 12 % 12 + 1 = 1, and up from 1 gives 12.
            if (key == 9 || key == kKeyDown) next = pos % l.count + 1;
            else if (key == kKeyUp) next = pos == 1 ? l.count : pos - 1;
            else return abandon();
        }
        int32_t stored = 0;
        // next is handed on only after the value is accepted; a refusal goes back to the same cell
        // and forgets the move.
        if (apParamPanel(k, kApPanelTyped, buffer, std::min(length, kValueChars), &stored) != 0) {
            // Not a number of the key's kind, or a zero the key refuses.
            azmShowError("APPMNT", 32, 1);
            continue;
        }
        valueCell(row, k);
        // The state is read afresh because r was fetched before the value was stored.
        keyPicture(row, apParamKeyStates[k]);
        *pending = gL.pending = next;
        return 0;
    }
}

}  // namespace
}  // namespace kv::materials::paramtable

using namespace kv::materials::paramtable;

extern "C" {

// Chooses the cheapest update: nothing, a redraw of the rows, a redraw of everything, or a newly
// defined window. It also consumes ParamPanelRefresh, except when the list is empty.
int32_t apParamTablePanel(void)
{
    const List l = list();
    if (l.count == 0) {
        if (mine()) bxCloseWindow(kWindow);
        gL.count = -1;
        return 0;
    }
    const bool same = mine() && sameList(l);
    const int32_t p = picture(), v = -apParamGrid();
    // A changed key list needs a new window unless ParamPanelRefresh is 2, which redraws in the
    // existing one; a different picture or grid variant alters the size and so forces a rebuild.
    const bool rebuild = !mine() || (!same && ParamPanelRefresh != 2) || p != gL.picture || v != gL.variant;
    if (!rebuild) {
        if (ParamPanelRefresh == 2) {
            ParamPanelRefresh = 0;
            if (!same) {
                gL.count = l.count;
                std::copy(l.keys, l.keys + l.count, gL.keys);
                gL.first = std::clamp(gL.first, 0, std::max(gL.count - gL.shown, 0));
            }
            drawRows(l);
            return bxhdsp(kWindow) != 0 ? failed() : 0;
        }
        if (ParamPanelRefresh == 0) return 0;
        ParamPanelRefresh = 0;
        drawPictureAndGrid();
        drawRows(l);
        return bxhdsp(kWindow) != 0 ? failed() : 0;
    }
    // The state must be set before define() and the drawing calls, which read picture, variant,
    // shown and first from gL.
    ParamPanelRefresh = 0;
    gL.picture = p, gL.variant = v;
    gL.shown = std::min(l.count, kRows);
    gL.count = l.count;
    std::copy(l.keys, l.keys + l.count, gL.keys);
    gL.first = 0;
    gL.mine = true;
    if (!define(gL.shown) || bxOpenWindow(kWindow) != 0) {
        // Clearing mine makes the next call try the whole layout again.
        gL.mine = false;
        return failed();
    }
    ParamWindowLayout = 1;
    drawPictureAndGrid();
    drawRows(l);
    return bxhdsp(kWindow) != 0 ? failed() : 0;
}

int32_t apParamTableEvent(int32_t window, int32_t* event, int32_t* changed, int32_t* pending)
{
    // 1 tells the caller that the window is not in this layout, and the outputs are left
    // untouched; events handled or ignored here return 0.
    if (!mine()) return 1;
    *changed = 0;
    const List l = list();
    // The callers' loops hand the row back, or only call again.
    if (*pending != 0 || gL.pending != 0) {
        // The caller's row takes precedence over the remembered one. Both are cleared before
        // edit(), so an abandoned entry ends the chain instead of reopening the same row.
        const int32_t pos = *pending != 0 ? *pending : gL.pending;
        *pending = gL.pending = 0;
        return edit(l, pos, event, changed, pending);
    }
    if (window != kWindow) return 0;
    if (*event == kEvClose) {
        bxCloseWindow(kWindow);
        apParamRemove(l.keys, l.count);
        gL.shown = 0;
        gL.count = -1;
        return 0;
    }
    // A press on a placement button reports whatever apParamGridPick returns as the changed key.
    if (*event == kEvButton) {
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventTarget(kWindow, kEvButton, &n, &p, &f, &row, &column);
        if (n == kWindow && p == kGrid) *changed = apParamGridPick(f);
        return 0;
    }
    if (*event != kEvLeftDown && *event != kEvLeftDouble) return 0;
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    bxEventCell(&n, &p, &f, &row, &column);
    if (n != kWindow || p != kTable || row < 1 || row > gL.shown) return 0;
    const int32_t pos = gL.first + row;
    if (pos > l.count) return 0;
    const int32_t k = l.keys[pos - 1];
    if (f == kKeys) {
        // Only keys drawn with a picture, states 2 and 3, react to a click; the picture is then
        // redrawn from the state the click left behind.
        const int32_t s = apParamKeyStates[k];
        if (s != 2 && s != 3) return 0;
        int32_t toggled = 0;
        apParamPanel(k, kApPanelClick, nullptr, 0, &toggled);
        keyPicture(row, apParamKeyStates[k]);
        *changed = k;
        return 0;
    }
    if (f == kValues) return edit(l, pos, event, changed, pending);
    return 0;
}

int32_t apParamTableFirst(void) { return gL.first; }
int32_t apParamTableShown(void) { return gL.mine ? gL.shown : 0; }
// Forgets the layout without closing the window; with mine false, the next apParamTablePanel
// builds it anew.
void apParamTableReset(void) { gL = Layout{}; }

}  // extern "C"
