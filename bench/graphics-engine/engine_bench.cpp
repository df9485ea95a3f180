// The expansion engine over a million-word stream of polylines in sets,
// scale-dependent unions and local frames, beside a plain copy of the same
// words; its box by the box-only interpreter run and by the cheap walk,
// beside a plain min/max loop over its points; a 100 x 100 array. Rates
// are words per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "hlwad/stacks.h"
#include "kvtest/streambuilder.h"

namespace {

using Words = std::vector<double>;
using SB = kvtest::StreamBuilder;
constexpr size_t kWords = 1000000;

bool ready()
{
    static const bool ok = [] {
        m_adinit();
        return a7ReadTypeTables(KV_KIND_TABLES, -1) == 0;
    }();
    return ok;
}

// Built on the first call and then shared by the benchmarks that read it, so they measure
// identical words. It has to stay unmodified.
const Words& stream()
{
    static const Words s = [] {
        SB b;
        // The size is tested before each set is added, so the last set may pass the 999,800 mark;
        // the 200 words are the margin for it.
        for (int i = 0; b.size() < static_cast<int32_t>(kWords) - 200; ++i) {
            // Both operations work on integers: i = 2345 gives x = 345 and y = 2, so the sets fill
            // rows of 1,000.
            const double x = i % 1000, y = i / 1000;
            b.set([&](SB& s1) {
                s1.group(129, [&](SB& u) {
                    u.polyline({{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}});
                });
                // The nine numbers after the origin are a quarter turn about z, so the points
                // inside need rotating as well as shifting.
                s1.frame102({x, y, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1},
                            [&](SB& f) { f.polyline({{x, y, 1}, {x + 2, y, 1}, {x + 2, y + 2, 1}}); });
            });
        }
        return b.build();
    }();
    return s;
}

void BM_Expand(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    const Words& s = stream();
    // The output has exactly the input's length, and that length is the capacity agExpand is
    // given.
    Words out(s.size());
    for (auto _ : state) {
        int32_t n = 0;
        benchmark::DoNotOptimize(agExpand(s.data(), static_cast<int32_t>(s.size()), out.data(),
                                          static_cast<int32_t>(out.size()), &n));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.size()));
}
BENCHMARK(BM_Expand)->Unit(benchmark::kMillisecond);

// Needs no kind tables, so it skips ready. Its rate divides by the same word count as BM_Expand,
// which makes the two directly comparable.
void BM_PlainCopy(benchmark::State& state)
{
    const Words& s = stream();
    Words out(s.size());
    for (auto _ : state) {
        std::memcpy(out.data(), s.data(), s.size() * sizeof(double));
        // A compiler barrier, there to keep the copies from being dropped as work whose result
        // nobody reads.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.size()));
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

void BM_BoxByInterpreter(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    const Words& s = stream();
    for (auto _ : state) {
        double rec[7];
        benchmark::DoNotOptimize(aggboxInit(s.data(), static_cast<int32_t>(s.size()), rec));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.size()));
}
BENCHMARK(BM_BoxByInterpreter)->Unit(benchmark::kMillisecond);

void BM_BoxByWalk(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    const Words& s = stream();
    for (auto _ : state) {
        double box[6];
        benchmark::DoNotOptimize(agBoxElements3(s.data(), static_cast<int32_t>(s.size()), box, 0));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.size()));
}
BENCHMARK(BM_BoxByWalk)->Unit(benchmark::kMillisecond);

// Every double of the stream taken as a coordinate: the bound of any box loop.
void BM_MinMaxLoop(benchmark::State& state)
{
    const Words& s = stream();
    for (auto _ : state) {
        // The bounds start inverted, so the first ordinary value replaces both the minimum and the
        // maximum.
        double box[6] = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
        // Takes whole triples only, leaving out up to two words at the end. Headers count as
        // coordinates too, so a slot does not hold one fixed axis and the box has no geometric
        // meaning.
        for (size_t i = 0; i + 3 <= s.size(); i += 3)
            for (int c = 0; c < 3; ++c) {
                // The running bound comes first on purpose: a word whose bits read as NaN fails
                // the comparison, and std::min and std::max then return the bound unchanged.
                box[c] = std::min(box[c], s[i + c]);
                box[c + 3] = std::max(box[c + 3], s[i + c]);
            }
        benchmark::DoNotOptimize(box);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.size()));
}
BENCHMARK(BM_MinMaxLoop)->Unit(benchmark::kMillisecond);

void BM_Array100x100(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    std::vector<SB::Word> w;
    const Words item = SB().polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}).build();
    // The item's words go in unchanged, its header included, so the array element contains a
    // complete polyline.
    for (double v : item) w.push_back(SB::real(v));
    // Twelve reals follow the item, the last six being the vectors (1000, 0, 0) and (0, 1000, 0).
    // The two counts come after them, packed in one word.
    for (double v : {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1000.0, 0.0, 0.0, 0.0, 1000.0, 0.0}) w.push_back(SB::real(v));
    w.push_back(SB::ints(100, 100));
    const Words a = SB().element(153, w).build();
    // Room for all 10,000 copies of the item, plus 16 spare words.
    Words out(item.size() * 10000 + 16);
    for (auto _ : state) {
        int32_t n = 0;
        benchmark::DoNotOptimize(agExpand(a.data(), static_cast<int32_t>(a.size()), out.data(),
                                          static_cast<int32_t>(out.size()), &n));
    }
    // Counts the item's words once per copy, not the few words of the array element that is read.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(item.size()) * 10000);
}
BENCHMARK(BM_Array100x100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
