// Database access:
//  - Delete: one entity owning 9,999 entities (付属子) that own nine figures
//    each (図形子), 100,000 records, deleted from the root by b4DeleteTree;
//    beside it SQLite deletes the same rows from the root by ON DELETE
//    CASCADE in one transaction (indexes on the parent columns).
//  - Set store: a drawing whose "集合" holds 1,000 sets of 100 members
//    (100,000 members) loaded by b5init into the scratch database; beside it
//    SQLite reads the same (set, member) rows into memory.
//  - Keyed sets: 1,000,000 resolutions of a relation holding a keyed set of
//    four entries on two options (b4ksfFirst).
//
// Both sides keep everything in memory and do not sync. Graphs are rebuilt
// outside the timed part of each iteration.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/altsets.h"
#include "db/delete.h"
#include "db/options.h"
#include "db/services.h"
#include "db/setstore.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"

namespace {

// Times library calls on graphs built in a drawing database and, for deleting and set loading,
// SQLite doing the same work on a file of its own. The drawing and scratch databases are opened
// once, on first use, and shared by the library benchmarks, so each of these makes the drawing
// current before it creates records. SQLite benchmarks start from a new file through Lite instead.
// Set-up belongs before the loop or between PauseTiming and ResumeTiming, and a wrong result is
// reported through SkipWithError.
constexpr int32_t kChildren = 9999;
constexpr int32_t kFiguresEach = 9;
// The root, its children and their figures: 1 + 9999 * (1 + 9) = 99,991.
constexpr int32_t kRecords = 1 + kChildren * (1 + kFiguresEach);
constexpr int32_t kSets = 1000, kMembersEach = 100;

// The directory is made on the first call and the same path is returned afterwards. mkdtemp
// overwrites the XXXXXX in place, so it needs the string's own writable buffer.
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

// A drawing and a scratch database, both open for the whole run.
struct Databases {
    int32_t drawing = 0, scratch = 0;
    // Opens the pair of files stem.mst and stem.wrk as one database and returns its id. The
    // database is left current, so after several calls the last one opened is the one in use.
    static int32_t open(const std::string& stem)
    {
        int32_t master = 0, work = 0, id = 0;
        m_aicopn0((stem + ".mst").c_str(), "OI", "INTO", &master);
        m_aicopn0((stem + ".wrk").c_str(), "OI", "INTO", &work);
        if (m_a2init(&id, master, work) != 0 || m_a2open(id, "M", 0) != 0) std::abort();
        int32_t previous = 0, first = 0;
        m_a2xvcb(id, &previous);
        m_a4cwk(&first);
        return id;
    }
    // Record calls such as m_a4ck take no database argument and work on the current one, so this
    // has to come before them. The id of the database left behind is dropped.
    void use(int32_t db) const
    {
        int32_t previous = 0;
        m_a2xvcb(db, &previous);
    }
};

// The slot count and database version are set before either database is opened, and the drawing is
// opened last. Later calls only return the stored ids.
Databases& dbs()
{
    static Databases d = [] {
        m_a1SetSlotCount(60000);
        m_a2sdbver(1);
        Databases x;
        x.scratch = Databases::open(root() + "/scratch");
        x.drawing = Databases::open(root() + "/drawing");
        // The callback captures nothing, so the id it returns must live in a static. Calling dbs()
        // there instead would re-enter this initialiser if the callback ran before it had
        // finished.
        static int32_t scratchId = x.scratch;
        FigureServices s{};
        s.sessionWorkDb = [] { return scratchId; };
        kv::db::setFigureServices(&s);
        return x;
    }();
    return d;
}

// Makes one record and sets its two values to 1 and 7. No data words are written, so deleting
// these figures involves records and links only.
int32_t figure()
{
    int32_t f = 0;
    m_a4cd(&f);
    m_a4pci1(f, 1);
    m_a4pci2(f, 7);
    return f;
}

// The 100,000-record graph; returns its root.
int32_t buildGraph()
{
    int32_t rootEntity = 0;
    m_a4ck(&rootEntity);
    for (int32_t i = 0; i < kChildren; ++i) {
        int32_t child = 0;
        m_a4ck(&child);
        // The pair 8 and 7 ties an owned entity to its owner; the pair 5 and 0 below ties a figure
        // to its entity. b4DeleteTree has to follow both kinds to reach the whole graph from the
        // root.
        m_a4l(rootEntity, 8, child, 7);
        for (int32_t j = 0; j < kFiguresEach; ++j) m_a4l(child, 5, figure(), 0);
    }
    return rootEntity;
}

// The delete uses up the graph, so each iteration builds another one while the clock is stopped.
// Only the root is passed, as a list of length 1.
void DeleteTree(benchmark::State& state)
{
    dbs().use(dbs().drawing);
    for (auto _ : state) {
        state.PauseTiming();
        const int32_t r = buildGraph();
        state.ResumeTiming();
        if (b4DeleteTree(&r, 1) != 0) state.SkipWithError("delete failed");
    }
    state.counters["records"] = kRecords;
}

// Owns one connection and its file. Any file of that name is removed before opening, so the schema
// is applied to an empty database.
struct Lite {
    sqlite3* db = nullptr;
    explicit Lite(const char* schema)
    {
        const std::string path = root() + "/access.sqlite";
        std::filesystem::remove(path);
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
        sqlite3_exec(db,
                     "PRAGMA page_size=8192; PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF;"
                     "PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=-1000000; PRAGMA foreign_keys=ON;",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
    }
    ~Lite()
    {
        sqlite3_close(db);
        std::filesystem::remove(root() + "/access.sqlite");
    }
    void exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

void SqliteCascadeDelete(benchmark::State& state)
{
    // Both referencing columns are indexed because the cascade looks up the children of each
    // deleted row; without an index each lookup would scan the table.
    Lite s("CREATE TABLE entity(id INTEGER PRIMARY KEY, parent INTEGER REFERENCES entity(id) ON DELETE CASCADE);"
           "CREATE INDEX entity_parent ON entity(parent);"
           "CREATE TABLE figure(id INTEGER PRIMARY KEY, owner INTEGER REFERENCES entity(id) ON DELETE CASCADE);"
           "CREATE INDEX figure_owner ON figure(owner);");
    for (auto _ : state) {
        state.PauseTiming();
        s.exec("BEGIN");
        sqlite3_stmt *e = nullptr, *f = nullptr;
        sqlite3_prepare_v2(s.db, "INSERT INTO entity(id, parent) VALUES(?, ?)", -1, &e, nullptr);
        sqlite3_prepare_v2(s.db, "INSERT INTO figure(owner) VALUES(?)", -1, &f, nullptr);
        // The root is row 1 with a null parent and the children are rows 2 to 10,000, hence i + 2
        // below. These ids can be used again in the next iteration because the cascade has emptied
        // both tables.
        sqlite3_bind_int(e, 1, 1);
        sqlite3_bind_null(e, 2);
        sqlite3_step(e);
        sqlite3_reset(e);
        for (int32_t i = 0; i < kChildren; ++i) {
            sqlite3_bind_int(e, 1, i + 2);
            sqlite3_bind_int(e, 2, 1);
            sqlite3_step(e);
            sqlite3_reset(e);
            for (int32_t j = 0; j < kFiguresEach; ++j) {
                sqlite3_bind_int(f, 1, i + 2);
                sqlite3_step(f);
                sqlite3_reset(f);
            }
        }
        sqlite3_finalize(e);
        sqlite3_finalize(f);
        s.exec("COMMIT");
        state.ResumeTiming();
        s.exec("BEGIN");
        s.exec("DELETE FROM entity WHERE id = 1");
        s.exec("COMMIT");
    }
    state.counters["records"] = kRecords;
}

// The stored list of the drawing's sets.
void storeSetList()
{
    std::vector<int32_t> words;
    // Each set takes two leading words, its number and its member count, and then its members:
    // 1000 * 102 = 102,000 words.
    words.reserve(size_t(kSets) * (kMembersEach + 2));
    for (int32_t n = 1; n <= kSets; ++n) {
        words.push_back(n);
        words.push_back(kMembersEach);
        // Member numbers do not overlap between sets: set 1 holds 1,000,100 to 1,000,199 and set 2
        // starts at 1,000,200. SqliteSetRead uses the same formula.
        for (int32_t m = 0; m < kMembersEach; ++m) words.push_back(1000000 + n * kMembersEach + m);
    }
    int32_t list = 0, key = 0;
    m_a4cwk(&list);
    m_a4pdn(list, 1, static_cast<int32_t>(words.size()), words.data());
    std::memcpy(&key, "集合", 4);
    m_a4pvlp(1, 0, &key, 1, &list, 1);
}

void SetStoreLoad(benchmark::State& state)
{
    dbs().use(dbs().drawing);
    // A static initialiser stores the list once even if the benchmark function is entered again.
    // It must follow use(), since the list goes into the current database.
    static const bool stored = (storeSetList(), true);
    (void)stored;
    for (auto _ : state) {
        if (b5init() != 0) state.SkipWithError("load failed");
        state.PauseTiming();
        // b5term(2) comes between two loads with the clock stopped, so only b5init is measured.
        b5term(2);
        state.ResumeTiming();
    }
    state.counters["members"] = kSets * kMembersEach;
}

void SqliteSetRead(benchmark::State& state)
{
    Lite s("CREATE TABLE member(id INTEGER PRIMARY KEY, setno INTEGER);");
    s.exec("BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(s.db, "INSERT INTO member(id, setno) VALUES(?, ?)", -1, &st, nullptr);
    for (int32_t n = 1; n <= kSets; ++n)
        for (int32_t m = 0; m < kMembersEach; ++m) {
            sqlite3_bind_int(st, 1, 1000000 + n * kMembersEach + m);
            sqlite3_bind_int(st, 2, n);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    sqlite3_finalize(st);
    s.exec("COMMIT");
    sqlite3_prepare_v2(s.db, "SELECT setno, id FROM member", -1, &st, nullptr);
    for (auto _ : state) {
        // The vector is made inside the timed part, so its allocation counts as part of the load.
        // Reserving 200,000 values, two per row, avoids regrowth.
        std::vector<int32_t> rows;
        rows.reserve(2 * kSets * kMembersEach);
        while (sqlite3_step(st) == SQLITE_ROW) {
            rows.push_back(sqlite3_column_int(st, 0));
            rows.push_back(sqlite3_column_int(st, 1));
        }
        // Rewinds the query so that the next iteration reads from the first row again.
        sqlite3_reset(st);
        benchmark::DoNotOptimize(rows.data());
    }
    // The statement must be finalized before s goes out of scope, because sqlite3_close refuses to
    // close a connection that still has one.
    sqlite3_finalize(st);
    state.counters["members"] = kSets * kMembersEach;
}

void KeyedSetResolution(benchmark::State& state)
{
    dbs().use(dbs().drawing);
    kv::db::resetOptionStore();
    for (int32_t option : {1, 2}) {
        const char name = char('A' + option);
        b4OptCreate(option, &name, 1);
        b4OptKeyAdd(option, 1, nullptr, 0);
        b4OptKeyAdd(option, 2, nullptr, 0);
    }
    // Both options are set to key 2. The first entry asks for key 1 of option 1, the second for
    // key 1 of option 2 and the third for key 1 of both, so they fail and only (1,2)(2,2) matches.
    b4OptSetCurrent(1, 2);
    b4OptSetCurrent(2, 2);
    int32_t holder = 0, set = 0;
    m_a4ck(&holder);
    m_a4cd(&set);
    m_a4pci1(set, 2);
    m_a4pci2(set, 3);
    // (1,1); (1,2)(2,1)(0,114); (2,1)(1,1)(0,115); (1,2)(2,2)(0,114): the last holds.
    const std::vector<int32_t> words{2, 1, 1, 0, 6, 1, 2, 2, 1, 0, 114, 0, 6, 2, 1, 1, 1, 0, 115, 0,
                                     6, 1, 2, 2, 2, 0, 114, 0};
    m_a4pdn(set, 1, static_cast<int32_t>(words.size()), words.data());
    // Positions count from 1 and name the last word of each entry, stored as 0 above. The first
    // entry fills words 1 to 4 and the others eight words each, ending at 12, 20 and 28. The links
    // are made after m_a4pdn because that call writes these words too.
    const int32_t links[] = {4, 12, 20, 28};
    std::vector<int32_t> members;
    for (int32_t p : links) {
        members.push_back(figure());
        m_a4l(set, p, members.back(), 0);
    }
    m_a4l(holder, 5, set, 0);
    constexpr int32_t kResolutions = 1000000;
    for (auto _ : state) {
        int32_t range[2], keys[2], result = 0;
        for (int32_t i = 0; i < kResolutions; ++i) b4ksfFirst(holder, 5, range, keys, &result);
        // Only the result of the last call is compared, outside the inner loop, so the check adds
        // almost nothing to the time of a million calls.
        if (result != members.back()) state.SkipWithError("wrong alternative");
    }
    state.counters["resolutions"] = kResolutions;
}

// Iteration counts are fixed, so the framework does not repeat the long untimed set-up while
// looking for a count of its own.
BENCHMARK(DeleteTree)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SqliteCascadeDelete)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SetStoreLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SqliteSetRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(KeyedSetResolution)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
