// The fitting text options and the text input dialog on the shipped
// definition of sub-window 281.
#include <string>

#include "dialog_fixture.h"
#include "figset/dialogs.h"

namespace {

// Drives the fitting text dialog, which runs its own loop in apmcop, and the text input dialog,
// which the test feeds one event at a time through apmjin. Clicks and the typing in steps are
// queued first and take effect once the dialog waits for input, so they must be queued in the
// order the dialog will ask for them. The apmcop tests click field 6 last because that ends the
// loop.
class TextDialog : public figtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        load("fonts.txt");
        load("w281.txt");
    }
    void typeInto(int32_t column, const std::u16string& text)
    {
        clickCell(281, 1, 5, 1, column);
        steps.push_back([text] {
            kvui::headless::typeText(text);
            kvui::headless::keyPress(kvui::VK_RETURN);
        });
    }
};

TEST_F(TextDialog, DirectionAlternatesAndAnchorWraps)
{
    FittingTextSettings.anchor = 9;
    std::vector<int32_t> directions;
    for (int i = 0; i < 4; ++i) {
        clickCell(281, 1, 7, 1, 1);
        // Read between the clicks, inside apmcop, because afterwards only the last value would be
        // left; the capture by reference holds since directions outlives that call.
        steps.push_back([&] { directions.push_back(FittingTextSettings.direction); });
    }
    clickCell(281, 1, 8, 1, 1);
    clickCell(281, 1, 6, 1, 1);
    EXPECT_EQ(apmcop(), 0);
    EXPECT_EQ(directions, (std::vector<int32_t>{3, 0, 3, 0}));
    EXPECT_EQ(FittingTextSettings.anchor, 1);
    EXPECT_FALSE(isOpen(281));
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(281, &x, &y, &w, &h);
    EXPECT_EQ(h, 186);  // its defined height again
}

TEST_F(TextDialog, NegativeValuesOnlyForTheAngle)
{
    typeInto(2, u"-5");
    // The width refuses -5 with a message box and prompts once more, so this second answer must be
    // queued before the next click.
    steps.push_back([] {  // asked again
        kvui::headless::typeText(u"600");
        kvui::headless::keyPress(kvui::VK_RETURN);
    });
    typeInto(5, u"-5");
    clickCell(281, 1, 5, 1, 4);  // the line gap is shown only
    clickCell(281, 1, 6, 1, 1);
    EXPECT_EQ(apmcop(), 0);
    EXPECT_FLOAT_EQ(FittingTextSettings.charWidth, 600.0f);
    EXPECT_FLOAT_EQ(FittingTextSettings.textAngle, -5.0f);
    EXPECT_FLOAT_EQ(FittingTextSettings.lineGap, 0.0f);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("apmcop"), std::string::npos);
}

TEST_F(TextDialog, TheTextInputDialogTakesItsClicksAndCloses)
{
    TextSettings.flags = 2 | 8;  // vector font and Unicode: Unicode is cleared on opening
    ASSERT_EQ(apTextDialogOpen(), 0);
    EXPECT_TRUE(isOpen(281));
    EXPECT_EQ(TextSettings.flags, 2);
    clickCell(281, 1, 8, 1, 1);
    int32_t window = 0, event = 0;
    do waitEvent(&window, &event);
    while (event != 1 && event != 999);
    EXPECT_EQ(apmjin(&window, &event), 0);
    EXPECT_EQ(TextSettings.anchor, 4);
    window = 281;
    event = 15;
    EXPECT_EQ(apmjin(&window, &event), 1);
    EXPECT_FALSE(isOpen(281));
}

}  // namespace
