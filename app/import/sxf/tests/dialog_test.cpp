// The SXF option dialog on the shipped windows 181, 183 and 184, driven by
// clicks that the idle handler gives while it waits.
#include <gtest/gtest.h>

#include <vector>

#include "../../../ui/forms/tests/toolkit_fixture.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "hlwaz/status.h"
#include "jww/frame.h"
#include "kvtest/shippedwindows.h"
#include "kvui/headless.h"
#include "kvui/winconst.h"
#include "sxf/api.h"
#include "sxf/options.h"
#include "sxf/start.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/frames.h"

namespace {

using kv::sxf::bkiOptions;

// A typed switch as the shared frame holds it.
int32_t typed(int32_t type)
{
    // None of the switches takes the value -99 in these tests, so a read that leaves v alone
    // cannot pass for a real setting.
    int32_t v = -99;
    EXPECT_EQ(bkOptionGet(type, &v), 0) << type;
    return v;
}

// Runs the option dialog without a screen by queueing clicks and checks as steps before the call
// that blocks. run() enters bkiOptionDlg, whose waits go through waitEvent, and the idle handler
// carries out the queued steps while the dialog waits. Choices take effect on the shared switches
// as soon as a button is clicked; OK keeps them and a cancel writes the earlier values back. The
// steps therefore have to be queued in the order a user would act, and before run().
class OptionDialog : public kvforms_test::ToolkitTest {
protected:
    kvui::Hwnd main = nullptr;
    kvtest::ScriptedSteps steps;
    kvtest::ShippedWindows windows;

    void SetUp() override
    {
        ToolkitTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(windows.open(dbs.dir(), KV_WINDOWS_SHIPPED));
        myCreateFrame(&main, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
        ASSERT_NE(main, nullptr);
        kvui::showWindow(main, kvui::SW_SHOWNORMAL);
        // The handler holds this fixture's address, so TearDown has to remove it before the
        // fixture goes away.
        kvui::headless::setIdleHandler([this] { return kvtest::runNextStep(steps); });
        kv::sxf::bkiSetDialogWait(waitEvent);
        kv::sxf::bkiOptionsReset();
    }
    void TearDown() override
    {
        kv::sxf::bkiSetDialogWait(nullptr);
        kv::sxf::bkiOptionsReset();
        kvui::headless::setIdleHandler({});
        windows.close();
        ToolkitTest::TearDown();
    }
    // The next event of the pump; 999 once the scripted input has run out.
    static int32_t waitEvent(int32_t* window, int32_t* event)
    {
        // The number of empty waits is limited so that a script that ends without closing the
        // dialog gives event 999, which the dialog takes as a cancel, and does not hang the test.
        for (int32_t k = 0; k < 1000; ++k) {
            *window = 0;
            *event = kEvNone;
            bxWaitEvent(window, event);
            if (*event != kEvNone) return 0;
        }
        *window = 0;
        *event = 999;
        return 0;
    }
    // A click on a cell of field f of window 181 (row 1).
    void clickCell(int32_t f, kvui::MouseButton button, int32_t column = 1)
    {
        // The cell is looked up when the step runs, not when it is queued, because window 181 is
        // not open yet at that time. The arguments are captured by value, since the caller has
        // returned by then.
        steps.push_back([=] {
            kvui::Hwnd canvas = nullptr;
            int32_t l = 0, t = 0, r = 0, b = 0;
            kvui::HFONT font = nullptr;
            ASSERT_EQ(bxCellRectChecked(181, 1, f, 1, column, &canvas, &l, &t, &r, &b, &font), 0);
            kvui::headless::advance(1000);  // never a double click
            kvui::headless::clickAt(canvas, button, (l + r) / 2, (t + b) / 2);
        });
    }
    // A left click on column c of the framed cells CANCEL, O K, OPTION.
    void clickConfirm(int32_t column) { clickCell(7, kvui::MouseButton::Left, column); }
    // A click on radio button f of group (pane) p of option window n.
    void clickButton(int32_t n, int32_t p, int32_t f)
    {
        // Buttons of a group are numbered from 2, so field f stands for the value f - 2:
        // clickButton(183, 3, 4) sets switch 12 to 2.
        steps.push_back([=] {
            kvui::Hwnd button = nullptr;
            bxControlHandle(n, p, f, &button);
            ASSERT_NE(button, nullptr) << n << " " << p << " " << f;
            kvui::headless::advance(1000);
            kvui::headless::clickAt(button, kvui::MouseButton::Left, 5, 5);
        });
    }
    // While the dialog waits: the check state of every button of group p.
    void readChecks(int32_t n, int32_t p, int32_t buttons, std::vector<int32_t>* into)
    {
        // The list behind the pointer is filled during run(), so it has to live until then. A
        // missing button is recorded as -1, which differs from both check states.
        steps.push_back([=] {
            into->clear();
            for (int32_t f = 2; f < 2 + buttons; ++f) {
                kvui::Hwnd button = nullptr;
                bxControlHandle(n, p, f, &button);
                int32_t on = -1;
                if (button) myButtonGetCheck(button, &on);
                into->push_back(on);
            }
        });
    }
    static bool isOpen(int32_t n)
    {
        int32_t open = 0;
        bxWindowOpenState(n, &open);
        return open != 0;
    }
    // Kind 0 leads to option window 183 and kind 1 to 184. The result is 0 for OK, -1 for a cancel
    // and 1 when the window cannot be opened. However the dialog ends, none of the three windows
    // may stay open.
    int32_t run(int32_t kind)
    {
        const int32_t r = bkiOptionDlg(kind);
        EXPECT_FALSE(isOpen(181));
        EXPECT_FALSE(isOpen(183));
        EXPECT_FALSE(isOpen(184));
        return r;
    }
};

TEST_F(OptionDialog, OkKeepsTheBackgroundSwitchAndCancelPutsItBack)
{
    struct Case {
        int32_t endColumn, result, background;
    };
    for (const Case c : {Case{2, 0, 1}, Case{1, -1, 0}}) {
        // The first pass ends with OK and keeps switch 4 at 1, so it has to be reset before the
        // cancel pass can show a return to 0.
        kv::sxf::bkiOptionsReset();
        clickConfirm(3);
        // Group 3 of window 184 is switch 4, and its button 3 means 1. Group 2, which this test
        // leaves alone, is importSwitch2.
        clickButton(184, 3, 3);
        clickConfirm(c.endColumn);
        EXPECT_EQ(run(1), c.result) << c.endColumn;
        EXPECT_EQ(typed(4), c.background) << c.endColumn;
        EXPECT_EQ(bkiOptions().importSwitch2, 0);
    }
}

TEST_F(OptionDialog, TheOptionWindowShowsTheSwitchesAndCancelRestoresAllSix)
{
    auto& o = bkiOptions();
    o.importSwitch2 = 1;
    // Starting values that differ from the later clicks, so both the display and the restore can
    // be seen. Switch 11 at 2 must show as 0, 0, 1 and switch 14 at 1 as 0, 1.
    bkOptionSet(11, 2);
    bkOptionSet(12, 0);
    bkOptionSet(14, 1);
    // Type 1, 3, 0 and 5 switches are not the dialog's: a cancel leaves them.
    std::vector<int32_t> first, second, third;
    clickConfirm(3);
    readChecks(183, 2, 3, &first);
    readChecks(183, 3, 3, &second);
    readChecks(183, 4, 2, &third);
    // The groups 2, 3, 4 and 5 of this window belong to switches 11, 12, 14 and 13, in that order;
    // the last two are not in numerical order.
    clickButton(183, 2, 2);
    clickButton(183, 3, 4);
    clickButton(183, 4, 2);
    clickButton(183, 5, 3);
    // Runs while the dialog is still open, which shows that the clicks have changed the switches
    // before any OK.
    steps.push_back([&] {
        EXPECT_EQ(typed(11), 0);
        EXPECT_EQ(typed(12), 2);
        EXPECT_EQ(typed(14), 0);
        EXPECT_EQ(typed(13), 1);
        bkOptionSet(0, 0);  // a switch outside the dialog's six
    });
    clickConfirm(1);
    EXPECT_EQ(run(0), -1);
    EXPECT_EQ(first, (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(second, (std::vector<int32_t>{1, 0, 0}));
    EXPECT_EQ(third, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(o.importSwitch2, 1);
    EXPECT_EQ(typed(4), 0);
    EXPECT_EQ(typed(11), 2);
    EXPECT_EQ(typed(12), 0);
    EXPECT_EQ(typed(14), 1);
    EXPECT_EQ(typed(13), 0);
    EXPECT_EQ(typed(0), 0);
}

TEST_F(OptionDialog, EscRightClickAndTheEndEventCancel)
{
    enum class End { Esc, RightClick, InputRunsOut };
    // There is no reset between the passes: each one relies on the cancel before it having put
    // importSwitch2 back to 0.
    for (const End end : {End::Esc, End::RightClick, End::InputRunsOut}) {
        clickConfirm(3);
        clickButton(184, 2, 3);
        steps.push_back([] { EXPECT_EQ(bkiOptions().importSwitch2, 1); });
        if (end == End::Esc) {
            steps.push_back([] {
                // The last click was in window 184, so the focus is moved to the dialog's own
                // window before the key is sent.
                bxFocusWindow(181);
                kvui::headless::keyPress(kvui::VK_ESCAPE);
            });
        } else if (end == End::RightClick) {
            clickCell(13, kvui::MouseButton::Right);  // the title: no cell of field 7
        }
        // Nothing is queued for InputRunsOut, so that pass ends through event 999 from waitEvent.
        EXPECT_EQ(run(1), -1) << static_cast<int>(end);
        EXPECT_EQ(bkiOptions().importSwitch2, 0) << static_cast<int>(end);
        // An empty queue shows that the dialog did not end before the scripted steps had run.
        EXPECT_TRUE(steps.empty());
    }
}

TEST_F(OptionDialog, ClosingTheOptionWindowKeepsTheDialogAndItsChoice)
{
    clickConfirm(3);
    clickButton(184, 2, 3);
    steps.push_back([] {
        kvui::Hwnd frame = nullptr;
        bxWindowHandle(184, &frame);
        ASSERT_NE(frame, nullptr);
        // The message is posted and not sent, so the window closes from the dialog's own event
        // loop after this step has returned. The next step can then see the result.
        kvui::postMessage(frame, kvui::WM_CLOSE, 0, 0);
    });
    steps.push_back([this] {
        EXPECT_FALSE(isOpen(184));
        EXPECT_TRUE(isOpen(181));
    });
    clickConfirm(3);  // opens it again, on the switch as chosen
    std::vector<int32_t> checks;
    readChecks(184, 2, 2, &checks);
    clickConfirm(2);
    EXPECT_EQ(run(1), 0);
    EXPECT_EQ(checks, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(bkiOptions().importSwitch2, 1);
}

// The window shows and sets the switches where the importers' frame and
// SxfApi read them.
TEST_F(OptionDialog, TheWindowWorksOnTheSwitchesSxfApiAndTheFrameRead)
{
    kv::sxf::start();
    const SxfApi& api = kv::sxf::api();
    // Set directly in the shared frame and read back through the table at the end, so the window
    // is checked against both ways in.
    ASSERT_EQ(bkOptionSet(4, 1), 0);
    std::vector<int32_t> background;
    clickConfirm(3);
    readChecks(184, 3, 2, &background);
    // Button 2 means 0, so the OK has to carry the change from 1 to 0 through to the table.
    clickButton(184, 3, 2);
    clickConfirm(2);
    EXPECT_EQ(run(1), 0);
    EXPECT_EQ(background, (std::vector<int32_t>{0, 1}));
    int32_t v = -1;
    EXPECT_EQ(api.bkOptionGet(4, &v), 0);
    EXPECT_EQ(v, 0);

    ASSERT_EQ(api.bkOptionSet(11, 2), 0);
    ASSERT_EQ(api.bkOptionSet(13, 1), 0);
    std::vector<int32_t> first, fourth;
    clickConfirm(3);
    readChecks(183, 2, 3, &first);
    readChecks(183, 5, 2, &fourth);
    clickButton(183, 2, 3);
    // The click is visible in the frame while the dialog is open; the cancel that follows must
    // bring back the 2 that was set through the table.
    steps.push_back([] { EXPECT_EQ(typed(11), 1); });
    clickConfirm(1);
    EXPECT_EQ(run(0), -1);
    EXPECT_EQ(first, (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(fourth, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(typed(11), 2);
    // Takes the functions out of the shared table again, so that later tests do not find it filled
    // by this one.
    kv::lateTable<SxfApi>().install(nullptr);
}

TEST_F(OptionDialog, AWindowThatCannotBeOpenedGivesOne)
{
    // Without its definition window 181 cannot be opened, which makes the dialog fail before any
    // step is needed.
    bxDeleteWindowDef(181);
    bkOptionSet(4, 1);
    // Cleared first, so that the 1 found afterwards comes from this call and not from an earlier
    // error.
    azerr = 0;
    EXPECT_EQ(run(1), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(typed(4), 1);
}

}  // namespace
