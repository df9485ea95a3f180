// The kernel's sorts against std::sort on the same data: 1M int32 and 1M
// doubles, with an int32 companion (std::sort sorts key/companion pairs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "hlwa4/sort.h"

namespace {

// 1,048,576 elements, also the number of stack entries handed to the kernel's sorts.
constexpr int32_t kCount = 1 << 20;

// Keys are generated once per type from a fixed seed, so every benchmark of that type sorts the
// same sequence. The result is shared and const: a caller that sorts in place has to copy it
// first.
template <class T>
const std::vector<T>& input()
{
    static const std::vector<T> keys = [] {
        std::mt19937_64 random(42);
        std::vector<T> v(kCount);
        for (auto& k : v) {
            if constexpr (std::is_floating_point_v<T>) k = std::uniform_real_distribution<T>(-1e6, 1e6)(random);
            else k = static_cast<T>(random());
        }
        return v;
    }();
    return keys;
}

// Entry k holds k, so after a sort each companion tells where its key stood in the input.
std::vector<int32_t> companionInput()
{
    std::vector<int32_t> ids(kCount);
    for (int32_t k = 0; k < kCount; ++k) ids[static_cast<size_t>(k)] = k;
    return ids;
}

// The sort works in place on both arrays, so each iteration makes new copies while the timer is
// paused; otherwise every iteration after the first would get sorted input. The stack is allocated
// once, outside the loop, and its allocation is not measured.
template <class T, class Sort>
void kernelWithCompanion(benchmark::State& state, Sort sort)
{
    std::vector<int32_t> stack(kCount);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<T> keys = input<T>();
        std::vector<int32_t> ids = companionInput();
        state.ResumeTiming();
        int32_t status = sort(keys.data(), ids.data(), kCount, stack.data(), kCount);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

template <class T>
void stdWithCompanion(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // A reference is enough here, because the keys are copied into the pairs and only the
        // pairs are sorted.
        const std::vector<T>& keys = input<T>();
        std::vector<std::pair<T, int32_t>> pairs(kCount);
        for (int32_t k = 0; k < kCount; ++k) pairs[static_cast<size_t>(k)] = {keys[static_cast<size_t>(k)], k};
        state.ResumeTiming();
        // Compares keys only. The default pair comparison would also order equal keys by
        // companion, which is extra work; as it stands, the order among equal keys is unspecified.
        std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(pairs.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// Differs from kernelWithCompanion in the call: the sort gets no companion array, so the callable
// must take keys, count, stack and stack size.
template <class T, class Sort>
void kernelKeysOnly(benchmark::State& state, Sort sort)
{
    std::vector<int32_t> stack(kCount);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<T> keys = input<T>();
        state.ResumeTiming();
        int32_t status = sort(keys.data(), kCount, stack.data(), kCount);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

template <class T>
void stdKeysOnly(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<T> keys = input<T>();
        state.ResumeTiming();
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// The key type is spelled out and only the sort's type is deduced, so the two have to be changed
// together: the function must accept a pointer to that key type.
void Int32WithCompanion_k0qsi1(benchmark::State& s) { kernelWithCompanion<int32_t>(s, m_k0qsi1); }
void Int32WithCompanion_stdSort(benchmark::State& s) { stdWithCompanion<int32_t>(s); }
void DoubleWithCompanion_k0qsd1(benchmark::State& s) { kernelWithCompanion<double>(s, m_k0qsd1); }
void DoubleWithCompanion_stdSort(benchmark::State& s) { stdWithCompanion<double>(s); }
void Int32_k0qsi(benchmark::State& s) { kernelKeysOnly<int32_t>(s, m_k0qsi); }
void Int32_stdSort(benchmark::State& s) { stdKeysOnly<int32_t>(s); }
void Double_k0qsd(benchmark::State& s) { kernelKeysOnly<double>(s, m_k0qsd); }
void Double_stdSort(benchmark::State& s) { stdKeysOnly<double>(s); }

// Orders of 65,536 double keys with a companion, kernel beside std::sort:
// 0 ascending, 1 descending, 2 random, 3 many equal (16 values), 4 organ
// pipe (up then down, where a middle pivot alone goes quadratic).
constexpr int32_t kShaped = 1 << 16;
// Indexed by the benchmark argument, so the order has to match the cases in shapedKeys().
const char* const kShapes[] = {"ascending", "descending", "random", "many equal", "organ pipe"};

// The generator is seeded anew on each call, so the kernel and std::sort benchmarks get identical
// keys for the same shape.
std::vector<double> shapedKeys(int64_t shape)
{
    std::mt19937_64 random(7);
    std::vector<double> keys(kShaped);
    for (int32_t k = 0; k < kShaped; ++k) {
        double& v = keys[static_cast<size_t>(k)];
        switch (shape) {
        case 0: v = k; break;
        // Runs from 65536 down to 1, without duplicates.
        case 1: v = kShaped - k; break;
        case 2: v = std::uniform_real_distribution<double>(-1e6, 1e6)(random); break;
        case 3: v = static_cast<double>(random() % 16); break;
        // Rises from 0 to 32767 at k = 32767, repeats 32767 at k = 32768 and falls back to 0 at k
        // = 65535, so each value occurs exactly twice.
        default: v = std::min(k, kShaped - 1 - k); break;
        }
    }
    return keys;
}

void ShapedDouble_k0qsd1(benchmark::State& state)
{
    // The shape is generated once per run; each iteration then copies it untimed, because the sort
    // overwrites its keys.
    const std::vector<double> input = shapedKeys(state.range(0));
    std::vector<int32_t> stack(kShaped);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<double> keys = input;
        std::vector<int32_t> ids(kShaped);
        for (int32_t k = 0; k < kShaped; ++k) ids[static_cast<size_t>(k)] = k;
        state.ResumeTiming();
        // Passing the returned status on keeps the call from being discarded as unused.
        benchmark::DoNotOptimize(m_k0qsd1(keys.data(), ids.data(), kShaped, stack.data(), kShaped));
    }
    state.SetLabel(kShapes[state.range(0)]);
    state.SetItemsProcessed(state.iterations() * kShaped);
}

void ShapedDouble_stdSort(benchmark::State& state)
{
    const std::vector<double> input = shapedKeys(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::pair<double, int32_t>> pairs(kShaped);
        for (int32_t k = 0; k < kShaped; ++k) pairs[static_cast<size_t>(k)] = {input[static_cast<size_t>(k)], k};
        state.ResumeTiming();
        std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(pairs.data());
    }
    state.SetLabel(kShapes[state.range(0)]);
    state.SetItemsProcessed(state.iterations() * kShaped);
}

}  // namespace

// DenseRange includes both ends, giving arguments 0 to 4. A further shape needs a case in
// shapedKeys(), a name in kShapes and a wider range on both of these lines.
BENCHMARK(ShapedDouble_k0qsd1)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(ShapedDouble_stdSort)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(Int32WithCompanion_k0qsi1)->Unit(benchmark::kMillisecond);
BENCHMARK(Int32WithCompanion_stdSort)->Unit(benchmark::kMillisecond);
BENCHMARK(DoubleWithCompanion_k0qsd1)->Unit(benchmark::kMillisecond);
BENCHMARK(DoubleWithCompanion_stdSort)->Unit(benchmark::kMillisecond);
BENCHMARK(Int32_k0qsi)->Unit(benchmark::kMillisecond);
BENCHMARK(Int32_stdSort)->Unit(benchmark::kMillisecond);
BENCHMARK(Double_k0qsd)->Unit(benchmark::kMillisecond);
BENCHMARK(Double_stdSort)->Unit(benchmark::kMillisecond);
