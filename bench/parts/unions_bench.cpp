// A projected display stream of 1,000,000 words holding 10,000 screen-
// dependent unions of six faces each (with a segment and a dropped code-0
// element between them) through abScreenUnionFilter, beside a plain copy
// loop of the same words in the same run: what resolving the unions costs
// over moving the stream.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "hlwad/stacks.h"
#include "parts/unions.h"

namespace {

constexpr int32_t kUnions = 10000;

double head(int32_t code, int32_t count)
{
    const int32_t h[2] = {code, count};
    double w = 0;
    std::memcpy(&w, h, sizeof w);
    return w;
}

const std::vector<double>& stream()
{
    static const std::vector<double> s = [] {
        std::vector<double> out;
        out.reserve(size_t(kUnions) * 100);
        for (int32_t u = 0; u < kUnions; ++u) {
            out.insert(out.end(), {head(49, 87), 0, double(u), 50});
            for (int32_t f = 0; f < 6; ++f)
                out.insert(out.end(),
                           {head(25, 13), head(8, 9), double(f), 0, 0, f + 2.0, 0, 0, double(f), 2, 0, 0, 0, 1});
            out.insert(out.end(), {head(5, 6), 0, 0, 0, 100, 0, 0, head(0, 4), 0, 0, 0, 0});
        }
        return out;
    }();
    return s;
}

bool ready()
{
    static const bool ok = [] {
        m_adinit();
        return a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
    }();
    return ok;
}

void UnionFilter(benchmark::State& state)
{
    if (!ready()) {
        state.SkipWithError("no kind tables");
        return;
    }
    const std::vector<double>& in = stream();
    std::vector<double> out(in.size());
    for (auto _ : state) {
        int32_t written = 0;
        const int32_t r =
            abScreenUnionFilter(0, 2.0, in.data(), int32_t(in.size()), out.data(), int32_t(out.size()), &written);
        if (r != 0) state.SkipWithError("filter failed");
        benchmark::DoNotOptimize(written);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(in.size()));
}
BENCHMARK(UnionFilter)->Unit(benchmark::kMillisecond);

void PlainCopy(benchmark::State& state)
{
    const std::vector<double>& in = stream();
    std::vector<double> out(in.size());
    for (auto _ : state) {
        std::copy(in.begin(), in.end(), out.begin());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(in.size()));
}
BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond);

}  // namespace
