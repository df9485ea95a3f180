// Shared fixture of the OpenGL wrapper tests: a fresh headless window system,
// work buffer, wrapper state and services, and popups with GL.
#pragma once
// Has to stand before the GL headers, which test the macro while they are being read.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvui/gdi_window.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "materials/api.h"
#include "window/glformat.h"
#include "window/gllight.h"
#include "window/glservices.h"
#include "window/glstate.h"

namespace gltest {

using namespace kvui;

inline LResult plainProc(Hwnd h, uint32_t m, WParam w, LParam l) { return defWindowProc(h, m, w, l); }

class GlLayer : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        gl::testing::reset();
        m_adinit();
        ajwSetGlServices(nullptr);
        kv::lateTable<MaterialsApi>().install(nullptr);
        ajwResetPixelFormats();
        ajwResetGlState();
        // The accessors return references to shared state, so assigning a fresh value clears what
        // an earlier test left there.
        ajwAttrState() = GlAttrState{};
        ajwRendererState() = RendererState{};
        azerr = 0;
        WndClass c;
        c.className = "GlLayerWindow";
        c.wndProc = plainProc;
        registerClass(c);
    }
    void TearDown() override {
        // Contexts go in order: none is current any more, then they are deleted, and only then are
        // the device contexts released.
        wglMakeCurrent(nullptr, nullptr);
        for (HGLRC c : contexts_) wglDeleteContext(c);
        for (auto [w, dc] : dcs_) ReleaseDC(w, dc);
        ajwSetGlServices(nullptr);
        kv::lateTable<MaterialsApi>().install(nullptr);
        headless::reset();
        gl::testing::reset();
    }
    // Makes a new window on every call, because Win32 lets a window's pixel format be set only
    // once. The pair is kept for TearDown and for windowOf().
    HDC newDc(int width = 16, int height = 16) {
        Hwnd w = createWindowEx(0, "GlLayerWindow", "gl", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, 0, 0,
                                nullptr);
        HDC dc = GetDC(w);
        dcs_.push_back({w, dc});
        return dc;
    }
    // A window with the first chooser's format and a current context.
    HDC current(int width = 16, int height = 16) {
        HDC dc = newDc(width, height);
        // A format must be set before a context can be created for the DC. The checks are EXPECT,
        // as ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(ajwsin(dc), 0);
        HGLRC rc = nullptr;
        ajwCreateContext(dc, &rc);
        EXPECT_NE(rc, nullptr);
        contexts_.push_back(rc);
        EXPECT_EQ(ajwMakeCurrent(dc, rc), 0);
        return dc;
    }
    // Needs an earlier current() or a context added by the test; back() on an empty vector is
    // undefined.
    HGLRC lastContext() const { return contexts_.back(); }
    Hwnd windowOf(HDC dc) const {
        for (auto [w, d] : dcs_)
            if (d == dc) return w;
        return nullptr;
    }

    std::vector<HGLRC> contexts_;
    std::vector<std::pair<Hwnd, HDC>> dcs_;
};

}  // namespace gltest
