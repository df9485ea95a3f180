#include "curve_fixture.h"

namespace curvesplit {

using namespace curvetest;

using Split = CurveTest;

Words straight(int32_t code, double factor)
{
    return {hdr(code, 14), factor, ints(1, 0), 0, 0, 0, 100, 0, 0, 200, 0, 0, 300, 0, 0};
}

// Two segments: a straight run to (300, 0, 0), then up to (300, 300, 0).
Words twoSegments(int32_t code)
{
    return {hdr(code, 26), 0.75, ints(2, 0), 0, 0, 0, 100, 0, 0, 200, 0, 0, 300, 0, 0,
            300, 0, 0, 300, 100, 0, 300, 200, 0, 300, 300, 0};
}

TEST_F(Split, OnePointGivesTwoExactPieces) {
    Words e = straight(16, 0.25);
    const Words before = e;
    const double at[3] = {150, 5, 0};
    Words out(100);
    int32_t w = 0;
    ASSERT_EQ(agBezSplitAt(at, 1, 200, e.data(), 15, out.data(), 100, &w), 0);
    ASSERT_EQ(w, 30);
    EXPECT_TRUE(bitEqual(e.data(), before.data(), 15));
    for (int piece = 0; piece < 2; ++piece) {
        const double* p = out.data() + 15 * piece;
        EXPECT_EQ(code(p), 16);
        EXPECT_EQ(count(p), 14);
        EXPECT_EQ(p[1], 0.25);
        EXPECT_EQ(kv::db::lowInt(p + 2), 1);
        // The cut lies at the curve point nearest (150, 5, 0); each piece is
        // still straight with its control points at thirds.
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(p[3 + 3 * k], 150 * piece + 50 * k, 1e-6) << piece << " " << k;
            EXPECT_NEAR(p[3 + 3 * k], p[3] + (p[12] - p[3]) * k / 3, 1e-9) << piece << " " << k;
            EXPECT_EQ(p[4 + 3 * k], 0);
        }
    }
    EXPECT_TRUE(bitEqual(out.data() + 12, out.data() + 18, 3));  // the pieces meet
    EXPECT_TRUE(bitEqual(out.data() + 3, e.data() + 3, 3));
    EXPECT_TRUE(bitEqual(out.data() + 27, e.data() + 12, 3));
}

TEST_F(Split, TwoPointsInOneSegmentInAnyOrder) {
    Words e = straight(16, 0);
    const double sorted[6] = {60, 1, 0, 240, -1, 0};
    const double reversed[6] = {240, -1, 0, 60, 1, 0};
    Words a(100), b(100);
    int32_t wa = 0, wb = 0;
    ASSERT_EQ(agBezSplitAt(sorted, 2, 200, e.data(), 15, a.data(), 100, &wa), 0);
    ASSERT_EQ(agBezSplitAt(reversed, 2, 200, e.data(), 15, b.data(), 100, &wb), 0);
    ASSERT_EQ(wa, 45);
    ASSERT_EQ(wb, 45);
    EXPECT_TRUE(bitEqual(a.data(), b.data(), 45));
    // Middle piece runs from 60 to 240.
    EXPECT_NEAR(a[18], 60, 1e-6);
    EXPECT_NEAR(a[27], 240, 1e-6);
}

TEST_F(Split, JointsAndEndsCutNothing) {
    Words e = twoSegments(17);
    Words out(200);
    int32_t w = 0;
    // A point beside the joint: the cut lies on the first segment's end or
    // the second's start; two open pieces meet at (300, 0, 0).
    const double joint[3] = {305, -5, 0};
    ASSERT_EQ(agBezSplitAt(joint, 1, 200, e.data(), 27, out.data(), 200, &w), 0);
    int pieces = 0;
    for (int32_t at = 0; at < w; at += count(out.data() + at) + 1, ++pieces) EXPECT_EQ(code(out.data() + at), 16);
    EXPECT_EQ(pieces, 2);
    EXPECT_TRUE(bitEqual(out.data() + 3, e.data() + 3, 3));
    EXPECT_TRUE(bitEqual(out.data() + w - 3, e.data() + 24, 3));
    // On the joint itself: the first piece ends there, no segment is cut.
    const double onJoint[3] = {300, 0, 0};
    ASSERT_EQ(agBezSplitAt(onJoint, 1, 200, e.data(), 27, out.data(), 200, &w), 0);
    ASSERT_EQ(w, 30);
    EXPECT_TRUE(bitEqual(out.data() + 3, e.data() + 3, 12));
    EXPECT_TRUE(bitEqual(out.data() + 18, e.data() + 15, 12));
    // The curve's start and end: one open piece, the whole curve.
    const double ends[6] = {0, 0, 0, 300, 300, 0};
    ASSERT_EQ(agBezSplitAt(ends, 2, 200, e.data(), 27, out.data(), 200, &w), 0);
    ASSERT_EQ(w, 27);
    EXPECT_EQ(code(out.data()), 16);
    EXPECT_TRUE(bitEqual(out.data() + 2, e.data() + 2, 25));
    // No points: the element as it is, still closed.
    ASSERT_EQ(agBezSplitAt(ends, 0, 200, e.data(), 27, out.data(), 200, &w), 0);
    ASSERT_EQ(w, 27);
    EXPECT_TRUE(bitEqual(out.data(), e.data(), 27));
    EXPECT_EQ(agBezSplitAt(ends, 0, 200, e.data(), 27, out.data(), 26, &w), 1);
}

TEST_F(Split, RefusalsPutTheFactorBack) {
    Words e = straight(16, 0.25);
    const Words before = e;
    Words out(100), many(303, 1.0);
    int32_t w = 0;
    const double at[3] = {150, 5, 0};
    EXPECT_EQ(agBezSplitAt(many.data(), 101, 200, e.data(), 15, out.data(), 100, &w), 1);
    EXPECT_EQ(agBezSplitAt(at, 1, 0, e.data(), 15, out.data(), 100, &w), 4);
    EXPECT_EQ(agBezSplitAt(at, 1, 200, e.data(), 15, out.data(), 3, &w), 1);
    EXPECT_EQ(agBezSplitAt(at, 1, 200, e.data(), 15, out.data(), 20, &w), 1);  // second piece does not fit
    EXPECT_EQ(w, 15);
    EXPECT_EQ(agBezSplitAt(at, 1, 200, e.data(), 14, out.data(), 100, &w), 4);  // shorter than its counts
    EXPECT_EQ(agBezSplitAt2d(at, 1, 200, e.data(), 15, out.data(), 100, &w), 4);
    const double nan[3] = {std::nan(""), 0, 0};
    EXPECT_EQ(agBezSplitAt(nan, 1, 200, e.data(), 15, out.data(), 100, &w), 8);
    EXPECT_TRUE(bitEqual(e.data(), before.data(), 15));
}

TEST_F(Split, NearestOnASegmentAndIn2D) {
    const double seg[12] = {0, 0, 0, 100, 0, 0, 200, 0, 0, 300, 0, 0};
    double t = -1;
    const double q[3] = {75, 10, 0};
    EXPECT_EQ(agBezSegNearest(q, 200, seg, &t), 0);
    EXPECT_NEAR(t, 0.25, 1e-9);
    EXPECT_EQ(agBezSegNearest(q, 5, seg, &t), -1);
    EXPECT_NEAR(t, 0.25, 1e-9);
    const double nan[3] = {std::nan(""), 0, 0};
    t = -1;
    EXPECT_EQ(agBezSegNearest(nan, 200, seg, &t), 8);
    EXPECT_EQ(t, -1);

    Words e2{hdr(10016, 10), 0.5, ints(1, 0), 0, 0, 100, 0, 200, 0, 300, 0};
    const double at[2] = {100, 3};
    Words out(40);
    int32_t w = 0;
    ASSERT_EQ(agBezSplitAt2d(at, 1, 200, e2.data(), 11, out.data(), 40, &w), 0);
    ASSERT_EQ(w, 22);
    EXPECT_EQ(code(out.data() + 11), 10016);
    EXPECT_NEAR(out[9], 100, 1e-6);
    EXPECT_TRUE(bitEqual(out.data() + 9, out.data() + 14, 2));
}

}  // namespace curvesplit
