// Windows: classes, the creation and destruction sequences, extra bytes and
// subclassing, non-client geometry, z-order, showing and state changes.
#include <climits>

#include "fixture.h"

namespace kvtest_ui {
namespace {

using Windows = UiTest;

// The registered spelling is kept while look-ups ignore case. "mycanvas" and "MYCANVAS" both reach
// the class made as "MyCanvas", and getClassName then gives back the start of that spelling, not
// of the name the window was created with.
TEST_F(Windows, ClassesRegisterOnceAndAreFoundWithoutCase) {
    WndClass c;
    c.className = "MyCanvas";
    c.wndProc = recordingProc;
    c.wndExtra = 20;
    EXPECT_NE(registerClass(c), 0);
    EXPECT_EQ(registerClass(c), 0);  // taken
    WndClass out;
    ASSERT_TRUE(getClassInfo("mycanvas", &out));
    EXPECT_EQ(out.wndExtra, 20);
    // A class without a window procedure is refused with the same 0 as a taken name, so a caller
    // can't tell the two apart from the result alone.
    WndClass noProc;
    noProc.className = "NoProc";
    EXPECT_EQ(registerClass(noProc), 0);
    Hwnd w = createWindowEx(0, "MYCANVAS", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0, 0, nullptr);
    ASSERT_NE(w, nullptr);
    // Five bytes hold four characters and the terminator. The result counts the characters alone,
    // so the eight letters of "MyCanvas" come back as 4.
    char name[5];
    EXPECT_EQ(getClassName(w, name, sizeof name), 4);  // bounded and terminated
    EXPECT_STREQ(name, "MyCa");
    EXPECT_FALSE(unregisterClass("MyCanvas", 0));  // a window of the class still exists
    destroyWindow(w);
    // The same call that failed above succeeds once the last window is gone. From then on the name
    // is unknown and creating a window with it gives null.
    EXPECT_TRUE(unregisterClass("MyCanvas", 0));
    EXPECT_EQ(createWindowEx(0, "MyCanvas", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0, 0, nullptr), nullptr);
}

// The log behind seen() keeps growing across calls, so it is cleared right before the action under
// test. Without that, the messages of creation would be counted among those of showing.
TEST_F(Windows, CreationSendsTheCustomarySequence) {
    // An overlapped window learns its size and place at its first show, a
    // pop-up or child as it is made.
    const struct {
        uint32_t style;
        // created is compared with the unfiltered list, so one extra or swapped message fails the
        // row. firstShow is compared after filtering to WM_SIZE and WM_MOVE, which leaves room for
        // activation or painting messages during the show.
        std::vector<uint32_t> created, firstShow;
    } cases[] = {
        {WS_OVERLAPPEDWINDOW, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE}, {WM_SIZE, WM_MOVE}},
        {WS_POPUP | WS_CAPTION, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}, {}},
    };
    for (const auto& c : cases) {
        seen().clear();
        Hwnd made = topLevel(50, 60, 300, 200, c.style);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(messagesOf(made), c.created) << std::hex << c.style;
        // Round 0 calls SW_SHOWNORMAL twice and expects one set of messages from the pair. Round 1
        // hides and shows again and expects none, as neither size nor place has changed since.
        for (int show = 0; show < 2; ++show) {  // the second show sends none
            seen().clear();
            showWindow(made, show ? SW_HIDE : SW_SHOWNORMAL);
            showWindow(made, SW_SHOWNORMAL);
            EXPECT_EQ(messagesOf(made, {WM_SIZE, WM_MOVE}), show ? std::vector<uint32_t>{} : c.firstShow);
        }
        destroyWindow(made);
    }
    seen().clear();
    Hwnd w = topLevel(50, 60, 300, 200, WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(windowText(w), "top");
    // A child tells its parent.
    seen().clear();
    // The last argument, 77, is the child's identifier, which GWLP_ID reads back below.
    Hwnd k = child(w, 1, 2, 30, 40, 77);
    // trace() gives pairs of window and message across windows, which messagesOf() can't show. The
    // order matters here: the child has handled WM_CREATE before its parent hears of it.
    auto t = trace({WM_CREATE, WM_PARENTNOTIFY});
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], std::make_pair(k, static_cast<uint32_t>(WM_CREATE)));
    EXPECT_EQ(t[1], std::make_pair(w, static_cast<uint32_t>(WM_PARENTNOTIFY)));
    EXPECT_EQ(getWindowLongPtr(k, GWLP_ID), 77);
    // A refusal in WM_CREATE destroys the window and yields null.
    nextCreated() = [](Hwnd, uint32_t m, WParam, LParam, LResult* r) {
        // A handler that returns false leaves the message to the usual processing, while true
        // makes *r the result. This one goes in through nextCreated(), because handlers() is keyed
        // by a handle and none exists before the window is made.
        if (m != WM_CREATE) return false;
        *r = -1;
        return true;
    };
    seen().clear();
    // The window already existed when it refused, so it still gets WM_DESTROY and WM_NCDESTROY,
    // one each, before the caller sees null. Code that frees its data in WM_NCDESTROY relies on
    // this.
    EXPECT_EQ(topLevel(0, 0, 10, 10), nullptr);
    nextCreated() = nullptr;
    auto d = trace({WM_DESTROY, WM_NCDESTROY});
    EXPECT_EQ(d.size(), 2u);
    EXPECT_EQ(createWindowEx(0, "TestWindow", "", WS_CHILD, 0, 0, 10, 10, nullptr, 0, 0, nullptr), nullptr);  // a child needs a parent
}

// An owned window is finished completely, with both messages, before its owner gets the first one.
// Children are interleaved with their parent instead: WM_DESTROY runs down the tree while the
// children still exist, and WM_NCDESTROY runs back up, so a parent is the last to release its
// data.
TEST_F(Windows, DestructionGoesParentFirstThenFinalMessagesChildFirst) {
    Hwnd owner = topLevel(0, 0, 400, 300);
    Hwnd owned = topLevel(10, 10, 100, 100, WS_POPUP | WS_VISIBLE, owner);
    Hwnd kid = child(owner, 5, 5, 50, 50);
    Hwnd grandkid = child(kid, 1, 1, 10, 10);
    seen().clear();
    ASSERT_TRUE(destroyWindow(owner));
    auto t = trace({WM_DESTROY, WM_NCDESTROY});
    const std::vector<std::pair<Hwnd, uint32_t>> expected = {
        {owned, WM_DESTROY}, {owned, WM_NCDESTROY},  // owned windows go first
        {owner, WM_DESTROY}, {kid, WM_DESTROY},  {grandkid, WM_DESTROY},
        {grandkid, WM_NCDESTROY}, {kid, WM_NCDESTROY}, {owner, WM_NCDESTROY},
    };
    EXPECT_EQ(t, expected);
    for (Hwnd h : {owner, owned, kid, grandkid}) EXPECT_FALSE(isWindow(h));
    // Stale handles do nothing and are never reused.
    EXPECT_FALSE(showWindow(owner, SW_SHOW));
    EXPECT_EQ(sendMessage(owner, 0x500, 0, 0), 0);
    // A window of the same shape is made right after the destruction, when a freed handle would be
    // the likeliest to come back. If it did, the old value kept in owner would suddenly name a
    // different window.
    Hwnd again = topLevel(0, 0, 400, 300);
    EXPECT_NE(again, owner);
    EXPECT_FALSE(isWindow(owner));
}

// A window procedure is a plain function pointer and can't carry data, so the replaced procedure
// is kept here. It has to be set before the next message reaches subclassProc, which passes
// everything on through it.
LResult (*g_previous)(Hwnd, uint32_t, WParam, LParam) = nullptr;
// Adding 1000 to the result of 0x777 shows whether this procedure took part. Other messages pass
// through with their results unchanged.
LResult subclassProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    if (m == 0x777) return 1000 + callWindowProc(g_previous, h, m, w, l);
    return callWindowProc(g_previous, h, m, w, l);
}

// An access fits if its offset plus its size stays within the 20 extra bytes. Four bytes at 16 end
// at 20 and eight at 8 end at 16, so both fit; four bytes at 17 would end at 21.
TEST_F(Windows, ExtraBytesAndSubclassing) {
    WndClass c;
    c.className = "Extra";
    c.wndProc = recordingProc;
    c.wndExtra = 20;
    registerClass(c);
    Hwnd w = createWindowEx(0, "Extra", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0, 0, nullptr);
    // The setters return the previous value. The 0 here shows that extra bytes start out cleared.
    EXPECT_EQ(setWindowLong(w, 16, 0x12345678), 0);
    EXPECT_EQ(getWindowLong(w, 16), 0x12345678);
    EXPECT_EQ(setWindowLongPtr(w, 8, 0x0102030405060708), 0);
    EXPECT_EQ(getWindowLongPtr(w, 8), 0x0102030405060708);
    EXPECT_EQ(getWindowLong(w, 17), 0);  // past the extra bytes
    // Eight bytes from 16 would end at 24. The 0 does tell a refusal here, since the first four of
    // those bytes already hold 0x12345678 and a previous value read from them would not be 0.
    EXPECT_EQ(setWindowLongPtr(w, 16, 5), 0);
    handlers()[w] = [](Hwnd, uint32_t m, WParam, LParam, LResult* r) {
        if (m != 0x777) return false;
        *r = 7;
        return true;
    };
    g_previous = subclassWindow(w, subclassProc);
    EXPECT_EQ(g_previous, recordingProc);
    // subclassProc calls recordingProc, the handler above answers 7, and 1000 is added on the way
    // back.
    EXPECT_EQ(sendMessage(w, 0x777, 0, 0), 1007);
    // Writing GWLP_WNDPROC hands back the procedure it replaces, now subclassProc. With the old
    // one in place again the result falls back to 7.
    EXPECT_EQ(reinterpret_cast<WndProc>(setWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<intptr_t>(g_previous))), subclassProc);
    EXPECT_EQ(sendMessage(w, 0x777, 0, 0), 7);
    setWindowLongPtr(w, GWLP_USERDATA, 99);
    EXPECT_EQ(getWindowLongPtr(w, GWLP_USERDATA), 99);
}

TEST_F(Windows, NonClientAreaFollowsStyles) {
    // grow is not a rectangle but the thickness of each side: left and top are subtracted from the
    // contents, right and bottom are added.
    struct Case { uint32_t style; uint32_t ex; bool menu; Rect grow; };
    // Classic metrics: border 1, dialog frame 3, sizing frame 4, caption 19,
    // menu 19, client edge 2, scroll bars 16.
    const Case cases[] = {
        {WS_POPUP, 0, false, {0, 0, 0, 0}},
        {WS_POPUP | WS_BORDER | WS_SYSMENU, 0, false, {1, 1, 1, 1}},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, false, {3, 22, 3, 3}},
        {WS_OVERLAPPEDWINDOW, 0, false, {4, 23, 4, 4}},
        {WS_OVERLAPPEDWINDOW, 0, true, {4, 42, 4, 4}},
        {WS_CHILD, WS_EX_CLIENTEDGE, false, {2, 2, 2, 2}},
        {WS_CHILD | WS_THICKFRAME, WS_EX_CLIENTEDGE, false, {6, 6, 6, 6}},
        {WS_CHILD | WS_VSCROLL | WS_HSCROLL, 0, false, {0, 0, 16, 16}},
        {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, false, {3, 18, 3, 3}},
    };
    for (const Case& c : cases) {
        Rect r{100, 100, 400, 300};
        ASSERT_TRUE(adjustWindowRectEx(&r, c.style, c.menu, c.ex));
        // For WS_OVERLAPPEDWINDOW the contents {100, 100, 400, 300} become {96, 77, 404, 304}: 4
        // on the sides and 4 + 19 = 23 on top, or 42 with a menu. The tool window row expects 18
        // on top, so its caption is 15 high instead of 19. Scroll bars are counted too, on the
        // right and bottom.
        EXPECT_EQ(r, (Rect{100 - c.grow.left, 100 - c.grow.top, 400 + c.grow.right, 300 + c.grow.bottom}))
            << std::hex << c.style << " " << c.ex;
    }
    // A caption-less frame with a border: contents of 300 x 210 placed so the
    // client top lies at y = 90 (a drag strip above contents at 100).
    Rect r{100, 90, 400, 300};
    // The border of 1 turns r into {99, 89, 401, 301}. The window is therefore made 302 x 212, and
    // its client area has to come out at the 300 x 210 that was asked for.
    adjustWindowRectEx(&r, WS_POPUP | WS_BORDER | WS_SYSMENU, false, 0);
    Hwnd f = createWindowEx(0, "TestWindow", "", WS_POPUP | WS_BORDER | WS_SYSMENU, r.left, r.top, r.width(), r.height(),
                            nullptr, 0, 0, nullptr);
    Rect cr;
    getClientRect(f, &cr);
    EXPECT_EQ(cr, (Rect{0, 0, 300, 210}));
    Point p{0, 0};
    clientToScreen(f, &p);
    EXPECT_EQ(p, (Point{100, 90}));
    // clientOrigin is measured from the window's own corner, not from the screen. The surface
    // spans the whole window with its frame, so drawing in the client area has to be shifted by
    // this offset.
    EXPECT_EQ(clientOrigin(f), (Point{1, 1}));
    EXPECT_EQ(windowSurface(f)->width, 302);
    EXPECT_EQ(windowSurface(f)->height, 212);
}

TEST_F(Windows, ChildCoordinatesAndHitTesting) {
    Hwnd w = topLevel(100, 50, 408, 327, WS_OVERLAPPEDWINDOW | WS_VISIBLE);  // client 400 x 300 at (104, 73)
    Hwnd k = child(w, 10, 20, 100, 50);
    Hwnd hidden = child(w, 200, 20, 100, 50, 2, WS_CHILD);
    Point p{0, 0};
    clientToScreen(k, &p);
    EXPECT_EQ(p, (Point{114, 93}));
    Point q{5, 5};
    // The point is converted in place from the child's coordinates to the parent's: (5, 5) plus
    // the child's position (10, 20). The screen plays no part, so moving the parent would not
    // change the result.
    mapWindowPoints(k, w, &q, 1);
    EXPECT_EQ(q, (Point{15, 25}));
    EXPECT_EQ(windowFromPoint({120, 100}), k);
    // The hidden child starts at screen x = 104 + 200 = 304, so (310, 100) lies inside it and the
    // hit falls through to the parent.
    EXPECT_EQ(windowFromPoint({310, 100}), w);  // the hidden child is passed over
    (void)hidden;
    EXPECT_EQ(windowFromPoint({5, 5}), nullptr);
    // Caption buttons of 15 pixels from the right: close 487-501, maximize
    // 470-484, minimize 455-469 (screen x).
    struct Case { Point pt; int hit; };
    // The window covers x 100 to 507 and y 50 to 376, so (507, 376) is its last pixel and counts
    // as the corner. The caption lies between y = 54 and 72. There x = 470 is the first pixel of
    // the maximize button and 450 is already left of all three.
    const Case cases[] = {
        {{200, 200}, HTCLIENT}, {{100, 200}, HTLEFT},     {{507, 200}, HTRIGHT},    {{200, 50}, HTTOP},
        {{100, 50}, HTTOPLEFT}, {{507, 376}, HTBOTTOMRIGHT}, {{200, 60}, HTCAPTION}, {{500, 60}, HTCLOSE},
        {{470, 60}, HTMAXBUTTON}, {{460, 60}, HTMINBUTTON}, {{450, 60}, HTCAPTION}, {{106, 60}, HTSYSMENU}, {{50, 50}, HTNOWHERE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sendMessage(w, WM_NCHITTEST, 0, makeLParam(c.pt.x, c.pt.y)), c.hit) << c.pt.x << "," << c.pt.y;
}

TEST_F(Windows, ZOrderKeepsOwnedAndTopmostWindowsAbove) {
    Hwnd a = topLevel(0, 0, 100, 100);
    Hwnd owned = topLevel(0, 0, 50, 50, WS_POPUP | WS_VISIBLE, a);
    Hwnd b = topLevel(0, 0, 100, 100);
    Hwnd top = topLevel(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, nullptr, WS_EX_TOPMOST);
    auto order = [] { return topLevelWindows(); };
    // The list runs from front to back. A new window goes to the front of its band, so b lies
    // above the earlier pair, but top stays ahead because topmost windows form a band of their
    // own.
    EXPECT_EQ(order(), (std::vector<Hwnd>{top, b, owned, a}));
    bringWindowToTop(a);  // its owned window comes along, above it; the topmost one stays first
    EXPECT_EQ(order(), (std::vector<Hwnd>{top, owned, a, b}));
    // SWP_NOMOVE and SWP_NOSIZE make the zeros for place and size meaningless, so the stacking
    // order is all that changes. b enters the topmost band at its front, ahead of top.
    setWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (std::vector<Hwnd>{b, top, owned, a}));
    // Leaving the topmost band puts b at the front of the ordinary windows, not back where it was,
    // which was behind a.
    setWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (std::vector<Hwnd>{top, b, owned, a}));
    setWindowPos(top, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order().front(), top);  // the bottom of the topmost band
    EXPECT_EQ(getWindow(owned, GW_OWNER), a);
    // For an owned pop-up getParent gives the owner, although the window is no child of it.
    EXPECT_EQ(getParent(owned), a);
    EXPECT_EQ(getAncestor(owned, GA_ROOTOWNER), a);
}

TEST_F(Windows, MaximizeMinimizeRestoreWithSizeTypes) {
    Hwnd w = topLevel(100, 100, 300, 200);
    // Messages still waiting from the creation are handled first, so that they can't land in the
    // log of the first step.
    pumpAll();
    seen().clear();
    // The steps depend on one another, each starting from the state the last one left. That is why
    // the two SW_RESTORE rows differ: the first leaves the minimized state and the second the
    // maximized one.
    struct Step { int command; uint32_t sizeType; bool zoomed; bool iconic; };
    const Step steps[] = {
        {SW_SHOWMAXIMIZED, SIZE_MAXIMIZED, true, false},
        {SW_MINIMIZE, SIZE_MINIMIZED, false, true},
        {SW_RESTORE, SIZE_MAXIMIZED, true, false},  // back to maximized, as it was before
        {SW_RESTORE, SIZE_RESTORED, false, false},
    };
    for (const Step& s : steps) {
        seen().clear();
        showWindow(w, s.command);
        std::vector<WParam> sizes;
        for (const Seen& x : seen())
            if (x.hwnd == w && x.message == WM_SIZE) sizes.push_back(x.wParam);
        // One WM_SIZE per change of state is required, so that a window lays out its contents once
        // and with the final size type.
        ASSERT_EQ(sizes.size(), 1u) << s.command;
        EXPECT_EQ(sizes[0], s.sizeType);
        EXPECT_EQ(isZoomed(w), s.zoomed);
        EXPECT_EQ(isIconic(w), s.iconic);
    }
    Rect r;
    getWindowRect(w, &r);
    EXPECT_EQ(r, (Rect{100, 100, 400, 300}));
    showWindow(w, SW_SHOWMAXIMIZED);
    getWindowRect(w, &r);
    Rect work = screenInfo().workArea;
    // The window hangs over the work area by its sizing frame of 4 on all sides. The client width
    // is then work.width() + 8 - 8, and the height work.height() + 8 - 23 - 4, which is 19 less
    // than the work area.
    EXPECT_EQ(r, (Rect{work.left - 4, work.top - 4, work.right + 4, work.bottom + 4}));  // borders off the work area
    Rect cr;
    getClientRect(w, &cr);
    EXPECT_EQ(cr.width(), work.width());
    EXPECT_EQ(cr.height(), work.height() - 19);  // the caption stays on the screen
}

TEST_F(Windows, OwnedWindowsHideWithTheirMinimizedOwner) {
    Hwnd owner = topLevel(0, 0, 400, 300);
    Hwnd palette = topLevel(10, 10, 100, 100, WS_POPUP | WS_VISIBLE, owner);
    // Made without WS_VISIBLE, so it is hidden on its own account. Minimizing the owner must leave
    // it alone, and restoring must not bring it up.
    Hwnd hiddenBefore = topLevel(10, 10, 100, 100, WS_POPUP, owner);
    seen().clear();
    showWindow(owner, SW_MINIMIZE);
    EXPECT_FALSE(isWindowVisible(palette));
    ASSERT_EQ(messagesOf(palette, {WM_SHOWWINDOW}).size(), 1u);
    EXPECT_TRUE(messagesOf(hiddenBefore, {WM_SHOWWINDOW}).empty());
    showWindow(owner, SW_RESTORE);
    EXPECT_TRUE(isWindowVisible(palette));
    EXPECT_FALSE(isWindowVisible(hiddenBefore));  // only what went away comes back
    // The log was not cleared between minimizing and restoring, so it holds both notices for the
    // palette. wParam tells showing from hiding, and lParam names the parent as the cause, which
    // sets them apart from a direct showWindow call.
    for (const Seen& s : seen())
        if (s.hwnd == palette && s.message == WM_SHOWWINDOW) {
            EXPECT_EQ(s.lParam, s.wParam ? SW_PARENTOPENING : SW_PARENTCLOSING);
        }
    EXPECT_EQ(getActiveWindow(), owner);
}

TEST_F(Windows, MinimumTrackingSizeLimitsResizing) {
    Hwnd w = topLevel(0, 0, 600, 400);
    // The handler is installed after the window exists, so it governs the move below and not the
    // creation. lParam points to a structure that the receiver edits in place; the fields it
    // leaves alone keep the values it was given.
    handlers()[w] = [](Hwnd, uint32_t m, WParam, LParam l, LResult* r) {
        if (m != WM_GETMINMAXINFO) return false;
        reinterpret_cast<MinMaxInfo*>(l)->minTrackSize = {480, 360};
        *r = 0;
        return true;
    };
    moveWindow(w, 0, 0, 100, 100, true);
    Rect r;
    getWindowRect(w, &r);
    EXPECT_EQ(r.width(), 480);
    EXPECT_EQ(r.height(), 360);
}

// Places and sizes from anywhere in the int range end within the window
// system's limits (coordinates +-32767, sides up to 32767, 2^25 pixels), and
// no arithmetic on them overflows on the way.
TEST_F(Windows, GeometryBeyondTheLimitsIsHeld) {
    // Frames of 1 pixel around contents reaching to the ends of the int range.
    const struct { Rect in, out; } frames[] = {
        {{0, 0, INT_MAX, 740}, {-1, -1, 65534, 741}},
        {{INT_MIN, INT_MIN, 10, 10}, {-65534, -65534, 11, 11}},
        {{100, 100, 400, 300}, {99, 99, 401, 301}},
    };
    for (const auto& f : frames) {
        Rect r = f.in;
        // Edges are held at 65534 = 2 x 32767, the farthest right edge of a window with both its
        // place and its width at the limit. Growing a right edge of INT_MAX by 1 would otherwise
        // overflow.
        ASSERT_TRUE(adjustWindowRectEx(&r, WS_POPUP | WS_BORDER, false, 0));
        EXPECT_EQ(r, f.out) << f.in.left << "," << f.in.right;
    }
    // The parent has no frame and sits at the screen's origin, so the children's screen rectangles
    // equal their places within the parent.
    Hwnd top = topLevel(0, 0, 600, 400, WS_POPUP | WS_VISIBLE);
    // x, y, width, height given -> the window rectangle in its parent.
    const struct { int x, y, w, h; Rect rect; } children[] = {
        {0, 0, 5, 1215752191, {0, 0, 5, 32767}},
        {INT_MAX - 5, INT_MIN, 100, 100, {32767, -32767, 32867, -32667}},
        {0, 0, 32767, 32767, {0, 0, 32767, 1024}},  // 2^25 / 32767 rows
        {-7, 3, INT_MIN + 1, -1, {-7, 3, -7, 3}},  // INT_MIN is CW_USEDEFAULT
    };
    for (const auto& c : children) {
        // In the third row both sides are within 32767 but the area is not: 32767 x 1024 =
        // 33553408 fits below 2^25 = 33554432, and one row more would not. The height is what
        // gives way. Negative sides become 0, leaving an empty rectangle at the given place.
        Hwnd k = child(top, c.x, c.y, c.w, c.h, 1, WS_CHILD);  // hidden: nothing painted
        ASSERT_NE(k, nullptr);
        Rect r;
        getWindowRect(k, &r);
        EXPECT_EQ(r, c.rect) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        // The surface has to follow the held size, not the requested one, or a huge request would
        // still claim its memory.
        EXPECT_EQ(windowSurface(k)->width, c.rect.width());
        EXPECT_EQ(windowSurface(k)->height, c.rect.height());
        destroyWindow(k);
    }
    // Moving and sizing hold the same limits.
    Hwnd k = child(top, 0, 0, 10, 10);
    ASSERT_TRUE(setWindowPos(k, nullptr, INT_MAX, INT_MIN, INT_MAX, 5, SWP_NOZORDER));
    Rect r;
    getWindowRect(k, &r);
    EXPECT_EQ(r, (Rect{32767, -32767, 32767 + 32767, -32767 + 5}));
    EXPECT_EQ(windowSurface(k)->width, 32767);
    // Negative sides end as 0 in a resize as well, and an empty window is still valid: the call
    // succeeds.
    ASSERT_TRUE(setWindowPos(k, nullptr, 0, 0, -4, INT_MIN, SWP_NOZORDER));
    getWindowRect(k, &r);
    EXPECT_EQ(r, (Rect{0, 0, 0, 0}));
}

TEST_F(Windows, TextsAreBoundedAndTerminated) {
    Hwnd w = topLevel(0, 0, 100, 100);
    ASSERT_TRUE(setWindowText(w, "0123456789"));
    EXPECT_EQ(getWindowTextLength(w), 10);
    char buf[16];
    // cap counts the terminator and copied does not. Ten characters therefore need a capacity of
    // 11; at 10 the last one is cut, and at 1 there is room for the terminator alone.
    struct Case { int cap; int copied; const char* text; };
    const Case cases[] = {{16, 10, "0123456789"}, {11, 10, "0123456789"}, {10, 9, "012345678"}, {1, 0, ""}};
    for (const Case& c : cases) {
        // The buffer is filled with 'x' so that a missing terminator shows up as extra characters
        // in the comparison.
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(getWindowText(w, buf, c.cap), c.copied);
        EXPECT_STREQ(buf, c.text);
    }
    EXPECT_EQ(getWindowText(w, buf, 0), 0);
    EXPECT_EQ(getWindowText(nullptr, buf, 16), 0);
    // UTF-16 forms: Shift-JIS inside, converted at the edge.
    ASSERT_TRUE(setWindowTextW(w, u"図面A"));
    EXPECT_EQ(windowText(w), "図面A");  // this source is compiled to Shift-JIS
    // The length counts bytes of the inner encoding: two characters of 2 bytes and one of 1 make
    // 5. The wide form counts UTF-16 units instead, so three units hold both ideographs and the
    // terminator.
    EXPECT_EQ(getWindowTextLength(w), 5);
    char16_t wide[3];
    EXPECT_EQ(getWindowTextW(w, wide, 3), 2);
    EXPECT_EQ(std::u16string(wide), u"図面");
    EXPECT_EQ(windowTextW(w), u"図面A");
}

TEST_F(Windows, AMinimizedWindowGivenTheMaximizedStyleComesBackMaximized) {
    Hwnd w = topLevel(10, 10, 300, 200);
    showWindow(w, SW_MINIMIZE);
    // The bit is added to the current style, so the window keeps its minimized and visible bits.
    // The change alone moves nothing; it records the state that SW_RESTORE will return to, though
    // this window has not been maximized before.
    setWindowLong(w, GWL_STYLE, static_cast<int32_t>(windowStyle(w) | WS_MAXIMIZE));
    EXPECT_TRUE(isIconic(w));
    EXPECT_FALSE(isZoomed(w));
    showWindow(w, SW_RESTORE);
    EXPECT_TRUE(isZoomed(w));
}

TEST_F(Windows, StyleChangesTakeEffectWithFrameChanged) {
    Hwnd w = topLevel(0, 0, 300, 200, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE);
    Rect before;
    getClientRect(w, &before);
    seen().clear();
    // WM_STYLECHANGING comes before the new style is stored and WM_STYLECHANGED after. The client
    // area stays as it was until a call with SWP_FRAMECHANGED has the frame measured again.
    setWindowLong(w, GWL_STYLE, static_cast<int32_t>(windowStyle(w) & ~WS_THICKFRAME));
    EXPECT_EQ(messagesOf(w, {WM_STYLECHANGING, WM_STYLECHANGED}), (std::vector<uint32_t>{WM_STYLECHANGING, WM_STYLECHANGED}));
    EXPECT_TRUE(windowStyle(w) & WS_VISIBLE);  // state bits stay
    Rect still;
    getClientRect(w, &still);
    EXPECT_EQ(still, before);
    // The other flags switch off moving, sizing and restacking, so this call does nothing but
    // recompute the frame. The outer size is unchanged, so the pixel gained on each side goes to
    // the client area.
    setWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    Rect after;
    getClientRect(w, &after);
    EXPECT_EQ(after.width(), before.width() + 2);  // sizing frame 4 became dialog frame 3
}

}  // namespace
}  // namespace kvtest_ui
