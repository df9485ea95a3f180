// Undo of a step of 10,000 changes: writes of four words at random places
// in 1,000 records of 40 words, recorded in a journal database. Each
// iteration undoes the step (timed) and redoes it (not timed), so every undo
// replays the same entries.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/journal.h"

namespace {

constexpr int32_t kRecords = 1000;
constexpr int32_t kRecordWords = 40;
constexpr int32_t kChanges = 10000;

std::string tempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvbench-XXXXXX").string();
    // mkdtemp replaces the six X in the string itself, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// Makes a database from two files: the stem "data" gives data.mst and data.wrk. The chain stops at
// the first failure, so m_a2init gets its two numbers only when both files are open.
int32_t openDb(const std::string& dir, const std::string& stem) {
    int32_t master = 0, work = 0, id = 0;
    if (m_aicopn0((dir + "/" + stem + ".mst").c_str(), "OI", "INTO", &master) != 0 ||
        m_aicopn0((dir + "/" + stem + ".wrk").c_str(), "OI", "INTO", &work) != 0 ||
        m_a2init(&id, master, work) != 0 || m_a2open(id, "M", 0) != 0)
        std::abort();
    return id;
}

void select(int32_t id) {
    int32_t previous = 0;
    m_a2xvcb(id, &previous);
}

void UndoOfTenThousandChangeStep(benchmark::State& state) {
    const std::string dir = tempDir();
    m_a1SetSlotCount(2000);
    const int32_t db = openDb(dir, "data");
    const int32_t journalDb = openDb(dir, "journal");
    // The record calls below take no database number; they work on the one selected here.
    select(db);
    std::vector<int32_t> records(kRecords);
    const std::vector<int32_t> fill(kRecordWords, 1);
    for (int32_t& r : records) {
        if (m_a2ga(&r) != 0 || m_a2putn(r, 1, kRecordWords, fill.data()) != 0) std::abort();
    }
    // Started after the records are filled, so the step holds the 10,000 changes below and not the
    // creation of the records.
    if (m_a2usvcb(journalDb) != 0 || m_a2ustart() != 0) std::abort();
    std::mt19937 rng(11);
    // Positions count from 1. The last start is 37, so that four words end at 40, the last word of
    // the record.
    std::uniform_int_distribution<int32_t> pickRecord(0, kRecords - 1), pickPos(1, kRecordWords - 3);
    for (int32_t i = 0; i < kChanges; ++i) {
        // With about ten changes to a record, many writes overlap; differing values make the order
        // of replay matter.
        const int32_t values[4] = {i, i + 1, i + 2, i + 3};
        if (m_a2putn(records[size_t(pickRecord(rng))], pickPos(rng), 4, values) != 0) std::abort();
    }
    if (m_a2uend() != 0) std::abort();

    for (auto _ : state) {
        if (m_a2uundo() != 0) std::abort();
        state.PauseTiming();
        if (m_a2uredo() != 0) std::abort();
        state.ResumeTiming();
    }
    // Counts the changes undone; the redo in the paused part is not an item.
    state.SetItemsProcessed(state.iterations() * kChanges);

    // Journalling ends first, then the two databases are closed, then the layers below them, and
    // the directory goes last, when its files are no longer in use.
    m_a2ucls(3);
    for (int32_t id : {db, journalDb}) {
        m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
        m_a2term(id);
    }
    m_aiterm();
    m_a1term();
    std::filesystem::remove_all(dir);
}
BENCHMARK(UndoOfTenThousandChangeStep)->Unit(benchmark::kMillisecond);

}  // namespace
