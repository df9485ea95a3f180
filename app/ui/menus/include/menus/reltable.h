// The tables of the relation-table tool: one row store per table window
// (record and relation rows with levels, states and labels), the current
// table, growing and releasing the store, the window layout after a resize
// and the drawing of the rows with the tree pictures.
//
// Rows are 1-based; row 1 is the root record at level 1, odd levels are
// record rows, even levels relation rows. Statuses are returned and, when
// not 0, stored in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

enum { kAyLabel = 256 };

// Takes the first free slot for a new table window (a free sub-window
// number), makes it current. 0; 1 no slot, no number or no memory.
KV_EXPORT int32_t ayNewTable(int32_t* window);
// Makes the table of the current table window current. 0; 1 none.
KV_EXPORT int32_t aySelectTable(void);
KV_EXPORT void aySetCurrentTable(int32_t window);
KV_EXPORT int32_t ayCurrentTable(void);
// 1000 more rows for the current table. 0; 1 no memory or no table.
KV_EXPORT int32_t ayGrowRows(void);
// 10 more slots. 0; 1 no memory.
KV_EXPORT int32_t ayGrowTables(void);
KV_EXPORT void ayCloseTable(void);
KV_EXPORT void ayFreeTables(void);
KV_EXPORT int32_t ayTableCapacity(void);
KV_EXPORT int32_t ayOpenTables(void);
// Lays the current table window out for a frame of width x height. 0; 1 failed.
KV_EXPORT int32_t ayResize(int32_t x, int32_t y, int32_t width, int32_t height);
KV_EXPORT void ayDrawRows(int32_t row);

// ---- rows of the current table (for the builders of rows and for tests) ----
// Appends a row. 0; 1 no table or no memory.
KV_EXPORT int32_t ayAppendRow(int32_t id, int32_t level, int32_t state, const char* label, int32_t length,
                              int32_t relations);
KV_EXPORT int32_t ayRowCount(void);
// The row's id, level and state; 1 no such row.
KV_EXPORT int32_t ayRow(int32_t row, int32_t* id, int32_t* level, int32_t* state);
// top row, left column, page rows, page columns, column count of the current table.
KV_EXPORT void ayPage(int32_t* top, int32_t* left, int32_t* rows, int32_t* columns, int32_t* widest);
KV_EXPORT void aySetTop(int32_t top);

// 1 when the drawing keeps the relation slots of its type-2 records by name;
// set by the tool when it starts.
KV_EXPORT extern int32_t ayNamedSlotMode;

// ---- labels and child rows of the current drawing database ----
// The label of a record row (256 bytes, blank-filled) and its length.
KV_EXPORT void ayRecordLabel(int32_t record, char* label, int32_t* length);
// The child rows of a record row: labels (256 bytes each) and ids. 0; 1 more
// rows than capacity. *relations: the relation rows of a type-2 record.
KV_EXPORT int32_t ayChildRows(int32_t record, int32_t* relations, char* labels, int32_t* ids, int32_t capacity,
                              int32_t* count);
// The records relation row `relation` of the record reaches. 0; 1 more than
// capacity; 2 the relation cannot be listed.
KV_EXPORT int32_t ayRelatedRecords(int32_t record, int32_t relation, int32_t* ids, int32_t capacity,
                                   int32_t* count);
// 2 when the record has child rows (at most 100), else 0.
KV_EXPORT int32_t ayHasChildren(int32_t record, int32_t* relations);
// Builds the table from its root (row 1), or opens or closes row `row`.
KV_EXPORT void ayExpandRow(int32_t row);

// ---- the tool ----
// Runs the tool on the record root (0: the record of the variable "RDB ");
// the last event and its window are handed back. 0.
KV_EXPORT int32_t AYHYO(int32_t root, int32_t* window, int32_t* event);
// The tool in pick mode: the first record row clicked (row 2 on) in *picked.
KV_EXPORT int32_t ayPickRecord(int32_t root, int32_t* window, int32_t* event, int32_t* picked);
// The tool in expand mode; 2 when the root is not a type-2 record.
KV_EXPORT int32_t ayExpandTo(int32_t root, int32_t target, int32_t* window, int32_t* event);
// Defaults of new table windows; 0 keeps a value.
KV_EXPORT void aySetTableGeometry(int32_t x, int32_t y, int32_t width, int32_t height);
// The link dialog on sub-window `window` (0: a free number) at (x, y). 0; 1 failed.
KV_EXPORT int32_t ayOpenLinkDialog(int32_t window, int32_t x, int32_t y);
KV_EXPORT void ayCloseLinkDialog(void);
// which 0 / 1 sets choice 1 / 2 (named sets refused); -1, -2, -3 clear
// choice 1, choice 2, both.
KV_EXPORT void ayShowChoice(int32_t which, int32_t record, int32_t table, int32_t row);
// Choice 1 (which 0) or 2 (which 1).
KV_EXPORT void ayChoice(int32_t which, int32_t* record, int32_t* table, int32_t* row);
// The relation selected in the dialog's list; 0 none.
KV_EXPORT int32_t ayLinkRelation(void);
// OK: links choice 1 to choice 2 through the selected relation and its
// counterpart and rebuilds both tables. 0; 1 nothing linked.
KV_EXPORT int32_t ayLinkChoices(void);
// Pops up menu "POPAY01" at the mouse; 1 when there is no such menu.
KV_EXPORT int32_t ayPopupMenu(void);

KV_END_C
