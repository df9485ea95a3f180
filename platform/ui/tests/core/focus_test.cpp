// Activation, focus and capture, and the order of their messages.
#include "fixture.h"

namespace kvtest_ui {
namespace {

using Focus = UiTest;

// Moves activation, focus and capture between small window trees, by direct calls or injected
// mouse input, and compares the messages the windows received with the expected order. The window
// procedures append to the shared seen() list, which each test clears just before the step it
// examines, so that creation messages do not count. Direct calls send their messages at once and
// are checked without pumping, while injected input has to be pumped first. Entries in handlers()
// change how a single window answers.
TEST_F(Focus, ActivationAndFocusMoveInTheCustomaryOrder) {
    Hwnd a = topLevel(0, 0, 200, 200);
    // Without WS_VISIBLE, creating b leaves activation and focus with a.
    Hwnd b = topLevel(300, 0, 200, 200, WS_OVERLAPPEDWINDOW);  // hidden
    ASSERT_EQ(getActiveWindow(), a);
    ASSERT_EQ(getFocus(), a);
    seen().clear();
    showWindow(b, SW_SHOW);
    auto t = trace({WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS, WM_SHOWWINDOW});
    const std::vector<std::pair<Hwnd, uint32_t>> expected = {
        {b, WM_SHOWWINDOW},
        {a, WM_NCACTIVATE}, {a, WM_ACTIVATE},
        {b, WM_NCACTIVATE}, {b, WM_ACTIVATE},
        {a, WM_KILLFOCUS},  {b, WM_SETFOCUS},
    };
    // Both activation changes come before the focus moves, as the focus follows from the default
    // handling of WM_ACTIVATE.
    EXPECT_EQ(t, expected);
    // The words: deactivation names the window coming, activation the one going.
    for (const Seen& s : seen()) {
        if (s.message == WM_ACTIVATE && s.hwnd == a) {
            EXPECT_EQ(loWord(s.wParam), static_cast<int>(WA_INACTIVE));
            EXPECT_EQ(reinterpret_cast<Hwnd>(s.lParam), b);
        }
        if (s.message == WM_ACTIVATE && s.hwnd == b) {
            EXPECT_EQ(loWord(s.wParam), static_cast<int>(WA_ACTIVE));
            EXPECT_EQ(reinterpret_cast<Hwnd>(s.lParam), a);
        }
        // The focus messages name the other window too: the loser hears who gains, the gainer who
        // lost. The trace holds one of each, so the receiving window needs no test here.
        if (s.message == WM_KILLFOCUS) {
            EXPECT_EQ(reinterpret_cast<Hwnd>(s.wParam), b);
        }
        if (s.message == WM_SETFOCUS) {
            EXPECT_EQ(reinterpret_cast<Hwnd>(s.wParam), a);
        }
    }
    // Showing b also brings it to the front of the z-order.
    EXPECT_EQ(topLevelWindows().front(), b);
    EXPECT_EQ(getFocus(), b);
    // Hiding the active window hands activation on.
    showWindow(b, SW_HIDE);
    EXPECT_EQ(getActiveWindow(), a);
    EXPECT_EQ(getFocus(), a);
}

TEST_F(Focus, FocusOnAChildActivatesItsTopLevelWindowFirst) {
    Hwnd a = topLevel(0, 0, 200, 200);
    Hwnd b = topLevel(300, 0, 200, 200);
    Hwnd kid = child(a, 10, 10, 50, 50);
    // b was created last and visible, so it took activation from a.
    ASSERT_EQ(getActiveWindow(), b);
    seen().clear();
    // The return value is the holder before the whole call, b, although a holds the focus for a
    // moment on the way.
    EXPECT_EQ(setFocus(kid), b);
    EXPECT_EQ(getActiveWindow(), a);
    EXPECT_EQ(getFocus(), kid);
    // The focus moves twice: activating a gives it to a by default handling, and only then does it
    // pass to kid.
    auto t = trace({WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS});
    const std::vector<std::pair<Hwnd, uint32_t>> expected = {
        {b, WM_ACTIVATE}, {a, WM_ACTIVATE}, {b, WM_KILLFOCUS}, {a, WM_SETFOCUS}, {a, WM_KILLFOCUS}, {kid, WM_SETFOCUS},
    };
    EXPECT_EQ(t, expected);
    // Disabling the window with the focus takes the focus away.
    enableWindow(kid, false);
    // The focus goes to no window at all, not to the parent.
    EXPECT_EQ(getFocus(), nullptr);
    EXPECT_FALSE(isWindowEnabled(kid));
    EXPECT_TRUE(enableWindow(kid, true));  // it was disabled
}

TEST_F(Focus, AWindowThatKeepsTheFocusFromMovingLeavesNoFocusBehind) {
    Hwnd a = topLevel(0, 0, 200, 200);
    Hwnd b = topLevel(300, 0, 200, 200, WS_OVERLAPPEDWINDOW);
    // Returning true keeps recordingProc from calling defWindowProc, so nothing sets the focus
    // when b is activated.
    handlers()[b] = [](Hwnd, uint32_t m, WParam, LParam, LResult* r) {
        if (m != WM_ACTIVATE) return false;
        *r = 0;  // handled without the default procedure
        return true;
    };
    ASSERT_EQ(getFocus(), a);
    setActiveWindow(b);
    EXPECT_EQ(getActiveWindow(), b);
    // a has lost the focus although b never took it, so none is left.
    EXPECT_EQ(getFocus(), nullptr);
}

TEST_F(Focus, ClickingAnInactiveWindowActivatesItBeforeThePress) {
    Hwnd a = topLevel(0, 0, 200, 200);
    Hwnd b = topLevel(300, 0, 200, 200);
    Hwnd kid = child(a, 10, 10, 50, 50);
    pumpAll();
    ASSERT_EQ(getActiveWindow(), b);
    // inputMouseButton takes no position, so the cursor is put over kid first. Pumping and
    // clearing afterwards keeps the move's own messages out of the trace.
    headless::moveAt(kid, 5, 5);
    pumpAll();
    seen().clear();
    inputMouseButton(MouseButton::Left, true);
    inputMouseButton(MouseButton::Left, false);
    pumpAll();
    auto t = trace({WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_LBUTTONUP});
    // Two WM_MOUSEACTIVATE, two WM_ACTIVATE, a WM_SETCURSOR, the press and the release make seven;
    // the check also guards the indexing below.
    ASSERT_GE(t.size(), 7u);
    EXPECT_EQ(t[0], std::make_pair(kid, static_cast<uint32_t>(WM_MOUSEACTIVATE)));
    EXPECT_EQ(t[1], std::make_pair(a, static_cast<uint32_t>(WM_MOUSEACTIVATE)));  // asked of the parent too
    EXPECT_EQ(t[2], std::make_pair(b, static_cast<uint32_t>(WM_ACTIVATE)));
    EXPECT_EQ(t[3], std::make_pair(a, static_cast<uint32_t>(WM_ACTIVATE)));
    EXPECT_EQ(t[4].second, static_cast<uint32_t>(WM_SETCURSOR));
    // The press is searched for, since the number of WM_SETCURSOR entries before it is left open.
    auto down = std::find(t.begin(), t.end(), std::make_pair(kid, static_cast<uint32_t>(WM_LBUTTONDOWN)));
    EXPECT_NE(down, t.end());
    for (const Seen& s : seen()) {
        // Activation by mouse is told apart from activation by a call, which gives WA_ACTIVE.
        if (s.message == WM_ACTIVATE && s.hwnd == a) {
            EXPECT_EQ(loWord(s.wParam), static_cast<int>(WA_CLICKACTIVE));
        }
    }
    EXPECT_EQ(getActiveWindow(), a);
    // A child that answers "activate and eat" swallows the press.
    handlers()[kid] = [](Hwnd, uint32_t m, WParam, LParam, LResult* r) {
        if (m != WM_MOUSEACTIVATE) return false;
        *r = MA_ACTIVATEANDEAT;
        return true;
    };
    // Makes a inactive again, so that the click has to ask kid for its answer.
    setActiveWindow(b);
    seen().clear();
    headless::clickAt(kid, MouseButton::Left, 5, 5);
    pumpAll();
    EXPECT_EQ(getActiveWindow(), a);
    EXPECT_TRUE(messagesOf(kid, {WM_LBUTTONDOWN}).empty());
    // Only the press is eaten; the release still arrives.
    EXPECT_EQ(messagesOf(kid, {WM_LBUTTONUP}).size(), 1u);
}

TEST_F(Focus, CaptureTakesTheMouseAndReportsItsLoss) {
    Hwnd a = topLevel(0, 0, 200, 200);
    Hwnd b = topLevel(300, 0, 200, 200);
    pumpAll();
    EXPECT_EQ(setCapture(a), nullptr);
    seen().clear();
    // The screen point lies inside b, which starts at x = 300.
    headless::mouseMove(400, 100);  // over b, but a holds the capture
    Msg m;
    ASSERT_TRUE(peekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, a);
    EXPECT_EQ(m.message, static_cast<uint32_t>(WM_MOUSEMOVE));
    Point p{400, 100};
    screenToClient(a, &p);
    EXPECT_EQ(m.lParam, makeLParam(p.x, p.y));  // client coordinates, outside the client area
    EXPECT_EQ(setCapture(b), a);
    // peekMessage took the mouse move without dispatching it, so seen() was still empty and its
    // one entry is the notice sent by setCapture itself.
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].hwnd, a);
    EXPECT_EQ(seen()[0].message, static_cast<uint32_t>(WM_CAPTURECHANGED));
    EXPECT_EQ(reinterpret_cast<Hwnd>(seen()[0].lParam), b);
    releaseCapture();
    EXPECT_EQ(getCapture(), nullptr);
    // Releasing tells the window that held the capture, just as handing it over does.
    EXPECT_EQ(messagesOf(b, {WM_CAPTURECHANGED}).size(), 1u);
    // Destroying the holder lets go too.
    setCapture(a);
    destroyWindow(a);
    EXPECT_EQ(getCapture(), nullptr);
}

TEST_F(Focus, DisabledWindowsGetNoMouseInput) {
    Hwnd a = topLevel(0, 0, 200, 200);
    Hwnd kid = child(a, 10, 10, 50, 50);
    pumpAll();
    enableWindow(kid, false);
    seen().clear();
    headless::clickAt(kid, MouseButton::Left, 5, 5);  // goes to the enabled parent
    pumpAll();
    EXPECT_TRUE(messagesOf(kid, {WM_LBUTTONDOWN}).empty());
    EXPECT_EQ(messagesOf(a, {WM_LBUTTONDOWN}).size(), 1u);
    enableWindow(a, false);
    seen().clear();
    // This point lies outside kid, which ends at 60 at most, so it hits a itself.
    headless::clickAt(a, MouseButton::Left, 100, 100);
    // With parent and child both disabled nothing is even queued.
    EXPECT_EQ(pumpAll(), 0);
    EXPECT_TRUE(messagesOf(a, {WM_LBUTTONDOWN}).empty());
    EXPECT_EQ(getAsyncKeyState(VK_LBUTTON) & 1, 1);  // the physical press still registered
}

}  // namespace
}  // namespace kvtest_ui
