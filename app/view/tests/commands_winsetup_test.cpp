// Window set-up accessors on headless frames: damage marks of the model
// views, the drawing child moved, the fixed store, the set-up after a
// creation or restore, the output's reference scale, the main frame refitted
// to a restored layout and the module's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "creation_fixture.h"
#include "hlwaz/status.h"
#include "output/api.h"
#include "view/displayhooks.h"
#include "view/drawmode.h"
#include "view/layout.h"
#include "view/movewin.h"
#include "view/sessionrec.h"
#include "view/strip2.h"
#include "view/switch.h"
#include "view/table.h"
#include "view/winaccess.h"
#include "window/winops.h"

namespace winsetup_test {

using kv::view::exists;
using kv::view::table;

// The hooks installed below are lambdas without captures, so what they record and read has to live
// at namespace scope. install() resets it for the next test.
std::vector<int32_t> gOpened, gHighlighted;
int32_t gOutputMode = 0;

class WinSetup : public creation_fixture::Windows {
protected:
    void install() override
    {
        gOpened.clear();
        gHighlighted.clear();
        gOutputMode = 0;
        ViewServices s = services();
        s.drawingOpen = []() -> int32_t { return 1; };
        s.windowReserved = [](int32_t) -> int32_t { return 0; };
        s.openHook = [](int32_t n) { gOpened.push_back(n); };
        kv::view::HighlightHooks highlight{};
        highlight.aohlsw = [](int32_t n, int32_t) { gHighlighted.push_back(n); };
        kv::view::setHighlightHooks(&highlight);
        awSetViewServices(&s);
        OutputApi o = kv::output::api();
        o.outputMode = [] { return gOutputMode; };
        o.outputRefScale = [] { return 0.25; };
        kv::lateTable<OutputApi>().install(&o);
    }
    // Returns the state alone and drops the box pointer the call asks for. In these tests a
    // negative state is a mark set without boxes and 0 means nothing to repaint.
    static int32_t damage(int32_t n)
    {
        const float* boxes = nullptr;
        return awDamageState(n, &boxes);
    }
};

TEST_F(WinSetup, ModelViewsAreMarkedForAWholeRepaint)
{
    ASSERT_EQ(make(1, 1), 0);   // plan: kind 3
    ASSERT_EQ(make(2, 11), 0);  // drawing: kind 2
    ASSERT_EQ(make(3, 6), 0);
    // Index 2 is window 3: windows count from 1, table rows from 0. With kind 4 the window still
    // counts as a model view but receives a mark of its own, -99 instead of -1.
    table().kind[2] = 4;
    // The marking call gives neither of the model views a -5, so finding it again after both calls
    // shows that window 2 was passed over.
    awAddDamageBoxes(2, 0, nullptr, -5);
    awMarkModelWinsDamaged(1);
    EXPECT_EQ(damage(1), -1);
    EXPECT_EQ(damage(3), -99);
    EXPECT_EQ(damage(2), -5);  // not a model view: left alone
    awMarkModelWinsDamaged(0);
    EXPECT_EQ(damage(1), 0);
    EXPECT_EQ(damage(3), 0);
    EXPECT_EQ(damage(2), -5);
}

TEST_F(WinSetup, TheReferenceScaleOfAnOutputJob)
{
    ASSERT_EQ(make(1, 1), 0);  // parallel
    ASSERT_EQ(make(2, 4), 0);  // perspective
    table().drawScaleRatio[0] = table().drawScaleRatio[1] = 0.01;
    struct Case {
        int32_t mode, n;
        double scale;
    };
    // The output's 0.25 replaces the window's own ratio only when output mode is 1 and the window
    // is parallel. The perspective window 2 answers 0.01 in either mode.
    const Case cases[] = {{0, 1, 0.01}, {1, 1, 0.25}, {1, 2, 0.01}, {0, 2, 0.01}};
    for (const Case& c : cases) {
        gOutputMode = c.mode;
        EXPECT_DOUBLE_EQ(awGetWinRefScale(c.n), c.scale) << c.mode << " " << c.n;
    }
}

TEST_F(WinSetup, TheDrawingChildAndTheFixedStore)
{
    ASSERT_EQ(make(1, 1), 0);
    const int32_t rect[4] = {3, 60, 102, 11};  // left, bottom, right, top
    awMoveDrawChild(1, rect);
    kvui::Rect r;
    kvui::getWindowRect(table().canvasWnd[0], &r);
    // Both edges belong to the rectangle: 102 - 3 + 1 = 100 wide and 60 - 11 + 1 = 50 high.
    EXPECT_EQ(r.width(), 100);
    EXPECT_EQ(r.height(), 50);
    awMoveDrawChild(7, rect);  // no such window: nothing

    const int32_t values[3] = {4, 5, 6};
    EXPECT_EQ(awCopyToFixedStore(values, 3), 0);
    EXPECT_EQ(std::vector<int32_t>(awFixedStore(), awFixedStore() + 3), (std::vector<int32_t>{4, 5, 6}));
    EXPECT_EQ(awCopyToFixedStore(values, -1), 1);
    // The return value of 1 does not mean that the store was left alone. Element 63 reads 9
    // afterwards, so a list that is too long still overwrites the old values up to the 64th.
    std::vector<int32_t> many(65, 9);
    EXPECT_EQ(awCopyToFixedStore(many.data(), 65), 1);
    EXPECT_EQ(awFixedStore()[63], 9);
}

TEST_F(WinSetup, SetUpAfterACreationOrARestore)
{
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 2), 0);
    ASSERT_EQ(awActivateWin(1), 0);
    // Cleared after the windows are made and activated, so that the entries below come from the
    // two calls under test alone.
    gOpened.clear();
    awAddDamageBoxes(2, 0, nullptr, -1);
    awAfterWinCreate(2);
    EXPECT_EQ(gOpened, std::vector<int32_t>{2});
    EXPECT_EQ(damage(2), 0);
    gHighlighted.clear();
    awRestoreWinDisplay(2);
    // Searched for rather than compared whole, because the restore may highlight other windows too
    // while it changes the current one.
    EXPECT_NE(std::find(gHighlighted.begin(), gHighlighted.end(), 2), gHighlighted.end());
    EXPECT_EQ(gOpened, (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(awCurWin, 1);  // given back
    awAfterWinCreate(9);  // no such window
    EXPECT_EQ(gOpened.size(), 2u);
}

TEST_F(WinSetup, TheMainFrameFollowsARestoredLayoutThatDoesNotFit)
{
    // Both outputs start at 5, which no result here takes, so the checks show that they are
    // written even when there is nothing to refit.
    int32_t window = 5, event = 5;
    awRefitFrameToLayout(&window, &event);  // no window
    EXPECT_EQ(window, 0);
    EXPECT_EQ(event, -1);
    std::array<int32_t, 4> w{};
    int32_t e = 0, v = 0;
    ASSERT_EQ(awBuildLayoutPlain(10003, w.data(), &e, &v), 0);
    awRefitFrameToLayout(&window, &event);  // the layout fits
    EXPECT_EQ(event, -1);
    // The right window ends 40 pixels past the drawing area, as a layout
    // saved on a wider screen does.
    const int32_t right = w[1];
    auto r = table().clientRect[right - 1];
    // The client rectangle is left, bottom, right, top. Raising the top by 18 and adding 18 to the
    // height keeps the bottom edge at r[1], so the right edge is what moves past the area.
    awMoveWin(right, r[0], r[3] - 18, r[2] - r[0] + 40, r[1] - r[3] + 18, 1);
    const int32_t areaRight = awAreaRight;
    kvui::Rect before;
    kvui::getWindowRect(creation_fixture::seen().main, &before);
    awRefitFrameToLayout(&window, &event);
    EXPECT_EQ(window, 151);
    EXPECT_EQ(event, 11);
    kvui::Rect after;
    kvui::getWindowRect(creation_fixture::seen().main, &after);
    EXPECT_EQ(after.width(), before.width() + 40);
    EXPECT_EQ(awAreaRight, areaRight + 40);
}

TEST_F(WinSetup, TheMainFrameKeepsItsSizeWhenFourTilesLeaveASpareRow)
{
    // One of two heights a pixel apart halves unevenly; neither is refitted.
    const kvui::Hwnd main = creation_fixture::seen().main;
    kvui::Rect start;
    kvui::getWindowRect(main, &start);
    for (int32_t extra : {0, 1}) {
        SCOPED_TRACE(extra);
        // The size is taken from start and not from the previous pass, so the two heights differ
        // by exactly one pixel.
        kvui::moveWindow(main, 0, 0, start.width() + extra, start.height() + extra, true);
        std::array<int32_t, 4> w{};
        int32_t e = 0, v = 0;
        ASSERT_EQ(awBuildLayoutPlain(10000, w.data(), &e, &v), 0);
        kvui::Rect before;
        kvui::getWindowRect(main, &before);
        int32_t window = 5, event = 5;
        awRefitFrameToLayout(&window, &event);
        EXPECT_EQ(event, -1);
        kvui::Rect after;
        kvui::getWindowRect(main, &after);
        EXPECT_EQ(after.height(), before.height());
        EXPECT_EQ(after.width(), before.width());
        // Closes this pass's windows, so the next layout is built without them.
        awTermWinModule();
    }
}

TEST_F(WinSetup, TheModuleEndClosesEveryWindow)
{
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 2), 0);
    table().drawingSlot[1] = 2;
    awTermWinModule();
    EXPECT_FALSE(exists(1));
    EXPECT_FALSE(exists(2));
}

}  // namespace winsetup_test
