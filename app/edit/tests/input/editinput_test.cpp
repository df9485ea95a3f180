// The move, mirror and scale inputs on a fake plan window with scripted
// point input: result codes, parameters, the drag set and the preview.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "edit/editinput.h"
#include "editinput_fixture.h"
#include "view/table.h"

namespace {

using edittest::rec;
using edittest::Step;

class EditInputTest : public edittest::EditInputWindows {
protected:
    void SetUp() override
    {
        EditInputWindows::SetUp();
        ASSERT_EQ(fake(1, 3, 1), 1);
        kv::view::table().viewScale[0] = 1.0;
    }
    struct Outcome {
        int32_t code, source, event, picked;
        double result[12];
        double point[3];
    };
    using Input = int32_t (*)(int32_t*, int32_t*, int32_t*, int32_t*, double*, double*, const int32_t*,
                              const int32_t*, int32_t*, const int32_t*, int32_t*);
    Outcome run(Input input, std::vector<Step> steps, std::vector<int32_t> selection, int32_t hint = 0,
                int32_t mode = 1)
    {
        rec().steps.assign(steps.begin(), steps.end());
        Outcome o{};
        const int32_t count = static_cast<int32_t>(selection.size());
        std::vector<int32_t> picked(10);
        const int32_t capacity = 10;
        o.code = input(&mode, &hint, &o.source, &o.event, o.point, o.result, selection.data(), &count, picked.data(),
                       &capacity, &o.picked);
        return o;
    }
    static Step key(int32_t code)
    {
        Step s;
        s.event = 30;
        s.key = code;
        return s;
    }
};

TEST_F(EditInputTest, MoveDragGivesTheVector)
{
    Outcome o = run(b0inp1, {at(1, 0, 0), at(10, 25, 0), at(10, 50, 0), at(4, 50, 0)}, {5});
    EXPECT_EQ(o.code, -1);
    EXPECT_DOUBLE_EQ(o.result[0], 50);
    EXPECT_DOUBLE_EQ(o.result[1], 0);
    EXPECT_DOUBLE_EQ(o.result[2], 0);
    rec().ctrl = 1;
    o = run(b0inp1, {at(1, 0, 0), at(10, 25, 0), at(10, 50, 0), at(4, 50, 0)}, {5});
    EXPECT_EQ(o.code, -2);
}

TEST_F(EditInputTest, DeleteKeyAndPicks)
{
    EXPECT_EQ(run(b0inp1, {key(127)}, {5}).code, -3);
    // With nothing selected the Delete key only shows the guidance again.
    EXPECT_EQ(run(b0inp1, {key(127), at(999, 0, 0)}, {}).code, 0);
    // A Shift release on empty space without movement: a pick of nothing.
    rec().shift = 1;
    Outcome o = run(b0inp1, {at(1, 0, 0), at(4, 0.5, 0)}, {});
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.picked, 0);
}

TEST_F(EditInputTest, ALostReleaseGoesBackToWaiting)
{
    Outcome o = run(b0inp1, {at(1, 0, 0), at(10, 25, 0), at(10, 30, 0, 0, {}, 0), at(999, 0, 0)}, {5});
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(EditInputState.dragCount, 0);
}

TEST_F(EditInputTest, TheDragSetHoldsTheSelectionOnlyWhileDragging)
{
    run(b0inp1, {at(1, 0, 0), at(10, 10, 0), at(10, 20, 0), at(10, 30, 0), at(4, 30, 0)}, {5, 6}, 1);
    // The snapped points after the first move see both elements in motion.
    ASSERT_EQ(rec().dragCountsSeen.size(), 4u);
    EXPECT_EQ(rec().dragCountsSeen[0], 0);
    EXPECT_EQ(rec().dragCountsSeen[1], 2);
    EXPECT_EQ(rec().dragCountsSeen[3], 2);
    EXPECT_EQ(EditInputState.dragCount, 0);
    EXPECT_EQ(b0DropMoving(5), 0);
    // The preview was placed by the vector at the later moves.
    ASSERT_FALSE(rec().placements.empty());
    EXPECT_DOUBLE_EQ(rec().placements.back()[0], 30);
}

TEST_F(EditInputTest, FailuresNeverReturnZero)
{
    kv::edit::InputHooks h{};
    h.aqPick = [](int32_t*, int32_t*, double*, int32_t*, int32_t, int32_t*) { return int32_t{2}; };
    kv::edit::setInputHooks(&h);
    for (int32_t before : {0, 2}) {
        azerr = before;
        const Outcome o = run(b0inp1, {}, {5});
        EXPECT_EQ(o.code, before == 0 ? 10 : 20);
    }
    azerr = 0;
}

TEST_F(EditInputTest, MirrorPlaneStandsOnTheDragLine)
{
    // The plan's work plane: normal +z.
    const Outcome o = run(b0inp3, {at(1, 0, 0), at(10, 5, 5), at(4, 10, 10)}, {5});
    ASSERT_EQ(o.code, -1);
    EXPECT_DOUBLE_EQ(o.result[0], 0);
    EXPECT_NEAR(std::fabs(o.result[3]), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(std::fabs(o.result[4]), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(o.result[5], 0, 1e-12);
    EXPECT_NEAR(o.result[3] + o.result[4], 0, 1e-12);
}

}  // namespace

namespace {

TEST_F(EditInputTest, MirrorWithoutAWorkPlaneNormalNeitherPreviewsNorEnds)
{
    kv::view::table().workPlane[0] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
    const Outcome o = run(b0inp3, {at(1, 0, 0), at(10, 5, 5), at(4, 10, 10), at(999, 0, 0)}, {5}, 1);
    EXPECT_EQ(o.code, 0);  // the drop went back to waiting; the end of input ended it
    EXPECT_TRUE(rec().placements.empty());
}

}  // namespace
