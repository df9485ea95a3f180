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
    int32_t* piece;       // node -> label of its piece
    int32_t* pieceStart;  // piece number -> a node of it
    int32_t* number;      // label -> piece number
    int32_t nodes = 0;
    int32_t highest = 0;
    int32_t labels = 1;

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

        const int32_t oldNumber = number[old];
        pieceStart[oldNumber] = u;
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
        // The cycle through u keeps the old number and the cycle through k
        // takes the new one; only the shorter cycle is walked to relabel it,
        // so that a piece cut many times is not walked whole each time.
        piece[k] = piece[k1] = old;
        const int32_t label = labels++;
        if (shorterFromK(u, k)) {
            relabel(k, label);
            number[label] = fresh;
        } else {
            relabel(u, label);
            number[label] = oldNumber;
            number[old] = fresh;
        }
        pieceStart[fresh] = k;
        nodes += 2;
        return true;
    }

    // Walks the cycles through u and k step for step: true when the one
    // through k closes first.
    bool shorterFromK(int32_t u, int32_t k) const
    {
        for (int32_t x = next[u], y = next[k];; x = next[x], y = next[y]) {
            if (y == k) return true;
            if (x == u) return false;
        }
    }

    void relabel(int32_t start, int32_t label)
    {
        int32_t x = start;
        do {
            piece[x] = label;
            x = next[x];
        } while (x != start);
    }
};

// The sweep status: the polygon edges that cross the sweep line, each named
// by the vertex it starts at (the edge runs to the next vertex), in a treap
// ordered from the bottom to the top of the sweep line. Edges in the status
// never cross, so the order found when an edge goes in holds while it stays.
class Status {
public:
    // nodes: 3n int32 of work memory.
    Status(const double* pts, int32_t n, int32_t* nodes)
        : pts_(pts), n_(n), left_(nodes), right_(nodes + n), up_(nodes + 2 * n)
    {
        for (int32_t v = 0; v < n; ++v) up_[v] = kOut;
    }

    // The edge from vertex c goes in, at the sweep position of c.
    void insert(int32_t c)
    {
        remove(c);
        left_[c] = right_[c] = -1;
        int32_t parent = -1;
        bool rightSide = false;
        for (int32_t f = root_; f >= 0;) {
            parent = f;
            rightSide = belowNew(f, c);
            f = rightSide ? right_[f] : left_[f];
        }
        up_[c] = parent;
        if (parent < 0) root_ = c;
        else (rightSide ? right_[parent] : left_[parent]) = c;
        while (up_[c] >= 0 && priority(c) > priority(up_[c])) rotateUp(c);
    }

    // The edge from vertex v leaves, when it is in.
    void remove(int32_t v)
    {
        if (up_[v] == kOut) return;
        for (;;) {
            const int32_t l = left_[v], r = right_[v];
            if (l < 0 || r < 0) {
                replace(v, l >= 0 ? l : r);
                up_[v] = kOut;
                return;
            }
            rotateUp(priority(l) > priority(r) ? l : r);
        }
    }

    // The nearest edge strictly below vertex c, or -1: the edge whose
    // height at c.x (its start's y when it starts at c.x) lies nearest
    // below c.y; of edges at the same height the one turning furthest from
    // c about the common point.
    int32_t below(int32_t c) const
    {
        const double* pc = at(c);
        int32_t best = -1;
        double bestGap = DBL_MAX;
        for (int32_t f = root_; f >= 0;) {
            double height = 0;
            if (heightBelow(f, pc, &height)) {
                best = f;
                bestGap = pc[1] - height;
                f = right_[f];
            } else {
                f = left_[f];
            }
        }
        // Edges at the same height stand next to each other in the order.
        for (int32_t f = best >= 0 ? before(best) : -1; f >= 0; f = before(f)) {
            double height = 0;
            if (!heightBelow(f, pc, &height) || pc[1] - height != bestGap) break;
            const double q[2] = {pc[0], height};
            if (cornerAngle(pc, q, end(f)) > cornerAngle(pc, q, end(best))) best = f;
        }
        return best;
    }

private:
    static constexpr int32_t kOut = -2;  // up_ of an edge not in the status

    const double* at(int32_t v) const { return pts_ + 2 * static_cast<std::ptrdiff_t>(v); }
    const double* end(int32_t v) const { return at(v + 1 == n_ ? 0 : v + 1); }

    // A fixed pseudo-random priority per vertex, so the tree stays balanced
    // whatever the order of the sweep.
    static uint32_t priority(int32_t v)
    {
        uint32_t x = static_cast<uint32_t>(v) * 0x9E3779B1u;
        x ^= x >> 15;
        x *= 0x85EBCA77u;
        return x ^ (x >> 13);
    }

    // The height of edge f at c.x when the edge counts for c and lies
    // strictly below it (the rule of the linear sweep).
    bool heightBelow(int32_t f, const double* pc, double* height) const
    {
        const double* v = at(f);
        const double* w = end(f);
        if (v[0] == pc[0]) {
            *height = v[1];
        } else if ((v[0] - pc[0]) * (w[0] - pc[0]) < 0) {
            const double a = v[0] - pc[0], b = w[0] - pc[0];
            *height = (a * w[1] - b * v[1]) / (a - b);
        } else {
            return false;
        }
        return pc[1] > *height;
    }

    // Edge f lies below the edge that starts at c, on the sweep line at c.
    bool belowNew(int32_t f, int32_t c) const
    {
        const double* pc = at(c);
        const double* v = at(f);
        const double* w = end(f);
        double height;
        if (v[0] == pc[0]) height = v[1];
        else if (w[0] == pc[0]) height = w[1];
        else {
            const double a = v[0] - pc[0], b = w[0] - pc[0];
            height = (a * w[1] - b * v[1]) / (a - b);
        }
        if (height != pc[1]) return height < pc[1];
        const double* e = end(c);
        return (w[0] - v[0]) * (e[1] - pc[1]) - (w[1] - v[1]) * (e[0] - pc[0]) > 0;
    }

    // The node before f in the order, or -1.
    int32_t before(int32_t f) const
    {
        if (left_[f] >= 0) {
            f = left_[f];
            while (right_[f] >= 0) f = right_[f];
            return f;
        }
        while (up_[f] >= 0 && left_[up_[f]] == f) f = up_[f];
        return up_[f];
    }

    // Puts node by in node v's place (by may be -1).
    void replace(int32_t v, int32_t by)
    {
        const int32_t parent = up_[v];
        if (by >= 0) up_[by] = parent;
        if (parent < 0) root_ = by;
        else (left_[parent] == v ? left_[parent] : right_[parent]) = by;
    }

    void rotateUp(int32_t x)
    {
        const int32_t p = up_[x];
        if (left_[p] == x) {
            left_[p] = right_[x];
            if (right_[x] >= 0) up_[right_[x]] = p;
            right_[x] = p;
        } else {
            right_[p] = left_[x];
            if (left_[x] >= 0) up_[left_[x]] = p;
            left_[x] = p;
        }
        replace(p, x);
        up_[p] = x;
    }

    const double* pts_;
    int32_t n_;
    int32_t* left_;
    int32_t* right_;
    int32_t* up_;
    int32_t root_ = -1;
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


// The working arrays of the sweep, all from the routine's level.
struct SweepArrays {
    int32_t *map, *vert, *next, *prev, *ring, *piece, *pieceStart, *number, *order, *stack,
        *nodes, *anchor, *list;
    double* sorted;

    int32_t take(int32_t n)
    {
        const int32_t n3 = 3 * n;
        if (m_adgwbl(n3, &map) || m_adgwbl(n3, &vert) || m_adgwbl(n3, &next) ||
            m_adgwbl(n3, &prev) || m_adgwbl(n3, &ring) || m_adgwbl(n3, &piece) ||
            m_adgwbl(n, &pieceStart) || m_adgwbl(n, &number) || m_adgwbl(n, &order) ||
            m_adgwbl(n + 64, &stack) ||
            m_adgwbl(n3, &nodes) || m_adgwbl(n, &anchor) || m_adgwbl(n3, &list) ||
            m_adgwbd(2 * n, &sorted))
            return 10;
        return 0;
    }
};

// The polygon as its one piece, the vertices in sweep order, and the
// vertices that stand on one point joined in one ring.
void startPieces(const double* pts, const int32_t* map0, int32_t n, SweepArrays& w, Pieces& pieces)
{
    for (int32_t v = 0; v < n; ++v) {
        w.map[v] = map0[v];
        w.vert[v] = v;
        w.next[v] = v + 1 == n ? 0 : v + 1;
        w.prev[v] = v == 0 ? n - 1 : v - 1;
        w.ring[v] = v;
        w.piece[v] = 0;
        w.order[v] = v;
        w.anchor[v] = -1;
    }
    w.pieceStart[0] = 0;
    w.number[0] = 0;
    pieces.nodes = n;
    std::memcpy(w.sorted, pts, sizeof(double) * 2 * n);
    m_k0qsd2(w.sorted, w.order, n, w.stack, n + 64);
    // Sorted by x, then y: the vertices on one point stand side by side.
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = i + 1; j < n && w.sorted[2 * j] == w.sorted[2 * i] &&
                                w.sorted[2 * j + 1] == w.sorted[2 * i + 1];
             ++j) {
            const int32_t a = w.order[i], b = w.order[j];
            if (!pieces.sameRing(a, b)) std::swap(w.ring[a], w.ring[b]);  // one ring a point
        }
    }
}

// Sweeps the vertices in order, adding the diagonals at split and merge
// vertices that cut the polygon into x-monotone pieces. 0, 2 or 3.
int32_t sweepDiagonals(const double* pts, int32_t n, const int32_t* cls, SweepArrays& w,
                       Pieces& pieces)
{
    Status status(pts, n, w.nodes);
    int32_t* anchor = w.anchor;
    auto diagonalTo = [&](int32_t c, int32_t a) { return pieces.diagonal(c, a) ? 0 : fail(3); };
    // Edge e's helper, when a merge vertex, is joined to c before it is
    // given up; 2 for an edge without a helper.
    auto fixUp = [&](int32_t c, int32_t e) -> int32_t {
        if (anchor[e] < 0) return fail(2);
        if (cls[anchor[e]] == kMerge) return diagonalTo(c, anchor[e]);
        return 0;
    };
    for (int32_t i = 0; i < n; ++i) {
        const int32_t c = w.order[i];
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
    return 0;
}

// Triangulates the pieces in the order of their numbers. 0, 1 or 10.
int32_t triangulatePieces(const double* callerPoints, const SweepArrays& w, const Pieces& pieces,
                          int32_t* out, int32_t capacity, bool flip, int32_t* count)
{
    int32_t position = 0;
    for (int32_t p = 0; p <= pieces.highest; ++p) {
        int32_t m = 0;
        int32_t x = w.pieceStart[p];
        do {
            w.list[m++] = w.map[x];
            x = w.next[x];
        } while (x != w.pieceStart[p] && m < pieces.nodes);
        int32_t written = 0;
        if (const int32_t s = triangulateMonotone(callerPoints, w.list, m, out + position,
                                                  capacity - position, flip, &written))
            return s;
        position += written;
    }
    *count = position;
    return 0;
}

// Cuts the counter-clockwise working polygon into monotone pieces and
// triangulates them. 0, 1, 2, 3 or 10.
int32_t sweepAndTriangulate(const double* callerPoints, const double* pts, const int32_t* map0,
                            int32_t n, const int32_t* cls, int32_t* out, int32_t capacity,
                            bool flip, int32_t* count)
{
    SweepArrays w{};
    if (w.take(n) != 0) return fail(10);
    Pieces pieces{pts, n, cls, w.map, w.vert, w.next, w.prev, w.ring, w.piece, w.pieceStart, w.number};
    startPieces(pts, map0, n, w, pieces);
    if (const int32_t s = sweepDiagonals(pts, n, cls, w, pieces)) return s;
    return triangulatePieces(callerPoints, w, pieces, out, capacity, flip, count);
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
