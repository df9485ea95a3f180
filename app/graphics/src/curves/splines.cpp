// Interpolating splines: the C2 cubic through given points with chord-length
// parameters, as Bezier control points, and the open and closed Bezier
// elements built from it.
//
// Invariants
//  - Points within the length tolerance of the last one kept are dropped,
//    so no chord is zero; a closed list always ends on its first point.
//  - The "amcpnt" work level is closed on every path.
#include <algorithm>
#include <vector>

#include "curves.h"
#include "hlwa6/matrix.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

using namespace kv::curves;

namespace {

// Only the start mode is compared with this value, so amcpnt ignores the end mode once a curve is
// closed.
constexpr int32_t kClosed = 3;

// amcpnt lays this type over work buffers of doubles, so it must stay exactly three doubles in x,
// y, z order; a static_assert there checks the size.
struct V3 {
    double x = 0, y = 0, z = 0;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(double s, V3 a) { return {s * a.x, s * a.y, s * a.z}; }
double norm2(V3 a) { return a.x * a.x + a.y * a.y + a.z * a.z; }

// The tangents of an open spline by the tridiagonal rows (a T[k-1] + b T[k]
// + c T[k+1] = r), eliminated forwards and substituted back.
void solveOpen(const V3* p, const double* len, int32_t K, int32_t start, int32_t end, V3 t0, V3 t1, V3* tan)
{
    std::vector<double> a(K + 1), b(K + 1), c(K + 1);
    std::vector<V3> r(K + 1);
    // A free end has zero second derivative, which gives T[0] + T[1]/2 = 3/2 chord / length.
    // Otherwise the row just states T[0] = t0 and c[0] stays 0.
    if (start == 1) {
        b[0] = 1;
        c[0] = 0.5;
        r[0] = (3 / (2 * len[0])) * (p[1] - p[0]);
    } else {
        b[0] = 1;
        r[0] = t0;
    }
    for (int32_t k = 1; k < K; ++k) {
        // Row k makes the second derivatives of the two segments meeting at p[k] equal. With both
        // lengths 1 it reads T[k-1] + 4 T[k] + T[k+1] = 3 (p[k+1] - p[k-1]). The divisions need
        // non-zero lengths, which the point filter in amcpnt provides.
        const double q = len[k - 1] / len[k];
        a[k] = len[k];
        b[k] = 2 * (len[k - 1] + len[k]);
        c[k] = len[k - 1];
        r[k] = 3 * (q * (p[k + 1] - p[k]) + (1 / q) * (p[k] - p[k - 1]));
    }
    if (end == 1) {
        // The free end row mirrors the start row, multiplied by 4 so that its coefficients are 2
        // and 4.
        a[K] = 2;
        b[K] = 4;
        r[K] = (6 / len[K - 1]) * (p[K] - p[K - 1]);
    } else {
        b[K] = 1;
        r[K] = t1;
    }
    for (int32_t k = 1; k <= K; ++k) {
        // A given end tangent leaves a[K] at 0 and b[K] at 1, so that row is already solved and
        // must not be divided by a[K].
        if (a[k] < 1e-10) continue;
        // Scaling row k by f makes its first coefficient equal b[k-1], so subtracting row k-1
        // cancels it. The row is then divided by its new diagonal, which is why the back
        // substitution below needs no division.
        const double f = b[k - 1] / a[k];
        a[k] = 0;
        b[k] = b[k] * f - c[k - 1];
        c[k] *= f;
        r[k] = f * r[k] - r[k - 1];
        c[k] /= b[k];
        r[k] = (1 / b[k]) * r[k];
        b[k] = 1;
    }
    tan[K] = r[K];
    for (int32_t k = K - 1; k >= 0; --k) tan[k] = r[k] - c[k] * tan[k + 1];
}

// The tangents of a closed spline through the cyclic K x K system; false
// when the matrix is singular.
bool solveClosed(const V3* p, const double* len, int32_t K, V3* tan, double* matrix)
{
    std::fill(matrix, matrix + int64_t{K} * K, 0.0);
    std::vector<V3> r(K);
    auto at = [&](int32_t i, int32_t j) -> double& { return matrix[i + int64_t{j} * K]; };
    for (int32_t k = 0; k < K; ++k) {
        const int32_t prev = (k + K - 1) % K, next = (k + 1) % K;
        const double lp = len[prev], lk = len[k];
        const double q = lp / lk;
        // Entries are added, not assigned, because with K = 2 the previous and the next point are
        // the same column and both contributions must land there.
        at(k, prev) += lk;
        at(k, k) += 2 * (lp + lk);
        at(k, next) += lp;
        // p[K] is p[0]: the list ends on its first point.
        r[k] = 3 * (q * (p[k + 1] - p[k]) + (1 / q) * (p[k] - p[k == 0 ? K - 1 : k - 1]));
    }
    std::vector<double> work(K);
    double sign = 0;
    // The matrix is inverted in place, so from here at(i, j) reads the inverse and the tangents
    // are its product with r.
    if (m_a6invgr(matrix, K, K, work.data(), &sign) != 0) return false;
    for (int32_t i = 0; i < K; ++i) {
        V3 s;
        for (int32_t j = 0; j < K; ++j) s = s + at(i, j) * r[j];
        tan[i] = s;
    }
    // The first tangent is repeated so that the last segment can read tan[K] like any other.
    tan[K] = tan[0];
    return true;
}

// There are K + 1 points but K lengths; reversing both keeps each length between the same two
// points.
void reversePoints(V3* p, double* len, int32_t K)
{
    std::reverse(p, p + K + 1);
    std::reverse(len, len + K);
}

}  // namespace

// Filters the points into p and the chord lengths into lw, solves for one tangent per point, then
// writes four control points per segment. All room is checked before out is touched, and written
// is set only on success.
extern "C" KV_EXPORT int32_t amcpnt(int32_t dim, const double* points, const double* ends, int32_t start, int32_t end,
                                    int32_t n, double* out, int32_t* written, int32_t capacity)
{
    kv::WorkLevel level("amcpnt");
    if (dim != 2 && dim != 3) return kv::fail(9);
    if (n < 1) return kv::fail(9);
    const double eps = lengthTolerance(), e2 = eps * eps;
    double* pw = nullptr;
    double* lw = nullptr;
    // Closing the list can add one point and one length, hence n + 1 points and n lengths.
    if (m_adgwbd(3 * (n + 1), &pw) != 0 || m_adgwbd(n, &lw) != 0) return kv::fail(20);
    V3* p = reinterpret_cast<V3*>(pw);
    static_assert(sizeof(V3) == 3 * sizeof(double));
    auto input = [&](int32_t i) {
        const double* q = points + int64_t{dim} * i;
        return V3{q[0], q[1], dim == 3 ? q[2] : 0.0};
    };
    int32_t used = 1, K = 0;
    p[0] = input(0);
    for (int32_t i = 1; i < n; ++i) {
        const V3 q = input(i);
        // The distance is taken from the last point kept, not the last one read, so small steps
        // add up. With a tolerance of 0.1, points at 0, 0.06 and 0.12 keep the first and the
        // third, with length 0.12.
        const double d = norm2(q - p[used - 1]);
        if (d > e2) {
            lw[K++] = std::sqrt(d);
            p[used++] = q;
        }
    }
    const bool closed = start == kClosed;
    if (closed) {
        const double d = norm2(p[used - 1] - p[0]);
        if (d > e2) {
            lw[K++] = std::sqrt(d);
            p[used++] = p[0];
        } else {
            // The last point is already within tolerance of the first; it is overwritten so that
            // the curve closes exactly and p[K] equals p[0].
            p[used - 1] = p[0];
        }
    }
    // Fewer than two distinct points leave no segment to build.
    if (K <= 0) return kv::fail(9);
    if (start == 0) start = 1;
    if (end == 0) end = 1;
    // The two end tangents sit three doubles apart in ends, even when dim is 2.
    const V3 t0{ends[0], ends[1], dim == 3 ? ends[2] : 0.0};
    const V3 t1{ends[3], ends[4], dim == 3 ? ends[5] : 0.0};
    const int64_t need = int64_t{4} * dim * K;
    if (need > capacity) return kv::fail(9);

    auto emit = [&](int32_t k, V3 a, V3 b, V3 c, V3 d) {
        const V3 pts[4] = {a, b, c, d};
        double* o = out + int64_t{4} * dim * k;
        for (int i = 0; i < 4; ++i) {
            o[dim * i] = pts[i].x;
            o[dim * i + 1] = pts[i].y;
            if (dim == 3) o[dim * i + 2] = pts[i].z;
        }
    };
    if (K == 1) {
        if (start == 1 && end == 1) {
            // A single segment with free ends is the straight chord, its inner control points at
            // one and two thirds.
            const V3 third = (1.0 / 3) * (p[1] - p[0]);
            emit(0, p[0], p[0] + third, p[1] - third, p[1]);
        } else {
            emit(0, p[0], p[0] + (1.0 / 3) * t0, p[1] - (1.0 / 3) * t1, p[1]);
        }
        *written = static_cast<int32_t>(need);
        return 0;
    }
    double* tw = nullptr;
    if (m_adgwbd(3 * (K + 1), &tw) != 0) return kv::fail(20);
    V3* tan = reinterpret_cast<V3*>(tw);
    bool reversed = false;
    if (closed) {
        double* matrix = nullptr;
        // The product is tested in 64 bits first, since K * K as int32_t could overflow before the
        // buffer is asked for.
        if (int64_t{K} * K > INT32_MAX || m_adgwbd(K * K, &matrix) != 0) return kv::fail(20);
        if (!solveClosed(p, lw, K, tan, matrix)) {
            // When the inversion fails, the system is built once more from the points in reverse
            // order. The matrix is refilled from zero there, so nothing of the first attempt
            // remains.
            reversePoints(p, lw, K);
            reversed = true;
            if (!solveClosed(p, lw, K, tan, matrix)) return kv::fail(9);
        }
    } else {
        solveOpen(p, lw, K, start, end, t0, t1, tan);
    }
    for (int32_t k = 0; k < K; ++k) {
        // Tangents are per unit of chord length, so an inner control point lies a third of the
        // segment's length along its tangent.
        const double l3 = lw[k] / 3;
        emit(k, p[k], p[k] + l3 * tan[k], p[k + 1] - l3 * tan[k + 1], p[k + 1]);
    }
    if (reversed) {
        // Swapping all 4K control points end for end reverses both the segment order and the
        // points within each segment, which restores the direction of the input.
        const int32_t count = 4 * K;
        for (int32_t i = 0, j = count - 1; i < j; ++i, --j)
            for (int32_t c = 0; c < dim; ++c) std::swap(out[int64_t{dim} * i + c], out[int64_t{dim} * j + c]);
    }
    *written = static_cast<int32_t>(need);
    return 0;
}

int32_t kv::curves::splineElement(int32_t dim, const double* points, int32_t n, double* out, int32_t capacity,
                                  int32_t* written, bool closed)
{
    // Three words precede the control points: header, tolerance factor and counts. This check also
    // keeps capacity - 3 from going negative.
    if (capacity < 3) return kv::fail(1);
    const double ends[6] = {};
    int32_t control = 0;
    if (const int32_t s = amcpnt(dim, points, ends, closed ? kClosed : 1, 1, n, out + 3, &control, capacity - 3))
        return s;
    // A closed curve asked for with exactly two input points is still marked 16. Two dimensions
    // add 10000 to the code.
    const int32_t code = (closed && n != 2 ? 17 : 16) + (dim == 2 ? 10000 : 0);
    // The count leaves out the header word itself. Four distinct points in an open 3D curve give 3
    // segments, 36 control doubles, a count of 38 and 39 words written.
    out[0] = header(code, control + 2);
    out[1] = 1.0;
    out[2] = kv::db::intPair(control / (4 * dim), 0);
    *written = control + 3;
    return 0;
}

extern "C" KV_EXPORT int32_t amcOpenSpline(int32_t dim, const double* points, int32_t n, double* out,
                                           int32_t capacity, int32_t* written)
{
    // Whatever code splineElement returns, the caller sees 1.
    return splineElement(dim, points, n, out, capacity, written, false) ? kv::fail(1) : 0;
}

extern "C" KV_EXPORT int32_t amcClosedSpline(int32_t dim, const double* points, int32_t n, double* out,
                                             int32_t capacity, int32_t* written)
{
    return splineElement(dim, points, n, out, capacity, written, true) ? kv::fail(1) : 0;
}

extern "C" KV_EXPORT void agReversePointsTangents(int32_t dim, int32_t n, const double* points,
                                                  const double* startTangent, const double* endTangent,
                                                  double* outPoints, double* outStart, double* outEnd)
{
    if (dim < 1 || dim > 3) return;
    // Input and output may be the same array; the reversal then works in place.
    if (points != outPoints)
        std::memmove(outPoints, points, sizeof(double) * static_cast<size_t>(std::max(n, 0)) * dim);
    for (int32_t i = 0, j = n - 1; i < j; ++i, --j)
        for (int32_t c = 0; c < dim; ++c) std::swap(outPoints[int64_t{dim} * i + c], outPoints[int64_t{dim} * j + c]);
    // Both tangents are copied first, so the outputs may overlay the inputs although start and end
    // change places. Each is negated because the direction of travel turns round.
    double s[3], e[3];
    std::memcpy(s, startTangent, sizeof(double) * dim);
    std::memcpy(e, endTangent, sizeof(double) * dim);
    for (int32_t c = 0; c < dim; ++c) {
        outStart[c] = -e[c];
        outEnd[c] = -s[c];
    }
}
