// Placement by the window scope: motion elements (103) become the figure
// they move, placed for the current scope value; lights and members that a
// motion record moves are changed in place.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// rec: the record being displayed. elem: a motion element (its moved figure
// goes to out, cap words, *n), or any other element (moved in place when a
// motion record of rec applies). 0 with *n for a motion element; 1 (azerr
// 1, *n 0) when the moved figure cannot be read, and always for any other
// element.
KV_EXPORT int32_t aoPlaceByScope(int32_t rec, double* elem, double* out, int32_t cap, int32_t* n);
// The scope fraction of a range (from, to) at scope value v of count c
// values: 0 without scope or before from, 1 past to, else linear; from =
// to gives 1 from to on.
KV_EXPORT double aoScopeFraction(int32_t from, int32_t to, int32_t v, int32_t c);
// The schedule display mark the display-list build ORs into a record's
// flags (0x4002 with a percentage in the top byte for transparency, 0x80 in
// the off phase of blinking); the build resets it before each element.
KV_EXPORT int32_t aoGetScheduleMark(void);
KV_EXPORT void aoSetScheduleMark(int32_t mark);

KV_END_C
