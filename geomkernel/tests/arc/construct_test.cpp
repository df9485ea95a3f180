// Arcs: circles through three points, fillets, bulges, tangent points,
// common points, joins and reshaping.
#include <gtest/gtest.h>

#include <cmath>

#include "../support/near.h"
#include "hlwa6/arc.h"
#include "hlwaz/status.h"

namespace t_arc_construct_test {

namespace {

// Checks arc construction on small cases whose answers can be worked out by hand. A planar arc is
// seven doubles: start, end, centre and a radius whose sign gives the turn, positive for
// counterclockwise; the 3D form has thirteen, with three coordinates per point and the plane's
// normal after the radius. The routines write into buffers owned by the caller, and where a status
// is checked 0 means success, so ASSERT_EQ stops a test before it reads outputs that were not
// produced. The tests share the constants below and the error variable azerr.
constexpr double kTol = 1e-9;
const double kR2 = std::sqrt(0.5);
const double kH = std::sqrt(0.75);

using a6test::expectNear;

// The third point decides which way the arc runs between the same two ends: through (0, 1) it
// turns counterclockwise and r is 1, through (0, -1) it turns clockwise and r is -1.
TEST(ArcThroughPoints, CentreRadiusAndCollinearity)
{
    const double s[2] = {1, 0}, e[2] = {-1, 0};
    double c[2], r = 0, r2 = 0;
    ASSERT_EQ(m_a6aga(s, e, (const double[]){0, 1}, c, &r), 0);
    expectNear(c, {0, 0});
    EXPECT_NEAR(r, 1, kTol);
    ASSERT_EQ(m_a6aga(s, e, (const double[]){0, -1}, c, &r), 0);
    EXPECT_NEAR(r, -1, kTol);
    // This form returns the squared radius carrying the sign of the turn: the centre (1, 1) lies 2
    // from the three points, so the result is -4 and not 2.
    ASSERT_EQ(m_a6agaR2((const double[]){3, 1}, (const double[]){1, 3}, (const double[]){-1, 1},
                        c, &r2),
              0);
    expectNear(c, {1, 1});
    EXPECT_NEAR(r2, -4, kTol);  // S, M, E turn clockwise
    // azerr outlives a single call, so it is cleared here to make sure that the -2 read below was
    // set by the collinear call.
    azerr = 0;
    EXPECT_EQ(m_a6aga(s, e, (const double[]){0.5, 0}, c, &r), -2);
    EXPECT_EQ(azerr, -2);
    // m_a6ago tests eps2 on the cross product: 5e-7 is collinear.
    EXPECT_EQ(m_a6ago((const double[]){0, 0}, (const double[]){1, 0},
                      (const double[]){0.5, 5e-7}, c),
              -2);
    ASSERT_EQ(m_a6ago((const double[]){1, 0}, (const double[]){-1, 0}, (const double[]){0, 1}, c),
              0);
    expectNear(c, {0, 0});
    double c3[3], n3[3], r3 = 0;
    ASSERT_EQ(m_a6aga3((const double[]){1, 0, 0}, (const double[]){-1, 0, 0},
                       (const double[]){0, 1, 0}, c3, &r3, n3),
              0);
    expectNear(c3, {0, 0, 0});
    EXPECT_NEAR(r3, 1, kTol);
    expectNear(n3, {0, 0, 1});
    EXPECT_EQ(m_a6aga3((const double[]){0, 0, 0}, (const double[]){2, 2, 2},
                       (const double[]){1, 1, 1}, c3, &r3, n3),
              -2);
}

TEST(Fillet, AtACorner)
{
    // Walking from p1 to the corner and on to p2 turns left, so the radius is positive. At a right
    // angle the tangent points lie one radius from the corner: radius 1 gives (1, 0) and (0, -1),
    // while radius 20 needs 20 along legs of length 10 and returns 4.
    const double p1[2] = {10, 0}, c[2] = {0, 0}, p2[2] = {0, -10};
    double arc[7];
    ASSERT_EQ(m_a6aiax(p1, c, p2, 1, arc), 0);
    expectNear(arc, {1, 0, 0, -1, 1, -1, 1});
    azerr = 0;
    EXPECT_EQ(m_a6aiax(p1, c, p2, 20, arc), 4);  // too large: written, flagged
    expectNear(arc, {20, 0, 0, -20, 20, -20, 20});
    EXPECT_EQ(m_a6aiax(p1, c, (const double[]){-10, 0}, 1, arc), 3);  // parallel legs
    // The second leg has no length here, which has its own status, apart from the one for parallel
    // legs.
    EXPECT_EQ(m_a6aiax(p1, c, c, 1, arc), 2);
    // The other turn gives the negative radius.
    ASSERT_EQ(m_a6aiax(p2, c, p1, 1, arc), 0);
    expectNear(arc, {0, -1, 1, 0, 1, -1, -1});

    double arc3[13];
    ASSERT_EQ(m_a6aia3x((const double[]){0, 10, 5}, (const double[]){0, 0, 5},
                        (const double[]){0, 0, -5}, 1, arc3),
              0);
    // Ten values are listed, up to the radius; the normal is tested apart through fabs, so either
    // direction along x passes.
    expectNear(arc3, {0, 1, 5, 0, 0, 4, 0, 1, 4, -1});
    EXPECT_NEAR(std::fabs(arc3[10]), 1, kTol);  // normal along x
}

TEST(Fillet, BetweenTwoLinesOnTheSideOfAPoint)
{
    // The two axes cross at the origin and a circle of radius 1 touches both in four places, one
    // per quadrant. The point (3, 3) selects the one centred on (1, 1).
    const double l1[4] = {0, 0, 10, 0}, l2[4] = {0, 0, 0, 10};
    double arc[7];
    ASSERT_EQ(m_a6aia(l1, l2, 1, (const double[]){3, 3}, arc), 0);
    expectNear(arc, {1, 0, 0, 1, 1, 1});
    EXPECT_NEAR(std::fabs(arc[6]), 1, kTol);
    double mid[2];
    m_a6amp(arc, mid);  // the arc faces the crossing
    // The same tangent points bound a short and a long arc. The middle of the short one is sqrt(2)
    // - 1 = 0.414 from the crossing, that of the long one sqrt(2) + 1 = 2.414, so comparing with
    // the centre's distance sqrt(2) tells them apart without fixing the sign of the radius.
    EXPECT_LT(std::hypot(mid[0], mid[1]), std::sqrt(2.0));
    EXPECT_EQ(m_a6aia(l1, (const double[]){0, 1, 10, 1}, 1, (const double[]){3, 3}, arc), 1);
}

// The bulge is the tangent of a quarter of the sweep: a half circle gives tan(45 degrees) = 1 and
// a quarter circle tan(22.5 degrees) = 0.414. For a full circle that tangent has no finite value,
// and the result is exactly 0.
TEST(Bulge, HalfAndFullCircles)
{
    double b = 9;
    m_a6abga((const double[]){1, 0, -1, 0, 0, 0, 1}, &b);
    EXPECT_NEAR(b, 1, kTol);
    m_a6abga((const double[]){1, 0, -1, 0, 0, 0, -1}, &b);
    EXPECT_NEAR(b, -1, kTol);
    m_a6abga((const double[]){1, 0, 0, 1, 0, 0, 1}, &b);
    EXPECT_NEAR(b, std::tan(std::acos(-1.0) / 8), kTol);
    m_a6abga((const double[]){1, 0, 1, 0, 0, 0, 1}, &b);
    EXPECT_EQ(b, 0.0);
}

// Points come in pairs, the one to the right of the direction first: for (1, 0) and radius 2 that
// is (0, -2), then (0, 2). A zero direction gives the centre twice.
TEST(TangentPoints, ForADirection)
{
    double p[4];
    m_a6atlt((const double[]){0, 0, 2}, 1, 0, p);
    expectNear(p, {0, -2, 0, 2});
    m_a6atlt((const double[]){1, 1, 1}, 0, 0, p);
    expectNear(p, {1, 1, 1, 1});
}

TEST(CommonPoints, OfTwoArcs)
{
    const double upper[7] = {1, 0, -1, 0, 0, 0, 1};
    const double fullB[7] = {0, 0, 0, 0, 1, 0, 1};
    double p[8];
    int32_t n = 0, pa[4], pb[4];
    // The circles meet at (0.5, kH) and (0.5, -kH), but the lower point is not on the upper half
    // circle, so one remains. The position codes are 1 for an arc's start, 2 for its inside and 3
    // for its end.
    ASSERT_EQ(m_a6aan1(upper, fullB, &n, p, pa, pb), 0);
    ASSERT_EQ(n, 1);
    expectNear(p, {0.5, kH});
    EXPECT_EQ(pa[0], 2);
    EXPECT_EQ(pb[0], 2);
    const double q1[7] = {1, 0, 0, 1, 0, 0, 1}, q2[7] = {0, 1, -1, 0, 0, 0, 1};
    ASSERT_EQ(m_a6aan1(q1, q2, &n, p, pa, pb), 0);  // same circle: common ends
    ASSERT_EQ(n, 1);
    expectNear(p, {0, 1});
    EXPECT_EQ(pa[0], 3);
    EXPECT_EQ(pb[0], 1);
    azerr = 0;
    EXPECT_EQ(m_a6aan1((const double[]){0, 0, 0, 0, 0, 0, 0.0005}, q1, &n, p, pa, pb), 1);
    EXPECT_EQ(n, 0);
}

// Joined arcs come back counterclockwise whatever the input turn: the second case gives two equal
// clockwise arcs and expects the ends exchanged and radius 1. In the last case the first arc, 45
// to 135 degrees, lies within the second, so the second is the answer.
TEST(JoinArcs, TableCases)
{
    struct Case {
        double a[7], b[7];
        int32_t answer;
        double joined[7];
    };
    const Case cases[] = {
        {{1, 0, 0, 1, 0, 0, 1}, {0, 1, -1, 0, 0, 0, 1}, 0, {1, 0, -1, 0, 0, 0, 1}},
        {{0, 1, 1, 0, 0, 0, -1}, {0, 1, 1, 0, 0, 0, -1}, 0, {1, 0, 0, 1, 0, 0, 1}},
        {{1, 0, 0, 1, 0, 0, 1}, {0, 1, 1, 0, 0, 0, 1}, 0, {1, 0, 1, 0, 0, 0, 1}},  // close up
        {{1, 0, 0, 1, 0, 0, 1}, {-1, 0, 0, -1, 0, 0, 1}, 1, {}},                  // apart
        {{1, 0, 0, 1, 0, 0, 1}, {0, 1, 0, 3, 0, 2, 1}, 1, {}},                    // other circle
        {{0, 1, -1, 0, 0, 0, 1}, {1, 0, 0, -1, 0, 0, -1}, 1, {}},
        {{kR2, kR2, -kR2, kR2, 0, 0, 1}, {1, 0, -1, 0, 0, 0, 1}, 0, {1, 0, -1, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        double j[7] = {};
        // Starting from -1, which is no valid answer, shows up a call that returns 0 without
        // writing its answer.
        int32_t answer = -1;
        ASSERT_EQ(m_a6abind(c.a, c.b, j, &answer), 0);
        EXPECT_EQ(answer, c.answer);
        if (c.answer == 0) {
            for (int i = 0; i < 7; ++i) EXPECT_NEAR(j[i], c.joined[i], kTol) << i;
        }
    }
    int32_t answer = 0;
    double j[7];
    azerr = 0;
    EXPECT_EQ(m_a6abind((const double[]){0, 0, 0, 0, 0, 0, 0.0001}, cases[0].b, j, &answer), 1);
    EXPECT_EQ(answer, 1);
}

// Moving an end keeps the sweep and scales the radius with the chord. The quarter circle's chord
// grows from sqrt(2) to 2, so the radius grows from 1 to sqrt(2) and the centre drops to (0, -1).
// The clockwise arc keeps its 270 degrees in the same way.
TEST(Reshape, MoveOneEnd)
{
    double arc[7] = {1, 0, 0, 1, 0, 0, 1};
    ASSERT_EQ(m_a6ahenkei2(1, arc, (const double[]){-1, 0}), 0);
    expectNear(arc, {1, 0, -1, 0, 0, -1, std::sqrt(2.0)});
    double back[7] = {1, 0, 0, 1, 0, 0, -1};
    ASSERT_EQ(m_a6ahenkei2(0, back, (const double[]){0, -1}), 0);  // start moves, end fixed
    expectNear(back, {0, -1, 0, 1, -1, 0, -std::sqrt(2.0)});
    const double before[7] = {1, 0, 0, 1, 0, 0, 1};
    double same[7] = {1, 0, 0, 1, 0, 0, 1};
    azerr = 0;
    // Moving the end onto the start would leave a chord of length zero; the call returns 2 and the
    // arc must stay bit for bit as it was, hence the exact comparison.
    EXPECT_EQ(m_a6ahenkei2(1, same, (const double[]){1, 0}), 2);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(same[i], before[i]);
    double arc3[13] = {1, 0, 2, 0, 1, 2, 0, 0, 2, 1, 0, 0, 1};
    ASSERT_EQ(m_a6ahenkei(1, arc3, (const double[]){-1, 0, 2}), 0);
    expectNear(arc3, {1, 0, 2, -1, 0, 2, 0, -1, 2, std::sqrt(2.0), 0, 0, 1});
}

}  // namespace

}  // namespace t_arc_construct_test
