// Lists of related records and set members, read whole before the caller
// changes any of them.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "hlwa4/record.h"
#include "hlwa4/relation.h"

namespace kv::shell {

// Every record a reaches through rel (none when a is no valid record).
inline std::vector<int32_t> relatedRecords(int32_t a, int32_t rel)
{
    std::vector<int32_t> ids;
    if (a <= 0 || m_a4vc(a) != 1) return ids;
    std::array<int32_t, 100> batch{};
    int32_t n = 0, cursor = 0;
    do {
        m_a4sf(a, rel, batch.data(), static_cast<int32_t>(batch.size()), &n, &cursor);
        ids.insert(ids.end(), batch.begin(), batch.begin() + std::clamp(n, 0, 100));
    } while (cursor != 0 && n > 0);
    return ids;
}

// Every member of a set.
inline std::vector<int32_t> setMembers(int32_t set)
{
    std::vector<int32_t> ids;
    if (set <= 0 || m_a4vc(set) != 1) return ids;
    std::array<int32_t, 100> batch{};
    int32_t n = 0, cursor = 0;
    do {
        m_a4sg(set, batch.data(), static_cast<int32_t>(batch.size()), &n, &cursor);
        ids.insert(ids.end(), batch.begin(), batch.begin() + std::clamp(n, 0, 100));
    } while (cursor != 0 && n > 0);
    return ids;
}

}  // namespace kv::shell
