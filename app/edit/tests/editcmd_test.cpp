// The edit command B0EDIT on a drawing with an undo journal: the selection
// rules, the actions as undo steps and their no-change cases, the clipboard
// and the command loop's reports.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/stream.h"
#include "edit/editcmd.h"
#include "edit/redraw.h"
#include "hlwa4/relation.h"
#include "layers/services.h"
#include "materials/api.h"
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
        {1, -1, 1, {f[0]}},              // a click selects
        {2, -1, 1, {f[0]}},              // the add gesture on the only one deselects it
        {1, -1, 1, {f[0], f[1]}},        // a box selects two
        {2, -1, 4, {f[1], f[2], f[3]}},  // a box adds only the new ones
        {0, -1, 30, {}, {}, 27},         // Esc drops the selection
        {0, -1, 30, {}, {}, 27},         // Esc with nothing selected ends
        {1, -1, 1, {f[0]}},              // never reached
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

TEST_F(EditCommandTest, ThePanelsEditTheSelectionsAttributesWhileThereIsOne)
{
    static std::vector<std::string> calls;
    calls.clear();
    MaterialsApi m = kv::materials::api();
    m.bcSetTexName2 = [](const int32_t*, int32_t) { calls.push_back("set 2"); };
    m.bcSetPanelMode = [](int32_t mode) { calls.push_back("mode " + std::to_string(mode)); };
    kv::lateTable<MaterialsApi>().install(&m);
    const auto f = figures();
    Script& s = script();
    s.commands = {{3}};
    s.answers = {
        {1, -1, 1, {f[0]}},       // selected: the panels take its attributes
        {2, -1, 4, {f[1]}},       // more of the selection: nothing new
        {0, -1, 30, {}, {}, 27},  // Esc drops the selection: the input attributes
        {0, -1, 30, {}, {}, 27},  // ends
    };
    EXPECT_EQ(run(0), 0);
    kv::lateTable<MaterialsApi>().install(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"set 2", "mode 1"}));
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
        {0, 0, {0.0001, 0, 0}},              // move shorter than the tolerance
        {1, 2, {0, 0, 0, 0, 0, 1, 0.0001}},  // rotation by a tiny angle
        {1, 4, {0, 0, 0, 1.0}},              // scale factor 1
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

// A paste, cut or copy is one action: the command goes back to selecting,
// whether or not the tool bar's 選択 was already the active tool, rather
// than acting again each time the program hands the mode back.
TEST_F(EditCommandTest, AClipboardActionIsTakenOnceAndTheCommandGoesBackToSelecting)
{
    static int pastes = 0;
    pastes = 0;
    EditServices e{};
    e.b0cpst = [](int32_t*, int32_t, int32_t* count) {
        ++pastes;
        *count = 0;
        return int32_t{0};
    };
    e.b0ccpy = [](const int32_t*, int32_t) { return int32_t{0}; };
    b0SetEditServices(&e);
    script().commands = {{3}, {3}};
    EXPECT_EQ(run(18), 0);
    EXPECT_EQ(pastes, 1);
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

int32_t& toolCalls()
{
    static int32_t n = 0;
    return n;
}

// Tools that pick for themselves but return at once without waiting: with
// 999 (the input has ended) or a status. Each is run once when no command
// text follows; command text in between runs it again.
TEST_F(EditCommandTest, PickingToolsThatReturnAtOnceDoNotTurnRound)
{
    struct Case {
        int32_t mode;
        int32_t status, event;
        std::deque<Command> commands;
        int32_t calls;
        size_t left;
    } cases[] = {
        {23, 0, 999, {{3}, {3}, {3}}, 1, 2},            // input ended
        {24, 5, 1, {{3}, {3}, {3}}, 1, 2},              // a status
        {26, 0, 999, {{3}, {3}}, 1, 1},                 // the image-plane edit
        {23, 0, 999, {{0, 816, {1}}, {3}, {3}}, 2, 0},  // a command came between
        {21, 1, 1, {{3}, {3}}, 1, 2},                   // failing with a stale press
        {22, 1, 1, {{3}, {3}}, 1, 2},
    };
    for (const Case& c : cases) {
        EditServices e = b0EditServices();
        static int32_t status, event;
        status = c.status;
        event = c.event;
        const auto tool = [](int32_t*, int32_t* ev) {
            ++toolCalls();
            *ev = event;
            return status;
        };
        e.B0MMEN = e.B0CNER = e.B0MENKEI = e.B0MENORI = tool;
        e.b0TPlanEdit = [](int32_t, int32_t*, int32_t* ev) {
            ++toolCalls();
            *ev = event;
            return status;
        };
        b0SetEditServices(&e);
        toolCalls() = 0;
        script().commands = c.commands;
        run(c.mode);
        EXPECT_EQ(toolCalls(), c.calls) << c.mode << " " << c.status;
        EXPECT_EQ(script().commands.size(), c.left) << c.mode << " " << c.status;
    }
}

// Command 812 turns the one selected figure's faces over as one undo step;
// a reversal that fails leaves no step, and so does a figure without a
// face, which the reversal only reports.
TEST_F(EditCommandTest, FaceReversalIsOneUndoStep)
{
    const auto f = figures();
    // f[0] becomes a face; f[1] stays a segment.
    {
        double face[] = {
            kv::db::makeHeader(25, 16), kv::db::makeHeader(8, 12), 0, 0, 0, 100, 0, 0, 100, 100, 0, 0, 100, 0, 0, 0, 1};
        int32_t id = f[0], position = 0;
        ASSERT_EQ(a7WriteFigure(&id, face, 17, &position), 0);
    }
    static int32_t calls;
    for (const int32_t figure : {f[0], f[1]})
        for (const int32_t result : {0, 2}) {
            EditServices e = b0EditServices();
            static int32_t r;
            r = result;
            calls = 0;
            // The double rewrites the figure as it is, so the step holds a change.
            e.b0rvpl = [](int32_t figure) {
                ++calls;
                std::vector<double> w(1000);
                int32_t n = 0, cursor = 0, id = figure, position = 0;
                if (a7ReadFigure(figure, w.data(), 1000, &n, &cursor) == 0) a7WriteFigure(&id, w.data(), n, &position);
                return r;
            };
            b0SetEditServices(&e);
            const int32_t step = undo_step_number();
            Script& s = script();
            s.commands = {{3}, {0, 812}};
            s.answers = {{1, -1, 1, {figure}}};
            EXPECT_EQ(run(0), 0);
            EXPECT_EQ(calls, 1) << "the reversal runs, or reports that there is nothing to turn";
            if (result == 0 && figure == f[0]) {
                EXPECT_NE(undo_step_number(), step);
                EXPECT_EQ(caption(), "面の反転");
            } else {
                EXPECT_EQ(undo_step_number(), step) << figure << " " << result;
            }
        }
}

}  // namespace
}  // namespace edittest

namespace edittest {
namespace {

int32_t& hiddenCell()
{
    static int32_t cell = 0;
    return cell;
}

class AuxSelectionTest : public EditCommandDrawing {
protected:
    void SetUp() override
    {
        EditCommandDrawing::SetUp();
        LayerServices s = b0LayerServices();
        s.b0LayerStateOfFig = [](int32_t, int32_t cell) { return cell == hiddenCell() ? int32_t{0} : int32_t{2}; };
        b0SetLayerServices(&s);
        AuxSelectSwitch = 1;
    }
    void TearDown() override
    {
        b0SetLayerServices(nullptr);
        EditCommandDrawing::TearDown();
    }
    static int32_t cellOf(int32_t element)
    {
        int32_t ids[2] = {}, n = 0, cursor = 0;
        m_a4sf(element, 1, ids, 2, &n, &cursor);
        return n > 0 ? ids[0] : 0;
    }
};

// An element with two attached ones, one of them in a cell hidden in the
// window: selecting it selects it and the shown attachment only.
TEST_F(AuxSelectionTest, AttachedElementsOnHiddenLayersAreNotSelected)
{
    const auto shown = elements(2, 2);  // two elements in one cell
    const auto other = elements(4, 4);  // three in another
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_GE(other.size(), 1u);
    m_a4l(shown[0], 8, shown[1], 7);
    m_a4l(shown[0], 8, other[0], 7);
    hiddenCell() = cellOf(other[0]);
    ASSERT_GT(hiddenCell(), 0);

    int32_t out[8] = {}, n = 0;
    const int32_t first = figureOf(shown[0]);
    ASSERT_EQ(b0gked(1, &first, 1, out, 8, &n), 0);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(out[0], first);
    int32_t kept = 0;
    b0AuxFilter(1, out + 1, 2, &kept);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(out[1], figureOf(shown[1]));

    Script& s = script();
    s.commands = {{3}};
    s.answers = {{1, -1, 1, {first}}};
    EXPECT_EQ(run(0), 0);
    ASSERT_EQ(s.selections.size(), 2u);
    EXPECT_EQ(s.selections[1], (Numbers{first, figureOf(shown[1])}));
}

}  // namespace
}  // namespace edittest
