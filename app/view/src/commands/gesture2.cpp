// The two-button gesture, the zoom box and the centring on the press point,
// and the camera helpers (turning, moving the target, the 2D refresh).
//
// Invariants
//  - The repeat poll looks at the queue without taking from it and yields
//    one millisecond after each empty look, so the clock moves.
//  - A zoom-box side shorter than the length tolerance never sizes the
//    zoom; a limit of 0 is off and never divided by.
#include "forms/messages.h"
#include "output/api.h"
#include "view/displayhooks.h"
#include "view/gesture2.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "../internal.h"
#include "view/boxcache.h"
#include "view/dispoverlay.h"
#include "view/dispswitch.h"
#include "viewstate.h"
#include "db/coordsys.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "kvui/window.h"
#include "materials/api.h"
#include "view/cursor.h"
#include "view/fitzoom.h"
#include "view/history.h"
#include "view/overlayhooks.h"
#include "view/placement.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "view/workplane.h"
#include "view/zoom.h"
#include "view/reader.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/winops.h"

using kv::view::exists;
using kv::view::S;
using kv::view::T;

// Set to 0 when awscmn starts and to the final state on a button release. Since state 0 is also a
// drag result, 0 does not tell an abandoned gesture from one released in state 0.
int32_t awGestureLast = 0;

namespace kv::view {
namespace {

// In pixels. A drag leaves the dead zone as soon as either axis reaches 10, so (9, 9) is inside
// and (0, 10) is outside.
constexpr int32_t kDeadZone = 10;
// Milliseconds without key or mouse input before each repeated history step.
constexpr uint32_t kRepeatMs = 1200;
// Cursor shape and rubber band (0 none, 1 line, 2 box) by state.
constexpr int32_t kCursor[9] = {0, 62, 68, 60, 61, 64, 5, 4, 63};
constexpr int32_t kBand[9] = {1, 1, 0, 1, 1, 1, 2, 2, 1};
// The state Shift turns a state into.
constexpr int32_t kShifted[9] = {0, 1, 0, 4, 3, 8, 7, 6, 5};

GestureActions realActions()
{
    // These are positional, so their order must match the declaration of GestureActions.
    return {awRedrawWin, awViewHistoryStep, awHomeView, awFitView, awmviw0, awContinuousWalk};
}
GestureActions actions = realActions();

double tolerance()
{
    double e = 0;
    m_a6z7eg(&e);
    // The result must be positive: with 0, a zoom box of zero width would pass the wx >= e test
    // and be divided by.
    return e > 0 ? e : 1e-9;
}

bool held(void (*read)(int32_t*))
{
    int32_t down = 0;
    read(&down);
    return down != 0;
}

// Selects the database of the current slot's alias for a while.
struct AliasSlot {
    int32_t alias = 0, previous = 0;
    AliasSlot()
    {
        // Alias 0 means nothing is switched, and the destructor tests the same field so that it
        // undoes only a switch that was made.
        alias = S().currentSlotAlias();
        previous = alias != 0 ? S().switchDrawingSlot(alias) : 0;
    }
    ~AliasSlot()
    {
        if (alias != 0) S().switchDrawingSlot(previous);
    }
};

// The switches the gesture changes, given back at its end.
struct Saved {
    int32_t repeat = 0, motion = 0, buttonUp = 0, overlay = 0, cursor = 0, follow = 0;
    // Key repeat, the overlay mode and the cursor overlay are turned off here. Motion and
    // button-up reporting are only remembered, and awscmn turns them on itself.
    Saved()
    {
        ajwGetKeyRepeat(&repeat);
        ajwSetKeyRepeat(0);
        myGetMotionEvents(&motion);
        myGetButtonUpEvents(&buttonUp);
        overlay = aosdmd(0);
        myGetCursorShape(&cursor);
        awGetCursorOverlayMode(&follow);
        if (follow != 0) awCursorOverlayMode(0);
    }
    ~Saved()
    {
        // Given back in the reverse order of the constructor. The cursor overlay is touched only
        // if it was on before.
        if (follow != 0) awCursorOverlayMode(follow);
        mySetCursorShape(cursor);
        aosdmd(overlay);
        mySetButtonUpEvents(buttonUp);
        mySetMotionEvents(motion);
        ajwSetKeyRepeat(repeat);
    }
};

// True when a key or mouse message waits in the queue.
bool inputWaiting()
{
    // Only keyboard and mouse messages count, so a waiting paint or timer message does not hold up
    // the history repeat.
    kvui::Msg m;
    return kvui::peekMessage(&m, nullptr, 0x100, 0x109, kvui::PM_NOREMOVE) ||
           kvui::peekMessage(&m, nullptr, 0x200, 0x20E, kvui::PM_NOREMOVE);
}

// The pointer of the last event in window w's client pixels.
void pointerIn(int32_t w, int32_t source, const double* point, int32_t* out)
{
    // A source is either a negative window number or 400 plus the number, so -3 and 403 both mean
    // window 3.
    const int32_t n = source < 0 ? -source : source - 400;
    if (n == w) {
        eventPixel(w, point, out);
        return;
    }
    kvui::Point p{};
    int32_t pane = 0, x = 0, y = 0;
    // A move reported by another window is carried over through screen coordinates. pane stays 0
    // when there is no such window, which selects the cursor position below.
    if (n >= 1 && n <= kWindows && exists(n)) S().eventPos(400 + n, &pane, &x, &y);
    if (pane == 2) {
        p = {x, y};
        kvui::clientToScreen(T().canvasWnd[n - 1], &p);
    } else {
        // This is where the pointer is now, which may be past the place where the event arose.
        kvui::getCursorPos(&p);
    }
    kvui::screenToClient(T().canvasWnd[w - 1], &p);
    out[0] = p.x, out[1] = p.y;
}

}  // namespace

void setGestureActions(const GestureActions* a)
{
    // Each call starts again from the real actions, so replacements from an earlier call do not
    // linger. A null entry keeps the real action, and a null table restores them all.
    const GestureActions real = realActions();
    actions = real;
    if (!a) return;
    if (a->redraw) actions.redraw = a->redraw;
    if (a->historyStep) actions.historyStep = a->historyStep;
    if (a->home) actions.home = a->home;
    if (a->fit) actions.fit = a->fit;
    if (a->walk) actions.walk = a->walk;
    if (a->continuousWalk) actions.continuousWalk = a->continuousWalk;
}

void resetGesture2()
{
    actions = realActions();
    awGestureLast = 0;
}

}  // namespace kv::view

using namespace kv::view;

int32_t awGestureState(int32_t dx, int32_t dy, int32_t shift, int32_t from)
{
    int32_t state = 0;
    // State 2 means the press has not moved yet and lasts only until the drag first leaves the
    // dead zone. Coming back gives 0, for which awscmn has no action on release, so returning to
    // the press point abandons the gesture.
    if (std::abs(dx) < kDeadZone && std::abs(dy) < kDeadZone) return from == 2 && !shift ? 2 : 0;
    const int32_t ax = std::abs(dx), ay = std::abs(dy);
    // dy is positive upwards. A direction counts as straight when one axis is more than four times
    // the other: (5, 30) gives 20 < 30 and state 1, while (10, 30) fails all four straight tests
    // and becomes the diagonal state 8. Equality, as in (10, 40), is diagonal too. A zero
    // component always ends in a straight state, so the diagonal tests see only non-zero values.
    if (4 * ax < dy) state = 1;
    else if (dy < -4 * ax) state = 0;
    else if (dx < -4 * ay) state = 3;
    else if (4 * ay < dx) state = 4;
    else if (dx < 0 && dy < 0) state = 5;
    else if (dx < 0 && dy > 0) state = 6;
    else if (dx > 0 && dy < 0) state = 7;
    else state = 8;
    return shift ? kShifted[state] : state;
}

int32_t awGestureZoomBox(int32_t n, int32_t state, const double* s, const double* r)
{
    // s and r are opposite corners in view coordinates, in either order, since only absolute
    // differences and the midpoint are used.
    if (!exists(n) || !s || !r) return 1;
    const int i = n - 1;
    // The view is put on the history while it still has its old centre and scale.
    awPushViewHistory(n);
    const auto& b = T().viewExtents[i];
    const double e = tolerance();
    const double wx = std::abs(r[0] - s[0]), wy = std::abs(r[1] - s[1]);
    // A side too short to measure does not size the zoom.
    const bool hasX = wx >= e, hasY = wy >= e;
    // How many times the box fits into the view along each axis. An unmeasurable side gets 0,
    // which can never win the max below but would win the min, hence the separate cases for state
    // 7.
    const double rx = hasX ? std::abs((b[2] - b[0]) / wx) : 0, ry = hasY ? std::abs((b[3] - b[1]) / wy) : 0;
    double k = 0;
    if (hasX || hasY) {
        // State 7 brings the box up to the view, any other state shrinks the view into the box.
        // With a view of 200 by 100 and a box of 50 by 50 the ratios are 4 and 2: state 7
        // multiplies the scale by 2, so the whole box still fits, and state 6 by 1/4.
        if (state == 7) k = !hasX ? ry : !hasY ? rx : std::min(rx, ry);
        else k = 1 / std::max(rx, ry);
    }
    const double scale = k * T().viewScale[i];
    // k is still 0 when neither side could be measured, and the negated test also catches NaN. An
    // extent of zero size makes k infinite, which the finite test stops.
    if (!(k > 0) || !std::isfinite(scale) || (awScaleMax != 0 && scale > awScaleMax) ||
        (awScaleMin != 0 && scale < awScaleMin)) {
        azmShowError("awscmn", 10036, 1);
        return 1;
    }
    const double c[2] = {(s[0] + r[0]) / 2, (s[1] + r[1]) / 2};
    awSetViewCentre(n, c, scale);
    const int32_t overlay = aosdmd(1);
    awRefreshAfterView(n, 0);
    aosdmd(overlay);
    return 0;
}

void awCentreOnPixel(int32_t n, int32_t x, int32_t y)
{
    if (!exists(n)) return;
    const int i = n - 1;
    const auto& r = T().clientRect[i];
    // The shift that brings the pixel to the middle of the client area: x = 100 in a window 800
    // wide gives dx = 300.
    const int32_t dx = (r[2] - r[0]) / 2 - x, dy = (r[1] - r[3]) / 2 - y;
    awPushViewHistory(n);
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    mySetCursorShape(1);
    const int32_t flags = T().moveFlags[i];
    // The move flags are zero only while the pan runs and get their old value back straight after
    // it.
    T().moveFlags[i] = 0;
    awPanView(n, dx, dy);
    T().moveFlags[i] = flags;
    mySetCursorShape(cursor);
}

// Takes over after the press and reads events itself until a button is released, event 999 arrives
// or no button is down any more. Motion keeps updating the state, and the action runs only on
// release. On return *window names the window the last event came from.
void awscmn(int32_t* window, int32_t* event, double* point)
{
    const int32_t w = *window;
    awGestureLast = 0;
    if (!exists(w) || (*event != 1 && *event != 7)) return;
    AliasSlot slot;
    // Declared after slot and so destroyed before it: the switches are given back while the alias
    // database is still selected.
    Saved saved;
    int32_t p0[2] = {};
    awViewToPixels(w, point, 1, p0);
    // The press is kept twice: p0 in pixels stays fixed, while press in view coordinates is worked
    // out again from p0 whenever a history step changes the view.
    double press[3] = {point[0], point[1], point[2]};
    mySetMotionEvents(1);
    mySetButtonUpEvents(1);
    int32_t state = 2, band = 0;
    bool repeated = false;
    mySetCursorShape(kCursor[state]);
    awSetRubberBand(w, 0, nullptr);
    const auto setBand = [&](int32_t mode) {
        // Motion events arrive in numbers, and the band is set again only when its kind changes.
        if (mode == band) return;
        band = mode;
        awSetRubberBand(w, mode, press);
        // The press is a pixel corner: a straight band along it lights no pixel.
        awRubberBandState.centred = 1;
    };
    int32_t source = -w;
    double at[3] = {};
    for (bool done = false; !done;) {
        awMenuInput(&source, event, at);
        const int32_t e = *event;
        int32_t value = 0;
        myEventValue(&value);
        if (e == 999) break;
        if (e == 30 || e == 307) {
            if (value == 500 || value == 501) {
                // Shift acts at once, without waiting for a move. No band call is needed, because
                // kBand holds the same band for both states of a swapped pair and the band is off
                // inside the dead zone. A second toggle restores the state, except that 2 becomes
                // 0 and stays there.
                state = kShifted[state];
                mySetCursorShape(kCursor[state]);
            }
        } else if (e == 10) {
            // The release was never reported, for instance because it happened elsewhere. The
            // gesture ends with no action and awGestureLast stays 0.
            if (!held(myEventLButton) && !held(myEventRButton)) break;
            int32_t p[2];
            pointerIn(w, source, at, p);
            const int32_t dx = p[0] - p0[0], dy = p0[1] - p[1];
            const bool outside = std::abs(dx) >= kDeadZone || std::abs(dy) >= kDeadZone;
            // Shift is read afresh for each move, so a state toggled by the key event above is
            // replaced, not toggled twice.
            const int32_t next = awGestureState(dx, dy, held(myEventShift) ? 1 : 0, state);
            if (next != state) mySetCursorShape(kCursor[next]);
            state = next;
            setBand(outside ? kBand[state] : 0);
        } else if (e == 4 || e == 6) {
            int32_t p[2];
            pointerIn(w, source, at, p);
            double r[3] = {};
            awPixelsToView(w, p, 1, r);
            awGestureLast = state;
            const int32_t n = source < 0 ? -source : w;
            if (state == 2 && T().kind[w - 1] == 3) {
                setBand(0);
                // The walk runs in the window where the button came up, if that exists, and not
                // necessarily in w.
                int32_t walkWin = exists(n) ? n : w;
                double start[3] = {press[0], press[1], press[2]};
                if (e == 6) {
                    aoSetDragFlag(1);
                    actions.walk(0, &walkWin, event, start);
                    aoSetDragFlag(0);
                } else if (awViewClass(walkWin) == 2) {
                    actions.continuousWalk(&walkWin, event, start);
                } else {
                    actions.walk(2, &walkWin, event, start);
                }
                *window = walkWin;
                // The end of the function derives *window from source, so the window the walk
                // leaves in walkWin must be put there as well.
                source = -walkWin;
            } else if (state == 2) {
                // Centres on the press, not on the release, which can lie a few pixels away.
                awCentreOnPixel(w, p0[0], p0[1]);
            } else if (state == 6 || state == 7) {
                setBand(0);
                // Leaves the loop directly, since awGestureZoomBox refreshes the window itself and
                // the overlay reset below is not wanted again.
                awGestureZoomBox(w, state, press, r);
                break;
            } else if (state == 1) {
                actions.redraw(w);
            } else if (state == 3 || state == 4) {
                // A hold that already stepped through the history must not take one more step on
                // release.
                if (!repeated) actions.historyStep(w, state == 4 ? 1 : 0);
            } else if (state == 5) {
                actions.home(w);
            } else if (state == 8) {
                actions.fit(w);
            }
            if (exists(w)) awResetOverlays(w);
            break;
        }
        // The history repeats while a left or right drag is held still.
        if (state != 3 && state != 4) {
            // Leaving the left and right states forgets the repeat, so dragging back and releasing
            // steps once again. Swapping 3 and 4 with Shift does not pass here and keeps it.
            repeated = false;
            continue;
        }
        for (;;) {
            // Any input ends the wait and the next event starts a new period, so a step needs 1200
            // ms of quiet. The unsigned difference survives a wrap of the tick count: from
            // 0xFFFFFF00 to 0x10 it is 272.
            const uint32_t start = kvui::getTickCount();
            bool waiting = false;
            while (!(waiting = inputWaiting()) && kvui::getTickCount() - start < kRepeatMs) ajwSleep(1);
            if (waiting || (state != 3 && state != 4)) break;
            actions.historyStep(w, state == 4 ? 1 : 0);
            repeated = true;
            // The step moved the view: the band is anchored at P0 again.
            awPixelsToView(w, p0, 1, press);
            // Forces setBand past its early return, which would otherwise keep the band at the old
            // anchor.
            band = 0;
            setBand(kBand[state]);
        }
    }
    if (exists(w) && band != 0) awSetRubberBand(w, 0, nullptr);
    if (source < 0) *window = -source;
    else *window = source;
}

void awTurnCamera(int32_t pivotAtEye, double* target, double* camera, int32_t axis, double angle)
{
    if (!target || !camera) return;
    const double* pivot = pivotAtEye == 1 ? camera : target;
    // Both ends of the axis start at the pivot. The second is then moved along the camera's first
    // vector for axis 1, or along vertical Z for any other value.
    double line[6] = {pivot[0], pivot[1], pivot[2], pivot[0], pivot[1], pivot[2]};
    if (axis == 1) {
        for (int k = 0; k < 3; ++k) line[3 + k] += camera[3 + k];
    } else {
        line[5] += 1;
    }
    const double l = std::sqrt((line[3] - line[0]) * (line[3] - line[0]) + (line[4] - line[1]) * (line[4] - line[1]) +
                               (line[5] - line[2]) * (line[5] - line[2]));
    // A zero or NaN vector gives no axis to turn about, so the camera stays as it was.
    if (!(l > tolerance()) || !std::isfinite(l) || !std::isfinite(angle)) return;
    double m[12] = {};
    const int32_t saved = azerr;
    // Cleared so that a failure of m_a6bgrm can be told from an earlier status, which is put back
    // afterwards. Nothing has been moved yet when it fails.
    azerr = 0;
    m_a6bgrm(line, angle, m);
    const bool failed = azerr != 0;
    azerr = saved;
    if (failed) return;
    double* other = pivotAtEye == 1 ? target : camera;
    // The pivot stays and the other point goes round it. The camera holds twelve numbers, a
    // position and three vectors, and the vectors turn with it.
    m_a6bm33(other, 1, m, other);
    m_a6bm3v(camera + 3, 3, m, camera + 3);
}

int32_t awRecentreTarget(int32_t n, const double* point)
{
    if (!exists(n) || !point) return 1;
    const int i = n - 1;
    auto& t = T();
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    mySetCursorShape(1);
    int32_t mode = 0;
    awGetDrawMode(n, &mode);
    if (mode == 0) awSetDrawMode(n, 1);
    awPushViewHistory(n);
    double p[3] = {point[0], point[1], point[2]};
    S().workFramePoints(n, p, 1, 0);
    auto& c = t.viewFrame[i];
    auto& target = t.viewTarget[i];
    // The eye moves by the same amount as the target, which keeps distance and direction: target
    // (0,0,0), eye (0,0,50) and a new target (10,0,0) give eye (10,0,50). It needs the old target,
    // so that is overwritten only afterwards.
    for (int k = 0; k < 3; ++k) c[k] += p[k] - target[k];
    awLookAtTarget(p, c.data());
    std::copy(p, p + 3, target.begin());
    // The limit box restore must not change the status left by the camera step.
    const int32_t status = azerr;
    awRestoreLimitBox(n);
    azerr = status;
    awBuildProjection(n);
    awLoadViewMatrices(n);
    S().setDisplayScale(t.viewOptions[i][kOptProjection] == 2 ? t.drawScaleRatio[i] : t.viewScale[i]);
    awResetWinDisplay(n);
    aoBoxCacheDrop(n);
    displayListHooks().repaint(n);
    awSetDrawMode(n, mode == 0 ? 0 : mode);
    ++t.viewSerial[i];
    mySetCursorShape(cursor);
    return 0;
}

void awResetWinDisplay2(int32_t n)
{
    if (!exists(n)) return;
    kv::output::api().awGridRedraw(n);
    awRefreshAxesKeep(n);
    overlayHooks().overlaysOffScreen(n);
    highlightHooks().aohlsw(n, 1);
    kv::materials::api().apRefreshPreviews(n);
    awShowPartnerRect(n);
}
