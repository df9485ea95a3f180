// Key indexes in database cells: B+-trees of fixed-length entries in
// ascending order of a typed key, nodes kept in cells of the current database,
// control block (k0KeyControlBlock, int32 words) owned by the caller.
//
// Texts: access "SEQUEN" or "DIRECT"; modes "IN", "OUT", "INOUT", "OUTIN"
// (first bytes compared); key types 1 int32, 2 single, 3 double, 4 characters;
// put dispositions "TO" (new keys only), "INTO" (also after equal keys),
// "OVER" (replace). Key counts are in the key's own unit (int32s, singles,
// doubles or bytes); a shorter count searches a prefix.
//
// Statuses of puts, gets and deletes (returned, stored in azerr and in block
// word 13): 1 put in mode IN; 2 get in mode OUT; 3 delete in mode IN;
// 4 bad disposition; 5 count out of range; 6 no cell or a write failed;
// 7 height limit; 8 "TO" and the key exists; 9 sequential read or delete at
// the end; 10 sequential read or delete without a root; 11 key not found;
// 12 a fill of an index that is not empty or of keys out of order.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Initialises (OUT, OUTIN) or re-opens (IN, INOUT) an index of E-word entries
// in nodes of N words. 1 length <= 20; 2 reserve flag not 0/1; 3 bad access;
// 4 bad mode; 5 key length < 1; 6 bad key type; 7 key words >= E; 8 N not a
// positive multiple of E; 9 no reserve cell; 10 E > 100.
KV_EXPORT int32_t m_k2init(int32_t* block, int32_t length, int32_t reserveFlag, int32_t reserve1,
                           int32_t reserve2, const char* access, const char* mode,
                           int32_t keyLength, int32_t keyType, int32_t entryLength,
                           int32_t nodeSize);
// Inserts or replaces one entry; the padded key is written into entry[0..K).
KV_EXPORT int32_t m_k2fput(int32_t* block, const void* key, int32_t count, int32_t* entry,
                           const char* disposition);
// Fills an empty index with count whole entries (E words each, keys strictly
// ascending) in one pass, level by level with full nodes, where count puts
// would search the tree count times: 0; 1 mode IN; 6 no cell; 7 height
// limit; 12 the index is not empty or a key is not above the one before it.
// Nothing is written unless it returns 0; the cursor ends after the last entry.
KV_EXPORT int32_t m_k2fill(int32_t* block, const int32_t* entries, int32_t count);
// count > 0: first entry whose key matches; count = 0: the entry at the cursor.
KV_EXPORT int32_t m_k2fget(int32_t* block, const void* key, int32_t count, int32_t* entry);
// count > 0: deletes the first match; count = 0: the entry last read.
KV_EXPORT int32_t m_k2fdel(int32_t* block, const void* key, int32_t count, int32_t* entry);
// Deletes every entry and frees every node.
KV_EXPORT void m_k2adel(int32_t* block);
// Cursors on the first entries; 1 (azerr 1) when empty.
KV_EXPORT int32_t m_k2spos(int32_t* block);
// Moves the sequential cursor by n entries; *moved = entries moved (negative backwards).
KV_EXPORT void m_k2pos(int32_t* block, int32_t n, int32_t* moved);
// Number of entries, also stored in *count.
KV_EXPORT int32_t m_k2qrn(const int32_t* block, int32_t* count);
// Status word 13, also stored in azerr when not 0.
KV_EXPORT int32_t m_k2sts(const int32_t* block);

KV_END_C
