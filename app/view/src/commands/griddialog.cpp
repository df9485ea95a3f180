// The grid and work-plane display settings dialog.
//
// Invariants
//  - Cancel, Esc, the right button and the close box store nothing.
//  - The range stored at OK is a whole number of pitches wide in X and Y.
#include "forms/messages.h"
#include "view/griddialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "../internal.h"
#include "forms/cells.h"
#include "forms/guidance.h"
#include "graphics/agoptions.h"
#include "hlwa4/recmode.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "menus/scripts.h"
#include "view/planeorigin.h"
#include "view/sessionrec.h"
#include "view/toolkithooks.h"
#include "view/winaccess.h"
#include "view/workplane.h"
#include "window/events.h"
#include "window/modal.h"

// 1 when on. Only a change from 0 to 1 at OK moves the planes to the origin.
int32_t bwPlaneFollowsLayer = 1;

namespace kv::view {
namespace {

constexpr int32_t kDialog = 81;
// The longest number a field shows or accepts, in characters.
constexpr int32_t kNumberBytes = 10;
constexpr int32_t kKeyTab = 9;

// The dialog edits this copy only, and accept alone writes it to the globals, so cancelling just
// drops it. The values are held without the drawing scale, which is applied when they are shown
// and removed when they are typed.
struct Working {
    double value[5];  // smallest X, smallest Y, largest X, largest Y, pitch
    // follow, grid and axes are 0 or 1, while style is 1 for lines and 2 for points.
    int32_t follow, style, grid, axes;
};

std::string numberText(double v)
{
    char text[32] = {};
    int32_t count = 0;
    m_aaftoa2(v, kNumberBytes, 1, text, &count);
    return std::string(text, static_cast<size_t>(std::clamp(count, 0, 31)));
}

void drawNumber(int32_t field, double shown, int32_t colour)
{
    // shown must already carry the drawing scale. accept passes colour 5 to mark refused values,
    // the other calls use 1.
    const std::string t = numberText(shown);
    bxCellTextBoxed(kDialog, 1, field, 1, 1, 0, t.data(), static_cast<int32_t>(t.size()), colour, 3, 4, 2);
}

// Column 1 or 2 of a choice pair drawn pressed, the other raised.
void drawPair(int32_t field, int32_t chosen, const char* first, const char* second)
{
    for (int32_t c = 1; c <= 2; ++c) {
        const char* t = c == 1 ? first : second;
        const auto n = static_cast<int32_t>(std::strlen(t));
        if (c == chosen) bxCellTextBoxedSwapped(kDialog, 1, field, 1, c, 3, t, n, 1, 3, 4, 1);
        else bxCellTextBoxed(kDialog, 1, field, 1, c, 0, t, n, 4, 3, 4, 1);
    }
}

void drawSwitch(int32_t field, const Working& v)
{
    switch (field) {
    case 4: drawPair(4, v.follow == 0 ? 1 : 2, " OFF", " ON "); break;
    // Points stand in column 1 and lines in column 2, the reverse of the stored numbers.
    case 5: drawPair(5, v.style == 1 ? 2 : 1, " 点 ", " 線 "); break;
    case 6: drawPair(6, v.grid == 0 ? 1 : 2, " OFF", " ON "); break;
    default: drawPair(7, v.axes == 0 ? 1 : 2, " OFF", " ON "); break;
    }
}

// Raised to the next multiple of p (up) or lowered to the previous one;
// a value within the tolerance of a multiple is that multiple.
double snapToPitch(double x, double p, bool up, double tol)
{
    // p must be above 0. With a pitch of 10, 23 becomes 30 going up and 20 going down.
    const double k = x / p;
    const double nearest = std::round(k);
    // The distance is multiplied back by p because tol is a length, not a fraction of a pitch.
    // Without this test a rounding error would cost a whole pitch: 29.9999999 lowered would become
    // 20.
    if (std::fabs(k - nearest) * p <= tol) return nearest * p;
    return (up ? std::ceil(k) : std::floor(k)) * p;
}

std::string guidance(int32_t number)
{
    char text[512] = {};
    int32_t length = 0;
    // A text that cannot be read gives an empty string, so the callers need no error path.
    if (azmsrd2(number, text, 511, &length) != 0) return {};
    return std::string(text, static_cast<size_t>(std::clamp(length, 0, 511)));
}

int32_t windowsOfDrawing(int32_t* list)
{
    int32_t count = 0, cursor = 0, total = 0;
    do {
        // Each pass appends behind the last one, so list must have room for kWindows entries. The
        // count test ends the loop if the enumeration returns nothing but keeps its cursor.
        awEnumWins13(list + total, kWindows - total, &count, &cursor);
        total += count;
    } while (cursor != 0 && count > 0 && total < kWindows);
    return total;
}

// Stores the working range and pitch where OK puts them; true when open
// windows took them.
bool storeRange(const Working& v, int32_t kind)
{
    WindowTable& t = T();
    bool changed = false;
    std::string question = guidance(20);
    int32_t list[kWindows];
    int32_t open = 0, count = 0, cursor = 0;
    do {
        // This pass only counts. list is overwritten each time and its contents are not used.
        awEnumWins8(list, kWindows, &count, &cursor);
        open += count;
    } while (cursor != 0 && count > 0);
    // Stays 0 when no window is open, where the box only informs. With open windows the text gains
    // a second message, one for a single window and another for several, and only answer 1 changes
    // the windows.
    int32_t answer = 0;
    if (open > 0) {
        question += "\n" + guidance(open == 1 ? 21 : 22);
        if (question.size() > 511) question.resize(511);
        answer = kv::view::dialogHooks().askBox(question.data(), static_cast<int32_t>(question.size()), 3, 4);
    } else {
        kv::view::dialogHooks().askBox(question.data(), static_cast<int32_t>(question.size()), 2, 1);
    }
    if (answer == 1) {
        count = cursor = 0;
        do {
            awEnumWins(0, list, kWindows, &count, &cursor);
            for (int32_t k = 0; k < count; ++k) {
                const int32_t w = list[k];
                if (!exists(w)) continue;
                // Only windows of the same kind as the current one take the range, so the others
                // keep their own.
                int32_t wk = 0;
                awGetWinKind(w, &wk);
                if (wk != kind) continue;
                const int i = w - 1;
                t.gridXMin[i] = v.value[0];
                t.gridYMin[i] = v.value[1];
                t.gridXMax[i] = v.value[2];
                t.gridYMax[i] = v.value[3];
                t.gridPitch[i] = v.value[4];
                changed = true;
            }
        } while (cursor != 0 && count > 0);
    }
    // The class settings are stored whatever the answer was. The dialog reads them back the next
    // time it opens.
    int32_t funcs[8], n = 0, pos = 0;
    do {
        awListFuncsOfKind(kind, funcs, 8, &n, &pos);
        for (int32_t k = 0; k < n; ++k) {
            // The class tables have entries for 1 to 32 only.
            if (funcs[k] < 1 || funcs[k] > 32) continue;
            std::copy_n(v.value, 4, awClassGridRange[funcs[k] - 1]);
            awClassGridPitch[funcs[k] - 1] = v.value[4];
        }
    } while (pos != 0 && n > 0);
    // Tells of open windows alone. Changed class settings by themselves call for no redraw.
    return changed;
}

void rebuildGrids()
{
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    mySetCursorShape(1);
    awSetDrawModeCur(3);
    int32_t list[kWindows];
    const int32_t n = windowsOfDrawing(list);
    bool failed = false;
    for (int32_t k = 0; k < n; ++k) {
        // Axes and grid are taken off before they are built again with the new settings.
        awHideAxes(list[k]);
        awHideGrid(list[k]);
        // The status is kept across each window, so one failed grid neither stops the others nor
        // leaves its error behind. It is reported once, after everything is redrawn.
        const int32_t saved = azerr;
        if (awRefreshGrid(list[k]) != 0) failed = true;
        azerr = saved;
        awRefreshAxes(list[k]);
    }
    awSetDrawModeCur(-1);
    mySetCursorShape(cursor);
    awRedrawAllA();
    m_a4hflg(1);
    if (failed) azmShowError("bwnspr", 60, 0);
}

void planesToOrigin()
{
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    mySetCursorShape(1);
    awSetDrawModeCur(1);
    int32_t list[kWindows];
    const int32_t n = windowsOfDrawing(list);
    const double origin[3] = {0, 0, 0};
    for (int32_t k = 0; k < n; ++k) {
        // The caller's status survives whatever setting the origin leaves in it.
        const int32_t saved = azerr;
        awSetPlaneOriginAbs(list[k], origin);
        azerr = saved;
    }
    awSetDrawModeCur(0);
    mySetCursorShape(cursor);
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

void awHideAxes(int32_t w)
{
    if (!exists(w)) return;
    // With the switch off the axis display only takes its items off.
    const int32_t shown = awShowAxes;
    awShowAxes = 0;
    awAxesDisplay(1, w);
    awShowAxes = shown;
}

// Runs the dialog until it is closed and returns 0, or a failure status if the panel does not open
// or input fails. Both pointers may be null. *event becomes -1 after OK or a cancel, while 999 is
// handed on to the caller.
int32_t bwnspr(int32_t* source, int32_t* event)
{
    int32_t dummy = 0;
    if (!event) event = &dummy;
    double tol = 0;
    m_a6z7eg(&tol);
    int32_t w = 0;
    awGetCurWin(&w);
    double f = awGetDrawScale();
    // Shown values are multiplied by f and typed ones divided by it, so it must be finite and
    // above 0.
    if (!(f > 0) || !std::isfinite(f)) f = 1;
    int32_t kind = 3;
    if (exists(w)) awGetWinKind(w, &kind);
    // Class 1 stands in when there is no current window or its class lies outside the tables.
    const int32_t cls = exists(w) && awWinViewClass(w) >= 1 && awWinViewClass(w) <= 32 ? awWinViewClass(w) : 1;
    const auto close = [&](int32_t r) {
        S().panelClose(kDialog);
        azmGuideClear();
        return r == 0 ? 0 : kv::fail(r);
    };
    if (S().panelOpen(kDialog) != 0) return close(1);
    Working v{};
    std::copy_n(awClassGridRange[cls - 1], 4, v.value);
    v.value[4] = awClassGridPitch[cls - 1];
    v.follow = bwPlaneFollowsLayer;
    v.style = awGridAsLines == 1 ? 1 : 2;
    v.grid = awShowGrid;
    v.axes = awShowAxes;
    // Kept so that accept can tell whether the range or pitch really changed.
    const Working start = v;
    // One string holds both captions, six characters each, so the second starts at offset 6.
    const char buttons[] = "  OK  CANCEL";
    bxCellTextBoxed(kDialog, 1, 1, 1, 1, 0, buttons, 6, 1, 3, 4, 1);
    bxCellTextBoxed(kDialog, 1, 2, 1, 1, 0, buttons + 6, 6, 1, 3, 4, 1);
    for (int32_t field = 4; field <= 7; ++field) drawSwitch(field, v);
    // Fields 8 to 12 show value[0] to value[4], the mapping used throughout the dialog.
    for (int32_t field = 8; field <= 12; ++field) drawNumber(field, v.value[field - 8] * f, 1);
    kv::view::guideHooks().guideShow(19);

    const auto accept = [&]() -> bool {
        double* x = v.value;
        const double p = x[4];
        // The lower limits go up and the upper ones down, so the range never grows beyond what was
        // entered: 3 to 47 with a pitch of 10 becomes 10 to 40.
        x[0] = snapToPitch(x[0], p, true, tol);
        x[1] = snapToPitch(x[1], p, true, tol);
        x[2] = snapToPitch(x[2], p, false, tol);
        x[3] = snapToPitch(x[3], p, false, tol);
        for (int32_t axis = 0; axis < 2; ++axis) {
            // Rounding can cross the limits: 12 to 18 with a pitch of 10 becomes 20 and 10. The
            // dialog then stays open and shows the rounded values of that axis in another colour.
            if (x[axis] < x[axis + 2]) continue;
            azmShowError("bwnspr", 4016, 1);
            drawNumber(8 + axis, x[axis] * f, 5);
            drawNumber(10 + axis, x[axis + 2] * f, 5);
            return false;
        }
        bool windowsChanged = false;
        bool differs = false;
        // The rounded values are compared, so OK on an untouched range that was not on whole
        // pitches counts as a change too.
        for (int32_t k = 0; k < 5; ++k)
            if (std::fabs(x[k] - start.value[k]) > tol) differs = true;
        if (differs) windowsChanged = storeRange(v, kind);
        // These comparisons need the old globals and must come before the assignments below.
        const bool followOn = bwPlaneFollowsLayer == 0 && v.follow == 1;
        const bool visible = (awGridAsLines == 1) != (v.style == 1);
        const bool rebuild = windowsChanged || visible || awShowGrid != v.grid || awShowAxes != v.axes;
        bwPlaneFollowsLayer = v.follow;
        awGridAsLines = v.style == 1 ? 1 : 2;
        // The grids are drawn by the expansion option, which must follow.
        agSetIntOption(21, awGridAsLines);
        // Set before the redraw, because awHideAxes saves awShowAxes and puts the same value back.
        awShowGrid = v.grid;
        awShowAxes = v.axes;
        if (followOn) planesToOrigin();
        else if (rebuild) rebuildGrids();
        return true;
    };

    int32_t s = source ? *source : 0, e = 0;
    double point[3] = {0, 0, 0};
    // True when a press that ended a number entry is still to be handled. The next pass then uses
    // s and e as they are and reads no new event.
    bool pending = false;
    for (;;) {
        if (!pending) {
            if (S().pointInput(&s, &e, point) != 0) return close(2);
            bnNoOpHook(e, nullptr);
            if (e == 30 || e == 307) {
                int32_t key = 0;
                myEventValue(&key);
                if (key == kKeyEsc) e = 3;
            }
        }
        pending = false;
        if (source) *source = s;
        *event = e;
        if (e == 999) return close(0);
        // Events 7 and 3 count from any window. Everything else must come from the dialog itself.
        bool ok = e == 7, cancel = e == 3;
        if (!ok && !cancel) {
            if (s != kDialog) continue;
            if (e == 15) cancel = true;
            if (e != 1 && !cancel) continue;
        }
        int32_t field = 0;
        if (!ok && !cancel) {
            int32_t sub = 0, pane = 0, row = 0, column = 0;
            S().panelEventCell(&sub, &pane, &field, &row, &column);
            if (sub != kDialog) return close(0);
            if (pane != 1) continue;
            if (field == 1) ok = true;
            else if (field == 2) cancel = true;
            else if (field >= 4 && field <= 7 && (column == 1 || column == 2)) {
                int32_t& sw = field == 4 ? v.follow : field == 5 ? v.style : field == 6 ? v.grid : v.axes;
                // For the style, column 1 gives 2 and column 2 gives 1. For the other switches the
                // column less one is the value, 0 for OFF and 1 for ON.
                sw = field == 5 ? (column == 1 ? 2 : 1) : column - 1;
                drawSwitch(field, v);
                continue;
            } else if (field < 8 || field > 12) {
                continue;
            }
        }
        if (cancel) {
            *event = -1;
            return close(0);
        }
        if (ok) {
            // A refused range leaves the dialog open with the working values kept.
            if (!accept()) continue;
            *event = -1;
            return close(0);
        }
        // Number entry, moving on with Tab through 8, 9, 10, 11, 12, 8.
        for (;;) {
            // Bound anew on each pass, so after a Tab it refers to the next field's value.
            double& value = v.value[field - 8];
            const std::string now = numberText(value * f);
            char text[kNumberBytes + 2] = {};
            int32_t length = 0, outSource = 0, code = 0;
            if (S().panelKeyIn(kDialog, 1, field, 1, 1, now.data(), static_cast<int32_t>(now.size()), text,
                               kNumberBytes + 1, &length, &outSource, &code) != 0) {
                // A failed key-in ends only this entry: the field shows its old value again and
                // the dialog goes on.
                drawNumber(field, value * f, 1);
                break;
            }
            if (code == 999) {
                *event = 999;
                return close(0);
            }
            int32_t key = 0;
            if (code == 307) myEventValue(&key);
            const bool tabbed = code == 307 && key == kKeyTab;
            // Code -1, a press (1) and Tab take the typed text. Any other code drops it, and the
            // field is redrawn with the old value.
            if (code == -1 || code == 1 || tabbed) {
                std::string typed(text, static_cast<size_t>(std::clamp(length, 0, kNumberBytes)));
                // Blanks alone mean the number already shown. That text is read back, so the value
                // then has only the precision of the displayed digits.
                if (typed.find_first_not_of(' ') == std::string::npos) typed = now;
                double number = 0;
                if (m_aaatof(typed.data(), static_cast<int32_t>(typed.size()), &number) != 0 ||
                    !std::isfinite(number)) {
                    azmShowError("bwnspr", 4001, 1);
                } else if (field == 12 && !(number > 0)) {
                    // A pitch of 0 or less is refused here because snapToPitch divides by it.
                    azmShowError("bwnspr", 4001, 1);
                } else {
                    // Back to the unscaled value: with f = 2 a typed 50 is stored as 25 and shown
                    // as 50.
                    value = number / f;
                }
            }
            drawNumber(field, value * f, 1);
            if (tabbed) {
                // Tab moves on even when the number was refused, and the field left behind then
                // shows its old value.
                field = field == 12 ? 8 : field + 1;
                continue;
            }
            if (code == 1 && outSource > 0) {
                // The press that ended the entry is the loop's next event.
                s = outSource;
                e = 1;
                pending = true;
            }
            break;
        }
    }
}
