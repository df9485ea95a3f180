// Building coordinate systems from points and directions.
//
// Invariants
//  - Builders compute in locals and write the whole record at the end.
//  - No builder leaves a non-finite axis: every degenerate input falls back
//    to an auxiliary direction chosen from the components of the given axis
//    (or, where no axis is given at all, to the identity axes).
#include <cmath>
#include <cstring>

#include "hlwa6/coordsys.h"
#include "hlwa6/matrix.h"
#include "hlwa6/plane.h"
#include "hlwa6/vector.h"
#include "frame/vecops.h"
#include "kernel.h"

using kv::fail;
using kv::a6::eps2;
using kv::a6::dot3;
using kv::a6::cross3;

namespace {

using Index = std::ptrdiff_t;

void sub(const double* a, const double* b, double* out)
{
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}

bool isZero(const double* v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }

// unit(v) in place when v is not exactly zero (a zero v stays as it is).
void unit(double* v) { m_a6vnrm3(v, v); }

// The record is twelve doubles: origin, X, Y, Z. Gathering them in r before the copy lets out
// overlap the vectors passed in, so a system can be rebuilt over its own inputs.
void write(double* out, const double* o, const double* x, const double* y, const double* z)
{
    const double r[12] = {o[0], o[1], o[2], x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]};
    std::memcpy(out, r, sizeof r);
}

void identityAt(const double* o, double* out)
{
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    write(out, o, x, y, z);
}

// The in-plane auxiliary vector of m_a6tm3: overwrites two components of v
// from x (which must not be exactly zero).
void auxiliaryInPlane(const double* x, double* v)
{
    // Each branch swaps two components of x, one of them negated, into v, and the pair always
    // includes the largest component of x. The matching component of x cross v is then the sum of
    // those two squares, which is nonzero whatever the untouched component of v holds. For x = (1,
    // 0, 0) and v = (2, 0, 0) the second branch gives v = (0, 1, 0), and the cross product is (0,
    // 0, 1).
    const double a = x[0] * x[0], b = x[1] * x[1], c = x[2] * x[2];
    if (a > b) {
        if (b > c) {
            v[0] = x[2];
            v[2] = -x[0];
        } else if (a > c) {
            v[0] = -x[1];
            v[1] = x[0];
        } else {
            v[1] = -x[2];
            v[2] = x[1];
        }
    } else if (a > c) {
        v[1] = -x[2];
        v[2] = x[1];
    } else if (b > c) {
        v[0] = -x[1];
        v[1] = x[0];
    } else {
        v[0] = x[2];
        v[2] = -x[0];
    }
}

// The auxiliary vector of m_a6tm3x, built from the squares of d's components.
void auxiliaryFromSquares(const double* d, double* h)
{
    // a itself keeps its true value, so an exactly zero d yields a zero h; both callers turn such
    // a d away beforehand.
    double a = d[0] * d[0];
    const double b = d[1] * d[1], c = d[2] * d[2];
    const double aa = a + b + c == 0 ? 1 : a;  // for the comparisons only
    if (aa > b) {
        if (b > c) {
            h[0] = c; h[1] = 0; h[2] = -a;
        } else if (aa > c) {
            h[0] = -b; h[1] = a; h[2] = 0;
        } else {
            h[0] = 0; h[1] = -c; h[2] = b;
        }
    } else if (aa > c) {
        h[0] = 0; h[1] = -c; h[2] = b;
    } else if (b > c) {
        h[0] = -b; h[1] = a; h[2] = 0;
    } else {
        h[0] = c; h[1] = 0; h[2] = -a;
    }
}

// O, X = unit(xp), Z = unit(xp x v), Y = Z x X, with the auxiliary vector
// when the cross product is degenerate (|Z'|^2 <= limit).
void frameFromTwo(const double* o, const double* xin, const double* vin, double limit, double* out)
{
    // Working copies, because the fallback below rewrites v and may set xp.
    double xp[3] = {xin[0], xin[1], xin[2]};
    double v[3] = {vin[0], vin[1], vin[2]};
    double zp[3];
    cross3(xp, v, zp);
    // The cross product is not normalised, so the limit applies to the product of both lengths and
    // the sine of the angle, squared. A limit of 0 leaves the fallback to an exactly zero product.
    if (dot3(zp, zp) <= limit) {
        // Must come before auxiliaryInPlane, which needs a nonzero x. With both inputs zero, xp
        // becomes (1, 0, 0), v becomes (0, 1, 0) and the axes come out as the identity.
        if (isZero(xp)) xp[0] = 1;
        auxiliaryInPlane(xp, v);
        cross3(xp, v, zp);
    }
    unit(zp);
    unit(xp);
    double y[3];
    cross3(zp, xp, y);
    write(out, o, xp, y, zp);
}

// m_a6tm3z: Z = zaxis, Y = unit(zaxis x (P - O)), X = Y x Z.
void frameFromZ(const double* o, const double* p, const double* z, double* out)
{
    double xp[3], yp[3];
    sub(p, o, xp);
    // z is used as given: it is written out unchanged, and X = Y x Z takes its length, so callers
    // wanting a unit frame pass a unit z.
    cross3(z, xp, yp);
    if (dot3(yp, yp) <= eps2()) {
        // Puts a 1 into the component of P - O where z has its smallest square, to pull the vector
        // off the line of z. For z = (0, 0, 1) and P - O = (0, 0, 5), xp becomes (1, 0, 5), which
        // gives Y = (0, 1, 0) and X = (1, 0, 0).
        const double a = z[0] * z[0], b = z[1] * z[1], c = z[2] * z[2];
        if (a > b) xp[b > c ? 2 : 1] = 1;
        else xp[a <= c ? 0 : 2] = 1;
        cross3(z, xp, yp);
    }
    unit(yp);
    double x[3];
    cross3(yp, z, x);
    write(out, o, x, yp, z);
}

// m_a6tm3x: X = d unchanged, Z = unit(d x H), Y = Z x d.
void frameFromX(const double* o, const double* d, double* out)
{
    // A nonzero d goes through auxiliaryFromSquares: d = (0, 0, 1) gives h = (1, 0, 0), Z = (0, 1,
    // 0) and Y = (1, 0, 0). Y carries the length of d, since Z is unit and d is not normalised
    // here.
    if (isZero(d)) return identityAt(o, out);
    double h[3], z[3], y[3];
    auxiliaryFromSquares(d, h);
    cross3(d, h, z);
    unit(z);
    cross3(z, d, y);
    write(out, o, d, y, z);
}

}  // namespace

extern "C" {

KV_EXPORT void m_a6tm2(const double* p0, const double* p1, double* out)
{
    double x[2] = {p1[0] - p0[0], p1[1] - p0[1]};
    // Coincident points have no direction, so X falls back to (1, 0) instead of being normalised.
    if (x[0] == 0 && x[1] == 0) x[0] = 1;
    else m_a6vnrm2(x, x);
    const double r[6] = {p0[0], p0[1], x[0], x[1], -x[1], x[0]};
    std::memcpy(out, r, sizeof r);
}

// d is taken as it is: both axes get its length, and a zero d gives zero axes.
KV_EXPORT void m_a6tm2x(const double* p0, const double* d, double* out)
{
    const double r[6] = {p0[0], p0[1], d[0], d[1], -d[1], d[0]};
    std::memcpy(out, r, sizeof r);
}

KV_EXPORT void m_a6tm3(const double* o, const double* p, const double* q, double* out)
{
    double xp[3], v[3];
    sub(p, o, xp);
    sub(q, o, v);
    frameFromTwo(o, xp, v, eps2(), out);
}

KV_EXPORT void m_a6tm3xyv(const double* o, const double* d, const double* v, double* out)
{
    // Only an exactly vanishing cross product needs the auxiliary vector.
    frameFromTwo(o, d, v, 0.0, out);
}

KV_EXPORT void m_a6tm3xzv(const double* o, const double* d, const double* w, double* out)
{
    // The zero cases must be sorted out before the cross product: both zero gives the identity,
    // one zero leaves the other direction to fix the frame alone.
    if (isZero(d) && isZero(w)) return identityAt(o, out);
    if (isZero(w)) {
        double x[3] = {d[0], d[1], d[2]};
        unit(x);
        return frameFromX(o, x, out);
    }
    double z[3] = {w[0], w[1], w[2]};
    unit(z);
    // Passing o as the point makes P - O zero, which forces frameFromZ onto its auxiliary
    // direction.
    if (isZero(d)) return frameFromZ(o, o, z, out);
    double x[3] = {d[0], d[1], d[2]}, y[3];
    unit(x);
    // Neither X nor Z is adjusted to the other, so Y has unit length only when d and w are
    // perpendicular.
    cross3(z, x, y);
    write(out, o, x, y, z);
}

KV_EXPORT void m_a6tm3x(const double* o, const double* d, double* out) { frameFromX(o, d, out); }

KV_EXPORT void m_a6tm3y(const double* o, const double* p, const double* yaxis, double* out)
{
    if (isZero(yaxis)) return identityAt(o, out);
    double xp[3], z[3], x[3];
    sub(p, o, xp);
    cross3(xp, yaxis, z);
    // P lies on the Y line through O, or on O itself. For yaxis = (0, 1, 0), h is (-1, 0, 0),
    // which leads to Z = (0, 0, -1) and X = (-1, 0, 0).
    if (isZero(z)) {
        double h[3];
        auxiliaryFromSquares(yaxis, h);
        cross3(h, yaxis, z);
    }
    unit(z);
    cross3(yaxis, z, x);
    write(out, o, x, yaxis, z);
}

KV_EXPORT int32_t m_a6tm3z(const double* o, const double* p, const double* zaxis, double* out)
{
    // The failure still writes a usable system, so out is valid whatever the status.
    if (isZero(zaxis)) {
        identityAt(o, out);
        return fail(1);
    }
    const double z[3] = {zaxis[0], zaxis[1], zaxis[2]};
    frameFromZ(o, p, z, out);
    return 0;
}

// Both axes are copied unchecked; the caller supplies perpendicular unit vectors if the result is
// to be orthonormal.
KV_EXPORT void m_a6tmxz(const double* o, const double* xaxis, const double* zaxis, double* out)
{
    double y[3];
    cross3(zaxis, xaxis, y);
    write(out, o, xaxis, y, zaxis);
}

KV_EXPORT void m_a6tvm(const double* eye, const double* target, const double* up, double* out)
{
    double z[3], back[3], u[3], x[3], y[3];
    sub(target, eye, z);
    if (isZero(z)) z[1] = 1;  // no line of sight: look along +Y
    unit(z);
    back[0] = -z[0];
    back[1] = -z[1];
    back[2] = -z[2];
    // back stays unnormalised here; only when eye and target coincide does it keep the reverse of
    // the +Y default.
    if (!(target[0] == eye[0] && target[1] == eye[1] && target[2] == eye[2])) sub(eye, target, back);
    // up is a point, not a direction: the eye is subtracted from it.
    sub(up, eye, u);
    cross3(u, back, x);
    // The up point lies on the line of sight. World Z takes over, and world Y when the view itself
    // runs along world Z.
    if (isZero(x)) {
        const double worldZ[3] = {0, 0, 1};
        cross3(worldZ, back, x);
        if (isZero(x)) {
            const double worldY[3] = {0, 1, 0};
            cross3(worldY, back, x);
        }
    }
    unit(x);
    cross3(back, x, y);
    unit(y);
    // Z points from the eye to the target while Y was built from the opposite vector, so the axes
    // are left-handed. Eye (0, 0, 0), target (0, 5, 0) and up (0, 0, 1) give X = (1, 0, 0), Y =
    // (0, 0, 1), Z = (0, 1, 0).
    write(out, eye, x, y, z);
}

KV_EXPORT int32_t m_a6tm3ppz(const double* p0, const double* q0, const double* p1,
                             const double* q1, double* out, double* scale)
{
    const double d1[2] = {p1[0] - p0[0], p1[1] - p0[1]};
    const double l1 = d1[0] * d1[0] + d1[1] * d1[1];
    // Returns before scale or out is written.
    if (l1 <= eps2()) return fail(2);
    const double d2[2] = {q1[0] - q0[0], q1[1] - q0[1]};
    *scale = std::sqrt((d2[0] * d2[0] + d2[1] * d2[1]) / l1);
    double theta = 0;  // a zero target segment turns by nothing
    m_a6vagl(2, d1, d2, &theta);
    const double c = std::cos(-theta), s = std::sin(-theta);
    const double a[12] = {p0[0], p0[1], 0, c, s, 0, -s, c, 0, 0, 0, 1};
    // Composing with an origin of -q0 adds q0 to the local coordinates, so p0 lands on q0. The
    // system only turns and shifts; the caller applies scale itself. For p0 = (0, 0), q0 = (5, 0)
    // and theta = +90 degrees, X is (0, -1), Y is (1, 0) and the origin (0, 5), which takes (1, 0)
    // to (5, 1).
    const double b[12] = {-q0[0], -q0[1], 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    m_a6tcm3(a, b, out);
    return 0;
}

KV_EXPORT int32_t m_a6tmlxx(const double* points, int32_t n, int32_t stride, double* out)
{
    if (n < 1) {
        const double origin[3] = {0, 0, 0};
        identityAt(origin, out);
        return 0;
    }
    const double* p0 = points;
    // stride counts doubles, and widening it before the multiplication keeps long lists from
    // overflowing int32_t.
    auto at = [&](int32_t k) { return points + static_cast<Index>(stride) * k; };
    // Leading points within eps of the first are skipped, since they give no usable X direction.
    int32_t qi = -1;
    for (int32_t k = 1; k < n; ++k) {
        double w[3];
        sub(at(k), p0, w);
        if (dot3(w, w) > eps2()) {
            qi = k;
            break;
        }
    }
    if (qi < 0) {
        identityAt(p0, out);
        return 0;
    }
    const double* q = at(qi);
    double normal[3];
    // A normal found for the whole list becomes Z, and q then only sets the direction of X.
    if (m_a6pnrx(points, n, stride, normal) == 0) {
        frameFromZ(p0, q, normal, out);
        return 0;
    }
    double e[3];
    sub(q, p0, e);
    // If no later point leaves the line through p0 and q, third stays q. m_a6tm3 then sees two
    // equal vectors and picks its auxiliary direction.
    const double* third = q;
    for (int32_t k = qi + 1; k < n; ++k) {
        double w[3], c[3];
        sub(at(k), p0, w);
        cross3(e, w, c);
        if (dot3(c, c) > eps2()) {
            third = at(k);
            break;
        }
    }
    m_a6tm3(p0, q, third, out);
    return 0;
}

KV_EXPORT int32_t m_a6tml3(const double* points, int32_t n, double* out)
{
    return m_a6tmlxx(points, n, 3, out);
}

KV_EXPORT int32_t m_a6tmlt(const double* points, int32_t n, double* out)
{
    return m_a6tmlxx(points, n, 3, out);
}

KV_EXPORT int32_t m_a6tml6(const double* points, int32_t n, double* out)
{
    return m_a6tmlxx(points, n, 6, out);
}

KV_EXPORT int32_t m_a6tmlzx(const double* points, int32_t n, int32_t stride,
                            const double* zaxis, double* out)
{
    // The first point is used as origin without a test of n, so the list must hold at least one
    // point.
    const double* p0 = points;
    // q stays at p0 when the points coincide, and m_a6tm3z then chooses X from zaxis alone.
    const double* q = p0;
    for (int32_t k = 1; k < n; ++k) {
        const double* p = points + static_cast<Index>(stride) * k;
        double w[3];
        sub(p, p0, w);
        if (dot3(w, w) > eps2()) {
            q = p;
            break;
        }
    }
    return m_a6tm3z(p0, q, zaxis, out);
}

KV_EXPORT int32_t m_a6tmlz(const double* points, int32_t n, const double* zaxis, double* out)
{
    return m_a6tmlzx(points, n, 3, zaxis, out);
}

KV_EXPORT int32_t m_a6tml(const double* points, int32_t n, double hint, double* out)
{
    const double* p0 = points;
    auto at = [&](int32_t k) { return points + 3 * static_cast<Index>(k); };
    const double* p = p0;
    const double* q = p0;
    bool degenerate = true;
    // Two points cannot fix a plane, so degenerate stays true and hint decides.
    if (n == 2) {
        p = q = at(1);
    } else if (n > 2) {
        double best = -1;
        for (int32_t k = 1; k < n; ++k) {
            double w[3];
            sub(at(k), p0, w);
            const double d = dot3(w, w);
            if (d > best) {
                best = d;
                p = at(k);
            }
        }
        if (best > eps2()) {
            const double len = std::sqrt(best);
            double x[3];
            sub(p, p0, x);
            // With a unit x, the squared cross product below is the squared distance from the line
            // p0-p, which can be compared with eps2 directly.
            for (double& c : x) c /= len;
            double bestCross = -1;
            for (int32_t k = 1; k < n; ++k) {
                double w[3], c[3];
                sub(at(k), p0, w);
                cross3(x, w, c);
                const double v = dot3(c, c);
                // The strict test keeps the first of equally distant points, so the result follows
                // list order.
                if (v > bestCross) {
                    bestCross = v;
                    q = at(k);
                }
            }
            degenerate = bestCross <= eps2();
        }
    }
    if (!degenerate) {
        m_a6tm3(p0, p, q, out);
        return 0;
    }
    // hint matters only for collinear or coincident points; between -0.9 and 0.9 it is ignored and
    // m_a6tm3 settles the plane.
    if (hint > 0.9) frameFromZ(p0, p, kv::a6::kWorldZ, out);
    else if (hint < -0.9) frameFromZ(p0, p, kv::a6::kWorldZNeg, out);
    else m_a6tm3(p0, p, q, out);
    return 0;
}

KV_EXPORT void m_a6tpln(int32_t mode, double* out)
{
    static constexpr double kPlanes[3][12] = {
        {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1},
        {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0},
        {0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0},
    };
    // The modes are the XY, XZ and YZ planes, each right-handed, which is why mode 2 has Z = (0,
    // -1, 0). Another mode gives twelve zeros, not the identity.
    if (mode >= 1 && mode <= 3) std::memcpy(out, kPlanes[mode - 1], sizeof kPlanes[0]);
    else std::memset(out, 0, sizeof kPlanes[0]);
}

KV_EXPORT void m_a6tpbk(int32_t mode, const double* p, const double* q, double* out)
{
    double r[3];
    // Replaces the two coordinates that span the plane and keeps the third from p. With p = (1, 2,
    // 3) and q = (8, 9), mode 1 gives (8, 9, 3), mode 2 gives (8, 2, 9) and other modes give (1,
    // 8, 9).
    if (mode == 1) {
        r[0] = q[0]; r[1] = q[1]; r[2] = p[2];
    } else if (mode == 2) {
        r[0] = q[0]; r[1] = p[1]; r[2] = q[1];
    } else {
        r[0] = p[0]; r[1] = q[0]; r[2] = q[1];
    }
    std::memcpy(out, r, sizeof r);
}

}  // extern "C"
