// The Bezier generator's preview: a curve of 100 points built, its roughness
// set and shown, with the cursor point appended and dropped again, beside
// the bare spline builder on the same points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "figgen/curves.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "figset/settings.h"
#include "graphics/curves.h"
#include "hlwad/stacks.h"

namespace {

constexpr int32_t kPoints = 100;
constexpr int32_t kRoom = 5000;

std::vector<double> points()
{
    std::vector<double> p;
    for (int32_t i = 0; i < kPoints; ++i) {
        p.push_back(100.0 * i);
        p.push_back(1000.0 * std::sin(i * 0.3));
        p.push_back(0);
    }
    return p;
}

// One preview cycle of apbzlo on scripted input: 99 presses then a move,
// answered without a display behind the overlays.
int32_t gEvent = 0;
std::vector<double> gPoints;

void install()
{
    static const bool ready = (m_adinit(), true);
    (void)ready;
    kv::figgen::Hooks h{};
    h.aqPointSnap = [](int32_t* source, int32_t* code, double* p) {
        *source = -1;
        if (gEvent > kPoints) {
            *code = 999;
            return int32_t{0};
        }
        const int32_t i = gEvent < kPoints ? gEvent : kPoints - 1;
        *code = gEvent < kPoints ? 1 : 10;
        for (int k = 0; k < 3; ++k) p[k] = gPoints[size_t(3 * i + k)];
        ++gEvent;
        return int32_t{0};
    };
    h.overlayMode = [] { return int32_t{0}; };
    h.setOverlayMode = [](int32_t) {};
    h.overlayAdd = [](const double*, int32_t, int32_t* id) {
        *id = 1;
        return int32_t{0};
    };
    h.overlayErase = [](int32_t) {};
    h.escapeAsCancel = [](int32_t, int32_t*) {};
    h.heightMode = [](int32_t, const double*) {};
    h.guideSet = [](int32_t) {};
    h.guideClear = [] {};
    h.windowUnderCursor = [] { return int32_t{0}; };
    h.eventValue = [] { return int32_t{0}; };
    kv::figgen::setHooks(&h);
}

// A whole curve input of 100 points: every press builds the preview.
void BM_BezierInputOf100Points(benchmark::State& state)
{
    gPoints = points();
    install();
    FigDimMode = 3;
    std::vector<double> buffer(kRoom);
    for (auto _ : state) {
        gEvent = 0;
        int32_t source = 0, event = 0, words = 0;
        apbzlo(&source, &event, buffer.data(), kRoom, &words);
        benchmark::DoNotOptimize(words);
    }
    state.counters["previews"] = kPoints;
}

void BM_BareOpenSplineOf100Points(benchmark::State& state)
{
    gPoints = points();
    std::vector<double> buffer(kRoom);
    for (auto _ : state) {
        int32_t written = 0;
        amcOpenSpline(3, gPoints.data(), kPoints, buffer.data(), kRoom, &written);
        benchmark::DoNotOptimize(written);
    }
}

}  // namespace

BENCHMARK(BM_BezierInputOf100Points)->Iterations(10);
BENCHMARK(BM_BareOpenSplineOf100Points)->Iterations(1000);
BENCHMARK_MAIN();
