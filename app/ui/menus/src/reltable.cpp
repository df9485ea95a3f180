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

namespace kv::menus {
using RelRow = RelationRow;
using Table = RelationTable;
namespace {

constexpr int32_t kCellW = 24, kCellH = 20, kBar = 15, kLeast = 5, kGrowRows = 1000, kGrowTables = 10;

std::vector<Table> gTables;
int32_t gOpen = 0, gCurrentWindow = 0;
Table* gTable = nullptr;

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

RelationTable* currentRelationTable() { return aySelectTable() == 0 ? gTable : nullptr; }

std::vector<int32_t> relationTableWindows()
{
    std::vector<int32_t> out;
    for (const Table& t : gTables)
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
    gTables.clear();
    gOpen = gCurrentWindow = 0;
    gTable = nullptr;
}

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

KV_EXPORT int32_t ayNamedSlotMode = 0;

KV_EXPORT int32_t ayGrowTables(void)
{
    try {
        gTables.resize(gTables.size() + kGrowTables);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    gTable = nullptr;  // the slots may have moved
    return 0;
}

KV_EXPORT int32_t ayTableCapacity(void) { return static_cast<int32_t>(gTables.size()); }
KV_EXPORT int32_t ayOpenTables(void) { return gOpen; }
KV_EXPORT void aySetCurrentTable(int32_t window) { gCurrentWindow = window; }
KV_EXPORT int32_t ayCurrentTable(void) { return gCurrentWindow; }

KV_EXPORT int32_t aySelectTable(void)
{
    gTable = nullptr;
    if (gCurrentWindow == 0) return kv::fail(1);
    for (Table& t : gTables)
        if (t.window == gCurrentWindow) {
            gTable = &t;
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
    auto free = std::find_if(gTables.begin(), gTables.end(), [](const Table& t) { return t.window == 0; });
    if (free == gTables.end()) {
        if (ayGrowTables() != 0) return kv::fail(1);
        free = std::find_if(gTables.begin(), gTables.end(), [](const Table& t) { return t.window == 0; });
    }
    const int32_t n = bxFreeWindowNumber();
    if (n <= 0) return kv::fail(1);
    *free = Table{};
    free->window = n;
    free->top = free->left = 1;
    gCurrentWindow = n;
    ++gOpen;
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
    if (gTables.empty() && ayGrowTables() != 0) return kv::fail(1);
    if (aySelectTable() != 0) return kv::fail(1);
    try {
        gTable->rows.reserve(gTable->capacity + kGrowRows);
        gTable->capacity += kGrowRows;
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    return 0;
}

KV_EXPORT void ayFreeTables(void)
{
    gTables.clear();
    gTables.shrink_to_fit();
    gTable = nullptr;
}

KV_EXPORT void ayCloseTable(void)
{
    if (aySelectTable() != 0) return;
    *gTable = Table{};
    gTable = nullptr;
    --gOpen;
    gCurrentWindow = 0;
    for (const Table& t : gTables)
        if (t.window != 0) {
            gCurrentWindow = t.window;
            aySelectTable();
            break;
        }
    if (gOpen <= 0) {
        gOpen = 0;
        ayFreeTables();
    }
}

KV_EXPORT int32_t ayAppendRow(int32_t id, int32_t level, int32_t state, const char* label, int32_t length,
                              int32_t relations)
{
    if (aySelectTable() != 0) return kv::fail(1);
    if (gTable->rows.size() >= gTable->capacity && ayGrowRows() != 0) return kv::fail(1);
    try {
        RelRow r{id, level, state, std::string(label ? label : "", static_cast<size_t>(std::clamp(length, 0, int32_t{kAyLabel}))),
              relations};
        gTable->rows.push_back(std::move(r));
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    gTable->columns = std::max(gTable->columns, relationRowWidth(level, length));
    return 0;
}

KV_EXPORT int32_t ayRowCount(void) { return aySelectTable() == 0 ? static_cast<int32_t>(gTable->rows.size()) : 0; }

KV_EXPORT int32_t ayRow(int32_t row, int32_t* id, int32_t* level, int32_t* state)
{
    if (aySelectTable() != 0 || row < 1 || row > static_cast<int32_t>(gTable->rows.size())) return kv::fail(1);
    const RelRow& r = gTable->rows[static_cast<size_t>(row - 1)];
    *id = r.id;
    *level = r.level;
    *state = r.state;
    return 0;
}

KV_EXPORT void ayPage(int32_t* top, int32_t* left, int32_t* rows, int32_t* columns, int32_t* widest)
{
    const bool ok = aySelectTable() == 0;
    *top = ok ? gTable->top : 0;
    *left = ok ? gTable->left : 0;
    *rows = ok ? gTable->pageRows : 0;
    *columns = ok ? gTable->pageColumns : 0;
    *widest = ok ? gTable->columns : 0;
}

KV_EXPORT void aySetTop(int32_t top)
{
    if (aySelectTable() == 0) gTable->top = std::max(top, 1);
}

KV_EXPORT int32_t ayResize(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (aySelectTable() != 0) return kv::fail(1);
    Table& t = *gTable;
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
    const Table& t = *gTable;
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
