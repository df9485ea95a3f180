// Test helper: headless GL windows (EGL without a window-system surface,
// through the window system's headless backend) and the picture comparison
// of rendering tests.
//
// GlWindow makes windows and contexts on demand; GlCanvas is a 64 x 64 RGBA8
// window with a depth buffer whose context is current, with the projection
// glOrtho(0, 64, 0, 64, -1, 1), so one unit is one pixel, origin bottom left.
#pragma once
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "kvui/gdi_window.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "kvtest/glpopup.h"

namespace kvtest {

class GlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        kvui::headless::reset();
        kvui::gl::testing::reset();
        registerGlClass("GlTestWindow");
    }
    void TearDown() override {
        kvui::wglMakeCurrent(nullptr, nullptr);
        for (kvui::HGLRC c : contexts_) kvui::wglDeleteContext(c);
        for (auto [w, dc] : dcs_) kvui::ReleaseDC(w, dc);
        contexts_.clear();
        dcs_.clear();
        kvui::headless::reset();
        kvui::gl::testing::reset();
    }
    // A popup whose client area is width x height, with an RGBA8 window format and a depth buffer.
    kvui::Hwnd window(int width, int height, kvui::HDC* dc, int x = 0) {
        kvui::Hwnd w = nullptr;
        EXPECT_TRUE(glPopup("GlTestWindow", x, width, height, &w, dc));
        dcs_.push_back({w, *dc});
        return w;
    }
    kvui::HGLRC context(kvui::HDC dc) {
        kvui::HGLRC c = kvui::wglCreateContext(dc);
        if (c) contexts_.push_back(c);
        return c;
    }
    // Pixel of the client area, top-left origin, as 0xRRGGBB.
    static uint32_t clientPixel(kvui::Hwnd w, int x, int y) {
        kvui::Point o = kvui::clientOrigin(w);
        return kvui::windowSurface(w)->at(o.x + x, o.y + y) & 0xFFFFFF;
    }
    static kvui::Surface clientPicture(kvui::Hwnd w) {
        kvui::Rect c;
        kvui::getClientRect(w, &c);
        kvui::Surface out(c.width(), c.height());
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) out.set(x, y, clientPixel(w, x, y));
        return out;
    }
    // Pixel-exact ortho projection on the client area (GL coordinates).
    static void pixelProjection(int width, int height) { glPixelProjection(width, height); }
    static void fillRect(double x0, double y0, double x1, double y1) {
        glBegin(GL_QUADS);
        glVertex2d(x0, y0);
        glVertex2d(x1, y0);
        glVertex2d(x1, y1);
        glVertex2d(x0, y1);
        glEnd();
    }

    std::vector<kvui::HGLRC> contexts_;
    std::vector<std::pair<kvui::Hwnd, kvui::HDC>> dcs_;
};

// A 64 x 64 window with a current context, cleared to black.
class GlCanvas : public GlWindow {
protected:
    static constexpr int kSize = 64;
    void SetUp() override {
        GlWindow::SetUp();
        window_ = window(kSize, kSize, &dc_);
        ASSERT_TRUE(kvui::wglMakeCurrent(dc_, context(dc_)));
        pixelProjection(kSize, kSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // What was drawn, after a swap; top-left origin.
    kvui::Surface picture() {
        kvui::SwapBuffers(dc_);
        return clientPicture(window_);
    }
    // One pixel of the picture in GL coordinates (origin bottom left), 0xRRGGBB.
    uint32_t pixel(int x, int y) {
        kvui::SwapBuffers(dc_);
        return clientPixel(window_, x, kSize - 1 - y);
    }

    kvui::Hwnd window_ = nullptr;
    kvui::HDC dc_ = nullptr;
};

// Compares with a reference PNG: at most maxBad pixels may differ by more than
// tolerance in a channel. On failure writes the picture and a difference image
// (differing pixels red on grey) into a folder kept for inspection.
inline ::testing::AssertionResult matchesReference(const kvui::Surface& got, const std::string& reference,
                                                   int tolerance, int maxBad) {
    kvui::Surface want;
    if (!kvui::headless::loadPng(reference, &want))
        return ::testing::AssertionFailure() << "cannot read " << reference;
    if (want.width != got.width || want.height != got.height)
        return ::testing::AssertionFailure() << "size " << got.width << "x" << got.height << ", reference "
                                             << want.width << "x" << want.height;
    kvui::Surface diff(got.width, got.height);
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
    kvui::headless::savePng(got, where + "/got.png");
    kvui::headless::savePng(diff, where + "/diff.png");
    return ::testing::AssertionFailure() << bad << " pixels differ; picture and difference in " << where;
}

}  // namespace kvtest
