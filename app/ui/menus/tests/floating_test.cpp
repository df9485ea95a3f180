// The floating-menu switch on the shipped definition of sub-window 282,
// driven by clicks that the headless backend gives when the switch waits.
#if defined(KV_PROGRAM_SOURCE_SHIPPED) && defined(KV_MENU_SOURCE)
#include <deque>
#include <functional>

#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "forms/script.h"
#include "menus/shortcuts.h"
#include "window_fixture.h"

namespace kvmenus_floating_test {

using kvui::MouseButton;

// Tests queue their steps before calling the switch, because bnFloatingMenuSwitch keeps control
// until its input ends; the idle handler then feeds the steps in while it waits.
class Floating : public kvmenus_test::WindowedMenus {
protected:
    std::deque<std::function<void()>> steps;

    void SetUp() override
    {
        WindowedMenus::SetUp();
        acResetLevels();
        acResetProgramStack();
        ASSERT_EQ(actset(KV_PROGRAM_SOURCE_SHIPPED, -1), 0);
        ASSERT_EQ(BXTSET(KV_MENU_SOURCE "/../windows/w282.txt"), 0);
        driveIdle(&steps, nullptr);
    }
    void TearDown() override
    {
        // The handler holds a pointer to steps, so it is taken off before the rest is torn down
        // and the fixture's deque goes away.
        kvui::headless::setIdleHandler({});
        acResetLevels();
        acResetProgramStack();
        forgetPrograms();
        WindowedMenus::TearDown();
    }
    // A click on cell column of the switch (field 1 at 10, 24; cells of 65 x 22).
    void click(int32_t column, MouseButton button = MouseButton::Left)
    {
        steps.push_back([column, button] {
            Hwnd pane = nullptr;
            // The pane is looked up when the step runs, not when it is queued: clicks are queued
            // before the switch has been called.
            bxPaneHandle(282, 1, &pane);
            ASSERT_NE(pane, nullptr);
            kvui::headless::advance(1000);  // never a double click
            // Aims inside the cell: column 2 gives x = 10 + 65 + 30 = 105, within 75 to 139, and y
            // 35 lies in the row from 24 to 45.
            kvui::headless::clickAt(pane, button, 10 + 65 * (column - 1) + 30, 35);
        });
    }
};

TEST_F(Floating, ClicksToggleTheWordAndTheRightButtonEnds)
{
    click(2);
    click(2);  // already off: nothing
    // Cell 1 gives 0 and cell 2 gives 1, so after this click the word is 0 and the next one brings
    // it back to the 1 expected at the end.
    click(1);
    click(2);
    click(1, MouseButton::Right);
    int32_t window = 0, event = 0;
    EXPECT_EQ(bnFloatingMenuSwitch(&window, &event), 0);
    EXPECT_EQ(FloatingMenuWord, 1);
    EXPECT_EQ(event, -1);
    int32_t open = 1;
    bxWindowOpenState(282, &open);
    EXPECT_EQ(open, 0);
}

TEST_F(Floating, AnEventOfAnotherWindowIsHandedBack)
{
    // Another sub-window beside the switch.
    ASSERT_EQ(bxDefineWindow(290, 600, 600, 100, 100), 0);
    ASSERT_EQ(bxSetWindowStyle(290, 3, 0, 1, 0, 0), 0);
    ASSERT_EQ(bxDefinePane(290, 1, 1, 0, 0, 100, 100), 0);
    ASSERT_EQ(bxOpenWindow(290), 0);
    ASSERT_EQ(bxhdsp(290), 0);
    // Starts at 1 so that the click on cell 1 has a change to make before the other window's event
    // ends the switch.
    FloatingMenuWord = 1;
    click(1);
    steps.push_back([] {
        Hwnd pane = nullptr;
        bxPaneHandle(290, 1, &pane);
        kvui::headless::advance(1000);
        kvui::headless::clickAt(pane, MouseButton::Left, 50, 50);
    });
    int32_t window = -5, event = 0;
    EXPECT_EQ(bnFloatingMenuSwitch(&window, &event), 0);
    EXPECT_EQ(FloatingMenuWord, 0);
    EXPECT_EQ(window, 290);
    EXPECT_EQ(event, kEvLeftDown);
}

TEST_F(Floating, InputThatRunsOutEndsTheSwitch)
{
    // With no step queued the first wait finds no input. The switch has to answer non-zero and
    // still close window 282.
    int32_t window = 0, event = 0;
    EXPECT_NE(bnFloatingMenuSwitch(&window, &event), 0);
    int32_t open = 1;
    bxWindowOpenState(282, &open);
    EXPECT_EQ(open, 0);
}

}  // namespace kvmenus_floating_test
#endif
