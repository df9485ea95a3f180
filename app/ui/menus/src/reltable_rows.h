// The row store of the relation-table tool as the builders of rows see it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kv::menus {

struct RelationRow {
    int32_t id = 0, level = 0, state = 0;
    std::string label;
    int32_t relations = 0;
};

struct RelationTable {
    int32_t window = 0;
    int32_t columns = 0, top = 0, left = 0, pageRows = 20, pageColumns = 20;
    std::vector<RelationRow> rows;
    size_t capacity = 0;  // rows the store holds room for (grown by 1000)
};

// The current table after aySelectTable; null when none.
RelationTable* currentRelationTable();
// The window numbers of the open tables, in slot order.
std::vector<int32_t> relationTableWindows();
// Cell columns a row of that level and label length takes.
int32_t relationRowWidth(int32_t level, int32_t length);

}  // namespace kv::menus
