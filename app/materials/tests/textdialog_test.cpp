// The text dialog on sub-window 241, driven by the headless event pump:
// typing into its edit and clicks on its buttons.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "hlwaz/status.h"
#include "materials/povset.h"
#include "window/tables.h"

namespace {

constexpr int32_t kDialog = 241;

class TextDialog : public materialstest::DialogTest {
protected:
    char buffer[16] = {};
    int32_t length = 0, window = 0, event = 0;

    int32_t run(const char* text, int32_t maximum, int32_t noSelect = 1, int32_t x = 300, int32_t y = 250)
    {
        std::memset(buffer, 'x', sizeof buffer);
        length = static_cast<int32_t>(std::strlen(text));
        std::memcpy(buffer, text, static_cast<size_t>(length));
        window = 0;
        event = 0;
        return bcTextEditDialog(noSelect, x, y, "テキスト", &window, &event, buffer, maximum, &length);
    }
    // What the edit shows, read while the dialog waits.
    void readEdit(std::string* into)
    {
        steps.push_back([into] {
            char text[64] = {};
            int32_t n = 0;
            bxGetControlText(kDialog, 1, 1, text, sizeof text, &n);
            *into = std::string(text, static_cast<size_t>(n));
        });
    }
};

TEST_F(TextDialog, OkGivesTheEditedTextCutToTheMaximum)
{
    std::string shown;
    readEdit(&shown);
    typeText(u"def");
    clickButton(kDialog, 2, 1);
    EXPECT_EQ(run("abc", 10), 0);
    EXPECT_EQ(shown, "abc");
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "abcdef");
    EXPECT_EQ(buffer[length], '\0');
    EXPECT_EQ(event, -1);
    EXPECT_FALSE(isOpen(kDialog));
    // Typed past the maximum: cut, the NUL in the buffer's last byte.
    typeText(u"defgh");
    clickButton(kDialog, 2, 1);
    EXPECT_EQ(run("abc", 5), 0);
    EXPECT_EQ(length, 5);
    EXPECT_STREQ(buffer, "abcde");
}

TEST_F(TextDialog, CancelAndClosingKeepTheLengthAndTheRightButtonIsIgnored)
{
    typeText(u"def");
    clickButton(kDialog, 2, 2);
    azerr = 0;
    EXPECT_EQ(run("abc", 10), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(event, -1);
    EXPECT_FALSE(isOpen(kDialog));
    // Closing the window cancels too.
    steps.push_back([] {
        kvui::Hwnd frame = nullptr;
        bxWindowHandle(kDialog, &frame);
        ASSERT_NE(frame, nullptr);
        kvui::postMessage(frame, kvui::WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(run("abc", 10), 1);
    EXPECT_EQ(length, 3);
    // A right press on the bar goes by: the text typed after it is taken.
    typeText(u"d");
    steps.push_back([] {
        kvui::Hwnd bar = nullptr;
        bxPaneHandle(kDialog, 2, &bar);
        ASSERT_NE(bar, nullptr);
        kvui::headless::clickAt(bar, kvui::MouseButton::Right, 250, 10);
    });
    typeText(u"e");
    clickButton(kDialog, 2, 1);
    EXPECT_EQ(run("abc", 10), 0);
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_TRUE(steps.empty());
}

// The defined size raised to the minimums (132 wide with the no-select
// flag, 200 without; 124 high), the window kept on the screen and 10
// pixels from its left and top; 選択>> only without the flag. The
// definition comes back as it was.
TEST_F(TextDialog, TheWindowTakesItsMinimumsAndStaysOnTheScreen)
{
    ASSERT_EQ(bxDefineWindow(kDialog, 0, 0, 60, 40), 0);
    int32_t screenW = 0, screenH = 0;
    myScreenPixels(&screenW, &screenH);
    struct Case {
        int32_t noSelect, x, y;
        int32_t width, left, top;
        bool select;
    } cases[] = {
        {1, 300, 250, 132, 300, 250, false},
        {0, 300, 250, 200, 300, 250, true},
        {1, -40, 3, 132, 10, 10, false},
        {0, 100000, 100000, 200, screenW - 200, screenH - 124, true},
    };
    for (const Case& c : cases) {
        int32_t x = -1, y = -1, w = -1, h = -1;
        bool select = false;
        steps.push_back([&] {
            bxWindowRect(kDialog, &x, &y, &w, &h);
            kvui::Hwnd b = nullptr;
            bxControlHandle(kDialog, 2, 3, &b);
            select = b != nullptr;
        });
        clickButton(kDialog, 2, 2);
        EXPECT_EQ(run("", 10, c.noSelect, c.x, c.y), 1) << c.x;
        EXPECT_EQ(w, c.width) << c.x;
        EXPECT_EQ(h, 124) << c.x;
        EXPECT_EQ(x, c.left) << c.x;
        EXPECT_EQ(y, c.top) << c.x;
        EXPECT_EQ(select, c.select) << c.x;
        bxWindowRect(kDialog, &x, &y, &w, &h);
        EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({0, 0, 60, 40})) << c.x;
    }
}

TEST_F(TextDialog, TheBrowserFillsTheEditOrHandsBackItsEvent)
{
    kv::materials::textDialogBrowser() = [](int32_t*, int32_t*, char* text, int32_t, int32_t* n) -> int32_t {
        std::memcpy(text, "tex", 3);
        *n = 3;
        return 0;
    };
    std::string shown;
    clickButton(kDialog, 2, 3);
    readEdit(&shown);
    clickButton(kDialog, 2, 1);
    EXPECT_EQ(run("abc", 10, 0), 0);
    EXPECT_EQ(shown, "tex");
    EXPECT_STREQ(buffer, "tex");
    // Nothing chosen: the event the browser ended on (closing) is the loop's.
    kv::materials::textDialogBrowser() = [](int32_t*, int32_t* e, char*, int32_t, int32_t*) -> int32_t {
        *e = 15;
        return 1;
    };
    clickButton(kDialog, 2, 3);
    EXPECT_EQ(run("abc", 10, 0), 1);
    EXPECT_EQ(length, 3);
}

// Resized, the dialog is built again at its new size with the text typed
// so far.
TEST_F(TextDialog, AResizedDialogIsRebuiltWithItsText)
{
    typeText(u"d");
    steps.push_back([] {
        kvui::Hwnd frame = nullptr;
        bxWindowHandle(kDialog, &frame);
        ASSERT_NE(frame, nullptr);
        kvui::moveWindow(frame, 320, 260, 420, 300, true);
    });
    // The definition is the frame's client area, as a defined size is.
    std::vector<int32_t> defined, area;
    std::string shown;
    steps.push_back([&] {
        int32_t x = 0, y = 0, w = 0, h = 0;
        bxWindowRect(kDialog, &x, &y, &w, &h);
        defined = {x, y, w, h};
        kvui::Hwnd frame = nullptr;
        bxWindowHandle(kDialog, &frame);
        myWindowArea(frame, &x, &y, &w, &h);
        area = {x, y, w, h};
    });
    readEdit(&shown);
    typeText(u"e");
    clickButton(kDialog, 2, 1);
    EXPECT_EQ(run("abc", 10), 0);
    EXPECT_EQ(shown, "abcd");
    ASSERT_EQ(defined.size(), 4u);
    EXPECT_EQ(defined, area);
    EXPECT_GT(defined[2], 360);
    EXPECT_GT(defined[3], 200);
    EXPECT_STREQ(buffer, "abcde");
}

}  // namespace
