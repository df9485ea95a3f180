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

KV_END_C
