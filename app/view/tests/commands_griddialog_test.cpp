// The grid settings dialog (sub-window 81) and the input-settings panels:
// scripted events, cell key-ins and question answers against spies.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <string>
#include <vector>

#include "forms/messages.h"
#include "graphics/agoptions.h"
#include "kvtest/viewwindow.h"
#include "view/griddialog.h"
#include "view/inputpanels.h"
#include "view/inputsettings.h"
#include "view/overlayhooks.h"
#include "view/planeorigin.h"
#include "view/scaledialog.h"
#include "view/sessionrec.h"
#include "view/table.h"
#include "view/toolkithooks.h"
#include "view/winaccess.h"
#include "view/workplane.h"
#include "window/events.h"

namespace griddialog_test {

using kv::view::table;

// One scripted event. The input hook hands out source and event, and holds cell back until the
// code under test asks which cell was hit.
struct Input {
    int32_t source, event;
    std::array<int32_t, 5> cell{};  // sub, pane, field, row, column
};
// One scripted cell entry: the text keyed and how the entry ended. Tab needs both values, event
// 307 with key 9.
struct KeyIn {
    std::string text;
    int32_t code;     // the event that ended the entry (-1 Enter)
    int32_t key = 0;  // its key value (9 Tab)
};

// Holds the script that the hooks consume (inputs, keyIns, answer) next to the record they leave
// behind (errors, calls, cleared and the counters), so a test fills the first part, runs a dialog
// and checks the second.
struct Spy {
    std::deque<Input> inputs;
    std::deque<KeyIn> keyIns;
    std::vector<int32_t> keyInFields;
    std::vector<int32_t> errors;
    std::vector<std::string> calls;
    std::vector<int32_t> cleared;
    std::array<int32_t, 5> cell{};
    int32_t answer = 2;  // No
    int32_t questions = 0;
    int32_t builds = 0;
};
// The hook lambdas capture nothing, so they reach the running fixture through this pointer. It has
// to be set before a hook fires.
Spy* gSpy = nullptr;

// Fixture for the grid dialog and the settings panels. SetUp starts from the hooks already in
// force, replaces those that would need a screen or a user, and sets the settings that the tests
// compare against.
class GridDialog : public kvtest::ViewWindows {
protected:
    Spy spy;
    void SetUp() override
    {
        ViewWindows::SetUp();
        gSpy = &spy;
        ViewServices s = awViewServices();
        kv::view::TempFigureHooks tempDoubles = kv::view::tempFigureHooks();
        kv::view::DialogHooks dialog = kv::view::dialogHooks();
        // Counts grid builds. A call with no words returns before the count, so empty figures do
        // not show up in builds. A zero key gets a fresh one, 101 on the first build, while a key
        // already given is kept, as on a rebuild.
        tempDoubles.aodpt1 = [](int32_t, const double*, int32_t words, int32_t, int32_t* key, int32_t* box) -> int32_t {
            if (words <= 0) return 0;
            ++gSpy->builds;
            if (*key == 0) *key = 100 + gSpy->builds;
            box[0] = 1;
            return 0;
        };
        tempDoubles.aoDrawKeyList = [](int32_t, const int32_t*, int32_t) {};
        s.panelOpen = [](int32_t sub) -> int32_t {
            gSpy->calls.push_back("open " + std::to_string(sub));
            return 0;
        };
        s.panelClose = [](int32_t sub) { gSpy->calls.push_back("close " + std::to_string(sub)); };
        azmSetErrorSink([](const char*, int32_t code, int32_t) { gSpy->errors.push_back(code); });
        // Serves both pointInput and pointSnap from one queue. When the script runs out it reports
        // source 0 with event 999, which ends a dialog instead of leaving it waiting.
        const auto next = [](int32_t* source, int32_t* event, double*) -> int32_t {
            if (gSpy->inputs.empty()) {
                *source = 0;
                *event = 999;
                return 0;
            }
            const Input in = gSpy->inputs.front();
            gSpy->inputs.pop_front();
            *source = in.source;
            *event = in.event;
            // Kept for panelEventCell, which is asked separately after the event and must answer
            // for this same event.
            gSpy->cell = in.cell;
            return 0;
        };
        s.pointInput = next;
        s.pointSnap = next;
        s.panelEventCell = [](int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column) {
            *sub = gSpy->cell[0], *pane = gSpy->cell[1], *field = gSpy->cell[2], *row = gSpy->cell[3],
            *column = gSpy->cell[4];
        };
        // Plays back one cell entry. The field is recorded before the queue is looked at, so
        // keyInFields also lists entries that fail with 1 for want of a script. The text is cut to
        // capacity - 1 and gets no terminator, so length alone marks its end.
        s.panelKeyIn = [](int32_t, int32_t, int32_t field, int32_t, int32_t, const char*, int32_t, char* out,
                          int32_t capacity, int32_t* length, int32_t* source, int32_t* event) -> int32_t {
            gSpy->keyInFields.push_back(field);
            if (gSpy->keyIns.empty()) return 1;
            const KeyIn k = gSpy->keyIns.front();
            gSpy->keyIns.pop_front();
            *length = std::min(static_cast<int32_t>(k.text.size()), capacity - 1);
            std::copy_n(k.text.data(), *length, out);
            *source = 81;
            *event = k.code;
            // The key value does not travel through the arguments; the caller finds it in the
            // shared event state, where a 9 tells Tab from other keys.
            myEventState().value = k.key;
            return 0;
        };
        dialog.askBox = [](const char*, int32_t, int32_t, int32_t buttons) -> int32_t {
            // Only a box with buttons == 4 gets the scripted answer; other boxes are answered 1 at
            // once. Both kinds count as questions.
            ++gSpy->questions;
            return buttons == 4 ? gSpy->answer : 1;
        };
        // Packs kind and slot into one number: kind 3, slot 0 is logged as 30.
        s.aqClearAux = [](int32_t kind, int32_t slot) { gSpy->cleared.push_back(kind * 10 + slot); };
        awSetViewServices(&s);
        kv::view::setTempFigureHooks(&tempDoubles);
        kv::view::setDialogHooks(&dialog);
        // Known starting values: following on, style 2, grid and axes shown. Tests that expect
        // "unchanged" compare with these.
        bwPlaneFollowsLayer = 1;
        awGridAsLines = 2;
        awShowGrid = awShowAxes = 1;
    }
    void TearDown() override
    {
        gSpy = nullptr;
        awCurWin = 0;
        ViewWindows::TearDown();
    }
    // A plan window n (function 1, kind 3) with the grid range and pitch given.
    int32_t plan(int32_t n)
    {
        // A window that could not be made gives 0, so ASSERT_EQ(plan(1), 1) stops the test before
        // the tables are read.
        if (fake(n, 3, 1) != n) return 0;
        auto& t = table();
        // Windows are numbered from 1, the table columns from 0.
        const int i = n - 1;
        // Origin first, then the three axis directions: a plane at height 0 lined up with the
        // world axes.
        t.workPlane[i] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        t.gridXMin[i] = t.gridYMin[i] = -24000;
        t.gridXMax[i] = t.gridYMax[i] = 24000;
        t.gridPitch[i] = 2000;
        return n;
    }
    // A press (event 1) in pane 1, row 1 of sub-window 81. Fields 8 and 9 are the lower limits, 10
    // and 11 the upper ones, 12 the pitch; 4 to 6 are choices made by column.
    static Input cell(int32_t field, int32_t column = 1) { return Input{81, 1, {81, 1, field, 1, column}}; }
    static Input ok() { return cell(1); }
    // Fills all 32 classes alike. In a range, entries 0 and 1 are the lower limits and 2 and 3 the
    // upper ones.
    void setDefaults(double lo, double hi, double pitch)
    {
        for (int f = 0; f < 32; ++f) {
            awClassGridRange[f][0] = awClassGridRange[f][1] = lo;
            awClassGridRange[f][2] = awClassGridRange[f][3] = hi;
            awClassGridPitch[f] = pitch;
        }
    }
    // Runs the dialog once over the script and returns the event it hands back: -1 when the dialog
    // was finished by its own means, otherwise the event that the caller still has to deal with.
    int32_t run()
    {
        int32_t source = 0, event = 0;
        EXPECT_EQ(bwnspr(&source, &event), 0);
        return event;
    }
};

// Limits of -2500 and 2500 come back as -2000 and 2000, multiples of the pitch. Answer 1 (Yes)
// carries the result to window 2 as well, though window 1 is the current one.
TEST_F(GridDialog, RangeSnapsToThePitchAndYesGoesToEveryWindow)
{
    ASSERT_EQ(plan(1), 1);
    ASSERT_EQ(plan(2), 2);
    awCurWin = 1;
    setDefaults(-24000, 24000, 2000);
    spy.answer = 1;
    spy.inputs = {cell(8), cell(9), cell(10), cell(11), cell(12), ok()};
    spy.keyIns = {{"-2500", -1}, {"-2500", -1}, {"2500", -1}, {"2500", -1}, {"1000", -1}};
    EXPECT_EQ(run(), -1);
    // Five changed cells still lead to a single question, asked on OK.
    EXPECT_EQ(spy.questions, 1);
    for (int i : {0, 1}) {
        EXPECT_DOUBLE_EQ(table().gridXMin[i], -2000);
        EXPECT_DOUBLE_EQ(table().gridYMax[i], 2000);
        EXPECT_DOUBLE_EQ(table().gridPitch[i], 1000);
    }
    EXPECT_DOUBLE_EQ(awClassGridRange[0][0], -2000);
    EXPECT_DOUBLE_EQ(awClassGridRange[0][3], 2000);
    EXPECT_DOUBLE_EQ(awClassGridPitch[0], 1000);
    EXPECT_GT(spy.builds, 0);  // the grids were rebuilt
    EXPECT_EQ(spy.calls.back(), "close 81");
}

// With the default answer 2 the window keeps its pitch of 2000 while the class default becomes
// 1000. The limits were not keyed, so they stay as they were.
TEST_F(GridDialog, NoKeepsOpenWindowsButStoresTheDefaults)
{
    ASSERT_EQ(plan(1), 1);
    awCurWin = 1;
    spy.inputs = {cell(12), ok()};
    spy.keyIns = {{"1000", -1}};
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(spy.questions, 1);
    EXPECT_DOUBLE_EQ(table().gridPitch[0], 2000);
    EXPECT_DOUBLE_EQ(awClassGridPitch[0], 1000);
    EXPECT_DOUBLE_EQ(awClassGridRange[0][0], -24000);
    EXPECT_EQ(spy.builds, 0);  // nothing visible changed
}

// Between -2500 and -2100 there is no multiple of 1000, so snapping leaves no range. OK then
// reports 4016 before any question is asked, and the script needs cell(2), Cancel, to get out.
TEST_F(GridDialog, EmptyRangeIsRefusedAndTheDialogStaysOpen)
{
    ASSERT_EQ(plan(1), 1);
    awCurWin = 1;
    spy.inputs = {cell(8), cell(10), cell(12), ok(), cell(2)};
    spy.keyIns = {{"-2500", -1}, {"-2100", -1}, {"1000", -1}};
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(spy.errors, std::vector<int32_t>{4016});
    EXPECT_EQ(spy.questions, 0);
    EXPECT_DOUBLE_EQ(awClassGridPitch[0], 2000);  // cancelled afterwards: nothing stored
    // A single close shows that the refused OK did not shut the panel.
    EXPECT_EQ(std::count(spy.calls.begin(), spy.calls.end(), "close 81"), 1);
}

// At scale 2 the stored pitch of 1000 is offered as 2000.0, and the keyed 500 is stored as 500 / 2
// = 250.
TEST_F(GridDialog, LengthsAreShownAndStoredThroughTheDrawingScale)
{
    ASSERT_EQ(plan(1), 1);
    awCurWin = 1;
    table().drawScale[0] = 2;
    setDefaults(-24000, 24000, 1000);
    std::string shown;
    ViewServices s = awViewServices();
    // Static, so that the lambda below can reach the local string without a capture.
    static std::string* seen = nullptr;
    seen = &shown;
    s.panelKeyIn = [](int32_t, int32_t, int32_t, int32_t, int32_t, const char* text, int32_t length, char* out,
                      int32_t, int32_t* outLength, int32_t* source, int32_t* event) -> int32_t {
        seen->assign(text, static_cast<size_t>(length));
        std::copy_n("500", 3, out);
        *outLength = 3;
        *source = 81;
        *event = -1;
        return 0;
    };
    awSetViewServices(&s);
    spy.inputs = {cell(12), ok()};
    EXPECT_EQ(run(), -1);
    // The offered text may be padded with leading blanks, which are skipped before comparing.
    EXPECT_EQ(shown.substr(shown.find_first_not_of(' ')), "2000.0");
    EXPECT_DOUBLE_EQ(awClassGridPitch[0], 250);
}

// A pitch must be above zero and a limit must be a number. A bad entry reports 4001 and is
// dropped, after which OK still closes the dialog with the old values.
TEST_F(GridDialog, BadEntriesKeepTheOldValue)
{
    ASSERT_EQ(plan(1), 1);
    awCurWin = 1;
    struct Case {
        const char* text;
        int32_t field;
    } cases[] = {{"0", 12}, {"-5", 12}, {"abc", 8}};
    for (const Case& c : cases) {
        // The fixture lives through all the cases, so errors from the previous one would otherwise
        // add up.
        spy.errors.clear();
        spy.inputs = {cell(c.field), ok()};
        spy.keyIns = {{c.text, -1}};
        EXPECT_EQ(run(), -1) << c.text;
        EXPECT_EQ(spy.errors, std::vector<int32_t>{4001}) << c.text;
        EXPECT_DOUBLE_EQ(awClassGridPitch[0], 2000) << c.text;
        EXPECT_DOUBLE_EQ(awClassGridRange[0][0], -24000) << c.text;
    }
}

// Two Tabs lead from the pitch, field 12, round to 8 and on to 9. Enter ends the third entry, and
// Cancel then closes the dialog.
TEST_F(GridDialog, TabMovesTheEntryRoundTheCells)
{
    ASSERT_EQ(plan(1), 1);
    awCurWin = 1;
    spy.inputs = {cell(12), cell(2)};
    spy.keyIns = {{"", 307, 9}, {"", 307, 9}, {"", -1}};
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(spy.keyInFields, (std::vector<int32_t>{12, 8, 9}));
}

// Only range and pitch changes raise the question. A new style applies to both windows at once,
// hence at least two builds.
TEST_F(GridDialog, StyleAloneRebuildsWithoutAQuestion)
{
    ASSERT_EQ(plan(1), 1);
    ASSERT_EQ(plan(2), 2);
    awCurWin = 1;
    spy.inputs = {cell(5, 2), ok()};
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(awGridAsLines, 1);
    int32_t drawnAs = 0;
    agGetIntOption(21, &drawnAs);
    EXPECT_EQ(drawnAs, 1);  // the grid drawing follows the style
    // SetUp does not touch this drawing option, so it is put back to 2 here, in step with the
    // starting style.
    agSetIntOption(21, 2);
    EXPECT_EQ(spy.questions, 0);
    EXPECT_GE(spy.builds, 2);  // every window's grid
}

// Changes following and style together and compares the build count with that of a bare plane
// move: equal counts mean the style change added no second rebuild.
TEST_F(GridDialog, FollowingSwitchedOnMovesPlanesWithoutRebuilding)
{
    ASSERT_EQ(plan(1), 1);
    awCurWin = 1;
    bwPlaneFollowsLayer = 0;
    // What the move alone builds (the moved plane's own grid and axes).
    table().workPlane[0][2] = 3000;
    // Moving the plane from height 3000 back to 0 by hand gives the number of builds to expect.
    const double origin[3] = {0, 0, 0};
    awSetPlaneOriginAbs(1, origin);
    const int32_t moveBuilds = spy.builds;
    spy.builds = 0;
    // The trial move has already brought the plane to 0, so it is lifted again for the dialog to
    // have something to move.
    table().workPlane[0][2] = 3000;
    spy.inputs = {cell(4, 2), cell(5, 2), ok()};
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(bwPlaneFollowsLayer, 1);
    EXPECT_EQ(awGridAsLines, 1);
    EXPECT_DOUBLE_EQ(table().workPlane[0][2], 0);
    EXPECT_EQ(spy.builds, moveBuilds);
}

// Choices made in the dialog are held until OK. Each case clicks two of them, leaves another way
// and finds the settings untouched.
TEST_F(GridDialog, WaysOutThatStoreNothing)
{
    ASSERT_EQ(plan(1), 1);
    awCurWin = 1;
    struct Case {
        const char* what;
        Input last;
        int32_t event;
    } cases[] = {
        {"cancel", cell(2), -1},
        {"right button", {0, 3, {}}, -1},
        {"close box", {81, 15, {}}, -1},
        {"press in another panel", {81, 1, {90, 1, 1, 1, 1}}, 1},
        {"end of input", {0, 999, {}}, 999},
    };
    for (const Case& c : cases) {
        // Field 6, column 1 would hide the grid and field 5, column 2 would set style 1, so a
        // leaked choice shows as a changed value below.
        spy.inputs = {cell(6, 1), cell(5, 2), c.last};
        EXPECT_EQ(run(), c.event) << c.what;
        EXPECT_EQ(awShowGrid, 1) << c.what;
        EXPECT_EQ(awGridAsLines, 2) << c.what;
    }
    // A view window's events are passed over.
    spy.inputs = {{-1, 1, {}}, {0, 1, {}}, cell(6, 1), ok()};
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(awShowGrid, 0);
}

// ---- the input-settings panels ----

TEST_F(GridDialog, PanelsStoreAClickedChoiceAtOnce)
{
    // column1 and column2 are the values stored for a click in that column. The order is not
    // uniform: the first column means 1 for the snap sound but 0 for the others.
    struct Case {
        const char* what;
        int32_t (*panel)(int32_t*, int32_t*);
        int32_t sub;
        int32_t* setting;
        int32_t column1, column2;
    } cases[] = {
        {"snap sound", bwSnapSoundPanel, 282, &bwSnapSound, 1, 0},
        {"aux lines", bwAuxLinePanel, 282, &bwAuxLineMode, 0, 1},
        {"project", bwProjectPanel, 300, &bwForceProject, 0, 1},
        {"coordinates", bwCoordModePanel, 282, &bwCoordRelative, 0, 1},
    };
    for (const Case& c : cases) {
        // The setting starts at 7, which no column stores, so a click that had no effect cannot
        // pass for a right value.
        for (int32_t column : {1, 2}) {
            *c.setting = 7;
            // The click is followed directly by event 3, with no OK between, so the value must
            // have been stored by the click itself.
            spy.inputs = {Input{c.sub, 1, {c.sub, 1, 1, 1, column}}, Input{c.sub, 3, {}}};
            int32_t source = 0, event = 0;
            EXPECT_EQ(c.panel(&source, &event), 0) << c.what;
            EXPECT_EQ(event, -1) << c.what;
            EXPECT_EQ(*c.setting, column == 1 ? c.column1 : c.column2) << c.what << column;
        }
    }
}

TEST_F(GridDialog, AuxLinesClearedOnlyOnAChange)
{
    bwAuxLineMode = 0;
    // Clicks one column, closes the panel with event 15 and returns the clears logged for that
    // click alone.
    const auto click = [&](int32_t column) {
        spy.cleared.clear();
        spy.inputs = {Input{282, 1, {282, 1, 1, 1, column}}, Input{282, 15, {}}};
        int32_t source = 0, event = 0;
        bwAuxLinePanel(&source, &event);
        return spy.cleared;
    };
    EXPECT_TRUE(click(1).empty());  // already chosen
    // Going from 0 to 1 clears slot 0 of kinds 0 to 7, logged as 0, 10 and so on up to 70.
    EXPECT_EQ(click(2), (std::vector<int32_t>{0, 10, 20, 30, 40, 50, 60, 70}));
    EXPECT_EQ(bwAuxLineMode, 1);
    EXPECT_EQ(click(3).size(), 8u);  // a third column clears without a change
    EXPECT_EQ(bwAuxLineMode, 1);
}

TEST_F(GridDialog, PanelEndings)
{
    int32_t source = 0, event = 0;
    // A view window's event ends the snap-sound panel but not the coordinate panel.
    spy.inputs = {Input{-1, 1, {}}};
    EXPECT_EQ(bwSnapSoundPanel(&source, &event), 0);
    EXPECT_EQ(event, 1);
    bwCoordRelative = 0;
    // The event from source -1 is skipped, the click in column 2 stores 1, and the event from 151
    // ends the panel and is handed back with its source.
    spy.inputs = {Input{-1, 1, {}}, Input{282, 1, {282, 1, 1, 1, 2}}, Input{151, 1, {}}};
    EXPECT_EQ(bwCoordModePanel(&source, &event), 0);
    EXPECT_EQ(bwCoordRelative, 1);
    EXPECT_EQ(event, 1);
    EXPECT_EQ(source, 151);
}

// ---- the aperture dialog ----

struct Edits {
    // Panes 2, 3 and 4 hold the pick aperture, the apart distance and the snap aperture; the array
    // is sized so that pane numbers index it directly.
    std::array<std::string, 5> text;  // by pane
    int32_t focus = 0;
    std::vector<int32_t> selected;
    std::array<int32_t, 2> at{};
    // An empty string leaves the pane as it is, and "-" stands for clearing it.
    std::array<std::string, 5> typed;  // what the user types before the first event
};
Edits* gEdits = nullptr;
// The input hook that the base fixture installed, called by the wrapper set in Apertures::SetUp.
decltype(ViewServices::pointInput) gNext = nullptr;

// Adds edit fields to the base fixture's hooks for running awsper. Three distinct starting values,
// 1.0, 3.5 and 5.0, make a mixed-up pane visible.
class Apertures : public GridDialog {
protected:
    Edits edits;
    void SetUp() override
    {
        // Has to come first: the hooks read back below, including the one saved in gNext, are
        // those the base installs.
        GridDialog::SetUp();
        gEdits = &edits;
        bwPickAperture = 1.0;
        awApartDistance = 3.5;
        bwSnapAperture = 5.0;
        ViewServices s = awViewServices();
        kv::view::DialogHooks dialog = kv::view::dialogHooks();
        s.panelMove = [](int32_t, int32_t x, int32_t y) -> int32_t {
            gEdits->at = {x, y};
            return 0;
        };
        dialog.editSetText = [](int32_t, int32_t pane, const char* text, int32_t length, int32_t) {
            gEdits->text[static_cast<size_t>(pane)].assign(text, static_cast<size_t>(length));
        };
        dialog.editGetText = [](int32_t, int32_t pane, char* out, int32_t capacity, int32_t* length) -> int32_t {
            const std::string& t = gEdits->text[static_cast<size_t>(pane)];
            *length = std::min(static_cast<int32_t>(t.size()), capacity - 1);
            std::copy_n(t.data(), *length, out);
            return 0;
        };
        dialog.editSelect = [](int32_t, int32_t pane) { gEdits->selected.push_back(pane); };
        dialog.editFocusPane = [](int32_t) { return gEdits->focus; };
        dialog.mouseEventPos = [](int32_t* sub, int32_t* x, int32_t* y) { *sub = 151, *x = 5, *y = 5; };
        gNext = s.pointInput;
        // Typing is applied here, when the dialog asks for input, because by then it has filled
        // the edits with the present values. Typed is then emptied, so later events see the edits
        // as they stand.
        s.pointInput = [](int32_t* source, int32_t* event, double* point) -> int32_t {
            for (size_t k = 0; k < 5; ++k)
                if (!gEdits->typed[k].empty()) gEdits->text[k] = gEdits->typed[k] == "-" ? "" : gEdits->typed[k];
            gEdits->typed = {};
            return gNext(source, event, point);
        };
        awSetViewServices(&s);
        kv::view::setDialogHooks(&dialog);
    }
    void TearDown() override
    {
        gEdits = nullptr;
        GridDialog::TearDown();
    }
    int32_t run(std::deque<Input> inputs)
    {
        spy.inputs = std::move(inputs);
        int32_t source = 0, event = 0;
        EXPECT_EQ(awsper(&source, &event), 0);
        return event;
    }
    // Enter outside the edits arrives as event 30 with key value 13, which the test sets in the
    // event state; Enter inside an edit is event 300.
    static Input enterOutside() { return Input{100, 30, {}}; }
};

// Both pane 2 and pane 4 are altered, but the focus is on pane 4, so 7.5 is stored and the 9 is
// dropped.
TEST_F(Apertures, EnterInOneEditStoresOnlyIt)
{
    // The edits open with the present values, at (300, 90) for the main window.
    edits.focus = 4;
    ViewServices s = awViewServices();
    s.pointInput = [](int32_t* source, int32_t* event, double*) -> int32_t {
        EXPECT_EQ(gEdits->text[2].substr(gEdits->text[2].find_first_not_of(' ')), "1.0");
        gEdits->text[2] = "9";
        gEdits->text[4] = "7.5";
        *source = 100;
        *event = 300;
        return 0;
    };
    awSetViewServices(&s);
    int32_t source = 0, event = 0;
    EXPECT_EQ(awsper(&source, &event), 0);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(edits.at, (std::array<int32_t, 2>{300, 90}));
    EXPECT_DOUBLE_EQ(bwSnapAperture, 7.5);
    EXPECT_DOUBLE_EQ(bwPickAperture, 1.0);
    EXPECT_EQ(spy.calls.back(), "close 100");
}

TEST_F(Apertures, EnterOutsideStoresAllThreeOrNone)
{
    edits.typed = {"", "", "2", "-", "6"};
    myEventState().value = 13;
    // Panes 2 and 4 hold good numbers, yet the empty pane 3 keeps them from being stored. The
    // dialog still ends with -1.
    EXPECT_EQ(run({enterOutside()}), -1);  // one edit empty
    EXPECT_DOUBLE_EQ(bwPickAperture, 1.0);
    EXPECT_DOUBLE_EQ(bwSnapAperture, 5.0);

    edits.typed = {"", "", "2", "4", "6"};
    myEventState().value = 13;
    EXPECT_EQ(run({enterOutside()}), -1);
    EXPECT_DOUBLE_EQ(bwPickAperture, 2);
    EXPECT_DOUBLE_EQ(awApartDistance, 4);
    EXPECT_DOUBLE_EQ(bwSnapAperture, 6);
}

// A refused number reports 4001, selects the text of its own pane again and keeps the dialog open,
// so a second event, Esc, is needed to end it.
TEST_F(Apertures, NoNumberAboveZeroIsOfferedAgain)
{
    struct Case {
        const char* text;
    } cases[] = {{"0"}, {"-1"}, {"x"}};
    for (const Case& c : cases) {
        spy.errors.clear();
        edits.selected.clear();
        edits.focus = 3;
        edits.typed = {"", "", "", c.text, ""};
        // Refused, then Esc ends the dialog without storing.
        EXPECT_EQ(run({Input{100, 300, {}}, Input{100, 3, {}}}), -1) << c.text;
        EXPECT_EQ(spy.errors, std::vector<int32_t>{4001}) << c.text;
        EXPECT_EQ(edits.selected, std::vector<int32_t>{3}) << c.text;
        EXPECT_DOUBLE_EQ(awApartDistance, 3.5) << c.text;
    }
    // An empty focused edit ends without storing; another panel's event ends, left in place.
    edits.focus = 2;
    edits.typed = {"", "", "-", "", ""};
    EXPECT_EQ(run({Input{100, 300, {}}}), -1);
    EXPECT_DOUBLE_EQ(bwPickAperture, 1.0);
    EXPECT_EQ(run({Input{0, 1, {}}, Input{90, 1, {}}}), 1);
}

}  // namespace griddialog_test
