// Copying parts between the drawing and the slot's parts-database file: the
// lookups the copy and its callers share.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// The first figure the record holds through the relation (0: every
// data-side relation, 1 upwards) whose member references name the
// referenced record; *found 0 when none. 0 found, 1 not.
KV_EXPORT int32_t abFindKeyedRef(int32_t record, int32_t relation, int32_t referenced, int32_t* found);

KV_END_C
