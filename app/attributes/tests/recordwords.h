// The data words of a record, as the attribute tests compare them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "hlwa4/record.h"

namespace attrtest {

inline std::vector<int32_t> dataOf(int32_t record)
{
    const int32_t n = m_a4gdsz(record);
    std::vector<int32_t> w(static_cast<size_t>(std::max(n, 0)));
    int32_t got = 0;
    if (n > 0) m_a4gdn(record, 1, n, w.data(), &got);
    return w;
}

}  // namespace attrtest
