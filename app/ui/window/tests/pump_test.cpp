// The event pump driven headless: keys, characters, mouse, wheel, timers,
// drops, pass-through messages and the kind-26 combo box's edit field.
#include <cstring>

#include "layer_fixture.h"
#include "window/modal.h"

namespace kvwin_test {
namespace {

// Feeds the event pump with headless input and posted messages, then takes out the resulting
// events with drain(), waitEvent() or wait() and compares their code, value and window. Each test
// starts with a main frame and a visible kind-9 frame that has the focus. Further details, such as
// the position or the control, come from myEventState() and the myEvent calls; they describe the
// latest event, so they are read before more input is pumped. Motion, button releases, the wheel
// and key repeat have switches that a test must turn on before it expects their events.
class PumpTest : public LayerTest {
protected:
    Hwnd main = nullptr;
    Hwnd frame = nullptr;  // a kind-9 table frame with the keyboard focus
    void SetUp() override
    {
        LayerTest::SetUp();
        main = makeMain();
        ASSERT_NE(main, nullptr);
        frame = makeFrame(kKindWindowTable, 1, 50, 50, 400, 300);
        ASSERT_NE(frame, nullptr);
        showWindow(frame, SW_SHOW);
        setFocus(frame);
        // Showing and focusing the windows can leave events behind. They are taken out here
        // because the tests count events exactly.
        drain();
    }
    // A kind-2 MDI child with a canvas of the given kind filling it.
    Hwnd canvasIn(int canvasKind, int flags, int frameKind = kKindMdi)
    {
        Hwnd f = makeFrame(frameKind, 1, 10, 10, 300, 250);
        // SW_SHOWNA shows the frame without activating it, so the keyboard focus can stay where
        // the test put it.
        showWindow(f, SW_SHOWNA);
        Hwnd c = makeCanvas(f, canvasKind, flags, 0, 0, 200, 150);
        drain();
        return c;
    }
};

TEST_F(PumpTest, KeyDownsOnAFrameGiveTheirKeyCodes)
{
    struct Case { int vk; int32_t value; };
    // Function keys give 400 plus their number, so F5 is 405 and F24 is 424. The other keys have
    // fixed codes of their own.
    const Case cases[] = {
        {VK_F5, 405}, {VK_F1, 401}, {VK_F24, 424}, {VK_DELETE, 127}, {VK_INSERT, 440},
        {VK_LEFT, 431}, {VK_UP, 432}, {VK_RIGHT, 433}, {VK_DOWN, 434},
        {VK_PRIOR, 441}, {VK_NEXT, 442}, {VK_END, 443}, {VK_HOME, 444},
    };
    for (const Case& c : cases) {
        headless::keyPress(c.vk);
        auto events = drain();
        ASSERT_EQ(events.size(), 1u) << c.vk;  // the release raises nothing
        EXPECT_EQ(events[0].code, 30) << c.vk;
        EXPECT_EQ(events[0].value, c.value) << c.vk;
        EXPECT_EQ(events[0].window, frame) << c.vk;
        Hwnd control = nullptr;
        myEventControl(&control);
        EXPECT_EQ(control, frame);
    }
    // A key with no code of its own raises nothing but its character.
    headless::keyPress('A');
    auto events = drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, 30);
    EXPECT_EQ(events[0].value, 'a');
}

TEST_F(PumpTest, KeysWhileTheMdiClientHasTheFocusAreTheMainFramesKeys)
{
    // No drawing window open: the focus rests on the MDI client.
    const Hwnd mdi = myMainRefs().mdiClient;
    ASSERT_NE(mdi, nullptr);
    setFocus(mdi);
    drain();
    headless::keyDown(VK_CONTROL);
    headless::keyPress('Q');
    headless::keyUp(VK_CONTROL);
    auto events = drain();
    ASSERT_FALSE(events.empty());
    bool ctrlQ = false;
    // Pressing and releasing Ctrl can raise events too, so the character is searched for among
    // them all. Q is the 17th letter, hence control character 17. Each event must name the main
    // frame although the MDI client has the focus.
    for (const auto& e : events) {
        EXPECT_EQ(e.window, main);
        ctrlQ = ctrlQ || (e.code == 30 && e.value == 17);
    }
    EXPECT_TRUE(ctrlQ) << "Ctrl+Q comes as the control character 17";
}

TEST_F(PumpTest, ShiftAndCtrlSetAndClearTheirMouseKeyBits)
{
    struct Case { int vk; int32_t down; int32_t up; void (*probe)(int32_t*); };
    const Case cases[] = {{VK_SHIFT, 501, 500, myEventShift}, {VK_CONTROL, 601, 600, myEventCtrl}};
    for (const Case& c : cases) {
        headless::keyDown(c.vk);
        auto events = drain();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].value, c.down);
        int32_t bit = 0;
        // The probe reads the key state left by the last event, so it has to follow the drain: 1
        // after the press, 0 after the release.
        c.probe(&bit);
        EXPECT_EQ(bit, 1);
        headless::keyUp(c.vk);
        events = drain();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].code, 30);
        EXPECT_EQ(events[0].value, c.up);
        c.probe(&bit);
        EXPECT_EQ(bit, 0);
    }
}

TEST_F(PumpTest, CharactersComeAsTheirUtf16Units)
{
    // One event comes for each UTF-16 unit, in typing order. Enter and Esc arrive as the
    // characters 13 and 27.
    headless::typeText(u"a\x3042\r\x1b");
    auto events = drain();
    ASSERT_EQ(events.size(), 4u);
    const int32_t want[] = {'a', 0x3042, 13, 27};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(events[i].code, 30);
        EXPECT_EQ(events[i].value, want[i]);
        EXPECT_EQ(events[i].window, frame);
    }
}

TEST_F(PumpTest, AutoRepeatRaisesOnlyWithTheKeyRepeatSwitch)
{
    // Off: one event for the first press of F5; a held letter still types.
    headless::keyPress(VK_F5, 3);
    auto events = drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].value, 405);
    // One press and two repeats give three characters, even with the switch off.
    headless::keyPress('B', 2);
    events = drain();
    EXPECT_EQ(codes(events), (std::vector<int32_t>{30, 30, 30}));
    // On: every repeat is an event.
    myEventState().keyRepeat = 1;
    headless::keyPress(VK_F5, 3);
    events = drain();
    EXPECT_EQ(codes(events), (std::vector<int32_t>{30, 30, 30, 30}));
}

TEST_F(PumpTest, MessagesFrom0x500PassThroughWithTheirNumber)
{
    Hwnd canvas = canvasIn(2, 0);
    struct Case { uint32_t message; };
    const Case cases[] = {{0x500}, {0x7FF}, {0xC000}, {0xC123}};
    for (Hwnd target : {frame, canvas, main}) {
        for (const Case& c : cases) {
            postMessage(target, c.message, 7, 9);
            auto events = drain();
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].code, static_cast<int32_t>(c.message));
            EXPECT_EQ(events[0].window, target);
            EXPECT_EQ(myEventState().wParam, 7u);
            EXPECT_EQ(myEventState().lParam, 9);
            Hwnd control = nullptr;
            myEventControl(&control);
            EXPECT_EQ(control, target);
        }
    }
    // Below 0x500 a posted message raises nothing.
    postMessage(frame, WM_USER + 1, 0, 0);
    EXPECT_TRUE(drain().empty());
}

TEST_F(PumpTest, WhatACanvasRaisesFollowsItsKindAndFlags)
{
    struct Case {
        int kind, flags;
        bool move, leftUp, rightUp, wheel;
    };
    // Flags open up single events on some kinds. Kind 3 raises moves only with flag 1; kind 4
    // raises releases with flag 2 and the wheel with flag 4; kind 7 always raises moves and adds
    // the left release with flag 2. Kind 5 raises none of the four even with flags 7.
    const Case cases[] = {
        {2, 0, true, true, true, true},    {9, 0, true, true, true, true},
        {3, 0, false, false, false, false}, {3, 1, true, false, false, false},
        {4, 2, false, true, true, false},  {4, 4, false, false, false, true},
        {7, 0, true, false, false, true},  {7, 2, true, true, false, true},
        {8, 0, true, true, true, false},   {11, 0, true, false, false, false},
        {5, 7, false, false, false, false},
    };
    // All three switches go on first, so that an event missing below is due to the canvas's kind
    // and flags and not to a switch.
    mySetMotionEvents(1);
    mySetButtonUpEvents(1);
    myEventState().wheel = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " flags " << c.flags);
        Hwnd canvas = canvasIn(c.kind, c.flags);
        ASSERT_NE(canvas, nullptr);
        Point p = screenOf(canvas, 20, 30);
        headless::mouseMove(p.x, p.y);
        auto events = drain();
        EXPECT_EQ(!events.empty() && events.back().code == 10, c.move);
        mySetMotionEvents(0);  // presses and releases below move the mouse too
        // Presses are raised by every canvas; releases as the kind says.
        headless::mouseDown(MouseButton::Left, p.x, p.y);
        events = drain();
        ASSERT_EQ(codes(events), std::vector<int32_t>{1});
        EXPECT_EQ(getCapture(), canvas);
        headless::mouseUp(MouseButton::Left, p.x, p.y);
        events = drain();
        EXPECT_EQ(codes(events), c.leftUp ? std::vector<int32_t>{4} : std::vector<int32_t>{});
        // The press captured the mouse for the canvas, and the release must give it up even for
        // kinds that raise no release event. Otherwise later mouse input would still go to this
        // canvas.
        EXPECT_EQ(getCapture(), nullptr);
        headless::mouseDown(MouseButton::Right, p.x, p.y);
        EXPECT_EQ(codes(drain()), std::vector<int32_t>{3});
        headless::mouseUp(MouseButton::Right, p.x, p.y);
        EXPECT_EQ(codes(drain()), c.rightUp ? std::vector<int32_t>{6} : std::vector<int32_t>{});
        headless::wheel(p.x, p.y, 120);
        events = drain();
        if (c.wheel) {
            ASSERT_EQ(codes(events), std::vector<int32_t>{21});
            EXPECT_EQ(events[0].window, canvas);
        } else {
            // Falls to the frame's wheel rule: an MDI child (kind 2) raises it for the canvas.
            ASSERT_EQ(codes(events), std::vector<int32_t>{21});
            EXPECT_EQ(events[0].window, canvas);
        }
        // The parent takes its canvas with it, so the next case's canvas, made at the same place,
        // is not covered by this one. Motion goes back on because each case begins with a move.
        destroyWindow(getParent(canvas));
        drain();
        mySetMotionEvents(1);
    }
}

TEST_F(PumpTest, MovesAreCollapsedAndRepeatsSuppressed)
{
    Hwnd canvas = canvasIn(2, 0);
    Point a = screenOf(canvas, 5, 5);
    // Switch off: nothing, though the move was seen.
    headless::mouseMove(a.x, a.y);
    EXPECT_TRUE(drain().empty());
    mySetMotionEvents(1);
    // Three queued moves: only the last raises.
    headless::mouseMove(a.x + 1, a.y);
    headless::mouseMove(a.x + 2, a.y);
    headless::mouseMove(a.x + 3, a.y + 4);
    auto events = drain();
    ASSERT_EQ(codes(events), std::vector<int32_t>{10});
    EXPECT_EQ(xFromLParam(myEventState().position), 8);
    EXPECT_EQ(yFromLParam(myEventState().position), 9);
    // The same buttons and position again: nothing.
    postMessage(canvas, WM_MOUSEMOVE, 0, makeLParam(8, 9));
    EXPECT_TRUE(drain().empty());
    postMessage(canvas, WM_MOUSEMOVE, 0, makeLParam(8, 10));
    EXPECT_EQ(codes(drain()), std::vector<int32_t>{10});
}

TEST_F(PumpTest, MovesWithTheSwitchOffStillSetTheCursorAndReachTheToolTips)
{
    ASSERT_NE(myMainRefs().toolTip, nullptr);
    showWindow(frame, SW_HIDE);  // out of the way of the MDI children
    struct Case { int kind; int32_t shape; int32_t shownShape; bool tips; };
    const Case cases[] = {
        {2, 2, 2, true},    // follows the current cursor
        {3, 2, 0, true},    // fixed cursors: shape 2 shows as shape 0
        {3, 1, 1, true},    // ... shape 1 as itself
        {8, 76, 76, false}, // no tool tips on kind 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " shape " << c.shape);
        sendMessage(myMainRefs().toolTip, WM_USER + 28, 0, 0);  // hide what the last case showed
        ASSERT_FALSE(isWindowVisible(myMainRefs().toolTip));
        Hwnd canvas = canvasIn(c.kind, 0);
        myAddTipRect(canvas, 1, 0, 0, 200, 150, "tip");
        // The expected cursor is learned by making its shape current for a moment. Then the shape
        // under test is set and the cursor cleared, so a match after the move can only come from
        // the move itself. For kind 3 with shape 2 the cursor compared is that of shape 0.
        mySetCursorShape(c.shownShape);
        Hcursor shown = headless::currentCursor();
        mySetCursorShape(c.shape);
        setCursor(0);
        Point p = screenOf(canvas, 40, 40);
        headless::mouseMove(p.x, p.y);
        EXPECT_TRUE(drain().empty());
        EXPECT_EQ(headless::currentCursor(), shown);
        // The tip shows once its delay has passed in virtual time.
        for (int i = 0; i < 5 && !isWindowVisible(myMainRefs().toolTip); ++i) wait();
        EXPECT_EQ(isWindowVisible(myMainRefs().toolTip), c.tips);
        destroyWindow(getParent(canvas));
        drain();
        // The pointer leaves the canvas so that the next case starts with a real move onto its own
        // canvas.
        headless::mouseMove(0, 0);
        drain();
    }
}

TEST_F(PumpTest, DoubleClicksAndButtonsOnAFrameOfKind9)
{
    mySetButtonUpEvents(1);
    Point p = screenOf(frame, 30, 40);
    // A double click is press, release, double press, release: codes 1, 4, 7 and 4. The second
    // press comes as 7 in place of another 1.
    headless::doubleClick(MouseButton::Left, p.x, p.y);
    auto events = drain();
    EXPECT_EQ(codes(events), (std::vector<int32_t>{1, 4, 7, 4}));
    int32_t left = 0;
    myEventLButton(&left);
    EXPECT_EQ(left, 0);  // the last event is the release
    EXPECT_EQ(xFromLParam(myEventState().position), 30);
    EXPECT_EQ(yFromLParam(myEventState().position), 40);
    headless::mouseDown(MouseButton::Middle, p.x, p.y);
    events = drain();
    ASSERT_EQ(codes(events), std::vector<int32_t>{2});
    myEventMButton(&left);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(getCapture(), nullptr);  // frames are not captured
    headless::mouseUp(MouseButton::Middle, p.x, p.y);
    EXPECT_EQ(codes(drain()), std::vector<int32_t>{5});
}

TEST_F(PumpTest, WheelOverAKind3CanvasInAKind9FrameGoesToTheCanvas)
{
    Hwnd canvas = makeCanvas(frame, 3, 0, 10, 10, 200, 100);
    drain();
    Point p = screenOf(canvas, 15, 25);
    // Wheel switch off: nothing.
    headless::wheel(p.x, p.y, -240);
    EXPECT_TRUE(drain().empty());
    myEventState().wheel = 1;
    // A kind-3 canvas without flags raises no wheel event itself, so the kind-9 frame has to pass
    // it on. The rotation of -240 is two steps of 120 and arrives as one event, with the position
    // in the canvas's own coordinates.
    headless::wheel(p.x, p.y, -240);
    auto events = drain();
    ASSERT_EQ(codes(events), std::vector<int32_t>{21});
    Hwnd w = nullptr;
    int32_t rotation = 0, x = 0, y = 0;
    myEventWheelPos(&w, &rotation, &x, &y);
    EXPECT_EQ(w, canvas);
    EXPECT_EQ(rotation, -240);
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 25);
}

TEST_F(PumpTest, TimersGiveEvent18ExceptTheTickTimersOfFrames)
{
    Hwnd canvas = canvasIn(2, 0);
    setTimer(frame, 7, 100, nullptr);
    Event e = waitEvent();
    EXPECT_EQ(e.code, 18);
    EXPECT_EQ(e.window, frame);
    EXPECT_EQ(myEventState().wParam, 7u);
    // The timer is removed before the next wait, or it could fire again and be taken for the
    // canvas's timer.
    killTimer(frame, 7);
    setTimer(canvas, 3, 50, nullptr);
    e = waitEvent();
    EXPECT_EQ(e.code, 18);  // on a canvas timer 3 is a plain timer
    EXPECT_EQ(e.window, canvas);
    killTimer(canvas, 3);
    // Timers 3, 4 and 5 on frames raise nothing; 3 counts backup ticks.
    setTimer(frame, 3, 1000, nullptr);
    setTimer(frame, 4, 1000, nullptr);
    // A code of -1 means that the wait ended without an event. Both timers have the same period,
    // so four waits cover two ticks of each, and only timer 3 adds to the count, which gives 2.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(wait().code, -1);
    EXPECT_EQ(myAutoBackupTicks(), 2);
}

TEST_F(PumpTest, DroppedFilesAreListedInDropOrder)
{
    Point p = screenOf(main, 700, 500);  // clear of the table frame
    ASSERT_TRUE(headless::dropFiles(p.x, p.y, {"a.klv", "second.qvt", "C:\\work\\0123456789.dxf"}));
    auto events = drain();
    ASSERT_EQ(codes(events), std::vector<int32_t>{20});
    EXPECT_EQ(events[0].window, main);
    EXPECT_EQ(myDropFileCount(), 3);
    // The length is that of the whole name even when the copy is cut. With room for 4, second.qvt
    // gives the three characters sec and a terminator, but length 10; an index past the last file
    // gives an empty string and 0.
    struct Case { int index; int capacity; const char* copied; int32_t length; };
    const Case cases[] = {
        {0, 64, "a.klv", 5},
        {1, 64, "second.qvt", 10},
        {1, 4, "sec", 10},  // bounded and terminated, full length reported
        {2, 64, "C:\\work\\0123456789.dxf", 22},
        {3, 64, "", 0},     // past the count
    };
    for (const Case& c : cases) {
        char buffer[80];
        // The fill makes an overrun visible: the byte just after the given capacity must still be
        // x after the call. With a capacity of 64 that byte still lies inside the 80.
        std::memset(buffer, 'x', sizeof buffer);
        int32_t length = -1;
        myDropFileName(c.index, buffer, c.capacity, &length);
        EXPECT_EQ(length, c.length) << c.index;
        EXPECT_STREQ(buffer, c.copied) << c.index;
        EXPECT_EQ(buffer[c.capacity], 'x') << "wrote past the capacity";
    }
    char first[8];
    int32_t length = 0;
    myDropFileFirst(first, sizeof first, &length);
    EXPECT_STREQ(first, "a.klv");
    myFreeDropFiles();
    EXPECT_EQ(myDropFileCount(), 0);
    // A frame without flag 8 accepts nothing; with it, it does.
    Hwnd plain = makeFrame(kKindTable, 1, 500, 300, 100, 100);
    Hwnd accepting = makeFrame(kKindTable, 1, 700, 300, 100, 100, 0, kFlagDropFiles);
    showWindow(plain, SW_SHOWNA);
    showWindow(accepting, SW_SHOWNA);
    drain();
    EXPECT_EQ(windowExStyle(plain) & WS_EX_ACCEPTFILES, 0u);
    Point q = screenOf(accepting, 20, 20);
    ASSERT_TRUE(headless::dropFiles(q.x, q.y, {"x.klv"}));
    events = drain();
    ASSERT_EQ(codes(events), std::vector<int32_t>{20});
    EXPECT_EQ(events[0].window, accepting);
    // The position is given in the coordinates of the frame that took the drop, not of the screen.
    EXPECT_EQ(xFromLParam(myEventState().position), 20);
}

TEST_F(PumpTest, CloseRequestsLeaveTheFrameOpen)
{
    for (uint32_t message : {static_cast<uint32_t>(WM_CLOSE), static_cast<uint32_t>(WM_SYSCOMMAND)}) {
        // Both messages are posted, so the pump sees them and turns each into event 15. The window
        // stays, which leaves closing it to the program.
        postMessage(frame, message, message == WM_SYSCOMMAND ? uint32_t(SC_CLOSE) : 0, 0);
        auto events = drain();
        ASSERT_EQ(codes(events), std::vector<int32_t>{15});
        EXPECT_EQ(events[0].window, frame);
        EXPECT_TRUE(isWindow(frame));
    }
    // Sent (not queued) from the system menu: the procedure raises 15 and keeps the frame.
    myEventState().code = -1;
    // Windows uses the low four bits of a WM_SYSCOMMAND value itself, so SC_CLOSE must be
    // recognised with the 2 added. A sent message skips the queue, and so the event is read from
    // the state without a drain.
    sendMessage(frame, WM_SYSCOMMAND, SC_CLOSE | 2, 0);
    EXPECT_EQ(myEventState().code, 15);
    EXPECT_TRUE(isWindow(frame));
}

// A control of kind 26 whose first child is its edit field.
LResult recordEdit(Hwnd h, uint32_t m, WParam w, LParam l)
{
    // The last character is kept in the window's extra bytes, for which the class reserves 8. They
    // start as 0, so 0 means that no character has reached this window.
    if (m == WM_CHAR) setWindowLongPtr(h, 0, static_cast<intptr_t>(w));
    return defWindowProc(h, m, w, l);
}

TEST_F(PumpTest, EnterAndEscInAComboBoxEditBecomeControlEvents)
{
    WndClass c;
    c.className = "TestEdit";
    c.wndProc = recordEdit;
    c.wndExtra = 8;
    ASSERT_NE(registerClass(c), 0);
    Hwnd panel = nullptr;
    myCreatePanel(frame, &panel, 0, 0, 300, 200);
    Hwnd combo = createWindowEx(0, "TestEdit", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, panel ? panel : frame, 0,
                                0, nullptr);
    Hwnd edit = createWindowEx(0, "TestEdit", "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, combo, 0, 0, nullptr);
    MyWindowSlot slot = 0;
    ASSERT_EQ(myAddControlSlot(combo, &slot), 0);
    // Slots count from 1 while the table counts from 0. Writing kind 26 into the entry is what
    // makes the pump treat this plain test window as a combo box.
    myWindowTables().controls[slot - 1].kind = 26;
    setFocus(edit);
    drain();

    // Enter comes as control event 300 for the combo box, not as a key event for the edit field.
    // The edit's stored word stays 0, which shows that the pump kept the character from it.
    headless::typeText(u"\r");
    auto events = drain();
    ASSERT_EQ(codes(events), std::vector<int32_t>{300});
    EXPECT_EQ(events[0].window, combo);
    Hwnd control = nullptr;
    myEventControl(&control);
    EXPECT_EQ(control, combo);
    EXPECT_EQ(getWindowLongPtr(edit, 0), 0) << "the edit saw the Enter";

    headless::typeText(u"\x1b");
    events = drain();
    ASSERT_EQ(codes(events), std::vector<int32_t>{307});
    EXPECT_EQ(events[0].value, 27);

    // Other characters reach the edit and raise nothing.
    headless::typeText(u"q");
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(getWindowLongPtr(edit, 0), 'q');
}

TEST_F(PumpTest, StaleCaptureIsReleasedWhenAReleaseIsQueued)
{
    Hwnd canvas = canvasIn(2, 0);
    Point p = screenOf(canvas, 10, 10);
    headless::mouseDown(MouseButton::Left, p.x, p.y);
    drain();
    ASSERT_EQ(getCapture(), canvas);
    EXPECT_EQ(myEventState().heldMarks, 1);
    // The release is only queued, not pumped, so the capture and the held mark of the press are
    // still there for the flush to find.
    headless::mouseUp(MouseButton::Left, p.x, p.y);
    // A range without the left release changes nothing.
    myFlushButtonUp(WM_MOUSEMOVE, WM_MOUSEMOVE);
    myFlushButtonUp(WM_RBUTTONUP, WM_RBUTTONUP);
    EXPECT_EQ(getCapture(), canvas);
    // 0, 0 sets no limits on the messages, so the queued left release is found and both the
    // capture and the mark are cleared.
    myFlushButtonUp(0, 0);
    EXPECT_EQ(getCapture(), nullptr);
    EXPECT_EQ(myEventState().heldMarks, 0);
}

TEST_F(PumpTest, TheViewLayersMarksAreFlushedToo)
{
    static int32_t marks = 0;
    WindowServices sv{};
    sv.getDragMarks = [] { return marks; };
    sv.setDragMarks = [](int32_t m) { marks = m; };
    mySetWindowServices(&sv);
    Point p = screenOf(frame, 10, 10);
    struct Case { int32_t before; MouseButton button; int32_t after; };
    // Mark 1 belongs to the left button. Starting from 3, a left release takes away 1 and leaves
    // 2, while a right release leaves 0. Starting from 2, a left release finds no mark of its own
    // and changes nothing.
    const Case cases[] = {
        {1, MouseButton::Left, 0},
        {3, MouseButton::Left, 2},   // a left release clears the left mark only
        {3, MouseButton::Right, 0},  // a right release clears both
        {2, MouseButton::Left, 2},   // no left mark: nothing to flush
    };
    for (const Case& c : cases) {
        marks = c.before;
        headless::mouseDown(c.button, p.x, p.y);
        drain();
        // The release has to be waiting in the queue when the flush runs, so nothing is drained
        // between the two. The drain at the end of the loop takes out what is left before the next
        // case.
        headless::mouseUp(c.button, p.x, p.y);
        myFlushButtonUp(0, 0);
        EXPECT_EQ(marks, c.after) << c.before;
        drain();
    }
}

}  // namespace
}  // namespace kvwin_test
