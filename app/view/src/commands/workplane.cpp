// Work planes: the per-window plane state, the common plane, the turn
// toward the eye, plane transforms, and the grid and axis display items.
//
// Invariants
//  - A window's plane is (origin, X, Y, normal) with the normal X x Y; a
//    turn negates X and the normal together, so it stays right-handed, and
//    negates the stored kind.
//  - Plan (1) and drawing (11) windows are never turned to the eye; the
//    common plane is never turned when a window takes it.
//  - Window numbers outside 1..100 are never indexes: the calls do nothing.
//  - A display group's key is non-zero exactly while its item is on screen.
#include "output/api.h"
#include "view/overlayhooks.h"
#include "view/sessionrec.h"
#include "view/workplane.h"
#include "view/gesture2.h"
#include "view/gestureline.h"
#include "view/orbit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "../internal.h"
#include "winarea.h"
#include "db/coordsys.h"
#include "graphics/curves.h"
#include "hlwa4/recmode.h"
#include "hlwa6/matrix.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"
#include "view/drawmode.h"
#include "view/grid.h"
#include "view/planepanel.h"
#include "view/reader.h"
#include "view/strip.h"
#include "window/modal.h"

namespace {

// Keeps a work plane for each window and shows its grid and axes as display items. A plane comes
// in through awSetWinPlane, awSwitchPlane or awSetCommonPlane, is turned toward the eye where that
// is allowed, goes into the window table, and then the grid and axes are rebuilt. workPlaneState
// says whose plane it is: 1 for the window's own, -1 for the common one. planeBase keeps the base
// axes, so a window can change from one plane type to another without losing its orientation.
// awPlaneTransform carries points and vectors between a coordinate system and the plane.
constexpr std::array<double, 12> kXyPlane{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
// One display group takes this many words in the window's item array, and the first of them is its
// key.
constexpr int32_t kGroupWords = 11;
constexpr int32_t kGridBufferWords = 100;
constexpr int32_t kAxesBufferWords = 210;

}  // namespace

double awCommonPlane[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
int32_t awShowAxes = 1;
int32_t awShowGrid = 1;
int32_t awGridSnapOn = 1;

namespace kv::view {

void resetProps();
void resetPlaneCommands();

namespace {

// Tests the range only; the window need not be open.
bool inRange(int32_t w) { return slotOf(w) >= 0; }
// Values above 1000 lose their thousands, so 1011 counts as 11 and follows the same rules. There
// is no range check here: callers test exists first.
int32_t funcOf(int32_t w)
{
    const int32_t f = T().func[w - 1];
    return f > 1000 ? f % 1000 : f;
}
bool neverTurned(int32_t w)
{
    const int32_t f = funcOf(w);
    return f == 1 || f == 11;
}

void negate3(double* v)
{
    for (int k = 0; k < 3; ++k) v[k] = -v[k];
}

// The base frame (origin, A1, A2, A3) a plane of the kind comes from.
std::array<double, 12> baseOf(const double* v, int32_t kind)
{
    const double* X = v + 3;
    const double* Y = v + 6;
    const double* N = v + 9;
    std::array<double, 12> b{};
    std::copy_n(v, 3, b.begin());
    auto put = [&](int slot, const double* axis, double sign) {
        for (int k = 0; k < 3; ++k) b[static_cast<size_t>(3 * slot + k)] = sign * axis[k];
    };
    // Each case undoes planeOfType, and the negative kinds undo the turn to the eye as well. Kind
    // -2 is a YZ plane whose X is -A2, Y is A3 and normal is -A1, hence A1 = -normal, A2 = -X and
    // A3 = Y. A sign or slot changed here has to change there too.
    switch (kind) {
    case 2: put(1, N, 1), put(2, X, 1), put(3, Y, 1); break;
    case 3: put(1, X, -1), put(2, N, 1), put(3, Y, 1); break;
    case -1: put(1, X, -1), put(2, Y, 1), put(3, N, -1); break;
    case -2: put(1, N, -1), put(2, X, -1), put(3, Y, 1); break;
    case -3: put(1, X, 1), put(2, N, -1), put(3, Y, 1); break;
    default: put(1, X, 1), put(2, Y, 1), put(3, N, 1); break;
    }
    return b;
}

// The plane of a type (1 XY, 2 YZ, 3 ZX) from the base frame.
std::array<double, 12> planeOfType(const std::array<double, 12>& b, int32_t type)
{
    const double* A1 = b.data() + 3;
    const double* A2 = b.data() + 6;
    const double* A3 = b.data() + 9;
    std::array<double, 12> p{};
    std::copy_n(b.begin(), 3, p.begin());
    auto put = [&](int slot, const double* axis, double sign) {
        for (int k = 0; k < 3; ++k) p[static_cast<size_t>(3 * slot + k)] = sign * axis[k];
    };
    if (type == 1) put(1, A1, 1), put(2, A2, 1), put(3, A3, 1);
    else if (type == 2) put(1, A2, 1), put(2, A3, 1), put(3, A1, 1);
    else put(1, A1, -1), put(2, A3, 1), put(3, A2, 1);
    return p;
}

// Groups lie end to end: 0 and 1 hold the two grids, and 2, the axes, starts at word 22.
int32_t* group(int32_t w, int32_t g) { return T().gridItems[w - 1].data() + g * kGroupWords; }

// Takes a group's item off the screen (drawn once more) while it is there.
void takeOff(int32_t w, int32_t g)
{
    const int32_t* item = group(w, g);
    // The key stays set afterwards. The caller has to zero it or show a new item, because a second
    // call would draw the old item again.
    if (item[0] != 0) tempFigureHooks().aoDrawKeyList(w, item, kGroupWords);
}

// Shows a record list as the group's item; 0 or the display's status.
int32_t show(int32_t w, int32_t g, const double* records, int32_t words)
{
    int32_t* item = group(w, g);
    // The group's first two words go out by address, the first being the key that takeOff tests.
    return tempFigureHooks().aodpt1(w, records, words, 0, &item[0], &item[1]);
}

}  // namespace

void resetViewCommands()
{
    resetProps();
    resetViewHistory();
    resetLayouts();
    std::copy(kXyPlane.begin(), kXyPlane.end(), awCommonPlane);
    awShowAxes = awShowGrid = awGridSnapOn = 1;
    resetGesture2();
    resetGestureLine();
    resetOrbit();
    resetPlaneCommands();
    resetSessionRecords();
    resetClones();
}

}  // namespace kv::view

using namespace kv::view;

// Odd modes lead from the coordinate system to the plane and even modes back; 1 and 2 treat the
// data as points, 3 and 4 as vectors. The data are n triples, and out may be the same array as
// data in the pass-through case.
void awPlaneTransform(int32_t mode, int32_t cs, const double* data, int32_t n, int32_t w, double* out)
{
    if (n <= 0 || !data || !out) return;
    // An unusable system, window or mode hands the data through unchanged, so out is filled either
    // way. memmove is used because the two arrays may overlap.
    if (cs <= 0 || !inRange(w) || mode < 1 || mode > 4) {
        if (out != data) std::memmove(out, data, sizeof(double) * 3 * static_cast<size_t>(n));
        return;
    }
    double t[12];
    awFrameToWorkPlane(cs, w, t);
    if (mode == 2 || mode == 4) {
        double inverse[12];
        // The inversion may set azerr; the caller's value is put back.
        const int32_t saved = azerr;
        if (m_a6tim3(t, inverse) == 0) std::copy_n(inverse, 12, t);
        azerr = saved;
    }
    if (mode <= 2) m_a6tr3n(t, data, n, out);
    else m_a6tr3v(t, data, n, out);
}

void awModelToPlanePts(int32_t cs, const double* points, int32_t n, int32_t w, double* out)
{
    awPlaneTransform(1, cs, points, n, w, out);
}
void awPlaneToModelPts(int32_t w, const double* points, int32_t n, int32_t cs, double* out)
{
    awPlaneTransform(2, cs, points, n, w, out);
}
void awModelToPlaneVecs(int32_t cs, const double* vectors, int32_t n, int32_t w, double* out)
{
    awPlaneTransform(3, cs, vectors, n, w, out);
}
void awPlaneToModelVecs(int32_t w, const double* vectors, int32_t n, int32_t cs, double* out)
{
    awPlaneTransform(4, cs, vectors, n, w, out);
}

// Works in place on the caller's plane and reports the turn, because the stored kind is not
// visible here and the caller must negate it.
void awPlaneFlipToEye(int32_t w, double* plane, int32_t* flipped)
{
    if (flipped) *flipped = 0;
    if (!exists(w) || !plane) return;
    const double* eye = T().viewFrame[w - 1].data();
    const double d[3] = {eye[0] - plane[0], eye[1] - plane[1], eye[2] - plane[2]};
    // With the XY plane at the origin and the eye at (0, 0, -5), the product is -5, so X becomes
    // (-1, 0, 0) and the normal (0, 0, -1) while Y stays. An eye lying exactly in the plane gives
    // 0 and no turn.
    if (dot3(plane + 9, d) < 0) {
        negate3(plane + 3);
        negate3(plane + 9);
        if (flipped) *flipped = 1;
    }
}

// Can be called after each eye movement: once turned, the plane faces the eye and a repeat changes
// nothing. Windows on the common plane have state -1 and are left alone.
void awFacePlaneToEye(int32_t w)
{
    if (!exists(w) || neverTurned(w) || T().workPlaneState[w - 1] != 1) return;
    int32_t flipped = 0;
    awPlaneFlipToEye(w, T().workPlane[w - 1].data(), &flipped);
    if (flipped) T().workPlaneAxis[w - 1] = -T().workPlaneAxis[w - 1];
}

void awSetWinPlane(int32_t w, const double* plane, int32_t kind)
{
    if (!exists(w) || !plane) return;
    WindowTable& t = T();
    const int i = w - 1;
    // Kinds run from -3 to 3 without 0; anything else is taken as 1.
    if (kind == 0 || kind < -3 || kind > 3) kind = 1;
    std::copy_n(plane, 12, t.workPlane[i].begin());
    int32_t flipped = 0;
    if (!neverTurned(w)) awPlaneFlipToEye(w, t.workPlane[i].data(), &flipped);
    // The base comes from the caller's plane and not from the stored copy, which may just have
    // been turned and would no longer match kind.
    t.planeBase[i] = baseOf(plane, kind);
    t.workPlaneAxis[i] = flipped ? -kind : kind;
    t.workPlaneState[i] = 1;
    // Sub views and drawing windows keep the plane but get no grid or axes from here.
    if (t.parentWin[i] != 0 || funcOf(w) == 11) return;
    // The span is set before the grid is rebuilt, because awRefreshGrid reads it; at 1 the extra
    // grid of group 0 is left out.
    if (S().awGetScopeAll() == 0) t.gridSpan[i] = 1;
    awRefreshGrid(w);
    awRefreshAxes(w);
}

// Puts an open window on the common plane or on one of its own three types, then rebuilds its grid
// and axes. Windows of a kind below 3, or whose dimension is not 3, are refused before anything
// changes.
int32_t awSwitchPlane(int32_t w, int32_t common, int32_t type)
{
    if (!exists(w)) return kv::fail(1);
    int32_t kind = 0;
    awGetWinKind(w, &kind);
    if (kind < 3 || awGetDimensionB(w) != 3) return kv::fail(1);
    WindowTable& t = T();
    const int i = w - 1;
    if (common != 0) {
        std::copy_n(awCommonPlane, 12, t.workPlane[i].begin());
        // The axis and the base are left as they are, so the window can later go back to a type of
        // its own.
        t.workPlaneState[i] = -1;
    } else {
        type = type == 1 || type == 2 ? type : 3;
        // The sign only records a turn, so a window at -2 already has type 2 and nothing is
        // redrawn. A window on the common plane has state -1 and goes on.
        if (t.workPlaneState[i] == 1 && std::abs(t.workPlaneAxis[i]) == type) return 0;
        // A window whose base was never derived takes it from its plane.
        if (std::all_of(t.planeBase[i].begin() + 3, t.planeBase[i].end(), [](double v) { return v == 0; }))
            t.planeBase[i] = baseOf(t.workPlane[i].data(), t.workPlaneState[i] == 1 ? t.workPlaneAxis[i] : 1);
        t.workPlane[i] = planeOfType(t.planeBase[i], type);
        t.workPlaneAxis[i] = type;
        t.workPlaneState[i] = 1;
        int32_t flipped = 0;
        if (!neverTurned(w)) awPlaneFlipToEye(w, t.workPlane[i].data(), &flipped);
        if (flipped) t.workPlaneAxis[i] = -type;
    }
    int32_t shape = 0;
    myGetCursorShape(&shape);
    mySetCursorShape(1);
    int32_t mode = 0;
    awGetDrawMode(w, &mode);
    // Unless the window is already in mode 3, that mode is held while the items are rebuilt,
    // followed by one full redraw. The earlier mode is then set again if it was not 0.
    if (mode != 3) awSetDrawModeCur(3);
    awRefreshGrid(w);
    awRefreshAxesKeep(w);
    if (mode != 3) {
        awSetDrawModeCur(-1);
        awRedrawWin(w);
        if (mode != 0) awSetDrawMode(w, mode);
    }
    mySetCursorShape(shape);
    awtdsp(w);
    awWorkPlanePanel(-1);
    m_a4hflg(1);
    return 0;
}

void awSetCommonPlane(const double* plane)
{
    if (!plane) return;
    std::copy_n(plane, 12, awCommonPlane);
    for (int32_t w = 1; w <= kWindows; ++w) {
        // Windows on a plane of their own are skipped; the others hold a copy, which has to be
        // renewed here.
        if (!exists(w) || T().workPlaneState[w - 1] != -1) continue;
        std::copy_n(awCommonPlane, 12, T().workPlane[w - 1].begin());
        int32_t mode = 0;
        awGetDrawMode(w, &mode);
        if (mode == 0) awSetDrawMode(w, 3);
        awRefreshGrid(w);
        awRefreshAxes(w);
        if (mode == 0) {
            awSetDrawMode(w, -1);
            awRedrawWin(w);
        }
    }
}

// A plane turned to the eye reports its positive type, and the common plane reports kind 1. A
// window in neither state fails, and the outputs are then not written.
int32_t awGetPlaneState(int32_t w, int32_t* common, int32_t* kind)
{
    if (!exists(w) || !common || !kind) return kv::fail(1);
    int32_t winKind = 0;
    awGetWinKind(w, &winKind);
    if (winKind < 3 || awGetDimensionB(w) != 3) return kv::fail(1);
    const int32_t mode = T().workPlaneState[w - 1], k = T().workPlaneAxis[w - 1];
    if (mode == 1 && k != 0 && std::abs(k) <= 3) {
        *common = 0;
        *kind = std::abs(k);
        return 0;
    }
    if (mode == -1) {
        *common = 1;
        *kind = 1;
        return 0;
    }
    return kv::fail(1);
}

void awGetCommonPlane(double* out)
{
    if (out) std::copy_n(awCommonPlane, 12, out);
}

void awDefaultPlane(int32_t w, double* out)
{
    if (!out) return;
    // The XY plane goes in first, so each later return leaves a complete plane in out. The table
    // supplies only the nine axis values, and the origin stays at zero.
    std::copy(kXyPlane.begin(), kXyPlane.end(), out);
    if (!exists(w)) return;
    const int32_t f = funcOf(w);
    int32_t view = 0;
    if (f == 2) {
        const double* V = T().viewFrame[w - 1].data() + 9;
        constexpr double kZ[3] = {0, 0, 1};
        double best = 0;
        for (int32_t c : awDefaultPlaneCands) {
            const DefaultView* dv = defaultView(c);
            double a = 0;
            const int32_t saved = azerr;
            const bool measured = dv && m_a6vag3v(V, dv->frame.data() + 9, kZ, &a) == 0;
            azerr = saved;
            if (!measured) continue;
            // Angles past half a turn are measured the other way round: 6.0 becomes about -0.28,
            // then 0.28, which is below a quarter of pi.
            if (a > M_PI) a -= 2 * M_PI;
            a = std::fabs(a);
            // The first candidate within 45 degrees ends the search, so the order of the table
            // matters. Failing that, the smallest angle wins, and the test on view lets the first
            // measured candidate in.
            if (a < M_PI / 4) {
                view = c;
                break;
            }
            if (view == 0 || a < best) view = c, best = a;
        }
    } else {
        view = awWinViewClass(w);
    }
    if (view < 1 || view > 12) return;
    const StdPlane& p = awStdPlanes[static_cast<size_t>(view - 1)];
    std::copy(p.axes.begin(), p.axes.end(), out + 3);
}

int32_t awPlaneKindOf(const double* plane)
{
    if (!plane) return 1;
    for (const StdPlane& row : awPlaneKindAxes)
        if (std::equal(row.axes.begin(), row.axes.end(), plane + 3)) return row.kind;
    return 1;
}

int32_t awWinViewClass(int32_t w)
{
    if (!exists(w)) return 0;
    const FunctionRow* row = functionRow(funcOf(w));
    return row ? row->base : 0;
}

// Lists functions 1 to 20 in pages, with k = 0 taking each kind. pos carries the last function
// looked at and returns to 0 at the end. If 3, 7 and 9 match and max is 2, the first call gives 3
// and 7 with pos 7, the second gives 9 with pos 0. A page filled by the last match still leaves
// pos set, so the next call may return none.
void awListFuncsOfKind(int32_t k, int32_t* list, int32_t max, int32_t* n, int32_t* pos)
{
    if (!n || !pos) return;
    *n = 0;
    if (!list || max <= 0) return;
    for (int32_t f = std::max(*pos, 0) + 1; f <= 20; ++f) {
        if (k != 0 && awViewFuncKind[static_cast<size_t>(f - 1)] != k) continue;
        list[(*n)++] = f;
        if (*n == max) {
            *pos = f;
            return;
        }
    }
    *pos = 0;
}

int32_t awRefreshGrid(int32_t w)
{
    if (!exists(w)) return kv::fail(1);
    WindowTable& t = T();
    const int i = w - 1;
    if (t.parentWin[i] != 0 || t.kind[i] == 2) return 0;
    // Both old items come off while their keys are still known; once the keys are overwritten they
    // could no longer be drawn away.
    takeOff(w, 0);
    takeOff(w, 1);
    if (awShowGrid == 0) {
        group(w, 0)[0] = group(w, 1)[0] = 0;
        return 0;
    }
    int32_t status = 0;
    std::vector<double> buffer(kGridBufferWords);
    int32_t count = 0;
    const int32_t span = t.gridSpan[i];
    if (span <= 1) {
        group(w, 0)[0] = 0;
    } else {
        // The division is shared by the grid builder's calls, so it goes back to 1 before the main
        // grid is built.
        agSetGridDivision(span);
        awBuildGrid(-1, w, buffer.data(), kGridBufferWords, &count);
        status = show(w, 0, buffer.data(), count);
        agSetGridDivision(1);
    }
    count = 0;
    awBuildGrid(1, w, buffer.data(), kGridBufferWords, &count);
    // A failure of the main grid replaces one from the first grid; a success keeps the earlier
    // failure.
    if (const int32_t r = show(w, 1, buffer.data(), count); r != 0) status = r;
    if (funcOf(w) == 1) kv::output::api().awKeepEyeHeight(w, t.workPlane[i].data());
    S().b0RedrawCellFigures(w);
    return status != 0 ? kv::fail(status) : 0;
}

// Mode 0 takes the old item off before showing a new one. Mode 1 leaves it and hands its key on to
// show.
void awAxesDisplay(int32_t mode, int32_t w)
{
    if (!exists(w)) return;
    int32_t* item = group(w, 2);
    if (mode == 0) takeOff(w, 2);
    if (awShowAxes == 1) {
        std::vector<double> buffer(kAxesBufferWords);
        int32_t count = 0;
        awBuildAxes(1, w, buffer.data(), kAxesBufferWords, &count);
        show(w, 2, buffer.data(), count);
        return;
    }
    // Mode 0 has already taken the item off above, and drawing it again would bring it back. Mode
    // 1 still has to do so before the key is cleared.
    if (mode == 1) takeOff(w, 2);
    item[0] = 0;
}

void awRefreshAxes(int32_t w) { awAxesDisplay(0, w); }
void awRefreshAxesKeep(int32_t w) { awAxesDisplay(1, w); }

// awShowGrid is not touched, so the next awRefreshGrid can bring the grid back.
void awHideGrid(int32_t w)
{
    if (!exists(w) || T().parentWin[w - 1] != 0) return;
    takeOff(w, 0);
    takeOff(w, 1);
    group(w, 0)[0] = group(w, 1)[0] = 0;
}

void awFuncWorkPlane(int32_t w, double* out) { awDefaultPlane(w, out); }
int32_t awMatchStdPlane(const double* plane) { return awPlaneKindOf(plane); }
int32_t awPlaneCode(const double* plane) { return awPlaneKindOf(plane); }
void awSetWorkPlane(int32_t w, const double* plane, int32_t kind) { awSetWinPlane(w, plane, kind); }
int32_t awWorkPlaneState(int32_t w, int32_t* common, int32_t* kind) { return awGetPlaneState(w, common, kind); }
int32_t awSelectWorkPlane(int32_t w, int32_t common, int32_t type) { return awSwitchPlane(w, common, type); }
