// The first fitting group: plan and elevation outlines of openings,
// windows and sliding panels, and the dispatch by type and view.
#include "fittings/windows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "db/stream.h"
#include "fittings/emit.h"
#include "fittings/run.h"
#include "fittings/solid3d.h"
#include "gen.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "view/memlimits.h"

namespace {

using kv::db::EC;
using kv::db::makeHeader;
using kv::fittings::Gen;
using kv::fittings::XZ;
using namespace kv::fittings::pieces;

// Steps 1 and 2 of a plan: the mask panel, then the strokes' colour level.
void planStart(Gen& g, double d, double w, int32_t colour)
{
    // The panel goes first, ahead of the colour level, so it precedes the strokes and does not
    // take their colour. The level opened next is left for the caller to close.
    g.put([=](double* o, int32_t c, int32_t* wr) { return fitEmitMaskPanel(0, 0, 0, 0, w, d, o, c, wr); });
    g.open(colour, false);
}

// A group of strokes in a dashed line-type level.
template <class... F>
void dashed(Gen& g, F... strokes)
{
    // The strokes are written in argument order, which the comma fold guarantees. The close ends
    // just the line-type level; the caller's colour level stays open around it.
    g.openLineType(8);
    (g.put(strokes), ...);
    g.close();
}

// The whole sequence for plans that are a mask and a fixed list of strokes in the frame colour.
// Plans with loops, dashed parts, conditions or another colour drive Gen themselves.
template <class... F>
int32_t plan(double d, double w, double* out, int32_t room, int32_t* written, F... strokes)
{
    Gen g = Gen::withMode(out, room);
    planStart(g, d, w, fitColourFrame);
    (g.put(strokes), ...);
    g.close();
    return g.finish(written);
}

// ---- elevation pieces (points as (x, z), y 0) ----

auto pane(double x, double h, double pw, double ph)
{
    // Centred at half of h, the height of the whole opening, even when ph is smaller, so a reduced
    // pane keeps equal margins at top and bottom.
    return [=](double* o, int32_t c, int32_t* w) { return fitEmitFaceRectXZ(x, 0, h / 2, 0, pw, ph, o, c, w); };
}
// As pane, but with its own centre height, for strips that do not sit in the middle.
auto paneAt(double x, double z, double pw, double ph)
{
    return [=](double* o, int32_t c, int32_t* w) { return fitEmitFaceRectXZ(x, 0, z, 0, pw, ph, o, c, w); };
}
// The 50 band lies inside fw by fh. A pane that fills it is therefore 100 smaller in both
// directions.
auto frameIn(double x, double h, double fw, double fh)
{
    return [=](double* o, int32_t c, int32_t* w) { return fitEmitFaceFrameInXZ(x, 0, h / 2, 0, fw, fh, 50, o, c, w); };
}
auto frameOut(double w, double h)
{
    // The band lies outside the opening here, 25 wide, so it does not cover the sashes, which are
    // sized to w and h.
    return [=](double* o, int32_t c, int32_t* wr) { return fitEmitFaceFrameOutXZ(0, 0, h / 2, 0, w, h, 25, o, c, wr); };
}
// For a sash whose inner upright is hidden by its neighbour. x is the open end, not the centre:
// with x = -25 and bw = 775 the bracket reaches left to -800.
auto bracketLeft(double x, double h, double bw)
{
    return
        [=](double* o, int32_t c, int32_t* w) { return fitEmitFaceBracketLeftXZ(x, 0, h / 2, 0, bw, h, 50, o, c, w); };
}
// The mirrored case: x is the open left end, and the bracket reaches bw to the right of it.
auto bracketRight(double x, double h, double bw)
{
    return
        [=](double* o, int32_t c, int32_t* w) { return fitEmitFaceBracketRightXZ(x, 0, h / 2, 0, bw, h, 50, o, c, w); };
}
auto meeting(double x, double h)
{
    // An upright line over the full height h, where two sashes meet.
    return [=](double* o, int32_t c, int32_t* w) { return fitEmitLineAcrossMidXZ(x, 0, h / 2, 0, h, o, c, w); };
}

// The opening mark in its line-type level.
void mark(Gen& g, std::initializer_list<XZ> points, bool closed)
{
    // The line type gets its own level, closed before returning, so later strokes are back in the
    // level the caller had open.
    g.openLineType(4);
    polyline(g, points, closed);
    g.close();
}

// A two-headed arrow centred at c, half as long as half, the heads 50 by 30.
void arrow2(Gen& g, double c, double half, double h)
{
    // One open polyline draws shaft and heads, with one barb at either end, the left one below the
    // shaft and the right one above. With c = 0, half = 450 and h = 2000 it goes through (-400,
    // 970), (-450, 1000), (450, 1000) and (400, 1030).
    polyline(g, {{c - half + 50, h / 2 - 30}, {c - half, h / 2}, {c + half, h / 2}, {c + half - 50, h / 2 + 30}},
             false);
}

// Steps 1 to 5 of the framed elevations around the panes and sash frames
// the caller writes, then 6 to 8 through the returned writer's close.
template <class Panes, class Sashes>
void framed(Gen& g, double w, double h, Panes panes, Sashes sashes)
{
    // The panes come before any level is opened, so they stay outside the transparency that covers
    // the sashes and the frame.
    panes(g);
    g.open(-1, true);
    g.open(fitColourLeaf, false);
    sashes(g);
    // Ends the leaf colour only. The transparency and the frame colour opened next are still open
    // on return, so lines, marks and arrows put afterwards share them until endFramed.
    g.close();
    g.open(fitColourFrame, false);
    g.put(frameOut(w, h));
}

// Pairs with framed: closes the frame colour, then the transparency. It must come after the last
// mark or arrow and before finish.
void endFramed(Gen& g)
{
    g.close();
    g.close();
}

// One pane and its sash.
void singlePane(Gen& g, double w, double h)
{
    // For w = 900 and h = 2100 the pane is 800 by 2000 and fits exactly inside the sash's 50 band.
    framed(
        g, w, h, [&](Gen& q) { q.put(pane(0, h, w - 100, h - 100)); }, [&](Gen& q) { q.put(frameIn(0, h, w, h)); });
}

// Two panes and sashes side by side, meeting at x = 0.
void twoPanes(Gen& g, double w, double h)
{
    framed(
        g, w, h,
        [&](Gen& q) {
            q.put(pane(-w / 4, h, w / 2 - 100, h - 100));
            q.put(pane(w / 4, h, w / 2 - 100, h - 100));
        },
        [&](Gen& q) {
            q.put(frameIn(-w / 4, h, w / 2, h));
            q.put(frameIn(w / 4, h, w / 2, h));
        });
    // Written after framed has returned, so the line takes the frame's colour and not the leaf's.
    g.put(meeting(0, h));
}

// Keeps a pivot distance within the width, so that w - r, the radius of the other part of the
// leaf, does not turn negative when r is too large.
double limited(double r, double w) { return r > w ? w : r; }

// ---- the dispatch ----

enum class Act {
    // The type has no drawing of its own in this view, and the dispatch goes on to the next view
    // in the fallback row.
    FallBack,
    Nothing,  // 1038 in the plan
    Plan,
    Elev,
    Solid,
    Body,
    Box,
    Sheet,
};

// The caller's numbers in the order given. What they mean depends on the type and on the view, so
// they are mapped to depth, width and the rest at the calls, not here. Values the type does not
// need are 0.
struct Values {
    double a1, a2, a3, a4;
};

// The type's plan outline; four for the plans that read a third value
// (view 1 takes it from A3, the plan after a 3D outline from A4).
int32_t planOf(int32_t type, double d, double w, double r, double* out, int32_t room, int32_t* written)
{
    // r is read by 1002, 1037, 1039 and 1042; for the other types it is ignored. The caller picks
    // which value goes into it. 1038 has no case because actionOf does not ask for its plan.
    switch (type) {
    case 1001: return fitPlanOpening(d, w, out, room, written);
    case 1002: return fitPlanOffsetPanel(d, w, r, out, room, written);
    case 1003: return fitPlanSliding2(d, w, out, room, written);
    case 1004: return fitPlanSwingRight(d, w, out, room, written);
    case 1005: return fitPlanSwingLeft(d, w, out, room, written);
    case 1006: return fitPlanSwingDouble(d, w, out, room, written);
    case 1007: return fitPlanLattice(d, w, out, room, written);
    case 1037: return fitPlanPivotLeft(d, w, r, out, room, written);
    case 1039: return fitPlanPivotRight(d, w, r, out, room, written);
    case 1040: return fitPlanSliding3(d, w, out, room, written);
    case 1041: return fitPlanSliding4(d, w, out, room, written);
    case 1042: return fitPlanCorner(d, w, r, out, room, written);
    case 1043: return fitPlanOuterSlideBoth(d, w, out, room, written);
    case 1044: return fitPlanOuterSlideRight(d, w, out, room, written);
    case 1045: return fitPlanOuterSlideLeft(d, w, out, room, written);
    case 1046: return fitPlanPocketBoth(d, w, out, room, written);
    case 1047: return fitPlanPocketLeft(d, w, out, room, written);
    default: return kv::fail(97);
    }
}

int32_t elevOf(int32_t type, const Values& a, double* out, int32_t room, int32_t* written)
{
    // 1002, 1038 and 1042 are absent because actionOf does not send them here. Types that differ
    // only in plan share an outline, such as 1043 with 1046 and 1045 with 1047.
    switch (type) {
    case 1001: return fitElevOpening(a.a2, a.a3, out, room, written);
    case 1003: return fitElevSliding2(a.a1, a.a2, out, room, written);
    case 1004: return fitElevSwingRight(a.a2, a.a3, out, room, written);
    case 1005: return fitElevSwingLeft(a.a2, a.a3, out, room, written);
    case 1006: return fitElevSwingDouble(a.a2, a.a3, out, room, written);
    case 1007: return fitElevLattice(a.a1, a.a2, out, room, written);
    case 1037: return fitElevPivotLeft(a.a2, a.a3, a.a4, out, room, written);
    case 1039: return fitElevPivotRight(a.a2, a.a3, a.a4, out, room, written);
    case 1040: return fitElevSliding3(a.a2, a.a3, out, room, written);
    case 1041: return fitElevSliding4(a.a2, a.a3, out, room, written);
    case 1043:
    case 1046: return fitElevSlideBoth(a.a2, a.a3, out, room, written);
    case 1044: return fitElevSlideRight(a.a2, a.a3, out, room, written);
    case 1045:
    case 1047: return fitElevSlideLeft(a.a2, a.a3, out, room, written);
    default: return kv::fail(97);
    }
}

using Solid = int32_t (*)(double, double, double, double*, int32_t, int32_t*);

// The functions listed here take depth, width and height. 1002 reads width, height and its offset
// instead, so perform calls its solid directly.
Solid solidOf(int32_t type)
{
    switch (type) {
    case 1001: return fit3DOpening;
    case 1003: return fit3DSliding2;
    case 1006:
    case 1043:
    case 1046: return fit3DDoubleLeaf;
    case 1007: return fit3DLattice;
    case 1040: return fit3DSliding3;
    case 1041: return fit3DSliding4;
    // Reached by 1004, 1005, 1037, 1039, 1044, 1045 and 1047, which are all shown as one closed
    // leaf.
    default: return fit3DSingleLeaf;
    }
}

// What the dispatch table holds for a type in a view.
constexpr Act actionOf(int32_t type, int32_t view)
{
    // 1038 is settled before the views are looked at, so it falls back even in the views below
    // that serve every other type, 12, -1 and -2.
    if (type == 1038) return view == 1 ? Act::Nothing : Act::FallBack;
    switch (view) {
    case 1: return Act::Plan;
    case 2:
    case 3:
    case 7:
    case 8:
        if (type == 1002) return Act::FallBack;
        // The corner opening has one elevation and one 3D view of its own, 2 and 5, both drawn as
        // a body; the sibling views fall back.
        if (type == 1042) return view == 2 ? Act::Body : Act::FallBack;
        return Act::Elev;
    case 5:
    case 6:
        if (type == 1042) return view == 5 ? Act::Body : Act::FallBack;
        return Act::Solid;
    case 12: return Act::Sheet;
    case -1: return Act::Body;
    case -2: return Act::Box;
    default: return Act::FallBack;
    }
}

// Two separate ranges; 1008 to 1036 do not belong to the group.
bool inGroup(int32_t type) { return (type >= 1001 && type <= 1007) || (type >= 1037 && type <= 1047); }

// The body and the box: 25 beyond each jamb and below the sill and above
// the head, but for 1001 (from the sill) and 1002 (the bare opening); five
// times the depth thick. The corner opening's own body in its elevation and
// 3D views is the bare opening too.
struct Extent {
    // z is the bottom of the box, l its length along x and h its height from z, not the level of
    // its top.
    double z, l, h;
};
Extent bodyExtent(int32_t type, const Values& a)
{
    if (type == 1001) return {0, a.a2 + 50, a.a3 + 25};
    if (type == 1002) return {0, a.a2, a.a3};
    // An opening of 900 by 2100 gives a box 950 long from -25 up to 2125. For 1001 the same head
    // is reached from 0 with a height of 2125.
    return {-25, a.a2 + 50, a.a3 + 50};
}

// Draws one action for a view already settled by the caller. It returns the status as it got it;
// the caller turns that into the final error and clears the count.
int32_t perform(Act act, int32_t type, int32_t view, const Values& a, double* out, int32_t room, int32_t* written)
{
    switch (act) {
    case Act::Nothing: *written = 0; return 0;
    case Act::Plan: {
        // The plan drawn alone takes its third value from a3; the one under a solid takes it from
        // a4, because there a3 is the height.
        const bool third = type == 1002 || type == 1037 || type == 1039 || type == 1042;
        return planOf(type, a.a1, a.a2, third ? a.a3 : 0, out, room, written);
    }
    case Act::Elev: return elevOf(type, a, out, room, written);
    case Act::Solid: {
        int32_t w3 = 0;
        const int32_t st = type == 1002 ? fit3DOffsetPanel(a.a2, a.a3, a.a4, out, room, &w3)
                                        : solidOf(type)(a.a1, a.a2, a.a3, out, room, &w3);
        // The solid's own count is kept in w3 until it has succeeded, so a failure here leaves the
        // caller's count as it was.
        if (st != 0) return st;
        *written = w3;
        // With the switch set, the result is the solid alone, and the plan is neither drawn nor
        // able to fail the call.
        if (fitHidePlanIn3D != 0) return 0;
        int32_t wp = 0;
        // The plan is appended straight after the solid in what is left of the buffer: after a
        // solid of 120 words in a room of 500 it starts at word 120 with 380 left. If it does not
        // succeed, the count goes back to 0, so half a drawing is not reported.
        if (const int32_t p = planOf(type, a.a1, a.a2, a.a4, out + w3, room - w3, &wp); p != 0) {
            *written = 0;
            return p;
        }
        *written = w3 + wp;
        return 0;
    }
    case Act::Body:
    case Act::Box: {
        // Reached in views 2 and 5, where the corner opening is drawn at its bare size. In views
        // -1 and -2 it takes the margins of bodyExtent like the others.
        if (type == 1042 && view != -1 && view != -2)
            return fitEmitBoxX(0, 0, 0, 5 * a.a1, a.a2, a.a3, out, room, written);
        const Extent e = bodyExtent(type, a);
        return act == Act::Body ? fitEmitBoxX(0, 0, e.z, 5 * a.a1, e.l, e.h, out, room, written)
                                : fitEmitBoxDiagonal(0, 0, e.z, 5 * a.a1, e.l, e.h, out, room, written);
    }
    case Act::Sheet: return fitEmitFaceStandXZ(a.a2, a.a3, out, room, written);
    case Act::FallBack: break;
    }
    // For the fallback action, which the dispatch below does not pass on.
    return kv::fail(3);
}

}  // namespace

extern "C" {

int32_t drawFittingShape(int32_t view, int32_t* viewDrawn, int32_t type, int32_t argCount, void* const* args,
                         const int32_t* argKinds, double* out, int32_t room, int32_t* written)
{
    *viewDrawn = view;
    *written = 0;
    // The type is checked before the arguments, since it decides how many numbers must be present.
    if (!inGroup(type)) return kv::fail(97);
    // Part texts come from files: the type's values must be there as numbers.
    const int32_t need = type == 1038 ? 0 : (type == 1002 || type == 1037 || type == 1039) ? 4 : 3;
    // Zeroed so that values beyond need are 0 when they are passed along.
    double v[4] = {};
    if (need > 0 && !kv::fittings::readNumbers(argCount, args, argKinds, need, v)) return kv::fail(12);
    const Values a{v[0], v[1], v[2], v[3]};
    // The range must hold before the view is used to look up its fallback row.
    if (view < kv::fittings::kFirstView || view > kv::fittings::kLastView) return kv::fail(3);
    const auto& row = kv::fittings::viewFallback(view);
    int32_t tried = view;
    // Tries the requested view first, then the entries of its row in order. at counts the entries
    // used so far, so the first round does not touch the row. If, say, 1002 is asked for in view 2
    // and the row starts with 1, the plan is drawn and viewDrawn becomes 1.
    for (int32_t at = 0;; ++at) {
        const Act act = actionOf(type, tried);
        if (act != Act::FallBack) {
            // Gets the view being tried, not the one asked for, because the corner opening's box
            // depends on it.
            const int32_t st = perform(act, type, tried, a, out, room, written);
            if (st != 0) {
                *written = 0;
                return kv::fail(st);
            }
            return azerr = 0;
        }
        // Two ways of running out: 4 when the whole row was used without a drawing, 3 when a zero
        // entry ends it early. The length test has to come first, as it guards the index.
        if (at >= kv::fittings::kFallbackLength) return kv::fail(4);
        if (row[static_cast<size_t>(at)] == 0) return kv::fail(3);
        tried = row[static_cast<size_t>(at)];
        *viewDrawn = tried;
    }
}

// ---- plans ----

int32_t fitPlanOpening(double d, double w, double* out, int32_t room, int32_t* written)
{
    Gen g = Gen::withMode(out, room);
    planStart(g, d, w, fitColourOpening);
    // A single stroke across the wall's depth at the middle of the opening.
    seg(g, 0, d / 2, 0, -d / 2);
    g.close();
    return g.finish(written);
}

int32_t fitPlanOffsetPanel(double d, double w, double r, double* out, int32_t room, int32_t* written)
{
    Gen g = Gen::withMode(out, room);
    planStart(g, d, w, fitColourFrame);
    seg(g, w / 2, r, -w / 2, r);
    double eps = 0;
    m_a6z7eg(&eps);
    // Comparing squares lets a negative offset count by its size. Below the tolerance the panel
    // lies practically on the axis, and the returns would have no length.
    if (r * r >= eps * eps) {
        // Both returns or neither.
        if (g.room() < 14) g.fail();
        seg(g, -w / 2, 0, -w / 2, r);
        seg(g, w / 2, 0, w / 2, r);
    }
    g.close();
    return g.finish(written);
}

int32_t fitPlanSliding2(double d, double w, double* out, int32_t room, int32_t* written)
{
    // Each leaf is 1.2 times half the width. With w = 1600 they run from -800 to 160 and from -160
    // to 800, overlapping by 320, and lie a tenth of d to either side of the axis.
    return plan(d, w, out, room, written, cross(0, d), run(-w / 2, 0.2 * (d / 2), 1.2 * (w / 2)),
                run(-0.2 * (w / 2), -0.2 * (d / 2), 1.2 * (w / 2)));
}

int32_t fitPlanSliding3(double d, double w, double* out, int32_t room, int32_t* written)
{
    const double third = w / 3;
    // With w = 1800 the leaves are 720 long: -900 to -180, -360 to 360 and 180 to 900. The right
    // one is drawn from its jamb inwards, hence the negative length. The cross strokes stand at
    // -300 and 300, the thirds.
    return plan(d, w, out, room, written, cross(third / 2, d), cross(-third / 2, d),
                run(-w / 2, 0.6 * (d / 2), 1.2 * third), span(0, 0, 1.2 * third),
                run(w / 2, -0.6 * (d / 2), -1.2 * third));
}

int32_t fitPlanSliding4(double d, double w, double* out, int32_t room, int32_t* written)
{
    // With w = 3200, l is 960: the outer leaves run from the jambs to -640 and 640, and the inner
    // pair is a single stroke of 2 * l from -960 to 960 on the other side of the axis.
    const double l = 0.6 * (w / 2);
    return plan(d, w, out, room, written, cross(0, d), cross(-w / 4, d), cross(w / 4, d),
                run(-w / 2, -0.4 * (d / 2), l), span(0, 0.4 * (d / 2), 2 * l), run(w / 2, -0.4 * (d / 2), -l));
}

int32_t fitPlanSwingRight(double d, double w, double* out, int32_t room, int32_t* written)
{
    // The leaf stands open at the right jamb. Its stroke starts at -d / 2, so the extra d / 2 in
    // the length brings its end to y = w, where the arc of radius w begins; the arc ends at the
    // left jamb.
    return plan(d, w, out, room, written, cross(0, d), rise(w / 2, -d / 2, w + d / 2),
                arc(w / 2, 0, kPi / 2, kPi / 2, w));
}

int32_t fitPlanSwingLeft(double d, double w, double* out, int32_t room, int32_t* written)
{
    // Here the stroke starts on the axis, so its length is plain w. The arc runs from the right
    // jamb up to the leaf's end.
    return plan(d, w, out, room, written, cross(0, d), rise(-w / 2, 0, w), arc(-w / 2, 0, 0, kPi / 2, w));
}

int32_t fitPlanSwingDouble(double d, double w, double* out, int32_t room, int32_t* written)
{
    // Two leaves of half the width, hinged at the jambs; their arcs meet at the origin.
    return plan(d, w, out, room, written, rise(-w / 2, 0, w / 2), arc(-w / 2, 0, 0, kPi / 2, w / 2),
                rise(w / 2, 0, w / 2), arc(w / 2, 0, kPi / 2, kPi / 2, w / 2));
}

int32_t fitPlanLattice(double d, double w, double* out, int32_t room, int32_t* written)
{
    Gen g = Gen::withMode(out, room);
    planStart(g, d, w, fitColourFrame);
    // Bars stand exactly 200 apart from the left jamb, and the last bay takes the remainder: w =
    // 900 gives -250, -50 and 150, then 300 to the right jamb. The elevation and the solid stretch
    // the pitch instead.
    const double n = std::trunc(w / 200);
    // The counter is a double like n, and the second test bounds the loop for a very large width.
    for (double i = 1; i < n && i < 1e6; ++i) g.put(cross(-w / 2 + 200 * i, d));
    g.put(span(0, d / 2, w));
    g.put(span(0, -d / 2, w));
    g.close();
    return g.finish(written);
}

int32_t fitPlanPivotLeft(double d, double w, double r, double* out, int32_t room, int32_t* written)
{
    r = limited(r, w);
    // The pivot lies r in from the left jamb, and the leaf's two parts turn to opposite sides.
    // With w = 1000 and r = 300 it is at -200: the short part stands up to y = 300 and its arc
    // ends at -500, the long part goes down to -700 and its arc ends at 500.
    const double xp = -w / 2 + r;
    return plan(d, w, out, room, written, arc(xp, 0, kPi / 2, kPi / 2, r), rise(xp, 0, r),
                arc(xp, 0, 3 * kPi / 2, kPi / 2, w - r), rise(xp, 0, -(w - r)));
}

int32_t fitPlanPivotRight(double d, double w, double r, double* out, int32_t room, int32_t* written)
{
    r = limited(r, w);
    // The mirror image: with w = 1000 and r = 300 the pivot is at 200, and the short part's arc
    // starts at the right jamb.
    const double xp = w / 2 - r;
    return plan(d, w, out, room, written, arc(xp, 0, 0, kPi / 2, r), rise(xp, 0, r), arc(xp, 0, kPi, kPi / 2, w - r),
                rise(xp, 0, -(w - r)));
}

int32_t fitPlanCorner(double d, double w, double r, double* out, int32_t room, int32_t* written)
{
    Gen g = Gen::withMode(out, room);
    // The origin is the corner itself, not the middle of the opening. One leg runs w along x and
    // the other r down y, so the two mask panels are centred halfway along their legs. planStart
    // writes one centred panel and does not fit here.
    g.put([=](double* o, int32_t c, int32_t* wr) { return fitEmitMaskPanel(w / 2, 0, 0, 0, w, d, o, c, wr); });
    g.put([=](double* o, int32_t c, int32_t* wr) { return fitEmitMaskPanel(0, -r / 2, 0, 0, d, r, o, c, wr); });
    g.open(fitColourFrame, false);
    g.put(run(0, 0, w));
    g.put(rise(0, 0, -r));
    g.close();
    return g.finish(written);
}

int32_t fitPlanOuterSlideBoth(double d, double w, double* out, int32_t room, int32_t* written)
{
    Gen g = Gen::withMode(out, room);
    planStart(g, d, w, fitColourFrame);
    g.put(cross(0, d));
    // The panel runs 50 outside the wall face. The solid stroke shows it closed, the dashed ones
    // where it goes: with w = 1600 the halves reach out to -1600 and 1600.
    g.put(run(-w / 2, d / 2 + 50, w));
    dashed(g, run(-w / 2, d / 2 + 50, -w / 2), run(w / 2, d / 2 + 50, w / 2));
    g.close();
    return g.finish(written);
}

int32_t fitPlanOuterSlideRight(double d, double w, double* out, int32_t room, int32_t* written)
{
    Gen g = Gen::withMode(out, room);
    planStart(g, d, w, fitColourFrame);
    g.put(run(-w / 2, d / 2 + 50, w));
    // One panel, so the dashed stroke has the full width, starting at the right jamb.
    dashed(g, run(w / 2, d / 2 + 50, w));
    g.close();
    return g.finish(written);
}

int32_t fitPlanOuterSlideLeft(double d, double w, double* out, int32_t room, int32_t* written)
{
    Gen g = Gen::withMode(out, room);
    planStart(g, d, w, fitColourFrame);
    g.put(run(-w / 2, d / 2 + 50, w));
    // The negative length takes the dashed stroke to the left from the left jamb.
    dashed(g, run(-w / 2, d / 2 + 50, -w));
    g.close();
    return g.finish(written);
}

int32_t fitPlanPocketBoth(double d, double w, double* out, int32_t room, int32_t* written)
{
    Gen g = Gen::withMode(out, room);
    planStart(g, d, w, fitColourFrame);
    g.put(cross(0, d));
    // Drawn on the axis, as the panels run inside the wall; the dashed strokes are the halves in
    // their pockets.
    g.put(run(-w / 2, 0, w));
    dashed(g, run(-w / 2, 0, -w / 2), run(w / 2, 0, w / 2));
    g.close();
    return g.finish(written);
}

int32_t fitPlanPocketLeft(double d, double w, double* out, int32_t room, int32_t* written)
{
    Gen g = Gen::withMode(out, room);
    planStart(g, d, w, fitColourFrame);
    g.put(run(-w / 2, 0, w));
    dashed(g, run(-w / 2, 0, -w));
    g.close();
    return g.finish(written);
}

// ---- elevations ----

int32_t fitElevOpening(double w, double h, double* out, int32_t room, int32_t* written)
{
    Gen g = Gen::withMode(out, room);
    // There is no sash to leave room for, so the pane has the opening's full size and framed is
    // not used.
    g.put(pane(0, h, w, h));
    g.open(fitColourOpening, false);
    g.open(-1, true);
    g.put(frameOut(w, h));
    g.close();
    g.close();
    return g.finish(written);
}

int32_t fitElevLattice(double w, double h, double* out, int32_t room, int32_t* written)
{
    Gen g = Gen::withMode(out, room);
    g.put(pane(0, h, w, h));
    g.open(-1, true);
    g.open(fitColourFrame, false);
    const double nx = std::trunc(w / 200), nz = std::trunc(h / 200);
    // The test keeps the division below from dividing by zero. With one bay the loop does not run,
    // so bars appear from two bays on.
    if (nx >= 1) {
        // The truncated count is stretched over the whole width: w = 900 gives 4 bays of 225.
        const double sx = w / nx;
        for (double k = 1; k < nx && k < 1e6; ++k)
            g.put([=](double* o, int32_t c, int32_t* wr) {
                return fitEmitLineAcrossXZ(w / 2 - k * sx, 0, 0, 0, h, o, c, wr);
            });
    }
    if (nz >= 1) {
        const double sz = h / nz;
        for (double k = 1; k < nz && k < 1e6; ++k)
            g.put([=](double* o, int32_t c, int32_t* wr) {
                // Counted down from the head. The bars share the frame's colour and transparency
                // because they are put before the two closes.
                return fitEmitLineAlongMidXZ(0, 0, h - k * sz, 0, w, o, c, wr);
            });
    }
    g.put(frameOut(w, h));
    g.close();
    g.close();
    return g.finish(written);
}

int32_t fitElevSwingRight(double w, double h, double* out, int32_t room, int32_t* written)
{
    Gen g = Gen::withMode(out, room);
    singlePane(g, w, h);
    // An open V with its point at half height on the right jamb; the left-hand version mirrors the
    // x values.
    mark(g, {{-w / 2, h}, {w / 2, h / 2}, {-w / 2, 0}}, false);
    endFramed(g);
    return g.finish(written);
}

int32_t fitElevSwingLeft(double w, double h, double* out, int32_t room, int32_t* written)
{
    Gen g = Gen::withMode(out, room);
    singlePane(g, w, h);
    mark(g, {{w / 2, h}, {-w / 2, h / 2}, {w / 2, 0}}, false);
    endFramed(g);
    return g.finish(written);
}

int32_t fitElevSwingDouble(double w, double h, double* out, int32_t room, int32_t* written)
{
    Gen g = Gen::withMode(out, room);
    twoPanes(g, w, h);
    // The marks of both leaves joined into one closed diamond, with its points on the two jambs.
    mark(g, {{0, h}, {-w / 2, h / 2}, {0, 0}, {w / 2, h / 2}}, true);
    endFramed(g);
    return g.finish(written);
}

int32_t fitElevPivotLeft(double w, double h, double r, double* out, int32_t room, int32_t* written)
{
    r = limited(r, w);
    Gen g = Gen::withMode(out, room);
    singlePane(g, w, h);
    // The upper and lower corners lie on the pivot line, -w / 2 + r, the same x as in the plan. r
    // is limited first, or the corners could leave the opening.
    mark(g, {{-w / 2 + r, h}, {-w / 2, h / 2}, {-w / 2 + r, 0}, {w / 2, h / 2}}, true);
    endFramed(g);
    return g.finish(written);
}

int32_t fitElevPivotRight(double w, double h, double r, double* out, int32_t room, int32_t* written)
{
    r = limited(r, w);
    Gen g = Gen::withMode(out, room);
    singlePane(g, w, h);
    mark(g, {{w / 2 - r, h}, {-w / 2, h / 2}, {w / 2 - r, 0}, {w / 2, h / 2}}, true);
    endFramed(g);
    return g.finish(written);
}

int32_t fitElevSlideRight(double w, double h, double* out, int32_t room, int32_t* written)
{
    Gen g = Gen::withMode(out, room);
    singlePane(g, w, h);
    // The arrow has a fixed length of 450 whatever the width, with one barb above its tip.
    polyline(g, {{-225, h / 2}, {225, h / 2}, {175, h / 2 + 30}}, false);
    endFramed(g);
    return g.finish(written);
}

int32_t fitElevSlideLeft(double w, double h, double* out, int32_t room, int32_t* written)
{
    Gen g = Gen::withMode(out, room);
    singlePane(g, w, h);
    polyline(g, {{225, h / 2}, {-225, h / 2}, {-175, h / 2 + 30}}, false);
    endFramed(g);
    return g.finish(written);
}

int32_t fitElevSlideBoth(double w, double h, double* out, int32_t room, int32_t* written)
{
    Gen g = Gen::withMode(out, room);
    twoPanes(g, w, h);
    // The points are for the left leaf, centred on -w / 4 and pointing away from the middle. The
    // named list keeps its array alive for both calls, and the second one passes -1 to reuse it
    // for the right leaf.
    const std::initializer_list<XZ> a = {{225 - w / 4, h / 2}, {-225 - w / 4, h / 2}, {-175 - w / 4, h / 2 + 30}};
    polyline(g, a, false);
    polyline(g, a, false, -1);
    endFramed(g);
    return g.finish(written);
}

int32_t fitElevSliding2(double w, double h, double* out, int32_t room, int32_t* written)
{
    Gen g = Gen::withMode(out, room);
    framed(
        g, w, h,
        [&](Gen& q) {
            q.put(pane(w / 4 - 12.5, h, w / 2 - 75, h - 100));
            q.put(pane(12.5 - w / 4, h, w / 2 - 75, h - 100));
        },
        [&](Gen& q) {
            // The left leaf lies behind, so its frame is a bracket ending where the right one
            // begins. With w = 1600 the bracket covers -800 to -25 and the full frame -25 to 800.
            // The pane centres and widths match those of the solid.
            q.put(bracketLeft(-25, h, w / 2 - 25));
            q.put(frameIn(w / 4 - 12.5, h, w / 2 + 25, h));
        });
    arrow2(g, 0, 450, h);
    endFramed(g);
    return g.finish(written);
}

int32_t fitElevSliding3(double w, double h, double* out, int32_t room, int32_t* written)
{
    // d is the distance between leaf centres here, not a depth: w = 1700 gives 550, with panes 500
    // wide and sashes 600.
    const double d = (w - 50) / 3;
    Gen g = Gen::withMode(out, room);
    framed(
        g, w, h,
        [&](Gen& q) {
            for (const double x : {-d, 0.0, d}) q.put(pane(x, h, d - 50, h - 100));
        },
        [&](Gen& q) {
            q.put(frameIn(-d, h, d + 50, h));
            q.put(frameIn(d, h, d + 50, h));
            // The middle leaf's uprights are hidden by its neighbours, so just its top and bottom
            // rails are drawn, 50 high. With w = 1700 they fill -250 to 250, exactly between the
            // outer sashes, and the meeting lines below mark the same two edges.
            q.put(paneAt(0, h - 25, d - 50, 50));
            q.put(paneAt(0, 25, d - 50, 50));
        });
    g.put(meeting(-(d - 50) / 2, h));
    g.put(meeting((d - 50) / 2, h));
    arrow2(g, -d / 2, 350, h);
    arrow2(g, d / 2, 350, h);
    endFramed(g);
    return g.finish(written);
}

int32_t fitElevSliding4(double w, double h, double* out, int32_t room, int32_t* written)
{
    // u is a quarter of the width and e half a leaf less half the 50 overlap. With w = 3200 they
    // are 800 and 387.5, which centres the panes on 412.5 and 1187.5 to either side, as in the
    // solid.
    const double u = w / 4, e = (w / 2 - 50) / 4;
    Gen g = Gen::withMode(out, room);
    framed(
        g, w, h,
        [&](Gen& q) {
            for (const double x : {-u - e, e - u, u - e, u + e}) q.put(pane(x, h, u - 75, h - 100));
        },
        [&](Gen& q) {
            // The outer leaves lie behind and get brackets, open at -825 and 825 for w = 3200; the
            // inner sashes are full frames from there to x = 0. The meeting lines below fall on
            // these three edges.
            q.put(bracketLeft(-u - 25, h, u - 25));
            q.put(frameIn(e - u, h, u + 25, h));
            q.put(frameIn(u - e, h, u + 25, h));
            q.put(bracketRight(u + 25, h, u - 25));
        });
    g.put(meeting(0, h));
    g.put(meeting(-w / 4 - 25, h));
    g.put(meeting(w / 4 + 25, h));
    arrow2(g, -w / 4, 450, h);
    arrow2(g, w / 4, 450, h);
    endFramed(g);
    return g.finish(written);
}

}  // extern "C"
