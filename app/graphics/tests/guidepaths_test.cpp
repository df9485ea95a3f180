// Guide paths: placements along a path and fractions of its length.
#include <cmath>

#include "engine_fixture.h"
#include "graphics/guidepaths.h"

namespace guidepathstest {

using namespace enginetest;
using enginetest::code;
using enginetest::count;
using enginetest::hdr;
using enginetest::Words;

// A motion record block of 180 bytes.
struct MotionRecord {
    // The bytes start at zero, so a field a test does not set reads as 0. Both setters take byte
    // offsets, copy four bytes with memcpy so that alignment does not matter, and return the
    // record for chaining.
    uint8_t bytes[180] = {};
    MotionRecord& f(int at, float v)
    {
        std::memcpy(bytes + at, &v, 4);
        return *this;
    }
    MotionRecord& i(int at, int32_t v)
    {
        std::memcpy(bytes + at, &v, 4);
        return *this;
    }
};

// Bytes 0 and 4 hold the start and end of the stretch as fractions of the path, 40 and 44 the
// speeds at both ends. Tests overwrite the integers at 8 and 12 to get other behaviour.
MotionRecord followPath(float v0, float v1)
{
    MotionRecord m;
    m.f(0, 0.2f).f(4, 0.8f).i(8, 1).i(12, 5).f(40, v0).f(44, v1);
    return m;
}

class GuidePaths : public Engine {
protected:
    Words line_ = SB().seg({0, 0, 0}, {1000, 0, 0}).build();
    // Origin in 0 to 2, the x, y and z axes in 3 to 11, the three scales in 12 to 14.
    double frame_[15] = {};
    // An element header and its values; a code of 0 means that no attribute was given.
    double attr_[3] = {};
    int32_t at(const MotionRecord& m, double c, const Words* path = nullptr)
    {
        const Words& p = path ? *path : line_;
        return agkotm(p.data(), static_cast<int32_t>(p.size()), m.bytes, c, frame_, attr_);
    }
};

TEST_F(GuidePaths, FiguresTravelTheStretchAtTheirSpeed)
{
    const MotionRecord even = followPath(1, 1);
    // On the line of length 1000 the stretch runs from 200 to 800. Positions of -1 and 2 are held
    // at its ends.
    struct Case {
        double c, x;
    } cases[] = {{0, 200}, {0.5, 500}, {1, 800}, {-1, 200}, {2, 800}};
    for (const auto& k : cases) {
        ASSERT_EQ(at(even, k.c), 0);
        EXPECT_NEAR(frame_[0], k.x, 1e-3) << k.c;
        EXPECT_EQ(Words(frame_ + 3, frame_ + 15), (Words{1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1})) << k.c;
        EXPECT_EQ(code(attr_), 0);
    }
    // The speed grows evenly from 1 to 3, so the share covered at time t is (t + t*t) / 2. At 0.5
    // that is 0.375, and 200 + 0.375 * 600 = 425.
    ASSERT_EQ(at(followPath(1, 3), 0.5), 0);
    EXPECT_NEAR(frame_[0], 425, 1e-3);
}

TEST_F(GuidePaths, OpenPathsRunBackwardsAndRepeatTheirRuns)
{
    MotionRecord back = followPath(1, 1);
    back.f(0, 0.8f).f(4, 0.2f);
    ASSERT_EQ(at(back, 0), 0);
    EXPECT_NEAR(frame_[0], 800, 1e-3);
    EXPECT_NEAR(frame_[3], -1, 1e-12);  // heading back along the line
    MotionRecord twice = followPath(1, 1);
    twice.i(12, 11).f(96, 2);
    // Two runs at 0.75 make 1.5 runs, the middle of the second: 500.
    ASSERT_EQ(at(twice, 0.75), 0);
    EXPECT_NEAR(frame_[0], 500, 1e-3);
    // A huge number of runs still ends at once.
    twice.f(96, 1e30f);
    // With 1e30 runs a double cannot hold the fraction of a run, so only a place within the
    // stretch is asked for, with 1 to spare.
    ASSERT_EQ(at(twice, 0.3), 0);
    EXPECT_GE(frame_[0], 199);
    EXPECT_LE(frame_[0], 801);
}

TEST_F(GuidePaths, EmptyOrPointPathsGiveTheIdentityWithEffects)
{
    MotionRecord m = followPath(1, 1);
    m.i(12, 9).f(80, 0.5f).f(84, 0.5f).f(48, 0.0f);
    ASSERT_EQ(agkotm(nullptr, 0, m.bytes, 0.5, frame_, attr_), 0);
    EXPECT_EQ(Words(frame_, frame_ + 15), (Words{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(code(attr_), 75);
    EXPECT_EQ(attr_[1], 0.5);
    // Two equal points give a path of length zero. The origin stays at 0 and does not move to the
    // 5 of the point.
    const Words point = SB().poly(6, {5, 5, 5, 5, 5, 5}).build();
    ASSERT_EQ(at(m, 0.5, &point), 0);
    EXPECT_EQ(frame_[0], 0);
    // A transparency of 0.001 or less gives no attribute.
    m.f(80, 0.0009f).f(84, 0.0009f);
    ASSERT_EQ(at(m, 0.5), 0);
    EXPECT_EQ(code(attr_), 0);
}

TEST_F(GuidePaths, TwoDimensionalPathsLieAtHeightZeroAndHeadingKeepsUpright)
{
    // Four plain numbers make a 2D segment, here from (0, 0) to (0, 1000), so the heading is +y.
    const Words flat = SB().seg(0, 0, 0, 1000).build();
    MotionRecord m = followPath(1, 1);
    m.i(8, 3);
    ASSERT_EQ(at(m, 0.5, &flat), 0);
    EXPECT_NEAR(frame_[1], 500, 1e-3);
    EXPECT_EQ(frame_[2], 0);
    EXPECT_NEAR(frame_[4], 1, 1e-12);   // x along the heading
    EXPECT_NEAR(frame_[11], 1, 1e-12);  // z stays up
}

TEST_F(GuidePaths, VerticalSegmentsKeepYAlongWorldY)
{
    const Words up = SB().seg({0, 0, 0}, {0, 0, 1000}).build();
    // The heading is parallel to the up direction here, which therefore cannot fix the other two
    // axes; y is taken from world Y instead.
    ASSERT_EQ(at(followPath(1, 1), 0.5, &up), 0);
    EXPECT_NEAR(frame_[2], 500, 1e-3);
    EXPECT_NEAR(frame_[5], 1, 1e-12);
    EXPECT_NEAR(frame_[7], 1, 1e-12);
}

TEST_F(GuidePaths, BouncesStartAndEndOnThePath)
{
    MotionRecord m = followPath(1, 1);
    // Two bounces share the time equally, so the tops fall at 0.25 and 0.75 and the touch between
    // them at 0.5.
    m.i(12, 18).i(144, 100).i(148, 2).i(152, 100);
    ASSERT_EQ(at(m, 0.25), 0);
    EXPECT_NEAR(frame_[2], 100, 1e-9);  // top of the first bounce
    ASSERT_EQ(at(m, 0.5), 0);
    EXPECT_NEAR(frame_[2], 0, 1e-9);
    ASSERT_EQ(at(m, 0.75), 0);
    EXPECT_NEAR(frame_[2], 100, 1e-9);
    m.i(148, 2000000000);  // equal bounces by the billion end at once
    ASSERT_EQ(at(m, 0.3), 0);
}

TEST_F(GuidePaths, ScaleCyclesAndSpin)
{
    MotionRecord m = followPath(1, 1);
    // Scales are percentages: half way from 100 to 300 is 200, a factor of 2.
    m.i(12, 16).i(100, 100).i(104, 100).i(108, 100).i(112, 300).i(116, 300).i(120, 300).i(124, 1);
    ASSERT_EQ(at(m, 0.5), 0);
    EXPECT_NEAR(frame_[12], 2, 1e-12);
    // The end of the last cycle must give the final scale, 3, and not wrap round to the start of a
    // new cycle.
    m.i(124, 3);
    ASSERT_EQ(at(m, 1), 0);
    EXPECT_NEAR(frame_[12], 3, 1e-9);
    MotionRecord spin = followPath(1, 1);
    // A quarter turn takes the x axis from (1, 0, 0) to (0, 1, 0).
    spin.i(12, 8).f(68, 1.5707963f).f(72, 1).f(76, 1);
    ASSERT_EQ(at(spin, 1), 0);
    EXPECT_NEAR(frame_[3], 0, 1e-6);
    EXPECT_NEAR(frame_[4], 1, 1e-6);
}

TEST_F(GuidePaths, SecondFamilyTurnsAboutItsAxisAndFadesItsColour)
{
    MotionRecord m = followPath(1, 1);
    m.i(8, 4).i(12, 14).f(48, 1);
    const double axis[6] = {0, 0, 0, 0, 0, 1};
    // The axis is a point and a direction as six doubles in bytes 56 to 103, so the angle follows
    // at 104.
    std::memcpy(m.bytes + 56, axis, sizeof axis);
    // The positive angle turns clockwise seen from +z, the opposite sense to the spin of the test
    // above.
    m.f(104, static_cast<float>(M_PI / 2)).f(108, 1).f(112, 1);
    m.f(120, 1).f(124, 0).f(128, 0).f(132, 0).f(136, 1).f(140, 0).f(144, 0).f(148, 1);
    ASSERT_EQ(at(m, 1), 0);
    // At the end of the stretch (800, 0, 0) turned by -90 degrees about z.
    EXPECT_NEAR(frame_[0], 0, 1e-3);
    EXPECT_NEAR(frame_[1], -800, 1e-3);
    ASSERT_EQ(code(attr_), 74);
    float colour[4];
    // Four floats are packed into the two doubles after the header, so they are copied out as
    // bytes. At the end of the motion the colour is the second one, green.
    std::memcpy(colour, attr_ + 1, sizeof colour);
    EXPECT_EQ(colour[0], 0);
    EXPECT_EQ(colour[1], 1);
    EXPECT_EQ(colour[3], 1);
}

TEST_F(GuidePaths, FractionsAndPointsConvertBothWays)
{
    const Words path = SB().poly(6, {0, 0, 0, 100, 0, 0, 100, 100, 0}).build();
    // The path is 200 long. 0.75 is 150, which is 50 up the second leg; -0.1 runs on 20 before the
    // start, while 1.5 is held at the end.
    const double fractions[] = {0.75, -0.1, 1.5};
    double points[9];
    ASSERT_EQ(agkotp(path.data(), static_cast<int32_t>(path.size()), fractions, 3, points), 0);
    EXPECT_EQ(Words(points, points + 9), (Words{100, 50, 0, -20, 0, 0, 100, 100, 0}));
    // The first point is nearest to (50, 0, 0), 50 / 200 = 0.25. The second lies beyond the corner
    // at the end and gives 1.
    const double q[] = {50, -10, 0, 500, 500, 0};
    double f[2];
    ASSERT_EQ(agkott(path.data(), static_cast<int32_t>(path.size()), q, 2, f), 0);
    EXPECT_EQ(f[0], 0.25);
    EXPECT_EQ(f[1], 1.0);
}

}  // namespace guidepathstest
