// The view-point command, the three-point section and its depth panel.
//
// Invariants
//  - The commands leave the point input, overlays and motion events as they
//    found them, clear awViewCommandBusy and close panel 127 on every way out.
//  - A depth option chosen again records no view-history entry.
#include "forms/messages.h"
#include "view/overlayhooks.h"
#include "view/section.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "../internal.h"
#include "forms/cells.h"
#include "forms/keyin.h"
#include "forms/painting.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "pickinput.h"
#include "view/boxcache.h"
#include "view/fitzoom.h"
#include "view/history.h"
#include "view/movedialog.h"
#include "view/pickview.h"
#include "view/strip.h"
#include "view/strip2.h"
#include "view/transform.h"
#include "view/viewkind.h"

// Lets the user set a view by picking three points, with or without a panel that also limits the
// viewing depth, and keeps the pointer mark mode. awviwp chooses the action by view class, while
// awmviwd opens the panel and runs the same point loop with panel events allowed. In that loop a
// panel event goes through panelEvent, which may change the depth option or distance and then
// sends the user back to the first point. Depth changes record the old view in the history before
// writing the window table, then rebuild the view through refreshDepth.
int32_t aqMarkMode = 1;
int32_t aqPointerMarks[100] = {};

using namespace kv::view;

namespace {

constexpr int32_t kPanel = 127;
constexpr int32_t kKeyIn = 50;
constexpr int32_t kDistanceBytes = 7;

enum class End { Done, Panel };

// The count from m_aaftoa is clamped to 0 to 63, so the string stays inside text whatever count
// comes back.
std::string oneDecimal(double v)
{
    char text[64] = {};
    int32_t count = 0;
    m_aaftoa(v, 10, 1, text, &count);
    return std::string(text, static_cast<size_t>(std::clamp(count, 0, 63)));
}

void drawPanel(int32_t w)
{
    const int i = w - 1;
    // Depth mode 3 is the limited one and lights the second button. The far distance is stored
    // negated: 2500 on the panel is -2500 in depthRange[i][1].
    const bool limited = T().viewOptions[i][kOptDepthMode] == 3;
    S().panelPicture(kPanel, 1, 1, 1, 1, limited ? "RBOF" : "RBON");
    S().panelPicture(kPanel, 1, 1, 2, 1, limited ? "RBON" : "RBOF");
    const std::string text = oneDecimal(-T().depthRange[i][1]);
    bxCellTextBoxed(kPanel, 1, 3, 1, 1, 0, text.data(), static_cast<int32_t>(text.size()), limited ? 1 : 4, 3, 4,
                    1);
}

void refreshDepth(int32_t w)
{
    awBuildProjection(w);
    awLoadViewMatrices(w);
    // The journal switch is held at 1 just around the refresh and returns to its earlier value,
    // which may already have been 1.
    const int32_t held = awGetNoJournal();
    awSetNoJournal(1);
    awRefreshAfterView(w, 1);
    awSetNoJournal(held);
    aoBoxCacheDrop(w);
    awtdsp(w);
    ++T().viewSerial[w - 1];
}

void setDepthOption(int32_t w, int32_t option)
{
    auto& mode = T().viewOptions[w - 1][kOptDepthMode];
    if (mode == option) return;
    // The push comes before the assignment because mode refers straight into the window table, and
    // the entry has to hold the old option.
    awPushViewHistory(w);
    mode = option;
    refreshDepth(w);
}

// The distance cell: typed until a good value or another event; false when
// the command ends (999).
bool enterDistance(int32_t w, int32_t* event)
{
    for (;;) {
        const std::string now = oneDecimal(-T().depthRange[w - 1][1]);
        char text[kDistanceBytes + 2] = {};
        int32_t length = 0, outN = 0, code = 0;
        // A nonzero result, a code other than -1 or an empty entry leaves the distance as it was
        // and still returns true, so picking goes on.
        if (bxKeyNumberInCell(3, kPanel, 1, 3, 1, 1, now.data(), static_cast<int32_t>(now.size()), text,
                              kDistanceBytes + 1, &length, &outN, &code) != 0)
            return true;
        if (code == 999) {
            *event = 999;
            return false;
        }
        if (code != -1 || length <= 0) return true;
        double value = 0;
        // At most the first seven bytes are read. A refused value shows the error and asks again
        // with the stored distance, leaving table and history untouched.
        if (awSectionFarDistance(text, std::min(length, kDistanceBytes), &value) != 0) {
            azmShowError("awmviwd", 4001, 1);
            continue;
        }
        awPushViewHistory(w);
        T().depthRange[w - 1][1] = -value;
        refreshDepth(w);
        return true;
    }
}

// A panel event: true to pick again from the first point, false to end.
bool panelEvent(int32_t w, int32_t e, int32_t* event)
{
    // The rubber band is dropped first because each path from here either ends the command or
    // restarts it at the first point.
    bandOff();
    if (e == 15) return false;
    if (e != 1 && e != 7) return true;
    int32_t sub = 0, pane = 0, field = 0, row = 0, column = 0;
    S().panelEventCell(&sub, &pane, &field, &row, &column);
    if (sub != kPanel) return false;
    if (pane != 1) return true;
    if ((field == 1 || field == 2) && row == 1) {
        setDepthOption(w, 2);
    } else if ((field == 1 || field == 2) && row == 2) {
        // The distance cell below answers only in mode 3, so the limit has to be chosen before it
        // can be typed.
        setDepthOption(w, 3);
    } else if (field == 3 && row == 1 && T().viewOptions[w - 1][kOptDepthMode] == 3) {
        if (!enterDistance(w, event)) return false;
    } else {
        return true;
    }
    drawPanel(w);
    return true;
}

// The three points of a section (guidance 912, 913, 909). Events of the
// panel go to panelEvent when withPanel.
void threePointSection(int32_t w, int32_t* window, int32_t* event, double* point, bool withPanel)
{
    static constexpr int32_t kGuides[3] = {912, 913, 909};
    double pts[3][3] = {};
    const double eps = lengthTolerance();
    int32_t source = *window, e = 0;
    // k counts the points accepted so far, so an ignored event asks for the same point again under
    // the same guidance number.
    for (int k = 0; k < 3;) {
        if (k == 0) bandOff();
        double p[3] = {0, 0, 0};
        if (!askPoint(kGuides[k], &source, &e, p)) {
            *event = -1;
            return;
        }
        *window = source;
        *event = e;
        if (e == 999) return;
        if (e == -1 || e == 30 || (withPanel && k == 0 && e == 10 && source <= 0)) continue;
        // Event 3 takes back one point and restores the band that belonged to the earlier step;
        // with no point taken it ends the command.
        if (e == 3) {
            if (k == 0) {
                *event = -1;
                return;
            }
            if (k == 1) bandOff();
            else bandFrom(pts[0]);
            --k;
            continue;
        }
        if (source < 0) {
            if (e != 1) continue;
            // The second and third points are each compared with the first, and one closer than
            // the length tolerance is passed over.
            if (k >= 1 && std::hypot(p[0] - pts[0][0], p[1] - pts[0][1], p[2] - pts[0][2]) < eps) continue;
            std::copy_n(p, 3, pts[k]);
            ++k;
            if (k == 1) bandFrom(pts[0]);
            // After two points the band starts from their midpoint, which is also handed to the
            // caller. Points (0, 0, 0) and (4000, 0, 0) give (2000, 0, 0).
            if (k == 2) {
                double m[3];
                for (int c = 0; c < 3; ++c) m[c] = (pts[0][c] + pts[1][c]) / 2;
                if (point) std::copy_n(m, 3, point);
                bandFrom(m);
            }
            continue;
        }
        if (source == 0) continue;
        if (withPanel && source == kPanel) {
            if (!panelEvent(w, e, event)) return;
            k = 0;
            continue;
        }
        // An event from any other source ends the section with *window and *event still holding
        // it, so the caller can act on it.
        if (e == 10) continue;
        return;
    }
    bandOff();
    awSetViewByPoints(w, &pts[0][0]);
    *event = -1;
}

void openPanel(int32_t w)
{
    int32_t pw = 0, ph = 0, x = 0, h = 0;
    S().panelSize(kPanel, &pw, &ph);
    awStripItemPos(w, &x, &h);
    // If the panel cannot be placed or opened the section still runs, just without it. The cells
    // are drawn before the panel is shown.
    if (S().panelMove(kPanel, x, belowPicture(w, ph)) != 0) return;
    if (S().panelOpen(kPanel) != 0) return;
    drawPanel(w);
    S().panelShow(kPanel);
}

}  // namespace

int32_t awSectionFarDistance(const char* text, int32_t length, double* value)
{
    double v = 0;
    // Both limits are accepted: 1 and 40000 pass, 0.5 and 40001 give 4001. *value is written on
    // success alone.
    if (!text || length <= 0 || m_aaatof(text, length, &v) != 0 || !std::isfinite(v) || v < 1 || v > 40000)
        return 4001;
    *value = v;
    return 0;
}

int32_t awviwp(int32_t* window, int32_t* event, double* point)
{
    int32_t dummy = 0;
    if (!event) event = &dummy;
    // A null window reads as 0, which is no window number, so the calls below can rely on a real
    // pointer.
    const int32_t w = window ? *window : 0;
    if (!exists(w)) {
        *event = -1;
        return 0;
    }
    switch (awViewClass(w)) {
    case 3:
        return 0;
    case 2:
    case 4: {
        int32_t n = w, source = w;
        double p[3] = {0, 0, 0};
        awmviw_(0, &n, &source, event, point ? point : p);
        if (window) *window = source;
        return 0;
    }
    case 5: {
        PickSession session;
        threePointSection(w, window, event, point, false);
        return 0;
    }
    default:
        azmShowError("awviwp", 10038, 0);
        *event = -1;
        return 0;
    }
}

int32_t awmviwd(int32_t* window, int32_t* event, double* point)
{
    int32_t dummy = 0;
    if (!event) event = &dummy;
    if (S().rotationRunning() != 0) return 0;
    const int32_t w = window ? *window : 0;
    if (!exists(w) || awViewClass(w) != 5) return kv::fail(2);
    const int32_t busy = viewBusy;
    viewBusy = 1;
    {
        // The inner block ends the pick session before the panel is closed and the earlier busy
        // value is put back.
        PickSession session;
        openPanel(w);
        threePointSection(w, window, event, point, true);
    }
    S().panelClose(kPanel);
    viewBusy = busy;
    return 0;
}

int32_t aqKeyInBoxOpen(void) { return S().panelState(kKeyIn) != 0 ? 1 : 0; }

int32_t awPick(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count)
{
    return S().pointPick(window, event, point, keys, capacity, count);
}

void aqGetMarkMode(int32_t* mode)
{
    if (mode) *mode = aqMarkMode;
}

void aqSetMarkMode(int32_t mode)
{
    // Only a change from mode 1 to 0 erases the marks. Each id is zeroed after its erase so that
    // the overlay is not erased twice.
    if (mode == 0 && aqMarkMode == 1) {
        for (int32_t& id : aqPointerMarks) {
            if (id != 0) overlayHooks().overlayErase(id);
            id = 0;
        }
    }
    aqMarkMode = mode;
}
