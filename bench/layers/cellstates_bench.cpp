// Display states of a whole kind in one view window: a drawing of 200 model
// layers x 50 groups (10,000 cells) registered in a headless window (a
// window slot without a frame). b0SetCellStates with count 0 (every cell,
// its index entry looked up, given the new flags and registered again)
// stepping all cells between two shown states, beside a plain loop of
// alect3 over the same entries.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "db/modelinit.h"
#include "db/services.h"
#include "hlwad/stacks.h"
#include "kvbench/drawingdb.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/table.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/table.h"

namespace {

constexpr int32_t kLayers = 200, kGroups = 50;

struct Drawing {
    std::vector<int32_t> cells;
    Drawing()
    {
        m_adinit();
        kvbench::openDb(kvbench::root() + "/cellstates");
        FigureServices f = kv::db::figureServices();
        f.newGroup = [](int32_t kind, const char* name, int32_t length, const double* values, int32_t* record) {
            return b0NewGroup(kind, 1, name, length, values, record);
        };
        f.newLayer = [](int32_t kind, const char* name, int32_t length, int32_t* record) {
            return b0NewLayer(kind, 1, name, length, record);
        };
        f.currentKind = b0CurKind;
        kv::db::setFigureServices(&f);
        B0INIT();
        ViewWinDesc desc;
        desc.kind = 3;
        desc.func = 1;
        desc.width = 200;
        desc.height = 100;
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
        awRegisterWin(1, &desc);
        const double values[2] = {3000, 0};
        std::vector<int32_t> groups;
        for (int32_t g = 0; g < kGroups; ++g) {
            int32_t id = 0;
            b0NewGroup(3, 0, ("G" + std::to_string(g)).c_str(), -1, values, &id);
            groups.push_back(id);
        }
        for (int32_t l = 0; l < kLayers; ++l) {
            int32_t id = 0;
            b0NewLayer(3, 0, ("L" + std::to_string(l)).c_str(), -1, &id);
            for (const int32_t g : groups) {
                int32_t cell = 0;
                b0FindOrNewCell(3, 2, id, g, &cell);
                cells.push_back(cell);
            }
        }
        // Every cell shown once, so that the runs below only change flags.
        b0SetCellStates(1, nullptr, 0, 2);
    }
};

Drawing& drawing()
{
    static Drawing d;
    return d;
}

void BM_SetCellStatesWholeKind(benchmark::State& state)
{
    Drawing& d = drawing();
    int32_t s = 6;
    for (auto _ : state) {
        benchmark::DoNotOptimize(b0SetCellStates(1, nullptr, 0, s));
        s = s == 6 ? 2 : 6;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(d.cells.size()));
}
BENCHMARK(BM_SetCellStatesWholeKind)->Unit(benchmark::kMillisecond);

void BM_PlainAlect3Loop(benchmark::State& state)
{
    Drawing& d = drawing();
    int32_t flags = 6;
    float depth = 0.65f;
    int32_t depthWord = 0;
    std::memcpy(&depthWord, &depth, 4);
    for (auto _ : state) {
        for (const int32_t cell : d.cells) {
            int32_t entry[5] = {cell, 4, flags, depthWord, 0};
            alect3(1, entry, 1);
        }
        flags = flags == 6 ? 7 : 6;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(d.cells.size()));
}
BENCHMARK(BM_PlainAlect3Loop)->Unit(benchmark::kMillisecond);

}  // namespace
