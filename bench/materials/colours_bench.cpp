// The colour table reads of the drawing loops: one entry of bcGetPaletteColors
// and a nearest-colour search, each beside the plain read and scan they stand
// for (a copy out of an array, a linear scan of 96 entries).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "materials/colours.h"

namespace {

void fill()
{
    std::array<int32_t, 3 * 128> entries{};
    // Gives 128 varied colours with components from 0 to 255: entry 0 is (0, 37, 74), entry 1 is
    // (111, 148, 185), and i = 7 wraps to 259 % 256 = 3.
    for (int32_t i = 0; i < 3 * 128; ++i) entries[static_cast<size_t>(i)] = (i * 37) % 256;
    bcPutPaletteColors("NORIXCOL", 0, 128, entries.data());
}

void OneEntry(benchmark::State& state)
{
    fill();
    int32_t rgb[3];
    int32_t n = 0;
    for (auto _ : state) {
        bcGetPaletteColors("NORIXCOL", n, 1, rgb);
        benchmark::DoNotOptimize(rgb);
        // Steps through the 128 entries that fill() wrote and returns to 0 after 127.
        n = (n + 1) & 127;
    }
}
BENCHMARK(OneEntry)->Iterations(10000000);

void PlainRead(benchmark::State& state)
{
    std::array<int32_t, 3 * 128> table{};
    for (int32_t i = 0; i < 3 * 128; ++i) table[static_cast<size_t>(i)] = (i * 37) % 256;
    int32_t rgb[3];
    int32_t n = 0;
    for (auto _ : state) {
        // Hands the table's address to the benchmark library, so the compiler cannot work out the
        // reads in advance.
        benchmark::DoNotOptimize(table.data());
        for (int k = 0; k < 3; ++k) rgb[k] = table[static_cast<size_t>(3 * n + k)];
        benchmark::DoNotOptimize(rgb);
        n = (n + 1) & 127;
    }
}
BENCHMARK(PlainRead)->Iterations(10000000);

void Nearest(benchmark::State& state)
{
    fill();
    float rgb[3] = {0.3f, 0.6f, 0.9f};
    int32_t out = 0;
    for (auto _ : state) {
        bcNearestColor(rgb, &out);
        benchmark::DoNotOptimize(out);
        // Red creeps up by 0.001 and restarts at 0 once past 0.99, so successive searches ask for
        // different colours.
        rgb[0] = rgb[0] > 0.99f ? 0.0f : rgb[0] + 0.001f;
    }
}
BENCHMARK(Nearest)->Iterations(10000000);

void PlainScan(benchmark::State& state)
{
    std::array<int32_t, 3 * 96> list{};
    for (int32_t i = 0; i < 3 * 96; ++i) list[static_cast<size_t>(i)] = (i * 37) % 256;
    // The starting colour of Nearest on a scale of 255, fractions dropped: 0.3 gives 76, 0.6 gives
    // 153 and 0.9 gives 229.
    int32_t c[3] = {76, 153, 229};
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.data());
        // Above any distance that can occur: three components differing by 255 give 3 * 65025 =
        // 195075.
        int64_t best = 1 << 30;
        int32_t index = 0;
        for (int32_t i = 0; i < 96; ++i) {
            const int32_t* e = &list[static_cast<size_t>(3 * i)];
            const int64_t d = int64_t{e[0] - c[0]} * (e[0] - c[0]) + int64_t{e[1] - c[1]} * (e[1] - c[1]) +
                              int64_t{e[2] - c[2]} * (e[2] - c[2]);
            // The strict comparison keeps the lowest index when two entries are equally near.
            if (d < best) best = d, index = i;
        }
        benchmark::DoNotOptimize(index);
        c[0] = (c[0] + 1) & 255;
    }
}
BENCHMARK(PlainScan)->Iterations(10000000);

}  // namespace
