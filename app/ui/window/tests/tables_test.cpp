// Handle tables, screen metrics and the geometry services of the main window.
#include <map>

#include "kvui/gdi.h"
#include "kvui/gdi_window.h"
#include "layer_fixture.h"

namespace kvwin_test {
namespace {

using TableTest = LayerTest;

// No window is created for these values; they only have to differ from each other and from null,
// as 0x10005 differs from 0x10006.
Hwnd fake(int n) { return hwndFromValue(0x10000 + n); }

TEST_F(TableTest, SlotGettersAcceptOneTo199AndLookUpsReportUpTo200)
{
    // Filling from an empty table puts fake(n) in slot n, at index n - 1. The cases below rely on
    // that pairing, so a failed add ends the test here.
    for (int n = 1; n <= kTableSlots; ++n) ASSERT_EQ(myAddFrame(fake(n)), 0);
    EXPECT_EQ(myAddFrame(fake(999)), 1);  // full: nothing changes
    EXPECT_LT(myFrameIndex(fake(999)), 0);
    // Slots count from 1 and the array from 0, so slot 5 is element 4. Clearing the handle
    // directly leaves a hole in an otherwise full table.
    myWindowTables().frames[4].handle = nullptr;  // slot 5 free
    struct Case { MyWindowSlot slot; int32_t rc; Hwnd handle; };
    // The return code tells whether the slot number is accepted, not whether the slot is in use:
    // the empty slot 5 gives 0 with a null handle. Slot 200 is refused although fake(200) sits in
    // it.
    const Case cases[] = {
        {0, 1, nullptr}, {200, 1, nullptr}, {-3, 1, nullptr}, {5, 0, nullptr}, {1, 0, fake(1)}, {199, 0, fake(199)},
    };
    for (const Case& c : cases) {
        // Starts as a handle that is in no slot, so a null result shows that the getter wrote it,
        // on refusal too.
        Hwnd h = fake(12345);
        EXPECT_EQ(myFrameFromSlot(c.slot, &h), c.rc) << c.slot;
        EXPECT_EQ(h, c.handle) << c.slot;
    }
    MyWindowSlot slot = 0;
    // The search by handle does reach the last slot, which the getter above refuses.
    EXPECT_EQ(myFrameSlot(fake(200), &slot), 0);
    EXPECT_EQ(slot, 200);
    EXPECT_EQ(myFrameSlot(fake(5), &slot), 1);
    // Slot 5 holds a null handle at this point, so a search that merely compared handles would
    // report it as a match for null.
    EXPECT_EQ(myFrameSlot(nullptr, &slot), 1);
    EXPECT_EQ(myFrameIndex(fake(200)), 199);
    EXPECT_EQ(myFrameIndex(nullptr), -1);
    // The freed slot is the first free one.
    EXPECT_EQ(myAddFrameSlot(fake(777), &slot), 0);
    EXPECT_EQ(slot, 5);
}

TEST_F(TableTest, TheThreeTablesAreSeparateAndTheCacheNeverNamesAReusedSlot)
{
    MyWindowSlot slot = 0;
    // Each table numbers its own slots, so the first canvas and the first control both get slot 1.
    ASSERT_EQ(myAddCanvasSlot(fake(1), &slot), 0);
    EXPECT_EQ(slot, 1);
    ASSERT_EQ(myAddControlSlot(fake(2), &slot), 0);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(myCanvasIndex(fake(1)), 0);
    EXPECT_EQ(myControlIndex(fake(1)), -1);
    EXPECT_EQ(myFrameIndex(fake(1)), -1);
    Hwnd h = nullptr;
    myCanvasFromSlot(1, &h);
    EXPECT_EQ(h, fake(1));
    myControlFromSlot(1, &h);
    EXPECT_EQ(h, fake(2));
    // The slot is emptied without the cache being told, then reused.
    myWindowTables().canvases[0].handle = nullptr;
    ASSERT_EQ(myAddCanvas(fake(3)), 0);
    // The look-up of fake(1) above answered index 0. That answer must be checked against the
    // handle now in the slot, or fake(1) would pass for fake(3).
    EXPECT_EQ(myCanvasIndex(fake(1)), -1);
    EXPECT_EQ(myCanvasIndex(fake(3)), 0);
    EXPECT_EQ(myCanvasDC(fake(1)), nullptr);
}

TEST_F(TableTest, ScreenMetricsFollowPixelsAndMillimetres)
{
    // A fresh object carries defaults independent of the real screen: 298 mm over 1024 pixels is
    // about 0.291 mm each, 238 mm over 768 about 0.310.
    ScreenMetrics start;
    EXPECT_EQ(start.widthPx, 1024);
    EXPECT_NEAR(start.mmPerPixelX, 298.0 / 1024, 1e-6);
    EXPECT_NEAR(start.mmPerPixelY, 238.0 / 768, 1e-6);
    // Start-up took the real screen.
    int32_t w = 0, h = 0;
    myScreenPixels(&w, &h);
    EXPECT_EQ(w, getSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(h, getSystemMetrics(SM_CYSCREEN));

    Hwnd main = makeMain();
    ASSERT_NE(main, nullptr);
    mySetScreenSizeMm(520.0, 290.0);
    // Begins as a copy of the current record, so that the fields not set here, such as the work
    // area, keep their values.
    ScreenInfo screen = screenInfo();
    screen.width = 1920;
    screen.height = 1080;
    setScreenInfo(screen);  // the main frame hears of it (WM_DISPLAYCHANGE)
    drain();
    double x = 0, y = 0;
    myPixelSize(&x, &y);
    // 520 mm / 1920 = 0.2708 and 290 mm / 1080 = 0.2685: the new pixel counts are combined with
    // the millimetres set before the change.
    EXPECT_NEAR(x, 0.2708, 1e-4);
    EXPECT_NEAR(y, 0.2685, 1e-4);
    int32_t largestPx = 0;
    double largestMm = 0;
    myScreenLargest(&largestPx, &largestMm);
    EXPECT_EQ(largestPx, 1920);
    EXPECT_EQ(largestMm, 520.0);
    // Now the height is the larger side, so the largest pixel count has to come from it. The width
    // alone gives the new pitch, 520 / 800 = 0.65.
    mySetScreenPixels(800, 1200);
    myScreenLargest(&largestPx, &largestMm);
    EXPECT_EQ(largestPx, 1200);
    myPixelSize(&x, &y);
    EXPECT_NEAR(x, 0.65, 1e-9);
    mySetPixelSize(0.25, 0.5);  // stored as given
    myPixelSize(&x, &y);
    // Exact comparison is right here because nothing is computed: 0.25 is not 520 / 800.
    EXPECT_EQ(x, 0.25);
    EXPECT_EQ(y, 0.5);
    double dw = 0, dh = 0;
    myDeviceScreenSizeMm(&dw, &dh);
    EXPECT_EQ(dw, screenInfo().widthMm);
    int32_t wx, wy, ww, wh;
    myWorkArea(&wx, &wy, &ww, &wh);
    // The service reports origin and size, while Rect holds edges, hence the sums.
    EXPECT_EQ((Rect{wx, wy, wx + ww, wy + wh}), screenInfo().workArea);
}

TEST_F(TableTest, MainClientAreaLeavesOutTheToolBarOnItsSide)
{
    Hwnd main = makeMain(800, 600);
    Rect client;
    getClientRect(main, &client);
    // Width and height differ so that a mix-up of the two would show. The bar lacks WS_VISIBLE,
    // and its size is still taken off the area.
    Hwnd bar = createWindowEx(0, "MyPanel", "", WS_CHILD, 0, 0, 40, 30, main, 0, 0, nullptr);
    ASSERT_NE(bar, nullptr);
    struct Case { int side; Rect want; };
    // Sides 1 and 2 (top, bottom) cost the bar's height of 30; sides 3 and 4 (left, right) cost
    // its width of 40.
    const Case cases[] = {
        {1, {0, 30, client.right, client.bottom}},
        {2, {0, 0, client.right, client.bottom - 30}},
        {3, {40, 0, client.right, client.bottom}},
        {4, {0, 0, client.right - 40, client.bottom}},
    };
    for (const Case& c : cases) {
        myMainRefs().toolBar = bar;
        myMainRefs().toolBarSide = c.side;
        int32_t x, y, w, h;
        myMainClientArea(&x, &y, &w, &h);
        EXPECT_EQ((Rect{x, y, x + w, y + h}), c.want) << c.side;
    }
}

// Sub-windows of the screen toolkit as the layout asks for them.
struct FakeToolkit {
    // The services are plain function pointers without a context argument, so the maps have to be
    // static. They outlive a test, which is why install() empties them.
    static inline std::map<Hwnd, int32_t> windows;
    static inline std::map<int32_t, Rect> defined;  // x, y, width, height in left..bottom
    static int32_t frameToWindow(Hwnd h)
    {
        auto it = windows.find(h);
        return it == windows.end() ? 0 : it->second;
    }
    // Returns 1 and leaves the outputs untouched for a sub-window without a defined rectangle.
    static int32_t windowRect(int32_t sub, int32_t* x, int32_t* y, int32_t* w, int32_t* h)
    {
        auto it = defined.find(sub);
        if (it == defined.end()) return 1;
        *x = it->second.left, *y = it->second.top, *w = it->second.right, *h = it->second.bottom;
        return 0;
    }
    // Call this before filling the maps, since it clears them. Services not set here stay null.
    static void install()
    {
        windows.clear();
        defined.clear();
        WindowServices sv{};
        sv.frameToWindow = frameToWindow;
        sv.windowRect = windowRect;
        mySetWindowServices(&sv);
    }
};

Rect rectInMain(Hwnd h)
{
    Rect r;
    getWindowRect(h, &r);
    // Both corners are mapped from screen to the main frame's client coordinates, so the result
    // compares directly with getClientRect.
    Point pts[2] = {{r.left, r.top}, {r.right, r.bottom}};
    mapWindowPoints(nullptr, myMainFrame(), pts, 2);
    return {pts[0].x, pts[0].y, pts[1].x, pts[1].y};
}

TEST_F(TableTest, EmptyTopBarLiesBetweenTheSideBars)
{
    Hwnd main = makeMain(800, 600);
    mySetNoDockEdge(1);
    Hwnd l = nullptr, r = nullptr, top = nullptr;
    // The next to last argument chooses the edge: 3 is left, 4 right and 1 top. Each bar becomes
    // as wide as the frame docked in it, here 60 and 70.
    myCreateFrame(&l, 0, 0, 60, 100, kKindPalette, 0, 2, 0, 0, 3, 0);
    myCreateFrame(&r, 0, 0, 70, 100, kKindPalette, 0, 2, 0, 0, 4, 0);
    myEnsureDockBar(&top, 1, 0, 0);
    drain();
    ASSERT_NE(top, nullptr);
    Rect client;
    getClientRect(main, &client);
    EXPECT_EQ(rectInMain(myMainRefs().dockBars[3]), (Rect{0, 0, 60, client.bottom}));
    EXPECT_EQ(rectInMain(myMainRefs().dockBars[4]), (Rect{client.right - 70, 0, client.right, client.bottom}));
    // With no frame inside, the top bar has zero height but still a place and a width. The MDI
    // client therefore loses nothing at the top.
    EXPECT_EQ(rectInMain(top), (Rect{60, 0, client.right - 70, 0}));
    EXPECT_EQ(rectInMain(myMainRefs().mdiClient), (Rect{60, 0, client.right - 70, client.bottom}));
}

TEST_F(TableTest, LeftBarReachingTheTopKeepsTheFullHeight)
{
    Hwnd main = makeMain(800, 600);
    mySetNoDockEdge(1);
    Hwnd l = nullptr, t = nullptr;
    myCreateFrame(&l, 0, 0, 60, 100, kKindPalette, 0, 2, 0, 0, 3, 0);
    // Lets the left bar settle at full height before the top bar exists; the order of creation is
    // what this test is about.
    drain();
    myCreateFrame(&t, 0, 0, 300, 40, kKindPalette, 0, 2, 0, 0, 1, 0);
    drain();
    Rect client;
    getClientRect(main, &client);
    EXPECT_EQ(rectInMain(myMainRefs().dockBars[3]), (Rect{0, 0, 60, client.bottom}));
    // The later top bar starts at x = 60, beside the left bar, instead of pushing it down by 40.
    EXPECT_EQ(rectInMain(myMainRefs().dockBars[1]), (Rect{60, 0, client.right, 40}));
    EXPECT_EQ(rectInMain(myMainRefs().mdiClient), (Rect{60, 40, client.right, client.bottom}));
}

TEST_F(TableTest, DockedFrameWithNegativeDefinedXIsPlacedFromTheBarsRightEdge)
{
    FakeToolkit::install();
    Hwnd main = makeMain(800, 600);
    mySetNoDockEdge(1);
    Hwnd wide = nullptr, narrow = nullptr;
    myCreateFrame(&wide, 0, 0, 200, 100, kKindPalette, 0, 2, 0, 0, 3, 0);
    myCreateFrame(&narrow, 0, 120, 100, 50, kKindPalette, 0, 2, 0, 0, 3, 0);
    drain();
    // The maps are keyed by handle and can be filled only once the frames exist, so the
    // definitions first count at the next layout.
    FakeToolkit::windows = {{wide, 1}, {narrow, 2}};
    FakeToolkit::defined = {{1, {0, 0, 200, 100}}, {2, {-120, 120, 100, 50}}};
    Hwnd bar = myMainRefs().dockBars[3];
    Rect r;
    getClientRect(bar, &r);
    ASSERT_EQ(r.width(), 200);
    // A change of the main frame's height moves the bar.
    Rect w;
    getWindowRect(main, &w);
    // Only the height changes; SWP_NOMOVE makes the two zeros for the position irrelevant.
    setWindowPos(main, nullptr, 0, 0, w.width(), w.height() - 50, SWP_NOMOVE | SWP_NOZORDER);
    drain();
    Point p{0, 0};
    mapWindowPoints(narrow, bar, &p, 1);
    // The bar is 200 wide, so a defined x of -120 gives 200 - 120 = 80. The y of 120 is used as it
    // is.
    EXPECT_EQ(p, (Point{80, 120}));
}

TEST_F(TableTest, CaptionedWindowAreaInScreenCoordinates)
{
    Hwnd main = makeMain();
    Hwnd f = makeFrame(kKindTable, 1, 100, 120, 300, 200);
    int32_t x, y, w, h;
    myWindowArea(f, &x, &y, &w, &h);
    EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{100, 120, 300, 200}));
    // A window in no table: nothing written by the table form, the plain form answers.
    Hwnd other = createWindowEx(0, "MyPanel", "", WS_POPUP | WS_CAPTION, 10, 20, 200, 100, nullptr, 0, 0, nullptr);
    // A value no result here would have, so an x still at -7 shows that the call wrote nothing to
    // it.
    x = y = w = h = -7;
    myWindowArea(other, &x, &y, &w, &h);
    EXPECT_EQ(x, -7);
    myWindowAreaEx(1, other, &x, &y, &w, &h);
    Point o = screenOf(other, 0, 0);
    // The plain form reports the client area, so its origin lies inside the caption and border and
    // not at 10, 20.
    EXPECT_EQ((std::vector<int32_t>{x, y}), (std::vector<int32_t>{o.x, o.y}));
    Rect c;
    getClientRect(other, &c);
    EXPECT_EQ(w, c.width());
    EXPECT_EQ(h, c.height());
    EXPECT_EQ(myFrameAncestor(other), nullptr);
    (void)main;
}

TEST_F(TableTest, ShowingAfterDrawingFollowsTheStartUpShowMode)
{
    Hwnd main = nullptr;
    myCreateFrame(&main, 0, 0, 800, 600, -1, 1, 1, 1, 1, 0, 0);
    Hwnd frame = makeFrame(kKindTable, 1, 100, 100, 200, 100);
    Hwnd panel = nullptr;
    myCreatePanel(frame, &panel, 0, 0, 50, 50);
    ASSERT_NE(panel, nullptr);
    struct Case { int mode; bool opening; bool mainShown, frameShown, panelShown; };
    const Case cases[] = {
        {1, true, false, false, false},   // the toolkit is opening a sub-window: nothing
        {1, false, true, true, true},
        {7, false, false, false, true},   // started minimized: the main frame stays hidden, frames as they are
    };
    // Static, because a lambda used as a function pointer cannot capture a local variable.
    static int32_t opening = 0;
    WindowServices sv{};
    sv.opening = [] { return opening; };
    mySetWindowServices(&sv);
    for (const Case& c : cases) {
        // Hiding all three first makes the style bits below depend on this case alone.
        for (Hwnd h : {main, frame, panel}) showWindow(h, SW_HIDE);
        myMainRefs().showMode = c.mode;
        opening = c.opening;
        for (Hwnd h : {main, frame, panel}) myShowInvalidate(h);
        EXPECT_EQ((windowStyle(main) & WS_VISIBLE) != 0, c.mainShown) << c.mode;
        EXPECT_EQ((windowStyle(frame) & WS_VISIBLE) != 0, c.frameShown) << c.mode;
        // The window's own style bit is tested, not whether it can be seen. That is how the panel
        // counts as shown in mode 7 while its parent frame stays hidden.
        EXPECT_EQ((windowStyle(panel) & WS_VISIBLE) != 0, c.panelShown) << c.mode;
        EXPECT_NE(getActiveWindow(), frame);
    }
}

TEST_F(TableTest, CanvasRepaintCopiesTheBackBufferOrPresentsTheView)
{
    static std::vector<std::vector<int32_t>> swaps;
    swaps.clear();
    static Hwnd viewCanvas = nullptr;
    WindowServices sv{};
    // Only viewCanvas is reported as a view pane; a result of 1 sends other canvases down the back
    // buffer path.
    sv.paneRecord = [](Hwnd h, int32_t* sub, int32_t* pane) -> int32_t {
        if (h != viewCanvas) return 1;
        *sub = 403, *pane = 2;
        return 0;
    };
    sv.swapRect = [](int32_t view, int32_t x, int32_t y, int32_t w, int32_t h) { swaps.push_back({view, x, y, w, h}); };
    mySetWindowServices(&sv);
    makeMain();
    Hwnd f = makeFrame(kKindWindowTable, 1, 50, 50, 300, 200);
    showWindow(f, SW_SHOWNA);
    Hwnd canvas = makeCanvas(f, 9, 0, 0, 0, 100, 80);
    viewCanvas = makeCanvas(f, 9, 0, 100, 0, 100, 80);
    drain();
    swaps.clear();  // the first paint of the view went there too
    HDC back = myCanvasDC(canvas);
    ASSERT_NE(back, nullptr);
    RECT all{0, 0, 100, 80};
    // RGB() keeps red in the low byte, while the surface is read with red in the high one, hence
    // 0xFF0000 below.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(back, &all, red);
    DeleteObject(red);
    myPaintCanvasRect(canvas, 0, 0, 10, 10);
    Surface* s = windowSurface(canvas);
    Point o = clientOrigin(canvas);
    EXPECT_EQ(s->at(o.x + 5, o.y + 5) & 0xFFFFFF, 0xFF0000u);
    // The whole back buffer is red but only 10 by 10 pixels were copied, so (15, 15) must not have
    // changed.
    EXPECT_NE(s->at(o.x + 15, o.y + 15) & 0xFFFFFF, 0xFF0000u);
    myPaintCanvasRect(viewCanvas, 1, 2, 3, 4);
    ASSERT_EQ(swaps.size(), 1u);
    EXPECT_EQ(swaps[0], (std::vector<int32_t>{3, 1, 2, 3, 4}));
    // The pump paints a view pane through the same path.
    invalidateRect(viewCanvas, nullptr, false);
    drain();
    ASSERT_EQ(swaps.size(), 2u);
    // Invalidating without a rectangle covers the whole client area, hence 0, 0, 100, 80.
    EXPECT_EQ(swaps[1], (std::vector<int32_t>{3, 0, 0, 100, 80}));
    EXPECT_EQ(myFrameAncestor(canvas), f);
    // The GL canvas a view draws on is a child of its pane: it presents the
    // view, from the draw-mode switch and from the pump alike.
    Hwnd gl = makeCanvas(viewCanvas, 9, 0, 0, 0, 60, 40);
    drain();
    swaps.clear();
    myPaintCanvasRect(gl, 0, 0, 60, 40);
    invalidateRect(gl, nullptr, false);
    drain();
    // One entry comes from the direct call and one from the pump. Both carry the child's own 60 by
    // 40, although the view is found through its parent pane.
    EXPECT_EQ(swaps, (std::vector<std::vector<int32_t>>{{3, 0, 0, 60, 40}, {3, 0, 0, 60, 40}}));
}

}  // namespace
}  // namespace kvwin_test
