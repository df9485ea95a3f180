// Arcs: circles through three points, fillets, bulges, tangent points for a
// direction, common points and joins of arcs, and reshaping by one end.
//
// Invariants
//  - The three collinearity tests differ on purpose: 1e-10 on the cross
//    product (m_a6agaR2, m_a6aga), eps2 on the cross product (m_a6ago),
//    eps2 on the squared normal (m_a6aga3).
//  - A failed reshape leaves the arc as it was.
#include <cmath>
#include <cstring>

#include "arc/curves.h"
#include "hlwa6/arc.h"
#include "hlwa6/circle.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/segment.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"

using kv::fail;
using namespace kv::a6;

namespace {

// Line through a and b moved by o, as an a6Segment2.
void movedLine(const double* a, const double* b, const double* o, double* line)
{
    line[0] = a[0] + o[0]; line[1] = a[1] + o[1];
    line[2] = b[0] + o[0]; line[3] = b[1] + o[1];
}

}  // namespace

extern "C" {

// The centre lies on the perpendicular bisector of chord s-e, at k/2 chord lengths from its
// midpoint; k is the cotangent of the angle under which m sees the chord. r2 carries the sense:
// positive when s, m, e run counter-clockwise, negative when clockwise. With s (0,0), e (2,0), m
// (0,2): a = -4, k = -1, centre (1,1), r2 = -2.
KV_EXPORT int32_t m_a6agaR2(const double* s, const double* e, const double* m, double* centre,
                            double* r2)
{
    const double ms[2] = {m[0] - s[0], m[1] - s[1]};
    const double es[2] = {e[0] - s[0], e[1] - s[1]};
    const double a = cross2(ms, es);
    if (std::fabs(a) <= 1e-10) return fail(-2);
    const double me[2] = {m[0] - e[0], m[1] - e[1]};
    const double k = dot2(me, ms) / a;
    // centre must not overlay s or e: both are read again after the first coordinate is written,
    // and the radius is measured from s.
    centre[0] = (s[0] + e[0] + k * (e[1] - s[1])) / 2;
    centre[1] = (s[1] + e[1] - k * (e[0] - s[0])) / 2;
    const double q = dist2sq(s, centre);
    *r2 = a < 0 ? -q : q;
    return 0;
}

// The sign of the squared radius is taken off before the root and put back after it, so a
// clockwise arc gets a negative radius. radius stays unwritten when the points are collinear.
KV_EXPORT int32_t m_a6aga(const double* s, const double* e, const double* m, double* centre,
                          double* radius)
{
    double q = 0;
    if (int32_t st = m_a6agaR2(s, e, m, centre, &q); st != 0) return st;
    *radius = q < 0 ? -std::sqrt(-q) : std::sqrt(q);
    return 0;
}

// Same construction as m_a6agaR2 carried out in the plane of the points. The radius is never
// negative here; the sense lies in the normal, from whose tip s, m, e run counter-clockwise.
KV_EXPORT int32_t m_a6aga3(const double* s, const double* e, const double* m, double* centre,
                           double* radius, double* normal)
{
    double ms[3], es[3], me[3], n[3], w[3];
    for (int k = 0; k < 3; ++k) {
        ms[k] = m[k] - s[k];
        es[k] = e[k] - s[k];
        me[k] = m[k] - e[k];
    }
    m_a6vep3(ms, es, n);
    const double nn = dot3(n, n);
    // nn is a squared length, so with the default tolerances a cross product up to 0.001 long
    // counts as collinear.
    if (nn <= eps2()) return fail(-2);
    // w lies in the plane, perpendicular to the chord. Its product with ms equals nn, so the
    // divisor below cannot vanish once the test above has passed.
    m_a6vep3(es, n, w);
    const double k = dot3(me, ms) / dot3(w, ms);
    for (int i = 0; i < 3; ++i) centre[i] = (s[i] + e[i] + k * w[i]) / 2;
    *radius = std::sqrt(dist3sq(s, centre));
    const double len = std::sqrt(nn);
    for (int i = 0; i < 3; ++i) normal[i] = n[i] / len;
    return 0;
}

// Gives the centre m_a6agaR2 finds for s = p1, e = p2, m = p3; k only has the opposite sign. The
// limit follows the current eps2: by default a cross product of 1e-8 is refused here but accepted
// there.
KV_EXPORT int32_t m_a6ago(const double* p1, const double* p2, const double* p3, double* centre)
{
    const double a[2] = {p3[0] - p1[0], p3[1] - p1[1]};
    const double b[2] = {p2[0] - p1[0], p2[1] - p1[1]};
    const double f = cross2(a, b);
    if (-eps2() <= f && f <= eps2()) return fail(-2);
    const double c[2] = {p2[0] - p3[0], p2[1] - p3[1]};
    const double k = dot2(c, a) / f;
    centre[0] = (p1[0] + p2[0] - k * (p2[1] - p1[1])) / 2;
    centre[1] = (p1[1] + p2[1] + k * (p2[0] - p1[0])) / 2;
    return 0;
}

// Fillet of radius x in the corner c. Each leg is shifted by x towards the other, the shifted
// lines meet in the centre, and stepping back by the same offsets gives the tangent points. With c
// (0,0), p1 (4,0), p2 (0,4), x = 1: centre (1,1), start (1,0), end (0,1), radius -1, clockwise.
KV_EXPORT int32_t m_a6aiax(const double* p1, const double* c, const double* p2, double x,
                           double* arc)
{
    const double u[2] = {p1[0] - c[0], p1[1] - c[1]};
    const double v[2] = {p2[0] - c[0], p2[1] - c[1]};
    const double lu = std::sqrt(dot2(u, u)), lv = std::sqrt(dot2(v, v));
    if (lu == 0 || lv == 0) return fail(2);
    const double us[2] = {x / lu * u[0], x / lu * u[1]};
    const double vs[2] = {x / lv * v[0], x / lv * v[1]};
    const double h = cross2(us, vs);
    double o1[2], o2[2];
    // The sign of h tells on which side of leg 1 leg 2 lies, and so which way each offset must
    // turn to point into the corner.
    if (h < 0) {
        o1[0] = us[1]; o1[1] = -us[0];
        o2[0] = -vs[1]; o2[1] = vs[0];
    } else {
        o1[0] = -us[1]; o1[1] = us[0];
        o2[0] = vs[1]; o2[1] = -vs[0];
    }
    double l1[4], l2[4], centre[2];
    movedLine(c, p1, o1, l1);
    movedLine(c, p2, o2, l2);
    int32_t kind = 0;
    m_a6bcc1(l1, l2, centre, &kind);
    if (kind != 1) return fail(3);
    arc[0] = centre[0] - o1[0]; arc[1] = centre[1] - o1[1];
    arc[2] = centre[0] - o2[0]; arc[3] = centre[1] - o2[1];
    arc[4] = centre[0]; arc[5] = centre[1];
    arc[6] = h < 0 ? x : -x;
    const double d1[2] = {p1[0] - arc[0], p1[1] - arc[1]};
    const double d2[2] = {p2[0] - arc[2], p2[1] - arc[3]};
    // A tangent point beyond p1 or p2 gives 4, but the arc is already complete by then, and
    // m_a6aia3x relies on that. A tangent point exactly at p1 or p2 is accepted.
    if (dot2(us, d1) < 0 || dot2(vs, d2) < 0) return fail(4);
    return 0;
}

KV_EXPORT int32_t m_a6aia3x(const double* p1, const double* c, const double* p2, double x,
                            double* arc)
{
    double frame[12];
    m_a6tm3(c, p1, p2, frame);
    double l1[2], l2[2];
    m_a6tr32(frame, p1, 1, l1);
    m_a6tr32(frame, p2, 1, l2);
    const double origin[2] = {0, 0};
    double a2[7];
    const int32_t st = m_a6aiax(l1, origin, l2, x, a2);
    // Only 2 and 3 leave a2 unset. Status 4 comes with a full arc, which is still converted and
    // handed out together with the status.
    if (st == 2 || st == 3) return st;
    // Start, end and centre are adjacent in a2, so one call turns all three into world points at
    // arc[0..8].
    m_a6tri23(frame, a2, 3, arc);
    arc[9] = a2[6];
    copy3(frame + 9, arc + 10);
    return st;
}

KV_EXPORT int32_t m_a6aia(const double* line1, const double* line2, double x, const double* p,
                          double* arc)
{
    double k[2];
    int32_t kind = 0;
    m_a6bcc1(line1, line2, k, &kind);
    if (kind != 1) return fail(1);
    // Offset of length x, for positive x, square to the line on the side of p; a point p exactly
    // on the line counts as right of it. The two offsets thus put the centre in the wedge that
    // holds p.
    auto offset = [&](const double* line, double* o) {
        const double d[2] = {line[2] - line[0], line[3] - line[1]};
        const double w[2] = {p[0] - line[0], p[1] - line[1]};
        const double f = x / std::sqrt(dot2(d, d));
        if (cross2(d, w) > 0) { o[0] = -d[1] * f; o[1] = d[0] * f; }
        else { o[0] = d[1] * f; o[1] = -d[0] * f; }
    };
    double o1[2], o2[2], l1[4], l2[4], centre[2];
    offset(line1, o1);
    offset(line2, o2);
    movedLine(line1, line1 + 2, o1, l1);
    movedLine(line2, line2 + 2, o2, l2);
    m_a6bcc1(l1, l2, centre, &kind);
    if (kind != 1) return fail(1);
    arc[0] = centre[0] - o1[0]; arc[1] = centre[1] - o1[1];
    arc[2] = centre[0] - o2[0]; arc[3] = centre[1] - o2[1];
    arc[4] = centre[0]; arc[5] = centre[1];
    arc[6] = x;
    double mid[2];
    // The midpoint depends on the provisional radius set just before. If it lies on the far side
    // of the centre from the corner k, the arc runs the long way round, and negating the radius
    // selects the short one facing the corner.
    m_a6amp(arc, mid);
    const double kc[2] = {k[0] - centre[0], k[1] - centre[1]};
    const double mc[2] = {mid[0] - centre[0], mid[1] - centre[1]};
    if (dot2(kc, mc) < 0) arc[6] = -x;
    return 0;
}

// The bulge is the tangent of a quarter of the sweep, negative for clockwise arcs: a
// counter-clockwise half circle gives tan(pi/4) = 1. A full circle would need tan(pi/2), so it is
// reported as 0.
KV_EXPORT void m_a6abga(const double* arc, double* bulge)
{
    if (isFullArc2(arc)) {
        *bulge = 0;
        return;
    }
    double theta = 0;
    m_a6vag2(arc, arc + 4, arc + 2, arc[6], &theta);
    const double b = std::tan(theta / 4);
    *bulge = arc[6] < 0 ? -b : b;
}

// Points where the tangent runs parallel to (a, b): first the one right of that direction, then
// the left one; a negative radius swaps them. Direction (3,0) on a circle of radius 2 about the
// origin gives (0,-2) and (0,2). A zero direction returns the centre twice.
KV_EXPORT void m_a6atlt(const double* circle, double a, double b, double* points)
{
    const double len = std::sqrt(a * a + b * b);
    const double k = len == 0 ? 0 : circle[2] / len;
    points[0] = circle[0] + k * b;
    points[1] = circle[1] - k * a;
    points[2] = circle[0] - k * b;
    points[3] = circle[1] + k * a;
}

KV_EXPORT int32_t m_a6aan1(const double* a, const double* b, int32_t* count, double* points,
                           int32_t* posA, int32_t* posB)
{
    *count = 0;
    double found[4];
    int32_t kind = 0;
    if (int32_t st = m_a6ccnc(a + 4, b + 4, found, &kind); st != 0) return st;
    if (kind == 4) {
        m_a6aack(a, b, count, points, posA, posB);
        return 0;
    }
    // Kind 8 carries two candidate points, any other kind from 5 up one, the rest none. They are
    // points of the whole circles, so keepOnBoth still has to drop those off either arc.
    const int32_t n = kind == 8 ? 2 : (kind >= 5 ? 1 : 0);
    *count = keepOnBoth(found, n, m_a6apck, a, m_a6apck, b, points, posA, posB);
    return 0;
}

// Joins two arcs of one circle that touch or overlap. Different circles or arcs apart are no
// failure: the result is 0 with answer 1, and joined is not written.
KV_EXPORT int32_t m_a6abind(const double* a, const double* b, double* joined, int32_t* answer)
{
    int32_t kind = 0;
    if (m_a6ccnc(a + 4, b + 4, nullptr, &kind) != 0) {
        *answer = 1;
        return fail(1);
    }
    if (kind != 4) {
        *answer = 1;
        return 0;
    }
    double A[7], B[7];
    ccwForm(a, A);
    ccwForm(b, B);
    // Positions of B's start on A, B's end on A, and A's start on B. The cases below read 0 as off
    // the arc, 1 as its start, 2 as inside and 3 as its end.
    int32_t pa = 0, pb = 0, pc = 0;
    m_a6apck(A, B, &pa);
    m_a6apck(A, B + 2, &pb);
    m_a6apck(B, A, &pc);
    if (pa == 0 && pb == 0 && pc == 0) {
        *answer = 1;
        return 0;
    }
    double out[7];
    std::memcpy(out, A, sizeof out);
    auto from = [&](const double* s, const double* e) {
        copy2(s, out);
        copy2(e, out + 2);
    };
    // Equal start and end points stand for the full circle.
    auto full = [&] { copy2(A, out + 2); };
    switch (pa) {
    case 0:
        if (pb != 0) from(B, A + 2);
        else from(B, B + 2);
        break;
    case 1:
        if (pb == 0) from(A, B + 2);
        else if (pb == 1) full();
        break;
    case 2:
        if (pb == 0) from(A, B + 2);
        else if (pb == 1) full();
        else if (pb == 2 && pc == 2) full();
        break;
    default:  // 3
        if (pb == 0) from(A, B + 2);
        else full();
        break;
    }
    // The ends were chosen in counter-clockwise form, so the radius must be positive whatever the
    // sense of a. Building in out lets joined overlay a or b.
    out[4] = a[4];
    out[5] = a[5];
    out[6] = std::fabs(a[6]);
    std::memcpy(joined, out, sizeof out);
    *answer = 0;
    return 0;
}

// Moves one end to p (the end point for a non-zero flag, else the start) by a similarity that
// holds the other end. The sweep angle is kept, so centre and radius scale with the chord.
KV_EXPORT int32_t m_a6ahenkei2(int32_t flag, double* arc, const double* p)
{
    double* fixed = flag != 0 ? arc : arc + 2;
    double* moving = flag != 0 ? arc + 2 : arc;
    double f1[6], f2[6], s = 0;
    if (int32_t st = a6reframe2(fixed, moving, p, f1, f2, &s); st != 0) return st;
    a6ehmap2(f1, s, f2, arc + 4, 1, arc + 4);
    arc[6] *= s;
    // The old position must survive until here, because the frames are built from it.
    copy2(p, moving);
    return 0;
}

// As m_a6ahenkei2 for the 3D record; the normal at arc[10..12] helps to build the frames and is
// itself left unchanged.
KV_EXPORT int32_t m_a6ahenkei(int32_t flag, double* arc, const double* p)
{
    double* fixed = flag != 0 ? arc : arc + 3;
    double* moving = flag != 0 ? arc + 3 : arc;
    double f1[12], f2[12], s = 0;
    if (int32_t st = a6reframe3(fixed, moving, p, arc + 10, f1, f2, &s); st != 0) return st;
    a6ehmap3(f1, s, f2, arc + 6, 1, arc + 6);
    arc[9] *= s;
    copy3(p, moving);
    return 0;
}

}  // extern "C"
