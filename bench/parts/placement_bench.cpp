// The rubber band of the part placement: 1000 steps of a mouse drag, each
// turning the frame towards the point (the direction step), taking its
// inverse and drawing the 5000 segments of a part through it as an overlay,
// beside drawing the same stream as an overlay once a step without the
// frame maths, in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/transform.h"
#include "hlwa6/matrix.h"
#include "hlwad/stacks.h"
#include "parts/placement.h"
#include "view/dispoverlay.h"

namespace {

constexpr int32_t kSegments = 5000, kSteps = 1000;

double headerWord(int32_t code, int32_t count)
{
    const int32_t h[2] = {code, count};
    double w;
    std::memcpy(&w, h, sizeof w);
    return w;
}

// 5000 segments (code 5) on a 100 x 50 grid about the origin.
std::vector<double> partStream()
{
    std::vector<double> s;
    s.reserve(size_t(kSegments) * 7);
    for (int32_t i = 0; i < kSegments; ++i) {
        const double x = (i % 100) * 10.0 - 500, y = (i / 100) * 10.0 - 250;
        s.push_back(headerWord(5, 6));
        for (double v : {x, y, 0.0, x + 8, y + 3, 40.0}) s.push_back(v);
    }
    return s;
}

void Placement_RubberBandThroughTheFrame(benchmark::State& state)
{
    m_adinit();
    const std::vector<double> stream = partStream();
    std::vector<double> work(stream.size());
    const int32_t words = int32_t(stream.size());
    const double ys[3] = {0, 1, 0}, zs[3] = {0, 0, 1};
    for (auto _ : state) {
        double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int32_t step = 0; step < kSteps; ++step) {
            const double a = step * 0.006;
            const double d[3] = {std::cos(a) * 1000, std::sin(a) * 1000, 0};
            kv::parts::frameFromDirection(frame, d, d, ys, zs, 0.001);
            double inverse[12];
            m_a6tim3(frame, inverse);
            a7TransformMatrix(inverse, stream.data(), words, work.data());
            int32_t id = 0;
            aoOverlayAdd(work.data(), words, &id);
            if (id != 0) aoOverlayErase(id);
        }
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(Placement_RubberBandThroughTheFrame)->Unit(benchmark::kMillisecond);

void Placement_SameStreamDrawnWithoutTheFrame(benchmark::State& state)
{
    m_adinit();
    const std::vector<double> stream = partStream();
    const int32_t words = int32_t(stream.size());
    for (auto _ : state) {
        for (int32_t step = 0; step < kSteps; ++step) {
            int32_t id = 0;
            aoOverlayAdd(stream.data(), words, &id);
            if (id != 0) aoOverlayErase(id);
        }
        benchmark::DoNotOptimize(stream.data());
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(Placement_SameStreamDrawnWithoutTheFrame)->Unit(benchmark::kMillisecond);

}  // namespace
