// Reading QVF record streams into the current drawing: the record importer,
// its handlers, the reference repair after a read and the file command.
// Statuses are returned and left in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Re-points the information-id values noted in work list 5 to the new
// records (an id the read did not translate becomes 0). 0; 2 no work memory.
KV_EXPORT int32_t ceimnt(void);
// The objects the read created or reused (at most capacity into ids) and
// the removal of layer names it created that received nothing. 0; 1 more
// objects than capacity; 2 no work memory.
KV_EXPORT int32_t cekget(int32_t* ids, int32_t capacity, int32_t* count);

KV_END_C
