// Test helper: headless GL windows (EGL without a window-system surface,
// through the window system's headless backend); rendering tests compare
// pictures through kvtest/reference.h.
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
#include "kvtest/reference.h"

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

}  // namespace kvtest
