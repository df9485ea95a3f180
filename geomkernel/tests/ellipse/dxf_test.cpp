// Word moves and DXF ellipse conversions.
#include <gtest/gtest.h>

#include <cmath>

#include "../support/near.h"
#include "hlwa6/ellipse.h"

namespace t_ellipse_dxf_test {

namespace {

// Checks the raw word moves on overlapping and in-place buffers, then the conversions between the
// kernel's ellipse arrays and the DXF form of centre, major axis vector, ratio, normal and
// parameters. A kernel array holds the end points first, then the centre, the two radii, the unit
// axis and, in 3D, the normal. A negative first radius means clockwise travel. An expected list
// may be shorter than the array, and then the values after it go uncompared.
constexpr double kTol = 1e-9;
const double kPi = std::acos(-1.0);

using a6test::expectNear;

TEST(WordMoves, OverlapFillAndBackwards)
{
    double a[6] = {1, 2, 3, 4, 5, 0};
    m_a6dmov(a, 5, a + 1);  // shifted up by one word: intact
    const double up[6] = {1, 1, 2, 3, 4, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(a[i], up[i]);
    double b[4] = {9, 9, 9, 9};
    m_a6dmov(a, 0, b);
    EXPECT_EQ(b[0], 9.0);
    // A negative count fills: three words of b take a[2], which the shift above left at 2. A plain
    // copy would have put 4 in b[2].
    m_a6dmov(a + 2, -3, b);
    EXPECT_EQ(b[0], 2.0);
    EXPECT_EQ(b[2], 2.0);
    EXPECT_EQ(b[3], 9.0);
    double c[5] = {1, 2, 3, 4, 5};
    // This move has to start from the last word. Going upwards, the 1 written to c[1] would be
    // read again and spread through the array.
    m_a6dmovb(c, 4, c + 1);
    const double moved[5] = {1, 1, 2, 3, 4};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c[i], moved[i]);
    double d[5] = {1, 2, 3, 4, 5};
    m_a6dzmv(d + 1, 4, d);  // down: forward copy
    const double down[5] = {2, 3, 4, 5, 5};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d[i], down[i]);
    double p3[6] = {1, 2, 3, 4, 5, 6}, p2[4];
    m_a6dmov32(p3, 2, p2);
    expectNear(p2, {1, 2, 4, 5}, 0);
    // Works in place because the write position 2i never passes the read position 3i.
    m_a6dmov32(p3, 2, p3);  // in place
    expectNear(p3, {1, 2, 4, 5}, 0);
    double e[3] = {0, 0, 0};
    m_a6dset(7.5, 2, e);
    expectNear(e, {7.5, 7.5, 0}, 0);
}

TEST(DxfEllipse, ArcToKernelAndBack)
{
    const double c[3] = {1, 2, 3}, m[3] = {2, 0, 0}, n[3] = {0, 0, 1};
    double arc[17];
    m_a6dxfela(c, m, 0.5, n, 0, kPi / 2, arc);
    expectNear(arc, {3, 2, 3, 1, 3, 3, 1, 2, 3, 2, 1, 1, 0, 0, 0, 0, 1});
    double c2[3], m2[3], n2[3], k = 0, s = 0, e = 0;
    m_a6idxfela(arc, c2, m2, &k, n2, &s, &e);
    expectNear(c2, {1, 2, 3});
    expectNear(m2, {2, 0, 0});
    EXPECT_NEAR(k, 0.5, kTol);
    expectNear(n2, {0, 0, 1});
    EXPECT_NEAR(s, 0, kTol);
    EXPECT_NEAR(e, kPi / 2, kTol);
}

TEST(DxfEllipse, SecondAxisMajorAndParameterRange)
{
    // r2 > |r1|: the second axis is the major one.
    const double arc[17] = {1, 0, 0, 0, 2, 0, 0, 0, 0, 1, 2, 1, 0, 0, 0, 0, 1};
    double c[3], m[3], n[3], k = 0, s = 0, e = 0;
    // With (0, 2, 0) as major axis the minor direction is normal x major = (-1, 0, 0), so the
    // start (1, 0, 0) sits at -pi/2 and the end at 0.
    m_a6idxfela(arc, c, m, &k, n, &s, &e);
    expectNear(m, {0, 2, 0});
    EXPECT_NEAR(k, 0.5, kTol);
    EXPECT_NEAR(s, -kPi / 2, kTol);
    EXPECT_NEAR(e, 0, kTol);
    double again[17];
    m_a6dxfela(c, m, k, n, s, e, again);
    EXPECT_NEAR(again[9], 2, kTol);   // r1 of the result is r2 of the input
    expectNear(again, {1, 0, 0, 0, 2, 0});
    // A clockwise arc: the normal turns over.
    const double cw[17] = {2, 0, 0, 0, 1, 0, 0, 0, 0, -2, 1, 1, 0, 0, 0, 0, 1};
    // About -z the minor direction is (0, -1, 0), so the end (0, 1, 0) lies at 3 pi/2, which comes
    // back as -pi/2.
    m_a6idxfela(cw, c, m, &k, n, &s, &e);
    expectNear(n, {0, 0, -1});
    EXPECT_NEAR(s, 0, kTol);
    EXPECT_NEAR(e, -kPi / 2, kTol);
}

TEST(DxfEllipse, TwoDArcAndWholeEllipses)
{
    double c[3], m[3], n[3], k = 0, s = 0, e = 0;
    const double arc2[10] = {2, 0, 0, -1, 0, 0, 2, 1, 1, 0};  // start at 0, end at 3 pi / 2
    m_a6idxfela2(arc2, c, m, &k, &s, &e);
    expectNear(m, {2, 0});
    EXPECT_NEAR(k, 0.5, kTol);
    EXPECT_NEAR(s, 0, kTol);
    EXPECT_NEAR(e, -kPi / 2, kTol);
    const double cw2[10] = {2, 0, 0, -1, 0, 0, -2, 1, 1, 0};  // exchanged parameters
    // The 2D form returns no normal, so clockwise from (2, 0) to (0, -1) is given as the
    // counter-clockwise run from -pi/2 to 0.
    m_a6idxfela2(cw2, c, m, &k, &s, &e);
    EXPECT_NEAR(s, -kPi / 2, kTol);
    EXPECT_NEAR(e, 0, kTol);
    const double tall2[10] = {1, 0, 1, 0, 0, 0, 1, 3, 1, 0};
    m_a6idxfela2(tall2, c, m, &k, &s, &e);
    expectNear(m, {0, 3});
    EXPECT_NEAR(k, 1.0 / 3, kTol);

    double el[14];
    m_a6dxfeln((const double[]){1, 1, 1}, (const double[]){0, 3, 0}, 0.5, (const double[]){0, 0, 1},
               el);
    expectNear(el, {1, 4, 1, 1, 1, 1, 3, 1.5, 0, 1, 0, 0, 0, 1});
    m_a6idxfeln(el, c, m, &k, n);
    expectNear(m, {0, 3, 0});
    EXPECT_NEAR(k, 0.5, kTol);
    const double clockwise[14] = {-1, 0, 0, 0, 0, 0, -1, 0.5, 1, 0, 0, 0, 0, 1};
    m_a6idxfeln(clockwise, c, m, &k, n);
    EXPECT_NEAR(k, 0.5, kTol);  // the size of r1, never a negative ratio
    expectNear(m, {1, 0, 0});
    expectNear(n, {0, 0, -1});
    const double el2[8] = {0, 0, 5, 5, -1, 2, 1, 0};
    // r1 is both negative and the shorter radius here: the major axis comes from r2, and the ratio
    // is |-1| / 2.
    m_a6idxfeln2(el2, c, m, &k);
    expectNear(c, {5, 5});
    expectNear(m, {0, 2});
    EXPECT_NEAR(k, 0.5, kTol);
}

}  // namespace

}  // namespace t_ellipse_dxf_test
