// The JWW import dialog and its option window on the shipped window
// database, driven by scripted events; and the options through the settings
// record.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "../../../ui/forms/tests/toolkit_fixture.h"
#include "forms/opening.h"
#include "hlwaz/status.h"
#include "jww/api.h"
#include "jww/frame.h"
#include "jww/jwclayers.h"
#include "jww/options.h"
#include "jww/start.h"
#include "kvtest/shippedwindows.h"
#include "kvui/window.h"
#include "materials/importopts.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/frames.h"

namespace {

using kv::jww::jwwDialogIo;

// One scripted event: a left click on a cell of field 7 of the dialog, a
// click on a radio button (pane, field) of the option window, or a plain
// event of a sub-window.
struct Step {
    // Only window and code are set in every step. A cell click puts the column in a, a radio click
    // puts pane and field in a and b, and a key step such as {178, 30, 0, 0, 27} fills both with 0
    // to reach value.
    int32_t window, code;
    int32_t a = 0, b = 0;  // column of field 7; or pane and field of a control
    int32_t value = 0;     // the event's key value
};

struct Script {
    std::deque<Step> steps;
    // The step handed out by the latest wait. The cell and control hooks answer from it, so they
    // describe the event that was just returned, not the next one in the queue.
    Step last{};
    std::vector<std::string> messages;
    // Seen at every wait: which windows were open.
    std::vector<std::array<bool, 2>> open;
    // Called at every wait, before the step is taken.
    std::function<void()> look;
};
// The hooks capture nothing and reach the running test's script through this pointer. Tests start
// afresh by assigning Script{} to the fixture's member, which keeps its address, so the pointer
// stays valid throughout a test.
Script* gScript = nullptr;

// The state starts at 0, so a window for which the call writes nothing counts as closed.
bool isOpen(int32_t n)
{
    int32_t state = 0;
    bxWindowOpenState(n, &state);
    return state != 0;
}

// Gives null when the lookup writes no handle; callers use that to tell a field without a control,
// such as field 4 of pane 2.
kvui::Hwnd optionControl(int32_t p, int32_t f)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(179, p, f, &h);
    return h;
}

class JwwDialog : public kvforms_test::ToolkitTest {
protected:
    Script script;
    kvui::Hwnd main = nullptr;
    kvtest::ShippedWindows windows;

    void SetUp() override
    {
        ToolkitTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(windows.open(dbs.dir(), KV_WINDOWS_SHIPPED));
        myCreateFrame(&main, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
        ASSERT_NE(main, nullptr);
        kvui::showWindow(main, kvui::SW_SHOWNORMAL);
        bjwOptionsReset();
        bjSetImportTarget(kBjJww, 3);
        // Has to be set before a dialog runs, because the message sink and the wait, cell and
        // control hooks all dereference it.
        gScript = &script;
        kv::jww::setMessageSink([](const char* text) { gScript->messages.emplace_back(text); });
        auto& io = jwwDialogIo();
        io.wait = [](int32_t* source, int32_t* code) {
            // Noted before the step is taken, so entry i shows the windows as they stood while
            // step i was awaited. The size of the list is the number of waits, including one that
            // finds the script empty.
            gScript->open.push_back({isOpen(178), isOpen(179)});
            if (gScript->look) gScript->look();
            // A script that has run out delivers 999 from window 0. Both the dialog and the option
            // window end on that, so a test whose steps are used up finishes instead of waiting
            // for ever.
            if (gScript->steps.empty()) {
                *source = 0, *code = 999;
                return;
            }
            gScript->last = gScript->steps.front();
            gScript->steps.pop_front();
            *source = gScript->last.window;
            *code = gScript->last.code;
            // Written for every step, with 0 where none is given, so the 27 of an Esc step cannot
            // linger into the next event.
            myEventState().value = gScript->last.value;
        };
        // Pane, field and row are fixed; only the window and the column come from the step. That
        // is enough to tell the buttons of field 7 apart.
        io.cell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
            *n = gScript->last.window, *p = 1, *f = 7, *row = 1, *column = gScript->last.a;
        };
        io.control = [](kvui::Hwnd* h) { *h = optionControl(gScript->last.a, gScript->last.b); };
    }
    // The hooks and the sink go first because they reach into this fixture's script. Target,
    // options and key value are shared state outside the fixture and are put back for the next
    // test.
    void TearDown() override
    {
        kv::jww::resetJwwDialogIo();
        kv::jww::setMessageSink(nullptr);
        bjSetImportTarget(kBjJww, 3);
        bjwOptionsReset();
        myEventState().value = 0;
        windows.close();
        ToolkitTest::TearDown();
    }

    // Column 1 cancels, 2 is O K and 3 opens the option window; a click on column 4 leaves the
    // dialog waiting.
    static Step button(int32_t column) { return {178, 1, column}; }
    static Step radio(int32_t p, int32_t f) { return {179, 301, p, f}; }
    // Passes no names and a count of 0, so O K has nothing to compare and ends the dialog
    // directly.
    int32_t dialog() { return bjwthin("a.jww", 5, nullptr, 0, nullptr, 1, nullptr, 0); }
};

TEST_F(JwwDialog, ThePanesAreEnabledByTheTargetAndTheButtonsShowTheOptions)
{
    // Panes 5 and 7 are enabled for both targets. Target 1 adds 8 and 9, target 3 adds 2 and 6.
    struct Case {
        int32_t target;
        std::vector<int32_t> disabled, enabled;
    } cases[] = {{1, {2, 6}, {5, 7, 8, 9}}, {3, {8, 9}, {2, 5, 6, 7}}};
    for (const Case& c : cases) {
        bjSetImportTarget(kBjJww, c.target);
        JwwOptions& o = *bjwOptionValues();
        o = {0, 1, 5, 2, 1, 1, {2, 0, 0}};
        // Looked at while the window waits for its first event: per pane
        // and field 2-4, enabled 1/0 and checked 1/0, -1 with no control.
        std::vector<int32_t> enabled, checked;
        script = Script{};
        // With no steps there is a single wait, so the six panes with three fields each give 18
        // entries. A second wait would append another 18 and fail the comparison with the expected
        // list.
        script.look = [&] {
            for (int32_t p : {2, 5, 6, 7, 8, 9})
                for (int32_t f = 2; f <= 4; ++f) {
                    kvui::Hwnd h = optionControl(p, f);
                    int32_t on = -1;
                    if (h) myButtonGetCheck(h, &on);
                    enabled.push_back(h ? kvui::isWindowEnabled(h) : -1);
                    checked.push_back(on);
                }
        };
        int32_t window = 0, event = 0;
        EXPECT_EQ(bjwOption(&window, &event), -1);
        EXPECT_EQ(event, 999);
        EXPECT_FALSE(isOpen(179));
        // Turns pane and field into the position at which the look stored them: pane 7 is the
        // fourth pane, index 3, so field 3 lies at 3 * 3 + 3 - 2 = 10. The pane must be in the
        // list, otherwise the result lies past the end.
        auto at = [](int32_t p, int32_t f) {
            const int32_t panes[] = {2, 5, 6, 7, 8, 9};
            const int32_t i = static_cast<int32_t>(std::find(panes, panes + 6, p) - panes);
            return static_cast<size_t>(i * 3 + f - 2);
        };
        // Field 4 is left out here because panes 2, 5 and 8 have no control there and would report
        // -1.
        for (int32_t p : c.disabled)
            for (int32_t f : {2, 3}) EXPECT_EQ(enabled[at(p, f)], 0) << c.target << " pane " << p;
        for (int32_t p : c.enabled)
            for (int32_t f : {2, 3}) EXPECT_EQ(enabled[at(p, f)], 1) << c.target << " pane " << p;
        // Off, on, a pipe of neither kind, name only, left out, take over.
        const std::vector<int32_t> shown = {0, 1, -1, 0, 1, -1, 0, 0, 1, 0, 0, 1, 0, 1, -1, 0, 1, 0};
        EXPECT_EQ(checked, shown) << c.target;
    }
}

TEST_F(JwwDialog, ARadioButtonSetsItsOptionAtTheClick)
{
    // The value before differs from the value after, so the click itself is seen to act. The two
    // rows for pane 6 field 4 are the exception: that button leaves the pipe value alone, be it 1
    // or 7. Pane 2 runs the other way round from the rest, with field 2 giving 1 and field 3
    // giving 0.
    struct Case {
        int32_t pane, field;
        int32_t JwwOptions::*value;
        int32_t before, after;
    } cases[] = {
        {2, 3, &JwwOptions::conversion25d, 1, 0}, {2, 2, &JwwOptions::conversion25d, 0, 1},
        {5, 3, &JwwOptions::background, 0, 1},    {5, 2, &JwwOptions::background, 1, 0},
        {6, 3, &JwwOptions::pipe, 0, 1},          {6, 2, &JwwOptions::pipe, 1, 0},
        {6, 4, &JwwOptions::pipe, 1, 1},          {6, 4, &JwwOptions::pipe, 7, 7},
        {7, 2, &JwwOptions::layerNaming, 2, 0},   {7, 3, &JwwOptions::layerNaming, 0, 1},
        {7, 4, &JwwOptions::layerNaming, 0, 2},   {8, 3, &JwwOptions::groupLeftOut, 0, 1},
        {8, 2, &JwwOptions::groupLeftOut, 1, 0},  {9, 2, &JwwOptions::sheetScale, 2, 0},
        {9, 3, &JwwOptions::sheetScale, 2, 1},    {9, 4, &JwwOptions::sheetScale, 0, 2},
    };
    for (const Case& c : cases) {
        bjwOptionsReset();
        bjwOptionValues()->*c.value = c.before;
        script = Script{};
        // The click, then the close box: the option stays as clicked.
        script.steps = {radio(c.pane, c.field), {179, 15}};
        int32_t window = 0, event = 0;
        EXPECT_EQ(bjwOption(&window, &event), 0);
        EXPECT_EQ(event, -1);
        EXPECT_EQ(bjwOptionValues()->*c.value, c.after) << c.pane << " " << c.field;
        EXPECT_EQ(bjwOptionValues()->further[0], 2) << "other values untouched";
    }
    // A click on pane 6 field 4 left the wire-pipe button checked.
    bjwOptionsReset();
    // Filled only at the wait that finds the script empty, which comes after the click has been
    // handled. A -1 left over would mean the buttons were never read.
    int32_t checks[3] = {-1, -1, -1};
    script = Script{};
    script.steps = {radio(6, 4)};
    script.look = [&] {
        if (script.steps.empty())
            for (int32_t f = 2; f <= 4; ++f) myButtonGetCheck(optionControl(6, f), &checks[f - 2]);
    };
    int32_t window = 0, event = 0;
    EXPECT_EQ(bjwOption(&window, &event), -1);
    EXPECT_EQ(checks[0], 1);
    EXPECT_EQ(checks[1], 0);
    EXPECT_EQ(checks[2], 0);
}

// The result tells the caller whether to go on: 0 after the window was closed or another window's
// event came in, -1 when 999 arrived. In the hand-back case window and event carry the foreign
// event, 178 and 1, so that the dialog can act on it.
TEST_F(JwwDialog, TheOptionWindowEndsOnCancelClosingOrAnotherWindow)
{
    struct Case {
        Step step;
        int32_t result, window, event;
    } cases[] = {
        {{179, 3}, 0, 179, -1},
        {{179, 15}, 0, 179, -1},
        {{178, 1, 2}, 0, 178, 1},  // handed back
        {{0, 999}, -1, 0, 999},
    };
    for (const Case& c : cases) {
        script = Script{};
        // Codes 7 and -1 must be waited through without ending the window. Together with the
        // ending step that makes the three waits checked below.
        script.steps = {{179, 7}, {179, -1}, c.step};
        int32_t window = 0, event = 0;
        EXPECT_EQ(bjwOption(&window, &event), c.result) << c.step.window << " " << c.step.code;
        EXPECT_EQ(window, c.window);
        EXPECT_EQ(event, c.event);
        EXPECT_FALSE(isOpen(179));
        EXPECT_EQ(script.open.size(), 3u);
        for (const auto& o : script.open) EXPECT_TRUE(o[1]) << "the window was up while it waited";
    }
}

TEST_F(JwwDialog, NameOnlyNamingChosenAndThenCancelStays)
{
    // The first click opens the option window, the second sets the naming to 2, and the third
    // reaches the dialog's cancel cell while the options are still up. Cancel ends both windows
    // but does not take the option back.
    script.steps = {button(3), radio(7, 4), button(1)};
    EXPECT_EQ(dialog(), -1);
    EXPECT_EQ(bjwOptionValues()->layerNaming, 2);
    EXPECT_FALSE(isOpen(178));
    EXPECT_FALSE(isOpen(179));
    ASSERT_EQ(script.open.size(), 3u);
    EXPECT_TRUE(script.open[1][1]) << "the option window was up for the radio click";
}

TEST_F(JwwDialog, OkClickedWhileTheOptionWindowIsOpenClosesItAndAccepts)
{
    // Pane 2 field 3 sets the 2.5D value to 0. The O K click then arrives in the option window's
    // wait, which closes that window and hands the click back to the dialog.
    script.steps = {button(3), radio(2, 3), button(2)};
    EXPECT_EQ(dialog(), 0);
    EXPECT_EQ(bjwOptionValues()->conversion25d, 0);
    EXPECT_FALSE(isOpen(179));
    EXPECT_FALSE(isOpen(178));
    EXPECT_EQ(script.steps.size(), 0u);
    EXPECT_EQ(script.open.size(), 3u) << "the O K click was acted on without another wait";
}

TEST_F(JwwDialog, TheDialogEndsAsItsEventsSay)
{
    // The number of waits shows which events were passed over. In the row with five, code 2 on the
    // O K cell is not a left click, and a left click on the same cell of window 177 belongs to
    // another window, so neither ends the dialog.
    struct Case {
        std::deque<Step> steps;
        int32_t result;
        size_t waits;
    } cases[] = {
        {{button(2)}, 0, 1},
        {{button(1)}, -1, 1},
        {{{178, 30, 0, 0, 27}}, -1, 1},            // Esc
        {{{178, 30, 0, 0, 65}, button(2)}, 0, 2},  // another key: waits on
        {{{178, 3}}, -1, 1},
        {{{178, 15}}, -1, 1},
        {{{0, 999}}, -1, 1},
        {{{178, -1}, {178, 7}, {178, 2, 2}, {177, 1, 2}, button(2)}, 0, 5},
        {{button(4), button(2)}, 0, 2},
        // The option window closed by its box: the dialog waits on.
        {{button(3), {179, 15}, button(2)}, 0, 3},
    };
    for (const Case& c : cases) {
        script = Script{};
        script.steps = c.steps;
        EXPECT_EQ(dialog(), c.result) << script.open.size();
        EXPECT_EQ(script.open.size(), c.waits);
        // Window 178 stays open beneath the option window, so this holds for the waits of both.
        for (const auto& o : script.open) EXPECT_TRUE(o[0]);
        EXPECT_FALSE(isOpen(178));
        EXPECT_FALSE(isOpen(179));
    }
}

// The PLY dialog shares window 178 and captions it with its own name: the
// JWW dialog names itself each time it is up.
TEST_F(JwwDialog, TheDialogIsCaptionedAsTheJwwDialog)
{
    std::vector<std::string> captions;
    script.look = [&] {
        kvui::Hwnd h = nullptr;
        bxWindowHandle(178, &h);
        char text[64] = {};
        if (h) kvui::getWindowText(h, text, sizeof text);
        captions.emplace_back(text);
    };
    script.steps = {button(1)};
    EXPECT_EQ(dialog(), -1);
    // Only the steps are refilled here; the script keeps its look, so the second run adds its
    // caption to the same list. One wait per run gives two entries.
    script.steps = {button(1)};
    EXPECT_EQ(dialog(), -1);
    EXPECT_EQ(captions, (std::vector<std::string>{"ＪＷＷ入力", "ＪＷＷ入力"}));
}

TEST_F(JwwDialog, OkIsTakenOnlyWhenTheGivenNamesDiffer)
{
    // Three names of 8 bytes given 10 apart; 1 and 3 are equal once cut.
    const char source[] = "LAYER-AAx\0LAYER-BB\0\0LAYER-AAy";
    // Three entries of 8 bytes without room for a terminator, which is why the checks below build
    // their strings with an explicit length.
    char table[3 * 8] = {};
    // The first O K is refused with a message and the dialog waits on, so the cancel that follows
    // decides the result. The message counts names from 1.
    script.steps = {button(2), button(1)};
    EXPECT_EQ(bjwthin("", 0, source, 10, table, 8, nullptr, 3), -1);
    EXPECT_EQ(std::string(table, 8), "LAYER-AA");
    EXPECT_EQ(std::string(table + 8, 8), std::string("LAYER-BB", 8));
    EXPECT_EQ(script.messages, std::vector<std::string>{"レイヤー名  1番 と 3番 は同一名です。"});
    // Names that differ are taken at once.
    const char other[] = "A\0B\0C";
    char table2[3 * 4] = {};
    script = Script{};
    script.steps = {button(2)};
    EXPECT_EQ(bjwthin("", 0, other, 2, table2, 4, nullptr, 3), 0);
    EXPECT_TRUE(script.messages.empty());
    // The third name starts at 2 * 4 = 8 in the table, and the rest of its four bytes are zero.
    EXPECT_EQ(std::string(table2 + 8, 4), std::string("C\0\0\0", 4));
}

TEST_F(JwwDialog, ADialogThatCannotOpenGivesOne)
{
    bxDeleteWindowDef(178);
    // The status is shared and is cleared first, so that the 1 found afterwards comes from this
    // call.
    azerr = 0;
    EXPECT_EQ(dialog(), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_TRUE(script.open.empty());
    bxDeleteWindowDef(179);
    azerr = 0;
    // Preset to values the call would not give, so the -1 in event is known to have been written.
    // Unlike the dialog, the option window returns 0 when it cannot open, and the failure shows
    // only in the status.
    int32_t window = 5, event = 7;
    EXPECT_EQ(bjwOption(&window, &event), 0);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(event, -1);
}

// The nine values through the settings record of the materials subsystem.
TEST(JwwOptionRecord, TheNineValuesComeBackFromTheSavedRecord)
{
    kv::lateTable<JwwApi>().install(nullptr);
    kv::jww::start();
    // Values chosen to show a loss in storage: 65536 does not fit in 16 bits and -3 needs its
    // sign.
    const int32_t values[9] = {0, 1, 1, 2, 1, 0, 7, -3, 65536};
    std::memcpy(kv::jww::api().bjwOptions(), values, sizeof values);
    ASSERT_EQ(bjwOptionArray(), kv::jww::api().bjwOptions()) << "bound to the importer's own store";
    int64_t record[16] = {};
    int32_t used = 0;
    ASSERT_EQ(cvSaveJwwOptions(record, 16, &used), 0);
    // Wiped between saving and loading, so the values compared at the end can only have come from
    // the record.
    bjwOptionsReset();
    EXPECT_EQ(bjwOptionValues()->layerNaming, 0);
    EXPECT_EQ(cvLoadJwwOptions(record, used), 0);
    EXPECT_EQ(std::vector<int32_t>(bjwOptionArray(), bjwOptionArray() + 9), std::vector<int32_t>(values, values + 9));
    bjwOptionsReset();
    kv::lateTable<JwwApi>().install(nullptr);
}

// The JWC dialog (181) and its option window (176) on the same scripted
// input; the waits note whether 181 and 176 are open.
class JwcDialog : public JwwDialog {
protected:
    void SetUp() override
    {
        // The base must run first: it opens the windows and installs its own hooks, of which wait
        // and control are then replaced. The cell hook and the message sink are kept, as the cell
        // hook takes its window from the step and so serves 181 too.
        JwwDialog::SetUp();
        bjcOptionsReset();
        bjSetImportTarget(kBjJwc, 3);
        auto& io = jwwDialogIo();
        io.wait = [](int32_t* source, int32_t* code) {
            gScript->open.push_back({isOpen(181), isOpen(176)});
            if (gScript->look) gScript->look();
            if (gScript->steps.empty()) {
                *source = 0, *code = 999;
                return;
            }
            gScript->last = gScript->steps.front();
            gScript->steps.pop_front();
            *source = gScript->last.window;
            *code = gScript->last.code;
            myEventState().value = gScript->last.value;
        };
        io.control = [](kvui::Hwnd* h) { *h = jwcControl(gScript->last.a, gScript->last.b); };
    }
    // The JWC options and target are put back here; the base then resets the hooks and the JWW
    // side and closes the window database.
    void TearDown() override
    {
        bjcOptionsReset();
        bjSetImportTarget(kBjJwc, 3);
        JwwDialog::TearDown();
    }
    static kvui::Hwnd jwcControl(int32_t p, int32_t f)
    {
        kvui::Hwnd h = nullptr;
        bxControlHandle(176, p, f, &h);
        return h;
    }
    // The columns mean the same as in the JWW dialog: 1 cancels, 2 is O K, 3 opens the options.
    static Step jwcButton(int32_t column) { return {181, 1, column}; }
    static Step jwcRadio(int32_t p, int32_t f) { return {176, 301, p, f}; }
};

TEST_F(JwcDialog, TheOptionPanesFollowTheTargetAndShowTheOptions)
{
    for (const int32_t target : {3, 1}) {
        SCOPED_TRACE(target);
        bjSetImportTarget(kBjJwc, target);
        *bjcOptionValues() = {0, 1, 1, 0};
        std::vector<int32_t> enabled, checked;
        script = Script{};
        script.look = [&] {
            for (int32_t p : {2, 3, 4})
                for (int32_t f : {2, 3}) {
                    kvui::Hwnd h = jwcControl(p, f);
                    int32_t on = -1;
                    if (h) myButtonGetCheck(h, &on);
                    enabled.push_back(h ? kvui::isWindowEnabled(h) : -1);
                    checked.push_back(on);
                }
        };
        int32_t window = 0, event = 0;
        // This function returns the event code itself, whereas bjwOption returns a result of 0 or
        // -1 next to it.
        EXPECT_EQ(bjcOptionWindow(&window, &event), 999);
        EXPECT_EQ(event, 999);
        EXPECT_FALSE(isOpen(176));
        // The enabled state expected of panes 2 and 4: 0 for target 1 and 1 for target 3. Pane 3
        // is enabled for both.
        const int32_t off = target == 1 ? 0 : 1;
        EXPECT_EQ(enabled, (std::vector<int32_t>{off, off, 1, 1, off, off}));
        // 2.5D off, only the file's layers, faces.
        EXPECT_EQ(checked, (std::vector<int32_t>{0, 1, 0, 1, 0, 1}));
    }
}

TEST_F(JwcDialog, ARadioButtonSetsItsOptionAndTheWindowEndsAsItsEventsSay)
{
    struct Click {
        int32_t pane, field;
        int32_t JwcOptions::*value;
        int32_t before, after;
    } clicks[] = {
        {2, 3, &JwcOptions::conversion25d, 1, 0}, {2, 2, &JwcOptions::conversion25d, 0, 1},
        {3, 3, &JwcOptions::layerState, 0, 1},    {3, 2, &JwcOptions::layerState, 1, 0},
        {4, 3, &JwcOptions::face, 0, 1},          {4, 2, &JwcOptions::face, 1, 0},
    };
    for (const Click& c : clicks) {
        bjcOptionsReset();
        bjcOptionValues()->*c.value = c.before;
        script = Script{};
        script.steps = {jwcRadio(c.pane, c.field), {176, 15}};
        // Preset to 5 so that the 0 and -1 checked below are known to have been written by the
        // call.
        int32_t window = 5, event = 5;
        bjcOptionWindow(&window, &event);
        EXPECT_EQ(window, 0);
        EXPECT_EQ(event, -1);
        EXPECT_EQ(bjcOptionValues()->*c.value, c.after) << c.pane << " " << c.field;
    }
    // When the window is closed by its own events the window number comes back as 0, not as 176;
    // only a foreign event such as the click in 181 carries its window out.
    struct End {
        Step step;
        int32_t window, event;
    } ends[] = {
        {{176, 3}, 0, -1},
        {{176, 15}, 0, -1},
        {{181, 1, 2}, 181, 1},  // handed back
        {{0, 999}, 0, 999},
    };
    for (const End& e : ends) {
        script = Script{};
        script.steps = {{176, 7}, e.step};
        int32_t window = 0, event = 0;
        EXPECT_EQ(bjcOptionWindow(&window, &event), e.event);
        EXPECT_EQ(window, e.window);
        EXPECT_EQ(event, e.event);
        EXPECT_FALSE(isOpen(176));
        for (const auto& o : script.open) EXPECT_TRUE(o[1]) << "the window was up while it waited";
    }
}

TEST_F(JwcDialog, TheDialogEndsAsItsEventsSay)
{
    // A click in window 178 is foreign to this dialog and is passed over. In the last row the 999
    // taken by the option window ends the dialog too, without a third wait.
    struct Case {
        std::deque<Step> steps;
        int32_t result;
        size_t waits;
    } cases[] = {
        {{jwcButton(2)}, 0, 1},
        {{jwcButton(1)}, -1, 1},
        {{{181, 30, 0, 0, 27}}, -1, 1},  // Esc
        {{{181, 3}}, -1, 1},
        {{{181, 15}}, -1, 1},
        {{{0, 999}}, -1, 1},
        {{{178, 1, 2}, {181, 7}, jwcButton(2)}, 0, 3},
        // The option window closed by its box: the dialog waits on; O K in
        // the dialog while the options are up is taken at once; 999 there
        // ends both.
        {{jwcButton(3), {176, 15}, jwcButton(2)}, 0, 3},
        {{jwcButton(3), jwcRadio(3, 3), jwcButton(2)}, 0, 3},
        {{jwcButton(3), {0, 999}}, -1, 2},
    };
    for (const Case& c : cases) {
        script = Script{};
        script.steps = c.steps;
        EXPECT_EQ(bjthin("a.jwc", 5), c.result) << script.open.size();
        EXPECT_EQ(script.open.size(), c.waits);
        for (const auto& o : script.open) EXPECT_TRUE(o[0]);
        EXPECT_FALSE(isOpen(181));
        EXPECT_FALSE(isOpen(176));
    }
    // The options are not reset between the cases, so the radio click on pane 3 field 3 in the
    // last but one row is still visible after the loop.
    EXPECT_EQ(bjcOptionValues()->layerState, 1) << "the click in the options stayed";
    // Done last, because every case above needs the window definition.
    bxDeleteWindowDef(181);
    azerr = 0;
    EXPECT_EQ(bjthin("a.jwc", 5), 1);
    EXPECT_EQ(azerr, 1);
}

// The four values are the importer's own store.
TEST(JwcOptionRecord, TheFourValuesAreBoundAsTheImportersStore)
{
    kv::lateTable<JwwApi>().install(nullptr);
    kv::jww::start();
    // Compares addresses, not values: both sides must be the same memory, so a change through one
    // is seen through the other.
    EXPECT_EQ(kv::jww::api().bjcOptions(), bjcOptionArray());
    kv::lateTable<JwwApi>().install(nullptr);
}

}  // namespace
