// Page cache of the database kernel: 8192-byte pages of every open database
// in a bounded number of slots, reached through a three-level page index.
// Changed pages leave the cache only towards a database's work file.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Sets the cache up once (slot count from 5 % of available memory, at most
// 140000, at least 50); nothing when it exists.
KV_EXPORT void m_a1init(void);
// Releases the slot tables; the page memory is kept for the next m_a1init of
// the same slot count (cleared before reuse) and released by any other.
KV_EXPORT void m_a1term(void);
// Forces the slot count of the next m_a1init (0 = from memory; raised to 50).
// Returns the previous setting. For tests and benchmarks.
KV_EXPORT int32_t m_a1SetSlotCount(int32_t slots);
// The slot count of the cache (0 before m_a1init).
KV_EXPORT int32_t m_a1QuerySlotCount(void);
// Position (1-based word index of page memory) of word 1 of a cell of the
// current database; 0 with azerr 1 bad id, 2 never handed out, 4 free,
// loader code * 1000 + 3 when a page cannot be loaded.
KV_EXPORT int32_t m_a1vc(int32_t cell);
// Gives a slot's buffer back (cleared) and the slot to its partition.
KV_EXPORT void m_a1fpm(int32_t slot);

KV_END_C
