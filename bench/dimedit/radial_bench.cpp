// 1000 dimension-point drag steps of a radius record over an arc, each the
// arc scaled about its centre and a trial record written for the value
// text's axes, beside 1000 bare writes of the same record by the radius
// writer, the floor of a step.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "dimedit/editors.h"
#include "figset/records.h"
#include "figset/settings.h"
#include "hlwad/stacks.h"
#include "kvtest/streambuilder.h"

namespace {

constexpr int32_t kSteps = 1000;
constexpr int32_t kTrialWords = 512;

std::vector<double> arc()
{
    return kvtest::StreamBuilder().arc({10, 0, 0}, {0, 10, 0}, {0, 0, 0}, -10, {0, 0, 1}).build();
}

std::vector<double> record()
{
    const std::vector<double> a = arc();
    const double picked[3] = {10, 0, 0};
    std::vector<double> out(kTrialWords);
    int32_t words = 0;
    if (apDimRadiusWrite(0, picked, a.data(), static_cast<int32_t>(a.size()), out.data(), kTrialWords, &words) != 0)
        return {};
    out.resize(static_cast<size_t>(words));
    return out;
}

// The dragged point at step k: around the centre at radii 10 to 30.
void pointAt(int32_t k, double* p)
{
    const double r = 10 + (k % 200) / 10.0, a = 0.001 * (k % 1000);
    p[0] = r * (1 - a * a / 2);
    p[1] = r * a;
    p[2] = 0;
}

void BM_RadiusDragSteps(benchmark::State& state)
{
    m_adinit();
    std::vector<double> s = record();
    if (s.empty()) {
        state.SkipWithError("the record was not written");
        return;
    }
    std::vector<double> trial(kTrialWords);
    const int32_t length = static_cast<int32_t>(s.size());
    for (auto _ : state) {
        for (int32_t k = 0; k < kSteps; ++k) {
            double p[3];
            pointAt(k, p);
            if (bqsnScaleRadial(s.data(), length, 0, p, trial.data(), kTrialWords) != 0) {
                state.SkipWithError("the step was refused");
                return;
            }
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSteps);
}
BENCHMARK(BM_RadiusDragSteps)->Unit(benchmark::kMicrosecond);

void BM_RadiusWritesOnly(benchmark::State& state)
{
    m_adinit();
    const std::vector<double> a = arc();
    std::vector<double> out(kTrialWords);
    for (auto _ : state) {
        for (int32_t k = 0; k < kSteps; ++k) {
            double p[3];
            pointAt(k, p);
            int32_t words = 0;
            if (apDimRadiusWrite(0, p, a.data(), static_cast<int32_t>(a.size()), out.data(), kTrialWords, &words) !=
                0) {
                state.SkipWithError("the record was not written");
                return;
            }
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSteps);
}
BENCHMARK(BM_RadiusWritesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
