// The figures that hold the same member references as a member figure: the
// other owners of the figures it places.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The owners (through the default relation) of every figure the member
// figure places, without repeats, leaving out the figure and every record
// of its own element. 0 with *n of them; 1 when there are none (also for a
// figure that places nothing); 2 when more than capacity; 3 for a figure
// that is no valid record.
KV_EXPORT int32_t a7SharedMembers(int32_t figure, int32_t* figures, int32_t capacity, int32_t* n);

KV_END_C
