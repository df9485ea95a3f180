// The generator frame and the direct generators on scripted point input.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "db/stream.h"
#include "figgen/generators.h"
#include "figgen/params.h"
#include "genharness.h"

namespace {

using figgentest::GenHarness;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::highInt;
using kv::db::lowInt;

// The fixture adds nothing of its own. The record, hooks and 3D mode are set afresh for each test,
// but not between two runs inside one test, so counts there add up unless the test clears them.
class Generators : public GenHarness {};

TEST_F(Generators, APointIsTakenOnThePressAndOnlyPreviewedBefore)
{
    // Capacity 4 is exactly one header and three coordinates, so this also checks that an exact
    // fit is accepted.
    ASSERT_EQ(run(apGenPoint, 4, {{-1, 10, 1, 2, 3}, {-1, 1, 1, 2, 3}}), 0);
    ASSERT_EQ(words_, 4);
    EXPECT_EQ(headerCode32(&buffer_[0]), 2);
    EXPECT_EQ(headerCount(&buffer_[0]), 3);
    EXPECT_EQ((std::vector<double>(buffer_.begin() + 1, buffer_.begin() + 4)), (std::vector<double>{1, 2, 3}));
    ASSERT_EQ(figgentest::rec().overlays.size(), 1u) << "the move previews once";
    // The preview is not the four-word point but a ten-word figure under header 137, like the one
    // apGenMarkerPoint builds, with 1 and 2.0 in word 3 where that one holds 3 and 2.7.
    const std::vector<double>& pv = figgentest::rec().overlays[0];
    ASSERT_EQ(pv.size(), 10u);
    EXPECT_EQ(headerCode32(&pv[0]), 137);
    EXPECT_EQ(lowInt(&pv[1]), 2);
    EXPECT_EQ(lowInt(&pv[3]), 1);
    EXPECT_EQ(kv::db::highFloat(&pv[3]), 2.0f);
    EXPECT_EQ(figgentest::rec().guides, (std::vector<int32_t>{18}));
    expectRestored();

    // In 2D the z of 3 is dropped: the code goes up by 10000, the count falls from 3 to 2, and
    // three words of room are enough.
    FigDimMode = 2;
    ASSERT_EQ(run(apGenPoint, 3, {{-1, 1, 1, 2, 3}}), 0);
    ASSERT_EQ(words_, 3);
    EXPECT_EQ(headerCode32(&buffer_[0]), 10002);
    EXPECT_EQ(headerCount(&buffer_[0]), 2);
    EXPECT_EQ(buffer_[1], 1.0);
    EXPECT_EQ(buffer_[2], 2.0);
}

TEST_F(Generators, AMarkerPointIsTheWholeBracket)
{
    ASSERT_EQ(run(apGenMarkerPoint, 10, {{-2, 1, 4, 5, 6}}), 0);
    ASSERT_EQ(words_, 10);
    // The ten words are nested figures: header 137 with one word (0-1), header 71 with one word
    // (2-3), the point with its three coordinates (4-7), and the closing header 138 with one word
    // (8-9).
    const double* b = buffer_.data();
    EXPECT_EQ(headerCode32(b), 137);
    EXPECT_EQ(headerCount(b), 1);
    EXPECT_EQ(lowInt(b + 1), 2);
    EXPECT_EQ(highInt(b + 1), 0);
    EXPECT_EQ(headerCode32(b + 2), 71);
    EXPECT_EQ(lowInt(b + 3), 3);
    EXPECT_EQ(kv::db::highFloat(b + 3), 2.7f);
    EXPECT_EQ(headerCode32(b + 4), 2);
    EXPECT_EQ(b[5], 4.0);
    EXPECT_EQ(b[7], 6.0);
    EXPECT_EQ(headerCode32(b + 8), 138);
    EXPECT_EQ(lowInt(b + 9), 0);
    EXPECT_EQ(highInt(b + 9), 0);
    // run() allots four words beyond the capacity and fills the whole buffer with -7, so an
    // untouched word 10 shows that the writing stopped at the figure's end.
    EXPECT_EQ(buffer_[10], -7.0) << "written past the figure";

    EXPECT_EQ(run(apGenMarkerPoint, 9, {{-1, 1, 4, 5, 6}}), 1);
    EXPECT_EQ(azerr, 1);
    // The one wait counted belongs to the first run above, since run() does not reset the count.
    EXPECT_EQ(figgentest::rec().waits, 1) << "no input is read with too little room";
}

TEST_F(Generators, TooLittleRoomFailsBeforeAnyInput)
{
    struct Case {
        GenHarness::Gen gen;
        int32_t capacity;
    };
    // Each capacity is one word short of the figure: 4 for the point, 12 for the polygons and the
    // sphere, 20 for the line.
    const Case cases[] = {{apGenPoint, 3}, {apGenPolygon, 11}, {apGenPolygon3P, 11}, {apGenMoveRotLine, 19}, {apGenSphere, 11}};
    for (const Case& c : cases) {
        figgentest::rec().waits = 0;
        azerr = 0;
        EXPECT_EQ(run(c.gen, c.capacity, {{-1, 1, 1, 2, 3}}), 1);
        EXPECT_EQ(azerr, 1);
        EXPECT_EQ(words_, 0);
        EXPECT_EQ(figgentest::rec().waits, 0);
        EXPECT_EQ(buffer_[0], -7.0);
        // The early failure must go through the restoring path as well: this check needs a
        // recorded height mode of 1 and at least one clearing of the guidance line.
        expectRestored();
    }
}

TEST_F(Generators, EscCancelsAndAControlClickIsHandedOn)
{
    // Entering with mode 1 lets expectRestored(1) tell the caller's value put back from a plain
    // switch to 0.
    figgentest::rec().overlayMode = 1;
    ASSERT_EQ(run(apGenPoint, 4, {{-1, 10, 1, 1, 0}, {5, 30, 0, 0, 0, {}, 27}}), 0);
    EXPECT_EQ(words_, 0);
    // The scripted escapeAsCancel turns code 30 into 3 because the event's key value is 27; with
    // 65, as in the last run of this test, the code stays 30.
    EXPECT_EQ(event_, 3) << "Esc is a cancel";
    expectRestored(1);

    // A menu click: no figure, the event left for the command line.
    ASSERT_EQ(run(apGenPoint, 4, {{-1, 10, 1, 1, 0}, {7, 10, 0, 0, 0}, {12, 1, 0, 0, 0}}), 0);
    // Code 10 from source 7 is passed over. Code 1 from source 12 ends the run, and both numbers
    // come back unchanged.
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(source_, 12);
    EXPECT_EQ(event_, 1);
    // A key other than Esc switches the preview mode off and waits again.
    ASSERT_EQ(run(apGenPoint, 4, {{5, 30, 0, 0, 0, {}, 65}, {-1, 1, 7, 8, 9}}), 0);
    EXPECT_EQ(words_, 4);
}

TEST_F(Generators, ThePreviewModeIsPutBackOffAfterEachPreview)
{
    figgentest::rec().overlayMode = 0;
    ASSERT_EQ(run(apGenPoint, 4, {{-1, 10, 1, 1, 0}, {-1, 1, 1, 1, 0}}), 0);
    // on for the wait, off after the preview, on for the next wait, restored.
    EXPECT_EQ(figgentest::rec().modeSets, (std::vector<int32_t>{1, 0, 1, 0}));
}

TEST_F(Generators, AKeyedInPointTakesTheWindowUnderTheCursorOrTheLastOne)
{
    figgentest::rec().planes[3][9] = 0;
    figgentest::rec().planes[3][10] = -1;
    figgentest::rec().planes[3][11] = 0;  // window 3's normal is -y
    // State 3 locks the radius in row 1, so the centre alone is enough for a preview that shows
    // which plane was used.
    apParamKeyStates[1] = 3;
    figgentest::rec().underCursor = 403;
    ASSERT_EQ(run(apGenPolygon, 12, {{52, 31, 0, 0, 0}, {-1, 999}}), 0);
    ASSERT_FALSE(figgentest::rec().overlays.empty());
    // Words 8 to 10 of a 3D polygon are its normal. The other windows keep 0, 0, 1, so a -1 in
    // word 9 can come only from window 3.
    EXPECT_EQ(figgentest::rec().overlays.back()[9], -1.0) << "window 3's plane";
    // Over no view window: the last window a generator saw (3 here).
    figgentest::rec().underCursor = 0;
    // Without this clearing, back() could still find the first run's preview and pass.
    figgentest::rec().overlays.clear();
    ASSERT_EQ(run(apGenPolygon, 12, {{52, 31, 0, 0, 0}, {-1, 999}}), 0);
    ASSERT_FALSE(figgentest::rec().overlays.empty());
    EXPECT_EQ(figgentest::rec().overlays.back()[9], -1.0);
}

TEST_F(Generators, APolygonByItsRadiusPoint)
{
    FigDimMode = 2;
    // State 2 is the free radius the rows start with, so this run needs a centre and then a radius
    // point.
    ASSERT_EQ(apParamKeyStates[1], 2);
    ASSERT_EQ(run(apGenPolygon, 7, {{-1, 10, 9, 9}, {-1, 1, 0, 0}, {-1, 10, 0, 0}, {-1, 1, 3, 4}}), 0);
    ASSERT_EQ(words_, 7);
    EXPECT_EQ(headerCode32(&buffer_[0]), 10124);
    EXPECT_EQ(headerCount(&buffer_[0]), 6);
    // After the header come the vertex (3, 4), the centre (0, 0), the radius sqrt(9 + 16) = 5, and
    // the 5 sides of the starting row.
    EXPECT_EQ((std::vector<double>(buffer_.begin() + 1, buffer_.begin() + 7)),
              (std::vector<double>{3, 4, 0, 0, 5, 5}));
    // The measured radius is also written back to its row.
    EXPECT_EQ(apParamValuesD[1], 5.0);
    EXPECT_TRUE(figgentest::rec().overlays.empty()) << "free radius: no preview in stage 1, none on the centre";
    EXPECT_EQ(figgentest::rec().rubber, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(figgentest::rec().guides, (std::vector<int32_t>{31, 33}));
    expectRestored();
}

TEST_F(Generators, APolygonFinishesOnATypedRadius)
{
    apParamValuesD[1] = 250;
    apParamValuesI[8] = 6;
    std::vector<figgentest::Ev> events = {{-1, 1, 10, 20, 30}, {290, 1, 0, 0, 0, {1}}};
    // The row was typed, so it is locked when the table reports it.
    figgentest::rec().events.clear();
    // The scripted appmnt reports keys but leaves their states alone. This one sets row 1 to 3
    // during the call, so the generator starts with a free radius and finds it locked when the
    // change is reported.
    struct Lock {
        static void appmnt(int32_t, int32_t*, int32_t* key, int32_t* more)
        {
            apParamKeyStates[1] = 3;
            *key = 1;
            *more = 0;
        }
    };
    kv::figgen::Hooks h = figgentest::scriptedHooks();
    h.appmnt = Lock::appmnt;
    kv::figgen::setHooks(&h);
    ASSERT_EQ(run(apGenPolygon, 12, events), 0);
    ASSERT_EQ(words_, 12);
    EXPECT_EQ(source_, -1) << "the command line must take the figure";
    // With no radius point picked, the vertex goes along the plane's first axis: 10 + 250 = 260.
    // The closing 6 is the side count set in row 8.
    EXPECT_EQ((std::vector<double>(buffer_.begin() + 1, buffer_.begin() + 12)),
              (std::vector<double>{260, 20, 30, 10, 20, 30, 250, 0, 0, 1, 6}));
    expectRestored();
}

TEST_F(Generators, APolygonOfALockedRadiusFollowsTheWorkPlane)
{
    apParamKeyStates[1] = 3;
    apParamValuesD[1] = 100;
    // Window 2 stands on the xz plane: first axis x, normal -y.
    double* p = figgentest::rec().planes[2];
    // A plane is stored as origin, first axis, second axis and normal, three numbers each. Making
    // the second axis z gives x cross z = -y for the normal, which keeps the frame right-handed.
    p[6] = 0, p[7] = 0, p[8] = 1, p[9] = 0, p[10] = -1, p[11] = 0;
    ASSERT_EQ(run(apGenPolygon, 12, {{-2, 10, 1, 1, 1}, {-2, 1, 5, 0, 0}}), 0);
    ASSERT_EQ(words_, 12);
    EXPECT_EQ((std::vector<double>(buffer_.begin() + 1, buffer_.begin() + 12)),
              (std::vector<double>{105, 0, 0, 5, 0, 0, 100, 0, -1, 0, 5}));
    // A locked radius is previewed already while the centre is being chosen, unlike the free one.
    EXPECT_EQ(figgentest::rec().overlays.size(), 1u);
}

TEST_F(Generators, APolygonIgnoresARadiusAlongTheNormalAndStepsBackOnCancel)
{
    // Points (0, 0, 7) and (0, 0, 0.0001) have no distance from the centre within the plane, so
    // they are asked again. Cancel then drops the centre, and (1, 1, 0) to (1, 4, 0) gives radius
    // 3.
    ASSERT_EQ(run(apGenPolygon, 12,
                  {{-1, 1, 0, 0, 0}, {-1, 1, 0, 0, 7}, {-1, 1, 0, 0, 0.0001}, {-1, 3}, {-1, 1, 1, 1, 0},
                   {-1, 1, 1, 4, 0}}),
              0);
    ASSERT_EQ(words_, 12);
    EXPECT_EQ(buffer_[4], 1.0) << "the second centre";
    EXPECT_EQ(buffer_[7], 3.0);
    EXPECT_EQ((std::vector<double>(buffer_.begin() + 8, buffer_.begin() + 11)), (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(figgentest::rec().rubber, (std::vector<int32_t>{1, 0, 1, 0}));
}

TEST_F(Generators, APolygonOnThreePointsTakesItsPlaneFromTheThird)
{
    // The normal follows vertex cross q. For q = (0, -5, 0) that is (0, 0, -50), turned over to
    // +z; for (0, 0, 5) it is (0, -50, 0), which is square to the work plane's normal and stays
    // -y.
    struct Case {
        double q[3];
        double normal[3];
    };
    // Centre 0, vertex (10,0,0); the normal leans to the work plane's side.
    const Case cases[] = {
        {{0, 5, 0}, {0, 0, 1}},   {{0, -5, 0}, {0, 0, 1}}, {{0, 0, 5}, {0, -1, 0}},
        {{20, 0, 0}, {0, 0, 1}},  // on the radius line: the work-plane normal
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(apGenPolygon3P, 12,
                      {{-1, 10, 3, 3, 3}, {-1, 1, 0, 0, 0}, {-1, 1, 10, 0, 0}, {-1, 1, c.q[0], c.q[1], c.q[2]}}),
                  0);
        ASSERT_EQ(words_, 12);
        EXPECT_EQ((std::vector<double>(buffer_.begin() + 1, buffer_.begin() + 8)),
                  (std::vector<double>{10, 0, 0, 0, 0, 0, 10}));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(buffer_[8 + i], c.normal[i], 1e-12) << c.q[0] << c.q[1] << c.q[2];
        EXPECT_EQ(buffer_[11], 5.0);
        EXPECT_EQ(figgentest::rec().shown, 0) << "the segment preview stayed up";
        expectRestored();
    }
    // apGenPolygon keeps its radius in row 1 instead.
    EXPECT_EQ(apParamValuesD[0], 10.0) << "the radius stays in row 0";
}

TEST_F(Generators, APolygonOnThreePointsStepsBackOnCancel)
{
    ASSERT_EQ(run(apGenPolygon3P, 12,
                  {{-1, 1, 0, 0, 0}, {-1, 1, 10, 0, 0}, {-1, 3}, {-1, 1, 0, 20, 0}, {-1, 1, 5, 5, 0}}),
              0);
    ASSERT_EQ(words_, 12);
    EXPECT_EQ(buffer_[2], 20.0) << "the vertex chosen again";
    EXPECT_EQ(buffer_[7], 20.0);
    // Cancel dropped only the vertex, not the centre. (0, 20, 0) cross (5, 5, 0) points to -z, so
    // the normal is turned over here too.
    EXPECT_EQ(buffer_[10], 1.0);
    ASSERT_EQ(run(apGenPolygon3P, 12, {{-1, 1, 0, 0, 0}, {-1, 1, 10, 0, 0}, {-1, 3}, {-1, 9}, {-1, 3}}), 0);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(figgentest::rec().shown, 0);
    FigDimMode = 2;
    EXPECT_EQ(run(apGenPolygon3P, 12, {{-1, 1, 0, 0, 0}}), 6);
    EXPECT_EQ(event_, -1);
}

TEST_F(Generators, AWindowWithoutAWorkPlaneLaysFiguresOnTheWorldAxes)
{
    for (double& v : figgentest::rec().planes[1]) v = 0;
    ASSERT_EQ(run(apGenMoveRotLine, 20, {{-1, 1, 0, 0, 0}}), 0);
    ASSERT_EQ(words_, 20);
    // These are the words a world plane gives in the next test; the zero axes used as they stand
    // would put this point on the centre.
    EXPECT_EQ((std::vector<double>(buffer_.begin() + 9, buffer_.begin() + 12)),
              (std::vector<double>{5000, 0, 5000}));
}

TEST_F(Generators, AMoveRotateLineFromTheStartingRows)
{
    ASSERT_EQ(run(apGenMoveRotLine, 20, {{-1, 10, 9, 9, 9}, {-1, 1, 0, 0, 0}}), 0);
    ASSERT_EQ(words_, 20);
    const double* b = buffer_.data();
    EXPECT_EQ(headerCode32(b), 20);
    EXPECT_EQ(headerCount(b), 19);
    EXPECT_EQ(headerCode32(b + 1), 2);
    EXPECT_EQ(headerCount(b + 1), 3);
    EXPECT_EQ(headerCode32(b + 5), 6);
    EXPECT_EQ(headerCount(b + 5), 6);
    const std::vector<double> rest(b + 2, b + 5);
    EXPECT_EQ(rest, (std::vector<double>{5000, 0, 0}));
    // Words 6-11 are the line's two ends, 12-17 the centre and a point 5000 above it along the
    // normal. Words 1-4 repeat the line's first end as a nested point.
    EXPECT_EQ((std::vector<double>(b + 6, b + 18)),
              (std::vector<double>{5000, 0, 0, 5000, 0, 5000, 0, 0, 0, 0, 0, 5000}));
    EXPECT_DOUBLE_EQ(b[18], 2 * M_PI);
    EXPECT_EQ(b[19], 1.0);
    EXPECT_EQ(figgentest::rec().overlays.size(), 1u);
    expectRestored();

    apParamValuesD[7] = 3000;  // R2 < R1 leans the line inward
    ASSERT_EQ(run(apGenMoveRotLine, 20, {{-1, 1, 0, 0, 0}}), 0);
    EXPECT_EQ(buffer_[9], 3000.0);

    FigDimMode = 2;
    EXPECT_EQ(run(apGenMoveRotLine, 20, {{-1, 1, 0, 0, 0}}), 6);
    EXPECT_EQ(event_, -1);
    EXPECT_EQ(azerr, 6);
    expectRestored();
}

TEST_F(Generators, ASphereByASurfacePointOrTheLockedRadius)
{
    ASSERT_EQ(run(apGenSphere, 12, {{-1, 1, 0, 0, 0}, {-1, 10, 0, 0, 0}, {-1, 1, 3, 4, 0}}), 0);
    ASSERT_EQ(words_, 12);
    EXPECT_EQ(headerCode32(&buffer_[0]), 128);
    EXPECT_EQ(headerCount(&buffer_[0]), 11);
    EXPECT_EQ(buffer_[7], 5.0);
    EXPECT_EQ(apParamValuesD[2], 5.0);
    // The axis must not run along the radius. The plane's normal serves for (3, 4, 0), but not for
    // a surface point straight above the centre, as in the next run.
    EXPECT_EQ((std::vector<double>(buffer_.begin() + 8, buffer_.begin() + 11)), (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(figgentest::rec().keyTexts, (std::vector<int32_t>{2}));
    EXPECT_TRUE(figgentest::rec().overlays.empty()) << "a surface point on the centre shows nothing";
    expectRestored();

    // A surface point straight above: the axis is the plane's first axis.
    ASSERT_EQ(run(apGenSphere, 12, {{-1, 1, 0, 0, 0}, {-1, 1, 0, 0, 2}}), 0);
    EXPECT_EQ((std::vector<double>(buffer_.begin() + 8, buffer_.begin() + 11)), (std::vector<double>{1, 0, 0}));

    // With the radius locked one press is enough: the surface point is 1 + 10 = 11 along the first
    // axis, and the 0.5 of row 41 becomes the last word.
    apParamKeyStates[2] = 3;
    apParamValuesD[2] = 10;
    apParamValuesD[41] = 0.5;
    ASSERT_EQ(run(apGenSphere, 12, {{-1, 1, 1, 1, 1}}), 0);
    EXPECT_EQ((std::vector<double>(buffer_.begin() + 1, buffer_.begin() + 12)),
              (std::vector<double>{11, 1, 1, 1, 1, 1, 10, 0, 0, 1, 0.5}));
}

TEST_F(Generators, ARectangleOnThreePoints)
{
    // Only the direction from a to b counts, not its length of 10: c's foot on that line, (4, 0,
    // 0), becomes the second corner.
    const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0}, c[3] = {4, 5, 0};
    double out[12];
    ASSERT_EQ(apRectFrom3Points(a, b, c, out), 0);
    EXPECT_EQ((std::vector<double>(out, out + 12)), (std::vector<double>{0, 0, 0, 4, 0, 0, 4, 5, 0, 0, 5, 0}));
    // Equal first points give no direction, so the call answers 1.
    EXPECT_EQ(apRectFrom3Points(a, a, c, out), 1);
}

}  // namespace
