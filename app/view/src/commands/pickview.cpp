// Views turned by picked points and the eye-height box of a plan window.
//
// Invariants
//  - A command leaves the point input, overlays and motion events as it
//    found them (PickSession) and closes its box on every way out.
//  - awjviwTwin gives back the "軸角" buttons of "TOOLJ" on every way out.
//  - Unusable picks (coincident points, a third point on the line of the
//    first two, an eye on its target) change nothing and are asked again.
#include "forms/messages.h"
#include "view/pickview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "../internal.h"
#include "db/coordsys.h"
#include "hlwaz/numtext.h"
#include "menus/menudb.h"
#include "menus/scripts.h"
#include "pickinput.h"
#include "view/boxcache.h"
#include "view/fitzoom.h"
#include "view/history.h"
#include "view/planepanel.h"
#include "view/strip.h"
#include "view/strip2.h"
#include "view/toolkithooks.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "window/events.h"
#include "window/modal.h"

using namespace kv::view;

namespace {

constexpr int32_t kEyeBox = 126;
constexpr int32_t kEyeBytes = 10;
// Indexed by the number of points already taken, so each pick has its own guidance.
constexpr int32_t kGuides[3] = {3131, 3132, 3133};

double dist(const double* a, const double* b)
{
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// The foot of the perpendicular from p on the line a b (a for a point line).
void footOn(const double* a, const double* b, const double* p, double* foot)
{
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double dd = dot3(d, d);
    // t is not clamped, so the foot may lie beyond either end. With a = (0,0,0), b = (10,0,0) and
    // p = (3,4,0), t = 30 / 100 = 0.3 and the foot is (3,0,0).
    const double t = dd > 0 ? ((p[0] - a[0]) * d[0] + (p[1] - a[1]) * d[1] + (p[2] - a[2]) * d[2]) / dd : 0;
    for (int k = 0; k < 3; ++k) foot[k] = a[k] + t * d[k];
}

// The three axes of picks p1, p2, p3: false when p3 lies on the line.
bool axesOf(const double* p1, const double* p2, const double* p3, double eps, double* x, double* y, double* z)
{
    // Both lengths are checked before they divide, and the outputs stay unwritten on false. Picks
    // (0,0,0), (10,0,0), (3,4,0) give x = (1,0,0), y = (0,1,0) and, as their cross product, z =
    // (0,0,1).
    const double l = dist(p1, p2);
    if (l < eps) return false;
    double f[3];
    footOn(p1, p2, p3, f);
    const double h = dist(p3, f);
    if (h < eps) return false;
    for (int k = 0; k < 3; ++k) {
        x[k] = (p2[k] - p1[k]) / l;
        y[k] = (p3[k] - f[k]) / h;
    }
    z[0] = x[1] * y[2] - x[2] * y[1];
    z[1] = x[2] * y[0] - x[0] * y[2];
    z[2] = x[0] * y[1] - x[1] * y[0];
    return true;
}

std::string eyeText(double h)
{
    char text[64] = {};
    int32_t count = 0;
    m_aaftoa(h, kEyeBytes, 1, text, &count);
    // The clamp keeps the reported count within the 64-byte buffer, whatever the conversion
    // returns.
    return std::string(text, static_cast<size_t>(std::clamp(count, 0, 63)));
}

void releaseTwinButtons()
{
    int32_t id = 0;
    bnFindCommand("TOOLJ", 5, &id);
    if (id == 0) return;
    bnReleaseByNameEx(id, "軸角", 4);
    bnReleaseByNameEx(id, "軸角２", 6);
    bnReleaseByNameEx(id, "軸角３", 6);
}

// How a point loop ended: all points taken, or the command ends.
enum class Picks { Taken, End };

// Handles an event of another sub-window while picking: true when it was
// taken (picking goes on), false when the command ends with it.
using SubEvent = bool (*)(void* context, int32_t source, int32_t event);

// pickPoints both reads and writes this: a twin run resets count after the first pick, so the
// caller must look at count again before using the points.
struct Loop {
    int32_t count = 3;
    bool twin = false;        // the first pick chooses the window
    SubEvent sub = nullptr;   // events of the command's own box
    void* context = nullptr;
    int32_t window = 0;       // the window of the first pick
};

// Picks loop.count points into pts (current system).
Picks pickPoints(Loop& loop, double pts[3][3], int32_t* window, int32_t* event)
{
    const double eps = lengthTolerance();
    int32_t source = *window, e = 0;
    // k moves on only when a point is accepted, so each continue asks for the same point again,
    // except after event 3, which steps back first.
    for (int k = 0; k < loop.count;) {
        // The band hangs on the first point for the third pick too, not on the second.
        if (k == 0) bandOff();
        else bandFrom(pts[0]);
        double p[3] = {0, 0, 0};
        if (!askPoint(kGuides[k], &source, &e, p)) {
            *event = -1;
            return Picks::End;
        }
        *window = source;
        *event = e;
        // The caller gets event 999 unchanged, while events -1 and 30 are passed over and the
        // point is asked again.
        if (e == 999) return Picks::End;
        if (e == -1 || e == 30) continue;
        // Event 3 takes back the last point: with two taken, k drops to 1 and the second is asked
        // again. With none taken it ends the command, reported as -1.
        if (e == 3) {
            if (k == 0) {
                *event = -1;
                return Picks::End;
            }
            bandOff();
            --k;
            continue;
        }
        // A negative source is a pick in a picture window, -4 meaning window 4; positive ones are
        // other sub-windows. Only event 1 counts as a point here.
        if (source < 0) {
            if (e != 1) continue;
            if (k == 1 && dist(p, pts[0]) < eps) continue;
            if (k == 2) {
                double x[3], y[3], z[3];
                // axesOf serves only as a test here; threePointView works the axes out again from
                // the stored points.
                if (dist(p, pts[0]) < eps || dist(p, pts[1]) < eps || !axesOf(pts[0], pts[1], p, eps, x, y, z))
                    continue;
            }
            if (k == 0) {
                loop.window = -source;
                if (loop.twin) {
                    // The window of the first pick decides how many follow.
                    const int32_t c = exists(loop.window) ? awViewClass(loop.window) : 0;
                    // A window that does not exist has class 0 here and is refused along with the
                    // unsuitable classes.
                    if (c != 2 && c != 3) {
                        azmShowError("awjviw", 3101, 0);
                        *event = -1;
                        return Picks::End;
                    }
                    // Class 3 needs two points and class 2 three. The loop condition reads count
                    // afresh, so the change takes effect at once.
                    loop.count = c == 3 ? 2 : 3;
                }
            }
            std::copy_n(p, 3, pts[k]);
            ++k;
            continue;
        }
        if (source == 0) continue;
        // The command's own box sees the event first. What it declines ends the picking, except
        // event 10, and window and event are then already set for the caller.
        if (loop.sub && loop.sub(loop.context, source, e)) continue;
        if (e == 10) continue;
        return Picks::End;
    }
    bandOff();
    return Picks::Taken;
}

// The three-point view of a perspective or axonometric window w.
void threePointView(int32_t w, const double pts[3][3])
{
    const double eps = lengthTolerance();
    double x[3], y[3], z[3];
    // Both refusals come before the history push, so unusable points leave neither a changed
    // camera nor a history entry.
    if (!axesOf(pts[0], pts[1], pts[2], eps, x, y, z)) return;
    const int i = w - 1;
    auto& frame = T().viewFrame[i];
    auto& target = T().viewTarget[i];
    const double d = dist(frame.data(), target.data());
    if (d < eps) return;
    bandOff();
    awPushViewHistory(w);
    for (int k = 0; k < 3; ++k) {
        target[k] = pts[0][k];
        // The eye keeps its old distance from the target: with d = 50 and z = (0,0,1) it lands 50
        // above the first pick. The frame holds the eye first, then the x, y and z axes.
        frame[k] = pts[0][k] + d * z[k];
        frame[3 + k] = x[k];
        frame[6 + k] = y[k];
        frame[9 + k] = z[k];
    }
    const double plane[12] = {pts[0][0], pts[0][1], pts[0][2], x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]};
    awSetDrawMode(w, 3);
    awResetWorkPlane(w, plane);
    awSetDrawMode(w, -1);
    redrawAfterCamera(w);
    awtdsp(w);
    awWorkPlanePanel(-1);
}

// ---- the eye-height box of a plan window ------------------------------------------------------

struct EyeBox {
    int32_t w = 0;
    // True only while the panel is really open; each place that closes it during picking clears
    // this, so planCommand does not close it twice.
    bool open = false;
};

void placeEyeBox(int32_t w)
{
    int32_t bw = 0, bh = 0;
    S().panelSize(kEyeBox, &bw, &bh);
    // Started from a popup, the box appears at the cursor, shifted by 10 pixels; otherwise it
    // stands on the picture's lower edge at the strip item's x.
    if (awCmdFromPopup != 0) {
        kvui::Point p{};
        kvui::getCursorPos(&p);
        S().panelMove(kEyeBox, p.x - 10, p.y - 10);
        return;
    }
    int32_t x = 0, h = 0;
    awStripItemPos(w, &x, &h);
    S().panelMove(kEyeBox, x, belowPicture(w, bh));
}

void fillEyeBox(const EyeBox& box)
{
    const std::string text = eyeText(T().planHeight[box.w - 1]);
    kv::view::dialogHooks().setFieldText(kEyeBox, 2, 1, text.data(), static_cast<int32_t>(text.size()));
}

// A typed eye height: the eye moves by the change of height.
void applyEyeHeight(EyeBox& box)
{
    char text[kEyeBytes + 6] = {};
    int32_t length = 0;
    kv::view::dialogHooks().fieldText(kEyeBox, 2, 1, text, sizeof text, &length);
    // One byte of the buffer is kept back, so the length stays at 15 or less even if the field
    // reports more.
    length = std::clamp<int32_t>(length, 0, sizeof text - 1);
    double h = 0;
    // Empty, unreadable and non-finite input is refused before anything changes, and the text is
    // selected for retyping.
    if (length == 0 || m_aaatof(text, length, &h) != 0 || !std::isfinite(h)) {
        azmShowError("awjviw", 4001, 1);
        kv::view::dialogHooks().selectFieldText(kEyeBox, 2, 1);
        return;
    }
    const std::string shown = eyeText(h);
    // The field is rewritten only when the formatted height differs from what was typed.
    if (shown != std::string(text, static_cast<size_t>(length)))
        kv::view::dialogHooks().setFieldText(kEyeBox, 2, 1, shown.data(), static_cast<int32_t>(shown.size()));
    bandOff();
    const int32_t w = box.w;
    const int i = w - 1;
    awPushViewHistory(w);
    // Must run before planHeight is overwritten, as it needs the old value. From 1500 to 1800, an
    // eye at z = 5000 goes to 5300, so its offset from the plan height is kept.
    T().viewFrame[i][2] += h - T().planHeight[i];
    T().planHeight[i] = h;
    redrawAfterCamera(w);
}

bool eyeBoxEvent(void* context, int32_t source, int32_t event)
{
    auto& box = *static_cast<EyeBox*>(context);
    // An event from elsewhere closes the open box, unless it is event 10, and false lets
    // pickPoints decide how to go on.
    if (source != kEyeBox || !box.open) {
        if (box.open && event != 10) {
            S().panelClose(kEyeBox);
            box.open = false;
        }
        return false;
    }
    // Closing the box does not end the command: true is returned and the picking continues without
    // it.
    if (event == 15) {
        S().panelClose(kEyeBox);
        box.open = false;
    } else if (event == 300) {
        applyEyeHeight(box);
    } else {
        bandOff();
    }
    return true;
}

void planCommand(int32_t w, int32_t* window, int32_t* event)
{
    EyeBox box{w};
    placeEyeBox(w);
    // If the panel fails to open, the two picks still run, and eyeBoxEvent declines every event
    // because open stays false.
    if (S().panelOpen(kEyeBox) == 0) {
        box.open = true;
        fillEyeBox(box);
        S().panelShow(kEyeBox);
    }
    Loop loop;
    loop.count = 2;
    loop.sub = eyeBoxEvent;
    loop.context = &box;
    double pts[3][3] = {};
    *window = w;
    if (pickPoints(loop, pts, window, event) == Picks::Taken) {
        awSetViewByPoints(w, &pts[0][0]);
        *event = -1;
    }
    if (box.open) S().panelClose(kEyeBox);
}

int32_t viewByPoints(int32_t* window, int32_t* event, double* point, bool twin)
{
    // The output point is only zeroed; the picked points are not handed back through it.
    if (point) std::fill_n(point, 3, 0.0);
    int32_t dummy = 0;
    if (!event) event = &dummy;
    int32_t start = window ? *window : 0;
    if (!twin && (S().rotationRunning() != 0)) return 0;
    if (!exists(start)) {
        *event = -1;
        if (twin) releaseTwinButtons();
        return 0;
    }
    const int32_t cls = awViewClass(start);
    if (twin && cls != 2 && cls != 3) {
        azmShowError("awjviw", 3101, 0);
        *event = -1;
        releaseTwinButtons();
        return 0;
    }
    int32_t w = start;
    {
        // The inner block ends the session, and so restores the input states, before the twin
        // buttons are released.
        PickSession session;
        if (!twin && cls == 3) {
            planCommand(start, &w, event);
        } else if (cls == 2 || cls == 3) {
            Loop loop;
            loop.twin = twin;
            double pts[3][3] = {};
            if (pickPoints(loop, pts, &w, event) == Picks::Taken) {
                // In a twin run the first pick names the window to turn, which may differ from the
                // one the command started in.
                const int32_t target = twin ? loop.window : start;
                if (loop.count == 2) awSetViewByPoints(target, &pts[0][0]);
                else threePointView(target, pts);
                *event = -1;
            }
        } else {
            *event = -1;
        }
    }
    // pickPoints stores the raw source in w, so after a last pick in window 4 the caller receives
    // -4.
    if (window) *window = w;
    if (twin) releaseTwinButtons();
    return 0;
}

}  // namespace

namespace {

// Points of the current system into window n's own system.
void intoWindowSystem(int32_t n, double* points, int32_t count)
{
    const int32_t cs = a7CurrentCoordSystem();
    const int32_t own = T().viewFrameCs[n - 1];
    // Converts in place, with the same array as input and output, so callers pass a copy of their
    // points.
    if (cs != own) a7PointsBetween(cs, points, count, own, points);
}

bool sectionCamera(int32_t w, const double* points, double eps)
{
    const int i = w - 1;
    double p[9];
    std::copy_n(points, 9, p);
    intoWindowSystem(w, p, 3);
    double* p1 = p;
    double* p2 = p + 3;
    double* p3 = p + 6;
    // Lifting the first two points to the third one's height makes the line level, so the view
    // direction n is horizontal.
    p1[2] = p2[2] = p3[2];
    const double dx = p2[0] - p1[0], dy = p2[1] - p1[1];
    const double l2 = dx * dx + dy * dy;
    // Compares squares to spare a root. Two points one above the other also fail here, since only
    // the plan distance counts.
    if (l2 <= eps * eps) return false;
    double f[3];
    footOn(p1, p2, p3, f);
    double n[3] = {p3[0] - f[0], p3[1] - f[1], p3[2] - f[2]};
    if (n[0] * n[0] <= eps * eps && n[1] * n[1] <= eps * eps && n[2] * n[2] <= eps * eps) return false;
    const double len = std::sqrt(dot3(n, n));
    for (double& c : n) c /= len;
    const double t = (dx * (p3[0] - p1[0]) + dy * (p3[1] - p1[1])) / l2;
    auto& frame = T().viewFrame[i];
    // The origin is the foot of the third point on the line. For (0,0), (10,0) and (3,4), t = 0.3,
    // the origin is (3,0), n = (0,1,0), x = (-1,0,0) and y points straight up.
    frame = {p1[0] + t * dx, p1[1] + t * dy, p3[2], -n[1], n[0], 0, 0, 0, 1, n[0], n[1], n[2]};
    double mx = 0, my = 0;
    pixelSize(&mx, &my);
    const double scale = T().viewScale[i];
    // Pixel size over view scale gives model length per pixel: 0.25 / 0.01 = 25, so 800 pixels
    // reach 10000 to each side of the origin. A scale of zero or less is left out.
    const double s = scale > 0 ? mx / scale : mx;
    const double hw = clientWidth(w) * s / 2, hh = clientHeight(w) * s / 2;
    T().viewExtents[i] = {-hw, -hh, hw, hh};
    return true;
}

bool planCamera(int32_t w, const double* points, double* plane)
{
    const int i = w - 1;
    double q[3] = {0, 0, 0};
    // Must come before the frame is changed: q is the first point in the old view's coordinates,
    // needed for the shift of the extents below.
    awModelToView(a7CurrentCoordSystem(), points, 1, w, q);
    double p[6];
    std::copy_n(points, 6, p);
    intoWindowSystem(w, p, 2);
    const double dx = p[3] - p[0], dy = p[4] - p[1];
    const double l = std::hypot(dx, dy);
    // Written as a negation so that a NaN length is refused as well as zero.
    if (!(l > 0)) return false;
    const double x[3] = {dx / l, dy / l, 0};
    auto& frame = T().viewFrame[i];
    // frame[2] is left alone, so the eye keeps its height. Points (0,0) and (3,4) give x =
    // (0.6,0.8,0) and y = (-0.8,0.6,0).
    frame[0] = p[0];
    frame[1] = p[1];
    frame[3] = x[0], frame[4] = x[1], frame[5] = 0;
    frame[6] = -x[1], frame[7] = x[0], frame[8] = 0;
    frame[9] = 0, frame[10] = 0, frame[11] = 1;
    if (T().viewOptions[i][kOptDisplay] == 3) {
        T().viewTarget[i][0] = p[0];
        T().viewTarget[i][1] = p[1];
    } else {
        auto& box = T().viewExtents[i];
        // The first point becomes the view origin, so taking off its old position keeps it at the
        // same place in the picture: with q[0] = 20, a range of 0 to 100 becomes -20 to 80.
        box[0] -= q[0], box[2] -= q[0];
        box[1] -= q[1], box[3] -= q[1];
    }
    std::copy_n(points, 3, plane);
    std::copy_n(frame.begin() + 3, 9, plane + 3);
    return true;
}

}  // namespace

int32_t awjviw(int32_t* window, int32_t* event, double* point) { return viewByPoints(window, event, point, false); }

int32_t awjviwTwin(int32_t* window, int32_t* event, double* point) { return viewByPoints(window, event, point, true); }

// Reads three points for class 5 and two for class 3. The result is 0 on every path, so it does
// not tell whether the view changed.
int32_t awSetViewByPoints(int32_t w, const double* points)
{
    if (!exists(w) || !points) return 0;
    const double eps = lengthTolerance();
    awPushViewHistory(w);
    const int32_t cls = awViewClass(w);
    double plane[12] = {};
    if (cls == 5) {
        if (!sectionCamera(w, points, eps)) return 0;
    } else if (cls == 3) {
        if (!planCamera(w, points, plane)) return 0;
    } else {
        return 0;
    }
    awRestoreLimitBox(w);
    if (cls == 3) {
        int32_t mode = 0;
        awGetDrawMode(w, &mode);
        // The draw mode is switched around the plane reset only when it was 0; a mode already set
        // by the caller stays in force.
        if (mode == 0) awSetDrawMode(w, 3);
        awResetWorkPlane(w, plane);
        if (mode == 0) awSetDrawMode(w, -1);
    }
    awBuildProjection(w);
    if (T().viewOptions[w - 1][kOptDisplay] == 2) {
        // The journal flag is put back as found, since a caller may already have set it.
        const int32_t held = awGetNoJournal();
        awSetNoJournal(1);
        awRefreshAfterView(w, 1);
        awSetNoJournal(held);
    } else {
        awRefreshAfterView(w, 0);
    }
    aoBoxCacheDrop(w);
    awtdsp(w);
    ++T().viewSerial[w - 1];
    return 0;
}

int32_t awPointSnap(int32_t* window, int32_t* event, double* point) { return S().pointSnap(window, event, point); }

void aqGetRubberBand(int32_t* type, double* points, int32_t max, int32_t* count)
{
    int32_t t = 0, n = 0;
    double anchors[30] = {};
    S().rubberBand(&t, anchors, 10, &n);
    // max counts points, so the caller's array needs 3 * max numbers. A band of four points with
    // max = 2 copies six numbers and reports 2; a negative max counts as 0.
    n = std::clamp(n, 0, std::min<int32_t>(10, std::max<int32_t>(max, 0)));
    if (points) std::copy_n(anchors, 3 * n, points);
    if (type) *type = t;
    if (count) *count = points ? n : 0;
}
