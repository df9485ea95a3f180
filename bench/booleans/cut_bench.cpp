// The opening cut's pass beside the driver alone on the same figures: 100
// walls (boxes 10 x 2 x 30 in a row along y) each given a round hole by one
// octagonal prism (10 faces) along y through all of them. The pass reads,
// cuts, stores and notifies; the direct loop calls avBooleanOp on the same
// streams. Their difference is the command's overhead. The walls are put
// back between iterations outside the timing; "cut" counts the walls the
// pass changed (each gets a hole, no wall falls in two).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "booleans/commands.h"
#include "booleans/driver.h"
#include "booleans/start.h"
#include "cmdlang/programs.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/shapes.h"
#include "hlwa4/relation.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/lateentry.h"
#include "kvtest/booleanfixtures.h"
#include "kvtest/layerfixture.h"
#include "layers/model.h"
#include "solid/services.h"

namespace {

using kvtest::Words;

constexpr int kWalls = 100;

std::vector<int32_t> gTargets;
int32_t gCutter = 0;
int gPicks = 0;

int32_t pickCutter(int32_t* window, int32_t* event, int32_t* keys, int32_t, int32_t* count)
{
    *window = -1;
    *count = 0;
    if (gPicks++ > 0) {
        *event = 999;
        return 0;
    }
    *event = 1;
    keys[(*count)++] = gCutter;
    return 0;
}

int32_t selectWalls(int32_t* window, int32_t* event, int32_t* keys, int32_t capacity, int32_t* count)
{
    *window = -1;
    *count = 0;
    if (gTargets.empty()) {
        *event = 999;
        return 0;
    }
    *event = -1;
    for (int32_t k : gTargets)
        if (*count < capacity) keys[(*count)++] = k;
    gTargets.clear();
    return 0;
}

// A scratch drawing with the walls and the cutter filed in one cell.
class Drawing : public kvtest::LayerDrawing {
public:
    Drawing()
    {
        SetUp();
        // The change notices run the shipped command programs.
        acLoadProgramStore(KV_CMDLANG_STORE, -1);
        m_a6z7es(0.001);
        a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1);
        agResetEngine();
        agStartSolidGenerators();
        kv::booleans::start();
        kv::setLateEntry(&GraphicsApi::agBoxElements2, agBoxElements2);
        kv::setLateEntry(&GraphicsApi::agBoxElements3, agBoxElements3);
        kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
        b0FindOrNewCell(3, 2, b0GetLayerId(3, 2), b0GetGroupId(3, 2), &cell_);
        for (int i = 0; i < kWalls; ++i) {
            walls_.push_back(kvtest::BOX(0, 10.0 * i, 0, 10, 10.0 * i + 2, 30));
            keys_.push_back(file(walls_.back()));
        }
        cutter_ = kvtest::PRISM(8, 3, 1, {5, 0, 15}, -5, 10.0 * kWalls + 5);
        gCutter = file(cutter_);
        static const avCutInput input = {pickCutter, selectWalls};
        avSetCutInput(&input);
    }
    ~Drawing() override
    {
        avSetCutInput(nullptr);
        a8SetSolidServices(nullptr);
        kv::lateTable<GraphicsApi>().install(nullptr);
        agSetGenerators(nullptr);
        agResetEngine();
        TearDown();
    }
    void TestBody() override {}
    // The walls as they were filed.
    void restore()
    {
        for (int i = 0; i < kWalls; ++i) {
            Words w = walls_[size_t(i)];
            A7CPU(keys_[size_t(i)], w.data(), int32_t(w.size()));
        }
    }
    int32_t pass()
    {
        gTargets = keys_;
        gPicks = 0;
        int32_t window = -1, event = 0, count = 0;
        int32_t none[1] = {};
        return AV1CUT(&window, &event, none, 1, &count);
    }
    // The walls whose stream the pass changed.
    int32_t changed()
    {
        int32_t n = 0;
        for (int i = 0; i < kWalls; ++i) {
            int32_t length = 0, cursor = 0;
            if (a7ReadFigure(keys_[size_t(i)], out_.data(), int32_t(out_.size()), &length, &cursor) == 0 &&
                length != int32_t(walls_[size_t(i)].size()))
                ++n;
        }
        return n;
    }
    int32_t direct()
    {
        int32_t failed = 0;
        for (const Words& w : walls_) {
            int32_t written = 0;
            if (avBooleanOp(2, w.data(), int32_t(w.size()), cutter_.data(), int32_t(cutter_.size()), out_.data(),
                            int32_t(out_.size()), &written) != 0)
                ++failed;
        }
        return failed;
    }

private:
    int32_t file(Words w)
    {
        int32_t entry = 0;
        b0cokl(cell_, w.data(), int32_t(w.size()), &entry);
        return m_a4sf1(entry, 5);
    }
    int32_t cell_ = 0;
    std::vector<Words> walls_;
    std::vector<int32_t> keys_;
    Words cutter_;
    std::vector<double> out_ = std::vector<double>(200000);
};

void OpeningCutPassOverAHundredWalls(benchmark::State& state)
{
    Drawing d;
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.pass());
        state.PauseTiming();
        state.counters["cut"] = d.changed();
        d.restore();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kWalls);
}
BENCHMARK(OpeningCutPassOverAHundredWalls)->Unit(benchmark::kMillisecond);

void DriverAloneOnTheSameHundredWalls(benchmark::State& state)
{
    Drawing d;
    int32_t failed = 0;
    for (auto _ : state) benchmark::DoNotOptimize(failed = d.direct());
    state.counters["failed"] = failed;
    state.SetItemsProcessed(state.iterations() * kWalls);
}
BENCHMARK(DriverAloneOnTheSameHundredWalls)->Unit(benchmark::kMillisecond);

}  // namespace
