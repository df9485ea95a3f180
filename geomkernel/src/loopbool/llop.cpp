// Union, difference and intersection of two sets of closed loops over the
// arrangement of their edges.
//
// Invariants
//  - Every bounded face of the arrangement lies wholly inside or wholly
//    outside each input loop, up to the snapping of ends within eps, so one
//    test point with clearance decides it; a point within eps of an input
//    edge decides nothing while another point can be had.
//  - Faces of area within eps2 of zero are no faces: they and the spikes
//    that run out and back inside a face are dropped before any test.
//  - A face is never its own hole (see m_a6llRelation).
//  - The caller's eps and eps2 are back in force on every exit; while the
//    faces are classified eps is the working tolerance W, lowered only for
//    the attempts at a test point and set back to W after each face.
//  - A record is written only when its last coordinate fits the capacity;
//    out words are set only on success (and with the status 2 result).
//  - No wrong result is given as a success. Every face is classified
//    against both sets; the faces inside each set must add up to that
//    set's own area (at least its largest loop that does not cross itself,
//    at most the sum of its loops' fan areas) and the result must lie
//    within the inclusion-exclusion bounds of the two, give or take eps
//    twice along every input edge; and points spread along each large face
//    must lie where its test point does. Where any of this fails, the
//    arrangement lost or invented area (an end left within eps of a piece
//    it was not joined to opens a loop) and the operation fails with 7.
//  - Every corner of the cleaned result lies within 4W of an input edge;
//    else the trace made it up, and the operation fails with 7 as well.
//  - Where any check fails at the caller's eps the whole result is made
//    again from an arrangement traced at a tenth of it, and again at a
//    hundredth, each held to the same checks at its own eps; the caller's
//    eps is in force again on return.
//  - Work memory is sized from the input and the traced faces, never from
//    the caller's capacity; the edges, the traced faces, the pieces and
//    the chained records, which grow with the input, come from the heap past
//    half of the work memory's free room (scratch.h), so that a large input
//    neither fails for want of work memory nor reports on any channel.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "hlwa6/box.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/loop.h"
#include "hlwa6/loopbool.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "boxgrid.h"
#include "kernel.h"
#include "loopbool/rows.h"
#include "looptrace/looptrace.h"
#include "plane2.h"
#include "scratch.h"
#include "segment2/segpairs.h"

using kv::fail;
using kv::a6::boxesApart;
using kv::a6::Scratch;

namespace {

int32_t g_testSwitch = 0;

struct LoopSet {
    LoopSet(const double* const* l, const int32_t* c, int32_t count) : loops(l), counts(c), n(count) {}
    const double* const* loops;
    const int32_t* counts;
    int32_t n;
    double* boxes = nullptr;
    int32_t* flags = nullptr;  // 1 overlaps nothing, -1 overlaps the other set
    kv::a6::BoxGrid grid;      // the loops' boxes grown by eps
    kv::a6::LoopRows* rows = nullptr;  // rows of the large loops that take part
};

// Rows for the loops of a set that take part in the arrangement and are
// large enough to pay for them. 0 or 10.
int32_t rowLoops(LoopSet* s, bool all)
{
    constexpr int32_t kLarge = 48;
    static_assert(sizeof(kv::a6::LoopRows) % sizeof(double) == 0);
    if (m_adgwbd(static_cast<int32_t>(sizeof(kv::a6::LoopRows) / sizeof(double)) * (s->n + 1),
                 reinterpret_cast<double**>(&s->rows)) != 0)
        return 10;
    for (int32_t i = 0; i < s->n; ++i) {
        new (s->rows + i) kv::a6::LoopRows();
        if ((all || s->flags[i] == -1) && s->counts[i] >= kLarge &&
            s->rows[i].build(s->loops[i], s->counts[i]) != 0)
            return 10;
    }
    return 0;
}

// Appends a record of n points; false when it would pass the capacity.
bool putRecord(uint64_t* out, int32_t capacity, int32_t* words, const double* points, int32_t n)
{
    if (*words + 1 + 2 * n > capacity) return false;
    out[*words] = kv::a6::closedPolylineHeader(2 * n);
    std::memcpy(out + *words + 1, points, sizeof(double) * 2 * static_cast<size_t>(n));
    *words += 1 + 2 * n;
    return true;
}

// Some edge of a touches or crosses some edge of b (closing edges included).
bool edgesMeet(const double* a, int32_t na, const double* b, int32_t nb)
{
    for (int32_t i = 0; i < na; ++i) {
        const double ea[4] = {a[2 * i], a[2 * i + 1], a[2 * ((i + 1) % na)],
                              a[2 * ((i + 1) % na) + 1]};
        for (int32_t j = 0; j < nb; ++j) {
            const double eb[4] = {b[2 * j], b[2 * j + 1], b[2 * ((j + 1) % nb)],
                                  b[2 * ((j + 1) % nb) + 1]};
            int32_t kind = -1, sub = 0;
            m_a6bcc3(ea, eb, nullptr, &kind, &sub);
            if (kind != -1) return true;
        }
    }
    return false;
}

// One lies inside the other: a first point strictly inside the other loop.
bool contains(const double* a, int32_t na, const double* boxA, const double* b, int32_t nb,
              const double* boxB)
{
    int32_t r = 1;
    if (nb > 0 && m_a6lcp2(b, a, na, boxA, &r) == 0 && r == -1) return true;
    r = 1;
    return na > 0 && m_a6lcp2(a, b, nb, boxB, &r) == 0 && r == -1;
}

enum class Side { Inside, Outside, Boundary };

// t lies within e of an edge of the loop of n points.
bool nearEdge(const double* t, const double* p, int32_t n, double e)
{
    for (int32_t k = 0; k < n; ++k) {
        const double* a = kv::a6::at(p, k);
        const double* b = kv::a6::at(p, k + 1 < n ? k + 1 : 0);
        const double d[2] = {b[0] - a[0], b[1] - a[1]};
        const double length2 = d[0] * d[0] + d[1] * d[1];
        double s = length2 > 0 ? ((t[0] - a[0]) * d[0] + (t[1] - a[1]) * d[1]) / length2 : 0;
        s = std::clamp(s, 0.0, 1.0);
        const double f[2] = {a[0] + s * d[0], a[1] + s * d[1]};
        if (kv::a6::dist2(t, f) <= e * e) return true;
    }
    return false;
}

// Where t lies against the set: inside some loop, outside every loop, or
// inside none but within eps of one (on its boundary). Only the loops
// listed in the point's cell can hold it.
Side sideOf(const double* t, const LoopSet& set, bool all)
{
    if (set.n == 0) return Side::Outside;
    Side side = Side::Outside;
    set.grid.holding(t, [&](int32_t i) {
        if (side == Side::Inside || (!all && set.flags[i] != -1)) return;
        const double* b = set.boxes + 4 * i;
        const double e = kv::a6::eps();
        if (t[0] < b[0] - e || t[0] > b[2] + e || t[1] < b[1] - e || t[1] > b[3] + e) return;
        const bool rowed = set.rows != nullptr && set.rows[i].rows > 0;
        int32_t r = rowed ? set.rows[i].classify(t, e) : 0;
        // Within reach of an edge of a large loop, or inside a small one
        // within eps of an edge (where the full test counts a point between
        // two edges closer than eps, a slit or a thin spike, as inside):
        // the boundary, so that the point decides nothing.
        if (r == 0 && rowed) r = 2;
        if (r == 0) m_a6lcp2(t, set.loops[i], set.counts[i], set.boxes + 4 * i, &r);
        if (r == -1 && !rowed && nearEdge(t, set.loops[i], set.counts[i], e)) r = 2;
        if (r == -1) side = Side::Inside;
        else if (r == 2) side = Side::Boundary;
    });
    return side;
}

// Boxes, overlap flags and grids of both sets; sets the flags of every
// overlapping pair and *any when there is one. 0 or 10.
int32_t findOverlaps(LoopSet* s1, LoopSet* s2, bool variant, double e0, int64_t* sum, bool* any)
{
    *sum = 0;
    for (LoopSet* s : {s1, s2}) {
        if (m_adgwbd(4 * s->n + 4, &s->boxes) != 0 || m_adgwbl(s->n + 1, &s->flags) != 0)
            return 10;
        for (int32_t i = 0; i < s->n; ++i) {
            m_a6lsq(s->loops[i], s->counts[i], s->boxes + 4 * i);
            s->flags[i] = 1;
            *sum += s->counts[i] > 0 ? s->counts[i] : 0;
        }
    }
    if (*sum > (int64_t{1} << 24)) return 10;
    if (s1->grid.build(s1->boxes, s1->n, e0) != 0 || s2->grid.build(s2->boxes, s2->n, e0) != 0)
        return 10;
    *any = false;
    for (int32_t i = 0; i < s1->n && s2->n > 0; ++i) {
        const double* b = s1->boxes + 4 * i;
        const double grown[4] = {b[0] - e0, b[1] - e0, b[2] + e0, b[3] + e0};
        s2->grid.meeting(b, [&](int32_t j) {
            if (boxesApart(grown, s2->boxes + 4 * j)) return;
            if (variant && !edgesMeet(s1->loops[i], s1->counts[i], s2->loops[j], s2->counts[j]) &&
                !contains(s1->loops[i], s1->counts[i], b, s2->loops[j], s2->counts[j],
                          s2->boxes + 4 * j))
                return;
            s1->flags[i] = s2->flags[j] = -1;
            *any = true;
        });
    }
    return 0;
}

// Copies the loops of a set whose flag is `flag` (0: all) as records.
bool copyLoops(const LoopSet& s, int32_t flag, uint64_t* out, int32_t capacity, int32_t* words)
{
    for (int32_t i = 0; i < s.n; ++i)
        if ((flag == 0 || s.flags[i] == flag) &&
            !putRecord(out, capacity, words, s.loops[i], s.counts[i]))
            return false;
    return true;
}

// What the faces inside a set must add up to: at least `least`, at most
// `most`, give or take `band`.
struct AreaBounds {
    double least = 0, most = 0, band = 0;
};

// Sign of the turn a -> b -> c, 0 when too close to straight to tell.
int turn(const double* a, const double* b, const double* c)
{
    const double l = (b[0] - a[0]) * (c[1] - a[1]), r = (b[1] - a[1]) * (c[0] - a[0]);
    const double bound = 4 * DBL_EPSILON * (std::fabs(l) + std::fabs(r));
    return l - r > bound ? 1 : l - r < -bound ? -1 : 0;
}

// Two edges of the loop of n points cross where neither has an end. Small
// loops compare every pair, large ones only the pairs a grid finds near.
// 0 or 10.
int32_t crossesItself(const double* p, int32_t n, bool* crosses)
{
    *crosses = false;
    if (n < 4) return 0;
    auto properly = [](const double* a, const double* b) {
        return turn(a, a + 2, b) * turn(a, a + 2, b + 2) < 0 &&
               turn(b, b + 2, a) * turn(b, b + 2, a + 2) < 0;
    };
    constexpr int32_t kSmall = 32;
    kv::WorkLevel level("a6llopx");
    double few[4 * kSmall];
    Scratch<double> store;
    double* edges = n <= kSmall ? few : store.take(4 * int64_t{n});
    if (edges == nullptr) return 10;
    for (int32_t k = 0; k < n; ++k) {
        const double* a = kv::a6::at(p, k);
        const double* b = kv::a6::at(p, k + 1 < n ? k + 1 : 0);
        double* e = edges + 4 * static_cast<std::ptrdiff_t>(k);
        e[0] = a[0], e[1] = a[1], e[2] = b[0], e[3] = b[1];
    }
    auto apart = [n](int32_t i, int32_t j) { return j != i - 1 && !(i == n - 1 && j == 0); };
    if (n <= kSmall) {
        for (int32_t i = 1; i < n && !*crosses; ++i)
            for (int32_t j = 0; j < i && !*crosses; ++j)
                *crosses = apart(i, j) && properly(edges + 4 * i, edges + 4 * j);
        return 0;
    }
    kv::a6::SegmentGrid grid;
    if (grid.build(edges, n, 0, false) != 0) return 10;
    for (int32_t i = 1; i < n && !*crosses; ++i)
        grid.beforeAgain(i, [&](int32_t j) {
            *crosses = apart(i, j) && properly(edges + 4 * static_cast<std::ptrdiff_t>(i),
                                               edges + 4 * static_cast<std::ptrdiff_t>(j));
            return !*crosses;
        });
    return 0;
}

// The bounds of the area of the set's loops that take part. A loop that
// does not cross itself encloses its shoelace area; any loop encloses no
// more than its fan about its mean point (every point it encloses lies in
// some triangle of the fan). The band is eps twice along every edge: the
// snapping moves the faces' edges that far from the input edges. With
// `trusting` the loops are taken not to cross themselves (the test costs
// a grid per loop, worth it only where the bounds fail). 0 or 10.
int32_t areaBounds(const LoopSet& s, bool all, double e, bool trusting, AreaBounds* b)
{
    *b = AreaBounds{};
    for (int32_t i = 0; i < s.n; ++i) {
        if (!all && s.flags[i] != -1) continue;
        const double* p = s.loops[i];
        const int32_t n = s.counts[i];
        if (n < 3) continue;
        double c[2] = {0, 0};
        for (int32_t k = 0; k < n; ++k) c[0] += p[2 * k], c[1] += p[2 * k + 1];
        c[0] /= n, c[1] /= n;
        double area = 0, fan = 0, length = 0;
        for (int32_t k = 0; k < n; ++k) {
            const double* a = kv::a6::at(p, k);
            const double* q = kv::a6::at(p, k + 1 < n ? k + 1 : 0);
            const double t = ((a[0] - c[0]) * (q[1] - c[1]) - (a[1] - c[1]) * (q[0] - c[0])) / 2;
            area += t;
            fan += std::fabs(t);
            length += std::sqrt(kv::a6::dist2(a, q));
        }
        bool crosses = false;
        if (!trusting && crossesItself(p, n, &crosses) != 0) return 10;
        if (!crosses) b->least = std::max(b->least, std::fabs(area));
        b->most += fan;
        b->band += 2 * e * length;
    }
    return 0;
}

struct Faces {
    Scratch<double> pointStore, areaStore, boxStore;
    Scratch<int32_t> countStore, sizeStore, parentStore, holeStartStore, holeStore;
    Scratch<void*> addrStore;
    double* points = nullptr;
    int32_t* counts = nullptr;
    int32_t n = 0;
    void** addr = nullptr;
    int32_t* sizes = nullptr;
    double* areas = nullptr;
    double* boxes = nullptr;
    int32_t* parents = nullptr;
    int32_t m = 0;
    // Holes of each face, last to first: holes[holeStart[i] .. holeStart[i + 1]).
    int32_t* holeStart = nullptr;
    int32_t* holes = nullptr;

    const double* face(int32_t i) const { return static_cast<const double*>(addr[i]); }
};

// The edges of the loops that take part, set 1 and then set 2, each from
// its last loop to its first. 0 or 10.
int32_t collectEdges(const LoopSet& s1, const LoopSet& s2, bool all, int64_t sum,
                     Scratch<double>* store, double** segments, int32_t* m)
{
    if (!store->take(4 * sum + 4, segments)) return 10;
    *m = 0;
    for (const LoopSet* s : {&s1, &s2})
        for (int32_t i = s->n - 1; i >= 0; --i) {
            if (!all && s->flags[i] != -1) continue;
            int32_t c = 0;
            m_a6ldss(1, s->loops[i], s->counts[i], *segments + 4 * *m, &c);
            *m += c;
        }
    return 0;
}

// Traces the m edges into faces, the output sized from the split. The
// split starts from room for 30 points an edge when the trace (some 720
// words an edge) fits in the free work memory, from 16 otherwise, and grows
// by half while it needs more. 0, 4 or 10.
int32_t traceFaces(const double* segments, int32_t m, Faces* f)
{
    if (static_cast<int64_t>(m) * 60 > (int64_t{1} << 30)) return 10;
    int32_t freeWords = 0;
    m_adlwb(1, &freeWords);
    const bool roomy = static_cast<int64_t>(m) * 720 <= freeWords;
    int32_t total = 0;
    for (int32_t perEdge = roomy ? 30 : 16;; perEdge = 16) {
        const int32_t s = kv::a6::traceSegmentsSized(segments, m, perEdge * m, &f->pointStore, &f->countStore,
                                                     &f->points, &f->counts, &f->n, &total);
        if (s == 0) return 0;
        const bool memory = s == 10 || s == 1001;
        if (memory && perEdge == 30) {
            f->countStore.giveBack();
            f->pointStore.giveBack();
            continue;
        }
        return memory ? 10 : 4;
    }
}

// Drops the spikes of a traced loop of n points (closing copy included), in
// place: a point whose two neighbours are one point is the tip of an edge
// walked out and back. Returns the new count, closing copy included.
int32_t withoutSpikes(double* p, int32_t n)
{
    auto same = [&](int32_t a, int32_t b) {
        return p[2 * a] == p[2 * b] && p[2 * a + 1] == p[2 * b + 1];
    };
    auto move = [&](int32_t to, int32_t from) {
        p[2 * to] = p[2 * from];
        p[2 * to + 1] = p[2 * from + 1];
    };
    int32_t top = 0;  // points kept: p[0 .. top)
    for (int32_t k = 0; k + 1 < n; ++k) {
        if (top >= 2 && same(top - 2, k)) {
            --top;
            continue;
        }
        move(top++, k);
    }
    int32_t first = 0;  // the spikes about the start of the list
    for (bool again = true; again && top - first >= 3;) {
        again = false;
        if (same(top - 2, first)) --top, again = true;
        else if (same(top - 1, first + 1)) ++first, again = true;
    }
    const int32_t kept = top - first;
    if (first > 0)
        std::memmove(p, p + 2 * first, sizeof(double) * 2 * static_cast<size_t>(kept));
    move(kept, 0);
    return kept + 1;
}

// Lists each face's holes, from the last face to the first, so that a face
// finds them without a pass over every face. 0 or 10.
int32_t listHoles(Faces* f)
{
    if (!f->holeStartStore.take(f->m + 2, &f->holeStart) || !f->holeStore.take(f->m + 1, &f->holes))
        return 10;
    for (int32_t i = 0; i <= f->m + 1; ++i) f->holeStart[i] = 0;
    for (int32_t h = 0; h < f->m; ++h)
        if (f->parents[h] >= 0) ++f->holeStart[f->parents[h] + 2];
    for (int32_t i = 2; i <= f->m + 1; ++i) f->holeStart[i] += f->holeStart[i - 1];
    for (int32_t h = f->m - 1; h >= 0; --h)
        if (f->parents[h] >= 0) f->holes[f->holeStart[f->parents[h] + 1]++] = h;
    return 0;
}

// Keeps the traced faces that have an area beyond eps2 (spikes dropped),
// with their areas and boxes, and gives each face of area < 0 its parent.
// 0 or 10.
int32_t keepFaces(Faces* f)
{
    if (!f->addrStore.take(f->n + 1, &f->addr) || !f->sizeStore.take(f->n + 1, &f->sizes) ||
        !f->areaStore.take(f->n + 1, &f->areas) || !f->boxStore.take(4 * int64_t{f->n} + 4, &f->boxes) ||
        !f->parentStore.take(f->n + 1, &f->parents))
        return 10;
    double* p = f->points;
    for (int32_t k = 0; k < f->n; ++k) {
        const int32_t traced = f->counts[k];
        const int32_t c = withoutSpikes(p, traced);
        double area = 0;
        if (m_a6par(p, c, &area) == 0 && std::fabs(area) > kv::a6::eps2()) {
            f->addr[f->m] = p;
            f->sizes[f->m] = c;
            f->areas[f->m] = area;
            m_a6lsq(p, c, f->boxes + 4 * f->m);
            ++f->m;
        }
        p += 2 * traced;
    }
    m_a6llRelation(reinterpret_cast<const double* const*>(f->addr), f->sizes, f->m, f->areas,
                   f->boxes, f->parents);
    return listHoles(f);
}

// Inside face i (m_a6lcp2 with the eps in force) and outside its holes.
bool insideFace(const Faces& f, int32_t i, const double* t)
{
    int32_t r = 1;
    m_a6lcp2(t, f.face(i), f.sizes[i], f.boxes + 4 * i, &r);
    if (r != -1) return false;
    for (int32_t q = f.holeStart[i]; q < f.holeStart[i + 1]; ++q) {
        const int32_t h = f.holes[q];
        int32_t rh = -1;
        m_a6lcp2(t, f.face(h), f.sizes[h], f.boxes + 4 * h, &rh);
        if (rh != 1) return false;
    }
    return true;
}

// Edge k of a face of n points: false for the last edge of a face that
// repeats its first point, and for an edge of no length.
bool faceEdge(const double* p, int32_t n, int32_t k, const double** a, const double** b)
{
    *a = kv::a6::at(p, k);
    *b = kv::a6::at(p, (k + 1) % n);
    if (k == n - 1 && (*b)[0] == (*a)[0] && (*b)[1] == (*a)[1]) return false;
    return (*a)[0] != (*b)[0] || (*a)[1] != (*b)[1];
}

// How far the ray from m along the unit vector u runs inside face i before
// it meets an edge of the face or of its holes (other than its own edge).
double chordLength(const Faces& f, int32_t i, int32_t own, const double* m, const double* u)
{
    double nearest = azdmax;
    auto cast = [&](const double* p, int32_t n, int32_t skip) {
        for (int32_t k = 0; k < n; ++k) {
            const double *a, *b;
            if (k == skip || !faceEdge(p, n, k, &a, &b)) continue;
            const double e[2] = {b[0] - a[0], b[1] - a[1]};
            const double w[2] = {a[0] - m[0], a[1] - m[1]};
            const double den = u[0] * e[1] - u[1] * e[0];
            if (den == 0) continue;
            const double t = (w[0] * e[1] - w[1] * e[0]) / den;
            const double s = (w[0] * u[1] - w[1] * u[0]) / den;
            if (t > 0 && s >= 0 && s <= 1 && t < nearest) nearest = t;
        }
    };
    cast(f.face(i), f.sizes[i], own);
    for (int32_t q = f.holeStart[i]; q < f.holeStart[i + 1]; ++q)
        cast(f.face(f.holes[q]), f.sizes[f.holes[q]], -1);
    return nearest;
}

// A face narrower than the smallest step everywhere (a sliver between edges
// that nearly meet): the middle of its longest chord square to an edge at
// the edge's midpoint, with an eps of an eighth of that chord, widest
// chords first. Returns that eps, or 0 when no chord gives a point.
double sliverPoint(const Faces& f, int32_t i, double w, double* t)
{
    const double* p = f.face(i);
    const int32_t n = f.sizes[i];
    double tried = azdmax;
    for (int32_t round = 0; round < n; ++round) {
        double best = 0;
        double mid[2] = {0, 0}, u[2] = {0, 0};
        for (int32_t k = 0; k < n; ++k) {
            const double *a, *b;
            if (!faceEdge(p, n, k, &a, &b)) continue;
            const double len = std::sqrt(kv::a6::dist2(a, b));
            const double m[2] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
            const double v[2] = {-(b[1] - a[1]) / len, (b[0] - a[0]) / len};
            const double chord = chordLength(f, i, k, m, v);
            if (chord == azdmax || !(chord > best) || !(chord < tried)) continue;
            best = chord;
            mid[0] = m[0], mid[1] = m[1], u[0] = v[0], u[1] = v[1];
        }
        if (!(best > 0)) break;
        tried = best;
        const double e = std::min(w, best / 8);
        m_a6z7es(e);
        t[0] = mid[0] + best / 2 * u[0];
        t[1] = mid[1] + best / 2 * u[1];
        if (insideFace(f, i, t)) return e;
    }
    m_a6z7es(w);
    return 0;
}

// Whether the operation keeps a face whose test point lies at t; false in
// *decided when t lies on the boundary of a loop that decides it.
// sides[0] and sides[1] get where t lies against set 1 and set 2.
bool keeps(int32_t op, const double* t, const LoopSet& s1, const LoopSet& s2, bool all,
           bool* decided, Side* sides)
{
    *decided = true;
    const Side in2 = sideOf(t, s2, all);
    const Side in1 = sideOf(t, s1, all);
    sides[0] = in1, sides[1] = in2;
    if (in2 == Side::Inside && op != 3) return op == 1;
    if (in2 == Side::Boundary) *decided = false;
    if (in2 == Side::Outside && op == 3) return false;
    if (in1 == Side::Boundary) *decided = false;
    return in1 == Side::Inside && (op != 3 || in2 == Side::Inside);
}

// Decides face i by a test point: a point just left of one of its edges,
// inside it and outside its holes. Every edge is tried at 2W from its
// midpoint before any is tried closer (0.2W, 0.02W, 0.002W): the faces'
// edges lie up to eps from the input edges that classify the point, so a
// point close to one edge of a narrow corner may fall on the wrong side of
// an input edge while another edge of the face gives one with full
// clearance. A point within eps of an input edge (one that the snapping
// left out of the face's boundary) says nothing about the face: further
// points are tried, up to kTries, and only when none is clear the first
// one decides. The eps of each attempt is in force while its point is
// classified; W again on return. false when the face has no point.
bool decideFace(int32_t op, const Faces& f, int32_t i, double w, const LoopSet& s1,
                const LoopSet& s2, bool all, bool* keep, Side* sides)
{
    constexpr int kTries = 16;
    const double* p = f.face(i);
    const int32_t n = f.sizes[i];
    double e = w;
    int tries = 0;
    bool found = false;
    for (int attempt = 0; attempt < 4 && tries < kTries; ++attempt) {
        for (int32_t k = 0; k < n && tries < kTries; ++k) {
            const double *a, *b;
            if (!faceEdge(p, n, k, &a, &b)) continue;
            double d[2] = {b[0] - a[0], b[1] - a[1]};
            const double big = d[0] * d[0] >= d[1] * d[1] ? std::fabs(d[0]) : std::fabs(d[1]);
            d[0] /= big, d[1] /= big;
            const double t[2] = {(a[0] + b[0]) / 2 - 2 * e * d[1], (a[1] + b[1]) / 2 + 2 * e * d[0]};
            if (!insideFace(f, i, t)) continue;
            ++tries;
            bool decided = false;
            Side at[2];
            const bool kept = keeps(op, t, s1, s2, all, &decided, at);
            if (!found) *keep = kept, sides[0] = at[0], sides[1] = at[1];
            found = true;
            if (decided) {
                *keep = kept;
                sides[0] = at[0], sides[1] = at[1];
                m_a6z7es(w);
                return true;
            }
        }
        e *= 0.1;
        m_a6z7es(e);
    }
    m_a6z7es(w);
    if (found) return true;
    double t[2];
    if (sliverPoint(f, i, w, t) == 0) return false;
    bool decided = false;
    *keep = keeps(op, t, s1, s2, all, &decided, sides);
    m_a6z7es(w);
    return true;
}

// Distance from t to the nearest edge of face i or of its holes.
double clearance(const Faces& f, int32_t i, const double* t)
{
    double nearest = azdmax;
    auto scan = [&](int32_t g) {
        const double* p = f.face(g);
        for (int32_t k = 0; k < f.sizes[g]; ++k) {
            const double *a, *b;
            if (!faceEdge(p, f.sizes[g], k, &a, &b)) continue;
            const double d[2] = {b[0] - a[0], b[1] - a[1]};
            const double length2 = d[0] * d[0] + d[1] * d[1];
            const double s = std::clamp(((t[0] - a[0]) * d[0] + (t[1] - a[1]) * d[1]) / length2, 0.0, 1.0);
            const double q[2] = {a[0] + s * d[0], a[1] + s * d[1]};
            nearest = std::min(nearest, kv::a6::dist2(t, q));
        }
    };
    scan(i);
    for (int32_t q = f.holeStart[i]; q < f.holeStart[i + 1]; ++q) scan(f.holes[q]);
    return std::sqrt(nearest);
}

// A large face lies wholly inside or outside each set: points left of up to
// kSamples of its edges, spread along it, at 2W from their edge and as far
// from every other edge of the face, lie where its test point does wherever
// both are clear of the set's boundary. Where an input edge was lost from
// the arrangement it runs through the face, and points on its two sides
// differ; the loss may show in no kept face (the rest of the set's boundary
// may have gone to the unbounded face), so any such face fails.
bool homogeneous(const Faces& f, int32_t i, double w, const LoopSet& s1, const LoopSet& s2,
                 bool all, const Side* sides)
{
    constexpr int32_t kLarge = 64, kSamples = 64;
    const double* p = f.face(i);
    const int32_t n = f.sizes[i];
    if (n < kLarge) return true;
    for (int32_t j = 0; j < kSamples; ++j) {
        const int32_t k = static_cast<int32_t>(int64_t{j} * n / kSamples);
        const double *a, *b;
        if (!faceEdge(p, n, k, &a, &b)) continue;
        const double length = std::sqrt(kv::a6::dist2(a, b));
        const double t[2] = {(a[0] + b[0]) / 2 - 2 * w * (b[1] - a[1]) / length,
                             (a[1] + b[1]) / 2 + 2 * w * (b[0] - a[0]) / length};
        // Only a point that differs is worth the tests of the whole face.
        const Side at[2] = {sideOf(t, s1, all), sideOf(t, s2, all)};
        for (int s = 0; s < 2; ++s)
            if (at[s] != Side::Boundary && sides[s] != Side::Boundary && at[s] != sides[s] &&
                insideFace(f, i, t) && clearance(f, i, t) >= 1.99 * w)
                return false;
    }
    return true;
}

// Classifies every face of positive area and writes the kept ones with
// their holes; checks the faces inside each set against its bounds. 0, 1,
// 3, 7 or 10; eps is W on return.
int32_t writeKeptFaces(int32_t op, const Faces& f, const LoopSet& s1, const LoopSet& s2,
                       bool all, uint64_t* out, int32_t capacity, int32_t* words)
{
    if (kv::a6::eps() == 0) kv::a6::g_tol.eps = 1e-13;
    const double w = kv::a6::eps();
    // Per set: the faces inside it, and those whose test point lay on its
    // boundary (either way).
    double inside[2] = {0, 0}, unsure[2] = {0, 0}, result = 0;
    for (int32_t i = 0; i < f.m; ++i) {
        if (f.areas[i] <= 0) continue;
        bool keep = false;
        Side sides[2] = {Side::Outside, Side::Outside};
        if (!decideFace(op, f, i, w, s1, s2, all, &keep, sides)) return 3;
        if (!homogeneous(f, i, w, s1, s2, all, sides)) return 7;
        double net = f.areas[i];
        for (int32_t q = f.holeStart[i]; q < f.holeStart[i + 1]; ++q) net += f.areas[f.holes[q]];
        for (int k = 0; k < 2; ++k) {
            if (sides[k] == Side::Inside) inside[k] += net;
            else if (sides[k] == Side::Boundary) unsure[k] += net;
        }
        if (!keep) continue;
        result += net;
        if (!putRecord(out, capacity, words, f.face(i), f.sizes[i])) return 1;
        for (int32_t q = f.holeStart[i]; q < f.holeStart[i + 1]; ++q) {
            const int32_t h = f.holes[q];
            if (!putRecord(out, capacity, words, f.face(h), f.sizes[h])) return 1;
        }
    }
    // The faces dropped for want of area may each hold eps2 of a set.
    const double dropped = (f.n - f.m) * kv::a6::eps2();
    auto holds = [&](const AreaBounds* bounds) {
        const AreaBounds &a = bounds[0], &b = bounds[1];
        const double band = a.band + b.band + dropped;
        // The faces inside each set make up its area: none lost, none added
        // (a face holding a part of a set whose edges were lost counts whole).
        for (int k = 0; k < 2; ++k)
            if (inside[k] + unsure[k] < bounds[k].least - band || inside[k] > bounds[k].most + band)
                return false;
        // The result within what inclusion and exclusion allow.
        const double least = op == 1 ? std::max(a.least, b.least) : 0;
        const double most = op == 1 ? a.most + b.most : op == 2 ? a.most : std::min(a.most, b.most);
        return result >= least - band && result <= most + band;
    };
    for (bool trusting : {true, false}) {
        AreaBounds bounds[2];
        if (areaBounds(s1, all, w, trusting, &bounds[0]) != 0 ||
            areaBounds(s2, all, w, trusting, &bounds[1]) != 0)
            return 10;
        if (holds(bounds)) return 0;
    }
    return 7;
}

// How far a corner of the result may lie from every input edge, in eps: the
// snapping moves an end by up to eps, and an end snapped to a point that was
// itself snapped moves twice that; past this the trace made the corner up.
constexpr double kCornerReach = 4;

// Every corner of the records in out[0 .. words) lies within kCornerReach
// eps of an edge of a loop of either set (the bridges of holes join corners
// and add none). 0, 7 or 10.
int32_t cornersOnEdges(const LoopSet& s1, const LoopSet& s2, const uint64_t* out, int32_t words)
{
    kv::WorkLevel level("a6llop");
    int64_t edges = 0;
    for (const LoopSet* s : {&s1, &s2})
        for (int32_t i = 0; i < s->n; ++i) edges += s->counts[i] > 0 ? s->counts[i] : 0;
    Scratch<double> store;
    double* segments = store.take(4 * edges + 4);
    if (segments == nullptr) return 10;
    int32_t m = 0;
    double size = 0;
    for (const LoopSet* s : {&s1, &s2})
        for (int32_t i = 0; i < s->n; ++i) {
            const double* p = s->loops[i];
            for (int32_t k = 0; k < s->counts[i]; ++k) {
                const double* a = kv::a6::at(p, k);
                const double* b = kv::a6::at(p, k + 1 < s->counts[i] ? k + 1 : 0);
                double* e = segments + 4 * static_cast<std::ptrdiff_t>(m++);
                e[0] = a[0], e[1] = a[1], e[2] = b[0], e[3] = b[1];
                size = std::max({size, std::fabs(a[0]), std::fabs(a[1])});
            }
        }
    // At an eps of 0 or near it the rounding of the split points still
    // moves them off their edges by some units in the last place.
    const double reach = std::max(kCornerReach * kv::a6::eps(), 1e-9 * size);
    kv::a6::SegmentGrid grid;
    if (grid.build(segments, m, reach, false) != 0) return 10;
    for (int32_t w = 0; w < words;) {
        const int32_t n = kv::a6::recordCount(out[w]) / 2;
        const double* p = reinterpret_cast<const double*>(out + w + 1);
        for (int32_t k = 0; k < n; ++k) {
            const double* t = kv::a6::at(p, k);
            const double probe[4] = {t[0], t[1], t[0], t[1]};
            // A visit that finds an edge within reach stops the query; one
            // reported twice is as far the second time.
            const bool far = grid.nearAgain(probe, [&](int32_t j) {
                const double* e = segments + 4 * static_cast<std::ptrdiff_t>(j);
                const double d[2] = {e[2] - e[0], e[3] - e[1]};
                const double length2 = d[0] * d[0] + d[1] * d[1];
                double u = length2 > 0 ? ((t[0] - e[0]) * d[0] + (t[1] - e[1]) * d[1]) / length2 : 0;
                u = std::clamp(u, 0.0, 1.0);
                const double q[2] = {e[0] + u * d[0], e[1] + u * d[1]};
                return kv::a6::dist2(t, q) > reach * reach;
            });
            if (far) return 7;
        }
        w += 1 + 2 * n;
    }
    return 0;
}

// The records of part[0 .. words) cleaned in place: for the union chained
// into outlines (shared edges cancelled), then holes bridged in. The
// chaining never writes more than 7/4 of what it reads, so its room comes
// from the records, not from the capacity. 0, 5, 10 or 14.
int32_t cleanUp(int32_t op, uint64_t* part, int32_t words, int32_t capacity, int32_t* cleaned)
{
    kv::WorkLevel level("a6llop");
    if (op != 1) return m_a6llsx(part, words, part, capacity, cleaned) != 0 ? 14 : 0;
    const int32_t room = static_cast<int32_t>(std::min<int64_t>(capacity, 2 * int64_t{words} + 2));
    Scratch<uint64_t> chained;
    uint64_t* c = chained.take(room);
    if (c == nullptr) return 10;
    int32_t chainedWords = 0;
    if (m_a6gtl(part, words, c, room, &chainedWords) != 0) return 5;
    return m_a6llsx(c, chainedWords, part, capacity, cleaned) != 0 ? 14 : 0;
}

// One making of the result at the eps in force. 0 or a status as
// m_a6llop's; eps is as on entry on return.
int32_t attempt(int32_t op, const LoopSet& in1, const LoopSet& in2, uint64_t* out, int32_t capacity,
                int32_t* outWords, int32_t* state)
{
    LoopSet s1(in1.loops, in1.counts, in1.n), s2(in2.loops, in2.counts, in2.n);
    const bool variant = state != nullptr;
    const double e0 = kv::a6::eps();
    int32_t words = 0, copied = 0;
    {
        kv::WorkLevel level("a6llop");
        int64_t sum = 0;
        bool any = false;
        if (findOverlaps(&s1, &s2, variant, e0, &sum, &any) != 0) return 10;
        if (!any) {
            if (variant) {
                *state = 2;
                *outWords = 0;
                return 0;
            }
            if (op != 3 && !copyLoops(s1, 0, out, capacity, &words)) return 1;
            if (op == 1 && !copyLoops(s2, 0, out, capacity, &words)) return 1;
            *outWords = words;
            return op == 2 ? 2 : 0;
        }
        // Loops that bypass the arrangement.
        if ((op == 2 || (variant && op == 1)) && !copyLoops(s1, 1, out, capacity, &words)) return 1;
        if (variant && op == 1 && !copyLoops(s2, 1, out, capacity, &words)) return 1;
        copied = words;
        const bool all = op == 1 && !variant;
        if (rowLoops(&s1, all) != 0 || rowLoops(&s2, all) != 0) return 10;

        Scratch<double> segmentStore;
        double* segments = nullptr;
        int32_t m = 0;
        if (collectEdges(s1, s2, all, sum, &segmentStore, &segments, &m) != 0) return 10;
        Faces f;
        if (const int32_t s = traceFaces(segments, m, &f); s != 0) return s;
        if (keepFaces(&f) != 0) return 10;
        if (const int32_t s = writeKeptFaces(op, f, s1, s2, all, out, capacity, &words); s != 0)
            return s;
        m_a6z7es(e0);
    }
    // Clean-up: the variant works on the traced part alone, and a part of
    // at most one record is already clean.
    uint64_t* part = out + (variant ? copied : 0);
    const int32_t partWords = words - (variant ? copied : 0);
    const int32_t partCapacity = capacity - (variant ? copied : 0);
    if (partWords > 0 && partWords > kv::a6::recordCount(part[0]) + 1) {
        int32_t cleaned = 0;
        if (const int32_t s = cleanUp(op, part, partWords, partCapacity, &cleaned); s != 0)
            return s;
        words = (variant ? copied : 0) + cleaned;
    }
    // From the start of the cleaned part, whose records the clean-up laid
    // out anew.
    const int32_t from = variant ? copied : 0;
    if (const int32_t s = cornersOnEdges(s1, s2, out + from, words - from); s != 0) return s;
    *outWords = words;
    if (variant) *state = 0;
    return 0;
}

constexpr int32_t kFinerPasses = 2;

// A result that fails the checks is made again from an arrangement traced
// at a tenth of the eps, twice at most: where features lie little more than
// eps apart, the snapping at eps can leave a loop open, while at a finer eps
// they stay apart and the faces close.
int32_t operate(int32_t op, LoopSet s1, LoopSet s2, uint64_t* out, int32_t capacity,
                int32_t* outWords, int32_t* state)
{
    if (op < 1 || op > 3) return 6;
    kv::a6::EpsGuard callerEps;
    // Large inputs take their large arrays from the heap.
    kv::a6::HeapPast heapPast;
    for (int32_t pass = 0;; ++pass) {
        const int32_t s = attempt(op, s1, s2, out, capacity, outWords, state);
        if (s != 7 || pass == kFinerPasses) return s;
        m_a6z7es(kv::a6::eps() / 10);
    }
}

int32_t oneAgainstOne(int32_t op, const double* p1, int32_t n1, const double* p2, int32_t n2,
                      double* out, int32_t capacity, int32_t* counts, int32_t loopCapacity,
                      int32_t* loops)
{
    kv::WorkLevel level("a6lxxx");
    const double* loop[2] = {p1, p2};
    const int32_t n[2] = {n1, n2};
    for (int k = 0; k < 2; ++k) {
        double area = 0;
        m_a6par(loop[k], n[k], &area);
        if (area < 0) {
            double* reversed = nullptr;
            if (m_adgwbd(2 * n[k] + 2, &reversed) != 0) return fail(10);
            m_a6rvrs(loop[k], 2 * n[k], 2, reversed);
            loop[k] = reversed;
        }
    }
    uint64_t* stream = reinterpret_cast<uint64_t*>(out);
    int32_t words = 0;
    const int32_t s = m_a6llop(op, &loop[0], &n[0], 1, &loop[1], &n[1], 1, stream,
                               2 * capacity, &words);
    if (s != 0 && !(s == 2 && op == 2)) return fail(s + 1000);
    *loops = 0;
    int32_t at = 0;
    for (int32_t w = 0; w < words;) {
        const int32_t nd = kv::a6::recordCount(stream[w]);
        if (*loops >= loopCapacity) return fail(1);
        counts[(*loops)++] = nd / 2;
        std::memmove(out + at, out + w + 1, sizeof(double) * static_cast<size_t>(nd));
        at += nd;
        w += 1 + nd;
    }
    return s == 2 ? fail(2) : 0;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t m_a6llop(int32_t operation, const double* const* loops1,
                           const int32_t* counts1, int32_t n1, const double* const* loops2,
                           const int32_t* counts2, int32_t n2, uint64_t* out,
                           int32_t capacity, int32_t* outWords)
{
    const int32_t s = operate(operation, LoopSet(loops1, counts1, n1), LoopSet(loops2, counts2, n2), out,
                              capacity, outWords, nullptr);
    return s == 0 ? 0 : fail(s);
}

KV_EXPORT int32_t m_a6llop0(int32_t operation, const double* const* loops1,
                            const int32_t* counts1, int32_t n1, const double* const* loops2,
                            const int32_t* counts2, int32_t n2, uint64_t* out,
                            int32_t capacity, int32_t* outWords, int32_t* state)
{
    int32_t st = 0;
    const int32_t s = operate(operation, LoopSet(loops1, counts1, n1), LoopSet(loops2, counts2, n2), out,
                              capacity, outWords, &st);
    if (s != 0) return fail(s);
    *state = st;
    return 0;
}

KV_EXPORT int32_t m_a6ladd(const double* p1, int32_t n1, const double* p2, int32_t n2,
                           double* out, int32_t capacity, int32_t* counts,
                           int32_t loopCapacity, int32_t* loops)
{
    return oneAgainstOne(1, p1, n1, p2, n2, out, capacity, counts, loopCapacity, loops);
}

KV_EXPORT int32_t m_a6lsub(const double* p1, int32_t n1, const double* p2, int32_t n2,
                           double* out, int32_t capacity, int32_t* counts,
                           int32_t loopCapacity, int32_t* loops)
{
    return oneAgainstOne(2, p1, n1, p2, n2, out, capacity, counts, loopCapacity, loops);
}

KV_EXPORT int32_t m_a6lprd(const double* p1, int32_t n1, const double* p2, int32_t n2,
                           double* out, int32_t capacity, int32_t* counts,
                           int32_t loopCapacity, int32_t* loops)
{
    return oneAgainstOne(3, p1, n1, p2, n2, out, capacity, counts, loopCapacity, loops);
}

KV_EXPORT void m_a6lloptestGo(void) { g_testSwitch = 1; }
KV_EXPORT void m_a6lloptestStop(void) { g_testSwitch = 0; }

}  // extern "C"
