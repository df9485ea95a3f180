// Internal entry points of the key indexes in database cells, shared with the
// key files: rewrite of the entry last read, the entry count check and the key
// order check.
#pragma once
#include <cstdint>

namespace kv::keys {

// Rewrites the entry last read (key unchecked). 0, or 6 when the write failed.
int32_t k2cput(int32_t* block, const int32_t* entry);
// Counts the entries; 1 when word 16 differs (fix: store the count).
int32_t k2cchk(int32_t* block, int32_t fix);
// 0 in order, 1 a key below its predecessor, 2 a node with more than 10000 words.
int32_t k2kchk(int32_t* block);

}  // namespace kv::keys

namespace kv::keys {
// Re-positions the sequential cursor on the n-th (0-based) entry with the
// full key, or the first entry after them, or the end.
void k2kpos(int32_t* block, const void* fullKey, int32_t n);
}  // namespace kv::keys
