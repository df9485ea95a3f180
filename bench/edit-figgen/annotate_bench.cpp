// The hatching command over a picked closed polyline of 10000 vertices
// (its read, plane, wrapping as a face and the element copied out), and a
// chained dimension of 100 points with a preview after every point beside
// the same builder called alone 100 times, the builder a stand-in that
// writes a figure of the points so that the dialogue's own work is measured.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "db/stream.h"
#include "edit/create.h"
#include "figgen/annotate.h"
#include "figgen/hooks.h"
#include "figset/hatchset.h"
#include "figset/hatching.h"
#include "figset/settings.h"
#include "hlwad/stacks.h"

namespace {

constexpr int32_t kVertices = 10000;
constexpr int32_t kChain = 100;

// One header word and then kVertices + 1 points of three doubles, 1 + 3 * 10001 = 30004 in all. It
// sits at namespace scope because the readFigure lambda captures nothing and has to reach it by
// name.
std::vector<double> gPolyline;
// Position in the scripted point input of the chained dimension. The aqPointSnap lambda advances
// it, and the benchmark sets it back to 0 before each aphshn call.
int32_t gEvent = 0;

// Builds a circle of radius 1000 as a closed ring. The index is taken modulo kVertices, so point
// 10000 gets the angle 0 again and equals point 0 bit for bit; the sine of a rounded full turn
// would leave a small gap in y.
void polyline()
{
    // The length given to makeHeader counts the words after the header, 30003 here. Using assign
    // also drops the points of an earlier call, so calling polyline() twice does not double the
    // ring.
    gPolyline.assign(1, kv::db::makeHeader(8, 3 * (kVertices + 1)));
    for (int32_t i = 0; i <= kVertices; ++i) {
        const double a = 2 * 3.14159265358979 * (i % kVertices) / kVertices;
        gPolyline.insert(gPolyline.end(), {1000 * std::cos(a), 1000 * std::sin(a), 0});
    }
}

// Writes a header, the count n, the n points and then the point in last. When the room is too
// small it returns 1 before touching out or words, so a caller must not read either after a
// failure.
int32_t builder(int32_t, int32_t, int32_t, const double* points, int32_t n, const double* last, const double*,
                double* out, int32_t capacity, int32_t* words)
{
    // Two leading words, three per point and three for the last point: n = 100 gives 305 words,
    // and the header then records 304.
    const int32_t w = 2 + 3 * n + 3;
    if (capacity < w) return 1;
    out[0] = kv::db::makeHeader(140, w - 1);
    out[1] = n;
    for (int32_t i = 0; i < 3 * n; ++i) out[2 + i] = points[i];
    for (int k = 0; k < 3; ++k) out[2 + 3 * n + k] = last[k];
    *words = w;
    return 0;
}

// Returns the table by value so that a benchmark can add its own input hooks (pick and readFigure,
// or aqPointSnap) before installing it. The answers do next to no work, which keeps display cost
// out of the timings.
kv::figgen::Hooks quiet()
{
    kv::figgen::Hooks h{};
    h.overlayMode = [] { return int32_t{0}; };
    h.setOverlayMode = [](int32_t) {};
    // Overlays all share the id 1. That is enough here because overlayErase ignores the id it is
    // given.
    h.overlayAdd = [](const double*, int32_t, int32_t* id) {
        *id = 1;
        return int32_t{0};
    };
    h.overlayErase = [](int32_t) {};
    h.escapeAsCancel = [](int32_t, int32_t*) {};
    h.registryHook = [](int32_t) {};
    h.heightMode = [](int32_t, const double*) {};
    h.guideSet = [](int32_t) {};
    h.guideClear = [] {};
    h.windowUnderCursor = [] { return int32_t{0}; };
    h.eventValue = [] { return int32_t{0}; };
    h.redraw = [](int32_t) {};
    h.paramPanel = [](const int32_t*, int32_t) {};
    // Twelve doubles: a zero triple followed by the unit vectors along x, y and z, so plane and
    // model coordinates coincide.
    h.workPlane = [](int32_t, double* p) {
        const double w[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int i = 0; i < 12; ++i) p[i] = w[i];
    };
    h.dimPanelOpen = [](int32_t, int32_t) { return int32_t{0}; };
    h.dimPanelClose = [](int32_t) {};
    h.dimPanelInput = [](int32_t, int32_t*, int32_t*) { return int32_t{0}; };
    h.dimBuild = builder;
    h.hatchPanelOpen = [] { return int32_t{0}; };
    h.hatchPanelClose = [](int32_t) {};
    h.hatchAccept = [](const double*) { return int32_t{0}; };
    // Skips two leading words and takes the next two points, b[2] to b[4] and b[5] to b[7]; the
    // element must therefore hold at least eight words.
    h.outlineVertices = [](const double* b, int32_t, int32_t, double* first, double* second) {
        for (int i = 0; i < 3; ++i) first[i] = b[2 + i], second[i] = b[5 + i];
        return int32_t{0};
    };
    return h;
}

void BM_HatchingA10000VertexPolyline(benchmark::State& state)
{
    // The comma expression yields true after m_adinit has run, and the static makes that happen
    // once per process, however often the library enters this function.
    static const bool ready = (m_adinit(), true);
    (void)ready;
    polyline();
    kv::figgen::Hooks h = quiet();
    // The answer is the same on each call, key 1 at the origin, so this script has no position to
    // reset between iterations.
    h.pick = [](int32_t* source, int32_t* code, double* p, int32_t* keys, int32_t, int32_t* count) {
        *source = -1;
        *code = 1;
        p[0] = p[1] = p[2] = 0;
        keys[0] = 1;
        *count = 1;
        return int32_t{0};
    };
    // The key is ignored since there is one figure to hand out. Too little room returns 1 and
    // leaves words unset.
    h.readFigure = [](int32_t, double* out, int32_t capacity, int32_t* words) {
        if (int32_t(gPolyline.size()) > capacity) return int32_t{1};
        std::copy(gPolyline.begin(), gPolyline.end(), out);
        *words = int32_t(gPolyline.size());
        return int32_t{0};
    };
    kv::figgen::setHooks(&h);
    apHatchTableLoad(KV_HATCH_TABLE_SHIPPED);
    FigDimMode = 3;
    apHatchSetPickMode(1);
    HatchPanelState.userPanelShown = 0;
    std::vector<double> buffer(gPolyline.size() + 64);
    for (auto _ : state) {
        // This list is global and outlives the call, so it is emptied to let each iteration start
        // from the same state.
        SourceElementList.count = 0;
        int32_t source = 0, event = 0, words = 0;
        const int32_t st = m_aphatch(&source, &event, buffer.data(), int32_t(buffer.size()), &words);
        if (st == 2) {
            state.SkipWithError("no hatch pattern table is loaded");
            break;
        }
        if (words <= 0) state.SkipWithError("no hatching");
        benchmark::DoNotOptimize(words);
    }
    state.counters["vertices"] = kVertices;
    kv::figgen::setHooks(nullptr);
    apHatchTableFree();
}

void BM_ChainedDimensionOf100PointsWithPreviews(benchmark::State& state)
{
    static const bool ready = (m_adinit(), true);
    (void)ready;
    kv::figgen::Hooks h = quiet();
    // Events 0 to 99 are points at x = 0, 100, ... 9900 with code 1, event 100 carries code 7, and
    // later events give the point (50, 500, 0) with code 1.
    h.aqPointSnap = [](int32_t* source, int32_t* code, double* p) {
        *source = -1;
        p[1] = p[2] = 0;
        if (gEvent < kChain) {
            *code = 1;
            p[0] = 100.0 * gEvent;
        } else if (gEvent == kChain) {
            *code = 7;
            p[0] = 0;
        } else {
            *code = 1;
            p[0] = 50;
            p[1] = 500;
        }
        ++gEvent;
        return int32_t{0};
    };
    kv::figgen::setHooks(&h);
    FigDimMode = 3;
    std::vector<double> buffer(4000);
    for (auto _ : state) {
        // Without this reset the second iteration would begin past the end of the script and
        // receive nothing but the point (50, 500, 0).
        gEvent = 0;
        int32_t source = 0, event = 0, words = 0;
        aphshn(-1, 0, &source, &event, buffer.data(), int32_t(buffer.size()), &words);
        if (words <= 0) state.SkipWithError("no dimension");
        benchmark::DoNotOptimize(words);
    }
    state.counters["points"] = kChain;
    kv::figgen::setHooks(nullptr);
}

// Baseline for the chained dimension: n runs from 2 to 100, which is 99 builder calls copying 5049
// points per iteration, with no dialogue around them.
void BM_TheBuilderAlone100Times(benchmark::State& state)
{
    std::vector<double> points;
    for (int32_t i = 0; i < kChain; ++i) points.insert(points.end(), {100.0 * i, 0, 0});
    std::vector<double> buffer(4000);
    const double dir[3] = {1, 0, 0};
    for (auto _ : state) {
        for (int32_t n = 2; n <= kChain; ++n) {
            int32_t words = 0;
            // The last point passed is the nth of the chain; for n = 2 the offset is 3 doubles,
            // the point at x = 100.
            builder(1, 0, 1, points.data(), n, points.data() + 3 * (n - 1), dir, buffer.data(), 4000, &words);
            benchmark::DoNotOptimize(words);
        }
    }
}

}  // namespace

BENCHMARK(BM_HatchingA10000VertexPolyline)->Iterations(100);
BENCHMARK(BM_ChainedDimensionOf100PointsWithPreviews)->Iterations(100);
BENCHMARK(BM_TheBuilderAlone100Times)->Iterations(100);
BENCHMARK_MAIN();
