// Part parameters and member queries: the parameter stack that part
// decomposition and the display of part groups fill level by level and the
// composite reader reads when it applies parameter patches; which member
// kinds of a figure use a given part; whether a stream begins with a
// member; and the placement view dimension.
//
// Parameter operations store their code in azerr and return it; the queries
// answer through their counts and never fail.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

enum {
    kA7PartParamLevels = 20,
    kA7PartParamEntries = 512,
    kA7PartParamBytes = 16384,
};

KV_BEGIN_C

// No level open, no entries, no value bytes.
KV_EXPORT void a7PartParamReset(void);
// 0; 1 when 20 levels are open.
KV_EXPORT int32_t a7PartParamOpen(void);
// Closes the top level, dropping its entries and their bytes; 1 when no
// level is open.
KV_EXPORT int32_t a7PartParamClose(void);
// Sets a parameter (size bytes of value) in the top level, replacing an
// entry of the same key there. 0; 3 no level open; 1 no free entry or the
// value bytes would reach 16384 (nothing changes).
KV_EXPORT int32_t a7PartParamSet(int32_t key, int32_t kind, const void* value, int32_t size);
// Looks a key up in the innermost level that holds entries. 0 with the
// value copied; 1 value longer than capacity bytes (*kind and *size set);
// 2 key not found; 3 no level open.
KV_EXPORT int32_t a7PartParamLookup(int32_t key, int32_t* kind, void* buffer, int32_t capacity, int32_t* size);

// Placement view dimension: 2 asks for 3D figures in their 2D form, 3 for 2D
// figures in the 3D form, other values for figures as stored (0 at start).
KV_EXPORT void a7GetPlaceDim(int32_t* value);
KV_EXPORT void a7SetPlaceDim(int32_t value);

// The member kinds of a figure that use the part of key; a set member in
// batches of max, *cursor carrying the entry to continue from (0 at start
// and when complete). *count 0 when there are none, for figure <= 0 or max < 1.
KV_EXPORT void a7MemberKeyKinds(int32_t figure, int32_t key, int32_t* values, int32_t max, int32_t* count,
                                int32_t* cursor);
// 1 when the first element that is neither a bracket nor an attribute record
// is a member kind, else 0.
KV_EXPORT int32_t a7FirstIsMember(const double* stream, int32_t n);

KV_END_C
