// Full classification of two 2D segments, side and ray tests, half-line
// distances and feet, projection onto a line and merging of collinear
// segments.
//
// Invariants
//  - The tolerance tests compare exactly the quantities named with each
//    routine, squared distances of shared ends included (against eps).
//  - m_a6bcrn sees its own tolerance only while it runs; the caller's eps
//    and eps2 are back on every exit.
//  - m_a6elns leaves its input as it was when it cannot get work memory.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "hlwa4/sort.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/segment.h"
#include "hlwa6/segment2.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "kernel.h"
#include "scratch.h"
#include "plane2.h"
#include "segpairs.h"

using kv::fail;
using kv::a6::eps;
using kv::a6::eps2;
using kv::a6::dist2;

using kv::a6::Scratch;

namespace {

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

double dotN(int32_t dim, const double* a, const double* b)
{
    double s = 0;
    for (int32_t i = 0; i < dim; ++i) s += a[i] * b[i];
    return s;
}

struct Quantities {
    double ux, uy, wx, wy;
    double a, c1, c2, d1, d2;
};

Quantities quantities(const double* p, const double* q)
{
    Quantities z{};
    z.ux = p[2] - p[0];
    z.uy = p[3] - p[1];
    z.wx = q[2] - q[0];
    z.wy = q[3] - q[1];
    z.a = cross(z.ux, z.uy, z.wx, z.wy);
    z.c1 = cross(z.ux, z.uy, q[0] - p[0], q[1] - p[1]);
    z.c2 = cross(z.ux, z.uy, q[2] - p[0], q[3] - p[1]);
    z.d1 = cross(z.wx, z.wy, p[0] - q[0], p[1] - q[1]);
    z.d2 = cross(z.wx, z.wy, p[2] - q[0], p[3] - q[1]);
    return z;
}

// The end shared by two collinear or cornering segments: sub-code 1..4,
// the point and s (negative when the other ends lie on opposite sides);
// sub-code 0 when none. Squared distances are compared with eps itself.
int32_t sharedEnd(const double* p, const double* q, const Quantities& z, const double** at, double* s)
{
    const double* p1 = p;
    const double* p2 = p + 2;
    const double* q1 = q;
    const double* q2 = q + 2;
    auto along = [&](const double* a, const double* b) { return z.ux * (a[0] - b[0]) + z.uy * (a[1] - b[1]); };
    if (dist2(q1, p1) <= eps()) {
        *at = p1;
        *s = along(q2, p1);
        return 1;
    }
    if (dist2(q2, p1) <= eps()) {
        *at = p1;
        *s = along(q1, p1);
        return 2;
    }
    if (dist2(p2, q1) <= eps()) {
        *at = p2;
        *s = -along(q2, p2);
        return 3;
    }
    if (dist2(q2, p2) <= eps()) {
        *at = p2;
        *s = along(p2, q1);
        return 4;
    }
    return 0;
}

void put(double* point, const double* from)
{
    if (point != nullptr) {
        point[0] = from[0];
        point[1] = from[1];
    }
}

void putXY(double* point, double x, double y)
{
    const double v[2] = {x, y};
    put(point, v);
}

}  // namespace

extern "C" {

KV_EXPORT void m_a6bcc4(const double* p, const double* q, double* point, int32_t* kind, int32_t* sub)
{
    const Quantities z = quantities(p, q);
    *sub = 0;
    int32_t k = 0;
    if (std::fabs(z.a) <= eps()) {
        if (std::fabs(z.c1) > eps()) {
            *kind = -1;
            return;
        }
        k = 0;
    } else {
        const double cc = z.c1 * z.c2, dd = z.d1 * z.d2;
        const int32_t m = (std::fabs(cc) <= eps2() ? 1 : 0) + (std::fabs(dd) <= eps2() ? 2 : 0);
        const double t = cross(q[0] - p[0], q[1] - p[1], z.wx, z.wy) / z.a;
        const double x = p[0] + t * z.ux, y = p[1] + t * z.uy;
        const bool beyondQ = (x - q[0]) * z.wx + (y - q[1]) * z.wy > eps();
        const bool beyondP = (x - p[0]) * z.ux + (y - p[1]) * z.uy > eps();
        if (m == 0) {
            if (dd < -eps2() && cc < -eps2()) {
                const double a1 = std::fabs(z.c1), a2 = std::fabs(z.c2);
                putXY(point, (a2 * q[0] + a1 * q[2]) / (a1 + a2), (a2 * q[1] + a1 * q[3]) / (a1 + a2));
                *kind = 1;
            } else if (dd < -eps2()) {
                putXY(point, x, y);
                *kind = 4;
                *sub = beyondQ ? 2 : 1;
            } else if (cc < -eps2()) {
                putXY(point, x, y);
                *kind = 5;
                *sub = beyondP ? 2 : 1;
            } else {
                putXY(point, x, y);
                *kind = 8;
                *sub = 1 + (beyondP ? 2 : 0) + (beyondQ ? 1 : 0);
            }
            return;
        }
        if (m == 1) {
            if (dd < -eps2()) {
                *kind = 2;
                if (std::fabs(z.c2) <= eps()) {
                    *sub = 2;
                    put(point, q + 2);
                } else {
                    *sub = 1;
                    put(point, q);
                }
            } else {
                *kind = 7;
                const double* end = std::fabs(z.c1) <= eps() ? q : q + 2;
                *sub = end == q ? 1 : 3;
                const double s = z.ux * (end[0] - p[0]) + z.uy * (end[1] - p[1]);
                if (s > eps()) ++*sub;
                put(point, end);
            }
            return;
        }
        if (m == 2) {
            if (cc < -eps2()) {
                *kind = 3;
                if (std::fabs(z.d2) <= eps()) {
                    *sub = 2;
                    put(point, p + 2);
                } else {
                    *sub = 1;
                    put(point, p);
                }
            } else {
                *kind = 6;
                const double* end = std::fabs(z.d1) <= eps() ? p : p + 2;
                *sub = end == p ? 1 : 3;
                const double s = z.wx * (end[0] - q[0]) + z.wy * (end[1] - q[1]);
                if (s > eps()) ++*sub;
                put(point, end);
            }
            return;
        }
        k = 9;
    }
    const double* at = nullptr;
    double s = 0;
    const int32_t shared = sharedEnd(p, q, z, &at, &s);
    *kind = k;
    if (shared == 0) return;
    if (k == 9) {
        *sub = shared;
        put(point, at);
    } else if (s < -eps()) {
        *kind = 10;
        *sub = shared;
        put(point, at);
    }
}

KV_EXPORT void m_a6bcr4(const double* p, const double* q, int32_t* code)
{
    const Quantities z = quantities(p, q);
    if (z.a * z.a > eps2()) {
        *code = (z.c1 * z.c2 > eps2() || z.d1 * z.d2 > eps2()) ? 2 : 1;
        return;
    }
    if (z.c1 * z.c1 > eps2()) {
        *code = -1;
        return;
    }
    const double* at = nullptr;
    double s = 0;
    *code = (sharedEnd(p, q, z, &at, &s) != 0 && s < -eps()) ? 1 : 0;
}

KV_EXPORT void m_a6bcrf(const double* p, const double* q, int32_t* code)
{
    const double e = eps();
    const bool x = std::min(p[0], p[2]) <= std::max(q[0], q[2]) + e && std::min(q[0], q[2]) <= std::max(p[0], p[2]) + e;
    const bool y = std::min(p[1], p[3]) <= std::max(q[1], q[3]) + e && std::min(q[1], q[3]) <= std::max(p[1], p[3]) + e;
    *code = x && y ? 1 : 0;
}

KV_EXPORT int32_t m_a6bcr2(const double* segment, const double* line, int32_t* code)
{
    int32_t kind = -1;
    const int32_t status = m_a6bcc2(segment, line, nullptr, &kind);
    if (status != 0) return status;
    *code = kind >= 1 ? 1 : kind;
    return 0;
}

KV_EXPORT int32_t m_a6bcn2(const double* point, const double* line, int32_t* code)
{
    const double ux = line[2] - line[0], uy = line[3] - line[1];
    const double uu = ux * ux + uy * uy;
    if (uu <= eps2()) return fail(1);
    const double vx = point[0] - line[0], vy = point[1] - line[1];
    if (vx * vx + vy * vy <= eps2()) {
        *code = -1;
        return 0;
    }
    const double c = cross(ux, uy, vx, vy);
    if (c * c <= eps2() * uu) *code = ux * vx + uy * vy < 0 ? -2 : 0;
    else *code = c > 0 ? 3 : -3;
    return 0;
}

KV_EXPORT int32_t m_a6bcnn(const double* points, int32_t n, const double* line, int32_t* codes)
{
    const double ux = line[2] - line[0], uy = line[3] - line[1];
    if (ux * ux + uy * uy <= eps2()) return fail(1);
    for (int32_t i = 0; i < n; ++i) {
        const double c = cross(ux, uy, points[2 * i] - line[0], points[2 * i + 1] - line[1]);
        codes[i] = std::fabs(c) <= eps2() ? 0 : (c > 0 ? 3 : -3);
    }
    return 0;
}

KV_EXPORT void m_a6bcx2(const double* d, const double* o, const double* q1, const double* q2, int32_t* code)
{
    const double v1x = q1[0] - o[0], v1y = q1[1] - o[1];
    const double v2x = q2[0] - o[0], v2y = q2[1] - o[1];
    const double f = cross(d[0], d[1], v1x, v1y), g = cross(d[0], d[1], v2x, v2y);
    const double k = eps2() * (d[0] * d[0] + d[1] * d[1]);
    const bool behind1 = d[0] * v1x + d[1] * v1y < 0;
    const bool behind2 = d[0] * v2x + d[1] * v2y < 0;
    if (f * f <= k) {
        if (behind1) *code = 2;
        else if (g * g <= k) *code = behind2 ? 3 : 0;
        else *code = g < 0 ? 1 : -1;
    } else if (g * g <= k) {
        *code = behind2 ? 3 : (f > 0 ? 1 : -1);
    } else if (f * g < 0) {
        *code = f > 0 ? 1 : -1;
    } else {
        const double c = cross(v1x, v1y, v2x, v2y);
        const double longer = std::max(v1x * v1x + v1y * v1y, v2x * v2x + v2y * v2y);
        *code = c * c <= eps2() * longer ? 0 : (c < 0 ? 1 : -1);
    }
}

KV_EXPORT void m_a6bcrn(const double* p, double t, const double* a, int32_t lengthA, const double* b, int32_t lengthB,
                        double* point, int32_t* posA, int32_t* posB)
{
    kv::a6::EpsGuard keep;
    kv::a6::g_tol.eps = t;
    kv::a6::g_tol.eps2 = t * t;
    auto onSegment = [&](const double* s) {
        int32_t pos = 99;
        return m_a6bcn3(p, s, &pos) == 0 && pos >= -1 && pos <= 1;
    };
    *posA = -1;
    *posB = -1;
    int32_t first = -1;
    for (int32_t i = 0; i + 4 <= lengthA && first < 0; i += 4)
        if (onSegment(a + i)) first = i;
    if (first < 0) return;
    for (int32_t j = 0; j + 4 <= lengthB; j += 4) {
        if (!onSegment(b + j)) continue;
        int32_t kind = -1, sub = 0;
        double x[2];
        m_a6bcc3(a + first, b + j, x, &kind, &sub);
        if (kind > 0) {
            put(point, x);
            *posA = first;
            *posB = j;
            return;
        }
    }
}

KV_EXPORT void m_a6bcli(const int32_t* segment, int32_t y, int32_t* x, int32_t* code)
{
    const int32_t x1 = segment[0], y1 = segment[1], x2 = segment[2], y2 = segment[3];
    if (y1 == y2) {
        *code = 0;
    } else if (y == y1) {
        *x = x1;
        *code = 2;
    } else if (y == y2) {
        *x = x2;
        *code = 3;
    } else {
        const double q = (double(y) - y1) * (double(x2) - x1) / (double(y2) - y1);
        *x = static_cast<int32_t>(std::trunc(q + 0.5)) + x1;
        *code = 1;
    }
}

KV_EXPORT int32_t m_a6bd2(int32_t dim, const double* point, const double* line, double* distance, int32_t* code)
{
    if (dim != 2 && dim != 3) return fail(2);
    double u[3], v[3];
    for (int32_t i = 0; i < dim; ++i) {
        u[i] = line[dim + i] - line[i];
        v[i] = point[i] - line[i];
    }
    const double uu = dotN(dim, u, u);
    if (uu <= eps2()) return fail(1);
    const double d = dotN(dim, u, v);
    const bool near = d * d <= eps2() * uu;
    if (d < 0) {
        *distance = std::sqrt(dotN(dim, v, v));
        *code = near ? 1 : 2;
        return 0;
    }
    double c2 = 0;
    if (dim == 2) {
        const double c = cross(u[0], u[1], v[0], v[1]);
        c2 = c * c;
    } else {
        const double cx = u[1] * v[2] - u[2] * v[1], cy = u[2] * v[0] - u[0] * v[2], cz = u[0] * v[1] - u[1] * v[0];
        c2 = cx * cx + cy * cy + cz * cz;
    }
    *distance = std::sqrt(c2) / std::sqrt(uu);
    *code = near ? 1 : 0;
    return 0;
}

KV_EXPORT int32_t m_a6bf2(int32_t dim, const double* point, const double* segment, double* foot, int32_t* code)
{
    if (dim != 2 && dim != 3) return fail(2);
    double u[3], v[3];
    for (int32_t i = 0; i < dim; ++i) {
        u[i] = segment[dim + i] - segment[i];
        v[i] = point[i] - segment[i];
    }
    const double uu = dotN(dim, u, u);
    if (uu <= eps2()) return fail(1);
    const double f = dotN(dim, u, v);
    if (f <= eps2()) {
        std::memmove(foot, segment, sizeof(double) * dim);
        *code = f < -eps2() ? 2 : 1;
        return 0;
    }
    for (int32_t i = 0; i < dim; ++i) foot[i] = segment[i] + (f / uu) * u[i];
    *code = 0;
    return 0;
}

KV_EXPORT int32_t m_a6bdf2(int32_t dim, const double* point, const double* segment, double* foot, double* distance,
                           int32_t* code)
{
    if (const int32_t s = m_a6bf2(dim, point, segment, foot, code); s != 0) return s;
    double d2 = 0;
    for (int32_t i = 0; i < dim; ++i) d2 += (point[i] - foot[i]) * (point[i] - foot[i]);
    *distance = std::sqrt(d2);
    return 0;
}

KV_EXPORT int32_t m_a6bpjl(int32_t dim, const double* segment, const double* line, double* points, int32_t* code)
{
    if (dim != 2 && dim != 3) return fail(2);
    double u[3], w[3], e3[3];
    for (int32_t i = 0; i < dim; ++i) {
        u[i] = line[dim + i] - line[i];
        w[i] = segment[i] - line[i];
        e3[i] = segment[dim + i] - segment[i];
    }
    const double uu = dotN(dim, u, u);
    if (uu <= eps2()) return fail(1);
    const double t = dotN(dim, u, w) / uu;
    const double e = dotN(dim, u, e3);
    double first[3];
    for (int32_t i = 0; i < dim; ++i) first[i] = line[i] + t * u[i];
    for (int32_t i = 0; i < dim; ++i) {
        points[i] = first[i];
        points[dim + i] = std::fabs(e) >= eps2() ? first[i] + (e / uu) * u[i] : first[i];
    }
    *code = std::fabs(e) >= eps2() ? 0 : 1;
    return 0;
}

}  // extern "C"

namespace {

// The squared distance from p to the segment s.
double squaredDistance(const double* p, const double* s)
{
    const double d[2] = {s[2] - s[0], s[3] - s[1]};
    const double w[2] = {p[0] - s[0], p[1] - s[1]};
    const double length2 = d[0] * d[0] + d[1] * d[1];
    double t = length2 > 0 ? (w[0] * d[0] + w[1] * d[1]) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double f[2] = {s[0] + t * d[0], s[1] + t * d[1]};
    return dist2(p, f);
}

// The input segments joined into each output segment, as lists: head[o]
// and tail[o] of output o, next[k] after input k (-1 ends a list).
struct Parts {
    const double* inputs;  // 4 doubles an input segment
    int32_t* head;
    int32_t* tail;
    int32_t* next;

    void start(int32_t o, int32_t k)
    {
        head[o] = tail[o] = k;
        next[k] = -1;
    }
    // List q joins the end of list p.
    void append(int32_t p, int32_t q)
    {
        next[tail[p]] = head[q];
        tail[p] = tail[q];
    }
    void move(int32_t to, int32_t from)
    {
        head[to] = head[from];
        tail[to] = tail[from];
    }
    // Every end of the inputs in list o lies within eps of s.
    bool near(const double* s, int32_t o) const
    {
        for (int32_t k = head[o]; k >= 0; k = next[k])
            for (const double* p : {inputs + 4 * k, inputs + 4 * k + 2})
                if (squaredDistance(p, s) > eps2()) return false;
        return true;
    }
};

// Collinear within eps and touching or overlapping, and the joined segment
// passes within eps of every end of the inputs joined into either: it runs
// between the outermost ends, and where those lie up to eps off the line it
// tilts, which could leave an inner end (a corner that the next edge of its
// loop starts from) beyond eps and so cut the loop open.
bool joinable(const double* a, int32_t la, const double* b, int32_t lb, const Parts& parts)
{
    int32_t kind = -1, sub = 0;
    m_a6bcc3(a, b, nullptr, &kind, &sub);
    if (kind != 0 && kind != 5) return false;
    double joined[4];
    m_a6bind(a, b, joined);
    return parts.near(joined, la) && parts.near(joined, lb);
}

// The joined segment against which the first `count` inputs of a row were
// all found within eps (count -1: none yet).
struct Verified {
    double segment[4];
    int32_t count = -1;
};

// joinable() for a segment b of one input, with the inputs joined into a
// given as their segments in a row (count of them). Where b lies within a
// the joined segment is a again: a row already found near that very
// segment is not walked again.
bool joinableInRow(const double* a, const double* inputs, int32_t count, const double* b, const Verified& verified)
{
    int32_t kind = -1, sub = 0;
    m_a6bcc3(a, b, nullptr, &kind, &sub);
    if (kind != 0 && kind != 5) return false;
    double joined[4];
    m_a6bind(a, b, joined);
    for (const double* p : {b, b + 2})
        if (squaredDistance(p, joined) > eps2()) return false;
    if (verified.count == count && std::memcmp(verified.segment, joined, sizeof joined) == 0) return true;
    // The ends of the row, 2 count points, a block at a time without a
    // branch a point, so that the loop runs on vectors; the answer is the
    // same in any order.
    const double e2 = eps2();
    constexpr int32_t kBlock = 16;
    const int32_t points = 2 * count;
    for (int32_t from = 0; from < points; from += kBlock) {
        const int32_t to = std::min(points, from + kBlock);
        bool far = false;
        for (int32_t k = from; k < to; ++k) far |= squaredDistance(inputs + 2 * k, joined) > e2;
        if (far) return false;
    }
    return true;
}

// Of the places that the grid offers near `current` and `offer` turns into
// places (negative: not offered), the first in order that `joins`, or -1.
// near: room for every place.
template <class Offer, class Joins>
int32_t firstJoining(kv::a6::SegmentGrid& grid, const double* current, int32_t* near, Offer offer, Joins joins)
{
    int32_t found = 0;
    grid.near(current, [&](int32_t g) {
        if (const int32_t place = offer(g); place >= 0) near[found++] = place;
        return true;
    });
    std::sort(near, near + found);
    for (int32_t q = 0; q < found; ++q)
        if (joins(near[q])) return near[q];
    return -1;
}

// The part of segment s from coordinate `from` on along the axis, in q;
// s itself where it starts there or later (or ends before). A candidate
// whose key is at least k joins s only where they overlap or touch within
// eps, at k - eps or later along the axis: the grid finds it near that part
// as near the whole, and the part of a long joined segment meets far fewer
// cells.
const double* queryPart(const double* s, int32_t axis, double from, double* q)
{
    const int32_t low = s[axis] <= s[2 + axis] ? 0 : 2;
    const double* a = s + low;
    const double* b = s + 2 - low;
    if (!(a[axis] < from) || !(b[axis] > from)) return s;
    const double f = (from - a[axis]) / (b[axis] - a[axis]);
    q[0] = a[0] + f * (b[0] - a[0]);
    q[1] = a[1] + f * (b[1] - a[1]);
    q[axis] = from;
    q[2] = b[0];
    q[3] = b[1];
    return q;
}

// The part of segment s (as queryPart gives it, from its lower end) up to
// coordinate `to` along the axis, in q; s itself where it ends there.
const double* windowPart(const double* s, int32_t axis, double to, double* q)
{
    const int32_t low = s[axis] <= s[2 + axis] ? 0 : 2;
    const double* a = s + low;
    const double* b = s + 2 - low;
    if (!(b[axis] > to) || !(a[axis] < to)) return s;
    const double f = (to - a[axis]) / (b[axis] - a[axis]);
    q[0] = a[0];
    q[1] = a[1];
    q[2] = a[0] + f * (b[0] - a[0]);
    q[3] = a[1] + f * (b[1] - a[1]);
    q[2 + axis] = to;
    return q;
}

// Sweeps one group sorted by key; reach from the coordinate axis (0 x, 1 y).
// Each segment in turn takes up the later ones whose key lies within its
// reach and that join it, the reach growing with every join. A grid of the
// group offers only the later segments near the growing segment, in order:
// the others cannot join it. 0 or 10.
int32_t sweepGroup(double** segs, const double* keys, int32_t count, int32_t axis, int32_t* removed, double* out,
                   int32_t* written, Parts* parts)
{
    kv::WorkLevel level("a6elnsg");
    double* group = nullptr;
    double* joinedEnds = nullptr;  // the inputs joined into the current segment, in a row
    int32_t* near = nullptr;
    Scratch<double> groupStore, joinedStore;
    Scratch<int32_t> nearStore;
    // The row comes from the heap: a take of the work memory could fail and
    // report where the sweep needs no more of it than before.
    if (!groupStore.take(4 * int64_t{count} + 4, &group) || !nearStore.take(int64_t{count} + 1, &near) ||
        !joinedStore.takeFromHeap(4 * int64_t{count} + 4, &joinedEnds))
        return 10;
    for (int32_t i = 0; i < count; ++i) std::memcpy(group + 4 * i, segs[i], 4 * sizeof(double));
    kv::a6::SegmentGrid grid;
    if (grid.build(group, count, eps()) != 0) return 10;
    for (int32_t i = 0; i < count; ++i) {
        if (removed[i]) continue;
        double* current = out + 4 * *written;
        std::memcpy(current, group + 4 * i, 4 * sizeof(double));
        auto input = [&](int32_t j) { return static_cast<int32_t>((segs[j] - parts->inputs) / 4); };
        parts->start(*written, input(i));
        // The list of the current segment is walked for every candidate:
        // its inputs' ends are kept in a row as well (the same coordinates,
        // as group holds copies of the inputs), so that the walk does not
        // chase the list through memory.
        std::memcpy(joinedEnds, group + 4 * i, 4 * sizeof(double));
        int32_t joinedCount = 1;
        Verified verified;
        double reach = std::max(current[axis], current[2 + axis]);
        double query[4];
        for (int32_t after = i;;) {
            // A long segment that takes thousands of short ones along it (an
            // outline edge under a row of openings) would be asked about its
            // whole rest at each join: once it has joined one, a window at
            // the start of the rest is asked first, twice as long as the
            // piece it joined last, and doubled while it gives none, up to the
            // whole rest (a window of a fixed share of the rest holds a share
            // of all the pieces). A join found whose key lies within the window is the
            // first: every earlier candidate starts before it, and one that
            // joins starts within eps of the segment, so in the window.
            const double from = keys[after] - 4 * grid.margin();
            const double* part = queryPart(current, axis, from, query);
            const double end = std::max(part[axis], part[2 + axis]);
            int32_t joined = -1;
            const double* last = group + 4 * after;
            double step = 2 * std::fabs(last[2 + axis] - last[axis]) + 8 * grid.margin();
            for (double to = joinedCount > 1 ? from + step : end;; step *= 2, to = from + step) {
                const bool whole = !(to < end);
                double window[4];
                const double* asked = whole ? part : windowPart(part, axis, to, window);
                joined = firstJoining(
                    grid, asked, near, [&](int32_t j) { return j > after && !removed[j] && keys[j] <= reach ? j : -1; },
                    [&](int32_t j) {
                        return joinableInRow(current, joinedEnds, joinedCount, group + 4 * j, verified);
                    });
                if (whole || (joined >= 0 && keys[joined] <= to)) break;
            }
            if (joined < 0) break;
            m_a6bind(current, group + 4 * joined, current);
            std::memcpy(joinedEnds + 4 * static_cast<std::ptrdiff_t>(joinedCount++), group + 4 * joined,
                        4 * sizeof(double));
            // The row, the new input's ends included, was found near the
            // joined segment, which current now is.
            std::memcpy(verified.segment, current, sizeof verified.segment);
            verified.count = joinedCount;
            parts->start(*written + 1, input(joined));
            parts->append(*written, *written + 1);
            removed[joined] = 1;
            reach = std::max(current[axis], current[2 + axis]);
            after = joined;
        }
        ++*written;
    }
    return 0;
}

// Joins segments of the two groups that the group sweeps could not see
// together: for each segment in order, the later ones that join it, each
// join taking the last segment into the joined one's place; a pass that
// joined something is made again. The grid offers the segments near the
// growing one, by their current places. 0 or 10.
int32_t joinAcrossGroups(double* segments, int32_t* count, Parts* parts)
{
    kv::WorkLevel level("a6elnsx");
    const int32_t n = *count;
    double* grid0 = nullptr;
    int32_t *at = nullptr, *where = nullptr, *near = nullptr;
    Scratch<double> gridStore;
    Scratch<int32_t> atStore, whereStore, nearStore;
    if (!gridStore.take(4 * int64_t{n} + 4, &grid0) || !atStore.take(int64_t{n} + 1, &at) ||
        !whereStore.take(int64_t{n} + 1, &where) || !nearStore.take(int64_t{n} + 1, &near))
        return 10;
    std::memcpy(grid0, segments, sizeof(double) * 4 * static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) at[k] = where[k] = k;
    kv::a6::SegmentGrid grid;
    if (grid.build(grid0, n, eps()) != 0) return 10;
    int32_t written = n;
    for (int32_t i = 0; i < written; ++i) {
        double* current = segments + 4 * i;
        for (bool again = true; again;) {
            again = false;
            for (int32_t from = i + 1;;) {
                const int32_t joined = firstJoining(
                    grid, current, near, [&](int32_t g) { return where[g] >= from ? where[g] : -1; },
                    [&](int32_t j) { return joinable(current, i, segments + 4 * j, j, *parts); });
                if (joined < 0) break;
                m_a6bind(current, segments + 4 * joined, current);
                parts->append(i, joined);
                // The last segment takes the joined one's place.
                where[at[joined]] = -1;
                const int32_t last = written - 1;
                if (joined != last) {
                    std::memcpy(segments + 4 * joined, segments + 4 * last, 4 * sizeof(double));
                    parts->move(joined, last);
                    at[joined] = at[last];
                    where[at[joined]] = joined;
                }
                --written;
                from = joined;
                again = true;
            }
        }
        // The segment at i is now joined; the grid must not offer it again.
        where[at[i]] = -1;
    }
    *count = written;
    return 0;
}

}  // namespace

extern "C" KV_EXPORT int32_t m_a6elns(double* segments, int32_t n, int32_t* count)
{
    if (n <= 1) {
        *count = n;
        return 0;
    }
    if (n == 2) {
        *count = kv::a6::a6bjoin(segments, segments + 4, segments) == 0 ? 1 : 2;
        return 0;
    }
    kv::WorkLevel level("a6elns");
    double* out = nullptr;
    void** addresses = nullptr;
    double* keys = nullptr;
    int32_t* flags = nullptr;
    int32_t* stack = nullptr;
    Parts parts{segments, nullptr, nullptr, nullptr};
    Scratch<double> outStore, keyStore;
    Scratch<void*> addressStore;
    Scratch<int32_t> flagStore, stackStore, headStore, tailStore, nextStore;
    if (!outStore.take(4 * int64_t{n}, &out) || !addressStore.take(n, &addresses) || !keyStore.take(n, &keys) ||
        !flagStore.take(n, &flags) || !stackStore.take(n, &stack) || !headStore.take(int64_t{n} + 1, &parts.head) ||
        !tailStore.take(int64_t{n} + 1, &parts.tail) || !nextStore.take(n, &parts.next))
        return fail(10);
    int32_t flat = 0, steep = 0;
    bool nearSplit = false;
    for (int32_t k = 0; k < n; ++k) {
        double* s = segments + 4 * k;
        const double dx = std::fabs(s[2] - s[0]), dy = std::fabs(s[3] - s[1]);
        if (dy < 3.13 * dx) {
            keys[flat] = std::min(s[0], s[2]);
            addresses[flat++] = s;
        } else {
            ++steep;
            keys[n - steep] = std::min(s[1], s[3]);
            addresses[n - steep] = s;
            if (dy <= 3.15 * dx) nearSplit = true;
        }
    }
    m_k0qsd1a(keys, addresses, flat, stack, n);
    m_k0qsd1a(keys + flat, addresses + flat, steep, stack, n);
    std::fill(flags, flags + n, 0);
    auto segs = reinterpret_cast<double**>(addresses);
    int32_t written = 0;
    if (sweepGroup(segs, keys, flat, 0, flags, out, &written, &parts) != 0 ||
        sweepGroup(segs + flat, keys + flat, steep, 1, flags + flat, out, &written, &parts) != 0)
        return fail(10);
    // Segments near the split may have a partner in the other group. The
    // list is joined in a copy, so that it stays as it was when work
    // memory fails.
    if (nearSplit && joinAcrossGroups(out, &written, &parts) != 0) return fail(10);
    std::memcpy(segments, out, sizeof(double) * 4 * written);
    *count = written;
    return 0;
}
