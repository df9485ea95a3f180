// The benchmarks' GL window: a headless size x size window with a current
// context, a pixel projection and the renderer started with its state lists.
#pragma once
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include "graphics/render.h"
#include "graphics/services.h"
#include "hlwad/stacks.h"
#include "kvtest/glpopup.h"
#include "kvui/gdi_window.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "window/glstate.h"

namespace kvbench {

struct RenderCanvas {
    kvui::Hwnd hwnd = nullptr;
    kvui::HDC dc = nullptr;
    kvui::HGLRC rc = nullptr;
    RenderCanvas(const char* className, int size) {
        kvui::headless::reset();
        m_adinit();
        kvtest::registerGlClass(className);
        kvtest::glPopup(className, 0, size, size, &hwnd, &dc);
        rc = kvui::wglCreateContext(dc);
        kvui::wglMakeCurrent(dc, rc);
        kvtest::glPixelProjection(size, size);
        setGraphicsServices(nullptr);
        ajStartRenderer();
        ajwTakeStateLists();
    }
    ~RenderCanvas() {
        kvui::wglMakeCurrent(nullptr, nullptr);
        kvui::wglDeleteContext(rc);
        kvui::ReleaseDC(hwnd, dc);
        kvui::headless::reset();
    }
    RenderCanvas(const RenderCanvas&) = delete;
    RenderCanvas& operator=(const RenderCanvas&) = delete;
};

}  // namespace kvbench
