// Arcs: nearest points, the common part of two arcs of one circle, the
// cutting of two point-listed arcs at each other and coincidence classes.
//
// Invariants
//  - A point joins a coincidence class only within eps of the class's first
//    point; closeness to another member is not enough.
//  - The coincidence routines take their arrays from the work memory while
//    it has room and from the heap past it: their cost is n log n whatever
//    the size of the work memory. Only when the heap refuses do they fall
//    back to the quadratic comparison, which needs no memory.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "arc/curves.h"
#include "hlwa4/sort.h"
#include "hlwa6/arc.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "scratch.h"

using kv::fail;
using namespace kv::a6;

namespace {

double sq(double x) { return x * x; }

bool close(int32_t dim, const double* a, const double* b)
{
    const double dxy = sq(b[0] - a[0]) + sq(b[1] - a[1]);
    if (dim != 3) return dxy <= eps2();
    return dxy <= eps2() && dxy + sq(b[2] - a[2]) <= eps2();
}

// The bits of v (not NaN) as an unsigned number in the order of v, -0 as 0,
// without its lowest kDroppedBytes bytes: a height to some 2^-28 of its
// size, which never orders two heights against their order.
constexpr int kDroppedBytes = 3;
uint64_t coarseKey(double v)
{
    v += 0.0;  // -0 as 0
    uint64_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    u = u >> 63 ? ~u : u | uint64_t{1} << 63;
    return u >> (8 * kDroppedBytes);
}

// Sorts keys[0 .. m), each (y[r], r) for its place r and standing in
// ascending r, by coarseKey(y) and then r. A radix sort, a byte a pass, all
// the counts taken in one read; a pass whose byte is the same for all is
// left out. a, b, ra, rb: room for m each. No y may be NaN.
template <class Key>
void sortByY(Key* keys, int32_t m, const double* y, uint64_t* a, uint64_t* b, int32_t* ra, int32_t* rb)
{
    constexpr int kBytes = 8 - kDroppedBytes;
    int32_t counts[kBytes][256] = {};
    for (int32_t k = 0; k < m; ++k) {
        const uint64_t u = coarseKey(keys[k].y);
        a[k] = u;
        ra[k] = keys[k].rank;
        for (int d = 0; d < kBytes; ++d) ++counts[d][(u >> (8 * d)) & 255];
    }
    for (int d = 0; d < kBytes; ++d) {
        int32_t* start = counts[d];
        if (start[(a[0] >> (8 * d)) & 255] == m) continue;
        for (int32_t c = 0, sum = 0; c < 256; ++c) {
            const int32_t here = start[c];
            start[c] = sum;
            sum += here;
        }
        for (int32_t k = 0; k < m; ++k) {
            const int32_t to = start[(a[k] >> (8 * d)) & 255]++;
            b[to] = a[k];
            rb[to] = ra[k];
        }
        std::swap(a, b);
        std::swap(ra, rb);
    }
    for (int32_t k = 0; k < m; ++k) keys[k] = Key{y[ra[k]], ra[k], 0};
}

// The walk of m_a6avccp over points in x order (order), where each
// unclassified point in turn claims the later unclassified points within
// eps of it, on copies of the coordinates laid out in that order. Where
// many points lie within eps in x of a head (points on one vertical line)
// the later points that can be close are looked up by y instead, in the
// head's band of x and the next bands, bands eps wide. A band is a run of
// the x order; it is sorted by y only when a head first needs it, and only
// from that head on (the points before the head can no longer be claimed),
// so that a few long runs do not sort every point. false, with nothing
// changed, when eps is 0, the x extent is beyond the bands or memory fails.
// x holds the points' x in that order (the sort's keys).
bool bandedClasses(int32_t dim, const double* const* points, const double* x, const int32_t* order,
                   int32_t* classes, int32_t n, int32_t* nclasses)
{
    constexpr int32_t kShortRun = 256;
    const double e = eps();
    if (!(e > 0) || n < 2) return false;
    const double x0 = points[order[0]][0];
    if (!((points[order[n - 1]][0] - x0) / e < 1e15)) return false;
    struct Key {
        double y;
        int32_t rank, unused;
    };
    static_assert(sizeof(Key) == 2 * sizeof(double));
    Scratch<double> ys;
    Scratch<int32_t> clss;
    double* y = nullptr;
    int32_t* cls = nullptr;
    if (!ys.take(n, &y) || !clss.take(n, &cls)) return false;
    // The points lie anywhere in memory in x order: fetched some way ahead.
    constexpr int32_t kAhead = 16;
    for (int32_t i = 0; i < n; ++i) {
        if (i + 2 * kAhead < n) __builtin_prefetch(points + order[i + 2 * kAhead]);
        if (i + kAhead < n) __builtin_prefetch(points[order[i + kAhead]] + 1);
        y[i] = points[order[i]][1];
        cls[i] = -1;
    }
    // Taken at the first long run: keys[k] for the x-order places from
    // `prepared` back to where the sorting began, and for each such place
    // the start of its sorted run (groupStart) and each run's end (groupEnd,
    // at the run's start).
    // The bands of all places are worked out with the keys, once each, in
    // an array from the heap (the work memory holds no more than before).
    Scratch<Key> keyStore;
    Scratch<int32_t> groupStarts, groupEnds, placeStore;
    Scratch<double> bandStore;
    Key* keys = nullptr;
    // Where each place stands in its sorted run, -1 in a run with a NaN:
    // a head finds its own run's first point within eps below it by a
    // short walk down from there instead of a search of the whole run.
    // Runs without a NaN are sorted by coarseKey (those of the radix sort
    // are not sorted by y within a key), a run with one by y, NaN last.
    int32_t* placeInRun = nullptr;
    // The radix sort's arrays, from the heap, grown to the longest band.
    Scratch<uint64_t> bitStores[2];
    Scratch<int32_t> rankStores[2];
    uint64_t *bitsA = nullptr, *bitsB = nullptr;
    int32_t *ranksA = nullptr, *ranksB = nullptr;
    int32_t radixRoom = 0;
    int32_t* groupStart = nullptr;
    int32_t* groupEnd = nullptr;
    double* bands = nullptr;
    int32_t prepared = 0;
    auto band = [&](int32_t k) { return bands[k]; };
    // Sorts the bands from place `from` through band `last`.
    auto prepare = [&](int32_t from, double last) {
        while (from < n) {
            const double b = band(from);
            if (b > last) break;
            int32_t to = from + 1;
            while (to < n && band(to) == b) ++to;
            for (int32_t k = from; k < to; ++k) {
                keys[k] = {y[k], k, 0};
                groupStart[k] = from;
            }
            // Long bands (points on one vertical line) by radix, unless a
            // NaN would leave the order to the comparison sort (or the heap
            // refuses the radix sort's arrays).
            constexpr int32_t kRadix = 64;
            bool nan = false;
            for (int32_t k = from; k < to; ++k) nan = nan || std::isnan(keys[k].y);
            const int32_t m = to - from;
            if (m > kRadix && !nan && m > radixRoom) {
                radixRoom = bitStores[0].takeFromHeap(m, &bitsA) && bitStores[1].takeFromHeap(m, &bitsB) &&
                                    rankStores[0].takeFromHeap(m, &ranksA) &&
                                    rankStores[1].takeFromHeap(m, &ranksB)
                                ? m
                                : 0;
            }
            if (m > kRadix && !nan && m <= radixRoom) {
                sortByY(keys + from, m, y, bitsA, bitsB, ranksA, ranksB);
            } else {
                // NaN after every height: compared as a height it would
                // stand level with all of them, which is no order, and the
                // search by y would miss points of the run.
                std::sort(keys + from, keys + to, [](const Key& a, const Key& c) {
                    const bool an = std::isnan(a.y), cn = std::isnan(c.y);
                    if (an != cn) return cn;
                    return !an && a.y != c.y ? a.y < c.y : a.rank < c.rank;
                });
            }
            for (int32_t k = from; k < to; ++k) placeInRun[keys[k].rank] = nan ? -1 : k;
            groupEnd[from] = to;
            from = to;
        }
        prepared = std::max(prepared, from);
    };
    // The first of keys[g .. at] whose coarse key is not below c, where
    // keys[at]'s is not: found by steps doubling down from at and a search
    // within the last step.
    auto belowCoarse = [](const Key& a, uint64_t c) { return coarseKey(a.y) < c; };
    auto fromPlace = [&](int32_t g, int32_t at, uint64_t c) {
        int32_t hi = at, lo = g - 1;
        for (int32_t step = 1;; step *= 2) {
            const int32_t probe = hi - step;
            if (probe < g) break;
            if (belowCoarse(keys[probe], c)) {
                lo = probe;
                break;
            }
            hi = probe;
        }
        return std::lower_bound(keys + lo + 1, keys + hi, c, belowCoarse);
    };
    auto claim = [&](int32_t i, int32_t r, int32_t next) {
        if (r <= i || cls[r] != -1) return;
        const double dxy = (x[r] - x[i]) * (x[r] - x[i]) + (y[r] - y[i]) * (y[r] - y[i]);
        if (dim != 3 ? dxy <= eps2() : close(dim, points[order[i]], points[order[r]])) cls[r] = next;
    };
    int32_t next = 0;
    for (int32_t i = 0, end = 0; i < n; ++i) {
        while (end < n && x[end] - x[i] <= e) ++end;
        if (cls[i] != -1) continue;
        cls[i] = next;
        if (end - i <= kShortRun && dim != 3) {
            // claim() for every later place in reach, without branches, so
            // that the loop runs on vectors.
            const double xi = x[i], yi = y[i], e2 = eps2();
            for (int32_t r = i + 1; r < end; ++r) {
                const double dxy = (x[r] - xi) * (x[r] - xi) + (y[r] - yi) * (y[r] - yi);
                const bool claimed = (cls[r] == -1) & (dxy <= e2);
                cls[r] = claimed ? next : cls[r];
            }
        } else if (end - i <= kShortRun) {
            for (int32_t r = i + 1; r < end; ++r) claim(i, r, next);
        } else {
            if (keys == nullptr) {
                if (!keyStore.take(n, &keys) || !groupStarts.take(n, &groupStart) ||
                    !groupEnds.take(n, &groupEnd) || !bandStore.takeFromHeap(n, &bands) ||
                    !placeStore.takeFromHeap(n, &placeInRun))
                    return false;
                // Within [0, 1e15) the truncation is the floor, and cheaper.
                for (int32_t k = 0; k < n; ++k) {
                    const double v = (x[k] - x0) / e;
                    bands[k] = v >= 0 && v < 1e15 ? static_cast<double>(static_cast<int64_t>(v)) : std::floor(v);
                }
            }
            const double own = band(i);
            if (prepared <= i) prepare(i, own + 2);
            else if (band(prepared - 1) < own + 2) prepare(prepared, own + 2);
            for (int32_t g = groupStart[i]; g < prepared;) {
                const int32_t to = groupEnd[g];
                const double b = band(g);
                if (b > own + 2) break;
                const double low = y[i] - e, high = y[i] + e;
                if (placeInRun[keys[g].rank] < 0) {
                    const Key* k = std::lower_bound(keys + g, keys + to, low,
                                                    [](const Key& a, double v) { return a.y < v; });
                    for (; k != keys + to && k->y <= high; ++k) claim(i, k->rank, next);
                } else if (!std::isnan(y[i])) {
                    // The heights from low to high lie within the coarse
                    // keys of the two: those keys are looked at, and the
                    // heights the search by y would pass are claimed (each
                    // claim stands alone, so their order is free).
                    const uint64_t first = coarseKey(low), last = coarseKey(high);
                    const Key* k = g == groupStart[i] ? fromPlace(g, placeInRun[i], first)
                                                      : std::lower_bound(keys + g, keys + to, first, belowCoarse);
                    for (; k != keys + to && coarseKey(k->y) <= last; ++k)
                        if (!(k->y < low) && k->y <= high) claim(i, k->rank, next);
                }
                g = to;
            }
        }
        ++next;
    }
    for (int32_t i = 0; i < n; ++i) classes[order[i]] = cls[i];
    *nclasses = next;
    return true;
}

// Without any memory (the heap refused n items): each point in turn from the
// last claims the earlier ones within eps.
template <typename PointAt>
int32_t quadraticClasses(int32_t dim, PointAt at, int32_t* classes, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) classes[i] = -1;
    int32_t next = 0;
    for (int32_t k = n - 1; k >= 0; --k) {
        if (classes[k] != -1) continue;
        classes[k] = next;
        const double* p = at(k);
        for (int32_t i = 0; i < k; ++i) {
            if (classes[i] != -1) continue;
            const double* q = at(i);
            if (std::fabs(q[0] - p[0]) <= eps() && close(dim, p, q)) classes[i] = next;
        }
        ++next;
    }
    return next;
}

// Nearest point of a 2D circle given by centre and radius.
void nearestOnCircle2(const double* point, const double* c, double r, double* nearest,
                      double* distance2, int32_t* code)
{
    const double R = std::fabs(r);
    if (point[0] == c[0] && point[1] == c[1]) {
        if (nearest) { nearest[0] = c[0] + R; nearest[1] = c[1]; }
        if (distance2) *distance2 = R * R;
        *code = -2;
        return;
    }
    const double d = std::sqrt(dist2sq(point, c));
    if (nearest) {
        nearest[0] = c[0] + R * (point[0] - c[0]) / d;
        nearest[1] = c[1] + R * (point[1] - c[1]) / d;
    }
    if (distance2) *distance2 = sq(d - R);
    *code = 0;
}

// One pass of the mutual cutting: the arc of `of` against every point of
// `from`; inserts into `of`. Returns false when `of` is full.
bool cutPass(double* from, int32_t* tagsFrom, int32_t countFrom, double* of, int32_t* tagsOf,
             int32_t capOf, int32_t* countOf, int32_t* firstOf, int32_t* classes)
{
    for (int32_t i = 0; i <= countFrom - 3; ++i) {
        const int32_t k = *countOf;
        const double arc[7] = {of[0], of[1], of[2 * (k - 3)], of[2 * (k - 3) + 1],
                               of[2 * (k - 2)], of[2 * (k - 2) + 1], of[2 * (k - 1)]};
        int32_t pos = 0;
        m_a6apck(arc, from + 2 * i, &pos);
        if (pos == 0) continue;
        int32_t index = 0;
        if (pos == 1) {
            index = 0;
        } else if (pos == 3) {
            index = k - 3;
        } else {
            if (k >= capOf) return false;
            m_a6aisr(of, tagsOf, countOf, from + 2 * i, &index);
            if (index < 0) continue;
        }
        int32_t& ta = tagsFrom[i];
        int32_t& tb = tagsOf[index];
        if (ta == 0 && tb == 0) {
            ++*classes;
            ta = tb = *classes;
        } else if (ta == 0) {
            ta = tb;
        } else if (tb == 0) {
            tb = ta;
        }
        if (*firstOf < 0 || index < *firstOf) *firstOf = index;
    }
    return true;
}

}  // namespace

extern "C" {

KV_EXPORT void m_a6cdf0(const double* point, const double* circle, double* nearest,
                        double* distance2, int32_t* code)
{
    nearestOnCircle2(point, circle, circle[2], nearest, distance2, code);
}

KV_EXPORT void m_a6adf0(const double* point, const double* arc, double* nearest,
                        double* distance2, int32_t* code)
{
    const double* c = arc + 4;
    const double r = arc[6];
    if (point[0] == c[0] && point[1] == c[1]) {
        if (distance2) *distance2 = r * r;
        if (nearest) copy2(arc, nearest);
        *code = -2;
        return;
    }
    if (isFullArc2(arc)) {
        nearestOnCircle2(point, c, r, nearest, distance2, code);
        return;
    }
    const double* A = r > 0 ? arc : arc + 2;
    const double* B = r > 0 ? arc + 2 : arc;
    const double a[2] = {A[0] - c[0], A[1] - c[1]};
    const double b[2] = {B[0] - c[0], B[1] - c[1]};
    const double x[2] = {point[0] - c[0], point[1] - c[1]};
    double kx = 0, kb = 0;
    m_a6vsagl(a, x, &kx);
    m_a6vsagl(a, b, &kb);
    if (kx <= kb) {
        nearestOnCircle2(point, c, r, nearest, distance2, code);
        return;
    }
    const double da = dist2sq(point, A), db = dist2sq(point, B);
    const bool takeA = da <= db;
    if (nearest) copy2(takeA ? A : B, nearest);
    if (distance2) *distance2 = takeA ? da : db;
    int32_t k = takeA ? -1 : 1;
    if (r < 0) k = -k;
    *code = k;
}

KV_EXPORT double m_a6adf1(const double* point, const double* arc, double* nearest,
                          double* distance)
{
    double d2 = 0;
    int32_t code = 0;
    m_a6adf0(point, arc, nearest, &d2, &code);
    *distance = std::sqrt(d2);
    return *distance;
}

KV_EXPORT void m_a6apra(const double* a, const double* b, double* result, int32_t* code)
{
    double A[7], B[7];
    ccwForm(a, A);
    ccwForm(b, B);
    int32_t pa = 0, pb = 0;
    m_a6apck(A, B, &pa);
    m_a6apck(A, B + 2, &pb);
    auto piece = [&](double* out, const double* s, const double* e, const double* circle) {
        copy2(s, out);
        copy2(e, out + 2);
        out[4] = circle[4];
        out[5] = circle[5];
        out[6] = std::fabs(circle[6]);
    };
    auto whole = [&](const double* arc) { std::memcpy(result, arc, 7 * sizeof(double)); };
    switch (pa * 4 + pb) {
    case 1 * 4 + 2: *code = 3; whole(b); return;
    case 1 * 4 + 3: *code = 5; whole(a); return;
    case 1 * 4 + 0: *code = 4; whole(a); return;
    case 1 * 4 + 1: *code = 1; return;  // both ends of B at A's start: they only touch
    case 2 * 4 + 0:
    case 2 * 4 + 1: *code = 2; piece(result, B, A + 2, A); return;
    case 2 * 4 + 2: {
        double ks = 0, ke = 0;
        m_a6vsag2(A, A + 4, B, 1, &ks);
        m_a6vsag2(A, A + 4, B + 2, 1, &ke);
        if (ke > ks) {
            *code = 3;
            whole(b);
        } else {
            *code = 6;
            piece(result, B, A + 2, A);
            piece(result + 7, A, B + 2, B);
        }
        return;
    }
    case 2 * 4 + 3: *code = 3; whole(b); return;
    case 3 * 4 + 0:
    case 3 * 4 + 1: *code = 1; return;
    case 3 * 4 + 2: *code = 2; piece(result, A, B + 2, B); return;
    case 3 * 4 + 3: *code = 4; whole(a); return;
    case 0 * 4 + 1: *code = 1; return;
    case 0 * 4 + 2: *code = 2; piece(result, A, B + 2, B); return;
    case 0 * 4 + 3: *code = 4; whole(a); return;
    default: {
        int32_t p = 0;
        m_a6apck(B, A, &p);
        if (p == 2) {
            *code = 4;
            whole(a);
        } else {
            *code = 0;
        }
        return;
    }
    }
}

KV_EXPORT int32_t m_a6siaa(double* listA, int32_t* tagsA, int32_t capA, int32_t* countA,
                           int32_t* firstA, double* listB, int32_t* tagsB, int32_t capB,
                           int32_t* countB, int32_t* firstB, int32_t* classes)
{
    *firstA = -1;
    *firstB = -1;
    if (!cutPass(listA, tagsA, *countA, listB, tagsB, capB, countB, firstB, classes))
        return fail(4);
    if (!cutPass(listB, tagsB, *countB, listA, tagsA, capA, countA, firstA, classes))
        return fail(3);
    return 0;
}

KV_EXPORT void m_a6avccp(int32_t dim, const double* const* points, int32_t* classes, int32_t n,
                         int32_t* nclasses)
{
    kv::WorkLevel level("a6avccp");
    if (n <= 0) {
        *nclasses = 0;
        return;
    }
    Scratch<double> keyStore;
    Scratch<int32_t> orderStore, stackStore;
    double* keys = nullptr;
    int32_t* order = nullptr;
    int32_t* stack = nullptr;
    if (!keyStore.take(n, &keys) || !orderStore.take(n, &order) || !stackStore.take(n, &stack)) {
        *nclasses = quadraticClasses(dim, [&](int32_t i) { return points[i]; }, classes, n);
        return;
    }
    // A point whose x is no finite number is close to none: it is a class
    // of its own, numbered after the others, and stays out of the walk in x
    // order, whose stop it would never meet (a run of such points made the
    // walk quadratic) and whose bands it would not fit.
    int32_t m = 0;
    for (int32_t i = 0; i < n; ++i) {
        classes[i] = -1;
        if (!std::isfinite(points[i][0])) continue;
        keys[m] = points[i][0];
        order[m++] = i;
    }
    if (m > 0) m_k0qsd1(keys, order, m, stack, m);
    int32_t next = 0;
    if (!bandedClasses(dim, points, keys, order, classes, m, &next)) {
        next = 0;
        for (int32_t i = 0; i < m; ++i) {
            const int32_t p = order[i];
            if (classes[p] != -1) continue;
            classes[p] = next;
            const double* head = points[p];
            for (int32_t j = i + 1; j < m; ++j) {
                const int32_t q = order[j];
                if (points[q][0] - head[0] > eps()) break;
                if (classes[q] == -1 && close(dim, head, points[q])) classes[q] = next;
            }
            ++next;
        }
    }
    for (int32_t i = 0; i < n; ++i)
        if (classes[i] == -1) classes[i] = next++;
    *nclasses = next;
}

KV_EXPORT void m_a6avcc(int32_t dim, const double* coords, const int32_t* offsets,
                        int32_t* classes, int32_t n, int32_t* nclasses)
{
    kv::WorkLevel level("a6avcc");
    Scratch<const double*> store;
    const double** addresses = nullptr;
    if (n > 0 && !store.take(n, &addresses)) {
        *nclasses = quadraticClasses(dim, [&](int32_t i) { return coords + offsets[i]; }, classes, n);
        return;
    }
    for (int32_t i = 0; i < n; ++i) addresses[i] = coords + offsets[i];
    m_a6avccp(dim, addresses, classes, n, nclasses);
}

}  // extern "C"
