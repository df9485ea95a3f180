// Fit, zoom, refresh, view defaults and window deletion.
//
// Invariants
//  - A refused fit or zoom leaves the view as it was (a perspective fit's
//    camera steps excepted).
//  - A deleted window leaves nothing behind in the table, the property
//    store, the menus or the overlays, and its number's reuse counter rises.
#include "forms/messages.h"
#include "view/displayhooks.h"
#include "view/fitzoom.h"
#include "view/dispjournal.h"
#include "view/dispoverlay.h"
#include "view/limits.h"
#include "view/dispswitch.h"
#include "view/gesture2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "hlwa6/tolerance.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "view/create.h"
#include "view/cursor.h"
#include "view/drawmode.h"
#include "view/glbind.h"
#include "view/history.h"
#include "view/checks.h"
#include "view/journal.h"
#include "view/overlay.h"
#include "view/overlayhooks.h"
#include "view/projection.h"
#include "view/props.h"
#include "view/readfigure.h"
#include "view/removal.h"
#include "view/resize.h"
#include "view/strip2.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "view/viewpanel.h"
#include "view/hooks.h"
#include "view/windowophooks.h"
#include "view/workplane.h"
#include "window/winops.h"
#include "shell/api.h"
#include "view/funcpanel.h"
#include "view/winhooks.h"
#include "view/switch.h"

// Bounds on the view scale that awZoomAt checks; 0 turns a bound off. Fits and awSetViewScale do
// not look at them.
double awZoomUpperLimit = 1000.0;
double awZoomLowerLimit = 0.00001;

namespace kv::view {
namespace {

// Written as a negation so that a NaN counts as empty too. A range of no thickness, such as 5 to
// 5, is not empty.
bool emptyRange(const double* box, int axis) { return !(box[3 + axis] >= box[axis]); }

// Puts the frame's origin, words 0 to 2, at distance d from the target along its third axis, words
// 9 to 11. The axes stay, so the view direction does not change.
void eyeAt(int32_t n, const double* target, double d)
{
    auto& t = T().viewTarget[n - 1];
    auto& f = T().viewFrame[n - 1];
    for (int k = 0; k < 3; ++k) {
        t[k] = target[k];
        f[k] = target[k] + d * f[9 + k];
    }
    awLoadViewMatrices(n);
}

// The camera steps of a perspective fit; false when nothing is displayed.
bool fitPerspective(int32_t n, double* box)
{
    double model[6];
    if (tempFigureHooks().al3get(n, model) != 0) return false;
    const bool solid = T().viewOptions[n - 1][1] == 3;
    for (int a = 0; a < (solid ? 3 : 2); ++a)
        if (emptyRange(model, a)) return false;
    // The history entry is made once the model box is known to be usable and before the camera
    // moves, so an empty display adds no entry.
    awPushViewHistory(n);
    const double c[3] = {(model[0] + model[3]) / 2, (model[1] + model[4]) / 2, (model[2] + model[5]) / 2};
    const double s = std::max({model[3] - model[0], model[4] - model[1], model[5] - model[2]});
    // Half the largest side times tan 60 degrees, with half as much again for room: a side of 100
    // gives 50 * 1.732 * 1.5, about 130.
    const double d = s / 2 * std::tan(M_PI / 3) * 1.5;
    eyeAt(n, c, d);
    if (displayListHooks().aoGetDispBox(n, 1, box) != 0) return false;
    // Moving the eye changes the perspective and with it the display box, so the box's centre is
    // measured and aimed at again, three rounds in all.
    for (int k = 0; k < 3; ++k) {
        const double centre[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
        double target[3];
        awViewToModel(n, centre, 1, T().viewFrameCs[n - 1], target);
        eyeAt(n, target, d);
        if (displayListHooks().aoGetDispBox(n, 1, box) != 0) return false;
    }
    const double z = box[5];
    double& f = T().depthRange[n - 1][0];
    // The front depth is changed when it lies behind the box's nearest point or more than 100000
    // before it. With z 500 and f 200000 the gap is 199500, so f becomes 100500 and the
    // perspective distance -100500.
    if (f - z > 100000 || f < z) {
        f = f - z > 100000 ? z + 100000 : -1000;
        T().perspDistance[n - 1] = -f;
        awBuildProjection(n);
        awLoadViewMatrices(n);
        // The new projection changes the box, and awFitView goes on to size the view from it, so
        // it is measured again.
        if (displayListHooks().aoGetDispBox(n, 1, box) != 0) return false;
    }
    return true;
}

bool isSheetSub(int32_t n)
{
    const int32_t p = T().parentWin[n - 1];
    return p > 0 && exists(p) && T().kind[p - 1] == 1;
}

// Takes a window with a parent out: as a synonym window by the view
// commands, else here with its context.
void dropSynonym(int32_t n)
{
    // The view command has done the work only if it answers 0 and the window is gone. Otherwise
    // the window is taken apart here, with its table entry given up last because the earlier steps
    // still go by its number.
    if (awDeleteSynonymWin(n) == 0 && !exists(n)) return;
    overlayHooks().aodet1(n);
    awFreeWinGL(n);
    awFreeWinProps(n);
    bumpReuseCount(n);
    awUnregisterWin(n);
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

// Refuses a scale that is zero, negative or NaN and leaves the view unchanged. With 1000 pixels of
// size 0.25 at scale 0.5 the view is 500 units wide, so x 100 gives extents from -150 to 350.
void awSetViewCentreScale(int32_t n, double x, double y, double scale)
{
    if (!exists(n) || !(scale > 0)) return;
    double mx = 0, my = 0;
    pixelSize(&mx, &my);
    // The x pixel size both ways, as the window's creation and resize size
    // the view: square model units on screens whose pixels are not square.
    const double W = clientWidth(n) * mx / scale, H = clientHeight(n) * mx / scale;
    // Extents and scale are stored first, since the calls after them receive just the window
    // number.
    T().viewExtents[n - 1] = {x - W / 2, y - H / 2, x + W / 2, y + H / 2};
    T().viewScale[n - 1] = scale;
    awBuildProjection(n);
    awSetDeviceFactors(n);
    awLoadViewMatrices(n);
    // The views placed on a sheet keep their place on the paper.
    awUpdateAttachedWins(n);
}

void awSetViewScale(int32_t n, double scale)
{
    if (!exists(n) || !(scale > 0)) return;
    const auto& e = T().viewExtents[n - 1];
    awSetViewCentreScale(n, (e[0] + e[2]) / 2, (e[1] + e[3]) / 2, scale);
}

// Centres the displayed box in the window and picks the largest scale at which it fits inside a
// margin. Answers a failure when nothing is displayed or the area is too small.
int32_t awFitView(int32_t n)
{
    if (!exists(n)) return kv::fail(1);
    const int i = n - 1;
    WindowTable& t = T();
    double box[6];
    if (t.viewOptions[i][0] == 2) {
        if (!fitPerspective(n, box)) return kv::fail(1);
    } else {
        // The depth range must be filled too when the second view option is 3. The history entry
        // waits until these checks have passed; the perspective branch makes its own.
        if (displayListHooks().aoGetDispBox(n, 1, box) != 0 || emptyRange(box, 0) || emptyRange(box, 1) ||
            (t.viewOptions[i][1] == 3 && emptyRange(box, 2)))
            return kv::fail(1);
        awPushViewHistory(n);
    }
    const double cx = (box[0] + box[3]) / 2, cy = (box[1] + box[4]) / 2;
    std::array<int32_t, 4> r = t.clientRect[i];
    if (isSheetSub(n)) {
        const auto& q = t.subViewPlacement[i];
        const double corners[6] = {q[0], q[1], 0, q[2], q[3], 0};
        int32_t px[4];
        awViewToPixels(t.parentWin[i], corners, 2, px);
        // Pixel rectangles run left, bottom, right, top with y downwards, so bottom takes the
        // larger y. A sheet's sub-view gets its area from its placement on the parent.
        r = {std::min(px[0], px[2]), std::max(px[1], px[3]), std::max(px[0], px[2]), std::min(px[1], px[3])};
        t.clientRect[i] = r;
    }
    if (t.clipMode[i] == 2) {
        // In clip mode 2 the rectangle is already in pixels and holds the top before the bottom,
        // so words 1 and 3 change places.
        const auto& c = t.clipRect[i];
        r = {static_cast<int32_t>(c[0]), static_cast<int32_t>(c[3]), static_cast<int32_t>(c[2]),
             static_cast<int32_t>(c[1])};
    }
    const int32_t width = r[2] - r[0], height = r[1] - r[3];
    int32_t mh = 10, mv = 10;
    // A side of 20 pixels or less takes a twentieth as its margin: 20 gives 1, while 18 gives 0
    // and the fit is refused below.
    if (2 * mh >= width) mh = width / 20;
    if (2 * mv >= height) mv = height / 20;
    if (mh <= 0 || mv <= 0) return kv::fail(1);
    double eps = 0;
    m_a6z7eg(&eps);
    const double w = width - 2.0 * mh, h = height - 2.0 * mv;
    double bw = box[3] - box[0], bh = box[4] - box[1];
    // A box without width or height, such as a single straight line, would divide by zero. It
    // counts as ten tolerances wide.
    if (bw < eps) bw = 10 * eps;
    if (bh < eps) bh = 10 * eps;
    double pxX = 0, pxY = 0;
    pixelSize(&pxX, &pxY);
    // The view is sized with the x pixel size down as well (awSetViewCentreScale),
    // so the height fits with it too.
    const double scale = std::min(w * pxX / bw, h * pxX / bh);
    awSetViewCentreScale(n, cx, cy, scale);
    aosdmd(1);
    awRefreshAfterView(n, 0);
    aosdmd(0);
    return 0;
}

// Multiplies the scale by k about a pixel of the window. Refusal at a limit shows a message and
// goes through the same end as success, so the drawing slot and the aosdmd setting are put back
// either way.
int32_t awZoomAt(int32_t n, double k, int32_t x, int32_t y)
{
    if (!exists(n) || !(k > 0)) return kv::fail(1);
    kv::WorkLevel level("awpbai4");
    const int32_t overlay = aosdmd(0);
    const int32_t alias = S().currentSlotAlias();
    const int32_t previous = alias != 0 ? S().switchDrawingSlot(alias) : 0;
    const int i = n - 1;
    const int32_t pixel[2] = {x, y};
    double p[3];
    awPixelsToView(n, pixel, 1, p);
    const double scale = T().viewScale[i];
    int32_t result = 0;
    // Each limit is checked only in its own direction, so a view already past one can still be
    // brought back. At scale 600, k 2 gives 1200 and is refused against 1000, while k 0.5 passes.
    if ((k > 1 && awZoomUpperLimit != 0 && scale * k > awZoomUpperLimit) ||
        (k <= 1 && awZoomLowerLimit != 0 && scale * k < awZoomLowerLimit)) {
        azmShowError("awpbai4", 10036, 0);
        result = kv::fail(1);
    } else {
        double cx = p[0], cy = p[1];
        if (std::abs(S().zoomAboutCursor()) == 1) {
            const auto& e = T().viewExtents[i];
            // The extents shrink towards the cursor point, which therefore stays under the cursor.
            // With x from 0 to 100, the point at 80 and k 2, the new range is 40 to 90 and the
            // centre 65.
            cx = (p[0] + (e[0] - p[0]) / k + p[0] + (e[2] - p[0]) / k) / 2;
            cy = (p[1] + (e[1] - p[1]) / k + p[1] + (e[3] - p[1]) / k) / 2;
        } else if (T().canvasWnd[i]) {
            // Here the picked point becomes the centre of the view, so the mouse pointer is moved
            // to the middle of the canvas to stay on it.
            ajwSetCursorPos(T().canvasWnd[i], clientWidth(n) / 2, clientHeight(n) / 2);
        }
        awPushViewHistory(n);
        awSetViewCentreScale(n, cx, cy, scale * k);
        // The drag flag covers just this refresh and goes back to 0, whatever it was before.
        aoSetDragFlag(2);
        awRefreshAfterView(n, 0);
        aoSetDragFlag(0);
    }
    if (alias != 0) S().switchDrawingSlot(previous);
    aosdmd(overlay);
    return result;
}

// Brings title, matrices and picture into line with a changed view. Mode 1 goes through the
// repaint command and leaves the overlay marks alone, mode 2 ends in aordw, any other in a plain
// repaint.
void awRefreshAfterView(int32_t n, int32_t mode)
{
    if (!exists(n) || placeholder(n)) return;
    awLoadViewMatrices(n);
    windowOpHooks().setScaleTitle(n);
    awRefreshWinTitle(n);
    Drawing drawing(n);
    if (mode == 1) {
        awResetWinDisplay2(n);
        windowOpHooks().awRepaintCmd(n);
        return;
    }
    overlayHooks().markOverlays(n);
    windowOpHooks().resetWinDisplay(n);
    if (mode == 2) displayListHooks().aordw(n);
    else displayListHooks().repaint(n);
}

void awResetGridAndPlane(int32_t n)
{
    if (!exists(n) || T().propArea[n - 1] < 0) return;
    const int i = n - 1;
    WindowTable& t = T();
    // The last three digits of the function choose the row, so 2003 uses the row of 3. A function
    // without a row leaves grid and plane as they were.
    const FunctionRow* row = functionRow(t.func[i] % 1000);
    if (!row) return;
    const int32_t v = row->base;
    if (v == 12) {
        t.gridXMin[i] = -1000, t.gridXMax[i] = 41000, t.gridYMin[i] = -1000, t.gridYMax[i] = 30000;
        t.gridPitch[i] = 1000;
    } else {
        t.gridXMin[i] = t.gridYMin[i] = -24000, t.gridXMax[i] = t.gridYMax[i] = 24000;
        t.gridPitch[i] = 2000;
    }
    // Bases 9 and 10 borrow the axes of default views 2 and 3. A base outside the list below keeps
    // the unit axes.
    const int32_t axesOf = v == 9 ? 2 : v == 10 ? 3 : v;
    std::array<double, 12> plane{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Only the axes, words 3 to 11, come from the default view; the origin stays at zero.
    if (axesOf == 1 || axesOf == 2 || axesOf == 3 || axesOf == 7 || axesOf == 8)
        std::copy(defaultView(axesOf)->frame.begin() + 3, defaultView(axesOf)->frame.end(), plane.begin() + 3);
    if (t.kind[i] == 3) {
        // The origin as a point, the axes as the points at their tips less the origin.
        double pts[12];
        for (int k = 0; k < 3; ++k) pts[k] = plane[k];
        for (int a = 1; a <= 3; ++a)
            for (int k = 0; k < 3; ++k) pts[3 * a + k] = plane[k] + plane[3 * a + k];
        kv::view::workFramePoints(n, pts, 4, 1);
        for (int k = 0; k < 3; ++k) plane[k] = pts[k];
        // Converting points also shifts them by the frame's origin; the subtraction takes that
        // shift out again. An origin at (100,0,0) with a tip at (101,0,0) gives the axis (1,0,0).
        for (int a = 1; a <= 3; ++a)
            for (int k = 0; k < 3; ++k) plane[3 * a + k] = pts[3 * a + k] - pts[k];
    }
    int32_t code = 1;
    if (t.kind[i] == 3 && t.viewOptions[i][1] == 2) {
        code = 2;
    } else if (row->viewClass == 4) {
        static constexpr struct {
            double x[3];
            int32_t code;
        } kFixed[4] = {{{1, 0, 0}, 3}, {{0, 1, 0}, 2}, {{0, -1, 0}, -2}, {{-1, 0, 0}, -3}};
        // The comparison is exact, so an axis even slightly off matches no row and the code stays
        // 1. A first axis of (1,0,0) with a second of (0,0,1) gives 3.
        for (const auto& f : kFixed)
            if (plane[3] == f.x[0] && plane[4] == f.x[1] && plane[5] == f.x[2] && plane[6] == 0 && plane[7] == 0 &&
                plane[8] == 1) {
                code = f.code;
                break;
            }
    }
    t.workPlane[i] = plane;
    t.workPlaneAxis[i] = code;
    awSetWinPlane(n, plane.data(), code);
}

// Gives the model box of the lowest-numbered open window that shows the view record, minimum
// first, then maximum. Record 0 matches no window.
int32_t awLimitBoxOfView(int32_t record, double* out)
{
    int32_t w = 0;
    for (int32_t k = 1; k <= kWindows && w == 0; ++k)
        if (record != 0 && exists(k) && T().viewRecord[k - 1] == record) w = k;
    if (w == 0) return kv::fail(1);
    const auto& f = T().viewFrame[w - 1];
    double own[4];
    awGetOwnExtents(w, own);
    const double d = std::abs(T().depthRange[w - 1][1]);
    const double pts[4][3] = {{own[0], own[1], -d}, {own[2], own[3], -d}, {own[2], own[3], 0}, {own[0], own[1], 0}};
    // The determinant of the three axes is 1 or -1 for a proper frame. Close to zero the axes lie
    // in one plane and span no volume, so the box is refused.
    const double det = f[3] * (f[7] * f[11] - f[8] * f[10]) - f[4] * (f[6] * f[11] - f[8] * f[9]) +
                       f[5] * (f[6] * f[10] - f[7] * f[9]);
    if (std::abs(det) < 1e-12) return kv::fail(1);
    for (int k = 0; k < 3; ++k) {
        // Starting from reversed limits lets the first point set both ends.
        out[k] = 1.7976931348623157e308;
        out[3 + k] = -1.7976931348623157e308;
    }
    for (const auto& p : pts)
        for (int k = 0; k < 3; ++k) {
            // Origin plus each view coordinate times its axis. With unit axes, origin (10,0,0), x
            // extents 0 to 100 and depth 50, the box runs from 10 to 110 in x and from -50 to 0 in
            // z.
            const double m = f[k] + p[0] * f[3 + k] + p[1] * f[6 + k] + p[2] * f[9 + k];
            out[k] = std::min(out[k], m);
            out[3 + k] = std::max(out[3 + k], m);
        }
    return 0;
}

// Makes the window's limit box agree with its view record. The answer is 0 only when a box was
// added or replaced; 1 covers the refusals, a box that already agrees and the case where boxes
// were merely dropped.
int32_t awRestoreLimitBox(int32_t n)
{
    const int32_t f = exists(n) ? T().func[n - 1] % 1000 : 0;
    if (!exists(n) || S().viewLimitOn() == 0 || f == 4 || f == 5 || T().viewRecord[n - 1] == 0) return kv::fail(1);
    const int32_t suspend = winJournalSuspend;
    // The changes below are kept out of the window journal. There is no return before the old
    // value is put back.
    winJournalSuspend = 1;
    int32_t result = kv::fail(1);
    double box[6];
    if (awLimitBoxOfView(T().viewRecord[n - 1], box) == 0) {
        // A limit box is seven words: its type, here 2, and six floats stored as bits.
        int32_t words[7] = {2};
        for (int k = 0; k < 6; ++k) {
            const float v = static_cast<float>(box[k]);
            std::memcpy(&words[1 + k], &v, 4);
        }
        std::vector<int32_t> have(7 * 16);
        int32_t count = 0;
        // The list is read again with twice the room until it fits, starting at 112 words and no
        // longer growing once it has reached 2^20.
        while (awGetLimitBoxes(n, have.data(), static_cast<int32_t>(have.size()), &count) != 0 &&
               have.size() < (1u << 20))
            have.resize(have.size() * 2);
        if (count == 0) {
            awAddLimitBox(0, n, words);
            result = 0;
        } else if (count == 1 && have[0] == 2 && std::memcmp(have.data() + 1, words + 1, 24) == 0) {
            result = kv::fail(1);
        } else if (count == 1 && have[0] == 2) {
            awDropSubViewBoxes(n);
            awAddLimitBox(0, n, words);
            result = 0;
        } else {
            // Several boxes, or one of another type, are all dropped and no new one is added.
            awDropSubViewBoxes(n);
            result = kv::fail(1);
        }
    }
    winJournalSuspend = suspend;
    return result;
}

void awRestoreSheetLimitBoxes(int32_t s)
{
    if (S().viewLimitOn() == 0) return;
    int32_t list[kWindows], count = 0, cursor = 0;
    awListSubViews(s, list, kWindows, &count, &cursor);
    // awRestoreLimitBox reports a failure even when nothing needed doing, so the error code from
    // before the loop is kept.
    const int32_t saved = azerr;
    for (int32_t k = 0; k < count; ++k) awRestoreLimitBox(list[k]);
    azerr = saved;
}

void awPrepareLimitBox(int32_t n)
{
    const int32_t saved = azerr;
    awRestoreLimitBox(n);  // 1 also when nothing needed doing
    azerr = saved;
}

void awUpdatePopups(int32_t n)
{
    if (!exists(n)) return;
    // The tips are taken off before they are put on again, as awRemovePopupTips and awAddPopupTips
    // do singly. The strip menu is selected again only if it belongs to this window, without
    // touching the error code.
    stripMenuHooks().popupTips(n, 0);
    stripMenuHooks().popupTips(n, 1);
    if (awMenuWin == n) {
        const int32_t saved = azerr;
        awSelectStripMenu(n);
        azerr = saved;
    }
}

void awAddPopupTips(int32_t n)
{
    if (exists(n)) stripMenuHooks().popupTips(n, 1);
}

void awRemovePopupTips(int32_t n)
{
    if (exists(n)) stripMenuHooks().popupTips(n, 0);
}

namespace kv::view {
namespace {

// The window n or a sub-view on its sheet.
bool windowOrSubView(int32_t w, int32_t n) { return w == n || (exists(w) && T().parentWin[w - 1] == n); }

// The recorded-view panel and the rubber band belong to one window each:
// neither may outlive it and later act on a number reused for another.
void dropWindowOverlays(int32_t n)
{
    if (awViewPanelWin != 0 && windowOrSubView(awViewPanelWin, n)) awCloseViewPanel(0);
    AwRubberBand& band = awRubberBandState;
    if (band.window != 0 && windowOrSubView(band.window, n)) {
        // The band is erased from the screen only if it is drawn there and its window still
        // exists. Its state is cleared in any case.
        if (band.shown && overlayItemsOnScreen() && exists(band.window)) awEraseOverlayItem(band.window, band.item);
        band = AwRubberBand{};
    }
}

}  // namespace
}  // namespace kv::view

// Deletes a window in a fixed order: what still needs the window's data, such as the journal,
// stored sheet views and the partner, comes first, then display and GL context, and the table
// entry last. Sub-views take the short way through dropSynonym, without an undo step of their own.
int32_t awDeleteWin(int32_t n)
{
    if (!exists(n)) return kv::fail(2);
    if (awResizeWin != 0) awEndSubViewResize();
    // Ending the resize can itself remove the window; then the deletion is already done and counts
    // as success.
    if (!exists(n)) return 0;
    S().dropLayerTarget(n);
    dropWindowOverlays(n);
    const int i = n - 1;
    WindowTable& t = T();
    if (t.parentWin[i] > 0) {
        dropSynonym(n);
        return 0;
    }
    // While an undo is being replayed, the deletion opens no undo step and writes no journal
    // entries.
    const bool replaying = awUndoReplaying() != 0;
    if (!replaying) kv::shell::api().undoBegin("ウィンドウ削除");
    if (t.kind[i] == 1) {
        const int32_t sheet = t.sheetNo[i];
        S().detachSheetViews(n);
        // The sheet stays: its entries only lose the mark of an open window.
        S().updateSheetEntries(4, 0, sheet, 0);
        for (int32_t k = 1; k <= kWindows; ++k)
            if (exists(k) && t.parentWin[k - 1] == n) {
                // The view is stored on the sheet while its window still exists; dropSynonym then
                // clears the data it is read from.
                S().storeSheetView(k);
                dropSynonym(k);
            }
    }
    // partnerMaster can be negative, so it is compared by size. The answer is worked out here
    // because both variables are cleared further down, before the remaining master gets its new
    // title and picture.
    const bool partner = (partnerMaster != 0 && std::abs(partnerMaster) == n) || awPartnerWin == n;
    if (!replaying) {
        awJournal(3, n);
        if (partner) awJournal(16, n);
        aodelw(n, 1);
        kv::shell::api().undoEnd();
    }
    if (partner) {
        const int32_t master = std::abs(partnerMaster);
        awPartnerWin = 0;
        if (master == n) {
            partnerMaster = 0;
        } else if (exists(master)) {
            awSetWinTitle(master);
            awRefreshAfterView(master, 0);
        }
    }
    // Mode 3 draws nothing when set, so no picture is painted for a window that is being taken
    // apart.
    awSetDrawMode(n, 3);
    awMenuRemoveWin(n);
    S().awDropSlotLinks(n);
    aoDropHiddenLists(n);
    overlayHooks().aodet1(n);
    windowHooks().releaseWinDisplay(n);
    // Other windows that refer to this number are set to -2, or they would point at whatever
    // window gets the number next.
    for (int32_t k = 1; k <= kWindows; ++k)
        if (exists(k) && t.subViewState[k - 1] == n) t.subViewState[k - 1] = -2;
    awRemovePopupTips(n);
    {
        // Room for two is enough to tell a single window from several.
        int32_t list[2], count = 0, cursor = 0;
        awEnumWins15(list, 2, &count, &cursor);
        if (count == 1 && S().frameSetting() != 2 && t.frameWnd[i]) kv::view::maximiseFrame(t.frameWnd[i], 0);
    }
    awFreeWinGL(n);
    awFreeWinProps(n);
    bumpReuseCount(n);
    {
        // A window without boxes is no failure of the deletion: the code of
        // whatever failed before (a layout closing what it made) stays.
        const int32_t suspend = winJournalSuspend, error = azerr;
        winJournalSuspend = 1;
        awdboxx(2, n, nullptr);
        winJournalSuspend = suspend;
        azerr = error;
    }
    // This comes last because the steps above still look the window up by its number.
    awUnregisterWin(n);
    return 0;
}

int32_t awCloseWindow(int32_t n) { return awDeleteWin(n); }
void awMarkSlotWindow(int32_t n) { awResetWinMarks(n); }
int32_t awClipRect(int32_t n, int32_t* left, int32_t* bottom, int32_t* right, int32_t* top)
{
    return awScissorRect(n, left, bottom, right, top);
}
