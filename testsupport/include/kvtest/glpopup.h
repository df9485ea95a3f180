// Test and benchmark helper: a headless popup window ready for GL (an RGBA8
// double-buffered window format with a depth buffer) and a pixel-exact
// projection. Needs only the window system, no test framework.
#pragma once
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include "kvui/gdi_window.h"
#include "kvui/gl.h"

namespace kvtest {

inline kvui::LResult glPlainProc(kvui::Hwnd h, uint32_t m, kvui::WParam w, kvui::LParam l) {
    return kvui::defWindowProc(h, m, w, l);
}

// Registers a window class of that name with the default window procedure.
inline void registerGlClass(const char* className) {
    kvui::WndClass c;
    c.className = className;
    c.wndProc = glPlainProc;
    kvui::registerClass(c);
}

// A visible popup whose client area is width x height at (x, 0), its DC in
// *dc; false when the pixel format cannot be set.
inline bool glPopup(const char* className, int x, int width, int height, kvui::Hwnd* window, kvui::HDC* dc) {
    using namespace kvui;
    *window = createWindowEx(0, className, "gl", WS_POPUP | WS_VISIBLE, x, 0, width, height, nullptr, 0, 0, nullptr);
    *dc = GetDC(*window);
    PIXELFORMATDESCRIPTOR want{};
    want.dwFlags = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    want.cColorBits = 32;
    want.cAlphaBits = 8;
    want.cDepthBits = 24;
    return SetPixelFormat(*dc, ChoosePixelFormat(*dc, &want), &want);
}

// One unit a pixel, origin bottom left.
inline void glPixelProjection(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

}  // namespace kvtest
