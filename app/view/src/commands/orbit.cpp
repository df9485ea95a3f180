// Eye and target placement, the orbit display and the view movement
// command with the cursor-following overlay off.
//
// Invariants
//  - The orbit's timer runs exactly while its loop runs; every exit kills
//    it, gives back the draw mode and the limit box and closes panel 121.
//  - A refused eye and target change nothing, not even the history.
#include "view/displayhooks.h"
#include "view/orbit.h"

#include <algorithm>
#include <cmath>

#include "../internal.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "kvui/window.h"
#include "view/boxcache.h"
#include "view/cursor.h"
#include "view/dispoverlay.h"
#include "view/fitzoom.h"
#include "view/history.h"
#include "view/movedialog.h"
#include "view/placement.h"
#include "view/projection.h"
#include "view/reader.h"
#include "view/rotate.h"
#include "view/strip2.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/winops.h"

using kv::view::exists;
using kv::view::kOptDisplay;
using kv::view::kOptProjection;
using kv::view::kOrbitPanel;
using kv::view::S;
using kv::view::T;

// Slider position of the orbit, 0 to 999. It outlives the panel, so the next orbit starts at the
// speed last chosen.
int32_t awOrbitStep = 300;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kTimer = 1;
constexpr int32_t kSliderPane = 2, kSliderField = 1;

// Falls back to 1e-9 when the library gives no positive value, so the distance test in
// awSetEyeTarget never compares against zero.
double tolerance()
{
    double e = 0;
    m_a6z7eg(&e);
    return e > 0 ? e : 1e-9;
}

// Takes the zero-based slot, as displayScale does, while rebuild takes the window number.
bool perspective(int i) { return T().viewOptions[i][kOptProjection] == 2; }

void displayScale(int i)
{
    S().setDisplayScale(perspective(i) ? T().drawScaleRatio[i] : T().viewScale[i]);
}

// Projection, matrices, display scale, the view display, box and repaint.
void rebuild(int32_t n)
{
    awBuildProjection(n);
    awLoadViewMatrices(n);
    displayScale(n - 1);
    awResetWinDisplay(n);
    aoBoxCacheDrop(n);
    kv::view::displayListHooks().repaint(n);
}

// The added 1 keeps the turn above zero: position 0 gives 0.01 degrees, 300 gives 3.01 and 999
// gives 10.
double orbitDegrees() { return (std::clamp(awOrbitStep, 0, 999) + 1) / 100.0; }

}  // namespace

void kv::view::resetOrbit() { awOrbitStep = 300; }

// Eye and target come in work-frame coordinates and are stored in the window's own system. Status
// 1 means a bad window or pointer, 2 that the two points lie closer than the tolerance.
int32_t awSetEyeTarget(int32_t n, const double* eye, const double* target)
{
    if (!exists(n) || !eye || !target || awViewClass(n) != 2) return kv::fail(1);
    const double e = tolerance();
    const double d[3] = {eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]};
    // Written as a negated comparison so that a NaN coordinate is refused too.
    if (!(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] >= e * e)) return kv::fail(2);
    const int i = n - 1;
    auto& t = T();
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    mySetCursorShape(1);
    {
        kv::view::Drawing drawing(n);
        // The history keeps the view as it was, before the picture is resized.
        awPushViewHistory(n);
        const bool attached = t.parentWin[i] != 0;
        if (!perspective(i)) {
            auto& box = attached ? t.subViewArea[i] : t.viewExtents[i];
            const double width = box[2] - box[0];
            // Outside perspective the box is resized to the width a half angle of 70 degrees spans
            // at the first depth. For a depth of -100 that is about 549.5, so a box from -100 to
            // 100 gets c = 2.75 and becomes about -275 to 275. Dividing the scale by c keeps width
            // times scale unchanged.
            const double w = 2 * -t.depthRange[i][0] * std::tan(70 * kPi / 180);
            const double c = w / width;
            // A zero width has already given an infinite or NaN c by now; the test leaves box and
            // scale alone then.
            if (width > 0 && c > 0 && std::isfinite(c)) {
                t.viewScale[i] /= c;
                for (double& b : box) b *= c;
                if (attached) t.viewExtents[i] = box;
            }
        }
        if (attached && exists(t.parentWin[i])) awPlaceSubView(t.parentWin[i], n);
        double p[6] = {eye[0], eye[1], eye[2], target[0], target[1], target[2]};
        // A last argument of 0 converts from the work frame to the window's system, 1 the other
        // way.
        S().workFramePoints(n, p, 2, 0);
        auto& c = t.viewFrame[i];
        // The eye must be in the frame before awLookAtTarget, which is handed only the target and
        // this frame.
        std::copy(p, p + 3, c.begin());
        awLookAtTarget(p + 3, c.data());
        std::copy(p + 3, p + 6, t.viewTarget[i].begin());
        rebuild(n);
    }
    ++t.viewSerial[i];
    mySetCursorShape(cursor);
    return 0;
}

int32_t awGetEyeTarget(int32_t n, double* eye, double* target)
{
    if (!exists(n) || !eye || !target || awViewClass(n) != 2) return kv::fail(1);
    const auto& t = T();
    double p[6] = {t.viewFrame[size_t(n - 1)][0],  t.viewFrame[size_t(n - 1)][1],  t.viewFrame[size_t(n - 1)][2],
                   t.viewTarget[size_t(n - 1)][0], t.viewTarget[size_t(n - 1)][1], t.viewTarget[size_t(n - 1)][2]};
    // Converts a copy, so the stored view stays as it is.
    S().workFramePoints(n, p, 2, 1);
    std::copy(p, p + 3, eye);
    std::copy(p + 3, p + 6, target);
    return 0;
}

// Turns the eye and the view axes about the work frame's vertical through the target. The target
// lies on that axis and so needs no update.
void awOrbitTurn(int32_t n, double degrees)
{
    if (!exists(n) || !std::isfinite(degrees)) return;
    const int i = n - 1;
    auto& t = T();
    // The vertical of the work frame through the target, in the window's system.
    double axis[6] = {t.viewTarget[i][0], t.viewTarget[i][1], t.viewTarget[i][2]};
    // The target goes to work coordinates, a second point is set 1000 above it along the third
    // axis, and both come back. For a target at (5, 0, 2) there the axis runs from (5, 0, 2) to
    // (5, 0, 1002).
    S().workFramePoints(n, axis, 1, 1);
    std::copy(axis, axis + 3, axis + 3);
    axis[5] += 1000;
    S().workFramePoints(n, axis, 2, 0);
    double m[12] = {};
    const int32_t saved = azerr;
    // Cleared first so that a nonzero value afterwards can only come from the rotation call. The
    // caller's status is put back either way, and a failed rotation leaves the view untouched.
    azerr = 0;
    m_a6bgrm(axis, degrees * kPi / 180, m);
    const bool failed = azerr != 0;
    azerr = saved;
    if (failed) return;
    auto& c = t.viewFrame[i];
    // The eye moves as a point, the three axes as directions.
    m_a6bm33(c.data(), 1, m, c.data());
    m_a6bm3v(c.data() + 3, 3, m, c.data() + 3);
    // The overlay is off and the draw mode is 1 during the rebuild; both get their earlier values
    // back below.
    const int32_t overlay = aosdmd(0);
    int32_t mode = 0;
    awGetDrawMode(n, &mode);
    awSetDrawMode(n, 1);
    rebuild(n);
    awSetDrawMode(n, mode == 0 ? 0 : mode);
    aosdmd(overlay);
    ++t.viewSerial[i];
}

// Runs the orbit until some input ends it. mode 0 starts from the present view, 1 takes the given
// eye, 2 the given target and other values both; a null point keeps the present one. Returns 0 at
// once while a rotation is running.
int32_t awOrbitView(int32_t* window, int32_t* event, int32_t mode, const double* eye, const double* target)
{
    if (rotateRunning != 0) return 0;
    const int32_t n = window ? *window : 0;
    if (!exists(n) || T().viewOptions[n - 1][kOptDisplay] != 3) {
        if (event) *event = -1;
        return kv::fail(1);
    }
    const int i = n - 1;
    int32_t drawMode = 0;
    awGetDrawMode(n, &drawMode);
    awPushViewHistory(n);
    if (mode != 0) {
        double now[6] = {T().viewFrame[i][0], T().viewFrame[i][1], T().viewFrame[i][2],
                         T().viewTarget[i][0], T().viewTarget[i][1], T().viewTarget[i][2]};
        // awSetEyeTarget expects work-frame points, so the half of the view that is kept must be
        // converted before it is passed back in.
        S().workFramePoints(n, now, 2, 1);
        const double* e = mode == 2 || !eye ? now : eye;
        const double* t = mode == 1 || !target ? now + 3 : target;
        awSetEyeTarget(n, e, t);
    }
    int32_t x = 0, h = 0;
    if (popupAtCursor != 0) {
        kvui::Point p{};
        kvui::getCursorPos(&p);
        x = p.x - 10, h = p.y - 10;
    } else {
        awStripItemPos(n, &x, &h);
    }
    // A panel that is already open, or that cannot be placed, skips the loop. The close at the end
    // then leaves alone a panel this call did not open.
    bool open = S().panelOpen(kOrbitPanel) == 0;
    if (open && S().panelMove(kOrbitPanel, x, h) != 0) {
        S().panelClose(kOrbitPanel);
        open = false;
    }
    bool timer = false;
    if (open) {
        S().panelScrollBar(kOrbitPanel, kSliderPane, kSliderField, 1000, 1, awOrbitStep);
        S().panelShow(kOrbitPanel);
        timer = mySetTimer(T().canvasWnd[i], kTimer, 10) == 0;
        double degrees = orbitDegrees();
        // The orbit reads its own input: no gesture starts meanwhile.
        const int32_t busy = viewBusy;
        viewBusy = 1;
        for (;;) {
            int32_t source = 0, e = 0;
            double point[3] = {};
            awMenuInput(&source, &e, point);
            if (event) *event = e;
            int32_t value = 0;
            myEventValue(&value);
            // Esc becomes event 3, which ends the loop whether it comes from the panel, the window
            // or elsewhere.
            if (e == 30 && value == kKeyEsc) e = 3;
            if (e == -1 || e == 10 || e == 4) continue;
            const bool own = source == 400 + n || source == -n;
            if (source == kOrbitPanel) {
                if (e == 3 || e == 15) break;
                if (e == 306) {
                    int32_t sub = 0, pane = 0, field = 0, code = 0;
                    S().panelScrollEvent(&sub, &pane, &field, &code);
                    // Same range and page as when the bar was set up; the third word carries the
                    // position in and the new one out.
                    int32_t scroll[3] = {1000, 1, awOrbitStep};
                    S().panelApplyScroll(kOrbitPanel, pane, field, code, scroll);
                    awOrbitStep = std::clamp(scroll[2], 0, 999);
                    degrees = orbitDegrees();
                }
                // Every panel event that does not close it also turns the view one step, not just
                // a slider move.
                awOrbitTurn(n, degrees);
            } else if (own && e == 18) {
                // Event 18 continues the orbit only for this timer's id. Any other input falls
                // through to a break, and its code stays in *event for the caller.
                if (static_cast<int32_t>(myEventState().wParam) != kTimer) break;
                awOrbitTurn(n, degrees);
            } else {
                break;
            }
        }
        viewBusy = busy;
    }
    if (timer) ajwKillTimer(T().canvasWnd[i], kTimer);
    // The window may have gone during the loop, so it is checked again before its draw mode and
    // limit box are restored.
    if (exists(n)) {
        awSetDrawMode(n, drawMode);
        const int32_t status = azerr;
        awRestoreLimitBox(n);
        azerr = status;
    }
    if (open) S().panelClose(kOrbitPanel);
    return 0;
}

int32_t awViewMoveCmd(int32_t* source, int32_t* event, double* point)
{
    int32_t follow = 0;
    awGetCursorOverlayMode(&follow);
    awCursorOverlayMode(0);
    // A negative source names a window, so -3 means window 3; otherwise the current window is
    // used.
    int32_t window = source && *source < 0 ? -*source : awCurWin;
    const int32_t r = awmviw_(1, &window, source, event, point);
    awCursorOverlayMode(follow);
    // Set after the overlay mode is restored, so that call cannot replace the command's status.
    if (r != 0) azerr = r;
    return r;
}
