// Point and vector transforms, mirrors and scaling.
//
// Invariants
//  - Each element is read in full before its output is written, so the
//    output may be the input array when element sizes match; the widening
//    routines (2D in, 3D out) run from the last element to the first.
//  - Only m_a6tr32a and m_a6tpck compare with the tolerance, and only
//    m_a6tr32a and m_a6trppx report a failure.
#include <cstring>

#include "hlwa6/transform.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "frame/vecops.h"
#include "kernel.h"

using kv::fail;
using kv::a6::eps;
using kv::a6::eps2;
using kv::a6::dot3;

namespace {

using Index = std::ptrdiff_t;

// M (p - O) of a 3D system; origin null for vectors.
void toLocal3(const double* s, const double* p, bool point, double* out)
{
    // All three differences are held before the first write, because out may be p and an early
    // out[0] would spoil the next two products. s holds the origin in 0..2 and the axis rows from
    // 3, 6 and 9. With origin (1, 0, 0), x axis (0, 1, 0) and y axis (-1, 0, 0), the point (1, 2,
    // 0) gives d = (0, 2, 0) and the local point (2, 0, 0).
    const double d[3] = {point ? p[0] - s[0] : p[0], point ? p[1] - s[1] : p[1],
                         point ? p[2] - s[2] : p[2]};
    out[0] = dot3(s + 3, d);
    out[1] = dot3(s + 6, d);
    out[2] = dot3(s + 9, d);
}

// O + M^T l of a 3D system (without O for vectors).
void toWorld3(const double* s, const double* l, bool point, double* out)
{
    // The transposed rows undo toLocal3 only while the three axes are unit length and
    // perpendicular to each other; nothing here checks that. l is copied first because out may be
    // the same array.
    const double x = l[0], y = l[1], z = l[2];
    for (int i = 0; i < 3; ++i)
        out[i] = (point ? s[i] : 0) + x * s[3 + i] + y * s[6 + i] + z * s[9 + i];
}

// A 2D system is six doubles: origin in 0..1, x axis in 2..3, y axis in 4..5. Both differences are
// taken before out is written, so out may be p.
void toLocal2(const double* s, const double* p, bool point, double* out)
{
    const double dx = point ? p[0] - s[0] : p[0];
    const double dy = point ? p[1] - s[1] : p[1];
    out[0] = s[2] * dx + s[3] * dy;
    out[1] = s[4] * dx + s[5] * dy;
}

// Uses the columns of the same two axis rows, so it inverts toLocal2 for unit, perpendicular axes.
void toWorld2(const double* s, const double* l, bool point, double* out)
{
    const double x = l[0], y = l[1];
    out[0] = (point ? s[0] : 0) + x * s[2] + y * s[4];
    out[1] = (point ? s[1] : 0) + x * s[3] + y * s[5];
}

// Local x, y of 3D points with the axis-aligned paths of the mode.
void alignedTo2(const double* s, int32_t* mode, const double* in, int32_t n, bool point,
                double* out)
{
    // Mode 0 means not yet classified. The class is stored in the caller's variable, so later
    // calls with the same system skip the test; a caller that changes the system must set the mode
    // back to 0, or the old axes stay in use.
    if (*mode == 0) m_a6tpck(s, mode);
    // The row number is the mode, and each row names the world components that supply the two
    // outputs. Row 0 only pads the table. Row 4, {1, 2}, takes world y first and world z second.
    static constexpr int kAxes[7][2] = {{0, 1}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}};
    const int32_t m = *mode;
    for (int32_t k = 0; k < n; ++k) {
        const double* p = in + 3 * static_cast<Index>(k);
        double* o = out + 2 * static_cast<Index>(k);
        // Mode 7, like any other value outside 1..6, takes the full matrix product below.
        if (m >= 1 && m <= 6) {
            const int i = kAxes[m][0], j = kAxes[m][1];
            const double a = point ? p[i] - s[i] : p[i];
            const double b = point ? p[j] - s[j] : p[j];
            o[0] = a;
            o[1] = b;
        } else {
            double l[3];
            toLocal3(s, p, point, l);
            o[0] = l[0];
            o[1] = l[1];
        }
    }
}

// Foot of p on the line through base along d; a direction no longer than
// eps gives the base point (as the segment feet do).
void footOnLine2(const double* base, const double* d, const double* p, double* foot)
{
    const double dd = d[0] * d[0] + d[1] * d[1];
    // Dividing by dd lets d have any length, and the eps2 test also keeps a zero dd out of the
    // division. With base (0, 0), d = (0, 2) and p = (3, 4), dd is 4, t is 8 / 4 = 2 and the foot
    // is (0, 4).
    const double t = dd > eps2() ? (d[0] * (p[0] - base[0]) + d[1] * (p[1] - base[1])) / dd : 0;
    foot[0] = base[0] + t * d[0];
    foot[1] = base[1] + t * d[1];
}

}  // namespace

extern "C" {

KV_EXPORT void m_a6tr2(const double* s, const double* p, double* out) { toLocal2(s, p, true, out); }

KV_EXPORT void m_a6tr2n(const double* s, const double* points, int32_t n, double* out)
{
    // Index widens k before the multiplication; in 32 bits 2 * k would overflow from k =
    // 1073741824 on. A count of zero or less writes nothing.
    for (int32_t k = 0; k < n; ++k) toLocal2(s, points + 2 * Index{k}, true, out + 2 * Index{k});
}

KV_EXPORT void m_a6tr2v(const double* s, const double* vectors, int32_t n, double* out)
{
    for (int32_t k = 0; k < n; ++k) toLocal2(s, vectors + 2 * Index{k}, false, out + 2 * Index{k});
}

KV_EXPORT void m_a6tri2(const double* s, const double* local, int32_t n, double* out)
{
    for (int32_t k = 0; k < n; ++k) toWorld2(s, local + 2 * Index{k}, true, out + 2 * Index{k});
}

KV_EXPORT void m_a6tri2v(const double* s, const double* local, int32_t n, double* out)
{
    for (int32_t k = 0; k < n; ++k) toWorld2(s, local + 2 * Index{k}, false, out + 2 * Index{k});
}

KV_EXPORT void m_a6tr3(const double* s, const double* p, double* out) { toLocal3(s, p, true, out); }

KV_EXPORT void m_a6tr3n(const double* s, const double* points, int32_t n, double* out)
{
    for (int32_t k = 0; k < n; ++k) toLocal3(s, points + 3 * Index{k}, true, out + 3 * Index{k});
}

KV_EXPORT void m_a6tr3v(const double* s, const double* vectors, int32_t n, double* out)
{
    for (int32_t k = 0; k < n; ++k) toLocal3(s, vectors + 3 * Index{k}, false, out + 3 * Index{k});
}

KV_EXPORT void m_a6tri3(const double* s, const double* local, int32_t n, double* out)
{
    for (int32_t k = 0; k < n; ++k) toWorld3(s, local + 3 * Index{k}, true, out + 3 * Index{k});
}

KV_EXPORT void m_a6tri3v(const double* s, const double* local, int32_t n, double* out)
{
    for (int32_t k = 0; k < n; ++k) toWorld3(s, local + 3 * Index{k}, false, out + 3 * Index{k});
}

KV_EXPORT void m_a6tr32(const double* s, const double* points, int32_t n, double* out)
{
    m_a6tr32x(s, points, n, 3, out);
}

// The stride counts doubles, not bytes, from one point to the next. Three values are read at each
// step and two are written, packed without gaps whatever the stride.
KV_EXPORT void m_a6tr32x(const double* s, const double* points, int32_t n, int32_t stride,
                         double* out)
{
    for (int32_t k = 0; k < n; ++k) {
        double l[3];
        toLocal3(s, points + Index{stride} * k, true, l);
        out[2 * Index{k}] = l[0];
        out[2 * Index{k} + 1] = l[1];
    }
}

KV_EXPORT void m_a6tr62(const double* s, const double* records, int32_t n, double* out)
{
    // Records are six doubles long; the first three are the point and the other three are skipped.
    m_a6tr32x(s, records, n, 6, out);
}

KV_EXPORT int32_t m_a6tr32a(const double* s, const double* points, int32_t n, double* out)
{
    for (int32_t k = 0; k < n; ++k) {
        double l[3];
        toLocal3(s, points + 3 * Index{k}, true, l);
        out[2 * Index{k}] = l[0];
        out[2 * Index{k} + 1] = l[1];
        // The scan stops at the first point off the plane. That point's x and y are already
        // written, while later outputs keep their old contents. A distance of exactly eps still
        // passes.
        if (l[2] > eps() || l[2] < -eps()) return 1;  // reported through the result only
    }
    return 0;
}

KV_EXPORT void m_a6tr32v(const double* s, const double* vectors, int32_t n, double* out)
{
    for (int32_t k = 0; k < n; ++k) {
        double l[3];
        toLocal3(s, vectors + 3 * Index{k}, false, l);
        out[2 * Index{k}] = l[0];
        out[2 * Index{k} + 1] = l[1];
    }
}

KV_EXPORT void m_a6tr23(const double* s, const double* points, int32_t n, double* out)
{
    // In place, point 2 is read from slots 4..5 and written to 6..8, then point 1 goes from 2..3
    // to 3..5. Ascending order would put the z of point 0 into slot 2 and destroy the x of point
    // 1.
    for (int32_t k = n - 1; k >= 0; --k) {
        // The zero is a world z, so the origin's z is still subtracted and the local z need not be
        // 0.
        const double p[3] = {points[2 * Index{k}], points[2 * Index{k} + 1], 0};
        toLocal3(s, p, true, out + 3 * Index{k});
    }
}

KV_EXPORT void m_a6tr23v(const double* s, const double* vectors, int32_t n, double* out)
{
    for (int32_t k = n - 1; k >= 0; --k) {
        const double v[3] = {vectors[2 * Index{k}], vectors[2 * Index{k} + 1], 0};
        toLocal3(s, v, false, out + 3 * Index{k});
    }
}

KV_EXPORT void m_a6t23v(const double* s, const double* vectors, int32_t n, double* out)
{
    m_a6tr23v(s, vectors, n, out);
}

KV_EXPORT void m_a6tri23(const double* s, const double* local, int32_t n, double* out)
{
    for (int32_t k = n - 1; k >= 0; --k) {
        // Here the zero is a local z, so the results lie in the xy plane of the system.
        const double l[3] = {local[2 * Index{k}], local[2 * Index{k} + 1], 0};
        toWorld3(s, l, true, out + 3 * Index{k});
    }
}

KV_EXPORT void m_a6tri23v(const double* s, const double* local, int32_t n, double* out)
{
    for (int32_t k = n - 1; k >= 0; --k) {
        const double l[3] = {local[2 * Index{k}], local[2 * Index{k} + 1], 0};
        toWorld3(s, l, false, out + 3 * Index{k});
    }
}

// Takes a 12-value 3D system but reads only the x and y parts of its origin and first two axes.
// The result matches the x and y of m_a6tr23 when s[2] is 0, or when s[5] and s[8] are both 0.
KV_EXPORT void m_a6trsn(const double* s, const double* points, int32_t n, double* out)
{
    for (int32_t k = 0; k < n; ++k) {
        const double dx = points[2 * Index{k}] - s[0];
        const double dy = points[2 * Index{k} + 1] - s[1];
        out[2 * Index{k}] = s[3] * dx + s[4] * dy;
        out[2 * Index{k} + 1] = s[6] * dx + s[7] * dy;
    }
}

KV_EXPORT void m_a6trs(const double* s, const double* p, double* out) { m_a6trsn(s, p, 1, out); }

KV_EXPORT void m_a6trsv(const double* s, const double* vectors, int32_t n, double* out)
{
    for (int32_t k = 0; k < n; ++k) {
        const double x = vectors[2 * Index{k}], y = vectors[2 * Index{k} + 1];
        out[2 * Index{k}] = s[3] * x + s[4] * y;
        out[2 * Index{k} + 1] = s[6] * x + s[7] * y;
    }
}

KV_EXPORT void m_a6ta32(const double* s, int32_t* mode, const double* points, int32_t n,
                        double* out)
{
    alignedTo2(s, mode, points, n, true, out);
}

KV_EXPORT void m_a6ta3v(const double* s, int32_t* mode, const double* vectors, int32_t n,
                        double* out)
{
    alignedTo2(s, mode, vectors, n, false, out);
}

KV_EXPORT void m_a6tpck(const double* s, int32_t* mode)
{
    // A mode already set is trusted as it stands, without looking at s.
    if (*mode != 0) return;
    const double* x = s + 3;
    const double* y = s + 6;
    const double e2 = eps2();
    int32_t m = 7;
    // An axis counts as lying along a world axis when the squares of its other two components sum
    // to no more than eps2. The outer branches place local x, the inner ones local y; if either
    // finds no match, m stays 7.
    if (x[1] * x[1] + x[2] * x[2] <= e2) {
        if (y[0] * y[0] + y[2] * y[2] <= e2) m = 1;
        else if (y[0] * y[0] + y[1] * y[1] <= e2) m = 2;
    } else if (x[0] * x[0] + x[2] * x[2] <= e2) {
        if (y[1] * y[1] + y[2] * y[2] <= e2) m = 3;
        else if (y[0] * y[0] + y[1] * y[1] <= e2) m = 4;
    } else if (x[0] * x[0] + x[1] * x[1] <= e2) {
        if (y[1] * y[1] + y[2] * y[2] <= e2) m = 5;
        else if (y[0] * y[0] + y[2] * y[2] <= e2) m = 6;
    }
    *mode = m;
}

KV_EXPORT void m_a6trxy(const double* points, int32_t n, double* out)
{
    for (int32_t k = 0; k < n; ++k) {
        const double x = points[3 * Index{k}], y = points[3 * Index{k} + 1];
        out[2 * Index{k}] = x;
        out[2 * Index{k} + 1] = y;
    }
}

KV_EXPORT void m_a6trm3m(const double* t, const double* points, int32_t n, double* out)
{
    // i % 3 picks the x, y or z offset, so the array is handled as one flat run of 3 * n values.
    for (Index i = 0; i < 3 * Index{n}; ++i) out[i] = points[i] + t[i % 3];
}

KV_EXPORT void m_a6mir2(const double* line, const double* points, int32_t n, double* out)
{
    // line holds a point in 0..1 and the normal in 2..3; a quarter turn of the normal gives the
    // direction. For {0, 0, 1, 0} the line is the y axis, and the point (3, 4) has foot (0, 4) and
    // image (-3, 4).
    const double d[2] = {-line[3], line[2]};
    for (int32_t k = 0; k < n; ++k) {
        const double p[2] = {points[2 * Index{k}], points[2 * Index{k} + 1]};
        double foot[2];
        footOnLine2(line, d, p, foot);
        out[2 * Index{k}] = foot[0] + (foot[0] - p[0]);
        out[2 * Index{k} + 1] = foot[1] + (foot[1] - p[1]);
    }
}

KV_EXPORT void m_a6miv2(const double* line, const double* v, double* out)
{
    // A vector has no position, so the line is moved through the origin. If the normal is no
    // longer than eps, the foot is the origin and the result is -v.
    const double origin[2] = {0, 0};
    const double d[2] = {-line[3], line[2]};
    const double p[2] = {v[0], v[1]};
    double foot[2];
    footOnLine2(origin, d, p, foot);
    out[0] = foot[0] + (foot[0] - p[0]);
    out[1] = foot[1] + (foot[1] - p[1]);
}

KV_EXPORT void m_a6mirr(const double* plane, const double* points, int32_t n, double* out)
{
    const double* o = plane;
    // The normal must have unit length, because d is not divided by its square as in footOnLine2.
    // A point 5 above a plane through the origin lands at -5 with normal (0, 0, 1), but at -35
    // with (0, 0, 2).
    const double* nrm = plane + 3;
    for (int32_t k = 0; k < n; ++k) {
        const double* p = points + 3 * Index{k};
        const double q[3] = {p[0], p[1], p[2]};
        const double d = (q[0] - o[0]) * nrm[0] + (q[1] - o[1]) * nrm[1] + (q[2] - o[2]) * nrm[2];
        double* r = out + 3 * Index{k};
        for (int i = 0; i < 3; ++i) {
            const double foot = q[i] - d * nrm[i];
            r[i] = foot + (foot - q[i]);
        }
    }
}

KV_EXPORT void m_a6mirv(const double* plane, const double* v, double* out)
{
    const double* nrm = plane + 3;
    const double q[3] = {v[0], v[1], v[2]};
    // Only the direction of the plane matters for a vector, so its origin in plane[0..2] is not
    // used.
    const double d = dot3(q, nrm);
    for (int i = 0; i < 3; ++i) {
        const double foot = q[i] - d * nrm[i];
        out[i] = foot + (foot - q[i]);
    }
}

KV_EXPORT void m_a6mzoom(double sx, double sy, double sz, double* m)
{
    // Matrices keep the nine factors first and the offset in the last three places, whereas
    // systems start with the origin.
    const double r[12] = {sx, 0, 0, 0, sy, 0, 0, 0, sz, 0, 0, 0};
    std::memcpy(m, r, sizeof r);
}

// Builds, for each index value, the list of positions in idx where it occurs. One loop {0, 1, 2,
// 0} with npt 3 gives start {0, 2, 4} and list {1, 0, 1, 1, 1, 2}: a count, then that many
// positions, per value.
KV_EXPORT int32_t m_a6trppx(const int32_t* idx, int32_t npt, const int32_t* cnt, int32_t nloop,
                            int32_t* start, int32_t* list)
{
    kv::WorkLevel level("a6trppx");
    int32_t* counts = nullptr;
    if (m_adgwbl(npt > 0 ? npt : 0, &counts) != 0) return fail(10);
    for (int32_t v = 0; v < npt; ++v) counts[v] = 0;
    Index pos = 0;
    for (int32_t i = 0; i < nloop; ++i) {
        // The last entry of each loop is left out, here and in the filling pass. Both passes must
        // skip the same entries, or the lists outgrow the space reserved for them. Index values
        // must lie in 0..npt - 1, as they address counts unchecked.
        for (int32_t k = 0; k < cnt[i] - 1; ++k) ++counts[idx[pos + k]];
        pos += cnt[i];
    }
    int32_t position = 0;
    for (int32_t v = 0; v < npt; ++v) {
        start[v] = position;
        // The head doubles as fill counter and must start at 0. One place per value is reserved
        // for it, so list needs npt places plus one for each counted entry.
        list[position] = 0;
        position += counts[v] + 1;
    }
    pos = 0;
    for (int32_t i = 0; i < nloop; ++i) {
        for (int32_t k = 0; k < cnt[i] - 1; ++k) {
            const int32_t v = idx[pos + k];
            const int32_t head = start[v];
            list[head] += 1;
            list[head + list[head]] = static_cast<int32_t>(pos + k);
        }
        pos += cnt[i];
    }
    return 0;
}

KV_EXPORT void m_a6trsp(const double* src, int32_t count, const double* s, double* dst)
{
    const double* x = s + 3;
    const double* y = s + 6;
    const double* z = s + 9;
    // This is the system's rotation applied to the negated origin: the constant that toLocal3 adds
    // implicitly for points.
    const double shift[3] = {-dot3(x, s), -dot3(y, s), -dot3(z, s)};
    Index at = 0;
    // count includes the closing record, so count 3 means two records of 15 doubles and one of 5,
    // 35 in all.
    for (int32_t piece = 0; piece + 1 < count; ++piece, at += 15) {
        double block[15];
        std::memcpy(block, src + at, sizeof block);
        toLocal3(s, block, true, dst + at);
        // x, y and z coefficients sit in 3..6, 7..10 and 11..14. The rotation mixes the three
        // coefficients of equal rank c, so each set is gathered across the groups.
        for (int c = 0; c < 4; ++c) {
            const double w[3] = {block[3 + c], block[7 + c], block[11 + c]};
            dst[at + 3 + c] = dot3(x, w);
            dst[at + 7 + c] = dot3(y, w);
            dst[at + 11 + c] = dot3(z, w);
        }
        // The origin shift belongs to the first coefficient of each group only; the other three
        // are rotated like vectors.
        dst[at + 3] += shift[0];
        dst[at + 7] += shift[1];
        dst[at + 11] += shift[2];
    }
    // The closing record carries a point and two values that the transform leaves unchanged.
    if (count >= 1) {
        double last[5];
        std::memcpy(last, src + at, sizeof last);
        toLocal3(s, last, true, dst + at);
        dst[at + 3] = last[3];
        dst[at + 4] = last[4];
    }
}

}  // extern "C"
