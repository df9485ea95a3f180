// Tolerance record, angle units and word copies.
#include <cmath>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "hlwa6/hlwa6.h"
#include "hlwaz/status.h"

namespace t_frame_tolerance_test {

namespace {

// Restores the defaults a test changed; each test runs in its own process,
// but a test may change eps more than once.
struct DefaultEps {
    ~DefaultEps() { m_a6z7es(0.001); }
};

TEST(Tolerance, DefaultsAtLoad)
{
    double eps = 0, limit = 0, ratio = 0, angle = 0, pi = 0;
    m_a6z7eg(&eps);
    m_a6z7dg(&limit, &ratio);
    m_a6z7rg(&angle);
    m_a6z7pg(&pi);
    EXPECT_EQ(eps, 0.001);
    EXPECT_EQ(limit, 1.0);
    EXPECT_EQ(ratio, 0.001);
    EXPECT_EQ(angle, 0.001);
    EXPECT_EQ(pi, 3.141592653589793);
}

TEST(Tolerance, SetterKeepsSquareInStepAndReturnsIt)
{
    DefaultEps restore;
    struct Case { double eps; double square; };
    const Case cases[] = {{0.0001, 0.0001 * 0.0001}, {0.0, 0.0}, {-0.5, 0.25}, {0.001, 0.001 * 0.001}};
    for (const auto& c : cases) {
        EXPECT_EQ(m_a6z7es(c.eps), c.square) << c.eps;
        double back = 99;
        m_a6z7eg(&back);
        EXPECT_EQ(back, c.eps);
    }
}

TEST(Tolerance, TestsReadTheRecordWhenTheyRun)
{
    DefaultEps restore;
    // The angle at C needs both legs longer than eps (squared, against eps2).
    struct Case { double eps; double leg; int32_t status; };
    const Case cases[] = {
        {0.0001, 0.00005, 1},  // 2.5e-9 <= 1e-8
        {0.0001, 0.0002, 0},   // 4e-8 > 1e-8
        {0.001, 0.0002, 1},
        {0.0, 1e-100, 0},      // eps 0: any positive length passes
        {0.0, 0.0, 1},         // ... and a zero length still fails
    };
    const double c[2] = {0, 0}, p2[2] = {0, 1};
    for (const auto& k : cases) {
        m_a6z7es(k.eps);
        const double p1[2] = {k.leg, 0};
        double angle = 0;
        EXPECT_EQ(m_a6vag2(p1, c, p2, 1, &angle), k.status) << k.eps << " " << k.leg;
    }
}

TEST(Tolerance, SetsCornerAndAngleTolerances)
{
    m_a6z7ds(2.5, 0.01);
    m_a6z7rs(0.02);
    double limit = 0, ratio = 0, angle = 0;
    m_a6z7dg(&limit, &ratio);
    m_a6z7rg(&angle);
    EXPECT_EQ(limit, 2.5);
    EXPECT_EQ(ratio, 0.01);
    EXPECT_EQ(angle, 0.02);
    m_a6z7ds(1.0, 0.001);
    m_a6z7rs(0.001);
}

TEST(AngleUnits, ExactAtHalfTurn)
{
    EXPECT_EQ(m_a6fdr(180.0), 3.141592653589793);
    EXPECT_EQ(m_a6frd(3.141592653589793), 180.0);
    EXPECT_DOUBLE_EQ(m_a6fdr(90.0), 3.141592653589793 / 2);
    EXPECT_DOUBLE_EQ(m_a6frd(-3.141592653589793 / 4), -45.0);
}

TEST(WordCopies, ForwardBackwardAndFill)
{
    const double src[4] = {1.5, 2.5, 3.5, 4.5};
    double dst[4] = {9, 9, 9, 9};
    m_a6amov(src, 0, dst);
    EXPECT_EQ(dst[0], 9);
    m_a6amov(src, -3, dst);
    EXPECT_EQ(dst[0], 1.5);
    EXPECT_EQ(dst[1], 1.5);
    EXPECT_EQ(dst[2], 1.5);
    EXPECT_EQ(dst[3], 9);
    m_a6amov(src, 4, dst);
    EXPECT_EQ(std::memcmp(src, dst, sizeof src), 0);

    // Overlapping ranges: forward copy one word up repeats the first word,
    // backward copy shifts.
    double a[5] = {1, 2, 3, 4, 0};
    m_a6amov(a, 4, a + 1);
    EXPECT_EQ(a[4], 1);
    double b[5] = {1, 2, 3, 4, 0};
    m_a6amovb(b, 4, b + 1);
    const double shifted[5] = {1, 1, 2, 3, 4};
    EXPECT_EQ(std::memcmp(b, shifted, sizeof b), 0);
}

TEST(WordCopies, IntegerMovesWithOverlap)
{
    struct Case {
        void (*move)(const int32_t*, int32_t, int32_t*);
        int32_t expect[5];
    };
    const Case cases[] = {
        {m_a6imov, {1, 1, 1, 1, 1}},   // lowest index first repeats the first value
        {m_a6imovb, {1, 1, 2, 3, 4}},  // highest index first shifts
        {m_a6izmv, {1, 1, 2, 3, 4}},   // overlap-safe move shifts
    };
    for (const auto& c : cases) {
        int32_t v[5] = {1, 2, 3, 4, 0};
        c.move(v, 4, v + 1);
        EXPECT_EQ(std::memcmp(v, c.expect, sizeof v), 0);
    }
    int32_t fill[4] = {7, 0, 0, 0};
    m_a6imov(fill, -3, fill + 1);
    const int32_t filled[4] = {7, 7, 7, 7};
    EXPECT_EQ(std::memcmp(fill, filled, sizeof fill), 0);
    int32_t pair[3] = {5, 6, 0};
    m_a6imov(pair, 2, pair + 1);  // the pair moves as a whole
    const int32_t movedPair[3] = {5, 5, 6};
    EXPECT_EQ(std::memcmp(pair, movedPair, sizeof pair), 0);
    // Moving down by one with the overlap-safe move.
    int32_t down[4] = {0, 1, 2, 3};
    m_a6izmv(down + 1, 3, down);
    const int32_t moved[4] = {1, 2, 3, 3};
    EXPECT_EQ(std::memcmp(down, moved, sizeof down), 0);
}

}  // namespace

}  // namespace t_frame_tolerance_test
