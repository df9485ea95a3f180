// A double of the attributes' writer of entries (LayerServices.arpvlp),
// which kvedit sits below, for plain records: occurrence k of the item from
// data word first replaced, else an entry appended; damaged entries refused
// with 2 and the record left as it was.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "hlwa4/record.h"
#include "layers/services.h"

namespace edittest {

inline int32_t writeEntry(int32_t record, int32_t first, int32_t item, int32_t occurrence, const void* value,
                          int32_t bytes)
{
    if (record <= 0 || m_a4vc(record) == 0) return 1;
    if (bytes < 0 || first < 1) return 2;
    std::vector<int32_t> w(static_cast<size_t>(m_a4gdsz(record)));
    int32_t got = 0;
    if (!w.empty()) m_a4gdn(record, 1, static_cast<int32_t>(w.size()), w.data(), &got);
    if (w.size() < static_cast<size_t>(first - 1)) w.resize(static_cast<size_t>(first - 1), 0);
    auto words = [](int32_t n) { return static_cast<size_t>((int64_t{n} + 3) / 4); };
    std::vector<int32_t> entry(2 + words(bytes), 0);
    entry[0] = item;
    entry[1] = bytes;
    if (bytes > 0) std::memcpy(&entry[2], value, static_cast<size_t>(bytes));
    size_t at = static_cast<size_t>(first - 1), target = w.size();
    for (int32_t k = occurrence; at + 1 < w.size();) {
        if (w[at + 1] < 0 || at + 2 + words(w[at + 1]) > w.size()) return 2;
        if (w[at] == item && k > 0 && --k == 0 && target == w.size()) target = at;
        at += 2 + words(w[at + 1]);
    }
    if (target < w.size()) {
        const auto from = w.begin() + static_cast<std::ptrdiff_t>(target);
        w.erase(from, from + static_cast<std::ptrdiff_t>(2 + words(w[target + 1])));
        w.insert(w.begin() + static_cast<std::ptrdiff_t>(target), entry.begin(), entry.end());
    } else {
        w.insert(w.end(), entry.begin(), entry.end());
    }
    m_a4pdsz(record, static_cast<int32_t>(w.size()));
    return m_a4pdn(record, 1, static_cast<int32_t>(w.size()), w.data()) == 0 ? 0 : 1;
}

inline void bindEntryWriter()
{
    LayerServices s = b0LayerServices();
    s.arpvlp = writeEntry;
    b0SetLayerServices(&s);
}

}  // namespace edittest
