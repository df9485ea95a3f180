// The list table view's readers and writers: the value of a cell as the
// view and its export read it (linked files and pictures read whole,
// dates as text, the unset area and volume measured), and the rows of a
// table written as CSV. Linked files come from outside: only regular files
// are read, never more than the caller's buffer.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The value of occurrence n (1 the first, 0 or below the last) of the item
// on an attribute record, into buffer (bytes of room), *length its bytes
// (0: no value). Numbers as stored (4-byte integers for types 1, 13 and
// 22, singles for 2 and 14, doubles for 3 and 15), texts and stored bytes
// for 4, 6 and 17, the computed double for 18-20, a date (16) as the
// 14-byte text "YYYY年MM月DD日", type 5 the whole regular file the value
// names, type 7 the picture file it names (8 bytes a word read); an empty
// type-15 entry of an item named "面積" or "体積" the area (m²) or volume
// (m³) of the record's element. 0; 1 (azerr 1) the buffer is too small
// (*length then the bytes needed when known: stored values and files), the
// file is no regular file larger than the buffer, or the picture cannot be
// read; -2 (azerr -2) the linked file cannot be opened or read, or is no
// regular file; 2 (azerr 2) the record's entries are damaged.
KV_EXPORT int32_t arListValueGet(int32_t record, int32_t item, int32_t occurrence, void* buffer, int32_t bytes,
                                 int32_t* length);

// Writes the rows of a list table as CSV into the file at path (made or
// emptied): a header of the exported columns' headings in double quotes,
// cut after the last one that keeps the line within 256 bytes, then one
// line per row from its first record: the count column (item -1) the row's
// count, integers, reals with the column's decimals, texts in double
// quotes with quotes doubled, written whole; a missing value an empty
// field. Only the count column and types 1, 2, 3, 4 and 15 are exported.
// Lines end with CR LF. headings holds the n headings one after another
// (headingLengths bytes each); records the rows' records in row order,
// counts the records of each row. 0; 1 (azerr 1) when the file cannot be
// made or written, after message 3711.
KV_EXPORT int32_t arListCsvWrite(const char* path, int32_t n, const int32_t* items, const int32_t* types,
                                 const int32_t* headingLengths, const char* headings, const int32_t* decimals,
                                 const int32_t* records, const int32_t* counts, int32_t rows);

KV_END_C
