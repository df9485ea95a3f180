// Window device contexts: client origin and clipping, the paint cycle's
// update rectangle, class backgrounds made of brushes, system-colour brushes.
#include "gdi_fixture.h"
#include "kvui/gdi_window.h"
#include "kvui/headless.h"

namespace kvgditest {
namespace {

// Draws through client, window and paint DCs, then reads the window's surface to see which pixels
// were reached. make() creates the windows, and their procedure hands everything to the default
// one, so erasing and painting are the library's own. Surface pixels are compared as 0xRRGGBB with
// the top byte masked off, while RGB() puts red in the low byte. Tests that count a window's
// pixels zero its surface first, since earlier painting may have coloured it.
LResult plainProc(Hwnd h, uint32_t m, WParam w, LParam l) { return defWindowProc(h, m, w, l); }

class WindowDc : public ::testing::Test {
protected:
    void SetUp() override { headless::reset(); }
    void TearDown() override { headless::reset(); }
    // A background of 0 gives the class no brush; otherwise it is a brush handle as an integer.
    // The result of registerClass is ignored, so a test may call this twice under the one class
    // name.
    Hwnd make(uintptr_t background, uint32_t style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
        WndClass c;
        c.className = "GdiTestWindow";
        c.wndProc = plainProc;
        c.background = background;
        registerClass(c);
        return createWindowEx(0, "GdiTestWindow", "w", style, 0, 0, 120, 90, nullptr, 0, 0, nullptr);
    }
    static int countIn(const Surface& s, uint32_t px) {
        int n = 0;
        for (uint32_t p : s.pixels) n += (p & 0xFFFFFF) == px;
        return n;
    }
};

TEST_F(WindowDc, ClientDcStartsAtTheClientOriginAndStaysInside) {
    Hwnd w = make(0);
    ASSERT_NE(w, nullptr);
    Surface* s = windowSurface(w);
    Point o = clientOrigin(w);
    Rect c;
    getClientRect(w, &c);
    for (auto& p : s->pixels) p = 0;
    HDC dc = GetDC(w);
    ASSERT_NE(dc, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{-500, -500, 5000, 5000};
    FillRect(dc, &all, red);
    SetPixel(dc, 0, 0, RGB(0, 0, 255));
    // The blue pixel replaced one red one, hence the minus 1; red spilling into the frame would
    // raise the count.
    EXPECT_EQ(countIn(*s, 0xFF0000), c.width() * c.height() - 1);
    EXPECT_EQ(s->at(o.x, o.y) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0);   // not that window's
    EXPECT_EQ(ReleaseDC(w, dc), 1);
    EXPECT_EQ(ReleaseDC(w, dc), 0);
    // The window DC covers the frame as well.
    HDC wdc = GetWindowDC(w);
    FillRect(wdc, &all, red);
    EXPECT_EQ(countIn(*s, 0xFF0000), s->width * s->height);
    ReleaseDC(w, wdc);
    DeleteObject(red);
    EXPECT_EQ(GetDC(nullptr), nullptr);
}

TEST_F(WindowDc, ADcOutlivingItsWindowDrawsNothing) {
    Hwnd w = make(0);
    HDC dc = GetDC(w);
    ASSERT_NE(dc, nullptr);
    // The DC is still held here, and its handle must stay usable until the ReleaseDC below.
    destroyWindow(w);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 50, 50};
    EXPECT_TRUE(FillRect(dc, &all, red));   // nothing to draw on, nothing touched
    EXPECT_EQ(GetPixel(dc, 1, 1), CLR_INVALID);
    EXPECT_EQ(DCSurface(dc), nullptr);
    Canvas cv(4, 4, 0);
    BitBlt(cv.dc(), 0, 0, 4, 4, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(cv.count(0), 16);
    EXPECT_EQ(ReleaseDC(w, dc), 1);
    DeleteObject(red);
}

TEST_F(WindowDc, AHeldDcFollowsItsWindow) {
    // A popup: no frame, so the client area is the whole window.
    Hwnd w = make(0, WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(moveWindow(w, 0, 0, 100, 100, true));
    HDC dc = GetDC(w);
    ASSERT_NE(dc, nullptr);
    ASSERT_TRUE(moveWindow(w, 30, 40, 300, 200, true));
    Surface* s = windowSurface(w);
    for (auto& p : s->pixels) p = 0;
    // (250, 150) lies outside the 100 x 100 window the DC was taken from, so a size remembered at
    // GetDC would clip it away; the move to (30, 40) must not shift it either.
    SetPixel(dc, 250, 150, RGB(0, 0, 255));
    EXPECT_EQ(s->at(250, 150) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(GetPixel(dc, 250, 150), RGB(0, 0, 255));
    // A frame that grows a menu bar moves its client area down: the DC goes with it.
    ReleaseDC(w, dc);
    Hwnd framed = make(0);
    dc = GetDC(framed);
    const Point before = clientOrigin(framed);
    // A horizontal scroll bar takes a strip off the bottom of the client area: its height shrinks
    // and its origin stays, as checked below.
    setWindowLong(framed, GWL_STYLE, static_cast<int32_t>(windowStyle(framed) | WS_HSCROLL));
    // SWP_FRAMECHANGED has the client area worked out again after the style change; the other
    // flags make the zero position and size ignored.
    setWindowPos(framed, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    Rect c;
    getClientRect(framed, &c);
    s = windowSurface(framed);
    for (auto& p : s->pixels) p = 0;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{-500, -500, 5000, 5000};
    FillRect(dc, &all, red);
    EXPECT_EQ(countIn(*s, 0xFF0000), c.width() * c.height());
    EXPECT_EQ(clientOrigin(framed), before);
    ReleaseDC(framed, dc);
    DeleteObject(red);
}

TEST_F(WindowDc, DeviceCapsDescribeTheScreen) {
    ScreenInfo screen = screenInfo();
    screen.width = 1280;
    screen.height = 1024;
    screen.widthMm = 338.6;
    screen.heightMm = 270.9;
    setScreenInfo(screen);
    Hwnd w = make(0);
    HDC window = GetDC(w);
    Canvas memory(10, 10, 0);
    for (HDC dc : {window, memory.dc()}) {
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1280);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1024);
        // 338.6 mm rounds to 339 and 270.9 to 271; cutting off the fraction would give 338 and
        // 270.
        EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 339);
        EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 271);
    }
    ReleaseDC(w, window);
}

TEST_F(WindowDc, PaintDcIsClippedToTheUpdateRectangle) {
    Hwnd w = make(0);
    Surface* s = windowSurface(w);
    Point o = clientOrigin(w);
    // Without this the whole client area would still be waiting for paint, and the count below
    // would exceed 15.
    updateWindow(w);   // the first paint of the new window
    Rect part{10, 20, 15, 23};
    invalidateRect(w, &part, false);
    PaintStruct ps;
    HDC dc = BeginPaint(w, &ps);
    ASSERT_NE(dc, nullptr);
    for (auto& p : s->pixels) p = 0;
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    RECT all{0, 0, 1000, 1000};
    FillRect(dc, &all, green);
    // Right and bottom edges are excluded, which leaves x 10 to 14 and y 20 to 22.
    EXPECT_EQ(countIn(*s, 0x00FF00), 5 * 3);
    EXPECT_EQ(s->at(o.x + 10, o.y + 20) & 0xFFFFFF, 0x00FF00u);
    EXPECT_TRUE(EndPaint(w, &ps));
    Rect u;
    EXPECT_FALSE(getUpdateRect(w, &u, false));
    DeleteObject(green);
}

TEST_F(WindowDc, ClassBackgroundMadeOfABrushErasesInItsColour) {
    HBRUSH bg = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    Hwnd w = make(reinterpret_cast<uintptr_t>(bg));
    Surface* s = windowSurface(w);
    Point o = clientOrigin(w);
    Rect part{0, 0, 4, 2};
    invalidateRect(w, &part, true);
    // plainProc paints nothing itself, so the colour checked can come only from the default erase
    // with the class brush.
    updateWindow(w);
    EXPECT_EQ(s->at(o.x, o.y) & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(s->at(o.x + 3, o.y + 1) & 0xFFFFFF, 0x123456u);
    // The window goes first because its class still refers to the brush.
    destroyWindow(w);
    DeleteObject(bg);
}

TEST_F(WindowDc, SystemColourBrushesFollowTheColour) {
    Canvas cv(4, 1, 0);
    setSysColor(COLOR_BTNFACE, RGB(10, 20, 30));
    RECT r{0, 0, 2, 1};
    // Both spellings: the brush of the colour, and the index + 1 form.
    EXPECT_TRUE(FillRect(cv.dc(), &r, GetSysColorBrush(COLOR_BTNFACE)));
    EXPECT_EQ(cv.at(0, 0), 0x0A141Eu);
    // The colour changes after its brush was handed out, and the next fill must show the new one:
    // 40, 50, 60 is 0x28323C.
    setSysColor(COLOR_BTNFACE, RGB(40, 50, 60));
    RECT r2{2, 0, 4, 1};
    // The + 1 keeps colour index 0 from looking like a null brush.
    EXPECT_TRUE(FillRect(cv.dc(), &r2, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1))));
    EXPECT_EQ(cv.at(2, 0), 0x28323Cu);
    EXPECT_FALSE(DeleteObject(GetSysColorBrush(COLOR_BTNFACE)) == 0);   // harmless, and it stays
    EXPECT_EQ(GetObjectType(GetSysColorBrush(COLOR_BTNFACE)), OBJ_BRUSH);
    EXPECT_EQ(GetSysColorBrush(kSysColorCount), nullptr);
}

}  // namespace
}  // namespace kvgditest
