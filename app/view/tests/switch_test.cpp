// Switching the current window and the wheel zoom.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kvtest/viewwindow.h"
#include "queued_texts.h"
#include "view/switch.h"
#include "menus/menuwin.h"
#include "view/windowophooks.h"

namespace viewswitch_test {

using kv::view::table;

// The recorders sit at namespace scope because the hook entries are plain function pointers and
// cannot carry a fixture; SetUp therefore has to empty them before each test.
kvview_test::QueuedTexts gQueued;
std::vector<double> gFactors;
// Indexed by the window number itself, so 101 entries cover 1 to 100, whereas table() arrays are
// indexed by the number less one.
std::vector<double> gScales(101, 1);
void zoomAt(int32_t, double factor, int32_t, int32_t) { gFactors.push_back(factor); }
double sheetScale(int32_t n) { return gScales[n]; }

class Switch : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        gQueued.clear();
        gFactors.clear();
        gScales.assign(101, 1);
        ViewServices s{};
        bnRequestMode(0);
        awSetViewServices(&s);
        // Starting from a copy of the current hooks keeps the other entries working while two are
        // replaced.
        kv::view::WindowOpHooks windows = kv::view::windowOpHooks();
        windows.zoomAt = zoomAt;
        windows.sheetDrawScale = sheetScale;
        kv::view::setWindowOpHooks(&windows);
        fake(1, 3, 1);
        fake(2, 1, 12);
        fake(3, 1, 12);
        fake(4, 4, 5);
    }
};

// Windows 1 and 2 differ in kind (3 and 1), so each of the six switches is a change, yet a refresh
// already waiting is not queued again. Clearing azerr every round shows that the 1 comes from that
// very switch.
TEST_F(Switch, KindChangeQueuesOneRefresh)
{
    awCurWin = 1;
    for (int i = 0; i < 3; ++i) {
        azerr = 0;
        EXPECT_EQ(AWXWIDX(1, 2), 1);
        EXPECT_EQ(azerr, 1);
        EXPECT_EQ(awCurWin, 2);
        AWXWIDX(1, 1);
    }
    // The seven bytes given, ended by the command language's terminator.
    EXPECT_EQ(gQueued, std::vector<std::string>{"AWXWIDX;"});
    EXPECT_EQ(gQueued[0].size(), 8u);
    // The last round ended on window 1, so that is the one the refresh has to serve.
    EXPECT_EQ(pendingWin, 1);
    EXPECT_EQ(bnRequestedMode(), 0) << "the menus' mode waits for the refresh";
    awRefreshWinState();
    EXPECT_EQ(pendingWin, 0);
    EXPECT_EQ(bnRequestedMode(), 3);
    EXPECT_EQ(pendingKind, 3);
    EXPECT_EQ(AWXWIDX(1, 4), 0);  // kinds 3 and 4 fold together
    EXPECT_EQ(gQueued.size(), 1u);
}

TEST_F(Switch, SwitchesThatDoNothing)
{
    awCurWin = 1;
    partnerMaster = 4;
    // 1 is already current, 4 is the partner master, 9 was not set up, and 0, 101 and -1 lie
    // outside the table. Each must return 0 and leave the current window alone.
    for (int32_t n : {1, 0, 4, 9, 101, -1}) {
        EXPECT_EQ(AWXWIDX(1, n), 0) << n;
        EXPECT_EQ(awCurWin, 1) << n;
    }
    fake(6, 3, 1, 50, 50, 2);  // a sub-view: only mode 0 takes it
    EXPECT_EQ(AWXWIDX(1, 6), 0);
    EXPECT_EQ(awCurWin, 1);
    AWXWIDX(0, 6);
    EXPECT_EQ(awCurWin, 6);
    EXPECT_TRUE(gQueued.empty());
}

TEST_F(Switch, SheetsOfDifferentScalesCountAsAChange)
{
    awCurWin = 2;
    EXPECT_EQ(AWXWIDX(1, 3), 0);  // same scale
    // Slot 2 here and drawScale[1] below are the same window, number 2.
    gScales[2] = 50;
    EXPECT_EQ(AWXWIDX(1, 2), 1);
    EXPECT_EQ(table().drawScale[1], 50);
    // A drawing scale of 1:50 on a sheet of 1/100 is the factor 0.5 as it stands.
    gScales[3] = 0.5;
    EXPECT_EQ(AWXWIDX(1, 3), 1);
    EXPECT_EQ(table().drawScale[2], 0.5);
}

TEST_F(Switch, ImmediateRefreshAndUndoReplayRefreshAtOnce)
{
    // Kind 3 to kind 1 would normally return 1 and queue a text; here it returns 0 and the menus'
    // mode is already set on return.
    awCurWin = 1;
    EXPECT_EQ(awSetImmediateRefresh(1), 1);
    EXPECT_EQ(AWXWIDX(1, 2), 0);
    EXPECT_EQ(bnRequestedMode(), 1);
    // Turned off first, so that the suspended journal alone accounts for the second immediate
    // refresh.
    awSetImmediateRefresh(0);
    winJournalSuspend = 1;
    EXPECT_EQ(AWXWIDX(1, 1), 0);
    EXPECT_EQ(bnRequestedMode(), 3);
    EXPECT_TRUE(gQueued.empty());
}

TEST_F(Switch, WheelZoomSteps)
{
    struct Case {
        int32_t amount;
        double factor;
    };
    // Each full 120 multiplies by 1.2, so 360 gives 1.728 and -240 gives 1/1.44. An amount below
    // 120 still counts as one whole step: 60 gives 1.2, not a half step.
    const Case cases[] = {{120, 1.2}, {-240, 1 / 1.44}, {60, 1.2}, {-60, 1 / 1.2}, {360, 1.2 * 1.2 * 1.2}};
    awWheelZoom(120, 0, 0);
    EXPECT_TRUE(gFactors.empty());  // no current window
    awCurWin = 1;
    for (const Case& c : cases) {
        gFactors.clear();
        awWheelZoom(c.amount, 10, 10);
        // Several steps must arrive as one call with the combined factor, not as one call per
        // step.
        ASSERT_EQ(gFactors.size(), 1u);
        EXPECT_NEAR(gFactors[0], c.factor, 1e-12) << c.amount;
    }
}

std::vector<int32_t> gRelayouts, gFlushed;

TEST_F(Switch, MaximisedStateFollowsTheUser)
{
    ASSERT_EQ(open(11, 3, 1, 120, 80), 11);
    ASSERT_EQ(open(12, 3, 1, 120, 80), 12);
    ASSERT_EQ(open(13, 3, 1, 120, 80), 13);
    gRelayouts.clear();
    gFlushed.clear();
    ViewServices s = awViewServices();
    awSetViewServices(&s);
    kv::view::WindowOpHooks windows = kv::view::windowOpHooks();
    windows.resizeWinArea = [](int32_t n, int32_t, int32_t, int32_t, int32_t, int32_t) { gRelayouts.push_back(n); };
    // The comma expression records the window and then returns 1.
    windows.flushPending = [](int32_t n) -> int32_t { return gFlushed.push_back(n), 1; };
    kv::view::setWindowOpHooks(&windows);
    awCurWin = 11;
    // Slot 10 is window 11. Switching to 12 must move the maximised state along: the flag clears
    // on the old window, sets on the new one, and the new one's client rectangle is kept for
    // restoring.
    table().shownMaximised[10] = 1;
    AWXWIDX(1, 12);
    EXPECT_EQ(table().shownMaximised[10], 0);
    EXPECT_EQ(table().shownMaximised[11], 1);
    EXPECT_EQ(table().restoreRect[11], table().clientRect[11]);
    ASSERT_EQ(kv::view::mainIsMdi(), 1);
    EXPECT_TRUE(kvui::isZoomed(table().frameWnd[11]));
    // The order matters: the window being left is laid out before the one being entered.
    EXPECT_EQ(gRelayouts, (std::vector<int32_t>{11, 12}));
    // A minimised window drawn before comes back from its buffer, without a relayout.
    gRelayouts.clear();
    table().shownMaximised[12] = 1;
    table().minimised[12] = 1;
    // A redraw count above zero marks the window as drawn before, which lets it be flushed instead
    // of laid out.
    table().redrawCount[12] = 1;
    AWXWIDX(1, 13);
    EXPECT_EQ(table().minimised[12], 0);
    EXPECT_EQ(gFlushed, std::vector<int32_t>{13});
    EXPECT_EQ(gRelayouts, std::vector<int32_t>{12});  // only the old window goes back to its frame
}

}  // namespace viewswitch_test
