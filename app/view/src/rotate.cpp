// The rotation display and its parameter table.
#include "view/overlayhooks.h"
#include "view/displayhooks.h"
#include "view/hooks.h"
#include "view/rotate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "forms/guidance.h"
#include "graphics/expand.h"
#include "internal.h"
#include "view/keyset.h"
#include "kvui/window.h"
#include "view/boxcache.h"
#include "view/drawmode.h"
#include "view/elembox.h"
#include "view/history.h"
#include "view/placement.h"
#include "view/readfigure.h"
#include "view/reader.h"
#include "view/toolkithooks.h"
#include "view/viewgeom.h"
#include "view/transform.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/winops.h"
#include "graphics/render.h"

int32_t rotateAxisSwitch[3] = {0, 0, 1};
int32_t rotateSpeed = 300;
int32_t rotateRunning = 0;
int32_t rotateTableWin = 0;

namespace kv::view {
namespace {

namespace EC = kv::db;
using Code = kv::db::ElementCodeTable;

constexpr int32_t kTimer = 1;
constexpr int32_t kBufferStep = 10000;
constexpr double kUp[3] = {0, 0, 1};
constexpr char kSpeedKey[] = "ROUNDSPEED";
constexpr char kPickGuide[] = "回転表示する対象か点をクリックしてください。";
constexpr char kRunGuide[] = "回転表示しているウィンドウは、パラメータ表やウィンドウの機能で、視点や見え方の変更が可能です。";
constexpr int32_t kPickRoom = 10;

double dot(const double* a, const double* b) { return dot3(a, b); }

bool unitDirection(const double* from, const double* to, double* out)
{
    const double d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    const double l = std::sqrt(dot(d, d));
    if (!(l > 0.0) || !std::isfinite(l)) return false;
    for (int i = 0; i < 3; ++i) out[i] = d[i] / l;
    return true;
}

bool copyAxis(const double* from, double* out)
{
    for (int i = 0; i < 3; ++i) out[i] = from[i];
    return std::isfinite(dot(out, out)) && dot(out, out) > 0.0;
}


// The eye (mode 0) or the target (mode 1) put at distance along the
// frame's z axis from the other.
void placeAlongZ(int i, double distance, int32_t mode)
{
    double* f = T().viewFrame[i].data();
    double* t = T().viewTarget[i].data();
    const double l = std::sqrt(dot(f + 9, f + 9));
    if (!(l > 0.0)) return;
    for (int k = 0; k < 3; ++k) {
        if (mode == 0) f[k] = t[k] + distance * f[9 + k] / l;
        else t[k] = f[k] - distance * f[9 + k] / l;
    }
}

// ---- the axis of a picked element -------------------------------------------------------------

// The position of the k-th (1-based) sub-record inside the record at pos
// (payload [pos + 1, end)), or -1.
int64_t subRecord(const double* f, int64_t pos, int64_t end, int k)
{
    int64_t p = pos + 1;
    for (int i = 1; i < k; ++i)
        if (!EC::stepElement(f, end, p)) return -1;
    return EC::elementFits(f, end, p) ? p : -1;
}

// The position just after the k-th sub-record, or -1.
int64_t afterSubRecords(const double* f, int64_t pos, int64_t end, int k)
{
    int64_t p = pos + 1;
    for (int i = 0; i < k; ++i)
        if (!EC::stepElement(f, end, p)) return -1;
    return p;
}

enum Walk { Decided = 0, Undecided = 1, Damaged = 2 };

// A curve's own unit normal (at payload word normalAt), after making sure
// the curve expands at all.
Walk curveAxis(const double* h, int64_t recordWords, int normalAt, double* axis)
{
    if (recordWords < normalAt + 3) return Damaged;
    std::vector<double> out(kBufferStep);
    int32_t written = 0;
    if (agExpand(h, static_cast<int32_t>(recordWords), out.data(), kBufferStep, &written) != 0) return Damaged;
    double n[3];
    if (!copyAxis(h + normalAt, n)) return Damaged;
    const double l = std::sqrt(dot(n, n));
    for (int i = 0; i < 3; ++i) axis[i] = n[i] / l;
    return Decided;
}

Walk walkAxis(const double* f, int64_t words, double* axis, int32_t* boxRecord)
{
    int64_t pos = 0;
    while (pos < words) {
        if (!EC::elementFits(f, words, pos)) return Damaged;
        const double* h = f + pos;
        const int32_t code = EC::headerCode16(h);
        const int64_t span = EC::elementWords(h);
        const int64_t end = pos + span;
        switch (code) {
        case Code::PointVec:
            if (span >= 7 && copyAxis(h + 4, axis)) return Decided;
            break;
        case Code::Segment: case Code::OpenPolyline: case Code::ClosedPolyline:
            if (span >= 7 && unitDirection(h + 1, h + 4, axis)) return Decided;
            break;
        case Code::Circle: return curveAxis(h, span, 8, axis);
        case Code::Arc: return curveAxis(h, span, 11, axis);
        case Code::Ellipse: return curveAxis(h, span, 12, axis);
        case Code::EllipticArc: return curveAxis(h, span, 15, axis);
        case Code::Face:
            std::copy(kUp, kUp + 3, axis);
            return Decided;
        case Code::RevolutionSurface: case Code::MoveRotateSurface: case Code::RevolutionSolid:
        case Code::MoveRotateSolid: {
            const int k = code == Code::MoveRotateSurface || code == Code::MoveRotateSolid ? 2 : 1;
            const int64_t p = afterSubRecords(f, pos, end, k);
            if (p >= 0 && p + 6 <= end && unitDirection(f + p, f + p + 3, axis)) return Decided;
            break;
        }
        case Code::ParallelSweepSolid: case Code::RotatingSweepSurface: case Code::RotatingSweepSolid:
        case Code::AxisSweepSurface: case Code::AxisSweepSolid: case Code::Prism: case Code::Pyramid: {
            const int64_t p = subRecord(f, pos, end, 2);
            if (p >= 0 && EC::elementWords(f + p) >= 7 && unitDirection(f + p + 1, f + p + 4, axis)) return Decided;
            break;
        }
        case Code::PointMember:
            if (span >= 8 && copyAxis(h + 5, axis)) return Decided;
            break;
        case Code::HeightSurface: case Code::HeightSolid: {
            const int64_t p = afterSubRecords(f, pos, end, 1);
            if (p >= 0 && p + 3 <= end && copyAxis(f + p, axis)) {
                *boxRecord = static_cast<int32_t>(pos);
                return Decided;
            }
            break;
        }
        case Code::Set: case Code::Composite: case Code::CompositeCurve: case Code::ClosedCompositeCurve:
            // Go on with the first inner record.
            ++pos;
            continue;
        case Code::AttrPush: case Code::AttrPull:
            if (!EC::stepElement(f, words, pos, EC::StepRule::SkipBrackets)) return Damaged;
            continue;
        default: break;
        }
        pos = end;
    }
    return Undecided;
}

// ---- the table ------------------------------------------------------------------------------------

constexpr int32_t kSpeedPane = 2, kDistancePane = 3;
bool gButtonRunning = false;

void runButton(bool running)
{
    const char* text = running ? " 停  止" : " 実  行";
    kv::view::panelHooks().panelCell(rotateTableWin, 1, 1, 1, 1, 0, text, static_cast<int32_t>(std::strlen(text)));
}

void distanceBar(double distance)
{
    if (rotateTableWin == 0) return;
    kv::view::panelHooks().panelScrollBar(rotateTableWin, kDistancePane, 1, 1000, 10,
                                          static_cast<int32_t>(distance / 100.0));
}

// ---- the animation -------------------------------------------------------------------------------

// The animation's state between events.
struct Run {
    int32_t n = 0;
    double axis[3] = {0, 0, 1};
    double given[3] = {0, 0, 1};
    double line[6] = {};
    double step = 0.0;
    double distance = 0.0;
    int32_t mode = 0;
    bool running = false;
    std::vector<int32_t> markWins;
    std::vector<std::array<int32_t, 4>> markIds;  // line, target, eye, eye symbol
};

void chooseAxis(Run& r)
{
    const int32_t on = rotateAxisSwitch[0] + rotateAxisSwitch[1] + rotateAxisSwitch[2];
    if (on == 0) {
        std::copy(r.given, r.given + 3, r.axis);
        return;
    }
    for (int i = 0; i < 3; ++i) r.axis[i] = rotateAxisSwitch[i] ? 1.0 / on : 0.0;
}

void place(Run& r)
{
    const int i = r.n - 1;
    placeAlongZ(i, r.distance, r.mode);
}

void rotationLine(Run& r, bool fromEye)
{
    const int i = r.n - 1;
    const double* p = r.mode == 0 ? T().viewTarget[i].data() : T().viewFrame[i].data();
    for (int k = 0; k < 3; ++k) {
        r.line[k] = fromEye ? p[k] : p[k] - 100000.0 * r.axis[k];
        r.line[3 + k] = fromEye ? p[k] + 10000.0 * r.axis[k] : p[k] + 100000.0 * r.axis[k];
    }
}

void showMarks(Run& r)
{
    const int i = r.n - 1;
    const double* eye = T().viewFrame[i].data();
    const double* target = T().viewTarget[i].data();
    for (size_t k = 0; k < r.markWins.size(); ++k) {
        const int32_t w = r.markWins[k];
        double line[9] = {EC::makeHeader(Code::LineWidth, 1), 0.5, EC::makeHeader(Code::OpenPolyline, 6)};
        std::copy(r.line, r.line + 6, line + 3);
        double tgt[15] = {EC::makeHeader(Code::Colour, 2), EC::intPair(2, 0), 0.0,
                          EC::makeHeader(Code::Marker, 2), 13, 4,
                          EC::makeHeader(Code::Point, 3), target[0], target[1], target[2],
                          EC::makeHeader(Code::Marker, 2), 2, 5};
        // The colour record's direct colour: black.
        EC::setLowInt(&tgt[2], 0);
        double eyeMark[9] = {EC::makeHeader(Code::Marker, 2), 1, 0.3, EC::makeHeader(Code::Colour, 2),
                             EC::intPair(2, 0x00ff0000), 0.0, EC::makeHeader(Code::Point, 3)};
        std::copy(eye, eye + 3, eyeMark + 6);
        tempFigureHooks().tempShow(w, line, 9, &r.markIds[k][0]);
        tempFigureHooks().tempShowB(w, tgt, 13, &r.markIds[k][1]);
        tempFigureHooks().tempShowB(w, eyeMark, 9, &r.markIds[k][2]);
        if (r.markIds[k][3] != 0) tempFigureHooks().tempDelete(&r.markWins[k], &r.markIds[k][3], 1);
        r.markIds[k][3] = 0;
        overlayHooks().tempSymbol(w, 7, eye, &r.markIds[k][3]);
    }
}

// The marks go down in the modes they were drawn in (as rebuild draws
// them), else their take-down paints them over the other windows' views.
void removeMarks(Run& r)
{
    for (int32_t w : r.markWins) awSetDrawMode(w, 3);
    const int32_t overlay = overlayHooks().setOverlayMode(1);
    for (size_t k = 0; k < r.markWins.size(); ++k)
        for (int32_t& id : r.markIds[k]) {
            if (id != 0) tempFigureHooks().tempDelete(&r.markWins[k], &id, 1);
            id = 0;
        }
    for (int32_t w : r.markWins) awSetDrawMode(w, 0);
    overlayHooks().setOverlayMode(overlay);
}

// Rebuilds and repaints the rotating window and renews the marks elsewhere.
void rebuild(Run& r)
{
    const int i = r.n - 1;
    for (int32_t w : r.markWins) awSetDrawMode(w, 3);
    overlayHooks().setOverlayMode(1);
    awBuildProjection(r.n);
    awLoadViewMatrices(r.n);
    ajSetDisplayScale(awGetProjection(r.n) == 2 ? T().drawScaleRatio[i] : T().viewScale[i]);
    aoBoxCacheDrop(r.n);
    displayListHooks().repaint(r.n);
    showMarks(r);
    for (int32_t w : r.markWins) awSetDrawMode(w, 0);
    overlayHooks().setOverlayMode(0);
}

// The timer runs exactly while the rotating flag is set; the button shows
// whether ticks turn the view.
void setTimer(Run& r, bool on, bool running)
{
    kvui::Hwnd canvas = T().canvasWnd[r.n - 1];
    if (on && !rotateRunning) mySetTimer(canvas, kTimer, 10);
    if (!on && rotateRunning) ajwKillTimer(canvas, kTimer);
    rotateRunning = on ? 1 : 0;
    r.running = gButtonRunning = running;
    if (rotateTableWin != 0) runButton(running);
}

// The distance follows the eye and target when they moved apart.
void followDistance(Run& r)
{
    const int i = r.n - 1;
    const double* e = T().viewFrame[i].data();
    const double* t = T().viewTarget[i].data();
    const double d[3] = {e[0] - t[0], e[1] - t[1], e[2] - t[2]};
    const double l = std::sqrt(dot(d, d));
    if (std::fabs(l - r.distance) > 0.1) {
        r.distance = l;
        distanceBar(l);
    }
}

enum class TableStep { None, Changed, End };

TableStep tableEvent(Run& r, int32_t event)
{
    if (event == 15) return TableStep::End;
    int32_t sub = 0, pane = 0, field = 0, code = 0;
    kv::view::panelHooks().panelScrollEvent(&sub, &pane, &field, &code);
    if (sub == rotateTableWin && (pane == kSpeedPane || pane == kDistancePane)) {
        const bool speed = pane == kSpeedPane;
        int32_t scroll[3] = {1000, speed ? 20 : 10, speed ? rotateSpeed : static_cast<int32_t>(r.distance / 100.0)};
        kv::view::panelHooks().panelApplyScroll(sub, pane, field, code, scroll);
        if (speed) {
            rotateSpeed = std::clamp(scroll[2], 0, 1000);
            r.step = awRotateStepAngle(rotateSpeed);
            return TableStep::None;
        }
        r.distance = std::clamp(scroll[2], 0, 1000) * 100.0;
        place(r);
        return TableStep::Changed;
    }
    int32_t row = 0, column = 0;
    kv::view::panelHooks().panelEventCell(&sub, &pane, &field, &row, &column);
    if (sub != rotateTableWin || pane != 1) return TableStep::None;
    if (field == 1) {
        setTimer(r, !r.running, !r.running);
        return TableStep::None;
    }
    if (field >= 2 && field <= 4) {
        rotateAxisSwitch[field - 2] ^= 1;
        awShowRotateTable(r.mode);
        chooseAxis(r);
        rotationLine(r, false);
        return TableStep::Changed;
    }
    if (field == 6 && r.mode == 1) {
        r.mode = 0;
    } else if (field == 7 && r.mode == 0) {
        r.mode = 1;
        T().viewTarget[r.n - 1][2] = T().viewFrame[r.n - 1][2];
    } else {
        return TableStep::None;
    }
    place(r);
    rotationLine(r, false);
    awShowRotateTable(r.mode);
    return TableStep::Changed;
}

// A mark of another window held by the mouse.
enum class Mark { None, Line, Target, Eye };
struct Drag {
    Mark mark = Mark::None;
    ViewPointInput saved;
};

// A press on a mark in window w: the point input is held to the height of
// the foot of the perpendicular from the press to the axis through the target.
bool startDrag(Run& r, Drag& d, int32_t w, const int32_t* keys, int32_t count, const double* point)
{
    const auto at = std::find(r.markWins.begin(), r.markWins.end(), w);
    if (at == r.markWins.end()) return false;
    const auto& ids = r.markIds[static_cast<size_t>(at - r.markWins.begin())];
    Mark mark = Mark::None;
    for (int32_t k = 0; k < count && mark == Mark::None; ++k) {
        if (keys[k] == 0) continue;
        if (keys[k] == ids[1]) mark = Mark::Target;
        else if (keys[k] == ids[2]) mark = Mark::Eye;
        else if (keys[k] == ids[0]) mark = Mark::Line;
    }
    if (mark == Mark::None) return false;
    const double* t = T().viewTarget[r.n - 1].data();
    const double v[3] = {point[0] - t[0], point[1] - t[1], point[2] - t[2]};
    const double along = dot(v, r.axis) / std::max(dot(r.axis, r.axis), 1e-300);
    S().getPointInput(&d.saved);
    ViewPointInput held = d.saved;
    held.hold = 1;
    held.heightMode = 2;
    held.height = t[2] + along * r.axis[2];
    S().setPointInput(&held);
    d.mark = mark;
    return true;
}

void endDrag(Drag& d)
{
    if (d.mark == Mark::None) return;
    ViewPointInput freed = d.saved;
    freed.heightMode = 1;
    S().setPointInput(&freed);
    d.mark = Mark::None;
}

// A move while the target (also the centre) or the eye is held; the
// distance follows the two points. True when the view changed.
bool dragTo(Run& r, Drag& d, const double* point)
{
    if (d.mark != Mark::Target && d.mark != Mark::Eye) return false;
    const int i = r.n - 1;
    double* p = d.mark == Mark::Target ? T().viewTarget[i].data() : T().viewFrame[i].data();
    std::copy(point, point + 3, p);
    rotationLine(r, false);
    return true;
}

}  // namespace

void rotateStep(int32_t n, const double* axis, double degrees, double distance, int32_t mode)
{
    const int i = n - 1;
    const double l = std::sqrt(dot(axis, axis));
    if (!(l > 0.0) || !std::isfinite(l)) return;
    const double k[3] = {axis[0] / l, axis[1] / l, axis[2] / l};
    const double a = degrees * M_PI / 180.0;
    double* f = T().viewFrame[i].data();
    for (int axisNo = 1; axisNo <= 3; ++axisNo) turnVector(f + 3 * axisNo, k, a);
    placeAlongZ(i, distance, mode);
}

void turnVector(double* v, const double* k, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle), kv = dot3(k, v);
    const double x[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
    for (int i = 0; i < 3; ++i) v[i] = v[i] * c + x[i] * s + k[i] * kv * (1.0 - c);
}

void resetRotate()
{
    rotateAxisSwitch[0] = rotateAxisSwitch[1] = 0;
    rotateAxisSwitch[2] = 1;
    rotateSpeed = 300;
    rotateRunning = 0;
    rotateTableWin = 0;
    gButtonRunning = false;
}

}  // namespace kv::view

using namespace kv::view;

double awRotateStepAngle(int32_t speed) { return (speed + 1) / 100.0; }

int32_t awRotateAxisOfFigure(const double* figure, int32_t words, double* axis, int32_t* boxRecord)
{
    *boxRecord = -1;
    const Walk w = figure && words > 0 ? walkAxis(figure, words, axis, boxRecord) : Undecided;
    if (w != Decided) {
        std::copy(kUp, kUp + 3, axis);
        *boxRecord = -1;
    }
    return w;
}

int32_t awOpenRotateTable(int32_t window)
{
    if (rotateTableWin != 0 || !exists(window)) return 1;
    int32_t speed = 0;
    if (S().settingInt(kSpeedKey, &speed) == 0) rotateSpeed = std::clamp(speed, 0, 1000);
    if (kv::view::panelHooks().panelOpen(kRotateTable) != 0) return 1;
    rotateTableWin = kRotateTable;
    // Into the lower left corner of the rotating window's drawing area, taken
    // from the drawing area to the screen, where the table's frame lies.
    int32_t w = 0, h = 0;
    kv::view::panelHooks().panelSize(kRotateTable, &w, &h);
    kvui::Point anchor{0, clientHeight(window) - h};
    kvui::clientToScreen(T().canvasWnd[dcOwner(window) - 1], &anchor);
    kv::view::panelHooks().panelMove(kRotateTable, anchor.x, anchor.y);
    return 0;
}

void awShowRotateTable(int32_t mode)
{
    if (rotateTableWin == 0) return;
    static const char* const kChecks[] = {"   X", "   Y", "   Z"};
    runButton(gButtonRunning);
    for (int k = 0; k < 3; ++k)
        kv::view::panelHooks().panelCell(rotateTableWin, 1, 2 + k, 1, 1, rotateAxisSwitch[k], kChecks[k], 4);
    kv::view::panelHooks().panelScrollBar(rotateTableWin, kSpeedPane, 1, 1000, 20, rotateSpeed);
    kv::view::panelHooks().panelCell(rotateTableWin, 1, 6, 1, 1, mode == 0, "   通常",
                                     static_cast<int32_t>(std::strlen("   通常")));
    kv::view::panelHooks().panelCell(rotateTableWin, 1, 7, 1, 1, mode == 1, "   室内",
                                     static_cast<int32_t>(std::strlen("   室内")));
}

void awCloseRotateTable(void)
{
    if (rotateTableWin == 0) return;
    S().setSettingInt(kSpeedKey, rotateSpeed);
    kv::view::panelHooks().panelClose(rotateTableWin);
    rotateTableWin = 0;
}

int32_t awRotateView(int32_t* source, int32_t* event, double* centre, const double* axis, double* distance,
                     int32_t running, int32_t* mode, int32_t* keys, int32_t* keyCount)
{
    const int32_t keyRoom = std::max(*keyCount, 0);
    *keyCount = 0;
    Run r;
    r.n = *source < 0 ? -*source : *source;
    if (!exists(r.n)) {
        *event = -1;
        return 1;
    }
    const int i = r.n - 1;
    kv::view::guideHooks().guideText(kRunGuide);
    int32_t motion = 0, buttonUp = 0;
    myGetMotionEvents(&motion);
    myGetButtonUpEvents(&buttonUp);
    mySetMotionEvents(1);
    mySetButtonUpEvents(1);
    std::copy(axis, axis + 3, r.given);
    r.distance = *distance;
    r.mode = *mode;
    chooseAxis(r);
    // The centre stays the target (mode 0) or the eye (mode 1).
    double* pivot = r.mode == 0 ? T().viewTarget[i].data() : T().viewFrame[i].data();
    std::copy(centre, centre + 3, pivot);
    place(r);
    rotationLine(r, r.mode == 1);
    r.step = awRotateStepAngle(rotateSpeed);
    int32_t list[100], count = 0, cursor = 0;
    do {
        awEnumWins(3, list, 100, &count, &cursor);
        for (int32_t k = 0; k < count; ++k)
            if (list[k] != r.n) r.markWins.push_back(list[k]);
    } while (cursor != 0 && count > 0);
    r.markIds.assign(r.markWins.size(), {0, 0, 0, 0});
    setTimer(r, true, running != 0);
    rebuild(r);

    int32_t result = 1;
    Drag drag;
    for (;;) {
        double point[3] = {};
        awMenuInput(source, event, point);
        // Esc stops and ends the display as the right button does.
        if (*event == kEvKey || *event == kEvControlKey) {
            int32_t key = 0;
            myEventValue(&key);
            if (key == kKeyEsc) *event = kEvRightDown;
        }
        const int32_t e = *event;
        if (e == 999) break;
        if (e == -1) break;
        bool changed = false;
        if (drag.mark != Mark::None && (e == 10 || e == 4)) {
            if (e == 4) {
                endDrag(drag);
                continue;
            }
            changed = dragTo(r, drag, point);
        } else if (*source == rotateTableWin && rotateTableWin != 0) {
            const TableStep t = tableEvent(r, e);
            if (t == TableStep::End) {
                *event = -1;
                break;
            }
            changed = t == TableStep::Changed;
        } else if (e == 3) {
            if (!r.running) {
                *event = -1;
                break;
            }
            setTimer(r, false, false);
            continue;
        } else if (*source >= 401 && *source <= 500 && e != 10 && e != 18) {
            break;
        } else if (e == 1 && *source < 0) {
            int32_t picked[kPickRoom], count = 0;
            S().pickElements(-*source, point, e, picked, kPickRoom, &count);
            count = std::clamp(count, 0, kPickRoom);
            if (-*source != r.n && startDrag(r, drag, -*source, picked, count, point)) continue;
            std::copy(point, point + 3, centre);
            *keyCount = std::min(count, keyRoom);
            std::copy(picked, picked + *keyCount, keys);
            result = 0;
            break;
        }
        if (!changed && r.running && (e == 18 || e == 10)) {
            rotateStep(r.n, r.axis, r.step, r.distance, r.mode);
            rotationLine(r, false);
            changed = true;
        }
        if (changed) {
            followDistance(r);
            rebuild(r);
        }
    }
    endDrag(drag);
    mySetMotionEvents(motion);
    mySetButtonUpEvents(buttonUp);
    removeMarks(r);
    setTimer(r, false, false);
    *mode = r.mode;
    *distance = r.distance;
    return result;
}

namespace {

// The box (min xyz, max xyz) of a figure's display; 0, else 1.
int32_t displayBox(const double* stream, int32_t words, double* box)
{
    double record[7];
    if (aogbox(stream, words, record) != 0) return 1;
    std::copy(record + 1, record + 7, box);
    return 0;
}

double diagonal(const double* box)
{
    const double d[3] = {box[3] - box[0], box[4] - box[1], box[5] - box[2]};
    return std::sqrt(dot(d, d));
}

// What a picked element decides: the axis, the distance and the box that
// sizes the view; false when it counts as not picked after all. Only a pick
// of the point input (not a press during the display) may have taken points
// of the element.
bool pickedElement(int32_t key, bool pointInput, double* axis, double* distance, double* box)
{
    std::copy(kUp, kUp + 3, axis);
    std::vector<double> buffer(kBufferStep);
    int32_t words = 0;
    const int32_t state = pointInput ? S().lastPointState() : 0;
    if (state == 5 || state == 8) {
        rotateAxisSwitch[0] = rotateAxisSwitch[1] = 0;
        rotateAxisSwitch[2] = 1;
        S().pickedPoints(buffer.data(), static_cast<int32_t>(buffer.size()), &words);
        return displayBox(buffer.data(), words, box) == 0;
    }
    // A figure larger than this is no element anyone picks.
    constexpr size_t kMaxFigure = 100 * kBufferStep;
    int32_t st;
    while ((st = kv::view::readFigure(key, buffer.data(), static_cast<int32_t>(buffer.size()), &words)) == 1 &&
           buffer.size() < kMaxFigure)
        buffer.resize(buffer.size() + kBufferStep);
    if (st != 0 || words < 0 || static_cast<size_t>(words) > buffer.size()) return false;
    if (displayBox(buffer.data(), words, box) != 0) return false;
    const double d = diagonal(box);
    if (d > 0.0) {
        *distance = 2.0 * d;
    } else {
        double stored[6];
        if (aqElemBoxB(key, stored) == 0 && diagonal(stored) > 0.0) *distance = 2.0 * diagonal(stored);
    }
    int32_t boxRecord = -1;
    if (awRotateAxisOfFigure(buffer.data(), words, axis, &boxRecord) == Damaged) return false;
    if (boxRecord >= 0) {
        const int32_t span = static_cast<int32_t>(EC::elementWords(buffer.data() + boxRecord));
        if (displayBox(buffer.data() + boxRecord, span, box) != 0) return false;
    }
    return true;
}

constexpr double kIndoorFrame[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};

// The window's starting view for a centre (step 5 of the command).
void startingView(int32_t n, double* centre, int32_t mode, const double* box)
{
    const int i = n - 1;
    if (mode == 1) centre[2] += 1400.0;
    auto& f = T().viewFrame[i];
    const int32_t func = T().func[i] % 1000;
    if (func == 5) {
        if (mode == 1) {
            std::copy(centre, centre + 3, f.begin());
            std::copy(kIndoorFrame, kIndoorFrame + 9, f.begin() + 3);
        }
        T().depthRange[i][0] = -1.0;
        awSetViewAngle(n, (mode == 1 ? 100.0 : 60.0));
        return;
    }
    if (func == 4 || func == 11 || func == 12) return;
    if (mode == 1) {
        std::copy(centre, centre + 3, f.begin());
        std::copy(kIndoorFrame, kIndoorFrame + 9, f.begin() + 3);
    }
    auto& e = T().viewExtents[i];
    const double w = e[2] - e[0];
    if (box && w > 0.0) {
        const double k = std::max(box[3] - box[0], box[4] - box[1]) / w;
        if (k > 0.0 && std::isfinite(k)) {
            const double cx = (e[0] + e[2]) / 2, cy = (e[1] + e[3]) / 2;
            const double hw = w * k / 2, hh = (e[3] - e[1]) * k / 2;
            e = {cx - hw, cy - hh, cx + hw, cy + hh};
        }
    }
}

}  // namespace

int32_t awRotateCommand(int32_t* window, int32_t* event, int32_t mode)
{
    int32_t motion = 0, buttonUp = 0;
    myGetMotionEvents(&motion);
    myGetButtonUpEvents(&buttonUp);
    mySetMotionEvents(0);
    mySetButtonUpEvents(0);
    rotateAxisSwitch[0] = rotateAxisSwitch[1] = 0;
    rotateAxisSwitch[2] = 1;
    int32_t n = *window;
    if (n == 0) {
        int32_t list[100], count = 0, cursor = 0;
        awEnumWins(3, list, 100, &count, &cursor);
        if (count > 0) n = list[0];
    }
    if (!exists(n)) {
        *event = -1;
        mySetMotionEvents(motion);
        mySetButtonUpEvents(buttonUp);
        return 0;
    }
    *window = n;
    const int i = n - 1;
    // The element-index mode is read by setting it back at once.
    const int32_t indexMode = aoSetElemIndexMode(0);
    aoSetElemIndexMode(indexMode);
    awPushViewHistory(n);
    const bool suspended = awSwapHistorySuspend(1) == 0;
    double distance = 0.0;
    {
        const double* e = T().viewFrame[i].data();
        const double* t = T().viewTarget[i].data();
        const double d[3] = {e[0] - t[0], e[1] - t[1], e[2] - t[2]};
        distance = std::sqrt(dot(d, d));
    }
    awOpenRotateTable(n);
    awShowRotateTable(mode);
    int32_t m = mode;
    double carried = -1.0;
    for (bool done = false; !done;) {
        int32_t source = 0, keys[kPickRoom] = {}, count = 0;
        double point[3] = {};
        double centre[3];
        std::copy(T().viewTarget[i].begin(), T().viewTarget[i].end(), centre);
        kv::view::guideHooks().guideText(kPickGuide);
        if (S().pointPick(&source, event, point, keys, kPickRoom, &count) != 0) {
            *event = -1;
            break;
        }
        if (*event == -1) continue;
        if (*event == 999) break;
        if (*event == 3 || *event == 15) {
            *event = -1;
            break;
        }
        bool picked = count == 1;
        if (source < 0) std::copy(point, point + 3, centre);
        bool running = true;
        if (source == rotateTableWin && rotateTableWin != 0) {
            int32_t sub = 0, pane = 0, field = 0, row = 0, column = 0;
            kv::view::panelHooks().panelEventCell(&sub, &pane, &field, &row, &column);
            running = pane == 1 && field == 1;
            picked = false;
        } else if (*event != 1) {
            continue;
        }
        double axis[3] = {0, 0, 1}, box[6] = {};
        double d = distance;
        if (picked) picked = pickedElement(keys[0], true, axis, &d, box);
        if (m == 0 && carried >= 0.0) d = carried;
        for (;;) {
            startingView(n, centre, m, picked ? box : nullptr);
            int32_t src = -n;
            count = kPickRoom;
            const int32_t r = awRotateView(&src, event, centre, axis, &d, running ? 1 : 0, &m, keys, &count);
            carried = d;
            if (r == 1) {
                done = true;
                break;
            }
            // Again from the distance and axis step, with the new point or pick.
            running = true;
            std::copy(kUp, kUp + 3, axis);
            picked = count == 1 && pickedElement(keys[0], false, axis, &d, box);
            if (m == 0) d = carried;
        }
    }
    if (suspended) awSwapHistorySuspend(0);
    aoSetElemIndexMode(indexMode);
    awCloseRotateTable();
    azmGuideClear();
    mySetMotionEvents(motion);
    mySetButtonUpEvents(buttonUp);
    return 0;
}
