// Triangulation of simple polygons by the monotone sweep: vertices are
// classified, a sweep along x (ties by y) adds diagonals at split and merge
// vertices, and each x-monotone piece is triangulated with one stack pass.
//
// Invariants
//  - Everything is exact: no tolerance is read.
//  - Output indices always refer to the caller's array; coincident
//    neighbours and repeated closing points are skipped through the map.
//  - The sweep works on a counter-clockwise copy: a clockwise polygon is
//    walked backwards and its triangles are turned back afterwards, so the
//    triangles always run the same way as the polygon.
//  - Nodes of one point share one ring; a diagonal attaches to the node of
//    its end that lies in the piece being split.
//  - Each monotone piece of m vertices gives exactly m - 2 triangles, so
//    one capacity check per piece keeps every write inside the output.
#include <cfloat>
#include <cstring>
#include <utility>

#include "hlwa4/sort.h"
#include "hlwa6/plane.h"
#include "hlwa6/triangulate.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "kernel.h"

using kv::fail;

namespace {

enum VertexClass : int32_t { kRegular = 0, kStart = 1, kEnd = 2, kSplit = 3, kMerge = 4 };

bool before(const double* a, const double* b) { return a[0] < b[0] || (a[0] == b[0] && a[1] < b[1]); }

// Pseudo-angle at c from c->p1 to c->p2, counter-clockwise; a leg of no
// length gives 0 (and leaves the status word alone).
double cornerAngle(const double* p1, const double* c, const double* p2)
{
    if ((p1[0] == c[0] && p1[1] == c[1]) || (p2[0] == c[0] && p2[1] == c[1])) return 0;
    double value = 0;
    m_a6vsag2(p1, c, p2, 1, &value);
    return value;
}

// The polygon cut into pieces by diagonals: circular node lists, one per
// piece, over the working vertices.
struct Pieces {
    const double* pts;
    int32_t n;
    const int32_t* cls;
    int32_t* map;         // node -> caller index
    int32_t* vert;        // node -> working vertex
    int32_t* next;
    int32_t* prev;
    int32_t* ring;        // nodes on the same point
    int32_t* piece;
    int32_t* pieceStart;
    int32_t nodes = 0;
    int32_t highest = 0;

    const double* at(int32_t v) const { return pts + 2 * v; }

    bool sameRing(int32_t a, int32_t b) const
    {
        for (int32_t x = ring[a];; x = ring[x]) {
            if (x == b) return true;
            if (x == a) return false;
        }
    }

    // Joins vertices a and b by a diagonal that splits their common piece.
    bool diagonal(int32_t a, int32_t b)
    {
        int32_t u = a, w = -1;
        do {
            int32_t candidate = b;
            do {
                if (piece[candidate] == piece[u]) {
                    w = candidate;
                    break;
                }
                candidate = ring[candidate];
            } while (candidate != b);
            if (w >= 0) break;
            u = ring[u];
        } while (u != a);
        if (w < 0) return false;

        // Of several nodes of b in that piece, the one whose next node turns
        // farthest from the diagonal is where the piece continues.
        const int32_t old = piece[u];
        double best = -1;
        int32_t chosen = w;
        int32_t candidate = w;
        do {
            if (piece[candidate] == old) {
                const double value = cornerAngle(at(a), at(b), at(vert[next[candidate]]));
                if (value > best) {
                    best = value;
                    chosen = candidate;
                }
            }
            candidate = ring[candidate];
        } while (candidate != w);
        w = chosen;

        pieceStart[old] = u;
        const int32_t fresh = ++highest;
        const int32_t k = nodes, k1 = nodes + 1;
        map[k] = map[u];
        map[k1] = map[w];
        vert[k] = vert[u];
        vert[k1] = vert[w];
        ring[k] = ring[a];
        ring[a] = k;
        ring[k1] = ring[b];
        ring[b] = k1;
        const int32_t pu = prev[u], nw = next[w];
        next[k] = k1;
        prev[k1] = k;
        prev[k] = pu;
        next[pu] = k;
        next[k1] = nw;
        prev[nw] = k1;
        prev[u] = w;
        next[w] = u;
        int32_t x = k;
        for (int32_t guard = 0; guard <= nodes + 2; ++guard) {
            piece[x] = fresh;
            x = next[x];
            if (x == k) break;
        }
        pieceStart[fresh] = k;
        nodes += 2;
        return true;
    }
};

// The sweep status: vertex numbers standing for the edge from the vertex
// to the next one.
struct Status {
    const double* pts;
    int32_t n;
    int32_t* entries;
    int32_t count = 0;

    void insert(int32_t v) { entries[count++] = v; }
    void remove(int32_t v)
    {
        for (int32_t i = count - 1; i >= 0; --i) {
            if (entries[i] == v) {
                entries[i] = entries[--count];
                return;
            }
        }
    }

    // The nearest edge strictly below vertex c, or -1.
    int32_t below(int32_t c) const
    {
        const double* pc = pts + 2 * c;
        const double cx = pc[0], cy = pc[1];
        double bestGap = DBL_MAX;
        int32_t best = -1;
        for (int32_t i = count - 1; i >= 0; --i) {
            const int32_t v = entries[i];
            const double* pv = pts + 2 * v;
            const double* pw = pts + 2 * (v + 1 == n ? 0 : v + 1);
            double height;
            if (pv[0] == cx) {
                height = pv[1];
            } else if ((pv[0] - cx) * (pw[0] - cx) < 0) {
                const double a = pv[0] - cx, b = pw[0] - cx;
                height = (a * pw[1] - b * pv[1]) / (a - b);
            } else {
                continue;
            }
            if (!(cy > height)) continue;
            const double gap = cy - height;
            if (gap < bestGap) {
                bestGap = gap;
                best = v;
            } else if (gap == bestGap) {
                const double q[2] = {cx, height};
                const double* bestEnd = pts + 2 * (best + 1 == n ? 0 : best + 1);
                if (cornerAngle(pc, q, pw) > cornerAngle(pc, q, bestEnd)) best = v;
            }
        }
        return best;
    }
};

// Triangulates one x-monotone piece, given as caller indices in polygon
// order, into out (room int32 entries); `flip` turns every triangle.
int32_t triangulateMonotone(const double* points, const int32_t* list, int32_t m, int32_t* out,
                            int32_t room, bool flip, int32_t* written)
{
    *written = 0;
    if (m < 3) return 0;
    if (3 * int64_t{m - 2} > room) return fail(1);
    if (m == 3) {
        out[0] = list[0];
        out[1] = flip ? list[2] : list[1];
        out[2] = flip ? list[1] : list[2];
        *written = 3;
        return 0;
    }
    kv::WorkLevel level("a6ldvmt3e");
    int32_t* rotated = nullptr;
    if (m_adgwbl(4 * m, &rotated) != 0) return fail(10);
    int32_t* merged = rotated + m;
    int32_t* stack = merged + m;
    int32_t* side = stack + m;
    auto pt = [&](int32_t position) { return points + 2 * static_cast<std::ptrdiff_t>(rotated[position]); };

    int32_t first = 0;
    for (int32_t i = 1; i < m; ++i)
        if (before(points + 2 * static_cast<std::ptrdiff_t>(list[i]),
                   points + 2 * static_cast<std::ptrdiff_t>(list[first])))
            first = i;
    for (int32_t i = 0; i < m; ++i) rotated[i] = list[(first + i) % m];

    // Merge the forward and the backward chain into sweep order.
    int32_t f = 1, b = m - 1, taken = 0, last = 0;
    merged[taken++] = 0;
    while (f <= b) {
        const double* pf = pt(f);
        const double* pb = pt(b);
        const bool forward = pb[0] > pf[0] || (pb[0] == pf[0] && pb[1] > pf[1]);
        last = forward ? f++ : b--;
        merged[taken++] = last;
    }
    for (int32_t i = 0; i < m; ++i) side[i] = i < last ? -1 : 1;

    int32_t pos = 0;
    auto write = [&](int32_t v, int32_t s1, int32_t s2) {
        out[pos++] = rotated[v];
        out[pos++] = rotated[flip ? s2 : s1];
        out[pos++] = rotated[flip ? s1 : s2];
    };
    int32_t top = 0;
    stack[top++] = merged[0];
    stack[top++] = merged[1];
    for (int32_t i = 2; i < m - 1; ++i) {
        const int32_t v = merged[i];
        if (side[v] != side[stack[top - 1]]) {
            for (int32_t k = 1; k < top; ++k) {
                if (side[v] == 1) write(v, stack[k - 1], stack[k]);
                else write(v, stack[k], stack[k - 1]);
            }
            top = 0;
            stack[top++] = merged[i - 1];
            stack[top++] = v;
            continue;
        }
        while (top >= 2) {
            const int32_t s1 = stack[top - 1], s0 = stack[top - 2];
            const double r = side[v] * m_a6parP3(pt(v), pt(s1), pt(s0));
            if (r < 0) break;
            if (side[v] == 1) write(v, s1, s0);
            else write(v, s0, s1);
            --top;
        }
        stack[top++] = v;
    }
    const int32_t v = merged[m - 1];
    const int32_t chain = side[stack[1]];
    for (int32_t k = 1; k < top; ++k) {
        if (chain == 1) write(v, stack[k], stack[k - 1]);
        else write(v, stack[k - 1], stack[k]);
    }
    *written = pos;
    return 0;
}


// Cuts the counter-clockwise working polygon into monotone pieces and
// triangulates them. 0, 1, 2, 3 or 10.
int32_t sweepAndTriangulate(const double* callerPoints, const double* pts, const int32_t* map0,
                            int32_t n, const int32_t* cls, int32_t* out, int32_t capacity,
                            bool flip, int32_t* count)
{
    int32_t *map = nullptr, *vert = nullptr, *next = nullptr, *prev = nullptr, *ring = nullptr,
            *piece = nullptr, *pieceStart = nullptr, *order = nullptr, *stack = nullptr,
            *entries = nullptr, *anchor = nullptr, *list = nullptr;
    double* sorted = nullptr;
    const int32_t n3 = 3 * n;
    if (m_adgwbl(n3, &map) || m_adgwbl(n3, &vert) || m_adgwbl(n3, &next) || m_adgwbl(n3, &prev) ||
        m_adgwbl(n3, &ring) || m_adgwbl(n3, &piece) || m_adgwbl(n, &pieceStart) ||
        m_adgwbl(n, &order) || m_adgwbl(n + 64, &stack) || m_adgwbl(n, &entries) ||
        m_adgwbl(n, &anchor) || m_adgwbl(n3, &list) || m_adgwbd(2 * n, &sorted))
        return fail(10);

    Pieces pieces{pts, n, cls, map, vert, next, prev, ring, piece, pieceStart};
    for (int32_t v = 0; v < n; ++v) {
        map[v] = map0[v];
        vert[v] = v;
        next[v] = v + 1 == n ? 0 : v + 1;
        prev[v] = v == 0 ? n - 1 : v - 1;
        ring[v] = v;
        piece[v] = 0;
        order[v] = v;
        anchor[v] = -1;
    }
    pieceStart[0] = 0;
    pieces.nodes = n;

    std::memcpy(sorted, pts, sizeof(double) * 2 * n);
    m_k0qsd2(sorted, order, n, stack, n + 64);
    // Sorted by x, then y: the vertices on one point stand side by side.
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = i + 1;
             j < n && sorted[2 * j] == sorted[2 * i] && sorted[2 * j + 1] == sorted[2 * i + 1]; ++j) {
            const int32_t a = order[i], b = order[j];
            if (!pieces.sameRing(a, b)) std::swap(ring[a], ring[b]);  // one ring a point
        }
    }

    Status status{pts, n, entries};
    auto diagonalTo = [&](int32_t c, int32_t a) { return pieces.diagonal(c, a) ? 0 : fail(3); };
    // Edge e's helper, when a merge vertex, is joined to c before it is
    // given up; 2 for an edge without a helper.
    auto fixUp = [&](int32_t c, int32_t e) -> int32_t {
        if (anchor[e] < 0) return fail(2);
        if (cls[anchor[e]] == kMerge) return diagonalTo(c, anchor[e]);
        return 0;
    };
    for (int32_t i = 0; i < n; ++i) {
        const int32_t c = order[i];
        const int32_t d = c == 0 ? n - 1 : c - 1;
        const int32_t after = c + 1 == n ? 0 : c + 1;
        switch (cls[c]) {
        case kStart:
            status.insert(c);
            anchor[c] = c;
            break;
        case kEnd:
            if (const int32_t s = fixUp(c, d)) return s;
            status.remove(d);
            break;
        case kSplit: {
            const int32_t j = status.below(c);
            if (j < 0 || anchor[j] < 0) return fail(2);
            if (const int32_t s = diagonalTo(c, anchor[j])) return s;
            anchor[j] = c;
            status.insert(c);
            anchor[c] = c;
            break;
        }
        case kMerge: {
            if (const int32_t s = fixUp(c, d)) return s;
            status.remove(d);
            const int32_t j = status.below(c);
            if (j < 0) return fail(2);
            if (const int32_t s = fixUp(c, j)) return s;
            anchor[j] = c;
            break;
        }
        default:
            if (before(pts + 2 * c, pts + 2 * after)) {
                if (const int32_t s = fixUp(c, d)) return s;
                status.remove(d);
                status.insert(c);
                anchor[c] = c;
            } else {
                const int32_t j = status.below(c);
                if (j < 0) return fail(2);
                if (const int32_t s = fixUp(c, j)) return s;
                anchor[j] = c;
            }
            break;
        }
    }

    int32_t position = 0;
    for (int32_t p = 0; p <= pieces.highest; ++p) {
        int32_t m = 0;
        int32_t x = pieceStart[p];
        do {
            list[m++] = map[x];
            x = next[x];
        } while (x != pieceStart[p] && m < pieces.nodes);
        int32_t written = 0;
        if (const int32_t s = triangulateMonotone(callerPoints, list, m, out + position,
                                                         capacity - position, flip, &written))
            return s;
        position += written;
    }
    *count = position;
    return 0;
}

}  // namespace


extern "C" {

KV_EXPORT int32_t m_a6ldv3idx(const double* points, int32_t n, int32_t* triangles,
                              int32_t capacity, int32_t* count)
{
    kv::WorkLevel level("a6ldv3i");
    auto same = [&](int32_t i, int32_t j) {
        return points[2 * i] == points[2 * j] && points[2 * i + 1] == points[2 * j + 1];
    };
    while (n > 1 && same(n - 1, 0)) --n;
    if (n < 0) n = 0;

    int32_t* map = nullptr;
    double* pts = nullptr;
    int32_t* cls = nullptr;
    if (m_adgwbl(n, &map) != 0 || m_adgwbd(2 * n, &pts) != 0 || m_adgwbl(n, &cls) != 0)
        return fail(10);
    // Skip every point equal to the last kept one.
    int32_t m = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (m > 0 && points[2 * i] == pts[2 * (m - 1)] && points[2 * i + 1] == pts[2 * (m - 1) + 1])
            continue;
        pts[2 * m] = points[2 * i];
        pts[2 * m + 1] = points[2 * i + 1];
        map[m++] = i;
    }
    n = m;

    if (n <= 2) {
        *count = 0;
        return 0;
    }
    if (n == 3) {
        if (capacity < 3) return fail(1);
        triangles[0] = map[0];
        triangles[1] = map[1];
        triangles[2] = map[2];
        *count = 3;
        return 0;
    }

    *count = 0;
    double area = 0;
    m_a6par(pts, n, &area);
    // A clockwise polygon is swept backwards; its triangles are turned back.
    const bool flip = area < 0;
    if (flip) {
        for (int32_t i = 0, j = n - 1; i < j; ++i, --j) {
            std::swap(pts[2 * i], pts[2 * j]);
            std::swap(pts[2 * i + 1], pts[2 * j + 1]);
            std::swap(map[i], map[j]);
        }
    }
    const double s = area != 0 ? 1.0 : -1.0;

    bool monotone = true;
    for (int32_t c = 0; c < n; ++c) {
        const double* pc = pts + 2 * c;
        const double* pp = pts + 2 * (c == 0 ? n - 1 : c - 1);
        const double* pq = pts + 2 * (c + 1 == n ? 0 : c + 1);
        cls[c] = kRegular;
        const bool afterBoth = before(pp, pc) && before(pq, pc);
        const bool beforeBoth = before(pc, pp) && before(pc, pq);
        if (!afterBoth && !beforeBoth) continue;
        double e = 0;
        m_a6vsag2(pp, pc, pq, s, &e);
        if (e > 4 || e == 0) cls[c] = afterBoth ? kEnd : kStart;
        else if (e < 4) cls[c] = afterBoth ? kMerge : kSplit;
        if (cls[c] == kMerge || cls[c] == kSplit) monotone = false;
    }

    if (monotone) {
        int32_t written = 0;
        if (const int32_t status =
                triangulateMonotone(points, map, n, triangles, capacity, flip, &written))
            return status;
        *count = written;
        return 0;
    }
    return sweepAndTriangulate(points, pts, map, n, cls, triangles, capacity, flip, count);
}

}  // extern "C"
