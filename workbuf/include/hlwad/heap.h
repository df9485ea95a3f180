// Typed blocks of the global heap, for data that must outlive a work-buffer
// level. Blocks are fixed, not initialised, owned by the caller and freed with
// m_adfree. None of these routines touches azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// A block of n items: characters, 16-bit integers, floats, 32-bit integers,
// doubles. Stores its address through out (null on failure); 0 on success,
// -1 on failure (no memory, or n negative).
KV_EXPORT int32_t m_adallocc(int32_t n, char** out);
KV_EXPORT int32_t m_adallocs(int32_t n, int16_t** out);
KV_EXPORT int32_t m_adallocf(int32_t n, float** out);
KV_EXPORT int32_t m_adallocl(int32_t n, int32_t** out);
KV_EXPORT int32_t m_adallocd(int32_t n, double** out);

// Frees a block from any m_adalloc*: 0 when freed (a null address frees
// nothing and gives 0), -1 when it is no live block of theirs.
KV_EXPORT int32_t m_adfree(void* block);

KV_END_C
