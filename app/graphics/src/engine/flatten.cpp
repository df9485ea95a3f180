// Outline flattening: an outline stream becomes one bare list of points at
// the current curve tolerance, consecutive pieces joined (a piece starting
// where the last one ended does not repeat the joint) and closed kinds
// closed by repeating their first point.
//
// Invariants
//  - Nothing is read outside [stream, stream + words): an element whose
//    count runs past its stream, or too short for its layout, is refused
//    with 5 before any of its words is read.
//  - Nothing is written outside [out, out + capacity): every method checks
//    its room first; nested calls get only the remaining space.
//  - A nested call joins only to points it wrote itself.
#include <array>
#include <cmath>

#include "engine.h"
#include "graphics/curves.h"
#include "graphics/nurbs.h"
#include "graphics/outlines.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

namespace kv::engine {
namespace {

// Tested with >, so depths 0 to 32 run and depth 33 is refused with status 2.
constexpr int kMaxNesting = 32;
// An unbounded line is drawn as the two points at this parameter and at its negative.
constexpr double kFar = 2000000.0;

// The display control records the flatteners keep for Bezier curves; the
// last step and flag set into them stay.
double bezierRecord3[7] = {1, 1, 0, 0, 1, 1, 1};
// Entry 2 is overwritten for every curve by bezier(), while entry 3 keeps the value given here
// because it is replaced only in 3D.
double bezierRecord2[7] = {1, 1, 0, 2, 1, 2, 1};

// Method of each 3D code (0-179); 0: none.
enum M : uint8_t {
    None, Points, Infinite, Vectors, Arc, Ellipse, Textured, Bezier, Spline, MoveRotate, RampArc,
    OpenComposite, ClosedComposite, Skip, Polygon, Frame, Profile, Projected,
};

// Built at compile time; a code not named here stays None, and walk3() refuses it with 5. Skip, by
// contrast, steps over the element without output.
constexpr auto kMethods = [] {
    std::array<uint8_t, 180> t{};
    t[2] = t[5] = t[6] = t[8] = Points;
    t[4] = Infinite;
    t[7] = t[9] = Vectors;
    t[10] = t[11] = Arc;
    t[12] = t[13] = Ellipse;
    t[14] = t[15] = Textured;
    t[16] = t[17] = t[55] = Bezier;
    t[18] = t[19] = Spline;
    t[20] = MoveRotate;
    t[21] = RampArc;
    t[22] = OpenComposite;
    t[23] = ClosedComposite;
    for (int c = 70; c <= 100; ++c) t[c] = Skip;
    t[137] = t[138] = Skip;
    t[124] = Polygon;
    t[162] = Frame;
    for (int c = 163; c <= 179; ++c) t[c] = Profile;
    // Has to follow the loop, which has just marked 176 as a Profile.
    t[176] = Projected;
    return t;
}();

// Payload words each layout needs (tessellated records).
int32_t layoutWords(int32_t kind)
{
    // These are minimum counts. Code 11 needs 3 + 3 + 3 + 1 + 3 + 1 = 14 words; a longer payload
    // is accepted.
    switch (kind) {
    case 10: return 11;  // start, centre, radius, normal, factor
    case 11: return 14;  // start, end, centre, radius, normal, factor
    case 12: return 15;  // start, centre, a, b, axis, normal, factor
    case 13: return 18;
    case 21: return 13;  // start, end, centre, radius, factor, two heights
    default: return 0;
    }
}
int32_t layoutWords2(int32_t kind)
{
    // The 2D minimums. As in 3D, walk2() reads the tolerance factor from the last word of the
    // payload, so count must be checked first.
    switch (kind) {
    case 10: return 6;
    case 11: return 8;
    case 12: return 9;
    case 13: return 11;
    default: return 0;
    }
}

// The tolerance-factor rule: a curve whose factor is 0 or more takes the
// tolerance mode from 0 to 1.
void factorSeen(double factor)
{
    // The option is shared state and is not put back afterwards. A factor of 0 or 2.5 switches it
    // on, a factor of -1 leaves it as it is, and a mode other than 0 is not touched.
    if (opt(2) == 0 && factor >= 0) opt(2) = 1;
}

double dist2(const double* a, const double* b, int dim)
{
    double s = 0;
    for (int i = 0; i < dim; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
    return s;
}

// Rotates p about the line through a along the unit axis u by angle.
void turn(const double* a, const double* u, double angle, const double* p, double* out)
{
    // Taken relative to a first, so p is fully read before out is written.
    const double v[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const double c = std::cos(angle), s = std::sin(angle);
    const double uv = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    const double x[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    // The three terms are the vector scaled by the cosine, its cross product with the axis scaled
    // by the sine, and the part along the axis restored. With u = (0,0,1), a at the origin, p =
    // (1,0,0) and a quarter turn, the result is (0,1,0). The axis must have unit length.
    for (int i = 0; i < 3; ++i) out[i] = a[i] + v[i] * c + x[i] * s + u[i] * uv * (1 - c);
}

// Distance of p from the line through a along the unit axis u.
double axisDistance(const double* a, const double* u, const double* p)
{
    const double v[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const double x[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    // The length of the cross product of a unit axis with v is the distance at right angles to the
    // axis.
    return std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
}

}  // namespace

// Writes n + 1 points, so out needs (n + 1) * dim doubles, which callers check beforehand. The
// radius gives only the direction by its sign; the size comes from the distance between first and
// centre. Four sides with first (1,0) and centre (0,0) give (1,0), (0,1), (-1,0), (0,-1), (1,0).
void polygonPoints(int dim, const double* first, const double* centre, const double* normal, double radius,
                   int64_t n, double* out)
{
    const double step = (radius < 0 ? -2.0 : 2.0) * M_PI / static_cast<double>(n);
    // The z axis serves for 2D and also for a 3D normal of zero length, which cannot be
    // normalised.
    double u[3] = {0, 0, 1};
    if (dim == 3) {
        const double len = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
        if (len > 0) u[0] = normal[0] / len, u[1] = normal[1] / len, u[2] = normal[2] / len;
    }
    const double c[3] = {centre[0], centre[1], dim == 3 ? centre[2] : 0};
    const double p[3] = {first[0], first[1], dim == 3 ? first[2] : 0};
    for (int d = 0; d < dim; ++d) out[d] = first[d];
    for (int64_t k = 1; k < n; ++k) {
        double q[3];
        // Each corner is turned from the first point by its full angle, so rounding does not build
        // up from corner to corner.
        turn(c, u, step * static_cast<double>(k), p, q);
        for (int d = 0; d < dim; ++d) out[k * dim + d] = q[d];
    }
    // A copy of first instead of a computed point, so the outline closes exactly.
    for (int d = 0; d < dim; ++d) out[n * dim + d] = first[d];
}

namespace {

// The number of sides of a polygon record, or -1 when it is not usable.
int64_t sidesOf(double v)
{
    // Written as a negated comparison so that NaN is refused too. Fractions are cut off: 6.9 gives
    // 6 sides, while 0.5 is refused.
    if (!(v >= 1) || v > 1e9) return -1;
    return static_cast<int64_t>(v);
}

// Holds just the dimension and the squared tolerance; the state of a walk lives in Call. run()
// starts walk3() or walk2(), and these come back to run() through nested() for elements that
// contain others. The walkers return plain status numbers: 1 no room, 3 mixed widths, 5 malformed,
// 9 unusable geometry, 10 no scratch, 13 a curve routine failed.
class Flattener {
public:
    Flattener(int dim, double eps2) : dim_(dim), eps2_(eps2) {}

    // Flattens [s, s + words) into out (cap doubles); *w the width (3D).
    int32_t run(const double* s, int64_t words, int32_t* w, double* out, int64_t cap, int64_t* written, int depth)
    {
        if (depth > kMaxNesting) return kv::fail(2);
        // The cursor starts at 0 and out is the caller's remaining space, so joins() in a nested
        // walk cannot see what the outer one wrote. The outer walk joins the finished piece itself
        // with joinPiece().
        Call c{s, words, w, out, cap, 0, depth};
        const int32_t st = dim_ == 3 ? walk3(c) : walk2(c);
        if (st) return kv::fail(st);
        *written = c.cur;
        return 0;
    }

private:
    // cap and cur count doubles, not points. w points at one width shared by all nested calls, so
    // the first element that writes settles it for the entire stream.
    struct Call {
        const double* s;
        int64_t words;
        int32_t* w;
        double* out;
        int64_t cap, cur;
        int depth;
        int64_t room() const { return cap - cur; }
    };

    int dim_;
    double eps2_;

    bool coincide(const double* a, const double* b) const
    {
        bool same = true;
        for (int i = 0; i < dim_; ++i) same = same && a[i] == b[i];
        // The exact test has its own use: equal infinite coordinates compare as the same, while
        // their difference is NaN and would fail the distance test.
        return same || dist2(a, b, dim_) <= eps2_;
    }
    // The element's first point meets the last record written by this call.
    bool joins(const Call& c, const double* first, int32_t width) const
    {
        // Compares positions only. The first half guards against reading before out when this call
        // has not yet written a record.
        return c.cur >= width && coincide(c.out + c.cur - width, first);
    }
    static int32_t needWidth(Call& c, int32_t want)
    {
        // 0 means not settled yet. After an element has set 6, one that wants 3 gets status 3,
        // since records of different widths could not be told apart in the bare output list.
        if (*c.w == 0) *c.w = want;
        return *c.w == want ? 0 : 3;
    }
    // Closes the piece at [start, cur) of width w: its last record equal to
    // its first stays, one within eps is snapped onto it, else the first
    // record (first, w doubles) is appended.
    int32_t close(Call& c, int64_t start, const double* first, int32_t w)
    {
        if (c.cur - start < w) return 0;
        double* last = c.out + c.cur - w;
        bool equal = true;
        for (int i = 0; i < dim_; ++i) equal = equal && last[i] == first[i];
        if (equal) return 0;
        if (dist2(last, first, dim_) <= eps2_) {
            // Snaps the coordinates alone; any vector or texture values of the last record stay as
            // they are.
            for (int i = 0; i < dim_; ++i) last[i] = first[i];
            return 0;
        }
        if (c.room() < w) return 1;
        std::memmove(c.out + c.cur, first, sizeof(double) * static_cast<size_t>(w));
        c.cur += w;
        return 0;
    }
    // A nested piece written at cur: moved back by one record over the last
    // written one when they meet.
    void joinPiece(Call& c, int64_t m, int32_t w, bool squaredOnly = false)
    {
        const double* first = c.out + c.cur;
        const bool meet = c.cur >= w && (squaredOnly ? dist2(c.out + c.cur - w, first, dim_) <= eps2_
                                                     : coincide(c.out + c.cur - w, first));
        if (meet) {
            // The piece's first record replaces the last one written. With w = 3, cur = 9 and m =
            // 6, the piece moves down to 6 and cur ends at 12 instead of 15.
            std::memmove(c.out + c.cur - w, first, sizeof(double) * static_cast<size_t>(m));
            c.cur -= w;
        }
        c.cur += m;
    }
    // A curve tessellator writing at cur.
    template <typename F>
    int32_t generate(Call& c, F f)
    {
        int32_t got = 0;
        // The curve routines take a 32-bit capacity, so larger remaining space is clamped rather
        // than truncated.
        const int32_t room = static_cast<int32_t>(std::min<int64_t>(c.room(), INT32_MAX));
        if (const int32_t st = f(c.out + c.cur, room, &got)) return st;
        // The reported length is checked before it moves the cursor, as later pieces write and
        // join relative to cur.
        if (got < 0 || got > room) return 2;
        c.cur += got;
        return 0;
    }
    // Bezier curves through the curve display: its polyline header dropped.
    int32_t bezier(Call& c, const double* e, int32_t count, double factor, double* record)
    {
        agSetCurveTol(factor, &record[2]);
        if (dim_ == 3) record[3] = static_cast<double>(opt(6));
        int32_t got = 0;
        const int32_t room = static_cast<int32_t>(std::min<int64_t>(c.room(), INT32_MAX));
        // Status 1 is kept apart so the caller can tell a full buffer from a curve that failed;
        // everything else becomes 13. The element is passed with its header, hence count + 1.
        if (const int32_t st = amcdsp(record, e, count + 1, c.out + c.cur, room, &got)) return st == 1 ? 1 : 13;
        if (got < 1 || got > room) return 13;
        // The display puts one header word before the points. Shifting by one removes it, so the
        // room must briefly hold one double more than the result.
        std::memmove(c.out + c.cur, c.out + c.cur + 1, sizeof(double) * static_cast<size_t>(got - 1));
        c.cur += got - 1;
        return 0;
    }
    int32_t spline(Call& c, const double* e)
    {
        // Unlike factorSeen() this does not depend on a factor: every spline switches the mode on
        // from 0.
        if (opt(2) == 0) opt(2) = 1;
        int32_t got = 0;
        const int32_t room = static_cast<int32_t>(std::min<int64_t>(c.room(), INT32_MAX));
        const int32_t st = agNurbsElemToPoints(e, 0, c.out + c.cur, room, &got);
        // The tessellator reports a list that does not fit as 5.
        if (st) return st == 1 || st == 5 ? 1 : 13;
        if (got < 0 || got > room) return 13;
        c.cur += got;
        return 0;
    }
    int32_t nested(Call& c, const double* s, int64_t words, double* out, int64_t cap, int64_t* got)
    {
        return run(s, words, c.w, out, cap, got, c.depth + 1);
    }

    // A closed composite: its contents flattened as one piece, joined, then
    // closed on the piece's first record.
    int32_t closedPiece(Call& c, const double* d, int32_t count)
    {
        int64_t m = 0;
        if (const int32_t st = nested(c, d, count, c.out + c.cur, c.room(), &m)) return st;
        if (m == 0) return 0;
        // Read after the nested call, because that call may have been the first to set the width.
        const int32_t w = *c.w;
        joinPiece(c, m, w);
        // Holds whether or not the piece was moved back: joinPiece() ends with cur exactly m
        // doubles after the piece's beginning.
        const int64_t start = c.cur - m;
        // Eight doubles cover the widest record written here, a point with a vector and two
        // texture values (3 + 3 + 2).
        double first[8];
        std::copy(c.out + start, c.out + start + std::min(w, 8), first);
        return close(c, start, first, w);
    }

    int32_t walk3(Call& c);
    int32_t walk2(Call& c);
    int32_t moveRotate(Call& c, const double* e, int32_t count);
};

int32_t Flattener::walk3(Call& c)
{
    int64_t pos = 0;
    while (pos < c.words) {
        const double* e = c.s + pos;
        const int32_t code = lowInt(e);
        // The range test must come before the table lookup. A word with code 0 counts as filler
        // and is passed one word at a time; other unknown codes end the walk.
        if (code < 1 || code > 179 || kMethods[code] == None) {
            if (code == 0) {
                ++pos;
                continue;
            }
            return 5;
        }
        const int32_t count = countOf(e);
        if (count < 0 || pos + int64_t{count} + 1 > c.words) return 5;
        const double* d = e + 1;
        // The default is to jump over the element with its payload; an open composite changes this
        // below.
        int64_t next = pos + int64_t{count} + 1;
        switch (kMethods[code]) {
        case Points: {
            if (const int32_t st = needWidth(c, 3)) return st;
            const int64_t n = count / 3;
            if (n == 0) break;
            // The joint is left out of the copy. Three points starting where the outline ended add
            // two points, or 6 doubles.
            const int64_t skip = joins(c, d, 3) ? 1 : 0;
            if (c.room() < 3 * (n - skip)) return 1;
            std::copy(d + 3 * skip, d + 3 * n, c.out + c.cur);
            c.cur += 3 * (n - skip);
            if (code == 8)
                if (const int32_t st = close(c, 0, d, 3)) return st;
            break;
        }
        case Infinite: {
            if (const int32_t st = needWidth(c, 3)) return st;
            if (count < 6) return 5;
            if (c.room() < 6) return 1;
            // Both ends are written without trying to join the preceding piece.
            if (m_a6bmdp(3, d, kFar, c.out + c.cur) != 0 || m_a6bmdp(3, d, -kFar, c.out + c.cur + 3) != 0) return 9;
            c.cur += 6;
            break;
        }
        case Vectors: {
            // Vectors are written only if option 6 asks for them and option 17 does not hold them
            // back. The source has 6 doubles per record in either case; a width of 3 takes just
            // the point.
            const int32_t w = opt(6) != 0 && opt(17) == 0 ? 6 : 3;
            if (const int32_t st = needWidth(c, w)) return st;
            const int64_t n = count / 6;
            if (n == 0) break;
            const int64_t skip = joins(c, d, w) ? 1 : 0;
            if (c.room() < w * (n - skip)) return 1;
            for (int64_t i = skip; i < n; ++i, c.cur += w) std::copy(d + 6 * i, d + 6 * i + w, c.out + c.cur);
            if (code == 9)
                if (const int32_t st = close(c, 0, d, w)) return st;
            break;
        }
        case Textured: {
            int32_t w = opt(26) != 0 && opt(17) == 0 ? 5 : 3;
            if (code == 15 && opt(6) != 0) w += 3;
            if (const int32_t st = needWidth(c, w)) return st;
            const int32_t stride = code == 14 ? 5 : 8;
            const int64_t n = count / stride;
            if (n == 0) break;
            // Steps back so that the new first record overwrites the old one. The joint thereby
            // takes this element's extra values, whereas the point lists above keep the earlier
            // record.
            if (joins(c, d, w)) c.cur -= w;
            if (c.room() < w * n) return 1;
            const int64_t start = c.cur;
            for (int64_t i = 0; i < n; ++i, c.cur += w) {
                const double* r = d + stride * i;
                double* o = c.out + c.cur;
                // Source records of code 15 hold point, vector, texture. Width 5 wants the texture
                // without the vector, so values 3 to 5 are jumped; every other width is a leading
                // part of the record and is copied straight.
                if (code == 15 && w == 5) {
                    std::copy(r, r + 3, o);
                    o[3] = r[6], o[4] = r[7];
                } else {
                    std::copy(r, r + w, o);
                }
            }
            double first[8];
            std::copy(c.out + start, c.out + start + w, first);
            // Both texture codes are closed, with the first record taken from the output because
            // there it already has the width in use.
            if (const int32_t st = close(c, start, first, w)) return st;
            break;
        }
        case Arc:
        case Ellipse:
        case RampArc: {
            if (count < layoutWords(code)) return 5;
            // Code 21 has two heights after its factor, so the factor is at 3 + 3 + 3 + 1 = index
            // 10 and not at the end. The mode is set before the curve routine runs.
            factorSeen(code == 21 ? d[10] : d[count - 1]);
            if (const int32_t st = needWidth(c, 3)) return st;
            // The routine writes its own starting point, so the matching one already there is
            // given up first.
            if (joins(c, d, 3)) c.cur -= 3;
            auto conv = code == 10   ? agArc3ToPointsCopy
                        : code == 11 ? agArc3ToPoints
                        : code == 12 ? agEllArc3ToPointsCopy
                        : code == 13 ? agEllArc3ToPoints
                                     : agrdv3vTwin;
            if (const int32_t st = generate(c, [&](double* o, int32_t r, int32_t* g) { return conv(d, o, r, g); }))
                return st;
            break;
        }
        case Bezier: {
            const bool points55 = code == 55;
            // Code 55 starts directly with its points, while 16 and 17 have two words before them;
            // 14 words leave twelve coordinates. That is also why the joint is looked for at d or
            // at d + 2.
            if (count < (points55 ? 3 : 14)) return 5;
            const double factor = points55 ? 1.0 : d[0];
            factorSeen(factor);
            if (const int32_t st = needWidth(c, 3)) return st;
            if (joins(c, points55 ? d : d + 2, 3)) c.cur -= 3;
            if (const int32_t st = bezier(c, e, count, factor, bezierRecord3)) return st;
            break;
        }
        case Spline: {
            if (count < 5) return 5;
            if (const int32_t st = needWidth(c, 3)) return st;
            if (joins(c, d + 2, 3)) c.cur -= 3;
            if (const int32_t st = spline(c, e)) return st;
            break;
        }
        case MoveRotate:
            if (const int32_t st = needWidth(c, 3)) return st;
            if (const int32_t st = moveRotate(c, e, count)) return st;
            break;
        case OpenComposite:
            // Just the header is stepped over, so the contents are flattened by this same walk and
            // join the pieces before them like any other element.
            next = pos + 1;
            break;
        case ClosedComposite:
            if (const int32_t st = closedPiece(c, d, count)) return st;
            break;
        case Frame: {
            if (count < 1) return 5;
            const int32_t inner = countOf(d);
            // The payload is one complete record followed by 12 doubles of frame. An inner count
            // of 9 needs 10 + 12 = 22 words.
            if (inner < 0 || int64_t{inner} + 1 + 12 > count) return 5;
            int64_t m = 0;
            if (const int32_t st = nested(c, d, int64_t{inner} + 1, c.out + c.cur, c.room(), &m)) return st;
            if (m == 0) break;
            const double* f = d + inner + 1;  // origin, X, Y, Z
            const int32_t w = *c.w;
            for (int64_t i = 0; i + w <= m; i += w) {
                double* r = c.out + c.cur + i;
                // Copied out first, because the loop below overwrites the record it reads from.
                const double a = r[0], b = r[1], z = r[2];
                for (int k = 0; k < 3; ++k) r[k] = f[k] + a * f[3 + k] + b * f[6 + k] + z * f[9 + k];
                // Widths 6 and 8 are the ones that hold a vector in values 3 to 5; in width 5
                // those places are texture values and must not be turned.
                if (w == 6 || w == 8) {  // a vector is turned by the axes, not moved
                    const double va = r[3], vb = r[4], vc = r[5];
                    for (int k = 0; k < 3; ++k) r[3 + k] = va * f[3 + k] + vb * f[6 + k] + vc * f[9 + k];
                }
            }
            // The join comes after the transformation, since until then the piece is in the
            // frame's own coordinates and cannot be compared with the outline.
            joinPiece(c, m, w);
            break;
        }
        case Projected: {
            if (count < 1) return 5;
            const int32_t inner = countOf(d);
            if (inner < 0 || int64_t{inner} + 1 + 9 > count) return 5;
            if (c.room() < 1) return 1;
            int64_t m = 0;
            // The piece is built one double beyond the cursor and moved down afterwards, so this
            // element needs one double more room than its result.
            if (const int32_t st = nested(c, d, int64_t{inner} + 1, c.out + c.cur + 1, c.room() - 1, &m)) return st;
            if (m == 0) break;
            const double* q = d + inner + 1;  // plane point, normal, direction
            const double* nv = q + 3;
            const double* dir = q + 6;
            const double nn = nv[0] * nv[0] + nv[1] * nv[1] + nv[2] * nv[2];
            // Refuses a zero normal as well as one with NaN or infinite parts.
            if (!(nn > 0) || !std::isfinite(nn)) return 9;
            const double dn = dir[0] * nv[0] + dir[1] * nv[1] + dir[2] * nv[2];
            const int32_t w = *c.w;
            double* piece = c.out + c.cur + 1;
            for (int64_t i = 0; i + w <= m; i += w) {
                double* p = piece + i;
                if (dn == 0) continue;  // parallel to the plane: unchanged
                // The step along the direction that brings p into the plane. For the plane z = 0
                // with normal (0,0,1), direction (0,0,-1) and p = (2,3,5), dn is -1, t is -5 / -1
                // = 5 and p becomes (2,3,0). The normal's length cancels out.
                const double t = ((q[0] - p[0]) * nv[0] + (q[1] - p[1]) * nv[1] + (q[2] - p[2]) * nv[2]) / dn;
                if (!std::isfinite(t)) return 9;
                for (int k = 0; k < 3; ++k) p[k] += t * dir[k];
            }
            std::memmove(c.out + c.cur, piece, sizeof(double) * static_cast<size_t>(m));
            // This piece is joined by distance alone, without the exact comparison the other
            // pieces get.
            joinPiece(c, m, w, true);
            break;
        }
        case Polygon: {
            if (const int32_t st = needWidth(c, 3)) return st;
            if (count < 11) return 5;
            const int64_t n = sidesOf(d[10]);
            if (n < 0) return 9;
            if (joins(c, d, 3)) c.cur -= 3;
            // Checked here because polygonPoints() has no capacity of its own. Six sides take 3 *
            // 6 + 3 = 21 doubles, closing point included.
            if (c.room() < 3 * n + 3) return 1;
            polygonPoints(3, d, d + 3, d + 7, d[6], n, c.out + c.cur);
            c.cur += 3 * n + 3;
            break;
        }
        case Profile: {
            if (const int32_t st = needWidth(c, 3)) return st;
            // The profile reads up to 14 parameters whatever the count: give
            // it a copy padded with zeros.
            double rec[15] = {};
            // At most the header and 14 parameters are taken; the header keeps the original count.
            std::copy(e, e + std::min<int64_t>(count + 1, 15), rec);
            if (const int32_t st =
                    generate(c, [&](double* o, int32_t r, int32_t* g) { return agProfileOutline(rec, o, r, g); }))
                return st;
            break;
        }
        case Skip:
        default:
            break;
        }
        pos = next;
    }
    return 0;
}

// A point carried along a path while turning about an axis: every point is
// Rot(axis, a(s)) applied to P0 + (Q(s) - Q(0)), a growing with path length.
int32_t Flattener::moveRotate(Call& c, const double* e, int32_t count)
{
    const double* d = e + 1;
    // Five words are the least that make the path's header at d[4] readable.
    if (count < 5 || lowInt(d) != 2) return 5;
    const double* p0 = d + 1;
    const double* path = d + 4;
    const int32_t pc = countOf(path);
    // After the path there must be 8 more words for axis, angle and factor. A path with a count of
    // 6 needs 4 + 7 + 8 = 19.
    if (pc < 0 || 4 + int64_t{pc} + 1 + 8 > count) return 5;
    const double* tail = path + pc + 1;  // axis (two points), angle, factor
    const double angle = tail[6], factor = tail[7];
    if (c.room() <= 0) return 1;
    kv::WorkLevel level("agstol0");
    // The path goes to scratch as large as the remaining output, so a path that does not fit there
    // ends with the full status.
    const int64_t take = c.room();
    if (take > INT32_MAX) return 10;
    double* work = nullptr;
    if (m_adgwbd(static_cast<int32_t>(take), &work) != 0) return 10;
    factorSeen(factor);
    int64_t m = 0;
    // Shares the width already fixed at 3, so a path element that would write wider records is
    // refused with 3.
    if (const int32_t st = nested(c, path, int64_t{pc} + 1, work, take, &m)) return st;
    const int64_t n = m / 3;
    double* lengths = nullptr;
    if (m_adgwbd(static_cast<int32_t>(std::max<int64_t>(n, 1)), &lengths) != 0) return 10;
    double total = 0;
    int32_t segments = 0;
    if (n >= 1)
        if (const int32_t st = agPolyLengths(work, static_cast<int32_t>(n), &total, lengths,
                                             static_cast<int32_t>(std::max<int64_t>(n, 1)), &segments))
            return st;
    real(100) = real(101) * factor;

    const double* a0 = tail;
    double u[3] = {tail[3] - tail[0], tail[4] - tail[1], tail[5] - tail[2]};
    const double len = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    // Checked before the division below, so an axis whose two points coincide gives 9 and not NaN
    // coordinates.
    if (!(len > 0) || !std::isfinite(len)) return 9;
    for (double& x : u) x /= len;
    double r0 = axisDistance(a0, u, p0);
    if (!std::isfinite(r0)) return 9;
    double p[3] = {p0[0], p0[1], p0[2]};
    // The start point has turned by nothing yet, so it is written as it is, or left out if the
    // outline already ends there.
    if (!joins(c, p, 3)) {
        if (c.room() < 3) return 1;
        std::copy(p, p + 3, c.out + c.cur);
        c.cur += 3;
    }
    double a = 0;
    for (int32_t i = 0; i < segments; ++i) {
        const double* q = work + 3 * i;
        const double dv[3] = {q[3] - q[0], q[4] - q[1], q[5] - q[2]};
        const double moved[3] = {p[0] + dv[0], p[1] + dv[1], p[2] + dv[2]};
        const double r1 = axisDistance(a0, u, moved);
        // The angle is shared out by length. Segments of 3 and 1 with a total of 4 get three
        // quarters and one quarter of it. A path of zero length turns by nothing.
        const double ai = total > 0 ? angle * lengths[i] / total : 0.0;
        int32_t k = 0;
        // The larger of the radii at both ends of the segment sets the number of steps. At least
        // one is taken, so a segment without any turn still moves the point.
        agArcSegCount(std::max(r0, r1), ai, &k);
        if (k < 1) k = 1;
        if (c.room() < 3 * (int64_t{k} + 1)) return 1;
        const double step = ai / k;
        for (int32_t j = 0; j < k; ++j) {
            a += step;
            for (int x = 0; x < 3; ++x) p[x] += dv[x] / k;
            // p itself is only shifted and never turned. Each output point is rotated from p by
            // the whole angle so far, so turning it twice is ruled out.
            turn(a0, u, a, p, c.out + c.cur);
            c.cur += 3;
        }
        r0 = r1;
    }
    return 0;
}

// Follows walk3() but selects by code minus 10000, with skipped codes in their plain form. An
// element with a count of 0 is passed as a single word before its code is looked at, so even an
// unknown code does no harm there.
int32_t Flattener::walk2(Call& c)
{
    int64_t pos = 0;
    while (pos < c.words) {
        const double* e = c.s + pos;
        const int32_t count = countOf(e);
        if (count == 0) {
            ++pos;
            continue;
        }
        if (count < 0 || pos + int64_t{count} + 1 > c.words) return 5;
        const int32_t code = codeOf(e);
        const double* d = e + 1;
        const int64_t next = pos + int64_t{count} + 1;
        if ((code >= 70 && code <= 99) || code == 137 || code == 138) {
            pos = next;
            continue;
        }
        switch (code - 10000) {
        case 2: case 5: case 6: case 8: {
            if (const int32_t st = needWidth(c, 2)) return st;
            const int64_t n = count / 2;
            // Stepping back lets the copy below overwrite the joint, giving the same list as
            // leaving out the first point.
            if (joins(c, d, 2)) c.cur -= 2;
            if (c.room() < 2 * n) return 1;
            std::copy(d, d + 2 * n, c.out + c.cur);
            c.cur += 2 * n;
            if (code == 10008 && n > 0)
                if (const int32_t st = close(c, 0, d, 2)) return st;
            break;
        }
        case 4:
            if (const int32_t st = needWidth(c, 2)) return st;
            if (count < 4) return 5;
            if (c.room() < 4) return 1;
            if (m_a6bmdp(2, d, kFar, c.out + c.cur) != 0 || m_a6bmdp(2, d, -kFar, c.out + c.cur + 2) != 0) return 9;
            c.cur += 4;
            break;
        case 10: case 11: case 12: case 13: {
            const int32_t kind = code - 10000;
            if (const int32_t st = needWidth(c, 2)) return st;
            if (count < layoutWords2(kind)) return 5;
            if (joins(c, d, 2)) c.cur -= 2;
            factorSeen(d[count - 1]);
            auto conv = kind == 10   ? agArcToPointsCopy
                        : kind == 11 ? agArcToPoints
                        : kind == 12 ? agEllArcToPointsCopy
                                     : agEllArcToPoints;
            if (const int32_t st = generate(c, [&](double* o, int32_t r, int32_t* g) { return conv(d, o, r, g); }))
                return st;
            break;
        }
        case 14: {
            // Records with texture coordinates fix a width of their own.
            const int32_t w = opt(26) != 0 ? 4 : 2;
            if (const int32_t st = needWidth(c, w)) return st;
            const int64_t n = count / 4;
            if (n == 0) break;
            if (c.room() < w * n) return 1;
            const int64_t start = c.cur;
            for (int64_t i = 0; i < n; ++i, c.cur += w) std::copy(d + 4 * i, d + 4 * i + w, c.out + c.cur);
            double first[4];
            std::copy(c.out + start, c.out + start + w, first);
            if (const int32_t st = close(c, start, first, w)) return st;
            break;
        }
        case 16: case 17: {
            if (const int32_t st = needWidth(c, 2)) return st;
            // Two leading words and eight coordinates; the joint is looked for behind those two
            // words.
            if (count < 10) return 5;
            if (joins(c, d + 2, 2)) c.cur -= 2;
            factorSeen(d[0]);
            if (const int32_t st = bezier(c, e, count, d[0], bezierRecord2)) return st;
            break;
        }
        case 18: case 19:
            if (const int32_t st = needWidth(c, 2)) return st;
            if (count < 4) return 5;
            if (joins(c, d + 2, 2)) c.cur -= 2;
            if (const int32_t st = spline(c, e)) return st;
            break;
        case 22:
            pos += 1;
            // Goes straight on with the first element inside, bypassing the jump to next at the
            // end of the loop.
            continue;
        case 23:
            if (const int32_t st = closedPiece(c, d, count)) return st;
            break;
        case 124: {
            if (const int32_t st = needWidth(c, 2)) return st;
            if (count < 6) return 5;
            const int64_t n = sidesOf(d[5]);
            if (n < 0) return 9;
            if (joins(c, d, 2)) c.cur -= 2;
            if (c.room() < 2 * n + 2) return 1;
            // The 2D record is first point, centre, radius and sides, six words. The normal may be
            // null because polygonPoints() reads it only in 3D.
            polygonPoints(2, d, d + 2, nullptr, d[4], n, c.out + c.cur);
            c.cur += 2 * n + 2;
            break;
        }
        // Any other code ends the walk with 5; only the codes tested before the switch are stepped
        // over.
        default:
            return 5;
        }
        pos = next;
    }
    return 0;
}

double lengthEps2()
{
    double eps = 0;
    m_a6z7eg(&eps);
    return eps * eps;
}

}  // namespace
}  // namespace kv::engine

using kv::engine::Flattener;

// width works both ways: a non-zero value on entry demands that record width, and 0 or a null
// pointer lets the stream decide. It is written back even on failure, whereas *written is set only
// on success.
extern "C" KV_EXPORT int32_t agstol0(const double* stream, int32_t words, int32_t* width, double* out,
                                     int32_t capacity, int32_t* written)
{
    Flattener f(3, kv::engine::lengthEps2());
    int64_t got = 0;
    int32_t local = width ? *width : 0;
    const int32_t st = f.run(stream, words, &local, out, std::max(capacity, 0), &got, 0);
    if (width) *width = local;
    if (st) return st;
    *written = static_cast<int32_t>(got);
    return 0;
}

// The width is settled by the stream and not reported: 2 doubles per point, or 4 for texture
// outlines when option 26 is on.
extern "C" KV_EXPORT int32_t agstol2d(const double* stream, int32_t words, double* out, int32_t capacity,
                                      int32_t* written)
{
    Flattener f(2, kv::engine::lengthEps2());
    int64_t got = 0;
    int32_t width = 0;
    if (const int32_t st = f.run(stream, words, &width, out, std::max(capacity, 0), &got, 0)) return st;
    *written = static_cast<int32_t>(got);
    return 0;
}

// Points are packed three doubles each, and n points give n - 1 lengths. (0,0,0), (3,4,0), (3,4,2)
// give 5 and 2 with a total of 7; none or one point gives a total of 0 and no lengths. Too small a
// capacity is refused before anything is written.
extern "C" KV_EXPORT int32_t agPolyLengths(const double* points, int32_t n, double* total, double* lengths,
                                           int32_t capacity, int32_t* count)
{
    const int32_t segments = std::max(n - 1, 0);
    if (capacity < segments) return kv::fail(1);
    double sum = 0;
    for (int32_t i = 0; i < segments; ++i) {
        const double* p = points + 3 * int64_t{i};
        lengths[i] = std::sqrt(kv::engine::dist2(p, p + 3, 3));
        sum += lengths[i];
    }
    *total = sum;
    *count = segments;
    return 0;
}
