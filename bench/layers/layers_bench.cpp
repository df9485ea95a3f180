// Cells of the layer model: a drawing of 2,000 model layers x 50 groups
// (100,000 cells). b0FindCell (the group's cells walked for the layer's) and
// b0glsi (the layer list read and searched) for random pairs, beside a
// std::unordered_map from (layer, group) to cell filled from the same
// drawing; and 10,000 b0FindOrNewCell of new cells (layers made for them).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/modelinit.h"
#include "db/services.h"
#include "hlwad/stacks.h"
#include "kvbench/drawingdb.h"
#include "layers/lists.h"
#include "layers/model.h"

namespace {

// 2,000 layers by 50 groups give the 100,000 cells that Drawing makes. The literal 10000 in
// NewCells counts 200 layers times these 50 groups, so it has to follow a change of kGroups.
constexpr int32_t kLayers = 2000, kGroups = 50;

// One instance serves all benchmarks of this drawing. The layer and group ids are kept in the
// order of creation, and the map holds the very cell ids b0FindOrNewCell returned, so a lookup in
// either structure concerns the same cells.
struct Drawing {
    std::vector<int32_t> layers, groups;
    std::unordered_map<uint64_t, int32_t> cells;
    Drawing()
    {
        m_adinit();
        kvbench::openDb(kvbench::root() + "/layers");
        // Starting from the services in force keeps the entries that are not replaced below. The
        // changed table is set before B0INIT and before the first group or layer is made.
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
        const double values[2] = {3000, 0};
        for (int32_t g = 0; g < kGroups; ++g) {
            int32_t id = 0;
            b0NewGroup(3, 0, ("G" + std::to_string(g)).c_str(), -1, values, &id);
            groups.push_back(id);
        }
        for (int32_t l = 0; l < kLayers; ++l) {
            int32_t id = 0;
            b0NewLayer(3, 0, ("L" + std::to_string(l)).c_str(), -1, &id);
            layers.push_back(id);
            for (const int32_t g : groups) {
                int32_t cell = 0;
                b0FindOrNewCell(3, 2, id, g, &cell);
                cells[key(id, g)] = cell;
            }
        }
    }
    static uint64_t key(int32_t layer, int32_t group)
    {
        // The layer fills the upper 32 bits and the group the lower: layer 5 with group 7 gives 5
        // * 2^32 + 7 = 21474836487. Going through uint32_t stops a negative group from
        // sign-extending over the layer half.
        return (uint64_t(uint32_t(layer)) << 32) | uint32_t(group);
    }
};

Drawing& drawing()
{
    // Built on the first call and then reused. The benchmarks reach it before their loops start,
    // so the build is not timed.
    static Drawing d;
    return d;
}

std::vector<std::pair<int32_t, int32_t>> pairs(size_t n)
{
    Drawing& d = drawing();
    // A new generator with a fixed seed on each call gives the same sequence of pairs to each
    // benchmark, so their times compare like with like.
    std::mt19937 random(7);
    std::vector<std::pair<int32_t, int32_t>> out(n);
    for (auto& p : out)
        p = {d.layers[random() % d.layers.size()], d.groups[random() % d.groups.size()]};
    return out;
}

void FindCell(benchmark::State& state)
{
    const auto ps = pairs(1024);
    size_t i = 0;
    for (auto _ : state) {
        int32_t cell = 0;
        b0FindCell(3, ps[i].first, ps[i].second, &cell);
        benchmark::DoNotOptimize(cell);
        // 1024 is a power of two, so the mask wraps the index: 1023 + 1 = 1024, and 1024 & 1023 =
        // 0.
        i = (i + 1) & 1023;
    }
}
BENCHMARK(FindCell);

void HashMapCell(benchmark::State& state)
{
    const auto ps = pairs(1024);
    const auto& cells = drawing().cells;
    size_t i = 0;
    for (auto _ : state) {
        // The iterator is used without a test against end(): pairs() draws only from ids whose
        // combinations were all entered in the map.
        const auto it = cells.find(Drawing::key(ps[i].first, ps[i].second));
        benchmark::DoNotOptimize(it->second);
        i = (i + 1) & 1023;
    }
}
BENCHMARK(HashMapCell);

void LayerNumber(benchmark::State& state)
{
    const auto ps = pairs(1024);
    size_t i = 0;
    for (auto _ : state) {
        int32_t n = 0;
        b0glsi(3, ps[i].first, &n);
        benchmark::DoNotOptimize(n);
        i = (i + 1) & 1023;
    }
}
BENCHMARK(LayerNumber);

void HashMapLayerNumber(benchmark::State& state)
{
    Drawing& d = drawing();
    std::unordered_map<int32_t, int32_t> numbers;
    // Numbers are positions in the order of creation, counted from one: the first layer gets 1,
    // the last 2000.
    for (size_t k = 0; k < d.layers.size(); ++k) numbers[d.layers[k]] = static_cast<int32_t>(k) + 1;
    const auto ps = pairs(1024);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(numbers.find(ps[i].first)->second);
        i = (i + 1) & 1023;
    }
}
BENCHMARK(HashMapLayerNumber);

// 10,000 new cells: 200 new layers, each with a cell in each of the 50 groups.
void NewCells(benchmark::State& state)
{
    Drawing& d = drawing();
    // Kept across calls so that a repeated run makes new names, N0_0 to N0_199 and then N1_0
    // onwards.
    static int32_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<int32_t> fresh;
        for (int32_t l = 0; l < 200; ++l) {
            int32_t id = 0;
            b0NewLayer(3, 0, ("N" + std::to_string(round) + "_" + std::to_string(l)).c_str(), -1, &id);
            fresh.push_back(id);
        }
        ++round;
        state.ResumeTiming();
        for (const int32_t layer : fresh)
            for (const int32_t g : d.groups) {
                int32_t cell = 0;
                b0FindOrNewCell(3, 2, layer, g, &cell);
                benchmark::DoNotOptimize(cell);
            }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
// A single iteration, since the new layers and cells stay in the shared drawing and a further
// round would work on a larger one.
BENCHMARK(NewCells)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
