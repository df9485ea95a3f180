// The face cuts of the 2D engine: figure 1's near faces cut by figure 2's
// along a sweep over x, and for a union figure 2's faces cut by what figure
// 1's edges left on them, each piece sorted by the side of the other figure.
//
// Invariants
//  - Scratch lives on the heap and is freed on every exit; the piece tables
//    grow inside the engine's level, directly behind themselves.
//  - A segment buffer too small for avpc22's parts is grown and the call
//    repeated: the parts of one face pair are never lost.
#include <algorithm>
#include <cmath>
#include <vector>

#include "boxgrid.h"
#include "engines_internal.h"

using namespace kv::booleans::engines;

namespace {

// Width of one row of the piece table. Column 1 holds the plain loop, which sortPieces reads.
constexpr int32_t kColumns2D = 3;

// Parallel tables of a 2D face set: records, plain loops, 4-double boxes,
// contexts.
struct Tables2D {
    const double** faces;
    const double** plain;
    double** boxes;
    const double** contexts;

    // A face is known by its position alone, so its entries must move together. contexts may be
    // null and is then left out.
    void swap(int32_t i, int32_t j) const
    {
        std::swap(faces[i], faces[j]);
        std::swap(plain[i], plain[j]);
        std::swap(boxes[i], boxes[j]);
        if (contexts) std::swap(contexts[i], contexts[j]);
    }
};

// Swaps whole rows. The 64-bit factor keeps the index from overflowing in a long table.
void swapPiece(const double** table, int32_t i, int32_t j)
{
    for (int32_t c = 0; c < kColumns2D; ++c)
        std::swap(table[int64_t{kColumns2D} * i + c], table[int64_t{kColumns2D} * j + c]);
}

// avpc22 into seg from used, the buffer grown while it reports it full.
int32_t clipInto(const double* clip, const double* clipBox, const double* other, std::vector<double>& seg, int32_t used,
                 int32_t* count)
{
    // Status 1 means that the buffer is full; any other status goes back to the caller. resize
    // keeps the parts before used but may move the buffer, so the address is formed anew on each
    // pass. The added 4000 makes even an empty buffer grow: 4000 becomes 12000, then 28000.
    for (;;) {
        const int32_t room = static_cast<int32_t>(seg.size()) - used;
        const int32_t st = avpc22(clip, clipBox, other, seg.data() + used, room, count);
        if (st != 1) return st;
        seg.resize(seg.size() * 2 + 4000);
    }
}

// Sorts the pieces: inside the other figure in front (an undecided piece
// counts as inside), insideEnd their end. Each piece is tested against the
// faces whose boxes meet its own, in table order, as against them all.
int32_t sortPieces(avPieceList* list, const double** table, const avFaceSet* other, const double* const* plain,
                   double* const* boxes)
{
    const double e = eps();
    BoxGrid<2> grid(boxes, other->faceCount);
    std::vector<int32_t> near;
    std::vector<const double*> nearPlain;
    std::vector<double*> nearBoxes;
    int32_t end = list->pieceCount;
    // Pieces before p are inside, those from end on are outside, those between are still open. The
    // walk starts at 0, so it sorts the whole list and not only pieces added last.
    for (int32_t p = 0; p < end;) {
        const double* piece = table[int64_t{kColumns2D} * p + 1];
        const int32_t n = valuesOf(piece) / 2;
        // Starts inverted so that the first point sets both corners. Points are x, y pairs from
        // index 2 on.
        double box[4] = {1e300, 1e300, -1e300, -1e300};
        for (int32_t i = 0; i < n; ++i) {
            box[0] = std::min(box[0], piece[2 + 2 * i]);
            box[1] = std::min(box[1], piece[3 + 2 * i]);
            box[2] = std::max(box[2], piece[2 + 2 * i]);
            box[3] = std::max(box[3], piece[3 + 2 * i]);
        }
        grid.query(box, 2 * e, near);
        nearPlain.clear();
        nearBoxes.clear();
        for (const int32_t f : near) nearPlain.push_back(plain[f]), nearBoxes.push_back(boxes[f]);
        // Copies the set's header so that faceCount can match the short lists without touching the
        // caller's set. nearPlain and nearBoxes must stay in step.
        avFaceSet subset = *other;
        subset.faceCount = static_cast<int32_t>(near.size());
        int32_t result = -2;
        if (const int32_t st = avPolyInFaces(piece, &subset, nearPlain.data(), nearBoxes.data(), &result); st != 0)
            return st;
        // Only 0 sends a piece to the back. The piece swapped in from the end is untested, so p
        // does not advance.
        if (result == 0) {
            --end;
            swapPiece(table, p, end);
            continue;
        }
        ++p;
    }
    list->insideEnd = end;
    return 0;
}

// cls starts at 1 and a failed call gives false, so only an answer of -1 counts as on the face.
// Callers pass the loop plus 2, where its first point stands.
bool firstPointOn(const double* point, const double* face)
{
    int32_t cls = 1;
    const double* on = nullptr;
    StatusKeeper keep;
    return avPointFaceList(point, &face, 1, &cls, &on) == 0 && cls == -1;
}

}  // namespace

// Figure 1's cut faces end up before firstUnsettled, the uncut ones between it and nearEnd; faces
// from the old nearEnd on are not moved. segChain and segCount collect, per face of figure 2, what
// avSplitOther2D needs later, so they must start at 0 and keep the table order until then.
extern "C" KV_EXPORT int32_t avSplitFaces2D(avFaceSet* a, const double** aFaces, const double** aPlain, double** aBoxes,
                                            const double** aContexts, avFaceSet* b, const double* const* bPlain,
                                            double* const* bBoxes, int32_t* desc, int32_t* segChain, int32_t* segCount,
                                            int32_t** storage, avPieceList* list, const double** table)
{
    try {
        const double e = eps();
        const int32_t k = a->nearEnd, m = b->nearEnd;
        std::vector<double> seg(size_t(std::max(b->expandedLength, 0)) + 4000);
        // Ids below k are faces of figure 1, the others are faces of figure 2 shifted by k. With k
        // = 5, id 7 is face 2 of figure 2.
        struct Event {
            double key;
            int32_t id;
            bool start;
        };
        std::vector<Event> events;
        events.reserve(2 * size_t(k + m));
        for (int32_t i = 0; i < k; ++i) {
            events.push_back({aBoxes[i][0] - e, i, true});
            events.push_back({aBoxes[i][2] + e, i, false});
        }
        for (int32_t j = 0; j < m; ++j) {
            events.push_back({bBoxes[j][0] - e, k + j, true});
            events.push_back({bBoxes[j][2] + e, k + j, false});
        }
        // Only keys are compared, so the order of equal keys is open. A face of figure 2 that
        // starts on the same key as f is found either way: in active if it sorted first, otherwise
        // by the look ahead.
        std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) { return x.key < y.key; });
        // slot holds the position of a face in active, or -1 when it is not there, so an ending
        // face is removed without a search.
        std::vector<int32_t> active, slot(size_t(std::max(m, 1)), -1), candidates;
        std::vector<char> touched(size_t(std::max(k, 1)), 0);
        std::vector<int32_t> uncut;
        const int32_t op = avCurrentOp;
        for (size_t ev = 0; ev < events.size(); ++ev) {
            const Event& x = events[ev];
            if (x.id >= k) {
                const int32_t g = x.id - k;
                if (x.start) {
                    slot[size_t(g)] = static_cast<int32_t>(active.size());
                    active.push_back(g);
                } else if (slot[size_t(g)] >= 0) {
                    const int32_t s = slot[size_t(g)];
                    active[size_t(s)] = active.back();
                    // The face moved into the gap gets its new slot before g is set to -1. In this
                    // order it also works when g itself is the last entry.
                    slot[size_t(active[size_t(s)])] = s;
                    active.pop_back();
                    slot[size_t(g)] = -1;
                }
                continue;
            }
            if (!x.start) continue;
            const int32_t f = x.id;
            const double* fb = aBoxes[f];
            // active covers the faces that began before f and have not ended; the loop below adds
            // those that begin while f lasts. For f over x 0 to 10 and e = 0.01, a face over -5 to
            // 3 is active and one over 4 to 6 is found ahead at key 3.99. Sorted keys let the loop
            // stop at the first one past f.
            candidates = active;
            for (size_t q = ev + 1; q < events.size() && events[q].key <= fb[2]; ++q)
                if (events[q].id >= k && events[q].start) candidates.push_back(events[q].id - k);
            // Length in doubles of the segments kept for f. It grows over the candidates, so f is
            // divided once by them together.
            int32_t used = 0;
            bool hit = false;
            for (const int32_t g : candidates) {
                const double* gb = bBoxes[g];
                if (fb[1] - e > gb[3] || gb[1] > fb[3] + e) continue;
                int32_t count = 0;
                // These parts belong to g. used is not advanced, so the second clipInto writes
                // over them, and they must reach the chain before that.
                if (const int32_t st = clipInto(bPlain[g], gb, aPlain[f], seg, used, &count); st != 0) return st;
                if (count > 0) {
                    hit = true;
                    // The chain counts 32-bit words from 1, two to a double, while segCount counts
                    // doubles. With segCount 8, four more doubles go to words 17 to 24 and
                    // segCount becomes 12.
                    if (count > 2 && op == 1) {
                        if (chainWrite(desc, storage, &segChain[g], 2 * segCount[g] + 1, 2 * count,
                                       reinterpret_cast<const int32_t*>(seg.data() + used)) != 0)
                            return kv::fail(20);
                        segCount[g] += count;
                    } else if (segChain[g] == 0) {
                        // -1 records that g was met without segments being stored. It sets g apart
                        // from 0, which avSplitOther2D takes as untouched.
                        segChain[g] = -1;
                    }
                } else if (firstPointOn(aPlain[f] + 2, bPlain[g])) {
                    hit = true;
                }
                // The roles are exchanged: these parts cut f. Results of more than 2 doubles stay
                // in seg by advancing used; shorter ones only count as a hit and are overwritten.
                if (const int32_t st = clipInto(aPlain[f], fb, bPlain[g], seg, used, &count); st != 0) return st;
                if (count > 0) {
                    hit = true;
                    if (count > 2) used += count;
                } else if (firstPointOn(bPlain[g] + 2, aPlain[f])) {
                    hit = true;
                }
            }
            if (hit) {
                touched[size_t(f)] = 1;
                // used may be 0 here, when f was only touched; it still becomes an entry for the
                // piece list instead of an uncut face.
                if (const int32_t st = avAddPieces(aFaces[f], aPlain[f], aContexts ? aContexts[f] : nullptr, list,
                                                   table, seg.data(), used);
                    st != 0)
                    return st;
            } else {
                uncut.push_back(f);
            }
        }
        // Touched faces first in table order, then the uncut ones by rising
        // xmin.
        const size_t nk = size_t(k);
        // The new order is built in separate arrays, since writing into the tables at once would
        // overwrite faces not yet taken.
        std::vector<const double*> faces(nk), plain(nk), contexts(nk);
        std::vector<double*> boxes(nk);
        int32_t w = 0;
        const auto take = [&](int32_t f) {
            faces[size_t(w)] = aFaces[f];
            plain[size_t(w)] = aPlain[f];
            boxes[size_t(w)] = aBoxes[f];
            contexts[size_t(w)] = aContexts ? aContexts[f] : nullptr;
            ++w;
        };
        for (int32_t f = 0; f < k; ++f)
            if (touched[size_t(f)]) take(f);
        // Set between the two runs. With k = 5 and faces 1 and 3 touched, these take positions 0
        // and 1 and firstUnsettled is 2.
        a->firstUnsettled = w;
        for (const int32_t f : uncut) take(f);
        for (int32_t f = 0; f < k; ++f) {
            aFaces[f] = faces[size_t(f)];
            aPlain[f] = plain[size_t(f)];
            aBoxes[f] = boxes[size_t(f)];
            if (aContexts) aContexts[f] = contexts[size_t(f)];
        }
        return sortPieces(list, table, b, bPlain, bBoxes);
    } catch (const std::bad_alloc&) {
        return kv::fail(20);
    }
}

// Runs after avSplitFaces2D, whose chains it reads. Faces with chain 0 move behind the cut ones
// and firstUnsettled marks the border; nearEnd stays, so the faces between are left for
// avInOutFaces2D.
extern "C" KV_EXPORT int32_t avSplitOther2D(avFaceSet* b, const double** bFaces, const double** bPlain, double** bBoxes,
                                            const double** bContexts, int32_t* desc, int32_t* segChain,
                                            int32_t* segCount, int32_t* storage, avFaceSet* a,
                                            const double* const* aPlain, double* const* aBoxes, avPieceList* list,
                                            const double** table)
{
    try {
        std::vector<double> seg(size_t(std::max(a->expandedLength, 0)) + 4000);
        const Tables2D bt{bFaces, bPlain, bBoxes, bContexts};
        int32_t end = b->nearEnd;
        for (int32_t f = 0; f < end;) {
            if (segChain[f] == 0) {
                --end;
                bt.swap(f, end);
                // The chain arrays are indexed by face position as well and must follow the swap,
                // or a face would be cut by another one's segments.
                std::swap(segChain[f], segChain[end]);
                std::swap(segCount[f], segCount[end]);
                continue;
            }
            // Stays 0 for a face marked -1, which is then added without segments.
            int32_t doubles = 0;
            if (segChain[f] > 0 && segCount[f] > 0) {
                // segCount is in doubles, like the size of seg. Old content need not be kept, as
                // each face reads its segments from the start of the buffer.
                if (size_t(segCount[f]) > seg.size()) seg.assign(size_t(segCount[f]), 0);
                int32_t got = 0;
                StatusKeeper keep;
                if (m_a0getn(desc, storage, segChain[f], 1, 2 * segCount[f], reinterpret_cast<int32_t*>(seg.data()),
                             &got) == 0)
                    doubles = got / 2;
            }
            if (const int32_t st = avAddPieces(bFaces[f], bPlain[f], bContexts ? bContexts[f] : nullptr, list, table,
                                               seg.data(), doubles);
                st != 0)
                return st;
            ++f;
        }
        b->firstUnsettled = end;
        return sortPieces(list, table, a, aPlain, aBoxes);
    } catch (const std::bad_alloc&) {
        return kv::fail(20);
    }
}

// Narrows the uncut faces to those in the other figure: they stay before nearEnd, the rest end up
// behind it. Here a result below 1 drops the face, so a negative one drops it too, whereas
// sortPieces keeps such a piece in front.
extern "C" KV_EXPORT int32_t avInOutFaces2D(avFaceSet* b, const double** bFaces, const double** bPlain, double** bBoxes,
                                            const double** bContexts, avFaceSet* a, const double* const* aPlain,
                                            double* const* aBoxes)
{
    const Tables2D bt{bFaces, bPlain, bBoxes, bContexts};
    for (int32_t i = b->firstUnsettled; i < b->nearEnd;) {
        int32_t result = -2;
        if (avPolyInFaces(bPlain[i], a, aPlain, aBoxes, &result) != 0) return kv::fail(-2);
        if (result >= 1) {
            ++i;
            continue;
        }
        // The face swapped in from the end has not been tested, so i stays where it is.
        --b->nearEnd;
        bt.swap(i, b->nearEnd);
    }
    return 0;
}
