/*
 * Checks the splines through given points, which come back as cubic Bezier segments of four
 * control points each. amcpnt writes bare control points under a chosen condition at each end,
 * while amcOpenSpline and amcClosedSpline write a whole element: header, factor, a word with the
 * segment count, then the points. Expected values are worked out by hand or from continuity
 * conditions, so no reference implementation is needed. The last test covers reversing a point
 * list together with its end tangents.
 */
#include "curve_fixture.h"

namespace curvesplines {

using namespace curvetest;

using Splines = CurveTest;

TEST_F(Splines, TwoPointsGiveAStraightSegmentAtThirds) {
    const double pts3[6] = {0, 0, 0, 30, 60, 90};
    Words out(40);
    int32_t w = 0;
    ASSERT_EQ(amcOpenSpline(3, pts3, 2, out.data(), 40, &w), 0);
    // Three leading words plus 4 control points of 3 coordinates give 15; the header counts the 14
    // words after itself. In 2D the same segment takes 3 + 4 * 2 = 11, so a capacity of 10 is
    // refused below.
    ASSERT_EQ(w, 15);
    EXPECT_EQ(code(out.data()), 16);
    EXPECT_EQ(count(out.data()), 14);
    EXPECT_EQ(out[1], 1.0);
    // The low half of this word is the number of segments.
    EXPECT_EQ(kv::db::lowInt(out.data() + 2), 1);
    EXPECT_EQ(kv::db::highInt(out.data() + 2), 0);
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[3 + 3 * k + c], pts3[3 + c] * k / 3, 1e-12);
    const double pts2[4] = {0, 0, 30, 60};
    ASSERT_EQ(amcOpenSpline(2, pts2, 2, out.data(), 40, &w), 0);
    EXPECT_EQ(w, 11);
    EXPECT_EQ(code(out.data()), 10016);
    EXPECT_EQ(amcOpenSpline(2, pts2, 2, out.data(), 10, &w), 1);
}

TEST_F(Splines, CollinearEvenPointsStayStraight) {
    const double pts[9] = {0, 0, 0, 30, 0, 0, 60, 0, 0};
    double out[24];
    int32_t w = 0;
    const double ends[6] = {};
    ASSERT_EQ(amcpnt(3, pts, ends, 0, 0, 3, out, &w, 24), 0);
    ASSERT_EQ(w, 24);
    for (int k = 0; k < 8; ++k) {
        // Each segment stores both its ends, so the joint appears twice: k = 3 and k = 4 both give
        // 10 * 3 = 30, and k = 7 gives 10 * 6 = 60.
        EXPECT_NEAR(out[3 * k], 10.0 * (k - k / 4), 1e-12) << k;
        EXPECT_EQ(out[3 * k + 1], 0);
    }
    EXPECT_EQ(amcpnt(3, pts, ends, 0, 0, 3, out, &w, 23), 9);
}

TEST_F(Splines, NaturalEndsHaveNoCurvature) {
    // Uneven chords; the second derivative at each end of a natural spline
    // is 6 (P0 - 2 P1 + P2) in Bezier terms.
    const double pts[10] = {0, 0, 10, 20, 40, 0, 45, 30, 80, 10};
    double out[32];
    int32_t w = 0;
    const double ends[6] = {};
    ASSERT_EQ(amcpnt(2, pts, ends, 1, 1, 5, out, &w, 32), 0);
    ASSERT_EQ(w, 32);
    for (int c = 0; c < 2; ++c) {
        EXPECT_NEAR(out[c] - 2 * out[2 + c] + out[4 + c], 0, 1e-9);
        // The last of the four segments starts at 3 * 8 = 24, so 26, 28 and 30 are its second,
        // third and fourth control points.
        EXPECT_NEAR(out[26 + c] - 2 * out[28 + c] + out[30 + c], 0, 1e-9);
    }
    // C1 and C2 at the joints, in chord-length parameters.
    for (int k = 0; k + 1 < 4; ++k) {
        const double* a = out + 8 * k;
        const double* b = out + 8 * (k + 1);
        const double la = std::hypot(pts[2 * k + 2] - pts[2 * k], pts[2 * k + 3] - pts[2 * k + 1]);
        const double lb = std::hypot(pts[2 * k + 4] - pts[2 * k + 2], pts[2 * k + 5] - pts[2 * k + 3]);
        for (int c = 0; c < 2; ++c) {
            // Dividing by the chord length turns a segment's own 0 to 1 derivative into one per
            // unit of length. The factors 3 and 6 of the Bezier derivatives are the same on both
            // sides and are left out.
            EXPECT_NEAR((a[6 + c] - a[4 + c]) / la, (b[2 + c] - b[c]) / lb, 1e-9);
            EXPECT_NEAR((a[6 + c] - 2 * a[4 + c] + a[2 + c]) / (la * la), (b[c] - 2 * b[2 + c] + b[4 + c]) / (lb * lb),
                        1e-9);
        }
    }
}

TEST_F(Splines, GivenTangents) {
    const double pts[6] = {0, 0, 0, 1000, 0, 0};
    // The start tangent comes first, then the end tangent, dim values each.
    const double ends[6] = {0, 300, 0, 0, -300, 0};
    double out[12];
    int32_t w = 0;
    ASSERT_EQ(amcpnt(3, pts, ends, 2, 2, 2, out, &w, 12), 0);
    EXPECT_NEAR(out[4], 100, 1e-12);   // P0 + T0 / 3, whatever the distance
    EXPECT_NEAR(out[7], 100, 1e-12);   // P1 - T1 / 3
    // More points: the given tangents are the end derivatives.
    const double three[9] = {0, 0, 0, 50, 10, 0, 100, 0, 0};
    const double t[6] = {1, 1, 0, 1, -1, 0};
    double o3[24];
    ASSERT_EQ(amcpnt(3, three, t, 2, 2, 3, o3, &w, 24), 0);
    const double l0 = std::hypot(50.0, 10.0);
    // Here the tangent is per unit of chord length, so the first control point is P0 + T * l0 / 3,
    // about 17 in both x and y. With two points the chord length did not enter.
    EXPECT_NEAR(o3[3], l0 / 3, 1e-9);
    EXPECT_NEAR(o3[4], l0 / 3, 1e-9);
}

TEST_F(Splines, ClosedSplines) {
    const double square[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    Words out(80);
    int32_t w = 0;
    ASSERT_EQ(amcClosedSpline(2, square, 4, out.data(), 80, &w), 0);
    EXPECT_EQ(code(out.data()), 10017);
    EXPECT_EQ(kv::db::lowInt(out.data() + 2), 4);
    ASSERT_EQ(w, 35);
    // By symmetry the tangent at the corner (0, 0) is (0.75, -0.75); a third of it puts the next
    // control point at (0.25, -0.25).
    const double first[8] = {0, 0, 0.25, -0.25, 0.75, -0.25, 1, 0};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[3 + i], first[i], 1e-12);
    EXPECT_NEAR(out[3 + 31], 0, 1e-12);  // back at the start

    // A repeated closing point merges: still four segments.
    const double again[10] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0.0001};
    ASSERT_EQ(amcClosedSpline(2, again, 5, out.data(), 80, &w), 0);
    EXPECT_EQ(kv::db::lowInt(out.data() + 2), 4);

    // Two points: out and back, labelled open.
    const double two[6] = {0, 0, 0, 10, 0, 0};
    ASSERT_EQ(amcClosedSpline(3, two, 2, out.data(), 80, &w), 0);
    EXPECT_EQ(code(out.data()), 16);
    EXPECT_EQ(kv::db::lowInt(out.data() + 2), 2);
    EXPECT_EQ(w, 27);
}

TEST_F(Splines, CoincidentPointsAreRefused) {
    const double pts[9] = {5, 5, 5, 5.0005, 5, 5, 5, 5.0009, 5};
    double out[64];
    int32_t w = 0;
    const double ends[6] = {};
    // The points are distinct, but neighbours lie only about 0.0005 and 0.001 apart. amcpnt
    // reports 9 and leaves it in azerr; the element builders answer 1 for the same points.
    EXPECT_EQ(amcpnt(3, pts, ends, 1, 1, 3, out, &w, 64), 9);
    EXPECT_EQ(azerr, 9);
    EXPECT_EQ(amcpnt(3, pts, ends, 3, 1, 3, out, &w, 64), 9);
    EXPECT_EQ(amcOpenSpline(3, pts, 3, out, 64, &w), 1);
    EXPECT_EQ(amcClosedSpline(3, pts, 3, out, 64, &w), 1);
    EXPECT_EQ(amcOpenSpline(3, pts, 0, out, 64, &w), 1);
}

TEST_F(Splines, ReversingPointsAndTangents) {
    double pts[6] = {1, 2, 3, 4, 5, 6};
    double s[2] = {1, 0}, e[2] = {0, 1};
    // The arrays are passed as both input and output, so this also checks reversal in place. The
    // new start tangent is the old end negated, (0, 1) to (0, -1), and the other way round; points
    // move as whole pairs.
    agReversePointsTangents(2, 3, pts, s, e, pts, s, e);
    const double expect[6] = {5, 6, 3, 4, 1, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pts[i], expect[i]);
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(s[1], -1);
    EXPECT_EQ(e[0], -1);
    EXPECT_EQ(e[1], 0);
}

}  // namespace curvesplines
