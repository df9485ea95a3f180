// The axis handle, the rotate input, the scale input and the reference-point
// input on fake windows with scripted input and typing.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "db/stream.h"
#include "edit/editinput.h"
#include "edit/notice.h"
#include "editinput_fixture.h"
#include "view/table.h"

namespace {

using edittest::rec;
using edittest::Step;

std::deque<std::string>& typing()
{
    static std::deque<std::string> t;
    return t;
}
std::vector<int32_t>& messages()
{
    static std::vector<int32_t> m;
    return m;
}
int32_t& openPanel()
{
    static int32_t p = 0;
    return p;
}

class HandleTest : public edittest::EditInputWindows {
protected:
    void SetUp() override
    {
        EditInputWindows::SetUp();
        typing().clear();
        messages().clear();
        openPanel() = 0;
        ASSERT_EQ(fake(1, 3, 1), 1);
        ASSERT_EQ(fake(2, 1, 1), 2);  // a sheet window
        awCurWin = 1;
        kv::view::table().viewScale[0] = 1.0;
        kv::view::table().drawScale[0] = 1.0;
        kv::edit::InputHooks h{};
        h.aqPick = [](int32_t* source, int32_t* code, double* point, int32_t* keys, int32_t capacity,
                      int32_t* count) { return edittest::takeStep(source, code, point, keys, capacity, count); };
        h.aqPointSnap = [](int32_t* source, int32_t* code, double* point) {
            return edittest::takeStep(source, code, point, nullptr, 0, nullptr);
        };
        h.myEventLButton = [](int32_t* down) { *down = rec().lbutton; };
        h.windowOpenState = [](int32_t n, int32_t* state) { *state = n == openPanel() ? 1 : 0; };
        h.eventCell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
            *n = openPanel();
            *p = *f = *row = *column = 1;
        };
        h.keyNumber = [](int32_t, int32_t n, int32_t, int32_t, int32_t, int32_t, const char*, int32_t, char* buffer,
                         int32_t capacity, int32_t* length, int32_t* outN, int32_t* outCode) {
            if (typing().empty()) return int32_t{1};
            const std::string t = typing().front();
            typing().pop_front();
            *length = std::min(static_cast<int32_t>(t.size()), capacity);
            std::memcpy(buffer, t.data(), static_cast<size_t>(*length));
            *outN = n;
            *outCode = -1;
            return int32_t{0};
        };
        kv::edit::setInputHooks(&h);
        kv::edit::setMessageSinkForTest([](const char*, int32_t number, int32_t) { messages().push_back(number); });
        // A handle at the origin on the plan's axes, radius 3, Z selected.
        const double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::copy(frame, frame + 12, EditInputState.handleFrame);
        EditInputState.handleRadius = 3;
        EditInputState.selectedAxis = 3;
    }
    void TearDown() override
    {
        kv::edit::setMessageSinkForTest(nullptr);
        EditInputWindows::TearDown();
    }
    struct Outcome {
        int32_t code, picked;
        double result[12];
    };
    using Input = int32_t (*)(int32_t*, int32_t*, int32_t*, int32_t*, double*, double*, const int32_t*,
                              const int32_t*, int32_t*, const int32_t*, int32_t*);
    Outcome run(Input input, std::vector<Step> steps, std::vector<int32_t> selection, int32_t hint = 0)
    {
        rec().steps.assign(steps.begin(), steps.end());
        Outcome o{};
        int32_t mode = 1, source = 0, event = 0;
        double point[3] = {};
        const int32_t count = static_cast<int32_t>(selection.size()), capacity = 10;
        std::vector<int32_t> picked(10);
        o.code = input(&mode, &hint, &source, &event, point, o.result, selection.data(), &count, picked.data(),
                       &capacity, &o.picked);
        return o;
    }
    static int32_t refInput(int32_t*, int32_t* hint, int32_t* source, int32_t* event, double* point, double* result,
                            const int32_t* numbers, const int32_t* count, int32_t* picked, const int32_t* capacity,
                            int32_t* pickedCount)
    {
        return b0inpa(hint, source, event, point, result, numbers, count, picked, capacity, pickedCount);
    }
    static Step panelPress(int32_t panel)
    {
        Step s;
        s.source = panel;
        s.event = 1;
        return s;
    }
};

TEST_F(HandleTest, SelectedAxisIsLongAndSheetsShowTheCentreOnly)
{
    double lines[21];
    int32_t words = 0;
    b0AxisHandleLines(3, EditInputState.handleFrame, 3, lines, 21, &words);
    ASSERT_EQ(words, 21);
    // X: -2R/3 to +2R; Z (selected): -2R to +4R.
    EXPECT_DOUBLE_EQ(lines[1], -2);
    EXPECT_DOUBLE_EQ(lines[4], 6);
    EXPECT_DOUBLE_EQ(lines[14 + 3], -6);
    EXPECT_DOUBLE_EQ(lines[14 + 6], 12);
    int32_t ids[4] = {};
    b0AxisHandleShow(3, EditInputState.handleFrame, 3, ids);
    EXPECT_EQ(std::count(rec().calls.begin(), rec().calls.end(), "preview 13"), 1);
    EXPECT_EQ(std::count(rec().calls.begin(), rec().calls.end(), "preview 14"), 3);
    rec().calls.clear();
    awCurWin = 2;
    b0AxisHandleShow(3, EditInputState.handleFrame, 3, ids);
    EXPECT_EQ(rec().calls.back(), "preview 13");
    EXPECT_EQ(std::count(rec().calls.begin(), rec().calls.end(), "preview 14"), 0);
    EXPECT_EQ(ids[1], 0);
}

TEST_F(HandleTest, ClicksSelectAxesAndDragsMoveTheHandle)
{
    b0AxisHandleShow(3, EditInputState.handleFrame, 3, EditInputState.handleIds);
    const int32_t yLine = EditInputState.handleIds[2];
    Outcome o = run(b0inp2, {at(1, 0, 3, 0, {yLine}), at(4, 0, 3), at(999, 0, 0)}, {5});
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(EditInputState.selectedAxis, 2);
    // The centre marker leaves the axis as it is; a drag of it moves the handle.
    const int32_t centre = EditInputState.handleIds[0];
    o = run(b0inp2, {at(1, 0, 0, 0, {centre}), at(10, 5, 0), at(10, 10, 0), at(4, 10, 0), at(999, 0, 0)}, {5});
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(EditInputState.selectedAxis, 2);
    EXPECT_DOUBLE_EQ(EditInputState.handleFrame[0], 10);
    EXPECT_TRUE(rec().placements.empty());  // nothing rotated
}

TEST_F(HandleTest, RotationDragsAndTypedAngles)
{
    // A quarter turn about Z through the handle centre.
    Outcome o = run(b0inp2, {at(1, 5, 0), at(10, 3, 3), at(10, 0, 5), at(4, 0, 5)}, {5}, 1);
    ASSERT_EQ(o.code, -1);
    EXPECT_NEAR(o.result[6], 90, 1e-9);
    EXPECT_DOUBLE_EQ(o.result[5], 100);
    ASSERT_FALSE(rec().placements.empty());
    // Both drag points on the axis: no preview change.
    rec().placements.clear();
    o = run(b0inp2, {at(1, 0, 0, 5), at(10, 0, 0, 7), at(10, 0, 0, 9), at(4, 0, 0, 9)}, {5}, 1);
    EXPECT_TRUE(rec().placements.empty());
    // Typed 90 and Enter.
    openPanel() = 234;
    typing() = {"90"};
    o = run(b0inp2, {panelPress(234)}, {5});
    ASSERT_EQ(o.code, -1);
    EXPECT_DOUBLE_EQ(o.result[6], 90);
    EXPECT_DOUBLE_EQ(o.result[0], 0);
    EXPECT_DOUBLE_EQ(o.result[5], 100);
}

TEST_F(HandleTest, ScaleFactorsAndTypedPercentages)
{
    // Without a box of the selection the reference distance is 1.
    kv::view::table().viewScale[0] = 10.0;  // ten pixels a unit: a unit's drag is a drag
    Outcome o = run(b0inp4, {at(1, 0, 0), at(10, 0.5, 0), at(4, 1, 0)}, {5});
    ASSERT_EQ(o.code, -1);
    EXPECT_DOUBLE_EQ(o.result[3], 1);
    o = run(b0inp4, {at(1, 0, 0), at(10, 1, 0), at(4, 2, 0)}, {5});
    EXPECT_DOUBLE_EQ(o.result[3], 2);
    // Back on the anchor the factor would be 0: taken as 1.
    o = run(b0inp4, {at(1, 0, 0), at(10, 4, 0), at(10, 0, 0), at(4, 0, 0)}, {5}, 1);
    ASSERT_FALSE(rec().placements.empty());
    EXPECT_DOUBLE_EQ(rec().placements.back()[12], 1);
    // Typed 0: refused, still waiting; typed 50: half size.
    openPanel() = 235;
    typing() = {"0", "50"};
    o = run(b0inp4, {panelPress(235), panelPress(235)}, {5});
    EXPECT_EQ(messages(), std::vector<int32_t>{4002});
    ASSERT_EQ(o.code, -1);
    EXPECT_DOUBLE_EQ(o.result[3], 0.5);
}

TEST_F(HandleTest, ReferenceStagesAndMarkers)
{
    // A stage-0 drag from the selection moves it and leaves P1 at the drop.
    Outcome o = run(refInput, {at(1, 0, 0, 0, {5}), at(10, 5, 0), at(10, 10, 0), at(4, 10, 0)}, {5});
    ASSERT_EQ(o.code, -1);
    EXPECT_DOUBLE_EQ(o.result[0], 10);
    EXPECT_EQ(EditInputState.refStage, 1);
    EXPECT_DOUBLE_EQ(EditInputState.refPoints[0], 10);
    const int32_t marker1 = EditInputState.refMarkerIds[0];
    EXPECT_NE(marker1, 0);
    // In stage 3, a press on P1's marker goes back to stage 0: the drag moves.
    EditInputState.refStage = 3;
    o = run(refInput, {at(1, 10, 0, 0, {marker1}), at(10, 15, 0), at(10, 20, 0), at(4, 20, 0)}, {5});
    ASSERT_EQ(o.code, -1);
    EXPECT_DOUBLE_EQ(o.result[0], 10);
    EXPECT_EQ(EditInputState.refStage, 1);
    // The right button ends the input and forgets the stage and markers.
    o = run(refInput, {at(3, 0, 0)}, {5});
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(EditInputState.refStage, 0);
    EXPECT_EQ(EditInputState.refMarkerIds[0], 0);
}

}  // namespace

namespace {

TEST_F(HandleTest, ClosedPanelAndTypedMoveRotate)
{
    // Closing the value panel while waiting ends the input with 3.
    openPanel() = 233;
    Step closed;
    closed.source = 233;
    closed.event = 15;
    EXPECT_EQ(run(b0inp1, {closed}, {5}).code, 3);
    // A typed angle with a zero vector: rotated copies in place about the
    // handle axis.
    openPanel() = 239;
    EditInputState.fieldValues[3] = 45;
    typing() = {"0"};
    rec().steps = {panelPress(239)};
    Outcome o{};
    int32_t hint = 0, source = 0, event = 0, count = 1, capacity = 10;
    double point[3] = {};
    const int32_t selection[1] = {5};
    int32_t picked[10];
    o.code = b0inpb(&hint, &source, &event, point, o.result, selection, &count, picked, &capacity, &o.picked);
    ASSERT_EQ(o.code, -1);
    EXPECT_DOUBLE_EQ(o.result[0], 0);
    EXPECT_DOUBLE_EQ(o.result[9], 45);
    EXPECT_DOUBLE_EQ(o.result[3], 0);
    EXPECT_DOUBLE_EQ(o.result[8], 100);  // centre + 100 x Z
}

}  // namespace
