// a8zord on a block of 100,000 segments, each in its own bracket of one of
// 1,000 colours, beside std::stable_sort of the same records by colour: the
// cost of regrouping a large imported block against the bare reordering.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "db/attrstack.h"
#include "db/stream.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "importfig/dxfhelpers.h"

namespace {

using kv::db::EC;
using kv::db::intPair;
using kv::db::to2DCode;
using kv::db::makeHeader;

constexpr int32_t kRecords = 100000, kContexts = 1000;
constexpr int32_t kRecordWords = 12;  // push 5, segment 5, pull 2

std::vector<double> block()
{
    std::vector<double> w;
    w.reserve(size_t(kRecords) * kRecordWords);
    for (int32_t i = 0; i < kRecords; ++i) {
        const int32_t colour = (i * 7919) % kContexts;
        w.insert(w.end(),
                 {makeHeader(EC::AttrPush, 1), intPair(3, 0), makeHeader(EC::Colour, 2), intPair(1, colour), 0});
        w.insert(w.end(), {makeHeader(to2DCode(EC::Segment), 4), double(i), 0, double(i), 1});
        w.insert(w.end(), {makeHeader(EC::AttrPull, 1), intPair(0, 0)});
    }
    return w;
}

void BM_RegroupByContext(benchmark::State& state)
{
    m_adinit();
    m_a6z7es(0.001);
    const std::vector<double> in = block();
    std::vector<double> out(in.size());
    int32_t written = 0;
    for (auto _ : state) {
        if (a8zord(in.data(), static_cast<int32_t>(in.size()), out.data(), &written) != 0)
            state.SkipWithError("a8zord");
        benchmark::DoNotOptimize(out.data());
    }
    a7AttrReset();
    m_adterm();
}
BENCHMARK(BM_RegroupByContext)->Unit(benchmark::kMillisecond);

void BM_StableSortByContext(benchmark::State& state)
{
    const std::vector<double> in = block();
    struct Record {
        int32_t colour;
        const double* at;
    };
    std::vector<Record> records(kRecords);
    std::vector<double> out(in.size());
    for (auto _ : state) {
        for (int32_t i = 0; i < kRecords; ++i) {
            const double* r = in.data() + size_t(i) * kRecordWords;
            records[size_t(i)] = {kv::db::highInt(r + 3), r};
        }
        std::stable_sort(records.begin(), records.end(),
                         [](const Record& a, const Record& b) { return a.colour < b.colour; });
        double* o = out.data();
        for (const Record& r : records) o = std::copy(r.at, r.at + kRecordWords, o);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_StableSortByContext)->Unit(benchmark::kMillisecond);

}  // namespace
