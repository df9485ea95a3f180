// State of the set store shared by its loading, editing and saving.
#pragma once
#include <cstdint>
#include <limits>
#include <vector>

namespace kv::db {

struct SetStore {
    int32_t capacity = 0;       // slots allocated
    int32_t highest = 0;        // slots 1..highest are defined
    int32_t freeCount = 0;      // 0 slots at or below highest
    int32_t indexRecord = 0;    // control record of the member index (scratch database)
    int32_t indexHandle = 0;    // its key-file handle, 0 while closed
    int32_t loadedDb = 0;       // the drawing whose sets are held
    std::vector<int32_t> slots; // by number - 1: 0 free, -1 taken, > 0 set record
};
SetStore& store();
// The number n of set id -n; 0 (no set) for the id that has no negation.
inline int32_t setNumberOf(int32_t id) { return id == std::numeric_limits<int32_t>::min() ? 0 : -id; }
// The number of the set that holds a member, 0 when none (or no index).
int32_t memberIndexNumber(int32_t member);
void growSlots(int32_t capacity);

}  // namespace kv::db
