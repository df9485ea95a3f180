// Parallel sweeps 28 and 32: side quads and caps, the profile turned
// outward, refused paths, boxes and outline mode, a circle face swept into
// a closed prism, and drawing mode leaving only the caps.
#include <cmath>

#include "kvtest/glrecorder.h"
#include "solidgen_gens_fixture.h"

namespace solidgen_parsweep_test {
using namespace solidgentest;
using SB = kvtest::StreamBuilder;

class ParSweep : public Generators {
protected:
    int32_t sweep(const Words& e, int32_t capacity = 8192) { return gen(agsmv, e, capacity); }
};

// Sweeps the unit square in the plane z = 0 along a polyline. The clockwise form has the same
// corners in the opposite order, so both must give the same solid.
Words uSweep(int32_t code, std::initializer_list<SB::Point> path, bool clockwise = false)
{
    SB b;
    kvtest::sweepElement(
        b, code,
        [&](SB& s) {
            if (clockwise) s.face({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
            else s.face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        },
        [&](SB& s) {
            std::vector<double> v;
            for (const SB::Point& q : path) v.insert(v.end(), q.begin(), q.end());
            s.poly(6, v);
        });
    return b.build();
}

TEST_F(ParSweep, SolidOfTheSquareIsClosedEitherWayRound)
{
    for (bool clockwise : {false, true}) {
        const Words e = uSweep(32, {{0, 0, 0}, {0, 0, 2}}, clockwise);
        // Turning a clockwise profile outward must not happen in the caller's words, so a copy is
        // kept to compare with afterwards.
        const Words before = e;
        ASSERT_EQ(sweep(e), 0) << clockwise;
        EXPECT_EQ(codeAt(&out_[0]), 39);
        EXPECT_EQ(countAt(&out_[0]), written_ - 1);
        // Four sides and two caps.
        EXPECT_EQ(faces(), 6);
        const kvtest::SolidReport r = check();
        EXPECT_TRUE(r.closed) << clockwise;
        // The base area 1 times the height 2. The sign matters too: a profile left clockwise would
        // turn the faces inward and the volume negative.
        EXPECT_NEAR(r.volume, 2, 1e-9) << clockwise;
        EXPECT_EQ(r.badNormals, 0);
        EXPECT_EQ(std::memcmp(e.data(), before.data(), e.size() * 8), 0);  // the element is not written
    }
}

TEST_F(ParSweep, SurfaceHasNoCapsAndOutlineModeIsASet)
{
    ASSERT_EQ(sweep(uSweep(28, {{0, 0, 0}, {0, 0, 2}})), 0);
    EXPECT_EQ(codeAt(&out_[0]), 38);
    // The same square and path as the solid, less the two caps.
    EXPECT_EQ(faces(), 4);
    agOptions.ints[17] = 1;
    ASSERT_EQ(sweep(uSweep(32, {{0, 0, 0}, {0, 0, 2}})), 0);
    EXPECT_EQ(codeAt(&out_[0]), 35);
    EXPECT_EQ(agOptions.ints[27], 0);  // thinning was the call's own
}

TEST_F(ParSweep, BoxModeTwoWritesNothingButGrowsTheBox)
{
    agOptions.ints[12] = 2;
    // The box starts inside out, minima huge and maxima hugely negative, so that the first point
    // sets all six bounds.
    for (int k = 0; k < 3; ++k) AgRunningBox[k] = 1e300, AgRunningBox[k + 3] = -1e300;
    ASSERT_EQ(sweep(uSweep(32, {{0, 0, 0}, {0, 0, 2}})), 0);
    EXPECT_EQ(written_, 0);
    const double want[6] = {0, 0, 0, 1, 1, 2};
    for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(AgRunningBox[k], want[k]) << k;
}

TEST_F(ParSweep, PathsThatTurnBackAreRefusedForSolids)
{
    // The last step runs from z = 2 down to z = 1, directly against the first.
    EXPECT_EQ(sweep(uSweep(32, {{0, 0, 0}, {0, 0, 2}, {0, 0, 1}})), 6);
    EXPECT_EQ(written_, 0);
    EXPECT_EQ(azerr, 6);
    EXPECT_EQ(sweep(uSweep(32, {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}})), 0);  // a right angle is no turn back
    // A full circle as the path: its direction comes round to the opposite of its start, so a
    // solid is refused although no single corner turns back.
    SB b;
    kvtest::sweepElement(
        b, 32, [](SB& s) { s.face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}); },
        [](SB& s) { s.circle({1, 0, 5}, {0, 0, 5}, 1, {0, 0, 1}); });
    EXPECT_EQ(sweep(b.build()), 6);
    EXPECT_EQ(written_, 0);
    // The same as a surface is swept.
    Words surface = b.build();
    // Only the code changes, the count and the body stay, which shows that the refusal belongs to
    // solids and not to the path itself.
    surface[0] = hdr(28, countAt(&surface[0]));
    EXPECT_EQ(sweep(surface), 0);
    EXPECT_EQ(codeAt(&out_[0]), 38);
}

TEST_F(ParSweep, CircleFaceBecomesAClosedSixteenSidedPrism)
{
    SB b;
    kvtest::sweepElement(
        b, 32,
        [](SB& s) {
            s.group(25, [](SB& f) {
                f.circle({1, 0, 0}, {0, 0, 0}, 1, {0, 0, 1}, -16);
                f.raw({0, 0, 1});
            });
        },
        [](SB& s) { s.seg({0, 0, 0}, {0, 0, 1}); });
    const Words e = b.build();
    ASSERT_EQ(sweep(e), 0);
    // Sixteen sides and two caps.
    EXPECT_EQ(faces(), 18);
    const kvtest::SolidReport r = check();
    EXPECT_TRUE(r.closed);
    // A regular 16-gon of radius 1 has the area 16 / 2 * sin(2 pi / 16), about 3.061, and the
    // height is 1. A true circle would give pi, so this also proves the number of sides.
    EXPECT_NEAR(r.volume, 8 * std::sin(M_PI / 8), 1e-9);
}

TEST_F(ParSweep, DamagedElementsAreRefused)
{
    Words e = uSweep(32, {{0, 0, 0}, {0, 0, 2}});
    Words cut = e;
    // Three words less cut off the last path point, while the path's own header still counts it.
    cut[0] = hdr(32, countAt(&e[0]) - 3);  // the path runs past the element
    EXPECT_EQ(sweep(cut), 5);
    cut[0] = hdr(32, 0);
    EXPECT_EQ(sweep(cut), 5);
    // The element is whole here; ten words of output are too few, which gives 1 and not 5.
    EXPECT_EQ(sweep(e, 10), 1);
    // A text profile whose plane normal would lie past the text.
    SB t;
    kvtest::sweepElement(
        t, 32, [](SB& s) { s.record(47, {ints(0, 40), 0, 0, 0}); }, [](SB& s) { s.seg({0, 0, 0}, {0, 0, 1}); });
    EXPECT_EQ(sweep(t.build()), 5);
}

TEST_F(ParSweep, DrawingModeLeavesOnlyTheCaps)
{
    *GlDirectDraw() = 1;
    {
        // The recording lives only in this block, so it has ended before the flag and the output
        // are checked.
        kvtest::GlRecording rec;
        ASSERT_EQ(sweep(uSweep(32, {{0, 0, 0}, {0, 0, 2}})), 0);
        EXPECT_FALSE(rec->texts({"glDrawElements"}).empty());
    }
    EXPECT_EQ(*GlDirectDraw(), 1);
    // The four sides went to the screen through glDrawElements, and of the solid's six faces the
    // two caps are left in the output.
    EXPECT_EQ(faces(), 2);
    *GlDirectDraw() = 0;
}

}  // namespace solidgen_parsweep_test
