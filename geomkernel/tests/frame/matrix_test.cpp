// Matrices and coordinate systems.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "../support/near.h"
#include "hlwa6/matrix.h"
#include "hlwa6/transform.h"
#include "hlwaz/status.h"

namespace t_frame_matrix_test {

namespace {

constexpr double kPi = 3.141592653589793;

// A right-handed orthonormal system turned 30 deg about z, then tilted.
void sampleSystem(double* s)
{
    const double c = std::cos(0.5), n = std::sin(0.5);
    const double r[12] = {1, -2, 3, c, n, 0, -n * 0.6, c * 0.6, 0.8, n * 0.8, -c * 0.8, 0.6};
    std::memcpy(s, r, sizeof r);
}

using a6test::expectNear;

TEST(Matrix, GaussJordanInverse)
{
    // The exchange matrix is its own inverse, with one row exchange.
    double swap[4] = {0, 1, 1, 0}, work[2], sign = 0;
    EXPECT_EQ(m_a6invgr(swap, 2, 2, work, &sign), 0);
    EXPECT_EQ(sign, -1.0);
    const double same[4] = {0, 1, 1, 0};
    expectNear(swap, same, 4);

    // A general 3x3 in a larger leading dimension: A * A^-1 = I.
    const double a0[12] = {2, 1, 0, 99, 1, 3, 1, 99, 0, 1, 4, 99};  // columns of 4
    double a[12];
    std::memcpy(a, a0, sizeof a);
    double w3[3];
    EXPECT_EQ(m_a6invgr(a, 4, 3, w3, &sign), 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) sum += a0[i + 4 * k] * a[k + 4 * j];
            EXPECT_NEAR(sum, i == j ? 1 : 0, 1e-12);
        }

    struct Case { double m[4]; int32_t lda, n, status; };
    const Case cases[] = {
        {{1, 0, 2, 0}, 2, 2, 3},      // zero row
        {{1e-20, 0, 0, 1}, 2, 2, 3},  // below the relative threshold although invertible
        {{1, 0, 0, 1}, 1, 2, 2},      // lda < n
        {{1, 0, 0, 1}, 2, -1, 1},
        {{1, 0, 0, 1}, 2, 0, 0},
    };
    for (const auto& c : cases) {
        double m[4];
        std::memcpy(m, c.m, sizeof m);
        sign = 0;
        azerr = 0;
        EXPECT_EQ(m_a6invgr(m, c.lda, c.n, work, &sign), c.status);
        EXPECT_EQ(azerr, c.status);
        if (c.n == 0) {
            EXPECT_EQ(sign, 1.0);
        }
    }
}

TEST(Matrix, ClosedFormInverses)
{
    const double tiny[9] = {1e-100, 0, 0, 0, 1e-100, 0, 0, 0, 1e-100};  // determinant 1e-300
    double out[16];
    EXPECT_EQ(m_a6ti33(tiny, out), 0);
    EXPECT_NEAR(out[4] / 1e100, 1, 1e-12);
    const double singular[9] = {1, 2, 3, 2, 4, 6, 0, 1, 0};
    out[0] = 77;
    EXPECT_EQ(m_a6ti33(singular, out), 1);
    EXPECT_EQ(out[0], 77);

    // In place, and M * M^-1 = I.
    const double m0[9] = {2, 1, 0, 1, 3, 1, 0, 1, 4};
    double m[9];
    std::memcpy(m, m0, sizeof m);
    EXPECT_EQ(m_a6ti33(m, m), 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) sum += m0[3 * i + k] * m[3 * k + j];
            EXPECT_NEAR(sum, i == j ? 1 : 0, 1e-12);
        }

    // The 4x4 form of a system, inverted, undoes the system's map.
    double s[12], m44[16], inv[16];
    sampleSystem(s);
    m_a6ttm34(s, m44);
    EXPECT_EQ(m_a6ti44(m44, inv), 0);
    double prod[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += m44[4 * i + k] * inv[4 * k + j];
            prod[4 * i + j] = sum;
        }
    const double id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    expectNear(prod, id, 16);
    const double flat[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(m_a6ti44(flat, inv), 1);
}

TEST(Matrix, SystemInversesRoundTrip)
{
    double s[12], inv[12], back[12], invn[12];
    sampleSystem(s);
    EXPECT_EQ(m_a6tim3(s, inv), 0);
    m_a6timn(s, invn);
    expectNear(inv, invn, 12);  // the same on an orthonormal system
    EXPECT_EQ(m_a6tim3(inv, back), 0);
    expectNear(back, s, 12);
    EXPECT_EQ(m_a6tims(s, back), 0);
    expectNear(back, inv, 12);
    // In place.
    std::memcpy(back, s, sizeof back);
    EXPECT_EQ(m_a6tim3(back, back), 0);
    expectNear(back, inv, 12);

    // A point taken to local and through the inverse system comes back.
    const double p[3] = {4, 5, -6};
    double l[3], q[3];
    m_a6tr3(s, p, l);
    m_a6tr3(inv, l, q);
    expectNear(q, p, 3);

    const double flat[12] = {1, 1, 1, 1, 0, 0, 2, 0, 0, 0, 0, 1};
    azerr = 0;
    EXPECT_EQ(m_a6tim3(flat, inv), 1);
    EXPECT_EQ(inv[0], -1);  // the origin is written before the inversion fails
    EXPECT_EQ(m_a6tims(flat, inv), 3);

    const double s2[6] = {1, 2, 0, 1, -1, 0};
    double i2[6], b2[6];
    EXPECT_EQ(m_a6tim2(s2, i2), 0);
    EXPECT_EQ(m_a6tim2(i2, b2), 0);
    expectNear(b2, s2, 6);
    const double flat2[6] = {1, 2, 1, 1, 2, 2};
    azerr = 0;
    i2[0] = 55;
    EXPECT_EQ(m_a6tim2(flat2, i2), 1);
    EXPECT_EQ(azerr, 0);  // reported through the result only
    EXPECT_EQ(i2[0], 55);
}

TEST(Matrix, CompositionWithIdentity)
{
    double s[12], id[12], r[12];
    sampleSystem(s);
    m_a6tmi3(id);
    m_a6tcm3(id, s, r);
    expectNear(r, s, 12);
    m_a6tcm3(s, id, r);
    expectNear(r, s, 12);
    // Composition maps as the two maps in turn, also written over an input.
    double q[12];
    sampleSystem(q);
    q[0] = 7;
    const double p[3] = {1, 1, 1};
    double l1[3], l2[3], l3[3];
    m_a6tr3(s, p, l1);
    m_a6tr3(q, l1, l2);
    m_a6tcm3(s, q, q);
    m_a6tr3(q, p, l3);
    expectNear(l3, l2, 3);

    const double a2[6] = {1, 1, 0, 1, -1, 0}, b2[6] = {2, 0, 1, 0, 0, 1};
    double r2[6];
    m_a6tcm2(a2, b2, r2);
    const double pt[2] = {3, 4};
    double m1[2], m2[2], m3[2];
    m_a6tr2(a2, pt, m1);
    m_a6tr2(b2, m1, m2);
    m_a6tr2(r2, pt, m3);
    expectNear(m3, m2, 2);
}

TEST(Matrix, ValidityCheck)
{
    struct Case { double s[12]; int32_t mode, flag, expect; };
    const Case cases[] = {
        {{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, -1}, 1, 0, 1},    // left-handed, right wanted
        {{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, -1}, 0, 0, 0},
        {{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, -1}, 2, 0, 0},
        {{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, 2, 0, 1},
        {{0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2}, 1, 1, 0},     // scaled axes pass with flag
        {{0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2}, 1, 0, 1},
        {{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0.1, 1}, 0, 1, 1},   // Y and Z not perpendicular
        {{0, 0, 0, 1, 0, 0, 0, 0.0005, 0, 0, 0, 1}, 0, 1, 1},  // a vanishing axis
    };
    for (const auto& c : cases) {
        azerr = 0;
        EXPECT_EQ(m_a6tmchk(c.s, c.mode, c.flag), c.expect);
        EXPECT_EQ(azerr, 0);
    }
}

TEST(Matrix, RotationAboutOwnZ)
{
    double s[12];
    m_a6tmi3(s);
    EXPECT_EQ(m_a6mtmagl(s), 0);
    const double turned[12] = {0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    EXPECT_DOUBLE_EQ(m_a6mtmagl(turned), kPi / 2);
    const double back[12] = {0, 0, 0, 0, -1, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_DOUBLE_EQ(m_a6mtmagl(back), 3 * kPi / 2);
    // A front view: Z = (0, -1, 0), H = (1, 0, 0), X = (1, 0, 0): 0.
    const double front[12] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0};
    EXPECT_NEAR(m_a6mtmagl(front), 0, 1e-12);
    const double down[12] = {0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0, -1};
    azerr = 0;
    EXPECT_EQ(m_a6mtmagl(down), 0);
    EXPECT_EQ(azerr, 1);
}

TEST(Matrix, SystemMatrixConversions)
{
    double s[12], m[12], back[12];
    sampleSystem(s);
    m_a6ttm3(s, m);
    // p R + T equals the local coordinates of p.
    const double p[3] = {3, -1, 2};
    double l[3];
    m_a6tr3(s, p, l);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(p[0] * m[c] + p[1] * m[3 + c] + p[2] * m[6 + c] + m[9 + c], l[c], 1e-12);
    m_a6tmt3(m, back);
    expectNear(back, s, 12);
    // In place both ways.
    std::memcpy(back, s, sizeof back);
    m_a6ttm3(back, back);
    expectNear(back, m, 12);
    m_a6tmt3(back, back);
    expectNear(back, s, 12);

    double m44[16];
    m_a6ttm34(s, m44);
    const double expect44[16] = {m[0], m[1], m[2], 0, m[3], m[4], m[5], 0,
                                 m[6], m[7], m[8], 0, m[9], m[10], m[11], 1};
    expectNear(m44, expect44, 16, 0);

    const double ident[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    double mi[12];
    m_a6mmi3(mi);
    expectNear(mi, ident, 12, 0);

    // 2D: scaled orthogonal axes survive the round trip.
    const double s2[6] = {1, 2, 0, 2, -2, 0};
    double m2[6], b2[6];
    EXPECT_EQ(m_a6ttm2(s2, m2), 0);
    m_a6tmt2(m2, b2);
    expectNear(b2, s2, 6);
    double i2[6];
    m_a6tmi2(i2);
    const double id2[6] = {0, 0, 1, 0, 0, 1};
    expectNear(i2, id2, 6, 0);
}

TEST(Matrix, ZeroAxesGiveFiniteResults)
{
    const double s[12] = {1, 2, 3, 3, 0, 4, 0, 0, 0, 0, 2, 0};
    double out[12];
    m_a6tnrm(s, out);
    const double expect[12] = {1, 2, 3, 0.6, 0, 0.8, 0, 0, 0, 0, 1, 0};
    expectNear(out, expect, 12, 0);
    // A matrix whose second axis is zero: only the first adds to the origin.
    const double m[6] = {2, 0, 0, 0, 4, 6};
    double s2[6];
    m_a6tmt2(m, s2);
    const double expect2[6] = {-2, 0, 2, 0, 0, 0};
    expectNear(s2, expect2, 6, 0);
}

}  // namespace

}  // namespace t_frame_matrix_test
