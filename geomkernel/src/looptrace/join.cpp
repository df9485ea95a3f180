// Closed polylines joined into outlines: opposite edges cancel, the rest
// is chained again, turning furthest left at a branch point.
//
// Invariants
//  - A use (position that starts an edge) is removed from its class's
//    list at most once; a list stays unordered, a removed entry being
//    replaced by the list's last.
//  - Every point written is its class's representative, the point of the
//    lowest position of that class.
//  - An element's header is filled only when its chain closed; a full
//    output stops with 1 and what was written stays.
#include <cstring>

#include "hlwa6/arc.h"
#include "hlwa6/loop.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "kernel.h"
#include "plane2.h"
#include "scratch.h"

using kv::fail;
using kv::a6::recordCount;
using kv::a6::recordHeader;

namespace {


// Headers and coordinates share one stream of 64-bit words, so the bits of a double are copied
// into the slots, not converted. n counts doubles, and the caller tests the room first.
void putDoubles(uint64_t* out, const double* values, int32_t n)
{
    std::memcpy(out, values, sizeof(double) * static_cast<size_t>(n));
}

// A class's remaining uses: uses[start] entries after the count word.
struct UseList {
    // base[0] is the number of entries, which fill base[1] to base[base[0]]. With {3, 7, 9, 4},
    // removeAt(0) moves the 4 forward and leaves {2, 4, 9}.
    int32_t* base;
    int32_t size() const { return base[0]; }
    int32_t& operator[](int32_t k) { return base[1 + k]; }
    void removeAt(int32_t k)
    {
        base[1 + k] = base[base[0]];
        --base[0];
    }
};

}  // namespace

extern "C" {

// An edge u runs from class i to class e, and its opposite starts in e and ends in i; both uses
// leave their lists together. With a null out the lists are merely reduced, otherwise each
// cancelled pair also yields one segment record.
KV_EXPORT int32_t m_a6gtlcx(int32_t dim, const double* const* points, const int32_t* classes,
                            const int32_t* start, int32_t* uses, int32_t nClasses,
                            uint64_t* out, int32_t capacity, int32_t* written)
{
    int32_t words = 0;
    for (int32_t i = 0; i < nClasses; ++i) {
        UseList mine{uses + start[i]};
        // The step is clamped to the current size because a pair inside one class shortens this
        // list by two. With size 3, k = 2 and partner 0, one entry is left and the scan goes on at
        // min(2, 1) - 1 = 0.
        for (int32_t k = mine.size() - 1; k >= 0; k = (k < mine.size() ? k : mine.size()) - 1) {
            const int32_t u = mine[k];
            const int32_t e = classes[u + 1];
            UseList theirs{uses + start[e]};
            int32_t partner = -1;
            for (int32_t j = theirs.size() - 1; j >= 0; --j) {
                // A use whose edge starts and ends in one class would otherwise find itself as its
                // own opposite.
                if (e == i && j == k) continue;
                if (classes[theirs[j] + 1] == i) {
                    partner = j;
                    break;
                }
            }
            if (partner < 0) {
                // An edge inside one class with no twin has no length: drop it.
                if (e == i) mine.removeAt(k);
                continue;
            }
            const int32_t v = theirs[partner];
            if (e == i) {
                // The larger index goes first: removing the smaller one first would pull the last
                // entry forward and could leave the larger index past the end.
                mine.removeAt(k > partner ? k : partner);
                mine.removeAt(k > partner ? partner : k);
            } else {
                theirs.removeAt(partner);
                mine.removeAt(k);
            }
            if (out) {
                const int32_t need = 1 + 2 * dim;
                // The pair has already left the lists when the room runs out, so uses cannot serve
                // for a second try after a 1.
                if (words + need > capacity) return fail(1);
                out[words] = recordHeader(dim == 2 ? 10005 : 5, 2 * dim);
                putDoubles(out + words + 1, points[u], dim);
                putDoubles(out + words + 1 + dim, points[u + 1], dim);
                words += need;
            }
            (void)v;
        }
    }
    *written = words;
    return 0;
}

// Consumes the uses that remain after cancelling. Each step takes one use out of a list, so the
// chains must end, and on success all lists are empty.
KV_EXPORT int32_t m_a6gtlax(int32_t dim, const double* const* points, const int32_t* classes,
                            int32_t nPositions, const int32_t* start, int32_t* uses,
                            int32_t nClasses, uint64_t* out, int32_t capacity,
                            int32_t* written)
{
    kv::WorkLevel level("a6gtlax");
    void** reps = nullptr;
    kv::a6::Scratch<void*> repStore;
    if (!repStore.take(nClasses, &reps)) return fail(7);
    for (int32_t c = 0; c < nClasses; ++c) reps[c] = nullptr;
    // Positions are walked upwards and a filled entry is kept, which makes the lowest position the
    // representative.
    for (int32_t p = 0; p < nPositions; ++p)
        if (!reps[classes[p]]) reps[classes[p]] = const_cast<double*>(points[p]);
    auto rep = [&](int32_t c) { return static_cast<const double*>(reps[c]); };

    int32_t words = 0;
    for (int32_t i = 0; i < nClasses; ++i) {
        UseList first{uses + start[i]};
        while (first.size() > 0) {
            // The header's word is reserved before its count is known. The room test ahead of the
            // first point covers this word too.
            const int32_t head = words++;
            const int32_t firstPoint = words;
            int32_t u = first[first.size() - 1];
            first.removeAt(first.size() - 1);
            for (;;) {
                const int32_t c = classes[u];
                if (words + dim > capacity) return fail(1);
                putDoubles(out + words, rep(c), dim);
                words += dim;
                const int32_t e = classes[u + 1];
                // A chain ends as soon as it is back in its starting class, so several loops
                // meeting there become separate elements. A triangle in the plane writes 4 points,
                // the first one repeated, and its header counts 8 words.
                if (e == i) {
                    if (words + dim > capacity) return fail(1);
                    std::memcpy(out + words, out + firstPoint, sizeof(double) * dim);
                    words += dim;
                    out[head] = recordHeader(dim == 2 ? 10008 : 8, words - head - 1);
                    break;
                }
                UseList next{uses + start[e]};
                // Nothing leaves the class that the chain has reached, so it cannot be closed.
                if (next.size() == 0) return fail(7);
                int32_t pick = next.size() - 1;
                if (next.size() > 1) {
                    if (dim != 2) return fail(7);
                    const double* at = rep(e);
                    // Both directions point away from the branch point, one back to where the
                    // chain came from and one to the candidate's end. The largest angle between
                    // them is the furthest left turn.
                    const double back[2] = {rep(c)[0] - at[0], rep(c)[1] - at[1]};
                    double best = -1;
                    pick = -1;
                    for (int32_t k = next.size() - 1; k >= 0; --k) {
                        const double* to = rep(classes[next[k] + 1]);
                        const double cand[2] = {to[0] - at[0], to[1] - at[1]};
                        double angle = -0.5;  // no direction: taken only when alone
                        if (cand[0] != 0 || cand[1] != 0) {
                            if (m_a6vsagl(back, cand, &angle) != 0) angle = -0.5;
                        }
                        // The strict comparison leaves a tie with the entry scanned first, the one
                        // nearer the list's end.
                        if (pick < 0 || angle > best) {
                            best = angle;
                            pick = k;
                        }
                    }
                }
                u = next[pick];
                next.removeAt(pick);
            }
        }
    }
    *written = words;
    return 0;
}

KV_EXPORT int32_t m_a6gtl(const uint64_t* in, int32_t inWords, uint64_t* out,
                          int32_t capacity, int32_t* written)
{
    *written = 0;
    if (inWords <= 0) return 0;
    kv::WorkLevel level("a6gtl");
    int32_t records = 0;
    for (int32_t w = 0; w < inWords; w += 1 + recordCount(in[w])) ++records;
    // Each record gives at most one point per two words and one closing position more.
    const int32_t room = records + inWords / 2 + 1;
    int32_t* counts = nullptr;
    void** addresses = nullptr;
    int32_t* classes = nullptr;
    kv::a6::Scratch<int32_t> countStore, classStore, startStore, useStore;
    kv::a6::Scratch<void*> addressStore;
    if (!countStore.take(records, &counts) || !addressStore.take(room, &addresses) ||
        !classStore.take(room, &classes))
        return fail(10);
    int32_t positions = 0, r = 0;
    for (int32_t w = 0; w < inWords; w += 1 + recordCount(in[w])) {
        const int32_t n = recordCount(in[w]) / 2;
        if (n <= 0) continue;  // a record without points has no edge
        // Positions are addresses into the input and no coordinates are copied. The chaining step
        // still reads them while it writes, so out must not overlap in.
        const double* pts = reinterpret_cast<const double*>(in + w + 1);
        for (int32_t k = 0; k < n; ++k) addresses[positions++] = const_cast<double*>(pts + 2 * k);
        int32_t c = n;
        // An open record gets its first point's address again, so that its last edge exists: 4
        // corners become 5 positions and 4 edges.
        if ((pts[2 * (n - 1)] != pts[0] || pts[2 * (n - 1) + 1] != pts[1])) {
            addresses[positions++] = const_cast<double*>(pts);
            ++c;
        }
        counts[r++] = c;
    }
    // Records without points were skipped, so the count must match the entries of counts that were
    // filled.
    records = r;
    const double* const* pts = reinterpret_cast<const double* const*>(addresses);
    int32_t nClasses = 0;
    m_a6avccp(2, pts, classes, positions, &nClasses);
    int32_t* start = nullptr;
    int32_t* uses = nullptr;
    // uses needs a count word per class beside the entries for the positions.
    if (!startStore.take(int64_t{nClasses} + 1, &start) ||
        !useStore.take(int64_t{nClasses} + positions + 1, &uses))
        return fail(10);
    if (m_a6trppx(classes, nClasses, counts, records, start, uses) != 0) return fail(10);
    int32_t none = 0;
    if (const int32_t s = m_a6gtlcx(2, pts, classes, start, uses, nClasses, nullptr, 0, &none))
        return fail(s);
    if (const int32_t s = m_a6gtlax(2, pts, classes, positions, start, uses, nClasses, out,
                                    capacity, written))
        return fail(s);
    return 0;
}

}  // extern "C"
