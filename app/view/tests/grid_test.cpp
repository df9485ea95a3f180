// Grid and axes streams, grid density and the axis marks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/agoptions.h"
#include "kvtest/viewwindow.h"
#include "view/grid.h"
#include "view/overlayhooks.h"

namespace viewgrid_test {

using kv::view::table;

// Overlays one 8-byte stream word: a record opens with such a pair, and `count` is the number of
// further words that belong to it.
struct Header {
    int32_t code, count;
};
// Copies the bytes with memcpy because reading a double through an int32_t pointer would be
// undefined behaviour.
Header headerOf(double w)
{
    Header h;
    std::memcpy(&h, &w, 8);
    return h;
}

// The records of a stream: (code, offset of the header).
std::vector<std::pair<int32_t, int32_t>> records(const double* s, int32_t words)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t at = 0; at < words;) {
        const Header h = headerOf(s[at]);
        out.push_back({h.code, at});
        // The header is not part of its own count, so a record with count 18 moves the walk on by
        // 19 words.
        at += 1 + h.count;
    }
    return out;
}

int32_t lineLines() { return 0; }

// The renderer's grid option 21 at 1 (a grid of lines) while it lives.
struct LinesGrid {
    // Holds the option as found. The destructor puts it back even when a failed ASSERT leaves the
    // test early.
    int32_t kept = 0;
    LinesGrid()
    {
        agGetIntOption(21, &kept);
        agSetIntOption(21, 1);
    }
    ~LinesGrid() { agSetIntOption(21, kept); }
};

class Grid : public kvtest::ViewWindows {};

TEST_F(Grid, BareWorkPlaneRecord)
{
    fake(1, 3, 1);
    fake(2, 1, 12);
    double s[100];
    int32_t count = 0;
    awBuildGrid(2, 1, s, 100, &count);
    // 19 words are one header and 18 data words, so this record is the whole stream.
    ASSERT_EQ(count, 19);
    EXPECT_EQ(headerOf(s[0]).code, 45);
    EXPECT_EQ(headerOf(s[0]).count, 18);
    const double tail[6] = {-24000, -24000, 24000, 24000, 2000, 2000};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(s[13 + k], tail[k]);
    awBuildGrid(-2, 2, s, 100, &count);
    ASSERT_EQ(count, 13);
    EXPECT_EQ(headerOf(s[0]).code, 10045);
    // Eight words cannot hold the record. The builder then reports 0 words, not a partial stream.
    awBuildGrid(1, 1, s, 8, &count);
    EXPECT_EQ(count, 0);
}

TEST_F(Grid, FullGridWithHalfAxes)
{
    fake(1, 3, 1);
    double s[100];
    int32_t count = 0;
    awBuildGrid(1, 1, s, 100, &count);
    ASSERT_GT(count, 0);
    std::vector<int32_t> codes;
    for (auto [code, at] : records(s, count)) codes.push_back(code);
    // Dots (marker and colour), plane, pull; lines push, line type 5, three
    // negative half axes, pull 2, line type 1, three positive, pull.
    const std::vector<int32_t> expected{137, 71, 74, 45, 138, 137, 73, 74, 76, 137, 73, 5, 5, 5,
                                        138, 73, 5, 5, 5, 138};
    EXPECT_EQ(codes, expected);
}

// X runs from 1000 to 5000 and misses 0, Y runs from -2000 to 2000 and holds it. So only the line
// along X at y = 0 is drawn.
TEST_F(Grid, OnlyTheRangeThatHoldsZeroGetsAxes)
{
    fake(1, 3, 1);
    table().gridXMin[0] = 1000;
    table().gridXMax[0] = 5000;
    table().gridYMin[0] = -2000;
    table().gridYMax[0] = 2000;
    const LinesGrid lines;
    double s[100];
    int32_t count = 0;
    awBuildGrid(1, 1, s, 100, &count);
    ASSERT_GT(count, 0);
    int32_t lineType = 1;
    std::vector<std::pair<double, int32_t>> segments;  // end x, line type in force
    for (auto [code, at] : records(s, count)) {
        // The line type is the first int32 of the data word and stays in force for later segments,
        // so the walk has to carry it along.
        if (code == 73) lineType = headerOf(s[at + 1]).code;
        if (code == 5) {
            EXPECT_EQ(s[at + 5], 0);
            EXPECT_EQ(s[at + 6], 0);
            // Words 4 to 6 of a segment are its end point. The type 5 half ends at the lower bound
            // 1000, the type 1 half at 5000.
            segments.push_back({s[at + 4], lineType});
        }
    }
    EXPECT_EQ(segments, (std::vector<std::pair<double, int32_t>>{{1000, 5}, {5000, 1}}));
    // Neither range holds 0: no axis records at all.
    table().gridYMin[0] = 100;
    awBuildGrid(1, 1, s, 100, &count);
    EXPECT_EQ(count, 9 + 19 + 2);
}

TEST_F(Grid, Density)
{
    fake(1, 3, 1);
    table().viewScale[0] = 0.01;
    mySetScreenPixels(1000, 1000);
    mySetScreenSizeMm(250, 250);
    // 1000 pixels on 250 mm are 4 a millimetre. At scale 0.01 a pixel is 25 units, so 80 pixels
    // are 2000 units.
    EXPECT_EQ(awGridTooDense(1, 0), 0);  // 80 pixels apart
    table().gridSpan[0] = 10;
    EXPECT_EQ(awGridTooDense(1, 1), 1);  // 8 pixels apart
    // The same spacing counts as too dense only when the second argument is 1.
    EXPECT_EQ(awGridTooDense(1, 0), 0);
}

TEST_F(Grid, Axes)
{
    fake(1, 2, 11);
    fake(2, 4, 6);
    fake(3, 3, 1);
    double s[210];
    // Starts at -1 so that the 0 expected next must have been written by the call.
    int32_t count = -1;
    awBuildAxes(1, 1, s, 210, &count);
    EXPECT_EQ(count, 0);
    awBuildAxes(1, 2, s, 210, &count);
    EXPECT_EQ(count, 0);
    awBuildAxes(1, 3, s, 210, &count);
    ASSERT_GT(count, 0);
    EXPECT_EQ(headerOf(s[1]).code, 11);  // the first push encloses its 11 words
    int texts = 0, segments = 0;
    for (auto [code, at] : records(s, count)) {
        texts += code == 47;
        segments += code == 5;
    }
    EXPECT_EQ(texts, 3);
    EXPECT_EQ(segments, 6);
    int32_t bare = 0;
    awBuildAxes(2, 3, s, 210, &bare);
    EXPECT_LT(bare, count);
    // As with the grid, a buffer that is too short gives a count of 0.
    awBuildAxes(1, 3, s, 100, &count);
    EXPECT_EQ(count, 0);
}

std::vector<int32_t> gDeleted;
void spyDelete(const int32_t* windows, const int32_t* ids, int32_t n)
{
    // Packs window and mark into one number: mark 7 of window 1 becomes 107, mark 8 of window 2
    // becomes 208.
    for (int32_t k = 0; k < n; ++k) gDeleted.push_back(100 * windows[k] + ids[k]);
}

TEST_F(Grid, AxisMarks)
{
    // Cleared first, so the 2 read below comes from the refused call.
    azerr = 0;
    EXPECT_EQ(awDropAxisMarks(0, 1), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(awDropAxisMarks(1, 0), 2);
    fake(1, 3, 1);
    fake(2, 3, 1);
    table().axisMarkId[0] = 7;
    table().axisMarkId[1] = 8;
    gDeleted.clear();
    ViewServices v{};
    kv::view::TempFigureHooks tempDoubles{};
    tempDoubles.tempDelete = spyDelete;
    awSetViewServices(&v);
    kv::view::setTempFigureHooks(&tempDoubles);
    // The arguments are a first and a last window, both included; the ids sit at window number
    // minus 1.
    EXPECT_EQ(awDropAxisMarks(1, 2), 0);
    EXPECT_EQ(gDeleted, (std::vector<int32_t>{107, 208}));
    EXPECT_EQ(awAxisMarkId(1), 0);
    EXPECT_EQ(awAxisMarkId(-1), 0);
    EXPECT_EQ(awAxisMarkOn(), 0);
}

}  // namespace viewgrid_test
