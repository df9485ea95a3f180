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

// Empties a part of the current slot's kind (1 the drawing, 2 the file)
// before it is filled again: what it owns and contains is deleted, its
// nested parts only unlinked; the entry, its name and class stay. 0; 1 the
// owning relations not listed; 2 no such part or database; the deletion's.
KV_EXPORT int32_t abClearPartIn(int32_t kind, int32_t part);
KV_EXPORT int32_t abClearPart(int32_t part);

KV_END_C
