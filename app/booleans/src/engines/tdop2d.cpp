// The engine of two figures in 2D form: both expanded into 2D faces, the
// near faces cut against each other, pieces and untouched faces sorted by
// the other figure, and per operation the kept ones written as one face or
// one polyface 10038 (two elements for a division); a union merges the
// pieces of one attribute context into the faces of their joint outline.
//
// Invariants
//  - Pieces and the chain storage are the heap's and freed on every exit;
//    the rest lives in the level "avtdop", closed on every exit.
//  - *written only on success and with -10.
#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "booleans/driver.h"
#include "engines_internal.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "solid/kinds.h"
#include "solid/loopclean.h"
#include "solid/outline.h"
#include "solid/solidtables.h"

using namespace kv::booleans::engines;

namespace {

// Passed to expandFigure for each of the two figures in turn.
constexpr int32_t kExpansion = 400000;
// A piece table row holds three addresses: column 0 the record that is written out, column 1 the
// plain face used for merging, column 2 the attribute context.
constexpr int32_t kColumns2D = 3;

// Codes that pass() steps over when it counts the records of a result, so attributes around a
// single face don't turn it into a polyface.
bool isAttributeOrBracket(int32_t code) { return (code >= 70 && code <= 99) || code == 137 || code == 138; }

// The index is formed in 64 bits, so row times columns cannot overflow: row 5, column 2 reads
// entry 17.
const double* pieceOf(const double* const* table, int32_t p, int32_t column)
{
    return table[int64_t{kColumns2D} * p + column];
}

// Callers pass two units for each double or address they don't need. Zero and negative amounts are
// ignored, so an exactly filled table needs no check of its own.
void giveBack(int64_t units)
{
    if (units > 0) m_adfwb(static_cast<int32_t>(units));
}

// The 2D figure: its expansion and four tables.
struct Figure2D {
    Figure f;  // expansion, set, faces, plain, contexts
    // One box a face, as min x, min y, max x, max y; box below is their union in the same order.
    // The entries must move together with faces and contexts.
    double** boxes = nullptr;
    double box[4] = {0, 0, 0, 0};
};

// Runs one operation over the two figures. run() builds the tables, cuts A against B first and B
// only for a union, then lets pass() write from w_ onward. Members return 0 or a status: 1 when
// the output is full, 2 when memory can't be had, others passed through or built from azerr.
class Engine2D {
public:
    Engine2D(const double* a, int32_t na, const double* b, int32_t nb, double* out, int32_t room)
        : a_(a), na_(na), b_(b), nb_(nb), out_(out), room_(room)
    {
    }
    int32_t run(int32_t* written);

private:
    int32_t tables(Figure2D& x);
    int32_t pass(int32_t op);
    int32_t switchTo(const double** current, const double* next);
    int32_t copy(const double* record);

    const double* a_;
    int32_t na_;
    const double* b_;
    int32_t nb_;
    double* out_;
    int64_t room_;
    // Next free word of out_ and also the length written so far; held in 64 bits so sums with
    // record lengths stay in range.
    int64_t w_ = 0;
    int32_t op_ = avCurrentOp;
    Figure2D A, B;
    // Owns both piece lists and the cut storage, so an early return anywhere in run() needs no
    // cleanup.
    HeapOwner heap;
    int32_t desc_[8] = {};
    // Segment chains and counts, K entries each, handed to both split calls along with desc_.
    int32_t *segChain_ = nullptr, *segCount_ = nullptr;
    const double** table1_ = nullptr;
    const double** table2_ = nullptr;
    // Group number of each piece, 0 for a piece written on its own.
    int32_t *group1_ = nullptr, *group2_ = nullptr;
};

// Writes what is needed to go from the current attribute context to the next, a null next closing
// the open one. The room passed on never drops below zero, and any failure is reported as a full
// output.
int32_t Engine2D::switchTo(const double** current, const double* next)
{
    int32_t step = 0;
    if (avAttrSwitch(current, next, out_ + w_, static_cast<int32_t>(std::max<int64_t>(room_ - w_, 0)), &step) != 0)
        return 1;
    w_ += step;
    return 0;
}

// A record is its header word plus the number of words the header counts, hence the 1.
int32_t Engine2D::copy(const double* record)
{
    return put(out_, room_, &w_, record, int64_t{headerCount(record)} + 1) ? 0 : 1;
}

int32_t Engine2D::tables(Figure2D& x)
{
    Figure& f = x.f;
    // 600 expanded words give room for 100 faces; the minimum of 1 keeps the take valid for an
    // empty figure.
    const int32_t capacity = std::max(f.set.expandedLength / 6, 1);
    if (takeAddresses(capacity, &f.faces) != 0) return 2;
    int32_t n = 0;
    // The error number and the place are packed into one status, so azerr 12 gives 12005; the cap
    // keeps the result within 32 bits.
    if (f.set.expandedLength > 0 && a8FaceTable(f.expanded, f.set.expandedLength, f.faces, capacity, &n) != 0)
        return int32_t(std::min<int64_t>(int64_t{azerr} * 1000 + 5, 2147483006));
    n = std::clamp(n, 0, capacity);
    // Only the faces of the 2D form take part; a 3D face here is damage.
    for (int32_t i = 0; i < n; ++i)
        if (!is2D(f.faces[i]) || !finiteFace(f.faces[i])) return avDamagedFigure;
    // With room for 100 faces and 10 found, 180 units go back. One entry stays even when there are
    // none.
    giveBack(2 * int64_t{capacity - std::max(n, 1)});
    f.set.faceCount = n;
    double* store = nullptr;
    if (takeAddresses(std::max(n, 1), &x.boxes) != 0 || m_adgwbd(4 * std::max(n, 1), &store) != 0) return 2;
    if (n > 0 && a8FaceBoxes2D(f.faces, n, store, x.boxes) != 0) return avDamagedFigure;
    // Starts inside out so that the first face sets all four limits. Without faces it stays that
    // way, and run() returns before using it.
    x.box[0] = x.box[1] = 1e300;
    x.box[2] = x.box[3] = -1e300;
    for (int32_t i = 0; i < n; ++i) {
        x.box[0] = std::min(x.box[0], x.boxes[i][0]);
        x.box[1] = std::min(x.box[1], x.boxes[i][1]);
        x.box[2] = std::max(x.box[2], x.boxes[i][2]);
        x.box[3] = std::max(x.box[3], x.boxes[i][3]);
    }
    return 0;
}

// Appends the result of one operation at w_. A header word is kept free first, then the kept faces
// and pieces follow, each under its attribute context. Operation 3 keeps the pieces of A before
// insideEnd, operation 2 those from insideEnd on together with the remaining faces of A. The
// number of records found then decides whether the header word is used or closed up.
int32_t Engine2D::pass(int32_t op)
{
    const avPieceList &l1 = heap.a, &l2 = heap.b;
    const avFaceSet &s1 = A.f.set, &s2 = B.f.set;
    const int64_t head = w_;
    if (w_ + 1 > room_) return 1;
    ++w_;
    // Each pass starts with no context open, so the second element of a division carries its own
    // attributes.
    const double* current = nullptr;
    const auto faces = [&](const Figure2D& x, int32_t from, int32_t to) -> int32_t {
        for (int32_t i = from; i < to; ++i)
            if (switchTo(&current, x.f.contexts[i]) != 0 || copy(x.f.faces[i]) != 0) return 1;
        return 0;
    };
    const auto pieces = [&](const double* const* table, const int32_t* groups, int32_t from, int32_t to) -> int32_t {
        for (int32_t p = from; p < to; ++p) {
            // Grouped pieces are left for avspln2D, which writes their merged outline; writing
            // them here too would double them. A null groups writes the whole range.
            if (groups && groups[p] != 0) continue;
            if (switchTo(&current, pieceOf(table, p, 2)) != 0 || copy(pieceOf(table, p, 0)) != 0) return 1;
        }
        return 0;
    };
    int32_t st = 0;
    if (op == 1) {
        st = faces(A, s1.firstUnsettled, s1.faceCount);
        if (st == 0) st = pieces(table1_, group1_, 0, l1.pieceCount);
        if (st == 0) st = faces(B, s2.nearEnd, s2.faceCount);
        if (st == 0) st = pieces(table2_, group2_, l2.insideEnd, l2.pieceCount);
        if (st == 0) {
            int32_t got = 0;
            // Must follow the two pieces() calls: it sets the group numbers it handles to 0, and
            // they would then look like ungrouped pieces.
            st = avspln2D(&heap.a, table1_, group1_, &heap.b, table2_, group2_, &current, out_ + w_,
                          static_cast<int32_t>(std::max<int64_t>(room_ - w_, 0)), &got);
            if (st == 0) w_ += got;
        }
    } else if (op == 3) {
        st = pieces(table1_, nullptr, 0, l1.insideEnd);
    } else {
        st = faces(A, s1.firstUnsettled, s1.faceCount);
        if (st == 0) st = pieces(table1_, nullptr, l1.insideEnd, l1.pieceCount);
    }
    if (st != 0) return st;
    if (current && switchTo(&current, nullptr) != 0) return 1;
    int32_t records = 0;
    // Counting stops at two, since only none, one or several matters.
    for (int64_t p = head + 1; p < w_ && records < 2; p += int64_t{headerCount(out_ + p)} + 1) {
        // A negative count would move the walk backwards or leave it standing still.
        if (headerCount(out_ + p) < 0) break;
        if (!isAttributeOrBracket(headerCode16(out_ + p))) ++records;
    }
    const int64_t words = w_ - head - 1;
    // A single face needs no polyface, so its words move down over the reserved header. With head
    // 0 and w_ 41, 40 words move and w_ becomes 40.
    if (records == 1) {
        std::memmove(out_ + head, out_ + head + 1, size_t(words) * sizeof(double));
        --w_;
    } else {
        // A division must yield two elements, so an empty half fails the whole operation. For the
        // other operations an empty result leaves a bare header, which run() reports as length 0.
        if (op_ == 4 && records == 0) return -12;
        out_[head] = kv::db::makeHeader(kv::db::to2DCode(EC::Polyface), static_cast<int32_t>(words));
    }
    const int64_t partWords = w_ - head;
    // A bare header has nothing to separate. The part is copied first because avsepax writes its
    // result over the same stretch of out_; its length then replaces the old one, and earlier
    // output before head stays untouched.
    if (avSeparateSwitch && (op == 2 || op == 3) && partWords > 1) {
        std::vector<double> scratch(out_ + head, out_ + w_);
        int32_t got = 0;
        const int32_t sst = avsepax(scratch.data(), static_cast<int32_t>(partWords), headerCode16(scratch.data()),
                                    out_ + head, static_cast<int32_t>(room_ - head), &got);
        if (sst == 1) return 1;
        if (sst != 0) return int32_t(std::min<int64_t>(int64_t{azerr} * 1000 + 8, 2147483006));
        w_ = head + got;
    }
    return 0;
}

// Returns 0 with the length in *written, or -10 with 0 when the figures don't meet: no faces, none
// near the other, or no piece cut. Any other status leaves *written alone.
int32_t Engine2D::run(int32_t* written)
{
    for (Figure2D* x : {&A, &B}) {
        const bool first = x == &A;
        if (int32_t st = expandFigure(first ? a_ : b_, first ? na_ : nb_, kExpansion, x->f); st != 0) return st;
        x->f.set.figureClass = 2;
    }
    for (Figure2D* x : {&A, &B})
        if (int32_t st = tables(*x); st != 0) return st;
    // A figure without faces meets nothing: no box stands in for it.
    if (A.f.set.faceCount == 0 || B.f.set.faceCount == 0) {
        *written = 0;
        return -10;
    }
    if (int32_t st = contextTables(A.f, op_ == 1 ? 1 : 0, B.f, op_ == 1 ? 0 : -1); st != 0) return st;
    // Each figure is sorted against the whole box of the other, which is why both boxes must be
    // complete by now.
    avNearFaces2D(&A.f.set, A.f.faces, A.boxes, A.f.contexts, B.box);
    avNearFaces2D(&B.f.set, B.f.faces, B.boxes, B.f.contexts, A.box);
    if (A.f.set.nearEnd == 0 && B.f.set.nearEnd == 0) {
        *written = 0;
        return -10;
    }
    // Plain faces are built only after the near faces were moved to the front, because
    // avNearFaces2D doesn't swap f.plain; built earlier, plain[i] would no longer belong to
    // faces[i].
    for (Figure2D* x : {&A, &B}) {
        Figure& f = x->f;
        const int32_t n = f.set.faceCount;
        double* buffer = nullptr;
        const int32_t words = std::max(f.set.expandedLength, 1);
        if (takeAddresses(n, &f.plain) != 0 || m_adgwbd(words, &buffer) != 0) return 2;
        int32_t used = 0;
        avPlainFaces(f.faces, n, buffer, f.plain, &used);
        giveBack(2 * int64_t{words - std::clamp(used, 0, words)});
        f.set.firstUnsettled = 0;
    }
    // The larger count serves both figures, as the chains and counts are used for cutting A and
    // then B.
    const int32_t K = std::max({A.f.set.nearEnd, B.f.set.nearEnd, 1});
    const int64_t cells64 = int64_t{K} * 6 + 1000;
    // Bounds the cell count so that 14 times it still fits 32 bits. 100 near faces ask for 1600
    // cells.
    if (cells64 > INT32_MAX / 14) return 2;
    if (avCutStoreInit(desc_, &heap.storage, static_cast<int32_t>(cells64)) != 0) return 2;
    if (m_adgwbl(K, &segChain_) != 0 || m_adgwbl(K, &segCount_) != 0) return 2;
    std::fill(segChain_, segChain_ + K, 0);
    std::fill(segCount_, segCount_ + K, 0);
    // Twenty pieces for each near face: K of 100 gives 2000 pieces and a table of 6000 addresses.
    // The check below also covers the same product for table2_.
    const int64_t pieces = int64_t{K} * 20;
    if (pieces * kColumns2D > INT32_MAX) return 2;
    if (takeAddresses(static_cast<int32_t>(pieces * kColumns2D), &table1_) != 0) return 2;
    heap.a.pieceCapacity = static_cast<int32_t>(pieces);
    // Goes first, since the cut storage, chains and counts it is given are passed on to the split
    // of B.
    if (int32_t st = avSplitFaces2D(&A.f.set, A.f.faces, A.f.plain, A.boxes, A.f.contexts, &B.f.set, B.f.plain, B.boxes,
                                    desc_, segChain_, segCount_, &heap.storage, &heap.a, table1_);
        st != 0)
        return st;
    if (heap.a.pieceCount == 0) {
        *written = 0;
        return -10;
    }
    // Only a union writes anything of B; the other operations read table1_ alone.
    if (op_ == 1) {
        const int32_t capacity = heap.a.pieceCapacity;
        if (takeAddresses(capacity * kColumns2D, &table2_) != 0) return 2;
        heap.b.pieceCapacity = capacity;
        if (int32_t st = avSplitOther2D(&B.f.set, B.f.faces, B.f.plain, B.boxes, B.f.contexts, desc_, segChain_,
                                        segCount_, heap.storage, &A.f.set, A.f.plain, A.boxes, &heap.b, table2_);
            st != 0)
            return st;
        if (int32_t st =
                avInOutFaces2D(&B.f.set, B.f.faces, B.f.plain, B.boxes, B.f.contexts, &A.f.set, A.f.plain, A.boxes);
            st != 0)
            return st;
    }
    // For operations other than a union all groups stay 0, and heap.b is empty, so one cell is
    // taken for it.
    const int32_t n1 = std::max(heap.a.pieceCount, 1), n2 = std::max(heap.b.pieceCount, 1);
    if (m_adgwbl(n1, &group1_) != 0 || m_adgwbl(n2, &group2_) != 0) return 2;
    std::fill(group1_, group1_ + n1, 0);
    std::fill(group2_, group2_ + n2, 0);
    if (op_ == 1) {
        // One group a context that two pieces or more share, led by its
        // first piece of figure 1 and numbered in their order; contexts
        // looked up by address, so the cost grows with the pieces alone.
        std::unordered_map<const double*, std::pair<int32_t, int32_t>> byContext;  // first piece, members
        for (int32_t i = 0; i < heap.a.pieceCount; ++i) {
            // Inserts only at the first sight of a context, so the first piece index stays while
            // the member count rises.
            auto [it, fresh] = byContext.try_emplace(pieceOf(table1_, i, 2), i, 0);
            ++it->second.second;
            (void)fresh;
        }
        // Contexts found only in figure 2 are not added: a group needs a leading piece in figure
        // 1. Pieces before insideEnd are skipped because the union doesn't write them.
        for (int32_t j = heap.b.insideEnd; j < heap.b.pieceCount; ++j)
            if (auto it = byContext.find(pieceOf(table2_, j, 2)); it != byContext.end()) ++it->second.second;
        std::unordered_map<const double*, int32_t> number;
        int32_t next = 1;
        for (int32_t i = 0; i < heap.a.pieceCount; ++i) {
            const double* context = pieceOf(table1_, i, 2);
            const auto& [first, members] = byContext[context];
            if (members < 2) continue;
            // The leader has the lowest index, so the number exists before any later member reads
            // it. Pieces 0 and 2 of A and piece 5 of B in one context all get group 1.
            if (first == i) number[context] = next++;
            group1_[i] = number[context];
        }
        for (int32_t j = heap.b.insideEnd; j < heap.b.pieceCount; ++j)
            if (auto it = number.find(pieceOf(table2_, j, 2)); it != number.end()) group2_[j] = it->second;
    }
    if (op_ == 4) {
        // Both passes read the same pieces and append to out_ one after the other, the difference
        // first and the common part second.
        for (const int32_t op : {2, 3})
            if (int32_t st = pass(op); st != 0) return st;
    } else if (int32_t st = pass(op_); st != 0) {
        return st;
    }
    *written = w_ == 1 ? 0 : static_cast<int32_t>(w_);
    return 0;
}

}  // namespace

// Moves the faces whose box meets the given box to the front and sets nearEnd behind them. Faces,
// boxes and contexts are swapped in step, contexts only if present; the order of the faces is not
// kept.
extern "C" KV_EXPORT void avNearFaces2D(avFaceSet* set, const double** faces, double** boxes, const double** contexts,
                                        const double* box)
{
    const double e = eps();
    // Grown by the tolerance on all sides; as the comparisons below are strict, a box that only
    // touches the grown one still counts as near.
    const double g[4] = {box[0] - e, box[1] - e, box[2] + e, box[3] + e};
    int32_t end = set->faceCount;
    for (int32_t i = 0; i < end;) {
        const double* b = boxes[i];
        if (b[0] > g[2] || b[1] > g[3] || g[0] > b[2] || g[1] > b[3]) {
            --end;
            std::swap(faces[i], faces[end]);
            std::swap(boxes[i], boxes[end]);
            if (contexts) std::swap(contexts[i], contexts[end]);
            // The face swapped in from the end hasn't been tested yet, so i stays.
            continue;
        }
        ++i;
    }
    set->nearEnd = end;
}

// Writes each group once, at its first piece in list1, as the joint outline of its members.
// Handled group numbers are set to 0 in both arrays. list2 and its tables may be null. On return
// from a success no context is left open; *written is set only then.
extern "C" KV_EXPORT int32_t avspln2D(const avPieceList* list1, const double* const* table1, int32_t* groups1,
                                      const avPieceList* list2, const double* const* table2, int32_t* groups2,
                                      const double** current, double* out, int32_t room, int32_t* written)
{
    kv::WorkLevel level("avspln");
    int64_t w = 0;
    try {
        std::vector<double> scratch, merged, textured;
        const auto gather = [&](const double* plain) {
            const int64_t words = int64_t{headerCount(plain)} + 1;
            scratch.insert(scratch.end(), plain, plain + words);
        };
        // The members of each group, in table order.
        std::vector<std::vector<const double*>> members;
        for (int32_t i = 0; i < list1->pieceCount; ++i)
            if (groups1[i] > 0) {
                if (size_t(groups1[i]) > members.size()) members.resize(size_t(groups1[i]));
                members[size_t(groups1[i] - 1)].push_back(pieceOf(table1, i, 1));
            }
        if (list2 && table2 && groups2)
            for (int32_t j = list2->insideEnd; j < list2->pieceCount; ++j)
                if (groups2[j] > 0 && size_t(groups2[j]) <= members.size()) {
                    members[size_t(groups2[j] - 1)].push_back(pieceOf(table2, j, 1));
                    groups2[j] = 0;
                }
        std::vector<char> written(members.size(), 0);
        for (int32_t i = 0; i < list1->pieceCount; ++i) {
            const int32_t g = groups1[i];
            if (g == 0) continue;
            groups1[i] = 0;
            // Later members were already merged with the first one.
            if (written[size_t(g - 1)]) continue;
            written[size_t(g - 1)] = 1;
            int32_t step = 0;
            if (avAttrSwitch(current, pieceOf(table1, i, 2), out + w,
                             static_cast<int32_t>(std::max<int64_t>(room - w, 0)), &step) != 0)
                return kv::fail(1);
            w += step;
            scratch.clear();
            for (const double* plain : members[size_t(g - 1)]) gather(plain);
            const bool appended = members[size_t(g - 1)].size() > 1;
            const double* record = pieceOf(table1, i, 0);
            // A group left with one member has nothing to merge, so its full record is copied
            // instead of the plain face.
            if (!appended) {
                if (!put(out, room, &w, record, int64_t{headerCount(record)} + 1)) return kv::fail(1);
                continue;
            }
            // The merge runs into scratch of its own, grown while it is too
            // small, so that a full output is told apart from a failure.
            merged.assign(scratch.size() * 2 + 1000, 0);
            int32_t got = 0;
            for (;;) {
                const int32_t st = a8gtllsx(scratch.data(), static_cast<int32_t>(scratch.size()), merged.data(),
                                            static_cast<int32_t>(merged.size()), &got);
                if (st == 0) break;
                // Status 1 means too small and doubles the buffer; any other failure ends here.
                // The size limit keeps the doubled length within 32 bits.
                if (st != 1 || merged.size() > size_t(INT32_MAX / 4)) return kv::fail(23);
                merged.assign(merged.size() * 2, 0);
            }
            got = std::clamp(got, 0, static_cast<int32_t>(merged.size()));
            const double* faces = merged.data();
            // The merge worked on plain faces, so for this kind of record the vertex attributes
            // are put back, with the leading piece's record as the source.
            if (kv::db::lowInt(record + 1) == 10014) {
                textured.assign(2 * size_t(got) + 1000, 0);
                int32_t again = 0;
                if (a8VertexAttr2D(record, merged.data(), got, textured.data(), static_cast<int32_t>(textured.size()),
                                   &again) != 0)
                    return kv::fail(22);
                got = std::clamp(again, 0, static_cast<int32_t>(textured.size()));
                faces = textured.data();
            }
            if (!put(out, room, &w, faces, got)) return kv::fail(1);
        }
        if (*current) {
            int32_t step = 0;
            if (avAttrSwitch(current, nullptr, out + w, static_cast<int32_t>(std::max<int64_t>(room - w, 0)), &step) !=
                0)
                return kv::fail(1);
            w += step;
        }
    } catch (const std::bad_alloc&) {
        return kv::fail(20);
    }
    *written = static_cast<int32_t>(w);
    return 0;
}

// Entry point. The level is opened before the engine exists and closes after the engine and its
// heap storage are gone.
extern "C" KV_EXPORT int32_t avtdop2D(const double* a, int32_t na, const double* b, int32_t nb, double* out,
                                      int32_t room, int32_t* written)
{
    kv::WorkLevel level("avtdop");
    int32_t w = 0;
    int32_t st;
    try {
        Engine2D engine(a, na, b, nb, out, room);
        st = engine.run(&w);
    } catch (const std::bad_alloc&) {
        st = 2;
    }
    // -10 still sets the length, to 0, and is returned through kv::fail like the errors, so a
    // caller must tell it apart.
    if (st == 0 || st == -10) *written = w;
    return st == 0 ? 0 : kv::fail(st);
}
