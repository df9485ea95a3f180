// Splitting a loose set of 2D segments at their crossings, snapping their
// ends to shared points, and the incidence lists of those points.
//
// Invariants
//  - The split pieces of a segment keep its upward direction (y1 <= y2) and
//    follow one another along it; the first piece stays at the segment's
//    own place, the others are appended behind all copies.
//  - After merging, no kept segment has both ends at one point and no two
//    kept segments join the same two points.
//  - No two kept segments cross where neither has an end: snapping moves an
//    end by up to eps, which swings a long piece across a nearly parallel
//    neighbour far from that end, so the pieces are split and merged again
//    until none cross (a few rounds at most), or the split fails.
//  - Segments that lie along each other within eps are cut at each other's
//    ends, so that their common part is kept once.
//  - Incidence groups are laid out point by point; the members of a group
//    stand in decreasing end order unless they were ordered by direction.
//  - Every work level is closed on every path, under the routine's name.
//  - The split's arrays, sized by the segments, the pieces or the room,
//    come from the work memory while it has room and from the heap past it,
//    so that the size of an arrangement is not bounded by the work memory.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "hlwa4/sort.h"
#include "hlwa6/arc.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/incidence.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/segment.h"
#include "hlwa6/transform.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "along.h"
#include "kernel.h"
#include "plane2.h"
#include "scratch.h"
#include "segpairs.h"

using kv::fail;
using kv::a6::eps;
using kv::a6::Scratch;

namespace {

struct Entries {
    int32_t* copy;    // output position of the copy that is cut
    void** point;     // its crossing point, a slot of 2 doubles
    int32_t count;
};

// Records in *entries a cut of copy c at each end of `other` that lies
// inside c, farther than eps from its ends. false when the store is full.
bool cutAtEnds(const double* own, int32_t c, const double* other, Entries* entries,
               int32_t store, double* slots, int32_t* slotsUsed)
{
    for (const double* e : {other, other + 2}) {
        const double along = (e[0] - own[0]) * (e[0] - own[2]) + (e[1] - own[1]) * (e[1] - own[3]);
        if (along >= 0 || kv::a6::dist2(e, own) <= kv::a6::eps2() ||
            kv::a6::dist2(e, own + 2) <= kv::a6::eps2())
            continue;
        if (entries->count + 1 > store) return false;
        double* p = slots + 2 * (*slotsUsed)++;
        p[0] = e[0], p[1] = e[1];
        entries->copy[entries->count] = c;
        entries->point[entries->count++] = p;
    }
    return true;
}

// Sweeps the x-ranges of the copies (widened by eps) and records every
// crossing that cuts a copy's inside; copies that lie along each other
// within eps are cut at each other's ends, so that their common part
// becomes one piece (pieces merged earlier may still overlap so, and the
// snapping makes more of them). A copy is tested against the active
// copies in the order of the active list, as a plain sweep would, but only
// against those that a grid of the copies finds near it. 0, 2 (store full)
// or 10.
int32_t findCrossings(double* out, int32_t n, Entries* entries, int32_t store, double* slots)
{
    kv::WorkLevel level("a6dixlns");
    Scratch<double> keyStore;
    Scratch<int32_t> eventStore, stackStore, activeStore, placeStore, nearStore;
    double* keys = nullptr;
    int32_t* events = nullptr;
    int32_t* stack = nullptr;
    int32_t* active = nullptr;
    int32_t* place = nullptr;  // a copy's position in the active list, -1 when not in it
    int32_t* near = nullptr;
    const int64_t room = std::max(n, 1);
    if (!keyStore.take(2 * room, &keys) || !eventStore.take(2 * room, &events) ||
        !stackStore.take(2 * room, &stack) || !activeStore.take(room, &active) ||
        !placeStore.take(room, &place) || !nearStore.take(room, &near))
        return fail(10);
    // The event's kind travels with it: an end event sorted among starts of
    // equal value must not be mistaken for one.
    for (int32_t k = 0; k < n; ++k) {
        const double* s = out + 4 * k;
        keys[2 * k] = std::min(s[0], s[2]) - eps();
        keys[2 * k + 1] = std::max(s[0], s[2]) + eps();
        events[2 * k] = 2 * k;
        events[2 * k + 1] = 2 * k + 1;
        place[k] = -1;
    }
    m_k0qsd1(keys, events, 2 * n, stack, 2 * n);
    kv::a6::SegmentGrid grid;
    if (grid.build(out, n, eps()) != 0) return fail(10);

    int32_t nactive = 0, slotsUsed = 0;
    for (int32_t ev = 0; ev < 2 * n; ++ev) {
        const int32_t c = events[ev] >> 1;
        if (events[ev] & 1) {
            if (const int32_t i = place[c]; i >= 0) {
                active[i] = active[--nactive];
                place[active[i]] = i;
                place[c] = -1;
            }
            continue;
        }
        double* own = out + 4 * c;
        int32_t found = 0;
        grid.near(own, [&](int32_t a) {
            if (place[a] >= 0) near[found++] = place[a];
            return true;
        });
        std::sort(near, near + found);
        for (int32_t q = 0; q < found; ++q) {
            const int32_t a = active[near[q]];
            const double* other = out + 4 * a;
            if (other[1] > own[3] + eps() || other[3] < own[1] - eps()) continue;
            double* p = slots + 2 * slotsUsed;
            int32_t kind = -1, sub = 0;
            m_a6bcc3(own, other, p, &kind, &sub);
            if (kind == 0) {
                if (!cutAtEnds(own, c, other, entries, store, slots, &slotsUsed) ||
                    !cutAtEnds(other, a, own, entries, store, slots, &slotsUsed))
                    return fail(2);
                continue;
            }
            if (kind < 1 || kind > 3) continue;
            const int32_t need = kind == 1 ? 2 : 1;
            if (entries->count + need > store) return fail(2);
            ++slotsUsed;
            if (kind == 1 || kind == 2) {
                entries->copy[entries->count] = c;
                entries->point[entries->count++] = p;
            }
            if (kind == 1 || kind == 3) {
                entries->copy[entries->count] = a;
                entries->point[entries->count++] = p;
            }
        }
        place[c] = nactive;
        active[nactive++] = c;
    }
    return 0;
}

// The cuts in order of their copies, as the sort by copy puts them, each
// copy's cuts in the order they were found (the sort's own order within a
// copy may differ): start needs room for n + 2. The cuts of a copy are put
// in order along it next, by one coordinate, and where no two of them
// stand level in it unless they are the same point, that order is the same
// whatever order they come in. false, with *grouped unfinished, where a
// copy has two level cuts that differ (or a NaN): those go to the sort.
bool groupByCopy(const double* out, int32_t n, const Entries& cuts, int32_t* start, Entries* grouped)
{
    std::fill(start, start + n + 2, 0);
    for (int32_t e = 0; e < cuts.count; ++e) ++start[cuts.copy[e] + 2];
    for (int32_t c = 2; c <= n + 1; ++c) start[c] += start[c - 1];
    for (int32_t e = 0; e < cuts.count; ++e) {
        const int32_t to = start[cuts.copy[e] + 1]++;
        grouped->copy[to] = cuts.copy[e];
        grouped->point[to] = cuts.point[e];
    }
    // Now copy c's cuts are [start[c], start[c + 1]).
    std::vector<const double*> level;
    for (int32_t c = 0; c < n; ++c) {
        const int32_t first = start[c], last = start[c + 1];
        if (last - first < 2) continue;
        const double* s = out + 4 * static_cast<std::ptrdiff_t>(c);
        const double d[2] = {s[2] - s[0], s[3] - s[1]};
        const int axis = kv::a6::alongKey(d, 2).axis;  // as the sort along the copy takes it
        // Level cuts lie next to each other once sorted along the axis: a
        // copy cut thousands of times (an outline edge under a row of
        // openings) is not checked pair by pair. A NaN is level with every
        // cut, which only the pairs show.
        bool nan = false;
        try {
            level.clear();
            for (int32_t i = first; i < last; ++i) {
                const double* p = static_cast<const double*>(grouped->point[i]);
                nan = nan || std::isnan(p[axis]);
                level.push_back(p);
            }
        } catch (const std::bad_alloc&) {
            return false;  // the sort gives the same
        }
        if (!nan) {
            std::sort(level.begin(), level.end(), [&](const double* p, const double* q) { return p[axis] < q[axis]; });
            // Equal along the axis: the same point as the first of them.
            for (size_t i = 1, run = 0; i < level.size(); ++i) {
                if (level[i][axis] != level[run][axis]) run = i;
                else if (std::memcmp(level[i], level[run], 2 * sizeof(double)) != 0) return false;
            }
            continue;
        }
        for (int32_t i = first + 1; i < last; ++i) {
            const double* p = static_cast<const double*>(grouped->point[i]);
            for (int32_t j = first; j < i; ++j) {
                const double* q = static_cast<const double*>(grouped->point[j]);
                if (!(p[axis] < q[axis]) && !(q[axis] < p[axis]) && std::memcmp(p, q, 2 * sizeof(double)) != 0)
                    return false;
            }
        }
    }
    return true;
}

// First stage: the copies run upward, cut at their crossings; the pieces
// beyond the first are appended. 0, 1, 2 or 10; *count = segments written.
int32_t splitSegments(const double* in, int32_t n, double* out, int32_t m, int32_t* count)
{
    if (n > m) return fail(1);
    kv::WorkLevel level("a6dixln");
    for (int32_t k = 0; k < n; ++k) {
        const double* s = in + 4 * k;
        double* c = out + 4 * k;
        if (s[3] < s[1]) {
            const double t[4] = {s[2], s[3], s[0], s[1]};
            std::memcpy(c, t, sizeof t);
        } else if (c != s) {
            std::memmove(c, s, 4 * sizeof(double));
        }
    }
    const int32_t store = 2 * m;
    Entries entries{nullptr, nullptr, 0};
    double* slots = nullptr;
    double* along = nullptr;
    int32_t* stack = nullptr;
    Scratch<int32_t> copyStore, stackStore;
    Scratch<void*> pointStore;
    Scratch<double> slotStore, alongStore;
    const int64_t room = std::max(store, 1);
    if (!copyStore.take(room, &entries.copy) || !pointStore.take(room, &entries.point) ||
        !slotStore.take(2 * room, &slots) || !stackStore.take(room, &stack))
        return fail(10);
    if (const int32_t s = findCrossings(out, n, &entries, store, slots); s != 0) return s;

    Scratch<int32_t> groupedCopyStore, groupStartStore;
    Scratch<void*> groupedPointStore;
    Entries grouped{nullptr, nullptr, entries.count};
    int32_t* groupStart = nullptr;
    // From the heap: the work memory holds what it held before.
    if (groupedCopyStore.takeFromHeap(room, &grouped.copy) && groupedPointStore.takeFromHeap(room, &grouped.point) &&
        groupStartStore.takeFromHeap(int64_t{n} + 2, &groupStart) &&
        groupByCopy(out, n, entries, groupStart, &grouped))
        entries = grouped;
    else
        m_k0qsi1a(entries.copy, entries.point, entries.count, stack, entries.count);
    int32_t longest = 1;
    for (int32_t first = 0, last = 0; first < entries.count; first = last) {
        while (last < entries.count && entries.copy[last] == entries.copy[first]) ++last;
        longest = std::max(longest, last - first);
    }
    if (!alongStore.take(2 * int64_t{longest}, &along)) return fail(10);
    int32_t total = n;
    for (int32_t first = 0; first < entries.count;) {
        const int32_t c = entries.copy[first];
        int32_t last = first;
        while (last < entries.count && entries.copy[last] == c) ++last;
        const int32_t k = last - first;
        for (int32_t i = 0; i < k; ++i)
            std::memcpy(along + 2 * i, entries.point[first + i], 2 * sizeof(double));
        double* s = out + 4 * c;
        m_a6sort(s, along, k);
        if (total + k > m) return fail(1);
        const double end[2] = {s[2], s[3]};
        for (int32_t i = 0; i < k; ++i) {
            double* piece = out + 4 * total++;
            piece[0] = along[2 * i];
            piece[1] = along[2 * i + 1];
            piece[2] = i + 1 < k ? along[2 * i + 2] : end[0];
            piece[3] = i + 1 < k ? along[2 * i + 3] : end[1];
        }
        s[2] = along[0];
        s[3] = along[1];
        first = last;
    }
    *count = total;
    return 0;
}

// Second stage: ends snapped to their points, degenerate and repeated
// segments dropped. 0 or 10.
int32_t mergeEnds(double* out, int32_t s, int32_t* classes, int32_t* nEnds, int32_t* nPoints)
{
    kv::WorkLevel level("a6dixln2");
    const int32_t ends = 2 * s;
    void** addresses = nullptr;
    int32_t* cls = nullptr;
    int32_t* keys = nullptr;
    int32_t* order = nullptr;
    int32_t* stack = nullptr;
    int32_t* keptClasses = nullptr;
    double* coords = nullptr;
    double* kept = nullptr;
    Scratch<void*> addressStore;
    Scratch<int32_t> classStore, keyStore, orderStore, stackStore, keptClassStore;
    Scratch<double> coordStore, keptStore;
    const int64_t room = std::max(s, 1);
    if (!addressStore.take(2 * room, &addresses) || !classStore.take(2 * room, &cls) ||
        !keyStore.take(room, &keys) || !orderStore.take(room, &order) ||
        !stackStore.take(room, &stack) || !keptClassStore.take(2 * room, &keptClasses) ||
        !coordStore.take(4 * room, &coords) || !keptStore.take(4 * room, &kept))
        return fail(10);
    for (int32_t e = 0; e < ends; ++e) addresses[e] = out + 2 * e;
    int32_t classCount = 0;
    m_a6avccp(2, reinterpret_cast<const double* const*>(addresses), cls, ends, &classCount);
    // The classes lie in x order, the ends in segment order: the points
    // are written and read all over, and fetched some way ahead.
    constexpr int32_t kAhead = 16;
    for (int32_t e = 0; e < ends; ++e) {
        if (e + kAhead < ends) __builtin_prefetch(coords + 2 * cls[e + kAhead], 1);
        std::memcpy(coords + 2 * cls[e], out + 2 * e, 2 * sizeof(double));
    }
    for (int32_t k = 0; k < s; ++k) {
        keys[k] = std::min(cls[2 * k], cls[2 * k + 1]);
        order[k] = k;
    }
    m_k0qsi1(keys, order, s, stack, s);

    int32_t written = 0;
    for (int32_t i = 0; i < s; ++i) {
        if (i + 2 * kAhead < s) __builtin_prefetch(cls + 2 * order[i + 2 * kAhead]);
        if (i + kAhead < s) {
            const int32_t* ahead = cls + 2 * order[i + kAhead];
            __builtin_prefetch(coords + 2 * ahead[0]);
            __builtin_prefetch(coords + 2 * ahead[1]);
        }
        const int32_t a = cls[2 * order[i]], b = cls[2 * order[i] + 1];
        if (a == b) continue;
        bool repeated = false;
        for (int32_t j = i + 1; j < s && keys[j] == keys[i] && !repeated; ++j) {
            const int32_t c = cls[2 * order[j]], d = cls[2 * order[j] + 1];
            repeated = (c == a && d == b) || (c == b && d == a);
        }
        if (repeated) continue;
        double* piece = kept + 4 * written;
        std::memcpy(piece, coords + 2 * a, 2 * sizeof(double));
        std::memcpy(piece + 2, coords + 2 * b, 2 * sizeof(double));
        keptClasses[2 * written] = a;
        keptClasses[2 * written + 1] = b;
        ++written;
    }
    std::memcpy(out, kept, 4 * sizeof(double) * written);
    std::memcpy(classes, keptClasses, 2 * sizeof(int32_t) * written);
    *nEnds = 2 * written;
    *nPoints = classCount;
    return 0;
}

// Sign of the turn a -> b -> c: 1 left, -1 right, 0 straight or too close
// to straight for the rounding of the products to tell (of nearly collinear
// pieces apart along their line, the rounded signs may claim a crossing).
int orientation(const double* a, const double* b, const double* c)
{
    const double l = (b[0] - a[0]) * (c[1] - a[1]), r = (b[1] - a[1]) * (c[0] - a[0]);
    const double bound = 4 * DBL_EPSILON * (std::fabs(l) + std::fabs(r));
    return l - r > bound ? 1 : l - r < -bound ? -1 : 0;
}

// Whether two of the s merged segments cross where neither has an end.
// 0 or 10.
int32_t anyCrossing(const double* out, const int32_t* classes, int32_t s, bool* any)
{
    kv::WorkLevel level("a6dixlc");
    *any = false;
    kv::a6::SegmentGrid grid;
    if (grid.build(out, s, eps(), false) != 0) return fail(10);
    // The pairs that share a cell, cell by cell: the answer is the same in
    // any order, and a pair met twice gets the same answer twice. A cell's
    // pieces are read into a row once, so that its pairs are tested there
    // rather than by a scattered read of both pieces a pair.
    struct Piece {
        double p[4];
        double lo[2], hi[2];  // its box
        int32_t from, to;
    };
    constexpr int32_t kRow = 64;
    Piece row[kRow];
    auto crossing = [](const Piece& x, const Piece& y) {
        if (y.from == x.from || y.from == x.to || y.to == x.from || y.to == x.to) return false;
        const double* a = x.p;
        const double* c = y.p;
        // Pieces whose boxes lie apart cannot cross (the signs below
        // are certain where they are not 0).
        if (x.hi[0] < y.lo[0] || y.hi[0] < x.lo[0] || x.hi[1] < y.lo[1] || y.hi[1] < x.lo[1]) return false;
        return orientation(a, a + 2, c) * orientation(a, a + 2, c + 2) < 0 &&
               orientation(c, c + 2, a) * orientation(c, c + 2, a + 2) < 0;
    };
    auto read = [&](int32_t j, Piece* to) {
        const double* q = out + 4 * static_cast<std::ptrdiff_t>(j);
        std::memcpy(to->p, q, sizeof to->p);
        to->lo[0] = std::min(q[0], q[2]), to->hi[0] = std::max(q[0], q[2]);
        to->lo[1] = std::min(q[1], q[3]), to->hi[1] = std::max(q[1], q[3]);
        to->from = classes[2 * j];
        to->to = classes[2 * j + 1];
    };
    grid.cellsAgain([&](const int32_t* members, int32_t count) {
        for (int32_t from = 0; from < count && !*any; from += kRow) {
            // Members [from, from + kRow) against themselves and all later.
            const int32_t m = std::min(kRow, count - from);
            for (int32_t k = 0; k < m; ++k) read(members[from + k], &row[k]);
            for (int32_t k = 1; k < m && !*any; ++k)
                for (int32_t q = 0; q < k && !*any; ++q) *any = crossing(row[k], row[q]);
            for (int32_t later = from + m; later < count && !*any; ++later) {
                Piece y;
                read(members[later], &y);
                for (int32_t q = 0; q < m && !*any; ++q) *any = crossing(y, row[q]);
            }
        }
        return !*any;
    });
    return 0;
}

// Lays out the groups and enters the ends; pointOffsets gets each point's
// group offset. 0 or 1.
int32_t layOut(const int32_t* classes, int32_t ends, int32_t points, int32_t* groupOffsets,
               int32_t* incidence, int32_t capacity, int32_t* used, int32_t* pointOffsets)
{
    if (int64_t{ends} + 2 * int64_t{points} > capacity) return fail(1);
    std::fill(pointOffsets, pointOffsets + points, 0);
    for (int32_t e = ends - 1; e >= 0; --e) ++pointOffsets[classes[e]];
    int32_t offset = 0;
    for (int32_t k = 0; k < points; ++k) {
        const int32_t degree = pointOffsets[k];
        incidence[offset] = 0;
        incidence[offset + 1] = degree;
        pointOffsets[k] = offset;
        offset += 2 + degree;
    }
    *used = offset;
    for (int32_t e = ends - 1; e >= 0; --e) {
        const int32_t g = pointOffsets[classes[e]];
        groupOffsets[e] = g;
        incidence[g + 2 + incidence[g]++] = e;
    }
    return 0;
}

// Orders the members of a group by the pseudo-angle of their other ends
// around the centre; 2 when two leave in one direction.
int32_t orderGroup(const double* centre, const double* others, int32_t* members, int32_t degree)
{
    int32_t code = 0;
    m_a6psort(centre, others, members, degree, 1.0, &code);
    return code == 1 ? fail(2) : 0;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t m_a6dixln(const double* segments, int32_t n, double* out, int32_t* classes,
                            int32_t capacity, int32_t* nEnds, int32_t* nPoints)
{
    constexpr int kRounds = 8;
    int32_t split = 0;
    if (const int32_t s = splitSegments(segments, n, out, capacity / 2, &split); s != 0) return s;
    if (const int32_t s = mergeEnds(out, split, classes, nEnds, nPoints); s != 0) return s;
    for (int round = 1;; ++round) {
        bool crossing = false;
        if (const int32_t s = anyCrossing(out, classes, *nEnds / 2, &crossing); s != 0) return s;
        if (!crossing) return 0;
        if (round == kRounds) return fail(3);
        if (const int32_t s = splitSegments(out, *nEnds / 2, out, capacity / 2, &split); s != 0)
            return s;
        if (const int32_t s = mergeEnds(out, split, classes, nEnds, nPoints); s != 0) return s;
    }
}

KV_EXPORT int32_t m_a6di(const double* endPoints, const int32_t* classes, int32_t ends,
                         int32_t points, int32_t* groupOffsets, int32_t* incidence,
                         int32_t capacity, int32_t* used)
{
    kv::WorkLevel level("a6di");
    Scratch<int32_t> offsetStore;
    Scratch<double> otherStore;
    int32_t* pointOffsets = nullptr;
    double* others = nullptr;
    if (!offsetStore.take(points, &pointOffsets) || !otherStore.take(2 * int64_t{ends}, &others))
        return fail(1);
    if (const int32_t s = layOut(classes, ends, points, groupOffsets, incidence, capacity, used,
                                 pointOffsets);
        s != 0)
        return s;
    if (endPoints == nullptr) return 0;
    for (int32_t k = 0; k < points; ++k) {
        const int32_t g = pointOffsets[k];
        const int32_t degree = incidence[g + 1];
        if (degree <= 2) continue;
        int32_t* members = incidence + g + 2;
        for (int32_t i = 0; i < degree; ++i)
            std::memcpy(others + 2 * i, endPoints + 2 * (members[i] ^ 1), 2 * sizeof(double));
        if (const int32_t s = orderGroup(endPoints + 2 * members[0], others, members, degree);
            s != 0)
            return s;
    }
    return 0;
}

KV_EXPORT int32_t m_a6diadr(const double* normal, const double* const* endPoints,
                            const int32_t* classes, int32_t ends, int32_t points,
                            int32_t* groupOffsets, int32_t* incidence, int32_t capacity,
                            int32_t* used)
{
    kv::WorkLevel level("a6diadr");
    int32_t* pointOffsets = nullptr;
    double* others = nullptr;
    if (m_adgwbl(std::max(points, 1), &pointOffsets) != 0 ||
        m_adgwbd(std::max(2 * ends, 1), &others) != 0)
        return fail(1);
    if (const int32_t s = layOut(classes, ends, points, groupOffsets, incidence, capacity, used,
                                 pointOffsets);
        s != 0)
        return s;
    double frame[12];
    bool framed = false;
    for (int32_t k = 0; k < points; ++k) {
        const int32_t g = pointOffsets[k];
        const int32_t degree = incidence[g + 1];
        if (degree <= 2) continue;
        int32_t* members = incidence + g + 2;
        const double* centre = endPoints[members[0]];
        double local[2] = {centre[0], centre[1]};
        if (normal != nullptr) {
            if (!framed) {
                m_a6tm3z(centre, endPoints[members[0] ^ 1], normal, frame);
                framed = true;
            }
            m_a6tr32(frame, centre, 1, local);
            for (int32_t i = 0; i < degree; ++i)
                m_a6tr32(frame, endPoints[members[i] ^ 1], 1, others + 2 * i);
        } else {
            for (int32_t i = 0; i < degree; ++i)
                std::memcpy(others + 2 * i, endPoints[members[i] ^ 1], 2 * sizeof(double));
        }
        if (const int32_t s = orderGroup(local, others, members, degree); s != 0) return s;
    }
    return 0;
}

}  // extern "C"
