// Refitting a dock side of 100 toolbars in 10 rows to a bar too short for
// them, and growing them back on a wide bar.
#include <benchmark/benchmark.h>

#include "menus/dock.h"

namespace {

using namespace kv::menus::dock;

struct Fixture {
    Side side;
    Rows rows;
};

// Sets 10 windows of 120 x 24 in each row at a pitch of 124, so a row ends at 2 + 124 * 9 + 120 =
// 1238: past a bar of 700, well within one of 2000.
Fixture makeSide(int32_t bar)
{
    Fixture f{Side(1, bar, 2, 2, 55, 40), {}};
    for (int32_t r = 0; r < 10; ++r) {
        for (int32_t i = 0; i < 10; ++i) {
            const int32_t n = r * 10 + i + 1;
            Window w;
            w.rect = Rect{2 + 124 * i, 2 + 28 * r, 120, 24};
            w.defined = w.rect;
            w.naturalWidth = 120;
            w.naturalHeight = 24;
            // Every fourth window is fixed.
            f.side.windows[n] = w;
            // The sign carries the fixed mark, which is why numbers start at 1; the first row
            // reads 1, 2, 3, -4, 5, 6, 7, -8, 9, 10. The key in windows stays positive.
            f.rows.entries.push_back(i % 4 == 3 ? -n : n);
        }
        f.rows.counts.push_back(10);
    }
    return f;
}

void BM_RefitNarrow(benchmark::State& state)
{
    const Fixture start = makeSide(700);
    for (auto _ : state) {
        // refit works on the side in place, so each pass needs a fresh copy, and the copying is
        // timed too.
        Side side = start.side;
        Changes changes;
        refit(side, start.rows, &changes);
        benchmark::DoNotOptimize(changes.list().data());
    }
}
BENCHMARK(BM_RefitNarrow);

void BM_RefitWideAgain(benchmark::State& state)
{
    Fixture narrow = makeSide(700);
    Changes shrunk;
    refit(narrow.side, narrow.rows, &shrunk);
    const Side wide(1, 2000, 2, 2, 55, 40);
    for (auto _ : state) {
        Side side = wide;
        side.windows = narrow.side.windows;
        Changes changes;
        refit(side, narrow.rows, &changes);
        benchmark::DoNotOptimize(changes.list().data());
    }
}
BENCHMARK(BM_RefitWideAgain);

}  // namespace
