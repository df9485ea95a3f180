// The selection table: the selected elements classified by kind, group and
// layer-group cell, sorted and laid out as rows of four levels.
//
// Invariants
//  - A build that fails or would need more rows than the table holds leaves
//    the table as it was: the rows are made in temporaries first.
//  - The figure reader's attribute mode is the same after a build as before.
#include "edit/seltable.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "db/figureread.h"
#include "db/locate.h"
#include "db/readsettings.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"

// Starts zeroed, so before the first build there are no rows and nothing is visible.
SelectionTableState SelectionTable = {};

namespace {

// Relation slots of the schema's entries 通り芯群, 梁 and 部品ＤＢ群/Ｍ棟.
constexpr int32_t kCellSlot = 1, kGroupSlot = 7;

// Parallel arrays: the same index in all four describes one selected element.
struct Keys {
    std::vector<int32_t> kind, group, cell, id;
};

// The first int32 of the first 149 / 10149 element's payload, walking the
// element headers of the stream; 0 when there is none inside the stream.
int32_t extensionCode(const double* stream, int32_t words)
{
    // Positions count in doubles. Each element is one header double, holding its code and payload
    // length as two int32 values, followed by the payload. A header at 0 with length 3 puts the
    // next one at 4.
    for (int32_t at = 0; at < words;) {
        int32_t head[2];
        std::memcpy(head, stream + at, 8);
        // A negative length, or one reaching past the end, stops the walk. Otherwise the position
        // could run backwards or out of the stream.
        if (head[1] < 0 || head[1] > words - at - 1) return 0;
        if (head[0] == 149 || head[0] == 10149) {
            if (head[1] < 1) return 0;
            int32_t s = 0;
            std::memcpy(&s, stream + at + 1, 4);
            return s;
        }
        at += 1 + head[1];
    }
    return 0;
}

}  // namespace

extern "C" {

// Gives the key by which elements are grouped into kinds. Codes 149 and 10149 are split further by
// their extension code: 149 with 7 becomes 1156. If the figure cannot be read or has no positive
// extension code, the plain code is used.
int32_t c7SelKindKey(int32_t figure)
{
    const int32_t code = a7EffectiveKind(figure);
    if (code != 149 && code != 10149) return code;
    // Opened before the attribute mode is changed, so that the caller's read settings return on
    // every way out.
    kv::db::ReadSettingsScope settings;
    a7SetAttrMode(1);
    double buffer[200];
    int32_t length = 0, cursor = 0;
    const int32_t saved = azerr;
    const int32_t r = a7ReadFigure(figure, buffer, 200, &length, &cursor);
    azerr = saved;
    if (r != 0) return code;
    // The length is held to the size of the buffer, so the walk never goes past what could have
    // been read.
    const int32_t s = extensionCode(buffer, std::clamp(length, 0, 200));
    return s > 0 ? code + 1000 + s : code;
}

// Sorts by keys and moves the other three arrays along. Equal keys keep their order, which
// c7sseltbl needs for its successive sorts.
void c7sselsort(int32_t* keys, int32_t* a, int32_t* b, int32_t* c, int32_t n)
{
    if (n < 2) return;
    // The order of a stable insertion by gaps, had in n log n.
    std::vector<int32_t> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int32_t x, int32_t y) { return keys[x] < keys[y]; });
    std::vector<int32_t> tmp(static_cast<size_t>(n));
    for (int32_t* v : {keys, a, b, c}) {
        // The order was settled above, so rearranging keys first does not affect the arrays after
        // it.
        for (int32_t i = 0; i < n; ++i) tmp[static_cast<size_t>(i)] = v[order[static_cast<size_t>(i)]];
        std::copy(tmp.begin(), tmp.end(), v);
    }
}

int32_t c7sseltbl(const int32_t* ids, int32_t n)
{
    SelectionTableState& t = SelectionTable;
    if (t.rows >= kSelTableRows) return 1;
    if (n <= 0) {
        t.rows = t.kindRows = t.total = 0;
        return 0;
    }
    if (n > kSelTableRows) return 1;
    Keys k;
    for (auto* v : {&k.kind, &k.group, &k.cell, &k.id}) v->resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = ids[i];
        const int32_t kind = id > 0 ? c7SelKindKey(id) : 0;
        // One element without a kind, owner, cell or group fails the whole build. The table has
        // not been touched by then.
        if (kind == 0) return kv::fail(2);
        const int32_t owner = m_a4gokk(id);
        if (owner <= 0) return kv::fail(2);
        int32_t cell = 0, got = 0, cursor = 0;
        m_a4sfp(owner, kCellSlot, &cell, 1, &got, &cursor);
        if (got < 1 || cell <= 0) return kv::fail(2);
        const int32_t group = m_a4sf1(cell, kGroupSlot);
        if (group <= 0) return kv::fail(2);
        const auto u = static_cast<size_t>(i);
        k.kind[u] = kind;
        k.group[u] = group;
        k.cell[u] = cell;
        k.id[u] = id;
    }
    // Sorted from the least to the most important key. As each sort is stable, the result is
    // ordered by kind, then group, cell and id.
    c7sselsort(k.id.data(), k.cell.data(), k.group.data(), k.kind.data(), n);
    c7sselsort(k.cell.data(), k.id.data(), k.group.data(), k.kind.data(), n);
    c7sselsort(k.group.data(), k.id.data(), k.cell.data(), k.kind.data(), n);
    c7sselsort(k.kind.data(), k.id.data(), k.cell.data(), k.group.data(), n);

    struct Row {
        int32_t level, value;
    };
    std::vector<Row> rows;
    // No valid key is 0, so 0 means that nothing has been written at this level yet.
    int32_t lastKind = 0, lastGroup = 0, lastCell = 0, lastId = 0;
    for (int32_t i = 0; i < n; ++i) {
        const auto u = static_cast<size_t>(i);
        bool written = false;
        // A new value at one level also starts new rows at all levels below it, even if the same
        // group or cell occurred under the previous kind.
        if (k.kind[u] != lastKind) {
            rows.push_back({1, k.kind[u]});
            lastKind = k.kind[u];
            lastGroup = lastCell = lastId = 0;
            written = true;
        }
        if (written || k.group[u] != lastGroup) {
            rows.push_back({2, k.group[u]});
            lastGroup = k.group[u];
            lastCell = lastId = 0;
            written = true;
        }
        if (written || k.cell[u] != lastCell) {
            rows.push_back({3, k.cell[u]});
            lastCell = k.cell[u];
            lastId = 0;
            written = true;
        }
        // Equal ids are adjacent after sorting, so a duplicate gets no second row. Ids 7, 7 and 9
        // in one cell give rows for the kind, group and cell plus two elements.
        if (written || k.id[u] != lastId) {
            rows.push_back({4, k.id[u]});
            lastId = k.id[u];
        }
        if (rows.size() > static_cast<size_t>(kSelTableRows)) return 1;
    }

    t.rows = static_cast<int32_t>(rows.size());
    t.kindRows = t.total = 0;
    int32_t kindRow = -1;
    for (int32_t r = 0; r < t.rows; ++r) {
        const Row& row = rows[static_cast<size_t>(r)];
        t.level[r] = row.level;
        t.value[r] = row.value;
        // 1 is closed and 2 is open. Only the value on kind rows is consulted; element rows carry
        // 0.
        t.open[r] = row.level == 4 ? 0 : 1;
        t.mark[r] = 0;
        t.count[r] = 0;
        if (row.level == 1) {
            kindRow = r;
            ++t.kindRows;
        } else if (row.level == 4 && kindRow >= 0) {
            ++t.count[kindRow];
            ++t.total;
        }
    }
    return 0;
}

// Flips the mark of one row. On a kind row the new mark is passed on to all its elements, while
// marking an element leaves its kind row alone. A row outside the table is ignored.
void c7SelListMark(int32_t oneKind, int32_t row)
{
    SelectionTableState& t = SelectionTable;
    if (row < 0 || row >= t.rows) return;
    t.mark[row] = t.mark[row] != 0 ? 0 : 1;
    int32_t kindRow = row;
    while (kindRow > 0 && t.level[kindRow] != 1) --kindRow;
    if (t.level[row] == 1)
        for (int32_t r = row + 1; r < t.rows && t.level[r] != 1; ++r)
            if (t.level[r] == 4) t.mark[r] = t.mark[row];
    // With oneKind set, marks are allowed in one kind only, so those of every other kind are
    // erased, even if this click removed a mark.
    if (oneKind != 1) return;
    const int32_t kind = t.level[kindRow] == 1 ? t.value[kindRow] : 0;
    int32_t current = 0;
    for (int32_t r = 0; r < t.rows; ++r) {
        if (t.level[r] == 1) current = t.value[r];
        if (current != kind) t.mark[r] = 0;
    }
}

void c7SelListToggle(int32_t row) { c7SelListMark(0, row); }

// Turns a window line, counted from 1, into an index of the table, or -1 if no row is there. The
// expander is column 1 on a kind row and column 2 on an element row.
int32_t c7SelListRowAt(int32_t line, int32_t column, int32_t* expander)
{
    const SelectionTableState& t = SelectionTable;
    *expander = 0;
    const int32_t wanted = line + t.scroll[2];
    int32_t visible = 0;
    bool open = false;
    for (int32_t r = 0; r < t.rows; ++r) {
        if (t.level[r] == 1) {
            open = t.open[r] == 2;
            if (++visible == wanted) {
                *expander = column == 1 ? 1 : 0;
                return r;
            }
        } else if (t.level[r] == 4 && open) {
            if (++visible == wanted) {
                *expander = column == 2 ? 1 : 0;
                return r;
            }
        }
    }
    return -1;
}

}  // extern "C"

namespace kv::edit {
// The rows shown: kind rows and the element rows of open kinds.
int32_t selListVisibleRows()
{
    const SelectionTableState& t = SelectionTable;
    int32_t visible = 0;
    bool open = false;
    // Group and cell rows are not counted, as they have no line of their own in the window.
    for (int32_t r = 0; r < t.rows; ++r) {
        if (t.level[r] == 1) {
            open = t.open[r] == 2;
            ++visible;
        } else if (t.level[r] == 4 && open) {
            ++visible;
        }
    }
    return visible;
}
}  // namespace kv::edit
