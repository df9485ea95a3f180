// The current attribute sets and the line-type match of the importers:
//  - Set round trip: bcAttrSetFromStream1 of the 40 words set 1 writes,
//    then bcAttrSetToStream1 back; beside it a plain copy of the same words
//    there and back.
//  - Line-type match: m_bclchk of a dash against 500 listed patterns, the
//    best one last; beside it a plain scan of the same lengths for the
//    least deviation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "materials/attrsets.h"
#include "materials/colours.h"
#include "materials/patterns.h"

namespace {

std::vector<int64_t> setStream()
{
    bcAttrSetsInit();
    std::vector<int64_t> words(64);
    int32_t written = 0;
    bcAttrSetToStream1(words.data(), 64, &written);
    words.resize(static_cast<size_t>(written));
    return words;
}

void SetRoundTrip(benchmark::State& state)
{
    const std::vector<int64_t> in = setStream();
    std::vector<int64_t> out(64);
    int32_t written = 0;
    for (auto _ : state) {
        bcAttrSetFromStream1(in.data(), static_cast<int32_t>(in.size()));
        bcAttrSetToStream1(out.data(), 64, &written);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["words"] = static_cast<double>(written);
}
BENCHMARK(SetRoundTrip)->Iterations(1000000);

void PlainCopy(benchmark::State& state)
{
    const std::vector<int64_t> in = setStream();
    std::vector<int64_t> slots(64), out(64);
    for (auto _ : state) {
        std::memcpy(slots.data(), in.data(), in.size() * sizeof(int64_t));
        benchmark::DoNotOptimize(slots.data());
        std::memcpy(out.data(), slots.data(), in.size() * sizeof(int64_t));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(PlainCopy)->Iterations(1000000);

constexpr int32_t kPatterns = 500;

// Pattern i is (10 + i, -(5 + i)) scaled by one; the dash asked for is the
// last one's shape.
void listPatterns()
{
    bcInitTables();
    for (int32_t i = 0; i < kPatterns; ++i) {
        const float lengths[2] = {static_cast<float>(10 + i), -static_cast<float>(5 + i)};
        kv::materials::addLineTypePattern(2 + i, lengths, 2, 1, 0xFF00);
    }
}

void LineTypeMatch(benchmark::State& state)
{
    listPatterns();
    const float dash[2] = {10.0f + kPatterns - 1, -(5.0f + kPatterns - 1)};
    int32_t out = 0;
    for (auto _ : state) {
        m_bclchk(0, 2, dash, &out);
        benchmark::DoNotOptimize(out);
    }
    state.counters["found"] = out;
    bcFreeTables();
}
BENCHMARK(LineTypeMatch);

void PlainScan(benchmark::State& state)
{
    std::vector<float> lengths(2 * kPatterns);
    for (int32_t i = 0; i < kPatterns; ++i) {
        lengths[static_cast<size_t>(2 * i)] = static_cast<float>(10 + i);
        lengths[static_cast<size_t>(2 * i + 1)] = -static_cast<float>(5 + i);
    }
    const float dash[2] = {10.0f + kPatterns - 1, -(5.0f + kPatterns - 1)};
    for (auto _ : state) {
        benchmark::DoNotOptimize(lengths.data());
        float best = 1e30f;
        int32_t index = 0;
        for (int32_t i = 0; i < kPatterns; ++i) {
            const float* p = &lengths[static_cast<size_t>(2 * i)];
            const float ratio = p[0] / dash[0];
            const float d = std::fabs(p[1] / ratio - dash[1]) + std::fabs(p[0] - dash[0]);
            if (d < best) best = d, index = i;
        }
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(PlainScan);

}  // namespace
