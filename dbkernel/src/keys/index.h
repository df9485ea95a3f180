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
// Checks the words a key file keeps in its control-block record (block words
// 1-16, from `record` of the current database, the block `length` words
// long) and the tree they name, reading cells without stopping the process.
// 0 with *entries = the entries the tree holds; otherwise the open's status:
// as m_k2init gives it for the same word (1 a height limit the block cannot
// hold, 5 key length, 6 key type, 7 key not shorter than the entry, 8 node
// size or data words per cell, 10 entry over 100 words), or 11 for a root,
// count or tree that does not fit the database.
int32_t k2check(const int32_t* block, int32_t record, int32_t length, int32_t* entries);

}  // namespace kv::keys

namespace kv::keys {
// Re-positions the sequential cursor on the n-th (0-based) entry with the
// full key, or the first entry after them, or the end.
void k2kpos(int32_t* block, const void* fullKey, int32_t n);
}  // namespace kv::keys
