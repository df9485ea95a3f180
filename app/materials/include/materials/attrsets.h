// The current attribute sets: three sets (0 the layer cell's reference
// copy, 1 the current attributes of the panels, 2 those of elements being
// edited) of 400 8-byte words, one slot per attribute kind 71-87 found
// through a 30-entry slot table (-1 none). A slot is a header word (int32
// kind, int32 count of payload words; 0 or below: not set or switched off)
// and its payload. A colour payload (kind 74, 77-80) is int32 form (1 by
// number, 0 by RGB), int32 number or float red, then float green and blue.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The records of a set that are on, in slot order, copied into out
// (capacity words); *used the words. 0; 1 out too small or set not 0-2.
KV_EXPORT int32_t bcCopyAttrSettings(int32_t set, int64_t* out, int32_t capacity, int32_t* used);
// *out the colour number of a set's colour (the nearest user colour of an
// RGB one). 0; 1 (azerr 1) a set outside 0-2.
KV_EXPORT int32_t bcCurrentColorNo(int32_t set, int32_t* out);
// The current set's colour: by number *numbered 1, *number and its entry
// in rgb; else *numbered 0, *number 0 and the floats times 255. 0.
KV_EXPORT int32_t bcCurrentColorRgb(int32_t* rgb, int32_t* number, int32_t* numbered);
// Set 1's colour as three floats 0-1. 0; 1 (azerr 1) another form.
KV_EXPORT int32_t bcGetElemColor(float* rgb);
// The colour form of display attributes: always 2 (as stored).
KV_EXPORT int32_t bcGetColourForm(void);
// The current set number (1, or 2 while a selection is edited).
KV_EXPORT int32_t bcCurrentAttrSet(void);

}  // extern "C"

namespace kv::materials {

constexpr int32_t kSetWords = 400, kSlotCount = 30;

// The header word of kind's slot in a set (null without one).
int64_t* attrSlot(int32_t set, int32_t kind);
// The payload words a kind's slot has room for.
int32_t attrSlotRoom(int32_t kind);
// The sets as at start-up: every slot header its kind with count 0.
void resetAttrSets();

}  // namespace kv::materials
