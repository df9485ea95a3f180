// The message queue: delivery order, filters, program message numbers,
// registered messages, sends from outside running inside the wait, raw input
// turned into window messages.
#include <csignal>
#include <string>
#include <vector>

#include "fixture.h"

namespace kvtest_ui {
namespace {

using Queue = UiTest;

TEST_F(Queue, ProgramAndRegisteredMessagesPassWithTheirNumbers) {
    Hwnd w = topLevel(10, 10, 200, 100);
    uint32_t reg = registerWindowMessage("KelvaneTestMessage");
    // Registered messages live in 0xC000..0xFFFF, apart from the WM_USER and WM_APP ranges, so
    // they cannot collide with a program's fixed numbers.
    EXPECT_GE(reg, 0xC000u);
    EXPECT_LE(reg, 0xFFFFu);
    EXPECT_EQ(registerWindowMessage("kelvanetestmessage"), reg);  // names compare without case
    EXPECT_NE(registerWindowMessage("Another"), reg);
    EXPECT_EQ(registerWindowMessage(""), 0u);
    struct Case { uint32_t message; WParam w; LParam l; };
    // 0x7FFF is the last number below WM_APP, and the negative lParam shows that the sign survives
    // the queue.
    const Case cases[] = {{0x500, 7, -3}, {0x7FFF, 0, 0}, {WM_APP + 1, 1, 2}, {reg, 9, 9}};
    // Messages left over from creating the window must be gone, because the loop below expects the
    // first getMessage to return the first posted case.
    pumpAll();
    for (const Case& c : cases) ASSERT_TRUE(postMessage(w, c.message, c.w, c.l));
    for (const Case& c : cases) {
        Msg m;
        ASSERT_EQ(getMessage(&m, nullptr, 0, 0), 1);
        EXPECT_EQ(m.hwnd, w);
        EXPECT_EQ(m.message, c.message);
        EXPECT_EQ(m.wParam, c.w);
        EXPECT_EQ(m.lParam, c.l);
        seen().clear();
        dispatchMessage(&m);
        ASSERT_EQ(seen().size(), 1u);
        EXPECT_EQ(seen()[0].message, c.message);
    }
}

// A registry shared with other processes, as the program installs it: its
// numbers are taken as they come, and a number outside the registered range
// counts as a refusal.
std::vector<std::string>& asked() {
    static std::vector<std::string> names;
    return names;
}

// The answers sit on the edges of the registered range: 0xFFFF is the last valid number, 0x10000
// is one past it, 0x0400 lies below it, and 0 is a plain refusal.
uint32_t fakeRegistry(std::string_view name) {
    asked().emplace_back(name);
    if (name == "TOQUORVANEL") return 0xC123;
    if (name == "Last") return 0xFFFF;
    if (name == "Low") return 0x0400;
    if (name == "High") return 0x10000;
    return 0;
}

TEST_F(Queue, RegisteredNumbersComeFromTheInstalledRegistry) {
    // This name is registered before the registry is installed, so that the end of the test can
    // check that its number outlives the switch there and back.
    const uint32_t local = registerWindowMessage("Kept");
    setMessageRegistry(fakeRegistry);
    struct Case { const char* name; uint32_t number; };
    // A number inside the range is returned unchanged. Low and High are answered by the registry,
    // but the caller gets 0, the same as for a refused name.
    const Case cases[] = {{"TOQUORVANEL", 0xC123}, {"Last", 0xFFFF}, {"Low", 0}, {"High", 0}, {"Refused", 0}};
    for (const Case& c : cases) EXPECT_EQ(registerWindowMessage(c.name), c.number) << c.name;
    // An empty name is turned down before the registry is consulted, which is why it does not
    // appear in the list of asked names.
    EXPECT_EQ(registerWindowMessage(""), 0u);
    EXPECT_EQ(asked(), (std::vector<std::string>{"TOQUORVANEL", "Last", "Low", "High", "Refused"}));
    // Without it the process's own numbers are back, the earlier ones kept.
    setMessageRegistry(nullptr);
    EXPECT_EQ(registerWindowMessage("kept"), local);
    const uint32_t own = registerWindowMessage("TOQUORVANEL");
    EXPECT_GE(own, 0xC000u);
    EXPECT_NE(own, local);
    // The count is still five: after the registry is removed, neither lookup above may call it.
    EXPECT_EQ(asked().size(), 5u);
}

TEST_F(Queue, PostedBeforeQuitBeforePaintBeforeTimer) {
    Hwnd w = topLevel(10, 10, 200, 100);
    pumpAll();
    setTimer(w, 1, 10, nullptr);
    // The clock passes the timer's due time before anything is read, so posted message, quit,
    // paint and timer are all ready together and only their priority decides the order.
    headless::advance(20);
    invalidateRect(w, nullptr, true);
    // The quit is requested before 0x501 is posted but must come out after it, so messages already
    // posted are not lost when a program quits.
    postQuitMessage(3);
    postMessage(w, 0x501, 0, 0);
    Msg m;
    ASSERT_TRUE(peekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, 0x501u);
    // getMessage returns 0 for WM_QUIT, which is what ends an ordinary message loop; the exit code
    // arrives in wParam.
    EXPECT_EQ(getMessage(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.message, static_cast<uint32_t>(WM_QUIT));
    EXPECT_EQ(m.wParam, 3u);
    ASSERT_TRUE(peekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<uint32_t>(WM_PAINT));
    dispatchMessage(&m);  // the default procedure validates
    ASSERT_TRUE(peekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<uint32_t>(WM_TIMER));
    EXPECT_EQ(m.wParam, 1u);
    // Two periods of 10 fit into the 20 ms that passed, yet just one WM_TIMER was delivered:
    // missed ticks do not pile up.
    EXPECT_FALSE(peekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Queue, PeekFiltersByWindowAndRangeAndCanLeaveTheMessage) {
    Hwnd a = topLevel(10, 10, 200, 100);
    Hwnd b = topLevel(300, 10, 200, 100);
    Hwnd kid = child(a, 5, 5, 20, 20);
    pumpAll();
    postMessage(b, WM_SIZE, SIZE_RESTORED, makeLParam(1, 1));
    postMessage(kid, 0x600, 0, 0);
    postMessage(a, WM_SIZE, SIZE_RESTORED, makeLParam(2, 2));
    Msg m;
    ASSERT_TRUE(peekMessage(&m, a, 0, 0, PM_NOREMOVE));  // the child's message counts for the parent
    EXPECT_EQ(m.hwnd, kid);
    // The range filter passes over the child's 0x600, which stands earlier in the queue, and
    // leaves it there. With PM_NOREMOVE the matching message stays as well, so the next peek finds
    // it again.
    ASSERT_TRUE(peekMessage(&m, a, WM_SIZE, WM_SIZE, PM_NOREMOVE));
    EXPECT_EQ(m.hwnd, a);
    // Taking the pending WM_SIZE out and posting a fresh one (the docks' re-layout).
    ASSERT_TRUE(peekMessage(&m, a, WM_SIZE, WM_SIZE, PM_REMOVE));
    postMessage(a, WM_SIZE, SIZE_MAXIMIZED, makeLParam(3, 3));
    std::vector<std::pair<Hwnd, LParam>> order;
    while (peekMessage(&m, nullptr, 0, 0, PM_REMOVE)) order.push_back({m.hwnd, m.lParam});
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].first, b);
    EXPECT_EQ(order[1].first, kid);
    // The size (2,2) taken out earlier must not come back; the one left for this window is the
    // fresh (3,3), at the end of the queue.
    EXPECT_EQ(order[2].second, makeLParam(3, 3));
    EXPECT_FALSE(postMessage(hwndFromValue(0x12345), 0x500, 0, 0));  // no such window
}

TEST_F(Queue, SendsFromOutsideRunInsideTheWaitAndReEnter) {
    Hwnd w = topLevel(10, 10, 200, 100);
    pumpAll();
    std::vector<std::string> log;
    LResult outer = 0, inner = 0;
    // While handling the first sent message the procedure waits again
    // (as a modal loop would); the second send runs inside that wait.
    handlers()[w] = [&](Hwnd h, uint32_t m, WParam wp, LParam, LResult* r) {
        if (m == 0x510) {
            log.push_back("enter 0x510");
            EXPECT_TRUE(inSendMessage());
            Msg msg;
            // Before this wait returns the posted 0x520 it first runs the second send, so the
            // procedure is entered again while its first call is still on the stack.
            EXPECT_EQ(getMessage(&msg, nullptr, 0, 0), 1);
            log.push_back("posted " + std::to_string(msg.message));
            log.push_back("leave 0x510");
            *r = 10;
            return true;
        }
        if (m == 0x511) {
            log.push_back("run 0x511");
            *r = static_cast<LResult>(wp) * 2;
            (void)h;
            return true;
        }
        return false;
    };
    postMessage(w, 0x520, 0, 0);
    // The call only hands the send over; the procedure runs later, inside a wait. The result
    // variables must therefore live until getMessage below has returned.
    headless::sendFromOutside(w, 0x510, 0, 0, &outer);
    headless::sendFromOutside(w, 0x511, 21, 0, &inner);
    Msg m;
    ASSERT_EQ(getMessage(&m, nullptr, 0, 0), 0);  // both sends done, the posted one was taken inside: nothing left
    // 1312 is 0x520 in decimal. It was posted before both sends, yet the sends run ahead of it.
    const std::vector<std::string> expected = {"enter 0x510", "run 0x511", "posted 1312", "leave 0x510"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(outer, 10);
    EXPECT_EQ(inner, 42);
    EXPECT_FALSE(inSendMessage());
}

TEST_F(Queue, MouseMovesCoalesceAndClicksBecomeDoubleClicks) {
    Hwnd w = topLevel(100, 100, 300, 200);
    pumpAll();
    Point o{0, 0};
    clientToScreen(w, &o);
    headless::mouseMove(o.x + 5, o.y + 5);
    headless::mouseMove(o.x + 6, o.y + 7);
    headless::mouseMove(o.x + 8, o.y + 9);
    Msg m;
    std::vector<Msg> got;
    while (peekMessage(&m, w, 0, 0, PM_REMOVE)) got.push_back(m);
    // Three moves with no read between them leave one message with the last position. The window
    // filter keeps messages for other windows out of the count.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, static_cast<uint32_t>(WM_MOUSEMOVE));
    EXPECT_EQ(got[0].lParam, makeLParam(8, 9));

    struct Case { int dx; uint32_t advanceMs; uint32_t second; };
    const Case cases[] = {
        {0, 100, WM_LBUTTONDBLCLK},   // same place, in time
        {2, 100, WM_LBUTTONDBLCLK},   // within the double-click square
        {3, 100, WM_LBUTTONDOWN},     // too far
        {0, 501, WM_LBUTTONDOWN},     // too late
    };
    for (const Case& c : cases) {
        // The long pause separates the cases. Without it the last click of one case could pair
        // with the first click of the next and turn it into a double click.
        headless::advance(2000);
        headless::click(MouseButton::Left, o.x + 50, o.y + 50);
        headless::advance(c.advanceMs);
        headless::click(MouseButton::Left, o.x + 50 + c.dx, o.y + 50);
        std::vector<uint32_t> msgs;
        // Moves are dropped from the comparison, since a click at a new place may bring a
        // WM_MOUSEMOVE that has no bearing on the button sequence.
        while (peekMessage(&m, w, 0, 0, PM_REMOVE))
            if (m.message != WM_MOUSEMOVE) msgs.push_back(m.message);
        const std::vector<uint32_t> expected = {WM_LBUTTONDOWN, WM_LBUTTONUP, c.second, WM_LBUTTONUP};
        EXPECT_EQ(msgs, expected) << "dx " << c.dx << " after " << c.advanceMs;
    }
}

TEST_F(Queue, ButtonsAndKeysCarryTheirStateWords) {
    Hwnd w = topLevel(100, 100, 300, 200);
    pumpAll();
    Point o{0, 0};
    clientToScreen(w, &o);
    swapMouseButton(true);
    headless::mouseDown(MouseButton::Left, o.x + 1, o.y + 2);  // the physical left is the logical right
    EXPECT_NE(getAsyncKeyState(VK_LBUTTON) & 0x8000, 0);     // the physical state
    Msg m;
    // The press can be preceded by a move to its position, so moves are skipped until the button
    // message appears. The assertion ends the test if the queue runs dry.
    do ASSERT_TRUE(peekMessage(&m, w, 0, 0, PM_REMOVE));
    while (m.message == WM_MOUSEMOVE);
    EXPECT_EQ(m.message, static_cast<uint32_t>(WM_RBUTTONDOWN));
    EXPECT_EQ(m.wParam, static_cast<WParam>(MK_RBUTTON));
    EXPECT_EQ(getSystemMetrics(SM_SWAPBUTTON), 1);
    swapMouseButton(false);
    headless::mouseUp(MouseButton::Left, o.x + 1, o.y + 2);
    pumpAll();

    setFocus(w);
    headless::keyDown(VK_SHIFT);
    headless::keyPress('A', 2);
    headless::keyUp(VK_SHIFT);
    // getKeyState follows the messages the program has taken, not the keyboard itself. Shift was
    // pressed and released above, but neither message has been read.
    EXPECT_EQ(getKeyState(VK_SHIFT) & 0x8000, 0);  // not taken yet
    std::vector<std::tuple<uint32_t, WParam, uint32_t>> got;  // message, wParam, lParam bits 30-31
    while (peekMessage(&m, w, 0, 0, PM_REMOVE)) {
        if (m.message == WM_CHAR) { EXPECT_NE(getKeyState(VK_SHIFT) & 0x8000, 0); }
        // Bit 30 says the key was already down and bit 31 that it is being released: 0 is a first
        // press, 1 a repeat and 3 a release. Two repeats of A thus give three WM_KEYDOWN with 0, 1
        // and 1.
        got.push_back({m.message, m.wParam, static_cast<uint32_t>(m.lParam) >> 30});
        // The WM_CHAR made here is returned by the next peek, ahead of key input already waiting,
        // so each character directly follows its own key press.
        translateMessage(&m);
    }
    const std::vector<std::tuple<uint32_t, WParam, uint32_t>> expected = {
        {WM_KEYDOWN, VK_SHIFT, 0}, {WM_KEYDOWN, 'A', 0}, {WM_CHAR, 'A', 0},
        {WM_KEYDOWN, 'A', 1},      {WM_CHAR, 'A', 1},    {WM_KEYDOWN, 'A', 1}, {WM_CHAR, 'A', 1},
        {WM_KEYUP, 'A', 3},        {WM_KEYUP, VK_SHIFT, 3},
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(getKeyState(VK_SHIFT) & 0x8000, 0);
    // Typed text arrives as WM_CHAR without translateMessage, one message per UTF-16 unit, so the
    // kana comes through as the single value 0x3042.
    headless::typeText(u"あz");
    std::vector<WParam> chars;
    while (peekMessage(&m, w, WM_CHAR, WM_CHAR, PM_REMOVE)) chars.push_back(m.wParam);
    EXPECT_EQ(chars, (std::vector<WParam>{0x3042, 'z'}));
}

TEST_F(Queue, DroppedFilesGoToTheWindowThatAcceptsThem) {
    Hwnd w = topLevel(100, 100, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, WS_EX_ACCEPTFILES);
    Hwnd kid = child(w, 10, 10, 50, 50);
    Hwnd other = topLevel(500, 100, 100, 100);
    pumpAll();
    // Client point (20,20) lies inside the child, which covers 10..59 both ways, so the search for
    // a window that accepts files has to climb from child to parent.
    Point p{20, 20};
    clientToScreen(w, &p);
    ASSERT_TRUE(headless::dropFiles(p.x, p.y, {"C:\\a.klv", "b.txt", "0123456789"}));
    Rect r;
    getWindowRect(other, &r);
    EXPECT_FALSE(headless::dropFiles(r.left + 50, r.top + 50, {"x"}));
    Msg m;
    ASSERT_TRUE(peekMessage(&m, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
    EXPECT_EQ(m.hwnd, w);  // the child does not accept files, its parent does
    (void)kid;
    Hdrop d = m.wParam;
    EXPECT_EQ(dragQueryFile(d, 0xFFFFFFFF, nullptr, 0), 3u);
    char buf[8];
    struct Case { uint32_t index; uint32_t cap; uint32_t copied; const char* text; };
    // The capacity counts the terminating zero: 8 bytes hold 7 characters of the 8 in the first
    // path, and 5 bytes hold "0123". Index 3 is past the last file and copies nothing.
    const Case cases[] = {{0, 8, 7, "C:\\a.klv"}, {1, 8, 5, "b.txt"}, {2, 5, 4, "0123"}, {3, 8, 0, ""}};
    for (const Case& c : cases) {
        // Filling the buffer keeps text from the previous case from passing as a result, and makes
        // the terminator something the call itself has to write.
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(dragQueryFile(d, c.index, buf, c.cap), c.copied);
        if (c.copied) { EXPECT_EQ(std::string(buf), std::string(c.text).substr(0, c.copied)); }
    }
    // Without a buffer the call returns the length needed, not counting the terminator.
    EXPECT_EQ(dragQueryFile(d, 2, nullptr, 0), 10u);
    Point at;
    ASSERT_TRUE(dragQueryPoint(d, &at));
    // The drop point is relative to the client area of the window that received the message, not
    // to the child under the mouse.
    EXPECT_EQ(at, (Point{20, 20}));
    dragFinish(d);
    EXPECT_EQ(dragQueryFile(d, 0xFFFFFFFF, nullptr, 0), 0u);
}

TEST_F(Queue, AProgramThatIgnoresTheEndOfInputIsStoppedInsteadOfHanging) {
    Hwnd w = topLevel(10, 10, 200, 100);
    pumpAll();
    Msg m;
    EXPECT_EQ(getMessage(&m, nullptr, 0, 0), 0);  // the end of input reads as WM_QUIT
    EXPECT_EQ(m.message, static_cast<uint32_t>(WM_QUIT));
    postMessage(w, 0x500, 0, 0);
    EXPECT_EQ(getMessage(&m, nullptr, 0, 0), 1);  // input that comes later still arrives
    // The endless loop runs in a child process, so its abort is observed without ending this test
    // program; the text is matched against what that process writes to its error output.
    EXPECT_EXIT(
        {
            for (;;) getMessage(&m, nullptr, 0, 0);
        },
        ::testing::KilledBySignal(SIGABRT), "waiting for input that will never come");
}

}  // namespace
}  // namespace kvtest_ui
