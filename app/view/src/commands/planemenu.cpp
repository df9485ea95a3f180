// The work-plane panel of a view window's icon (sub-window 83), the plane
// cycling, the grid span and the grid range dialog (sub-window 80).
//
// Invariants
//  - Both dialogs give back awViewCommandBusy, the event switches, the
//    overlay mode and the guidance line, and take down their tips and
//    overlays, on every way out.
//  - A span outside 1..4 changes nothing: the grid divides its pitch by it.
#include "forms/messages.h"
#include "view/overlayhooks.h"
#include "view/planemenu.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "../internal.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "forms/target.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "view/grid.h"
#include "view/reader.h"
#include "view/strip.h"
#include "view/strip2.h"
#include "view/toolkithooks.h"
#include "view/transform.h"
#include "view/workplane.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/winops.h"

namespace kv::view {
namespace {

// Runs two dialogs over a view window's work plane and grid, plus direct calls that change the
// span or step to the next plane. awWorkPlaneMenu shows the panel and turns a clicked cell into
// awSwitchPlane, awSetGridSpan or a call to bweri. bweri edits the range by key-in or by dragRange
// in a view; both ways end in applyRange, which checks through awGridRangeRead before it writes
// the window table and redraws. Each dialog holds a Held while it runs. Results travel in *w and
// *event: -1 means finished here, other events go back to the caller for handling.
constexpr int32_t kPanel = 83;
constexpr int32_t kRange = 80;

struct Cell {
    int32_t field, column;
    const char* picture;
    const char* tip;
    int32_t tipId;
};
// The panel's two rows. Field 1 chooses the plane, with column 4 for the free one; in field 2
// columns 1 to 4 are the span itself and column 5 opens the range dialog. The click handling in
// awWorkPlaneMenu depends on these positions.
constexpr Cell kCells[] = {
    {1, 1, "MPSA1", "ＸＹ作業面", 1},   {1, 2, "MPSA2", "ＹＺ作業面", 2},   {1, 3, "MPSA3", "ＺＸ作業面", 3},
    {1, 4, "MPSAB", "任意作業面", 4},   {2, 1, "MPSA11", "スパン 1/1", 6}, {2, 2, "MPSA12", "スパン 1/2", 7},
    {2, 3, "MPSA13", "スパン 1/3", 8}, {2, 4, "MPSA14", "スパン 1/4", 9}, {2, 5, "MPSAC ", "範囲設定", 10},
};

// exists must come first, since w - 1 indexes the table.
bool gridShownOf(int32_t w) { return exists(w) && T().gridItems[w - 1][11] != 0; }

bool model3d(int32_t w)
{
    if (!exists(w)) return false;
    int32_t kind = 0;
    awGetWinKind(w, &kind);
    return kind >= 3 && awGetDimensionB(w) == 3;
}

// The key of a key event (30, 307), 0 for others.
int32_t keyOf(int32_t e)
{
    if (e != 30 && e != 307) return 0;
    int32_t key = 0;
    myEventValue(&key);
    return key;
}

// What both dialogs hold while they run.
struct Held {
    int32_t busy, motion = 0, buttonUp = 0;
    // The former busy value is saved before it is set to 1. When the panel opens bweri, the inner
    // Held therefore puts back 1 and the outer one the value from before the panel.
    Held() : busy(viewBusy)
    {
        viewBusy = 1;
        myGetMotionEvents(&motion);
        myGetButtonUpEvents(&buttonUp);
    }
    ~Held()
    {
        mySetMotionEvents(motion);
        mySetButtonUpEvents(buttonUp);
        azmGuideClear();
        viewBusy = busy;
    }
};

// ---- the grid range dialog ------------------------------------------------------------

std::string shown(double v)
{
    char text[64] = {};
    int32_t count = 0;
    m_aaftoa(v, 10, 1, text, &count);
    // The clamp keeps the reported count within the buffer, whatever the conversion returns.
    return std::string(text, static_cast<size_t>(std::clamp(count, 0, 63)));
}

void putField(int32_t f, double v)
{
    const std::string t = shown(v);
    bxSetFieldText(kRange, f, 1, t.data(), static_cast<int32_t>(t.size()), 10);
}

void showRange(const double* values, double k)
{
    // Fields 2 to 6 show minimum X, minimum Y, maximum X, maximum Y and pitch, which are values[0]
    // to values[4].
    for (int32_t f = 2; f <= 6; ++f) putField(f, values[f - 2] * k);
}

// The corners of the rectangle of two plane points as a stream of four
// segments in model coordinates of cs.
std::vector<double> rectangleStream(int32_t v, int32_t cs, const double* a, const double* b)
{
    // The first corner is repeated as the fifth, so segment k can take points k and k + 1 without
    // wrapping. The result is 4 * (1 + 6) = 28 doubles.
    const double corners[15] = {a[0], a[1], 0, b[0], a[1], 0, b[0], b[1], 0, a[0], b[1], 0, a[0], a[1], 0};
    double model[15];
    awPlaneToModelPts(v, corners, 5, cs, model);
    std::vector<double> out;
    for (int k = 0; k < 4; ++k) {
        const int32_t h[2] = {5, 6};
        double header;
        // The header is two 32-bit integers, code 5 and 6 values, placed in the bytes of one
        // double; memcpy moves them without converting them to a number.
        std::memcpy(&header, h, sizeof header);
        out.push_back(header);
        out.insert(out.end(), model + 3 * k, model + 3 * k + 6);
    }
    return out;
}

// A press in view v: the range dragged on its work plane into values[0..3]
// (plane coordinates); 1 when the drag was given up, 999 when the input
// ended (the event's source in *ended).
int32_t dragRange(int32_t v, const double* press, double* values, int32_t* ended)
{
    const int32_t cs = T().viewFrameCs[v - 1];
    double first[3];
    // The press goes from view to model, onto the work plane and then into plane coordinates. Each
    // later cursor point takes the same path, so both corners can be compared directly.
    awViewToModel(v, press, 1, cs, first);
    toWorkPlane(v, first, 1);
    double a[3];
    awModelToPlanePts(cs, first, 1, v, a);
    int32_t motion = 0, buttonUp = 0;
    myGetMotionEvents(&motion);
    myGetButtonUpEvents(&buttonUp);
    mySetMotionEvents(1);
    mySetButtonUpEvents(1);
    const int32_t overlay = overlayHooks().setOverlayMode(1);
    int32_t shown = 0;
    // Both the next rectangle and the end of the drag go through here, so at most one overlay is
    // up.
    const auto drop = [&] {
        if (shown != 0) overlayHooks().overlayErase(shown);
        shown = 0;
    };
    int32_t result = 1;
    for (;;) {
        int32_t from = 0, e = 0;
        double p[3] = {0, 0, 0};
        awMenuInput(&from, &e, p);
        // Escape becomes event 3 and ends the drag with result 1. Every way out of the loop is a
        // break, so the restoring calls after it run each time.
        if (keyOf(e) == kKeyEsc) e = 3;
        if (e == 999) {
            *ended = from;
            result = 999;
            break;
        }
        if (e == 3) break;
        int32_t held = 0;
        myEventLButton(&held);
        // A move with the button up means that the release never arrived here, so the drag is
        // given up.
        if (e == 10 && held == 0) break;
        if (from != -v || (e != 10 && e != 4)) continue;
        double model[3], b[3];
        awViewToModel(v, p, 1, cs, model);
        toWorkPlane(v, model, 1);
        awModelToPlanePts(cs, model, 1, v, b);
        if (e == 4) {
            // Sorting makes the drag direction irrelevant: from (5,2) to (1,8) the range is 1, 2,
            // 5, 8.
            values[0] = std::min(a[0], b[0]);
            values[1] = std::min(a[1], b[1]);
            values[2] = std::max(a[0], b[0]);
            values[3] = std::max(a[1], b[1]);
            result = 0;
            break;
        }
        drop();
        const std::vector<double> stream = rectangleStream(v, cs, a, b);
        overlayHooks().overlayAddWin(v, stream.data(), static_cast<int32_t>(stream.size()), &shown);
    }
    drop();
    overlayHooks().setOverlayMode(overlay);
    mySetMotionEvents(motion);
    mySetButtonUpEvents(buttonUp);
    return result;
}

// Validates the fields and applies them to w; true when the dialog closes.
bool applyRange(int32_t w, double k)
{
    char text[5][64] = {};
    int32_t lengths[5] = {};
    const char* texts[5];
    for (int32_t f = 2; f <= 6; ++f) {
        bxGetControlText(kRange, f, 1, text[f - 2], 64, &lengths[f - 2]);
        texts[f - 2] = text[f - 2];
    }
    double values[5] = {};
    int32_t field = 0;
    const int32_t r = awGridRangeRead(texts, lengths, k, values, &field);
    // The rounded range is shown even when it turns out empty. It is held back when a text did not
    // read or the pitch was not above 0, because then nothing has been rounded.
    if (r != 4002 && !(r == 4016 && field == 6)) showRange(values, k);
    if (r != 0) {
        // An error leaves the table as it was, puts the focus on the faulty field and keeps the
        // dialog open.
        azmShowError("bweri", r, 1);
        bxFocusControl(kRange, field, 1, 1);
        return false;
    }
    WindowTable& t = T();
    const int i = w - 1;
    t.gridXMin[i] = values[0];
    t.gridYMin[i] = values[1];
    t.gridXMax[i] = values[2];
    t.gridYMax[i] = values[3];
    t.gridPitch[i] = values[4];
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    mySetCursorShape(1);
    awSetDrawModeCur(3);
    const int32_t status = awRefreshGrid(w);
    awRefreshAxes(w);
    awSetDrawModeCur(-1);
    mySetCursorShape(cursor);
    awRedrawWin(w);
    // The range is already stored at this point, so a failed grid refresh is reported but still
    // closes the dialog.
    if (status != 0) azmShowError("bweri", 60, 0);
    return true;
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

// Moves the range inward to whole pitches: minimums up, maximums down. With pitch 10, {-25, 3, 47,
// 60} becomes {-20, 10, 40, 60}.
void awRoundGridRange(double* range, double pitch)
{
    // Written as a negated test so that a pitch that is not a number is turned away along with 0
    // and negative ones.
    if (!range || !(pitch > 0)) return;
    for (int k = 0; k < 4; ++k) {
        const double v = range[k];
        // trunc goes toward zero, so it already rounds a negative minimum up and a positive
        // maximum down; the next two lines correct the other cases. A maximum of -25 first gives
        // -20 and then -30.
        double q = std::trunc(v / pitch) * pitch;
        if (k < 2 && v > q) q += pitch;
        if (k >= 2 && v < q) q -= pitch;
        range[k] = q;
    }
}

// Reads the five texts and divides them by the display factor k, or leaves them as read when k is
// 0. *field names the dialog field at fault: 4002 stands for a text that does not read, 4016 for a
// pitch or range that cannot be used.
int32_t awGridRangeRead(const char* const* texts, const int32_t* lengths, double k, double* values, int32_t* field)
{
    if (!texts || !lengths || !values || !field) return 4002;
    *field = 0;
    for (int32_t n = 0; n < 5; ++n) {
        double v = 0;
        if (!texts[n] || m_aaatof(texts[n], lengths[n], &v) != 0 || !std::isfinite(v)) {
            *field = n + 2;
            return 4002;
        }
        values[n] = k != 0 ? v / k : v;
    }
    // Tested before the rounding, which divides by the pitch.
    if (!(values[4] > 0)) {
        *field = 6;
        return 4016;
    }
    awRoundGridRange(values, values[4]);
    // Checked after the rounding, because that can empty a range: 3 to 9 with pitch 10 becomes 10
    // to 0 and reports field 2.
    if (values[0] >= values[2]) *field = 2;
    else if (values[1] >= values[3]) *field = 3;
    return *field != 0 ? 4016 : 0;
}

// Returns 0 when the range was applied or the dialog cancelled, 1 when the input ended and 2 when
// an event for someone else closed it. In the last two cases *w and *event carry that event.
int32_t bweri(int32_t x, int32_t y, int32_t* w, int32_t* event)
{
    if (!w || !event || !exists(*w)) return kv::fail(3);
    const int32_t win = *w;
    Held held;
    if (bxMoveWindow(kRange, x + 61, y - 82) != 0 || bxOpenWindow(kRange) != 0) return kv::fail(3);
    // A factor that is not above 0 would show every length as 0 and divide by it.
    const double scale = awGetDrawScale();
    const double k = scale > 0 && std::isfinite(scale) ? scale : 1.0;
    const WindowTable& t = T();
    const int i = win - 1;
    // Stored lengths are multiplied by k for display and divided by it again in awGridRangeRead.
    const double values[5] = {t.gridXMin[i], t.gridYMin[i], t.gridXMax[i], t.gridYMax[i], t.gridPitch[i]};
    showRange(values, k);
    if (bxhdsp(kRange) != 0) {
        bxCloseWindow(kRange);
        return kv::fail(3);
    }
    int32_t focus = 2;
    bxFocusControl(kRange, focus, 1, 1);
    const auto close = [&](int32_t r) {
        bxCloseWindow(kRange);
        return r == 0 ? 0 : kv::fail(r);
    };
    for (;;) {
        kv::view::guideHooks().guideShow(16);
        int32_t from = 0, e = 0;
        double p[3] = {0, 0, 0};
        awMenuInput(&from, &e, p);
        const int32_t key = keyOf(e);
        if (key == kKeyEsc) e = 3;
        if (e == 999) {
            *w = from;
            *event = e;
            return close(1);
        }
        if (e == 7 || e == 10 || e == -1) continue;
        if (e == 3 || (e == 15 && from == kRange)) {
            *w = win;
            *event = -1;
            return close(0);
        }
        if (e == 300 || key == 13) {
            if (applyRange(win, k)) {
                *w = win;
                *event = -1;
                return close(0);
            }
            continue;
        }
        if (key == 9) {
            int32_t n = 0, pane = 0, f = 0;
            // The focus may have been moved by a click, so Tab starts from the field that really
            // has it; after field 6 it wraps to 2.
            if (bxFocusField(&n, &pane, &f) == 0 && n == kRange && pane >= 2 && pane <= 6) focus = pane;
            focus = focus >= 6 ? 2 : focus + 1;
            bxFocusControl(kRange, focus, 1, 1);
            continue;
        }
        if (from < 0) {
            // The drag may happen in another view than the one being edited: the range is measured
            // on that view's plane and applied to win.
            if (e != 1 || !exists(-from)) continue;
            double range[4];
            int32_t ended = 0;
            const int32_t dragged = dragRange(-from, p, range, &ended);
            if (dragged == 999) {
                *w = ended;
                *event = 999;
                return close(1);
            }
            if (dragged != 0) continue;
            // applyRange reads the fields, not range, so the dragged values must be written there
            // first. The pitch field keeps what was typed.
            for (int32_t f = 2; f <= 5; ++f) putField(f, range[f - 2] * k);
            if (applyRange(win, k)) {
                *w = win;
                *event = -1;
                return close(0);
            }
            continue;
        }
        if (from == kRange || key != 0) continue;
        *w = from;
        *event = e;
        return close(2);
    }
}

// Choosing the span already shown hides the grid; another one is stored and drawn. With scope 1,
// or with the all-windows scope off, this concerns w alone.
void awSetGridSpan(int32_t scope, int32_t w, int32_t span)
{
    if (span < 1 || span > 4) return;
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    mySetCursorShape(1);
    awSetDrawModeCur(3);
    WindowTable& t = T();
    const bool one = scope == 1 || S().awGetScopeAll() == 0;
    if (one) {
        if (exists(w)) {
            if (gridShownOf(w) && t.gridSpan[w - 1] == span) {
                awHideGrid(w);
            } else {
                t.gridSpan[w - 1] = span;
                awRefreshGrid(w);
            }
            awRefreshAxes(w);
        }
    } else {
        int32_t cur = 0;
        awGetCurWin(&cur);
        // One decision for all windows, taken from the current one, so that they do not toggle
        // against each other. Without a current window the grids are hidden.
        const bool hide = !exists(cur) || (gridShownOf(cur) && t.gridSpan[cur - 1] == span);
        t.gridSpan.fill(span);
        int32_t list[kWindows], count = 0, next = 0;
        // Windows arrive in batches with next as the place to go on; an empty batch also ends the
        // loop, so it cannot spin.
        do {
            awEnumWins8(list, kWindows, &count, &next);
            for (int32_t k = 0; k < count; ++k) {
                if (hide) awHideGrid(list[k]);
                else awRefreshGrid(list[k]);
                awRefreshAxes(list[k]);
            }
        } while (next != 0 && count > 0);
    }
    awSetDrawModeCur(-1);
    mySetCursorShape(cursor);
    // The redraw waits until grids and axes are rebuilt and the draw mode is set back.
    if (one) {
        if (exists(w)) awRedrawWin(w);
    } else {
        awRedrawAllA();
    }
}

void bwnzch(int32_t w)
{
    if (w > 0 && model3d(w)) {
        // Steps 1 to 2, 2 to 3 and 3 back to 1; abs is needed because the stored axis may be
        // negative.
        const int32_t next = std::abs(T().workPlaneAxis[w - 1]) % 3 + 1;
        if (awSwitchPlane(w, T().workPlaneState[w - 1] != 1 ? 1 : 0, next) == 0) return;
    }
    azmShowError("bwnzch", 61, 1);
}

// Opens the panel for window *w and waits for a choice. A window that does not exist, or one of
// kind 3 and up that is not three-dimensional, gets no panel and reports event -1 with status 0.
int32_t awWorkPlaneMenu(int32_t* w, int32_t* event, double* point)
{
    if (!w || !event) return 0;
    Held held;
    const int32_t n = *w;
    int32_t kind = 0;
    if (exists(n)) awGetWinKind(n, &kind);
    if (!exists(n) || (kind >= 3 && awGetDimensionB(n) != 3)) {
        *event = -1;
        return 0;
    }
    const int i = n - 1;
    const int32_t mode = T().workPlaneState[i], axis = std::abs(T().workPlaneAxis[i]);
    // At the mouse for the strip's drop-down, else above the icon on the picture's lower edge.
    int32_t pos[2] = {0, 0};
    if (awCmdFromPopup == 1 || popupAtCursor == 1) {
        int32_t pane = 0;
        S().eventPos(400 + n, &pane, &pos[0], &pos[1]);
        pos[0] -= 10;
        pos[1] -= 10;
    } else {
        int32_t height = 0, width = 0, panelHeight = 0;
        awStripItemPos(n, &pos[0], &height);
        S().panelSize(kPanel, &width, &panelHeight);
        pos[1] = clientHeight(n) - panelHeight;
    }
    // The strip and event positions are relative to the canvas, while the panel is moved in screen
    // coordinates.
    if (kvui::Hwnd canvas = T().canvasWnd[i]) ajwClientToScreen(canvas, pos, 1, pos);
    if (S().panelMove(kPanel, pos[0], pos[1]) != 0) return kv::fail(2);
    if (S().panelOpen(kPanel) != 0) {
        S().panelClose(kPanel);
        return kv::fail(3);
    }
    for (const Cell& c : kCells) {
        S().panelPicture(kPanel, 1, c.field, 1, c.column, c.picture);
        bxCellTip(kPanel, 1, c.field, 1, c.column, c.tipId, c.tip);
    }
    S().panelInvertCell(kPanel, 1, 1, 1, mode < 0 ? 4 : axis);
    const int32_t span = T().gridSpan[i];
    if (gridShownOf(n) && span >= 1 && span <= 4) S().panelInvertCell(kPanel, 1, 2, 1, span);
    // The tips are removed while the panel is still open. fail is reached only for a nonzero r.
    const auto close = [&](int32_t r) {
        for (const Cell& c : kCells) bxRemoveCellTip(kPanel, 1, c.field, c.tipId);
        S().panelClose(kPanel);
        return r == 0 ? 0 : kv::fail(r);
    };
    // Closes the panel and hands the event that ended it, with its point, back to the caller.
    const auto leave = [&](int32_t from, int32_t e, const double* p) {
        *w = from;
        *event = e;
        if (point) std::copy(p, p + 3, point);
        return close(0);
    };
    for (;;) {
        kv::view::guideHooks().guideShow(23);
        int32_t from = 0, e = 0;
        double p[3] = {0, 0, 0};
        awMenuInput(&from, &e, p);
        const int32_t key = keyOf(e);
        if (key == kKeyEsc) e = 3;
        if (e == 999) return leave(from, e, p);
        if (e == 10) continue;
        if (e == 7 || e == 3 || (key == 13 && from == kPanel)) {
            *event = -1;
            return close(0);
        }
        // Remaining keys and input from the views are swallowed; the panel stays up.
        if (key != 0 || from < 0) continue;
        if (from != kPanel) return leave(from, e, p);
        if (e == 15) {
            *event = -1;
            return close(0);
        }
        if (e != 1) continue;
        int32_t sub = 0, pane = 0, f = 0, row = 0, column = 0;
        S().panelEventCell(&sub, &pane, &f, &row, &column);
        if (sub != kPanel) {
            *event = -1;
            close(0);
            return kv::fail(4);
        }
        if (pane != 1 || row != 1) continue;
        if (f == 1 && column >= 1 && column <= 4) {
            // Choosing the plane already in force just closes the panel without switching.
            const bool same = column == 4 ? mode < 0 : mode == 1 && axis == column;
            if (!same && awSwitchPlane(n, column == 4 ? 1 : 0, column == 4 ? 1 : column) != 0) {
                close(0);
                return kv::fail(2);
            }
            *event = -1;
            return close(0);
        }
        if (f == 1) continue;
        if (f == 2 && column >= 1 && column <= 4) {
            awSetGridSpan(1, n, column);
            *event = -1;
            return close(0);
        }
        if (f == 2 && column == 5) {
            // The panel is taken down before bweri opens its own dialog, and the loop is left
            // straight after. bweri's status is not passed on; *w and *event tell the caller what
            // happened.
            for (const Cell& c : kCells) bxRemoveCellTip(kPanel, 1, c.field, c.tipId);
            S().panelClose(kPanel);
            *w = n;
            bweri(pos[0], pos[1], w, event);
            return 0;
        }
        *event = -1;
        return close(0);
    }
}
