// Profile outlines and outline flattening (agstol0, agstol2d).
#include <cmath>

#include "engine_fixture.h"
#include "graphics/curves.h"
#include "graphics/outlines.h"
#include "hlwa6/tolerance.h"

namespace flattentest {

using namespace enginetest;
using enginetest::code;
using enginetest::count;
using enginetest::hdr;
using enginetest::Words;
using P3 = std::array<double, 3>;

// Fixture for the 3D and 2D flatteners. Both helpers leave the bare coordinates, without headers,
// in pts_, and an empty pts_ when the call fails.
class Flatten : public Engine {
protected:
    // agstol0 over s; the status, the points in pts_ (width_ doubles each).
    int32_t flat(const Words& s, int32_t capacity = 4096, int32_t width = 0)
    {
        pts_.assign(static_cast<size_t>(capacity) + 8, -9.0);
        // The width goes in and comes back through the same variable: 0 leaves the choice to
        // agstol0, and the tests then read the width it settled on.
        width_ = width;
        int32_t got = -1;
        const int32_t st = agstol0(s.data(), static_cast<int32_t>(s.size()), &width_, pts_.data(), capacity, &got);
        pts_.resize(st == 0 ? static_cast<size_t>(got) : 0);
        return st;
    }
    // The 2D call has no width parameter, so width_ keeps whatever an earlier flat() left there
    // and must not be used after this one.
    int32_t flat2(const Words& s, int32_t capacity = 4096)
    {
        pts_.assign(static_cast<size_t>(capacity) + 8, -9.0);
        int32_t got = -1;
        const int32_t st = agstol2d(s.data(), static_cast<int32_t>(s.size()), pts_.data(), capacity, &got);
        pts_.resize(st == 0 ? static_cast<size_t>(got) : 0);
        return st;
    }
    // Assumes 3 doubles for each point, as does points(). With a width of 5 or 6, or after
    // flat2(), the tests have to index pts_ directly.
    P3 pt(size_t i) const { return {pts_[i * 3], pts_[i * 3 + 1], pts_[i * 3 + 2]}; }
    size_t points() const { return pts_.size() / 3; }

    Words pts_;
    int32_t width_ = 0;
};

// Builds a bare profile element. The count in the header leaves out the header word itself.
Words profile(int32_t code, std::vector<double> p)
{
    Words e{hdr(code, static_cast<int32_t>(p.size()))};
    e.insert(e.end(), p.begin(), p.end());
    return e;
}

// Groups the numbers in threes; one or two left over at the end are dropped.
std::vector<P3> asPoints(const Words& w)
{
    std::vector<P3> out;
    for (size_t i = 0; i + 3 <= w.size(); i += 3) out.push_back({w[i], w[i + 1], w[i + 2]});
    return out;
}

TEST_F(Flatten, ProfilesFollowTheirTablesAndMirrorsKeepTheFirstPoint)
{
    // For 177 the third parameter is a slope in percent across the width: the deep side is 200 +
    // 1000 * 0.30 = 500, the other side 200. 179 is the same quadrilateral started at its last
    // corner. 169 mirrors 168 in x and reverses the order after the first point, so the direction
    // of travel is kept.
    struct Case {
        int32_t code;
        std::vector<double> params;
        std::vector<P3> want;
    } cases[] = {
        {177, {1000, 200, 30}, {{-500, 0, 0}, {-500, 0, -500}, {500, 0, -200}, {500, 0, 0}, {-500, 0, 0}}},
        {179, {1000, 200, 30}, {{500, 0, 0}, {-500, 0, 0}, {-500, 0, -500}, {500, 0, -200}, {500, 0, 0}}},
        // An unknown code counts as 179.
        {150, {1000, 200, 30}, {{500, 0, 0}, {-500, 0, 0}, {-500, 0, -500}, {500, 0, -200}, {500, 0, 0}}},
        {168, {100, 40, 20, 10}, {{0, 0, 0}, {0, 0, 20}, {-40, 0, 20}, {-100, 0, 10}, {0, 0, 0}}},
        {169, {100, 40, 20, 10}, {{0, 0, 0}, {100, 0, 10}, {40, 0, 20}, {0, 0, 20}, {0, 0, 0}}},
    };
    for (const auto& c : cases) {
        const Words e = profile(c.code, c.params);
        Words out(40, -1);
        int32_t got = 0;
        ASSERT_EQ(agProfileOutline(e.data(), out.data(), 40, &got), 0) << c.code;
        // Cut to the written length first, or the -1 fill would be grouped into points as well.
        out.resize(static_cast<size_t>(got));
        EXPECT_EQ(asPoints(out), c.want) << c.code;
    }
}

TEST_F(Flatten, ProfileTiltIgnoresTheSignOfItsSlope)
{
    // Only 15 of the 20 words are written. The rest stay 0 in both buffers, which lets the whole
    // vectors be compared below.
    Words a(20), b(20);
    int32_t ga = 0, gb = 0;
    // The temporary element lives until the end of the full expression, so its data() is valid
    // during the call.
    ASSERT_EQ(agProfileOutline(profile(165, {100, 10, 20, 50, 8}).data(), a.data(), 20, &ga), 0);
    ASSERT_EQ(agProfileOutline(profile(165, {100, 10, 20, 50, -8}).data(), b.data(), 20, &gb), 0);
    EXPECT_EQ(ga, 15);
    EXPECT_EQ(a, b);
    // With h = 100 / 2 = 50 and p2 = 20 the x is -70, so the height is 50 - 5.6 = 44.4.
    EXPECT_EQ(a[2], 50 + (-70) * 0.08);  // (-h - p2, p3) tilted by 8 %
}

TEST_F(Flatten, ProfileRoomIsCheckedBeforeWriting)
{
    // This kind asks for room for 36 words although it writes 33, that is 11 points. A caller that
    // sizes its buffer by the result alone gets status 1.
    const Words e = profile(163, std::vector<double>(14, 10.0));
    Words out(40, -1);
    int32_t got = -1;
    EXPECT_EQ(agProfileOutline(e.data(), out.data(), 35, &got), 1);
    // The untouched fill and count show that the refusal comes before the first write.
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(got, -1);
    ASSERT_EQ(agProfileOutline(e.data(), out.data(), 36, &got), 0);
    EXPECT_EQ(got, 33);
    // The outline is closed: its eleventh point repeats the first exactly.
    EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + 3), std::vector<double>(out.begin() + 30, out.begin() + 33));
    // 164 with no slope ignores its second slope.
    Words a(27), b(27);
    // The two calls differ in the last parameter alone, 5 against -9, while the slope before it is
    // 0.
    ASSERT_EQ(agProfileOutline(profile(164, {100, 30, 10, 40, 20, 35, 0, 5}).data(), a.data(), 27, &got), 0);
    ASSERT_EQ(agProfileOutline(profile(164, {100, 30, 10, 40, 20, 35, 0, -9}).data(), b.data(), 27, &got), 0);
    EXPECT_EQ(a, b);
}

TEST_F(Flatten, PiecesJoinWithoutRepeatingTheirJoint)
{
    const Words s = SB().seg({0, 0, 0}, {1, 0, 0}).seg({1, 0, 0}, {1, 1, 0}).build();
    ASSERT_EQ(flat(s), 0);
    // Three points of 3 numbers. With the joint written twice it would be 12.
    EXPECT_EQ(pts_.size(), 9u);
    EXPECT_EQ(width_, 3);
    // A start within eps of the last point: the written point stays (3D).
    const Words near = SB().seg({0, 0, 0}, {1, 0, 0}).seg({1.0005, 0, 0}, {2, 0, 0}).build();
    ASSERT_EQ(flat(near), 0);
    ASSERT_EQ(points(), 3u);
    // The exact comparison matters: 1.0005 here would mean that the second piece had overwritten
    // the joint.
    EXPECT_EQ(pt(1), (P3{1, 0, 0}));
    // In 2D the next start replaces the written point.
    const Words near2 = SB().seg(0, 0, 1, 0).seg(1.0005, 0, 2, 0).build();
    ASSERT_EQ(flat2(near2), 0);
    ASSERT_EQ(pts_.size(), 6u);
    // Index 2 is the x of the second point. The 2D rule is the opposite of the 3D one, so the two
    // flatteners are not interchangeable near a joint.
    EXPECT_EQ(pts_[2], 1.0005);
}

TEST_F(Flatten, EmptyStreamsAndZeroWordsAreStepped)
{
    EXPECT_EQ(flat({}), 0);
    EXPECT_TRUE(pts_.empty());
    // Zero words stand in front of the segment and behind it; both places must be stepped over
    // without adding points or raising an error.
    Words s{0.0, 0.0};
    const Words seg = SB().seg({0, 0, 0}, {1, 0, 0}).build();
    s.insert(s.end(), seg.begin(), seg.end());
    s.push_back(0.0);
    ASSERT_EQ(flat(s), 0);
    EXPECT_EQ(points(), 2u);
}

TEST_F(Flatten, ClosedPolylinesSnapOrAppendTheirStart)
{
    // A last point equal to the start or within eps of it keeps the 4 points; one that is 1.0 away
    // stays, and the start is appended as the fifth.
    struct Case {
        double lastX;
        size_t points;
    } cases[] = {{0.0, 4}, {0.0005, 4}, {1.0, 5}};
    for (const auto& c : cases) {
        const Words s = SB().poly(8, {0, 0, 0, 10, 0, 0, 10, 10, 0, c.lastX, 0, 0}).build();
        ASSERT_EQ(flat(s), 0);
        ASSERT_EQ(points(), c.points) << c.lastX;
        // Compared exactly, so the end at 0.0005 must have been replaced by the start and not
        // merely accepted as near.
        EXPECT_EQ(pt(points() - 1), (P3{0, 0, 0})) << c.lastX;
    }
}

TEST_F(Flatten, InfiniteLinesReachTwoMillionEitherWay)
{
    ASSERT_EQ(flat(SB().poly(4, {0, 0, 0, 1, 0, 0}).build()), 0);
    ASSERT_EQ(points(), 2u);
    EXPECT_EQ(pt(0), (P3{2e6, 0, 0}));
    EXPECT_EQ(pt(1), (P3{-2e6, 0, 0}));
    // Two equal points give the line no direction, which is reported as status 9.
    EXPECT_EQ(flat(SB().poly(4, {1, 1, 1, 1, 1, 1}).build()), 9);
}

TEST_F(Flatten, PolygonsCloseOnTheirFirstVertex)
{
    // The numbers are start, centre, radius, normal and the count of sides. Six sides turn 60
    // degrees each, so the second vertex is (10 cos 60, 10 sin 60) = (5, 8.66).
    const Words s = SB().poly(124, {10, 0, 0, 0, 0, 0, 10, 0, 0, 1, 6}).build();
    ASSERT_EQ(flat(s), 0);
    ASSERT_EQ(points(), 7u);
    EXPECT_EQ(pt(6), pt(0));
    EXPECT_NEAR(pt(1)[0], 5, 1e-9);
    EXPECT_NEAR(pt(1)[1], 8.660254037844386, 1e-9);
    // Clockwise for a negative radius, and the 2D form.
    ASSERT_EQ(flat2(SB().poly(10124, {10, 0, 0, 0, -10, 4}).build()), 0);
    ASSERT_EQ(pts_.size(), 10u);
    EXPECT_NEAR(pts_[3], -10, 1e-9);
    // The closing vertex is checked exactly while the computed one above is checked with a margin:
    // it has to repeat the start.
    EXPECT_EQ(pts_[8], 10);
}

TEST_F(Flatten, WidthIsFixedByTheFirstElement)
{
    // With option 6 on, the first list fixes 6 doubles per point, position and vector. The arc
    // that follows cannot supply that width, so the stream fails with 3.
    agSetIntOption(6, 1);
    const Words s =
        SB().poly(7, {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1}).arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1, {0, 0, 1}).build();
    EXPECT_EQ(flat(s), 3);
    EXPECT_EQ(azerr, 3);
    // Without vectors wanted the same stream is plain.
    agSetIntOption(17, 1);
    ASSERT_EQ(flat(s), 0);
    EXPECT_EQ(width_, 3);
}

TEST_F(Flatten, ClosedCompositeOfTwoArcsEndsBitEqualOnItsStart)
{
    // The second arc ends 1e-7 beside the start of the first. The flattener must put the start
    // itself there, so that later exact comparisons see a closed outline.
    const Words s = SB()
                        .group(23,
                               [](SB& b) {
                                   b.arc({1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, 1, {0, 0, 1}, 1.0);
                                   b.arc({-1, 0, 0}, {1.0000001, 0, 0}, {0, 0, 0}, 1, {0, 0, 1}, 1.0);
                               })
                        .build();
    ASSERT_EQ(flat(s), 0);
    ASSERT_GT(points(), 4u);
    EXPECT_EQ(pt(points() - 1), pt(0));
    EXPECT_EQ(agOptions.ints[2], 2);  // the load value 2 is not 0: unchanged
}

TEST_F(Flatten, CurveFactorsTakeToleranceModeFromZeroToOne)
{
    // The order of the two calls matters: the second one changes option 2 for good, so the case
    // that must leave it at 0 has to come first.
    agSetIntOption(2, 0);
    ASSERT_EQ(flat(SB().arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1, {0, 0, 1}, -2).build()), 0);
    EXPECT_EQ(points(), 3u);
    EXPECT_EQ(agOptions.ints[2], 0);  // a fixed chord count is not a factor
    // A last argument of 0 counts as a factor and not as a chord count, which is what moves option
    // 2 to 1.
    ASSERT_EQ(flat(SB().arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1, {0, 0, 1}, 0).build()), 0);
    EXPECT_EQ(agOptions.ints[2], 1);
}

TEST_F(Flatten, DamagedStreamsAreRefused)
{
    // A count past the stream, a code without method, a record too short.
    Words past = SB().seg({0, 0, 0}, {1, 0, 0}).build();
    // The header still announces 6 numbers while 5 are left.
    past.pop_back();
    EXPECT_EQ(flat(past), 5);
    EXPECT_EQ(flat(SB().poly(25, {1, 2, 3}).build()), 5);
    // An arc needs 14 numbers. Six would be enough for two points, but the count is checked
    // against the kind.
    EXPECT_EQ(flat(SB().poly(11, {1, 0, 0, 0, 1, 0}).build()), 5);
    // Too little room.
    EXPECT_EQ(flat(SB().poly(6, {0, 0, 0, 1, 0, 0, 2, 0, 0}).build(), 8), 1);
}

TEST_F(Flatten, FramesPlacePointsAndTurnVectors)
{
    agSetIntOption(6, 1);
    SB b;
    b.open(162);
    // Each entry is a point followed by its vector.
    b.poly(7, {1, 0, 0, 1, 0, 0, 2, 0, 0, 1, 0, 0});
    for (double v : {10.0, 0.0, 0.0, 0.0, 1.0, 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 1.0}) b.raw({v});
    b.close();
    ASSERT_EQ(flat(b.build()), 0);
    ASSERT_EQ(width_, 6);
    ASSERT_EQ(pts_.size(), 12u);
    // The point (1, 0, 0) is turned and moved to (10, 1, 0), but the vector (1, 0, 0) is turned
    // only, to (0, 1, 0); adding the origin to it would spoil the direction.
    EXPECT_EQ(Words(pts_.begin(), pts_.begin() + 6), (Words{10, 1, 0, 0, 1, 0}));
    EXPECT_EQ(Words(pts_.begin() + 6, pts_.end()), (Words{10, 2, 0, 0, 1, 0}));
}

TEST_F(Flatten, ProjectedOutlinesLieOnTheirPlane)
{
    SB b;
    b.open(176);
    b.seg({0, 0, 5}, {1, 0, 7});
    // After the member come the plane's point (0, 0, 1) and two vectors, both along Z. The heights
    // 5 and 7 therefore drop to 1 while x and y stay.
    for (double v : {0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, -1.0}) b.raw({v});
    b.close();
    ASSERT_EQ(flat(b.build()), 0);
    EXPECT_EQ(pts_, (Words{0, 0, 1, 1, 0, 1}));
}

// A move-rotate line: base P0, path, axis, angle, factor.
Words moveRotate(const P3& p0, const Words& path, const Words& axis, double angle, double factor)
{
    // The header is a placeholder until the path and axis are in, because its count depends on
    // their lengths. With a path of 3 points the element has 23 words, so the count is 22.
    Words e{hdr(20, 0), hdr(2, 3), p0[0], p0[1], p0[2]};
    e.insert(e.end(), path.begin(), path.end());
    e.insert(e.end(), axis.begin(), axis.end());
    e.push_back(angle);
    e.push_back(factor);
    e[0] = hdr(20, static_cast<int32_t>(e.size() - 1));
    return e;
}

TEST_F(Flatten, MoveRotateLinesTurnAlongTheirPath)
{
    const Words path = SB().poly(6, {0, 0, 0, 100, 0, 0, 200, 0, 0}).build();
    // A point on the axis, then its direction.
    const Words zAxis{0, 0, 0, 0, 0, 1};
    // Angle 0: the path moved to the base point.
    ASSERT_EQ(flat(moveRotate({5, 5, 0}, path, zAxis, 0, 1)), 0);
    ASSERT_GE(points(), 3u);
    EXPECT_EQ(pt(0), (P3{5, 5, 0}));
    EXPECT_NEAR(pt(points() - 1)[0], 205, 1e-9);
    EXPECT_NEAR(pt(points() - 1)[1], 5, 1e-9);
    // Factor 0: tolerance 0, the least chord count per segment.
    struct Case {
        double angle;
        size_t points;
    } cases[] = {{1.0, 5}, {0.6, 3}};
    // The path has 2 segments, so 5 points mean 2 chords on each and 3 points mean 1 chord on
    // each.
    for (const auto& c : cases) {
        ASSERT_EQ(flat(moveRotate({10, 0, 0}, path, zAxis, c.angle, 0)), 0);
        EXPECT_EQ(agOptions.reals[0], 0.0);
        EXPECT_EQ(points(), c.points) << c.angle;
        const P3 last = pt(points() - 1);
        // The path's last point, moved by the base, lies at x = 210 and has turned through the
        // full angle there.
        EXPECT_NEAR(last[0], 210 * std::cos(c.angle), 1e-9);
        EXPECT_NEAR(last[1], 210 * std::sin(c.angle), 1e-9);
    }
    // Without its point element.
    Words bad = moveRotate({0, 0, 0}, path, zAxis, 1, 1);
    // The count of 3 is kept, so the layout still fits and the wrong kind alone causes the
    // refusal.
    bad[1] = hdr(5, 3);
    EXPECT_EQ(flat(bad), 5);
    // An axis without direction gives 9, as two equal points of an infinite line do.
    EXPECT_EQ(flat(moveRotate({0, 0, 0}, path, {0, 0, 0, 0, 0, 0}, 1, 1)), 9);
}

TEST_F(Flatten, TexturedListsTakeTheirWidthFromTheOptions)
{
    const Words s = SB().poly(14, {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1}).build();
    ASSERT_EQ(flat(s), 0);
    EXPECT_EQ(width_, 3);
    EXPECT_EQ(points(), 4u);  // closed by its first point
    agSetIntOption(26, 1);
    ASSERT_EQ(flat(s), 0);
    EXPECT_EQ(width_, 5);
    // Four points of 5 doubles. pt() and points() would misread this width.
    EXPECT_EQ(pts_.size(), 20u);
    // The appended closing point carries the first vertex's texture numbers as well as its
    // position.
    EXPECT_EQ(Words(pts_.end() - 5, pts_.end()), (Words{0, 0, 0, 0, 0}));
}

TEST_F(Flatten, TwoDimensionalCurvesAndCompositesJoin)
{
    const Words s = SB()
                        .group(10023,
                               [](SB& b) {
                                   b.seg(0, 0, 10, 0);
                                   b.arc(10, 0, 0, 0, 5, 0, 5, -2);
                               })
                        .build();
    ASSERT_EQ(flat2(s), 0);
    ASSERT_EQ(pts_.size(), 8u);  // seg (2), arc of 2 chords joined (2 more), closed: already equal
    EXPECT_EQ(pts_[6], 0);
    EXPECT_EQ(pts_[7], 0);
    EXPECT_EQ(flat2(SB().poly(10025, {1, 2}).build()), 5);
}

TEST_F(Flatten, TwoDimensionalTexturedListsFixTheirOwnWidth)
{
    // Each vertex is x, y and two texture numbers. The list closes on (0, 0), where the segment
    // starts, so the segment adds a single point.
    const Words s = SB().poly(10014, {0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1}).seg(0, 0, 5, 5).build();
    ASSERT_EQ(flat2(s), 0);
    EXPECT_EQ(pts_.size(), 2u * 4 + 2);  // closed list joined to the segment's start
    agSetIntOption(26, 1);
    // With the texture numbers kept the list is 4 doubles wide, and the plain segment cannot
    // continue it.
    EXPECT_EQ(flat2(s), 3);
    const Words alone = SB().poly(10014, {0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1}).build();
    ASSERT_EQ(flat2(alone), 0);
    EXPECT_EQ(pts_.size(), 16u);
}

TEST(PolyLengths, LengthsAndTheirSum)
{
    // The legs are 3-4-5 and a step of 12 along Z, so the sum is 17. Three points have two
    // lengths, which is why room for one is refused below.
    const double pts[] = {0, 0, 0, 3, 4, 0, 3, 4, 12};
    double total = 0, lengths[2] = {};
    int32_t count = -1;
    ASSERT_EQ(agPolyLengths(pts, 3, &total, lengths, 2, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(lengths[0], 5);
    EXPECT_EQ(lengths[1], 12);
    EXPECT_EQ(total, 17);
    EXPECT_EQ(agPolyLengths(pts, 3, &total, lengths, 1, &count), 1);
}

}  // namespace flattentest
