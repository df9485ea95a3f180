// The selection table on the layer drawing: rows by kind, group and cell,
// repeated ids, refused builds, marks within one kind and the click mapping
// of the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "db/kindtables.h"
#include "edit/seltable.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "kvtest/layerfixture.h"

namespace {

// The fixture loads the shipped kind tables over the layer drawing. SelectionTable is a single
// global, so its row count is zeroed before and after a test; otherwise a later build would start
// from the rows an earlier test left.
class SelTable : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        SelectionTable.rows = 0;
    }
    void TearDown() override
    {
        SelectionTable.rows = 0;
        kv::db::clearKindTables();
        LayerDrawing::TearDown();
    }
    // Goes from a layer and group number to ids, the cell, the elements in it, then the first id
    // related to each element. Elements that yield no id are dropped, so the result can be shorter
    // than the cell's own list, which is read up to 16.
    static std::vector<int32_t> figures(int32_t layer, int32_t group)
    {
        int32_t cell = 0;
        b0FindCell(3, b0GetLayerId(3, layer), b0GetGroupId(3, group), &cell);
        std::vector<int32_t> elements(16), out;
        int32_t n = 0, cursor = 0;
        m_a4sfh(cell, 4, elements.data(), 16, 1, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            int32_t f[2] = {}, k = 0, at = 0;
            m_a4sf(elements[static_cast<size_t>(i)], 5, f, 2, &k, &at);
            if (k > 0) out.push_back(f[0]);
        }
        return out;
    }
    static std::vector<int32_t> levels()
    {
        return std::vector<int32_t>(SelectionTable.level, SelectionTable.level + SelectionTable.rows);
    }
};

TEST_F(SelTable, ElementsOfOneKindAndCellUnderOneKindRowInIdOrder)
{
    std::vector<int32_t> ids = figures(4, 4);
    ASSERT_EQ(ids.size(), 3u);
    ASSERT_GT(c7SelKindKey(ids[0]), 0);
    // Out of order and with ids[2] twice: the repeat must fold into one row, so four ids give
    // three element rows.
    std::vector<int32_t> given = {ids[2], ids[0], ids[2], ids[1]};
    ASSERT_EQ(c7sseltbl(given.data(), 4), 0);
    // Levels run from kind (1) through group (2) and cell (3) to element (4), which puts the
    // elements at rows 3 to 5 here.
    EXPECT_EQ(levels(), (std::vector<int32_t>{1, 2, 3, 4, 4, 4}));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(SelectionTable.value[3], ids[0]);
    EXPECT_EQ(SelectionTable.value[4], ids[1]);
    EXPECT_EQ(SelectionTable.value[5], ids[2]);
    EXPECT_EQ(SelectionTable.count[0], 3);
    EXPECT_EQ(SelectionTable.total, 3);
    EXPECT_EQ(SelectionTable.kindRows, 1);
    // A kind row starts closed, which is 1; 2 would be open. Element rows carry 0.
    EXPECT_EQ(SelectionTable.open[0], 1);
    EXPECT_EQ(SelectionTable.open[3], 0);

    // Another cell of the same kind: one kind row, a group or cell row more.
    std::vector<int32_t> more = figures(4, 4);
    const std::vector<int32_t> other = figures(2, 2);
    more.insert(more.end(), other.begin(), other.end());
    ASSERT_EQ(c7sseltbl(more.data(), static_cast<int32_t>(more.size())), 0);
    // Three ids from the first cell and two from the other.
    EXPECT_EQ(SelectionTable.total, 5);
    EXPECT_EQ(std::count(SelectionTable.level, SelectionTable.level + SelectionTable.rows, 4), 5);
    int32_t counted = 0;
    // Summing over the kind rows checks that each element is counted under one kind and no more.
    for (int32_t r = 0; r < SelectionTable.rows; ++r)
        if (SelectionTable.level[r] == 1) counted += SelectionTable.count[r];
    EXPECT_EQ(counted, 5);

    // n = 0 empties it.
    ASSERT_EQ(c7sseltbl(nullptr, 0), 0);
    EXPECT_EQ(SelectionTable.rows, 0);
}

TEST_F(SelTable, AnElementWithoutCellOrKindKeepsTheOldTable)
{
    const std::vector<int32_t> ids = figures(4, 4);
    ASSERT_EQ(c7sseltbl(ids.data(), 3), 0);
    const int32_t rows = SelectionTable.rows;
    int32_t loose = 0;
    // A bare new element that belongs to no cell. It stands second in the list, so the refusal has
    // to come after a good id and still leave the old rows alone.
    ASSERT_EQ(m_a4cd(&loose), 0);
    const int32_t bad[2] = {ids[0], loose};
    azerr = 0;
    EXPECT_EQ(c7sseltbl(bad, 2), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(SelectionTable.rows, rows);
    // A full table refuses at once.
    SelectionTable.rows = kSelTableRows;
    // Only the row count is faked here, so putting it back restores the table as it was built.
    EXPECT_EQ(c7sseltbl(ids.data(), 3), 1);
    SelectionTable.rows = rows;
}

TEST_F(SelTable, SortIsStableAndCarriesItsArrays)
{
    // a holds the starting positions, so equal keys show stability: the two 1s stay in order 1, 4
    // and the two 3s in order 0, 2. b must follow the same moves.
    int32_t keys[6] = {3, 1, 3, 2, 1, 0}, a[6] = {0, 1, 2, 3, 4, 5}, b[6] = {10, 11, 12, 13, 14, 15}, c[6] = {};
    c7sselsort(keys, a, b, c, 6);
    EXPECT_EQ(std::vector<int32_t>(keys, keys + 6), (std::vector<int32_t>{0, 1, 1, 2, 3, 3}));
    EXPECT_EQ(std::vector<int32_t>(a, a + 6), (std::vector<int32_t>{5, 1, 4, 3, 0, 2}));
    EXPECT_EQ(std::vector<int32_t>(b, b + 6), (std::vector<int32_t>{15, 11, 14, 13, 10, 12}));
}

// Marks on a table of two kinds written by hand: a kind row marks its
// elements, one kind 1 clears the other kind, the click mapping follows the
// open kinds.
TEST_F(SelTable, MarksStayWithinOneKindAndClicksMapToShownRows)
{
    SelectionTableState& t = SelectionTable;
    const int32_t level[] = {1, 2, 3, 4, 4, 1, 2, 3, 4};
    const int32_t value[] = {5, 70, 80, 101, 102, 6, 70, 80, 103};
    // Rows 0 to 4 are the first kind, with elements at 3 and 4; rows 5 to 8 are the second, with
    // its one element at 8. Both kinds start closed.
    t.rows = 9;
    for (int32_t r = 0; r < 9; ++r) {
        t.level[r] = level[r];
        t.value[r] = value[r];
        t.open[r] = level[r] == 4 ? 0 : 1;
        t.mark[r] = 0;
    }
    t.kindRows = 2;
    t.scroll[2] = 0;
    c7SelListMark(1, 0);
    EXPECT_EQ(t.mark[3] + t.mark[4], 2);
    // With one kind at a time, marking row 8 must clear the whole first kind, its kind row
    // included. The later call with 0 adds to the marks instead.
    c7SelListMark(1, 8);
    EXPECT_EQ(t.mark[8], 1);
    EXPECT_EQ(t.mark[0] + t.mark[3] + t.mark[4], 0);
    c7SelListMark(0, 0);
    EXPECT_EQ(t.mark[8], 1);
    EXPECT_EQ(t.mark[3], 1);

    int32_t expander = 0;
    EXPECT_EQ(c7SelListRowAt(1, 1, &expander), 0);
    EXPECT_EQ(expander, 1);
    EXPECT_EQ(c7SelListRowAt(2, 3, &expander), 5);
    EXPECT_EQ(expander, 0);
    EXPECT_EQ(c7SelListRowAt(3, 1, &expander), -1);
    // Opening the first kind makes the shown rows 0, 3, 4, 5: its group and cell rows take no
    // line. The expander is column 1 on a kind line but column 2 on an element line.
    t.open[0] = 2;
    EXPECT_EQ(c7SelListRowAt(2, 2, &expander), 3);
    EXPECT_EQ(expander, 1);
    EXPECT_EQ(c7SelListRowAt(3, 3, &expander), 4);
    EXPECT_EQ(c7SelListRowAt(4, 3, &expander), 5);
    t.scroll[2] = 1;
    EXPECT_EQ(c7SelListRowAt(1, 3, &expander), 3);
    t.scroll[2] = 0;
    t.rows = 0;
}

}  // namespace
