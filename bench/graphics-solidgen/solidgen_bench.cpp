// The sweep core over a closed polyline of a million points beside a plain
// loop that writes the same segment pairs, and the shape-list dispatch of
// 100,000 faces beside a plain copy of their words. Rates are points and
// words per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/shapes.h"
#include "graphics/sweepcore.h"
#include "hlwad/stacks.h"

namespace {

using Words = std::vector<double>;
constexpr int32_t kPoints = 1000000;
constexpr int32_t kFaces = 100000;

// The setup sits in the initialiser of a static local, so it runs on the first call only, however
// many benchmarks ask for it.
bool ready()
{
    static const bool ok = [] {
        m_adinit();
        agResetEngine();
        return true;
    }();
    return ok;
}

// Built on first use and kept for the rest of the run, so the sweep and the plain loop read the
// very same words, and the reference stays valid.
const Words& polyline()
{
    static const Words w = [] {
        Words p{kv::db::makeHeader(8, 3 * kPoints)};
        // i / 1000 is an integer division: the points run in rows of 1000, and point 1500 is (500,
        // 1). The first point is not repeated at the end.
        for (int32_t i = 0; i < kPoints; ++i) p.insert(p.end(), {double(i % 1000), double(i / 1000), 0.0});
        return p;
    }();
    return w;
}

const Words& faces()
{
    static const Words w = [] {
        Words s;
        for (int32_t i = 0; i < kFaces; ++i) {
            const double x = i % 1000, y = i / 1000;
            // The outer length of 16 covers the inner header, four corners of three and the
            // normal. With its own header a face takes 17 words, so the whole list has 1,700,000.
            s.push_back(kv::db::makeHeader(25, 1 + 12 + 3));
            s.push_back(kv::db::makeHeader(8, 12));
            s.insert(s.end(), {x, y, 0, x + 1, y, 0, x + 1, y + 1, 0, x, y + 1, 0, 0, 0, 1});
        }
        return s;
    }();
    return w;
}

void BM_PathToPoints(benchmark::State& state)
{
    ready();
    const Words& p = polyline();
    // The closing segment makes as many segments as points, and each takes two ends of three
    // doubles, hence six per point.
    Words points(6 * size_t{kPoints}), tangents(points.size());
    // The piece arrays have room for four entries, the limit passed in the call.
    int32_t sizes[4], kinds[4];
    for (auto _ : state) {
        int32_t written = 0, pieces = 0;
        benchmark::DoNotOptimize(agPathToPoints(p.data(), static_cast<int32_t>(p.size()), points.data(),
                                                tangents.data(), static_cast<int32_t>(points.size()), &written,
                                                sizes, kinds, 4, &pieces));
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PathToPoints)->Unit(benchmark::kMillisecond);

// The floor: segment pairs and their vectors written by a plain loop.
void BM_PairCopyLoop(benchmark::State& state)
{
    const Words& p = polyline();
    Words points(6 * size_t{kPoints}), tangents(points.size());
    for (auto _ : state) {
        const double* in = p.data() + 1;
        for (int32_t k = 0; k < kPoints; ++k) {
            const double* a = in + 3 * k;
            // The last point pairs with the first, which closes the polyline; without the wrap the
            // loop would read past the end of the words.
            const double* b = k + 1 < kPoints ? a + 3 : in;
            double* o = points.data() + 6 * size_t(k);
            double* t = tangents.data() + 6 * size_t(k);
            for (int c = 0; c < 3; ++c) {
                o[c] = a[c], o[3 + c] = b[c];
                // Both ends carry the whole segment vector, not scaled to unit length.
                t[c] = t[3 + c] = b[c] - a[c];
            }
        }
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PairCopyLoop)->Unit(benchmark::kMillisecond);

void BM_DispatchFaces(benchmark::State& state)
{
    ready();
    const Words& s = faces();
    // The output has twice the input's words, 3,400,000, allocated outside the timing.
    Words out(s.size() * 2);
    for (auto _ : state) {
        int32_t written = 0;
        benchmark::DoNotOptimize(
            agpln3(s.data(), static_cast<int32_t>(s.size()), out.data(), static_cast<int32_t>(out.size()), &written));
    }
    // Counted in words, not faces, so that the rate can be set directly against the plain copy's.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.size()));
}
BENCHMARK(BM_DispatchFaces)->Unit(benchmark::kMillisecond);

// The floor: the same words copied.
void BM_WordCopy(benchmark::State& state)
{
    const Words& s = faces();
    Words out(s.size());
    for (auto _ : state) {
        std::memcpy(out.data(), s.data(), s.size() * sizeof(double));
        // Tells the compiler that memory may be read here, so that the repeated copies are not
        // merged or removed.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.size()));
}
BENCHMARK(BM_WordCopy)->Unit(benchmark::kMillisecond);

}  // namespace
