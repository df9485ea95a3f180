// The camera walks a two-button click starts in a model view: the walk step
// by step under the mouse (awmviw0) and the continuous walk (awContinuousWalk).
//
// Invariants
//  - viewBusy is 1 while a walk runs, so the input loop starts no second
//    gesture; it and every switch, cursor and slot are given back on every
//    exit.
//  - A cancelled walk puts back the camera, target, box and scale it found.
//  - A walked view is recorded once in the history, as it was at the start.
//  - The continuous walk's polls yield one millisecond after an empty look.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "../internal.h"
#include "db/coordsys.h"
#include "db/stream.h"
#include "forms/guidance.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "view/boxcache.h"
#include "view/displayhooks.h"
#include "view/dispoverlay.h"
#include "view/dispswitch.h"
#include "view/fitzoom.h"
#include "view/gesture2.h"
#include "view/glbind.h"
#include "view/history.h"
#include "view/overlayhooks.h"
#include "view/props.h"
#include "view/toolkithooks.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "view/windowophooks.h"
#include "window/events.h"
#include "window/glstate.h"
#include "window/modal.h"
#include "window/winops.h"
#include "graphics/render.h"

using kv::view::dot3;
using kv::view::exists;
using kv::view::kOptDisplay;
using kv::view::kOptProjection;
using kv::view::kWindows;
using kv::view::S;
using kv::view::T;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Offsets from the start point below 10 pixels count as no movement on that axis; the square drawn
// by deadZoneSquare has the same half-width, so the user sees this limit.
constexpr int32_t kDeadZone = 10;

// The camera, target, box and scale of a window.
struct View {
    // Four triples: the eye position at 0 to 2, then the camera's X axis at 3, Y axis at 6 and Z
    // axis at 9. Z points from the target back towards the eye, so going forward means moving
    // along minus Z.
    std::array<double, 12> camera{};
    std::array<double, 3> target{};
    std::array<double, 4> box{};
    double scale = 0;
};

// The result is a copy, so a snapshot taken at the start of a walk stays unchanged while the
// tables are rewritten at each step. Window numbers start at 1, table indexes at 0.
View readView(int32_t w)
{
    const int i = w - 1;
    return {T().viewFrame[i], T().viewTarget[i], T().viewExtents[i], T().viewScale[i]};
}

// Only the tables change here; the caller must rebuild the projection and matrices before the
// picture follows. With scale false the stored scale is left alone, which suits the continuous
// walk because its steps do not zoom.
void writeView(int32_t w, const View& v, bool scale = true)
{
    const int i = w - 1;
    T().viewFrame[i] = v.camera;
    T().viewTarget[i] = v.target;
    T().viewExtents[i] = v.box;
    if (scale) T().viewScale[i] = v.scale;
}

bool held(void (*read)(int32_t*))
{
    int32_t down = 0;
    read(&down);
    return down != 0;
}

// The fallback of 1e-9 keeps the result above zero, since the walk uses it as the lower bound of a
// distance it later divides by.
double tolerance()
{
    double e = 0;
    m_a6z7eg(&e);
    return e > 0 ? e : 1e-9;
}

bool perspective(int32_t w) { return T().viewOptions[w - 1][kOptProjection] == 2; }
bool threeD(int32_t w) { return T().viewOptions[w - 1][kOptDisplay] == 3; }
// A window with no coordinate system of its own (0) counts as being in the current one.
int32_t windowCs(int32_t w) { return T().viewFrameCs[w - 1] != 0 ? T().viewFrameCs[w - 1] : a7CurrentCoordSystem(); }

void displayScale(int32_t w)
{
    const int i = w - 1;
    // A perspective window takes its ratio from drawScaleRatio, a parallel one from viewScale. A
    // zoom step changes viewScale, so this has to be called again after each view is written.
    ajSetDisplayScale(perspective(w) ? T().drawScaleRatio[i] : T().viewScale[i]);
}

bool inputWaiting()
{
    kvui::Msg m;
    // Only keyboard messages (0x100 to 0x109) and mouse messages (0x200 to 0x20E) count, and they
    // stay in the queue for nextEvent to read. The continuous walk asks here first so that it goes
    // on stepping instead of waiting in the reader.
    return kvui::peekMessage(&m, nullptr, 0x100, 0x109, kvui::PM_NOREMOVE) ||
           kvui::peekMessage(&m, nullptr, 0x200, 0x20E, kvui::PM_NOREMOVE);
}

// Selects the database of the current slot's alias for a while.
struct AliasSlot {
    int32_t alias = 0, previous = 0;
    AliasSlot()
    {
        alias = S().currentSlotAlias();
        // An alias of 0 means there is nothing to switch, and the destructor tests the same value,
        // so the switch and its return stay paired.
        previous = alias != 0 ? S().switchDrawingSlot(alias) : 0;
    }
    ~AliasSlot()
    {
        if (alias != 0) S().switchDrawingSlot(previous);
    }
};

// The event of the raw reader, with Esc as 3 and the window it names
// (0 outside the view windows).
struct Event {
    int32_t source = 0, code = 0, value = 0, n = 0;
    bool shift = false, ctrl = false;
};
// The value and modifier readers take no event argument, so they have to be called straight after
// readEvent, before another event is read.
Event nextEvent()
{
    Event e;
    S().readEvent(&e.source, &e.code);
    myEventValue(&e.value);
    if (e.code == 30 && e.value == kKeyEsc) e.code = 3;
    // Sources 401 to 500 stand for windows 1 to 100: source 403 gives n = 3, provided that window
    // exists. Other sources leave n at 0.
    if (e.source >= 401 && e.source <= 500 && exists(e.source - 400)) e.n = e.source - 400;
    e.shift = held(myEventShift);
    e.ctrl = held(myEventCtrl);
    return e;
}

// The repaint of the window's display dimension (3D from its lists, 2D from its index).
void repaintDisplay(int32_t w)
{
    // In both branches the box cache or index work is part of the repaint, so callers need only
    // set the draw mode, matrices and display scale beforehand.
    if (threeD(w)) {
        awResetWinDisplay(w);
        aoBoxCacheDrop(w);
        kv::view::displayListHooks().repaint(w);
    } else {
        kv::view::displayListHooks().aordw(w);
        awResetWinDisplay2(w);
    }
}

// The final redraw of a walk: attached windows follow, then the window is
// drawn again from its lists.
void finalRedraw(int32_t w, bool dimension)
{
    awUpdateAttachedWins(w);
    mySetCursorShape(1);
    int32_t mode = 0;
    awGetDrawMode(w, &mode);
    // A window whose draw mode is 0 is put in mode 1 for this redraw only; the mode found is set
    // again at the end.
    if (mode == 0) awSetDrawMode(w, 1);
    awBuildProjection(w);
    awLoadViewMatrices(w);
    displayScale(w);
    aoSetDragFlag(1);
    if (dimension) {
        repaintDisplay(w);
    } else {
        awResetWinDisplay(w);
        aoBoxCacheDrop(w);
        kv::view::displayListHooks().repaint(w);
    }
    aoSetDragFlag(0);
    awSetDrawMode(w, mode == 0 ? 0 : mode);
}

// The target and viewpoint marks and the view line of a walk.
struct Marks {
    int32_t w = 0;
    // The first line is drawn as a plain overlay. renew sets xorLine at the first change, and
    // later lines are XOR ones.
    bool on = false, xorLine = false;
    int32_t targetId = 0, eyeId = 0;
    std::vector<std::pair<int32_t, int32_t>> lines;  // window, overlay id
    double t[3] = {}, e[3] = {};

    void points()
    {
        const int i = w - 1;
        // Target first, then eye. Both are converted in place from the window's coordinate system
        // to the current one, and the two halves are copied out below.
        double p[6] = {T().viewTarget[i][0], T().viewTarget[i][1], T().viewTarget[i][2],
                       T().viewFrame[i][0],  T().viewFrame[i][1],  T().viewFrame[i][2]};
        const int32_t from = windowCs(w), to = a7CurrentCoordSystem();
        if (from != 0 && to != 0 && from != to) {
            // The conversion may change azerr; putting the old value back keeps a mere mark from
            // altering the error state of the running command.
            const int32_t saved = azerr;
            a7PointsBetween(from, p, 2, to, p);
            azerr = saved;
        }
        std::copy(p, p + 3, t);
        std::copy(p + 3, p + 6, e);
    }
    void showSymbols()
    {
        kv::view::overlayHooks().tempSymbol(0, 8, t, &targetId);
        // The eye mark is made with selector -w and the target mark with 0. dropSymbols must
        // delete each with the same selector it was made with.
        kv::view::overlayHooks().tempSymbol(-w, 7, e, &eyeId);
    }
    void dropSymbols()
    {
        int32_t all = 0, others = -w;
        if (targetId != 0) kv::view::tempFigureHooks().tempDelete(&all, &targetId, 1);
        if (eyeId != 0) kv::view::tempFigureHooks().tempDelete(&others, &eyeId, 1);
        // Clearing the ids makes a second drop harmless, as a zero id is skipped.
        targetId = eyeId = 0;
    }
    void showLine()
    {
        namespace EC = kv::db;
        // A segment record: a header announcing 6 data words, then the target's and the eye's
        // three coordinates, 7 doubles in all.
        const double line[7] = {EC::makeHeader(EC::ElementCodeTable::Segment, 6), t[0], t[1], t[2], e[0], e[1], e[2]};
        int32_t list[kWindows], count = 0, cursor = 0;
        awEnumWins(0, list, kWindows, &count, &cursor);
        for (int32_t k = 0; k < count; ++k) {
            // The walked window is left out; only the other windows show where its eye stands and
            // looks.
            if (list[k] == w) continue;
            int32_t id = 0;
            const int32_t r = xorLine ? kv::view::overlayHooks().overlayAddXorWin(list[k], line, 7, &id)
                                      : kv::view::overlayHooks().overlayAddWin(list[k], line, 7, &id);
            // Each window's overlay gets its own id. Only those really added are kept, so dropLine
            // erases exactly what was drawn.
            if (r == 0 && id != 0) lines.emplace_back(list[k], id);
        }
    }
    void dropLine()
    {
        for (const auto& l : lines) kv::view::overlayHooks().overlayErase(l.second);
        lines.clear();
    }
    void start(int32_t window)
    {
        w = window;
        on = true;
        points();
        showSymbols();
        showLine();
    }
    // After a step: the marks again, the line again (XOR) when it moved.
    void renew()
    {
        if (!on) return;
        // The old ends are saved before points overwrites them. A zoom that leaves eye and target
        // in place thus renews the symbols but keeps the line.
        const double ot[3] = {t[0], t[1], t[2]}, oe[3] = {e[0], e[1], e[2]};
        points();
        dropSymbols();
        showSymbols();
        if (std::equal(ot, ot + 3, t) && std::equal(oe, oe + 3, e)) return;
        dropLine();
        xorLine = true;
        showLine();
    }
    void end()
    {
        if (!on) return;
        dropSymbols();
        dropLine();
        on = false;
    }
};

// Changes only the View passed in, not the tables, so a caller can still discard the turned view.
void turn(View& v, int32_t atEye, int32_t axis, double angle)
{
    awTurnCamera(atEye, v.target.data(), v.camera.data(), axis, angle);
}

// Moving eye and target together keeps the viewing direction and distance; moving the target alone
// swings the line of sight.
void move(View& v, const double* d, bool eye, bool target)
{
    for (int k = 0; k < 3; ++k) {
        if (eye) v.camera[k] += d[k];
        if (target) v.target[k] += d[k];
    }
}

}  // namespace

// Runs one gesture from the click until a button release, a cancel or an event elsewhere. Each
// motion is tried on a copy of the work view, and only an accepted copy is written to the tables
// and drawn. The closing lines after the loop undo the switches set up here, so leave the loop
// with break, not return.
int32_t awmviw0(int32_t mode, int32_t* window, int32_t* event, double* point)
{
    const int32_t w = *window;
    if (!exists(w) || !point) return 0;
    const int i = w - 1;
    const double eps = tolerance();
    // The old value is kept rather than assuming 0, so a walk started inside another busy stretch
    // does not clear that one's flag.
    const int32_t busy = viewBusy;
    viewBusy = 1;
    azmGuidePush();
    AliasSlot slot;
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    bool shift = held(myEventShift), ctrl = held(myEventCtrl);
    const int32_t cls = awViewClass(w);
    const bool parallel = !perspective(w);
    const bool planLike = cls == 3 || cls == 5;
    int32_t shape = cursor;
    const auto setShape = [&](int32_t s) {
        if (s != shape) mySetCursorShape(shape = s);
    };
    if (!planLike) {
        if (mode == 0) setShape(49);
        else if (cls == 2 && parallel) setShape(50);
    }
    int32_t p0[2] = {};
    awViewToPixels(w, point, 1, p0);
    // Q is the pointer at the last step and gives the size of the movement. A is the anchor from
    // which the speed is measured; it moves only when Shift or Ctrl changes.
    int32_t A[2] = {p0[0], p0[1]}, Q[2] = {p0[0], p0[1]};
    int32_t motion = 0, buttonUp = 0;
    myGetMotionEvents(&motion);
    myGetButtonUpEvents(&buttonUp);
    // aosdmd returns the mode it replaces, which is handed back at the end. Inside the loop the
    // mode is 1 only while something is drawn.
    const int32_t overlay = aosdmd(0);
    const View start = readView(w);
    View work = start;
    Marks marks;
    if (!planLike) marks.start(w);
    if (mode == 0 || (cls == 2 && parallel)) kv::view::guideHooks().guideShow(3109);
    mySetMotionEvents(1);
    mySetButtonUpEvents(1);
    bool moved = false, beeped = false;
    // One beep for a run of refused steps; the next accepted step arms it again.
    const auto beepOnce = [&] {
        if (!beeped) ajwBeep(500, 25);
        beeped = true;
    };

    for (;;) {
        const Event e = nextEvent();
        *event = e.code;
        if (e.code == 999) break;
        if (e.code == 30) {
            if (cls == 2 && e.value == 601) setShape(mode == 2 ? 49 : 50);
            if (cls == 2 && e.value == 600) setShape(mode == 2 ? 50 : 49);
            continue;
        }
        // A motion with neither button held means the release went unseen. It is treated as a
        // cancel, since otherwise the view would go on following a free pointer.
        const bool noButton = e.code == 10 && !held(myEventLButton) && !held(myEventRButton);
        if (e.code == 1 || e.code == 3 || noButton) {
            writeView(w, start);
            // Nothing was drawn yet, so no redraw is needed, and the caller gets -1 instead of 3.
            if (e.code == 3 && !moved) {
                *event = -1;
                break;
            }
            if (e.n != 0) {
                finalRedraw(w, true);
                ++T().viewSerial[i];
                aoBoxCacheDrop(w);
            }
            break;
        }
        if (e.n == 0 && e.source > 0 && e.code != 31) {
            // Motions and releases outside the view windows are ignored so the drag can leave the
            // picture and return; other events there end the walk with the view reached so far.
            if (e.code == 10 || e.code == 4 || e.code == 6) continue;
            break;
        }
        if ((e.code == 4 || e.code == 6) && e.n != 0) {
            if (moved) {
                // awPushViewHistory takes the window's view from the tables, so the start view is
                // put there for the call and the walked view written back straight after.
                writeView(w, start);
                awPushViewHistory(w);
                writeView(w, work);
                if (work.scale != start.scale) {
                    kv::view::windowOpHooks().setScaleTitle(w);
                    awRefreshWinTitle(w);
                }
                finalRedraw(w, true);
                ++T().viewSerial[i];
                aoBoxCacheDrop(w);
            } else {
                const int32_t on = aosdmd(1);
                // A click released without movement centres the view on the clicked pixel instead
                // of walking.
                awCentreOnPixel(w, p0[0], p0[1]);
                aosdmd(on);
            }
            break;
        }
        if (e.code != 10 && e.code != 31) continue;
        if (e.n != w) continue;
        // In classes 3 and 5 the first motion ends this function with the motion's code in event.
        // Such windows therefore get no step here, only the centring click.
        if (!moved && planLike) break;
        moved = true;
        int32_t pane = 0, x = 0, y = 0;
        S().eventPos(e.source, &pane, &x, &y);
        // Only positions in the drawing pane (2) make a step. Q is left alone here, so on return
        // the movement is measured from the last position inside.
        if (pane != 2) continue;

        // One step.
        const auto& r = T().clientRect[i];
        // The rectangle's top value is larger than its bottom one, hence r[1] - r[3]. The lower
        // limit of 1 keeps the divisions below valid for a collapsed window.
        const double width = std::max(r[2] - r[0], 1), height = std::max(r[1] - r[3], 1);
        const double hf = (x - Q[0]) / width, vf = (Q[1] - y) / height;
        // A modifier change starts a new kind of movement, so its speed builds up again from the
        // last position instead of jumping in at the old distance.
        if (e.shift != shift || e.ctrl != ctrl) A[0] = Q[0], A[1] = Q[1];
        shift = e.shift, ctrl = e.ctrl;
        // Speed grows with distance from the anchor, reaching 1 at a sixth of the window. In a
        // window 1200 wide, a pointer 100 pixels from A gives ax = 0.5; a 12 pixel movement gives
        // hf = 0.01, and the turn is 0.01 * 1.2 * pi * 0.5, about 0.019.
        const double ax = std::abs(x - A[0]) / (width / 6), ay = std::abs(y - A[1]) / (height / 6);
        const double dv[3] = {work.target[0] - work.camera[0], work.target[1] - work.camera[1],
                              work.target[2] - work.camera[2]};
        const double d = std::max(std::sqrt(dot3(dv, dv)), eps);
        const double bw = work.box[2] - work.box[0], bh = work.box[3] - work.box[1];
        // X and Z point into work, not next, so all parts of this step use the axes as they were
        // before it.
        const double* X = work.camera.data() + 3;
        const double* Z = work.camera.data() + 9;
        // Ctrl swaps the two kinds of movement: mode 0 orbits unless Ctrl is down, other modes
        // orbit only while it is down.
        const bool orbit = (mode == 0) != ctrl;
        bool step = true;
        View next = work;
        if (orbit) {
            setShape(49);
            const double h = hf * 1.2 * kPi * ax, v = vf * 1.2 * kPi * ay;
            if (!shift) {
                if (!threeD(w)) {
                    step = false;
                } else if (cls == 2) {
                    turn(next, 0, 1, -v);
                    turn(next, 0, 2, h);
                } else if (cls == 4) {
                    // camera[8] is the third component of the Y axis. When it is 0, that axis lies
                    // level and the vertical mouse movement drives the turn; otherwise the
                    // horizontal one does.
                    turn(next, 0, 2, next.camera[8] != 0 ? h : -v);
                }
            } else {
                if (parallel) {
                    // Up and down use reciprocal factors, so equal movements at equal speed cancel
                    // out. With vf = 0.01 and ay = 0.5, k is 1.05; with vf = -0.01 it is 1 / 1.05.
                    const double k = vf >= 0 ? 1 + 10 * vf * ay : 1 / (1 - 10 * vf * ay);
                    const double s = next.scale * k;
                    // Stops the zoom at both ends: a scale under 1e-5, or one so large that 5 / s
                    // falls below the tolerance.
                    if (s < 1e-5 || eps > 5 / s) {
                        beepOnce();
                        step = false;
                    } else {
                        next.scale = s;
                        // The box shrinks by the factor the scale grows by, which keeps the two
                        // consistent.
                        for (double& b : next.box) b /= k;
                    }
                }
                if (step && cls != 3 && threeD(w)) {
                    // A positive H brings the eye closer. In a parallel view it follows the
                    // distance to the target: vf = 0.01, d = 1000 and ay = 0.5 give 40. In
                    // perspective the same movement gives 500 at any distance.
                    const double H = parallel ? 8 * vf * d * ay : vf * 100000 * ay;
                    double eye[3];
                    for (int k = 0; k < 3; ++k) eye[k] = next.camera[k] - H * Z[k];
                    const double ahead[3] = {eye[0] - next.target[0], eye[1] - next.target[1], eye[2] - next.target[2]};
                    // The eye must stay at least 1 unit from the target along Z, or it would reach
                    // or pass it. A refusal here also discards the zoom already made in next.
                    if (dot3(ahead, Z) < 1) {
                        beepOnce();
                        step = false;
                    } else {
                        std::copy(eye, eye + 3, next.camera.begin());
                    }
                }
                if (step) {
                    const double g = parallel ? hf * bw * ax : hf * 100000 * ax;
                    const double m[3] = {g * X[0], g * X[1], g * X[2]};
                    move(next, m, true, true);
                }
            }
        } else if (cls != 2) {
            step = false;
        } else {
            setShape(50);
            if (!shift) {
                // In a parallel view the turn is scaled by box size over target distance, so a
                // close-up turns gently: a box 100 wide at distance 1000 gives a tenth of the
                // perspective angle.
                const double h = hf * 1.2 * kPi * ax * (parallel ? bw / d : 1);
                const double v = vf * 1.2 * kPi * ay * (parallel ? bh / d : 1);
                turn(next, 1, 2, -h);
                turn(next, 1, 1, v);
            } else {
                const double g = parallel ? hf * bw * ax : hf * 100000 * ax;
                // The third component is 0, so a sideways step keeps the eye's height. The forward
                // step below does the same in perspective, but follows the full Z axis in a
                // parallel view.
                const double side[3] = {g * X[0], g * X[1], 0};
                move(next, side, true, true);
                const double f = vf * 100000 * ay;
                const double ahead[3] = {-f * Z[0], -f * Z[1], parallel ? -f * Z[2] : 0};
                move(next, ahead, true, true);
            }
        }
        // Q moves on even after a refused step, so refused movement does not pile up and burst out
        // later.
        Q[0] = x, Q[1] = y;
        if (!step) continue;
        beeped = false;
        work = next;

        // Apply.
        aosdmd(1);
        awSetDrawMode(w, 1);
        // The view goes into the tables before the projection and matrices are rebuilt; in the
        // other order the picture would lag one step behind.
        writeView(w, work);
        if (work.scale != start.scale) {
            kv::view::windowOpHooks().setScaleTitle(w);
            awRefreshWinTitle(w);
        }
        awBuildProjection(w);
        awLoadViewMatrices(w);
        awSelectGL(w, 0);
        displayScale(w);
        aoSetDragFlag(1);
        repaintDisplay(w);
        aoSetDragFlag(0);
        awSetDrawMode(w, 0);
        marks.renew();
        aosdmd(0);
    }

    // The marks are erased in overlay mode 1, the mode they were renewed in, before the mode found
    // at entry is restored.
    aosdmd(1);
    marks.end();
    aosdmd(0);
    mySetCursorShape(cursor);
    aosdmd(overlay);
    mySetMotionEvents(motion);
    mySetButtonUpEvents(buttonUp);
    azmGuidePop();
    viewBusy = busy;
    return 0;
}

namespace {

// The XOR square of the continuous walk's dead zone about (x0, y0).
void deadZoneSquare(int32_t w, int32_t x0, int32_t y0)
{
    const int32_t z = kDeadZone;
    // Ten coordinates follow the two leading numbers: four corners and the first again to close
    // the square. For (100, 200) it spans 90 to 110 and 190 to 210. Being XOR, a second call with
    // the same centre erases it.
    const int32_t records[12] = {1, 10, x0 - z, y0 + z, x0 + z, y0 + z, x0 + z, y0 - z, x0 - z, y0 - z, x0 - z, y0 + z};
    ajwXorSegmentsOnce(T().canvasWnd[w - 1], records, 12, 1, 0, 12, 0);
}

}  // namespace

// Unlike awmviw0, this steps on its own while the pointer rests away from the start point: each
// pass of the loop repeats the movement, at a speed set by the offset from (x0, y0). The view
// before the last step is kept in previous so that this step can be taken back.
int32_t awContinuousWalk(int32_t* window, int32_t* event, double* point)
{
    const int32_t w = *window;
    if (!exists(w) || !point) return 0;
    const int i = w - 1;
    const int32_t busy = viewBusy;
    viewBusy = 1;
    azmGuidePush();
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    int32_t repeat = 0;
    ajwGetKeyRepeat(&repeat);
    ajwSetKeyRepeat(1);
    AliasSlot slot;
    int32_t p0[2] = {};
    awViewToPixels(w, point, 1, p0);
    int32_t drawMode = 0;
    awGetDrawMode(w, &drawMode);
    int32_t motion = 0, buttonUp = 0;
    myGetMotionEvents(&motion);
    myGetButtonUpEvents(&buttonUp);
    const int32_t overlay = aosdmd(0);
    mySetCursorShape(48);
    const View start = readView(w);
    View work = start, previous = start;
    kv::view::guideHooks().guideShow(3105);
    mySetMotionEvents(1);
    mySetButtonUpEvents(1);
    int32_t x0 = p0[0], y0 = p0[1], x = p0[0], y = p0[1], pane = 2;
    int32_t lastModifier = 0, restore = 0;
    bool stepped = false, square = false, shift = false, ctrl = false;

    for (;;) {
        // Both values take back the last step; 1 then redraws and ends the walk, 2 goes on with
        // the modifiers newly read.
        if (restore == 1 || restore == 2) {
            work = previous;
            writeView(w, previous, false);
            awBuildProjection(w);
            awLoadViewMatrices(w);
            if (restore == 1) {
                finalRedraw(w, false);
                break;
            }
            restore = 0;
        }
        if (inputWaiting()) {
            const Event e = nextEvent();
            *event = e.code;
            if (e.code == 999) break;
            if (e.code == 30) {
                if (e.value != 500 && e.value != 501 && e.value != 600 && e.value != 601) continue;
                if (e.value != lastModifier) {
                    // Drawing the XOR square again at the old centre removes it, so this must come
                    // before x0 and y0 change.
                    if (square) deadZoneSquare(w, x0, y0);
                    square = false;
                    // A different modifier key makes the present pointer position the new start
                    // point, so the walk pauses until the pointer leaves the new dead zone.
                    x0 = x, y0 = y;
                    lastModifier = e.value;
                }
                shift = e.shift, ctrl = e.ctrl;
            } else {
                const bool noButton = e.code == 10 && !held(myEventLButton) && !held(myEventRButton);
                if (((e.code == 1 || e.code == 3) && e.n != 0) || noButton) {
                    writeView(w, start);
                    finalRedraw(w, false);
                    break;
                }
                if (e.code == 1 || e.code == 3) break;
                if (e.n == 0 && e.source > 0 && e.code != 31) {
                    if (e.code == 10 || e.code == 4 || e.code == 6) continue;
                    break;
                }
                if (e.code == 4 || e.code == 6) {
                    if (stepped) {
                        restore = 1;
                        const View walked = readView(w);
                        // The start view stands in the tables only while the history entry is
                        // made; the walked view returns before the restore at the top of the loop
                        // runs.
                        writeView(w, start);
                        awPushViewHistory(w);
                        writeView(w, walked);
                        continue;
                    }
                    awCentreOnPixel(w, x0, y0);
                    break;
                }
                if ((e.code == 10 || e.code == 31) && e.n != w) continue;
                if (e.code != 10 && e.code != 31) continue;
                shift = e.shift, ctrl = e.ctrl;
                S().eventPos(e.source, &pane, &x, &y);
                // When the event names no pane, the system cursor is converted to the window's own
                // coordinates. Inside the rectangle it counts as the drawing pane; outside, pane
                // stays 0 and the stepping pauses.
                if (pane == 0) {
                    kvui::Point p{};
                    kvui::getCursorPos(&p);
                    kvui::screenToClient(T().canvasWnd[i], &p);
                    const auto& r = T().clientRect[i];
                    x = p.x, y = p.y;
                    pane = x >= 0 && y >= 0 && x < r[2] - r[0] && y < r[1] - r[3] ? 2 : 0;
                }
            }
        } else {
            ajwSleep(1);
        }
        if (pane != 2) continue;

        // One step from the start point.
        int32_t dx = x - x0, dy = y - y0;
        if (std::abs(dx) < kDeadZone && std::abs(dy) < kDeadZone) continue;
        // An axis still inside the dead zone is cleared, which makes straight movement easy: dx =
        // 15 with dy = 4 walks with dy = 0.
        if (std::abs(dx) < kDeadZone) dx = 0;
        else if (std::abs(dy) < kDeadZone) dy = 0;
        previous = work;
        // Pixel rows grow downwards, so e is positive when the pointer is above the start point.
        const double c = dx / 100000.0, e = -dy / 100000.0;
        const double* X = work.camera.data() + 3;
        const double* Y = work.camera.data() + 6;
        // These pointers look into work itself, so after a turn they read the turned axes and the
        // movement follows the new heading.
        const double* Z = work.camera.data() + 9;
        if (shift == ctrl) {
            turn(work, 1, 2, -5 * kPi * c);
            // With neither or both modifiers the walk turns and goes level. A pointer 100 pixels
            // above the start gives e = 0.001 and a step of 500 times the level part of minus Z.
            const double m[3] = {-500000 * e * Z[0], -500000 * e * Z[1], 0};
            move(work, m, true, true);
        } else if (shift) {
            // Shift alone slides eye and target sideways and up or down without turning: 100
            // pixels to the right give 200 units along the level part of X.
            const double m[3] = {200000 * c * X[0], 200000 * c * X[1], 200000 * e * Y[2]};
            move(work, m, true, true);
        } else {
            turn(work, 1, 1, 5 * kPi * e);
            turn(work, 1, 2, -5 * kPi * c);
            const double m[3] = {200000 * c * X[0], 200000 * c * X[1], 200000 * e * Y[2]};
            // Only the target moves here, so the eye stays in place while the line of sight
            // swings.
            move(work, m, false, true);
        }
        aosdmd(1);
        awSetDrawMode(w, 1);
        writeView(w, work, false);
        awBuildProjection(w);
        awLoadViewMatrices(w);
        displayScale(w);
        awResetWinDisplay(w);
        aoBoxCacheDrop(w);
        kv::view::displayListHooks().repaint(w);
        int32_t rNow = 0, shiftNow = 0, ctrlNow = 0;
        myIsRButtonDown(&rNow);
        myIsShiftDown(&shiftNow);
        myIsCtrlDown(&ctrlNow);
        // The drawing may have taken long, so the keys are read live. If the right button is up or
        // a modifier has changed, the step just drawn was made under outdated input and is marked
        // to be taken back.
        if (rNow != 0 && (shiftNow != 0) == shift && (ctrlNow != 0) == ctrl) {
            awSetDrawMode(w, 0);
            aosdmd(0);
        } else {
            restore = rNow != 0 ? 2 : 1;
        }
        // Drawn on the fresh picture of this step.
        deadZoneSquare(w, x0, y0);
        square = true;
        stepped = true;
    }

    ++T().viewSerial[i];
    // The steps leave the draw mode at 0 or 1, so a different mode found at entry has to be set
    // again.
    if (drawMode != 0) awSetDrawMode(w, drawMode);
    aosdmd(overlay);
    mySetMotionEvents(motion);
    mySetButtonUpEvents(buttonUp);
    aoBoxCacheDrop(w);
    mySetCursorShape(cursor);
    azmGuidePop();
    viewBusy = busy;
    ajwSetKeyRepeat(repeat);
    return 0;
}
