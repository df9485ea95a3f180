// Arcs: classification and crossings with lines, rays, axis lines,
// segments and arcs; crossings checked against sampled curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "../support/near.h"
#include "../support/workmem.h"
#include "hlwa6/arc.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"

namespace t_arc_cross_test {

namespace {

// Checks where points lie relative to an arc and where arcs meet lines, segments and other arcs.
// The table and single-case tests fix the result codes, which differ from routine to routine, and
// the order of the points. The two AgreesWithSampledCurves tests then take random arcs from
// randomArc and compare in both directions: reported points must lie on the curves, and crossings
// found by walking along sampleArc's points must have been reported. arcDistance supplies the
// distance for these checks.
constexpr double kTol = 1e-9;
const double kPi = std::acos(-1.0);
const double kR2 = std::sqrt(0.5);
const double kH = std::sqrt(0.75);
// Start, end, centre, signed radius: this is the unit circle from 0 to 90 degrees,
// counterclockwise. kUpper runs on to 180 degrees, so both arcs start at (1, 0).
const double kQuarter[7] = {1, 0, 0, 1, 0, 0, 1};
const double kUpper[7] = {1, 0, -1, 0, 0, 0, 1};

using a6test::expectNear;

// Position codes: 0 inside the sweep, -1 at the start, 1 at the end, 2 on the circle but outside
// the sweep, 3 within the circle and -3 beyond it. The last case lies 0.0005 off the circle and
// still counts as on it.
TEST(ArcClassify, PointPositions)
{
    const struct { double p[2]; int32_t pos; } cases[] = {
        {{kR2, kR2}, 0}, {{1, 0}, -1}, {{0, 1}, 1}, {{0, -1}, 2},
        {{0.5, 0}, 3},   {{2, 0}, -3}, {{1.0005 * kR2, 1.0005 * kR2}, 0},
    };
    for (const auto& c : cases) {
        int32_t pos = 9;
        ASSERT_EQ(m_a6acnp(kQuarter, c.p, &pos), 0);
        EXPECT_EQ(pos, c.pos) << c.p[0] << "," << c.p[1];
    }
    int32_t pos = 0;
    azerr = 0;
    EXPECT_EQ(m_a6acnp((const double[]){0, 0, 0, 0, 0, 0, 0.001}, cases[0].p, &pos), 1);
    const double arc3[13] = {1, 0, 3, 0, 1, 3, 0, 0, 3, 1, 0, 0, 1};
    ASSERT_EQ(m_a63acnp(arc3, (const double[]){0, -1, 3}, &pos), 0);
    EXPECT_EQ(pos, 2);
    // The 2 here is the return status for a point 0.01 off the arc's plane; the 2 two lines up is
    // a position code written to pos.
    EXPECT_EQ(m_a63acnp(arc3, (const double[]){0, -1, 3.01}, &pos), 2);
    // 3D elliptic arc: the upper half of x^2/4 + y^2 = 1 in the plane z = 1.
    const double ell3[17] = {2, 0, 1, -2, 0, 1, 0, 0, 1, 2, 1, 1, 0, 0, 0, 0, 1};
    ASSERT_EQ(m_a63ocnp(ell3, (const double[]){0, 1, 1}, &pos), 0);
    EXPECT_EQ(pos, 0);
    ASSERT_EQ(m_a63ocnp(ell3, (const double[]){0, -1, 1}, &pos), 0);
    EXPECT_EQ(pos, 2);
    ASSERT_EQ(m_a63ocnp(ell3, (const double[]){0, 0.5, 1}, &pos), 0);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(m_a63ocnp(ell3, (const double[]){0, 1, 2}, &pos), 2);
}

// Kinds seen here: 1 no contact, 3 touching, 4 one crossing inside the arc, 5 one crossing at an
// end, 6 two inside, 8 both ends. For kinds 3 and 5, sub tells the end, 1 for the start and 2 for
// the end; for the others it keeps the -9 set before the call.
TEST(ArcLine, KindsAndOrder)
{
    struct Case {
        const double* arc;
        double line[4];
        int32_t kind, sub;
        std::initializer_list<double> points;
    };
    const Case cases[] = {
        {kQuarter, {-5, 0.5, 5, 0.5}, 4, -9, {kH, 0.5}},
        {kQuarter, {2, -1, -1, 2}, 8, -9, {1, 0, 0, 1}},
        {kQuarter, {-1, 2, 2, -1}, 8, -9, {1, 0, 0, 1}},       // the arc's order either way
        {kQuarter, {-5, 1, 5, 1}, 3, 2, {0, 1}},                // touching at the end
        {kQuarter, {1, -5, 1, 5}, 3, 1, {1, 0}},
        {kQuarter, {-5, -0.5, 5, -0.5}, 1, -9, {}},
        {kUpper, {-5, 0.5, 5, 0.5}, 6, -9, {kH, 0.5, -kH, 0.5}},
        {kUpper, {-5, 0, 5, 0}, 8, -9, {1, 0, -1, 0}},
        {kUpper, {0, -5, 0, 5}, 4, -9, {0, 1}},
        {kQuarter, {-1, -1, 1, 1}, 4, -9, {kR2, kR2}},
        {kQuarter, {0, 0, 1, 0}, 5, 1, {1, 0}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        double pts[4] = {};
        int32_t kind = 0, sub = -9;
        ASSERT_EQ(m_a6acn1(c.arc, c.line, pts, &kind, &sub), 0);
        EXPECT_EQ(kind, c.kind) << "case " << i;
        EXPECT_EQ(sub, c.sub) << "case " << i;
        expectNear(pts, c.points);
    }
    double pts[4];
    int32_t kind = 0, sub = 0;
    azerr = 0;
    // The two points defining the line are about 0.0007 apart, too close to give a direction, so
    // the call returns 1.
    EXPECT_EQ(m_a6acn1(kQuarter, (const double[]){1, 1, 1.0005, 1.0005}, pts, &kind, &sub), 1);
}

// Code 1 means the arc passes from upper to lower, 2 from lower to upper, 4 and 5 mean its start
// and end lie on the line. Points follow the arc: fullTop starts at (0, 1) and runs
// counterclockwise, so it goes down through (-1, 0) before it comes up through (1, 0). Hits are
// found on either side of P1: the first case has them behind P1, the slanted one between P1 and
// P2.
TEST(ArcRay, CodesOfHorizontalVerticalAndSlantedRays)
{
    struct Case {
        double line[4];
        const double* arc;
        std::vector<int32_t> codes;
        std::initializer_list<double> points;
    };
    const double fullTop[7] = {0, 1, 0, 1, 0, 0, 1};
    const Case cases[] = {
        {{5, 0, 6, 0}, fullTop, {1, 2}, {-1, 0, 1, 0}},
        {{5, 0, 6, 0}, kUpper, {4, 5}, {1, 0, -1, 0}},
        {{1, 0, 2, 0}, fullTop, {-3}, {1, 0}},                  // P1 on the arc
        {{5, 1, 6, 1}, fullTop, {-1}, {}},                      // touching a full circle
        {{5, 1, 6, 1}, kUpper, {-2}, {0, 1}},
        {{5, 0.5, 6, 0.5}, kQuarter, {2}, {kH, 0.5}},  // passing lower to upper
        {{0, 5, 0, 6}, kUpper, {1}, {0, 1}},                    // vertical: x < c is lower
        {{0, 0, 1, 1}, kQuarter, {2}, {kR2, kR2}},              // slanted: right is lower
        {{-5, 3, -4, 3}, kQuarter, {}, {}},                     // beyond the box
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        double pts[4] = {};
        int32_t codes[2] = {0, 0}, n = -1;
        ASSERT_EQ(m_a6acr1(c.line, c.arc, pts, codes, &n), 0);
        // n counts codes, and a code need not come with a point to compare: touching the full
        // circle expects the single code -1 and an empty point list.
        ASSERT_EQ(n, static_cast<int32_t>(c.codes.size())) << "case " << i;
        for (int32_t k = 0; k < n; ++k) EXPECT_EQ(codes[k], c.codes[k]) << "case " << i;
        expectNear(pts, c.points);
    }
}

TEST(ArcRay, AxisFormsDirectly)
{
    double pts[4];
    int32_t codes[2], n = 0;
    ASSERT_EQ(m_a6acr1x((const double[]){5, 0.5, 6, 0.5}, kQuarter, pts, codes, &n), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(codes[0], 2);
    expectNear(pts, {kH, 0.5});
    // x = 0.5 against the quarter: the arc runs from x > c (upper) to x < c.
    ASSERT_EQ(m_a6acr1y((const double[]){0.5, -5, 0.5, 6}, kQuarter, pts, codes, &n), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(codes[0], 1);
    expectNear(pts, {0.5, kH});
    azerr = 0;
    EXPECT_EQ(m_a6acr1y((const double[]){0, -5, 0, 6}, (const double[]){0, 0, 0, 0, 0, 0, 0.001},
                        pts, codes, &n),
              2);
}

// The first argument picks the axis line, 0 for y = value and 1 for x = value. The codes are not
// those of m_a6acr1: 1 is a crossing in either direction, 2 the arc's start, 3 its end and -1
// touching. So y = 0.5 on the quarter gives 1 here and 2 there.
TEST(ArcAxisLine, CodesWithTheBox)
{
    double box[4];
    m_a6abox(kQuarter, box, 0);
    double pts[4];
    int32_t codes[2], n = 0;
    ASSERT_EQ(m_a6acr1bxy(0, 0.5, kQuarter, box, pts, codes, &n), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(codes[0], 1);
    expectNear(pts, {kH, 0.5});
    ASSERT_EQ(m_a6acr1bxy(1, 0, kUpper, (const double[]){-1, 0, 1, 1}, pts, codes, &n), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(codes[0], 1);
    ASSERT_EQ(m_a6acr1bxy(0, 0, kUpper, (const double[]){-1, 0, 1, 1}, pts, codes, &n), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(codes[0], 2);  // start first
    EXPECT_EQ(codes[1], 3);
    expectNear(pts, {1, 0, -1, 0});
    const double full[7] = {0, 1, 0, 1, 0, 0, 1};
    ASSERT_EQ(m_a6acr1bxy(0, 0, full, (const double[]){-1, -1, 1, 1}, pts, codes, &n), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(codes[0], 1);
    EXPECT_EQ(codes[1], 1);
    // The line y = 1 touches the full circle at (0, 1), which is also its start and end; touching
    // wins and the code is -1, not 2 or 3.
    ASSERT_EQ(m_a6acr1bxy(0, 1, full, (const double[]){-1, -1, 1, 1}, pts, codes, &n), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(codes[0], -1);
    // The line lies above the box, whose top is at y = 1, so nothing is reported.
    ASSERT_EQ(m_a6acr1bxy(0, 3, full, (const double[]){-1, -1, 1, 1}, pts, codes, &n), 0);
    EXPECT_EQ(n, 0);
}

TEST(ArcSegment, CountsKindsAndPositions)
{
    double pts[4];
    int32_t n = 0, kind = 0;
    const double end[4] = {0, 0, kR2, kR2};  // ends exactly on the arc
    ASSERT_EQ(m_a6acr3(kQuarter, end, pts, &n, &kind), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(kind, 2);
    ASSERT_EQ(m_a6acr3(kQuarter, (const double[]){-2, 1, 2, 1}, pts, &n, &kind), 0);
    EXPECT_EQ(n, 1);  // tangent at the arc's end
    EXPECT_EQ(kind, 1);
    ASSERT_EQ(m_a6acr3(kQuarter, (const double[]){-2, -2, -1, -1}, pts, &n, &kind), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(kind, 2 * 0);
    azerr = 0;
    EXPECT_EQ(m_a6acr3((const double[]){0, 0, 0, 0, 0, 0, 0.001}, end, pts, &n, &kind), 1);

    int32_t pa[2], ps[2];
    m_a6aln1(kUpper, (const double[]){-2, 0.5, 2, 0.5}, &n, pts, pa, ps);
    ASSERT_EQ(n, 2);
    // The order differs from m_a6acn1, which lists the point at +kH first for the same arc and
    // height.
    expectNear(pts, {-kH, 0.5, kH, 0.5});  // circle order
    EXPECT_EQ(pa[0], 2);
    EXPECT_EQ(ps[0], 2);
    // Touching at the arc's end with the segment starting there.
    m_a6aln1(kQuarter, (const double[]){0.0004, 1, 3, 1}, &n, pts, pa, ps);
    ASSERT_EQ(n, 1);
    // The arc ends at (0, 1) and the segment starts 0.0004 away. The two count as one common
    // point, and the segment's own start is what is reported.
    expectNear(pts, {0.0004, 1});
    EXPECT_EQ(pa[0], 3);
    EXPECT_EQ(ps[0], 1);
}

// Adds nothing of its own; it puts the ArcArc tests on the shared support fixture. GoogleTest
// builds a new fixture object for each test, so no members carry over between them.
class ArcArc : public a6test::WorkMemory {};

TEST_F(ArcArc, CrossingsAndCommonEnds)
{
    double pts[8];
    int32_t n = 0, kind = 0;
    const double other[7] = {2, 0, 0, 0, 1, 0, 1};  // circle about (1, 0) from (2, 0)
    ASSERT_EQ(m_a6acra0(kUpper, other, pts, &n), 0);
    ASSERT_EQ(n, 1);
    expectNear(pts, {0.5, kH});
    // This is the quarter circle run backwards. The arcs coincide along their whole length, so
    // there is no single crossing and m_a6acra0 reports none.
    const double opposite[7] = {0, 1, 1, 0, 0, 0, -1};
    ASSERT_EQ(m_a6acra0(kQuarter, opposite, pts, &n), 0);
    EXPECT_EQ(n, 0);
    // The left half shares the stretch from 90 to 180 degrees with the upper half. For such an
    // overlap m_a6acra returns kind 1 and the two ends of the shared stretch.
    const double left[7] = {0, 1, 0, -1, 0, 0, 1};
    ASSERT_EQ(m_a6acra(kUpper, left, pts, &n, &kind), 0);
    EXPECT_EQ(kind, 1);
    ASSERT_EQ(n, 2);
    expectNear(pts, {0, 1, -1, 0});  // along A
    // The circle about (2, 0) touches the unit circle at (1, 0), which is also the start of
    // kUpper. This gives kind 3, while a true crossing gives 4 and separate circles give 0.
    const double touching[7] = {3, 0, 3, 0, 2, 0, 1};
    ASSERT_EQ(m_a6acra(kUpper, touching, pts, &n, &kind), 0);
    EXPECT_EQ(kind, 3);
    ASSERT_EQ(n, 1);
    expectNear(pts, {1, 0});
    ASSERT_EQ(m_a6acra(kUpper, other, pts, &n, &kind), 0);
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(n, 1);
    ASSERT_EQ(m_a6acra(kQuarter, (const double[]){5, 5, 5, 5, 4, 5, 1}, pts, &n, &kind), 0);
    EXPECT_EQ(kind, 0);

    int32_t pa[4], pb[4];
    const double next[7] = {0, 1, -1, 0, 0, 0, 1};
    m_a6aack(kQuarter, next, &n, pts, pa, pb);
    ASSERT_EQ(n, 1);
    expectNear(pts, {0, 1});
    EXPECT_EQ(pa[0], 3);
    EXPECT_EQ(pb[0], 1);
}

TEST(ArcCandidates, SweepCheck)
{
    // The second candidate lies at 225 degrees, outside the quarter's sweep of 0 to 90, so n goes
    // in as 2 and comes back as 1 with the first point kept.
    double pts[4] = {kR2, kR2, -kR2, -kR2};
    int32_t n = 2, kind = 0, ends = 0, index = 0;
    m_a6achk(kQuarter, kR2, kR2, pts, &n, 2, &kind, &ends, &index);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(index, 1);
    expectNear(pts, {kR2, kR2});
    // Both at the ends, given end first: exchanged into arc order.
    double both[4] = {0, 1, 1, 0};
    // n is both input and output, and the call above reduced it to 1, so it must be set again or
    // the second candidate would not be counted.
    n = 2;
    m_a6achk(kQuarter, 0, 1, both, &n, 0, &kind, &ends, &index);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(index, 1);
    expectNear(both, {1, 0, 0, 1});
    EXPECT_EQ(kind, 6);
}

// Distance of p from the arc (via the nearest point).
double arcDistance(const double* arc, const double* p)
{
    double nearest[2], d = 0;
    // The distance is taken from the return value; nearest and d merely give the call somewhere to
    // write.
    return m_a6adf1(p, arc, nearest, &d);
}

// Radii stay between 0.5 and 3, far above the tolerance, so no arc is rejected as too small. The
// order of the draws matters: adding or moving one changes the arcs that follow for the same seed.
void randomArc(std::mt19937& rng, double* arc)
{
    std::uniform_real_distribution<double> u(-3, 3), rad(0.5, 3), ang(0, 2 * kPi);
    arc[4] = u(rng);
    arc[5] = u(rng);
    const double r = rad(rng);
    const double a0 = ang(rng), a1 = ang(rng);
    arc[0] = arc[4] + r * std::cos(a0);
    arc[1] = arc[5] + r * std::sin(a0);
    arc[2] = arc[4] + r * std::cos(a1);
    arc[3] = arc[5] + r * std::sin(a1);
    arc[6] = rng() % 2 ? r : -r;
}

// Points of the arc at n + 1 equal steps.
std::vector<double> sampleArc(const double* arc, int32_t n)
{
    // n steps need n + 1 points of two coordinates each, so 4000 steps give 8002 doubles.
    std::vector<double> p(2 * (n + 1));
    double step = 0;
    m_a6advn(arc, n, p.data(), &step);
    return p;
}

// Every reported point lies on both curves; every sign change of the
// distance from B's circle along a fine sampling of A, away from the ends,
// has a reported point near it.
TEST_F(ArcArc, AgreesWithSampledCurves)
{
    // A fixed seed repeats the same rounds on every run with one standard library. Another library
    // may turn the same generator output into different values, as the standard does not fix how
    // the distributions compute them.
    std::mt19937 rng(20261216);
    const double eps = 0.001;
    int checked = 0;
    for (int round = 0; round < 400; ++round) {
        double a[7], b[7];
        randomArc(rng, a);
        randomArc(rng, b);
        double pts[8];
        int32_t n = 0, kind = 0;
        ASSERT_EQ(m_a6acra(a, b, pts, &n, &kind), 0);
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_LE(arcDistance(a, pts + 2 * i), eps * 1.0001) << "round " << round;
            EXPECT_LE(arcDistance(b, pts + 2 * i), eps * 1.0001) << "round " << round;
        }
        const auto s = sampleArc(a, 4000);
        // Signed distance of sample k from B's full circle: positive outside, negative within. A
        // zero counts as not positive, so a sample exactly on the circle makes one sign change at
        // most where A passes through.
        auto f = [&](int k) { return std::hypot(s[2 * k] - b[4], s[2 * k + 1] - b[5]) - std::fabs(b[6]); };
        for (int k = 0; k < 4000; ++k) {
            if ((f(k) > 0) == (f(k + 1) > 0)) continue;
            // Linear interpolation puts q where f reaches zero: with 0.002 before and -0.001
            // after, t = 2/3. The divisor cannot be zero because exactly one of the two values is
            // positive.
            const double t = f(k) / (f(k) - f(k + 1));
            const double q[2] = {s[2 * k] + t * (s[2 * k + 2] - s[2 * k]),
                                 s[2 * k + 1] + t * (s[2 * k + 3] - s[2 * k + 1])};
            // The sampling error is far below this limit: with radius 3 and a step of at most 2 pi
            // / 4000, a chord strays from the arc by less than 1e-6.
            if (arcDistance(b, q) > 1e-4) continue;  // on B's circle but off the arc
            bool nearEnd = false;
            for (const double* arc : {a, b})
                for (int e = 0; e < 2; ++e)
                    if (std::hypot(q[0] - arc[2 * e], q[1] - arc[2 * e + 1]) < 0.01) nearEnd = true;
            // Within 0.01 of an end, tolerance decides whether a crossing counts or is given as
            // the end itself, so these are left out.
            if (nearEnd) continue;
            // Circles within eps of touching give their touching point for
            // two crossings up to sqrt(2 r eps) away from it.
            const double reach =
                kind == 2 || kind == 3 ? std::sqrt(2 * std::max(std::fabs(a[6]), std::fabs(b[6])) * eps) + 0.01
                                       : 0.01;
            bool found = false;
            for (int32_t i = 0; i < n; ++i)
                if (std::hypot(pts[2 * i] - q[0], pts[2 * i + 1] - q[1]) < reach) found = true;
            EXPECT_TRUE(found) << "missed crossing near " << q[0] << "," << q[1] << " round "
                               << round;
            ++checked;
        }
    }
    // Without a minimum count the test would pass even if the filters above skipped every
    // crossing.
    EXPECT_GT(checked, 50);
}

TEST(ArcSegment, AgreesWithSampledCurves)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-4, 4);
    const double eps = 0.001;
    int checked = 0;
    for (int round = 0; round < 400; ++round) {
        double a[7];
        randomArc(rng, a);
        const double seg[4] = {u(rng), u(rng), u(rng), u(rng)};
        double pts[4];
        int32_t n = 0, kind = 0;
        ASSERT_EQ(m_a6acr3(a, seg, pts, &n, &kind), 0);
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_LE(arcDistance(a, pts + 2 * i), eps * 1.0001);
            const double d[2] = {seg[2] - seg[0], seg[3] - seg[1]};
            // t is the point's position along the segment as a fraction, 0 at the start and 1 at
            // the end. The slack eps is therefore relative: on a segment of length 5 it allows
            // 0.005.
            const double t = ((pts[2 * i] - seg[0]) * d[0] + (pts[2 * i + 1] - seg[1]) * d[1]) /
                             (d[0] * d[0] + d[1] * d[1]);
            EXPECT_GE(t, -eps);
            EXPECT_LE(t, 1 + eps);
        }
        const auto s = sampleArc(a, 4000);
        // Cross product of the segment's direction with the vector from its start to sample k. Its
        // sign tells the side of the endless line through the segment, so a change of sign marks a
        // crossing of that line.
        auto side = [&](int k) {
            return (seg[2] - seg[0]) * (s[2 * k + 1] - seg[1]) -
                   (seg[3] - seg[1]) * (s[2 * k] - seg[0]);
        };
        for (int k = 0; k < 4000; ++k) {
            if ((side(k) > 0) == (side(k + 1) > 0)) continue;
            const double t = side(k) / (side(k) - side(k + 1));
            const double q[2] = {s[2 * k] + t * (s[2 * k + 2] - s[2 * k]),
                                 s[2 * k + 1] + t * (s[2 * k + 3] - s[2 * k + 1])};
            const double d[2] = {seg[2] - seg[0], seg[3] - seg[1]};
            const double along = ((q[0] - seg[0]) * d[0] + (q[1] - seg[1]) * d[1]) /
                                 (d[0] * d[0] + d[1] * d[1]);
            const double len = std::hypot(d[0], d[1]);
            // Multiplying by len turns the fractions into distances from the segment's two ends.
            // Besides crossings within 0.01 of an end, this drops those beyond the segment, where
            // one of the two products is negative.
            if (along * len < 0.01 || (1 - along) * len < 0.01) continue;
            if (std::hypot(q[0] - a[0], q[1] - a[1]) < 0.01 ||
                std::hypot(q[0] - a[2], q[1] - a[3]) < 0.01)
                continue;
            bool found = false;
            for (int32_t i = 0; i < n; ++i)
                if (std::hypot(pts[2 * i] - q[0], pts[2 * i + 1] - q[1]) < 0.01) found = true;
            EXPECT_TRUE(found) << "round " << round;
            ++checked;
        }
    }
    EXPECT_GT(checked, 50);
}

}  // namespace

}  // namespace t_arc_cross_test
