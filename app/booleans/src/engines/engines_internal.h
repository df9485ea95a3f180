// What the engines share: the cut store's chains, the grouping of pieces by
// class, and the moves of a face set's five tables.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "../faces/faces_internal.h"
#include "booleans/engines.h"
#include "hlwa4/area.h"

namespace kv::booleans::engines {

using namespace kv::booleans::faces;

// The five tables of a face set.
struct Tables {
    const double** faces;
    const double** plain;
    double** boxes;
    const double** contexts;
    double** frames;

    void swap(int32_t i, int32_t j) const
    {
        std::swap(faces[i], faces[j]);
        std::swap(plain[i], plain[j]);
        std::swap(boxes[i], boxes[j]);
        std::swap(contexts[i], contexts[j]);
        std::swap(frames[i], frames[j]);
    }
};

// The plane frame of a plain face, made on first need.
inline const double* ensureFrame(avFaceSet* set, const double* plain, double*& entry)
{
    const Face f = readFace(plain);
    return frameOf(f, set->frameStore, entry);
}

// Grows the cut store by 1000 cells into a new heap block. false when the
// heap refuses (the old block kept).
inline bool growStore(int32_t* desc, int32_t** storage)
{
    const int64_t cells = desc[0];
    int32_t* more = new (std::nothrow) int32_t[size_t((cells + 1000) * 14)];
    if (!more) return false;
    std::memcpy(more, *storage, size_t(cells * 14) * sizeof(int32_t));
    std::memset(more + cells * 14, 0, size_t(1000 * 14) * sizeof(int32_t));
    delete[] * storage;
    *storage = more;
    desc[0] += 1000;
    desc[1] += 1000;
    return true;
}

// Appends n words to the chain *chain at word position p (a new chain when
// *chain < 1). 0; 2 the heap refused.
inline int32_t chainWrite(int32_t* desc, int32_t** storage, int32_t* chain, int32_t p, int32_t n, const int32_t* words)
{
    StatusKeeper keep;
    while (*chain < 1) {
        int32_t cell = 0;
        if (m_a0ga(desc, *storage, &cell) == 0) {
            *chain = cell;
            break;
        }
        if (!growStore(desc, storage)) return 2;
    }
    while (m_a0putn(desc, *storage, *chain, p, n, words) != 0)
        if (!growStore(desc, storage)) return 2;
    return 0;
}

// The class boundaries of a piece table while pieces are grouped: class 1
// before i1, 3 before i3, 2 before i2, 0 behind.
struct Grouping {
    const double** table;
    int32_t i1 = 0, i3 = 0, i2 = 0;

    void move(int32_t to, int32_t from) const
    {
        std::memcpy(table + int64_t{avPieceWords} * to, table + int64_t{avPieceWords} * from,
                    sizeof(const double*) * avPieceWords);
    }
    // Puts piece p (at or behind i2) into the region of its class.
    void place(int32_t p, int32_t cls)
    {
        if (cls != 1 && cls != 2 && cls != 3) return;
        const double* held[avPieceWords];
        std::memcpy(held, table + int64_t{avPieceWords} * p, sizeof held);
        move(p, i2);
        if (cls != 2) move(i2, i3);
        if (cls == 1) move(i3, i1);
        const int32_t at = cls == 2 ? i2 : cls == 3 ? i3 : i1;
        std::memcpy(table + int64_t{avPieceWords} * at, held, sizeof held);
        ++i2;
        if (cls != 2) ++i3;
        if (cls == 1) ++i1;
    }
    void store(avPieceList* list) const
    {
        list->insideEnd = i1;
        list->oppositeEnd = i3;
        list->sameEnd = i2;
    }
};

inline const double* pieceAt(const double* const* table, int32_t p, int32_t column)
{
    return table[int64_t{avPieceWords} * p + column];
}

}  // namespace kv::booleans::engines

namespace kv::booleans::engines {

// One figure of an engine: its expansion and five face tables, all in the
// engine's work level.
struct Figure {
    avFaceSet set{};
    double* expanded = nullptr;
    const double** faces = nullptr;
    const double** plain = nullptr;
    double** boxes = nullptr;
    const double** contexts = nullptr;
    double** frames = nullptr;
    double box[6] = {0, 0, 0, 0, 0, 0};

    Tables tables() const { return {faces, plain, boxes, contexts, frames}; }
};

// Expands the stream into an area of room doubles (grown by its size while
// the expansion reports 1, up to the work buffer), the rest given back. 0; 2;
// the expansion's azerr x 1000 + 4.
int32_t expandFigure(const double* stream, int32_t words, int32_t room, Figure& f);
// The face table (expandedLength / divisor entries) and the boxes. 0; 2;
// avDamagedFigure a face that is not finite; azerr x 1000 + 5.
int32_t faceTables(Figure& f, int32_t divisor);
// The context tables: a store of 100 doubles a face of both; A's contexts by
// baseA (-1 all null), B's by baseB. 0; 2; azerr x 1000 + 7.
int32_t contextTables(Figure& a, int32_t baseA, Figure& b, int32_t baseB);
// The near faces of each against the other's box (A first); plain faces and
// frame stores. 0; 2.
int32_t nearAndPlain(Figure& a, Figure& b);
// Copies words into out + *w when they fit in room. false: no room.
bool put(double* out, int64_t room, int64_t* w, const double* from, int64_t words);

// The heap a call of an engine made: its pieces and its cut store.
struct HeapOwner {
    avPieceList a{}, b{};
    int32_t* storage = nullptr;
    ~HeapOwner()
    {
        avPieceStoreFree(&a);
        avPieceStoreFree(&b);
        avCutStoreFree(&storage);
    }
};

}  // namespace kv::booleans::engines
