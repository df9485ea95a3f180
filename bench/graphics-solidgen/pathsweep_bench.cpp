// Sweeps along paths at size: the axis-fixed sweep of a two-point profile
// along a 100,000-segment zigzag polyline beside a plain loop offsetting
// the same points sideways, and the rotating sweep of a 64-point circle
// profile along a 10,000-segment helix. Rates are stations per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/pathsweep.h"
#include "hlwad/stacks.h"

namespace {

using Words = std::vector<double>;
constexpr int32_t kZig = 100000, kHelix = 10000, kRing = 64;

Words zigzag()
{
    // A path of kZig segments has one point more, hence 300,003 words after the header.
    Words p{kv::db::makeHeader(6, 3 * (kZig + 1))};
    // y alternates between 0 and 0.5 while x advances by 1, so the path turns at every inner point
    // and no segment has zero length.
    for (int32_t j = 0; j <= kZig; ++j) p.insert(p.end(), {double(j), (j % 2) * 0.5, 0.0});
    return p;
}

void BM_AxisFixedZigzag(benchmark::State& state)
{
    m_adinit();
    agResetEngine();
    const Words path = zigzag();
    // A segment gives two stations of two points, or 12 doubles, which makes 1,200,000; the other
    // 60 are spare.
    const int32_t capacity = 6 * 2 * kZig + 60;
    Words points(size_t(capacity), 0.0), normals(size_t(capacity), 0.0);
    std::vector<int32_t> sizes(4), kinds(4);
    for (auto _ : state) {
        // The profile, its tangents and the axis are set afresh in each pass, so no pass depends
        // on what an earlier call left in them.
        double profile[6] = {0, -1, 0, 0, 1, 0};
        double tangents[6] = {0, 0, 1, 0, 0, 1};
        double axis[3] = {0, 0, 1};
        int32_t written = 0, pieces = 0;
        const int32_t s = agsmnb(profile, tangents, 6, path.data(), int32_t(path.size()), axis, points.data(),
                                 normals.data(), capacity, &written, sizes.data(), kinds.data(), 4, &pieces);
        if (s != 0) state.SkipWithError("agsmnb failed");
        benchmark::DoNotOptimize(points.data());
    }
    // Stations are counted as two per segment, one for each end, the same as in the plain loop.
    state.SetItemsProcessed(state.iterations() * 2 * kZig);
}
BENCHMARK(BM_AxisFixedZigzag)->Unit(benchmark::kMillisecond);

// The plain loop: each segment's two ends offset by the unit normal.
void BM_PlainOffsetZigzag(benchmark::State& state)
{
    const Words path = zigzag();
    Words points(size_t(6 * 2 * kZig), 0.0);
    for (auto _ : state) {
        // Skips the header word, so that point j starts at p[3 * j].
        const double* p = path.data() + 1;
        for (int32_t j = 0; j < kZig; ++j) {
            const double dx = p[3 * j + 3] - p[3 * j], dy = p[3 * j + 4] - p[3 * j + 1];
            // The direction turned a quarter left. The first segment, (1, 0.5), has length 1.118
            // and normal (-0.447, 0.894). dx is 1 throughout, so the division is by at least 1.
            const double l = std::sqrt(dx * dx + dy * dy), nx = -dy / l, ny = dx / l;
            double* o = points.data() + 12 * size_t(j);
            // Both ends take their own segment's normal, so an inner point is written twice, with
            // different offsets on either side of the joint.
            for (int e = 0; e < 2; ++e) {
                const double* q = p + 3 * (j + e);
                // Minus before plus follows the order of the swept profile, whose points lie at -1
                // and +1.
                o[6 * e + 0] = q[0] - nx, o[6 * e + 1] = q[1] - ny, o[6 * e + 2] = q[2];
                o[6 * e + 3] = q[0] + nx, o[6 * e + 4] = q[1] + ny, o[6 * e + 5] = q[2];
            }
        }
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * 2 * kZig);
}
BENCHMARK(BM_PlainOffsetZigzag)->Unit(benchmark::kMillisecond);

void BM_RotatingHelix(benchmark::State& state)
{
    m_adinit();
    agResetEngine();
    // The helix has radius 10 and turns 0.05 radians a step, about 80 turns in all.
    Words path{kv::db::makeHeader(6, 3 * (kHelix + 1))};
    for (int32_t j = 0; j <= kHelix; ++j)
        path.insert(path.end(), {10 * std::cos(j * 0.05), 10 * std::sin(j * 0.05), 0.02 * j});
    // The ring stands across the helix's first step.
    const double t[3] = {path[4] - path[1], path[5] - path[2], path[6] - path[3]};
    const double lt = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    // w is at right angles to both u and the step t. Leaving out the x part of t makes it slightly
    // shorter than 1, which is why the loop below divides by its length again.
    const double u[3] = {1, 0, 0}, w[3] = {0, t[2] / lt, -t[1] / lt};
    Words ring;
    for (int32_t i = 0; i < kRing; ++i) {
        // Dividing by kRing leaves the circle's first point unrepeated, so the ring has 64
        // distinct points.
        const double a = 2 * M_PI * i / kRing;
        const double wl = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        for (int c = 0; c < 3; ++c) ring.push_back(path[size_t(1 + c)] + std::cos(a) * u[c] + std::sin(a) * w[c] / wl);
    }
    const int32_t a = 3 * kRing;
    // a is the number of doubles in one ring, 192. The buffer holds two rings for each segment and
    // four to spare.
    const int32_t capacity = a * (2 * kHelix + 4);
    Words points(size_t(capacity), 0.0), normals(size_t(capacity), 0.0);
    std::vector<int32_t> sizes(4), kinds(4);
    for (auto _ : state) {
        // The sweep gets a fresh copy through a non-const pointer, so ring stays the same for
        // every pass; copying its 192 doubles is part of the timed work.
        Words profile = ring;
        int32_t written = 0, pieces = 0;
        const int32_t s = agsmnav(0, 1, profile.data(), nullptr, a, path.data(), int32_t(path.size()), points.data(),
                                  normals.data(), capacity, &written, sizes.data(), kinds.data(), 4, &pieces);
        if (s != 0) state.SkipWithError("agsmnav failed");
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * 2 * kHelix);
}
BENCHMARK(BM_RotatingHelix)->Unit(benchmark::kMillisecond);

}  // namespace
