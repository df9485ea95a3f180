// The relation-table tool's row store: slots of table windows, growth and
// release of the store, and the layout of a table window after a resize.
#if defined(KV_KIND_TABLES_SHIPPED)
#include <string>

#include "menus/reltable.h"
#include "window_fixture.h"

namespace kvmenus_reltable_test {

class RelationTables : public kvmenus_test::WindowedMenus {};

TEST_F(RelationTables, AResizeKeepsAtLeastFiveCellsEachWay)
{
    int32_t n = 0;
    ASSERT_EQ(ayNewTable(&n), 0);
    ASSERT_GT(n, 0);
    ASSERT_EQ(ayAppendRow(1234, 1, 1, "PART(1234)", 10, 1), 0);
    ASSERT_EQ(ayAppendRow(3, 2, 2, "REL", 3, 0), 0);
    ASSERT_EQ(ayAppendRow(77, 3, 0, "CHILD", 5, 0), 0);
    ASSERT_EQ(ayResize(10, 10, 100, 100), 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(n, &x, &y, &w, &h);
    EXPECT_EQ(w, 135);
    EXPECT_EQ(h, 115);
    int32_t top = 0, left = 0, rows = 0, columns = 0, widest = 0;
    ayPage(&top, &left, &rows, &columns, &widest);
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(columns, 5);
    EXPECT_EQ(widest, 5);  // the level-3 record's label from column 4
    // Fewer rows below the top than the page holds: the top moves up.
    for (int k = 0; k < 10; ++k) ASSERT_EQ(ayAppendRow(80 + k, 3, 0, "C", 1, 0), 0);
    aySetTop(12);
    ASSERT_EQ(ayResize(10, 10, 100, 100), 0);
    ayPage(&top, &left, &rows, &columns, &widest);
    EXPECT_EQ(top, 13 - 5 + 2);
    ayCloseTable();
    EXPECT_EQ(ayTableCapacity(), 0);  // the last table releases the store
    EXPECT_EQ(ayResize(10, 10, 100, 100), 1);
}

TEST_F(RelationTables, TheStoreGrowsByTenSlots)
{
    std::vector<int32_t> windows;
    for (int k = 0; k < 11; ++k) {
        int32_t n = 0;
        ASSERT_EQ(ayNewTable(&n), 0);
        // Each table its own window number: define it so the next one is free.
        ASSERT_EQ(bxDefineWindow(n, 0, 0, 50, 50), 0);
        windows.push_back(n);
    }
    EXPECT_EQ(ayTableCapacity(), 20);
    EXPECT_EQ(ayOpenTables(), 11);
    aySetCurrentTable(windows[0]);
    ASSERT_EQ(ayAppendRow(1, 1, 0, "A", 1, 0), 0);
    aySetCurrentTable(windows[1]);
    EXPECT_EQ(ayRowCount(), 0);  // each table its own rows
    aySetCurrentTable(windows[0]);
    ayCloseTable();
    EXPECT_EQ(ayCurrentTable(), windows[1]);
    EXPECT_EQ(ayOpenTables(), 10);
    aySetCurrentTable(999);
    EXPECT_EQ(aySelectTable(), 1);
}

}  // namespace kvmenus_reltable_test
#endif
