// Set store load: a drawing whose "集合" holds sets of 100 members (100 to
// 3,000 sets: 10,000 to 300,000 members, the growth) loaded by b5init into
// the scratch database, beside the set-by-set load it replaced (each set's
// number taken and its members put through b5put, every member looked up
// and put in the member index one by one) and SQLite reading the same
// (set, member) rows, by a scan of the table and through an index on the
// set number. One run, each way timed in blocks of shuffled order (CPU
// time, the median of 5); the counters give each time and the ratios to
// SQLite.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "db/services.h"
#include "db/setstore.h"
#include "hlwa4/record.h"
#include "hlwa4/variable.h"
#include "kvbench/drawingdb.h"

namespace {

constexpr int32_t kMembersEach = 100;

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return 1e3 * double(t.tv_sec) + 1e-6 * double(t.tv_nsec);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

std::vector<int32_t> setList(int32_t sets)
{
    std::vector<int32_t> words;
    words.reserve(size_t(sets) * (kMembersEach + 2));
    for (int32_t n = 1; n <= sets; ++n) {
        words.push_back(n);
        words.push_back(kMembersEach);
        for (int32_t m = 0; m < kMembersEach; ++m) words.push_back(1000000 + n * kMembersEach + m);
    }
    return words;
}

// Points the drawing's "集合" at a list record.
void pointAt(int32_t list)
{
    int32_t key = 0;
    std::memcpy(&key, "集合", 4);
    m_a4pvlp(1, 0, &key, 1, &list, 1);
}

// The load as it was: every set through b5TakeNumber and b5put.
void setBySet(const std::vector<int32_t>& words)
{
    for (size_t p = 0; p + 1 < words.size();) {
        int32_t id = -words[p];
        const int32_t k = words[p + 1];
        if (b5TakeNumber(&id) != 0 || b5put(id, k, &words[p + 2]) != 0) std::abort();
        p += size_t(k) + 2;
    }
}

void BM_SetLoadVsSqlite(benchmark::State& state)
{
    const auto sets = static_cast<int32_t>(state.range(0));
    // Each run has databases of its own: a repetition of a size opens its
    // files anew, and a database left open under the same name cannot be.
    static int32_t runs = 0;
    const std::string stem = kvbench::root() + "/" + std::to_string(++runs) + "-" + std::to_string(sets);
    const int32_t scratch = kvbench::openDb(stem + "scratch");
    const int32_t drawing = kvbench::openDb(stem + "drawing");
    static int32_t scratchId = 0;
    scratchId = scratch;
    FigureServices services{};
    services.sessionWorkDb = [] { return scratchId; };
    kv::db::setFigureServices(&services);
    kvbench::use(drawing);
    const std::vector<int32_t> words = setList(sets);
    int32_t full = 0, empty = 0;
    m_a4cwk(&full);
    m_a4pdn(full, 1, static_cast<int32_t>(words.size()), words.data());
    m_a4cwk(&empty);

    sqlite3* db = nullptr;
    const std::string path = stem + "sets.sqlite";
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
    sqlite3_exec(db,
                 "PRAGMA page_size=8192; PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF;"
                 "PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=-1000000;"
                 "CREATE TABLE member(id INTEGER PRIMARY KEY, setno INTEGER);"
                 "CREATE INDEX member_set ON member(setno); BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO member(id, setno) VALUES(?, ?)", -1, &st, nullptr);
    for (int32_t n = 1; n <= sets; ++n)
        for (int32_t m = 0; m < kMembersEach; ++m) {
            sqlite3_bind_int(st, 1, 1000000 + n * kMembersEach + m);
            sqlite3_bind_int(st, 2, n);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_stmt* scan = nullptr;
    sqlite3_stmt* indexed = nullptr;
    sqlite3_prepare_v2(db, "SELECT setno, id FROM member", -1, &scan, nullptr);
    sqlite3_prepare_v2(db, "SELECT setno, id FROM member INDEXED BY member_set WHERE setno > 0", -1, &indexed, nullptr);
    auto read = [sets](sqlite3_stmt* q) {
        std::vector<int32_t> rows;
        rows.reserve(2 * size_t(sets) * kMembersEach);
        while (sqlite3_step(q) == SQLITE_ROW) {
            rows.push_back(sqlite3_column_int(q, 0));
            rows.push_back(sqlite3_column_int(q, 1));
        }
        sqlite3_reset(q);
        if (rows.size() != 2 * size_t(sets) * kMembersEach) std::abort();
        benchmark::DoNotOptimize(rows.data());
    };

    // Each way returns its own time; the store is emptied outside it.
    const std::function<double()> ways[4] = {[&] {
                                                 pointAt(full);
                                                 const double t0 = cpuMs();
                                                 if (b5init() != 0) std::abort();
                                                 const double t = cpuMs() - t0;
                                                 b5term(2);
                                                 return t;
                                             },
                                             [&] {
                                                 pointAt(empty);
                                                 const double t0 = cpuMs();
                                                 if (b5init() != 0) std::abort();
                                                 setBySet(words);
                                                 const double t = cpuMs() - t0;
                                                 b5term(2);
                                                 return t;
                                             },
                                             [&] {
                                                 const double t0 = cpuMs();
                                                 read(scan);
                                                 return cpuMs() - t0;
                                             },
                                             [&] {
                                                 const double t0 = cpuMs();
                                                 read(indexed);
                                                 return cpuMs() - t0;
                                             }};
    std::vector<double> ms[4];
    std::mt19937 shuffle(11);
    for (auto _ : state) {
        int order[4] = {0, 1, 2, 3};
        std::shuffle(order, order + 4, shuffle);
        double total = 0;
        for (int k : order) {
            const double t = ways[k]();
            ms[k].push_back(t);
            total += t;
        }
        state.SetIterationTime(total / 1000);
    }
    sqlite3_finalize(scan);
    sqlite3_finalize(indexed);
    sqlite3_close(db);
    // Given back, or the runs of --benchmark_repetitions use up the
    // kernel's 25 databases.
    kv::db::setFigureServices(nullptr);
    kvbench::closeDb(drawing);
    kvbench::closeDb(scratch);
    const double ours = median(ms[0]), first = median(ms[1]), sc = median(ms[2]), ix = median(ms[3]);
    state.counters["ours_ms"] = ours;
    state.counters["first_ms"] = first;
    state.counters["scan_ms"] = sc;
    state.counters["index_ms"] = ix;
    state.counters["ours/scan"] = sc > 0 ? ours / sc : 0;
    state.counters["ours/index"] = ix > 0 ? ours / ix : 0;
    state.counters["first/index"] = ix > 0 ? first / ix : 0;
    state.counters["members"] = sets * kMembersEach;
}
BENCHMARK(BM_SetLoadVsSqlite)
    ->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
