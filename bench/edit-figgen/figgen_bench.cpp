// apip wrapping a 10000-word figure in one attribute record, beside the bare
// copy of the same words.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "db/stream.h"
#include "figgen/figgen.h"
#include "figgen/hooks.h"
#include "figgen/services.h"
#include "hlwad/stacks.h"

namespace {

// Includes the header word, so the payload is 9999 words, or 3333 points.
constexpr int32_t kWords = 10000;
std::vector<double> gFigure;
// Flips on each nextCommand call; it must be false when apip starts.
bool gCommand = false;

// A polyline of (kWords - 1) / 3 points.
void makeFigure()
{
    gFigure.assign(kWords, 0.0);
    gFigure[0] = kv::db::makeHeader(4, kWords - 1);
    for (int32_t i = 1; i < kWords; ++i) gFigure[size_t(i)] = i;
}

// Stands in for a real generator: it copies the prepared figure and reports its length. The target
// needs room for all kWords words, which the benchmark's buffer of kWords + 100 provides with some
// left for the wrapping.
int32_t generator(const ApGenCall* c)
{
    std::memcpy(c->buffer, gFigure.data(), sizeof(double) * gFigure.size());
    *c->words = kWords;
    *c->source = -1;
    *c->code = 1;
    return 0;
}

void install()
{
    kv::figgen::Hooks h{};
    h.findProgram = [](const char*, int32_t* index) {
        *index = 1;
        return int32_t{0};
    };
    h.pushProgram = [](int32_t) { return int32_t{0}; };
    h.pullProgram = [] { return int32_t{0}; };
    // Starting from false, the first call returns 0 and the second returns 3, both with number 4
    // and a count of 0, so the script repeats after two calls.
    h.nextCommand = [](int32_t* number, int32_t* count, void**, int32_t*) {
        *count = 0;
        *number = 4;
        gCommand = !gCommand;
        return gCommand ? int32_t{0} : int32_t{3};
    };
    h.levelText = [](int32_t*, char*, int32_t, int32_t* length) {
        *length = 0;
        return int32_t{0};
    };
    // A two-word attribute record, one header and one packed pair, so the wrapping stays tiny
    // beside the figure.
    h.currentAttrs = [](double* out, int32_t, int32_t* written) {
        out[0] = kv::db::makeHeader(71, 1);
        out[1] = kv::db::intPair(3, 0);
        *written = 2;
        return int32_t{0};
    };
    kv::figgen::setHooks(&h);
    FigGenServices f{};
    f.apcdo = generator;
    apSetFigGenServices(&f);
}

void BM_ApipWrapsTenThousandWords(benchmark::State& state)
{
    m_adinit();
    makeFigure();
    install();
    std::vector<double> buffer(kWords + 100);
    for (auto _ : state) {
        int32_t words = 0, resume = 0, source = -1, code = -1;
        // Restarts the two-step script, so an iteration does not depend on how many commands the
        // one before it took.
        gCommand = false;
        apip(buffer.data(), int32_t(buffer.size()), &words, &resume, &source, &code);
        benchmark::DoNotOptimize(words);
    }
    kv::figgen::setHooks(nullptr);
    apSetFigGenServices(nullptr);
}
BENCHMARK(BM_ApipWrapsTenThousandWords);

// The floor for the apip timing: one memcpy of the same 80000 bytes. It builds the figure itself,
// so it also works when a filter selects it alone.
void BM_BareCopyOfTenThousandWords(benchmark::State& state)
{
    makeFigure();
    std::vector<double> buffer(kWords + 100);
    for (auto _ : state) {
        std::memcpy(buffer.data(), gFigure.data(), sizeof(double) * gFigure.size());
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_BareCopyOfTenThousandWords);

}  // namespace
