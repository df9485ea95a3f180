// The editors of figures made of faces: polyfaces and polyhedra, whose
// vertices are shared by value between their faces, so that a grabbed
// vertex, edge or face moves with every coinciding copy and the faces are
// repaired when the drag ends.
//
// Invariants
//  - Option 18 of the expansion engine is as on entry after every action
//    and at exit; bqNoFaceCheck is 1 while the editor runs, 0 after.
//  - A cancelled drag, a repair that fails and a change that does not fit
//    leave the stream word for word as before the action.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

enum { kBqGrabBlockBytes = 10000, kBqGrabEntries = 2500 };

// What one grab of bqh039 holds: the records with grabbed points, the
// grabbed points (offsets from the element's header) and the class-table
// entries to select.
struct GrabLists {
    int32_t* faceOffsets;
    int32_t faceCount;
    int32_t* pointOffsets;
    int32_t grabbedCount;
    int32_t* entryList;
    int32_t entryCount;
};

// The grab under point in the element at wordIndex of stream: mode 1 the
// vertices at the point, 2 the edge through it, 3 the face holding it.
// Offsets from the element's header; faceCapacity bounds the record and
// point lists. 0; 1 (azerr 1, every count 0) a finder failed or a list is
// full.
KV_EXPORT int32_t bqt039(const double* point, int32_t mode, const double* stream, int32_t wordIndex,
                         int32_t* faceOffsets, int32_t faceCapacity, int32_t* faceCount, int32_t* pointOffsets,
                         int32_t* grabbedCount, int32_t* entryList, int32_t entryCapacity, int32_t* entryCount);

// Polyfaces and polyhedra (38, 39 and their 2D forms): a vertex (snap
// state 1 or 7), a face (5 or 8) or an edge (other states, and the press
// that entered the editor) dragged with every copy. 0; 2 the class table
// could not be rebuilt after the faces changed (event -1, source 0). A
// repaired figure without room in the stream is put back (10105) and the
// editor waits. Without its blocks it does not start: 10105, event -1,
// source 0, 0.
KV_EXPORT int32_t bqh039(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// Hatchings, user hatchings and pattern hatchings (130, 134, 136 and their
// 2D forms): the base point mark or the direction arrow dragged, the
// pattern changed in the hatch settings panel (52, left open for the mode
// to close). 0; 14 (azerr 14) no scratch array or no plane of the boundary;
// 5 a pattern change rebuilt the element into another kind (the change
// stays, the undo copy is recorded, the mode rebuilds its table).
KV_EXPORT int32_t bqh130(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// The texture frame of a material bracket (the push at wordIndex, its
// first texture-coordinate record of 15 words): the origin, the axes turned
// in or out of the texture plane by their lines and ends, the tile resized
// by its far corner and sides. After each action the mapping of the
// elements the bracket governs is recomputed and the material panels show
// the record. 0; 10 no such record (nothing done); 21 the Delete key (the
// mode deletes the bracket); with 10 and 21 event -1, source 0. figure: the
// record of the figure under edit.
KV_EXPORT int32_t bqh083(int32_t figure, double* stream, int32_t capacity, int32_t* length, int32_t wordIndex,
                         int32_t pickId, int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// The hatch settings panel (52) as bqh130 reaches it, one table so that
// tests can answer for the panel. Defaults: apHatchPanelOpen,
// apUserHatchPanelOpen, m_aphtinp, apuhtinp, apHatchNewLength,
// apHatchRebuild.
struct BqHatchPanel {
    int32_t (*open)(const double* stream, int32_t words);
    int32_t (*openUser)(int32_t mode, const double* stream, int32_t words);
    int32_t (*input)(int32_t* window, int32_t* event, int32_t* changed);
    int32_t (*userInput)(int32_t* window, int32_t* event, int32_t* id, double* scale, int32_t* outcome);
    int32_t (*newLength)(const double* record, int32_t* size);
    int32_t (*rebuild)(double* record, double* out, int32_t capacity, int32_t* words);
};
KV_EXPORT const struct BqHatchPanel* bqHatchPanel(void);
// nullptr restores the defaults.
KV_EXPORT void bqSetHatchPanel(const struct BqHatchPanel* panel);

// Where bqh039 takes its blocks from (tests refuse them); null restores
// the heap.
KV_EXPORT void bqSetGrabBlocks(void* (*take)(size_t bytes), void (*give)(void* block));

KV_END_C
