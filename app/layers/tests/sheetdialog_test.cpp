// The sheet parameter window on its shipped definition (sub-window 27):
// its defaults and combo boxes, the checks of its values, the duplicate
// name, the scale question and the drawing frames of edit mode; the frame
// database lent to slot 4 and the frame parts read from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/lists.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "sheetdialog_fixture.h"
#include "window/controls.h"

namespace sheetdialog_cases {

using sheettest::seen;

class ParameterWindow : public sheettest::SheetDialog {};

TEST_F(ParameterWindow, TheDefaultsMakeSheet1OnA3LandscapeWithoutAFrame)
{
    std::vector<std::string> paper, frames;
    steps.push_back([&] {
        for (int32_t f : {1, 2}) {
            kvui::Hwnd combo = nullptr;
            bxControlHandle(27, 2, f, &combo);
            auto& texts = f == 1 ? paper : frames;
            for (int32_t i = 0; i < myComboCount(combo); ++i) {
                char text[64] = {};
                int32_t length = 0;
                myComboGetText(combo, i, text, sizeof text, &length);
                texts.push_back(std::string(text, static_cast<size_t>(length)));
            }
            int32_t selected = -1;
            myComboGetSel(combo, &selected);
            texts.push_back("selected " + std::to_string(selected));
        }
    });
    ok();
    int32_t sheet = 0;
    ASSERT_EQ(dialog(&sheet), 0);
    EXPECT_EQ(paper, (std::vector<std::string>{"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "A10",
                                               "B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9", "B10",
                                               "selected 3"}));
    // No "ZUWAKU": no frame database, only "なし".
    EXPECT_EQ(frames, (std::vector<std::string>{"なし", "selected 0"}));
    EXPECT_TRUE(seen().slotCalls.empty());
    ASSERT_NE(sheet, 0);
    EXPECT_EQ(nameOf(sheet), "SHEET1");
    EXPECT_EQ(params(sheet), (std::vector<int32_t>{100, 3, 2, 0, 0, 0, 0}));
    int32_t entry = 0;
    EXPECT_EQ(cwFindFrameEntry(sheet, &entry), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ParameterWindow, TypedValuesChoicesAndOrientationAreTaken)
{
    type(u"PLAN-A");
    typeInto(4, u"50");
    typeInto(6, u"10");
    typeInto(5, u"12");
    typeInto(7, u"14");
    typeInto(8, u"16");
    choose(1, 14);  // B3
    clickCell(27, 1, 9);
    ok();
    int32_t sheet = 0;
    ASSERT_EQ(dialog(&sheet), 0);
    EXPECT_EQ(nameOf(sheet), "PLAN-A");
    // scale, paper, orientation, top, left, bottom, right
    EXPECT_EQ(params(sheet), (std::vector<int32_t>{50, 14, 1, 10, 12, 14, 16}));
}

// Top and bottom are checked against half the height, left and right
// against half the width: A3 landscape is 420 wide and 297 high.
TEST_F(ParameterWindow, MarginsBelowHalfTheExtentTheyShrinkAreAccepted)
{
    struct Case {
        int32_t field;
        const char16_t* value;
        bool accepted;
    };
    const Case cases[] = {
        {6, u"105", true}, {6, u"147", true}, {6, u"148", false}, {6, u"149", false}, {7, u"148", false},
        {5, u"149", true}, {5, u"209", true}, {5, u"210", false}, {8, u"210", false}, {6, u"-1", false},
    };
    for (const Case& c : cases) {
        boxes.clear();
        const std::u16string value = c.value;
        typeInto(c.field, value);
        ok();
        if (!c.accepted) cancel();
        int32_t sheet = 0;
        const int32_t r = dialog(&sheet);
        SCOPED_TRACE(std::to_string(c.field) + " " + std::string(value.begin(), value.end()));
        if (c.accepted) {
            EXPECT_EQ(r, 0);
            EXPECT_TRUE(boxes.empty());
            ASSERT_NE(sheet, 0);
            EXPECT_EQ(cwDeleteSheetGroup(sheet), 0);
        } else {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(boxes, (std::vector<std::string>{"余白の値が不正です。"}));
        }
        steps.clear();
    }
}

TEST_F(ParameterWindow, ARefusedScaleOrNumberKeepsTheDialogAndItsValues)
{
    typeInto(4, u"0");
    ok();                 // refused: the scale is not above 0
    typeInto(4, u"12a");  // not a number: message 4001, the value kept
    typeInto(4, u"250");
    typeInto(4, u"x");
    ok();
    int32_t sheet = 0;
    ASSERT_EQ(dialog(&sheet), 0);
    // Message 4001 goes to the reporter (no catalogue here, so no box).
    EXPECT_EQ(boxes, (std::vector<std::string>{"縮尺の値が不正です。"}));
    EXPECT_EQ(params(sheet)[0], 250);
}

TEST_F(ParameterWindow, ADuplicateNameKeepsTheValuesEntered)
{
    const int32_t first = madeSheet("SHEET1");
    type(u"SHEET1");
    typeInto(4, u"200");
    ok();  // the name is taken
    clickCell(27, 1, 3);
    type(u"SHEET2");
    ok();
    int32_t sheet = 0;
    ASSERT_EQ(dialog(&sheet), 0);
    EXPECT_EQ(boxes, (std::vector<std::string>{"同一の名称が既に登録されています。"}));
    EXPECT_NE(sheet, first);
    EXPECT_EQ(nameOf(sheet), "SHEET2");
    EXPECT_EQ(params(sheet)[0], 200);
    EXPECT_EQ(b0KindBlock(1)->groupCount, 2);
}

TEST_F(ParameterWindow, CancelRightButtonAndTheEndOfInputChangeNothing)
{
    for (int way = 0; way < 2; ++way) {
        if (way == 0) cancel();
        if (way == 1) clickCell(27, 1, 4, 1, 1, kvui::MouseButton::Right);
        int32_t sheet = 0;
        EXPECT_EQ(dialog(&sheet), 1) << way;
        EXPECT_EQ(sheet, 0);
        EXPECT_EQ(b0KindBlock(1)->groupCount, 0);
    }
}

TEST_F(ParameterWindow, ANewScaleAsksWhetherTheDrawingScaleFollows)
{
    // From 1/100 to 1/50: No keeps what the drawing scale draws (x 2), Yes
    // makes it 1.
    struct Case {
        int answer;
        double start, after;
    };
    for (const Case& c : {Case{kvui::IDNO, 1.5, 3.0}, Case{kvui::IDYES, 1.5, 1.0}}) {
        const std::string name = "S" + std::to_string(c.answer);
        const int32_t sheet = madeSheet(name.c_str());
        ASSERT_EQ(cwSetDrawScale(0, sheet, c.start), 0);
        boxes.clear();
        answers = {c.answer};
        typeInto(4, u"50");
        ok();
        int32_t edited = sheet;
        ASSERT_EQ(dialog(&edited), 0);
        EXPECT_EQ(edited, sheet);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("作図縮尺"), std::string::npos);
        double scale = 0;
        ASSERT_EQ(cwGetDrawScale(sheet, &scale), 0);
        EXPECT_DOUBLE_EQ(scale, c.after);
        EXPECT_EQ(params(sheet)[0], 50);
        // The paper frame is announced as modified.
        EXPECT_EQ(seen().modified.size(), 1u);
        seen().modified.clear();
    }
}

TEST_F(ParameterWindow, EditModeRemovesOrRewritesTheDrawingFrame)
{
    zuwaku("FRAMES.DBM");
    const std::vector<int32_t> parts = frameParts({"FRAME-A", "FRAME-B"});
    const int32_t sheet = madeSheet("SHEET1", parts[1]);
    int32_t entry = 0;
    ASSERT_EQ(cwFindFrameEntry(sheet, &entry), 0);
    seen().placedPart = parts[1];
    std::vector<std::string> frames;
    steps.push_back([&] {
        kvui::Hwnd combo = nullptr;
        bxControlHandle(27, 2, 2, &combo);
        int32_t selected = -1;
        myComboGetSel(combo, &selected);
        frames.push_back(std::to_string(myComboCount(combo)) + " " + std::to_string(selected));
    });
    ok();  // the same frame again: rewritten, announced as modified
    int32_t edited = sheet;
    ASSERT_EQ(dialog(&edited), 0);
    EXPECT_EQ(frames, (std::vector<std::string>{"3 2"}));
    int32_t again = 0;
    ASSERT_EQ(cwFindFrameEntry(sheet, &again), 0);
    EXPECT_EQ(again, entry);
    EXPECT_EQ(seen().modified.size(), 2u);  // the frame and the paper frame
    EXPECT_EQ(seen().modified[0], entry);
    EXPECT_TRUE(seen().deleted.empty());

    // "なし": the frame goes with a deletion notice.
    seen().modified.clear();
    choose(2, 0);
    ok();
    edited = sheet;
    ASSERT_EQ(dialog(&edited), 0);
    EXPECT_EQ(seen().deleted, (std::vector<int32_t>{entry}));
    EXPECT_EQ(cwFindFrameEntry(sheet, &again), 1);

    // A frame chosen for a sheet without one: announced as created.
    const int32_t plain = madeSheet("SHEET2");
    seen().placedPart = 0;
    choose(2, 1);
    ok();
    edited = plain;
    ASSERT_EQ(dialog(&edited), 0);
    ASSERT_EQ(cwFindFrameEntry(plain, &again), 0);
    EXPECT_EQ(seen().created, (std::vector<int32_t>{again}));
    // Slot 4 was lent to "ZUWAKU" for each run and given back (it held no database).
    EXPECT_EQ(seen().slotCalls.front(), "name 4");
    EXPECT_EQ(seen().slotCalls[1], "open 4 FRAMES.DBM");
    EXPECT_EQ(seen().slotCalls[2], "close 4 CANCEL");
    EXPECT_EQ(seen().slotCalls[3], "set 4 OWN.DBM");
}

TEST_F(ParameterWindow, AFrameListThatCannotBeReadFailsTheDialog)
{
    zuwaku("FRAMES.DBM");
    std::vector<std::string> names;
    for (int i = 0; i < 101; ++i) names.push_back("F" + std::to_string(i));
    frameParts(names);
    int32_t sheet = 0;
    EXPECT_EQ(dialog(&sheet), 2);
    EXPECT_EQ(sheet, 0);
    EXPECT_EQ(seen().slotCalls.back(), "set 4 OWN.DBM");
}

class FrameDatabase : public sheettest::SheetDialog {};

TEST_F(FrameDatabase, SlotFourIsLentAndGivenBack)
{
    EXPECT_EQ(cwOpenFrameDb(), 1);  // no "ZUWAKU"
    EXPECT_TRUE(seen().slotCalls.empty());
    zuwaku("FRAMES.DBM");
    struct Case {
        bool open, fails;
        int32_t result;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {false, false, 0, {"name 4", "open 4 FRAMES.DBM", "close 4 CANCEL", "set 4 OWN.DBM"}},
        {true, false, 0, {"name 4", "close 4 CANCEL", "open 4 FRAMES.DBM", "close 4 CANCEL", "open 4 OWN.DBM"}},
        // A refused open gives the slot back at once; the restore then does nothing.
        {true, true, 2, {"name 4", "close 4 CANCEL", "open 4 FRAMES.DBM", "close 4 CANCEL", "open 4 OWN.DBM"}},
    };
    for (const Case& c : cases) {
        seen().slotCalls.clear();
        seen().slotOpen = c.open;
        seen().openFails = c.fails;
        EXPECT_EQ(cwOpenFrameDb(), c.result);
        if (c.result == 0) { EXPECT_EQ(FrameDbSaved.length, c.open ? -7 : 7); }
        cwRestoreFrameDb();
        cwRestoreFrameDb();
        EXPECT_EQ(seen().slotCalls, c.calls);
        EXPECT_EQ(FrameDbSaved.length, 0);
    }
}

TEST_F(FrameDatabase, FramePartsAreListedWithinTheirBuffer)
{
    char names[1000];
    char* pointers[100];
    int32_t ids[100], n = -1;
    EXPECT_EQ(cwListFrameParts(names, 1000, pointers, ids, 100, &n), 0);  // no class
    EXPECT_EQ(n, 0);
    const std::vector<int32_t> parts = frameParts({"FRAME-A   ", "FRAME-B", ""});
    int32_t before = 0;
    m_a2qvcb(&before);
    ASSERT_EQ(cwListFrameParts(names, 1000, pointers, ids, 100, &n), 0);
    ASSERT_EQ(n, 3);
    EXPECT_STREQ(pointers[0], "FRAME-A");  // blanks of a padded name dropped
    EXPECT_STREQ(pointers[1], "FRAME-B");
    EXPECT_STREQ(pointers[2], "");
    EXPECT_EQ(std::vector<int32_t>(ids, ids + 3), parts);
    int32_t after = 0;
    m_a2qvcb(&after);
    EXPECT_EQ(after, before);
    // Names beyond the buffer.
    EXPECT_EQ(cwListFrameParts(names, 12, pointers, ids, 100, &n), 2);
    // More parts than asked for.
    EXPECT_EQ(cwListFrameParts(names, 1000, pointers, ids, 2, &n), 1);
}

}  // namespace sheetdialog_cases
