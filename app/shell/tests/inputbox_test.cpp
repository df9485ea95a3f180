// The one-line input window driven by injected keys and clicks, its
// placement, and the status bar rebuild.
#include <functional>
#include <string>
#include <vector>

#include "../../ui/forms/tests/toolkit_fixture.h"
#include "kvui/headless.h"
#include "shell/inputbox.h"
#include "shell/mainwin.h"
#include "shell/statusbar.h"
#include "window/modal.h"

namespace kvshell_inputbox_test {
namespace {

using kvforms_test::ToolkitTest;
using namespace kvui;

struct Answer {
    int32_t status = -9, length = -9;
    std::string text;
};

class InputBox : public ToolkitTest {
protected:
    std::vector<std::function<void()>> steps;

    void SetUp() override
    {
        ToolkitTest::SetUp();
        headless::setIdleHandler([this] {
            if (steps.empty()) return false;
            const auto step = steps.front();
            steps.erase(steps.begin());
            step();
            return true;
        });
        defineWindow(41, 600, 100, 100, 100);
        definePane(41, 1, 1, 0, 0, 100, 100);
        ASSERT_EQ(bxhdsp(41), 0);
        drain();
    }
    void TearDown() override
    {
        headless::setIdleHandler({});
        ToolkitTest::TearDown();
    }
    Answer ask(int32_t x, int32_t y, const char* def = "", int32_t capacity = 16)
    {
        Answer a;
        char buffer[64] = {};
        a.status = b1InputTextBox(x, y, "ID", "INPUT ID?", def, -1, buffer, capacity, &a.length);
        if (a.length > 0) a.text.assign(buffer, size_t(a.length));
        return a;
    }
    static int32_t definedX()
    {
        int32_t x = 0, y = 0, w = 0, h = 0;
        bxWindowRect(kB1InputWindow, &x, &y, &w, &h);
        return x;
    }
};

TEST_F(InputBox, EnterEscAndTheRightButtonEndTheInput)
{
    steps.push_back([] { headless::typeText(u"A12"); });
    steps.push_back([] { headless::keyPress(VK_RETURN); });
    Answer a = ask(100, 100);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.text, "A12");
    int32_t state = 1;
    bxWindowOpenState(kB1InputWindow, &state);
    EXPECT_EQ(state, 0);

    // The default text is confirmed as it stands; a capacity cuts what is read.
    steps.push_back([] { headless::keyPress(VK_RETURN); });
    a = ask(100, 100, "name", 3);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.text, "nam");

    steps.push_back([] { headless::typeText(u"xyz"); });
    steps.push_back([] { headless::keyPress(VK_ESCAPE); });
    a = ask(100, 100);
    EXPECT_EQ(a.status, -1);
    EXPECT_EQ(a.length, 0);

    steps.push_back([] {
        Hwnd pane = nullptr;
        bxPaneHandle(kB1InputWindow, 1, &pane);
        headless::clickAt(pane, MouseButton::Right, 1, 1);
    });
    a = ask(100, 100);
    EXPECT_EQ(a.status, -1);
    EXPECT_EQ(a.length, 0);
    // The frames are enabled again.
    EXPECT_TRUE(isWindowEnabled(frame(41)));
}

TEST_F(InputBox, FocusMovingElsewhereClosesWithNothing)
{
    // The window alone (the box would disable the other frames).
    steps.push_back([] { headless::typeText(u"half"); });
    steps.push_back([this] { headless::clickAt(paneWindow(41, 1), MouseButton::Left, 10, 10); });
    char buffer[16] = {};
    int32_t length = -9;
    EXPECT_EQ(b1InputTextWork(100, 100, ">", "", 0, buffer, 16, &length), 0);
    EXPECT_EQ(length, 0);
}

TEST_F(InputBox, PlacementCentresCountsFromTheEdgesAndMovesAtTheSameWidth)
{
    int32_t sw = 0, sh = 0;
    myScreenPixels(&sw, &sh);
    const int32_t width = 6 * (9 + 16) + 20;
    steps.push_back([] { headless::keyPress(VK_ESCAPE); });
    ask(-1, -1);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(kB1InputWindow, &x, &y, &w, &h);
    EXPECT_EQ(w, width);
    EXPECT_EQ(x, sw / 2 - width / 2);
    EXPECT_EQ(y, sh / 2 - h / 2);

    // Same width at another place: moved, not defined again (the frame lines stay as left).
    bxClearPaneDrawing(kB1InputWindow, 1);
    steps.push_back([] { headless::keyPress(VK_ESCAPE); });
    ask(-300, 40);
    EXPECT_EQ(definedX(), sw - 300);
    int32_t pane = 0;
    ASSERT_EQ(bxPaneRecordId(kB1InputWindow, 1, &pane), 0);
    EXPECT_EQ(kvforms_test::poolWord(pane, 9), 0);

    // Another width defines it anew with its four frame lines.
    steps.push_back([] { headless::keyPress(VK_ESCAPE); });
    ask(10, 10, "", 30);
    ASSERT_EQ(bxPaneRecordId(kB1InputWindow, 1, &pane), 0);
    EXPECT_NE(kvforms_test::poolWord(pane, 9), 0);
    EXPECT_EQ(definedX(), 10);
}

TEST_F(InputBox, TheStatusBarIsRebuiltUnlessNativeOrSwitchedOff)
{
    auto open = [] {
        int32_t state = 0;
        bxWindowOpenState(152, &state);
        return state != 0;
    };
    // The status line as the window database keeps it: a plain bar.
    ASSERT_EQ(bxDefineWindow(152, 0, 0, 100, 20), 0);
    ASSERT_EQ(bxSetWindowStyle(152, 11, 0, 2, 0, 0), 0);
    b1SetStatusBarOn(true);
    b1RebuildStatusBar();
    EXPECT_TRUE(open());
    EXPECT_EQ(b1StatusBarRebuilding(), 0);

    b1SetStatusBarOn(false);
    b1RebuildStatusBar();
    EXPECT_FALSE(open());

    // A native status bar: the sub-window is left as it is.
    b1SetStatusBarOn(true);
    b1OpenStatusBar();
    myMainRefs().statusBar = frame(41);
    b1SetStatusBarOn(false);
    b1RebuildStatusBar();
    EXPECT_TRUE(open());
    myMainRefs().statusBar = nullptr;
    b1SetStatusBarOn(true);
}

}  // namespace
}  // namespace kvshell_inputbox_test
