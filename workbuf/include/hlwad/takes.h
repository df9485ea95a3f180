// Takes from the work-buffer stacks, giving back a tail, measuring what is free.
//
// A take places an area at the top of its stack inside the innermost open
// level and stores its address through out. Results: 0 success; 1 no room (the
// request is reported on the debug channel, azerr = 1, the top and the level
// are unchanged and out is not written); 2 a unit below 1 (azerr = 2, nothing
// reported). Areas are not cleared and stay valid until their level closes.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// n 4-byte words from the top of the word stack, as floats or 32-bit integers.
KV_EXPORT int32_t m_adgwbf(int32_t n, float** out);
KV_EXPORT int32_t m_adgwbi(int32_t n, int32_t** out);
KV_EXPORT int32_t m_adgwbl(int32_t n, int32_t** out);
// n 8-byte items (2n words) from the first even word at or above the top:
// 8-byte aligned doubles, or addresses.
KV_EXPORT int32_t m_adgwbd(int32_t n, double** out);
KV_EXPORT int32_t m_adgwba(int32_t n, void*** out);
// n units of unit words from the word stack, placed at or above the top so
// that the area's distance from base (a word array) is a multiple of unit
// words.
KV_EXPORT int32_t m_adgwbx(const void* base, int32_t unit, int32_t n, void** out);

// n bytes from the top of the byte stack, no alignment.
KV_EXPORT int32_t m_adgwbc(int32_t n, char** out);
// n units of unit bytes from the byte stack, placed at or above the top so
// that the area's distance from base is a multiple of unit bytes.
KV_EXPORT int32_t m_adgwbcx(const void* base, int32_t unit, int32_t n, void** out);

// Gives back the last n words (n >= 0) of the innermost word-stack level.
// 0; or 1 (azerr = 1) when no level is open, when n is negative (nothing
// changes) or when n is not less than what the level holds (the level is
// emptied down to its guard). Nothing is reported.
KV_EXPORT int32_t m_adfwb(int32_t n);

// Number of further items of unit words that fit on the word stack below its
// reserved limit, counted at multiples of unit from the stack's start:
// 40,960,000 / unit - ceil(top / unit), never below 0. Stored in *n and
// returned. A unit below 1 gives 0 and azerr = 2.
KV_EXPORT int32_t m_adlwb(int32_t unit, int32_t* n);

KV_END_C
