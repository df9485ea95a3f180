// The hatch pattern table's two files: the compiled table (key
// HATCHING.DAT) read and written whole, and its QVT text source (key
// HATCHING.SRC) compiled into the table when the compiled file is missing.
//
// Invariants
//  - Both files are outside input: a damaged one is refused with its status
//    and the table the program holds stays as it was.
//  - The compiled file is written beside its name and renamed over it, so a
//    failed write leaves the old file whole.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The compiled table at path becomes the program's. 0; 1 (azerr 1) the file
// cannot be opened; 2 (azerr 2) it is damaged or short (a count above the
// capacity, a pattern of no words, sizes past the file): the table is kept.
KV_EXPORT int32_t apReadHatchTable(const char* path);
KV_EXPORT int32_t apHatchTableRead(const char* path);
// The program's table written to path. 0; 1 (azerr 1) the file cannot be
// made or renamed; 2 (azerr 2) a write fails (the old file stays).
KV_EXPORT int32_t apWriteHatchTable(const char* path);
KV_EXPORT int32_t apHatchTableWrite(const char* path);
// The QVT source at path compiled into the program's table: each record a
// pattern (its words from 10 on, the serial number from 1 and the record's
// kind, 0 taken as 2, in front), the table grown by 20 entries at a time.
// 0; 3 (azerr 3) the source cannot be opened or read, or a record does not
// hold a pattern: the table is kept; 10 (azerr 10) no work buffer.
KV_EXPORT int32_t apifilh(const char* path);

}  // extern "C"
