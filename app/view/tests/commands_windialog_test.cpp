// The window settings dialog (sub-window 291), the drawing-scale dialog
// (61) and the key-in table: scripted events, edit texts and cell key-ins
// against spies.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "forms/messages.h"
#include "kvtest/viewwindow.h"
#include "view/hooks.h"
#include "view/inputpanels.h"
#include "view/inputsettings.h"
#include "view/scaledialog.h"
#include "view/strip2.h"
#include "view/table.h"
#include "view/toolkithooks.h"
#include "view/windialog.h"
#include "view/winsettings.h"
#include "window/events.h"

namespace windialog_test {

using kv::view::table;

// One scripted event together with what the user did just before it. The pointInput fake lays out
// the typed texts, the focus, the pressed cell and the key before it returns the event, so the
// dialog finds them when it asks.
struct Input {
    int32_t source, event;
    std::array<int32_t, 5> cell{};  // sub, pane, field, row, column
    int32_t key = 0;                // the key of a key event
    std::map<int32_t, std::string> typed{};  // edit texts typed before the event, by pane
    int32_t focus = 0;                       // the pane of the focused edit
};

// The script and the record of one dialog run. Tests replace it with a fresh Spy{} between cases;
// the object stays the same one, so gSpy remains valid.
struct Spy {
    std::deque<Input> inputs;
    // Answers for panelKeyIn in order; the dialog may ask several times after one press.
    std::deque<std::pair<std::string, int32_t>> keyIns;  // text, ending event
    std::map<int32_t, std::string> edits;
    std::vector<int32_t> errors;
    // Panes whose edit the dialog selected, which is how a refused entry or a caret move shows.
    std::vector<int32_t> selected;
    // Opening and closing of panels in order; the tests look at the last entry to see that the
    // dialog closed its panel.
    std::vector<std::string> calls;
    std::vector<std::pair<int32_t, double>> sheetScales;
    std::array<int32_t, 5> cell{};
    int32_t focus = 0;
    int32_t keyinCloses = 0;
};
// The hooks capture nothing and reach the fixture's spy through this pointer, which is set from
// SetUp to TearDown.
Spy* gSpy = nullptr;

// Shared ground for the dialogs: the fakes feed scripted input and record what the dialogs do. The
// derived fixtures add the starting values of their own dialog.
class Dialogs : public kvtest::ViewWindows {
protected:
    Spy spy;
    void SetUp() override
    {
        ViewWindows::SetUp();
        gSpy = &spy;
        // The three sets are taken as they stand and changed in part, so entries not replaced here
        // keep what the base fixture gave them.
        ViewServices s = awViewServices();
        kv::view::DialogHooks dialog = kv::view::dialogHooks();
        kv::view::PanelHooks panels = kv::view::panelHooks();
        panels.panelOpen = [](int32_t sub) -> int32_t {
            gSpy->calls.push_back("open " + std::to_string(sub));
            return 0;
        };
        panels.panelClose = [](int32_t sub) { gSpy->calls.push_back("close " + std::to_string(sub)); };
        azmSetErrorSink([](const char*, int32_t code, int32_t) { gSpy->errors.push_back(code); });
        // When the script is used up it reports source 0, event 999, the end of input, so a dialog
        // that is still open ends instead of waiting for ever.
        s.pointInput = [](int32_t* source, int32_t* event, double*) -> int32_t {
            if (gSpy->inputs.empty()) {
                *source = 0;
                *event = 999;
                return 0;
            }
            const Input in = gSpy->inputs.front();
            gSpy->inputs.pop_front();
            for (const auto& [pane, text] : in.typed) gSpy->edits[pane] = text;
            gSpy->focus = in.focus;
            *source = in.source;
            *event = in.event;
            gSpy->cell = in.cell;
            // A key does not come through the arguments but through the shared event state. It is
            // written for each event, so a key from an earlier one does not linger.
            myEventState().value = in.key;
            return 0;
        };
        panels.panelEventCell = [](int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column) {
            *sub = gSpy->cell[0], *pane = gSpy->cell[1], *field = gSpy->cell[2], *row = gSpy->cell[3],
            *column = gSpy->cell[4];
        };
        dialog.editSetText = [](int32_t, int32_t pane, const char* text, int32_t length, int32_t) {
            gSpy->edits[pane] = std::string(text, static_cast<size_t>(length));
        };
        dialog.editGetText = [](int32_t, int32_t pane, char* out, int32_t capacity, int32_t* length) -> int32_t {
            // A pane that was not written before reads as an empty text, since the map creates the
            // entry.
            const std::string& t = gSpy->edits[pane];
            *length = std::min(static_cast<int32_t>(t.size()), capacity - 1);
            std::copy_n(t.data(), *length, out);
            return 0;
        };
        dialog.editSelect = [](int32_t, int32_t pane) { gSpy->selected.push_back(pane); };
        dialog.editFocusPane = [](int32_t) { return gSpy->focus; };
        // Plays the part of the key-in field in a cell: it returns one prepared text with its
        // ending event, or 1 when none is left, so a dialog that keeps asking gets a failure.
        panels.panelKeyIn = [](int32_t, int32_t, int32_t, int32_t, int32_t, const char*, int32_t, char* out,
                               int32_t capacity, int32_t* length, int32_t* source, int32_t* event) -> int32_t {
            if (gSpy->keyIns.empty()) return 1;
            const auto k = gSpy->keyIns.front();
            gSpy->keyIns.pop_front();
            *length = std::min(static_cast<int32_t>(k.first.size()), capacity - 1);
            std::copy_n(k.first.data(), *length, out);
            *source = 61;
            *event = k.second;
            return 0;
        };
        s.cwSetSheetDrawScale = [](int32_t sheet, double f) -> int32_t {
            gSpy->sheetScales.push_back({sheet, f});
            return 0;
        };
        // Clears the shown flag along with the count, as bwKeyinTableShown is what tells whether
        // the table is open.
        s.keyinTableClose = [] {
            ++gSpy->keyinCloses;
            bwKeyinTableShown = 0;
        };
        awSetViewServices(&s);
        kv::view::setDialogHooks(&dialog);
        kv::view::setPanelHooks(&panels);
    }
    // The current window, the menu's window and the key are globals that would otherwise carry
    // over into the next test.
    void TearDown() override
    {
        gSpy = nullptr;
        awCurWin = 0;
        awMenuWin = 0;
        myEventState().value = 0;
        ViewWindows::TearDown();
    }
    // The sub-window appears twice, as the source of the event and in the cell that panelEventCell
    // reports; both have to agree. The pane is 1 for all presses made here.
    static Input press(int32_t sub, int32_t field, int32_t row = 1, int32_t column = 1)
    {
        return Input{sub, 1, {sub, 1, field, row, column}};
    }
    // Event 300 is Enter in an edit of the settings dialog: the text is in place and the pane has
    // the focus when the event arrives.
    static Input enterIn(int32_t pane, const std::string& text)
    {
        Input in{291, 300, {}};
        in.typed[pane] = text;
        in.focus = pane;
        return in;
    }
    // Text typed without Enter. It is already in the edit when the given event comes, so the
    // dialog has to pick it up by itself, for instance at OK.
    static Input typedThen(Input in, int32_t pane, const std::string& text)
    {
        in.typed[pane] = text;
        return in;
    }
};

// ---- the window settings ------------------------------------------------------------

class WindowSettings : public Dialogs {
protected:
    // Known starting values, which are also what a cancel must bring back. The wheel value is -3
    // and not -1, so that a test can tell a change of sign from a value simply set to 1.
    void SetUp() override
    {
        Dialogs::SetUp();
        awNewWinScale = 200, awNewWinScaleMode = 0, awNewWinSizeMode = 0;
        awNewWinWidth = 800, awNewWinHeight = 600, awNewWinLayers = 1;
        awPlanEyeHeight = 100000, awWinCaptionOff = 0, awWinCaptionHeight = 18;
        awAutoScroll = 1, awWheelZoomDir = -3;
    }
    void TearDown() override
    {
        awWinCaptionOff = 0, awWinCaptionHeight = 18, awWheelZoomDir = -1;
        Dialogs::TearDown();
    }
    static Input ok() { return press(291, 1, 1, 1); }
    static Input cancel() { return press(291, 1, 1, 2); }
    // Returns the event that ended the dialog: -1 when it was closed from within, otherwise the
    // event passed on to the caller.
    int32_t run()
    {
        int32_t source = 0, event = 0;
        double point[3] = {};
        EXPECT_EQ(awwset(&source, &event, point), 0);
        return event;
    }
};

// Pane 2 is the scale, 3 the eye height and 4 the width. A scale that is empty or 0 becomes 1,
// while a bad eye height or width is refused with 4001 and its edit selected. After a refusal at
// OK the dialog is still open, so that case needs a cancel to end it.
TEST_F(WindowSettings, EditsTakeTheirValuesAtEnterOrOk)
{
    struct Case {
        const char* what;
        std::deque<Input> inputs;
        int32_t scale, width;
        double eye;
        std::vector<int32_t> errors, selected;
    } cases[] = {
        {"empty scale at Enter", {enterIn(2, ""), ok()}, 1, 800, 100000, {}, {}},
        {"scale 0 at Enter", {enterIn(2, "0"), ok()}, 1, 800, 100000, {}, {}},
        {"scale typed, OK", {typedThen(ok(), 2, "350")}, 350, 800, 100000, {}, {}},
        {"eye height at Enter", {enterIn(3, "1500"), ok()}, 200, 800, 1500, {}, {}},
        {"12x at OK", {typedThen(ok(), 3, "12x"), cancel()}, 200, 800, 100000, {4001}, {3}},
        {"width 0 at Enter", {enterIn(4, "0"), ok()}, 200, 800, 100000, {4001}, {4}},
        // Out of the custom size a bad width is put back silently.
        {"bad width at OK", {typedThen(ok(), 4, "x")}, 200, 800, 100000, {}, {}},
    };
    for (Case& c : cases) {
        spy = Spy{};
        // An accepted value stays in the globals, so each case begins by putting them back.
        awNewWinScale = 200, awNewWinWidth = 800, awPlanEyeHeight = 100000;
        spy.inputs = c.inputs;
        EXPECT_EQ(run(), -1) << c.what;
        EXPECT_EQ(awNewWinScale, c.scale) << c.what;
        EXPECT_EQ(awNewWinWidth, c.width) << c.what;
        EXPECT_DOUBLE_EQ(awPlanEyeHeight, c.eye) << c.what;
        EXPECT_EQ(spy.errors, c.errors) << c.what;
        EXPECT_EQ(spy.selected, c.selected) << c.what;
        EXPECT_EQ(spy.calls.back(), "close 291") << c.what;
    }
}

// Row 4 of the size field stands for mode 3, since the rows count from 1 and the modes from 0. The
// width typed then applies at OK without an Enter.
TEST_F(WindowSettings, TheCustomSizeRadioPutsTheCaretInTheWidth)
{
    spy.inputs = {press(291, 4, 4), typedThen(ok(), 4, "1024")};
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(awNewWinSizeMode, 3);
    EXPECT_EQ(awNewWinWidth, 1024);
    EXPECT_EQ(spy.selected, std::vector<int32_t>{4});
    // In the custom size a bad width keeps the dialog open.
    spy = Spy{};
    // The cancel ends the dialog, which the refused OK left open. The mode stays 3 because this
    // second run already started with it.
    spy.inputs = {typedThen(ok(), 4, "0"), cancel()};
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(spy.errors, std::vector<int32_t>{4001});
    EXPECT_EQ(awNewWinSizeMode, 3);  // cancelled: the mode it started with
}

// The same kind of clicks is made twice. The first run ends in a cancel and all four values return
// to those of SetUp; the second ends in OK and they stay. Row 3 of the scale field gives mode 2.
TEST_F(WindowSettings, ClicksApplyAtOnceAndCancelPutsBackAll)
{
    spy.inputs = {press(291, 2, 2), press(291, 6, 1), press(291, 9, 1, 2), press(291, 10, 1, 1), cancel()};
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(awNewWinScaleMode, 0);
    EXPECT_EQ(awNewWinLayers, 1);
    EXPECT_EQ(awAutoScroll, 1);
    EXPECT_EQ(awWheelZoomDir, -3);
    spy.inputs = {press(291, 2, 3), press(291, 7, 1), press(291, 9, 1, 2), press(291, 10, 1, 1), ok()};
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(awNewWinScaleMode, 2);
    EXPECT_EQ(awNewWinLayers, 0);
    EXPECT_EQ(awAutoScroll, 0);
    EXPECT_EQ(awWheelZoomDir, 3);  // only the sign turns
    spy.inputs = {press(291, 10, 1, 1), ok()};
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(awWheelZoomDir, 3);  // " 手前" again changes nothing
}

// Each case first switches the caption strip off, so the last event shows whether that click is
// kept. Kept means height 0; cancelled means 18 again. A press in another sub-window and the end
// of input both keep the change, and both are handed to the caller.
TEST_F(WindowSettings, WaysOut)
{
    struct Case {
        const char* what;
        Input last;
        int32_t event;
        int32_t captionOff;
    } cases[] = {
        {"close box is OK", {291, 15, {}}, -1, 1},
        {"Enter key is OK", {291, 30, {}, kKeyEnter}, -1, 1},
        {"right button cancels", {0, 3, {}}, -1, 0},
        {"Esc cancels", {291, 30, {}, kKeyEsc}, -1, 0},
        {"another window's press ends it", press(90, 1), 1, 1},
        {"end of input keeps the clicks", {0, 999, {}}, 999, 1},
    };
    for (const Case& c : cases) {
        spy = Spy{};
        // A case that keeps the click leaves the strip off, so both values are set again for the
        // next one.
        awWinCaptionOff = 0, awWinCaptionHeight = 18;
        spy.inputs = {press(291, 8, 1, 2), c.last};
        EXPECT_EQ(run(), c.event) << c.what;
        EXPECT_EQ(awWinCaptionOff, c.captionOff) << c.what;
        EXPECT_EQ(awWinCaptionHeight, c.captionOff == 0 ? 18 : 0) << c.what;
        EXPECT_EQ(spy.calls.back(), "close 291") << c.what;
    }
}

// The click alone does not resize a window, as the cancel shows with every rectangle unchanged. On
// OK the band of 18 is given up in the two top-level windows, and the view placed on the sheet
// window keeps its rectangle.
TEST_F(WindowSettings, StripsLeaveTopLevelWindowsOnlyAndOnlyOnAChange)
{
    ASSERT_EQ(fake(1, 3, 1), 1);
    ASSERT_EQ(fake(2, 1, 12), 2);             // a sheet window
    // The last argument makes window 2 the parent, so this window is a sub-view.
    ASSERT_EQ(fake(3, 3, 1, 100, 50, 2), 3);  // a view on it
    // The last number is the strip's height, the part expected to fall to 0.
    for (int i = 0; i < 3; ++i) table().clientRect[i] = {10, 218, 210, 18};
    const auto before = table().clientRect;
    // Cancel after "しない": nothing changes.
    spy.inputs = {press(291, 8, 1, 2), cancel()};
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(table().clientRect, before);
    // OK: the windows' drawing areas take the strip's band; the sub-view is left.
    spy.inputs = {press(291, 8, 1, 2), ok()};
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(awWinCaptionOff, 1);
    for (int i : {0, 1}) EXPECT_EQ(table().clientRect[i][3], 0) << i;
    EXPECT_EQ(table().clientRect[2], before[2]);
}

// ---- the drawing scale ---------------------------------------------------------------

class DrawingScale : public Dialogs {
protected:
    // One window with a sheet scale of 1 to 100 and a factor of 1. The dialog writes the chosen
    // denominator divided by 100, so the expected factors can be read straight from the cases.
    void SetUp() override
    {
        Dialogs::SetUp();
        ASSERT_EQ(fake(1, 3, 1), 1);
        table().awWinScaleDen[0] = 100;
        table().drawScale[0] = 1;
        awCurWin = awMenuWin = 1;
    }
    int32_t run()
    {
        int32_t source = 0, event = 0;
        EXPECT_EQ(awScaleDialog(&source, &event), 0);
        return event;
    }
    // Field 1 is OK and field 2 cancel; the nine presets follow from field 3 to 11, and field 12
    // asks for a custom denominator.
    static Input ok() { return press(61, 1); }
    // Enter in the combo box's edit, which is pane 2 of the dialog.
    static Input comboEnter(const std::string& text)
    {
        Input in{61, 300, {}};
        in.typed[2] = text;
        return in;
    }
    // Finds the field of a preset by its place in the table: the first one is field 3. The number
    // must be among the nine presets; for any other the search ends one past the table and the
    // press lands on field 12, the custom cell.
    static Input preset(int32_t denominator)
    {
        const int32_t* p = std::find(awScalePresets, awScalePresets + 9, denominator);
        return press(61, static_cast<int32_t>(p - awScalePresets) + 3);
    }
};

// A choice is written at OK, so after the right button, a cancel or the close box the factor is
// still 1. The custom cell asks again after "0" and "12a" and takes the 75. A refused combo text
// leaves the factor alone: "0" followed by OK gives 1.
TEST_F(DrawingScale, PresetsAndTheCustomDenominator)
{
    struct Case {
        const char* what;
        std::deque<Input> inputs;
        std::deque<std::pair<std::string, int32_t>> keyIns;
        double factor;
    } cases[] = {
        {"preset 250", {preset(250), ok()}, {}, 2.5},
        {"custom 150", {press(61, 12), ok()}, {{"150", -1}}, 1.5},
        {"custom refused then 75", {press(61, 12), ok()}, {{"0", -1}, {"12a", -1}, {"75", -1}}, 0.75},
        {"right button", {preset(500), {0, 3, {}}}, {}, 1},
        {"cancel", {preset(500), press(61, 2)}, {}, 1},
        {"close box", {preset(500), {61, 15, {}}}, {}, 1},
        {"view window clicks ignored", {{-1, 1, {}}, preset(30), ok()}, {}, 0.3},
        // Enter in the combo box's edit: more than 3 characters are refused.
        {"combo 1000 then 75", {comboEnter("1000"), comboEnter("75"), ok()}, {}, 0.75},
        {"combo 0", {comboEnter("0"), ok()}, {}, 1},
    };
    for (Case& c : cases) {
        spy = Spy{};
        // The factor of the case before would hide a choice that was not written.
        table().drawScale[0] = 1;
        spy.inputs = c.inputs;
        spy.keyIns = c.keyIns;
        run();
        EXPECT_DOUBLE_EQ(table().drawScale[0], c.factor) << c.what;
        EXPECT_EQ(spy.calls.back(), "close 61") << c.what;
    }
}

// With a sheet denominator of 0 the base comes from the view scale: 1 / 200 gives 200, and 500 /
// 200 is 2.5.
TEST_F(DrawingScale, AWindowWithoutASheetViewTakesItsViewScale)
{
    table().awWinScaleDen[0] = 0;
    table().viewScale[0] = 1.0 / 200;
    spy.inputs = {preset(500), ok()};
    run();
    EXPECT_DOUBLE_EQ(table().drawScale[0], 2.5);
}

// The window the menu was opened on comes before the current one: window 2 gets 50 / 100, and
// window 1, the current one, keeps its factor.
TEST_F(DrawingScale, WindowsOtherThanTheCurrentAndRefusals)
{
    ASSERT_EQ(fake(2, 3, 1), 2);
    table().awWinScaleDen[1] = 100;
    awMenuWin = 2;
    spy.inputs = {preset(50), ok()};
    run();
    EXPECT_DOUBLE_EQ(table().drawScale[1], 0.5);
    EXPECT_DOUBLE_EQ(table().drawScale[0], 1);
    // From the menu bar no window is named: the current one is taken, and
    // without one the dialog is refused.
    awMenuWin = 0;
    const int32_t current = awCurWin;
    awCurWin = 2;
    table().drawScale[1] = 1;
    spy.inputs = {preset(50), ok()};
    run();
    EXPECT_DOUBLE_EQ(table().drawScale[1], 0.5);
    // Now neither the menu nor the current window names a window, so the dialog returns 2.
    awCurWin = 0;
    int32_t source = 0, event = 0;
    EXPECT_EQ(awScaleDialog(&source, &event), 2);
    // A valid window is put back first, so that the next refusal can come only from the panel that
    // fails to open.
    awCurWin = current;
    awMenuWin = 1;
    ViewServices s = awViewServices();
    kv::view::PanelHooks panels = kv::view::panelHooks();
    panels.panelOpen = [](int32_t) -> int32_t { return 1; };
    awSetViewServices(&s);
    kv::view::setPanelHooks(&panels);
    EXPECT_EQ(awScaleDialog(&source, &event), 2);
}

// ---- the key-in table ---------------------------------------------------------------------

TEST_F(Dialogs, KeyinTableOpensOnceAndIsMinusOneWhenNotDefined)
{
    bwKeyinTableShown = 0;
    // No window database: the table's sub-window is not defined.
    EXPECT_EQ(bwKeyinTableOpen(), 0);
    EXPECT_EQ(bwKeyinTableShown, -1);
    EXPECT_EQ(spy.keyinCloses, 0);
    // The flag is global; it goes back to 0 so that a later test does not find the table marked as
    // not defined.
    bwKeyinTableShown = 0;
}

}  // namespace windialog_test
