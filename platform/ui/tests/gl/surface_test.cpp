// GL windows: a tessellated face drawn from a display list reaches the
// window surface on a swap; logic ops, front-buffer overlays, present
// rectangles, resizing, and display-list numbers kept per context.
#include <cstring>
#include <vector>

#include "gl_fixture.h"

namespace kvgltest {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlue = 0x0000FF, kRed = 0xFF0000;

// The square face (8,8)-(56,40) with the hole (24,16)-(40,32), through GLU.
void tessellateFaceWithHole() {
    GLUtesselator* tess = gluNewTess();
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&glBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(&glVertex3dv));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&glEnd));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess, 0, 0, 1);
    GLdouble outer[4][3] = {{8, 8, 0}, {56, 8, 0}, {56, 40, 0}, {8, 40, 0}};
    GLdouble hole[4][3] = {{24, 16, 0}, {24, 32, 0}, {40, 32, 0}, {40, 16, 0}};
    gluTessBeginPolygon(tess, nullptr);
    for (auto* contour : {&outer, &hole}) {
        gluTessBeginContour(tess);
        for (auto& v : *contour) gluTessVertex(tess, v, v);
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
}

TEST_F(GlWindow, TessellatedFaceWithHoleFromADisplayListMatchesTheReference) {
    HDC dc;
    Hwnd w = window(64, 48, &dc);
    HGLRC rc = context(dc);
    ASSERT_NE(rc, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    pixelProjection(64, 48);
    gl::newList(7, GL_COMPILE);
    glColor3ub(0, 0, 255);
    tessellateFaceWithHole();
    gl::endList();
    EXPECT_TRUE(gl::isList(7));

    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::callList(7);
    // Nothing reaches the window before the swap.
    EXPECT_NE(clientPixel(w, 10, 10), kBlue);
    ASSERT_TRUE(SwapBuffers(dc));
    EXPECT_TRUE(matchesReference(clientPicture(w), KV_TEST_DATA "/face-with-hole.png", 2, 0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlWindow, XorLogicOpInvertsTwiceToTheOriginal) {
    HDC dc;
    Hwnd w = window(32, 32, &dc);
    HGLRC rc = context(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    pixelProjection(32, 32);
    struct Case {
        int times;
        uint32_t expected;
    } cases[] = {
        {0, 0x204080},
        {1, 0x204080 ^ 0xFFFF00},  // 0xDFBF80
        {2, 0x204080},
    };
    for (const auto& c : cases) {
        glClearColor(0x20 / 255.0f, 0x40 / 255.0f, 0x80 / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_COLOR_LOGIC_OP);
        glLogicOp(GL_XOR);
        glColor3ub(0xFF, 0xFF, 0x00);
        for (int i = 0; i < c.times; ++i) fillRect(4, 4, 28, 28);
        glDisable(GL_COLOR_LOGIC_OP);
        SwapBuffers(dc);
        EXPECT_EQ(clientPixel(w, 16, 16), c.expected) << c.times;
        EXPECT_EQ(clientPixel(w, 1, 1), 0x204080u) << c.times;
    }
}

TEST_F(GlWindow, FrontBufferOverlayShowsOnFlushAndLeavesTheBackAlone) {
    HDC dc;
    Hwnd w = window(40, 30, &dc);
    HGLRC rc = context(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    pixelProjection(40, 30);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SwapBuffers(dc);
    ASSERT_EQ(clientPixel(w, 20, 15), kWhite);

    // Overlay on the front: (10,10)-(20,20) in GL coordinates is surface rows 10-19.
    gl::drawBuffer(GL_FRONT);
    glColor3ub(255, 0, 0);
    fillRect(10, 10, 20, 20);
    EXPECT_EQ(clientPixel(w, 15, 15), kWhite);  // not before the flush
    gl::flush();
    gl::drawBuffer(GL_BACK);
    EXPECT_EQ(clientPixel(w, 15, 15), kRed);
    EXPECT_EQ(clientPixel(w, 15, 25), kWhite);

    // The back buffer never saw the overlay; the next swap removes it.
    uint8_t back[3] = {};
    gl::readBuffer(GL_BACK);
    gl::readPixels(15, 15, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, back);
    EXPECT_EQ(back[0] | back[1] << 8 | back[2] << 16, 0xFFFFFF);
    uint8_t front[3] = {};
    gl::readBuffer(GL_FRONT);
    gl::readPixels(15, 15, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, front);
    EXPECT_EQ(front[0], 255);
    EXPECT_EQ(front[1], 0);
    gl::readBuffer(GL_BACK);
    SwapBuffers(dc);
    EXPECT_EQ(clientPixel(w, 15, 15), kWhite);
}

TEST_F(GlWindow, PresentRectangleAndSwapHintsCopyOnlyTheirArea) {
    HDC dc;
    Hwnd w = window(40, 40, &dc);
    HGLRC rc = context(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    pixelProjection(40, 40);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SwapBuffers(dc);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    // GL (0,0)-(10,10) is the bottom-left corner: client rows 30-39.
    ASSERT_TRUE(gl::presentRect(0, 0, 10, 10));
    EXPECT_EQ(clientPixel(w, 5, 35), kBlue);
    EXPECT_EQ(clientPixel(w, 15, 35), kWhite);
    EXPECT_EQ(clientPixel(w, 5, 25), kWhite);

    using Hint = void (*)(int, int, int, int);
    auto hint = reinterpret_cast<Hint>(wglGetProcAddress("glAddSwapHintRectWIN"));
    ASSERT_NE(hint, nullptr);
    hint(30, 30, 10, 10);  // top-right corner: client rows 0-9
    SwapBuffers(dc);
    EXPECT_EQ(clientPixel(w, 35, 5), kBlue);
    EXPECT_EQ(clientPixel(w, 20, 20), kWhite);
    SwapBuffers(dc);  // hints are spent: the whole area
    EXPECT_EQ(clientPixel(w, 20, 20), kBlue);
}

TEST_F(GlWindow, AttachmentsFollowTheClientSize) {
    HDC dc;
    Hwnd w = window(20, 20, &dc);
    HGLRC rc = context(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 20);
    EXPECT_EQ(viewport[3], 20);
    // The first frame after a resize, with no new make-current: the clear and
    // the drawing land at the new size, and the swap shows both.
    ASSERT_TRUE(moveWindow(w, 0, 0, 50, 30, true));
    pixelProjection(50, 30);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0, 0, 1);
    fillRect(40, 0, 50, 10);  // bottom right
    SwapBuffers(dc);
    EXPECT_EQ(clientPixel(w, 0, 0), kRed);
    EXPECT_EQ(clientPixel(w, 30, 15), kRed);
    EXPECT_EQ(clientPixel(w, 45, 25), kBlue);
    EXPECT_EQ(clientPixel(w, 49, 29), kBlue);
    GLint depth = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    EXPECT_EQ(depth, 24);
}

TEST_F(GlWindow, AKeptRectangleOfTheBackComesBackWithItsDepthUntilAResize) {
    HDC dc;
    Hwnd w = window(40, 40, &dc);
    HGLRC rc = context(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    pixelProjection(40, 40);
    glClearColor(1, 1, 1, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    const uint64_t white = gl::backChecksum(10, 10, 10, 10);
    ASSERT_NE(white, 0u);
    const uint64_t token = gl::keepBack(10, 10, 10, 10);
    ASSERT_NE(token, 0u);
    // Red over everything writes depth 0.5 (z 0) where the clear left 1.
    glColor3f(1, 0, 0);
    fillRect(0, 0, 40, 40);
    EXPECT_NE(gl::backChecksum(10, 10, 10, 10), white);
    // A scissor elsewhere does not limit the copy back.
    glScissor(0, 0, 2, 2);
    glEnable(GL_SCISSOR_TEST);
    ASSERT_TRUE(gl::restoreBack(token));
    glDisable(GL_SCISSOR_TEST);
    EXPECT_EQ(gl::backChecksum(10, 10, 10, 10), white);
    EXPECT_FALSE(gl::restoreBack(token));  // spent
    // The depth came back too: green at z 0 passes only inside.
    glColor3f(0, 1, 0);
    fillRect(0, 0, 40, 40);
    SwapBuffers(dc);
    constexpr uint32_t kGreen = 0x00FF00;
    EXPECT_EQ(clientPixel(w, 15, 25), kGreen);  // GL (15, 15)
    EXPECT_EQ(clientPixel(w, 5, 35), kRed);     // GL (5, 5)
    EXPECT_EQ(clientPixel(w, 25, 5), kRed);     // GL (25, 35)
    glDisable(GL_DEPTH_TEST);

    // Kept at one size, the attachments made again at another: nothing to put back.
    const uint64_t before = gl::keepBack(0, 0, 8, 8);
    ASSERT_NE(before, 0u);
    ASSERT_TRUE(moveWindow(w, 0, 0, 30, 30, true));
    EXPECT_FALSE(gl::restoreBack(before));
    // Nothing is kept off the client area or without a current window.
    EXPECT_EQ(gl::keepBack(40, 40, 5, 5), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(gl::keepBack(0, 0, 5, 5), 0u);
    EXPECT_EQ(gl::backChecksum(0, 0, 5, 5), 0u);
}

// Draws list 5 of the context into the window and returns the centre pixel.
uint32_t drawListFive(Hwnd w, HDC dc, HGLRC rc) {
    wglMakeCurrent(dc, rc);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    gl::callList(5);
    SwapBuffers(dc);
    Rect c;
    getClientRect(w, &c);
    Point o = clientOrigin(w);
    return windowSurface(w)->at(o.x + c.width() / 2, o.y + c.height() / 2) & 0xFFFFFF;
}

void recordQuad(uint32_t list, uint8_t r, uint8_t g, uint8_t b) {
    gl::newList(list, GL_COMPILE);
    glColor3ub(r, g, b);
    glRectd(-1, -1, 1, 1);
    gl::endList();
}

TEST_F(GlWindow, DisplayListNumbersStaySeparatePerContext) {
    HDC dcA, dcB;
    Hwnd a = window(16, 16, &dcA);
    Hwnd b = window(16, 16, &dcB, 100);
    HGLRC rcA = context(dcA), rcB = context(dcB);
    ASSERT_TRUE(rcA && rcB);
    ASSERT_TRUE(wglMakeCurrent(dcA, rcA));
    recordQuad(5, 255, 0, 0);
    const uint32_t nameA = gl::sharedListName(5);
    ASSERT_TRUE(wglMakeCurrent(dcB, rcB));
    EXPECT_FALSE(gl::isList(5));
    recordQuad(5, 0, 255, 0);
    EXPECT_NE(gl::sharedListName(5), nameA);
    EXPECT_EQ(drawListFive(a, dcA, rcA), kRed);
    EXPECT_EQ(drawListFive(b, dcB, rcB), 0x00FF00u);
    // One context drawing into a second window (a master window's context)
    // calls its own list there.
    EXPECT_EQ(drawListFive(b, dcB, rcA), kRed);
    // genLists hands out numbers unused in the context's own space.
    wglMakeCurrent(dcA, rcA);
    EXPECT_EQ(gl::genLists(3), 1u);
    EXPECT_EQ(gl::genLists(2), 6u);  // 1-3 and 5 are taken
}

TEST_F(GlWindow, AListCompiledEarlierCallsTheNumberAsRedefinedLater) {
    HDC dc;
    Hwnd w = window(16, 16, &dc);
    HGLRC rc = context(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    gl::newList(9, GL_COMPILE);  // calls 5, which does not exist yet
    gl::callList(5);
    gl::endList();
    EXPECT_FALSE(gl::isList(5));
    recordQuad(5, 255, 0, 0);
    struct Step {
        const char* what;
        int action;  // 0 draw, 1 delete 5, 2 redefine 5 blue
        uint32_t centre;
    } steps[] = {
        {"defined", 0, kRed}, {"deleted", 1, 0x000000}, {"redefined", 2, kBlue},
    };
    for (const auto& s : steps) {
        wglMakeCurrent(dc, rc);
        if (s.action == 1) gl::deleteLists(5, 1);
        if (s.action == 2) recordQuad(5, 0, 0, 255);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        gl::callList(9);
        SwapBuffers(dc);
        EXPECT_EQ(clientPixel(w, 8, 8), s.centre) << s.what;
        EXPECT_EQ(gl::isList(5), s.action != 1) << s.what;
    }
    // callLists adds the list base to each entry.
    gl::listBase(4);
    const uint8_t one[] = {1};
    glClear(GL_COLOR_BUFFER_BIT);
    gl::callLists(1, GL_UNSIGNED_BYTE, one);
    SwapBuffers(dc);
    EXPECT_EQ(clientPixel(w, 8, 8), kBlue);
    gl::listBase(0);

    // A state list (kept small in the driver) that a list calls gives its
    // state, compiled again in place as often as it changes.
    gl::newList(10, GL_COMPILE);
    gl::callList(11);
    glRectd(-1, -1, 1, 1);
    gl::endList();
    for (int i = 0; i < 40; ++i) {
        const bool red = i % 2 == 0;
        gl::newStateList(11, GL_COMPILE);
        glColor3ub(red ? 255 : 0, 0, red ? 0 : 255);
        gl::endList();
        EXPECT_TRUE(gl::isList(11));
        glClear(GL_COLOR_BUFFER_BIT);
        gl::callList(10);
        SwapBuffers(dc);
        ASSERT_EQ(clientPixel(w, 8, 8), red ? kRed : kBlue) << "compile " << i;
    }
}

}  // namespace
}  // namespace kvgltest

namespace kvgltest {
namespace {

// Rendering into the bitmap of a memory DC (the print path), for a 32-bit
// section drawn in place and a 24-bit one kept through its shadow.
TEST_F(GlWindow, BitmapFormatsRenderIntoTheSelectedBitmap) {
    for (int bits : {32, 24}) {
        BITMAPINFO info{};
        info.bmiHeader.biWidth = 20;
        info.bmiHeader.biHeight = 10;  // bottom-up rows
        info.bmiHeader.biBitCount = static_cast<uint16_t>(bits);
        void* pixels = nullptr;
        HDC mem = CreateCompatibleDC(nullptr);
        HBITMAP section = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        ASSERT_NE(section, nullptr);
        HGDIOBJ old = SelectObject(mem, section);
        PIXELFORMATDESCRIPTOR want{};
        want.dwFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL;
        want.cColorBits = 24;
        want.cDepthBits = 32;
        const int format = ChoosePixelFormat(mem, &want);
        ASSERT_TRUE(SetPixelFormat(mem, format, &want)) << bits;
        HGLRC rc = wglCreateContext(mem);
        ASSERT_NE(rc, nullptr) << bits;
        ASSERT_TRUE(wglMakeCurrent(mem, rc)) << bits;
        pixelProjection(20, 10);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3ub(0, 0, 255);
        fillRect(0, 0, 5, 5);  // GL rows 0-4: the first rows of a bottom-up DIB
        gl::flush();
        // Row 0 of the DIB's bits is the bottom row of the picture.
        const auto* p = static_cast<const uint8_t*>(pixels);
        const int stride = DibRowBytes(20, bits), step = bits / 8;
        auto bgr = [&](int x, int row) {
            const uint8_t* q = p + row * stride + x * step;
            return uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
        };
        EXPECT_EQ(bgr(2, 0), kBlue) << bits;
        EXPECT_EQ(bgr(2, 9), kRed) << bits;
        EXPECT_EQ(bgr(10, 2), kRed) << bits;
        EXPECT_EQ(GetPixel(mem, 2, 9), RGB(0, 0, 255)) << bits;  // top-down through GDI
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(rc);
        SelectObject(mem, old);
        DeleteObject(section);
        DeleteDC(mem);
    }
}

}  // namespace
}  // namespace kvgltest

namespace kvgltest {
namespace {

TEST_F(GlWindow, SwappingAWindowThatIsNotCurrentKeepsTheCurrentContext) {
    HDC dcA, dcB;
    Hwnd a = window(16, 16, &dcA);
    Hwnd b = window(16, 16, &dcB, 100);
    HGLRC rcA = context(dcA), rcB = context(dcB);
    ASSERT_TRUE(wglMakeCurrent(dcB, rcB));
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(wglMakeCurrent(dcA, rcA));
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(SwapBuffers(dcB));  // drawn by another context, swapped from here
    EXPECT_EQ(clientPixel(b, 8, 8), 0x00FF00u);
    EXPECT_EQ(wglGetCurrentContext(), rcA);
    EXPECT_EQ(gl::currentWindow(), a);
    EXPECT_TRUE(SwapBuffers(dcA));
    EXPECT_EQ(clientPixel(a, 8, 8), kRed);
    // Deleting a context that is not current leaves the current one working.
    EXPECT_TRUE(wglDeleteContext(rcB));
    contexts_.erase(std::find(contexts_.begin(), contexts_.end(), rcB));
    EXPECT_EQ(wglGetCurrentContext(), rcA);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SwapBuffers(dcA);
    EXPECT_EQ(clientPixel(a, 8, 8), kBlue);
    // A destroyed window's DC no longer swaps.
    destroyWindow(b);
    EXPECT_FALSE(SwapBuffers(dcB));
}

}  // namespace
}  // namespace kvgltest

namespace kvgltest {
namespace {

// Seeded frames of scissored clears in colours with any alpha, presented
// whole, through swap hints (some reaching past the client area) and
// through present rectangles: after each, every surface word equals the
// back buffer's pixel there with its alpha byte cleared inside the
// presented area and is unchanged outside, and the front holds the back
// there. The larger window's areas are read back in several bands.
TEST_F(GlWindow, PresentedFramesCopyTheBackPixelForPixelWithoutAlpha) {
    auto present = [&](int kW, int kH, int areaW, int areaH) {
        HDC dc;
        Hwnd w = window(kW, kH, &dc);
        HGLRC rc = context(dc);
        ASSERT_TRUE(wglMakeCurrent(dc, rc));
        using Hint = void (*)(int, int, int, int);
        auto hint = reinterpret_cast<Hint>(wglGetProcAddress("glAddSwapHintRectWIN"));
        ASSERT_NE(hint, nullptr);
        auto readAll = [&](GLenum buffer) {
            gl::readBuffer(buffer);
            std::vector<uint8_t> rgba(size_t(kW) * kH * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            gl::readPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            gl::readBuffer(GL_BACK);
            return rgba;
        };
        auto surfaceWords = [&] {
            const Point o = clientOrigin(w);
            std::vector<uint32_t> words;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) words.push_back(windowSurface(w)->at(o.x + x, o.y + y));
            return words;
        };
        uint32_t seed = 61u;
        auto next = [&](uint32_t n) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % n;
        };
        glEnable(GL_SCISSOR_TEST);
        for (int frame = 0; frame < 12; ++frame) {
            for (int k = 0; k < 6; ++k) {
                const int x = int(next(kW)), y = int(next(kH));
                glScissor(x, y, int(next(kW - x)) + 1, int(next(kH - y)) + 1);
                glClearColor(next(256) / 255.0f, next(256) / 255.0f, next(256) / 255.0f, next(256) / 255.0f);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            // The present areas in GL coordinates, clipped as the present clips.
            std::vector<Rect> areas;
            const int how = frame % 3;
            if (how == 0) {
                areas.push_back(Rect{0, 0, kW, kH});
            } else {
                for (int k = 0; k < 2; ++k) {
                    const int x = int(next(kW + 10)) - 5, y = int(next(kH + 10)) - 5;
                    const int rw = int(next(uint32_t(areaW))) + 1, rh = int(next(uint32_t(areaH))) + 1;
                    areas.push_back(intersect(Rect{x, y, x + rw, y + rh}, Rect{0, 0, kW, kH}));
                    if (how == 1) {
                        hint(x, y, rw, rh);
                    } else {
                        ASSERT_TRUE(gl::presentRect(x, y, rw, rh));
                    }
                }
            }
            const std::vector<uint8_t> back = readAll(GL_BACK);
            std::vector<uint32_t> expected = surfaceWords();
            for (const Rect& r : areas)
                for (int gy = r.top; gy < r.bottom; ++gy)
                    for (int gx = r.left; gx < r.right; ++gx) {
                        const uint8_t* p = &back[(size_t(gy) * kW + gx) * 4];
                        expected[size_t(kH - 1 - gy) * kW + gx] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
                    }
            if (how != 2) {
                ASSERT_TRUE(SwapBuffers(dc));
            }
            EXPECT_EQ(surfaceWords(), expected) << "frame " << frame;
            const std::vector<uint8_t> front = readAll(GL_FRONT);
            for (const Rect& r : areas)
                for (int gy = r.top; gy < r.bottom; ++gy)
                    for (int gx = r.left; gx < r.right; ++gx) {
                        const size_t at = (size_t(gy) * kW + gx) * 4;
                        ASSERT_EQ(std::memcmp(&front[at], &back[at], 4), 0)
                            << "frame " << frame << " at " << gx << "," << gy;
                    }
        }
        glDisable(GL_SCISSOR_TEST);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    };
    present(97, 61, 40, 30);
    present(403, 331, 390, 320);
}

}  // namespace
}  // namespace kvgltest
