// The target path, grid lines, field borders, control entries of a pane and
// the progress window's poll for cancel.
#include "forms/target.h"
#include "kvui/controls.h"
#include "kvui/headless.h"
#include "toolkit_fixture.h"

namespace kvforms_target_test {
namespace {

using kvforms_test::ToolkitTest;
using namespace kvui;

// Fixture for calls that act on a target set beforehand. Those calls take no window handle, so the
// target and the progress poll are state of the whole program that one test could hand on to the
// next.
class Target : public ToolkitTest {
protected:
    void SetUp() override {
        // The base set-up registers the window classes and installs the toolkit's services, so it
        // runs before the forms state is reset.
        ToolkitTest::SetUp();
        bxResetTarget();
        bxResetProgressPoll();
    }
    void TearDown() override {
        // The target is dropped while the forms fixture still stands, in the reverse order of the
        // set-up.
        bxResetTarget();
        ToolkitTest::TearDown();
    }
    // The pixels of one row of a canvas, as 1 where a colour stands.
    std::string row(Hwnd canvas, int32_t y, int32_t from, int32_t to, uint32_t colour) {
        // Both ends count, so the string has to - from + 1 characters and character i stands for x
        // = from + i.
        std::string out;
        for (int32_t x = from; x <= to; ++x) out += pixel(canvas, x, y) == colour ? '1' : '.';
        return out;
    }
};

TEST_F(Target, LevelsAreSetInOrderAndSettingOneDropsTheDeeperOnes) {
    defineWindow(40, 10, 10, 200, 100);
    definePane(40, 1, 1, 0, 0, 200, 100);
    // The field is 100 x 40 with 2 rows and 4 columns, which gives the cell size of 25 x 20 passed
    // near the end.
    ASSERT_EQ(bxDefineField(40, 1, 1, 0, 0, 100, 40, 2, 4, 0, 0, 25, 20, 1), 0);
    // Levels are 1 sub-window, 2 pane, 3 field. The refusals differ: 1 when the level above is not
    // set, 2 when the number does not exist, 3 when there is no such level.
    EXPECT_EQ(bxSetTarget(3, 1), 1) << "level 3 before level 2";
    EXPECT_EQ(bxSetTarget(2, 1), 1) << "level 2 before level 1";
    EXPECT_EQ(bxSetTarget(0, 1), 3);
    EXPECT_EQ(bxSetTarget(1, 41), 2) << "no such sub-window";
    ASSERT_EQ(bxSetTarget(1, 40), 0);
    EXPECT_EQ(bxSetTarget(2, 2), 2);
    ASSERT_EQ(bxSetTarget(2, 1), 0);
    EXPECT_EQ(bxSetTarget(3, 2), 2);
    ASSERT_EQ(bxSetTarget(3, 1), 0);
    EXPECT_EQ(bxTarget().depth, 3);
    // Even setting the same sub-window again drops pane and field. The records count from 0, so
    // record[1] and record[2] belong to levels 2 and 3.
    ASSERT_EQ(bxSetTarget(1, 40), 0);
    EXPECT_EQ(bxTarget().depth, 1);
    EXPECT_EQ(bxTarget().record[1], 0);
    EXPECT_EQ(bxTarget().record[2], 0);
    EXPECT_EQ(bxksen(1, 0, 5), 1) << "no level-3 target";
    EXPECT_EQ(bxTargetCellText(1, 1, 2, "x", 1, 1, 0, 0), 1);
}

TEST_F(Target, GridLinesOfAGridFieldAndOfAScrolledListField) {
    defineWindow(40, 10, 10, 200, 100);
    definePane(40, 1, 1, 0, 0, 200, 100);
    ASSERT_EQ(bxDefineField(40, 1, 1, 10, 10, 100, 40, 2, 4, 0, 0, 25, 20, 1), 0);
    ASSERT_EQ(bxhdsp(40), 0);
    // The queued messages must run before pixels are read from the canvas back buffer.
    drain();
    ASSERT_EQ(bxSetTarget(1, 40), 0);
    ASSERT_EQ(bxSetTarget(2, 1), 0);
    ASSERT_EQ(bxSetTarget(3, 1), 0);
    ASSERT_EQ(bxksen(1, 0, 5), 0);
    const Hwnd canvas = paneWindow(40, 1);
    // Character 0 is x 10, the field's left edge. Lines fall every 25 pixels, but the last is at
    // 99 (x 109), the field's last pixel, and not at 100.
    std::string expected(101, '.');
    for (int32_t x : {0, 25, 50, 75, 99}) expected[static_cast<size_t>(x)] = '1';
    EXPECT_EQ(row(canvas, 15, 10, 110, colour(5)), expected);
    // Rows: 10, 30 and the last at 49.
    std::string rows;
    // Column x 40 lies between the vertical lines at 35 and 60, so it meets horizontal lines only.
    // As with the columns, the closing line is at 10 + 40 - 1 = 49.
    for (int32_t y = 9; y <= 51; ++y) rows += pixel(canvas, 40, y) == colour(5) ? '1' : '.';
    EXPECT_EQ(rows, std::string(".1") + std::string(19, '.') + "1" + std::string(18, '.') + "1..");

    // A list field of three 20-pixel columns scrolled 30 to the right.
    definePooled(41, {{1, {{false, 2, {}, {{}, {3, 20, 20, 20}}, 30}}}});
    ASSERT_EQ(bxhdsp(41), 0);
    drain();
    // Moving to sub-window 41 drops the old pane and field, so all three levels are set anew.
    ASSERT_EQ(bxSetTarget(1, 41), 0);
    ASSERT_EQ(bxSetTarget(2, 1), 0);
    ASSERT_EQ(bxSetTarget(3, 1), 0);
    // Scrolled by 30, the columns end at 20 - 30 = -10, 40 - 30 = 10 and 60 - 30 = 30. The first
    // end is left of the field and gives no line.
    ASSERT_EQ(bxksen(1, 0, 5), 0);
    // The field lies at x 1 to 50: lines at 1 + 10 and, the columns ending at 31, at 30.
    EXPECT_EQ(row(paneWindow(41, 1), 5, 1, 50, colour(5)), std::string(10, '.') + "1" + std::string(18, '.') + "1" +
                                                               std::string(20, '.'));
}


TEST_F(Target, TargetCellsAndCellDecorations) {
    defineWindow(40, 10, 10, 200, 100);
    definePane(40, 1, 1, 0, 0, 200, 100);
    ASSERT_EQ(bxDefineField(40, 1, 1, 10, 10, 100, 40, 2, 4, 0, 0, 25, 20, 1), 0);
    ASSERT_EQ(bxhdsp(40), 0);
    drain();
    const Hwnd canvas = paneWindow(40, 1);
    ASSERT_EQ(bxSetTarget(1, 40), 0);
    ASSERT_EQ(bxSetTarget(2, 1), 0);
    ASSERT_EQ(bxSetTarget(3, 1), 0);
    // Cell (2, 2) lies at x 35-59, y 30-49: filled inside its grid line.
    ASSERT_EQ(bxTargetCellText(2, 2, 5, "", 0, 1, 0, 0), 0);
    // Of the cell's 25 pixels the outermost on each side, x 35 and x 59, keep their colour, which
    // leaves 23 filled from 36 to 58.
    EXPECT_EQ(row(canvas, 40, 34, 60, colour(5)), ".." + std::string(23, '1') + "..");
    EXPECT_NE(pixel(canvas, 40, 30), colour(5));
    EXPECT_EQ(pixel(canvas, 40, 31), colour(5));
    // The row comes first: the field has 2 rows and 4 columns, so (3, 1) is refused while (1, 3)
    // would exist.
    EXPECT_EQ(bxTargetCellText(3, 1, 5, "x", 1, 1, 0, 0), 1) << "no such cell";
    // A wide raised bevel around cell (1, 1): two pixels out, top-left in colour a.
    bxGridCellBevelRaisedWide(40, 1, 1, 1, 1, 6, 7);
    EXPECT_EQ(pixel(canvas, 20, 9), colour(6)) << "inner top line, one above the widened cell's top";
    // Cell (1, 4) begins at x 10 + 3 * 25 = 85 and spans y 10 to 29, so the pixel at (100, 15) is
    // well inside the fill.
    bxCellTextFillAt(40, 1, 1, 1, 4, 8, "", 0, 2, 2, 1);
    EXPECT_EQ(pixel(canvas, 100, 15), colour(8));
}

TEST_F(Target, RaisedBorderWithoutFullDrawsTheOuterTopLeftAndInnerBottomRight) {
    defineWindow(40, 10, 10, 200, 100);
    definePane(40, 1, 1, 0, 0, 200, 100);
    // The field covers x 20 to 49 and y 20 to 39. Its two-pixel border therefore has top lines at
    // y 18 (outer) and 19 (inner), bottom lines at 40 (inner) and 41 (outer).
    ASSERT_EQ(bxDefineField(40, 1, 1, 20, 20, 30, 20, 1, 1, 0, 0, 30, 20, 1), 0);
    ASSERT_EQ(bxhdsp(40), 0);
    drain();
    const Hwnd canvas = paneWindow(40, 1);
    // Taken before any border is drawn and away from the field, as the colour that undrawn border
    // lines must still show.
    const uint32_t background = pixel(canvas, 5, 5);
    ASSERT_EQ(bxRaisedFieldBorder(40, 1, 1, 0), 0);
    EXPECT_EQ(pixel(canvas, 30, 18), 0xFFFFFFu) << "outer top";
    EXPECT_EQ(pixel(canvas, 18, 30), 0xFFFFFFu) << "outer left";
    EXPECT_EQ(pixel(canvas, 30, 19), pixel(canvas, 30, 25)) << "no inner top";
    EXPECT_EQ(pixel(canvas, 30, 40), 0x828282u) << "inner bottom";
    EXPECT_EQ(pixel(canvas, 50, 30), 0x828282u) << "inner right";
    EXPECT_EQ(pixel(canvas, 30, 41), background) << "no outer bottom";
    EXPECT_EQ(pixel(canvas, 51, 30), background) << "no outer right";
    ASSERT_EQ(bxSunkenFieldBorder(40, 1, 1), 0);
    EXPECT_EQ(pixel(canvas, 30, 19), 0x5A5A5Au);
    EXPECT_EQ(pixel(canvas, 30, 41), 0xFFFFFFu);
    EXPECT_EQ(bxSunkenFieldBorder(40, 1, 2), 2) << "no field";
    EXPECT_EQ(bxRaisedFieldBorder(40, 0, 1, 1), 2);
}

TEST_F(Target, ControlEntriesAreListedFromTheCursorOn) {
    defineWindow(40, 10, 10, 200, 100);
    definePane(40, 1, 2, 0, 0, 200, 100);
    // Number 3 is left out, so the listing has to step over a gap.
    for (int32_t f : {1, 2, 4}) ASSERT_EQ(bxDefineControl(40, 1, f, 5, 5 + 20 * f, 100, 18, 1, 1), 0);
    int32_t numbers[2] = {}, count = 0, cursor = 0;
    // The cursor goes in as the place to start and comes out as the place to go on, or 0 once the
    // list is done. With room for two numbers, three entries take two calls, and the caller passes
    // the cursor back unchanged.
    ASSERT_EQ(bxgino(40, 1, numbers, 2, &count, &cursor), 0);
    EXPECT_EQ(std::vector<int32_t>(numbers, numbers + count), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(cursor, 3);
    ASSERT_EQ(bxgino(40, 1, numbers, 2, &count, &cursor), 0);
    EXPECT_EQ(std::vector<int32_t>(numbers, numbers + count), (std::vector<int32_t>{4}));
    EXPECT_EQ(cursor, 0);
    // Pane 2 exists but is a canvas, which gives 3; pane 3 does not exist, which gives 2.
    definePane(40, 2, 1, 0, 0, 10, 10);
    EXPECT_EQ(bxgino(40, 2, numbers, 2, &count, &cursor), 3);
    EXPECT_EQ(bxgino(40, 3, numbers, 2, &count, &cursor), 2);

    // A plain field rectangle on a canvas pane.
    EXPECT_EQ(bxDefineFieldRect(40, 2, 3, 1, 2, 3, 4), 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxItemRect(40, 2, 3, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({1, 2, 3, 4}));
    EXPECT_EQ(bxDefineFieldRect(40, 1, 3, 1, 2, 3, 4), 2) << "not a canvas";
    // Here a missing pane gives 1 and a pane of the wrong kind 2, so the codes cannot be compared
    // with those of bxgino.
    EXPECT_EQ(bxDefineFieldRect(40, 9, 3, 1, 2, 3, 4), 1);
    int32_t colour = -1;
    ASSERT_EQ(bxSetPaneColour(40, 2, 7), 0);
    bxPaneBackColour(40, 2, &colour);
    EXPECT_EQ(colour, 7);
    // The variable still holds 7, so reading 0 shows that a missing pane's colour is written as 0
    // and not left alone.
    bxPaneBackColour(40, 9, &colour);
    EXPECT_EQ(colour, 0);
}

// The poll is given only a count, so it finds its places by number: the bar is control 1 of pane 2
// and the cancel cell is field 1 of pane 3, both in sub-window 1.
TEST_F(Target, AClickOnTheCancelCellOfTheProgressWindowCancels) {
    defineWindow(1, 100, 100, 300, 90);
    definePane(1, 1, 1, 0, 0, 300, 20);
    definePane(1, 2, 2, 10, 24, 280, 18);
    ASSERT_EQ(bxDefineControl(1, 2, 1, 0, 0, 280, 18, 18, 1), 0);
    definePane(1, 3, 1, 100, 50, 100, 24);
    ASSERT_EQ(bxDefineField(1, 3, 1, 0, 0, 100, 24, 1, 1, 0, 0, 100, 24, 1), 0);
    ASSERT_EQ(bxhdsp(1), 0);
    drain();
    EXPECT_EQ(bxProgressPoll(10), 0);
    headless::clickAt(paneWindow(1, 1), MouseButton::Left, 50, 10);
    EXPECT_EQ(bxProgressPoll(20), 0) << "a press elsewhere";
    // Click positions are relative to the pane, and (50, 10) falls in the single 100 x 24 cell.
    headless::clickAt(paneWindow(1, 3), MouseButton::Left, 50, 10);
    EXPECT_EQ(bxProgressPoll(30), 1);
    EXPECT_EQ(bxProgressPoll(30), 0) << "the press was taken";
    Hwnd bar = nullptr;
    bxControlHandle(1, 2, 1, &bar);
    ASSERT_NE(bar, nullptr);
    // The bar stands at the count of the latest poll, including the one that reported the cancel.
    EXPECT_EQ(sendMessage(bar, kvui::PBM_GETPOS, 0, 0), 30);

    // The passes' interrupt poll is the same poll: the count shown, a press on (1, 3, 1) taken.
    EXPECT_EQ(bxInterruptPoll(40), 0);
    EXPECT_EQ(sendMessage(bar, kvui::PBM_GETPOS, 0, 0), 40);
    headless::clickAt(paneWindow(1, 3), MouseButton::Left, 90, 20);  // away from the last: no double click
    EXPECT_EQ(bxInterruptPoll(40), 1);
}

}  // namespace
}  // namespace kvforms_target_test
