// Texture images redrawn in memory:
//  - Stretch: bcStretchImage of a 2048 x 2048 24-bit image element to
//    512 x 512 (nearest sampling, in place); beside it a plain nearest
//    sampling loop over the same pixels into another buffer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "kvimage/pixels.h"
#include "materials/teximage.h"

namespace {

constexpr int32_t kSide = 2048, kTarget = 512;

std::vector<double> element()
{
    kvimage::Bytes dib = kvimage::newDib(kSide, kSide, 24);
    for (size_t i = 40; i < dib.size(); ++i) dib[i] = static_cast<uint8_t>(i * 31);
    std::vector<double> e(1 + (dib.size() + 7) / 8, 0.0);
    const int32_t h[2] = {110, static_cast<int32_t>(e.size() - 1)};
    std::memcpy(e.data(), h, sizeof h);
    std::memcpy(e.data() + 1, dib.data(), dib.size());
    return e;
}

void Stretch(benchmark::State& state)
{
    const std::vector<double> source = element();
    std::vector<double> work(source.size());
    for (auto _ : state) {
        std::memcpy(work.data(), source.data(), source.size() * 8);
        int32_t words = 0;
        bcRedrawImage24(work.data(), static_cast<int32_t>(work.size()), &words, 0, 0, kSide, kSide, kTarget, kTarget);
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(Stretch)->Unit(benchmark::kMillisecond);

void PlainNearest(benchmark::State& state)
{
    const std::vector<double> source = element();
    std::vector<double> work(source.size());
    const size_t stride = kSide * 3, outStride = kTarget * 3;
    std::vector<uint8_t> out(outStride * kTarget);
    for (auto _ : state) {
        std::memcpy(work.data(), source.data(), source.size() * 8);
        const auto* px = reinterpret_cast<const uint8_t*>(work.data() + 1) + 40;
        for (int32_t y = 0; y < kTarget; ++y) {
            const uint8_t* row = px + size_t(y * kSide / kTarget) * stride;
            uint8_t* o = out.data() + size_t(y) * outStride;
            for (int32_t x = 0; x < kTarget; ++x) std::memcpy(o + x * 3, row + size_t(x * kSide / kTarget) * 3, 3);
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(PlainNearest)->Unit(benchmark::kMillisecond);

}  // namespace
