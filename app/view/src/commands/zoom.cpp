// Zoom by factor and by drag, the home view and the standard views; the
// zoom command with its scale panel is in zoompanel.cpp.
//
// Invariants
//  - Window numbers outside 1..100 are never indexes.
//  - Every zoom pushes the view history before it changes the view.
//  - A limit of 0 is off: it is never divided by.
#include "forms/messages.h"
#include "view/overlayhooks.h"
#include "view/displayhooks.h"
#include "view/zoom.h"

#include <algorithm>
#include <cmath>

#include "../internal.h"
#include "view/boxcache.h"
#include "view/dispoverlay.h"
#include "viewstate.h"
#include "db/coordsys.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "view/fitzoom.h"
#include "view/history.h"
#include "view/placement.h"
#include "view/projection.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "view/workplane.h"
#include "window/events.h"

using kv::view::exists;
using kv::view::kWindows;
using kv::view::S;
using kv::view::T;

// Changes a window's view by a factor, by a mouse drag, back to its home view or to a standard
// view. A drag becomes a factor in awZoomDragFactor and goes through awpbai2, which checks these
// two limits, pushes the history, sets the new scale and refreshes. awStdView works on the view
// frame and target directly: it places the eye from the model's box, rebuilds the projection,
// measures what is displayed and fits the scale to the window. The projection and view matrices
// have to be rebuilt after each change of the frame, since the next measurement depends on them.
double awScaleMax = 1000.0;
double awScaleMin = 0.00001;

namespace {

double tolerance()
{
    double e = 0;
    m_a6z7eg(&e);
    // A value that is not positive is replaced, so that the flat-box test in awStdView has a real
    // threshold.
    return e > 0 ? e : 1e-9;
}

bool perspective(int i) { return T().viewOptions[i][kv::view::kOptProjection] == 2; }
// 0 means no system is stored for the frame, and the current one is used.
int32_t cs(int i) { return T().viewFrameCs[i] != 0 ? T().viewFrameCs[i] : a7CurrentCoordSystem(); }

// The refresh every zoom ends with: overlays on, refresh mode 0, off again.
void refresh(int32_t n)
{
    const int32_t overlay = aosdmd(1);
    awRefreshAfterView(n, 0);
    aosdmd(overlay);
}

// Selects the database of the current slot's alias for a while.
struct AliasSlot {
    int32_t alias = 0, previous = 0;
    AliasSlot()
    {
        alias = S().currentSlotAlias();
        previous = alias != 0 ? S().switchDrawingSlot(alias) : 0;
    }
    ~AliasSlot()
    {
        if (alias != 0) S().switchDrawingSlot(previous);
    }
};

}  // namespace

void awpbai2(int32_t n, double x)
{
    // Written as !(x > 0) so that NaN is refused along with zero and negative factors.
    if (!exists(n) || !(x > 0) || !std::isfinite(x)) return;
    const int i = n - 1;
    AliasSlot slot;
    const double scale = T().viewScale[i];
    // Each direction is checked against its own limit, so a window already past one limit can
    // still zoom back. At scale 600 a factor of 2 gives 1200, above the default 1000, and is
    // refused before the history is pushed.
    if ((x <= 1 && awScaleMin != 0 && awScaleMin > scale * x) || (x > 1 && awScaleMax != 0 && scale * x > awScaleMax)) {
        azmShowError("awpbai2", 10036, 0);
        return;
    }
    // A sub view keeps its visible area in a field of its own; the centre of the right area stays
    // fixed while the scale changes.
    const auto& b = T().parentWin[i] != 0 ? T().subViewArea[i] : T().viewExtents[i];
    const double centre[2] = {(b[0] + b[2]) / 2, (b[1] + b[3]) / 2};
    awPushViewHistory(n);
    awSetViewCentre(n, centre, scale * x);
    refresh(n);
    awShowScaleDenominator(n);
}

double awZoomDragFactor(int32_t mode, double d, double size)
{
    if (!(size > 0)) return 1;
    // Mode 1 enlarges by at least 1.1: a size of 400 gives 1.75 for a drag of 100, and for 400 the
    // result 1 is raised to 1.1.
    if (mode == 1) return std::max(2 - d / size, 1.1);
    // The same drag of 100 over 400 gives 0.875 here. From twice the size on, the factor is 0 or
    // less, which awZoomDrag drops.
    return 1 - 0.5 * d / size;
}

void awZoomDrag(int32_t n, int32_t mode, int32_t x0, int32_t y0, int32_t width, int32_t height)
{
    if (!exists(n)) return;
    const int32_t at = myEventState().position;
    // x sits in the low and y in the high 16 bits, both signed. The cast keeps a position left of
    // or above the origin negative: 0xFFFB is -5 and not 65531.
    const int32_t x = static_cast<int16_t>(at & 0xFFFF), y = static_cast<int16_t>((at >> 16) & 0xFFFF);
    const bool wide = width > height;
    const double f = awZoomDragFactor(mode, wide ? x - x0 : y - y0, wide ? width : height);
    if (!(f > 0)) return;
    if (S().awGetScopeAll() == 0) {
        awpbai2(n, f);
        return;
    }
    int32_t list[kWindows], count = 0, cursor = 0;
    awEnumWins(0, list, kWindows, &count, &cursor);
    // The windows share one factor, but awpbai2 checks each against the limits, so some may be
    // refused while others zoom.
    for (int32_t k = 0; k < count; ++k) awpbai2(list[k], f);
}

void awDragZoom(int32_t n, int32_t mode, int32_t x0, int32_t y0, int32_t width, int32_t height)
{
    awZoomDrag(n, mode, x0, y0, width, height);
}

void awHomeView(int32_t n)
{
    if (!exists(n)) return;
    const int i = n - 1;
    awPushViewHistory(n);
    // Home view and matrix are copied out first, so takeOverView does not read from table rows
    // while it changes the window.
    const kv::view::SavedView home = T().homeView[i];
    const auto matrix = T().homeMatrix[i];
    kv::view::takeOverView(n, home, matrix.data());
    awShowScaleDenominator(n);
}

void awInitialView(int32_t n) { awHomeView(n); }

// Returns 1 for a window this does not apply to and 2 when the model has no usable box. Both come
// before the history push, so a refusal leaves no extra step there.
int32_t awStdView(int32_t n, int32_t k)
{
    if (!exists(n)) return 1;
    const int i = n - 1;
    auto& t = T();
    if (awViewClass(n) != 2 || t.viewOptions[i][kv::view::kOptDisplay] != 3) return 1;
    double box[6];
    if (kv::view::tempFigureHooks().al3get(n, box) != 0 || box[0] > box[3] || box[1] > box[4] || box[2] > box[5])
        return 2;
    awPushViewHistory(n);
    const double c[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
    const double s = std::max({box[3] - box[0], box[4] - box[1], box[5] - box[2]});
    // For a longest side of 100 the eye distance is 50 * 1.732 * 1.5, about 130.
    const double D = s / 2 * std::tan(M_PI / 3) * 1.5;
    const int32_t system = cs(i);
    auto& f = t.viewFrame[i];
    auto& target = t.viewTarget[i];
    const double tol = tolerance();
    if (k == 4) {
        // View 4 stands at the centre of the box and looks along its longer horizontal side. With
        // X longer the normal is (-1, 0, 0), and since the target lies against the normal, the
        // view runs toward +X.
        const bool alongX = box[3] - box[0] > box[4] - box[1];
        const double axes[9] = {alongX ? 0.0 : 1.0, alongX ? -1.0 : 0.0, 0, 0, 0, 1, alongX ? -1.0 : 0.0,
                                alongX ? 0.0 : -1.0, 0};
        f = {c[0], c[1], c[2], axes[0], axes[1], axes[2], axes[3], axes[4], axes[5], axes[6], axes[7], axes[8]};
        t.viewFrameCs[i] = system;
        for (int a = 0; a < 3; ++a) target[a] = c[a] - D * axes[6 + a];
        awDropMatrixCache(n, 0);
        awBuildProjection(n);
        awLoadViewMatrices(n);
        double view[6];
        if (kv::view::displayListHooks().aoGetDispBox(n, 5, view) == 0) {
            auto& b = t.parentWin[i] != 0 ? t.subViewArea[i] : t.viewExtents[i];
            const double nearDist = -t.depthRange[i][0];
            const double width = b[2] - b[0];
            if (nearDist > 0 && width > 0) {
                // The factor makes the visible width 2 * near * tan 60 degrees. A near distance of
                // 1 and a width of 10 give about 0.346 and a new width of 3.46. Dividing the scale
                // by the same factor keeps the size on screen unchanged.
                const double kk = 2 * nearDist * std::tan(M_PI / 3) / width;
                t.viewScale[i] /= kk;
                for (double& v : b) v *= kk;
                if (t.parentWin[i] != 0) t.viewExtents[i] = b;
                t.perspDistance[i] = nearDist;
            }
        }
        awBuildProjection(n);
        awLoadViewMatrices(n);
        aoBoxCacheDrop(n);
    } else {
        const kv::view::DefaultView* standard = kv::view::defaultView(awWinViewClass(n));
        std::array<double, 12> frame = standard ? standard->frame : std::array<double, 12>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        // View 2 looks from the opposite side: X and the normal turn together, so the frame stays
        // right-handed.
        if (k == 2)
            for (int a = 0; a < 3; ++a) frame[3 + a] = -frame[3 + a], frame[9 + a] = -frame[9 + a];
        for (int a = 0; a < 3; ++a) {
            target[a] = c[a];
            frame[a] = c[a] + D * frame[9 + a];
        }
        f = frame;
        t.viewFrameCs[i] = system;
        awDropMatrixCache(n, 0);
        awBuildProjection(n);
        awLoadViewMatrices(n);
        // In perspective the displayed box changes with the eye position, so aiming at its middle
        // is repeated; otherwise one pass is enough. A failed measurement keeps the last aim.
        const int passes = perspective(i) ? 3 : 1;
        for (int p = 0; p < passes; ++p) {
            double view[6];
            if (kv::view::displayListHooks().aoGetDispBox(n, 1, view) != 0) break;
            const double mid[3] = {(view[0] + view[3]) / 2, (view[1] + view[4]) / 2, (view[2] + view[5]) / 2};
            double m[3];
            awViewToModel(n, mid, 1, system, m);
            for (int a = 0; a < 3; ++a) {
                target[a] = m[a];
                f[a] = m[a] + D * f[9 + a];
            }
            awBuildProjection(n);
            awLoadViewMatrices(n);
        }
        double view[6];
        if (kv::view::displayListHooks().aoGetDispBox(n, 1, view) == 0) {
            double mx = 0, my = 0;
            kv::view::pixelSize(&mx, &my);
            const auto& r = t.clientRect[i];
            int32_t width = r[2] - r[0], height = r[1] - r[3];
            // A sub view is fitted to its placement on the parent, converted to pixels with the
            // parent's scale. awPlaceSubView runs first because the placement is read straight
            // after it.
            if (t.parentWin[i] != 0 && exists(t.parentWin[i])) {
                awPlaceSubView(t.parentWin[i], n);
                const auto& q = t.subViewPlacement[i];
                const double p = t.viewScale[t.parentWin[i] - 1];
                width = static_cast<int32_t>(std::abs(q[2] - q[0]) * p / mx);
                height = static_cast<int32_t>(std::abs(q[3] - q[1]) * p / mx);
            }
            double bw = view[3] - view[0], bh = view[4] - view[1];
            // A flat or empty extent would divide by zero below, so it gets a small width or
            // height.
            if (bw < tol) bw = 10 * tol;
            if (bh < tol) bh = 10 * tol;
            // The smaller ratio wins so that both directions fit, with 20 pixels kept free. For
            // 820 by 620 pixels of 0.25 and a box of 100 by 50 the ratios are 2 and 3, and 2 is
            // used.
            const double scale = std::min((width - 20) * mx / bw, (height - 20) * mx / bh);
            const double centre[2] = {(view[0] + view[3]) / 2, (view[1] + view[4]) / 2};
            // A window of 20 pixels or less gives no positive scale and keeps the one it has.
            if (scale > 0) awSetViewCentre(n, centre, scale);
        }
    }
    ++t.viewSerial[i];
    refresh(n);
    return 0;
}

int32_t awStandardView(int32_t n, int32_t kind) { return awStdView(n, kind); }
