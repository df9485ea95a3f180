// The triangulated-surface command over ten selected figures holding
// 100000 spot heights (selection, reading, the point list and the
// triangulation into the record) beside the bare triangulation of the same
// points, and the final expansion check of a parallel sweep of a closed
// outline of 10000 points (planarity check on, a 300000-double buffer).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "edit/create.h"
#include "figgen/hooks.h"
#include "figgen/solidhooks.h"
#include "figgen/solids.h"
#include "figset/settings.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "graphics/pathsweep.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"
#include "hlwad/stacks.h"
#include "solid/terrain.h"

namespace {

constexpr int32_t kFigures = 10;
constexpr int32_t kPerFigure = 10000;
constexpr int32_t kOutline = 10000;

// The same spot heights are kept twice: here as ten records with a header each, for the command to
// read by key, and in gPoints as one flat list without headers, for the bare triangulation.
std::vector<std::vector<double>> gFigures;
std::vector<double> gPoints;
// Number of pickLoop calls so far in the current run of the command.
int32_t gStep = 0;

// Spot heights on a jittered grid, a gentle hill.
void heights()
{
    // Both containers are emptied first, because two benchmarks call this function and a second
    // fill must replace the points, not double them.
    gFigures.assign(kFigures, {});
    gPoints.clear();
    for (int32_t f = 0; f < kFigures; ++f) {
        std::vector<double>& s = gFigures[size_t(f)];
        s.push_back(kv::db::makeHeader(6, 3 * kPerFigure));
        for (int32_t i = 0; i < kPerFigure; ++i) {
            // Numbers the points across all figures, 0 to 99999, so the ten records continue one
            // grid of 316 columns; the 317th row holds the last 144 points.
            const int32_t k = f * kPerFigure + i;
            // The offsets stay below 11 and 13 on a spacing of 100, so no two points coincide.
            // Point 317 is in column 1 and row 1 and lands at (103, 105).
            const double x = (k % 316) * 100.0 + (k * 37 % 11), y = (k / 316) * 100.0 + (k * 53 % 13);
            const double z = 500 * std::sin(x / 5000) * std::cos(y / 7000);
            s.insert(s.end(), {x, y, z});
            gPoints.insert(gPoints.end(), {x, y, z});
        }
    }
}

void BM_TriangulatedSurfaceOf100000SpotHeights(benchmark::State& state)
{
    static const bool ready = (m_adinit(), true);
    (void)ready;
    heights();
    kv::figgen::Hooks h{};
    h.escapeAsCancel = [](int32_t, int32_t*) {};
    h.setOverlayMode = [](int32_t) {};
    h.guideSet = [](int32_t) {};
    h.guideClear = [] {};
    h.selAdd = [](int32_t) {};
    h.selClear = [] {};
    h.eventValue = [] { return int32_t{13}; };
    // Keys are the 1 to 10 that pickLoop returns, hence the index key - 1.
    h.readFigure = [](int32_t key, double* out, int32_t capacity, int32_t* words) {
        const std::vector<double>& s = gFigures[size_t(key - 1)];
        if (int32_t(s.size()) > capacity) return int32_t{1};
        std::copy(s.begin(), s.end(), out);
        *words = int32_t(s.size());
        return int32_t{0};
    };
    kv::figgen::setHooks(&h);
    kv::figgen::SolidHooks s{};
    // A box over all ten figures, then Enter.
    s.pickLoop = [](int32_t* window, int32_t* event, int32_t* keys, int32_t, int32_t* count) {
        *window = -1;
        *count = 0;
        // The first call delivers all ten keys with event 4; later calls deliver event 30 and no
        // keys, which ends the selection.
        if (gStep++ == 0) {
            *event = 4;
            for (int32_t f = 1; f <= kFigures; ++f) keys[(*count)++] = f;
        } else {
            *event = 30;
        }
        return int32_t{0};
    };
    kv::figgen::setSolidHooks(&s);
    FigDimMode = 3;
    // Six million doubles, about 48 MB, allocated once outside the timed loop so that the
    // allocation is not measured.
    std::vector<double> buffer(6000000);
    for (auto _ : state) {
        // Without the reset a second run would get the closing event at once and have no figures
        // to triangulate.
        gStep = 0;
        int32_t source = 0, event = 0, words = 0;
        const int32_t st = apnmm(2, &source, &event, buffer.data(), int32_t(buffer.size()), &words);
        if (st != 0 || words <= 0) {
            state.SkipWithError("no surface");
            break;
        }
        benchmark::DoNotOptimize(words);
    }
    state.counters["points"] = kFigures * kPerFigure;
    kv::figgen::setSolidHooks(nullptr);
    kv::figgen::setHooks(nullptr);
}

// Rebuilds the identical points, so the difference from the command's time is the cost of
// selecting, reading and gathering them.
void BM_TheBareTriangulationOfTheSamePoints(benchmark::State& state)
{
    static const bool ready = (m_adinit(), true);
    (void)ready;
    heights();
    std::vector<double> buffer(6000000);
    for (auto _ : state) {
        int32_t words = 0;
        if (a8g001(gPoints.data(), int32_t(gPoints.size() / 3), buffer.data(), int32_t(buffer.size()), &words) != 0 ||
            words <= 0) {
            state.SkipWithError("no surface");
            break;
        }
        benchmark::DoNotOptimize(words);
    }
    state.counters["points"] = double(gPoints.size() / 3);
}

void BM_FinalCheckOfASweepOfA10000PointOutline(benchmark::State& state)
{
    // The comma operator runs these from left to right, so m_adinit comes before the tables and
    // the generators, and the static keeps it to one run per process.
    static const bool ready = (m_adinit(), a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), agStartSolidGenerators(),
                               agStartPathSweepGenerators(), agStartBandGenerators(), true);
    (void)ready;
    // The first word is held open for the outer header, whose length is known only after the
    // outline and the path have been appended.
    std::vector<double> record{0};
    record.push_back(kv::db::makeHeader(8, 3 * (kOutline + 1)));
    for (int32_t i = 0; i <= kOutline; ++i) {
        const double a = 2 * 3.14159265358979 * (i % kOutline) / kOutline;
        record.insert(record.end(), {1000 * std::cos(a), 1000 * std::sin(a), 0});
    }
    // The path is a single straight line of 3000 along z, at right angles to the outline's plane.
    record.insert(record.end(), {kv::db::makeHeader(5, 6), 0, 0, 0, 0, 0, 3000});
    // The outline takes 30004 words and the path 7, so the record is 30012 words long and its
    // header counts the 30011 that follow.
    record[0] = kv::db::makeHeader(28, int32_t(record.size()) - 1);
    std::vector<double> check(300000);
    int32_t saved = 0;
    agGetIntOption(18, &saved);
    for (auto _ : state) {
        // Option 18 is global state. It is switched on for the expansion alone and restored before
        // the result is tested, so the break on failure cannot leave it changed.
        agSetIntOption(18, 1);
        int32_t w = 0;
        const int32_t st = agExpand(record.data(), int32_t(record.size()), check.data(), 300000, &w);
        agSetIntOption(18, saved);
        if (st != 0 || w <= 0) {
            state.SkipWithError("the sweep does not expand");
            break;
        }
        benchmark::DoNotOptimize(w);
    }
    state.counters["points"] = kOutline;
}

}  // namespace

// The iteration counts are fixed, and low because one pass handles 100000 points; the command and
// the bare triangulation use the same count so that their times compare directly.
BENCHMARK(BM_TriangulatedSurfaceOf100000SpotHeights)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TheBareTriangulationOfTheSamePoints)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinalCheckOfASweepOfA10000PointOutline)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
