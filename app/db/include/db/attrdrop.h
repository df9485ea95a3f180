// Attribute kinds dropped from a stored figure, so that it takes them from
// its item again.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The listed kinds (n int32 kind numbers) removed from every attribute
// record of the figure and its nested records; a record left empty is
// unlinked and deleted. 0; 1 no figure or a bad list; else the walk's
// status as a7zchg gives it (2, 3, 6, 7).
KV_EXPORT int32_t b4DropAttrCodes(int32_t figure, const int32_t* kinds, int32_t n);

KV_END_C
