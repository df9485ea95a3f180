// Files linked to attribute values: the folder the attribute file pickers
// open in, and the repair of stored paths whose folder moved. Paths were
// written on other machines: a path's folder part ends at its last "\" or
// "/", and a repaired path keeps the separator the value used.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// AttrFileFolder: at most 260 bytes, "..\" until a picker stores a folder.
KV_EXPORT int32_t arFileFolder(char* folder, int32_t capacity, int32_t* length);
// Stores the folder of a chosen file (the part up to its last separator);
// 1 (kept) when it is longer than 260 bytes.
KV_EXPORT int32_t arSetFileFolder(const char* path, int32_t length);
// Rewrites every occurrence of the item in the records, the last record
// first, whose folder part equals the old folder byte for byte: the new
// folder, a separator and the value's file name. 0; 2 a value cannot be
// written; 10 no work memory.
KV_EXPORT int32_t arpcfl(int32_t item, const int32_t* records, int32_t count, const char* oldFolder, int32_t oldLength,
                         const char* newFolder, int32_t newLength);

KV_END_C
