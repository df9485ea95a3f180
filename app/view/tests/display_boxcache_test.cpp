// Display boxes and their cache on headless view windows made by awCreateWin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "creation_fixture.h"
#include "db/figurewrite.h"
#include "db/stream.h"
#include "hlwaz/status.h"
#include "kvtest/database.h"
#include "view/pairpositions.h"
#include "kvtest/tempdir.h"
#include "parts/api.h"
#include "view/boxcache.h"
#include "view/displayhooks.h"
#include "view/elembox.h"
#include "view/keyremove.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/table.h"
#include "view/winhooks.h"

namespace display_boxcache_test {

int32_t fb(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

float bf(int32_t i)
{
    float f = 0;
    std::memcpy(&f, &i, sizeof f);
    return f;
}

// Element boxes by key (view coordinates are model coordinates here).
std::map<int32_t, std::vector<float>>& boxes()
{
    static std::map<int32_t, std::vector<float>> b;
    return b;
}

class BoxCache : public creation_fixture::Windows {
protected:
    void SetUp() override
    {
        kvview::keySetResetAll();
        kvview::boxCacheReset();
        boxes().clear();
        creation_fixture::Windows::SetUp();
        aoOwnSetsForAll(1);
    }
    void TearDown() override
    {
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
        kvview::boxCacheReset();
        aoOwnSetsForAll(0);
    }
    void install() override
    {
        ViewServices s = services();
        kv::view::ElementHooks elements{};
        elements.elemViewBox = [](int32_t, const int32_t* record, float* box) -> int32_t {
            for (int k = 0; k < 6; ++k) box[k] = bf(record[1 + k]);
            return 0;
        };
        elements.elemBoxShown = [](int32_t, int32_t key, float* box) -> int32_t {
            auto it = boxes().find(key);
            if (it == boxes().end()) return 1;
            std::copy(it->second.begin(), it->second.end(), box);
            return 0;
        };
        elements.elemBoxWin = [](int32_t, int32_t, int32_t key, double* box) -> int32_t {
            auto it = boxes().find(key);
            if (it == boxes().end()) return 1;
            std::copy(it->second.begin(), it->second.end(), box);
            return 0;
        };
        kv::view::setElementHooks(&elements);
        awSetViewServices(&s);
    }

    // Window n showing 0..100 in x and y.
    void window(int32_t n)
    {
        ASSERT_EQ(make(n, 1), 0);
        kv::view::table().viewExtents[n - 1] = {0, 0, 100, 100};
        kv::view::table().clipMode[n - 1] = 0;
    }
    // Registers key in n (flags 3: drawn) and gives it display records.
    KeySetNo element(int32_t n, int32_t key, const std::vector<int32_t>& displayKeys, int32_t flags = 3)
    {
        const int32_t in[4] = {key, 0, flags, 0};
        int32_t set[1] = {};
        EXPECT_EQ(alect2(n, in, set, 1), 0);
        for (int32_t d : displayKeys) put(set[0], d, 0);
        return set[0];
    }
    static void put(KeySetNo set, int32_t displayKey, int32_t flags)
    {
        int32_t rec[11] = {displayKey};
        rec[7] = flags;
        rec[8] = 1;
        EXPECT_EQ(aoIdxPutOver(set, rec, 1), 0);
    }
    static void box(int32_t key, float x0, float y0, float x1, float y1) { boxes()[key] = {x0, y0, 0, x1, y1, 0}; }
    // The cached records of an entry: display keys.
    static std::vector<int32_t> cached(int32_t key)
    {
        std::vector<int32_t> out;
        for (int32_t p = aoBoxCtl[1]; p < aoBoxCtl[1] + aoBoxCtl[2]; p += 5)
            if (aoBoxBuf[p - 1] == key)
                for (int32_t q = aoBoxBuf[p]; q < aoBoxBuf[p] + aoBoxBuf[p + 3]; q += 11)
                    out.push_back(aoBoxBuf[q - 1]);
        return out;
    }
};

TEST_F(BoxCache, FillsAreCachedAndReculledUntilDropped)
{
    window(1);
    window(2);
    box(500, 10, 10, 20, 20);
    box(501, 200, 200, 210, 210);  // outside the view
    box(9000, 30, 30, 40, 40);     // a record through the element's owner
    element(1, 500, {500, 9000});
    element(1, 501, {501});

    ASSERT_EQ(aoGetDispBox(1, 0, nullptr), 0);
    EXPECT_EQ(BoxCacheWindow, 1);
    EXPECT_EQ(cached(500), (std::vector<int32_t>{500, 9000}));
    EXPECT_TRUE(cached(501).empty());  // mode 0 keeps only what is inside the view
    ASSERT_EQ(aoGetDispBox(1, 0, nullptr), 0);
    EXPECT_EQ(kvview::boxCacheReads(), 1);

    // Another window's number changes nothing; minus the window re-culls.
    aoBoxCacheDrop(2);
    EXPECT_EQ(BoxCacheWindow, 1);
    aoBoxCacheDrop(-1);
    EXPECT_EQ(BoxCacheWindow, -1);
    kv::view::table().viewExtents[0] = {0, 0, 25, 25};
    ASSERT_EQ(aoGetDispBox(1, 0, nullptr), 0);
    EXPECT_EQ(kvview::boxCacheReads(), 1);
    EXPECT_EQ(BoxCacheWindow, 1);
    EXPECT_EQ(cached(500), (std::vector<int32_t>{500}));  // 9000 left the view
    aoBoxCacheDrop(1);
    EXPECT_EQ(BoxCacheWindow, 0);

    // Mode 1 counts what lies outside the view extents; its box covers it.
    float b[6];
    ASSERT_EQ(aoGetDispBox(1, 1, b), 0);
    EXPECT_EQ(cached(501), (std::vector<int32_t>{501}));
    EXPECT_FLOAT_EQ(b[0], 10);
    EXPECT_FLOAT_EQ(b[3], 210);
    EXPECT_EQ(BoxCacheWindow, 0);  // a mode-1 fill is not a mode-0 cache

    // An empty index reads nothing and clears the key.
    ASSERT_EQ(aoGetDispBox(1, 0, nullptr), 0);
    ASSERT_EQ(aoGetDispBox(2, 0, nullptr), 0);
    EXPECT_EQ(aoBoxCtl[2], 0);
    EXPECT_EQ(BoxCacheWindow, 0);
}

TEST_F(BoxCache, FillRulesByMode)
{
    window(1);
    box(600, 10, 10, 20, 20);
    box(601, 10, 10, 20, 20);
    box(602, 200, 200, 210, 210);  // outside the view
    const KeySetNo s600 = element(1, 600, {});
    put(s600, 600, 0);
    put(s600, 601, 0x2000);  // dropped in every mode but 7
    element(1, 602, {602});
    element(1, 603, {}, 0x10);  // hidden: never taken
    struct Case {
        int32_t mode;
        std::vector<int32_t> e600, e602;
    };
    for (const Case& c : {Case{0, {600}, {}}, Case{3, {600}, {602}}, Case{7, {600, 601}, {602}}, Case{4, {600}, {602}},
                          Case{2, {600}, {602}}}) {
        ASSERT_EQ(aoGetDispBox(1, c.mode, nullptr), 0) << c.mode;
        EXPECT_EQ(cached(600), c.e600) << c.mode;
        EXPECT_EQ(cached(602), c.e602) << c.mode;
        EXPECT_TRUE(cached(603).empty());
    }
    // A record whose box cannot be had is dropped without error.
    boxes().erase(602);
    ASSERT_EQ(aoGetDispBox(1, 3, nullptr), 0);
    EXPECT_TRUE(cached(602).empty());
}

TEST_F(BoxCache, CellElementsListAnEntrysKeysInBatches)
{
    window(1);
    const KeySetNo cell = element(1, 40, {});
    for (int32_t k = 0; k < 5; ++k) {
        box(4000 + k, 10, 10, 20, 20);
        put(cell, 4000 + k, k == 1 || k == 4 ? 0x80 : 0);  // 4001 and 4004 are left out
    }
    box(4100, 10, 10, 20, 20);
    element(1, 41, {4100});
    element(1, 42, {});
    ASSERT_EQ(aoGetDispBox(1, 3, nullptr), 0);

    // Two at a time: 4000, 4002, then 4003 alone; the flagged last record
    // does not hold the cursor open.
    std::vector<int32_t> got;
    int32_t ids[2], n = 0, cursor = 0, calls = 0;
    do {
        ASSERT_EQ(aoCellElements(40, ids, 2, &n, &cursor), 0);
        got.insert(got.end(), ids, ids + n);
        ++calls;
    } while (cursor != 0 && calls < 10);
    EXPECT_EQ(got, (std::vector<int32_t>{4000, 4002, 4003}));
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(aoCellElements(41, ids, 2, &n, &cursor), 0);
    EXPECT_EQ(std::vector<int32_t>(ids, ids + n), std::vector<int32_t>{4100});
    // An entry without records and a key the buffer does not hold: none.
    EXPECT_EQ(aoCellElements(42, ids, 2, &n, &cursor), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(aoCellElements(77, ids, 2, &n, &cursor), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(cursor, 0);
    // A cursor past the entry is refused.
    cursor = 9;
    EXPECT_EQ(aoCellElements(40, ids, 2, &n, &cursor), 1);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(aoCellElements(40, ids, 0, &n, &cursor), 1);
}

TEST_F(BoxCache, WritersKeepTheCacheExactOrDropIt)
{
    window(1);
    box(700, 10, 10, 20, 20);
    const KeySetNo set = element(1, 700, {700});
    element(1, -1, {});
    ASSERT_EQ(aoGetDispBox(1, 0, nullptr), 0);
    ASSERT_EQ(BoxCacheWindow, 1);

    // A new record of a cached entry is appended; a known one overwritten.
    int32_t rec[11] = {705};
    rec[1] = fb(1);
    rec[4] = fb(2);
    ASSERT_EQ(aoIdxPutOver(set, rec, 1), 0);
    int32_t got[11];
    ASSERT_EQ(aoBoxCacheGet(700, 705, got), 0);
    EXPECT_EQ(bf(got[4]), 2.0f);
    rec[4] = fb(3);
    ASSERT_EQ(aoIdxPutOver(set, rec, 1), 0);
    ASSERT_EQ(aoBoxCacheGet(700, 705, got), 0);
    EXPECT_EQ(bf(got[4]), 3.0f);
    // Deleting it takes it out of the cache, the rest stays.
    ASSERT_EQ(aoIdxDelete(set, 705), 0);
    EXPECT_EQ(aoBoxCacheGet(700, 705, got), 1);
    EXPECT_EQ(aoBoxCacheGet(700, 700, got), 0);

    // Flags and depth follow a rewritten entry.
    const int32_t again[4] = {700, 0, 7, fb(0.5f)};
    int32_t sets[1];
    ASSERT_EQ(alect2(1, again, sets, 1), 0);
    ASSERT_EQ(BoxCacheWindow, 1);
    for (int32_t p = aoBoxCtl[1]; p < aoBoxCtl[1] + aoBoxCtl[2]; p += 5)
        if (aoBoxBuf[p - 1] == 700) { EXPECT_EQ(aoBoxBuf[p + 1], 7); }

    // Entry -1 holds at most 36 records: the 37th drops the cache.
    for (int32_t i = 0; i < 36; ++i) {
        int32_t r[11] = {1000 + i};
        aoBoxCachePut(1, -1, r);
        ASSERT_EQ(BoxCacheWindow, 1) << i;
    }
    int32_t r37[11] = {2000};
    aoBoxCachePut(1, -1, r37);
    EXPECT_EQ(BoxCacheWindow, 0);

    // A new entry in the cached window drops the cache as well.
    ASSERT_EQ(aoGetDispBox(1, 0, nullptr), 0);
    ASSERT_EQ(BoxCacheWindow, 1);
    element(1, 710, {});
    EXPECT_EQ(BoxCacheWindow, 0);
}

// A view box a rebuild already found serves the put it is handed to only
// when it was found in the cached window; another window's box, or a put
// without one, asks the hook.
TEST_F(BoxCache, AKnownViewBoxServesOnlyItsOwnWindow)
{
    window(1);
    box(700, 10, 10, 20, 20);
    const KeySetNo set = element(1, 700, {700});
    ASSERT_EQ(aoGetDispBox(1, 0, nullptr), 0);
    ASSERT_EQ(BoxCacheWindow, 1);
    int32_t rec[11] = {705};
    rec[1] = fb(1);
    rec[4] = fb(2);
    const float known[6] = {40, 41, 0, 42, 43, 0};
    int32_t got[11];
    auto x1 = [&](int32_t key) { return aoBoxCacheGet(700, key, got) == 0 ? bf(got[4]) : -1.0f; };

    struct Case {
        const char* what;
        int32_t window;
        float expected;
    } cases[] = {
        {"the cached window", 1, 42},
        {"another window", 2, 2},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(kvview::idxPutOverKnown(set, rec, c.window, known), 0) << c.what;
        EXPECT_EQ(x1(705), c.expected) << c.what;
        ASSERT_EQ(aoIdxPutOver(set, rec, 1), 0) << c.what;
        EXPECT_EQ(x1(705), 2.0f) << c.what << ": a plain put asks again";
    }
}

// A record rebuilt without a box in the cached window (a screen-fixed
// anchor behind a perspective eye) leaves no copy of the record it
// replaced: that copy's box and flags no longer stand for it.
TEST_F(BoxCache, ARebuiltRecordWithoutABoxInTheWindowLeavesNoOldCopy)
{
    window(1);
    box(700, 10, 10, 20, 20);
    const KeySetNo set = element(1, 700, {700});
    ASSERT_EQ(aoGetDispBox(1, 0, nullptr), 0);
    ASSERT_EQ(BoxCacheWindow, 1);
    int32_t rec[11] = {705};
    rec[1] = fb(1);
    rec[4] = fb(2);
    rec[7] = 0x1;
    ASSERT_EQ(aoIdxPutOver(set, rec, 1), 0);
    int32_t got[11];
    ASSERT_EQ(aoBoxCacheGet(700, 705, got), 0);
    EXPECT_EQ(got[7], 0x1);

    ViewServices s = awViewServices();
    kv::view::ElementHooks elements{};
    elements.elemViewBox = [](int32_t, const int32_t* record, float* b) -> int32_t {
        if ((record[7] & 0x10) != 0) return 1;
        for (int k = 0; k < 6; ++k) b[k] = bf(record[1 + k]);
        return 0;
    };
    kv::view::setElementHooks(&elements);
    awSetViewServices(&s);
    rec[7] = 0x10;
    ASSERT_EQ(aoIdxPutOver(set, rec, 1), 0);
    EXPECT_EQ(aoBoxCacheGet(700, 705, got), 1);
    EXPECT_EQ(aoBoxCacheGet(700, 700, got), 0);
    EXPECT_EQ(BoxCacheWindow, 1);
}

// Deletions within a batch leave the buffer when it ends, as deletions one
// by one leave it: the other records of the entry in their order, whole,
// a key given twice or not there ignored, the cache kept.
TEST_F(BoxCache, ABatchOfDeletionsLeavesWhatDeletionsOneByOneLeave)
{
    window(1);
    std::vector<int32_t> keys;
    for (int32_t k = 0; k < 40; ++k) {
        keys.push_back(700 + k);
        box(700 + k, 1.0f + k, 10, 2.0f + k, 20);
    }
    const KeySetNo set = element(1, 700, keys);
    element(1, -1, {});
    ASSERT_EQ(aoGetDispBox(1, 0, nullptr), 0);
    ASSERT_EQ(BoxCacheWindow, 1);
    const std::vector<int32_t> before = cached(700);
    ASSERT_EQ(before.size(), keys.size());
    const std::vector<int32_t> gone = {703, 710, 711, 739, 700, 703, 999};
    {
        const kvview::BoxCacheDeleteBatch batch;
        for (const int32_t k : gone) aoIdxDelete(set, k);
        EXPECT_EQ(cached(700), before);  // nothing moves until the batch ends
    }
    std::vector<int32_t> left;
    for (const int32_t k : before)
        if (std::find(gone.begin(), gone.end(), k) == gone.end()) left.push_back(k);
    EXPECT_EQ(cached(700), left);
    ASSERT_EQ(BoxCacheWindow, 1);
    int32_t got[11];
    for (const int32_t k : left) {
        ASSERT_EQ(aoBoxCacheGet(700, k, got), 0) << k;
        EXPECT_EQ(got[8], 1) << k;
    }
    EXPECT_EQ(aoBoxCacheGet(700, 711, got), 1);
    // Outside a batch a deletion leaves at once.
    aoIdxDelete(set, 720);
    EXPECT_EQ(aoBoxCacheGet(700, 720, got), 1);
    EXPECT_EQ(cached(700).size(), left.size() - 1);
}

TEST_F(BoxCache, SavedCacheComesBackBitForBit)
{
    window(1);
    window(2);
    box(800, 10, 10, 20, 20);
    box(900, 30, 30, 40, 40);
    element(1, 800, {800});
    element(2, 900, {900});
    ASSERT_EQ(aoGetDispBox(1, 0, nullptr), 0);

    int32_t size = 0;
    EXPECT_EQ(aoSelStateGet(nullptr, 0, &size), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(size, -(aoBoxCtl[5] + 7));
    std::vector<int32_t> saved(static_cast<std::size_t>(-size));
    ASSERT_EQ(aoSelStateGet(saved.data(), -size, &size), 0);
    const std::vector<int32_t> before(aoBoxBuf, aoBoxBuf + aoBoxCtl[5] - 1);
    const std::vector<int32_t> ctl(aoBoxCtl, aoBoxCtl + 6);

    ASSERT_EQ(aoGetDispBox(2, 0, nullptr), 0);
    EXPECT_EQ(BoxCacheWindow, 2);
    EXPECT_EQ(aoSelStatePut(saved.data(), size - 1), 1);
    ASSERT_EQ(aoSelStatePut(saved.data(), size), 0);
    EXPECT_EQ(BoxCacheWindow, 1);
    EXPECT_EQ(std::vector<int32_t>(aoBoxCtl, aoBoxCtl + 6), ctl);
    EXPECT_EQ(std::vector<int32_t>(aoBoxBuf, aoBoxBuf + aoBoxCtl[5] - 1), before);
    EXPECT_EQ(cached(800), (std::vector<int32_t>{800}));
}

// Filings one by one far past the spare directory entries (which grow as
// they run out, moving every record up) keep the cache whole and never fill
// it again: each record of either entry is found with its latest box,
// rewritten, deleted (an appended entry taken out from the middle) or
// filed again, and the spatial index answers as a fresh fill's would.
TEST_F(BoxCache, ManyFilingsPastTheSpareEntriesKeepTheCacheWhole)
{
    window(1);
    kv::view::table().viewExtents[0] = {0, 0, 2000, 2000};
    box(700, 10, 10, 20, 20);
    box(800, 30, 30, 40, 40);
    const KeySetNo set700 = element(1, 700, {700});
    const KeySetNo set800 = element(1, 800, {800});
    element(1, -1, {});
    ASSERT_EQ(aoGetDispBox(1, 0, nullptr), 0);
    ASSERT_EQ(BoxCacheWindow, 1);
    const int32_t fills = kvview::boxCacheReads();
    std::map<std::pair<int32_t, int32_t>, float> live = {{{700, 700}, 20.0f}, {{800, 800}, 40.0f}};  // their x1
    auto file = [&](KeySetNo set, int32_t entry, int32_t key, float x1) {
        int32_t rec[11] = {key};
        rec[1] = fb(x1 - 1);
        rec[2] = fb(0.5f);
        rec[4] = fb(x1);
        rec[5] = fb(1.5f);
        box(key, x1 - 1, 0.5f, x1, 1.5f);  // what a fill finds
        ASSERT_EQ(aoIdxPutOver(set, rec, 1), 0);
        live[{entry, key}] = x1;
    };
    const double rect[4] = {0, 0, 2000, 2};  // every filed record, not the two filled
    std::vector<int32_t> kept, fresh;
    auto keysNear = [&](std::vector<int32_t>* keys) {
        std::vector<int32_t> positions;
        kvview::boxCacheCandidates(rect, &positions);
        // In buffer order, each once: the readers walk them with the entries.
        EXPECT_EQ(std::adjacent_find(positions.begin(), positions.end(), std::greater_equal<>()), positions.end());
        keys->clear();
        for (const int32_t p : positions) keys->push_back(aoBoxBuf[p - 1]);
        std::sort(keys->begin(), keys->end());
    };
    keysNear(&kept);  // the index is built now and kept up to date from here on
    auto answersWhole = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(BoxCacheWindow, 1);
        EXPECT_EQ(kvview::boxCacheReads(), fills);
        int32_t got[11];
        for (const auto& [at, x1] : live) {
            ASSERT_EQ(aoBoxCacheGet(at.first, at.second, got), 0) << at.second;
            EXPECT_EQ(bf(got[4]), x1) << at.second;
        }
        EXPECT_EQ(cached(700), std::vector<int32_t>{700});
        EXPECT_EQ(cached(800), std::vector<int32_t>{800});
        std::vector<int32_t> near, expected;
        keysNear(&near);
        for (const auto& [at, x1] : live)
            if (at.first != at.second) expected.push_back(at.second);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(near, expected);
        // Of the appended entries, readers given candidates visit those
        // holding one: exactly the ones a walk of them all finds.
        size_t met = 0;
        for (const double x : {0.0, 77.0, 250.0, 520.0, 905.0}) {
            const double narrow[4] = {x, 0, x + 30, 2};
            std::vector<int32_t> positions, visited, walked;
            kvview::boxCacheCandidates(narrow, &positions);
            kvview::boxCacheAppendedHolding(positions, &visited);
            for (int32_t q = aoBoxCtl[1] + aoBoxCtl[2]; q < aoBoxCtl[1] + aoBoxCtl[3]; q += 5)
                if (std::binary_search(positions.begin(), positions.end(), aoBoxBuf[q])) walked.push_back(q);
            EXPECT_EQ(visited, walked) << x;
            met += walked.size();
        }
        EXPECT_GT(met, 10u);
    };
    for (int32_t k = 0; k < 300; ++k) file(k % 3 == 0 ? set800 : set700, k % 3 == 0 ? 800 : 700, 1000 + k, 2.0f + k);
    answersWhole("300 filed");
    for (int32_t k = 0; k < 300; k += 7)
        file(k % 3 == 0 ? set800 : set700, k % 3 == 0 ? 800 : 700, 1000 + k, 500.0f + k);
    answersWhole("every seventh rewritten");
    for (int32_t k = 1; k < 300; k += 5) {
        const bool eight = k % 3 == 0;
        ASSERT_EQ(aoIdxDelete(eight ? set800 : set700, 1000 + k), 0);
        live.erase({eight ? 800 : 700, 1000 + k});
        int32_t got[11];
        EXPECT_EQ(aoBoxCacheGet(eight ? 800 : 700, 1000 + k, got), 1) << k;
    }
    answersWhole("every fifth deleted");
    for (int32_t k = 1; k < 300; k += 10)
        file(k % 3 == 0 ? set800 : set700, k % 3 == 0 ? 800 : 700, 1000 + k, 900.0f + k);
    answersWhole("some filed again");

    keysNear(&kept);
    aoBoxCacheDrop(0);
    ASSERT_EQ(aoGetDispBox(1, 0, nullptr), 0);
    keysNear(&fresh);
    EXPECT_EQ(kept, fresh);
    EXPECT_EQ(kept.size(), live.size() - 2);
}

// Key sets the cached window does not read leave the store and an entry
// leaves its index: the buffer is kept (no fill), and answers as a fresh
// fill of the window does. Only a set the window reads drops it.
TEST_F(BoxCache, SetsAndEntriesGoneKeepTheCacheUnlessTheWindowReadsThem)
{
    window(1);
    window(2);
    kv::view::table().viewExtents[0] = {0, 0, 2000, 2000};
    box(700, 10, 10, 20, 20);
    box(800, 30, 30, 40, 40);
    box(900, 50, 50, 60, 60);
    box(750, 70, 70, 80, 80);
    const KeySetNo set700 = element(1, 700, {700});
    const KeySetNo set800 = element(1, 800, {800});
    element(1, 900, {900});
    element(1, -1, {});
    element(2, 750, {750});
    ASSERT_EQ(aoGetDispBox(1, 0, nullptr), 0);
    const int32_t fills = kvview::boxCacheReads();
    auto file = [&](KeySetNo set, int32_t key, float x) {
        int32_t rec[11] = {key};
        rec[1] = fb(x);
        rec[2] = fb(100);
        rec[4] = fb(x + 1);
        rec[5] = fb(101);
        box(key, x, 100, x + 1, 101);
        ASSERT_EQ(aoIdxPutOver(set, rec, 1), 0);
    };
    for (int32_t k = 0; k < 60; ++k) file(k % 3 == 0 ? set700 : set800, 1000 + k, 10.0f * k);
    const double all[4] = {0, 0, 2000, 2000};
    auto keysNear = [&] {
        std::vector<int32_t> positions, keys;
        kvview::boxCacheCandidates(all, &positions);
        for (const int32_t p : positions) keys.push_back(aoBoxBuf[p - 1]);
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    keysNear();  // the index is built now and kept up to date from here on

    // Window 2's entry with its set, and a set of no window's.
    const int32_t gone750 = 750;
    aledst0(2, &gone750, 1, 1);
    KeySetNo loose = 0;
    ASSERT_EQ(alkga(&loose), 0);
    ASSERT_EQ(aoIdxCreate(loose, 2), 0);
    aoIdxRelease(loose);
    EXPECT_EQ(BoxCacheWindow, 1);

    // Entry 800 (its records and 40 filed since the fill) leaves window 1.
    const int32_t gone800 = 800;
    aledst0(1, &gone800, 1, 1);
    EXPECT_EQ(BoxCacheWindow, 1);
    int32_t got[11];
    EXPECT_EQ(aoBoxCacheGet(800, 800, got), 1);
    EXPECT_EQ(aoBoxCacheGet(800, 1001, got), 1);
    EXPECT_EQ(aoBoxCacheGet(700, 1000, got), 0);
    EXPECT_EQ(cached(700), std::vector<int32_t>{700});
    EXPECT_EQ(cached(900), std::vector<int32_t>{900});
    // The entries left take filings, rewrites and deletions as before.
    for (int32_t k = 60; k < 120; ++k) file(set700, 1000 + k, 10.0f * k);
    file(set700, 1003, 1500);
    ASSERT_EQ(aoIdxDelete(set700, 1006), 0);
    ASSERT_EQ(aoBoxCacheGet(700, 1003, got), 0);
    EXPECT_EQ(bf(got[1]), 1500.0f);
    EXPECT_EQ(aoBoxCacheGet(700, 1006, got), 1);
    EXPECT_EQ(kvview::boxCacheReads(), fills);
    const std::vector<int32_t> kept = keysNear();
    EXPECT_EQ(std::count_if(kept.begin(), kept.end(), [](int32_t k) { return k == 800 || k == 1001; }), 0);
    const double narrow[4] = {95, 0, 405, 2000};
    std::vector<int32_t> positions, visited, walked;
    kvview::boxCacheCandidates(narrow, &positions);
    kvview::boxCacheAppendedHolding(positions, &visited);
    for (int32_t q = aoBoxCtl[1] + aoBoxCtl[2]; q < aoBoxCtl[1] + aoBoxCtl[3]; q += 5)
        if (std::binary_search(positions.begin(), positions.end(), aoBoxBuf[q])) walked.push_back(q);
    EXPECT_EQ(visited, walked);
    EXPECT_FALSE(walked.empty());

    aoBoxCacheDrop(0);
    ASSERT_EQ(aoGetDispBox(1, 0, nullptr), 0);
    EXPECT_EQ(keysNear(), kept);

    // A set the window reads goes: the cache goes with it.
    alkadt(set700);
    EXPECT_EQ(BoxCacheWindow, 0);
}

TEST_F(BoxCache, RefusedGrowthKeepsTheBufferAndFailsTheFill)
{
    ASSERT_EQ(almalc(), 0);
    const int32_t capacity = aoBoxCtl[0];
    EXPECT_EQ(capacity, 2560000);
    aoBoxBuf[capacity - 1] = 42;
    kvview::boxCacheRefuseGrowth(true);
    EXPECT_EQ(almalc(), 1);
    EXPECT_EQ(aoBoxCtl[0], capacity);
    EXPECT_EQ(aoBoxBuf[capacity - 1], 42);
    kvview::boxCacheRefuseGrowth(false);
    ASSERT_EQ(almalc(), 0);
    EXPECT_EQ(aoBoxCtl[0], 2 * capacity);
    EXPECT_EQ(aoBoxBuf[capacity - 1], 42);

    // A fill into a buffer of the caller's that is too small fails with 1.
    window(1);
    box(950, 10, 10, 20, 20);
    element(1, 950, {950});
    int32_t ctl[6] = {10, 0, 0, 0, 0, 0};
    std::vector<int32_t> small(10);
    EXPECT_EQ(aoBoxCollect(1, 1, 0, ctl, small.data(), 1, nullptr), 1);
}

TEST_F(BoxCache, Mode1PlacesMembersInTheirOwnFrameByTheirStoredBox)
{
    window(1);
    // The member record: a stored figure placing its one figure at (0, 10, 10)
    // with axes of length 2 and scale 2.
    kvtest::TempDir dir;
    kvtest::ScratchDatabase drawing(dir.file("d"));
    std::vector<double> placed(17, 0.0);
    placed[0] = kv::db::makeHeader(kv::db::EC::PointMember, 16);
    placed[2] = 10;
    placed[3] = 10;
    placed[5] = placed[9] = placed[13] = 2;
    placed[14] = placed[15] = placed[16] = 2;
    int32_t member = 0, position = 0;
    ASSERT_EQ(a7WriteFigure(&member, placed.data(), 17, &position), 0);
    ViewServices s = awViewServices();
    {
        kv::view::DrawingHooks drawing = kv::view::drawingHooks();
        drawing.memberRefs = [](int32_t, int32_t* out, int32_t, int32_t* n, int32_t* more) {
            *more = 0;
            *n = boxes().count(-77) != 0 ? 1 : 0;
            out[0] = 77;
        };
        kv::view::setDrawingHooks(&drawing);
    }
    // Figure 77 places one part whose stored box is the unit cube.
    static int32_t part = 0;
    part = 0;
    ASSERT_EQ(a7WriteFigure(&part, placed.data(), 17, &position), 0);
    const double unit[6] = {0, 0, 0, 1, 1, 1};
    ASSERT_EQ(aqStoredBoxWrite(part, unit), 0);
    PartsApi parts{};
    parts.abgetk = [](int32_t figure, int32_t* keys, int32_t, int32_t* count, int32_t* cursor) -> int32_t {
        *count = figure == 77 ? 1 : 0;
        keys[0] = part;
        *cursor = 0;
        return 0;
    };
    kv::lateTable<PartsApi>().install(&parts);
    struct Restore {
        ~Restore() { kv::lateTable<PartsApi>().install(nullptr); }
    } restore;
    awSetViewServices(&s);
    box(1000, 5, 5, 6, 6);
    box(member, 200, 200, 210, 210);        // the element's own box, outside
    const int32_t base[4] = {-2, 0, 3, 1};  // depth word 1: members in frames are placed
    int32_t set[1];
    ASSERT_EQ(alect2(1, base, set, 1), 0);
    const KeySetNo s1000 = element(1, 1000, {});
    put(s1000, member, 0x60);
    boxes()[-77] = {};  // the member refers to exactly one figure
    float b[6];
    ASSERT_EQ(aoGetDispBox(1, 1, b), 0);
    EXPECT_FLOAT_EQ(b[0], 10);
    EXPECT_FLOAT_EQ(b[3], 11);
    // Without its one figure the record takes its element's box.
    boxes().erase(-77);
    ASSERT_EQ(aoGetDispBox(1, 1, b), 0);
    EXPECT_FLOAT_EQ(b[3], 210);
}

// The appended entries' table against a map, over pools of pairs whose
// probe runs often cross the table's end: a slot freed there must pull
// back what wrapped past it, and only that.
TEST(PairPositions, AgreesWithAMapThroughPutsErasesAndGrowth)
{
    kvview::PairPositions t;
    std::map<uint64_t, int32_t> oracle;
    std::mt19937 rng(7);
    const auto check = [&](uint64_t pair) {
        const int32_t* got = t.find(pair);
        const auto it = oracle.find(pair);
        ASSERT_EQ(got != nullptr, it != oracle.end()) << pair;
        if (got) { EXPECT_EQ(*got, it->second) << pair; }
    };
    for (const size_t pairs : {200u, 3000u}) {
        // (entry key, record key) pairs of a few entries.
        std::vector<uint64_t> pool(pairs);
        for (uint64_t& p : pool) p = (uint64_t{rng() % 4} << 32) | rng();
        for (int step = 0; step < 40000; ++step) {
            const uint64_t pair = pool[rng() % pairs];
            const int32_t at = static_cast<int32_t>(rng() % 100000) - 50;
            switch (rng() % 4) {
            case 0: t.erase(pair), oracle.erase(pair); break;
            case 1: t.put(pair, at, true), oracle.emplace(pair, at); break;
            default: t.put(pair, at), oracle[pair] = at; break;
            }
            check(pair);
            check(pool[rng() % pairs]);
            ASSERT_EQ(t.size(), oracle.size());
        }
        for (const uint64_t p : pool) check(p);
    }
    t.clear();
    EXPECT_EQ(t.size(), 0u);
    EXPECT_EQ(t.find(uint64_t{1} << 32), nullptr);
    t.put(0, -7);
    ASSERT_NE(t.find(0), nullptr);
    EXPECT_EQ(*t.find(0), -7);
}

// A table grown for many pairs and emptied for a few is small again (each
// rebuild of the box cache's appended entries empties it whole), and still
// holds what is put after.
TEST(PairPositions, EmptyingForAFewPairsGivesTheRoomOfManyBack)
{
    kvview::PairPositions t;
    for (uint64_t k = 0; k < 20000; ++k) t.put(k, static_cast<int32_t>(k));
    const size_t grown = t.capacity();
    EXPECT_GE(grown, 40000u);
    t.clear(20000);
    EXPECT_EQ(t.capacity(), grown);
    t.clear(10);
    EXPECT_LE(t.capacity(), 64u);
    EXPECT_EQ(t.find(5), nullptr);
    for (uint64_t k = 0; k < 100; ++k) t.put(k << 32 | k, static_cast<int32_t>(k) + 1);
    ASSERT_EQ(t.size(), 100u);
    for (uint64_t k = 0; k < 100; ++k) {
        ASSERT_NE(t.find(k << 32 | k), nullptr);
        EXPECT_EQ(*t.find(k << 32 | k), static_cast<int32_t>(k) + 1);
    }
}

}  // namespace display_boxcache_test
