// An empty frame of a 1920 x 1080 view (clear, then the view's present)
// beside a bare EGL program doing the same on a surface of the same size:
// clear, swap and wait for the frame. Both run in one process on the same
// Mesa display; blocks of frames alternate between them, and the counters
// give each one's median CPU time per frame (all threads of the process),
// the ratio (ours / bare) and what a present adds to a frame (ours - bare).
// The clear's CPU time moves with the machine's load far more than what a
// present adds; LP_NUM_THREADS=1 steadies it. The second run looks at the
// window's pixels after each frame, as a display showing every frame does,
// so the frame is read back into the window surface too.
#define GL_GLEXT_PROTOTYPES 1
#define EGL_EGLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "hlwad/stacks.h"
#include "kvtest/glpopup.h"
#include "kvui/gdi_window.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "view/glbind.h"
#include "view/table.h"

namespace {
using namespace kvui;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kBlock = 10;

struct View {
    Hwnd hwnd = nullptr;
    HDC dc = nullptr;
    HGLRC rc = nullptr;
    View()
    {
        headless::reset();
        m_adinit();
        kv::view::resetAll();
        kvtest::registerGlClass("PresentBench");
        kvtest::glPopup("PresentBench", 0, kWidth, kHeight, &hwnd, &dc);
        rc = wglCreateContext(dc);
        ViewWinDesc desc;
        desc.width = kWidth;
        desc.height = kHeight;
        desc.frame = desc.canvas = hwnd;
        desc.dc = dc;
        desc.context = rc;
        awRegisterWin(1, &desc);
        wglMakeCurrent(dc, rc);
        glClearColor(0.2f, 0.3f, 0.4f, 1);
    }
    ~View()
    {
        kv::view::resetAll();
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(rc);
        ReleaseDC(hwnd, dc);
        headless::reset();
    }
    void frame(bool look)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        awSwapRect(1, 0, 0, kWidth, kHeight);
        if (look) benchmark::DoNotOptimize(windowSurface(hwnd)->at(kWidth / 2, kHeight / 2));
    }
};

// The bare program: a pbuffer of the window's size with colour, depth and
// stencil, and a context of its own.
struct Bare {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    Bare()
    {
        auto getDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getDisplay) return;
        display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) return;
        const EGLint want[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                               EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
                               EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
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
    void enter()
    {
        eglMakeCurrent(display, surface, surface, context);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.2f, 0.3f, 0.4f, 1);
    }
    void frame()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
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

void BM_EmptyFrameVsBareEgl(benchmark::State& state)
{
    const bool look = state.range(0) != 0;
    View v;
    if (!v.rc) return state.SkipWithError("no GL context");
    Bare bare;
    if (!bare.ok()) return state.SkipWithError("no pbuffer");
    const EGLContext ours = eglGetCurrentContext();
    const EGLDisplay display = eglGetCurrentDisplay();
    std::vector<double> oursMs, bareMs;
    auto block = [&](bool mine) {
        if (!mine) bare.enter();
        const double t0 = cpuMs();
        for (int i = 0; i < kBlock; ++i) mine ? v.frame(look) : bare.frame();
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
    state.counters["added_ms"] = o - b;
}
BENCHMARK(BM_EmptyFrameVsBareEgl)
    ->ArgName("looked_at")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(31);

}  // namespace
