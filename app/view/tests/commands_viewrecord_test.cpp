// The window view record: its fixed and variable groups at their offsets,
// the partner and maximised cases, the room checked group by group, the
// settings mode and the all-windows form's parent positions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kvtest/viewwindow.h"
#include "view/checks.h"
#include "view/history.h"
#include "view/limits.h"
#include "view/sessionrec.h"
#include "view/viewrecord.h"

namespace commands_viewrecord_test {
namespace {

using kv::view::table;

int32_t i32(const std::vector<int64_t>& w, size_t at)
{
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(w.data()) + at, 4);
    return v;
}
double f64(const std::vector<int64_t>& w, size_t at)
{
    double v;
    std::memcpy(&v, reinterpret_cast<const char*>(w.data()) + at, 8);
    return v;
}

class ViewRecord : public kvtest::ViewWindows {
protected:
    std::vector<int64_t> words = std::vector<int64_t>(4000, -1);
    int32_t written = -1;
    int32_t write(int32_t n, int32_t room) { return awWinViewRecord(n, words.data(), room, &written); }
};

TEST_F(ViewRecord, APlainWindowHoldsTheFixedPartAndThreeVariableGroups)
{
    ASSERT_EQ(fake(1, 3, 4), 1);
    awCurWin = 1;
    table().moveFlags[0] = 5;
    table().drawScaleRatio[0] = 0.01;
    table().drawScale[0] = 2.5;
    table().styleByte[0] = 0xC8;
    ASSERT_EQ(write(1, 200), 0);
    EXPECT_EQ(written, 96);
    EXPECT_EQ(i32(words, 0), 20036);
    EXPECT_EQ(i32(words, 4), 95);
    EXPECT_EQ(i32(words, 8), 4);
    EXPECT_EQ(i32(words, 632), 5);
    EXPECT_EQ(i32(words, 636), 1);
    EXPECT_EQ(i32(words, 660), 1);
    EXPECT_EQ(i32(words, 640), 0);
    // Reference scale and kind, view byte (zero-extended) and drawing scale, clip.
    EXPECT_DOUBLE_EQ(f64(words, 696), 0.01);
    EXPECT_EQ(i32(words, 704), 3);
    EXPECT_EQ(i32(words, 712), 0xC8);
    EXPECT_EQ(i32(words, 716), 1);
    EXPECT_DOUBLE_EQ(f64(words, 720), 2.5);
    EXPECT_EQ(i32(words, 728), 0);
}

TEST_F(ViewRecord, PartnerWordsOnlyInTheMastersRecord)
{
    ASSERT_EQ(fake(1, 3, 1), 1);
    ASSERT_EQ(fake(2, 3, 4), 2);
    awCurWin = 1;
    awPartnerPair[0] = 1;
    awPartnerPair[1] = 2;
    ASSERT_EQ(write(1, 200), 0);
    EXPECT_EQ(i32(words, 640), 1);
    EXPECT_EQ(i32(words, 644), 2);
    ASSERT_EQ(write(2, 200), 0);
    EXPECT_EQ(i32(words, 640), 0);
    EXPECT_EQ(i32(words, 644), 0);
    awPartnerPair[0] = awPartnerPair[1] = 0;
}

TEST_F(ViewRecord, AMaximisedWindowRecordsItsRestoredRectangleAndItsBox)
{
    ASSERT_EQ(fake(1, 3, 1), 1);
    awCurWin = 1;
    auto& t = table();
    t.shownMaximised[0] = 1;
    t.clientRect[0] = {0, 400, 800, 0};
    t.restoreRect[0] = {10, 210, 410, 10};  // half the width and height
    t.viewExtents[0] = {-400, -200, 400, 200};
    ASSERT_EQ(write(1, 200), 0);
    EXPECT_EQ(i32(words, 64), 10);
    EXPECT_EQ(i32(words, 68), 210);
    EXPECT_EQ(i32(words, 72), 410);
    EXPECT_EQ(i32(words, 76), 10);
    EXPECT_DOUBLE_EQ(f64(words, 80), -200);
    EXPECT_DOUBLE_EQ(f64(words, 88), -100);
    EXPECT_DOUBLE_EQ(f64(words, 96), 200);
    EXPECT_DOUBLE_EQ(f64(words, 104), 100);
    EXPECT_EQ(i32(words, 624), 1);
}

TEST_F(ViewRecord, AWindowOfAnotherDrawingWritesNothing)
{
    ASSERT_EQ(fake(1, 3, 1), 1);
    ASSERT_EQ(fake(2, 3, 1, 200, 100, 0, 2), 2);
    awCurWin = 1;
    EXPECT_EQ(write(2, 200), 0);
    EXPECT_EQ(written, 0);
}

// Every room short of the whole record fails, whichever group it cuts,
// also with a limit box and a parent's own box in the record.
TEST_F(ViewRecord, ARoomOneWordShortFailsAtEveryGroup)
{
    ASSERT_EQ(fake(1, 1, 12), 1);
    ASSERT_EQ(fake(2, 3, 1, 200, 100, 1), 2);
    awCurWin = 1;
    const int32_t box[7] = {1, 0, 0, 0, 0x3f800000, 0x3f800000, 0x3f800000};
    ASSERT_EQ(awAddLimitBox(1, 2, box), 0);
    ASSERT_EQ(write(2, 400), 0);
    const int32_t whole = written;
    EXPECT_EQ(whole, 96 + 4 + 5);  // the parent's box, one limit box
    EXPECT_EQ(i32(words, 652), 1);
    EXPECT_EQ(i32(words, 744), 1);  // one box after the own box
    EXPECT_EQ(i32(words, 752), 1);  // its kind
    for (int32_t room = 0; room < whole; ++room) {
        azerr = 0;
        EXPECT_EQ(write(2, room), 1) << room;
        EXPECT_EQ(azerr, 1) << room;
    }
}

TEST_F(ViewRecord, TheAllWindowsFormWritesSettingsThenWindowsWithParentPositions)
{
    ASSERT_EQ(fake(1, 1, 12), 1);
    ASSERT_EQ(fake(2, 1, 12, 200, 100, 1), 2);
    awCurWin = 1;
    table().viewOptions[0][1] = table().viewOptions[1][1] = 2;
    ASSERT_EQ(awSaveViewRecords(words.data(), 4000, &written), 0);
    std::vector<int32_t> tags;
    std::vector<size_t> at;
    for (int32_t p = 0; p < written; p += i32(words, 8 * static_cast<size_t>(p) + 4) + 1) {
        tags.push_back(i32(words, 8 * static_cast<size_t>(p)));
        at.push_back(8 * static_cast<size_t>(p));
    }
    ASSERT_EQ(tags, (std::vector<int32_t>{20014, 20015, 20030, 20036, 20036}));
    // The sheet window is written first: its sub-view's parent word is 0 + 3.
    EXPECT_EQ(i32(words, at[3] + 660), 1);
    EXPECT_EQ(i32(words, at[4] + 660), 2);
    EXPECT_EQ(i32(words, at[4] + 652), 3);

    awWinStoreMode = 1;
    ASSERT_EQ(awSaveViewRecords(words.data(), 4000, &written), 0);
    EXPECT_EQ(written, 12);
    awWinStoreMode = 0;
}

}  // namespace
}  // namespace commands_viewrecord_test
