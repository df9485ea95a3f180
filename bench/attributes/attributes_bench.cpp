// Lookups of the attribute catalogue of one drawing: 100,000 item names
// found through the name key file, in another order than they were filed,
// beside a std::unordered_map of the same names in the same run; and every
// value of a record of 1,000 entries found by its item.
//
// The definitions are filed as a drawing made elsewhere holds them (ids
// from 40001 on, past what a new id may take), and the key files are built
// from them on the first lookup. Every fourth name is 28 bytes long and
// pairs of them share their 20-byte key, so that those lookups compare the
// full names of the records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "attributes/cache.h"
#include "attributes/items.h"
#include "attributes/values.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "kvbench/drawingdb.h"

namespace {

using kvbench::openDb;
using kvbench::root;
using kvbench::use;

constexpr int32_t kItems = 100000;
constexpr int32_t kEntries = 1000;

struct Names {
    std::vector<std::string> names;
    std::vector<int32_t> lookOrder;
    Names()
    {
        std::mt19937_64 rng(43);
        for (int32_t i = 0; i < kItems; ++i) {
            char text[48];
            if (i % 4 == 0) std::snprintf(text, sizeof text, "仕上%06d-LONG-NAME-%05d", i / 8, i);
            else std::snprintf(text, sizeof text, "項目%07d", i);
            names.emplace_back(text);
        }
        std::shuffle(names.begin(), names.end(), rng);
        lookOrder.resize(kItems);
        for (int32_t i = 0; i < kItems; ++i) lookOrder[size_t(i)] = i;
        std::shuffle(lookOrder.begin(), lookOrder.end(), rng);
    }
};

const Names& names()
{
    static const Names n;
    return n;
}

struct Drawing {
    int32_t db = 0, valueRecord = 0;
    Drawing()
    {
        m_adinit();
        m_a1SetSlotCount(120000);
        m_a2sdbver(1);
        const int32_t scratch = openDb(root() + "/scratch");
        db = openDb(root() + "/drawing");
        kv::attributes::setKeyFileDatabase(scratch);
        use(db);
        if (arItemSetGet() != 0) std::abort();
        int32_t set = 0;
        if (m_a5iqsi("%&属性項目", -1, &set) != 0 || set <= 0) std::abort();
        for (int32_t i = 0; i < kItems; ++i) {
            const std::string& name = names().names[size_t(i)];
            int32_t record = 0;
            const int32_t head[2] = {40001 + i, 4};
            if (m_a4ci(set, &record) != 0 || m_a4pdn(record, 1, 2, head) != 0 ||
                m_a5pnam(record, name.data(), int32_t(name.size())) != 0)
                std::abort();
        }
        // A new owner: the next lookup builds the key files from the set.
        arCloseKeyFiles(0);
        int32_t found = 0;
        arItemDefByName(names().names[0].data(), int32_t(names().names[0].size()), &found);
        if (found <= 0 || kv::attributes::nameKeyFile() <= 0) std::abort();

        if (m_a4cd(&valueRecord) != 0) std::abort();
        const char bytes[9] = "abcdefgh";
        for (int32_t k = 0; k < kEntries; ++k)
            if (arpvlp(valueRecord, 1, 40001 + k, 0, bytes, k % 9) != 0) std::abort();
    }
};

Drawing& drawing()
{
    static Drawing d;
    use(d.db);
    return d;
}

void BM_ItemDefByName(benchmark::State& state)
{
    drawing();
    const Names& n = names();
    for (auto _ : state) {
        for (const int32_t i : n.lookOrder) {
            const std::string& name = n.names[size_t(i)];
            int32_t record = 0;
            arItemDefByName(name.data(), int32_t(name.size()), &record);
            if (record <= 0) std::abort();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kItems);
}

void BM_UnorderedMapFind(benchmark::State& state)
{
    const Names& n = names();
    std::unordered_map<std::string, int32_t> map;
    for (int32_t i = 0; i < kItems; ++i) map.emplace(n.names[size_t(i)], 40001 + i);
    for (auto _ : state) {
        for (const int32_t i : n.lookOrder) {
            const auto it = map.find(n.names[size_t(i)]);
            if (it == map.end()) std::abort();
            benchmark::DoNotOptimize(it->second);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kItems);
}

void BM_FindValue(benchmark::State& state)
{
    const int32_t record = drawing().valueRecord;
    for (auto _ : state) {
        for (int32_t k = 0; k < kEntries; ++k) {
            int32_t position = 0, length = 0;
            arFindValue(record, 40001 + k, 1, &position, &length);
            if (position <= 0 || length != k % 9) std::abort();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEntries);
}

}  // namespace

BENCHMARK(BM_ItemDefByName)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMapFind)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindValue)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
