// Reading the records of a drawing's screen information: the restore
// routines take what a record holds and apply defaults past its end.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hlwa4/record.h"
#include "hlwa4/relation.h"

namespace kv::screen {

inline bool valid(int32_t record) { return record > 0 && m_a4vc(record) == 1; }

// An element a window's saved contents may list (signed: marked ones are
// negative). The save writes no other, so that a restore has nothing to prune.
inline bool listedElement(int32_t id)
{
    return id != 0 && id != INT32_MIN && valid(id < 0 ? -id : id) && m_a4gcc(id < 0 ? -id : id) == 10;
}

// The data words of a record, at most max.
inline std::vector<int32_t> words(int32_t record, int32_t max = 1 << 24)
{
    if (!valid(record)) return {};
    const int32_t size = std::min(m_a4gdsz(record), max);
    if (size <= 0) return {};
    std::vector<int32_t> w(static_cast<size_t>(size));
    int32_t got = 0;
    m_a4gdn(record, 1, size, w.data(), &got);
    w.resize(static_cast<size_t>(std::clamp(got, 0, size)));
    return w;
}

// Word k (1-based), 0 past the end.
inline int32_t at(const std::vector<int32_t>& w, int64_t k)
{
    return k >= 1 && k <= static_cast<int64_t>(w.size()) ? w[static_cast<size_t>(k - 1)] : 0;
}

// Word k of a record when it has it, else 0 (the block links of a screen root).
// A named set's member keeps its links in named slots, which m_a4gds reads.
inline int32_t wordOf(int32_t record, int32_t k)
{
    return valid(record) && k >= 1 ? m_a4gds(record, k) : 0;
}

// The record linked through relation k. A type-2 record of a drawing in
// named-slot mode keeps its links by name, not in word k, so the kernel reads it.
inline int32_t linkOf(int32_t record, int32_t k)
{
    if (!valid(record)) return 0;
    if (m_a4gcc(record) != 2) return wordOf(record, k);
    const int32_t id = m_a4sf1(record, k);
    return valid(id) ? id : 0;
}

// Doubles from word k on; false (out unchanged) when the words end first.
template <size_t N>
bool doubles(const std::vector<int32_t>& w, int64_t k, std::array<double, N>& out)
{
    if (k < 1 || static_cast<size_t>(k - 1) + 2 * N > w.size()) return false;
    std::memcpy(out.data(), w.data() + (k - 1), 8 * N);
    return true;
}
inline bool doubleAt(const std::vector<int32_t>& w, int64_t k, double& out)
{
    std::array<double, 1> v{};
    if (!doubles(w, k, v)) return false;
    out = v[0];
    return true;
}

}  // namespace kv::screen
