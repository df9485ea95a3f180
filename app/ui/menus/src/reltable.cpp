// The relation-table tool's tables: slots of table windows with their row
// stores, the current table, the layout after a resize and the drawing of
// the rows.
//
// Invariants
//  - A slot is free exactly when its window number is 0; the number of open
//    tables counts the slots that are not free.
//  - A table's row arrays hold at least its row count; a failed growth
//    leaves them as they were.
//  - The store is released when its last table closes.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "menus/menuwin.h"
#include "menus/reltable.h"
#include "reltable_rows.h"
#include "state.h"

namespace kv::menus {
using RelRow = RelationRow;
using Table = RelationTable;
namespace {

constexpr int32_t kCellW = 24, kCellH = 20, kBar = 15, kLeast = 5, kGrowRows = 1000, kGrowTables = 10;


// Whether a later row is at `level` before any later row is at or above `above`.
bool laterAt(const Table& t, size_t n, int32_t level, int32_t above)
{
    for (size_t j = n + 1; j < t.rows.size(); ++j) {
        if (t.rows[j].level == level) return true;
        if (t.rows[j].level <= above) return false;
    }
    return false;
}

const char* icon(int32_t id, int32_t relations)
{
    const int32_t saved = azerr;
    const int32_t type = id > 0 && m_a4vc(id) == 1 ? m_a4gcc(id) : 0;
    azerr = saved;
    if (type == 2) return ayNamedSlotMode == 1 && relations > 2 ? "AYI04" : "AYI01";
    if (type == 10) return "AYI02";
    return "AYI03";
}

}  // namespace

RelationTable* currentRelationTable() { return aySelectTable() == 0 ? menusState().reltable.table : nullptr; }

std::vector<int32_t> relationTableWindows()
{
    std::vector<int32_t> out;
    for (const Table& t : menusState().reltable.tables)
        if (t.window != 0) out.push_back(t.window);
    return out;
}

int32_t relationRowWidth(int32_t level, int32_t length)
{
    // Tree columns, the icon column of a record row, then 4 label bytes a cell.
    const int32_t cells = (std::clamp(length, 0, int32_t{kAyLabel}) + 3) / 4;
    return (level % 2 == 1 ? level : level - 1) + cells;
}

void resetRelationTables()
{
    ayNamedSlotMode = 0;
    menusState().reltable.tables.clear();
    menusState().reltable.open = menusState().reltable.currentWindow = 0;
    menusState().reltable.table = nullptr;
}

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

KV_EXPORT int32_t ayNamedSlotMode = 0;

KV_EXPORT int32_t ayGrowTables(void)
{
    try {
        menusState().reltable.tables.resize(menusState().reltable.tables.size() + kGrowTables);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    menusState().reltable.table = nullptr;  // the slots may have moved
    return 0;
}

KV_EXPORT int32_t ayTableCapacity(void) { return static_cast<int32_t>(menusState().reltable.tables.size()); }
KV_EXPORT int32_t ayOpenTables(void) { return menusState().reltable.open; }
KV_EXPORT void aySetCurrentTable(int32_t window) { menusState().reltable.currentWindow = window; }
KV_EXPORT int32_t ayCurrentTable(void) { return menusState().reltable.currentWindow; }

KV_EXPORT int32_t aySelectTable(void)
{
    menusState().reltable.table = nullptr;
    if (menusState().reltable.currentWindow == 0) return kv::fail(1);
    for (Table& t : menusState().reltable.tables)
        if (t.window == menusState().reltable.currentWindow) {
            menusState().reltable.table = &t;
            t.columns = std::max(t.columns, 1);
            t.top = std::max(t.top, 1);
            t.left = std::max(t.left, 1);
            return 0;
        }
    return kv::fail(1);
}

KV_EXPORT int32_t ayNewTable(int32_t* window)
{
    *window = 0;
    auto free = std::find_if(menusState().reltable.tables.begin(), menusState().reltable.tables.end(), [](const Table& t) { return t.window == 0; });
    if (free == menusState().reltable.tables.end()) {
        if (ayGrowTables() != 0) return kv::fail(1);
        free = std::find_if(menusState().reltable.tables.begin(), menusState().reltable.tables.end(), [](const Table& t) { return t.window == 0; });
    }
    const int32_t n = bxFreeWindowNumber();
    if (n <= 0) return kv::fail(1);
    *free = Table{};
    free->window = n;
    free->top = free->left = 1;
    menusState().reltable.currentWindow = n;
    ++menusState().reltable.open;
    *window = n;
    if (aySelectTable() != 0 || ayGrowRows() != 0) {
        ayCloseTable();
        *window = 0;
        return kv::fail(1);
    }
    return 0;
}

KV_EXPORT int32_t ayGrowRows(void)
{
    if (menusState().reltable.tables.empty() && ayGrowTables() != 0) return kv::fail(1);
    if (aySelectTable() != 0) return kv::fail(1);
    try {
        menusState().reltable.table->rows.reserve(menusState().reltable.table->capacity + kGrowRows);
        menusState().reltable.table->capacity += kGrowRows;
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    return 0;
}

KV_EXPORT void ayFreeTables(void)
{
    menusState().reltable.tables.clear();
    menusState().reltable.tables.shrink_to_fit();
    menusState().reltable.table = nullptr;
}

KV_EXPORT void ayCloseTable(void)
{
    if (aySelectTable() != 0) return;
    *menusState().reltable.table = Table{};
    menusState().reltable.table = nullptr;
    --menusState().reltable.open;
    menusState().reltable.currentWindow = 0;
    for (const Table& t : menusState().reltable.tables)
        if (t.window != 0) {
            menusState().reltable.currentWindow = t.window;
            aySelectTable();
            break;
        }
    if (menusState().reltable.open <= 0) {
        menusState().reltable.open = 0;
        ayFreeTables();
    }
}

KV_EXPORT int32_t ayAppendRow(int32_t id, int32_t level, int32_t state, const char* label, int32_t length,
                              int32_t relations)
{
    if (aySelectTable() != 0) return kv::fail(1);
    if (menusState().reltable.table->rows.size() >= menusState().reltable.table->capacity && ayGrowRows() != 0) return kv::fail(1);
    try {
        RelRow r{id, level, state, std::string(label ? label : "", static_cast<size_t>(std::clamp(length, 0, int32_t{kAyLabel}))),
              relations};
        menusState().reltable.table->rows.push_back(std::move(r));
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    menusState().reltable.table->columns = std::max(menusState().reltable.table->columns, relationRowWidth(level, length));
    return 0;
}

KV_EXPORT int32_t ayRowCount(void) { return aySelectTable() == 0 ? static_cast<int32_t>(menusState().reltable.table->rows.size()) : 0; }

KV_EXPORT int32_t ayRow(int32_t row, int32_t* id, int32_t* level, int32_t* state)
{
    if (aySelectTable() != 0 || row < 1 || row > static_cast<int32_t>(menusState().reltable.table->rows.size())) return kv::fail(1);
    const RelRow& r = menusState().reltable.table->rows[static_cast<size_t>(row - 1)];
    *id = r.id;
    *level = r.level;
    *state = r.state;
    return 0;
}

KV_EXPORT void ayPage(int32_t* top, int32_t* left, int32_t* rows, int32_t* columns, int32_t* widest)
{
    const bool ok = aySelectTable() == 0;
    *top = ok ? menusState().reltable.table->top : 0;
    *left = ok ? menusState().reltable.table->left : 0;
    *rows = ok ? menusState().reltable.table->pageRows : 0;
    *columns = ok ? menusState().reltable.table->pageColumns : 0;
    *widest = ok ? menusState().reltable.table->columns : 0;
}

KV_EXPORT void aySetTop(int32_t top)
{
    if (aySelectTable() == 0) menusState().reltable.table->top = std::max(top, 1);
}

KV_EXPORT int32_t ayResize(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (aySelectTable() != 0) return kv::fail(1);
    Table& t = *menusState().reltable.table;
    const int32_t n = t.window;
    bxCloseWindow(n);
    const int32_t rows = std::max((height - kBar) / kCellH, kLeast);
    const int32_t columns = std::max((width - kBar) / kCellW, kLeast);
    const int32_t w = columns * kCellW + kBar, h = rows * kCellH + kBar;
    // A resizable floating frame that reports the wheel, as the tree windows.
    bool ok = bxDefineWindow(n, x, y, w, h) == 0 && bxSetWindowFrame(n, 3, 1, 0, 0, 0, 0, 4) == 0 &&
              bxDefinePane(n, 1, 1, 0, 0, w, h) == 0;
    if (ok) bxClearPaneDrawing(n, 1);
    ok = ok && bxDefineField(n, 1, 1, 0, 0, w - kBar, h - kBar, rows, columns, 0, 0, kCellW, kCellH, 3) == 0 &&
         bxSetFieldTextOffset(n, 1, 1, 0, 5) == 0 && bxDefinePane(n, 2, 2, w - kBar, 0, kBar, h - kBar) == 0 &&
         bxDefineControl(n, 2, 1, 0, 0, kBar, h - kBar, 11, 1) == 0 &&
         bxDefinePane(n, 3, 2, 0, h - kBar, w - kBar, kBar) == 0 &&
         bxDefineControl(n, 3, 1, 0, 0, w - kBar, kBar, 10, 1) == 0;
    if (!ok) return kv::fail(1);
    t.pageRows = rows;
    t.pageColumns = columns;
    const auto count = static_cast<int32_t>(t.rows.size());
    if (t.top != 1 && count - t.top + 2 < t.pageRows) t.top = std::max(count - t.pageRows + 2, 1);
    if (t.left != 1 && t.columns - t.left + 2 < t.pageColumns) t.left = std::max(t.columns - t.pageColumns + 2, 1);
    if (bxOpenWindow(n) != 0) return kv::fail(1);
    int32_t v[3] = {count, t.pageRows, t.top - 1};
    bxSetScrollBar(n, 2, 1, v);
    int32_t hz[3] = {t.columns, t.pageColumns, t.left - 1};
    bxSetScrollBar(n, 3, 1, hz);
    ayDrawRows(t.top);
    bxSetWindowCaption(n, "Kernel-Projection Model");
    if (bxhdsp(n) != 0) return kv::fail(1);
    return 0;
}

KV_EXPORT void ayDrawRows(int32_t row)
{
    if (aySelectTable() != 0) return;
    const Table& t = *menusState().reltable.table;
    const int32_t n = t.window;
    const bool named = ayNamedSlotMode == 1;
    for (int32_t j = std::max(row - t.top + 1, 1); j <= t.pageRows; ++j) {
        for (int32_t i = 1; i <= t.pageColumns; ++i) bxCellText(n, 1, 1, j, i, 0, "", 0, 1);
        const int32_t r = t.top + j - 1;
        if (r < 1 || r > static_cast<int32_t>(t.rows.size())) continue;
        const auto at = static_cast<size_t>(r - 1);
        const RelRow& row_ = t.rows[at];
        const int32_t level = row_.level;
        for (int32_t i = 1; i <= t.pageColumns; ++i) {
            const int32_t col = t.left + i - 1;
            if (col > t.columns) continue;
            if (col < level - 1) {
                if (laterAt(t, at, col + 1, col)) bxdspbMask(n, 1, 1, j, i, "AYL01");
            } else if (col == level - 1) {
                const bool later = laterAt(t, at, level, level - 1);
                const int32_t s = row_.state == 0 ? 0 : row_.state == 1 ? 1 : 2;
                const std::string name = "AYL" + std::to_string(s) + (later ? "2" : "3");
                bxdspbMask(n, 1, 1, j, i, name.c_str());
            } else if (col == level && level % 2 == 0) {
                bxCellTextAt(n, 1, 1, j, i, 0, 0, row_.label.data(), static_cast<int32_t>(row_.label.size()),
                             named && row_.id < -1 ? 8 : 5);
            } else if (col == level) {
                bxdspbMask(n, 1, 1, j, i, icon(row_.id, row_.relations));
            } else if (col == level + 1 && level % 2 == 1) {
                bxCellTextAt(n, 1, 1, j, i, 0, 0, row_.label.data(), static_cast<int32_t>(row_.label.size()), 1);
            }
        }
    }
}

}  // extern "C"
