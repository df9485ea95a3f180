// Dividing a 100,000-vertex polyline into 1,000 parts beside a plain loop
// that only sums its side lengths: the walk's cost over the measuring pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "hlwad/stacks.h"
#include "input/divide.h"
#include "input/snaprecord.h"

namespace {

// A packed stream: the header word snapWord(6, 3 * vertices), then x, y, z of each vertex, so
// vertex k starts at index 1 + 3k.
std::vector<double> polyline(int32_t vertices)
{
    std::vector<double> w{snapWord(6, 3 * vertices)};
    for (int32_t k = 0; k < vertices; ++k) {
        w.push_back(k);
        w.push_back(std::sin(k * 0.01) * 50.0);
        w.push_back(0.0);
    }
    return w;
}

void BM_DividePolyline(benchmark::State& state)
{
    m_adinit();
    const std::vector<double> e = polyline(100000);
    // Room for 1,001 points of three doubles, one more than the 1,000 parts asked for below.
    std::vector<double> points(3 * 1001);
    double pitch = 0.0;
    int32_t count = 0;
    for (auto _ : state) {
        aqgdvn(e.data(), 1000, points.data(), &pitch, &count);
        benchmark::DoNotOptimize(points.data());
    }
    m_adterm();
}
BENCHMARK(BM_DividePolyline);

void BM_CumulativeLength(benchmark::State& state)
{
    const std::vector<double> e = polyline(100000);
    for (auto _ : state) {
        double total = 0.0;
        // k starts past the header word and stops one vertex short of the end: for 100,000
        // vertices the stream has 300,001 words, the last k is 299,995 and e[k + 5] is the final
        // word.
        for (size_t k = 1; k + 3 < e.size(); k += 3)
            total += std::hypot(e[k + 3] - e[k], e[k + 4] - e[k + 1], e[k + 5] - e[k + 2]);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_CumulativeLength);

}  // namespace
