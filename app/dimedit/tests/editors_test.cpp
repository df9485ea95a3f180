// The linear dimension editor in the transform mode's setting: the shipped
// window database, the input scripted at the point input's boundary, the
// record built as the dimension command writes it (points on y = 0, the
// dimension line at y = -625, extension lines from a gap of 25).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../../transform/tests/mode_fixture.h"
#include "cmdlang/programstack.h"
#include "dimedit/editors.h"
#include "dimedit/points.h"
#include "dimedit/records.h"
#include "figset/records.h"
#include "figset/settings.h"
#include "forms/lists.h"
#include "input/height.h"
#include "kvtest/streambuilder.h"
#include "transform/change.h"
#include "transform/classwalk.h"
#include "transform/panels.h"
#include "transform/state.h"
#include "view/dispoverlay.h"
#include "window/controls.h"
#include "window/events.h"

namespace dimeditor_cases {

using kvtest::StreamBuilder;
using transformtest::Event;
using transformtest::key;
using transformtest::move;
using transformtest::press;
using transformtest::releaseAt;
using Words = std::vector<double>;

class LinearEditor : public transformtest::ModeTest {
protected:
    void TearDown() override
    {
        bqsnSetCrossing(nullptr);
        bqsnSetChange(nullptr);
        ModeTest::TearDown();
    }

    // The record of points at x on y = 0 (modes and values per segment
    // optional) as the whole stream under edit.
    void editing(std::initializer_list<double> xs, std::vector<std::pair<int32_t, double>> modes = {},
                 double extension = 600)
    {
        std::vector<StreamBuilder::DimSlot> slots;
        size_t i = 0;
        for (const double x : xs) {
            StreamBuilder::DimSlot s;
            s.point = {x, 0, 0};
            s.extension = extension;
            if (i < modes.size()) s.mode = modes[i].first, s.value = modes[i].second;
            slots.push_back(s);
            ++i;
        }
        StreamBuilder b;
        b.dimLinear(false, {0, -625, 0}, {1, 0, 0}, {0, -1, 0}, slots, 1);
        b.seg({0, 500, 0}, {100, 500, 0});
        ModeTest::editing(b.build(), 200);
    }

    // The editor entered by a press at (x, y) (or waiting, event -1); what
    // its guard puts back is checked on the way out.
    int32_t run(double x, double y, int32_t ev = kEvLeftDown)
    {
        const Switches before = switches();
        int32_t overlay = 0, hold = 0, depth = 0;
        aoGetOverlayMode(&overlay);
        aqGetHoldFlag(&hold);
        depth = programStackDepth();
        const DimSettingsRecord settings = DimSettings;
        source = -1;
        event = ev;
        point[0] = x, point[1] = y, point[2] = 0;
        picked = bqClassTable.pickIds[0];
        const int32_t r = bqh140(bqEditState.stream, bqEditState.streamCapacity, &bqEditState.streamLength, 0,
                                 bqClassTable.pickIds[0], &source, &event, point, &picked);
        EXPECT_TRUE(switches() == before) << "a switch was not put back";
        int32_t overlayAfter = 0, holdAfter = 0;
        aoGetOverlayMode(&overlayAfter);
        aqGetHoldFlag(&holdAfter);
        EXPECT_EQ(overlayAfter, overlay);
        EXPECT_EQ(holdAfter, hold);
        EXPECT_EQ(programStackDepth(), depth);
        EXPECT_EQ(std::memcmp(&DimSettings, &settings, sizeof settings), 0) << "the settings were not put back";
        EXPECT_FALSE(isOpen(295));
        EXPECT_FALSE(isOpen(177));
        return r;
    }
    static int32_t programStackDepth() { return acProgramStackDepth(); }

    kv::dimedit::DimRecordView view() const { return {work.data(), bqEditState.streamLength, 0}; }
    const double* pointOf(int32_t i) const { return view().at(view().slot(i)); }
    double extensionOf(int32_t i) const { return *view().at(view().slotLength(i)); }
    const double* base() const { return view().at(view().info().basePoint); }

    int32_t source = 0, event = 0, picked = 0;
    double point[3] = {};
};

// A dragged point takes the release point; dragging point 0 carries the
// base point by the same offset, any other point leaves it; each drag is
// one revert step whose copy is the stream at the press.
TEST_F(LinearEditor, ADraggedPointMovesAndPointZeroCarriesTheBase)
{
    struct Case {
        double fromX, toX;
        int32_t index;
        double baseX;
    };
    for (const Case c : {Case{4000, 5000, 1, 0}, Case{0, 100, 0, 100}}) {
        SCOPED_TRACE(c.index);
        editing({0, 4000});
        const Words before = edited();
        s.events = {move((c.fromX + c.toX) / 2, 0), releaseAt(c.toX, 0), key(13)};
        EXPECT_EQ(run(c.fromX, 0), 0);
        EXPECT_DOUBLE_EQ(pointOf(c.index)[0], c.toX);
        EXPECT_DOUBLE_EQ(base()[0], c.baseX);
        EXPECT_DOUBLE_EQ(base()[1], -625);
        EXPECT_EQ(bqEditState.undoCount, 1);
        EXPECT_EQ(Words(undo.begin(), undo.begin() + bqEditState.undoLength), before);
        EXPECT_EQ(view().points(), 2);
    }
}

// Refused moves (onto the only neighbour, past a neighbour) show 10106 and
// leave the record bit for bit as at the press; a click and a cancelled
// drag change nothing and record no step.
TEST_F(LinearEditor, RefusedClickedAndCancelledDragsLeaveTheRecord)
{
    struct Case {
        std::initializer_list<double> xs;
        std::vector<Event> events;
        size_t boxes;
    };
    const std::vector<Case> cases = {
        {{0, 4000}, {move(2000, 0), releaseAt(0, 0)}, 1},
        {{0, 4000, 8000}, {move(6000, 0), releaseAt(9000, 0)}, 1},
        {{0, 4000}, {releaseAt(4000.5, 0)}, 0},
        {{0, 4000}, {releaseAt(4000, 0)}, 0},
        {{0, 4000}, {move(5000, 0), Event{-1, kEvRightDown, 5000, 0}}, 0},
        {{0, 4000}, {move(5000, 0), key(27)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events.size());
        editing(c.xs);
        boxes.clear();
        const Words before = edited();
        s.events.assign(c.events.begin(), c.events.end());
        s.events.push_back(key(13));
        EXPECT_EQ(run(4000, 0), 0);
        const Words after = edited();
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(std::memcmp(after.data(), before.data(), sizeof(double) * after.size()), 0);
        EXPECT_EQ(bqEditState.undoCount, 0);
        EXPECT_EQ(boxes.size(), c.boxes);
    }
}

// With three points, point 1 dropped onto point 0 along the dimension line
// merges into it: the point is deleted and the mode rebuilds (-1, -1).
TEST_F(LinearEditor, APointDroppedOnItsNeighbourMerges)
{
    editing({0, 4000, 8000});
    s.events = {move(2000, 0), releaseAt(0, 300)};
    EXPECT_EQ(run(4000, 0), -1);
    EXPECT_EQ(event, -1);
    ASSERT_EQ(view().points(), 2);
    EXPECT_DOUBLE_EQ(pointOf(1)[0], 8000);
    EXPECT_EQ(bqEditState.undoCount, 1);
}

// The base point dragged to y = -1000: every extension length is the new
// distance less the gap the first point gave at entry; with no extension
// lines (the first length exactly 0) every length stays 0.
TEST_F(LinearEditor, ALineDragRecomputesTheExtensionLengths)
{
    for (const auto& [extension, expected] : {std::pair{600.0, 975.0}, std::pair{0.0, 0.0}}) {
        SCOPED_TRACE(extension);
        editing({0, 4000, 8000}, {}, extension);
        s.events = {move(1000, -800), releaseAt(1000, -1000), key(13)};
        EXPECT_EQ(run(0, -625), 0);
        EXPECT_DOUBLE_EQ(base()[1], -1000);
        for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(extensionOf(i), expected, 1e-9) << i;
        EXPECT_EQ(bqEditState.undoCount, 1);
    }
}

// A crossing that fails during a line drag ends the editor with 9 and the
// stream as at the press.
TEST_F(LinearEditor, AFailedCrossingEndsWithTheStreamAsAtThePress)
{
    editing({0, 4000});
    const Words before = edited();
    bqsnSetCrossing([](int32_t, const double*, const double*, const double*, const double*, double*) { return 1; });
    s.events = {move(1000, -800), releaseAt(1000, -1000)};
    EXPECT_EQ(run(0, -625), 9);
    EXPECT_EQ(edited(), before);
}

// A fixed segment value survives a point move along the extension
// direction (both lengths kept); a move along the line leaves the two
// segments at the point measured.
TEST_F(LinearEditor, FixedValuesSurviveAMoveThatKeepsTheLengths)
{
    editing({0, 4000, 8000}, {{2, 9999}, {1, 0}});
    s.events = {move(4000, 100), releaseAt(4000, 200), key(13)};
    EXPECT_EQ(run(4000, 0), 0);
    EXPECT_DOUBLE_EQ(pointOf(1)[1], 200);
    EXPECT_DOUBLE_EQ(*view().at(view().slotValue(0)), 9999);

    editing({0, 4000, 8000}, {{2, 9999}, {1, 0}});
    s.events = {move(4500, 0), releaseAt(5000, 0), key(13)};
    EXPECT_EQ(run(4000, 0), 0);
    EXPECT_NEAR(*view().at(view().slotValue(0)), 5000, 1e-9);
    EXPECT_NEAR(*view().at(view().slotValue(1)), 3000, 1e-9);
}

// "点追加" (command 1) then a press: the new point joins at its place and
// the mode rebuilds; a right press instead leaves the add state, and Esc
// ends the editor, neither changing anything.
TEST_F(LinearEditor, APointAddedFromThePopup)
{
    editing({0, 8000});
    s.commands = {{0, 1}};
    s.events = {Event{0, 999}, move(5000, 0), press(6000, 0, -1)};
    EXPECT_EQ(run(0, 0, -1), -1);
    EXPECT_EQ(event, -1);
    ASSERT_EQ(view().points(), 3);
    EXPECT_DOUBLE_EQ(pointOf(1)[0], 6000);

    for (const Event& leave : {Event{-1, kEvRightDown, 6000, 0}, key(27)}) {
        editing({0, 8000});
        const Words before = edited();
        s.commands = {{0, 1}};
        s.events = {Event{0, 999}, move(5000, 0), leave, key(13)};
        EXPECT_EQ(run(0, 0, -1), 0);
        EXPECT_EQ(edited(), before);
    }
}

// A press in the add state before the preview followed the cursor builds
// the preview at the press point and takes it.
TEST_F(LinearEditor, APressBeforeAnyPreviewStepStillAdds)
{
    editing({0, 8000});
    s.commands = {{0, 1}};
    s.events = {Event{0, 999}, press(6000, 0, -1)};
    EXPECT_EQ(run(0, 0, -1), -1);
    ASSERT_EQ(view().points(), 3);
    EXPECT_DOUBLE_EQ(pointOf(1)[0], 6000);
}

// "点削除" (command 2) then a pick on a point deletes it.
TEST_F(LinearEditor, APointDeletedFromThePopup)
{
    editing({0, 4000, 8000});
    s.commands = {{0, 2}};
    s.events = {Event{0, 999}, press(4000, 0)};
    EXPECT_EQ(run(0, 0, -1), -1);
    ASSERT_EQ(view().points(), 2);
    EXPECT_DOUBLE_EQ(pointOf(1)[0], 8000);
}

// A relative entry right after the press rewrites in place (no revert
// step); one after a drag is taken back with the drag by one revert.
TEST_F(LinearEditor, NumericEntriesShareTheDragsRevertStep)
{
    editing({0, 4000});
    const Words before = edited();
    entryRelative = 1;
    s.events = {move(4500, 0), releaseAt(4800, 0), Event{295, 4}, key(13)};
    s.entries = {0};
    s.entered[0] = 500;
    EXPECT_EQ(run(4000, 0), 0);
    EXPECT_DOUBLE_EQ(pointOf(1)[0], 4500);
    EXPECT_EQ(bqEditState.undoCount, 1);
    EXPECT_EQ(Words(undo.begin(), undo.begin() + bqEditState.undoLength), before);

    editing({0, 4000});
    s.events = {releaseAt(4000, 0), Event{295, 4}, key(13)};
    s.entries = {0};
    s.entered[0] = 0;
    EXPECT_EQ(run(4000, 0), 0);
    EXPECT_DOUBLE_EQ(pointOf(1)[0], 4000);
    EXPECT_EQ(bqEditState.undoCount, 0);
    entryRelative = 0;
}

// A pick of another element of the figure ends the editor with 0 and
// leaves the pick for the mode.
TEST_F(LinearEditor, APickOfAnotherElementIsLeftForTheMode)
{
    editing({0, 4000});
    s.events = {press(50, 500, 1)};
    EXPECT_EQ(run(0, 0, -1), 0);
    EXPECT_EQ(event, kEvLeftDown);
    EXPECT_EQ(picked, bqClassTable.pickIds[1]);
}

// Panel 177 during the edit: a button event of the panel (pane 2, field in
// Event::key) has its box clicked first, as the user's click would.
class PanelChange : public LinearEditor {
protected:
    void SetUp() override
    {
        LinearEditor::SetUp();
        static BqInput input = [] {
            BqInput in = transformtest::kScriptedInput;
            in.pickSnap = [](int32_t* source, int32_t* event, double* point, int32_t* keys, int32_t capacity,
                             int32_t* count) {
                const int32_t r = transformtest::kScriptedInput.pickSnap(source, event, point, keys, capacity, count);
                if (*source == 177 && *event == kEvButton) {
                    Hwnd box = nullptr;
                    bxControlHandle(177, 2, transformtest::script->lastKey, &box);
                    int32_t on = 0;
                    myButtonGetCheck(box, &on);
                    myButtonSetCheck(box, on != 0 ? 0 : 1);
                    myRaiseControlEvent(box, kEvButton, 0, 0);
                }
                return r;
            };
            return in;
        }();
        bqSetInput(&input);
    }
    // The italic box of the font controls clicked, then Enter.
    void clickItalic()
    {
        Event italic{177, kEvButton};
        italic.key = 3;
        s.events = {italic, key(13)};
    }
    // The italic flag of the record's text attribute as the settings read it.
    int32_t italicOf()
    {
        const DimSettingsRecord saved = DimSettings;
        EXPECT_EQ(apDimSettingsFromElement(1, work.data()), 0);
        const int32_t italic = DimSettings.italic;
        apDimSettingsFromElement(0, nullptr);
        DimSettings = saved;
        return italic;
    }
};

// A changed property rewrites the record from the settings: one revert
// step whose copy is the record before the change.
TEST_F(PanelChange, ARebuiltRecordIsOneRevertStep)
{
    editing({0, 4000});
    const Words before = edited();
    ASSERT_EQ(italicOf(), 0);
    clickItalic();
    EXPECT_EQ(run(0, 0, -1), 0);
    EXPECT_EQ(italicOf(), 1);
    EXPECT_EQ(view().points(), 2);
    EXPECT_DOUBLE_EQ(pointOf(1)[0], 4000);
    EXPECT_EQ(bqEditState.undoCount, 1);
    EXPECT_EQ(Words(undo.begin(), undo.begin() + bqEditState.undoLength), before);
}

// A 2D record is written again in 2D whatever the figure mode.
TEST_F(PanelChange, A2DRecordIsRebuiltIn2D)
{
    std::vector<StreamBuilder::DimSlot> slots(2);
    slots[1].point = {4000, 0, 0};
    slots[0].extension = slots[1].extension = 600;
    StreamBuilder b;
    b.dimLinear(true, {0, -625, 0}, {1, 0, 0}, {0, -1, 0}, slots, 1);
    ModeTest::editing(b.build(), 200);
    const int32_t mode = bcGetFigMode();
    bcSetFigMode(mode == 2 ? 3 : mode);
    clickItalic();
    EXPECT_EQ(run(0, 0, -1), 0);
    bcSetFigMode(mode);
    EXPECT_EQ(kv::dimedit::wordLow(work.data()), 10140);
    EXPECT_EQ(italicOf(), 1);
    EXPECT_EQ(view().points(), 2);
    EXPECT_EQ(bqEditState.undoCount, 1);
}

// The change buffer's refusal (no room) shows 10106 and changes nothing;
// its 2 (the words new, the class table stale) ends the editor with -1 so
// that the mode rebuilds its table.
TEST_F(PanelChange, TheChangeBuffersAnswersDecideTheOutcome)
{
    editing({0, 4000});
    const Words before = edited();
    bqsnSetChange([](double*, int32_t, int32_t*, int32_t, const double*, int32_t) { return int32_t{1}; });
    clickItalic();
    boxes.clear();
    EXPECT_EQ(run(0, 0, -1), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_EQ(bqEditState.undoCount, 0);
    EXPECT_EQ(boxes.size(), 1u);

    editing({0, 4000});
    bqsnSetChange([](double* st, int32_t capacity, int32_t* length, int32_t index, const double* w, int32_t n) {
        return bqbchg(st, capacity, length, index, w, n) == 0 ? int32_t{2} : int32_t{1};
    });
    clickItalic();
    EXPECT_EQ(run(0, 0, -1), -1);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(italicOf(), 1);
    EXPECT_EQ(bqEditState.undoCount, 1);
}

}  // namespace dimeditor_cases
