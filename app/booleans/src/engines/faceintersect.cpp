// Face-against-face intersection: A's near faces are cut against B's along
// a sweep over x, their pieces classified against B and grouped by class;
// what B's faces met goes to the cut store for avSplitFacesB.
//
// Invariants
//  - Only pairs whose x ranges (grown by eps) meet are compared, then y and
//    z with eps on A's side, then the plane relation.
//  - A frame is made at most once per face.
//  - The working data is the heap's and freed on every exit; the heap
//    refusing gives 2.
#include <memory>
#include <vector>

#include "boxgrid.h"
#include "engines_internal.h"
#include "hlwa4/sort.h"
#include "solid/solidtables.h"

extern "C" {
// Cleared at the start of each avFaceIntersect call and raised to 1 when the division classifier
// leaves a piece undecided (-2). It describes the latest call alone, so a caller has to read it
// before the next one.
KV_EXPORT int32_t avUndecidedFlag = 0;
}

using namespace kv::booleans::engines;

// Makes room for at least one cell of 14 words, zeroed by the trailing parentheses. When the heap
// refuses, *storage is null and desc is left as it was.
extern "C" KV_EXPORT int32_t avCutStoreInit(int32_t* desc, int32_t** storage, int32_t cells)
{
    cells = std::max(cells, 1);
    *storage = new (std::nothrow) int32_t[size_t(cells) * 14]();
    if (!*storage) return kv::fail(2);
    // The first two words both hold the cell count, and growStore raises them together. The fourth
    // is the cell width of 14, which has to agree with the literal 14 used here and in growStore.
    const int32_t d[8] = {cells, cells, 0, 14, 2, 0, 0, 0};
    std::memcpy(desc, d, sizeof d);
    return 0;
}

extern "C" KV_EXPORT void avCutStoreFree(int32_t** storage)
{
    // Deleting null does nothing, so with the pointer cleared afterwards a second call, or one
    // after a refused init, has no effect.
    delete[] * storage;
    *storage = nullptr;
}

namespace {

// A call under operation 4 starts as pendingDivision, and the first classify turns it into
// division or plain for the rest of the call. Every other operation is plain from the start.
enum class Choice { pendingDivision, division, plain };

struct Intersect;

// The candidates of an A face in the order the sweep over x offers them: the
// B faces open at its start, as they stand in the open list, then those
// starting within its x range, in event order. The list of open faces is a
// whole ring on a curved solid, so a grid of B's boxes finds the few that can
// meet the face and the event indices place them; a pair whose boxes miss in
// y or z does nothing, so only those need to be found. Where two events of a
// face cannot be told apart, or the events are out of order, the caller
// walks the open list.
struct Sweep {
    // Stays false when the constructor returns early. The grid is then null and startOf and endOf
    // may be empty, so candidates() must not be called.
    bool indexed = false;
    // A reference to run()'s sorted keys, not a copy: that vector must outlive the sweep and keep
    // its order, because startOf and endOf are positions in it.
    const std::vector<double>& keys;
    int32_t nA = 0;
    double* const* aBoxes = nullptr;
    double* const* bBoxes = nullptr;
    double reach = 0;
    std::vector<int32_t> startOf, endOf, near;
    // Pairs whose first member is the sort key: the slot in the open list for open, the start
    // event for ahead.
    std::vector<std::pair<int32_t, int32_t>> open, ahead;
    std::unique_ptr<BoxGrid<3>> grid;

    Sweep(const Intersect& x, const std::vector<double>& k, const std::vector<int32_t>& ids);

    // Fills out with the B faces for A face i, whose start is event ev. slot must give the current
    // place of each open B face, so the call belongs between updates of the open list.
    void candidates(int32_t i, int32_t ev, const std::vector<int32_t>& slot, std::vector<int32_t>& out)
    {
        out.clear();
        open.clear();
        ahead.clear();
        grid->query(aBoxes[i], reach, near);
        for (const int32_t j : near) {
            const int32_t s = startOf[size_t(j)];
            // Open at ev means started before it and ending after it. A face that starts later
            // counts while its key is at most A's largest x; the key already has eps taken off, so
            // A's side gets none here.
            if (s < ev && endOf[size_t(j)] > ev) open.emplace_back(slot[size_t(j)], j);
            else if (s > ev && keys[size_t(s)] <= aBoxes[i][3]) ahead.emplace_back(s, j);
        }
        // Slot order is not start order, since run() fills a gap in the open list with its last
        // entry. Sorting by slot gives the sequence a walk of that list would give, and so the
        // same order of segments and touches.
        std::sort(open.begin(), open.end());
        std::sort(ahead.begin(), ahead.end());
        for (const auto& [at, j] : open) out.push_back(j);
        for (const auto& [at, j] : ahead) out.push_back(j);
    }
};

struct Intersect {
    avFaceSet* a = nullptr;
    Tables at{};
    avFaceSet* b = nullptr;
    const double* const* bPlain = nullptr;
    double* const* bBoxes = nullptr;
    double** bFrames = nullptr;
    int32_t* desc = nullptr;
    // Per B face: 0 is untouched, -1 met without a stored segment, above 0 the first cell of its
    // chain. segCount counts doubles, while touchCount below counts 32-bit words.
    int32_t* segChain = nullptr;
    int32_t* segCount = nullptr;
    int32_t** storage = nullptr;
    int32_t* touchChain = nullptr;
    int32_t* touchCount = nullptr;
    avPieceList* list = nullptr;
    const double** table = nullptr;

    double e = 0;
    // The first `used` doubles are the segments gathered for the current A face. Anything behind
    // them is scratch for the call in progress.
    std::vector<double> seg;
    size_t used = 0;
    // The B faces the current A face has met, filled only when B's figureClass is 2, because only
    // then does classify read them.
    std::vector<const double*> touches;
    Choice choice = Choice::plain;
    int32_t lastRelation = -1;
    Grouping groups{nullptr};
    // The next piece to classify. It only moves forward, so each piece is classed once although
    // the table grows with every A face.
    int32_t cursor = 0;

    // Runs a segment call writing behind `behind` doubles past the used
    // prefix, growing the buffer by 5000 on status 1.
    template <class Call>
    int32_t grow(size_t behind, int32_t* got, Call call)
    {
        for (;;) {
            if (seg.size() < used + behind + 16) seg.resize(used + behind + 5000);
            // Taken anew on every turn, because a resize may move the buffer. The call may run
            // several times and has to start over from the given address each time.
            double* at = seg.data() + used + behind;
            const int32_t room = static_cast<int32_t>(std::min<size_t>(seg.size() - used - behind, INT32_MAX));
            *got = 0;
            const int32_t st = call(at, room);
            if (st == 1) {
                seg.resize(seg.size() + 5000);
                continue;
            }
            if (st == 0) *got = std::clamp(*got, 0, room);
            return st;
        }
    }

    // Adds n doubles to B face j's chain, which counts 32-bit words from 1. With 10 doubles stored
    // and n = 4, the write starts at word 21 and takes 8 words.
    int32_t appendSegments(int32_t j, const double* from, int32_t n)
    {
        if (segChain[j] < 1) segCount[j] = 0;
        const int32_t st =
            chainWrite(desc, storage, &segChain[j], 2 * segCount[j] + 1, 2 * n, reinterpret_cast<const int32_t*>(from));
        if (st != 0) return st;
        segCount[j] += n;
        return 0;
    }
    // Only an untouched face gets the mark, so an existing chain is kept. A later chainWrite takes
    // -1 as no chain and starts one.
    void markContact(int32_t j)
    {
        if (segChain[j] == 0) segChain[j] = -1;
    }

    // Compares one A face with one B face. The result is a status, so 0 also stands for a pair
    // that does not meet; a meeting shows only in *contacts.
    int32_t pair(int32_t i, int32_t j, int32_t* contacts)
    {
        const double* bi = at.boxes[i];
        const double* bj = bBoxes[j];
        // x is not tested again, since the sweep has settled it. With e = 0.01, an A face from y =
        // 1 still meets a B face ending at 0.995, because 0.99 is not above 0.995.
        if (bi[1] - e > bj[4] || bj[1] > bi[4] + e || bi[2] - e > bj[5] || bj[2] > bi[5] + e) return 0;
        double line[6] = {};
        int32_t relation = -1;
        {
            StatusKeeper keep;
            a8FaceRelation(at.plain[i], bPlain[j], line, &relation);
        }
        // Stored before the early return, so classify sees the relation of the last pair compared
        // even when that pair went no further.
        lastRelation = relation;
        if (relation != 0 && relation != 2) return 0;
        double* fi = const_cast<double*>(ensureFrame(a, at.plain[i], at.frames[i]));
        double* fj = const_cast<double*>(ensureFrame(b, bPlain[j], bFrames[j]));
        const bool aSurface = a->figureClass == 2;
        int32_t n = 0, q1 = 0, q2 = 0, contact = 0;
        if (relation == 2) {
            const int32_t st = grow(0, &n, [&](double* out, int32_t room) {
                return avpcll(line, at.plain[i], fi, bPlain[j], fj, out, room, &n, &contact);
            });
            if (st != 0) return st;
        } else {
            int32_t st = grow(
                0, &q1, [&](double* out, int32_t room) { return avpcls(bPlain[j], fj, at.plain[i], out, room, &q1); });
            if (st != 0) return st;
            contact = q1 > 0;
            // The contact is taken from q1 before it is dropped. The faces still count as met, but
            // no segments of this direction are kept, and the next call writes over them.
            if (avCurrentOp != 1 && aSurface) q1 = 0;
            if (aSurface) {
                // Writes behind the q1 doubles, which are still needed for B's chain further down.
                st = grow(size_t(q1), &q2, [&](double* out, int32_t room) {
                    return avpcls(at.plain[i], fi, bPlain[j], out, room, &q2);
                });
                if (st != 0) return st;
                contact = contact || q2 > 0;
            }
        }
        if (contact) {
            if (b->figureClass == 2) {
                touches.push_back(bPlain[j]);
                if (touchChain[j] < 1) touchCount[j] = 0;
                const double* addr = at.plain[i];
                int32_t words[2];
                // The chain keeps the address of A's plain face, not its points, split into two
                // words. Touch number three is therefore written at word 5, when touchCount is 4.
                std::memcpy(words, &addr, sizeof words);
                if (const int32_t st = chainWrite(desc, storage, &touchChain[j], touchCount[j] + 1, 2, words); st != 0)
                    return st;
                touchCount[j] += 2;
            }
            ++*contacts;
        }
        if (relation == 2) {
            if (n < 1) return 0;
            // Four or more doubles go to B's chain and also stay in the prefix that cuts the A
            // face. One to three leave only the contact mark.
            if (n > 3) {
                if (const int32_t st = appendSegments(j, seg.data() + used, n); st != 0) return st;
                used += size_t(n);
            } else {
                markContact(j);
            }
            return 0;
        }
        if (!aSurface) {
            markContact(j);
            return 0;
        }
        // Has to come before the move below, which overwrites q1's doubles.
        if (q1 > 3) {
            if (const int32_t st = appendSegments(j, seg.data() + used, q1); st != 0) return st;
        } else if (q1 > 0) {
            markContact(j);
        }
        if (q2 > 3) {
            // Closes the gap q1 leaves, as only q2 cuts the A face. With used = 10, q1 = 4 and q2
            // = 6, the doubles at 14 to 19 move to 10 to 15 and used becomes 16. The ranges
            // overlap, hence memmove.
            std::memmove(seg.data() + used, seg.data() + used + q1, size_t(q2) * sizeof(double));
            used += size_t(q2);
        }
        return 0;
    }

    // Classes the pieces added since the last call and groups them. It must run before the next A
    // face, while touches still belongs to the face just cut.
    int32_t classify(int32_t i)
    {
        // Settled once, at the first cut face. Two single-face figures of class 2 whose last
        // relation was 0 use the plain classifier; all others use the division one.
        if (choice == Choice::pendingDivision)
            choice = (a->figureClass == 2 && b->figureClass == 2 && a->faceCount == 1 && b->faceCount == 1 &&
                      lastRelation == 0)
                         ? Choice::plain
                         : Choice::division;
        (void)i;
        for (; cursor < list->pieceCount; ++cursor) {
            const double* plain = pieceAt(table, cursor, avPiecePlain);
            const double* frame = pieceAt(table, cursor, avPieceFrame);
            int32_t cls = -2, st;
            if (b->figureClass != 2) {
                st = avchi1(plain, frame, b, bPlain, bBoxes, bFrames, &cls);
            } else {
                const int32_t count = static_cast<int32_t>(touches.size());
                st = choice == Choice::division ? avchimdan(plain, frame, touches.data(), count, &cls)
                                                : avchim(plain, frame, touches.data(), count, &cls);
                // Tested before the renumbering below, where -2 becomes 2 and can no longer be
                // told apart.
                if (st == 0 && choice == Choice::division && cls == -2) avUndecidedFlag = 1;
                if (cls == 2) cls = 3;
                else if (cls == -2) cls = 2;
            }
            if (st != 0) return st;
            // A class outside 0 to 3 ends the call with 3 unless A's figureClass is 2. There the
            // piece stays behind the groups, as one of class 0 does.
            if (cls < 0 || cls > 3) {
                if (a->figureClass != 2) return 3;
                continue;
            }
            // With ends i1 = 2, i3 = 3, i2 = 5 and cursor 6, a class 1 piece goes to 2, the
            // entries at 2, 3 and 5 go to 3, 5 and 6, and the ends become 3, 4 and 6. Whatever
            // lands at the cursor was seen before, so stepping on skips nothing.
            groups.place(cursor, cls);
        }
        return 0;
    }

    // Sorts the x starts and ends of all near faces, walks them keeping the list of open B faces,
    // and cuts and classifies each A face at its start event. The tables of A are put in order
    // only after the walk, because the event ids are indices into them.
    int32_t run()
    {
        const int32_t nA = a->nearEnd, nB = b->nearEnd;
        const int32_t events = 2 * (nA + nB);
        std::vector<double> keys(size_t(std::max(events, 1)));
        std::vector<int32_t> ids(keys.size()), stack(keys.size()), active;
        active.reserve(size_t(std::max(nB, 1)));
        std::vector<int32_t> slot(size_t(std::max(nB, 1)), -1);
        int32_t k = 0;
        for (int32_t i = 0; i < nA; ++i) {
            // Both figures are grown, so open faces may lie up to 2e apart in x. With e = 0.01, a
            // B face ending at 1 closes at 1.01, after an A face from 1.015 has started at 1.005.
            keys[size_t(k)] = at.boxes[i][0] - e, ids[size_t(k++)] = i;
            keys[size_t(k)] = at.boxes[i][3] + e, ids[size_t(k++)] = i;
        }
        for (int32_t j = 0; j < nB; ++j) {
            // B's ids follow A's, so id >= nA tells the figure and id - nA gives the face.
            keys[size_t(k)] = bBoxes[j][0] - e, ids[size_t(k++)] = nA + j;
            keys[size_t(k)] = bBoxes[j][3] + e, ids[size_t(k++)] = nA + j;
        }
        if (events > 0) {
            StatusKeeper keep;
            m_k0qsd1(keys.data(), ids.data(), events, stack.data(), events);
        }
        seg.resize(size_t(b->expandedLength) + 4000);
        std::vector<int32_t> uncut;
        groups.table = table;
        // Pieces already in the list are neither classed nor moved; the groups start at the same
        // place.
        cursor = list->pieceCount;
        const auto isStart = [&](int32_t ev) {
            const int32_t id = ids[size_t(ev)];
            const double* box = id < nA ? at.boxes[id] : bBoxes[id - nA];
            // Exact equality works because the key was computed by the same expression from the
            // same box. A face whose two keys coincide reads as a start both times, and the Sweep
            // constructor refuses to index such input.
            return keys[size_t(ev)] == box[0] - e;
        };
        // Built after the sort, since it records event positions.
        Sweep sweep(*this, keys, ids);
        std::vector<const double*> saved;
        std::vector<int32_t> candidates;
        for (int32_t ev = 0; ev < events; ++ev) {
            const int32_t id = ids[size_t(ev)];
            if (id >= nA) {
                const int32_t j = id - nA;
                if (isStart(ev)) {
                    slot[size_t(j)] = static_cast<int32_t>(active.size());
                    active.push_back(j);
                } else if (auto it = sweep.indexed
                                         ? (slot[size_t(j)] < 0 ? active.end() : active.begin() + slot[size_t(j)])
                                         : std::find(active.begin(), active.end(), j);
                           it != active.end()) {
                    *it = active.back();
                    // The last open face fills the gap: removing 4 from 4, 7, 9 leaves 9, 7, and
                    // face 9 gets slot 0. When j itself is last, this line writes its old place
                    // again, so the -1 has to follow.
                    slot[size_t(*it)] = static_cast<int32_t>(it - active.begin());
                    slot[size_t(j)] = -1;
                    active.pop_back();
                }
                continue;
            }
            // An A face is handled wholly at its start, so its end event needs no work.
            if (keys[size_t(ev)] == at.boxes[id][3] + e) continue;
            const int32_t i = id;
            if (sweep.indexed) {
                sweep.candidates(i, ev, slot, candidates);
            } else {
                // Without the index, every open B face is a candidate, followed by those starting
                // up to A's largest x. This is the sequence candidates() reproduces.
                candidates = active;
                for (int32_t f = ev + 1; f < events && keys[size_t(f)] <= at.boxes[i][3]; ++f)
                    if (ids[size_t(f)] >= nA && isStart(f)) candidates.push_back(ids[size_t(f)] - nA);
            }
            used = 0;
            touches.clear();
            int32_t contacts = 0;
            for (const int32_t j : candidates)
                if (const int32_t st = pair(i, j, &contacts); st != 0) return st;
            if (contacts == 0) {
                // All five pointers are set aside, and the null face marks the entry as taken out
                // for the pass after the sweep.
                saved.insert(saved.end(), {at.faces[i], at.plain[i], at.boxes[i], at.contexts[i], at.frames[i]});
                at.faces[i] = nullptr;
                continue;
            }
            const double* frame = ensureFrame(a, at.plain[i], at.frames[i]);
            if (const int32_t st = avpl00(at.faces[i], at.plain[i], at.contexts[i], frame, list, table, seg.data(),
                                          static_cast<int32_t>(used));
                st != 0)
                return st;
            if (const int32_t st = classify(i); st != 0) return st;
        }
        // Cut faces to the front in order, the uncut ones behind as saved.
        int32_t front = 0;
        for (int32_t i = 0; i < nA; ++i) {
            if (!at.faces[i]) continue;
            // front never passes i, so the shift overwrites only entries already moved or saved.
            if (front != i) {
                at.faces[front] = at.faces[i];
                at.plain[front] = at.plain[i];
                at.boxes[front] = at.boxes[i];
                at.contexts[front] = at.contexts[i];
                at.frames[front] = at.frames[i];
            }
            ++front;
        }
        // The count of cut faces: entries before it were cut, those from it up to nearEnd met
        // nothing.
        a->firstUnsettled = front;
        // Each saved face left one null entry, so the two parts together fill the nA places again.
        // The uncut faces come back in sweep order, by their start in x, not in their old table
        // order.
        for (size_t s = 0; s < saved.size(); s += 5, ++front) {
            at.faces[front] = saved[s];
            at.plain[front] = saved[s + 1];
            at.boxes[front] = const_cast<double*>(saved[s + 2]);
            at.contexts[front] = saved[s + 3];
            at.frames[front] = const_cast<double*>(saved[s + 4]);
        }
        // Reached only on success; after an error the list's three group ends are not written.
        groups.store(list);
        return 0;
    }
};

// Records where each B face starts and ends among the sorted events and builds the grid. Each
// early return leaves indexed false, and run() then walks the open list.
Sweep::Sweep(const Intersect& x, const std::vector<double>& k, const std::vector<int32_t>& ids)
    : keys(k), nA(x.a->nearEnd), aBoxes(x.at.boxes), bBoxes(x.bBoxes)
{
    const int32_t nB = x.b->nearEnd, events = 2 * (nA + nB);
    if (nA <= 0 || nB <= 0) return;
    // Written as a negation so that a NaN key counts as out of order too.
    for (int32_t ev = 1; ev < events; ++ev)
        if (!(k[size_t(ev - 1)] <= k[size_t(ev)])) return;
    startOf.assign(size_t(nB), -1);
    endOf.assign(size_t(nB), -1);
    for (int32_t ev = 0; ev < events; ++ev) {
        const int32_t id = ids[size_t(ev)];
        const double* box = id < nA ? aBoxes[id] : bBoxes[id - nA];
        // Checked for faces of both figures. With equal keys, start and end could not be told
        // apart by value, and one event position would overwrite the other.
        if (box[0] - x.e == box[3] + x.e) return;
        if (id < nA) continue;
        (k[size_t(ev)] == box[0] - x.e ? startOf : endOf)[size_t(id - nA)] = ev;
    }
    // The grid only proposes faces: the event positions then decide on x, and pair() tests y and
    // z.
    reach = gridReach(x.e, std::max(boxScale<3>(aBoxes, nA), boxScale<3>(bBoxes, nB)));
    grid = std::make_unique<BoxGrid<3>>(bBoxes, nB);
    indexed = true;
}

}  // namespace

// Cuts A's near faces by B's and appends their classed pieces to list. B's chain entries must be
// set beforehand, as pair() reads them before writing. On success A's tables hold the cut faces
// first, with firstUnsettled as the border.
extern "C" KV_EXPORT int32_t avFaceIntersect(avFaceSet* a, const double** aFaces, const double** aPlain,
                                             double** aBoxes, const double** aContexts, double** aFrames, avFaceSet* b,
                                             const double* const* bPlain, double* const* bBoxes, double** bFrames,
                                             int32_t* desc, int32_t* segChain, int32_t* segCount, int32_t** storage,
                                             int32_t* touchChain, int32_t* touchCount, avPieceList* list,
                                             const double** table)
{
    Intersect x;
    x.a = a;
    x.at = {aFaces, aPlain, aBoxes, aContexts, aFrames};
    x.b = b;
    x.bPlain = bPlain;
    x.bBoxes = bBoxes;
    x.bFrames = bFrames;
    x.desc = desc;
    x.segChain = segChain;
    x.segCount = segCount;
    x.storage = storage;
    x.touchChain = touchChain;
    x.touchCount = touchCount;
    x.list = list;
    x.table = table;
    x.e = eps();
    // Division cannot choose its classifier yet, because the choice depends on the relation of the
    // first faces compared.
    x.choice = avCurrentOp == 4 ? Choice::pendingDivision : Choice::plain;
    avUndecidedFlag = 0;
    // The grouping of this call starts at the pieces the list holds.
    x.groups.i1 = x.groups.i3 = x.groups.i2 = list->pieceCount;
    // Every piece is classed against B: through a grid of B's boxes.
    const FaceBoxIndex index(b, bPlain, bBoxes);
    try {
        if (const int32_t st = x.run(); st != 0) return kv::fail(st);
    } catch (const std::bad_alloc&) {
        // Growth of the vectors throws, while the cut store reports a refusal by status; both
        // reach the caller as 2.
        return kv::fail(2);
    }
    return 0;
}
