// Display registration of new elements: every view window whose element
// index holds an element's layer-group cell gets display objects for it.
// Counts count int32 keys. Statuses are also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Registers the elements in the windows that show their cells. *failedCount
// is set to 0 first; collect 1 appends the elements whose display lists
// cannot be built to failed. 0; 1 no window of the current database shows
// a cell, 2 the windows of a cell cannot be read, 9 no work memory, c*100+3
// the display build failed with c while the keep-failed flag was 0.
KV_EXPORT int32_t b0hcre(int32_t collect, const int32_t* keys, int32_t count, int32_t* failed, int32_t* failedCount);
// b0hcre without collecting; the result into *result.
KV_EXPORT void b0hcre0(const int32_t* keys, int32_t count, int32_t* result);
// The windows (at most room, with their 5-int cell entries) whose element
// index holds the cell. 0.
KV_EXPORT int32_t aoWinsOfCell(int32_t cell, int32_t* windows, int32_t* entries, int32_t room, int32_t* n);

KV_END_C
