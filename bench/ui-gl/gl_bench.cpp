// Frames of a 1920 x 1080 GL window, headless: clearing and presenting,
// drawing 100,000 triangles from a display list, and the composite of the
// front attachment into the window surface alone. FrameVsBareEgl runs the
// first two beside a bare EGL program doing the same on a pbuffer of the
// same size (clear, the list, swap and wait for the frame), in one process
// on the same Mesa display: blocks of frames alternate between them, and the
// counters give each one's median CPU time per frame (all threads of the
// process) and the ratio (ours / bare).
#define GL_GLEXT_PROTOTYPES 1
#define EGL_EGLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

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

// 100,000 triangles: two per cell of a 250 x 200 grid over the window, into
// the display list being compiled.
constexpr int kCols = 250, kRows = 200;
void gridTriangles()
{
    const float cw = float(kWidth) / kCols, ch = float(kHeight) / kRows;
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
}

void BM_TrianglesFromListAndPresent(benchmark::State& state)
{
    GlWindow w;
    if (!w.rc) return state.SkipWithError("no GL context");
    gl::newList(1, GL_COMPILE);
    gridTriangles();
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

// The bare program: a pbuffer of the window's size with colour, depth and
// stencil, a context of its own and, for the triangles, its own list.
struct Bare {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint list = 0;
    bool ready = false;
    Bare()
    {
        const auto getDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getDisplay == nullptr) return;
        display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) return;
        const EGLint want[] = {EGL_SURFACE_TYPE,
                               EGL_PBUFFER_BIT,
                               EGL_RED_SIZE,
                               8,
                               EGL_GREEN_SIZE,
                               8,
                               EGL_BLUE_SIZE,
                               8,
                               EGL_ALPHA_SIZE,
                               8,
                               EGL_DEPTH_SIZE,
                               24,
                               EGL_STENCIL_SIZE,
                               8,
                               EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_BIT,
                               EGL_NONE};
        EGLConfig config = nullptr;
        EGLint n = 0;
        if (!eglChooseConfig(display, want, &config, 1, &n) || n < 1) return;
        const EGLint size[] = {EGL_WIDTH, kWidth, EGL_HEIGHT, kHeight, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, size);
        eglBindAPI(EGL_OPENGL_API);
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    }
    ~Bare()
    {
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    }
    bool ok() const { return surface != EGL_NO_SURFACE && context != EGL_NO_CONTEXT; }
    // Made current; set up the first time, with the list when asked for.
    void enter(bool triangles)
    {
        eglMakeCurrent(display, surface, surface, context);
        if (ready) return;
        ready = true;
        kvtest::glPixelProjection(kWidth, kHeight);
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        if (!triangles) return;
        list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        gridTriangles();
        glEndList();
    }
    void frame()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (list != 0) glCallList(list);
        eglSwapBuffers(display, surface);
        glFinish();
    }
};

// Process CPU time, the renderer's threads included: under load it moves
// far less than the wall clock.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return 1e3 * double(t.tv_sec) + 1e-6 * double(t.tv_nsec);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Argument 0: clear and present; 1: the 100,000 triangles too.
void BM_FrameVsBareEgl(benchmark::State& state)
{
    constexpr int kBlock = 5;
    const bool triangles = state.range(0) != 0;
    GlWindow w;
    if (!w.rc) return state.SkipWithError("no GL context");
    if (triangles) {
        gl::newList(1, GL_COMPILE);
        gridTriangles();
        gl::endList();
    }
    const EGLContext ours = eglGetCurrentContext();
    const EGLDisplay display = eglGetCurrentDisplay();
    Bare bare;
    if (!bare.ok()) return state.SkipWithError("no pbuffer");
    std::vector<double> oursMs, bareMs;
    auto block = [&](bool mine) {
        if (!mine) bare.enter(triangles);
        const double t0 = cpuMs();
        for (int i = 0; i < kBlock; ++i) {
            if (!mine) {
                bare.frame();
                continue;
            }
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            if (triangles) gl::callList(1);
            SwapBuffers(w.dc);
        }
        const double ms = (cpuMs() - t0) / kBlock;
        (mine ? oursMs : bareMs).push_back(ms);
        if (!mine) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, ours);
        return ms;
    };
    for (auto _ : state) {
        const bool oursFirst = oursMs.size() % 2 == 0;
        const double a = block(oursFirst), b = block(!oursFirst);
        state.SetIterationTime((a + b) * kBlock / 1000.0);
    }
    const double o = median(oursMs), b = median(bareMs);
    state.counters["ours_ms"] = o;
    state.counters["bare_ms"] = b;
    state.counters["ratio"] = b > 0 ? o / b : 0;
    if (triangles) state.counters["triangles"] = kCols * kRows * 2;
}
BENCHMARK(BM_FrameVsBareEgl)
    ->ArgName("triangles")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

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
