// The step from data version 19 to 20 and back over a drawing of 100,000
// figures: 50,000 linear dimensions (their markers converted and written
// back) and 50,000 lines (read and passed over). Each iteration builds the
// drawing (not timed) and runs one direction once.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "db/services.h"
#include "db/stream.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "shell/dbversion.h"

namespace {

// The directory is made once, on the first call, and each later call returns the same name.
std::string& folder()
{
    static std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvbench-v20-XXXXXX").string();
        // mkdtemp writes the unique name over the six X's in the string's own buffer, so pattern
        // is the real path afterwards.
        if (!mkdtemp(pattern.data())) std::abort();
        std::atexit([] { std::filesystem::remove_all(folder()); });
        return pattern;
    }();
    return dir;
}

using kv::db::makeHeader;

// A linear dimension: text attribute, frame, values, marker at word 21.
std::vector<double> dimension(int32_t i)
{
    // The length given to makeHeader leaves out the header word itself: 35 for these 36 words.
    std::vector<double> w(36, 0.0);
    w[0] = makeHeader(140, 35);
    w[1] = makeHeader(46, 5);
    // The values vary a little by figure: for i = 10 the remainder is 3, so words 7 to 20 hold 10
    // to 23.
    for (int k = 7; k < 21; ++k) w[static_cast<size_t>(k)] = k + i % 7;
    const int16_t kind = static_cast<int16_t>(1 + i % 15);
    std::memcpy(&w[21], &kind, 2);
    const float sizes[2] = {2.5f, 3.0f};
    // The kind takes bytes 0 and 1 of word 21 and the two floats bytes 4 to 11, so the second
    // float lies in the first half of word 22.
    std::memcpy(reinterpret_cast<char*>(&w[21]) + 4, sizes, 8);
    return w;
}

std::vector<double> line(int32_t i)
{
    // Adding 0.0 makes the value a double; a bare int32_t in these braces would be a narrowing
    // error.
    return {makeHeader(4, 6), 0.0 + i, 0, 0, 1.0 + i, 1, 0};
}

void build()
{
    // Even i gives a dimension and odd i a line, so the two kinds alternate through the drawing.
    for (int32_t i = 0; i < 100000; ++i) {
        std::vector<double> s = i % 2 == 0 ? dimension(i) : line(i);
        int32_t figure = 0, position = 0;
        a7WriteFigure(&figure, s.data(), static_cast<int32_t>(s.size()), &position);
    }
}

// Both directions start from the same newly built figures; only the argument to b1DBcnv20 differs.
void Step20(benchmark::State& state, int32_t direction)
{
    m_adinit();
    if (a7ReadTypeTables(KV_KIND_TABLES, -1) != 0) return state.SkipWithError("no compiled tables");
    kv::db::setFigureServices(nullptr);
    int64_t records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string stem = folder() + "/v";
        // The file names are the same in each iteration, so the last pair goes first; removing a
        // missing file is no error.
        std::filesystem::remove(stem + ".mst");
        std::filesystem::remove(stem + ".wrk");
        m_a1SetSlotCount(400);
        int32_t master = 0, work = 0, id = 0, previous = 0, first = 0;
        m_aicopn0((stem + ".mst").c_str(), "OI", "INTO", &master);
        m_aicopn0((stem + ".wrk").c_str(), "OI", "INTO", &work);
        m_a2init(&id, master, work);
        m_a2open(id, "M", 0);
        m_a2xvcb(id, &previous);
        m_a4cwk(&first);
        build();
        records = m_a2qpcn();
        state.ResumeTiming();
        benchmark::DoNotOptimize(b1DBcnv20(direction));
        state.PauseTiming();
        m_a4aclr();
        m_a4rtrm();
        m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
        m_aiccls0(master);
        m_aiccls0(work);
        // The loop stops the timer itself when it ends, so the timer has to be running again here.
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK_CAPTURE(Step20, up, 0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Step20, down, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
