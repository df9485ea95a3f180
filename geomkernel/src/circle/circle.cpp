// Circles: boxes, crossings with lines, segments and circles, tangents,
// divisions, the inscribed circle of an angle and the smallest enclosing
// circle.
//
// Invariants
//  - Every test uses |r|; the sign of a radius only turns divisions.
//  - Nothing is written to an output of a failed call beyond what the
//    routine's contract names.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "arc/curves.h"
#include "hlwa6/arc.h"
#include "hlwa6/box.h"
#include "hlwa6/circle.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/distance.h"
#include "hlwa6/ellipse.h"
#include "hlwa6/segment.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"

using kv::fail;
using namespace kv::a6;

namespace {

// Circle on the diameter P Q: centre and squared radius.
void diameterCircle(const double* p, const double* q, double* centre, double* r2)
{
    centre[0] = (p[0] + q[0]) / 2;
    centre[1] = (p[1] + q[1]) / 2;
    *r2 = dist2sq(centre, p);
}

bool outside(const double* centre, double r2, const double* p)
{
    return dist2sq(centre, p) > r2;
}

// Circle through three points for the enclosing circle; three collinear
// points give the circle on the two farthest apart.
void threePointCircle(const double* a, const double* b, const double* c, double* centre,
                      double* r2)
{
    const double u[2] = {b[0] - a[0], b[1] - a[1]}, v[2] = {c[0] - a[0], c[1] - a[1]};
    if (std::fabs(cross2(u, v)) > 1e-10) {
        double q = 0;
        m_a6agaR2(a, c, b, centre, &q);
        *r2 = std::fabs(q);
        return;
    }
    const double ab = dist2sq(a, b), ac = dist2sq(a, c), bc = dist2sq(b, c);
    if (ab >= ac && ab >= bc) diameterCircle(a, b, centre, r2);
    else if (ac >= bc) diameterCircle(a, c, centre, r2);
    else diameterCircle(b, c, centre, r2);
}

}  // namespace

extern "C" {

KV_EXPORT void m_a6cbox(const double* circle, double* box, int32_t flag)
{
    const double r = std::fabs(circle[2]);
    const double b[4] = {circle[0] - r, circle[1] - r, circle[0] + r, circle[1] + r};
    if (flag != 0) m_a6box2set(b, box);
    else std::memcpy(box, b, sizeof b);
}

KV_EXPORT void m_a6cbox3(const double* circle, double* box, int32_t flag)
{
    const double* c = circle;
    const double r = std::fabs(circle[3]);  // a clockwise circle has the same box
    const double* n = circle + 4;
    const double s = std::sqrt(n[0] * n[0] + n[1] * n[1]);
    double b[6];
    if (s == 0) {
        b[0] = c[0] - r; b[1] = c[1] - r; b[3] = c[0] + r; b[4] = c[1] + r;
    } else {
        const double outline[6] = {c[0], c[1], r, r * std::fabs(n[2]), n[1] / s, -n[0] / s};
        double b2[4];
        m_a6ebox(outline, b2, 0);
        b[0] = b2[0]; b[1] = b2[1]; b[3] = b2[2]; b[4] = b2[3];
    }
    b[2] = c[2] - r * s;
    b[5] = c[2] + r * s;
    if (flag != 0) m_a6box3set(b, box);
    else std::memcpy(box, b, sizeof b);
}

KV_EXPORT int32_t m_a6ccn1(const double* circle, const double* line, double* points,
                           int32_t* kind)
{
    if (line[0] == line[2]) return m_a6ccn1y(circle, line[0], points, kind);
    if (line[1] == line[3]) return m_a6ccn1x(circle, line[1], points, kind);
    const double r = std::fabs(circle[2]);
    if (r <= eps()) return fail(1);
    const double d[2] = {line[2] - line[0], line[3] - line[1]};
    const double dd = dot2(d, d);
    if (dd <= eps2()) return fail(1);
    const double cp[2] = {circle[0] - line[0], circle[1] - line[1]};
    const double t = dot2(cp, d) / dd;
    const double f[2] = {line[0] + t * d[0], line[1] + t * d[1]};
    const double g = dist2sq(f, circle);
    if (g > (r + eps()) * (r + eps())) {
        *kind = -3;
    } else if (g >= (r - eps()) * (r - eps())) {
        *kind = 0;
        copy2(f, points);
    } else {
        const double h = std::sqrt((r * r - g) / dd);
        points[0] = f[0] - h * d[0];
        points[1] = f[1] - h * d[1];
        points[2] = f[0] + h * d[0];
        points[3] = f[1] + h * d[1];
        *kind = 3;
    }
    return 0;
}

KV_EXPORT int32_t m_a6ccn1x(const double* circle, double c, double* points, int32_t* kind)
{
    const double r = std::fabs(circle[2]);
    if (r <= eps()) return fail(2);
    const double d = std::fabs(c - circle[1]);
    if (d > r + eps()) {
        *kind = -3;
    } else if (d < r - eps()) {
        const double h = std::sqrt(r * r - d * d);
        points[0] = circle[0] - h; points[1] = c;
        points[2] = circle[0] + h; points[3] = c;
        *kind = 3;
    } else {
        points[0] = circle[0]; points[1] = c;
        *kind = 0;
    }
    return 0;
}

KV_EXPORT int32_t m_a6ccn1y(const double* circle, double c, double* points, int32_t* kind)
{
    const double r = std::fabs(circle[2]);
    if (r <= eps()) return fail(2);
    const double d = std::fabs(c - circle[0]);
    if (d > r + eps()) {
        *kind = -3;
    } else if (d < r - eps()) {
        const double h = std::sqrt(r * r - d * d);
        points[0] = c; points[1] = circle[1] - h;
        points[2] = c; points[3] = circle[1] + h;
        *kind = 3;
    } else {
        points[0] = c; points[1] = circle[1];
        *kind = 0;
    }
    return 0;
}

KV_EXPORT int32_t m_a6ccn3(const double* circle, const double* segment, double* points,
                           int32_t* kind, int32_t* sub)
{
    double found[4] = {0, 0, 0, 0};
    int32_t k = 0;
    if (m_a6ccn1(circle, segment, found, &k) != 0) return fail(1);
    const double* a = found;
    const double* b = found + 2;
    const double* p1 = segment;
    const double* p2 = segment + 2;
    // Sub code of a segment apart from the circle: which end is nearer.
    auto apartSub = [&] { return dist2sq(p2, circle) > dist2sq(p1, circle) ? 1 : 2; };
    auto put = [&](const double* first, const double* second) {
        if (first) copy2(first, points);
        if (second) copy2(second, points + 2);
    };
    if (k == -3) {
        *kind = 1;
        return 0;
    }
    int32_t pa = 0;
    m_a6spck(segment, a, &pa);
    if (k == 0) {
        if (pa == 0) {
            *kind = 2;
            *sub = apartSub();
        } else if (pa == 2) {
            *kind = 4;
            put(a, nullptr);
        } else {
            *kind = 5;
            *sub = pa == 1 ? 1 : 2;
            put(a, nullptr);
        }
        return 0;
    }
    int32_t pb = 0;
    m_a6spck(segment, b, &pb);
    const bool aEnd = pa == 1 || pa == 3;
    const bool bEnd = pb == 1 || pb == 3;
    if (pa == 0 && pb == 0) {
        const double r = circle[2];
        if (dist2sq(p1, circle) <= r * r) {
            *kind = 3;
        } else {
            *kind = 2;
            *sub = apartSub();
        }
    } else if (pa == 0) {
        *kind = pb == 2 ? 6 : pb == 1 ? 7 : 8;
        *sub = 1;
        put(b, nullptr);
    } else if (pa == 1 && pb == 0) {
        *kind = 8; *sub = 2; put(a, nullptr);
    } else if (pa == 2 && pb == 0) {
        *kind = 6; *sub = 2; put(a, nullptr);
    } else if (pa == 3 && pb == 0) {
        *kind = 7; *sub = 2; put(a, nullptr);
    } else if (pa == 2 && pb == 2) {
        *kind = 9; put(a, b);
    } else if (pa == 2) {
        *kind = 10; *sub = 2; put(a, b);
    } else if (pb == 2) {
        *kind = 10; *sub = 1; put(a, b);
    } else {
        (void)aEnd; (void)bEnd;
        *kind = 11; put(a, b);
    }
    return 0;
}

KV_EXPORT int32_t m_a6ccnc(const double* ca, const double* cb, double* points, int32_t* kind)
{
    const double a = std::fabs(ca[2]), b = std::fabs(cb[2]);
    if (a <= eps() || b <= eps()) return fail(1);
    const double d[2] = {cb[0] - ca[0], cb[1] - ca[1]};
    const double c = dot2(d, d);
    const double s = a + b, e = std::fabs(a - b);
    const double ep = eps();
    if (c > (s + ep) * (s + ep)) {
        *kind = 1;
    } else if (c >= (s - ep) * (s - ep)) {
        *kind = 7;
        if (points) {
            points[0] = (b * ca[0] + a * cb[0]) / s;
            points[1] = (b * ca[1] + a * cb[1]) / s;
        }
    } else if (c < eps2() && e < ep) {
        *kind = 4;
    } else if (c > (e + ep) * (e + ep)) {
        *kind = 8;
        if (points) {
            const double u = a * a / c;
            const double g = (u - b * b / c + 1) / 2;
            const double h[2] = {ca[0] + g * d[0], ca[1] + g * d[1]};
            const double m = std::sqrt(std::max(0.0, u - g * g));
            points[0] = h[0] + m * d[1];
            points[1] = h[1] - m * d[0];
            points[2] = h[0] - m * d[1];
            points[3] = h[1] + m * d[0];
        }
    } else if (c < (e - ep) * (e - ep)) {
        *kind = a > b ? 2 : 3;
    } else if (e <= ep && c <= eps2()) {
        *kind = 4;
    } else {
        *kind = a > b ? 5 : 6;
        if (points) {
            points[0] = (a * cb[0] - b * ca[0]) / (a - b);
            points[1] = (a * cb[1] - b * ca[1]) / (a - b);
        }
    }
    return 0;
}

KV_EXPORT int32_t m_a6ccnp(const double* circle, const double* point, int32_t* kind)
{
    const double r = std::fabs(circle[2]);
    if (r <= eps()) return fail(1);
    const double d2 = dist2sq(point, circle);
    if (d2 <= r * r) *kind = d2 <= (r - eps()) * (r - eps()) ? 3 : 0;
    else *kind = d2 >= (r + eps()) * (r + eps()) ? -3 : 0;
    return 0;
}

KV_EXPORT int32_t m_a6ctl(const double* circle, const double* p, double* points, int32_t* kind)
{
    const double r = std::fabs(circle[2]);
    if (r <= eps()) return fail(1);
    const double dv[2] = {p[0] - circle[0], p[1] - circle[1]};
    const double d = std::sqrt(dot2(dv, dv));
    if (std::fabs(d - r) <= eps()) {
        points[0] = p[0] + dv[1];
        points[1] = p[1] - dv[0];
        *kind = 1;
    } else if (d <= r) {
        *kind = 0;
    } else {
        const double k = r * r / (d * d);
        const double h = std::sqrt(k - k * k);
        points[0] = circle[0] + k * dv[0] + h * dv[1];
        points[1] = circle[1] + k * dv[1] - h * dv[0];
        points[2] = circle[0] + k * dv[0] - h * dv[1];
        points[3] = circle[1] + k * dv[1] + h * dv[0];
        *kind = 2;
    }
    return 0;
}

KV_EXPORT int32_t m_a6cctl(const double* ca, const double* cb, double* lines, int32_t* count)
{
    const double a = std::fabs(ca[2]), b = std::fabs(cb[2]);
    if (a <= eps() || b <= eps()) return fail(1);
    const double D[2] = {cb[0] - ca[0], cb[1] - ca[1]};
    const double d = std::sqrt(dot2(D, D));
    *count = 0;
    if (dot2(D, D) <= eps2() || b + eps() >= d + a || a + eps() >= d + b) return 0;
    const double* c1 = ca;
    const double* c2 = cb;
    if (std::fabs(a - b) <= eps()) {
        const double n[2] = {a / d * D[1], -a / d * D[0]};
        const double l[8] = {c1[0] + n[0], c1[1] + n[1], c2[0] + n[0], c2[1] + n[1],
                             c1[0] - n[0], c1[1] - n[1], c2[0] - n[0], c2[1] - n[1]};
        std::memcpy(lines, l, sizeof l);
        *count = 2;
    } else {
        const double k = a / (a - b);
        const double V[2] = {k * D[0], k * D[1]};
        const double q = std::sqrt(dot2(V, V));
        if (q <= a + eps()) {
            // A single outer line; the second slot is cleared so that a
            // caller reading four lines finds no stale values there.
            lines[0] = c1[0] + V[0]; lines[1] = c1[1] + V[1];
            lines[2] = lines[0] + V[1]; lines[3] = lines[1] - V[0];
            std::fill(lines + 4, lines + 8, 0.0);
            *count = 1;
        } else {
            const double t = a * a / (q * q);
            const double h = std::sqrt(q * q - a * a) * a / (q * q);
            const double F[2] = {c1[0] + t * V[0], c1[1] + t * V[1]};
            const double hv[2] = {h * V[1], -h * V[0]};
            const double f = b / a;
            const double l[8] = {F[0] + hv[0], F[1] + hv[1],
                                 c2[0] + f * (t * V[0] + hv[0]), c2[1] + f * (t * V[1] + hv[1]),
                                 F[0] - hv[0], F[1] - hv[1],
                                 c2[0] + f * (t * V[0] - hv[0]), c2[1] + f * (t * V[1] - hv[1])};
            std::memcpy(lines, l, sizeof l);
            *count = 2;
        }
    }
    if (d < a + b - eps()) return 0;
    const double k = a / (a + b);
    const double W[2] = {k * D[0], k * D[1]};
    const double q = std::sqrt(dot2(W, W));
    if (q <= a + eps()) {
        lines[8] = c1[0] + W[0]; lines[9] = c1[1] + W[1];
        lines[10] = lines[8] + W[1]; lines[11] = lines[9] - W[0];
        *count = 3;
        return 0;
    }
    const double t = a * a / (q * q);
    const double h = std::sqrt(q * q - a * a) * a / (q * q);
    const double F[2] = {c1[0] + t * W[0], c1[1] + t * W[1]};
    const double hw[2] = {h * W[1], -h * W[0]};
    const double f = b / a;
    const double l[8] = {F[0] + hw[0], F[1] + hw[1],
                         c2[0] - f * (t * W[0] + hw[0]), c2[1] - f * (t * W[1] + hw[1]),
                         F[0] - hw[0], F[1] - hw[1],
                         c2[0] - f * (t * W[0] - hw[0]), c2[1] - f * (t * W[1] - hw[1])};
    std::memcpy(lines + 8, l, sizeof l);
    *count = 4;
    return 0;
}

KV_EXPORT int32_t m_a6catl(const double* circle, const double* arc, double* lines,
                           int32_t* count)
{
    double all[16] = {};
    int32_t n = 0;
    if (int32_t s = m_a6cctl(circle, arc + 4, all, &n); s != 0) return s;
    int32_t slots[4];
    const int32_t nslots = tangentSlots(all, n, slots);
    int32_t kept = 0;
    for (int32_t i = 0; i < nslots; ++i) {
        const double* l = all + 4 * slots[i];
        int32_t code = 0;
        if (int32_t s = m_a6acnp(arc, l + 2, &code); s != 0) return s;
        if (code < -1 || code > 1) continue;
        std::memcpy(lines + 4 * kept, l, 4 * sizeof(double));
        ++kept;
    }
    *count = kept;
    return 0;
}

KV_EXPORT int32_t m_a6cdvnx(const double* circle, int32_t n, double* points)
{
    const double* start = circle;
    const double* c = circle + 2;
    const double rs = circle[4];
    const double r = std::fabs(rs);
    if (n < 1 || r <= eps()) return fail(1);
    const double step = twoPi() / n;
    const double cs = std::cos(step);
    const double sn = rs < -eps() ? -std::sin(step) : std::sin(step);
    double v[2] = {start[0] - c[0], start[1] - c[1]};
    const double len = std::sqrt(dot2(v, v));
    if (len == 0) {
        v[0] = r; v[1] = 0;
    } else {
        v[0] *= r / len; v[1] *= r / len;
    }
    for (int32_t i = 0; i < n; ++i) {
        points[2 * i] = c[0] + v[0];
        points[2 * i + 1] = c[1] + v[1];
        const double x = v[0] * cs - v[1] * sn;
        v[1] = v[0] * sn + v[1] * cs;
        v[0] = x;
    }
    points[2 * n] = points[0];
    points[2 * n + 1] = points[1];
    return 0;
}

KV_EXPORT int32_t m_a6cdv3(const double* circle, int32_t n, double* points)
{
    const double* start = circle;
    const double* c = circle + 3;
    const double r = circle[6];
    if (n < 1 || std::fabs(r) <= eps()) return fail(1);
    double x[3] = {start[0] - c[0], start[1] - c[1], start[2] - c[2]};
    m_a6vnrm3(x, x);
    double frame[12];
    m_a6tmxz(c, x, circle + 7, frame);
    double local[5];
    m_a6tr32(frame, start, 1, local);
    m_a6tr32(frame, c, 1, local + 2);
    local[4] = r;
    if (int32_t s = m_a6cdvnx(local, n, points); s != 0) return s;
    m_a6tri23(frame, points, n + 1, points);
    return 0;
}

KV_EXPORT int32_t m_a6cdvn(const double* circle, int32_t n, double alpha, double* points)
{
    const double r = std::fabs(circle[2]);
    if (r <= eps()) return fail(1);
    const double sx = circle[0] + r * std::cos(alpha), sy = circle[1] + r * std::sin(alpha);
    const double arc[7] = {sx, sy, sx, sy, circle[0], circle[1], circle[2]};
    double step = 0;
    return m_a6advn(arc, n, points, &step);
}

KV_EXPORT int32_t m_a6cia(const double* line1, const double* line2, double x, const double* p,
                          double* out)
{
    double u[2] = {line1[2] - line1[0], line1[3] - line1[1]};
    double v[2] = {line2[2] - line2[0], line2[3] - line2[1]};
    double X[2];
    int32_t kind = 0;
    if (m_a6bcc1v(line1, u, line2, v, X, &kind) != 0) return fail(1);
    if (kind == 0) return fail(2);
    if (kind == -1) return fail(3);
    const double w[2] = {p[0] - X[0], p[1] - X[1]};
    if (cross2(u, w) * cross2(v, w) > 0) { u[0] = -u[0]; u[1] = -u[1]; }
    m_a6vnrm2(u, u);
    m_a6vnrm2(v, v);
    double h[2] = {u[0] + v[0], u[1] + v[1]};
    if (m_a6vnrm2(h, h) != 0) return fail(2);
    const double s = std::fabs(cross2(u, h));
    if (s <= eps()) return fail(2);
    double f = x / s;
    if (dot2(h, w) < 0) f = -f;
    out[2] = X[0] + f * h[0];
    out[3] = X[1] + f * h[1];
    m_a6bf1(2, out + 2, line1, out);
    return 0;
}

KV_EXPORT double m_a6cmin(const double* points, int32_t n, double* out)
{
    auto pt = [&](int32_t i) { return points + 2 * i; };
    double c[2], r2 = 0;
    diameterCircle(pt(0), pt(1), c, &r2);
    for (int32_t i = 2; i < n; ++i) {
        if (!outside(c, r2, pt(i))) continue;
        diameterCircle(pt(0), pt(i), c, &r2);
        for (int32_t j = 1; j < i; ++j) {
            if (!outside(c, r2, pt(j))) continue;
            threePointCircle(pt(0), pt(j), pt(i), c, &r2);
            for (int32_t k = 1; k < j; ++k)
                if (outside(c, r2, pt(k))) threePointCircle(pt(k), pt(j), pt(i), c, &r2);
        }
    }
    out[0] = c[0];
    out[1] = c[1];
    out[2] = std::sqrt(r2);
    return out[2];
}

}  // extern "C"
