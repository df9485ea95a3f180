// Move-rotate solids 34: a plain sweep when the angle is 0, the end cap
// reversed for a profile turned back, boxes, a turning solid that stays
// closed, refused elements, and agrdth's joined pieces.
#include <cmath>

#include "solidgen_gens_fixture.h"

namespace solidgen_moverotate_test {
using namespace solidgentest;
using SB = kvtest::StreamBuilder;

class MoveRotate : public Generators {};

// Builds a group of three parts in fixed order: the profile face, the path as a record 6, and
// eight numbers, namely a, b, the angle and f.
Words mr(int32_t code, std::initializer_list<SB::Point> profile, std::initializer_list<double> path, double angle,
         double f, SB::Point a = {0, 0, 0}, SB::Point b = {0, 0, 1})
{
    SB s;
    s.group(code, [&](SB& g) {
        g.face(profile);
        g.poly(6, std::vector<double>(path));
        g.raw({a[0], a[1], a[2], b[0], b[1], b[2], angle, f});
    });
    return s.build();
}

// The same unit square wound both ways. Along a path going up, the first has its normal with the
// path and the second against it. At namespace scope the lists' backing arrays live as long as the
// lists themselves.
const std::initializer_list<SB::Point> kCcw = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const std::initializer_list<SB::Point> kCw = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};

TEST_F(MoveRotate, WithoutTurnItIsAClosedPrism)
{
    // Both switches are given known values here and compared at the end, so a generator that
    // changes them for its own use must put them back.
    agOptions.ints[8] = 0;
    agOptions.ints[26] = 1;
    for (bool back : {false, true}) {
        const Words e = mr(34, back ? kCw : kCcw, {0, 0, 0, 0, 0, 2}, 0, 1);
        const Words before = e;
        ASSERT_EQ(gen(agsmrv, e), 0) << back;
        EXPECT_EQ(codeAt(&out_[0]), 39);
        // Four sides and two caps; the volume is 1 x 1 x 2.
        EXPECT_EQ(faces(), 6) << back;
        const kvtest::SolidReport r = check();
        EXPECT_TRUE(r.closed) << back;
        EXPECT_NEAR(r.volume, 2, 1e-9) << back;
        EXPECT_EQ(r.badNormals, 0) << back;
        // The element is input only: reversing a cap must not be done in the caller's words.
        EXPECT_EQ(e, before);
    }
    EXPECT_EQ(agOptions.ints[8], 0);
    EXPECT_EQ(agOptions.ints[26], 1);
}

TEST_F(MoveRotate, TurningSolidStaysClosed)
{
    agOptions.reals[1] = 0.01;
    // The profile stands clear of the z axis and makes a quarter turn about it while rising by 3.
    const Words e = mr(34, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}, {0, 0, 0, 0, 0, 3}, M_PI / 2, 1);
    ASSERT_EQ(gen(agsmrv, e), 0);
    const kvtest::SolidReport r = check();
    EXPECT_TRUE(r.closed);
    // More than the six faces of the straight prism, as the turn has to be cut into steps.
    EXPECT_GT(faces(), 10);
    EXPECT_EQ(r.badNormals, 0);
    // Turning keeps the area of each cross-section at 1, so the exact volume is 3 and the flat
    // pieces may only lose a little of it.
    EXPECT_GT(r.volume, 2.5);
    EXPECT_LT(r.volume, 3.0 + 1e-9);  // chords lie inside the twisted prism
    // Only reals[1] was set in this test, so reals[0] must not have taken on a working value.
    EXPECT_DOUBLE_EQ(agOptions.reals[0], 0.01);
}

TEST_F(MoveRotate, BoxModeTwoCoversGridAndEndCap)
{
    agOptions.ints[12] = 2;
    ASSERT_EQ(gen(agsmrv, mr(34, kCcw, {0, 0, 0, 0, 0, 2}, 0, 1)), 0);
    EXPECT_EQ(written_, 0);
    // Minimum corner first, then maximum; the z of 2 is reached only if the far end of the path is
    // counted.
    const double want[6] = {0, 0, 0, 1, 1, 2};
    for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(AgRunningBox[k], want[k]) << k;
    EXPECT_EQ(agOptions.ints[12], 2);
}

TEST_F(MoveRotate, OutlineModeIsASetWithoutReversal)
{
    agOptions.ints[17] = 1;
    ASSERT_EQ(gen(agsmrv, mr(34, kCcw, {0, 0, 0, 0, 0, 2}, 0, 1)), 0);
    EXPECT_EQ(codeAt(&out_[0]), 35);
}

TEST_F(MoveRotate, RefusedElements)
{
    EXPECT_EQ(gen(agsmrv, mr(34, kCcw, {0, 0, 0, 0, 0, 0}, 0, 1)), 6);  // one point
    EXPECT_EQ(written_, 0);
    Words e = mr(34, kCcw, {0, 0, 0, 0, 0, 2}, 0, 1);
    // The count is one short of the group's real contents.
    e[0] = hdr(34, countAt(&e[0]) - 1);
    EXPECT_EQ(gen(agsmrv, e), 5);
    EXPECT_EQ(gen(agsmrv, mr(34, kCcw, {0, 0, 0, 0, 0, 2}, 0, 1), 30), 1);
    kv::engine::restoreAttributeDepth(0);
    // Uses up every attribute level, so the generator finds none left and returns 2. The depth is
    // reset before, to start from a known level, and after, so that later tests can push again.
    for (int i = 0; i < agOptions.attributeDepthLimit; ++i) ASSERT_TRUE(kv::engine::pushAttribute(0));
    EXPECT_EQ(gen(agsmrv, mr(34, kCcw, {0, 0, 0, 0, 0, 2}, 0, 1)), 2);
    kv::engine::restoreAttributeDepth(0);
}

TEST_F(MoveRotate, ShapePointsJoinSegmentPairs)
{
    SB s;
    s.face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    const Words e = s.build();
    double pts[64];
    int32_t sizes[4], kinds[4], used = 0, pieces = 0;
    ASSERT_EQ(agrdth(e.data(), int32_t(e.size()), pts, 64, &used, sizes, kinds, 4, &pieces), 0);
    EXPECT_EQ(pieces, 1);
    // Three segments as pairs would take 18 words; joined, they are four points, the first one
    // repeated, and take 12.
    EXPECT_EQ(used, 12);
    EXPECT_EQ(sizes[0], 12);
    EXPECT_EQ(kinds[0], 0);
    EXPECT_EQ(pts[9], 0);  // the loop ends where it began
    // Nine words hold the three corners but not the closing point.
    EXPECT_EQ(agrdth(e.data(), int32_t(e.size()), pts, 9, &used, sizes, kinds, 4, &pieces), 1);
    EXPECT_EQ(agrdth(e.data(), 2, pts, 64, &used, sizes, kinds, 4, &pieces), 5);
}

}  // namespace solidgen_moverotate_test
