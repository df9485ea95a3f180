// Drag outlines: the geometry form up to 20 elements, boxes of 52 words
// beyond, one overall box when the boxes do not fit; and the selection box
// without a current window.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "edit/edithooks.h"
#include "edit/outline.h"
#include "editinput_fixture.h"
#include "hlwaz/status.h"
#include "view/table.h"

namespace {

int32_t& boxAsks()
{
    static int32_t n = 0;
    return n;
}

class OutlineTest : public edittest::EditInputWindows {
protected:
    void SetUp() override
    {
        EditInputWindows::SetUp();
        boxAsks() = 0;
        ASSERT_EQ(fake(1, 3, 1), 1);
        kv::edit::EditBoxHooks e = kv::edit::editBoxHooks();
        // Element i: the unit box at (i, 0, 0).
        e.aqElemBoxB = [](int32_t number, double* box) {
            ++boxAsks();
            const double b[6] = {double(number), 0, 0, number + 1.0, 1, 1};
            std::copy(b, b + 6, box);
            return int32_t{0};
        };
        kv::edit::setEditBoxHooks(&e);
    }
    static std::vector<int32_t> numbers(int32_t n)
    {
        std::vector<int32_t> v(static_cast<size_t>(n));
        std::iota(v.begin(), v.end(), 1);
        return v;
    }
};

TEST_F(OutlineTest, BoxesBeyondTwentyAndOneBoxWhenTheyDoNotFit)
{
    std::vector<double> buffer(30 * kBoxOutlineWords);
    int32_t words = -1;
    // 20 elements take the geometry form: no box is asked for.
    auto n20 = numbers(20);
    ASSERT_EQ(b0rbbc(1, n20.data(), 20, buffer.data(), static_cast<int32_t>(buffer.size()), &words), 0);
    EXPECT_EQ(boxAsks(), 0);
    // 21: one box outline each.
    auto n21 = numbers(21);
    ASSERT_EQ(b0rbbc(1, n21.data(), 21, buffer.data(), static_cast<int32_t>(buffer.size()), &words), 0);
    EXPECT_EQ(boxAsks(), 21);
    EXPECT_EQ(words, 21 * kBoxOutlineWords);
    // Room for 10 boxes: the overall box alone, spanning x 1 to 22.
    ASSERT_EQ(b0rbbc(1, n21.data(), 21, buffer.data(), 10 * kBoxOutlineWords, &words), 0);
    ASSERT_EQ(words, kBoxOutlineWords);
    double lo = 1e9, hi = -1e9;
    for (int32_t i = 1; i < 31; i += 3) {
        lo = std::min(lo, buffer[static_cast<size_t>(i)]);
        hi = std::max(hi, buffer[static_cast<size_t>(i)]);
    }
    EXPECT_DOUBLE_EQ(lo, 1);
    EXPECT_DOUBLE_EQ(hi, 22);
}

TEST_F(OutlineTest, SelectionBoxWithoutACurrentWindowStaysEmpty)
{
    awCurWin = 0;
    double box[6] = {azdmax, azdmax, azdmax, azdmin, azdmin, azdmin};
    const int32_t some[2] = {1, 2};
    b0SelBox(0, box, some, 2);
    EXPECT_EQ(box[0], azdmax);
    EXPECT_EQ(box[3], azdmin);
}

}  // namespace
