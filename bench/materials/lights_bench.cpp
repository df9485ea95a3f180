// The light table and the OpenGL lights:
//  - Apply: cjApplyGlLight of 8 lights over 4 headless 3D view windows;
//    beside it the same 8 lights set by ajwSetLight in each window's
//    context made current directly.
//  - Reload: cjReloadTable of 128 lights stored as figures; beside it a
//    plain a7ReadFigure of the same 128 figures.
//  - Fit: cjFitSymbolsEdit of the 128 lights over 8 view windows (each
//    light's figure read, fitted and written back); beside it the plain
//    read of the same figures 8 times.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "db/figureread.h"
#include "db/stream.h"
#include "hlwad/stacks.h"
#include "kvtest/glpopup.h"
#include "kvtest/scratchdb.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "materials/lights.h"
#include "view/defaultlight.h"
#include "view/table.h"
#include "window/gllight.h"

namespace {

constexpr int32_t kWindows = 4;

// Makes light i from the default element with two changes: the low integer of word 23 cycles
// through 0, 1 and 2, and word 1 grows by 100. Light 4 thus has 1 and 400.
std::vector<double> lightElement(int32_t i)
{
    std::vector<double> e(kLightWords);
    awDefaultLightElement(e.data());
    kv::db::setLowInt(&e[23], i % 3);
    e[1] = 100.0 * i;
    return e;
}

// Four 3D view windows of 64 x 48 pixels, each with its own context.
struct Views {
    // The three vectors run in parallel: index n - 1 holds the window, device context and GL
    // context of view window n.
    std::vector<kvui::Hwnd> windows;
    std::vector<kvui::HDC> dcs;
    std::vector<kvui::HGLRC> contexts;
    Views()
    {
        // The headless layer and the view table are emptied before any window is made, so windows
        // left by an earlier benchmark do not count in this one.
        kvui::headless::reset();
        m_adinit();
        kv::view::resetAll();
        kvtest::registerGlClass("LightBench");
        for (int32_t n = 1; n <= kWindows; ++n) {
            kvui::Hwnd w = nullptr;
            kvui::HDC dc = nullptr;
            kvtest::glPopup("LightBench", 0, 64, 48, &w, &dc);
            kvui::HGLRC rc = kvui::wglCreateContext(dc);
            windows.push_back(w);
            dcs.push_back(dc);
            contexts.push_back(rc);
            ViewWinDesc desc;
            desc.kind = 3;
            desc.func = 2;
            desc.width = 64;
            desc.height = 48;
            desc.frame = w;
            desc.canvas = w;
            desc.dc = dc;
            desc.context = rc;
            awRegisterWin(n, &desc);
            // Window numbers start at 1, the table's rows at 0.
            kv::view::table().viewOptions[n - 1][1] = 3;
        }
        awCurWin = 1;
    }
    ~Views()
    {
        // No context may stay current while the contexts are deleted, and the view table, which
        // was given these handles, is emptied before they go. Each context is deleted before the
        // device context it was made from is released.
        kvui::wglMakeCurrent(nullptr, nullptr);
        kv::view::resetAll();
        for (size_t i = 0; i < windows.size(); ++i) {
            kvui::wglDeleteContext(contexts[i]);
            kvui::ReleaseDC(windows[i], dcs[i]);
        }
        kvui::headless::reset();
    }
};

void ApplyToViews(benchmark::State& state)
{
    Views views;
    std::vector<std::vector<double>> lights;
    // The elements are built ahead of the loop, so only their application to the windows is timed.
    for (int32_t i = 0; i < kGlLights; ++i) lights.push_back(lightElement(i));
    for (auto _ : state)
        for (int32_t i = 0; i < kGlLights; ++i) cjApplyGlLight(i, lights[static_cast<size_t>(i)].data());
}
BENCHMARK(ApplyToViews)->Unit(benchmark::kMicrosecond);

void SetLightsDirectly(benchmark::State& state)
{
    Views views;
    std::vector<std::vector<double>> lights;
    for (int32_t i = 0; i < kGlLights; ++i) lights.push_back(lightElement(i));
    for (auto _ : state)
        for (size_t w = 0; w < views.windows.size(); ++w) {
            // ajwSetLight works on the current context, so the switch comes first. It is made once
            // per window, which gives 4 switches and 32 light calls in an iteration.
            kvui::wglMakeCurrent(views.dcs[w], views.contexts[w]);
            for (int32_t i = 0; i < kGlLights; ++i) ajwSetLight(i, lights[static_cast<size_t>(i)].data());
        }
}
BENCHMARK(SetLightsDirectly)->Unit(benchmark::kMicrosecond);

// 128 light figures in a scratch drawing, listed in the table.
struct StoredLights {
    // The destructor body runs before the members are destroyed, so the light table drops its
    // figure ids while the scratch databases still exist.
    kvtest::ScratchDatabases dbs;
    StoredLights()
    {
        kv::materials::resetLightTable();
        dbs.open("lights");
        LightTable& t = kv::materials::lightTable();
        for (int32_t i = 0; i < kLightCapacity; ++i) {
            std::vector<double> e = lightElement(i);
            int32_t figure = 0;
            // The figure id starts at 0 and is filled in by cjcpx; the table then lists it under
            // the light's index.
            cjcpx(&figure, e.data(), kLightWords);
            t.figures[i] = figure;
        }
        // Set once all figure ids are in place. The benchmarks' loops over the table run up to
        // this count.
        t.count = kLightCapacity;
    }
    ~StoredLights() { kv::materials::resetLightTable(); }
};

void ReloadTable(benchmark::State& state)
{
    StoredLights stored;
    for (auto _ : state) {
        cjReloadTable();
        benchmark::DoNotOptimize(kv::materials::lightTable().positions);
    }
}
BENCHMARK(ReloadTable)->Unit(benchmark::kMicrosecond);

void PlainRead(benchmark::State& state)
{
    StoredLights stored;
    std::vector<double> words(kLightRoom);
    const LightTable& t = kv::materials::lightTable();
    for (auto _ : state)
        for (int32_t i = 0; i < t.count; ++i) {
            // Both are reset for each figure, so a read does not carry on from the cursor of the
            // one before.
            int32_t length = 0, cursor = 0;
            a7ReadFigure(t.figures[i], words.data(), kLightRoom, &length, &cursor);
            benchmark::DoNotOptimize(words.data());
        }
}
BENCHMARK(PlainRead)->Unit(benchmark::kMicrosecond);

// Eight view windows with an axonometric frame and a 2000 x 1000 box.
void fitWindows()
{
    auto& t = kv::view::table();
    for (int32_t n = 1; n <= 8; ++n) {
        ViewWinDesc desc;
        desc.kind = 3;
        desc.func = 2;
        // Made-up handles, 0x1001 to 0x1008, that differ from window to window. No window stands
        // behind them, and the device and GL contexts are not set, so these views serve for
        // calculation and not for drawing.
        desc.frame = reinterpret_cast<kvui::Hwnd>(uintptr_t{0x1000} + static_cast<uintptr_t>(n));
        awRegisterWin(n, &desc);
        const int32_t i = n - 1;
        t.viewOptions[i] = {1, 3, 3, 2, 1, 2, 0, 0, 0};
        // An origin at zero followed by the three unit axes.
        t.viewFrame[i] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        t.depthRange[i] = {1e5, -1e5};
        // Left, bottom, right and top: 1000 - (-1000) = 2000 wide and 500 - (-500) = 1000 high.
        t.viewExtents[i] = {-1000, -500, 1000, 500};
        t.viewScale[i] = 1.0;
    }
    awCurWin = 1;
}

void FitSymbols(benchmark::State& state)
{
    kvui::headless::reset();
    m_adinit();
    // Has to come before fitWindows(), as it would wipe the views registered there.
    kv::view::resetAll();
    StoredLights stored;
    fitWindows();
    double centreView[3], centreModel[3], size = 0, offset = 0;
    for (auto _ : state)
        for (int32_t w = 1; w <= 8; ++w) cjFitSymbolsEdit(w, -2, centreView, centreModel, &size, &offset);
    // Takes the views with the made-up handles out of the table again, so that later code does not
    // meet them.
    kv::view::resetAll();
}
BENCHMARK(FitSymbols)->Unit(benchmark::kMicrosecond);

// Reads 8 * 128 = 1024 figures in an iteration, as many as FitSymbols goes through, but without
// fitting or writing.
void PlainReadEightTimes(benchmark::State& state)
{
    StoredLights stored;
    std::vector<double> words(kLightRoom);
    const LightTable& t = kv::materials::lightTable();
    for (auto _ : state)
        for (int32_t w = 1; w <= 8; ++w)
            for (int32_t i = 0; i < t.count; ++i) {
                int32_t length = 0, cursor = 0;
                a7ReadFigure(t.figures[i], words.data(), kLightRoom, &length, &cursor);
                benchmark::DoNotOptimize(words.data());
            }
}
BENCHMARK(PlainReadEightTimes)->Unit(benchmark::kMicrosecond);

}  // namespace
