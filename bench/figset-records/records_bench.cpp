// 1,000,000 linear dimension records written and taken back, and 1,000,000
// old texts converted in place, each beside memcpy of the same words (no
// outside library builds these records: copying the words is the floor).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "figset/records.h"
#include "figset/settings.h"
#include "hlwad/stacks.h"

namespace {

// Times two record paths, each between m_adinit and m_adterm: a linear dimension is written by
// apDimLineWrite and read back by apDimSettingsFromElement, and an old text is converted by apmcnv
// inside its own buffer. The floor benchmarks move a comparable number of words with plain copies
// and need no set-up.
constexpr int kRecords = 1000000;

// A dimension from (0, 0, 0) to (1000, 0, 0) with its position halfway along, 300 off the line.
// The frame is a zero point followed by the three unit axes.
struct Linear {
    double points[6] = {0, 0, 0, 1000, 0, 0};
    double distances[2] = {300, 300};
    double position[3] = {500, 300, 0};
    double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    double dir[3] = {1, 0, 0};
    double ext[3] = {0, 1, 0};
};

void BM_LinearWriteAndTake(benchmark::State& state)
{
    m_adinit();
    // Starts from reset settings, so the result does not hang on what ran earlier in the process.
    apFigureSettingsReset();
    const Linear l;
    std::vector<double> out(64);
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            int32_t words = 0;
            apDimLineWrite(1, l.points, 2, l.distances, l.position, l.frame, l.dir, l.ext, out.data(), 64, &words);
            // Takes the settings from the record just written. The call with 0 and no record
            // follows every take, so each round makes the same three calls.
            apDimSettingsFromElement(1, out.data());
            apDimSettingsFromElement(0, nullptr);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    m_adterm();
}
BENCHMARK(BM_LinearWriteAndTake)->Unit(benchmark::kMillisecond);

void BM_LinearFloorMemcpy(benchmark::State& state)
{
    std::vector<double> from(51, 1.0), to(51);
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            std::memcpy(to.data(), from.data(), 51 * sizeof(double));
            // Makes the compiler assume the memory was used. Without it the repeated copies, which
            // change nothing, could be dropped.
            benchmark::ClobberMemory();
            std::memcpy(from.data(), to.data(), 51 * sizeof(double));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_LinearFloorMemcpy)->Unit(benchmark::kMillisecond);

std::vector<double> oldText()
{
    std::vector<double> r(15, 0);
    // The header pairs 42 with 14, the number of words after it, which makes the record 15 words
    // long.
    const int32_t head[2] = {42, 14}, text[2] = {0, 2};
    std::memcpy(&r[0], head, 8);
    std::memcpy(&r[13], text, 8);
    // Two letters and six spaces fill exactly one word, with no terminating zero.
    std::memcpy(&r[14], "AB      ", 8);
    return r;
}

void BM_OldTextInPlace(benchmark::State& state)
{
    m_adinit();
    const std::vector<double> source = oldText();
    std::vector<double> buffer(32);
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            // The conversion writes over its input, so every round needs a new copy of the old
            // record. The time of this copy is part of the result.
            std::memcpy(buffer.data(), source.data(), 15 * sizeof(double));
            int32_t words = 0;
            apmcnv(buffer.data(), buffer.data(), 32, &words);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    m_adterm();
}
BENCHMARK(BM_OldTextInPlace)->Unit(benchmark::kMillisecond);

void BM_OldTextFloorMemcpy(benchmark::State& state)
{
    const std::vector<double> source = oldText();
    std::vector<double> buffer(32);
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            std::memcpy(buffer.data(), source.data(), 15 * sizeof(double));
            benchmark::ClobberMemory();
            // Words 0 to 21 go to 8 to 29, within the 32 of the buffer. The ranges overlap, which
            // memmove allows and memcpy does not.
            std::memmove(buffer.data() + 8, buffer.data(), 22 * sizeof(double));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_OldTextFloorMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace
