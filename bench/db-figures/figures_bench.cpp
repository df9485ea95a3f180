// 100,000 figures of mixed kinds (lines, polylines, circles, arcs,
// ellipses, Bezier curves, faces, sets, texts, members, polygons, spheres,
// dimension lines, hatchings), one element each:
//
//  - Write: each stream stored as a new figure, as a composite (the stream's
//    words in one record) or as structured records (one record per element
//    and point); beside it SQLite inserting the same streams as BLOBs in one
//    transaction.
//  - Read: every figure read back into a stream; SQLite selecting each BLOB
//    by its row id.
//  - Frames: the frame between two systems while the cache holds it, and
//    while 30 pairs take turns through a cache of 20 (every lookup a miss).
//  - Attribute changes of 100,000 structured lines, 10,000 lines with their
//    point records moved between systems, the colours stripped from a
//    1,000,000-word stream, and upgrade steps 14, 16 and 17 over 100,000
//    composite texts.
//
// Throughput is counted in stream bytes. Both stores keep everything in
// memory and do not sync.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/attrchange.h"
#include "db/attrfilter.h"
#include "db/coordsys.h"
#include "db/graphmove.h"
#include "db/upgrade.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "kvtest/elementtext.h"
#include "kvtest/tempdir.h"

namespace {

// The default count, and the upper limit for any smaller one: streams() holds exactly this many
// entries, and code that takes a count indexes it without a check.
constexpr int32_t kFigures = 100000;

// Both statics are built on the first call. The path is derived from the directory object, which
// stays alive until the process exits, so every store can be placed under it.
const std::string& root()
{
    static const kvtest::TempDir dir;
    static const std::string path = dir.path().string();
    return path;
}

// The comma expression runs m_adinit before the type tables are read, and the static makes this
// happen once. A failed load is remembered and not tried again, so each benchmark that asks skips
// itself.
bool ready()
{
    static const bool loaded = (m_adinit(), a7ReadTypeTables(KV_KIND_TABLES, -1) == 0);
    return loaded;
}

// The streams, one figure each, cycling through the kinds.
const std::vector<std::vector<double>>& streams()
{
    // Built once, on the first call. The picked samples repeat in order: with 20 picked, figures
    // 0, 20 and 40 are the same stream. At least one sample must match a listed kind, as the
    // modulo divides by the number picked.
    static const std::vector<std::vector<double>> all = [] {
        const int32_t kinds[] = {4, 6, 8, 10, 11, 12, 16, 25, 26, 35, 47, 100, 124, 128, 140, 142, 130};
        std::vector<std::vector<double>> picked;
        // Only the code at the start of a sample decides whether it is taken. No kind is listed
        // twice, so a sample is picked at most once.
        for (const auto& s : kvtest::readElementSamples(KV_ELEMENT_SAMPLES))
            for (int32_t k : kinds)
                if (kv::db::headerCode32(s.words.data()) == k) picked.push_back(s.words);
        std::vector<std::vector<double>> out;
        out.reserve(kFigures);
        for (int32_t i = 0; i < kFigures; ++i) out.push_back(picked[size_t(i) % picked.size()]);
        return out;
    }();
    return all;
}

// Counts 8 bytes a word of the source streams, without anything a store adds, so that both stores
// are rated on the same amount. A stream of 7 words counts as 56 bytes.
int64_t streamBytes()
{
    int64_t n = 0;
    for (const auto& s : streams()) n += int64_t(s.size()) * 8;
    return n;
}

// A fresh drawing database, current while the object lives.
struct Drawing {
    int32_t master = 0, work = 0, id = 0;
    std::string path;
    // The files must be open before m_a2init can join them to one id, and the id must be open
    // before m_a2xvcb. The figure calls take no database id, so they depend on this set-up having
    // run.
    explicit Drawing(const char* name) : path(root() + "/" + name)
    {
        m_a1SetSlotCount(60000);
        m_a2sdbver(1);
        m_aicopn0(path.c_str(), "OI", "INTO", &master);
        m_aicopn0((path + ".wrk").c_str(), "OI", "INTO", &work);
        // The second call uses the id filled in by the first, and the short circuit keeps it from
        // running if that failed. Aborting means that no benchmark times a drawing that did not
        // open.
        if (m_a2init(&id, master, work) != 0 || m_a2open(id, "M", 0) != 0) std::abort();
        int32_t previous = 0, first = 0;
        m_a2xvcb(id, &previous);
        m_a4cwk(&first);
    }
    // Undoes the constructor from the inside out: records, then the database, then its two files,
    // then m_a1term. The database is closed with CANCEL because nothing written here is needed
    // again.
    ~Drawing()
    {
        m_a4smod(0, 1);
        m_a4aclr();
        m_a4rtrm();
        m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
        m_a2term(id);
        m_aiccls0(master);
        m_aiccls0(work);
        m_a1term();
        // Write and the side-by-side runs build a drawing of the same name again and again, so
        // both files go once they are closed.
        std::filesystem::remove(path);
        std::filesystem::remove(path + ".wrk");
    }
    // Passes composite straight to a7SetSkipCheck: 1 stores composites, 0 structured records. The
    // result is in stream order, so ids[i] belongs to streams()[i]. count must lie between 0 and
    // kFigures.
    std::vector<int32_t> write(int32_t composite, int32_t count = kFigures)
    {
        a7SetSkipCheck(composite);
        std::vector<int32_t> ids;
        ids.reserve(size_t(count));
        std::vector<double> copy;
        for (int32_t i = 0; i < count; ++i) {
            // a7WriteFigure takes a pointer it may write through, while streams() is shared and
            // const, so each call gets a copy. Reusing one vector saves most allocations, but the
            // copying itself is part of the measured time.
            copy = streams()[size_t(i)];
            int32_t figure = 0, position = 0;
            if (a7WriteFigure(&figure, copy.data(), int32_t(copy.size()), &position) != 0) std::abort();
            ids.push_back(figure);
        }
        // The setting outlives this object, so it goes back to 1 whichever form was asked for.
        a7SetSkipCheck(1);
        return ids;
    }
};

// Every iteration fills a drawing of its own, so no pass writes into one that already holds
// figures.
void Write(benchmark::State& state, int32_t composite)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    for (auto _ : state) {
        state.PauseTiming();
        {
            Drawing d("write.mst");
            state.ResumeTiming();
            benchmark::DoNotOptimize(d.write(composite).back());
            // Paused before the closing brace, because the destructor of d runs there and its
            // closing and deleting must not be timed.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * streamBytes());
    state.counters["figures"] = kFigures;
}

// The figures are stored once, ahead of the loop, so only reading is timed and each iteration
// reads the same ids.
void Read(benchmark::State& state, int32_t composite)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    Drawing d("read.mst");
    const std::vector<int32_t> ids = d.write(composite);
    a7SetAttrMode(1);
    // One buffer serves all reads. Its 4,000 words are also the capacity given to a7ReadFigure, so
    // the two numbers must change together.
    std::vector<double> out(4000);
    int64_t words = 0;
    for (auto _ : state) {
        for (int32_t id : ids) {
            // Both start from zero for each figure, so nothing carries over from the one before.
            int32_t length = 0, cursor = 0;
            if (a7ReadFigure(id, out.data(), 4000, &length, &cursor) != 0) return state.SkipWithError("read failed");
            words += length;
        }
    }
    a7SetAttrMode(0);
    benchmark::DoNotOptimize(words);
    // The rate comes from the source streams, not from the words read back. The sum in words only
    // keeps the reads from being optimised away.
    state.SetBytesProcessed(state.iterations() * streamBytes());
    state.counters["figures"] = kFigures;
}

// An INTEGER PRIMARY KEY is SQLite's row id, so inserts into the empty table are numbered 1, 2, 3
// and so on. Readers rely on this: streams()[i] is found in row i + 1.
struct Lite {
    sqlite3* db = nullptr;
    std::string path = root() + "/figures.sqlite";
    Lite()
    {
        // An old file would already contain the table, and CREATE TABLE would then fail.
        std::filesystem::remove(path);
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
        // The page size only takes effect if set before the first table is created. A negative
        // cache size is in KiB, so -1000000 allows about 1 GB. With the journal off there is no
        // rollback, which is acceptable for a file that is thrown away.
        sqlite3_exec(db,
                     "PRAGMA page_size=8192; PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF;"
                     "PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=-1000000;"
                     "CREATE TABLE fig(id INTEGER PRIMARY KEY, words BLOB);",
                     nullptr, nullptr, nullptr);
    }
    ~Lite()
    {
        sqlite3_close(db);
        std::filesystem::remove(path);
    }
    // One statement is compiled once and run for every row inside a single transaction. Without
    // BEGIN each insert would be a transaction of its own, and the figure would mostly show that
    // cost.
    void write(int32_t count = kFigures)
    {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO fig(words) VALUES(?)", -1, &st, nullptr);
        for (int32_t i = 0; i < count; ++i) {
            const auto& s = streams()[size_t(i)];
            // SQLITE_STATIC tells SQLite not to copy the bytes, so they must stay unchanged while
            // bound. The streams are static and const, which fulfils this. Parameters count from
            // 1, and the length is in bytes.
            sqlite3_bind_blob(st, 1, s.data(), int(s.size() * 8), SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE) std::abort();
            // A statement that has been stepped must be reset before a new value can be bound to
            // it.
            sqlite3_reset(st);
        }
        // sqlite3_close refuses to close a connection that still has an open statement, so this
        // has to come before the destructor.
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
};

// Times the same span as Write: opening the file and creating the table are left out, while
// preparing the statement and the commit are counted.
void SqliteWrite(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    for (auto _ : state) {
        state.PauseTiming();
        {
            Lite l;
            state.ResumeTiming();
            l.write();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * streamBytes());
    state.counters["figures"] = kFigures;
}

void SqliteRead(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    Lite l;
    l.write();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(l.db, "SELECT words FROM fig WHERE id = ?", -1, &st, nullptr);
    std::vector<double> out(4000);
    int64_t bytes = 0;
    for (auto _ : state) {
        // Row ids start at 1, hence the loop from 1 up to and including kFigures.
        for (int32_t i = 1; i <= kFigures; ++i) {
            sqlite3_bind_int(st, 1, i);
            if (sqlite3_step(st) != SQLITE_ROW) return state.SkipWithError("row missing");
            const int n = sqlite3_column_bytes(st, 0);
            // The BLOB pointer is valid only until the statement is reset or stepped again, so the
            // copy comes first. It also matches the work of a7ReadFigure, which fills a caller's
            // buffer.
            std::memcpy(out.data(), sqlite3_column_blob(st, 0), size_t(n));
            bytes += n;
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes);
    state.SetBytesProcessed(state.iterations() * streamBytes());
    state.counters["figures"] = kFigures;
}

// ---- structured figures beside SQLite BLOBs, in the same run ----
//
// Each iteration times both stores on the thread's CPU clock, the order
// alternating; the counters give the medians and their ratio (ours / SQLite).

double cpuSeconds()
{
    // This clock advances only while the calling thread runs, so waiting and other processes do
    // not count. 2 s and 500,000,000 ns give 2.5.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Sorts its own copy, so the caller's list keeps the order of the rounds. {5, 1, 3} gives 3, {4,
// 1, 3, 2} gives 2.5, and an empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

int64_t streamBytes(int32_t count)
{
    int64_t n = 0;
    for (int32_t i = 0; i < count; ++i) n += int64_t(streams()[size_t(i)].size()) * 8;
    return n;
}

// Turns median seconds into rates in units of 1,000,000 bytes. For 10 MB in 0.05 s against 0.1 s
// it reports 200, 100 and a ratio of 0.5, so a ratio below 1 means ours took less time. A median
// of zero gives 0 instead of a division by zero.
void sideBySide(benchmark::State& state, const std::vector<double>& ours, const std::vector<double>& lite,
                int32_t count)
{
    const double o = median(ours), l = median(lite);
    const double mb = double(streamBytes(count)) / 1e6;
    state.counters["ours_MBps"] = o > 0 ? mb / o : 0;
    state.counters["sqlite_MBps"] = l > 0 ? mb / l : 0;
    state.counters["ratio"] = l > 0 ? o / l : 0;
    state.counters["figures"] = count;
}

void StructuredWriteVsSqlite(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    const int32_t count = int32_t(state.range(0));
    std::vector<double> ours, lite;
    for (auto _ : state) {
        // Taken before the turns, because ours grows during them. Round 0 runs ours, then SQLite;
        // round 1 runs SQLite, then ours. Reading the size inside the loop would break this: in
        // round 0 the second turn would see 1 + 1 and run ours again.
        const size_t round = ours.size();
        for (size_t turn = 0; turn < 2; ++turn) {
            if ((turn + round) % 2 == 0) {
                Drawing d("side.mst");
                // The clock starts after the store is built and is read before it is destroyed, so
                // neither set-up nor clean-up is counted.
                const double t0 = cpuSeconds();
                benchmark::DoNotOptimize(d.write(0, count).back());
                ours.push_back(cpuSeconds() - t0);
            } else {
                Lite l;
                const double t0 = cpuSeconds();
                l.write(count);
                lite.push_back(cpuSeconds() - t0);
            }
        }
        // The benchmark is registered with manual time, so each iteration has to report one. It is
        // the sum of both stores; the split between them appears only in the counters.
        state.SetIterationTime(ours.back() + lite.back());
    }
    sideBySide(state, ours, lite, count);
}

// Both stores are filled before the loop and stay open together, so every round reads the same
// figures from each.
void StructuredReadVsSqlite(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    const int32_t count = int32_t(state.range(0));
    Drawing d("side.mst");
    const std::vector<int32_t> ids = d.write(0, count);
    Lite l;
    l.write(count);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(l.db, "SELECT words FROM fig WHERE id = ?", -1, &st, nullptr);
    a7SetAttrMode(1);
    std::vector<double> out(4000);
    std::vector<double> ours, lite;
    int64_t words = 0;
    for (auto _ : state) {
        const size_t round = ours.size();
        for (size_t turn = 0; turn < 2; ++turn) {
            const double t0 = cpuSeconds();
            if ((turn + round) % 2 == 0) {
                for (int32_t id : ids) {
                    int32_t length = 0, cursor = 0;
                    if (a7ReadFigure(id, out.data(), 4000, &length, &cursor) != 0) {
                        // The mode is set outside the loop and is not tied to any object, so this
                        // early exit must put it back itself.
                        a7SetAttrMode(0);
                        return state.SkipWithError("read failed");
                    }
                    words += length;
                }
                ours.push_back(cpuSeconds() - t0);
            } else {
                for (int32_t i = 1; i <= count; ++i) {
                    sqlite3_bind_int(st, 1, i);
                    if (sqlite3_step(st) != SQLITE_ROW) return state.SkipWithError("row missing");
                    const int n = sqlite3_column_bytes(st, 0);
                    std::memcpy(out.data(), sqlite3_column_blob(st, 0), size_t(n));
                    // Converted from bytes to words, the unit in which a7ReadFigure reports its
                    // length.
                    words += n / 8;
                    sqlite3_reset(st);
                }
                lite.push_back(cpuSeconds() - t0);
            }
        }
        state.SetIterationTime(ours.back() + lite.back());
    }
    a7SetAttrMode(0);
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(words);
    sideBySide(state, ours, lite, count);
}

// Frame lookups between coordinate-system figures of one drawing.
struct Systems {
    // Being a member, the drawing is opened before the constructor body runs and closed after the
    // destructor body. The frames are therefore reset while it is still open.
    Drawing d{"frames.mst"};
    std::vector<int32_t> ids;
    Systems()
    {
        a7ResetDocFrames();
        const double identity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        int32_t work = 0;
        a7NewCoordSystem(0, identity, &work);
        for (int32_t i = 0; i < 30; ++i) {
            // Three numbers of shift, then nine for a quarter turn about z. The shift in x is i,
            // so all thirty frames differ.
            const double frame[12] = {double(i), 1, 2, 0, 1, 0, -1, 0, 0, 0, 0, 1};
            int32_t id = 0;
            a7NewCoordSystem(work, frame, &id);
            ids.push_back(id);
        }
    }
    ~Systems() { a7ResetDocFrames(); }
};

void FrameHit(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    Systems s;
    const double* f = nullptr;
    for (auto _ : state) {
        // The pair never changes, so only the first lookup has to work out the frame and the later
        // ones find it in the cache.
        a7FrameTransformIndex(s.ids[0], s.ids[1], &f);
        benchmark::DoNotOptimize(f);
    }
    state.SetItemsProcessed(state.iterations());
}

void FrameMiss(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    Systems s;
    const double* f = nullptr;
    size_t i = 0;
    for (auto _ : state) {
        // The target stays 1 while the source walks through thirty systems. Before a pair comes
        // round again, 29 others have been looked up, more than the 20 the cache holds.
        a7FrameTransformIndex(s.ids[i], 1, &f);
        benchmark::DoNotOptimize(f);
        i = (i + 1) % s.ids.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- attribute changes, graph moves, stripping and upgrade steps ----

std::vector<double> wordsOf(const char* text) { return kvtest::ElementText::parse(text); }

// The figures of `stream`, n times, stored in the given form.
std::vector<int32_t> storeMany(const std::vector<double>& stream, int32_t n, int32_t composite)
{
    // Works like Drawing::write, but with one stream repeated. It writes into the current drawing,
    // so the caller must have a Drawing alive.
    a7SetSkipCheck(composite);
    std::vector<int32_t> ids;
    ids.reserve(size_t(n));
    std::vector<double> copy;
    for (int32_t i = 0; i < n; ++i) {
        copy = stream;
        int32_t figure = 0, position = 0;
        if (a7WriteFigure(&figure, copy.data(), int32_t(copy.size()), &position) != 0) std::abort();
        ids.push_back(figure);
    }
    a7SetSkipCheck(1);
    return ids;
}

// a7zchg setting a colour on 100,000 structured lines that carry a colour
// and a line type.
void ChangeColour(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    Drawing d("zchg.mst");
    const std::vector<int32_t> ids =
        storeMany(wordsOf("(74 i:0:5 i:0:0) (73 i:2:0) (4 0 0 0 1 0 0)"), kFigures, 0);
    const std::vector<double> colour = wordsOf("(74 i:0:6 i:0:0)");
    // a7zchg takes its list as 32-bit integers. The parsed colour is a header and two pairs, three
    // words of 8 bytes, so its 24 bytes are copied unconverted into six integers.
    std::vector<int32_t> list(6);
    std::memcpy(list.data(), colour.data(), 24);
    // The first pass turns colour 5 into 6; later passes set 6 on lines that already have it.
    for (auto _ : state)
        for (int32_t id : ids)
            if (a7zchg(id, list.data(), 6) != 0) return state.SkipWithError("a7zchg failed");
    state.SetItemsProcessed(state.iterations() * kFigures);
}

// A7CCC2 moving 10,000 structured lines with their point records between
// two systems, back and forth.
void Reexpress(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    Drawing d("ccc2.mst");
    a7ResetDocFrames();
    const double identity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double shifted[12] = {10, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t a = 0, b = 0;
    // The second system is created inside the first, shifted by 10 in x, so a must exist before b
    // can name it as parent.
    if (a7NewCoordSystem(1, identity, &a) != 0 || a7NewCoordSystem(a, shifted, &b) != 0) std::abort();
    const std::vector<int32_t> ids = storeMany(wordsOf("(4 0 0 0 1 0 0)"), 10000, 0);
    // Puts every line into a before the clock starts, so the first timed pass is already a move
    // from a to b.
    for (int32_t id : ids)
        if (A7CCC2(a, id) != 0) return state.SkipWithError("A7CCC2 failed");
    int32_t target = b;
    for (auto _ : state) {
        for (int32_t id : ids)
            if (A7CCC2(target, id) != 0) return state.SkipWithError("A7CCC2 failed");
        // Without the switch, every pass after the first would ask for the system the lines are
        // already in.
        target = target == a ? b : a;
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    // Done here because d, declared earlier, is closed only when the function returns.
    a7ResetDocFrames();
}

// a7StripAttrKinds taking the colours out of a 1,000,000-word stream of
// bracketed and bare colours, lines and sets.
void StripColours(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    const std::vector<double> unit = wordsOf(
        "(137 i:5:0) (74 i:0:5 i:0:0) (76 i:0:3) (4 0 0 0 1 0 0) (138 i:0:0) (35 (74 i:0:5 i:0:0) (4 0 0 0 1 0 0))");
    // Filled with whole units only, so it never ends inside an element and may stay a little under
    // 1,000,000 words. Each unit has colours at the top level and one nested in a 35 element.
    std::vector<double> stream;
    while (stream.size() + unit.size() <= 1000000) stream.insert(stream.end(), unit.begin(), unit.end());
    // As long as the input, so the result would fit even if nothing were taken out.
    std::vector<double> out(stream.size());
    const int32_t kinds[2] = {74, 0};
    for (auto _ : state) {
        int32_t m = 0;
        if (a7StripAttrKinds(stream.data(), int32_t(stream.size()), out.data(), int32_t(out.size()), &m, kinds, 2) != 0)
            return state.SkipWithError("strip failed");
        benchmark::DoNotOptimize(m);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(stream.size()) * 8);
}

// An upgrade step over 100,000 composite texts of font kind 6.
void UpgradeStep(benchmark::State& state, int32_t (*step)())
{
    if (!ready()) return state.SkipWithError("no kind tables");
    Drawing d("upgrade.mst");
    // One header word and the 20 words it announces. The inner header at index 1 announces 6 more,
    // indices 2 to 7. The ones at 11, 15 and 19 form the diagonal of a 3 by 3 identity.
    std::vector<double> text(21, 0.0);
    text[0] = kv::db::makeHeader(47, 20);
    text[1] = kv::db::makeHeader(46, 6);
    // Shifts bind tighter than |, so this packs 6 into the lowest byte, 1 into the next and 8 from
    // bit 16 up: 6 + 256 + 524,288 = 524,550. The float then goes into the other half of the same
    // word.
    kv::db::setLowInt(&text[2], 6 | 1 << 8 | 8 << 16);
    kv::db::setHighFloat(&text[2], 7.0f);
    kv::db::setHighFloat(&text[3], 2.0f);
    text[11] = text[15] = text[19] = 1;
    storeMany(text, kFigures, 1);
    // The texts are stored once, so the second and third passes run over what the first one left
    // behind.
    for (auto _ : state)
        if (step() != 0) return state.SkipWithError("step failed");
    state.SetItemsProcessed(state.iterations() * kFigures);
}

}  // namespace

BENCHMARK_CAPTURE(Write, composite, 1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Write, structured, 0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SqliteWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Read, composite, 1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Read, structured, 0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SqliteRead)->Unit(benchmark::kMillisecond)->Iterations(3);
// Each Arg arrives as state.range(0) and must not exceed kFigures. Five rounds are an odd number,
// so the median is a time that was really measured.
BENCHMARK(StructuredWriteVsSqlite)->Arg(3000)->Arg(10000)->Arg(30000)->Arg(kFigures)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(StructuredReadVsSqlite)->Arg(3000)->Arg(kFigures)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
// No iteration count is fixed here: a lookup is short, so the library repeats it until the time is
// steady enough to report.
BENCHMARK(FrameHit);
BENCHMARK(FrameMiss);
BENCHMARK(ChangeColour)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Reexpress)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StripColours)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UpgradeStep, step14, a7DBcnv14)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(UpgradeStep, step16, a7DBcnv16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(UpgradeStep, step17, a7DBcnv17)->Unit(benchmark::kMillisecond)->Iterations(3);

