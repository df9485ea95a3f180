// The schedule window's handler: its entry with the point-input option,
// the view-window rules, the dispatch of the window's events, the row names
// with their selection and drags, the splitter, the time scale, the corner
// cell and the scroll bars.
#include "forms/defining.h"
#include "forms/lists.h"
#include "schedule/input.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "cmdlang/levels.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "forms/scrolling.h"
#include "input/driver.h"
#include "inputcore.h"
#include "menus/menuwin.h"
#include "menus/scripts.h"
#include "schedule/ckcomd.h"
#include "schedule/dialogs.h"
#include "schedule/paint.h"
#include "schedule/pending.h"
#include "schedule/recording.h"
#include "schedule/window.h"
#include "shell/services.h"
#include "shell/undo.h"
#include "state.h"
#include "view/table.h"
#include "view/tiling.h"
#include "window/backbuffer.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/modal.h"

using kv::schedule::state;

namespace kv::schedule::input {

namespace {

ckDragStateData& drag() { return state().drag; }
ckViewState& view() { return state().view; }

// Null when the pane has no handle, since h is preset.
kvui::Hwnd pane1()
{
    kvui::Hwnd h = nullptr;
    bxPaneHandle(kWindow, 1, &h);
    return h;
}

bool windowOpen()
{
    int32_t open = 0;
    bxWindowOpenState(kWindow, &open);
    return open != 0;
}

// Option 3 of the point input is 1 while the handler runs.
class InputOptionHeld {
public:
    // The old value is put back on every return of the handler. Copying is forbidden because a
    // second object would restore the option too early.
    InputOptionHeld() : saved_(aqGetInputOption(3)) { aqSetInputOption(3, 1); }
    ~InputOptionHeld() { aqSetInputOption(3, saved_); }
    InputOptionHeld(const InputOptionHeld&) = delete;
    InputOptionHeld& operator=(const InputOptionHeld&) = delete;

private:
    int32_t saved_;
};

// Drawn by XOR, so the same call with unchanged coordinates takes the line away again. Whoever
// changes splitX0, splitX1 or splitY must erase the shown line first.
void drawSplitter()
{
    const ckDragStateData& d = drag();
    ckXorLine(pane1(), d.splitX0, d.splitY, d.splitX1, d.splitY, 3, 1, nullptr, 4);
}

// Row count of the general area for a splitter at y: a row counts once the
// pointer is more than 10 pixels into it; at least 2, at most all rows shown.
int32_t splitRows(int32_t y)
{
    const ckViewState& v = view();
    // A row height of 0 is raised to 1 to keep the division valid. With rows of 20 pixels, 51
    // pixels below the top give 2 whole rows and 11 over, so 3; 50 pixels give 2.
    const int32_t r = std::max(v.rowHeight, 1), d = y - v.field[6].top;
    int32_t rows = d >= 0 ? d / r + (d % r > 10 ? 1 : 0) : 0;
    const int32_t total = v.generalShown + v.specialShown;
    rows = std::max(rows, 2);
    // The upper limit is applied last and wins over the minimum: with one row in all the result is
    // 1.
    return std::min(rows, total);
}

void reopen()
{
    if (ckOpenWindow() == 0) ckRefresh();
}

// Needed after a paint, which draws the rows without the inversion. Calling it while the selection
// is still shown would switch the highlight off.
void showSelectionAgain()
{
    const ckSelectionState& s = ckSelection();
    if (s.kind != 0 && s.count > 0) ckInvertSelection(s.kind, s.rows, s.ids, s.count);
}

// ---- the row names ---------------------------------------------------------------------------

// Without keys the row alone; Ctrl toggles it; Shift takes the range from
// the anchor (the first entry, which stays first) to the row.
void clickRow(const Area& a, int32_t row, bool ctrl, bool shift)
{
    ckSelectionState& s = ckSelection();
    const int32_t n = a.count;
    if (shift) {
        if (n <= 0) return;
        const int32_t to = std::min(row, n - 1);
        // The anchor counts only if the present selection is of the same kind; otherwise the
        // clicked row is its own anchor and gets selected alone.
        const int32_t anchor = s.kind == a.rowKind && s.count > 0 ? s.rows[0] : to;
        std::vector<int32_t> rows, ids;
        const int32_t step = to >= anchor ? 1 : -1;
        // Walks from the anchor towards the row, up or down: anchor 5 and row 2 give 5, 4, 3, 2.
        // The anchor thus stays the first entry, and the next Shift click starts from 5 again. If
        // the capacity is reached, the rows farthest from the anchor are left out.
        for (int32_t k = anchor;; k += step) {
            rows.push_back(k);
            ids.push_back(a.record(k));
            if (k == to || static_cast<int32_t>(rows.size()) >= kCkSelectionCapacity) break;
        }
        selectList(a.rowKind, rows.data(), ids.data(), static_cast<int32_t>(rows.size()));
        return;
    }
    if (ctrl) {
        // The space below the last row has no record to toggle, so the selection stays as it is.
        if (row >= n) return;
        if (s.kind != a.rowKind) clearSelection();
        toggleSelected(a.rowKind, row, a.record(row));
        return;
    }
    // A plain click below the last row clears the selection.
    if (row < n) selectAlone(a.rowKind, row, a.record(row));
    else clearSelection();
}

// Keeps the drawn lines in the drag state. eraseRowOutline needs exactly these, not ones computed
// again, because the selection or the offset may have changed by then.
void drawRowOutline(int32_t field, int32_t dy)
{
    ckDragStateData& d = drag();
    const ckSelectionState& s = ckSelection();
    d.rowField = field;
    ckDrawRowOutline(field, s.rows, s.count, 0, dy, d.rowLines, kCkOutlineLines, &d.rowLineCount);
}

void eraseRowOutline()
{
    ckDragStateData& d = drag();
    // Drawing the same lines a second time removes them; the count goes to 0 so that another erase
    // draws nothing.
    ckDrawLines(d.rowField, d.rowLines, d.rowLineCount);
    d.rowLineCount = 0;
}

void pressName(const Area& a, int32_t row, const Event& e)
{
    ckSelectionState& s = ckSelection();
    // A selection of another kind is replaced by the pressed row. That row then counts as selected
    // below, so the same press can already start a drag.
    if (s.count > 0 && s.kind != a.rowKind) {
        clearSelection();
        if (row < a.count) selectAlone(a.rowKind, row, a.record(row));
    }
    // A press on an unselected row selects at once. On a selected row the click is put off until
    // the release, as otherwise pressing one of several selected rows would lose the others before
    // they could be dragged.
    if (s.kind != a.rowKind || s.count == 0 || selectedAt(row, a.record(row)) < 0) {
        clickRow(a, row, e.ctrl, e.shift);
        return;
    }
    ckDragStateData& d = drag();
    if (e.ctrl) setCursor(kCursorCopy);
    d.dragField = a.namesField;
    d.dragRow = row;
    d.mode = 1;
    d.pressX = e.x, d.pressY = e.y;
    drawRowOutline(a.namesField, 0);
}

void releaseRows(const Area& a, int32_t row, const Event& e, Outcome& out)
{
    ckDragStateData& d = drag();
    // The outline goes first, while the stored lines still match the screen, and the drag is over
    // before a command is queued.
    eraseRowOutline();
    d.mode = 0;
    setCursor(0);
    // Released on the row it was pressed on, it was no drag, so the click put off by pressName is
    // carried out now.
    if (row == d.dragRow) {
        clickRow(a, row, e.ctrl, e.shift);
        return;
    }
    // Rows are copied within the general area only.
    if (e.ctrl && a.special) return;
    // The text names the target, for example CKMAIN;CKMVTL 7 3; for a move to row 3 of names field
    // 7. The event is passed as 999 only if the text was queued.
    if (queue(text(e.ctrl ? "CKCPTL" : "CKMVTL", {a.namesField, row}))) out.pass(999);
}

void doubleName(const Area& a, int32_t row, const Event& e, Outcome& out)
{
    clearSelection();
    // On a row of the general area its name is edited; rows of the special area have no such edit.
    // Below the last row the CKCTL command is queued instead, with the cell row and not the row of
    // the list.
    if (row < a.count) {
        if (a.special) return;
        undo_begin("工程表タスク名変更");
        // The undo step is opened before the edit and aborted when the name did not change, so no
        // empty step is left.
        bool renamed = false;
        const int32_t r = renameRow(e.cellRow, &renamed);
        if (renamed) undo_end_plain();
        else undo_abort();
        if (r != 0) out.pass(999);
        return;
    }
    if (queue(text("CKCTL", {a.namesField, e.cellRow}))) out.pass(999);
}

void rememberPopup(const Event& e)
{
    ckPopupCellState& p = ckPopupCell();
    p.field = e.field, p.cellRow = e.cellRow, p.column = e.column;
    p.x = e.x, p.y = e.y;
}

void rightName(const Area& a, int32_t row, const Event& e)
{
    rememberPopup(e);
    const ckSelectionState& s = ckSelection();
    // A right press on a selected row keeps the whole selection for the menu; elsewhere the row
    // under the pointer replaces it. s is a reference, so the count tested next already reflects
    // the clearing.
    if (s.kind != a.rowKind || selectedAt(row, a.record(row)) < 0) clearSelection();
    if (s.count == 0 && row < a.count) selectAlone(a.rowKind, row, a.record(row));
    ckPopupMenu(s.count, kWindow, 1, a.namesField);
}

void nameEvent(const Event& e, Outcome& out)
{
    const Area a = areaOf(e.field);
    // Cell rows count from 1 and list rows from 0: with first 4, cell row 3 is list row 6. The
    // result may lie beyond the last row, which the callees test.
    const int32_t row = a.first + e.cellRow - 1;
    ckDragStateData& d = drag();
    switch (e.code) {
    case kEvLeftDown:
        // The splitter is tested before the rows, since its grab range reaches into the last row
        // shown.
        if (d.mode == 0 && nearSplitter(e.y)) startSplitter();
        else pressName(a, row, e);
        return;
    case kEvMouseMove:
        // The outline is erased and drawn anew at the distance from the press point, so rounding
        // errors do not add up.
        if (d.mode == 1 && d.dragField == e.field) {
            eraseRowOutline();
            drawRowOutline(e.field, e.y - d.pressY);
            setCursor(e.ctrl ? kCursorCopy : 0);
        } else if (d.mode == 0 && !e.held) {
            setCursor(nearSplitter(e.y) ? kCursorSplitter : 0);
        }
        return;
    case kEvLeftUp:
        // Without a row drag the press has already done the selecting, and the release has nothing
        // left to do.
        if (d.mode == 1) releaseRows(a, row, e, out);
        return;
    case kEvLeftDouble: doubleName(a, row, e, out); return;
    case kEvRightDown: rightName(a, row, e); return;
    default: return;
    }
}

// ---- the time scale --------------------------------------------------------------------------

int32_t timeAt(int32_t x)
{
    // Time under the x position of the time scale, field 4 of pane 1.
    int32_t t = 0;
    ckXToTime(kWindow, 1, 4, x, &t);
    return t;
}

// The chart scale dialog beside the pointer; true when it was ended by an
// event that is to be handled next (in *out's window and event).
bool scaleDialog(const Event& e, Outcome& out, bool* ended)
{
    ckViewState& v = view();
    ckPopupCellState& p = ckPopupCell();
    p.x = e.x, p.y = e.y;
    int32_t window = 0, event = 0;
    const int32_t r = scaleDialogAt(e.x, e.y, &window, &event);
    *ended = false;
    if (r == 0) {
        // With a free scale a refresh is enough. In a fit mode the view has to be fitted again
        // first and the window opened anew.
        if (v.fitMode == 0) {
            ckRefresh();
        } else {
            ckFitView(0);
            reopen();
        }
        return false;
    }
    // A command is waiting: it goes out as 999, and ended tells ckhopn to return 1 instead of
    // marking the event as used.
    if (event == 999) {
        out.pass(999);
        *ended = true;
        return false;
    }
    if (event == kEvNone || event == 0) return false;
    *out.window = window;
    *out.event = event;
    return true;
}

bool timeScaleEvent(const Event& e, Outcome& out, bool* ended)
{
    ckDragStateData& d = drag();
    const ckRecordingState& rec = ckRecording();
    switch (e.code) {
    case kEvLeftDown:
        clearSelection();
        // Mode 3 lasts from the press to the release and lets the time follow the pointer.
        d.mode = 3;
        d.pressX = e.x;
        ckSetC(timeAt(e.x));
        return false;
    case kEvMouseMove:
        if (d.mode == 3 && rec.timeSet != 0) ckSetC(timeAt(e.x));
        return false;
    case kEvLeftUp:
        if (d.mode != 3) return false;
        d.mode = 0;
        // The press has already set the time at this x, so a release without movement does not set
        // it again.
        if (rec.timeSet != 0 && e.x != d.pressX) ckSetC(timeAt(e.x));
        return false;
    case kEvLeftDouble: return scaleDialog(e, out, ended);
    case kEvRightDown:
        rememberPopup(e);
        clearSelection();
        ckPopupMenu(0, kWindow, 1, 4);
        return false;
    default: return false;
    }
}

// ---- the corner cell -------------------------------------------------------------------------

// Docked windows float again, floating ones dock where the tiling makes room.
void toggleDocking()
{
    int32_t kind = 0, resizable = 0, frameStyle = 0, minimizeBox = 0, maximizeBox = 0;
    bxWindowStyle(kWindow, &kind, &resizable, &frameStyle, &minimizeBox, &maximizeBox);
    // The sign of the kind holds the state: above 0 floating, otherwise docked. The size is kept
    // when it flips, and 0 becomes 1 because it has no sign to flip.
    const int32_t k = std::max(std::abs(kind), 1);
    if (kind < 1) {
        awCloseTileGap(kWindow);
        bxSetWindowStyle(kWindow, k, 1, frameStyle, minimizeBox, maximizeBox);
    } else if (awMakeRoomForPanel(kWindow) == 0) {
        bxSetWindowStyle(kWindow, -k, 0, frameStyle, minimizeBox, maximizeBox);
    }
    reopen();
    int32_t current = 0;
    awGetCurWin(&current);
    // Opening the window again may take the focus, so it is given back to the current view window.
    if (current > 0) bxFocusWindow(current + 400);
}

void cornerEvent(const Event& e)
{
    // Clicks are ignored while a sub view is being resized.
    if (shellServices().awSubViewResizing() != 0) return;
    if (e.code == kEvRightDown) clearSelection();
    if (e.code != kEvLeftDown) return;
    clearSelection();
    toggleDocking();
}

// ---- scrolling and the play bar's edit boxes -------------------------------------------------

void recordingEdit(int32_t pane)
{
    if (pane == 11) {
        kvui::Hwnd upDown = nullptr;
        bxControlHandle(kWindow, 11, 2, &upDown);
        // Preset with the present rate, so a missing control leaves it unchanged.
        int32_t fps = ckRecording().framesPerSecond;
        if (upDown) ajwUpDownGetPos(upDown, &fps);
        ckRecording().framesPerSecond = fps;
        ckRecordStep(3);
    } else if (pane == 12 || pane == 13) {
        ckRecordStep(pane == 12 ? 4 : 5);
    }
}

void scrollTime(int32_t code)
{
    ckViewState& v = view();
    const int32_t before = v.firstColumn;
    // bxApplyScroll reads the total, the visible count and the position from this record and
    // leaves the new position in its third entry.
    int32_t record[3] = {v.columnCount, v.visibleColumns, v.firstColumn};
    bxApplyScroll(kWindow, 2, 1, code, record);
    const int32_t position = std::max(record[2], 0);
    const bool byPages = v.fitMode == 4 || v.fitMode == 6;
    const int32_t half = v.visibleColumns / 2;
    // No change of position means the bar stands at an end. With 20 visible columns the scale then
    // grows by 10: at the left the origin moves back by 10 columns, at the right first column and
    // column count both rise by 10.
    if (position == before && !byPages) {
        // At an end the scale grows by half a window.
        if (before == 0) {
            int32_t start = 0, end = 0;
            ckColumnTimes(-half, &start, &end);
            ckSetOrigin(start);
        } else {
            v.firstColumn += half;
            v.columnCount += half;
        }
    } else if (position != before && byPages) {
        const int32_t page = v.fitMode == 6 ? 7 : v.visibleColumns;
        if (position < before) {
            v.firstColumn = before < page ? 0 : before - page;
        } else {
            v.firstColumn = before + page;
            v.columnCount = std::max(v.columnCount, v.firstColumn + page);
        }
        ckAlignMonth();
    } else {
        v.firstColumn = position;
    }
}

void scrollEvent()
{
    int32_t n = 0, p = 0, f = 0, code = 0;
    bxScrollEvent(&n, &p, &f, &code);
    ckViewState& v = view();
    if (p == 2) {
        scrollTime(code);
    } else if (p == 3 || p == 5) {
        const bool special = p == 5;
        const int32_t shown = special ? v.specialShown : v.generalShown;
        const int32_t count = special ? v.specialCount : v.generalCount;
        // A reference, so the new position goes straight into the view state of the area that was
        // scrolled.
        int32_t& first = special ? v.firstSpecial : v.firstGeneral;
        // The total is larger than the row count so that one can scroll past the last row: 30 rows
        // with 10 shown give 30 + 10 - 1 = 39.
        int32_t record[3] = {count + shown - (shown > 1 ? 1 : 0), shown, first};
        bxApplyScroll(kWindow, p, 1, code, record);
        first = std::max(record[2], 0);
    } else {
        recordingEdit(p);
        return;
    }
    // The order matters: the visible times follow from the new position, the paint uses them, and
    // the selection is inverted on the finished picture.
    ckVisibleTimes();
    ckPaint();
    showSelectionAgain();
}

void editEvent()
{
    kvui::Hwnd control = nullptr;
    myEventControl(&control);
    int32_t n = 0, p = 0, f = 0;
    // The control of the event tells the pane. If it is missing or does not lead to this window,
    // the pane is taken from the scroll event instead.
    if (control) bxFindControl(control, &n, &p, &f);
    if (n != kWindow) {
        int32_t code = 0;
        bxScrollEvent(&n, &p, &f, &code);
    }
    recordingEdit(p);
}

// ---- the events of the window ----------------------------------------------------------------

bool isRelease(int32_t code) { return code == kEvLeftUp || code == kEvMiddleUp || code == kEvRightUp; }

// The cell under the pointer decides; true with a new event to dispatch.
bool cellEvent(const Event& e, Outcome& out, bool* ended)
{
    ckDragStateData& d = drag();
    // A right press cancels a running drag first and is then handled as an ordinary press with no
    // drag active.
    if (e.code == kEvRightDown) endDrag();
    if (e.n != kWindow || e.pane != 1) {
        // The play bar gets events only while nothing is dragged; otherwise a drag that wanders
        // over it would operate it.
        if (e.n == kWindow && e.pane == 4 && d.mode == 0) {
            if (ckPlayBarEvent(e.code, 4, e.field, e.column, e.x, out.window, out.event) != 0) {
                out.pass(999);
                *ended = true;
            }
            return false;
        }
        if (e.code == kEvLeftUp) endDrag();
        return false;
    }
    // A splitter drag is served before the fields, because the pointer leaves the field it began
    // in.
    if (d.mode == 4) {
        if (e.code == kEvMouseMove) moveSplitter(e);
        else if (e.code == kEvLeftUp) dropSplitter(e);
        return false;
    }
    // A release outside the field of its drag only ends the drag.
    const bool own = (d.mode == 1 || d.mode == 2) ? e.field == d.dragField : d.mode != 3 || e.field == 4;
    if (e.code == kEvLeftUp && d.mode != 0 && !own) {
        endDrag();
        return false;
    }
    // Field 3 is the corner, 4 the time scale, 5 and 7 the row names, 6 and 8 the charts.
    // Elsewhere a changed cursor is put back.
    switch (e.field) {
    case 3: cornerEvent(e); return false;
    case 4: return timeScaleEvent(e, out, ended);
    case 5:
    case 7: nameEvent(e, out); return false;
    case 6:
    case 8: chartEvent(e, out); return false;
    default:
        if (d.mode == 0 && !e.held) setCursor(0);
        return false;
    }
}

// Step by step for an event of the window; true with a new event that a
// dialog left to dispatch.
bool windowEvent(Outcome& out, bool* ended)
{
    const int32_t code = *out.event;
    const Event e = readEvent(code);
    ckDragStateData& d = drag();
    // A gesture is something that starts afresh: a left press or double click, a menu choice, or
    // anything but a release that comes without the left button held. A mere move without the
    // button is one too, so a drag whose release got lost ends with the next move.
    const bool gesture = code == kEvLeftDown || code == kEvLeftDouble || code == 19 || (!isRelease(code) && !e.held);
    if (!gesture) {
        // With no drag running, a release or a move with the button held belongs to nothing here
        // and is dropped.
        if (d.mode == 0) return false;
        if (code == kEvKey) {
            int32_t value = 0;
            bxEventValue(&value);
            // Ctrl can be pressed or let go without moving the mouse. The cursor follows at once
            // in the drags that can copy: rows, and a bar held at part 1.
            const bool copies = d.mode == 1 || (d.mode == 2 && d.barPart == 1);
            if (copies && value == kKeyCtrlDown) setCursor(kCursorCopy);
            if (copies && value == kKeyCtrlUp) setCursor(0);
            return false;
        }
        if (code == kEvLeftUp || code == kEvRightDown || code == kEvMouseMove) return cellEvent(e, out, ended);
        return false;
    }
    // Whatever drag is left over is taken off the screen before the new gesture can paint or start
    // another one.
    endDrag();
    switch (code) {
    case 19:
        // The item's text starts with the menu program's MNEND: the menu
        // program takes it and hands the rest down to the command loop.
        bnPopupItemAtCursor();
        BNACMD();
        bnRefreshCycle();
        out.pass(999);
        return false;
    case kEvScroll: scrollEvent(); return false;
    case kEvResized: reopen(); return false;
    case kEvClose: ckCloseWindow(); return false;
    case kEvKey: {
        int32_t value = 0;
        bxEventValue(&value);
        // Delete becomes a command text; it goes out as 999 only if it was queued, which queue
        // refuses during playback.
        if (value == kKeyDelete && queue("CKMAIN;CKDT;")) out.pass(999);
        return false;
    }
    case kEvEnter: editEvent(); return false;
    case kEvControlKey: {
        int32_t value = 0;
        bxEventValue(&value);
        if (value == kKeyEnter) editEvent();
        return false;
    }
    case kEvLeftDown:
    case kEvRightDown:
    case kEvLeftDouble:
    case kEvMouseMove: return cellEvent(e, out, ended);
    default: return false;
    }
}

// A view window's event: a right press there ends what the window does.
int32_t viewEvent(int32_t code)
{
    if (code == kEvRightDown || code == kEvRightDouble) {
        // The outlines and the highlight are on the screen only if the window is open. Closed,
        // there is nothing to draw into, so the state alone is reset.
        if (windowOpen()) {
            endDrag();
            clearSelection();
        } else {
            drag().mode = 0;
            ckSelection().kind = ckSelection().count = 0;
        }
    } else {
        setCursor(0);
    }
    // The event is not used up: result 1 lets the command see it as well.
    return 1;
}

// Whether the current view window is one the schedule does not work with.
bool foreignView()
{
    int32_t current = 0;
    awGetCurWin(&current);
    // No current view window does not count as foreign, so the schedule goes on working without
    // one.
    if (current <= 0) return false;
    int32_t kind = 0;
    awGetWinKind(current, &kind);
    return kind != 3;
}

// A key pressed in the schedule window: the point input gives keys the view
// window under the pointer as their window, so the window layer's event says
// whose key it is.
bool scheduleKey(int32_t code)
{
    if (code != kEvKey && code != kEvControlKey) return false;
    kvui::Hwnd frame = nullptr;
    bxWindowHandle(kWindow, &frame);
    const kvui::Hwnd at = myEventState().window;
    // The frame itself or any child of it; if either handle is null the key is not the schedule's.
    return frame && at && (at == frame || kvui::isChild(frame, at));
}

// A few events handed back by dialogs at most: each is a user's action.
constexpr int32_t kMostRedispatches = 8;

}  // namespace

// ---- shared with the chart fields ------------------------------------------------------------

Event readEvent(int32_t code)
{
    // Gathers cell, position, Ctrl, Shift and left button once, so that all handlers of an event
    // see the same state.
    Event e;
    e.code = code;
    bxEventCell(&e.n, &e.pane, &e.field, &e.cellRow, &e.column);
    int32_t n = 0, p = 0;
    bxEventPos(&n, &p, &e.x, &e.y);
    int32_t down = 0;
    myEventCtrl(&down);
    e.ctrl = down != 0;
    myEventShift(&down);
    e.shift = down != 0;
    myEventLButton(&down);
    e.held = down != 0;
    // Positions of other panes have another origin, so the stored pointer is updated for pane 1
    // alone.
    if (n == kWindow && p == 1) {
        view().pointerX = e.x;
        view().pointerY = e.y;
    }
    return e;
}

Area areaOf(int32_t field)
{
    const ckViewState& v = view();
    Area a;
    // Fields 7 and 8 are the special area; for any other field the members not set below keep the
    // defaults of Area. Count, first and shown are copies, so an Area should not be kept across a
    // scroll or a reopen.
    a.special = field == 7 || field == 8;
    if (a.special) {
        a.namesField = 7, a.chartField = 8, a.rowKind = 3, a.barKind = 4;
        a.table = v.special, a.count = v.specialCount, a.first = v.firstSpecial, a.shown = v.specialShown;
    } else {
        a.table = v.general, a.count = v.generalCount, a.first = v.firstGeneral, a.shown = v.generalShown;
    }
    return a;
}

void clearSelection()
{
    ckSelectionState& s = ckSelection();
    // Inverting again removes the highlight. It needs the rows and ids, so it comes before the
    // count is set to 0.
    if (s.kind != 0 && s.count > 0) ckInvertSelection(s.kind, s.rows, s.ids, s.count);
    s.kind = s.count = 0;
}

void selectAlone(int32_t kind, int32_t row, int32_t id) { selectList(kind, &row, &id, 1); }

void selectList(int32_t kind, const int32_t* rows, const int32_t* ids, int32_t n)
{
    clearSelection();
    ckSelectionState& s = ckSelection();
    // A list that is too long is cut at the capacity, and an empty one just clears. Kind and count
    // are 0 together, which other code relies on when it tests either one.
    s.count = std::clamp(n, 0, static_cast<int32_t>(kCkSelectionCapacity));
    s.kind = s.count > 0 ? kind : 0;
    std::copy(rows, rows + s.count, s.rows);
    std::copy(ids, ids + s.count, s.ids);
    if (s.count > 0) ckInvertSelection(s.kind, s.rows, s.ids, s.count);
}

int32_t selectedAt(int32_t row, int32_t id)
{
    const ckSelectionState& s = ckSelection();
    // Row and id must both match, so a record that has moved to another row no longer counts as
    // selected there.
    for (int32_t k = 0; k < s.count; ++k)
        if (s.rows[k] == row && s.ids[k] == id) return k;
    return -1;
}

void toggleSelected(int32_t kind, int32_t row, int32_t id)
{
    ckSelectionState& s = ckSelection();
    // The kind is not compared here; clickRow clears a selection of another kind before it calls
    // this.
    const int32_t at = selectedAt(row, id);
    if (at >= 0) {
        // The highlight is removed while the entry is still in the arrays. Then the later entries
        // move up in order: 5, 2, 8 without 2 becomes 5, 8, and 5 stays the Shift anchor.
        ckInvertSelection(s.kind, &s.rows[at], &s.ids[at], 1);
        std::copy(s.rows + at + 1, s.rows + s.count, s.rows + at);
        std::copy(s.ids + at + 1, s.ids + s.count, s.ids + at);
        if (--s.count == 0) s.kind = 0;
    } else if (s.count < kCkSelectionCapacity) {
        s.kind = kind;
        s.rows[s.count] = row;
        s.ids[s.count++] = id;
        ckInvertSelection(s.kind, &row, &id, 1);
    }
}

int32_t scaleDialogAt(int32_t x, int32_t y, int32_t* window, int32_t* event)
{
    ckViewState& v = view();
    int32_t sx = 0, sy = 0;
    ckPaneToScreen(x + 10, y, &sx, &sy);
    // The dialog reads its own releases; the handler's setting is put back after.
    int32_t release = 0;
    myGetButtonUpEvents(&release);
    mySetButtonUpEvents(0);
    // The dialog gets the addresses of the view's unit and columns, so its choice lands directly
    // in the view state.
    const int32_t r = ckScaleDialog(sx, sy, 1, &v.unit, &v.perColumn, window, event);
    mySetButtonUpEvents(release);
    return r;
}

void setCursor(int32_t shape)
{
    ckDragStateData& d = drag();
    // The last shape set is remembered and an unchanged one is skipped, so this can be called for
    // every mouse move.
    if (shape == 0 && d.cursorChanged == 0) return;
    if (shape == d.cursorChanged) return;
    mySetCursorShape(shape);
    d.cursorChanged = shape;
}

int32_t splitterY()
{
    // The last pixel line of field 6. With top 40 and height 200 it is 239, and nearSplitter
    // accepts 235 to 243.
    const ckField& f = view().field[6];
    return f.top + f.height - 1;
}

bool nearSplitter(int32_t y) { return std::abs(y - splitterY()) <= 4; }

void startSplitter()
{
    ckDragStateData& d = drag();
    const ckField& f = view().field[6];
    setCursor(kCursorSplitter);
    // The coordinates are complete before the first drawing, because drawSplitter reads them from
    // the drag state.
    d.splitX0 = 4;
    d.splitX1 = f.left + f.width;
    d.splitY = splitterY();
    d.splitShown = 1;
    drawSplitter();
    d.mode = 4;
}

void moveSplitter(const Event& e)
{
    ckDragStateData& d = drag();
    const ckViewState& v = view();
    // The old line is erased at its old place before splitY changes. The new place snaps to a row
    // boundary, so the line shows where the drop would put the splitter.
    if (d.splitShown != 0) drawSplitter();
    d.splitY = v.field[6].top + splitRows(e.y) * v.rowHeight;
    drawSplitter();
    d.splitShown = 1;
}

void dropSplitter(const Event& e)
{
    ckDragStateData& d = drag();
    if (d.splitShown != 0) drawSplitter();
    d.splitShown = 0;
    d.mode = 0;
    setCursor(0);
    ckViewState& v = view();
    const int32_t rows = splitRows(e.y);
    // An unchanged row count saves opening the window again.
    if (rows == v.generalShown) return;
    // The sum of rows is shared out anew: with 12 general and 4 special rows, a drop at 10 leaves
    // 6 to the special area.
    v.specialShown = v.generalShown + v.specialShown - rows;
    reopen();
}

void endDrag()
{
    ckDragStateData& d = drag();
    // Each outline is erased only if it is on the screen, because an XOR drawing without one would
    // paint it. With no drag running this does nothing visible, so it can be called at any time.
    if (d.mode == 1 && d.rowLineCount > 0) eraseRowOutline();
    if (d.mode == 2 && d.barShown != 0) drawBarOutline();
    if (d.mode == 4 && d.splitShown != 0) drawSplitter();
    d.barShown = d.splitShown = 0;
    if (d.mode != 0) setCursor(0);
    d.mode = d.barPart = 0;
}

void drawOutlineLine(int32_t, const int32_t* line)
{
    static constexpr int32_t kBlack[3] = {0, 0, 0};
    ckXorLine(pane1(), line[0], line[1], line[2], line[3], 1, 0, kBlack, 0);
}

bool queue(const std::string& text)
{
    // Nothing is queued during playback. The false result keeps callers from passing 999 for a
    // command that is not there.
    if (ckPlaying() != 0) return false;
    const ckCommandQueue q = state().queue;
    const auto length = static_cast<int32_t>(text.size());
    // A queue function that was set takes the text in place of the command loop; both report
    // success as 0.
    return (q ? q(text.data(), length) : acQueueCommandText(text.data(), length)) == 0;
}

std::string text(const char* word, std::initializer_list<int32_t> numbers)
{
    // Joins the word and its numbers with blanks and ends with a semicolon: CKMVTL with 7 and 3
    // gives CKMAIN;CKMVTL 7 3;
    std::string out = std::string("CKMAIN;") + word;
    for (const int32_t n : numbers) out += " " + std::to_string(n);
    return out + ";";
}

}  // namespace kv::schedule::input

using namespace kv::schedule::input;

ckDragStateData& ckDragState() { return state().drag; }

void ckSetCommandQueue(ckCommandQueue queue) { state().queue = queue; }

KV_BEGIN_C

int32_t ckhopn(int32_t* window, int32_t* event)
{
    if (!window || !event) return 1;
    const InputOptionHeld held;
    // The window of a key is corrected first, as the tests below go by *window and would treat it
    // as a view's event.
    if (scheduleKey(*event)) *window = kWindow;
    if (*window < 0) return viewEvent(*event);
    if (*window != kWindow) return 1;
    // Over a view the schedule does not work with, only resizing and closing are served; all other
    // events are swallowed.
    if (foreignView()) {
        if (*event == kEvResized) reopen();
        else if (*event == kEvClose) ckCloseWindow();
        *event = -1;
        return 0;
    }
    Outcome out{window, event};
    bool ended = false;
    // Runs again only when a dialog left a new event in *window and *event. The limit keeps the
    // loop finite.
    for (int32_t k = 0; k < kMostRedispatches && windowEvent(out, &ended); ++k) {
        // An event that ended a dialog: the schedule window's is handled as
        // a new one, another window's goes on to the command.
        if (*window != kWindow) return 1;
    }
    // Result 1 leaves the event to the caller, such as a 999 for a queued command. Otherwise the
    // event is used up and set to -1.
    if (out.result == 1 || ended) return 1;
    *event = -1;
    return 0;
}

KV_END_C
