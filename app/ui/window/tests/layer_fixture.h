// A fresh headless window system per test with the layer's classes
// registered and its state (tables, event state, references, services) at
// start values, plus helpers to pump events through the real pump.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "kvtest/fresh.h"
#include "kvui/headless.h"
#include "kvui/window.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/services.h"
#include "window/tables.h"

namespace kvwin_test {

using namespace kvui;

struct Event {
    Hwnd window;
    int32_t code;
    int32_t value;
};

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvtest::resetAll();
        mySetWindowServices(nullptr);
        myAutoBackupTicks() = 0;
        ASSERT_EQ(myRegisterClasses(1, 0, "", SW_SHOWDEFAULT, nullptr), 1);
        ASSERT_EQ(myRegisterDockBarClass(), 1);
    }
    void TearDown() override
    {
        kvtest::resetAll();
        mySetWindowServices(nullptr);
    }

    // The main frame as the screen toolkit makes it: the MDI frame, captioned, resizable.
    Hwnd makeMain(int width = 800, int height = 600)
    {
        Hwnd h = nullptr;
        myCreateFrame(&h, 0, 0, width, height, -1, 1, 1, 1, 1, 0, 0);
        if (h) {
            showWindow(h, SW_SHOWNORMAL);
            drain();
        }
        return h;
    }
    Hwnd makeFrame(int kind, int style = 1, int x = 100, int y = 100, int w = 300, int h = 200, int dock = 0,
                   int flags = 0)
    {
        Hwnd f = nullptr;
        myCreateFrame(&f, x, y, w, h, kind, 0, style, 0, 0, dock, flags);
        return f;
    }
    Hwnd makeCanvas(Hwnd frame, int kind, int flags, int x = 0, int y = 0, int w = 200, int h = 150)
    {
        Hwnd c = nullptr;
        myCreateCanvas(frame, &c, x, y, w, h, kind, 0, flags);
        if (c) showWindow(c, SW_SHOWNA);
        return c;
    }

    // One call of the pump.
    Event wait()
    {
        Hwnd w = nullptr;
        int32_t code = 0;
        myEventWait(&w, &code);
        int32_t v = 0;
        myEventValue(&v);
        return {w, code, v};
    }
    // Pumps until an event comes (timers: the virtual clock jumps to them).
    Event waitEvent(int tries = 20)
    {
        Event e{nullptr, -1, 0};
        for (int i = 0; i < tries && e.code == -1; ++i) e = wait();
        return e;
    }
    // Pumps while anything is queued; the events that came of it.
    std::vector<Event> drain()
    {
        std::vector<Event> out;
        Msg m;
        for (int i = 0; i < 500 && peekMessage(&m, nullptr, 0, 0, PM_NOREMOVE); ++i) {
            Event e = wait();
            if (e.code != -1) out.push_back(e);
        }
        return out;
    }
    static std::vector<int32_t> codes(const std::vector<Event>& events)
    {
        std::vector<int32_t> out;
        for (const Event& e : events) out.push_back(e.code);
        return out;
    }
    // Screen point of a client point.
    static Point screenOf(Hwnd h, int x, int y)
    {
        Point p{x, y};
        clientToScreen(h, &p);
        return p;
    }
};

}  // namespace kvwin_test
