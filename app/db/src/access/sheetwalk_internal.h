// Walks over the sheet structure shared by the sheet upgrade steps: named
// variables of record 1, relations one record a call, cells and their layers.
#pragma once
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"
#include "access_internal.h"

namespace kv::db {

// The value of a named variable of record 1, 0 when missing.
inline int32_t sheetVariable(const std::array<int32_t, 2>& key)
{
    if (!validRecord(1)) return 0;
    int32_t value = 0, length = 0;
    const int32_t saved = azerr;
    if (m_a4gvlp(1, 0, key.data(), 2, &value, 1, &length) != 0 || length < 1) value = 0;
    azerr = saved;
    return value;
}

// Each record a reaches through rel, one per call, while f answers true.
template <class F>
void eachRelated(int32_t a, int32_t rel, F f)
{
    if (!validRecord(a)) return;
    int32_t id = 0, n = 0, cursor = 0;
    do {
        m_a4sf(a, rel, &id, 1, &n, &cursor);
        if (n < 1) break;
        if (!f(id)) break;
    } while (cursor != 0);
}

// The first record a reaches through rel, 0 when none.
inline int32_t firstRelated(int32_t a, int32_t rel)
{
    int32_t first = 0;
    eachRelated(a, rel, [&](int32_t id) {
        first = id;
        return false;
    });
    return first;
}

// The layer of a cell: the named set that owns it, 0 when none.
inline int32_t cellLayer(int32_t cell)
{
    if (!validRecord(cell)) return 0;
    int32_t owner = 0;
    m_a4ss(cell, &owner);
    return recordType(owner) >= 10000000 ? owner : 0;
}

inline std::string cellLayerName(int32_t cell, int32_t room)
{
    const int32_t layer = cellLayer(cell);
    return layer == 0 ? std::string{} : recordName(layer, room);
}

}  // namespace kv::db
