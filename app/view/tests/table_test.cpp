// The window table: enumeration order and batches, accessors, defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvtest/viewwindow.h"
#include "view/table.h"

namespace viewtable_test {

using kv::view::table;

class Table : public kvtest::ViewWindows {
protected:
    // Slot 1: plan (3D, kind 3), drawing window, sheet, second-variant view,
    // section (2D model view), a sub-view of the sheet; slot 2: a plan and a sheet.
    void standardSet()
    {
        fake(1, 3, 1);
        fake(2, 2, 11);
        fake(3, 1, 12);
        fake(4, 4, 6);
        fake(5, 3, 9);
        fake(6, 3, 1, 200, 100, 0, 2);
        fake(7, 3, 2, 200, 100, 3);
        fake(8, 1, 12, 200, 100, 0, 2);
        fake(9, 1, 12);
    }
    std::vector<int32_t> all(int32_t filter, int32_t capacity)
    {
        std::vector<int32_t> out, batch(capacity > 0 ? capacity : 1);
        int32_t cursor = 0, count = 0;
        int guard = 0;
        do {
            awEnumWins(filter, batch.data(), capacity, &count, &cursor);
            out.insert(out.end(), batch.begin(), batch.begin() + count);
        } while (cursor != 0 && ++guard < 1000);
        return out;
    }
};

TEST_F(Table, EnumerationOrderAndBatches)
{
    standardSet();
    awCurWin = 1;
    // Current drawing and kind (2D, 3D, second variant), then other kinds
    // (sheets, drawing windows), then other drawings.
    const std::vector<int32_t> expected{5, 1, 7, 4, 3, 9, 2, 6, 8};
    EXPECT_EQ(all(15, 100), expected);
    EXPECT_EQ(all(15, 1), expected);
    EXPECT_EQ(all(15, 2), expected);
    // Without bit 2 the sub-view is left out; without bit 1 the other drawing.
    EXPECT_EQ(all(13, 100), (std::vector<int32_t>{5, 1, 4, 3, 9, 2, 6, 8}));
    EXPECT_EQ(all(6, 100), (std::vector<int32_t>{5, 1, 7, 4, 3, 9, 2}));
}

TEST_F(Table, SheetWindowCurrent)
{
    standardSet();
    awCurWin = 3;
    EXPECT_EQ(all(2, 100), (std::vector<int32_t>{3}));
    EXPECT_EQ(all(8, 100), (std::vector<int32_t>{3, 9}));
    EXPECT_EQ(all(15, 100), (std::vector<int32_t>{3, 9, 2, 5, 1, 7, 4, 8, 6}));
    int32_t list[1] = {-1}, count = 5, cursor = 0;
    awEnumWins(2, list, 0, &count, &cursor);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(cursor, 0);
}

TEST_F(Table, NoCurrentWindowListsOtherKindsOnly)
{
    standardSet();
    awCurWin = 0;
    // Kind 0 is nobody's: group 0 is empty, every window has an "other" kind.
    EXPECT_TRUE(all(2, 100).empty());
    EXPECT_EQ(all(15, 100).size(), 9u);
}

TEST_F(Table, Accessors)
{
    standardSet();
    table().awWinDrawMode[2] = 1;
    int32_t mode = -5;
    awGetDrawMode(7, &mode);
    EXPECT_EQ(mode, 1);  // the sub-view follows its sheet window
    EXPECT_EQ(awGetDrawScale(), 1.0);
    awCurWin = 1;
    table().drawScale[0] = 2.5;
    EXPECT_EQ(awGetDrawScale(), 2.5);
    table().sheetNo[2] = 4;
    EXPECT_EQ(awGetSheetNo(3), 4);
    EXPECT_EQ(awGetSheetNo(0), 0);
    EXPECT_EQ(awGetSheetNo(-3), 0);
    EXPECT_EQ(awSetJournalFlags(1), 1);
    EXPECT_EQ(awGetJournalFlags(), 1);
    EXPECT_EQ(awGetWinFunc(4), 6);
    EXPECT_EQ(awWinFunc(4), 6);
}

TEST_F(Table, NumbersOutsideTheTableAreFreeSlots)
{
    int32_t kind = 9;
    for (int32_t n : {0, -1, 101, 1000}) {
        awGetWinKind(n, &kind);
        EXPECT_EQ(kind, 0) << n;
        EXPECT_EQ(awGetWinFunc(n), 0) << n;
        azerr = 0;
        EXPECT_EQ(awRegisterWin(n, nullptr), 2) << n;
        int32_t mode = 7;
        awGetDrawMode(n, &mode);
        EXPECT_EQ(mode, 0);
    }
    // A parent that is no open sheet window is refused.
    EXPECT_EQ(fake(5, 3, 1, 100, 100, 4), 0);
    EXPECT_EQ(azerr, 2);
}

TEST_F(Table, DefaultFrames)
{
    double frame[12], plan[12];
    awGetDefaultFrame(13, frame);
    awGetDefaultFrame(1, plan);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(frame[k], plan[k]);
    awGetDefaultFrame(6, frame);
    EXPECT_EQ(frame[0], -48000);
    EXPECT_EQ(frame[1], -55000);
    EXPECT_EQ(frame[2], 68415);
    awGetDefaultFrame(1014, frame);
    EXPECT_EQ(frame[1], -30000);  // the alternative mode of 14 is function 2's frame
    fake(1, 3, 5);
    EXPECT_EQ(table().viewOptions[0][0], 2);
    EXPECT_EQ(table().renderSwitches[0], (std::array<int32_t, 3>{1, 1, 0}));
    EXPECT_EQ(table().drawScaleRatio[0], 0.005);
}

int32_t notComment(int32_t) { return 0; }

TEST_F(Table, ServicesOnTheirDefaults)
{
    const std::vector<std::string> all = kv::lateNames(kv::unboundEntries(awViewServices()));
    EXPECT_EQ(all.size(), sizeof(ViewServices) / sizeof(void*));
    EXPECT_EQ(awViewServices().isCommentFig(1), 2);
    ViewServices s{};
    s.isCommentFig = notComment;
    awSetViewServices(&s);
    EXPECT_EQ(kv::lateNames(kv::unboundEntries(awViewServices())).size(), all.size() - 1);
    EXPECT_EQ(awViewServices().isCommentFig(1), 0);
    EXPECT_NE(awViewServices().reapplyLights, nullptr);  // the others keep their defaults
}

}  // namespace viewtable_test
