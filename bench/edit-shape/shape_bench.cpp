// The nearest point of a 100,000-point polyline beside a plain
// point-to-segment loop over the same points, and cutting that polyline at
// 1,000 points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hlwad/stacks.h"
#include "shape/curve.h"
#include "shape/cut.h"

namespace {

constexpr int32_t kPoints = 100000;

// A zig-zag open polyline of n 3D points.
std::vector<double> polyline(int32_t n)
{
    // One header word and three coordinates per point, so 100,000 points take 300,001 words. The
    // count in the header is that of the coordinates, 3 * n, not of the points.
    std::vector<double> s(1 + 3 * static_cast<size_t>(n));
    const int32_t h[2] = {6, 3 * n};
    std::memcpy(s.data(), h, 8);
    for (int32_t i = 0; i < n; ++i) {
        s[1 + 3 * i] = i;
        // Odd points lie at y = 1 and even ones at y = 0, so no two neighbouring segments are in
        // line.
        s[2 + 3 * i] = (i % 2) ? 1.0 : 0.0;
        s[3 + 3 * i] = 0;
    }
    return s;
}

void NearestPoint(benchmark::State& state)
{
    m_adinit();
    const auto s = polyline(kPoints);
    // The query lies near x = 37,000 and 4 above the teeth. The nearest points are the upper
    // vertices 36,999 and 37,001, at a squared distance of about 1 + 16 = 17.
    const double q[3] = {kPoints * 0.37, 5.0, 0};
    for (auto _ : state) {
        int32_t element = 0, vertex = 0, kind = 0;
        double point[3], measure = 0;
        b0CurveNearestPoint(s.data(), q, &element, &vertex, point, &measure, &kind);
        benchmark::DoNotOptimize(measure);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(NearestPoint)->Unit(benchmark::kMillisecond);

void PlainSegmentLoop(benchmark::State& state)
{
    const auto s = polyline(kPoints);
    const double q[3] = {kPoints * 0.37, 5.0, 0};
    for (auto _ : state) {
        double best = 1e300;
        for (int32_t i = 0; i + 1 < kPoints; ++i) {
            const double* a = s.data() + 1 + 3 * i;
            const double* b = a + 3;
            double d[3], w[3], dd = 0, t = 0;
            for (int k = 0; k < 3; ++k) {
                d[k] = b[k] - a[k];
                w[k] = q[k] - a[k];
                dd += d[k] * d[k];
                t += d[k] * w[k];
            }
            // The projection is clamped to the segment, and a segment of zero length uses its
            // start. From vertex 36,999 the direction is (1, -1) and the query lies at (1, 4), so
            // t = -3 / 2 becomes 0 and the distance is taken to that vertex.
            t = dd > 0 ? std::fmax(0.0, std::fmin(1.0, t / dd)) : 0.0;
            double m = 0;
            for (int k = 0; k < 3; ++k) {
                const double e = w[k] - t * d[k];
                m += e * e;
            }
            // Squared distances are compared, which gives the same order without a square root.
            if (m < best) best = m;
        }
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(PlainSegmentLoop)->Unit(benchmark::kMillisecond);

void CutAtThousandPoints(benchmark::State& state)
{
    m_adinit();
    const auto s = polyline(kPoints);
    std::vector<int32_t> offsets;
    std::vector<double> cuts;
    for (int32_t j = 0; j < 1000; ++j) {
        // The cut segments are spread evenly, from point 3 for j = 0 to point 99,903 for j = 999,
        // so the following point read below always exists.
        const int32_t i = j * (kPoints / 1000) + 3;
        // The offset is the word where the segment's first point starts. For j = 0 that is 1 + 3 *
        // 3 = 10, and the cut is the midpoint of (3, 1) and (4, 0), which is (3.5, 0.5).
        offsets.push_back(1 + 3 * i);
        const double* a = s.data() + 1 + 3 * i;
        for (int k = 0; k < 3; ++k) cuts.push_back((a[k] + a[k + 3]) / 2);
    }
    // Room for twice the input and 10,000 words more, 610,002 in all, allocated once before the
    // timing.
    const int32_t capacity = static_cast<int32_t>(s.size()) * 2 + 10000;
    std::vector<double> out(static_cast<size_t>(capacity));
    for (auto _ : state) {
        int32_t written = 0;
        b0pcrs(s.data(), offsets.data(), cuts.data(), 1000, out.data(), capacity, &written);
        benchmark::DoNotOptimize(written);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(CutAtThousandPoints)->Unit(benchmark::kMillisecond);

}  // namespace
