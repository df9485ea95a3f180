// Record layouts of the two database generations: type-2 records keep their
// relation slots positionally (older) or as tagged entries (newer, the
// kernel's named-slot mode): [kind | slot << 16][value], kind 2 entries
// carrying the next two slots' values as well.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Converts every record of the current database: direction 1 to the newer
// layout, -1 to the older, 0 none (also when the database is in the target
// layout already). Every type-2 record is checked first: when one cannot be
// converted nothing is converted, the mode stays, the records are listed on
// the diagnostic channel and the result is 1. names: 1 moves the names of
// named sets from their prefix into name records (the partner at prefix
// slot -5 moves to -6), -1 moves them back and clears the negative relation
// words the older layout cannot hold; a set whose partner cannot be moved
// refuses the whole pass as above. 0 or 1.
KV_EXPORT int32_t b4CnvLayout(int32_t direction, int32_t names);
// Converts one type-2 record: direction < 0 tagged to positional, else
// positional to tagged. 0; -1 the record does not fit the target form (it
// is left unchanged). Other records and empty ones: 0, unchanged.
KV_EXPORT int32_t b4CnvSlots(int32_t direction, int32_t record);
// Deletes the record's name record (relation slot -7, -5 for named sets).
KV_EXPORT void b4DelName(int32_t record);

KV_END_C

#ifdef __cplusplus
#include <vector>
namespace kv::db {
// The conversions on words alone; false when the words do not fit.
bool slotsToTagged(const std::vector<int32_t>& positional, std::vector<int32_t>* tagged);
bool taggedToSlots(const std::vector<int32_t>& tagged, std::vector<int32_t>* positional);
}  // namespace kv::db
#endif
