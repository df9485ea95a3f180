// Fixture of the menu, scroll-bar and tool-tip tests: a fresh headless window
// system, a class that records every message, and a script of steps that the
// idle handler plays one by one whenever a loop waits for input (so a test
// can look at an open menu before it clicks on it).
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "kvui/headless.h"
#include "kvui/menu.h"
#include "kvui/scrollbar.h"
#include "kvui/tooltip.h"
#include "kvui/window.h"

namespace kvtest_menu {

using namespace kvui;

struct Seen {
    Hwnd hwnd;
    uint32_t message;
    WParam wParam;
    LParam lParam;
};

inline std::vector<Seen>& seen() {
    static std::vector<Seen> v;
    return v;
}
using Handler = std::function<bool(Hwnd, uint32_t, WParam, LParam, LResult*)>;
inline std::map<Hwnd, Handler>& handlers() {
    static std::map<Hwnd, Handler> m;
    return m;
}

inline LResult recordingProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    seen().push_back({h, m, w, l});
    auto it = handlers().find(h);
    if (it != handlers().end()) {
        LResult r = 0;
        Handler copy = it->second;
        if (copy(h, m, w, l, &r)) return r;
    }
    return defWindowProc(h, m, w, l);
}

class MenuTest : public ::testing::Test {
public:
    struct Step {
        std::function<void()> run;
        uint64_t notBefore = 0;  // virtual time; until then waits let the clock run
        Step(std::function<void()> f, uint64_t t = 0) : run(std::move(f)), notBefore(t) {}
    };
    std::deque<Step> script;

    void SetUp() override {
        headless::reset();
        seen().clear();
        handlers().clear();
        WndClass c;
        c.className = "TestWindow";
        c.wndProc = recordingProc;
        c.style = CS_DBLCLKS;
        c.background = COLOR_WINDOW + 1;
        registerClass(c);
        headless::setIdleHandler([this] {
            if (script.empty()) return false;
            if (script.front().notBefore > headless::now()) {
                headless::advance(1);  // time passes a millisecond at a time, so timers fall due in order
                return true;
            }
            auto step = std::move(script.front());
            script.pop_front();
            step.run();
            return true;
        });
    }
    void TearDown() override {
        headless::setIdleHandler({});
        handlers().clear();
        headless::reset();
    }

    Hwnd topLevel(int x, int y, int w, int h, uint32_t style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, Hmenu menu = 0) {
        return createWindowEx(0, "TestWindow", "top", style, x, y, w, h, nullptr, menu, 0, nullptr);
    }
    // Takes and dispatches messages until nothing is left, the script included.
    void pumpAll() {
        Msg m;
        for (int guard = 0; guard < 100000; ++guard) {
            if (peekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                translateMessage(&m);
                dispatchMessage(&m);
                continue;
            }
            if (script.empty()) return;
            if (script.front().notBefore > headless::now()) {
                headless::advance(1);
                continue;
            }
            auto step = std::move(script.front());
            script.pop_front();
            step.run();
        }
    }
    std::vector<Seen> of(Hwnd h, std::initializer_list<uint32_t> only) const {
        std::vector<Seen> out;
        for (const Seen& s : seen())
            if ((!h || s.hwnd == h) && std::find(only.begin(), only.end(), s.message) != only.end()) out.push_back(s);
        return out;
    }
    std::vector<uint32_t> commands(Hwnd h) const {
        std::vector<uint32_t> out;
        for (const Seen& s : of(h, {WM_COMMAND})) out.push_back(static_cast<uint32_t>(loWord(s.wParam)));
        return out;
    }
    static Point centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    static int visibleWindowsOfClass(const char* name) {
        int n = 0;
        for (const auto& w : headless::listWindows())
            if (w.className == name && w.visible) ++n;
        return n;
    }
};

}  // namespace kvtest_menu
