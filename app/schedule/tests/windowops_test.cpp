// The schedule window opened, toggled and closed, a docked window's style
// and placement on closing, a close refused while playing, and the row
// tables' limit.
#include <cstdint>
#include <string>
#include <vector>

#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "schedule/chart.h"
#include "schedule/ckcomd.h"
#include "schedule/records.h"
#include "schedule/taskops.h"
#include "schedule/window.h"
#include "shell/driver.h"
#include "window_fixture.h"

namespace {

using scheduletest::ScheduleWindow;

int32_t openState()
{
    // Reads the toolkit's own open state, so the tests check the window itself as well as the
    // results of the ck calls.
    int32_t open = 0;
    bxWindowOpenState(202, &open);
    return open;
}

class ScheduleWindowOps : public ScheduleWindow {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since it sets up the databases, the main frame and the
        // toolkit services before the schedule is opened.
        ScheduleWindow::SetUp();
        ASSERT_EQ(ckOpenSchedule(0), 0);
    }
    void TearDown() override
    {
        // The playing flag and the message sink live outside the fixture object. A flag left at 1
        // would make ckCloseWindow refuse in a later test.
        ckSetPlaying(0);
        b1SetMessageSink(nullptr);
        ScheduleWindow::TearDown();
    }
};

TEST_F(ScheduleWindowOps, ToggleOpensAndClosesAgain)
{
    define202(500, 300);
    EXPECT_EQ(ckToggleWindow(), 0);
    EXPECT_EQ(openState(), 1);
    // A window 300 high leaves 300 - 112 = 188 for the rows, and 9 whole rows of 20 fit in that.
    // The sum is checked because this test sets no split between general and special rows.
    EXPECT_EQ(ckView().generalShown + ckView().specialShown, 9);
    EXPECT_EQ(ckToggleWindow(), 0);
    EXPECT_EQ(openState(), 0);
}

TEST_F(ScheduleWindowOps, ClosingWaitsForThePlayLoop)
{
    define202(500, 300);
    ASSERT_EQ(ckOpenWindow(), 0);
    ckSetPlaying(1);
    EXPECT_EQ(ckCloseWindow(), 1);
    EXPECT_EQ(openState(), 1);
    // On an open window the toggle takes the closing way, so it meets the same refusal and leaves
    // the window open.
    EXPECT_EQ(ckToggleWindow(), 1);
    EXPECT_EQ(openState(), 1);
    ckSetPlaying(0);
    EXPECT_EQ(ckCloseWindow(), 0);
    EXPECT_EQ(openState(), 0);
}

TEST_F(ScheduleWindowOps, DockedWindowClosesFreeAtItsRememberedPlacement)
{
    // Opened free once: its placement is remembered.
    define202(500, 300);
    ASSERT_EQ(ckOpenWindow(), 0);
    ASSERT_EQ(ckCloseWindow(), 0);
    // Docked and opened again, then closed: free again, back at the free
    // placement remembered before.
    ASSERT_EQ(bxSetWindowStyle(202, -1, 0, 1, 0, 0), 0);
    ASSERT_EQ(ckOpenWindow(), 0);
    // Changes the rectangle while the window is docked, so the 500 x 300 at (50, 60) expected
    // below can come only from the remembered placement and not from the current one.
    ASSERT_EQ(bxDefineWindow(202, 10, 10, 300, 200), 0);
    ASSERT_EQ(ckCloseWindow(), 0);
    int32_t kind = 0, resizable = 0, frameStyle = 0, minimize = 0, maximize = 0;
    bxWindowStyle(202, &kind, &resizable, &frameStyle, &minimize, &maximize);
    // Kind 1 is neither the 6 that define202 gives nor the docked -1, and resizable is back from
    // the 0 set for docking.
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(resizable, 1);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(202, &x, &y, &w, &h);
    EXPECT_EQ(w, 500);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);
}

struct Reported {
    std::string routine;
    int32_t number, value;
};
// At namespace scope because the sink lambda captures nothing; the test empties it before use.
std::vector<Reported> gReported;

TEST_F(ScheduleWindowOps, RowTablesKeepTheFirst1023RowsAndSaySoOnce)
{
    const int32_t schedule = ckCurrentSchedule();
    std::vector<int32_t> made;
    // Seven rows more than the 1023 kept, so a report for each dropped row would show up as more
    // than one entry.
    for (int32_t i = 0; i < 1030; ++i) {
        int32_t c = 0;
        ASSERT_EQ(m_a4ck(&c), 0);
        m_a4l(schedule, kCkRelChildren, c, kCkRelParent);
        made.push_back(c);
    }
    m_a4psof2(schedule, kCkRelChildren);
    gReported.clear();
    b1SetMessageSink([](const char* routine, int32_t number, int32_t value) {
        gReported.push_back({routine, number, value});
    });
    EXPECT_EQ(ckhset(), 1);
    ASSERT_EQ(gReported.size(), 1u);
    EXPECT_EQ(gReported[0].routine, "ckhset");
    EXPECT_EQ(gReported[0].number, 13701);
    EXPECT_EQ(ckView().generalCount, 1023);
    // The last index kept, 1022, holds the row made at that position: the rows stay in the order
    // they were linked and the surplus falls off the end.
    EXPECT_EQ(ckView().general[1022], made[1022]);
    // The window stays usable: it opens and paints the rows it keeps.
    define202(500, 300);
    EXPECT_EQ(ckOpenWindow(), 0);
    EXPECT_EQ(ckRefresh(), 0);
}

}  // namespace
