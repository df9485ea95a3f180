// The contents of a part figure of 25,000 records listed by abgetk in
// batches of 10,000 by its cursor, beside a breadth-first walk over the
// same records that remembers them in a std::unordered_set, in the same run.
// The part holds 250 sub-assemblies of 99 records each, and every
// sub-assembly also holds the first record of the next one, so that both
// walks meet records twice.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "kvbench/drawingdb.h"
#include "parts/keys.h"

namespace {

// Times two ways of listing the records below one figure: abgetk, which hands them out batch by
// batch, and a breadth-first walk that follows the kContents links itself and drops repeats with a
// set. Both take the figure and the expected count from a single Part, built by whichever
// benchmark runs first and only read afterwards. Either walk aborts the run when its count differs
// from that number.
constexpr int32_t kGroups = 250, kPerGroup = 99, kContents = 8, kContainer = 7;

struct Part {
    int32_t figure = 0, records = 0;
    Part()
    {
        m_adinit();
        m_a1SetSlotCount(60000);
        m_a2sdbver(1);
        const std::string path = kvbench::root() + "/keys.mst";
        int32_t master = 0, work = 0, db = 0, previous = 0, first = 0;
        m_aicopn0(path.c_str(), "OI", "INTO", &master);
        m_aicopn0((path + ".wrk").c_str(), "OI", "INTO", &work);
        if (m_a2init(&db, master, work) != 0 || m_a2open(db, "M", 0) != 0) std::abort();
        m_a2xvcb(db, &previous);
        if (m_a4cwk(&first) != 0 || m_a4cd(&figure) != 0) std::abort();
        std::vector<int32_t> heads;
        for (int32_t g = 0; g < kGroups; ++g) {
            int32_t group = 0;
            if (m_a4cd(&group) != 0) std::abort();
            m_a4l(figure, kContents, group, kContainer);
            heads.push_back(group);
            for (int32_t i = 0; i < kPerGroup; ++i) {
                int32_t r = 0;
                if (m_a4cd(&r) != 0) std::abort();
                m_a4l(group, kContents, r, kContainer);
            }
        }
        // Chains each group to the next, so 249 groups hang under two parents: 250 + 24,750 + 249
        // = 25,249 links lead to 25,000 distinct records. The bound leaves the last group without
        // a successor, which keeps the chain from closing into a cycle.
        for (int32_t g = 0; g + 1 < kGroups; ++g) m_a4l(heads[size_t(g)], kContents, heads[size_t(g + 1)], 0);
        // 250 * (99 + 1) = 25,000, each group counted once with its 99 records; the figure itself
        // is left out.
        records = kGroups * (kPerGroup + 1);
    }
};

const Part& part()
{
    static Part p;
    return p;
}

void BM_ContentsByCursor(benchmark::State& state)
{
    const Part& p = part();
    std::vector<int32_t> keys(10000);
    for (auto _ : state) {
        int32_t cursor = 0, total = 0;
        // Cursor 0 both starts the listing and marks its end, so the call has to come before the
        // test.
        do {
            int32_t count = 0;
            if (abgetk(p.figure, keys.data(), 10000, &count, &cursor) != 0) std::abort();
            total += count;
        } while (cursor != 0);
        if (total != p.records) std::abort();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * p.records);
}

void BM_ContentsUnorderedSet(benchmark::State& state)
{
    const Part& p = part();
    int32_t batch[1000];
    for (auto _ : state) {
        std::unordered_set<int32_t> seen;
        std::vector<int32_t> order;
        // order is the result and the queue at once, with read as the next entry to expand. The
        // figure starts the walk without entering order, and current is a copy, so order may grow
        // while its links are read.
        for (size_t read = 0, current = size_t(p.figure);; current = size_t(order[read++])) {
            int32_t cursor = 0;
            do {
                int32_t got = 0;
                m_a4sf(int32_t(current), kContents, batch, 1000, &got, &cursor);
                for (int32_t i = 0; i < got; ++i)
                    if (seen.insert(batch[i]).second) order.push_back(batch[i]);
            } while (cursor != 0);
            // Tested before the loop header takes order[read++], so the last record is still
            // expanded and the index stays in range.
            if (read >= order.size()) break;
        }
        if (int32_t(order.size()) != p.records) std::abort();
        benchmark::DoNotOptimize(order.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * p.records);
}

BENCHMARK(BM_ContentsByCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContentsUnorderedSet)->Unit(benchmark::kMillisecond);

}  // namespace
