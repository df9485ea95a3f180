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
// A window of length l shrunk by what it can give of *m, none below least:
// its new length, *m less what it gave.
inline int32_t shrunk(int32_t l, int32_t least, int32_t* m)
{
    if (l - *m > least) {
        const int32_t length = l - *m;
        *m = 0;
        return length;
    }
    *m -= l - least;
    return least;
}

}  // namespace kv::menus::dock
