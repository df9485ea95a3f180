// Ellipses: boxes, crossings with lines, segments, circles and ellipses,
// division, construction from points, reshaping of elliptic arcs, arc
// lengths, perimeters and tangents.
//
// Invariants
//  - An ellipse is circular only when r1 and r2 are exactly equal (a
//    negative r1 never is).
//  - The chord search of m_a6ecnc leaves eps as the caller set it; a chord
//    is cut again while its sagitta exceeds eps, never by raising eps.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ellipse/mapping.h"
#include "hlwa6/arc.h"
#include "hlwa6/box.h"
#include "hlwa6/circle.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/ellipse.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"

using kv::fail;
using namespace kv::a6;

namespace kv::a6 {

// Works in world units and reports nothing but the points in sink: a division that fails or a
// chord that cannot be crossed just adds none. The circle is centre and radius, and the sign of
// the radius is ignored.
void ellipseCircleRefine(const double* arc, const double* circle, double target, PointSink& sink,
                         int depth)
{
    constexpr int32_t kChords = 8;
    double pts[2 * (2 * kChords + 1)];
    if (m_a6odvn(arc, 2 * kChords, pts) != 0) return;
    const double r = std::fabs(circle[2]);
    for (int32_t i = 0; i < kChords; ++i) {
        const double* p0 = pts + 4 * i;
        const double chord[4] = {p0[0], p0[1], p0[4], p0[5]};
        const double s = sagitta(p0, p0 + 2, p0 + 4);
        const double len2 = dist2sq(chord, chord + 2);
        // The arc may touch the circle although its chord does not, so the sagitta widens the
        // margin.
        if (!chordNearCircle(chord, circle, r, s + target)) continue;
        // The length test also keeps the ends of a piece apart: m_a6odvn would take ends within
        // eps2 of each other as a whole ellipse and start the search over.
        if ((s > target && len2 > target * target) && depth < 60) {
            double piece[10];
            std::memcpy(piece, arc, sizeof piece);
            // Both chord ends lie on the ellipse, so replacing the arc's ends leaves a piece of
            // the same curve, turning the same way.
            copy2(chord, piece);
            copy2(chord + 2, piece + 2);
            ellipseCircleRefine(piece, circle, target, sink, depth + 1);
            continue;
        }
        double found[4] = {};
        int32_t kind = 0, sub = 0;
        // Too short to be crossed as a segment; its middle counts if its distance from the circle
        // is within eps.
        if (len2 <= eps2()) {
            const double mid[2] = {(chord[0] + chord[2]) / 2, (chord[1] + chord[3]) / 2};
            if (std::fabs(std::sqrt(dist2sq(mid, circle)) - r) <= eps()) sink.add(mid);
            continue;
        }
        // A kind below 4 brings no point, 4 to 8 one and 9 or more two.
        if (m_a6ccn3(circle, chord, found, &kind, &sub) != 0 || kind < 4) continue;
        sink.add(found);
        if (kind >= 9) sink.add(found + 2);
    }
}


// Finds the two points where coordinate k is extreme. n x e lies in the ellipse's plane and at
// right angles to axis k, so k is stationary where the tangent has that direction. For n = (0, 0,
// 1) and k = 0 it is (0, 1, 0), whose tangents touch at the left and right. It vanishes when n
// lies along axis k, which callers must rule out first.
void axisTangents3(const double* frame, const double* local, const double* n, int k, double* p3)
{
    double e[3] = {0, 0, 0};
    e[k] = 1;
    double d[3], dl[3];
    m_a6vep3(n, e, d);
    m_a6tr3v(frame, d, 1, dl);
    double p2[4];
    // local has its centre at the origin, since m_a6tri23 adds the real centre through the frame.
    // The two points come in no fixed order.
    m_a6etlt(local, dl[0], dl[1], p2);
    m_a6tri23(frame, p2, 2, p3);
}

}  // namespace kv::a6

namespace {

// Local ellipse record (centre 0, |r1|, r2, axis (1, 0)) of an a6Ellipse3.
void frame3(const double* ellipse, double* frame)
{
    // This record begins with the centre; r1 and r2 are at 3 and 4, the axis at 5 and the normal
    // at 8.
    m_a6tmxz(ellipse, ellipse + 5, ellipse + 8, frame);
}

// Rotation by angle of (x, y).
void rotate(double* p, double c, double s)
{
    const double x = p[0] * c - p[1] * s;
    p[1] = p[0] * s + p[1] * c;
    p[0] = x;
}

}  // namespace

extern "C" {

// The half widths are sqrt(ux² r1² + uy² r2²) and sqrt(uy² r1² + ux² r2²). For r1 = 2, r2 = 1 and
// axis (0.6, 0.8) they are about 1.442 and 1.709. The squares make the sign of r1 irrelevant.
KV_EXPORT void m_a6ebox(const double* ellipse, double* box, int32_t flag)
{
    const double r1 = ellipse[2], r2 = ellipse[3];
    const double ux = ellipse[4], uy = ellipse[5];
    const double ax = std::fabs(ux), ay = std::fabs(uy);
    double hx = 0, hy = 0;
    // The larger axis component is taken out of the root, which keeps k at 1 or below and the
    // divisor away from zero. A zero axis enters neither branch and leaves a box of just the
    // centre.
    if (ax >= ay && ax > 0) {
        const double k = ay / ax;
        hx = ax * std::sqrt(r1 * r1 + k * k * r2 * r2);
        hy = ax * std::sqrt(k * k * r1 * r1 + r2 * r2);
    } else if (ay > 0) {
        const double k = ax / ay;
        hx = ay * std::sqrt(k * k * r1 * r1 + r2 * r2);
        hy = ay * std::sqrt(r1 * r1 + k * k * r2 * r2);
    }
    const double b[4] = {ellipse[0] - hx, ellipse[1] - hy, ellipse[0] + hx, ellipse[1] + hy};
    if (flag != 0) m_a6box2set(b, box);
    else std::memcpy(box, b, sizeof b);
}

KV_EXPORT void m_a6ebox3(const double* ellipse, double* box, int32_t flag)
{
    const double* c = ellipse;
    const double* n = ellipse + 8;
    double frame[12];
    frame3(ellipse, frame);
    const double local[6] = {0, 0, std::fabs(ellipse[3]), ellipse[4], 1, 0};
    double b[6];
    constexpr int kOrder[3] = {2, 0, 1};
    for (int k : kOrder) {
        const int o1 = (k + 1) % 3, o2 = (k + 2) % 3;
        // The ellipse lies in a plane of constant k, where axisTangents3 would have no direction
        // to work with; the centre gives the value.
        if (std::fabs(n[o1]) <= 1e-15 && std::fabs(n[o2]) <= 1e-15) {
            b[k] = b[k + 3] = c[k];
            continue;
        }
        double p3[6];
        axisTangents3(frame, local, n, k, p3);
        b[k] = std::min(p3[k], p3[3 + k]);
        b[k + 3] = std::max(p3[k], p3[3 + k]);
    }
    if (flag != 0) m_a6box3set(b, box);
    else std::memcpy(box, b, sizeof b);
}

// Stretching y by c = r1 / r2 turns the ellipse into a circle of radius |r1|, and dividing by the
// same c undoes it, also when a negative r1 mirrors y. For r1 = 2 and r2 = 1 the local point (0,
// 1) is treated as (0, 2). Both radii must be non-zero.
KV_EXPORT int32_t m_a6ecn1(const double* ellipse, const double* line, double* points,
                           int32_t* kind)
{
    double frame[6], l[4];
    ellipseFrame2(ellipse, frame);
    const double c = ellipse[2] / ellipse[3];
    m_a6tr2n(frame, line, 2, l);
    l[1] *= c;
    l[3] *= c;
    const double circle[3] = {0, 0, ellipse[2]};
    double found[4];
    if (int32_t st = m_a6ccn1(circle, l, found, kind); st != 0) return st;
    // kind 3 brings two points and 0 brings one; for other kinds points is not written.
    const int32_t n = *kind == 3 ? 2 : (*kind == 0 ? 1 : 0);
    for (int32_t i = 0; i < n; ++i) {
        const double p[2] = {found[2 * i], found[2 * i + 1] / c};
        m_a6tri2(frame, p, 1, points + 2 * i);
    }
    return 0;
}

KV_EXPORT int32_t m_a6ecn3(const double* ellipse, const double* segment, double* points,
                           int32_t* kind, int32_t* sub)
{
    double frame[6], l[4];
    ellipseFrame2(ellipse, frame);
    const double c = ellipse[2] / ellipse[3];
    m_a6tr2n(frame, segment, 2, l);
    l[1] *= c;
    l[3] *= c;
    const double circle[3] = {0, 0, ellipse[2]};
    double found[4] = {};
    if (int32_t st = m_a6ccn3(circle, l, found, kind, sub); st != 0) return st;
    // Both slots are mapped back whatever kind says. One that m_a6ccn3 leaves at zero becomes the
    // ellipse's centre, so callers must go by kind to know which points count.
    for (int32_t i = 0; i < 2; ++i) {
        const double p[2] = {found[2 * i], found[2 * i + 1] / c};
        m_a6tri2(frame, p, 1, points + 2 * i);
    }
    return 0;
}

KV_EXPORT int32_t m_a6ecnc(const double* ellipse, const double* circle, double* points,
                           int32_t* count)
{
    if (std::fabs(circle[2]) <= eps()) return fail(1);
    if (ellipse[2] == ellipse[3]) {
        const double asCircle[3] = {ellipse[0], ellipse[1], ellipse[2]};
        int32_t kind = 0;
        if (int32_t st = m_a6ccnc(asCircle, circle, points, &kind); st != 0) return st;
        *count = kind == 8 ? 2 : (kind >= 5 ? 1 : 0);
        return 0;
    }
    EpsGuard guard;
    const double eps0 = eps();
    // The whole ellipse as an arc from its start point back to it.
    double whole[10];
    // Equal ends make m_a6odvn go right round. With a negative r1 the start lies on the far side
    // of the centre from the axis direction.
    whole[0] = whole[2] = ellipse[0] + ellipse[2] * ellipse[4];
    whole[1] = whole[3] = ellipse[1] + ellipse[2] * ellipse[5];
    std::memcpy(whole + 4, ellipse, 6 * sizeof(double));
    double found[2 * 16];
    PointSink sink{found, 16};
    sink.tol2 = eps0 * eps0;  // points that adjacent chords share come once
    ellipseCircleRefine(whole, circle, eps0, sink);
    // An ellipse and a circle that differ meet in at most four points. More in the sink means the
    // curves run along each other within eps, so the first four are handed out together with a
    // failure status.
    const int32_t n = std::min<int32_t>(sink.count, 4);
    std::memcpy(points, found, sizeof(double) * 2 * n);
    *count = n;
    if (sink.count > 4) return fail(1);
    return 0;
}

// Coinciding ellipses give a count of 0 and status 0. Two true ellipses go to m_a6ocro0 as arcs
// that close on themselves; once either is circular, m_a6ecnc does the work, and it also handles
// two circles.
KV_EXPORT int32_t m_a6ecne(const double* a, const double* b, double* points, int32_t* count)
{
    *count = 0;
    // Exact comparison of all six values; the same curve written with another axis direction is
    // not caught here.
    if (std::equal(a, a + 6, b)) return 0;
    const bool ca = a[2] == a[3], cb = b[2] == b[3];
    if (!ca && !cb) {
        double A[10], B[10];
        for (double* x : {A, B}) {
            const double* e = x == A ? a : b;
            x[0] = x[2] = e[0] + e[2] * e[4];
            x[1] = x[3] = e[1] + e[2] * e[5];
            std::memcpy(x + 4, e, 6 * sizeof(double));
        }
        return m_a6ocro0(A, B, points, count);
    }
    if (ca && !cb) {
        const double circle[3] = {a[0], a[1], a[2]};
        return m_a6ecnc(b, circle, points, count);
    }
    const double circle[3] = {b[0], b[1], b[2]};
    if (!ca) return m_a6ecnc(a, circle, points, count);
    const double circleA[3] = {a[0], a[1], a[2]};
    return m_a6ecnc(b, circleA, points, count);
}

// Writes n + 1 points, the first and last both the start point. For r1 = 2, r2 = 1, centre (0, 0),
// axis (1, 0) and n = 4 they are (2, 0), (0, 1), (-2, 0), (0, -1), (2, 0). A negative r1 starts
// opposite and goes clockwise. r1 is a divisor and must not be zero.
KV_EXPORT int32_t m_a6edvn(const double* ellipse, int32_t n, double* points)
{
    if (n <= 0) return 0;
    const double r1 = ellipse[2];
    const double step = r1 < 0 ? -twoPi() / n : twoPi() / n;
    const double k = std::fabs(ellipse[3] / r1);
    const double c = std::cos(step), s = std::sin(step);
    double frame[6];
    ellipseFrame2(ellipse, frame);
    double p[2] = {r1, 0};
    for (int32_t i = 1; i < n; ++i) {
        rotate(p, c, s);
        // The flattening is applied to a copy, because p must stay on the circle for the next
        // rotation.
        const double q[2] = {p[0], p[1] * k};
        m_a6tri2(frame, q, 1, points + 2 * i);
    }
    const double start[2] = {ellipse[0] + r1 * ellipse[4], ellipse[1] + r1 * ellipse[5]};
    copy2(start, points);
    copy2(start, points + 2 * n);
    return 0;
}

KV_EXPORT int32_t m_a6edv3(const double* ellipse, int32_t n, double* points)
{
    const double r1 = ellipse[3], r2 = ellipse[4];
    // Tested before n, so an ellipse with a vanishing radius fails even when no points are asked
    // for.
    if (r1 * r1 <= eps2() || r2 * r2 <= eps2()) return fail(1);
    if (n <= 0) return 0;
    const double step = r1 < 0 ? -twoPi() / n : twoPi() / n;
    const double k = std::fabs(r2 / r1);
    const double c = std::cos(step), s = std::sin(step);
    double frame[12];
    frame3(ellipse, frame);
    double p[2] = {r1, 0};
    for (int32_t i = 1; i < n; ++i) {
        rotate(p, c, s);
        const double q[2] = {p[0], p[1] * k};
        m_a6tri23(frame, q, 1, points + 3 * i);
    }
    double start[3];
    for (int i = 0; i < 3; ++i) start[i] = ellipse[i] + r1 * ellipse[5 + i];
    copy3(start, points);
    copy3(start, points + 3 * n);
    return 0;
}

// axisPoint gives only the direction of the axis. Of the many ellipses through p, this takes the
// one with p at parameter 45 degrees: with r1 = sqrt(2)|x| and r2 = sqrt(2)|y| the two squared
// terms are 1/2 each. A local p of (3, 1) gives the radii 4.243 and 1.414. If p lies on either
// axis a radius vanishes, and the call fails with ellipse unchanged.
KV_EXPORT int32_t m_a6ege(double* ellipse, const double* centre, const double* axisPoint,
                          const double* p)
{
    double frame[6], l[2];
    m_a6tm2(centre, axisPoint, frame);
    m_a6tr2(frame, p, l);
    const double r1 = std::fabs(std::sqrt(2.0) * l[0]), r2 = std::fabs(std::sqrt(2.0) * l[1]);
    if (r1 <= eps() || r2 <= eps()) return fail(1);
    ellipse[0] = centre[0];
    ellipse[1] = centre[1];
    ellipse[2] = r1;
    ellipse[3] = r2;
    ellipse[4] = frame[2];
    ellipse[5] = frame[3];
    return 0;
}

// Uses the 45-degree rule of m_a6ege, but p also fixes the plane: the normal is the third
// direction of the frame laid through the three points.
KV_EXPORT int32_t m_a6ege3(double* ellipse, const double* centre, const double* axisPoint,
                           const double* p)
{
    double frame[12], l[3];
    m_a6tm3(centre, axisPoint, p, frame);
    m_a6tr3(frame, p, l);
    const double r1 = std::fabs(std::sqrt(2.0) * l[0]), r2 = std::fabs(std::sqrt(2.0) * l[1]);
    if (r1 <= eps() || r2 <= eps()) return fail(1);
    copy3(centre, ellipse);
    ellipse[3] = r1;
    ellipse[4] = r2;
    copy3(frame + 3, ellipse + 5);
    copy3(frame + 9, ellipse + 8);
    return 0;
}

// A non-zero flag holds the start and moves the end to p; zero does the reverse. The arc is
// carried from frame f1 to f2 with the factor g, and both radii take the same factor, so their
// ratio is kept.
KV_EXPORT int32_t m_a6ehenkei2(int32_t flag, double* arc, const double* p)
{
    double* fixed = flag != 0 ? arc : arc + 2;
    double* moving = flag != 0 ? arc + 2 : arc;
    double f1[6], f2[6], g = 0;
    if (int32_t st = a6reframe2(fixed, moving, p, f1, f2, &g); st != 0) return st;
    a6ehmap2(f1, g, f2, arc + 4, 1, arc + 4);
    arc[6] *= g;
    arc[7] *= g;
    double axis[2];
    // The axis is a direction, so it goes through the vector transforms, without origin or g, and
    // keeps its length.
    m_a6tr2v(f1, arc + 8, 1, axis);
    m_a6tri2v(f2, axis, 1, arc + 8);
    // Stored last and exactly as given, so the moved end equals p without rounding; a6reframe2
    // needed its old position.
    copy2(p, moving);
    return 0;
}

// The normal at arc + 14 goes into the new frames but is not rewritten, so the arc keeps its
// normal.
KV_EXPORT int32_t m_a6ehenkei(int32_t flag, double* arc, const double* p)
{
    double* fixed = flag != 0 ? arc : arc + 3;
    double* moving = flag != 0 ? arc + 3 : arc;
    double f1[12], f2[12], g = 0;
    if (int32_t st = a6reframe3(fixed, moving, p, arc + 14, f1, f2, &g); st != 0) return st;
    a6ehmap3(f1, g, f2, arc + 6, 1, arc + 6);
    arc[9] *= g;
    arc[10] *= g;
    double axis[3];
    m_a6tr3v(f1, arc + 11, 1, axis);
    m_a6tri3v(f2, axis, 1, arc + 11);
    copy3(p, moving);
    return 0;
}

// Expects the arc in its own frame, with the centre at the origin and the axis along x. The length
// comes from Simpson's rule over the parameter, with the step count doubled until two sums agree.
KV_EXPORT int32_t m_a6el20(const double* arc, double* length)
{
    constexpr int32_t kMostSteps = 1 << 22;
    const double r1 = arc[6], r2 = arc[7];
    if (std::fabs(r1) <= eps() || std::fabs(r2) <= eps()) return fail(12);
    // m_a6ol2 reads the radii at 4 and 5, so arc + 2 puts arc[6] and arc[7] in their place.
    if (isFullArc2(arc)) return m_a6ol2(arc + 2, length);
    const double k = std::fabs(r2 / r1);
    const double circ[7] = {arc[0], arc[1] / k, arc[2], arc[3] / k, 0, 0, r1};
    const double theta = m_a6aagl2f(circ);
    const double a = std::fabs(r1), b = std::fabs(r2);
    if (!std::isfinite(theta)) return fail(12);
    const double degrees = std::fabs(theta) * 180 / pi();
    // Starts with one step for 5 degrees, so a quarter turn has 18. The bound is tested before the
    // cast, which keeps the value within int32_t.
    int32_t n = degrees < 5.0 * kMostSteps ? static_cast<int32_t>(degrees / 5) : kMostSteps;
    if (n < 1) n = 1;
    // p is (cos t, sin t), and this is the length of the derivative of (a cos t, b sin t).
    auto speed = [&](const double* p) {
        return std::sqrt((a * p[1]) * (a * p[1]) + (b * p[0]) * (b * p[0]));
    };
    // A first sum that is not itself below the limit cannot pass the test against 0, so at least
    // two sums are then compared.
    double previous = 0;
    for (;;) {
        const double h = theta / n;
        // The rotation is by half a step, so each pass of the loop meets the middle with weight 4
        // and then the end with weight 2, or 1 for the last.
        const double c = std::cos(h / 2), s = std::sin(h / 2);
        double p[2] = {circ[0] / a, circ[1] / a};
        double sum = speed(p);
        for (int32_t i = 0; i < n; ++i) {
            rotate(p, c, s);
            sum += 4 * speed(p);
            rotate(p, c, s);
            sum += (i == n - 1 ? 1 : 2) * speed(p);
        }
        const double S = std::fabs(h) / 6 * sum;
        if (!std::isfinite(S)) return fail(12);
        // Beyond what rounding lets a sum of this size settle to, and past
        // a step count no drawing needs, the last sum is the length.
        const double settled = std::max(eps() * 0.001, std::fabs(S) * 1e-13);
        if (std::fabs(S - previous) < settled || n >= kMostSteps) {
            *length = S;
            return 0;
        }
        previous = S;
        n *= 2;
    }
}

KV_EXPORT int32_t m_a6el2(const double* arc, double* length)
{
    if (isFullArc2(arc)) return m_a6ol2(arc + 2, length);
    double frame[6], local[10];
    ellipseFrame2(arc + 4, frame);
    m_a6tr2n(frame, arc, 2, local);
    ownFrameArc(arc[6], arc[7], local);
    return m_a6el20(local, length);
}

// The offset 5 brings arc[9] and arc[10] to where m_a6ol2 looks for the radii.
KV_EXPORT int32_t m_a6el3(const double* arc, double* length)
{
    if (isFullArc3(arc)) return m_a6ol2(arc + 5, length);
    double frame[12], local[10];
    m_a6tmxz(arc + 6, arc + 11, arc + 14, frame);
    m_a6tr32(frame, arc, 2, local);
    ownFrameArc(arc[9], arc[10], local);
    return m_a6el20(local, length);
}

// Sums the series 2 pi a (1 - e²/4 - 3e⁴/64 - ...) with a the larger radius. For radii 2 and 1, e2
// is 0.75, and the sum goes from 12.566 to 10.210 and 9.879 on its way to about 9.688.
KV_EXPORT int32_t m_a6ol2(const double* ellipse, double* perimeter)
{
    const double r1 = ellipse[4], r2 = ellipse[5];
    if (std::fabs(r1) < eps() || r2 < eps()) return fail(12);
    const double a = std::fabs(r1);
    if (a == r2) {
        *perimeter = twoPi() * a;
        return 0;
    }
    // Dividing by the larger radius keeps e2 below 1, whichever of the two that is.
    const double e2 = r1 * r1 >= r2 * r2 ? 1 - r2 * r2 / (r1 * r1) : 1 - r1 * r1 / (r2 * r2);
    const double A = twoPi() * std::max(a, r2);
    double sum = A, c = 0.5, e2i = e2;
    for (int i = 1; i <= 9999; ++i) {
        if (i > 1) {
            c *= (2.0 * i - 1) / (2.0 * i);
            e2i *= e2;
        }
        const double next = sum + A * c * c * e2i / (1 - 2.0 * i);
        // Stops once a term no longer changes the sum; the loop limit serves very flat ellipses,
        // whose terms shrink slowly.
        if (next == sum) break;
        sum = next;
    }
    *perimeter = sum;
    return 0;
}

KV_EXPORT int32_t m_a6ol3(const double* ellipse, double* perimeter)
{
    return m_a6ol2(ellipse + 2, perimeter);
}

// The tangent is at right angles to the gradient (x / r1², y / r2²), scaled to avoid division. It
// is not a unit vector: for r1 = 2, r2 = 1 and the point (2, 0) it is (0, 2). It points
// counter-clockwise whatever the sign of r1, and is zero at the centre.
KV_EXPORT void m_a6etan(const double* ellipse, const double* point, double* tangent)
{
    double frame[6], l[2];
    ellipseFrame2(ellipse, frame);
    m_a6tr2(frame, point, l);
    const double r1 = ellipse[2], r2 = ellipse[3];
    const double v[2] = {-r1 * r1 * l[1], r2 * r2 * l[0]};
    m_a6tri2v(frame, v, 1, tangent);
}

// Gives the two points, opposite each other about the centre, where the tangent is parallel to
// (dx, dy). Which comes first depends on the branch taken, so callers that need an order must sort
// them.
KV_EXPORT void m_a6etlt(const double* ellipse, double dx, double dy, double* points)
{
    const double* c = ellipse;
    const double r1 = ellipse[2], r2 = ellipse[3];
    const double ux = ellipse[4], uy = ellipse[5];
    double o[2];
    if (std::fabs(r1) == r2) {
        const double len = std::sqrt(dx * dx + dy * dy);
        // Without a direction there is no tangent, and on a circle both points become the centre.
        if (len == 0) {
            o[0] = o[1] = 0;
        } else {
            o[0] = std::fabs(r1) * -dy / len;
            o[1] = std::fabs(r1) * dx / len;
        }
    } else {
        // f and h are the parts of the direction along and across the axis. If f vanishes the
        // tangent touches at the ends of the axis; if h does, at the ends of the other one.
        const double f = dx * ux + dy * uy;
        const double h = -dx * uy + dy * ux;
        const double a = std::fabs(r1), b = r2;
        if (std::fabs(f) <= 1e-15) {
            o[0] = a * ux;
            o[1] = a * uy;
        } else if (std::fabs(h) <= 1e-15) {
            o[0] = -b * uy;
            o[1] = b * ux;
        } else {
            double X, Y;
            // Dividing by the larger part keeps |t| at 1 or below. For a = 2, b = 1, axis (1, 0)
            // and direction (1, 1), t is 1 and w is 2.236, giving X = 1.789 and Y = -0.447, which
            // lies on the ellipse since 0.8 + 0.2 = 1.
            if (std::fabs(f) >= std::fabs(h)) {
                const double t = h / f;
                const double w = std::sqrt(t * t * a * a + b * b);
                X = a * a * t / w;
                Y = t * X - w;
            } else {
                const double t = -f / h;
                const double w = std::sqrt(t * t * b * b + a * a);
                const double Yp = b * b * t / w;
                X = t * Yp - w;
                Y = -Yp;
            }
            o[0] = X * ux - Y * uy;
            o[1] = X * uy + Y * ux;
        }
    }
    points[0] = c[0] - o[0];
    points[1] = c[1] - o[1];
    points[2] = c[0] + o[0];
    points[3] = c[1] + o[1];
}

// Does the work of m_a6etlt for a direction given as an angle, but writes centre plus offset
// first. Angles half a turn apart describe the same tangents.
KV_EXPORT void m_a6etla(const double* ellipse, double angle, double* points)
{
    double p = 0;
    m_a6z7pg(&p);
    double k = std::trunc(angle / p);
    if (angle < 0) k -= 1;
    double a = angle - k * p - std::atan2(ellipse[5], ellipse[4]);
    // Brings a into -p/2 to p/2, where the tangent function is continuous. With the axis along x,
    // -pi/4 first becomes 3pi/4 and is then brought back to -pi/4.
    a -= p * std::round(a / p);  // tangents repeat every pi
    const double r1 = ellipse[2], r2 = ellipse[3];
    double X, Y;
    // The tangent function grows without bound here, so a direction across the axis takes the end
    // of the axis directly.
    if (std::fabs(a - p / 2) <= 1e-6 || std::fabs(a + p / 2) <= 1e-6) {
        X = std::fabs(r1);
        Y = 0;
    } else {
        const double g = std::tan(a);
        const double h = std::sqrt(g * g * r1 * r1 + r2 * r2);
        X = g * r1 * r1 / h;
        Y = -r2 * r2 / h;
    }
    const double ux = ellipse[4], uy = ellipse[5];
    const double o[2] = {X * ux - Y * uy, X * uy + Y * ux};
    points[0] = ellipse[0] + o[0];
    points[1] = ellipse[1] + o[1];
    points[2] = ellipse[0] - o[0];
    points[3] = ellipse[1] - o[1];
}

}  // extern "C"
