// The rows of a list table: arListGroup of 80,000 attribute records over
// three columns (a text sort column of 1,000 values, an integer of 7, an
// area of 50) beside the same values read and put in order by
// std::stable_sort with the same comparison, in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "attributes/cache.h"
#include "attributes/grouping.h"
#include "attributes/items.h"
#include "attributes/start.h"
#include "attributes/values.h"
#include "edit/attrs.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "kvbench/drawingdb.h"

namespace {

using kvbench::openDb;
using kvbench::root;
using kvbench::use;

constexpr int32_t kRecords = 80000;

struct Drawing {
    int32_t db = 0;
    std::array<int32_t, 3> columns{};
    // Type codes, matched by index to columns: text, integer, double. The comparison in
    // BM_StableSortSameComparison repeats 4, 1 and 19 by hand, so a change here has to be made
    // there as well.
    std::array<int32_t, 3> types{4, 1, 19};
    std::vector<int32_t> records;
    Drawing()
    {
        m_adinit();
        // The item types come through the subsystem's table.
        kv::attributes::start();
        m_a1SetSlotCount(120000);
        m_a2sdbver(1);
        const int32_t scratch = openDb(root() + "/scratch");
        db = openDb(root() + "/drawing");
        kv::attributes::setKeyFileDatabase(scratch);
        use(db);
        if (arItemSetGet() != 0) std::abort();
        const char* names[3] = {"部屋名", "階", "面積"};
        for (int c = 0; c < 3; ++c) {
            const auto length = static_cast<int32_t>(std::char_traits<char>::length(names[c]));
            if (artpvl(names[c], length, types[size_t(c)], &columns[size_t(c)]) != 0) std::abort();
        }
        // A fixed seed, and plain remainders in place of a standard distribution, give the same
        // 80,000 records on every run and with every standard library.
        std::mt19937 rng(120);
        for (int32_t i = 0; i < kRecords; ++i) {
            int32_t record = 0;
            if (m_a4cd(&record) != 0) std::abort();
            char text[32];
            const int n = std::snprintf(text, sizeof text, "室%04u", unsigned(rng() % 1000));
            const int32_t floor = int32_t(rng() % 7) - 1;
            const double area = double(rng() % 50) * 2.5;
            if (arpvlp(record, 1, columns[0], 0, text, n) != 0 || arpvlp(record, 1, columns[1], 0, &floor, 4) != 0 ||
                arpvlp(record, 1, columns[2], 0, &area, 8) != 0)
                std::abort();
            records.push_back(record);
        }
    }
};

Drawing& drawing()
{
    static Drawing d;
    use(d.db);
    return d;
}

void BM_ListGroup(benchmark::State& state)
{
    Drawing& d = drawing();
    // One count for each record is the worst case, in which no two records share a row.
    std::vector<int32_t> records, counts(kRecords);
    int32_t rows = 0;
    for (auto _ : state) {
        // The grouping gets a writable list, so each iteration hands it a fresh copy in the
        // original order; the copy is part of the measured time.
        records = d.records;
        arListGroup(d.columns.data(), 3, 0, records.data(), counts.data(), kRecords, &rows);
        benchmark::DoNotOptimize(rows);
    }
    // A row cannot mix two texts, and 80,000 draws from 1,000 texts, about 80 of each, leave none
    // out in practice, so fewer rows mean the grouping failed.
    if (rows < 1000) std::abort();
    state.counters["rows"] = rows;
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}

struct Values {
    std::string text;
    int32_t floor = 0;
    double area = 0;
};

void BM_StableSortSameComparison(benchmark::State& state)
{
    Drawing& d = drawing();
    std::vector<Values> values(kRecords);
    std::vector<int32_t> order(kRecords);
    for (auto _ : state) {
        for (int32_t i = 0; i < kRecords; ++i) {
            char text[64];
            int32_t length = 0;
            Values& v = values[size_t(i)];
            arGetAttrValue(d.records[size_t(i)], d.columns[0], 1, text, sizeof text, &length);
            // A negative length would turn into a huge size_t, so it is raised to 0 and gives an
            // empty text.
            v.text.assign(text, size_t(std::max(length, 0)));
            arGetAttrValue(d.records[size_t(i)], d.columns[1], 1, &v.floor, 4, &length);
            arGetAttrValue(d.records[size_t(i)], d.columns[2], 1, &v.area, 8, &length);
            // Back to record order each time; otherwise the sort would start from the order the
            // last iteration left.
            order[size_t(i)] = i;
        }
        std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
            const Values& x = values[size_t(a)];
            const Values& y = values[size_t(b)];
            // A later column is compared only on a tie: the same text with floors -1 and 2 is
            // settled by the integer, and the area is not looked at. With all three equal the
            // result is false, as a strict ordering needs, and the stable sort keeps record order.
            int c = arListValueCompare(4, x.text.data(), int32_t(x.text.size()), y.text.data(), int32_t(y.text.size()));
            if (c == 0) c = arListValueCompare(1, &x.floor, 4, &y.floor, 4);
            if (c == 0) c = arListValueCompare(19, &x.area, 8, &y.area, 8);
            return c < 0;
        });
        benchmark::DoNotOptimize(order.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}

}  // namespace

BENCHMARK(BM_ListGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSortSameComparison)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
