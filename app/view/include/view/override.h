// Attribute overrides of windows applied to an element's attribute records.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The element's attribute record (relation 17) read into buffer (room int32
// data words): *attrRec its id, *words its length in 8-byte words. While the
// colour-override word names a window, the window's override of the element
// replaces matching records (same code and count); with a negative word
// the others get the difference display (colour "NORIXCOL" 121 as RGB,
// solid lines one pixel wide). The attribute mask and expansion options 35
// and 36 follow. 0; 1 (azerr 1, *attrRec and *words 0) element 1 or less,
// no attribute record, or one longer than room.
KV_EXPORT int32_t aoElemColour(int32_t element, int32_t* attrRec, int32_t* buffer, int32_t room, int32_t* words);
// The colour number of the difference display (initially 121): read and set.
KV_EXPORT int32_t aoGetDiffColour(void);
KV_EXPORT void aoSetDiffColour(int32_t number);

KV_END_C
