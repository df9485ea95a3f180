// Memos hidden from a window around a command and shown again: alememo and
// alMemoRestore on the plan window of a drawing of the program holding
// 99,000 segments and 1,000 memos (100,000 elements), beside a plain copy
// of the same window's index entries in blocks of 100, in the same run.
// The index holds the cells of the elements, so the walk is over the
// cells, the memos' cell among them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "attributes/memos.h"
#include "kvbench/griddrawing.h"
#include "view/keyset.h"
#include "window/tables.h"

namespace {

constexpr int32_t kSegments = 99000;
constexpr int32_t kMemos = 1000;

bool& placed()
{
    static bool done = [] {
        kvbench::GridDrawing& d = kvbench::GridDrawing::of(kSegments);
        if (!d.ready()) return false;
        mySetPixelSize(0.25, 0.25);
        for (int32_t i = 0; i < kMemos; ++i) {
            const double anchor[3] = {double(i % 100) * 100.0, double(i / 100) * 100.0, 0.0};
            int32_t element = 0;
            if (arMemoPlace(3, 48004, "memo", 4, 12, 4, anchor, &element) != 0) return false;
        }
        return true;
    }();
    return done;
}

void BM_MemosHiddenAndRestored(benchmark::State& state)
{
    if (!placed()) std::abort();
    int32_t hidden = 0;
    for (auto _ : state) {
        int32_t* list = nullptr;
        int32_t count = 0;
        if (alememo(kvbench::GridDrawing::kPlan, &list, &count) != 0) std::abort();
        hidden = count / 5;
        alMemoRestore(list, count);
    }
    // The memos' cell is one entry of the index.
    if (hidden < 1) std::abort();
    state.counters["hidden"] = hidden;
    state.counters["entries"] = aoIdxWinSize(kvbench::GridDrawing::kPlan);
}

void BM_IndexEntriesCopied(benchmark::State& state)
{
    if (!placed()) std::abort();
    std::vector<int32_t> block(500), all;
    for (auto _ : state) {
        all.clear();
        int32_t cursor = 0;
        do {
            int32_t count = 0;
            alesst(5, 0, kvbench::GridDrawing::kPlan, block.data(), 100, &count, &cursor);
            all.insert(all.end(), block.begin(), block.begin() + count * 5);
        } while (cursor != 0);
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["entries"] = aoIdxWinSize(kvbench::GridDrawing::kPlan);
}

}  // namespace

BENCHMARK(BM_MemosHiddenAndRestored)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexEntriesCopied)->Unit(benchmark::kMillisecond);
