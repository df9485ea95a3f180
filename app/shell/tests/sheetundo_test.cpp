// A change of sheet entries is replayed by undo and redo through the sheet
// windows' callback, with the mode and the sheet it changed.
#include <vector>

#include "shell/recent.h"
#include "undo_fixture.h"

namespace kvshell_sheetundo_test {

std::vector<std::vector<int32_t>>& replays()
{
    static std::vector<std::vector<int32_t>> r;
    return r;
}

class SheetEntryUndo : public kvshell_undo_test::UndoTest {
protected:
    void SetUp() override
    {
        UndoTest::SetUp();
        replays().clear();
        b1ResetRecentList();
        ShellServices s = shellServices();
        s.awSheetEntryUndo = [](const int32_t* words, int32_t n) {
            replays().emplace_back(words, words + n);
            return int32_t{0};
        };
        setShellServices(&s);
    }
    void TearDown() override
    {
        b1ResetRecentList();
        UndoTest::TearDown();
    }
};

TEST_F(SheetEntryUndo, AnOpenedAndARenamedSheetReplayNewestFirst)
{
    ShellServices s = shellServices();
    s.b0SheetName = [](int32_t, char* buffer, int32_t, int32_t* length) {
        buffer[0] = 'A';
        *length = 1;
        return int32_t{0};
    };
    setShellServices(&s);
    ASSERT_EQ(undo_begin("sheet"), 0);
    updateSheetMenuEntries(1, 7, 3, 1);
    updateSheetMenuEntries(3, 7, 3, 0);
    updateSheetMenuEntries(2, 7, 0, 0);  // no sheet: nothing to replay
    ASSERT_EQ(undo_end_plain(), 0);
    ASSERT_EQ(undo_back(1), 0);
    // Each replay gets the change as the view's undo reads it: kind, window, sheet, state.
    EXPECT_EQ(replays(), (std::vector<std::vector<int32_t>>{{3, 7, 3, 0}, {1, 7, 3, 1}}));
}

}  // namespace kvshell_sheetundo_test
