// The walk over a data record's property entries, shared by the accessors
// and the fuzz entry.
#pragma once
#include <cstdint>

namespace kv::schedule {

struct EntryPlace {
    int32_t position = 0;  // 1-based data word of the entry, or the list's end
    int32_t length = 0;    // its stored length in bytes
    bool found = false;
    bool damaged = false;  // a length negative or past the words
};

EntryPlace findEntry(const int32_t* words, int32_t n, int32_t kind);

}  // namespace kv::schedule
