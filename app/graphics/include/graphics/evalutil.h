// Small routines of the evaluation library that serve other subsystems: the
// view window's command hook, a sorted table of integer records, and the
// test whether a command-language program is on the program stack.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The view window's menu handler asks about commands of 1280 and more: 1,
// handled, whatever the number.
KV_EXPORT int32_t aeCommandHook(int32_t command);

// A table of records of b int32 each in ascending lexicographic order;
// positions are 1-based, the count is the caller's, the capacity in int32.
// Inserts the record before position p (0 or 1: at the front; past the end:
// appended); a negative position inserts nothing. 0; 1 (azerr 1) when the
// table has no room for one more record: table and count unchanged.
KV_EXPORT int32_t aeTableInsert(int32_t* table, int32_t* count, int32_t capacity, const int32_t* record, int32_t b,
                                int32_t position);
// Searches records first..last for the key. 0 found (position: the first
// matching record); 1 found and the record after it matches too; 2 (azerr
// 2) absent, position where it would be inserted (the first greater
// record; 0 for an empty range).
KV_EXPORT int32_t aeTableSearch(const int32_t* table, int32_t first, int32_t last, const int32_t* key, int32_t b,
                                int32_t* position);

// 1 when the first length bytes of name equal the name of a program on the
// command language's program stack (names blank-padded to 8), else 0.
KV_EXPORT int32_t aeProgramOnStack(const char* name, int32_t length);
// The same under the name the menus know it by.
KV_EXPORT int32_t acProgramActive(const char* name, int32_t length);

KV_END_C
