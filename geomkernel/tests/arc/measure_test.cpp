// Arcs: sweep angles, lengths, areas, midpoints, points along, divisions,
// boxes, positions on the arc and insertion into arc point lists.
#include <gtest/gtest.h>

#include <cmath>

#include "hlwa6/arc.h"
#include "hlwaz/status.h"

namespace t_arc_measure_test {

namespace {

// Checks the arc functions against results worked out by hand, largely on circles of radius 1,
// where a length along the arc equals its angle in radians. A planar arc is passed as seven
// numbers and an arc in space as thirteen, and the functions write their results through pointers.
// Several tests walk a table of cases, so a new situation there is one more row. Failures show as
// a nonzero status, and where azerr is compared as well it is set to zero beforehand, so that an
// older value cannot satisfy the check.
constexpr double kTol = 1e-9;
const double kPi = std::acos(-1.0);
const double kR2 = std::sqrt(0.5);

// Start x and y, end x and y, centre x and y, then the signed radius: positive runs
// counter-clockwise from start to end, negative clockwise. The same two ends therefore describe a
// quarter or the remaining three quarters.
struct Arc {
    double v[7];
};

TEST(ArcMeasures, SweepLengthAreaMidpoint)
{
    // The area lies between arc and chord. For the quarter it is sector minus triangle, pi/4 -
    // 1/2; for the three-quarter arc the triangle is added, 3 pi/4 + 1/2. Clockwise partial arcs
    // still expect a positive area, while the full clockwise circle expects -4 pi.
    struct Case {
        Arc arc;
        double sweep, length, area, mx, my;
    };
    const Case cases[] = {
        {{1, 0, 0, 1, 0, 0, 1}, kPi / 2, kPi / 2, (kPi / 2 - 1) / 2, kR2, kR2},
        {{1, 0, 0, 1, 0, 0, -1}, -3 * kPi / 2, 3 * kPi / 2, (3 * kPi / 2 + 1) / 2, -kR2, -kR2},
        // full circles: the length is 2 pi |r|, the midpoint opposite the start
        {{2, 0, 2, 0, 0, 0, 2}, 2 * kPi, 4 * kPi, 4 * kPi, -2, 0},
        {{2, 0, 2, 0, 0, 0, -2}, -2 * kPi, 4 * kPi, -4 * kPi, -2, 0},
        // half circles: the nearly-half rule picks the side by the sign
        {{1, 0, -1, 0, 0, 0, 1}, kPi, kPi, kPi / 2, 0, 1},
        {{1, 0, -1, 0, 0, 0, -1}, -kPi, kPi, kPi / 2, 0, -1},
    };
    for (const auto& c : cases) {
        double sweep = 0, length = 0, area = 0, mid[2];
        EXPECT_EQ(m_a6aagl2(c.arc.v, &sweep), 0);
        EXPECT_NEAR(sweep, c.sweep, kTol);
        EXPECT_NEAR(m_a6aagl2f(c.arc.v), c.sweep, kTol);
        EXPECT_EQ(m_a6al(c.arc.v, &length), 0);
        EXPECT_NEAR(length, c.length, kTol);
        EXPECT_EQ(m_a6acar(c.arc.v, &area), 0);
        EXPECT_NEAR(area, c.area, kTol);
        EXPECT_EQ(m_a6amp(c.arc.v, mid), 0);
        EXPECT_NEAR(mid[0], c.mx, kTol);
        EXPECT_NEAR(mid[1], c.my, kTol);
    }
}

TEST(ArcMeasures, EndsInOneDirectionAndDegenerateRadius)
{
    // The end (2, 0) is off the circle but in the same direction from the centre as the start. The
    // sweep goes by direction and gives a full turn, yet the length must be exactly 0, overwriting
    // the 2 pi left in v.
    const double sameDir[7] = {1, 0, 2, 0, 0, 0, 1};
    double v = 0;
    m_a6aagl2(sameDir, &v);
    EXPECT_NEAR(v, 2 * kPi, kTol);
    ASSERT_EQ(m_a6al(sameDir, &v), 0);
    EXPECT_EQ(v, 0.0);
    // A radius of 0.001 already counts as degenerate for length and area: both return 1.
    const double tiny[7] = {0.001, 0, 0, 0.001, 0, 0, 0.001};
    azerr = 0;
    EXPECT_EQ(m_a6al(tiny, &v), 1);
    EXPECT_EQ(m_a6acar(tiny, &v), 1);
    EXPECT_EQ(azerr, 1);
}

TEST(ArcMeasures, ThreeDSweepAgreesWithTwoD)
{
    // Start, end and centre take three numbers each, then come the signed radius at index 9 and
    // the normal at 10 to 12. Reversing either the radius sign or the normal reverses the travel,
    // so the quarter turn from x to y becomes three quarters the other way.
    struct Case {
        double arc[13];
        int32_t status;
        double sweep;
    };
    const Case cases[] = {
        {{1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1}, 0, kPi / 2},
        {{1, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 1}, 0, -3 * kPi / 2},
        {{1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1}, 0, 3 * kPi / 2},  // about -z
        {{1, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 1}, 0, 2 * kPi},       // one direction
        {{1, 0, 0, 2, 0, 0, 0, 0, 0, -1, 0, 0, 1}, 0, -2 * kPi},
        {{1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1}, 0, 2 * kPi},       // full circle
        {{0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1}, 12, 0},            // start at the centre
    };
    for (const auto& c : cases) {
        double sweep = 0;
        azerr = 0;
        EXPECT_EQ(m_a6aagl(c.arc, &sweep), c.status);
        // On failure only the status and azerr are compared; nothing is required of the sweep.
        if (c.status == 0) {
            EXPECT_NEAR(sweep, c.sweep, kTol);
        } else {
            EXPECT_EQ(azerr, c.status);
        }
    }
}

TEST(ArcMeasures, ThreeDMidpoint)
{
    struct Case {
        double arc[13];
        double mid[3];
    };
    // These arcs lie in the plane x = 0 about (0, 0, 5) with normal +x, so a positive radius turns
    // from +y towards +z. The first runs from 0 to 90 degrees, which puts its midpoint at 45
    // degrees: y = kR2, z = 5 + kR2.
    const Case cases[] = {
        {{0, 1, 5, 0, 0, 6, 0, 0, 5, 1, 1, 0, 0}, {0, kR2, 5 + kR2}},
        {{0, 1, 5, 0, 0, 6, 0, 0, 5, -1, 1, 0, 0}, {0, -kR2, 5 - kR2}},
        {{0, 1, 5, 0, -1, 5, 0, 0, 5, 1, 1, 0, 0}, {0, 0, 6}},   // nearly half: by the sign
        {{0, 1, 5, 0, -1, 5, 0, 0, 5, -1, 1, 0, 0}, {0, 0, 4}},
        {{0, 1, 5, 0, 1, 5, 0, 0, 5, 1, 1, 0, 0}, {0, -1, 5}},   // full circle
    };
    for (const auto& c : cases) {
        double m[3];
        m_a6amp3(c.arc, m);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(m[i], c.mid[i], kTol) << i;
    }
}

TEST(ArcPoints, AlongTheCircleAndZeroRadius)
{
    const double ccw[7] = {1, 0, 0, 1, 0, 0, 1};
    const double cw[7] = {1, 0, 0, 1, 0, 0, -1};
    double p[2];
    // m_a6amlp measures from the start in the direction of travel, so the same length leads to (0,
    // 1) on ccw and to (0, -1) on cw.
    m_a6amlp(ccw, kPi / 2, p);
    EXPECT_NEAR(p[0], 0, kTol);
    EXPECT_NEAR(p[1], 1, kTol);
    m_a6amlp(cw, kPi / 2, p);
    EXPECT_NEAR(p[1], -1, kTol);
    // m_a6amlpe measures from the end: a positive length goes on past it, here from 90 to 180
    // degrees, and a negative one goes back, from 90 to -90 degrees, beyond the start.
    m_a6amlpe(ccw, kPi / 2, p);
    EXPECT_NEAR(p[0], -1, kTol);
    m_a6amlpe(ccw, -kPi, p);  // not clamped to the arc
    EXPECT_NEAR(p[1], -1, kTol);
    // With radius 0 there is no circle to move along, so each function must return the end it
    // measures from, unchanged.
    const double none[7] = {3, 4, 3, 5, 3, 4, 0};
    m_a6amlp(none, 1, p);
    EXPECT_EQ(p[0], 3.0);
    EXPECT_EQ(p[1], 4.0);
    m_a6amlpe(none, 1, p);
    EXPECT_EQ(p[1], 5.0);
    const double arc3[13] = {0, 1, 5, 0, 0, 6, 0, 0, 5, 1, 1, 0, 0};  // plane x = 0
    double q[3];
    m_a63amlp(arc3, kPi / 2, q);
    EXPECT_NEAR(q[0], 0, kTol);
    EXPECT_NEAR(q[1], 0, kTol);
    EXPECT_NEAR(q[2], 6, kTol);
    m_a63amlpe(arc3, kPi / 2, q);
    EXPECT_NEAR(q[1], -1, kTol);
    EXPECT_NEAR(q[2], 5, kTol);
    // Only finite results are required here, which rules out a NaN or infinity from dividing by
    // the zero radius.
    const double none3[13] = {1, 2, 3, 1, 2, 4, 1, 2, 3, 0, 0, 0, 1};
    m_a63amlp(none3, 1, q);
    EXPECT_TRUE(std::isfinite(q[0]) && std::isfinite(q[1]) && std::isfinite(q[2]));
}

TEST(ArcDivision, TwoAndThreeD)
{
    const double quarter[7] = {1, 0, 0, 1, 0, 0, 1};
    double p[8], step = 0;
    // Two parts need three points, start and end included, so the output takes 2 * (2 + 1) = 6
    // doubles. The step is the quarter turn halved, pi/4.
    ASSERT_EQ(m_a6advn(quarter, 2, p, &step), 0);
    EXPECT_NEAR(step, kPi / 4, kTol);
    const double want[6] = {1, 0, kR2, kR2, 0, 1};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(p[i], want[i], kTol);
    EXPECT_EQ(p[4], 0.0);  // the last point is the end itself
    ASSERT_EQ(m_a6advn(quarter, 1, p, &step), 0);
    EXPECT_EQ(p[2], 0.0);
    EXPECT_EQ(p[3], 1.0);
    azerr = 0;
    // The marker 42 shows that a rejected count of 0 leaves the output untouched.
    p[0] = 42;
    EXPECT_EQ(m_a6advn(quarter, 0, p, &step), 1);
    EXPECT_EQ(p[0], 42.0);

    const double arc3[13] = {0, 1, 5, 0, 0, 6, 0, 0, 5, 1, 1, 0, 0};
    double q[9];
    ASSERT_EQ(m_a6adv3(arc3, 2, q, &step), 0);
    const double want3[9] = {0, 1, 5, 0, kR2, 5 + kR2, 0, 0, 6};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(q[i], want3[i], kTol) << i;
    EXPECT_EQ(q[2], 5.0);
    EXPECT_EQ(q[8], 6.0);
    EXPECT_EQ(m_a6adv3(arc3, -1, q, &step), 1);
}

TEST(ArcBox, QuadrantsAndFlags)
{
    struct Case {
        Arc arc;
        double box[4];
    };
    // Boxes are min x, min y, max x, max y. The ends alone do not fix them: the first arc passes
    // the top of the circle, so max y is 1 rather than 0.8, and its clockwise counterpart passes
    // the right, bottom and left extremes instead.
    const Case cases[] = {
        {{0.6, 0.8, -0.6, 0.8, 0, 0, 1}, {-0.6, 0.8, 0.6, 1}},
        {{0.6, 0.8, -0.6, 0.8, 0, 0, -1}, {-1, -1, 1, 0.8}},
        {{1, 0, 0, 1, 0, 0, 1}, {0, 0, 1, 1}},
        {{2, 1, 2, 1, 1, 1, 1}, {0, 0, 2, 2}},  // full circle
    };
    for (const auto& c : cases) {
        double b[4];
        m_a6abox(c.arc.v, b, 0);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(b[i], c.box[i], kTol);
    }
    // With flag 1 the box passed in is extended, not replaced: x -3 to -2 joined with -0.6 to 0.6
    // gives -3 to 0.6. The box must hold valid values before such a call.
    double b[4] = {-3, 0.5, -2, 0.6};
    m_a6abox(cases[0].arc.v, b, 1);
    EXPECT_NEAR(b[0], -3, kTol);
    EXPECT_NEAR(b[1], 0.5, kTol);
    EXPECT_NEAR(b[2], 0.6, kTol);
    EXPECT_NEAR(b[3], 1, kTol);

    const double arc3[13] = {0, 1, 5, 0, 0, 6, 0, 0, 5, 1, 1, 0, 0};
    double b3[6];
    m_a6abox3(arc3, b3, 0);
    const double want3[6] = {0, 0, 5, 0, 1, 6};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(b3[i], want3[i], kTol) << i;
    // For radius 0 the box spans just the start and end points, with exact values.
    const double none3[13] = {1, 2, 3, 1, 2, 4, 1, 2, 3, 0, 0, 0, 1};
    m_a6abox3(none3, b3, 0);
    const double wantNone[6] = {1, 2, 3, 1, 2, 4};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b3[i], wantNone[i]);
}

TEST(ArcPosition, OnPieceCodes)
{
    const double quarter[7] = {1, 0, 0, 1, 0, 0, 1};
    const double major[7] = {1, 0, 0, 1, 0, 0, -1};
    const double full[7] = {0, 1, 0, 1, 0, 0, -1};
    struct Case {
        const double* arc;
        double p[2];
        int32_t pos;
    };
    // Codes: 0 off the piece, 1 at the start, 2 between the ends, 3 at the end. A point 0.0009
    // from an end still counts as that end. The last row shows that m_a6apck does not test the
    // distance from the circle, since (5, 5) gets 2 on a unit circle.
    const Case cases[] = {
        {quarter, {kR2, kR2}, 2}, {quarter, {1, 0.0009}, 1}, {quarter, {0.0009, 1}, 3},
        {quarter, {0, -1}, 0},    {quarter, {-1, 0}, 0},     {major, {0, -1}, 2},
        {major, {kR2, kR2}, 0},   {major, {-1, 0}, 2},       {full, {5, 5}, 2},
    };
    for (const auto& c : cases) {
        int32_t pos = -9;
        m_a6apck(c.arc, c.p, &pos);
        EXPECT_EQ(pos, c.pos) << c.p[0] << "," << c.p[1];
    }
    // The point is 0.0008 from the start and 0.0007 from the end, so the start is chosen even
    // though the end is nearer.
    const double tiny[7] = {1, 0, 1, 0.0015, 0, 0, 1};
    int32_t pos = 0;
    m_a6apck(tiny, (const double[]){1, 0.0008}, &pos);  // near both ends: the start wins
    EXPECT_EQ(pos, 1);
    // Unlike m_a6apck, m_a6apn1 also wants the point on the circle: (0.5, 0.5) lies about 0.29
    // inside and gets 0, while a point 0.0005 outside is accepted.
    m_a6apn1(quarter, (const double[]){0.5, 0.5}, &pos);
    EXPECT_EQ(pos, 0);
    m_a6apn1(quarter, (const double[]){kR2 * 1.0005, kR2 * 1.0005}, &pos);
    EXPECT_EQ(pos, 2);
}

TEST(ArcPosition, ThreeDPlaneChecks)
{
    const double arc3[13] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1};
    int32_t pos = 0;
    // A height of 0.0005 above the arc's plane is tolerated; 0.002 is refused with status 2.
    EXPECT_EQ(m_a63apck(arc3, (const double[]){kR2, kR2, 0.0005}, &pos), 0);
    EXPECT_EQ(pos, 2);
    azerr = 0;
    EXPECT_EQ(m_a63apck(arc3, (const double[]){kR2, kR2, 0.002}, &pos), 2);
    EXPECT_EQ(azerr, 2);
    const double tiny[13] = {0.001, 0, 0, 0, 0.001, 0, 0, 0, 0, 0.001, 0, 0, 1};
    EXPECT_EQ(m_a63apck(tiny, (const double[]){0, 0, 0}, &pos), 1);
    m_a6apck3(arc3, (const double[]){kR2, kR2, 7}, &pos);  // projected, not checked
    EXPECT_EQ(pos, 2);
}

TEST(ArcPointList, InsertAtItsPlace)
{
    // Upper half circle cut at (0, 1): entries, centre, radius.
    double list[14] = {1, 0, 0, 1, -1, 0, 0, 0, 1, 0};
    // There is one tag per coordinate pair, and k counts pairs with the centre and radius
    // included: 3 points + 2 = 5. An insertion adds one pair and one tag, so both arrays need
    // spare room.
    int32_t tags[7] = {5, 6, 7, 8, 9};
    int32_t k = 5, index = 9;
    m_a6aisr(list, tags, &k, (const double[]){kR2, kR2}, &index);
    EXPECT_EQ(index, 1);
    ASSERT_EQ(k, 6);
    EXPECT_EQ(list[2], kR2);
    EXPECT_EQ(list[4], 0.0);
    EXPECT_EQ(list[8], 0.0);  // centre moved up
    EXPECT_EQ(list[10], 1.0); // radius moved up
    // The new point gets tag 0 and the later tags shift together with their pairs, those of the
    // centre and radius too.
    const int32_t wantTags[6] = {5, 0, 6, 7, 8, 9};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tags[i], wantTags[i]);
    // A point already in the list is not added again: its index is returned and k stays 6. Here
    // (0, 1) is found at 2 because the insertion moved it up from 1.
    m_a6aisr(list, tags, &k, (const double[]){0, 1}, &index);  // an inner entry
    EXPECT_EQ(index, 2);
    EXPECT_EQ(k, 6);
    m_a6aisr(list, tags, &k, (const double[]){1, 0}, &index);
    EXPECT_EQ(index, 0);
    m_a6aisr(list, tags, &k, (const double[]){0, -1}, &index);  // off the arc
    EXPECT_EQ(index, -1);
    EXPECT_EQ(k, 6);
}

}  // namespace

}  // namespace t_arc_measure_test
