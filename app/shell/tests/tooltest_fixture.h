// Set-up of the tests of the shell's tool dialogs and tools: the toolkit
// fixture with the shipped definitions of sub-windows 36, 37, 69 and 197, a
// drawing database marked for the change check, and scripted input: each
// point of the point input is a click on a cell (or a plain event), each
// number key-in is answered with typed text, and message boxes with OK.
#pragma once
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "../../ui/forms/tests/toolkit_fixture.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "db/stream.h"
#include "forms/keyin.h"
#include "forms/script.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "input/api.h"
#include "kvui/headless.h"
#include "kvui/winconst.h"
#include "shell/driver.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "shell/toolcmds.h"
#include "shell_fixture.h"
#include "window/events.h"
#include "window/modal.h"

namespace kvshell_tooltest {

// One scripted input event: a cell of a sub-window (field 0: no cell), or a
// view-window event (window < 0) with a model point.
struct Input {
    int32_t window = 0, event = 0;
    int32_t field = 0, row = 1, column = 1;
    double point[3] = {0, 0, 0};
    std::vector<int32_t> keys;  // picks: the elements picked
    std::string typed;   // text typed into the number input this click opens
    bool shift = false;
    int32_t aimWindow = 0, x = 5, y = 5;  // view events: where the mouse is (a sub-window's pane)
};

struct Script {
    std::deque<Input> inputs;
    std::deque<std::u16string> typing;  // texts for key-in, each followed by Enter
    std::vector<std::string> boxes;     // texts of the message boxes shown
    std::vector<std::string> log;       // what the doubles were asked
};

inline Script& script()
{
    static Script s;
    return s;
}

inline void logLine(const std::string& line) { script().log.push_back(line); }

// Points the event state at the cell (or at position 5, 5 of a window's first pane).
inline void aimAt(const Input& in)
{
    EventState& state = myEventState();
    const int32_t n = in.window > 0 ? in.window : in.aimWindow;
    if (n <= 0) return;
    Hwnd pane = nullptr;
    bxPaneHandle(n, 1, &pane);
    int32_t x = in.x, y = in.y;
    if (in.window > 0 && in.field > 0) {
        Hwnd canvas = nullptr;
        int32_t l = 0, t = 0, r = 0, b = 0;
        kvui::HFONT font = nullptr;
        if (bxCellRectChecked(in.window, 1, in.field, in.row, in.column, &canvas, &l, &t, &r, &b, &font) == 0) {
            pane = canvas;
            x = (l + r) / 2;
            y = (t + b) / 2;
        }
    }
    state.window = pane;
    state.position = (y & 0xFFFF) << 16 | (x & 0xFFFF);
    state.mouseKeys = in.event == 10 ? 1u : 0u;  // a move of a drag holds the left button
}

// The next scripted event; the input ends (999) when the script has none.
inline Input nextInput(int32_t* window, int32_t* event)
{
    Script& s = script();
    if (s.inputs.empty()) {
        *window = 0;
        *event = 999;
        Input end;
        end.event = 999;
        return end;
    }
    Input in = s.inputs.front();
    s.inputs.pop_front();
    aimAt(in);
    if (!in.typed.empty()) s.typing.emplace_back(in.typed.begin(), in.typed.end());
    *window = in.window;
    *event = in.event;
    return in;
}

class ToolTest : public kvforms_test::ToolkitTest {
protected:
    kvtest::ScratchDatabases::Db drawing;

    void SetUp() override
    {
        ToolkitTest::SetUp();
        script() = Script{};
        setShellServices(nullptr);
        kvshell_test::resetProviderTables();
        kvshell_test::shownMessages().clear();
        b1SetMessageSink([](const char* routine, int32_t number, int32_t value) {
            kvshell_test::shownMessages().push_back({routine, number, value});
        });
        {
            BxWindowDbScope scope;
            ASSERT_EQ(bxEnsureWindowRoots(), 0);
            const std::vector<int32_t> none(kBxWindows, 0);
            ASSERT_EQ(m_a4pdn(bxWindowRoots().directory, 1, kBxWindows, none.data()), 0);
        }
        ASSERT_EQ(actset(KV_SHELL_PROGRAM_SOURCE, -1), 0);
        for (const char* name : {"/fonts.txt", "/w036.txt", "/w037.txt", "/w069.txt", "/w197.txt"})
            ASSERT_EQ(BXTSET((std::string(KV_SHELL_WINDOW_SOURCE) + name).c_str()), 0) << name;
        mySetScreenPixels(1280, 1024);
        drawing = dbs.open("drawing");
        int32_t previous = 0;
        m_a5xvcb(drawing.id, &previous);
        m_a4hset();
        kvui::headless::setIdleHandler([] {
            for (const auto& w : kvui::headless::listWindows()) {
                if (w.className != "KvMessageBox" || w.text == "answered") continue;
                std::string shown;
                for (const auto& c : kvui::headless::listWindows())
                    if (c.parent == w.hwnd && c.className == "KvMessageBoxText") shown = c.text;
                script().boxes.push_back(shown);
                kvui::setWindowText(w.hwnd, "answered");
                kvui::postMessage(w.hwnd, kvui::WM_COMMAND, kvui::IDOK, 0);
                return true;
            }
            if (script().typing.empty()) return false;
            const std::u16string text = script().typing.front();
            script().typing.pop_front();
            kvui::headless::typeText(text);
            kvui::headless::keyPress(kvui::VK_RETURN);
            return true;
        });
    }
    void TearDown() override
    {
        kvui::headless::setIdleHandler({});
        b1SetMessageSink(nullptr);
        setShellServices(nullptr);
        kvshell_test::resetProviderTables();
        // Leaves the command language without programs, as other tests expect it.
        const std::string empty = dbs.dir().file("EMPTY.SRC");
        if (FILE* f = std::fopen(empty.c_str(), "w")) std::fclose(f);
        actset(empty.c_str(), -1);
        ToolkitTest::TearDown();
    }

    // The point input answered by the script, for every entry a tool waits with.
    static void scriptInput(ShellServices& s)
    {
        InputApi input = kv::input::api();
        input.aqPoint = [](int32_t* window, int32_t* event, double* point) {
            const Input in = nextInput(window, event);
            std::copy(in.point, in.point + 3, point);
            return 0;
        };
        kv::lateTable<InputApi>().install(&input);
        s.aqPointSnap = [](int32_t* window, int32_t* event, double* point) {
            const Input in = nextInput(window, event);
            std::copy(in.point, in.point + 3, point);
            return 0;
        };
        s.aqPick = [](int32_t* window, int32_t* event, double* point, int32_t* key, int32_t, int32_t* n) {
            const Input in = nextInput(window, event);
            std::copy(in.point, in.point + 3, point);
            *n = in.keys.empty() ? 0 : 1;
            *key = in.keys.empty() ? 0 : in.keys[0];
            return 0;
        };
        EditApi edit = kv::edit::api();
        edit.b0PickLoop = [](int32_t* window, int32_t* event, int32_t* keys, int32_t room, int32_t* n) {
            const Input in = nextInput(window, event);
            if (in.shift) kvui::headless::keyDown(kvui::VK_SHIFT);
            else kvui::headless::keyUp(kvui::VK_SHIFT);
            drain();
            *n = std::min(static_cast<int32_t>(in.keys.size()), room);
            std::copy(in.keys.begin(), in.keys.begin() + *n, keys);
            return 0;
        };
        kv::lateTable<EditApi>().install(&edit);
    }
    static void click(int32_t window, int32_t field, int32_t column, int32_t row = 1, std::string typed = "")
    {
        Input in;
        in.window = window;
        in.event = 1;
        in.field = field;
        in.row = row;
        in.column = column;
        in.typed = std::move(typed);
        script().inputs.push_back(in);
    }
    static int32_t changeNote()
    {
        int32_t flag = -1;
        m_a4hck2(&flag);
        return flag;
    }
    static bool shown(int32_t number)
    {
        for (const auto& m : kvshell_test::shownMessages())
            if (m.number == number) return true;
        return false;
    }
};

}  // namespace kvshell_tooltest
