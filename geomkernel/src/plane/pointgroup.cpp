// Transformation matrices and point groups: rotations, mirrors, scaling,
// offsets, joins of collinear segments and list subtraction.
//
// Invariants
//  - Matrices map row vectors: p' = p M + T (vectors without T).
//  - Every apply and rotate routine reads a point before writing it, so
//    source and destination may be the same array.
//  - A matrix builder that cannot form its matrix (zero axis, singular
//    part) leaves azerr = 1 and writes a defined matrix (the identity, or
//    nothing for m_a6bim3), never non-finite values.
#include <cmath>
#include <cstring>
#include <utility>

#include "hlwa6/coordsys.h"
#include "hlwa6/matrix.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "frame/vecops.h"
#include "kernel.h"

using kv::fail;
using kv::a6::eps2;
using kv::a6::dot3;

namespace {

using Index = std::ptrdiff_t;

// p M + T (with T when `point`), 3D.
void apply3(const double* m, const double* p, bool point, double* out)
{
    // The matrix holds its three rows in m[0..8] and T in m[9..11]; T is not read for vectors, so
    // nine doubles are enough then.
    const double x = p[0], y = p[1], z = p[2];
    for (int c = 0; c < 3; ++c)
        out[c] = x * m[c] + y * m[3 + c] + z * m[6 + c] + (point ? m[9 + c] : 0);
}

void apply2(const double* m, const double* p, bool point, double* out)
{
    // The 2D matrix holds two rows in m[0..3] and T in m[4..5].
    const double x = p[0], y = p[1];
    out[0] = x * m[0] + y * m[2] + (point ? m[4] : 0);
    out[1] = x * m[1] + y * m[3] + (point ? m[5] : 0);
}

// Right-handed rotation by angle about the frame's Z axis through its
// origin: Q = (M^T Rz M)^T for row vectors, T = O - O Q.
void rotationAboutFrameZ(const double* frame, double angle, double* m)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // The axes must be orthonormal, because the transpose stands in for the inverse of the frame.
    const double* ax = frame + 3;  // rows X, Y, Z
    // Rz in local (column form): [[c, -s, 0], [s, c, 0], [0, 0, 1]].
    const double rz[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
    // A = M^T Rz M (column form); Q = A^T.
    double a[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l) sum += ax[3 * k + i] * rz[3 * k + l] * ax[3 * l + j];
            a[3 * i + j] = sum;
        }
    double r[12];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[3 * i + j] = a[3 * j + i];
    const double* o = frame;
    // This T keeps the frame's origin fixed. For origin (1,0,0), standard axes and 90 degrees, O Q
    // is (0,1,0) and T is (1,-1,0), whose sum is the origin again.
    for (int cc = 0; cc < 3; ++cc)
        r[9 + cc] = o[cc] - (o[0] * r[cc] + o[1] * r[3 + cc] + o[2] * r[6 + cc]);
    std::memcpy(m, r, sizeof r);
}

// Fallback of the builders below when no axis or frame can be formed.
void identity3(double* m) { m_a6mmi3(m); }

// Per-axis scaling of one point part (2 or 3 doubles) about a frame's
// origin: into the frame, each local coordinate times its factor, back.
void scaleInFrame(int dims, const double* frame, const double* factors, const double* p,
                  double* out)
{
    // The local coordinates sit in their own buffer, so p and out may be the same point.
    double l[3];
    if (dims == 2) {
        m_a6tr2n(frame, p, 1, l);
        for (int i = 0; i < 2; ++i) l[i] *= factors[i];
        m_a6tri2(frame, l, 1, out);
    } else {
        m_a6tr3n(frame, p, 1, l);
        for (int i = 0; i < 3; ++i) l[i] *= factors[i];
        m_a6tri3(frame, l, 1, out);
    }
}

// Elements of A (size doubles each) without a partner in B, in order. The
// partners still free are kept as addresses; a matched one is replaced by
// the last still free.
template <typename Match>
int32_t subtract(const double* a, int32_t na, const double* b, int32_t nb, int size, Match match,
                 double* out, int32_t* count)
{
    kv::WorkLevel level("a6bufp");
    void** remaining = nullptr;
    // A negative nb counts as an empty list. If the request fails, neither out nor *count is
    // written.
    if (m_adgwba(nb > 0 ? nb : 0, &remaining) != 0) return fail(10);
    int32_t left = nb > 0 ? nb : 0;
    for (int32_t j = 0; j < left; ++j)
        remaining[j] = const_cast<double*>(b + static_cast<Index>(size) * j);
    int32_t written = 0;
    for (int32_t i = 0; i < na; ++i) {
        const double* e = a + static_cast<Index>(size) * i;
        bool found = false;
        for (int32_t r = 0; r < left; ++r) {
            if (match(e, static_cast<const double*>(remaining[r]))) {
                // Taking the partner out of the free ones makes the match one to one: with A = {p,
                // p} and B = {p}, one p is left over. The order of B's free entries changes, that
                // of A does not.
                remaining[r] = remaining[left - 1];
                --left;
                found = true;
                break;
            }
        }
        if (!found) {
            // written never exceeds i, so out may be A itself and no unread element is
            // overwritten. It must not overlap B, which is still read through the kept addresses.
            std::memmove(out + static_cast<Index>(size) * written, e, sizeof(double) * size);
            ++written;
        }
    }
    *count = written;
    return 0;
}

}  // namespace

namespace kv::a6 {

// Joins two collinear 2D segments that overlap or touch and returns 0, or returns 3 with out
// unwritten. Copies of all four ends let out share storage with a or b.
int32_t a6bjoin(const double* a, const double* b, double* out)
{
    const double a1[2] = {a[0], a[1]}, a2[2] = {a[2], a[3]};
    const double da[2] = {a2[0] - a1[0], a2[1] - a1[1]};
    double b1[2] = {b[0], b[1]}, b2[2] = {b[2], b[3]};
    const double db[2] = {b2[0] - b1[0], b2[1] - b1[1]};
    auto cross = [](const double* u, const double* v) { return u[0] * v[1] - u[1] * v[0]; };
    auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1]; };
    auto minus = [](const double* u, const double* v, double* w) {
        w[0] = u[0] - v[0];
        w[1] = u[1] - v[1];
    };
    double w[2];
    minus(b1, a1, w);
    // Plain cross products against eps2, as found.
    if (std::fabs(cross(da, db)) > eps2() || std::fabs(cross(da, w)) > eps2()) return 3;
    // Makes b run the same way as a, so that the later tests need only ask what comes first along
    // da.
    if (dot(da, db) < 0) std::swap(b1, b2);
    double start[2], end[2];
    minus(b1, a1, w);
    // b starts before a, so the result starts at b1. If b also ends before a1 by more than the
    // tolerance, there is a gap and no join.
    if (dot(da, w) < 0) {
        std::memcpy(start, b1, sizeof start);
        double v[2];
        minus(b2, a1, v);
        if (dot(da, v) < 0 && dot(v, v) > eps2()) return 3;
    } else {
        std::memcpy(start, a1, sizeof start);
        double v[2];
        // Here a starts first, and the gap to look for lies between a2 and the start of b.
        minus(b1, a2, v);
        if (dot(da, v) > 0 && dot(v, v) > eps2()) return 3;
    }
    double v[2];
    minus(b2, a2, v);
    // Keeps whichever end lies further along da. For a = (0,0)-(4,0) and b = (6,0)-(3,0), b is
    // turned round, starts inside a, and the result is (0,0)-(6,0).
    if (dot(da, v) < 0) std::memcpy(end, a2, sizeof end);
    else std::memcpy(end, b2, sizeof end);
    out[0] = start[0];
    out[1] = start[1];
    out[2] = end[0];
    out[3] = end[1];
    return 0;
}

}  // namespace kv::a6

extern "C" {

KV_EXPORT void m_a6bgr2(const double* centre, double angle, double* m)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double cx = centre[0], cy = centre[1];
    // Counter-clockwise, with T chosen to keep the centre fixed. For centre (1,0) and 90 degrees T
    // is (1,-1), so (2,0) turns to (0,2) and lands on (1,1).
    const double r[6] = {c, s, -s, c, cx - c * cx + s * cy, cy - s * cx - c * cy};
    std::memcpy(m, r, sizeof r);
}

KV_EXPORT void m_a6bgrmx(double angle, double* m)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // Turns +Y toward +Z for a positive angle; the sines sit as they do because points are row
    // vectors.
    const double r[12] = {1, 0, 0, 0, c, s, 0, -s, c, 0, 0, 0};
    std::memcpy(m, r, sizeof r);
}

KV_EXPORT void m_a6bgrmy(double angle, double* m)
{
    // Turns +X toward +Z: against the right-hand rule about +Y, as found.
    const double c = std::cos(angle), s = std::sin(angle);
    const double r[12] = {c, 0, s, 0, 1, 0, -s, 0, c, 0, 0, 0};
    std::memcpy(m, r, sizeof r);
}

KV_EXPORT void m_a6bgrmz(double angle, double* m)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // Turns +X toward +Y for a positive angle, about the global axis with no translation.
    const double r[12] = {c, s, 0, -s, c, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(m, r, sizeof r);
}

KV_EXPORT void m_a6bgrmtm(const double* frame, double angle, double* m)
{
    rotationAboutFrameZ(frame, angle, m);
}

KV_EXPORT void m_a6bgrmpv(const double* point, const double* direction, double angle, double* m)
{
    double frame[12];
    // A turn about Z depends only on the frame's origin and Z axis, so the caller has no X
    // direction to supply.
    if (m_a6tm3z(point, point, direction, frame) != 0) return identity3(m);
    rotationAboutFrameZ(frame, angle, m);
}

KV_EXPORT void m_a6bgrm(const double* axis, double angle, double* m)
{
    // The direction runs from the first axis point to the second, so swapping the two reverses the
    // turn.
    const double d[3] = {axis[3] - axis[0], axis[4] - axis[1], axis[5] - axis[2]};
    double u[3];
    if (m_a6vnrm3(d, u) != 0) return identity3(m);  // P1 = P2: azerr 1, no rotation
    m_a6bgrmpv(axis, u, angle, m);
}

KV_EXPORT void m_a6bgrn(const double* o, const double* p, const double* z, double angle,
                        double* m)
{
    double frame[12];
    if (m_a6tm3z(o, p, z, frame) != 0) return identity3(m);
    rotationAboutFrameZ(frame, angle, m);
}

KV_EXPORT void m_a6bgrmv(const double* v, double* m)
{
    const double r[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, v[0], v[1], v[2]};
    std::memcpy(m, r, sizeof r);
}

KV_EXPORT void m_a6bgmirr(const double* plane, double* m)
{
    const double* o = plane;
    const double* n = plane + 3;
    double r[12];
    // The reflection I - 2 n n^T, which needs a unit normal.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[3 * i + j] = (i == j ? 1.0 : 0.0) - 2 * n[i] * n[j];
    // Moves the mirror from the origin to the plane. For the plane z = 5 with normal +Z, z is
    // negated and 10 is added, so 7 becomes 3 and 5 stays put.
    const double k = 2 * dot3(n, o);
    for (int i = 0; i < 3; ++i) r[9 + i] = k * n[i];
    std::memcpy(m, r, sizeof r);
}

KV_EXPORT void m_a6bim3(const double* m, double* out)
{
    double inv[9];
    // A singular part returns before out is touched, so out keeps what it held.
    if (m_a6ti33(m, inv)) return;
    const double* t = m + 9;
    double r[12];
    std::memcpy(r, inv, sizeof inv);
    // From p' = p M + T follows p = p' inv - T inv, hence the negated product. A scale of 2 with T
    // = (4,0,0) gives the factor 0.5 and T = (-2,0,0): x = 1 goes to 6 and back to 3 - 2 = 1.
    for (int c = 0; c < 3; ++c) r[9 + c] = -(t[0] * inv[c] + t[1] * inv[3 + c] + t[2] * inv[6 + c]);
    std::memcpy(out, r, sizeof r);
}

KV_EXPORT void m_a6bm22(const double* src, int32_t n, const double* m, double* dst)
{
    for (int32_t k = 0; k < n; ++k) apply2(m, src + 2 * Index{k}, true, dst + 2 * Index{k});
}

KV_EXPORT void m_a6bm2v(const double* src, int32_t n, const double* m, double* dst)
{
    // Directions take the linear part only, so a translation does not shift them.
    for (int32_t k = 0; k < n; ++k) apply2(m, src + 2 * Index{k}, false, dst + 2 * Index{k});
}

KV_EXPORT void m_a6bm33(const double* src, int32_t n, const double* m, double* dst)
{
    for (int32_t k = 0; k < n; ++k) apply3(m, src + 3 * Index{k}, true, dst + 3 * Index{k});
}

KV_EXPORT void m_a6bm3v(const double* src, int32_t n, const double* m, double* dst)
{
    for (int32_t k = 0; k < n; ++k) apply3(m, src + 3 * Index{k}, false, dst + 3 * Index{k});
}

KV_EXPORT void m_a6blr2(const double* start, const double* m, int32_t n, double* out)
{
    // n counts the start point as well; below 1 nothing is written.
    if (n < 1) return;
    out[0] = start[0];
    out[1] = start[1];
    // Each point is the image of the one before it, so m acts as the step: a shift by (1,0) from
    // (0,0) with n = 3 gives (0,0), (1,0), (2,0). Rounding errors carry on along the row.
    for (int32_t i = 0; i + 1 < n; ++i) apply2(m, out + 2 * Index{i}, true, out + 2 * Index{i + 1});
}

KV_EXPORT void m_a6blrp(const double* start, const double* m, int32_t n, double* out)
{
    if (n < 1) return;
    out[0] = start[0];
    out[1] = start[1];
    out[2] = start[2];
    // The 3D form of the same chain, where out[i] must be complete before out[i + 1] is formed.
    for (int32_t i = 0; i + 1 < n; ++i) apply3(m, out + 3 * Index{i}, true, out + 3 * Index{i + 1});
}

KV_EXPORT int32_t m_a6strd(const double* m, int32_t n, const double* src, double* dst)
{
    if (n <= 1) return fail(1);
    for (int32_t k = 0; k < n; ++k) {
        // A segment is twelve doubles, four coefficients for x, then four for y, then four for z,
        // so one power's vector is gathered with a step of four.
        const double* s = src + 12 * Index{k};
        double* d = dst + 12 * Index{k};
        for (int power = 0; power < 4; ++power) {
            const double v[3] = {s[power], s[4 + power], s[8 + power]};
            double r[3];
            // Only the constant coefficients are positions and take the translation. The higher
            // powers are directions, and adding T to them would bend the curve.
            apply3(m, v, power == 0, r);
            d[power] = r[0];
            d[4 + power] = r[1];
            d[8 + power] = r[2];
        }
    }
    const Index tail = 12 * Index{n};
    // Two doubles follow the n segments and are carried over unchanged, so both arrays must hold
    // 12 n + 2 doubles.
    const double extra[2] = {src[tail], src[tail + 1]};
    dst[tail] = extra[0];
    dst[tail + 1] = extra[1];
    return 0;
}

KV_EXPORT void m_a6brpp(const double* src, int32_t n, const double* centre, double angle,
                        double* dst)
{
    const double c = std::cos(angle), s = std::sin(angle);
    for (int32_t k = 0; k < n; ++k) {
        // Both coordinates are taken relative to the centre before either is written, which
        // in-place use needs.
        const double x = src[2 * Index{k}] - centre[0], y = src[2 * Index{k} + 1] - centre[1];
        dst[2 * Index{k}] = centre[0] + x * c - y * s;
        dst[2 * Index{k} + 1] = centre[1] + x * s + y * c;
    }
}

KV_EXPORT void m_a6brpx(const double* src, int32_t n, const double* cp, double angle, double* dst)
{
    const double c = std::cos(angle), s = std::sin(angle);
    for (int32_t k = 0; k < n; ++k) {
        const double* p = src + 3 * Index{k};
        // The x coordinate is carried through unchanged, and cp[0] is not read.
        const double x = p[0], y = p[1] - cp[1], z = p[2] - cp[2];
        double* q = dst + 3 * Index{k};
        q[0] = x;
        q[1] = cp[1] + y * c - z * s;
        q[2] = cp[2] + y * s + z * c;
    }
}

KV_EXPORT void m_a6brpy(const double* src, int32_t n, const double* cp, double angle, double* dst)
{
    const double c = std::cos(angle), s = std::sin(angle);
    for (int32_t k = 0; k < n; ++k) {
        const double* p = src + 3 * Index{k};
        const double x = p[0] - cp[0], y = p[1], z = p[2] - cp[2];
        double* q = dst + 3 * Index{k};
        // Right-handed about +Y, turning +Z toward +X, so the same angle turns the opposite way to
        // m_a6bgrmy.
        q[0] = cp[0] + x * c + z * s;
        q[1] = y;
        q[2] = cp[2] - x * s + z * c;
    }
}

KV_EXPORT void m_a6brpz(const double* src, int32_t n, const double* cp, double angle, double* dst)
{
    const double c = std::cos(angle), s = std::sin(angle);
    for (int32_t k = 0; k < n; ++k) {
        const double* p = src + 3 * Index{k};
        const double x = p[0] - cp[0], y = p[1] - cp[1], z = p[2];
        double* q = dst + 3 * Index{k};
        // The same sense as m_a6bgrmz, here about an axis through cp; cp[2] is not read.
        q[0] = cp[0] + x * c - y * s;
        q[1] = cp[1] + x * s + y * c;
        q[2] = z;
    }
}

KV_EXPORT void m_a6brpa(const double* src, int32_t n, const double* axis, double angle,
                        double* dst)
{
    double m[12];
    // An axis whose two points coincide yields the identity, so the points come out unmoved.
    m_a6bgrm(axis, angle, m);
    m_a6bm33(src, n, m, dst);
}

KV_EXPORT void m_a6bbai(int32_t kind, const double* src, int32_t n, const double* frame,
                        double* dst)
{
    int dims;
    // kind is the number of doubles per element, and dims how many of them form the position. An
    // unlisted kind returns without writing.
    switch (kind) {
    case 2: case 4: dims = 2; break;
    case 3: case 5: case 6: case 8: dims = 3; break;
    default: return;
    }
    // The factors follow directly after the frame, which takes six doubles in 2D and twelve in 3D.
    const double* factors = frame + (dims == 2 ? 6 : 12);
    for (int32_t k = 0; k < n; ++k) {
        const double* p = src + static_cast<Index>(kind) * k;
        double* q = dst + static_cast<Index>(kind) * k;
        double texture[2] = {0, 0};
        const int texAt = kind == 4 ? 2 : kind == 5 ? 3 : kind == 8 ? 6 : -1;
        if (texAt >= 0) {
            // The texture pair is scaled by the first two factors directly, without passing
            // through the frame: (0.5, 0.25) with factors 2 and 4 becomes (1, 1).
            texture[0] = p[texAt] * factors[0];
            texture[1] = p[texAt + 1] * factors[1];
        }
        scaleInFrame(dims, frame, factors, p, q);
        if (texAt >= 0) {
            q[texAt] = texture[0];
            q[texAt + 1] = texture[1];
        }
    }
}

KV_EXPORT int32_t m_a6bmdl(const double* segment, double d, double* out)
{
    const double dx = segment[2] - segment[0], dy = segment[3] - segment[1];
    const double l2 = dx * dx + dy * dy;
    if (l2 <= eps2()) return fail(1);
    const double len = std::sqrt(l2);
    // A positive d shifts to the left of the segment's direction: (0,0)-(10,0) with d = 2 becomes
    // (0,2)-(10,2).
    const double ox = d * -dy / len, oy = d * dx / len;
    const double r[4] = {segment[0] + ox, segment[1] + oy, segment[2] + ox, segment[3] + oy};
    std::memcpy(out, r, sizeof r);
    return 0;
}

KV_EXPORT int32_t m_a6bmdp(int32_t dim, const double* segment, double d, double* out)
{
    if (dim != 2 && dim != 3) return fail(1);
    // The unused third component stays 0, so dot3 serves both dimensions.
    double v[3] = {0, 0, 0};
    for (int i = 0; i < dim; ++i) v[i] = segment[dim + i] - segment[i];
    const double l2 = dot3(v, v);
    if (l2 <= eps2()) return fail(1);
    const double len = std::sqrt(l2);
    // d is measured from the first end and is not limited to the segment: (0,0)-(3,4) with d = 10
    // gives (6,8), and a negative d goes backwards.
    for (int i = 0; i < dim; ++i) out[i] = segment[i] + d * v[i] / len;
    return 0;
}

KV_EXPORT int32_t m_a6bmdpv(int32_t dim, const double* point, const double* vector, double d,
                            double* out)
{
    if (dim != 2 && dim != 3) return fail(1);
    double v[3] = {0, 0, 0};
    for (int i = 0; i < dim; ++i) v[i] = vector[i];
    const double l2 = dot3(v, v);
    // A vector too short to give a direction is refused before the division by its length.
    if (l2 <= eps2()) return fail(1);
    const double len = std::sqrt(l2);
    for (int i = 0; i < dim; ++i) out[i] = point[i] + d * v[i] / len;
    return 0;
}

KV_EXPORT int32_t m_a6bmdpnv(int32_t dim, const double* point, const double* vector, double d,
                             double* out)
{
    if (dim != 3) return fail(1);
    // The vector is used at its own length, so d is a distance only when the vector is a unit one.
    for (int i = 0; i < 3; ++i) out[i] = point[i] + d * vector[i];
    return 0;
}

KV_EXPORT void m_a6bind(const double* a, const double* b, double* out)
{
    const double la = (a[2] - a[0]) * (a[2] - a[0]) + (a[3] - a[1]) * (a[3] - a[1]);
    const double lb = (b[2] - b[0]) * (b[2] - b[0]) + (b[3] - b[1]) * (b[3] - b[1]);
    // The longer segment sets the direction; on equal lengths a is taken.
    const double* base = lb > la ? b : a;
    const double* other = base == a ? b : a;
    const double dx = base[2] - base[0], dy = base[3] - base[1];
    // Ends are compared along the axis in which the base extends further, so a vertical segment is
    // ordered by y rather than by equal x values.
    const int k = dy * dy > dx * dx ? 1 : 0;
    double r[4];
    // Puts the base's lower end first, which the comparisons below take for granted.
    if (base[2 + k] > base[k]) std::memcpy(r, base, sizeof r);
    else {
        r[0] = base[2];
        r[1] = base[3];
        r[2] = base[0];
        r[3] = base[1];
    }
    const double o[4] = {other[0], other[1], other[2], other[3]};
    // Each end of the other segment may push out the low or the high end. No contact is required,
    // so a gap is spanned: (0,0)-(2,0) and (5,0)-(3,0) give (0,0)-(5,0).
    if (r[k] > o[k]) r[0] = o[0], r[1] = o[1];
    if (r[k] > o[2 + k]) r[0] = o[2], r[1] = o[3];
    if (o[k] > r[2 + k]) r[2] = o[0], r[3] = o[1];
    if (o[2 + k] > r[2 + k]) r[2] = o[2], r[3] = o[3];
    std::memcpy(out, r, sizeof r);
}

KV_EXPORT int32_t m_a6bsubl(int32_t dim, const double* a, int32_t na, const double* b,
                            int32_t nb, double* out, int32_t* count)
{
    // Any dim other than 2 is treated as 3.
    const int d = dim == 2 ? 2 : 3;
    auto near = [d](const double* p, const double* q) {
        double s = 0;
        for (int i = 0; i < d; ++i) s += (p[i] - q[i]) * (p[i] - q[i]);
        return s <= eps2();
    };
    auto match = [&](const double* e, const double* f) {
        // A segment matches in either direction, but both of its ends must be near their partners
        // in the same pairing.
        return (near(e, f) && near(e + d, f + d)) || (near(e, f + d) && near(e + d, f));
    };
    return subtract(a, na, b, nb, 2 * d, match, out, count);
}

KV_EXPORT int32_t m_a6bsubp(int32_t dim, const double* a, int32_t na, const double* b,
                            int32_t nb, double* out, int32_t* count)
{
    const int d = dim == 2 ? 2 : 3;
    auto match = [d](const double* p, const double* q) {
        double s = 0;
        for (int i = 0; i < d; ++i) s += (p[i] - q[i]) * (p[i] - q[i]);
        return s <= eps2();
    };
    return subtract(a, na, b, nb, d, match, out, count);
}

KV_EXPORT void m_a6mtmsagl(double* frame, double angle)
{
    // With Z exactly the global +Z the X and Y axes follow straight from the angle, so no rounding
    // from an earlier turn is carried along.
    if (frame[11] == 1.0) {
        const double c = std::cos(angle), s = std::sin(angle);
        frame[3] = c;
        frame[4] = s;
        frame[6] = -s;
        frame[7] = c;
        return;
    }
    // The angle asked for is absolute, so the frame is turned only by the difference from its
    // present one.
    const double a0 = m_a6mtmagl(frame);
    double m[12];
    rotationAboutFrameZ(frame, angle - a0, m);
    // Turns the three axis rows and leaves the origin alone. m was complete before the loop, so
    // changing the frame does not affect it.
    for (int row = 0; row < 3; ++row) {
        double* v = frame + 3 + 3 * row;
        double r[3];
        apply3(m, v, false, r);
        std::memcpy(v, r, sizeof r);
    }
}

KV_EXPORT int32_t m_a6ttagl(const double* a, const double* b, double* angles)
{
    constexpr double kDegrees = 180.0 / 3.141592653589793;
    // The angle of (x, y), 0 where it has none; w is turned back by it about
    // axis when one is given.
    auto turnBack = [](double* w, double x, double y, const double* axis) {
        const double v2[2] = {x, y};
        double angle = 0;
        // Without a direction in this plane the angle counts as 0 and w stays as it is.
        if (m_a6vax2(v2, &angle) != 0) return 0.0;
        if (axis != nullptr) {
            double m[12];
            m_a6bgrm(axis, -angle, m);
            // Both vectors in w turn together, in place, so the next angle is read from the turned
            // pair.
            m_a6bm3v(w, 2, m, w);
        }
        return angle;
    };
    auto decompose = [&](const double* frame, double* out3) {
        constexpr double xAxis[6] = {0, 0, 0, 1, 0, 0};
        constexpr double zAxis[6] = {0, 0, 0, 0, 0, 1};
        double w[6];
        std::memcpy(w, frame, sizeof w);
        // The order matters. The first turn brings the first vector into the XY plane, the second
        // brings it onto +X, and the second vector's angle about X is what remains. A first vector
        // of (0,0,1) gives 90 degrees for each of the first two.
        out3[0] = turnBack(w, w[1], w[2], xAxis);
        out3[1] = turnBack(w, w[0], w[1], zAxis);
        out3[2] = turnBack(w, w[4], w[5], nullptr);
    };
    double fa[3], fb[3];
    decompose(a, fa);
    decompose(b, fb);
    // The five angles undo a's two turns, turn by the difference about X, then apply b's two in
    // reverse order. For a equal to b the middle one is 0 and the last two cancel the first two.
    angles[0] = -fa[0] * kDegrees;
    angles[1] = -fa[1] * kDegrees;
    angles[2] = (fb[2] - fa[2]) * kDegrees;
    angles[3] = fb[1] * kDegrees;
    angles[4] = fb[0] * kDegrees;
    return 0;
}

}  // extern "C"
