// Display-limit boxes: 1,000 awAddLimitBox / awdboxx pairs on one window
// (each an undo step with its journal record) beside a plain loop that
// appends and erases the same 7-word records in a vector.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "hlwad/stacks.h"
#include "view/drawmode.h"
#include "view/limits.h"
#include "view/services.h"
#include "view/table.h"
#include "shell/api.h"

namespace {

// Times adding a limit box to a window and deleting it again, against vector operations on records
// of the same size. The undo hooks are stubs that report success, and the journal hook only adds
// up the words it is given, so storing a journal is not part of the figure. Both benchmarks take
// their boxes from boxAt and count 1,000 items per run.
int64_t gJournalWords = 0;

// Word 0 is 1 and words 1 to 6 hold the bits of six floats. For k = 3 they are 3, 0, 0, 4, 1, 1,
// so no two boxes are equal.
std::array<int32_t, 7> boxAt(int k)
{
    std::array<int32_t, 7> b{1};
    const float f[6] = {float(k), 0, 0, float(k) + 1, 1, 1};
    std::memcpy(b.data() + 1, f, sizeof f);
    return b;
}

bool start()
{
    m_adinit();
    kv::view::resetAll();
    ViewServices s{};
    ShellApi undoSteps = kv::shell::api();
    undoSteps.undoBegin = [](const char*) -> int32_t { return 0; };
    undoSteps.undoEnd = []() -> int32_t { return 0; };
    undoSteps.undoAbort = []() -> int32_t { return 0; };
    s.undoJournalWindow = [](int32_t, const int32_t*, int32_t n) -> int32_t {
        gJournalWords += n;
        return 0;
    };
    kv::lateTable<ShellApi>().install(&undoSteps);
    awSetViewServices(&s);
    ViewWinDesc desc;
    desc.width = 200;
    desc.height = 100;
    if (awRegisterWin(1, &desc) != 0) return false;
    awSetDrawMode(1, 1);  // inside a drawing pass: no redraw is measured
    return true;
}

void BM_LimitBoxAddAndDelete(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no window");
        return;
    }
    std::vector<std::array<int32_t, 7>> boxes;
    for (int k = 0; k < 1000; ++k) boxes.push_back(boxAt(k));
    for (auto _ : state) {
        for (const auto& b : boxes) {
            float f[6];
            std::memcpy(f, b.data() + 1, sizeof f);
            // The add takes the full 7-word record, the delete just the six floats. The delete is
            // reached only if the add returned 0.
            if (awAddLimitBox(0, 1, b.data()) != 0 || awdboxx(0, 1, f) != 0) {
                state.SkipWithError("box refused");
                return;
            }
        }
    }
    benchmark::DoNotOptimize(gJournalWords);
    state.SetItemsProcessed(state.iterations() * 1000);
    kv::view::resetAll();
    awSetViewServices(nullptr);
}
BENCHMARK(BM_LimitBoxAddAndDelete);

void BM_PlainRecordCopies(benchmark::State& state)
{
    std::vector<std::array<int32_t, 7>> boxes;
    for (int k = 0; k < 1000; ++k) boxes.push_back(boxAt(k));
    std::vector<int32_t> area, journal;
    for (auto _ : state) {
        for (const auto& b : boxes) {
            area.insert(area.end(), b.begin(), b.end());
            journal.insert(journal.end(), b.begin(), b.end());
            // Takes off the record just appended, so area is empty again after each box.
            area.resize(area.size() - 7);
            journal.insert(journal.end(), b.begin(), b.end());
        }
        benchmark::DoNotOptimize(area.data());
        // Clearing keeps the capacity, so later runs append their 14,000 words without
        // reallocating.
        journal.clear();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PlainRecordCopies);

}  // namespace

// Defines main, so this file cannot be linked together with another that does, such as
// faceframe_bench.cpp.
BENCHMARK_MAIN();
