// Tree windows shown from a tree menu: their rows follow the states of the
// items they stand for, and closing the menu window releases them.
#if defined(KV_KIND_TABLES_SHIPPED)
#include <vector>

#include "menus/menutree.h"
#include "menus/outline.h"
#include "menus/treewin.h"
#include "window_fixture.h"

namespace kvmenus_treewin_test {

class TreeWindows : public kvmenus_test::WindowedMenus {
protected:
    // The row of (menu, item) in the tree window; -1 none.
    static int32_t rowOf(int32_t window, int32_t menu, int32_t item, int32_t* slot)
    {
        BnTreeSnap* snap = nullptr;
        if (bnTreeSnapFind(window, &snap) != 0) return -1;
        const int32_t rows = bnTreeSnapRows(snap, slot);
        for (int32_t r = 0; r < rows; ++r) {
            int32_t depth = 0, m = 0, it = 0;
            const char* label = nullptr;
            bnTreeSnapRow(snap, r, &depth, &m, &it, &label);
            if (m == menu && it == item) return r;
        }
        return -1;
    }
};

// Greying an item of a toggle menu listed in an open tree window greys its
// row; enabling it gives the row its colour back. A row of an item disabled
// before the window opened starts grey.
TEST_F(TreeWindows, RowsFollowTheirItemsStates)
{
    const int32_t toggles = coloured("TOGGLES", 1);
    const int32_t p = page(toggles, 1);
    const int32_t a = item(p, "A"), b = item(p, "B");
    bnSetItemDisabled(toggles, b, 1);
    const int32_t tree = coloured("TREE", 4);
    ASSERT_EQ(bnSetWindowRect(tree, 50, 50, 200, 150), 0);
    ASSERT_EQ(bnSubItemLink(tree, toggles, 1), 0);
    const int32_t entry = show(tree);
    const int32_t window = bnMenuWindowEntry(entry)->window;
    int32_t slot = 0;
    const int32_t rowA = rowOf(window, toggles, a, &slot), rowB = rowOf(window, toggles, b, &slot);
    ASSERT_GE(rowA, 0);
    ASSERT_GE(rowB, 0);
    EXPECT_EQ(olRowColour(slot, rowA), 1);
    EXPECT_EQ(olRowColour(slot, rowB), 4) << "disabled before the window opened";

    bnSetItemDisabled(toggles, a, 1);
    EXPECT_EQ(olRowColour(slot, rowA), 4);
    bnSetItemDisabled(toggles, a, 0);
    EXPECT_EQ(olRowColour(slot, rowA), 1);
    EXPECT_EQ(bnSetTreeRowState(window, toggles, 99999, 1), 2) << "no row for the pair";

    bnCloseMenuWindow(entry);
    EXPECT_EQ(bnGreyTreeRows(window), 1) << "released with its window";
    EXPECT_EQ(bnCloseTreeWindow(window), 1);
    bnSetItemDisabled(toggles, a, 1);  // no window left to follow it
}

TEST_F(TreeWindows, NothingToListOpensNothing)
{
    EXPECT_EQ(bnOpenTreeWindow(300, 0, 0, 0, 200, 200, nullptr, 0, "T"), 1);
    const int32_t empty = coloured("EMPTY", 1);
    EXPECT_EQ(bnOpenTreeWindow(0, 0, 0, 0, 200, 200, &empty, 1, "T"), 2) << "no window number";
}

}  // namespace kvmenus_treewin_test
#endif
