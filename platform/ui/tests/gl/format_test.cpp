// Pixel formats and contexts: the synthesised table, choosing, setting once,
// and the conditions of make-current.
#include "gl_fixture.h"

namespace kvgltest {
namespace {

// Lists, chooses and sets pixel formats, and checks which contexts may be made current on which
// window. Format numbers start at 1, and 0 stands for failure or no format yet. A window needs its
// format set before a context can be created on it, and that context is refused on a window with
// another format.
TEST_F(GlWindow, TheTableOffersWindowAndBitmapFormatsOfEachDepth) {
    HDC dc;
    window(8, 8, &dc);
    PIXELFORMATDESCRIPTOR p{};
    const int n = DescribePixelFormat(dc, 1, sizeof p, &p);
    ASSERT_EQ(n, 24);  // 2 kinds x colour 32/24 x alpha 8/0 x depth 32/24/16
    // From here window is a counter hiding the fixture's window(), so the window has to be made
    // before this line.
    int window = 0, bitmap = 0;
    for (int i = 1; i <= n; ++i) {
        ASSERT_EQ(DescribePixelFormat(dc, i, sizeof p, &p), n);
        EXPECT_TRUE(p.dwFlags & PFD_GENERIC_FORMAT);
        EXPECT_TRUE(p.dwFlags & PFD_SUPPORT_OPENGL);
        EXPECT_EQ(p.iPixelType, PFD_TYPE_RGBA);
        EXPECT_TRUE(p.cColorBits == 24 || p.cColorBits == 32);
        EXPECT_TRUE(p.cAlphaBits == 0 || p.cAlphaBits == 8);
        EXPECT_TRUE(p.cDepthBits == 16 || p.cDepthBits == 24 || p.cDepthBits == 32);
        if (p.dwFlags & PFD_DOUBLEBUFFER) {
            EXPECT_TRUE(p.dwFlags & PFD_SWAP_COPY);
            EXPECT_FALSE(p.dwFlags & PFD_DRAW_TO_BITMAP);
            ++window;
        } else {
            EXPECT_TRUE(p.dwFlags & PFD_DRAW_TO_BITMAP);
            EXPECT_TRUE(p.dwFlags & PFD_DRAW_TO_WINDOW);
            ++bitmap;
        }
    }
    EXPECT_EQ(window, 12);
    EXPECT_EQ(bitmap, 12);
    EXPECT_EQ(DescribePixelFormat(dc, 0, sizeof p, &p), 0);
    EXPECT_EQ(DescribePixelFormat(dc, n + 1, sizeof p, &p), 0);
    EXPECT_EQ(DescribePixelFormat(dc, 1, 0, nullptr), n);
    EXPECT_EQ(DescribePixelFormat(nullptr, 1, sizeof p, &p), 0);
}

TEST_F(GlWindow, ChoosingTakesTheBuffersAskedForAndTheNearestDepths) {
    HDC dc;
    window(8, 8, &dc);
    struct Case {
        uint32_t flags;
        int colour, alpha, depth;
        bool doubleBuffer;
        // The third case asks for colour 16 and depth 20: no format has fewer than 24 colour bits,
        // and depths 16 and 24 are both 4 away, so the deeper one is expected.
        int gotColour, gotDepth;
    } cases[] = {
        {PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, 24, 0, 32, true, 24, 32},
        {PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, 32, 8, 16, true, 32, 16},
        {PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, 16, 0, 20, true, 24, 24},
        {PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL, 24, 0, 32, false, 24, 32},
    };
    for (const auto& c : cases) {
        // iPixelType stays 0, which is PFD_TYPE_RGBA, the type each format in the table has.
        PIXELFORMATDESCRIPTOR want{};
        want.dwFlags = c.flags;
        want.cColorBits = static_cast<uint8_t>(c.colour);
        want.cAlphaBits = static_cast<uint8_t>(c.alpha);
        want.cDepthBits = static_cast<uint8_t>(c.depth);
        const int f = ChoosePixelFormat(dc, &want);
        ASSERT_GT(f, 0);
        PIXELFORMATDESCRIPTOR got{};
        DescribePixelFormat(dc, f, sizeof got, &got);
        EXPECT_EQ((got.dwFlags & PFD_DOUBLEBUFFER) != 0, c.doubleBuffer) << c.colour << "/" << c.depth;
        EXPECT_EQ(got.cColorBits, c.gotColour) << c.colour << "/" << c.depth;
        EXPECT_EQ(got.cDepthBits, c.gotDepth) << c.colour << "/" << c.depth;
        EXPECT_EQ(got.cAlphaBits, c.alpha) << c.colour << "/" << c.depth;
    }
    PIXELFORMATDESCRIPTOR index{};
    index.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    // The table holds no colour-index format, so there is nothing to choose and the answer is 0.
    index.iPixelType = PFD_TYPE_COLORINDEX;
    EXPECT_EQ(ChoosePixelFormat(dc, &index), 0);
}

TEST_F(GlWindow, AWindowKeepsItsFirstFormatAndContextsMustMatchIt) {
    HDC dcA, dcB;
    // Created by hand because window() gives its DC a format, and this test needs windows without
    // one.
    Hwnd a = createWindowEx(0, "GlTestWindow", "a", WS_POPUP | WS_VISIBLE, 0, 0, 8, 8, nullptr, 0, 0, nullptr);
    Hwnd b = createWindowEx(0, "GlTestWindow", "b", WS_POPUP | WS_VISIBLE, 0, 0, 8, 8, nullptr, 0, 0, nullptr);
    dcA = GetDC(a);
    dcB = GetDC(b);
    dcs_.push_back({a, dcA});
    dcs_.push_back({b, dcB});
    EXPECT_EQ(wglCreateContext(dcA), nullptr);  // no format yet
    EXPECT_EQ(GetPixelFormat(dcA), 0);
    ASSERT_TRUE(SetPixelFormat(dcA, 2, nullptr));
    // Setting the same number again succeeds; another number is refused once the window has a
    // format.
    EXPECT_TRUE(SetPixelFormat(dcA, 2, nullptr));
    EXPECT_FALSE(SetPixelFormat(dcA, 3, nullptr));
    // 99 is past the 24 formats. The window b stays without a format, which the first make-current
    // below relies on.
    EXPECT_FALSE(SetPixelFormat(dcB, 99, nullptr));
    EXPECT_EQ(GetPixelFormat(dcA), 2);
    // Another DC of the same window sees the window's format.
    HDC other = GetDC(a);
    EXPECT_EQ(GetPixelFormat(other), 2);
    ReleaseDC(a, other);

    HGLRC rc = context(dcA);
    ASSERT_NE(rc, nullptr);
    EXPECT_FALSE(wglMakeCurrent(dcB, rc));  // no format on b
    // rc was made for format 2, so giving b format 4 still does not let it in.
    ASSERT_TRUE(SetPixelFormat(dcB, 4, nullptr));
    EXPECT_FALSE(wglMakeCurrent(dcB, rc));  // a different one
    EXPECT_TRUE(wglMakeCurrent(dcA, rc));
    EXPECT_EQ(wglGetCurrentContext(), rc);
    EXPECT_EQ(wglGetCurrentDC(), dcA);
    EXPECT_EQ(gl::currentWindow(), a);
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_FALSE(SwapBuffers(nullptr));

    // A refused format is not set.
    gl::testing::setRefusal([](int f) { return f == 5; });
    // A new window is needed because a and b already have their formats; 5 is a number in the
    // table, refused only by the hook above.
    Hwnd c = createWindowEx(0, "GlTestWindow", "c", WS_POPUP, 0, 0, 8, 8, nullptr, 0, 0, nullptr);
    HDC dcC = GetDC(c);
    dcs_.push_back({c, dcC});
    EXPECT_FALSE(SetPixelFormat(dcC, 5, nullptr));
    EXPECT_EQ(GetPixelFormat(dcC), 0);
}

TEST_F(GlWindow, DeletingTheCurrentContextLeavesNoneCurrent) {
    HDC dc;
    window(8, 8, &dc);
    HGLRC rc = wglCreateContext(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    // Deleted while current, without releasing it first. The handle is dead afterwards, so
    // deleting it again and making it current both fail.
    EXPECT_TRUE(wglDeleteContext(rc));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_FALSE(wglDeleteContext(rc));
    EXPECT_FALSE(wglMakeCurrent(dc, rc));
}

TEST_F(GlWindow, TheContextIsCompatibilityProfileOpenGl) {
    HDC dc;
    window(8, 8, &dc);
    HGLRC rc = context(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    // Starts at 0 so that a query that writes nothing fails the check.
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    EXPECT_TRUE(mask & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT);
    EXPECT_NE(wglGetProcAddress("glBlendEquation"), nullptr);
}

}  // namespace
}  // namespace kvgltest
