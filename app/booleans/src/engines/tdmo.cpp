// The engine of a surface with a solid: the surface's faces cut against the
// solid's, and per pass the pieces outside (difference) or inside and on
// (intersection) written; the solid itself is never written.
#include <vector>

#include "booleans/driver.h"
#include "engines_internal.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

using namespace kv::booleans::engines;

namespace {

constexpr int32_t kExpansion = 200000;

// These records carry no geometry, so they do not count when a pass decides whether its result
// needs a wrapper.
bool isAttributeOrBracket(int32_t code) { return (code >= 70 && code <= 99) || code == 137 || code == 138; }

// Appends to out and keeps w at the next free word. Both methods return 1 on failure, which mo
// passes on as its own status for no room.
struct Writer {
    double* out;
    int64_t room;
    int64_t w = 0;

    int32_t switchTo(const double** current, const double* next)
    {
        int32_t step = 0;
        if (avAttrSwitch(current, next, out + w, static_cast<int32_t>(std::max<int64_t>(room - w, 0)), &step) != 0)
            return 1;
        w += step;
        return 0;
    }
    int32_t record(const double* r) { return put(out, room, &w, r, int64_t{headerCount(r)} + 1) ? 0 : 1; }
};

// Takes both figures through expansion, face tables, contexts and the near test, then cuts and
// writes. Returns 1 for no room, 2 for no memory and -10 with nothing written when the figures do
// not meet.
int32_t mo(const double* s, int32_t ns, const double* solid, int32_t nsolid, double* out, int32_t room,
           int32_t* written)
{
    const int32_t op = avCurrentOp;
    Figure A, B;
    HeapOwner heap;
    Writer wr{out, room};
    if (int32_t st = expandFigure(s, ns, kExpansion, A); st != 0) return st;
    if (int32_t st = expandFigure(solid, nsolid, kExpansion, B); st != 0) return st;
    if (A.set.expandedLength == 0 || B.set.expandedLength == 0) {
        if (op == 4) {
            *written = 0;
            return -10;
        }
        // With one figure empty, a difference keeps the surface as it was given and an
        // intersection is empty.
        if (op == 2 && A.set.expandedLength > 0 && !put(out, room, &wr.w, s, ns)) return 1;
        *written = static_cast<int32_t>(wr.w);
        return 0;
    }
    // 2 marks a surface and 3 a solid.
    A.set.figureClass = 2;
    B.set.figureClass = 3;
    if (int32_t st = faceTables(A, 3); st != 0) return st;
    if (int32_t st = faceTables(B, 3); st != 0) return st;
    if (int32_t st = contextTables(A, 0, B, -1); st != 0) return st;
    if (int32_t st = nearAndPlain(A, B); st != 0) return st;
    if (A.set.nearEnd == 0 && B.set.nearEnd == 0) {
        *written = 0;
        return -10;
    }
    // The chain arrays are indexed by the near faces of either figure, so the larger count sizes
    // them. P = 50 gives a cut store of 1300 and room for 2000 pieces.
    const int32_t P = std::max({A.set.nearEnd, B.set.nearEnd, 1});
    int32_t desc[8];
    if (avCutStoreInit(desc, &heap.storage, P * 6 + 1000) != 0) return 2;
    int32_t *segChain = nullptr, *segCount = nullptr, *touchChain = nullptr, *touchCount = nullptr;
    if (m_adgwbl(P, &segChain) != 0 || m_adgwbl(P, &segCount) != 0 || m_adgwbl(P, &touchChain) != 0 ||
        m_adgwbl(P, &touchCount) != 0)
        return 2;
    for (int32_t* c : {segChain, segCount, touchChain, touchCount}) std::fill(c, c + P, 0);
    const int64_t pieces = int64_t{P} * 20 + 1000;
    // The product is formed in 64 bits and checked before it is narrowed for takeAddresses.
    if (pieces * avPieceWords > INT32_MAX) return 2;
    const double** table = nullptr;
    if (takeAddresses(static_cast<int32_t>(pieces * avPieceWords), &table) != 0) return 2;
    heap.a.pieceCapacity = static_cast<int32_t>(pieces);
    if (int32_t st =
            avFaceIntersect(&A.set, A.faces, A.plain, A.boxes, A.contexts, A.frames, &B.set, B.plain, B.boxes, B.frames,
                            desc, segChain, segCount, &heap.storage, touchChain, touchCount, &heap.a, table);
        st != 0)
        return st;
    if (heap.a.pieceCount == 0) {
        // Wholly inside when a vertex of the first face answers so.
        int32_t inside = -2;
        // A face beyond nearEnd is away from the solid, so the surface can be wholly inside only
        // if all its faces are near. Vertices with a negative answer, such as those on the
        // boundary, are passed over until one answers 0 or 1.
        if (A.set.nearEnd == A.set.faceCount && A.set.faceCount > 0) {
            const Face f = readFace(A.plain[0]);
            for (int32_t i = 0; i < f.n && inside < 0; ++i) {
                int32_t cls = -2;
                const double* on = nullptr;
                StatusKeeper keep;
                if (avvcpt(f.points + 3 * i, &B.set, B.plain, B.boxes, B.frames, &cls, &on) == 0 && cls >= 0)
                    inside = cls;
            }
        }
        if (inside != 1) {
            *written = 0;
            return -10;
        }
        // An intersection keeps a surface that is wholly inside, copied as given; a difference
        // leaves nothing of it.
        if (op == 3) {
            if (int64_t{ns} + 1 > room) return 1;
            std::memcpy(out, s, size_t(ns) * sizeof(double));
            wr.w = ns;
        }
        *written = wr.w == 1 ? 0 : static_cast<int32_t>(wr.w);
        return 0;
    }
    // Must run before the ranges below are read: it settles the near faces that were not cut, so
    // that the outside ones lie from nearEnd on and the inside ones from firstUnsettled to
    // nearEnd.
    if (avInOutFaces(&A.set, A.faces, A.plain, A.boxes, A.contexts, A.frames, &B.set, B.plain, B.boxes, B.frames) != 0)
        return -2;
    const avPieceList& l = heap.a;
    for (const int32_t pass : op == 4 ? std::vector<int32_t>{2, 3} : std::vector<int32_t>{op}) {
        // One word is left free for the wrapper's header, whose length is known only after the
        // pass. In a division the second pass starts behind the first one's result.
        const int64_t head = wr.w;
        if (wr.w + 1 > room) return 1;
        ++wr.w;
        const double* current = nullptr;
        const bool diff = pass == 2;
        // Faces before firstUnsettled are in neither range, because their pieces stand for them.
        const int32_t f0 = diff ? A.set.nearEnd : A.set.firstUnsettled, f1 = diff ? A.set.faceCount : A.set.nearEnd;
        const int32_t p0 = diff ? l.sameEnd : 0, p1 = diff ? l.pieceCount : l.sameEnd;
        for (int32_t f = f0; f < f1; ++f)
            if (wr.switchTo(&current, A.contexts[f]) != 0 || wr.record(A.faces[f]) != 0) return 1;
        for (int32_t p = p0; p < p1; ++p)
            if (wr.switchTo(&current, pieceAt(table, p, avPieceContext)) != 0 ||
                wr.record(pieceAt(table, p, avPieceRecord)) != 0)
                return 1;
        // Closes the context still open, so that each pass's result stands alone.
        if (current && wr.switchTo(&current, nullptr) != 0) return 1;
        int32_t records = 0;
        // Counting stops at 2, as only a single record matters.
        for (int64_t q = head + 1; q < wr.w && records < 2; q += int64_t{headerCount(out + q)} + 1)
            if (!isAttributeOrBracket(headerCode16(out + q))) ++records;
        const int64_t words = wr.w - head - 1;
        // A single record needs no wrapper, so its words move down over the free one: 10 words
        // behind head 0 take w from 11 to 10. A pass that kept nothing gets a wrapper of zero
        // words, and if that is the whole output, w == 1 is reported as 0 written.
        if (records == 1) {
            std::memmove(out + head, out + head + 1, size_t(words) * sizeof(double));
            --wr.w;
        } else {
            out[head] = kv::db::makeHeader(EC::Polyface, static_cast<int32_t>(words));
        }
        if (avSeparateSwitch == 1) {
            // avsepax writes to the place its input came from, so it reads from a copy.
            std::vector<double> copy(out + head, out + wr.w);
            int32_t got = 0;
            const int32_t st = avsepax(copy.data(), static_cast<int32_t>(copy.size()), headerCode16(copy.data()),
                                       out + head, static_cast<int32_t>(room - head), &got);
            if (st == 1) return 1;
            // Packs azerr and the step number 8 into one status, capped to fit 32 bits: azerr 12
            // gives 12008.
            if (st != 0) return int32_t(std::min<int64_t>(int64_t{azerr} * 1000 + 8, 2147483006));
            wr.w = head + got;
        }
    }
    *written = wr.w == 1 ? 0 : static_cast<int32_t>(wr.w);
    return 0;
}

}  // namespace

extern "C" KV_EXPORT int32_t avtdmo(const double* surface, int32_t ns, const double* solid, int32_t nsolid, double* out,
                                    int32_t room, int32_t* written)
{
    kv::WorkLevel level("avtdmo");
    int32_t w = 0, st;
    try {
        st = mo(surface, ns, solid, nsolid, out, room, &w);
    } catch (const std::bad_alloc&) {
        st = 2;
    }
    // On other statuses the caller's count is left untouched; -10 sets it to 0 and still goes
    // through kv::fail.
    if (st == 0 || st == -10) *written = w;
    return st == 0 ? 0 : kv::fail(st);
}
