// Point in polygon with tolerance, the exact point-in-triangle test,
// orientation and convexity.
//
// Invariants
//  - m_a6lcp2 writes 1 (outside) before anything else, so a failure or an
//    undecided point always leaves the caller an answer.
//  - The plain passes use no work memory; only the rotated copies take a
//    level ("a6lcp2"), closed on every path.
//  - The rotation step (0.3 rad) is computed once per process and never
//    changes afterwards.
//  - m_a6lcp30 compares exactly: no tolerance, no rounding of its own.
#include <algorithm>
#include <cmath>

#include "hlwa6/box.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/plane.h"
#include "hlwa6/segment.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "edgebands.h"
#include "kernel.h"
#include "plane2.h"

using kv::fail;
using kv::a6::eps;
using kv::a6::eps2;
using kv::a6::at;
using kv::a6::dist2;

namespace {

// cos and sin of the rotation step, filled on first use.
double g_stepCos = 0;
double g_stepSin = 0;

// P on the edge Q-R within eps, between its ends. An edge of zero length
// holds no point of its own (its ends are tested as vertices).
bool onEdge(const double* p, const double* q, const double* r)
{
    const double dx = r[0] - q[0], dy = r[1] - q[1];
    const double d2 = dx * dx + dy * dy;
    if (d2 == 0) return false;
    if ((p[0] - q[0]) * dx + (p[1] - q[1]) * dy < 0) return false;
    if ((p[0] - r[0]) * dx + (p[1] - r[1]) * dy > 0) return false;
    const double c = (p[0] - q[0]) * dy - (p[1] - q[1]) * dx;
    return c * c <= eps2() * d2;
}

// The edges of a polygon in index order: all of them, or those of a band.
struct AllEdges {
    int32_t n;
    int32_t count() const { return n; }
    int32_t operator[](int32_t k) const { return k; }
};
struct SomeEdges {
    const int32_t* edges;
    int32_t n;
    int32_t count() const { return n; }
    int32_t operator[](int32_t k) const { return edges[k]; }
};

enum class Rule {
    Marking,  // walk back past points in the band, marking the pass ambiguous
    Walking,  // the same walk without any mark
    Strict,   // a neighbour in the band makes the pass undecided
};

// One crossing count along an axis line. `a` is the coordinate across the
// line (0: the vertical line x = c), `b` the one along it; a crossing
// counts above when its height is greater than `level`.
struct Pass {
    const double* pts;
    int32_t n;
    int a;
    double c;
    double level;

    int b() const { return 1 - a; }
    bool inBand(const double* p) const { return std::fabs(c - p[a]) <= eps(); }
    const double* point(int32_t i) const { return at(pts, i); }
    const double* next(int32_t i) const { return at(pts, i + 1 == n ? 0 : i + 1); }

    bool missesBand(const double* q, const double* r) const
    {
        const double lo = q[a] < r[a] ? q[a] : r[a];
        const double hi = q[a] < r[a] ? r[a] : q[a];
        return hi < c - eps() || lo > c + eps();
    }

    // Height of the crossing of edge i, if any. Sets `ambiguous` under the
    // marking rule and `undecided` under the strict rule.
    bool crossing(int32_t i, Rule rule, bool* ambiguous, bool* undecided, double* height) const
    {
        const double* q = point(i);
        const double* r = next(i);
        if (inBand(q)) {
            if (rule == Rule::Strict) {
                const double* before = point(i == 0 ? n - 1 : i - 1);
                if (inBand(r) || inBand(before)) {
                    *undecided = true;
                    return false;
                }
                const bool opposite = (before[a] < c - eps() && r[a] > c + eps()) ||
                                      (before[a] > c + eps() && r[a] < c - eps());
                if (!opposite) return false;
                *height = q[b()];
                return true;
            }
            if (inBand(r)) {
                if (rule == Rule::Marking) *ambiguous = true;
                return false;
            }
            // Walk back to the nearest point outside the band: down to the
            // first point, then from the last one down to the point after Q.
            const double* s = nullptr;
            for (int32_t k = i - 1, steps = 0; steps < n - 1; ++steps, --k) {
                if (k < 0) k = n - 1;
                if (k == i) break;
                const double* cand = point(k);
                if (!inBand(cand)) {
                    s = cand;
                    break;
                }
                if (rule == Rule::Marking) *ambiguous = true;
            }
            if (!s) return false;
            const bool across = (r[a] > q[a] && s[a] < c - eps()) || (r[a] < q[a] && s[a] > c + eps());
            if (!across) return false;
            *height = q[b()];
            return true;
        }
        if (inBand(r)) return false;  // R is dealt with as the Q of the next edge
        if ((c - q[a]) * (c - r[a]) > 0) return false;
        *height = q[b()] + (r[b()] - q[b()]) * (c - q[a]) / (r[a] - q[a]);
        return true;
    }

    // Counts all edges. Returns true when decided, with `inside` set.
    bool count(Rule rule, bool* inside) const { return count(AllEdges{n}, rule, inside); }

    // The same over edges that hold, in index order, every edge that does
    // not miss the band.
    template <class Edges>
    bool count(const Edges& edges, Rule rule, bool* inside) const
    {
        int32_t above = 0, below = 0;
        bool ambiguous = false, undecided = false;
        for (int32_t t = 0; t < edges.count(); ++t) {
            const int32_t i = edges[t];
            if (missesBand(point(i), next(i))) continue;
            double h = 0;
            if (crossing(i, rule, &ambiguous, &undecided, &h)) {
                if (h > level) ++above;
                else ++below;
            }
            if (undecided) return false;
        }
        if (ambiguous || (above % 2) != (below % 2)) return false;
        *inside = above % 2 == 1;
        return true;
    }
};

// Step one of the classification: the vertical pass that also finds the
// boundary. Returns true when it settled the result. The edges visited
// must hold, in index order, every edge that does not miss P's band.
template <class Edges>
bool verticalPassWithBoundary(const double* p, const double* pts, int32_t n, const Edges& edges, int32_t* result)
{
    const Pass pass{pts, n, 0, p[0], p[1]};
    int32_t above = 0, below = 0;
    bool ambiguous = false, undecided = false;
    for (int32_t t = 0; t < edges.count(); ++t) {
        const int32_t i = edges[t];
        const double* q = pass.point(i);
        const double* r = pass.next(i);
        if (pass.missesBand(q, r)) continue;
        if (dist2(p, q) <= eps2()) {
            *result = 2;
            return true;
        }
        if (onEdge(p, q, r)) {
            // A second edge holding P means the polygon runs along itself
            // there (a slit joining a hole): that is inside.
            *result = 2;
            for (int32_t u = t + 1; u < edges.count(); ++u) {
                const int32_t j = edges[u];
                const double* q2 = pass.point(j);
                const double* r2 = pass.next(j);
                if (pass.missesBand(q2, r2)) continue;
                if (dist2(p, q2) <= eps2()) return true;
                if (onEdge(p, q2, r2)) {
                    *result = -1;
                    return true;
                }
            }
            return true;
        }
        double h = 0;
        if (pass.crossing(i, Rule::Marking, &ambiguous, &undecided, &h)) {
            if (h > p[1]) ++above;
            else ++below;
        }
    }
    if (ambiguous || (above % 2) != (below % 2)) return false;
    *result = above % 2 == 1 ? -1 : 1;
    return true;
}

void rotate(double* pts, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        const double x = pts[2 * i], y = pts[2 * i + 1];
        pts[2 * i] = g_stepCos * x + g_stepSin * y;
        pts[2 * i + 1] = -g_stepSin * x + g_stepCos * y;
    }
}

// The triangle edge from `a` to `b`: returns the code when P lies on it,
// else counts a crossing of the upward ray.
bool triangleEdge(const double* p, const double* a, const double* b, int32_t* count)
{
    if (a[0] == p[0]) {
        if (a[1] == p[1]) return true;
        if (b[0] == p[0] && (a[1] - p[1]) * (b[1] - p[1]) < 0) return true;
    }
    const double u = a[0] - p[0], w = b[0] - p[0];
    if (u * w < 0) {
        const double y = (w * a[1] - u * b[1]) / (w - u);
        if (y > p[1]) ++*count;
        if (y == p[1]) return true;
    }
    return false;
}

// Twice the signed area of x, y of n points stride doubles apart (a last
// point equal to the first adds nothing).
double shoelace(const double* pts, int32_t n, int32_t stride)
{
    double sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double* p = pts + static_cast<std::ptrdiff_t>(stride) * i;
        const double* q = pts + static_cast<std::ptrdiff_t>(stride) * (i + 1 == n ? 0 : i + 1);
        sum += p[0] * q[1] - p[1] * q[0];
    }
    return sum;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t m_a6lcp2(const double* point, const double* polygon, int32_t n,
                           const double* box, int32_t* result)
{
    *result = 1;
    if (n <= 0) return 0;
    const double px = point[0], py = point[1];
    if (px < box[0] - eps() || px > box[2] + eps() || py < box[1] - eps() || py > box[3] + eps())
        return 0;
    if (n >= 2 && at(polygon, n - 1)[0] == polygon[0] && at(polygon, n - 1)[1] == polygon[1]) --n;
    if (n == 1) {
        if (dist2(point, polygon) <= eps2()) *result = 2;
        return 0;
    }
    if (n == 2) {
        int32_t pos = 0;
        if (m_a6bcn3(point, polygon, &pos) == 0 && pos >= -1 && pos <= 1) *result = 2;
        return 0;
    }

    if (verticalPassWithBoundary(point, polygon, n, AllEdges{n}, result)) return 0;
    bool inside = false;
    if (Pass{polygon, n, 1, py, px}.count(Rule::Strict, &inside)) {
        *result = inside ? -1 : 1;
        return 0;
    }

    kv::WorkLevel level("a6lcp2");
    double* copy = nullptr;
    if (m_adgwbd(2 * n, &copy) != 0) return fail(10);
    if (g_stepCos == 0 && g_stepSin == 0) {
        g_stepCos = std::cos(0.3);
        g_stepSin = std::sin(0.3);
    }
    for (int32_t i = 0; i < n; ++i) {
        copy[2 * i] = polygon[2 * i] - px;
        copy[2 * i + 1] = polygon[2 * i + 1] - py;
    }
    rotate(copy, n);
    const Pass vertical{copy, n, 0, 0, 0};
    const Pass horizontal{copy, n, 1, 0, 0};
    for (int tries = 0; tries < 12; ++tries) {
        const Rule rule = tries < 6 ? Rule::Strict : Rule::Walking;
        if (vertical.count(rule, &inside) || horizontal.count(rule, &inside)) {
            *result = inside ? -1 : 1;
            return 0;
        }
        rotate(copy, n);
    }
    return fail(2);
}

KV_EXPORT int32_t m_a6lcpt(const double* point, const double* polygon, int32_t n,
                           int32_t* result)
{
    double box[4] = {0, 0, 0, 0};
    if (n >= 1) m_a6lsq(polygon, n, box);
    return m_a6lcp2(point, polygon, n, box, result);
}

KV_EXPORT void m_a6lchk(const double* points, const int32_t* flags, int32_t n,
                        const double* polygon, int32_t npolygon, const double* box,
                        int32_t* results, int32_t* counts)
{
    int32_t remembered = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (flags[i] != 0) {
            const int32_t j = i + 1 == n ? 0 : i + 1;
            if (flags[j] != 0) {
                const double* a = at(points, i);
                const double* b = at(points, j);
                const double mid[2] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
                m_a6lcp2(mid, polygon, npolygon, box, &results[i]);
                remembered = 0;
            } else {
                m_a6lcp2(at(points, j), polygon, npolygon, box, &remembered);
                results[i] = remembered;
            }
        } else {
            if (remembered == 0) m_a6lcp2(at(points, i), polygon, npolygon, box, &remembered);
            results[i] = remembered;
        }
    }
    counts[0] = counts[1] = counts[2] = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (results[i] == 1) ++counts[0];
        else if (results[i] == -1) ++counts[1];
        else ++counts[2];
    }
}

KV_EXPORT int32_t m_a6lcp30(const double* p, const double* a, const double* b, const double* c)
{
    int32_t count = 0;
    if (triangleEdge(p, a, b, &count)) return 1;
    if (triangleEdge(p, b, c, &count)) return 2;
    if (triangleEdge(p, c, a, &count)) return 3;
    // A corner straight above P: the ray passes through it, which counts
    // once when its neighbours lie on opposite sides of the ray.
    const double* corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        const double* v = corners[k];
        if (v[0] != p[0] || v[1] <= p[1]) continue;
        const double* u = corners[(k + 1) % 3];
        const double* w = corners[(k + 2) % 3];
        if ((u[0] - p[0]) * (w[0] - p[0]) < 0) ++count;
    }
    return count % 2 == 1 ? -1 : 0;
}

KV_EXPORT int32_t m_a6lcp3Ex(const double* p, const double* a, const double* b,
                             const double* c)
{
    return m_a6lcp30(p, a, b, c);
}

KV_EXPORT int32_t m_a6lcp3(const double* p, const double* a, const double* b, const double* c)
{
    const int32_t code = m_a6lcp30(p, a, b, c);
    return code == -1 ? -1 : (code == 0 ? 1 : 2);
}

KV_EXPORT void m_a6llft(const double* polygon, int32_t n, int32_t* orientation)
{
    *orientation = 0;
    double area = 0;
    if (m_a6par(polygon, n, &area) != 0) return;
    // eps2 serves here as an area threshold.
    if (area > eps2()) *orientation = 1;
    else if (area < -eps2()) *orientation = -1;
}

KV_EXPORT int32_t m_a6IsConvex(const double* points, int32_t n, int32_t stride, double sense)
{
    if (sense == 0) {
        if (n < 3) fail(5);  // no area: every vertex passes
        else sense = shoelace(points, n, stride);
    }
    if (n < 3) return 1;
    auto p = [&](int32_t i) { return points + static_cast<std::ptrdiff_t>(stride) * i; };
    for (int32_t k = 0; k < n; ++k) {
        const double* a = p((k + n - 2) % n);
        const double* b = p((k + n - 1) % n);
        const double* c = p(k);
        const double t = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]);
        if (t * sense < 0) return 0;
    }
    return 1;
}

KV_EXPORT int32_t m_a63IsConvex(const double* points, int32_t n, int32_t stride,
                                const double* normal)
{
    // Points of two doubles are taken in the plane z = 0.
    const bool flat = stride < 3;
    auto coord = [&](int32_t i, int k) {
        return k == 2 && flat ? 0.0 : points[static_cast<std::ptrdiff_t>(stride) * i + k];
    };
    double nv[3] = {0, 0, 0};
    if (normal) {
        nv[0] = normal[0], nv[1] = normal[1], nv[2] = normal[2];
    } else if (n < 3) {
        fail(5);
    } else if (flat || stride == 4) {
        // Newell's sum over x, y, z (the area routine reads stride 4 as 2D).
        for (int32_t i = 0; i < n; ++i) {
            const int32_t j = i + 1 == n ? 0 : i + 1;
            nv[0] += (coord(i, 1) - coord(j, 1)) * (coord(i, 2) + coord(j, 2));
            nv[1] += (coord(i, 2) - coord(j, 2)) * (coord(i, 0) + coord(j, 0));
            nv[2] += (coord(i, 0) - coord(j, 0)) * (coord(i, 1) + coord(j, 1));
        }
    } else {
        m_a6parx(points, n, stride, nv);
    }
    if (n < 2) return 1;
    double d[3], e[3];
    for (int k = 0; k < 3; ++k) d[k] = coord(n - 1, k) - coord(n - 2, k);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t prev = i == 0 ? n - 1 : i - 1;
        for (int k = 0; k < 3; ++k) e[k] = coord(i, k) - coord(prev, k);
        const double turn = (d[1] * e[2] - d[2] * e[1]) * nv[0] +
                            (d[2] * e[0] - d[0] * e[2]) * nv[1] +
                            (d[0] * e[1] - d[1] * e[0]) * nv[2];
        if (turn < 0) return 0;
        for (int k = 0; k < 3; ++k) d[k] = e[k];
    }
    return 1;
}

}  // extern "C"

namespace kv::a6 {

EdgeBands::EdgeBands(const double* polygon, int32_t n) : polygon_(polygon), given_(n)
{
    if (n >= 2 && at(polygon, n - 1)[0] == polygon[0] && at(polygon, n - 1)[1] == polygon[1]) --n;
    if (n < 3) return;
    e_ = eps();
    for (int32_t i = 0; i < 2 * n; ++i)
        if (!std::isfinite(polygon[i])) return;
    const bool byX = across_[0].build(polygon, n, 0, e_, nullptr, n),
               byY = across_[1].build(polygon, n, 1, e_, nullptr, n);
    if (!byX) across_[0].count = 0;
    if (!byY) across_[1].count = 0;
    if (byX || byY) edges_ = n;
}

bool EdgeBands::Buckets::build(const double* polygon, int32_t n, int axis, double e, const int32_t* subset, int32_t m)
{
    const auto edgeAt = [&](int32_t t) { return subset ? subset[t] : t; };
    if (m < 1) return false;
    double lo = at(polygon, edgeAt(0))[axis], hi = lo;
    for (int32_t t = 0; t < m; ++t) {
        const int32_t i = edgeAt(t);
        for (const double v : {at(polygon, i)[axis], at(polygon, i + 1 == n ? 0 : i + 1)[axis]}) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    const auto range = [&](int32_t i, int32_t* first, int32_t* last) {
        const double q = at(polygon, i)[axis], r = at(polygon, i + 1 == n ? 0 : i + 1)[axis];
        *first = std::max(of(std::min(q, r) - e) - 1, 0);
        *last = std::min(of(std::max(q, r) + e) + 1, count - 1);
    };
    // As many buckets as edges, fewer where many long edges would fill
    // more than a few entries an edge.
    int64_t total = 0;
    for (int32_t buckets = m;; buckets /= 4) {
        if (buckets < 4) return false;
        const double w = (hi - lo) / buckets;
        // Buckets narrower than the rounding of the coordinates would not
        // keep an edge's spare bucket beyond it.
        if (!(w > 1e-9 * std::max({std::fabs(lo), std::fabs(hi), 1.0}))) return false;
        min = lo;
        width = w;
        count = buckets;
        total = 0;
        for (int32_t t = 0; t < m && total <= 8 * int64_t{m} + 64; ++t) {
            int32_t first = 0, last = 0;
            range(edgeAt(t), &first, &last);
            total += last - first + 1;
        }
        if (total <= 8 * int64_t{m} + 64) break;
    }
    if (!startStore.takeFromHeap(int64_t{count} + 1, &start) || !entryStore.takeFromHeap(total, &entry)) {
        count = 0;
        return false;
    }
    std::fill(start, start + count + 1, 0);
    for (int32_t t = 0; t < m; ++t) {
        int32_t first = 0, last = 0;
        range(edgeAt(t), &first, &last);
        for (int32_t k = first; k <= last; ++k) ++start[k + 1];
    }
    for (int32_t k = 0; k < count; ++k) start[k + 1] += start[k];
    // Filled in edge order, so that each bucket lists its edges in it.
    for (int32_t t = 0; t < m; ++t) {
        int32_t first = 0, last = 0;
        range(edgeAt(t), &first, &last);
        for (int32_t k = first; k <= last; ++k) entry[start[k]++] = edgeAt(t);
    }
    for (int32_t k = count; k > 0; --k) start[k] = start[k - 1];
    start[0] = 0;
    return true;
}

int32_t EdgeBands::Buckets::of(double v) const
{
    const double k = std::floor((v - min) / width);
    if (!(k >= 0)) return 0;
    return k >= count ? count - 1 : static_cast<int32_t>(k);
}

void EdgeBands::along(int axis, double c)
{
    line_ = -1;
    if (edges_ == 0 || !std::isfinite(c)) return;
    // The edges of the line's band, in index order.
    const Buckets& b = across_[axis];
    const int32_t k = b.count > 0 ? b.of(c) : 0;
    const int32_t from = b.count > 0 ? b.start[k] : 0, to = b.count > 0 ? b.start[k + 1] : edges_;
    int32_t* band = nullptr;
    double* heights = nullptr;
    if (!bandStore_.takeFromHeap(std::max(to - from, 1), &band) ||
        !heightStore_.takeFromHeap(std::max(to - from, 1), &heights))
        return;
    // The pass along the line: P's coordinate across it is c for every P
    // on it, so which edges cross and where does not depend on P.
    const Pass pass{polygon_, edges_, axis, c, 0};
    int32_t m = 0, h = 0;
    bool ambiguous = false, undecided = false;
    for (int32_t t = from; t < to; ++t) {
        const int32_t i = b.count > 0 ? b.entry[t] : t;
        if (pass.missesBand(pass.point(i), pass.next(i))) continue;
        band[m++] = i;
        double height = 0;
        if (pass.crossing(i, axis == 0 ? Rule::Marking : Rule::Strict, &ambiguous, &undecided, &height))
            heights[h++] = height;
        if (undecided) break;
    }
    std::sort(heights, heights + h);
    // The vertical pass looks for P on the boundary first: the band's
    // edges by their height, to find those near P.
    if (axis == 0 && m > 0 && !near_.build(polygon_, edges_, 1, e_, band, m)) near_.count = 0;
    band_ = band;
    bandCount_ = m;
    heights_ = heights;
    heightCount_ = h;
    settles_ = !ambiguous && !undecided;
    lineC_ = c;
    line_ = axis;
}

bool EdgeBands::passAlong(const double* p, int32_t* result) const
{
    const int a = line_, b = 1 - a;
    if (a == 0) {
        // P on the boundary: the first band edge (in index order) with P at
        // its start or on it; after an edge holding P, a second one makes P
        // inside (a slit).
        const int32_t k = near_.count > 0 ? near_.of(p[1]) : 0;
        const int32_t* edges = near_.count > 0 ? near_.entry + near_.start[k] : band_;
        const int32_t count = near_.count > 0 ? near_.start[k + 1] - near_.start[k] : bandCount_;
        const SomeEdges nearP{edges, count};
        for (int32_t t = 0; t < nearP.count(); ++t) {
            const double* q = at(polygon_, nearP[t]);
            const double* r = at(polygon_, nearP[t] + 1 == edges_ ? 0 : nearP[t] + 1);
            if (dist2(p, q) <= eps2()) {
                *result = 2;
                return true;
            }
            if (onEdge(p, q, r)) {
                *result = 2;
                for (int32_t u = t + 1; u < nearP.count(); ++u) {
                    const double* q2 = at(polygon_, nearP[u]);
                    const double* r2 = at(polygon_, nearP[u] + 1 == edges_ ? 0 : nearP[u] + 1);
                    if (dist2(p, q2) <= eps2()) return true;
                    if (onEdge(p, q2, r2)) {
                        *result = -1;
                        return true;
                    }
                }
                return true;
            }
        }
    }
    if (!settles_) return false;
    const int32_t above =
        static_cast<int32_t>(heights_ + heightCount_ - std::upper_bound(heights_, heights_ + heightCount_, p[b]));
    const int32_t below = heightCount_ - above;
    if ((above % 2) != (below % 2)) return false;
    *result = above % 2 == 1 ? -1 : 1;
    return true;
}

int32_t EdgeBands::classify(const double* point, const double* box, int32_t* result) const
{
    if (edges_ == 0 || eps() != e_ || !std::isfinite(point[0]) || !std::isfinite(point[1]))
        return m_a6lcp2(point, polygon_, given_, box, result);
    *result = 1;
    const double px = point[0], py = point[1];
    if (px < box[0] - eps() || px > box[2] + eps() || py < box[1] - eps() || py > box[3] + eps()) return 0;
    // m_a6lcp2's first two passes over the edges near P; what they leave
    // open it decides over all of them.
    // An axis without buckets: all edges.
    const auto near = [&](int axis) {
        const Buckets& b = across_[axis];
        if (b.count == 0) return SomeEdges{nullptr, -1};
        const int32_t k = b.of(point[axis]);
        return SomeEdges{b.entry + b.start[k], b.start[k + 1] - b.start[k]};
    };
    const SomeEdges nearX = near(0), nearY = near(1);
    bool vertical = false;
    if (line_ == 0 && px == lineC_) vertical = passAlong(point, result);
    else if (nearX.n < 0) vertical = verticalPassWithBoundary(point, polygon_, edges_, AllEdges{edges_}, result);
    else vertical = verticalPassWithBoundary(point, polygon_, edges_, nearX, result);
    if (vertical) return 0;
    if (line_ == 1 && py == lineC_) {
        if (passAlong(point, result)) return 0;
        return m_a6lcp2(point, polygon_, given_, box, result);
    }
    bool inside = false;
    const Pass horizontal{polygon_, edges_, 1, py, px};
    if (nearY.n < 0 ? horizontal.count(Rule::Strict, &inside) : horizontal.count(nearY, Rule::Strict, &inside)) {
        *result = inside ? -1 : 1;
        return 0;
    }
    return m_a6lcp2(point, polygon_, given_, box, result);
}

}  // namespace kv::a6
