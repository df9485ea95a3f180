// Transformation matrices and point groups.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "hlwa6/matrix.h"
#include "hlwa6/pointgroup.h"
#include "hlwaz/status.h"
#include "../support/workmem.h"

namespace t_plane_pointgroup_test {

namespace {

constexpr double kPi = 3.141592653589793;

// The length of the list decides how many values are compared, so a list shorter than the buffer
// checks only its start, and a longer one would read past it. A tolerance of 0 demands equality.
void expectNear(const double* a, std::initializer_list<double> b, double tol = 1e-12)
{
    int i = 0;
    for (double v : b) {
        EXPECT_NEAR(a[i], v, tol) << "at " << i;
        ++i;
    }
}

TEST(PointGroup, RotationMatrices)
{
    double m2[6], p[3];
    const double centre[2] = {1, 1}, q2[2] = {2, 1};
    m_a6bgr2(centre, kPi / 2, m2);
    // The point lies one unit to the right of the centre, so a quarter turn counter-clockwise puts
    // it one unit above, at (1, 2).
    m_a6bm22(q2, 1, m2, p);
    expectNear(p, {1, 2});

    // The three builders share one signature, so a function pointer in each row lets a single loop
    // test them all.
    struct Case { void (*build)(double, double*); double in[3]; double out[3]; };
    const Case cases[] = {
        {m_a6bgrmx, {0, 1, 0}, {0, 0, 1}},
        {m_a6bgrmy, {1, 0, 0}, {0, 0, 1}},  // +X toward +Z
        {m_a6bgrmz, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        double m[12];
        c.build(kPi / 2, m);
        m_a6bm33(c.in, 1, m, p);
        expectNear(p, {c.out[0], c.out[1], c.out[2]});
    }

    // About a frame's Z through its origin.
    const double frame[12] = {1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    double m[12];
    const double x[3] = {2, 0, 0};
    // The frame's origin is (1, 0, 0), so the point (2, 0, 0) is one unit out and turns to (1, 1,
    // 0). A turn about the world origin would give (0, 2, 0).
    m_a6bgrmtm(frame, kPi / 2, m);
    m_a6bm33(x, 1, m, p);
    expectNear(p, {1, 1, 0});
    // About an axis given by two points: right-handed about P1 -> P2.
    const double axis[6] = {0, 0, 5, 0, 0, 9};
    m_a6bgrm(axis, kPi / 2, m);
    m_a6bm33(x, 1, m, p);
    expectNear(p, {0, 2, 0});
    const double down[6] = {1, 0, 0, 1, 0, -3};
    m_a6bgrm(down, kPi / 2, m);  // about -Z through (1, 0, 0)
    // Relative to the axis the point is (1, 0, 0). A right-handed quarter turn about -Z takes that
    // to (0, -1, 0), hence (1, -1, 0).
    m_a6bm33(x, 1, m, p);
    expectNear(p, {1, -1, 0});
    const double pt[3] = {0, 0, 0}, dir[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    m_a6bgrmpv(pt, dir, kPi / 2, m);
    m_a6bm33(y, 1, m, p);
    expectNear(p, {0, 0, 1});
    const double o[3] = {0, 1, 0}, anyP[3] = {5, 5, 5};
    // The axis runs through the first point along dir, and the second point has no influence. Were
    // it to pass through (5, 5, 5) instead, the half turn would send (3, 2, 0) to (3, 8, 10).
    m_a6bgrn(o, anyP, dir, kPi, m);
    const double q[3] = {3, 2, 0};
    m_a6bm33(q, 1, m, p);
    expectNear(p, {3, 0, 0});
    // A zero axis leaves azerr 1 and the identity.
    const double flat[6] = {1, 1, 1, 1, 1, 1};
    // The builder returns nothing, so azerr is the only sign of failure and has to be cleared
    // first. The matrix stays usable because it is set to the identity.
    azerr = 0;
    m_a6bgrm(flat, 1.0, m);
    EXPECT_EQ(azerr, 1);
    expectNear(m, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, 0);
}

TEST(PointGroup, TranslationMirrorAndInverse)
{
    double m[12], p[3], back[3];
    const double v[3] = {1, 2, 3}, origin[3] = {0, 0, 0};
    m_a6bgrmv(v, m);
    m_a6bm33(origin, 1, m, p);
    expectNear(p, {1, 2, 3}, 0);
    // The same matrix that moved the origin to (1, 2, 3) must leave a vector as it is, since only
    // its first nine values apply to vectors.
    m_a6bm3v(v, 1, m, p);  // vectors ignore the translation
    expectNear(p, {1, 2, 3}, 0);

    const double plane[6] = {0, 0, 1, 0, 0, 1}, q[3] = {3, 4, 3};
    m_a6bgmirr(plane, m);
    m_a6bm33(q, 1, m, p);
    expectNear(p, {3, 4, -1});
    const double slanted[6] = {1, 0, 0, 0.6, 0.8, 0};
    m_a6bgmirr(slanted, m);
    const double r[3] = {1, 5, 2};
    m_a6bm33(r, 1, m, p);
    // (P - O).N = 4: the mirror image is P - 8N.
    expectNear(p, {1 - 4.8, 5 - 6.4, 2});

    // A rotation plus a translation, undone by its inverse.
    const double axis[6] = {1, 2, 3, 2, 4, 5};
    double rot[12], inv[12];
    m_a6bgrm(axis, 0.7, rot);
    // The translation sits in slots 9 to 11, after the three axis images. Adding to it gives a
    // matrix that both turns and moves, so the inverse must undo the two in the right order.
    rot[9] += 4;
    rot[10] -= 1;
    m_a6bim3(rot, inv);
    m_a6bm33(r, 1, rot, p);
    m_a6bm33(p, 1, inv, back);
    expectNear(back, {1, 5, 2});
    const double singular[12] = {1, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0};
    // The 77 shows that a matrix with a zero row leaves the output alone, so the caller must check
    // azerr before using the inverse.
    inv[0] = 77;
    azerr = 0;
    m_a6bim3(singular, inv);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(inv[0], 77);
}

TEST(PointGroup, ApplyAndRepeat)
{
    const double m2[6] = {0, 1, -1, 0, 10, 0};  // quarter turn, then +10 in x
    double pts[4] = {1, 0, 0, 1};
    // Each point becomes x * (0, 1) + y * (-1, 0) + (10, 0), so (1, 0) goes to (10, 1) and (0, 1)
    // to (9, 0). Input and output are the same array, which the function has to allow.
    m_a6bm22(pts, 2, m2, pts);
    expectNear(pts, {10, 1, 9, 0});
    double vs[2] = {1, 0};
    m_a6bm2v(vs, 1, m2, vs);
    expectNear(vs, {0, 1});
    double chain[8];
    const double start[2] = {1, 0};
    // The start itself is the first entry, and each later one applies the matrix to the entry
    // before it: (1, 0), then (10, 1), then (9, 10). A count of 3 therefore means two
    // applications.
    m_a6blr2(start, m2, 3, chain);
    expectNear(chain, {1, 0, 10, 1, 9, 10});
    double m3[12];
    const double step[3] = {0, 0, 1};
    m_a6bgrmv(step, m3);
    double line[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
    const double s3[3] = {1, 2, 3};
    m_a6blrp(s3, m3, 3, line);
    expectNear(line, {1, 2, 3, 1, 2, 4, 1, 2, 5}, 0);
    // The 1 checked below was written by the previous call as the x of the third point.
    m_a6blrp(s3, m3, 0, line + 6);
    EXPECT_EQ(line[6], 1);  // n <= 0 writes nothing
}

TEST(PointGroup, CubicPieces)
{
    double m[12];
    const double t[3] = {1, 2, 3};
    m_a6bgrmv(t, m);
    double src[26];
    // Each piece has twelve coefficients, four per axis with the constant term first. The two
    // values after both pieces are not coordinates and must be copied unchanged.
    for (int i = 0; i < 24; ++i) src[i] = i + 1;
    src[24] = 0.5;
    src[25] = 0.75;
    double dst[26];
    // A count of 1 is refused with status 1, while 2 is accepted.
    EXPECT_EQ(m_a6strd(m, 1, src, dst), 1);
    EXPECT_EQ(m_a6strd(m, 2, src, dst), 0);
    for (int k = 0; k < 2; ++k) {
        for (int axis = 0; axis < 3; ++axis) {
            const int at = 12 * k + 4 * axis;
            EXPECT_EQ(dst[at], src[at] + t[axis]);  // the constant term moves
            for (int power = 1; power < 4; ++power) EXPECT_EQ(dst[at + power], src[at + power]);
        }
    }
    EXPECT_EQ(dst[24], 0.5);
    EXPECT_EQ(dst[25], 0.75);
}

TEST(PointGroup, DirectRotations)
{
    double p[3];
    const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    m_a6brpy(z, 1, origin, kPi / 2, p);
    expectNear(p, {1, 0, 0});  // +Z toward +X, unlike m_a6bgrmy
    const double c[3] = {1, 1, 1}, q[3] = {1, 2, 1};
    // Relative to the centre the point is (0, 1, 0). The quarter turn about X takes +Y to +Z,
    // giving (1, 1, 2).
    m_a6brpx(q, 1, c, kPi / 2, p);
    expectNear(p, {1, 1, 2});
    const double r[3] = {2, 1, 7};
    m_a6brpz(r, 1, c, kPi / 2, p);
    expectNear(p, {1, 2, 7});
    double flat[2] = {2, 1};
    const double c2[2] = {1, 1};
    m_a6brpp(flat, 1, c2, kPi, flat);
    expectNear(flat, {0, 1});
    const double axis[6] = {1, 1, 0, 1, 1, 1};
    // This axis is the vertical through (1, 1), so the result must agree with m_a6brpz about c
    // above.
    m_a6brpa(r, 1, axis, kPi / 2, p);
    expectNear(p, {1, 2, 7});
}

TEST(PointGroup, ScalingInAFrame)
{
    // The array holds a 3D frame of twelve doubles, origin first and then three axes, followed by
    // the scale factors 2, 3 and 1.
    const double world[15] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 1};
    double p[3];
    const double q[3] = {1, 1, 1};
    m_a6bbai(3, q, 1, world, p);
    expectNear(p, {2, 3, 1}, 0);
    // A frame at (1, 1) turned a quarter: its x axis is world y.
    const double turned[8] = {1, 1, 0, 1, -1, 0, 2, 3};
    double r[4];
    const double pts[4] = {1, 2, 0, 1, };
    // Relative to the frame the points are (1, 0) and (0, 1). Scaled by 2 and 3 they become (2, 0)
    // and (0, 3), which map back to (1, 3) and (-2, 1).
    m_a6bbai(2, pts, 2, turned, r);
    expectNear(r, {1, 3, -2, 1});
    // Kind 4: the texture values scale by sx, sy without the frame.
    const double tex[4] = {1, 2, 0.5, 0.25};
    double out4[4];
    // The position scales within the frame as before, while the texture pair is simply multiplied:
    // 0.5 * 2 = 1 and 0.25 * 3 = 0.75.
    m_a6bbai(4, tex, 1, turned, out4);
    expectNear(out4, {1, 3, 1, 0.75});
    // Kind 6: the normal is not written.
    const double withNormal[6] = {1, 1, 1, 0, 0, 1};
    double out6[6] = {9, 9, 9, 9, 9, 9};
    m_a6bbai(6, withNormal, 1, world, out6);
    expectNear(out6, {2, 3, 1, 9, 9, 9}, 0);
    double untouched[3] = {9, 9, 9};
    // An unsupported kind writes nothing at all, and the output keeps its 9s.
    m_a6bbai(7, q, 1, world, untouched);
    EXPECT_EQ(untouched[0], 9);
}

TEST(PointGroup, Offsets)
{
    const double seg[4] = {0, 0, 10, 0};
    double out[4];
    // A positive distance shifts the segment to the left of its direction, a negative one to the
    // right.
    EXPECT_EQ(m_a6bmdl(seg, 2, out), 0);
    expectNear(out, {0, 2, 10, 2}, 0);
    EXPECT_EQ(m_a6bmdl(seg, -1, out), 0);
    expectNear(out, {0, -1, 10, -1}, 0);
    const double dot[4] = {1, 1, 1, 1.0005};
    azerr = 0;
    EXPECT_EQ(m_a6bmdl(dot, 2, out), 1);
    EXPECT_EQ(azerr, 1);

    const double seg3[6] = {0, 0, 0, 0, 0, 4};
    double p[3];
    // The result is the point at the given distance from the segment's start towards its end. Only
    // dimensions 2 and 3 succeed here, and 4 returns 1.
    EXPECT_EQ(m_a6bmdp(3, seg3, 1.5, p), 0);
    expectNear(p, {0, 0, 1.5}, 0);
    EXPECT_EQ(m_a6bmdp(2, seg, 2.5, p), 0);
    expectNear(p, {2.5, 0}, 0);
    EXPECT_EQ(m_a6bmdp(4, seg, 1, p), 1);
    const double v[3] = {3, 4, 0}, base[3] = {1, 1, 1};
    // The vector has length 5, so a distance of 10 adds 10 * (0.6, 0.8, 0) to the base.
    EXPECT_EQ(m_a6bmdpv(3, base, v, 10, p), 0);
    expectNear(p, {7, 9, 1});
    const double tiny[3] = {0.0005, 0, 0};
    EXPECT_EQ(m_a6bmdpv(3, base, tiny, 10, p), 1);
    // Here the last number is a plain factor: 2 * (3, 4, 0) gives the same point that needed a
    // distance of 10 above. Dimension 2 is refused, as the last check shows.
    EXPECT_EQ(m_a6bmdpnv(3, base, v, 2, p), 0);  // not normalised
    expectNear(p, {7, 9, 1}, 0);
    EXPECT_EQ(m_a6bmdpnv(2, base, v, 2, p), 1);
}

// The subtraction functions need work memory and return 10 when they cannot get it, so their tests
// run in this fixture.
class PointGroupWork : public a6test::WorkMemory {};

TEST_F(PointGroupWork, JoinsAndSubtraction)
{
    struct Case { double a[4], b[4], out[4]; };
    // The result covers both segments and runs up the key axis whichever way the inputs point. In
    // the third row 0 to 2 and 5 to -1 join into -1 to 5.
    const Case cases[] = {
        {{0, 0, 5, 0}, {8, 0, 3, 0}, {0, 0, 8, 0}},
        {{5, 0, 0, 0}, {-2, 0, 1, 0}, {-2, 0, 5, 0}},  // base turned to run up the key axis
        {{0, 0, 0, 2}, {0, 5, 0, -1}, {0, -1, 0, 5}},  // key axis y
    };
    for (const auto& c : cases) {
        double out[4];
        m_a6bind(c.a, c.b, out);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.out[i]) << i;
    }
    double a[4] = {0, 0, 5, 0};
    const double b[4] = {3, 0, 7, 0};
    m_a6bind(a, b, a);  // out may be A
    EXPECT_EQ(a[2], 7);

    const double pa[6] = {0, 0, 1, 1, 0, 0}, pb[2] = {0.0005, 0};
    double out[6];
    int32_t count = -1;
    // The single point of B lies within tolerance of both copies of (0, 0) but removes only the
    // first. The rest keep their order.
    EXPECT_EQ(m_a6bsubp(2, pa, 3, pb, 1, out, &count), 0);
    EXPECT_EQ(count, 2);  // each element of B cancels one element of A
    expectNear(out, {1, 1, 0, 0}, 0);
    // Segments match in either direction; 3D by any other dimension.
    const double sa[12] = {0, 0, 0, 1, 0, 0, 5, 5, 5, 6, 6, 6};
    const double sb[6] = {1, 0, 0, 0, 0, 0};
    double sout[12];
    EXPECT_EQ(m_a6bsubl(3, sa, 2, sb, 1, sout, &count), 0);
    EXPECT_EQ(count, 1);
    expectNear(sout, {5, 5, 5, 6, 6, 6}, 0);
    EXPECT_EQ(m_a6bsubl(7, sa, 2, sb, 0, sout, &count), 0);
    EXPECT_EQ(count, 2);
}

TEST_F(PointGroupWork, SubtractionWithoutWorkMemory)
{
    const double pa[4] = {0, 0, 1, 1}, pb[4] = {0, 0, 1, 1};
    double out[4] = {9, 9, 9, 9};
    int32_t count = -1;
    // The object lives until the test ends, so both subtractions below run with the work memory
    // used up. On that failure neither the count nor the output may change.
    a6test::ExhaustedWords full;
    EXPECT_EQ(m_a6bsubp(2, pa, 2, pb, 2, out, &count), 10);
    EXPECT_EQ(azerr, 10);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(m_a6bsubl(2, pa, 1, pb, 1, out, &count), 10);
    EXPECT_EQ(out[0], 9);
}

TEST(PointGroup, FrameAngles)
{
    // A frame with a vertical Z: X and Y are set directly.
    double f[12] = {0, 0, 0, 1, 0, 0.5, 0, 1, 0.25, 0, 0, 1};
    // The turn affects only the x and y parts of the two axes, and their z parts 0.5 and 0.25 stay
    // as they were.
    m_a6mtmsagl(f, kPi / 2);
    expectNear(f, {0, 0, 0, 0, 1, 0.5, -1, 0, 0.25, 0, 0, 1});
    // A front frame: turned about its own Z until its X angle is pi/2.
    double front[12] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0};
    m_a6mtmsagl(front, kPi / 2);
    EXPECT_NEAR(m_a6mtmagl(front), kPi / 2, 1e-12);
    expectNear(front, {0, 0, 0, 0, 0, 1, -1, 0, 0, 0, -1, 0});

    const double world[6] = {1, 0, 0, 0, 1, 0};
    const double turnedZ[6] = {0, 1, 0, -1, 0, 0};
    const double turnedX[6] = {1, 0, 0, 0, 0, 1};
    // The angles are in degrees, unlike the radians used elsewhere in these tests. A turn about Z
    // is reported in slot 3 and one about X in slot 2.
    double angles[5];
    EXPECT_EQ(m_a6ttagl(world, turnedZ, angles), 0);
    expectNear(angles, {0, 0, 0, 90, 0});
    EXPECT_EQ(m_a6ttagl(world, turnedX, angles), 0);
    expectNear(angles, {0, 0, 90, 0, 0});
    // Swapping the two frames of the first call does not negate slot 3. The -90 appears in slot 1
    // instead.
    EXPECT_EQ(m_a6ttagl(turnedZ, world, angles), 0);
    expectNear(angles, {0, -90, 0, 0, 0});
}

}  // namespace

}  // namespace t_plane_pointgroup_test
