/*
 * Drives amcdsp, which turns the curve, point and surface records of a stream into displayable
 * ones and copies the others, and the two routines that step Bezier segments into polylines,
 * agBezToPath2d in 2D and agBezToPolyline in 3D. The step comes from the record passed with the
 * call, or from the curvature when agOptions.ints[9] is 1. Surfaces go through the table given to
 * agSetGenerators when a test installs one. Polyline sizes include the header word, so n points
 * take 1 + 2n or 1 + 3n doubles.
 */
#include "curve_fixture.h"
#include "graphics/generators.h"

namespace curvedisplay {

using namespace curvetest;

class Display : public CurveTest {
protected:
    void TearDown() override
    {
        // The setting is global and the table is a local of the test body, which has ended by now,
        // so the next test must not find it installed.
        agSetGenerators(nullptr);
        CurveTest::TearDown();
    }
};

// The control points 0, 0.5, 1 and 1.5 on the x axis are evenly spaced, so the cubic reduces to x
// = 1.5u and the expected points can be worked out by hand.
const Words kLine2{hdr(10016, 10), 0, ints(1, 0), 0, 0, 0.5, 0, 1, 0, 1.5, 0};

TEST_F(Display, StreamsWithoutCurvesAreCopied) {
    const Words s{hdr(5, 6), 1, 2, 3, 4, 5, 6, hdr(10006, 4), 0, 0, 1, 1, hdr(73, 1), ints(3, 0)};
    Words out(40);
    int32_t w = 0;
    const double rec[7] = {};
    ASSERT_EQ(amcdsp(rec, s.data(), 14, out.data(), 40, &w), 0);
    ASSERT_EQ(w, 14);
    EXPECT_TRUE(bitEqual(out.data(), s.data(), 14));
    EXPECT_EQ(amcdsp(rec, s.data(), 14, out.data(), 13, &w), 2);
    // The header announces 9 words but only 2 follow; the check asks for a nonzero status, not a
    // particular one.
    const Words broken{hdr(5, 9), 1, 2};
    EXPECT_NE(amcdsp(rec, broken.data(), 3, out.data(), 40, &w), 0);
}

TEST_F(Display, PatchAndGridSizesPastSixtyFourBitsAreRefused) {
    // Sizes whose product passes 64 bits must not wrap into one that the
    // record seems to hold.
    struct Case { int32_t code, m, n, status; };
    // 0x40000000 squared is 2^60 and still fits, but a further factor of 16 makes 2^64, which
    // wraps to 0. The cases with m of 1 or 2 have small products and just ask for far more than
    // the record's single payload word.
    constexpr Case kCases[] = {
        {56, INT32_MAX, INT32_MAX, 4}, {56, 0x40000000, 0x40000000, 4}, {56, 1, INT32_MAX, 4},
        {57, INT32_MAX, INT32_MAX, 5}, {57, 0x60000000, 0x60000000, 5}, {57, 2, INT32_MAX, 5},
    };
    const double rec[7] = {};
    for (const Case& c : kCases) {
        const Words s{hdr(c.code, 1), ints(c.m, c.n)};
        Words out(400);
        int32_t w = 0;
        EXPECT_EQ(amcdsp(rec, s.data(), 2, out.data(), 400, &w), c.status) << c.code << " " << c.m << " x " << c.n;
    }
}

TEST_F(Display, UniformStepsFromTheRecordOrTheDefault) {
    Words out(4000);
    int32_t w = 0;
    const double off[7] = {0, 1, 1000, 1, 0, 1, 0};  // use flag 0: step 1.0
    ASSERT_EQ(amcdsp(off, kLine2.data(), 11, out.data(), 4000, &w), 0);
    EXPECT_EQ(w, 11);
    EXPECT_EQ(code(out.data()), 10006);
    // Ten words are five 2D points, which puts the last x in out[9]: 1.5u at u = 1.
    EXPECT_EQ(count(out.data()), 10);
    EXPECT_EQ(out[9], 1.5);

    // A long segment at a fine step: 600 steps and the end.
    const double fine[7] = {1, 1, 0.001, 0, 0, 0, 0};
    // A length of 1.5 at a step of 0.001 would be 1500 steps; the size expected here has the count
    // stop at 600.
    ASSERT_EQ(agBezToPath2d(out.data(), 4000, &w, kLine2.data(), fine), 0);
    EXPECT_EQ(w, 1 + 2 * 601);
    EXPECT_EQ(agBezToPath2d(out.data(), 1 + 2 * 601 - 1, &w, kLine2.data(), fine), 1);

    // 3D through the same routine as the sweeps use.
    const Words line3{hdr(16, 14), 0, ints(1, 0), 0, 0, 0, 100, 0, 0, 200, 0, 0, 300, 0, 0};
    // A length of 300 at a step of 7 is 42.9, rounded up to 43 steps and so 44 points.
    const double sweepRec[3] = {1, 1, 7};
    ASSERT_EQ(agBezToPolyline(out.data(), 4000, &w, line3.data(), sweepRec), 0);
    EXPECT_EQ(code(out.data()), 6);
    EXPECT_EQ(w, 1 + 3 * 44);
    // Each routine takes one dimension only: a 2D curve for the polyline or a 3D curve for the 2D
    // path gives 4.
    EXPECT_EQ(agBezToPolyline(out.data(), 4000, &w, kLine2.data(), sweepRec), 4);
    EXPECT_EQ(agBezToPath2d(out.data(), 4000, &w, line3.data(), sweepRec), 4);
}

TEST_F(Display, ClosedCurvesEndOnTheirFirstPoint) {
    // The join (0.3, 40.9) stands twice because each of the two segments carries its own four
    // control points: 2 + 8 * 2 = 18 words.
    const Words loop{hdr(10017, 18), 0, ints(2, 0), 0.1, 0.7, 40, 0, 40, 40, 0.3, 40.9,
                     0.3, 40.9, -40, 40, -40, 0, 0.1, 0.7};
    Words out(4000);
    int32_t w = 0;
    const double rec[7] = {1, 1, 3, 0, 0, 0, 0};
    ASSERT_EQ(agBezToPath2d(out.data(), 4000, &w, loop.data(), rec), 0);
    EXPECT_EQ(code(out.data()), 10008);
    // Bits are compared because 0.1 and 0.7 have no exact binary form: an end that was evaluated
    // instead of copied could differ in the last place and leave the outline open.
    EXPECT_TRUE(bitEqual(out.data() + w - 2, out.data() + 1, 2));
    EXPECT_TRUE(bitEqual(out.data() + 1, loop.data() + 3, 2));
    agOptions.ints[9] = 1;
    ASSERT_EQ(agBezToPath2d(out.data(), 4000, &w, loop.data(), rec), 0);
    EXPECT_EQ(code(out.data()), 10008);
    EXPECT_TRUE(bitEqual(out.data() + w - 2, out.data() + 1, 2));
}

TEST_F(Display, AdaptiveStepsFollowTheCurvature) {
    // The test need not put this option back, as the fixture resets the engine around each test.
    agOptions.ints[9] = 1;
    Words out(4000);
    int32_t w = 0;
    const double rec[7] = {};
    ASSERT_EQ(agBezToPath2d(out.data(), 4000, &w, kLine2.data(), rec), 0);
    EXPECT_EQ(w, 7);  // u = 0, 0.5, 1
    EXPECT_EQ(out[5], 1.5);

    // A bent segment at a tolerance of 0.5: more points, none off the
    // curve, ends exact; a tighter tolerance gives more.
    const Words bent{hdr(16, 14), 0, ints(1, 0), 0, 0, 0, 0, 100, 0, 100, 100, 0, 100, 0, 3};
    agOptions.reals[0] = 0.5;
    ASSERT_EQ(agBezToPolyline(out.data(), 4000, &w, bent.data(), rec), 0);
    const int coarse = (w - 1) / 3;
    EXPECT_GT(coarse, 6);
    EXPECT_TRUE(bitEqual(out.data() + 1, bent.data() + 3, 3));
    EXPECT_TRUE(bitEqual(out.data() + w - 3, bent.data() + 12, 3));
    agOptions.reals[0] = 0.05;
    ASSERT_EQ(agBezToPolyline(out.data(), 4000, &w, bent.data(), rec), 0);
    EXPECT_GT((w - 1) / 3, coarse);
    EXPECT_EQ(agBezToPolyline(out.data(), 10, &w, bent.data(), rec), 1);

    // A first control leg within the tolerance: no start direction.
    const Words flatStart{hdr(10016, 10), 0, ints(1, 0), 0, 0, 0.0005, 0, 1, 0, 1.5, 0};
    // The first leg is 0.0005 long, below the kernel tolerance of 0.001 that the fixture sets; in
    // kLine2 it is 0.5.
    EXPECT_EQ(agBezToPath2d(out.data(), 4000, &w, flatStart.data(), rec), 4);
}

TEST_F(Display, PointCurvesBecomeSplinesThenPolylines) {
    const Words s{hdr(55, 6), 10.1, 20.3, 1, 70.7, -5.9, 3};
    Words out(4000);
    int32_t w = 0;
    const double rec[7] = {};
    ASSERT_EQ(amcdsp(rec, s.data(), 7, out.data(), 4000, &w), 0);
    EXPECT_EQ(code(out.data()), 6);
    EXPECT_TRUE(bitEqual(out.data() + 1, s.data() + 1, 3));
    EXPECT_TRUE(bitEqual(out.data() + w - 3, s.data() + 4, 3));
    // Straight: every point on the chord.
    for (int i = 1; i + 3 <= w; i += 3) {
        // The chord goes from 10.1 by 60.6 to 70.7 in x and from 20.3 by -26.2 to -5.9 in y, so t
        // runs from 0 to 1.
        const double t = (out[i] - 10.1) / 60.6;
        EXPECT_NEAR(out[i + 1], 20.3 + t * (-26.2), 1e-9);
    }
    const Words one{hdr(55, 3), 1, 2, 3};
    EXPECT_EQ(amcdsp(rec, one.data(), 4, out.data(), 4000, &w), 1);
}

// Serves as both surface displays. It carries the element's first payload word into its own
// two-word record, so the caller can tell from the output which surface was shown and in what
// order.
int32_t fakeSurface(double* out, int32_t room, int32_t* written, const double* element, const double*)
{
    if (room < 2) return kv::fail(1);
    out[0] = hdr(26, 1);
    out[1] = element[1];
    *written = 2;
    return 0;
}

TEST_F(Display, SurfacesGoThroughTheirDisplays) {
    const Words s{hdr(56, 1), 7, hdr(57, 1), 8};
    Words out(40);
    int32_t w = 0;
    const double rec[7] = {};
    EXPECT_EQ(amcdsp(rec, s.data(), 4, out.data(), 40, &w), 4);  // the patch display refuses the bad 56
    AgGenerators g{};
    g.amcds3 = g.amcds5 = fakeSurface;
    agSetGenerators(&g);
    ASSERT_EQ(amcdsp(rec, s.data(), 4, out.data(), 40, &w), 0);
    ASSERT_EQ(w, 4);
    EXPECT_EQ(out[1], 7);
    EXPECT_EQ(out[3], 8);
    // The first surface fills 2 of the 3 words, the second finds only 1 left, and its status 1
    // comes back through amcdsp.
    EXPECT_EQ(amcdsp(rec, s.data(), 4, out.data(), 3, &w), 1);
}

}  // namespace curvedisplay
