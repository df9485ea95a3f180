// Delaunay triangulation of a point set in plan: sorted merge of near
// duplicates, insertion into an enclosing triangle in sorted order (each
// point found by walking from a triangle made near it), Lawson flips with a
// tolerance margin, faces written in slot order.
//
// Invariants
//  - Every triangle runs counter-clockwise in plan; neighbour links are
//    symmetric. A missing back link is status 2, never a guess.
//  - Points are named by their offset in doubles in the point table; the
//    enclosing corners have the offsets 0, 3 and 6.
//  - Flips are made with an explicit stack in the order a depth-first
//    recursion would make them (t slot 1, t slot 2, m slot 1, m slot 2), so
//    deep clouds cannot overflow the call stack and the faces are the same.
//  - The flip tests are the kernel's (m_a6parP3, m_a6ago) worked in place in
//    its order of operations, so every decision is the one the kernel makes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "../common/solid_internal.h"
#include "hlwa4/sort.h"
#include "hlwa6/arc.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/plane.h"
#include "hlwa6/segment.h"
#include "hlwad/worklevel.h"
#include "solid/terrain.h"

namespace kv::solid {
namespace {

constexpr int32_t kGroupLimit = 30000;
constexpr int32_t kTriangleWords = 14;

// The slot of triangle m that names t; -1 when none does.
int32_t backSlot(const int32_t* nb, int32_t m, int32_t t)
{
    // Selects rather than branches: which slot it is cannot be predicted.
    const int32_t* at = nb + 3 * m;
    int32_t k = at[2] == t ? 2 : -1;
    k = at[1] == t ? 1 : k;
    return at[0] == t ? 0 : k;
}
// Replaces m's link to `from` by `to`; false when m has no such link.
bool relink(int32_t* nb, int32_t m, int32_t from, int32_t to)
{
    if (m < 0) return true;
    const int32_t k = backSlot(nb, m, from);
    if (k < 0) return false;
    nb[3 * m + k] = to;
    return true;
}

// Twice the signed area of p1, p2, p3 in plan, worked as m_a6parP3 does.
inline double area2(const double* p1, const double* p2, const double* p3)
{
    return (p2[0] - p1[0]) * (p3[1] - p1[1]) - (p2[1] - p1[1]) * (p3[0] - p1[0]);
}

// The circumcentre of p1, p2, p3 worked as m_a6ago does (eps2 is the
// kernel's eps * eps); false where it finds none. The centre is worked out
// even then (and not to be used) so that the caller decides with one branch;
// a division by zero there is masked and harmless.
inline bool circumcentre(const double* p1, const double* p2, const double* p3, double eps2, double* centre)
{
    const double a0 = p3[0] - p1[0], a1 = p3[1] - p1[1];
    const double b0 = p2[0] - p1[0], b1 = p2[1] - p1[1];
    const double f = a0 * b1 - a1 * b0;
    const double c0 = p2[0] - p3[0], c1 = p2[1] - p3[1];
    const double k = (c0 * a0 + c1 * a1) / f;
    centre[0] = (p1[0] + p2[0] - k * (p2[1] - p1[1])) / 2;
    centre[1] = (p1[1] + p2[1] + k * (p2[0] - p1[0])) / 2;
    return !(-eps2 <= f && f <= eps2);
}

// One flip of the edge in slot s of triangle t when it is not locally
// Delaunay; *flipped tells whether it was. 0 or 2. The kernel's tests are
// worked here in the same order of operations: a call each would cost more
// than the test.
inline int32_t flipOnce(const double* pts, int32_t* tri, int32_t* nb, int32_t t, int32_t s, double eps2,
                        int32_t* partner, bool* flipped)
{
    *flipped = false;
    const int32_t m = nb[3 * t + s];
    if (m < 0) return 0;
    const int32_t r = backSlot(nb, m, t);
    if (r < 0) return kv::fail(2);
    const int32_t s1 = s == 2 ? 0 : s + 1, s2 = s == 0 ? 2 : s - 1;
    const int32_t r1 = r == 2 ? 0 : r + 1, r2 = r == 0 ? 2 : r - 1;
    const int32_t a = tri[3 * t + s], b = tri[3 * t + s1], c = tri[3 * t + s2];
    const int32_t d = tri[3 * m + r2];
    const double *A = pts + a, *B = pts + b, *C = pts + c, *D = pts + d;
    // Flipped when the quadrilateral is strictly convex, the circumcentre
    // exists (else left unflipped) and D lies inside by the margin. All three
    // are worked before the one branch: the outcome is a coin toss for the
    // branch predictor, and the tests have no side effects.
    const bool convex = (area2(C, A, D) > 0) & (area2(D, B, C) > 0);
    double o[2];
    const bool centred = circumcentre(A, B, C, eps2, o);
    const double rc = (C[0] - o[0]) * (C[0] - o[0]) + (C[1] - o[1]) * (C[1] - o[1]);
    const double rd = (D[0] - o[0]) * (D[0] - o[0]) + (D[1] - o[1]) * (D[1] - o[1]);
    if (!(convex & centred & (rc - eps2 > rd))) return 0;
    const int32_t nCA = nb[3 * t + s2], nBC = nb[3 * t + s1];
    const int32_t nAD = nb[3 * m + r1], nDB = nb[3 * m + r2];
    tri[3 * t] = d, tri[3 * t + 1] = c, tri[3 * t + 2] = a;
    nb[3 * t] = m, nb[3 * t + 1] = nCA, nb[3 * t + 2] = nAD;
    tri[3 * m] = c, tri[3 * m + 1] = d, tri[3 * m + 2] = b;
    nb[3 * m] = t, nb[3 * m + 1] = nDB, nb[3 * m + 2] = nBC;
    if (!relink(nb, nAD, m, t) || !relink(nb, nBC, t, m)) return kv::fail(2);
    *partner = m;
    *flipped = true;
    return 0;
}

struct FlipEdge {
    int32_t t, s;
};

// Flips from the edge in slot s of t on, depth first, as a8gFlip documents;
// `stack` is the caller's, kept so that a chain costs no allocation.
int32_t flipChain(const double* pts, int32_t* tri, int32_t* nb, int32_t t, int32_t s, double eps2,
                  std::vector<FlipEdge>& stack)
{
    stack.assign(1, {t, s});
    // Damaged coordinates must not flip forever; valid tables stop long before.
    for (int64_t steps = 0; !stack.empty(); ++steps) {
        if (steps > (int64_t{1} << 26)) return kv::fail(2);
        const FlipEdge e = stack.back();
        stack.pop_back();
        int32_t m = -1;
        bool flipped = false;
        if (const int32_t st = flipOnce(pts, tri, nb, e.t, e.s, eps2, &m, &flipped); st != 0) return st;
        if (!flipped) continue;
        // Pushed in reverse so that they are taken t1, t2, m1, m2.
        stack.push_back({m, 2});
        stack.push_back({m, 1});
        stack.push_back({e.t, 2});
        stack.push_back({e.t, 1});
    }
    return 0;
}

}  // namespace
}  // namespace kv::solid

using namespace kv::solid;

extern "C" KV_EXPORT int32_t a8gFlip(const double* pts, int32_t* tri, int32_t* nb, int32_t t, int32_t s)
{
    // Kept between calls: one chain per inserted point would otherwise cost
    // an allocation each.
    static thread_local std::vector<FlipEdge> stack;
    const double eps = kernelEps();
    return flipChain(pts, tri, nb, t, s, eps * eps, stack);
}

extern "C" KV_EXPORT int32_t a6rsp3(double* points, int32_t* n)
{
    kv::WorkLevel level("a6rsp3");
    const int32_t count = *n;
    if (count < 2) return 0;
    int32_t* stack = nullptr;
    if (takeInts(count, &stack)) return kv::fail(10);
    if (m_k0qsd3(points, nullptr, count, stack, count) != 0) {
        // The sort's own stack ran short: sort the records here instead.
        std::vector<std::array<double, 3>> v(static_cast<size_t>(count));
        std::memcpy(v.data(), points, size_t(count) * 24);
        std::sort(v.begin(), v.end());
        std::memcpy(points, v.data(), size_t(count) * 24);
    }
    const double eps = kernelEps();
    // A merged point is marked by an x below the first sorted x.
    const double firstX = points[0], mark = firstX - 1.0;
    for (int32_t i = 0; i < count; ++i) {
        double* p = points + 3 * i;
        if (p[0] < firstX) continue;  // marked
        for (int32_t j = i + 1; j < count; ++j) {
            double* q = points + 3 * j;
            if (q[0] < firstX) continue;
            if (q[0] - p[0] > eps) break;
            if ((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) <= eps * eps) {
                p[2] = std::max(p[2], q[2]);
                q[0] = mark;
            }
        }
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (points[3 * i] < firstX) continue;
        if (kept != i) std::memcpy(points + 3 * kept, points + 3 * i, 24);
        ++kept;
    }
    *n = kept;
    return 0;
}

namespace kv::solid {
namespace {

// The edge of triangle t (slot k) whose line holds p within the tolerance,
// tried in slot order; code - 1 (the exact test's edge) when none does.
int32_t edgeHolding(const double* pts, const int32_t* tri, int32_t t, const double* p, int32_t code)
{
    for (int32_t k = 0; k < 3; ++k) {
        const double* a = pts + tri[3 * t + k];
        const double* b = pts + tri[3 * t + (k + 1) % 3];
        const double line[4] = {a[0], a[1], b[0], b[1]};
        int32_t pos = 1;
        if (quiet([&] { return m_a6bcn1(p, line, &pos); }) == 0 && pos == 0) return k;
    }
    return code - 1;
}

void setTri(int32_t* tri, int32_t* nb, int32_t t, int32_t v0, int32_t v1, int32_t v2, int32_t n0, int32_t n1,
            int32_t n2)
{
    tri[3 * t] = v0, tri[3 * t + 1] = v1, tri[3 * t + 2] = v2;
    nb[3 * t] = n0, nb[3 * t + 1] = n1, nb[3 * t + 2] = n2;
}

// The triangle that holds p and its code, as trying every triangle in slot
// order finds it: the first one whose code is not 0. The search walks from
// `start` towards p (across an edge p lies strictly beyond), then looks at
// the triangles about the one reached, where a point on an edge or corner is
// held by more than one, for the lowest slot; a walk that does not arrive
// (no triangle beyond an edge, or too many steps) tries every triangle.
struct Located {
    int32_t t = -1, code = 0;
};
Located scan(const double* pts, const int32_t* tri, int32_t count, const double* p)
{
    for (int32_t k = 0; k < count; ++k) {
        const int32_t code = m_a6lcp3Ex(p, pts + tri[3 * k], pts + tri[3 * k + 1], pts + tri[3 * k + 2]);
        if (code != 0) return {k, code};
    }
    return {};
}
Located locate(const double* pts, const int32_t* tri, const int32_t* nb, int32_t count, int32_t start,
               const double* p, std::vector<int32_t>& seen, std::vector<int32_t>& queue)
{
    int32_t t = start >= 0 && start < count ? start : 0;
    for (int32_t steps = 0, turn = 0;; ++steps, turn = turn == 2 ? 0 : turn + 1) {
        if (steps > count + 3) return scan(pts, tri, count, p);
        // The corners are read once a step; the edges are tried from `turn`
        // on so that no edge is always tried first.
        const double* v[3] = {pts + tri[3 * t], pts + tri[3 * t + 1], pts + tri[3 * t + 2]};
        int32_t next = -1;
        for (int32_t i = 0, k = turn; i < 3; ++i, k = k == 2 ? 0 : k + 1) {
            const double* a = v[k];
            const double* b = v[k == 2 ? 0 : k + 1];
            if ((b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) < 0) {
                next = k;
                break;
            }
        }
        if (next < 0) break;
        t = nb[3 * t + next];
        if (t < 0) return scan(pts, tri, count, p);
    }
    // Every triangle holding p touches the one reached, or touches one that
    // holds p: search those, and one ring further for rounding.
    Located best;
    queue.assign(1, t);
    seen.push_back(t);
    for (size_t q = 0; q < queue.size(); ++q) {
        const int32_t u = queue[q];
        const int32_t code = m_a6lcp3Ex(p, pts + tri[3 * u], pts + tri[3 * u + 1], pts + tri[3 * u + 2]);
        if (code != 0 && (best.t < 0 || u < best.t)) best = {u, code};
        if (code == 0 && q != 0) continue;
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t m = nb[3 * u + k];
            if (m < 0 || std::find(seen.begin(), seen.end(), m) != seen.end()) continue;
            seen.push_back(m);
            queue.push_back(m);
        }
    }
    seen.clear();
    return best.t >= 0 ? best : scan(pts, tri, count, p);
}

int32_t legalise(const double* pts, int32_t* tri, int32_t* nb, std::initializer_list<int32_t> triangles, double eps2,
                 std::vector<FlipEdge>& stack)
{
    for (int32_t t : triangles)
        if (const int32_t st = flipChain(pts, tri, nb, t, 1, eps2, stack); st != 0) return st;
    return 0;
}

}  // namespace
}  // namespace kv::solid

extern "C" KV_EXPORT int32_t a8gInsert(const double* pts, int32_t entries, int32_t* tri, int32_t* nb, int32_t capacity,
                                       int32_t* used)
{
    int32_t slots = *used;
    // Where each point went is where to start the search for the next one
    // near it: a grid over the points' plan box holds the last triangle made
    // for a point in each cell (a triangle changed since is still near).
    double lo[2] = {0, 0}, hi[2] = {0, 0};
    for (int32_t e = 3; e < entries; ++e)
        for (int32_t c = 0; c < 2; ++c) {
            const double v = pts[3 * e + c];
            if (e == 3 || v < lo[c]) lo[c] = v;
            if (e == 3 || v > hi[c]) hi[c] = v;
        }
    const int32_t side = std::clamp(int32_t(std::sqrt(std::max(entries - 3, 1) / 4.0)), 1, 1024);
    std::vector<int32_t> hint(size_t(side) * size_t(side), -1), seen, queue;
    auto cellOf = [&](const double* P) {
        int32_t at[2];
        for (int32_t c = 0; c < 2; ++c) {
            const double span = hi[c] - lo[c];
            const double f = span > 0 ? (P[c] - lo[c]) / span * side : 0;
            at[c] = std::isfinite(f) ? std::clamp(int32_t(f), 0, side - 1) : 0;
        }
        return size_t(at[1]) * size_t(side) + size_t(at[0]);
    };
    // The tolerance cannot change while the points go in.
    const double eps = kernelEps(), eps2 = eps * eps;
    std::vector<FlipEdge> flips;
    int32_t last = 0, outside = -1;
    for (int32_t e = 3; e < entries; ++e) {
        const int32_t p = 3 * e;
        const double* P = pts + p;
        const size_t cell = cellOf(P);
        // Points come in x order: a cell not met yet starts from its left
        // neighbour's triangle, which lies at the same y.
        int32_t start = hint[cell];
        if (start < 0 && cell % size_t(side) != 0) start = hint[cell - 1];
        // So no point in so far lies to the right of this one, which is
        // therefore in (or on the edge of) a triangle with an enclosing
        // corner: the walk starts from one such beside the last point made,
        // where there is one. The start does not change what is found.
        if (outside >= 0) start = outside;
        const Located found = locate(pts, tri, nb, slots / 3, start >= 0 ? start : last, P, seen, queue);
        const int32_t t = found.t, code = found.code;
        if (t < 0) continue;  // held by no triangle
        hint[cell] = last = t;
        int32_t status = 0;
        if (code == -1) {
            if (slots + 6 > capacity) {
                *used = slots;
                return kv::fail(1);
            }
            const int32_t t0 = tri[3 * t], t1 = tri[3 * t + 1], t2 = tri[3 * t + 2];
            const int32_t n0 = nb[3 * t], n1 = nb[3 * t + 1], n2 = nb[3 * t + 2];
            const int32_t u = slots / 3, v = u + 1;
            setTri(tri, nb, t, p, t0, t1, v, n0, u);
            setTri(tri, nb, u, p, t1, t2, t, n1, v);
            setTri(tri, nb, v, p, t2, t0, u, n2, t);
            slots += 6;
            if (!relink(nb, n1, t, u) || !relink(nb, n2, t, v)) status = kv::fail(2);
            if (status == 0) status = legalise(pts, tri, nb, {t, u, v}, eps2, flips);
        } else {
            const int32_t k = edgeHolding(pts, tri, t, P, code);
            const int32_t a = tri[3 * t + k], b = tri[3 * t + (k + 1) % 3], c = tri[3 * t + (k + 2) % 3];
            const int32_t m = nb[3 * t + k], nBC = nb[3 * t + (k + 1) % 3], nCA = nb[3 * t + (k + 2) % 3];
            if (slots + (m < 0 ? 3 : 6) > capacity) {
                *used = slots;
                return kv::fail(1);
            }
            if (m < 0) {
                const int32_t u = slots / 3;
                setTri(tri, nb, t, p, c, a, u, nCA, -1);
                setTri(tri, nb, u, p, b, c, -1, nBC, t);
                slots += 3;
                if (!relink(nb, nBC, t, u)) status = kv::fail(2);
                if (status == 0) status = legalise(pts, tri, nb, {t, u}, eps2, flips);
            } else {
                const int32_t r = backSlot(nb, m, t);
                if (r < 0) {
                    *used = slots;
                    return kv::fail(2);
                }
                const int32_t e2 = tri[3 * m + (r + 2) % 3];
                const int32_t nAE = nb[3 * m + (r + 1) % 3], nEB = nb[3 * m + (r + 2) % 3];
                const int32_t u = slots / 3, v = u + 1;
                setTri(tri, nb, t, p, c, a, u, nCA, v);
                setTri(tri, nb, m, p, e2, b, v, nEB, u);
                setTri(tri, nb, u, p, b, c, m, nBC, t);
                setTri(tri, nb, v, p, a, e2, t, nAE, m);
                slots += 6;
                if (!relink(nb, nBC, t, u) || !relink(nb, nAE, m, v)) status = kv::fail(2);
                if (status == 0) status = legalise(pts, tri, nb, {t, u, m, v}, eps2, flips);
            }
        }
        if (status != 0) {
            *used = slots;
            return status;
        }
        // t or a neighbour of it, as the flips left them.
        outside = -1;
        for (int32_t k = -1; k < 3 && outside < 0; ++k) {
            const int32_t u = k < 0 ? t : nb[3 * t + k];
            if (u >= 0 && std::min({tri[3 * u], tri[3 * u + 1], tri[3 * u + 2]}) < 9) outside = u;
        }
    }
    *used = slots;
    return 0;
}

extern "C" KV_EXPORT int32_t a8g000(const double* points, int32_t n, double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("a8g000");
    n = std::max(n, 0);
    double* pts = nullptr;
    int32_t *tri = nullptr, *nb = nullptr;
    const int64_t slots = 6 * (int64_t(n) + 4);
    if (takeDoubles(3 * (int64_t(n) + 3), &pts) || takeInts(slots, &tri) || takeInts(slots, &nb)) return kv::fail(10);
    if (n > 0) std::memcpy(pts + 9, points, size_t(n) * 3 * sizeof(double));
    int32_t kept = n;
    if (a6rsp3(pts + 9, &kept) != 0) return kv::fail(10);
    double big = 0;
    for (int32_t i = 0; i < kept; ++i) big = std::max({big, std::fabs(pts[9 + 3 * i]), std::fabs(pts[10 + 3 * i])});
    big *= 300.0;
    const double corners[9] = {big, 0, 0, 0, big, 0, -big, -big, 0};
    std::memcpy(pts, corners, sizeof corners);
    setTri(tri, nb, 0, 0, 3, 6, -1, -1, -1);
    int32_t used = 3;
    if (const int32_t st = a8gInsert(pts, kept + 3, tri, nb, static_cast<int32_t>(slots), &used); st != 0) return st;

    int64_t group = 0, w = 1;
    for (int32_t t = 0; t < used / 3; ++t) {
        if (w - group + kTriangleWords >= kGroupLimit) {
            out[group] = header(38, static_cast<int32_t>(w - group - 1));
            group = w++;
        }
        if (w + kTriangleWords > capacity) return kv::fail(1);
        const int32_t a = tri[3 * t], b = tri[3 * t + 1], c = tri[3 * t + 2];
        if (a < 9 || b < 9 || c < 9) continue;
        double normal[3];
        if (quiet([&] { return m_a6pnr3P3(pts + a, pts + b, pts + c, normal); }) != 0) continue;
        double* o = out + w;
        o[0] = header(25, 13);
        o[1] = header(8, 9);
        std::memcpy(o + 2, pts + a, 24);
        std::memcpy(o + 5, pts + b, 24);
        std::memcpy(o + 8, pts + c, 24);
        std::memcpy(o + 11, normal, 24);
        w += kTriangleWords;
    }
    if (w - group > 1) {
        out[group] = header(38, static_cast<int32_t>(w - group - 1));
        *written = static_cast<int32_t>(w);
    } else {
        *written = static_cast<int32_t>(group);
    }
    return 0;
}

extern "C" KV_EXPORT int32_t a8g000v(const double* points, int32_t n, double* out, int32_t capacity,
                                     int32_t* written)
{
    kv::WorkLevel level("a8g000v");
    double* scratch = nullptr;
    if (takeDoubles(capacity, &scratch)) return kv::fail(10);
    int32_t words = 0;
    if (const int32_t st = a8g000(points, n, scratch, capacity, &words); st != 0) return st;
    if (capacity > words) m_adfwb(2 * (capacity - words));
    if (const int32_t st = services().agampv(scratch, words, out, capacity, written); st != 0) return kv::fail(st);
    return 0;
}
