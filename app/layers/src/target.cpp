// The layer table's target window: the view window whose display states the
// table shows. The table follows the current view window (a sheet window
// shows the sheet layers with its sheet as current group, a drawing window
// the drawing layers, a model window the model layers), another window
// takes the place of a deleted target, the table of one view window runs
// below it, and the title, the current cell's attributes and the current
// group's coordinate system are given here.
//
// Invariants
//  - LayerTargetMode is 2 or 3 exactly while the table's kind is not the
//    model, the target is a sheet sub-view, or one window's table runs.
//  - While WinLayerTableBusy is set the target does not change from outside.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/sheetsettings.h"
#include "edit/api.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "forms/scrolling.h"
#include "internal.h"
#include "internaltable.h"
#include "kvui/window.h"
#include "kvui/winconst.h"
#include "layers/current.h"
#include "layers/layerhooks.h"
#include "layers/lists.h"
#include "layers/table.h"
#include "materials/api.h"
#include "shell/undo.h"
#include "view/drawmode.h"
#include "view/inputloop.h"
#include "view/keyset.h"
#include "view/projection.h"
#include "view/props.h"
#include "view/reader.h"
#include "view/table.h"
#include "window/modal.h"
#include "window/tables.h"

using namespace kv::layers;

extern "C" {
// Set for as long as cwWinLayerTable runs. cwSetLayerTableTarget returns at once while it is set;
// the loop itself assigns LayerTableTarget directly.
int32_t WinLayerTableBusy = 0;
}

namespace {

constexpr int32_t kPartPanel = 69;
// The largest number of cells handed to b0SetCellStates in one call.
constexpr int32_t kBatch = 500;

void refreshCells() { kv::edit::api().b0LayerCellsRefresh(); }

// The result is 1 for a sheet, 2 for a drawing and 3 for a model window. b0LayerTableKind counts
// differently, with 0 for the model, 1 for the drawing and 2 for the sheet, so callers have to
// translate.
int32_t winKind(int32_t window) { return services().b0WinKind3(window); }

// Every existing cell with figures of a layer row or group column, or all.
std::vector<int32_t> cellsOf(int32_t layerNo, int32_t groupNo)
{
    // A number of 0 or less stands for all: cellsOf(3, 0) walks layer 3 through every group, and
    // cellsOf(0, 0) walks the whole table, not only its visible part.
    std::vector<int32_t> out;
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    if (!b) return out;
    const int32_t l0 = layerNo > 0 ? layerNo : 1, l1 = layerNo > 0 ? layerNo : b->layerCount;
    const int32_t g0 = groupNo > 0 ? groupNo : 1, g1 = groupNo > 0 ? groupNo : b->groupCount;
    for (int32_t i = l0; i <= l1; ++i)
        for (int32_t j = g0; j <= g1; ++j) {
            int32_t cell = 0;
            b0FindCell(k, b0GetLayerId(k, i), b0GetGroupId(k, j), &cell);
            // Pairs of layer and group without a cell, and cells without a related figure, are
            // left out, so the result may be empty.
            if (cell > 0 && firstRelated(cell, 4) != 0) out.push_back(cell);
        }
    return out;
}

// Applies a state to cells of one window in batches; the first failure.
int32_t applyInBatches(int32_t window, const std::vector<int32_t>& cells, int32_t state)
{
    // The cursor's shape is kept so that it can be put back after the work.
    int32_t shape = 0;
    myGetCursorShape(&shape);
    mySetCursorShape(1);
    awSetDrawModeCur(3);
    int32_t r = 0;
    // 1200 cells go out as 500, 500 and 200. A failure ends the loop without returning, so the
    // draw mode, the cursor and the redraw below are still dealt with; batches already applied
    // stay applied.
    for (size_t at = 0; at < cells.size() && r == 0; at += kBatch) {
        const auto n = static_cast<int32_t>(std::min<size_t>(kBatch, cells.size() - at));
        r = b0SetCellStates(window, cells.data() + at, n, state);
    }
    awSetDrawModeCur(-1);
    mySetCursorShape(shape);
    awRedrawAllA();
    return r;
}

// One click of the window's own table; false ends the table.
bool windowTableClick(int32_t window, int32_t field, int32_t row, int32_t column)
{
    // Collects the cells that the clicked field stands for, works out one state for them and
    // applies it to the window. Clicks on blank rows or columns, on other fields, or on a
    // selection without cells return true and leave the table running.
    const LayerGroupBlock* b = b0KindBlock(CurDocKind);
    if (!b) return false;
    // Turns the visible position into an entry number: with the first row at 11, a click on row 3
    // means layer 13.
    const int32_t layerNo = b->firstRow + row - 1, groupNo = b->firstColumn + column - 1;
    std::vector<int32_t> cells;
    int32_t state = 2;
    switch (field) {
    case kFieldRowButtons:
        if (layerNo > b->layerCount) return true;
        cells = cellsOf(layerNo, 0);
        break;
    case kFieldColumnButtons:
        if (groupNo > b->groupCount) return true;
        cells = cellsOf(0, groupNo);
        break;
    case kFieldCorner:
        if (row == 2) return true;
        // The corner acts on all cells with a fixed state, so it takes no part in the toggling
        // below.
        cells = cellsOf(0, 0);
        state = row == 1 ? 2 : -1;
        break;
    case kFieldCells:
        if (layerNo > b->layerCount || groupNo > b->groupCount) return true;
        cells = cellsOf(layerNo, groupNo);
        break;
    default: return true;
    }
    if (cells.empty()) return true;
    // The first cell alone decides for the whole selection, so a row of mixed states becomes
    // uniform. If its record has bit 2 set, as in 3 or 6, the new state is 0; with 1, or with no
    // record found, it is 2.
    if (field != kFieldCorner) {
        int32_t rec[5] = {}, found = 0;
        aoIdxLookup(window, cells.front(), rec, &found);
        state = found && (rec[2] & 2) != 0 ? 0 : 2;
    }
    const int32_t r = applyInBatches(window, cells, state);
    if (field == kFieldCorner) awRedrawWin(window);
    refreshCells();
    // A failed change ends the table only for a click on a single cell. After a row, column or
    // corner click the table goes on.
    return !(field == kFieldCells && r != 0);
}

}  // namespace

extern "C" {

// Modes 2 and 3 are modes 0 and 1 with 2 added, so the remainder gives the user's choice back: 3
// yields 1.
void cwTargetModeBase(int32_t* mode) { *mode = LayerTargetMode % 2; }

int32_t cwTargetMode(void) { return LayerTargetMode; }

// Switches the table to a document kind and lays it out again. Types 0, 1 and 2 choose the model,
// the drawing and the sheet; any other type keeps the kind and only raises the mode, which is how
// cwWinLayerTable uses it.
void b0LayerTableKind(int32_t type)
{
    // Starting from the base mode keeps repeated calls from adding 2 again and again. A mode of 1
    // becomes 3 in a drawing and returns to 1 in the model.
    int32_t mode = LayerTargetMode % 2;
    switch (type) {
    case 0:
        CurDocKind = kKindModel;
        // A model table whose target is a sub-view also counts as raised. The target must
        // therefore be assigned before this method is called.
        if (LayerTableTarget != 0 && awSubViewState(LayerTableTarget) != 0) mode += 2;
        break;
    case 1: CurDocKind = kKindDrawing; mode += 2; break;
    case 2: CurDocKind = kKindSheet; mode += 2; break;
    default: mode += 2; break;
    }
    LayerTargetMode = mode;
    // The layout reads both the kind and the mode, so it comes after the two are set.
    relayoutTable();
    kv::layers::layerTableHooks().b0LayerToolbarSync();
}

// Builds the window's caption from the target. The layout calls this as well, so the caption
// follows a new definition of the window.
void cwShowSheetFunc(void)
{
    if (b0LayerTableState()->window != kTableWindow) return;
    std::string title;
    if (LayerTableTarget == 0) {
        title = "[  ]";
    } else if (LayerTargetMode == 1) {
        // Only mode 1 gives this title. Mode 3 names the target window although its base is also
        // 1.
        title = "[ ALL ]";
    } else {
        char value[47] = {};
        int32_t length = 0;
        // The error value is put back after the query, so a window without this property leaves no
        // error behind for the caller.
        const int32_t saved = azerr;
        std::string kino;
        if (awgvlp(LayerTableTarget, "KINO", value, 46, &length) == 0)
            kino.assign(value, static_cast<size_t>(std::clamp(length, 0, 46)));
        azerr = saved;
        // The closing bracket is added after the cut and so is never lost: 2 bytes of opening, at
        // most 46 of the name and 2 of closing make 50.
        title = cutText("[ " + trimRight(kino), 48) + " ]";
    }
    bxSetWindowCaption(kTableWindow, title.c_str());
}

// Makes w the target and brings the table into line with its kind. If the kind stays the same and
// the old target was no sub-view, the layout is kept and at most the cells are refreshed;
// otherwise the pending display is cleared and b0LayerTableKind rebuilds the table. A w of 0 means
// no target.
void cwSetLayerTableTarget(int32_t w)
{
    if (WinLayerTableBusy != 0) return;
    int32_t panel = 0;
    bxWindowOpenState(kPartPanel, &panel);
    if (panel != 0 && w != LayerTableTarget) {
        queueText("KLVMAIN");
        int32_t main = 0;
        bxMainWindowNumber(&main);
        kvui::Hwnd frame{};
        bxWindowHandle(main, &frame);
        // The command is only queued above; the posted message gives the main window's message
        // loop something to wake up for.
        if (frame) kvui::postMessage(frame, kvui::WM_APP, 0, 0);
    }
    const int32_t oldTarget = LayerTableTarget;
    // This has to be read before the target is replaced. An old target that was a sub-view had
    // raised the mode, so the table needs a new layout even where the kind is unchanged.
    const int32_t s = oldTarget != 0 ? awSubViewState(oldTarget) : 0;
    LayerTableTarget = w;
    const LayerServices& sv = services();
    if (w == 0) {
        sv.b0PendingShowClear();
        if (CurDocKind == kKindModel && s == 0) refreshCells();
        else b0LayerTableKind(0);
    } else if (winKind(w) == 2) {
        if (CurDocKind == kKindDrawing && s == 0) {
            refreshCells();
        } else {
            sv.b0PendingShowClear();
            b0LayerTableKind(1);
            kv::edit::api().b0SelClear();
        }
    } else if (winKind(w) == 1) {
        // The window's sheet becomes current without redrawing the table
        // of the kind it is about to leave.
        const int32_t saved = sv.b0GetRedrawSuspend();
        kv::edit::api().b0SetRedrawSuspend(1);
        const int32_t sheet = awGetSheetNo(w);
        // Sheet number 0 leaves the current group as it was.
        if (sheet != 0) b0SetCurGroup(kKindSheet, sheet);
        kv::edit::api().b0SetRedrawSuspend(saved != 0 ? saved : -1);
        if (CurDocKind == kKindSheet && s == 0) {
            if (oldTarget == 0) refreshCells();
        } else {
            sv.b0PendingShowClear();
            b0LayerTableKind(2);
            kv::edit::api().b0SelClear();
        }
    } else {
        if (CurDocKind == kKindModel && s == 0) {
            // In mode 1 the table stands for all windows, so going from one target to another in
            // the model needs no refresh.
            if (!(oldTarget != 0 && LayerTargetMode == 1)) refreshCells();
        } else {
            sv.b0PendingShowClear();
            b0LayerTableKind(0);
            kv::edit::api().b0SelClear();
        }
    }
    // The title comes last because it depends on the new target and on the mode that
    // b0LayerTableKind may have changed.
    cwShowSheetFunc();
}

// Finds a successor when the target window goes away. For another window only its pending display
// is dropped, and for 0 nothing is done.
void cwDropLayerTableTarget(int32_t w)
{
    if (w == 0 || w != LayerTableTarget) {
        if (w != 0) services().b0PendingShowDropWin(w);
        return;
    }
    int32_t next = 0;
    for (int32_t n = 1; n <= 100 && next == 0; ++n) {
        // The window may still exist during its own deletion, so it must be skipped or it could be
        // chosen again.
        if (n == w) continue;
        if (kv::view::exists(n)) next = n;
    }
    int32_t k = 0;
    if (next != 0) {
        LayerTableTarget = next;
        k = winKind(next);
    } else {
        services().b0PendingShowClear();
        LayerTableTarget = 0;
    }
    cwShowSheetFunc();
    // Without a successor k is 0 and this comes out as the sheet, so the test below uses it only
    // when next is set.
    const int32_t kindOfTarget = k == 2 ? kKindDrawing : k == 3 ? kKindModel : kKindSheet;
    if (next != 0 && kindOfTarget == CurDocKind) {
        refreshCells();
    } else if (next == 0 && CurDocKind == kKindModel) {
        refreshCells();
    } else {
        services().b0PendingShowClear();
        // Translates the window kind into a table type: 2 becomes 1, 1 becomes 2, and 3 or no
        // window becomes 0, the model.
        b0LayerTableKind(k == 2 ? 1 : k == 1 ? 2 : 0);
    }
    services().b0PendingShowDropWin(w);
}

// Runs the table for the one window passed in until some input ends it, then restores the place,
// the shown state and a target. The return value is 0 in every case. event becomes -1 when the
// table itself ended the run; input for another window is handed back through window and event.
int32_t cwWinLayerTable(int32_t* window, int32_t* event, const double*)
{
    const int32_t view = *window;
    WinLayerTableBusy = 1;
    LayerTableState* t = b0LayerTableState();
    const int32_t wasShown = t->shown;
    // A table never laid out keeps the size it first takes, not none.
    int32_t ox = 0, oy = 0, ow = 0, oh = 0;
    // This rectangle is kept apart from the working one, which changes as the window is moved, so
    // that the table can go back at the end.
    tableRect(&ox, &oy, &ow, &oh);
    int32_t x = ox, y = oy, w = ow, h = oh;
    {
        int32_t wx = 0, wy = 0, ww = 0, wh = 0;
        kvui::Hwnd canvas{};
        if (const int slot = kv::view::slotOf(view); slot >= 0) canvas = kv::view::table().canvasWnd[static_cast<size_t>(slot)];
        if (canvas) myWindowArea(canvas, &wx, &wy, &ww, &wh);
        x = wx;
        // The table goes 44 pixels below the view's area: an area at 100 with a height of 400 puts
        // it at 544. If it would cross the screen's edge it is moved back, but not past 0.
        y = wy + wh + 44;
        int32_t sw = 0, sh = 0;
        myScreenPixels(&sw, &sh);
        if (sw > 0 && x + w > sw) x = std::max(0, sw - w);
        if (sh > 0 && y + h > sh) y = std::max(0, sh - h);
    }
    bool relayout = true;
    for (;;) {
        if (relayout) {
            // A layout opens the window again only if it was marked as shown, so the mark is set
            // first even for a closed table. b0LayerTableKind then lays it out once more with the
            // raised mode, after the target is in place.
            t->shown = 1;
            b0LayerTableLayout(x, y, w, h);
            LayerTableTarget = view;
            b0LayerTableKind(3);
            relayout = false;
        }
        int32_t source = 0, code = 0;
        double point[3] = {};
        awMenuInput(&source, &code, point);
        // This ends the table without touching window or event.
        if (code == 999) break;
        if (code == 10) continue;
        // The input belongs to another window, so the table ends and the caller gets it to act on.
        if (source != kTableWindow) {
            *window = source;
            *event = code;
            break;
        }
        if (code == 15) {
            *event = -1;
            break;
        }
        if (code == 11 || code == 12) {
            // The rectangle is read back from the window and the next pass lays the table out for
            // it, which may change the number of rows and columns.
            bxWindowRect(kTableWindow, &x, &y, &w, &h);
            relayout = true;
            continue;
        }
        if (code == 306) {
            int32_t n = 0, p = 0, f = 0, scroll = 0;
            bxScrollEvent(&n, &p, &f, &scroll);
            LayerGroupBlock* b = b0KindBlock(CurDocKind);
            if (!b || (p != kLayerBarPane && p != kGroupBarPane)) continue;
            const bool layers = p == kLayerBarPane;
            const int32_t count = layers ? b->layerCount : b->groupCount;
            const int32_t visible = layers ? t->rows : t->columns;
            // A reference into the stored block, so the assignment below moves the table's origin
            // itself.
            int32_t& first = layers ? b->firstRow : b->firstColumn;
            int32_t record[3] = {count, visible, first - 1};
            bxApplyScroll(n, p, f, scroll, record);
            // The record counts from 0 and the origin from 1: a position of 4 means first entry 5.
            // An unchanged position causes no redraw.
            if (record[2] + 1 != first) {
                first = std::max(1, record[2] + 1);
                refreshCells();
                // The headers along the scrolled direction are drawn one by one from the new
                // origin; those of the other direction have not moved.
                for (int32_t i = 0; i < visible; ++i) {
                    if (layers) b0DrawLayerHeader(0, first + i);
                    else b0DrawGroupHeader(0, first + i);
                }
            }
            continue;
        }
        if (code == 1 || code == 7 || code == 3 || code == 9) {
            int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
            bxEventCell(&n, &p, &f, &row, &column);
            if (p != kTablePane) continue;
            const bool right = code == 3 || code == 9;
            // A right click is taken like a left one on cells and on the row and column buttons.
            // On any other field it ends the table.
            if (right && f != kFieldCells && f != kFieldRowButtons && f != kFieldColumnButtons) {
                *event = -1;
                break;
            }
            if (!windowTableClick(view, f, row, column)) {
                *event = -1;
                break;
            }
        }
    }
    // All exits from the loop meet here. The table takes the window that is current now, which
    // need not be the one it was opened for, and with no window it falls back to the model.
    int32_t current = 0;
    awGetCurWin(&current);
    LayerTableTarget = current;
    const int32_t k = current != 0 ? winKind(current) : 3;
    b0LayerTableKind(k == 1 ? 2 : k == 2 ? 1 : 0);
    // The close comes before the last layout, since a layout reopens a table that is still shown.
    // For a table that was closed before, the layout then only stores the old rectangle.
    if (wasShown != 1) b0LayerTableClose();
    b0LayerTableLayout(ox, oy, ow, oh);
    // Cleared last, so the calls above still run with outside changes of the target held off.
    WinLayerTableBusy = 0;
    return 0;
}

int32_t b0WinLayerPanel(int32_t* window, int32_t* event, const double* point)
{
    return cwWinLayerTable(window, event, point);
}

// Shows the attributes of the current cell, or those of the current layer when there is no cell or
// the cell has no data.
void cwShowCurCellAttrs(void)
{
    int32_t cell = 0;
    b0CurCell(0, &cell);
    std::vector<int32_t> stream(kAttrWords);
    int32_t words = 0;
    if (cell != 0) {
        b0GetItemData(cell, stream.data(), kAttrWords, &words);
    }
    if (words == 0) {
        int32_t layer = 0;
        b0GetCurLayerId(0, &layer);
        if (layer != 0) services().b0RecordAttrs(layer, stream.data(), kAttrWords, &words);
    }
    // The count is limited to the buffer before it is used for reading.
    words = std::clamp(words, 0, kAttrWords);
    // The data goes over as pairs, so 12 words are passed as 6. A cell without attributes still
    // clears the way for an empty display, while with neither a cell nor data the panel is not
    // called.
    if (cell != 0 || words > 0) kv::materials::api().bcShowCellAttrs(stream.data(), words / 2);
    // Undo and redo of the step that changed the current cell show it again.
    if (undo_operation_open() != 0) undo_add_restore_callback(cwShowCurCellAttrsUndo, nullptr, nullptr, 0);
}

// Calling the display again also registers this callback again if an undo step is open at that
// moment. The arguments are not needed, since the current cell is looked up afresh.
int32_t cwShowCurCellAttrsUndo(const int32_t*, int32_t)
{
    cwShowCurCellAttrs();
    return 0;
}

// Returns 0 when the kind has no current group and also when the lookup fails, so a caller cannot
// tell the two apart.
int32_t b0CurGroupCoordSys(int32_t kind)
{
    int32_t group = 0, figure = 0;
    b0GetCurGroupId(kind, &group);
    if (group == 0) return 0;
    return b0GroupCoordSys(kind, group, &figure) == 0 ? figure : 0;
}

int32_t b0ModelCurCoordSys(void) { return b0CurGroupCoordSys(kKindModel); }
int32_t b0DrawCurCoordSys(void) { return b0CurGroupCoordSys(kKindDrawing); }
int32_t b0SheetCurCoordSys(void) { return b0CurGroupCoordSys(kKindSheet); }

}  // extern "C"
