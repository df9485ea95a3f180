// Elliptic arcs: the box rule, classification, crossings with lines,
// segments and arcs (checked against sampled curves), division, midpoint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "../support/near.h"
#include "../support/workmem.h"
#include "hlwa6/arc.h"
#include "hlwa6/ellipse.h"
#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"

namespace t_ellipse_ellarc_test {

namespace {

// Tests elliptic arcs stored as start, end, centre, r1, r2 and unit axis, ten values in 2D, with a
// normal added in 3D. The arc runs from start to end, counter-clockwise for positive r1 and
// clockwise for negative r1, and equal ends mean the whole ellipse. Fixed cases pin down boxes,
// position codes, point order and division. A randomised test then compares reported crossings
// with sign changes along a finely divided arc. Calls share one global tolerance, 0.001 here, so a
// helper that changes it must put it back.
constexpr double kTol = 1e-9;
const double kPi = std::acos(-1.0);
// On x^2/4 + y^2 = 1 the height y = 0.5 gives x^2 = 4 * 0.75, so the line test expects x = 2 kH.
const double kH = std::sqrt(0.75);
// Upper half of x^2/4 + y^2 = 1.
const double kUpper[10] = {2, 0, -2, 0, 0, 0, 2, 1, 1, 0};

using a6test::expectNear;

TEST(BoxRule, QuadrantsOfTheEnds)
{
    const double R[2] = {1, 0}, T[2] = {0, 1}, L[2] = {-1, 0}, B[2] = {0, -1};
    struct Case {
        double a[2], b[2];
        double box[4];
    };
    // R, T, L and B are the extreme points of the full curve, and the box is min x, min y, max x,
    // max y. Running counter-clockwise from a to b, an extreme point that is passed sets its side,
    // otherwise the ends do. From (0, 1) to (-0.6, -0.8) the arc passes L, so min x is -1, while
    // min y stays at the end's -0.8.
    const Case cases[] = {
        {{0, 1}, {-0.6, -0.8}, {-1, -0.8, 0, 1}},       // top is quadrant 2
        {{0.8, 0.6}, {0.6, 0.8}, {0.6, 0.6, 0.8, 0.8}}, // B follows A in quadrant 1
        {{0.6, 0.8}, {0.8, 0.6}, {-1, -1, 1, 1}},       // all the way round
        {{1, 0}, {0, 1}, {0, 0, 1, 1}},                 // rightmost in quadrant 1
        {{0, -1}, {1, 0}, {0, -1, 1, 0}},               // bottom in quadrant 4
        {{-1, 0}, {0, -1}, {-1, -1, 0, 0}},             // leftmost in quadrant 2
        {{0.6, -0.8}, {0.6, 0.8}, {0.6, -0.8, 1, 0.8}},
        {{1, 0}, {1, 0}, {-1, -1, 1, 1}},               // a full curve
    };
    // Read before the calls and again after them, because the box rule must leave the global
    // tolerance as it found it.
    double epsBefore = 0;
    m_a6z7eg(&epsBefore);
    for (const auto& c : cases) {
        double box[4];
        m_a6oboxp(c.a, c.b, R, T, L, B, box);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(box[i], c.box[i], kTol);
    }
    double epsAfter = 0;
    m_a6z7eg(&epsAfter);
    EXPECT_EQ(epsAfter, epsBefore);
    // The eps2 of the record is back too: a point 0.0005 off a line is on it.
    int32_t side = 9;
    m_a6bcn1((const double[]){0.0005, 0}, (const double[]){0, -1, 0, 1}, &side);
    EXPECT_EQ(side, 0);
}

TEST(EllArcBox, TwoAndThreeD)
{
    double b[4];
    m_a6obox(kUpper, b, 0);
    expectNear(b, {-2, 0, 2, 1});
    const double lower[10] = {2, 0, -2, 0, 0, 0, -2, 1, 1, 0};  // clockwise: the lower half
    // Same ends as kUpper, but the negative r1 sends the arc through (0, -1), so the box extends
    // down instead of up.
    m_a6obox(lower, b, 0);
    expectNear(b, {-2, -1, 2, 0});
    const double full[10] = {2, 0, 2, 0, 0, 0, 2, 1, 1, 0};
    m_a6obox(full, b, 0);
    expectNear(b, {-2, -1, 2, 1});
    const double arc3[17] = {2, 0, 3, -2, 0, 3, 0, 0, 3, 2, 1, 1, 0, 0, 0, 0, 1};
    double b3[6];
    m_a6obox3(arc3, b3, 0);
    expectNear(b3, {-2, 0, 3, 2, 1, 3});
    // The same half standing in the plane y = 0 (second axis along -x... z).
    const double standing[17] = {2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 1, 1, 0, 0, 0, -1, 0};
    // The normal (0, -1, 0) crossed with the axis (1, 0, 0) gives (0, 0, 1) as second axis, so the
    // half rises to z = 1. The opposite normal would send it down to -1.
    m_a6obox3(standing, b3, 0);
    expectNear(b3, {-2, 0, 0, 2, 0, 1});
}

TEST(EllArcClassify, CodesOfTheMappedCircle)
{
    // Codes 0, -1 and 1 mean on the arc: between the ends, at the start, at the end. Code 2 is on
    // the ellipse but off the arc, 3 is inside and -3 outside.
    const struct { double p[2]; int32_t pos; } cases[] = {
        {{0, 1}, 0}, {{0, -1}, 2}, {{0, 0}, 3}, {{3, 0}, -3}, {{2, 0}, -1}, {{-2, 0}, 1},
    };
    for (const auto& c : cases) {
        int32_t pos = 9;
        ASSERT_EQ(m_a6ocnp(kUpper, c.p, &pos), 0);
        EXPECT_EQ(pos, c.pos) << c.p[0] << "," << c.p[1];
    }
    const double circular[10] = {1, 0, 0, 1, 0, 0, 1, 1, 1, 0};
    const double asArc[7] = {1, 0, 0, 1, 0, 0, 1};
    // With equal radii the codes must match those of the circular arc routine. The direction of 1
    // radian falls within the quarter, so the distances give the centre, an inner point, a point
    // on the arc and an outer one.
    for (const double p : {0.0, 0.5, 1.0, 2.0}) {
        const double q[2] = {p * std::cos(1.0), p * std::sin(1.0)};
        int32_t a = 0, b = 0;
        m_a6ocnp(circular, q, &a);
        m_a6acnp(asArc, q, &b);
        EXPECT_EQ(a, b);
    }
    int32_t code = 0;
    // The chord from (2, 0) to (-2, 0) runs through the origin. The point (0, 0.5) tested next
    // lies between chord and arc.
    ASSERT_EQ(m_a6occn(kUpper, (const double[]){0, 0}, &code), 0);
    EXPECT_EQ(code, 2);  // on the chord
    ASSERT_EQ(m_a6occn(kUpper, (const double[]){0, 0.5}, &code), 0);
    EXPECT_EQ(code, 3);
}

TEST(EllArcLine, LineRayAndSegment)
{
    double p[4];
    int32_t kind = 0, sub = 0;
    ASSERT_EQ(m_a6ocn1(kUpper, (const double[]){-5, 0.5, 5, 0.5}, p, &kind, &sub), 0);
    EXPECT_EQ(kind, 6);
    // The points follow the arc from its start, right to left, although the line is given left to
    // right.
    expectNear(p, {2 * kH, 0.5, -2 * kH, 0.5});
    int32_t codes[2], n = 0;
    // Here the line comes before the arc in the arguments. Both hits lie behind (5, 0) as seen
    // towards (6, 0) and are still reported. They are the two ends of the arc, with codes 4 and 5.
    ASSERT_EQ(m_a6ocr1((const double[]){5, 0, 6, 0}, kUpper, p, codes, &n), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(codes[0], 4);
    EXPECT_EQ(codes[1], 5);
    expectNear(p, {2, 0, -2, 0});
    // The segment starts inside the ellipse and leaves through the top. The other crossing of its
    // line, (0, -1), is on neither the segment nor the arc.
    ASSERT_EQ(m_a6ocr3(kUpper, (const double[]){0, 0, 0, 5}, p, &n, &kind), 0);
    ASSERT_EQ(n, 1);
    expectNear(p, {0, 1});
}

// TEST_F names the suite after its class, so this otherwise empty subclass gives the arc against
// arc tests their own suite while the set-up stays in the base.
class EllArcWork : public a6test::WorkMemory {};

TEST_F(EllArcWork, ArcCrossings)
{
    double p[16];
    int32_t n = 0;
    // Two arcs of one ellipse overlapping: the ends of the overlap along A.
    const double left[10] = {0, 1, 0, -1, 0, 0, 2, 1, 1, 0};
    ASSERT_EQ(m_a6ocro0(kUpper, left, p, &n), 0);
    ASSERT_EQ(n, 2);
    expectNear(p, {0, 1, -2, 0});
    // Two full ellipses crossed.
    const double a[10] = {2, 0, 2, 0, 0, 0, 2, 1, 1, 0};
    const double b[10] = {0, 2, 0, 2, 0, 0, 2, 1, 0, 1};
    ASSERT_EQ(m_a6ocro0(a, b, p, &n), 0);
    ASSERT_EQ(n, 4);
    // Subtracting x^2 + y^2/4 = 1 from x^2/4 + y^2 = 1 gives x^2 = y^2, hence both are 4/5. Signs
    // and order are left open, and the 0.002 allows for points found to the tolerance.
    const double v = std::sqrt(0.8);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_NEAR(std::fabs(p[2 * i]), v, 0.002);
        EXPECT_NEAR(std::fabs(p[2 * i + 1]), v, 0.002);
    }
    // An elliptic arc and a circular arc that does not reach the crossings.
    const double lowerCircle[10] = {-1.5, 0, 1.5, 0, 0, 0, 1.5, 1.5, 1, 0};
    // The full curves meet at four points, but the upper arc holds the two with y > 0 and this
    // circle the two with y < 0, so nothing is common.
    ASSERT_EQ(m_a6ocra0(kUpper, lowerCircle, p, &n), 0);
    EXPECT_EQ(n, 0);
    const double upperCircle[10] = {1.5, 0, -1.5, 0, 0, 0, 1.5, 1.5, 1, 0};
    ASSERT_EQ(m_a6ocra0(kUpper, upperCircle, p, &n), 0);
    EXPECT_EQ(n, 2);
    ASSERT_EQ(m_a6ocro0(kUpper, upperCircle, p, &n), 0);  // a circular B
    EXPECT_EQ(n, 2);
    double eps = 0;
    m_a6z7eg(&eps);
    EXPECT_EQ(eps, 0.001);
    azerr = 0;
    const double flat[10] = {0.0005, 0, -0.0005, 0, 0, 0, 0.0005, 0.001, 1, 0};
    // A radius of 0.0005 is below the tolerance of 0.001, and the call must report 1 instead of
    // crossings.
    EXPECT_EQ(m_a6ocro0(flat, b, p, &n), 1);
}

double ellArcDistanceToSegment(const double* seg, const double* p)
{
    const double d[2] = {seg[2] - seg[0], seg[3] - seg[1]};
    // t is the projection of p along the segment, 0 at the first end and 1 at the second, and the
    // ends must differ because their squared distance is the divisor. For (0, 0) to (2, 0) and p =
    // (3, 0), t = 6/4 is clamped to 1 and the distance is 1, not the 0 of the infinite line.
    double t = ((p[0] - seg[0]) * d[0] + (p[1] - seg[1]) * d[1]) / (d[0] * d[0] + d[1] * d[1]);
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(seg[0] + t * d[0] - p[0], seg[1] + t * d[1] - p[1]);
}

// Elliptic arc against segments and against other elliptic arcs: every
// point reported lies on both, and no sign change of a fine sampling away
// from the ends goes unreported.
TEST_F(EllArcWork, CrossingsAgreeWithSampledCurves)
{
    // A fixed seed repeats the same run, so the round number in a failure message leads back to
    // the same curves.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-3, 3), rad(0.6, 2.5), ang(0, 2 * kPi);
    auto randomArc = [&](double* arc) {
        const double t = ang(rng);
        arc[4] = u(rng) / 3;
        arc[5] = u(rng) / 3;
        arc[6] = rad(rng) * (rng() % 2 ? 1 : -1);
        arc[7] = rad(rng);
        arc[8] = std::cos(t);
        arc[9] = std::sin(t);
        for (int e = 0; e < 2; ++e) {
            const double s = ang(rng);
            // The sign of r1 just mirrors x, so the end still lies on the ellipse for either
            // direction.
            const double x = arc[6] * std::cos(s), y = arc[7] * std::sin(s);
            arc[2 * e] = arc[4] + x * arc[8] - y * arc[9];
            arc[2 * e + 1] = arc[5] + x * arc[9] + y * arc[8];
        }
    };
    auto onArc = [&](const double* arc, const double* p, double tol) {
        int32_t pos = 0;
        // The tolerance is widened for this one classification and set back at once, because the
        // crossing calls that follow read the same global value.
        m_a6z7es(tol);
        m_a6ocnp(arc, p, &pos);
        m_a6z7es(0.001);
        return pos >= -1 && pos <= 1;
    };
    int checked = 0;
    for (int round = 0; round < 200; ++round) {
        double a[10], b[10];
        randomArc(a);
        randomArc(b);
        const double seg[4] = {u(rng), u(rng), u(rng), u(rng)};
        double p[16];
        int32_t n = 0, kind = 0;
        ASSERT_EQ(m_a6ocr3(a, seg, p, &n, &kind), 0);
        // The allowance grows with the stretch of the second axis: r1 = 0.6 and r2 = 2.4 give 4 *
        // 0.0011 = 0.0044.
        const double tolA = 0.0011 * std::max(1.0, std::fabs(a[7] / a[6]));
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_TRUE(onArc(a, p + 2 * i, tolA)) << "round " << round;
            EXPECT_LE(ellArcDistanceToSegment(seg, p + 2 * i), tolA) << "round " << round;
        }
        std::vector<double> s(2 * 3001);
        ASSERT_EQ(m_a6odvn(a, 3000, s.data()), 0);
        // Cross product of the segment with the vector to sample k, positive on its left. A change
        // of sign between neighbours means the arc crossed the segment's infinite line.
        auto side = [&](int k) {
            return (seg[2] - seg[0]) * (s[2 * k + 1] - seg[1]) -
                   (seg[3] - seg[1]) * (s[2 * k] - seg[0]);
        };
        auto nearEnds = [&](const double* q) {
            return std::hypot(q[0] - a[0], q[1] - a[1]) < 0.02 ||
                   std::hypot(q[0] - a[2], q[1] - a[3]) < 0.02 ||
                   std::hypot(q[0] - seg[0], q[1] - seg[1]) < 0.02 ||
                   std::hypot(q[0] - seg[2], q[1] - seg[3]) < 0.02;
        };
        for (int k = 0; k < 3000; ++k) {
            if ((side(k) > 0) == (side(k + 1) > 0)) continue;
            const double* q = s.data() + 2 * k;
            // Drops crossings of the line beyond the segment, and those near an end, where the
            // tolerance may decide either way.
            if (ellArcDistanceToSegment(seg, q) > 0.01 || nearEnds(q)) continue;
            // Radii of at most 2.5 keep the perimeter below 15.8, so 3000 steps average under
            // 0.006 and a true crossing falls well within 0.02 of the sample.
            bool found = false;
            for (int32_t i = 0; i < n; ++i)
                if (std::hypot(p[2 * i] - q[0], p[2 * i + 1] - q[1]) < 0.02) found = true;
            EXPECT_TRUE(found) << "segment round " << round;
            ++checked;
        }

        ASSERT_EQ(m_a6ocro0(a, b, p, &n), 0) << "round " << round;
        const double tolB = 0.0011 * std::max(1.0, std::fabs(b[7] / b[6]));
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_TRUE(onArc(a, p + 2 * i, 3 * tolA)) << "round " << round;
            EXPECT_TRUE(onArc(b, p + 2 * i, 3 * tolB)) << "round " << round;
        }
        // Sign of B's implicit function along A.
        auto fB = [&](int k) {
            // Turns the sample into B's own frame. The result is negative inside the ellipse and
            // positive outside, and squaring b[6] removes the direction sign.
            const double dx = s[2 * k] - b[4], dy = s[2 * k + 1] - b[5];
            const double x = dx * b[8] + dy * b[9], y = -dx * b[9] + dy * b[8];
            return x * x / (b[6] * b[6]) + y * y / (b[7] * b[7]) - 1;
        };
        for (int k = 0; k < 3000; ++k) {
            if ((fB(k) > 0) == (fB(k + 1) > 0)) continue;
            const double* q = s.data() + 2 * k;
            // The sign change concerns B's full ellipse, so samples that are not on the arc itself
            // are left out.
            if (!onArc(b, q, 0.01) || nearEnds(q)) continue;
            if (std::hypot(q[0] - b[0], q[1] - b[1]) < 0.02 ||
                std::hypot(q[0] - b[2], q[1] - b[3]) < 0.02)
                continue;
            bool found = false;
            for (int32_t i = 0; i < n; ++i)
                if (std::hypot(p[2 * i] - q[0], p[2 * i + 1] - q[1]) < 0.02) found = true;
            EXPECT_TRUE(found) << "arc round " << round << " near " << q[0] << "," << q[1];
            ++checked;
        }
    }
    // Guards against a pass in which the filters above skipped nearly all the crossings.
    EXPECT_GT(checked, 100);
}

TEST(EllArcDivision, ExactEndsAndMidpoint)
{
    double p[10];
    ASSERT_EQ(m_a6odvn(kUpper, 1, p), 0);
    expectNear(p, {2, 0, -2, 0}, 0);
    ASSERT_EQ(m_a6odvn(kUpper, 2, p), 0);
    expectNear(p, {2, 0, 0, 1, -2, 0});
    EXPECT_EQ(p[4], -2.0);
    const double lower[10] = {2, 0, -2, 0, 0, 0, -2, 1, 1, 0};
    ASSERT_EQ(m_a6odvn(lower, 2, p), 0);
    expectNear(p, {2, 0, 0, -1, -2, 0});
    const double full[10] = {2, 0, 2, 0, 0, 0, 2, 1, 1, 0};
    // n parts give n + 1 points, and for a full ellipse the last repeats the first.
    ASSERT_EQ(m_a6odvn(full, 4, p), 0);
    expectNear(p, {2, 0, 0, 1, -2, 0, 0, -1, 2, 0});
    double mid[2];
    ASSERT_EQ(m_a6omp(kUpper, mid), 0);
    expectNear(mid, {0, 1});
    // Halfway round a full ellipse is the point opposite its start.
    ASSERT_EQ(m_a6omp(full, mid), 0);
    expectNear(mid, {-2, 0});
    const double arc3[17] = {2, 0, 3, -2, 0, 3, 0, 0, 3, 2, 1, 1, 0, 0, 0, 0, 1};
    double q[9];
    ASSERT_EQ(m_a6odv3(arc3, 2, q), 0);
    expectNear(q, {2, 0, 3, 0, 1, 3, -2, 0, 3});
    azerr = 0;
    EXPECT_EQ(m_a6odvn((const double[]){1, 0, 0, 1, 0, 0, 1, 0.0005, 1, 0}, 3, p), 1);
    // Zero parts is not an error: the status is 0, unlike the 1 for the tiny radius above.
    EXPECT_EQ(m_a6odvn(kUpper, 0, p), 0);
}

}  // namespace

}  // namespace t_ellipse_ellarc_test
