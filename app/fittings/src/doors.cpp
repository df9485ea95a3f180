// The second fitting group: plan and elevation outlines of doors, the
// revolving and folding doors and the shutter, and the dispatch by type and
// view.
#include "fittings/doors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "figset/settings.h"
#include "fittings/emit.h"
#include "fittings/run.h"
#include "fittings/solid3d.h"
#include "gen.h"
#include "hlwaz/status.h"
#include "view/memlimits.h"

namespace {

using kv::fittings::Gen;
using kv::fittings::XZ;
using namespace kv::fittings::pieces;

// Turns a door type, a view and up to four numbers into drawing words at the caller's output
// position. drawDoorShape chooses an action for the type and view, walking the view's fallback row
// when there is none, and perform passes the numbers to a plan, elevation, solid, box or sheet
// generator. Plans hand their strokes to plan and framed elevations hand theirs to framedDoor;
// each generator here works through one Gen, whose finish gives the result and the word count.
// Every bracket a generator opens is closed before finish. The shutter's plan also patches a text
// settings record built by fitTextAttrRecord.
constexpr int32_t kDoorColour = fitColourOpening;

// A leaf drawn on both sides of the wall: from (x, l) to (x, -l).
auto both(double x, double l)
{
    // The emitter wants the midpoint and the full length, hence 2 * l. The captures are copies
    // because the returned function runs after both has ended and its parameters are gone.
    return [=](double* o, int32_t c, int32_t* w) { return fitEmitLineAcrossMid(x, 0, 0, 0, 2 * l, o, c, w); };
}

// Keeps the remaining leaf w - r from going negative. With w 900, an r of 1200 becomes 900 and the
// other leaf gets length 0. Only the upper end is limited; a negative r passes through.
double limited(double r, double w) { return r > w ? w : r; }

// Steps 1 to 4 of every plan around the strokes the caller writes.
template <class Strokes>
int32_t plan(double d, double w, double* out, int32_t room, int32_t* written, Strokes strokes)
{
    Gen g = Gen::withMode(out, room);
    // The mask is written before the colour bracket opens, so it stays outside the door colour and
    // comes ahead of the strokes. The width goes before the depth here, the reverse of this
    // function's own parameter order.
    g.put([=](double* o, int32_t c, int32_t* wr) { return fitEmitMaskPanel(0, 0, 0, 0, w, d, o, c, wr); });
    g.open(kDoorColour, false);
    // The caller's function returns nothing. A piece without room, or a call of g.fail(), is
    // remembered in g and only comes out as the result of finish.
    strokes(g);
    g.close();
    return g.finish(written);
}

template <class... F>
void dashed(Gen& g, F... strokes)
{
    // One bracket holds all the strokes of the call, and the comma fold below puts them left to
    // right, so the output keeps the order of the arguments.
    g.openLineType(8);
    (g.put(strokes), ...);
    g.close();
}

template <class... F>
void wide(Gen& g, F... strokes)
{
    g.openLineWidth(1.0);
    (g.put(strokes), ...);
    g.close();
}

// ---- elevations ----

auto face(double w, double h)
{
    // The rectangle is placed by its middle, so h / 2 sets its lower edge on the sill at z = 0 and
    // its top at h. The meeting lines below are placed the same way.
    return [=](double* o, int32_t c, int32_t* wr) { return fitEmitFaceRectXZ(0, 0, h / 2, 0, w, h, o, c, wr); };
}
auto meeting(double x, double h)
{
    return [=](double* o, int32_t c, int32_t* w) { return fitEmitLineAcrossMidXZ(x, 0, h / 2, 0, h, o, c, w); };
}

// Steps 1 to 6 of the framed door elevations around what the caller draws
// after the frame and its meeting lines.
template <class Marks>
int32_t framedDoor(double w, double h, std::initializer_list<double> meetings, double* out, int32_t room,
                   int32_t* written, Marks marks)
{
    Gen g = Gen::withMode(out, room);
    g.put(face(w, h));
    g.open(kDoorColour, false);
    // A second bracket inside the colour one. The arch, the meeting lines and the caller's marks
    // all lie in both, and the two closes at the end match these two opens.
    g.open(-1, true);
    g.put([=](double* o, int32_t c, int32_t* wr) { return fitEmitFaceArchXZ(0, 0, 0, 0, w, h, 25, o, c, wr); });
    for (const double x : meetings) g.put(meeting(x, h));
    marks(g);
    g.close();
    g.close();
    return g.finish(written);
}

void mark(Gen& g, std::initializer_list<XZ> points, bool closed)
{
    // The line type has its own bracket, so it applies to the opening mark alone and not to what
    // framedDoor draws around it.
    g.openLineType(4);
    polyline(g, points, closed);
    g.close();
}

// ---- the dispatch ----

enum class Act { FallBack, Plan, Elev, Solid, Body, Box, Sheet };

struct Values {
    // The command's numbers in their order. Elevations and solids take a2 as the width and a3 as
    // the height, and solids take a1 as the wall depth. a4 is 0 unless the type reads four
    // numbers.
    double a1, a2, a3, a4;
};

bool inGroup(int32_t type)
{
    // A new type must be added here and in the switches of planOf and elevOf, or those give 97 for
    // it. solidOf would draw it as a plain opening without an error.
    return (type >= 1008 && type <= 1016) || type == 1033 || type == 1034 || (type >= 1048 && type <= 1063);
}
// These doors have leaves of unequal width and need a fourth number. All other types of the group
// are read with three.
bool setApart(int32_t type) { return type >= 1012 && type <= 1014; }
// The types whose elevations draw no arch around the face. Their body and bounding box therefore
// get no frame allowance in perform.
bool bare(int32_t type) { return type == 1016 || type == 1062 || type == 1063; }

constexpr Act actionOf(int32_t type, int32_t view)
{
    // FallBack is no error: it sends drawDoorShape to the next view of the fallback row. View 4,
    // for example, has no case here, its row names 5, and so the solid is drawn.
    switch (view) {
    case 1: return Act::Plan;
    case 2:
    case 3: return Act::Elev;
    case 7:
    case 8: return type == 1010 ? Act::Solid : Act::Elev;
    case 5:
    case 6: return Act::Solid;
    case 12: return type == 1033 || type == 1034 ? Act::FallBack : Act::Sheet;
    case -1: return Act::Body;
    case -2: return Act::Box;
    default: return Act::FallBack;
    }
}

int32_t planOf(int32_t type, double d, double w, double r, double* out, int32_t room, int32_t* written)
{
    using P = int32_t (*)(double, double, double*, int32_t, int32_t*);
    // Generators that need only depth and width are collected in p and called once at the end.
    // Those that also need a leaf width have another signature and return from their case
    // directly.
    P p = nullptr;
    switch (type) {
    case 1008: p = fitPlanDoorSwingRight; break;
    case 1009: p = fitPlanDoorSwingLeft; break;
    case 1010: p = fitPlanDoorSwingDouble; break;
    case 1011: p = fitPlanDoorBothWaysDouble; break;
    case 1012: return fitPlanDoorUnequalRight(d, w, r, out, room, written);
    case 1013: return fitPlanDoorUnequalLeft(d, w, r, out, room, written);
    case 1014: return fitPlanDoorBothWaysUnequal(d, w, r, out, room, written);
    case 1015: p = fitPlanDoorSliding2; break;
    case 1016: p = fitPlanDoorRevolving; break;
    case 1033: p = fitPlanDoorBothWaysRight; break;
    case 1034: p = fitPlanDoorBothWaysLeft; break;
    case 1048: p = fitPlanDoorOut180Double; break;
    case 1049: p = fitPlanDoorOut180Left; break;
    case 1050: p = fitPlanDoorOut180Right; break;
    case 1051: p = fitPlanDoorOuterSlideBoth; break;
    case 1052: p = fitPlanDoorOuterSlideRight; break;
    case 1053: p = fitPlanDoorOuterSlideLeft; break;
    case 1054: p = fitPlanDoorPocketBoth; break;
    case 1055: p = fitPlanDoorPocketLeft; break;
    case 1056: p = fitPlanDoorSwingDoubleDashed; break;
    case 1057: p = fitPlanDoorSwingLeftDashed; break;
    case 1058: p = fitPlanDoorSwingRightDashed; break;
    case 1059: p = fitPlanDoorOut180DoubleDashed; break;
    case 1060: p = fitPlanDoorOut180LeftDashed; break;
    case 1061: p = fitPlanDoorOut180RightDashed; break;
    case 1062: p = fitPlanDoorFolding; break;
    case 1063: p = fitPlanShutter; break;
    default: return kv::fail(97);
    }
    return p(d, w, out, room, written);
}

int32_t elevOf(int32_t type, const Values& a, double* out, int32_t room, int32_t* written)
{
    const double w = a.a2, h = a.a3;
    // Types that differ only in plan, such as plain and dashed swings, share one elevation, since
    // the arc does not show from the front.
    switch (type) {
    case 1008:
    case 1033:
    case 1050:
    case 1058:
    case 1061: return fitElevDoorRight(w, h, out, room, written);
    case 1009:
    case 1034:
    case 1049:
    case 1057:
    case 1060: return fitElevDoorLeft(w, h, out, room, written);
    case 1010:
    case 1011:
    case 1048:
    case 1056:
    case 1059: return fitElevDoorDouble(w, h, out, room, written);
    case 1012: return fitElevDoorUnequalRight(w, h, a.a4, out, room, written);
    // Type 1014 goes with 1013 because in both plans the left leaf has the width r and the right
    // one w - r, so the meeting line falls in the same place.
    case 1013:
    case 1014: return fitElevDoorUnequalLeft(w, h, a.a4, out, room, written);
    case 1015: return fitElevDoorSliding2(w, h, out, room, written);
    case 1016: return fitElevDoorRevolving(w, h, out, room, written);
    case 1051:
    case 1054: return fitElevDoorSlideBoth(w, h, out, room, written);
    case 1052: return fitElevDoorSlideRight(w, h, out, room, written);
    case 1053:
    case 1055: return fitElevDoorSlideLeft(w, h, out, room, written);
    case 1062: return fitElevDoorFolding(w, h, out, room, written);
    case 1063: return fitElevShutter(w, h, out, room, written);
    default: return kv::fail(97);
    }
}

int32_t solidOf(int32_t type, const Values& a, double* out, int32_t room, int32_t* written)
{
    const double d = a.a1, w = a.a2, h = a.a3;
    switch (type) {
    case 1010:
    case 1011:
    case 1048:
    case 1051:
    case 1054:
    case 1056: return fit3DOpeningSplit(d, w, h, out, room, written);
    case 1015: return fit3DOpeningStaggered(d, w, h, out, room, written);
    case 1016: return fit3DRevolving(w, h, out, room, written);
    case 1059: return fit3DSlideOutBoth(d, w, h, out, room, written);
    case 1060: return fit3DSlideOutLeft(d, w, h, out, room, written);
    case 1061: return fit3DSlideOutRight(d, w, h, out, room, written);
    case 1062: return fit3DVerticalBars(w, h, out, room, written);
    case 1063: return fit3DHorizontalBars(w, h, out, room, written);
    // Takes every type not named above, so this function has no failure of its own for an unknown
    // type.
    default: return fit3DOpening(d, w, h, out, room, written);
    }
}

int32_t perform(Act act, int32_t type, const Values& a, double* out, int32_t room, int32_t* written)
{
    switch (act) {
    case Act::Plan: return planOf(type, a.a1, a.a2, a.a3, out, room, written);
    case Act::Elev: return elevOf(type, a, out, room, written);
    case Act::Solid: {
        // The solid is counted in a local first, because the plan has to start right behind it.
        int32_t w3 = 0;
        if (const int32_t st = solidOf(type, a, out, room, &w3); st != 0) return st;
        *written = w3;
        if (fitHidePlanIn3D != 0) return 0;
        int32_t wp = 0;
        // The plan is appended with the room that is left. With room 100 and a solid of 60 words,
        // it starts at word 60 and may use 40. If it fails, *written still holds the solid's
        // count, which drawDoorShape sets back to 0.
        if (const int32_t st = planOf(type, a.a1, a.a2, a.a4, out + w3, room - w3, &wp); st != 0) return st;
        *written = w3 + wp;
        return 0;
    }
    case Act::Body:
    case Act::Box: {
        // Framed types get 25 more at each side and at the top, the size framedDoor passes to its
        // arch, and nothing at the sill. A door 900 wide and 2000 high gives 950 by 2025; a bare
        // type stays 900 by 2000. The depth is five times the wall's in both.
        const double l = bare(type) ? a.a2 : a.a2 + 50, h = bare(type) ? a.a3 : a.a3 + 25;
        return act == Act::Body ? fitEmitBoxX(0, 0, 0, 5 * a.a1, l, h, out, room, written)
                                : fitEmitBoxDiagonal(0, 0, 0, 5 * a.a1, l, h, out, room, written);
    }
    case Act::Sheet: return fitEmitFaceStandXZ(a.a2, a.a3, out, room, written);
    case Act::FallBack: break;
    }
    return kv::fail(3);
}

// The zigzag heights of a folded stack: 0, D/2, 0, -D/2 and again.
double fold(int32_t j, double d) { return j % 2 == 0 ? 0 : (j % 4 == 1 ? d / 2 : -d / 2); }

}  // namespace

extern "C" {

int32_t drawDoorShape(int32_t view, int32_t* viewDrawn, int32_t type, int32_t argCount, void* const* args,
                      const int32_t* argKinds, double* out, int32_t room, int32_t* written)
{
    *viewDrawn = view;
    *written = 0;
    if (!inGroup(type)) return kv::fail(97);
    // Part texts come from files: the type's values must be there as numbers.
    double v[4] = {};
    // v starts as zeros, so a number the type does not read reaches the generators as 0. Too few
    // numbers end the call before anything is written.
    if (!kv::fittings::readNumbers(argCount, args, argKinds, setApart(type) ? 4 : 3, v)) return kv::fail(12);
    const Values a{v[0], v[1], v[2], v[3]};
    // This must come before viewFallback, which indexes its table with view - kFirstView and does
    // not check the range.
    if (view < kv::fittings::kFirstView || view > kv::fittings::kLastView) return kv::fail(3);
    const auto& row = kv::fittings::viewFallback(view);
    int32_t tried = view;
    // The first pass tries the view itself, and each later pass the next entry of its row. View 13
    // has no action, its row starts with 1, so the plan is drawn and *viewDrawn becomes 1.
    for (int32_t at = 0;; ++at) {
        const Act act = actionOf(type, tried);
        if (act != Act::FallBack) {
            // The first view that has an action decides the result. If drawing it fails, for
            // instance for lack of room, the remaining fallback views are not tried.
            if (const int32_t st = perform(act, type, a, out, room, written); st != 0) {
                *written = 0;
                return kv::fail(st);
            }
            return azerr = 0;
        }
        // Tested before row[at] is read, since a full row has no closing 0. The rows of the
        // present table hold at most three views, so their 0 ends the search first.
        if (at >= kv::fittings::kFallbackLength) return kv::fail(4);
        if (row[static_cast<size_t>(at)] == 0) return kv::fail(3);
        tried = row[static_cast<size_t>(at)];
        *viewDrawn = tried;
    }
}

int32_t fitTextAttrRecord(double* buffer, int32_t room, int32_t* n)
{
    const FittingTextSettingsRecord& t = FittingTextSettings;
    const bool named = (t.flags & 1) != 0;
    // The stored length is forced into 0 to the size of fontName, so a negative or oversized value
    // cannot make the copy below read outside the array. Without flag bit 1 the record carries no
    // name.
    const int32_t length = named ? std::clamp(t.fontNameLength, 0, static_cast<int32_t>(sizeof t.fontName)) : 0;
    // Five fixed words, then the name rounded up to whole words. A name of 10 bytes takes 2 words,
    // 7 in all, and the header then holds 46 and 6, the words that follow it.
    const int32_t words = 5 + (length + 7) / 8;
    if (words > room) {
        *n = 0;
        return kv::fail(1);
    }
    std::fill(buffer, buffer + words, 0.0);
    const int32_t header[2] = {46, words - 1};
    std::memcpy(buffer, header, sizeof header);
    unsigned char bytes[4] = {static_cast<unsigned char>(t.flags), static_cast<unsigned char>(t.direction),
                              static_cast<unsigned char>(t.anchor), static_cast<unsigned char>(t.italic)};
    auto* w1 = reinterpret_cast<unsigned char*>(buffer + 1);
    std::memcpy(w1, bytes, 4);
    const float sizes[5] = {t.charHeight, t.charWidth, t.charSpacing, t.textAngle, t.lineGap};
    // The five sizes are spread over three words: the height fills the second half of word 1,
    // width and spacing make word 2, angle and line gap word 3. fitPlanShutter overwrites some of
    // them by these offsets, so the layout must change in both places.
    std::memcpy(w1 + 4, &sizes[0], 4);
    std::memcpy(buffer + 2, &sizes[1], 8);
    std::memcpy(buffer + 3, &sizes[3], 8);
    const int32_t w4[2] = {t.weight, length};
    std::memcpy(buffer + 4, w4, sizeof w4);
    if (length > 0) {
        auto* name = reinterpret_cast<char*>(buffer + 5);
        // Pads the name with blanks rather than zeros: 10 bytes in 2 words leave 6 blanks at the
        // end. The true length stands in word 4.
        std::memset(name, ' ', static_cast<size_t>(words - 5) * 8);
        std::memcpy(name, t.fontName, static_cast<size_t>(length));
    }
    *n = words;
    return azerr = 0;
}

// ---- plans ----

int32_t fitPlanDoorSwingRight(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(cross(0, d));
        g.put(rise(w / 2, 0, w));
        // Centre, start, sweep and radius: a quarter circle about the hinge at w / 2, from the end
        // of the open leaf at (w / 2, w) round to the other jamb at (-w / 2, 0).
        g.put(arc(w / 2, 0, kPi / 2.0, kPi / 2.0, w));
    });
}

int32_t fitPlanDoorSwingLeft(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(cross(0, d));
        g.put(rise(-w / 2, 0, w));
        // The left hinge needs start 0: the arc runs from the right jamb at (w / 2, 0) up to the
        // open leaf's end at (-w / 2, w).
        g.put(arc(-w / 2, 0, 0, kPi / 2.0, w));
    });
}

int32_t fitPlanDoorSwingDouble(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(rise(-w / 2, 0, w / 2));
        g.put(arc(-w / 2, 0, 0, kPi / 2.0, w / 2));
        g.put(rise(w / 2, 0, w / 2));
        g.put(arc(w / 2, 0, kPi / 2.0, kPi / 2.0, w / 2));
    });
}

int32_t fitPlanDoorBothWaysDouble(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(both(-w / 2, w / 2));
        // Half a circle from straight down, through the opening, to straight up, because the leaf
        // swings to both sides. The right leaf starts at kPi / 2 instead, so that its half also
        // passes through the opening.
        g.put(arc(-w / 2, 0, 1.5 * kPi, kPi, w / 2));
        g.put(both(w / 2, w / 2));
        g.put(arc(w / 2, 0, kPi / 2.0, kPi, w / 2));
    });
}

int32_t fitPlanDoorUnequalRight(double d, double w, double r, double* out, int32_t room, int32_t* written)
{
    // Done before plan is called, because the strokes capture r by reference and use both r and w
    // - r.
    r = limited(r, w);
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(rise(-w / 2, 0, w - r));
        g.put(arc(-w / 2, 0, 0, kPi / 2.0, w - r));
        g.put(rise(w / 2, 0, r));
        g.put(arc(w / 2, 0, kPi / 2.0, kPi / 2.0, r));
    });
}

int32_t fitPlanDoorUnequalLeft(double d, double w, double r, double* out, int32_t room, int32_t* written)
{
    r = limited(r, w);
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(rise(-w / 2, 0, r));
        g.put(arc(-w / 2, 0, 0, kPi / 2.0, r));
        g.put(rise(w / 2, 0, w - r));
        g.put(arc(w / 2, 0, kPi / 2.0, kPi / 2.0, w - r));
    });
}

int32_t fitPlanDoorBothWaysUnequal(double d, double w, double r, double* out, int32_t room, int32_t* written)
{
    r = limited(r, w);
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(both(-w / 2, r));
        g.put(arc(-w / 2, 0, 1.5 * kPi, kPi, r));
        g.put(both(w / 2, w - r));
        g.put(arc(w / 2, 0, kPi / 2.0, kPi, w - r));
    });
}

int32_t fitPlanDoorSliding2(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(cross(0, d));
        // Each leaf is 0.6 of the width, so the two overlap in the middle. For w 1000 this one
        // runs from -500 to 100 and the next from -100 to 500. They lie a tenth of the depth to
        // either side of the wall's middle line.
        g.put(run(-w / 2, 0.2 * (d / 2), 1.2 * (w / 2)));
        g.put(run(-0.2 * (w / 2), -0.2 * (d / 2), 1.2 * (w / 2)));
    });
}

int32_t fitPlanDoorRevolving(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        // Both wings are diameters: lines of length w through the centre, at 45 and 135 degrees,
        // ending on the circle of radius w / 2.
        g.put(span(0, 0, w, kPi / 4.0));
        g.put(span(0, 0, w, 3.0 * kPi / 4.0));
        g.put([=](double* o, int32_t c, int32_t* wr) { return fitEmitCircle(0, 0, 0, w / 2, o, c, wr); });
    });
}

int32_t fitPlanDoorBothWaysRight(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(both(w / 2, w));
        g.put(arc(w / 2, 0, kPi / 2.0, kPi, w));
    });
}

int32_t fitPlanDoorBothWaysLeft(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(both(-w / 2, w));
        g.put(arc(-w / 2, 0, 1.5 * kPi, kPi, w));
    });
}

int32_t fitPlanDoorOut180Double(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        // A negative length runs to the left. The leaves are drawn fully open, flat along the wall
        // face at d / 2 and outside the opening; for w 900 the left one lies from -450 to -900.
        wide(g, run(-w / 2, d / 2, -w / 2), run(w / 2, d / 2, w / 2));
        g.put(arc(-w / 2, d / 2, 0, kPi, w / 2));
        g.put(arc(w / 2, d / 2, 0, kPi, w / 2));
    });
}

int32_t fitPlanDoorOut180Left(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(cross(0, d));
        wide(g, run(-w / 2, d / 2, -w));
        // The half circle about the hinge on the wall face leads from the closed leaf's end at w /
        // 2 over to the open leaf's end at -1.5 * w.
        g.put(arc(-w / 2, d / 2, 0, kPi, w));
    });
}

int32_t fitPlanDoorOut180Right(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(cross(0, d));
        wide(g, run(w / 2, d / 2, w));
        g.put(arc(w / 2, d / 2, 0, kPi, w));
    });
}

int32_t fitPlanDoorSwingDoubleDashed(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(rise(-w / 2, 0, w / 2));
        g.put(rise(w / 2, 0, w / 2));
        // Only the arcs are dashed; the leaves before them stay in the plain line type.
        dashed(g, arc(-w / 2, 0, 0, kPi / 2.0, w / 2), arc(w / 2, 0, kPi / 2.0, kPi / 2.0, w / 2));
    });
}

int32_t fitPlanDoorSwingLeftDashed(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(cross(0, d));
        g.put(rise(-w / 2, 0, w));
        dashed(g, arc(-w / 2, 0, 0, kPi / 2.0, w));
    });
}

int32_t fitPlanDoorSwingRightDashed(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(cross(0, d));
        g.put(rise(w / 2, 0, w));
        dashed(g, arc(w / 2, 0, kPi / 2.0, kPi / 2.0, w));
    });
}

int32_t fitPlanDoorOut180DoubleDashed(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        wide(g, run(-w / 2, d / 2, -w / 2), run(w / 2, d / 2, w / 2));
        dashed(g, arc(-w / 2, d / 2, 0, kPi, w / 2), arc(w / 2, d / 2, 0, kPi, w / 2));
    });
}

int32_t fitPlanDoorOut180LeftDashed(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(cross(0, d));
        wide(g, run(-w / 2, d / 2, -w));
        dashed(g, arc(-w / 2, d / 2, 0, kPi, w));
    });
}

int32_t fitPlanDoorOut180RightDashed(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(cross(0, d));
        wide(g, run(w / 2, d / 2, w));
        dashed(g, arc(w / 2, d / 2, 0, kPi, w));
    });
}

int32_t fitPlanDoorOuterSlideBoth(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(cross(0, d));
        g.put(run(-w / 2, d / 2 + 50, w));
        // The solid line in front of the opening is the closed position, 50 off the wall face. The
        // dashed pieces continue it by half a width at each side, where the two leaves stand when
        // open.
        dashed(g, run(-w / 2, d / 2 + 50, -w / 2), run(w / 2, d / 2 + 50, w / 2));
    });
}

int32_t fitPlanDoorOuterSlideRight(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(run(-w / 2, d / 2 + 50, w));
        dashed(g, run(w / 2, d / 2 + 50, w));
    });
}

int32_t fitPlanDoorOuterSlideLeft(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(run(-w / 2, d / 2 + 50, w));
        dashed(g, run(-w / 2, d / 2 + 50, -w));
    });
}

int32_t fitPlanDoorPocketBoth(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(run(-w / 2, 0, w));
        // Drawn like the outer sliding doors, but at y = 0, because these leaves slide inside the
        // wall.
        dashed(g, run(-w / 2, 0, -w / 2), run(w / 2, 0, w / 2));
    });
}

int32_t fitPlanDoorPocketLeft(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.put(run(-w / 2, 0, w));
        dashed(g, run(-w / 2, 0, -w));
    });
}

int32_t fitPlanDoorFolding(double d, double w, double* out, int32_t room, int32_t* written)
{
    // Three zigzag periods of four segments in each stack.
    constexpr int32_t kPeriods = 3, kSegments = 4 * kPeriods;
    // A width is 48 units of s. Each stack uses 16: 2 of lead-in, 12 of zigzag, 2 of lead-out, so
    // it covers a third of the opening and the middle third stays free. For w 960, s is 20 and a
    // stack is 320 wide.
    const double s = w / ((kPeriods + 1) * 12);
    return plan(d, w, out, room, written, [&](Gen& g) {
        for (const double side : {1.0, -1.0}) {
            // side 1 the left stack from -W/2, -1 its mirror from W/2.
            const double jamb = -side * w / 2;
            // Placed by its middle: it reaches from the jamb to 2 * s, which is where the first
            // zigzag segment begins.
            g.put(span(jamb + side * s, 0, 2 * s));
            for (int32_t k = 1; k <= kSegments; ++k) {
                // Segment k covers k + 1 to k + 2 units from the jamb and starts at the height
                // where segment k - 1 ended. The last one, k = 12, ends at 14 units and height 0,
                // where the closing piece takes over.
                const double x1 = jamb + side * (k + 1) * s, x2 = jamb + side * (k + 2) * s;
                const double y1 = fold(k - 1, d), y2 = fold(k, d);
                g.put([=](double* o, int32_t c, int32_t* wr) { return fitEmitLine2P(x1, y1, 0, x2, y2, 0, o, c, wr); });
            }
            g.put(span(jamb + side * 15 * s, 0, 2 * s));
        }
    });
}

int32_t fitPlanShutter(double d, double w, double* out, int32_t room, int32_t* written)
{
    return plan(d, w, out, room, written, [&](Gen& g) {
        g.openLineType(4);
        g.put(run(-w / 2, d / 2, w));
        g.close();
        // Origin, then the X, Y and Z axes: the text hangs at the right end of the opening on the
        // wall face, unrotated.
        const double frame[12] = {w / 2, d / 2, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        double attrs[20];
        int32_t n = 0;
        // 20 words leave 15 for a font name, 120 bytes. If the record does not fit, the whole plan
        // fails rather than going out without its text.
        if (fitTextAttrRecord(attrs, 20, &n) != 0) return g.fail();
        // To the right and below the point, 600 high and wide, no spacing.
        auto* w1 = reinterpret_cast<unsigned char*>(attrs + 1);
        // Bytes 1 and 2 of word 1 are direction and anchor, bytes 4 to 7 the height; word 2 holds
        // width and spacing. Font, weight, angle and the other fields keep the current settings.
        w1[1] = 0;
        w1[2] = 9;
        const float big = 600.0f, none = 0.0f;
        std::memcpy(w1 + 4, &big, 4);
        std::memcpy(attrs + 2, &big, 4);
        std::memcpy(reinterpret_cast<unsigned char*>(attrs + 2) + 4, &none, 4);
        g.put([&](double* o, int32_t c, int32_t* wr) {
            const int32_t r = fitEmitText(frame, attrs, n, "SS", 2, o, c, wr);
            // A failed text must count no words, whatever count the emitter left behind.
            if (r != 0) *wr = 0;
            return r;
        });
    });
}

// ---- elevations ----

int32_t fitElevDoorRight(double w, double h, double* out, int32_t room, int32_t* written)
{
    return framedDoor(w, h, {}, out, room, written, [&](Gen& g) {
        // The tip of the mark points at the hinge side, w / 2, matching the hinge in
        // fitPlanDoorSwingRight. The left door mirrors it.
        mark(g, {{-w / 2, h}, {w / 2, h / 2}, {-w / 2, 0}}, false);
    });
}

int32_t fitElevDoorLeft(double w, double h, double* out, int32_t room, int32_t* written)
{
    return framedDoor(w, h, {}, out, room, written, [&](Gen& g) {
        mark(g, {{w / 2, h}, {-w / 2, h / 2}, {w / 2, 0}}, false);
    });
}

int32_t fitElevDoorDouble(double w, double h, double* out, int32_t room, int32_t* written)
{
    return framedDoor(w, h, {0.0}, out, room, written, [&](Gen& g) {
        // One closed diamond serves both leaves: its side corners lie on the two hinges, and its
        // top and bottom corners on the meeting line.
        mark(g, {{0, h}, {-w / 2, h / 2}, {0, 0}, {w / 2, h / 2}}, true);
    });
}

int32_t fitElevDoorUnequalRight(double w, double h, double r, double* out, int32_t room, int32_t* written)
{
    // The right leaf is r wide, so the leaves meet r left of the right jamb: w 1200 and r 400 give
    // 200. An r beyond w puts the line on the left jamb, the same result limited gives the plan.
    const double m = r > w ? -w / 2 : w / 2 - r;
    return framedDoor(w, h, {m}, out, room, written, [&](Gen& g) {
        mark(g, {{m, h}, {-w / 2, h / 2}, {m, 0}, {w / 2, h / 2}}, true);
    });
}

int32_t fitElevDoorUnequalLeft(double w, double h, double r, double* out, int32_t room, int32_t* written)
{
    // Mirror case, measured from the left jamb: w 1200 and r 400 give -200.
    const double m = r > w ? w / 2 : r - w / 2;
    return framedDoor(w, h, {m}, out, room, written, [&](Gen& g) {
        mark(g, {{m, h}, {-w / 2, h / 2}, {m, 0}, {w / 2, h / 2}}, true);
    });
}

int32_t fitElevDoorSlideRight(double w, double h, double* out, int32_t room, int32_t* written)
{
    return framedDoor(w, h, {}, out, room, written, [&](Gen& g) {
        // An arrow 450 long at half height with one barb at its right end. Its size is fixed and
        // does not follow w.
        polyline(g, {{-225, h / 2}, {225, h / 2}, {175, h / 2 + 30}}, false);
    });
}

int32_t fitElevDoorSlideLeft(double w, double h, double* out, int32_t room, int32_t* written)
{
    return framedDoor(w, h, {}, out, room, written, [&](Gen& g) {
        polyline(g, {{225, h / 2}, {-225, h / 2}, {-175, h / 2 + 30}}, false);
    });
}

int32_t fitElevDoorSlideBoth(double w, double h, double* out, int32_t room, int32_t* written)
{
    return framedDoor(w, h, {0.0}, out, room, written, [&](Gen& g) {
        // Both arrows or neither.
        if (g.room() < 20) return g.fail();
        // The left leaf's arrow, centred on that leaf at -w / 4. The array behind the list lives
        // as long as a does, so both calls may read it.
        const std::initializer_list<XZ> a = {{225 - w / 4, h / 2}, {-225 - w / 4, h / 2}, {-175 - w / 4, h / 2 + 30}};
        polyline(g, a, false);
        // The factor -1 mirrors the same points in x, which gives the right leaf its arrow
        // pointing the other way.
        polyline(g, a, false, -1);
    });
}

int32_t fitElevDoorSliding2(double w, double h, double* out, int32_t room, int32_t* written)
{
    return framedDoor(w, h, {25.0}, out, room, written, [&](Gen& g) {
        // A half barb at each end, below the line on the left and above it on the right, so a
        // single stroke shows both directions.
        polyline(g, {{-400, h / 2 - 30}, {-450, h / 2}, {450, h / 2}, {400, h / 2 + 30}}, false);
    });
}

int32_t fitElevDoorRevolving(double w, double h, double* out, int32_t room, int32_t* written)
{
    Gen g(out, room, false);
    g.put(face(w, h));
    return g.finish(written);
}

int32_t fitElevDoorFolding(double w, double h, double* out, int32_t room, int32_t* written)
{
    Gen g = Gen::withMode(out, room);
    g.put(face(w, h));
    g.open(kDoorColour, false);
    g.open(-1, true);
    // As many equal folds as give each at least 100 of width: w 950 makes 9 folds of about 105.6.
    // Below 100 m is 0, and the test that follows then avoids a division by zero and leaves the
    // face plain.
    const double m = std::trunc(w / 100);
    if (m >= 1) {
        const double p = w / m;
        // Lines are counted from the right; the last one, k = m, falls on the left edge. k is a
        // double because m may exceed the integer range, and the cap of 1e6 keeps an enormous
        // width from looping without end.
        for (double k = 1; k <= m && k <= 1e6; ++k) g.put(meeting(w / 2 - k * p, h));
    }
    g.close();
    g.close();
    return g.finish(written);
}

int32_t fitElevShutter(double w, double h, double* out, int32_t room, int32_t* written)
{
    Gen g = Gen::withMode(out, room);
    g.put(face(w, h));
    g.open(kDoorColour, false);
    g.open(-1, true);
    // The same division by height: h 2050 gives 20 slats of 102.5.
    const double m = std::trunc(h / 100);
    if (m >= 1) {
        const double p = h / m;
        for (double k = 1; k <= m && k <= 1e6; ++k)
            g.put([=](double* o, int32_t c, int32_t* wr) {
                // Slats are laid from the top down, so the last line lies at z = 0.
                return fitEmitLineAlongMidXZ(0, 0, h - k * p, 0, w, o, c, wr);
            });
    }
    g.close();
    g.close();
    return g.finish(written);
}

}  // extern "C"
