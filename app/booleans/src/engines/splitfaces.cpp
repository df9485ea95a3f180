// Figure 2's faces cut along what the face intersection recorded on them,
// their pieces classified against figure 1 and grouped as A's are.
#include <vector>

#include "engines_internal.h"

using namespace kv::booleans::engines;

namespace {

// Reads n words of a chain from word 1 into out; the words read.
int32_t readChain(int32_t* desc, int32_t* storage, int32_t chain, int32_t n, int32_t* out)
{
    int32_t got = 0;
    StatusKeeper keep;
    // A failed read counts as nothing read, so the face goes on with an empty list.
    if (m_a0getn(desc, storage, chain, 1, n, out, &got) != 0) return 0;
    return got;
}

// Cuts one face at a time and groups its new pieces before the next face is cut. The group ends
// reach the list only on success.
int32_t split(avFaceSet* b, const Tables& bt, int32_t* desc, int32_t* segChain, int32_t* segCount, int32_t** storage,
              int32_t* touchChain, int32_t* touchCount, avFaceSet* a, const double* const* aPlain,
              double* const* aBoxes, double** aFrames, avPieceList* list, const double** table)
{
    std::vector<double> seg(size_t(std::max(a->expandedLength, 0)) + 4000);
    std::vector<const double*> touches(4000);
    int32_t end = b->nearEnd;
    Grouping groups{table, list->pieceCount, list->pieceCount, list->pieceCount};
    int32_t cursor = list->pieceCount;
    for (int32_t f = 0; f < end;) {
        // A face without a chain is swapped behind end together with its chain entries, which must
        // stay in step with the face tables. f does not advance, since the face swapped in has not
        // been looked at. A negative chain keeps its face here, but no doubles are read for it.
        if (segChain[f] == 0) {
            --end;
            bt.swap(f, end);
            std::swap(segChain[f], segChain[end]);
            std::swap(segCount[f], segCount[end]);
            std::swap(touchChain[f], touchChain[end]);
            std::swap(touchCount[f], touchCount[end]);
            continue;
        }
        int32_t doubles = 0;
        // Chains are read in 32-bit words, two to a double: segCount 9 asks for 18 words and gives
        // 9 doubles. touchCount below is already in words, so 6 gives three addresses.
        if (segChain[f] > 0 && segCount[f] > 0) {
            if (size_t(segCount[f]) > seg.size()) seg.assign(size_t(segCount[f]), 0);
            doubles =
                readChain(desc, *storage, segChain[f], 2 * segCount[f], reinterpret_cast<int32_t*>(seg.data())) / 2;
        }
        const double* frame = ensureFrame(b, bt.plain[f], bt.frames[f]);
        if (const int32_t st =
                avpl00(bt.faces[f], bt.plain[f], bt.contexts[f], frame, list, table, seg.data(), doubles);
            st != 0)
            return st;
        int32_t nTouch = 0;
        if (a->figureClass == 2 && touchChain[f] > 0) {
            if (size_t(touchCount[f]) / 2 > touches.size()) touches.assign(2 * size_t(touchCount[f]), nullptr);
            nTouch =
                readChain(desc, *storage, touchChain[f], touchCount[f], reinterpret_cast<int32_t*>(touches.data())) / 2;
        }
        // cursor carries on from the previous face, so each piece is looked at once, after avpl00
        // has appended it.
        for (; cursor < list->pieceCount; ++cursor) {
            const double* plain = pieceAt(table, cursor, avPiecePlain);
            const double* pf = pieceAt(table, cursor, avPieceFrame);
            int32_t cls = -2, st;
            if (a->figureClass == 2) {
                st = avchim(plain, pf, touches.data(), nTouch, &cls);
                // avchim numbers its answers differently from the groups, where 3 and 2 are the
                // two kinds of piece lying on a face. A failed call may be renumbered too, but st
                // is checked before anything is placed.
                if (cls == 2) cls = 3;
                else if (cls == -2) cls = 2;
            } else {
                st = avchi1(plain, pf, a, aPlain, aBoxes, aFrames, &cls);
                if (st == 0 && cls < 0) continue;
            }
            if (st != 0) return st;
            // An answer outside 0 to 3 is an error for a solid; a surface's piece (class 2) just
            // stays in its row, unplaced.
            if (cls < 0 || cls > 3) {
                if (b->figureClass != 2) return 3;
                continue;
            }
            groups.place(cursor, cls);
        }
        ++f;
    }
    // Faces before end are now represented by their pieces; those from end to nearEnd are whole
    // and still have to be settled as faces.
    b->firstUnsettled = end;
    groups.store(list);
    return 0;
}

}  // namespace

extern "C" KV_EXPORT int32_t avSplitFacesB(avFaceSet* b, const double** bFaces, const double** bPlain, double** bBoxes,
                                           const double** bContexts, double** bFrames, int32_t* desc, int32_t* segChain,
                                           int32_t* segCount, int32_t** storage, int32_t* touchChain,
                                           int32_t* touchCount, avFaceSet* a, const double* const* aPlain,
                                           double* const* aBoxes, double** aFrames, avPieceList* list,
                                           const double** table)
{
    // Every piece is classed against A: through a grid of A's boxes, as
    // A's pieces are against B's.
    const FaceBoxIndex index(a, aPlain, aBoxes);
    try {
        const int32_t st = split(b, {bFaces, bPlain, bBoxes, bContexts, bFrames}, desc, segChain, segCount, storage,
                                 touchChain, touchCount, a, aPlain, aBoxes, aFrames, list, table);
        if (st != 0) return kv::fail(st);
    } catch (const std::bad_alloc&) {
        return kv::fail(2);
    }
    return 0;
}
