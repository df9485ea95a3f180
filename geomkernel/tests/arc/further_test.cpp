// Arcs: common tangents, tangents from a point, arc-segment classification,
// chord region and sector tests, centroids, area and the 3D circle centre.
#include <gtest/gtest.h>

#include <cmath>

#include "hlwa6/arc.h"
#include "hlwaz/status.h"

namespace t_arc_further_test {

namespace {

constexpr double kTol = 1e-9;
const double kPi = std::acos(-1.0);
const double kR2 = std::sqrt(0.5);
const double kH = std::sqrt(0.75);
const double kQuarter[7] = {1, 0, 0, 1, 0, 0, 1};

TEST(ArcTangents, CommonTangentsKeptOnBothArcs)
{
    const double a[7] = {0, -1, 0, 1, 0, 0, 1};   // right half about the origin
    const double b[7] = {4, 1, 4, -1, 4, 0, 1};   // left half about (4, 0)
    double segs[16];
    int32_t n = 0;
    ASSERT_EQ(m_a6aatl(a, b, segs, &n), 0);
    ASSERT_EQ(n, 4);  // all four touch both halves facing each other
    const double upper[7] = {1, 0, -1, 0, 0, 0, 1};
    ASSERT_EQ(m_a6aatl(upper, b, segs, &n), 0);
    ASSERT_EQ(n, 2);  // the lines touching the upper half above
    EXPECT_NEAR(segs[1], 1, kTol);
    EXPECT_NEAR(segs[4], 0.5, kTol);
    EXPECT_NEAR(segs[5], kH, kTol);
}

TEST(ArcTangents, FromAPoint)
{
    double p[4];
    int32_t n = 9, code = 9, ends = 9;
    ASSERT_EQ(m_a6atl(kQuarter, (const double[]){0.2, 0.2}, p, &n, &code, &ends), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(code, 1);
    ASSERT_EQ(m_a6atl(kQuarter, (const double[]){kR2, kR2}, p, &n, &code, &ends), 0);
    EXPECT_EQ(n, 1);
    EXPECT_NEAR(p[0], 2 * kR2, kTol);
    EXPECT_NEAR(p[1], 0, kTol);
    ASSERT_EQ(m_a6atl(kQuarter, (const double[]){2, 0}, p, &n, &code, &ends), 0);
    ASSERT_EQ(n, 1);
    EXPECT_NEAR(p[0], 0.5, kTol);
    EXPECT_NEAR(p[1], kH, kTol);
    EXPECT_EQ(code, 4);
    EXPECT_EQ(ends, 0);
    azerr = 0;
    EXPECT_EQ(m_a6atl((const double[]){0, 0, 0, 0, 0, 0, 0.001}, p, p, &n, &code, &ends), 1);
}

TEST(ArcSegmentClass, KindsFromTheCircleTable)
{
    struct Case {
        double seg[4];
        int32_t kind, sub;
    };
    const Case cases[] = {
        {{0, 0, 2, 2}, 9, 1},        // one crossing inside the arc (circle kind 6)
        {{0, 0, -2, -2}, 2, 0},      // the circle crossing lies off the arc
        {{-0.5, 0, 0.5, 0}, 3, 0},   // inside the circle
        {{3, 3, 4, 4}, 1, 0},        // apart
    };
    for (const auto& c : cases) {
        double pts[4];
        int32_t kind = -9, sub = -9;
        ASSERT_EQ(m_a6acn3(kQuarter, c.seg, pts, &kind, &sub), 0);
        EXPECT_EQ(kind, c.kind) << c.seg[2];
        EXPECT_EQ(sub, c.sub) << c.seg[2];
    }
    double pts[4];
    int32_t kind = 0, sub = 0;
    ASSERT_EQ(m_a6acn3(kQuarter, cases[0].seg, pts, &kind, &sub), 0);
    EXPECT_NEAR(pts[0], kR2, kTol);
    EXPECT_NEAR(pts[1], kR2, kTol);
}

TEST(ArcRegions, ChordRegionAndSector)
{
    const double major[7] = {1, 0, 0, 1, 0, 0, -1};
    struct Case {
        const double* arc;
        double p[2];
        int32_t chord, sector;
    };
    const Case cases[] = {
        {kQuarter, {0, 0}, -3, 3},     // the centre: outside the minor segment
        {major, {0, 0}, 3, 3},
        {kQuarter, {0, -1}, -3, -3},   // on the circle off the arc
        {kQuarter, {0.5, 0.5}, 2, 3},  // on the chord
        {kQuarter, {0.6, 0.6}, 3, 3},
        {kQuarter, {kR2, kR2}, 0, 0},
        {kQuarter, {1, 0}, -1, -1},
        {kQuarter, {0, 1}, 1, 1},
        {kQuarter, {0.5, 0}, -3, -2},  // on the start radius inside
        {kQuarter, {0, 0.5}, -3, 2},   // on the end radius inside
        {kQuarter, {2, 2}, -3, -3},
    };
    for (const auto& c : cases) {
        int32_t code = 9;
        ASSERT_EQ(m_a6accn(c.arc, c.p, &code), 0);
        EXPECT_EQ(code, c.chord) << c.p[0] << "," << c.p[1];
        ASSERT_EQ(m_a6afcn(c.arc, c.p, &code), 0);
        EXPECT_EQ(code, c.sector) << c.p[0] << "," << c.p[1];
    }
    int32_t code = 0;
    azerr = 0;
    EXPECT_EQ(m_a6accn((const double[]){0, 0, 0, 0, 0, 0, 0.001}, cases[0].p, &code), 1);
    EXPECT_EQ(m_a6afcn((const double[]){0, 0, 0, 0, 0, 0, 0.001}, cases[0].p, &code), 1);
}

TEST(ArcRegions, CentroidsAndArea)
{
    const double r = 2;
    double c[2], area = 0;
    ASSERT_EQ(m_a6accg((const double[]){r, 0, -r, 0, 0, 0, r}, c), 0);
    EXPECT_NEAR(c[0], 0, kTol);
    EXPECT_NEAR(c[1], 4 * r / (3 * kPi), kTol);
    ASSERT_EQ(m_a6accg((const double[]){r, 0, -r, 0, 0, 0, -r}, c), 0);
    EXPECT_NEAR(c[1], -4 * r / (3 * kPi), kTol);
    ASSERT_EQ(m_a6afcg((const double[]){3, 1, 3, 1, 1, 1, 2}, c), 0);
    EXPECT_EQ(c[0], 1.0);
    EXPECT_EQ(c[1], 1.0);
    // Quarter sector: centroid at 4 r / (3 pi) along both axes.
    ASSERT_EQ(m_a6afcg((const double[]){r, 0, 0, r, 0, 0, r}, c), 0);
    EXPECT_NEAR(c[0], 4 * r / (3 * kPi), kTol);
    EXPECT_NEAR(c[1], 4 * r / (3 * kPi), kTol);
    ASSERT_EQ(m_a6afar((const double[]){3, 1, 3, 1, 1, 1, -2}, &area), 0);
    EXPECT_NEAR(area, 4 * kPi, kTol);
    ASSERT_EQ(m_a6afar(kQuarter, &area), 0);
    EXPECT_NEAR(area, kPi / 4, kTol);
    azerr = 0;
    EXPECT_EQ(m_a6accg((const double[]){0.0005, 0, 0, 0.0005, 0, 0, 0.0005}, c), 1);
    EXPECT_EQ(m_a6afcg((const double[]){0.0005, 0, 0, 0.0005, 0, 0, 0.0005}, c), 1);
    EXPECT_EQ(m_a6afar((const double[]){0.0005, 0, 0, 0.0005, 0, 0, 0.0005}, &area), 1);
    // A tiny segment of a large circle has (nearly) no area.
    const double flat[7] = {1000, 0, 1000 * std::cos(1e-5), 1000 * std::sin(1e-5), 0, 0, 1000};
    EXPECT_EQ(m_a6accg(flat, c), 1);
}

TEST(CircleCentre3D, ThroughThreePoints)
{
    double c[3];
    ASSERT_EQ(m_a6ago3((const double[]){1, 0, 5}, (const double[]){-1, 0, 5},
                       (const double[]){0, 1, 5}, c),
              0);
    EXPECT_NEAR(c[0], 0, kTol);
    EXPECT_NEAR(c[1], 0, kTol);
    EXPECT_NEAR(c[2], 5, kTol);
    ASSERT_EQ(m_a6ago3((const double[]){2, 0, 0}, (const double[]){0, 2, 0},
                       (const double[]){0, 0, 2}, c),
              0);
    EXPECT_NEAR(c[0], 2.0 / 3, kTol);
    EXPECT_NEAR(c[2], 2.0 / 3, kTol);
    azerr = 0;
    EXPECT_EQ(m_a6ago3((const double[]){0, 0, 0}, (const double[]){1, 1, 1},
                       (const double[]){2, 2, 2}, c),
              -2);
    EXPECT_EQ(azerr, -2);
}

}  // namespace

}  // namespace t_arc_further_test
