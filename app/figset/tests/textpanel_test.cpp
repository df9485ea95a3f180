// The text attribute panel on its shipped definition (sub-window 283), fed
// events as a text command's input loop feeds them.
#include <string>

#include "dialog_fixture.h"
#include "figset/dialogs.h"

namespace {

// Opens the text panel with apTextPanelOpen2 and then hands it single events through
// apTextPanelOpen, which returns 0 while the panel stays and 1 when it closes. The helpers queue a
// click, wait until it arrives and pass it on; text to type is queued behind the click because the
// prompt for it runs inside that call. Results are read from TextSettings and a few other shared
// globals, so values a test needs are set before the panel opens.
class TextPanel : public figtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        load("fonts.txt");
        load("w283.txt");
    }
    // The panel is closed first, while the fixture it was opened on is still up, because a test
    // may end with it open.
    void TearDown() override
    {
        apTextPanelClose();
        DialogTest::TearDown();
    }
    // Types into field f and hands the click to the panel.
    void typeInto(int32_t f, const std::u16string& text)
    {
        clickCell(283, 1, f, 1, 1);
        steps.push_back([text] {
            kvui::headless::typeText(text);
            kvui::headless::keyPress(kvui::VK_RETURN);
        });
        int32_t window = 0, event = 0;
        do waitEvent(&window, &event);
        while (!(event == 1 && window == 283) && event != 999);
        EXPECT_EQ(apTextPanelOpen(&window, &event), 0);
    }
    void clickField(int32_t f)
    {
        clickCell(283, 1, f, 1, 1);
        int32_t window = 0, event = 0;
        do waitEvent(&window, &event);
        while (!(event == 1 && window == 283) && event != 999);
        EXPECT_EQ(apTextPanelOpen(&window, &event), 0);
    }
};

TEST_F(TextPanel, KeepRatioScalesTheSizes)
{
    ASSERT_EQ(apTextPanelOpen2(), 0);
    // The ratio is new height over old, 2000 / 1000 = 2, and it also multiplies the width and the
    // spacing (100 to 200); a gap of 0 stays 0.
    typeInto(1, u"2000");
    EXPECT_FLOAT_EQ(TextSettings.charHeight, 2000.0f);
    EXPECT_FLOAT_EQ(TextSettings.charWidth, 2000.0f);
    EXPECT_FLOAT_EQ(TextSettings.charSpacing, 200.0f);
    EXPECT_FLOAT_EQ(TextSettings.lineGap, 0.0f);
    EXPECT_DOUBLE_EQ(TextPanelRatio, 2.0);
    // A line gap of 0 scales nothing: it is only stored.
    typeInto(6, u"50");
    EXPECT_FLOAT_EQ(TextSettings.lineGap, 50.0f);
    EXPECT_FLOAT_EQ(TextSettings.charHeight, 2000.0f);
}

TEST_F(TextPanel, ZeroWidthIsRefusedZeroSpacingTaken)
{
    TextSettings.keepRatio = 0;
    ASSERT_EQ(apTextPanelOpen2(), 0);
    clickCell(283, 1, 2, 1, 1);
    // The 0 is refused with one box and the 300 taken within the same click, so both answers must
    // be queued before the event is handed over.
    steps.push_back([] {
        kvui::headless::typeText(u"0");
        kvui::headless::keyPress(kvui::VK_RETURN);
    });
    steps.push_back([] {
        kvui::headless::typeText(u"300");
        kvui::headless::keyPress(kvui::VK_RETURN);
    });
    int32_t window = 0, event = 0;
    do waitEvent(&window, &event);
    while (!(event == 1 && window == 283) && event != 999);
    EXPECT_EQ(apTextPanelOpen(&window, &event), 0);
    EXPECT_FLOAT_EQ(TextSettings.charWidth, 300.0f);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("apmjbin"), std::string::npos);
    typeInto(3, u"0");
    EXPECT_FLOAT_EQ(TextSettings.charSpacing, 0.0f);
}

TEST_F(TextPanel, DirectionsAndLockedChecks)
{
    TextSettings.direction = 2;
    TextSettings.flags = 2;  // vector font
    ASSERT_EQ(apTextPanelOpen2(), 0);
    EXPECT_EQ(TextSettings.direction, 3);
    clickField(5);
    EXPECT_EQ(TextSettings.direction, 0);
    clickField(33);  // italic: locked with the vector font
    clickField(26);  // Unicode: locked too
    EXPECT_EQ(TextSettings.italic, 0);
    EXPECT_EQ(TextSettings.flags, 2);
    // 自動調整 on: the box fields do not react.
    clickField(17);
    EXPECT_EQ(TextSettings.boxHeightMode, 2);
    clickField(19);  // off
    // The same click that left the mode at 2 above now moves it to 3, because field 19 has
    // released the box fields.
    clickField(17);
    EXPECT_EQ(TextSettings.boxHeightMode, 3);
    clickField(9);  // on again: both marks free
    EXPECT_EQ(TextSettings.boxHeightMode, 2);
}

TEST_F(TextPanel, UnicodeOnAndOffKeepsTheText)
{
    // The two kanji take 2 bytes each and the letters 1, so 2 * 2 + 3 = 7; as UTF-16 the same five
    // characters take 5 * 2 = 10.
    std::memcpy(TextSettings.textBuffer, "文字ABC", 7);
    TextSettings.textLength = 7;
    ASSERT_EQ(apTextPanelOpen2(), 0);
    clickField(26);
    EXPECT_EQ(TextSettings.flags & 8, 8);
    EXPECT_EQ(TextSettings.textLength, 10);
    clickField(36);
    EXPECT_EQ(TextSettings.flags & 8, 0);
    EXPECT_EQ(std::string(TextSettings.textBuffer, static_cast<size_t>(TextSettings.textLength)), "文字ABC");
}

TEST_F(TextPanel, TheTextBoxSwitchTogglesByItsCheckAndLabel)
{
    apFigureSettingsReset();
    EXPECT_EQ(TextBoxSwitch, 1) << "the parts placement at start";
    ASSERT_EQ(apTextPanelOpen2(), 0);
    clickField(28);
    EXPECT_EQ(TextBoxSwitch, 0);
    clickField(38);  // its label
    EXPECT_EQ(TextBoxSwitch, 1);
}

TEST_F(TextPanel, OtherWindowsAreLeftAlone)
{
    ASSERT_EQ(apTextPanelOpen2(), 0);
    int32_t window = 12, event = 1;
    // A click on another window gives 0 too, so the result alone does not tell whether the panel
    // used the event.
    EXPECT_EQ(apTextPanelOpen(&window, &event), 0);
    EXPECT_EQ(MarkerPanelEvent.window, 0);
    window = 283;
    event = 15;
    EXPECT_EQ(apTextPanelOpen(&window, &event), 1);
    EXPECT_FALSE(isOpen(283));
}

}  // namespace
