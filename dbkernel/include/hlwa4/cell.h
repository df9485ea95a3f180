// Cells of the current database: allocation, chains, words by data position
// over a chain (S - 2 per cell of S words) and block access to one cell.
//
// Fatal stops ("* <name>   <code>"): 1 bad cell id, 2 cell kind not
// supported, 3 cell not allocated, 5 bad position or count, 6 no current
// database, 7 chain not extendable, 9 chain ends before a needed position.
// Kind 1 cells are reached by the block routines only; kind 3 tree records
// by m_a2get, m_a2getn, m_a2put and m_a2putn (cells of 6 words or more); the
// cursor routines, moves and cuts take chains (kind 2) only (stop 2).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Allocates a cell (last freed first); 1 when no page can be added.
KV_EXPORT int32_t m_a2ga(int32_t* cell);
// Frees the cell and the rest of its chain.
KV_EXPORT void m_a2fa(int32_t cell);
// One word at a data position; *got 0 when the chain ends before it.
KV_EXPORT void m_a2get(int32_t cell, int32_t pos, int32_t* value, int32_t* got);
// n words from pos; *got words read.
KV_EXPORT void m_a2getn(int32_t cell, int32_t pos, int32_t n, int32_t* values, int32_t* got);
// As m_a2getn, also the cursor (cell, position in it) after the last word.
KV_EXPORT void m_a2gn2(int32_t cell, int32_t pos, int32_t n, int32_t* values, int32_t* got,
                       int32_t* nextCell, int32_t* nextPos);
// Writes, extending the chain; 1 when a cell cannot be had.
KV_EXPORT int32_t m_a2put(int32_t cell, int32_t pos, int32_t value);
KV_EXPORT int32_t m_a2putn(int32_t cell, int32_t pos, int32_t n, const int32_t* values);
KV_EXPORT int32_t m_a2pn2(int32_t cell, int32_t pos, int32_t n, const int32_t* values,
                          int32_t* nextCell, int32_t* nextPos);
// min(n, S - word + 1) words of one cell from cell word `word`.
KV_EXPORT void m_a2bgn(int32_t cell, int32_t word, int32_t n, int32_t* values, int32_t* got);
// The same words as the master file holds them; *got 0 without a master copy.
KV_EXPORT void m_a2bgnf(int32_t cell, int32_t word, int32_t n, int32_t* values, int32_t* got);
// Moves count words from pos by distance positions inside a record.
KV_EXPORT void m_a2mv(int32_t cell, int32_t pos, int32_t count, int32_t distance);
// Shortens a record so that no whole cell lies beyond pos - 1 (pos >= 2).
KV_EXPORT void m_a2cut(int32_t cell, int32_t pos);

KV_END_C
