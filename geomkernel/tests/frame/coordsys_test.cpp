// Building coordinate systems.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "hlwa6/coordsys.h"
#include "hlwa6/matrix.h"
#include "hlwa6/transform.h"
#include "hlwaz/status.h"

namespace t_frame_coordsys_test {

namespace {

constexpr double kPi = 3.141592653589793;

void expectAxes(const double* s, std::initializer_list<double> expect, double tol = 1e-12)
{
    int i = 0;
    for (double v : expect) {
        EXPECT_NEAR(s[i], v, tol) << "at " << i;
        ++i;
    }
}

bool finite(const double* s, int n = 12)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(s[i])) return false;
    return true;
}

TEST(CoordSys, PlaneFrames)
{
    double s[6];
    const double p0[2] = {1, 1}, p1[2] = {4, 5};
    m_a6tm2(p0, p1, s);
    expectAxes(s, {1, 1, 0.6, 0.8, -0.8, 0.6});
    m_a6tm2(p0, p0, s);
    expectAxes(s, {1, 1, 1, 0, 0, 1}, 0);
    const double d[2] = {0, 2};
    m_a6tm2x(p0, d, s);
    expectAxes(s, {1, 1, 0, 2, -2, 0}, 0);
}

TEST(CoordSys, FromThreePoints)
{
    struct Case { double o[3], p[3], q[3]; double expect[12]; };
    const Case cases[] = {
        // Collinear: the auxiliary vector (0, 2, 0) makes the world frame.
        {{0, 0, 0}, {2, 0, 0}, {5, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {{1, 1, 1}, {3, 1, 1}, {2, 5, 1}, {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {{1, 1, 1}, {3, 1, 1}, {2, -5, 1}, {1, 1, 1, 1, 0, 0, 0, -1, 0, 0, 0, -1}},  // Q below
        // Coincident points: X' becomes (1, 0, 0).
        {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2, 1, 0, 0, 0, 1, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        double s[12];
        m_a6tm3(c.o, c.p, c.q, s);
        for (int i = 0; i < 12; ++i) EXPECT_NEAR(s[i], c.expect[i], 1e-12) << i;
        EXPECT_EQ(m_a6tmchk(s, 1, 0), 0);
    }
    // A direction and an in-plane vector.
    const double o[3] = {0, 0, 0}, d[3] = {0, 3, 0}, v[3] = {-1, 1, 0}, along[3] = {0, -2, 0};
    double s[12];
    m_a6tm3xyv(o, d, v, s);
    expectAxes(s, {0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1});
    m_a6tm3xyv(o, d, along, s);  // parallel: auxiliary vector, still a valid frame
    EXPECT_TRUE(finite(s));
    EXPECT_EQ(m_a6tmchk(s, 1, 0), 0);
    EXPECT_NEAR(s[4], 1, 1e-12);
}

TEST(CoordSys, FromOneAxis)
{
    const double o[3] = {0, 0, 0};
    struct Case { double d[3]; double expect[12]; };
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0}},  // H = (1, 0, 0)
        {{2, 0, 0}, {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1}},  // X and Y keep |D|
        {{0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}},  // zero: identity axes
    };
    for (const auto& c : cases) {
        double s[12];
        m_a6tm3x(o, c.d, s);
        for (int i = 0; i < 12; ++i) EXPECT_NEAR(s[i], c.expect[i], 1e-12) << i;
    }
    const double slanted[3] = {1, 2, 2};
    double s[12];
    m_a6tm3x(o, slanted, s);
    EXPECT_EQ(m_a6tmchk(s, 1, 1), 0);  // right-handed, orthogonal, scaled by 3

    // Z axis given: X toward P, or the auxiliary direction along Z.
    const double z[3] = {0, 0, 1}, p[3] = {0, 0, 7}, side[3] = {0, 5, 3};
    EXPECT_EQ(m_a6tm3z(o, p, z, s), 0);
    expectAxes(s, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    EXPECT_EQ(m_a6tm3z(o, side, z, s), 0);
    expectAxes(s, {0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1});
    const double zero[3] = {0, 0, 0};
    azerr = 0;
    EXPECT_EQ(m_a6tm3z(o, side, zero, s), 1);
    EXPECT_EQ(azerr, 1);
    expectAxes(s, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, 0);

    // Y axis given.
    const double y[3] = {0, 1, 0}, px[3] = {3, 0, 0}, py[3] = {0, 4, 0};
    m_a6tm3y(o, px, y, s);
    expectAxes(s, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    m_a6tm3y(o, py, y, s);  // P - O along Y
    EXPECT_TRUE(finite(s));
    EXPECT_EQ(m_a6tmchk(s, 1, 0), 0);
    EXPECT_EQ(s[7], 1);

    // X and Z given, unnormalised, and normalised.
    const double xa[3] = {2, 0, 0}, za[3] = {0, 0, 3};
    m_a6tmxz(o, xa, za, s);
    expectAxes(s, {0, 0, 0, 2, 0, 0, 0, 6, 0, 0, 0, 3}, 0);
    m_a6tm3xzv(o, xa, za, s);
    expectAxes(s, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    m_a6tm3xzv(o, xa, zero, s);
    EXPECT_TRUE(finite(s));
    EXPECT_EQ(m_a6tmchk(s, 1, 0), 0);
    EXPECT_EQ(s[3], 1);
    m_a6tm3xzv(o, zero, za, s);
    EXPECT_EQ(m_a6tmchk(s, 1, 0), 0);
    EXPECT_EQ(s[11], 1);
    m_a6tm3xzv(o, zero, zero, s);
    EXPECT_EQ(m_a6tmchk(s, 1, 0), 0);
}

TEST(CoordSys, ViewingFrame)
{
    const double e[3] = {0, 0, 0}, t[3] = {0, 1, 0}, u[3] = {0, 0, 1};
    double s[12];
    m_a6tvm(e, t, u, s);
    expectAxes(s, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0});
    EXPECT_EQ(m_a6tmchk(s, 2, 0), 0);  // left-handed
    // Up point on the line of sight, a vertical sight, and no sight at all.
    const double onSight[3] = {0, 5, 0}, below[3] = {0, 0, -3}, same[3] = {0, 0, 0};
    m_a6tvm(e, t, onSight, s);
    expectAxes(s, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0});
    m_a6tvm(e, below, u, s);
    EXPECT_TRUE(finite(s));
    EXPECT_EQ(m_a6tmchk(s, 2, 0), 0);
    m_a6tvm(e, same, u, s);
    EXPECT_TRUE(finite(s));
    EXPECT_EQ(m_a6tmchk(s, 2, 0), 0);
}

TEST(CoordSys, SegmentOntoSegment)
{
    const double p0[2] = {1, 1}, p1[2] = {3, 1}, q0[2] = {5, 5}, q1[2] = {5, 9};
    double s[12], scale = 0;
    EXPECT_EQ(m_a6tm3ppz(p0, p0, p1, p1, s, &scale), 0);
    expectAxes(s, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    EXPECT_EQ(scale, 1);
    EXPECT_EQ(m_a6tm3ppz(p0, q0, p1, q1, s, &scale), 0);
    EXPECT_EQ(scale, 2);
    // P0 goes to Q0, P1 to the direction of Q1 (turned a quarter), z kept.
    const double a[3] = {1, 1, 4}, b[3] = {3, 1, -1};
    double la[3], lb[3];
    m_a6tr3(s, a, la);
    m_a6tr3(s, b, lb);
    expectAxes(la, {5, 5, 4});
    expectAxes(lb, {5, 7, -1});
    EXPECT_EQ(m_a6tm3ppz(p0, q0, p0, q1, s, &scale), 2);
    // A zero target segment turns by nothing.
    EXPECT_EQ(m_a6tm3ppz(p0, q0, p1, q0, s, &scale), 0);
    EXPECT_EQ(scale, 0);
    EXPECT_TRUE(finite(s));
    EXPECT_NEAR(s[3], 1, 1e-15);
}

TEST(CoordSys, FramesOfPointLists)
{
    // A clockwise square in the plane z = 2: normal down.
    const double sq[12] = {0, 0, 2, 0, 1, 2, 1, 1, 2, 1, 0, 2};
    double s[12];
    EXPECT_EQ(m_a6tml3(sq, 4, s), 0);
    expectAxes(s, {0, 0, 2, 0, 1, 0, 1, 0, 0, 0, 0, -1});
    double tt[12];
    EXPECT_EQ(m_a6tmlt(sq, 4, tt), 0);
    expectAxes(tt, {0, 0, 2, 0, 1, 0, 1, 0, 0, 0, 0, -1});
    // Points all within eps of the first: identity axes at the first point.
    const double clump[9] = {1, 2, 3, 1.0005, 2, 3, 1, 2.0004, 3};
    EXPECT_EQ(m_a6tml3(clump, 3, s), 0);
    expectAxes(s, {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1}, 0);
    // Collinear: the normal fails (azerr 5) but a frame along the line comes back.
    const double line[9] = {0, 0, 0, 1, 0, 0, 3, 0, 0};
    azerr = 0;
    EXPECT_EQ(m_a6tml3(line, 3, s), 0);
    EXPECT_EQ(azerr, 5);
    EXPECT_NEAR(s[3], 1, 1e-12);
    EXPECT_EQ(m_a6tmchk(s, 1, 0), 0);
    const double six[24] = {0, 0, 2, 9, 9, 9, 0, 1, 2, 9, 9, 9, 1, 1, 2, 9, 9, 9, 1, 0, 2, 9, 9, 9};
    EXPECT_EQ(m_a6tml6(six, 4, s), 0);
    expectAxes(s, {0, 0, 2, 0, 1, 0, 1, 0, 0, 0, 0, -1});

    // Given Z: X toward the first point farther than eps.
    const double z[3] = {0, 0, 1};
    const double pts[9] = {1, 1, 0, 1.0005, 1, 0, 1, 3, 0};
    EXPECT_EQ(m_a6tmlz(pts, 3, z, s), 0);
    expectAxes(s, {1, 1, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1});
    EXPECT_EQ(m_a6tmlz(pts, 2, z, s), 0);  // none farther: P = O, auxiliary X
    expectAxes(s, {1, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    const double padded[12] = {1, 1, 0, 7, 1.0005, 1, 0, 7, 1, 3, 0, 7};
    EXPECT_EQ(m_a6tmlzx(padded, 3, 4, z, s), 0);
    expectAxes(s, {1, 1, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1});
}

TEST(CoordSys, FrameWithNormalHint)
{
    struct Case { double pts[9]; int32_t n; double hint; double z[3]; };
    const Case cases[] = {
        {{1, 1, 1, 1.0002, 1, 1, 1, 1.0003, 1}, 3, 1.0, {0, 0, 1}},   // all within eps
        {{1, 1, 1, 1.0002, 1, 1, 1, 1.0003, 1}, 3, -1.0, {0, 0, -1}},
        {{0, 0, 0, 2, 0, 0}, 2, 1.0, {0, 0, 1}},
        {{0, 0, 0, 2, 0, 0, 4, 0, 0}, 3, -0.95, {0, 0, -1}},          // collinear
        {{0, 0, 0, 2, 0, 0, 1, -3, 0}, 3, -1.0, {0, 0, 1}},           // a real plane ignores the hint
    };
    for (const auto& c : cases) {
        double s[12];
        EXPECT_EQ(m_a6tml(c.pts, c.n, c.hint, s), 0);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(s[9 + i], c.z[i], 1e-12);
        EXPECT_EQ(m_a6tmchk(s, 1, 0), 0);
    }
    // The farthest point sets X; one point gives a frame at it.
    const double one[3] = {5, 6, 7};
    double s[12];
    EXPECT_EQ(m_a6tml(one, 1, 0.0, s), 0);
    EXPECT_EQ(s[0], 5);
    EXPECT_TRUE(finite(s));
}

TEST(CoordSys, PrincipalViewPlanes)
{
    double s[12];
    m_a6tpln(2, s);
    expectAxes(s, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0}, 0);
    m_a6tpln(3, s);
    expectAxes(s, {0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0}, 0);
    m_a6tpln(1, s);
    EXPECT_EQ(m_a6tmchk(s, 1, 0), 0);
    m_a6tpln(4, s);
    for (double v : s) EXPECT_EQ(v, 0);
    struct Case { int32_t mode; double out[3]; };
    const Case cases[] = {{1, {7, 8, 3}}, {2, {7, 2, 8}}, {3, {1, 7, 8}}, {0, {1, 7, 8}}};
    const double p[3] = {1, 2, 3}, q[2] = {7, 8};
    for (const auto& c : cases) {
        double out[3];
        m_a6tpbk(c.mode, p, q, out);
        expectAxes(out, {c.out[0], c.out[1], c.out[2]}, 0);
    }
    (void)kPi;
}

}  // namespace

}  // namespace t_frame_coordsys_test
