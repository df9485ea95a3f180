// Loop nesting, holes bridged into their outer loops, and loop tests.
//
// Invariants
//  - A merged loop is outer points 0..C, hole points H..last, 0..H, outer
//    points C..last: n_outer + n_hole + 2 points, no closing copy.
//  - m_a6llinxEx writes nothing unless it found both a bridge edge above
//    and one below the hole's leftmost point.
//  - m_a6llsx alternates its merges between a scratch array and the output
//    slot so that the last merge lands in the output.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "hlwa6/box.h"
#include "hlwa6/clip.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/loop.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "boxgrid.h"
#include "kernel.h"
#include "scratch.h"
#include "loopbool/rows.h"
#include "looptrace.h"
#include "plane2.h"

using kv::fail;
using kv::a6::at;
using kv::a6::boxesApart;
using kv::a6::closedPolylineHeader;
using kv::a6::recordCount;
using kv::a6::eps;
using kv::a6::eps2;
using kv::a6::leftmostPoint;
using kv::a6::withoutRepeat;

namespace {

// -1 inside (a midpoint of loop's edges lies inside holder), 1 outside, 0
// every midpoint on the boundary. rows: the holder's, when it has them.
int32_t midpointsInside(const double* loop, int32_t n, const double* holder, int32_t nh,
                        const double* box, const kv::a6::LoopRows* rows = nullptr)
{
    // The first midpoint that is off the boundary decides for the whole loop; later ones are not
    // looked at. This relies on loops that may touch but do not cross.
    for (int32_t k = 0; k + 1 < n; ++k) {
        const double mid[2] = {(loop[2 * k] + loop[2 * k + 2]) / 2,
                               (loop[2 * k + 1] + loop[2 * k + 3]) / 2};
        int32_t r = rows != nullptr ? rows->classify(mid, eps()) : 0;
        // r is set to 1 before the full test, so a test that fails without writing a result counts
        // as outside.
        if (r == 0) r = 1, m_a6lcp2(mid, holder, nh, box, &r);
        if (r == -1) return -1;
        if (r == 1) return 1;
    }
    return 0;
}

// Loop b runs through the points of loop a (within eps) in the opposite
// order: the clockwise outside that the tracer gives a component made of
// one face is that face walked backwards, and its area differs from the
// face's only by rounding. Such a copy never holds the loop or is its hole.
bool sameLoopReversed(const double* a, int32_t na, const double* b, int32_t nb)
{
    // Closing copies are left out on both sides, so a loop with its first point repeated can match
    // one without.
    const int32_t n = withoutRepeat(a, na);
    if (n < 1 || withoutRepeat(b, nb) != n) return false;
    auto same = [](const double* p, const double* q) { return kv::a6::dist2(p, q) <= eps2(); };
    for (int32_t s = 0; s < n; ++s) {
        // Each point of b that coincides with a's first is tried as the start, since a loop may
        // pass one place twice. With n = 4 and s = 1, points 1, 2, 3 of a are compared with 0, 3,
        // 2 of b.
        if (!same(at(a, 0), at(b, s))) continue;
        int32_t k = 1;
        while (k < n && same(at(a, k), at(b, (s - k + n) % n))) ++k;
        if (k == n) return true;
    }
    return false;
}

// Areas of one size up to rounding: the only pairs sameLoopReversed can match.
bool areasCancel(double a, double b)
{
    // The tolerance is relative to the larger area: 100 and -100.00000005 differ in size by 5e-8,
    // below 1e-7, and pass. Running this first spares most pairs the point by point comparison.
    const double m = std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
    return std::fabs(std::fabs(a) - std::fabs(b)) <= 1e-9 * m;
}

// Writes the merged loop outer[0..c], hole[h..], hole[0..h], outer[c..].
// With `touching`, a bridge of no length (outer point c is hole point h)
// is not written: outer[0..c], hole[h + 1..], hole[0..h], outer[c + 1..].
int32_t merge(const double* outer, int32_t no, int32_t c, const double* hole, int32_t nh,
              int32_t h, double* out, bool touching = false)
{
    // The test is for exact equality. Points that merely lie within eps of each other still get a
    // bridge, a very short one, so that neither coordinate is lost.
    const bool touch = touching && at(outer, c)[0] == at(hole, h)[0] &&
                       at(outer, c)[1] == at(hole, h)[1];
    int32_t w = 0;
    auto put = [&](const double* p) {
        out[2 * w] = p[0];
        out[2 * w + 1] = p[1];
        ++w;
    };
    // With 4 outer points, 3 hole points, c = 1 and h = 2 the order is outer 0, 1, hole 2, 0, 1,
    // 2, outer 1, 2, 3, which is 9 points. A touching merge leaves out one copy of each bridge end
    // and gives 7. The outer tail is read last, so out must not overlap it.
    for (int32_t k = 0; k <= c; ++k) put(at(outer, k));
    for (int32_t k = touch ? h + 1 : h; k < nh; ++k) put(at(hole, k));
    for (int32_t k = 0; k <= h; ++k) put(at(hole, k));
    for (int32_t k = touch ? c + 1 : c; k < no; ++k) put(at(outer, k));
    return w;
}

// The outer point that hole point h touches (within eps), or -1. Of several,
// the first whose corner opens towards the hole: the hole's next point lies
// counter-clockwise from the outgoing edge before the incoming one.
// first: the first outer point within eps of it.
int32_t touchingPoint(const double* outer, int32_t no, const double* hole, int32_t nh, int32_t h,
                      int32_t first)
{
    const double* H = at(hole, h);
    const double* towards = at(hole, (h + 1) % nh);
    for (int32_t k = first; k < no; ++k) {
        const double* v = at(outer, k);
        if (kv::a6::dist2(v, H) > eps2()) continue;
        double opening = 0, hole = 0;
        // Both angles start at the outgoing edge. At a square's corner with its edges along +x and
        // +y the opening is a quarter turn; a hole heading off diagonally between them has an
        // eighth and is accepted.
        if (m_a6vsag2(at(outer, (k + 1) % no), v, at(outer, (k + no - 1) % no), 1.0, &opening) ==
                0 &&
            m_a6vsag2(at(outer, (k + 1) % no), v, towards, 1.0, &hole) == 0 && hole < opening)
            return k;
    }
    // No corner opened towards the hole, or an angle could not be computed: the first touching
    // point is used.
    return first;
}

// The parents of m_a6llRelation found through a grid of the outer loops'
// boxes. Its scan keeps, of the outer loops larger than the hole whose
// boxes meet the hole's and that hold a midpoint of it, the smallest, and
// of equally small ones the lowest index: here the candidates are tried in
// that order and the first that holds the hole wins. false, with nothing
// written, when work memory fails.
bool relateThroughGrid(const double* const* loops, const int32_t* counts, int32_t n,
                       const double* areas, const double* boxes, int32_t* parents)
{
    kv::WorkLevel level("a6llRel");
    kv::ByteWorkLevel byteLevel("a6llRel");
    char* outer = nullptr;
    int32_t* candidates = nullptr;
    kv::a6::Scratch<int32_t> candidateStore;
    kv::a6::Scratch<double> rowStore;
    if (m_adgwbc(n, &outer) != 0 || !candidateStore.take(n, &candidates)) return false;
    // Loops of positive area are the ones that can hold others, and the grid is built with these
    // flags.
    for (int32_t j = 0; j < n; ++j) outer[j] = areas[j] > 0;
    kv::a6::BoxGrid grid;
    if (grid.build(boxes, n, 0, reinterpret_cast<const bool*>(outer)) != 0) return false;
    // Large holders answer through rows of their edges, taken at first use;
    // a midpoint within reach of an edge goes to the full test.
    constexpr int32_t kLarge = 48;
    kv::a6::LoopRows* rows = nullptr;
    // The row objects are placed in storage taken as doubles, so their size must divide evenly for
    // the room computed below to fit.
    static_assert(sizeof(kv::a6::LoopRows) % sizeof(double) == 0);
    if (!rowStore.take(static_cast<int64_t>(sizeof(kv::a6::LoopRows) / sizeof(double)) * (n + 1),
                       reinterpret_cast<double**>(&rows)))
        return false;
    // Only large holders use their rows: the others' are never made.
    for (int32_t j = 0; j < n; ++j)
        if (counts[j] >= kLarge) new (rows + j) kv::a6::LoopRows();
    auto holds = [&](int32_t i, int32_t j) {
        if (counts[j] < kLarge) return midpointsInside(loops[i], counts[i], loops[j], counts[j], boxes + 4 * j) == -1;
        // pts doubles as the mark that a build was tried. Setting it after a failed build keeps
        // the same holder from being built again for each further hole.
        if (rows[j].pts == nullptr && rows[j].build(loops[j], counts[j]) != 0) rows[j].pts = loops[j];
        return midpointsInside(loops[i], counts[i], loops[j], counts[j], boxes + 4 * j, rows + j) == -1;
    };
    // From this point nothing can fail, which is why all work memory is taken above: the caller
    // may fall back to its plain scan as long as parents is untouched.
    for (int32_t i = n - 1; i >= 0; --i) {
        parents[i] = -1;
        if (areas[i] > 0) continue;
        int32_t found = 0;
        grid.meeting(boxes + 4 * i, [&](int32_t j) {
            if (areas[j] > -areas[i] && !boxesApart(boxes + 4 * i, boxes + 4 * j))
                candidates[found++] = j;
        });
        // Smallest area first and lowest index among equals, so the search can stop at the first
        // holder instead of testing them all.
        std::sort(candidates, candidates + found, [&](int32_t a, int32_t b) {
            return areas[a] != areas[b] ? areas[a] < areas[b] : a < b;
        });
        for (int32_t q = 0; q < found; ++q) {
            const int32_t j = candidates[q];
            if (areasCancel(areas[i], areas[j]) &&
                sameLoopReversed(loops[i], counts[i], loops[j], counts[j]))
                continue;
            if (holds(i, j)) {
                parents[i] = j;
                break;
            }
        }
    }
    return true;
}

// Puts the nh holes in the order in which they are bridged: each time the
// one whose box has the least x (then y) of those left, of equal ones the
// one listed last, and the last listed takes the place of the one taken.
// A tournament tree over the places keeps that order without a scan of all
// that are left per hole. tree: 6 nh ints.
void leftmostFirst(int32_t* holes, int32_t nh, const double* boxes, int32_t* tree)
{
    // A single hole is already in order, and for none the tree would have no root to read.
    if (nh < 2) return;
    int32_t size = 1;
    while (size < nh) size *= 2;
    // size is a power of two below 2 nh, so the tree's 2 size nodes and these nh places stay
    // within 6 nh. For nh = 3, size is 4, the nodes take 8 ints and the places the next 3.
    int32_t* at = tree + 2 * size;   // the hole at each place
    auto better = [&](int32_t a, int32_t b) {
        if (a < 0) return b;
        if (b < 0) return a;
        const double* ba = boxes + 4 * at[a];
        const double* bb = boxes + 4 * at[b];
        if (ba[0] < bb[0] || (ba[0] == bb[0] && ba[1] < bb[1])) return a;
        if (bb[0] < ba[0] || (bb[0] == ba[0] && bb[1] < ba[1])) return b;
        // Equal corners go to the higher place, the one listed last.
        return a > b ? a : b;
    };
    for (int32_t q = 0; q < size; ++q) {
        // Leaves beyond the last hole hold -1, which loses against any place.
        tree[size + q] = q < nh ? q : -1;
        if (q < nh) at[q] = holes[q];
    }
    for (int32_t v = size - 1; v >= 1; --v) tree[v] = better(tree[2 * v], tree[2 * v + 1]);
    auto update = [&](int32_t q, int32_t value) {
        tree[size + q] = value;
        for (int32_t v = (size + q) / 2; v >= 1; v /= 2) tree[v] = better(tree[2 * v], tree[2 * v + 1]);
    };
    // The places are a copy of holes, so writing the result from the front overwrites nothing that
    // is still needed.
    for (int32_t left = nh, k = 0; left > 0; ++k) {
        const int32_t best = tree[1];
        holes[k] = at[best];
        --left;
        at[best] = at[left];
        // Place best now holds another hole, so its path to the root is decided again although the
        // leaf's value is the same. Place left is emptied afterwards, which also renews the nodes
        // where it had won in the meantime.
        if (best != left) update(best, best);
        update(left, -1);
    }
}

}  // namespace

namespace kv::a6 {

// m_a6llinxEx without touching azerr. out may not overlap the inputs.
int32_t bridgeHole(const double* outer, int32_t nOuter, const double* hole, int32_t nHole,
                   double* out, int32_t capacity, int32_t* count)
{
    const int32_t no = withoutRepeat(outer, nOuter);
    const int32_t nh = withoutRepeat(hole, nHole);
    // Room is measured in points and for the longest result, even if the hole turns out to touch
    // and needs two fewer.
    if (no + nh + 2 > capacity) return 1;
    if (no < 1 || nh < 1) return 2;
    const int32_t hi = leftmostPoint(hole, nh);
    const double* H = at(hole, hi);
    // A vertical line through the hole's leftmost point is cut with the outer edges. up and down
    // keep the nearest cuts above and below as offsets from that point.
    double up = azdmax, down = azdmin;
    int32_t upEdge = -1, downEdge = -1, touch = -1;
    for (int32_t k = 0; k < no; ++k) {
        const double* a = at(outer, k);
        const double* b = at(outer, k + 1 < no ? k + 1 : 0);
        if (touch < 0 && kv::a6::dist2(a, H) <= eps2()) touch = k;
        const double da = a[0] - H[0], db = b[0] - H[0];
        // An edge that ends on the line is passed over and one that starts there is counted, so a
        // corner on the line is not taken twice. Edges along the line drop out as well, and da -
        // db cannot be zero below.
        if (da * db > 0 || db == 0) continue;
        // Height of the cut relative to H. For a = (0, 0), b = (4, 8) and H = (1, 0), da is -1 and
        // db is 3, so h = -8 / -4 = 2.
        const double h = (da * b[1] - db * a[1]) / (da - db) - H[1];
        // A cut exactly at the point, h = 0, counts as below.
        if (h > 0) {
            if (h < up) up = h, upEdge = k;
        } else if (h > down) {
            down = h, downEdge = k;
        }
    }
    // A hole that touches its outer loop there is bridged where they touch:
    // no outer edge need lie above or below the point.
    if (touch >= 0) {
        *count = merge(outer, no, touchingPoint(outer, no, hole, nh, hi, touch), hole, nh, hi, out,
                       true);
        return 0;
    }
    // No outer edge above or below: the hole is not inside the outer loop.
    if (upEdge < 0 || downEdge < 0) return 2;
    const double A[2] = {H[0], H[1] + up};
    const double B[2] = {H[0], H[1] + down};
    // Of an edge's two ends, the one left of the hole's point, since the bridge runs to the left.
    auto leftEnd = [&](int32_t k) { return at(outer, (k + 1) % no)[0] < H[0] ? (k + 1) % no : k; };
    const int32_t ul = leftEnd(upEdge), dl = leftEnd(downEdge);
    const double* DL = at(outer, dl);
    // The lower edge's left end is the bridge's target unless outer points lie in the triangle A,
    // DL, B. Such points could stand in the way, and then one of them becomes the target.
    kv::a6::BridgePoint pick(dl, DL);
    for (int32_t k = 0; k < no; ++k) {
        if (k == ul || k == dl) continue;
        const double* v = at(outer, k);
        // These cheap tests come before the triangle test. A point left of the current choice
        // could not replace it.
        if (v[0] > H[0] || pick.behind(v)) continue;
        // Strictly inside the triangle lies within its box.
        if (v[1] < std::min(B[1], DL[1]) || v[1] > std::max(A[1], DL[1])) continue;
        if (m_a6lcp30(v, A, DL, B) >= 0) continue;
        // The chooser's list of points at one x is full; the hole is given up with 1 rather than
        // bridged to a doubtful point.
        if (!pick.offer(k, v)) return 1;
    }
    const int32_t c = pick.choose(
        H, [&](int32_t k) { return at(outer, k); }, [&](int32_t k) { return at(outer, (k + 1) % no); });
    *count = merge(outer, no, c, hole, nh, hi, out);
    return 0;
}

}  // namespace kv::a6

extern "C" {

// The sign of the area gives the role: positive loops can hold, the others look for a parent. Each
// gets the smallest holder that contains it, or -1.
KV_EXPORT void m_a6llRelation(const double* const* loops, const int32_t* counts, int32_t n,
                              const double* areas, const double* boxes, int32_t* parents)
{
    // The grid pays off for larger sets and gives the same parents. If its work memory fails, the
    // scan below does the whole job.
    if (n > 32 && relateThroughGrid(loops, counts, n, areas, boxes, parents)) return;
    for (int32_t i = n - 1; i >= 0; --i) {
        parents[i] = -1;
        if (areas[i] > 0) continue;
        for (int32_t j = n - 1; j >= 0; --j) {
            // A holder must be larger than the hole: for an area of -4 it needs more than 4. This
            // also rules out other holes and the loop itself.
            if (areas[j] <= -areas[i]) continue;
            // Of equal areas the later one tried replaces the earlier, and j runs downwards, so
            // the lowest index wins.
            if (parents[i] >= 0 && areas[j] > areas[parents[i]]) continue;
            if (boxesApart(boxes + 4 * i, boxes + 4 * j)) continue;
            if (areasCancel(areas[i], areas[j]) &&
                sameLoopReversed(loops[i], counts[i], loops[j], counts[j]))
                continue;
            if (midpointsInside(loops[i], counts[i], loops[j], counts[j], boxes + 4 * j) == -1)
                parents[i] = j;
        }
    }
}

// Unlike the relation by sign, any loop can hold another here, and areas are compared as given.
// Loops without a parent have depth 1, and each level inside adds 1.
KV_EXPORT int32_t m_a6llRelation2(const double* const* loops, const int32_t* counts, int32_t n,
                                  const double* areas, const double* boxes, int32_t* parents,
                                  int32_t* depths)
{
    for (int32_t i = 0; i < n; ++i) parents[i] = depths[i] = -1;
    auto tryHold = [&](int32_t inner, int32_t holder) {
        // A parent is replaced by a holder of the same or smaller area, so the innermost one
        // remains.
        if (parents[inner] >= 0 && areas[holder] > areas[parents[inner]]) return;
        if (boxesApart(boxes + 4 * inner, boxes + 4 * holder)) return;
        if (areasCancel(areas[inner], areas[holder]) &&
            sameLoopReversed(loops[inner], counts[inner], loops[holder], counts[holder]))
            return;
        if (midpointsInside(loops[inner], counts[inner], loops[holder], counts[holder],
                            boxes + 4 * holder) == -1)
            parents[inner] = holder;
    };
    // Each pair is visited once with the larger as holder, and for equal areas the one of higher
    // index. Area and then index thus grow along a chain of parents, so it cannot run in a circle.
    for (int32_t i = n - 1; i >= 1; --i)
        for (int32_t j = i - 1; j >= 0; --j) {
            if (areas[j] > areas[i])
                tryHold(i, j);
            else
                tryHold(j, i);
        }
    for (int32_t i = 0; i < n; ++i)
        if (parents[i] < 0) depths[i] = 1;
    // A depth is set once the parent's is known, and passes repeat until none is open. If loop 2
    // lies in 1 and 1 in 0, the first pass leaves 2 open and the second gives it depth 3. The
    // absence of circles guarantees the end.
    for (bool open = true; open;) {
        open = false;
        for (int32_t i = n - 1; i >= 0; --i) {
            if (depths[i] >= 0) continue;
            if (depths[parents[i]] >= 0)
                depths[i] = depths[parents[i]] + 1;
            else
                open = true;
        }
    }
    return n;
}

// Merges at places the caller has chosen, without testing whether the bridge crosses anything.
KV_EXPORT int32_t m_a6llinx(const double* outer, int32_t nOuter, int32_t cPosition,
                            const double* hole, int32_t nHole, int32_t hPosition, double* out,
                            int32_t capacity, int32_t* count)
{
    if (nOuter + nHole + 2 > capacity) return fail(1);
    const int32_t no = withoutRepeat(outer, nOuter);
    const int32_t nh = withoutRepeat(hole, nHole);
    // Positions index coordinates, not points: position 6 is point 3. A position on a closing copy
    // is refused, because the copy is not part of the merged loop.
    const int32_t c = cPosition / 2, h = hPosition / 2;
    if (c < 0 || c >= no || h < 0 || h >= nh) return fail(2);
    *count = merge(outer, no, c, hole, nh, h, out);
    return 0;
}

KV_EXPORT int32_t m_a6llinxEx(const double* outer, int32_t nOuter, const double* hole,
                              int32_t nHole, double* out, int32_t capacity, int32_t* count)
{
    const int32_t s = kv::a6::bridgeHole(outer, nOuter, hole, nHole, out, capacity, count);
    return s == 0 ? 0 : fail(s);
}

KV_EXPORT int32_t m_a6llin(const double* outer, int32_t nOuter, const double* hole,
                           int32_t nHole, double* out, int32_t capacity, int32_t* count)
{
    return m_a6llinxEx(outer, nOuter, hole, nHole, out, capacity, count);
}

// Turns a stream of outer loops and holes into one of outer loops with their holes bridged in. A
// stream with one record or without a loop of negative area is passed on unchanged.
KV_EXPORT int32_t m_a6llsx(const uint64_t* in, int32_t inWords, uint64_t* out,
                           int32_t capacity, int32_t* written)
{
    auto copyThrough = [&]() -> int32_t {
        if (inWords > capacity) return fail(1);
        // memmove, since the two streams may overlap when nothing is merged.
        if (out != in) std::memmove(out, in, sizeof(uint64_t) * static_cast<size_t>(inWords));
        *written = inWords;
        return 0;
    };
    if (inWords <= 0 || recordCount(in[0]) + 1 >= inWords) return copyThrough();
    bool anyHole = false;
    for (int32_t w = 0; w < inWords; w += 1 + recordCount(in[w])) {
        double area = 0;
        if (m_a6par(reinterpret_cast<const double*>(in + w + 1), recordCount(in[w]) / 2, &area) == 0 &&
            area < 0)
            anyHole = true;
    }
    if (!anyHole) return copyThrough();

    kv::WorkLevel level("a6llsx");
    int32_t records = 0;
    for (int32_t w = 0; w < inWords; w += 1 + recordCount(in[w])) ++records;
    const uint64_t* src = in;
    // Merged loops are longer than their parts and would overwrite records not yet read. Working
    // in place therefore reads from a copy; otherwise out must be apart from in.
    if (out == in) {
        double* copy = nullptr;
        if (m_adgwbd(inWords, &copy) != 0) return fail(10);
        std::memcpy(copy, in, sizeof(uint64_t) * static_cast<size_t>(inWords));
        src = reinterpret_cast<const uint64_t*>(copy);
    }
    void** addr = nullptr;
    int32_t* counts = nullptr;
    double* areas = nullptr;
    double* boxes = nullptr;
    int32_t* parents = nullptr;
    int32_t* holes = nullptr;
    double* mergeArea = nullptr;
    // A merged loop holds at most every point of the stream and two more a
    // hole: no more than inWords + 3 x records doubles, however large the
    // caller's capacity.
    const int64_t mergeRoom = std::min<int64_t>(capacity, int64_t{inWords} + 3 * int64_t{records} + 2);
    if (m_adgwba(records, &addr) != 0 || m_adgwbd(records, &areas) != 0 ||
        m_adgwbd(4 * records, &boxes) != 0 || m_adgwbl(records, &counts) != 0 ||
        m_adgwbl(records, &parents) != 0 || m_adgwbl(records, &holes) != 0 ||
        m_adgwbd(mergeRoom > 0 ? static_cast<int32_t>(mergeRoom) : 1, &mergeArea) != 0)
        return fail(10);
    // From here on loops are numbered by kept, not by record: records with fewer than 3 points or
    // without an area drop out of the numbering and of the output.
    int32_t kept = 0;
    for (int32_t w = 0; w < inWords; w += 1 + recordCount(src[w])) {
        const double* p = reinterpret_cast<const double*>(src + w + 1);
        const int32_t n = recordCount(src[w]) / 2;
        double area = 0;
        if (n < 3 || m_a6par(p, n, &area) != 0) continue;
        addr[kept] = const_cast<double*>(p);
        counts[kept] = n;
        areas[kept] = area;
        m_a6lsq(p, n, boxes + 4 * kept);
        ++kept;
    }
    const double* const* loops = reinterpret_cast<const double* const*>(addr);
    m_a6llRelation(loops, counts, kept, areas, boxes, parents);

    // Each outer loop's holes, listed from the last record to the first.
    int32_t* holeStart = nullptr;
    int32_t* tree = nullptr;
    void** holeAddr = nullptr;
    int32_t* holeCount = nullptr;
    if (m_adgwbl(kept + 2, &holeStart) != 0 || m_adgwbl(6 * kept + 8, &tree) != 0 ||
        m_adgwba(kept + 1, &holeAddr) != 0 || m_adgwbl(kept + 1, &holeCount) != 0)
        return fail(10);
    const double** hole = const_cast<const double**>(reinterpret_cast<double**>(holeAddr));
    // Counts go in two places beyond the parent. After the sums, entry p + 1 is the start of p's
    // holes, and filling moves it to their end, so that p's range finally runs from entry p to
    // entry p + 1.
    std::fill(holeStart, holeStart + kept + 2, 0);
    for (int32_t k = 0; k < kept; ++k)
        if (parents[k] >= 0) ++holeStart[parents[k] + 2];
    for (int32_t j = 2; j <= kept + 1; ++j) holeStart[j] += holeStart[j - 1];
    // With 3 loops, of which 1 and 2 lie in 0, the starts are 0, 0, 2, 2, 2 before this loop. It
    // stores 2 and then 1, and leaves 0, 2, 2, 2, 2, so loop 0 owns places 0 and 1.
    for (int32_t k = kept - 1; k >= 0; --k)
        if (parents[k] >= 0) holes[holeStart[parents[k] + 1]++] = k;

    int32_t words = 0;
    for (int32_t j = kept - 1; j >= 0; --j) {
        // Holes reach the output through their outer loop. One that found no parent is in no list
        // and is left out.
        if (areas[j] < 0) continue;
        int32_t* ordered = holes + holeStart[j];
        const int32_t nh = holeStart[j + 1] - holeStart[j];
        // Bridges run to the left, so holes further left should already belong to the outline when
        // a hole is bridged; otherwise a bridge could cut through one.
        leftmostFirst(ordered, nh, boxes, tree);
        const double* current = loops[j];
        int32_t c = counts[j];
        // The word before the slot is left for the header, written once the final count is known.
        double* slot = reinterpret_cast<double*>(out + words + 1);
        // The merges alternate between the scratch and the slot so that the
        // last lands in the slot.
        const int32_t slotRoom = (capacity - words - 1) / 2;
        const int32_t scratchRoom = static_cast<int32_t>(mergeRoom / 2);
        int32_t s = -1;
        if (nh >= 2) {
            // Has to agree with the alternation in the loop below: the merge of hole q goes to the
            // slot when nh - q is odd, so for odd nh the even holes get the slot's room.
            const int32_t rooms[2] = {nh % 2 == 1 ? slotRoom : scratchRoom,
                                      nh % 2 == 1 ? scratchRoom : slotRoom};
            for (int32_t q = 0; q < nh; ++q) hole[q] = loops[ordered[q]], holeCount[q] = counts[ordered[q]];
            // A result of -1 sends the same holes through the loop below, starting from loops[j]
            // and c again, so c must still hold the outer loop's count then.
            s = kv::a6::bridgeHoles(current, c, hole, holeCount, nh, rooms, slot, &c);
            if (s > 0) return fail(s);
            if (s == 0) current = slot;
        }
        for (int32_t q = 0; q < nh && s != 0; ++q) {
            // For 3 holes the targets are slot, scratch, slot. The target is thus never the array
            // that holds the current loop, as bridgeHole requires.
            const bool toSlot = (nh - q) % 2 == 1;
            double* dest = toSlot ? slot : mergeArea;
            int32_t merged = 0;
            if (const int32_t st = kv::a6::bridgeHole(current, c, loops[ordered[q]],
                                                      counts[ordered[q]], dest,
                                                      toSlot ? slotRoom : scratchRoom, &merged))
                return fail(st);
            current = dest;
            c = merged;
        }
        // An outer loop without holes has not been measured against the room yet, and its points
        // are still in the input.
        if (words + 1 + 2 * c > capacity) return fail(1);
        out[words] = closedPolylineHeader(2 * c);
        if (current != slot) std::memmove(slot, current, sizeof(double) * 2 * static_cast<size_t>(c));
        words += 1 + 2 * c;
    }
    *written = words;
    return 0;
}

// Joins one hole into one outer loop, whatever their directions. capacity and left count doubles,
// while the counts handed back are points.
KV_EXPORT int32_t m_a6llss(const double* outer, int32_t nOuter, const double* hole,
                           int32_t nHole, double* out, int32_t capacity, int32_t* counts,
                           int32_t loopCapacity, int32_t* loops)
{
    kv::WorkLevel level("a6llss");
    const int32_t streamWords = 2 * (nOuter + nHole) + 2;
    const int32_t resultWords = 2 * capacity + 2000;
    double* stream = nullptr;
    double* result = nullptr;
    if (m_adgwbd(streamWords, &stream) != 0 || m_adgwbd(resultWords, &result) != 0)
        return fail(10);
    double outerArea = 0, holeArea = 0;
    m_a6par(outer, nOuter, &outerArea);
    m_a6par(hole, nHole, &holeArea);
    uint64_t* s = reinterpret_cast<uint64_t*>(stream);
    s[0] = closedPolylineHeader(2 * nOuter);
    // The stream tells outer loops from holes by the sign of their area, so the outer loop is
    // reversed if negative and the hole if it is not.
    if (outerArea < 0)
        m_a6rvrs(outer, 2 * nOuter, 2, stream + 1);
    else
        std::memcpy(stream + 1, outer, sizeof(double) * 2 * static_cast<size_t>(nOuter));
    s[1 + 2 * nOuter] = closedPolylineHeader(2 * nHole);
    if (holeArea >= 0)
        m_a6rvrs(hole, 2 * nHole, 2, stream + 2 + 2 * nOuter);
    else
        std::memcpy(stream + 2 + 2 * nOuter, hole, sizeof(double) * 2 * static_cast<size_t>(nHole));
    uint64_t* r = reinterpret_cast<uint64_t*>(result);
    int32_t words = 0;
    if (const int32_t st = m_a6llsx(s, streamWords, r, resultWords, &words)) return fail(st);
    *loops = 0;
    int32_t left = capacity, used = 0;
    for (int32_t w = 0; w < words; w += 1 + recordCount(r[w])) {
        const int32_t nd = recordCount(r[w]);
        left -= nd;
        // Loops copied before the room ran out stay in out, and *loops tells how many there are.
        if (left < 0 || *loops >= loopCapacity) return fail(1);
        const double* p = result + w + 1;
        // The result gets back the direction that the caller's outer loop had.
        if (outerArea > 0)
            std::memcpy(out + used, p, sizeof(double) * static_cast<size_t>(nd));
        else
            m_a6rvrs(p, nd, 2, out + used);
        counts[(*loops)++] = nd / 2;
        used += nd;
    }
    return 0;
}

// Compares two loops by shape: corner turns and side lengths do not depend on place, rotation or
// starting point. The answer is in *result, 0 for equal and 1 for different; the return value
// reports failures.
KV_EXPORT int32_t m_a6llcn(const double* p1, int32_t n1, const double* p2, int32_t n2,
                           int32_t* result)
{
    double a1 = 0, a2 = 0;
    m_a6par(p1, n1, &a1);
    m_a6par(p2, n2, &a2);
    // Areas carry their sign, so two equal shapes running in opposite directions already differ
    // here, unless the area is tiny.
    if (std::fabs(a1 - a2) > eps2()) {
        *result = 1;
        return 0;
    }
    *result = 0;
    kv::WorkLevel level("a6llcn");
    // pts holds the real corners, turn the cosine and sine of the change of direction at each, len
    // the squared distance to the next corner.
    struct Clean {
        double* pts;
        double* turn;
        double* len;
        int32_t n;
    } loop[2];
    const double* src[2] = {p1, p2};
    const int32_t cnt[2] = {n1, n2};
    for (int t = 0; t < 2; ++t) {
        const int32_t n = cnt[t];
        if (n < 2) {
            *result = 1;
            return 0;
        }
        Clean& c = loop[t];
        if (m_adgwbd(2 * (n + 1), &c.pts) != 0 || m_adgwbd(2 * (n + 1), &c.turn) != 0 ||
            m_adgwbd(n + 1, &c.len) != 0)
            return fail(10);
        std::memcpy(c.pts, src[t], sizeof(double) * 2 * static_cast<size_t>(n));
        int32_t m = n;
        const double dx = c.pts[2 * (n - 1)] - c.pts[0], dy = c.pts[2 * (n - 1) + 1] - c.pts[1];
        // A loop given without its closing copy gets one, so that its last side is walked like the
        // others. That is why the arrays have room for n + 1 points.
        if (dx * dx + dy * dy > eps2()) {
            c.pts[2 * n] = c.pts[0];
            c.pts[2 * n + 1] = c.pts[1];
            m = n + 1;
        }
        auto unit = [](double x, double y, double* u) {
            const double l = std::sqrt(x * x + y * y);
            u[0] = l > 0 ? x / l : 0;
            u[1] = l > 0 ? y / l : 0;
        };
        // The first side's direction is saved now because the corners found overwrite pts from its
        // start, while the last point needs it for its own turn.
        double first[2];
        unit(c.pts[2] - c.pts[0], c.pts[3] - c.pts[1], first);
        double u[2] = {first[0], first[1]};
        int32_t corners = 0;
        // Corners are written behind the point being read, as at most k - 1 have been found so
        // far. The list begins with the second point: the square (0, 0), (2, 0), (2, 2), (0, 2)
        // gives (2, 0), (2, 2), (0, 2), (0, 0).
        for (int32_t k = 1; k < m; ++k) {
            const double v[2] = {c.pts[2 * k], c.pts[2 * k + 1]};
            double e[2];
            if (k + 1 < m) {
                e[0] = c.pts[2 * k + 2] - v[0];
                e[1] = c.pts[2 * k + 3] - v[1];
            } else {
                e[0] = first[0];
                e[1] = first[1];
            }
            const double cross = u[0] * e[1] - u[1] * e[0];
            // A point on a straight run or before a side without length is no corner; u stays as
            // it is. Past this test le is greater than zero, so the divisions are defined.
            if (std::fabs(cross) <= eps()) continue;
            const double le = std::sqrt(e[0] * e[0] + e[1] * e[1]);
            c.pts[2 * corners] = v[0];
            c.pts[2 * corners + 1] = v[1];
            // At the square's corner (2, 0), u is (1, 0) and e is (0, 2): cross and le are both 2,
            // and the turn is (0, 1), a quarter turn to the left.
            c.turn[2 * corners] = (u[0] * e[0] + u[1] * e[1]) / le;
            c.turn[2 * corners + 1] = cross / le;
            ++corners;
            u[0] = e[0] / le;
            u[1] = e[1] / le;
        }
        c.n = corners;
    }
    if (loop[0].n != loop[1].n) {
        *result = 1;
        return 0;
    }
    const int32_t n = loop[0].n;
    for (auto& c : loop)
        for (int32_t k = 0; k < n; ++k) {
            const double* a = c.pts + 2 * k;
            const double* b = c.pts + 2 * ((k + 1) % n);
            c.len[k] = (b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]);
        }
    constexpr double kLimit = 1e-4;
    // Each corner of the second loop is tried as the partner of the first loop's corner 0. Two
    // loops without corners never enter this loop and count as different.
    for (int32_t s = 0; s < n; ++s) {
        bool same = true;
        for (int32_t m = 0; m < n && same; ++m) {
            const int32_t q = (s + m) % n;
            // The sine alone would not do: it is the same for a turn of 45 and of 135 degrees. The
            // cosine tells them apart.
            same = std::fabs(loop[0].turn[2 * m] - loop[1].turn[2 * q]) <= kLimit &&
                   std::fabs(loop[0].turn[2 * m + 1] - loop[1].turn[2 * q + 1]) <= kLimit &&
                   std::fabs(loop[0].len[m] - loop[1].len[q]) <= kLimit;
        }
        if (same) return 0;
    }
    *result = 1;
    return 0;
}

// Finds the pieces of a line that lie in both loops. The line is cut with each loop into pieces of
// 4 doubles, two end points, and the two lists are then intersected.
KV_EXPORT int32_t m_a6llrs(const double* p1, int32_t n1, const double* box1, const double* p2,
                           int32_t n2, const double* box2, const double* line, double* out,
                           int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("a6llrs");
    *written = 0;
    double* in1 = nullptr;
    double* in2 = nullptr;
    if (m_adgwbd(4 * n1 + 4, &in1) != 0 || m_adgwbd(4 * n2 + 4, &in2) != 0) return fail(10);
    int32_t c1 = 0, c2 = 0;
    if (const int32_t s = m_a6lcr2(p1, n1, box1, line, in1, 4 * n1 + 4, &c1)) return fail(s);
    // Less than one piece means that the line misses the loop; the call succeeds with nothing
    // written.
    if (c1 < 4) return 0;
    if (const int32_t s = m_a6lcr2(p2, n2, box2, line, in2, 4 * n2 + 4, &c2)) return fail(s);
    if (c2 < 4) return 0;
    const double L[2] = {line[2] - line[0], line[3] - line[1]};
    // Negative when a comes before b in the line's direction. The value is scaled by the line's
    // length, so just its sign is used.
    auto along = [&](const double* a, const double* b) {
        return L[0] * (a[0] - b[0]) + L[1] * (a[1] - b[1]);
    };
    int32_t w = 0;
    for (int32_t r = 0; r + 4 <= c1; r += 4) {
        const double* R0 = in1 + r;
        const double* R1 = in1 + r + 2;
        for (int32_t s = 0; s + 4 <= c2; s += 4) {
            const double* S0 = in2 + s;
            const double* S1 = in2 + s + 2;
            const double* from;
            if (along(S0, R0) < 0) {
                if (along(S1, R0) < 0) continue;
                from = R0;
            } else {
                // Leaving the inner loop takes for granted that the second list is ordered along
                // the line: later pieces start even further on.
                if (along(S0, R1) > 0) break;
                from = S0;
            }
            // The common part ends at whichever end comes first. Pieces from 0 to 4 and from 3 to
            // 6 share 3 to 4.
            const double* to = along(S1, R1) < 0 ? S1 : R1;
            if (w + 4 > capacity) return fail(1);
            out[w] = from[0], out[w + 1] = from[1], out[w + 2] = to[0], out[w + 3] = to[1];
            const double dx = to[0] - from[0], dy = to[1] - from[1];
            // A piece that is too short is not counted and the next one overwrites it. Pieces from
            // 0 to 4 and from 4 to 6 meet in one point and add nothing, though the room for 4
            // doubles must exist even then.
            if (dx * dx + dy * dy >= eps()) w += 4;
        }
    }
    *written = w;
    return 0;
}

// Splits a polyline into segments, traces these into loops and hands on the loops of one direction
// that have a noticeable area.
KV_EXPORT int32_t m_a6lglp(const double* points, int32_t n, int32_t flag, double* out,
                           int32_t* counts, int32_t* loops, int32_t pointCapacity,
                           int32_t loopCapacity, int32_t* total)
{
    kv::WorkLevel level("a6lglp");
    const int32_t e = n > 1 ? n - 1 : 0;
    double* segments = nullptr;
    double* traced = nullptr;
    int32_t* tracedCounts = nullptr;
    // A polyline of n points has n - 1 sides at 4 doubles each. The trace may give up to 8 points
    // and 4 loops per side, which matches the limits passed to it.
    if (m_adgwbd(4 * e + 4, &segments) != 0 || m_adgwbd(16 * e + 16, &traced) != 0 ||
        m_adgwbl(4 * e + 4, &tracedCounts) != 0)
        return fail(10);
    int32_t m = 0;
    m_a6ldss(0, points, n, segments, &m);
    int32_t nt = 0, tt = 0;
    if (const int32_t s = kv::a6::traceSegments(segments, m, traced, tracedCounts, &nt, 8 * e,
                                                4 * e, &tt))
        return fail(s);
    *loops = 0;
    *total = 0;
    const double* p = traced;
    for (int32_t i = 0; i < nt; ++i) {
        const int32_t c = tracedCounts[i];
        double area = 0;
        if (m_a6par(p, c, &area) == 0) {
            // With flag -1 the loops of negative area are kept instead of the positive ones. The
            // points themselves are not reversed.
            if (flag == -1) area = -area;
            if (area > eps2()) {
                // Both limits are tested before copying, so *loops and *total describe complete
                // loops even after a 1.
                if (*loops + 1 > loopCapacity) return fail(1);
                if (*total + c > pointCapacity) return fail(1);
                std::memcpy(out + 2 * *total, p, sizeof(double) * 2 * static_cast<size_t>(c));
                counts[(*loops)++] = c;
                *total += c;
            }
        }
        // The traced loops lie one after another, so the pointer moves on past rejected ones too.
        p += 2 * c;
    }
    return 0;
}

// Unit normal of the plane through the first three points, three doubles each; later points are
// not read.
KV_EXPORT int32_t m_a6lgvz(const double* points, int32_t n, double* normal)
{
    if (n < 3) return fail(1);
    const double* a = points;
    const double* b = points + 3;
    const double* c = points + 6;
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                         u[0] * v[1] - u[1] * v[0]};
    // Fails for a plane parallel to the z axis and also for three points on one line, where w is
    // zero. The length below is therefore not zero.
    if (std::fabs(w[2]) <= eps()) return fail(1);
    double len = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    // A negative length turns the normal over, so its z is positive whatever the direction of the
    // points. For (0, 0, 0), (0, 1, 0), (1, 0, 0), w has z = -1 and the division by -1 gives 1.
    if (w[2] <= -eps()) len = -len;
    for (int k = 0; k < 3; ++k) normal[k] = w[k] / len;
    return 0;
}

}  // extern "C"
