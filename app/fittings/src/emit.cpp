// The outline emitters: the word layouts of everything a fitting draws.
#include "fittings/emit.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "cmdlang/varstore.h"
#include "db/attrstack.h"
#include "db/stream.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "materials/api.h"

namespace {

using kv::db::EC;
using kv::db::intPair;
using kv::db::makeHeader;

// An aggregate, so the emitters can brace-build points in the argument list; the members stand in
// the order Out::point writes them.
struct Pt {
    double x, y, z;
};

// Writes words one after another; the emitters check the room first.
struct Out {
    // Start of the piece being written. n counts from here, so once the last word is out it equals
    // the length reported through *written.
    double* w;
    int32_t n = 0;
    void word(double v) { w[n++] = v; }
    void header(int32_t code, int32_t count) { word(makeHeader(code, count)); }
    void pair(int32_t lo, int32_t hi) { word(intPair(lo, hi)); }
    void point(Pt p)
    {
        word(p.x);
        word(p.y);
        word(p.z);
    }
};

// Common refusal for a short buffer. Callers test capacity, counted in doubles, before writing
// their first word, so out is still untouched when this returns. The zero in *written keeps a
// caller that advances by it, as Gen::put does after a success, from moving over words that were
// not written.
int32_t tooSmall(int32_t* written)
{
    *written = 0;
    return kv::fail(1);
}

// Lengths shorter than 1 either way are drawn 1 long.
double lineLength(double l) { return (l > -1.0 && l < 1.0) ? 1.0 : l; }

int32_t segment(Pt a, Pt b, double* out, int32_t capacity, int32_t* written)
{
    // One header word plus two points of three words; the header's own count of 6 leaves the
    // header itself out.
    if (capacity < 7) return tooSmall(written);
    Out o{out};
    o.header(EC::Segment, 6);
    o.point(a);
    o.point(b);
    *written = o.n;
    return 0;
}

// Writes 3n + 1 words with no room check, because it is also nested inside faces whose caller has
// already checked for the whole record. The first point is not repeated at the end.
void closedLoop(Out& o, const Pt* p, int32_t n)
{
    o.header(EC::ClosedPolyline, 3 * n);
    for (int32_t i = 0; i < n; ++i) o.point(p[i]);
}

int32_t loop(const Pt* p, int32_t n, double* out, int32_t capacity, int32_t* written)
{
    if (capacity < 3 * n + 1) return tooSmall(written);
    Out o{out};
    closedLoop(o, p, n);
    *written = o.n;
    return 0;
}

// A face wraps a complete closed polyline, header included, followed by the normal. The outer
// count is therefore (3n + 1) + 3 = 3n + 4, and the record takes 3n + 5 words: for a rectangle,
// count 16 and 17 words.
int32_t face(const Pt* p, int32_t n, Pt normal, double* out, int32_t capacity, int32_t* written)
{
    if (capacity < 3 * n + 5) return tooSmall(written);
    Out o{out};
    o.header(EC::Face, 3 * n + 4);
    closedLoop(o, p, n);
    o.point(normal);
    *written = o.n;
    return 0;
}

// An elevation face from local (u, v) points.
int32_t faceXZ(double x, double y, double z, const double (*uv)[2], int32_t n, double* out, int32_t capacity,
               int32_t* written)
{
    // Ten points are the largest outline passed in, by the two frame faces; a longer one needs
    // this array enlarged.
    Pt p[10];
    for (int32_t i = 0; i < n; ++i) p[i] = {x + uv[i][0], y, z + uv[i][1]};
    // The outlines run counterclockwise in (x, z) with x to the right and z up, which agrees with
    // a normal towards -y. Reversing the point order would need the normal flipped as well.
    return face(p, n, {0, -1, 0}, out, capacity, written);
}

// Corners of a w by d rectangle centred on (x, y), counterclockwise seen from +z. The mask panel
// relies on that turn when it gives its face the normal (0, 0, 1).
void rectPoints(double x, double y, double z, double w, double d, Pt* p)
{
    p[0] = {x - w / 2, y + d / 2, z};
    p[1] = {x - w / 2, y - d / 2, z};
    p[2] = {x + w / 2, y - d / 2, z};
    p[3] = {x + w / 2, y + d / 2, z};
}

void rectXZPoints(double x, double y, double z, double w, double h, Pt* p)
{
    p[0] = {x - w / 2, y, z + h / 2};
    p[1] = {x - w / 2, y, z - h / 2};
    p[2] = {x + w / 2, y, z - h / 2};
    p[3] = {x + w / 2, y, z + h / 2};
}

// A four-cornered profile turned by a in the XZ plane. The 20 words are the outer header, a nested
// polyline of 1 + 12, the words s1, s2 and t, and a direction of three. Open and closed plates
// differ in the profile's code alone.
int32_t plate(int32_t profileCode, double x, double y, double z, double a, double w, double h, double s1, double s2,
              double t, double* out, int32_t capacity, int32_t* written)
{
    if (capacity < 20) return tooSmall(written);
    const double local[4][2] = {{-w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}};
    const double c = std::cos(a);
    const double s = std::sin(a);
    Out o{out};
    o.header(EC::BoardSolid, 19);
    o.header(profileCode, 12);
    // Turns each corner about (x, z) before moving it there. With a = pi/2, w = 2 and h = 4, the
    // local corner (-1, -2) lands at (x + 2, z - 1). The profile sits at y - t/2 and the direction
    // written last is +y, so the thickness is shared evenly about y.
    for (const auto& uv : local) o.point({x + uv[0] * c - uv[1] * s, y - t / 2, z + uv[0] * s + uv[1] * c});
    o.word(s1);
    o.word(s2);
    o.word(t);
    o.point({0, 1, 0});
    *written = o.n;
    return 0;
}

// The mask panel's switch: the descriptor slot is kept once found, and
// looked up again on every call while the variable is missing.
int32_t gMaskSlot = 0;

bool maskPanelsOff()
{
    // Zero can stand for "not found yet" because slots count from 1, which is also why the array
    // is read at gMaskSlot - 1.
    if (gMaskSlot == 0) {
        int32_t slot = 0;
        // The lookup may change azerr; putting the old value back keeps a missing variable from
        // showing up as an error. The answer is then false, so the panel is drawn.
        const int32_t saved = azerr;
        if (acVariableDescriptor("IABFLG", &slot) != 0 || slot <= 0) {
            azerr = saved;
            return false;
        }
        gMaskSlot = slot;
    }
    return acNumericArea()[gMaskSlot - 1] == 1;
}

void resetEmitters() { gMaskSlot = 0; }

// The attribute stack counts 4-byte units; streams hold them two a word.
int32_t pushWords(const double* words, int32_t n)
{
    std::vector<int32_t> list(static_cast<size_t>(2 * n));
    if (n > 0) std::memcpy(list.data(), words, sizeof(double) * static_cast<size_t>(n));
    return a7AttrPush(list.data(), 2 * n);
}

// Pops the top level into out; *m the restoring words.
int32_t popWords(double* out, int32_t capacityWords, int32_t* m)
{
    // The two spare units keep the buffer non-empty when no words are allowed, as for a mask panel
    // with a capacity of exactly 29.
    std::vector<int32_t> list(static_cast<size_t>(2 * capacityWords) + 2);
    int32_t units = 0;
    const int32_t st = a7AttrPop(list.data(), 2 * capacityWords, &units);
    if (st != 0) return st;
    *m = units / 2;
    if (*m > 0) std::memcpy(out, list.data(), sizeof(double) * static_cast<size_t>(*m));
    return 0;
}

// Writes three words: a header and two packed pairs holding (0, red) and (green, blue) as floats.
// Components are divided by 255, so 51 becomes 0.2. The palette is asked first, so a failure
// leaves o unchanged, and its status goes back for the caller to pass to kv::fail. The caller must
// have checked the room.
int32_t colourRecord(int32_t colour, Out& o)
{
    int32_t rgb[3] = {};
    const int32_t st = kv::materials::api().bcGetPaletteColors("NORIXCOL", colour, 1, rgb);
    if (st != 0) return st;
    double w = intPair(0, 0);
    kv::db::setLowInt(&w, 0);
    kv::db::setHighFloat(&w, static_cast<float>(rgb[0] / 255.0));
    o.header(EC::Colour, 2);
    o.word(w);
    kv::db::setLowFloat(&w, static_cast<float>(rgb[1] / 255.0));
    kv::db::setHighFloat(&w, static_cast<float>(rgb[2] / 255.0));
    o.word(w);
    return 0;
}

}  // namespace

// The slot is the one value kept here between calls; clearing it makes the next mask panel look
// the variable up again.
KV_LIBRARY_RESET(kvfittings_emit, 11, resetEmitters)

extern "C" {

// Runs from (x, y) in the direction of a. A length of -1 or less keeps its sign and runs the
// opposite way, while 0.3 and -0.3 both become 1 and run forwards.
int32_t fitEmitLineAlong(double x, double y, double z, double a, double length, double* out, int32_t capacity,
                         int32_t* written)
{
    const double l = lineLength(length);
    return segment({x, y, z}, {x + l * std::cos(a), y + l * std::sin(a), z}, out, capacity, written);
}

// The direction is a turned a quarter counterclockwise: with a = 0 and length 5 the line goes from
// (x, y) to (x, y + 5).
int32_t fitEmitLineAcross(double x, double y, double z, double a, double length, double* out, int32_t capacity,
                          int32_t* written)
{
    const double l = lineLength(length);
    return segment({x, y, z}, {x - l * std::sin(a), y + l * std::cos(a), z}, out, capacity, written);
}

// The minimum length is applied before halving, so a zero length still gives a line of 1, half on
// each side of the point. The end lying in the direction of a is written first.
int32_t fitEmitLineAlongMid(double x, double y, double z, double a, double length, double* out, int32_t capacity,
                            int32_t* written)
{
    const double h = lineLength(length) / 2;
    const double dx = h * std::cos(a);
    const double dy = h * std::sin(a);
    return segment({x + dx, y + dy, z}, {x - dx, y - dy, z}, out, capacity, written);
}

// With a = 0 and length 100 the line starts at y + 50 and ends at y - 50, the order pieces::cross
// depends on.
int32_t fitEmitLineAcrossMid(double x, double y, double z, double a, double length, double* out, int32_t capacity,
                             int32_t* written)
{
    const double h = lineLength(length) / 2;
    const double dx = -h * std::sin(a);
    const double dy = h * std::cos(a);
    return segment({x + dx, y + dy, z}, {x - dx, y - dy, z}, out, capacity, written);
}

int32_t fitEmitLine2P(double x1, double y1, double z1, double x2, double y2, double z2, double* out, int32_t capacity,
                      int32_t* written)
{
    return segment({x1, y1, z1}, {x2, y2, z2}, out, capacity, written);
}

// Here a is the start angle and s the sweep added to it; the record holds the start point, end
// point, centre, radius and a +z normal.
int32_t fitEmitArc(double x, double y, double z, double a, double s, double r, double* out, int32_t capacity,
                   int32_t* written)
{
    if (capacity < 15) return tooSmall(written);
    // Radii below 1, negative ones included, are drawn as 1, so the two end points stay clear of
    // the centre.
    if (r < 1.0) r = 1.0;
    double end = a + s;
    // Takes off one full turn when the sum passes it: a = 3pi/2 with s = pi gives 5pi/2, which
    // becomes pi/2.
    if (end > 2 * std::numbers::pi) end -= 2 * std::numbers::pi;
    Out o{out};
    o.header(EC::Arc, 14);
    o.point({x + r * std::cos(a), y + r * std::sin(a), z});
    o.point({x + r * std::cos(end), y + r * std::sin(end), z});
    o.point({x, y, z});
    o.word(r);
    o.point({0, 0, 1});
    o.word(1.0);
    *written = o.n;
    return 0;
}

// Written as a point on the circle, the centre, the radius and a +z normal. Unlike the arc, the
// radius is used as given, with no minimum.
int32_t fitEmitCircle(double x, double y, double z, double r, double* out, int32_t capacity, int32_t* written)
{
    if (capacity < 12) return tooSmall(written);
    Out o{out};
    o.header(EC::Circle, 11);
    o.point({x + r, y, z});
    o.point({x, y, z});
    o.word(r);
    o.point({0, 0, 1});
    o.word(1.0);
    *written = o.n;
    return 0;
}

// The unnamed fourth number is accepted but has no effect: the sides stay parallel to the axes.
// The same holds for the other emitters that leave that parameter unnamed.
int32_t fitEmitRect(double x, double y, double z, double, double w, double d, double* out, int32_t capacity,
                    int32_t* written)
{
    Pt p[4];
    rectPoints(x, y, z, w, d, p);
    return loop(p, 4, out, capacity, written);
}

// Here x is the middle of the left side, not the centre: the rectangle reaches from x to x + w and
// d/2 either way in y.
int32_t fitEmitRectFromX(double x, double y, double z, double, double w, double d, double* out, int32_t capacity,
                         int32_t* written)
{
    const Pt p[4] = {{x, y + d / 2, z}, {x, y - d / 2, z}, {x + w, y - d / 2, z}, {x + w, y + d / 2, z}};
    return loop(p, 4, out, capacity, written);
}

// A filled rectangle in the background colour inside its own attribute bracket. The fixed part is
// 29 words: push 2, attributes 8, face 17, pull 2; the words that restore the earlier attributes
// follow it.
int32_t fitEmitMaskPanel(double x, double y, double z, double, double w, double d, double* out, int32_t capacity,
                         int32_t* written)
{
    if (capacity < 29) return tooSmall(written);
    *written = 0;
    // Switched off, the panel succeeds with zero words, so a generator carries on from the same
    // position. The room is tested before this, so a short buffer fails even then.
    if (maskPanelsOff()) return 0;
    Out o{out};
    o.header(EC::AttrPush, 1);
    o.pair(8, 0);
    o.header(EC::Fill, 2);
    o.pair(1, 0);
    o.pair(0, 0);
    if (const int32_t st = colourRecord(BackgroundColourNo, o); st != 0) return kv::fail(st);
    o.header(EC::Transparency, 1);
    o.word(0.0);
    // The eight words after the push record are the fill (3), the colour (3) and the transparency
    // (2). They must be complete before this call, since the stack is given them straight from
    // out.
    if (pushWords(out + 2, 8) != 0) return kv::fail(2);
    Pt p[4];
    rectPoints(x, y, z, w, d, p);
    o.header(EC::Face, 16);
    closedLoop(o, p, 4);
    o.point({0, 0, 1});
    o.header(EC::AttrPull, 1);
    int32_t m = 0;
    // The pull record's second word is the number of restoring words, known only after the pop.
    // They are therefore placed from index 29 first, and the count goes into index 28 afterwards.
    if (popWords(out + 29, capacity - 29, &m) != 0) return kv::fail(3);
    o.pair(m, 0);
    *written = 29 + m;
    return 0;
}

// The elevation twin of fitEmitLineAlong: the sine goes to z and y stays fixed.
int32_t fitEmitLineAlongXZ(double x, double y, double z, double a, double length, double* out, int32_t capacity,
                           int32_t* written)
{
    const double l = lineLength(length);
    return segment({x, y, z}, {x + l * std::cos(a), y, z + l * std::sin(a)}, out, capacity, written);
}

int32_t fitEmitLineAcrossXZ(double x, double y, double z, double a, double length, double* out, int32_t capacity,
                            int32_t* written)
{
    const double l = lineLength(length);
    return segment({x, y, z}, {x - l * std::sin(a), y, z + l * std::cos(a)}, out, capacity, written);
}

int32_t fitEmitLineAlongMidXZ(double x, double y, double z, double a, double length, double* out, int32_t capacity,
                              int32_t* written)
{
    const double h = lineLength(length) / 2;
    const double du = h * std::cos(a);
    const double dv = h * std::sin(a);
    return segment({x + du, y, z + dv}, {x - du, y, z - dv}, out, capacity, written);
}

// With a = 0 this is a vertical line through the point, written from its top end to its bottom
// end.
int32_t fitEmitLineAcrossMidXZ(double x, double y, double z, double a, double length, double* out, int32_t capacity,
                               int32_t* written)
{
    const double h = lineLength(length) / 2;
    const double du = -h * std::sin(a);
    const double dv = h * std::cos(a);
    return segment({x + du, y, z + dv}, {x - du, y, z - dv}, out, capacity, written);
}

int32_t fitEmitFaceRectXZ(double x, double y, double z, double, double w, double h, double* out, int32_t capacity,
                          int32_t* written)
{
    const double a = w / 2;
    const double b = h / 2;
    const double uv[4][2] = {{-a, b}, {-a, -b}, {a, -b}, {a, b}};
    return faceXZ(x, y, z, uv, 4, out, capacity, written);
}

// A "[" shape open towards +x, with x on its open side and z at mid-height. With c = 10, h = 20
// and e = 2 it covers x - 10 to x and z - 10 to z + 10, and the inner upright edge is at x - 8.
int32_t fitEmitFaceBracketLeftXZ(double x, double y, double z, double, double c, double h, double e, double* out,
                                 int32_t capacity, int32_t* written)
{
    const double b = h / 2;
    const double uv[8][2] = {{-c, b},        {-c, -b},       {0, -b},    {0, e - b},
                             {e - c, e - b}, {e - c, b - e}, {0, b - e}, {0, b}};
    return faceXZ(x, y, z, uv, 8, out, capacity, written);
}

// The "]" counterpart, reaching from x to x + c. Its points are listed afresh rather than just
// negated, because mirroring alone would reverse the turn and disagree with the normal.
int32_t fitEmitFaceBracketRightXZ(double x, double y, double z, double, double c, double h, double e, double* out,
                                  int32_t capacity, int32_t* written)
{
    const double b = h / 2;
    const double uv[8][2] = {{0, b}, {0, b - e}, {c - e, b - e}, {c - e, e - b}, {0, e - b}, {0, -b}, {c, -b}, {c, b}};
    return faceXZ(x, y, z, uv, 8, out, capacity, written);
}

// The frame lies outside w by h: an opening of 100 by 50 with e = 5 has an outer edge of 110 by
// 60.
int32_t fitEmitFaceFrameOutXZ(double x, double y, double z, double, double w, double h, double e, double* out,
                              int32_t capacity, int32_t* written)
{
    const double a = w / 2;
    const double b = h / 2;
    // One outline describes both edges. The first five points go round the outer edge and back to
    // its start, the next five go round the opening the other way, and the closing side retraces
    // the bridge between them. Dropping either repeated point would cut across the frame.
    const double uv[10][2] = {{-a - e, b + e}, {-a - e, -b - e}, {a + e, -b - e}, {a + e, b + e}, {-a - e, b + e},
                              {-a, b},         {a, b},           {a, -b},         {-a, -b},       {-a, b}};
    return faceXZ(x, y, z, uv, 10, out, capacity, written);
}

// The frame lies inside w by h: 100 by 50 with e = 5 leaves an opening of 90 by 40. The two rings
// are joined as in fitEmitFaceFrameOutXZ.
int32_t fitEmitFaceFrameInXZ(double x, double y, double z, double, double w, double h, double e, double* out,
                             int32_t capacity, int32_t* written)
{
    const double a = w / 2;
    const double b = h / 2;
    const double uv[10][2] = {{-a, b},        {-a, -b},       {a, -b},        {a, b},         {-a, b},
                              {e - a, b - e}, {a - e, b - e}, {a - e, e - b}, {e - a, e - b}, {e - a, b - e}};
    return faceXZ(x, y, z, uv, 10, out, capacity, written);
}

// Two legs and a head around an opening w wide and h high. Here z is the foot of the legs rather
// than the middle, and the head's top is at z + h + e.
int32_t fitEmitFaceArchXZ(double x, double y, double z, double, double w, double h, double e, double* out,
                          int32_t capacity, int32_t* written)
{
    const double a = w / 2;
    const double uv[8][2] = {{-a - e, h + e}, {-a - e, 0}, {-a, 0},    {-a, h},
                             {a, h},          {a, 0},      {a + e, 0}, {a + e, h + e}};
    return faceXZ(x, y, z, uv, 8, out, capacity, written);
}

int32_t fitEmitRectXZ(double x, double y, double z, double, double w, double h, double* out, int32_t capacity,
                      int32_t* written)
{
    Pt p[4];
    rectXZPoints(x, y, z, w, h, p);
    return loop(p, 4, out, capacity, written);
}

int32_t fitEmitRectYZ(double x, double y, double z, double, double d, double h, double* out, int32_t capacity,
                      int32_t* written)
{
    const Pt p[4] = {
        {x, y - d / 2, z + h / 2}, {x, y - d / 2, z - h / 2}, {x, y + d / 2, z - h / 2}, {x, y + d / 2, z + h / 2}};
    return loop(p, 4, out, capacity, written);
}

int32_t fitEmitPlateOpen(double x, double y, double z, double a, double w, double h, double s1, double s2, double t,
                         double* out, int32_t capacity, int32_t* written)
{
    return plate(EC::OpenPolyline, x, y, z, a, w, h, s1, s2, t, out, capacity, written);
}

int32_t fitEmitPlateClosed(double x, double y, double z, double a, double w, double h, double s1, double s2, double t,
                           double* out, int32_t capacity, int32_t* written)
{
    return plate(EC::ClosedPolyline, x, y, z, a, w, h, s1, s2, t, out, capacity, written);
}

// The solid is given as a centre line along x, half the depth d to each side of it, the height h
// and the direction +z. It therefore stands on z, with x and y at the middle of its base.
int32_t fitEmitBoxX(double x, double y, double z, double d, double l, double h, double* out, int32_t capacity,
                    int32_t* written)
{
    if (capacity < 14) return tooSmall(written);
    Out o{out};
    o.header(EC::BoardSolid, 13);
    o.header(EC::Segment, 6);
    o.point({x - l / 2, y, z});
    o.point({x + l / 2, y, z});
    o.word(d / 2);
    o.word(d / 2);
    o.word(h);
    o.point({0, 0, 1});
    *written = o.n;
    return 0;
}

// A single segment between opposite corners of the box, lowest to highest in all three axes; here
// z is the middle of the height, unlike in fitEmitBoxX.
int32_t fitEmitBoxDiagonal(double x, double y, double z, double d, double l, double h, double* out, int32_t capacity,
                           int32_t* written)
{
    return segment({x - l / 2, y - d / 2, z - h / 2}, {x + l / 2, y + d / 2, z + h / 2}, out, capacity, written);
}

int32_t fitEmitFaceStandXZ(double w, double h, double* out, int32_t capacity, int32_t* written)
{
    Pt p[4];
    // Centring the rectangle on h / 2 puts its lower edge at z = 0, so the face stands on the
    // origin.
    rectXZPoints(0, 0, h / 2, w, h, p);
    return face(p, 4, {0, -1, 0}, out, capacity, written);
}

// Three colour words followed by two material headers with a count of 0, five in all. Gen::open
// counts on *written to place a transparency directly behind them.
int32_t fitEmitColour(int32_t colour, double* out, int32_t capacity, int32_t* written)
{
    if (capacity < 5) return tooSmall(written);
    Out o{out};
    if (const int32_t st = colourRecord(colour, o); st != 0) {
        *written = 0;
        return kv::fail(st);
    }
    o.header(EC::MaterialAmbient, 0);
    o.header(EC::MaterialDiffuse, 0);
    *written = o.n;
    return 0;
}

int32_t fitEmitTransparency(double t, double* out, int32_t capacity, int32_t* written)
{
    if (capacity < 3) return tooSmall(written);
    Out o{out};
    o.header(EC::Transparency, 1);
    o.word(t);
    o.header(EC::PovRayAttr, 0);
    *written = o.n;
    return 0;
}

int32_t fitEmitLineType(int32_t type, double* out, int32_t capacity, int32_t* written)
{
    if (capacity < 2) return tooSmall(written);
    Out o{out};
    o.header(EC::LineType, 1);
    o.pair(type, 0);
    *written = o.n;
    return 0;
}

// The width is stored as a float in the low half of the word; the high half keeps the zero from
// intPair.
int32_t fitEmitLineWidth(double width, double* out, int32_t capacity, int32_t* written)
{
    if (capacity < 2) return tooSmall(written);
    Out o{out};
    o.header(EC::LineWidth, 1);
    double w = intPair(0, 0);
    kv::db::setLowFloat(&w, static_cast<float>(width));
    o.word(w);
    *written = o.n;
    return 0;
}

// The n attribute words must already stand at out + 2, where Gen writes them before calling. This
// pushes them and then fills in the two words in front. The room is checked before the push, so a
// refusal for lack of space opens no level.
int32_t fitEmitAttrOpen(int32_t n, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (n < 0 || capacity < n + 2) return kv::fail(1);
    if (pushWords(out + 2, n) != 0) return kv::fail(1);
    Out o{out};
    o.header(EC::AttrPush, 1);
    o.pair(n, 0);
    *written = n + 2;
    return 0;
}

// Pops the level into the words behind the pull record, then writes the record with their count m.
// The length depends on what the stack gives back, so the caller must advance by *written rather
// than by a fixed size.
int32_t fitEmitAttrClose(double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (capacity < 2) return kv::fail(1);
    int32_t m = 0;
    if (popWords(out + 2, capacity - 2, &m) != 0) return kv::fail(1);
    Out o{out};
    o.header(EC::AttrPull, 1);
    o.pair(m, 0);
    *written = m + 2;
    return 0;
}

// Here attrs[0] is never read: a new header with count n - 1 takes its place, so n must be at
// least 1. The twelve frame words, the byte length and the text follow.
int32_t fitEmitText(const double* frame, const double* attrs, int32_t n, const char* text, int32_t length, double* out,
                    int32_t capacity, int32_t* written)
{
    if (n < 1 || length < 0) {
        *written = 0;
        return kv::fail(1);
    }
    // Rounds the bytes up to whole 8-byte words: 9 bytes take 2. With n = 3 the total is then 3 +
    // 14 + 2 = 19 words.
    const int32_t textWords = (length + 7) / 8;
    const int32_t total = n + 14 + textWords;
    *written = total;
    // Unlike the other emitters, a short buffer here leaves the needed size in *written, so a
    // caller can learn how much room to provide.
    if (capacity < total) return kv::fail(1);
    Out o{out};
    o.header(EC::Text, total - 1);
    o.header(EC::TextAttribute, n - 1);
    for (int32_t i = 1; i < n; ++i) o.word(attrs[i]);
    for (int32_t i = 0; i < 12; ++i) o.word(frame[i]);
    o.pair(0, length);
    // Clearing first gives the unused bytes of the last word a fixed value; the copied text adds
    // no terminator of its own.
    std::memset(out + o.n, 0, sizeof(double) * static_cast<size_t>(textWords));
    if (length > 0) std::memcpy(out + o.n, text, static_cast<size_t>(length));
    return 0;
}

}  // extern "C"
