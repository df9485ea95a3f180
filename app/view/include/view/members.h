// Member display levels and the member display decision: the attribute
// overrides read by number.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Reads attribute override number (its records, 8-byte words) into buf: 0
// with *nWords; 1 (azerr 1) it holds more than capacity words; 2 (azerr 2)
// number < 1 or no such override.
KV_EXPORT int32_t aoReadIdxData(int32_t number, double* buf, int32_t capacity, int32_t* nWords);

KV_END_C
