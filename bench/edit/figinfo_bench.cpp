// The selection table over 100,000 element ids of one drawing beside
// std::stable_sort of the same (kind, group, cell, id) keys; and the figure
// information rows of a polyline of 50,000 points, collapsed and expanded
// (the expanded rows stop at the table's 999).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "db/kindtables.h"
#include "db/modelinit.h"
#include "db/services.h"
#include "edit/figinfo.h"
#include "edit/seltable.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "kvbench/drawingdb.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"

namespace {

constexpr int32_t kIds = 100000;

// Returns the shuffled ids of 100,000 figures, made in a new drawing on the first call and shared
// after that. An empty list means that the drawing could not be made, and callers must check for
// it.
std::vector<int32_t>& figures()
{
    // The list must be declared before the flag, because the initialiser of the flag fills it.
    static std::vector<int32_t> ids;
    static const bool made = [] {
        m_adinit();
        if (a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) != 0) return false;
        kvbench::openDb(kvbench::root() + "/figinfo");
        FigureServices f = kv::db::figureServices();
        f.newGroup = [](int32_t kind, const char* name, int32_t length, const double* values, int32_t* record) {
            return b0NewGroup(kind, 1, name, length, values, record);
        };
        f.newLayer = [](int32_t kind, const char* name, int32_t length, int32_t* record) {
            return b0NewLayer(kind, 1, name, length, record);
        };
        f.currentKind = b0CurKind;
        kv::db::setFigureServices(&f);
        B0INIT();
        if (b0SetCurrent(3, 1, 1) != 0) return false;
        for (int32_t i = 0; i < kIds; ++i) {
            double segment[7] = {};
            // Every third figure has code 6 and the others code 5, which gives 33,334 and 66,666
            // figures, so the table has two kinds to separate. Both codes carry two 3D points, or
            // 6 words.
            const int32_t header[2] = {i % 3 == 0 ? 6 : 5, 6};
            std::memcpy(&segment[0], header, 8);
            // Only the two x values are set, so figure i runs from (i, 0, 0) to (i + 10, 0, 0).
            segment[1] = i;
            segment[4] = i + 10;
            int32_t figure = 0;
            if (b0AddCurCellFigure(segment, 7, &figure) != 0) return false;
            ids.push_back(figure);
        }
        // The figures were filed in sequence, so the ids are mixed to keep the sort from getting
        // ordered input. The fixed seed repeats the order.
        std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
        return true;
    }();
    // A failure part way through leaves some ids in the list. They are dropped so that callers see
    // either the full set or nothing.
    if (!made) ids.clear();
    return ids;
}

void BM_SelectionTable(benchmark::State& state)
{
    const std::vector<int32_t>& ids = figures();
    if (ids.empty()) {
        state.SkipWithError("the drawing could not be made");
        return;
    }
    for (auto _ : state) {
        // The row count is set back so that each pass fills the table from the start and does not
        // add to the rows of the pass before.
        SelectionTable.rows = 0;
        benchmark::DoNotOptimize(c7sseltbl(ids.data(), static_cast<int32_t>(ids.size())));
    }
    state.SetItemsProcessed(state.iterations() * kIds);
}

void BM_StableSortOfTheKeys(benchmark::State& state)
{
    const std::vector<int32_t>& ids = figures();
    if (ids.empty()) {
        state.SkipWithError("the drawing could not be made");
        return;
    }
    std::vector<std::array<int32_t, 4>> keys;
    // All figures were added to the one current cell, so group and cell are the constant 1 and the
    // order is decided by the kind key and then the id. The kind keys are looked up before the
    // timing starts.
    for (const int32_t id : ids) keys.push_back({c7SelKindKey(id), 1, 1, id});
    for (auto _ : state) {
        // Each pass sorts a fresh copy, as the second pass would otherwise get sorted input. The
        // copy of 100,000 keys of 16 bytes, 1.6 MB, is part of the measured time.
        std::vector<std::array<int32_t, 4>> k = keys;
        std::stable_sort(k.begin(), k.end());
        benchmark::DoNotOptimize(k.data());
    }
    state.SetItemsProcessed(state.iterations() * kIds);
}

// The common body of the two row benchmarks. It loads the kind tables itself because it needs no
// drawing and does not call figures().
void rows(benchmark::State& state, int32_t expanded)
{
    if (a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) != 0) {
        state.SkipWithError("no kind tables");
        return;
    }
    constexpr int32_t kPoints = 50000;
    std::vector<double> s(1 + 3 * kPoints);
    const int32_t header[2] = {6, 3 * kPoints};
    std::memcpy(&s[0], header, 8);
    // The coordinates are simply numbered, so the first point is (0, 1, 2) and the second (3, 4,
    // 5), and no two points are equal.
    std::iota(s.begin() + 1, s.end(), 0.0);
    // One table on the heap is reused by all passes.
    auto table = std::make_unique<FigInfoRowsState>();
    for (auto _ : state) benchmark::DoNotOptimize(c7FigInfoRows(expanded, s.data(), static_cast<int32_t>(s.size()), table.get()));
    // All 50,000 points are counted in both cases, so the expanded rate is not one per row, since
    // its rows stop at 999.
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_RowsCollapsed(benchmark::State& state) { rows(state, 0); }
void BM_RowsExpanded(benchmark::State& state) { rows(state, 1); }

BENCHMARK(BM_SelectionTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSortOfTheKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowsCollapsed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowsExpanded)->Unit(benchmark::kMicrosecond);

}  // namespace
