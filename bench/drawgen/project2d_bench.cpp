// The 2D projection of the hidden-line passes over a view-space stream of
// 100,000 elements (segments, polylines, circles, arcs and faces), beside the
// figure store's own projection of the same stream through the identity
// frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "db/kindtables.h"
#include "db/projection.h"
#include "drawgen/project2d.h"
#include "hlwad/stacks.h"
#include "kvtest/streambuilder.h"

namespace {

constexpr int32_t kElements = 100000;

// Only the type tables are needed here; no drawing is opened. The result of the first call is kept
// for both benchmarks.
bool ready()
{
    static const bool loaded = [] {
        m_adinit();
        return a7ReadTypeTables(KV_KIND_TABLES, -1) == 0;
    }();
    return loaded;
}

const std::vector<double>& viewStream()
{
    static const std::vector<double> stream = [] {
        kvtest::StreamBuilder b;
        // Each step adds five elements, one of each sort, so 20,000 steps make the 100,000.
        for (int32_t i = 0; i < kElements / 5; ++i) {
            // The remainder and the integer division lay the steps out in rows of 100, with z
            // cycling from -3 to 3. Step 12345 stands at x 45, y 123, z 1.
            const double x = i % 100, y = i / 100, z = (i % 7) - 3;
            b.seg({x, y, z}, {x + 1, y, z + 1});
            b.poly(6, {x, y, z, x + 0.5, y + 0.5, z, x + 1, y, z});
            b.circle({x + 1, y, z}, {x, y, z}, 1, {0, 0, 1});
            b.arc({x + 1, y, z}, {x, y + 1, z}, {x, y, z}, 1, {0, 0, -1});
            b.faceN(25, 8, {x, y, z, x + 1, y, z, x + 1, y + 1, z, x, y + 1, z}, {0, 0, 1});
        }
        return b.build();
    }();
    return stream;
}

void BM_Project2D(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    const std::vector<double>& in = viewStream();
    // As long as the input and allocated once, so the loop times the projection and not the
    // allocation.
    std::vector<double> out(in.size());
    for (auto _ : state) {
        int32_t n = 0;
        if (bhProject2D(in.data(), static_cast<int32_t>(in.size()), out.data(), static_cast<int32_t>(out.size()), &n) !=
            0)
            return state.SkipWithError("projection failed");
        benchmark::DoNotOptimize(out.data());
    }
    // Both benchmarks count items the same way, so their rates in elements per second can be
    // compared directly.
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_Project2D)->Unit(benchmark::kMillisecond);

void BM_TransformStreamIdentity(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    const std::vector<double>& in = viewStream();
    std::vector<double> out(in.size());
    // The frame is an origin followed by its three axes: 0, 0, 0, then 1, 0, 0, then 0, 1, 0, then
    // 0, 0, 1. The coordinates therefore come out unchanged, and what is timed is the walk over
    // the stream.
    static constexpr double kIdentity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (auto _ : state) {
        int32_t n = 0;
        if (a7TransformStream(kIdentity, in.data(), static_cast<int32_t>(in.size()), out.data(),
                              static_cast<int32_t>(out.size()), &n) != 0)
            return state.SkipWithError("transform failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_TransformStreamIdentity)->Unit(benchmark::kMillisecond);

}  // namespace
