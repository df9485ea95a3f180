// Layer and group state of the three kinds: reset at close, the undo
// snapshot and its replay, the clean-up of empty cells, groups and layers,
// layer sets with their companions, and small accessors.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

enum { kKindSnapshotWords = 18, kKindJournalWords = 38 };

// Auxiliary records the layer-class lookup registered, as (record,
// database) pairs; the reset deletes those of the current database.
typedef struct LayerClassAuxList {
    int32_t count;
    int32_t pairs[100][2];
} LayerClassAuxList;
KV_EXPORT extern LayerClassAuxList LayerClassAux;

// Resets the three kinds after a close: the sheet kind loses its root and
// lists, the drawing and model kinds keep theirs; clears the layer table,
// deletes the registered auxiliary records and empties the selection and
// the creation command's base list. 0; 1 (azerr 1) when an auxiliary
// record cannot be read.
KV_EXPORT int32_t b0KindStateReset(void);
KV_EXPORT void b0DrawingStateReset(void);
KV_EXPORT void b0SheetStateReset(void);
KV_EXPORT void b0LayerTableClear(void);
// The 18-word snapshot (model, drawing, sheet: layer count, group count,
// current layer and group numbers, current layer and group ids).
KV_EXPORT void b0KindStateSnapshot(int32_t* words);
// Hands the snapshot to the undo journal; the journal writer's result.
KV_EXPORT int32_t b0KindStateJournal(void);
// Applies snapshot 1 (direction 1) or 2 of a 38-word journal record; 0, or
// 1 when n is not 38.
KV_EXPORT int32_t b0KindStateReplay(int32_t direction, const int32_t* words, int32_t n);
// Deletes empty cells, groups with no member in any cell and layers with
// none. 0; 1 (azerr 1) a deletion failed; 10 no memory.
KV_EXPORT int32_t b0CSdel(void);
// Makes the named set name (len < 0: up to the NUL) and its companion "@@"
// + name, both of member type 2, linked. 0; azerr 1 name over 40 bytes, 7
// blank first byte or all blanks, 10 a set of that name exists (*set it).
KV_EXPORT int32_t b0NewLayerSet(const char* name, int32_t len, int32_t* set);
// The coordinate-system figure of the group of cell a (0: the current group
// of the current kind); 0 with *f 0 unless each step finds exactly one.
KV_EXPORT int32_t b0GroupCsFigure(int32_t a, int32_t* f);
// Records a reaches through relation 8, in batches (kernel cursor); 0, or
// 2 (azerr 2) when room < 1.
KV_EXPORT int32_t b0ListAttached(int32_t a, int32_t* ids, int32_t room, int32_t* n, int32_t* cursor);
// Box (xmin, ymin, zmin, xmax, ymax, zmax) of the cell's members, those in
// skip left out; 0, or 1 (azerr 1) when no member gave a box.
KV_EXPORT int32_t b0CellBox(int32_t cell, double* box, const int32_t* skip, int32_t count);
// One batch of the cell's members whose lowest z is not below z.
KV_EXPORT void b0CellMembersAbove(int32_t cell, double z, int32_t* ids, int32_t room, int32_t* n, int32_t* cursor);
// The name of a group of the kind; 1 when it was cut to room, else 0; len 0
// when the group is not one of the kind's.
KV_EXPORT int32_t b0SheetGroupName(int32_t group, char* name, int32_t room, int32_t* len);
KV_EXPORT int32_t b0DrawingGroupName(int32_t group, char* name, int32_t room, int32_t* len);
KV_EXPORT int32_t b0ModelGroupName(int32_t group, char* name, int32_t room, int32_t* len);
KV_EXPORT int32_t b0ModelLayerCount(void);
KV_EXPORT int32_t b0ModelGroupCount(void);
// Removes the per-sheet entries of the sheet commands from the menus.
KV_EXPORT void cwSheetMenus(void);
KV_EXPORT void cwSheetMenuClear(const char* name);

KV_END_C
