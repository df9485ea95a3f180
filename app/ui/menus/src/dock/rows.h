// Walking a row list: where each row starts, finding an entry's row, and
// the greatest thickness of a row.
#pragma once
#include <cstdint>
#include <vector>

#include "menus/dock.h"

namespace kv::menus::dock {

struct Row {
    std::vector<int32_t> e;  // the row's signed entries in order
    int32_t start = 0;       // offset of its first entry in the row list
};

// The rows of a list; counts running past the entries are cut to them.
std::vector<Row> splitRows(const Rows& rows);
// 1-based position → row and index in it; false when not in the list.
bool locate(const std::vector<Row>& rows, int32_t position, int32_t* row, int32_t* index);
int32_t rowThickness(const Side& s, const Row& row);
inline bool movable(int32_t entry) { return entry > 0; }

}  // namespace kv::menus::dock
