// The point-input core loop: one event read, its special windows, the
// commands of "AQPN0", the collection under the cursor, the model point
// with its constraint, the snap, the pick list, the input grid and the
// feedback; and the snap hold.
//
// Invariants
//  - The nesting depth is raised on entry and lowered on every way out;
//    "AQPN0" is pulled on every way out of a call that pushed it.
//  - View option 3 and PickScope changed for a collection are restored
//    after it.
//  - The snap hold is active only while timer 111 runs.
#include "input/core.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/programstack.h"
#include "db/coordsys.h"
#include "forms/events.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "graphics/picking.h"
#include "graphics/render.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "input/coordkeyin.h"
#include "input/driver.h"
#include "input/feedback.h"
#include "input/guides.h"
#include "input/height.h"
#include "input/pick.h"
#include "input/snapsearch.h"
#include "input/trace.h"
#include "internal.h"
#include "parts/api.h"
#include "view/capture.h"
#include "view/drawmode.h"
#include "view/planepanel.h"
#include "view/inputloop.h"
#include "view/inputsettings.h"
#include "view/reader.h"
#include "view/services.h"
#include "view/subview.h"
#include "view/table.h"
#include "view/transform.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/winops.h"

namespace kv::input {
namespace {

// Event 18 is shared by timers, and this number tells the hold's own timer from the others.
constexpr int32_t kHoldTimer = 111;
constexpr int32_t kValueWindow = 99;
constexpr int32_t kMaxArguments = 50;

// Two sets of data: source and point are what is being held now, while the last members record the
// latest result and are what a new hold is started from.
struct Hold {
    int32_t active = 0;
    int32_t source = 0;
    double point[3] = {};
    // The last result.
    int32_t lastSource = 0, lastCode = 0, lastKind = 0, lastPick = 0, lastSnap = 0;
    double lastPoint[3] = {};
    int32_t keys[100] = {};
    int32_t count = 0;
} gHold;

// State that outlives a single call. The depth selects the input channel, and the program number
// and the timer window are looked up once and then kept.
struct Core {
    int32_t depth = 0;
    int32_t program = 0;
    char value[257] = {};
    int32_t valueLength = 0;
    kvui::Hwnd timerWindow = nullptr;
} gCore;

// Kinds 5 and 8, from which planeFromSnap takes a face, are not held, and neither is 0, which
// means no snap.
bool holdKind(int32_t k) { return k == 1 || k == 3 || k == 4 || k == 6 || k == 7; }

// Whether an event of view window `window` (view point vp) keeps the hold.
bool holdKeeps(int32_t snap, int32_t pickMode, int32_t src, int32_t ev, int32_t window, int32_t cs, const double* vp)
{
    // The hold survives only under the same snap mode and source. A call without picking may
    // follow one with picking, since it needs no keys; the reverse holds only if the pick mode
    // matches.
    if (!(snap && gHold.lastSnap == snap && (gHold.lastPick == pickMode || pickMode == 0) && src == gHold.source &&
          (ev == 1 || ev == 4 || ev == 10) && window > 0))
        return false;
    double hv[3];
    if (awModelToView(cs, gHold.point, 1, window, hv) != 0) return false;
    // Dividing by the display scale keeps the catch area the same size on screen at any zoom: a
    // tolerance of 8 at scale 2 allows 4 view units each way. The axes are tested apart, so the
    // area is a square.
    const double r = bwHoverTolerance / displayScale(window);
    return std::fabs(hv[0] - vp[0]) < r && std::fabs(hv[1] - vp[1]) < r;
}

bool liveSnapping(int32_t snap)
{
    if (!snap) return false;
    // Only settings 0 to 5 switch snaps; later entries serve other ends, such as 8 and 9 for the
    // size and fill of the trace.
    for (int i = 0; i < 6; ++i)
        if (SnapSettings[i] != 0) return true;
    return false;
}

int32_t argInt(void* const* a, const int32_t* k, int32_t count, int32_t i)
{
    // A missing argument reads as 0, and floating values are cut towards zero, so 2.9 becomes 2.
    if (i >= count || !a[i]) return 0;
    switch (k[i]) {
    case 1: return *static_cast<const int32_t*>(a[i]);
    case 2: return static_cast<int32_t>(*static_cast<const float*>(a[i]));
    case 3: return static_cast<int32_t>(*static_cast<const double*>(a[i]));
    default: return 0;
    }
}

// The commands of "AQPN0": 0 go on reading, 999 end (status 1), or a status word.
int32_t commandLoop()
{
    // Runs commands until the reader has none left or something ends the loop. Status 5 only skips
    // to the next command, and the statuses that show an error return 0, so the core goes on
    // reading events.
    for (;;) {
        int32_t number = 0, count = 0;
        void* args[kMaxArguments] = {};
        int32_t kinds[kMaxArguments] = {};
        const int32_t status = nextCommand(&number, &count, args, kinds);
        if (status == 0 && count > 20) return 5;
        switch (status) {
        case 0: break;
        case 1: return 999;
        case 2: azmShowError("aqpn0", 10018, status); return 0;
        case 3: return 0;
        case 4: azmShowError("aqpn0", 10019, status); return 0;
        case 5: continue;
        default: azmShowError("aqpn0", 10025, status); return 0;
        }
        const int32_t k = argInt(args, kinds, count, 0), v = argInt(args, kinds, count, 1);
        switch (number) {
        case 1:
            // The numbering is not straight: 1 to 5 set entries 0 to 4, 7 sets entry 5, and 6 is
            // the separate grid snap switch.
            if (k >= 1 && k <= 5) SnapSettings[k - 1] = v;
            else if (k == 7) SnapSettings[5] = v;
            else if (k == 6) gridSnapOn = v;
            break;
        case 2:
            if (k >= 1 && k <= 7 && (v == 0 || v == 1)) {
                int32_t before = 0;
                aqAuxLineKind(k, v, &before);
            }
            break;
        // The bit of value 2 survives from the old setting: with 3 stored and k equal to 1, the
        // result is 1 + 2 = 3.
        case 3: SnapSettings[6] = k + (SnapSettings[6] & 2); break;
        case 4: {
            int32_t first = 0, second = 0;
            // Both modes are set together, so the first is read beforehand and written back
            // unchanged.
            IS().b0GetEditPointModes(&first, &second);
            IS().b0SetEditPointModes(first, k);
            break;
        }
        default: return 0;
        }
    }
}

// Reads one event through the channel of the depth; false on an input error.
bool readEvent(int32_t* source, int32_t* code, double* point)
{
    // There are channels for two levels only. A third nested call gets false here and ends with
    // status 2.
    if (gCore.depth == 1) {
        return awinp1(source, code, point) == 0;
    }
    if (gCore.depth == 2) {
        awMenuInput(source, code, point);
        return true;
    }
    *source = 0;
    *code = -1;
    return false;
}

// The current coordinate system keeps z 0 in sheet and drawing windows.
void flatten(int32_t window, double* point)
{
    if (windowKind(window) < 3) point[2] = 0;
}

// For kind 2 the geometry is a point and the normal of a plane; otherwise it is a point and the
// direction of a line. Neither vector needs unit length, as the distance is worked out with its
// length divided away.
bool pointOnConstraint(int32_t kind, const double* geometry, const double* p)
{
    double eps = 1e-6;
    m_a6z7eg(&eps);
    const double d[3] = {p[0] - geometry[0], p[1] - geometry[1], p[2] - geometry[2]};
    const double* v = geometry + 3;
    const double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (kind == 2) return vv > 0 && std::fabs(d[0] * v[0] + d[1] * v[1] + d[2] * v[2]) / std::sqrt(vv) <= eps;
    // A line without a direction shrinks to its base point, so the plain distance to that point
    // decides.
    if (vv <= 0) return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) <= eps;
    // k is the foot of the perpendicular along the line and o is what remains across it. For
    // direction (2,0,0) and offset (3,4,0), k is 6 / 4 = 1.5, o is (0,4,0) and the distance is 4.
    const double k = (d[0] * v[0] + d[1] * v[1] + d[2] * v[2]) / vv;
    const double o[3] = {d[0] - k * v[0], d[1] - k * v[1], d[2] - k * v[2]};
    return std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]) <= eps;
}

// The work plane taken from a snapped face, or parallel to the screen.
void planeFromSnap(int32_t window, int32_t snapKind, int32_t elementId, const double* point, int32_t* status)
{
    double plane[12];
    // Twelve numbers make a plane: origin, x axis, y axis and normal, three each. The present
    // plane is read first because both cases build on it.
    awGetWorkPlane(window, plane);
    double next[12];
    bool changed = false;
    if (snapKind == 5 || snapKind == 8) {
        std::vector<double> buffer;
        try {
            // 300000 doubles take about 2.4 MB, too much for the stack. A failed allocation turns
            // into status 10, so no exception leaves this function.
            buffer.resize(300000);
        } catch (...) {
            *status = 10;
            return;
        }
        int32_t words = 0;
        if (aqPlaneAdjust(window, elementId, point, buffer.data(), 300000, &words) == 0 && words > 0 &&
            kv::parts::api().apWorkPlaneFromFace(buffer.data(), words, plane, next) == 0)
            changed = true;
    } else if (snapKind == 0) {
        int32_t cs = 0;
        double frame[12];
        if (awGetViewFrame(window, &cs, frame) == 0) {
            // The origin is kept, so the plane turns about it and does not shift.
            std::memcpy(next, plane, 3 * sizeof(double));
            double axes[9];
            std::memcpy(axes, frame + 3, sizeof axes);
            // The view's own axes, expressed in the current coordinate system, become the x axis,
            // y axis and normal of the new plane.
            awViewToModelVec(window, (const double[]){1, 0, 0}, 1, currentCs(), next + 3);
            awViewToModelVec(window, (const double[]){0, 1, 0}, 1, currentCs(), next + 6);
            awViewToModelVec(window, (const double[]){0, 0, 1}, 1, currentCs(), next + 9);
            changed = true;
        }
    }
    if (!changed) return;
    awResetWorkPlane(window, next);
    awRedrawWin(window);
}

}  // namespace

// A window whose work plane was never set has no grid to snap to.
bool hasWorkPlane(int32_t window)
{
    double plane[12];
    awGetWorkPlane(window, plane);
    return plane[9] * plane[9] + plane[10] * plane[10] + plane[11] * plane[11] > 0;
}

void resetCore()
{
    // The timer has to be stopped first, since clearing gCore loses the window it runs on.
    if (gHold.active && gCore.timerWindow) ajwKillTimer(gCore.timerWindow, kHoldTimer);
    gHold = Hold{};
    gCore = Core{};
}

}  // namespace kv::input

using namespace kv::input;

int32_t aqCoreDepth(void) { return gCore.depth; }
int32_t aqSnapHoldActive(void) { return gHold.active; }

// Starts or stops the hold, keeping the flag and the timer together. With a period of zero or
// less, or without a main window, nothing changes, so a caller that starts a hold has to look at
// gHold.active afterwards.
void aqSnapHoldTimer(int32_t on)
{
    if (bwHoverTimerMs <= 0) return;
    if (!gCore.timerWindow) {
        int32_t main = 0;
        bxMainWindowNumber(&main);
        bxWindowHandle(main, &gCore.timerWindow);
    }
    if (!gCore.timerWindow) return;
    if (on) {
        gHold.active = 1;
        mySetTimer(gCore.timerWindow, kHoldTimer, bwHoverTimerMs);
    } else {
        ajwKillTimer(gCore.timerWindow, kHoldTimer);
        gHold.active = 0;
    }
}

void aqValueWinClose(void)
{
    int32_t open = 0;
    bxWindowOpenState(kValueWindow, &open);
    if (open != 0) bxCloseWindow(kValueWindow);
}

// Copies at most capacity bytes and adds no terminator; the returned length is the only mark of
// where the text ends.
int32_t aqValueWinText(char* out, int32_t capacity)
{
    const int32_t n = std::min(capacity, gCore.valueLength);
    if (n > 0) std::memcpy(out, gCore.value, static_cast<size_t>(n));
    return n;
}

// Turns an entry in the value window into event 24 and keeps its text for aqValueWinText. Fails
// with 1 for any other window.
int32_t aqValueWinEvent(int32_t* source, int32_t* code)
{
    if (*source != kValueWindow) return kv::fail(1);
    int32_t current = 0;
    awGetCurWin(&current);
    // The entry is credited to the current view window, in the negative form that stands for view
    // windows.
    if (current != 0) *source = -current;
    int32_t key = 0;
    if (*code == 30) bxEventValue(&key);
    if (*code == 300 || (*code == 30 && key == 13)) {
        int32_t length = 0;
        char text[257] = {};
        bxGetControlText(kValueWindow, 1, 1, text, sizeof text, &length);
        // The buffer has 257 bytes, so a length of at most 256 leaves its last byte for the
        // terminator.
        length = std::clamp(length, 0, 256);
        std::memcpy(gCore.value, text, static_cast<size_t>(length));
        gCore.valueLength = length;
        // The field is emptied once its text is stored, ready for the next entry.
        bxSetFieldText(kValueWindow, 1, 1, "", 0, 256);
        *code = 24;
    } else if (*code == 15) {
        aqValueWinClose();
    }
    return 0;
}

// Rounds the point to the step, but only along coordinates that can change without leaving a
// constraint. A plane or line that is not square to the axes gets no rounding.
void aqGridRound(int32_t kind, const double* geometry, int32_t window, double* point)
{
    const double s = bwCoordRoundStep;
    if (!(s > 0)) return;
    bool axes[3] = {false, false, false};
    // The comparison is exact, so a direction of 0.9999 already counts as tilted.
    auto unit = [](double v) { return v == 1.0 || v == -1.0; };
    if (kind == 1) {
        double normal[3];
        awGetWorkPlaneNormal(window, normal);
        // The unconstrained case rounds all three coordinates, even the one along the normal; in
        // plan windows aqpn0 can put the point back on the plane afterwards.
        if (unit(normal[0]) || unit(normal[1]) || unit(normal[2])) axes[0] = axes[1] = axes[2] = true;
    } else if (kind == 2) {
        // On a plane the coordinate along the normal is left out, because changing it would lift
        // the point off the plane.
        const double* n = geometry + 3;
        if (unit(n[2])) axes[0] = axes[1] = true;
        else if (unit(n[1])) axes[0] = axes[2] = true;
        else if (unit(n[0])) axes[1] = axes[2] = true;
    } else if (kind == 3) {
        // On a line only the coordinate along its direction may move.
        const double* d = geometry + 3;
        if (unit(d[2])) axes[2] = true;
        else if (unit(d[1])) axes[1] = true;
        else if (unit(d[0])) axes[0] = true;
    }
    double origin[3] = {};
    const bool relative = aqKeyInRelative(origin) != 0;
    for (int i = 0; i < 3; ++i) {
        if (!axes[i]) continue;
        // In relative display the steps count from the origin: with origin 1 and step 5 the point
        // falls on 1, 6 or 11.
        const double v = point[i] - (relative ? origin[i] : 0);
        // Adding half a step and cutting rounds to the nearest step, with halves going away from
        // zero. For step 5, 12 gives 2.9 and so 10, while -13 gives -3.1 and so -15.
        const double q = v >= 0 ? (v + s / 2) / s : (v - s / 2) / s;
        // A quotient outside the 32-bit range, or one that is not a number, cannot be cast, so
        // that coordinate stays unrounded.
        if (!(std::fabs(q) < 2147483647.0)) continue;
        point[i] = static_cast<int32_t>(q) * s + (relative ? origin[i] : 0);
    }
}

// Reads events until one concerns the caller, then returns its source, code and model point, plus
// the keys under the cursor in pick mode. The return is 0, or 1 when a key was used here, for
// example to step through candidates. Failures are 2 for an input error, 3 for a point off the
// plane, 4 when the program could not be pushed, and those passed on from commands or from taking
// a plane.
int32_t aqpn0(int32_t pickMode, int32_t snap, int32_t* source, int32_t* code, double* point, int32_t* keys,
              int32_t capacity, int32_t* count)
{
    ++gCore.depth;
    if (pickMode && count) *count = 0;
    const int32_t cs = currentCs();
    if (gCore.program == 0) findProgram("AQPN0", &gCore.program);
    const bool pushed = gCore.program != 0 && pushProgram(gCore.program) == 0;
    int32_t result = 0;
    int32_t snapKind = 0, elementId = 0;
    double gridView[3] = {};
    int32_t window = 0;
    // Every return below goes through here, because this is where the depth is lowered and the
    // program pulled. A return that skipped it would leave later calls on the wrong input channel.
    auto finish = [&](int32_t st) {
        // The snap-hold bookkeeping, then the way out.
        if (bwHoverTimerMs > 0) {
            // Source, code and point are recorded only outside a hold, so a held answer does not
            // replace the result it came from.
            if (!gHold.active) {
                gHold.lastSource = *source, gHold.lastCode = *code;
                std::memcpy(gHold.lastPoint, point, sizeof gHold.lastPoint);
            } else if (st != 0 || !snap || !holdKind(aqGetLastSnapKind())) {
                aqSnapHoldTimer(0);
            }
            if (pickMode && count && keys && st == 0) {
                // The record has room for 100 keys, whatever the caller's capacity.
                gHold.count = std::min(*count, 100);
                std::memcpy(gHold.keys, keys, sizeof(int32_t) * static_cast<size_t>(gHold.count));
            }
            gHold.lastKind = aqGetLastSnapKind();
            gHold.lastPick = pickMode;
            gHold.lastSnap = snap;
        }
        if (st != 0) aqFeedbackClear();
        if (pushed) pullProgram();
        --gCore.depth;
        return st != 0 ? kv::fail(st) : result;
    };
    if (!pushed) return finish(4);
    for (;;) {
        // 2. One event.
        double vp[3] = {};
        int32_t src = 0, ev = -1;
        const bool ok = readEvent(&src, &ev, vp);
        bool inputError = !ok;
        // A negative source names a view window: -3 is window 3. Anything else leaves the window
        // at 0.
        window = src < 0 ? -src : 0;
        // 3. Snap hold.
        bool held = false;
        if (bwHoverTimerMs > 0) {
            if (gHold.active) {
                if (ev == 18) {
                    int32_t id = 0;
                    bxEventValue(&id);
                    if (id == kHoldTimer) {
                        int32_t w = 0;
                        double mp[3] = {};
                        aqMouseViewPoint(&w, mp);
                        // When the hold runs out, the event is replaced by event 10 at the present
                        // mouse position, so the normal search below runs again even though the
                        // mouse has not moved.
                        if (w != 0) src = w, std::memcpy(vp, mp, sizeof vp), window = -w;
                        ev = 10;
                        aqSnapHoldTimer(0);
                    }
                } else if (!holdKeeps(snap, pickMode, src, ev, window, cs, vp)) {
                    aqSnapHoldTimer(0);
                }
            } else if (snap && src < 0 && (ev == 1 || ev == 4 || ev == 10) && holdKind(gHold.lastKind)) {
                // The previous result becomes the held point, and the present event is then
                // answered from it without a new search.
                gHold.source = gHold.lastSource;
                std::memcpy(gHold.point, gHold.lastPoint, sizeof gHold.point);
                aqSnapHoldTimer(1);
                // The event that starts the hold is held only near the held
                // point: a jump away must not come back snapped.
                if (gHold.active && !holdKeeps(snap, pickMode, src, ev, window, cs, vp)) aqSnapHoldTimer(0);
            }
            if (gHold.active) held = true;
        }
        if (held) {
            *source = gHold.source;
            *code = ev;
            std::memcpy(point, gHold.point, 3 * sizeof(double));
            // Stored keys are returned only if the last call collected some, and never more than
            // the caller has room for.
            if (pickMode && count && keys && gHold.lastPick) {
                *count = std::min(gHold.count, capacity);
                std::memcpy(keys, gHold.keys, sizeof(int32_t) * static_cast<size_t>(*count));
            }
            snapKind = gHold.lastKind;
            window = -gHold.source;
            if (snapKind == 6 && window > 0) {
                double snapped[3], onPlane[3];
                int32_t flag = 0;
                // The grid marker is drawn from view coordinates, which the hold does not store,
                // so they are worked out again from the held point.
                awGridSnap(window, cs, point, snapped, onPlane, &flag);
                awModelToView(cs, snapped, 1, window, gridView);
            }
            if (snapKind != 0) aqSnapFeedback(window, snapKind, snapKind == 6 ? gridView : point);
            return finish(0);
        }
        // 4. Snap candidates.
        if (aqSnapCandidateCount() > 0) {
            // The candidates outlive a key or one of the events 1 to 9, so that the user can step
            // through them or accept one. Other events, event 10 among them, and input errors drop
            // them.
            bool keep = false;
            if (!inputError) {
                if (src <= 0) keep = ev == 30 || ev == 307 || (ev >= 1 && ev <= 9);
                else {
                    int32_t key = 0, repeat = 0;
                    bxEventValue(&key);
                    int32_t w = 0;
                    double mp[3];
                    aqMouseViewPoint(&w, mp);
                    (void)repeat;
                    // Over other windows only keys keep the candidates, and key 501 does so only
                    // while the mouse is over some window.
                    keep = (ev == 30 || ev == 307) && !(key == 501 && w == 0);
                }
            }
            if (!keep) aqSnapCandidatesClear();
        }
        // 5. Per-cycle resets.
        aqSnapBuffer()->length = 0;
        SnapSettings[9] = 0;
        SnapReportIds[0] = SnapReportIds[1] = 0;
        // 6. Dispatch.
        if (inputError) {
            *source = src, *code = ev;
            return finish(2);
        }
        if (ev == 999) {
            const int32_t r = commandLoop();
            if (r == 999) {
                *source = src, *code = 999;
                return finish(0);
            }
            if (r != 0) {
                *source = src, *code = ev;
                return finish(r);
            }
            // No command came: once the input has ended the reader only
            // says so, and waiting again would never end.
            if (awViewServices().inputEnded() != 0) {
                *source = src, *code = 999;
                return finish(0);
            }
            continue;
        }
        // These codes go straight to the caller, and the point is left unset.
        if (ev >= 1280) {
            *source = src, *code = ev;
            return finish(0);
        }
        if (ev == -1) continue;
        // 7. Special windows.
        if (src == kValueWindow) {
            aqValueWinEvent(&src, &ev);
            if (ev == 24) {
                *source = src, *code = ev;
                return finish(0);
            }
            continue;
        }
        if (ev == 30 || ev == 307) {
            int32_t key = 0;
            bxEventValue(&key);
            if (key == 501) {
                // The window layer folds a held Shift's repeats into none.
                const int32_t repeat = 0;
                if (repeat) {
                    *source = src, *code = ev;
                    return finish(0);
                }
            }
            int32_t w = 0;
            double mp[3] = {};
            // Keys are placed where the mouse is, not where the event was reported. With no view
            // window under it, the key takes the path for other windows below.
            aqMouseViewPoint(&w, mp);
            src = w;
            if (w != 0) std::memcpy(vp, mp, sizeof vp);
            window = w < 0 ? -w : 0;
        }
        if (src >= 0) {
            // The answer decides what follows: 0 means the event is used up, 1 that commands are
            // waiting, and anything else sends the event to the caller with its point unconverted.
            const int32_t r = aphhip(&src, &ev, vp);
            if (r == 0) continue;
            if (r == 1) {
                const int32_t c = commandLoop();
                if (c == 999) {
                    *source = src, *code = 999;
                    return finish(0);
                }
                if (c != 0) return finish(c);
                continue;
            }
            aqFeedbackClear();
            *source = src, *code = ev;
            std::memcpy(point, vp, 3 * sizeof(double));
            return finish(0);
        }
        // 9. Collect the elements under the cursor.
        const bool live = liveSnapping(snap);
        int32_t local[100] = {};
        int32_t localCount = 0;
        if (live) {
            int32_t savedOptions[11] = {};
            const bool constrained = aqHeightConstrained() != 0;
            if (constrained) {
                // Windows 2 to 10 as the program has always done it: window 1
                // and those above 10 keep their option.
                auto& t = kv::view::table();
                for (int32_t w = 2; w <= 10; ++w)
                    if (kv::view::exists(w)) savedOptions[w] = t.viewOptions[w - 1][3], t.viewOptions[w - 1][3] = 0;
            }
            const int32_t scope = PickScope;
            // A scope of 0 is raised to 1 for this collection alone; any other scope is used as it
            // stands.
            if (PickScope == 0) PickScope = 1;
            aqgpik(window, vp, ev, 100, local, &localCount);
            PickScope = scope;
            if (constrained) {
                auto& t = kv::view::table();
                for (int32_t w = 2; w <= 10; ++w)
                    if (kv::view::exists(w)) t.viewOptions[w - 1][3] = savedOptions[w];
            }
        } else if (pickMode) {
            // Without live snapping the elements are collected only for a pick, and within the
            // user's own scope.
            aqgpik(window, vp, ev, 100, local, &localCount);
        }
        // A chain of the structure list keeps only its picked groups.
        bqNarrowPicks(local, &localCount);
        // 10. The model point on the work plane.
        double mp[3];
        awViewToModel(window, vp, 1, cs, mp);
        // The flag says that no point of the work plane was found. It is provisional: the
        // constraint may change it, and a snap clears it.
        int32_t offPlane = aqWorkPlanePoint(window, mp, 1, mp) != 0 ? 1 : 0;
        // 11. Keys, then the constraint.
        int32_t kind = 1, cycle = 0;
        double geometry[6] = {};
        bool takePlane = false, skipSnap = false;
        result = 0;
        if (ev == 30 || ev == 307) {
            int32_t key = 0;
            bxEventValue(&key);
            bool took = false;
            // Tab moves on to the next candidate, but only when there is something under the
            // cursor; otherwise it goes to the caller like any unused key.
            if (key == 9 && live && localCount > 0) cycle = 1, result = 1, took = true;
            else if (key == 501 || key == 500 || key == 27) {
                int32_t r = 0;
                aqHeightKey(window, key, &r);
                if (r) result = 1;
                // Key 501 is kept here whether or not it changed the height, whereas 500 and 27 go
                // on to the caller if they had no effect.
                took = key == 501 || r != 0;
            } else if (key == 601 || key == 600) took = true;
            else if (key == 402 && live) takePlane = true, result = 1, took = true;
            // A key without a use here is returned with the plain cursor point, with no snap, no
            // constraint and an empty pick list.
            if (!took) {
                aqSnapCandidatesClear();
                *source = src, *code = ev;
                std::memcpy(point, mp, sizeof mp);
                if (pickMode && count) *count = 0;
                aqFeedbackClear();
                return finish(0);
            }
        }
        if (ev == 23) takePlane = true;
        // Events 3, 7 and 9 skip the constraint and the snap and keep the point on the work plane.
        if (ev != 3 && ev != 7 && ev != 9) {
            std::memcpy(point, mp, sizeof mp);
            aqBuildConstraint(window, &kind, geometry, point, &offPlane);
            std::memcpy(mp, point, sizeof mp);
            // 12. Snap.
            if (snap) {
                if (live && aqSnapBuffer()->length > 0) {
                    // The search numbers its constraints differently: a plane, kind 2, is passed
                    // as 1, a line, kind 3, as 2, and a free point as 0.
                    const int32_t constraint = kind == 2 ? 1 : kind == 3 ? 2 : 0;
                    if (kind != 4)
                        aqSnapSearch(constraint, cycle, window, geometry, mp, mp, &elementId, &snapKind);
                } else if (live && ev == 10) {
                    int32_t pending = 0;
                    ajMouseMovePending(&pending);
                    // More mouse movement is already waiting, so the plane and grid steps are left
                    // out for a position that is about to be replaced.
                    if (pending) skipSnap = true;
                }
                if (!skipSnap) {
                    // The plane is changed before the grid snap, which then works on the new
                    // plane.
                    if (takePlane) {
                        int32_t st = 0;
                        planeFromSnap(window, snapKind, elementId, mp, &st);
                        if (st != 0) return finish(st);
                    }
                    if (snapKind != 0 && elementId != 0) {
                        // The trace grows behind what is already stored: a size of 200 with 50
                        // used leaves room for 150.
                        const int32_t room = SnapSettings[8] - SnapSettings[9];
                        int32_t written = 0;
                        if (room > 0 &&
                            bqaqec(mp, local, localCount, aqSnapTraceWords() + SnapSettings[9], room, &written) == 0)
                            SnapSettings[9] += written;
                    }
                    // The grid is only a fallback: an element found by the search takes precedence
                    // over it.
                    if (snapKind == 0 && gridSnapOn && hasWorkPlane(window)) {
                        double snapped[3], onPlane[3];
                        int32_t flag = 0;
                        awGridSnap(window, cs, mp, snapped, onPlane, &flag);
                        // A grid point that lies off the constraint plane or line is dropped,
                        // since accepting it would break the constraint.
                        if (flag && (kind == 1 || pointOnConstraint(kind, geometry, snapped))) {
                            std::memcpy(mp, snapped, sizeof mp);
                            // Kept in view coordinates because the feedback for kind 6 is drawn
                            // from them.
                            awModelToView(cs, snapped, 1, window, gridView);
                            snapKind = 6;
                            offPlane = 0;
                        }
                    }
                }
            }
            // A snap supplies a definite point, so it no longer matters that the cursor missed the
            // plane.
            if (snapKind != 0) offPlane = 0;
        }
        // 13. The pick list and the input grid.
        int32_t built[100];
        int32_t builtCount = 0;
        const int32_t room = pickMode ? std::min(capacity, 100) : 100;
        // The snapped element goes first and is skipped in the loop that follows, so it appears
        // once: with 7, 12, 9 collected and 12 snapped, the list is 12, 7, 9.
        if (elementId != 0 && snapKind != 0 && builtCount < room) built[builtCount++] = elementId;
        for (int32_t i = 0; i < localCount && builtCount < room; ++i)
            if (local[i] != elementId || snapKind == 0) built[builtCount++] = local[i];
        if (pickMode && keys && count) {
            std::memcpy(keys, built, sizeof(int32_t) * static_cast<size_t>(builtCount));
            *count = builtCount;
        }
        // The list is built even for calls without picking, because the auxiliary lines are
        // acquired from it.
        if (live) aqAuxAcquire(src, mp, ev, built, builtCount);
        // A snapped point is left exact; rounding would pull it off its element. Source -1, view
        // window 1, is not rounded either.
        if (snapKind == 0 && src != -1) aqGridRound(kind, geometry, window, mp);
        // 14. Final placement.
        if (bwForceProject == 0 && awIsPlanWin(window)) {
            double q[3];
            // Rounding may have moved the point off the work plane, so it is put back. The
            // separate result leaves the point as it was if that fails.
            if (aqWorkPlanePoint(window, mp, 1, q) == 0) std::memcpy(mp, q, sizeof q);
        }
        // Comes after all the other steps, as any of them could bring a z value back in.
        flatten(window, mp);
        *source = src;
        *code = ev;
        std::memcpy(point, mp, sizeof mp);
        // 15. Feedback.
        if (snapKind != 0) {
            aqSnapFeedback(window, snapKind, snapKind == 6 ? gridView : mp);
        } else {
            aqFeedbackClear();
            if (offPlane) {
                const double zero[3] = {0, 0, 0};
                int32_t s0 = 0;
                double p0[3];
                aqKeyInPoint(&s0, p0);
                // With no valid point the key-in coordinates fall back to zero, while their source
                // is kept.
                aqSetKeyInPoint(s0, zero);
                // Events 1 and 4 need a real point and fail here; others, such as event 10, still
                // return normally.
                if (ev == 1 || ev == 4) return finish(3);
            }
        }
        return finish(0);
    }
}

// The null list is never touched, because aqpn0 uses keys and count only in pick mode.
int32_t aqCorePoint(int32_t snap, int32_t* source, int32_t* code, double* point)
{
    return aqpn0(0, snap, source, code, point, nullptr, 0, nullptr);
}

int32_t aqCorePick(int32_t snap, int32_t* source, int32_t* code, double* point, int32_t* keys, int32_t capacity,
                   int32_t* count)
{
    return aqpn0(1, snap, source, code, point, keys, capacity, count);
}
