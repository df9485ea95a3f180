// Shared fixture of the window core tests: a fresh headless window system per
// test, a class whose procedure records every message and can be given a
// handler per window, and small helpers to pump.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "kvui/headless.h"
#include "kvui/window.h"

namespace kvtest_ui {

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
// A handler returns true when it answered the message (result in *out).
using Handler = std::function<bool(Hwnd, uint32_t, WParam, LParam, LResult*)>;
inline std::map<Hwnd, Handler>& handlers() {
    static std::map<Hwnd, Handler> m;
    return m;
}
inline Handler& nextCreated() {
    static Handler h;
    return h;
}

inline LResult recordingProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    seen().push_back({h, m, w, l});
    if (m == WM_NCCREATE && nextCreated()) handlers()[h] = nextCreated();
    auto it = handlers().find(h);
    if (it != handlers().end()) {
        LResult r = 0;
        Handler copy = it->second;
        if (copy(h, m, w, l, &r)) return r;
    }
    return defWindowProc(h, m, w, l);
}

inline LResult recordingChildProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    seen().push_back({h, m, w, l});
    auto it = handlers().find(h);
    if (it != handlers().end()) {
        LResult r = 0;
        Handler copy = it->second;
        if (copy(h, m, w, l, &r)) return r;
    }
    return defMdiChildProc(h, m, w, l);
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        seen().clear();
        handlers().clear();
        nextCreated() = nullptr;
        WndClass c;
        c.className = "TestWindow";
        c.wndProc = recordingProc;
        c.style = CS_DBLCLKS;
        c.background = COLOR_WINDOW + 1;
        registerClass(c);
        WndClass m;
        m.className = "TestMdiChild";
        m.wndProc = recordingChildProc;
        m.style = CS_DBLCLKS;
        m.background = COLOR_WINDOW + 1;
        registerClass(m);
    }
    void TearDown() override {
        handlers().clear();
        headless::reset();
    }

    Hwnd topLevel(int x, int y, int w, int h, uint32_t style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, Hwnd owner = nullptr,
                  uint32_t ex = 0) {
        return createWindowEx(ex, "TestWindow", "top", style, x, y, w, h, owner, 0, 0, nullptr);
    }
    Hwnd child(Hwnd parent, int x, int y, int w, int h, uintptr_t id = 1, uint32_t style = WS_CHILD | WS_VISIBLE) {
        return createWindowEx(0, "TestWindow", "child", style, x, y, w, h, parent, id, 0, nullptr);
    }
    // Takes and dispatches messages until the queue has nothing left.
    int pumpAll() {
        Msg m;
        int n = 0;
        while (peekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            translateMessage(&m);
            dispatchMessage(&m);
            ++n;
        }
        return n;
    }
    // Messages of one window seen since the last clear, filtered to a set.
    std::vector<uint32_t> messagesOf(Hwnd h, std::initializer_list<uint32_t> only = {}) const {
        std::vector<uint32_t> out;
        for (const Seen& s : seen()) {
            if (h && s.hwnd != h) continue;
            if (only.size() && std::find(only.begin(), only.end(), s.message) == only.end()) continue;
            out.push_back(s.message);
        }
        return out;
    }
    // The sequence (window, message) of the given messages over all windows.
    std::vector<std::pair<Hwnd, uint32_t>> trace(std::initializer_list<uint32_t> only) const {
        std::vector<std::pair<Hwnd, uint32_t>> out;
        for (const Seen& s : seen())
            if (std::find(only.begin(), only.end(), s.message) != only.end()) out.push_back({s.hwnd, s.message});
        return out;
    }
};

}  // namespace kvtest_ui
