// The structure table window (sub-window 94): the figure under edit as a
// tree of its class-table entries, indented by level with connector
// pictures and the kinds' names; a click on a name chooses the entry, a
// click on a connector expands or collapses it, two bars scroll by rows and
// by levels.
//
// Invariants
//  - The sign of an entry's code in the class table is its expansion flag
//    (above 0 hidden children, as the table is built); the magnitude stays
//    the code.
//  - A trailing attribute pull is never shown.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

struct BqTableState {
    int32_t rowCount;    // rows of the whole tree, without the heading
    int32_t depth;       // the deepest level met
    int32_t firstEntry;  // entry in the first row; 0 the top, the heading in row 1
    int32_t firstLevel;  // level drawn in column 1
    int32_t lastRow;     // the last screen row drawn
};
KV_EXPORT extern struct BqTableState bqTableState;

// The whole table with recounting and the selection marked. 0, or the
// failed drawing's status.
KV_EXPORT int32_t bqcShowTable(int32_t window);
// Draws from row firstRow to the end of the grid (recount: the whole tree
// walked, rowCount, depth and the bars set). 0; 1 (azerr 1) a toolkit call
// failed. Nothing when the window is not open.
KV_EXPORT int32_t bqcDrawTable(int32_t window, int32_t editedRecord, struct BqTableState* state, const int32_t* levels,
                               int32_t* codes, int32_t count, int32_t firstRow, int32_t recount);
// The text of one entry in colour 5 (selected) or 1. row 0: the entry's
// row is found (nothing when hidden, above the first row or past lastRow);
// entry < 0: the entry shown in row. 0; 1 (azerr 1) drawing failed.
KV_EXPORT int32_t bqcMarkRow(int32_t window, int32_t entry, int32_t row, int32_t selected);
// One event of the window (1 press, 11/12 resized, 15 closed, 306 scroll,
// -1 reset); *chosen the entry whose name was clicked, else -1. 0 or a
// drawing failure's status.
KV_EXPORT int32_t bqcTableEvent(int32_t window, int32_t event, int32_t editedRecord, struct BqTableState* state,
                                const int32_t* levels, int32_t* codes, int32_t count, int32_t* chosen);
// Refits the definition to a frame of width x height at x, y. 0; 1 (azerr 1)
// smaller than a scroll bar or a definition failed (the window is defined
// with the new size, the old position kept).
KV_EXPORT int32_t bqcFitWindow(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height);

KV_END_C

// ---- the entry selection, material brackets and the popup's items ----
KV_BEGIN_C
// Makes entries[0, count) the selection (a complemented entry: selected
// without marking, highlight, material display or menu refresh). An entry
// that may not be current (an attribute pull, a sub-row outside a set,
// polyface or polyhedron) gives message 10115 and changes nothing; entries
// outside the table are ignored.
KV_EXPORT void bqcset(int32_t window, const int32_t* entries, int32_t count);
// Shows the attributes in force at entry in the material panels. 0; 1 the
// attribute state was not saved; 15 a level was not pushed; 2 the current
// attributes were not read; 3 the state was not restored. The attribute
// stack is as before on every path.
KV_EXPORT int32_t bqcShowMaterial(int32_t entry);
// Deletes the selected material bracket (its push and matching pull),
// leaving the elements inside. 0; 1 (message 10118) the selection is not
// one "材質" row, or its pull is missing: nothing changed.
KV_EXPORT int32_t bqcdel(int32_t window);
// Enables and greys the items of the popup "変形" for the current entry.
KV_EXPORT void bqMenuState(void);
KV_END_C
