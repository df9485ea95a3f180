// Divisions of a segment by count or pitch, spiral division, offset
// corners, moves of point arrays, point series and matrix products.
//
// Invariants
//  - A division writes its first point exactly at the segment's start and
//    its last exactly at the end; nothing is written past the count it
//    reports, and nothing at all when it fails.
//  - The product and move routines read every input before writing, so the
//    output may be an input.
#include <cmath>
#include <cstring>

#include "hlwa6/matrix.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/segment.h"
#include "hlwa6/segment2.h"
#include "kernel.h"

using kv::fail;
using kv::a6::eps;
using kv::a6::eps2;

namespace {

bool validDim(int32_t dim) { return dim == 2 || dim == 3; }

double lengthOf(int32_t dim, const double* v)
{
    double s = 0;
    for (int32_t i = 0; i < dim; ++i) s += v[i] * v[i];
    return std::sqrt(s);
}

// out = a + t * d.
void along(int32_t dim, const double* a, const double* d, double t, double* out)
{
    for (int32_t i = 0; i < dim; ++i) out[i] = a[i] + t * d[i];
}

void copyPoint(int32_t dim, const double* from, double* to)
{
    std::memmove(to, from, sizeof(double) * dim);
}

// Segment length and direction (P2 - P1); 1 when within eps.
int32_t pitchSetup(int32_t dim, const double* segment, double pitch, double* a, double* length,
                   double* d)
{
    *a = std::fabs(pitch);
    if (*a <= eps()) return 1;
    for (int32_t i = 0; i < dim; ++i) d[i] = segment[dim + i] - segment[i];
    *length = lengthOf(dim, d);
    return *length <= eps() ? 1 : 0;
}

// p * M + T for a 3D point (a6Matrix3: rows then translation); vectors
// without T.
void apply3(const double* m, const double* p, bool translate, double* out)
{
    const double x = p[0], y = p[1], z = p[2];
    for (int32_t j = 0; j < 3; ++j)
        out[j] = x * m[j] + y * m[3 + j] + z * m[6 + j] + (translate ? m[9 + j] : 0.0);
}

}  // namespace

extern "C" {

KV_EXPORT int32_t m_a6bdve(int32_t dim, const double* segment, int32_t n, double* step,
                           double* points)
{
    if (!validDim(dim)) return fail(2);
    if (n <= 0) return fail(1);
    double s[3];
    for (int32_t i = 0; i < dim; ++i) s[i] = (segment[dim + i] - segment[i]) / n;
    *step = lengthOf(dim, s);
    if (*step <= eps()) return fail(1);
    const double* p1 = segment;
    const double* p2 = segment + dim;
    double end[3];
    copyPoint(dim, p2, end);
    copyPoint(dim, p1, points);
    if (n <= 2) {
        if (n == 2) along(dim, p1, s, 1.0, points + dim);
    } else {
        for (int32_t k = 1; k < n; ++k) along(dim, p1, s, k - 0.5, points + k * dim);
    }
    copyPoint(dim, end, points + n * dim);
    return 0;
}

KV_EXPORT int32_t m_a6bdvs(int32_t dim, const double* segment, double pitch, double* points,
                           int32_t capacity, int32_t* count, double* rest)
{
    if (!validDim(dim)) return fail(2);
    double a = 0, length = 0, d[3];
    if (pitchSetup(dim, segment, pitch, &a, &length, d) != 0) return fail(1);
    int32_t k = static_cast<int32_t>(std::trunc(length / a));
    *rest = length - k * a;
    if (*rest >= eps()) ++k;
    *count = k;
    // Room as the callers have always sized it: a point beyond the last.
    if (int64_t{k} + dim > capacity) return fail(1);
    const double end[3] = {segment[dim], segment[dim + 1], dim == 3 ? segment[5] : 0.0};
    copyPoint(dim, segment, points);
    for (int32_t j = 1; j < k; ++j) along(dim, segment, d, j * a / length, points + j * dim);
    copyPoint(dim, end, points + k * dim);
    return 0;
}

KV_EXPORT int32_t m_a6bdvm(int32_t dim, const double* segment, double pitch, double* points,
                           int32_t capacity, int32_t* count, double* rest)
{
    if (!validDim(dim)) return fail(2);
    double a = 0, length = 0, d[3];
    if (pitchSetup(dim, segment, pitch, &a, &length, d) != 0) return fail(1);
    const int32_t k = static_cast<int32_t>(std::trunc(length / a));
    const double e = (length - k * a) / 2;
    *rest = e;
    const bool even = e <= eps();
    const int32_t c = even ? k : k + 2;
    *count = c;
    if (int64_t{c} + 1 > capacity) return fail(1);
    const double end[3] = {segment[dim], segment[dim + 1], dim == 3 ? segment[5] : 0.0};
    copyPoint(dim, segment, points);
    if (even) {
        for (int32_t j = 1; j < k; ++j) along(dim, segment, d, j * a / length, points + j * dim);
    } else {
        for (int32_t j = 1; j <= k + 1; ++j)
            along(dim, segment, d, (e + (j - 1) * a) / length, points + j * dim);
    }
    copyPoint(dim, end, points + c * dim);
    return 0;
}

KV_EXPORT int32_t m_a6bdva(const double* centreAndPoints, int32_t n, double* angleStep,
                           double* points)
{
    const double cx = centreAndPoints[0], cy = centreAndPoints[1];
    const double ax = centreAndPoints[2] - cx, ay = centreAndPoints[3] - cy;
    const double bx = centreAndPoints[4] - cx, by = centreAndPoints[5] - cy;
    const double ra = std::hypot(ax, ay), rb = std::hypot(bx, by);
    if (n <= 0 || ra <= eps() || rb <= eps()) return fail(1);
    double sweep = std::atan2(ax * by - ay * bx, ax * bx + ay * by);
    if (sweep < 0) sweep += kv::a6::twoPi();
    const double step = sweep / n;
    *angleStep = step;
    const double start = std::atan2(ay, ax);
    const double last[2] = {centreAndPoints[4], centreAndPoints[5]};
    points[0] = centreAndPoints[2];
    points[1] = centreAndPoints[3];
    for (int32_t k = 1; k < n; ++k) {
        const double r = ra - k * (ra - rb) / n;
        points[2 * k] = cx + r * std::cos(start + k * step);
        points[2 * k + 1] = cy + r * std::sin(start + k * step);
    }
    points[2 * n] = last[0];
    points[2 * n + 1] = last[1];
    return 0;
}

KV_EXPORT int32_t m_a6bmd2(const double* s1, const double* s2, double d1, double d2,
                           double* corner)
{
    double o1[4], o2[4];
    if (const int32_t s = m_a6bmdl(s1, d1, o1); s != 0) return s;
    if (const int32_t s = m_a6bmdl(s2, d2, o2); s != 0) return s;
    int32_t kind = 0;
    double x[2];
    m_a6bcc1(o1, o2, x, &kind);
    if (kind != 1) return fail(1);
    corner[0] = x[0];
    corner[1] = x[1];
    return 0;
}

KV_EXPORT int32_t m_a6bmd1(const double* s1, const double* s2, double d1, double d2,
                           const double* p, double* corner)
{
    auto toward = [&](const double* s, double d) {
        const double c = (s[2] - s[0]) * (p[1] - s[1]) - (s[3] - s[1]) * (p[0] - s[0]);
        return c <= eps2() ? -std::fabs(d) : std::fabs(d);
    };
    return m_a6bmd2(s1, s2, toward(s1, d1), toward(s2, d2), corner);
}

KV_EXPORT int32_t m_a6bsmp(int32_t dim, const double* points, int32_t n, const double* line,
                           double* out)
{
    if (!validDim(dim)) return fail(1);
    double u[3];
    for (int32_t i = 0; i < dim; ++i) u[i] = line[dim + i] - line[i];
    double c = 0;
    for (int32_t i = 0; i < dim; ++i) c += u[i] * u[i];
    if (c <= eps2()) return fail(1);
    for (int32_t k = 0; k < n; ++k) {
        double w[3], t = 0;
        for (int32_t i = 0; i < dim; ++i) {
            w[i] = points[k * dim + i] - line[i];
            t += u[i] * w[i];
        }
        for (int32_t i = 0; i < dim; ++i)
            out[k * dim + i] = points[k * dim + i] + 2 * (t / c * u[i] - w[i]);
    }
    return 0;
}

KV_EXPORT void m_a6bmvp(int32_t dim, const double* points, int32_t n, const double* vector,
                        double* out)
{
    for (int32_t k = 0; k < n; ++k)
        for (int32_t i = 0; i < dim; ++i) out[k * dim + i] = points[k * dim + i] + vector[i];
}

KV_EXPORT void m_a6bzmv(int32_t dim, const double* points, int32_t n, const double* centre,
                        const double* factors, double* out)
{
    for (int32_t k = 0; k < n; ++k)
        for (int32_t i = 0; i < dim; ++i)
            out[k * dim + i] = centre[i] + factors[i] * (points[k * dim + i] - centre[i]);
}

KV_EXPORT void m_a6bcm2(const double* p, const double* q, double* r)
{
    double a[6], b[6];
    std::memcpy(a, p, sizeof a);
    std::memcpy(b, q, sizeof b);
    r[0] = a[0] * b[0] + a[1] * b[2];
    r[1] = a[0] * b[1] + a[1] * b[3];
    r[2] = a[2] * b[0] + a[3] * b[2];
    r[3] = a[2] * b[1] + a[3] * b[3];
    r[4] = a[4] * b[0] + a[5] * b[2] + b[4];
    r[5] = a[4] * b[1] + a[5] * b[3] + b[5];
}

KV_EXPORT void m_a6bcm4(const double* p, const double* q, double* r)
{
    double a[16], b[16];
    std::memcpy(a, p, sizeof a);
    std::memcpy(b, q, sizeof b);
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t j = 0; j < 4; ++j) {
            double s = 0;
            for (int32_t k = 0; k < 4; ++k) s += a[4 * i + k] * b[4 * k + j];
            r[4 * i + j] = s;
        }
}

KV_EXPORT int32_t m_a6bim2(const double* m, double* inverse)
{
    double system[6];
    m_a6tmt2(m, system);
    if (m_a6tim2(system, system) != 0) return fail(1);
    return m_a6ttm2(system, inverse);
}

KV_EXPORT void m_a6blpt(const double* point, const double* vector, const double* m, int32_t n,
                        double* points, double* vectors)
{
    if (n < 1) return;
    double p[3], v[3];
    std::memcpy(p, point, sizeof p);
    std::memcpy(v, vector, sizeof v);
    for (int32_t k = 0; k < n; ++k) {
        std::memcpy(points + 3 * k, p, sizeof p);
        std::memcpy(vectors + 3 * k, v, sizeof v);
        apply3(m, p, true, p);
        apply3(m, v, false, v);
    }
}

KV_EXPORT void m_a6blpv(const double* record, const double* m, int32_t n, double* records)
{
    if (n < 1) return;
    double r[6];
    std::memcpy(r, record, sizeof r);
    for (int32_t k = 0; k < n; ++k) {
        std::memcpy(records + 6 * k, r, sizeof r);
        apply3(m, r, true, r);
        apply3(m, r + 3, false, r + 3);
    }
}

KV_EXPORT void m_a6blrm(const double* start, const double* o, int32_t n, const double* m,
                        double* points)
{
    double w[3];
    std::memcpy(w, start, sizeof w);
    const double o0[3] = {o[0], o[1], o[2]};
    for (int32_t k = 0; k < n; ++k) {
        for (int32_t i = 0; i < 3; ++i) points[3 * k + i] = w[i] + (o[3 * k + i] - o0[i]);
        apply3(m, w, true, w);
    }
}

KV_EXPORT void m_a6blrx(const double* start, int32_t n, double* points, double sine,
                        double cosine)
{
    if (n < 0) return;
    std::memmove(points, start, 3 * sizeof(double));
    for (int32_t k = 1; k <= n; ++k) {
        const double* q = points + 3 * (k - 1);
        double* r = points + 3 * k;
        r[0] = q[0];
        r[1] = q[1] * cosine - q[2] * sine;
        r[2] = q[1] * sine + q[2] * cosine;
    }
}

KV_EXPORT void m_a6blry(const double* start, int32_t n, double* points, double sine,
                        double cosine)
{
    if (n < 0) return;
    std::memmove(points, start, 3 * sizeof(double));
    for (int32_t k = 1; k <= n; ++k) {
        const double* q = points + 3 * (k - 1);
        double* r = points + 3 * k;
        r[0] = q[0] * cosine + q[2] * sine;
        r[1] = q[1];
        r[2] = -q[0] * sine + q[2] * cosine;
    }
}

KV_EXPORT void m_a6blrz(const double* start, int32_t n, double* points, double sine,
                        double cosine)
{
    if (n < 0) return;
    std::memmove(points, start, 3 * sizeof(double));
    for (int32_t k = 1; k <= n; ++k) {
        const double* q = points + 3 * (k - 1);
        double* r = points + 3 * k;
        r[0] = q[0] * cosine - q[1] * sine;
        r[1] = q[0] * sine + q[1] * cosine;
        r[2] = q[2];
    }
}

}  // extern "C"
