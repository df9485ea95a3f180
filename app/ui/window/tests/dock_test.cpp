// Dock bars: their layout from an order, the order read back from where
// they stand, hit tests near bars and the MDI client, point conversion and
// frames moved by their client origin.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "layer_fixture.h"
#include "window/dock.h"
#include "window/tables.h"

namespace {

using namespace kvwin_test;

class Docks : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        main = makeMain(800, 600);
        ASSERT_NE(main, nullptr);
        ASSERT_NE(myMainRefs().mdiClient, nullptr);
    }
    void removeBars() {
        for (int side = 1; side <= 4; ++side) {
            if (Hwnd bar = myMainRefs().dockBars[side]) destroyWindow(bar);
            myMainRefs().dockBars[side] = nullptr;
        }
    }
    // A bar's rectangle in the main frame's client coordinates; empty for none.
    Rect barRect(int side) {
        Hwnd bar = myMainRefs().dockBars[side];
        Rect r;
        if (!bar || !getWindowRect(bar, &r)) return {};
        Point a{r.left, r.top}, b{r.right, r.bottom};
        screenToClient(main, &a);
        screenToClient(main, &b);
        return {a.x, a.y, b.x, b.y};
    }
    std::array<int32_t, 4> order() {
        std::array<int32_t, 4> o{-9, -9, -9, -9};
        ajwDockBarOrder(o.data());
        return o;
    }
    Rect mdiOnScreen() {
        int32_t x = 0, y = 0, w = 0, h = 0;
        ajwDockBarRect(1, &x, &y, &w, &h);  // no top bar: the MDI client itself
        return {x, y, x + w, y + h};
    }
    Hwnd main = nullptr;
};

TEST_F(Docks, LayoutNestsTheBarsInTheOrderGivenAndTheOrderReadsBack) {
    struct Case {
        std::array<int32_t, 4> order;
        std::vector<std::pair<int, Rect>> bars;  // side and its strip in the main client area
        std::array<int32_t, 4> readBack;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {}, {0, 0, 0, 0}},
        {{1, 0, 0, 0}, {{1, {0, 0, 800, 5}}}, {1, 0, 0, 0}},
        // The left bar first takes the full height; the top bar sits to its right.
        {{3, 1, 0, 0}, {{3, {0, 0, 5, 600}}, {1, {5, 0, 800, 5}}}, {3, 1, 0, 0}},
        {{1, 2, 3, 4},
         {{1, {0, 0, 800, 5}}, {2, {0, 595, 800, 600}}, {3, {0, 5, 5, 595}}, {4, {795, 5, 800, 595}}},
         {1, 2, 3, 4}},
        {{3, 4, 1, 2},
         {{3, {0, 0, 5, 600}}, {4, {795, 0, 800, 600}}, {1, {5, 0, 795, 5}}, {2, {5, 595, 795, 600}}},
         {3, 4, 1, 2}},
        {{1, 3, 2, 4},
         {{1, {0, 0, 800, 5}}, {3, {0, 5, 5, 600}}, {2, {5, 595, 800, 600}}, {4, {795, 5, 800, 595}}},
         {1, 3, 2, 4}},
        {{4, 2, 0, 0}, {{4, {795, 0, 800, 600}}, {2, {0, 595, 795, 600}}}, {4, 2, 0, 0}},
        {{1, 0, 3, 0}, {{1, {0, 0, 800, 5}}}, {1, 0, 0, 0}},  // a 0 ends the order
    };
    for (const Case& c : cases) {
        removeBars();
        ajwLayoutDockBars(c.order.data());
        int made = 0;
        for (int side = 1; side <= 4; ++side) made += myMainRefs().dockBars[side] != nullptr;
        EXPECT_EQ(made, static_cast<int>(c.bars.size())) << c.order[0];
        for (const auto& [side, strip] : c.bars) {
            Hwnd bar = myMainRefs().dockBars[side];
            ASSERT_NE(bar, nullptr) << side;
            EXPECT_EQ(className(bar), "MyDockBarFrame");
            EXPECT_TRUE(isWindowVisible(bar));
            EXPECT_EQ(getParent(bar), main);
            EXPECT_EQ(barRect(side), strip) << "side " << side << " of order " << c.order[0] << c.order[1];
        }
        EXPECT_EQ(order(), c.readBack) << c.order[0] << c.order[1] << c.order[2] << c.order[3];
    }
}

TEST_F(Docks, LayingOutAgainMovesTheBarsItHas) {
    const int32_t first[4] = {1, 3, 0, 0}, second[4] = {3, 1, 0, 0};
    ajwLayoutDockBars(first);
    Hwnd top = myMainRefs().dockBars[1], left = myMainRefs().dockBars[3];
    ajwLayoutDockBars(second);
    EXPECT_EQ(myMainRefs().dockBars[1], top);
    EXPECT_EQ(myMainRefs().dockBars[3], left);
    EXPECT_EQ(barRect(3), (Rect{0, 0, 5, 600}));
    EXPECT_EQ(barRect(1), (Rect{5, 0, 800, 5}));
    // A bar with an empty rectangle counts as absent.
    moveWindow(left, 0, 0, 0, 0, true);
    EXPECT_EQ(order(), (std::array<int32_t, 4>{1, 0, 0, 0}));
}

TEST_F(Docks, HitTestsNearTheMdiClientWithoutBars) {
    const Rect c = mdiOnScreen();
    ASSERT_FALSE(c.empty());
    const int midX = (c.left + c.right) / 2, midY = (c.top + c.bottom) / 2;
    struct Case {
        int x, y;
        int32_t side;
    };
    const Case cases[] = {
        {midX, c.top - 15, 1},     // 15 above the top edge
        {midX, c.top - 25, 0},     // 25 above: too far
        {midX, c.top + 20, 1},     // within 20 inside
        {midX, c.bottom + 5, 2},
        {c.left - 10, midY, 3},
        {c.right + 20, midY, 4},
        {c.right + 21, midY, 0},
        {midX, midY, 0},           // the middle belongs to no side
        {c.left - 5, c.top - 5, 1},  // a corner: top is tried first
    };
    for (const Case& k : cases) EXPECT_EQ(ajwDockHitTest(k.x, k.y), k.side) << k.x << "," << k.y;
}

TEST_F(Docks, HitTestsOnAndNearBars) {
    const int32_t layout[4] = {1, 3, 0, 0};
    ajwLayoutDockBars(layout);
    Rect top, left;
    getWindowRect(myMainRefs().dockBars[1], &top);
    getWindowRect(myMainRefs().dockBars[3], &left);
    struct Case {
        int x, y;
        int32_t side;
    };
    const Case cases[] = {
        {top.left + 100, top.top + 2, 1},         // inside the top bar
        {top.right, top.bottom, 1},               // edges count as inside
        {left.left + 1, left.top + 300, 3},       // inside the left bar
        {top.left + 100, top.bottom + 19, 1},     // just below the top bar
        {left.right + 20, left.top + 300, 3},     // right of the left bar
        {top.right + 20, top.top, 1},             // beyond the bar's end, within the widened span
        {left.right + 100, left.top + 300, 0},
    };
    for (const Case& k : cases) EXPECT_EQ(ajwDockHitTest(k.x, k.y), k.side) << k.x << "," << k.y;
}

TEST_F(Docks, RectanglesAndPointsOfBarsAndMissingBars) {
    Rect mdi;
    getClientRect(myMainRefs().mdiClient, &mdi);
    Point o{0, 0};
    clientToScreen(myMainRefs().mdiClient, &o);
    int32_t x = 0, y = 0, w = 0, h = 0;
    ajwDockBarRect(2, &x, &y, &w, &h);  // missing bottom bar: y at the MDI client's bottom edge
    EXPECT_EQ(x, o.x);
    EXPECT_EQ(y, o.y + mdi.height());
    EXPECT_EQ(w, mdi.width());
    EXPECT_EQ(h, mdi.height());
    ajwDockBarRect(4, &x, &y, &w, &h);
    EXPECT_EQ(x, o.x + mdi.width());
    EXPECT_EQ(y, o.y);

    const int32_t layout[4] = {2, 0, 0, 0};
    ajwLayoutDockBars(layout);
    Rect bar;
    getWindowRect(myMainRefs().dockBars[2], &bar);
    ajwDockBarRect(2, &x, &y, &w, &h);
    EXPECT_EQ((Rect{x, y, x + w, y + h}), bar);
    int32_t points[4] = {bar.left + 3, bar.top + 4, 0, 0};
    ajwScreenToDock(2, 2, points, points);  // in place
    EXPECT_EQ(points[0], 3);
    EXPECT_EQ(points[1], 4);
    EXPECT_EQ(points[2], -bar.left);
    ajwDockToScreen(2, 2, points, points);
    EXPECT_EQ(points[0], bar.left + 3);
    EXPECT_EQ(points[2], 0);
    EXPECT_EQ(points[3], 0);
}

TEST_F(Docks, FramesMoveByTheirClientOrigin) {
    struct Case {
        int style;
        int lift;  // how much higher than asked the client origin lands
    };
    for (const Case& c : {Case{1, 0}, Case{0, kStripHeight}, Case{2, 0}}) {
        Hwnd frame = makeFrame(kKindTable, c.style, 50, 60, 300, 200);
        ASSERT_NE(frame, nullptr);
        Rect before;
        getWindowRect(frame, &before);
        ajwMoveFrameTo(frame, 400, 300);
        Point client{0, 0};
        clientToScreen(frame, &client);
        EXPECT_EQ(client.x, 400) << c.style;
        EXPECT_EQ(client.y, 300 - c.lift) << c.style;
        Rect after;
        getWindowRect(frame, &after);
        EXPECT_EQ(after.width(), before.width());
        EXPECT_EQ(after.height(), before.height());
        destroyWindow(frame);
    }
    // A window outside the frame table stays where it is.
    Rect mdiBefore, mdiAfter;
    getWindowRect(myMainRefs().mdiClient, &mdiBefore);
    ajwMoveFrameTo(myMainRefs().mdiClient, 300, 300);
    ajwMoveFrameTo(nullptr, 300, 300);
    getWindowRect(myMainRefs().mdiClient, &mdiAfter);
    EXPECT_EQ(mdiAfter, mdiBefore);
}

}  // namespace
