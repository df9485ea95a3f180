// Window backgrounds: the rectangle's words and the placement by fit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hlwaz/status.h"
#include "view/background.h"

namespace background_test {

// The first of the two 32-bit integers packed in a word; memcpy reads them without breaking the
// aliasing rules.
int32_t lo(double w)
{
    int32_t v[2];
    std::memcpy(v, &w, sizeof v);
    return v[0];
}
int32_t hi(double w)
{
    int32_t v[2];
    std::memcpy(v, &w, sizeof v);
    return v[1];
}

TEST(BackRect, FortySevenWordsOrNone)
{
    std::vector<double> buffer(47, 7.0);
    int32_t length = -1;
    const double corner[3] = {-1, -2, 0};
    azerr = 0;
    // One word short of 47: the call fails and must leave the sevens in the buffer.
    EXPECT_EQ(awBackRect(corner, 2, 4, -55, buffer.data(), 46, &length), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(buffer[0], 7.0) << "no words";
    ASSERT_EQ(awBackRect(corner, 2, 4, -55, buffer.data(), 47, &length), 0);
    EXPECT_EQ(length, 47);
    // A count gives the words after its head, so 2 + 15 + 1 = 18 is the next head. The one at 30
    // lies inside the block at 29, which ends at 29 + 16 + 1 = 46.
    const struct {
        int32_t at, code, count;
    } heads[] = {{0, 82, 1}, {2, 83, 15}, {18, 84, 7}, {26, 72, 2}, {29, 25, 16}, {30, 8, 12}, {46, 82, 0}};
    for (const auto& h : heads) {
        EXPECT_EQ(lo(buffer[static_cast<size_t>(h.at)]), h.code) << h.at;
        EXPECT_EQ(hi(buffer[static_cast<size_t>(h.at)]), h.count) << h.at;
    }
    EXPECT_EQ(lo(buffer[1]), -55) << "the texture";
    EXPECT_EQ(buffer[4], 2);
    EXPECT_EQ(buffer[5], 4);
    EXPECT_EQ(buffer[6], -1);
    EXPECT_EQ(buffer[7], -2);
    // The face's third corner and its normal.
    EXPECT_EQ(buffer[37], 1);
    EXPECT_EQ(buffer[38], 2);
    EXPECT_EQ(buffer[45], 1);
}

TEST(BackPlacement, StretchCoverAndContain)
{
    // The window is 800 by 400, the image 400 square, and the full window spans -1 to 1. Fit 1
    // doubles the image to 800 by 800, twice the window's height, hence size 4 from -2. Fit 2
    // keeps 400 by 400, half the width, hence size 1 from -0.5.
    const struct {
        int32_t fit;
        double corner[2], size[2];
    } cases[] = {{0, {-1, -1}, {2, 2}}, {1, {-1, -2}, {2, 4}}, {2, {-0.5, -1}, {1, 2}}};
    for (const auto& c : cases) {
        double corner[2], size[2];
        awBackPlacement(c.fit, 800, 400, 400, 400, corner, size);
        EXPECT_DOUBLE_EQ(corner[0], c.corner[0]) << c.fit;
        EXPECT_DOUBLE_EQ(corner[1], c.corner[1]) << c.fit;
        EXPECT_DOUBLE_EQ(size[0], c.size[0]) << c.fit;
        EXPECT_DOUBLE_EQ(size[1], c.size[1]) << c.fit;
    }
}

}  // namespace background_test
