// Area allocator: cell pools, two-array recency lists, variable lists inside
// pool items and two-ended work stacks, all living in int32 arrays the caller
// owns. The routines keep no state of their own.
//
// Every index below is a 1-based word index into the caller's array, as the
// descriptors store them. Statuses: 0 success; 1 (also in azerr) when the area
// has no cell left; misuse of an item (bad item or position, a freed cell, an
// operation the kind does not support) ends the process through the fatal stop.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// a0AreaDescriptor, eight words:
//  1 capacity in cells (the owner's)       5 kind: 1 fixed, 2 chained, 3 tree
//  2 cells never handed out                6 next never-used cell (0 = 1)
//  3 cells on the free list                7 minus the first free cell (0 = none)
//  4 cell size c in words                  8 1 = clear every cell handed out
// A fresh area: word 2 = cells, words 3 and 7 = 0, word 6 = 1.

// Hands out a cell (free list first, last freed first). 1 when none is left.
KV_EXPORT int32_t m_a0ga(int32_t* desc, int32_t* area, int32_t* cell);
// Frees a fixed cell, or a chain from the given cell to its end.
KV_EXPORT int32_t m_a0fa(int32_t* desc, int32_t* area, int32_t item);
// Adds a cell to a chain directly after `cell` (kinds 2, 3). 1 when none is left.
KV_EXPORT int32_t m_a0ea(int32_t* desc, int32_t* area, int32_t cell, int32_t* added);
// Takes one cell out of a chain and frees it (kind 2).
KV_EXPORT void m_a0ca(int32_t* desc, int32_t* area, int32_t cell);
// Frees every cell of a chained item whose first position is p or later (kind 2).
KV_EXPORT void m_a0cut(int32_t* desc, int32_t* area, int32_t item, int32_t p);

// Reads position p of an item; got = 1 when it is held, else 0 (value untouched).
KV_EXPORT int32_t m_a0get(int32_t* desc, int32_t* area, int32_t item, int32_t p,
                          int32_t* value, int32_t* got);
// Reads up to n words from position p; got = the words delivered.
KV_EXPORT int32_t m_a0getn(int32_t* desc, int32_t* area, int32_t item, int32_t p, int32_t n,
                           int32_t* words, int32_t* got);
// As m_a0getn (kinds 1, 2), also giving the cell and in-cell position at which a
// following read can go on (pass them back as item and p).
KV_EXPORT int32_t m_a0gn2(int32_t* desc, int32_t* area, int32_t item, int32_t p, int32_t n,
                          int32_t* words, int32_t* got, int32_t* nextCell, int32_t* nextPos);
// Writes one word at position p, growing chains and trees. 1 when a cell is lacking.
KV_EXPORT int32_t m_a0put(int32_t* desc, int32_t* area, int32_t item, int32_t p, int32_t value);
// Writes n words from position p. 1 when a cell is lacking (words written so far stay).
KV_EXPORT int32_t m_a0putn(int32_t* desc, int32_t* area, int32_t item, int32_t p, int32_t n,
                           const int32_t* words);
// As m_a0putn (kinds 1, 2), giving the cell and in-cell position of the next word.
KV_EXPORT int32_t m_a0pn2(int32_t* desc, int32_t* area, int32_t cell, int32_t p, int32_t n,
                          const int32_t* words, int32_t* nextCell, int32_t* nextPos);
// Moves the n words at p .. p + n - 1 by d positions inside one item (kinds 1, 2).
KV_EXPORT void m_a0mv(int32_t* desc, int32_t* area, int32_t item, int32_t p, int32_t n, int32_t d);
// Block read and write of one cell taken as a fixed cell whatever the kind.
KV_EXPORT int32_t m_a0bgn(int32_t* desc, int32_t* area, int32_t cell, int32_t p, int32_t n,
                          int32_t* words, int32_t* got);
KV_EXPORT int32_t m_a0bpn(int32_t* desc, int32_t* area, int32_t cell, int32_t p, int32_t n,
                          const int32_t* words);

// Two-array lists: header = {first, last}; next[e - 1] and prev[e - 1] belong
// to entry e (entries are 1-based, 0 = none). next runs from first to last.
KV_EXPORT void m_a0ad(int32_t* header, int32_t* next, int32_t* prev, int32_t entry);
KV_EXPORT void m_a0an(int32_t* header, int32_t* next, int32_t* prev, int32_t entry);
KV_EXPORT void m_a0ao(int32_t* header, int32_t* next, int32_t* prev, int32_t entry);

// Variable lists inside an item, from `start` (0 = 1) to `end` (last word in use,
// 0 = empty). Entry: header word (byte 0 key length 1-255, byte 2 room, byte 3
// value length), key words, value room.
// 0; 1 key absent; 2 value longer than capacity (capacity words delivered).
KV_EXPORT int32_t m_a0gvlp(int32_t* desc, int32_t* area, int32_t item, int32_t start, int32_t end,
                           const int32_t* key, int32_t keyLength, int32_t* value, int32_t capacity,
                           int32_t* valueLength);
// Adds or replaces (value length 0-255). 1 when a cell cannot be had.
KV_EXPORT int32_t m_a0pvlp(int32_t* desc, int32_t* area, int32_t item, int32_t start,
                           int32_t* end, const int32_t* key, int32_t keyLength,
                           const int32_t* value, int32_t valueLength);
// Removes the entry with this key; nothing when absent.
KV_EXPORT void m_a0dvlp(int32_t* desc, int32_t* area, int32_t item, int32_t start, int32_t* end,
                        const int32_t* key, int32_t keyLength);
// Reads the entry at the cursor (0 = start) and moves the cursor on (0 after the
// last). 2 when the key or the value was cut to its capacity.
KV_EXPORT int32_t m_a0gsvl(int32_t* desc, int32_t* area, int32_t item, int32_t start,
                           int32_t end, int32_t* key, int32_t keyCapacity, int32_t* keyLength,
                           int32_t* value, int32_t valueCapacity, int32_t* valueLength,
                           int32_t* cursor);

// a0WorkArea, eight words over a caller array of n words:
//  1 next free low word    2 first word taken from the high side (n + 1 = none)
//  3 highest low word      4 last word taken from the low side
//  5 current level start   6 unused   7 level-table capacity   8 open levels
KV_EXPORT void m_a0win(int32_t* work, int32_t n);
KV_EXPORT void m_a0wic(int32_t* work, int32_t n);
// Levels whose marks live in the array itself. 1 when the low side is full.
KV_EXPORT int32_t m_a0won(int32_t* work, int32_t* array);
KV_EXPORT void m_a0wcn(int32_t* work, int32_t* array);
// Levels recorded in a level table. 1 low side full, 2 table full.
KV_EXPORT int32_t m_a0woc(int32_t* work, int32_t* levels);
KV_EXPORT void m_a0wcc(int32_t* work, int32_t* levels);
// n units of `unit` words (1 or 2) from the low side; index = the 0-based unit
// index before the block (the block is units index + 1 .. index + n). 1 when full.
KV_EXPORT int32_t m_a0wgcl(int32_t* work, int32_t unit, int32_t n, int32_t* index);
KV_EXPORT int32_t m_a0wgnl(int32_t* work, int32_t unit, int32_t n, int32_t* index);
// The same from the high side. 1 when it would meet the low side.
KV_EXPORT int32_t m_a0wgcc(int32_t* work, int32_t unit, int32_t n, int32_t* index);
KV_EXPORT int32_t m_a0wgnc(int32_t* work, int32_t unit, int32_t n, int32_t* index);

KV_END_C
