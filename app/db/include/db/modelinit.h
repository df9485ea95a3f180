// Model initialisation of an opened drawing and the per-kind state of
// layers and groups that it fills.
//
// The state lives here because the routines of this library read and write
// it (initialisation, reset, undo snapshot); the layer commands use the same
// blocks through b0KindBlock.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The kinds of layers and groups.
enum { kKindSheet = 1, kKindDrawing = 2, kKindModel = 3 };

// One kind's state; numbers are 1-based positions in the lists, ids are
// record ids of the current database.
typedef struct LayerGroupBlock {
    int32_t root;          // the kind's root record (sheet kind: the sheet root)
    int32_t curGroup;      // position of the current group in the group list
    int32_t curLayer;      // position of the current layer in the layer list
    int32_t groupCount;
    int32_t layerCount;
    int32_t groupList;     // work record: data word i = the record of group i
    int32_t layerList;     // work record: data word i = the record of layer i
    int32_t firstRow;      // first layer row shown in the layer table
    int32_t firstColumn;   // first group column shown
} LayerGroupBlock;

// The layer table: rows (layers shown) and columns (groups shown), whether
// it is shown, and its sub-window (70 unless the layer module chose another).
typedef struct LayerTableState {
    int32_t rows;
    int32_t columns;
    int32_t shown;
    int32_t window;
} LayerTableState;

// The block of kind 1-3; null for any other kind.
KV_EXPORT LayerGroupBlock* b0KindBlock(int32_t kind);
KV_EXPORT LayerTableState* b0LayerTableState(void);

// Prepares the model side of the current database after it was opened:
// finds or makes "MODEL   ", "LAYER   " and "GROUP   " of record 1,
// rebuilds empty layer and group lists from the model's groups (a drawing
// without any gets "GROUP1" (5000.0, 0.0) and "LAYER1"), makes the first
// layer not excluded and group 1 current, sets up the root records of the
// drawing and sheet kinds, and empties the attribute cache and the
// selection list. No result: a step that fails ends it where it is.
KV_EXPORT void B0INIT(void);

KV_END_C
