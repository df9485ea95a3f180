// Attribute list tables: the drawing's directory of them and the table
// records, read and written whole. A table record comes from drawings made
// elsewhere: its reader checks every count against the record's data size
// and the caller's room before it copies anything.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The most columns of a table, and the longest table name in bytes.
enum { arListTableMaxColumns = 20, arListTableMaxName = 80, arListTableMaxHeading = 40 };

// Reads table record `table` (type 10). name gets at most nameCapacity - 1
// bytes, NUL-terminated. 0 read; 1 stopped early: n passes columnCapacity or
// 20, the heading bytes pass headingCapacity, e passes searchCapacity or 20,
// or the record is no table record or shorter than its counts say; *n then
// comes back 0 and the outputs after the one that failed are left unset.
KV_EXPORT int32_t arListTableRead(int32_t table, char* name, int32_t nameCapacity, int32_t columnCapacity, int32_t* n,
                                  int32_t* items, int32_t* x, int32_t* y, int32_t* displayed, int32_t* rows,
                                  int32_t* headingLengths, char* headings, int32_t headingCapacity, int32_t* widths,
                                  int32_t* decimals, int32_t* search, int32_t searchCapacity, int32_t* e,
                                  int32_t* combination, int32_t* sortColumn);
// Writes the table record whole (its data words rewritten, its name set);
// *table 0 creates a type-10 record and returns its id. 0 written; 1 (azerr
// 1) when the record cannot be made or written, or a count is out of range
// (n or e outside 0..20, a negative heading length).
KV_EXPORT int32_t arListTableWrite(int32_t* table, const char* name, int32_t n, const int32_t* items, int32_t x,
                                   int32_t y, int32_t displayed, int32_t rows, const int32_t* headingLengths,
                                   const char* headings, const int32_t* widths, const int32_t* decimals,
                                   const int32_t* search, int32_t e, int32_t combination, int32_t sortColumn);

// The directory of the current drawing (a work record found through record
// 1's variable "属性一覧"); make 1 creates it, empty, when it is missing. 0
// with its id; 1 (azerr 1, id 0) missing and not made, or not made.
KV_EXPORT int32_t arListTableDir(int32_t make, int32_t* dir);
// 1 when id names a live table record (type 10), else 0.
KV_EXPORT int32_t arListTableIsTable(int32_t id);
// Appends a table id to the directory; 0, or 1 (azerr 1) not written.
KV_EXPORT int32_t arListTableDirAdd(int32_t dir, int32_t table);
// Removes the entry of table from the directory, the later ones moving down;
// 0, or 1 (azerr 1) when it is not there.
KV_EXPORT int32_t arListTableDirRemove(int32_t dir, int32_t table);
// The rows of the directory window from entry top (1-based): up to `room`
// ids and names (80 bytes each, NUL-terminated); an entry that is no table
// record shows as id 0 with an empty name. *shown the entries read.
KV_EXPORT int32_t arListTableDirRows(int32_t dir, int32_t top, int32_t room, int32_t* ids, char (*names)[81],
                                     int32_t* shown);

KV_END_C
