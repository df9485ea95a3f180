// The chart fields of the schedule window: task bars selected, dragged by
// their body or an edge (Ctrl copies), figures of the edit selection linked
// by a press, tasks made by a double click, and the popup of the chart.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "db/editstate.h"
#include "forms/opening.h"
#include "hlwa4/record.h"
#include "inputcore.h"
#include "schedule/ckcomd.h"
#include "schedule/paint.h"
#include "schedule/records.h"
#include "state.h"
#include "window/backbuffer.h"
#include "window/events.h"

using kv::schedule::related;
using kv::schedule::state;

namespace kv::schedule::input {

namespace {

constexpr int32_t kBlue[3] = {0, 0, 255};

ckDragStateData& drag() { return state().drag; }
ckViewState& view() { return state().view; }

// A missing list or a negative count both read as 0, so callers only have to test for more than
// zero.
int32_t editSelectionCount()
{
    int32_t* ids = nullptr;
    int32_t* count = nullptr;
    b0SelectionList(&ids, &count);
    return count && ids ? std::max(*count, 0) : 0;
}

// The figures of the edit selection become the ones the next link takes.
void takeFigures()
{
    int32_t* ids = nullptr;
    int32_t* count = nullptr;
    b0SelectionList(&ids, &count);
    ckPendingFiguresState& p = ckPendingFigures();
    // Clamped to the capacity of p.ids, so figures beyond it are dropped. With no list the count
    // is 0 and the copy below moves nothing.
    p.count = count && ids ? std::clamp(*count, 0, static_cast<int32_t>(kCkPendingCapacity)) : 0;
    std::copy(ids, ids + p.count, p.ids);
}

// Reads two words from the task's data, starting at position 1, as start and end. The outputs are
// written only on success, so a caller must not use them after false.
bool times(int32_t task, int32_t* start, int32_t* end)
{
    const int32_t d = ckTaskData(task);
    if (d == 0 || m_a4gdsz(d) < 2) return false;
    int32_t words[2] = {}, got = 0;
    m_a4gdn(d, 1, 2, words, &got);
    if (got != 2) return false;
    *start = words[0], *end = words[1];
    return true;
}

// Works in chart pixels, not in times. The result starts out as x, so x comes back unchanged if
// ckSnapTime writes nothing.
int32_t snapped(int32_t x)
{
    int32_t out = x;
    ckSnapTime(1, x, &out);
    return out;
}

int32_t timeAt(int32_t field, int32_t x)
{
    int32_t t = 0;
    ckXToTime(kWindow, 1, field, x, &t);
    return t;
}

int32_t clampToField(int32_t field, int32_t x)
{
    const ckField& f = view().field[field];
    // The last pixel is left + width - 1, so left 200 and width 300 give 200 to 499. Taking the
    // width as at least 1 keeps the upper bound from falling below the lower, which std::clamp
    // does not allow.
    return std::clamp(x, f.left, f.left + std::max(f.width, 1) - 1);
}

// The general row under y, kept among the rows shown; without pastEnd no
// lower than the last row.
int32_t generalRowAt(int32_t y, bool pastEnd)
{
    const ckViewState& v = view();
    const int32_t r = std::max(v.rowHeight, 1), d = y - v.field[6].top;
    // With top 50, row height 20 and firstGeneral 10, y 95 gives 10 + 45 / 20 = 12. A y above the
    // field gives the row before the first shown, which the clamp below brings back to
    // firstGeneral.
    int32_t row = v.firstGeneral + (d >= 0 ? d / r : -1);
    row = std::clamp(row, v.firstGeneral, v.firstGeneral + std::max(v.generalShown, 1) - 1);
    if (!pastEnd) row = std::min(row, v.generalCount - 1);
    // With no general rows the limit above is -1; this turns it into 0.
    return std::max(row, 0);
}

// Only barY0 and barY1 of the drag state change. An outline on screen must be erased before this
// call, as erasing needs the old values.
void barRowY(int32_t field, int32_t row)
{
    ckDragStateData& d = drag();
    int32_t clip = 0;
    if (field == 6) ckGeneralRowY(row, &d.barY0, &d.barY1, &clip);
    else ckSpecialRowY(row, &d.barY0, &d.barY1, &clip);
}

// The tasks of a row in their order: a single-task row is its own task.
std::vector<int32_t> tasksOf(int32_t row)
{
    if (ckTaskData(row) != 0) return {row};
    return related(row, kCkRelChildren);
}

// Without keys the bar alone; Ctrl toggles it; Shift takes the bars of the
// row from the anchor's to this one.
void clickBar(const Area& a, int32_t row, int32_t task, bool ctrl, bool shift)
{
    ckSelectionState& s = ckSelection();
    // The anchor is the first selected bar. Shift extends only when it is of the same kind and in
    // the same row; otherwise the click goes on to the Ctrl and plain cases below.
    if (shift && s.kind == a.barKind && s.count > 0 && s.rows[0] == row) {
        const std::vector<int32_t> all = tasksOf(a.record(row));
        const auto from = std::find(all.begin(), all.end(), s.ids[0]);
        const auto to = std::find(all.begin(), all.end(), task);
        if (from != all.end() && to != all.end()) {
            std::vector<int32_t> rows, ids;
            // The walk goes from the anchor towards the clicked bar in either direction, so the
            // anchor stays first in the list. In a row of tasks 11, 12, 13, 14 with anchor 13, a
            // click on 11 gives 13, 12, 11. It stops early at the selection's capacity.
            const int32_t step = to >= from ? 1 : -1;
            for (auto it = from;; it += step) {
                rows.push_back(row);
                ids.push_back(*it);
                if (it == to || static_cast<int32_t>(ids.size()) >= kCkSelectionCapacity) break;
            }
            selectList(a.barKind, rows.data(), ids.data(), static_cast<int32_t>(ids.size()));
            return;
        }
    }
    if (ctrl && s.kind == a.barKind) {
        toggleSelected(a.barKind, row, task);
        return;
    }
    selectAlone(a.barKind, row, task);
}

// The figures are taken before the command is queued, so that they are in place when it runs. If
// queue refuses the text, neither the drag mode nor the selection is touched.
void link(const std::string& text, int32_t row, int32_t task, Outcome& out)
{
    takeFigures();
    if (!queue(text)) return;
    drag().mode = 0;
    if (task != 0) selectAlone(2, row, task);
    // A right press ends the command that picked the figures, so that the
    // queued text runs.
    out.pass(kEvRightDown);
}

// Part 1 is the body of the bar, 2 its start edge and 3 its end edge. The pixel range at the press
// is kept in pressX0 and pressX1, because later moves are computed from it and not from the last
// outline.
void startBarDrag(const Area& a, int32_t row, int32_t task, int32_t part, const Event& e)
{
    ckDragStateData& d = drag();
    const ckViewState& v = view();
    setCursor(part == 1 ? (e.ctrl ? kCursorCopy : 0) : kCursorEdge);
    d.mode = 2;
    d.barPart = part;
    int32_t x0 = 0, x1 = 0, startClip = 0, endClip = 0;
    ckTaskXRange(task, &x0, &x1, &startClip, &endClip);
    d.pressX0 = d.barX0 = x0;
    d.pressX1 = d.barX1 = x1;
    barRowY(a.chartField, row);
    d.guideTop = v.field[6].top + 1;
    // The guide lines run from field 6 down through the height of field 8, whichever of the chart
    // fields the bar is in.
    d.guideBottom = v.field[6].top + v.field[6].height + v.field[8].height - 1;
    drawBarOutline();
    d.barShown = 1;
    d.dragField = a.chartField;
    d.dragRow = row;
    d.dragTask = task;
    d.pressX = e.x, d.pressY = e.y;
}

void pressChart(const Area& a, int32_t row, const Event& e, bool linking, Outcome& out)
{
    int32_t task = 0, part = 0;
    if (row < a.count) ckHitTask(1, a.chartField, e.cellRow, &task, &part);
    // With Ctrl or Shift the selection stays for the click on the bar to
    // extend.
    if (task == 0 || linking || !(e.ctrl || e.shift)) clearSelection();
    if (task == 0) {
        if (linking) link(text("CKCLTZ", {6, e.cellRow, e.x}), row, 0, out);
        return;
    }
    // Only a press on the body links to a task. A press on an edge starts a drag even while
    // figures are selected.
    if (part == 1 && linking) {
        link(text("CKLTZ", {task}), row, task, out);
        return;
    }
    startBarDrag(a, row, task, part, e);
}

void moveBar(const Event& e)
{
    ckDragStateData& d = drag();
    const ckField& f = view().field[d.dragField];
    const int32_t left = f.left, right = f.left + std::max(f.width, 1) - 1;
    const int32_t x = clampToField(d.dragField, e.x);
    // The outline is drawn by XOR, so it has to be erased with the old coordinates before any of
    // them change.
    if (d.barShown != 0) drawBarOutline();
    if (d.barPart == 1) {
        // Both points are snapped before subtracting, so the bar moves by the distance between
        // snapped positions and keeps its offset from the pointer.
        const int32_t shift = snapped(x) - snapped(clampToField(d.dragField, d.pressX));
        // Each end is clamped by itself, so the outline narrows at the border of the field: with
        // left 200, a bar at 210 to 260 shifted by -30 shows as 200 to 230. The release computes
        // its times from the pointer, so the task's length is not cut.
        d.barX0 = std::clamp(d.pressX0 + shift, left, right);
        d.barX1 = std::clamp(d.pressX1 + shift, left, right);
        setCursor(e.ctrl ? kCursorCopy : 0);
        // Only bars of field 6 can change row. With Ctrl the row may lie below the last one, so a
        // copy can go to an empty row.
        if (d.dragField == 6) barRowY(6, generalRowAt(e.y, e.ctrl));
    } else if (d.barPart == 2) {
        // The edge stays at least one pixel before the other end, so the outline cannot turn over.
        d.barX0 = std::max(std::min(snapped(x), d.barX1 - 1), left);
        setCursor(kCursorEdge);
    } else {
        d.barX1 = std::min(std::max(snapped(x), d.barX0 + 1), right);
        setCursor(kCursorEdge);
    }
    drawBarOutline();
    d.barShown = 1;
}

// Erases the outline and ends the drag first, so each early return below leaves no drag behind.
// What follows is either a click or one queued command.
void releaseBar(const Area& a, const Event& e, Outcome& out)
{
    ckDragStateData& d = drag();
    if (d.barShown != 0) drawBarOutline();
    d.barShown = 0;
    setCursor(0);
    d.mode = 0;
    const int32_t field = d.dragField, task = d.dragTask, from = d.dragRow;
    const int32_t x = clampToField(field, e.x), pressX = clampToField(field, d.pressX);
    const int32_t to = field == 6 && d.barPart == 1 ? generalRowAt(e.y, e.ctrl) : from;
    // A release where the press was is a click on the bar.
    if (to == from && std::abs(x - pressX) <= kDragDistance) {
        clickBar(a, from, task, e.ctrl, e.shift);
        return;
    }
    int32_t start = 0, end = 0;
    if (!times(task, &start, &end)) return;
    std::string command;
    if (d.barPart == 1) {
        // The shift is a difference of two times, added to start and end alike, so the length is
        // kept: 480 to 600 with a shift of 30 becomes 510 to 630.
        const int32_t shift = timeAt(field, snapped(x)) - timeAt(field, snapped(pressX));
        if (shift == 0 && to == from) {
            clickBar(a, from, task, e.ctrl, e.shift);
            return;
        }
        const int32_t s = start + shift, t = end + shift;
        if (e.ctrl) command = text("CKCPT", {field, from, task, to, s, t});
        else if (to != from) command = text("CKMVT", {field, from, task, to, s, t});
        else command = text("CKCHT", {task, s, t});
    } else {
        int32_t at = 0;
        ckSnapTime(0, timeAt(field, snapped(x)), &at);
        int32_t s = start, t = end;
        // An edge dragged past the other end stops one unit short of it. For a task from 100 to
        // 160, a start dropped at 170 becomes 159, and an end dropped at 90 becomes 101.
        if (d.barPart == 2) s = at < end ? at : end - 1;
        else t = at > start ? at : start + 1;
        // Snapping can bring the edge back to its old time; then there is nothing to change and
        // the release counts as a click.
        if (s == start && t == end) {
            clickBar(a, from, task, e.ctrl, e.shift);
            return;
        }
        command = text("CKCHT", {task, s, t});
    }
    if (!queue(command)) return;
    // The refresh after the command shows the selection.
    ckSelectionState& sel = ckSelection();
    clearSelection();
    sel.kind = a.barKind;
    sel.count = 1;
    // A copy leaves the selection on the original bar in its old row; a move takes it along to the
    // new row.
    sel.rows[0] = e.ctrl ? from : to;
    sel.ids[0] = task;
    out.pass(999);
}

void hover(const Area& a, const Event& e, bool linking)
{
    if (!e.held && nearSplitter(e.y)) {
        setCursor(kCursorSplitter);
        return;
    }
    int32_t task = 0, part = 0;
    if (a.first + e.cellRow - 1 < a.count) ckHitTask(1, a.chartField, e.cellRow, &task, &part);
    // The edge cursor goes before the link cursor, because a press on an edge drags even while
    // linking. The link cursor shows over bodies and empty space, where a press links.
    if (part == 2 || part == 3) setCursor(kCursorEdge);
    else setCursor(linking && !e.held ? kCursorLink : 0);
}

void doubleChart(const Area& a, int32_t row, const Event& e, Outcome& out)
{
    clearSelection();
    int32_t task = 0, part = 0;
    if (row < a.count) ckHitTask(1, a.chartField, e.cellRow, &task, &part);
    if (task == 0) {
        // Empty space is given by field, cell row and pixel, as there is no task to name.
        if (queue(text("CKCT", {a.chartField, e.cellRow, e.x}))) out.pass(999);
        return;
    }
    selectAlone(a.barKind, row, task);
    ckPopupCellState& p = ckPopupCell();
    p.field = p.barField = a.chartField;
    if (queue("B1TOOL;CKCOMD;CKTPRO;")) out.pass(999);
}

void rightChart(const Area& a, int32_t row, const Event& e, bool linking, Outcome& out)
{
    if (linking) {
        out.pass(kEvRightDown);
        return;
    }
    ckPopupCellState& p = ckPopupCell();
    p.field = e.field, p.cellRow = e.cellRow, p.column = e.column;
    p.x = e.x, p.y = e.y;
    // The old selection is dropped before the hit test, so the menu gets the count for the bar
    // under the pointer alone, or for none.
    clearSelection();
    int32_t task = 0, part = 0;
    if (row < a.count) ckHitTask(1, a.chartField, e.cellRow, &task, &part);
    if (task != 0) selectAlone(a.barKind, row, task);
    ckPopupMenu(ckSelection().count, kWindow, 1, a.chartField);
}

}  // namespace

// Drawing twice with the same drag state restores the pixels, so this both shows and erases the
// outline. Callers pair the calls and keep barShown in step with what is on screen.
void drawBarOutline()
{
    const ckDragStateData& d = drag();
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(kWindow, 1, &pane);
    if (!pane) return;
    // The sides are the guide lines; the top and bottom stop short of them
    // so that no pixel is drawn twice.
    if (d.barX1 - d.barX0 >= 2) {
        ckXorLine(pane, d.barX0 + 1, d.barY0, d.barX1 - 1, d.barY0, 1, 2, kBlue, 0);
        ckXorLine(pane, d.barX0 + 1, d.barY1, d.barX1 - 1, d.barY1, 1, 2, kBlue, 0);
    }
    ckXorLine(pane, d.barX0, d.guideTop, d.barX0, d.guideBottom, 1, 2, kBlue, 0);
    // For a bar of zero width both sides fall on the same pixels, and a second XOR would erase the
    // first line.
    if (d.barX1 != d.barX0) ckXorLine(pane, d.barX1, d.guideTop, d.barX1, d.guideBottom, 1, 2, kBlue, 0);
}

int32_t chartEvent(const Event& e, Outcome& out)
{
    const Area a = areaOf(e.field);
    // Cell rows count from 1: with first 5, cell row 3 is row 7. The row can lie past the last
    // record, so the handlers compare it with a.count before the hit test.
    const int32_t row = a.first + e.cellRow - 1;
    const bool linking = e.field == 6 && editSelectionCount() > 0;
    ckDragStateData& d = drag();
    switch (e.code) {
    case kEvLeftDown:
        if (d.mode == 0 && nearSplitter(e.y)) startSplitter();
        else pressChart(a, row, e, linking, out);
        break;
    case kEvMouseMove:
        // During a bar drag, moves over another field are ignored and the outline stays where it
        // was last drawn.
        if (d.mode == 2 && d.dragField == e.field) moveBar(e);
        else if (d.mode == 0) hover(a, e, linking);
        break;
    case kEvLeftUp:
        if (d.mode == 2) releaseBar(a, e, out);
        break;
    case kEvLeftDouble: doubleChart(a, row, e, out); break;
    case kEvRightDown: rightChart(a, row, e, e.field == 6 && linking, out); break;
    default: break;
    }
    return out.result;
}

}  // namespace kv::schedule::input
