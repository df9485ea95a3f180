// Vectors, angles, pseudo-angles, the corner test and overlap tests.
//
// Invariants
//  - No routine here takes work memory; zero tests compare squared lengths
//    with eps2 and take a square root only for results.
//  - Outputs may alias inputs: every routine reads the components it needs
//    before it writes.
#include <cmath>

#include "hlwa6/vector.h"
#include "frame/vecops.h"
#include "kernel.h"

using kv::fail;
using kv::a6::eps;
using kv::a6::eps2;
using kv::a6::g_tol;
using kv::a6::dot2;
using kv::a6::dot3;
using kv::a6::cross2;
using kv::a6::cross3;

namespace {

// Maps the -pi..pi result of atan2 to the 0..2 pi range; -pi / 2 becomes 3 pi / 2.
double positiveAngle(double a) { return a < 0 ? a + g_tol.twoPi : a; }

// Step 1 of m_a6vagl: false (azerr 1) when both products are exactly 0.
bool planarAngle(const double* a, const double* b, double* out)
{
    // Cross and dot products are the sine and cosine scaled by the same factor, so atan2 needs no
    // normalised input. The result is the counterclockwise turn from a to b.
    const double cross = cross2(a, b);
    const double d = dot2(a, b);
    if (cross == 0 && d == 0) {
        fail(1);
        return false;
    }
    *out = positiveAngle(std::atan2(cross, d));
    return true;
}

// Pseudo-angle of the direction (c, s) on the 0..8 scale.
bool pseudoAngle(double s, double c, double* out)
{
    // Each 45 degree octant covers one unit, using one division and no trigonometry. (1, 1) gives
    // 1, 90 degrees 2, 180 degrees 4 and 270 degrees 6. The value grows with the angle but not in
    // proportion: 30 degrees gives about 0.577. It suits sorting and comparing, not measuring.
    if (s >= 0) {
        if (c >= 0) {
            if (c >= s) {
                // Here c >= s >= 0, so c == 0 means both are zero and there is no direction.
                if (c == 0) return false;
                *out = s / c;
            } else {
                *out = 2 - c / s;
            }
        } else {
            *out = s >= -c ? 2 - c / s : 4 + s / c;
        }
    } else if (c <= 0) {
        *out = s >= c ? 4 + s / c : 6 - c / s;
    } else {
        *out = -s >= c ? 6 - c / s : 8 + s / c;
    }
    return true;
}

// The perpendicular candidates of m_a6vxgz, negated when `sign` is -1.
int32_t perpendicular(const double* v, double sign, double* out)
{
    const double x = v[0], y = v[1], z = v[2];
    // Each candidate is v crossed with a world axis, up to sign, and so is perpendicular to v. The
    // first one longer than eps wins, so the order decides the answer: v = (0, 0, 1) gives (-1, 0,
    // 0) at once, while (0, 1, 0) fails the first test and gives (0, 0, -1) from the second.
    const double candidates[3][3] = {{-z, 0, x}, {0, z, -y}, {y, -x, 0}};
    const double lengths2[3] = {z * z + x * x, z * z + y * y, y * y + x * x};
    for (int k = 0; k < 3; ++k) {
        if (lengths2[k] > eps2()) {
            const double len = std::sqrt(lengths2[k]);
            for (int i = 0; i < 3; ++i) out[i] = sign * candidates[k][i] / len;
            return 0;
        }
    }
    return fail(1);
}

// Angle between v and a world axis, in [0, pi].
int32_t axisAngle(const double* v, int axis, double* out)
{
    const double len2 = dot3(v, v);
    if (len2 <= 0) return fail(1);
    double c = v[axis] / std::sqrt(len2);
    // Rounding can push the quotient just past 1 in size, where acos would return NaN.
    if (c > 1) c = 1;
    if (c < -1) c = -1;
    *out = std::acos(c);
    return 0;
}

}  // namespace

extern "C" {

KV_EXPORT void m_a6vadd(int32_t n, const double* a, const double* b, double* out)
{
    // Two and three components take the fixed-size routines; other sizes use the loop, which does
    // nothing for n of zero or less.
    if (n == 2) return m_a6vadd2(a, b, out);
    if (n == 3) return m_a6vadd3(a, b, out);
    for (int32_t i = n - 1; i >= 0; --i) out[i] = a[i] + b[i];
}

KV_EXPORT void m_a6vadd2(const double* a, const double* b, double* out)
{
    out[0] = a[0] + b[0];
    out[1] = a[1] + b[1];
}

KV_EXPORT void m_a6vadd3(const double* a, const double* b, double* out)
{
    out[0] = a[0] + b[0];
    out[1] = a[1] + b[1];
    out[2] = a[2] + b[2];
}

KV_EXPORT void m_a6vsub(int32_t n, const double* a, const double* b, double* out)
{
    if (n == 2) return m_a6vsub2(a, b, out);
    if (n == 3) return m_a6vsub3(a, b, out);
    for (int32_t i = n - 1; i >= 0; --i) out[i] = a[i] - b[i];
}

KV_EXPORT void m_a6vsub2(const double* a, const double* b, double* out)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
}

KV_EXPORT void m_a6vsub3(const double* a, const double* b, double* out)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

KV_EXPORT void m_a6vzom(int32_t n, const double* a, double factor, double* out)
{
    for (int32_t i = n - 1; i >= 0; --i) out[i] = a[i] * factor;
}

KV_EXPORT void m_a6vipr(int32_t n, const double* a, const double* b, double* out)
{
    // Summing starts at the last component, so for n = 3 the last bits can differ from dot3. An n
    // of zero or less gives 0.
    double sum = 0;
    for (int32_t i = n - 1; i >= 0; --i) sum += a[i] * b[i];
    *out = sum;
}

KV_EXPORT void m_a6vabs(int32_t n, const double* a, double* out)
{
    double sum = 0;
    for (int32_t i = n - 1; i >= 0; --i) sum += a[i] * a[i];
    *out = std::sqrt(sum);
}

KV_EXPORT void m_a6vep2(const double* a, const double* b, double* out) { *out = cross2(a, b); }

KV_EXPORT double m_a6vep3(const double* a, const double* b, double* out)
{
    cross3(a, b, out);
    // The z component is handed back as well, which is the planar cross product of the x and y
    // parts.
    return out[2];
}

KV_EXPORT void m_a6vget(int32_t dim, const double* p, const double* q, double* out)
{
    // Any dim other than 3 is handled as 2.
    if (dim == 3) m_a6vget3(p, q, out);
    else m_a6vget2(p, q, out);
}

// The operands are swapped: the result is q - p, the vector that leads from p to q.
KV_EXPORT void m_a6vget2(const double* p, const double* q, double* out) { m_a6vsub2(q, p, out); }
KV_EXPORT void m_a6vget3(const double* p, const double* q, double* out) { m_a6vsub3(q, p, out); }

KV_EXPORT void m_a6v90(const double* v, double* out)
{
    // x is saved because out may be v. (1, 0) turns to (0, 1).
    const double x = v[0];
    out[0] = -v[1];
    out[1] = x;
}

KV_EXPORT void m_a6v90m(const double* v, double* out)
{
    // The opposite quarter turn: (1, 0) goes to (0, -1).
    const double x = v[0];
    out[0] = v[1];
    out[1] = -x;
}

KV_EXPORT void m_a6vrot(const double* v, double angle, double* out)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // Both components are needed by both results, so they are copied before the first write.
    // Positive angles turn counterclockwise.
    const double x = v[0], y = v[1];
    out[0] = x * c - y * s;
    out[1] = x * s + y * c;
}

KV_EXPORT int32_t m_a6vnrm2(const double* v, double* out)
{
    const double len = std::sqrt(dot2(v, v));
    // The test is for exact zero, not against eps2, so a vector much shorter than eps is still
    // normalised. On failure out is left as it was.
    if (len == 0) return fail(1);
    out[0] = v[0] / len;
    out[1] = v[1] / len;
    return 0;
}

KV_EXPORT int32_t m_a6vnrm3(const double* v, double* out)
{
    const double len = std::sqrt(dot3(v, v));
    if (len == 0) return fail(1);
    out[0] = v[0] / len;
    out[1] = v[1] / len;
    out[2] = v[2] / len;
    return 0;
}

KV_EXPORT int32_t m_a6vnrm(int32_t dim, const double* v, double* out)
{
    if (dim == 2) return m_a6vnrm2(v, out);
    if (dim == 3) return m_a6vnrm3(v, out);
    // A wrong dim gives the same result code as a zero vector, so callers cannot tell the two
    // apart by it.
    return fail(1);
}

KV_EXPORT int32_t m_a6vnget2(const double* p, const double* q, double* out)
{
    double d[2];
    m_a6vsub2(q, p, d);
    return m_a6vnrm2(d, out);
}

KV_EXPORT int32_t m_a6vnget3(const double* p, const double* q, double* out)
{
    double d[3];
    m_a6vsub3(q, p, d);
    return m_a6vnrm3(d, out);
}

KV_EXPORT int32_t m_a6vnget(int32_t dim, const double* p, const double* q, double* out)
{
    if (dim == 2) return m_a6vnget2(p, q, out);
    if (dim == 3) return m_a6vnget3(p, q, out);
    return fail(1);
}

KV_EXPORT int32_t m_a6vxgz(const double* v, double* out) { return perpendicular(v, 1.0, out); }
KV_EXPORT int32_t m_a6vzgx(const double* v, double* out) { return perpendicular(v, -1.0, out); }

KV_EXPORT int32_t m_a6vagl(int32_t dim, const double* a, const double* b, double* out)
{
    // In 2D the result is a directed turn from 0 to 2 pi; in 3D it is the undirected angle from 0
    // to pi. planarAngle has already called fail, so only the code is returned here.
    if (dim == 2) return planarAngle(a, b, out) ? 0 : 1;
    if (dim != 3) return fail(2);
    const double m = std::sqrt(dot3(a, a) * dot3(b, b));
    if (m <= 0) return fail(1);
    const double c = dot3(a, b) / m;
    // The limits are handled before acos, since rounding can carry c slightly beyond them.
    if (c >= 1) *out = 0;
    else if (c <= -1) *out = g_tol.pi;
    else *out = std::acos(c);
    return 0;
}

KV_EXPORT void m_a6vag2v(const double* a, const double* b, double dir, double* out)
{
    // Two zero vectors leave out as it was: the clockwise turn below reads
    // only an angle computed here.
    double angle;
    if (!planarAngle(a, b, &angle)) return;
    // Only the sign of dir counts. A quarter turn becomes 3 pi / 2, while an angle of 0 stays 0
    // instead of turning into a full circle.
    if (dir < 0 && angle != 0) angle = g_tol.twoPi - angle;
    *out = angle;
}

KV_EXPORT int32_t m_a6vag2(const double* p1, const double* c, const double* p2, double dir,
                           double* out)
{
    double a[2], b[2];
    m_a6vsub2(p1, c, a);
    m_a6vsub2(p2, c, b);
    // A point within eps of the centre c has no usable direction, so out stays untouched and the
    // result is an error.
    if (dot2(a, a) <= eps2() || dot2(b, b) <= eps2()) return fail(1);
    m_a6vag2v(a, b, dir, out);
    return 0;
}

KV_EXPORT int32_t m_a6vag3v(const double* a, const double* b, const double* n, double* out)
{
    const double p = dot3(a, a);
    if (p <= eps2()) return fail(1);
    const double q = dot3(b, b);
    if (q <= eps2()) return fail(1);
    double c = dot3(a, b);
    // The root and division are skipped when the product of squared lengths is exactly 1, as for
    // unit vectors.
    if (p * q != 1) c /= std::sqrt(p * q);
    // This keeps acos inside its domain; a cosine of size 1 or more is treated as parallel or
    // opposite.
    if (c * c < 1) {
        const double angle = std::acos(c);
        *out = angle;
        // n is optional. Without it the angle stays within 0..pi; with it, a turn against n is
        // measured the long way round. For a = (1, 0, 0), b = (0, -1, 0) and n = (0, 0, 1) the
        // cross product points down, so pi / 2 becomes 3 pi / 2. Only the side n points to
        // matters, not its length.
        if (n) {
            double axb[3];
            cross3(a, b, axb);
            if (dot3(axb, n) < 0) *out = g_tol.twoPi - angle;
        }
    } else {
        *out = c < 0 ? g_tol.pi : 0;
    }
    return 0;
}

KV_EXPORT int32_t m_a6vag3(const double* p1, const double* c, const double* p2,
                           const double* n, double* out)
{
    double a[3], b[3];
    m_a6vsub3(p1, c, a);
    m_a6vsub3(p2, c, b);
    return m_a6vag3v(a, b, n, out);
}

KV_EXPORT int32_t m_a6vax2(const double* v, double* out)
{
    if (v[0] == 0 && v[1] == 0) {
        *out = 0;
        // The 0 stored just before is relied on by m_a6vaglvz, which ignores the result code and
        // reads the angle.
        return fail(1);
    }
    *out = positiveAngle(std::atan2(v[1], v[0]));
    return 0;
}

KV_EXPORT int32_t m_a6vay2(const double* v, double* out)
{
    // Unlike m_a6vax2, a zero vector leaves out unwritten here.
    if (v[0] == 0 && v[1] == 0) return fail(1);
    *out = positiveAngle(std::atan2(-v[0], v[1]));
    return 0;
}

KV_EXPORT int32_t m_a6vax3(const double* v, double* out) { return axisAngle(v, 0, out); }
KV_EXPORT int32_t m_a6vay3(const double* v, double* out) { return axisAngle(v, 1, out); }
KV_EXPORT int32_t m_a6vaz3(const double* v, double* out) { return axisAngle(v, 2, out); }

KV_EXPORT int32_t m_a6vaxy(const double* v, double* out)
{
    const double r = v[0] * v[0] + v[1] * v[1];
    const double t = r + v[2] * v[2];
    if (t <= eps2()) return fail(1);
    // r is never larger than t, so the quotient needs no clamp before the root and acos.
    double angle = std::acos(std::sqrt(r / t));
    // Kept as found: a rise up to eps counts as below the plane.
    if (v[2] <= eps()) angle = -angle;
    *out = angle;
    return 0;
}

KV_EXPORT int32_t m_a6vayz(const double* v, double* out)
{
    // The component normal to the yz plane moves to the last place, where m_a6vaxy expects it.
    const double w[3] = {v[1], v[2], v[0]};
    return m_a6vaxy(w, out);
}

KV_EXPORT int32_t m_a6vazx(const double* v, double* out)
{
    const double w[3] = {v[2], v[0], v[1]};
    return m_a6vaxy(w, out);
}

KV_EXPORT int32_t m_a6vasc(int32_t dim, const double* a, const double* b, double* sine,
                           double* cosine)
{
    if (dim != 2 && dim != 3) return fail(1);
    const double p = dim == 2 ? dot2(a, a) : dot3(a, a);
    const double q = dim == 2 ? dot2(b, b) : dot3(b, b);
    if (p <= eps2() || q <= eps2()) return fail(1);
    const double m = std::sqrt(p * q);
    if (dim == 2) {
        const double c = dot2(a, b) / m;
        // In 2D the sine has the sign of the turn from a to b; the 3D branch has no reference
        // normal and derives the sine from the cosine alone, without a direction.
        const double s = cross2(a, b) / m;
        *cosine = c;
        *sine = s;
    } else {
        const double c = dot3(a, b) / m;
        *cosine = c;
        *sine = std::sqrt(1 - c * c);
    }
    return 0;
}

KV_EXPORT void m_a6vaglvz(const double* v, double* first, double* second, double* third)
{
    constexpr double kDegrees = 57.29577951308232;
    *second = 0;
    double angle;
    // The first angle is that of (z, -y), so v = (0, -1, 0) gives 90 degrees here and 270 degrees
    // for the third. A pair that is all zero yields 0.
    const double yz[2] = {v[2], -v[1]};
    m_a6vax2(yz, &angle);
    *first = angle * kDegrees;
    const double xy[2] = {v[0], v[1]};
    m_a6vax2(xy, &angle);
    *third = angle * kDegrees;
}

KV_EXPORT int32_t m_a6vsat2(double s, double c, double* out)
{
    return pseudoAngle(s, c, out) ? 0 : fail(2);
}

KV_EXPORT int32_t m_a6vsagl(const double* a, const double* b, double* out)
{
    // Both products carry the same length factor, which cancels in the quotient, so a and b need
    // not be unit vectors.
    return m_a6vsat2(cross2(a, b), dot2(a, b), out);
}

KV_EXPORT int32_t m_a6vsag2(const double* p1, const double* c, const double* p2, double dir,
                            double* out)
{
    double a[2], b[2];
    m_a6vsub2(p1, c, a);
    m_a6vsub2(p2, c, b);
    double value;
    if (!pseudoAngle(cross2(a, b), dot2(a, b), &value)) return fail(2);
    *out = dir < 0 ? 8 - value : value;
    return 0;
}

KV_EXPORT int32_t m_a6unit(int32_t dim, const double* points, int32_t* out)
{
    *out = 0;
    if (dim != 2 && dim != 3) return fail(1);
    const double* p0 = points;
    const double* p1 = points + dim;
    const double* p2 = points + 2 * dim;
    // The third components stay 0 in 2D, so dot3 serves both dimensions.
    double u[3] = {0, 0, 0}, w[3] = {0, 0, 0}, e[3] = {0, 0, 0};
    for (int32_t i = 0; i < dim; ++i) {
        u[i] = p0[i] - p1[i];
        w[i] = p2[i] - p1[i];
        e[i] = p2[i] - p0[i];
    }
    const double a = dot3(u, u);
    const double b = dot3(w, w);
    if (a <= eps2() || b <= eps2()) return fail(1);
    const double d = dot3(u, w);
    // Kept as found: a right angle is a corner in 3D but not in 2D.
    if (dim == 2 ? d > 0 : d >= 0) {
        *out = 1;
        return 0;
    }
    const double ee = dot3(e, e);
    if (ee <= eps2()) return fail(1);
    const double along = dot3(e, u);
    // Pythagoras gives the squared height of the middle point over the chord from p0 to p2. For
    // (0, 0), (1, 0.1), (2, 0), a is 1.01, along is -2 and ee is 4, so h2 is 0.01.
    const double h2 = a - along * along / ee;
    // Points in one line can give zero or, through rounding, slightly less; they are no corner,
    // and the root below must not see a negative value.
    if (h2 <= 0) return 0;
    const double h = std::sqrt(h2);
    // Either limit alone makes a corner: the height itself, or its ratio to the shorter leg, 0.1 /
    // 1.005 in the example above.
    if (h > g_tol.cornerLimit || h / std::sqrt(a < b ? a : b) > g_tol.cornerRatio) *out = 1;
    return 0;
}

KV_EXPORT void m_a6vvck(const double* w, int32_t i, const double* v, int32_t* out)
{
    const double x = dot3(w + 3 * static_cast<std::ptrdiff_t>(i), v);
    // With a unit row in w, the difference is the squared part of v across that row. Row (0, 0, 1)
    // and v = (0, 0, -5) leave 25 - 25 = 0 and give -1. A v no longer than eps always counts as
    // parallel.
    if (dot3(v, v) - x * x > eps2()) *out = 0;
    else *out = x >= 0 ? 1 : -1;
}

KV_EXPORT void m_a6xcbb(const double* box1, const double* box2, int32_t* out)
{
    // Boxes store minima in 0..2 and maxima in 3..5, and only x and y are compared. The
    // comparisons are strict, so boxes that just touch count as overlapping.
    const bool apart = box1[0] > box2[3] || box1[1] > box2[4] || box2[0] > box1[3] ||
                       box2[1] > box1[4];
    *out = apart ? 0 : 1;
}

KV_EXPORT void m_a6xcbg(const double* box, const double* ball, int32_t* out)
{
    const double cx = ball[0], cy = ball[1], r = ball[3];
    // The ball is replaced by its bounding square in x and y. A box with its nearest corner at
    // (0.9, 0.9) is reported for radius 1 around the origin, although that corner is about 1.27
    // away.
    const bool apart = box[0] > cx + r || box[1] > cy + r || box[3] < cx - r || box[4] < cy - r;
    *out = apart ? 0 : 1;
}

KV_EXPORT void m_a6xcgg(const double* ball1, const double* ball2, int32_t* out)
{
    const double dx = ball1[0] - ball2[0], dy = ball1[1] - ball2[1];
    const double dr = ball1[3] - ball2[3];
    *out = dx * dx + dy * dy <= dr * dr ? 1 : 0;
}

}  // extern "C"
