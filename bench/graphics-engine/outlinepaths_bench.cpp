// Outline paths through agrdPath: a rotated sweep of a 3-point profile
// along a 10,000-segment path (two point trajectories) and a revolution
// of a 1,000-point profile. Rates are trajectory (or profile) points per
// second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "graphics/expand.h"
#include "graphics/paths.h"
#include "hlwad/stacks.h"
#include "kvtest/streambuilder.h"

namespace {

using Words = std::vector<double>;
using SB = kvtest::StreamBuilder;

bool ready()
{
    static const bool ok = [] {
        m_adinit();
        return a7ReadTypeTables(KV_KIND_TABLES, -1) == 0;
    }();
    return ok;
}

// Wraps finished elements and the plain words after them under one header, whose count covers
// both. An empty tail is allowed.
Words group(int32_t code, const Words& inner, const Words& tail)
{
    Words w{kv::db::makeHeader(code, static_cast<int32_t>(inner.size() + tail.size()))};
    w.insert(w.end(), inner.begin(), inner.end());
    w.insert(w.end(), tail.begin(), tail.end());
    return w;
}

// The output buffer is allocated once, outside the timed loop. The points argument only scales the
// reported rate and does not affect the work done.
void run(benchmark::State& state, const Words& e, int64_t points)
{
    if (!ready()) {
        state.SkipWithError("no kind tables");
        return;
    }
    Words out(4000000);
    for (auto _ : state) {
        int32_t w = 0;
        if (agrdPath(e.data(), out.data(), static_cast<int32_t>(out.size()), &w) != 0) {
            state.SkipWithError("agrdPath failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * points);
}

void RotatedSweep(benchmark::State& state)
{
    std::vector<double> path;
    // Every odd point is raised by 0.2, so the path turns at each inner point and no two
    // neighbouring segments are collinear. The inclusive bound gives 10,001 points for 10,000
    // segments.
    for (int i = 0; i <= 10000; ++i) path.insert(path.end(), {double(i), (i % 2) * 0.2, 0.0});
    Words inner = SB().poly(6, {0, -1, 0, 0, 0, 0.5, 0, 1, 0}).build();
    const Words p = SB().poly(6, path).build();
    // The profile comes first in the group and the path second.
    inner.insert(inner.end(), p.begin(), p.end());
    run(state, group(36, inner, {}), 2 * 10001);
}
BENCHMARK(RotatedSweep)->Unit(benchmark::kMillisecond);

void Revolution(benchmark::State& state)
{
    std::vector<double> profile;
    // The profile lies in the plane y = 0, its x staying between 4 and 6 while z climbs from 0 to
    // 9.99, so it never touches the z axis.
    for (int i = 0; i < 1000; ++i) profile.insert(profile.end(), {5 + std::sin(i * 0.01), 0.0, i * 0.01});
    run(state, group(29, SB().poly(6, profile).build(), {0, 0, 0, 0, 0, 1, 1.0, 0}), 1000);
}
BENCHMARK(Revolution)->Unit(benchmark::kMicrosecond);

}  // namespace
