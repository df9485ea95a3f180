// Delete of one owner with many owned records:
//  - Delete: one entity owning n entities (付属子), deleted with what it
//    owns by b4DeleteTree; beside it SQLite deletes the owner row of a
//    table whose n child rows reference it ON DELETE CASCADE (indexed).
//  - Build: the same graph made through m_a4l, against SQLite inserting the
//    child rows.
//  - DeleteVsSqlite: the two deletes side by side in one run, five rounds
//    in alternating order, timed on the thread's CPU clock; the counters give
//    the medians and their ratio (ours / SQLite). Its /owners variant deletes
//    1,000 owners of 1,000 records each in one call (one statement).
//  - ChildrenFirstVsSqlite: the same owner deleted in one call that lists
//    its n records before it, so that each leaves the owner's list before
//    the owner does; beside it SQLite's cascade as in DeleteVsSqlite and,
//    as sqlite_children_ms, SQLite deleting the child rows and then the
//    owner row in two statements, and, as sqlite_listed_ms, SQLite deleting
//    the child rows one by one in the order of the call, then the owner row,
//    in one transaction. The second argument is that order: 0 as made,
//    1 reversed (each the list's last entry when it goes), 2 shuffled.
//  - UsedDeleteVsSqlite: the same, in a drawing and an SQLite file of their
//    own in which five rounds of 1,000 owners of 1,000 records were made and
//    deleted first, so that the records reuse free cells (pages) all over
//    the file, as in a drawing long worked on.
// Sizes 10,000 to 1,000,000 show the growth. Both sides keep everything in
// memory and do not sync. The graph is built outside the timed part of the
// delete. DeleteOwner and BuildOwner run in the drawing the side-by-side
// rounds before them have used.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <vector>
#include <filesystem>
#include <random>
#include <string>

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

int32_t drawing()
{
    static const int32_t db = [] {
        m_adinit();
        m_a1SetSlotCount(120000);
        m_a2sdbver(1);
        return openDb(root() + "/drawing");
    }();
    int32_t previous = 0;
    m_a2xvcb(db, &previous);
    return db;
}

// The owner; its records in the order made when `children` is given.
int32_t buildOwner(int32_t n, std::vector<int32_t>* children = nullptr)
{
    int32_t top = 0;
    m_a4ck(&top);
    for (int32_t i = 0; i < n; ++i) {
        int32_t child = 0;
        m_a4ck(&child);
        m_a4l(top, 8, child, 7);
        if (children) children->push_back(child);
    }
    return top;
}

void DeleteOwner(benchmark::State& state)
{
    drawing();
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        int32_t top = buildOwner(n);
        state.ResumeTiming();
        if (b4DeleteTree(&top, 1) != 0) state.SkipWithError("delete failed");
    }
    state.counters["records"] = n + 1;
}

void BuildOwner(benchmark::State& state)
{
    drawing();
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        int32_t top = buildOwner(n);
        state.PauseTiming();
        if (b4DeleteTree(&top, 1) != 0) state.SkipWithError("delete failed");
        state.ResumeTiming();
    }
    state.counters["records"] = n + 1;
}

struct Lite {
    sqlite3* db = nullptr;
    sqlite3_stmt* child = nullptr;
    explicit Lite(const std::string& name = "delete")
    {
        const std::string path = root() + "/" + name + ".sqlite";
        std::filesystem::remove(path);
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
        exec("PRAGMA page_size=8192; PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF;"
             "PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=-1000000; PRAGMA foreign_keys=ON;"
             "CREATE TABLE entity(id INTEGER PRIMARY KEY, "
             "parent INTEGER REFERENCES entity(id) ON DELETE CASCADE);"
             "CREATE INDEX entity_parent ON entity(parent);");
        sqlite3_prepare_v2(db, "INSERT INTO entity(parent) VALUES(?)", -1, &child, nullptr);
    }
    ~Lite()
    {
        sqlite3_finalize(child);
        sqlite3_close(db);
    }
    void exec(const char* sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    }
    int64_t build(int32_t n)
    {
        exec("BEGIN; INSERT INTO entity(parent) VALUES(NULL);");
        const int64_t top = sqlite3_last_insert_rowid(db);
        for (int32_t i = 0; i < n; ++i) {
            sqlite3_bind_int64(child, 1, top);
            sqlite3_step(child);
            sqlite3_reset(child);
        }
        exec("COMMIT");
        return top;
    }
};

void SqliteDeleteCascade(benchmark::State& state)
{
    Lite s;
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const int64_t top = s.build(n);
        state.ResumeTiming();
        s.exec(("DELETE FROM entity WHERE id = " + std::to_string(top)).c_str());
    }
    state.counters["records"] = n + 1;
}

void SqliteBuild(benchmark::State& state)
{
    Lite s;
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        const int64_t top = s.build(n);
        state.PauseTiming();
        s.exec(("DELETE FROM entity WHERE id = " + std::to_string(top)).c_str());
        state.ResumeTiming();
    }
    state.counters["records"] = n + 1;
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// owners owners of n / owners records each, deleted in one call beside one
// DELETE of the same owners' rows; in db and s.
void sideBySide(benchmark::State& state, int32_t owners, int32_t db, Lite& s)
{
    use(db);
    const auto n = static_cast<int32_t>(state.range(0));
    const int32_t each = n / owners;
    std::vector<double> ours, lite;
    for (auto _ : state) {
        const size_t round = ours.size();
        for (size_t turn = 0; turn < 2; ++turn) {
            if ((turn + round) % 2 == 0) {
                std::vector<int32_t> tops;
                for (int32_t o = 0; o < owners; ++o) tops.push_back(buildOwner(each));
                const double t0 = cpuSeconds();
                if (b4DeleteTree(tops.data(), owners) != 0) return state.SkipWithError("delete failed");
                ours.push_back(cpuSeconds() - t0);
            } else {
                int64_t first = 0, last = 0;
                for (int32_t o = 0; o < owners; ++o) {
                    last = s.build(each);
                    if (o == 0) first = last;
                }
                const std::string sql = "DELETE FROM entity WHERE parent IS NULL AND id BETWEEN " +
                                        std::to_string(first) + " AND " + std::to_string(last);
                const double t0 = cpuSeconds();
                s.exec(sql.c_str());
                lite.push_back(cpuSeconds() - t0);
            }
        }
        state.SetIterationTime(ours.back() + lite.back());
    }
    const double o = median(ours), l = median(lite);
    state.counters["ours_ms"] = 1e3 * o;
    state.counters["sqlite_ms"] = 1e3 * l;
    state.counters["ratio"] = l > 0 ? o / l : 0;
    state.counters["records"] = n + owners;
}

void DeleteVsSqlite(benchmark::State& state)
{
    Lite s;
    sideBySide(state, 1, drawing(), s);
}
void DeleteOwnersVsSqlite(benchmark::State& state)
{
    Lite s;
    sideBySide(state, 1000, drawing(), s);
}

// One owner of n records, deleted in one call that lists the records
// first (in the order of range(1)), beside SQLite's cascade of the same
// rows and SQLite deleting the child rows before the owner's.
void ChildrenFirstVsSqlite(benchmark::State& state)
{
    use(drawing());
    Lite s;
    const auto n = static_cast<int32_t>(state.range(0));
    const auto order = state.range(1);
    std::mt19937 rng(130);
    std::vector<double> ours, cascade, children, listed;
    sqlite3_stmt* one = nullptr;
    sqlite3_prepare_v2(s.db, "DELETE FROM entity WHERE id = ?", -1, &one, nullptr);
    auto inOrder = [&](auto& ids) {
        if (order == 1) std::reverse(ids.begin(), ids.end());
        if (order == 2) std::shuffle(ids.begin(), ids.end(), rng);
    };
    for (auto _ : state) {
        const size_t round = ours.size();
        for (size_t turn = 0; turn < 4; ++turn) {
            switch ((turn + round) % 4) {
            case 0: {
                std::vector<int32_t> ids;
                ids.reserve(size_t(n) + 1);
                const int32_t top = buildOwner(n, &ids);
                inOrder(ids);
                ids.push_back(top);  // the owner after its records
                const double t0 = cpuSeconds();
                if (b4DeleteTree(ids.data(), n + 1) != 0) {
                    sqlite3_finalize(one);
                    return state.SkipWithError("delete failed");
                }
                ours.push_back(cpuSeconds() - t0);
                break;
            }
            case 1: {
                const std::string sql = "DELETE FROM entity WHERE id = " + std::to_string(s.build(n));
                const double t0 = cpuSeconds();
                s.exec(sql.c_str());
                cascade.push_back(cpuSeconds() - t0);
                break;
            }
            case 2: {
                // The child rows follow the owner's in the order inserted.
                const int64_t top = s.build(n);
                std::vector<int64_t> ids(static_cast<size_t>(n));
                for (int32_t i = 0; i < n; ++i) ids[size_t(i)] = top + 1 + i;
                inOrder(ids);
                ids.push_back(top);
                const double t0 = cpuSeconds();
                s.exec("BEGIN");
                for (const int64_t id : ids) {
                    sqlite3_bind_int64(one, 1, id);
                    if (sqlite3_step(one) != SQLITE_DONE || sqlite3_changes(s.db) != 1) std::abort();
                    sqlite3_reset(one);
                }
                s.exec("COMMIT");
                listed.push_back(cpuSeconds() - t0);
                break;
            }
            default: {
                const std::string top = std::to_string(s.build(n));
                const std::string sql =
                    "DELETE FROM entity WHERE parent = " + top + "; DELETE FROM entity WHERE id = " + top;
                const double t0 = cpuSeconds();
                s.exec(sql.c_str());
                children.push_back(cpuSeconds() - t0);
                break;
            }
            }
        }
        state.SetIterationTime(ours.back() + cascade.back() + children.back() + listed.back());
    }
    sqlite3_finalize(one);
    const double o = median(ours), l = median(cascade);
    state.counters["ours_ms"] = 1e3 * o;
    state.counters["sqlite_ms"] = 1e3 * l;
    state.counters["sqlite_children_ms"] = 1e3 * median(children);
    state.counters["sqlite_listed_ms"] = 1e3 * median(listed);
    state.counters["ratio"] = l > 0 ? o / l : 0;
    state.counters["records"] = n + 1;
}

// A drawing and an SQLite file of their own, each having had five rounds of
// 1,000 owners of 1,000 records made and deleted.
struct Used {
    int32_t db = 0;
    Lite lite{"used"};
    Used()
    {
        drawing();
        db = openDb(root() + "/used");
        for (int32_t round = 0; round < 5; ++round) {
            std::vector<int32_t> tops;
            for (int32_t o = 0; o < 1000; ++o) tops.push_back(buildOwner(1000));
            if (b4DeleteTree(tops.data(), 1000) != 0) std::abort();
            int64_t first = 0, last = 0;
            for (int32_t o = 0; o < 1000; ++o) {
                last = lite.build(1000);
                if (o == 0) first = last;
            }
            lite.exec(("DELETE FROM entity WHERE parent IS NULL AND id BETWEEN " + std::to_string(first) + " AND " +
                       std::to_string(last))
                          .c_str());
        }
    }
};

void UsedDeleteVsSqlite(benchmark::State& state)
{
    static Used used;
    sideBySide(state, 1, used.db, used.lite);
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (const int64_t n : {10000, 100000, 300000, 1000000}) b->Arg(n);
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(DeleteVsSqlite)
    ->Arg(10000)->Arg(100000)->Arg(300000)->Arg(1000000)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(ChildrenFirstVsSqlite)
    ->ArgsProduct({{10000, 100000, 300000, 1000000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(DeleteOwnersVsSqlite)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(UsedDeleteVsSqlite)
    ->Arg(100000)
    ->Arg(300000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(DeleteOwner)->Apply(sizes);
BENCHMARK(SqliteDeleteCascade)->Apply(sizes);
BENCHMARK(BuildOwner)->Apply(sizes);
BENCHMARK(SqliteBuild)->Apply(sizes);
