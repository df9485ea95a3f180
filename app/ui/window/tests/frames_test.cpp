// Frames as the layer creates them, the main frame with its MDI client and
// shared windows, and the rules of the frame procedures.
#include <climits>
#include <map>

#include "kvtest/tempdir.h"
#include "kvui/gdi.h"
#include "layer_fixture.h"
#include "window/backbuffer.h"
#include "window/controls.h"
#include "window/gditext.h"
#include "window/services.h"
#include "window/tables.h"
#include "window/winops.h"
#include "window/wrappers.h"

namespace kvwin_test {
namespace {

using FrameTest = LayerTest;

int slotKind(Hwnd h)
{
    int32_t i = myFrameIndex(h);
    return i < 0 ? 0 : myWindowTables().frames[i].kind;
}

TEST_F(FrameTest, MainFrameMakesItsMdiClientAndSharedWindows)
{
    Hwnd main = makeMain(800, 600);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(className(main), "DiZiruveFrame");
    Hwnd first = nullptr;
    EXPECT_EQ(myFrameFromSlot(1, &first), 0);
    EXPECT_EQ(first, main);
    EXPECT_EQ(slotKind(main), -1);
    EXPECT_EQ(windowStyle(main) & WS_OVERLAPPEDWINDOW, static_cast<uint32_t>(WS_OVERLAPPEDWINDOW));
    EXPECT_NE(windowExStyle(main) & WS_EX_ACCEPTFILES, 0u);

    const MainWindowRefs& refs = myMainRefs();
    ASSERT_NE(refs.mdiClient, nullptr);
    EXPECT_EQ(className(refs.mdiClient), "MDICLIENT");
    EXPECT_EQ(getParent(refs.mdiClient), main);
    EXPECT_TRUE(isWindowVisible(refs.mdiClient));
    ASSERT_NE(refs.overlay, nullptr);  // made whatever the version
    EXPECT_EQ(className(refs.overlay), "MyDesktopFrame");
    EXPECT_NE(windowExStyle(refs.overlay) & WS_EX_LAYERED, 0u);
    EXPECT_FALSE(isWindowVisible(refs.overlay));
    Rect v;
    getWindowRect(refs.overlay, &v);
    EXPECT_EQ(v, (Rect{0, 0, getSystemMetrics(SM_CXVIRTUALSCREEN), getSystemMetrics(SM_CYVIRTUALSCREEN)}));
    EXPECT_EQ(refs.windowsVersion, 61);

    // The MDI client fills the client area once the main frame is laid out.
    Rect client, mdi;
    getClientRect(main, &client);
    getClientRect(refs.mdiClient, &mdi);
    EXPECT_EQ(mdi.width(), client.width());
    EXPECT_EQ(mdi.height(), client.height());

    MinMaxInfo info;
    sendMessage(main, WM_GETMINMAXINFO, 0, reinterpret_cast<LParam>(&info));
    EXPECT_EQ(info.minTrackSize, (Point{480, 360}));

    destroyWindow(main);
    EXPECT_EQ(myMainRefs().mdiClient, nullptr);
    EXPECT_EQ(myMainRefs().overlay, nullptr);
    EXPECT_FALSE(isWindow(refs.mdiClient));
    Hwnd none = main;
    myFrameFromSlot(1, &none);
    EXPECT_EQ(none, nullptr);
}

// Before the colour tables are handed over, the table windows' palette holds
// the window system's colours: panes clear to the button face, static
// controls stand on it; the tables, once handed over, take its place.
TEST_F(FrameTest, TableWindowsTakeTheSystemColoursUntilTheColourTablesCome)
{
    Hwnd main = makeMain(800, 600);
    ASSERT_NE(main, nullptr);
    struct Entry {
        int index;
        int sysColour;
    };
    const Entry entries[] = {{0, COLOR_BTNFACE}, {1, COLOR_BTNTEXT}, {2, COLOR_BTNHIGHLIGHT}, {4, COLOR_BTNSHADOW}};
    for (const Entry& e : entries) {
        COLORREF c = 0;
        ASSERT_TRUE(myPaletteColour(1, e.index, &c)) << e.index;
        EXPECT_EQ(c, getSysColor(e.sysColour)) << e.index;
    }
    EXPECT_EQ(myMainRefs().staticBackColor, getSysColor(COLOR_BTNFACE));

    // A pane naming the table is cleared to the face, as a menu window's is.
    Hwnd canvas = makeCanvas(main, 1, 0, 0, 0, 60, 40);
    ASSERT_NE(canvas, nullptr);
    ajwCanvasPalette(canvas, "HYOCOL", -1);
    myFillRectPalette(canvas, 0, 0, 60, 40, 0);
    int32_t rgb[3] = {-1, -1, -1};
    ajwGetPixel(canvas, 30, 20, rgb);
    const COLORREF face = getSysColor(COLOR_BTNFACE);
    EXPECT_EQ(RGB(rgb[0], rgb[1], rgb[2]), face);

    const int32_t handed[] = {10, 20, 30};
    ajwSetPalette(1, "HYOCOL", handed, 1);
    COLORREF c = 0;
    ASSERT_TRUE(myPaletteColour(1, 0, &c));
    EXPECT_EQ(c, RGB(10, 20, 30));
}

TEST_F(FrameTest, SnapshotShowsFrameAndClientArea)
{
    Hwnd main = makeMain(640, 480);
    ASSERT_NE(main, nullptr);
    kvtest::TempDir dir;
    std::string path = dir.file("main.png");
    ASSERT_TRUE(headless::snapshotWindow(main, path));
    Surface shot;
    ASSERT_TRUE(headless::loadPng(path, &shot));
    Rect window;
    getWindowRect(main, &window);
    ASSERT_EQ(shot.width, window.width());
    ASSERT_EQ(shot.height, window.height());
    // The client area is the MDI client's work-space colour; the caption
    // band above it is the frame's own drawing.
    Point origin = clientOrigin(main);
    Rect client;
    getClientRect(main, &client);
    uint32_t workspace = pixelFromColorRef(getSysColor(COLOR_APPWORKSPACE));
    EXPECT_EQ(shot.at(origin.x + client.width() / 2, origin.y + client.height() / 2) & 0xFFFFFF, workspace);
    EXPECT_EQ(shot.at(origin.x + 1, origin.y + client.height() - 2) & 0xFFFFFF, workspace);
    uint32_t caption = shot.at(window.width() / 2, origin.y / 2) & 0xFFFFFF;
    EXPECT_NE(caption, workspace);
    EXPECT_GT(origin.y, getSystemMetrics(SM_CYCAPTION) - 1);
}

TEST_F(FrameTest, FrameStylesFollowKindStyleAndDockSide)
{
    Hwnd main = makeMain();
    ASSERT_NE(main, nullptr);
    constexpr uint32_t kClip = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    constexpr uint32_t kPopup = WS_POPUP | WS_BORDER | WS_SYSMENU;
    struct Case {
        int kind, resizable, style, minBox, maxBox, dock, flags;
        const char* cls;
        uint32_t wantStyle;  // without WS_VISIBLE
        int tableStyle;
        bool child, mdiChild;
    };
    const Case cases[] = {
        {2, 0, 1, 0, 0, 0, 0, "MyWindowFrame", kClip | WS_CAPTION | WS_SYSMENU, 1, true, true},
        {2, 1, 0, 1, 1, 0, 0, "MyWindowFrame", kClip | WS_THICKFRAME, 2, true, true},
        {3, 0, 0, 0, 0, 0, 0, "MyHyoFrame", kClip | kPopup, 0, false, false},
        {-3, 0, 1, 1, 0, 0, 0, "MyHyoFrame", kClip | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 1, false, false},
        {4, 0, 2, 0, 0, 0, 0, "MyHyoFrame", kClip, 2, true, true},
        {7, 1, 0, 0, 0, 0, 0, "MyMenuFrame", kClip | kPopup | WS_THICKFRAME, 0, false, false},
        {8, 0, 9, 0, 0, 0, 0, "MyZumenFrame", kClip | kPopup, 2, false, false},
        {9, 0, 1, 0, 1, 0, 0, "MyWindowHyoFrame", kClip | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX, 1, false, false},
        {11, 0, 0, 0, 0, 0, 0, "MyHyoFrame", kClip | WS_CHILD, 2, true, false},
        {12, 0, 2, 0, 0, 0, 0, "MyHyoFrame", kClip, 2, false, false},
        {7, 1, 1, 1, 1, 3, 0, "MyMenuFrame", kClip | WS_CHILD, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " style " << c.style << " dock " << c.dock);
        Hwnd f = nullptr;
        myCreateFrame(&f, 20, 20, 200, 100, c.kind, c.resizable, c.style, c.minBox, c.maxBox, c.dock, c.flags);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(className(f), c.cls);
        // MDI children are children by nature; a top-level window without
        // WS_POPUP is an overlapped one, which always has a caption.
        uint32_t extra = c.mdiChild ? uint32_t(WS_CHILD) : (c.wantStyle & (WS_POPUP | WS_CHILD)) ? 0 : uint32_t(WS_CAPTION);
        EXPECT_EQ(windowStyle(f) & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE), c.wantStyle | extra);
        int32_t i = myFrameIndex(f);
        ASSERT_GE(i, 0);
        const FrameSlot& s = myWindowTables().frames[i];
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.style, c.tableStyle);
        EXPECT_EQ(s.resizable, c.dock ? 0 : c.resizable);
        EXPECT_EQ(s.dockSide, c.dock);
        Hwnd parent = getParent(f);
        if (c.mdiChild)
            EXPECT_EQ(parent, myMainRefs().mdiClient);
        else if (c.dock)
            EXPECT_EQ(parent, myMainRefs().dockBars[c.dock]);
        else
            EXPECT_EQ(parent, main);  // owned by, or a child of, the main frame
        destroyWindow(f);
        EXPECT_LT(myFrameIndex(f), 0);
    }
    // Kinds without a class create nothing.
    for (int kind : {5, 6, 10, 0, 13}) {
        Hwnd f = main;
        myCreateFrame(&f, 0, 0, 100, 100, kind, 0, 1, 0, 0, 0, 0);
        EXPECT_EQ(f, nullptr) << kind;
    }
}

TEST_F(FrameTest, CaptionlessFrameHasAStripAboveItsContents)
{
    ASSERT_NE(makeMain(), nullptr);
    Hwnd f = makeFrame(kKindDrawing, 0, 100, 100, 300, 200);
    ASSERT_NE(f, nullptr);
    Rect client;
    getClientRect(f, &client);
    EXPECT_EQ(client.width(), 300);
    EXPECT_EQ(client.height(), 210);
    Point top = screenOf(f, 0, 0);
    EXPECT_EQ(top, (Point{100, 90}));
    int32_t x, y, w, h;
    myWindowArea(f, &x, &y, &w, &h);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    // Its canvases sit below the strip.
    Hwnd c = makeCanvas(f, 8, 0, 0, 0, 300, 200);
    Point p{0, 0};
    mapWindowPoints(c, f, &p, 1);
    EXPECT_EQ(p, (Point{0, 10}));
    // Placing it again gives its contents the area asked for.
    myPlaceFrame(f, 40, 50, 120, 80);
    myWindowArea(f, &x, &y, &w, &h);
    EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{40, 50, 120, 80}));
    EXPECT_TRUE(isWindowVisible(f));
}

// Places and sizes from anywhere in the int range (a damaged definition) make
// frames and panes within the window system's limits, with no overflow on the
// way.
TEST_F(FrameTest, FramesAndPanesOfAnySizeAreHeldWithinTheLimits)
{
    ASSERT_NE(makeMain(), nullptr);
    Hwnd f = makeFrame(kKindDrawing, 0, 1, INT_MAX, INT_MAX, 740);
    ASSERT_NE(f, nullptr);
    Rect r;
    getWindowRect(f, &r);
    EXPECT_LE(r.width(), kMaxWindowExtent);
    EXPECT_LE(r.bottom, 2 * kMaxWindowCoord);
    Hwnd pane = nullptr;
    ASSERT_EQ(ajwCreatePanelPane(f, &pane, INT_MAX, INT_MAX, 5, 1215752191), 0);
    ASSERT_NE(pane, nullptr);
    getWindowRect(pane, &r);
    EXPECT_LE(r.height(), kMaxWindowExtent);
    EXPECT_GE(r.height(), kMaxWindowExtent - kStripHeight);  // the strip below the far edge
    Hwnd c = makeCanvas(f, 8, 0, INT_MIN + 1, INT_MAX, 5, INT_MAX);
    ASSERT_NE(c, nullptr);
    getWindowRect(c, &r);
    EXPECT_EQ(r.height(), kMaxWindowExtent);
    ajwMoveChildWindow(c, INT_MAX, INT_MAX, 4, INT_MAX);
    getWindowRect(c, &r);
    EXPECT_EQ(r.width(), 4);
    EXPECT_LE(r.height(), kMaxWindowExtent);
    myPlaceFrame(f, INT_MAX, INT_MIN, INT_MAX, 5);
    getWindowRect(f, &r);
    EXPECT_EQ(r.width(), kMaxWindowExtent);
}

TEST_F(FrameTest, MainFrameNeverExceedsTheWorkArea)
{
    Rect work;
    systemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    Hwnd main = nullptr;
    myCreateFrame(&main, 0, 0, work.width() + 500, work.height() + 500, 1, 1, 1, 1, 1, 0, 0);
    ASSERT_NE(main, nullptr);
    Rect r;
    getWindowRect(main, &r);
    EXPECT_LE(r.right, work.width());
    EXPECT_LE(r.bottom, work.height());
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
}

TEST_F(FrameTest, DockedFrameCountsNegativeXFromTheRightOfTheMdiClient)
{
    Hwnd main = makeMain();
    ASSERT_NE(main, nullptr);
    Rect mdi;
    getClientRect(myMainRefs().mdiClient, &mdi);
    for (int noEdge : {0, 1}) {
        mySetNoDockEdge(noEdge);
        Hwnd f = nullptr;
        myCreateFrame(&f, -50, 0, 40, 100, kKindPalette, 1, 1, 1, 1, 3, 0);
        ASSERT_NE(f, nullptr);
        int32_t i = myFrameIndex(f);
        EXPECT_EQ(myWindowTables().frames[i].style, 2);
        EXPECT_EQ(myWindowTables().frames[i].resizable, 0);
        uint32_t ws = windowStyle(f);
        EXPECT_EQ(ws & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CAPTION), 0u);
        EXPECT_EQ((windowExStyle(f) & WS_EX_CLIENTEDGE) != 0, noEdge == 0);
        // Its client area starts 50 pixels left of the MDI client's right edge
        // (in the coordinates of its dock bar, where it was created).
        Point c{0, 0};
        mapWindowPoints(f, getParent(f), &c, 1);
        EXPECT_EQ(c.x, mdi.right - 50) << noEdge;
        destroyWindow(f);
    }
}

TEST_F(FrameTest, MdiChildIsActivatedAndTheMainFrameKeepsTheFocus)
{
    Hwnd main = makeMain();
    Hwnd a = makeFrame(kKindMdi, 1, 0, 0, 200, 150);
    Hwnd b = makeFrame(kKindMdi, 1, 30, 30, 200, 150);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(sendMessage(myMainRefs().mdiClient, WM_MDIGETACTIVE, 0, 0), reinterpret_cast<LResult>(b));
    // The main frame took the focus; its MDI default passes it to the active child.
    EXPECT_EQ(getFocus(), b);
    (void)main;
    // Its area is in MDI-client coordinates.
    int32_t x, y, w, h;
    myWindowArea(a, &x, &y, &w, &h);
    Point p{0, 0};
    mapWindowPoints(a, myMainRefs().mdiClient, &p, 1);
    EXPECT_EQ(x, p.x);
    EXPECT_EQ(y, p.y);
}

TEST_F(FrameTest, SizeAndMoveEventsKeepThePendingOne)
{
    Hwnd main = makeMain();
    Hwnd child = makeFrame(kKindMdi, 1, 0, 0, 200, 150);
    Hwnd table = makeFrame(kKindTable, 1, 300, 300, 100, 100);
    drain();
    EventState& st = myEventState();
    struct Step { Hwnd window; uint32_t message; WParam w; };
    struct Case { Step first, second; int32_t code; Hwnd window; };
    const Case cases[] = {
        // A pending maximize of an MDI child survives the main frame's resize.
        {{child, WM_SIZE, SIZE_MAXIMIZED}, {main, WM_SIZE, SIZE_RESTORED}, 12, child},
        // A table frame's resize does not overwrite a pending size event either.
        {{main, WM_SIZE, SIZE_RESTORED}, {table, WM_SIZE, SIZE_MINIMIZED}, 11, main},
        // A pending size event of a table frame gives way to the main frame's.
        {{table, WM_SIZE, SIZE_RESTORED}, {main, WM_SIZE, SIZE_MAXIMIZED}, 12, main},
        // Moves never replace a size event; activation never replaces anything.
        {{child, WM_SIZE, SIZE_RESTORED}, {table, WM_MOVE, 0}, 11, child},
        {{table, WM_MOVE, 0}, {child, WM_MDIACTIVATE, 0}, 14, table},
    };
    for (const Case& c : cases) {
        st.code = -1;
        sendMessage(c.first.window, c.first.message, c.first.w, makeLParam(100, 100));
        sendMessage(c.second.window, c.second.message, c.second.w, makeLParam(100, 100));
        EXPECT_EQ(st.code, c.code);
        EXPECT_EQ(st.window, c.window);
    }
    // A move of a minimized frame raises nothing.
    showWindow(table, SW_MINIMIZE);
    st.code = -1;
    sendMessage(table, WM_MOVE, 0, makeLParam(5, 5));
    EXPECT_EQ(st.code, -1);
}

TEST_F(FrameTest, RegisteredMessagesSentToFramesRaiseWithoutDefaultProcessing)
{
    Hwnd main = makeMain();
    Hwnd palette = makeFrame(kKindPalette, 0, 10, 10, 100, 60);
    Hwnd table = makeFrame(kKindWindowTable, 1, 10, 10, 100, 60);
    Hwnd child = makeFrame(kKindMdi, 1, 10, 10, 100, 60);
    struct Case { Hwnd window; LResult result; };
    const Case cases[] = {{palette, 0}, {table, 0}, {child, 0}, {main, 1}};
    for (const Case& c : cases) {
        myEventState().code = -1;
        EXPECT_EQ(sendMessage(c.window, 0x500, 1, 2), c.result);
        EXPECT_EQ(myEventState().code, 1280);
        EXPECT_EQ(myEventState().window, c.window);
    }
}

TEST_F(FrameTest, FirstShowOfTheMainFrameShowsHiddenFramesOnce)
{
    Hwnd main = nullptr;
    myCreateFrame(&main, 0, 0, 800, 600, -1, 1, 1, 1, 1, 0, 0);
    ASSERT_NE(main, nullptr);
    Hwnd hidden = makeFrame(kKindTable, 1, 100, 100, 100, 100);
    Hwnd minimized = makeFrame(kKindOwnedTable, 1, 200, 200, 100, 100);
    showWindow(minimized, SW_SHOWMINNOACTIVE);
    ASSERT_FALSE(isWindowVisible(hidden));
    EXPECT_EQ(myMainRefs().showMode, SW_SHOWDEFAULT);  // as the classes were registered
    showWindow(main, SW_SHOWNORMAL);  // its first show brings its first WM_SIZE
    EXPECT_TRUE(isWindowVisible(hidden));
    EXPECT_NE(getActiveWindow(), hidden);
    EXPECT_TRUE(isIconic(minimized));
    EXPECT_EQ(myMainRefs().showMode, 1);
    // Later restores leave hidden frames hidden.
    showWindow(hidden, SW_HIDE);
    sendMessage(main, WM_SIZE, SIZE_RESTORED, makeLParam(700, 500));
    EXPECT_FALSE(isWindowVisible(hidden));
    int32_t show = -1;
    myGetMainShow(&show);
    EXPECT_EQ(show, 0);
    sendMessage(main, WM_SIZE, SIZE_MAXIMIZED, makeLParam(700, 500));
    myGetMainShow(&show);
    EXPECT_EQ(show, 2);
}

TEST_F(FrameTest, AFrameMadeHiddenAfterTheFirstShowStaysHiddenWhenTheMainFrameIsResized)
{
    Hwnd main = nullptr;
    myCreateFrame(&main, 0, 0, 800, 600, -1, 1, 1, 1, 1, 0, 0);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(myMainRefs().showMode, SW_SHOWDEFAULT);  // creation alone is no show
    showWindow(main, SW_SHOWNORMAL);
    drain();
    EXPECT_EQ(myMainRefs().showMode, 1);
    Hwnd palette = makeFrame(kKindPalette, 0, 10, 10, 100, 60);
    ASSERT_NE(palette, nullptr);
    Rect r;
    getWindowRect(main, &r);
    moveWindow(main, r.left, r.top, r.width() + 50, r.height() + 40, true);  // the user's first resize
    drain();
    EXPECT_FALSE(isWindowVisible(palette));
}

TEST_F(FrameTest, DestroyingADockedFramePostsARelayout)
{
    Hwnd main = makeMain();
    Hwnd f = nullptr;
    myCreateFrame(&f, 0, 0, 60, 200, kKindPalette, 0, 1, 0, 0, 3, 0);
    ASSERT_NE(f, nullptr);
    drain();
    Hwnd bar = myMainRefs().dockBars[3];
    ASSERT_NE(bar, nullptr);
    Rect r;
    getWindowRect(bar, &r);
    EXPECT_GT(r.width(), 0);
    destroyWindow(f);
    Msg m;
    ASSERT_TRUE(peekMessage(&m, main, WM_SIZE, WM_SIZE, PM_NOREMOVE));
    auto events = drain();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().code, 11);
    // With its only frame gone the left bar has no width.
    getWindowRect(bar, &r);
    EXPECT_EQ(r.width(), 0);
}

TEST_F(FrameTest, DragStripClickClosesAtTheRightEndAndMovesElsewhere)
{
    makeMain();
    Hwnd f = makeFrame(kKindTable, 0, 100, 100, 200, 100);
    showWindow(f, SW_SHOW);
    drain();
    // Right-most 10 pixels: close requested, frame kept.
    Point p = screenOf(f, 195, 3);
    headless::click(MouseButton::Left, p.x, p.y);
    auto events = drain();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].code, 15);
    EXPECT_TRUE(isWindow(f));
    // Elsewhere: the frame follows the mouse as if its caption were dragged.
    Rect before;
    getWindowRect(f, &before);
    Point q = screenOf(f, 50, 3);
    headless::mouseDown(MouseButton::Left, q.x, q.y);
    headless::mouseMove(q.x + 30, q.y + 20);
    headless::mouseUp(MouseButton::Left, q.x + 30, q.y + 20);
    drain();
    Rect after;
    getWindowRect(f, &after);
    EXPECT_EQ(after.left - before.left, 30);
    EXPECT_EQ(after.top - before.top, 20);
}

}  // namespace
}  // namespace kvwin_test

namespace kvwin_test {
namespace {

TEST_F(FrameTest, AFrameBeyondAFullTableIsMadeButRaisesNothing)
{
    Hwnd main = makeMain();
    ASSERT_NE(main, nullptr);
    for (int n = 2; n <= kTableSlots; ++n) ASSERT_EQ(myAddFrame(hwndFromValue(0x20000 + n)), 0);
    for (int kind : {kKindTable, kKindWindowTable, kKindPalette}) {
        Hwnd f = makeFrame(kind, 0, 10, 10, 100, 100);
        ASSERT_NE(f, nullptr) << kind;
        EXPECT_LT(myFrameIndex(f), 0);
        EXPECT_EQ(myFrameStripDC(f), nullptr);
        showWindow(f, SW_SHOWNA);
        postMessage(f, 0x500, 0, 0);
        postMessage(f, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        EXPECT_TRUE(drain().empty()) << kind;
    }
}

}  // namespace
}  // namespace kvwin_test

namespace kvwin_test {
namespace {

TEST_F(FrameTest, MainFrameStyleByFrameStyle)
{
    constexpr uint32_t kClip = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    struct Case { int style, resizable, minBox, maxBox; uint32_t want; int tableStyle; };
    const Case cases[] = {
        {0, 0, 0, 0, kClip | WS_POPUP | WS_BORDER | WS_SYSMENU, 2},  // no strip on the main frame
        {1, 0, 0, 0, kClip | WS_OVERLAPPEDWINDOW, 1},                 // boxes and sizing border regardless
        {2, 1, 1, 1, kClip | WS_POPUP | WS_BORDER | WS_SYSMENU | WS_THICKFRAME, 2},
    };
    for (const Case& c : cases) {
        Hwnd main = nullptr;
        myCreateFrame(&main, 10, 10, 400, 300, 1, c.resizable, c.style, c.minBox, c.maxBox, 0, 0);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(windowStyle(main) & ~WS_VISIBLE, c.want) << c.style;
        EXPECT_EQ(myWindowTables().frames[myFrameIndex(main)].style, c.tableStyle);
        EXPECT_EQ(getParent(main), nullptr);
        destroyWindow(main);
        EXPECT_EQ(myMainRefs().mdiClient, nullptr);
    }
}

TEST_F(FrameTest, SmallServicesOfTheLayer)
{
    Hwnd main = makeMain();
    // Dock bars exist only for sides 1-4.
    for (int side : {0, 5, -1}) {
        Hwnd bar = main;
        myEnsureDockBar(&bar, side, 10, 10);
        EXPECT_EQ(bar, nullptr) << side;
    }
    Hwnd top = nullptr, again = nullptr;
    myEnsureDockBar(&top, 1, 0, 20);
    myEnsureDockBar(&again, 1, 0, 50);
    EXPECT_EQ(top, again);
    EXPECT_EQ(className(top), "MyDockBarFrame");
    // Canvases made while the switch is on keep no back buffer.
    Hwnd f = makeFrame(kKindWindowTable, 1, 10, 10, 200, 200);
    mySetCanvasNoBackBuffer(1);
    int32_t on = 0;
    myGetCanvasNoBackBuffer(&on);
    EXPECT_EQ(on, 1);
    Hwnd bare = makeCanvas(f, 9, 0);
    mySetCanvasNoBackBuffer(0);
    Hwnd backed = makeCanvas(f, 9, 0);
    EXPECT_GE(myCanvasIndex(bare), 0);
    EXPECT_EQ(myCanvasDC(bare), nullptr);
    EXPECT_NE(myCanvasDC(backed), nullptr);
    // Canvas and panel creation need a parent.
    Hwnd none = main;
    myCreateCanvas(nullptr, &none, 0, 0, 10, 10, 2, 0, 0);
    myCreatePanel(nullptr, &none, 0, 0, 10, 10);
    EXPECT_EQ(none, main);  // untouched
    // A canvas press captures; releasing the canvas capture clears the marks.
    showWindow(f, SW_SHOW);
    drain();
    Point p = screenOf(backed, 5, 5);
    headless::mouseDown(MouseButton::Left, p.x, p.y);
    drain();
    ASSERT_EQ(getCapture(), backed);
    myReleaseCanvasCapture();
    EXPECT_EQ(getCapture(), nullptr);
    EXPECT_EQ(myEventState().heldMarks, 0);
    headless::mouseUp(MouseButton::Left, p.x, p.y);
    drain();
    // The overlay hides itself on a right press.
    Hwnd overlay = myMainRefs().overlay;
    showWindow(overlay, SW_SHOWNA);
    sendMessage(overlay, WM_RBUTTONDOWN, 0, 0);
    EXPECT_FALSE(isWindowVisible(overlay));
}


// The status bar as the shell keeps it: its defined place, and how often it
// was laid out again for the main window's client area.
struct StatusBarDouble {
    static inline int32_t x = 0, y = 0, width = 0, height = 0, rebuilds = 0;
    static inline Hwnd guidance = nullptr, captioned = nullptr;
    static inline std::map<Hwnd, Rect> kept;  // the places the toolkit was told to keep
    static void moved(Hwnd frame)
    {
        Rect r;
        getWindowRect(frame, &r);
        kept[frame] = r;
    }
    static void rebuild()
    {
        ++rebuilds;
        int32_t ax = 0, ay = 0, aw = 0, ah = 0;
        myMainClientArea(&ax, &ay, &aw, &ah);
        x = ax, y = ay + ah - 20, width = aw, height = 20;
    }
    static int32_t rect(int32_t n, int32_t* rx, int32_t* ry, int32_t* rw, int32_t* rh)
    {
        if (n != 152) return 1;
        *rx = x, *ry = y, *rw = width, *rh = height;
        return 0;
    }
    static int32_t open(int32_t n) { return n == 152; }
    static int32_t frameTo(Hwnd frame) { return frame == guidance ? 31 : frame == captioned ? 34 : 0; }
};

TEST_F(FrameTest, AResizedMainFrameLaysOutItsStatusBarAgainAndTakesItsFloatingFramesAlong)
{
    Hwnd main = makeMain(800, 600);
    ASSERT_NE(main, nullptr);
    using D = StatusBarDouble;
    D::rebuilds = 0;
    D::rebuild();
    D::rebuilds = 0;
    Rect frame;
    getWindowRect(main, &frame);
    // The guidance line near the bottom left, a captioned window near the bottom right.
    D::guidance = makeFrame(kKindTable, 0, frame.left, frame.bottom - 60, 400, 36);
    D::captioned = makeFrame(kKindTable, 1, frame.right - 250, frame.bottom - 120, 200, 80);
    ASSERT_NE(D::guidance, nullptr);
    ASSERT_NE(D::captioned, nullptr);
    showWindow(D::guidance, SW_SHOWNA);
    showWindow(D::captioned, SW_SHOWNA);
    WindowServices sv{};
    sv.frameToWindow = D::frameTo;
    sv.windowRect = D::rect;
    sv.subWindowOpen = D::open;
    sv.frameMoved = D::moved;
    D::kept.clear();
    mySetWindowServices(&sv);
    StatusLineServices line{};
    line.rebuildStatusBar = D::rebuild;
    mySetStatusLineServices(&line);
    Rect guidanceBefore, captionedBefore;
    getWindowRect(D::guidance, &guidanceBefore);
    getWindowRect(D::captioned, &captionedBefore);

    // Smaller: the bar is laid out for the new client area; the guidance line
    // keeps its distance from the main frame's left and bottom edges.
    setWindowPos(main, nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    drain();
    int32_t ax = 0, ay = 0, aw = 0, ah = 0;
    myMainClientArea(&ax, &ay, &aw, &ah);
    EXPECT_EQ(D::rebuilds, 1);
    EXPECT_EQ(D::width, aw);
    EXPECT_EQ(D::y + D::height, ay + ah);
    Rect now, guidanceNow, captionedNow;
    getWindowRect(main, &now);
    getWindowRect(D::guidance, &guidanceNow);
    EXPECT_EQ(guidanceNow.left - now.left, guidanceBefore.left - frame.left);
    EXPECT_EQ(now.bottom - guidanceNow.bottom, frame.bottom - guidanceBefore.bottom);
    EXPECT_EQ(guidanceNow.width(), guidanceBefore.width());
    // The captioned one keeps its distance from the right and bottom edges.
    getWindowRect(D::captioned, &captionedNow);
    EXPECT_EQ(now.right - captionedNow.right, frame.right - captionedBefore.right);
    EXPECT_EQ(now.bottom - captionedNow.bottom, frame.bottom - captionedBefore.bottom);
    EXPECT_EQ(captionedNow.width(), captionedBefore.width());
    // Both new places are the toolkit's to keep: a size event of the main
    // frame holds back their move events.
    EXPECT_EQ(D::kept[D::guidance], guidanceNow);
    EXPECT_EQ(D::kept[D::captioned], captionedNow);

    // The same size again lays nothing out; a move takes the guidance line along.
    sendMessage(main, WM_SIZE, SIZE_RESTORED, makeLParam(aw, ah));
    EXPECT_EQ(D::rebuilds, 1);
    setWindowPos(main, nullptr, now.left + 40, now.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    drain();
    Rect moved;
    getWindowRect(D::guidance, &moved);
    EXPECT_EQ(moved.left, guidanceNow.left + 40);
    EXPECT_EQ(moved.top, guidanceNow.top + 30);
    Rect captionedMoved;
    getWindowRect(D::captioned, &captionedMoved);
    EXPECT_EQ(captionedMoved.left, captionedNow.left + 40);
    EXPECT_EQ(captionedMoved.top, captionedNow.top + 30);
    EXPECT_EQ(D::rebuilds, 1);

    // Minimised, nothing follows and nothing is laid out.
    showWindow(main, SW_MINIMIZE);
    drain();
    Rect still;
    getWindowRect(D::guidance, &still);
    EXPECT_EQ(still, moved);
    EXPECT_EQ(D::rebuilds, 1);
    mySetStatusLineServices(nullptr);
}

}  // namespace
}  // namespace kvwin_test
