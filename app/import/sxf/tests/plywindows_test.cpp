// The PLY import window and its option window on the shipped window
// database, driven by scripted events: the unit taken at its click, the
// check boxes read when the option window is left, the end-input event
// that puts the options back, Esc, and O K acted on at once.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "../../../ui/forms/tests/toolkit_fixture.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "jww/frame.h"
#include "kvtest/shippedwindows.h"
#include "kvui/window.h"
#include "kvui/winconst.h"
#include "sxf/plyimport.h"
#include "sxf/plywindows.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/frames.h"

namespace plywindowstest {

// One scripted event: a left click on a cell of field 7 of window 178, a
// click on a control (pane, field) of window 187, or a plain event; what
// the user did to the window before it, when anything.
struct Step {
    int32_t window, code;
    int32_t a = 0, b = 0;  // column of field 7; or pane and field of a control
    int32_t value = 0;     // the event's key value
    std::function<void()> before = {};
};

struct Script {
    std::deque<Step> steps;
    Step last{0, 0};
    int32_t waits = 0;
};
Script* gScript = nullptr;

bool isOpen(int32_t n)
{
    int32_t state = 0;
    bxWindowOpenState(n, &state);
    return state != 0;
}

kvui::Hwnd optionControl(int32_t p, int32_t f)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(187, p, f, &h);
    return h;
}

int32_t checkOf(int32_t p, int32_t f)
{
    int32_t on = -1;
    if (kvui::Hwnd h = optionControl(p, f)) myButtonGetCheck(h, &on);
    return on;
}

class PlyWindows : public kvforms_test::ToolkitTest {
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
        kv::sxf::blpOptionsReset();
        gScript = &script;
        auto& io = kv::sxf::plyWindowIo();
        io.wait = [](int32_t* source, int32_t* code) {
            ++gScript->waits;
            if (gScript->steps.empty()) {
                *source = 0, *code = 999;
                return;
            }
            gScript->last = gScript->steps.front();
            gScript->steps.pop_front();
            if (gScript->last.before) gScript->last.before();
            *source = gScript->last.window;
            *code = gScript->last.code;
            myEventState().value = gScript->last.value;
        };
        io.cell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
            *n = gScript->last.window, *p = 1, *f = 7, *row = 1, *column = gScript->last.a;
        };
        io.control = [](kvui::Hwnd* h) { *h = optionControl(gScript->last.a, gScript->last.b); };
    }
    void TearDown() override
    {
        kv::sxf::resetPlyWindowIo();
        kv::sxf::blpOptionsReset();
        myEventState().value = 0;
        windows.close();
        ToolkitTest::TearDown();
    }
    static Step button(int32_t column) { return {178, 1, column}; }
    static Step radio(int32_t f) { return {187, 301, 2, f}; }
    // The user clears or sets a check box of pane 3 and the click's event follows.
    static Step box(int32_t f, int32_t on)
    {
        return {187, 301, 3, f, 0, [=] { myButtonSetCheck(optionControl(3, f), on); }};
    }
    static int32_t importWindow() { return blpImportWindow("a.ply", 5); }
};

TEST_F(PlyWindows, TheUnitChosenInTheOptionWindowHoldsForOk)
{
    std::vector<int32_t> units;
    script.steps = {button(3), radio(3), {187, 15}, button(2)};
    script.steps[2].before = [&] {
        for (int32_t f = 2; f <= 7; ++f) units.push_back(checkOf(2, f));
    };
    EXPECT_EQ(importWindow(), 0);
    EXPECT_EQ(kv::sxf::blpOptions().unitChoice, 1);
    EXPECT_EQ(kv::sxf::blpOptions().scale, 1.0);
    EXPECT_EQ(units, (std::vector<int32_t>{0, 1, 0, 0, 0, 0}));
    EXPECT_FALSE(isOpen(178));
    EXPECT_FALSE(isOpen(187));
}

TEST_F(PlyWindows, TheWindowsShowTheOptionsAndTheBoxesAreReadOnLeaving)
{
    PlyImportOptions& o = kv::sxf::blpOptions();
    o.unitChoice = 4, o.useNormals = 0, o.useColours = 1;
    std::vector<int32_t> shown;
    script.steps = {button(3), box(3, 0), box(2, 1), button(2)};
    script.steps[1].before = [&] {
        for (int32_t f = 2; f <= 7; ++f) shown.push_back(checkOf(2, f));
        shown.push_back(checkOf(3, 2));
        shown.push_back(checkOf(3, 3));
        // The heading's text is centred.
        shown.push_back(kvui::getWindowLong(optionControl(1, 1), kvui::GWL_STYLE) & 3);
        myButtonSetCheck(optionControl(3, 3), 0);
    };
    // O K while the option window is up: the boxes are read and the import
    // starts without another wait.
    EXPECT_EQ(importWindow(), 0);
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 0, 0, 0, 1, 0, 0, 1, 1}));
    EXPECT_EQ(o.useColours, 0);
    EXPECT_EQ(o.useNormals, 1);
    EXPECT_EQ(o.unitChoice, 4);
    EXPECT_EQ(script.waits, 4);
    EXPECT_FALSE(isOpen(187));
}

TEST_F(PlyWindows, TheEndInputEventPutsTheOptionsBackAndCancels)
{
    script.steps = {button(3), radio(7), box(3, 0), {0, 999}};
    EXPECT_EQ(importWindow(), -1);
    const PlyImportOptions& o = kv::sxf::blpOptions();
    EXPECT_EQ(o.unitChoice, 2);
    EXPECT_EQ(o.scale, 10.0);
    EXPECT_EQ(o.useColours, 1);
    EXPECT_FALSE(isOpen(178));
    EXPECT_FALSE(isOpen(187));
    // Left by its close box, the unit chosen stays.
    script = Script{};
    script.steps = {button(3), radio(7), {187, 15}, button(1)};
    EXPECT_EQ(importWindow(), -1);
    EXPECT_EQ(o.unitChoice, 5);
    EXPECT_EQ(o.scale, 10000.0);
}

TEST_F(PlyWindows, TheImportWindowEndsAsItsEventsSay)
{
    struct Case {
        const char* what;
        std::deque<Step> steps;
        int32_t result;
        int32_t waits;
    } cases[] = {
        {"O K", {button(2)}, 0, 1},
        {"CANCEL", {button(1)}, -1, 1},
        {"Esc", {{178, 30, 0, 0, 27}}, -1, 1},
        {"right button", {{178, 3}}, -1, 1},
        {"closed", {{178, 15}}, -1, 1},
        {"end of input", {{0, 999}}, -1, 1},
        {"nothing, a double click, another window, then O K", {{178, -1}, {178, 7, 2}, {5, 1, 2}, button(2)}, 0, 4},
        {"Esc in the option window does nothing", {button(3), {187, 30, 0, 0, 27}, {187, 15}, button(2)}, 0, 4},
    };
    for (const Case& c : cases) {
        script = Script{};
        script.steps = c.steps;
        EXPECT_EQ(importWindow(), c.result) << c.what;
        EXPECT_EQ(script.waits, c.waits) << c.what;
        EXPECT_FALSE(isOpen(178)) << c.what;
        EXPECT_FALSE(isOpen(187)) << c.what;
    }
}

// Window 178 is defined with the JWW dialog's caption: the PLY dialog
// names itself each time it is up.
TEST_F(PlyWindows, TheImportWindowIsCaptionedAsThePlyDialog)
{
    std::vector<std::string> captions;
    const auto caption = [&] {
        kvui::Hwnd h = nullptr;
        bxWindowHandle(178, &h);
        char text[64] = {};
        if (h) kvui::getWindowText(h, text, sizeof text);
        captions.emplace_back(text);
    };
    script.steps = {{178, -1, 0, 0, 0, caption}, button(1)};
    EXPECT_EQ(importWindow(), -1);
    script = Script{};
    script.steps = {{178, -1, 0, 0, 0, caption}, button(1)};
    EXPECT_EQ(importWindow(), -1);
    EXPECT_EQ(captions, (std::vector<std::string>{"ＰＬＹ入力", "ＰＬＹ入力"}));
    char defined[64] = {};
    bxWindowTitle(178, defined, sizeof defined);
    EXPECT_STREQ(defined, "ＪＷＷ入力");
}

TEST_F(PlyWindows, TheOptionWindowAlone)
{
    struct Case {
        Step step;
        int32_t result, window, event;
    } cases[] = {
        {{187, 3}, 0, 187, -1},
        {{187, 15}, 0, 187, -1},
        {{178, 1, 2}, 0, 178, 1},  // handed back
        {{0, 999}, -1, 0, 999},
    };
    for (const Case& c : cases) {
        script = Script{};
        script.steps = {{187, 7}, {187, -1}, c.step};
        int32_t window = 0, event = 0;
        EXPECT_EQ(blpOptionWindow(&window, &event), c.result) << c.step.window << " " << c.step.code;
        EXPECT_EQ(window, c.window);
        EXPECT_EQ(event, c.event);
        EXPECT_FALSE(isOpen(187));
    }
}

}  // namespace plywindowstest
