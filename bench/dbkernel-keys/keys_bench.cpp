// 1,000,000 entries with 16-byte character keys and one data word, put in a
// shuffled order and then got back in another, through a key file of the
// database store and through SQLite (a table with an index on its key column,
// prepared statements, one transaction for the inserts). Both sides keep
// everything in memory, do not sync and hold their files alone.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/record.h"

namespace {

constexpr int32_t kEntries = 1000000;
// In words. Used twice, for the cell size set before the database opens and for the block length
// of the key file, which must agree.
constexpr int32_t kCellSize = 64;

const std::string& root()
{
    static std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::atexit([] { std::filesystem::remove_all(root()); });
        return pattern;
    }();
    return dir;
}

// The shared input of both stores. The fixed seed gives the same keys and orders to each of them.
// Sixteen random letters allow about 4e22 keys, so a duplicate among a million is practically
// ruled out.
struct Keys {
    std::vector<std::array<char, 16>> keys;
    std::vector<int32_t> putOrder, getOrder;
    Keys() {
        std::mt19937_64 rng(16);
        keys.resize(kEntries);
        for (auto& k : keys) {
            for (char& c : k) c = char('A' + rng() % 26);
        }
        putOrder.resize(kEntries);
        for (int32_t i = 0; i < kEntries; ++i) putOrder[size_t(i)] = i;
        // Copied while still in counting order. The generator runs on between the two shuffles, so
        // the orders come out different.
        getOrder = putOrder;
        std::shuffle(putOrder.begin(), putOrder.end(), rng);
        std::shuffle(getOrder.begin(), getOrder.end(), rng);
    }
};

const Keys& keys()
{
    static Keys k;
    return k;
}

// Opened once and kept between benchmarks, since the lookups read what the put benchmark stored;
// filled records that this has happened.
struct KeyStore {
    int32_t master = 0, work = 0, db = 0, id = 0;
    bool filled = false;
    KeyStore() {
        m_a1SetSlotCount(60000);
        m_a2sdbver(1);
        m_k4init();
        const std::string path = root() + "/keys.mst";
        m_aicopn0(path.c_str(), "OI", "INTO", &master);
        m_aicopn0((path + ".wrk").c_str(), "OI", "INTO", &work);
        // The cell size is set between m_a2init and m_a2open, and the chain keeps that order.
        if (m_a2init(&db, master, work) != 0 || m_a2ccsz(db, 2, kCellSize) != 0 ||
            m_a2open(db, "M", 0) != 0)
            std::abort();
        int32_t previous = 0, rec = 0;
        m_a2xvcb(db, &previous);
        if (m_a4ckcb(&rec) != 0) std::abort();
        // An entry is five words: four for the 16-byte key and one of data. Three cells less two
        // words leave 3 * 64 - 2 = 190 words, so n is 38 and a block of n * E = 190 words fills
        // that room exactly.
        const int32_t E = 5, n = (3 * kCellSize - 2) / E;
        if (m_k4open(&id, rec, 0, 0, 0, "DIRECT", "OUTIN", 16, 4, E, n * E) != 0) std::abort();
    }
};

KeyStore& keyStore()
{
    static KeyStore s;
    return s;
}

struct Sql {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;
    bool filled = false;
    Sql() {
        if (sqlite3_open((root() + "/keys.sqlite").c_str(), &db) != SQLITE_OK) std::abort();
        // The page size comes first because it takes effect only before the database has content.
        // A negative cache size is in KiB, here about 1 GB, enough to hold the table and index.
        sqlite3_exec(db,
                     "PRAGMA page_size=8192; PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF;"
                     "PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=-1000000;"
                     "CREATE TABLE t(k BLOB NOT NULL, v INTEGER); CREATE INDEX tk ON t(k);",
                     nullptr, nullptr, nullptr);
        // Prepared once, after the table exists, so parsing the SQL is not part of the timed
        // loops.
        sqlite3_prepare_v2(db, "INSERT INTO t(k, v) VALUES(?, ?)", -1, &insert, nullptr);
        sqlite3_prepare_v2(db, "SELECT v FROM t WHERE k = ?", -1, &select, nullptr);
    }
};

Sql& sql()
{
    static Sql s;
    return s;
}

void BM_KeyFilePut(benchmark::State& state)
{
    const Keys& k = keys();
    KeyStore& s = keyStore();
    for (auto _ : state) {
        // Empties the file before a repeated pass. This falls inside the timed loop, as does the
        // DELETE on the SQLite side.
        if (s.filled) m_k4adel(s.id);
        for (int32_t i : k.putOrder) {
            // The key is passed separately and its four words stay zero here; the fifth is the
            // data word, which the lookup reads back as entry[4].
            int32_t entry[5] = {0, 0, 0, 0, i};
            if (m_k4fput(s.id, k.keys[size_t(i)].data(), 16, entry, "INTO") != 0) std::abort();
        }
        s.filled = true;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEntries);
}

void BM_KeyFileGet(benchmark::State& state)
{
    const Keys& k = keys();
    KeyStore& s = keyStore();
    // Needs BM_KeyFilePut to have run earlier in the same process; a filter that picks only this
    // benchmark ends here.
    if (!s.filled) std::abort();
    // Uses each result so that the lookups cannot be optimised away. One pass adds 0 to 999,999,
    // giving 499,999,500,000, which needs 64 bits.
    int64_t sum = 0;
    for (auto _ : state) {
        for (int32_t i : k.getOrder) {
            int32_t entry[5];
            if (m_k4fget(s.id, k.keys[size_t(i)].data(), 16, entry) != 0) std::abort();
            sum += entry[4];
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()) * kEntries);
}

void BM_SqlitePut(benchmark::State& state)
{
    const Keys& k = keys();
    Sql& s = sql();
    for (auto _ : state) {
        // The DELETE comes before BEGIN and so commits by itself; the transaction covers just the
        // million inserts.
        sqlite3_exec(s.db, "DELETE FROM t; BEGIN", nullptr, nullptr, nullptr);
        for (int32_t i : k.putOrder) {
            // SQLITE_STATIC makes SQLite use the key bytes in place without a copy, which is valid
            // because keys() lives until the program ends.
            sqlite3_bind_blob(s.insert, 1, k.keys[size_t(i)].data(), 16, SQLITE_STATIC);
            sqlite3_bind_int(s.insert, 2, i);
            if (sqlite3_step(s.insert) != SQLITE_DONE) std::abort();
            // A stepped statement must be reset before new values can be bound to it for the next
            // key.
            sqlite3_reset(s.insert);
        }
        sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr);
        s.filled = true;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEntries);
}

void BM_SqliteGet(benchmark::State& state)
{
    const Keys& k = keys();
    Sql& s = sql();
    if (!s.filled) std::abort();
    int64_t sum = 0;
    for (auto _ : state) {
        for (int32_t i : k.getOrder) {
            sqlite3_bind_blob(s.select, 1, k.keys[size_t(i)].data(), 16, SQLITE_STATIC);
            // One step is enough, as a key has one row; the reset below ends the query before the
            // next bind.
            if (sqlite3_step(s.select) != SQLITE_ROW) std::abort();
            sum += sqlite3_column_int(s.select, 0);
            sqlite3_reset(s.select);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()) * kEntries);
}

// The order matters: benchmarks run as registered, so both puts fill their stores before the gets.
// One iteration means one pass over the million entries.
BENCHMARK(BM_KeyFilePut)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlitePut)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyFileGet)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteGet)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
