// Schedule records:
//  - Entry lookup: ckGetEntry of the last of 1,000 property entries of 4
//    bytes in one data record (a walk over 6,002 words); beside it the same
//    walk over the words in memory.
//  - Figure times: ckMoveFigureTimes of a task linked to 10,000 element
//    records, each entry of their version sets rewritten; beside it the same
//    rewrite of 10,000 six-word entries in memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "kvtest/scratchdb.h"
#include "schedule/records.h"
#include "schedule/taskops.h"

namespace {

constexpr int32_t kEntries = 1000;
constexpr int32_t kFigures = 10000;

struct Drawing {
    kvtest::ScratchDatabases dbs;
    kvtest::ScratchDatabases::Db db = dbs.open("d");
};

void entryLookup(benchmark::State& state)
{
    Drawing drawing;
    int32_t task = 0;
    m_a4ck(&task);
    for (int32_t k = 1; k <= kEntries; ++k) ckPutEntry(task, k, &k, 4);
    for (auto _ : state) {
        int32_t value = 0, length = 0;
        benchmark::DoNotOptimize(ckGetEntry(task, kEntries, &value, 4, &length));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(entryLookup)->Unit(benchmark::kMicrosecond);

void entryLookupPlain(benchmark::State& state)
{
    std::vector<int32_t> words = {0, 0};
    for (int32_t k = 1; k <= kEntries; ++k) words.insert(words.end(), {k, 4, k});
    for (auto _ : state) {
        size_t p = 2;
        int32_t value = 0;
        while (p + 1 < words.size()) {
            if (words[p] == kEntries) {
                value = words[p + 2];
                break;
            }
            p += static_cast<size_t>((words[p + 1] + 3) / 4 + 2);
        }
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(entryLookupPlain)->Unit(benchmark::kMicrosecond);

void figureTimes(benchmark::State& state)
{
    m_adinit();
    Drawing drawing;
    int32_t task = 0;
    const int32_t times[2] = {100, 200};
    m_a4ck(&task);
    int32_t d = 0;
    m_a4cd(&d);
    m_a4pdn(d, 1, 2, times);
    m_a4l(task, kCkRelData, d, 0);
    std::vector<int32_t> figures(kFigures);
    for (int32_t& f : figures) {
        int32_t e = 0;
        m_a4ck(&e);
        m_a4cd(&f);
        m_a4l(e, kCkRelFigure, f, 0);
    }
    ckLinkFigures(task, figures.data(), kFigures);
    int32_t shift = 0;
    for (auto _ : state) {
        shift ^= 50;
        ckMoveFigureTimes(task, 100 + shift, 200 + shift);
    }
}
BENCHMARK(figureTimes)->Unit(benchmark::kMillisecond);

void figureTimesPlain(benchmark::State& state)
{
    std::vector<int32_t> entries;
    for (int32_t k = 0; k < kFigures; ++k) entries.insert(entries.end(), {100, 200, 100, 0, 7, k + 1});
    int32_t shift = 0;
    for (auto _ : state) {
        shift ^= 50;
        const int32_t start = 100 + shift, end = 200 + shift;
        for (size_t i = 0; i < entries.size(); i += 6) {
            int32_t* w = &entries[i];
            const int32_t oldStart = w[0], oldEnd = w[1];
            for (int k = 2; k <= 3; ++k) {
                if (k == 3 && w[k] == 0) continue;
                if (w[k] == oldStart) w[k] = start;
                else if (w[k] == oldEnd) w[k] = end;
            }
            w[0] = start;
            w[1] = end;
        }
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(figureTimesPlain)->Unit(benchmark::kMillisecond);

}  // namespace
