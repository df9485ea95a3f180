// Repetition along a path: a pitch member (132, 2D 10132) places copies of
// one item at distances along a path, found by walking the path's pieces.
//
// Invariants
//  - Lengths and counts are 64-bit; nothing is written before the copies
//    are known to fit, and copies whose distance lies past the walked path
//    are left out.
//  - Nothing is read outside the record: item, path and the three doubles
//    after it must lie inside its count (else 5).
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <vector>

#include "engine.h"
#include "graphics/curves.h"
#include "graphics/evalhooks.h"
#include "graphics/paths.h"
#include "graphics/repeat.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

namespace kv::engine {
namespace {

// Places copies of an item along a path. pitchMember checks the record, turns pitch and end
// distances into a list of distances from the path start, and has a Walker break the path into
// segments, arcs, circles and Bezier pieces. The walker passes the remaining distance from piece
// to piece through the point routines, which either return a point with its direction or take
// their length off the distance and report 1. pitchMember then writes one copy of the item for
// every distance found, turned with the path when K is 41. The exported point functions offer the
// same routines singly.
constexpr double kTwoPi = 6.283185307179586;
constexpr double kSlack = 0.001;

// ---- point routines: 0 found (point and direction in out), 1 d reduced ----

template <int D>
int32_t segPoint(const double* seg, double* d, double* out)
{
    const double* a = seg;
    const double* b = seg + D;
    double len2 = 0;
    for (int k = 0; k < D; ++k) len2 += (b[k] - a[k]) * (b[k] - a[k]);
    const double len = std::sqrt(len2);
    if (len < *d - kSlack) {
        *d -= len;
        return 1;
    }
    const double f = len > 0 ? *d / len : 0.0;
    for (int k = 0; k < D; ++k) {
        out[k] = a[k] + f * (b[k] - a[k]);
        out[D + k] = b[k] - a[k];
    }
    return 0;
}

// 2D arc or circle: start, centre, signed radius, the signed sweep.
int32_t turnPoint2(const double* start, const double* centre, double r, double sweep, double* d, double* out)
{
    // Dividing the distance by the signed radius gives a signed angle, so a negative r turns
    // clockwise and the direction below still points along the travel. For start (10, 0), centre
    // (0, 0), r 10 and a distance of 5 pi the angle is pi / 2, the point (0, 10) and the direction
    // (-1, 0). A zero radius yields the start with a zero direction.
    const double len = std::fabs(sweep * r);
    if (len < *d - kSlack) {
        *d -= len;
        return 1;
    }
    const double a = r != 0 ? *d / r : 0.0, c = std::cos(a), s = std::sin(a);
    const double vx = start[0] - centre[0], vy = start[1] - centre[1];
    const double x = centre[0] + c * vx - s * vy, y = centre[1] + s * vx + c * vy;
    out[0] = x, out[1] = y;
    out[2] = r != 0 ? -(y - centre[1]) / r : 0.0;
    out[3] = r != 0 ? (x - centre[0]) / r : 0.0;
    return 0;
}

// The signed sweep of a 2D arc: counter-clockwise for r > 0 in (0, 2 pi],
// clockwise for r < 0; start equal to end is a full turn.
double arcSweep2(const double* start, const double* end, const double* centre, double r)
{
    const double a0 = std::atan2(start[1] - centre[1], start[0] - centre[0]);
    const double a1 = std::atan2(end[1] - centre[1], end[0] - centre[0]);
    double sweep = a1 - a0;
    // The comparisons include zero, which is what makes equal ends a full turn. From 90 degrees to
    // 0 the raw difference is -pi / 2: a negative r keeps it, a positive r makes it 3 pi / 2.
    if (r >= 0) {
        while (sweep <= 0) sweep += kTwoPi;
    } else {
        while (sweep >= 0) sweep -= kTwoPi;
    }
    return sweep;
}

// A 3D arc or circle through its plane frame.
int32_t turnPoint3(const double* start, const double* end, const double* centre, double r, const double* normal,
                   double* d, double* out)
{
    // X runs from the centre to the start and Y is normal x X, so in this frame the start is (|r|,
    // 0) and the 2D routine can do the work. The normal must have unit length and the start must
    // lie |r| from the centre, or the distances come out scaled.
    const double ar = std::fabs(r);
    double X[3], Y[3], Z[3] = {normal[0], normal[1], normal[2]};
    for (int k = 0; k < 3; ++k) X[k] = ar > 0 ? (start[k] - centre[k]) / ar : 0.0;
    agVecCross3(Z, X, Y);
    auto local = [&](const double* p, double* q) {
        double v[3];
        for (int k = 0; k < 3; ++k) v[k] = p[k] - centre[k];
        q[0] = v[0] * X[0] + v[1] * X[1] + v[2] * X[2];
        q[1] = v[0] * Y[0] + v[1] * Y[1] + v[2] * Y[2];
    };
    double s2[2], e2[2];
    const double c2[2] = {0, 0};
    local(start, s2);
    // A null end means a circle, which keeps this full turn in the sense given by the sign of r.
    double sweep = r >= 0 ? kTwoPi : -kTwoPi;
    if (end) {
        local(end, e2);
        sweep = arcSweep2(s2, e2, c2, r);
    }
    double o2[4];
    if (turnPoint2(s2, c2, r, sweep, d, o2)) return 1;
    // The point gets the centre added back; the direction is only rotated out of the frame.
    for (int k = 0; k < 3; ++k) {
        out[k] = centre[k] + o2[0] * X[k] + o2[1] * Y[k];
        out[3 + k] = o2[2] * X[k] + o2[3] * Y[k];
    }
    return 0;
}

template <int D>
int32_t bezPoint(const double* seg, double* d, double* out)
{
    // Room for four control points of three coordinates; a 2D piece uses the first eight.
    double piece[12];
    std::copy(seg, seg + 4 * D, piece);
    auto speed = [&](const double* p) {
        double v = 0;
        if constexpr (D == 3) agBezMidSpeed(&v, p);
        else agBezMidSpeed2d(&v, p);
        return v;
    };
    const double whole = speed(piece);
    if (whole < *d - kSlack) {
        *d -= whole;
        return 1;
    }
    // Bisection: if the left half reaches the distance it becomes the piece, otherwise its length
    // is taken off and the search goes on in the right half. With a length of 8, a distance of 5
    // and a left half of 4, it continues in the right half with 1. It stops once the piece is no
    // longer than kSlack, or after 200 halvings.
    for (int i = 0; i < 200 && speed(piece) > kSlack; ++i) {
        double left[12], right[12];
        if constexpr (D == 3) agBezSplitSeg(left, right, piece, 0.5);
        else agBezSplitSeg2d(left, right, piece, 0.5);
        const double e = speed(left);
        if (e >= *d) {
            std::copy(left, left + 4 * D, piece);
        } else {
            *d -= e;
            std::copy(right, right + 4 * D, piece);
        }
    }
    double dir[3] = {};
    double len2 = 0;
    // What remains is so short that its first control point serves as the point and the step to
    // its second as the direction. If the two coincide, the direction is zero.
    for (int k = 0; k < D; ++k) dir[k] = piece[D + k] - piece[k], len2 += dir[k] * dir[k];
    const double len = std::sqrt(len2);
    for (int k = 0; k < D; ++k) {
        out[k] = piece[k];
        out[D + k] = len > 0 ? dir[k] / len : 0.0;
    }
    return 0;
}

// ---- the path as pieces ----

enum class Piece : uint8_t { Segment, Arc, Circle, Bezier };
// data is not owned: it points into the path record, the expansion scratch or closing_, and all of
// these must stay in place until the walk is over.
struct Pc {
    Piece kind;
    const double* data;
};

template <int D>
class Walker {
public:
    // Collects the pieces of the path element at e (avail words).
    int32_t collect(const double* e, int64_t avail, int depth)
    {
        // The depth limit stops runaway nesting with 2. An element reaching past its container
        // gives 5, which is tested before its data is touched.
        if (depth > 32) return 2;
        const int32_t count = countOf(e);
        if (count < 0 || int64_t{count} + 1 > avail) return 5;
        // After the subtraction a 3D code met in a 2D path matches no case and adds no piece.
        const int32_t code = codeOf(e) - (D == 2 ? 10000 : 0);
        const double* d = e + 1;
        switch (code) {
        case 35:
        case 22:
        case 23:
            // Sets and composites add no piece of their own; their members are appended in stored
            // order, which is the order the distances run through.
            for (int64_t p = 0; p < count;) {
                if (const int32_t st = collect(d + p, count - p, depth + 1)) return st;
                p += int64_t{countOf(d + p)} + 1;
            }
            return 0;
        case 5:
            if (count >= 2 * D) pieces_.push_back({Piece::Segment, d});
            return 0;
        case 6:
        case 8: polyline(d, count / D, code == 8); return 0;
        case 10:
            // In 3D these are start, centre, radius and normal, 10 doubles; in 2D start, centre
            // and radius, 5. An arc has its end point after the start, which makes 13 and 7.
            // Shorter elements are passed over without an error.
            if (count >= (D == 3 ? 10 : 5)) pieces_.push_back({Piece::Circle, d});
            return 0;
        case 11:
            if (count >= (D == 3 ? 13 : 7)) pieces_.push_back({Piece::Arc, d});
            return 0;
        case 12:
        case 13:
        case 124: return expanded(e, count, code != 13);
        case 16:
        case 17:
            // Two words come before the control points, and only complete groups of four points
            // count: in 3D a count of 26 gives two pieces, 25 just one.
            for (int64_t i = 0; 2 + 4 * D * (i + 1) <= count; ++i)
                pieces_.push_back({Piece::Bezier, d + 2 + 4 * D * i});
            return 0;
        default: return 0;
        }
    }

    // Finds the entries (cumulative distances); found[i] false past the path.
    void walk(const std::vector<double>& at, std::vector<double>& points, std::vector<bool>& found)
    {
        size_t cursor = 0;
        double d = 0, prev = 0;
        for (size_t i = 0; i < at.size(); ++i) {
            // Only the step from the previous entry is added, and the cursor does not go back, so
            // the entries must be in ascending order. points needs room for 2 * D doubles per
            // entry.
            d += at[i] - prev;
            prev = at[i];
            while (cursor < pieces_.size()) {
                if (point(pieces_[cursor], &d, points.data() + 2 * D * i) == 0) {
                    found[i] = true;
                    break;
                }
                // The piece was too short and has taken its length off d, so the next one
                // continues with the rest.
                ++cursor;
            }
            if (cursor >= pieces_.size()) return;
        }
    }

private:
    void polyline(const double* p, int64_t n, bool closed)
    {
        for (int64_t i = 0; i + 1 < n; ++i) pieces_.push_back({Piece::Segment, p + D * i});
        // The closing segment is added only if the last point is not already an exact repeat of
        // the first. Its two ends are not adjacent in the record, so it needs storage of its own.
        if (closed && n >= 2 && !std::equal(p, p + D, p + D * (n - 1))) {
            std::array<double, 2 * D> seg{};
            std::copy(p + D * (n - 1), p + D * n, seg.begin());
            std::copy(p, p + D, seg.begin() + D);
            closing_.push_back(seg);
            pieces_.push_back({Piece::Segment, closing_.back().data()});
        }
    }
    // Ellipses and polygons through the interpreter, the base tolerance at
    // most 10 while it runs.
    int32_t expanded(const double* e, int32_t count, bool closed)
    {
        const int32_t take = D == 3 ? 3000000 : 300000;
        double* scratch = nullptr;
        if (m_adgwbd(take, &scratch) != 0) return 10;
        const double base = real(101);
        real(101) = std::min(base, 10.0);
        int32_t got = 0;
        const int32_t st = agExpand(e, count + 1, scratch, take, &got);
        // Restored before the status is looked at, so a failed expansion does not leave the
        // lowered tolerance behind.
        real(101) = base;
        if (st) return st;
        // The pieces made here keep pointing into scratch, so this buffer cannot be reused before
        // the walk has finished.
        for (int32_t p = 0; p < got && fits(scratch, p, got); p += countOf(scratch + p) + 1) {
            const int32_t code = codeOf(scratch + p) % 10000;
            if (code == 6 || code == 8) polyline(scratch + p + 1, countOf(scratch + p) / D, closed || code == 8);
        }
        return 0;
    }
    int32_t point(const Pc& pc, double* d, double* out)
    {
        const double* p = pc.data;
        switch (pc.kind) {
        case Piece::Segment: return segPoint<D>(p, d, out);
        case Piece::Bezier: return bezPoint<D>(p, d, out);
        case Piece::Circle:
            if constexpr (D == 3) return turnPoint3(p, nullptr, p + 3, p[6], p + 7, d, out);
            else return turnPoint2(p, p + 2, p[4], p[4] >= 0 ? kTwoPi : -kTwoPi, d, out);
        case Piece::Arc:
            if constexpr (D == 3) return turnPoint3(p, p + 3, p + 6, p[9], p + 10, d, out);
            else return turnPoint2(p, p + 4, p[6], arcSweep2(p, p + 2, p + 4, p[6]), d, out);
        }
        return 1;
    }

    std::vector<Pc> pieces_;
    // Appending to a deque leaves its elements where they are; a growing vector would move them
    // and leave the pieces with dangling pointers.
    std::deque<std::array<double, 2 * D>> closing_;  // closing segments, kept in place
};

// Closed elements of a path (walking into sets and open composites).
int64_t closedElements(const double* e, int64_t avail, int dim, int depth)
{
    const int32_t count = countOf(e);
    if (depth > 32 || count < 0 || int64_t{count} + 1 > avail) return 0;
    const int32_t code = codeOf(e) - (dim == 2 ? 10000 : 0);
    // 35 and 22 are searched for closed members, while 23 counts as one closed element whatever it
    // holds. Malformed input counts as nothing here, as this routine reports no errors.
    if (code == 35 || code == 22) {
        int64_t n = 0;
        for (int64_t p = 0; p < count; p += int64_t{countOf(e + 1 + p)} + 1) {
            if (countOf(e + 1 + p) < 0) break;
            n += closedElements(e + 1 + p, count - p, dim, depth + 1);
        }
        return n;
    }
    return code == 8 || code == 10 || code == 12 || code == 124 || code == 23 || code == 17 ? 1 : 0;
}

// A zero vector is left as it is instead of being divided by zero.
void normalise(double* v, int dim)
{
    double s = 0;
    for (int k = 0; k < dim; ++k) s += v[k] * v[k];
    s = std::sqrt(s);
    if (s > 0)
        for (int k = 0; k < dim; ++k) v[k] /= s;
}

// The path frame of a found point (K 41): X = unit(direction x Z), Y = Z x X
// in 3D; X = unit direction, Y = (X.y, -X.x) in 2D.
template <int D>
void pathFrame(const double* dir, const double* z, double* X, double* Y)
{
    // A direction parallel to z makes the cross product vanish, and then both axes are zero. In 2D
    // z is not read.
    if constexpr (D == 3) {
        agVecCross3(dir, z, X);
        normalise(X, 3);
        agVecCross3(z, X, Y);
    } else {
        X[0] = dir[0], X[1] = dir[1];
        normalise(X, 2);
        Y[0] = X[1], Y[1] = -X[0];
    }
}

// The record holds its header, a control word, the item, the path and three doubles: pitch P,
// start distance S and end distance E. Item and path carry their own counts, so each is checked
// against the words left before anything behind it is read.
template <int D>
int32_t pitchMember(const double* record, double* out, int32_t capacity, int32_t* written)
{
    const int64_t n0 = int64_t{countOf(record)} + 1;
    if (n0 < 3) return kv::fail(5);
    const double* w0 = record + 1;
    const int32_t K = lowInt(w0);
    // The upper four bytes of the control word hold the switches, beside K in the lower half. A
    // switch is on only at exactly 1.
    int8_t sw[4];
    std::memcpy(sw, reinterpret_cast<const char*>(w0) + 4, 4);
    const bool startOn = sw[0] == 1, endOn = sw[1] == 1, equal = sw[2] == 1;
    const double* item = record + 2;
    const int64_t itemWords = int64_t{countOf(item)} + 1;
    if (countOf(item) < 0 || 2 + itemWords > n0) return kv::fail(5);
    const double* path = item + itemWords;
    const int64_t left = n0 - 2 - itemWords;
    if (left < 1 || countOf(path) < 0 || int64_t{countOf(path)} + 1 + 3 > left) return kv::fail(5);
    const int64_t pathWords = int64_t{countOf(path)} + 1;
    const double P = path[pathWords], S = path[pathWords + 1], E = path[pathWords + 2];
    // A placed part carries its part word before its frame; other items
    // carry their position first.
    const int32_t itemCode = codeOf(item) - (codeOf(item) >= 10000 ? 10000 : 0);
    const int64_t at0 = itemCode == 100 ? 2 : 1;
    // For K 41 in 3D this is 12 words: the position and three axes, which are rewritten in every
    // copy.
    const int32_t posWords = K == 41 ? 4 * D : D;
    if (itemWords < at0 + posWords) return kv::fail(5);

    double L = 0;
    if (const int32_t st = kv::graphics::graphicsEvalHooks().a8clen(path, static_cast<int32_t>(pathWords), &L))
        return kv::fail(st);
    const double A = L - S - E;
    double q = P > 0 ? A / P : 0.0;
    // Written as a negation so that NaN ends up at 0 as well as a negative quotient, before the
    // conversion to an integer below.
    if (!(q > 0)) q = 0;
    const int64_t mm = q > 1e8 ? -1 : static_cast<int64_t>(q);
    if (mm < 0) return kv::fail(1);  // more copies than any output holds
    // The walker's pieces may point into scratch taken under this level, so it has to stay open
    // until the walk is done.
    kv::WorkLevel level(D == 3 ? "agpmvj" : "agfpmvj");
    double* listArea = nullptr;
    if (mm + 3 > INT32_MAX || m_adgwbd(static_cast<int32_t>(mm + 3), &listArea) != 0) return kv::fail(10);
    (void)listArea;
    // Entry 0 is the path start and never becomes a copy. It supplies the reference frame for K
    // 41, which is why the copy loop starts at 1 and the room needed is itemWords * (n - 1).
    std::vector<double> at{0};
    if (startOn) at.push_back(S);
    if (!equal) {
        int64_t m = mm;
        // With L 1000, S and E 100 and P 300, A is 800 and copies fall at 400 and 700. If A were
        // 600, the second pitch would land on the end position, so it is dropped, whether or not
        // the end copy is switched on.
        if (m > 0 && A - static_cast<double>(m) * P <= 0.1) --m;
        for (int64_t i = 1; i <= m; ++i) at.push_back(S + static_cast<double>(i) * P);
    } else if (mm > 0) {
        // Equal spacing stretches the pitch to fill A: with A 800 and P 300 there are two steps of
        // 400, so one copy between the ends, at S + 400.
        const double step = A / static_cast<double>(mm);
        for (int64_t i = 1; i <= mm - 1; ++i) at.push_back(S + static_cast<double>(i) * step);
    }
    if (endOn) at.push_back(S + A);
    int64_t n = static_cast<int64_t>(at.size());
    // On a closed path with S and E at 0 the end copy would fall on the start copy. One entry is
    // taken off the end of the list for each closed element.
    if (startOn && endOn) n -= closedElements(path, pathWords, D, 0);
    n = std::max<int64_t>(n, 1);
    at.resize(static_cast<size_t>(n));
    const int64_t need = itemWords * (n - 1);
    // On this failure written carries the room needed, capped at INT32_MAX, so the caller can
    // offer a larger buffer. It is an upper bound, since distances not found on the path produce
    // no copy.
    if (need > capacity) {
        *written = static_cast<int32_t>(std::min<int64_t>(need, INT32_MAX));
        return kv::fail(1);
    }
    double* pointArea = nullptr;
    if (2 * D * n > INT32_MAX || m_adgwbd(static_cast<int32_t>(2 * D * n), &pointArea) != 0) return kv::fail(10);
    (void)pointArea;

    Walker<D> walker;
    if (const int32_t st = walker.collect(path, pathWords, 0)) return kv::fail(st);
    std::vector<double> points(static_cast<size_t>(2 * D * n));
    std::vector<bool> found(static_cast<size_t>(n), false);
    walker.walk(at, points, found);

    // K 41: the item's frame relative to the path frame at the start.
    double rel[3][3] = {};
    const double* z = item + at0 + 3 * D;
    if (K == 41 && found[0]) {
        double X0[3] = {}, Y0[3] = {};
        pathFrame<D>(points.data() + D, z, X0, Y0);
        for (int a = 0; a < (D == 3 ? 3 : 2); ++a) {
            const double* axis = item + at0 + D + D * a;
            // These dot products express the item's axes in the path frame at the start. Combined
            // with the frame at a copy's point, they keep the item at the same angle to the path.
            rel[a][0] = axis[0] * X0[0] + axis[1] * X0[1] + (D == 3 ? axis[2] * X0[2] : 0.0);
            rel[a][1] = axis[0] * Y0[0] + axis[1] * Y0[1] + (D == 3 ? axis[2] * Y0[2] : 0.0);
            if constexpr (D == 3) rel[a][2] = axis[0] * z[0] + axis[1] * z[1] + axis[2] * z[2];
        }
    }
    int64_t o = 0;
    for (int64_t i = 1; i < n; ++i) {
        // o does not advance for a skipped entry, so the copies lie in out without gaps.
        if (!found[static_cast<size_t>(i)]) continue;
        double* copy = out + o;
        std::copy(item, item + itemWords, copy);
        const double* pt = points.data() + 2 * D * i;
        // The path point replaces the item's stored position; it is not added to it.
        std::copy(pt, pt + D, copy + at0);
        if (K == 41 && found[0]) {
            double X[3] = {}, Y[3] = {};
            pathFrame<D>(pt + D, z, X, Y);
            for (int a = 0; a < (D == 3 ? 3 : 2); ++a) {
                double* axis = copy + at0 + D + D * a;
                // z is read from the item itself and not from the copy, whose axes are being
                // overwritten in this loop.
                for (int k = 0; k < D; ++k)
                    axis[k] = rel[a][0] * X[k] + rel[a][1] * Y[k] + (D == 3 ? rel[a][2] * z[k] : 0.0);
            }
        }
        o += itemWords;
    }
    *written = static_cast<int32_t>(o);
    return 0;
}

}  // namespace
}  // namespace kv::engine

using namespace kv::engine;

extern "C" {

// As in the other point functions here, d is both input and output: on status 1 it holds the
// distance left for the next piece.
KV_EXPORT int32_t agPathSegPoint3(const double* segment, double* d, double* out)
{
    return segPoint<3>(segment, d, out);
}
KV_EXPORT int32_t agPathSegPoint2(const double* segment, double* d, double* out)
{
    return segPoint<2>(segment, d, out);
}
KV_EXPORT int32_t agPathArcPoint2(const double* arc, double* d, double* out)
{
    // The arc is laid out as start, end, centre and signed radius, and the sweep is derived from
    // these.
    return turnPoint2(arc, arc + 4, arc[6], arcSweep2(arc, arc + 2, arc + 4, arc[6]), d, out);
}
KV_EXPORT int32_t agPathCirclePoint2(const double* circle, double* d, double* out)
{
    return turnPoint2(circle, circle + 2, circle[4], circle[4] >= 0 ? kTwoPi : -kTwoPi, d, out);
}
KV_EXPORT int32_t agPathArcPoint3(const double* arc, double* d, double* out)
{
    return turnPoint3(arc, arc + 3, arc + 6, arc[9], arc + 10, d, out);
}
KV_EXPORT int32_t agPathCirclePoint3(const double* circle, double* d, double* out)
{
    return turnPoint3(circle, nullptr, circle + 3, circle[6], circle + 7, d, out);
}
KV_EXPORT int32_t agPathBezPoint3(const double* segment, double* d, double* out)
{
    return bezPoint<3>(segment, d, out);
}
KV_EXPORT int32_t agPathBezPoint2(const double* segment, double* d, double* out)
{
    return bezPoint<2>(segment, d, out);
}

KV_EXPORT int32_t agpmvj(int32_t, const double* record, double* out, int32_t capacity, int32_t* written)
{
    // The record's own code decides the dimension here, whereas agfpmvj takes any record as 2D.
    if (codeOf(record) >= 10000) return pitchMember<2>(record, out, capacity, written);
    return pitchMember<3>(record, out, capacity, written);
}

KV_EXPORT int32_t agfpmvj(int32_t, const double* record, double* out, int32_t capacity, int32_t* written)
{
    return pitchMember<2>(record, out, capacity, written);
}

}  // extern "C"
