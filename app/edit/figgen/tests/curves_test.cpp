// The curve generators on scripted point input in plan views on the world
// XY plane: element layouts in both forms, free and fixed keys, the
// same-point rule, failures on a press, and what every exit puts back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "db/stream.h"
#include "figgen/curves.h"
#include "figgen/params.h"
#include "figset/settings.h"
#include "genharness.h"

namespace curves_cases {

using figgentest::GenHarness;
using kv::db::headerCode32;
using kv::db::headerCount;
using CEv = figgentest::Ev;
inline figgentest::Record& rec() { return figgentest::rec(); }

// Absolute, not relative: it is tighter than the 1e-5 offsets used below for nearly equal points,
// so a figure that stored such an offset would fail the comparison.
constexpr double kTol = 1e-6;
const double kRoot2 = std::sqrt(2.0);

// Every case drives a generator through the harness's run with a list of events and then reads
// buffer_, words_ and the shared record. In an event the second field is 10 for a cursor move and
// 1 for a press, followed by the coordinates.
class Curves : public GenHarness {
protected:
    void SetUp() override
    {
        GenHarness::SetUp();
        // Set after the base SetUp. The value comes back as the last word of arcs, circles and
        // ellipses, and as word 1 of a Bezier curve.
        apParamValuesD[41] = 1.5;  // the roughness every curve carries
    }
    // Indices count from the header at word 0, so the element's own data start at 1. Nothing
    // checks the range here; assert words_ first.
    std::vector<double> words(int32_t from, int32_t n) const
    {
        return std::vector<double>(buffer_.begin() + from, buffer_.begin() + from + n);
    }
    void expectNear(const std::vector<double>& got, const std::vector<double>& want, const char* what) const
    {
        // A fatal assertion in a helper leaves only the helper, so the test itself goes on. It
        // keeps the loop from indexing past the shorter vector.
        ASSERT_EQ(got.size(), want.size()) << what;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], kTol) << what << " [" << i << "]";
    }
    // State 3 makes the generator use the value as given; state 2, set directly in the tests,
    // leaves the key free to be measured from the cursor.
    static void fix(int32_t key, double value)
    {
        apParamKeyStates[key] = 3;
        apParamValuesD[key] = value;
    }
};

// ---- rectangles ----

TEST_F(Curves, ARectangleOfTwoFixedSizesTakesOneClick)
{
    fix(45, 2000);
    fix(46, 2000);
    ASSERT_EQ(run(aprect, 16, {{-1, 10, 5, 5, 0}, {-1, 1, 0, 0, 0}}), 0);
    // A header and five corners of three words: the first corner is repeated at the end to close
    // the outline.
    ASSERT_EQ(words_, 16);
    EXPECT_EQ(headerCode32(&buffer_[0]), 8);
    EXPECT_EQ(headerCount(&buffer_[0]), 15);
    expectNear(words(1, 15), {0, 0, 0, 2000, 0, 0, 2000, 2000, 0, 0, 2000, 0, 0, 0, 0}, "corners");
    EXPECT_EQ(rec().overlays.size(), 1u) << "the move previewed under the cursor";
    expectRestored();

    FigDimMode = 2;
    // The keys are still fixed from the run above. The 2D form drops z, so the room needed is 1 +
    // 5 * 2 = 11 words, and its code is the 3D code plus 10000, as for arcs and ellipses.
    ASSERT_EQ(run(aprect, 11, {{-1, 1, 0, 0, 0}}), 0);
    ASSERT_EQ(words_, 11);
    EXPECT_EQ(headerCode32(&buffer_[0]), 10008);
    EXPECT_EQ(headerCount(&buffer_[0]), 10);
    expectNear(words(1, 10), {0, 0, 2000, 0, 2000, 2000, 0, 2000, 0, 0}, "2D corners");
}

TEST_F(Curves, ARectangleByTwoCornersMeasuresItsFreeSides)
{
    fix(45, 300);
    apParamKeyStates[46] = 2;
    // The second corner on the first is no rectangle: passed over.
    ASSERT_EQ(run(aprect, 16, {{-1, 1, 100, 100, 0}, {-1, 1, 100, 100, 0}, {-1, 1, 40, 900, 0}}), 0);
    ASSERT_EQ(words_, 16);
    // Key 46 is the side along x and keeps its sign: 40 - 100 = -60. Key 45 is the side along y;
    // its fixed 300 overrides the click's 900, giving 100 + 300 = 400 in word 8, the y of the
    // third corner.
    EXPECT_NEAR(apParamValuesD[46], -60, kTol) << "the cursor left of the first corner";
    EXPECT_EQ(apParamValuesD[45], 300);
    expectNear(words(1, 6), {100, 100, 0, 40, 100, 0}, "first side");
    EXPECT_NEAR(buffer_[8], 400, kTol) << "the fixed height imposed";
    EXPECT_EQ(rec().waits, 3);
}

TEST_F(Curves, BothSizesFixedInTheTableFinishTheRectangleAtOnce)
{
    apParamKeyStates[45] = apParamKeyStates[46] = 2;
    apParamValuesD[45] = apParamValuesD[46] = 50;
    CEv table{290, 1};
    table.changed = {45};
    ASSERT_EQ(run(aprect, 16, {{-1, 1, 10, 20, 0}, table}), 0);
    EXPECT_EQ(words_, 0) << "one key fixed is not enough";

    // The table toggles both keys to fixed, as a user does in step 2.
    kv::figgen::Hooks h = figgentest::scriptedHooks();
    h.appmnt = [](int32_t, int32_t*, int32_t* key, int32_t* more) {
        apParamKeyStates[45] = apParamKeyStates[46] = 3;
        *key = 46;
        *more = 0;
    };
    kv::figgen::setHooks(&h);
    // Both keys start free again, so only the hook can finish the rectangle.
    apParamKeyStates[45] = apParamKeyStates[46] = 2;
    ASSERT_EQ(run(aprect, 16, {{-1, 1, 10, 20, 0}, table}), 0);
    ASSERT_EQ(words_, 16);
    EXPECT_EQ(source_, -1);
    // Words 7 to 9 are the third corner: (10, 20) plus 50 on both axes.
    expectNear(words(7, 3), {60, 70, 0}, "opposite corner");
}

// A right click after the first corner goes back to asking for it: the
// preview drawn to the cursor is taken down and shown gone at once, not
// left standing while the command waits in its batch of overlays.
TEST_F(Curves, ARightClickAfterTheFirstCornerShowsThePreviewGone)
{
    kv::figgen::Hooks h = figgentest::scriptedHooks();
    h.overlayErase = [](int32_t) {
        // Replacing the hook must keep the count of shown overlays going down on an erase. The -1
        // shares a list with the mode changes because only their relative order tells whether the
        // erase was shown.
        --rec().shown;
        rec().modeSets.push_back(-1);  // the erase, in the order of the mode changes
    };
    kv::figgen::setHooks(&h);
    ASSERT_EQ(run(aprect, 16, {{-1, 1, 0, 0, 0}, {-1, 10, 500, 400, 0}, {-1, 3, 500, 400, 0}, {-1, 999}}), 0);
    EXPECT_EQ(words_, 0);
    ASSERT_EQ(rec().overlays.size(), 1u) << "the move previewed the rectangle";
    const std::vector<int32_t>& m = rec().modeSets;
    const auto erased = std::find(m.begin(), m.end(), -1);
    ASSERT_NE(erased, m.end());
    // The mode change has to come directly after the erase; this check also keeps the next line
    // from reading past the end.
    ASSERT_NE(erased + 1, m.end());
    EXPECT_EQ(*(erased + 1), 0) << "the erase waited in the overlay batch";
    expectRestored();
}

TEST_F(Curves, ATurnedRectangleAlwaysTakesThreeClicks)
{
    fix(45, 10);
    fix(46, 20);
    // A, a direction 45 degrees up, then the side: the sizes stay as fixed.
    ASSERT_EQ(run(aprectr, 16, {{-1, 1, 0, 0, 0}, {-1, 1, 0, 0, 0}, {-1, 1, 5, 5, 0}, {-1, 1, -3, 3, 0}}), 0);
    ASSERT_EQ(words_, 16);
    const double c = std::sqrt(0.5);
    expectNear(words(1, 15),
               {0, 0, 0, 20 * c, 20 * c, 0, 20 * c - 10 * c, 20 * c + 10 * c, 0, -10 * c, 10 * c, 0, 0, 0, 0},
               "turned corners");
    EXPECT_EQ(rec().waits, 4) << "a direction on the first corner is passed over";
    expectRestored();
}

// ---- arcs ----

TEST_F(Curves, AFixedFanAngleFinishesTheArcOnTheSecondClick)
{
    struct Case {
        double fan, cy;
    };
    // For a chord of 10 the centre lies 5 / tan(fan / 2) to the left of the line from start to
    // end: 5 for 90 degrees and -5 for 270. The radius is 5 * sqrt(2) in both cases, so only the
    // centre tells the two arcs apart.
    for (const Case& c : {Case{90, 5}, Case{270, -5}}) {
        fix(34, c.fan);
        ASSERT_EQ(run(aparc, 15, {{-1, 1, 0, 0, 0}, {-1, 1, 1e-5, 0, 0}, {-1, 1, 10, 0, 0}}), 0) << c.fan;
        ASSERT_EQ(words_, 15);
        EXPECT_EQ(headerCode32(&buffer_[0]), 11);
        EXPECT_EQ(headerCount(&buffer_[0]), 14);
        // Order of the words: start, end, centre, radius, normal, roughness.
        expectNear(words(1, 14), {0, 0, 0, 10, 0, 0, 5, c.cy, 0, 5 * kRoot2, 0, 0, 1, 1.5}, "arc");
        // The press 1e-5 away counts as the same point, so the rule works with a tolerance, not
        // exact equality. Each run takes three events, and the remainder holds whether or not the
        // counter carries over between runs.
        EXPECT_EQ(rec().waits % 3, 0) << "an end on the start is passed over";
    }
    expectRestored();
}

TEST_F(Curves, ThreePointArcsAndTheirFailures)
{
    apParamKeyStates[34] = 2;
    // Collinear third point: message 10096 on the press, the step goes on.
    ASSERT_EQ(run(aparc, 15, {{-1, 1, 0, 0, 0}, {-1, 1, 10, 0, 0}, {-1, 1, 5, 0, 0}, {-1, 1, 5, 5, 0}}), 0);
    ASSERT_EQ(words_, 15);
    EXPECT_EQ(rec().messages, (std::vector<int32_t>{10096}));
    expectNear(words(7, 7), {5, 0, 0, 5, 0, 0, -1}, "half circle above the chord: clockwise about +Z");
    EXPECT_NEAR(apParamValuesD[34], 180, kTol);

    // 2D: clockwise from S through P to E gives a negative radius.
    FigDimMode = 2;
    ASSERT_EQ(run(aparc, 9, {{-1, 1, 0, 0, 0}, {-1, 1, 10, 0, 0}, {-1, 1, 5, 5, 0}}), 0);
    ASSERT_EQ(words_, 9);
    EXPECT_EQ(headerCode32(&buffer_[0]), 10011);
    // Without a normal, the 2D form can carry the turning direction only in the sign of the
    // radius, word 7.
    expectNear(words(1, 8), {0, 0, 10, 0, 5, 0, -5, 1.5}, "clockwise arc");
    ASSERT_EQ(run(aparc, 9, {{-1, 1, 0, 0, 0}, {-1, 1, 10, 0, 0}, {-1, 1, 5, -5, 0}}), 0);
    EXPECT_NEAR(buffer_[7], 5, kTol) << "counter-clockwise: positive";
}

TEST_F(Curves, AnArcByCentreStartAndEnd)
{
    fix(1, 300);
    apParamKeyStates[34] = 2;
    // Start in the direction of the cursor at the fixed radius; the end on
    // the circle towards the third point.
    ASSERT_EQ(run(aparcc, 15, {{-1, 1, 0, 0, 0}, {-1, 1, 10, 0, 0}, {-1, 1, 0, 50, 0}}), 0);
    ASSERT_EQ(words_, 15);
    expectNear(words(1, 13), {300, 0, 0, 0, 300, 0, 0, 0, 0, 300, 0, 0, 1}, "quarter arc");
    EXPECT_NEAR(apParamValuesD[34], 90, kTol);
}

// ---- circles ----

TEST_F(Curves, ACircleThroughThreePoints)
{
    FigDimMode = 2;
    // After the refused collinear point, (10, 10) completes the circle with centre (5, 5) and
    // radius sqrt(50). These points turn counter-clockwise, yet the expected radius is negative
    // and the 3D normal is -Z, the opposite of the arc's rule.
    ASSERT_EQ(run(apcir, 7, {{-1, 1, 0, 0, 0}, {-1, 1, 10, 0, 0}, {-1, 1, 20, 0, 0}, {-1, 1, 10, 10, 0}}), 0);
    ASSERT_EQ(words_, 7);
    EXPECT_EQ(headerCode32(&buffer_[0]), 10010);
    EXPECT_EQ(headerCount(&buffer_[0]), 6);
    expectNear(words(1, 6), {0, 0, 5, 5, -7.0710678, 1.5}, "counter-clockwise turn, negative radius");
    EXPECT_EQ(rec().messages, (std::vector<int32_t>{10096})) << "collinear points";
    EXPECT_NEAR(apParamValuesD[0], 7.0710678, kTol);
    expectRestored();

    FigDimMode = 3;
    ASSERT_EQ(run(apcir, 12, {{-1, 1, 0, 0, 0}, {-1, 1, 10, 0, 0}, {-1, 1, 10, 10, 0}}), 0);
    ASSERT_EQ(words_, 12);
    expectNear(words(4, 8), {5, 5, 0, 5 * kRoot2, 0, 0, -1, 1.5}, "3D circle, turning clockwise about +Z");
}

TEST_F(Curves, ACircleByCentreAndRadius)
{
    // A typed radius lays the start on the model's +X, whatever the plane.
    apParamKeyStates[1] = 2;
    CEv typed{290, 1};
    typed.changed = {1};
    // The unit axes are permuted, so the active plane no longer matches the world XY plane.
    const double turned[12] = {0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0};
    for (int i = 0; i < 12; ++i) rec().planes[1][i] = turned[i];
    ASSERT_EQ(run(apcirr, 12, {{-1, 1, 10, 20, 30}, typed}), 0);
    EXPECT_EQ(words_, 0) << "key 1 still free: only shown";
    rec().events.clear();
    apParamValuesD[1] = 300;
    apParamKeyStates[1] = 3;
    // The later runs expect a +Z normal, so the permuted plane must not remain in place.
    figgentest::worldPlanes();
    ASSERT_EQ(run(apcirr, 12, {{-1, 10, 1, 1, 0}, {-1, 1, 10, 20, 0}}), 0);
    ASSERT_EQ(words_, 12) << "key 1 fixed: one click";
    expectNear(words(1, 11), {310, 20, 0, 10, 20, 0, 300, 0, 0, 1, 1.5}, "fixed radius");

    apParamKeyStates[1] = 2;
    // The second press repeats the centre and is passed over; the third lies 60 - 20 = 40 above
    // it, which becomes the radius in word 7 and in key 1.
    ASSERT_EQ(run(apcirr, 12, {{-1, 1, 10, 20, 0}, {-1, 1, 10, 20, 0}, {-1, 1, 10, 60, 0}}), 0);
    ASSERT_EQ(words_, 12);
    EXPECT_NEAR(buffer_[7], 40, kTol);
    EXPECT_NEAR(apParamValuesD[1], 40, kTol);
    expectRestored();
}

TEST_F(Curves, ATypedRadiusFinishesTheCircleWhenItFixesTheKey)
{
    // APPMNT fixes a row whose value is typed.
    kv::figgen::Hooks h = figgentest::scriptedHooks();
    // Unlike the run above with key 1 left free, this hook sets both the value and state 3, so one
    // press and the table event are enough. The start becomes (10 + 300, 20, 30), keeping the
    // centre's z.
    h.appmnt = [](int32_t, int32_t*, int32_t* key, int32_t* more) {
        apParamValuesD[1] = 300;
        apParamKeyStates[1] = 3;
        *key = 1;
        *more = 0;
    };
    kv::figgen::setHooks(&h);
    apParamKeyStates[1] = 2;
    ASSERT_EQ(run(apcirr, 12, {{-1, 1, 10, 20, 30}, {290, 1}}), 0);
    ASSERT_EQ(words_, 12);
    EXPECT_EQ(source_, -1);
    expectNear(words(1, 10), {310, 20, 30, 10, 20, 30, 300, 0, 0, 1}, "start on the model's +X");
    expectRestored();
}

TEST_F(Curves, ACircleInAPlaneNeedsTheThreeDimensionalForm)
{
    FigDimMode = 2;
    // The refusal comes before the first wait, so the scripted press is never used.
    EXPECT_EQ(run(apcir3, 12, {{-1, 1, 0, 0, 0}}), 6);
    EXPECT_EQ(event_, -1);
    EXPECT_EQ(rec().waits, 0) << "nothing is asked";
    FigDimMode = 3;
    // Centre, start, and a third point above the start's line: the plane XZ.
    ASSERT_EQ(run(apcir3, 12, {{-1, 1, 0, 0, 0}, {-1, 1, 10, 0, 0}, {-1, 1, 0, 0, 10}}), 0);
    ASSERT_EQ(words_, 12);
    // The normal is the start direction crossed with the third point's direction: +X cross +Z =
    // -Y.
    expectNear(words(1, 10), {10, 0, 0, 0, 0, 0, 10, 0, -1, 0}, "circle in the XZ plane");
}

TEST_F(Curves, EndingInAnyStepLeavesNoFigure)
{
    struct Case {
        GenHarness::Gen gen;
        // Here steps is the number of points a figure needs with all its keys free. The loop stops
        // one short of it, so no run can complete.
        int32_t capacity, steps;
    };
    const Case cases[] = {{apcir, 12, 3},  {apcirr, 12, 2}, {apcir3, 12, 3}, {aparc, 15, 3},
                          {aparcc, 15, 3}, {apeln, 16, 3},  {aprect, 16, 2}, {aprectr, 16, 3}};
    // A fixed size would finish some figures on fewer points, and the end event would then come
    // too late.
    apParamKeyStates[1] = apParamKeyStates[34] = apParamKeyStates[45] = apParamKeyStates[46] = 2;
    apParamKeyStates[4] = apParamKeyStates[5] = 2;
    // Distinct and not collinear, so no generator passes one over or refuses it.
    const std::vector<CEv> points = {{-1, 1, 0, 0, 0}, {-1, 1, 10, 0, 0}, {-1, 1, 10, 10, 0}};
    for (const Case& c : cases)
        for (int32_t k = 0; k < c.steps; ++k) {
            std::vector<CEv> events(points.begin(), points.begin() + k);
            events.push_back({-1, 999});
            ASSERT_EQ(run(c.gen, c.capacity, events), 0);
            EXPECT_EQ(words_, 0) << k;
            expectRestored();
        }
}

// ---- ellipses ----

TEST_F(Curves, AnEllipseThroughItsThirdPointAtFortyFiveDegrees)
{
    apParamKeyStates[4] = apParamKeyStates[5] = 2;
    ASSERT_EQ(run(apeln, 16, {{-1, 1, 0, 0, 0}, {-1, 1, 5, 0, 0}, {-1, 1, 3, 4, 0}}), 0);
    ASSERT_EQ(words_, 16);
    EXPECT_EQ(headerCode32(&buffer_[0]), 12);
    EXPECT_EQ(headerCount(&buffer_[0]), 15);
    const double r1 = 3 * kRoot2, r2 = 4 * kRoot2;
    // Order of the words: end of the first axis, centre, both radii, axis direction, normal,
    // roughness. The second press gives only a direction; its distance of 5 appears nowhere.
    expectNear(words(1, 15), {r1, 0, 0, 0, 0, 0, r1, r2, 1, 0, 0, 0, 0, 1, 1.5}, "ellipse");
    // Q = (r1 cos 45, r2 sin 45) lies on it.
    EXPECT_NEAR(std::pow(3 / r1, 2) + std::pow(4 / r2, 2), 1, kTol);

    // The first radius fixed: the second is the distance from the first axis.
    fix(4, 2);
    ASSERT_EQ(run(apeln, 16, {{-1, 1, 0, 0, 0}, {-1, 1, 5, 0, 0}, {-1, 1, 3, 4, 0}}), 0);
    // The point (3, 4) is 4 away from the x axis, so the second radius is 4 without the factor
    // sqrt(2).
    expectNear(words(7, 2), {2, 4}, "radii in the order of the axes");

    // Both fixed in 2D: two presses.
    FigDimMode = 2;
    fix(5, 7);
    ASSERT_EQ(run(apeln, 10, {{-1, 1, 1, 1, 0}, {-1, 1, 1, 9, 0}}), 0);
    ASSERT_EQ(words_, 10);
    EXPECT_EQ(headerCode32(&buffer_[0]), 10012);
    // Key 4 is still fixed at 2 from the run above, so the axis ends at (1, 1 + 2) and no third
    // press is needed.
    expectNear(words(1, 9), {1, 3, 1, 1, 2, 7, 0, 1, 1.5}, "2D ellipse along +Y");
}

// ---- Bezier curves ----

TEST_F(Curves, AClosedBezierPreviewsOpenUntilItsThirdPoint)
{
    ASSERT_EQ(
        run(apbzlc, 400, {{-1, 1, 0, 0, 0}, {-1, 10, 10, 0, 0}, {-1, 1, 10, 0, 0}, {-1, 10, 10, 10, 0}, {-1, 999}}), 0);
    // The first preview holds one placed point and the cursor, the last holds two placed points
    // and the cursor. The cursor's point counts for the preview but not for the result.
    ASSERT_EQ(rec().overlays.size(), 3u);
    EXPECT_EQ(headerCode32(&rec().overlays[0][0]), 16) << "two points: open";
    EXPECT_EQ(headerCode32(&rec().overlays[2][0]), 17) << "three points: closed";
    EXPECT_EQ(words_, 0) << "two points do not close a curve";

    ASSERT_EQ(run(apbzlc, 400, {{-1, 1, 0, 0, 0}, {-1, 1, 10, 0, 0}, {-1, 1, 10, 0, 0}, {-1, 1, 10, 10, 0}, {-1, 999}}),
              0);
    ASSERT_GT(words_, 3);
    EXPECT_EQ(headerCode32(&buffer_[0]), 17);
    EXPECT_EQ(buffer_[1], 1.5) << "the roughness word";
    EXPECT_EQ(source_, -1) << "the curve's window";
    expectRestored();
}

TEST_F(Curves, ABezierKeepsAtMostAHundredPointsAndNeedsTwo)
{
    CEv enter{-1, 30};
    enter.keyValue = 13;
    ASSERT_EQ(run(apbzlo, 400, {{-1, 1, 0, 0, 0}, enter, {-1, 999}}), 0);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(rec().waits, 3) << "Enter with one point is passed over";

    std::vector<CEv> events;
    // This makes 101 points, one over the limit. The alternating y keeps neighbours apart and off
    // a common line; the last press draws message 31 and Enter still finishes the curve.
    for (int i = 0; i <= 100; ++i) events.push_back({-1, 1, double(i), double(i % 2), 0});
    events.push_back(enter);
    ASSERT_EQ(run(apbzlo, 5000, events), 0);
    EXPECT_EQ(rec().messages, (std::vector<int32_t>{31}));
    ASSERT_GT(words_, 0);
    EXPECT_EQ(kv::db::lowInt(&buffer_[2]), 99) << "100 points, 99 segments";
}

// ---- polylines ----

TEST_F(Curves, APolylineOfFixedSegmentLengths)
{
    fix(48, 1000);
    ASSERT_EQ(
        run(apcdo, 100, {{-1, 1, 0, 0, 0}, {-1, 10, 3, 4, 0}, {-1, 1, 3, 4, 0}, {-1, 1, 1500, -400, 0}, {-1, 999}}), 0);
    ASSERT_EQ(words_, 10);
    EXPECT_EQ(headerCode32(&buffer_[0]), 6);
    EXPECT_EQ(headerCount(&buffer_[0]), 9);
    // Each direction is taken from the last placed vertex, not from the last click. (3, 4) scales
    // to (600, 800); from there (1500, -400) is (900, -1200) away, 1500 long, and scales to (600,
    // -800), ending at (1200, 0).
    expectNear(words(1, 9), {0, 0, 0, 600, 800, 0, 1200, 0, 0}, "segments of 1000");
    EXPECT_EQ(rec().temps, 0) << "the temporary element was taken down";
    EXPECT_EQ(apHighlightSlots[0].id, 0);
    EXPECT_EQ(apHighlightSlots[0].words, 0);
    expectRestored();

    apParamKeyStates[48] = 2;
    ASSERT_EQ(run(apcdo, 100, {{-1, 1, 0, 0, 0}, {-1, 10, 3, 4, 0}, {-1, 999}}), 0);
    EXPECT_NEAR(apParamValuesD[48], 5, kTol) << "the rubber segment's length shown";
}

TEST_F(Curves, AClosedPolylineEndsOnItsFirstPointOnce)
{
    apParamKeyStates[48] = 2;
    ASSERT_EQ(run(apcdc, 100, {{-1, 1, 0, 0, 0}, {-1, 1, 10, 0, 0}, {-1, 1, 10, 10, 0}, {-1, 1, 1e-5, 0, 0}, {-1, 7}}),
              0);
    ASSERT_EQ(words_, 13);
    EXPECT_EQ(headerCode32(&buffer_[0]), 8);
    // The closing press was at x = 1e-5, which would miss the tolerance if stored. Four points in
    // all show that the first one is not appended a second time.
    expectNear(words(1, 12), {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 0, 0}, "closing point copied from the first");

    ASSERT_EQ(run(apcdc, 100, {{-1, 1, 0, 0, 0}, {-1, 1, 10, 0, 0}, {-1, 999}}), 0);
    EXPECT_EQ(words_, 0) << "two points make no closed polyline";

    FigDimMode = 2;
    ASSERT_EQ(run(apcdc, 100, {{-1, 1, 0, 0, 0}, {-1, 1, 10, 0, 0}, {-1, 1, 10, 10, 0}, {-1, 999}}), 0);
    ASSERT_EQ(words_, 9);
    EXPECT_EQ(headerCode32(&buffer_[0]), 10008);
    expectNear(words(1, 8), {0, 0, 10, 0, 10, 10, 0, 0}, "the first point appended");
}

TEST_F(Curves, AHeightFixedBeforeThePolylineStaysFixed)
{
    // With mode 2 at entry no height change may be recorded at all; with mode 1 changes are
    // allowed, but the last must put 1 back.
    rec().heightModeAtEntry = 2;
    ASSERT_EQ(run(apcdo, 100, {{-1, 1, 0, 0, 0}, {-1, 1, 10, 0, 0}, {-1, 999}}), 0);
    EXPECT_EQ(words_, 7);
    EXPECT_TRUE(rec().heightModes.empty()) << "the height was left alone";
    rec().heightModeAtEntry = 1;
    ASSERT_EQ(run(apcdo, 100, {{-1, 1, 0, 0, 0}, {-1, 1, 10, 0, 0}, {-1, 999}}), 0);
    ASSERT_FALSE(rec().heightModes.empty());
    EXPECT_EQ(rec().heightModes.back(), 1);
}

// ---- every generator ----

TEST_F(Curves, OneWordShortFailsBeforeAnyInput)
{
    struct Case {
        GenHarness::Gen gen;
        // Smallest accepted room in words for the 3D and 2D forms, header included; 0 marks a
        // generator without a 2D form. Polylines and Bezier curves grow with their points, so
        // theirs is only a minimum for starting.
        int32_t need3, need2;
    };
    const Case cases[] = {{apcir, 12, 7},  {apcirr, 12, 7}, {apcir3, 12, 0},  {aparc, 15, 9},
                          {aparcc, 15, 9}, {apeln, 16, 10}, {aprect, 16, 11}, {aprectr, 16, 11},
                          {apcdo, 4, 3},   {apcdc, 4, 3},   {apbzlo, 3, 2},   {apbzlc, 3, 2}};
    for (const Case& c : cases)
        for (const int32_t dims : {3, 2}) {
            const int32_t need = dims == 3 ? c.need3 : c.need2;
            if (need == 0) continue;
            FigDimMode = dims;
            // A mode set beforehand lets expectRestored(1) check that even this early failure
            // leaves the caller's value in place.
            rec().overlayMode = 1;
            EXPECT_EQ(run(c.gen, need - 1, {{-1, 1, 0, 0, 0}}), 1) << need;
            EXPECT_EQ(azerr, 1);
            EXPECT_EQ(rec().events.size(), 1u) << "no input is read with too little room";
            EXPECT_EQ(words_, 0);
            expectRestored(1);
        }
}

}  // namespace curves_cases
