// The pick loop on a fake plan window with scripted point input: clicks,
// boxes, cancelled boxes, early moves and what every exit puts back.
#include <gtest/gtest.h>

#include <vector>

#include "edit/outlines.h"
#include "edit/selection.h"
#include "editinput_fixture.h"
#include "input/height.h"
#include "view/table.h"

namespace {

using edittest::rec;
using edittest::Step;

class PickLoopTest : public edittest::EditInputWindows {
protected:
    void SetUp() override
    {
        EditInputWindows::SetUp();
        ASSERT_EQ(fake(1, 3, 1), 1);
        kv::view::table().viewScale[0] = 1.0;  // one unit a pixel
    }
    struct Outcome {
        int32_t status, window, event, count;
        std::vector<int32_t> numbers;
    };
    Outcome run(std::vector<Step> steps)
    {
        rec().steps.assign(steps.begin(), steps.end());
        Outcome o{};
        std::vector<int32_t> buffer(10);
        o.window = 0;
        o.event = 0;
        o.status = b0PickLoop(&o.window, &o.event, buffer.data(), 10, &o.count);
        o.numbers.assign(buffer.begin(), buffer.begin() + std::max(o.count, 0));
        return o;
    }
};

TEST_F(PickLoopTest, ClicksPickTheFirstCandidateOfThePress)
{
    mySetMotionEvents(0);
    // Press and release 1 pixel apart on nothing.
    Outcome o = run({at(1, 0, 0), at(4, 1, 0)});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.event, 1);
    EXPECT_EQ(o.count, 0);
    // On elements: the press's first candidate, whatever the release hits.
    o = run({at(1, 0, 0, 0, {77, 78}), at(10, 1, 1), at(4, 2, 0, 0, {90})});
    EXPECT_EQ(o.event, 1);
    EXPECT_EQ(o.numbers, std::vector<int32_t>{77});
    EXPECT_EQ(o.window, -1);
}

TEST_F(PickLoopTest, CancelledBoxesWaitForANewPick)
{
    mySetMotionEvents(0);
    // A right press while dragging cancels the box; the next click counts.
    Outcome o = run({at(1, 0, 0, 0, {5}), at(10, 30, 30), at(3, 30, 30), at(1, 0, 0, 0, {6}), at(4, 0, 0)});
    EXPECT_EQ(o.event, 1);
    EXPECT_EQ(o.numbers, std::vector<int32_t>{6});
    // A move with the left button up (a lost release) cancels the box too.
    o = run({at(1, 0, 0, 0, {5}), at(10, 30, 30, 0, {}, 0), at(999, 0, 0)});
    EXPECT_EQ(o.event, 999);
    EXPECT_EQ(o.count, 0);
}

TEST_F(PickLoopTest, ADraggedBoxEndsWithEvent4)
{
    Outcome o = run({at(1, 0, 0, 0, {5}), at(10, 20, 20), at(4, 50, 50)});
    EXPECT_EQ(o.event, 4);
    EXPECT_EQ(o.count, 0);  // nothing is indexed in the window
}

TEST_F(PickLoopTest, EarlyMovesEndTheLoopOnlyWhenMovesWereOn)
{
    mySetMotionEvents(0);
    Outcome o = run({at(10, 5, 5), at(1, 0, 0, 0, {8}), at(4, 0, 0)});
    EXPECT_EQ(o.event, 1);
    EXPECT_EQ(o.numbers, std::vector<int32_t>{8});
    mySetMotionEvents(1);
    o = run({at(10, 5, 5), at(1, 0, 0, 0, {8}), at(4, 0, 0)});
    EXPECT_EQ(o.event, 10);
    EXPECT_EQ(o.count, 0);
}

TEST_F(PickLoopTest, EveryExitPutsTheSwitchesBack)
{
    const std::vector<std::vector<Step>> scripts = {
        {at(999, 0, 0)},
        {at(1, 0, 0), at(4, 1, 0)},
        {at(1, 0, 0), at(10, 20, 20), at(4, 50, 50)},
        {at(1, 0, 0), at(10, 20, 20), at(999, 0, 0)},
    };
    for (const auto& script : scripts) {
        aqSetHoldFlag(1);
        aosdmd(1);
        mySetMotionEvents(0);
        mySetButtonUpEvents(0);
        run(script);
        int32_t hold = 0, motion = -1, buttonUp = -1;
        aqGetHoldFlag(&hold);
        myGetMotionEvents(&motion);
        myGetButtonUpEvents(&buttonUp);
        EXPECT_EQ(hold, 1);
        EXPECT_EQ(kv::edit::overlayMode(), 1);
        aosdmd(0);
        EXPECT_EQ(motion, 0);
        EXPECT_EQ(buttonUp, 0);
    }
}

}  // namespace
