// Arcs: sweep angles, lengths, midpoints, points along, divisions, boxes,
// positions of points of the circle and insertion into arc point lists.
//
// Invariants
//  - The full circle is start == end exactly; it is tested before any
//    tolerance.
//  - The 3D forms work in the arc's local frame (origin the centre, X
//    towards the start, Z the normal) with the same signed radius, and take
//    their points back with m_a6tri23.
//  - No routine here opens a work-buffer level.
#include <cmath>
#include <cstring>

#include "arc/curves.h"
#include "hlwa6/arc.h"
#include "hlwa6/box.h"
#include "hlwa6/circle.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/ellipse.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"

using kv::fail;
using namespace kv::a6;

namespace kv::a6 {

// A zero radius is exchanged as well. Working on a copy lets out be the input arc.
void ccwForm(const double* arc, double* out)
{
    double a[7];
    std::memcpy(a, arc, sizeof a);
    if (arc[6] <= 0) {
        a[0] = arc[2]; a[1] = arc[3];
        a[2] = arc[0]; a[3] = arc[1];
        a[6] = -arc[6];
    }
    std::memcpy(out, a, sizeof a);
}

int32_t arcPointPos(const double* arc, const double* point)
{
    int32_t pos = 0;
    m_a6apck(arc, point, &pos);
    constexpr int32_t kMap[4] = {2, -1, 0, 1};
    return kMap[pos];
}

// Passing through l makes out = points possible, since both coordinates are read before either is
// written.
void a6ehmap2(const double* frameA, double s, const double* frameB, const double* points,
              int32_t n, double* out)
{
    for (int32_t i = 0; i < n; ++i) {
        double l[2];
        m_a6tr2(frameA, points + 2 * i, l);
        l[0] *= s;
        l[1] *= s;
        m_a6tri2(frameB, l, 1, out + 2 * i);
    }
}

void a6ehmap3(const double* frameA, double s, const double* frameB, const double* points,
              int32_t n, double* out)
{
    for (int32_t i = 0; i < n; ++i) {
        double l[3];
        m_a6tr3(frameA, points + 3 * i, l);
        l[0] *= s;
        l[1] *= s;
        l[2] *= s;
        m_a6tri3(frameB, l, 1, out + 3 * i);
    }
}

// The second test runs only for points that the first accepts. n never passes i, so points may be
// the candidate array itself, and the position arrays stay parallel to it.
int32_t keepOnBoth(const double* found, int32_t m, PosCheck firstCheck, const double* first,
                   PosCheck secondCheck, const double* second, double* points,
                   int32_t* firstPos, int32_t* secondPos)
{
    int32_t n = 0;
    for (int32_t i = 0; i < m; ++i) {
        int32_t pf = 0, ps = 0;
        firstCheck(first, found + 2 * i, &pf);
        if (pf == 0) continue;
        secondCheck(second, found + 2 * i, &ps);
        if (ps == 0) continue;
        copy2(found + 2 * i, points + 2 * n);
        if (firstPos != nullptr) firstPos[n] = pf;
        if (secondPos != nullptr) secondPos[n] = ps;
        ++n;
    }
    return n;
}

// Failure 1 leaves both outputs alone. Failure 2 comes after local has been written but before
// arc2.
int32_t arcInPlane3(const double* arc, const double* point, double* arc2, double* local)
{
    const double R = std::fabs(arc[9]);
    if (R <= eps()) return fail(1);
    double frame[12];
    copy3(arc + 6, frame);
    // Dividing by the radius gives a unit axis only if the start really lies on the circle.
    for (int k = 0; k < 3; ++k) frame[3 + k] = (arc[k] - arc[6 + k]) / R;
    m_a6vep3(arc + 10, frame + 3, frame + 6);
    copy3(arc + 10, frame + 9);
    m_a6tr3(frame, point, local);
    if (local[2] > eps() || local[2] < -eps()) return fail(2);
    m_a6tr32(frame, arc, 3, arc2);
    arc2[6] = arc[9];
    return 0;
}

// With a6ehmap2 these frames carry the moving end exactly onto p while the fixed end stays. For
// fixed (0, 0), moving (2, 0) and p (0, 3), the scale is 1.5: the moving end is (2, 0) in frame A,
// is scaled to (3, 0), and leaves frame B as (0, 3).
int32_t a6reframe2(const double* fixed, const double* moving, const double* p, double* frameA,
                   double* frameB, double* scale)
{
    const double v[2] = {moving[0] - fixed[0], moving[1] - fixed[1]};
    const double w[2] = {p[0] - fixed[0], p[1] - fixed[1]};
    const double lv = std::sqrt(dot2(v, v)), lw = std::sqrt(dot2(w, w));
    // Only an exact zero length is refused, as it would leave the axes undefined. The outputs are
    // still untouched at this point.
    if (lv == 0 || lw == 0) return fail(2);
    const double a[6] = {fixed[0], fixed[1], v[0] / lv, v[1] / lv, -v[1] / lv, v[0] / lv};
    const double b[6] = {fixed[0], fixed[1], w[0] / lw, w[1] / lw, -w[1] / lw, w[0] / lw};
    std::memcpy(frameA, a, sizeof a);
    std::memcpy(frameB, b, sizeof b);
    *scale = lw / lv;
    return 0;
}

int32_t a6reframe3(const double* fixed, const double* moving, const double* p,
                   const double* normal, double* frameA, double* frameB, double* scale)
{
    double v[3], w[3];
    for (int k = 0; k < 3; ++k) {
        v[k] = moving[k] - fixed[k];
        w[k] = p[k] - fixed[k];
    }
    const double lv = std::sqrt(dot3(v, v)), lw = std::sqrt(dot3(w, w));
    if (lv == 0 || lw == 0) return fail(2);
    for (int k = 0; k < 3; ++k) {
        v[k] /= lv;
        w[k] /= lw;
    }
    m_a6tmxz(fixed, v, normal, frameA);
    m_a6tmxz(fixed, w, normal, frameB);
    *scale = lw / lv;
    return 0;
}

}  // namespace kv::a6

namespace {

// The arc's local frame (m_a6tm3z) and the arc taken into it.
void localArc(const double* arc3, double* frame, double* arc2)
{
    // Unlike arcInPlane3, nothing is checked here, so callers that divide by the radius test it
    // themselves.
    m_a6tm3z(arc3 + 6, arc3, arc3 + 10, frame);
    m_a6tr32(frame, arc3, 3, arc2);
    arc2[6] = arc3[9];
}

// Takes no notice of the radius sign. A full circle would yield 0, so callers handle it
// beforehand.
double ccwAngle(const double* arc)
{
    const double u[2] = {arc[0] - arc[4], arc[1] - arc[5]};
    const double v[2] = {arc[2] - arc[4], arc[3] - arc[5]};
    double theta = std::atan2(cross2(u, v), dot2(u, v));
    if (theta < 0) theta += twoPi();
    return theta;
}

// A positive phi turns counter-clockwise. The offset is taken first, so out may be the same point
// as from.
void turnAbout(const double* centre, const double* from, double phi, double* out)
{
    const double q[2] = {from[0] - centre[0], from[1] - centre[1]};
    const double c = std::cos(phi), s = std::sin(phi);
    out[0] = centre[0] + (q[0] * c - q[1] * s);
    out[1] = centre[1] + (q[0] * s + q[1] * c);
}

}  // namespace

extern "C" {

// The signed sweep lies in (0, 2 pi] for r >= 0 and in [-2 pi, 0) below. From (1, 0) to (0, 1) it
// is pi / 2 or -3 pi / 2. Ends in the same direction but not equal also count as a full turn.
KV_EXPORT int32_t m_a6aagl2(const double* arc, double* angle)
{
    const double r = arc[6];
    if (isFullArc2(arc)) {
        *angle = r > 0 ? twoPi() : -twoPi();
        return 0;
    }
    const double u[2] = {arc[0] - arc[4], arc[1] - arc[5]};
    const double v[2] = {arc[2] - arc[4], arc[3] - arc[5]};
    double theta = std::atan2(cross2(u, v), dot2(u, v));
    if (r >= 0) {
        if (theta <= 0) theta += twoPi();
    } else if (theta >= 0) {
        theta -= twoPi();
    }
    *angle = theta;
    return 0;
}

KV_EXPORT double m_a6aagl2f(const double* arc)
{
    double a = 0;
    m_a6aagl2(arc, &a);
    return a;
}

KV_EXPORT int32_t m_a6aagl(const double* arc, double* angle)
{
    const double r = arc[9];
    if (isFullArc3(arc)) {
        *angle = r > 0 ? twoPi() : -twoPi();
        return 0;
    }
    double theta = 0;
    // A failure of the angle routine always surfaces as 12, with angle left unwritten.
    if (m_a6vag3(arc, arc + 6, arc + 3, arc + 10, &theta) != 0) return fail(12);
    // Start and end in one direction make the full turn, as in 2D.
    if (r < 0) theta -= twoPi();
    else if (theta == 0) theta = twoPi();
    *angle = theta;
    return 0;
}

KV_EXPORT int32_t m_a6al(const double* arc, double* length)
{
    const double r = arc[6];
    if (std::fabs(r) <= eps()) return fail(1);
    if (isFullArc2(arc)) {
        *length = twoPi() * std::fabs(r);
        return 0;
    }
    // The clockwise arc covers what the counter-clockwise angle leaves over. From (2, 0) to (0, 2)
    // with r = -2, theta becomes 3 pi / 2 and the length 3 pi.
    double theta = ccwAngle(arc);
    if (r < 0) theta = twoPi() - theta;
    *length = std::fabs(r) * theta;
    return 0;
}

KV_EXPORT int32_t m_a6acar(const double* arc, double* area)
{
    const double r = arc[6];
    if (std::fabs(r) <= eps()) return fail(1);
    if (isFullArc2(arc)) {
        *area = pi() * r * std::fabs(r);
        return 0;
    }
    const double u[2] = {arc[0] - arc[4], arc[1] - arc[5]};
    const double v[2] = {arc[2] - arc[4], arc[3] - arc[5]};
    double theta = ccwAngle(arc);
    // Twice the triangle's signed area. It turns negative for sweeps over half a turn, so
    // subtracting it then adds the triangle, as the larger region needs. A quarter of the unit
    // circle gives (pi / 2 - 1) / 2, about 0.285.
    double c = cross2(u, v);
    if (r < 0) {
        theta = twoPi() - theta;
        c = -c;
    }
    *area = (r * r * theta - c) / 2;
    return 0;
}

// Pushes the chord's midpoint out to the circle, on the side where the arc runs. A full circle has
// no chord, and its midpoint is the point opposite the start.
KV_EXPORT int32_t m_a6amp(const double* arc, double* midpoint)
{
    const double* s = arc;
    const double* e = arc + 2;
    const double* c = arc + 4;
    const double r = arc[6];
    if (e[0] - s[0] == 0 && e[1] - s[1] == 0) {
        midpoint[0] = 2 * c[0] - s[0];
        midpoint[1] = 2 * c[1] - s[1];
        return 0;
    }
    const double m[2] = {(s[0] + e[0]) / 2 - c[0], (s[1] + e[1]) / 2 - c[1]};
    const double d[2] = {e[0] - s[0], e[1] - s[1]};
    const double mm = dot2(m, m);
    // The chord passes within a hundredth of the radius from the centre, so the direction of m is
    // mostly rounding. The chord's normal serves instead, and the sign of r picks its side: from
    // (1, 0) to (-1, 0) with r = 1 it gives (0, 1).
    if (r * r * 0.0001 > mm) {
        const double k = r / std::sqrt(dot2(d, d));
        midpoint[0] = c[0] + k * d[1];
        midpoint[1] = c[1] - k * d[0];
        return 0;
    }
    double w[2] = {d[1], -d[0]};
    // w points to the arc's side of the chord, and the dot product below flips f to match it. The
    // clockwise arc from (1, 0) to (0, 1) has w = (-1, -1) and its midpoint near (-0.707, -0.707).
    if (r < 0) { w[0] = -w[0]; w[1] = -w[1]; }
    const double k = r / std::sqrt(mm);
    const double f[2] = {k * m[0], k * m[1]};
    const double sign = dot2(f, w) < 0 ? -1.0 : 1.0;
    midpoint[0] = c[0] + sign * f[0];
    midpoint[1] = c[1] + sign * f[1];
    return 0;
}

KV_EXPORT void m_a6amp3(const double* arc, double* midpoint)
{
    const double* s = arc;
    const double* e = arc + 3;
    const double* c = arc + 6;
    const double r = arc[9];
    const double* n = arc + 10;
    if (isFullArc3(arc)) {
        for (int k = 0; k < 3; ++k) midpoint[k] = 2 * c[k] - s[k];
        return;
    }
    double m[3], d[3], w[3];
    for (int k = 0; k < 3; ++k) {
        m[k] = (s[k] + e[k]) / 2 - c[k];
        d[k] = e[k] - s[k];
    }
    // The cross product with the normal replaces the (dy, -dx) of the 2D form, and the two cases
    // then run alike.
    m_a6vep3(d, n, w);
    const double mm = dot3(m, m);
    if (r * r * 0.0001 > mm) {
        const double k = r / std::sqrt(dot3(w, w));
        for (int i = 0; i < 3; ++i) midpoint[i] = c[i] + k * w[i];
        return;
    }
    if (r < 0) for (double& x : w) x = -x;
    const double k = r / std::sqrt(mm);
    const double f[3] = {k * m[0], k * m[1], k * m[2]};
    const double sign = dot3(f, w) < 0 ? -1.0 : 1.0;
    for (int i = 0; i < 3; ++i) midpoint[i] = c[i] + sign * f[i];
}

KV_EXPORT void m_a6amlp(const double* arc, double s, double* point)
{
    if (arc[6] == 0) {
        copy2(arc, point);  // a circle of no size: every point is its start
        return;
    }
    // Dividing by the signed radius makes a positive s follow the arc's direction. s is not
    // limited to the arc's length: beyond it the point continues around the circle.
    turnAbout(arc + 4, arc, s / arc[6], point);
}

KV_EXPORT void m_a6amlpe(const double* arc, double s, double* point)
{
    if (arc[6] == 0) {
        copy2(arc + 2, point);
        return;
    }
    // Measured from the end, a positive s runs past the arc and a negative one goes back into it.
    turnAbout(arc + 4, arc + 2, s / arc[6], point);
}

KV_EXPORT void m_a63amlp(const double* arc, double s, double* point)
{
    if (arc[9] == 0) {
        copy3(arc, point);
        return;
    }
    double frame[12], a2[7], p[2];
    localArc(arc, frame, a2);
    m_a6amlp(a2, s, p);
    m_a6tri23(frame, p, 1, point);
}

KV_EXPORT void m_a63amlpe(const double* arc, double s, double* point)
{
    if (arc[9] == 0) {
        copy3(arc + 3, point);
        return;
    }
    double frame[12], a2[7], p[2];
    localArc(arc, frame, a2);
    m_a6amlpe(a2, s, p);
    m_a6tri23(frame, p, 1, point);
}

// Writes n + 1 points, so the array must hold one more than n. The step carries the arc's sign: a
// full clockwise circle in 4 parts steps by -pi / 2.
KV_EXPORT int32_t m_a6advn(const double* arc, int32_t n, double* points, double* step)
{
    if (n <= 0) return fail(1);
    const double angle = m_a6aagl2f(arc) / n;
    const double c = std::cos(angle), s = std::sin(angle);
    double x = arc[0] - arc[4], y = arc[1] - arc[5];
    for (int32_t i = 0; i < n; ++i) {
        points[2 * i] = x + arc[4];
        points[2 * i + 1] = y + arc[5];
        // nx is held back because y still needs the old x.
        const double nx = x * c - y * s;
        y = x * s + y * c;
        x = nx;
    }
    // The end is copied from the arc, so the rounding gathered by the repeated turns does not show
    // in the last point.
    points[2 * n] = arc[2];
    points[2 * n + 1] = arc[3];
    *step = angle;
    return 0;
}

KV_EXPORT int32_t m_a6adv3(const double* arc, int32_t n, double* points, double* step)
{
    if (n <= 0) return fail(1);
    double frame[12], a2[7];
    localArc(arc, frame, a2);
    // The n + 1 planar points use 2n + 2 of the 3n + 3 places, which lets one array serve both
    // stages.
    m_a6advn(a2, n, points, step);
    m_a6tri23(frame, points, n, points);  // last first: no 2D point is overwritten unread
    // Both ends come straight from the arc and carry no rounding from the frame.
    copy3(arc, points);
    copy3(arc + 3, points + 3 * n);
    return 0;
}

KV_EXPORT void m_a6abox(const double* arc, double* box, int32_t flag)
{
    if (isFullArc2(arc)) {
        m_a6cbox(arc + 4, box, flag);
        return;
    }
    const double r = arc[6];
    const double R = std::fabs(r);
    // m_a6oboxp receives the ends in counter-clockwise order, followed by the four extreme points
    // of the circle in the same sense.
    const double* f = r > 0 ? arc : arc + 2;
    const double* t = r > 0 ? arc + 2 : arc;
    const double cx = arc[4], cy = arc[5];
    const double right[2] = {cx + R, cy}, top[2] = {cx, cy + R};
    const double left[2] = {cx - R, cy}, bottom[2] = {cx, cy - R};
    double b[4];
    m_a6oboxp(f, t, right, top, left, bottom, b);
    if (flag != 0) m_a6box2set(b, box);
    else std::memcpy(box, b, sizeof b);
}

KV_EXPORT void m_a6abox3(const double* arc, double* box, int32_t flag)
{
    const double r = arc[9];
    if (r == 0) {
        // No circle to follow: the box of the two ends.
        m_a6box3(arc, 2, box, flag);
        return;
    }
    // The arc is rewritten as an elliptical arc with two equal radii, the sign staying on the
    // first. The X axis points to the start, and r == 0 had to leave earlier because of the
    // division.
    double e[17];
    std::memcpy(e, arc, 9 * sizeof(double));
    e[9] = r;
    e[10] = std::fabs(r);
    const double R = std::fabs(r);
    for (int k = 0; k < 3; ++k) e[11 + k] = (arc[k] - arc[6 + k]) / R;
    copy3(arc + 10, e + 14);
    m_a6obox3(e, box, flag);
}

// Tags are 0 off the arc, 1 start, 2 within, 3 end. The distance from the centre is not tested, so
// the caller must know that the point is on the circle; for a full circle the answer is 2 for any
// point.
KV_EXPORT void m_a6apck(const double* arc, const double* point, int32_t* pos)
{
    if (isFullArc2(arc)) {
        *pos = 2;
        return;
    }
    if (dist2sq(point, arc) <= eps2()) {
        *pos = 1;
        return;
    }
    if (dist2sq(point, arc + 2) <= eps2()) {
        *pos = 3;
        return;
    }
    // Taking the ends in counter-clockwise order lets one pair of cross products serve both
    // directions.
    const double* A = arc[6] >= 0 ? arc : arc + 2;
    const double* B = arc[6] >= 0 ? arc + 2 : arc;
    const double a[2] = {A[0] - arc[4], A[1] - arc[5]};
    const double b[2] = {B[0] - arc[4], B[1] - arc[5]};
    const double x[2] = {point[0] - arc[4], point[1] - arc[5]};
    // Up to half a turn, the point must lie left of a and right of b. Beyond that, the gap is
    // tested instead: with a = (0, 1) and b = (1, 0), the point (0.6, 0.8) gives -0.6 and -0.8 and
    // is off the arc.
    if (cross2(a, b) >= 0) *pos = cross2(a, x) > 0 && cross2(x, b) > 0 ? 2 : 0;
    else *pos = cross2(a, x) < 0 && cross2(x, b) < 0 ? 0 : 2;
}

KV_EXPORT void m_a6apn1(const double* arc, const double* point, int32_t* pos)
{
    // Adds the distance test that m_a6apck leaves out.
    const double d = std::sqrt(dist2sq(point, arc + 4));
    if (std::fabs(d - std::fabs(arc[6])) > eps()) {
        *pos = 0;
        return;
    }
    m_a6apck(arc, point, pos);
}

KV_EXPORT int32_t m_a63apck(const double* arc, const double* point, int32_t* pos)
{
    double a2[7], local[3];
    if (int32_t st = arcInPlane3(arc, point, a2, local); st != 0) return st;
    m_a6apck(a2, local, pos);
    return 0;
}

// Judges the point by its projection into the arc's plane, with no test of its height, whereas
// m_a63apck returns 2 for a point off the plane.
KV_EXPORT void m_a6apck3(const double* arc, const double* point, int32_t* pos)
{
    double frame[12], a2[7], p[2];
    localArc(arc, frame, a2);
    m_a6tr32(frame, point, 1, p);
    m_a6apck(a2, p, pos);
}

// The list holds k - 2 arc points, then the centre, then an entry starting with the radius. It
// must have room for one more entry, as must tags. Index is where the point was found or inserted,
// or -1 if it lies on no part.
KV_EXPORT void m_a6aisr(double* list, int32_t* tags, int32_t* k, const double* point,
                        int32_t* index)
{
    const int32_t count = *k;
    const double* centre = list + 2 * (count - 2);
    const double r = list[2 * (count - 1)];
    for (int32_t j = 1; j <= count - 3; ++j) {
        // Each trial arc runs from the first point to point j, so the first one that contains the
        // point places it between j - 1 and j.
        const double sub[7] = {list[0], list[1], list[2 * j], list[2 * j + 1],
                               centre[0], centre[1], r};
        int32_t pos = 0;
        m_a6apck(sub, point, &pos);
        if (pos == 0) continue;
        if (pos == 1) { *index = 0; return; }
        if (pos == 3) { *index = j; return; }
        // The centre and radius move up too. With k = 5 and j = 2, the three entries from 2 to 4
        // shift by one and slot 2 becomes free.
        std::memmove(list + 2 * (j + 1), list + 2 * j, sizeof(double) * 2 * (count - j));
        std::memmove(tags + j + 1, tags + j, sizeof(int32_t) * (count - j));
        copy2(point, list + 2 * j);
        tags[j] = 0;
        *k = count + 1;
        *index = j;
        return;
    }
    *index = -1;
}

}  // extern "C"
