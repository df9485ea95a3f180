// b0KeySetAdd filling a set of 200000 random keys (one key per call, as the
// notices add related records) beside std::set of the same keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "edit/notice.h"

namespace {

std::vector<int32_t> randomKeys(size_t n)
{
    std::mt19937 random(42);
    std::uniform_int_distribution<int32_t> key(1, 50000000);
    std::vector<int32_t> keys(n);
    for (auto& k : keys) k = key(random);
    return keys;
}

void KeySetAdd(benchmark::State& state)
{
    const auto keys = randomKeys(static_cast<size_t>(state.range(0)));
    std::vector<int32_t> set(keys.size());
    for (auto _ : state) {
        int32_t count = 0;
        for (int32_t k : keys) b0KeySetAdd(set.data(), static_cast<int32_t>(set.size()), &count, &k, 1);
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(KeySetAdd)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void StdSetInsert(benchmark::State& state)
{
    const auto keys = randomKeys(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::set<int32_t> set;
        for (int32_t k : keys) set.insert(k);
        benchmark::DoNotOptimize(set.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StdSetInsert)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// Keys added in one call: the sorted batch inserts at the tail.
void KeySetAddSortedBatch(benchmark::State& state)
{
    auto keys = randomKeys(static_cast<size_t>(state.range(0)));
    std::sort(keys.begin(), keys.end());
    std::vector<int32_t> set(keys.size());
    for (auto _ : state) {
        int32_t count = 0;
        b0KeySetAdd(set.data(), static_cast<int32_t>(set.size()), &count, keys.data(), static_cast<int32_t>(keys.size()));
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(KeySetAddSortedBatch)->Arg(200000)->Unit(benchmark::kMillisecond);

// Keys added in one call in no order (a notice's related records, the
// figures of a move as the selection holds them), beside std::set.
void KeySetAddRandomBatch(benchmark::State& state)
{
    const auto keys = randomKeys(static_cast<size_t>(state.range(0)));
    std::vector<int32_t> set(keys.size());
    for (auto _ : state) {
        int32_t count = 0;
        b0KeySetAdd(set.data(), static_cast<int32_t>(set.size()), &count, keys.data(),
                    static_cast<int32_t>(keys.size()));
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(KeySetAddRandomBatch)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
