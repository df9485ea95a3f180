// The marker panels 170 and 171 on their shipped definitions, fed events as
// a dimension command's input loop feeds them.
#include <string>

#include "dialog_fixture.h"
#include "figset/dialogs.h"
#include "materials/api.h"

namespace {

int32_t& colourDialogs()
{
    static int32_t n = 0;
    return n;
}

// The mode and the position the colour bar was last opened with.
struct ColourBarCall {
    int32_t mode = -1, x = 0, y = 0;
};
ColourBarCall& colourBar()
{
    static ColourBarCall c;
    return c;
}

class Panels : public figtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        load("fonts.txt");
        load("w170.txt");
        load("w171.txt");
        // The statics outlive a test, so counts from an earlier one are cleared here.
        colourDialogs() = 0;
        colourBar() = {};
        // A copy of the current table, in which only the colour bar entry is changed.
        MaterialsApi m = kv::materials::api();
        m.bcColorCreate = [](int32_t mode, int32_t*, int32_t*, int32_t x, int32_t y, int32_t*, int32_t, int32_t* count,
                             int32_t, int32_t*) {
            ++colourDialogs();
            colourBar() = {mode, x, y};
            *count = 0;
            return int32_t{1};
        };
        kv::lateTable<MaterialsApi>().install(&m);
    }
    void TearDown() override
    {
        // Both are closed whichever the test opened, and before the base class takes down what
        // they stand on.
        apMarkerPanelClose();
        apMarkerValuePanelClose();
        DialogTest::TearDown();
    }
    // The next press in sub-window n.
    static void nextPress(int32_t n, int32_t* window, int32_t* event)
    {
        // Events other than a press in window n are dropped. Event 999 also ends the loop, so a
        // missing click shows up as a failed check and not as an endless wait.
        do waitEvent(window, event);
        while (!(*event == 1 && *window == n) && *event != 999);
    }
    static int32_t height(int32_t n)
    {
        int32_t x = 0, y = 0, w = 0, h = 0;
        bxWindowRect(n, &x, &y, &w, &h);
        return h;
    }
};

TEST_F(Panels, HeightsFollowTheDimensionKind)
{
    struct Case {
        int32_t (*open)(int32_t);
        int32_t n, kind, height;
    };
    const Case cases[] = {{apMarkerPanelOpen, 170, 1, 222},
                          {apMarkerPanelOpen, 170, 0, 280},
                          {apMarkerValuePanelOpen, 171, 2, 294},
                          {apMarkerValuePanelOpen, 171, 100, 351}};
    // The same panel is opened twice in a row with no close between, so an open panel must take on
    // the height of the new kind.
    for (const Case& c : cases) {
        ASSERT_EQ(c.open(c.kind), 0);
        EXPECT_TRUE(isOpen(c.n));
        EXPECT_EQ(height(c.n), c.height);
    }
}

TEST_F(Panels, TheMarkerPanelTakesShiftJisTexts)
{
    apDimTextEncoding(1);
    ASSERT_EQ(apMarkerPanelOpen(0), 0);
    // Opening clears bit 8, which the call above had set, and converts the texts; a full-width
    // letter takes two bytes in Shift-JIS.
    EXPECT_EQ(DimSettings.flags & 8, 0);
    EXPECT_EQ(std::string(DimSettings.radiusPrefix, 2), "ｒ");
}

TEST_F(Panels, EventsOfOtherWindowsAndClosing)
{
    ASSERT_EQ(apMarkerPanelOpen(0), 0);
    int32_t window = 5, event = 1, changed = 7;
    // A return of 1 means the event is not the panel's and the caller should handle it; changed is
    // reset to 0 all the same.
    EXPECT_EQ(aphpraiInputTwin(&window, &event, &changed), 1);
    EXPECT_EQ(changed, 0);
    window = 170;
    event = 9;
    EXPECT_EQ(aphpraiInputTwin(&window, &event, &changed), 0);
    // The panel's own events return 0 with a translated code: 9 becomes 3, while 30 becomes -1 and
    // leaves code at 0.
    EXPECT_EQ(event, 3);
    EXPECT_EQ(MarkerPanelEvent.window, 170);
    event = 30;
    EXPECT_EQ(aphpraiInputTwin(&window, &event, &changed), 0);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(MarkerPanelEvent.code, 0);
}

TEST_F(Panels, TheSwatchOpensTheColourDialogUnlessFromTheEditDialog)
{
    // Kind 0 opens the colour bar and kind 100 must not, so the count after both rounds is 1.
    for (const int32_t kind : {0, 100}) {
        ASSERT_EQ(apMarkerPanelOpen(kind), 0);
        clickCell(170, 6, 1, 1, 1);
        int32_t window = 0, event = 0, changed = 0;
        nextPress(170, &window, &event);
        EXPECT_EQ(aphpraiInputTwin(&window, &event, &changed), 0);
        EXPECT_EQ(changed, 0);
        if (kind != 0) continue;
        // The bar applies its pick to the element colour itself (mode 0),
        // 193 pixels right of the panel's left edge at its top.
        int32_t x = 0, y = 0, w = 0, h = 0;
        bxWindowRect(170, &x, &y, &w, &h);
        EXPECT_EQ(colourBar().mode, 0);
        EXPECT_EQ(colourBar().x, x + 193);
        EXPECT_EQ(colourBar().y, y);
    }
    EXPECT_EQ(colourDialogs(), 1);
}

TEST_F(Panels, TypedNumbersAndSuffixes)
{
    ASSERT_EQ(apMarkerValuePanelOpen(2), 0);
    // Row 8 of a radius panel: its suffix, cut to 18 bytes.
    clickCell(171, 1, 1, 8, 2);
    // Queued behind the click, so the typing arrives once the input function has opened the cell
    // for editing.
    steps.push_back([] {
        kvui::headless::typeText(u"ABCDEFGHIJKLMNOPQRST");
        kvui::headless::keyPress(kvui::VK_RETURN);
    });
    int32_t window = 0, event = 0, changed = 0;
    nextPress(171, &window, &event);
    EXPECT_EQ(aphpraiInput(&window, &event, &changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(event, -1);
    // Of the 20 letters typed the first 18 remain, A to R.
    EXPECT_EQ(std::string(DimSettings.radiusSuffix, static_cast<size_t>(DimSettings.radiusSuffixLength)),
              "ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(MarkerPanelEvent.row, 8);
    EXPECT_EQ(MarkerPanelEvent.code, 1);

    // Row 4, decimals: 7 becomes 3.
    clickCell(171, 1, 1, 4, 2);
    steps.push_back([] {
        kvui::headless::typeText(u"7");
        kvui::headless::keyPress(kvui::VK_RETURN);
    });
    // The panel is still open from the first round, so its second press is handled without opening
    // it again.
    nextPress(171, &window, &event);
    EXPECT_EQ(aphpraiInput(&window, &event, &changed), 0);
    EXPECT_EQ(DimSettings.decimals, 3);
}

TEST_F(Panels, AFullWidthTextIsCutAtACharacterBoundary)
{
    ASSERT_EQ(apMarkerValuePanelOpen(3), 0);
    clickCell(171, 1, 1, 7, 2);
    steps.push_back([] {
        kvui::headless::typeText(u"aＡＢＣＤＥＦＧＨＩ");  // 19 bytes of Shift-JIS
        kvui::headless::keyPress(kvui::VK_RETURN);
    });
    int32_t window = 0, event = 0, changed = 0;
    nextPress(171, &window, &event);
    EXPECT_EQ(aphpraiInput(&window, &event, &changed), 0);
    // One byte for the a and two for each of nine letters make 19. A cut at 18 would split the
    // last letter, so it goes entirely and 1 + 8 * 2 = 17 bytes stay.
    EXPECT_EQ(std::string(DimSettings.anglePrefix, static_cast<size_t>(DimSettings.anglePrefixLength)),
              "aＡＢＣＤＥＦＧＨ");
}

}  // namespace
