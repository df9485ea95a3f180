// The image-plane edit on a 10 x 5 plane in the plan window whose view is
// the model: its handles dragged, the plane moved, and the ways out.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "edit/inputservices.h"
#include "edits_fixture.h"
#include "shape/imageplane.h"
#include "shell/undo.h"
#include "solid/outline.h"

namespace imageplane_test {

using namespace shapetest;

int32_t& nextId()
{
    static int32_t n = 0;
    return n;
}
int32_t& shownHandles()
{
    static int32_t n = 0;
    return n;
}

// The corner points of a figure's face.
Words corners(const Words& s)
{
    for (size_t pos = 0; pos < s.size(); pos += size_t(kv::db::elementWords(s.data() + pos)))
        if (kv::db::headerCode16(s.data() + pos) == 25) {
            const int32_t values = kv::db::headerCount(s.data() + pos + 1);
            return Words(s.begin() + long(pos) + 2, s.begin() + long(pos) + 2 + values);
        }
    return {};
}

class ImagePlane : public Dialogs {
protected:
    void SetUp() override
    {
        Dialogs::SetUp();
        nextId() = 9000;
        shownHandles() = 0;
        EditInputServices s = b0EditInputServices();
        s.aoTempShowPreview = [](const double*, int32_t, int32_t* id) {
            *id = ++nextId();
            ++shownHandles();
            return int32_t{0};
        };
        s.aodelp = [](const int32_t*, int32_t n) { shownHandles() -= n; };
        b0SetEditInputServices(&s);
        plane_ = file(StreamBuilder().faceN(25, 8, {0, 0, 0, 10, 0, 0, 10, 5, 0, 0, 5, 0}, {0, 0, 1}).build());
    }
    void TearDown() override
    {
        b0SetEditInputServices(nullptr);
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
    // The id of handle i in the n-th showing of the handles (0 the first).
    static int32_t handle(int32_t i, int32_t showing = 0) { return 9001 + 8 * showing + i; }
    // The place (0-3) of a corner among the outline's first four points,
    // which name the handles; -1 when it is none of them.
    int32_t cornerAt(double x, double y)
    {
        const Words s = read(plane_);
        Words out(1000);
        int32_t written = 0;
        if (a8gtl(s.data(), int32_t(s.size()), out.data(), 1000, &written) != 0) return -1;
        for (int32_t i = 0; i < 4; ++i)
            if (std::fabs(out[size_t(1 + 3 * i)] - x) < 1e-9 && std::fabs(out[size_t(2 + 3 * i)] - y) < 1e-9) return i;
        return -1;
    }
    static void add(const std::vector<Input>& more) { inputs().insert(inputs().end(), more.begin(), more.end()); }

    int32_t plane_ = 0;
};

TEST_F(ImagePlane, ACornerDraggedToTwiceItsDistanceScalesAboutTheOppositeCorner)
{
    const int32_t k = cornerAt(10, 5);
    ASSERT_GE(k, 0);
    add(drag(10, 5, 20, 10, {handle(k)}));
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
    const int32_t a = cornerAt(0, 0), b = cornerAt(10, 0);
    ASSERT_TRUE(a >= 0 && b >= 0);
    const int32_t edge = (b == (a + 1) % 4) ? a : b;
    add(drag(5, 0, 5, 8, {handle(4 + edge)}));
    add({eventOf(3)});
    int32_t figure = plane_, picked = 0;
    EXPECT_EQ(edit(&figure, &picked), 0);
    expectWords(corners(read(plane_)), {4.5, 4.5, 0, 5.5, 4.5, 0, 5.5, 5, 0, 4.5, 5, 0});
}

TEST_F(ImagePlane, FiveMovesAreOneStepAndAScaleAfterThemASecond)
{
    const int32_t start = undo_step_number();
    const int32_t k = cornerAt(10, 5);
    ASSERT_GE(k, 0);
    for (int32_t i = 0; i < 5; ++i) add(drag(2 + 10 * i, 2, 12 + 10 * i, 2, {plane_}));
    add(drag(60, 5, 70, 10, {handle(k, 5)}));  // that corner, now at (60, 5)
    add({eventOf(3)});
    int32_t figure = plane_, picked = 0;
    EXPECT_EQ(edit(&figure, &picked), 0);
    EXPECT_EQ(lastCaption(), "変形-イメージ面拡大・縮小");
    undo_back(1);
    expectWords(corners(read(plane_)), {50, 0, 0, 60, 0, 0, 60, 5, 0, 50, 5, 0});
    EXPECT_EQ(lastCaption(), "変形-イメージ面移動");
    undo_back(1);
    expectWords(corners(read(plane_)), {0, 0, 0, 10, 0, 0, 10, 5, 0, 0, 5, 0});
    int32_t canUndo = 0, canRedo = 0;
    undo_state(&canUndo, &canRedo);
    EXPECT_EQ(canUndo, start > 0 ? 1 : 0);
}

TEST_F(ImagePlane, APressAndReleaseOnOnePixelChangesNothing)
{
    const int32_t start = undo_step_number();
    add(drag(10, 5, 10, 5, {handle(cornerAt(10, 5))}));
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
    add({at(0, 0, {line}), at(5, 2, {line, plane_}), eventOf(3)});
    int32_t figure = 0, picked = 0;
    EXPECT_EQ(edit(&figure, &picked), 0);
    EXPECT_EQ(figure, plane_);
    EXPECT_TRUE(inputs().empty());
}

}  // namespace imageplane_test
