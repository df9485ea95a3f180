// The paint cycle and the headless pictures: update areas, erasing with the
// class background, paint order, the drawn frame, composites and PNG files.
#include "fixture.h"
#include "kvtest/reference.h"
#include "kvtest/tempdir.h"

namespace kvtest_ui {
namespace {

using Paint = UiTest;

// The window is 208 x 127 because the frame takes 4 pixels left, right and below and 23 above,
// leaving a client area of 200 x 100. The rectangles below are in client coordinates, so that size
// is also what they are clipped to.
TEST_F(Paint, UpdateAreasGatherAndBeginPaintValidates) {
    Hwnd w = topLevel(0, 0, 208, 127, WS_OVERLAPPEDWINDOW | WS_VISIBLE);  // client 200 x 100
    pumpAll();
    Rect u;
    EXPECT_FALSE(getUpdateRect(w, &u, false));
    Rect a{10, 10, 20, 20}, b{50, 5, 60, 15};
    invalidateRect(w, &a, false);
    invalidateRect(w, &b, true);
    EXPECT_TRUE(getUpdateRect(w, &u, false));
    // The update area is one bounding rectangle, not a list: {10,10,20,20} joined with
    // {50,5,60,15} takes the smaller left and top and the larger right and bottom, giving
    // {10,5,60,20}.
    EXPECT_EQ(u, (Rect{10, 5, 60, 20}));
    Rect outside{300, 300, 400, 400};
    invalidateRect(w, &outside, false);  // clipped away
    getUpdateRect(w, &u, false);
    EXPECT_EQ(u, (Rect{10, 5, 60, 20}));
    PaintStruct ps;
    seen().clear();
    ASSERT_TRUE(beginPaint(w, &ps, 0x1234));
    EXPECT_EQ(ps.rcPaint, (Rect{10, 5, 60, 20}));
    EXPECT_EQ(ps.erase, 0);  // the default erased it
    EXPECT_EQ(ps.hdc, 0x1234u);
    // Only the second invalidation asked for erasing. One such request is enough for the joined
    // area, and beginPaint sends a single WM_ERASEBKGND for it.
    EXPECT_EQ(messagesOf(w, {WM_ERASEBKGND}).size(), 1u);
    endPaint(w, &ps);
    EXPECT_FALSE(getUpdateRect(w, &u, false));
    // Validating a whole side shrinks the area.
    invalidateRect(w, nullptr, false);
    // This strip spans the full client height, so what is left of 0..200 is still a rectangle,
    // starting at x = 50.
    Rect left{0, 0, 50, 100};
    validateRect(w, &left);
    getUpdateRect(w, &u, false);
    EXPECT_EQ(u, (Rect{50, 0, 200, 100}));
}

TEST_F(Paint, AWindowThatNeverValidatesDoesNotStarveTheQueue) {
    Hwnd w = topLevel(0, 0, 208, 127);
    pumpAll();
    // Returning true ends the handling here, so the default procedure, which would validate the
    // area, does not see WM_PAINT. The window therefore stays invalid after each dispatch and is
    // offered for painting again.
    handlers()[w] = [](Hwnd, uint32_t m, WParam, LParam, LResult* r) {
        if (m != WM_PAINT) return false;
        *r = 0;  // forgets beginPaint
        return true;
    };
    invalidateRect(w, nullptr, false);
    int paints = 0;
    Msg m;
    // The loop ends when getMessage returns 0, which happens once no input is left. A window that
    // stayed invalid for good would keep it from getting there.
    while (getMessage(&m, nullptr, 0, 0)) {
        paints += m.message == WM_PAINT;
        dispatchMessage(&m);
    }
    EXPECT_EQ(paints, 1000);  // then its area is dropped and the wait goes on
}

TEST_F(Paint, ErasingFillsOnlyTheAreaWithTheClassBackground) {
    Hwnd w = topLevel(0, 0, 208, 127, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    pumpAll();
    Surface* s = windowSurface(w);
    Point o = clientOrigin(w);
    EXPECT_EQ(o, (Point{4, 23}));
    // The whole surface, frame included, gets a marker colour after the first paint, so white
    // pixels found later can only come from the erase under test.
    for (auto& px : s->pixels) px = 0x123456;
    Rect a{10, 10, 13, 12};
    invalidateRect(w, &a, true);
    // updateWindow paints at once, so no message loop has to run before the pixels are counted.
    updateWindow(w);
    int white = 0;
    for (uint32_t px : s->pixels) white += px == 0xFFFFFF;
    EXPECT_EQ(white, 6);  // 3 x 2 pixels in COLOR_WINDOW
    // The surface starts at the window's corner, not the client's, so client coordinates need the
    // origin added: client (10,10) is surface (14,33).
    EXPECT_EQ(s->at(o.x + 10, o.y + 10), 0xFFFFFFu);
    // Right and bottom edges are exclusive: x runs over 10, 11 and 12, and column 13 must keep the
    // marker.
    EXPECT_EQ(s->at(o.x + 13, o.y + 10), 0x123456u);
}

TEST_F(Paint, ParentsPaintBeforeTheirChildrenAndHiddenWindowsNotAtAll) {
    Hwnd w = topLevel(0, 0, 300, 300);
    Hwnd k = child(w, 10, 10, 50, 50);
    Hwnd hidden = child(w, 100, 10, 50, 50, 2, WS_CHILD);
    pumpAll();
    // The child is invalidated before its parent on purpose. If paints followed the order of
    // invalidation, k would come first in the trace and the comparison would fail.
    invalidateRect(k, nullptr, true);
    invalidateRect(hidden, nullptr, true);
    invalidateRect(w, nullptr, true);
    seen().clear();
    pumpAll();
    auto t = trace({WM_PAINT});
    const std::vector<std::pair<Hwnd, uint32_t>> expected = {{w, WM_PAINT}, {k, WM_PAINT}};
    EXPECT_EQ(t, expected);
    Msg m;
    // The hidden child was invalidated as well, but its area must not leave a WM_PAINT pending, or
    // a message loop would keep finding work for a window nobody sees.
    EXPECT_FALSE(peekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

// A redraw "now" of a window and all its children paints the controls on its
// panes too, before any wait (a frame's buttons, two levels down, once drew
// blank in a picture taken straight after the window opened).
TEST_F(Paint, AnUpdateNowOfAllChildrenPaintsEveryLevelParentsFirst) {
    Hwnd w = topLevel(0, 0, 300, 300);
    Hwnd pane = child(w, 10, 10, 200, 100);
    Hwnd button = child(pane, 5, 5, 60, 18);
    child(pane, 80, 5, 60, 18, 2, WS_CHILD);  // hidden: left unpainted
    // The paints owed from creation are used up here and then cleared from the record, so the
    // trace below holds only what redrawWindow causes.
    pumpAll();
    seen().clear();
    redrawWindow(w, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The trace is read without pumping messages first, so these paints must have run inside the
    // redrawWindow call.
    auto t = trace({WM_PAINT});
    const std::vector<std::pair<Hwnd, uint32_t>> expected = {{w, WM_PAINT}, {pane, WM_PAINT}, {button, WM_PAINT}};
    EXPECT_EQ(t, expected);
    // Without RDW_ALLCHILDREN only the window itself is painted now.
    seen().clear();
    redrawWindow(w, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(trace({WM_PAINT}), (std::vector<std::pair<Hwnd, uint32_t>>{{w, WM_PAINT}}));
}

TEST_F(Paint, CompositesShowChildrenOverParentsAndWindowsOverTheDesktop) {
    ScreenInfo screen;
    screen.width = 64;
    screen.height = 48;
    screen.workArea = {0, 0, 64, 48};
    setScreenInfo(screen);
    Hwnd w = createWindowEx(0, "TestWindow", "", WS_POPUP | WS_VISIBLE, 8, 8, 40, 30, nullptr, 0, 0, nullptr);
    Hwnd k = child(w, 5, 5, 10, 10);
    Hwnd beyond = child(w, 35, 25, 10, 10, 2);  // sticks out of the parent: clipped
    // Pending paints have to run before the surfaces are filled by hand, since a later paint could
    // draw over the test colours.
    pumpAll();
    for (auto& px : windowSurface(w)->pixels) px = 0x0000FF;
    for (auto& px : windowSurface(k)->pixels) px = 0x00FF00;
    for (auto& px : windowSurface(beyond)->pixels) px = 0xFF0000;
    Surface shot = headless::composeScreen();
    ASSERT_EQ(shot.width, 64);
    // A COLORREF keeps red in its low byte while surface pixels are 0xRRGGBB, so system colours
    // are converted before they are compared.
    const uint32_t desk = pixelFromColorRef(getSysColor(COLOR_BACKGROUND));
    struct Case {
        int x, y;
        uint32_t px;
    };
    // The popup covers x 8..47 and y 8..37, and k covers 13..22 both ways. The third window starts
    // at (43,33) and would reach (52,42), but is cut at the parent's edge: (47,37) is its last
    // visible pixel and (48,38) is desktop again.
    const Case cases[] = {{0, 0, desk},       {8, 8, 0x0000FF},   {13, 13, 0x00FF00}, {22, 22, 0x00FF00},
                          {23, 23, 0x0000FF}, {47, 37, 0xFF0000}, {48, 38, desk},     {47, 38, desk}};
    for (const Case& c : cases) EXPECT_EQ(shot.at(c.x, c.y), c.px) << c.x << "," << c.y;
    kvtest::TempDir dir;
    std::string path = dir.file("screen.png");
    ASSERT_TRUE(headless::snapshotScreen(path));
    Surface back;
    ASSERT_TRUE(headless::loadPng(path, &back));
    EXPECT_EQ(back.width, 64);
    EXPECT_EQ(back.pixels, shot.pixels);
    ASSERT_TRUE(headless::snapshotWindow(w, dir.file("w.png")));
    ASSERT_TRUE(headless::loadPng(dir.file("w.png"), &back));
    EXPECT_EQ(back.width, 40);
    // A window picture has its own origin and includes the children, so k appears at (5,5) here
    // although it is at (13,13) on the screen.
    EXPECT_EQ(back.at(5, 5), 0x00FF00u);
    EXPECT_FALSE(headless::snapshotWindow(hwndFromValue(0x99), dir.file("none.png")));
}

TEST_F(Paint, LayeredWindowsLetTheirKeyColourThroughAndBlend) {
    ScreenInfo screen;
    screen.width = 16;
    screen.height = 8;
    screen.workArea = {0, 0, 16, 8};
    setScreenInfo(screen);
    Hwnd under = createWindowEx(0, "TestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 16, 8, nullptr, 0, 0, nullptr);
    Hwnd over = createWindowEx(WS_EX_LAYERED | WS_EX_TOPMOST, "TestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 16, 8,
                               nullptr, 0, 0, nullptr);
    Hwnd plain = createWindowEx(0, "TestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 4, 4, nullptr, 0, 0, nullptr);
    EXPECT_FALSE(setLayeredWindowAttributes(plain, 0, 0, LWA_ALPHA));  // not a layered window
    pumpAll();
    for (auto& px : windowSurface(under)->pixels) px = 0x0000FF;
    Surface& o = *windowSurface(over);
    for (auto& px : o.pixels) px = 0xFFFFFF;
    // One pixel differs from the key colour, which lets the same window be tested for both a
    // see-through and a solid point.
    o.set(1, 1, 0xFF0000);
    ASSERT_TRUE(setLayeredWindowAttributes(over, rgb(255, 255, 255), 255, LWA_COLORKEY));
    // This window covers 0..3 both ways, including both probed points. At the bottom of the order
    // it cannot be what shows through the layered window in place of the blue one.
    setWindowPos(plain, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Surface shot = headless::composeScreen();
    EXPECT_EQ(shot.at(0, 0), 0x0000FFu);  // white is the key: the window below shows
    EXPECT_EQ(shot.at(1, 1), 0xFF0000u);
    EXPECT_EQ(windowFromPoint({0, 0}), under);  // and the mouse goes through there
    EXPECT_EQ(windowFromPoint({1, 1}), over);
    // With LWA_ALPHA alone the colour key no longer applies, so the white pixel at (0,0) is
    // blended instead of skipped.
    ASSERT_TRUE(setLayeredWindowAttributes(over, 0, 128, LWA_ALPHA));
    shot = headless::composeScreen();
    // White at 128/255 over blue: red and green (255 * 128 + 127) / 255 = 128, blue stays 255.
    EXPECT_EQ(shot.at(0, 0), 0x8080FFu);
    uint32_t key;
    uint8_t alpha;
    uint32_t flags;
    ASSERT_TRUE(getLayeredWindowAttributes(over, &key, &alpha, &flags));
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(flags, static_cast<uint32_t>(LWA_ALPHA));
}

TEST_F(Paint, TheFrameShowsTheActiveCaption) {
    Hwnd a = topLevel(0, 0, 208, 127);
    Hwnd b = topLevel(300, 0, 208, 127);
    pumpAll();
    // Row 10 lies inside the caption, between the 4 pixel border and the client area that starts
    // at row 23.
    auto captionPixel = [](Hwnd h) { return windowSurface(h)->at(50, 10); };
    EXPECT_EQ(captionPixel(b), pixelFromColorRef(getSysColor(COLOR_ACTIVECAPTION)));
    EXPECT_EQ(captionPixel(a), pixelFromColorRef(getSysColor(COLOR_INACTIVECAPTION)));
    setActiveWindow(a);
    // The surfaces are read straight after setActiveWindow, without pumping, so both captions must
    // be redrawn during that call.
    EXPECT_EQ(captionPixel(a), pixelFromColorRef(getSysColor(COLOR_ACTIVECAPTION)));
    EXPECT_EQ(captionPixel(b), pixelFromColorRef(getSysColor(COLOR_INACTIVECAPTION)));
}

TEST_F(Paint, CaptionsCarryTheirButtonSymbolsAndTheSystemIcon) {
    // The caption band of each window against a reference picture: the
    // system-menu icon at the left, the title, and minimise, maximise (or
    // restore, greyed without its box) and close symbols at the right.
    struct Case {
        const char* picture;
        uint32_t style, ex;
        int show;
    };
    const Case cases[] = {
        {"caption-boxes.png", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, SW_SHOWNORMAL},
        {"caption-maximized.png", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, SW_SHOWMAXIMIZED},
        {"caption-max-box-only.png", WS_OVERLAPPED | WS_SYSMENU | WS_MAXIMIZEBOX | WS_VISIBLE, 0, SW_SHOWNORMAL},
        {"caption-tool.png", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, WS_EX_TOOLWINDOW, SW_SHOWNORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        Hwnd w = createWindowEx(c.ex, "TestWindow", "Kelvane", c.style, 10, 10, 240, 90, nullptr, 0, 0, nullptr);
        ASSERT_NE(w, nullptr);
        showWindow(w, c.show);
        pumpAll();
        Rect r, in;
        getWindowRect(w, &r);
        getFrameInsets(w, &in);
        const Surface& s = *windowSurface(w);
        // The band's right end, where the buttons are, and its left end with icon and title.
        const int height = in.top - in.left, width = 120;
        Surface band(2 * width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                band.set(x, y, s.at(in.left + x, in.left + y));
                // The right half is measured from the actual window width, because a maximised
                // window is no longer 240 wide. At 240 with a right inset of 4 it reads columns
                // 116..235.
                band.set(width + x, y, s.at(r.width() - in.right - width + x, in.left + y));
            }
        EXPECT_TRUE(kvtest::matchesReference(band, KV_TEST_DATA "/" + std::string(c.picture), 0, 0));
        destroyWindow(w);
    }
}

TEST_F(Paint, ListingShowsEveryWindowWithItsState) {
    Hwnd a = topLevel(0, 0, 208, 127);
    setWindowText(a, "メイン");
    Hwnd k = child(a, 1, 2, 30, 40);
    setFocus(k);
    auto list = headless::listWindows();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].hwnd, a);
    EXPECT_EQ(list[0].text, "メイン");
    EXPECT_TRUE(list[0].active);
    // Both rectangles are in screen coordinates. The child's window rectangle further down is its
    // position added to this client origin: 4 + 1 and 23 + 2 give (5,25), and its size of 30 x 40
    // ends it at (35,65).
    EXPECT_EQ(list[0].client, (Rect{4, 23, 204, 123}));
    // A child follows its parent in the list, one level deeper. Focus and activation are separate:
    // k has the focus while its top-level parent stays the active window.
    EXPECT_EQ(list[1].hwnd, k);
    EXPECT_EQ(list[1].depth, 1);
    EXPECT_EQ(list[1].parent, a);
    EXPECT_TRUE(list[1].focused);
    EXPECT_EQ(list[1].window, (Rect{5, 25, 35, 65}));
}

}  // namespace
}  // namespace kvtest_ui
