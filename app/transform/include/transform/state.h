// The shared state of the transform mode: the stream under edit with its
// work copies and one-level undo, the selection of class-table entries, and
// the view the point input picks through while the mode runs.
//
// Names: the restore copy is what other editors call the backup of an
// action; the undo copy with its length and count is the revert; the input
// state is the pick mode (one storage each).
//
// Invariants
//  - The records are static and single-threaded; the library reset puts
//    them back to their start (no stream, nothing selected, mode 0).
//  - No pointer into them outlives the mode.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

struct StructureTable;  // graphics/services.h

KV_BEGIN_C

enum { kBqStreamCapacity = 600000 };

struct BqEditState {
    double* stream;          // the work stream (streamCapacity words)
    int32_t streamLength;    // its words in use
    int32_t streamCapacity;  // 600000, every work copy alike
    double* restoreCopy;     // the figure as read, or the stream at an action's start
    int32_t restoreLength;
    double* undoCopy;      // the stream before the last finished action
    int32_t undoLength;    // negative after a popup-menu operation; 0 no undo
    int32_t undoCount;     // finished actions since the element was taken
    int32_t undoEntry;     // the entry current before the selection last changed
    int32_t editedRecord;  // the figure under edit; 0 outside the mode
    int32_t inputState;    // 0 none, 1 pick, 2 drag, 3 pick preferring a selected entry
};

KV_EXPORT extern struct BqEditState bqEditState;

// The selected class-table entries (0-based), the first the current one; a
// negative count is the same selection, with the next choice of the same
// single entry doing all its work again.
KV_EXPORT extern int32_t selectedEntries[60000];
KV_EXPORT extern int32_t selectedCount;

// The class table as the point input reads it: mode = inputState while a
// figure is under edit and the table has entries, else 0; the selection
// 1-based. The record is refreshed on every call.
KV_EXPORT const struct StructureTable* bqStructureTableView(void);

// Every record of the mode back to its start.
KV_EXPORT void bqEditStateReset(void);

KV_END_C
