// Records of a drawing's screen information made for the tests: data
// records holding given words, records linking others at given words, and
// doubles as two words.
#pragma once
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "hlwa4/record.h"
#include "hlwa4/relation.h"

namespace kvshell_test {

// A type-10 record holding the words.
inline int32_t record10(const std::vector<int32_t>& w)
{
    int32_t r = 0;
    m_a4cd(&r);
    m_a4pdsz(r, static_cast<int32_t>(w.size()));
    if (!w.empty()) m_a4pdn(r, 1, static_cast<int32_t>(w.size()), w.data());
    return r;
}
// A type-3 record of size words linking each child at its word.
inline int32_t record3(const std::vector<std::pair<int32_t, int32_t>>& links, int32_t size)
{
    int32_t r = 0;
    m_a4cek(&r);
    if (size > 0) m_a4pdsz(r, size);
    for (const auto& [k, child] : links) m_a4l(r, k, child, 0);
    return r;
}
// A record's data words.
inline std::vector<int32_t> wordsOf(int32_t r)
{
    std::vector<int32_t> w(static_cast<size_t>(m_a4gdsz(r)));
    int32_t got = 0;
    if (!w.empty()) m_a4gdn(r, 1, static_cast<int32_t>(w.size()), w.data(), &got);
    return w;
}
// Appends a double as two words.
inline void putDouble(std::vector<int32_t>& w, double v)
{
    int32_t two[2];
    std::memcpy(two, &v, 8);
    w.insert(w.end(), two, two + 2);
}

}  // namespace kvshell_test
