// The work-plane origin and pitch panel (sub-window 82) and the default
// grid tables of the view functions.
//
// Invariants
//  - Cancel, Esc, the right button and the close box change nothing.
//  - The panel, its guidance and the TOOLJ buttons that started it are given
//    back on every way out.
#include "forms/messages.h"
#include "view/planeorigin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "../internal.h"
#include "forms/cells.h"
#include "forms/guidance.h"
#include "forms/keyin.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "menus/menudb.h"
#include "menus/scripts.h"
#include "view/planelist.h"
#include "view/planepanel.h"
#include "view/strip.h"
#include "view/toolkithooks.h"
#include "view/workplane.h"
#include "window/events.h"
#include "window/modal.h"

// Lets the user edit a work-plane origin and a grid pitch, then carries them into the model
// windows. bwjspr gathers typed cells and snapped points in a Working copy and leaves planes and
// pitches alone until OK or event 7 passes the changed values to awApplyPlaneOrigin. The framed
// cell is the exception: it runs awResetPlaneOfKind at once and drops the copy. Windows in state
// -1 share the frame in awCommonPlane, and awClassGridPitch, indexed by number minus one, supplies
// the pitch first shown.
double awClassGridRange[32][4];
double awClassGridPitch[32];

namespace kv::view {

void resetPlaneList();

void resetPlaneCommands()
{
    resetPlaneList();
    for (auto& r : awClassGridRange) {
        // Entries 0 and 1 are the low limits, 2 and 3 the high ones.
        r[0] = r[1] = -24000;
        r[2] = r[3] = 24000;
    }
    std::fill(std::begin(awClassGridPitch), std::end(awClassGridPitch), 2000.0);
}

namespace {

constexpr int32_t kPanel = 82;
constexpr int32_t kEntryBytes = 10;

// The tables start filled, before any reset.
const bool kTablesFilled = (resetPlaneCommands(), true);

bool modelView(int32_t w)
{
    // Window numbers index the tables as w - 1, so callers rely on this test before they
    // subscript.
    if (!exists(w)) return false;
    int32_t kind = 0;
    awGetWinKind(w, &kind);
    return kind > 2;
}

std::string shown(double v)
{
    char text[64] = {};
    int32_t count = 0;
    m_aaftoa(v, 10, 1, text, &count);
    // The count is clamped to 63 so that the string stays within the buffer.
    return std::string(text, static_cast<size_t>(std::clamp(count, 0, 63)));
}

void cellText(int32_t f, int32_t row, int32_t column, const std::string& text)
{
    bxCellTextBoxed(kPanel, 1, f, row, column, 0, text.data(), static_cast<int32_t>(text.size()), 1, 3, 4, 1);
}

// origin and pitch have no initial values; bwjspr sets both before fill reads them. The flags keep
// untouched values from being written back on OK.
struct Working {
    double origin[3];
    double pitch;
    bool originChanged = false, pitchChanged = false;
};

// Row is 1-based and unchecked here; the entry loop in bwjspr admits just rows 1 to 3 of field 3
// and row 1 of field 4.
double& valueOf(Working& v, int32_t f, int32_t row) { return f == 3 ? v.origin[row - 1] : v.pitch; }

void fill(const Working& v)
{
    cellText(1, 1, 1, " O  K ");
    cellText(1, 1, 2, "CANCEL");
    bxFrameCell(kPanel, 1, 2, 1, 1, 3, 4, 1);
    for (int32_t r = 1; r <= 3; ++r) cellText(3, r, 1, shown(v.origin[r - 1]));
    cellText(4, 1, 1, shown(v.pitch));
}

void releaseButtons()
{
    int32_t id = 0;
    bnFindCommand("TOOLJ", 5, &id);
    if (id == 0) return;
    // The lengths count two bytes a character, as in Shift-JIS: five characters make 10, six make
    // 12. They must change with the text or its encoding.
    bnReleaseByNameEx(id, "作業面原点", 10);
    bnReleaseByNameEx(id, "作業面原点２", 12);
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

// A null origin or a pitch not above 0 means "leave as it is", so either can be applied alone.
void awApplyPlaneOrigin(int32_t w, const double* origin, double pitch)
{
    WindowTable& t = T();
    if (origin) {
        std::copy_n(origin, 3, awCommonPlane);
        // The nine axis values come from w's own plane, so a new origin keeps w's orientation and
        // also gives it to the windows sharing the common plane.
        if (exists(w)) std::copy_n(t.workPlane[w - 1].begin() + 3, 9, awCommonPlane + 3);
    }
    const bool pitchChanged = pitch > 0;
    if (pitchChanged) {
        t.gridPitch.fill(pitch);
        int32_t list[8], n = 0, pos = 0;
        // Function numbers arrive in batches of up to 8; pos carries the place between calls and
        // is 0 after the last.
        do {
            awListFuncsOfKind(3, list, 8, &n, &pos);
            for (int32_t k = 0; k < n; ++k)
                if (list[k] >= 1 && list[k] <= 32) awClassGridPitch[list[k] - 1] = pitch;
        } while (pos != 0);
    }
    // Leaves before the cursor and draw mode are changed, so there is nothing to restore.
    if (!origin && !pitchChanged) return;
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    mySetCursorShape(1);
    awSetDrawModeCur(3);
    int32_t list[kWindows], count = 0, next = 0;
    do {
        awEnumWins13(list, kWindows, &count, &next);
        for (int32_t k = 0; k < count; ++k) {
            const int32_t v = list[k];
            if (!modelView(v)) continue;
            const int i = v - 1;
            bool rebuild = pitchChanged;
            // With an origin and no pitch, w in state 2, another window in state -1 and a third in
            // state 1: the first two take the common plane, w moves to state -1, and the third is
            // skipped. A new pitch rebuilds the third's grid too, on its own plane.
            if (origin && (v == w || t.workPlaneState[i] == -1)) {
                std::copy_n(awCommonPlane, 12, t.workPlane[i].begin());
                if (t.workPlaneState[i] != -1) {
                    t.workPlaneState[i] = -1;
                    awtdsp(v);
                }
                rebuild = true;
            }
            if (!rebuild) continue;
            awRefreshGrid(v);
            awRefreshAxes(v);
        }
    } while (next != 0 && count > 0);
    awSetDrawModeCur(-1);
    mySetCursorShape(cursor);
    awRedrawAllA();
    if (origin) {
        // azerr is put back so that the list call cannot alter the status seen by the caller.
        const int32_t saved = azerr;
        awPlaneListSelect(0);
        azerr = saved;
        awWorkPlanePanel(-1);
    }
}

void awResetPlaneOfKind(int32_t w)
{
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    mySetCursorShape(1);
    awSetDrawModeCur(3);
    if (modelView(w)) {
        const int i = w - 1;
        // The sign is dropped and the result held to 1..3: -2 gives 2, and 0 gives 1.
        const int32_t kind = std::clamp(std::abs(T().workPlaneAxis[i]), 1, 3);
        // Taken as though it had no plane of this kind, so the switch derives it again.
        const int32_t state = T().workPlaneState[i];
        T().workPlaneState[i] = 0;
        const int32_t saved = azerr;
        // A refused switch puts back the old state and azerr; otherwise the window would stay
        // marked 0.
        if (awSwitchPlane(w, 0, kind) != 0) {
            T().workPlaneState[i] = state;
            azerr = saved;
        }
    }
    awtdsp(w);
    awWorkPlanePanel(-1);
    awSetDrawModeCur(-1);
    mySetCursorShape(cursor);
    awRedrawAllA();
}

int32_t bwjspr(int32_t* window, int32_t* event)
{
    int32_t w = 0;
    awGetCurWin(&w);
    if (!modelView(w)) return 0;
    int32_t dummy = 0;
    if (!event) event = &dummy;
    const int32_t busy = viewBusy;
    viewBusy = 1;
    // Once viewBusy is set, each return must go through here. The earlier busy value is restored,
    // not 0, so a caller that was already busy stays so.
    const auto close = [&](int32_t r) {
        S().panelClose(kPanel);
        releaseButtons();
        azmGuideClear();
        viewBusy = busy;
        return r == 0 ? 0 : kv::fail(r);
    };
    Working v;
    std::copy_n(awCommonPlane, 3, v.origin);
    const int32_t f = T().func[w - 1] % 1000;
    // A view class of 1 or more takes precedence over the function number. Function 1005 gives f =
    // 5: class 3 reads entry 2, class 0 reads entry 4.
    v.pitch = f >= 1 && f <= 32 ? awClassGridPitch[awWinViewClass(w) >= 1 ? awWinViewClass(w) - 1 : f - 1] : 2000;
    if (S().panelOpen(kPanel) != 0) return close(1);
    fill(v);
    const auto apply = [&] {
        // OK with nothing changed applies nothing and leaves *event as read, not -1.
        if (v.originChanged || v.pitchChanged) {
            awApplyPlaneOrigin(w, v.originChanged ? v.origin : nullptr, v.pitchChanged ? v.pitch : 0);
            *event = -1;
        }
        return close(0);
    };
    int32_t source = window ? *window : 0, e = 0;
    double p[3] = {0, 0, 0};
    bool pending = false;
    for (;;) {
        kv::view::guideHooks().guideShow(19);
        if (!pending && S().pointSnap(&source, &e, p) != 0) return close(2);
        pending = false;
        if (e == 30 || e == 307) {
            int32_t key = 0;
            myEventValue(&key);
            if (key == kKeyEsc) e = 3;
        }
        // Written before the exits below, so the caller sees the last event unless an exit
        // replaces it with -1.
        if (window) *window = source;
        *event = e;
        if (e == 999) return close(0);
        if (e == 7) return apply();
        if (e == 3) {
            *event = -1;
            return close(0);
        }
        if (source == 0) continue;
        // A negative source is a view window, -source. Its point is converted to the work frame
        // and replaces all three coordinates in the copy.
        if (source < 0) {
            double point[3] = {p[0], p[1], p[2]};
            S().workFramePoints(-source, point, 1, 1);
            std::copy_n(point, 3, v.origin);
            v.originChanged = true;
            for (int32_t r = 1; r <= 3; ++r) cellText(3, r, 1, shown(v.origin[r - 1]));
            continue;
        }
        if (source != kPanel) continue;
        if (e == 15) {
            *event = -1;
            return close(0);
        }
        if (e != 1) continue;
        int32_t sub = 0, pane = 0, field = 0, row = 0, column = 0;
        S().panelEventCell(&sub, &pane, &field, &row, &column);
        if (sub != kPanel) return close(0);
        if (pane != 1) continue;
        if (field == 1) {
            if (column == 1) return apply();
            *event = -1;
            return close(0);
        }
        if (field == 2) {
            awResetPlaneOfKind(w);
            *event = -1;
            return close(0);
        }
        // Value entry, moving on with Tab through x, y, z and the pitch.
        while ((field == 3 && row >= 1 && row <= 3) || (field == 4 && row == 1)) {
            // Taken again on each pass, since Tab changes field and row.
            double& value = valueOf(v, field, row);
            const std::string now = shown(value);
            char text[kEntryBytes + 2] = {};
            int32_t length = 0, outN = 0, code = 0;
            if (bxKeyNumberInCell(3, kPanel, 1, field, row, 1, now.data(), static_cast<int32_t>(now.size()), text,
                                  kEntryBytes + 1, &length, &outN, &code) != 0) {
                cellText(field, row, 1, shown(value));
                break;
            }
            if (code == 999) {
                *event = 999;
                return close(0);
            }
            int32_t key = 0;
            if (code == 307) myEventValue(&key);
            const bool tabbed = key == 9;
            // Text counts on code -1, a press or Tab; with other codes, or when empty, the old
            // value stays.
            if ((code == -1 || code == 1 || tabbed) && length > 0) {
                double typed = 0;
                if (m_aaatof(text, std::min(length, kEntryBytes), &typed) != 0 || !std::isfinite(typed)) {
                    azmShowError("bwjspr", 4001, 1);
                } else if (field == 4 && !(typed > 0)) {
                    // A grid pitch divides the grid: none at or below 0.
                    azmShowError("bwjspr", 4016, 1);
                } else {
                    value = typed;
                    (field == 3 ? v.originChanged : v.pitchChanged) = true;
                }
            }
            // Repaints from the stored value, which also wipes rejected text.
            cellText(field, row, 1, shown(value));
            if (tabbed) {
                // Tab runs x, y, z, pitch and back to x, even after a rejected entry.
                if (field == 3 && row < 3) ++row;
                else if (field == 3) field = 4, row = 1;
                else field = 3, row = 1;
                continue;
            }
            if (code != -1 && outN > 0) {
                // A press on another panel is handled as the loop's own event.
                e = code;
                source = outN;
                // Makes the outer loop skip its next read, which would overwrite e and source. The
                // typed value is already stored by then.
                pending = true;
            }
            break;
        }
    }
}
