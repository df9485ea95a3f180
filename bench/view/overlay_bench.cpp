// Model display's overlay list on an 800 x 600 view: a 100-segment figure
// added as an overlay, erased in the batching mode and the screen brought up
// to date by aosdmd (0), in the OpenGL back end (front buffer, swap to
// erase) and in the screen back end (pixel records), beside a bare
// ajwDrawOverlay of the same expanded records. The difference is what the
// list, the conversion and the expansion cost.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/expand.h"
#include "graphics/render.h"
#include "hlwad/stacks.h"
#include "kvtest/glpopup.h"
#include "kvui/gdi_window.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "view/cursor.h"
#include "view/dispoverlay.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/services.h"
#include "view/table.h"
#include "view/transform.h"
#include "window/glservices.h"
#include "window/glstate.h"

namespace {
using namespace kvui;

constexpr int kWidth = 800, kHeight = 600;

// 100 segments around the view's centre.
std::vector<double> figure()
{
    std::vector<double> s;
    for (int i = 0; i < 100; ++i) {
        const int32_t h[2] = {5, 6};
        double w;
        std::memcpy(&w, h, 8);
        const double a = i * 0.0628;
        s.insert(s.end(), {w, 0, 0, 0, 15000 * std::cos(a), 15000 * std::sin(a), 0});
    }
    return s;
}

struct View {
    Hwnd hwnd = nullptr;
    HDC dc = nullptr;
    HGLRC rc = nullptr;
    explicit View(int32_t screen)
    {
        headless::reset();
        m_adinit();
        kv::view::resetAll();
        kvview::keySetResetAll();
        kvview::overlayReset();
        ajwSetGlServices(nullptr);
        ajStartRenderer();
        kvtest::registerGlClass("OverlayBench");
        kvtest::glPopup("OverlayBench", 0, kWidth, kHeight, &hwnd, &dc);
        rc = wglCreateContext(dc);
        ViewWinDesc desc;
        desc.width = kWidth;
        desc.height = kHeight;
        desc.frame = desc.canvas = hwnd;
        desc.dc = dc;
        desc.context = rc;
        awRegisterWin(2, &desc);
        awCurWin = 2;
        kv::view::table().viewExtents[1] = {-24000, -18000, 24000, 18000};
        awBuildProjection(2);
        awSetViewServices(nullptr);
        awSetOverlayItemMode(screen);
        awSelectGL(2, 0);
    }
    ~View()
    {
        awSetOverlayItemMode(kv::view::kOverlayItemsGl);
        kvview::overlayReset();
        kv::view::resetAll();
        kvview::keySetResetAll();
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(rc);
        ReleaseDC(hwnd, dc);
        headless::reset();
    }
};

void addEraseRedraw(benchmark::State& state, int32_t screen)
{
    View view(screen);
    const std::vector<double> s = figure();
    int32_t keep = 0;  // one item stays, so the redraw has work
    if (aoOverlayAdd(s.data(), static_cast<int32_t>(s.size()), &keep) != 0 || keep == 0)
        state.SkipWithError("aoOverlayAdd failed");
    for (auto _ : state) {
        int32_t id = 0;
        aoOverlayAdd(s.data(), static_cast<int32_t>(s.size()), &id);
        aosdmd(1);
        aoOverlayErase(id);
        aosdmd(0);
    }
    state.counters["items"] = static_cast<double>(kvview::overlayItems().size());
}

void BM_OverlayOpenGl(benchmark::State& state) { addEraseRedraw(state, 0); }
BENCHMARK(BM_OverlayOpenGl)->Unit(benchmark::kMicrosecond);

void BM_OverlayScreenRecords(benchmark::State& state) { addEraseRedraw(state, 1); }
BENCHMARK(BM_OverlayScreenRecords)->Unit(benchmark::kMicrosecond);

void BM_BareOverlaySameFigure(benchmark::State& state)
{
    View view(0);
    const std::vector<double> s = figure();
    std::vector<double> expanded(4 * s.size() + 100);
    int32_t words = 0;
    if (agExpand(s.data(), static_cast<int32_t>(s.size()), expanded.data(), static_cast<int32_t>(expanded.size()),
                 &words) != 0)
        state.SkipWithError("agExpand failed");
    awSelectGL(2, 0);
    for (auto _ : state) ajwDrawOverlay(0, 0, reinterpret_cast<const int32_t*>(expanded.data()), 2 * words);
    state.counters["words"] = words;
}
BENCHMARK(BM_BareOverlaySameFigure)->Unit(benchmark::kMicrosecond);

}  // namespace
