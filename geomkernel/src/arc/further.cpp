// Arcs: common tangents of two arcs, tangents from a point, the crossing
// classification of an arc with a segment, the chord region and the sector
// (classification, centroids, area) and the centre of a 3D circle.
//
// Invariants
//  - The sweep here is the counter-clockwise angle from start to end in
//    [0, 2 pi), replaced by 2 pi minus it for r < 0; start == end is 2 pi.
//  - Outputs are written only as far as the steps go.
#include <cmath>
#include <cstring>

#include "arc/curves.h"
#include "hlwa6/arc.h"
#include "hlwa6/circle.h"
#include "hlwa6/vector.h"

using kv::fail;
using namespace kv::a6;

namespace {

// From (1, 0) to (0, 1) about the origin this is a quarter turn for r > 0 and three quarters for r
// < 0. The full circle is tested first because its atan2 would be 0.
double sweep(const double* arc)
{
    if (isFullArc2(arc)) return twoPi();
    const double u[2] = {arc[0] - arc[4], arc[1] - arc[5]};
    const double v[2] = {arc[2] - arc[4], arc[3] - arc[5]};
    double t = std::atan2(cross2(u, v), dot2(u, v));
    if (t < 0) t += twoPi();
    if (arc[6] < 0) t = twoPi() - t;
    return t;
}

int sign(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

}  // namespace

extern "C" {

// Takes the common tangents of the two circles and keeps those whose contact points lie on both
// arcs, that is with m_a6acnp codes -1 to 1. Segments may already hold some tangents when a later
// test fails, but count is set only on success.
KV_EXPORT int32_t m_a6aatl(const double* a, const double* b, double* segments, int32_t* count)
{
    // The zeros matter: tangentSlots recognises an empty slot by its four zero coordinates.
    double lines[16] = {};
    int32_t n = 0;
    if (int32_t st = m_a6cctl(a + 4, b + 4, lines, &n); st != 0) return st;
    int32_t slots[4];
    const int32_t nslots = tangentSlots(lines, n, slots);
    int32_t kept = 0;
    for (int32_t i = 0; i < nslots; ++i) {
        const double* l = lines + 4 * slots[i];
        int32_t ca = 0, cb = 0;
        if (int32_t st = m_a6acnp(a, l, &ca); st != 0) return st;
        if (ca < -1 || ca > 1) continue;
        if (int32_t st = m_a6acnp(b, l + 2, &cb); st != 0) return st;
        if (cb < -1 || cb > 1) continue;
        std::memcpy(segments + 4 * kept, l, 4 * sizeof(double));
        ++kept;
    }
    *count = kept;
    return 0;
}

// Code is 1 when no tangent point is kept, 2 or 3 for a point on the arc, 4 or 5 for one contact
// kept and 6 to 8 for two, the higher values counting contacts at the arc's ends. These sums are
// formed by m_a6achk.
KV_EXPORT int32_t m_a6atl(const double* arc, const double* p, double* points, int32_t* count,
                          int32_t* code, int32_t* ends)
{
    const double r = arc[6];
    const double R = std::fabs(r);
    if (R <= eps()) return fail(1);
    *count = 0;
    *code = 0;
    *ends = 0;
    const double* c = arc + 4;
    const double pc[2] = {p[0] - c[0], p[1] - c[1]};
    const double d2 = dot2(pc, pc);
    if ((R - eps()) * (R - eps()) > d2) {
        *code = 1;
        return 0;
    }
    const double turned[2] = {pc[1], -pc[0]};  // P - C turned -90 degrees
    int32_t n = 0, base = 0;
    double u[2];
    if (d2 > (R + eps()) * (R + eps())) {
        // For C at the origin, r = 3 and P = (5, 0), k is 0.36 and h is 0.48, which gives the
        // contacts (1.8, -2.4) and (1.8, 2.4). A negative r exchanges the two. The branch
        // guarantees d2 > r * r, so the root is real.
        const double k = r * r / d2;
        const double h = r * std::sqrt(d2 - r * r) / d2;
        points[0] = c[0] + k * pc[0] + h * turned[0];
        points[1] = c[1] + k * pc[1] + h * turned[1];
        points[2] = c[0] + k * pc[0] - h * turned[0];
        points[3] = c[1] + k * pc[1] - h * turned[1];
        n = 2;
        base = 2;
        u[0] = points[0] - c[0];
        u[1] = points[1] - c[1];
    } else {
        // P on the circle is its own contact, so the output is a second point on the tangent
        // instead. For r = 3 and P = (3, 0) that is (3, -3). The direction of P, not of this
        // point, is what gets classified.
        points[0] = p[0] + turned[0];
        points[1] = p[1] + turned[1];
        n = 1;
        base = 0;
        u[0] = pc[0];
        u[1] = pc[1];
    }
    int32_t index = 0;
    m_a6achk(arc, u[0], u[1], points, &n, base, code, ends, &index);
    *count = n;
    return 0;
}

// Classifies the crossings of the segment with the circle first, then uses m_a6achk to drop those
// off the arc, and merges both results into one kind. Kinds 1 to 3 carry no crossing of the arc; 2
// means that the circle was met but the arc was not.
KV_EXPORT int32_t m_a6acn3(const double* arc, const double* segment, double* points,
                           int32_t* kind, int32_t* sub)
{
    *kind = 0;
    *sub = 0;
    const double r = arc[6];
    if (std::fabs(r) <= eps()) return fail(1);
    int32_t K = 0, s = 0;
    if (int32_t st = m_a6ccn3(arc + 4, segment, points, &K, &s); st != 0) return st;
    if (K <= 3) {
        *kind = K == 3 ? 3 : 1;
        return 0;
    }
    int32_t n = K < 9 ? 1 : 2;
    // The base separates the cases by c alone: 0 or 1 for K of 4 and 5, then 4 or 5 for one point
    // kept and 6 to 8 for two.
    const int32_t b = K <= 5 ? -2 : 2;
    int32_t c = 0, q = 0, i = 0;
    m_a6achk(arc, points[0] - arc[4], points[1] - arc[5], points, &n, b, &c, &q, &i);
    int32_t f = 0, e = 0, subCode = 0;
    if (n == 0) {
        *kind = 2;
        return 0;
    }
    if (n == 1 && c <= 1) {
        f = c;
        // This holds only for K = 5 with c = 1. The turn of the segment about the centre, reversed
        // for s = 2 and for the arc's end, is compared with the arc's own: agreement gives kind 7,
        // otherwise 8.
        if (c + K == 6) {
            const double s1[2] = {segment[0] - arc[4], segment[1] - arc[5]};
            const double s2[2] = {segment[2] - arc[4], segment[3] - arc[5]};
            double cr = cross2(s1, s2);
            if (s == 2) cr = -cr;
            if (q == 2) cr = -cr;
            if (sign(cr) != sign(r)) e = 1;
        }
    } else if (n == 1) {
        // The two offsets make one surviving crossing look alike whether the circle had one or
        // two. K = 6 with c = 4 gives 6 + 4 - 1 = 9, and K = 9 with c = 4 gives 9 + 4 - 4 = 9.
        f = K <= 8 ? 2 * c - 9 : 2 * c - 12;
        if (K == 10) e = s != i ? 1 : -1;
        else if (K == 9) s = i;
        else if (K == 8) s = 3 - s;
        else if (K == 11) s = 3 - i;
    } else {
        const int32_t g = c - 6;
        // For c of 6, 7 and 8 this yields 0, 2 and 5. With K = 9 the kinds become 15, 18 and 22,
        // leaving room for the steps added through K and e.
        f = g * (g - 1) / 2 + 2 * g;
        if (c == 7 && K == 10) {
            if ((i + q + s) % 2 == 0) e = 1;
        } else {
            subCode = i;
            if (s != 0) {
                if (subCode == 1) subCode = 0;
                if (s == 2) s = 2 * (2 - subCode);
            } else if (q != 0) {
                subCode -= 1;
                if (q == 2) q = 2 * (2 - subCode);
                if (K == 11) e = 1;
            }
        }
    }
    if (s != 0 && q == 1) q = 0;
    *kind = c + K + f + e;
    *sub = subCode + q + s;
    return 0;
}

// The region lies between arc and chord. Codes are -3 outside, 3 inside, 2 on the chord, and on
// the arc -1, 0 or 1 for start, within and end.
KV_EXPORT int32_t m_a6accn(const double* arc, const double* point, int32_t* code)
{
    const double r = arc[6];
    const double R = std::fabs(r);
    if (R <= eps()) return fail(1);
    const double d2 = dist2sq(point, arc + 4);
    if (d2 >= (R + eps()) * (R + eps())) {
        *code = -3;
        return 0;
    }
    if (d2 <= (R - eps()) * (R - eps())) {
        const double* s = arc;
        const double* e = arc + 2;
        const double es[2] = {e[0] - s[0], e[1] - s[1]};
        const double ps[2] = {point[0] - s[0], point[1] - s[1]};
        const double len2 = dot2(es, es);
        // So short a chord has no usable direction, and the whole disc counts as inside.
        if (len2 < eps2()) {
            *code = 3;
            return 0;
        }
        const double cr = cross2(es, ps);
        // cr * cr / len2 is the squared distance from the chord's line. From (1, 0) to (0, 1) with
        // r = 1, the point (0.7, 0.6) has cr = -0.3, which puts it on the arc's side: code 3.
        if (cr * cr / len2 <= eps2()) *code = 2;
        else *code = cr * r < 0 ? 3 : -3;
        return 0;
    }
    int32_t pos = 0;
    m_a6apck(arc, point, &pos);
    constexpr int32_t kMap[4] = {-3, -1, 0, 1};
    *code = kMap[pos];
    return 0;
}

// Codes are -3 outside the sector, 3 inside and 0 on the arc. On the radius to the end they are 2,
// or 1 at the circle; on the radius to the start -2 and -1.
KV_EXPORT int32_t m_a6afcn(const double* arc, const double* point, int32_t* code)
{
    const double r = arc[6];
    const double R = std::fabs(r);
    if (R <= eps()) return fail(1);
    const double* c = arc + 4;
    const double d2 = dist2sq(point, c);
    int32_t byDistance = 0, rim = 0;
    if (d2 >= (R + eps()) * (R + eps())) {
        *code = -3;
        return 0;
    }
    if (d2 <= (R - eps()) * (R - eps())) {
        byDistance = 3;
        rim = 2;
    } else {
        byDistance = 0;
        rim = 1;
    }
    const double p[2] = {point[0] - c[0], point[1] - c[1]};
    const double s[2] = {arc[0] - c[0], arc[1] - c[1]};
    const double e[2] = {arc[2] - c[0], arc[3] - c[1]};
    // The centre passes neither radius test, because its dot product is 0. On a full circle both
    // radii coincide and the end's code wins.
    if (cross2(p, e) == 0 && dot2(p, e) > 0) {
        *code = rim;
        return 0;
    }
    if (cross2(p, s) == 0 && dot2(p, s) > 0) {
        *code = -rim;
        return 0;
    }
    double t = std::atan2(cross2(s, p), dot2(s, p));
    if (t < 0) t += twoPi();
    // The centre has no direction: it stays at angle 0, inside every sector.
    if (r < 0 && t != 0) t = twoPi() - t;
    *code = t > sweep(arc) ? -3 : byDistance;
    return 0;
}

// Subtracts the triangle's moment from the sector's and divides by A, three times the region's
// area. For the upper unit half disc h is 0 and A is 1.5 pi, so y is 2 / (1.5 pi), about 0.424.
KV_EXPORT int32_t m_a6accg(const double* arc, double* point)
{
    const double r = arc[6];
    if (r * r <= eps2()) return fail(1);
    const double* S = arc;
    const double* E = arc + 2;
    const double* C = arc + 4;
    const double su[2] = {S[0] - C[0], S[1] - C[1]};
    const double eu[2] = {E[0] - C[0], E[1] - C[1]};
    double h = cross2(su, eu);
    double w = r * r;
    const double theta = sweep(arc);
    if (r < 0) {
        h = -h;
        w = -w;
    }
    const double A = 1.5 * (r * r * theta - h);
    // A region of almost no area has no stable centroid, and the division below would fail.
    if (A * A <= eps2()) return fail(1);
    point[0] = C[0] + (w * (E[1] - S[1]) - h * (S[0] - C[0] + (E[0] - S[0]) / 2)) / A;
    point[1] = C[1] + (-w * (E[0] - S[0]) - h * (S[1] - C[1] + (E[1] - S[1]) / 2)) / A;
    return 0;
}

KV_EXPORT int32_t m_a6afcg(const double* arc, double* point)
{
    const double r = arc[6];
    if (std::fabs(r) <= eps()) return fail(1);
    if (isFullArc2(arc)) {
        copy2(arc + 4, point);
        return 0;
    }
    // The sign of the angle turns the chord's normal to the proper side. For the quarter from (1,
    // 0) to (0, 1), k is about 0.424 and the centroid is (0.424, 0.424).
    const double phi = r < 0 ? -sweep(arc) : sweep(arc);
    const double k = 2 / (3 * phi);
    point[0] = arc[4] + k * (arc[3] - arc[1]);
    point[1] = arc[5] - k * (arc[2] - arc[0]);
    return 0;
}

KV_EXPORT int32_t m_a6afar(const double* arc, double* area)
{
    const double r = arc[6];
    if (r * r <= eps2()) return fail(1);
    *area = 0.5 * r * r * std::fabs(m_a6aagl2f(arc));
    return 0;
}

// Starts at the midpoint of p1 p2 and moves along w, which is perpendicular to that side within
// the plane, until the point is also equidistant from p1 and p3. For (0, 0, 0), (2, 0, 0), (0, 2,
// 0), t is 4 / -16 and the centre is (1, 1, 0).
KV_EXPORT int32_t m_a6ago3(const double* p1, const double* p2, const double* p3, double* centre)
{
    double u[3], v[3], n[3], w[3], q[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = p2[k] - p1[k];
        v[k] = p3[k] - p1[k];
        q[k] = p3[k] - p2[k];
    }
    m_a6vep3(u, v, n);
    // Points on one line give a normal of no length. The divisor w . v below equals minus n . n,
    // so this test also protects it.
    if (dot3(n, n) <= eps2()) return fail(-2);
    m_a6vep3(u, n, w);
    const double t = dot3(q, v) / dot3(w, v);
    for (int k = 0; k < 3; ++k) centre[k] = (p1[k] + p2[k] + t * w[k]) / 2;
    return 0;
}

}  // extern "C"
