// The sheet list (sub-window 26), the view chooser (sub-window 28) and the
// sheet command CWMAIN over the program of the shipped command-language
// store, with queued command text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdlang/levels.h"
#include "forms/scrolling.h"
#include "kvui/scrollbar.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "sheetdialog_fixture.h"
#include "view/sheetbind.h"
#include "view/table.h"

namespace sheetcommand_cases {

using sheettest::seen;

class SheetList : public sheettest::SheetDialog {
protected:
    void TearDown() override
    {
        for (int32_t n = 1; n <= 4; ++n) awUnregisterWin(n);
        SheetDialog::TearDown();
    }
    // Window n shows sheet s (a bound sheet window).
    static void shown(int32_t n, int32_t s)
    {
        ViewWinDesc desc;
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1000 + n));
        ASSERT_EQ(awRegisterWin(n, &desc), 0);
        const int32_t record[7] = {100, 3, 2, 0, 0, 0, 0};
        ASSERT_EQ(awBindSheetView(n, record, s), 0);
    }
    // The scroll bar of the list moved by its thumb to a position.
    void thumbTo(int32_t position)
    {
        steps.push_back([position] {
            kvui::Hwnd bar = nullptr, pane = nullptr;
            bxControlHandle(26, 2, 1, &bar);
            bxPaneHandle(26, 2, &pane);
            ASSERT_NE(bar, nullptr);
            // The thumb dropped there (the bar keeps it within its range).
            kvui::setScrollPos(bar, kvui::SB_CTL, position, true);
            kvui::postMessage(pane, kvui::WM_VSCROLL, kvui::makeWParam(kvui::SB_THUMBPOSITION, position),
                              reinterpret_cast<kvui::LParam>(bar));
        });
    }
    int32_t list(int32_t* sheet)
    {
        int32_t window = 0, event = 0;
        const int32_t r = cwSheetListWindow(&window, &event, sheet);
        int32_t open = 0;
        bxWindowOpenState(26, &open);
        EXPECT_EQ(open, 0);
        return r;
    }
};

TEST_F(SheetList, NothingToChooseShowsItsMessage)
{
    int32_t sheet = -1;
    EXPECT_EQ(list(&sheet), 1);  // no sheets
    EXPECT_EQ(sheet, 0);
    const int32_t s = madeSheet("SHEET1");
    shown(2, s);
    EXPECT_EQ(list(&sheet), 1);  // every sheet shown
    EXPECT_EQ(boxes, (std::vector<std::string>{"切り替え対象のシートがありません。",
                                               "切り替え対象のシートが無いか、既にオープンされています。"}));
}

TEST_F(SheetList, ARowChoosesASheetAWindowDoesNotShow)
{
    std::vector<int32_t> sheets;
    for (int i = 1; i <= 13; ++i) sheets.push_back(madeSheet(("S" + std::to_string(i)).c_str()));
    shown(1, sheets[0]);
    clickCell(26, 1, 2, 2);
    int32_t sheet = 0;
    ASSERT_EQ(list(&sheet), 0);
    EXPECT_EQ(sheet, sheets[2]);  // the second row: S1 is shown, so S3
    // Right button or the close box: no choice, an orderly end.
    clickCell(26, 1, 2, 1, 1, kvui::MouseButton::Right);
    EXPECT_EQ(list(&sheet), 0);
    EXPECT_EQ(sheet, 0);
    // A click below the last listed sheet chooses nothing.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SheetList, ScrollingPastTheEndStopsAtTheLastSheet)
{
    std::vector<int32_t> sheets;
    for (int i = 1; i <= 12; ++i) sheets.push_back(madeSheet(("S" + std::to_string(i)).c_str()));
    // The thumb pulled far down: the list stops with the last sheet in its last row.
    for (int32_t row : {10, 1}) {
        thumbTo(50);
        clickCell(26, 1, 2, row);
        int32_t sheet = 0;
        ASSERT_EQ(list(&sheet), 0);
        EXPECT_EQ(sheet, row == 10 ? sheets.back() : sheets[2]) << row;
    }
}

class Chooser : public SheetList {};

TEST_F(Chooser, ListsTheViewFunctionsAndTheOpenModelWindows)
{
    cwViewChooserOpen();
    ViewChooserState& c = ViewChooserList;
    EXPECT_EQ(std::vector<int32_t>(c.entries, c.entries + c.count), (std::vector<int32_t>{-6, -5, -1, -13, -2, -14, -9, 0}));
    EXPECT_EQ(kv::layers::viewChooserLabel(-6), "アクソメ");
    EXPECT_EQ(kv::layers::viewChooserLabel(0), "―――――");
    // A click on the separator picks nothing; one on "透視" picks -5.
    int32_t entry = -1;
    steps.push_back([] {});
    clickCell(28, 1, 1, 8);
    clickCell(28, 1, 1, 2);
    std::vector<int32_t> picked;
    for (int k = 0; k < 2; ++k) {
        int32_t window = 0, event = 0;
        double point[3] = {};
        do sheettest::SheetDialog::waitEvent(&window, &event, point);
        while (event != 1 && event != 999);
        EXPECT_EQ(cwViewChooserEvent(window, event, &entry), 0);
        picked.push_back(entry);
    }
    EXPECT_EQ(picked, (std::vector<int32_t>{0, -5}));
    EXPECT_EQ(c.markedRow, 2);
    EXPECT_EQ(cwViewChooserEvent(28, 15, &entry), 1);
    int32_t open = 0;
    bxWindowOpenState(28, &open);
    EXPECT_EQ(open, 0);
}

TEST_F(Chooser, ASheetWindowAndAnAlternativeModeAreNeverListed)
{
    // A plan window, a plan window in a plus-1000 mode, a sheet window.
    const int32_t funcs[3] = {1, 1001, 12}, kinds[3] = {3, 3, 1};
    for (int32_t n : {2, 3, 4}) {
        ViewWinDesc desc;
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1000 + n));
        desc.func = funcs[n - 2];
        desc.kind = kinds[n - 2];
        ASSERT_EQ(awRegisterWin(n, &desc), 0);
    }
    cwViewChooserFill();
    const ViewChooserState& c = ViewChooserList;
    ASSERT_EQ(c.count, 9);
    EXPECT_EQ(c.entries[8], 2);
    EXPECT_EQ(kv::layers::viewChooserLabel(2), "平面 1");
    cwViewChooserClose();
}

class SheetCommand : public sheettest::SheetDialog {
protected:
    int32_t run(const std::string& text)
    {
        EXPECT_EQ(acQueueCommandText(text.data(), static_cast<int32_t>(text.size())), 0);
        const int32_t depth = acProgramStackDepth();
        int32_t window = 0, event = 0;
        const int32_t r = CWMAIN(&window, &event);
        EXPECT_EQ(acProgramStackDepth(), depth) << "the program is pulled, nothing more";
        return r;
    }
};

TEST_F(SheetCommand, CommandsWithoutASheetOrOutsideTheTableEnd)
{
    const int32_t s = madeSheet("SHEET1");
    struct Case {
        std::string text;
        int32_t result;
    };
    const Case cases[] = {
        {"OPEN 4 0;", 0}, {"DELETE 2 0;", 0}, {"EDITS 3 0;", 0},
        // The end of the queued text arrives as command 0.
        {"", 10025},
        // The mask and view routines are unbound in this fixture: they end at once.
        {"PASTE; VEDIT; VDEL; MNEW; MDEL; MEDIT;", 10025},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.text), c.result) << c.text;
    EXPECT_EQ(b0KindBlock(1)->groupCount, 1);
    EXPECT_EQ(nameOf(s), "SHEET1");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SheetCommand, TooManyArgumentsAreRefusedWithoutEndingTheProcess)
{
    EXPECT_EQ(run("OPEN 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21;"), 9999);
    EXPECT_EQ(azerr, 9999);
}

TEST_F(SheetCommand, CancellingTheNewSheetLeavesNoSheet)
{
    cancel();
    EXPECT_EQ(run("NEW;"), 10025);
    EXPECT_EQ(b0KindBlock(1)->groupCount, 0);
}

}  // namespace sheetcommand_cases
