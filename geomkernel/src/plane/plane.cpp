// Planes, areas, centroids and normals.
//
// Invariants
//  - A closing point is dropped only when it equals the first point
//    exactly (the 3D centroid: within eps), and only the one last point.
//  - Sums run in a fixed order (the last point's term first), so a polygon
//    gives the same bits whatever routine asks for its area.
//  - Nothing here takes work memory or keeps state.
#include <cmath>
#include <cstring>

#include "hlwa6/box.h"
#include "hlwa6/plane.h"
#include "frame/vecops.h"
#include "kernel.h"

using kv::fail;
using kv::a6::eps;
using kv::a6::eps2;
using kv::a6::dot3;
using kv::a6::cross3;

namespace {

using Index = std::ptrdiff_t;

// Point k of a strided list.
const double* at(const double* points, int32_t stride, int32_t k)
{
    // The product is formed in Index width, so a long list with a wide stride does not overflow 32
    // bits.
    return points + static_cast<Index>(stride) * k;
}

// n without a last point that repeats the first exactly in `dims` coordinates.
int32_t closedCount(const double* points, int32_t n, int32_t stride, int dims)
{
    // Counts below two, zero and negative included, pass through unchanged and meet the callers'
    // own n < 3 or n < 1 tests.
    if (n < 2) return n;
    const double* first = points;
    const double* last = at(points, stride, n - 1);
    // For stride 4 or 6 only the leading coordinates are compared, so a last point that differs in
    // its further doubles still counts as closing.
    for (int i = 0; i < dims; ++i)
        if (first[i] != last[i]) return n;
    return n - 1;
}

// Twice the signed 2D area by the shoelace sum, last point's term first.
double shoelace(const double* p, int32_t n, int32_t stride)
{
    auto x = [&](int32_t k) { return at(p, stride, k)[0]; };
    auto y = [&](int32_t k) { return at(p, stride, k)[1]; };
    // Needs n >= 2, which the callers ensure by rejecting n < 3 first. Counter-clockwise is
    // positive: the unit square (0,0), (1,0), (1,1), (0,1) gives 0 for its last point, then 0 + 1
    // + 1 = 2, twice its area.
    double sum = x(n - 1) * (y(0) - y(n - 2));
    for (int32_t i = 0; i < n - 1; ++i) {
        // Wraps the predecessor of point 0 to the last point. The successor i + 1 needs no wrap,
        // because the loop stops before the last point.
        const int32_t prev = i == 0 ? n - 1 : i - 1;
        sum += x(i) * (y(i + 1) - y(prev));
    }
    return sum;
}

// Twice the area vector by Newell's sums, last point's term first.
void newell(const double* p, int32_t n, int32_t stride, double* out)
{
    double sx = 0, sy = 0, sz = 0;
    // Adds one vertex's share to the three sums, taking both neighbours cyclically. A square
    // running counter-clockwise seen from +Z ends with all of its area in sz.
    auto term = [&](int32_t i) {
        const double* c = at(p, stride, i);
        const double* nx = at(p, stride, i + 1 < n ? i + 1 : 0);
        const double* pv = at(p, stride, i > 0 ? i - 1 : n - 1);
        sx += c[1] * (nx[2] - pv[2]);
        sy += c[2] * (nx[0] - pv[0]);
        sz += c[0] * (nx[1] - pv[1]);
    };
    term(n - 1);
    for (int32_t i = 0; i < n - 1; ++i) term(i);
    out[0] = sx;
    out[1] = sy;
    out[2] = sz;
}

// Area of the stride forms: 2D (one double) for strides 2 and 4, else 3D.
int32_t stridedArea(const double* points, int32_t n, int32_t stride, double* out)
{
    // Decides how many doubles out receives, both on success and on failure: one for the planar
    // strides, three otherwise.
    const bool planar = stride == 2 || stride == 4;
    n = closedCount(points, n, stride, planar ? 2 : 3);
    if (n < 3) {
        // The result is zeroed in its full width before failing, so a caller that ignores the
        // status still reads a defined area.
        out[0] = 0;
        if (!planar) out[1] = out[2] = 0;
        return fail(5);
    }
    if (planar) {
        out[0] = shoelace(points, n, stride) / 2;
    } else {
        newell(points, n, stride, out);
        for (int i = 0; i < 3; ++i) out[i] /= 2;
    }
    return 0;
}

// Normalises v in place; `strict` fails only below eps2 (m_a6pnr6).
int32_t normalise(double* v, bool strict)
{
    const double len = std::sqrt(dot3(v, v));
    // On failure v keeps its unnormalised value, so the routines that return this status leave the
    // short vector in their output.
    if (strict ? len < eps2() : len <= eps2()) return fail(5);
    for (int i = 0; i < 3; ++i) v[i] /= len;
    return 0;
}

// 3D centroid worker for m_a6pcg3 and m_a6pcg6.
int32_t centroid3(const double* points, int32_t n, int32_t stride, double* out)
{
    // An empty list has neither a normal nor a box to fall back on.
    if (n < 1) return fail(2);
    if (n > 1) {
        const double* first = points;
        const double* last = at(points, stride, n - 1);
        const double d[3] = {last[0] - first[0], last[1] - first[1], last[2] - first[2]};
        // A squared distance against eps2, unlike the exact test of closedCount, so a nearly
        // closed outline loses its last point here too.
        if (dot3(d, d) <= eps2()) --n;
    }
    double normal[3];
    // m_a6pnrx drops an exactly repeated last point in its own count only. Should one still be in
    // this list, its fan triangle has a zero side and adds nothing below.
    if (m_a6pnrx(points, n, stride, normal) != 0) {
        double box[6];
        // Reached with fewer than three points or no usable area. The count handed over is in
        // doubles, not points. The result is the middle of the box: (0,0,0) and (2,0,0) give
        // (1,0,0), and a single point gives itself.
        m_a6boxx(points, static_cast<int32_t>(static_cast<Index>(n) * stride), 3, stride, box, 0);
        out[0] = (box[0] + box[3]) / 2;
        out[1] = (box[1] + box[4]) / 2;
        out[2] = (box[2] + box[5]) / 2;
        return 0;
    }
    const double* p1 = points;
    double s = 0, sx = 0, sy = 0, sz = 0;
    // Splits the polygon into a fan of triangles from p1. Working relative to p1 keeps the
    // products small when the polygon lies far from the origin.
    for (int32_t i = 2; i < n; ++i) {
        const double* a = at(points, stride, i - 1);
        const double* b = at(points, stride, i);
        const double va[3] = {a[0] - p1[0], a[1] - p1[1], a[2] - p1[2]};
        const double vb[3] = {b[0] - p1[0], b[1] - p1[1], b[2] - p1[2]};
        double c[3];
        cross3(va, vb, c);
        // Twice the triangle's area, signed against the polygon normal, so triangles that fold
        // back in a concave outline are subtracted.
        const double m = dot3(normal, c);
        s += m;
        sx += (va[0] + vb[0]) * m;
        sy += (va[1] + vb[1]) * m;
        sz += (va[2] + vb[2]) * m;
    }
    // Guards the divisions by s; out is still unwritten at this point.
    if (std::fabs(s) <= eps2()) return fail(2);
    // A triangle's centroid is p1 + (va + vb) / 3, hence the 3. For the square (0,0), (2,0),
    // (2,2), (0,2) both weights are 4, so s = 8, sx = 4*4 + 2*4 = 24 and x = 24 / 24 = 1.
    out[0] = p1[0] + sx / (3 * s);
    out[1] = p1[1] + sy / (3 * s);
    out[2] = p1[2] + sz / (3 * s);
    return 0;
}

double signedDistance(const double* o, const double* nrm, const double* p)
{
    // Positive on the side the normal points to. It is a length only while nrm has unit length, on
    // which the eps comparisons of the callers depend.
    return (p[0] - o[0]) * nrm[0] + (p[1] - o[1]) * nrm[1] + (p[2] - o[2]) * nrm[2];
}

}  // namespace

namespace kv::a6 {

double a6parP4(const double* p1, const double* p2, const double* p3, const double* p4)
{
    // The cross product of the two diagonals is twice the signed area. The unit square has
    // diagonals (1,1) and (-1,1), giving 1*1 - 1*(-1) = 2.
    return (p3[0] - p1[0]) * (p4[1] - p2[1]) - (p3[1] - p1[1]) * (p4[0] - p2[0]);
}

}  // namespace kv::a6

extern "C" {

KV_EXPORT int32_t m_a6par(const double* points, int32_t n, double* area)
{
    // Dropping the closing point first lets a closed triangle of four points take the three-point
    // branch.
    n = closedCount(points, n, 2, 2);
    if (n == 3) {
        *area = m_a6parP3(points, points + 2, points + 4) / 2;
        return 0;
    }
    if (n == 4) {
        *area = kv::a6::a6parP4(points, points + 2, points + 4, points + 6) / 2;
        return 0;
    }
    *area = 0;
    // The area is already 0 here, so a failed call still leaves a defined value.
    if (n < 3) return fail(5);
    *area = shoelace(points, n, 2) / 2;
    return 0;
}

KV_EXPORT double m_a6parP3(const double* p1, const double* p2, const double* p3)
{
    // Twice the signed area, positive when the points run counter-clockwise; m_a6par does the
    // halving.
    return (p2[0] - p1[0]) * (p3[1] - p1[1]) - (p2[1] - p1[1]) * (p3[0] - p1[0]);
}

KV_EXPORT int32_t m_a6par3(const double* points, int32_t n, double* out)
{
    n = closedCount(points, n, 3, 3);
    if (n == 3 || n == 4) {
        if (n == 3) m_a6par3P3(points, points + 3, points + 6, out);
        else m_a6par3P4(points, points + 3, points + 6, points + 9, out);
        // The helpers return twice the area vector, so it is halved here to match the general
        // branch.
        for (int i = 0; i < 3; ++i) out[i] /= 2;
        return 0;
    }
    out[0] = out[1] = out[2] = 0;
    if (n < 3) return fail(5);
    newell(points, n, 3, out);
    for (int i = 0; i < 3; ++i) out[i] /= 2;
    return 0;
}

KV_EXPORT void m_a6par3P3(const double* p1, const double* p2, const double* p3, double* out)
{
    const double a[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const double b[3] = {p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
    cross3(a, b, out);
}

KV_EXPORT void m_a6par3P4(const double* p1, const double* p2, const double* p3,
                          const double* p4, double* out)
{
    // The cross product of the diagonals equals Newell's sum for four points, even when they do
    // not lie in one plane.
    const double a[3] = {p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
    const double b[3] = {p4[0] - p2[0], p4[1] - p2[1], p4[2] - p2[2]};
    cross3(a, b, out);
}

KV_EXPORT int32_t m_a6parx(const double* points, int32_t n, int32_t stride, double* out)
{
    return stridedArea(points, n, stride, out);
}

KV_EXPORT int32_t m_a6par6(const double* points, int32_t n, double* out)
{
    return stridedArea(points, n, 6, out);
}

KV_EXPORT int32_t m_a6pnr2(const double* points, int32_t n, int32_t* out)
{
    double area;
    // Orientation from the sign of the area: 1 for counter-clockwise, -1 for clockwise. When the
    // area lies within eps2 of zero the call fails and *out is left alone.
    if (const int32_t status = m_a6par(points, n, &area)) return status;
    // eps2 serves as an area threshold here.
    if (area > eps2()) *out = 1;
    else if (area < -eps2()) *out = -1;
    else return fail(5);
    return 0;
}

KV_EXPORT int32_t m_a6pnr3(const double* points, int32_t n, double* out)
{
    if (const int32_t status = m_a6par3(points, n, out)) return status;
    // The length itself is compared with eps2, as found.
    return normalise(out, false);
}

KV_EXPORT int32_t m_a6pnr3P3(const double* p1, const double* p2, const double* p3, double* out)
{
    // The vector is not halved here, so the length tested is twice the area. m_a6pnr3 tests the
    // area itself and so turns down triangles that pass here.
    m_a6par3P3(p1, p2, p3, out);
    return normalise(out, false);
}

KV_EXPORT int32_t m_a6pnr3P4(const double* p1, const double* p2, const double* p3,
                             const double* p4, double* out)
{
    m_a6par3P4(p1, p2, p3, p4, out);
    return normalise(out, false);
}

KV_EXPORT int32_t m_a6pnrx(const double* points, int32_t n, int32_t stride, double* out)
{
    // centroid3 relies on a nonzero status here to switch to its box centre.
    if (const int32_t status = stridedArea(points, n, stride, out)) return status;
    return normalise(out, false);
}

KV_EXPORT int32_t m_a6pnr6(const double* points, int32_t n, double* out)
{
    if (const int32_t status = stridedArea(points, n, 6, out)) return status;
    // Kept as found: a length exactly eps2 is accepted here only.
    return normalise(out, true);
}

KV_EXPORT int32_t m_a6pnrex(const double* points, int32_t n, int32_t stride, double* out)
{
    // Takes the normal from the first usable corner at p1, not from the whole outline, so it can
    // point opposite to that of m_a6pnrx when the outline turns back there.
    const double* p1 = points;
    for (int32_t k = 1; k < n; ++k) {
        const double* pk = at(points, stride, k);
        const double a[3] = {pk[0] - p1[0], pk[1] - p1[1], pk[2] - p1[2]};
        // Copies of p1 give no direction and are passed over until a point clearly away from it
        // turns up.
        if (dot3(a, a) <= eps2()) continue;
        for (int32_t j = k + 1; j < n; ++j) {
            const double* pj = at(points, stride, j);
            const double b[3] = {pj[0] - p1[0], pj[1] - p1[1], pj[2] - p1[2]};
            double c[3];
            cross3(a, b, c);
            const double len = std::sqrt(dot3(c, c));
            if (len > eps2()) {
                for (int i = 0; i < 3; ++i) out[i] = c[i] / len;
                return 0;
            }
        }
        // When every later point lies on the line through p1 and pk, another choice of k would
        // stay on that same line, so the search ends.
        break;
    }
    return fail(2);
}

KV_EXPORT int32_t m_a6pcg(const double* points, int32_t n, double* out)
{
    n = closedCount(points, n, 2, 2);
    if (n < 1) return fail(2);
    // The plain mean is the exact centroid of a triangle, and it also serves one or two points,
    // which have no area to divide by: (0,0), (3,0), (0,3) give (1,1).
    if (n <= 3) {
        double sx = 0, sy = 0;
        for (int32_t i = 0; i < n; ++i) {
            sx += points[2 * i];
            sy += points[2 * i + 1];
        }
        out[0] = sx / n;
        out[1] = sy / n;
        return 0;
    }
    const double* p1 = points;
    double s = 0, sx = 0, sy = 0;
    // The same fan from p1 as in centroid3, with the signed 2D area as the weight.
    for (int32_t i = 2; i < n; ++i) {
        const double ax = points[2 * (i - 1)] - p1[0], ay = points[2 * (i - 1) + 1] - p1[1];
        const double bx = points[2 * i] - p1[0], by = points[2 * i + 1] - p1[1];
        const double g = ax * by - ay * bx;
        s += g;
        sx += (ax + bx) * g;
        sy += (ay + by) * g;
    }
    // Zero area, or lobes that cancel, fails with out unwritten; there is no box fallback as in
    // 3D.
    if (std::fabs(s) <= eps2()) return fail(2);
    out[0] = p1[0] + sx / (3 * s);
    out[1] = p1[1] + sy / (3 * s);
    return 0;
}

KV_EXPORT int32_t m_a6pcg3(const double* points, int32_t n, double* out)
{
    return centroid3(points, n, 3, out);
}

KV_EXPORT int32_t m_a6pcg6(const double* points, int32_t n, double* out)
{
    return centroid3(points, n, 6, out);
}

KV_EXPORT void m_a6pcnp(const double* plane, const double* p, int32_t* out)
{
    // A plane is six doubles, the origin and then the normal. Distances within eps of zero count
    // as on the plane.
    const double d = signedDistance(plane, plane + 3, p);
    *out = d > eps() ? 1 : d < -eps() ? -1 : 0;
}

KV_EXPORT void m_a6pcnpn(const double* plane, const double* points, int32_t n, int32_t* out)
{
    // Holds the side seen so far, 0 while no point has left the plane. Distances 0, 5, -3 take it
    // through 0 and 1, and the third point ends the call with 2. An empty list gives 0.
    int32_t state = 0;
    for (int32_t k = 0; k < n; ++k) {
        const double d = signedDistance(plane, plane + 3, points + 3 * static_cast<Index>(k));
        if (d > eps()) {
            if (state == -1) {
                *out = 2;
                return;
            }
            state = 1;
        } else if (d < -eps()) {
            if (state == 1) {
                *out = 2;
                return;
            }
            state = -1;
        }
    }
    *out = state;
}

KV_EXPORT void m_a6lpcn(int32_t stride, const double* points, int32_t n, const double* plane,
                        int32_t* out)
{
    // The codes differ from m_a6pcnpn: 2 means all points on the plane, or an empty list, and 0
    // means points on both sides.
    int32_t state = 2;
    for (int32_t k = 0; k < n; ++k) {
        const double d = signedDistance(plane, plane + 3, at(points, stride, k));
        if (d < -eps()) {
            if (state == 1) {
                *out = 0;
                return;
            }
            state = -1;
        } else if (d > eps()) {
            if (state == -1) {
                *out = 0;
                return;
            }
            state = 1;
        }
    }
    *out = state;
}

KV_EXPORT int32_t m_a6pcn1(const double* plane, const double* segment, double* point,
                           int32_t* flag)
{
    const double* o = plane;
    const double* nrm = plane + 3;
    const double* p1 = segment;
    const double d[3] = {segment[3] - p1[0], segment[4] - p1[1], segment[5] - p1[2]};
    const double dd = dot3(d, d);
    if (dd <= eps2()) return fail(1);
    const double b = dot3(d, nrm);
    const double w[3] = {o[0] - p1[0], o[1] - p1[1], o[2] - p1[2]};
    // With a unit normal, c is minus the signed distance of the first end and c - b minus that of
    // the second, so c < 0 and c - b < 0 together mean both ends lie on the positive side.
    const double c = dot3(w, nrm);
    // Parallel when the slope stays below eps / 1000 of the length, as found.
    if (b * b * 1000000 / dd <= eps2()) {
        // Both ends must lie within eps of the plane to count as contained. This and the two
        // one-sided results leave point unwritten.
        if (c * c <= eps2() && (c - b) * (c - b) <= eps2()) {
            *flag = 0;
            return 0;
        }
        if (c < 0 && c - b < 0) {
            *flag = 1;
            return 0;
        }
        if (c > 0 && c - b > 0) {
            *flag = -1;
            return 0;
        }
    }
    *flag = 2;
    // Even a nearly parallel segment gets here if its ends are not on one side; their distances
    // then differ, so b is not zero. t is not limited to 0..1: from z = 2 to z = 1 against the
    // plane z = 0, c = -2 and b = -1 give t = 2, a point beyond the segment.
    const double t = c / b;
    for (int i = 0; i < 3; ++i) point[i] = p1[i] + t * d[i];
    return 0;
}

KV_EXPORT int32_t m_a6pcn2(const double* plane, const double* segment, double* point,
                           int32_t* kind, int32_t* end)
{
    const double* p1 = segment;
    const double* p2 = segment + 3;
    const double d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    if (dot3(d, d) <= eps2()) return fail(1);
    const double s1 = signedDistance(plane, plane + 3, p1);
    const double s2 = signedDistance(plane, plane + 3, p2);
    const bool on1 = std::fabs(s1) <= eps();
    const bool on2 = std::fabs(s2) <= eps();
    // Kinds: 0 in the plane, 1 or -1 wholly on one side, 2 crossing, 3 or 4 touching with one end
    // while the other is on the positive or negative side. point is written for 2, 3 and 4; end is
    // not written for 1 and -1.
    if (on1 && on2) {
        *kind = 0;
        *end = 0;
    } else if (on1) {
        *end = 1;
        // The touching end is copied, not computed, so it keeps its exact bits.
        std::memcpy(point, p1, 3 * sizeof(double));
        *kind = s2 > 0 ? 3 : 4;
    } else if (on2) {
        *end = 2;
        std::memcpy(point, p2, 3 * sizeof(double));
        *kind = s1 > 0 ? 3 : 4;
    } else if (s1 * s2 < 0) {
        *kind = 2;
        // The distances have opposite signs, so the divisor is not zero and t falls between 0 and
        // 1: s1 = 3 and s2 = -1 give 0.75. end then names the end on the positive side.
        const double t = s1 / (s1 - s2);
        for (int i = 0; i < 3; ++i) point[i] = p1[i] + t * d[i];
        *end = s1 > 0 ? 1 : 2;
    } else {
        *kind = s1 > 0 ? 1 : -1;
    }
    return 0;
}

KV_EXPORT void m_a6pcpp(const double* plane1, const double* plane2, double* line, int32_t* flag)
{
    const double* o1 = plane1;
    const double* n1 = plane1 + 3;
    const double* o2 = plane2;
    const double* n2 = plane2 + 3;
    double u[3];
    cross3(n1, n2, u);
    const double diff[3] = {o2[0] - o1[0], o2[1] - o1[1], o2[2] - o1[2]};
    const double e = dot3(diff, n1);
    const double uu = dot3(u, u);
    // For unit normals uu is the squared sine of the angle between the planes. Below the limit
    // they count as parallel, flag tells on which side of plane 1 plane 2 lies, and line is not
    // written.
    if (uu <= eps2() * 1e-10) {
        *flag = e > eps() ? 1 : e < -eps() ? -1 : 0;
        return;
    }
    *flag = 2;
    double w[3];
    // w lies in plane 2 at right angles to the common line, so stepping from o2 along it stays in
    // plane 2 until plane 1 is met. The divisor dot3(n1, w) equals uu and is not zero here.
    cross3(n2, u, w);
    const double t = e / dot3(n1, w);
    const double len = std::sqrt(uu);
    for (int i = 0; i < 3; ++i) {
        line[i] = o2[i] - t * w[i];
        // The second point lies one unit from the first along n1 x n2, so swapping the planes
        // reverses the line.
        line[3 + i] = line[i] + u[i] / len;
    }
}

KV_EXPORT void m_a6pdf1(const double* plane, const double* p, double* distance, double* foot)
{
    m_a6pdf1v(plane, plane + 3, p, distance, foot);
}

KV_EXPORT void m_a6pdf1v(const double* origin, const double* normal, const double* p,
                         double* distance, double* foot)
{
    // p is copied first so that foot may be the same array.
    const double q[3] = {p[0], p[1], p[2]};
    const double d = signedDistance(origin, normal, q);
    *distance = d;
    for (int i = 0; i < 3; ++i) foot[i] = q[i] - d * normal[i];
}

KV_EXPORT void m_a6pd1(const double* plane, const double* p, double* distance)
{
    *distance = signedDistance(plane, plane + 3, p);
}

KV_EXPORT void m_a6plck(const double* origin1, const double* normal1, const double* origin2,
                        const double* normal2, int32_t* flag)
{
    const double c = dot3(normal1, normal2);
    const double gap[3] = {origin1[0] - origin2[0], origin1[1] - origin2[1], origin1[2] - origin2[2]};
    *flag = (1 - c * c <= eps2() && std::fabs(dot3(gap, normal1)) <= eps()) ? 1 : 0;
}

KV_EXPORT void m_a6lpln(const double* points, int32_t n, double* out)
{
    *out = 0;
    if (n < 1) return;
    double sum = 0;
    // Straight length of one 2D edge, shared by the open run and the closing edge.
    auto edge = [points](int32_t from, int32_t to) {
        const double dx = points[2 * to] - points[2 * from];
        const double dy = points[2 * to + 1] - points[2 * from + 1];
        return std::sqrt(dx * dx + dy * dy);
    };
    for (int32_t i = 0; i + 1 < n; ++i) sum += edge(i, i + 1);
    // The closing edge is always added: a repeated first point adds 0, and two points count there
    // and back, so (0,0) and (3,4) give 10.
    sum += edge(n - 1, 0);
    *out = sum;
}

KV_EXPORT int32_t m_a6pln1(const double* segment, double a, double b, double* ax, double* ay,
                           double* bx, double* by)
{
    const double dx = segment[2] - segment[0], dy = segment[3] - segment[1];
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len <= eps()) return fail(1);
    // a is laid off along the left normal (-uy, ux) and b along the right normal. A segment along
    // +X with a = 1 and b = 2 gives the offsets (0,1) and (0,-2).
    const double ux = dx / len, uy = dy / len;
    *ax = a * -uy;
    *ay = a * ux;
    *bx = b * uy;
    *by = b * -ux;
    return 0;
}

KV_EXPORT void m_a6pchk(const double* values, int32_t n, int32_t dim, int32_t* ids,
                        int32_t* groups)
{
    // Id 0 means no partner, and it is what remains when the count or the dimension is out of
    // range.
    for (int32_t i = 0; i < n; ++i) ids[i] = 0;
    *groups = 0;
    if (n <= 1 || dim < 1 || dim > 3) return;
    // Each point still free, from the last down, gathers the earlier free points near it. Nearness
    // is measured to that point only and does not chain: at 0, 0.6 eps and 1.2 eps the last takes
    // the middle one and the first stays alone.
    for (int32_t i = n - 1; i >= 1; --i) {
        if (ids[i] != 0) continue;
        const double* pi = values + static_cast<Index>(dim) * i;
        for (int32_t j = i - 1; j >= 0; --j) {
            if (ids[j] != 0) continue;
            const double* pj = values + static_cast<Index>(dim) * j;
            double sum = 0;
            bool near = true;
            for (int32_t c = 0; c < dim; ++c) {
                const double d = pi[c] - pj[c];
                sum += d * d;
                // The sum can only grow, so the remaining coordinates need no look.
                if (sum > eps2()) {
                    near = false;
                    break;
                }
            }
            if (!near) continue;
            // A group number is used up only once a first partner is found, so numbers run from 1
            // to *groups without gaps.
            if (ids[i] == 0) ids[i] = ++*groups;
            ids[j] = ids[i];
        }
    }
}

}  // extern "C"
