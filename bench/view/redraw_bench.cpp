// The redraw of a drawing the size of a real building: the segment grid
// (kvtest/segmentgrid.h) of 1k to 64k segments in a new drawing shown in a
// plan and an axonometric window (the program's own bindings, headless),
// both windows redrawn (their lists built again, aordw, and painted,
// awRedrawWin)
// beside a bare EGL program that compiles one display list per segment
// for each of two surfaces of the windows' size and draws them, in the same
// run on the same Mesa display. Blocks of redraws alternate between the two;
// the counters give each one's median CPU time per redraw of both windows
// (all threads of the process) and the ratio (ours / bare). The same bare
// program compiling the segments into lists of 512 in turn shows what
// drawing with few lists would cost: Mesa's store of small lists scans the
// lists it holds on every compile. Filing the N
// segments one by one (each drawn into both windows as it is filed) is
// timed beside them.
#define GL_GLEXT_PROTOTYPES 1
#define EGL_EGLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "kvbench/griddrawing.h"
#include "view/drawmode.h"
#include "view/winindex.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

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

// The bare program: two pbuffers of the windows' size with colour, depth
// and stencil, one context; each redraw compiles a list per segment (or per
// chunk of segments) for each surface (a plan and a turned view) and calls
// them.
struct Bare {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surfaces[2] = {EGL_NO_SURFACE, EGL_NO_SURFACE};
    EGLContext context = EGL_NO_CONTEXT;
    GLuint lists = 0;
    GLsizei count = 0, chunk = 1;
    Bare(GLsizei n, GLsizei perList) : count(n), chunk(perList)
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
        EGLint found = 0;
        if (!eglChooseConfig(display, want, &config, 1, &found) || found < 1) return;
        const EGLint size[] = {EGL_WIDTH, kWidth, EGL_HEIGHT, kHeight, EGL_NONE};
        for (EGLSurface& s : surfaces) s = eglCreatePbufferSurface(display, config, size);
        eglBindAPI(EGL_OPENGL_API);
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    }
    ~Bare()
    {
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        for (EGLSurface s : surfaces)
            if (s != EGL_NO_SURFACE) eglDestroySurface(display, s);
    }
    bool ok() const
    {
        return surfaces[0] != EGL_NO_SURFACE && surfaces[1] != EGL_NO_SURFACE && context != EGL_NO_CONTEXT;
    }
    void redraw(const kvtest::SegmentGrid& g)
    {
        for (int v = 0; v < 2; ++v) {
            eglMakeCurrent(display, surfaces[v], surfaces[v], context);
            const GLsizei used = (count + chunk - 1) / chunk;
            if (lists == 0) lists = glGenLists(used);
            glViewport(0, 0, kWidth, kHeight);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(-5000, 5000, -3750, 3750, -10000, 10000);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            if (v == 1) {
                glRotated(-60, 1, 0, 0);
                glRotated(-30, 0, 0, 1);
            }
            glEnable(GL_DEPTH_TEST);
            for (GLsizei l = 0; l < used; ++l) {
                glNewList(lists + GLuint(l), GL_COMPILE);
                for (GLsizei i = l * chunk; i < count && i < (l + 1) * chunk; ++i) {
                    const kvtest::GridSegment& s = g.segments[size_t(i)];
                    glColor3f(1, 1, 1);
                    glBegin(GL_LINES);
                    glVertex3dv(s.a.data());
                    glVertex3dv(s.b.data());
                    glEnd();
                }
                glEndList();
            }
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            for (GLsizei l = 0; l < used; ++l) glCallList(lists + GLuint(l));
            eglSwapBuffers(display, surfaces[v]);
            glFinish();
        }
    }
};

kvbench::GridDrawing* drawing(benchmark::State& state, int32_t n)
{
    kvbench::GridDrawing& d = kvbench::GridDrawing::of(n);
    if (!d.ready()) {
        state.SkipWithError("the drawing could not be made");
        return nullptr;
    }
    return &d;
}

void BM_RedrawBothWindowsVsBareEgl(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    kvbench::GridDrawing* d = drawing(state, n);
    if (!d) return;
    const EGLDisplay display = eglGetCurrentDisplay();
    Bare bare(n, 1), chunked(n, 512);
    if (!bare.ok() || !chunked.ok()) return state.SkipWithError("no pbuffer");
    std::vector<double> oursMs, bareMs, chunkedMs;
    // Each bare program has a context of its own (lists not shared); the
    // chunked one stays out of the iteration time, which remains ours + bare.
    auto runChunked = [&] {
        const EGLContext ours = eglGetCurrentContext();
        const EGLSurface draw = eglGetCurrentSurface(EGL_DRAW), read = eglGetCurrentSurface(EGL_READ);
        const double t0 = cpuMs();
        chunked.redraw(d->grid());
        chunkedMs.push_back(cpuMs() - t0);
        eglMakeCurrent(display, draw, read, ours);
    };
    auto run = [&](bool mine) {
        const double t0 = cpuMs();
        if (mine) {
            for (const int32_t w : {kvbench::GridDrawing::kPlan, kvbench::GridDrawing::kAxonometric}) {
                aordw(w);
                awRedrawWin(w);
            }
            glFinish();
        } else {
            const EGLContext ours = eglGetCurrentContext();
            const EGLSurface draw = eglGetCurrentSurface(EGL_DRAW), read = eglGetCurrentSurface(EGL_READ);
            bare.redraw(d->grid());
            eglMakeCurrent(display, draw, read, ours);
        }
        const double ms = cpuMs() - t0;
        (mine ? oursMs : bareMs).push_back(ms);
        return ms;
    };
    for (auto _ : state) {
        const bool oursFirst = oursMs.size() % 2 == 0;
        const double a = run(oursFirst), b = run(!oursFirst);
        state.SetIterationTime((a + b) / 1000.0);
        runChunked();
    }
    const double o = median(oursMs), b = median(bareMs), c = median(chunkedMs);
    state.counters["ours_ms"] = o;
    state.counters["bare_ms"] = b;
    state.counters["ratio"] = b > 0 ? o / b : 0;
    state.counters["bare_chunked_ms"] = c;
}

void BM_FileOneByOne(benchmark::State& state)
{
    kvbench::GridDrawing* d = drawing(state, static_cast<int32_t>(state.range(0)));
    if (!d) return;
    for (auto _ : state) {
        state.PauseTiming();
        d->deleteAll();
        state.ResumeTiming();
        if (!d->fileAll()) {
            state.SkipWithError("a segment was refused");
            break;
        }
    }
}

}  // namespace

// Registered size by size, so that each drawing is filed once.
int main(int argc, char** argv)
{
    using benchmark::RegisterBenchmark;
    for (const int64_t n : {1000, 4000, 16000, 64000}) {
        const std::string s = "/" + std::to_string(n);
        RegisterBenchmark(("RedrawBothWindowsVsBareEgl" + s).c_str(), BM_RedrawBothWindowsVsBareEgl)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(n >= 16000 ? 3 : 7);
        RegisterBenchmark(("FileOneByOne" + s).c_str(), BM_FileOneByOne)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
