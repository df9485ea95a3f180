// The view movement dialog.
#include "view/movedialog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "hlwa4/fileutil.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/numtext.h"
#include "internal.h"
#include "view/drawmode.h"
#include "view/inputloop.h"
#include "view/reader.h"
#include "view/rotate.h"
#include "view/transform.h"
#include "window/events.h"
#include "window/winops.h"

int32_t moveDialogWin = 0;
char walkWorkFile[260] = {};
int32_t viewDisplayFlags[100] = {};

namespace kv::view {
namespace {

constexpr int32_t kRefused = 4001;
constexpr double kPi = 3.14159265358979323846;

// The working copy of a window's view.
struct View {
    std::array<double, 12> frame;
    std::array<double, 3> target;
    std::array<double, 4> extents;
    double nearD, farD, scale;
};

View readView(int32_t n)
{
    const int i = n - 1;
    return {T().viewFrame[i], T().viewTarget[i], T().viewExtents[i], -T().depthRange[i][0], -T().depthRange[i][1],
            T().viewScale[i]};
}

void writeView(int32_t n, const View& v)
{
    const int i = n - 1;
    T().viewFrame[i] = v.frame;
    T().viewTarget[i] = v.target;
    T().viewExtents[i] = v.extents;
    T().depthRange[i] = {-v.nearD, -v.farD};
    T().viewScale[i] = v.scale;
    if (awGetProjection(n) == 2) T().perspDistance[i] = v.nearD;
}

double tolerance()
{
    double eps = 0.0;
    m_a6z7eg(&eps);
    return eps;
}

int32_t group(int32_t n)
{
    const FunctionRow* row = functionRow(T().func[n - 1]);
    return row ? row->group : 0;
}

double dot(const double* a, const double* b) { return dot3(a, b); }
double length(const double* a) { return std::sqrt(dot(a, a)); }

// Turns point p (eye or target) and the frame's axes about the line through
// pivot along k (unit) by angle.
void turnAbout(View& v, double* p, const double* pivot, const double* k, double angle)
{
    double d[3] = {p[0] - pivot[0], p[1] - pivot[1], p[2] - pivot[2]};
    turnVector(d, k, angle);
    for (int j = 0; j < 3; ++j) p[j] = pivot[j] + d[j];
    for (int a = 1; a <= 3; ++a) turnVector(v.frame.data() + 3 * a, k, angle);
}

// Frame looking from eye at target, x horizontal; false when they meet.
bool lookAt(View& v, const double* eye, const double* target)
{
    double z[3] = {eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]};
    const double l = length(z);
    if (!(l > tolerance())) return false;
    for (double& c : z) c /= l;
    double x[3] = {-z[1], z[0], 0.0};  // (0, 0, 1) x z
    double lx = length(x);
    if (!(lx > 1e-12)) {
        std::copy(v.frame.begin() + 3, v.frame.begin() + 6, x);
        lx = length(x);
        if (!(lx > 1e-12)) return false;
    }
    for (double& c : x) c /= lx;
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    std::copy(eye, eye + 3, v.frame.begin());
    std::copy(x, x + 3, v.frame.begin() + 3);
    std::copy(y, y + 3, v.frame.begin() + 6);
    std::copy(z, z + 3, v.frame.begin() + 9);
    std::copy(target, target + 3, v.target.begin());
    return true;
}

void scaleExtents(View& v, double k)
{
    for (double& e : v.extents) e *= k;
}

// The beep at a zoom or dolly limit sounds once until a step goes through.
bool gBeeped = false;
int32_t limit()
{
    if (!gBeeped) ajwBeep(500, 25);
    gBeeped = true;
    return 1;
}

// Applies the working view to the window and repaints it.
void apply(int32_t n, const View& v)
{
    const int i = n - 1;
    writeView(n, v);
    awSetDrawMode(n, 1);
    awBuildProjection(n);
    awLoadViewMatrices(n);
    S().setDisplayScale(awGetProjection(n) == 2 ? T().drawScaleRatio[i] : T().viewScale[i]);
    if (T().viewOptions[i][1] == 3) {
        S().resetWinDisplay(n);
        S().boxCacheDrop(n);
        S().repaint(n);
    } else {
        awRedrawWin(n);
    }
    awSetDrawMode(n, 0);
}

// ---- the panel ---------------------------------------------------------------------------------

int32_t gPanel = 0;
int32_t gLevel = 3;  // 1 "水平" on, 3 off

void cellText(int32_t field, int32_t cell, double value, int decimals)
{
    char text[32];
    const int len = std::snprintf(text, sizeof text, "%10.*f", decimals, value);
    S().panelCell(gPanel, 1, field, 1, cell, 0, text, std::clamp(len, 0, 31));
}

void fillFields(int32_t n)
{
    if (gPanel == 0) return;
    const View v = readView(n);
    double pts[6] = {v.frame[0], v.frame[1], v.frame[2], v.target[0], v.target[1], v.target[2]};
    S().workFramePoints(n, pts, 2, 1);
    for (int c = 0; c < 3; ++c) {
        cellText(2, c + 1, pts[c], 1);
        cellText(4, c + 1, pts[3 + c], 1);
    }
    cellText(6, 1, v.nearD, 1);
    cellText(6, 2, v.farD, 1);
    if (awGetProjection(n) == 2) cellText(6, 3, awMoveViewAngle(n), 2);
}

void refuse()
{
    S().showError("awmviw_", kRefused, 1);
}

// Eye and target in the work frame become the window's view.
int32_t takePoints(int32_t n, double* eyeW, double* targetW)
{
    const double d[3] = {eyeW[0] - targetW[0], eyeW[1] - targetW[1], eyeW[2] - targetW[2]};
    const int32_t g = group(n);
    double sq = d[0] * d[0] + d[1] * d[1] + (g == 1 ? d[2] * d[2] : 0.0);
    const double tol = tolerance();
    if (g == 2 || g == 4) sq = tol * tol;  // plan and section views always pass
    if (sq < tol * tol) return refuse(), kRefused;
    double pts[6] = {eyeW[0], eyeW[1], eyeW[2], targetW[0], targetW[1], targetW[2]};
    S().workFramePoints(n, pts, 2, 0);
    View v = readView(n);
    if (!lookAt(v, pts, pts + 3)) return refuse(), kRefused;
    S().pushViewHistory(n);
    writeView(n, v);
    return 0;
}

}  // namespace

void resetMoveDialog()
{
    moveDialogWin = 0;
    std::memset(viewDisplayFlags, 0, sizeof viewDisplayFlags);
    gPanel = 0;
    gLevel = 3;
    gBeeped = false;
}

}  // namespace kv::view

using namespace kv::view;

double awMoveViewAngle(int32_t window)
{
    if (!exists(window)) return 0.0;
    const View v = readView(window);
    if (!(v.nearD > 0.0)) return 0.0;
    return 2.0 * std::atan(((v.extents[2] - v.extents[0]) / 2.0) / v.nearD) * 180.0 / kPi;
}

int32_t awMoveViewTyped(int32_t window, int32_t field, int32_t cell, const char* text, int32_t length)
{
    if (!exists(window) || cell < 1 || cell > 3) return kRefused;
    double value = 0.0;
    if (m_aaatof(text, length, &value) != 0 || !std::isfinite(value)) return refuse(), kRefused;
    View v = readView(window);
    const double tol = tolerance();
    if (field == 2 || field == 4) {
        double pts[6] = {v.frame[0], v.frame[1], v.frame[2], v.target[0], v.target[1], v.target[2]};
        S().workFramePoints(window, pts, 2, 1);
        double* p = field == 2 ? pts : pts + 3;
        p[cell - 1] = value;
        // Level walking and elevation views keep eye and target at one height.
        if (cell == 3 && (gLevel == 1 || group(window) == 3)) (field == 2 ? pts[5] : pts[2]) = value;
        const int32_t r = takePoints(window, pts, pts + 3);
        fillFields(window);
        return r;
    }
    if (field != 6) return kRefused;
    if (cell == 1) {
        if (value < 0.0) return refuse(), kRefused;
        if (value < tol) value = 1.0;
        if (awGetProjection(window) == 2 && v.nearD > 0.0) {
            const double k = value / v.nearD;
            v.scale /= k;
            scaleExtents(v, k);
        }
        v.nearD = value;
    } else if (cell == 2) {
        if (!(value > v.nearD)) return refuse(), kRefused;
        v.farD = value;
    } else {
        if (awGetProjection(window) != 2) return kRefused;
        const double angle = std::clamp(value, 0.01, 170.0);
        const double width = 2.0 * v.nearD * std::tan(angle * kPi / 360.0);
        const double w = v.extents[2] - v.extents[0];
        if (!(w > 0.0) || !(width > 0.0)) return refuse(), kRefused;
        const double k = width / w;
        v.scale /= k;
        scaleExtents(v, k);
    }
    S().pushViewHistory(window);
    writeView(window, v);
    fillFields(window);
    return 0;
}

int32_t awMoveViewStep(int32_t window, int32_t mode, int32_t x0, int32_t y0, int32_t xp, int32_t yp, int32_t x,
                       int32_t y, int32_t modifiers)
{
    if (!exists(window)) return 1;
    const int i = window - 1;
    const bool ctrl = (modifiers & 1) != 0, shift = (modifiers & 2) != 0;
    if (!ctrl && !shift) {
        if (walkFlags & 1) y = y0;
        else if (walkFlags & 2) x = x0;
    }
    const auto& rc = T().clientRect[i];
    const double l = rc[0], b = rc[1], r = rc[2], t = rc[3];
    if (!(r > 0.0) || !(b > 0.0) || !(r - l > 0.0) || !(b - t > 0.0)) return 1;
    const double sx = std::abs(x - x0) / (r / 6.0), sy = std::abs(y - y0) / (b / 6.0);
    const double fx = (x - xp) / (r - l), fy = (yp - y) / (b - t);
    View v = readView(window);
    double* eye = v.frame.data();
    double* target = v.target.data();
    const double W = v.extents[2] - v.extents[0], H = v.extents[3] - v.extents[1];
    const double dv[3] = {eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]};
    const double d = length(dv);
    const bool persp = awGetProjection(window) == 2;
    const int32_t g = group(window);
    static constexpr double kVertical[3] = {0, 0, 1};
    double horizontal[3] = {v.frame[3], v.frame[4], v.frame[5]};
    const double lh = length(horizontal);
    if (lh > 0.0)
        for (double& c : horizontal) c /= lh;
    const double s = persp ? 100000.0 * fx : W * fx;
    const bool orbit = (mode == 0) != ctrl;
    if (orbit) {
        if (!shift) {
            if ((persp && gLevel != 1) || g == 1) turnAbout(v, eye, target, horizontal, -(1.1 * kPi * fy * sy));
            turnAbout(v, eye, target, kVertical, 1.1 * kPi * fx * sx);
        } else {
            if (persp) {
                const double f = fy < 0 ? 1.0 / (1.0 - 10.0 * fy * sy) : 1.0 + 10.0 * fy * sy;
                if (v.scale * f < 1e-5 || 5.0 / (v.scale * f) < tolerance()) return limit();
                v.scale *= f;
                scaleExtents(v, 1.0 / f);
            }
            if (g != 2) {
                const double step = -8.0 * fy * d * sy;
                const double* z = v.frame.data() + 9;
                const double along = dot(dv, z) + step;
                if (along < 1.0) return limit();
                for (int j = 0; j < 3; ++j) eye[j] += step * z[j];
            }
            for (int j = 0; j < 3; ++j) {
                eye[j] += s * v.frame[3 + j];
                target[j] += s * v.frame[3 + j];
            }
        }
    } else {
        if (g != 1) return 0;
        const double* xa = v.frame.data() + 3;
        const double* za = v.frame.data() + 9;
        if (shift) {
            const double side = sx * s, forward = -100000.0 * fy * sy;
            for (int j = 0; j < 3; ++j) {
                const double m = (j < 2 ? side * xa[j] : 0.0) + (j < 2 || !persp ? forward * za[j] : 0.0);
                eye[j] += m;
                target[j] += m;
            }
        } else if (persp && gLevel == 1) {
            for (int j = 0; j < 2; ++j) {
                const double m = 100000.0 * fx * xa[j] - 100000.0 * fy * za[j];
                eye[j] += m;
                target[j] += m;
            }
        } else {
            double a1 = -(1.2 * kPi * fx * sx), a2 = 1.2 * kPi * fy * sy;
            if (!persp && d > 0.0) {
                a1 *= W / d;
                a2 *= H / d;
            }
            turnAbout(v, target, eye, kVertical, a1);
            double hx[3] = {v.frame[3], v.frame[4], v.frame[5]};
            const double lx = length(hx);
            if (lx > 0.0)
                for (double& c : hx) c /= lx;
            turnAbout(v, target, eye, hx, a2);
        }
    }
    gBeeped = false;
    apply(window, v);
    return 0;
}

int32_t awmviw_(int32_t mode, int32_t* window, int32_t* source, int32_t* event, double* point)
{
    point[0] = 0.0;
    if (rotateRunning) return 0;
    const int32_t n = *window;
    if (!exists(n)) {
        *event = -1;
        return 0;
    }
    const int i = n - 1;
    viewBusy = 1;
    moveDialogWin = n;
    S().guidePush();
    if (walkWorkFile[0] == '\0') {
        // Shared with the walk-through scripts: made once, exclusively.
        char folder[260] = {};
        if (S().temporaryFolder(folder, sizeof folder) != 0) {
            int32_t len = 0;
            if (m_aigtph(folder, sizeof folder, &len) != 0) folder[0] = '\0';
        }
        char name[260] = {};
        if (folder[0] != '\0' && m_aigtmp(folder, name) == 0) std::memcpy(walkWorkFile, name, sizeof name);
    }
    // The panel.
    gPanel = awGetProjection(n) == 2 ? 124 : 123;
    gLevel = 3;
    {
        int32_t x = 0, h = 0, pw = 0, ph = 0;
        S().panelSize(gPanel, &pw, &ph);
        if (popupAtCursor == 1) {
            kvui::Point p{};
            kvui::getCursorPos(&p);
            S().panelMove(gPanel, p.x - 10, p.y - 10);
        } else {
            S().stripButtonPos(n, &x, &h);
            S().panelMove(gPanel, x, T().clientRect[i][1] - ph);
        }
    }
    if (S().panelOpen(gPanel) != 0) gPanel = 0;
    fillFields(n);
    int32_t motion = 0, buttonUp = 0;
    myGetMotionEvents(&motion);
    myGetButtonUpEvents(&buttonUp);
    mySetMotionEvents(1);
    mySetButtonUpEvents(1);

    for (bool done = false; !done;) {
        int32_t ctrlDown = 0;
        myIsCtrlDown(&ctrlDown);
        S().setCursorShape((mode == 0) != (ctrlDown != 0) ? 49 : 50);
        const View start = readView(n);
        const int32_t redraws = T().redrawCount[i];
        awMenuInput(source, event, point);
        if (T().redrawCount[i] != redraws) {
            fillFields(n);
            continue;
        }
        const int32_t e = *event;
        if (e == 999 || e == 30) break;
        if (e == 3) {
            *event = -1;
            break;
        }
        if (e == 600 || e == 601) continue;
        if (gPanel != 0 && *source == gPanel) {
            if (e == 15) {
                S().panelClose(gPanel);
                gPanel = 0;
            } else if (e == 301) {
                if (!(viewDisplayFlags[i] & 1)) viewDisplayFlags[i] ^= 2;
            } else if (e == 300) {
                int32_t sub = 0, pane = 0, field = 0, row = 0, cell = 0, len = 0;
                char text[64];
                S().panelEventCell(&sub, &pane, &field, &row, &cell);
                if (S().panelCellText(gPanel, field, cell, text, sizeof text, &len) == 0)
                    awMoveViewTyped(n, field, cell, text, std::clamp<int32_t>(len, 0, sizeof text));
            }
            continue;
        }
        if (*source > 0 && e != 10) break;  // another sub-window's event is the caller's
        if (*source != -n || (e != 1 && e != 7)) continue;
        // A drag in the window itself.
        int32_t pane = 0, x0 = 0, y0 = 0;
        S().eventPos(400 + n, &pane, &x0, &y0);
        int32_t xp = x0, yp = y0, keys = 0;
        myModifierState(&keys);
        for (;;) {
            awMenuInput(source, event, point);
            if (*event == 999) {
                done = true;
                break;
            }
            if (*event == 3) {
                writeView(n, start);
                apply(n, start);
                fillFields(n);
                break;
            }
            if (*event == 4) {
                const View now = readView(n);
                writeView(n, start);
                S().pushViewHistory(n);
                writeView(n, now);
                break;
            }
            if (*event != 10 || *source != -n) continue;
            int32_t x = 0, y = 0, m = 0;
            S().eventPos(400 + n, &pane, &x, &y);
            myModifierState(&m);
            awMoveViewStep(n, mode, x0, y0, xp, yp, x, y, m);
            if (m != keys) {
                x0 = xp;
                y0 = yp;
                keys = m;
            }
            xp = x;
            yp = y;
            fillFields(n);
        }
        ++T().redrawCount[i];
    }
    mySetMotionEvents(motion);
    mySetButtonUpEvents(buttonUp);
    S().boxCacheDrop(n);
    if (gPanel != 0) S().panelClose(gPanel);
    gPanel = 0;
    S().setCursorShape(0);
    walkFlags = 0;
    S().guidePop();
    viewBusy = 0;
    moveDialogWin = 0;
    return 0;
}
