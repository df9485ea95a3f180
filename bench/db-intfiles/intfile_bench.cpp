// Internal files and the quadtree:
//  - 1,000 internal files of 200 MB in all written into a drawing, saved
//    (Finish, close, Commit) and read back after reopening (Attach).
//  - 10,000 box queries over 1,000,000 points in a quadtree of depth 8,
//    beside a plain scan of the same points for the same boxes (the scan
//    runs 100 of the queries; compare per query).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "db/intfile.h"
#include "db/quadtree.h"
#include "db/services.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"

namespace {

std::string& folder()
{
    static std::string dir = [] {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable string
        // and must end in them.
        std::string pattern = (std::filesystem::temp_directory_path() / "kvbench-if-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::atexit([] { std::filesystem::remove_all(folder()); });
        return pattern;
    }();
    return dir;
}

// The timed part runs from creating the first file to reading back the last one. Preparing the
// empty drawing and taking it down are left out.
void BM_InternalFilesSaveReopen(benchmark::State& state)
{
    m_adinit();
    FigureServices s{};
    // Captures nothing, so it can serve as a plain function pointer. The path is cut to the given
    // capacity and gets no terminating zero; the length tells the caller where it ends.
    s.systemFilePath = [](const char*, int32_t, char* buffer, int32_t capacity, int32_t* length) {
        *length = static_cast<int32_t>(std::min<size_t>(folder().size(), static_cast<size_t>(capacity)));
        std::memcpy(buffer, folder().data(), static_cast<size_t>(*length));
        return int32_t{0};
    };
    // Hands over the address of a local, so the pointer is cleared at the end of the function,
    // before s goes away.
    kv::db::setFigureServices(&s);
    constexpr int32_t kFiles = 1000;
    // 200,000,000 bytes / 4 / 1,000 files = 50,000 words, or 200,000 bytes a file.
    constexpr int32_t kWords = 200 * 1000 * 1000 / 4 / kFiles;
    std::vector<int32_t> data(kWords, 7), back(kWords);
    for (auto _ : state) {
        state.PauseTiming();
        const std::string stem = folder() + "/d";
        std::filesystem::remove(stem + ".mst");
        std::filesystem::remove(stem + ".wrk");
        m_a1SetSlotCount(200);
        int32_t master = 0, work = 0, id = 0, previous = 0, first = 0;
        m_aicopn0((stem + ".mst").c_str(), "OI", "INTO", &master);
        m_aicopn0((stem + ".wrk").c_str(), "OI", "INTO", &work);
        m_a2init(&id, master, work);
        m_a2open(id, "M", 0);
        m_a2xvcb(id, &previous);
        m_a4cwk(&first);
        b4IntFileAttach(master);
        state.ResumeTiming();
        // The drawing starts empty, and the read loop below expects the files to be numbered 1 to
        // 1,000 in this order.
        for (int32_t i = 0; i < kFiles; ++i) {
            const std::string name = "F" + std::to_string(i);
            int32_t number = 0;
            b4IntFileCreate(name.c_str(), static_cast<int32_t>(name.size()), &number);
            b4IntFileWrite(number, data.data(), kWords);
        }
        // The internal files are finished while the drawing is still open, and committed only
        // after it has been closed with OVER.
        b4IntFileFinish("OVERC");
        m_a4aclr();
        m_a4rtrm();
        m_a2clos(id, "OVER", nullptr, 0, nullptr);
        b4IntFileCommit();
        // The id and both file handles are still valid, as only the database was closed. The files
        // must be attached again before any can be read.
        m_a2open(id, "M", 0);
        m_a2xvcb(id, &previous);
        b4IntFileAttach(master);
        int32_t size = 0;
        for (int32_t i = 1; i <= kFiles; ++i) b4IntFileRead(i, back.data(), kWords, &size);
        state.PauseTiming();
        // The second opening only read, so it ends with CANCEL, in the same order of steps as the
        // save.
        b4IntFileFinish("CANCEL");
        m_a4rtrm();
        m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
        b4IntFileCommit();
        m_a2term(id);
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
        state.ResumeTiming();
    }
    // Each byte is written once and read once but counted once, which gives 200 MB an iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * kWords * 4);
    kv::db::setFigureServices(nullptr);
}
BENCHMARK(BM_InternalFilesSaveReopen)->Unit(benchmark::kMillisecond)->Iterations(1);

// The seed is fixed, so both query benchmarks work on the same points and boxes. Point i lies at
// xy[2i] and xy[2i + 1].
struct Cloud {
    std::vector<double> xy;
    std::vector<double> queries;   // x1, y1, x2, y2 per query
    Cloud()
    {
        std::mt19937 rng(1);
        std::uniform_real_distribution<double> u(0, 1000);
        xy.resize(2 * 1000000);
        for (double& v : xy) v = u(rng);
        queries.resize(4 * 10000);
        for (size_t i = 0; i < queries.size(); i += 4) {
            queries[i] = u(rng);
            queries[i + 1] = u(rng);
            // Boxes are 5 by 5. A million points over 1000 by 1000 is one per unit of area, so a
            // box holds about 25, and fewer where it reaches past the edge.
            queries[i + 2] = queries[i] + 5;
            queries[i + 3] = queries[i + 1] + 5;
        }
    }
};
const Cloud& cloud()
{
    static const Cloud c;
    return c;
}

void BM_QuadtreeQueries(benchmark::State& state)
{
    const Cloud& c = cloud();
    const double box[4] = {0, 0, 1000, 1000};
    // Room for every point, so no query can find more than fits.
    std::vector<void*> found(1000000);
    int64_t hits = 0;
    // Points filed as boxes without area (kind 2), so that a query is a box.
    int32_t boxWords = 0;
    // kqNew also reports how many words one item needs, so it has to run before the item storage
    // is sized.
    KqTree* b = kqNew(8, box, 0, 0, 1, 2, 0, &boxWords);
    std::vector<uint64_t> boxItems(static_cast<size_t>(boxWords) * 1000000);
    for (size_t i = 0; i < 1000000; ++i) {
        const double e[4] = {c.xy[2 * i], c.xy[2 * i + 1], c.xy[2 * i], c.xy[2 * i + 1]};
        // Item i starts at i * boxWords; with 6 words an item, item 3 would start at 18. The
        // vector is never resized, so these addresses stay valid until kqFree.
        kqAdd(b, static_cast<int32_t>(i), 0, e, &boxItems[i * boxWords]);
    }
    for (auto _ : state) {
        for (size_t q = 0; q < c.queries.size(); q += 4) {
            int32_t n = 0;
            kqGetZ(b, &c.queries[q], found.data(), static_cast<int32_t>(found.size()), &n);
            hits += n;
        }
    }
    benchmark::DoNotOptimize(hits);
    kqFree(b);
    state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
}
BENCHMARK(BM_QuadtreeQueries)->Unit(benchmark::kMillisecond);

void BM_PlainScanQueries(benchmark::State& state)
{
    const Cloud& c = cloud();
    int64_t hits = 0;
    for (auto _ : state) {
        for (size_t q = 0; q < 100 * 4; q += 4) {
            for (size_t i = 0; i < 1000000; ++i) {
                const double x = c.xy[2 * i], y = c.xy[2 * i + 1];
                // Each comparison chain adds 0 or 1, and points on an edge count as inside.
                hits += x >= c.queries[q] && x <= c.queries[q + 2] && y >= c.queries[q + 1] && y <= c.queries[q + 3];
            }
        }
    }
    benchmark::DoNotOptimize(hits);
    // An item is one query, as in the quadtree run, so the two item rates compare directly
    // although this one runs only 100.
    state.SetItemsProcessed(int64_t(state.iterations()) * 100);
}
BENCHMARK(BM_PlainScanQueries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
