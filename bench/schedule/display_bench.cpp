// The model shown at schedule times: ckwdsp stepping 100 times through a
// schedule of 100 tasks of 100 segments each (10,000 linked figures of the
// segment grid in a plan and an axonometric window, the program's own
// bindings, headless), the figures appearing task by task; beside it the
// plain repaint of both windows as often (aoRepaint), the least any
// display at a time costs; and a task's times moved back and forth, its
// 100 figures redisplayed (ckMoveFigureTimes: one walk of the windows'
// records for the versions no longer valid, then the rebuild).
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <string>
#include <vector>

#include "hlwa4/relation.h"
#include "kvbench/griddrawing.h"
#include "schedule/display.h"
#include "schedule/records.h"
#include "schedule/taskops.h"
#include "view/repaint.h"

namespace {

constexpr int32_t kFigures = 10000, kTasks = 100, kSteps = 100;

// The drawing with its schedule linked once; null when it cannot be made.
kvbench::GridDrawing* linked(benchmark::State& state)
{
    kvbench::GridDrawing& d = kvbench::GridDrawing::of(kFigures);
    if (!d.ready()) {
        state.SkipWithError("the drawing could not be made");
        return nullptr;
    }
    static bool done = false;
    if (!done) {
        done = true;
        if (ckOpenSchedule(0) != 0) return nullptr;
        const std::vector<int32_t>& figures = d.figures();
        for (int32_t k = 0; k < kTasks; ++k) {
            const std::string name = "タスク" + std::to_string(k + 1);
            const int32_t words[2] = {k * 10, k * 10 + 10};
            int32_t task = 0;
            if (ckFindOrAddChild(ckCurrentSchedule(), name.data(), static_cast<int32_t>(name.size()), words, 2,
                                 &task) != 0)
                return nullptr;
            const int32_t per = kFigures / kTasks;
            ckLinkFigures(task, figures.data() + k * per, per);
        }
        ckhset();
    }
    return &d;
}

void BM_ShowAtEachTime(benchmark::State& state)
{
    if (!linked(state)) return;
    for (auto _ : state) {
        for (int32_t i = 0; i < kSteps; ++i) {
            const int32_t t = i * 10 + 5;
            ckwdsp(&t, 1);
        }
        glFinish();
    }
    ckwdsp(nullptr, 0);
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_ShowAtEachTime)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainRepaint(benchmark::State& state)
{
    if (!linked(state)) return;
    for (auto _ : state) {
        for (int32_t i = 0; i < kSteps; ++i)
            for (const int32_t w : {kvbench::GridDrawing::kPlan, kvbench::GridDrawing::kAxonometric}) aoRepaint(w);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_PlainRepaint)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MoveTaskTimes(benchmark::State& state)
{
    if (!linked(state)) return;
    const int32_t t = 505;
    ckwdsp(&t, 1);
    const std::vector<int32_t> tasks = [] {
        std::vector<int32_t> out(kTasks);
        int32_t n = 0, cursor = 0;
        m_a4sf(ckCurrentSchedule(), kCkRelChildren, out.data(), kTasks, &n, &cursor);
        out.resize(size_t(n > 0 ? n : 0));
        return out;
    }();
    if (tasks.size() < 51) {
        state.SkipWithError("the tasks could not be read");
        return;
    }
    const int32_t task = tasks[50];  // the one running at t
    for (auto _ : state) {
        ckMoveFigureTimes(task, 500, 520);
        ckMoveFigureTimes(task, 500, 510);
        glFinish();
    }
    ckwdsp(nullptr, 0);
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_MoveTaskTimes)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
