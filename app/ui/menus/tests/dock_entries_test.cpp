// The dock routines on the toolkit: a side listed from the open sub-windows,
// its rows, and a docking that rewrites the stored definitions.
#if defined(KV_KIND_TABLES_SHIPPED)
#include "forms/defining.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "kvui/window.h"
#include "menus/dock.h"
#include "menus/menuwin.h"
#include "window_fixture.h"

namespace kvmenus_dock_entries_test {

using Ints = std::vector<int32_t>;

// The fixture puts docked sub-windows straight into the definitions and the open-window stack,
// without opening a window on screen. The dock routines then list, group and move them from that
// data alone. The pool is shared between tests, so the stack is emptied before the base class
// takes the rest down.
class DockEntries : public kvmenus_test::WindowedMenus {
protected:
    // A docked sub-window as the open-window stack holds it (+n shown, -n hidden).
    void docked(int32_t n, int32_t side, int32_t x, int32_t y, int32_t width, int32_t height, bool shown = true)
    {
        ASSERT_EQ(bxDefineWindow(n, x, y, width, height), 0);
        ASSERT_EQ(bxSetWindowFrame(n, 3, 0, 1, 0, 0, side, 0), 0);
        WindowPool& pool = bxWindowPool();
        pool.openStack[static_cast<size_t>(pool.openCount++)] = shown ? n : -n;
    }
    void TearDown() override
    {
        bxWindowPool().openCount = 0;
        bxWindowPool().openStack.fill(0);
        WindowedMenus::TearDown();
    }
};

TEST_F(DockEntries, ListRowsAndANewFirstRowRewriteDefinitions)
{
    docked(401, 1, 10, 40, 100, 24);
    docked(402, 2, 10, 0, 100, 24);
    docked(403, 1, 10, 0, 100, 24);
    docked(404, 1, 200, 0, 100, 24, false);
    Ints out(10, 0);
    int32_t count = 0;
    ASSERT_EQ(bxdockList(1, out.data(), 10, &count), 0);
    ASSERT_EQ(count, 2);
    // The newest window comes first: 404 is hidden, 402 lies on another side, so 403 and 401
    // remain. With room for 2 the next call stops at one entry and returns 1.
    EXPECT_EQ(Ints(out.begin(), out.begin() + 2), (Ints{403, 401}));
    EXPECT_EQ(bxDockWindows(1, out.data(), 2, &count), 1);
    EXPECT_EQ(count, 1);

    const Ints windows{-403, -401};
    Ints entries(2, 0), counts(2, 0);
    int32_t rows = 0;
    ASSERT_EQ(bxdockRows(1, windows.data(), 2, entries.data(), counts.data(), 10, &rows), 0);
    ASSERT_EQ(rows, 2);
    EXPECT_EQ(entries, (Ints{-403, -401}));

    const int32_t F = kvui::getSystemMetrics(kvui::SM_CYEDGE);
    const int32_t pointer[2] = {50, 0};
    const int32_t drop[4] = {40, -10, 80, 30};
    int32_t result[4] = {};
    Ints changes(2, 0);
    int32_t changed = 0;
    // The pointer at the first row's top edge opens a new row there. Both old rows move down by
    // the dropped height of 30 plus two edges, and the new window takes the y of 0 that 403 had.
    ASSERT_EQ(bxdockInsert(1, entries.data(), counts.data(), rows, pointer, drop, result, changes.data(), &changed),
              0);
    EXPECT_EQ(result[1], 0);
    EXPECT_EQ(result[2], 80);
    EXPECT_EQ(changed, 2);
    int32_t x = 0, y = 0, w = 0, h = 0;
    // These windows were never opened, so the rectangle read here is the stored definition that
    // the docking rewrote.
    bxWindowRect(401, &x, &y, &w, &h);
    EXPECT_EQ(y, 40 + 30 + 2 * F);
    bxWindowRect(403, &x, &y, &w, &h);
    EXPECT_EQ(y, 30 + 2 * F);
    EXPECT_EQ(x, 10);
}

TEST_F(DockEntries, OuterCellIsTheMinimumLength)
{
    int32_t width = 0, height = 0;
    bnGetOuterCell(&width, &height);
    EXPECT_EQ(width, 55);
    EXPECT_EQ(height, 40);
    bnDockMinLengths(&width, &height);
    EXPECT_EQ(width, 55);
}

}  // namespace kvmenus_dock_entries_test
#endif
