// The view commands' dispatcher.
#include <gtest/gtest.h>

#include "kvtest/viewwindow.h"
#include "view/history.h"
#include "view/hooks.h"
#include "view/services.h"
#include "view/table.h"
#include "view/viewcmd.h"
#include "view/viewpanel.h"

namespace viewcmd_test {

using kv::view::table;

// Shared by the panel hooks installed in SetUp: their lambdas capture nothing, so the state they
// set and read has to live outside the fixture.
int32_t panelState = 0;

class ViewCommand : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        panelState = 0;
        mySetPixelSize(0.25, 0.25);
        ASSERT_EQ(fake(1, 3, 1, 400, 300), 1);
        ViewServices s = awViewServices();
        // Starting from the hooks already in place keeps those that are not replaced below.
        kv::view::PanelHooks panels = kv::view::panelHooks();
        panels.panelState = [](int32_t) { return panelState; };
        // The comma operator sets the state to 1 and then returns 0 as the hook's result.
        panels.panelOpen = [](int32_t) -> int32_t { return panelState = 1, 0; };
        panels.panelShow = [](int32_t) -> int32_t { return panelState = 1, 0; };
        panels.panelClose = [](int32_t) { panelState = 0; };
        panels.panelSize = [](int32_t, int32_t* w, int32_t* h) { *w = 332, *h = 226; };
        awSetViewServices(&s);
        kv::view::setPanelHooks(&panels);
    }
    int32_t run(int32_t number, int32_t n, std::vector<int32_t> ints)
    {
        std::vector<void*> args;
        std::vector<int32_t> kinds;
        // The pointers refer to the elements of the by-value parameter, which is not resized here
        // and outlives the call. Kind 1 goes with int32_t arguments; ScrollZoomAndHome builds its
        // own arrays because it also passes doubles, with kind 3.
        for (int32_t& v : ints) args.push_back(&v), kinds.push_back(1);
        return awViewCommand(number, n, &source, &event, point, args.data(), kinds.data(),
                             static_cast<int32_t>(args.size()));
    }
    int32_t source = 0, event = 5;
    double point[3] = {};
};

TEST_F(ViewCommand, HistoryPanAndPanel)
{
    auto& t = table();
    t.viewOptions[0][1] = 2;
    t.viewScale[0] = 0.01;
    t.viewExtents[0] = {0, 0, 100, 100};
    awPushViewHistory(1);
    t.viewScale[0] = 0.02;
    EXPECT_EQ(run(11, 1, {}), 0);
    EXPECT_DOUBLE_EQ(t.viewScale[0], 0.01);
    EXPECT_EQ(run(15, 1, {1}), 0);
    EXPECT_DOUBLE_EQ(t.viewScale[0], 0.02);

    const auto box = t.viewExtents[0];
    EXPECT_EQ(run(18, 1, {4, 0}), 0);
    // Four pixels of 0.25 at scale 0.02 are 4 * 0.25 / 0.02 = 50 drawing units, by which the left
    // edge goes down.
    EXPECT_NEAR(t.viewExtents[0][0], box[0] - 4 * 0.25 / 0.02, 1e-9);
    // No window: the event stays as it is.
    EXPECT_EQ(run(18, 0, {4, 0}), 0);
    EXPECT_EQ(run(999, 1, {}), 0);
    EXPECT_EQ(event, 5);

    awCurWin = 1;
    // The same command toggles: the first run opens the panel for window 1, the second closes it.
    run(117, 1, {});
    EXPECT_EQ(awViewPanelWin, 1);
    run(117, 1, {});
    EXPECT_EQ(awViewPanelWin, 0);
}

TEST_F(ViewCommand, ScrollZoomAndHome)
{
    auto& t = table();
    t.viewOptions[0][1] = 2;
    t.viewScale[0] = 0.01;
    t.viewExtents[0] = {0, 0, 10000, 7500};
    // Emptied after the view is set, so that command 10 further down comes back to this view and
    // not to an older one.
    awClearWinHistory(1);
    // 17: a step of the arrow keys, direction and fraction.
    std::vector<void*> args;
    int32_t direction = 4;
    double fraction = 0.1;
    const int32_t kinds[] = {1, 3};
    args = {&direction, &fraction};
    EXPECT_EQ(awViewCommand(17, 1, &source, &event, point, args.data(), kinds, 2), 0);
    // A tenth of the 400 pixel width is 40 pixels, and one pixel covers 0.25 / 0.01 = 25 units, so
    // the edge moves from 0 to -1000.
    EXPECT_NEAR(t.viewExtents[0][0], -40 * 25, 1e-9);
    // 113: a factor about the middle; 10: home again.
    double factor = 2;
    const int32_t real[] = {3};
    void* f[] = {&factor};
    EXPECT_EQ(awViewCommand(113, 1, &source, &event, point, f, real, 1), 0);
    EXPECT_DOUBLE_EQ(t.viewScale[0], 0.02);
    EXPECT_EQ(run(10, 1, {}), 0);
    EXPECT_DOUBLE_EQ(t.viewScale[0], 0.01);
    EXPECT_NEAR(t.viewExtents[0][0], 0, 1e-9);
    // 25 on a plan window changes nothing; unknown windows leave the event.
    EXPECT_EQ(run(25, 1, {0}), 0);
    EXPECT_DOUBLE_EQ(t.viewScale[0], 0.01);
    // With no current window and window number 0, the commands below have no window to act on;
    // they still return 0 and event keeps its 5.
    awCurWin = 0;
    EXPECT_EQ(run(2, 0, {}), 0);
    EXPECT_EQ(run(3, 0, {}), 0);
    EXPECT_EQ(event, 5);
}

}  // namespace viewcmd_test
