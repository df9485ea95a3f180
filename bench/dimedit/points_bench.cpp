// A point added to a 1000-point linear dimension at the head of a
// 600,000-word stream (work copy, tail shift, replacement through the change
// buffer, segment recompute), beside a bare memmove of the same tail by one
// point slot, the floor of any in-place insertion.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "dimedit/points.h"
#include "figset/settings.h"
#include "hlwad/stacks.h"
#include "kvtest/streambuilder.h"
#include "transform/classwalk.h"
#include "transform/state.h"

namespace {

constexpr int32_t kPoints = 1000;
constexpr int32_t kFill = 590000;  // words of further elements after the dimension

struct Stream {
    std::vector<double> words;  // kBqStreamCapacity words
    int32_t length = 0;         // in use
};

const Stream& original()
{
    static const Stream stream = [] {
        kvtest::StreamBuilder b;
        std::vector<kvtest::StreamBuilder::DimSlot> slots(kPoints);
        for (int32_t i = 0; i < kPoints; ++i) {
            slots[static_cast<size_t>(i)].point = {10.0 * i, -10, 0};
            slots[static_cast<size_t>(i)].extension = 8;
        }
        b.dimLinear(false, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, slots, 1);
        // Filler the class walk lists as one row each: small dimensions.
        std::vector<kvtest::StreamBuilder::DimSlot> two(2);
        two[1].point = {10, 0, 0};
        while (b.size() < kFill) b.dimLinear(false, {0, 5, 0}, {1, 0, 0}, {0, 1, 0}, two, 1);
        Stream out;
        out.words = b.build();
        out.length = static_cast<int32_t>(out.words.size());
        out.words.resize(kBqStreamCapacity, 0.0);
        return out;
    }();
    return stream;
}

void BM_AddPoint(benchmark::State& state)
{
    m_adinit();
    DimSettings.extGap = 2;
    DimSettings.extLines = 3;
    const Stream& base = original();
    const int32_t baseLength = base.length;
    BqClassTable& t = bqClassTable;
    std::vector<double> s = base.words;
    const double p[3] = {5005, -10, 0};
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(s.data(), base.words.data(), static_cast<size_t>(baseLength) * sizeof(double));
        int32_t length = baseLength;
        bqClassWalk(s.data(), length, t.levels, t.words, t.kinds, kClassTableEntries, &t.count);
        state.ResumeTiming();
        const int32_t rc = bqsnaddp(s.data(), kBqStreamCapacity, &length, 0, p);
        benchmark::ClobberMemory();
        if (rc != 0) {
            state.SkipWithError("the point was not added");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * baseLength * 8);
}
BENCHMARK(BM_AddPoint)->Unit(benchmark::kMicrosecond);

void BM_TailMemmove(benchmark::State& state)
{
    std::vector<double> s = original().words;
    const int32_t from = 31 + 9 * (kPoints / 2);
    const int32_t length = original().length;
    for (auto _ : state) {
        std::memmove(s.data() + from + 9, s.data() + from, static_cast<size_t>(length - from) * sizeof(double));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (length - from) * 8);
}
BENCHMARK(BM_TailMemmove)->Unit(benchmark::kMicrosecond);

}  // namespace
