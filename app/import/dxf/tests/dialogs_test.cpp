// The DXF import's options window and layer dialog on the shipped window
// database, driven by scripted events and key-ins: the radio buttons and
// offsets, the marks, select all, renaming, the refused names and the ways
// out of both.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "../../../ui/forms/tests/toolkit_fixture.h"
#include "dxf/options.h"
#include "dxf/settings.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "hlwaz/status.h"
#include "kvtest/shippedwindows.h"
#include "kvui/window.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/frames.h"

namespace {

using kv::dxf::dxfDialogIo;
constexpr int32_t kOptions = kDxfOptionsWindow, kLayers = kDxfLayerDialogWindow;

// One scripted event: a left click on a cell (field, row, column) of the
// layer dialog, a control event (pane, field) of the options window with
// the text typed into an offset first, or a plain event.
struct Step {
    // The aggregate defaults matter: an event needs no more than window and code, and c starts at
    // 1 so that a plain step still names a first column. For the layer dialog a, b and c are
    // field, row and column; for the options window a and b are pane and field. The value reaches
    // the dialogs through the shared event state.
    int32_t window, code;
    int32_t a = 0, b = 0, c = 1;
    const char* typed = nullptr;
    int32_t value = 0;
};

// Holds both the input still to be delivered and the record of what the dialogs did. Assigning a
// fresh Script clears the two together, and also drops the look callback, so a test that needs one
// must set it again.
struct Script {
    std::deque<Step> steps;
    std::deque<std::string> keyIns;  // "\x1b": cancelled
    // The step most recently handed out. The cell and control hooks answer from it, because the
    // dialogs ask where an event happened after the wait has returned.
    Step last{};
    std::vector<std::string> boxes, messages;
    std::vector<std::array<bool, 2>> open;  // 180, 174 at every wait
    // Runs at the start of a wait, before the next step is taken. If steps is empty at that
    // moment, every scripted step has been handled and the window is still up.
    std::function<void()> look;
};
// The hooks installed in SetUp capture nothing and reach the running test's script through this
// pointer. Tests replace the script's contents, not the object, so it stays valid between runs.
Script* gScript = nullptr;

bool isOpen(int32_t n)
{
    int32_t state = 0;
    bxWindowOpenState(n, &state);
    return state != 0;
}

// Stays null when no handle is filled in, which lets callers probe a field number that a pane may
// not have.
kvui::Hwnd optionControl(int32_t p, int32_t f)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(kOptions, p, f, &h);
    return h;
}

// Pane 10 holds the offset fields. The string is built from the reported length, not from a
// terminator.
std::string offsetText(int32_t f)
{
    char text[64] = {};
    int32_t length = 0;
    bxGetControlText(kOptions, 10, f, text, sizeof text, &length);
    return std::string(text, size_t(length));
}

class DxfDialogs : public kvforms_test::ToolkitTest {
protected:
    Script script;
    kvui::Hwnd main = nullptr;
    kvtest::ShippedWindows windows;
    std::vector<DxfLayerEntry> layers;

    void SetUp() override
    {
        ToolkitTest::SetUp();
        // A fatal failure inside the call would not by itself stop SetUp, hence the wrapper:
        // nothing below makes sense without the window definitions.
        ASSERT_NO_FATAL_FAILURE(windows.open(dbs.dir(), KV_WINDOWS_SHIPPED));
        myCreateFrame(&main, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
        ASSERT_NE(main, nullptr);
        kvui::showWindow(main, kvui::SW_SHOWNORMAL);
        *bdImportState() = DxfImportState{};
        gScript = &script;
        auto& io = dxfDialogIo();
        io.wait = [](int32_t* source, int32_t* code) {
            gScript->open.push_back({isOpen(kLayers), isOpen(kOptions)});
            if (gScript->look) gScript->look();
            // An exhausted script reports event 999 from window 0, so a dialog that is still
            // waiting comes to an end instead of looping for ever.
            if (gScript->steps.empty()) {
                *source = 0, *code = 999;
                return;
            }
            gScript->last = gScript->steps.front();
            gScript->steps.pop_front();
            const Step& s = gScript->last;
            // The text has to be in the field before the event is reported, since the window reads
            // the field while handling that event.
            if (s.typed) bxSetFieldText(kOptions, s.a, s.b, s.typed, int32_t(std::strlen(s.typed)), 50);
            *source = s.window;
            *code = s.code;
            // Written for every step, so a value from an earlier step, such as the 27 of the Esc
            // case, does not carry over into the next one.
            myEventState().value = s.value;
        };
        io.cell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
            *n = gScript->last.window, *p = 1, *f = gScript->last.a, *row = gScript->last.b, *column = gScript->last.c;
        };
        io.control = [](kvui::Hwnd* h) { *h = optionControl(gScript->last.a, gScript->last.b); };
        // Returns 1 for a cancelled key-in and 0 for an accepted one. An empty string is accepted
        // with length 0, which is different from cancelling; having no key-ins left counts as
        // cancelling.
        io.keyIn = [](int32_t, int32_t, int32_t, int32_t, int32_t, const char*, int32_t, char* buffer, int32_t capacity,
                      int32_t* length) {
            if (gScript->keyIns.empty()) return int32_t{1};
            const std::string k = gScript->keyIns.front();
            gScript->keyIns.pop_front();
            if (k == "\x1b") return int32_t{1};
            *length = int32_t(std::min<size_t>(k.size(), size_t(capacity)));
            // No terminator is written: the text is cut to the capacity and the caller has to go
            // by the length.
            std::memcpy(buffer, k.data(), size_t(*length));
            return int32_t{0};
        };
        io.box = [](const char* text) { gScript->boxes.emplace_back(text); };
        // Flattened to "routine number value", for example "bdopsi 4001 0", so that a test can
        // compare whole lists of messages.
        io.message = [](const char* routine, int32_t number, int32_t value) {
            gScript->messages.push_back(std::string(routine) + " " + std::to_string(number) + " " +
                                        std::to_string(value));
        };
        layers.assign(3, DxfLayerEntry{});
        const char* names[] = {"壁", "柱", "窓"};
        for (size_t i = 0; i < 3; ++i) std::snprintf(layers[i].drawingName, 256, "%s", names[i]);
    }
    void TearDown() override
    {
        // The hooks are global to the program, so they are put back before the windows and the
        // toolkit go away.
        kv::dxf::resetDxfDialogIo();
        *bdImportState() = DxfImportState{};
        myEventState().value = 0;
        windows.close();
        ToolkitTest::TearDown();
    }
    static Step radio(int32_t p, int32_t f) { return {kOptions, kEvButton, p, f}; }
    // The 1 merely fills the place of c so that the text lands in the typed member.
    static Step typed(int32_t f, const char* text, int32_t code = kEvEnter) { return {kOptions, code, 10, f, 1, text}; }
    static Step click(int32_t field, int32_t row, int32_t column = 1)
    {
        return {kLayers, kEvLeftDown, field, row, column};
    }
    static Step name(int32_t row) { return click(1, row, 1); }
    static Step mark(int32_t row) { return click(1, row, 2); }
    // Field 7 is the row of buttons: column 1 cancels, 2 is O K and 3 opens the options window.
    static Step ok() { return click(7, 1, 2); }
    static Step option() { return click(7, 1, 3); }
    // Replaces the steps alone; a look callback set beforehand and the messages gathered so far
    // are kept.
    int32_t options(std::deque<Step> steps, int32_t* window = nullptr, int32_t* event = nullptr)
    {
        script.steps = std::move(steps);
        int32_t w = 0, e = 0;
        const int32_t r = bdopsi(&w, &e);
        if (window) *window = w;
        if (event) *event = e;
        return r;
    }
    // The layers are passed by pointer, so names and marks changed in one run are still there in
    // the next unless the test resets them.
    int32_t dialog(std::deque<Step> steps, std::deque<std::string> keyIns = {})
    {
        script.steps = std::move(steps);
        script.keyIns = std::move(keyIns);
        return bdthin("C:\\drawings\\site\\plan.dxf", -1, layers.data(), int32_t(layers.size()));
    }
    std::vector<int32_t> excluded() const
    {
        std::vector<int32_t> m;
        for (const DxfLayerEntry& e : layers) m.push_back(e.excluded);
        return m;
    }
};

TEST_F(DxfDialogs, TheStartValuesAreShownAndARadioButtonSetsItsOptionAtOnce)
{
    EXPECT_EQ(bdImportState()->options.closedPolylineOutlines, 1);
    EXPECT_EQ(bdImportState()->options.pane6Choice, 1);
    // Looked at while the window waits: the checked field of each pane.
    std::vector<int32_t> shown;
    script.look = [&] {
        // The callback runs at each wait, but the start values are wanted once, from the first.
        if (!shown.empty()) return;
        // Pane 10 is left out because it holds the offsets, not radio buttons.
        for (int32_t p : {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13}) {
            int32_t on = 0;
            for (int32_t f = 2; f <= 4; ++f) {
                int32_t c = 0;
                if (kvui::Hwnd h = optionControl(p, f)) myButtonGetCheck(h, &c);
                if (c) on = f;
            }
            shown.push_back(on);
        }
        EXPECT_EQ(offsetText(1), "0.0");
    };
    EXPECT_EQ(options({}), -1);
    // Pane 3 starts on field 3, as closed polyline outlines default to 1 and its field 2 stands
    // for 0. The other panes start on field 2.
    EXPECT_EQ(shown, (std::vector<int32_t>{2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_FALSE(isOpen(kOptions));

    // The member pointer lets one loop check different options. The value is mostly the field less
    // 2, so pane 2 field 4 gives 2; pane 6 counts from 1, so its field 3 gives 2.
    struct Case {
        int32_t pane, field;
        int32_t DxfImportOptions::*value;
        int32_t after;
    } cases[] = {
        {2, 3, &DxfImportOptions::unitMode, 1},
        {2, 4, &DxfImportOptions::unitMode, 2},
        {3, 2, &DxfImportOptions::closedPolylineOutlines, 0},
        {4, 3, &DxfImportOptions::explodeInserts, 1},
        {5, 4, &DxfImportOptions::colourRange, 2},
        {6, 3, &DxfImportOptions::pane6Choice, 2},
        {7, 3, &DxfImportOptions::mergeFaces, 1},
        {8, 3, &DxfImportOptions::wipeOutOwnLayer, 1},
        {9, 3, &DxfImportOptions::importInvisible, 1},
        {11, 3, &DxfImportOptions::optimiseAttributes, 1},
        {12, 3, &DxfImportOptions::groupByArea, 1},
        {13, 3, &DxfImportOptions::joinCurves, 1},
        {13, 4, &DxfImportOptions::joinCurves, 2},
    };
    for (const Case& c : cases) {
        *bdImportState() = DxfImportState{};
        script = Script{};
        int32_t window = 0, event = 0;
        EXPECT_EQ(options({radio(c.pane, c.field), {kOptions, kEvClose}}, &window, &event), 0);
        EXPECT_EQ(event, -1);
        // Begins as the defaults with one member changed, so comparing the whole structure also
        // catches a click that disturbs another option.
        DxfImportOptions want;
        want.*c.value = c.after;
        const DxfImportOptions& got = bdImportState()->options;
        EXPECT_EQ(std::memcmp(&got, &want, sizeof want), 0) << c.pane << " " << c.field << ": that option alone";
    }
    // Inches scale at the click.
    *bdImportState() = DxfImportState{};
    options({radio(2, 3)});
    EXPECT_DOUBLE_EQ(bdImportState()->unitScale, 25.4);
    options({radio(2, 4)});
    EXPECT_DOUBLE_EQ(bdImportState()->unitScale, 1000);
    // The state is not reset between these three runs, so this click has to bring the scale back
    // from 1000 to 1. None of them closes the window properly: the scale is already set when the
    // input ends.
    options({radio(2, 2)});
    EXPECT_DOUBLE_EQ(bdImportState()->unitScale, 1);
}

TEST_F(DxfDialogs, OffsetsAreReadWhenEnteredOrLeftAndANonNumberIsRefused)
{
    std::string after;
    kvui::Hwnd focused = nullptr;
    script.look = [&] {
        // True at the last wait, once the typed offsets have been handled and while the controls
        // still exist.
        if (script.steps.empty()) {
            after = offsetText(1);
            focused = kvui::getFocus();
        }
    };
    EXPECT_EQ(options({typed(1, "1,000.5"), typed(2, "-2.25", kEvFocusLeft)}), -1);
    EXPECT_DOUBLE_EQ(bdImportState()->options.offset[0], 1000.5);
    EXPECT_DOUBLE_EQ(bdImportState()->options.offset[1], -2.25);
    // The thousands comma is accepted on input, and the field is rewritten from the number without
    // it.
    EXPECT_EQ(after, "1000.5");
    EXPECT_TRUE(script.messages.empty());

    // Only the script is cleared. The import state keeps the offset 1000.5, which is the value the
    // refused text must fall back to.
    script = Script{};
    kvui::Hwnd field = nullptr;
    script.look = [&] {
        if (script.steps.empty()) {
            after = offsetText(1);
            focused = kvui::getFocus();
            // Fetched during the wait, because the window is closed by the time the call returns.
            field = optionControl(10, 1);
        }
    };
    EXPECT_EQ(options({typed(1, "abc")}), -1);
    EXPECT_EQ(script.messages, std::vector<std::string>{"bdopsi 4001 0"});
    EXPECT_DOUBLE_EQ(bdImportState()->options.offset[0], 1000.5);
    EXPECT_EQ(after, "1000.5");
    ASSERT_NE(field, nullptr);
    // After a refusal the focus is back in the offending field, ready for another try.
    EXPECT_EQ(focused, field);
}

TEST_F(DxfDialogs, TheOptionsWindowEndsOnItsOwnWaysOut)
{
    // Ways out that belong to the window itself report event -1. A click in the layer dialog is
    // handed back with its own window and code, so that the caller can act on it.
    struct Case {
        Step step;
        int32_t result, window, event;
    } cases[] = {
        {{kOptions, kEvRightDown}, 0, kOptions, -1},
        {{kOptions, kEvClose}, 0, kOptions, -1},
        {{kLayers, kEvLeftDown, 7, 1, 2}, 0, kLayers, kEvLeftDown},
        {{0, 999}, -1, 0, 999},
    };
    for (const Case& c : cases) {
        script = Script{};
        int32_t window = 0, event = 0;
        EXPECT_EQ(options({{kOptions, -1}, {kOptions, kEvEnter}, c.step}, &window, &event), c.result);
        EXPECT_EQ(window, c.window);
        EXPECT_EQ(event, c.event);
        EXPECT_FALSE(isOpen(kOptions));
        // Three waits show that neither of the first two events ended the window and that the
        // third did.
        EXPECT_EQ(script.open.size(), 3u);
    }
    bxDeleteWindowDef(kOptions);
    azerr = 0;
    // Odd start values make sure that the -1 checked below was really written by the call.
    int32_t window = 5, event = 7;
    EXPECT_EQ(bdopsi(&window, &event), 0);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(event, -1);
}

TEST_F(DxfDialogs, MarksToggleOneByOneAndAllAtOnce)
{
    // Field 11 is the select-all button. In "select once, one back" it turns the marks to 1, 1, 1
    // and the click on row 1 then gives 0, 1, 1. Rows 4 and 5 lie past the three layers and must
    // change nothing.
    struct Case {
        const char* what;
        std::deque<Step> steps;
        std::vector<int32_t> want;
    } cases[] = {
        {"one mark", {mark(2), ok()}, {0, 1, 0}},
        {"one mark twice", {mark(2), mark(2), ok()}, {0, 0, 0}},
        {"select once, one back", {click(11, 1), mark(1), ok()}, {0, 1, 1}},
        {"select twice: all back", {click(11, 1), click(11, 1), ok()}, {0, 0, 0}},
        {"a row below the list", {mark(4), name(5), ok()}, {0, 0, 0}},
        {"the number and the spare column", {click(1, 1, 4), click(1, 2, 3), ok()}, {0, 0, 0}},
        {"a double click and another window",
         {{kLayers, kEvLeftDouble, 1, 1, 2}, {99, kEvLeftDown, 1, 1, 2}, ok()},
         {0, 0, 0}},
    };
    for (Case& c : cases) {
        for (DxfLayerEntry& e : layers) e.excluded = 0;
        script = Script{};
        EXPECT_EQ(dialog(c.steps), 0) << c.what;
        EXPECT_EQ(excluded(), c.want) << c.what;
        // An empty queue proves that O K ended the dialog and not one of the clicks before it.
        EXPECT_TRUE(script.steps.empty()) << c.what;
        EXPECT_FALSE(isOpen(kLayers)) << c.what;
    }
}

TEST_F(DxfDialogs, NamesAreKeyedInAndRefusedWhenTheyRepeatOrAreReserved)
{
    // Three key-ins for three rows: a new name is taken, while an empty one and a cancelled one
    // both leave the old name standing.
    EXPECT_EQ(dialog({name(1), name(2), name(3), ok()}, {"外壁", "", "\x1b"}), 0);
    EXPECT_STREQ(layers[0].drawingName, "外壁");
    EXPECT_STREQ(layers[1].drawingName, "柱");
    EXPECT_STREQ(layers[2].drawingName, "窓");
    EXPECT_TRUE(script.boxes.empty());

    // Layers 1 and 3 alike, 3 excluded: the box; renamed apart, taken.
    script = Script{};
    // Layer 1 is still called 外壁 from the run above. The first O K is refused although layer 3 is
    // excluded, so marks do not exempt a layer from the comparison; the dialog stays open for the
    // second rename.
    EXPECT_EQ(dialog({name(3), mark(3), ok(), name(3), ok()}, {"外壁", "窓2"}), 0);
    EXPECT_EQ(script.boxes, std::vector<std::string>{"レイヤー名  1番 と 3番 は同一名です。"});
    EXPECT_STREQ(layers[2].drawingName, "窓2");

    script = Script{};
    EXPECT_EQ(dialog({name(2), ok(), {kLayers, kEvRightDown}}, {"+&A"}), -1);
    EXPECT_EQ(script.boxes,
              std::vector<std::string>{"2番のレイヤ名 +&A はシステムで予約されているため使用できません。\n"
                                       "名称を変更してください。処理を中断します。"});
}

TEST_F(DxfDialogs, TheLayerDialogsWaysOut)
{
    // The Esc step carries 27 as its value, the last member. Excluding every layer has its own
    // result, -3, and a message, unlike the plain cancels with -1.
    struct Case {
        const char* what;
        std::deque<Step> steps;
        int32_t want;
        std::vector<std::string> messages;
    } cases[] = {
        {"CANCEL", {click(7, 1, 1)}, -1, {}},
        {"Esc", {{kLayers, 307, 0, 0, 1, nullptr, 27}}, -1, {}},
        {"the right button", {{kLayers, kEvRightDown}}, -1, {}},
        {"closed", {{kLayers, kEvClose}}, -1, {}},
        {"no more input", {}, -1, {}},
        {"every layer excluded", {click(11, 1), ok()}, -3, {"bdthin 2806 0"}},
        // OPTION: the options window's click on O K is taken here.
        {"O K from the options window", {option(), radio(2, 3), ok()}, 0, {}},
        {"the options window closed, then O K", {option(), {kOptions, kEvClose}, ok()}, 0, {}},
        {"input ended in the options window", {option(), {0, 999}}, -1, {}},
    };
    for (Case& c : cases) {
        *bdImportState() = DxfImportState{};
        for (DxfLayerEntry& e : layers) e.excluded = 0;
        script = Script{};
        EXPECT_EQ(dialog(c.steps), c.want) << c.what;
        EXPECT_EQ(script.messages, c.messages) << c.what;
        EXPECT_FALSE(isOpen(kLayers)) << c.what;
        EXPECT_FALSE(isOpen(kOptions)) << c.what;
        // In the O K case from the options window this shows that a single click closes both
        // windows: the layer dialog acts on the event handed back to it and needs no second one.
        EXPECT_TRUE(script.steps.empty()) << c.what;
    }
    // The state was reset for the last case, which clicks no radio button. The run below repeats
    // the radio case to see that the choice outlives the dialog.
    EXPECT_EQ(bdImportState()->options.unitMode, 0);
    *bdImportState() = DxfImportState{};
    script = Script{};
    EXPECT_EQ(dialog({option(), radio(2, 3), ok()}), 0);
    EXPECT_EQ(bdImportState()->options.unitMode, 1);
}

TEST_F(DxfDialogs, OkSetsWhetherTheOffsetApplies)
{
    // The offset applies once some component reaches 0.1 in size, whatever its sign. The
    // components are judged singly: 0.05 and -0.09 have a combined length of about 0.103, yet do
    // not count.
    struct Case {
        double offset[3];
        int32_t apply;
    } cases[] = {
        {{0.05, -0.09, 0}, 0}, {{0, 0, -0.1}, 1}, {{0.1, 0, 0}, 1}, {{0, 0, 0}, 0}, {{0, -250, 0}, 1},
    };
    for (const Case& c : cases) {
        *bdImportState() = DxfImportState{};
        std::copy(c.offset, c.offset + 3, bdImportState()->options.offset);
        // Starts from the opposite of the expected flag, so the check cannot pass unless O K sets
        // it in both directions.
        bdImportState()->applyOffset = 1 - c.apply;
        script = Script{};
        EXPECT_EQ(dialog({ok()}), 0);
        EXPECT_EQ(bdImportState()->applyOffset, c.apply) << c.offset[0] << " " << c.offset[1] << " " << c.offset[2];
    }
    // Without its window definition the dialog reports failure as 1, distinct from the 0, -1 and
    // -3 of the other endings.
    bxDeleteWindowDef(kLayers);
    azerr = 0;
    EXPECT_EQ(dialog({ok()}), 1);
    EXPECT_EQ(azerr, 1);
}

}  // namespace
