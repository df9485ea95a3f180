#include "rows.h"

#include <algorithm>

namespace kv::menus::dock {

std::vector<Row> splitRows(const Rows& rows)
{
    std::vector<Row> out;
    size_t at = 0;
    for (const int32_t c : rows.counts) {
        Row r;
        r.start = static_cast<int32_t>(at);
        for (int32_t i = 0; i < c && at < rows.entries.size(); ++i) r.e.push_back(rows.entries[at++]);
        out.push_back(std::move(r));
    }
    return out;
}

bool locate(const std::vector<Row>& rows, int32_t position, int32_t* row, int32_t* index)
{
    for (size_t r = 0; r < rows.size(); ++r) {
        const int32_t local = position - 1 - rows[r].start;
        if (local >= 0 && local < static_cast<int32_t>(rows[r].e.size())) {
            *row = static_cast<int32_t>(r);
            *index = local;
            return true;
        }
    }
    return false;
}

int32_t rowThickness(const Side& s, const Row& row)
{
    int32_t t = 0;
    for (const int32_t e : row.e) t = std::max(t, s.thickness(e));
    return t;
}

}  // namespace kv::menus::dock
