// What the import's sources share and callers do not: the run's short-name
// table and the one buffer size every reader passes to the group reader.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dxf/tables.h"

namespace kv::dxf {

constexpr int32_t kValueSize = 8192;

struct ShortNameTable {
    static constexpr int32_t kEntries = 1000;
    static constexpr int32_t kPool = 40000;
    int32_t count = 0;
    int32_t poolUsed = 0;
    int32_t offset[kEntries] = {};
    int32_t length[kEntries] = {};
    char shortForm[kEntries][39] = {};
    char pool[kPool] = {};
};

// The module's tables beside DxfImportState, reset with it.
struct RunTables {
    ShortNameTable shortNames;
    DxfImageDefTable images = {};
};

RunTables& runTables();

// The entity loop starts again with the next file.
void resetBatches();
// The elements the run filed, for the display refresh.
std::vector<int32_t>& filedEntries();

inline bool equalsText(const char* value, const char* text) { return std::strcmp(value, text) == 0; }

// The next group that is not a comment (code 999, which a file may hold
// anywhere): what every reader of the import reads, so that a comment never
// stands where a reader expects a group of its own. Results of bdReadGroup.
int32_t nextGroup(FILE* file, int32_t* code, char* value, int32_t size);
// The group bdReadGroup read last given back to the file, which reads it
// again next. false when it cannot be (a failed read, a group longer than
// 512 bytes, one given back already, the stream refusing the bytes): the
// caller seeks to where the group began, as after a partial give-back.
bool unreadGroup(FILE* file);

// Whether the whole file is well-formed UTF-8; the file is left where it
// was.
bool utf8Throughout(FILE* file);

// Copies at most max bytes of text into a field of max + 1 bytes without
// splitting a double-byte character; the copied length.
int32_t copyCut(char* field, const char* text, int32_t max);

// A settings width in millimetres as the hundredths a line weight holds,
// rounded (0.29 is 29, not 28); a width that is no number or below 0 is the
// default weight (-3), a huge one the largest weight.
inline int32_t widthHundredths(double millimetres)
{
    if (!(millimetres >= 0)) return -3;
    return static_cast<int32_t>(std::lround(std::fmin(millimetres, 1e7) * 100));
}

}  // namespace kv::dxf
