// Settings records: the global save of a 200,000-unit buffer (one writer
// standing in for the window layout, with 20001 records of four units), and
// the frame walk and a loader's scan over the same buffer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "hlwad/stacks.h"
#include "shell/envrec.h"
#include "shell/menusettingshooks.h"
#include "shell/services.h"

namespace {

constexpr int32_t kUnits = 200000;

int32_t manyWindows(int64_t* at, int32_t room, int32_t* written)
{
    const int32_t records = (kUnits - 100) / 5;
    *written = 0;
    if (room < records * 5) return 1;
    for (int32_t k = 0; k < records; ++k) {
        const int32_t words[10] = {20001, 4, 1, 1000 + k, 10, 20, 300, 200, 1, 1};
        std::memcpy(at + 5 * k, words, sizeof words);
    }
    *written = records * 5;
    return 0;
}

void install()
{
    static const bool done = [] {
        m_adinit();
        // Only the window layout writes: the menus' own writers stay out of the timed save.
        kv::shell::ShellMenuSettingsHooks menus{};
        menus.bxWinLayoutSave = manyWindows;
        menus.bnssav = menus.bnMenuItemsSave = [](int64_t*, int32_t, int32_t* written) {
            *written = 0;
            return int32_t{0};
        };
        kv::shell::setMenuSettingsHooks(&menus);
        return true;
    }();
    (void)done;
}

void BM_GlobalSave200kUnits(benchmark::State& state)
{
    install();
    std::vector<int64_t> buffer(kUnits);
    int32_t count = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(b1GlobalSave(buffer.data(), kUnits, &count));
        benchmark::ClobberMemory();
    }
    state.counters["units"] = count;
}
BENCHMARK(BM_GlobalSave200kUnits);

void BM_WalkAndScan200kUnits(benchmark::State& state)
{
    install();
    std::vector<int64_t> buffer(kUnits);
    int32_t count = 0;
    b1GlobalSave(buffer.data(), kUnits, &count);
    for (auto _ : state) {
        int32_t end = 0;
        benchmark::DoNotOptimize(b1EnvRecordExtent(buffer.data(), count, &end));
        b1LoadSoundRecord(buffer.data(), end);
    }
    state.counters["units"] = count;
}
BENCHMARK(BM_WalkAndScan200kUnits);

}  // namespace
