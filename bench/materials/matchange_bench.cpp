// The material change of 10,000 selected segments, each under its own
// element record, by a colour stream as the colour bar hands it out (the
// colour and the material colours' headers): BCZCHG, its redisplay left
// out (no windows), beside the bare a7zchg loop over the same figures.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/attrchange.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "kvtest/tempdir.h"
#include "materials/matchange.h"

namespace {

constexpr int32_t kFigures = 10000;

bool ready()
{
    // The comma operator runs m_adinit before the kind tables are read and keeps only the result
    // of the read. Being static, this happens once; a failure is remembered too, and both
    // benchmarks then skip.
    static const bool loaded = (m_adinit(), a7ReadTypeTables(KV_KIND_TABLES, -1) == 0);
    return loaded;
}

// Each benchmark builds its own drawing, so neither starts from colours the other has set. The
// directory is a member and is therefore destroyed after the destructor body, when the database
// files in it have been closed.
struct Drawing {
    kvtest::TempDir dir;
    int32_t master = 0, work = 0, id = 0;
    std::vector<int32_t> figures;
    Drawing()
    {
        const std::string path = dir.file("m.mst");
        m_a1SetSlotCount(60000);
        m_a2sdbver(1);
        m_aicopn0(path.c_str(), "OI", "INTO", &master);
        m_aicopn0((path + ".wrk").c_str(), "OI", "INTO", &work);
        if (m_a2init(&id, master, work) != 0 || m_a2open(id, "M", 0) != 0) std::abort();
        int32_t previous = 0, first = 0;
        m_a2xvcb(id, &previous);
        m_a4cwk(&first);
        for (int32_t i = 0; i < kFigures; ++i) {
            const int32_t h[2] = {5, 6};
            // Word 0 holds the two header integers in its eight bytes, words 1 to 3 the first
            // point and 4 to 6 the second. Segment 3 runs from x = 3 to x = 103, with y and z at
            // 0.
            std::vector<double> s(7, 0.0);
            std::memcpy(s.data(), h, 8);
            s[1] = i;
            s[4] = i + 100.0;
            // Zeroed in each turn, so no id of the previous segment is passed on.
            int32_t element = 0, figure = 0, position = 0;
            if (m_a4cinf(2, &element) != 0) std::abort();
            if (a7WriteFigure(&figure, s.data(), 7, &position) != 0) std::abort();
            // Links the figure to its element record, which is possible only now that both ids are
            // known.
            m_a4l(element, 5, figure, 0);
            figures.push_back(figure);
        }
    }
    ~Drawing()
    {
        m_a4smod(0, 1);
        m_a4aclr();
        m_a4rtrm();
        // The changes are cancelled rather than saved. The database is closed and ended before its
        // two files are closed, and m_a1term comes last.
        m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
        m_a2term(id);
        m_aiccls0(master);
        m_aiccls0(work);
        m_a1term();
    }
};

std::vector<int32_t> barStream(float red)
{
    // Ten 32-bit words: 74 with length 2 and its four words of values, then 77 and 78 with length
    // 0. The length thus counts pairs of words, and red goes in as float bits at index 3.
    std::vector<int32_t> s = {74, 2, 0, 0, 0, 0, 77, 0, 78, 0};
    std::memcpy(&s[3], &red, 4);
    return s;
}

void MaterialChange(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    Drawing d;
    // An empty function takes the redisplay calls, so the time is that of the change alone.
    kv::materials::setMaterialRedisplay([](const int32_t*, int32_t, int32_t) {});
    float red = 0;
    for (auto _ : state) {
        // Red rises by 0.01 each time, to about 0.01, 0.02 and 0.03 over the three iterations, so
        // no iteration asks for the colour the figures already have.
        const std::vector<int32_t> s = barStream(red += 0.01f);
        // The stream is counted in pairs here, 5 for its ten words; a7zchg in BareChange gets the
        // same stream with a count of 10.
        if (BCZCHG(d.figures.data(), kFigures, s.data(), 5) != 0) return state.SkipWithError("BCZCHG failed");
    }
    kv::materials::setMaterialRedisplay(nullptr);
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(MaterialChange)->Unit(benchmark::kMillisecond)->Iterations(3);

void BareChange(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    Drawing d;
    float red = 0;
    for (auto _ : state) {
        const std::vector<int32_t> s = barStream(red += 0.01f);
        for (int32_t f : d.figures)
            if (a7zchg(f, s.data(), 10) != 0) return state.SkipWithError("a7zchg failed");
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BareChange)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
