// The 2D sweep outlines at size: a 100-point convex profile moved along a
// path of up to 10,000 points by agfSweepPolyOutline beside Clipper's
// MinkowskiSum of the same (scaled to integers by 1e6), and a band carried
// by agfsmna along a path of 1,000 arcs. Rates are path segments (or arcs)
// per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/outline2d.h"
#include "graphics/shapes.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"

namespace {

using Words = std::vector<double>;
constexpr int32_t kProfile = 100;
constexpr int32_t kPath = 10000;
constexpr int32_t kArcs = 1000;

void engine()
{
    m_adinit();
    agResetEngine();
    agStartSolidGenerators();
    agStartOutline2dGenerators();
    m_a6z7es(0.001);
    agOptions.reals[0] = 0.001;
    agOptions.reals[1] = 0.001;
}

double head(int32_t c, size_t n) { return kv::db::makeHeader(c, static_cast<int32_t>(n)); }

// A closed 100-gon of radius 1 (its first point again at the end).
Words profile()
{
    Words p{head(10008, 2 * kProfile + 2)};
    for (int32_t k = 0; k <= kProfile; ++k) {
        const double t = 2 * M_PI * (k % kProfile) / kProfile;
        p.insert(p.end(), {std::cos(t), std::sin(t)});
    }
    return p;
}

// A wave going forward, turning both ways.
Words wave(int32_t n)
{
    Words p{head(10006, 2 * size_t(n))};
    for (int32_t k = 0; k < n; ++k) p.insert(p.end(), {0.5 * k, 20 * std::sin(0.01 * k)});
    return p;
}

void polyOutline(benchmark::State& state)
{
    engine();
    const int32_t n = static_cast<int32_t>(state.range(0));
    const Words prof = profile(), path = wave(n);
    Words p, q, out(size_t(32) * n + 4 * kProfile);
    int32_t w = 0;
    for (auto _ : state) {
        p = prof, q = path;
        agfSweepPolyOutline(p.data(), static_cast<int32_t>(p.size()), q.data(), out.data(),
                            static_cast<int32_t>(out.size()), &w);
        benchmark::DoNotOptimize(w);
    }
    state.counters["words"] = w;
    state.SetItemsProcessed(state.iterations() * (n - 1));
}
BENCHMARK(polyOutline)->Arg(100)->Arg(1000)->Arg(kPath)->Unit(benchmark::kMillisecond);

void clipperMinkowski(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    const Words prof = profile(), path = wave(n);
    ClipperLib::Path pattern, along;
    for (int32_t k = 0; k < kProfile; ++k)
        pattern.emplace_back(ClipperLib::cInt(std::llround(prof[size_t(1 + 2 * k)] * 1e6)),
                             ClipperLib::cInt(std::llround(prof[size_t(2 + 2 * k)] * 1e6)));
    for (int32_t k = 0; k < n; ++k)
        along.emplace_back(ClipperLib::cInt(std::llround(path[size_t(1 + 2 * k)] * 1e6)),
                           ClipperLib::cInt(std::llround(path[size_t(2 + 2 * k)] * 1e6)));
    ClipperLib::Paths sum;
    for (auto _ : state) {
        ClipperLib::MinkowskiSum(pattern, along, sum, false);
        benchmark::DoNotOptimize(sum.data());
    }
    state.SetItemsProcessed(state.iterations() * (n - 1));
}
// Clipper unites one quad per profile edge and path segment: the full
// 10,000-point path takes minutes, so it runs at the smaller sizes.
BENCHMARK(clipperMinkowski)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Half turns of radius 1 bending alternately up and down: a composite path
// of 1,000 arcs, tangent at every joint.
Words arcs()
{
    Words p{head(10022, 9 * kArcs)};
    for (int32_t k = 0; k < kArcs; ++k) {
        const double x = 2.0 * k;
        p.insert(p.end(), {head(10011, 8), x, 0, x + 2, 0, x + 1, 0, k % 2 ? 1.0 : -1.0, 1});
    }
    return p;
}

void pathOutline(benchmark::State& state)
{
    engine();
    const Words band{head(10006, 4), -0.2, 0, 0.2, 0};
    const Words path = arcs();
    Words pieces(path.size() + 16), out(size_t(4) << 20);
    int32_t pw = 0, w = 0;
    agPathPieces2d(path.data(), pieces.data(), static_cast<int32_t>(pieces.size()), &pw);
    Words work;
    for (auto _ : state) {
        work.assign(pieces.begin(), pieces.begin() + pw);
        agfsmna(band.data(), work.data(), pw, out.data(), static_cast<int32_t>(out.size()), &w);
        benchmark::DoNotOptimize(w);
    }
    state.counters["words"] = w;
    state.SetItemsProcessed(state.iterations() * kArcs);
}
BENCHMARK(pathOutline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
