// Distances, feet and divisions of points, lines and segments (2D or 3D).
//
// Invariants
//  - A dimension other than 2 or 3 is refused (2) before anything is
//    written, except by m_a6bd02, which returns 0.
//  - The foot routines write the base point as the foot even when the line
//    is too short (1); the routines built on them then write no distance.
#include <cmath>
#include <cstring>

#include "hlwa6/distance.h"
#include "kernel.h"

using kv::fail;
using kv::a6::eps;
using kv::a6::eps2;

namespace {

// With dim zero or negative the loop does not run and the sum is 0; the exports here that take a
// free dim go through badDim before they reach it.
double dotN(int dim, const double* a, const double* b)
{
    double s = 0;
    for (int i = 0; i < dim; ++i) s += a[i] * b[i];
    return s;
}

// Works one coordinate at a time, so out may be a or b itself. The callers' buffers hold three
// doubles, which is why dim must have been checked before.
void diff(int dim, const double* a, const double* b, double* out)  // a - b
{
    for (int i = 0; i < dim; ++i) out[i] = a[i] - b[i];
}

// Squared length of d x w (2D: the scalar squared).
double cross2N(int dim, const double* d, const double* w)
{
    // In 2D the product has one component: d = (3,4) and w = (1,2) give 3*2 - 4*1 = 2, so 4 is
    // returned. The sign is lost here; m_a6bd12 works out its own product to keep it.
    if (dim == 2) {
        const double c = d[0] * w[1] - d[1] * w[0];
        return c * c;
    }
    const double x = d[1] * w[2] - d[2] * w[1];
    const double y = d[2] * w[0] - d[0] * w[2];
    const double z = d[0] * w[1] - d[1] * w[0];
    return x * x + y * y + z * z;
}

bool badDim(int32_t dim) { return dim != 2 && dim != 3; }

// Foot on the line base + t d; 1 (foot = base) when d is too short.
int32_t foot(int dim, const double* x, const double* base, const double* d, double* out)
{
    const double dd = dotN(dim, d, d);
    double w[3];
    diff(dim, x, base, w);
    // A direction of squared length up to eps2 gives t = 0, which avoids the division and makes
    // the foot the base point. Otherwise base (0,0), d (4,0) and x (1,3) give t = 4/16 = 0.25 and
    // the foot (1,0).
    const double t = dd > eps2() ? dotN(dim, d, w) / dd : 0;
    // The foot is built in a local array, so out may overlap x, base or d without spoiling
    // coordinates that are still to be read.
    double f[3];
    for (int i = 0; i < dim; ++i) f[i] = base[i] + t * d[i];
    std::memcpy(out, f, sizeof(double) * static_cast<std::size_t>(dim));
    // The status comes after the write on purpose: a caller that gets 1 still finds the base point
    // in out.
    return dd <= eps2() ? fail(1) : 0;
}

double dist2(int dim, const double* a, const double* b)
{
    double w[3];
    diff(dim, a, b, w);
    return dotN(dim, w, w);
}

// Segment distance worker of m_a6bd4.
int32_t segmentDistance2(int32_t dim, const double* x, const double* s, double* d2, int32_t* pos)
{
    if (badDim(dim)) return fail(2);
    const double* p1 = s;
    const double* p2 = s + dim;
    double d[3], w[3];
    diff(dim, p2, p1, d);
    const double dd = dotN(dim, d, d);
    // Nothing has been written yet at this point, so both refusals leave *d2 and *pos as they
    // were.
    if (dd <= eps2()) return fail(1);
    diff(dim, x, p1, w);
    const double f = dotN(dim, d, w);
    // Squared form of |f| / |d| <= eps: the projection of x lies within eps of p1 along the
    // segment. It says nothing of the sideways distance, so a point far off but level with p1 also
    // gets -1, with its full squared distance to p1.
    if (f * f <= eps2() * dd) {
        *pos = -1;
        *d2 = dotN(dim, w, w);
        return 0;
    }
    // Before p1 the nearest point of the segment is p1 itself, so the squared length of w is the
    // answer.
    if (f < 0) {
        *pos = -2;
        *d2 = dotN(dim, w, w);
        return 0;
    }
    double w2[3];
    diff(dim, x, p2, w2);
    // The same test at the far end: c is negative while x projects before p2 and positive beyond
    // it. The codes thus run -2, -1, 0, 1, 2 along the segment.
    const double c = dotN(dim, d, w2);
    double value = dotN(dim, w2, w2);
    if (c * c <= eps2() * dd) {
        *pos = 1;
    } else if (c > 0) {
        *pos = 2;
    } else {
        *pos = 0;
        // Pythagoras from p2: the part along the segment is taken off. For (0,0)-(4,0) and x =
        // (1,3), w2 is (-3,3), c = -12 and value = 18 - 144/16 = 9.
        value -= c * c / dd;
        // Rounding can push the difference just below zero when x lies on the segment; without the
        // clamp the square root in m_a6bd3 would give NaN.
        if (value < 0) value = 0;
    }
    *d2 = value;
    return 0;
}

// Common part of two collinear segments of `dim` coordinates.
void commonPart(int dim, const double* a, const double* b, double* out, int32_t* code)
{
    // Collinearity is taken for granted and not tested. The direction of a orders all the points,
    // so a needs a real length.
    const double* a1 = a;
    const double* a2 = a + dim;
    double da[3], db[3];
    diff(dim, a2, a1, da);
    diff(dim, b + dim, b, db);
    // The ends of b are swapped when it runs against a, so that b1 comes before b2 along a and the
    // cases below need to handle one orientation only.
    const bool reversed = dotN(dim, da, db) < 0;
    const double* b1 = reversed ? b + dim : b;
    const double* b2 = reversed ? b : b + dim;
    // Not divided by the length of dA, so just the sign is meaningful: positive when p lies beyond
    // q.
    auto along = [&](const double* p, const double* q) {  // dA . (p - q)
        double w[3];
        diff(dim, p, q, w);
        return dotN(dim, da, w);
    };
    auto at = [&](const double* p, const double* q) { return dist2(dim, p, q) <= eps2(); };
    const std::size_t size = sizeof(double) * static_cast<std::size_t>(dim);
    const double* start;
    const double* end;
    // Starts within eps of each other: the part runs from the later start to the earlier end.
    if (at(b1, a1)) {
        start = along(b1, a1) >= 0 ? b1 : a1;
        end = along(b2, a2) >= 0 ? a2 : b2;
    } else if (along(b1, a1) > 0) {
        // The touch within eps has to be tested before the gap below, otherwise ends that miss
        // each other by less than eps would count as separate. Code 1 writes one point, code 0
        // writes none.
        if (at(b1, a2)) {
            *code = 1;
            std::memmove(out, b1, size);
            return;
        }
        if (along(b1, a2) > 0) {
            *code = 0;
            return;
        }
        // a = (0,0)-(4,0) and b = (6,0)-(2,0) arrive here with b1 = (2,0) and b2 = (6,0). The end
        // of b lies beyond a2, so the result is (2,0)-(4,0) with code 2.
        start = b1;
        end = along(b2, a2) > 0 ? a2 : b2;
    } else {
        // Mirror image of the branch above: a starts later, so its start is tested against the end
        // of b.
        if (at(a1, b2)) {
            *code = 1;
            std::memmove(out, a1, size);
            return;
        }
        if (along(a1, b2) > 0) {
            *code = 0;
            return;
        }
        start = a1;
        end = along(a2, b2) < 0 ? a2 : b2;
    }
    // start and end point into the inputs; collecting both points first lets out overlap a or b.
    double r[6];
    std::memcpy(r, start, size);
    std::memcpy(r + dim, end, size);
    std::memcpy(out, r, 2 * size);
    *code = 2;
}

}  // namespace

extern "C" {

KV_EXPORT double m_a6bd02(int32_t dim, const double* a, const double* b)
{
    return badDim(dim) ? 0 : dist2(dim, a, b);
}

// Takes any number of coordinates without a dimension check; n of zero or less gives 0.
KV_EXPORT void m_a6bdpp2(int32_t n, const double* a, const double* b, double* distance2)
{
    double s = 0;
    for (int32_t i = 0; i < n; ++i) s += (b[i] - a[i]) * (b[i] - a[i]);
    *distance2 = s;
}

KV_EXPORT void m_a6bdpp(int32_t n, const double* a, const double* b, double* distance)
{
    double s;
    m_a6bdpp2(n, a, b, &s);
    *distance = std::sqrt(s);
}

// The squared cross product is the squared distance times dd. The line (0,0)-(3,4) and x = (1,2)
// give 4/25 = 0.16, a distance of 0.4.
KV_EXPORT int32_t m_a6bd10(int32_t dim, const double* x, const double* line, double* distance2)
{
    if (badDim(dim)) return fail(2);
    double d[3], w[3];
    diff(dim, line + dim, line, d);
    const double dd = dotN(dim, d, d);
    if (dd <= eps2()) return fail(1);
    diff(dim, x, line, w);
    *distance2 = cross2N(dim, d, w) / dd;
    return 0;
}

KV_EXPORT int32_t m_a6bd1(int32_t dim, const double* x, const double* line, double* distance)
{
    double d2;
    // The result goes to a local first, so *distance stays untouched when a status is passed on.
    if (const int32_t status = m_a6bd10(dim, x, line, &d2)) return status;
    *distance = std::sqrt(d2);
    return 0;
}

KV_EXPORT int32_t m_a6bd12(const double* x, const double* line, double* distance2)
{
    const double d[2] = {line[2] - line[0], line[3] - line[1]};
    const double dd = d[0] * d[0] + d[1] * d[1];
    if (dd <= eps2()) return fail(1);
    // Positive when x lies to the left of the direction of the line, negative to the right. The
    // squared distance carries this sign, so a caller must take the absolute value before a square
    // root.
    const double c = d[0] * (x[1] - line[1]) - d[1] * (x[0] - line[0]);
    const double v = c * c / dd;
    *distance2 = c < 0 ? -v : v;
    return 0;
}

KV_EXPORT int32_t m_a6bd4(int32_t dim, const double* x, const double* segment,
                          double* distance2, int32_t* pos)
{
    return segmentDistance2(dim, x, segment, distance2, pos);
}

KV_EXPORT int32_t m_a6bd3(int32_t dim, const double* x, const double* segment,
                          double* distance, int32_t* pos)
{
    double d2;
    if (const int32_t status = segmentDistance2(dim, x, segment, &d2, pos)) return status;
    *distance = std::sqrt(d2);
    return 0;
}

KV_EXPORT int32_t m_a6bf1(int32_t dim, const double* x, const double* line, double* out)
{
    if (badDim(dim)) return fail(2);
    double d[3];
    diff(dim, line + dim, line, d);
    return foot(dim, x, line, d, out);
}

KV_EXPORT int32_t m_a6bf1vec(int32_t dim, const double* x, const double* q, const double* d,
                             double* out)
{
    if (badDim(dim)) return fail(2);
    return foot(dim, x, q, d, out);
}

// x is read again after the foot has been written, so out must not overlap x here, although
// m_a6bf1 alone would allow it. The same holds for m_a6bdf1 and m_a6bdf1vec.
KV_EXPORT int32_t m_a6bdf0(int32_t dim, const double* x, const double* line, double* out,
                           double* distance2)
{
    if (const int32_t status = m_a6bf1(dim, x, line, out)) return status;
    *distance2 = dist2(dim, x, out);
    return 0;
}

KV_EXPORT int32_t m_a6bdf1(int32_t dim, const double* x, const double* line, double* out,
                           double* distance)
{
    if (const int32_t status = m_a6bf1(dim, x, line, out)) return status;
    *distance = std::sqrt(dist2(dim, x, out));
    return 0;
}

KV_EXPORT int32_t m_a6bdf1vec(int32_t dim, const double* x, const double* q, const double* d,
                              double* out, double* distance)
{
    if (const int32_t status = m_a6bf1vec(dim, x, q, d, out)) return status;
    *distance = std::sqrt(dist2(dim, x, out));
    return 0;
}

KV_EXPORT int32_t m_a6bf3(int32_t dim, const double* x, const double* segment, double* nearest,
                          int32_t* pos)
{
    // The foot goes to a local array, so a line that is too short leaves nearest and *pos
    // unwritten, unlike m_a6bf1 with its out.
    double f[3];
    if (const int32_t status = m_a6bf1(dim, x, segment, f)) return status;
    const double* p1 = segment;
    const double* p2 = segment + dim;
    double e1[3], e2[3], d[3];
    diff(dim, f, p1, e1);
    diff(dim, f, p2, e2);
    diff(dim, p2, p1, d);
    int32_t where;
    // The order matters: a foot within eps of an end snaps to that end before the sign tests see
    // it. After that e1 . e2 < 0 means the foot lies strictly between the ends.
    if (dotN(dim, e1, e1) <= eps2()) where = -1;
    else if (dotN(dim, e2, e2) <= eps2()) where = 1;
    else if (dotN(dim, e1, e2) < 0) where = 0;
    else if (dotN(dim, e1, d) < 0) where = -2;
    else where = 2;
    // The sign of the code picks the point: -2 and -1 take p1, 1 and 2 take p2, and 0 keeps the
    // foot.
    const double* chosen = where < 0 ? p1 : where > 0 ? p2 : f;
    std::memmove(nearest, chosen, sizeof(double) * static_cast<std::size_t>(dim));
    *pos = where;
    return 0;
}

KV_EXPORT int32_t m_a6bdf3(int32_t dim, const double* x, const double* segment,
                           double* nearest, double* distance, int32_t* pos)
{
    if (const int32_t status = m_a6bf3(dim, x, segment, nearest, pos)) return status;
    *distance = std::sqrt(dist2(dim, x, nearest));
    return 0;
}

KV_EXPORT int32_t m_a6bdf4(int32_t dim, const double* x, const double* segment,
                           double* nearest, double* distance2, int32_t* pos)
{
    if (const int32_t status = m_a6bf3(dim, x, segment, nearest, pos)) return status;
    *distance2 = dist2(dim, x, nearest);
    return 0;
}

KV_EXPORT int32_t m_a6bdf1v(const double* x, const double* segment, double* foot,
                            double* distance, int32_t* code)
{
    const double dx = segment[2] - segment[0];
    // The slope below divides by dx, so a width of up to eps in either direction is handled apart.
    if (-eps() <= dx && dx <= eps()) {
        // A vertical line has no point of the same x: neither the foot nor a
        // distance from it is written.
        *code = segment[0] == x[0] ? 0 : -1;
        return 0;
    }
    // Point of the line at the same x as the given point, not the perpendicular foot, and not
    // limited to the segment. For (0,0)-(4,2) and x = (2,5) it is y = 1, so the distance is 4.
    const double y = segment[1] + (segment[3] - segment[1]) / dx * (x[0] - segment[0]);
    // Copied before foot is written, so that foot may share storage with x.
    const double px = x[0], py = x[1];
    foot[0] = px;
    foot[1] = y;
    *distance = std::fabs(y - py);
    *code = 1;
    return 0;
}

KV_EXPORT int32_t m_a6bpjp(int32_t dim, const double* points, int32_t n, const double* line,
                           double* feet)
{
    if (badDim(dim)) return fail(2);
    double d[3];
    // The direction and its squared length are worked out once for all points, and a line that is
    // too short is refused before any foot is written.
    diff(dim, line + dim, line, d);
    const double dd = dotN(dim, d, d);
    if (dd <= eps2()) return fail(1);
    for (int32_t k = 0; k < n; ++k) {
        // The widening comes before the multiplication, so a large k cannot overflow 32 bits.
        const double* p = points + static_cast<std::ptrdiff_t>(dim) * k;
        double w[3];
        diff(dim, p, line, w);
        const double t = dotN(dim, d, w) / dd;
        double* out = feet + static_cast<std::ptrdiff_t>(dim) * k;
        // Once t is known the point itself is not needed, so feet may be the same array as points.
        // The line is read for each point and must not overlap feet.
        for (int i = 0; i < dim; ++i) out[i] = line[i] + t * d[i];
    }
    return 0;
}

KV_EXPORT int32_t m_a6bppd(const double* x, const double* line, double* segment)
{
    const double d[2] = {line[2] - line[0], line[3] - line[1]};
    const double dd = d[0] * d[0] + d[1] * d[1];
    if (dd <= eps2()) return fail(1);
    const double w[2] = {x[0] - line[0], x[1] - line[1]};
    const double px = x[0], py = x[1];
    // The plain cross product is compared with eps2, as found.
    if (std::fabs(d[0] * w[1] - d[1] * w[0]) > eps2()) {
        const double t = (w[0] * d[0] + w[1] * d[1]) / dd;
        segment[0] = px;
        segment[1] = py;
        segment[2] = line[0] + t * d[0];
        segment[3] = line[1] + t * d[1];
    } else {
        const double len = std::sqrt(dd);
        // On the line there is no direction from x to a foot, so a unit segment along the left
        // normal is made, ending at x. The same line with x = (1,0) gives (1,1)-(1,0).
        segment[0] = px - d[1] / len;
        segment[1] = py + d[0] / len;
        segment[2] = px;
        segment[3] = py;
    }
    return 0;
}

// common needs room for two points, four doubles here and six in m_a6bpr3.
KV_EXPORT void m_a6bpro(const double* a, const double* b, double* common, int32_t* code)
{
    commonPart(2, a, b, common, code);
}

KV_EXPORT void m_a6bpr3(const double* a, const double* b, double* common, int32_t* code)
{
    commonPart(3, a, b, common, code);
}

// points must hold n + 1 points, both ends included. (0,0)-(10,0) with n = 4 gives the x values 0,
// 2.5, 5, 7.5 and 10, and a part length of 2.5.
KV_EXPORT int32_t m_a6bdvn(int32_t dim, const double* segment, int32_t n, double* partLength,
                           double* points)
{
    if (n < 1) return fail(1);
    // Any dimension other than 3 is taken as 2D here; the routine has no
    // dimension failure of its own.
    const int d = dim == 3 ? 3 : 2;
    double step[3], p1[3], p2[3];
    // Local copies of the ends allow points to overlap the segment.
    std::memcpy(p1, segment, sizeof(double) * d);
    std::memcpy(p2, segment + d, sizeof(double) * d);
    for (int i = 0; i < d; ++i) step[i] = (p2[i] - p1[i]) / n;
    const double len = std::sqrt(dotN(d, step, step));
    *partLength = len;
    // It is the length of one part that must exceed eps, so a long segment also fails when n is
    // large enough. The part length has been written by then, the points have not.
    if (len <= eps()) return fail(1);
    double cur[3];
    std::memcpy(cur, p1, sizeof cur);
    for (int32_t k = 0; k < n; ++k) {
        std::memcpy(points + static_cast<std::ptrdiff_t>(d) * k, cur, sizeof(double) * d);
        for (int i = 0; i < d; ++i) cur[i] += step[i];
    }
    // The last point is copied from the segment, so the rounding gathered by the repeated
    // additions does not move the end.
    std::memcpy(points + static_cast<std::ptrdiff_t>(d) * n, p2, sizeof(double) * d);
    return 0;
}

}  // extern "C"
