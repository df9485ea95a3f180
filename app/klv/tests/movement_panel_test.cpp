// The view movement dialog's values in the edits of its panels, through the
// dialog: the shipped panel definitions in a window database of the test's
// own, klv's bindings of the panel entries, and the user's typing and keys
// given by the headless pump's idle handler while the dialog waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "forms/events.h"
#include "forms/install.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "forms/script.h"
#include "hlwa4/record.h"
#include "kvtest/database.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "kvui/headless.h"
#include "view/movedialog.h"
#include "view/services.h"
#include "view/table.h"
#include "view/start.h"

namespace klv_movement_panel_test {
namespace {

using kv::view::table;

std::vector<int32_t> gErrors;
std::string gTemp;
bool gIdle = false;  // the user has done all the steps

class MovePanel : public kvtest::ViewWindows {
protected:
    std::deque<std::function<void()>> steps;  // what the user does, one step a wait

    void SetUp() override
    {
        ViewWindows::SetUp();
        gErrors.clear();
        gTemp = temp_.path().string();
        windowDb_ = std::make_unique<kvtest::ScratchDatabase>(temp_.file("window"));
        bxSetWindowDatabase(windowDb_->id());
        ASSERT_NE(mainFrame(), nullptr);
        bxInstallToolkitServices();
        {
            BxWindowDbScope scope;
            ASSERT_EQ(bxEnsureWindowRoots(), 0);
            const std::vector<int32_t> none(kBxWindows, 0);
            ASSERT_EQ(m_a4pdn(bxWindowRoots().directory, 1, kBxWindows, none.data()), 0);
        }
        acResetLevels();
        acResetProgramStack();
        ASSERT_EQ(actset(KV_PROGRAM_SOURCE_SHIPPED, -1), 0);
        for (const char* script : {"fonts.txt", "w123.txt", "w124.txt"})
            ASSERT_EQ(BXTSET((std::string(KV_KLV_WINDOW_SOURCE) + "/" + script).c_str()), 0) << script;

        // The view core's table on its defaults but the waits, the reporter
        // and the walk file's folder.
        ViewServices s = awViewServices();
        // The pump's wait; once the user has nothing left to do the dialog
        // is ended as the end of input ends it.
        s.readEvent = [](int32_t* source, int32_t* code) {
            bxWaitEventCore(0, source, code);
            if (*code == -1 && gIdle) *source = 0, *code = 999;
        };
        azmSetErrorSink([](const char*, int32_t code, int32_t) { gErrors.push_back(code); });
        s.temporaryFolder = [](char* folder, int32_t capacity) -> int32_t {
            std::snprintf(folder, capacity, "%s/", gTemp.c_str());
            return 0;
        };
        awSetViewServices(&s);

        fake(1, 3, 5, 600, 600, 0, 1);  // perspective: panel 124
        fake(2, 3, 6, 600, 600, 0, 1);  // axonometric: panel 123
        for (int n : {1, 2}) {
            const int i = n - 1;
            table().viewFrame[i] = {0, -1000, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0};
            table().viewTarget[i] = {0, 0, 0};
            table().depthRange[i] = {-10, -50000};
            table().viewExtents[i] = {-5, -5, 5, 5};
            table().viewScale[i] = 1.0;
        }
        awCurWin = 1;
        kvui::headless::setIdleHandler([this] {
            gIdle = steps.empty();
            if (gIdle) return false;
            auto step = steps.front();
            steps.pop_front();
            step();
            return true;
        });
    }
    void TearDown() override
    {
        kvui::headless::setIdleHandler({});
        if (walkWorkFile[0]) std::remove(walkWorkFile);
        walkWorkFile[0] = '\0';
        acResetLevels();
        acResetProgramStack();
        bxSetWindowDatabase(0);
        windowDb_.reset();
        ViewWindows::TearDown();
    }

    static void run(int32_t n)
    {
        gIdle = false;
        int32_t w = n, source = 0, event = 0;
        double point[3] = {};
        awmviw_(1, &w, &source, &event, point);
    }
    static std::string editText(int32_t panel, int32_t edit)
    {
        char text[64] = {};
        int32_t length = 0;
        bxGetControlText(panel, 2, edit, text, sizeof text, &length);
        return std::string(text, static_cast<size_t>(std::max(length, 0)));
    }
    // The edit with the keyboard focus (0 when the focus is on none of the panel's).
    static int32_t focusedEdit(int32_t panel)
    {
        int32_t n = 0, p = 0, f = 0;
        bxFocusField(&n, &p, &f);
        return n == panel && p == 2 ? f : 0;
    }
    // The user gives edit `edit` the focus, types `text` over what it holds and presses Enter.
    void type(int32_t panel, int32_t edit, const std::u16string& text)
    {
        steps.push_back([=] { bxFocusControl(panel, 2, edit, 1); });
        steps.push_back([=] {
            kvui::headless::typeText(text);
            kvui::headless::keyPress(kvui::VK_RETURN);
        });
    }

private:
    kvtest::TempDir temp_;
    std::unique_ptr<kvtest::ScratchDatabase> windowDb_;
};

// The panel opens with the window's values in its edits: eye and target with
// one decimal, near and far, and for a perspective window the view angle
// with two.
TEST_F(MovePanel, TheValuesAreShownInTheEdits)
{
    std::vector<std::string> perspective, parallel;
    steps.push_back([&] {
        for (int32_t e = 1; e <= 9; ++e) perspective.push_back(editText(124, e));
    });
    run(1);
    EXPECT_EQ(perspective,
              (std::vector<std::string>{"       0.0", "   -1000.0", "       0.0", "       0.0", "       0.0",
                                        "       0.0", "      10.0", "   50000.0", "     53.13"}));
    steps.push_back([&] {
        for (int32_t e = 1; e <= 9; ++e) parallel.push_back(editText(123, e));
    });
    run(2);
    EXPECT_EQ(parallel, (std::vector<std::string>{"       0.0", "   -1000.0", "       0.0", "       0.0", "       0.0",
                                                  "       0.0", "      10.0", "   50000.0", ""}))
        << "a parallel window's panel has no angle";
}

// A value typed into an edit and taken with Enter moves the window's camera
// and comes back into its edit in the panel's format.
TEST_F(MovePanel, ATypedValueMovesTheCamera)
{
    struct Case {
        int32_t window, panel, edit;
        std::u16string typed;
        std::string shown;
    };
    const Case cases[] = {
        {1, 124, 1, u"2500", "    2500.0"},   // the eye's x
        {2, 123, 6, u"-40.5", "     -40.5"},  // the target's z
        {2, 123, 8, u"80000", "   80000.0"},  // far
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const auto frame = table().viewFrame[c.window - 1];
        type(c.panel, c.edit, c.typed);
        std::string shown;
        steps.push_back([&] { shown = editText(c.panel, c.edit); });
        run(c.window);
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(gErrors.empty());
        const int i = c.window - 1;
        if (c.edit == 1) {
            EXPECT_DOUBLE_EQ(table().viewFrame[i][0], 2500.0);
            EXPECT_DOUBLE_EQ(table().viewFrame[i][1], -1000.0);
            EXPECT_EQ(table().viewTarget[i], (std::array<double, 3>{0, 0, 0})) << "the eye looks at the target still";
        } else if (c.edit == 6) {
            EXPECT_DOUBLE_EQ(table().viewTarget[i][2], -40.5);
            EXPECT_DOUBLE_EQ(table().viewFrame[i][1], frame[1]) << "the eye stays";
        } else {
            EXPECT_DOUBLE_EQ(table().depthRange[i][1], -80000.0);
            EXPECT_EQ(table().viewFrame[i], frame);
        }
    }
}

// A text that is no number is refused with message 4001: the view stays, the
// edit keeps the focus for another try, and the next try is taken.
TEST_F(MovePanel, ANonNumberIsRefusedAndTheFocusStays)
{
    const auto frame = table().viewFrame[1];
    const auto target = table().viewTarget[1];
    int32_t focused = 0;
    type(123, 2, u"abc");
    steps.push_back([&] { focused = focusedEdit(123); });
    // The refused text is selected again: what is typed next replaces it.
    steps.push_back([] {
        kvui::headless::typeText(u"-700");
        kvui::headless::keyPress(kvui::VK_RETURN);
    });
    run(2);
    EXPECT_EQ(gErrors, std::vector<int32_t>{4001});
    EXPECT_EQ(focused, 2) << "the eye's y keeps the focus";
    EXPECT_DOUBLE_EQ(table().viewFrame[1][1], -700.0) << "the second try is taken";
    EXPECT_EQ(table().viewTarget[1], target);
    EXPECT_DOUBLE_EQ(table().viewFrame[1][0], frame[0]);
}

// Tab and Down go to the next cell of a field, Up and Shift+Tab to the one
// before, wrapping after the third cell; after the second for near and far
// in a parallel window, whose panel has no angle.
TEST_F(MovePanel, FocusKeysMoveThroughTheCellsOfAField)
{
    struct Case {
        int32_t window, panel, from, key;
        bool shift;
        int32_t to;
    };
    const Case cases[] = {
        {1, 124, 1, kvui::VK_TAB, false, 2},  {1, 124, 3, kvui::VK_TAB, false, 1}, {1, 124, 1, kvui::VK_TAB, true, 3},
        {1, 124, 5, kvui::VK_DOWN, false, 6}, {1, 124, 4, kvui::VK_UP, false, 6},  {1, 124, 8, kvui::VK_TAB, false, 9},
        {1, 124, 9, kvui::VK_DOWN, false, 7}, {2, 123, 8, kvui::VK_TAB, false, 7}, {2, 123, 7, kvui::VK_UP, false, 8},
        {2, 123, 7, kvui::VK_TAB, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.panel << " edit " << c.from << " key " << c.key << " shift " << c.shift);
        int32_t focused = -1;
        std::string text;
        steps.push_back([&] { bxFocusControl(c.panel, 2, c.from, 1); });
        steps.push_back([&] {
            if (c.shift) kvui::headless::keyDown(kvui::VK_SHIFT);
            kvui::headless::keyPress(c.key);
        });
        // Shift is let go once the key has been read.
        steps.push_back([&] {
            focused = focusedEdit(c.panel);
            text = editText(c.panel, c.from);
            if (c.shift) kvui::headless::keyUp(kvui::VK_SHIFT);
        });
        run(c.window);
        EXPECT_EQ(focused, c.to);
        EXPECT_EQ(text.find('\t'), std::string::npos) << "Tab is no text";
    }
    EXPECT_TRUE(gErrors.empty());
}

// A press on a drawn cell of the panel is still that cell's: "水平" (pane 10)
// brings the eye to the target's height, and its edit shows it.
TEST_F(MovePanel, PressesOnDrawnCellsNameTheirCell)
{
    table().viewFrame[0][2] = 300;
    std::string before, after;
    steps.push_back([&] {
        before = editText(124, 3);
        kvui::Hwnd pane = nullptr;
        bxPaneHandle(124, 10, &pane);
        ASSERT_NE(pane, nullptr);
        kvui::headless::clickAt(pane, kvui::MouseButton::Left, 10, 10);
    });
    steps.push_back([&] { after = editText(124, 3); });
    run(1);
    EXPECT_EQ(before, "     300.0");
    EXPECT_EQ(after, "       0.0");
    EXPECT_DOUBLE_EQ(table().viewFrame[0][2], 0.0);
}

}  // namespace
}  // namespace klv_movement_panel_test
