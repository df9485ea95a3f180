/*
 * Checks the routines that break elliptic arcs and full ellipses into points, in 2D and 3D, and
 * the pair agodvnv and agodv3v that add a unit tangent to each point. An arc record holds start,
 * end, centre, a, b, the direction of the a axis, in 3D the normal, and a last value that gives
 * the number of chords when negative; a full ellipse has no end. The output is bare coordinates
 * without a header, and w counts doubles.
 */
#include "curve_fixture.h"

namespace curveellipses {

using namespace curvetest;

using Ellipses = CurveTest;

TEST_F(Ellipses, FlatOrTinyAxesAreRefused) {
    const double flat[11] = {200, 0, 0, 0, 0, 0, 200, 0, 1, 0, 0};
    double out[64];
    // Seeded with -7, so the 0 expected below must have been written by the failing call.
    int32_t w = -7;
    EXPECT_EQ(agEllArcToPoints(flat, out, 64, &w), 12);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(azerr, 12);
    w = -7;
    EXPECT_EQ(agodvnv(flat, out, 64, &w), 12);
    EXPECT_EQ(w, 0);
    // Here b is 0.0005: not zero, but below the fixture's kernel tolerance of 0.001.
    const double flat3[18] = {200, 0, 0, 0, 0, 0, 0, 0, 0, 200, 0.0005, 1, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(agEllArc3ToPoints(flat3, out, 64, &w), 12);
    EXPECT_EQ(agodv3v(flat3, out, 64, &w), 12);
}

TEST_F(Ellipses, CircleAsEllipseMatchesTheArc) {
    const double arc[8] = {100, 0, -70, 30, 0, 0, 100, 0.01};
    const double ell[11] = {100, 0, -70, 30, 0, 0, 100, 100, 1, 0, 0.01};
    double a[4000], e[4000];
    int32_t wa = 0, we = 0;
    ASSERT_EQ(agArcToPoints(arc, a, 4000, &wa), 0);
    ASSERT_EQ(agEllArcToPoints(ell, e, 4000, &we), 0);
    ASSERT_EQ(wa, we);
    for (int i = 0; i < wa; ++i) EXPECT_NEAR(a[i], e[i], 1e-9);
    // The given end (-70, 30) lies about 76 from the centre, off the circle of radius 100, so a
    // bit-equal last point must be a copy of it and not a computed one.
    EXPECT_TRUE(bitEqual(e + we - 2, ell + 2, 2));
}

TEST_F(Ellipses, FullEllipseIsEvenInEccentricAngleWithExactEnds) {
    // a = 2, b = 1 turned 30 degrees, 8 fixed chords; start off the axis.
    const double c = std::cos(0.5235987755982988), s = std::sin(0.5235987755982988);
    const double sx = 5 + 2 * c, sy = 1 + 2 * s;
    const double ell[9] = {sx, sy, 5, 1, 2, 1, c, s, -8};
    double out[18];
    int32_t w = 0;
    // Eight chords need nine points, the start being repeated at the end, so 18 doubles are an
    // exact fit.
    ASSERT_EQ(agEllArcToPointsCopy(ell, out, 18, &w), 0);
    ASSERT_EQ(w, 18);
    EXPECT_TRUE(bitEqual(out, ell, 2));
    EXPECT_TRUE(bitEqual(out + 16, ell, 2));
    for (int i = 1; i < 8; ++i) {
        // The start is at eccentric angle 0, so point i lies at i * 45 degrees. For i = 1 the
        // local point is (1.414, 0.707), whose polar angle is only 26.6 degrees: the spacing is
        // even in t, not in direction.
        const double t = i * 2 * 3.141592653589793 / 8;
        const double lx = 2 * std::cos(t), ly = std::sin(t);
        EXPECT_NEAR(out[2 * i], 5 + lx * c - ly * s, 1e-12);
        EXPECT_NEAR(out[2 * i + 1], 1 + lx * s + ly * c, 1e-12);
    }
    // 3D: the same ellipse in the plane z = 4.
    const double ell3[15] = {sx, sy, 4, 5, 1, 4, 2, 1, c, s, 0, 0, 0, 1, -8};
    double out3[27];
    ASSERT_EQ(agEllArc3ToPointsCopy(ell3, out3, 27, &w), 0);
    ASSERT_EQ(w, 27);
    EXPECT_TRUE(bitEqual(out3, ell3, 3));
    EXPECT_TRUE(bitEqual(out3 + 24, ell3, 3));
    for (int i = 1; i < 8; ++i) {
        EXPECT_NEAR(out3[3 * i], out[2 * i], 1e-12);
        EXPECT_NEAR(out3[3 * i + 1], out[2 * i + 1], 1e-12);
        EXPECT_NEAR(out3[3 * i + 2], 4, 1e-12);
    }
    // Short of room: the part that fitted, stretched back, without the end.
    ASSERT_EQ(agEllArc3ToPointsCopy(ell3, out3, 14, &w), 1);
    // Room for 14 holds four whole 3D points, 12 doubles. out3[9] is the x of point 3, compared
    // with the 2D run still in out.
    EXPECT_EQ(w, 12);
    EXPECT_NEAR(out3[9], out[6], 1e-12);
}

TEST_F(Ellipses, TangentsOfAQuarterEllipse) {
    const double arc[11] = {200, 0, 0, 100, 0, 0, 200, 100, 1, 0, -2};
    double out[12];
    int32_t w = 0;
    ASSERT_EQ(agodvnv(arc, out, 12, &w), 0);  // an exact fit is delivered
    ASSERT_EQ(w, 12);
    EXPECT_TRUE(bitEqual(out, arc, 2));
    EXPECT_TRUE(bitEqual(out + 8, arc + 2, 2));
    EXPECT_NEAR(out[4], 141.4213562373095, 1e-9);
    EXPECT_NEAR(out[5], 70.71067811865476, 1e-9);
    // At t = 45 degrees the derivative (-200 sin t, 100 cos t) has the ratio -2 : 1, which
    // normalises to (-2, 1) / sqrt(5).
    EXPECT_NEAR(out[6], -2 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(out[7], 1 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(out[2], 0, 1e-12);  // start tangent (0, 1)
    EXPECT_NEAR(out[3], 1, 1e-12);
    EXPECT_EQ(agodvnv(arc, out, 11, &w), 1);

    // A negative a runs clockwise: the long way round, tangents against the travel.
    const double back[11] = {200, 0, 0, 100, 0, 0, -200, 100, 1, 0, -6};
    // Clockwise from (200, 0) to (0, 100) is 270 degrees, so six chords take 45 each, and 7 points
    // of 4 doubles make 28.
    double b[28];
    ASSERT_EQ(agodvnv(back, b, 28, &w), 0);
    ASSERT_EQ(w, 28);
    for (int i = 0; i + 1 < 7; ++i) {
        const double dx = b[4 * (i + 1)] - b[4 * i], dy = b[4 * (i + 1) + 1] - b[4 * i + 1];
        EXPECT_LT(dx * b[4 * i + 2] + dy * b[4 * i + 3], 0) << i;
    }
}

TEST_F(Ellipses, TangentsIn3DFollowTheFrame) {
    // The quarter ellipse stood up in the x-z plane: normal -y, axis +x.
    const double arc[18] = {200, 0, 0, 0, 0, 100, 0, 0, 0, 200, 100, 1, 0, 0, 0, -1, 0, -2};
    // The second axis is normal x axis: (0, -1, 0) x (1, 0, 0) = +z, where a +y normal would give
    // -z. Each point takes six doubles, so the middle one starts at out[6] and its tangent at
    // out[9].
    double out[18];
    int32_t w = 0;
    ASSERT_EQ(agodv3v(arc, out, 18, &w), 0);
    ASSERT_EQ(w, 18);
    EXPECT_TRUE(bitEqual(out + 12, arc + 3, 3));
    EXPECT_NEAR(out[6], 141.4213562373095, 1e-9);
    EXPECT_NEAR(out[8], 70.71067811865476, 1e-9);
    EXPECT_NEAR(out[9], -2 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(out[11], 1 / std::sqrt(5.0), 1e-12);
    EXPECT_EQ(agodv3v(arc, out, 17, &w), 1);
}

}  // namespace curveellipses
