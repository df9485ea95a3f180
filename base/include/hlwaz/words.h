// Word arrays: overlap-safe moves, fills, block moves inside an array, byte
// order. Counts and positions are int32 values, positions 0-based. These
// routines never touch azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// n >= 0: moves n words from source to destination (the two may overlap);
// n < 0: writes the word at source into the first -n words of destination.
KV_EXPORT void m_aaimov(const int32_t* source, int32_t n, int32_t* destination);
// Moves the block of count words starting at from so that it starts at to
// (clamped to 0 .. length - count), shifting the words in between.
// 0 when moved; 1 when nothing moves: to equals from, or the block does not
// lie inside the array.
KV_EXPORT int32_t m_aaiexchage(int32_t* words, int32_t length, int32_t from, int32_t count, int32_t to);
// The same on 8-byte words, moved bit for bit.
KV_EXPORT int32_t m_aaaexchage(double* words, int32_t length, int32_t from, int32_t count, int32_t to);
// Swaps the two bytes of each of n 16-bit words.
KV_EXPORT void m_aa2btr(int16_t* words, int32_t n);
// Reverses the four bytes of one word.
KV_EXPORT void m_aabll(int32_t* word);

KV_END_C
