// The sweep core: path pieces to points with tangents and piece tables,
// shared loop edges removed, the box of points.
#include <cmath>

#include "graphics/sweepcore.h"
#include "solidgen_fixture.h"

namespace solidgen_sweepcore_test {
using namespace solidgentest;

using SweepCore = SolidGen;

// Buffers and results for one agPathToPoints call. Capacity and written count single numbers,
// three to a point, while sizes and kinds have one entry per piece and room for 64.
struct Points {
    Words p, t;
    std::vector<int32_t> sizes, kinds;
    int32_t written = -1, pieces = -1;
    explicit Points(int32_t capacity = 4096) : p(capacity), t(capacity), sizes(64), kinds(64) {}
    int32_t run(const Words& path, int32_t capacity = -1, bool tangents = true)
    {
        // A negative capacity passes the true buffer size. A smaller one only tells the function
        // it has less room, so a capacity failure can be tried without a smaller buffer.
        return agPathToPoints(path.data(), static_cast<int32_t>(path.size()), p.data(), tangents ? t.data() : nullptr,
                              capacity < 0 ? static_cast<int32_t>(p.size()) : capacity, &written, sizes.data(),
                              kinds.data(), static_cast<int32_t>(sizes.size()), &pieces);
    }
};

TEST_F(SweepCore, ClosedPolylinesBecomeSegmentPairsWithOrWithoutTheRepeatedPoint)
{
    const Words open4 = rec(8, kSquare);
    Words closed5 = kSquare;
    closed5.insert(closed5.end(), {0, 0, 0});
    for (const Words& path : {open4, rec(8, closed5)}) {
        Points r;
        ASSERT_EQ(r.run(path), 0);
        // Four edges, each with two end points of three coordinates: 4 * 2 * 3 = 24. The repeated
        // first point of the second path adds no edge of zero length.
        ASSERT_EQ(r.written, 24);
        ASSERT_EQ(r.pieces, 1);
        EXPECT_EQ(r.sizes[0], 24);
        EXPECT_EQ(r.kinds[0], 0);
        // Every corner appears twice, as the end of one edge and the start of the next, so that
        // each copy can carry its own edge's tangent.
        const Words expected = {0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0};
        EXPECT_EQ(Words(r.p.begin(), r.p.begin() + 24), expected);
        const Words tangents = {1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, -1, 0, 0, -1, 0, 0, 0, -1, 0, 0, -1, 0};
        EXPECT_EQ(Words(r.t.begin(), r.t.begin() + 24), tangents);
    }
}

TEST_F(SweepCore, FailuresAndSinglePoints)
{
    struct Case {
        const char* what;
        Words path;
        int32_t capacity, status;
    };
    // Capacity 23 is one number short of the square's 24. The last path's header claims nine
    // words, but only three follow.
    const Case cases[] = {
        {"point capacity 23", rec(8, kSquare), 23, 1},
        {"a code-4 element", rec(4, {0, 0, 0}), -1, 3},
        {"a Bezier without a segment", rec(16, {1, ints(0, 0)}), -1, 4},
        {"a piece running past the path", Words{hdr(6, 9), 0, 0, 0}, -1, 5},
    };
    for (const Case& c : cases) {
        Points r;
        // Cleared for each case, so that a status left by the case before cannot pass for this
        // one.
        azerr = 0;
        EXPECT_EQ(r.run(c.path, c.capacity), c.status) << c.what;
        EXPECT_EQ(azerr, c.status) << c.what;
    }
    Points one;
    ASSERT_EQ(one.run(rec(6, {1, 2, 3})), 0);
    // A lone point is stored once, not as a pair, though its kind is 0 too. Code that steps
    // through kind 0 by six numbers must allow for a piece of three.
    EXPECT_EQ(one.written, 3);
    EXPECT_EQ(one.kinds[0], 0);
    EXPECT_EQ(Words(one.p.begin(), one.p.begin() + 3), (Words{1, 2, 3}));
}

TEST_F(SweepCore, BezierTakesAtLeastFourPointsASegmentAndRaisesOptionTwo)
{
    // Starts at 0 so that the later check for 1 shows that the call raised it.
    agOptions.ints[2] = 0;
    // Control points within 1e-6 of each other: speed near 0.
    const Words bez = rec(16, {1, ints(1, 0), 0, 0, 0, 1e-7, 0, 0, 2e-7, 0, 0, 3e-7, 0, 0});
    Points r;
    ASSERT_EQ(r.run(bez), 0);
    // Fifteen numbers are five points: four for the segment and the closing end point.
    EXPECT_EQ(r.written, 15);
    EXPECT_EQ(r.kinds[0], 16);
    EXPECT_EQ(agOptions.ints[2], 1);
    // Index 12 is the x of the fifth point. The comparison is exact, so the end has to be the
    // control point itself and not a value evaluated near it.
    EXPECT_EQ(r.p[12], 3e-7);  // the final point is the last control point
    // A long one is held at 600 points a segment plus the end.
    const Words longBez = rec(16, {1, ints(1, 0), 0, 0, 0, 1e9, 0, 0, 2e9, 0, 0, 3e9, 0, 0});
    Points big(4000);
    ASSERT_EQ(big.run(longBez), 0);
    EXPECT_EQ(big.written, 601 * 3);
}

TEST_F(SweepCore, ArcTangentsAreNormalCrossRadius)
{
    // Quarter arc of radius 1 about z from (1,0,0) to (0,1,0), counter-clockwise.
    const Words arc = rec(11, {1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0});
    Points r;
    ASSERT_EQ(r.run(arc), 0);
    // At least two points, so that the first and the last tangent are different entries.
    ASSERT_GE(r.written, 6);
    EXPECT_EQ(r.kinds[0], 11);
    // At the start the normal (0, 0, 1) crossed with the radius (1, 0, 0) gives (0, 1, 0). At the
    // end, with radius (0, 1, 0), it gives (-1, 0, 0).
    EXPECT_NEAR(r.t[0], 0, 1e-12);
    EXPECT_NEAR(r.t[1], 1, 1e-12);
    const double* last = r.t.data() + r.written - 3;
    EXPECT_NEAR(last[0], -1, 1e-12);
    EXPECT_NEAR(last[1], 0, 1e-12);
}

TEST_F(SweepCore, EllipseIsTheScaledCircle)
{
    // Full ellipse a = 2 along x, b = 1, normal z, starting at (2,0,0).
    const Words ell = rec(12, {2, 0, 0, 0, 0, 0, 2, 1, 1, 0, 0, 0, 0, 1, 0});
    Points r;
    ASSERT_EQ(r.run(ell), 0);
    ASSERT_GE(r.written, 12);
    for (int32_t i = 0; i < r.written / 3; ++i) {
        const double x = r.p[3 * i], y = r.p[3 * i + 1];
        // The ellipse equation x^2 / a^2 + y^2 / b^2 = 1 with a = 2 and b = 1; the start (2, 0)
        // gives 4 / 4 + 0 = 1.
        EXPECT_NEAR(x * x / 4 + y * y, 1, 1e-9) << i;
        // Tangent perpendicular to the gradient of the ellipse.
        EXPECT_NEAR(r.t[3 * i] * x / 4 + r.t[3 * i + 1] * y, 0, 1e-9) << i;
    }
}

TEST_F(SweepCore, BoxOfPointsFeedsTheRunningBox)
{
    double box[6];
    azerr = 0;
    // A count of 0 is refused with status 2, which is also left in azerr.
    EXPECT_EQ(agBoxOfPoints(kSquare.data(), 0, box, 0), 2);
    EXPECT_EQ(azerr, 2);
    for (int k = 0; k < 3; ++k) AgRunningBox[k] = 1e300, AgRunningBox[3 + k] = -1e300;
    // The first point holds every maximum and the second every minimum, so both have to be read to
    // get the right box.
    const Words far = {5, 6, 7, -1, -2, -3};
    ASSERT_EQ(agBoxOfPoints(far.data(), 2, box, 1), 0);
    EXPECT_EQ(Words(box, box + 6), (Words{-1, -2, -3, 5, 6, 7}));
    EXPECT_EQ(Words(AgRunningBox, AgRunningBox + 6), (Words{-1, -2, -3, 5, 6, 7}));
    ASSERT_EQ(agBoxOfPoints(kSquare.data(), 4, box, 0), 0);
    EXPECT_EQ(AgRunningBox[3], 5);  // feed 0 leaves it
}

// Two loops as one section, through agPathToPoints then agrmsrlv.
struct Section {
    Points r;
    int32_t run(const Words& path)
    {
        // The edge removal runs only on a path that was converted without error; otherwise the
        // first status is returned.
        if (const int32_t st = r.run(path)) return st;
        // Works in place: the arrays and both counts that agPathToPoints filled are passed on to
        // be updated, so r describes the reduced section afterwards.
        return agrmsrlv(r.p.data(), r.t.data(), r.sizes.data(), r.kinds.data(), &r.written,
                        static_cast<int32_t>(r.sizes.size()), &r.pieces);
    }
    double length() const
    {
        double total = 0;
        // Each step takes one segment, two points of three numbers. This holds only while all
        // pieces are segment pairs, as they are for the polylines used here.
        for (int32_t k = 0; k + 6 <= r.written; k += 6)
            total += std::hypot(r.p[k + 3] - r.p[k], r.p[k + 4] - r.p[k + 1], r.p[k + 5] - r.p[k + 2]);
        return total;
    }
    // A segment lies on y = c strictly inside x in (0, 1).
    bool segmentOn(double c) const
    {
        // Overlap with the open interval is needed: a segment from x = 1 to x = 2 has its minimum
        // at 1, which is not below 1, and does not count.
        for (int32_t k = 0; k + 6 <= r.written; k += 6)
            if (r.p[k + 1] == c && r.p[k + 4] == c && std::fmin(r.p[k], r.p[k + 3]) < 1 &&
                std::fmax(r.p[k], r.p[k + 3]) > 0)
                return true;
        return false;
    }
};

TEST_F(SweepCore, SharedEdgesOfTwoSquaresAreRemovedAndChained)
{
    // The lower square runs along y = 1 from x = 1 to 0 and the upper one from 0 to 1, so the
    // shared edge occurs once in each direction.
    const Words stacked = join({rec(8, kSquare), rec(8, {0, 1, 0, 1, 1, 0, 1, 2, 0, 0, 2, 0})});
    Section s;
    ASSERT_EQ(s.run(stacked), 0);
    EXPECT_FALSE(s.segmentOn(1));
    // The outline of a 1 by 2 rectangle, 2 * (1 + 2) = 6; with the shared edge left in both loops
    // it would be 8.
    EXPECT_NEAR(s.length(), 6, 1e-12);
    EXPECT_EQ(s.r.written, 4 * 6);  // the collinear sides merged
    for (int32_t i = 0; i < s.r.pieces; ++i) EXPECT_EQ(s.r.kinds[i], 0);

    // Side by side: the shared edge stands vertical.
    const Words sideBySide = join({rec(8, kSquare), rec(8, {1, 0, 0, 2, 0, 0, 2, 1, 0, 1, 1, 0})});
    Section v;
    ASSERT_EQ(v.run(sideBySide), 0);
    EXPECT_NEAR(v.length(), 6, 1e-12);
    // Six unit edges remain around the 2 by 1 rectangle, and joining the collinear ones leaves
    // four segments of six numbers.
    EXPECT_EQ(v.r.written, 4 * 6);
    // segmentOn looks only at lines of constant y, so the vertical edge needs its own search for
    // segments with both ends at x = 1.
    for (int32_t k = 0; k + 6 <= v.r.written; k += 6)
        EXPECT_FALSE(v.r.p[k] == 1 && v.r.p[k + 3] == 1) << "the shared edge at x = 1 is left";
}

TEST_F(SweepCore, FewerThanEightSegmentsAreLeftAlone)
{
    const Words tri = rec(8, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    Section s;
    ASSERT_EQ(s.run(tri), 0);
    // Three segments of six numbers pass through unchanged. The two squares above have exactly
    // eight segments, the smallest input that is reduced.
    EXPECT_EQ(s.r.written, 18);
    EXPECT_EQ(s.r.pieces, 1);
}

}  // namespace solidgen_sweepcore_test
