// The layer manager mode of the layer table: the cells show their figure
// counts, the corner field offers MOVE, COPY and DEL, and a block of cells,
// a run of layer rows or a run of group columns is selected by dragging;
// DEL deletes it after a question, a drop elsewhere reorders, moves or
// copies it (managerdrops.cpp), and figures picked in a view window are
// moved or copied into the cell clicked.
//
// Invariants
//  - Every way out puts back the table mode, the target mode, the hold
//    flag, the event switches, the cursor and the guidance line, and leaves
//    no selection marked and no edit selection behind.
//  - A step that changes the drawing is one undoable operation; a refusal
//    or a Cancel changes nothing, and a failure aborts the whole step.
//  - With DEL chosen a selection never outlives its question (else the loop
//    would ask again at once).
#include "edit/api.h"
#include "layers/manager.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/sheetsettings.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "hlwa4/recmode.h"
#include "input/api.h"
#include "input/driver.h"
#include "input/feedback.h"
#include "input/height.h"
#include "internal.h"
#include "internaltable.h"
#include "layers/current.h"
#include "layers/deletes.h"
#include "layers/lists.h"
#include "layers/table.h"
#include "manager_internal.h"
#include "shell/driver.h"
#include "shell/undo.h"
#include "view/drawmode.h"
#include "view/table.h"
#include "window/events.h"
#include "window/modal.h"

namespace kv::layers {

namespace {

// While null, events come from the live input; once set, the reader supplies the events of both
// readManagerEvent and readPointEventSnap. Setting null returns to live input.
ManagerReader gReader = nullptr;

void pointInput(ManagerEvent* e)
{
    int32_t source = 0, code = -1, n = 0;
    aqPick(&source, &code, e->point, e->keys, 10, &n);
    bxEscapeAsCancel(source, &code);
    e->window = source;
    e->code = code;
    // Kept within the ten keys asked for, so later loops over keyCount stay inside what was read.
    e->keyCount = std::clamp(n, 0, 10);
    int32_t w = 0, p = 0, f = 0, row = 0, column = 0;
    bxEventCell(&w, &p, &f, &row, &column);
    // The table position is taken over only when it belongs to the window that gave this event.
    // Otherwise pane, field, row and column keep the values of the reset in readManagerEvent, and
    // a position from elsewhere is not mistaken for a click.
    if (w == source && source > 0) {
        e->pane = p;
        e->field = f;
        e->row = row;
        e->column = column;
    }
    int32_t down = 0;
    myIsCtrlDown(&down);
    e->ctrl = down != 0;
    myIsShiftDown(&down);
    e->shift = down != 0;
    bxEventValue(&e->value);
}

// The order is tied to the operation values: row 1 to 3 of the corner field is stored in op_
// unchanged.
constexpr const char* kOperationLabels[3] = {" MOVE ", " COPY ", " DEL  "};

}  // namespace

void setManagerReader(ManagerReader reader) { gReader = reader; }

void readManagerEvent(ManagerEvent* e)
{
    *e = ManagerEvent{};
    (gReader ? gReader : pointInput)(e);
}

void readPointEvent(ManagerEvent* e) { readPointEventSnap(e, false); }

// Reads a point without keys or table position. A reader that has been set replaces both ways of
// pointing, so snap has no effect then.
void readPointEventSnap(ManagerEvent* e, bool snap)
{
    *e = ManagerEvent{};
    if (gReader) {
        gReader(e);
        return;
    }
    int32_t source = 0, code = -1;
    if (snap) aqPointSnap(&source, &code, e->point);
    else kv::input::api().aqPoint(&source, &code, e->point);
    bxEscapeAsCancel(source, &code);
    e->window = source;
    e->code = code;
    int32_t down = 0;
    myIsShiftDown(&down);
    e->shift = down != 0;
    myIsCtrlDown(&down);
    e->ctrl = down != 0;
    bxEventValue(&e->value);
}

// False for a row without a layer, for excluded model layers and sheet system layers, and for
// layers of class 1, 2 or 3.
bool layerTakesPart(int32_t n)
{
    const int32_t k = CurDocKind;
    const int32_t layer = b0GetLayerId(k, n);
    if (layer == 0) return false;
    if (k == kKindModel && b0IsExcludedModelLayer(n) != 0) return false;
    if (k == kKindSheet && b0IsSheetSysLayerAt(n) != 0) return false;
    const int32_t cls = b0LayerClass(1, layer);
    return cls != 1 && cls != 2 && cls != 3;
}

// A number outside the list is not refused, so false does not mean that a layer exists there.
bool layerRefusesTarget(int32_t n)
{
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    if (n < 1 || n > b->layerCount) return false;
    if (k == kKindModel && b0IsExcludedModelLayer(n) != 0) return true;
    return k == kKindSheet && b0IsSheetSysLayerAt(n) != 0;
}

// Looks up without creating: 0 stands for a missing layer, a missing group or a crossing that has
// no cell yet.
int32_t cellAt(int32_t layerNo, int32_t groupNo)
{
    const int32_t k = CurDocKind;
    const int32_t layer = b0GetLayerId(k, layerNo), group = b0GetGroupId(k, groupNo);
    if (layer == 0 || group == 0) return 0;
    int32_t cell = 0;
    b0FindCell(k, layer, group, &cell);
    return valid(cell) ? cell : 0;
}

// A cell can exist with nothing in it. The answers that delete only what is empty rest on this
// difference.
bool holdsFigures(int32_t cell) { return cell > 0 && firstRelated(cell, 4) != 0; }

int32_t ask(const std::string& text, int32_t icon, int32_t buttons)
{
    // Stays 0 if the box delivers no answer, which question() turns into a cancel.
    int32_t answer = 0;
    myMessageBox(text.data(), static_cast<int32_t>(text.size()), icon, buttons, 1, &answer);
    return answer;
}

void refuse(const char* text, int32_t icon) { ask(text, icon, 1); }

std::string guideText(int32_t number)
{
    char text[512] = {};
    int32_t length = 0;
    // One byte less than the buffer is offered, and the returned length is clamped to the same
    // limit before it is used.
    azmsrd2(number, text, sizeof text - 1, &length);
    return std::string(text, static_cast<size_t>(std::clamp(length, 0, 511)));
}

// The selection's marks: cells, layer names, group names (in the model kind
// with their floor values, which b0DrawGroupHeader draws along).
void markSelection(const TableSelection& s, int32_t on)
{
    // A zero in one direction means the selection is a run of headers in the other: both set is a
    // block of cells, only firstLayer a run of rows, only firstGroup a run of columns.
    if (s.firstLayer > 0 && s.firstGroup > 0) {
        for (int32_t i = s.firstLayer; i <= s.lastLayer; ++i)
            for (int32_t j = s.firstGroup; j <= s.lastGroup; ++j) b0DrawCell(on, i, j);
    } else if (s.firstLayer > 0) {
        for (int32_t i = s.firstLayer; i <= s.lastLayer; ++i) b0DrawLayerHeader(on, i);
    } else if (s.firstGroup > 0) {
        for (int32_t j = s.firstGroup; j <= s.lastGroup; ++j) b0DrawGroupHeader(on, j);
    }
}

// Takes the hold only when redrawing was not suspended already. Inside another hold, saved_ is not
// 0 and this object changes nothing, so the outer one decides when drawing resumes.
TableRedrawHold::TableRedrawHold() : saved_(services().b0GetRedrawSuspend())
{
    if (saved_ == 0) kv::edit::api().b0SetRedrawSuspend(1);
}
// Only the first call of resume or drop acts, so the destructor adds nothing after either.
void TableRedrawHold::resume()
{
    if (done_) return;
    done_ = true;
    if (saved_ == 0) kv::edit::api().b0SetRedrawSuspend(0);
}
// The way out of a failed step: it ends the hold with -1 instead of 0. It has to come before the
// destructor, which would otherwise resume in the usual way.
void TableRedrawHold::drop()
{
    if (done_) return;
    done_ = true;
    if (saved_ == 0) kv::edit::api().b0SetRedrawSuspend(-1);
}
TableRedrawHold::~TableRedrawHold() { resume(); }

WaitDrawing::WaitDrawing()
{
    myGetCursorShape(&cursor_);
    mySetCursorShape(1);
    awSetDrawModeCur(1);
}
WaitDrawing::~WaitDrawing()
{
    awSetDrawModeCur(0);
    mySetCursorShape(cursor_);
}

// Raises the mode: every setting is read before it is overwritten, so the destructor can put it
// back. The two pointers are kept and receive the closing event in leave().
Manager::Manager(int32_t* window, int32_t* event) : window_(window), event_(event)
{
    // step() compares with this window to notice that the user has changed to another one.
    awGetCurWin(&curWin_);
    services().b0PendingShowClear();
    LayerTableMode = 1;
    // Modes 0 and 1 become 2 and 3 while the manager runs. The flag makes sure that only a mode
    // raised here is lowered again.
    if (LayerTargetMode == 0 || LayerTargetMode == 1) {
        LayerTargetMode += 2;
        raisedTarget_ = true;
    }
    relayoutTable();
    drawOperation();
    aqGetHoldFlag(&hold_);
    aqSetHoldFlag(0);
    myGetMotionEvents(&motion_);
    myGetButtonUpEvents(&buttonUp_);
    // Dragging depends on these two switches: extending a selection needs the moves, and ending a
    // drag needs the release.
    mySetMotionEvents(1);
    mySetButtonUpEvents(1);
    setCursor(0);
}

// The marks are erased first, while the selection and the table layout still match; the table is
// laid out again only after its mode is back to 0.
Manager::~Manager()
{
    tableSplitterErase();
    if (sel_.any()) markSelection(sel_, 0);
    sel_ = {};
    clearPicked();
    LayerTableMode = 0;
    if (raisedTarget_ && LayerTargetMode >= 2) LayerTargetMode -= 2;
    relayoutTable();
    azmGuideClear();
    aqSetRubberBand(0, nullptr, 0);
    aqSetHoldFlag(hold_);
    mySetMotionEvents(motion_);
    mySetButtonUpEvents(buttonUp_);
    if (cursor_ != 0) mySetCursorShape(0);
}

void Manager::setCursor(int32_t shape)
{
    // Shape 0 is sent even when it is already noted, so the constructor's call takes effect
    // although cursor_ may be 0.
    if (shape == cursor_ && shape != 0) return;
    mySetCursorShape(shape);
    cursor_ = shape;
}

void Manager::drawOperation()
{
    for (int32_t row = 1; row <= 3; ++row) {
        const char* text = kOperationLabels[row - 1];
        bxCellText(kTableWindow, kTablePane, kFieldCorner, row, 1,
                   row == op_ ? tableColour(kHighlightColour) : tableColour(kNormalColour), text,
                   static_cast<int32_t>(std::strlen(text)), tableColour(kTextColour));
    }
}

// Run before each event, so the line follows the state: picked figures come first, then a table
// selection, then the chosen operation. A model selection with MOVE shows 421, for example, and
// with COPY 422.
void Manager::guidance()
{
    const bool model = CurDocKind == kKindModel;
    int32_t number = 0;
    if (selState_ == 2)
        number = op_ == kMove ? 423 : 424;
    else if (sel_.any())
        number = model ? (op_ == kMove ? 421 : 422) : 427;
    else
        number = op_ == kDel ? 425 : (model ? 420 : 426);
    azmGuideSet(number);
}

void Manager::clearSelection()
{
    if (sel_.any()) markSelection(sel_, 0);
    sel_ = {};
    merge_ = false;
    // Only state 1, a table selection, is ended here; state 2, figures picked in a view, has its
    // own way out in clearPicked.
    if (selState_ == 1) selState_ = 0;
}

void Manager::clearPicked()
{
    // State 2 can exist with an empty picked_ list, so the edit selection is cleared for either
    // sign of it.
    if (!picked_.empty() || selState_ == 2) kv::edit::api().b0SelClear();
    picked_.clear();
    closeInfo();
    if (selState_ == 2) selState_ = 0;
}

void Manager::closeInfo()
{
    if (!info_) return;
    info_ = false;
    bxCloseWindow(71);
}

// Only notes the event for the caller; the loop in run() ends when it next tests done_, so the
// code after a call must return by itself.
void Manager::leave(int32_t window, int32_t event)
{
    *window_ = window;
    *event_ = event;
    done_ = true;
}

int32_t Manager::run()
{
    while (!done_) {
        // With DEL chosen, the question waits until the button is released (drag_ is 0), so a
        // selection can be extended to its full size first.
        if (op_ == kDel && sel_.any() && drag_ == 0) {
            deleteSelection();
            continue;
        }
        guidance();
        ManagerEvent e;
        readManagerEvent(&e);
            step(e);
    }
    return 0;
}

// The order of the tests matters: leaving comes before everything, then a running drag, then
// Cancel, and only then the windows.
void Manager::step(const ManagerEvent& e)
{
    int32_t current = 0;
    awGetCurWin(&current);
    // A change of the current window ends the mode even in the middle of a drag, and the event is
    // passed on to the caller.
    if (e.code == 999 || current != curWin_) {
        leave(e.window, e.code);
        return;
    }
    if (drag_ == 1 || drag_ == 2) {
        // Events that are not part of the drag come back as false and go on to the tests below.
        if (dragEvent(e)) return;
    }
    if (drag_ == 3) {
        boxEvent(e);
        return;
    }
    // Cancel undoes one level at a time: first the table selection, then the picked figures, and
    // with neither left it closes the manager.
    if (e.code == 3 || e.code == 9) {
        if (sel_.any()) {
            clearSelection();
        } else if (selState_ == 2) {
            clearPicked();
        } else {
            leave(0, -1);
        }
        return;
    }
    if (e.code == 30) {
        // This deletes the selection whatever operation is chosen. Picked figures are not deleted
        // from here, only a message is shown.
        if (e.value == 127) {
            if (sel_.any())
                deleteSelection();
            else if (selState_ == 2)
                azmShowError("B0LMNO", 4008, 0);
        }
        return;
    }
    if (e.window == 71) {
        if (e.code == 15) closeInfo();
        return;
    }
    if (e.window < 0) {
        viewEvent(e);
        return;
    }
    if (e.window == kTableWindow) tableEvent(e);
}

void Manager::tableEvent(const ManagerEvent& e)
{
    if (selState_ == 2) setCursor(6);
    const int32_t code = e.code;
    if (code == 10 || code == 1 || code == 7 || code == 4) {
        int32_t status = 0;
        // The splitter gets the first look at moves, presses and releases, so a press it takes
        // does not also start a selection.
        if (tableSplitterEvent(code, &status)) {
            if (code == 1 || code == 7) remark();
            return;
        }
    }
    switch (code) {
    case 15: leave(e.window, code); return;
    case 11:
    case 12: remark(); return;
    case 306:
        tableScrollEvent();
        // Scrolling brings other rows and columns into view, so the marks are drawn again for the
        // selection as it stands.
        if (sel_.any()) markSelection(sel_, 1);
        return;
    case 21:
        tableWheelEvent();
        if (sel_.any()) markSelection(sel_, 1);
        return;
    case 1:
    case 7: break;
    default: return;
    }
    if (e.pane != kTablePane) return;
    switch (e.field) {
    case kFieldAttrs:
        queueText("B0MAIN;LMNO 2");
        leave(e.window, 999);
        return;
    case kFieldEdit: leave(0, -1); return;
    case kFieldCorner:
        if (e.row < 1 || e.row > 3 || e.row == op_) return;
        // DEL applies to table selections only, so it cannot be chosen while picked figures are
        // waiting for a target.
        if (e.row == kDel && selState_ == 2) {
            azmShowError("B0LMNO", 4008, 0);
            return;
        }
        // The selection is kept. Choosing DEL while something is selected therefore leads straight
        // to the question on the next pass of run().
        op_ = e.row;
        drawOperation();
        return;
    case kFieldCells:
    case kFieldLayers:
    case kFieldGroups: press(e); return;
    default: return;
    }
}

void Manager::remark()
{
    drawOperation();
    if (sel_.any()) markSelection(sel_, 1);
}

// Turns a row and column on the screen into list numbers: with firstRow 5, row 3 is layer 7. The
// direction a header field lacks becomes 0, as in a TableSelection. The result may lie beyond the
// last layer or group, which callers must test.
bool Manager::at(const ManagerEvent& e, int32_t* layerNo, int32_t* groupNo) const
{
    const LayerGroupBlock* b = b0KindBlock(CurDocKind);
    if (!b) return false;
    *layerNo = e.field == kFieldGroups ? 0 : b->firstRow + e.row - 1;
    *groupNo = e.field == kFieldLayers ? 0 : b->firstColumn + e.column - 1;
    return true;
}

void Manager::press(const ManagerEvent& e)
{
    const LayerGroupBlock* b = b0KindBlock(CurDocKind);
    int32_t i = 0, j = 0;
    if (!at(e, &i, &j)) return;
    // Picked figures go into the clicked cell before the range test below, so figuresInto can
    // receive numbers beyond the list.
    if (e.field == kFieldCells && selState_ == 2) {
        figuresInto(i, j, e.ctrl);
        return;
    }
    if (i > b->layerCount || j > b->groupCount) {
        clearSelection();
        return;
    }
    if (sel_.any()) {
        // The same field is required as well, because holds() accepts any number in an open
        // direction. A press inside the selection starts dragging it; a press elsewhere starts a
        // new one.
        if (sel_.field == e.field && sel_.holds(i, j)) {
            drag_ = 2;
            setCursor(3);
            return;
        }
        clearSelection();
    }
    sel_.field = e.field;
    sel_.anchorLayer = i;
    sel_.anchorGroup = j;
    // In a header field one of the numbers is 0, and that zero makes the selection a run of rows
    // or columns.
    sel_.firstLayer = sel_.lastLayer = i;
    sel_.firstGroup = sel_.lastGroup = j;
    selState_ = 1;
    merge_ = false;
    drag_ = 1;
    markSelection(sel_, 1);
}

// Moves and the release while a selection is extended or dragged; false
// when the event is not one of the drag.
bool Manager::dragEvent(const ManagerEvent& e)
{
    if (e.code != 10 && e.code != 4) return false;
    // Rows and columns count only in the field where the selection began; over any other field the
    // pointer neither extends nor drops.
    const bool inField = e.window == kTableWindow && e.pane == kTablePane && e.field == sel_.field;
    int32_t i = 0, j = 0;
    if (inField) at(e, &i, &j);
    if (drag_ == 1) {
        if (inField && e.code == 10) extendTo(i, j);
        if (e.code == 4) drag_ = 0;
        return true;
    }
    if (e.code == 4) {
        drag_ = 0;
        setCursor(0);
        // The drag is over and the cursor is back before the drop runs. A release outside the
        // field drops nothing and leaves the selection as it was.
        if (inField) drop(i, j, e.ctrl);
    }
    return true;
}

void Manager::extendTo(int32_t i, int32_t j) { extendSelection(&sel_, i, j); }

// The range spans from the anchor to the pointer in either direction: with anchor 4, pointing at 2
// gives 2 to 4 and pointing at 6 gives 4 to 6. A direction that is 0 stays open.
void extendSelection(TableSelection* sel, int32_t i, int32_t j)
{
    const LayerGroupBlock* b = b0KindBlock(CurDocKind);
    TableSelection next = *sel;
    if (next.firstLayer > 0) {
        // The inner maximum keeps the upper limit at 1 or more, since std::clamp is undefined when
        // the upper limit is below the lower.
        const int32_t to = std::clamp(i, 1, std::max(1, b->layerCount));
        next.firstLayer = std::min(next.anchorLayer, to);
        next.lastLayer = std::max(next.anchorLayer, to);
    }
    if (next.firstGroup > 0) {
        const int32_t to = std::clamp(j, 1, std::max(1, b->groupCount));
        next.firstGroup = std::min(next.anchorGroup, to);
        next.lastGroup = std::max(next.anchorGroup, to);
    }
    // Exactly the cells that leave or enter the range change their mark.
    auto walk = [](const TableSelection& s, auto&& f) {
        // An open direction is walked once with the number 0, which lets the same loops serve
        // cells and headers.
        const int32_t l0 = s.firstLayer > 0 ? s.firstLayer : 0, l1 = s.firstLayer > 0 ? s.lastLayer : 0;
        const int32_t g0 = s.firstGroup > 0 ? s.firstGroup : 0, g1 = s.firstGroup > 0 ? s.lastGroup : 0;
        for (int32_t a = l0; a <= l1; ++a)
            for (int32_t c = g0; c <= g1; ++c) f(a, c);
    };
    auto draw = [](int32_t on, int32_t a, int32_t c) {
        if (a > 0 && c > 0) b0DrawCell(on, a, c);
        else if (a > 0) b0DrawLayerHeader(on, a);
        else b0DrawGroupHeader(on, c);
    };
    // Both walks compare the old range with the new one, so the old one must stay in place until
    // they are done.
    walk(*sel, [&](int32_t a, int32_t c) {
        if (!next.holds(a, c)) draw(0, a, c);
    });
    walk(next, [&](int32_t a, int32_t c) {
        if (!sel->holds(a, c)) draw(1, a, c);
    });
    *sel = next;
}

bool TableSelection::holds(int32_t i, int32_t j) const
{
    const bool layers = firstLayer <= 0 || (i >= firstLayer && i <= lastLayer);
    const bool groups = firstGroup <= 0 || (j >= firstGroup && j <= lastGroup);
    // The any() test is needed because both directions of an empty selection are open, and it
    // would otherwise hold every cell.
    return any() && layers && groups;
}

// The deletions of the selection with their questions.
void Manager::deleteSelection()
{
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    // A copy, since sel_ is emptied below.
    const TableSelection s = sel_;
    int32_t r = 0;
    if (s.firstLayer <= 0)
        r = deleteGroups(s);
    else if (s.firstGroup <= 0)
        r = deleteLayers(s);
    else
        r = deleteBlock(s);
    (void)b;
    // Reached through the key while MOVE or COPY is chosen: a cancelled question then leaves the
    // selection standing. With DEL it falls through and is cleared.
    if (r == kCancelled && op_ != kDel) return;
    if (sel_.any()) markSelection(sel_, 0);
    sel_ = {};
    merge_ = false;
    if (selState_ == 1) selState_ = 0;
    if (r == kDone) relayoutTable();
}

// Returns 1 to delete everything, 2 to spare what holds figures and 3 to cancel. The plain box has
// two buttons, so its second answer is mapped to 3 and 2 can only come from the three-way
// question. Any other answer also cancels.
int32_t Manager::question(bool figures, int32_t first, int32_t second, int32_t third, int32_t plain)
{
    int32_t answer = 0;
    if (figures) {
        const std::string text = guideText(first) + "\n\n" + guideText(second) + "\n" + guideText(third);
        answer = ask(text, 3, 5);
    } else {
        messageBoxByNumber(plain, 3, 2, 1, &answer);
        if (answer == 2) answer = 3;
    }
    return answer == 1 || answer == 2 ? answer : 3;
}

// Deletes whole columns. With answer 2 a group that holds figures loses its empty cells but stays
// in the list.
int32_t Manager::deleteGroups(const TableSelection& s)
{
    const int32_t k = CurDocKind;
    LayerGroupBlock* b = b0KindBlock(k);
    if (k == kKindSheet) {
        refuse("ここでシートを削除することは出来ません。");
        return kCancelled;
    }
    bool figures = false;
    for (int32_t j = s.firstGroup; j <= s.lastGroup && !figures; ++j)
        for (int32_t i = 1; i <= b->layerCount && !figures; ++i) figures = holdsFigures(cellAt(i, j));
    const int32_t answer = question(figures, 431, 429, 432, 435);
    if (answer == 3) return kCancelled;
    // The wait cursor, the undo step and the redraw hold begin only after the answer, so a cancel
    // leaves none of them to unwind.
    WaitDrawing wait;
    undo_begin("グループ削除");
    TableRedrawHold hold;
    const int32_t layer = b->curLayer;
    // From the last to the first: the numbers are list positions, and removing group 3 first would
    // shift group 4 into its place and the loop would miss it.
    for (int32_t j = std::min(s.lastGroup, b->groupCount); j >= s.firstGroup; --j) {
        const int32_t group = b0GetGroupId(k, j);
        if (group == 0) continue;
        if (answer == 2) {
            bool keeps = false;
            for (int32_t i = 1; i <= b->layerCount; ++i) {
                const int32_t cell = cellAt(i, j);
                if (cell == 0) continue;
                if (holdsFigures(cell)) keeps = true;
                else b0DeleteCell(k, 1, cell);
            }
            if (keeps) continue;
        }
        // The current group is given up before it is deleted, so the current setting does not
        // point at a deleted record. A neighbour is chosen after the loop.
        if (j == b->curGroup) b0SetCurrent(k, 0, 0);
        if (b0dgk(k, 1, group) != 0) {
            refuse("グループの削除に失敗しました。");
            // The hold is dropped before the abort, so the usual redraw does not run for a
            // half-finished deletion.
            hold.drop();
            undo_abort();
            return kFailed;
        }
    }
    if (b->curGroup == 0 && b->groupCount > 0) {
        // Takes the group before the deleted run, or the first one: deleting 3 to 5 makes 2
        // current, deleting 1 to 2 makes the new 1 current.
        const int32_t g = std::clamp(s.firstGroup - 1, 1, b->groupCount);
        b0SetCurrent(k, std::min(layer, b->layerCount), g);
    }
    hold.resume();
    undo_end_plain();
    m_a4hflg(1);
    return kDone;
}

int32_t Manager::deleteLayers(const TableSelection& s)
{
    const int32_t k = CurDocKind;
    LayerGroupBlock* b = b0KindBlock(k);
    // Excluded model layers and sheet system layers inside the run are passed over silently; a run
    // made up of them alone ends without a question.
    auto allowed = [&](int32_t i) {
        if (k == kKindModel && b0IsExcludedModelLayer(i) != 0) return false;
        return !(k == kKindSheet && b0IsSheetSysLayerAt(i) != 0);
    };
    bool any = false, figures = false;
    for (int32_t i = s.firstLayer; i <= s.lastLayer; ++i) {
        if (!allowed(i)) continue;
        any = true;
        for (int32_t j = 1; j <= b->groupCount && !figures; ++j) figures = holdsFigures(cellAt(i, j));
    }
    if (!any) return kCancelled;
    const int32_t answer = question(figures, 428, 429, 430, 434);
    if (answer == 3) return kCancelled;
    WaitDrawing wait;
    undo_begin("レイヤー名削除");
    TableRedrawHold hold;
    const int32_t group = b->curGroup;
    for (int32_t i = std::min(s.lastLayer, b->layerCount); i >= s.firstLayer; --i) {
        if (!allowed(i)) continue;
        const int32_t layer = b0GetLayerId(k, i);
        if (layer == 0) continue;
        if (answer == 2) {
            bool keeps = false;
            for (int32_t j = 1; j <= b->groupCount; ++j) {
                const int32_t cell = cellAt(i, j);
                if (cell == 0) continue;
                if (holdsFigures(cell)) keeps = true;
                else b0DeleteCell(k, 1, cell);
            }
            if (keeps) continue;
        }
        if (i == b->curLayer) b0SetCurrent(k, 0, 0);
        if (b0dls(k, 1, layer) != 0) {
            hold.drop();
            undo_abort();
            return kFailed;
        }
    }
    if (b->curLayer == 0 && b->layerCount > 0) {
        int32_t n = std::clamp(s.firstLayer - 1, 1, b->layerCount);
        // The neighbour may be a layer that must not be current. The first one allowed is then
        // searched from the top, and if there is none the current setting stays at 0.
        if (k == kKindModel && b0IsExcludedModelLayer(n) != 0) {
            n = 0;
            for (int32_t i = 1; i <= b->layerCount && n == 0; ++i)
                if (b0IsExcludedModelLayer(i) == 0) n = i;
        }
        if (k == kKindSheet && n != 0 && b0IsSheetSysLayerAt(n) != 0) {
            n = 0;
            for (int32_t i = 1; i <= b->layerCount && n == 0; ++i)
                if (b0IsSheetSysLayerAt(i) == 0) n = i;
        }
        if (n != 0) b0SetCurrent(k, n, std::min(group, b->groupCount));
    }
    hold.resume();
    undo_end_plain();
    m_a4hflg(1);
    return kDone;
}

// Removes cells only: the layers and groups stay in their lists, so the current setting needs no
// replacement.
int32_t Manager::deleteBlock(const TableSelection& s)
{
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    auto allowed = [&](int32_t i) {
        if (k == kKindModel && b0IsExcludedModelLayer(i) != 0) return false;
        return !(k == kKindSheet && b0IsSheetSysLayerAt(i) != 0);
    };
    bool figures = false;
    // Once a figure is found the inner loop no longer runs, so the rows that follow cannot set the
    // flag back.
    for (int32_t i = s.firstLayer; i <= s.lastLayer; ++i)
        for (int32_t j = s.firstGroup; j <= s.lastGroup && !figures; ++j)
            figures = allowed(i) && holdsFigures(cellAt(i, j));
    const int32_t answer = question(figures, 428, 429, 430, 433);
    if (answer == 3) return kCancelled;
    WaitDrawing wait;
    undo_begin("レイヤー削除");
    TableRedrawHold hold;
    for (int32_t j = std::min(s.lastGroup, b->groupCount); j >= s.firstGroup; --j)
        for (int32_t i = std::min(s.lastLayer, b->layerCount); i >= s.firstLayer; --i) {
            if (!allowed(i)) continue;
            const int32_t cell = cellAt(i, j);
            // With answer 2 the cells that hold figures stay, and crossings without a cell are
            // skipped.
            if (cell == 0 || (answer == 2 && holdsFigures(cell))) continue;
            if (b0DeleteCell(k, 1, cell) != 0) {
                hold.drop();
                undo_abort();
                return kFailed;
            }
        }
    hold.resume();
    undo_end_plain();
    m_a4hflg(1);
    return kDone;
}

}  // namespace kv::layers

extern "C" {

// The manager lives for this one call: its destructor restores the settings after run() has ended,
// while window and event already hold what leave() stored.
int32_t B0LMNO(int32_t* window, int32_t* event)
{
    kv::layers::Manager manager(window, event);
    return manager.run();
}

}  // extern "C"
