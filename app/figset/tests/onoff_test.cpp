// The ON/OFF switch window on its shipped definition (sub-window 19).
#include "dialog_fixture.h"
#include "figset/dialogs.h"

namespace {

// Drives the ON/OFF switch window with clicks that are queued before the switch function is
// called, since that function runs its own input loop until something ends it. A right click, a
// press in another window or the end of input ends it. The result is read from the global
// SweepPickSwitch and from the window and event handed back.
class OnOff : public figtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        load("w019.txt");
    }
};

TEST_F(OnOff, ClicksSetTheSwitchAndTheRightButtonLeaves)
{
    struct Case {
        int32_t start;
        std::vector<int32_t> columns;
        int32_t end;
    };
    // Column 1 sets 0 and column 2 sets 1, so the last click decides. A start value of 2 survives
    // only when neither is clicked.
    const Case cases[] = {
        {2, {}, 2},  // any value but 0 shows ON; nothing pressed keeps it
        {2, {1}, 0},
        {1, {2, 2}, 1},  // ON while ON: no change
        {0, {2, 1, 2}, 1},
    };
    for (const Case& c : cases) {
        SweepPickSwitch = c.start;
        for (int32_t column : c.columns) clickCell(19, 1, 1, 1, column);
        clickCell(19, 1, 1, 1, 1, kvui::MouseButton::Right);
        int32_t window = 0, event = 0;
        EXPECT_EQ(apOnOffSwitch(&window, &event), 0);
        EXPECT_EQ(SweepPickSwitch, c.end);
        EXPECT_EQ(event, -1);
        EXPECT_FALSE(isOpen(19));
    }
}

TEST_F(OnOff, PlacedBesideTheLastClick)
{
    // A sub-window defined at 400, 200, clicked at 100, 50 of its pane.
    defineWindow(290, 400, 200, 300, 200);
    definePane(290, 1, 1, 0, 0, 300, 200);
    ASSERT_EQ(bxOpenWindow(290), 0);
    ASSERT_EQ(bxhdsp(290), 0);
    clickPane(290, 1, 100, 50);
    int32_t window = 0, event = 0;
    // This press must be taken before the switch opens, as it is the last click the placement goes
    // by. Event 999, the end of input, keeps the loop from running on.
    do waitEvent(&window, &event);
    while (event != 1 && event != 999);
    ASSERT_EQ(window, 290);
    clickCell(19, 1, 1, 1, 1, kvui::MouseButton::Right);
    EXPECT_EQ(apOnOffPanel(&window, &event), 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(19, &x, &y, &w, &h);
    // The click lies at 400 + 100, 200 + 50, that is 500, 250; the switch opens 55 left of it and
    // 20 above.
    EXPECT_EQ(x, 445);
    EXPECT_EQ(y, 230);
    bxCloseWindow(290);
}

TEST_F(OnOff, AnEventOfAnotherWindowIsHandedBack)
{
    defineWindow(290, 600, 600, 100, 100);
    definePane(290, 1, 1, 0, 0, 100, 100);
    ASSERT_EQ(bxOpenWindow(290), 0);
    ASSERT_EQ(bxhdsp(290), 0);
    SweepPickSwitch = 1;
    clickPane(290, 1, 10, 10);
    int32_t window = 0, event = 0;
    EXPECT_EQ(apOnOffSwitch(&window, &event), 0);
    // The foreign press closes nothing of its own window: it comes back as window 290 with event 1
    // for the caller to handle, and the switch value stays.
    EXPECT_EQ(window, 290);
    EXPECT_EQ(event, 1);
    EXPECT_EQ(SweepPickSwitch, 1);
    bxCloseWindow(290);
}

TEST_F(OnOff, WithoutInputItEndsAtOnce)
{
    apSetFigSetServices(nullptr);
    int32_t window = 0, event = 0;
    EXPECT_EQ(apOnOffSwitch(&window, &event), 0);
    EXPECT_EQ(event, 999);
    EXPECT_FALSE(isOpen(19));
    // No sub-window clicked last: the switch's own place.
    int32_t x = 0, y = 0, w = 0, h = 0;
    // The position can still be read after the window has closed.
    bxWindowRect(19, &x, &y, &w, &h);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 90);
}

}  // namespace
