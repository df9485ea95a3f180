// The standard editor loop through the point and distance-text editors:
// drags, clicks, cancels, numeric entries and the undo copy they leave, and
// what every way out of an editor puts back.
#include <gtest/gtest.h>

#include <cstring>

#include "figset/params.h"
#include "input/height.h"
#include "mode_fixture.h"
#include "transform/editors.h"
#include "transform/panels.h"
#include "window/events.h"

namespace editor_cases {

using transformtest::Event;
using transformtest::key;
using transformtest::move;
using transformtest::releaseAt;
using transformtest::Words;

class Editors : public transformtest::ModeTest {
protected:
    // The editor entered by a press at (x, y) on the element's own
    // highlight (or, with event -1, waiting); the switches of its exit
    // checked.
    int32_t run(BqEditorFn editor, double x, double y, int32_t event = 1)
    {
        int32_t motion = 0;
        myGetMotionEvents(&motion);
        const int32_t keys = ParamShownKeys.count;
        source = -1;
        this->event = event;
        point[0] = x, point[1] = y, point[2] = 0;
        picked = bqClassTable.pickIds[0];
        const int32_t r = editor(bqEditState.stream, bqEditState.streamCapacity, &bqEditState.streamLength, 0,
                                 bqClassTable.pickIds[0], &source, &this->event, point, &picked);
        int32_t after = 0, mode = 0, state = 0;
        double record[6] = {};
        myGetMotionEvents(&after);
        aqGetHeightMode(&mode);
        aqGetHeightState(&state, record);
        EXPECT_EQ(after, motion);
        EXPECT_EQ(mode, 1);
        EXPECT_EQ(state, 1);
        EXPECT_FALSE(isOpen(295));
        EXPECT_EQ(ParamShownKeys.count, keys);
        return r;
    }
    int32_t source = 0, event = 0, picked = 0;
    double point[3] = {};
};

// A drag of a point with vector moves its position; the vector and every
// other word stay bit for bit; the stream before it is the undo copy.
TEST_F(Editors, ADragMovesThePointAndKeepsItsVector)
{
    editing("( 3 1 2 0 0.1 0.7 0.3 3 4 0 0 1 0 )");
    const Words before = edited();
    s.events = {move(4, 4), releaseAt(8, 9), key(13)};
    EXPECT_EQ(run(bqh002, 1, 2), 0);
    Words expected = before;
    expected[1] = 8, expected[2] = 9, expected[3] = 0;
    const Words after = edited();
    ASSERT_EQ(after.size(), expected.size());
    EXPECT_EQ(std::memcmp(after.data(), expected.data(), sizeof(double) * after.size()), 0);
    EXPECT_EQ(bqEditState.undoCount, 1);
    EXPECT_EQ(bqEditState.undoLength, static_cast<int32_t>(before.size()));
    EXPECT_EQ(Words(undo.begin(), undo.begin() + bqEditState.undoLength), before);
    EXPECT_EQ(event, 30);
}

// A release within a pixel of the press is a click; a right press (and a
// left one) while dragging puts the handle back; neither records a step.
TEST_F(Editors, AClickAndACancelledDragChangeNothing)
{
    const std::vector<std::vector<Event>> ways = {
        {releaseAt(1.5, 2)},
        {move(6, 7), Event{-1, 3, 6, 7}},
        {move(6, 7), Event{-1, 1, 6, 7}},
        {move(6, 7), key(27)},
    };
    for (const auto& way : ways) {
        editing("( 3 1 2 0 0 1 0 3 4 0 0 1 0 )");
        const Words before = edited();
        s.events.assign(way.begin(), way.end());
        s.events.push_back(key(13));
        EXPECT_EQ(run(bqh002, 1, 2), 0);
        const Words after = edited();
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(std::memcmp(after.data(), before.data(), sizeof(double) * after.size()), 0);
        EXPECT_EQ(bqEditState.undoCount, 0);
    }
}

// A 2D point moves in x and y; the panel shows two axes.
TEST_F(Editors, A2DPointMovesInItsPlane)
{
    editing("( 10002 1 2 )");
    s.events = {move(3, 3), Event{-1, 4, 5, 6, 7}, key(13)};
    EXPECT_EQ(run(bqh002, 1, 2), 0);
    EXPECT_EQ(edited(), (Words{edited()[0], 5, 6}));
    EXPECT_EQ(entryPanelValues.axisCount, 2);
}

// A relative entry after a drag moves the handle to the grabbed point plus
// the values and records nothing: the undo copy is still the stream before
// the drag. At the grabbed point an entry is a step of its own.
TEST_F(Editors, ANumericEntryCountsFromTheGrabbedPoint)
{
    editing("( 2 1 2 0 )");
    const Words before = edited();
    entryRelative = 1;
    s.entries = {0};
    s.entered[0] = 10;
    s.events = {move(4, 4), releaseAt(5, 6), Event{295, 1}, key(13)};
    EXPECT_EQ(run(bqh002, 1, 2), 0);
    EXPECT_EQ(edited(), (Words{before[0], 11, 2, 0}));
    EXPECT_EQ(bqEditState.undoCount, 1);
    EXPECT_EQ(Words(undo.begin(), undo.begin() + bqEditState.undoLength), before);

    editing("( 2 1 2 0 )");
    s.entries = {0};
    s.events = {Event{295, 1}, key(13)};
    EXPECT_EQ(run(bqh002, 1, 2, -1), 0);
    EXPECT_EQ(edited(), (Words{before[0], 11, 2, 0}));
    EXPECT_EQ(bqEditState.undoCount, 1);
    EXPECT_EQ(Words(undo.begin(), undo.begin() + bqEditState.undoLength), before);
}

// A press on another element's highlight ends the editor with the press
// left for the mode; so do Esc, a right press and a queued command.
TEST_F(Editors, TheEventsAnEditorLeavesToTheMode)
{
    struct Case {
        Event e;
        int32_t event, picked;
    };
    Event other{-1, 1, 9, 9};
    other.picked = 777;
    const Case cases[] = {
        {other, 1, 777}, {key(27), 30, 0}, {Event{-1, 3}, 3, 0}, {Event{0, 999}, 999, 0}, {Event{94, 1}, 1, 0}};
    for (const Case& c : cases) {
        editing("( 2 1 2 0 )");
        s.events = {c.e};
        EXPECT_EQ(run(bqh002, 0, 0, -1), 0);
        EXPECT_EQ(event, c.event);
        EXPECT_EQ(picked, c.picked);
        EXPECT_EQ(bqEditState.undoCount, 0);
    }
}

// The distance text's point is the second word after the header; every
// other word stays as it was over several drags.
TEST_F(Editors, ADistanceTextKeepsEveryOtherWord)
{
    editing("( 148 i:21:0 1 2 0 ( 47 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1 "
            "i:0:5 s:HELLO ) )");
    const Words before = edited();
    s.events = {move(3, 3), releaseAt(4, 5), key(13)};
    EXPECT_EQ(run(bqh148, 1, 2), 0);
    s.events = {move(5, 5), releaseAt(7, 8), key(13)};
    EXPECT_EQ(run(bqh148, 4, 5), 0);
    const Words after = edited();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[2], 7);
    EXPECT_EQ(after[3], 8);
    for (size_t i = 0; i < after.size(); ++i)
        if (i < 2 || i > 4) {
            EXPECT_EQ(std::memcmp(&after[i], &before[i], 8), 0) << "word " << i;
        }
    EXPECT_EQ(bqEditState.undoCount, 2);
}

}  // namespace editor_cases
