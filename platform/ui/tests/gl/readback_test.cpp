// A swapped frame is read back into the window surface when the surface is
// next looked at: what a reader sees is still the front as of the last swap,
// present or flush, in order with GDI drawing, resizes and front drawing,
// and the backend hears of the change at the swap.
#include <vector>

#include "gl_fixture.h"
#include "kvui/backend.h"

namespace kvgltest::readback {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlue = 0x0000FF, kRed = 0xFF0000, kGreen = 0x00FF00;

void clearTo(uint32_t rgb) {
    glClearColor(float(rgb >> 16) / 255, float(rgb >> 8 & 0xFF) / 255, float(rgb & 0xFF) / 255, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

uint32_t readOne(GLenum buffer, int x, int y) {
    uint8_t p[3] = {};
    gl::readBuffer(buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::readPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    gl::readBuffer(GL_BACK);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

void swapHint(int x, int y, int width, int height) {
    using Hint = void (*)(int, int, int, int);
    auto hint = reinterpret_cast<Hint>(wglGetProcAddress("glAddSwapHintRectWIN"));
    ASSERT_NE(hint, nullptr);
    hint(x, y, width, height);
}

// Several swaps before anyone looks: the whole frame, then two hinted
// corners. The back keeps its picture after each swap, so presenting it
// again without drawing shows it whole.
TEST_F(GlWindow, SwapsNobodyLookedAtShowAsTheFrontOfTheLastSwap) {
    HDC dc;
    Hwnd w = window(40, 30, &dc);
    ASSERT_TRUE(wglMakeCurrent(dc, context(dc)));
    clearTo(kRed);
    SwapBuffers(dc);
    clearTo(kGreen);
    swapHint(0, 0, 10, 10);  // bottom left: client rows 20-29
    SwapBuffers(dc);
    clearTo(kWhite);
    swapHint(30, 20, 10, 10);  // top right: client rows 0-9
    SwapBuffers(dc);
    clearTo(kBlue);  // drawn after the last swap: not shown

    EXPECT_EQ(clientPixel(w, 5, 25), kGreen);
    EXPECT_EQ(clientPixel(w, 35, 5), kWhite);
    EXPECT_EQ(clientPixel(w, 20, 15), kRed);
    EXPECT_EQ(headless::composeWindow(w).at(clientOrigin(w).x + 20, clientOrigin(w).y + 15) & 0xFFFFFF, kRed);
    EXPECT_EQ(readOne(GL_FRONT, 20, 15), kRed);

    clearTo(kWhite);
    SwapBuffers(dc);
    clearTo(kBlue);
    SwapBuffers(dc);  // overlay erase: the back is presented again as it is
    SwapBuffers(dc);
    EXPECT_EQ(readOne(GL_BACK, 20, 15), kBlue);
    EXPECT_EQ(clientPixel(w, 5, 25), kBlue);
    EXPECT_EQ(clientPixel(w, 20, 15), kBlue);
}

// Every pixel its own colour, at a width that is no multiple of the pixels
// the read back turns at once: each channel lands in its own byte of the
// surface word, the alpha byte cleared, to the last pixel of a row.
TEST_F(GlWindow, EveryChannelOfEveryPixelReachesTheSurface) {
    constexpr int kW = 21, kH = 3;
    HDC dc;
    Hwnd w = window(kW, kH, &dc);
    ASSERT_TRUE(wglMakeCurrent(dc, context(dc)));
    auto colour = [](int x, int y) {
        return uint32_t(x * 11 + 7) << 16 | uint32_t(y * 60 + 20) << 8 | uint32_t(250 - x * 9);
    };
    std::vector<uint8_t> rgba;
    for (int gy = 0; gy < kH; ++gy)
        for (int x = 0; x < kW; ++x) {
            const uint32_t c = colour(x, kH - 1 - gy);
            rgba.insert(rgba.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 0x80});
        }
    pixelProjection(kW, kH);
    glRasterPos2i(0, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDrawPixels(kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    SwapBuffers(dc);
    const kvui::Surface* s = kvui::windowSurface(w);
    ASSERT_NE(s, nullptr);
    const kvui::Point o = kvui::clientOrigin(w);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) EXPECT_EQ(s->at(o.x + x, o.y + y), colour(x, y)) << x << "," << y;
}

// GDI on the window after a swap draws over the frame, and reads through a
// DC see the frame; so does a resize, which keeps the surface's pixels.
TEST_F(GlWindow, GdiAndResizesAfterASwapFindTheFrameInTheSurface) {
    HDC dc;
    Hwnd w = window(40, 30, &dc);
    ASSERT_TRUE(wglMakeCurrent(dc, context(dc)));
    clearTo(kRed);
    SwapBuffers(dc);
    HBRUSH blue = CreateSolidBrush(0xFF0000);  // COLORREF 0x00BBGGRR
    const RECT corner{0, 0, 10, 10};
    FillRect(dc, &corner, blue);
    DeleteObject(blue);
    EXPECT_EQ(clientPixel(w, 5, 5), kBlue);
    EXPECT_EQ(clientPixel(w, 20, 20), kRed);

    clearTo(kGreen);
    SwapBuffers(dc);
    EXPECT_EQ(GetPixel(dc, 20, 20), COLORREF{0x00FF00});

    clearTo(kWhite);
    SwapBuffers(dc);
    ASSERT_TRUE(moveWindow(w, 0, 0, 60, 50, false));
    EXPECT_EQ(clientPixel(w, 20, 20), kWhite);
}

// While the front is drawn on, the surface shows it as of the swap until a
// flush; a swap made while drawing reaches the front shows the front as it
// was at the swap, not what is drawn on it afterwards.
TEST_F(GlWindow, FrontDrawingAfterASwapShowsOnlyOnTheFlush) {
    HDC dc;
    Hwnd w = window(40, 30, &dc);
    ASSERT_TRUE(wglMakeCurrent(dc, context(dc)));
    pixelProjection(40, 30);
    clearTo(kRed);
    SwapBuffers(dc);
    gl::drawBuffer(GL_FRONT);
    glColor3ub(0, 255, 0);
    fillRect(0, 0, 40, 30);
    EXPECT_EQ(clientPixel(w, 20, 15), kRed);
    gl::flush();
    EXPECT_EQ(clientPixel(w, 20, 15), kGreen);

    gl::drawBuffer(GL_FRONT_AND_BACK);
    clearTo(kBlue);
    SwapBuffers(dc);
    glColor3ub(255, 255, 255);
    fillRect(0, 0, 40, 30);
    EXPECT_EQ(clientPixel(w, 20, 15), kBlue);
    gl::drawBuffer(GL_BACK);
}

// A flush reads back only the rectangles its drawer told (drawn here
// beyond them to show it), unless front drawing went untold: drawn before
// the front was chosen again without a flush, or after a flush in front mode.
TEST_F(GlWindow, AFlushReadsBackOnlyTheToldDamageOfACleanFront) {
    struct Case {
        const char* name;
        void (*before)();
        bool whole;
    };
    const Case cases[] = {
        {"told only", [] {}, false},
        {"unflushed drawing before",
         [] {
             gl::drawBuffer(GL_FRONT);
             fillRect(30, 20, 10, 10);
         },
         true},
        {"flushed, front kept",
         [] {
             gl::drawBuffer(GL_FRONT);
             gl::flush();
             fillRect(30, 20, 10, 10);
         },
         true},
        {"flushed, back again",
         [] {
             gl::drawBuffer(GL_FRONT);
             gl::flush();
             gl::drawBuffer(GL_BACK);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HDC dc;
        Hwnd w = window(40, 30, &dc);
        ASSERT_TRUE(wglMakeCurrent(dc, context(dc)));
        pixelProjection(40, 30);
        clearTo(kRed);
        SwapBuffers(dc);
        glColor3ub(0, 255, 0);
        c.before();
        gl::drawBuffer(GL_FRONT);
        fillRect(0, 0, 40, 30);
        gl::damageFront(0, 0, 10, 10);  // bottom left: client rows 20-29
        gl::flush();
        gl::drawBuffer(GL_BACK);
        EXPECT_EQ(clientPixel(w, 5, 25), kGreen);
        EXPECT_EQ(clientPixel(w, 20, 5), c.whole ? kGreen : kRed);
    }
}

// A look from elsewhere (another context current, or the current one in the
// middle of compiling a list) leaves that context's state and list alone.
TEST_F(GlWindow, ALookWhileAnotherContextDrawsOrCompilesLeavesItAsItWas) {
    HDC dcA, dcB;
    Hwnd a = window(16, 16, &dcA);
    Hwnd b = window(16, 16, &dcB, 100);
    HGLRC rcA = context(dcA), rcB = context(dcB);
    ASSERT_TRUE(wglMakeCurrent(dcA, rcA));
    clearTo(kRed);
    SwapBuffers(dcA);
    ASSERT_TRUE(wglMakeCurrent(dcB, rcB));
    pixelProjection(16, 16);
    clearTo(kGreen);
    EXPECT_EQ(clientPixel(a, 8, 8), kRed);
    EXPECT_EQ(wglGetCurrentContext(), rcB);
    EXPECT_EQ(gl::currentWindow(), b);
    SwapBuffers(dcB);
    EXPECT_EQ(clientPixel(b, 8, 8), kGreen);

    // The program's own pixel transfer would darken a read back made with it.
    glPixelTransferf(GL_RED_SCALE, 0);
    clearTo(kRed);
    SwapBuffers(dcB);
    gl::newList(1, GL_COMPILE);
    glColor3ub(0, 0, 255);
    fillRect(0, 0, 16, 16);
    EXPECT_EQ(clientPixel(b, 8, 8), kRed);
    gl::endList();
    GLfloat scale = 1;
    glGetFloatv(GL_RED_SCALE, &scale);
    EXPECT_EQ(scale, 0.0f);
    glPixelTransferf(GL_RED_SCALE, 1);
    clearTo(kWhite);
    gl::callList(1);
    SwapBuffers(dcB);
    EXPECT_EQ(clientPixel(b, 8, 8), kBlue);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A flush or finish in the middle of compiling a list shows the front as
// drawn, read without the program's pixel transfer, and puts nothing of the
// read back into the list; a swap shown by switching to the front while
// compiling likewise.
TEST_F(GlWindow, AFlushWhileAListCompilesShowsTheFrontAndLeavesTheListAlone) {
    struct Case {
        const char* name;
        void (*look)();
        bool drawFront;  // else the swap is still unshown when the list opens
    };
    const Case cases[] = {
        {"flush", [] { gl::flush(); }, true},
        {"finish", [] { gl::finish(); }, true},
        {"front", [] { gl::drawBuffer(GL_FRONT); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HDC dc;
        Hwnd w = window(16, 16, &dc);
        HGLRC rc = context(dc);
        ASSERT_TRUE(wglMakeCurrent(dc, rc));
        pixelProjection(16, 16);
        clearTo(kRed);
        SwapBuffers(dc);
        if (c.drawFront) gl::drawBuffer(GL_FRONT);
        glPixelTransferf(GL_RED_SCALE, 0);
        gl::newList(1, GL_COMPILE);
        glColor3ub(0, 0, 255);
        fillRect(0, 0, 16, 16);
        c.look();
        gl::endList();
        gl::drawBuffer(GL_BACK);
        EXPECT_EQ(clientPixel(w, 8, 8), kRed);
        gl::callList(1);
        GLfloat scale = 1;
        glGetFloatv(GL_RED_SCALE, &scale);
        EXPECT_EQ(scale, 0.0f);
        glPixelTransferf(GL_RED_SCALE, 1);
        EXPECT_EQ(wglGetCurrentContext(), rc);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// A backend with a display hears of a swap when it is made, once, over the
// client area; the read back when the backend then looks tells it nothing
// more (it would only draw the same frame again).
class Recorder : public Backend {
public:
    uint64_t now() override { return 0; }
    void sleep(uint32_t) override {}
    Wake wait(uint64_t) override { return Wake::Exhausted; }
    void surfaceChanged(Hwnd hwnd, const Rect& area) override { changes.push_back({hwnd, area}); }
    std::vector<std::pair<Hwnd, Rect>> changes;
};

TEST_F(GlWindow, TheBackendHearsOfASwapAtTheSwapAndNotAgainWhenItLooks) {
    HDC dc;
    Hwnd w = window(40, 30, &dc);
    ASSERT_TRUE(wglMakeCurrent(dc, context(dc)));
    clearTo(kRed);
    Recorder recorder;
    setBackend(&recorder);
    SwapBuffers(dc);
    clearTo(kGreen);
    swapHint(0, 0, 10, 10);
    SwapBuffers(dc);
    const size_t told = recorder.changes.size();
    const Point o = clientOrigin(w);
    const Surface shown = headless::composeWindow(w);
    setBackend(nullptr);
    ASSERT_EQ(told, 2u);
    EXPECT_EQ(recorder.changes.size(), told);
    EXPECT_EQ(recorder.changes[0].first, w);
    EXPECT_EQ(recorder.changes[0].second, (Rect{o.x, o.y, o.x + 40, o.y + 30}));
    EXPECT_EQ(recorder.changes[1].second, (Rect{o.x, o.y + 20, o.x + 10, o.y + 30}));
    EXPECT_EQ(shown.at(o.x + 5, o.y + 25) & 0xFFFFFF, kGreen);
    EXPECT_EQ(shown.at(o.x + 20, o.y + 5) & 0xFFFFFF, kRed);
}

}  // namespace
}  // namespace kvgltest::readback
