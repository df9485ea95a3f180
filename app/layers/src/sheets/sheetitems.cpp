// The attribute entries of a sheet record (item, byte length, the value in
// whole words). The words come from a drawing: an entry is followed only
// while it lies inside them.
#include <cstring>
#include <vector>

#include "layers/sheet.h"

namespace kv::layers {

int32_t sheetItemRead(const std::vector<int32_t>& w, size_t start, int32_t item, std::vector<char>& value)
{
    value.clear();
    size_t at = start;
    while (at + 1 < w.size()) {
        const int32_t bytes = w[at + 1];
        if (bytes < 0) return 2;
        const size_t words = (static_cast<size_t>(bytes) + 3) / 4;
        if (words > w.size() - at - 2) return 2;
        if (w[at] == item) {
            value.resize(static_cast<size_t>(bytes));
            if (bytes > 0) std::memcpy(value.data(), &w[at + 2], static_cast<size_t>(bytes));
            return 0;
        }
        at += 2 + words;
    }
    // A lone word past the last entry is a cut entry.
    return at < w.size() ? 2 : 1;
}

int32_t sheetItemWrite(std::vector<int32_t>& w, size_t start, int32_t item, const void* value, int32_t bytes)
{
    if (bytes < 0) return 2;
    std::vector<char> old;
    if (w.size() < start) w.resize(start, 0);
    if (sheetItemRead(w, start, item, old) == 2) return 2;
    std::vector<int32_t> entry(2 + (static_cast<size_t>(bytes) + 3) / 4, 0);
    entry[0] = item;
    entry[1] = bytes;
    if (bytes > 0) std::memcpy(&entry[2], value, static_cast<size_t>(bytes));
    size_t at = start;
    while (at + 1 < w.size()) {
        const size_t next = at + 2 + (static_cast<size_t>(w[at + 1]) + 3) / 4;
        if (w[at] == item) {
            w.erase(w.begin() + static_cast<std::ptrdiff_t>(at), w.begin() + static_cast<std::ptrdiff_t>(next));
            w.insert(w.begin() + static_cast<std::ptrdiff_t>(at), entry.begin(), entry.end());
            return 0;
        }
        at = next;
    }
    w.insert(w.end(), entry.begin(), entry.end());
    return 0;
}

}  // namespace kv::layers
