// Segment sets traced into the faces of their arrangement.
//
// Invariants
//  - The caller's eps is in force again on every exit of m_a6lstr, set
//    through m_a6z7es so that eps2 follows it.
//  - Joining collinear segments never opens a loop: a corner that two
//    joined segments took in from either side is cut into them again.
//  - Every piece is walked at most once in each direction; a second walk
//    means the links are inconsistent and ends the trace with 4.
//  - A point or a loop is written only after its room was checked; what
//    was written before a full output stays, the total only on success.
//  - The copies, pieces and incidence lists, which grow with the input,
//    come from the heap; the work memory holds only what is small.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "hlwa6/incidence.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/loop.h"
#include "hlwa6/segment.h"
#include "hlwa6/segment2.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "kernel.h"
#include "looptrace.h"
#include "plane2.h"
#include "scratch.h"
#include "segment2/segpairs.h"

using kv::fail;
using kv::a6::dist2;
using kv::a6::eps;
using kv::a6::eps2;
using kv::a6::Scratch;
using kv::a6::SegmentGrid;
using kv::WorkLevel;

namespace {

// Sets eps back through the setter so that eps2 is recomputed from it.
class EpsRestore {
public:
    EpsRestore() { m_a6z7eg(&eps_); }
    ~EpsRestore() { m_a6z7es(eps_); }
    EpsRestore(const EpsRestore&) = delete;
    EpsRestore& operator=(const EpsRestore&) = delete;
    double value() const { return eps_; }

private:
    double eps_ = 0;
};

struct Split {
    Scratch<double> pieceStore;
    Scratch<int32_t> idStore;
    double* pieces = nullptr;  // ends, 2 doubles each, 2 per piece
    int32_t* ids = nullptr;
    int32_t nEnds = 0;
    int32_t nPoints = 0;
};

// Splits n segments into a room of `room` points, growing it by half (at
// least 1000 points) while the split asks for more, up to a room that holds
// every piece n segments can make (n + n(n - 1) pieces): each attempt is a
// whole split, so the room must not creep. 0, 10, or s x 100 + 1.
int32_t splitGrowing(const double* segments, int32_t n, int32_t room, Split* split)
{
    const int64_t most = 2 * (static_cast<int64_t>(n) * n + n) + 2000;
    for (;;) {
        if (!split->pieceStore.take(2 * int64_t{room}, &split->pieces)) return 10;
        if (!split->idStore.take(room, &split->ids)) return 10;
        const int32_t s = m_a6dixln(segments, n, split->pieces, split->ids, room,
                                    &split->nEnds, &split->nPoints);
        if (s == 0) return 0;
        if (s != 1) return s * 100 + 1;
        if (room >= most) return 10;
        split->idStore.giveBack();
        split->pieceStore.giveBack();
        room = static_cast<int32_t>(std::min<int64_t>(most, int64_t{room} + std::max(room / 2, 1000)));
    }
}

// Where joining collinear segments took in a corner from two sides (the
// segments before and after it each joined into a different longer one),
// nothing ends at that corner any more and the two longer segments may pass
// it without meeting, which opens the loop. Such a corner (an input end
// within eps of no joined end but of two joined segments that neither
// cross, touch nor lie along each other within eps) is appended as a
// segment of no length: the split cuts the joined segments there and then
// drops it. copy holds *merged joined segments and room for 2n more. 0 or
// 10.
int32_t anchorCorners(const double* segments, int32_t n, double* copy, int32_t* merged)
{
    WorkLevel level("a6lstra");
    SegmentGrid grid;
    const int32_t m = *merged;
    if (grid.build(copy, m, eps()) != 0) return 10;
    for (int32_t e = 0; e < 2 * n; ++e) {
        const double* p = segments + 2 * static_cast<std::ptrdiff_t>(e);
        const double point[4] = {p[0], p[1], p[0], p[1]};
        constexpr int32_t kMost = 8;
        int32_t passing = 0, through[kMost];
        bool atEnd = false;
        grid.near(point, [&](int32_t j) {
            const double* s = copy + 4 * static_cast<std::ptrdiff_t>(j);
            if (dist2(p, s) <= eps2() || dist2(p, s + 2) <= eps2()) {
                atEnd = true;
                return false;
            }
            const double d[2] = {s[2] - s[0], s[3] - s[1]};
            const double w[2] = {p[0] - s[0], p[1] - s[1]};
            const double length2 = d[0] * d[0] + d[1] * d[1];
            const double along = w[0] * d[0] + w[1] * d[1];
            const double across = w[0] * d[1] - w[1] * d[0];
            if (along > 0 && along < length2 && across * across <= eps2() * length2 &&
                passing < kMost)
                through[passing++] = j;
            return true;
        });
        if (atEnd) continue;
        bool apart = false;
        for (int32_t i = 0; i < passing && !apart; ++i)
            for (int32_t k = 0; k < i && !apart; ++k) {
                int32_t kind = -1, sub = 0;
                m_a6bcc3(copy + 4 * static_cast<std::ptrdiff_t>(through[i]),
                         copy + 4 * static_cast<std::ptrdiff_t>(through[k]), nullptr, &kind, &sub);
                apart = kind == -1;
            }
        if (!apart) continue;
        std::memcpy(copy + 4 * static_cast<std::ptrdiff_t>(*merged), point, sizeof point);
        ++*merged;
    }
    return 0;
}

}  // namespace

namespace kv::a6 {

namespace {

// The split and incidence of the n segments, with `room` points for the
// split to start from, handed to `output` (the split, its offsets and its
// incidence lists) while the eps of the split is in force.
template <class Output>
int32_t traceWith(const double* segments, int32_t n, int32_t room, Output output)
{
    EpsRestore restore;
    WorkLevel level("a6lstr");
    Scratch<double> copyStore;
    double* copy = nullptr;
    if (!copyStore.take(12 * int64_t{n}, &copy)) return 10;
    std::memcpy(copy, segments, sizeof(double) * 4 * static_cast<size_t>(n));
    int32_t merged = n;
    if (const int32_t s = m_a6elns(copy, n, &merged); s != 0) return s;
    if (merged < n && anchorCorners(segments, n, copy, &merged) != 0) return 10;

    Split split;
    Scratch<int32_t> offsetStore, useStore;
    int32_t* offsets = nullptr;
    int32_t* uses = nullptr;
    for (int attempt = 1;; ++attempt) {
        if (const int32_t s = splitGrowing(copy, merged, room, &split); s != 0) return s;
        const int32_t np = split.nEnds, nq = split.nPoints;
        if (!offsetStore.take(np, &offsets)) return 10;
        if (!useStore.take(np + 2 * int64_t{nq} + 1, &uses)) return 10;
        int32_t used = 0;
        const int32_t s = m_a6di(split.pieces, split.ids, np, nq, offsets, uses, np + 2 * nq,
                                 &used);
        if (s == 0) break;
        if (s != 2) return s;
        if (attempt == 3) return 2;
        // Two pieces leave one point in the same direction: merge the pieces
        // again, the last time with a tenfold smaller eps.
        if (attempt == 2) m_a6z7es(restore.value() * 0.1);
        merged = np / 2;
        if (!copyStore.take(4 * int64_t{merged} + 4, &copy)) return 10;
        std::memcpy(copy, split.pieces, sizeof(double) * 4 * static_cast<size_t>(merged));
        int32_t again = merged;
        if (m_a6elns(copy, merged, &again) == 0) merged = again;
    }
    return output(split, offsets, uses);
}

}  // namespace

int32_t traceSegments(const double* segments, int32_t n, double* points, int32_t* counts,
                      int32_t* loops, int32_t pointCapacity, int32_t loopCapacity,
                      int32_t* total)
{
    *loops = 0;
    if (n <= 0) {
        *total = 0;
        return 0;
    }
    return traceWith(segments, n, pointCapacity > 0 ? pointCapacity : 0,
                     [&](const Split& split, const int32_t* offsets, const int32_t* uses) {
                         return m_a6lpst(split.pieces, offsets, split.nEnds, uses, points, counts, loops,
                                         pointCapacity, loopCapacity, total);
                     });
}

int32_t traceSegmentsSized(const double* segments, int32_t n, int32_t splitRoom, Scratch<double>* pointStore,
                           Scratch<int32_t>* countStore, double** points, int32_t** counts, int32_t* loops,
                           int32_t* total)
{
    *loops = 0;
    *total = 0;
    if (n <= 0) return pointStore->takeFromHeap(2, points) && countStore->takeFromHeap(1, counts) ? 0 : 10;
    return traceWith(segments, n, splitRoom, [&](const Split& split, const int32_t* offsets, const int32_t* uses) {
        // Each piece kept is walked once each way, and each walk writes a
        // point; every loop adds its closing point.
        int64_t walks = 0;
        for (int32_t i = 0; i < split.nEnds / 2; ++i)
            if (offsets[2 * i] >= -1) walks += 2;
        for (int64_t most = walks + walks / 2 + 2;; most = 2 * walks + 2) {
            if (most > INT32_MAX / 2) return 10;
            // From the heap: the work level of the trace closes before the
            // caller reads them.
            if (!pointStore->takeFromHeap(2 * most, points) || !countStore->takeFromHeap(walks + 1, counts))
                return 10;
            const int32_t s = m_a6lpst(split.pieces, offsets, split.nEnds, uses, *points, *counts, loops,
                                       static_cast<int32_t>(most), static_cast<int32_t>(walks + 1), total);
            if (s != 1 || most == 2 * walks + 2) return s;
        }
    });
}

}  // namespace kv::a6

extern "C" {

KV_EXPORT int32_t m_a6lstr(const double* segments, int32_t n, double* points, int32_t* counts,
                           int32_t* loops, int32_t pointCapacity, int32_t loopCapacity,
                           int32_t* total)
{
    const int32_t s = kv::a6::traceSegments(segments, n, points, counts, loops, pointCapacity,
                                            loopCapacity, total);
    return s == 0 ? 0 : fail(s);
}

KV_EXPORT int32_t m_a6lpst(const double* ends, const int32_t* offsets, int32_t nEnds,
                           const int32_t* uses, double* points, int32_t* counts,
                           int32_t* loops, int32_t pointCapacity, int32_t loopCapacity,
                           int32_t* total)
{
    kv::WorkLevel level("a6lpst");
    const int32_t pieces = nEnds / 2;
    *loops = 0;
    Scratch<int32_t> flagStore;
    int32_t* flags = nullptr;
    if (!flagStore.take(pieces, &flags)) return fail(10);
    std::memset(flags, 0, sizeof(int32_t) * static_cast<size_t>(pieces > 0 ? pieces : 1));
    // Where the walk goes on from each end: the member before it in its
    // point's group (before its last place there), the end itself at a
    // point of one piece, kMissing where the group does not list it. Worked
    // out for the ends of all pieces kept first, the groups are read in one
    // pass of independent reads, and the walk follows one link an end
    // instead of searching a group at each step. It searches at the ends of
    // removed pieces (kUnknown), whose links are read only when walked, and
    // everywhere when the heap has no room.
    constexpr int32_t kMissing = INT32_MIN, kUnknown = INT32_MIN + 1;
    // The member before end x in its point's group, x itself at a point of
    // one piece, kMissing where the group does not list it.
    auto linkOf = [&](int32_t x) {
        const int32_t off = offsets[x];
        if (off < 0 || uses[off + 1] <= 1) return x;
        const int32_t degree = uses[off + 1];
        const int32_t* members = uses + off + 2;
        int32_t at = -1;
        for (int32_t k = 0; k < degree; ++k)
            if (members[k] == x) at = k;
        return at < 0 ? kMissing : members[at == 0 ? degree - 1 : at - 1];
    };
    Scratch<int32_t> nextStore;
    int32_t* next = nullptr;
    if (nextStore.takeFromHeap(nEnds > 0 ? nEnds : 1, &next)) {
        next[nEnds > 0 ? nEnds - 1 : 0] = kUnknown;  // an odd last end belongs to no piece
        for (int32_t i = 0; i < pieces; ++i) {
            if (offsets[2 * i] < -1) {
                next[2 * i] = next[2 * i + 1] = kUnknown;
                continue;
            }
            next[2 * i] = linkOf(2 * i);
            next[2 * i + 1] = linkOf(2 * i + 1);
        }
    }
    int32_t written = 0;
    auto put = [&](int32_t end) {
        if (written >= pointCapacity) return false;
        points[2 * written] = ends[2 * end];
        points[2 * written + 1] = ends[2 * end + 1];
        ++written;
        return true;
    };
    for (int32_t i = 0; i < pieces; ++i) {
        if (offsets[2 * i] < -1) flags[i] = 3;
        while (flags[i] != 3) {
            const int32_t startEnd = flags[i] == 1 ? 2 * i + 1 : 2 * i;
            const int32_t first = written;
            int32_t e = startEnd;
            do {
                if (!put(e)) return fail(1);
                const int32_t s = e / 2;
                if (flags[s] == 3) return fail(4);
                if (e % 2 == 0) {
                    if (flags[s] & 1) return fail(4);
                    flags[s] += 1;
                    e = e + 1;
                } else {
                    if (flags[s] & 2) return fail(4);
                    flags[s] += 2;
                    e = e - 1;
                }
                if (next && next[e] != kUnknown) {
                    if (next[e] == kMissing) return fail(4);
                    e = next[e];
                    continue;
                }
                e = linkOf(e);
                if (e == kMissing) return fail(4);
            } while (e != startEnd);
            if (*loops >= loopCapacity) return fail(1);
            if (written >= pointCapacity) return fail(1);
            points[2 * written] = points[2 * first];
            points[2 * written + 1] = points[2 * first + 1];
            ++written;
            counts[*loops] = written - first;
            ++*loops;
        }
    }
    *total = written;
    return 0;
}

KV_EXPORT int32_t m_a6lGetLoopA(const double* const* polylines, const int32_t* counts,
                                int32_t nPolylines, int32_t orientation, double* points,
                                int32_t* loopCounts, int32_t* loops, int32_t pointCapacity,
                                int32_t loopCapacity, int32_t* total)
{
    kv::WorkLevel level("a6lGLA");
    int64_t e = 0;
    for (int32_t i = 0; i < nPolylines; ++i) e += counts[i] > 0 ? counts[i] : 0;
    if (e > (int64_t{1} << 26)) return fail(10);
    const int32_t ne = static_cast<int32_t>(e) + 1;
    double* segments = nullptr;
    double* scratch = nullptr;
    int32_t* scratchCounts = nullptr;
    if (m_adgwbd(4 * ne, &segments) != 0 || m_adgwbd(16 * ne, &scratch) != 0 ||
        m_adgwbl(4 * ne, &scratchCounts) != 0)
        return fail(10);
    int32_t m = 0;
    for (int32_t i = nPolylines - 1; i >= 0; --i) {
        const double* p = polylines[i];
        const int32_t n = counts[i];
        if (n <= 0) continue;
        const double* last = p + 2 * (n - 1);
        if (last[0] != p[0] || last[1] != p[1]) {
            double* s = segments + 4 * m++;
            s[0] = last[0], s[1] = last[1], s[2] = p[0], s[3] = p[1];
        }
        for (int32_t k = 0; k + 1 < n; ++k) {
            double* s = segments + 4 * m++;
            std::memcpy(s, p + 2 * k, sizeof(double) * 4);
        }
    }
    if (orientation == 0) {
        const int32_t s = kv::a6::traceSegments(segments, m, points, loopCounts, loops,
                                                pointCapacity, loopCapacity, total);
        return s == 0 ? 0 : fail(s * 1000 + 2);
    }
    int32_t traced = 0, tracedTotal = 0;
    if (const int32_t s = kv::a6::traceSegments(segments, m, scratch, scratchCounts, &traced,
                                                8 * ne, 4 * ne, &tracedTotal);
        s != 0)
        return fail(s * 1000 + 2);
    *loops = 0;
    int32_t written = 0;
    const double* loop = scratch;
    for (int32_t i = 0; i < traced; ++i) {
        const int32_t n = scratchCounts[i];
        int32_t sense = 0;
        m_a6llft(loop, n, &sense);
        if (sense == orientation) {
            if (*loops >= loopCapacity || written + n > pointCapacity) return fail(1);
            std::memcpy(points + 2 * written, loop, sizeof(double) * 2 * static_cast<size_t>(n));
            loopCounts[(*loops)++] = n;
            written += n;
        }
        loop += 2 * n;
    }
    *total = written;
    return 0;
}

}  // extern "C"
