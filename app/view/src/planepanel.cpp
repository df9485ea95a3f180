// The work-plane record panel.
//
// Invariants
//  - The panel is open for at most one window (planeRecWin, 0 closed).
//  - planeRecTop stays within 0 .. count - 1 (0 with no records).
//  - A failure of the record store leaves the panel as it was.
#include "view/hooks.h"
#include "view/planepanel.h"

#include <algorithm>
#include <cstring>

#include "db/coordsys.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "kvui/window.h"
#include "view/drawmode.h"
#include "view/planelist.h"
#include "view/reader.h"
#include "view/strip.h"
#include "view/strip2.h"
#include "view/windowophooks.h"
#include "view/workplane.h"
#include "window/events.h"
#include "window/modal.h"

// Runs the panel that lists the stored work planes, seven rows at a time, and lets the user add,
// recall, rename and delete them or switch the window's plane. awPlaneRecPanelEvent sorts the
// events by cell and passes them to the helpers, which change the record store and then redraw
// through awWorkPlanePanel. Opening sets planeRecWin before anything is drawn, and drawing, events
// and closing do nothing useful while it is 0. Records are numbered from 1, and row r shows record
// planeRecTop + r.
int32_t planeRecWin = 0;
int32_t planeRecTop = 0;

namespace kv::view {
namespace {

constexpr int32_t kPanel = 113;
constexpr int32_t kRows = 7;
constexpr int32_t kNameBytes = 128;

// The panel's own choices and proposals leave the status the user's
// action ends with.
void selectRecord(int32_t k)
{
    const int32_t saved = azerr;
    awPlaneListSelect(k);
    azerr = saved;
}
void proposeName(char* name, int32_t capacity, int32_t* length)
{
    const int32_t saved = azerr;
    awPlaneListNewName(name, capacity, length);
    azerr = saved;
}

// The range is widened so that the last record can scroll up to the first row: 10 records give 16,
// and 16 less the page of 7 is top 9. Below seven records the range is shorter than the page.
int32_t rangeOf(int32_t count) { return count >= kRows ? count + kRows - 1 : count; }

void drawRow(int32_t r, int32_t common)
{
    const int32_t k = planeRecTop + r;
    char name[kNameBytes] = {};
    int32_t length = 0;
    // Rows past the last record, and records whose name cannot be read, are drawn empty, which
    // also wipes what stood there.
    if (k > awPlaneRecCount() || awPlaneListGetName(k, name, kNameBytes, &length) != 0) length = 0;
    // The current record is highlighted only while the window uses the common plane.
    const int32_t swapped = common && k == awPlaneRecCurrent() ? 1 : 0;
    kv::view::panelHooks().panelCell(kPanel, 1, 1, r, 1, swapped, name, std::clamp(length, 0, kNameBytes));
}

void drawRows(int32_t only)
{
    int32_t common = 0, plane = 0;
    awGetPlaneState(planeRecWin, &common, &plane);
    for (int32_t r = 1; r <= kRows; ++r)
        if (only == 0 || r == only) drawRow(r, common);
    kv::view::panelHooks().panelScrollBar(kPanel, 2, 1, rangeOf(awPlaneRecCount()), kRows, planeRecTop);
}

// The user types a name in row r; the text, or failure.
enum class KeyIn { Failed, Entered, Other };
KeyIn keyIn(int32_t r, const char* proposal, int32_t proposalLength, char* name, int32_t* length)
{
    int32_t source = 0, event = 0;
    if (kv::view::panelHooks().panelKeyIn(kPanel, 1, 1, r, 1, proposal, proposalLength, name, kNameBytes, length,
                                          &source, &event) != 0)
        return KeyIn::Failed;
    *length = std::clamp(*length, 0, kNameBytes);
    // Only event -1 counts as a finished entry; another event that ends the typing is kept apart
    // so that callers can discard the text.
    return event == -1 ? KeyIn::Entered : KeyIn::Other;
}

int32_t addRecord(int32_t event)
{
    if (event != 1 && event != 7) return 0;
    const int32_t count = awPlaneRecCount();
    // The name is typed in the first free row, whichever empty row was clicked: 10 records with
    // top 6 give row 5.
    const int32_t r = std::clamp(count + 1 - planeRecTop, 1, kRows);
    kv::view::panelHooks().panelCell(kPanel, 1, 1, r, 1, 1, "", 0);
    char proposal[kNameBytes] = {}, name[kNameBytes] = {};
    int32_t proposalLength = 0, length = 0;
    proposeName(proposal, kNameBytes, &proposalLength);
    const KeyIn result = keyIn(r, proposal, std::clamp(proposalLength, 0, kNameBytes), name, &length);
    // Redraws the free row before the result is looked at, so the typed text disappears on each
    // way out.
    awWorkPlanePanel(count + 1);
    if (result == KeyIn::Failed) return 0;
    if (result == KeyIn::Other) return kv::fail(1);
    if (length == 0) return 0;
    double frame[12];
    winStoreHooks().commonWorkPlane(frame);
    int32_t k = 0;
    // The record is stored first because the name and the selection need the number that comes
    // back in k.
    if (awPlaneRecStore(&k, frame) != 0) return 0;
    awPlaneListSetName(k, name, length);
    selectRecord(k);
    awWorkPlanePanel(-1);
    return 0;
}

int32_t recordEvent(int32_t k, int32_t r, int32_t event)
{
    if (event == 1) {
        double frame[12];
        if (awPlaneListGet(k, frame) != 0) return 0;
        awSetDrawModeCur(3);
        awResetWorkPlane(planeRecWin, frame);
        awtdsp(planeRecWin);
        awSetDrawModeCur(0);
        // awResetWorkPlane has just cleared the selection, so the record must be selected after
        // it; the other way round no row would be highlighted.
        selectRecord(k);
        awWorkPlanePanel(-1);
        return 0;
    }
    if (event == 7) {
        char old[kNameBytes] = {}, name[kNameBytes] = {};
        int32_t oldLength = 0, length = 0;
        if (awPlaneListGetName(k, old, kNameBytes, &oldLength) != 0) return 0;
        oldLength = std::clamp(oldLength, 0, kNameBytes);
        kv::view::panelHooks().panelCell(kPanel, 1, 1, r, 1, 1, old, oldLength);
        // An empty name or an entry ended otherwise keeps the old name. The redraw below runs in
        // either case and takes the edit off the row.
        if (keyIn(r, old, oldLength, name, &length) == KeyIn::Entered && length > 0)
            awPlaneListSetName(k, name, length);
        awWorkPlanePanel(k);
        return 0;
    }
    // Reached by the events other than 1 and 7. The row is inverted while the question stands, and
    // the second inversion restores it before the answer is acted on.
    kv::view::panelHooks().panelInvertCell(kPanel, 1, 1, r, 1);
    int32_t answer = 0;
    myMessageBox("指定行の記録を削除します。", -1, 3, 2, 1, &answer);
    kv::view::panelHooks().panelInvertCell(kPanel, 1, 1, r, 1);
    if (answer == 1 && awPlaneListDelete(k) == 0) {
        const int32_t count = awPlaneRecCount();
        // Deleting can leave the top past the end: 8 records with top 7 become 7 records, and the
        // top moves to 6.
        planeRecTop = std::clamp(planeRecTop, 0, std::max(count - 1, 0));
        awWorkPlanePanel(0);
    }
    return 0;
}

// The default plane of n's function carried from the current system into
// the document's work frame.
int32_t defaultPlaneFrame(int32_t n, double* frame)
{
    awDefaultPlane(n, frame);
    int32_t work = 0;
    a7GetWorkFrame(&work);
    const int32_t current = a7CurrentCoordSystem();
    // The conversion is skipped if either system is 0 or both are the same. Otherwise it works in
    // place, one point in the first three doubles and three directions in the other nine.
    if (work != 0 && current != 0 && work != current) {
        const int32_t saved = azerr;
        a7PointsBetween(current, frame, 1, work, frame);
        a7NormalsBetween(current, frame + 3, 3, work, frame + 3);
        azerr = saved;
    }
    return 0;
}

void defaultPlane()
{
    const int32_t n = planeRecWin;
    double frame[12];
    awSetDrawModeCur(3);
    if (defaultPlaneFrame(n, frame) == 0) {
        const FunctionRow* row = functionRow(T().func[n - 1]);
        // The kind is 1 unless the window's option asks for 2; failing that, a function row of
        // group 3 has it derived from the frame. The row may be null and is tested.
        int32_t kind = 1;
        if (T().viewOptions[n - 1][1] == 2) kind = 2;
        else if (row && row->group == 3) kind = awPlaneKindOf(frame);
        awSetWinPlane(n, frame, kind);
        awtdsp(n);
    }
    awSetDrawModeCur(0);
    awWorkPlanePanel(-1);
}

}  // namespace

// Forgets the window and the scroll position without closing the panel through its hook.
void resetPlanePanel() { planeRecWin = planeRecTop = 0; }

}  // namespace kv::view

using namespace kv::view;

// Windows of kinds other than 3 and 4 are left alone. The new common plane matches no stored
// record yet, so the selection is cleared; a recall sets it again afterwards.
void awResetWorkPlane(int32_t n, const double* frame)
{
    if (!exists(n) || (T().kind[n - 1] != 3 && T().kind[n - 1] != 4)) return;
    T().workPlaneState[n - 1] = -1;
    winStoreHooks().setCommonWorkPlane(frame);
    selectRecord(0);
}

int32_t awOpenPlaneRecPanel(int32_t n)
{
    // Asking again for the same window keeps the panel and its scroll position. Asking for another
    // closes the old one first, even if the new window is then refused.
    if (planeRecWin == n && n != 0) return 0;
    awClosePlaneRecPanel();
    if (!exists(n) || (T().kind[n - 1] != 3 && T().kind[n - 1] != 4)) return kv::fail(1);
    int32_t width = 0, height = 0;
    kv::view::panelHooks().panelSize(kPanel, &width, &height);
    kvui::Point anchor{};
    if (popupAtCursor == 1) {
        kvui::getCursorPos(&anchor);
        anchor.x -= 10;
        anchor.y -= 10;
    } else {
        int32_t x = 0, stripHeight = 0;
        awStripItemPos(n, &x, &stripHeight);
        anchor = {x, clientHeight(n) - height};
        kvui::clientToScreen(T().canvasWnd[dcOwner(n) - 1], &anchor);
    }
    // The panel goes to the left of the anchor with one pixel between: anchor 500 and width 200
    // give 299.
    if (kv::view::panelHooks().panelMove(kPanel, anchor.x - width - 1, anchor.y) != 0) return kv::fail(1);
    // Must be set before opening, because the close on the failure path returns at once while it
    // is 0.
    planeRecWin = n;
    planeRecTop = 0;
    if (kv::view::panelHooks().panelOpen(kPanel) != 0) {
        awClosePlaneRecPanel();
        return kv::fail(1);
    }
    awWorkPlanePanel(-1);
    return 0;
}

void awWorkPlanePanel(int32_t k)
{
    if (planeRecWin == 0) return;
    // A negative k redraws the whole panel, 0 the record rows and the scroll bar, and a positive k
    // just that record's row, if it is in view.
    if (k < 0) {
        int32_t common = 0, plane = 0;
        awGetPlaneState(planeRecWin, &common, &plane);
        kv::view::panelHooks().panelFrameCell(kPanel, 1, 4, 1, 1);
        static constexpr const char* kPlanes[] = {"ＸＹ", "ＹＺ", "ＺＸ"};
        for (int32_t c = 1; c <= 3; ++c)
            kv::view::panelHooks().panelCell(kPanel, 1, 2, 1, c, !common && plane == c ? 1 : 0, kPlanes[c - 1],
                                             static_cast<int32_t>(std::strlen(kPlanes[c - 1])));
        kv::view::panelHooks().panelCell(kPanel, 1, 3, 1, 1, common ? 1 : 0, "任意", 4);
        drawRows(0);
        return;
    }
    if (k == 0) {
        drawRows(0);
        return;
    }
    const int32_t r = k - planeRecTop;
    if (r >= 1 && r <= kRows) drawRows(r);
}

int32_t awPlaneRecPanelEvent(int32_t source, int32_t event)
{
    if (source != kPanel || event == 999) return kv::fail(1);
    if (planeRecWin == 0) return kv::fail(1);
    if (event == -1 || event == 10) return 0;
    if (event == 15) {
        awClosePlaneRecPanel();
        return 0;
    }
    const int32_t count = awPlaneRecCount();
    if (event == 306) {
        int32_t sub = 0, pane = 0, field = 0, code = 0;
        kv::view::panelHooks().panelScrollEvent(&sub, &pane, &field, &code);
        if (sub != kPanel) return kv::fail(1);
        if (pane != 2 || field != 1) return 0;
        int32_t scroll[3] = {rangeOf(count), kRows, planeRecTop};
        kv::view::panelHooks().panelApplyScroll(kPanel, 2, 1, code, scroll);
        // An unchanged top needs no redraw.
        if (scroll[2] == planeRecTop) return 0;
        if (scroll[0] < scroll[1] + scroll[2]) scroll[2] = scroll[0] - scroll[1] + 1;
        planeRecTop = std::clamp(scroll[2], 0, std::max(count - 1, 0));
        awWorkPlanePanel(0);
        return 0;
    }
    if (event == 21) {
        // With at least seven records count - 1 is a valid upper limit for the clamp below;
        // shorter lists do not scroll by wheel.
        if (count < kRows) return 0;
        kvui::Hwnd window = nullptr;
        int32_t rotation = 0, x = 0, y = 0;
        myEventWheelPos(&window, &rotation, &x, &y);
        // One wheel notch is 120 and moves one row, upwards when positive: -240 takes top 3 to 5.
        // A turn of less than a notch is truncated to no movement.
        planeRecTop = std::clamp(planeRecTop - rotation / 120, 0, count - 1);
        awWorkPlanePanel(0);
        return 0;
    }
    if (event != 1 && event != 7 && event != 3 && event != 9) return 0;
    int32_t sub = 0, pane = 0, field = 0, row = 0, column = 0;
    kv::view::panelHooks().panelEventCell(&sub, &pane, &field, &row, &column);
    if (sub != kPanel) return kv::fail(1);
    if (pane != 1) return 0;
    if (field == 1 && row >= 1 && row <= kRows) {
        const int32_t k = planeRecTop + row;
        // A click on an empty row starts a new record; the event decides what happens to an
        // existing one.
        if (k > count) return addRecord(event);
        return recordEvent(k, row, event);
    }
    if (event != 1 && event != 7) return 0;
    if (field == 2 && row == 1 && column >= 1 && column <= 3) awSwitchPlane(planeRecWin, 0, column);
    else if (field == 3) awSwitchPlane(planeRecWin, 1, 1);
    else if (field == 4) defaultPlane();
    return 0;
}

void awClosePlaneRecPanel(void)
{
    // Makes a second close harmless. planeRecTop keeps its value until the next opening sets it to
    // 0.
    if (planeRecWin == 0) return;
    kv::view::panelHooks().panelClose(kPanel);
    planeRecWin = 0;
}
