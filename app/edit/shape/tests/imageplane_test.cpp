// The image-plane edit on a 10 x 5 plane in the plan window whose view is
// the model: its handles dragged, the plane moved, and the ways out.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "edit/edithooks.h"
#include "edits_fixture.h"
#include "shape/imageplane.h"
#include "shell/undo.h"
#include "solid/outline.h"
#include "view/table.h"

namespace imageplane_test {

using namespace shapetest;

// Handed out as a reference to a function-local static so that the hooks in SetUp, which capture
// nothing, can still reach it. The id is raised before it is given out, so the first handle of a
// test is 9001 and nextId() - 9000 counts the handles made so far.
int32_t& nextId()
{
    static int32_t n = 0;
    return n;
}
// The balance of handles on screen: one up for each preview shown, down by the count passed to
// each deletion. A test that ends at 0 has seen as many handles taken away as were shown.
int32_t& shownHandles()
{
    static int32_t n = 0;
    return n;
}

// The corner points of a figure's face.
Words corners(const Words& s)
{
    // Goes from element to element by their own lengths, so a coordinate is never taken for a
    // header.
    for (size_t pos = 0; pos < s.size(); pos += size_t(kv::db::elementWords(s.data() + pos)))
        if (kv::db::headerCode16(s.data() + pos) == 25) {
            // The face holds a second header right after its own, and that one's count is the
            // number of coordinates. They start two words in: four corners give count 12, the
            // words pos + 2 to pos + 13.
            const int32_t values = kv::db::headerCount(s.data() + pos + 1);
            return Words(s.begin() + long(pos) + 2, s.begin() + long(pos) + 2 + values);
        }
    // No face in the stream gives an empty list, which no expected list of corners equals.
    return {};
}

class ImagePlane : public Dialogs {
protected:
    void SetUp() override
    {
        Dialogs::SetUp();
        nextId() = 9000;
        shownHandles() = 0;
        // Starts from the hooks in force and replaces just the two for handles, so the others keep
        // working as the base fixture left them.
        kv::edit::EditInputHooks s = kv::edit::editInputHooks();
        s.aoTempShowPreview = [](const double*, int32_t, int32_t* id) {
            *id = ++nextId();
            ++shownHandles();
            return int32_t{0};
        };
        s.aodelp = [](const int32_t*, int32_t n) { shownHandles() -= n; };
        kv::edit::setEditInputHooks(&s);
        // The corners run from the origin: (0, 0), (10, 0), (10, 5), (0, 5). The expected lists
        // below keep this order, so a mirrored or rotated result would not match.
        plane_ = file(StreamBuilder().faceN(25, 8, {0, 0, 0, 10, 0, 0, 10, 5, 0, 0, 5, 0}, {0, 0, 1}).build());
    }
    void TearDown() override
    {
        kv::edit::setEditInputHooks(nullptr);
        Dialogs::TearDown();
    }
    // Runs the edit on the plane; the figure and picked figure out.
    int32_t edit(int32_t* figure, int32_t* picked, int32_t* event = nullptr)
    {
        int32_t window = -1, e = 0;
        const int32_t r = b0TPlanEdit(figure, &window, &e, picked);
        if (event) *event = e;
        return r;
    }
    // Appends to the script instead of replacing it. A test that runs the edit more than once must
    // clear inputs() first.
    static void add(const std::vector<Input>& more) { inputs().insert(inputs().end(), more.begin(), more.end()); }

    int32_t plane_ = 0;
};

TEST_F(ImagePlane, ACornerDraggedToTwiceItsDistanceScalesAboutTheOppositeCorner)
{
    // The corner opposite (10, 5) is (0, 0) and stays put. The drag ends at (20, 10), twice as far
    // from it, so both sides double.
    add(drag(10, 5, 20, 10, {plane_}));
    add({eventOf(3)});
    int32_t figure = plane_, picked = 0, event = 0;
    EXPECT_EQ(edit(&figure, &picked, &event), 0);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(figure, plane_);
    expectWords(corners(read(plane_)), {0, 0, 0, 20, 0, 0, 20, 10, 0, 0, 10, 0});
    EXPECT_EQ(lastCaption(), "変形-イメージ面拡大・縮小");
    EXPECT_EQ(shownHandles(), 0);
}

TEST_F(ImagePlane, AnEdgeDraggedPastTheOppositeOneGivesTheSmallestFactor)
{
    // The edge handle of the edge at y 0, about the middle of the edge at
    // y 5, dragged above it.
    add(drag(5, 0, 5, 8, {plane_}));
    add({eventOf(3)});
    int32_t figure = plane_, picked = 0;
    EXPECT_EQ(edit(&figure, &picked), 0);
    // The factor stops at 0.1 instead of turning negative: 10 x 5 becomes 1 x 0.5 about the fixed
    // point (5, 5), so x runs from 4.5 to 5.5 and y from 4.5 to 5.
    expectWords(corners(read(plane_)), {4.5, 4.5, 0, 5.5, 4.5, 0, 5.5, 5, 0, 4.5, 5, 0});
}

// The pick returns only the face: the handle comes from how near the press
// lands to a corner or an edge middle, within the pick aperture.
TEST_F(ImagePlane, APressNearAHandleWithinTheApertureTakesIt)
{
    struct Case {
        const char* name;
        // Pixels per model unit. The press at (9.5, 5) is 0.5 units from the corner: half a pixel
        // at scale 1, which takes the handle, but 5 pixels at scale 10, which falls outside the
        // aperture and moves the plane by (10, 5).
        double scale;
        double x1, y1, x2, y2;
        Words corners;
    } cases[] = {
        {"near a corner: scaled about the opposite one", 1.0, 9.5, 5, 19.5, 10, {0, 0, 0, 20, 0, 0, 20, 10, 0, 0, 10, 0}},
        {"as near at ten pixels a unit: moved", 10.0, 9.5, 5, 19.5, 10, {10, 5, 0, 20, 5, 0, 20, 10, 0, 10, 10, 0}},
        {"near an edge middle: scaled about the opposite middle", 1.0, 5.4, 0.3, 5.4, -5,
         {-5, -5, 0, 15, -5, 0, 15, 5, 0, -5, 5, 0}},
        {"inside, away from the handles: moved", 1.0, 3, 2, 4, 3, {1, 1, 0, 11, 1, 0, 11, 6, 0, 1, 6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Words original = read(plane_);
        kv::view::table().viewScale[0] = c.scale;
        inputs().clear();
        add(drag(c.x1, c.y1, c.x2, c.y2, {plane_}));
        add({eventOf(3)});
        int32_t figure = plane_, picked = 0;
        EXPECT_EQ(edit(&figure, &picked), 0);
        expectWords(corners(read(plane_)), c.corners);
        // One step back must restore the whole stream, which also gives the next case the same
        // plane to start from.
        undo_back(1);
        expectWords(read(plane_), original);
    }
}

TEST_F(ImagePlane, FiveMovesAreOneStepAndAScaleAfterThemASecond)
{
    const int32_t start = undo_step_number();
    // Each press follows the plane: after i moves its left edge is at x = 10 * i, and the press
    // lands 2 units inside it. Five drags of 10 add up to 50.
    for (int32_t i = 0; i < 5; ++i) add(drag(2 + 10 * i, 2, 12 + 10 * i, 2, {plane_}));
    add(drag(60, 5, 70, 10, {plane_}));  // the corner now at (60, 5)
    add({eventOf(3)});
    int32_t figure = plane_, picked = 0;
    EXPECT_EQ(edit(&figure, &picked), 0);
    EXPECT_EQ(lastCaption(), "変形-イメージ面拡大・縮小");
    undo_back(1);
    // Undoing the scale leaves all five moves in place, so the scale was a step of its own.
    expectWords(corners(read(plane_)), {50, 0, 0, 60, 0, 0, 60, 5, 0, 50, 5, 0});
    EXPECT_EQ(lastCaption(), "変形-イメージ面移動");
    undo_back(1);
    expectWords(corners(read(plane_)), {0, 0, 0, 10, 0, 0, 10, 5, 0, 0, 5, 0});
    int32_t canUndo = 0, canRedo = 0;
    undo_state(&canUndo, &canRedo);
    // After two steps back nothing of this edit may remain. Undo is still possible only if there
    // were steps before it began.
    EXPECT_EQ(canUndo, start > 0 ? 1 : 0);
}

// A plan window picks a face by its edges only: a press inside gives no
// keys, and is still the plane's.
TEST_F(ImagePlane, ADragInsideThatPicksNothingMovesThePlaneAndItsHandlesComeBack)
{
    // The empty key list stands for a press that picked nothing. The travel from (2, 2) to (12, 3)
    // moves the plane by (10, 1).
    add(drag(2, 2, 12, 3, {}));
    add({eventOf(3)});
    int32_t figure = plane_, picked = 0;
    EXPECT_EQ(edit(&figure, &picked), 0);
    EXPECT_EQ(figure, plane_);
    expectWords(corners(read(plane_)), {10, 1, 0, 20, 1, 0, 20, 6, 0, 10, 6, 0});
    EXPECT_EQ(lastCaption(), "変形-イメージ面移動");
    EXPECT_EQ(nextId() - 9000, 16) << "eight handles at the start and eight again after the move";
    EXPECT_EQ(shownHandles(), 0);
}

TEST_F(ImagePlane, APressAndReleaseOnOnePixelChangesNothing)
{
    const int32_t start = undo_step_number();
    // The press is on the corner handle, but without travel there is neither a new shape nor an
    // undo step.
    add(drag(10, 5, 10, 5, {plane_}));
    add({eventOf(3)});
    int32_t figure = plane_, picked = 0;
    EXPECT_EQ(edit(&figure, &picked), 0);
    expectWords(corners(read(plane_)), {0, 0, 0, 10, 0, 0, 10, 5, 0, 0, 5, 0});
    EXPECT_EQ(undo_step_number(), start);
}

TEST_F(ImagePlane, WaysOut)
{
    const int32_t other = file(StreamBuilder().seg(30, 30, 40, 40).build());
    struct Case {
        const char* name;
        std::vector<Input> script;
        int32_t figure, picked, event;
    } cases[] = {
        {"a click outside on another figure", {at(30, 30, {other})}, plane_, other, 1},
        {"a click on empty space", {at(50, 50)}, 0, 0, 1},
        {"a press in a sub-window", {eventOf(1, 230)}, plane_, 0, 1},
        {"the program ends", {eventOf(999)}, plane_, 0, 999},
    };
    for (const Case& c : cases) {
        inputs().clear();
        add(c.script);
        // picked starts at -1, a value no case expects, so the 0 in the table shows that the edit
        // wrote it.
        int32_t figure = plane_, picked = -1, event = 0;
        EXPECT_EQ(edit(&figure, &picked, &event), 0) << c.name;
        EXPECT_EQ(figure, c.figure) << c.name;
        EXPECT_EQ(picked, c.picked) << c.name;
        EXPECT_EQ(event, c.event) << c.name;
        EXPECT_EQ(shownHandles(), 0) << c.name;
    }
}

TEST_F(ImagePlane, WithoutAFigureTheUserPicksAPlaneAndOtherFiguresAreNotTaken)
{
    const int32_t line = file(StreamBuilder().seg(0, 0, 10, 10).build());
    // The first click finds only the line and must be passed over. The second finds the line ahead
    // of the plane, and the plane is still the one taken.
    add({at(0, 0, {line}), at(5, 2, {line, plane_}), eventOf(3)});
    int32_t figure = 0, picked = 0;
    EXPECT_EQ(edit(&figure, &picked), 0);
    EXPECT_EQ(figure, plane_);
    // An empty script shows that the edit went on past the refused click and read through to the
    // closing event.
    EXPECT_TRUE(inputs().empty());
}

}  // namespace imageplane_test
