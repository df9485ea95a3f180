// The layer table's input handler: one link of the point-input driver's
// chain. It takes the events of sub-window 70 (splitter drags, scroll bars,
// the wheel, resizing and closing, clicks on the fields), changes display
// states at once and queues "B0MAIN;..." texts for the layer command.
//
// Invariants
//  - Point-input option 1 is 1 while the handler runs and is put back on
//    every exit.
//  - Nothing is handled while LayerSelectBusy is set.
//  - A splitter drag ends with its XOR line erased, on release, on a move
//    outside its pane or without the button.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/sheetsettings.h"
#include "edit/api.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/opening.h"
#include "forms/scrolling.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwaz/numtext.h"
#include "input/driver.h"
#include "internal.h"
#include "internaltable.h"
#include "layers/current.h"
#include "layers/layerhooks.h"
#include "layers/lists.h"
#include "layers/table.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "shell/inputbox.h"
#include "shell/undo.h"
#include "view/drawmode.h"
#include "view/keyset.h"
#include "view/dispswitch.h"
#include "view/table.h"
#include "window/backbuffer.h"
#include "window/modal.h"
#include "window/tables.h"

using namespace kv::layers;

namespace {

// Upper limit on the cells passed in one b0PendingShowAdd and b0ShowInWindow call; 1200 cells go
// out as 500, 500 and 200.
constexpr int32_t kBatch = 500;
constexpr int32_t kResizeCursor = 76;

// The texts the handler queues for the layer command.
struct QueuedText {
    const char* what;
    const char* text;
};
// The order must match QueuedIndex, which picks entries by position. A text ending in a space
// takes a number straight after it; one without a space is queued with an empty tail.
constexpr QueuedText kQueued[] = {
    {"new layer", "B0MAIN;LCLS "},   {"rename layer", "B0MAIN;LNCH"},  {"grid page", "B0MAIN;LCCL"},
    {"new group", "B0MAIN;LCGK "},   {"current group", "B0MAIN;LCCG "}, {"floor height", "B0MAIN;LCKT "},
    {"floor level", "B0MAIN;LCFL "}, {"display attributes", "B0MAIN;LMNO 2"}, {"layer manager", "B0MAIN;LMNO"},
};
// Positions in kQueued. A new entry has to go in at the same place in both, or later names pick
// the wrong command.
enum QueuedIndex { kNewLayer, kRenameLayer, kGridPage, kNewGroup, kCurGroup, kFloorHeight, kFloorLevel, kAttrs, kManager };

// State of a splitter drag, kept between events because each event comes in a separate call. The
// member x is where the line is drawn now, and minX to maxX is the range it may move in. startX is
// the raw press position, not clamped.
struct Drag {
    bool active = false;
    // Can be true without a drag, since just pointing at a splitter also changes the cursor.
    bool cursorSet = false;
    kvui::Hwnd pane{};
    int32_t splitter = 0, startX = 0, x = 0, minX = 0, maxX = 0, top = 0, bottom = 0;
};
Drag gDrag;

// A pair kept for callers of aqInputExtGet and aqInputExtSet; the handler itself does not read it.
struct InputExt {
    int32_t mode = 0, option = 0;
};
InputExt gInputExt;

// The length comes from the converter's count, clamped to 15 so that it cannot run past the
// 16-byte buffer.
std::string numberText(int32_t n)
{
    char buffer[16] = {};
    int32_t count = 0;
    m_aaitoa(n, 15, buffer, &count);
    return std::string(buffer, static_cast<size_t>(std::clamp(count, 0, 15)));
}

// Queues the text plus its tail and replaces the caller's event with 999, which B0LPNT then leaves
// in *event for its own caller.
bool queue(QueuedIndex i, const std::string& tail, int32_t* event)
{
    queueText(kQueued[i].text + tail);
    *event = 999;
    m_a4hflg(1);
    return true;
}

// Drawing twice at the same x erases the line, so each call to erase must use the x, pane, top and
// bottom of the call that drew it.
void redLine(int32_t x)
{
    const int32_t red[3] = {255, 0, 0};
    myDrawLine(gDrag.pane, x, gDrag.top, x, gDrag.bottom, 3, 1, red, 1);
}

// Acts only if this code set the cursor, so a shape set elsewhere is left alone.
void resetCursor()
{
    if (gDrag.cursorSet) mySetCursorShape(0);
    gDrag.cursorSet = false;
}

// Used after a column width has changed. If the layout fails, the redraw is skipped and the
// failure becomes the event's status.
int32_t laidOutAgain()
{
    if (relayoutTable() != 0) return kv::fail(2);
    kv::edit::api().b0RedrawDeferred();
    return 0;
}

// Splitter events; true when handled.
bool splitterEvent(int32_t code, int32_t* status)
{
    int32_t n = 0, p = 0, x = 0, y = 0;
    bxEventPos(&n, &p, &x, &y);
    *status = 0;
    // During a drag, code 10 is a move and code 4 the release. Both are tested before the pane
    // check below, because they may arrive from outside the table pane.
    if (gDrag.active) {
        if (code == 10) {
            // The old line has to go before gDrag.x changes; afterwards its position would be lost
            // and the line would stay on screen.
            redLine(gDrag.x);
            if (n == kTableWindow && p == kTablePane) {
                gDrag.x = std::clamp(x, gDrag.minX, gDrag.maxX);
                redLine(gDrag.x);
            } else {
                // Leaving the pane cancels the drag: the line is already erased and the column
                // widths stay as they were.
                gDrag.active = false;
                resetCursor();
            }
            return true;
        }
        if (code == 4) {
            redLine(gDrag.x);
            gDrag.active = false;
            resetCursor();
            // A release outside the pane, or at the x of the press, changes no width and saves a
            // new layout.
            if (n != kTableWindow || p != kTablePane || x == gDrag.startX) return true;
            const int32_t at = std::clamp(x, gDrag.minX, gDrag.maxX);
            // The width is worked back from the lower limit, so the offsets must agree with the
            // minX that b0SplitterHit reports. With minX 100 and a release at 160 the name column
            // gets 160 - 35 - 10 = 115; at minX itself it gets 55. A group column is 34 wide at
            // its minX, and 64 when released 30 further right.
            if (gDrag.splitter == 1) LayerTableView.nameWidth = at - (gDrag.minX - 65) - 10;
            else LayerTableView.groupWidth = at - (gDrag.minX - 34);
            *status = laidOutAgain();
            return true;
        }
    }
    if (n != kTableWindow || p != kTablePane) return false;
    int32_t sx = 0, minX = 0, maxX = 0, top = 0, bottom = 0;
    const int32_t which = b0SplitterHit(x, y, &sx, &minX, &maxX, &top, &bottom);
    // Without a drag, a move only updates the cursor. Off a splitter it returns false, so the
    // caller can go on with the event.
    if (code == 10) {
        if (which != 0) {
            mySetCursorShape(kResizeCursor);
            gDrag.cursorSet = true;
            return true;
        }
        resetCursor();
        return false;
    }
    if (which == 0 || (code != 1 && code != 7)) return false;
    // A double press fits the column to the width b0AutoColumnWidth gives and starts no drag.
    if (code == 7) {
        if (which == 1) LayerTableView.nameWidth = b0AutoColumnWidth(1);
        else LayerTableView.groupWidth = b0AutoColumnWidth(2);
        *status = laidOutAgain();
        return true;
    }
    // The pane handle must be fetched first: the new Drag copies it from gDrag.pane, and redLine
    // draws into it.
    bxPaneHandle(kTableWindow, kTablePane, &gDrag.pane);
    gDrag = Drag{true, true, gDrag.pane, which, x, std::clamp(x, minX, maxX), minX, maxX, top, bottom};
    redLine(gDrag.x);
    mySetCursorShape(kResizeCursor);
    return true;
}

int32_t visibleRows() { return b0LayerTableState()->rows; }
int32_t visibleColumns() { return b0LayerTableState()->columns; }

// Redraws whole rows with their headers after a vertical scroll. With firstRow 5 and 10 visible
// rows it covers 5 to 14, even when some lie past the last layer.
void redrawRows(const LayerGroupBlock* b)
{
    for (int32_t i = b->firstRow; i < b->firstRow + visibleRows(); ++i) {
        b0DrawLayerHeader(0, i);
        for (int32_t j = b->firstColumn; j < b->firstColumn + visibleColumns(); ++j) b0DrawCell(0, i, j);
    }
}

// The counterpart for a horizontal scroll: group headers and their cells, column by column.
void redrawColumns(const LayerGroupBlock* b)
{
    for (int32_t j = b->firstColumn; j < b->firstColumn + visibleColumns(); ++j) {
        b0DrawGroupHeader(0, j);
        for (int32_t i = b->firstRow; i < b->firstRow + visibleRows(); ++i) b0DrawCell(0, i, j);
    }
}

// Serves both scroll bars. The pane decides whether rows or columns move, and the reference
// "first" writes the new position straight into the kind's block.
void scrollEvent()
{
    int32_t n = 0, p = 0, f = 0, code = 0;
    bxScrollEvent(&n, &p, &f, &code);
    LayerGroupBlock* b = b0KindBlock(CurDocKind);
    if (!b) return;
    const bool layers = p == kLayerBarPane;
    const int32_t count = layers ? b->layerCount : b->groupCount;
    const int32_t visible = layers ? visibleRows() : visibleColumns();
    int32_t& first = layers ? b->firstRow : b->firstColumn;
    // The range is longer than the count so that the last entry can be scrolled to the top. With
    // 20 layers and 5 visible rows, last is 24 and the highest first row is 24 - 5 + 1 = 20. With
    // a single visible row it is 21, one past the last layer. When the entries are fewer than the
    // visible rows, the position stays at 1.
    const int32_t last = count < visible ? count : count - 1 + visible + (visible == 1 ? 1 : 0);
    int32_t record[3] = {last, visible, first - 1};
    bxApplyScroll(kTableWindow, p, f, code, record);
    // The record holds a zero-based position, the block a one-based one; hence the - 1 above and
    // the + 1 here. The clamp keeps the first row at 1 or more, even for an empty table.
    const int32_t next = std::clamp(record[2] + 1, 1, std::max(1, last - visible + 1));
    if (next == first) return;
    first = next;
    if (layers) redrawRows(b);
    else redrawColumns(b);
}

// Moves one row for each full 120 units of rotation: 240 takes first row 10 to 8, and less than
// 120 moves nothing. A table with fewer layers than visible rows does not scroll. The bar is set
// here as well, because no scroll bar event has moved it.
void wheelEvent()
{
    LayerGroupBlock* b = b0KindBlock(CurDocKind);
    if (!b || b->layerCount < visibleRows()) return;
    int32_t rotation = 0;
    bxEventValue(&rotation);
    b->firstRow = std::clamp(b->firstRow - rotation / 120, 1, std::max(1, b->layerCount));
    const int32_t record[3] = {b->layerCount - 1 + visibleRows(), visibleRows(), b->firstRow - 1};
    bxSetScrollBar(kTableWindow, kLayerBarPane, 1, record);
    redrawRows(b);
}

// Turns table numbers, counted from 1, into ids and then into the cell. The result starts at 0,
// and callers take 0 or less as "no cell".
int32_t cellOf(int32_t layerNo, int32_t groupNo)
{
    const int32_t k = CurDocKind;
    int32_t cell = 0;
    b0FindCell(k, b0GetLayerId(k, layerNo), b0GetGroupId(k, groupNo), &cell);
    return cell;
}
bool holdsFigures(int32_t cell) { return cell > 0 && firstRelated(cell, 4) != 0; }

// A negative state is treated as 0, so such cells pass the filters that accept state 0.
int32_t stateIn(int32_t cell)
{
    const int32_t s = b0LayerStateOfFig(LayerTableTarget, cell);
    return s < 0 ? 0 : s;
}

// 100 accepts everything; 99 and 98 split the states 0 to 7 between them, 3, 4, 5, 7 against 0, 1,
// 2, 6. Other filter values must equal the state: filter 2 takes only state 2.
bool passes(int32_t filter, int32_t state)
{
    if (filter == 100) return true;
    if (filter == 99) return state == 3 || state == 4 || state == 5 || state == 7;
    if (filter == 98) return state == 0 || state == 1 || state == 2 || state == 6;
    return state == filter;
}

// Applies a state to collected cells in batches; false when interrupted.
bool applyBatches(const std::vector<int32_t>& cells, int32_t state, bool clearEachBatch, bool* cleared)
{
    const LayerServices& s = services();
    for (size_t at = 0; at < cells.size(); at += kBatch) {
        const auto n = static_cast<int32_t>(std::min<size_t>(kBatch, cells.size() - at));
        // With clearEachBatch the pending list ends up with the last batch only; without it the
        // list is cleared once and collects them all. For 1200 cells that means 200 against 1200
        // entries.
        if (clearEachBatch || !*cleared) s.b0PendingShowClear();
        *cleared = true;
        s.b0PendingShowAdd(LayerTableTarget, cells.data() + at, n);
        // 9999 is the interruption. Batches already shown keep their new state and the rest are
        // not touched.
        if (b0ShowInWindow(LayerTableTarget, cells.data() + at, n, state) == 9999) return false;
    }
    return true;
}

// Fields 4 and 5: a row or a column of cells.
void rowOrColumn(bool row, int32_t number, bool right, int32_t* window, int32_t* event)
{
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    int32_t filter = 100, state = 0, start = 1;
    const int32_t others = row ? b->groupCount : b->layerCount;
    // Lets the same loops serve both fields: i runs over the groups for a row and over the layers
    // for a column.
    auto cellAt = [&](int32_t i) { return row ? cellOf(number, i) : cellOf(i, number); };
    // On a sheet a row button reaches only the current group's cell. For column buttons, handle()
    // has already turned away the other groups.
    const bool sheetColumn = k == kKindSheet;
    if (right) {
        int32_t from = 0, to = 0;
        // The popup wants the position inside the pane, not the table number: layer 12 with
        // firstRow 10 is row 3. A nonzero result leaves the cells unchanged, and window and event
        // carry what handle() should look at next.
        if (b0LayerStatePopup(row ? kFieldRowButtons : kFieldColumnButtons, number - (row ? b->firstRow : b->firstColumn) + 1,
                              1, window, event, &from, &to) != 0)
            return;
        filter = from;
        state = to;
    } else {
        int32_t found = 0;
        // The left button takes its new state from the first cell that holds figures and is in
        // state 0, 1, 2 or 6, or has none. That state is stepped once by cycleState and then given
        // to all collected cells, so they end up alike instead of each stepping by itself.
        for (int32_t i = 1; i <= others && found == 0; ++i) {
            if (sheetColumn && row && i != b->curGroup) continue;
            const int32_t cell = cellAt(i);
            if (!holdsFigures(cell)) continue;
            const int32_t s = b0LayerStateOfFig(LayerTableTarget, cell);
            if (s < 0 || passes(98, s)) {
                found = i;
                state = cycleState(s < 0 ? 0 : s);
            }
        }
        if (found == 0) return;
        // A row starts at the cell found, as those before it did not qualify. A column starts at 1
        // again, so earlier cells without figures also take the state.
        start = row ? found : 1;
    }
    std::vector<int32_t> cells;
    for (int32_t i = start; i <= others; ++i) {
        if (sheetColumn && row && i != b->curGroup) continue;
        const int32_t cell = cellAt(i);
        if (cell <= 0) continue;
        const int32_t s = stateIn(cell);
        // The left button leaves cells in states 3, 4, 5 and 7 as they are; only the popup can
        // change those here.
        if (!right && (s == 3 || s == 4 || s == 5 || s == 7)) continue;
        if (right && filter != 100 && !passes(filter, s)) continue;
        // Cells without figures are dropped only for a row set through the popup; in the other
        // cases they are set along with the rest.
        if (right && row && !holdsFigures(cell)) continue;
        cells.push_back(cell);
    }
    int32_t shape = 0;
    myGetCursorShape(&shape);
    mySetCursorShape(1);
    awSetDrawModeCur(1);
    bool cleared = false;
    // The result is not needed: after an interruption the repaint below still has to show the
    // batches already applied.
    applyBatches(cells, state, !row, &cleared);
    if (row) {
        for (int32_t j = b->firstColumn; j < b->firstColumn + visibleColumns(); ++j) b0DrawCell(0, number, j);
    } else {
        for (int32_t i = b->firstRow; i < b->firstRow + visibleRows(); ++i) b0DrawCell(0, i, number);
    }
    // The drag flag is -1 only for the full redraw and then gets its former value back.
    const int32_t drag = aoGetDragFlag();
    aoSetDragFlag(-1);
    awRedrawAllA();
    aoSetDragFlag(drag);
    awSetDrawModeCur(0);
    mySetCursorShape(shape);
    b0CrossLayerHook(3);
    m_a4hflg(1);
}

// Sets the state of the whole table, or of the current group's column on a sheet. Unlike the row
// and column buttons, a left click here ignores the cells' present states and whether they hold
// figures.
void corner(int32_t row, bool right, int32_t* window, int32_t* event)
{
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    int32_t filter = 100, state = 0;
    if (right) {
        int32_t from = 0, to = 0;
        if (b0LayerStatePopup(kFieldCorner, row, 1, window, event, &from, &to) != 0) return;
        filter = from;
        state = to;
    } else {
        // Indexed by the corner row clicked: rows 1, 2 and 3 give states 2, 6 and 1, and row 4
        // passes -1. Other rows do nothing.
        constexpr int32_t kRowStates[4] = {2, 6, 1, -1};
        if (row < 1 || row > 4) return;
        state = kRowStates[row - 1];
    }
    std::vector<int32_t> cells;
    for (int32_t j = 1; j <= b->groupCount; ++j) {
        if (k == kKindSheet && j != b->curGroup) continue;
        for (int32_t i = 1; i <= b->layerCount; ++i) {
            const int32_t cell = cellOf(i, j);
            if (cell <= 0) continue;
            if (filter != 100 && !passes(filter, stateIn(cell))) continue;
            cells.push_back(cell);
        }
    }
    awSetDrawModeCur(3);
    bool cleared = false;
    applyBatches(cells, state, false, &cleared);
    awSetDrawModeCur(-1);
    if (LayerTargetMode == 1) {
        int32_t list[100], n = 0, cursor = 0;
        // Windows come in lots of up to 100, and the cursor carries the position from call to
        // call. The loop ends when the cursor returns to 0 or a lot is empty.
        do {
            awEnumWins10(list, 100, &n, &cursor);
            for (int32_t i = 0; i < std::clamp(n, 0, 100); ++i) awRedrawWin(list[i]);
        } while (cursor != 0 && n > 0);
    } else {
        awRedrawWin(LayerTableTarget);
    }
    for (int32_t i = b->firstRow; i < b->firstRow + visibleRows(); ++i)
        for (int32_t j = b->firstColumn; j < b->firstColumn + visibleColumns(); ++j) b0DrawCell(0, i, j);
    b0CrossLayerHook(3);
    m_a4hflg(1);
}

// Cells without figures do not react. The left button clears the pending list before adding its
// cell; the popup path adds to what is already there.
void cellClick(int32_t layerNo, int32_t groupNo, bool right, int32_t* window, int32_t* event, int32_t row, int32_t column)
{
    const int32_t cell = cellOf(layerNo, groupNo);
    if (!holdsFigures(cell)) return;
    const LayerServices& s = services();
    if (!right) {
        s.b0PendingShowClear();
        s.b0PendingShowAdd(LayerTableTarget, &cell, 1);
        int32_t state = 0;
        b0CellToggle(LayerTableTarget, cell, 0, &state);
    } else {
        int32_t from = 0, to = 0;
        if (b0LayerStatePopup(kFieldCells, row, column, window, event, &from, &to) != 0) return;
        s.b0PendingShowAdd(LayerTableTarget, &cell, 1);
        b0ShowInWindow(LayerTableTarget, &cell, 1, to);
    }
    b0DrawCell(0, layerNo, groupNo);
    b0CrossLayerHook(3);
    m_a4hflg(1);
}

// A click past the last layer asks for a new one under the number clicked, a double click on the
// current layer renames it, and other clicks make the layer current.
void layerClick(int32_t layerNo, bool twice, int32_t* event)
{
    const int32_t k = CurDocKind;
    LayerGroupBlock* b = b0KindBlock(k);
    // With 12 layers, a click on row number 15 queues "B0MAIN;LCLS 15".
    if (layerNo > b->layerCount) {
        queue(kNewLayer, numberText(layerNo), event);
        return;
    }
    if (twice && layerNo == b->curLayer) {
        queue(kRenameLayer, "", event);
        return;
    }
    // Two grounds for refusal: the layer is on the excluded list, or, on a sheet, its name key is
    // exactly "ST". The length test keeps out longer keys that merely begin with ST.
    bool refused = b0IsExcludedModelLayer(layerNo) != 0;
    if (!refused && k == kKindSheet) {
        const std::string name = setName(b0GetLayerId(k, layerNo));
        char key[48] = {};
        int32_t length = 0;
        b0NameKey(name.data(), static_cast<int32_t>(name.size()), key, sizeof key, &length);
        refused = length == 2 && std::memcmp(key, "ST", 2) == 0;
    }
    if (refused) {
        const char* text = "このレイヤーはカレントにできません。";
        int32_t answer = 0;
        myMessageBox(text, static_cast<int32_t>(std::strlen(text)), 1, 1, 1, &answer);
        return;
    }
    const int32_t old = b->curLayer;
    if (layerNo != old) m_a4hflg(1);
    b0SetCurrent(k, layerNo, b->curGroup);
    // Both rows are redrawn because the current layer's mark moves from the old one to the new
    // one.
    for (const int32_t i : {old, layerNo}) {
        b0DrawLayerHeader(0, i);
        for (int32_t j = b->firstColumn; j < b->firstColumn + visibleColumns(); ++j) b0DrawCell(0, i, j);
    }
    CurLayerChanged = 1;
    b0CrossLayerHook(3);
    // The "通り芯" page switch of the toolbar TOOLJ ("B0MAIN;LCCL") waits for
    // the menu database's item-caption reader.
}

// Past the last group, only the model kind offers a new one. A single click asks the layer command
// to change the current group, except on a sheet, and a double click renames the group on the
// spot.
void groupClick(int32_t groupNo, bool twice, int32_t* event)
{
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    if (groupNo > b->groupCount) {
        if (k == kKindModel) queue(kNewGroup, numberText(groupNo), event);
        return;
    }
    if (!twice) {
        if (k == kKindSheet) {
            const char* text = "カレントグループを変更する事はできません。";
            int32_t answer = 0;
            myMessageBox(text, static_cast<int32_t>(std::strlen(text)), 1, 1, 1, &answer);
            return;
        }
        queue(kCurGroup, numberText(groupNo), event);
        return;
    }
    const int32_t group = b0GetGroupId(k, groupNo);
    const std::string old = groupName(group, 38);
    // The header is drawn with 1 while the name is being typed and must be drawn with 0 again
    // afterwards, here or in b0GroupRename.
    b0DrawGroupHeader(1, groupNo);
    int32_t n = 0, p = 0, x = 0, y = 0, wx = 0, wy = 0, ww = 0, wh = 0, sw = 0, sh = 0;
    bxEventPos(&n, &p, &x, &y);
    bxWindowRect(kTableWindow, &wx, &wy, &ww, &wh);
    myScreenPixels(&sw, &sh);
    int32_t bx = wx + x - 20, by = wy + y - 10;
    // Keeps at least 256 pixels to the right of the box's left edge: on a 1920 pixel screen, 1800
    // becomes 1664.
    if (sw > 0 && bx + 256 > sw) bx = sw - 256;
    char answer[64] = {};
    int32_t length = 0;
    b1InputTextBoxMsg(bx, by, 408, ">", old.data(), static_cast<int32_t>(old.size()), answer, 39, &length);
    length = std::clamp(length, 0, 38);
    const std::string text = trimRight(std::string(answer, static_cast<size_t>(length)));
    // An empty entry, or one starting with a space, counts as giving up and opens no undo step.
    if (!text.empty() && text[0] != ' ') {
        undo_begin(("グループ名変更 - " + old).c_str());
        const int32_t r = b0GroupRename(k, group, text.data(), static_cast<int32_t>(text.size()));
        // Success returns early because b0GroupRename does the header and the hook itself. On
        // failure the undo step is aborted, and only a name already in use (3) brings a message.
        if (r == 0) {
            undo_end_plain();
            m_a4hflg(1);
            return;
        }
        if (r == 3) showMessage(4015, "B0LPNT", r);
        undo_abort();
    }
    b0DrawGroupHeader(0, groupNo);
    b0CrossLayerHook(1);
}

// Fields 8 and 9; false when an event outside the edit is left to handle.
bool floorEntry(int32_t field, int32_t groupNo, int32_t column, int32_t* window, int32_t* event)
{
    const int32_t group = b0GetGroupId(kKindModel, groupNo);
    const int32_t floor = floorRecord(group);
    if (floor == 0) return true;
    // Heights are read from index 1 of the floor record and levels from index 3. The size test
    // needs 2 or 4 entries, and a shorter record counts as 0.0.
    const int32_t word = field == kFieldHeights ? 1 : 3;
    const double old = m_a4gdsz(floor) >= word + 1 ? m_a4gdd(floor, word) : 0.0;
    char initial[16] = {};
    int32_t count = 0;
    m_aaftoa(old, 6, 0, initial, &count);
    std::string typed(initial, static_cast<size_t>(std::clamp(count, 0, 6)));
    // Goes round again only after text that is not a number; that text becomes the new starting
    // value, so the user can correct it.
    for (;;) {
        char buffer[16] = {};
        int32_t length = 0, outN = 0, outCode = 0;
        const int32_t r = bxKeyNumberInCell(2, kTableWindow, kTablePane, field, 1, column, typed.data(),
                                            static_cast<int32_t>(typed.size()), buffer, 7, &length, &outN, &outCode);
        // The order of these tests matters. An error with an event from another window ends the
        // entry, 999 is passed on, and any other code except -1 goes back to handle() as the next
        // event. Only -1 without an error reaches the conversion below, as a finished entry.
        if (r != 0 && outCode != 999 && outCode != -1 && outN != kTableWindow) return true;
        if (outCode == 999) {
            *event = 999;
            return true;
        }
        if (outCode != -1) {
            *window = outN;
            *event = outCode;
            return false;
        }
        if (r != 0) return true;
        const std::string text = trimRight(std::string(buffer, static_cast<size_t>(std::clamp(length, 0, 15))));
        if (text.empty()) break;
        double value = 0;
        if (m_aaatof(text.data(), static_cast<int32_t>(text.size()), &value) != 0) {
            showMessage(4001, "B0LPNT", 1);
            typed = text;
            continue;
        }
        // An unchanged value queues no command; like an empty entry, it only has the header
        // redrawn.
        if (value == old) break;
        // For group 2 and the typed text 3000 the height command reads "B0MAIN;LCKT 2 3000".
        queue(field == kFieldHeights ? kFloorHeight : kFloorLevel, numberText(groupNo) + " " + text, event);
        return true;
    }
    b0DrawGroupHeader(0, groupNo);
    b0CrossLayerHook(field == kFieldHeights ? 3 : 1);
    return true;
}

// One event of sub-window 70; false with the next event to handle in
// *window, *event (when it is the table's).
bool handle(int32_t* window, int32_t* event, int32_t* status)
{
    const int32_t code = *event;
    *status = 0;
    // Splitters come first, so that a press on a column edge is not also taken as a click on the
    // field beneath it.
    if (code == 10 || code == 1 || code == 7 || code == 4) {
        if (splitterEvent(code, status)) return true;
    }
    switch (code) {
    case 11:
    case 12: {
        kvui::Hwnd frame{};
        bxWindowHandle(kTableWindow, &frame);
        int32_t x = 0, y = 0, w = 0, h = 0;
        if (frame) myWindowArea(frame, &x, &y, &w, &h);
        else bxWindowRect(kTableWindow, &x, &y, &w, &h);
        if (b0LayerTableLayout(x, y, w, h) != 0) *status = 2;
        return true;
    }
    case 15: b0LayerTableClose(); return true;
    case 306: {
        int32_t n = 0, p = 0, f = 0, c = 0;
        bxScrollEvent(&n, &p, &f, &c);
        // Only the table's two scroll bars are accepted. scrollEvent() reads the event again for
        // itself.
        if (p != kLayerBarPane && p != kGroupBarPane) {
            *status = 1;
            return true;
        }
        scrollEvent();
        return true;
    }
    case 21: wheelEvent(); return true;
    // Codes 1 and 7 are the left button, single and double; 3 and 9 are the right one. Moves and
    // releases the splitters did not take end at the default.
    case 1:
    case 7:
    case 3:
    case 9: break;
    default: return true;
    }
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    bxEventCell(&n, &p, &f, &row, &column);
    if (n != kTableWindow) {
        *status = 1;
        return true;
    }
    if (p != kTablePane) return true;
    const bool right = code == 3 || code == 9;
    // The fields that change display states. They need a target window, and a right click on them
    // opens the state popup; elsewhere it opens the POPLAYER menu, if there is one.
    const bool targetField = f == kFieldCells || f == kFieldRowButtons || f == kFieldColumnButtons || f == kFieldCorner;
    if (right && !targetField) {
        int32_t menu = 0;
        bnFindCommand("POPLAYER", 8, &menu);
        if (menu != 0) bnPopupMenu(menu, 0);
        return true;
    }
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    if (!b) return true;
    // From pane position to table number: firstRow 10 and row 3 give layer 12. The result can lie
    // past the last layer or group, so the cases below compare it with the counts.
    const int32_t layerNo = b->firstRow + row - 1, groupNo = b->firstColumn + column - 1;
    int32_t nextWindow = 0, nextEvent = 0;
    if (targetField) {
        if (LayerTableTarget == 0) return true;
        // On a sheet only the current group's column reacts. Row buttons and the corner are let
        // through because they limit themselves to that group.
        if (k == kKindSheet && (f == kFieldCells || f == kFieldColumnButtons) && groupNo != b->curGroup) return true;
    }
    switch (f) {
    case kFieldCells:
        if (layerNo <= b->layerCount && groupNo <= b->groupCount)
            cellClick(layerNo, groupNo, right, &nextWindow, &nextEvent, row, column);
        break;
    case kFieldRowButtons:
        if (layerNo <= b->layerCount) rowOrColumn(true, layerNo, right, &nextWindow, &nextEvent);
        break;
    case kFieldColumnButtons:
        if (groupNo <= b->groupCount) rowOrColumn(false, groupNo, right, &nextWindow, &nextEvent);
        break;
    case kFieldCorner: corner(row, right, &nextWindow, &nextEvent); break;
    case kFieldLayers:
        if (!right) layerClick(layerNo, code == 7, event);
        return true;
    case kFieldGroups:
        if (!right) groupClick(groupNo, code == 7, event);
        return true;
    case kFieldHeights:
    case kFieldLevels:
        if (right || k != kKindModel || groupNo > b->groupCount) return true;
        if (!floorEntry(f, groupNo, column, &nextWindow, &nextEvent)) {
            *window = nextWindow;
            *event = nextEvent;
            return false;
        }
        return true;
    case kFieldAttrs:
        if (!right) queue(kAttrs, "", event);
        return true;
    case kFieldEdit:
        if (!right) queue(kManager, "", event);
        return true;
    case kFieldSwitch:
        // Switches between target modes 0 and 1; from 2 upwards the mode is left alone.
        if (!right && LayerTargetMode < 2) {
            b0SetTargetMode(LayerTargetMode == 0 ? 1 : 0);
            m_a4hflg(1);
        }
        return true;
    default: return true;
    }
    // A popup may have ended on an event of its own. 0 and -1 mean there is none; anything else
    // goes back to B0LPNT for another round.
    if (nextEvent != 0 && nextEvent != -1) {
        *window = nextWindow;
        *event = nextEvent;
        return false;
    }
    return true;
}

// Point-input option 1 held at 1 while the handler runs.
class InputOption {
public:
    // The old value is read before it is overwritten, and the destructor restores it on whichever
    // return is taken.
    InputOption() : saved_(aqGetInputOption(1)) { aqSetInputOption(1, 1); }
    ~InputOption() { aqSetInputOption(1, saved_); }

private:
    int32_t saved_;
};

}  // namespace

namespace kv::layers {

bool tableSplitterEvent(int32_t code, int32_t* status) { return splitterEvent(code, status); }
void tableScrollEvent() { scrollEvent(); }
void tableWheelEvent() { wheelEvent(); }
// Ends a drag without a mouse event: the line is erased and the column widths keep their values.
void tableSplitterErase()
{
    if (!gDrag.active) return;
    redLine(gDrag.x);
    gDrag.active = false;
    resetCursor();
}

}  // namespace kv::layers

extern "C" {

int32_t B0LPNT(int32_t* window, int32_t* event)
{
    if (LayerSelectBusy == 1) return kv::fail(1);
    // A running drag still gets its moves and releases from other windows; otherwise it could not
    // end once the pointer has left the table.
    if (*window != kTableWindow && !(gDrag.active && (*event == 10 || *event == 4))) return kv::fail(1);
    InputOption option;
    // Each round handles one event. When handle() returns false, *window and *event hold the next
    // one, which is taken here if it belongs to the table and otherwise left for the caller. The
    // limit of 16 keeps a chain of such events from holding the handler forever.
    for (int guard = 0; guard < 16; ++guard) {
        int32_t status = 0;
        if (handle(window, event, &status)) return status == 0 ? 0 : kv::fail(status);
        if (*window != kTableWindow) return 0;
    }
    return 0;
}

// Fails with 4 for a kind other than model or drawing, 3 when another group has the name, and 2
// for a bad length, an unknown group or a name that could not be stored. Kind 0 means the current
// one. It opens no undo step; groupClick wraps the call in one.
int32_t b0GroupRename(int32_t kind, int32_t group, const char* name, int32_t length)
{
    const int32_t k = kind == 0 ? CurDocKind : kind;
    if (k != kKindModel && k != kKindDrawing) return kv::fail(4);
    length = nameLength(name, length);
    if (length < 1 || length > 38 || group < 1) return kv::fail(2);
    const LayerGroupBlock* b = b0KindBlock(k);
    int32_t found = 0;
    for (int32_t n = 1; n <= b->groupCount; ++n) {
        const int32_t g = b0GetGroupId(k, n);
        // The group itself is left out of the comparison, so giving it its present name is not a
        // duplicate. Names are compared byte by byte, so a difference in case makes a different
        // name.
        if (g == group) {
            found = n;
            continue;
        }
        const std::string other = groupName(g, 38);
        if (static_cast<int32_t>(other.size()) == length && std::memcmp(other.data(), name, static_cast<size_t>(length)) == 0)
            return kv::fail(3);
    }
    if (found == 0) return kv::fail(2);
    if (m_a5pnam(group, name, length) != 0) return kv::fail(2);
    // The toolbar is synchronised only when the renamed group is the current one of the current
    // kind.
    if (found == b->curGroup && k == CurDocKind) kv::layers::layerTableHooks().b0LayerToolbarSync();
    if (!suspended() && k == CurDocKind) {
        b0DrawGroupHeader(0, found);
        b0CrossLayerHook(3);
    }
    azerr = 0;
    return 0;
}

void aqInputExtGet(int32_t* mode, int32_t* option)
{
    *mode = gInputExt.mode;
    *option = gInputExt.option;
}

void aqInputExtSet(int32_t mode, int32_t option) { gInputExt = InputExt{mode, option}; }

// Removes from ids those that are on the moving list and lowers the count. The order is not kept,
// as the last id fills each gap.
void aqDropMovingIds(int32_t* ids, int32_t* count)
{
    int32_t* moving = nullptr;
    int32_t* movingCount = nullptr;
    services().b0MovingList(&moving, &movingCount);
    if (!moving || !movingCount || *movingCount <= 0 || !ids || !count) return;
    // A copy, so the search stays correct even if ids is the moving list itself.
    const std::vector<int32_t> list(moving, moving + *movingCount);
    for (int32_t i = 0; i < *count;) {
        if (std::find(list.begin(), list.end(), ids[i]) != list.end()) {
            ids[i] = ids[*count - 1];
            // The index stays put because the id moved in has not been tested yet. With ids 5, 7,
            // 9 and 7 and 9 moving, 9 replaces 7, is then dropped too, and 5 remains with a count
            // of 1.
            --*count;
        } else {
            ++i;
        }
    }
}

}  // extern "C"
