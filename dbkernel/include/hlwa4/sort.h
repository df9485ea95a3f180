// In-place sorts over caller arrays: one iterative quicksort (middle pivot,
// explicit range stack of int32 words) with different keys and companions.
//
// Counts are elements; n <= 0 returns 0 at once (tag sorts check the record
// length first). Companion arrays receive exactly the swaps of the keys; an
// 8-byte companion ("a", void*) is moved as raw 8-byte values; a null
// companion is allowed and skipped. Not stable.
// Statuses (also stored in azerr on failure):
//   0 done; 1 range stack too small: "upfront" sorts want size >= n and change
//   nothing otherwise, the others fail at the first push that does not fit and
//   leave a permutation of the input; 2 key or record longer than 100.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// int32 keys, signed ascending (upfront stack).
KV_EXPORT int32_t m_k0qsi(int32_t* keys, int32_t n, int32_t* stack, int32_t size);
// With an int32 companion; the companion may be the key array itself.
KV_EXPORT int32_t m_k0qsi1(int32_t* keys, int32_t* companion, int32_t n, int32_t* stack,
                           int32_t size);
KV_EXPORT int32_t m_k0qsi1a(int32_t* keys, void* companion, int32_t n, int32_t* stack,
                            int32_t size);

// 8-byte keys compared as unsigned 64-bit integers (addresses), upfront stack.
KV_EXPORT int32_t m_k0qsa(void* keys, int32_t n, int32_t* stack, int32_t size);
KV_EXPORT int32_t m_k0qsa1(void* keys, int32_t* companion, int32_t n, int32_t* stack,
                           int32_t size);
KV_EXPORT int32_t m_k0qsa1a(void* keys, void* companion, int32_t n, int32_t* stack,
                            int32_t size);

// Single floats, ascending (stack checked per push).
KV_EXPORT int32_t m_k0qsr(float* keys, int32_t n, int32_t* stack, int32_t size);
KV_EXPORT int32_t m_k0qsr1(float* keys, int32_t* companion, int32_t n, int32_t* stack,
                           int32_t size);
KV_EXPORT int32_t m_k0qsr1a(float* keys, void* companion, int32_t n, int32_t* stack,
                            int32_t size);

// Doubles, ascending (stack checked per push).
KV_EXPORT int32_t m_k0qsd(double* keys, int32_t n, int32_t* stack, int32_t size);
KV_EXPORT int32_t m_k0qsd1(double* keys, int32_t* companion, int32_t n, int32_t* stack,
                           int32_t size);
KV_EXPORT int32_t m_k0qsd1d(double* keys, double* companion, int32_t n, int32_t* stack,
                            int32_t size);
KV_EXPORT int32_t m_k0qsd1a(double* keys, void* companion, int32_t n, int32_t* stack,
                            int32_t size);
// As m_k0qsd1 with a range stack of n words from the heap; 1 when refused.
KV_EXPORT int32_t m_k0qsd1nw(double* keys, int32_t* companion, int32_t n);

// Items of 2 / 3 doubles, lexicographic; optional int32 companion.
KV_EXPORT int32_t m_k0qsd2(double* items, int32_t* companion, int32_t n, int32_t* stack,
                           int32_t size);
KV_EXPORT int32_t m_k0qsd3(double* items, int32_t* companion, int32_t n, int32_t* stack,
                           int32_t size);
// Items of 6 / m 8-byte words compared as byte strings (unsigned, lowest address first).
KV_EXPORT int32_t m_k0qsd6_0(void* items, int32_t* companion, int32_t n, int32_t* stack,
                             int32_t size);
KV_EXPORT int32_t m_k0qsdn_0(void* items, int32_t m, int32_t* companion, int32_t n,
                             int32_t* stack, int32_t size);

// Addresses of items ordered by the first double of each item.
KV_EXPORT int32_t m_k0qsbox1a(void** items, void* companion, int32_t n, int32_t* stack,
                              int32_t size);
KV_EXPORT int32_t m_k0qsbox2a(void** items, void* companion1, void* companion2, int32_t n,
                              int32_t* stack, int32_t size);

// Composite key over three parallel arrays: float descending, then int32
// ascending, then double ascending; int32 companion.
KV_EXPORT int32_t m_k0qss1(float* floats, int32_t* ints, double* doubles, int32_t* companion,
                           int32_t n, int32_t* stack, int32_t size);

// Fixed-length byte keys (at most 100 bytes), unsigned bytes; upfront stack.
KV_EXPORT int32_t m_k0qsc(void* keys, int32_t keyLength, int32_t n, int32_t* stack,
                          int32_t size);

// Strings / int32 vectors given by address and length: element by element
// over the shorter length, then the shorter first; empty ones after all others.
KV_EXPORT int32_t m_k0qstca(const char** strings, int32_t* lengths, int32_t* companion,
                            int32_t n, int32_t* stack, int32_t size);
KV_EXPORT int32_t m_k0qstia(const int32_t** vectors, int32_t* lengths, int32_t* companion,
                            int32_t n, int32_t* stack, int32_t size);

// Tag sorts: index holds n 1-based record numbers of records of L elements
// (L <= 100) laid end to end; fields holds `fieldCount` pairs (first element,
// element count), 1-based within a record. Records compare field by field,
// element by element, the first difference deciding; only index is permuted.
KV_EXPORT int32_t m_k0qsti(const int32_t* records, int32_t L, int32_t* index, int32_t n,
                           const int32_t* fields, int32_t fieldCount, int32_t* stack,
                           int32_t size);
KV_EXPORT int32_t m_k0qstd(const double* records, int32_t L, int32_t* index, int32_t n,
                           const int32_t* fields, int32_t fieldCount, int32_t* stack,
                           int32_t size);
KV_EXPORT int32_t m_k0qstr(const float* records, int32_t L, int32_t* index, int32_t n,
                           const int32_t* fields, int32_t fieldCount, int32_t* stack,
                           int32_t size);
// Byte records of L bytes; a field (s, l) is the l bytes from byte s, unsigned.
KV_EXPORT int32_t m_k0qstc(const void* records, int32_t L, int32_t* index, int32_t n,
                           const int32_t* fields, int32_t fieldCount, int32_t* stack,
                           int32_t size);

KV_END_C
