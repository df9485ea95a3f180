// Lists an erase leaves to the redraw that compiles them again.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

namespace kvview {

// (window, list) pairs.
using KeptLists = std::vector<std::pair<int32_t, int32_t>>;

// While `kept` is set, aodel0's mode 0 (erase, records stay) adds the lists
// of each window's own records to it instead of emptying them; nullptr ends.
void keepErasedLists(KeptLists* kept);

}  // namespace kvview
