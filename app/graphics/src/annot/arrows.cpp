// Line-end markers: the one definition of marker geometry (agArrowShape),
// the cut length under a marker, the shortening of point lists, and the
// markers of segments, polylines, arcs and Bezier curves during expansion.
//
// Invariants
//  - A marker is built in a local buffer and copied out whole: an output
//    that cannot hold it gets nothing.
//  - Lines, polylines and 3D arcs are cut only after both markers are drawn,
//    so a failed marker leaves the element unchanged.
//  - The work level "agarrow", when opened, is closed on every path.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "annot.h"
#include "db/projection.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/annotation.h"
#include "graphics/boxes.h"
#include "graphics/curves.h"
#include "graphics/outlines.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/matrix.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"

// Draws the markers at the two ends of a line, arc or curve as 2D or 3D primitives and shortens
// the element beneath them. agarrow splits the settings into a start and an end marker and picks a
// path by element code. 2D elements call agArrowShape directly, while 3D ones go through marker3d,
// which draws in a local plane and lifts the result back. agMarkerExtent and agPolyCutLength then
// decide how far an end is pulled back; Beziers get markers but keep their points. Results also
// depend on shared state: AgArrowGroupMode, the integer options 2, 8 and 12, the view scale and
// the current plane normal.
static_assert(sizeof(ArrowMarker) == 12, "a marker is 12 bytes in the records");

namespace kv::annot {
namespace {

using kv::db::makeHeader;

// Added to a shape number to mirror it: kind 134 is shape 6 mirrored. Kind 128 itself is not above
// the limit and gives no shape.
constexpr int32_t kMirror = 128;
constexpr double kChords = -20;  // control value: exactly 20 chords
// Room in doubles of each work buffer for flat markers and arc points.
constexpr int32_t kScratch = 10000;

// Copies the bytes instead of casting, so the record may sit at any alignment, such as inside a
// float array.
ArrowMarker markerAt(const void* p)
{
    ArrowMarker m;
    std::memcpy(&m, p, sizeof m);
    return m;
}

// The shape number (1-17) and whether it is mirrored; 0 for none.
int32_t shapeOf(const ArrowMarker& m, bool* mirrored)
{
    int32_t k = m.kind;
    *mirrored = k > kMirror;
    if (*mirrored) k -= kMirror;
    return k >= 1 && k <= 17 ? k : 0;
}

// Where the extension line of a mirrored shape starts, in multiples of L.
double extensionStart(int32_t shape)
{
    switch (shape) {
    case 6: case 7: case 15: return 1.0;
    case 4: case 8: case 9: case 11: case 12: return 0.5;
    default: return 0.0;
    }
}

// Writes primitives in the marker's local frame, mapped to the drawing.
class ShapeWriter {
public:
    // The tip becomes the origin and only the direction to ref counts, not its distance.
    // Coinciding points fall back to the drawing's x axis. With tip (0, 0) and ref (10, 0), X is
    // (1, 0) and Y is (0, 1); mirrored, X is (-1, 0) and Y stays.
    ShapeWriter(const double* tip, const double* ref, bool mirrored) : mirrored_(mirrored)
    {
        o_[0] = tip[0], o_[1] = tip[1];
        double dx = ref[0] - tip[0], dy = ref[1] - tip[1];
        const double len = std::hypot(dx, dy);
        if (len > 0) {
            dx /= len, dy /= len;
        } else {
            dx = 1, dy = 0;
        }
        // Y is the line's direction turned +90 degrees; a mirrored marker
        // turns X round and keeps Y, so its frame is a reflection.
        y_[0] = -dy, y_[1] = dx;
        if (mirrored) dx = -dx, dy = -dy;
        x_[0] = dx, x_[1] = dy;
    }

    std::vector<double>& words() { return w_; }

    // The count covers the words that follow the header, not the header itself.
    void header(int32_t code, int32_t count) { w_.push_back(makeHeader(code, count)); }
    void point(double x, double y)
    {
        w_.push_back(o_[0] + x * x_[0] + y * y_[0]);
        w_.push_back(o_[1] + x * x_[1] + y * y_[1]);
    }
    void points(std::initializer_list<std::pair<double, double>> ps)
    {
        for (const auto& p : ps) point(p.first, p.second);
    }
    void polyline(int32_t code, std::initializer_list<std::pair<double, double>> ps)
    {
        header(code, static_cast<int32_t>(2 * ps.size()));
        points(ps);
    }
    // The face's count includes the header of the nested point list: three points give 7 outside
    // and 6 inside.
    void face(std::initializer_list<std::pair<double, double>> ps)
    {
        header(10026, static_cast<int32_t>(1 + 2 * ps.size()));
        polyline(10008, ps);
    }
    // Six values: a point on the circle, the centre, the radius and the chord control.
    void circle(double r)
    {
        header(10010, 6);
        point(r, 0);
        point(0, 0);
        w_.push_back(r);
        w_.push_back(kChords);
    }
    // Radii turn with the frame: a reflected frame runs arcs the other way.
    void arc(double sx, double sy, double ex, double ey, double cx, double cy, double r)
    {
        header(10011, 8);
        point(sx, sy);
        point(ex, ey);
        point(cx, cy);
        w_.push_back(mirrored_ ? -r : r);
        w_.push_back(kChords);
    }

private:
    bool mirrored_;
    double o_[2], x_[2], y_[2];
    std::vector<double> w_;
};

// The shape's primitives; false when a conversion of the engine fails.
bool buildShape(int32_t shape, double L, double W, double angle, ShapeWriter& s)
{
    // L runs along the line from the tip and W across it; shapes 10 and 13 use the angle instead
    // of W. A new shape that covers part of the line also needs entries in extensionStart and
    // agMarkerExtent.
    switch (shape) {
    case 1: s.polyline(10006, {{L, W / 2}, {0, 0}, {L, -W / 2}}); break;
    case 2: s.polyline(10005, {{L, -W}, {0, 0}}); break;
    case 3: s.polyline(10005, {{L, W}, {0, 0}}); break;
    case 4: case 8: s.circle(L / 2); break;
    case 5: s.circle(L / 2), s.circle(W / 2); break;
    case 6: case 17: s.polyline(10008, {{L, W / 2}, {0, 0}, {L, -W / 2}}); break;
    case 7: s.face({{L, W / 2}, {0, 0}, {L, -W / 2}}); break;
    case 9: {
        // The copy keeps the local frame, so the circle comes out already placed; clearing it
        // leaves the words of s untouched. Even 21 points and a header take only 43 of the 64
        // words.
        ShapeWriter circle = s;
        circle.words().clear();
        circle.circle(L / 2);
        double poly[64];
        int32_t written = 0;
        const std::vector<double>& c = circle.words();
        if (agOutlineToPolyline2d(c.data(), static_cast<int32_t>(c.size()), poly, 64, &written) != 0 || written < 1)
            return false;
        s.header(10026, written);
        // The converted polyline brings its own header, so it goes straight in as the face's point
        // list.
        s.words().insert(s.words().end(), poly, poly + written);
        break;
    }
    case 10: {
        // Two quarter arcs that meet at the tip, the second being the first turned half round it,
        // hence the opposite radius sign. With angle 0 and L = 2 the first runs from (0, 2) to (0,
        // 0) about (1, 1) with radius 1.414.
        const double sn = std::sin(angle), cs = std::cos(angle);
        const double cx = (cs + sn) * L / 2, cy = (cs - sn) * L / 2, r = L * std::sqrt(2.0) / 2;
        s.arc(L * sn, L * cs, 0, 0, cx, cy, r);
        s.arc(0, 0, -L * sn, -L * cs, -cx, -cy, -r);
        break;
    }
    case 11: case 16: s.polyline(10008, {{L / 2, W / 2}, {-L / 2, W / 2}, {-L / 2, -W / 2}, {L / 2, -W / 2}}); break;
    case 12: s.face({{L / 2, W / 2}, {-L / 2, W / 2}, {-L / 2, -W / 2}, {L / 2, -W / 2}}); break;
    case 13: s.polyline(10005, {{L * std::sin(angle), L * std::cos(angle)}, {-L * std::sin(angle), -L * std::cos(angle)}}); break;
    // The apex must stay the second point here and in shape 15, because arrowArc2d overwrites that
    // point by its position in the record.
    case 14: s.polyline(10008, {{0, -W / 2}, {L, 0}, {0, W / 2}}); break;
    case 15: s.face({{0, -W / 2}, {L, 0}, {0, W / 2}}); break;
    default: break;
    }
    return true;
}

}  // namespace
}  // namespace kv::annot

using namespace kv::annot;

// Fails with 2 for a missing argument, 9 when the shape cannot be built and 1 when out is null or
// too small; *outWords is 0 after each of these. A kind without a shape succeeds with no
// primitives, though the group wrapper is still written when groups are on.
int32_t agArrowShape(const double* tip, const double* ref, const void* marker, double scale, void* out, int32_t capacity,
                     int32_t* outWords)
{
    if (outWords) *outWords = 0;
    if (!tip || !ref || !marker || !outWords) return kv::fail(2);
    const ArrowMarker m = markerAt(marker);
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;  // a scale that divides nothing leaves drawing units
    // Dividing by the scale turns stored sizes into drawing units: size 5 at scale 2 gives L =
    // 2.5.
    const double L = static_cast<float>(m.size / scale), W = static_cast<float>(m.width / scale);
    // The extension is stored in tenths, so 25 gives 2.5.
    const double E = m.extension / 10.0;
    bool mirrored = false;
    const int32_t shape = shapeOf(m, &mirrored);
    ShapeWriter s(tip, ref, mirrored);
    // The width is passed a second time undivided, because shapes 10 and 13 read it as an angle in
    // radians, which must not change with the view scale.
    if (shape && !buildShape(shape, L, W, m.width, s)) return kv::fail(9);
    if (shape && mirrored) {
        double eps = 0;
        m_a6z7eg(&eps);
        const double from = extensionStart(shape) * L;
        // Drawn only where it reaches beyond the shape by more than the tolerance. Shape 6
        // mirrored with L = 5 and an extension of 80 gets a segment from 5 to 8, on the side of
        // the tip away from the line.
        if (E > from + eps) s.polyline(10005, {{from, 0}, {E, 0}});
    }
    std::vector<double> words = std::move(s.words());
    const int32_t level = intOpt(8);
    // Shape 9 is round too but is not listed, since buildShape has already turned it into a
    // polygon.
    if ((shape == 4 || shape == 5 || shape == 8 || shape == 10) && (level == 0 || level == 1)) {
        // Round shapes as one point element while the engine keeps no curves.
        const int32_t option2 = intOpt(2);
        std::vector<double> points(4096);
        int32_t written = 0;
        const int32_t st = agOutlineToPointElement2d(words.data(), static_cast<int32_t>(words.size()), points.data(),
                                                     static_cast<int32_t>(points.size()), &written);
        // Put back before the status is looked at, so a failed conversion also leaves option 2 as
        // it was.
        agSetIntOption(2, option2);
        if (st != 0) return kv::fail(st);
        words.assign(points.begin(), points.begin() + written);
    }
    const bool group = AgArrowGroupMode > 0;
    // The size is settled before the first word is written, which is what keeps partial markers
    // out of the output.
    const int64_t need = static_cast<int64_t>(words.size()) + (group ? 2 : 0);
    if (!out || need > capacity) return kv::fail(1);
    double* o = static_cast<double*>(out);
    // The wrapper's count is one more than the primitives because the pair word follows its
    // header: 7 words give a count of 8 and 9 words in all.
    if (group) {
        *o++ = makeHeader(10068, static_cast<int32_t>(words.size()) + 1);
        *o++ = kv::db::intPair(87, 0);
    }
    std::copy(words.begin(), words.end(), o);
    *outWords = static_cast<int32_t>(need);
    return 0;
}

// Tells how far the line must be pulled back, in the units of the stored size; callers divide by
// the scale. It tests the raw kind, so of the mirrored kinds only 136 and 139 (shapes 8 and 11)
// give a length.
void agMarkerExtent(const void* marker, double* extent)
{
    if (!extent) return;
    *extent = 0;
    if (!marker) return;
    const ArrowMarker m = markerAt(marker);
    switch (m.kind) {
    case 6: case 7: case 15: *extent = m.size; break;
    case 8: case 9: case 11: case 12: case 136: case 139: *extent = m.size / 2.0; break;
    default: break;
    }
}

// Walks inward from the chosen end until the length is used up, then puts a new end point there.
// Counts are in doubles, not points. *outCount stays 0 and out is untouched when the input is
// unusable or the length outruns the list. Cutting 5 from (0, 0), (3, 0), (10, 0) uses 3 on the
// first segment and 2 on the second, leaving (5, 0), (10, 0) and a count of 4.
void agPolyCutLength(int32_t fromEnd, int32_t dim, double length, const double* points, int32_t count, double* out,
                     int32_t* outCount)
{
    if (!outCount) return;
    *outCount = 0;
    const int32_t d = dim == 3 ? 3 : 2;
    // Integer division drops an incomplete last point.
    const int32_t n = count > 0 && points && out ? count / d : 0;
    if (!(length > 0) || n < 2) return;
    // Point 0 is the end being cut, whichever side that is, so the walk below needs no second
    // version.
    auto at = [&](int32_t i) { return points + static_cast<int64_t>(fromEnd ? n - 1 - i : i) * d; };
    // The measuring direction: the end segment's, from the end inward.
    double dir[3] = {};
    double dl = 0;
    for (int32_t k = 0; k < d; ++k) dir[k] = at(1)[k] - at(0)[k], dl += dir[k] * dir[k];
    dl = std::sqrt(dl);
    if (!(dl > 0)) return;
    for (int32_t k = 0; k < d; ++k) dir[k] /= dl;
    double remaining = length;
    for (int32_t i = 0; i + 1 < n; ++i) {
        const double* a = at(i);
        const double* b = at(i + 1);
        double proj = 0;
        // Progress is measured along the marker's axis, not along the path: a segment at right
        // angles to it uses up nothing, and one that turns back adds to what remains.
        for (int32_t k = 0; k < d; ++k) proj += (b[k] - a[k]) * dir[k];
        if (proj < remaining) {
            remaining -= proj;
            continue;
        }
        double p[3];
        // remaining stays above 0 and proj is at least as large here, so the division is defined
        // and the new point lies between a and b.
        for (int32_t k = 0; k < d; ++k) p[k] = a[k] + (b[k] - a[k]) * remaining / proj;
        // Kept: the new point and the points from the far end i + 1 on.
        const int32_t kept = n - (i + 1);
        if (fromEnd == 0) {
            // out may be points itself, so the kept points move before the new point is stored; p
            // is a local copy and cannot be overwritten by the move.
            std::memmove(out + d, points + static_cast<int64_t>(i + 1) * d, sizeof(double) * kept * d);
            std::copy(p, p + d, out);
        } else {
            if (out != points) std::memmove(out, points, sizeof(double) * kept * d);
            // The kept points stay at the front here, and the new end goes right behind them.
            std::copy(p, p + d, out + static_cast<int64_t>(kept) * d);
        }
        *outCount = (kept + 1) * d;
        return;
    }
}

namespace {

struct Markers {
    ArrowMarker start, end;
};

Markers markersOf(const float* settings)
{
    Markers m;
    // Two 12-byte records back to back: the start marker in the first three floats, the end marker
    // in the next three.
    std::memcpy(&m.start, settings, sizeof m.start);
    std::memcpy(&m.end, reinterpret_cast<const char*>(settings) + sizeof m.start, sizeof m.end);
    return m;
}

double cutOf(const ArrowMarker& m)
{
    double e = 0;
    agMarkerExtent(&m, &e);
    return e;
}

// Shortens the points of a straight element or Bezier (lead words before
// them) under the markers that cut; the header count follows.
void cutLine(double* element, int32_t lead, int32_t dim, const Markers& m, double scale)
{
    double* pts = element + 1 + lead;
    int32_t doubles = kv::db::headerCount(element) - lead;
    for (int32_t end = 0; end < 2; ++end) {
        const ArrowMarker& mk = end ? m.end : m.start;
        const double cut = cutOf(mk);
        if (mk.kind <= 0 || !(cut > 0)) continue;
        int32_t left = 0;
        agPolyCutLength(end, dim, cut / scale, pts, doubles, pts, &left);
        // The second pass works on the list as the first left it. If a cut outruns the list, left
        // is 0 and the header count falls to lead, an element without points.
        doubles = left;
        kv::db::setHeaderCount(element, lead + doubles);
    }
}

// The two markers of a 2D straight element or Bezier.
int32_t arrow2d(double* e, int32_t lead, const Markers& m, double scale, double* out, int32_t capacity, int32_t* w)
{
    // lead skips the words between header and points. Fewer than two points give no direction, so
    // nothing is drawn and the status is 0.
    const int32_t n = (kv::db::headerCount(e) - lead) / 2;
    if (n < 2) return 0;
    const double* p = e + 1 + lead;
    int32_t a = 0, b = 0;
    if (m.start.kind > 0)
        if (const int32_t st = agArrowShape(p, p + 2, &m.start, scale, out, capacity, &a)) return st;
    if (m.end.kind > 0)
        if (const int32_t st = agArrowShape(p + 2 * (n - 1), p + 2 * (n - 2), &m.end, scale, out + a, capacity - a, &b))
            return st;
    *w = a + b;
    return 0;
}

// One marker of a 3D line at p toward q, in the plane of the work plane.
int32_t marker3d(const double* p, const double* q, const ArrowMarker& m, double scale, double* scratch, double* out,
                 int32_t capacity, int32_t* w)
{
    *w = 0;
    double frame[12], inverse[12], pts[6] = {p[0], p[1], p[2], q[0], q[1], q[2]}, local[4];
    // The frame is built from both points and the current plane normal, so the marker can be drawn
    // as a flat 2D shape and taken back by the inverse.
    m_a6tm3z(p, q, agTakePlaneNormal(), frame);
    m_a6tr32(frame, pts, 2, local);
    int32_t flat = 0;
    if (const int32_t st = agArrowShape(local, local + 2, &m, scale, scratch, kScratch, &flat)) return st;
    if (m_a6tim3(frame, inverse) != 0) return kv::fail(9);
    int32_t lifted = 0;
    if (const int32_t st = a7Transform2d(inverse, scratch, flat, out, capacity, &lifted)) return kv::fail(st);
    const int32_t boxMode = intOpt(12);
    if (boxMode > 0) {
        double box[6];
        if (const int32_t st = agBoxElements3(out, lifted, box, 1)) return kv::fail(st);
        // With option 12 at 2 the marker is boxed but reported as empty, so a following end marker
        // is written over it.
        if (boxMode == 2) lifted = 0;
    }
    *w = lifted;
    return 0;
}

// Both markers can share scratch because each is lifted into out before the next is drawn.
int32_t arrow3d(const double* first, const double* second, const double* last, const double* beforeLast,
                const Markers& m, double scale, double* scratch, double* out, int32_t capacity, int32_t* w)
{
    int32_t a = 0, b = 0;
    if (m.start.kind > 0)
        if (const int32_t st = marker3d(first, second, m.start, scale, scratch, out, capacity, &a)) return st;
    if (m.end.kind > 0)
        if (const int32_t st = marker3d(last, beforeLast, m.end, scale, scratch, out + a, capacity - a, &b)) return st;
    *w = a + b;
    return 0;
}

// The 2D arc: markers along its tangents; its ends moved under cuts.
int32_t arrowArc2d(double* e, const Markers& m, double scale, double* out, int32_t capacity, int32_t* w)
{
    // Reads up to word 7: start at 1, end at 3, centre at 5, signed radius at 7.
    if (kv::db::headerCount(e) < 7) return 0;
    double* s = e + 1;
    double* en = e + 3;
    const double* c = e + 5;
    const double r = e[7];
    // Without a radius there is no direction of travel, and the angles below divide by r.
    if (r == 0) return 0;
    const bool group = AgArrowGroupMode > 0;
    int32_t written = 0;
    for (int32_t end = 0; end < 2; ++end) {
        const ArrowMarker& mk = end ? m.end : m.start;
        if (mk.kind <= 0) continue;
        double* p = end ? en : s;
        // The radius vector turned a quarter counter-clockwise, reversed for a negative r, gives
        // the direction of travel. At the end point the sign flips, so ref lies back along the
        // arc. For start (1, 0), centre (0, 0) and r = 1, ref is (1, 1).
        double t[2] = {-(p[1] - c[1]), p[0] - c[0]};
        if (r < 0) t[0] = -t[0], t[1] = -t[1];
        const double sign = end ? -1 : 1;
        const double ref[2] = {p[0] + sign * t[0], p[1] + sign * t[1]};
        int32_t got = 0;
        // Each end is moved right after its own marker, so when the end marker fails the start may
        // already have moved.
        if (const int32_t st = agArrowShape(p, ref, &mk, scale, out + written, capacity - written, &got)) return st;
        if (mk.kind == 14 || mk.kind == 15) {
            // The triangle's apex on the arc at its length from the end.
            double apex[2];
            // Arc length over radius is the turning angle: size 5 at scale 1 on radius 10 turns
            // 0.5 at the start and -0.5 at the end. A negative r reverses both.
            m_a6brpp(p, 1, c, sign * (mk.size / scale) / r, apex);
            // Skips the group wrapper, the headers and the first base point. Ungrouped, the apex
            // begins at word 4 for kind 15 (two headers) and at word 3 for kind 14 (one). A change
            // to these records in buildShape must be matched here.
            double* second = out + written + (group ? 2 : 0) + (mk.kind == 15 ? 2 : 1) + 2;
            if (got >= (group ? 2 : 0) + (mk.kind == 15 ? 2 : 1) + 4) second[0] = apex[0], second[1] = apex[1];
            // Only the filled triangle shortens the arc; under the outline the arc keeps its end.
            if (mk.kind == 15) p[0] = apex[0], p[1] = apex[1];
        } else if (const double cut = cutOf(mk); cut > 0) {
            double moved[2];
            m_a6brpp(p, 1, c, sign * (cut / scale) / r, moved);
            p[0] = moved[0], p[1] = moved[1];
        }
        written += got;
    }
    *w = written;
    return 0;
}

// The 3D arc: markers on its chords, its ends moved back onto the circle
// under cuts.
int32_t arrowArc3d(double* e, const Markers& m, double scale, double* out, int32_t capacity, int32_t* w)
{
    // Reads up to word 10: start at 1, end at 4, centre at 7, radius at 10.
    if (kv::db::headerCount(e) < 10) return 0;
    kv::WorkLevel level("agarrow");
    double* list = nullptr;
    double* scratch = nullptr;
    if (m_adgwbd(kScratch, &list) != 0 || m_adgwbd(kScratch, &scratch) != 0) return kv::fail(1);
    int32_t width = 0, doubles = 0;
    if (const int32_t st = agstol0(e, kv::db::headerCount(e) + 1, &width, list, kScratch, &doubles)) return kv::fail(st);
    if (width < 3 || doubles < 2 * width) return 0;
    // Keep x, y, z of each point.
    const int32_t n = doubles / width;
    // Packs the points in place. width is at least 3, so going forward a point is read before its
    // words are overwritten; source and target can overlap, hence memmove.
    for (int32_t i = 0; i < n; ++i) std::memmove(list + 3 * i, list + static_cast<int64_t>(width) * i, 3 * sizeof(double));
    const double* last = list + 3 * (n - 1);
    if (const int32_t st = arrow3d(list, list + 3, last, last - 3, m, scale, scratch, out, capacity, w)) return st;
    const double* c = e + 7;
    const double r = std::fabs(e[10]);
    int32_t count = 3 * n;
    for (int32_t end = 0; end < 2; ++end) {
        const ArrowMarker& mk = end ? m.end : m.start;
        const double cut = cutOf(mk);
        if (mk.kind <= 0 || !(cut > 0)) continue;
        int32_t left = 0;
        agPolyCutLength(end, 3, cut / scale, list, count, list, &left);
        // A cut longer than the chords leaves this end of the arc where it was, and the list stays
        // usable for the other end.
        if (left < 3) continue;
        count = left;
        const double* p = end ? list + left - 3 : list;
        const double d = std::sqrt((p[0] - c[0]) * (p[0] - c[0]) + (p[1] - c[1]) * (p[1] - c[1]) +
                                   (p[2] - c[2]) * (p[2] - c[2]));
        if (!(d > 0)) continue;
        double* target = end ? e + 4 : e + 1;
        // The cut point lies on a chord, slightly inside the circle, so it is pushed out from the
        // centre to the radius: at distance 9.9 with radius 10 its offset grows by 10 / 9.9.
        for (int32_t k = 0; k < 3; ++k) target[k] = c[k] + (p[k] - c[k]) * r / d;
    }
    return 0;
}

}  // namespace

// Writes the markers to out and shortens the element in place. *outWords is set only on success,
// so after a failure out may hold words that are not counted. Codes without a case succeed with
// nothing written.
int32_t agarrow(double* element, const float* markers, double* out, int32_t capacity, int32_t* outWords)
{
    if (outWords) *outWords = 0;
    if (!element || !markers || !out || !outWords) return kv::fail(2);
    const Markers m = markersOf(markers);
    if (m.start.kind <= 0 && m.end.kind <= 0) return 0;
    const double scale = viewScaleFactor();
    const int32_t code = kv::db::headerCode16(element);
    const int32_t count = kv::db::headerCount(element);
    if (count < 0) return 0;
    int32_t w = 0, st = 0;
    switch (code) {
    case 10005: case 10006: case 10016: {
        const int32_t lead = code == 10016 ? 2 : 0;
        if (count < lead) return 0;
        st = arrow2d(element, lead, m, scale, out, capacity, &w);
        // A Bezier's points are control points; replacing one would bend the whole curve, so it is
        // left uncut here and in the 3D case.
        if (st == 0 && code != 10016) cutLine(element, 0, 2, m, scale);
        break;
    }
    case 10011:
        st = arrowArc2d(element, m, scale, out, capacity, &w);
        break;
    case 5: case 6: case 16: {
        const int32_t lead = code == 16 ? 2 : 0;
        const int32_t n = count >= lead ? (count - lead) / 3 : 0;
        if (n < 2) return 0;
        // Holds the scratch buffer until this case is left, so the markers must be in out by then.
        kv::WorkLevel level("agarrow");
        double* scratch = nullptr;
        if (m_adgwbd(kScratch, &scratch) != 0) return kv::fail(1);
        const double* p = element + 1 + lead;
        st = arrow3d(p, p + 3, p + 3 * (n - 1), p + 3 * (n - 2), m, scale, scratch, out, capacity, &w);
        if (st == 0 && code != 16) cutLine(element, 0, 3, m, scale);
        break;
    }
    case 11:
        st = arrowArc3d(element, m, scale, out, capacity, &w);
        break;
    default:
        return 0;
    }
    if (st != 0) return kv::fail(st);
    *outWords = w;
    return 0;
}
