// Overlap count of stroke glyphs: stroke sets worked out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "hlwaz/status.h"
#include "hlwcn/vecfont.h"

namespace {

// Glyph data from strokes given as flat x, y lists; opaque head bytes 0-3.
std::vector<double> glyph(std::initializer_list<std::vector<double>> strokes, int32_t opaque = 0)
{
    // Each stroke becomes one head word followed by its coordinates. The head is two 32-bit
    // integers copied bitwise into a double, with the number of doubles, not points, in the
    // second: {0, 0, 10, 0} gives 4.
    std::vector<double> out;
    for (const auto& s : strokes) {
        const int32_t head[2] = {opaque, static_cast<int32_t>(s.size())};
        double word;
        std::memcpy(&word, head, sizeof word);
        out.push_back(word);
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

class Overlap : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        // azerr keeps its value between calls, so it is cleared for the test that checks it.
        azerr = 0;
    }
};

TEST_F(Overlap, CountsSegmentsAbsorbedByCollinearOthers)
{
    struct Case {
        const char* what;
        std::vector<double> data;
        int32_t expect;
    };
    // The expected number is the segments less the separate runs they merge into. For 0-10, 5-15
    // and 20-30 on one line, the first two form one run and the third stays apart: 3 - 2 = 1.
    // Direction does not matter, and touching ends are enough to merge.
    const Case cases[] = {
        {"the same stroke twice", glyph({{0, 0, 10, 0}, {0, 0, 10, 0}}), 1},
        {"a plus sign only crosses", glyph({{0, 5, 10, 5}, {5, 0, 5, 10}}), 0},
        {"an L corner", glyph({{0, 10, 0, 0, 10, 0}}), 0},
        {"two overlapping, one apart on the line",
         glyph({{0, 0, 10, 0}, {5, 0, 15, 0}, {20, 0, 30, 0}}), 1},
        {"steep strokes meeting end to end", glyph({{0, 0, 0, 10}, {0, 10, 0, 20}}), 1},
        {"one stroke doubling back on itself", glyph({{0, 0, 10, 0, 4, 0}}), 1},
        {"a dot gives no segment", glyph({{5, 5}, {0, 0, 10, 10}}), 0},
        {"three copies of a diagonal", glyph({{0, 0, 7, 7}, {7, 7, 0, 0}, {1, 1, 6, 6}}), 2},
        {"opaque head bytes are not read", glyph({{0, 0, 10, 0}, {0, 0, 10, 0}}, 0x12345678), 1},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that the call stores its result, even where the count is 0.
        int32_t result = -1;
        EXPECT_EQ(m_beOverlapCheck(c.data.data(), static_cast<int32_t>(c.data.size()), &result), 0) << c.what;
        EXPECT_EQ(result, c.expect) << c.what;
    }
}

TEST_F(Overlap, EmptyGlyphAndDamagedStrokeCount)
{
    int32_t result = -1;
    EXPECT_EQ(m_beOverlapCheck(nullptr, 0, &result), 0);
    EXPECT_EQ(result, 0);

    // The last stroke claims 100 doubles but only 4 follow: it is read as
    // the one segment that is there, and nothing beyond the data is touched.
    auto data = glyph({{0, 0, 10, 0}, {2, 0, 8, 0}});
    const int32_t head[2] = {0, 100};
    // Index 5 is the second stroke's head, after one head and four coordinates. The segment 2-8
    // lies within 0-10, hence the count of 1.
    std::memcpy(&data[5], head, sizeof head);
    EXPECT_EQ(m_beOverlapCheck(data.data(), static_cast<int32_t>(data.size()), &result), 0);
    EXPECT_EQ(result, 1);
}

TEST_F(Overlap, NoWorkMemoryGives10)
{
    const auto data = glyph({{0, 0, 10, 0}, {0, 0, 10, 0}});
    m_adowbn("exhaust");
    int32_t free = 0;
    m_adlwb(1, &free);
    int32_t* area = nullptr;
    // Taking all but 2 of the free amount just reported leaves too little for a glyph that would
    // otherwise give 1.
    m_adgwbi(free - 2, &area);
    int32_t result = -1;
    EXPECT_EQ(m_beOverlapCheck(data.data(), static_cast<int32_t>(data.size()), &result), 10);
    EXPECT_EQ(azerr, 10);
    // On failure the caller's variable keeps its old value.
    EXPECT_EQ(result, -1);
    // The checks above are EXPECT, not ASSERT, so this closing call is reached even when one of
    // them fails.
    m_adcwbn("exhaust");
}

}  // namespace
