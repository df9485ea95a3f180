// Record-graph copy and placement:
//  - Copy: one entity owning 9,999 entities (付属子) that own nine figures
//    each (図形子), 100,000 records with their links, copied with what the
//    root owns by b4CopyWithOwned inside the drawing and into a second
//    drawing; beside it SQLite copies the same rows (entity and figure
//    tables, 100,000 rows) with ids remapped through a mapping table by
//    INSERT ... SELECT in one transaction, into the same file and into an
//    attached one.
//  - Placement: the same graph moved (b4PlaceOwned1) and mirrored
//    (b4PlaceOwned3) in place, each figure holding one point.
//
// Both sides keep everything in memory and do not sync. Copies are deleted
// outside the timed part of each iteration.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "db/copyops.h"
#include "db/copyqueue.h"
#include "db/delete.h"
#include "db/kindtables.h"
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

// Times copying and placing one fixed ownership graph, and SQLite copying the same rows. The graph
// is built once in the drawing and shared by the library benchmarks, so copies are deleted after
// each iteration while the source stays. copyOnce handles both targets, with the target database
// chosen through a5CopySetDbs. On the SQLite side, Lite fills the main file, liteCopy writes
// remapped rows into either schema and liteDrop removes them again.
constexpr int32_t kChildren = 9999;
constexpr int32_t kFiguresEach = 9;
// 1 + 9999 * (1 + 9) = 99,991. SQLite holds as many rows: 10,000 entities and 89,991 figures.
constexpr int32_t kRecords = 1 + kChildren * (1 + kFiguresEach);
constexpr int32_t kPointKind = 7;

// Figures of kind 7 hold one point at data word 5 (words 1-3 stay free for
// a coordinate-system link).
void installPointKind()
{
    auto t = std::make_unique<ElementKindTables>();
    // Zeroing first leaves the ranges of the other kinds at 0, so only kind 7 is described.
    std::memset(t.get(), 0, sizeof *t);
    // Kinds and range ends count from 1 and the arrays from 0, so kind 7 is row 6 and the range 1
    // to 1 names fieldPosition[0]. Its value 11 is the first word after the point, which fills
    // words 5 to 10.
    t->fieldRange[kPointKind - 1][0] = t->fieldRange[kPointKind - 1][1] = 1;
    t->fieldPosition[0] = 11;
    t->realRange[kPointKind - 1][0] = 1;
    t->realRange[kPointKind - 1][1] = 3;
    for (int i = 0; i < 3; ++i) {
        // A double takes two data words, so the three coordinates start at words 5, 7 and 9.
        // figure() must write the point in the same place.
        t->realPosition[i] = 5 + 2 * i;
        t->realType[i] = 1;
    }
    if (!kv::db::installKindTables(*t)) std::abort();
}

struct Databases {
    int32_t drawing = 0, other = 0, scratch = 0;
};
// The library settings come before the databases are opened, and the point kind is installed
// before anyone can build figures, since they need an id from here first. Later calls return the
// stored ids.
Databases& dbs()
{
    static Databases d = [] {
        m_adinit();
        m_a1SetSlotCount(60000);
        m_a2sdbver(1);
        Databases x;
        x.scratch = openDb(root() + "/scratch");
        x.other = openDb(root() + "/other");
        x.drawing = openDb(root() + "/drawing");
        // The callback has no captures, so the scratch id is kept in a static that outlives this
        // initialiser.
        static int32_t scratchId = x.scratch;
        FigureServices s{};
        s.sessionWorkDb = [] { return scratchId; };
        kv::db::setFigureServices(&s);
        installPointKind();
        return x;
    }();
    return d;
}

int32_t figure(double x)
{
    int32_t f = 0;
    m_a4cd(&f);
    m_a4pci1(f, 1);
    m_a4pci2(f, kPointKind);
    const double p[3] = {x, 1, 2};
    int32_t words[6];
    // Three doubles are 24 bytes, exactly six 32-bit words. Copying the bytes keeps the values
    // unchanged and avoids reading doubles through an integer pointer.
    std::memcpy(words, p, sizeof p);
    m_a4pdn(f, 5, 6, words);
    return f;
}

int32_t buildGraph()
{
    int32_t top = 0;
    m_a4ck(&top);
    for (int32_t i = 0; i < kChildren; ++i) {
        int32_t child = 0;
        m_a4ck(&child);
        m_a4l(top, 8, child, 7);
        // j becomes the x coordinate, so the figures of each child have x from 0 to 8, like the
        // rows Lite inserts.
        for (int32_t j = 0; j < kFiguresEach; ++j) m_a4l(child, 5, figure(j), 0);
    }
    return top;
}

// Built on the first call only, and only then is the drawing made current. Callers must still call
// use() themselves, because the returned id belongs to the drawing.
int32_t graph()
{
    static const int32_t top = [] {
        use(dbs().drawing);
        return buildGraph();
    }();
    return top;
}

// Copies the graph inside the drawing when into is 0, otherwise into that database.
void copyOnce(benchmark::State& state, int32_t into)
{
    const int32_t top = graph();
    use(dbs().drawing);
    for (auto _ : state) {
        // Set again in each iteration because the clean-up below clears it; the call is part of
        // the timed copy.
        if (into != 0) a5CopySetDbs(dbs().drawing, into);
        int32_t copy = 0;
        if (b4CopyWithOwned(&top, 1, &copy) != 0) state.SkipWithError("copy failed");
        state.PauseTiming();
        a5CopySetDbs(0, 0);
        // The id in copy belongs to the target database, so that one must be current for the
        // delete. The drawing is made current again afterwards, ready for the next copy.
        use(into != 0 ? into : dbs().drawing);
        if (b4DeleteTree(&copy, 1) != 0) state.SkipWithError("delete failed");
        use(dbs().drawing);
        state.ResumeTiming();
    }
    state.counters["records"] = kRecords;
}

void CopyInsideDrawing(benchmark::State& state) { copyOnce(state, 0); }
void CopyIntoOtherDrawing(benchmark::State& state) { copyOnce(state, dbs().other); }

// op 1 moves the graph and any other value mirrors it. Nothing is put back between iterations, so
// each one works on the result of the last; the number of figures stays the same.
void Place(benchmark::State& state, int32_t op)
{
    const int32_t top = graph();
    use(dbs().drawing);
    const double move[3] = {1, 2, 3};
    const double mirror[6] = {0, 0, 0, 1, 0, 0};
    for (auto _ : state) {
        const int32_t r = op == 1 ? b4PlaceOwned1(&top, 1, 1, move) : b4PlaceOwned3(&top, 1, 1, mirror);
        if (r != 0) state.SkipWithError("placement failed");
    }
    state.counters["figures"] = kChildren * kFiguresEach;
}
void MoveFigures(benchmark::State& state) { Place(state, 1); }
void MirrorFigures(benchmark::State& state) { Place(state, 3); }

struct Lite {
    sqlite3* db = nullptr;
    Lite()
    {
        const std::string path = root() + "/copy.sqlite", other = root() + "/other.sqlite";
        // Both files are removed first, since the two SQLite benchmarks each make a Lite and the
        // destructor leaves the files behind.
        std::filesystem::remove(path);
        std::filesystem::remove(other);
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
        exec("PRAGMA page_size=8192; PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF;"
             "PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=-1000000;");
        exec(("ATTACH '" + other + "' AS t;").c_str());
        exec("PRAGMA t.synchronous=OFF; PRAGMA t.journal_mode=OFF;");
        // The same tables in both files let liteCopy and liteDrop switch target by changing only
        // the schema name.
        for (const char* schema : {"main", "t"}) {
            const std::string s = schema;
            exec(("CREATE TABLE " + s + ".entity(id INTEGER PRIMARY KEY, parent INTEGER);"
                  "CREATE TABLE " + s + ".figure(id INTEGER PRIMARY KEY, owner INTEGER, x REAL, y REAL, z REAL);")
                     .c_str());
        }
        exec("CREATE TEMP TABLE map(old INTEGER PRIMARY KEY, new INTEGER);");
        exec("BEGIN");
        sqlite3_stmt *e = nullptr, *f = nullptr;
        // A table name without a schema is looked up in main before t, so the source rows go into
        // main and t stays empty.
        sqlite3_prepare_v2(db, "INSERT INTO entity(id, parent) VALUES(?, ?)", -1, &e, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO figure(owner, x, y, z) VALUES(?, ?, 1, 2)", -1, &f, nullptr);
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
                // The owner is the child just inserted. Figure ids are assigned by SQLite from 1
                // to 89,991, and liteCopy and liteDrop use that upper bound to recognise the
                // originals.
                sqlite3_bind_int(f, 1, i + 2);
                sqlite3_bind_double(f, 2, j);
                sqlite3_step(f);
                sqlite3_reset(f);
            }
        }
        sqlite3_finalize(e);
        sqlite3_finalize(f);
        exec("COMMIT");
    }
    ~Lite() { sqlite3_close(db); }
    void exec(const char* sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    }
};

// Copies the graph's rows into `schema` with new ids from the mapping table.
void liteCopy(Lite& s, const std::string& schema)
{
    s.exec("BEGIN");
    s.exec("DELETE FROM map");
    // An empty target has no highest id, so coalesce supplies 0 and the copies in t get ids 1 to
    // 10,000. In main they continue at 10,001.
    s.exec(("INSERT INTO map(old, new) SELECT id, (SELECT coalesce(max(id), 0) FROM " + schema +
            ".entity) + row_number() OVER (ORDER BY id) FROM main.entity WHERE id <= " +
            std::to_string(kChildren + 1))
               .c_str());
    // The join with map already limits the rows to the originals. The LEFT JOIN keeps the root,
    // whose parent is null.
    s.exec(("INSERT INTO " + schema +
            ".entity(id, parent) SELECT m.new, p.new FROM main.entity e JOIN map m ON m.old = e.id "
            "LEFT JOIN map p ON p.old = e.parent")
               .c_str());
    // Figures get their new ids from SQLite, as nothing refers to them; only the owner is
    // remapped.
    s.exec(("INSERT INTO " + schema +
            ".figure(owner, x, y, z) SELECT o.new, f.x, f.y, f.z FROM main.figure f JOIN map o ON o.old = f.owner "
            "WHERE f.id <= " + std::to_string(kChildren * kFiguresEach))
               .c_str());
    s.exec("COMMIT");
}

// Takes a schema back to its state before the copy. In main the originals stay, up to 10,000
// entities and 89,991 figures; in t the bound is 0 and all rows go.
void liteDrop(Lite& s, const std::string& schema)
{
    s.exec(("DELETE FROM " + schema + ".entity WHERE id > " +
            std::to_string(schema == "main" ? kChildren + 1 : 0)).c_str());
    s.exec(("DELETE FROM " + schema + ".figure WHERE id > " +
            std::to_string(schema == "main" ? kChildren * kFiguresEach : 0)).c_str());
}

// The source rows are loaded once, before the loop. Because each copy is dropped with the clock
// stopped, every iteration assigns the same new ids.
void SqliteCopy(benchmark::State& state, const std::string& schema)
{
    Lite s;
    for (auto _ : state) {
        liteCopy(s, schema);
        state.PauseTiming();
        liteDrop(s, schema);
        state.ResumeTiming();
    }
    state.counters["records"] = kRecords;
}
void SqliteCopyInsideFile(benchmark::State& state) { SqliteCopy(state, "main"); }
void SqliteCopyIntoAttachedFile(benchmark::State& state) { SqliteCopy(state, "t"); }

}  // namespace

// The copy benchmarks are registered before the two placements, which change the shared graph.
BENCHMARK(CopyInsideDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CopyIntoOtherDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SqliteCopyInsideFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SqliteCopyIntoAttachedFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MoveFigures)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MirrorFigures)->Unit(benchmark::kMillisecond)->Iterations(3);
