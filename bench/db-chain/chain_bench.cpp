// A chain of n entities, each owning the next (付属子), walked through the
// record-copy queue one record per window, so that past 150,000 queue words
// every window goes through the queue's overflow record:
//  - Copy: b4CopyWithOwned of the first entity, against SQLite copying the
//    n rows with ids remapped through a mapping table by INSERT ... SELECT.
//  - Delete: b4DeleteTree of the first entity, against SQLite deleting the
//    rows a recursive query reaches from the first one through the indexed
//    parent column (its ON DELETE CASCADE stops at a depth of 1,000).
// Four sizes show the growth, the larger two past the 150,000 words of the
// memory queue. CopyVsSqlite and DeleteVsSqlite run both sides in one run,
// five rounds in alternating order on the thread's CPU clock; the counters
// give the medians and their ratio (ours / SQLite). Both sides keep
// everything in memory and do not sync.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "db/copyops.h"
#include "db/copyqueue.h"
#include "db/delete.h"
#include "db/relations.h"
#include "db/services.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "kvbench/drawingdb.h"

namespace {

using kvbench::openDb;
using kvbench::root;
using kvbench::use;

// Measures copying and deleting a single ownership chain, where depth equals the number of
// records, in the library and in SQLite. The first call here sets up the library and opens both
// databases, and every call makes the drawing current, so library benchmarks call it before
// buildChain. The side-by-side benchmarks collect one CPU time per side and round in two vectors,
// whose length also decides which side goes first, and report turns them into medians. The other
// benchmarks time one side with the framework's clock. Each benchmark removes the copies and
// chains it made, which keeps later sizes comparable.
int32_t drawing()
{
    static const int32_t db = [] {
        m_adinit();
        m_a1SetSlotCount(120000);
        m_a2sdbver(1);
        static int32_t scratch = openDb(root() + "/scratch");
        const int32_t d = openDb(root() + "/drawing");
        FigureServices s{};
        s.sessionWorkDb = [] { return scratch; };
        kv::db::setFigureServices(&s);
        return d;
    }();
    use(db);
    return db;
}

// Returns the first of n records, each linked to the one made after it. The first exists before
// the loop, which therefore starts at 1: n = 3 adds two more, and n of 1 or less gives a single
// record.
int32_t buildChain(int32_t n)
{
    int32_t first = 0;
    m_a4ck(&first);
    for (int32_t i = 1, last = first; i < n; ++i) {
        int32_t next = 0;
        m_a4ck(&next);
        m_a4l(last, 8, next, 7);
        last = next;
    }
    return first;
}

// The source chain is built once and copied in each iteration. The copy is deleted with the clock
// stopped, so each copy starts with only the source chain added to the drawing.
void ChainCopy(benchmark::State& state)
{
    drawing();
    const auto n = static_cast<int32_t>(state.range(0));
    const int32_t first = buildChain(n);
    for (auto _ : state) {
        int32_t copy = 0;
        if (b4CopyWithOwned(&first, 1, &copy) != 0) state.SkipWithError("copy failed");
        state.PauseTiming();
        if (b4DeleteTree(&copy, 1) != 0) state.SkipWithError("delete failed");
        state.ResumeTiming();
    }
    // Removes the source as well, since the drawing stays open for the sizes and benchmarks that
    // follow.
    b4DeleteTree(&first, 1);
    state.counters["records"] = n;
}

// A deleted chain cannot be used again, so building it belongs inside the loop, with the clock
// stopped.
void ChainDelete(benchmark::State& state)
{
    drawing();
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        int32_t first = buildChain(n);
        state.ResumeTiming();
        if (b4DeleteTree(&first, 1) != 0) state.SkipWithError("delete failed");
    }
    state.counters["records"] = n;
}

// One connection to a new file that holds a chain of n rows; with n = 0 the table starts empty and
// the caller adds chains through build.
struct Lite {
    sqlite3* db = nullptr;
    explicit Lite(int32_t n)
    {
        const std::string path = root() + "/chain.sqlite";
        std::filesystem::remove(path);
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
        // The index on parent lets the recursive delete find the next row of the chain directly;
        // without it each level would scan the table. The map table is temporary, belongs to this
        // connection and is emptied at the start of each copy.
        exec("PRAGMA page_size=8192; PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF;"
             "PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=-1000000;"
             "CREATE TABLE entity(id INTEGER PRIMARY KEY, parent INTEGER);"
             "CREATE INDEX entity_parent ON entity(parent);"
             "CREATE TEMP TABLE map(old INTEGER PRIMARY KEY, new INTEGER);");
        // The table is empty at this point, so the rows get ids 1 to n. SqliteCopyOnce and the
        // clean-up after it tell originals from copies by that range.
        build(n);
    }
    ~Lite() { sqlite3_close(db); }
    // Any SQL error ends the program, so a statement that failed early cannot pass for a fast one.
    void exec(const std::string& sql)
    {
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    }
    // Rows 1..n, each the child of the one before; returns the first id.
    int64_t build(int32_t n)
    {
        exec("BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO entity(parent) VALUES(?)", -1, &insert, nullptr);
        int64_t first = 0, last = 0;
        for (int32_t i = 0; i < n; ++i) {
            if (i == 0) sqlite3_bind_null(insert, 1);
            else sqlite3_bind_int64(insert, 1, last);
            sqlite3_step(insert);
            sqlite3_reset(insert);
            // The parent of the next row is the id SQLite has just assigned, so a chain is linked
            // correctly whatever id it starts at. With n = 0 nothing is inserted and 0 is
            // returned.
            last = sqlite3_last_insert_rowid(db);
            if (i == 0) first = last;
        }
        sqlite3_finalize(insert);
        exec("COMMIT");
        return first;
    }
};

// Copies rows 1 to n in one transaction. The copies stay in the table, and the caller must delete
// the ids above n before the next copy.
void SqliteCopyOnce(Lite& s, int32_t n)
{
    const std::string original = "id <= " + std::to_string(n);
    s.exec("BEGIN; DELETE FROM map;");
    // New ids continue after the highest one in use: with n = 3, the rows 1, 2, 3 map to 4, 5, 6.
    s.exec("INSERT INTO map(old, new) SELECT id, (SELECT max(id) FROM entity) + row_number() OVER (ORDER BY id) "
           "FROM entity WHERE " + original);
    // Both the id and the parent go through the map, so row (3, 2) becomes (6, 5) when n = 3. The
    // parent needs a LEFT JOIN because the first row has none; an inner join would drop it from
    // the copy.
    s.exec("INSERT INTO entity(id, parent) SELECT m.new, p.new FROM entity e JOIN map m ON m.old = e.id "
           "LEFT JOIN map p ON p.old = e.parent WHERE e." + original);
    s.exec("COMMIT");
}

// Counts only the time this thread spends on a processor, so waiting and other processes do not
// add to it. Only the difference between two calls means anything.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Takes the vector by value, so sorting leaves the caller's round order alone. Five values give
// the one at index 2, four give the mean of those at 1 and 2, and none gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

void report(benchmark::State& state, const std::vector<double>& ours, const std::vector<double>& lite, int32_t n)
{
    const double o = median(ours), l = median(lite);
    state.counters["ours_ms"] = 1e3 * o;
    state.counters["sqlite_ms"] = 1e3 * l;
    // Above 1 the library is slower than SQLite, below 1 it is faster; a SQLite median of 0 gives
    // 0 rather than a division by zero.
    state.counters["ratio"] = l > 0 ? o / l : 0;
    state.counters["records"] = n;
}

void CopyVsSqlite(benchmark::State& state)
{
    drawing();
    const auto n = static_cast<int32_t>(state.range(0));
    int32_t first = buildChain(n);
    Lite s(n);
    std::vector<double> ours, lite;
    for (auto _ : state) {
        const size_t round = ours.size();
        for (size_t turn = 0; turn < 2; ++turn) {
            // round is the number of rounds finished so far. In round 0 turn 0 is even and the
            // library goes first; in round 1 the same turn is odd and SQLite does. Neither side
            // keeps the advantage of a fixed place.
            if ((turn + round) % 2 == 0) {
                int32_t copy = 0;
                const double t0 = cpuSeconds();
                // Returning here also keeps the code from reaching ours.back() with no time
                // stored.
                if (b4CopyWithOwned(&first, 1, &copy) != 0) return state.SkipWithError("copy failed");
                ours.push_back(cpuSeconds() - t0);
                if (b4DeleteTree(&copy, 1) != 0) return state.SkipWithError("delete failed");
            } else {
                const double t0 = cpuSeconds();
                SqliteCopyOnce(s, n);
                lite.push_back(cpuSeconds() - t0);
                s.exec("DELETE FROM entity WHERE id > " + std::to_string(n));
            }
        }
        // Manual timing needs a value for each iteration. It is the sum of both sides, so the time
        // column describes neither alone; the counters do.
        state.SetIterationTime(ours.back() + lite.back());
    }
    b4DeleteTree(&first, 1);
    report(state, ours, lite, n);
}

void DeleteVsSqlite(benchmark::State& state)
{
    drawing();
    const auto n = static_cast<int32_t>(state.range(0));
    // Starts empty because each round builds its own chain and deletes all of it.
    Lite s(0);
    std::vector<double> ours, lite;
    for (auto _ : state) {
        const size_t round = ours.size();
        for (size_t turn = 0; turn < 2; ++turn) {
            if ((turn + round) % 2 == 0) {
                int32_t first = buildChain(n);
                const double t0 = cpuSeconds();
                if (b4DeleteTree(&first, 1) != 0) return state.SkipWithError("delete failed");
                ours.push_back(cpuSeconds() - t0);
            } else {
                const int64_t first = s.build(n);
                const double t0 = cpuSeconds();
                // Starts at the first row and adds the row whose parent was found last, until a
                // row has no child. Each row has one parent and the chain has no loop, so UNION
                // ALL meets no row twice. Collecting the ids is part of the measured time.
                s.exec("WITH RECURSIVE r(id) AS (SELECT " + std::to_string(first) +
                       " UNION ALL SELECT e.id FROM entity e JOIN r ON e.parent = r.id) "
                       "DELETE FROM entity WHERE id IN (SELECT id FROM r)");
                lite.push_back(cpuSeconds() - t0);
            }
        }
        state.SetIterationTime(ours.back() + lite.back());
    }
    report(state, ours, lite, n);
}

void SqliteChainCopy(benchmark::State& state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    Lite s(n);
    for (auto _ : state) {
        SqliteCopyOnce(s, n);
        state.PauseTiming();
        // Takes the table back to the original n rows, so the next copy gets the same ids.
        s.exec("DELETE FROM entity WHERE id > " + std::to_string(n));
        state.ResumeTiming();
    }
    state.counters["records"] = n;
}

void SqliteChainDelete(benchmark::State& state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    Lite s(0);
    for (auto _ : state) {
        state.PauseTiming();
        const int64_t first = s.build(n);
        state.ResumeTiming();
        s.exec("WITH RECURSIVE r(id) AS (SELECT " + std::to_string(first) +
               " UNION ALL SELECT e.id FROM entity e JOIN r ON e.parent = r.id) "
               "DELETE FROM entity WHERE id IN (SELECT id FROM r)");
    }
    state.counters["records"] = n;
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (const int64_t n : {50000, 100000, 200000, 400000}) b->Arg(n);
    // One iteration per run, repeated three times with only the aggregates shown. Each repetition
    // enters the function again and builds its data anew.
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
}

}  // namespace

// Five iterations are the five rounds behind the medians. The odd count gives a true middle value,
// with the library going first in rounds 0, 2 and 4.
BENCHMARK(CopyVsSqlite)
    ->Arg(50000)->Arg(100000)->Arg(200000)->Arg(400000)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(DeleteVsSqlite)
    ->Arg(50000)->Arg(100000)->Arg(200000)->Arg(400000)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(ChainCopy)->Apply(sizes);
BENCHMARK(SqliteChainCopy)->Apply(sizes);
BENCHMARK(ChainDelete)->Apply(sizes);
BENCHMARK(SqliteChainDelete)->Apply(sizes);
