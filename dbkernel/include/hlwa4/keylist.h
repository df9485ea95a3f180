// Keyed lists in memory: the key index of keyindex.h with its nodes kept in a
// chained area (area.h, kind 2) of the caller, and binary searches over sorted
// arrays and over the index arrays of the tag sorts (sort.h).
//
// The list routines take the area's descriptor and array and the list's
// control block (at least 20 words; 20 allow one level). Texts are compared
// whole: modes exactly "IN", "OUT", "INOUT", "OUTIN", access "SEQUEN" or
// "DIRECT". Every search compares the full key; a shorter count only decides
// how much of the caller's key is taken before padding. Statuses as in
// keyindex.h; 6 also when the area cannot hold the worst case of an insertion
// (nothing changes then).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

KV_EXPORT int32_t m_k0init(int32_t* desc, int32_t* area, int32_t* block, int32_t length,
                           int32_t reserveFlag, int32_t reserve1, int32_t reserve2,
                           const char* access, const char* mode, int32_t keyLength,
                           int32_t keyType, int32_t entryLength, int32_t nodeSize);
// count > 0: insert or replace by key; count = 0: rewrite the entry last read.
KV_EXPORT int32_t m_k0fput(int32_t* desc, int32_t* area, int32_t* block, const void* key,
                           int32_t count, int32_t* entry, const char* disposition);
// m_k2fill on a list: an empty list filled with count sorted entries at once,
// in full nodes; 6 (nothing written) when the area cannot hold them.
KV_EXPORT int32_t m_k0fill(int32_t* desc, int32_t* area, int32_t* block, const int32_t* entries, int32_t count);
KV_EXPORT int32_t m_k0fget(int32_t* desc, int32_t* area, int32_t* block, const void* key,
                           int32_t count, int32_t* entry);
KV_EXPORT int32_t m_k0fdel(int32_t* desc, int32_t* area, int32_t* block, const void* key,
                           int32_t count, int32_t* entry);
// m_k0fdel of n keys in ascending order (count units each, one after
// another): entries gets each deleted entry (entry words apart) and
// taken[i] 1, or 0 when the list held no entry of key i. 0, or a status.
KV_EXPORT int32_t m_k0fdels(int32_t* desc, int32_t* area, int32_t* block, const int32_t* keys, int32_t count, int32_t n,
                            int32_t* entries, uint8_t* taken);
KV_EXPORT void m_k0adel(int32_t* desc, int32_t* area, int32_t* block);
KV_EXPORT int32_t m_k0spos(int32_t* desc, int32_t* area, int32_t* block);
KV_EXPORT void m_k0pos(int32_t* desc, int32_t* area, int32_t* block, int32_t n, int32_t* moved);
KV_EXPORT int32_t m_k0qrn(const int32_t* block, int32_t* count);
// Word 13; azerr untouched.
KV_EXPORT int32_t m_k0sts(const int32_t* block);
// Bulk read of every entry in key order, at most capacity words per call.
// resume: 0 to start; non-zero on return while words remain (pass it back).
// Returns the words delivered, also in *count. One bulk read at a time.
KV_EXPORT int32_t m_k0aget(int32_t* desc, int32_t* area, int32_t* block, int32_t* words,
                           int32_t capacity, int32_t* count, int32_t* resume);

// Ascending arrays: 0 and the 0-based index of the first equal element, or 1
// and the index of the first greater one (n when none). azerr untouched.
KV_EXPORT int32_t m_k0sri1(int32_t x, const int32_t* values, int32_t n, int32_t* pos);
KV_EXPORT int32_t m_k0srd1(double x, const double* values, int32_t n, int32_t* pos);
// Index arrays of 1-based record numbers ordering records of L words (bytes
// for m_k0srhc) by a field list of (first, count) pairs. 0 and the 1-based
// position of the first equal record; 1 (azerr 1) and the insertion position.
KV_EXPORT int32_t m_k0srhi(const int32_t* records, int32_t L, const int32_t* index, int32_t n,
                           const int32_t* fields, int32_t fieldCount, const int32_t* key,
                           int32_t* pos);
KV_EXPORT int32_t m_k0srhc(const char* records, int32_t L, const int32_t* index, int32_t n,
                           const int32_t* fields, int32_t fieldCount, const char* key,
                           int32_t* pos);
// Inserts record number b into the index array in order; 1 (azerr 1) when an
// equal record is already listed.
KV_EXPORT int32_t m_k0insi(const int32_t* records, int32_t L, int32_t* index, int32_t* n,
                           const int32_t* fields, int32_t fieldCount, int32_t b);
// Merges a list of non-zero int32 values into an ascending set; values already
// in the set go to common (and leave the set with flag 0). 1 (azerr 1) when
// the set would exceed its capacity.
KV_EXPORT int32_t m_k0mbbb(int32_t flag, int32_t* set, int32_t capacity, int32_t* setSize,
                           int32_t* list, int32_t* listSize, int32_t* common,
                           int32_t* commonSize);

KV_END_C
