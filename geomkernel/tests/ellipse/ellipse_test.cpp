// Ellipses: boxes, crossings (checked against sampled curves), division,
// construction, reshaping, lengths, perimeters and tangents.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "../support/near.h"
#include "../support/workmem.h"
#include "hlwa6/circle.h"
#include "hlwa6/ellipse.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"

namespace t_ellipse_ellipse_test {

namespace {

// Tests whole ellipses, stored in 2D as centre, r1, r2 and unit axis and in 3D with a normal
// added, along with the reshaping and lengths of elliptic arcs. Results are compared with values
// worked out by hand, and crossings with circles also with sign changes along a finely divided
// ellipse. The length routines take end points ahead of the centre, so their arrays are laid out
// differently. Rejected input is recognised by a non-zero return value.
constexpr double kTol = 1e-9;
const double kPi = std::acos(-1.0);
const double kR2 = std::sqrt(0.5);

using a6test::expectNear;

// Distance of p from the ellipse (centre, r1, r2, axis), to first order.
double ellipseDistance(const double* e, const double* p)
{
    // Divides the implicit function by the length of its gradient, which suits points close to the
    // curve; at the centre the gradient is zero. For radii 2 and 1 and the point (2.01, 0), f =
    // 0.010025 and g = 1.005 give 0.009975 against a true 0.01.
    const double dx = p[0] - e[0], dy = p[1] - e[1];
    const double x = dx * e[4] + dy * e[5], y = -dx * e[5] + dy * e[4];
    const double a = std::fabs(e[2]), b = e[3];
    const double f = x * x / (a * a) + y * y / (b * b) - 1;
    const double g = 2 * std::hypot(x / (a * a), y / (b * b));
    return std::fabs(f) / g;
}

TEST(EllipseBox, TwoAndThreeD)
{
    struct Case {
        double e[6];
        double box[4];
    };
    // The half width is the root of (r1 ax)^2 + (r2 ay)^2. With axis (0.6, 0.8) and radii 2 and 1
    // that is 1.44 + 0.64 = 2.08, and the half height gets 2.56 + 0.36 = 2.92. The squares make
    // the sign of r1 in the second case irrelevant.
    const Case cases[] = {
        {{0, 0, 2, 1, 1, 0}, {-2, -1, 2, 1}},
        {{1, 1, -2, 1, 0, 1}, {0, -1, 2, 3}},
        {{0, 0, 2, 1, 0.6, 0.8}, {-std::sqrt(2.08), -std::sqrt(2.92), std::sqrt(2.08),
                                   std::sqrt(2.92)}},
    };
    for (const auto& c : cases) {
        double b[4];
        m_a6ebox(c.e, b, 0);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(b[i], c.box[i], kTol);
    }
    double b3[6];
    m_a6ebox3((const double[]){1, 2, 5, 2, 1, 1, 0, 0, 0, 0, 1}, b3, 0);
    expectNear(b3, {-1, 1, 5, 3, 3, 5});
    // The ellipse lies flat at z = 5, and rounding must not give the box any thickness.
    EXPECT_EQ(b3[2], 5.0);
    EXPECT_EQ(b3[5], 5.0);
    // Standing in the plane y = 0, axis along z.
    m_a6ebox3((const double[]){0, 0, 0, 2, 1, 0, 0, 1, 0, 1, 0}, b3, 0);
    expectNear(b3, {-1, 0, -2, 1, 0, 2});
}

TEST(EllipseLine, LinesAndSegments)
{
    const double e[6] = {0, 0, 2, 1, 1, 0};
    double p[4];
    int32_t kind = 0, sub = 0;
    ASSERT_EQ(m_a6ecn1(e, (const double[]){-5, 0.5, 5, 0.5}, p, &kind), 0);
    EXPECT_EQ(kind, 3);
    // These points follow the direction of the line, left to right.
    expectNear(p, {-std::sqrt(3.0), 0.5, std::sqrt(3.0), 0.5});
    // The line x = 2 touches the vertex: kind 0 with one point, between the 3 of a true crossing
    // and the -3 of a miss.
    ASSERT_EQ(m_a6ecn1(e, (const double[]){2, -5, 2, 5}, p, &kind), 0);
    EXPECT_EQ(kind, 0);
    expectNear(p, {2, 0});
    ASSERT_EQ(m_a6ecn1(e, (const double[]){3, -5, 3, 5}, p, &kind), 0);
    EXPECT_EQ(kind, -3);
    // The segment starts at the centre, so it leaves through (2, 0) and never reaches the opposite
    // vertex.
    ASSERT_EQ(m_a6ecn3(e, (const double[]){0, 0, 3, 0}, p, &kind, &sub), 0);
    EXPECT_EQ(kind, 6);
    EXPECT_EQ(sub, 1);
    expectNear(p, {2, 0});
}

// Gives the tests of curve against curve the base fixture's set-up under a suite name of their
// own.
class EllipseWork : public a6test::WorkMemory {};

TEST_F(EllipseWork, CircleCrossingsAndTolerance)
{
    const double e[6] = {0, 0, 2, 1, 1, 0};
    double p[8];
    int32_t n = 0;
    double before = 0;
    m_a6z7eg(&before);
    ASSERT_EQ(m_a6ecnc(e, (const double[]){0, 0, 1.5}, p, &n), 0);
    ASSERT_EQ(n, 4);
    // Subtracting x^2/4 + y^2 = 1 from x^2 + y^2 = 2.25 leaves 0.75 x^2 = 1.25, so x^2 = 5/3 and
    // y^2 = 2.25 - 5/3.
    const double x = std::sqrt(5.0 / 3), y = std::sqrt(2.25 - 5.0 / 3);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_NEAR(std::fabs(p[2 * i]), x, 0.002);
        EXPECT_NEAR(std::fabs(p[2 * i + 1]), y, 0.002);
    }
    double after = 0;
    // The search for crossings must leave the global tolerance as it was.
    m_a6z7eg(&after);
    EXPECT_EQ(after, before);
    // No crossing is a normal result: status 0 and a count of 0.
    ASSERT_EQ(m_a6ecnc(e, (const double[]){5, 5, 1}, p, &n), 0);
    EXPECT_EQ(n, 0);
    // A circular ellipse is the circle.
    ASSERT_EQ(m_a6ecnc((const double[]){0, 0, 1, 1, 1, 0}, (const double[]){1, 0, 1}, p, &n), 0);
    EXPECT_EQ(n, 2);
    // Two unit circles one apart meet at x = 0.5. The default tolerance of expectNear applies
    // here, not the 0.002 granted to the general case.
    expectNear(p, {0.5, -std::sqrt(0.75), 0.5, std::sqrt(0.75)});
    azerr = 0;
    // The circle's radius is below the tolerance, so the call fails with 1.
    EXPECT_EQ(m_a6ecnc(e, (const double[]){0, 0, 0.0005}, p, &n), 1);
}

TEST_F(EllipseWork, CircleCrossingsAgreeWithSampledCurves)
{
    // The fixed seed makes a failing round repeatable.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-2, 2), rad(0.5, 3), ang(0, 2 * kPi);
    int checked = 0;
    for (int round = 0; round < 150; ++round) {
        const double t = ang(rng);
        const double e[6] = {u(rng), u(rng), rad(rng), rad(rng), std::cos(t), std::sin(t)};
        const double c[3] = {u(rng), u(rng), rad(rng)};
        double p[8];
        int32_t n = 0;
        ASSERT_EQ(m_a6ecnc(e, c, p, &n), 0) << "round " << round;
        // The ellipse test allows more when r2 exceeds r1, while the distance from the circle
        // below keeps the plain 0.0015.
        const double m = std::max(1.0, e[3] / e[2]);
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_LE(ellipseDistance(e, p + 2 * i), 0.0015 * m) << "round " << round;
            EXPECT_LE(std::fabs(std::hypot(p[2 * i] - c[0], p[2 * i + 1] - c[1]) - c[2]), 0.0015)
                << "round " << round;
        }
        std::vector<double> s(2 * 4001);
        m_a6edvn(e, 4000, s.data());
        // Signed distance from the circle, negative inside. A change of sign between neighbouring
        // samples brackets a crossing.
        auto f = [&](int k) { return std::hypot(s[2 * k] - c[0], s[2 * k + 1] - c[1]) - c[2]; };
        for (int k = 0; k < 4000; ++k) {
            // Both curves are closed, so there are no ends to leave out and each sign change must
            // have a reported point nearby.
            if ((f(k) > 0) == (f(k + 1) > 0)) continue;
            bool found = false;
            for (int32_t i = 0; i < n; ++i)
                if (std::hypot(p[2 * i] - s[2 * k], p[2 * i + 1] - s[2 * k + 1]) < 0.02) found = true;
            EXPECT_TRUE(found) << "round " << round;
            ++checked;
        }
    }
    // Without this count the test could pass on rounds in which the curves never met.
    EXPECT_GT(checked, 100);
}

TEST_F(EllipseWork, TwoEllipses)
{
    const double a[6] = {0, 0, 2, 1, 1, 0}, b[6] = {0, 0, 2, 1, 0, 1};
    double p[16];
    int32_t n = 0;
    ASSERT_EQ(m_a6ecne(a, b, p, &n), 0);
    ASSERT_EQ(n, 4);
    const double v = std::sqrt(0.8);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_NEAR(std::fabs(p[2 * i]), v, 0.002);
        EXPECT_NEAR(std::fabs(p[2 * i + 1]), v, 0.002);
    }
    // An ellipse against itself gives no isolated points, so the count is 0 with a good status.
    ASSERT_EQ(m_a6ecne(a, a, p, &n), 0);
    EXPECT_EQ(n, 0);
    // The second ellipse is the circle of radius 1.5 that met this ellipse in four points above.
    ASSERT_EQ(m_a6ecne(a, (const double[]){0, 0, 1.5, 1.5, 1, 0}, p, &n), 0);
    EXPECT_EQ(n, 4);
}

TEST(EllipseDivision, StepsAndDirection)
{
    double p[10];
    // One part yields two points, both the start at centre + r1 * axis.
    ASSERT_EQ(m_a6edvn((const double[]){1, 1, 2, 1, 1, 0}, 1, p), 0);
    expectNear(p, {3, 1, 3, 1});
    // A negative r1 moves the start to (-2, 0), and going on through (0, 1) makes the travel
    // clockwise.
    ASSERT_EQ(m_a6edvn((const double[]){0, 0, -2, 1, 1, 0}, 4, p), 0);
    expectNear(p, {-2, 0, 0, 1, 2, 0, 0, -1, -2, 0});
    double q[15];
    ASSERT_EQ(m_a6edv3((const double[]){0, 0, 1, 2, 1, 1, 0, 0, 0, 0, 1}, 4, q), 0);
    expectNear(q, {2, 0, 1, 0, 1, 1, -2, 0, 1, 0, -1, 1, 2, 0, 1});
    azerr = 0;
    EXPECT_EQ(m_a6edv3((const double[]){0, 0, 1, 0.0005, 1, 1, 0, 0, 0, 0, 1}, 4, q), 1);
}

TEST(EllipseConstruct, FromPoints)
{
    double e[6];
    // Arguments are the centre, a point giving the axis direction and a point on the curve. The
    // curve point is offset by (1, 1), and each radius is its offset times sqrt(2), so the two
    // squared terms add 1/2 + 1/2. The distance to the axis point, 4, plays no part.
    ASSERT_EQ(m_a6ege(e, (const double[]){1, 1}, (const double[]){5, 1}, (const double[]){2, 2}),
              0);
    expectNear(e, {1, 1, std::sqrt(2.0), std::sqrt(2.0), 1, 0});
    azerr = 0;
    // A curve point on the axis itself has no offset across it, which would leave the second
    // radius at zero.
    EXPECT_EQ(m_a6ege(e, (const double[]){0, 0}, (const double[]){5, 0}, (const double[]){2, 0}),
              1);
    double e3[11];
    ASSERT_EQ(m_a6ege3(e3, (const double[]){0, 0, 0}, (const double[]){0, 0, 5},
                       (const double[]){0, 1, 2}),
              0);
    expectNear(e3, {0, 0, 0, 2 * std::sqrt(2.0), std::sqrt(2.0), 0, 0, 1});
    // The plane is x = 0, and the test accepts either direction for its normal.
    EXPECT_NEAR(std::fabs(e3[8]), 1, kTol);
}

TEST(EllipseReshape, SimilarArcThroughTheFixedEnd)
{
    double arc[10] = {2, 0, 0, 1, 0, 0, 2, 1, 1, 0};
    // Flag 1 moves the end and holds the start. The chord (-2, 1) becomes (-4, 2), twice as long
    // and not turned, so the radii double and the centre goes to (2, 0) + 2 * (-2, 0) = (-2, 0).
    ASSERT_EQ(m_a6ehenkei2(1, arc, (const double[]){-2, 2}), 0);
    expectNear(arc, {2, 0, -2, 2, -2, 0, 4, 2, 1, 0});
    double turned[10] = {2, 0, 0, 1, 0, 0, 2, 1, 1, 0};
    ASSERT_EQ(m_a6ehenkei2(0, turned, (const double[]){-1, 0}), 0);  // start moves
    // Chord (2,0)->(0,1) becomes (-1,0)->(0,1): turned and scaled about (0,1).
    EXPECT_NEAR(turned[0], -1, kTol);
    EXPECT_NEAR(std::hypot(turned[8], turned[9]), 1, kTol);
    double same[10] = {2, 0, 0, 1, 0, 0, 2, 1, 1, 0};
    azerr = 0;
    // Moving the start onto the fixed end leaves a chord of no length. The call returns 2 and the
    // arc keeps its values.
    EXPECT_EQ(m_a6ehenkei2(0, same, (const double[]){0, 1}), 2);
    EXPECT_EQ(same[0], 2.0);
    double arc3[17] = {2, 0, 1, 0, 1, 1, 0, 0, 1, 2, 1, 1, 0, 0, 0, 0, 1};
    ASSERT_EQ(m_a6ehenkei(1, arc3, (const double[]){-2, 2, 1}), 0);
    expectNear(arc3, {2, 0, 1, -2, 2, 1, -2, 0, 1, 4, 2, 1, 0, 0, 0, 0, 1});
}

TEST(EllipseLength, ArcsAndPerimeters)
{
    double len = 0, per = 0;
    ASSERT_EQ(m_a6ol2((const double[]){0, 0, 0, 0, 3, 3, 1, 0}, &per), 0);
    EXPECT_EQ(per, 2 * kPi * 3);
    ASSERT_EQ(m_a6ol2((const double[]){0, 0, 0, 0, 2, 1, 1, 0}, &per), 0);
    EXPECT_NEAR(per, 9.688448220547675, 1e-9);
    double other = 0;
    ASSERT_EQ(m_a6ol2((const double[]){0, 0, 0, 0, 1, 2, 1, 0}, &other), 0);
    // Compared exactly: exchanging the radii may not change even the last bit of the perimeter.
    EXPECT_EQ(other, per);
    const double full[10] = {2, 0, 2, 0, 0, 0, 2, 1, 1, 0};
    ASSERT_EQ(m_a6el2(full, &len), 0);
    // Equal ends mean the full ellipse, and the arc length must then equal the perimeter routine's
    // value exactly.
    EXPECT_EQ(len, per);
    const double quarter[10] = {2, 0, 0, 1, 0, 0, 2, 1, 1, 0};
    ASSERT_EQ(m_a6el2(quarter, &len), 0);
    EXPECT_NEAR(len, per / 4, 1e-6);
    // Clockwise over the same points: the same length.
    const double back[10] = {0, 1, 2, 0, 0, 0, -2, 1, -1, 0};
    double backLen = 0;
    ASSERT_EQ(m_a6el2(back, &backLen), 0);
    EXPECT_NEAR(backLen, len, 1e-6);
    const double circleQuarter[10] = {1, 0, 0, 1, 0, 0, 1, 1, 1, 0};
    ASSERT_EQ(m_a6el20(circleQuarter, &len), 0);
    EXPECT_NEAR(len, kPi / 2, 1e-6);
    // A quarter in the plane x = 0: the normal (1, 0, 0) crossed with the axis (0, 1, 0) points
    // along z, which puts the end at (0, 0, 8).
    const double arc3[17] = {0, 2, 7, 0, 0, 8, 0, 0, 7, 2, 1, 0, 1, 0, 1, 0, 0};
    ASSERT_EQ(m_a6el3(arc3, &len), 0);
    EXPECT_NEAR(len, per / 4, 1e-6);
    azerr = 0;
    // The length routines report a radius below the tolerance with 12, not the 1 used by division
    // and crossings.
    EXPECT_EQ(m_a6el2((const double[]){1, 0, 0, 1, 0, 0, 0.0005, 1, 1, 0}, &len), 12);
    EXPECT_EQ(m_a6ol2((const double[]){0, 0, 0, 0, 1, 0.0005, 1, 0}, &per), 12);
    EXPECT_EQ(m_a6ol3((const double[]){0, 0, 0, 0, 0, 0, 1, 0.0005, 1, 0, 0, 0, 0, 1}, &per), 12);
}

// An arc of a billion units settles to what rounding allows instead of
// doubling its steps until the count overflows; values no arc has fail.
TEST(EllipseLength, LargeArcsSettleAndValuesNoArcHasFail)
{
    const double r1 = 1e9, r2 = 3e8;
    const double big[10] = {r1, 0, 0, r2, 0, 0, r1, r2, 1, 0};
    double len = 0;
    ASSERT_EQ(m_a6el20(big, &len), 0);
    double per = 0;
    ASSERT_EQ(m_a6ol2((const double[]){0, 0, 0, 0, r1, r2, 1, 0}, &per), 0);
    // The bound is relative: a perimeter near 4.4e9 allows about 4.4 units.
    EXPECT_NEAR(len, per / 4, per * 1e-9);
    const double nan = std::nan("");
    azerr = 0;
    EXPECT_EQ(m_a6el20((const double[]){nan, 0, 0, 1, 0, 0, 1, 1, 1, 0}, &len), 12);
}

TEST(EllipseTangents, VectorsAndPointsForADirection)
{
    const double e[6] = {1, 1, 2, 1, 1, 0};
    double t[2];
    // The tangent is not a unit vector: at the vertex (3, 1) it points along +y with length 2.
    m_a6etan(e, (const double[]){3, 1}, t);
    expectNear(t, {0, 2});
    double p[4];
    // A direction touches the ellipse at two opposite points, and the order checked here is the
    // lower one first.
    m_a6etlt(e, 1, 0, p);  // along the axis: the second axis' vertices
    expectNear(p, {1, 0, 1, 2});
    m_a6etlt(e, 0, 1, p);
    expectNear(p, {-1, 1, 3, 1});
    m_a6etlt((const double[]){0, 0, 2, 2, 1, 0}, 1, 0, p);  // circular
    expectNear(p, {0, -2, 0, 2});
    m_a6etla(e, 0, p);
    // Absolute values leave the order of the two points open when the direction is given as an
    // angle.
    EXPECT_NEAR(std::fabs(p[1] - 1), 1, kTol);
    EXPECT_NEAR(p[0], 1, kTol);
    m_a6etla(e, kPi / 2, p);
    EXPECT_NEAR(std::fabs(p[0] - 1), 2, kTol);
    m_a6etla(e, -3 * kPi / 2, p);  // reduced by whole turns of pi
    EXPECT_NEAR(std::fabs(p[0] - 1), 2, kTol);
    // A tangent at 45 degrees touches where the slope -x/(4y) is 1.
    m_a6etla((const double[]){0, 0, 2, 1, 1, 0}, kPi / 4, p);
    // Slope 1 means x = -4y, and x^2/4 + y^2 = 1 then gives 5 y^2 = 1. The coordinates have
    // opposite signs, hence the negative product below.
    const double x = 4 / std::sqrt(5.0), y = 1 / std::sqrt(5.0);
    EXPECT_NEAR(std::fabs(p[0]), x, kTol);
    EXPECT_NEAR(std::fabs(p[1]), y, kTol);
    EXPECT_LT(p[0] * p[1], 0);
}

}  // namespace

}  // namespace t_ellipse_ellipse_test
