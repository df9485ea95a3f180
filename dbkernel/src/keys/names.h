// Internal look-up of a name index, and where the record layer's name reader
// is reached.
#pragma once
#include <cstdint>

extern "C" {
// The record layer's first-name reader; absent until that layer provides it.
__attribute__((weak, visibility("default"))) int32_t m_a5gnam2(int32_t record, char* buffer,
                                                              int32_t max, int32_t* length);
}

namespace kv::keys {
// Finds the record whose current first name is name[0..length). 0 and the
// record; 9 end of index; 10 empty; 11 not found; 2 bad index; 3 other failure.
int32_t k4nfind(int32_t index, const char* name, int32_t length, int32_t* record);
}  // namespace kv::keys
