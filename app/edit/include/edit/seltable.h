// The selection table and the selected-figure list (sub-window 289
// "選択図形一覧表"): the selected elements as a tree of kinds, groups, cells
// and elements, drawn with the kinds opened and closed by the user and, when
// marking is allowed, elements marked and handed back as ids.
//
// Invariants
//  - The table never holds more than kSelTableRows rows; a build that would
//    need more is refused and the table keeps what it held.
//  - A kind row's element count is the number of element rows up to the
//    next kind row; the element total is their sum.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

enum { kSelTableRows = 100000, kSelListWindow = 289 };

// The rows: level 1 kind (value: kind key), 2 group (group id), 3 cell (cell
// id), 4 element (element id); open 1 closed, 2 open on kind rows (0 on
// element rows); mark 0 or 1; count the element rows of a kind row.
struct SelectionTableState {
    int32_t level[kSelTableRows];
    int32_t open[kSelTableRows];
    int32_t value[kSelTableRows];
    int32_t mark[kSelTableRows];
    int32_t count[kSelTableRows];
    int32_t rows;
    int32_t kindRows;
    int32_t total;
    int32_t marking;
    int32_t scroll[3];  // visible rows, page, first shown row
    int32_t rowsInWindow;
    int32_t scrollBar;  // its width: 15 or 0
};
KV_EXPORT extern struct SelectionTableState SelectionTable;

// Builds the table from n element ids (n 0 empties it). 0; 1 the table
// holds 100000 rows or more, or the new one would (old one kept); 2 an
// element without kind, owner, cell or group (old table kept; azerr 2).
KV_EXPORT int32_t c7sseltbl(const int32_t* ids, int32_t n);
// Sorts keys ascending, carrying a, b and c along; equal keys keep their order.
KV_EXPORT void c7sselsort(int32_t* keys, int32_t* a, int32_t* b, int32_t* c, int32_t n);
// The kind key of a figure: its effective code, refined for a dimension
// extension (149, 10149) by 1000 + the code it carries; 0 when none.
KV_EXPORT int32_t c7SelKindKey(int32_t figure);

// Opens (reopens) sub-window 289 on the table; marking 1 lets clicks mark
// rows. 0; 1 the window cannot be opened.
KV_EXPORT int32_t c7SelListOpen(int32_t marking);
// One event of sub-window 289: 0; 1 the marked ids do not fit (n_out 0); 2
// the list was closed (events 3, 15); -1 another window or event 999. The
// marked element ids in table order go to ids_out when marking is allowed.
KV_EXPORT int32_t c7SelListInput(int32_t oneKind, int32_t window, int32_t event, int32_t* ids, int32_t capacity,
                                 int32_t* n);
KV_EXPORT int32_t c7SelListEvent(int32_t window, int32_t event, int32_t* ids, int32_t capacity, int32_t* n);
KV_EXPORT void c7SelListDraw(void);
KV_EXPORT void c7SelListResize(void);
KV_EXPORT void c7SelListClose(void);
// Toggles a row's mark (a kind row's to its elements; one kind 1 clears the
// marks of every other kind).
KV_EXPORT void c7SelListMark(int32_t oneKind, int32_t row);
KV_EXPORT void c7SelListToggle(int32_t row);
// The row shown on visible line v (1-based, from the first shown row), -1
// none; *expander 1 when column is the kind's picture or the element's first.
KV_EXPORT int32_t c7SelListRowAt(int32_t line, int32_t column, int32_t* expander);

KV_END_C
