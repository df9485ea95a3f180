// Grid slots, the limit-box store, the box cache and what closing a window
// does to the display and to the current window.
#include <gtest/gtest.h>

#include <vector>

#include "kvtest/viewwindow.h"
#include "view/boxcache.h"
#include "view/gridslots.h"
#include "view/limits.h"
#include "view/overlayhooks.h"
#include "view/switch.h"
#include "view/table.h"

namespace gridslots_test {

using kv::view::table;

struct Calls {
    std::vector<int32_t> keyLists, overlays, hooks, slots;
    int32_t slot = 7;
};
Calls gCalls;

void drawKeyList(int32_t n, const int32_t* records, int32_t) { gCalls.keyLists.push_back(n * 100 + records[0]); }
void dropOverlays(int32_t n) { gCalls.overlays.push_back(n); }
void closeAfter(int32_t n) { gCalls.hooks.push_back(n); }
int32_t switchSlot(int32_t slot)
{
    const int32_t previous = gCalls.slot;
    gCalls.slot = slot;
    gCalls.slots.push_back(slot);
    return previous;
}

class GridSlots : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        gCalls = Calls{};
        ViewServices s{};
        kv::view::OverlayHooks overlayDoubles{};
        kv::view::TempFigureHooks tempDoubles{};
        tempDoubles.aoDrawKeyList = drawKeyList;
        overlayDoubles.aodet1 = dropOverlays;
        s.closeAfterHook = closeAfter;
        s.switchDrawingSlot = switchSlot;
        awSetViewServices(&s);
        kv::view::setOverlayHooks(&overlayDoubles);
        kv::view::setTempFigureHooks(&tempDoubles);
    }
    void TearDown() override
    {
        kv::view::refuseLimitBoxStore(false);
        awLimitBoxStoreFree();
        awBoxCacheFullDrop = 1;
        kvtest::ViewWindows::TearDown();
    }
};

TEST_F(GridSlots, LimitBoxStore)
{
    kv::view::refuseLimitBoxStore(true);
    EXPECT_EQ(awLimitBoxStoreAlloc(), 1);
    EXPECT_EQ(awLimitBoxPoolCells(), 0);
    awLimitBoxStoreFree();  // nothing to free
    EXPECT_EQ(awLimitBoxPoolCells(), 0);
    kv::view::refuseLimitBoxStore(false);
    EXPECT_EQ(awLimitBoxStoreAlloc(), 0);
    EXPECT_EQ(awLimitBoxPoolCells(), 500);
    EXPECT_EQ(awLimitBoxStoreAlloc(), 0);  // kept as it is
    EXPECT_EQ(awLimitBoxPoolCells(), 500);
    awLimitBoxStoreFree();
    EXPECT_EQ(awLimitBoxPoolCells(), 0);
}

TEST_F(GridSlots, ThirdGridAndForgetting)
{
    ASSERT_EQ(fake(2, 3, 1), 2);
    auto& g = table().gridItems[1];
    g[0] = 11, g[11] = 12, g[22] = 13, g[23] = 5;
    awRemoveThirdGrid(2);
    EXPECT_EQ(gCalls.keyLists, (std::vector<int32_t>{213}));
    EXPECT_EQ(g[22], 0);
    EXPECT_EQ(g[23], 0);
    EXPECT_EQ(g[0], 11);
    awRemoveThirdGrid(2);  // empty: nothing drawn
    EXPECT_EQ(gCalls.keyLists.size(), 1u);
    awForgetGrids(2);
    EXPECT_EQ(g[0], 0);
    EXPECT_EQ(g[11], 0);
    EXPECT_EQ(gCalls.keyLists.size(), 1u);
}

TEST_F(GridSlots, BoxCacheKeys)
{
    ASSERT_EQ(fake(3, 3, 1), 3);
    ASSERT_EQ(fake(4, 3, 1), 4);
    auto& t = table();
    for (int i : {2, 3}) t.viewExtents[i] = {0, 0, 100, 50};
    t.viewOptions[2][kv::view::kOptDisplay] = 3;
    t.viewOptions[3][kv::view::kOptDisplay] = 2;
    const double around[4] = {-1, -1, 101, 51};
    const double touching[4] = {0, -1, 101, 51};
    // Key 0 drops the cache whichever window holds it.
    BoxCacheWindow = 4;
    awDropBoxCache(3, around);
    EXPECT_EQ(BoxCacheWindow, 0);
    // Without the full drop, or in 2D: key -w marks w's fill.
    awBoxCacheFullDrop = 0;
    BoxCacheWindow = 3;
    awDropBoxCache(3, around);
    EXPECT_EQ(BoxCacheWindow, -3);
    awBoxCacheFullDrop = 1;
    BoxCacheWindow = 4;
    awDropBoxCache(4, around);
    EXPECT_EQ(BoxCacheWindow, -4);
    // Not strictly around: key w drops w's cache and leaves another's.
    BoxCacheWindow = 4;
    awDropBoxCache(3, touching);
    EXPECT_EQ(BoxCacheWindow, 4);
    BoxCacheWindow = 3;
    awDropBoxCache(3, touching);
    EXPECT_EQ(BoxCacheWindow, 0);
}

TEST_F(GridSlots, NextCurrentWindow)
{
    ASSERT_EQ(open(1, 3, 1, 80, 60), 1);
    ASSERT_EQ(open(2, 3, 1, 80, 60), 2);
    ASSERT_EQ(open(3, 3, 1, 80, 60), 3);
    auto& t = table();
    // 3 was made last: it is in front, 2 and 1 lie behind it in that order.
    int32_t next = -1;
    awNextCurrentWin(3, &next);
    EXPECT_EQ(next, 2);
    t.minimised[1] = 1;
    awNextCurrentWin(3, &next);
    EXPECT_EQ(next, 1);
    t.minimised[0] = 1;
    t.shownMaximised[2] = 0;
    awNextCurrentWin(3, &next);
    EXPECT_EQ(next, 0);
    t.shownMaximised[2] = 1;
    awNextCurrentWin(3, &next);
    EXPECT_EQ(next, 2);  // the first minimised one behind
    // A floating window takes window order and never a minimised one.
    t.func[2] = 1001;
    awNextCurrentWin(3, &next);
    EXPECT_EQ(next, 0);
    t.minimised[1] = 0;
    awNextCurrentWin(3, &next);
    EXPECT_EQ(next, 2);
    t.func[2] = 1;
    // The partner master leaves the current window current.
    ASSERT_EQ(awActivateWin(1), 0);
    partnerMaster = 3;
    awNextCurrentWin(3, &next);
    EXPECT_EQ(next, awCurWin);
    partnerMaster = 0;
}

TEST_F(GridSlots, CloseDisplay)
{
    ASSERT_EQ(open(1, 3, 1, 80, 60), 1);
    ASSERT_EQ(open(2, 3, 1, 80, 60), 2);
    ASSERT_EQ(awActivateWin(2), 0);
    auto& t = table();
    t.gridItems[1][0] = 9;
    t.gridItems[1][11] = 10;
    gCalls.slots.clear();
    gCalls.slot = 7;
    awCloseWinDisplay(2);
    EXPECT_EQ(gCalls.overlays, (std::vector<int32_t>{2}));
    EXPECT_EQ(gCalls.hooks, (std::vector<int32_t>{2}));
    EXPECT_EQ(t.gridItems[1][0], 0);
    EXPECT_EQ(t.gridItems[1][11], 0);
    EXPECT_TRUE(gCalls.keyLists.empty());  // forgotten, not drawn
    EXPECT_EQ(awCurWin, 1);
    // The drawing slot current before is current again.
    EXPECT_EQ(gCalls.slot, 7);
    ASSERT_FALSE(gCalls.slots.empty());
    EXPECT_EQ(gCalls.slots.back(), 7);
    // Closing a window that is not current leaves the current one.
    awCloseWinDisplay(2);
    EXPECT_EQ(awCurWin, 1);
}

}  // namespace gridslots_test
