// The upgrade steps of layers, groups, attributes and sheets over a drawing
// of about 100,000 records in the old layouts: 20,000 attribute item
// definitions with their names in the data words, 20,000 attribute records
// of kind 0 in "+&" sets, 10 groups with their coordinate systems and 3,000
// elements each whose point figures lie in the root system (an element and
// its figure; the version-9 step walks and tests them, the version-15 step
// re-files every one), 2,000 layer sets with a companion and a
// stray one, 1,000 sheets with a data record and a paper-frame cell of two
// frames. Each iteration builds the drawing (not timed) and runs every step
// once.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/coordsys.h"
#include "db/kindtables.h"
#include "db/layerupgrade.h"
#include "db/services.h"
#include "db/sheetupgrade.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwad/stacks.h"

namespace {

std::string& folder()
{
    static std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvbench-up-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::atexit([] { std::filesystem::remove_all(folder()); });
        return pattern;
    }();
    return dir;
}

int32_t make(int32_t type)
{
    int32_t id = 0;
    m_a4cinf(type, &id);
    return id;
}

void variable(const char* key8, int32_t value)
{
    int32_t key[2];
    std::memcpy(key, key8, 8);
    m_a4pvlp(1, 0, key, 2, &value, 1);
}

int32_t set(const std::string& name, int32_t memberType)
{
    int32_t s = 0;
    m_a5cs(name.data(), static_cast<int32_t>(name.size()), memberType, &s);
    return s;
}

void build()
{
    // Attribute item definitions: [1, 2, 8, "ITEMxxxx", 9, 10].
    const int32_t items = set("属性項目", 2);
    int32_t key[2];
    std::memcpy(key, "属性項目", 8);
    m_a4pvlp(1, 0, key, 2, &items, 1);
    for (int32_t i = 0; i < 20000; ++i) {
        int32_t m = 0;
        m_a4ci(items, &m);
        int32_t w[7] = {1, 2, 8, 0, 0, 9, 10};
        const std::string name = "IT" + std::to_string(100000 + i).substr(0, 6);
        std::memcpy(&w[3], name.data(), 8);
        m_a4pdn(m, 1, 7, w);
    }
    // Attribute records of kind 0.
    for (int32_t s = 0; s < 20; ++s) {
        const int32_t attrs = set("+&" + std::to_string(s), 10);
        for (int32_t i = 0; i < 1000; ++i) {
            int32_t m = 0;
            m_a4ci(attrs, &m);
        }
    }
    // Groups with point members.
    const double identity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double at10[12] = {10, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    a7ResetDocFrames();
    int32_t rootCs = 0;
    a7NewCoordSystem(1, identity, &rootCs);
    const int32_t groups = make(11);
    for (int32_t g = 0; g < 10; ++g) {
        const int32_t group = make(2), entry = make(2), cell = make(2);
        int32_t cs = 0;
        a7NewCoordSystem(rootCs, at10, &cs);
        m_a4l(group, 10, entry, 9);
        m_a4l(entry, 5, cs, 0);
        m_a4l(group, 8, cell, 7);
        m_a4pd(groups, g + 1, group);
        for (int32_t i = 0; i < 3000; ++i) {
            const int32_t member = make(2), f = make(10);
            m_a4pci1(f, 1);
            m_a4pci2(f, 2);
            int32_t data[10] = {};
            const double p[3] = {1.0 * i, 2, 3};
            std::memcpy(&data[4], p, sizeof p);
            m_a4pdn(f, 1, 10, data);
            m_a4lh(rootCs, 5, f, 1);
            m_a4lh(cell, 4, member, 1);
            m_a4l(member, 5, f, 0);
        }
    }
    variable("GROUP   ", groups);
    // Layer sets: their own companion and a stray one.
    for (int32_t i = 0; i < 2000; ++i) {
        const std::string name = "L" + std::to_string(i);
        const int32_t layer = set(name, 2);
        m_a4l(layer, 7, set("@@" + name, 2), 8);
        if (i % 2 == 0) m_a4l(layer, 7, set("@@X" + name, 2), 8);
    }
    // Sheets with their data record and two paper frames.
    const int32_t root = make(2), paper = set("ST.用紙枠", 2);
    variable("SHEET   ", root);
    for (int32_t i = 0; i < 1000; ++i) {
        const int32_t sheet = make(2), data = make(10);
        m_a4l(root, 8, sheet, 7);
        m_a4pd(data, 9, 3);
        m_a4l(sheet, 6, data, 0);
        int32_t cell = 0;
        m_a4ci(paper, &cell);
        m_a4l(sheet, 8, cell, 7);
        for (int32_t k = 0; k < 2; ++k) m_a4lh(cell, 4, make(2), 1);
    }
}

void BM_UpgradeSteps(benchmark::State& state)
{
    m_adinit();
    if (a7ReadTypeTables(KV_KIND_TABLES, -1) != 0) return state.SkipWithError("no compiled tables");
    kv::db::setFigureServices(nullptr);
    int64_t records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string stem = folder() + "/u";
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
        B0LayerVars();
        benchmark::DoNotOptimize(arcnv20());
        benchmark::DoNotOptimize(b0itoj());
        benchmark::DoNotOptimize(arcnv090204());
        benchmark::DoNotOptimize(b0RepairCood());
        benchmark::DoNotOptimize(b0RepairCompanions());
        benchmark::DoNotOptimize(B0SheetVar12());
        benchmark::DoNotOptimize(cwcnv15());
        B0SheetFrames18();
        state.PauseTiming();
        m_a4aclr();
        m_a4rtrm();
        m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_UpgradeSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
