// The edit command B0EDIT on a drawing with an undo journal: the selection
// rules, the actions as undo steps and their no-change cases, the clipboard
// and the command loop's reports.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "edit/editcmd.h"
#include "edit/redraw.h"
#include "edit/services.h"
#include "editcmd_fixture.h"
#include "shell/undo.h"

namespace edittest {
namespace {

using Numbers = std::vector<int32_t>;

class EditCommandTest : public EditCommandDrawing {};

TEST_F(EditCommandTest, SelectionRulesOfClicksBoxesAndEsc)
{
    const auto f = figures();
    ASSERT_GE(f.size(), 4u);
    Script& s = script();
    s.commands = {{3}};
    s.answers = {
        {1, -1, 1, {f[0]}},                 // a click selects
        {2, -1, 1, {f[0]}},                 // the add gesture on the only one deselects it
        {1, -1, 1, {f[0], f[1]}},           // a box selects two
        {2, -1, 4, {f[1], f[2], f[3]}},     // a box adds only the new ones
        {0, -1, 30, {}, {}, 27},            // Esc drops the selection
        {0, -1, 30, {}, {}, 27},            // Esc with nothing selected ends
        {1, -1, 1, {f[0]}},                 // never reached
    };
    EXPECT_EQ(run(0), 0);
    ASSERT_EQ(s.selections.size(), 6u);
    EXPECT_EQ(s.selections[1], Numbers{f[0]});
    EXPECT_EQ(s.selections[2], Numbers{});
    EXPECT_EQ(s.selections[3], (Numbers{f[0], f[1]}));
    EXPECT_EQ(s.selections[4], (Numbers{f[0], f[1], f[2], f[3]}));
    EXPECT_EQ(s.selections[5], Numbers{});
    EXPECT_EQ(s.answers.size(), 1u);
    EXPECT_EQ(EditSelection.count, 0);
}

TEST_F(EditCommandTest, MoveCopyAndDeleteAreOneUndoStepEach)
{
    const auto f = figures();
    const size_t before = allElements().size();
    Script& s = script();
    s.commands = {{3}};
    const int32_t start = undo_step_number();
    s.answers = {{1, -1, 1, {f[0]}}, {-1, -1, 4, {}, {1000, 0, 0}}};
    EXPECT_EQ(run(0), 0);
    EXPECT_EQ(caption(), "移動");
    const int32_t afterMove = undo_step_number();
    EXPECT_NE(afterMove, start);

    s.commands = {{3}};
    s.answers = {{1, -1, 1, {f[0]}}, {-2, -1, 4, {}, {1000, 0, 0}}};
    EXPECT_EQ(run(0), 0);
    EXPECT_EQ(caption(), "複写");
    EXPECT_EQ(allElements().size(), before + 1);

    s.commands = {{3}};
    s.answers = {{1, -1, 1, {f[1]}}, {-3, -1, 30, {}, {}, 127}};
    EXPECT_EQ(run(0), 0);
    EXPECT_EQ(caption(), "削除");
    EXPECT_EQ(allElements().size(), before);

    undo_back(1);
    EXPECT_EQ(allElements().size(), before + 1);
    EXPECT_EQ(caption(), "複写");
}

TEST_F(EditCommandTest, TransformsBelowTheToleranceRecordNoStep)
{
    const auto f = figures();
    struct Case {
        int32_t mode, subMode;
        std::vector<double> parameters;
    } cases[] = {
        {0, 0, {0.0001, 0, 0}},                           // move shorter than the tolerance
        {1, 2, {0, 0, 0, 0, 0, 1, 0.0001}},               // rotation by a tiny angle
        {1, 4, {0, 0, 0, 1.0}},                           // scale factor 1
    };
    for (const Case& c : cases) {
        Script& s = script();
        s.commands = {{3}};
        s.answers = {{1, -1, 1, {f[0]}}, {-1, -1, 4, {}, c.parameters}};
        const int32_t step = undo_step_number();
        EXPECT_EQ(run(c.mode, c.subMode), 0);
        EXPECT_EQ(undo_step_number(), step) << c.mode << " " << c.subMode;
    }
}

TEST_F(EditCommandTest, ClipboardCases)
{
    EditServices e{};
    e.b0cpst = [](int32_t*, int32_t, int32_t* count) {
        *count = 0;
        return int32_t{3};
    };
    b0SetEditServices(&e);
    const int32_t step = undo_step_number();
    const int32_t suspended = b0RedrawSuspended();
    EXPECT_EQ(run(18), 0);
    EXPECT_TRUE(reported(2901));
    EXPECT_EQ(undo_step_number(), step);
    EXPECT_EQ(b0RedrawSuspended(), suspended);

    messages().clear();
    script().answers = {{1, -1, 1, {1}}};
    EXPECT_EQ(run(16), 0);
    EXPECT_TRUE(reported(4005));
    EXPECT_EQ(script().answers.size(), 1u);  // the command ended at once
}

TEST_F(EditCommandTest, SelectionFullReports4004)
{
    std::vector<int32_t> many(kEditSelectionRoom + 1);
    for (size_t i = 0; i < many.size(); ++i) many[i] = 2000000 + int32_t(i);
    Script& s = script();
    s.commands = {{3}};
    s.answers = {{1, -1, 4, many}};
    EXPECT_EQ(run(0), 0);
    EXPECT_TRUE(reported(4004));
    EXPECT_EQ(s.selections.back().size(), size_t(kEditSelectionRoom));
}

TEST_F(EditCommandTest, CommandLoopReports)
{
    Script& s = script();
    // 21 arguments: 10024, the command ends with 9999 and nothing stops.
    s.commands = {{0, 807, std::vector<int32_t>(21, 0)}};
    EXPECT_EQ(run(0), 9999);
    EXPECT_TRUE(reported(10024));
    EXPECT_EQ(s.fatalStops, 0);

    // An unknown command: 10025.
    messages().clear();
    s.commands = {{0, 777}};
    EXPECT_NE(run(0), 0);
    EXPECT_TRUE(reported(10025));

    // 812 with two selected ends the command; 807 with none ends it too.
    const auto f = figures();
    s.commands = {{3}, {0, 812}, {0, 1}};
    s.answers = {{1, -1, 4, {f[0], f[1]}}};
    EXPECT_EQ(run(0), 0);
    EXPECT_EQ(s.commands.size(), 1u);

    // 808 and 809 do nothing here.
    s.commands = {{0, 808}, {0, 809}};
    EXPECT_EQ(run(0), 0);
    EXPECT_TRUE(s.commands.empty());
}

TEST_F(EditCommandTest, ModeThirteenWaitsForOneEvent)
{
    Script& s = script();
    s.commands = {};
    s.answers = {{0, 5, 1}};  // a toolkit event ends the command
    EXPECT_EQ(run(13), 0);
    EXPECT_TRUE(s.answers.empty());
    s.answers = {{0, -1, 999}};  // 999 goes back to the command loop
    s.commands = {{0, 816, {1}}};
    EXPECT_EQ(run(13), 0);
    EXPECT_TRUE(s.commands.empty());
}

TEST_F(EditCommandTest, ModeThreeDeletesWhatIsSelected)
{
    const auto f = figures();
    const size_t before = allElements().size();
    Script& s = script();
    s.commands = {{3}};
    s.answers = {{1, -1, 1, {f[2]}}};
    EXPECT_EQ(run(3), 0);
    EXPECT_EQ(allElements().size(), before - 1);
    EXPECT_EQ(caption(), "削除");
}

}  // namespace
}  // namespace edittest
