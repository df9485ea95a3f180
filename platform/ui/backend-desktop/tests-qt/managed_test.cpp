// Under a window manager, a captioned top-level window the program moves or
// resizes moves on the screen too: what the manager frames is the part of
// the core's window inside its border and caption, and the manager's frame
// around it takes none of the core's coordinates.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWindow>

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdlib>

#include "kvtest/xvfb.h"
#include "kvui/desktop.h"
#include "kvui/window.h"

namespace {

using namespace kvui;

LResult plainProc(Hwnd h, uint32_t m, WParam w, LParam l) { return defWindowProc(h, m, w, l); }

class ManagedDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (display.display().empty()) GTEST_SKIP() << "no virtual display (Xvfb could not start)";
        if (!display.startWindowManager()) GTEST_SKIP() << display.why();
        setenv("DISPLAY", display.display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        ASSERT_TRUE(desktop::start(argc, argv));
        WndClass c;
        c.className = "ManagedProbe";
        c.wndProc = plainProc;
        c.background = COLOR_WINDOW + 1;
        registerClass(c);
        x = XOpenDisplay(display.display().c_str());
        ASSERT_NE(x, nullptr);
    }
    void TearDown() override {
        if (x) XCloseDisplay(x);
        if (desktop::running()) desktop::stop();
    }
    void pump() {
        Msg m;
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            while (peekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                translateMessage(&m);
                dispatchMessage(&m);
            }
            desktop::present();
        }
    }
    static QWindow* nativeTitled(const char* title) {
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->title() == title) return w;
        return nullptr;
    }
    // Where the server shows the native window's inside, on the screen.
    bool onScreen(QWindow* w, Rect* out) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(x, static_cast<Window>(w->winId()), &a) || a.map_state != IsViewable) return false;
        Window child = 0;
        int left = 0, top = 0;
        if (!XTranslateCoordinates(x, static_cast<Window>(w->winId()), DefaultRootWindow(x), 0, 0, &left, &top, &child))
            return false;
        *out = {left, top, left + a.width, top + a.height};
        return true;
    }
    // Pumps until the server shows w's inside at want, up to ten seconds.
    bool shownAt(QWindow* w, const Rect& want, Rect* seen) {
        for (int i = 0; i < 1000; ++i) {
            pump();
            if (onScreen(w, seen) && *seen == want) return true;
            usleep(10000);
        }
        return false;
    }

    kvtest::VirtualDisplay display;
    int argc = 1;
    char name[8] = "managed";
    char* argv[2] = {name, nullptr};
    Display* x = nullptr;
};

TEST_F(ManagedDesktop, ACaptionedWindowTheProgramMovesOrResizesMovesOnTheScreen) {
    struct Case {
        const char* title;
        uint32_t style;
        uint32_t exStyle;
    };
    const Case cases[] = {
        {"framed", WS_OVERLAPPEDWINDOW, 0},
        {"fixed tool", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW},  // a floating window kept at its size
    };
    // The main window the floating one belongs to, as the key-in window belongs to klv's.
    Hwnd owner = createWindowEx(0, "ManagedProbe", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 30, 700, 500,
                                nullptr, 0, 0, nullptr);
    ASSERT_NE(owner, nullptr);
    pump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Hwnd h = createWindowEx(c.exStyle, "ManagedProbe", c.title, c.style | WS_VISIBLE, 120, 100, 320, 200,
                                (c.style & WS_POPUP) ? owner : nullptr, 0, 0, nullptr);
        ASSERT_NE(h, nullptr);
        pump();
        QWindow* native = nativeTitled(c.title);
        ASSERT_NE(native, nullptr);
        Rect in, r, seen;
        getFrameInsets(h, &in);
        auto inside = [&](const Rect& w) { return Rect{w.left + in.left, w.top + in.top, w.right - in.right, w.bottom - in.bottom}; };
        getWindowRect(h, &r);
        // Shown where the program put it.
        EXPECT_TRUE(shownAt(native, inside(r), &seen))
            << "shown " << seen.left - in.left << "," << seen.top - in.top;

        const Rect moves[] = {{400, 300, 720, 500}, {250, 180, 570, 380}, {260, 190, 760, 540}};
        for (const Rect& to : moves) {
            const bool sized = (c.style & WS_THICKFRAME) != 0;
            const Rect want = sized ? to : Rect{to.left, to.top, to.left + 320, to.top + 200};
            setWindowPos(h, nullptr, to.left, to.top, to.width(), to.height(),
                         SWP_NOZORDER | SWP_NOACTIVATE | (sized ? 0u : uint32_t(SWP_NOSIZE)));
            getWindowRect(h, &r);
            ASSERT_EQ(r, want);
            EXPECT_TRUE(shownAt(native, inside(want), &seen))
                << "asked " << want.left << "," << want.top << " shown " << seen.left - in.left << ","
                << seen.top - in.top << " " << seen.width() << "x" << seen.height();
            getWindowRect(h, &r);
            EXPECT_EQ(r, want) << "the manager's answer is not taken for a move of its own";
        }
        destroyWindow(h);
        pump();
    }
    destroyWindow(owner);
}

}  // namespace
