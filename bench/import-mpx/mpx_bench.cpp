// The MPX import command over a file of 100,000 entities on 20 layers into
// a fresh model, beside the entity reader alone over the same bytes: the
// cost of storing and filing over reading and converting.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "drawing_scene.h"
#include "graphics/agoptions.h"
#include "hlwa4/fileio.h"
#include "jww/frame.h"
#include "jww/mpxentities.h"
#include "jww/mpximport.h"
#include "jww/mpxread.h"
#include "parts/api.h"
#include "writer/mpxwriter.h"

namespace {

// One generated file feeds both benchmarks, and both count the same 100,000 entities as items, so
// their rates compare directly. The import builds a new scene with its services bound while the
// timer is paused, then times a single call of the command. The reader alone loads the tables,
// makes them current and pulls entities one by one until the end code.
constexpr int kEntities = 100000;

// Lines and circles by turns, on layers 1 to 20.
const std::string& entitiesFile()
{
    static const std::string path = [] {
        mpxtest::Drawing d;
        d.layers.resize(20);
        d.pens = {{35, 255, 0, 0}};
        d.widths = {25};
        for (int i = 0; i < kEntities; ++i) {
            // The layer runs 1, 2, ... 20 and starts again. As 20 is even, lines (even i) fall on
            // the odd layers and circles (odd i) on the even ones.
            const auto layer = uint8_t(1 + i % 20);
            if (i % 2 == 0) {
                d.entities.push_back(
                    mpxtest::doubles(mpxtest::head(2, layer, 1, 0, 1), {double(i), 0, double(i), 100}));
            } else {
                // A circle takes two elements of the list, the second carrying the value 10, so
                // 100,000 entities become 50,000 + 2 x 50,000 = 150,000 elements.
                d.entities.push_back(mpxtest::doubles(mpxtest::head(3, layer, 1, 0, 1, 2), {double(i), 50}));
                d.entities.push_back(mpxtest::doubles(mpxtest::plain(), {10}));
            }
        }
        const std::vector<unsigned char> bytes = mpxtest::file(d);
        std::string name = "/tmp/kvmpximportbench-XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd >= 0) {
            if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) name.clear();
            close(fd);
        }
        static char made[64];
        std::snprintf(made, sizeof made, "%s", name.c_str());
        std::atexit([] { unlink(made); });
        return name;
    }();
    return path;
}

void bindParts()
{
    // Both are static because lambdas without captures can reach only static variables, and
    // because the table must stay valid after this function returns. A later call installs the
    // same table again and leaves slot at its last value.
    static int32_t slot = 1;
    static PartsApi api = kv::parts::api();
    api.abSetDbSlot = [](int32_t s) { slot = s; };
    api.abGetDbSlot = [] { return slot; };
    kv::lateTable<PartsApi>().install(&api);
}

void BM_ImportEntities(benchmark::State& state)
{
    // The set-up runs once per process. If it failed, the stored false makes every later entry
    // skip as well.
    static const bool once = fuzzscene::setUpOnce("/tmp/kvmpximportbench-db-XXXXXX");
    if (!once) return state.SkipWithError("set-up");
    const std::string& path = entitiesFile();
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<fuzzscene::Scene>();
        if (!scene->ok()) return state.SkipWithError("scene");
        bindParts();
        agResetEngine();
        m_aiinit();
        kv::jww::setMessageSink([](const char*) {});
        bjmInteractiveSet(0);
        state.ResumeTiming();
        if (bjmtxfi(path.c_str(), -1) != 0) return state.SkipWithError("import");
        state.PauseTiming();
        // The scene is torn down while the timer is paused. Timing has to resume afterwards, since
        // the benchmark library stops a running timer itself when the loop ends.
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
// With the count fixed at one, the time shown is that of a single import and not an average.
BENCHMARK(BM_ImportEntities)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadEntities(benchmark::State& state)
{
    const std::string& path = entitiesFile();
    m_aiinit();
    kv::jww::setMessageSink([](const char*) {});
    auto tables = std::make_unique<MpxTables>();
    std::vector<double> stream(kMpxStreamWords);
    int32_t attrs[kMpxAttrUnits];
    for (auto _ : state) {
        int32_t file = 0;
        if (m_aicopn0(path.c_str(), "I", "TO", &file) != 0) return state.SkipWithError("open");
        bool ok = bjmReadTables(file, 3, "", tables.get()) == 0;
        // The reader works from the tables made current here. They are set back to null before the
        // function can return, so no pointer to the destroyed tables is left behind.
        bjmUseTables(tables.get());
        int32_t words = 0, units = 0, layer = 0, r = 0, n = 0;
        // Any non-zero r ends the loop, and only -1 is taken as the regular end. If the tables
        // could not be read, the loop is not entered and r stays 0, which the check below rejects
        // too.
        while (ok && (r = bjmReadEntity(file, stream.data(), kMpxStreamWords, &words, attrs, kMpxAttrUnits, &units,
                                        &layer)) == 0)
            ++n;
        bjmUseTables(nullptr);
        m_aiccls0(file);
        if (!ok || r != -1 || n != kEntities) return state.SkipWithError("read");
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_ReadEntities)->Unit(benchmark::kMillisecond);

}  // namespace
