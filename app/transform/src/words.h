// Header words and the class table's columns, shared by the routines of the
// transform editor.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "db/stream.h"
#include "transform/classwalk.h"

namespace kv::transform {

// The table window's, the entry panel's and the popup's records back to their start.
void resetSelectionRecords();
// The mode's records kept across calls back to their start.
void resetModeRecords();

using kv::db::EC;
using kv::db::highInt;
using kv::db::lowInt;
using kv::db::makeHeader;
using kv::db::setHighInt;
using kv::db::setLowInt;
using kv::db::to2DCode;

// The code without the 2D form's 10000.
inline int32_t bareCode(int32_t code)
{
    const int64_t c = std::abs(int64_t{code});
    return static_cast<int32_t>(c > 10000 ? c - 10000 : c);
}

// Moves the table's rows [from, count) by shift rows, all five columns.
inline void moveRows(BqClassTable& t, int32_t from, int32_t shift)
{
    const int32_t n = t.count - from;
    if (n <= 0 || shift == 0) return;
    for (int32_t* col : {t.levels, t.words, t.kinds, t.pickIds, t.slots})
        std::memmove(col + from + shift, col + from, sizeof(int32_t) * static_cast<size_t>(n));
}

// The first row at word, from row `from` on; -1 none.
inline int32_t rowAt(const BqClassTable& t, int32_t word, int32_t from = 0)
{
    for (int32_t i = std::max(from, 0); i < t.count; ++i)
        if (t.words[i] == word) return i;
    return -1;
}

// The rows of the elements that enclose row e, innermost first: for each
// depth above e's, the nearest row of that depth before the one below it
// (the rows between a parent and its child are the child's elder siblings
// and their parts, all deeper). Returns how many were written to out.
inline int32_t ancestorsOf(const BqClassTable& t, int32_t e, int32_t* out, int32_t room)
{
    int32_t n = 0, below = e;
    for (int32_t depth = std::abs(t.levels[e]) - 1; depth >= 1 && n < room; --depth) {
        int32_t j = below - 1;
        while (j >= 0 && std::abs(t.levels[j]) != depth) --j;
        if (j < 0) break;
        out[n++] = j;
        below = j;
    }
    return n;
}

}  // namespace kv::transform
