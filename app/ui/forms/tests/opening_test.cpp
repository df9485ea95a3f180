// Opening, showing, hiding, moving and closing sub-windows.
#include <vector>

#include "kvui/headless.h"
#include "toolkit_fixture.h"
#include "window/frames.h"
#include "window/services.h"
#include "window/tables.h"

namespace kvforms_test {
namespace {

using Opening = ToolkitTest;
using namespace kvui;

// Reads word w of a sub-window's loaded definition; the pool counts from 0, window numbers from 1.
// The tests use word 1, the frame's slot (0 without a frame), words 3 and 4, the place, and word
// 7, whose upper half is the dock side.
int32_t storedWord(int32_t n, int32_t w) { return poolWord(bxWindowPool().loaded[static_cast<size_t>(n - 1)], w); }

// The client rectangle starts at 0,0 and so gives only the size; the place comes from mapping its
// origin to the screen. Caption and borders are left out.
Rect clientOnScreen(Hwnd h) {
    Rect r;
    getClientRect(h, &r);
    Point p{0, 0};
    clientToScreen(h, &p);
    return {p.x, p.y, p.x + r.width(), p.y + r.height()};
}

TEST_F(Opening, FramesArePlacedInTheWorkArea) {
    // The headless work area is 1920 x 1040 at the origin.
    struct Case {
        int32_t x, y, width, height, dock, wantX, wantY;
    };
    // A negative x counts from the right only when the whole width is off the left: -300 with
    // width 300 becomes 1920 - 300 = 1620, while -100 becomes 0. At the right 50 pixels stay in
    // sight, 1920 - 50 = 1870.
    constexpr Case kCases[] = {
        {-100, 30, 300, 200, 0, 0, 30},     // partly off the left: taken to the edge, not from the right
        {-300, 30, 300, 200, 0, 1620, 30},  // a whole width off: counted from the right edge
        {40, -5, 300, 200, 0, 40, 20},      // above the top: at least 20
        {1915, 30, 300, 200, 0, 1870, 30},  // past the right edge
        {-300, -50, 300, 200, 1, -300, -50},  // docked: kept as stored
    };
    int32_t n = 40;
    for (const Case& c : kCases) {
        defineWindow(n, c.x, c.y, c.width, c.height);
        if (c.dock) {
            ASSERT_EQ(bxSetDockSide(n, c.dock), 0);
        }
        ASSERT_EQ(bxOpenWindow(n), 0) << c.x;
        EXPECT_EQ(storedWord(n, 3), c.wantX) << c.x << " is written back";
        EXPECT_EQ(storedWord(n, 4), c.wantY) << c.y;
        if (c.wantX >= 10 && c.wantY >= 30) {  // nearer the edge the window layer keeps the frame on the screen
            const Rect r = clientOnScreen(frame(n));
            EXPECT_EQ(r.left, c.wantX);
            EXPECT_EQ(r.top, c.wantY);
        }
        ++n;
    }
}

TEST_F(Opening, PaneSizesCountFromTheFrameEdges) {
    defineWindow(40, 10, 40, 400, 300);
    // The sizes of this pane are added to what is left up to the frame's far edge: 400 - 20 - 10 =
    // 370 wide and 300 - 30 + 50 = 320 high.
    definePane(40, 1, 1, 20, 30, -10, 50);
    // The second pane's place counts from the right and the bottom: 400 - 100 = 300 and 300 - 60 =
    // 240.
    definePane(40, 2, 2, -100, -60, 90, 50);
    ASSERT_EQ(bxOpenWindow(40), 0);
    Rect r;
    getClientRect(paneWindow(40, 1), &r);
    EXPECT_EQ(r.width(), 370);
    EXPECT_EQ(r.height(), 320);
    getWindowRect(paneWindow(40, 2), &r);
    Rect f = clientOnScreen(frame(40));
    EXPECT_EQ(r.left - f.left, 300) << "negative x counts from the right";
    EXPECT_EQ(r.top - f.top, 240);
}

TEST_F(Opening, OpeningHidesUntilShown) {
    defineWindow(40, 10, 40, 200, 100);
    definePane(40, 1, 3, 0, 0, 200, 100);
    ASSERT_EQ(bxDefineControl(40, 1, 1, 5, 5, 80, 20, 1, 1), 0);
    ASSERT_EQ(bxOpenWindow(40), 0);
    EXPECT_FALSE(isWindowVisible(frame(40)));
    // The count of windows opened but not yet shown; bxhdsp below takes it down to 0 again.
    EXPECT_EQ(pool().opening, 1);
    int32_t state = 0;
    bxWindowOpenState(40, &state);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(bxSetDockSide(40, 2), 4) << "an open window keeps its dock side";
    EXPECT_EQ(storedWord(40, 7) >> 16, 0);
    ASSERT_EQ(bxhdsp(40), 0);
    EXPECT_EQ(pool().opening, 0);
    EXPECT_TRUE(isWindowVisible(frame(40)));
    EXPECT_TRUE(isWindowVisible(paneWindow(40, 1)));
    Hwnd control = nullptr;
    bxControlHandle(40, 1, 1, &control);
    EXPECT_TRUE(control && isWindowVisible(control));
    bxHideWindow(40);
    bxWindowOpenState(40, &state);
    EXPECT_EQ(state, -1);
    EXPECT_FALSE(isWindowVisible(frame(40)));
    // Hiding twice must not flip it back: a hidden window stands in the open stack as its negated
    // number, and stays -40 until bxhdsp shows it again.
    bxHideWindow(40);
    EXPECT_EQ(openStack(), std::vector<int32_t>({-40}));
    ASSERT_EQ(bxhdsp(40), 0);
    EXPECT_EQ(openStack(), std::vector<int32_t>({40}));
    EXPECT_TRUE(isWindowVisible(frame(40)));
    int32_t n = 0, p = 0;
    bxPaneRecord(paneWindow(40, 1), &n, &p);
    EXPECT_EQ(n, 40);
    EXPECT_EQ(p, 1);
}

TEST_F(Opening, TheStackHoldsTwoHundredAndClosingMovesTheLastIntoTheGap) {
    for (int32_t n = 1; n <= 5; ++n) {
        defineWindow(n, 10, 40, 50, 50);
        ASSERT_EQ(bxOpenWindow(n), 0);
    }
    // The stack holds 1 to 5 here. The last entry, 5, takes the place of 3 and the others do not
    // move up, so the stack's order is not the order of opening.
    bxCloseWindow(3);
    EXPECT_EQ(openStack(), std::vector<int32_t>({1, 2, 5, 4}));
    EXPECT_EQ(storedWord(3, 1), 0);
    // Four are open here, so 6 to 201 add 196 and make 200; 202 is the first one refused, with
    // result 4.
    for (int32_t n = 6; n <= 202; ++n) {
        defineWindow(n, 10, 40, 50, 50);
        ASSERT_EQ(bxhopn(n, 0), n == 202 ? 4 : 0) << n;
    }
    EXPECT_EQ(pool().openCount, 200);
    EXPECT_EQ(storedWord(202, 1), 0) << "nothing was made for the 201st";
    EXPECT_EQ(bxhdsp(1), 1) << "with 200 open even an open one is not shown";
    EXPECT_EQ(bxhopn(2, 0), 0) << "an open one opens again";
}

TEST_F(Opening, TheLastCloseEmptiesTheFontCache) {
    ASSERT_EQ(bxDefineFont(3, "12ＭＳ ゴシック", 15), 0);
    defineWindow(40, 10, 40, 100, 50);
    defineWindow(41, 10, 40, 100, 50);
    ASSERT_EQ(bxOpenWindow(40), 0);
    ASSERT_EQ(bxOpenWindow(41), 0);
    kvui::HFONT font = nullptr;
    bxFontHandle(3, &font);
    ASSERT_NE(font, nullptr);
    // A window still open may draw with a cached font, so the cache is emptied only with the last
    // one.
    bxCloseWindow(40);
    EXPECT_TRUE(bxFontCached(3)) << "cached while a sub-window is open";
    bxCloseWindow(41);
    EXPECT_FALSE(bxFontCached(3));
    bxFontHandle(3, &font);
    EXPECT_NE(font, nullptr) << "made again on demand";
}

TEST_F(Opening, ThePaneOfAViewWindowsDrawingHasNoBackBuffer) {
    ASSERT_EQ(bxDefineWindow(401, 0, 0, 300, 200), 0);
    ASSERT_EQ(bxSetWindowStyle(401, 2, 0, 1, 0, 0), 0);
    definePane(401, 1, 1, 0, 0, 300, 20);
    definePane(401, 2, 1, 0, 20, 300, 180);
    // Pane 3 is defined with the same kind as pane 2 and still keeps its buffer: the pane's number
    // decides, together with a window number from the view range.
    definePane(401, 3, 1, 0, 0, 10, 10);
    Hwnd main = nullptr;
    myCreateFrame(&main, 0, 0, 800, 600, -1, 1, 1, 1, 1, 0, 0);
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(bxOpenWindow(401), 0);
    EXPECT_NE(myCanvasDC(paneWindow(401, 1)), nullptr);
    EXPECT_EQ(myCanvasDC(paneWindow(401, 2)), nullptr);
    EXPECT_NE(myCanvasDC(paneWindow(401, 3)), nullptr);
}

TEST_F(Opening, AFailedOpensFrameIsReusedButNotAForeignOne) {
    defineWindow(40, 10, 40, 200, 100);
    definePane(40, 1, 3, 0, 0, 200, 100);
    ASSERT_EQ(bxDefineControl(40, 1, 1, 5, 5, 80, 20, 1, 1), 0);
    // Fill the control table so that the control cannot be made.
    std::vector<Hwnd> fillers;
    Hwnd holder = nullptr;
    myCreateFrame(&holder, 0, 0, 50, 50, 3, 0, 1, 0, 0, 0, 0);
    // The panels take control slots until none is left, which shows as a null handle; the bound
    // ends the loop at the table's size. Destroying them later frees the slots again.
    for (int i = 0; i < kTableSlots; ++i) {
        Hwnd panel = nullptr;
        myCreatePanel(holder, &panel, 0, 0, 5, 5);
        if (!panel) break;
        fillers.push_back(panel);
    }
    // The answer is queued before the call, because the failing open puts up a modal box and would
    // wait in it.
    headless::answerNextModal(IDOK);
    EXPECT_EQ(bxOpenWindow(40), 2);
    EXPECT_EQ(pool().openCount, 0);
    const int32_t slot = storedWord(40, 1);
    ASSERT_NE(slot, 0) << "the frame stays";
    Hwnd left = frame(40);
    for (Hwnd f : fillers) destroyWindow(f);
    ASSERT_EQ(bxOpenWindow(40), 0);
    EXPECT_EQ(frame(40), left) << "reused";
    bxCloseWindow(40);

    // A slot stored with the definition (saved while open) that another window
    // holds in the next run.
    ASSERT_EQ(bxOpenWindow(40), 0);
    Hwnd mine = frame(40);
    const int32_t mySlot = storedWord(40, 1);
    // The order makes the stale slot: the definition is released while the window is open and so
    // keeps the slot number, then the frame is destroyed and the pool reset, and the next frame
    // made takes the freed slot.
    ASSERT_EQ(bxReleaseWindowDef(40), 0);
    destroyWindow(mine);
    bxResetWindowPool();  // the next run
    Hwnd foreign = nullptr;
    myCreateFrame(&foreign, 0, 0, 60, 60, 3, 0, 1, 0, 0, 0, 0);
    int32_t foreignSlot = 0;
    myFrameSlot(foreign, &foreignSlot);
    ASSERT_EQ(foreignSlot, mySlot) << "the slot was taken again";
    ASSERT_EQ(bxOpenWindow(40), 0);
    EXPECT_NE(frame(40), foreign);
    EXPECT_TRUE(isWindow(foreign)) << "the foreign frame is left alone";
}

TEST_F(Opening, MovesAndResolvedPlaces) {
    defineWindow(40, -300, -300, 300, 200);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(40, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({-300, -300, 300, 200}));
    // The stored place stays as it was given; this call resolves it against the work area: 1920 -
    // 300 = 1620 and 1040 - 300 = 740.
    bxWindowRectScreen(40, &x, &y, &w, &h);
    EXPECT_EQ(x, 1620);
    EXPECT_EQ(y, 740);
    ASSERT_EQ(bxOpenWindow(40), 0);
    ASSERT_EQ(bxMoveWindow(40, 100, 120), 0);
    EXPECT_EQ(clientOnScreen(frame(40)).left, 100);
    EXPECT_EQ(clientOnScreen(frame(40)).top, 120);
    bxWindowRect(40, &x, &y, &w, &h);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(bxMoveWindow(41, 0, 0), 1);
    int32_t main = 0;
    bxMainWindowNumber(&main);
    EXPECT_EQ(main, 151);
}

// A dialog without a place of its own goes to the middle of the screen; a
// value panel beside the cursor, turned to the cursor's other side at the
// screen's edges.
TEST_F(Opening, CentredAndBesideAPoint) {
    defineWindow(40, 0, 0, 300, 200);
    int32_t sw = 0, sh = 0;
    myScreenPixels(&sw, &sh);
    int32_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(bxCentreWindow(40), 0);
    bxWindowRect(40, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y}), std::vector<int32_t>({(sw - 300) / 2, (sh - 200) / 2}));
    ASSERT_EQ(bxMoveWindowNear(40, 100, 100), 0);
    bxWindowRect(40, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y}), std::vector<int32_t>({116, 116}));
    // The panel stands 16 pixels from the point. 20 pixels before the corner neither 300 nor 200
    // fits, so it goes to the other side in both directions, its own size and the 16 taken off.
    ASSERT_EQ(bxMoveWindowNear(40, sw - 20, sh - 20), 0);
    bxWindowRect(40, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y}), std::vector<int32_t>({sw - 20 - 16 - 300, sh - 20 - 16 - 200}));
    EXPECT_EQ(bxCentreWindow(41), 1) << "no definition";
    EXPECT_EQ(bxMoveWindowNear(41, 0, 0), 1);
}

TEST_F(Opening, ClosingDeletesAttachedScrollBarPanes) {
    defineWindow(40, 10, 40, 200, 100);
    definePane(40, 1, 1, 0, 0, 180, 100);
    definePane(40, 2, 2, 180, 0, 20, 100);
    int32_t scrolled = 0, bar = 0;
    bxPaneRecordId(40, 1, &scrolled);
    bxPaneRecordId(40, 2, &bar);
    // The upper halves of word 2 attach the two panes to each other, 1 on the scrolled pane and -1
    // on the bar. The close deletes the one with -1; pane 1 stays in the definition.
    ASSERT_EQ(bxPoolPut(pool().descriptor.data(), pool().area.data(), scrolled, 2, 1 | (1 << 16)), 0);
    ASSERT_EQ(bxPoolPut(pool().descriptor.data(), pool().area.data(), bar, 2, 2 | (-1 << 16)), 0);
    // An offset other than 0, so that one left behind by the deleted pane would show below.
    ASSERT_EQ(bxSetPaneScrollOffset(40, 2, 5, 5), 0);
    ASSERT_EQ(bxOpenWindow(40), 0);
    bxCloseWindow(40);
    int32_t id = 0;
    EXPECT_EQ(bxPaneRecordId(40, 2, &id), 1) << "the scroll-bar pane left the definition";
    int32_t x = -1, y = -1;
    ASSERT_EQ(bxPaneScrollOffset(40, 2, &x, &y), 0);
    EXPECT_EQ(x, 0) << "a pane made again under its number starts unscrolled";
    EXPECT_EQ(bxPaneRecordId(40, 1, &id), 0);
}

}  // namespace
}  // namespace kvforms_test

namespace kvforms_test {
namespace {

TEST_F(Opening, TheWindowLayerAsksTheToolkitAboutSubWindows) {
    const WindowServices& sv = myWindowServices();
    ASSERT_TRUE(sv.paneRecord && sv.frameToWindow && sv.windowRect && sv.mainSubWindowFrame && sv.opening &&
                sv.subWindowOpen);
    defineWindow(40, 10, 40, 200, 100);
    definePane(40, 1, 1, 0, 0, 200, 100);
    EXPECT_EQ(sv.subWindowOpen(40), 0);
    ASSERT_EQ(bxOpenWindow(40), 0);
    EXPECT_EQ(sv.opening(), 1) << "opened, not yet shown";
    EXPECT_EQ(sv.subWindowOpen(40), 1);
    EXPECT_EQ(sv.frameToWindow(frame(40)), 40);
    int32_t n = 0, p = 0;
    EXPECT_EQ(sv.paneRecord(paneWindow(40, 1), &n, &p), 0);
    EXPECT_EQ(std::vector<int32_t>({n, p}), std::vector<int32_t>({40, 1}));
    int32_t x = 0, y = 0, w = 0, h = 0;
    EXPECT_EQ(sv.windowRect(40, &x, &y, &w, &h), 0);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(sv.windowRect(41, &x, &y, &w, &h), 1);
    ASSERT_EQ(bxhdsp(40), 0);
    EXPECT_EQ(sv.opening(), 0);
    EXPECT_EQ(sv.mainSubWindowFrame(), myMainFrame()) << "the main frame while 151 has none";
    // Once window 151 has a frame the answer changes from the main frame to that one; until then
    // callers get the fallback and not null.
    defineWindow(151, 0, 0, 400, 300);
    ASSERT_EQ(bxSetWindowStyle(151, -1, 1, 1, 1, 1), 0);
    ASSERT_EQ(bxhdsp(151), 0);
    EXPECT_EQ(sv.mainSubWindowFrame(), frame(151));
}

// A view window draws into a GL canvas made inside its drawing pane (pane 2
// of 401-500): the canvas answers for the pane, so presenting it reaches the
// view. A canvas in another sub-window's pane keeps its back buffer.
TEST_F(Opening, ACanvasInsideAPanePresentsItsViewWindow) {
    static std::vector<std::vector<int32_t>> swaps;
    swaps.clear();
    // Copies, since mySetWindowServices replaces the table behind the reference. Only swapRect
    // changes, so the pane lookup is still the toolkit's own; the saved copy is put back at the
    // end.
    const WindowServices saved = myWindowServices();
    WindowServices sv = saved;
    sv.swapRect = [](int32_t view, int32_t x, int32_t y, int32_t w, int32_t h) { swaps.push_back({view, x, y, w, h}); };
    mySetWindowServices(&sv);
    struct Case {
        int32_t n;
        std::vector<int32_t> answer;  // sub-window and pane of the canvas
        size_t swaps;
    };
    const Case cases[] = {{403, {403, 2}, 1}, {40, {40, 2}, 0}};
    for (const Case& c : cases) {
        defineWindow(c.n, 10, 40, 200, 120);
        definePane(c.n, 1, 1, 0, 0, 200, 20);
        definePane(c.n, 2, 1, 0, 20, 200, 100);
        ASSERT_EQ(bxOpenWindow(c.n), 0);
        Hwnd canvas = nullptr;
        myCreateCanvas(paneWindow(c.n, 2), &canvas, 0, 0, 200, 100, 3, 0, 0);
        ASSERT_NE(canvas, nullptr);
        int32_t n = 0, p = 0;
        EXPECT_EQ(sv.paneRecord(canvas, &n, &p), 0) << c.n;
        EXPECT_EQ(std::vector<int32_t>({n, p}), c.answer);
        // Opening and making the canvas may already have presented something; only the swaps of
        // the paint call count.
        swaps.clear();
        myPaintCanvasRect(canvas, 1, 2, 30, 40);
        ASSERT_EQ(swaps.size(), c.swaps) << c.n;
        if (c.swaps) {
            // The view number is the window number less 400, so 403 is view 3; the rectangle
            // passes unchanged.
            EXPECT_EQ(swaps[0], (std::vector<int32_t>{3, 1, 2, 30, 40}));
        }
    }
    mySetWindowServices(&saved);
}

TEST_F(Opening, FrameWindowsAreTheShownMdiChildren) {
    Hwnd main = nullptr;
    myCreateFrame(&main, 0, 0, 800, 600, -1, 1, 1, 1, 1, 0, 0);
    ASSERT_NE(main, nullptr);
    struct Def {
        int32_t n, kind;
    };
    // Kinds -3 and 2 are listed, kind 3 is not. 43 is hidden before the call and 151 is the main
    // window, which leaves 40 and 42; 42 was shown later and so lies on top.
    constexpr Def kDefs[] = {{40, -3}, {41, 3}, {42, 2}, {43, 2}, {151, 2}};
    for (const Def& d : kDefs) {
        ASSERT_EQ(bxDefineWindow(d.n, 10, 10, 100, 80), 0);
        ASSERT_EQ(bxSetWindowStyle(d.n, d.kind, 0, 1, 0, 0), 0);
        ASSERT_EQ(bxhdsp(d.n), 0) << d.n;
    }
    bxHideWindow(43);
    int32_t numbers[4] = {}, count = -1;
    ASSERT_EQ(bxListFrameWindows(numbers, 4, &count), 0);
    EXPECT_EQ(std::vector<int32_t>(numbers, numbers + count), std::vector<int32_t>({42, 40}))
        << "from the top; hidden ones, the main one and other kinds left out";
    count = -1;
    EXPECT_EQ(bxListFrameWindows(numbers, 1, &count), 1);
    EXPECT_EQ(count, -1) << "the count is not written when they do not fit";
}

}  // namespace
}  // namespace kvforms_test
