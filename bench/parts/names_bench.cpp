// 100,000 parts registered in one class of a drawing's parts directory and
// looked up again by name, in another order, beside a std::map of the same
// names in the same run. Every fourth name is 30 bytes long and pairs of
// them share their 24-byte key, so that those lookups read name records.
// Each repetition registers into a fresh drawing and a cleared map; the
// lookups ask the last drawing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "kvbench/drawingdb.h"
#include "parts/names.h"
#include "parts/slots.h"

namespace {

// Times registering and finding names in a drawing against inserting and finding the same strings
// in a std::map. One shuffled name list and one shuffled lookup order, built once from a fixed
// seed, serve all four benchmarks. The drawings and the map live in function-local statics, so
// what an insert benchmark leaves behind is what the matching lookup benchmark searches; the
// inserts therefore come first.
constexpr int32_t kParts = 100000;

struct Names {
    std::vector<std::string> names;
    std::vector<int32_t> lookOrder;
    Names()
    {
        std::mt19937_64 rng(33);
        for (int32_t i = 0; i < kParts; ++i) {
            char text[40];
            // i / 8 gives two neighbouring long names the same number: i = 8 and i = 12 both begin
            // FITTING-000001-LONG-NAME, which is 24 characters, and differ only in the trailing
            // 00008 and 00012. That trailing i keeps every name unique.
            if (i % 4 == 0) std::snprintf(text, sizeof text, "FITTING-%06d-LONG-NAME-%05d", i / 8, i);
            else std::snprintf(text, sizeof text, "P%07d", i);
            names.emplace_back(text);
        }
        std::shuffle(names.begin(), names.end(), rng);
        lookOrder.resize(kParts);
        for (int32_t i = 0; i < kParts; ++i) lookOrder[size_t(i)] = i;
        std::shuffle(lookOrder.begin(), lookOrder.end(), rng);
    }
};

const Names& names()
{
    static Names n;
    return n;
}

// Opens a new master and work file pair and leaves it as the drawing that later abRegisterName and
// abFindName calls use, since those take no drawing argument. n counts from 1 and becomes part of
// the file name, so drawings do not share files. The library setup runs for n = 1 alone, and later
// drawings build on it.
struct Drawing {
    int32_t master = 0, work = 0, db = 0;
    explicit Drawing(int32_t n)
    {
        if (n == 1) {
            m_adinit();
            m_a1SetSlotCount(60000);
            m_a2sdbver(1);
        }
        const std::string path = kvbench::root() + "/parts" + std::to_string(n) + ".mst";
        m_aicopn0(path.c_str(), "OI", "INTO", &master);
        m_aicopn0((path + ".wrk").c_str(), "OI", "INTO", &work);
        if (m_a2init(&db, master, work) != 0 || m_a2open(db, "M", 0) != 0) std::abort();
        int32_t previous = 0, first = 0;
        m_a2xvcb(db, &previous);
        if (m_a4cwk(&first) != 0 || abSelectDbSlot(1) != 0) std::abort();
        int32_t cls = 0;
        if (abFindOrAddClass("BENCH", 5, 1, &cls) != 0) std::abort();
        abSetDbSlot(1);
    }
};

std::vector<std::unique_ptr<Drawing>>& drawings()
{
    static std::vector<std::unique_ptr<Drawing>> all;
    return all;
}

// The names registered in a fresh drawing.
void registerAll()
{
    drawings().push_back(std::make_unique<Drawing>(int32_t(drawings().size()) + 1));
    for (const std::string& name : names().names) {
        int32_t id = 0;
        if (abRegisterName(name.data(), int32_t(name.size()), &id) != 0) std::abort();
    }
}

void BM_RegisterParts(benchmark::State& state)
{
    const Names& n = names();
    for (auto _ : state) {
        // Creating the files and the class is kept off the clock; only the name registrations are
        // timed. The new drawing stays in drawings(), whose size supplies the next number.
        state.PauseTiming();
        drawings().push_back(std::make_unique<Drawing>(int32_t(drawings().size()) + 1));
        state.ResumeTiming();
        for (const std::string& name : n.names) {
            int32_t id = 0;
            if (abRegisterName(name.data(), int32_t(name.size()), &id) != 0) std::abort();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParts);
}

// Searches the drawing created last. A zero id counts as a failure as well as a nonzero return, so
// a name that is not found ends the run instead of being timed as a hit.
void BM_FindParts(benchmark::State& state)
{
    // Run alone (a filter), the lookups register the names first.
    if (drawings().empty()) registerAll();
    const Names& n = names();
    for (auto _ : state) {
        for (const int32_t i : n.lookOrder) {
            const std::string& name = n.names[size_t(i)];
            int32_t id = 0;
            if (abFindName(name.data(), int32_t(name.size()), &id) != 0 || id == 0) std::abort();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParts);
}

std::map<std::string, int32_t>& mapStore()
{
    static std::map<std::string, int32_t> m;
    return m;
}

void BM_MapInsert(benchmark::State& state)
{
    const Names& n = names();
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied off the clock, because emplace leaves an existing key alone and a second pass
        // over a full map would insert nothing.
        mapStore().clear();
        state.ResumeTiming();
        int32_t id = 0;
        for (const std::string& name : n.names) mapStore().emplace(name, ++id);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParts);
}

// Needs the map as BM_MapInsert left it, since a missing name aborts the run.
void BM_MapFind(benchmark::State& state)
{
    const Names& n = names();
    for (auto _ : state) {
        for (const int32_t i : n.lookOrder)
            if (mapStore().find(n.names[size_t(i)]) == mapStore().end()) std::abort();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParts);
}

}  // namespace

// Benchmarks run in the order they are registered here, which puts each insert before its lookup.
// One iteration means one new drawing of 100,000 names per repetition, with no extra passes to
// calibrate the timing.
BENCHMARK(BM_RegisterParts)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapInsert)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindParts)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFind)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
