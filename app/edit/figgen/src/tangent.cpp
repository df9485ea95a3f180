// Rectangles and tangent circles on a window's work plane, made in the
// plane's own 2D frame and carried back into the coordinate system.
#include <cmath>

#include "db/coordsys.h"
#include "figgen/helpers.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "hlwa6/circle.h"
#include "hlwa6/distance.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwaz/status.h"

namespace {

using kv::figgen::hooks;

// Builds rectangles and tangent circles by flattening the input into a window's work plane,
// solving in x and y, and carrying the answer back to 3D. The circle routines share Plane for both
// conversions and end in done, which checks the radius and fills the outputs. Parameter 1 supplies
// a fixed radius when its key state is 3; otherwise the radius follows from the given point.
// Refusals return m_azerr(2).
double eps()
{
    double e = 0;
    m_a6z7eg(&e);
    return e;
}

// Holds the window's frame for one call. Its last three values are the plane's normal, and back()
// places points at local height 0.
struct Plane {
    double frame[12];
    explicit Plane(int32_t window, int32_t system) { hooks().frameToWorkPlane(system, window, frame); }
    // 3D points of the system to plane x, y.
    void to2(const double* points, int32_t n, double* out) const { m_a6tr32(frame, points, n, out); }
    void back(const double* xy, double* out) const
    {
        const double local[3] = {xy[0], xy[1], 0};
        m_a6tri3(frame, local, 1, out);
    }
    void normal(double* out) const
    {
        for (int i = 0; i < 3; ++i) out[i] = frame[9 + i];
    }
};

double dot2(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1]; }

bool unit2(double* v)
{
    const double l = std::hypot(v[0], v[1]);
    if (!(l > 0)) return false;
    v[0] /= l;
    v[1] /= l;
    return true;
}

int32_t done(const Plane& pl, const double* tangent2, const double* centre2, double r, double* tangent,
             double* centre, double* radius, double* normal)
{
    // Written as a negated comparison so that a NaN radius is refused too. The outputs are
    // untouched on refusal.
    if (!(r >= eps()) || !std::isfinite(r)) return m_azerr(2);
    pl.back(tangent2, tangent);
    pl.back(centre2, centre);
    *radius = r;
    pl.normal(normal);
    return 0;
}

}  // namespace

int32_t apWpRectangle(int32_t window, const double* p, const double* q, double* corners)
{
    double frame[12];
    hooks().frameToWorkPlane(a7CurrentCoordSystem(), window, frame);
    double lp[3], lq[3];
    m_a6tr3(frame, p, lp);
    m_a6tr3(frame, q, lq);
    // Corners run p, along x, q, along y: local p (0,0) and q (4,3) give (0,0), (4,0), (4,3),
    // (0,3). All four take p's height, so q's own height is dropped.
    const double local[12] = {lp[0], lp[1], lp[2], lq[0], lp[1], lp[2], lq[0], lq[1], lp[2], lp[0], lq[1], lp[2]};
    m_a6tri3(frame, local, 4, corners);
    return 0;
}

int32_t apCircleLineTangent(int32_t window, int32_t system, const double* line, const double* q, double* tangent,
                            double* centre, double* radius, double* normal)
{
    const Plane pl(window, system);
    double l2[4], q2[2];
    pl.to2(line, 2, l2);
    pl.to2(q, 1, q2);
    double foot[2] = {}, dist = 0;
    // Kept so that a failed helper's status can be undone before this routine sets its own.
    const int32_t saved = azerr;
    if (m_a6bdf1(2, q2, l2, foot, &dist) != 0 || !(dist >= eps())) {
        azerr = saved;
        return m_azerr(2);
    }
    // By default the circle is centred on q and its radius is the distance to the line. With a
    // fixed radius the centre is taken from the segment running from the foot to q instead.
    double c2[2] = {q2[0], q2[1]};
    double r = dist;
    if (apParamKeyStates[1] == 3) {
        r = apParamValuesD[1];
        const double seg[4] = {foot[0], foot[1], q2[0], q2[1]};
        if (m_a6bmdp(2, seg, r, c2) != 0) {
            azerr = saved;
            return m_azerr(2);
        }
    }
    return done(pl, foot, c2, r, tangent, centre, radius, normal);
}

int32_t apCircle2LineTangent(int32_t window, int32_t system, const double* line1, const double* line2,
                             const double* point, double* tangent, double* centre, double* radius, double* normal)
{
    const Plane pl(window, system);
    double a[4], b[4], p[2];
    pl.to2(line1, 2, a);
    pl.to2(line2, 2, b);
    pl.to2(point, 1, p);
    double cross[2] = {};
    int32_t kind = 0;
    m_a6bcc1(a, b, cross, &kind);
    if (kind == 0) return m_azerr(2);
    const int32_t saved = azerr;
    double foot[2] = {}, c[2] = {};
    double r = 0;
    if (apParamKeyStates[1] == 3) {
        double out[4] = {};
        if (m_a6cia(a, b, apParamValuesD[1], p, out) != 0) {
            azerr = saved;
            return m_azerr(2);
        }
        // The first pair in out is the tangent point, the second the centre.
        return done(pl, out, out + 2, apParamValuesD[1], tangent, centre, radius, normal);
    }
    if (kind == -1) {
        // Parallel: the centre on the middle line.
        const double mid[4] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[0] + b[0]) / 2 + (a[2] - a[0]),
                               (a[1] + b[1]) / 2 + (a[3] - a[1])};
        double d = 0, along[2] = {a[2] - a[0], a[3] - a[1]};
        if (m_a6bdf1(2, p, mid, c, &d) != 0 || !unit2(along)) {
            azerr = saved;
            return m_azerr(2);
        }
        // The centre lies on the middle line, so its distance to the first line is half the gap
        // and serves as the radius.
        if (m_a6bdf1(2, c, a, foot, &r) != 0) {
            azerr = saved;
            return m_azerr(2);
        }
        if (r > d) {
            // Slides the centre along the lines until the circle passes through the point. For
            // lines y = 0 and y = 4 and point (3,1), r is 2, d is 1 and the slide is 1.73, so the
            // centre is about (1.27,2), which is 2 from the point. The foot moves with it and is
            // found again.
            const double back = std::sqrt(r * r - d * d);
            c[0] -= back * along[0];
            c[1] -= back * along[1];
            double dd = 0;
            m_a6bdf1(2, c, a, foot, &dd);
        }
        return done(pl, foot, c, r, tangent, centre, radius, normal);
    }
    double u1[2] = {a[2] - a[0], a[3] - a[1]}, u2[2] = {b[2] - b[0], b[3] - b[1]};
    if (!unit2(u1) || !unit2(u2)) return m_azerr(2);
    int32_t s1 = 0, s2 = 0;
    m_a6bcn1(p, a, &s1);
    m_a6bcn1(p, b, &s2);
    double bis[2];
    // Two crossing lines have two bisectors. For lines along x and y, a point at (1,3) is on
    // opposite sides and takes (1,1); one at (-1,3) is on the same side of both and takes (-1,1).
    if (s1 * s2 < 1) {
        bis[0] = u1[0] + u2[0];
        bis[1] = u1[1] + u2[1];
    } else {
        bis[0] = -(u1[1] + u2[1]);
        bis[1] = u1[0] + u2[0];
    }
    double d[2] = {p[0] - cross[0], p[1] - cross[1]};
    const double l = std::hypot(d[0], d[1]);
    if (!unit2(bis) || !unit2(d)) return m_azerr(2);
    // The line and bisector directions are turned to the point's side of the crossing.
    if (dot2(u1, d) < 0) u1[0] = -u1[0], u1[1] = -u1[1];
    if (dot2(bis, d) < 0) bis[0] = -bis[0], bis[1] = -bis[1];
    const double s = dot2(bis, u1), v = dot2(bis, d);
    if (std::fabs(s) < 1e-100 || v < s) return m_azerr(2);
    // The smaller root of t*t*s*s - 2*t*l*v + l*l = 0, giving the circle nearer the crossing. For
    // the x and y axes and point (2,2), t is about 1.657, and the centre (1.17,1.17) has radius
    // 1.17. max() guards the root against a tiny negative from rounding.
    const double t = l * (v - std::sqrt(std::max(v * v - s * s, 0.0))) / (s * s);
    c[0] = cross[0] + t * bis[0];
    c[1] = cross[1] + t * bis[1];
    r = std::hypot(p[0] - c[0], p[1] - c[1]);
    double dd = 0;
    if (m_a6bdf1(2, c, a, foot, &dd) != 0) {
        azerr = saved;
        return m_azerr(2);
    }
    return done(pl, foot, c, r, tangent, centre, radius, normal);
}

int32_t apRectCorners(int32_t w, const double* p, const double* q, double* c) { return apWpRectangle(w, p, q, c); }

int32_t apCircleTouchLine(int32_t window, const double* line, const double* q, double* tangent, double* centre,
                          double* radius, double* normal)
{
    // The line and q are read in the current coordinate system, and the results come back in it.
    return apCircleLineTangent(window, a7CurrentCoordSystem(), line, q, tangent, centre, radius, normal);
}

int32_t apCircleTouchTwoLines(int32_t window, const double* line1, const double* line2, const double* point,
                              double* tangent, double* centre, double* radius, double* normal)
{
    return apCircle2LineTangent(window, a7CurrentCoordSystem(), line1, line2, point, tangent, centre, radius,
                                normal);
}
