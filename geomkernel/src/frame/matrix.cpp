// Matrices and coordinate systems: inverses, composition, conversions.
//
// Invariants
//  - Routines whose output may be their input read everything they need
//    into locals before the first write.
//  - Only an exactly zero determinant counts as singular in the closed-form
//    inverses; m_a6invgr has its own relative pivot threshold.
#include <cmath>
#include <cstring>
#include <utility>

#include "hlwa6/matrix.h"
#include "hlwa6/vector.h"
#include "frame/vecops.h"
#include "kernel.h"

using kv::fail;
using kv::a6::eps;
using kv::a6::eps2;
using kv::a6::g_tol;
using kv::a6::dot3;

namespace {

// Inverse of a 3x3 matrix by rows; false when the determinant is exactly 0.
bool invert33(const double* m, double* out)
{
    const double c00 = m[4] * m[8] - m[5] * m[7];
    const double c10 = m[7] * m[2] - m[8] * m[1];
    const double c20 = m[1] * m[5] - m[2] * m[4];
    // Expansion down the first column, reusing the three cofactors that also form the first row of
    // the inverse.
    const double det = m[0] * c00 + m[3] * c10 + m[6] * c20;
    if (det == 0) return false;
    const double c01 = m[5] * m[6] - m[3] * m[8];
    const double c11 = m[0] * m[8] - m[2] * m[6];
    const double c21 = m[2] * m[3] - m[0] * m[5];
    const double c02 = m[3] * m[7] - m[4] * m[6];
    const double c12 = m[1] * m[6] - m[0] * m[7];
    const double c22 = m[0] * m[4] - m[1] * m[3];
    // All nine values are ready before the copy, so out may be m itself; a singular m leaves out
    // untouched.
    const double r[9] = {c00 / det, c10 / det, c20 / det, c01 / det, c11 / det,
                         c21 / det, c02 / det, c12 / det, c22 / det};
    std::memcpy(out, r, sizeof r);
    return true;
}

// Inverse of a 2x2 matrix by rows; false when the determinant is exactly 0.
bool invert22(const double* m, double* out)
{
    const double det = m[0] * m[3] - m[1] * m[2];
    if (det == 0) return false;
    const double r[4] = {m[3] / det, -m[1] / det, -m[2] / det, m[0] / det};
    std::memcpy(out, r, sizeof r);
    return true;
}

// Determinant of the 3x3 minor of a 4x4 matrix (row-major) without row
// `row` and column `col`.
double minor44(const double* a, int row, int col)
{
    double m[9];
    int k = 0;
    for (int r = 0; r < 4; ++r) {
        if (r == row) continue;
        for (int c = 0; c < 4; ++c) {
            if (c == col) continue;
            m[k++] = a[4 * r + c];
        }
    }
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
           m[2] * (m[3] * m[7] - m[4] * m[6]);
}

}  // namespace

extern "C" {

KV_EXPORT int32_t m_a6ti33(const double* m, double* out)
{
    return invert33(m, out) ? 0 : fail(1);
}

KV_EXPORT int32_t m_a6ti44(const double* m, double* out)
{
    double a[16];
    std::memcpy(a, m, sizeof a);
    double cof[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            cof[4 * r + c] = ((r + c) % 2 ? -1.0 : 1.0) * minor44(a, r, c);
    // Expansion down the first column, from cofactors already computed. A zero result returns
    // before out is written.
    const double det = a[0] * cof[0] + a[4] * cof[4] + a[8] * cof[8] + a[12] * cof[12];
    if (det == 0) return fail(1);
    // The adjugate is the transposed cofactor matrix; inverting the
    // transpose gives the transposed inverse, so either reading works.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[4 * r + c] = cof[4 * c + r] / det;
    return 0;
}

// Gauss-Jordan inversion in place on a column-major matrix, where lda is the distance between
// columns. work needs n doubles and changes its meaning on the way: entries from j onward hold row
// maxima, entries before j hold pivot rows. On status 3 the matrix is left partly reduced.
KV_EXPORT int32_t m_a6invgr(double* a, int32_t lda, int32_t n, double* work, double* sign)
{
    if (n < 0) return fail(1);
    if (lda < n) return fail(2);
    auto at = [a, lda](int32_t i, int32_t j) -> double& {
        return a[i + static_cast<std::ptrdiff_t>(j) * lda];
    };
    double amax = 0;
    for (int32_t i = 0; i < n; ++i) {
        double s = 0;
        for (int32_t j = 0; j < n; ++j) s = std::fmax(s, std::fabs(at(i, j)));
        work[i] = s;
        amax = std::fmax(amax, s);
    }
    *sign = 1.0;
    // Relative to the largest entry, so scaling the whole matrix does not change the verdict. An
    // all-zero matrix gives a threshold of 0, and the <= test below still rejects its zero pivot.
    const double threshold = 1e-15 * amax;
    for (int32_t j = 0; j < n; ++j) {
        int32_t k = j;
        // Rows compete by how close their entry comes to the row's own original maximum, not by
        // plain size. For rows (0, 2) and (4, 0) the scores in column 0 are -2 and 0, so the
        // second row is chosen.
        double best = std::fabs(at(j, j)) - work[j];
        for (int32_t r = j + 1; r < n; ++r) {
            const double v = std::fabs(at(r, j)) - work[r];
            if (v > best) {
                best = v;
                k = r;
            }
        }
        const double pivot = at(k, j);
        if (std::fabs(pivot) <= threshold) return fail(3);
        if (k != j) {
            *sign = -*sign;
            for (int32_t g = 0; g < n; ++g) std::swap(at(j, g), at(k, g));
            // The displaced row takes its maximum along. This must precede the next statement,
            // which overwrites work[j] with the pivot row.
            work[k] = work[j];
        }
        work[j] = k;
        for (int32_t g = 0; g < n; ++g) at(j, g) /= pivot;
        // The pivot column of the eliminated matrix would be a unit vector, so its storage is
        // reused for the growing inverse.
        at(j, j) = 1 / pivot;
        for (int32_t f = 0; f < n; ++f) {
            if (f == j) continue;
            const double m = at(f, j);
            // Cleared after m is saved, so that the loop leaves -m / pivot here, which is the
            // inverse's entry.
            at(f, j) = 0;
            for (int32_t g = 0; g < n; ++g) at(f, g) -= m * at(j, g);
        }
    }
    // Row swaps before the elimination turn into column swaps of the inverse, undone last to
    // first. Rows (0, 2) and (4, 0) were reduced to (0.25, 0) and (0, 0.5); swapping the columns
    // back gives (0, 0.25) and (0.5, 0).
    for (int32_t j = n - 1; j >= 0; --j) {
        const auto k = static_cast<int32_t>(work[j]);
        if (k != j)
            for (int32_t i = 0; i < n; ++i) std::swap(at(i, j), at(i, k));
    }
    return 0;
}

KV_EXPORT int32_t m_a6tim2(const double* s, double* out)
{
    double inv[4];
    if (!invert22(s + 2, inv)) return 1;  // reported through the result only
    // Local coordinates are R(P - O), with the axes as rows of R. Solving for P gives a system
    // with origin -RO and axes R^-1. Both parts are computed before out is written, so out may be
    // s.
    const double ox = -(s[2] * s[0] + s[3] * s[1]);
    const double oy = -(s[4] * s[0] + s[5] * s[1]);
    out[0] = ox;
    out[1] = oy;
    std::memcpy(out + 2, inv, sizeof inv);
    return 0;
}

KV_EXPORT int32_t m_a6tim3(const double* s, double* out)
{
    const double o[3] = {-dot3(s + 3, s), -dot3(s + 6, s), -dot3(s + 9, s)};
    // The origin is written before the inversion, so on failure out holds the new origin beside
    // its old axes.
    std::memcpy(out, o, sizeof o);
    return m_a6ti33(s + 3, out + 3);
}

KV_EXPORT void m_a6timn(const double* s, double* out)
{
    // The axes are transposed, not inverted, which is the inverse only for orthonormal axes; there
    // is no status because nothing is divided.
    const double r[12] = {-dot3(s + 3, s), -dot3(s + 6, s), -dot3(s + 9, s),
                          s[3], s[6], s[9], s[4], s[7], s[10], s[5], s[8], s[11]};
    std::memcpy(out, r, sizeof r);
}

KV_EXPORT int32_t m_a6tims(const double* s, double* out)
{
    // Read before the first write to out, which may be s. As the origin is copied ahead of the
    // inversion, a failure leaves just the axes of out unchanged.
    const double o[3] = {-dot3(s + 3, s), -dot3(s + 6, s), -dot3(s + 9, s)};
    double m[9], work[3], sign;
    std::memcpy(m, s + 3, sizeof m);
    std::memcpy(out, o, sizeof o);
    // A row-major matrix read column by column is its transpose, whose
    // inverse read back row-major is the inverse wanted.
    if (const int32_t status = m_a6invgr(m, 3, 3, work, &sign)) return status;
    std::memcpy(out + 3, m, sizeof m);
    return 0;
}

// Composes two systems: coordinates in r are those got by going into p and then into q. The axes
// are the product QP, and q's origin is carried back through the inverse of p. With identity axes
// and origins (1, 0, 0) and (0, 2, 0), r has origin (1, 2, 0).
KV_EXPORT void m_a6tcm3(const double* p, const double* q, double* r)
{
    double qc[12], pinv[9];
    std::memcpy(qc, q, sizeof qc);
    const double pm[9] = {p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11]};
    const double po[3] = {p[0], p[1], p[2]};
    // m_a6ti33 has already reported the failure, and r keeps its old contents.
    if (m_a6ti33(pm, pinv)) return;
    for (int i = 0; i < 3; ++i)
        r[i] = po[i] + pinv[3 * i] * qc[0] + pinv[3 * i + 1] * qc[1] + pinv[3 * i + 2] * qc[2];
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 3; ++i)
            r[3 + 3 * i + c] =
                qc[3 + 3 * i] * pm[c] + qc[3 + 3 * i + 1] * pm[3 + c] + qc[3 + 3 * i + 2] * pm[6 + c];
}

KV_EXPORT void m_a6tcm2(const double* p, const double* q, double* r)
{
    double qc[6], pinv[4];
    std::memcpy(qc, q, sizeof qc);
    const double pm[4] = {p[2], p[3], p[4], p[5]};
    const double po[2] = {p[0], p[1]};
    if (!invert22(pm, pinv)) {
        // invert22 reports nothing itself, unlike m_a6ti33 in the 3D case, so the error is raised
        // here.
        fail(1);
        return;
    }
    for (int i = 0; i < 2; ++i) r[i] = po[i] + pinv[2 * i] * qc[0] + pinv[2 * i + 1] * qc[1];
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2; ++i)
            r[2 + 2 * i + c] = qc[2 + 2 * i] * pm[c] + qc[2 + 2 * i + 1] * pm[2 + c];
}

KV_EXPORT void m_a6tnrm(const double* s, double* out)
{
    double r[12];
    std::memcpy(r, s, sizeof r);
    // Each axis is scaled on its own; angles between axes are not corrected.
    for (int axis = 0; axis < 3; ++axis) {
        double* v = r + 3 + 3 * axis;
        const double len = std::sqrt(dot3(v, v));
        if (len == 0) continue;  // a zero axis stays zero instead of turning non-finite
        for (int i = 0; i < 3; ++i) v[i] /= len;
    }
    std::memcpy(out, r, sizeof r);
}

// Returns 0 for an acceptable system and 1 otherwise, without calling fail. The axes must be
// nonzero and mutually perpendicular; mode and flag add further conditions.
KV_EXPORT int32_t m_a6tmchk(const double* s, int32_t mode, int32_t flag)
{
    const double* axes[3] = {s + 3, s + 6, s + 9};
    for (const double* v : axes)
        if (dot3(v, v) <= eps2()) return 1;
    if (std::fabs(dot3(axes[0], axes[1])) > eps2() || std::fabs(dot3(axes[0], axes[2])) > eps2() ||
        std::fabs(dot3(axes[1], axes[2])) > eps2())
        return 1;
    double xy[3];
    m_a6vep3(axes[0], axes[1], xy);
    const double w = dot3(xy, axes[2]);
    // Modes 1 and 2 demand opposite signs of w; with another mode either sign passes.
    if (mode == 1 && w < 0) return 1;
    if (mode == 2 && w > 0) return 1;
    // Only flag 0 insists on unit lengths, so scaled systems pass with any other value.
    if (flag == 0)
        for (const double* v : axes)
            if (std::fabs(std::sqrt(dot3(v, v)) - 1) > eps()) return 1;
    return 0;
}

KV_EXPORT double m_a6mtmagl(const double* s)
{
    const double* x = s + 3;
    const double* z = s + 9;
    // Z is exactly world Z here, so the angle is measured from world X and brought into the range
    // from 0 to 2 pi: X = (0, -1, 0) gives -pi/2 and then 3 pi/2.
    if (z[2] == 1) {
        const double a = std::atan2(x[1], x[0]);
        return a < 0 ? a + g_tol.twoPi : a;
    }
    // World Z crossed with z: the horizontal direction perpendicular to z, from which X is
    // measured. For z = (1, 0, 0) it is (0, 1, 0).
    const double h[3] = {-z[1], z[0], 0};
    double angle = 0;  // a vertical Z other than (0, 0, 1) has no reference: 0, azerr 1
    m_a6vag3v(h, x, z, &angle);
    return angle;
}

KV_EXPORT void m_a6tmi2(double* s)
{
    const double r[6] = {0, 0, 1, 0, 0, 1};
    std::memcpy(s, r, sizeof r);
}

KV_EXPORT void m_a6tmi3(double* s) { std::memcpy(s, kv::a6::kIdentitySys3, 12 * sizeof(double)); }

// The matrix form keeps its translation in the last three doubles, whereas a system starts with
// its origin, so this constant is not interchangeable with the one in m_a6tmi3.
KV_EXPORT void m_a6mmi3(double* m)
{
    std::memcpy(m, kv::a6::kIdentityMatrix3, 12 * sizeof(double));
}

KV_EXPORT void m_a6ttm3(const double* s, double* m)
{
    // Points multiply from the left as rows, so the axes become columns and the translation is
    // -RO. An origin of (1, 2, 3) with identity axes gives the translation (-1, -2, -3).
    const double r[12] = {s[3], s[6], s[9], s[4], s[7], s[10], s[5], s[8], s[11],
                          -dot3(s + 3, s), -dot3(s + 6, s), -dot3(s + 9, s)};
    std::memcpy(m, r, sizeof r);
}

KV_EXPORT int32_t m_a6ttm2(const double* s, double* m)
{
    const double r[6] = {s[2], s[4], s[3], s[5], -(s[2] * s[0] + s[3] * s[1]),
                         -(s[4] * s[0] + s[5] * s[1])};
    std::memcpy(m, r, sizeof r);
    return 0;
}

KV_EXPORT void m_a6ttm34(const double* s, double* m)
{
    // The same transform as m_a6ttm3, with a fourth column of 0, 0, 0, 1 for homogeneous rows.
    const double r[16] = {s[3], s[6], s[9], 0, s[4], s[7], s[10], 0, s[5], s[8], s[11], 0,
                          -dot3(s + 3, s), -dot3(s + 6, s), -dot3(s + 9, s), 1};
    std::memcpy(m, r, sizeof r);
}

KV_EXPORT void m_a6tmt3(const double* m, double* s)
{
    double rinv[9];
    // The origin is recovered by solving t = -RO, which needs an invertible matrix; otherwise s is
    // left as it was.
    if (m_a6ti33(m, rinv)) return;
    const double* t = m + 9;
    double r[12];
    for (int c = 0; c < 3; ++c)
        r[c] = -(t[0] * rinv[c] + t[1] * rinv[3 + c] + t[2] * rinv[6 + c]);
    // M = R^T: axis k is column k of R.
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) r[3 + 3 * k + i] = m[3 * i + k];
    std::memcpy(s, r, sizeof r);
}

KV_EXPORT void m_a6tmt2(const double* m, double* s)
{
    const double x[2] = {m[0], m[2]};
    const double y[2] = {m[1], m[3]};
    const double tx = m[4], ty = m[5];
    // Dividing by the squared lengths replaces a matrix inverse and recovers the origin when the
    // axes are perpendicular, even if scaled. For x = (2, 0), y = (0, 1) and t = (-6, 0), fx is
    // -1.5 and the origin is (3, 0).
    const double xx = x[0] * x[0] + x[1] * x[1];
    const double yy = y[0] * y[0] + y[1] * y[1];
    // A zero axis adds nothing to the origin rather than a non-finite term.
    const double fx = xx != 0 ? tx / xx : 0;
    const double fy = yy != 0 ? ty / yy : 0;
    const double r[6] = {-(fx * x[0] + fy * y[0]), -(fx * x[1] + fy * y[1]), x[0], x[1], y[0], y[1]};
    std::memcpy(s, r, sizeof r);
}

}  // extern "C"
