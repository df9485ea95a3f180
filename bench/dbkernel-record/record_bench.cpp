// 1,000,000 small records (type 3, two data words) each linked through its
// default relation to one of 1,000 owners (type 2, data-side relation 1, so
// every owner holds a link list of 1,000 entries). Beside it SQLite holds the
// same rows (id, two words, owner) with an index on the owner.
//
//  - Create: the records, their words and their links / the inserts in one
//    transaction. CreateVsSqlite runs both side by side in one run, five
//    rounds in alternating order on the thread's CPU clock, each in a new
//    database; the counters give the medians and their ratio (ours / SQLite).
//  - Partners: every owner's partners in batches of 256 / an indexed SELECT
//    of the rows of each owner.
//  - Words: both data words of every record / a SELECT by primary key.
//
// Both sides keep everything in memory (the store's cache holds every page,
// SQLite's cache_size likewise), do not sync, and hold their files alone.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"

namespace {

// Every owner gets the same number of links only while kRecords is a multiple of kOwners:
// 1,000,000 / 1,000 gives 1,000 each. The checks in the Partners benchmarks compare against
// kRecords alone.
constexpr int32_t kRecords = 1000000;
constexpr int32_t kOwners = 1000;

const std::string& root() {
    static std::string dir = [] {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable
        // string, and the rewritten text is the directory's real name. The static initializer runs
        // once, so all callers share one directory per process.
        std::string pattern = (std::filesystem::temp_directory_path() / "kvbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::atexit([] { std::filesystem::remove_all(root()); });
        return pattern;
    }();
    return dir;
}

// The store's database, built once: owners first, then the records.
struct Store {
    // There is no destructor: close() is the only thing that releases the handles. That lets
    // store() return a Store by value without shutting the database it has just opened.
    int32_t master = 0, work = 0, id = 0;
    std::vector<int32_t> owners, records;

    void open() {
        m_a1SetSlotCount(60000);
        m_a2sdbver(1);
        const std::string path = root() + "/records.mst";
        m_aicopn0(path.c_str(), "OI", "INTO", &master);
        m_aicopn0((path + ".wrk").c_str(), "OI", "INTO", &work);
        // The order matters: m_a2init fills id, and the short-circuit makes m_a2open run only
        // after it succeeded, with the id it delivered.
        if (m_a2init(&id, master, work) != 0 || m_a2open(id, "M", 0) != 0) std::abort();
        int32_t previous = 0;
        m_a2xvcb(id, &previous);
        int32_t work1 = 0;
        m_a4cwk(&work1);
    }
    void build() {
        owners.resize(kOwners);
        for (auto& o : owners) m_a4ck(&o);
        records.resize(kRecords);
        // Record i goes to owner i % 1000, so record 1,234 is linked to owners[234], and
        // neighbouring records always belong to different owners. Its words are i and -i, here
        // 1234 and -1234, the same values Lite::build() inserts.
        for (int32_t i = 0; i < kRecords; ++i) {
            int32_t r = 0;
            if (m_a4cek(&r) != 0) std::abort();
            const int32_t words[2] = {i, -i};
            m_a4pdn(r, 1, 2, words);
            m_a4l(owners[size_t(i % kOwners)], 1, r, 0);
            records[size_t(i)] = r;
        }
    }
    // Takes down what open() set up, database first, then its two files, then the cache. The files
    // are deleted because every Store uses the same two paths, and the next open() has to begin
    // without the old contents.
    void close() {
        m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
        m_a2term(id);
        m_aiccls0(master);
        m_aiccls0(work);
        m_a1term();
        std::filesystem::remove(root() + "/records.mst");
        std::filesystem::remove(root() + "/records.mst.wrk");
    }
};

// Opened and filled on first use and then kept open for the rest of the process, so the read
// benchmarks share one build. It occupies the same paths as the stores of the create benchmarks,
// which therefore have to be finished before the first call.
Store& store() {
    static Store s = [] {
        Store t;
        t.open();
        t.build();
        return t;
    }();
    return s;
}

struct Lite {
    sqlite3* db = nullptr;
    void open() {
        const std::string path = root() + "/records.sqlite";
        // The schema below is created unconditionally, so a file left at this path has to go
        // first.
        std::filesystem::remove(path);
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
        // page_size takes effect only while the database is still empty, so it has to precede
        // CREATE TABLE. A negative cache_size counts KiB instead of pages: -1000000 allows about 1
        // GB.
        sqlite3_exec(db,
                     "PRAGMA page_size=8192; PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF;"
                     "PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=-1000000;"
                     "CREATE TABLE rec(id INTEGER PRIMARY KEY, w1 INTEGER, w2 INTEGER, owner INTEGER);"
                     "CREATE INDEX rec_owner ON rec(owner);",
                     nullptr, nullptr, nullptr);
    }
    void build() {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO rec(id, w1, w2, owner) VALUES(?, ?, ?, ?)", -1, &st, nullptr);
        for (int32_t i = 0; i < kRecords; ++i) {
            // Ids run from 1 to kRecords while the owner column runs from 0 to 999; SqliteWords
            // and SqlitePartners loop over exactly these ranges. All four parameters are bound
            // anew for each row, since sqlite3_reset keeps the old bindings.
            sqlite3_bind_int(st, 1, i + 1);
            sqlite3_bind_int(st, 2, i);
            sqlite3_bind_int(st, 3, -i);
            sqlite3_bind_int(st, 4, i % kOwners);
            if (sqlite3_step(st) != SQLITE_DONE) std::abort();
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    void close() {
        sqlite3_close(db);
        db = nullptr;
        std::filesystem::remove(root() + "/records.sqlite");
    }
};

Lite& lite() {
    static Lite s = [] {
        Lite t;
        t.open();
        t.build();
        return t;
    }();
    return s;
}

// Times open() and build() together, with only close() paused. CreateVsSqlite starts its clock
// after open(), so the two results are not directly comparable.
void StoreCreate(benchmark::State& state) {
    for (auto _ : state) {
        Store s;
        s.open();
        s.build();
        benchmark::DoNotOptimize(s.records.back());
        state.PauseTiming();
        s.close();
        state.ResumeTiming();
    }
    state.counters["records"] = kRecords;
}

void SqliteCreate(benchmark::State& state) {
    for (auto _ : state) {
        Lite s;
        s.open();
        s.build();
        state.PauseTiming();
        s.close();
        state.ResumeTiming();
    }
    state.counters["records"] = kRecords;
}

double cpuSeconds()
{
    // This clock advances only while the calling thread runs on a CPU. Waiting for the disk and
    // work done on other threads are not counted.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Takes the vector by value so that sorting leaves the caller's samples in order. {3, 1, 2} gives
// 2, {4, 1, 2, 3} gives 2.5, the mean of the middle two, and an empty vector gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

void CreateVsSqlite(benchmark::State& state)
{
    std::vector<double> ours, lite;
    for (auto _ : state) {
        // Read before the inner loop because ours grows during it. Round 0 runs the store first,
        // round 1 SQLite first, and so on; each round adds one sample to each vector.
        const size_t round = ours.size();
        for (size_t turn = 0; turn < 2; ++turn) {
            if ((turn + round) % 2 == 0) {
                Store s;
                s.open();
                const double t0 = cpuSeconds();
                s.build();
                ours.push_back(cpuSeconds() - t0);
                s.close();
            } else {
                Lite s;
                s.open();
                const double t0 = cpuSeconds();
                s.build();
                lite.push_back(cpuSeconds() - t0);
                s.close();
            }
        }
        // The registration uses manual time, so every iteration has to report one. It is the CPU
        // time of both builds together; the separate figures appear only in the counters.
        state.SetIterationTime(ours.back() + lite.back());
    }
    const double o = median(ours), l = median(lite);
    state.counters["ours_ms"] = 1e3 * o;
    state.counters["sqlite_ms"] = 1e3 * l;
    state.counters["ratio"] = l > 0 ? o / l : 0;
    state.counters["records"] = kRecords;
}

void StorePartners(benchmark::State& state) {
    // The first call builds the million records, so it stays outside the timed loop.
    Store& s = store();
    int64_t total = 0;
    for (auto _ : state) {
        std::vector<int32_t> ids(256);
        for (int32_t o : s.owners) {
            int32_t cursor = 0, n = 0;
            // The cursor starts at 0 and the batches go on until it is 0 again. An owner's 1,000
            // links need at least four calls, for example three of 256 and one of 232.
            do {
                m_a4sf(o, 1, ids.data(), 256, &n, &cursor);
                total += n;
            } while (cursor != 0);
        }
    }
    // The total is 64-bit because at a million per iteration an int32 would overflow in the
    // 2,148th.
    if (total != int64_t{kRecords} * state.iterations()) state.SkipWithError("partners missing");
}

void SqlitePartners(benchmark::State& state) {
    Lite& s = lite();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(s.db, "SELECT id FROM rec WHERE owner = ?", -1, &st, nullptr);
    int64_t total = 0;
    for (auto _ : state) {
        std::vector<int32_t> ids;
        // clear() keeps the capacity, and 1,024 is more than the 1,000 rows of an owner, so the
        // vector does not grow inside the loop.
        ids.reserve(1024);
        for (int32_t o = 0; o < kOwners; ++o) {
            ids.clear();
            sqlite3_bind_int(st, 1, o);
            while (sqlite3_step(st) == SQLITE_ROW) ids.push_back(sqlite3_column_int(st, 0));
            sqlite3_reset(st);
            total += int64_t(ids.size());
        }
    }
    sqlite3_finalize(st);
    if (total != int64_t{kRecords} * state.iterations()) state.SkipWithError("rows missing");
}

void StoreWords(benchmark::State& state) {
    Store& s = store();
    int64_t sum = 0;
    for (auto _ : state) {
        for (int32_t r : s.records) {
            int32_t w[2], got = 0;
            m_a4gdn(r, 1, 2, w, &got);
            // The two words of a record cancel out, so the sum stays at 0 and cannot overflow; it
            // exists to give the reads a used result.
            sum += w[0] + w[1];
        }
    }
    benchmark::DoNotOptimize(sum);
}

void SqliteWords(benchmark::State& state) {
    Lite& s = lite();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(s.db, "SELECT w1, w2 FROM rec WHERE id = ?", -1, &st, nullptr);
    int64_t sum = 0;
    for (auto _ : state) {
        for (int32_t i = 1; i <= kRecords; ++i) {
            sqlite3_bind_int(st, 1, i);
            if (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_int(st, 0) + sqlite3_column_int(st, 1);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
}

}  // namespace

// The create benchmarks come before the readers because store() and lite() keep their files open
// at the paths the create benchmarks use and delete.
BENCHMARK(StoreCreate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SqliteCreate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CreateVsSqlite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(StorePartners)->Unit(benchmark::kMillisecond);
BENCHMARK(SqlitePartners)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreWords)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteWords)->Unit(benchmark::kMillisecond);
