// Window checks, selection keys and the display-limit boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hlwa4/area.h"
#include "kvtest/viewwindow.h"
#include "view/checks.h"
#include "view/glbind.h"

namespace viewchecks_test {

using kv::view::table;

class Checks : public kvtest::ViewWindows {};

TEST_F(Checks, WindowChecks)
{
    fake(1, 3, 1);
    table().propArea[0] = 0;
    struct Case {
        int32_t n;
        int32_t check, onscreen;
    };
    // Zero, negative, 101 and the unopened window 2 all give 2. Window 1 passes the plain check
    // but gives 1 on screen, so the two checks differ for a window set up by fake.
    const Case cases[] = {{0, 2, 2}, {-4, 2, 2}, {101, 2, 2}, {2, 2, 2}, {1, 0, 1}};
    for (const Case& c : cases) {
        // Cleared before each call, so the value read afterwards was stored by that call; it must
        // equal the returned code, 0 included.
        azerr = 0;
        EXPECT_EQ(awCheckWin(c.n), c.check) << c.n;
        EXPECT_EQ(azerr, c.check) << c.n;
        azerr = 0;
        EXPECT_EQ(awCheckWinOnscreen(c.n), c.onscreen) << c.n;
        EXPECT_EQ(azerr, c.onscreen) << c.n;
    }
    // A placeholder of a layout restore: only registered.
    WinRestoreMode = 1;
    fake(2, 3, 1);
    EXPECT_EQ(table().propArea[1], -1);
    EXPECT_EQ(awCheckWin(2), 1);
    EXPECT_EQ(awCheckWinOnscreen(2), 1);
    awSelectGL(2, 0);
    EXPECT_EQ(awGlWin, 0);  // nothing to bind on
    WinRestoreMode = 0;
    // The same window passes once the restore mode is off, though the test has stored nothing in
    // its propArea entry since.
    EXPECT_EQ(awCheckWin(2), 0);
}

TEST_F(Checks, SelectionKeysAndTheBoundContext)
{
    // The count starts at 9 so that the 0 expected with no window open must have been written by
    // the call.
    int32_t keys[2] = {-1, -1}, count = 9;
    awGetWinDbScope(0, keys, &count);
    EXPECT_EQ(count, 0);
    fake(3, 3, 1);
    // The first number is the count and the keys follow it: two keys, 5 and 9. Window 3 has index
    // 2.
    table().selectKeys[2] = {2, 5, 9};
    awGetWinDbScope(0, keys, &count);  // the first open window
    EXPECT_EQ(count, 2);
    EXPECT_EQ(keys[0], 5);
    EXPECT_EQ(keys[1], 9);
    awGetWinDbScope(101, keys, &count);
    EXPECT_EQ(count, 0);
    awGlWin = 3;
    awGlOwner = 4;
    int32_t w = 0, o = 0;
    awGetCurGL(&w, &o);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(o, 4);
}

// An area pool of one fixed cell of 21 words holding boxes of kinds 1, 2, 1.
class LimitBoxes : public kvtest::ViewWindows {
protected:
    // The base set-up runs first because fake and the table need it. The 21 words are three boxes
    // of seven: a kind, then six floats.
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        fake(1, 3, 1);
        desc_ = {4, 4, 0, 21, 1, 1, 0, 0};
        cells_.assign(4 * 21, 0);
        int32_t cell = 0;
        ASSERT_EQ(m_a0ga(desc_.data(), cells_.data(), &cell), 0);
        std::vector<int32_t> words;
        for (int32_t kind : {1, 2, 1}) {
            words.push_back(kind);
            for (int k = 0; k < 6; ++k) {
                // The word count grows with each push, so the values climb by 2 within a box: 11
                // to 21, 28 to 38 and 25 to 35. All eighteen differ, so a value picked from the
                // wrong place shows up.
                const float v = static_cast<float>(10 * kind + k + words.size());
                int32_t bits;
                // The words keep the float's bit pattern; a plain conversion to int32_t would
                // store its integer value instead.
                std::memcpy(&bits, &v, 4);
                words.push_back(bits);
            }
        }
        ASSERT_EQ(m_a0putn(desc_.data(), cells_.data(), cell, 1, 21, words.data()), 0);
        // The window's entry pairs the cell with its number of boxes.
        table().limitBoxArea[0] = {cell, 3};
        awSetLimitBoxPool(desc_.data(), cells_.data());
    }
    void TearDown() override
    {
        // The pool was given pointers into this fixture's vectors, so it is detached before they
        // are destroyed.
        awSetLimitBoxPool(nullptr, nullptr);
        kvtest::ViewWindows::TearDown();
    }
    std::vector<int32_t> desc_, cells_;
};

TEST_F(LimitBoxes, Modes)
{
    struct Case {
        int32_t mode;
        std::vector<int32_t> kinds;
    };
    // Mode 0 returns all three boxes with each kind given as 1, mode 1 returns them with their
    // stored kinds, mode 2 keeps kind 1 and mode 3 keeps kind 2.
    const Case cases[] = {{0, {1, 1, 1}}, {1, {1, 2, 1}}, {2, {1, 1}}, {3, {2}}};
    for (const Case& c : cases) {
        int32_t boxes[21] = {}, count = -1;
        ASSERT_EQ(awgboxx(c.mode, 1, boxes, 3, &count), 0) << c.mode;
        std::vector<int32_t> kinds;
        for (int32_t i = 0; i < count; ++i) kinds.push_back(boxes[7 * i]);
        EXPECT_EQ(kinds, c.kinds) << c.mode;
    }
    int32_t boxes[21], count = 0;
    azerr = 0;
    // Capacity counts boxes, not words: room for two fails on the three stored, and below room for
    // one fails on the two that mode 2 selects.
    EXPECT_EQ(awGetLimitBoxes(1, boxes, 2, &count), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(awgboxx(2, 1, boxes, 1, &count), 1);
    // As kinds and doubles: the second kind-1 box is the third stored.
    int32_t kinds[3];
    double values[18];
    ASSERT_EQ(awgbox0(1, kinds, values, 3, &count), 0);
    ASSERT_EQ(count, 2);
    // Each box gives six doubles, so index 6 is the first value of the second box returned. Its
    // kind was the fifteenth word pushed, hence 10 + 0 + 15 = 25.
    EXPECT_EQ(values[6], 10 + 0 + 15);
    // No boxes, or no pool: count 0 in every mode.
    fake(2, 3, 1);
    for (int32_t mode = 0; mode < 4; ++mode) {
        EXPECT_EQ(awgboxx(mode, 2, boxes, 3, &count), 0);
        EXPECT_EQ(count, 0);
    }
    // Window 1 still has its cell and count of 3 in the table; without a pool the result is an
    // empty success, not an error.
    awSetLimitBoxPool(nullptr, nullptr);
    EXPECT_EQ(awgboxx(0, 1, boxes, 3, &count), 0);
    EXPECT_EQ(count, 0);
}

}  // namespace viewchecks_test
