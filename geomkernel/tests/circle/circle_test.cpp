// Circles: boxes, crossings, tangents, divisions, inscribed and enclosing
// circles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../support/near.h"
#include "hlwa6/circle.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"

namespace t_circle_circle_test {

namespace {

// Far below the 0.0005 offsets used in the inputs, so a result moved onto the circle by such an
// offset fails.
constexpr double kTol = 1e-9;
// Half the chord of a unit circle at distance 0.5 from its centre: sqrt(1 - 0.25). It returns
// below wherever a crossing or a touch point has x = 0.5.
const double kH = std::sqrt(0.75);  // sin 60 degrees
const double kR2 = std::sqrt(0.5);  // sin 45 degrees

using a6test::expectNear;

TEST(CircleLine, KindsPointsAndAxisShortcuts)
{
    const double unit[3] = {0, 0, 1};
    // The line through (a, 0) and (0, a) lies a / sqrt(2) = 1.0005 from the origin. It misses the
    // unit circle by 0.0005 and must still count as touching.
    const double a = 1.0005 * std::sqrt(2.0);  // a line at 1 + eps/2 from the centre
    struct Case {
        double line[4];
        int32_t kind;
        std::initializer_list<double> points;
    };
    // Kind 3 is two crossings, 0 a touch, -3 no contact. The first two rows are one line run both
    // ways: exchanging its ends exchanges the two points. In the last row the point expected is
    // the foot on the line, about (0.70746, 0.70746), and not the nearest point of the circle.
    const Case cases[] = {
        {{-2, -2, 2, 2}, 3, {-kR2, -kR2, kR2, kR2}},   // first point towards P1
        {{2, 2, -2, -2}, 3, {kR2, kR2, -kR2, -kR2}},
        {{-5, 1, 5, 1}, 0, {0, 1}},                     // horizontal: y = c
        {{2, -5, 2, 5}, -3, {}},                        // vertical, apart
        {{-5, 0.5, 5, 0.5}, 3, {-kH, 0.5, kH, 0.5}},
        {{a, 0, 0, a}, 0, {a / 2, a / 2}},              // tangent: the foot of the centre
    };
    for (const auto& c : cases) {
        double pts[4] = {};
        // 99 is no kind in the table, so a call that leaves the kind unwritten fails.
        int32_t kind = 99;
        ASSERT_EQ(m_a6ccn1(unit, c.line, pts, &kind), 0);
        EXPECT_EQ(kind, c.kind);
        expectNear(pts, c.points);
    }
}

TEST(CircleLine, AxisParallelLines)
{
    // The radius is negative but counts by its size: x = 2 lies 1 from the centre, so the half
    // chord is sqrt(4 - 1).
    const double c[3] = {1, 2, -2};
    double p[4];
    int32_t kind = 0;
    ASSERT_EQ(m_a6ccn1y(c, 2, p, &kind), 0);
    EXPECT_EQ(kind, 3);
    const double h = std::sqrt(3.0);
    expectNear(p, {2, 2 - h, 2, 2 + h});
    // The line is 2.0005 from the centre against a radius of 2. It still touches, and the point
    // stays on the line with x exactly 3.0005. At x = -1.0011 the distance is 2.0011, and the
    // excess of 0.0011 is too much.
    ASSERT_EQ(m_a6ccn1y(c, 3.0005, p, &kind), 0);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(p[0], 3.0005);
    EXPECT_EQ(p[1], 2.0);
    ASSERT_EQ(m_a6ccn1y(c, -1.0011, p, &kind), 0);
    EXPECT_EQ(kind, -3);
    ASSERT_EQ(m_a6ccn1x(c, 2, p, &kind), 0);
    EXPECT_EQ(kind, 3);
    EXPECT_NEAR(p[0], -1, kTol);
    EXPECT_NEAR(p[2], 3, kTol);
    // azerr is shared between calls and is cleared first, so the 2 read below must come from the
    // call that refuses the radius. A radius of size exactly 0.001 is already refused.
    azerr = 0;
    EXPECT_EQ(m_a6ccn1y((const double[]){0, 0, -0.001}, 0, p, &kind), 2);
    EXPECT_EQ(azerr, 2);
}

TEST(CircleLine, DegenerateRadiusDependsOnTheLine)
{
    const double tiny[3] = {0, 0, 0.0005};
    double pts[4];
    int32_t kind = 0;
    azerr = 0;
    // The same tiny circle gives 1 with a slanted line and 2 with an axis-parallel one. Status 1
    // also stands for a line whose points are too close, as the last check shows with a sound
    // circle and points about 0.0007 apart. A caller can't tell these two causes apart by the
    // status.
    EXPECT_EQ(m_a6ccn1(tiny, (const double[]){-1, -1, 1, 1}, pts, &kind), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(m_a6ccn1(tiny, (const double[]){0, -1, 0, 1}, pts, &kind), 2);  // vertical
    EXPECT_EQ(m_a6ccn1x(tiny, 0, pts, &kind), 2);
    const double unit[3] = {0, 0, 1};
    EXPECT_EQ(m_a6ccn1(unit, (const double[]){0.5, 0.5, 0.5005, 0.5005}, pts, &kind), 1);
}

TEST(CircleSegment, KindTable)
{
    const double unit[3] = {0, 0, 1};
    struct Case {
        double seg[4];
        int32_t kind, sub;
        std::initializer_list<double> points;
    };
    // Where sub is given it names an end of the segment: the nearer one for kind 2, the inside one
    // for kinds 6 and 8, the one on the circle for kinds 5, 7 and 10. For example (0, 0)-(1, 0) is
    // kind 8 with sub 1, because P1 is inside although P2 is the end that touches.
    const Case cases[] = {
        {{-1, 0, 1, 0}, 11, -9, {-1, 0, 1, 0}},        // both ends on the circle
        {{-0.5, 0, 0.5, 0}, 3, -9, {}},               // inside
        {{1.5, 0, 3, 0}, 2, 1, {}},                   // apart, P1 nearer
        {{3, 0, 1.5, 0}, 2, 2, {}},
        {{0, 0, 2, 0}, 6, 1, {1, 0}},                 // one inner crossing
        {{0, 0, 1, 0}, 8, 1, {1, 0}},                 // inside, reaching the circle at its end
        {{1, 0, 3, 0}, 7, 1, {1, 0}},                 // touching at its start from outside
        {{-2, 0, 0.5, 0}, 6, 2, {-1, 0}},
        {{-2, 0, 2, 0}, 9, -9, {-1, 0, 1, 0}},
        {{-1, 0, 2, 0}, 10, 1, {-1, 0, 1, 0}},
        {{-2, 0, 1, 0}, 10, 2, {-1, 0, 1, 0}},
        {{-2, 1, 2, 1}, 4, -9, {0, 1}},               // tangent inside the segment
        {{0, 1, 2, 1}, 5, 1, {0, 1}},                 // tangent at the start
    };
    for (const auto& c : cases) {
        double pts[4] = {};
        // Rows that expect -9 hold when the call leaves sub as it was, so sub has no meaning for
        // kinds 3, 4, 9 and 11.
        int32_t kind = 0, sub = -9;
        ASSERT_EQ(m_a6ccn3(unit, c.seg, pts, &kind, &sub), 0);
        EXPECT_EQ(kind, c.kind) << c.seg[0] << "," << c.seg[1] << " " << c.seg[2];
        EXPECT_EQ(sub, c.sub) << c.seg[0] << "," << c.seg[1] << " " << c.seg[2];
        expectNear(pts, c.points);
    }
}

TEST(CircleCircle, KindsInTestOrder)
{
    struct Case {
        double a[3], b[3];
        int32_t kind;
        std::initializer_list<double> points;
    };
    // Kinds 2 and 3, and likewise 5 and 6, are one position with the circles exchanged. In the
    // last row the centres are 0.0005 apart and the radii differ by 0.0005, which would also fit
    // an inner touch; equality has to win, so kind 4 is expected.
    const Case cases[] = {
        {{0, 0, 1}, {3, 0, 1}, 1, {}},
        {{0, 0, 1}, {2, 0, 1}, 7, {1, 0}},
        {{0, 0, -1}, {2, 0, 1}, 7, {1, 0}},              // the sign is not a size
        {{0, 0, 1}, {1, 0, 1}, 8, {0.5, -kH, 0.5, kH}},  // first right of A->B
        {{0, 0, 3}, {0.5, 0, 1}, 2, {}},
        {{0, 0, 1}, {0.5, 0, 3}, 3, {}},
        {{0, 0, 2}, {1, 0, 1}, 5, {2, 0}},
        {{1, 0, 1}, {0, 0, 2}, 6, {2, 0}},
        {{0, 0, 1}, {0.0005, 0, 1.0005}, 4, {}},
    };
    for (const auto& c : cases) {
        double pts[4] = {};
        int32_t kind = 0;
        ASSERT_EQ(m_a6ccnc(c.a, c.b, pts, &kind), 0);
        EXPECT_EQ(kind, c.kind);
        expectNear(pts, c.points);
        EXPECT_EQ(m_a6ccnc(c.a, c.b, nullptr, &kind), 0);  // points are optional
    }
    int32_t kind = 0;
    azerr = 0;
    EXPECT_EQ(m_a6ccnc((const double[]){0, 0, 0.001}, (const double[]){0, 0, 1}, nullptr, &kind),
              1);
    EXPECT_EQ(azerr, 1);
}

TEST(CirclePoint, InsideOnOutside)
{
    const double c[3] = {1, 1, -2};
    // The band that counts as on the circle reaches both ways from radius 2: distances 2.0005 and
    // 1.9995 give 0, while 2.0011 is outside and 1.998 inside.
    const struct { double p[2]; int32_t kind; } cases[] = {
        {{1, 1}, 3}, {{3.0005, 1}, 0}, {{2.9995, 1}, 0}, {{3.0011, 1}, -3}, {{1, 2.998}, 3},
    };
    for (const auto& k : cases) {
        int32_t kind = 9;
        ASSERT_EQ(m_a6ccnp(c, k.p, &kind), 0);
        EXPECT_EQ(kind, k.kind);
    }
}

TEST(CircleTangents, FromAPoint)
{
    const double unit[3] = {0, 0, 1};
    double pts[4] = {};
    int32_t kind = 0;
    // The touch points have x = r * r / d = 1 / 2. The kind is the number of tangents.
    ASSERT_EQ(m_a6ctl(unit, (const double[]){2, 0}, pts, &kind), 0);
    EXPECT_EQ(kind, 2);
    expectNear(pts, {0.5, -kH, 0.5, kH});
    ASSERT_EQ(m_a6ctl(unit, (const double[]){1, 0}, pts, &kind), 0);
    EXPECT_EQ(kind, 1);
    // For a point on the circle the touch point is the given point itself, so the result is a
    // second point of the tangent, one unit along x = 1.
    expectNear(pts, {1, -1});
    ASSERT_EQ(m_a6ctl(unit, (const double[]){0.2, 0}, pts, &kind), 0);
    EXPECT_EQ(kind, 0);
}

TEST(CircleTangents, CommonTangentsOfTwoCircles)
{
    const double a[3] = {0, 0, 1};
    double l[16] = {};
    int32_t n = 0;
    ASSERT_EQ(m_a6cctl(a, (const double[]){4, 0, 1}, l, &n), 0);  // apart: 4 lines
    ASSERT_EQ(n, 4);
    // Each line takes four doubles, its touch point on the first circle and then on the second.
    // The outer pair comes first, then the inner pair that crosses at (2, 0).
    expectNear(l, {0, -1, 4, -1, 0, 1, 4, 1, 0.5, -kH, 3.5, kH, 0.5, kH, 3.5, -kH});
    ASSERT_EQ(m_a6cctl(a, (const double[]){2, 0, 1}, l, &n), 0);  // touching: 3
    ASSERT_EQ(n, 3);
    // Both circles touch at (1, 0), and one point twice would give no line; the second point is
    // therefore one unit along the tangent.
    expectNear(l + 8, {1, 0, 1, -1});
    ASSERT_EQ(m_a6cctl(a, (const double[]){1, 0, 1}, l, &n), 0);  // cutting: 2
    EXPECT_EQ(n, 2);
    ASSERT_EQ(m_a6cctl((const double[]){0, 0, 3}, (const double[]){0.5, 0, 1}, l, &n), 0);
    EXPECT_EQ(n, 0);
}

TEST(CircleTangents, SingleOuterLineLeavesSlotTwoZero)
{
    // A tiny first circle beside a large one, far enough for inner
    // tangents: the outer centre of similitude lies within eps of circle 1.
    const double a[3] = {0, 0, 0.0011};
    // The outer tangents meet 30 * 0.0011 / 19.9989, about 0.00165, from the first centre, which
    // is about 0.00055 outside its circle.
    const double b[3] = {-30, 0, 20};
    double l[16];
    // Filled with 7 so that the zeros expected in slot two must have been written by the call. The
    // slot is kept empty and later lines are not moved up into it.
    for (double& v : l) v = 7;
    int32_t n = 0;
    ASSERT_EQ(m_a6cctl(a, b, l, &n), 0);
    ASSERT_GE(n, 3);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(l[i], 0.0);
}

TEST(CircleTangents, KeptToTheArc)
{
    const double circle[3] = {0, 0, 1};
    const double upperArc[7] = {5, 0, 3, 0, 4, 0, 1};  // upper half about (4, 0)
    double l[16] = {};
    int32_t n = 0;
    ASSERT_EQ(m_a6catl(circle, upperArc, l, &n), 0);
    ASSERT_EQ(n, 2);
    // Of the four tangents, those touching the second circle at (4, 1) and (3.5, kH) stay. The two
    // that touch its lower half drop out, and the kept ones are packed to the front.
    expectNear(l, {0, 1, 4, 1, 0.5, -kH, 3.5, kH});
}

TEST(CircleDivision, FromTheStartPoint)
{
    double p[10];
    const double ccw[5] = {2, 0, 0, 0, 2};
    ASSERT_EQ(m_a6cdvnx(ccw, 4, p), 0);
    expectNear(p, {2, 0, 0, 2, -2, 0, 0, -2});
    // Compared exactly: n divisions give n + 1 points, and the last must equal the first to the
    // bit.
    EXPECT_EQ(p[8], p[0]);
    EXPECT_EQ(p[9], p[1]);
    const double cw[5] = {2, 0, 0, 0, -2};
    ASSERT_EQ(m_a6cdvnx(cw, 4, p), 0);
    expectNear(p, {2, 0, 0, -2, -2, 0, 0, 2, 2, 0});
    ASSERT_EQ(m_a6cdvnx(ccw, 1, p), 0);
    expectNear(p, {2, 0, 2, 0});
    const double atCentre[5] = {0, 0, 0, 0, 2};  // start at the centre: from (|r|, 0)
    ASSERT_EQ(m_a6cdvnx(atCentre, 2, p), 0);
    expectNear(p, {2, 0, -2, 0, 2, 0});
    azerr = 0;
    EXPECT_EQ(m_a6cdvnx(ccw, 0, p), 1);
    EXPECT_EQ(m_a6cdvnx((const double[]){1, 0, 0, 0, 0.001}, 3, p), 1);
}

TEST(CircleDivision, ThreeDAndFromAnAngle)
{
    // Circle in the plane x = 1 about the x axis, start (1, 0, 2).
    const double c3[10] = {1, 0, 2, 1, 0, 0, 2, 1, 0, 0};
    double p[15];
    ASSERT_EQ(m_a6cdv3(c3, 4, p), 0);
    // With the normal along +x a quarter turn takes +z to -y, hence (1, -2, 0) second.
    expectNear(p, {1, 0, 2, 1, -2, 0, 1, 0, -2, 1, 2, 0, 1, 0, 2});
    double q[10];
    ASSERT_EQ(m_a6cdvn((const double[]){0, 0, 1}, 4, std::acos(-1.0) / 2, q), 0);
    expectNear(q, {0, 1, -1, 0, 0, -1, 1, 0, 0, 1});
    // Half a turn lands on (-1, 0) either way round, so this shows no direction.
    ASSERT_EQ(m_a6cdvn((const double[]){0, 0, -1}, 2, 0, q), 0);
    expectNear(q, {1, 0, -1, 0, 1, 0});
}

TEST(CircleInAngle, SideOfThePointAndFailures)
{
    const double l1[4] = {0, 0, 1, 0}, l2[4] = {0, 0, 0, 1};
    double out[4];
    ASSERT_EQ(m_a6cia(l1, l2, 1, (const double[]){2, 3}, out), 0);
    // The result is the touch point on l1 followed by the centre. The given point picks one of the
    // four angles between the lines.
    expectNear(out, {1, 0, 1, 1});
    ASSERT_EQ(m_a6cia(l1, l2, 1, (const double[]){-2, 3}, out), 0);
    expectNear(out, {-1, 0, -1, 1});
    ASSERT_EQ(m_a6cia(l1, l2, 1, (const double[]){-2, -3}, out), 0);
    expectNear(out, {-1, 0, -1, -1});
    // Parallel lines give 3, one line given twice gives 2, and a line without length gives 1.
    EXPECT_EQ(m_a6cia(l1, (const double[]){0, 1, 1, 1}, 1, out, out), 3);
    EXPECT_EQ(m_a6cia(l1, (const double[]){2, 0, 3, 0}, 1, out, out), 2);
    EXPECT_EQ(m_a6cia(l1, (const double[]){0, 0, 0, 0}, 1, out, out), 1);
}

TEST(EnclosingCircle, SmallestCircle)
{
    struct Case {
        std::vector<double> pts;
        double cx, cy, r;
    };
    // In the last row all three points count: the centre height 35/24 is fixed by 3 - 35/24 =
    // 37/24, the distance to either base point.
    const Case cases[] = {
        {{0, 0, 4, 0}, 2, 0, 2},
        {{0, 0, 2, 0, 2, 2, 0, 2}, 1, 1, std::sqrt(2.0)},
        {{-1, 0, 1, 0, 0, 1}, 0, 0, 1},        // on the circle: no growth
        {{1, 0, 0, 0, 3, 0}, 1.5, 0, 1.5},     // collinear: the two extreme points
        {{0, 0, 1, 0, 0.5, 3}, 0.5, 35.0 / 24, 37.0 / 24},
    };
    for (const auto& c : cases) {
        double out[3];
        // The return value is the radius and not a status, so a failure has to be looked for in
        // azerr.
        azerr = 0;
        const double r = m_a6cmin(c.pts.data(), static_cast<int32_t>(c.pts.size() / 2), out);
        EXPECT_NEAR(out[0], c.cx, kTol);
        EXPECT_NEAR(out[1], c.cy, kTol);
        EXPECT_NEAR(r, c.r, kTol);
        EXPECT_EQ(out[2], r);
        EXPECT_EQ(azerr, 0);
    }
}

TEST(CircleBox, TwoAndThreeD)
{
    // With a last argument of 1 the box is extended: the circle alone gives (-2, -1) to (4, 5),
    // and the lower corner already there stays. With 0 the box is started afresh, which is why b3
    // may be uninitialised.
    double b[4] = {-5, -5, -4, -4};
    m_a6cbox((const double[]){1, 2, -3}, b, 1);
    expectNear(b, {-5, -5, 4, 5});
    double b3[6];
    m_a6cbox3((const double[]){1, 2, 3, -2, 0, 0, 1}, b3, 0);  // clockwise: same box
    expectNear(b3, {-1, 0, 3, 3, 4, 3});
    m_a6cbox3((const double[]){0, 0, 0, 1, 1, 0, 0}, b3, 0);   // in the plane x = 0
    expectNear(b3, {0, -1, -1, 0, 1, 1});
}

}  // namespace

}  // namespace t_circle_circle_test
