// The shape-to-path interpreter: one shape element becomes a PathStream of
// pieces a sweep can follow (polylines, polylines with tangents, curve
// records, segments); and the ends of a path: where it starts and ends, in
// which direction, and whether it is closed.
//
// Invariants
//  - Nothing is read outside the element, nor written past capacity; a
//    member running past its element gives 5.
//  - Options 0, 22 and 26 and the attribute stack's depth are put back on
//    every path; option 2 goes from 0 to 1 when a curve is met and stays.
//  - The path-end routines never read past the last point of a piece: a
//    one-point piece has a zero direction.
#include <cmath>
#include <optional>

#include "engine.h"
#include "db/counts.h"
#include "graphics/curves.h"
#include "graphics/outlines.h"
#include "graphics/paths.h"
#include "hlwa6/circle.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "solid/outline.h"

extern "C" {
// Text conversion sets this to 0 for the length of one call and then puts the caller's value back.
KV_EXPORT int32_t TextLayoutMode = 0;
}

namespace kv::engine {
namespace {

// Bounds the recursion of both the converter and the path-end walk; deeper nesting gives 2.
constexpr int kMaxNesting = 32;
constexpr int32_t kTake = 100000;
constexpr int32_t kMostTakes = 64;

// How an element is treated. Skip succeeds without output, while NotPath fails with 5.
enum C : uint8_t {
    Skip, Points, Values, Curve, Bezier, PlanArc, Enter, Face, Ruled, Sweep, Revolve, Rotated, Polyface, AxisFixed,
    Text, Board, Wall, Polygon, Section, NotPath,
};

// Built at compile time with one entry per code from 0 to 213. Everything starts as Skip, so a
// code that is not listed is passed over silently; element() rejects larger codes before indexing.
constexpr auto kClasses = [] {
    std::array<uint8_t, 214> t{};
    for (auto& c : t) c = Skip;
    for (int c : {2, 5, 6, 8}) t[c] = Points;
    for (int c : {3, 7, 9, 14, 15}) t[c] = Values;
    for (int c = 10; c <= 13; ++c) t[c] = Curve;
    t[16] = t[17] = Bezier;
    t[21] = PlanArc;
    t[22] = t[23] = t[26] = Enter;
    t[25] = Face;
    t[27] = Ruled;
    t[28] = Sweep;
    t[29] = Revolve;
    t[36] = Rotated;
    t[38] = Polyface;
    t[40] = AxisFixed;
    t[44] = t[47] = Text;
    t[104] = Board;
    t[107] = Wall;
    t[124] = Polygon;
    for (int c = 117; c <= 122; ++c) t[c] = Section;
    for (int c = 191; c <= 212; ++c) t[c] = Section;
    for (int c : {35, 64, 69, 136, 139}) t[c] = NotPath;
    for (int c = 49; c <= 54; ++c) t[c] = NotPath;
    for (int c = 101; c <= 103; ++c) t[c] = NotPath;
    for (int c = 113; c <= 116; ++c) t[c] = NotPath;
    for (int c = 132; c <= 134; ++c) t[c] = NotPath;
    for (int c = 148; c <= 150; ++c) t[c] = NotPath;
    for (int c = 162; c <= 179; ++c) t[c] = NotPath;
    return t;
}();

// Shared by all Bezier conversions: the third value is set again from each element's first word,
// and the first two are not assigned here.
double bezierStep[3] = {1, 1, 0};

double eps2()
{
    double eps = 0;
    m_a6z7eg(&eps);
    return eps * eps;
}

// Only a 0 is changed, so a caller's own nonzero setting survives.
void curveMet()
{
    if (opt(2) == 0) opt(2) = 1;
}

// Appends pieces to a buffer of fixed size. The write position moves only after a piece has
// succeeded, so a failed piece is never counted. Nested elements share the same position and come
// out as one flat stream.
class ToPath {
public:
    ToPath(double* out, int64_t cap) : out_(out), cap_(cap), eps2_(eps2()) {}
    int64_t written() const { return o_; }

    // The element at e, with avail words from e to the end of what holds it.
    int32_t element(const double* e, int64_t avail, int depth)
    {
        if (depth > kMaxNesting) return 2;
        // As an unsigned number a negative code becomes very large, so the single test against 213
        // refuses it too.
        const uint32_t code = static_cast<uint32_t>(lowInt(e));
        if (code > 213) return 5;
        const int32_t count = countOf(e);
        // avail includes the header word, hence the 1; the sum is 64-bit so that the largest count
        // does not overflow.
        if (count < 0 || int64_t{count} + 1 > avail) return 5;
        const double* d = e + 1;
        switch (kClasses[code]) {
        case Skip: return 0;
        case NotPath: return 5;
        // Words left over after the last full point are dropped: a count of 8 gives two points.
        case Points: return points(d, count / 3 * 3, 3, code == 8);
        case Values: {
            // The number of words per point. Only the first three are kept, so a code 15 element
            // of 16 words yields two points.
            const int32_t s = code == 14 ? 5 : code == 15 ? 8 : 6;
            return points(d, count / s * s, s, code == 9 || code == 14 || code == 15);
        }
        case Curve:
            curveMet();
            // Curve records are already a form that paths may contain, so they are copied whole,
            // header included.
            return copy(e, int64_t{count} + 1);
        case Bezier: {
            curveMet();
            if (count < 2) return 5;
            agSetCurveTol(d[0], &bezierStep[2]);
            return call([&](double* o, int32_t r, int32_t* w) { return agBezToPointsTan(o, r, w, e, bezierStep); });
        }
        case PlanArc:
            if (count < 13) return 5;
            return call([&](double* o, int32_t r, int32_t* w) { return agrdv3v(d, o, r, w); });
        // A container writes nothing itself; only its members appear in the output.
        case Enter: return members(d, count, depth + 1);
        case Face: {
            if (count < 1) return 5;
            // Only the first element inside is converted; anything after it in the same container
            // is not looked at.
            return element(d, count, depth + 1);
        }
        case Ruled: return generator(gen().agrdRuled, e);
        case Sweep: return generator(gen().agrdsmv, e);
        case Revolve: return generator(gen().agrdsr, e);
        case Rotated: return generator(gen().agrdsmj, e);
        case AxisFixed: return generator(gen().agrdsm1, e);
        case Board: return generator(gen().agrdExtr, e);
        case Wall: return generator(gen().agrdwim, e);
        case Polyface: {
            // If the content is exactly one whole element, as with a count of 8 around an inner
            // count of 7, that element is converted. Otherwise the words go to a8gtl as they are.
            if (count >= 1 && kv::counts::elementInside(0, countOf(d), count) && count == int64_t{countOf(d)} + 1)
                return element(d, count, depth + 1);
            return call([&](double* o, int32_t r, int32_t* w) { return a8gtl(d, count, o, r, w); });
        }
        case Text: {
            // A nonzero option 28 leaves text out of the path without an error.
            if (opt(28) != 0) return 0;
            const int32_t mode = TextLayoutMode;
            TextLayoutMode = 0;
            // The status is held back until the layout mode is restored, so a failure puts it back
            // as well.
            const int32_t st = generator(gen().agrdmoj, e);
            TextLayoutMode = mode;
            return st;
        }
        case Polygon: {
            if (count < 11) return 5;
            const double sides = d[10];
            // Written this way the test also refuses NaN. The upper limit keeps 3 * (n + 1), at
            // most 300000003, inside the 32-bit count.
            if (!(sides >= 1) || sides > 1e8) return 1;
            const int64_t n = static_cast<int64_t>(sides);
            // There is one point more than there are sides, as a closed polyline repeats its first
            // point: 6 sides need 22 words.
            if (room() < 3 * (n + 1) + 1) return 1;
            if (const int32_t st = m_a6cdv3(d, static_cast<int32_t>(n), out_ + o_ + 1)) return st;
            // The header is written only once the points are there, and the position moves last.
            out_[o_] = header(8, static_cast<int32_t>(3 * (n + 1)));
            o_ += 3 * (n + 1) + 1;
            return 0;
        }
        case Section: {
            // The section routine reads its fixed words whatever the count.
            if (count < 12) return 5;
            double rec[32] = {};
            // A short element is padded with zeros and a long one is cut at 32 words, so the
            // section routine works on a block of known size.
            std::copy(e, e + std::min<int64_t>(int64_t{count} + 1, 32), rec);
            return call([&](double* o, int32_t r, int32_t* w) { return agSectionOutline(rec, o, r, w); });
        }
        default: return 5;
        }
    }

    int32_t members(const double* s, int64_t words, int depth)
    {
        for (int64_t p = 0; p < words;) {
            const double* e = s + p;
            if (const int32_t st = element(e, words - p, depth)) return st;
            const int32_t count = countOf(e);
            // element() has just succeeded, so the count is not negative and fits; p therefore
            // always advances and never passes the end.
            p += int64_t{count} + 1;
        }
        return 0;
    }

private:
    int64_t room() const { return cap_ - o_; }
    int32_t copy(const double* e, int64_t n)
    {
        if (room() < n) return 1;
        std::copy(e, e + n, out_ + o_);
        o_ += n;
        return 0;
    }
    // The first three values of records of stride s (words doubles), with
    // the closing rule for closed kinds.
    int32_t points(const double* d, int64_t words, int32_t s, bool closed)
    {
        // Copies the first three values of each record behind a header that is filled in last,
        // when the final count is known. No points still gives a header with count 0.
        const int64_t n = words / s;
        if (room() < 1 + 3 * n) return 1;
        double* h = out_ + o_;
        double* p = h + 1;
        for (int64_t i = 0; i < n; ++i) std::copy(d + s * i, d + s * i + 3, p + 3 * i);
        int64_t w = 3 * n;
        if (closed && n >= 1) {
            double* last = p + w - 3;
            const double dd[3] = {last[0] - p[0], last[1] - p[1], last[2] - p[2]};
            // A closed piece must end on its first point exactly. A last point that already equals
            // it is kept; a gap beyond the tolerance gets the first point appended, so four
            // corners become five points and the count 15; a smaller gap is removed by overwriting
            // the last point.
            if (dd[0] != 0 || dd[1] != 0 || dd[2] != 0) {
                if (dd[0] * dd[0] + dd[1] * dd[1] + dd[2] * dd[2] > eps2_) {
                    if (room() < 1 + w + 3) return 1;
                    std::copy(p, p + 3, p + w);
                    w += 3;
                } else {
                    std::copy(p, p + 3, last);
                }
            }
        }
        *h = header(closed ? 8 : 6, static_cast<int32_t>(w));
        o_ += w + 1;
        return 0;
    }
    template <typename F>
    int32_t call(F f)
    {
        int32_t w = 0;
        // The routines called take a 32-bit capacity, so a larger room is clamped before
        // narrowing.
        const int32_t r = static_cast<int32_t>(std::min<int64_t>(room(), INT32_MAX));
        if (const int32_t st = f(out_ + o_, r, &w)) return st;
        // The reported length is checked before it is used, since it moves the position for the
        // next piece.
        if (w < 0 || w > r) return 1;
        o_ += w;
        return 0;
    }
    int32_t generator(AgGen g, const double* e)
    {
        return call([&](double* o, int32_t r, int32_t* w) { return g(e, o, r, w); });
    }

    double* out_;
    int64_t cap_, o_ = 0;
    double eps2_;
};

// ---- path ends ----

template <int D>
struct Ends {
    // Three components are kept for 2D as well, with the third left at zero, so the walk can copy
    // them without regard to D.
    double start[3] = {}, startDir[3] = {}, end[3] = {}, endDir[3] = {};
    bool haveStart = false, haveEnd = false, closed = false;
};

template <int D>
void diff(const double* a, const double* b, double* out)
{
    for (int k = 0; k < D; ++k) out[k] = a[k] - b[k];
}

// Tangent of a circle at p (centre c, signed radius r, normal n in 3D).
template <int D>
void circleTangent(const double* p, const double* c, double r, const double* n, double* dir)
{
    // The tangent is the radius vector turned a quarter turn, so its length is the radius and not
    // 1. In 2D, p = (1, 0) about the origin gives (0, 1); a negative radius means the other sense
    // and gives (0, -1).
    double v[3] = {};
    diff<D>(p, c, v);
    if constexpr (D == 3) {
        agVecCross3(n, v, dir);
    } else {
        dir[0] = -v[1], dir[1] = v[0];
    }
    if (r < 0)
        for (int k = 0; k < D; ++k) dir[k] = -dir[k];
}

// Tangent of an ellipse at p: centre c, semi-axes a (signed) and b, unit
// axis x, normal z (3D).
template <int D>
void ellipseTangent(const double* p, const double* c, double a, double b, const double* x, const double* z,
                    double* dir)
{
    double v[3] = {};
    diff<D>(p, c, v);
    double X[3] = {x[0], x[1], D == 3 ? x[2] : 0.0}, Y[3];
    if constexpr (D == 3) {
        agVecCross3(z, X, Y);
    } else {
        Y[0] = -X[1], Y[1] = X[0], Y[2] = 0;
    }
    // The point is expressed along the two axes. The direction (-a*a*ly, b*b*lx) is then tangent
    // without any angle being computed: for a = 2, b = 1 at (2, 0) it is (0, 2).
    const double lx = v[0] * X[0] + v[1] * X[1] + (D == 3 ? v[2] * X[2] : 0.0);
    const double ly = v[0] * Y[0] + v[1] * Y[1] + (D == 3 ? v[2] * Y[2] : 0.0);
    const double tx = -a * a * ly, ty = b * b * lx;
    for (int k = 0; k < D; ++k) dir[k] = tx * X[k] + ty * Y[k];
    // The squares lose the sign of a, so the reversed sense is applied here.
    if (a < 0)
        for (int k = 0; k < D; ++k) dir[k] = -dir[k];
}

template <int D>
int32_t pathToPieces(const double* e, double* out, int32_t cap, int32_t* w)
{
    if constexpr (D == 3) return agrdPath(e, out, cap, w);
    else return gen().agrdPath2d(e, out, cap, w);
}

template <int D>
int32_t walkEnds(const double* s, int64_t words, bool both, Ends<D>& r, int depth);

// An element without a rule of its own: converted into a growing work area
// and its path's ends taken. Growth stops at kMostTakes takes with 10.
template <int D>
int32_t converted(const double* e, bool both, Ends<D>& r, int depth)
{
    // The level gives the work memory back on every return, so the ends must be in r before it
    // closes.
    kv::WorkLevel level(both ? "agrdGetSE" : "agrdGetS");
    double* area = nullptr;
    if (m_adgwbd(kTake, &area) != 0) return 10;
    int64_t size = kTake;
    int32_t got = 0;
    for (int takes = 1;; ++takes) {
        const int32_t st = pathToPieces<D>(e, area, static_cast<int32_t>(size), &got);
        if (st == 0) break;
        if (st != 1) return st;
        double* more = nullptr;
        // The extra take is not used through its own pointer: the area is treated as one block
        // that each take lengthens, so takes must follow one another in memory.
        if (takes >= kMostTakes || m_adgwbd(kTake, &more) != 0) return 10;
        size += kTake;
    }
    // The greater depth stops an element whose conversion again contains something to convert from
    // recursing without end.
    return walkEnds<D>(area, got, both, r, depth + 1);
}

// Walks pieces; stops at the first piece for the start alone (both false),
// or at the first piece that closes the path.
template <int D>
int32_t walkEnds(const double* s, int64_t words, bool both, Ends<D>& r, int depth)
{
    if (depth > kMaxNesting) return 2;
    // 2D codes are the 3D ones plus 10000, so 10006 is handled as 6 below.
    const int32_t plus = D == 2 ? 10000 : 0;
    for (int64_t p = 0; p < words;) {
        const double* e = s + p;
        const int32_t count = countOf(e);
        // Checked before the switch, so each case only has to compare its own needs with the
        // count.
        if (count < 0 || p + int64_t{count} + 1 > words) return 5;
        const int32_t code = (D == 2 ? codeOf(e) : lowInt(e)) - plus;
        const double* d = e + 1;
        const int64_t next = p + int64_t{count} + 1;
        double start[3] = {}, sdir[3] = {}, end[3] = {}, edir[3] = {};
        // endless marks an element whose ends cannot be read from its words; it is sent to
        // converted() after the switch.
        bool piece = false, closes = false, endless = false;
        switch (code) {
        case 2: case 5: case 6: case 8: case 7: case 9: {
            const bool vectors = code == 7 || code == 9;
            // Codes 7 and 9 store a direction after each point, so their directions are read and
            // not computed.
            const int32_t s_ = vectors ? 2 * D : D;
            const int64_t n = count / s_;
            // A piece without a complete point is passed over and settles neither start nor end.
            if (n == 0) break;
            piece = true;
            std::copy(d, d + D, start);
            std::copy(d + s_ * (n - 1), d + s_ * (n - 1) + D, end);
            if (vectors) {
                std::copy(d + D, d + 2 * D, sdir);
                std::copy(d + s_ * (n - 1) + D, d + s_ * (n - 1) + 2 * D, edir);
            } else if (n >= 2) {
                // The directions are the first and last chords: of three points, p1 - p0 and p2 -
                // p1.
                diff<D>(d + D, d, sdir);
                diff<D>(d + D * (n - 1), d + D * (n - 2), edir);
            }
            closes = code == 8 || code == 9;
            break;
        }
        case 10: case 11: {
            const bool circle = code == 10;
            // A 3D circle has start, centre, radius and normal, 3 + 3 + 1 + 3 = 10 words; an arc
            // adds an end point. In 2D there is no normal, which leaves 5 and 7.
            const int32_t need = D == 3 ? (circle ? 10 : 13) : (circle ? 5 : 7);
            if (count < need) return 5;
            piece = true;
            const double* c = d + (circle ? D : 2 * D);
            const double radius = c[D];
            const double* n = c + D + 1;
            std::copy(d, d + D, start);
            circleTangent<D>(d, c, radius, n, sdir);
            // An arc closes the path only when its two end points are identical to the last bit.
            closes = circle || std::equal(d, d + D, d + D);
            if (!circle) {
                std::copy(d + D, d + 2 * D, end);
                circleTangent<D>(d + D, c, radius, n, edir);
            }
            break;
        }
        case 12: case 13: {
            const bool whole = code == 12;
            // Point, centre, two semi-axes, axis direction and normal make 14 words in 3D; in 2D
            // the normal is absent and 8 remain. An arc again adds its end point.
            const int32_t need = D == 3 ? (whole ? 14 : 17) : (whole ? 8 : 10);
            if (count < need) return 5;
            piece = true;
            const double* c = d + (whole ? D : 2 * D);
            const double a = c[D], b = c[D + 1];
            const double* x = c + D + 2;
            const double* z = x + D;
            std::copy(d, d + D, start);
            ellipseTangent<D>(d, c, a, b, x, z, sdir);
            closes = whole || std::equal(d, d + D, d + D);
            if (!whole) {
                std::copy(d + D, d + 2 * D, end);
                ellipseTangent<D>(d + D, c, a, b, x, z, edir);
            }
            break;
        }
        case 16: case 17: {
            const int64_t pts = (count - 2) / D;
            // Two words precede the control points, and at least two points are needed to form the
            // end directions, which lie along the first and last legs of the control polygon.
            if (count < 2 + 2 * D) return 5;
            piece = true;
            std::copy(d + 2, d + 2 + D, start);
            diff<D>(d + 2 + D, d + 2, sdir);
            const double* last = d + 2 + D * (pts - 1);
            std::copy(last, last + D, end);
            diff<D>(last, last - D, edir);
            closes = code == 17;
            break;
        }
        case 22: case 23: case 25: case 26: {
            if (D == 2 && !both && code == 25) {
                endless = true;
                break;
            }
            // The same r is passed down, so a start found earlier is kept and an end found inside
            // can still be replaced by a later piece.
            if (const int32_t st = walkEnds<D>(d, count, both, r, depth + 1)) return st;
            // Code 23 closes the path whatever its members say, but only when both ends are asked
            // for.
            if (code == 23 && both) r.closed = true;
            if (r.closed || (!both && r.haveStart)) return 0;
            p = next;
            continue;
        }
        case 44: case 47:
            if (D == 3 && !both && opt(28) != 0) {
                p = next;
                continue;
            }
            // For the start alone the text routine is asked directly, which avoids converting all
            // the text. Its status ends the walk either way.
            if (D == 3 && !both) {
                const int32_t mode = TextLayoutMode;
                TextLayoutMode = 0;
                const int32_t st = gen().agrdmojTwin(e, r.start, r.startDir);
                TextLayoutMode = mode;
                if (st == 0) r.haveStart = true;
                return st;
            }
            endless = true;
            break;
        case 124:
            // Here the words hold a start point, a centre and a radius, and the shape is taken as
            // a closed circle. In 3D, or for the start alone, it is converted instead.
            if (D == 2 && both) {
                if (count < 5) return 5;
                piece = true;
                std::copy(d, d + 2, start);
                circleTangent<2>(d, d + 2, d[4], nullptr, sdir);
                closes = true;
                break;
            }
            endless = true;
            break;
        default:
            endless = true;
            break;
        }
        // The result of the conversion ends the walk; elements after this one are not visited.
        if (endless) return converted<D>(e, both, r, depth);
        if (piece) {
            // The start comes from the first piece and is never replaced, while the end is
            // overwritten by each open piece, so the last one wins.
            if (!r.haveStart) {
                std::copy(start, start + 3, r.start);
                std::copy(sdir, sdir + 3, r.startDir);
                r.haveStart = true;
                if (!both) return 0;
            }
            // A closing piece ends the walk before any end is stored; getSE then leaves the
            // caller's end variables alone.
            if (closes) {
                r.closed = true;
                return 0;
            }
            std::copy(end, end + 3, r.end);
            std::copy(edir, edir + 3, r.endDir);
            r.haveEnd = true;
        }
        p = next;
    }
    return 0;
}

// A path without any piece succeeds and leaves both outputs as they were, so callers should give
// them a value beforehand.
template <int D>
int32_t getS(const double* path, int32_t words, double* start, double* direction)
{
    Ends<D> r;
    if (const int32_t st = walkEnds<D>(path, words, false, r, 0)) return kv::fail(st);
    if (r.haveStart) {
        if (start) std::copy(r.start, r.start + D, start);
        if (direction) std::copy(r.startDir, r.startDir + D, direction);
    }
    return 0;
}

template <int D>
int32_t getSE(const double* path, int32_t words, double* start, double* startDir, double* end, double* endDir,
              int32_t* closed)
{
    Ends<D> r;
    if (const int32_t st = walkEnds<D>(path, words, true, r, 0)) return kv::fail(st);
    if (r.haveStart) {
        if (start) std::copy(r.start, r.start + D, start);
        if (startDir) std::copy(r.startDir, r.startDir + D, startDir);
    }
    // An open path whose ends lie within the tolerance is also reported as closed, and then no end
    // is written. Callers must look at closed before using the end.
    if (!r.closed && r.haveEnd) {
        double dd = 0;
        for (int k = 0; k < D; ++k) dd += (r.start[k] - r.end[k]) * (r.start[k] - r.end[k]);
        if (r.haveStart && dd <= eps2()) {
            r.closed = true;
        } else {
            if (end) std::copy(r.end, r.end + D, end);
            if (endDir) std::copy(r.endDir, r.endDir + D, endDir);
        }
    }
    if (closed) *closed = r.closed ? 1 : 0;
    return 0;
}

}  // namespace
}  // namespace kv::engine

using namespace kv::engine;

extern "C" KV_EXPORT int32_t agrdPath(const double* element, double* out, int32_t capacity, int32_t* written)
{
    // These guards hold the three options for the length of the call and put them back at every
    // return.
    KeepOption k0(0, 0), k22(22, 0), k26(26, 0);
    // Read before the push below, so that the destructor returns the stack to the caller's depth
    // even when the push or the conversion fails.
    const int32_t depth = attributeDepth();
    struct Restore {
        int32_t depth;
        ~Restore() { restoreAttributeDepth(depth); }
    } restore{depth};
    if (attributesInForce() && !pushAttribute(0)) return kv::fail(2);
    ToPath t(out, std::max(capacity, 0));
    // At the top there is no container to measure against, so the limit is the element's own
    // count. A negative count gives 1 here and is then refused by element().
    const int64_t avail = int64_t{std::max(countOf(element), 0)} + 1;
    if (const int32_t st = t.element(element, avail, 0)) return kv::fail(st);
    *written = static_cast<int32_t>(t.written());
    return 0;
}

extern "C" KV_EXPORT int32_t agShapeToPath(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return agrdPath(element, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agPathExpand(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return agrdPath(element, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agrdGetS(const double* path, int32_t words, double* start, double* direction)
{
    // The first element's code decides for the whole path: above 9999 it is 2D. The test on words
    // keeps the header of an empty path from being read.
    if (words > 0 && codeOf(path) > 9999) return agrdGetSTwin(path, words, start, direction);
    return getS<3>(path, words, start, direction);
}

// Writes two components per output, where the 3D form writes three.
extern "C" KV_EXPORT int32_t agrdGetSTwin(const double* path, int32_t words, double* start, double* direction)
{
    return getS<2>(path, words, start, direction);
}

extern "C" KV_EXPORT int32_t agrdGetSE(const double* path, int32_t words, double* start, double* startDirection,
                                       double* end, double* endDirection, int32_t* closed)
{
    if (words > 0 && codeOf(path) > 9999)
        return agrdGetSETwin(path, words, start, startDirection, end, endDirection, closed);
    return getSE<3>(path, words, start, startDirection, end, endDirection, closed);
}

// Serves 2D paths, either called directly or reached through agrdGetSE, and fills two components
// of each point and direction.
extern "C" KV_EXPORT int32_t agrdGetSETwin(const double* path, int32_t words, double* start,
                                           double* startDirection, double* end, double* endDirection,
                                           int32_t* closed)
{
    return getSE<2>(path, words, start, startDirection, end, endDirection, closed);
}
