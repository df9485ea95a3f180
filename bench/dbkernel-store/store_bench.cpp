// Reads of cells, cached and uncached, sequential and random, and a TO save
// of 100 MB of changed pages, each beside SQLite doing the equivalent: rows of
// 120 bytes read by key, and a transaction of 100 MB committed.
//
// Cached: 100,000 records in a cache that holds them all. Uncached: 400,000
// records (50 MB) through a 200-page cache, for the store and for SQLite
// (page size 8192, cache_size 200). Neither side syncs to disk; both hold
// their files exclusively (SQLite: locking_mode EXCLUSIVE), as the store does.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <algorithm>
#include <string>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"

namespace {

constexpr int32_t kWords = 30;   // one 32-word cell per record
constexpr int32_t kCachedRecords = 100000;
constexpr int32_t kUncachedRecords = 400000;
constexpr int32_t kBigPages = 12800;   // 100 MB of 8192-byte pages

const std::string& root() {
    static std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::atexit([] { std::filesystem::remove_all(root()); });
        return pattern;
    }();
    return dir;
}

// An open database of the store on a master file, with the cache it asks for.
class Session {
public:
    // Ends whatever cache an earlier session left before setting the new slot count, so each
    // session runs with the size it asked for. With fresh the master file is deleted first;
    // without it the file built by storeMaster() is opened and read.
    Session(const std::string& master, int32_t slots, bool fresh) {
        m_a1term();
        m_a1SetSlotCount(slots);
        m_a2sdbver(1);
        if (fresh) std::filesystem::remove(master);
        m_aicopn0(master.c_str(), "OI", "INTO", &master_);
        m_aicopn0((master + ".wrk").c_str(), "OI", "OVER", &work_);
        if (m_a2init(&id_, master_, work_) != 0 || m_a2open(id_, "M", 0) != 0) std::abort();
        int32_t previous = 0;
        m_a2xvcb(id_, &previous);
    }
    ~Session() {
        // Skipped once close() has been called, so the database is not closed twice. A session
        // that only read ends here with CANCEL; the calls below run in either case.
        if (open_) m_a2clos(id_, "CANCEL", nullptr, 0, nullptr);
        m_a2term(id_);
        m_aiccls0(master_);
        m_aiccls0(work_);
        m_a1term();
    }
    int32_t close(const char* mode) {
        int32_t g = 0;
        // Cleared before the call, so the destructor does not try a second close even when this
        // one fails. Callers treat a non-zero result as failure.
        open_ = false;
        return m_a2clos(id_, mode, nullptr, 0, &g);
    }

private:
    int32_t master_ = 0, work_ = 0, id_ = 0;
    bool open_ = true;
};

// A master file with n records; record r is cell r + 1.
std::string storeMaster(int32_t n) {
    // Remembers finished files by record count, so the sequential and random benchmarks of one
    // size share a single build. The entry is added only after the TO close succeeded.
    static std::map<int32_t, std::string> built;
    if (auto it = built.find(n); it != built.end()) return it->second;
    const std::string path = root() + "/store" + std::to_string(n) + ".mst";
    {
        // The inner scope makes the destructor run before the path is returned, so the files are
        // closed when the caller opens its own session on them.
        Session s(path, 20000, true);
        std::vector<int32_t> words(kWords);
        for (int32_t r = 0; r < n; ++r) {
            int32_t cell = 0;
            m_a2ga(&cell);
            // Word w of record r is r + w: record 5 holds 5 to 34. sqliteFile() stores the same
            // values.
            for (int32_t w = 0; w < kWords; ++w) words[size_t(w)] = r + w;
            m_a2putn(cell, 1, kWords, words.data());
        }
        if (s.close("TO") != 0) std::abort();
    }
    built[n] = path;
    return path;
}

// A positive cache_size counts pages, unlike a negative one, so 200 here corresponds to 200 slots
// of the store. mmap_size=0 keeps SQLite from reading the file through a memory mapping, which
// would bypass that limit. The page size applies only to a file that is still empty, so a file's
// first opening decides it.
sqlite3* openSqlite(const std::string& path, int cachePages) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
    sqlite3_exec(db, "PRAGMA page_size=8192; PRAGMA synchronous=OFF; PRAGMA mmap_size=0; PRAGMA locking_mode=EXCLUSIVE;", nullptr, nullptr, nullptr);
    const std::string cache = "PRAGMA cache_size=" + std::to_string(cachePages) + ";";
    sqlite3_exec(db, cache.c_str(), nullptr, nullptr, nullptr);
    return db;
}

std::string sqliteFile(int32_t n) {
    static std::map<int32_t, std::string> built;
    if (auto it = built.find(n); it != built.end()) return it->second;
    const std::string path = root() + "/sqlite" + std::to_string(n) + ".db";
    sqlite3* db = openSqlite(path, 20000);
    sqlite3_exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, v BLOB); BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &insert, nullptr);
    std::vector<int32_t> words(kWords);
    for (int32_t r = 0; r < n; ++r) {
        for (int32_t w = 0; w < kWords; ++w) words[size_t(w)] = r + w;
        sqlite3_bind_int(insert, 1, r + 1);
        // SQLITE_STATIC means SQLite does not copy the blob, so words must stay unchanged until
        // the row has been stepped. The loop refills it only after the reset.
        sqlite3_bind_blob(insert, 2, words.data(), kWords * 4, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    built[n] = path;
    return path;
}

// Keys start at 1, matching both the cell numbers and the SQLite ids. The fixed seed gives the
// store and SQLite the same random sequence for the same n.
std::vector<int32_t> order(int32_t n, bool random) {
    std::vector<int32_t> keys(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) keys[size_t(i)] = i + 1;
    if (random) std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
    return keys;
}

void storeReads(benchmark::State& state, int32_t n, int32_t slots, bool random) {
    // Must come before the session below: building the file opens a session of its own, whose
    // constructor and destructor both end the current cache.
    const std::string master = storeMaster(n);
    Session session(master, slots, false);
    const std::vector<int32_t> keys = order(n, random);
    std::vector<int32_t> words(kWords);
    int32_t got = 0;
    for (int32_t k : keys) m_a2getn(k, 1, kWords, words.data(), &got);   // warm what fits
    size_t i = 0;
    // One iteration is one read, so the reported time is per record. The index wraps around,
    // because the framework may ask for more iterations than there are keys.
    for (auto _ : state) {
        m_a2getn(keys[i], 1, kWords, words.data(), &got);
        benchmark::DoNotOptimize(words.data());
        if (++i == keys.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void sqliteReads(benchmark::State& state, int32_t n, int cachePages, bool random) {
    sqlite3* db = openSqlite(sqliteFile(n), cachePages);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT v FROM t WHERE id=?", -1, &select, nullptr);
    const std::vector<int32_t> keys = order(n, random);
    std::vector<int32_t> words(kWords);
    // The blob is copied out before the reset because SQLite's pointer is valid only until the
    // statement is stepped again, reset or finalized. The copy also matches the store side, where
    // m_a2getn fills the same kind of buffer.
    auto read = [&](int32_t key) {
        sqlite3_bind_int(select, 1, key);
        if (sqlite3_step(select) == SQLITE_ROW)
            std::memcpy(words.data(), sqlite3_column_blob(select, 0), kWords * 4);
        sqlite3_reset(select);
    };
    // The same untimed first pass over all keys as in storeReads(), so both sides enter the loop
    // in a comparable state.
    for (int32_t k : keys) read(k);
    size_t i = 0;
    for (auto _ : state) {
        read(keys[i]);
        benchmark::DoNotOptimize(words.data());
        if (++i == keys.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    sqlite3_finalize(select);
    sqlite3_close(db);
}

// 100,000 cells of 128 bytes are 12.8 MB, about 1,563 pages of 8192 bytes, well below 4,000 slots.
void BM_StoreSequentialCached(benchmark::State& s) { storeReads(s, kCachedRecords, 4000, false); }
void BM_StoreRandomCached(benchmark::State& s) { storeReads(s, kCachedRecords, 4000, true); }
// 400,000 cells are 51.2 MB or about 6,250 pages, roughly 31 times the 200 slots. A sequential run
// still finds many neighbouring cells on the page just read, while a random one mostly needs
// another page.
void BM_StoreSequentialUncached(benchmark::State& s) { storeReads(s, kUncachedRecords, 200, false); }
void BM_StoreRandomUncached(benchmark::State& s) { storeReads(s, kUncachedRecords, 200, true); }
void BM_SqliteSequentialCached(benchmark::State& s) { sqliteReads(s, kCachedRecords, 20000, false); }
void BM_SqliteRandomCached(benchmark::State& s) { sqliteReads(s, kCachedRecords, 20000, true); }
void BM_SqliteSequentialUncached(benchmark::State& s) { sqliteReads(s, kUncachedRecords, 200, false); }
void BM_SqliteRandomUncached(benchmark::State& s) { sqliteReads(s, kUncachedRecords, 200, true); }

// 12,800 changed pages of one 2048-word cell each, then the timed TO.
void BM_StoreToSave100MB(benchmark::State& state) {
    const std::string master = root() + "/save.mst";
    std::vector<int32_t> words(2046);
    for (auto _ : state) {
        state.PauseTiming();
        {
            m_a1term();
            m_a1SetSlotCount(16000);
            Session session(master, 16000, true);
            int32_t id = 0;
            m_a2qvcb(&id);
            // The cell size is set while the database is closed, so the one the session opened is
            // closed, adjusted and opened again under the same id. The session is not told; its
            // open_ is still true, which is right, because the database is open again when
            // session.close() runs.
            m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
            m_a2ccsz(id, 2, 2048);
            m_a2open(id, "M", 0);
            for (int32_t p = 0; p < kBigPages; ++p) {
                int32_t cell = 0;
                m_a2ga(&cell);
                // Mixing in p makes the contents differ from page to page; p = 3, w = 1 stores 2.
                for (int32_t w = 0; w < 2046; ++w) words[size_t(w)] = p ^ w;
                m_a2putn(cell, 1, 2046, words.data());
            }
            state.ResumeTiming();
            if (session.close("TO") != 0) state.SkipWithError("TO failed");
            // Paused again before the scope ends, so the session's destructor is not timed. The
            // resume after the scope is needed because the next iteration begins by pausing a
            // running timer.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kBigPages} * 8192);
}

// The same 100 MB as rows of 8000 bytes inserted in a transaction held in
// SQLite's cache, then the timed COMMIT.
void BM_SqliteCommit100MB(benchmark::State& state) {
    const std::string path = root() + "/commit.db";
    std::vector<char> blob(8000, 'x');
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(path);
        // A page of 8192 bytes has room for only one 8000-byte row, so the table takes about
        // 12,800 pages; the cache of 20,000 holds them all until the COMMIT.
        sqlite3* db = openSqlite(path, 20000);
        sqlite3_exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, v BLOB); BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &insert, nullptr);
        for (int32_t p = 0; p < kBigPages; ++p) {
            // Changes one byte per row, so consecutive blobs differ slightly: row 300 sets byte
            // 300 to 44, the low eight bits of 300. The buffer may be altered here because the
            // previous row has already been stepped and reset.
            blob[size_t(p % 8000)] = static_cast<char>(p);
            sqlite3_bind_int(insert, 1, p + 1);
            sqlite3_bind_blob(insert, 2, blob.data(), 8000, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        // Finalized before the timer resumes, so only the COMMIT is measured; sqlite3_close would
        // also refuse to close with a statement outstanding.
        sqlite3_finalize(insert);
        state.ResumeTiming();
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kBigPages} * 8192);
}

}  // namespace

BENCHMARK(BM_StoreSequentialCached);
BENCHMARK(BM_SqliteSequentialCached);
BENCHMARK(BM_StoreRandomCached);
BENCHMARK(BM_SqliteRandomCached);
BENCHMARK(BM_StoreSequentialUncached);
BENCHMARK(BM_SqliteSequentialUncached);
BENCHMARK(BM_StoreRandomUncached);
BENCHMARK(BM_SqliteRandomUncached);
// The iteration count is fixed because the framework would otherwise choose it from the timed part
// alone, without seeing the 100 MB of paused preparation that each iteration needs.
BENCHMARK(BM_StoreToSave100MB)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteCommit100MB)->Iterations(3)->Unit(benchmark::kMillisecond);
