// Input state and settings: asynchronous key state, the cursor, the wheel,
// screen metrics, system colours and screen changes.
#include <vector>

#include "fixture.h"
#include "kvui/backend.h"

namespace kvtest_ui {
namespace {

using Input = UiTest;

TEST_F(Input, AsyncStateKnowsPressesSinceTheLastQuery) {
    struct Step { bool inject; bool down; int16_t expected; };
    // 0x8000 down now, 1 pressed since the last query (cleared by reading).
    const Step steps[] = {
        {false, false, 0},
        {true, true, static_cast<int16_t>(0x8001)},
        {false, false, static_cast<int16_t>(0x8000)},
        {true, false, 0},
        {true, true, static_cast<int16_t>(0x8001)},
    };
    for (const Step& s : steps) {
        if (s.inject) {
            if (s.down) headless::keyDown(VK_LEFT);
            else headless::keyUp(VK_LEFT);
        }
        EXPECT_EQ(getAsyncKeyState(VK_LEFT), s.expected);
    }
    // A press and release between two queries still shows as pressed once.
    headless::keyUp(VK_LEFT);
    getAsyncKeyState(VK_LEFT);
    headless::keyPress(VK_UP);
    EXPECT_EQ(getAsyncKeyState(VK_UP), 1);
    EXPECT_EQ(getAsyncKeyState(VK_UP), 0);
    // The toggle bit of the message state flips with each press taken.
    Hwnd w = topLevel(0, 0, 100, 100);
    pumpAll();
    EXPECT_EQ(getKeyState(VK_CAPITAL) & 1, 0);
    headless::keyPress(VK_CAPITAL);
    pumpAll();
    EXPECT_EQ(getKeyState(VK_CAPITAL) & 1, 1);
    headless::keyPress('Q');
    Msg m;
    std::vector<WParam> chars;
    while (peekMessage(&m, w, 0, 0, PM_REMOVE)) {
        translateMessage(&m);
        if (m.message == WM_CHAR) chars.push_back(m.wParam);
    }
    EXPECT_EQ(chars, std::vector<WParam>{'Q'});  // caps lock gives the capital
}

TEST_F(Input, CursorWheelAndMouseMessagesCarryPositions) {
    Hwnd w = topLevel(100, 100, 208, 127);  // client origin (104, 123)
    pumpAll();
    setCursorPos(150, 150);
    Point p;
    getCursorPos(&p);
    EXPECT_EQ(p, (Point{150, 150}));
    Msg m;
    ASSERT_TRUE(peekMessage(&m, w, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));  // moving the cursor moves the mouse
    EXPECT_EQ(m.lParam, makeLParam(46, 27));
    EXPECT_EQ(m.pt, (Point{150, 150}));
    headless::keyDown(VK_CONTROL);
    headless::wheel(160, 140, -2 * WHEEL_DELTA);
    std::vector<Msg> got;
    while (peekMessage(&m, w, 0, 0, PM_REMOVE)) got.push_back(m);
    ASSERT_FALSE(got.empty());
    const Msg& wheelMsg = got.back();
    EXPECT_EQ(wheelMsg.message, static_cast<uint32_t>(WM_MOUSEWHEEL));
    EXPECT_EQ(static_cast<int16_t>(hiWord(wheelMsg.wParam)), -240);
    EXPECT_EQ(loWord(wheelMsg.wParam), static_cast<int>(MK_CONTROL));
    EXPECT_EQ(wheelMsg.lParam, makeLParam(160, 140));  // screen coordinates
    EXPECT_EQ(getMessagePos(), (Point{160, 140}));
    // Positions left of or above the client area come as negative 16-bit values.
    setCapture(w);
    headless::mouseMove(90, 95);
    ASSERT_TRUE(peekMessage(&m, w, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    EXPECT_EQ(xFromLParam(m.lParam), -14);
    EXPECT_EQ(yFromLParam(m.lParam), -28);
}

TEST_F(Input, InjectedInputIsPendingUntilAWaitReadsIt) {
    Hwnd w = topLevel(100, 100, 208, 127);
    pumpAll();
    EXPECT_FALSE(headless::inputPending());
    // A press and its release, then a key: pending while any is unread.
    headless::click(MouseButton::Left, 150, 150);
    headless::keyPress('Q');
    EXPECT_TRUE(headless::inputPending());
    Msg m;
    ASSERT_TRUE(peekMessage(&m, w, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
    EXPECT_TRUE(headless::inputPending()) << "the release and the key are still queued";
    // Posted messages and paints are no input.
    postMessage(w, WM_USER, 0, 0);
    invalidateRect(w, nullptr, false);
    pumpAll();
    EXPECT_FALSE(headless::inputPending());
    postMessage(w, WM_USER, 0, 0);
    EXPECT_FALSE(headless::inputPending());
}

TEST_F(Input, MetricsColoursAndScreenChanges) {
    struct Case { int index; int value; };
    const Case cases[] = {
        {SM_CXSCREEN, 1920}, {SM_CYSCREEN, 1080}, {SM_CYCAPTION, 19}, {SM_CXFRAME, 4}, {SM_CXDLGFRAME, 3},
        {SM_CXBORDER, 1},    {SM_CYMENU, 19},     {SM_CXVSCROLL, 16}, {SM_CXDOUBLECLK, 4}, {SM_CMOUSEBUTTONS, 3},
        {SM_SWAPBUTTON, 0},  {9999, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(getSystemMetrics(c.index), c.value) << c.index;
    Rect work;
    ASSERT_TRUE(systemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work, (Rect{0, 0, 1920, 1040}));
    int full = 0;
    ASSERT_TRUE(systemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &full, 0));
    EXPECT_EQ(full, 1);
    EXPECT_EQ(getSysColor(COLOR_WINDOW), rgb(255, 255, 255));
    EXPECT_EQ(getSysColor(COLOR_BTNFACE), rgb(212, 208, 200));
    EXPECT_EQ(getSysColor(COLOR_INFOBK), rgb(255, 255, 225));
    EXPECT_EQ(getSysColor(99), 0u);
    Hwnd w = topLevel(0, 0, 100, 100);
    setSysColor(COLOR_INACTIVEBORDER, rgb(1, 2, 3));
    EXPECT_EQ(getSysColor(COLOR_INACTIVEBORDER), rgb(1, 2, 3));
    EXPECT_EQ(messagesOf(w, {WM_SYSCOLORCHANGE}).size(), 1u);
    ScreenInfo s = screenInfo();
    s.width = 1280;
    s.height = 1024;
    s.workArea = {0, 0, 1280, 984};
    setScreenInfo(s);
    EXPECT_EQ(getSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(windowSurface(getDesktopWindow())->width, 1280);
    bool told = false;
    for (const Seen& x : seen())
        if (x.hwnd == w && x.message == WM_DISPLAYCHANGE) told = x.lParam == makeLParam(1280, 1024);
    EXPECT_TRUE(told);
}

// A program cursor keeps the picture it was made with; a picture whose size
// and pixels disagree, or whose hot spot lies outside, makes no cursor. The
// backend hears of each change of the cursor shown, once.
TEST_F(Input, ProgramCursorsKeepTheirPicturesAndChangesReachTheBackend) {
    struct Spy final : Backend {
        Backend& inner = currentBackend();
        std::vector<Hcursor> shown;
        uint64_t now() override { return inner.now(); }
        void sleep(uint32_t ms) override { inner.sleep(ms); }
        Wake wait(uint64_t due) override { return inner.wait(due); }
        void cursorChanged(Hcursor c) override { shown.push_back(c); }
    } spy;
    CursorImage image;
    image.width = 2, image.height = 1, image.hotSpot = {1, 0};
    image.argb = {0xFF000000u, 0xFFFFFFFFu};
    const Hcursor c = createCursorImage(300, image);
    ASSERT_NE(c, 0u);
    EXPECT_EQ(loadCursor(1, 300), c);
    CursorImage back;
    ASSERT_TRUE(cursorImage(c, &back));
    EXPECT_EQ(back.argb, image.argb);
    EXPECT_EQ(back.hotSpot.x, 1);
    EXPECT_FALSE(cursorImage(loadCursor(0, IDC_CROSS), nullptr));
    EXPECT_FALSE(cursorImage(createCursor(301, {0, 0}), nullptr));
    for (auto bad : {CursorImage{2, 2, {0, 0}, {0, 0, 0}}, CursorImage{2, 1, {2, 0}, {0, 0}},
                     CursorImage{0, 0, {0, 0}, {}}, CursorImage{1, 1, {0, -1}, {0}}})
        EXPECT_EQ(createCursorImage(302, bad), 0u);
    setCursor(IDC_ARROW);
    setBackend(&spy);
    setCursor(IDC_ARROW);
    setCursor(c);
    setCursor(c);
    setCursor(IDC_WAIT);
    setBackend(nullptr);
    EXPECT_EQ(spy.shown, (std::vector<Hcursor>{c, IDC_WAIT})) << "the arrow was shown already";
}

}  // namespace
}  // namespace kvtest_ui
