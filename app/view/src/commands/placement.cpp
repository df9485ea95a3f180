// Pan, centre and scale, the camera turned to its target, the view angle and
// the camera from a frame.
//
// Invariants
//  - Window numbers outside 1..100 are never indexes.
//  - Only the view angle and the camera frame push the view history; the
//    other primitives leave that to their callers.
//  - awNoJournal is restored by whoever holds it.
#include "view/displayhooks.h"
#include "view/placement.h"

#include <algorithm>
#include <cmath>

#include "../internal.h"
#include "db/coordsys.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "view/boxcache.h"
#include "view/dispoverlay.h"
#include "view/fitzoom.h"
#include "view/history.h"
#include "view/projection.h"
#include "view/props.h"
#include "view/readfigure.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "view/windowophooks.h"
#include "view/workplane.h"

using kv::view::exists;
using kv::view::kWindows;
using kv::view::S;
using kv::view::T;

namespace {

// Falls back to 1e-9 when m_a6z7eg leaves zero, a negative number or a NaN, so callers compare
// against a positive length.
double eps()
{
    double e = 0;
    m_a6z7eg(&e);
    return e > 0 ? e : 1e-9;
}

bool threeD(int i) { return T().viewOptions[i][kv::view::kOptDisplay] == 3; }
bool perspective(int i) { return T().viewOptions[i][kv::view::kOptProjection] == 2; }
int32_t cs(int i) { return T().viewFrameCs[i] != 0 ? T().viewFrameCs[i] : a7CurrentCoordSystem(); }

double distance3(const double* a, const double* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

void normalise(double* v)
{
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0) v[0] /= l, v[1] /= l, v[2] /= l;
}

void cross(const double* a, const double* b, double* out)
{
    // The product is complete in r before out is written, so out may be one of the inputs.
    const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    out[0] = r[0], out[1] = r[1], out[2] = r[2];
}

// Moves the eye to m and the target by the same difference.
void moveEyeTo(int i, const double* m)
{
    auto& f = T().viewFrame[i];
    auto& t = T().viewTarget[i];
    for (int k = 0; k < 3; ++k) {
        // The target moves first because the shift is read from the old eye position. Eye and
        // target keep their distance and direction, so the axes of the frame stay valid.
        t[k] += m[k] - f[k];
        f[k] = m[k];
    }
}

// Takes the numerically largest flags among the other windows attached to n, and n's own when none
// of those is above zero. The bits are not merged: 1 and 2 give 2.
int32_t largestMoveFlags(int32_t n)
{
    int32_t flags = 0;
    for (int32_t a = 1; a <= kWindows; ++a)
        if (a != n && exists(a) && T().parentWin[a - 1] == n) flags = std::max(flags, T().moveFlags[a - 1]);
    return flags != 0 ? flags : T().moveFlags[n - 1];
}

// Finds half the width and height of the view at the new scale, then moves the box in a flat view,
// or moves the camera and centres the box on zero in a 3D one. Callers check the window, centre
// and scale beforehand.
void centreCommon(int32_t n, const double* centre, double scale, bool own)
{
    const int i = n - 1;
    auto& t = T();
    double mx = 0, my = 0;
    kv::view::pixelSize(&mx, &my);
    double hw = 0, hh = 0;
    const bool sub = own && t.parentWin[i] != 0 && exists(t.parentWin[i]);
    if (sub) {
        awPlaceSubView(t.parentWin[i], n);
        const auto& q = t.subViewPlacement[i];
        // The placement box is measured in the parent's view, hence the parent's scale: a box 40
        // wide under a parent scale of 2 gives hw = 40 * 2 / 4 / 2 = 10 at scale 4.
        const double p = t.viewScale[t.parentWin[i] - 1] / scale / 2;
        hw = std::abs(q[2] - q[0]) * p, hh = std::abs(q[3] - q[1]) * p;
    } else {
        const auto& r = t.clientRect[i];
        const double p = mx / scale / 2;
        hw = (r[2] - r[0]) * p, hh = (r[1] - r[3]) * p;
    }
    const double cx = centre[0], cy = centre[1];
    if (threeD(i) && perspective(i)) {
        const double d = t.perspDistance[i];
        const double dist = distance3(t.viewFrame[i].data(), t.viewTarget[i].data());
        // The eye stays and the camera turns toward (cx, cy) at the perspective distance. Crossing
        // the up direction with the sight line, taken without its vertical part, keeps the new X
        // axis level in the view; cx = cy = 0 leaves the axes unchanged.
        double u[3] = {-cx, 0, d};
        normalise(u);
        const double up[3] = {0, 1, 0};
        double axes[9];
        cross(up, u, axes);
        normalise(axes);
        axes[6] = -cx, axes[7] = -cy, axes[8] = d;
        normalise(axes + 6);
        cross(axes + 6, axes, axes + 3);
        const double view[3] = {cx, cy, -dist};
        double target[3], model[9];
        awViewToModel(n, view, 1, cs(i), target);
        awViewToModelVec(n, axes, 3, cs(i), model);
        // The turned axes go in before awLookAtTarget is called, because it reads the X and Y
        // already in the frame to choose the signs of the new ones.
        std::copy(model, model + 9, t.viewFrame[i].begin() + 3);
        std::copy(target, target + 3, t.viewTarget[i].begin());
        awLookAtTarget(target, t.viewFrame[i].data());
        t.viewExtents[i] = {-hw, -hh, hw, hh};
    } else if (threeD(i)) {
        const double view[3] = {cx, cy, 0};
        double m[3];
        awViewToModel(n, view, 1, cs(i), m);
        moveEyeTo(i, m);
        t.viewExtents[i] = {-hw, -hh, hw, hh};
    } else {
        t.viewExtents[i] = {cx - hw, cy - hh, cx + hw, cy + hh};
    }
    t.viewScale[i] = scale;
    awSetDeviceFactors(n);
    if (sub) t.subViewArea[i] = t.viewExtents[i];
}

}  // namespace

void awPanView(int32_t n, int32_t dx, int32_t dy)
{
    if (!exists(n)) return;
    const int i = n - 1;
    auto& t = T();
    double mx = 0, my = 0;
    kv::view::pixelSize(&mx, &my);
    const double s = t.viewScale[i] > 0 ? t.viewScale[i] : 1;
    const int32_t parent = t.parentWin[i];
    if (!threeD(i)) {
        // An attached window moves its own box by the same model distance.
        auto& b = parent != 0 ? t.subViewArea[i] : t.viewExtents[i];
        const double p = mx / s;
        // The picture follows the pointer, so the box goes the other way. With mx 0.25 and scale
        // 2, dx = 10 lowers both x limits by 1.25; y has the opposite sign because pixel rows
        // count downward.
        b[0] -= dx * p, b[2] -= dx * p;
        b[1] += dy * p, b[3] += dy * p;
        if (parent != 0) t.viewExtents[i] = b;
    } else if (!perspective(i)) {
        const double view[3] = {-dx * mx / s, dy * mx / s, 0};
        double m[3];
        awViewToModel(n, view, 1, cs(i), m);
        moveEyeTo(i, m);
    } else {
        const double d = distance3(t.viewFrame[i].data(), t.viewTarget[i].data());
        // The pixel under the view axis is shifted back by the drag and projected onto the picture
        // plane, then stretched to the target's depth: 2 units on a plane at 100 become 6 at
        // distance 300.
        const double centre[3] = {0, 0, -t.perspDistance[i]};
        int32_t px[2];
        awViewToPixels(n, centre, 1, px);
        px[0] -= dx, px[1] -= dy;
        double v[3], onPlane[3];
        awPixelsToView(n, px, 1, v);
        awProjectToPicture(n, v, onPlane);
        const double pd = t.perspDistance[i] > 0 ? t.perspDistance[i] : 1;
        const double view[3] = {onPlane[0] * d / pd, onPlane[1] * d / pd, -d};
        double m[3];
        awViewToModel(n, view, 1, cs(i), m);
        for (int k = 0; k < 3; ++k) {
            t.viewFrame[i][k] += m[k] - t.viewTarget[i][k];
            t.viewTarget[i][k] = m[k];
        }
    }
    if (parent != 0 && exists(parent)) awPlaceSubView(parent, n);
    awBuildProjection(n);
    awUpdateAttachedWins(n);
    if ((largestMoveFlags(n) & 1) == 0) {
        kv::view::Drawing drawing(n);
        awLoadViewMatrices(n);
        awResetPanDisplay(n);
        aoBoxCacheDrop(n);
        kv::view::displayListHooks().repaint(n);
    } else {
        awLoadViewMatrices(n);
    }
    ++t.viewSerial[i];
}

void awScrollPixels(int32_t n, int32_t dx, int32_t dy) { awPanView(n, dx, dy); }

// Does not rebuild the projection, load the matrices or raise the view serial; that is left to the
// caller.
void awPlaceViewCentre(int32_t n, const double* centre, double scale)
{
    if (!exists(n) || !centre || !(scale > 0)) return;
    centreCommon(n, centre, scale, true);
}

void awSetViewCentre(int32_t n, const double* centre, double scale)
{
    if (!exists(n) || !centre || !(scale > 0)) return;
    const int i = n - 1;
    const auto old = T().viewExtents[i];
    centreCommon(n, centre, scale, true);
    awBuildProjection(n);
    awLoadViewMatrices(n);
    kv::view::windowOpHooks().setScaleTitle(n);
    awRefreshWinTitle(n);
    ++T().viewSerial[i];
    awRestoreLimitBox(n);
    const auto& b = T().viewExtents[i];
    const bool inside = b[0] > old[0] && b[1] > old[1] && b[2] < old[2] && b[3] < old[3];
    // A box inside the old one can keep what is displayed; only a larger one
    // needs the cached display box dropped.
    if (!inside) aoBoxCacheDrop(n);
    awUpdateAttachedWins(n);
}

// Unlike awSetViewCentre, this sizes the box from the client rectangle even for an attached
// window, does not call awRestoreLimitBox and drops the cached display box whatever the new
// extents are.
void awSetViewCentre2(int32_t n, const double* centre, double scale)
{
    if (!exists(n) || !centre || !(scale > 0)) return;
    const int i = n - 1;
    centreCommon(n, centre, scale, false);
    awBuildProjection(n);
    awLoadViewMatrices(n);
    kv::view::windowOpHooks().setScaleTitle(n);
    awRefreshWinTitle(n);
    ++T().viewSerial[i];
    aoBoxCacheDrop(n);
    awUpdateAttachedWins(n);
}

void awZoomViewAbout(int32_t n, const double* centre, double scale) { awSetViewCentre2(n, centre, scale); }

void awSetScaleAt(int32_t n, const double* point, double scale)
{
    if (!exists(n) || !point || !(scale > 0)) return;
    const auto& e = T().viewExtents[n - 1];
    const double old = T().viewScale[n - 1];
    const double ratio = old > 0 ? old / scale : 1.0;
    // The point keeps its place: the centre moves toward it as the view
    // zooms in and away as it zooms out.
    const double cx = (e[0] + e[2]) / 2, cy = (e[1] + e[3]) / 2;
    // Box 50..150, point at 60, scale 1 to 2: the ratio is 0.5, the centre goes from 100 to 80 and
    // the box becomes 55..105. The point was a tenth of the way across and still is.
    const double centre[3] = {point[0] + (cx - point[0]) * ratio, point[1] + (cy - point[1]) * ratio, 0};
    awSetViewCentre(n, centre, scale);
}

void awSetScaleCentred(int32_t n, double scale)
{
    if (!exists(n) || !(scale > 0)) return;
    const auto& e = T().viewExtents[n - 1];
    const double centre[3] = {(e[0] + e[2]) / 2, (e[1] + e[3]) / 2, 0};
    awSetViewCentre(n, centre, scale);
}

// Rebuilds the nine axis values of c; the eye in c[0..2] is only read. Z points from target to
// eye, X is horizontal and Y is Z cross X. Eye (10, 0, 0) and a target at the origin give Z = (1,
// 0, 0), with X = (0, 1, 0) and Y = (0, 0, 1) if the old axes lay on those sides.
int32_t awLookAtTarget(const double* target, double* c)
{
    if (!target || !c) return 0;
    const double e = eps();
    const double oldY[3] = {c[6], c[7], c[8]};
    double v[3] = {c[0] - target[0], c[1] - target[1], c[2] - target[2]};
    double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l < e) l = 1, v[2] = 1;
    const double z[3] = {v[0] / l, v[1] / l, v[2] / l};
    double x[3] = {-z[1], z[0], 0};
    double l2 = std::sqrt(x[0] * x[0] + x[1] * x[1]);
    if (l2 < e) l2 = 1, x[0] = 1;
    const double side = c[3] * x[0] + c[4] * x[1];
    const double sign = side >= 0 ? 1 : -1;
    double X[3] = {sign * x[0] / l2, sign * x[1] / l2, 0};
    double Y[3];
    cross(z, X, Y);
    // Y stays on the side of the old Y so the picture does not turn upside down. X is reversed
    // with it, which keeps the frame right-handed.
    if (oldY[0] * Y[0] + oldY[1] * Y[1] + oldY[2] * Y[2] < 0)
        for (int k = 0; k < 3; ++k) X[k] = -X[k], Y[k] = -Y[k];
    std::copy(X, X + 3, c + 3);
    std::copy(Y, Y + 3, c + 6);
    std::copy(z, z + 3, c + 9);
    return 0;
}

int32_t awSetViewAngle(int32_t n, double degrees)
{
    if (!exists(n)) return 2;
    const int i = n - 1;
    auto& t = T();
    if (!perspective(i)) return 2;
    const double a = std::clamp(std::isfinite(degrees) ? degrees : 0.01, 0.01, 170.0);
    const double nearDist = -t.depthRange[i][0];
    auto& box = t.parentWin[i] != 0 ? t.subViewArea[i] : t.viewExtents[i];
    const double width = box[2] - box[0];
    if (!(width > 0) || !(nearDist > 0)) return 2;
    // k is the wanted box width at the near distance over the present one, and a * M_PI / 360 is
    // half the angle in radians. For 90 degrees, near distance 100 and width 100, k is 2: the box
    // doubles and the scale halves.
    const double k = 2 * nearDist * std::tan(a * M_PI / 360) / width;
    // Pushed after the last refusal, so a refused angle leaves no entry in the history.
    awPushViewHistory(n);
    t.viewScale[i] /= k;
    const double w = width * k, h = (box[3] - box[1]) * k;
    box = {-w / 2, -h / 2, w / 2, h / 2};
    if (t.parentWin[i] != 0) t.viewExtents[i] = box;
    t.perspDistance[i] = nearDist;
    const int32_t overlay = aosdmd(1);
    if (t.parentWin[i] != 0 && exists(t.parentWin[i])) awPlaceSubView(t.parentWin[i], n);
    {
        kv::view::Drawing drawing(n);
        awBuildProjection(n);
        awLoadViewMatrices(n);
        awSetDeviceFactors(n);
        awResetWinDisplay(n);
        aoBoxCacheDrop(n);
        kv::view::displayListHooks().repaint(n);
    }
    aosdmd(overlay);
    ++t.viewSerial[i];
    return 0;
}

int32_t awSetCameraFrame(int32_t n, const double* frame)
{
    if (!exists(n) || !frame) return 2;
    const int i = n - 1;
    auto& t = T();
    const double e = eps();
    const double* Z = frame + 9;
    if (awFuncViewClass(T().func[n - 1]) == 3 || t.kind[i] == 2) {
        // These windows accept only a frame whose Z axis runs along the third axis, in either
        // direction, within the tolerance.
        if (Z[0] * Z[0] > e * e || Z[1] * Z[1] > e * e || std::abs(1 - Z[2] * Z[2]) > e * e) return kv::fail(3);
    }
    const double d = distance3(t.viewFrame[i].data(), t.viewTarget[i].data());
    // The target is put at its old distance along the new sight line: eye (0, 0, 50), Z = (0, 0,
    // 1) and d = 20 give a target at (0, 0, 30).
    double points[6] = {frame[0], frame[1], frame[2], frame[0] - Z[0] * d, frame[1] - Z[1] * d, frame[2] - Z[2] * d};
    kv::view::Drawing drawing(n);
    awPushViewHistory(n);
    kv::view::workFramePoints(n, points, 2, 0);
    std::copy(points, points + 3, t.viewFrame[i].begin());
    std::copy(frame + 3, frame + 12, t.viewFrame[i].begin() + 3);
    std::copy(points + 3, points + 6, t.viewTarget[i].begin());
    awBuildProjection(n);
    awLoadViewMatrices(n);
    awRestoreLimitBox(n);
    awSetDeviceFactors(n);
    const int32_t mode = t.kind[i] == 3 && !threeD(i) ? 1 : 0;
    const int32_t saved = winJournalSuspend;
    if (mode == 1) winJournalSuspend = 1;
    awRefreshAfterView(n, mode);
    // The saved value goes back rather than 0, so a suspension already in force outlasts this
    // call.
    winJournalSuspend = saved;
    aoBoxCacheDrop(n);
    ++t.viewSerial[i];
    return 0;
}
