// The box split of 100 horizontal and 100 vertical segments (10,000
// crossings, cut until the 20,000 new figures are made) beside a plain
// all-pairs segment crossing loop over the same segments, and the chain
// join of 1,000 chained segments filed in random order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "cmdlang/programs.h"
#include "db/kindtables.h"
#include "db/modelinit.h"
#include "db/services.h"
#include "edit/notice.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "kvbench/drawingdb.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "shape/crossings.h"
#include "shape/edits.h"
#include "view/table.h"
#include "view/transform.h"

namespace {

using Segment = std::array<double, 4>;

// Builds the five-word stream of a 2D segment. The two 32-bit header values, code 10005 and count
// 4, are copied bytewise into the first double, and the four coordinates follow.
std::array<double, 5> stream2d(const Segment& s)
{
    std::array<double, 5> w{};
    const int32_t header[2] = {10005, 4};
    std::memcpy(&w[0], header, 8);
    std::copy(s.begin(), s.end(), w.begin() + 1);
    return w;
}

int32_t gCell = 0;

void setUp()
{
    // Runs once in the process, so the split and the join work on the same drawing and cell. A
    // failed step returns false, which aborts the run.
    static const bool ready = [] {
        m_adinit();
        if (a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) != 0) return false;
        if (acLoadProgramStore(KV_CMDLANG_STORE, -1) != 0) return false;
        kvbench::openDb(kvbench::root() + "/edits");
        // Only the three entries set here differ from the present table. The makers add the fixed
        // second argument 1 that the b0 calls take.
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
        b0FindOrNewCell(3, 2, b0GetLayerId(3, 1), b0GetGroupId(3, 1), &gCell);
        ViewWinDesc desc;
        desc.kind = 2;
        desc.width = 400;
        desc.height = 300;
        // The frame handle is just a number cast to the handle type. No window is created here, so
        // it must not be used as a real one.
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
        if (awRegisterWin(1, &desc) != 0) return false;
        // Window 1 uses index 0 of the view table. The frame is the origin followed by the three
        // unit axes, and with scale 1 the view neither shifts, turns nor scales the model.
        kv::view::table().viewFrame[0] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        kv::view::table().viewScale[0] = 1.0;
        // The frame and scale were written straight into the table, so matrices cached for window
        // 1 are dropped after the write and not before it.
        awDropMatrixCache(1, 0);
        return gCell != 0;
    }();
    if (!ready) std::abort();
}

// The cell emptied and the segments filed in it; their figures.
std::vector<int32_t> fileAll(const std::vector<Segment>& segments)
{
    std::vector<int32_t> entries(200000);
    int32_t n = 0, cursor = 0;
    // Entries left by the previous iteration, including the results of a split or join in this
    // cell, are removed before the new segments are filed.
    m_a4sfh(gCell, 4, entries.data(), 200000, 1, &n, &cursor);
    if (n > 0) b0ceDeleted(entries.data(), n);
    std::vector<int32_t> figures;
    for (const Segment& s : segments) {
        auto w = stream2d(s);
        int32_t entry = 0, ids[2] = {}, got = 0, c = 0;
        if (b0cokl(gCell, w.data(), 5, &entry) != 0) std::abort();
        // The edits take figures, not entries, so the first figure found for each new entry is
        // collected, in the order of the input.
        m_a4sf(entry, 5, ids, 2, &got, &c);
        figures.push_back(ids[0]);
    }
    return figures;
}

std::vector<Segment> grid()
{
    std::vector<Segment> s;
    // Horizontal lines lie at y = 0.5 to 99.5 and run from x = -1 to 101, and the vertical ones
    // mirror them. Each line thus crosses all 100 of the other direction away from its ends. Cut
    // at every crossing, the 200 lines would give 200 * 101 = 20,200 pieces, more than the 20,000
    // at which the split stops.
    for (int i = 0; i < 100; ++i) s.push_back({-1, i + 0.5, 101, i + 0.5});
    for (int i = 0; i < 100; ++i) s.push_back({i + 0.5, -1, i + 0.5, 101});
    return s;
}

void BoxSplitGrid(benchmark::State& state)
{
    setUp();
    const auto segments = grid();
    // Lowest corner, then highest corner. The box encloses the whole grid, so no crossing is left
    // out by its position.
    const double box[6] = {-1000, -1000, -1000, 1000, 1000, 1000};
    for (auto _ : state) {
        state.PauseTiming();
        // The split changes the cell, so the grid is filed anew for each iteration, outside the
        // measured time.
        std::vector<int32_t> figures = fileAll(segments);
        state.ResumeTiming();
        if (b0cut2(1, box, figures.data(), static_cast<int32_t>(figures.size())) != 0) {
            state.SkipWithError("split failed");
            break;
        }
    }
}
BENCHMARK(BoxSplitGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

void PlainPairCrossings(benchmark::State& state)
{
    const auto segments = grid();
    for (auto _ : state) {
        int64_t crossings = 0;
        for (size_t i = 0; i < segments.size(); ++i)
            for (size_t j = i + 1; j < segments.size(); ++j) {
                const Segment& a = segments[i];
                const Segment& b = segments[j];
                const double dx = a[2] - a[0], dy = a[3] - a[1], ex = b[2] - b[0], ey = b[3] - b[1];
                const double den = dx * ey - dy * ex;
                // The cross product is zero for parallel segments, which have no single crossing
                // and would divide by zero below. In this grid that skips 9,900 pairs and leaves
                // the 10,000 that cross.
                if (den == 0) continue;
                // The positions of the crossing along a and b, as fractions of their lengths. For
                // the first horizontal and the first vertical line den is 102 * 102 = 10,404, and
                // both t and u are 153 / 10,404, about 0.015, so the pair counts.
                const double t = ((b[0] - a[0]) * ey - (b[1] - a[1]) * ex) / den;
                const double u = ((b[0] - a[0]) * dy - (b[1] - a[1]) * dx) / den;
                if (t >= 0 && t <= 1 && u >= 0 && u <= 1) ++crossings;
            }
        benchmark::DoNotOptimize(crossings);
    }
}
BENCHMARK(PlainPairCrossings)->Unit(benchmark::kMillisecond);

void ChainJoinShuffled(benchmark::State& state)
{
    setUp();
    std::vector<Segment> chain;
    // The end of segment i and the start of segment i + 1 come from the same product, so the
    // joints match exactly. The chain runs along the x axis from 0 to 10,000.
    for (int i = 0; i < 1000; ++i) chain.push_back({10.0 * i, 0, 10.0 * (i + 1), 0});
    // The fixed seed repeats the same order from run to run with the same standard library.
    std::mt19937 random(113);
    std::shuffle(chain.begin(), chain.end(), random);
    const double reference[3] = {5000, 100, 0};
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<int32_t> ids = fileAll(chain);
        // Both result arrays have room for one id per input segment.
        std::vector<int32_t> created(ids.size()), consumed(ids.size());
        state.ResumeTiming();
        int32_t nc = 0, nd = 0;
        b0JoinChains(reference, ids.data(), static_cast<int32_t>(ids.size()), created.data(), &nc, consumed.data(),
                     &nd);
        // All 1,000 segments are connected, so whatever order they are filed in the join must
        // report exactly one new chain.
        if (nc != 1) {
            state.SkipWithError("not one chain");
            break;
        }
    }
}
BENCHMARK(ChainJoinShuffled)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
