// Binding of the loops of a union: edges that run both ways between two
// vertices cancel, and what remains is walked into closed loops turning as
// far right as possible (a8lgBl, a8lgBlCancel, a8lgBlWalk, a8EdgeSame).
#include "hlwa6/arc.h"
#include "hlwa6/vector.h"
#include "loopkernel.h"
#include "solid/kinds.h"
#include "solid/planeloops.h"

namespace kv::solid::loops {
namespace {

// A vertex list: the entries starting there, count-prefixed in one area.
int32_t* listOf(int32_t* lists, const int32_t* starts, int32_t v) { return lists + starts[v]; }
// at counts from 0 and must be below list[0]. The last entry fills the gap, so the order is not
// kept: {3, a, b, c} with at = 0 becomes {2, c, b}.
void takeOut(int32_t* list, int32_t at)
{
    list[1 + at] = list[list[0]];
    --list[0];
}

// The direction of travel at an entry's end, pointing back along it, and
// at a candidate's start.
void backAtEnd(const double* rec, double* d) { leavingDirection(rec, 1, d); }
void aheadAtStart(const double* rec, double* d) { leavingDirection(rec, 0, d); }

}  // namespace
}  // namespace kv::solid::loops

using namespace kv::solid;
using namespace kv::solid::loops;

// Gives 0 for the same edge run the same way, 1 for a different one and -1 for a kind it does not
// compare. Two polylines never give 0, so a8lgBlCancel leaves them in the lists.
extern "C" KV_EXPORT int32_t a8EdgeSame(const double* a, const double* b)
{
    if (codeAt(a) != codeAt(b) || countAt(a) != countAt(b)) return 1;
    const int32_t n = countAt(a);
    int32_t from = 1, to = n;
    switch (codeAt(a)) {
    case kSeg: to = 4; break;
    case kArc:
    case kEllArc: to = n - 1; break;
    case kBezier: from = 2; break;
    default: return -1;
    }
    for (int32_t i = from; i <= to; ++i) {
        const double d = a[i] - b[i];
        // The squared difference is tested, so each value may be off by about 0.0316.
        if (d * d > 0.001) return 1;
    }
    return 0;
}

// An edge e from c to v cancels against an f from v to c whose reverse equals e. classes[e + 1]
// serves as e's end vertex, so entries must be in loop order with a repeat of the first member
// closing each loop. lists is changed in place, and on failure the pairs already found stay
// removed.
extern "C" KV_EXPORT int32_t a8lgBlCancel(const double* const* members, const int32_t* classes,
                                          const int32_t* starts, int32_t* lists, int32_t nv, double* cancelled,
                                          int32_t room, int32_t* written)
{
    kv::WorkLevel level("a8lgBlCa");
    double local[100];
    int32_t w = 0;
    for (int32_t c = 0; c < nv; ++c) {
        int32_t* lc = listOf(lists, starts, c);
        for (int32_t i = lc[0] - 1; i >= 0; --i) {
            // A pair taken from this one list shortens it by two, so i can point past its end:
            // with three entries, i = 2 and j = 0 leave one, and i = 1 is skipped.
            if (i >= lc[0]) continue;
            const int32_t e = lc[1 + i];
            const int32_t v = classes[e + 1];
            int32_t* lv = listOf(lists, starts, v);
            for (int32_t j = lv[0] - 1; j >= 0; --j) {
                const int32_t f = lv[1 + j];
                // An edge that closes on itself, such as a full arc, starts and ends at c and
                // would otherwise be compared with itself.
                if (f == e || classes[f + 1] != c) continue;
                const double* rf = members[f];
                const int32_t words = static_cast<int32_t>(recordWords(rf));
                double* twin = local;
                if (words > 100 && takeDoubles(words, &twin)) return kv::fail(10);
                {
                    StatusKeeper keep;
                    if (a8rvce(rf, words, twin) != 0) continue;
                }
                if (a8EdgeSame(twin, members[e]) != 0) continue;
                if (cancelled) {
                    const int32_t ew = static_cast<int32_t>(recordWords(members[e]));
                    if (w + ew > room) return kv::fail(1);
                    std::memcpy(cancelled + w, members[e], static_cast<size_t>(ew) * sizeof(double));
                    w += ew;
                }
                // f leaves v's list and e leaves c's list; when both are one
                // list, the later place goes first so the earlier one holds.
                if (lv == lc) {
                    // With entries a, b, c, i = 0 and j = 2, taking out place 2 and then place 0
                    // leaves b. The other order would first move c to place 0 and then leave c in
                    // the list instead of b.
                    const int32_t hi = std::max(i, j), lo = std::min(i, j);
                    takeOut(lc, hi);
                    takeOut(lc, lo);
                } else {
                    takeOut(lv, j);
                    takeOut(lc, i);
                }
                break;
            }
        }
    }
    if (written) *written = w;
    return 0;
}

// From each vertex, unused edges are followed until the walk is back at that vertex, and each such
// round becomes one kLoop in out. lists is used up on the way, and written is set only on success.
extern "C" KV_EXPORT int32_t a8lgBlWalk(const double* const* members, const int32_t* classes, const int32_t* starts,
                                        int32_t* lists, int32_t nv, double* out, int32_t room, int32_t* written)
{
    if (const int32_t st = a8lgBlCancel(members, classes, starts, lists, nv, nullptr, 0, nullptr)) return st;
    int64_t w = 0;
    for (int32_t c = 0; c < nv; ++c) {
        int32_t* lc = listOf(lists, starts, c);
        while (lc[0] > 0) {
            if (w + 1 > room) return kv::fail(1);
            // The header needs the word count, known only once the loop closes, so its place is
            // kept free: three segments of 5 words each give a count of 15.
            const int64_t head = w++;
            // The start entry leaves its list, so no entry is walked twice.
            int32_t e = lc[lc[0]];
            --lc[0];
            for (int32_t guard = 0;; ++guard) {
                const int64_t words = recordWords(members[e]);
                if (w + words > room) return kv::fail(1);
                std::memcpy(out + w, members[e], static_cast<size_t>(words) * sizeof(double));
                w += words;
                const int32_t v = classes[e + 1];
                if (v == c) break;
                int32_t* lv = listOf(lists, starts, v);
                if (lv[0] == 0) return kv::fail(7);
                int32_t pick = 0;
                if (lv[0] > 1) {
                    double d[2];
                    backAtEnd(members[e], d);
                    double best = 10, bestKey = 0;
                    pick = -1;
                    for (int32_t j = lv[0] - 1; j >= 0; --j) {
                        const double* cand = members[lv[1 + j]];
                        double s[2], a = 10;
                        aheadAtStart(cand, s);
                        {
                            StatusKeeper keep;
                            m_a6vsagl(d, s, &a);
                        }
                        // Leaving in one direction, the sharper right bend wins.
                        double ref[2] = {s[0], s[1]};
                        bool refSet = true;
                        const double key = curvatureKey(cand, 0, ref, &refSet);
                        // The first candidate is taken whatever its angle, so pick is a valid
                        // place after the loop. Curvature decides only between exactly equal
                        // angles, and a full tie keeps the candidate seen first, the later one in
                        // the list.
                        if (pick < 0 || a < best || (a == best && key < bestKey)) {
                            best = a;
                            bestKey = key;
                            pick = j;
                        }
                    }
                }
                // Read before takeOut, which overwrites this place with the list's last entry.
                e = lv[1 + pick];
                takeOut(lv, pick);
                if (guard > 1 << 28) return kv::fail(7);
            }
            out[head] = header(kLoop, static_cast<int32_t>(w - head - 1));
        }
    }
    *written = static_cast<int32_t>(w);
    return 0;
}

namespace kv::solid::loops {
namespace {

// A member holds the values the walk reads of its kind.
bool wellFormed(const double* h)
{
    // startOf, endOf and a8EdgeSame read fixed places, so the counts must match: a Bezier piece
    // ends at h + 9 and h + 10, hence its 10 values.
    const int32_t n = countAt(h);
    switch (codeAt(h)) {
    case kSeg: return n == 4;
    case kArc: return n == 8;
    case kEllArc: return n == 11;
    case kBezier: return n == 10;
    case kPoly: return n >= 4 && n % 2 == 0;
    default: return false;
    }
}

}  // namespace
}  // namespace kv::solid::loops

// A first pass over the members checks and counts them, so damaged input is refused before arrays
// are taken; a second fills the entries. Their start points are then grouped into vertices, and
// each vertex gets the list of edges leaving it that a8lgBlWalk uses up.
extern "C" KV_EXPORT int32_t a8lgBl(const double* loops, int32_t n, double* out, int32_t room, int32_t* written)
{
    *written = 0;
    if (n == 0) return 0;
    kv::WorkLevel level("a8lgBl");
    // Members of the top-level loops, composites inside them entered.
    auto forMembers = [&](auto visit) {
        for (int64_t pos = 0; pos < n && fits(loops, n, pos); pos += recordWords(loops + pos)) {
            const double* loop = loops + pos;
            if (codeAt(loop) != kLoop) continue;
            const int64_t end = recordWords(loop);
            int32_t k = 0;
            for (int64_t at = 1; at < end && fits(loop, end, at);) {
                const double* h = loop + at;
                // Only the chain's header word is stepped over, so its members are visited as the
                // loop's own.
                if (codeAt(h) == kOpenChain) {
                    at += 1;
                    continue;
                }
                at += recordWords(h);
                const int32_t code = codeAt(h);
                if (code == kSeg || code == kPoly || code == kArc || code == kEllArc || code == kBezier) {
                    visit(h, k == 0);
                    ++k;
                }
            }
            visit(nullptr, false);  // end of the loop
        }
    };
    int32_t members = 0, nLoops = 0;
    bool damaged = false;
    forMembers([&](const double* h, bool) {
        if (h && !wellFormed(h)) damaged = true;
        if (h) ++members;
        else ++nLoops;
    });
    if (damaged) return kv::fail(2);
    const int32_t entries = members + 2 * nLoops;
    const double** rec = nullptr;
    const double** startPts = nullptr;
    int32_t *classes = nullptr, *isClosing = nullptr;
    if (takeAddresses(entries, &rec) || takeAddresses(entries, &startPts) || takeInts(entries, &classes) ||
        takeInts(entries, &isClosing))
        return kv::fail(10);
    int32_t ne = 0;
    const double* first = nullptr;
    forMembers([&](const double* h, bool isFirst) {
        if (h) {
            if (isFirst) first = h;
            rec[ne] = h;
            startPts[ne] = startOf(h);
            isClosing[ne++] = 0;
        } else if (first) {
            // Repeating the first member gives the last one its end vertex. A triangle makes four
            // entries with classes such as 0, 1, 2, 0, and entry 2 then ends at classes[3] = 0.
            rec[ne] = first;
            startPts[ne] = startOf(first);
            isClosing[ne++] = 1;
            first = nullptr;
        }
    });
    int32_t nv = 0;
    m_a6avccp(2, startPts, classes, ne, &nv);
    int32_t *starts = nullptr, *lists = nullptr;
    if (takeInts(nv, &starts) || takeInts(nv + ne, &lists)) return kv::fail(10);
    std::fill(starts, starts + nv, 0);
    // Closing entries are neither counted nor listed; otherwise a loop's first member could be
    // walked twice.
    for (int32_t e = 0; e < ne; ++e)
        if (!isClosing[e]) ++starts[classes[e]];
    // Counts turn into offsets, with one int more per list for its own length: vertices with 2 and
    // 1 edges get starts 0 and 3 and use 5 ints.
    for (int32_t v = 0, at = 0; v < nv; ++v) {
        const int32_t c = starts[v];
        starts[v] = at;
        lists[at] = 0;
        at += 1 + c;
    }
    for (int32_t e = 0; e < ne; ++e)
        if (!isClosing[e]) {
            int32_t* l = lists + starts[classes[e]];
            l[1 + l[0]++] = e;
        }
    return a8lgBlWalk(rec, classes, starts, lists, nv, out, room, written);
}
