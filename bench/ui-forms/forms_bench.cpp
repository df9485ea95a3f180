// The screen toolkit: loading 500 stored sub-window definitions through the
// 1,000-block window pool (each load making room by dropping, and writing
// back, an older changed definition), and 100,000 lookups in the message
// catalogue.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "forms/catalogue.h"
#include "forms/messages.h"
#include "forms/pool.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "kvtest/scratchdb.h"

namespace {

// Builds its own test data, then times two separate paths: definitions cycling through the window
// pool, and number lookups in a catalogue file. storeDefinition links records made by record()
// into a tree and enters its root in the window directory under the number that is later loaded.
// Set-up stays outside the timed loops, and the scratch files belong to a local that has to
// outlive the work on them.
constexpr int kDefinitions = 500;

// Returns the new record's id, with the words put from position 1; an empty vector skips the put
// and leaves the record as created.
int32_t record(const std::vector<int32_t>& words) {
    int32_t r = 0;
    m_a4cwk(&r);
    if (!words.empty()) m_a4pdn(r, 1, static_cast<int32_t>(words.size()), words.data());
    return r;
}

// A stored definition of about 22 pool blocks: a window, a pane of four
// grid fields with option records and a drawing list, a pane of three controls.
void storeDefinition(int32_t n) {
    std::vector<int32_t> window(14, 0), fields(17, 0), controls(16, 0);
    window[1] = n, window[11] = 2;
    std::vector<int32_t> pane1(17, 0), pane2(16, 0);
    // Index 12 counts the links that start at 13: 4 here fills 13 to 16, the last of 17 words, so
    // size and count must change together.
    pane1[1] = 1, pane1[3] = 1, pane1[12] = 4;
    pane2[1] = 2, pane2[3] = 2, pane2[12] = 3;
    pane1[8] = record(std::vector<int32_t>(60, 3));
    for (int f = 0; f < 4; ++f) {
        // Children come before their parent, which stores the id that record() returns.
        fields[5] = 1, fields[16] = record(std::vector<int32_t>(30, f + 1));
        pane1[13 + f] = record(fields);
    }
    for (int c = 0; c < 3; ++c) {
        controls[2] = c + 1, controls[7] = 3;
        pane2[13 + c] = record(controls);
    }
    window[12] = record(pane1);
    window[13] = record(pane2);
    m_a4pd(bxWindowRoots().directory, n, record(window));
}

void LoadEvictWriteBack(benchmark::State& state) {
    m_adinit();
    kvtest::ScratchDatabases dbs;
    const auto db = dbs.open("window");
    bxResetWindowPool();
    bxSetWindowDatabase(db.id);
    bxOpenWindowRoots();
    for (int32_t n = 1; n <= kDefinitions; ++n) storeDefinition(n);
    int64_t loads = 0;
    for (auto _ : state) {
        // 500 definitions at about 22 blocks need some 11,000, so roughly 45 fit at once and a
        // pass cannot live off the previous one.
        for (int32_t n = 1; n <= kDefinitions; ++n) {
            if (bxLoadWindowDef(n) != 0) state.SkipWithError("a load failed");
            bxWindowPool().editState[static_cast<size_t>(n - 1)] = kBxChanged;  // dropping writes it back
            ++loads;
        }
    }
    for (int32_t n = 1; n <= kDefinitions; ++n) bxReleaseWindowDef(n);
    state.SetItemsProcessed(loads);
    // Detaches the pool from the scratch database before dbs is destroyed at the end of the
    // function.
    bxSetWindowDatabase(0);
    bxResetWindowPool();
}
BENCHMARK(LoadEvictWriteBack)->Unit(benchmark::kMillisecond);

void CatalogueLookups(benchmark::State& state) {
    m_adinit();
    kvtest::ScratchDatabases dbs;
    std::vector<StoredEntry> entries;
    for (int32_t n = 0; n < 300; ++n) {
        char key[8];
        std::snprintf(key, sizeof key, "%05d", 10000 + n * 3);
        entries.push_back({false, key, "   TAG00 " + std::string(40 + n % 60, 'm')});
    }
    std::string error;
    const std::string path = dbs.dir().file("MESSAGE.KLV");
    if (writeCatalogue(path, entries, &error) != 0) {
        state.SkipWithError(error.c_str());
        return;
    }
    azmSetFiles(path.c_str(), 0, dbs.dir().file("KLVMSG.TMP").c_str(), 0);
    if (azmOpen() != 0) {
        state.SkipWithError("the catalogue does not open");
        return;
    }
    char buffer[200];
    int64_t lookups = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < 100000; ++i) {
            int32_t length = 0;
            // Keys run from 10000 to 10897 in steps of 3, so 300 of the 1,000 numbers asked for
            // exist: 10003 is found, 10004 is not.
            benchmark::DoNotOptimize(azmErrorLookup(10000 + (i % 1000), buffer, sizeof buffer, &length));
            ++lookups;
        }
    }
    state.SetItemsProcessed(lookups);
    azmClose("CANCEL");
}
BENCHMARK(CatalogueLookups)->Unit(benchmark::kMillisecond);

}  // namespace
