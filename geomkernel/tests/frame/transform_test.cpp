// Point and vector transforms, mirrors and scaling.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "hlwa6/matrix.h"
#include "hlwa6/transform.h"
#include "hlwaz/status.h"
#include "../support/near.h"
#include "../support/workmem.h"

namespace t_frame_transform_test {

namespace {

// Fills s with an orthonormal right-handed system: origin (1, -2, 3), X turned 0.5 rad in the xy
// plane, and Y and Z tilted about X by the 0.6/0.8 pair. No axis lies along a world axis, so
// swapped or transposed components show up in the results.
void tilted(double* s)
{
    const double c = std::cos(0.5), n = std::sin(0.5);
    const double r[12] = {1, -2, 3, c, n, 0, -n * 0.6, c * 0.6, 0.8, n * 0.8, -c * 0.8, 0.6};
    std::memcpy(s, r, sizeof r);
}

using a6test::expectNear;

TEST(Transform, RoundTripsThroughASystem)
{
    double id[12], s[12];
    m_a6tmi3(id);
    tilted(s);
    const double pts[6] = {1, 2, 3, -4, 5, 0.5};
    double l[6], back[6];
    m_a6tr3(id, pts, l);
    expectNear(l, pts, 3, 0);
    m_a6tr3n(s, pts, 2, l);
    m_a6tri3(s, l, 2, back);
    expectNear(back, pts, 6);
    // The vector forms must leave the origin out in both directions. If only one of them used it,
    // the round trip would be off by the origin.
    m_a6tr3v(s, pts, 2, l);
    m_a6tri3v(s, l, 2, back);
    expectNear(back, pts, 6);
    // In place.
    std::memcpy(back, pts, sizeof back);
    m_a6tr3n(s, back, 2, back);
    m_a6tri3(s, back, 2, back);
    expectNear(back, pts, 6);

    const double s2[6] = {1, 1, 0.6, 0.8, -0.8, 0.6};
    const double p2[4] = {2, 3, -1, 0};
    double l2[4], b2[4];
    m_a6tr2n(s2, p2, 2, l2);
    m_a6tri2(s2, l2, 2, b2);
    expectNear(b2, p2, 4);
    m_a6tr2(s2, p2, l2);
    // Local x is the offset from the origin dotted with X: (2, 3) - (1, 1) = (1, 2), giving 0.6 +
    // 1.6 = 2.2. This pins the direction of the map, which a round trip alone cannot do.
    EXPECT_NEAR(l2[0], 0.6 * 1 + 0.8 * 2, 1e-12);
    m_a6tr2v(s2, p2, 2, l2);
    m_a6tri2v(s2, l2, 2, b2);
    expectNear(b2, p2, 4);
}

TEST(Transform, ThreeToTwoAndBack)
{
    double s[12];
    tilted(s);
    const double pts[6] = {1, 2, 3, -4, 5, 0.5};
    double l3[6], l2[4];
    m_a6tr3n(s, pts, 2, l3);
    m_a6tr32(s, pts, 2, l2);
    // The 2D results are packed two per point, so the second point's y is l2[3] but l3[4]. The
    // comparison is exact: dropping z must not change the other two coordinates.
    EXPECT_EQ(l2[0], l3[0]);
    EXPECT_EQ(l2[3], l3[4]);
    // Stride and 6-double records read the same points.
    const double recs[12] = {1, 2, 3, 9, 9, 9, -4, 5, 0.5, 9, 9, 9};
    double r2[4];
    m_a6tr62(s, recs, 2, r2);
    expectNear(r2, l2, 4, 0);
    m_a6tr32x(s, recs, 2, 6, r2);
    expectNear(r2, l2, 4, 0);
    m_a6tr32v(s, pts, 2, r2);
    double v3[6];
    m_a6tr3v(s, pts, 2, v3);
    EXPECT_EQ(r2[2], v3[3]);

    // Widening in place: 2D points become 3D points in the same array.
    std::vector<double> buf = {1, 2, 3, 4, 5, 6, 0, 0, 0};
    double expect[9];
    // The expected points are worked out before the call, because the call overwrites buf. Three
    // 2D points fill 6 doubles and their 3D results fill 9, so a plain first-to-last pass would
    // store the first z in buf[2] before the second point's x was read from there.
    for (int k = 0; k < 3; ++k) {
        const double p[3] = {buf[2 * k], buf[2 * k + 1], 0};
        m_a6tr3(s, p, expect + 3 * k);
    }
    m_a6tr23(s, buf.data(), 3, buf.data());
    expectNear(buf.data(), expect, 9);
    std::vector<double> loc = {1, 2, 3, 4, 0, 0};
    double w[6];
    for (int k = 0; k < 2; ++k) {
        const double l[3] = {loc[2 * k], loc[2 * k + 1], 0};
        m_a6tri3(s, l, 1, w + 3 * k);
    }
    m_a6tri23(s, loc.data(), 2, loc.data());
    expectNear(loc.data(), w, 6);
    std::vector<double> vec = {1, 0, 0, 1, 0, 0};
    m_a6tri23v(s, vec.data(), 2, vec.data());
    // The local unit vectors (1, 0) and (0, 1) map back to the system's own X and Y axes, stored
    // at s + 3 and s + 6.
    expectNear(vec.data(), s + 3, 3);
    expectNear(vec.data() + 3, s + 6, 3);
    double a[3], b[3];
    const double v2[2] = {0, 1};
    m_a6tr23v(s, v2, 1, a);
    m_a6t23v(s, v2, 1, b);
    expectNear(a, b, 3, 0);
    // World (0, 1, 0) dotted with X picks out X's y component, s[4].
    EXPECT_NEAR(a[0], s[4], 1e-15);
}

TEST(Transform, OffPlaneCheck)
{
    double id[12];
    m_a6tmi3(id);
    struct Case { double z; int32_t expect; };
    // The limit itself still passes: 0.001 is accepted and 0.0015 is not, on either side of the
    // plane.
    const Case cases[] = {{0.001, 0}, {-0.001, 0}, {0.0015, 1}, {-0.0015, 1}};
    for (const auto& c : cases) {
        const double pts[6] = {1, 2, 0, 3, 4, c.z};
        double out[4] = {0, 0, 0, 0};
        azerr = 0;
        EXPECT_EQ(m_a6tr32a(id, pts, 2, out), c.expect);
        // An off-plane point is reported through the return value only, and azerr stays 0.
        EXPECT_EQ(azerr, 0);
        EXPECT_EQ(out[3], 4);  // the failing point's x, y are written
    }
    // Here the first point is off the plane, so the loop stops after writing out[0] and out[1].
    const double first[6] = {1, 2, 1, 3, 4, 0};
    double out[4] = {0, 0, 0, 0};
    EXPECT_EQ(m_a6tr32a(id, first, 2, out), 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 0);  // later points are not written
}

TEST(Transform, AxisAlignedModes)
{
    struct Case { double x[3], y[3]; int32_t mode; double expect[2]; };
    // Point (1, 2, 3) against origin (0.5, 0.5, 0.5).
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 1}, 2, {0.5, 2.5}},
        {{-1, 0, 0}, {0, 1, 0}, 1, {0.5, 1.5}},  // signs are not examined
        {{0, 1, 0}, {1, 0, 0}, 3, {1.5, 0.5}},
        {{0, 1, 0}, {0, 0, 1}, 4, {1.5, 2.5}},
        {{0, 0, 1}, {1, 0, 0}, 5, {2.5, 0.5}},
        {{0, 0, 1}, {0, 1, 0}, 6, {2.5, 1.5}},
        {{0.6, 0.8, 0}, {-0.8, 0.6, 0}, 7, {0.6 * 0.5 + 0.8 * 1.5, -0.8 * 0.5 + 0.6 * 1.5}},
    };
    const double p[3] = {1, 2, 3};
    for (const auto& c : cases) {
        double s[12] = {0.5, 0.5, 0.5, c.x[0], c.x[1], c.x[2], c.y[0], c.y[1], c.y[2], 0, 0, 0};
        // Zero asks the call to classify the axes and store the mode it finds. The vector call
        // below then reuses that stored mode.
        int32_t mode = 0;
        double out[2];
        m_a6ta32(s, &mode, p, 1, out);
        EXPECT_EQ(mode, c.mode);
        expectNear(out, c.expect, 2);
        m_a6ta3v(s, &mode, p, 1, out);  // vectors: no origin
        if (c.mode == 2) {
            // Mode 2 picks x and z, so the vector (1, 2, 3) gives (1, 3), where the point gave
            // (0.5, 2.5) after the origin was subtracted.
            EXPECT_EQ(out[0], 1);
            EXPECT_EQ(out[1], 3);
        }
    }
    // A stored mode is used as it stands.
    double s[12] = {0, 0, 0, 0.6, 0.8, 0, -0.8, 0.6, 0, 0, 0, 1};
    // These slanted axes would classify as mode 7, but the preset 1 wins and the plain x and y
    // come out. A caller that changes the axes must therefore reset the mode to 0.
    int32_t mode = 1;
    double out[2];
    m_a6ta32(s, &mode, p, 1, out);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    m_a6tpck(s, &mode);
    EXPECT_EQ(mode, 1);
}

TEST(Transform, PlanProjection)
{
    // The 99s sit in the z components of the origin, X and Y, and would spoil the results if they
    // were read. Point (1, 3) less (1, 1) is (0, 2), which gives 2 along X and 0 along Y.
    const double s[12] = {1, 1, 99, 0, 1, 99, -1, 0, 99, 0, 0, 1};
    const double p[4] = {1, 3, 2, 1};
    double out[4];
    m_a6trsn(s, p, 2, out);
    const double expect[4] = {2, 0, 0, -1};
    expectNear(out, expect, 4, 0);
    m_a6trs(s, p, out);
    EXPECT_EQ(out[0], 2);
    m_a6trsv(s, p, 1, out);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], -1);
}

TEST(Transform, MirrorsAndSimpleOperations)
{
    // A 2D mirror line is given as a point followed by its normal, so (0, 0) with normal (1, 0) is
    // the y axis and only x changes sign.
    const double yaxis[4] = {0, 0, 1, 0};
    double pts[4] = {3, 4, -1, 2};
    m_a6mir2(yaxis, pts, 2, pts);
    const double mirrored[4] = {-3, 4, 1, 2};
    expectNear(pts, mirrored, 4);
    // A normal shorter than eps mirrors through the line's point.
    const double degenerate[4] = {1, 1, 0.0005, 0};
    double q[2] = {3, 4};
    m_a6mir2(degenerate, q, 1, q);
    // Reflection through the point (1, 1) gives 2 * (1, 1) - (3, 4) = (-1, -2).
    EXPECT_NEAR(q[0], -1, 1e-12);
    EXPECT_NEAR(q[1], -2, 1e-12);
    const double slanted[4] = {5, 5, 1, 1};  // line y = -x through the origin direction
    double v[2] = {1, 0};
    m_a6miv2(slanted, v, v);
    // The normal (1, 1) is not of unit length, so its squared length 2 has to be divided out: (1,
    // 0) - 2 * (1 / 2) * (1, 1) = (0, -1). The line's point (5, 5) plays no part for a vector.
    EXPECT_NEAR(v[0], 0, 1e-12);
    EXPECT_NEAR(v[1], -1, 1e-12);

    const double plane[6] = {0, 0, 0, 0, 0, 1};
    double p3[3] = {1, 2, 3};
    m_a6mirr(plane, p3, 1, p3);
    const double below[3] = {1, 2, -3};
    expectNear(p3, below, 3, 0);
    const double raised[6] = {7, 7, 1, 0, 0, 1};
    double v3[3] = {1, 2, 3};
    m_a6mirv(raised, v3, v3);  // only the normal is read
    expectNear(v3, below, 3, 0);

    double m[12];
    m_a6mzoom(2, 3, 4, m);
    const double zoom[12] = {2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
    expectNear(m, zoom, 12, 0);
    const double t[3] = {1, -1, 2};
    double xs[6] = {0, 0, 0, 1, 1, 1};
    m_a6trm3m(t, xs, 2, xs);
    EXPECT_EQ(xs[5], 3);
    double flat[6] = {1, 2, 3, 4, 5, 6};
    // Packing drops each z in place: (1, 2, 3), (4, 5, 6) becomes 1, 2, 4, 5 at the front of the
    // array.
    m_a6trxy(flat, 2, flat);
    EXPECT_EQ(flat[2], 4);
    EXPECT_EQ(flat[3], 5);
}

// A separate suite name is needed because GoogleTest does not let TEST and TEST_F share one suite.
class TransformWork : public a6test::WorkMemory {};

TEST_F(TransformWork, PointUseLists)
{
    // Two closed loops, 0-1-2-0 and 2-1-3-2, each repeating its first point at the end.
    const int32_t idx[8] = {0, 1, 2, 0, 2, 1, 3, 2};
    const int32_t cnt[2] = {4, 4};
    int32_t start[4], list[10];
    EXPECT_EQ(m_a6trppx(idx, 4, cnt, 2, start, list), 0);
    const int32_t expectStart[4] = {0, 2, 5, 8};
    // Each point's record begins at start[point] with a use count, followed by the positions in
    // idx where it is used. Point 1 starts at 2 and reads 2, 1, 5. The closing entries at
    // positions 3 and 7 are not counted, so the list needs 4 counts + 6 uses = 10 words.
    const int32_t expectList[10] = {1, 0, 2, 1, 5, 2, 2, 4, 1, 6};
    EXPECT_EQ(std::memcmp(start, expectStart, sizeof start), 0);
    EXPECT_EQ(std::memcmp(list, expectList, sizeof list), 0);
    // A loop of one entry counts nothing.
    const int32_t lone[1] = {0};
    const int32_t one[1] = {1};
    int32_t s1[1], l1[1];
    EXPECT_EQ(m_a6trppx(lone, 1, one, 1, s1, l1), 0);
    EXPECT_EQ(l1[0], 0);
}

TEST_F(TransformWork, PointUseListsWithoutWorkMemory)
{
    const int32_t idx[4] = {0, 1, 2, 0};
    const int32_t cnt[1] = {4};
    int32_t start[3] = {-7, -7, -7}, list[6] = {-7, -7, -7, -7, -7, -7};
    {
        // The inner scope ends the shortage before the outputs are checked.
        a6test::ExhaustedWords full;
        EXPECT_EQ(m_a6trppx(idx, 3, cnt, 1, start, list), 10);
        EXPECT_EQ(azerr, 10);
        // The failing call must not leave a work memory level of its own open.
        EXPECT_EQ(a6test::openLevels(), 1);  // only the exhausting level
    }
    // Neither output is touched when work memory runs out.
    EXPECT_EQ(start[0], -7);
    EXPECT_EQ(list[0], -7);
}

TEST(Transform, CurvePieceChain)
{
    double s[12];
    tilted(s);
    // One knot: the point is transformed, the two values copied.
    const double knot[5] = {1, 2, 3, 7, 8};
    double out[5];
    // A chain of n knots takes 15 * (n - 1) + 5 doubles: a point and a 3x4 block for each piece,
    // then the last point and two values. One knot is just the closing 5.
    m_a6trsp(knot, 1, s, out);
    double l[3];
    m_a6tr3(s, knot, l);
    expectNear(out, l, 3);
    EXPECT_EQ(out[3], 7);
    EXPECT_EQ(out[4], 8);

    // Two knots: column 0 of the block is a position, columns 1-3 vectors.
    double chain[20] = {1, 2, 3,
                        4, 1, 0, 0,   // x row
                        5, 0, 1, 0,   // y row
                        6, 0, 0, 1,   // z row
                        9, 9, 9, 0.25, 0.75};
    // The in-place call destroys the input, so the last knot's point is kept here for the check
    // below.
    double before[20];
    std::memcpy(before, chain, sizeof chain);
    m_a6trsp(chain, 2, s, chain);  // in place
    const double pos[3] = {4, 5, 6};
    m_a6tr3(s, pos, l);
    // The block is stored by rows from index 3, four to a row, so one column is spread over
    // indices 3, 7 and 11 and has to be gathered from there before it can be transformed.
    EXPECT_NEAR(chain[3], l[0], 1e-12);
    EXPECT_NEAR(chain[7], l[1], 1e-12);
    EXPECT_NEAR(chain[11], l[2], 1e-12);
    const double ex[3] = {1, 0, 0};
    double lv[3];
    m_a6tr3v(s, ex, 1, lv);
    // Column 1 holds (1, 0, 0) at indices 4, 8 and 12 and must turn with the axes without the
    // origin being subtracted.
    EXPECT_NEAR(chain[4], lv[0], 1e-12);
    EXPECT_NEAR(chain[8], lv[1], 1e-12);
    EXPECT_NEAR(chain[12], lv[2], 1e-12);
    m_a6tr3(s, before + 15, l);
    expectNear(chain + 15, l, 3);
    EXPECT_EQ(chain[18], 0.25);
}

}  // namespace

}  // namespace t_frame_transform_test
