// Copying layers by the record copy: b0xcpls of 2 layers x 20 groups x 500
// figures into a new layer, beside the same entries copied one at a time
// (b4CopyWithOwned) and re-filed into the destination cells
// (b0RefileEntries). The drawing is built outside the timed part; notices
// succeed at once.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/copyops.h"
#include "db/kindtables.h"
#include "db/modelinit.h"
#include "db/services.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "kvbench/drawingdb.h"
#include "layers/copy.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/refile.h"
#include "layers/services.h"

namespace {

constexpr int32_t kLayers = 2, kGroups = 20, kFigures = 500;

// A figure stream of seven doubles: the first holds the two 32-bit header values 5 and 6 in its
// eight bytes, the rest the two end points. segment(3) runs from (3, 0, 0) to (103, 50, 0).
std::array<double, 7> segment(double x)
{
    std::array<double, 7> s{};
    const int32_t header[2] = {5, 6};
    std::memcpy(&s[0], header, 8);
    const double points[6] = {x, 0, 0, x + 100, 50, 0};
    std::memcpy(&s[1], points, sizeof points);
    return s;
}

// Takes the group's position in kind 3's list, not its id, and makes the cell if the layer has
// none for that group yet.
int32_t cellOf(int32_t layer, int32_t groupPosition)
{
    int32_t cell = 0;
    b0FindOrNewCell(3, 2, layer, b0GetGroupId(3, groupPosition), &cell);
    return cell;
}

// The source layers' ids, empty until setUp has run; both benchmarks read them as their input.
std::vector<int32_t>& sources()
{
    static std::vector<int32_t> layers;
    return layers;
}

// The initializer of the static runs once per process, so both benchmarks share one drawing and a
// second call costs only the check. Any refusal inside yields false and stops the program, rather
// than timing a half-built drawing.
void setUp()
{
    static const bool ready = [] {
        m_adinit();
        if (a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) != 0) return false;
        kvbench::openDb(kvbench::root() + "/layercopies");
        FigureServices f = kv::db::figureServices();
        f.newGroup = [](int32_t kind, const char* name, int32_t length, const double* values, int32_t* record) {
            return b0NewGroup(kind, 1, name, length, values, record);
        };
        f.newLayer = [](int32_t kind, const char* name, int32_t length, int32_t* record) {
            return b0NewLayer(kind, 1, name, length, record);
        };
        f.currentKind = b0CurKind;
        kv::db::setFigureServices(&f);
        // Starts from the services in force and replaces just the three notices, so the others
        // keep working.
        LayerServices s = b0LayerServices();
        s.b0ceCreated = s.b0ceRelinkD = s.b0ceRelinkS = [](const int32_t*, int32_t) { return int32_t{0}; };
        b0SetLayerServices(&s);
        B0INIT();
        const double values[2] = {3000, 0};
        for (int32_t g = 0; g < kGroups; ++g) {
            int32_t id = 0;
            b0NewGroup(3, 0, ("G" + std::to_string(g)).c_str(), -1, values, &id);
        }
        for (int32_t l = 0; l < kLayers; ++l) {
            int32_t layer = 0;
            b0NewLayer(3, 0, ("S" + std::to_string(l)).c_str(), -1, &layer);
            sources().push_back(layer);
            // Positions 2 to 21, twenty in all. CopyEntriesOneAtATime walks the same range for its
            // sources and targets, so the bounds must change together.
            for (int32_t g = 2; g <= kGroups + 1; ++g) {
                const int32_t cell = cellOf(layer, g);
                for (int32_t i = 0; i < kFigures; ++i) {
                    auto s = segment(i);
                    int32_t entry = 0;
                    // Runs 2 x 20 x 500 = 20,000 times, the figure both benchmarks report as
                    // entries.
                    if (b0cokl(cell, s.data(), 7, &entry) != 0) return false;
                }
            }
        }
        return true;
    }();
    if (!ready) std::abort();
}

// C1, C2 and so on, counted across both benchmarks: the layers they make stay in the shared
// drawing, so a name must not come twice.
std::string nextName()
{
    static int32_t serial = 0;
    return "C" + std::to_string(++serial);
}

void CopyLayersByRecordCopy(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        int32_t layer = 0;
        // Making the destination layer is part of the timed call here, while the other benchmark
        // prepares its layer and cells with the clock paused.
        if (b0xcpls(1, 3, nextName().c_str(), -1, sources().data(), kLayers, &layer) != 0) {
            state.SkipWithError("copy failed");
            break;
        }
    }
    state.counters["entries"] = kLayers * kGroups * kFigures;
}
// The fixed count bounds the drawing's growth: each iteration leaves another copy of the 20,000
// entries behind.
BENCHMARK(CopyLayersByRecordCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

void CopyEntriesOneAtATime(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        state.PauseTiming();
        int32_t layer = 0;
        b0NewLayer(3, 0, nextName().c_str(), -1, &layer);
        std::vector<int32_t> targets;
        // Filled in position order, so the cell for position g is targets[g - 2].
        for (int32_t g = 2; g <= kGroups + 1; ++g) targets.push_back(cellOf(layer, g));
        state.ResumeTiming();
        for (const int32_t source : sources())
            for (int32_t g = 2; g <= kGroups + 1; ++g) {
                int32_t from = 0;
                b0FindCell(3, source, b0GetGroupId(3, g), &from);
                // Sized to what setUp filed in each source cell, so one m_a4sbh call can take them
                // all; the loop below goes by the n it returns.
                std::vector<int32_t> entries(kFigures);
                int32_t n = 0, cursor = 0;
                m_a4sbh(from, 4, entries.data(), kFigures, 1, &n, &cursor);
                for (int32_t i = 0; i < n; ++i) {
                    int32_t copy = 0;
                    // Two steps per entry: the copy comes first, then it is moved to its target
                    // cell. Both source layers feed the same target, so a cell ends with 2 x 500 =
                    // 1,000 entries.
                    if (b4CopyWithOwned(&entries[size_t(i)], 1, &copy) != 0 ||
                        b0RefileEntries(0, &copy, 1, targets[size_t(g - 2)]) != 0) {
                        state.SkipWithError("copy failed");
                        // A break would leave just the innermost loop and go on copying after the
                        // error, so the function is left at once, without setting the counter.
                        return;
                    }
                }
            }
    }
    state.counters["entries"] = kLayers * kGroups * kFigures;
}
BENCHMARK(CopyEntriesOneAtATime)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
