// A headless GL window with a pixel format and a current context, and the
// picture comparison of rendering tests.
#pragma once
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <string>

#include "kvtest/tempdir.h"
#include "kvui/gdi_window.h"
#include "kvui/gl.h"
#include "kvui/headless.h"

namespace kvgltest {
using namespace kvui;

inline LResult plainProc(Hwnd h, uint32_t m, WParam w, LParam l) { return defWindowProc(h, m, w, l); }

class GlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        gl::testing::reset();
        WndClass c;
        c.className = "GlTestWindow";
        c.wndProc = plainProc;
        registerClass(c);
    }
    void TearDown() override {
        wglMakeCurrent(nullptr, nullptr);
        for (HGLRC c : contexts_) wglDeleteContext(c);
        for (auto [w, dc] : dcs_) ReleaseDC(w, dc);
        headless::reset();
        gl::testing::reset();
    }
    // A popup whose client area is width x height, with the first window format.
    Hwnd window(int width, int height, HDC* dc, int x = 0) {
        Hwnd w = createWindowEx(0, "GlTestWindow", "gl", WS_POPUP | WS_VISIBLE, x, 0, width, height, nullptr, 0, 0,
                                nullptr);
        *dc = GetDC(w);
        dcs_.push_back({w, *dc});
        PIXELFORMATDESCRIPTOR want{};
        want.dwFlags = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
        want.cColorBits = 32;
        want.cDepthBits = 24;
        EXPECT_TRUE(SetPixelFormat(*dc, ChoosePixelFormat(*dc, &want), &want));
        return w;
    }
    HGLRC context(HDC dc) {
        HGLRC c = wglCreateContext(dc);
        if (c) contexts_.push_back(c);
        return c;
    }
    // Pixel of the client area, top-left origin, as 0xRRGGBB.
    static uint32_t clientPixel(Hwnd w, int x, int y) {
        Point o = clientOrigin(w);
        return windowSurface(w)->at(o.x + x, o.y + y) & 0xFFFFFF;
    }
    static Surface clientPicture(Hwnd w) {
        Rect c;
        getClientRect(w, &c);
        Surface out(c.width(), c.height());
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) out.set(x, y, clientPixel(w, x, y));
        return out;
    }
    // Pixel-exact ortho projection on the client area (GL coordinates).
    static void pixelProjection(int width, int height) {
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, width, 0, height, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    static void fillRect(double x0, double y0, double x1, double y1) {
        glBegin(GL_QUADS);
        glVertex2d(x0, y0);
        glVertex2d(x1, y0);
        glVertex2d(x1, y1);
        glVertex2d(x0, y1);
        glEnd();
    }

    std::vector<HGLRC> contexts_;
    std::vector<std::pair<Hwnd, HDC>> dcs_;
};

// Compares with a reference PNG: at most maxBad pixels may differ by more than
// tolerance in a channel. On failure writes the picture and a difference image
// (differing pixels red on grey) into a folder kept for inspection.
inline ::testing::AssertionResult matchesReference(const Surface& got, const std::string& reference, int tolerance,
                                                   int maxBad) {
    Surface want;
    if (!headless::loadPng(reference, &want)) return ::testing::AssertionFailure() << "cannot read " << reference;
    if (want.width != got.width || want.height != got.height)
        return ::testing::AssertionFailure() << "size " << got.width << "x" << got.height << ", reference "
                                             << want.width << "x" << want.height;
    Surface diff(got.width, got.height);
    int bad = 0;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            const uint32_t a = got.at(x, y), b = want.at(x, y);
            bool off = false;
            for (int sh : {0, 8, 16}) off |= std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF)) > tolerance;
            bad += off;
            diff.set(x, y, off ? 0xFF0000u : 0x808080u);
        }
    if (bad <= maxBad) return ::testing::AssertionSuccess();
    char dir[] = "/tmp/kvgl-diff-XXXXXX";
    std::string where = mkdtemp(dir) ? dir : "/tmp";
    headless::savePng(got, where + "/got.png");
    headless::savePng(diff, where + "/diff.png");
    return ::testing::AssertionFailure() << bad << " pixels differ; picture and difference in " << where;
}

}  // namespace kvgltest
