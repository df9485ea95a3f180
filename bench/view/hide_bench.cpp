// The hide regions of a view on a sheet prepared for output: awHide merging
// 200 to 3,200 overlapping rectangles (a staircase of squares each
// overlapping the one before by half, so all become one region) and
// carrying them into the view's coordinates, beside Clipper's union of the
// same rectangles.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "hlwad/stacks.h"
#include "view/hideregion.h"
#include "view/table.h"

#ifdef KV_HAVE_CLIPPER
#include "polyclipping/clipper.hpp"
#endif

namespace {

// Builds a staircase of squares as a stream of packed headers and coordinates, then times merging
// it with awHide and, where available, with Clipper. A header holds a code and the count of words
// that follow it, which is how the result is walked afterwards. Window 1 is the sheet and window 2
// the view on it; setUp prepares both once, and the tables hold window n at index n - 1.
double head(int32_t code, int32_t count)
{
    const int32_t h[2] = {code, count};
    double w = 0;
    std::memcpy(&w, h, sizeof w);
    return w;
}

// Square k of n: (10k, 10k) to (10k + 20, 10k + 20).
std::vector<double> regions(int32_t n)
{
    std::vector<double> s;
    for (int32_t k = 0; k < n; ++k) {
        const double x0 = 10.0 * k, y0 = 10.0 * k, x1 = x0 + 20, y1 = y0 + 20;
        // Twelve words per square: the outer count 11 covers the inner header and its 10
        // coordinates, five points with the first repeated to close the outline.
        const double face[] = {head(10026, 11), head(10008, 10), x0, y0, x1, y0, x1, y1, x0, y1, x0, y0};
        s.insert(s.end(), std::begin(face), std::end(face));
    }
    return s;
}

bool setUp()
{
    // Set only after everything succeeded, so a failed attempt is tried again by the next
    // benchmark.
    static bool ready = false;
    if (ready) return true;
    m_adinit();
    if (a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) != 0) return false;
    agResetEngine();
    kv::view::resetAll();
    // Window 1 has to be registered first because window 2 names it as its parent.
    for (int32_t n : {1, 2}) {
        ViewWinDesc desc;
        desc.kind = n == 1 ? 1 : 3;
        desc.func = n == 1 ? 12 : 1;
        desc.width = 400;
        desc.height = 300;
        desc.parentWin = n == 1 ? 0 : 1;
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1000 + n));
        if (awRegisterWin(n, &desc) != 0) return false;
    }
    auto& t = kv::view::table();
    t.viewScale[0] = 0.01;
    t.viewScale[1] = 0.02;
    t.subViewPlacement[1] = {0, 0, 2000, 2000};
    t.subViewArea[1] = {0, 0, 1000, 1000};
    ready = true;
    return true;
}

void BM_awHide(benchmark::State& state)
{
    if (!setUp()) {
        state.SkipWithError("no kind tables");
        return;
    }
    const std::vector<double> input = regions(static_cast<int32_t>(state.range(0)));
    auto& buffer = kv::view::table().hideRegion[1];
    for (auto _ : state) {
        // awHide replaces the buffer's content with its result, so the input is restored for each
        // run; that copy is part of the time.
        buffer = input;
        if (awHide(2) != 0) state.SkipWithError("awHide failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    int32_t faces = 0;
    for (size_t at = 0; at < buffer.size(); ++faces) {
        int32_t h[2];
        std::memcpy(h, &buffer[at], sizeof h);
        // Steps over one header and its words, 12 for an unmerged square. A negative count is
        // taken as 0, so the walk still advances.
        at += 1 + static_cast<size_t>(h[1] < 0 ? 0 : h[1]);
    }
    state.counters["regions out"] = faces;
}
BENCHMARK(BM_awHide)->Arg(200)->Arg(800)->Arg(3200)->Unit(benchmark::kMillisecond);

#ifdef KV_HAVE_CLIPPER
void BM_ClipperUnion(benchmark::State& state)
{
    ClipperLib::Paths paths;
    // Clipper works on integers, so coordinates are scaled by 1e6. The farthest corner, 32,010 for
    // 3,200 squares, becomes 32,010,000,000, which needs a 64-bit cInt.
    const auto at = [](double v) { return ClipperLib::cInt(v * 1e6); };
    for (int32_t k = 0; k < state.range(0); ++k) {
        const double x0 = 10.0 * k, y0 = 10.0 * k, x1 = x0 + 20, y1 = y0 + 20;
        paths.push_back({{at(x0), at(y0)}, {at(x1), at(y0)}, {at(x1), at(y1)}, {at(x0), at(y1)}});
    }
    size_t out = 0;
    for (auto _ : state) {
        // A new object per run, since paths added to an existing one would pile up.
        ClipperLib::Clipper clip;
        clip.AddPaths(paths, ClipperLib::ptSubject, true);
        ClipperLib::Paths result;
        clip.Execute(ClipperLib::ctUnion, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        benchmark::DoNotOptimize(result.data());
        out = result.size();
    }
    state.counters["regions out"] = static_cast<double>(out);
}
BENCHMARK(BM_ClipperUnion)->Arg(200)->Arg(800)->Arg(3200)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
