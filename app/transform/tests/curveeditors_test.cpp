// The point-list and arc editors on worked examples: vertices inserted,
// dragged, merged and rounded, segments moved, arcs reshaped by their
// handles; the class table is checked against a fresh walk after each run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "db/stream.h"
#include "figgen/params.h"
#include "figset/params.h"
#include "materials/api.h"
#include "mode_fixture.h"
#include "transform/curveeditors.h"
#include "transform/editors.h"
#include "window/events.h"

namespace curve_cases {

using transformtest::Command;
using transformtest::Event;
using transformtest::key;
using transformtest::move;
using transformtest::press;
using transformtest::releaseAt;
using transformtest::Words;

const Event kQueued{0, 999};

class CurveEditors : public transformtest::ModeTest {
protected:
    // The editor entered by a press at (x, y) on the element's highlight.
    int32_t run(BqEditorFn editor, double x, double y, int32_t event = 1, int32_t capacity = 0, int32_t word = 0)
    {
        source = -1;
        this->event = event;
        point[0] = x, point[1] = y, point[2] = 0;
        picked = bqClassTable.pickIds[0];
        const int32_t r =
            editor(bqEditState.stream, capacity > 0 ? capacity : bqEditState.streamCapacity, &bqEditState.streamLength,
                   word, bqClassTable.pickIds[0], &source, &this->event, point, &picked);
        int32_t mode = 0, state = 0;
        double record[6] = {};
        aqGetHeightMode(&mode);
        aqGetHeightState(&state, record);
        EXPECT_EQ(mode, 1);
        EXPECT_FALSE(isOpen(295));
        // After 5 the mode rebuilds the table itself.
        if (r != 5) {
            EXPECT_TRUE(tableMatchesStream());
        }
        return r;
    }
    ::testing::AssertionResult tableMatchesStream() const
    {
        std::vector<int32_t> levels(kClassTableEntries), words(kClassTableEntries), kinds(kClassTableEntries);
        int32_t count = 0;
        const BqEditState& st = bqEditState;
        if (bqClassWalk(st.stream, st.streamLength, levels.data(), words.data(), kinds.data(), kClassTableEntries,
                        &count) != 0)
            return ::testing::AssertionFailure() << "the stream no longer walks";
        const BqClassTable& t = bqClassTable;
        if (count != t.count) return ::testing::AssertionFailure() << t.count << " rows, the walk gives " << count;
        for (int32_t i = 0; i < count; ++i)
            if (words[size_t(i)] != t.words[i] || kinds[size_t(i)] != std::abs(t.kinds[i]))
                return ::testing::AssertionFailure() << "row " << i << " differs from the walk";
        return ::testing::AssertionSuccess();
    }
    bool boxSaysNumber(int32_t number) const { return boxSays(std::to_string(number)); }
    // The points of the element at word 0 (stride of its axes).
    std::vector<std::vector<double>> points(int axes = 3) const
    {
        const Words w = edited();
        std::vector<std::vector<double>> p;
        for (size_t i = 1; i + size_t(axes) <= w.size(); i += size_t(axes))
            p.emplace_back(w.begin() + long(i), w.begin() + long(i) + axes);
        return p;
    }
    int32_t source = 0, event = 0, picked = 0;
    double point[3] = {};
};

using P = std::vector<std::vector<double>>;

// A press on a segment puts a vertex there and drags it; a click there
// leaves stream and table as they were.
TEST_F(CurveEditors, APressOnASegmentInsertsTheVertexItDrags)
{
    editing("( 6 0 0 0 10 0 0 10 10 0 )");
    s.events = {move(5, 2), releaseAt(5, 3), key(13)};
    EXPECT_EQ(run(BQH006, 5, 0), 0);
    EXPECT_EQ(points(), (P{{0, 0, 0}, {5, 3, 0}, {10, 0, 0}, {10, 10, 0}}));
    EXPECT_EQ(bqEditState.undoCount, 1);

    editing("( 6 0 0 0 10 0 0 10 10 0 )");
    const Words before = edited();
    s.events = {releaseAt(5, 0), key(13)};
    EXPECT_EQ(run(BQH006, 5, 0), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_EQ(bqEditState.undoCount, 0);
}

// A vertex released on its neighbour is merged away; a closed triangle has
// no vertex to spare.
TEST_F(CurveEditors, AVertexDroppedOnItsNeighbourIsMergedUnlessTooFewRemain)
{
    // Not a rectangle, which would keep its corners.
    editing("( 6 0 0 0 10 0 0 10 10 0 0 12 0 )");
    s.events = {move(8, 5), releaseAt(10, 10), key(13)};
    EXPECT_EQ(run(BQH006, 10, 0), 0);
    EXPECT_EQ(points(), (P{{0, 0, 0}, {10, 10, 0}, {0, 12, 0}}));

    boxes.clear();
    editing("( 8 0 0 0 10 0 0 5 10 0 )");
    const Words before = edited();
    s.events = {move(8, 5), releaseAt(5, 10), key(13)};
    EXPECT_EQ(run(BQH006, 10, 0), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_TRUE(boxSaysNumber(10104));
}

// A repeated closing point follows the first point, whether the point is
// dragged or the last segment moved.
TEST_F(CurveEditors, ARepeatedClosingPointStaysOnTheFirst)
{
    const char* text = "( 8 0 0 0 10 0 0 12 10 0 0 10 0 0 0 0 )";
    editing(text);
    s.events = {move(-1, -1), releaseAt(-2, -3), key(13)};
    EXPECT_EQ(run(BQH006, 0, 0), 0);
    EXPECT_EQ(points().front(), (std::vector<double>{-2, -3, 0}));
    EXPECT_EQ(points().back(), (std::vector<double>{-2, -3, 0}));

    // Segment move armed, then the segment from (0,10) to the closing point.
    editing(text);
    s.commands = {{0, 1}};
    s.events = {kQueued, press(0, 5), move(1, 5), releaseAt(3, 5), key(13)};
    EXPECT_EQ(run(BQH006, 0, 0, -1), 0);
    EXPECT_EQ(points(), (P{{3, 0, 0}, {10, 0, 0}, {12, 10, 0}, {3, 10, 0}, {3, 0, 0}}));
}

// The segment move moves both ends by one vector, once; the next press on a
// segment inserts again.
TEST_F(CurveEditors, ASegmentMoveActsOnOneSegmentOnly)
{
    editing("( 6 0 0 0 10 0 0 10 10 0 )");
    s.commands = {{0, 1}};
    s.events = {kQueued,     press(10, 5), move(11, 6),      releaseAt(12, 7),
                press(6, 1), move(6, 0),   releaseAt(6, -2), key(13)};
    EXPECT_EQ(run(BQH006, 0, 0, -1), 0);
    EXPECT_EQ(points(), (P{{0, 0, 0}, {6, -2, 0}, {12, 2, 0}, {12, 12, 0}}));
    EXPECT_EQ(bqEditState.undoCount, 2);
}

// Rounding: an interior vertex becomes a composite with a fillet arc of the
// radius in key 1; an open end is left alone.
TEST_F(CurveEditors, ACornerIsRoundedIntoACompositeWithItsFillet)
{
    ASSERT_EQ(apParamValuesD[1], 5000.0);
    editing("( 6 0 0 0 20000 0 0 20000 20000 0 )");
    s.commands = {{0, 2}};
    s.events = {kQueued, press(20000, 0), key(13)};
    EXPECT_EQ(run(BQH006, 0, 0, -1), 5);
    const Words w = edited();
    EXPECT_EQ(kv::db::headerCode16(&w[0]), 22);
    bool arc = false;
    for (size_t i = 0; i + 11 < w.size(); ++i)
        if (kv::db::headerCode16(&w[i]) == 11 && std::fabs(std::fabs(w[i + 10]) - 5000.0) < 1e-6) arc = true;
    EXPECT_TRUE(arc);
    EXPECT_EQ(bqEditState.undoCount, 1);

    editing("( 6 0 0 0 20000 0 0 20000 20000 0 )");
    const Words before = edited();
    s.commands = {{0, 2}};
    s.events = {kQueued, press(0, 0), key(13)};
    EXPECT_EQ(run(BQH006, 0, 0, -1), 0);
    EXPECT_EQ(edited(), before);
}

// A word no program knows keeps the editor waiting; status 4 ends it.
TEST_F(CurveEditors, ProgramStatusesOfThePolylineEditor)
{
    editing("( 6 0 0 0 10 0 0 10 10 0 )");
    s.commands = {{2}};
    s.events = {kQueued, key(13)};
    EXPECT_EQ(run(BQH006, 0, 0, -1), 0);
    EXPECT_TRUE(s.commands.empty());
    s.commands = {{4}};
    s.events = {kQueued};
    EXPECT_EQ(run(BQH006, 0, 0, -1), 4);
}

// A vertex that does not fit in the stream is refused and the take kept.
TEST_F(CurveEditors, AnInsertionThatDoesNotFitIsRefused)
{
    editing("( 6 0 0 0 10 0 0 10 10 0 )");
    const Words before = edited();
    s.events = {key(13)};
    EXPECT_EQ(run(BQH006, 5, 0, 1, bqEditState.streamLength), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_TRUE(boxSaysNumber(10105));
}

// Points that carry values besides their coordinates (vectors, texture
// coordinates) get them anew where they land: a point left in place keeps its
// own, a point moved or inserted on an edge of the list as it was gets the
// values interpolated along that edge. A press on (5,0) inserts a vertex
// there first.
struct ValuesCase {
    const char* what;
    const char* text;
    int32_t word;  // the list's header
    int32_t axes, stride;
    double pressX, pressY, releaseX, releaseY;
    std::vector<double> expected;  // the list's values after the drag
};

TEST_F(CurveEditors, PerVertexValuesFollowTheMovedAndInsertedPoints)
{
    // A textured face: normal, then u = x / 10, v = y / 10.
    const char* face = "( 25 ( 15 0 0 0 0 0 1 0 0   10 0 0 0 0 1 1 0   10 10 0 0 0 1 1 1   0 10 0 0 0 1 0 1 ) 0 0 1 )";
    // Standalone lists with a different vector at each point.
    const char* closed = "( 9 0 0 0 1 0 0   10 0 0 0 1 0   10 10 0 0 0 1   0 10 0 1 1 1 )";
    const char* open = "( 7 0 0 0 1 0 0   10 0 0 0 1 0   10 10 0 0 0 1 )";
    const ValuesCase cases[] = {
        {"textured face, corner dragged onto the middle of its edge", face, 1, 3, 8, 10, 0, 10, 5, {0,   0,  0,  0,  0,
                                                                                                    1,   0,  0,  10, 5,
                                                                                                    0,   0,  0,  1,  1,
                                                                                                    0.5, 10, 10, 0,  0,
                                                                                                    0,   1,  1,  1,  0,
                                                                                                    10,  0,  0,  0,  1,
                                                                                                    0,   1}},
        {"textured face, vertex inserted and slid along its edge", face, 1, 3, 8, 5, 0, 7, 0, {0,  0,  0,   0,  0,  1,
                                                                                               0,  0,  7,   0,  0,  0,
                                                                                               0,  1,  0.7, 0,  10, 0,
                                                                                               0,  0,  0,   1,  1,  0,
                                                                                               10, 10, 0,   0,  0,  1,
                                                                                               1,  1,  0,   10, 0,  0,
                                                                                               0,  1,  0,   1}},
        {"closed list with vectors, corner dragged", closed, 0, 3, 6, 10, 0, 10, 5, {0, 0, 0,   1,   0,  0,  10, 5,
                                                                                     0, 0, 0.5, 0.5, 10, 10, 0,  0,
                                                                                     0, 1, 0,   10,  0,  1,  1,  1}},
        {"open list with vectors, vertex inserted", open, 0, 3, 6, 5, 0, 2.5, 0, {0, 0,    0,    1,  0,  0, 2.5, 0,
                                                                                  0, 0.75, 0.25, 0,  10, 0, 0,   0,
                                                                                  1, 0,    10,   10, 0,  0, 0,   1}},
        {"2D textured face, corner dragged",
         "( 10026 ( 10014 0 0 0 0  10 0 1 0  10 10 1 1  0 10 0 1 ) )",
         1,
         2,
         4,
         10,
         10,
         5,
         10,
         {0, 0, 0, 0, 10, 0, 1, 0, 5, 10, 0.5, 1, 0, 10, 0, 1}},
    };
    for (const ValuesCase& c : cases) {
        SCOPED_TRACE(c.what);
        editing(c.text);
        s.events = {move((c.pressX + c.releaseX) / 2, (c.pressY + c.releaseY) / 2), releaseAt(c.releaseX, c.releaseY),
                    key(13)};
        EXPECT_EQ(run(BQH006, c.pressX, c.pressY, 1, 0, c.word), 0);
        const Words w = edited();
        const double* list = w.data() + c.word;
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        ASSERT_EQ(kv::db::headerCount(list), int32_t(c.expected.size()));
        const std::vector<double> got(list + 1, list + 1 + c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-9) << "word " << i;
        EXPECT_EQ(bqEditState.undoCount, 1);
    }
}

// A 2D polyline is edited in x and y.
TEST_F(CurveEditors, A2DPolylineIsEditedInItsPlane)
{
    editing("( 10006 0 0 10 0 10 10 )");
    s.events = {move(11, 1), releaseAt(12, 2), key(13)};
    EXPECT_EQ(run(BQH006, 10, 0), 0);
    EXPECT_EQ(points(2), (P{{0, 0}, {12, 2}, {10, 10}}));
}

// Arc (10,0) -> (0,10) about (0,0), r +10.
const char* const kArc2D = "( 10011 10 0 0 10 0 0 10 1 )";

TEST_F(CurveEditors, AnArcEndDragIsASimilarityAboutTheOtherEnd)
{
    editing(kArc2D);
    s.events = {move(15, 0), releaseAt(20, 0), key(13)};
    EXPECT_EQ(run(bqh011, 10, 0), 0);
    const Words w = edited();
    EXPECT_NEAR(w[1], 20, 1e-9);
    EXPECT_NEAR(w[3], 0, 1e-9);
    EXPECT_NEAR(w[4], 10, 1e-9);
    const double r = 10 * std::sqrt(2.5);
    EXPECT_NEAR(std::hypot(w[5] - w[1], w[6] - w[2]), r, 1e-4);
    EXPECT_NEAR(std::hypot(w[5] - w[3], w[6] - w[4]), r, 1e-4);
    EXPECT_NEAR(w[7], r, 1e-4);
    EXPECT_EQ(bqEditState.undoCount, 1);
}

// An arc's editor has the parameter table rebuilt once its keys are
// registered, though the key list may be the one shown already: the values
// are this arc's. A polyline's editor leaves the table to its list.
TEST_F(CurveEditors, AnArcsEditorHasTheParameterTableRebuiltAndAPolylinesNot)
{
    static std::vector<int32_t> refreshes;
    MaterialsApi materials{};
    materials.apParamPanel = [] {
        refreshes.push_back(ParamPanelRefresh);
        ParamPanelRefresh = 0;
        return int32_t{0};
    };
    kv::lateTable<MaterialsApi>().install(&materials);
    for (const bool arc : {true, false}) {
        refreshes.clear();
        ParamPanelRefresh = 0;
        editing(arc ? kArc2D : "( 6 0 0 0 10 0 0 10 10 0 )");
        s.events = {key(13)};
        EXPECT_EQ(run(arc ? bqh011 : BQH006, 10, 0, -1), 0) << arc;
        EXPECT_EQ(std::count(refreshes.begin(), refreshes.end(), 1), arc ? 1 : 0) << arc;
    }
    kv::lateTable<MaterialsApi>().install(nullptr);
}

TEST_F(CurveEditors, AnArcCentreMovesOnlyAlongItsMidpointLine)
{
    editing(kArc2D);
    s.events = {move(3, 0), releaseAt(5, 0), key(13)};
    EXPECT_EQ(run(bqh011, 0, 0), 0);
    const Words w = edited();
    EXPECT_NEAR(w[5], 2.5, 1e-9);
    EXPECT_NEAR(w[6], 2.5, 1e-9);
    EXPECT_NEAR(w[7], std::sqrt(62.5), 1e-9);
    EXPECT_EQ((Words{w[1], w[2], w[3], w[4]}), (Words{10, 0, 0, 10}));
}

// The arc dragged through (0,-10) runs from its start through that point to
// its end: the same circle, now clockwise.
TEST_F(CurveEditors, AnArcDraggedByItsCurvePassesThroughThePointer)
{
    editing(kArc2D);
    const double h = 10 / std::sqrt(2.0);
    s.events = {move(5, -5), releaseAt(0, -10), key(13)};
    EXPECT_EQ(run(bqh011, h, h), 0);
    const Words w = edited();
    EXPECT_NEAR(w[5], 0, 1e-9);
    EXPECT_NEAR(w[6], 0, 1e-9);
    EXPECT_NEAR(w[7], -10, 1e-9);
}

// A 3D arc keeps its reference side: dragged across the chord the circle
// flips, the normal stays up and the radius turns negative.
TEST_F(CurveEditors, A3DArcKeepsItsNormalOnTheReferenceSide)
{
    editing("( 11 10 0 0 0 10 0 0 0 0 10 0 0 1 1 )");
    const double h = 10 / std::sqrt(2.0);
    s.events = {move(5, -5), releaseAt(0, -10), key(13)};
    EXPECT_EQ(run(bqh011, h, h), 0);
    const Words w = edited();
    EXPECT_NEAR(w[10], -10, 1e-9);
    EXPECT_NEAR(w[13], 1, 1e-9);
}

// A numeric entry after grabbing the curve changes nothing.
TEST_F(CurveEditors, ANumericEntryAfterGrabbingTheCurveChangesNothing)
{
    editing(kArc2D);
    const Words before = edited();
    const double h = 10 / std::sqrt(2.0);
    s.entries = {0};
    s.entered[0] = 3;
    s.events = {releaseAt(h, h), Event{295, 1}, Event{-1, 3}, key(13)};
    EXPECT_EQ(run(bqh011, h, h), 0);
    EXPECT_EQ(edited(), before);
}

// The rectangle (0,0) (10,0) (10,5) (0,5), closed.
const char* const kRect = "( 8 0 0 0 10 0 0 10 5 0 0 5 0 )";

// A corner drag keeps the sides at right angles: its neighbours follow
// along the sides, the opposite corner stays.
TEST_F(CurveEditors, ARectangleCornerDragMovesItsNeighboursAlongTheSides)
{
    editing(kRect);
    s.events = {move(12, 6), releaseAt(14, 8), key(13)};
    EXPECT_EQ(run(BQH006, 10, 5), 0);
    EXPECT_EQ(points(), (P{{0, 0, 0}, {14, 0, 0}, {14, 8, 0}, {0, 8, 0}}));
    EXPECT_EQ(bqEditState.undoCount, 1);

    // With a repeated closing point, a drag of P2 moves P1 and the closing
    // point with it.
    editing("( 8 0 0 0 10 0 0 10 5 0 0 5 0 0 0 0 )");
    s.events = {move(11, -1), releaseAt(12, -3), key(13)};
    EXPECT_EQ(run(BQH006, 10, 0), 0);
    EXPECT_EQ(points(), (P{{0, -3, 0}, {12, -3, 0}, {12, 5, 0}, {0, 5, 0}, {0, -3, 0}}));
}

// A side moves across itself only, whatever the drag; onto the opposite
// side it is refused and the rectangle restored.
TEST_F(CurveEditors, ARectangleSideMovesParallelAndNeverCollapses)
{
    editing(kRect);
    s.events = {move(6, 3), releaseAt(8, 7), key(13)};
    EXPECT_EQ(run(BQH006, 5, 0), 0);
    EXPECT_EQ(points(), (P{{0, 7, 0}, {10, 7, 0}, {10, 5, 0}, {0, 5, 0}}));

    editing("( 8 0 0 0 10 0 0 10 5 0 0 5 0 0 0 0 )");
    s.events = {move(-1, 3), releaseAt(-4, 1), key(13)};
    EXPECT_EQ(run(BQH006, 0, 2.5), 0);  // side 4, back to the closing point
    EXPECT_EQ(points(), (P{{-4, 0, 0}, {10, 0, 0}, {10, 5, 0}, {-4, 5, 0}, {-4, 0, 0}}));

    editing(kRect);
    const Words before = edited();
    s.events = {move(5, 3), releaseAt(5, 5), key(13)};
    EXPECT_EQ(run(BQH006, 5, 0), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_TRUE(boxSaysNumber(10104));
    EXPECT_EQ(bqEditState.undoCount, 0);
}

// POLY hands the rectangle to the polyline editor, which then drags one
// corner alone; the other two commands arm its modes.
TEST_F(CurveEditors, ARectangleHandedOverIsEditedWithoutTheConstraint)
{
    editing(kRect);
    s.commands = {{0, 3}};
    s.events = {kQueued, press(10, 5), move(12, 6), releaseAt(14, 8), key(13)};
    EXPECT_EQ(run(BQH006, 0, 0, -1), 0);
    EXPECT_EQ(points(), (P{{0, 0, 0}, {10, 0, 0}, {14, 8, 0}, {0, 5, 0}}));

    editing(kRect);
    EXPECT_EQ(run(BQH006A, 0, 0, -1), 0);  // left by the queued end
    s.commands = {{0, 1}};
    s.events = {kQueued};
    EXPECT_EQ(run(BQH006A, 0, 0, -1), 6);
    s.commands = {{0, 2}};
    s.events = {kQueued};
    EXPECT_EQ(run(BQH006A, 0, 0, -1), 7);
    s.commands = {{2}, {4}};
    s.events = {kQueued, kQueued};
    EXPECT_EQ(run(BQH006A, 0, 0, -1), 4);
    EXPECT_TRUE(s.commands.empty());
}

// Ellipse about (0,0), axis (1,0), a 5, b 3, its start point off the axis.
const char* const kEllipse2D = "( 10012 6 1 0 0 5 3 1 0 1 )";

TEST_F(CurveEditors, EnteringTheEllipseEditorPutsTheStartOnTheMajorEnd)
{
    editing(kEllipse2D);
    s.events = {key(13)};
    EXPECT_EQ(run(bqh012, 0, 0, -1), 0);
    const Words w = edited();
    EXPECT_EQ((Words{w[1], w[2]}), (Words{5, 0}));
}

// The curve refit passes the ellipse through the pointer at 45 degrees;
// a pointer on the major axis line is refused at the release.
TEST_F(CurveEditors, AnEllipseRefitThroughThePointer)
{
    editing(kEllipse2D);
    const double c = 1 / std::sqrt(2.0);
    s.events = {move(3, 3), releaseAt(3, 4), key(13)};
    EXPECT_EQ(run(bqh012, 5 * c, 3 * c), 0);
    Words w = edited();
    EXPECT_NEAR(w[5], 3 * std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(w[6], 4 * std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(w[7], 1, 1e-12);
    EXPECT_NEAR(w[1], 3 * std::sqrt(2.0), 1e-4);
    EXPECT_EQ(bqEditState.undoCount, 1);

    editing(kEllipse2D);
    s.events = {move(3, 3), releaseAt(4, 0), key(13)};
    EXPECT_EQ(run(bqh012, 5 * c, 3 * c), 0);
    w = edited();
    EXPECT_EQ((Words{w[5], w[6], w[7], w[8]}), (Words{5, 3, 1, 0}));
    EXPECT_TRUE(boxSaysNumber(10106));
    EXPECT_EQ(bqEditState.undoCount, 0);
}

// The minor end dragged past the major end makes b the larger, the axes
// unswapped; the minor axis line turns the ellipse towards the pointer.
TEST_F(CurveEditors, EllipseAxisEndsSetLengthsAndAxisLinesTurnIt)
{
    editing(kEllipse2D);
    s.events = {move(0, 5), releaseAt(0, 7), key(13)};
    EXPECT_EQ(run(bqh012, 0, 3), 0);
    Words w = edited();
    EXPECT_EQ((Words{w[5], w[6], w[7], w[8]}), (Words{5, 7, 1, 0}));

    editing(kEllipse2D);
    s.events = {move(-1, 1), releaseAt(-2, 0), key(13)};
    EXPECT_EQ(run(bqh012, 0, 1.5), 0);
    w = edited();
    EXPECT_NEAR(w[7], 0, 1e-12);
    EXPECT_NEAR(w[8], 1, 1e-12);
    EXPECT_EQ((Words{w[5], w[6]}), (Words{5, 3}));
    EXPECT_NEAR(w[1], 0, 1e-12);
    EXPECT_NEAR(w[2], 5, 1e-12);
}

// Elliptic arc of that ellipse from (5,0) to (0,3), in the plan and in a
// plane 10 above it.
struct EllipticArcCase {
    const char* text;
    int axes;
};
const EllipticArcCase kEllipticArcs[] = {
    {"( 10013 5 0 0 3 0 0 5 3 1 0 1 )", 2},
    {"( 13 5 0 10 0 3 10 0 0 10 5 3 1 0 0 0 0 1 1 )", 3},
};

// A slid end stays on the ellipse, on the ray towards the pointer; the
// pointer on the centre is refused.
TEST_F(CurveEditors, AnEllipticArcEndSlidesAlongItsEllipse)
{
    for (const EllipticArcCase& a : kEllipticArcs) {
        SCOPED_TRACE(a.text);
        const double z = a.axes == 3 ? 10 : 0;
        editing(a.text);
        s.events = {move(2, -1), Event{-1, kEvLeftUp, 3, -3, z}, key(13)};
        point[2] = z;
        source = -1;
        event = 1;
        point[0] = 2.5, point[1] = 0;
        picked = bqClassTable.pickIds[0];
        EXPECT_EQ(bqh013(bqEditState.stream, bqEditState.streamCapacity, &bqEditState.streamLength, 0,
                         bqClassTable.pickIds[0], &source, &event, point, &picked),
                  0);
        const Words w = edited();
        const double x = w[1], y = w[2];
        EXPECT_NEAR(x * x / 25 + y * y / 9, 1, 1e-6);
        EXPECT_NEAR(x, 15 / std::sqrt(34.0), 1e-6);
        EXPECT_NEAR(y, -x, 1e-9);
        if (a.axes == 3) {
            EXPECT_NEAR(w[3], 10, 1e-9);
        }
    }

    editing(kEllipticArcs[0].text);
    const Words before = edited();
    s.events = {releaseAt(0, 0), key(13)};
    EXPECT_EQ(run(bqh013, 2.5, 0), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_TRUE(boxSaysNumber(10106));
}

// The major axis line turns the whole arc about its centre, ends included.
TEST_F(CurveEditors, TheMajorAxisLineTurnsTheEllipticArc)
{
    editing(kEllipticArcs[0].text);
    s.events = {move(5, 5), releaseAt(0, 7), key(13)};
    EXPECT_EQ(run(bqh013, 7, 0), 0);
    const Words w = edited();
    const Words expected{0, 5, -3, 0, 0, 0, 5, 3, 0, 1};
    ASSERT_EQ(w.size(), 12u);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(w[i + 1], expected[i], 1e-9) << "word " << i + 1;
}

}  // namespace curve_cases
