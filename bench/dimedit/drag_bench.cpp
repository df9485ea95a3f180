// One point of a 50-point linear dimension dragged for 1000 steps, each step
// the point moved in place (segment recompute included) and the record
// copied out for the rubber band, in a drawing stream of 10,000 further
// dimensions; beside it the floor of a step: the record copied and its
// segment lengths measured again, 1000 times.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "dimedit/points.h"
#include "dimedit/records.h"
#include "figset/settings.h"
#include "graphics/annotation.h"
#include "hlwad/stacks.h"
#include "kvtest/streambuilder.h"
#include "transform/state.h"

namespace {

constexpr int32_t kPoints = 50;
constexpr int32_t kSteps = 1000;
constexpr int32_t kOthers = 10000;  // dimensions of the drawing after the edited one
constexpr int32_t kDragged = kPoints / 2;

struct Drawing {
    std::vector<double> words;
    int32_t length = 0;
    int32_t recordWords = 0;  // the edited dimension's words, head included
};

const Drawing& drawing()
{
    static const Drawing d = [] {
        kvtest::StreamBuilder b;
        std::vector<kvtest::StreamBuilder::DimSlot> slots(kPoints);
        for (int32_t i = 0; i < kPoints; ++i) {
            slots[static_cast<size_t>(i)].point = {100.0 * i, 0, 0};
            slots[static_cast<size_t>(i)].extension = 600;
        }
        b.dimLinear(false, {0, -625, 0}, {1, 0, 0}, {0, -1, 0}, slots, 1);
        const int32_t record = b.size();
        std::vector<kvtest::StreamBuilder::DimSlot> two(2);
        two[1].point = {4000, 0, 0};
        for (int32_t i = 0; i < kOthers; ++i) b.dimLinear(false, {0, -625.0 - i, 0}, {1, 0, 0}, {0, -1, 0}, two, 1);
        Drawing out;
        out.words = b.build();
        out.length = static_cast<int32_t>(out.words.size());
        out.recordWords = record;
        return out;
    }();
    return d;
}

// The dragged point's place at step k: back and forth between its
// neighbours, never reaching them.
double dragX(int32_t k) { return 100.0 * kDragged - 40 + (k % 81); }

void BM_DragSteps(benchmark::State& state)
{
    m_adinit();
    DimSettings.extGap = 25;
    DimSettings.extLines = 3;
    const Drawing& d = drawing();
    std::vector<double> s = d.words;
    std::vector<double> band(static_cast<size_t>(d.recordWords));
    for (auto _ : state) {
        for (int32_t k = 0; k < kSteps; ++k) {
            const double p[3] = {dragX(k), 0, 0};
            if (bqsnmovp(s.data(), d.length, 0, kDragged, p) != 0) {
                state.SkipWithError("the point was not moved");
                return;
            }
            std::memcpy(band.data(), s.data(), band.size() * sizeof(double));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSteps);
    state.counters["drawing_words"] = d.length;
}
BENCHMARK(BM_DragSteps)->Unit(benchmark::kMicrosecond);

void BM_SegmentLengthsOnly(benchmark::State& state)
{
    const Drawing& d = drawing();
    std::vector<double> record(d.words.begin(), d.words.begin() + d.recordWords);
    std::vector<double> scratch(record.size());
    for (auto _ : state) {
        for (int32_t k = 0; k < kSteps; ++k) {
            std::memcpy(scratch.data(), record.data(), record.size() * sizeof(double));
            if (agDimSegLengths(scratch.data()) != 0) {
                state.SkipWithError("the lengths were not measured");
                return;
            }
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSteps);
}
BENCHMARK(BM_SegmentLengthsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
