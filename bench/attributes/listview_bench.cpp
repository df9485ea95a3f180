// The list table view's rebuild over 80,000 attribute records: the records
// of a drawn area searched for two items ("and"), grouped into rows by a
// text and an integer column, and the cells of the first page of five rows
// made as the grid draws them; beside arvqid alone over the same records,
// in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "attributes/cache.h"
#include "attributes/items.h"
#include "attributes/listview.h"
#include "attributes/start.h"
#include "attributes/values.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "kvbench/drawingdb.h"

namespace {

using kvbench::openDb;
using kvbench::root;
using kvbench::use;

constexpr int32_t kRecords = 80000;

struct Drawing {
    int32_t db = 0, room = 0, floor = 0;
    std::vector<int32_t> records;
    kv::attributes::ListViewTable table;
    Drawing()
    {
        m_adinit();
        kv::attributes::start();
        m_a1SetSlotCount(120000);
        m_a2sdbver(1);
        const int32_t scratch = openDb(root() + "/scratch");
        db = openDb(root() + "/drawing");
        kv::attributes::setKeyFileDatabase(scratch);
        use(db);
        if (arItemSetGet() != 0) std::abort();
        const std::string roomName = "部屋名", floorName = "階";
        if (artpvl(roomName.data(), int32_t(roomName.size()), 4, &room) != 0 ||
            artpvl(floorName.data(), int32_t(floorName.size()), 1, &floor) != 0)
            std::abort();
        std::mt19937 rng(200);
        for (int32_t i = 0; i < kRecords; ++i) {
            int32_t record = 0;
            if (m_a4cd(&record) != 0) std::abort();
            char text[32];
            const int n = std::snprintf(text, sizeof text, "室%04u", unsigned(rng() % 1000));
            const int32_t f = int32_t(rng() % 7) - 1;
            if (arpvlp(record, 1, room, 0, text, n) != 0) std::abort();
            // One record in ten holds no floor: "and" leaves it out.
            if (i % 10 != 0 && arpvlp(record, 1, floor, 0, &f, 4) != 0) std::abort();
            records.push_back(record);
        }
        kv::attributes::ListViewTable& t = table;
        t.n = 3;
        t.displayed = 3;
        t.rows = 5;
        const int32_t items[3] = {room, floor, -1}, types[3] = {4, 1, -1};
        for (int c = 0; c < 3; ++c) {
            t.items[c] = items[c];
            t.types[c] = types[c];
            t.widths[c] = t.display[c] = 8;
        }
        t.search[0] = 0;
        t.search[1] = 1;
        t.e = 2;
        t.combination = 1;
    }
};

Drawing& drawing()
{
    static Drawing d;
    use(d.db);
    return d;
}

void BM_ListViewRebuild(benchmark::State& state)
{
    Drawing& d = drawing();
    kv::attributes::ListViewRows rows;
    for (auto _ : state) {
        if (kv::attributes::listViewRebuild(d.table, 0, 0, &d.records, &rows) != 0) std::abort();
        // The first page as the grid draws it.
        int32_t first = 0;
        for (int32_t r = 0; r < 5 && r < rows.rows; ++r) {
            for (int c = 0; c < 2; ++c)
                benchmark::DoNotOptimize(kv::attributes::listViewCell(rows.records[size_t(first)], d.table.items[c],
                                                                      d.table.types[c], 8, 0));
            first += rows.counts[size_t(r)];
        }
    }
    if (rows.rows < 1000 || int32_t(rows.records.size()) != kRecords - kRecords / 10) std::abort();
    state.counters["rows"] = rows.rows;
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}

void BM_SearchAlone(benchmark::State& state)
{
    Drawing& d = drawing();
    std::vector<int32_t> found(kRecords);
    const int32_t items[2] = {d.room, d.floor};
    int32_t count = 0;
    for (auto _ : state) {
        found = d.records;
        count = kRecords;
        if (arvqid(1, 0, items, 2, found.data(), kRecords, &count) != 0) std::abort();
        benchmark::DoNotOptimize(count);
    }
    if (count != kRecords - kRecords / 10) std::abort();
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}

}  // namespace

BENCHMARK(BM_ListViewRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAlone)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
