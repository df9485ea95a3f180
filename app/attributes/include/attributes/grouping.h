// The rows of an attribute list table: its records grouped by equal values in
// every sortable column, ordered by the sort column and then by the other
// columns from left to right. The values are read through a seam so that the
// table view's reader can be put in place of the plain attribute read.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Reads the first value of item from record into buffer (bytes room);
// *length its bytes, 0 when the record has none. 0 read; 1 it does not fit
// (the caller grows the buffer and reads again); another status leaves the
// value empty.
typedef int32_t (*arListValueReader)(int32_t record, int32_t item, void* buffer, int32_t bytes, int32_t* length);
// Puts a reader in place (null: the attribute read of the records again).
KV_EXPORT void arListGroupSetReader(arListValueReader reader);

// 1 when grouping and sorting take items of this type.
KV_EXPORT int32_t arListSortableType(int32_t type);
// Orders two values of an item type: < 0, 0, > 0. Numbers by value, other
// types byte by byte with a prefix first; an empty value after all others.
KV_EXPORT int32_t arListValueCompare(int32_t type, const void* a, int32_t aLength, const void* b, int32_t bLength);

// Forms the rows: records reordered in place so that each row's records are
// adjacent, counts[r] the records of row r, *rowsOut the rows. When a split
// fails the records form one row.
KV_EXPORT void arListGroup(const int32_t* columns, int32_t columnCount, int32_t sortColumn, int32_t* records,
                           int32_t* counts, int32_t recordCount, int32_t* rowsOut);
// Splits every row by the values of item, stable within each value. 0; 1
// (azerr 1) when work memory cannot be had or more rows would be formed than
// there are records (records and rows then unchanged).
KV_EXPORT int32_t arvzlt(int32_t item, int32_t* records, int32_t* counts, int32_t recordCount, int32_t* rows);

KV_END_C
