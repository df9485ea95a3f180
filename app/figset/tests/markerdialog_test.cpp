// The line-end marker settings dialog on its shipped definition (sub-window
// 169), driven by clicks and typed numbers that the idle handler gives.
#include <cmath>
#include <string>

#include "dialog_fixture.h"
#include "figset/dialogs.h"
#include "forms/messages.h"
#include "view/movewin.h"
#include "view/table.h"

namespace {

class MarkerDialog : public figtest::DialogTest {
protected:
    std::vector<std::string> shownTexts;  // the text each typing started from

    void SetUp() override
    {
        DialogTest::SetUp();
        load("fonts.txt");
        load("w169.txt");
    }
    void TearDown() override
    {
        if (awCurWin == 1) awUnregisterWin(1);
        awCurWin = 0;
        DialogTest::TearDown();
    }
    // A view window of drawing scale s behind the dialog.
    static void scaled(double s)
    {
        ASSERT_NO_FATAL_FAILURE(DialogTest::scaled(s));
        ASSERT_DOUBLE_EQ(awGetDrawScale(), s);
    }
    // Types into the value cell of field f: the cell's text is kept, then
    // text and Enter (an empty text: Enter alone; "\x1b": Esc).
    void typeInto(int32_t f, const std::u16string& text)
    {
        clickCell(169, 1, f, 1, 2);
        steps.push_back([this, text] {
            for (const auto& w : kvui::headless::listWindows())
                if (w.className == "edit" && w.visible) shownTexts.push_back(w.text);
            if (text == u"\x1b") {
                kvui::headless::keyPress(kvui::VK_ESCAPE);
                return;
            }
            kvui::headless::typeText(text);
            kvui::headless::keyPress(kvui::VK_RETURN);
        });
    }
    void close() { clickCell(169, 1, 29, 1, 1); }
    int32_t run()
    {
        int32_t window = 0, event = 0;
        const int32_t r = aphpra(&window, &event);
        EXPECT_FALSE(isOpen(169));
        return r;
    }
};

TEST_F(MarkerDialog, LengthsAreShownAndTypedAtTheDrawingScale)
{
    scaled(2.0);
    typeInto(1, u"1000");
    typeInto(2, u"");       // empty: unchanged
    typeInto(12, u"\x1b");  // cancelled: unchanged
    close();
    DimSettings.extGap = 5.0;
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(shownTexts.size(), 3u);
    EXPECT_EQ(shownTexts[0], "1600.0");
    EXPECT_EQ(shownTexts[2], "10.0");
    EXPECT_FLOAT_EQ(DimSettings.charHeight, 500.0f);
    EXPECT_FLOAT_EQ(DimSettings.charWidth, 800.0f);
    EXPECT_DOUBLE_EQ(DimSettings.extGap, 5.0);
}

TEST_F(MarkerDialog, DecimalsAndRefusedNumbers)
{
    typeInto(4, u"7");
    typeInto(5, u"-1");
    steps.push_back([] {  // typing starts again in the same cell
        kvui::headless::typeText(u"250");
        kvui::headless::keyPress(kvui::VK_RETURN);
    });
    close();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(DimSettings.decimals, 3);
    EXPECT_DOUBLE_EQ(DimSettings.dimParamLength, 250.0);
    ASSERT_EQ(boxes.size(), 1u);  // message 32 under "aphpra"
    EXPECT_NE(boxes[0].find("aphpra"), std::string::npos);
    EXPECT_NE(boxes[0].find("32"), std::string::npos);
}

TEST_F(MarkerDialog, AngleKindsTypeDegrees)
{
    DimSettings.markerKind = 13;
    DimSettings.markerSize2 = MarkerSizeMemory.markerAngle;
    typeInto(8, u"30");
    close();
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(shownTexts.size(), 1u);
    EXPECT_EQ(shownTexts[0], "15.0");
    EXPECT_NEAR(DimSettings.markerSize2, 30 * M_PI / 180, 1e-6);
    EXPECT_NEAR(MarkerSizeMemory.markerAngle, 30 * M_PI / 180, 1e-6);
}

TEST_F(MarkerDialog, BlockedFieldsAreNotTyped)
{
    // Kind 5 (a circle): size 2 cannot be typed; inward off: field 10 neither;
    // no extension lines: fields 12 and 13 neither.
    DimSettings.markerKind = 5;
    DimSettings.markerSize2 = 3.0f;
    DimSettings.extLines = 0;
    clickCell(169, 1, 8, 1, 2);
    clickCell(169, 1, 10, 1, 2);
    clickCell(169, 1, 12, 1, 2);
    close();
    EXPECT_EQ(run(), 0);
    EXPECT_FLOAT_EQ(DimSettings.markerSize2, 3.0f);  // opening holds size 2 at 0 for 4, 8 and 9 only
    EXPECT_DOUBLE_EQ(DimSettings.extGap, 0.0);
}

TEST_F(MarkerDialog, VectorFontWithUnicodeOpensInShiftJis)
{
    DimSettings.flags = 2;
    apDimTextEncoding(1);
    ASSERT_EQ(DimSettings.flags, 2 | 8);
    ASSERT_EQ(DimSettings.diameterPrefixLength, 2);
    close();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(DimSettings.flags, 2);
    EXPECT_EQ(std::string(DimSettings.diameterPrefix, 2), "φ");
}

TEST_F(MarkerDialog, RightClickLeavesWithEventThree)
{
    clickCell(169, 1, 1, 1, 1, kvui::MouseButton::Right);
    int32_t window = 0, event = 0;
    EXPECT_EQ(aphpra(&window, &event), 0);
    EXPECT_EQ(event, 3);
    EXPECT_FALSE(isOpen(169));
}

TEST_F(MarkerDialog, WithoutItsWindowItFails)
{
    bxDeleteWindowDef(169);
    int32_t window = 0, event = 0;
    EXPECT_EQ(aphpra(&window, &event), 3);
    EXPECT_EQ(azerr, 3);
}

}  // namespace
