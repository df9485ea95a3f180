// The session's window records: awSaveViewRecords of 40 windows, and the
// same run decoded record by record as the shell's reader takes it, beside
// a plain copy of the same words as the floor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "hlwad/stacks.h"
#include "shell/viewrecord.h"
#include "view/table.h"
#include "view/viewrecord.h"

namespace {

// Measures saving and decoding on one shared set of registered windows. start fills the table,
// saved calls it once and keeps the resulting words for the whole process, and the decode and copy
// benchmarks read those same words. The save benchmark calls saved only to be sure the windows
// exist, then writes into a buffer of its own.
constexpr int32_t kWindows = 40;

// Returns a value only so that it can initialise a static, which makes it run once.
bool start()
{
    m_adinit();
    for (int32_t n = 1; n <= kWindows; ++n) {
        ViewWinDesc d;
        // Cycles func through 1 to 10: window 10 gets 10, window 11 gets 1 again, and each value
        // occurs four times in the 40 windows.
        d.func = 1 + (n - 1) % 10;
        d.width = 300;
        d.height = 200;
        d.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1000 + n));
        awRegisterWin(n, &d);
    }
    awCurWin = 1;
    return true;
}

// Built on the first call, whichever benchmark makes it. Later calls return the same vector, so
// callers must not change it.
std::vector<int64_t>& saved()
{
    static std::vector<int64_t> words = [] {
        static const bool ready = start();
        (void)ready;
        std::vector<int64_t> w(20000);
        int32_t n = 0;
        awSaveViewRecords(w.data(), static_cast<int32_t>(w.size()), &n);
        // Trims the 20,000-word buffer to the words written, so its size can serve as the end of
        // the record run.
        w.resize(static_cast<size_t>(n));
        return w;
    }();
    return words;
}

void BM_SaveViewRecords(benchmark::State& state)
{
    saved();
    std::vector<int64_t> w(20000);
    int32_t n = 0;
    for (auto _ : state) {
        awSaveViewRecords(w.data(), static_cast<int32_t>(w.size()), &n);
        benchmark::DoNotOptimize(w.data());
    }
    // The count comes from the last pass, at 8 bytes a word.
    state.SetBytesProcessed(state.iterations() * n * 8);
}
BENCHMARK(BM_SaveViewRecords);

void BM_DecodeViewRecords(benchmark::State& state)
{
    const std::vector<int64_t>& w = saved();
    const int32_t total = static_cast<int32_t>(w.size());
    ViewRecordFields v;
    for (auto _ : state) {
        for (int32_t at = 0; at < total;) {
            // The first word of a record holds two 32-bit integers, its kind and the number of
            // words after it. A record at 10 with a count of 5 covers words 10 to 15, and the next
            // starts at 16.
            int32_t head[2];
            std::memcpy(head, &w[static_cast<size_t>(at)], 8);
            if (head[0] == 20036) b1DecodeViewRecord(&w[static_cast<size_t>(at)], head[1] + 1, v);
            // The step is taken for records of other kinds too, which keeps the walk on record
            // boundaries.
            at += head[1] + 1;
        }
        benchmark::DoNotOptimize(v.func);
    }
    state.SetBytesProcessed(state.iterations() * total * 8);
}
BENCHMARK(BM_DecodeViewRecords);

void BM_PlainCopy(benchmark::State& state)
{
    const std::vector<int64_t>& w = saved();
    std::vector<int64_t> out(w.size());
    for (auto _ : state) {
        std::memcpy(out.data(), w.data(), w.size() * 8);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(w.size()) * 8);
}
BENCHMARK(BM_PlainCopy);

}  // namespace

BENCHMARK_MAIN();
