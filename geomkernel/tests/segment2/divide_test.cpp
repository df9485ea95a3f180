// Divisions by count and pitch, spiral division, offset corners, moves,
// matrix products and point series.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "hlwa6/segment2.h"
#include "hlwaz/status.h"

namespace t_segment2_divide_test {

namespace {

// Compares as many numbers as want holds; whatever got holds beyond them is not looked at.
void expectPoints(const double* got, const std::vector<double>& want, double tol = 1e-12)
{
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "at " << i;
}

// x of 2D points on the x axis.
std::vector<double> onX(std::initializer_list<double> xs)
{
    std::vector<double> v;
    for (double x : xs) {
        v.push_back(x);
        v.push_back(0);
    }
    return v;
}

TEST(Division, ByCountWithHalfSteps)
{
    const double seg[4] = {0, 0, 4, 0};
    // step is the length divided by n, and there are n + 1 points.
    struct Case { int32_t n; double step; std::vector<double> points; };
    // From n = 3 on the first point comes after half a step and the others follow at full steps,
    // which leaves one and a half steps before the end: for 4 parts of 1 the points are 0, 0.5,
    // 1.5, 2.5 and 4. With 2 parts the middle is used, with 1 part just the ends.
    const Case cases[] = {
        {4, 1, onX({0, 0.5, 1.5, 2.5, 4})},
        {3, 4.0 / 3, onX({0, 2.0 / 3, 2, 4})},
        {2, 2, onX({0, 2, 4})},
        {1, 4, onX({0, 4})},
    };
    for (const auto& c : cases) {
        // Twelve numbers hold five 2D points or four 3D points, the largest results in this test.
        double step = 0, pts[12];
        ASSERT_EQ(m_a6bdve(2, seg, c.n, &step, pts), 0);
        EXPECT_NEAR(step, c.step, 1e-12);
        expectPoints(pts, c.points);
    }
    const double seg3[6] = {0, 0, 0, 0, 0, 3};
    double step = 0, pts[12];
    ASSERT_EQ(m_a6bdve(3, seg3, 3, &step, pts), 0);
    expectPoints(pts, {0, 0, 0, 0, 0, 0.5, 0, 0, 1.5, 0, 0, 3});

    struct Bad { int32_t dim; int32_t n; const double* s; int32_t status; };
    const double tiny[4] = {0, 0, 0.002, 0};
    // The third row fails on its step: 0.002 / 4 = 0.0005 is within eps. Counts below 1 are status
    // 1 as well, and dimensions other than 2 and 3 are status 2.
    const Bad bad[] = {{2, 0, seg, 1}, {2, -1, seg, 1}, {2, 4, tiny, 1}, {4, 4, seg, 2}, {1, 4, seg, 2}};
    for (const auto& b : bad) {
        azerr = 0;
        EXPECT_EQ(m_a6bdve(b.dim, b.s, b.n, &step, pts), b.status);
        EXPECT_EQ(azerr, b.status);
    }
}

TEST(Division, ByPitch)
{
    const double seg[4] = {0, 0, 10, 0};
    // count is the number of parts, one less than the points. rest is the length of the short
    // part, of which the centred form has one at each end.
    struct Case {
        const char* name;
        bool centred;
        double pitch;
        int32_t count;
        double rest;
        std::vector<double> points;
    };
    // 10 at pitch 3 holds three whole parts and leaves 1. From the start that makes 4 parts with
    // rest 1; centred, the 1 is split into 0.5 and 0.5, which makes 5 parts. With nothing left
    // over both forms agree, and a pitch longer than the segment gives one part whose rest is the
    // whole length.
    const Case cases[] = {
        {"from the start, rest last", false, 3, 4, 1, onX({0, 3, 6, 9, 10})},
        {"from the start, exact", false, 2.5, 4, 0, onX({0, 2.5, 5, 7.5, 10})},
        {"negative pitch is its size", false, -3, 4, 1, onX({0, 3, 6, 9, 10})},
        {"longer than the segment", false, 30, 1, 10, onX({0, 10})},
        {"centred, half rest at each end", true, 3, 5, 0.5, onX({0, 0.5, 3.5, 6.5, 9.5, 10})},
        {"centred, exact", true, 2.5, 4, 0, onX({0, 2.5, 5, 7.5, 10})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double pts[32], rest = -1;
        int32_t count = -1;
        const int32_t status = c.centred ? m_a6bdvm(2, seg, c.pitch, pts, 16, &count, &rest)
                                         : m_a6bdvs(2, seg, c.pitch, pts, 16, &count, &rest);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(count, c.count);
        EXPECT_NEAR(rest, c.rest, 1e-12);
        expectPoints(pts, c.points);
    }
    const double seg3[6] = {0, 0, 0, 0, 10, 0};
    double pts[32], rest = 0;
    int32_t count = 0;
    ASSERT_EQ(m_a6bdvm(3, seg3, 3, pts, 16, &count, &rest), 0);
    expectPoints(pts, {0, 0, 0, 0, 0.5, 0, 0, 3.5, 0, 0, 6.5, 0, 0, 9.5, 0, 0, 10, 0});

    struct Bad { const char* name; int32_t dim; double pitch; int32_t capacity; bool centred; int32_t status; };
    // m_a6bdvs asks for more room than it fills: 4 parts have 5 points, but the capacity must be
    // count + 2 = 6 in 2D and count + 3 = 7 in 3D. m_a6bdvm asks for count + 1, here 5 + 1 = 6.
    // Callers have to size their arrays by these rules and not by the number of points.
    const Bad bad[] = {
        {"pitch within eps", 2, 0.0005, 16, false, 1},
        {"count + 2 beyond room in 2D", 2, 3, 5, false, 1},
        {"count + 2 fits", 2, 3, 6, false, 0},
        {"count + 3 beyond room in 3D", 3, 3, 6, false, 1},
        {"centred needs count + 1", 2, 3, 5, true, 1},
        {"centred fits", 2, 3, 6, true, 0},
        {"dimension", 5, 3, 16, true, 2},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.name);
        const double* s = b.dim == 3 ? seg3 : seg;
        const int32_t status = b.centred ? m_a6bdvm(b.dim, s, b.pitch, pts, b.capacity, &count, &rest)
                                         : m_a6bdvs(b.dim, s, b.pitch, pts, b.capacity, &count, &rest);
        EXPECT_EQ(status, b.status);
    }
}

TEST(Division, Spiral)
{
    const double r = std::sqrt(0.5);
    // in holds the centre, the start and the target. The angle and the radius both change evenly
    // over n parts.
    struct Case { const char* name; double in[6]; int32_t n; double step; std::vector<double> points; };
    // With radii 1 and 2 the middle point lies at 45 degrees with radius 1.5. The sweep is always
    // anticlockwise: from (0, 1) to (1, 0) it takes 270 degrees in three steps of 90, not 90
    // degrees back.
    const Case cases[] = {
        {"equal radii stay on the circle", {0, 0, 1, 0, 0, 1}, 2, M_PI / 4, {1, 0, r, r, 0, 1}},
        {"radius grows evenly", {0, 0, 1, 0, 0, 2}, 2, M_PI / 4, {1, 0, 1.5 * r, 1.5 * r, 0, 2}},
        {"clockwise target sweeps the long way", {0, 0, 0, 1, 1, 0}, 3, M_PI / 2,
         {0, 1, -1, 0, 0, -1, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double step = 0, pts[16];
        ASSERT_EQ(m_a6bdva(c.in, c.n, &step, pts), 0);
        EXPECT_NEAR(step, c.step, 1e-12);
        expectPoints(pts, c.points);
    }
    // A start at the centre has no direction to begin from, so the status is 1.
    const double atCentre[6] = {0, 0, 0, 0, 1, 0};
    double step = 0, pts[8];
    EXPECT_EQ(m_a6bdva(atCentre, 2, &step, pts), 1);
    EXPECT_EQ(m_a6bdva(cases[0].in, 0, &step, pts), 1);
}

TEST(Offsets, CornerOfTwoOffsetSegments)
{
    const double s1[4] = {0, 0, 10, 0}, s2[4] = {10, 0, 10, 10}, s3[4] = {0, 5, 10, 5};
    // d1 and d2 are the offsets of the two lines. towardP picks the form in which point p chooses
    // the side.
    struct Case { const char* name; bool towardP; double p[2]; double d1, d2; const double* b; int32_t status; double x, y; };
    // A positive offset goes to the left. s1 moves up to y = 1 and s2, which runs upward, moves to
    // x = 9, so they meet at (9, 1). When p chooses the side the sign has no effect: -1 and -1
    // toward (5, 5) give the same corner, and p below s1 turns y to -1.
    const Case cases[] = {
        {"both left", false, {0, 0}, 1, 1, s2, 0, 9, 1},
        {"signed distances", false, {0, 0}, -1, 2, s2, 0, 8, -1},
        {"toward a point inside", true, {5, 5}, -1, -1, s2, 0, 9, 1},
        {"toward a point below", true, {5, -5}, 1, 1, s2, 0, 9, -1},
        {"parallel lines", false, {0, 0}, 1, 1, s3, 1, -7, -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Parallel lines have no corner: these values must come back with status 1.
        double corner[2] = {-7, -7};
        const int32_t status = c.towardP ? m_a6bmd1(s1, c.b, c.d1, c.d2, c.p, corner)
                                         : m_a6bmd2(s1, c.b, c.d1, c.d2, corner);
        EXPECT_EQ(status, c.status);
        EXPECT_NEAR(corner[0], c.x, 1e-12);
        EXPECT_NEAR(corner[1], c.y, 1e-12);
    }
}

TEST(Moves, MirrorTranslateScale)
{
    const double line2[4] = {0, 0, 1, 1};
    // Mirroring in the line y = x swaps the coordinates, and the output goes over the input.
    double pts[4] = {1, 2, 5, 0};
    ASSERT_EQ(m_a6bsmp(2, pts, 2, line2, pts), 0);
    expectPoints(pts, {2, 1, 0, 5});
    ASSERT_EQ(m_a6bsmp(2, pts, 2, line2, pts), 0);  // twice: back where it was
    expectPoints(pts, {1, 2, 5, 0});
    // In 3D, mirroring in a line is a half turn about it: x and y change sign and z stays.
    const double axis[6] = {0, 0, 0, 0, 0, 1}, p3[3] = {1, 2, 3};
    double out3[3];
    ASSERT_EQ(m_a6bsmp(3, p3, 1, axis, out3), 0);
    expectPoints(out3, {-1, -2, 3});
    const double zero[4] = {1, 1, 1, 1};
    EXPECT_EQ(m_a6bsmp(2, pts, 2, zero, pts), 1);
    // A wrong dimension is status 1 here, not the 2 that the divisions use.
    EXPECT_EQ(m_a6bsmp(4, pts, 1, line2, pts), 1);

    const double v[3] = {1, -1, 2}, c[3] = {1, 1, 1}, f[3] = {2, 3, -1};
    double q[6] = {0, 0, 0, 1, 2, 3};
    m_a6bmvp(3, q, 2, v, q);
    expectPoints(q, {1, -1, 2, 2, 1, 5});
    // Works on the points already moved by v, with a factor per axis measured from c. (1, -1, 2)
    // is (0, -2, 1) from c, times (2, 3, -1) is (0, -6, -1), and adding c gives (1, -5, 0).
    m_a6bzmv(3, q, 2, c, f, q);
    expectPoints(q, {1, -5, 0, 3, 1, -3});
}

TEST(Matrices, ProductsAndInverse)
{
    // p: quarter turn then (1, 0); q: scale 2 then (0, 3). (1,0) -> (1,1) -> (2,5).
    double p[6] = {0, 1, -1, 0, 1, 0};
    const double q[6] = {2, 0, 0, 2, 0, 3};
    m_a6bcm2(p, q, p);
    expectPoints(p, {0, 2, -2, 0, 2, 3});

    // A diagonal of 1 to 4 times a matrix of ones scales the rows, so row i holds i + 1. In the
    // other order the columns would be scaled, so this fixes the order of the factors, with the
    // result written over the second one.
    double a[16] = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4};
    double b[16];
    for (double& x : b) x = 1;
    m_a6bcm4(a, b, b);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(b[4 * i + j], i + 1);

    // The inverse turns back and then takes away the turned shift: (3, 4) turned back is (4, -3),
    // so the new shift is (-4, 3).
    const double turn[6] = {0, 1, -1, 0, 3, 4};
    double inv[6];
    ASSERT_EQ(m_a6bim2(turn, inv), 0);
    expectPoints(inv, {0, -1, 1, 0, -4, 3});
    // The turning part is zero, so there is no inverse and the shift does not help.
    const double singular[6] = {0, 0, 0, 0, 1, 1};
    azerr = 0;
    EXPECT_EQ(m_a6bim2(singular, inv), 1);
    EXPECT_EQ(azerr, 1);
}

TEST(Series, RepeatedTransformations)
{
    // A quarter turn about Z and a lift of 1.
    const double m[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 1};
    const double p0[3] = {1, 0, 0}, v0[3] = {1, 0, 0};
    double pts[9], vecs[9];
    // The start itself is the first of the three results, so the matrix is applied twice. Points
    // turn and rise, vectors only turn: the second point is (0, 1, 1), the second vector (0, 1,
    // 0).
    m_a6blpt(p0, v0, m, 3, pts, vecs);
    expectPoints(pts, {1, 0, 0, 0, 1, 1, -1, 0, 2});
    expectPoints(vecs, {1, 0, 0, 0, 1, 0, -1, 0, 0});
    // Point and vector side by side in one record of six numbers, with the same results as above.
    const double rec[6] = {1, 0, 0, 1, 0, 0};
    double recs[18];
    m_a6blpv(rec, m, 3, recs);
    expectPoints(recs, {1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, -1, 0, 2, -1, 0, 0});
    // With a count of 0 not even the start is written.
    double untouched[3] = {7, 7, 7};
    m_a6blpt(p0, v0, m, 0, untouched, untouched);
    expectPoints(untouched, {7, 7, 7});

    const double lift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1};
    const double o[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0}, start[3] = {0, 0, 0};
    double carried[9];
    // Point k of the row is carried k times: the one at x = 2 rises twice and ends at (2, 0, 2).
    m_a6blrm(start, o, 3, lift, carried);
    expectPoints(carried, {0, 0, 0, 1, 0, 1, 2, 0, 2});

    const double x1[3] = {1, 0, 0};
    double turns[15];
    // The 1 and 0 make a quarter turn per step. Here 4 counts the steps and not the points, so the
    // start and four turned points fill all 15 numbers, and the last is back at the start.
    m_a6blrz(x1, 4, turns, 1, 0);
    expectPoints(turns, {1, 0, 0, 0, 1, 0, -1, 0, 0, 0, -1, 0, 1, 0, 0});
    const double y1[3] = {0, 1, 0};
    // About x the y axis turns to z, and about y, below, the x axis turns to -z: right-handed
    // turns in both cases.
    m_a6blrx(y1, 1, turns, 1, 0);
    expectPoints(turns, {0, 1, 0, 0, 0, 1});
    m_a6blry(x1, 1, turns, 1, 0);
    expectPoints(turns, {1, 0, 0, 0, 0, -1});
}

}  // namespace

}  // namespace t_segment2_divide_test
