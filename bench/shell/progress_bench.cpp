// The progress step of a long operation when nothing is to be redrawn: one
// level open, the window not due yet, the position unchanged.
#include <benchmark/benchmark.h>

#include "hlwad/stacks.h"
#include "kvui/headless.h"
#include "shell/progress.h"

namespace {

void BM_ProgressStepNothingToRedraw(benchmark::State& state)
{
    m_adinit();
    kvui::headless::reset();
    b1ResetProgress();
    b1ProgressBegin("bench", -1, 0, 1000, 1);
    for (auto _ : state) benchmark::DoNotOptimize(b1ProgressStep(7));
    b1ProgressEnd();
    b1ResetProgress();
}
BENCHMARK(BM_ProgressStepNothingToRedraw);

}  // namespace

BENCHMARK_MAIN();
