// Deleting and moving cell contents: b0dls of a model layer holding 10,000
// figures over 20 groups; b0plk0Move of a cell's 10,000 entries into a cell
// with equal attributes and into one whose attributes differ (each figure
// then takes the old ones), beside a plain relink loop of the same entries
// (m_a4dh / m_a4lh). The drawing is built outside the timed part; notices
// succeed at once (the deletion notice deletes what it is told of).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/delete.h"
#include "db/kindtables.h"
#include "db/modelinit.h"
#include "db/services.h"
#include "edit/api.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "kvbench/drawingdb.h"
#include "layers/deletes.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/refile.h"
#include "layers/services.h"

namespace {

constexpr int32_t kFigures = 10000, kGroups = 20;

void setUp()
{
    static const bool ready = [] {
        m_adinit();
        // Attribute transfers walk the figures by the element kinds.
        if (a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) != 0) return false;
        kvbench::openDb(kvbench::root() + "/layerdeletes");
        FigureServices f = kv::db::figureServices();
        f.newGroup = [](int32_t kind, const char* name, int32_t length, const double* values, int32_t* record) {
            return b0NewGroup(kind, 1, name, length, values, record);
        };
        f.newLayer = [](int32_t kind, const char* name, int32_t length, int32_t* record) {
            return b0NewLayer(kind, 1, name, length, record);
        };
        f.currentKind = b0CurKind;
        kv::db::setFigureServices(&f);
        EditApi edit = kv::edit::api();
        edit.b0ceDeleted = [](const int32_t* keys, int32_t n) { return b4DeleteTree(keys, n); };
        kv::lateTable<EditApi>().install(&edit);
        LayerServices s = b0LayerServices();
        s.b0ceRelinkD = [](const int32_t*, int32_t) { return int32_t{0}; };
        s.b0ceRelinkS = [](const int32_t*, int32_t) { return int32_t{0}; };
        b0SetLayerServices(&s);
        B0INIT();
        const double values[2] = {3000, 0};
        for (int32_t g = 0; g < kGroups; ++g) {
            int32_t id = 0;
            b0NewGroup(3, 0, ("G" + std::to_string(g)).c_str(), -1, values, &id);
        }
        return true;
    }();
    if (!ready) std::abort();
}

std::array<double, 7> segment(double x)
{
    std::array<double, 7> s{};
    const int32_t header[2] = {5, 6};
    std::memcpy(&s[0], header, 8);
    const double points[6] = {x, 0, 0, x + 100, 50, 0};
    std::memcpy(&s[1], points, sizeof points);
    return s;
}

int32_t fill(int32_t cell, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        auto s = segment(i);
        int32_t entry = 0;
        if (b0cokl(cell, s.data(), 7, &entry) != 0) return 1;
    }
    return 0;
}

int32_t newLayer()
{
    static int32_t serial = 0;
    int32_t id = 0;
    b0NewLayer(3, 0, ("D" + std::to_string(++serial)).c_str(), -1, &id);
    return id;
}

int32_t cellOf(int32_t layer, int32_t groupPosition)
{
    int32_t cell = 0;
    b0FindOrNewCell(3, 2, layer, b0GetGroupId(3, groupPosition), &cell);
    return cell;
}

void DeleteLayer(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        state.PauseTiming();
        const int32_t layer = newLayer();
        for (int32_t g = 2; g <= kGroups + 1; ++g) fill(cellOf(layer, g), kFigures / kGroups);
        state.ResumeTiming();
        if (b0dls(3, 1, layer) != 0) {
            state.SkipWithError("delete failed");
            break;
        }
    }
    state.counters["figures"] = kFigures;
}
BENCHMARK(DeleteLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

// Moves kFigures entries; mode 0 relink loop, 1 b0plk0Move with equal
// attributes, 2 with different ones.
void MoveCell(benchmark::State& state)
{
    setUp();
    const int64_t mode = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        const int32_t layer = newLayer();
        const int32_t source = cellOf(layer, 2);
        fill(source, kFigures);
        int32_t target = cellOf(layer, 3);
        if (mode == 2) {
            // The source's own line type: every figure takes it on the move.
            const int32_t lineType[4] = {73, 1, 4, 0};
            b0MergeCellAttrs(source, lineType, 4);
        }
        std::vector<int32_t> entries(kFigures);
        int32_t n = 0, cursor = 0;
        m_a4sbh(source, 4, entries.data(), kFigures, 1, &n, &cursor);
        state.ResumeTiming();
        if (mode == 0) {
            for (int32_t i = 0; i < n; ++i) {
                m_a4dh(source, 4, entries[size_t(i)], 1);
                m_a4lh(target, 4, entries[size_t(i)], 1);
            }
        } else if (b0plk0Move(source, target) != 0) {
            state.SkipWithError("move failed");
            break;
        }
    }
    state.counters["entries"] = kFigures;
}
BENCHMARK(MoveCell)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"mode"})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

