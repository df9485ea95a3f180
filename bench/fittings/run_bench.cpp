// runPartProgram over a view text of 1,000 line commands, beside a plain loop
// writing the same 1,000 lines through fitEmitLineAlong: what the compile,
// the interpreter and the command routing cost over the emitters themselves.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/programs.h"
#include "fittings/emit.h"
#include "fittings/run.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "kvbench/drawingdb.h"

namespace {

// Sets up a small database with one part and one program text, then times runPartProgram on that
// part. The second benchmark calls the emitter directly with the same arguments and needs no
// database. Both work in a buffer sized from kWords, which counts 7 words a line plus 2, or 7002.
constexpr int32_t kCommands = 1000, kWords = 2 + 7 * kCommands;

// The set-up lives in a constructor so that part() can do it once. The steps build on each other:
// the files are opened before the database on them, and the records are made before the text is
// filled and linked. A failed step that is checked aborts, since no timing would mean anything
// after it.
struct Part {
    int32_t part = 0;
    Part()
    {
        m_adinit();
        m_a1SetSlotCount(1000);
        m_a2sdbver(1);
        const std::string path = kvbench::root() + "/fittings.mst";
        int32_t master = 0, work = 0, db = 0, previous = 0, first = 0, text = 0;
        m_aicopn0(path.c_str(), "OI", "INTO", &master);
        m_aicopn0((path + ".wrk").c_str(), "OI", "INTO", &work);
        if (m_a2init(&db, master, work) != 0 || m_a2open(db, "M", 0) != 0) std::abort();
        m_a2xvcb(db, &previous);
        if (m_a4cwk(&first) != 0 || m_a4cd(&part) != 0 || m_a4cd(&text) != 0) std::abort();
        if (actset(KV_BENCH_PROGRAMS, -1) != 0) std::abort();
        // A message means the text did not run: say which.
        kv::fittings::setRunReporter([](const char* routine, int32_t number, int32_t value) {
            std::fprintf(stderr, "%s %d %d\n", routine, number, value);
            return 0;
        });
        std::string source;
        // Gives "LINEA 0, 0, 0, 0, 1; LINEA 1, 0, 0, 0, 1; " and so on, the arguments the direct
        // loop passes to fitEmitLineAlong.
        for (int32_t i = 0; i < kCommands; ++i) source += "LINEA " + std::to_string(i) + ", 0, 0, 0, 1; ";
        if (m_a4pdcn(text, 1, static_cast<int32_t>(source.size()), source.data()) != 0) std::abort();
        int32_t lookup = 0, mode = 0;
        // Saves the current mode, because the link is made under 0 and 2 and the old values are
        // put back right after it.
        m_a4qmod(&lookup, &mode);
        m_a4smod(0, 2);
        // runPartProgram is handed the part and not the text; this link is what ties the two
        // together.
        m_a4l(part, 26, text, 0);
        m_a4smod(lookup, mode);
    }
};

Part& part()
{
    // Built on the first call and kept for the process, so repeated runs of the benchmark reuse
    // the same database.
    static Part p;
    return p;
}

void BM_RunPartProgram1000Lines(benchmark::State& state)
{
    const int32_t p = part().part;
    std::vector<double> out(kWords + 16);
    for (auto _ : state) {
        int32_t used = 0, count = 0;
        const int32_t r = runPartProgram(p, 1, &used, out.data(), static_cast<int32_t>(out.size()), &count);
        // Expects 1 + 7 * 1000 = 7001 words. A run that returns 0 but wrote fewer or more lines is
        // reported as an error and not timed as a success.
        if (r != 0 || count != kWords - 1) {
            state.SkipWithError(("the run failed: " + std::to_string(r) + ", " + std::to_string(count)).c_str());
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_RunPartProgram1000Lines)->Unit(benchmark::kMicrosecond);

void BM_EmitLineAlong1000Lines(benchmark::State& state)
{
    std::vector<double> out(kWords + 16);
    for (auto _ : state) {
        // Starts at word 1, leaving word 0 unwritten. Each line goes where the last one ended, and
        // the room passed on shrinks by the same amount: at 7 words a line the second starts at
        // word 8.
        int32_t next = 1;
        for (int32_t i = 0; i < kCommands; ++i) {
            int32_t written = 0;
            fitEmitLineAlong(i, 0, 0, 0, 1, out.data() + next, kWords - next, &written);
            next += written;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_EmitLineAlong1000Lines)->Unit(benchmark::kMicrosecond);

}  // namespace
