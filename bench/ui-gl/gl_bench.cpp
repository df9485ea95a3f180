// Frames of a 1920 x 1080 GL window, headless: clearing and presenting,
// drawing 100,000 triangles from a display list, and the composite of the
// front attachment into the window surface alone.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include "kvui/gdi_window.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "kvtest/glpopup.h"

namespace {
using namespace kvui;

constexpr int kWidth = 1920, kHeight = 1080;

struct GlWindow {
    Hwnd hwnd = nullptr;
    HDC dc = nullptr;
    HGLRC rc = nullptr;
    GlWindow() {
        headless::reset();
        kvtest::registerGlClass("GlBench");
        kvtest::glPopup("GlBench", 0, kWidth, kHeight, &hwnd, &dc);
        rc = wglCreateContext(dc);
        wglMakeCurrent(dc, rc);
        kvtest::glPixelProjection(kWidth, kHeight);
        glClearColor(0.2f, 0.3f, 0.4f, 1);
    }
    ~GlWindow() {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(rc);
        ReleaseDC(hwnd, dc);
        headless::reset();
    }
};

void BM_ClearAndPresent(benchmark::State& state) {
    GlWindow w;
    if (!w.rc) return state.SkipWithError("no GL context");
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SwapBuffers(w.dc);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TrianglesFromListAndPresent(benchmark::State& state) {
    GlWindow w;
    if (!w.rc) return state.SkipWithError("no GL context");
    // 100,000 triangles: two per cell of a 250 x 200 grid over the window.
    constexpr int kCols = 250, kRows = 200;
    const float cw = float(kWidth) / kCols, ch = float(kHeight) / kRows;
    gl::newList(1, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const float x = c * cw, y = r * ch;
            glColor3ub(static_cast<GLubyte>(c), static_cast<GLubyte>(r), 128);
            glVertex2f(x, y);
            glVertex2f(x + cw, y);
            glVertex2f(x, y + ch);
            glColor3ub(128, static_cast<GLubyte>(c), static_cast<GLubyte>(r));
            glVertex2f(x + cw, y);
            glVertex2f(x + cw, y + ch);
            glVertex2f(x, y + ch);
        }
    glEnd();
    gl::endList();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl::callList(1);
        SwapBuffers(w.dc);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = kCols * kRows * 2;
}
BENCHMARK(BM_TrianglesFromListAndPresent)->Unit(benchmark::kMillisecond)->UseRealTime();

// The composite alone: a flush while drawing to the front copies the front
// attachment into the window surface and nothing else.
void BM_CompositeOnly(benchmark::State& state) {
    GlWindow w;
    if (!w.rc) return state.SkipWithError("no GL context");
    glClear(GL_COLOR_BUFFER_BIT);
    gl::drawBuffer(GL_FRONT);
    for (auto _ : state) gl::flush();
    gl::drawBuffer(GL_BACK);
}
BENCHMARK(BM_CompositeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
