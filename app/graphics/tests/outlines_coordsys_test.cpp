// Coordinate systems, memo bitmap boxes, hatched regions and texture records.
#include "engine_fixture.h"
#include "graphics/coordsys.h"
#include "graphics/outlines.h"

namespace coordsystest {

using namespace enginetest;
using enginetest::code;
using enginetest::count;
using enginetest::hdr;
using enginetest::Words;

// Sets the global agHatchMode to 0 on both sides of each test. HatchedRegionsByHatchMode changes
// it and may leave early on a failed ASSERT, so the reset in TearDown keeps a leftover mode from
// reaching later tests.
class CoordSys : public Engine {
protected:
    void SetUp() override
    {
        Engine::SetUp();
        agHatchMode = 0;
    }
    void TearDown() override
    {
        agHatchMode = 0;
        Engine::TearDown();
    }
};

TEST_F(CoordSys, AxesAreColouredAndDrawnBackAndAhead)
{
    const Words e{hdr(1, 12), 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    Words out(63, -1);
    int32_t got = 0;
    // One word short of the 63 needed gives 1, and exactly 63 is enough.
    EXPECT_EQ(agCoordSysAxes3(e.data(), out.data(), 62, &got), 1);
    ASSERT_EQ(agCoordSysAxes3(e.data(), out.data(), 63, &got), 0);
    ASSERT_EQ(got, 63);
    // Each axis takes 21 words, so the second one starts at 21: a 74 record of 3 words, then twice
    // a 73 record of 2 words and a segment of 7 (3 + 9 + 9). The value after 73 is 2 for the part
    // drawn back to -3250 and 1 for the part ahead to 4500.
    const double* y = out.data() + 21;
    EXPECT_EQ(code(y), 74);
    EXPECT_EQ(low(y + 1), 1);
    EXPECT_EQ(high(y + 1), 104);
    EXPECT_EQ(y[2], 0);
    EXPECT_EQ(code(y + 3), 73);
    EXPECT_EQ(low(y + 4), 2);
    EXPECT_EQ(Words(y + 6, y + 12), (Words{0, 0, 0, 0, -3250, 0}));
    EXPECT_EQ(low(y + 13), 1);
    EXPECT_EQ(Words(y + 15, y + 21), (Words{0, 0, 0, 0, 4500, 0}));
    // Same words under code 2: the element code is checked, and 5 comes back although the room
    // suffices.
    const Words wrong{hdr(2, 12), 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(agCoordSysAxes3(wrong.data(), out.data(), 63, &got), 5);
}

TEST_F(CoordSys, TwoDimensionalAxesWidenTheBoxBySixThousand)
{
    const Words e{hdr(10001, 6), 10, 10, 1, 0, 0, 1};
    Words out(32, -1);
    int32_t got = 0;
    EXPECT_EQ(agCoordSysAxes2(e.data(), out.data(), 20, &got), 1);  // 10 words need more than 20
    agSetIntOption(12, 1);
    // The box starts inside out, minima at 1e308 and maxima at -1e308, so the first extension
    // replaces both. With the origin at 10 the limits become 10 - 3000 = -2990 and 10 + 3000 =
    // 3010.
    for (int i = 0; i < 3; ++i) AgRunningBox[i] = 1e308, AgRunningBox[i + 3] = -1e308;
    ASSERT_EQ(agCoordSysAxes2(e.data(), out.data(), 21, &got), 0);
    EXPECT_EQ(got, 10);
    EXPECT_EQ(Words(out.begin() + 6, out.begin() + 10), (Words{10, 10, 10, 3010}));
    EXPECT_LE(AgRunningBox[0], -2990);
    EXPECT_LE(AgRunningBox[1], -2990);
    EXPECT_GE(AgRunningBox[3], 3010);
    EXPECT_GE(AgRunningBox[4], 3010);
}

TEST_F(CoordSys, TextureRecordsSetTheTextureState)
{
    agTexOnOff(Words{hdr(82, 1), ints(5)}.data());
    EXPECT_EQ(TextureMapState.on, 1);
    // A record with count 0 has no value word to read and means off.
    agTexOnOff(Words{hdr(82, 0)}.data());
    EXPECT_EQ(TextureMapState.on, 0);
    // Count 15 is one word of kind and variant, two scales and twelve frame numbers, so frame[11]
    // comes from the record's last word.
    Words mapping{hdr(83, 15), ints(1, 7), 2.0, 3.0};
    for (int i = 0; i < 12; ++i) mapping.push_back(i);
    agTexMapping(mapping.data());
    EXPECT_EQ(TextureMapState.mapping, 1);
    EXPECT_EQ(TextureMapState.uScale, 2.0);
    EXPECT_EQ(TextureMapState.frame[11], 11);
    mapping[1] = ints(2, 9);
    // Differs from the stored 2.0, so a scale wrongly taken over by kind 2 would show.
    mapping[2] = 8.0;
    agTexMapping(mapping.data());
    EXPECT_EQ(TextureMapState.mapping, 2);
    EXPECT_EQ(TextureMapState.variant, 9);
    EXPECT_EQ(TextureMapState.uScale, 2.0);  // kind 2 keeps the matrix and doubles
    agTexParams(Words{hdr(84, 2), 0, ints(4, 6)}.data());
    EXPECT_EQ(TextureMapState.params[1], 6);
    // The scan takes records only while options 7 and 26 are set.
    const Words s = SB().element(82, {SB::ints(1)}).build();
    // Only option 26 is switched here; option 7 has to be set already, or the second scan would
    // leave the state at 0 too.
    agSetIntOption(26, 0);
    agScanTextureAttrs(s.data(), static_cast<int32_t>(s.size()));
    EXPECT_EQ(TextureMapState.on, 0);
    agSetIntOption(26, 1);
    agScanTextureAttrs(s.data(), static_cast<int32_t>(s.size()));
    EXPECT_EQ(TextureMapState.on, 1);
    agTexReset();
    EXPECT_EQ(TextureMapState.on, 0);
}

// A hatched region: word 1, word 2 (0, words behind it), outline, hatch data.
Words region(const Words& outline, const Words& data)
{
    // The high half of word 2 counts outline and data together, so it must change whenever the
    // outline's length does. The header is filled in last because its count is the final size less
    // one.
    Words e{0, 0, ints(0, static_cast<int32_t>(outline.size() + data.size()))};
    e.insert(e.end(), outline.begin(), outline.end());
    e.insert(e.end(), data.begin(), data.end());
    e[0] = hdr(150, static_cast<int32_t>(e.size() - 1));
    return e;
}

TEST_F(CoordSys, HatchedRegionsByHatchMode)
{
    // Division -4 flattens the circle to 4 chords: 5 points, 15 coordinates, 16 words with the
    // header. This is the count of 16 in the face below.
    const Words outline = SB().circle({1, 0, 0}, {0, 0, 0}, 1, {0, 0, 1}, -4).build();
    const Words e = region(outline, {7, 8});
    Words out(200, -1);
    int32_t got = 0;
    // Mode 0: a face around the flattened outline; with option 17 the bare polyline.
    ASSERT_EQ(agHatchRegion(e.data(), out.data(), 200, &got), 0);
    EXPECT_EQ(elements(out.data(), got), (std::vector<std::pair<int32_t, int32_t>>{{26, 16}}));
    EXPECT_EQ(code(out.data() + 1), 8);
    agSetIntOption(17, 1);
    ASSERT_EQ(agHatchRegion(e.data(), out.data(), 200, &got), 0);
    EXPECT_EQ(elements(out.data(), got), (std::vector<std::pair<int32_t, int32_t>>{{8, 15}}));
    // Mode 2: the record kept, its outline flattened and its size word corrected.
    agHatchMode = 2;
    ASSERT_EQ(agHatchRegion(e.data(), out.data(), 200, &got), 0);
    EXPECT_EQ(got, 3 + 16 + 2);
    EXPECT_EQ(code(out.data()), 150);
    EXPECT_EQ(count(out.data()), got - 1);
    // 16 words of flattened outline plus the 2 of hatch data.
    EXPECT_EQ(high(out.data() + 2), 18);
    EXPECT_EQ(out[got - 1], 8);
    EXPECT_EQ(agHatchRegion(e.data(), out.data(), 20, &got), 1);
    // Mode 1 goes to the hatch lines; options 8 and 2 come back.
    agHatchMode = 1;
    // A value set just for this check: the call ends with 5, so the options have to be restored on
    // the error path as well.
    agSetIntOption(8, 3);
    EXPECT_EQ(agHatchRegion(e.data(), out.data(), 200, &got), 5);
    EXPECT_EQ(agOptions.ints[8], 3);
    agHatchMode = 0;
    EXPECT_EQ(agHatchRegion(e.data(), out.data(), 5, &got), 1);
    EXPECT_EQ(agOptions.ints[8], 3);
    EXPECT_EQ(agOptions.ints[2], 2);
}

TEST_F(CoordSys, MemoBitmapBoxHangsBelowItsPoint)
{
    const double p[2] = {10, 20};
    double box[6];
    // The point is the upper left corner: x runs from 10 to 10 + 5, y from 20 - 3 to 20, and z
    // stays 0.
    agBoxBitmap2(p, 5, 3, box, 0);
    EXPECT_EQ(Words(box, box + 6), (Words{10, 17, 0, 15, 20, 0}));
}

}  // namespace coordsystest
