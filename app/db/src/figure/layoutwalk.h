// Shared pieces of the table-driven stream walkers: the repeat step with its
// progress guard and the pairing rule of half-word items.
#pragma once
#include <cstdint>
#include "db/kindtables.h"

namespace kv::db {

// Item types that describe one 32-bit half of a word.
inline bool halfWordType(int32_t type) { return a7FormatTakesWord(type) != 0; }
// Item types that take one word and look at the next item (pairing rule).
inline bool pairingType(int32_t type) { return halfWordType(type) || type == 25; }

// A repeat item -k at `item`: moves item back k places. False when the
// target lies before `first`, or when no word was taken since the last
// repeat of this element (a group that takes no words would repeat for
// ever).
inline bool takeRepeat(int32_t& item, int32_t first, int32_t type, int64_t position, int64_t& lastRepeatAt)
{
    const int32_t target = item + type;
    if (target < first || target < 1) return false;
    if (position == lastRepeatAt) return false;
    lastRepeatAt = position;
    item = target;
    return true;
}

}  // namespace kv::db
