// 3D lines and segments: meeting, crossing, positions, collinearity, and
// the product of two 3D transformation matrices.
//
// Invariants
//  - Pure routines: they read their inputs and the tolerance record and
//    write only their outputs; a failing callee's status passes unchanged.
#include <cmath>
#include <cstring>

#include "hlwa6/line3.h"
#include "kernel.h"

using kv::fail;
using kv::a6::eps;
using kv::a6::eps2;

namespace {

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Computed into locals before the write, so out may be a or b.
void cross(const double* a, const double* b, double* out)
{
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void sub(const double* a, const double* b, double* out)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

bool at(const double* a, const double* b)
{
    double w[3];
    sub(a, b, w);
    return dot(w, w) <= eps2();
}

void copy3(double* out, const double* p)
{
    // A null out means that the caller does not want the point.
    if (out) std::memmove(out, p, 3 * sizeof(double));
}

// Box test of two segments, eps wide, axis by axis.
bool boxesApart(const double* a, const double* b)
{
    for (int i = 0; i < 3; ++i) {
        // The ends may come in either order on each axis, so both are sorted first.
        const double amin = std::fmin(a[i], a[3 + i]), amax = std::fmax(a[i], a[3 + i]);
        const double bmin = std::fmin(b[i], b[3 + i]), bmax = std::fmax(b[i], b[3 + i]);
        // One axis with a gap wider than eps is enough to part the boxes; a gap of exactly eps
        // still counts as touching.
        if (amax + eps() < bmin || amin - eps() > bmax) return true;
    }
    return false;
}

}  // namespace

extern "C" {

// Kinds: 1 the lines meet, 0 they coincide, -1 parallel, -2 skew. The point is written for kind 1
// only.
KV_EXPORT int32_t m_a63cc1v(const double* p, const double* d, const double* q, const double* e,
                            double* point, int32_t* kind)
{
    const double dd = dot(d, d), ee = dot(e, e);
    if (dd <= eps2() || ee <= eps2()) return fail(1);
    double n[3], w[3];
    cross(d, e, n);
    sub(p, q, w);
    // Scaled by the longer squared direction, so that the test of c below reads as a distance of
    // at most eps.
    const double t = eps2() * (dd > ee ? dd : ee);
    const double nn = dot(n, n);
    if (nn < t) {
        // The longer direction gives the more reliable product with w for the distance between
        // parallel lines.
        const double* dl = ee > dd ? e : d;
        double c[3];
        cross(dl, w, c);
        *kind = dot(c, c) <= t ? 0 : -1;
        return 0;
    }
    const double wn = dot(w, n);
    // w . n / |n| is the distance between the two lines; more than eps makes them skew. The form
    // without a root also avoids a division.
    if (wn * wn > eps2() * nn) {
        *kind = -2;
        return 0;
    }
    double dw[3];
    cross(d, w, dw);
    // Parameter on the second line. p = (0,0,0), d = (2,0,0), q = (1,-1,0), e = (0,2,0) give n =
    // (0,0,4), dw = (0,0,2) and s = 8/16 = 0.5, so the point is (1,0,0). Since it is taken on the
    // second line, it may lie up to eps off the first.
    const double s = dot(dw, n) / nn;
    if (point) {
        const double r[3] = {q[0] + s * e[0], q[1] + s * e[1], q[2] + s * e[2]};
        std::memcpy(point, r, sizeof r);
    }
    *kind = 1;
    return 0;
}

KV_EXPORT int32_t m_a63cc1(const double* a, const double* b, double* point, int32_t* kind)
{
    double d[3], e[3];
    sub(a + 3, a, d);
    sub(b + 3, b, e);
    const double p[3] = {a[0], a[1], a[2]}, q[3] = {b[0], b[1], b[2]};
    return m_a63cc1v(p, d, q, e, point, kind);
}

// The point of B's line nearest to A's line, whether they meet or not. No tolerance and no status:
// the exact test of nn against 0 merely keeps the division possible.
KV_EXPORT void m_a63cc1x(const double* a, const double* b, double* point)
{
    double d[3], e[3], w[3], n[3], dw[3];
    sub(a + 3, a, d);
    sub(b + 3, b, e);
    sub(a, b, w);
    cross(d, e, n);
    cross(d, w, dw);
    const double nn = dot(n, n);
    // Parallel lines have no nearest point of their own: B.P1 stands for it.
    const double s = nn != 0 ? dot(dw, n) / nn : 0;
    const double r[3] = {b[0] + s * e[0], b[1] + s * e[1], b[2] + s * e[2]};
    std::memcpy(point, r, sizeof r);
}

// Answers 0 when x lies within eps of the line and 3 otherwise, the same 3 that m_a63cn3 gives for
// a point off the line.
KV_EXPORT int32_t m_a63cn1v(const double* x, const double* p, const double* d, int32_t* pos)
{
    const double dd = dot(d, d);
    if (dd <= eps2()) return fail(1);
    double w[3], c[3];
    sub(x, p, w);
    cross(d, w, c);
    *pos = dot(c, c) <= eps2() * dd ? 0 : 3;
    return 0;
}

KV_EXPORT int32_t m_a63cn1(const double* x, const double* line, int32_t* pos)
{
    double d[3];
    sub(line + 3, line, d);
    return m_a63cn1v(x, line, d, pos);
}

KV_EXPORT int32_t m_a63cn3(const double* x, const double* segment, int32_t* pos)
{
    const double* p1 = segment;
    const double* p2 = segment + 3;
    double d[3], w1[3], w2[3];
    sub(p2, p1, d);
    const double dd = dot(d, d);
    if (dd <= eps2()) return fail(1);
    sub(x, p1, w1);
    sub(x, p2, w2);
    // The ends are tested first, by true distance, so a point within eps of an end gets -1 or 1
    // even if it lies slightly off the line or beyond the end.
    if (dot(w1, w1) <= eps2()) {
        *pos = -1;
    } else if (dot(w2, w2) <= eps2()) {
        *pos = 1;
    } else {
        double c[3];
        cross(d, w1, c);
        if (dot(c, c) <= eps2() * dd) {
            // From a point between the ends, w1 and w2 point in opposite directions. For the
            // segment from x = 0 to 4 and a point at 6 they are 6 and 2, the product is positive,
            // and d . w1 > 0 gives 2.
            if (dot(w1, w2) <= 0) *pos = 0;
            else *pos = dot(d, w1) < 0 ? -2 : 2;
        } else {
            *pos = 3;
        }
    }
    return 0;
}

// Kinds above 1 carry a sub-code: 2 an end of B inside A, 3 an end of A inside B, 4 a common end
// of segments on crossing lines, 5 collinear segments that touch at an end. Kind 1 is a crossing
// inside both, 0 an overlap.
KV_EXPORT int32_t m_a63cc3(const double* a, const double* b, double* point, int32_t* kind,
                           int32_t* sub_)
{
    double p[3];
    int32_t lines;
    if (const int32_t status = m_a63cc1(a, b, p, &lines)) return status;
    if (lines == -1 || lines == -2) {
        *kind = lines;
        return 0;
    }
    // Comes after the line test, so skew lines report -2 even when the boxes are apart. m_a63cr3
    // has the opposite order and gives -1 there.
    if (boxesApart(a, b)) {
        *kind = -1;
        return 0;
    }
    const double* a1 = a;
    const double* a2 = a + 3;
    const double* b1 = b;
    const double* b2 = b + 3;
    int32_t c0, c1;
    if (const int32_t status = m_a63cn3(b1, a, &c0)) return status;
    if (const int32_t status = m_a63cn3(b2, a, &c1)) return status;
    auto set = [&](int32_t k, int32_t s, const double* at) {
        *kind = k;
        // For kinds 0, 1 and below, *sub_ keeps whatever the caller had in it.
        if (k >= 2) *sub_ = s;
        copy3(point, at);
    };
    if (lines == 1) {
        // Common ends go first, then ends inside the other segment, then the crossing proper; a
        // later case relies on the earlier ones having been ruled out.
        if (c0 == -1) return set(4, 1, a1), 0;
        if (c0 == 1) return set(4, 3, a2), 0;
        if (c1 == -1) return set(4, 2, a1), 0;
        if (c1 == 1) return set(4, 4, a2), 0;
        if (c0 == 0) return set(2, 1, b1), 0;
        if (c1 == 0) return set(2, 2, b2), 0;
        int32_t e;
        if (const int32_t status = m_a63cn3(a1, b, &e)) return status;
        if (e == 0) return set(3, 1, a1), 0;
        if (const int32_t status = m_a63cn3(a2, b, &e)) return status;
        if (e == 0) return set(3, 2, a2), 0;
        int32_t onA, onB;
        // p is the meeting point of the whole lines, so it must still be found strictly inside
        // both segments.
        if (const int32_t status = m_a63cn3(p, a, &onA)) return status;
        if (const int32_t status = m_a63cn3(p, b, &onB)) return status;
        if (onA == 0 && onB == 0) return set(1, 0, p), 0;
        *kind = -1;
        return 0;
    }
    // Coincident lines: an end off A's own line within eps was compared
    // along the longer direction; place it along A instead.
    double da[3], db[3];
    sub(a2, a1, da);
    sub(b2, b1, db);
    // Positive when A and B run the same way. With a common end this tells an overlap from a
    // touch: A from 0 to 4 and B from 0 to -3 give g = -12, so b1 at a1 is kind 5, sub-code 1.
    const double g = dot(da, db);
    auto alongA = [&](const double* end, int32_t c) {
        // Code 3 alone is replaced; the other codes already say where the end lies.
        if (c != 3) return c;
        double w[3];
        sub(end, a1, w);
        if (dot(w, da) < 0) return -2;
        sub(end, a2, w);
        if (dot(w, da) > 0) return 2;
        return 0;
    };
    c0 = alongA(b1, c0);
    c1 = alongA(b2, c1);
    if (c0 == 0 && c1 == 0) *kind = 0;
    else if (c0 == -1) g > 0 ? void(*kind = 0) : set(5, 1, a1);
    else if (c0 == 1) g < 0 ? void(*kind = 0) : set(5, 3, a2);
    else if (c1 == -1) g < 0 ? void(*kind = 0) : set(5, 2, a1);
    else if (c1 == 1) g > 0 ? void(*kind = 0) : set(5, 4, a2);
    else if ((c0 == -2 && c1 == -2) || (c0 == 2 && c1 == 2)) *kind = -1;
    else *kind = 0;
    return 0;
}

KV_EXPORT int32_t m_a63cr3(const double* a, const double* b, int32_t* kind)
{
    *kind = -1;
    // Apart boxes return 0 with kind -1 before any length is checked, so a segment that is too
    // short is refused only when the boxes touch.
    if (boxesApart(a, b)) return 0;
    double p[3];
    int32_t lines;
    if (const int32_t status = m_a63cc1(a, b, p, &lines)) return status;
    if (lines == -1 || lines == -2) {
        *kind = lines;
        return 0;
    }
    const double* a1 = a;
    const double* a2 = a + 3;
    const double* b1 = b;
    const double* b2 = b + 3;
    if (lines == 1) {
        auto on = [&](const double* s1, const double* s2) {
            // Ends count here, unlike kind 1 of m_a63cc3: every meeting in one point gives 1.
            if (at(p, s1) || at(p, s2)) return true;
            double u[3], v[3];
            sub(p, s1, u);
            sub(p, s2, v);
            return dot(u, v) <= 0;
        };
        *kind = on(a1, a2) && on(b1, b2) ? 1 : -1;
        return 0;
    }
    double da[3];
    sub(a2, a1, da);
    const double ax = std::fabs(da[0]), ay = std::fabs(da[1]), az = std::fabs(da[2]);
    // The axis on which A extends most, so that comparing one coordinate orders the points along
    // the common line.
    const int k = (ax >= ay && ax >= az) ? 0 : (az >= ay ? 2 : 1);
    const double* alo = a2[k] >= a1[k] ? a1 : a2;
    const double* ahi = alo == a1 ? a2 : a1;
    const double* blo = b2[k] >= b1[k] ? b1 : b2;
    const double* bhi = blo == b1 ? b2 : b1;
    // Touching ends are tested before the gap, since ends within eps of each other may still leave
    // a small gap on axis k.
    if (at(bhi, alo) || at(blo, ahi)) *kind = 1;
    else if (alo[k] > bhi[k] || blo[k] > ahi[k]) *kind = -1;
    else *kind = 0;
    return 0;
}

// Answers 0 when p2 lies within eps of the line through p1 and p3. If p3 equals p1, both sides are
// 0 and the answer is 0 wherever p2 is.
KV_EXPORT void m_a63cl2(const double* p1, const double* p2, const double* p3, int32_t* answer)
{
    double v[3], u[3], w[3];
    sub(p3, p1, v);
    sub(p2, p1, u);
    cross(v, u, w);
    *answer = dot(w, w) <= eps2() * dot(v, v) ? 0 : 1;
}

// Each matrix is a 3x3 part by rows followed by a translation, applied to row vectors, m1 first. A
// shift by (1,0,0) followed by doubling with a shift of (0,5,0) gives the translation (2,5,0).
KV_EXPORT void m_a6bcm3(const double* m1, const double* m2, double* result)
{
    double a[12];
    // With m1 copied and each column of m2 read before that column is written, result may be
    // either input.
    std::memcpy(a, m1, sizeof a);
    for (int c = 0; c < 3; ++c) {
        const double col[3] = {m2[c], m2[3 + c], m2[6 + c]};
        const double t2 = m2[9 + c];
        for (int i = 0; i < 3; ++i)
            result[3 * i + c] = a[3 * i] * col[0] + a[3 * i + 1] * col[1] + a[3 * i + 2] * col[2];
        result[9 + c] = a[9] * col[0] + a[10] * col[1] + a[11] * col[2] + t2;
    }
}

}  // extern "C"
