// Distances, feet and divisions.
#include <cmath>

#include <gtest/gtest.h>

#include "hlwa6/distance.h"
#include "hlwaz/status.h"

namespace t_segment_distance_test {

namespace {

// The x axis from 0 to 10, start point first. A point's distance to this line is its |y| and its
// foot is (x, 0), so the expected numbers below can be read off by eye.
const double kSeg[4] = {0, 0, 10, 0};

TEST(Distance, PointsAndLines)
{
    // The difference is (3, 4, 0), so the squared distance is 25 in 2D and in 3D. Dimension 4
    // gives 0 instead of an error.
    const double a[3] = {1, 2, 3}, b[3] = {4, 6, 3};
    EXPECT_EQ(m_a6bd02(2, a, b), 25);
    EXPECT_EQ(m_a6bd02(3, a, b), 25);
    EXPECT_EQ(m_a6bd02(4, a, b), 0);
    double d = 0;
    m_a6bdpp(2, a, b, &d);
    EXPECT_EQ(d, 5);
    m_a6bdpp2(3, a, b, &d);
    EXPECT_EQ(d, 25);
    // d still holds 25 from the call before, so the 0 shows that dimension 0 writes its output.
    m_a6bdpp(0, a, b, &d);
    EXPECT_EQ(d, 0);

    // Two points 2 away from the line, one on either side. m_a6bd10 gives the square 4 and m_a6bd1
    // the distance 2, while m_a6bd12 gives the square with a sign: +4 left of the line's
    // direction, -4 right of it.
    const double x[2] = {3, 2}, below[2] = {3, -2};
    EXPECT_EQ(m_a6bd10(2, x, kSeg, &d), 0);
    EXPECT_EQ(d, 4);
    EXPECT_EQ(m_a6bd1(2, x, kSeg, &d), 0);
    EXPECT_EQ(d, 2);
    EXPECT_EQ(m_a6bd12(x, kSeg, &d), 0);
    EXPECT_EQ(d, 4);
    EXPECT_EQ(m_a6bd12(below, kSeg, &d), 0);
    EXPECT_EQ(d, -4);
    // The line covers z from 0 to 5 and the point has z = 100. The answer is still 5, from (3, 4),
    // so the line is taken as endless.
    const double line3[6] = {0, 0, 0, 0, 0, 5}, p3[3] = {3, 4, 100};
    EXPECT_EQ(m_a6bd1(3, p3, line3, &d), 0);
    EXPECT_EQ(d, 5);
    // Two points 0.0005 apart are too close to define a line, which is status 1. A dimension that
    // is not supported is status 2.
    const double dot[4] = {1, 1, 1, 1.0005};
    // Cleared so that the value read below comes from these calls. The two failures return 1 and
    // then 2, and azerr holds the later one.
    azerr = 0;
    EXPECT_EQ(m_a6bd10(2, x, dot, &d), 1);
    EXPECT_EQ(m_a6bd10(5, x, kSeg, &d), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(m_a6bd12(x, dot, &d), 1);
}

TEST(Distance, SegmentDistanceAndFootPosition)
{
    // d2 is the squared distance. pos runs along the segment: -2 before the start, -1 within eps
    // of it, 0 between, 1 within eps of the end, 2 beyond it.
    struct Case { double x[2]; double d2; int32_t pos; };
    // Near an end the distance goes to the end itself and not to the foot: for (0.0005, 3) it is 9
    // + 0.0005 * 0.0005 = 9.00000025, where the foot would give 9.
    const Case cases[] = {
        {{5, 3}, 9, 0},
        {{-4, 3}, 25, -2},
        {{0.0005, 3}, 9.00000025, -1},
        {{13, 4}, 25, 2},
        {{9.9995, 1}, 1.00000025, 1},
    };
    for (const auto& c : cases) {
        // Start values that no case expects, so an output left unwritten fails the checks.
        double d2 = -1, d = -1;
        int32_t pos = 9, pos2 = 9;
        EXPECT_EQ(m_a6bd4(2, c.x, kSeg, &d2, &pos), 0);
        EXPECT_NEAR(d2, c.d2, 1e-12);
        EXPECT_EQ(pos, c.pos);
        EXPECT_EQ(m_a6bd3(2, c.x, kSeg, &d, &pos2), 0);
        EXPECT_NEAR(d, std::sqrt(c.d2), 1e-12);
        EXPECT_EQ(pos2, c.pos);
    }
    // The segment runs along y, and the foot of (0, 5, 2) is (0, 5, 0). The squared distance 4
    // therefore comes from z alone.
    const double seg3[6] = {0, 0, 0, 0, 10, 0}, x3[3] = {0, 5, 2};
    double d2;
    int32_t pos;
    EXPECT_EQ(m_a6bd4(3, x3, seg3, &d2, &pos), 0);
    EXPECT_NEAR(d2, 4, 1e-12);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(m_a6bd4(1, x3, seg3, &d2, &pos), 2);
}

TEST(Distance, FeetAndNearestPoints)
{
    double foot[3] = {9, 9, 9};
    const double x[2] = {5, 3};
    EXPECT_EQ(m_a6bf1(2, x, kSeg, foot), 0);
    EXPECT_EQ(foot[0], 5);
    EXPECT_EQ(foot[1], 0);
    // A line of two equal points: 1, and that point is the foot.
    const double same[4] = {2, 7, 2, 7};
    azerr = 0;
    EXPECT_EQ(m_a6bf1(2, x, same, foot), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(foot[0], 2);
    EXPECT_EQ(foot[1], 7);
    double d = -5;
    EXPECT_EQ(m_a6bdf1(2, x, same, foot, &d), 1);
    EXPECT_EQ(d, -5);  // no distance after a failed foot
    // Differs from the 7 expected below, so that check proves that z was written by m_a6bf1vec.
    foot[2] = 9;
    EXPECT_EQ(m_a6bf1(4, x, kSeg, foot), 2);
    // Here the line is a point and a direction. The direction has length 2, so it need not be a
    // unit vector: the foot of (3, 4, 7) is (0, 0, 7), at 3.5 times dir, and the distance is 5.
    const double q[3] = {0, 0, 0}, dir[3] = {0, 0, 2}, p[3] = {3, 4, 7};
    EXPECT_EQ(m_a6bf1vec(3, p, q, dir, foot), 0);
    EXPECT_EQ(foot[2], 7);
    EXPECT_EQ(m_a6bdf1vec(3, p, q, dir, foot, &d), 0);
    EXPECT_EQ(d, 5);
    // This one gives the square of the distance: the point (5, 3) is 3 away, hence 9.
    EXPECT_EQ(m_a6bdf0(2, x, kSeg, foot, &d), 0);
    EXPECT_EQ(d, 9);

    struct Case { double x[2]; double near[2]; int32_t pos; };
    // Within eps of an end the nearest point snaps to that end: (10.0005, 7) gives (10, 0) with
    // code 1. The coordinates are compared exactly, so a foot at 10.0005 would fail.
    const Case cases[] = {
        {{5, 3}, {5, 0}, 0},
        {{-4, 3}, {0, 0}, -2},
        {{12, 1}, {10, 0}, 2},
        {{10.0005, 7}, {10, 0}, 1},
        {{0.0004, -2}, {0, 0}, -1},
    };
    for (const auto& c : cases) {
        double n[2], dist, dist2;
        int32_t pos = 9;
        EXPECT_EQ(m_a6bf3(2, c.x, kSeg, n, &pos), 0);
        EXPECT_EQ(n[0], c.near[0]);
        EXPECT_EQ(n[1], c.near[1]);
        EXPECT_EQ(pos, c.pos);
        EXPECT_EQ(m_a6bdf3(2, c.x, kSeg, n, &dist, &pos), 0);
        EXPECT_EQ(m_a6bdf4(2, c.x, kSeg, n, &dist2, &pos), 0);
        // Worked out from the expected point, not from the returned n, so a wrong point cannot
        // make a wrong distance look right.
        const double dx = c.x[0] - c.near[0], dy = c.x[1] - c.near[1];
        EXPECT_DOUBLE_EQ(dist2, dx * dx + dy * dy);
        EXPECT_DOUBLE_EQ(dist, std::sqrt(dx * dx + dy * dy));
    }
}

TEST(Distance, SameXOnALine)
{
    // The line is y = x / 2. At x = 2 it has y = 1, so the "foot" of (2, 5) is (2, 1) and the
    // distance is 4, measured along y and not at right angles to the line.
    const double slope[4] = {0, 0, 4, 2};
    const double x[2] = {2, 5};
    double foot[2] = {9, 9}, d = -1;
    int32_t code = 9;
    EXPECT_EQ(m_a6bdf1v(x, slope, foot, &d, &code), 0);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(foot[0], 2);
    EXPECT_EQ(foot[1], 1);
    EXPECT_EQ(d, 4);
    // A vertical line writes neither foot nor distance.
    struct Case { double seg[4]; int32_t code; };
    // The code tells whether the point is on the vertical line: 0 for the line at x = 2, -1 for
    // the one near x = 1. Ends whose x differ by 0.0005 still count as vertical.
    const Case vertical[] = {{{2, 0, 2, 9}, 0}, {{1, 0, 1.0005, 9}, -1}};
    for (const auto& c : vertical) {
        // Set again for each case, because the sloped line above left (2, 1) and 4 behind.
        foot[0] = foot[1] = 9;
        d = -1;
        EXPECT_EQ(m_a6bdf1v(x, c.seg, foot, &d, &code), 0);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(foot[0], 9);
        EXPECT_EQ(d, -1);
    }
}

TEST(Distance, ProjectionAndPerpendicular)
{
    // Three points projected onto the endless line: (12, 0.5) goes to (12, 0), past the end at 10.
    // Input and output are the same array.
    double pts[6] = {1, 5, 3, -2, 12, 0.5};
    EXPECT_EQ(m_a6bpjp(2, pts, 3, kSeg, pts), 0);  // in place
    const double expect[6] = {1, 0, 3, 0, 12, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pts[i], expect[i]);
    const double dot[4] = {1, 1, 1, 1};
    EXPECT_EQ(m_a6bpjp(2, pts, 3, dot, pts), 1);
    EXPECT_EQ(m_a6bpjp(7, pts, 3, kSeg, pts), 2);

    struct Case { double x[2]; double seg[4]; };
    // The result runs from the point to its foot. A point on the line would give zero length, so
    // the start is then put 1 to the left of the line: (3, 0) gives (3, 1) to (3, 0).
    const Case cases[] = {{{3, 2}, {3, 2, 3, 0}}, {{3, 0}, {3, 1, 3, 0}}};
    for (const auto& c : cases) {
        double seg[4];
        EXPECT_EQ(m_a6bppd(c.x, kSeg, seg), 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(seg[i], c.seg[i]);
    }
    double seg[4];
    EXPECT_EQ(m_a6bppd(pts, dot, seg), 1);
}

TEST(Distance, CommonPartOfCollinearSegments)
{
    // The code is 2 for a common segment, 1 for a single common point and 0 for none. A 9 in
    // common marks a number that must stay unwritten, so code 1 fills just the first point.
    struct Case { double b[4]; int32_t code; double common[4]; };
    // The common part runs in A's direction whatever B's is: B from 15 down to 5 gives 5 to 10.
    const Case cases[] = {
        {{15, 0, 5, 0}, 2, {5, 0, 10, 0}},
        {{10, 0, 20, 0}, 1, {10, 0, 9, 9}},
        {{12, 0, 20, 0}, 0, {9, 9, 9, 9}},
        {{-5, 0, 3, 0}, 2, {0, 0, 3, 0}},
        {{0.0005, 0, 20, 0}, 2, {0.0005, 0, 10, 0}},  // starts at A's start
        {{-5, 0, -0.0005, 0}, 1, {0, 0, 9, 9}},       // touches A's start
        {{2, 0, 4, 0}, 2, {2, 0, 4, 0}},
        {{-3, 0, 13, 0}, 2, {0, 0, 10, 0}},
    };
    for (const auto& c : cases) {
        double out[4] = {9, 9, 9, 9};
        int32_t code = -9;
        m_a6bpro(kSeg, c.b, out, &code);
        EXPECT_EQ(code, c.code) << c.b[0];
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.common[i]) << c.b[0] << " at " << i;
    }
    // The same along z, with B reversed: 15 down to 5 against 0 to 10 leaves z from 5 to 10.
    const double a3[6] = {0, 0, 0, 0, 0, 10}, b3[6] = {0, 0, 15, 0, 0, 5};
    double out3[6];
    int32_t code;
    m_a6bpr3(a3, b3, out3, &code);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(out3[2], 5);
    EXPECT_EQ(out3[5], 10);
}

TEST(Distance, Division)
{
    // n parts give n + 1 points. Twelve numbers hold the five 2D points as well as the four 3D
    // points below.
    double len = 0, pts[12];
    EXPECT_EQ(m_a6bdvn(2, kSeg, 4, &len, pts), 0);
    EXPECT_EQ(len, 2.5);
    const double xs[5] = {0, 2.5, 5, 7.5, 10};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(pts[2 * k], xs[k]);
        EXPECT_EQ(pts[2 * k + 1], 0);
    }
    // Thirds do not add up exactly; the last point is the end itself.
    const double third[6] = {0, 0, 0, 1, 1, 1};
    EXPECT_EQ(m_a6bdvn(3, third, 3, &len, pts), 0);
    EXPECT_EQ(pts[9], 1);
    EXPECT_EQ(pts[11], 1);
    // Room for all 20001 points; static keeps these 320 KB off the stack. The step would be 10 /
    // 20000 = 0.0005, which is refused with status 1.
    static double many[2 * 20001];
    azerr = 0;
    EXPECT_EQ(m_a6bdvn(2, kSeg, 20000, &len, many), 1);
    EXPECT_EQ(len, 0.0005);  // written before the test
    EXPECT_EQ(m_a6bdvn(2, kSeg, 0, &len, pts), 1);
}

}  // namespace

}  // namespace t_segment_distance_test
