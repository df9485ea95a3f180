// Coplanar merging of a union: the kept pieces of both figures that lie in
// one plane, face one way and share a context are written as one loop union
// instead of piece by piece.
#include <vector>

#include "engines_internal.h"
#include "hlwad/worklevel.h"
#include "solid/facebool.h"
#include "solid/outline.h"
#include "solid/solidtables.h"

using namespace kv::booleans::engines;

namespace {

// Half-open: piece from is taken, piece to is not, so equal ends mean that nothing is kept.
struct Range {
    int32_t from, to;
};

// Both kept ranges rest on insideEnd <= oppositeEnd <= sameEnd <= pieceCount. With ends 2, 3, 5
// and 9, a classA other than 2 keeps pieces 3 to 8 here, while keptB on the same ends keeps 5 to
// 8: the stretch from oppositeEnd to sameEnd is then taken from figure A alone and is not written
// twice.
Range keptA(int32_t classA, const avPieceList* l)
{
    return classA == 2 ? Range{l->insideEnd, l->sameEnd} : Range{l->oppositeEnd, l->pieceCount};
}
Range keptB(int32_t classA, const avPieceList* l)
{
    return classA == 2 ? Range{l->oppositeEnd, l->sameEnd} : Range{l->sameEnd, l->pieceCount};
}

// The normal is the last three doubles of a record. With a headerCount of 15 the record has 16
// doubles, 0 to 15, and the normal starts at 13.
const double* normalOf(const double* plain) { return plain + headerCount(plain) - 2; }

// relation starts at -1, so a call that leaves it unset counts as not mergeable. Relation 0 says
// nothing about facing; the positive dot product shuts out faces that look opposite ways.
bool mergeable(const double* p, const double* q)
{
    double line[6];
    int32_t relation = -1;
    {
        StatusKeeper keep;
        a8FaceRelation(p, q, line, &relation);
    }
    return relation == 0 && dot3(normalOf(p), normalOf(q)) > 0;
}

int32_t recordWords(const double* r) { return headerCount(r) + 1; }

}  // namespace

// Each group is built around a piece of figure A, and candidates are compared with that piece
// only, not with one another. A mark of 0 means ungrouped, so the marks of the kept ranges must be
// 0 on entry. Pieces of B that match only each other stay unmarked.
extern "C" KV_EXPORT void avMergeGroups(int32_t classA, const avPieceList* aList, const double* const* aTable,
                                        int32_t* aMarks, const avPieceList* bList, const double* const* bTable,
                                        int32_t* bMarks)
{
    const Range ra = keptA(classA, aList), rb = keptB(classA, bList);
    int32_t group = 1;
    for (int32_t i = ra.from; i < ra.to; ++i) {
        if (aMarks[i] != 0) continue;
        const double* pi = pieceAt(aTable, i, avPiecePlain);
        // Contexts are compared as pointers: equal content at two addresses does not group.
        const double* ci = pieceAt(aTable, i, avPieceContext);
        bool any = false;
        for (int32_t j = i + 1; j < ra.to; ++j)
            if (aMarks[j] == 0 && pieceAt(aTable, j, avPieceContext) == ci &&
                mergeable(pi, pieceAt(aTable, j, avPiecePlain)))
                aMarks[j] = group, any = true;
        for (int32_t j = rb.from; j < rb.to; ++j)
            if (bMarks[j] == 0 && pieceAt(bTable, j, avPieceContext) == ci &&
                mergeable(pi, pieceAt(bTable, j, avPiecePlain)))
                bMarks[j] = group, any = true;
        // The leading piece is marked last, and only if it found a partner; a lone piece keeps 0
        // and avspln passes over it. The number moves on only when used, so groups run 1, 2, 3
        // without gaps.
        if (any) aMarks[i] = group++;
    }
}

// Must get the same classA and lists as avMergeGroups, or the ranges would not fit the marks.
// Marks are cleared as pieces are taken, but *written is set only on success, so a failed call
// leaves the marks partly used up.
extern "C" KV_EXPORT int32_t avspln(int32_t classA, const avPieceList* aList, const double* const* aTable,
                                    int32_t* aMarks, const avPieceList* bList, const double* const* bTable,
                                    int32_t* bMarks, const double** current, double* out, int32_t room,
                                    int32_t* written)
{
    kv::WorkLevel level("avspln");
    const Range ra = keptA(classA, aList), rb = keptB(classA, bList);
    std::vector<double> scratch;
    int64_t w = 0;
    const auto left = [&] { return static_cast<int32_t>(std::max<int64_t>(room - w, 0)); };
    try {
        scratch.reserve(size_t(std::max(room, 1)));
        for (int32_t i = ra.from; i < ra.to; ++i) {
            const int32_t v = aMarks[i];
            if (v == 0) continue;
            aMarks[i] = 0;
            int32_t step = 0;
            if (avAttrSwitch(current, pieceAt(aTable, i, avPieceContext), out + w, left(), &step) != 0)
                return kv::fail(1);
            w += step;
            scratch.clear();
            const auto append = [&](const double* r) { scratch.insert(scratch.end(), r, r + recordWords(r)); };
            append(pieceAt(aTable, i, avPiecePlain));
            // Kept as an index, not a pointer, because later appends may move scratch. It splits
            // the buffer into the leading piece and the rest, the two operands of a8llop.
            const size_t first = scratch.size();
            for (int32_t j = i + 1; j < ra.to; ++j)
                if (aMarks[j] == v) aMarks[j] = 0, append(pieceAt(aTable, j, avPiecePlain));
            for (int32_t j = rb.from; j < rb.to; ++j)
                if (bMarks[j] == v) bMarks[j] = 0, append(pieceAt(bTable, j, avPiecePlain));
            int32_t got = 0;
            // No other kept piece shares the mark, so there is nothing to unite and the plain loop
            // is copied as it is.
            if (scratch.size() == first) {
                if (int64_t(first) > left()) return kv::fail(1);
                std::memcpy(out + w, scratch.data(), first * sizeof(double));
                got = static_cast<int32_t>(first);
            } else {
                const int32_t st = a8llop(1, scratch.data(), scratch.data() + first,
                                          static_cast<int32_t>(scratch.size() - first), out + w, left(), &got);
                if (st == 1) return kv::fail(1);
                if (st != 0) return kv::fail(23);
            }
            const double* record = pieceAt(aTable, i, avPieceRecord);
            if (kv::db::lowInt(record + 1) != 8 && got > 0) {
                // a8ampvv writes to the very place in out where the union stands, so it reads from
                // this copy. On status 2 the copy is put back and got still fits it.
                std::vector<double> result(out + w, out + w + got);
                int32_t carried = 0;
                const int32_t st = a8ampvv(record, result.data(), got, out + w, left(), &carried);
                if (st == 0) got = carried;
                else if (st == 2) std::memcpy(out + w, result.data(), result.size() * sizeof(double));
                else return kv::fail(22);
            }
            w += got;
        }
        // Takes marks that no piece of A picked up. Groups from avMergeGroups are led by a piece
        // of A and are used up by now. These pieces go out one by one, from the record column
        // instead of the plain one.
        for (int32_t j = rb.from; j < rb.to; ++j) {
            if (bMarks[j] <= 0) continue;
            bMarks[j] = 0;
            int32_t step = 0;
            if (avAttrSwitch(current, pieceAt(bTable, j, avPieceContext), out + w, left(), &step) != 0)
                return kv::fail(1);
            w += step;
            const double* r = pieceAt(bTable, j, avPieceRecord);
            if (recordWords(r) > left()) return kv::fail(1);
            std::memcpy(out + w, r, size_t(recordWords(r)) * sizeof(double));
            w += recordWords(r);
        }
        // A context still open after the last piece is ended by switching to null, which also
        // needs room in out.
        if (*current) {
            int32_t step = 0;
            if (avAttrSwitch(current, nullptr, out + w, left(), &step) != 0) return kv::fail(1);
            w += step;
        }
    } catch (const std::bad_alloc&) {
        return kv::fail(20);
    }
    *written = static_cast<int32_t>(w);
    return 0;
}
