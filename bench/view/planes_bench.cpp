// Registered work planes and grid spans: awPlaneListNewName over a list of
// 10,000 named entries; awSetGridSpan over 40 model windows (scope every
// window, so each grid is rebuilt or taken down) beside 40 bare
// awRefreshGrid calls on the same windows, and those with the axes.
#include <benchmark/benchmark.h>

#include <string>

#include "hlwad/stacks.h"
#include "view/overlayhooks.h"
#include "view/planelist.h"
#include "view/planemenu.h"
#include "view/services.h"
#include "view/table.h"
#include "view/workplane.h"

namespace {

constexpr int32_t kWindows = 40;
int32_t gNextKey = 1;

void BM_PlaneListNewName(benchmark::State& state)
{
    awPlaneListFree();
    const double plane[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int32_t k = 0; k < 10000; ++k) {
        int32_t n = 0;
        awPlaneListPut(&n, plane);
        const std::string name = "任意" + std::to_string(k % 997);
        awPlaneListSetName(n, name.c_str(), -1);
    }
    char buffer[16];
    int32_t length = 0;
    for (auto _ : state) {
        awPlaneListNewName(buffer, 16, &length);
        benchmark::DoNotOptimize(length);
    }
    awPlaneListFree();
}
BENCHMARK(BM_PlaneListNewName);

// 40 model windows of one drawing with 3D display, the first current; the
// display of the grid items only hands out keys.
bool start()
{
    m_adinit();
    kv::view::resetAll();
    ViewServices s{};
    kv::view::TempFigureHooks tempDoubles{};
    tempDoubles.aodpt1 = [](int32_t, const double*, int32_t words, int32_t, int32_t* key, int32_t* box) -> int32_t {
        if (words > 0 && *key == 0) *key = gNextKey++;
        box[0] = 1;
        return 0;
    };
    tempDoubles.aoDrawKeyList = [](int32_t, const int32_t*, int32_t) {};
    s.awGetScopeAll = [] { return int32_t{1}; };
    awSetViewServices(&s);
    kv::view::setTempFigureHooks(&tempDoubles);
    for (int32_t n = 1; n <= kWindows; ++n) {
        ViewWinDesc desc;
        desc.kind = 3;
        desc.func = 6;
        desc.width = 200;
        desc.height = 100;
        desc.drawingSlot = 1;
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1000 + n));
        if (awRegisterWin(n, &desc) != 0) return false;
        kv::view::table().viewOptions[n - 1][1] = 3;
        kv::view::table().workPlaneState[n - 1] = 1;
        kv::view::table().workPlaneAxis[n - 1] = 1;
    }
    awCurWin = 1;
    return true;
}

void BM_GridSpanEveryWindow(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no windows");
        return;
    }
    int32_t span = 1;
    for (auto _ : state) {
        span = span % 4 + 1;
        awSetGridSpan(0, 1, span);
    }
}
BENCHMARK(BM_GridSpanEveryWindow);

void BM_BareGridRefresh(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no windows");
        return;
    }
    for (auto _ : state)
        for (int32_t n = 1; n <= kWindows; ++n) benchmark::DoNotOptimize(awRefreshGrid(n));
}
BENCHMARK(BM_BareGridRefresh);

// What each window of the span change does besides: its axes rebuilt too.
void BM_BareGridAndAxes(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no windows");
        return;
    }
    for (auto _ : state)
        for (int32_t n = 1; n <= kWindows; ++n) {
            benchmark::DoNotOptimize(awRefreshGrid(n));
            awRefreshAxes(n);
        }
}
BENCHMARK(BM_BareGridAndAxes);

}  // namespace

BENCHMARK_MAIN();
