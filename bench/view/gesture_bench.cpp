// The two-button gesture and the camera walk:
//  - 10,000 pointer offsets classified as the gesture classifies each move
//    (awGestureState) beside a bare loop of the same eight comparisons;
//  - the step of the camera walk (awmviw0, orbit family) of an axonometric
//    window, 1,000 moves a run, beside the bare turn of the camera it makes
//    (two awTurnCamera). The display services stay on their defaults: the
//    repaint of what the window shows is not part of the figure.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "hlwad/stacks.h"
#include "view/gesture2.h"
#include "view/services.h"
#include "view/table.h"
#include "view/transform.h"
#include "window/events.h"
#include "window/tables.h"

namespace {

constexpr int32_t kMoves = 10000;
constexpr int32_t kSteps = 1000;

std::vector<std::array<int32_t, 2>>& offsets()
{
    static std::vector<std::array<int32_t, 2>> o;
    if (o.empty()) {
        uint32_t seed = 12345;
        for (int32_t k = 0; k < kMoves; ++k) {
            seed = seed * 1103515245u + 12345u;
            const int32_t dx = static_cast<int32_t>((seed >> 8) % 121) - 60;
            seed = seed * 1103515245u + 12345u;
            const int32_t dy = static_cast<int32_t>((seed >> 8) % 121) - 60;
            o.push_back({dx, dy});
        }
    }
    return o;
}

void BM_GestureClassify(benchmark::State& state)
{
    const auto& o = offsets();
    for (auto _ : state) {
        int32_t sum = 0, s = 2;
        for (const auto& d : o) sum += s = awGestureState(d[0], d[1], 0, s);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_GestureClassify);

void BM_GestureClassifyBare(benchmark::State& state)
{
    const auto& o = offsets();
    for (auto _ : state) {
        int32_t sum = 0;
        for (const auto& d : o) {
            const int32_t dx = d[0], dy = d[1], ax = std::abs(dx), ay = std::abs(dy);
            int32_t s = 0;
            if (ax < 10 && ay < 10) s = 0;
            else if (4 * ax < dy) s = 1;
            else if (dy < -4 * ax) s = 0;
            else if (dx < -4 * ay) s = 3;
            else if (4 * ay < dx) s = 4;
            else s = dx < 0 ? (dy < 0 ? 5 : 6) : (dy < 0 ? 7 : 8);
            sum += s;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_GestureClassifyBare);

int32_t gMovesLeft = 0;

void registerWindow()
{
    static bool done = false;
    if (done) return;
    done = true;
    m_adinit();
    kv::view::resetAll();
    mySetPixelSize(0.25, 0.25);
    ViewWinDesc desc;
    desc.kind = 3;
    desc.func = 6;
    desc.width = 400;
    desc.height = 300;
    desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
    awRegisterWin(1, &desc);
    ViewServices s = awViewServices();
    // Moves to and fro in the drawing area, then the end of the input.
    s.readEvent = [](int32_t* source, int32_t* code) {
        *source = 401;
        *code = gMovesLeft-- > 0 ? 10 : 999;
        myEventState().mouseKeys = 3;
    };
    s.eventPos = [](int32_t, int32_t* pane, int32_t* x, int32_t* y) {
        *pane = 2;
        *x = 200 + (gMovesLeft % 2 == 0 ? 40 : -40);
        *y = 150 + (gMovesLeft % 2 == 0 ? 20 : -20);
    };
    awSetViewServices(&s);
}

void resetCamera()
{
    auto& t = kv::view::table();
    t.viewOptions[0][0] = 1;
    t.viewOptions[0][1] = 3;
    t.viewScale[0] = 0.01;
    t.viewExtents[0] = {-5000, -3750, 5000, 3750};
    t.viewFrame[0] = {0, -1000, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0};
    t.viewTarget[0] = {0, 0, 0};
    awBuildProjection(1);
}

void BM_WalkSteps(benchmark::State& state)
{
    registerWindow();
    for (auto _ : state) {
        resetCamera();
        gMovesLeft = kSteps;
        int32_t w = 1, event = 0;
        double point[3] = {0, 0, 0};
        awmviw0(0, &w, &event, point);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_WalkSteps);

void BM_WalkStepsBareTurn(benchmark::State& state)
{
    for (auto _ : state) {
        double target[3] = {0, 0, 0};
        double camera[12] = {0, -1000, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0};
        for (int32_t k = 0; k < kSteps; ++k) {
            awTurnCamera(0, target, camera, 1, k % 2 ? 0.01 : -0.01);
            awTurnCamera(0, target, camera, 2, k % 2 ? 0.02 : -0.02);
        }
        benchmark::DoNotOptimize(camera);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_WalkStepsBareTurn);

}  // namespace
