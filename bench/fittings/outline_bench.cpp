// The window and door dispatchers over every fitting type in every view they
// draw, 100,000 calls a run, beside a plain loop writing the same word counts:
// what the dispatch, the fallbacks and the emitters' arithmetic cost over the
// bare stores.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "cmdlang/varstore.h"
#include "db/readsettings.h"
#include "fittings/doors.h"
#include "fittings/windows.h"
#include "hlwad/stacks.h"

namespace {

constexpr int32_t kCalls = 100000, kRoom = 4096;

using Dispatcher = int32_t (*)(int32_t, int32_t*, int32_t, int32_t, void* const*, const int32_t*, double*, int32_t,
                               int32_t*);

struct Call {
    Dispatcher dispatch;
    int32_t type, view, words;
};

double sizes[4] = {150, 1800, 2050, 400};
void* args[4] = {&sizes[0], &sizes[1], &sizes[2], &sizes[3]};
const int32_t kinds[4] = {3, 3, 3, 3};

// Every pair that draws, with the words it writes, in attribute mode 1.
const std::vector<Call>& calls()
{
    static const std::vector<Call> list = [] {
        m_adinit();
        a7SetAttrMode(1);
        // The mask panels left out, as while IABFLG is 1: no colour table here.
        int32_t d = 0;
        acDeclareNumber("IABFLG", 6, 1, &d);
        acNumericArea()[acDescriptorArea()[d] - 1] = 1;
        std::vector<Call> c;
        std::vector<double> out(kRoom);
        for (int32_t type = 1001; type <= 1063; ++type) {
            const Dispatcher d = (type <= 1007 || (type >= 1037 && type <= 1047)) ? drawFittingShape : drawDoorShape;
            for (int32_t view = -10; view <= 20; ++view) {
                int32_t drawn = 0, words = 0;
                if (d(view, &drawn, type, 4, args, kinds, out.data(), kRoom, &words) == 0 && words > 0)
                    c.push_back({d, type, view, words});
            }
        }
        return c;
    }();
    return list;
}

void BM_OutlinesOfEveryTypeAndView(benchmark::State& state)
{
    const std::vector<Call>& c = calls();
    std::vector<double> out(kRoom);
    for (auto _ : state) {
        for (int32_t i = 0; i < kCalls; ++i) {
            const Call& k = c[static_cast<size_t>(i) % c.size()];
            int32_t drawn = 0, words = 0;
            if (k.dispatch(k.view, &drawn, k.type, 4, args, kinds, out.data(), kRoom, &words) != 0) {
                state.SkipWithError("an outline failed");
                return;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
    state.counters["pairs"] = static_cast<double>(c.size());
}
BENCHMARK(BM_OutlinesOfEveryTypeAndView)->Unit(benchmark::kMillisecond);

void BM_PlainWritesOfTheSameWords(benchmark::State& state)
{
    const std::vector<Call>& c = calls();
    std::vector<double> out(kRoom);
    for (auto _ : state) {
        for (int32_t i = 0; i < kCalls; ++i) {
            const Call& k = c[static_cast<size_t>(i) % c.size()];
            for (int32_t w = 0; w < k.words; ++w) out[static_cast<size_t>(w)] = w;
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_PlainWritesOfTheSameWords)->Unit(benchmark::kMillisecond);

}  // namespace
