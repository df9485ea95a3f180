// Model display storage and journal: 1,000,000 puts and lookups in a window
// element index beside std::map (and absl::btree_map when it is installed) in
// the same run; compaction of a 100,000-word display journal; a window's
// display boxes filled from 100,000 display records.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "view/boxcache.h"
#include "view/dispjournal.h"
#include "view/displayhooks.h"
#include "view/keyset.h"
#include "view/services.h"
#include "view/table.h"
#if KV_HAVE_ABSL
#include "absl/container/btree_map.h"
#endif

namespace {

// Times display storage through the library's own calls, with ordered maps as the yardstick for
// the key index. The key-set and box benchmarks build global library state, so each resets it
// before building and again when done. The journal benchmark works on a plain vector of words
// instead. Inputs come from formulas and a fixed seed, so runs can be repeated.
constexpr int32_t kKeys = 1000000;

// Gives the distinct keys 2, 5, 8 up to 2,999,999, shuffled. The fixed seed hands the key set and
// the maps the same sequence, so their figures compare.
std::vector<int32_t> someKeys()
{
    std::vector<int32_t> keys(kKeys);
    for (int32_t i = 0; i < kKeys; ++i) keys[std::size_t(i)] = 2 + i * 3;
    std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
    return keys;
}

// The reset and the creation of the set are timed too, just as the map version builds and destroys
// its map inside the loop.
void BM_KeySetPutLookup(benchmark::State& state)
{
    const auto keys = someKeys();
    for (auto _ : state) {
        kvview::keySetResetAll();
        KeySetNo ks = 0;
        alkga(&ks);
        aoIdxCreate(ks, 1);
        aoIdxWinSetPut(1, ks);
        for (int32_t k : keys) {
            const int32_t e[5] = {k, 0, 3, 0, ks};
            // Set numbers count from 1 but alkput takes them from 0, hence ks - 1 here and plain
            // ks in the other calls.
            alkput(ks - 1, k, e, "TO");
        }
        // Five words per entry, so 5,000,000 for the full index, recorded before the lookups
        // begin.
        aoIdxWinSizePut(1, 5 * kKeys);
        int64_t sum = 0;
        for (int32_t k : keys) {
            int32_t e[5], found = 0;
            aoIdxLookup(1, k, e, &found);
            sum += found;
        }
        benchmark::DoNotOptimize(sum);
    }
    kvview::keySetResetAll();
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_KeySetPutLookup)->Unit(benchmark::kMillisecond);

// The same five-word payload as an index entry, so both sides store equal data.
struct E5 {
    int32_t w[5];
};

template <class Map>
void mapPutLookup(benchmark::State& state)
{
    const auto keys = someKeys();
    for (auto _ : state) {
        Map m;
        for (int32_t k : keys) m.emplace(k, E5{{k, 0, 3, 0, 1}});
        int64_t sum = 0;
        // Every key was put, so the sum reaches 1,000,000 per run; consuming it keeps the lookups
        // from being optimised away.
        for (int32_t k : keys) sum += m.find(k) != m.end();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_StdMapPutLookup(benchmark::State& state) { mapPutLookup<std::map<int32_t, E5>>(state); }
BENCHMARK(BM_StdMapPutLookup)->Unit(benchmark::kMillisecond);
#if KV_HAVE_ABSL
void BM_AbslBtreePutLookup(benchmark::State& state) { mapPutLookup<absl::btree_map<int32_t, E5>>(state); }
BENCHMARK(BM_AbslBtreePutLookup)->Unit(benchmark::kMillisecond);
#endif

// Length is tested once per round of records, and a round adds at most 63 words, so the journal
// ends between 100,000 and 100,062 words.
std::vector<int32_t> someJournal()
{
    std::vector<int32_t> j;
    // Frames a record as kind, count, data, count. For key 100 the kind 22 record is 22, 4, 1,
    // 100, 101, 0, 4.
    auto rec = [&](int32_t kind, std::vector<int32_t> d) {
        j.push_back(kind);
        j.push_back(int32_t(d.size()));
        j.insert(j.end(), d.begin(), d.end());
        j.push_back(int32_t(d.size()));
    };
    int32_t key = 100;
    while (j.size() < 100000) {
        const int32_t w = 1 + key % 4;
        rec(1, {3, key, key + 1, key + 2, key, key, key, w, 0});
        rec(4, {w, key, 0, 3, 0, key + 1, 0, 3, 0});
        rec(22, {w, key, key + 1, 0});
        rec(17, {w, key, 0, 3, 0});
        if (key % 3 == 0) rec(3, {2, key + 1, key, key, key, w, 0});
        if (key % 5 == 0) rec(5, {w, key, 0, 3, 0});
        rec(6, {key, w, 0, 0, key});
        if (key % 2 == 0) rec(7, {key, w, 0, 0, key});
        key += 3;
    }
    return j;
}

void BM_JournalCompaction(benchmark::State& state)
{
    const auto journal = someJournal();
    for (auto _ : state) {
        state.PauseTiming();
        // The passes rewrite the words in place, so each run needs a fresh copy, made off the
        // clock. Each pass takes the length the one before it returned.
        auto w = journal;
        state.ResumeTiming();
        int32_t n1 = 0, n2 = 0, n3 = 0;
        kvview::compactLists(w.data(), int32_t(w.size()), &n1);
        kvview::compactEntries(w.data(), n1, &n2);
        kvview::compactGroups(w.data(), n2, &n3);
        benchmark::DoNotOptimize(n3);
    }
    state.counters["words"] = double(journal.size());
}
BENCHMARK(BM_JournalCompaction)->Unit(benchmark::kMillisecond);

// 1,000 elements of 100 display records each, every box inside the view.
void BM_DispBoxFill(benchmark::State& state)
{
    kvview::keySetResetAll();
    kv::view::ElementHooks elements{};
    elements.elemBoxShown = [](int32_t, int32_t, float* box) -> int32_t {
        const float b[6] = {1, 1, 0, 2, 2, 0};
        std::copy(b, b + 6, box);
        return 0;
    };
    kv::view::setElementHooks(&elements);
    kv::view::table().viewExtents[0] = {0, 0, 100, 100};
    KeySetNo index = 0;
    alkga(&index);
    aoIdxCreate(index, 1);
    aoIdxWinSetPut(1, index);
    constexpr int32_t kElements = 1000, kRecords = 100;
    for (int32_t k = 0; k < kElements; ++k) {
        KeySetNo set = 0;
        alkga(&set);
        // The index is created with 1 and takes 5-word entries; the sets under it are created with
        // 2 and take 11-word records.
        aoIdxCreate(set, 2);
        const int32_t key = 2 + k;
        const int32_t e[5] = {key, 0, 3, 0, set};
        alkput(index - 1, key, e, "TO");
        for (int32_t r = 0; r < kRecords; ++r) {
            // The first record carries the element's own key, the rest keys from 100,001 up: k =
            // 2, r = 5 gives 100205. The other ten words are zero.
            int32_t rec[11] = {r == 0 ? key : 100000 + k * kRecords + r};
            alkput(set - 1, rec[0], rec, "TO");
        }
    }
    aoIdxWinSizePut(1, 5 * kElements);
    elements.elemBoxWin = [](int32_t, int32_t, int32_t, double* box) -> int32_t {
        const double b[6] = {1, 1, 0, 2, 2, 0};
        std::copy(b, b + 6, box);
        return 0;
    };
    elements.elemViewBox = [](int32_t, const int32_t* record, float* box) -> int32_t {
        // Words 1 to 6 of a record are read as the bits of six floats; here they are zero, a point
        // on the corner of the view extents.
        std::memcpy(box, record + 1, 6 * sizeof(float));
        return 0;
    };
    kv::view::setElementHooks(&elements);
    for (auto _ : state) {
        // Without the drop, later runs could find the boxes already cached and would not measure a
        // fill.
        aoBoxCacheDrop(0);
        benchmark::DoNotOptimize(aoGetDispBox(1, 0, nullptr));
    }
    state.counters["kept"] = double(aoBoxCtl[5] - aoBoxCtl[4]) / 11;
    state.SetItemsProcessed(state.iterations() * kElements * kRecords);
    kvview::boxCacheReset();
    kvview::keySetResetAll();
    awSetViewServices(nullptr);
    kv::view::setElementHooks(nullptr);
}
BENCHMARK(BM_DispBoxFill)->Unit(benchmark::kMillisecond);

}  // namespace
