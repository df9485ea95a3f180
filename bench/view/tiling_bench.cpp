// Re-tiling arithmetic of a 4 x 5 tiling (20 frames): the grid built from
// the frames, its lines scaled to a wider client and every frame's new
// rectangle measured, beside a plain loop scaling the same 20 rectangles.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "view/tiling.h"

namespace {

struct Tiling {
    std::vector<int32_t> ids, rects;
};

Tiling fourByFive()
{
    Tiling t;
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 5; ++c) {
            // Numbered row by row: row 1, column 2 gets 401 + 5 + 2 = 408.
            t.ids.push_back(401 + r * 5 + c);
            // Each rectangle is x, y, width, height. A 192 wide frame with 4 on either side fills
            // a 200 pitch, so the tiling spans 1000 x 800.
            t.rects.insert(t.rects.end(), {4 + 200 * c, 4 + 200 * r, 192, 192});
        }
    return t;
}

void BM_RetileFourByFive(benchmark::State& state)
{
    const Tiling t = fourByFive();
    std::array<int32_t, 20> cells{};
    std::array<int32_t, 21> cols{}, rows{};
    std::array<int32_t, 4> out{};
    int64_t sum = 0;
    for (auto _ : state) {
        int32_t nc = 0, nr = 0;
        if (awTileGrid(20, t.ids.data(), t.rects.data(), 20, cells.data(), cols.data(), &nc, rows.data(), &nr) != 0) {
            state.SkipWithError("no grid");
            return;
        }
        // The lines are scaled in place, so each round must build the grid afresh; otherwise the
        // next round would scale lines that were already scaled.
        awScaleTileLines(cols.data(), nc, rows.data(), nr, 1200, 960);
        for (int32_t r = 0; r < nr; ++r)
            for (int32_t c = 0; c < nc; ++c) {
                awTileCellRect(cells.data(), cols.data(), nc, rows.data(), nr, r, c, 4, 4, out.data());
                sum += out[2];
            }
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RetileFourByFive);

void BM_PlainScaleOfTwentyRects(benchmark::State& state)
{
    const Tiling t = fourByFive();
    std::vector<int32_t> scaled(t.rects.size());
    // The old client is 5 * 200 = 1000 wide and 4 * 200 = 800 high, so both factors are 1.2.
    const double fx = 1200.0 / 1000, fy = 960.0 / 800;
    for (auto _ : state) {
        for (size_t k = 0; k < t.rects.size(); k += 4) {
            // Position and size are truncated separately: x = 204 gives 244 and width 192 gives
            // 230, a right edge of 474, where scaling the edge 396 itself would give 475.
            scaled[k] = static_cast<int32_t>(std::trunc(t.rects[k] * fx));
            scaled[k + 1] = static_cast<int32_t>(std::trunc(t.rects[k + 1] * fy));
            scaled[k + 2] = static_cast<int32_t>(std::trunc(t.rects[k + 2] * fx));
            scaled[k + 3] = static_cast<int32_t>(std::trunc(t.rects[k + 3] * fy));
        }
        benchmark::DoNotOptimize(scaled.data());
    }
}
BENCHMARK(BM_PlainScaleOfTwentyRects);

}  // namespace

BENCHMARK_MAIN();
