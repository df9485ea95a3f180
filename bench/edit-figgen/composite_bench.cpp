// The composite curve generator chaining 50 picked segments, every other one
// drawn backwards so that it is reversed onto the chain, one press each and
// the end: the reading, joining and overlays of a whole chain.
#include <benchmark/benchmark.h>

#include <vector>

#include "db/stream.h"
#include "edit/create.h"
#include "figgen/curves.h"
#include "figgen/hooks.h"
#include "figset/settings.h"
#include "hlwad/stacks.h"

namespace {

constexpr int32_t kPieces = 50;
// Room in doubles for the result; the expected chain takes 351 of them.
constexpr int32_t kRoom = 1000;

// Seven words per segment: a header, the start point and the end point. The segment with key k is
// stored at index k - 1.
std::vector<std::vector<double>> gSegments;
int32_t gEvent = 0;

// Lays a zigzag whose neighbours share an end point. Segment 0 runs from (0, 0) to (100, 100);
// segment 1 joins (100, 100) and (200, 0) but is stored from (200, 0) back, so its end, not its
// start, meets the chain.
void segments()
{
    gSegments.clear();
    for (int32_t i = 0; i < kPieces; ++i) {
        const double a[3] = {100.0 * i, i % 2 ? 100.0 : 0.0, 0}, b[3] = {100.0 * (i + 1), i % 2 ? 0.0 : 100.0, 0};
        const double* s = i % 2 ? b : a;
        const double* e = i % 2 ? a : b;
        gSegments.push_back({kv::db::makeHeader(5, 6), s[0], s[1], s[2], e[0], e[1], e[2]});
    }
}

void install()
{
    static const bool ready = (m_adinit(), true);
    (void)ready;
    kv::figgen::Hooks h{};
    // Hands out keys 1 to 50, one per call, then answers code 999. The count is zeroed first so
    // that the closing answer carries no key, and gEvent stays at 50 from then on.
    h.pick = [](int32_t* source, int32_t* code, double* p, int32_t* keys, int32_t, int32_t* count) {
        *source = -1;
        p[0] = p[1] = p[2] = 0;
        *count = 0;
        if (gEvent >= kPieces) {
            *code = 999;
            return int32_t{0};
        }
        *code = 1;
        keys[0] = gEvent + 1;
        *count = 1;
        ++gEvent;
        return int32_t{0};
    };
    // Serves the geometry for the keys that pick gave out; a key outside 1 to kPieces would index
    // past gSegments.
    h.elemGeom = [](int32_t key, int32_t, double* out, int32_t capacity, int32_t* written, int32_t* state) {
        *state = 0;
        const std::vector<double>& s = gSegments[size_t(key - 1)];
        if (int32_t(s.size()) > capacity) return int32_t{1};
        std::copy(s.begin(), s.end(), out);
        *written = int32_t(s.size());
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
    h.redraw = [](int32_t) {};
    h.paramPanel = [](const int32_t*, int32_t) {};
    kv::figgen::setHooks(&h);
}

void BM_CompositeChainOf50Segments(benchmark::State& state)
{
    segments();
    install();
    FigDimMode = 3;
    std::vector<double> buffer(kRoom);
    for (auto _ : state) {
        // Both resets are needed for a repeatable run: with gEvent left at 50, pick would end the
        // next chain before its first segment.
        gEvent = 0;
        SourceElementList.count = 0;
        int32_t source = 0, event = 0, words = 0;
        apcmpo(&source, &event, buffer.data(), kRoom, &words);
        // One leading word and 50 records of seven words make 351. A chain that lost a single
        // segment would come to 344 and be reported instead of timed as a success.
        if (words != 1 + 7 * kPieces) state.SkipWithError("the chain did not close up");
        benchmark::DoNotOptimize(words);
    }
    state.counters["pieces"] = kPieces;
}

}  // namespace

BENCHMARK(BM_CompositeChainOf50Segments)->Iterations(1000);
BENCHMARK_MAIN();
