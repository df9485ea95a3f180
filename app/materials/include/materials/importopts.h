// The settings records of the import options: 20046 (DXF), 20047 (JWC),
// 20048 (JWW), kept in the importers' stores, and 20050, kept here.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The record at `at`. 0 with *used its words; 1 (azerr 1, *used 0) no
// room.
KV_EXPORT int32_t cvSaveDxfOptions(int64_t* at, int32_t room, int32_t* used);
KV_EXPORT int32_t cvSaveJwcOptions(int64_t* at, int32_t room, int32_t* used);
KV_EXPORT int32_t cvSaveJwwOptions(int64_t* at, int32_t room, int32_t* used);
KV_EXPORT int32_t cvSaveImportExtra(int64_t* at, int32_t room, int32_t* used);
// A record of `units` words (header included) read into the values. 0; 2
// (azerr 2) another tag, a negative count, or the record ends before a
// group of words: the groups before it are set (none when it ends before
// the first).
KV_EXPORT int32_t cvLoadDxfOptions(const int64_t* record, int32_t units);
KV_EXPORT int32_t cvLoadJwcOptions(const int64_t* record, int32_t units);
KV_EXPORT int32_t cvLoadJwwOptions(const int64_t* record, int32_t units);
KV_EXPORT int32_t cvLoadImportExtra(const int64_t* record, int32_t units);

}  // extern "C"

namespace kv::materials {

// Record 20050's values: two int32, an int32, a double.
struct ImportExtra {
    int32_t a = 0, b = 0, c = 500;
    double d = 1.0;
};
ImportExtra& importExtra();
void resetImportExtra();

}  // namespace kv::materials
