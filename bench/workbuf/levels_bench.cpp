// The cost of a routine's work-buffer level: open, take, (give back), close.
#include <benchmark/benchmark.h>

#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

namespace {

struct Stacks {
    Stacks() { m_adinit(); }
    ~Stacks() { m_adterm(); }
};

// Open a named level, take n ints and close it.
void BM_OpenTakeClose(benchmark::State& state) {
    Stacks stacks;
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        m_adowbn("bmlevel");
        int32_t* area = nullptr;
        m_adgwbi(n, &area);
        benchmark::DoNotOptimize(area);
        m_adcwbn("bmlevel");
    }
}
BENCHMARK(BM_OpenTakeClose)->Arg(16)->Arg(4096)->Arg(1 << 20);

// The same through the scoped guard, with one take of each kind and a give-back.
void BM_ScopedLevelMixedTakes(benchmark::State& state) {
    Stacks stacks;
    for (auto _ : state) {
        kv::WorkLevel level("bmmixed");
        int32_t* ints = nullptr;
        double* doubles = nullptr;
        float* floats = nullptr;
        m_adgwbi(7, &ints);
        m_adgwbd(5, &doubles);
        m_adgwbf(100, &floats);
        m_adfwb(40);
        benchmark::DoNotOptimize(ints);
        benchmark::DoNotOptimize(doubles);
        benchmark::DoNotOptimize(floats);
    }
}
BENCHMARK(BM_ScopedLevelMixedTakes);

// Levels nested depth deep, as in a chain of calls, each taking a small area.
void BM_NestedLevels(benchmark::State& state) {
    Stacks stacks;
    const auto depth = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < depth; ++i) {
            m_adowbn("bmnest");
            int32_t* area = nullptr;
            m_adgwbi(32, &area);
            benchmark::DoNotOptimize(area);
        }
        for (int i = 0; i < depth; ++i) m_adcwbn("bmnest");
    }
    state.SetItemsProcessed(state.iterations() * depth);
}
BENCHMARK(BM_NestedLevels)->Arg(10)->Arg(100);

// A byte-stack level for character work.
void BM_ByteOpenTakeClose(benchmark::State& state) {
    Stacks stacks;
    for (auto _ : state) {
        m_adobnc("bmbytes");
        char* text = nullptr;
        m_adgwbc(256, &text);
        benchmark::DoNotOptimize(text);
        m_adcbnc("bmbytes");
    }
}
BENCHMARK(BM_ByteOpenTakeClose);

// The first pass over fresh memory commits pages; later passes reuse them.
void BM_FirstUseCommitsPages(benchmark::State& state) {
    for (auto _ : state) {
        m_adinit();
        m_adowbn("bmfresh");
        int32_t* area = nullptr;
        m_adgwbi(1 << 20, &area);   // 4 MiB: 1024 pages committed at once
        benchmark::DoNotOptimize(area);
        m_adcwbn("bmfresh");
        m_adterm();
    }
}
BENCHMARK(BM_FirstUseCommitsPages);

}  // namespace
