// Vectors, angles, pseudo-angles, the corner test and overlap tests.
#include <cmath>

#include <gtest/gtest.h>

#include "hlwa6/tolerance.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"

namespace t_frame_vector_test {

namespace {

// Written to full double precision, because the angle tests compare against products such as 3 *
// kPi / 2 with EXPECT_DOUBLE_EQ, which tolerates just four units in the last place.
constexpr double kPi = 3.141592653589793;

TEST(Vector, ArithmeticOfAnyLength)
{
    const double a[4] = {1, 2, 3, 4}, b[4] = {10, 20, 30, 40};
    double out[4] = {-1, -1, -1, -1};
    m_a6vadd(0, a, b, out);
    EXPECT_EQ(out[0], -1);  // n = 0 writes nothing
    m_a6vadd(4, a, b, out);
    EXPECT_EQ(out[3], 44);
    // The second vector is taken from the first, so the order of the arguments matters: 30 - 3 =
    // 27 at index 2.
    m_a6vsub(3, b, a, out);
    EXPECT_EQ(out[2], 27);
    m_a6vzom(4, a, 0.5, out);
    EXPECT_EQ(out[3], 2);
    double d = 0;
    // The inner product adds 10 + 40 + 90 + 160 = 300; the length below is the root of 4 + 9 + 36
    // = 49.
    m_a6vipr(4, a, b, &d);
    EXPECT_EQ(d, 300);
    const double v[3] = {2, 3, 6};
    m_a6vabs(3, v, &d);
    EXPECT_EQ(d, 7);
}

TEST(Vector, CrossProductsAndTurns)
{
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    double c = 0;
    m_a6vep2(x, y, &c);
    EXPECT_EQ(c, 1);
    double out[3];
    EXPECT_EQ(m_a6vep3(x, y, out), 1.0);  // returns z
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 1);
    // Writing component by component into the input would go wrong here: alias[1] would become 0
    // first, and z = 1 * alias[1] - 0 would then give 0 instead of 1.
    double alias[3] = {0, 1, 0};
    m_a6vep3(x, alias, alias);  // output may be an input
    EXPECT_EQ(alias[2], 1);
    EXPECT_EQ(alias[1], 0);

    const double v[2] = {3, 4};
    double t[2];
    m_a6v90(v, t);
    EXPECT_EQ(t[0], -4);
    EXPECT_EQ(t[1], 3);
    m_a6v90m(v, t);
    EXPECT_EQ(t[0], 4);
    EXPECT_EQ(t[1], -3);
    // The cosine of kPi / 2 is not exactly zero in doubles, so the general rotation is compared
    // with a tolerance, while the two quarter turns above are exact.
    m_a6vrot(v, kPi / 2, t);
    EXPECT_NEAR(t[0], -4, 1e-12);
    EXPECT_NEAR(t[1], 3, 1e-12);
    const double p[3] = {1, 1, 1}, q[3] = {2, 3, 4};
    m_a6vget(3, p, q, out);
    EXPECT_EQ(out[2], 3);
    // The marker 99 shows that the third component is left alone when the dimension falls back to
    // 2.
    out[2] = 99;
    m_a6vget(7, p, q, out);  // any other dim is 2D
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 99);
}

TEST(Vector, UnitVectorsFailOnlyOnExactZero)
{
    // Squaring 1e-150 gives 1e-300, which a double still holds, so this vector has a nonzero
    // length and must normalise to exactly 1.
    const double tiny[3] = {1e-150, 0, 0}, zero[3] = {0, 0, 0};
    double out[3] = {7, 7, 7};
    EXPECT_EQ(m_a6vnrm3(tiny, out), 0);
    EXPECT_EQ(out[0], 1);
    out[0] = 7;
    azerr = 0;
    EXPECT_EQ(m_a6vnrm3(zero, out), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(out[0], 7);  // untouched
    // Dimension 4 is refused by status; tiny has just three components, so a fourth must not be
    // read.
    EXPECT_EQ(m_a6vnrm(4, tiny, out), 1);
    const double p[2] = {1, 1}, q[2] = {4, 5};
    EXPECT_EQ(m_a6vnget(2, p, q, out), 0);
    EXPECT_DOUBLE_EQ(out[0], 0.6);
    EXPECT_DOUBLE_EQ(out[1], 0.8);
    EXPECT_EQ(m_a6vnget2(p, p, out), 1);
}

TEST(Vector, PerpendicularCandidates)
{
    struct Case { double v[3]; int32_t status; double x[3]; double z[3]; };
    // The first candidate fits (-z, 0, x): (0, 0, 1) gives (-1, 0, 0). In the last row both
    // candidates are only 0.0005 long, so the call fails and the 9s must survive. m_a6vzgx gives
    // the opposite vector in each row that succeeds.
    const Case cases[] = {
        {{0, 0, 1}, 0, {-1, 0, 0}, {1, 0, 0}},
        {{1, 0, 0}, 0, {0, 0, 1}, {0, 0, -1}},
        {{0, 2, 0}, 0, {0, 0, -1}, {0, 0, 1}},  // first candidate vanishes, second (0, z, -y)
        {{0.0005, 0.0005, 0}, 1, {9, 9, 9}, {9, 9, 9}},
    };
    for (const auto& c : cases) {
        double x[3] = {9, 9, 9}, z[3] = {9, 9, 9};
        EXPECT_EQ(m_a6vxgz(c.v, x), c.status);
        EXPECT_EQ(m_a6vzgx(c.v, z), c.status);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(x[i], c.x[i]);
            EXPECT_EQ(z[i], c.z[i]);
        }
    }
}

TEST(Vector, PlaneAngles)
{
    struct Case { double b[2]; double angle; };
    const double a[2] = {1, 0};
    // Angles run counter-clockwise from a to b within one turn, so (0, -1) gives three quarters
    // and not minus one quarter. The length of b, 3 in the last row, has no influence.
    const Case cases[] = {{{0, -1}, 3 * kPi / 2}, {{-1, 0}, kPi}, {{1, 0}, 0}, {{0, 3}, kPi / 2}};
    for (const auto& c : cases) {
        double out = -1;
        EXPECT_EQ(m_a6vagl(2, a, c.b, &out), 0);
        EXPECT_DOUBLE_EQ(out, c.angle);
    }
    double out = -1;
    // An unsupported dimension reports 2, apart from the 1 for vectors without a direction.
    EXPECT_EQ(m_a6vagl(4, a, a, &out), 2);
    const double zero[2] = {0, 0};
    EXPECT_EQ(m_a6vagl(2, zero, zero, &out), 1);

    // Clockwise angle: 0 stays 0, a quarter turn becomes three quarters.
    m_a6vag2v(a, a, -1, &out);
    EXPECT_EQ(out, 0);
    const double up[2] = {0, 1};
    m_a6vag2v(a, up, -1, &out);
    EXPECT_DOUBLE_EQ(out, 3 * kPi / 2);
    // Failure is read from azerr here, and the preset 5 shows that a failed call leaves the angle
    // as it was.
    out = 5;
    azerr = 0;
    m_a6vag2v(zero, zero, -1, &out);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(out, 5);

    // The legs are measured from the middle point c: (1, 0) and (0, 1) make a quarter turn, while
    // near lies 0.0005 from c, too short to give a direction.
    const double p1[2] = {2, 1}, c[2] = {1, 1}, p2[2] = {1, 2}, near[2] = {1.0005, 1};
    EXPECT_EQ(m_a6vag2(p1, c, p2, 1, &out), 0);
    EXPECT_DOUBLE_EQ(out, kPi / 2);
    EXPECT_EQ(m_a6vag2(near, c, p2, 1, &out), 1);  // leg within eps
}

TEST(Vector, SpaceAngles)
{
    const double a[3] = {1, 0, 0}, b[3] = {0, 1, 0}, down[3] = {0, 0, -1}, up[3] = {0, 0, 1};
    const double anti[3] = {-2, 0, 0};
    double out = 0;
    EXPECT_EQ(m_a6vag3v(a, b, nullptr, &out), 0);
    EXPECT_DOUBLE_EQ(out, kPi / 2);
    EXPECT_EQ(m_a6vag3v(a, b, up, &out), 0);
    EXPECT_DOUBLE_EQ(out, kPi / 2);
    EXPECT_EQ(m_a6vag3v(a, b, down, &out), 0);  // a x b against N
    EXPECT_DOUBLE_EQ(out, 3 * kPi / 2);
    // Opposite vectors have a zero cross product, so the normal cannot choose a side and the
    // result is kPi whichever way it points.
    EXPECT_EQ(m_a6vag3v(a, anti, down, &out), 0);
    EXPECT_EQ(out, kPi);
    const double tiny[3] = {0.0005, 0, 0};
    EXPECT_EQ(m_a6vag3v(a, tiny, nullptr, &out), 1);
    EXPECT_EQ(m_a6vagl(3, a, anti, &out), 0);
    EXPECT_EQ(out, kPi);

    const double v[3] = {0, 3, 3};
    EXPECT_EQ(m_a6vax3(v, &out), 0);
    EXPECT_DOUBLE_EQ(out, kPi / 2);
    EXPECT_EQ(m_a6vaz3(v, &out), 0);
    EXPECT_DOUBLE_EQ(out, kPi / 4);
    const double zero[3] = {0, 0, 0};
    EXPECT_EQ(m_a6vay3(zero, &out), 1);
}

TEST(Vector, DirectionAnglesAndElevation)
{
    double out = 9;
    const double v[2] = {0, -2};
    EXPECT_EQ(m_a6vax2(v, &out), 0);
    EXPECT_DOUBLE_EQ(out, 3 * kPi / 2);
    EXPECT_EQ(m_a6vay2(v, &out), 0);
    EXPECT_DOUBLE_EQ(out, kPi);
    const double zero[2] = {0, 0};
    // The marker is set again before each call because the two differ on a zero vector: m_a6vax2
    // writes 0, m_a6vay2 writes nothing.
    out = 9;
    EXPECT_EQ(m_a6vax2(zero, &out), 1);
    EXPECT_EQ(out, 0);
    out = 9;
    EXPECT_EQ(m_a6vay2(zero, &out), 1);
    EXPECT_EQ(out, 9);

    struct Case { double v[3]; double elevation; };
    // A rise no higher than eps reports a negative elevation.
    const Case cases[] = {
        {{1, 0, 0.0005}, -std::atan(0.0005)}, {{1, 0, 0.002}, std::atan(0.002)}, {{0, 0, -4}, -kPi / 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(m_a6vaxy(c.v, &out), 0);
        // The tolerance has to stay far below 0.001, the gap between atan(0.0005) and its
        // negative, or the first row would pass with either sign.
        EXPECT_NEAR(out, c.elevation, 1e-9);
    }
    const double alongX[3] = {3, 0, 0};
    EXPECT_EQ(m_a6vayz(alongX, &out), 0);  // sign from x
    EXPECT_NEAR(out, kPi / 2, 1e-12);
    const double alongY[3] = {0, 5, 0};
    EXPECT_EQ(m_a6vazx(alongY, &out), 0);
    EXPECT_NEAR(out, kPi / 2, 1e-12);
    const double short3[3] = {0.0005, 0, 0};
    EXPECT_EQ(m_a6vaxy(short3, &out), 1);
}

TEST(Vector, SineCosineAndDegrees)
{
    const double a[3] = {1, 0, 0}, b[3] = {0, -1, 0};
    double s = 0, c = 0;
    EXPECT_EQ(m_a6vasc(2, a, b, &s, &c), 0);
    // In 2D the sine keeps the sign of the cross product, 1 * -1 - 0 * 0 = -1; in 3D it is a
    // length, hence 1 for the same vectors.
    EXPECT_EQ(s, -1);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(m_a6vasc(3, a, b, &s, &c), 0);
    EXPECT_EQ(s, 1);  // never negative in 3D
    EXPECT_EQ(m_a6vasc(4, a, b, &s, &c), 1);

    const double v[3] = {0, -1, 1};
    // The 5 proves that the second angle is really written as 0. These results are in degrees,
    // unlike the radians above.
    double first = 0, second = 5, third = 0;
    m_a6vaglvz(v, &first, &second, &third);
    EXPECT_DOUBLE_EQ(first, 45.0);  // direction angle of (z, -y) = (1, 1)
    EXPECT_EQ(second, 0);
    EXPECT_DOUBLE_EQ(third, 270.0);
}

TEST(Vector, PseudoAngles)
{
    struct Case { double s, c, value; };
    // The scale runs from 0 to 8 over a full turn, one unit per eighth, using a ratio instead of
    // an arc function. For s = -1, c = 2 the value is 8 - 1/2 = 7.5.
    const Case cases[] = {{0, 1, 0}, {1, 1, 1}, {1, 0, 2}, {1, -1, 3}, {0, -1, 4},
                          {-1, -1, 5}, {-1, 0, 6}, {-1, 2, 7.5}, {-1, 1, 7}};
    for (const auto& c : cases) {
        double out = -1;
        EXPECT_EQ(m_a6vsat2(c.s, c.c, &out), 0);
        EXPECT_EQ(out, c.value) << c.s << "," << c.c;
    }
    double out = -1;
    azerr = 0;
    EXPECT_EQ(m_a6vsat2(0, 0, &out), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(out, -1);

    const double p1[2] = {2, 0}, c[2] = {0, 0}, ahead[2] = {5, 0}, left[2] = {0, 3};
    // Clockwise values are 8 minus the counter-clockwise ones: 8 - 0 = 8 for the same direction
    // and 8 - 2 = 6 for left.
    EXPECT_EQ(m_a6vsag2(p1, c, ahead, -1, &out), 0);
    EXPECT_EQ(out, 8);  // a zero value turns into 8
    EXPECT_EQ(m_a6vsag2(p1, c, left, 1, &out), 0);
    EXPECT_EQ(out, 2);
    EXPECT_EQ(m_a6vsag2(p1, c, left, -1, &out), 0);
    EXPECT_EQ(out, 6);
    EXPECT_EQ(m_a6vsag2(c, c, left, 1, &out), 2);
    EXPECT_EQ(m_a6vsagl(p1, left, &out), 0);
    EXPECT_EQ(out, 2);
}

TEST(Vector, CornerTest)
{
    struct Case { double p[6]; int32_t status; int32_t corner; };
    // In the first row P1 lies 0.004 off the chord and 5 along it: 0.004 / 5 = 0.0008, still
    // straight. The last row fails, yet its output changes from 7 to 0.
    const Case cases[] = {
        {{0, 0, 5, 0.004, 10, 0}, 0, 0},  // ratio 0.0008
        {{0, 0, 5, 0.006, 10, 0}, 0, 1},  // ratio 0.0012
        {{0, 0, 5, 1.5, 10, 0}, 0, 1},    // deviation above the limit
        {{0, 0, 5, 0, 0, 1}, 0, 1},       // acute angle
        {{0, 0, 5, 0, 5, 5}, 0, 1},       // right angle: deviation 3.5 from P0-P2
        {{0, 0, 0.0005, 0, 10, 0}, 1, 0}, // leg within eps
    };
    for (const auto& c : cases) {
        int32_t out = 7;
        EXPECT_EQ(m_a6unit(2, c.p, &out), c.status);
        EXPECT_EQ(out, c.corner) << c.p[2] << "," << c.p[3];
    }
    // The limits come from the record. With generous limits a right angle is
    // straight enough in 2D but always a corner in 3D.
    m_a6z7ds(10.0, 1.0);
    const double right2[6] = {0, 0, 5, 0, 5, 5};
    const double right3[9] = {0, 0, 0, 5, 0, 0, 5, 5, 0};
    int32_t out = 7;
    EXPECT_EQ(m_a6unit(2, right2, &out), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(m_a6unit(3, right3, &out), 0);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(m_a6unit(4, right3, &out), 1);
    // The limits are shared state that outlives this test, so they are put back; EXPECT checks do
    // not return early, so this line is reached even after a failed one.
    m_a6z7ds(1.0, 0.001);
}

TEST(Vector, ParallelAndOverlapTests)
{
    // Two 3D vectors stored one after the other; the index selects (1, 0, 0) or (0, 0, 1). The
    // result is 1 for the same direction, -1 for the opposite one and 0 otherwise.
    const double w[6] = {1, 0, 0, 0, 0, 1};
    struct Case { double v[3]; int32_t i; int32_t expect; };
    const Case cases[] = {{{0, 0, 2}, 1, 1}, {{0, 0, -3}, 1, -1}, {{0, 1, 1}, 1, 0}, {{2, 0.0005, 0}, 0, 1}};
    for (const auto& c : cases) {
        int32_t out = 9;
        m_a6vvck(w, c.i, c.v, &out);
        EXPECT_EQ(out, c.expect);
    }
    // Touching at x = 1 counts as overlap, and z is ignored: edge spans 5 to 6 there while box1
    // lies at 0.
    const double box1[6] = {0, 0, 0, 1, 1, 0}, edge[6] = {1, 0, 5, 2, 1, 6}, apart[6] = {1.1, 0, 0, 2, 1, 0};
    int32_t out = 9;
    m_a6xcbb(box1, edge, &out);
    EXPECT_EQ(out, 1);
    m_a6xcbb(box1, apart, &out);
    EXPECT_EQ(out, 0);
    const double ball[4] = {3, 0.5, 0, 2}, far[4] = {3.5, 0.5, 0, 2};
    m_a6xcbg(box1, ball, &out);
    EXPECT_EQ(out, 1);  // square of half-side 2 reaches x = 1
    m_a6xcbg(box1, far, &out);
    EXPECT_EQ(out, 0);
    // Centres 5 apart with radii 5 and 0 just touch; moving to (3, 4.1) makes the distance about
    // 5.08. The differing z values play no part.
    const double big[4] = {0, 0, 9, 5}, inside[4] = {3, 4, 0, 0}, outside[4] = {3, 4.1, 0, 0};
    m_a6xcgg(big, inside, &out);
    EXPECT_EQ(out, 1);
    m_a6xcgg(big, outside, &out);
    EXPECT_EQ(out, 0);
}

}  // namespace

}  // namespace t_frame_vector_test
