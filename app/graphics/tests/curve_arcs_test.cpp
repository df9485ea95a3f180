#include "curve_fixture.h"

namespace curvearcs {

using namespace curvetest;
constexpr double kPi = 3.141592653589793;

using Arcs = CurveTest;

TEST_F(Arcs, ChordCountFollowsTheToleranceRules) {
    struct Case { double r, sweep, real100; int32_t int10; int32_t n; };
    const Case cases[] = {
        {1000, kPi / 2, 174.609375, 0, 3},
        {1000, 2 * kPi, 174.609375, 0, 11},
        {10000, 2 * kPi, 174.609375, 0, 34},
        {-10000, -2 * kPi, 174.609375, 0, 34},  // signs do not count
        {100, 2 * kPi, 174.609375, 0, 6},       // radius below the tolerance: int(sweep)
        {100, 2 * kPi, 174.609375, 1, 8},       // full-circle minimum
        {100, 2.0, 174.609375, 1, 2},           // the minimum is for full circles only
        {200, 0.2, 174.609375, 0, 1},
        {1000, 0.5, 0, 0, 2},                   // no tolerance: the minimum at once
        {1000, 0.2, 0, 0, 1},
        {1000, 0.5, -5, 0, 2},
        {1e300, 2 * kPi, 1e-300, 0, 2147483647},  // saturates
    };
    for (const auto& c : cases) {
        agOptions.reals[0] = c.real100;
        agOptions.ints[10] = c.int10;
        int32_t n = -1;
        agArcSegCount(c.r, c.sweep, &n);
        EXPECT_EQ(n, c.n) << c.r << " " << c.sweep;
    }
}

TEST_F(Arcs, SetCurveTolChoosesTheBaseAndReturnsTheStep) {
    double step = 0;
    agSetCurveTol(0, &step);
    EXPECT_EQ(agOptions.reals[0], 174.609375);
    EXPECT_EQ(step, 174.609375 * 6);
    agSetCurveTol(2, &step);
    EXPECT_EQ(agOptions.reals[0], 349.21875);
    agOptions.ints[2] = 1;  // mode 1 with real 112 = 0 keeps real 101
    agSetCurveTol(1, &step);
    EXPECT_EQ(agOptions.reals[0], 174.609375);
    agOptions.reals[12] = 0.5;
    agOptions.reals[5] = 2;
    agSetCurveTol(3, &step);
    EXPECT_EQ(agOptions.reals[0], 1.5);
    EXPECT_EQ(step, 1.5 * 2 * 6);
}

TEST_F(Arcs, FixedChordCountsFromNegativeFactors) {
    struct Case { double factor; int32_t status; int32_t chords; };
    const Case cases[] = {{-3.4, 0, 3}, {-3.6, 0, 4}, {-1000, 0, 600}, {-0.3, 2, 0}, {-1e300, 0, 600}};
    Words out(2000);
    for (const auto& c : cases) {
        const double arc[8] = {100, 0, 0, 100, 0, 0, 100, c.factor};
        int32_t w = -7;
        azerr = 0;
        EXPECT_EQ(agArcToPoints(arc, out.data(), 2000, &w), c.status) << c.factor;
        if (c.status == 0) EXPECT_EQ(w, 2 * (c.chords + 1)) << c.factor;
        else EXPECT_EQ(azerr, c.status);
    }
}

TEST_F(Arcs, QuarterArcHasExactEndsAndRotatedMiddles) {
    const double arc[8] = {100, 0, 0, 100, 0, 0, 100, -2};
    double out[6];
    int32_t w = 0;
    ASSERT_EQ(agArcToPoints(arc, out, 6, &w), 0);
    ASSERT_EQ(w, 6);
    EXPECT_TRUE(bitEqual(out, arc, 2));
    EXPECT_TRUE(bitEqual(out + 4, arc + 2, 2));
    EXPECT_NEAR(out[2], 70.71067811865476, 1e-12);
    EXPECT_NEAR(out[3], 70.71067811865474, 1e-12);

    // One double short of the end point: what fitted, and status 1.
    w = 0;
    EXPECT_EQ(agArcToPoints(arc, out, 4, &w), 1);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(azerr, 1);
}

TEST_F(Arcs, RadiusAtTheToleranceIsRefused) {
    const double tiny[8] = {0.001, 0, 0.001, 0, 0, 0, 0.001, 0};
    double out[64];
    int32_t w = -7;
    EXPECT_EQ(agArcToPoints(tiny, out, 64, &w), 12);
    EXPECT_EQ(w, -7);
    const double small[8] = {0.0011, 0, 0.0011, 0, 0, 0, 0.0011, 0};
    EXPECT_EQ(agArcToPoints(small, out, 64, &w), 0);
    const double arc3[14] = {0.001, 0, 0, 0.001, 0, 0, 0, 0, 0, 0.001, 0, 0, 1, 0};
    EXPECT_EQ(agArc3ToPoints(arc3, out, 64, &w), 12);
    EXPECT_EQ(agArc3ToPointsTan(arc3, out, 64, &w), 12);
}

TEST_F(Arcs, FullCirclesEndWhereTheyStartIn2DAnd3D) {
    // A start with no short binary form shows a rounding drift at once.
    const double circle2[6] = {10.1, 3.3, 0.7, 0.2, 9.4, 0};
    Words out(4000);
    int32_t w = 0;
    ASSERT_EQ(agArcToPointsCopy(circle2, out.data(), 4000, &w), 0);
    EXPECT_TRUE(bitEqual(out.data(), circle2, 2));
    EXPECT_TRUE(bitEqual(out.data() + w - 2, circle2, 2));

    // A tilted normal: the points lie on the circle in its plane.
    const double s = std::sqrt(0.5);
    const double c3[11] = {600.3, 0.1 + 800 * s, -0.1 - 800 * s, 0.3, 0.1, -0.1, 1000, 0, s, s, 0.25};
    ASSERT_EQ(agArc3ToPointsCopy(c3, out.data(), 4000, &w), 0);
    ASSERT_EQ(w % 3, 0);
    EXPECT_GT(w / 3, 20);
    EXPECT_TRUE(bitEqual(out.data(), c3, 3));
    EXPECT_TRUE(bitEqual(out.data() + w - 3, c3, 3));
    for (int i = 0; i < w / 3; ++i) {
        const double* p = out.data() + 3 * i;
        const double d[3] = {p[0] - 0.3, p[1] - 0.1, p[2] + 0.1};
        EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1000, 1e-6);
        EXPECT_NEAR(d[1] * s + d[2] * s, 0, 1e-6);
    }
}

TEST_F(Arcs, ClockwiseArcIn3DRunsTheShortWay) {
    // (100,0,0) to (0,-100,0) clockwise about +z: a quarter turn.
    const double arc[14] = {100, 0, 0, 0, -100, 0, 0, 0, 0, -100, 0, 0, 1, -2};
    double out[9];
    int32_t w = 0;
    ASSERT_EQ(agArc3ToPoints(arc, out, 9, &w), 0);
    EXPECT_NEAR(out[3], 70.71067811865476, 1e-9);
    EXPECT_NEAR(out[4], -70.71067811865476, 1e-9);
    EXPECT_TRUE(bitEqual(out + 6, arc + 3, 3));
}

TEST_F(Arcs, TangentsNeedRoomToSpare) {
    const double arc[14] = {100, 0, 0, 0, 100, 0, 0, 0, 0, 100, 0, 0, 1, -2};
    double out[19];
    int32_t w = 0;
    EXPECT_EQ(agArc3ToPointsTan(arc, out, 18, &w), 1);
    ASSERT_EQ(agArc3ToPointsTan(arc, out, 19, &w), 0);
    ASSERT_EQ(w, 18);
    EXPECT_TRUE(bitEqual(out, arc, 3));
    EXPECT_TRUE(bitEqual(out + 12, arc + 3, 3));
    const double tangents[3][3] = {{0, 1, 0}, {-std::sqrt(0.5), std::sqrt(0.5), 0}, {-1, 0, 0}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[6 * i + 3 + k], tangents[i][k], 1e-4);
    // Too small for the plain points too: still status 1.
    EXPECT_EQ(agArc3ToPointsTan(arc, out, 6, &w), 1);
    // Too small for a single point: 1, and nothing written around the room.
    for (int32_t capacity : {1, 2}) {
        Words guarded(16, -7.0);
        w = -1;
        EXPECT_EQ(agArc3ToPointsTan(arc, guarded.data() + 8, capacity, &w), 1) << capacity;
        EXPECT_EQ(guarded, Words(16, -7.0)) << capacity;
    }
}

TEST_F(Arcs, ArcsOfMorePointsThanAListHoldsAreRefused)
{
    // A quarter turn of radius 1e6 at a factor of 1e-15: a chord count near
    // 2^31, far past the most points an arc is flattened into.
    const double arc[8] = {1e6, 0, 0, 1e6, 0, 0, 1e6, 1e-15};
    const double arc3[14] = {1e6, 0, 0, 0, 1e6, 0, 0, 0, 0, 1e6, 0, 0, 1, 1e-15};
    Words out(64, -7.0);
    int32_t w = -7;
    EXPECT_EQ(agArcToPoints(arc, out.data(), 64, &w), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(agArcToPointsOuter(arc, out.data(), 64, &w), 2);
    EXPECT_EQ(agArc3ToPoints(arc3, out.data(), 64, &w), 2);
    EXPECT_EQ(w, -7);
    EXPECT_EQ(out, Words(64, -7.0));
}

TEST_F(Arcs, CircumscribedPolygonTouchesTheArc) {
    const double arc[8] = {100, 0, -100, 0, 0, 0, 100, -4};
    double out[20];
    int32_t w = 0;
    ASSERT_EQ(agArcToPointsOuter(arc, out, 20, &w), 0);
    ASSERT_EQ(w, 12);  // start, four vertices, end
    EXPECT_TRUE(bitEqual(out, arc, 2));
    EXPECT_TRUE(bitEqual(out + 10, arc + 2, 2));
    // Segments between vertices touch the circle at their middles.
    for (int i = 1; i < 4; ++i) {
        const double mx = (out[2 * i] + out[2 * i + 2]) / 2, my = (out[2 * i + 1] + out[2 * i + 3]) / 2;
        EXPECT_NEAR(std::hypot(mx, my), 100, 1e-9);
    }
    // Two chords of a full circle would have a vertex at infinity.
    const double circle[8] = {100, 0, 100, 0, 0, 0, 100, -2};
    ASSERT_EQ(agArcToPointsOuter(circle, out, 20, &w), 0);
    for (int i = 0; i < w; ++i) EXPECT_LT(std::fabs(out[i]), 1000);
}

TEST_F(Arcs, RampedPlanArcClimbsEvenly) {
    const double arc[13] = {100, 0, 7, 0, 100, 7, 0, 0, 7, 100, -2, 10, 40};
    double pts[9];
    int32_t w = 0;
    ASSERT_EQ(agrdv3vTwin(arc, pts, 9, &w), 0);
    ASSERT_EQ(w, 9);
    EXPECT_EQ(pts[2], 10);
    EXPECT_EQ(pts[5], 25);
    EXPECT_EQ(pts[8], 40);
    EXPECT_EQ(agrdv3vTwin(arc, pts, 8, &w), 1);

    double el[19];
    ASSERT_EQ(agrdv3v(arc, el, 19, &w), 0);
    ASSERT_EQ(w, 19);
    EXPECT_EQ(code(el), 7);
    EXPECT_EQ(count(el), 18);
    // Slope 30 over a quarter of 2 pi 100: the start tangent is (0, 1, s) normalised.
    const double s = 30 / (kPi * 50);
    const double len = std::sqrt(1 + s * s);
    EXPECT_NEAR(el[4], 0, 1e-12);
    EXPECT_NEAR(el[5], 1 / len, 1e-12);
    EXPECT_NEAR(el[6], s / len, 1e-12);
    EXPECT_EQ(agrdv3v(arc, el, 18, &w), 1);

    // A full turn: no plan length to spread the climb over, level tangents.
    const double ring[13] = {100, 0, 0, 100, 0, 0, 0, 0, 0, 100, -4, 0, 50};
    double rel[31];
    ASSERT_EQ(agrdv3v(ring, rel, 31, &w), 0);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(std::isfinite(rel[1 + 6 * i + 5]));
    EXPECT_EQ(rel[6], 0);
}

TEST_F(Arcs, ChordFactorGoesThroughTheSettingsRecord) {
    double buf[2];
    int32_t used = 0;
    EXPECT_EQ(agPutCurveFactor(buf, 1, &used), 1);
    EXPECT_EQ(used, 2);
    agOptions.reals[5] = 2.5;
    ASSERT_EQ(agPutCurveFactor(buf, 2, &used), 0);
    EXPECT_EQ(kv::db::lowInt(buf), 20039);
    EXPECT_EQ(kv::db::highInt(buf), 1);
    EXPECT_EQ(buf[1], 2.5);

    const double run[] = {ints(20039, 1), 2.0, ints(7, 2), 5, 6, ints(20039, 1), 3.0};
    agLoadCurveFactor(run, 7);
    EXPECT_EQ(agOptions.reals[5], 3.0);

    // Damaged runs: a record past the end, a negative count, a NaN value.
    const double pastEnd[] = {ints(20039, 1), 4.0, ints(20039, 5), 9.0};
    agLoadCurveFactor(pastEnd, 4);
    EXPECT_EQ(agOptions.reals[5], 4.0);
    const double negative[] = {ints(20039, -1), 7.0};
    agLoadCurveFactor(negative, 2);
    const double nan[] = {ints(20039, 1), std::nan("")};
    agLoadCurveFactor(nan, 2);
    EXPECT_EQ(agOptions.reals[5], 4.0);
}

}  // namespace curvearcs

namespace curvearcs {

TEST_F(Arcs, RefusedWorkMemoryIsStatus10) {
    const double arc[13] = {100, 0, 7, 0, 100, 7, 0, 0, 7, 100, -2, 10, 40};
    double out[64];
    int32_t w = 0;
    ExhaustedWords full;
    EXPECT_EQ(agrdv3vTwin(arc, out, 64, &w), 10);
    EXPECT_EQ(agrdv3v(arc, out, 64, &w), 10);
    const double ell[11] = {200, 0, 0, 100, 0, 0, 200, 100, 1, 0, -2};
    EXPECT_EQ(agodvnv(ell, out, 64, &w), 10);
    EXPECT_EQ(w, 0);
    const double pts[6] = {0, 0, 0, 10, 0, 0};
    const double ends[6] = {};
    EXPECT_EQ(amcpnt(3, pts, ends, 1, 1, 2, out, &w, 64), 20);
}

}  // namespace curvearcs
