// Moving and copying the contents of cells: entries leave the old cell's
// chain and layer entry set for the destination's, their figures are
// re-expressed in the destination group's coordinate system, and they keep
// their appearance when the cells' attribute records differ. Also a cell
// made as a copy of another's attributes, its registration in the view
// windows and the showing of one cell in one window.
//
// Statuses are returned and stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Moves (type 1) or copies (2) n entries into cell (copies' ids into out,
// 0 for an entry not copied); perFigure chooses the re-expression one
// figure at a time; notify sends the re-filing notices; check carries the
// old cell's attributes into the figures when the cells' differ. 0 when
// every entry was filed, 2 when some were left where they were.
KV_EXPORT int32_t b0FileEntries(int32_t type, int32_t perFigure, int32_t notify, int32_t check,
                                const int32_t* entries, int32_t n, int32_t cell, int32_t* out);
KV_EXPORT int32_t b0FileEntriesChk(int32_t type, int32_t perFigure, int32_t notify, const int32_t* entries,
                                   int32_t n, int32_t cell, int32_t* out);
KV_EXPORT int32_t b0MoveEntries(const int32_t* entries, int32_t n, int32_t cell);
KV_EXPORT int32_t b0CopyEntries(const int32_t* entries, int32_t n, int32_t cell, int32_t* out);
KV_EXPORT int32_t b0CopyEntriesTmp(const int32_t* entries, int32_t n, int32_t cell);
// Every entry of source into destination: mode 1 copy, 2 move. 0; 1 a cell
// without one attribute record; 2 a notice, copy or re-filing failed; 3 an
// attribute transfer failed; 10 no work memory.
KV_EXPORT int32_t b0plk0(int32_t mode, int32_t source, int32_t destination);
KV_EXPORT int32_t b0plk0Move(int32_t source, int32_t destination);
KV_EXPORT int32_t b0plk0Copy(int32_t source, int32_t destination);
// Re-files entries that are all in one cell into destination; 0, 1 a
// missing owner cell, layer or entry set, else the re-expression's status.
KV_EXPORT int32_t b0RefileEntries(int32_t perFigure, const int32_t* entries, int32_t n, int32_t destination);
// Re-expresses the entries' figures (and their opening and stacked
// elements) in the coordinate system of figure; 0, 2 failed, 3 no memory.
KV_EXPORT int32_t b0cprs_RepC(int32_t perFigure, int32_t figure, const int32_t* entries, int32_t n);
// Moves the contents of the source cells into the cell of layer and group
// (the first source cell becomes it when there is none). 0; 1 bad
// arguments; 2 missing links; 3 a notice or re-expression failed; 7 filing
// failed.
KV_EXPORT int32_t b0xmvlkC(int32_t notify, int32_t kind, int32_t layer, int32_t group, const int32_t* cells,
                           int32_t n);
// Makes the cell of layer and group with a copy of source's attributes
// (noRegister 1: not registered in the view windows). 0; 1 bad ids or no
// source attributes; 2 not made; 3 not registered; 5 layer or group not in
// the kind's lists (nothing made).
KV_EXPORT int32_t b0NewCellFrom(int32_t noRegister, int32_t kind, int32_t layer, int32_t group, int32_t source,
                                int32_t* cell);
KV_EXPORT int32_t b0NewCellFromReg(int32_t kind, int32_t layer, int32_t group, int32_t source, int32_t* cell);
KV_EXPORT int32_t b0NewCellFromNoReg(int32_t kind, int32_t layer, int32_t group, int32_t source, int32_t* cell);
// Registers a cell in the view windows of its kind; 0, 1 no cell or no
// single group, 2 registration failed.
KV_EXPORT int32_t b0RegisterCell(int32_t kind, int32_t cell);
// Shows a cell in one window (registered there first when it is not); 0,
// 1 bad arguments.
KV_EXPORT int32_t b0ShowCellInWin(int32_t window, int32_t cell);

KV_END_C
