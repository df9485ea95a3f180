// Comparison of records through a field list, shared by the tag sorts and the
// searches over their index arrays, so that both agree on one order.
//
// Invariants
//  - Records compare field by field, element by element; the first element
//    that differs decides (a lexicographic order). Floating elements of which
//    one is NaN decide nothing.
//  - A field is clipped to the record: elements outside 1 .. L are never read.
#pragma once

#include <algorithm>
#include <cstdint>

namespace kv::area {

template <class T>
inline int compareElements(T x, T y)
{
    if (x < y) return -1;
    if (y < x) return 1;
    return 0;
}

// Record x and y are L elements each; fields holds (first, count) pairs.
template <class T>
int compareFields(const T* x, const T* y, int32_t L, const int32_t* fields, int32_t fieldCount)
{
    for (int32_t f = 0; f < fieldCount; ++f) {
        const int64_t first = std::max<int64_t>(fields[2 * f], 1);
        const int64_t last = std::min<int64_t>(int64_t{fields[2 * f]} + fields[2 * f + 1] - 1, L);
        for (int64_t e = first; e <= last; ++e)
            if (int c = compareElements(x[e - 1], y[e - 1]); c != 0) return c;
    }
    return 0;
}

// Record r (1-based) of records laid end to end.
template <class T>
const T* recordAt(const T* records, int32_t L, int32_t r)
{
    return records + (static_cast<int64_t>(r) - 1) * L;
}

}  // namespace kv::area
