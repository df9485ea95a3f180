// Paper sizes of the sheets and the paper-frame stream built from them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "hlwaz/status.h"
#include "view/paperframe.h"
#include "view/services.h"

namespace commands_paperframe_test {
namespace {

// For paper 4, orientation 1 gives 297 then 210 and orientation 2 gives 210 then 297. Papers -1
// and 22 and orientations 0 and 3 return 1, and the sizes stay 0.
TEST(PaperSize, OrientationOneGivesTheLongSideFirstAndBadInputsAreRefused)
{
    struct Case {
        int32_t paper, orientation, result;
        double first, second;
    };
    const Case cases[] = {
        {3, 2, 0, 297, 420}, {3, 1, 0, 420, 297},    {0, 1, 0, 1189, 841}, {4, 1, 0, 297, 210}, {4, 2, 0, 210, 297},
        {10, 2, 0, 26, 37},  {11, 1, 0, 1456, 1030}, {15, 1, 0, 364, 257}, {21, 2, 0, 32, 45},  {-1, 1, 1, 0, 0},
        {22, 1, 1, 0, 0},    {4, 0, 1, 0, 0},        {4, 3, 1, 0, 0},
    };
    for (const Case& c : cases) {
        double size[2] = {0, 0};
        // Cleared for each case, so a code left by the case before cannot pass for this one's.
        azerr = 0;
        EXPECT_EQ(brPaperSize(c.paper, c.orientation, size), c.result) << c.paper << " " << c.orientation;
        EXPECT_EQ(azerr, c.result) << c.paper << " " << c.orientation;
        EXPECT_EQ(size[0], c.first);
        EXPECT_EQ(size[1], c.second);
    }
}

// An empty service table is enough to build the stream, and TearDown takes it out again.
class PaperFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ViewServices s{};
        awSetViewServices(&s);
    }
    void TearDown() override { awSetViewServices(nullptr); }
};

TEST_F(PaperFrame, A4PortraitAndScaledLandscapeGiveThePaperAndItsRange)
{
    const double margins[4] = {10, 20, 10, 5};  // top, left, bottom, right
    double out[18];
    int32_t words = 0;
    ASSERT_EQ(awPaperFrameStream(4, 1, margins, 1, out, 18, &words), 0);
    EXPECT_EQ(words, 18);
    int32_t header[2];
    // A record is one header word holding two 32-bit integers, then eight doubles for four
    // corners. Two records make 18 words, so the second header is at out[9].
    std::memcpy(header, &out[0], 8);
    EXPECT_EQ(header[0], 10008);
    EXPECT_EQ(header[1], 8);
    std::memcpy(header, &out[9], 8);
    EXPECT_EQ(header[0], 10008);
    const double paper[8] = {0, 0, 210, 0, 210, 297, 0, 297};
    // The margins cut the 210 by 297 sheet to x from 20 to 210 - 5 = 205 and y from 10 to 297 - 10
    // = 287. The corners run in the same order as those of the paper.
    const double range[8] = {20, 10, 205, 10, 205, 287, 20, 287};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out[1 + i], paper[i]) << i;
        EXPECT_EQ(out[10 + i], range[i]) << i;
    }
    ASSERT_EQ(awPaperFrameStream(4, 2, margins, 100, out, 18, &words), 0);
    EXPECT_EQ(out[3], 29700);
    EXPECT_EQ(out[6], 21000);
    EXPECT_EQ(out[10], 2000);
    EXPECT_EQ(out[12], 29200);  // (297 - 5) * 100
    EXPECT_EQ(out[15], 20000);  // (210 - 10) * 100
}

TEST_F(PaperFrame, RefusalsWriteNoWords)
{
    const double margins[4] = {0, 0, 0, 0};
    double out[19];
    // Starts at 7 so that the 0 expected after the refusal shows a real write.
    int32_t words = 7;
    EXPECT_EQ(awPaperFrameStream(22, 1, margins, 1, out, 18, &words), 1);
    EXPECT_EQ(words, 0);
    EXPECT_EQ(awPaperFrameStream(4, 3, margins, 1, out, 18, &words), 1);
    EXPECT_EQ(awPaperFrameStream(4, 1, margins, 0, out, 18, &words), 1);
    // The first test passes with 18, so 19 shows that a longer length is refused as well.
    EXPECT_EQ(awPaperFrameStream(4, 1, margins, 1, out, 19, &words), 1);
    EXPECT_EQ(azerr, 1);
}

}  // namespace
}  // namespace commands_paperframe_test
