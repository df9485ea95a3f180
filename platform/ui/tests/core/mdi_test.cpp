// The MDI client: creating, activating, maximizing, restoring, tiling,
// cascading and arranging children; the frame and child default procedures.
#include "fixture.h"

namespace kvtest_ui {
namespace {

class Mdi : public UiTest {
protected:
    Hwnd frame = nullptr;
    Hwnd client = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        frame = topLevel(0, 0, 808, 627);  // client area 800 x 600
        ClientCreateStruct ccs{0, 2000};
        client = createWindowEx(0, "MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 800, 600, frame, 0,
                                0, &ccs);
        ASSERT_NE(client, nullptr);
    }
    Hwnd newChild(const char* title, uint32_t style = WS_VISIBLE) {
        return createMdiWindow("TestMdiChild", title, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               client, 0, 0);
    }
    Hwnd active() { return reinterpret_cast<Hwnd>(sendMessage(client, WM_MDIGETACTIVE, 0, 0)); }
    Rect rectIn(Hwnd h) {
        Rect r;
        getWindowRect(h, &r);
        Point o{0, 0};
        clientToScreen(client, &o);
        return offset(r, -o.x, -o.y);
    }
};

TEST_F(Mdi, ChildrenAreCreatedActivatedAndNumbered) {
    Hwnd c1 = newChild("one");
    Hwnd c2 = newChild("two");
    Hwnd hidden = newChild("three", 0);
    ASSERT_TRUE(c1 && c2 && hidden);
    EXPECT_EQ(active(), c2);  // a visible child is activated when created; a hidden one is not
    EXPECT_EQ(getFocus(), c2);
    EXPECT_EQ(getWindowLongPtr(c1, GWLP_ID), 2000);
    EXPECT_EQ(getWindowLongPtr(hidden, GWLP_ID), 2002);
    uint32_t st = windowStyle(c1);
    EXPECT_EQ(st & (WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZEBOX),
              WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZEBOX);
    EXPECT_TRUE(windowExStyle(c1) & WS_EX_MDICHILD);
    // Worked default placement: step 23 (caption 19 + frame 4), 600 / 69 = 8
    // steps, so 616 x 416 windows at 0 and 23.
    EXPECT_EQ(rectIn(c1), (Rect{0, 0, 616, 416}));
    EXPECT_EQ(rectIn(c2), (Rect{23, 23, 639, 439}));

    seen().clear();
    sendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WParam>(c1), 0);
    auto t = trace({WM_NCACTIVATE, WM_MDIACTIVATE, WM_KILLFOCUS, WM_SETFOCUS});
    const std::vector<std::pair<Hwnd, uint32_t>> expected = {
        {c2, WM_NCACTIVATE}, {c2, WM_MDIACTIVATE}, {c1, WM_NCACTIVATE}, {c1, WM_MDIACTIVATE}, {c2, WM_KILLFOCUS}, {c1, WM_SETFOCUS},
    };
    EXPECT_EQ(t, expected);
    for (const Seen& s : seen()) {
        if (s.message == WM_MDIACTIVATE) {
            EXPECT_EQ(reinterpret_cast<Hwnd>(s.wParam), c2);  // going
            EXPECT_EQ(reinterpret_cast<Hwnd>(s.lParam), c1);  // coming
        }
    }
    EXPECT_EQ(childWindows(client).front(), c1);
    // The frame's default procedure activates a child by its window-menu id.
    defFrameProc(frame, client, WM_COMMAND, 2001, 0);
    EXPECT_EQ(active(), c2);
    // Closing the active child activates the next and closes the id gap.
    sendMessage(c2, WM_CLOSE, 0, 0);  // the child default: WM_MDIDESTROY
    EXPECT_FALSE(isWindow(c2));
    EXPECT_EQ(active(), c1);
    EXPECT_EQ(getWindowLongPtr(hidden, GWLP_ID), 2001);
}

TEST_F(Mdi, MaximizeFillsTheClientAndPassesToTheNextActiveChild) {
    Hwnd c1 = newChild("one");
    Hwnd c2 = newChild("two");
    Rect normal2 = rectIn(c2);
    sendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WParam>(c2), 0);
    EXPECT_TRUE(isZoomed(c2));
    // The whole frame of the child lies outside: caption 19 + frame 4 above, 4 around.
    EXPECT_EQ(rectIn(c2), (Rect{-4, -23, 804, 604}));
    Rect cr;
    getClientRect(c2, &cr);
    EXPECT_EQ(cr, (Rect{0, 0, 800, 600}));
    int maximized = 0;
    EXPECT_EQ(reinterpret_cast<Hwnd>(sendMessage(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LParam>(&maximized))), c2);
    EXPECT_EQ(maximized, 1);
    // Activating another child maximizes it in place of the first.
    sendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WParam>(c1), 0);
    EXPECT_TRUE(isZoomed(c1));
    EXPECT_FALSE(isZoomed(c2));
    EXPECT_EQ(rectIn(c2), normal2);
    // So does a new child.
    Hwnd c3 = newChild("three");
    EXPECT_TRUE(isZoomed(c3));
    EXPECT_FALSE(isZoomed(c1));
    // The client's resize keeps the maximized child filling it.
    moveWindow(client, 0, 0, 700, 500, true);
    EXPECT_EQ(rectIn(c3), (Rect{-4, -23, 704, 504}));
    sendMessage(client, WM_MDIRESTORE, reinterpret_cast<WParam>(c3), 0);
    EXPECT_FALSE(isZoomed(c3));
    EXPECT_EQ(rectIn(c3), (Rect{46, 46, 662, 462}));
    // The child's system commands go through the client.
    defMdiChildProc(c1, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(isZoomed(c1));
    EXPECT_EQ(active(), c1);
    defMdiChildProc(c1, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(isZoomed(c1));
}

TEST_F(Mdi, TileAndCascadeArrangeTheVisibleChildren) {
    std::vector<Hwnd> c;
    for (const char* t : {"1", "2", "3"}) c.push_back(newChild(t));
    // Active first: c[2], then the z-order c[1], c[0].
    struct Case { uint32_t how; std::vector<Rect> rects; };  // rects for c[2], c[1], c[0]
    const Case cases[] = {
        {MDITILE_VERTICAL, {{0, 0, 266, 600}, {266, 0, 533, 600}, {533, 0, 800, 600}}},
        {MDITILE_HORIZONTAL, {{0, 0, 800, 200}, {0, 200, 800, 400}, {0, 400, 800, 600}}},
    };
    for (const Case& k : cases) {
        sendMessage(client, WM_MDITILE, k.how, 0);
        EXPECT_EQ(rectIn(c[2]), k.rects[0]) << k.how;
        EXPECT_EQ(rectIn(c[1]), k.rects[1]) << k.how;
        EXPECT_EQ(rectIn(c[0]), k.rects[2]) << k.how;
    }
    // Five side by side: two columns of two after one of one (floor(sqrt 5) = 2 rows).
    c.push_back(newChild("4"));
    c.push_back(newChild("5"));
    sendMessage(client, WM_MDITILE, MDITILE_VERTICAL, 0);
    EXPECT_EQ(rectIn(c[4]), (Rect{0, 0, 266, 600}));
    std::vector<Rect> rest;
    for (int i : {3, 2, 1, 0}) rest.push_back(rectIn(c[static_cast<size_t>(i)]));
    const std::vector<Rect> expectedRest = {{266, 0, 533, 300}, {266, 300, 533, 600}, {533, 0, 800, 300}, {533, 300, 800, 600}};
    EXPECT_EQ(rest, expectedRest);
    // Cascade: the active child on top at the last step.
    sendMessage(client, WM_MDICASCADE, 0, 0);
    EXPECT_EQ(rectIn(c[0]), (Rect{0, 0, 616, 416}));
    EXPECT_EQ(rectIn(c[4]), (Rect{92, 92, 708, 508}));
    EXPECT_EQ(childWindows(client).front(), c[4]);
    // Disabled children are left alone when asked to skip them.
    enableWindow(c[0], false);
    Rect before = rectIn(c[0]);
    sendMessage(client, WM_MDITILE, MDITILE_HORIZONTAL | MDITILE_SKIPDISABLED, 0);
    EXPECT_EQ(rectIn(c[0]), before);
    EXPECT_EQ(rectIn(c[4]), (Rect{0, 0, 400, 300}));  // four windows: two rows of two
}

TEST_F(Mdi, MinimizedChildrenLineUpAtTheBottomAndLeaveTheTilingArea) {
    Hwnd a = newChild("a");
    Hwnd b = newChild("b");
    defMdiChildProc(a, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(isIconic(a));
    EXPECT_EQ(active(), b);
    sendMessage(client, WM_MDIICONARRANGE, 0, 0);
    EXPECT_EQ(rectIn(a), (Rect{0, 576, 160, 600}));
    sendMessage(client, WM_MDITILE, MDITILE_VERTICAL, 0);
    EXPECT_EQ(rectIn(b), (Rect{0, 0, 800, 576}));
    sendMessage(client, WM_MDINEXT, 0, 0);
    EXPECT_EQ(active(), a);
}

TEST_F(Mdi, PressingAnInactiveChildActivatesIt) {
    Hwnd a = newChild("a");
    Hwnd inner = child(a, 10, 10, 100, 80);  // a canvas inside the child
    Hwnd b = newChild("b");
    sendMessage(client, WM_MDITILE, MDITILE_VERTICAL, 0);  // side by side: nothing overlaps
    pumpAll();
    ASSERT_EQ(active(), b);
    headless::advance(1000);
    headless::clickAt(inner, MouseButton::Left, 5, 5);
    pumpAll();
    EXPECT_EQ(active(), a);
    EXPECT_EQ(getFocus(), a);
    EXPECT_EQ(messagesOf(inner, {WM_LBUTTONDOWN}).size(), 1u);  // the press itself still arrives
    // Pressing the caption of the other one.
    Rect rb;
    getWindowRect(b, &rb);
    headless::advance(1000);
    headless::click(MouseButton::Left, rb.left + 100, rb.top + 10);
    pumpAll();
    EXPECT_EQ(active(), b);
}

TEST_F(Mdi, ControlKeysSwitchAndCloseChildrenBeforeDispatch) {
    Hwnd a = newChild("a");
    Hwnd b = newChild("b");
    Hwnd c = newChild("c");
    pumpAll();
    ASSERT_EQ(active(), c);
    struct Case { std::vector<int> held; int key; Hwnd activeAfter; bool translated; };
    // The z-order is c, b, a: "next" brings up the bottom one, "previous" the one below.
    const Case cases[] = {
        {{VK_CONTROL}, VK_F1 + 5, a, true},
        {{VK_CONTROL, VK_SHIFT}, VK_F1 + 5, c, true},
        {{VK_CONTROL}, VK_TAB, b, true},
        {{}, VK_F1 + 5, b, false},               // F6 alone is an ordinary key
        {{VK_CONTROL}, 'X', b, false},
    };
    for (const Case& k : cases) {
        for (int h : k.held) headless::keyDown(h);
        headless::keyDown(k.key);
        Msg m;
        bool translated = false;
        while (peekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_KEYDOWN && m.wParam == static_cast<WParam>(k.key)) translated = translateMdiSysAccel(client, &m);
            else if (!translateMdiSysAccel(client, &m)) dispatchMessage(&m);
        }
        headless::keyUp(k.key);
        for (int h : k.held) headless::keyUp(h);
        pumpAll();
        EXPECT_EQ(translated, k.translated) << k.key;
        EXPECT_EQ(active(), k.activeAfter) << k.key;
    }
    headless::keyDown(VK_CONTROL);
    headless::keyDown(VK_F1 + 3);  // Ctrl+F4 closes the active child
    Msg m;
    while (peekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        if (!translateMdiSysAccel(client, &m)) dispatchMessage(&m);
    EXPECT_FALSE(isWindow(b));
}

}  // namespace
}  // namespace kvtest_ui
