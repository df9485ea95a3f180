// Key-set storage, element indexes and their listings.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "hlwa4/keylist.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "view/dispswitch.h"
#include "view/keyremove.h"
#include "view/keyset.h"

namespace display_keyset_test {

class KeySets : public ::testing::Test {
protected:
    void SetUp() override { kvview::keySetResetAll(); }
    void TearDown() override
    {
        kvview::keySetResetAll();
        aoIdxSetNamedSetTest(nullptr);
    }

    // A window index holding the given keys with flags.
    KeySetNo makeIndex(int32_t w, const std::vector<std::pair<int32_t, int32_t>>& entries)
    {
        KeySetNo ks = 0;
        EXPECT_EQ(alkga(&ks), 0);
        EXPECT_EQ(aoIdxCreate(ks, 1), 0);
        for (auto [key, flags] : entries) {
            const int32_t e[5] = {key, 0, flags, 0, 0};
            EXPECT_EQ(alkput(ks - 1, key, e, "TO"), 0);
        }
        aoIdxWinSetPut(w, ks);
        aoIdxWinSizePut(w, 5 * int32_t(entries.size()));
        return ks;
    }
};

TEST_F(KeySets, NumbersRunByBlockAndTheTableRefusesPastItsLimit)
{
    KeySetNo a = 0, b = 0, c = 0;
    ASSERT_EQ(alkga(&a), 0);
    ASSERT_EQ(alkga(&b), 0);
    ASSERT_EQ(alkga(&c), 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 65);
    EXPECT_EQ(c, 129);
    ASSERT_EQ(aoIdxCreate(b, 2), 0);
    // The exported put takes the 0-based position: a put into set 65.
    const int32_t rec[11] = {42, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0};
    ASSERT_EQ(alkput(64, 42, rec, "TO"), 0);
    int32_t got[11] = {};
    EXPECT_EQ(aoIdxGet(65, 42, got), 0);
    EXPECT_EQ(got[7], 3);

    for (int32_t i = 3; i < 12800; ++i) {
        KeySetNo ks = 0;
        ASSERT_EQ(alkga(&ks), 0) << i;
    }
    KeySetNo over = 0;
    azerr = 0;
    EXPECT_EQ(alkga(&over), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(aoIdxGet(65, 42, got), 0);  // earlier sets stay usable
    // A block given back is handed out again, zero-filled.
    alkfree(129);
    ASSERT_EQ(alkga(&over), 0);
    EXPECT_EQ(over, 129);
}

TEST_F(KeySets, ThePoolCommitsAheadAndRetriesOnceAtItsLimit)
{
    KeySetNo ks = 0;
    ASSERT_EQ(alkga(&ks), 0);
    ASSERT_EQ(aoIdxCreate(ks, 2), 0);
    int32_t rec[11] = {};
    rec[0] = 2;
    ASSERT_EQ(alkput(ks - 1, 2, rec, "TO"), 0);
    auto s = kvview::keySetStats();
    EXPECT_EQ(s.cellsCommitted, 64);
    // Whenever a put starts with fewer than 30 cells free, a quarter of the
    // cells held are committed first, in steps of 64 and at least one.
    int32_t grown = 0, grownMore = 0;
    for (int32_t key = 3; key < 3000; ++key) {
        const auto before = kvview::keySetStats();
        rec[0] = key;
        ASSERT_EQ(alkput(ks - 1, key, rec, "TO"), 0);
        const auto after = kvview::keySetStats();
        const int32_t avail = before.cellsNeverUsed + before.cellsFree;
        if (avail < 30) {
            const int32_t step = std::max(64, before.cellsCommitted / 4 / 64 * 64);
            EXPECT_EQ(after.cellsCommitted, before.cellsCommitted + step) << key;
            ++grown;
            if (step > 64) ++grownMore;
        } else {
            EXPECT_EQ(after.cellsCommitted, before.cellsCommitted) << key;
        }
    }
    EXPECT_GT(grown, 0);
    EXPECT_GT(grownMore, 0);
}

// An empty set takes a run of new records at once, reading back as their
// puts; a set holding records or keys out of order are left to the puts.
TEST_F(KeySets, AnEmptySetTakesAscendingRecordsAtOnceAndNothingElse)
{
    KeySetNo filled = 0, put = 0;
    ASSERT_EQ(alkga(&filled), 0);
    ASSERT_EQ(alkga(&put), 0);
    ASSERT_EQ(aoIdxCreate(filled, 2), 0);
    ASSERT_EQ(aoIdxCreate(put, 2), 0);
    const int32_t n = 500;
    std::vector<int32_t> recs, windows(n, 0);
    std::vector<float> boxes(6 * n, 0.0f);
    for (int32_t k = 0; k < n; ++k) {
        int32_t rec[11] = {10 + 2 * k, 0, 0, 0, 0, 0, 0, k, 0, 0, 7};
        recs.insert(recs.end(), rec, rec + 11);
        ASSERT_EQ(aoIdxPutOver(put, rec, 1), 0);
    }
    ASSERT_EQ(kvview::idxFillNew(filled, recs.data(), n, windows.data(), boxes.data()), 0);
    std::vector<int32_t> a, b;
    ASSERT_TRUE(kvview::keySetRecords(filled, &a));
    ASSERT_TRUE(kvview::keySetRecords(put, &b));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size(), recs.size());
    int32_t got[11] = {};
    ASSERT_EQ(aoIdxGet(filled, 10 + 2 * 321, got), 0);
    EXPECT_EQ(got[7], 321);
    // Every key above the last is surely absent, a key within is not.
    EXPECT_TRUE(kvview::keySetLacks(filled, 10 + 2 * n));
    EXPECT_FALSE(kvview::keySetLacks(filled, 11));
    // Puts go on into the filled set, among its records and after them.
    int32_t between[11] = {11, 0, 0, 0, 0, 0, 0, 99, 0, 0, 7};
    ASSERT_EQ(aoIdxPutOver(filled, between, 1), 0);
    ASSERT_EQ(aoIdxGet(filled, 11, got), 0);
    EXPECT_EQ(got[7], 99);

    // Refused, nothing written: a set holding records, keys not ascending.
    EXPECT_EQ(kvview::idxFillNew(filled, recs.data(), 1, windows.data(), boxes.data()), 1);
    KeySetNo empty = 0;
    ASSERT_EQ(alkga(&empty), 0);
    ASSERT_EQ(aoIdxCreate(empty, 2), 0);
    std::vector<int32_t> unordered(recs.begin(), recs.begin() + 33);
    unordered[22] = unordered[0];
    EXPECT_EQ(kvview::idxFillNew(empty, unordered.data(), 3, windows.data(), boxes.data()), 1);
    int32_t held = -1;
    aoIdxNext(empty, &held);
    EXPECT_EQ(held, 0);
}

// Many records go into a set holding records at once (the set rewritten
// whole), reading back as their puts would, a record of a key the set
// holds in its place; few, or keys out of order, are left to the puts with
// the set unchanged.
TEST_F(KeySets, ASetTakesManyRecordsAtOnce)
{
    KeySetNo many = 0, put = 0;
    ASSERT_EQ(alkga(&many), 0);
    ASSERT_EQ(alkga(&put), 0);
    ASSERT_EQ(aoIdxCreate(many, 2), 0);
    ASSERT_EQ(aoIdxCreate(put, 2), 0);
    const auto rec = [](int32_t key, int32_t mark) {
        return std::vector<int32_t>{key, 0, 0, 0, 0, 0, 0, mark, 0, 0, 7};
    };
    // 300 put one by one in both (half-full nodes), keys 2, 4, ..
    for (int32_t k = 1; k <= 300; ++k) {
        std::vector<int32_t> r = rec(2 * k, k);
        ASSERT_EQ(aoIdxPutOver(many, r.data(), 1), 0);
        ASSERT_EQ(aoIdxPutOver(put, r.data(), 1), 0);
    }
    const int32_t n = 200;
    std::vector<int32_t> recs, windows(n, 0);
    std::vector<float> boxes(6 * n, 0.0f);
    for (int32_t k = 0; k < n; ++k) {
        // Among the set's keys (every second one of its own) and above them.
        std::vector<int32_t> r = rec(k < 100 ? 251 + 3 * k : 1000 + 3 * k, -k);
        recs.insert(recs.end(), r.begin(), r.end());
        ASSERT_EQ(aoIdxPutOver(put, r.data(), 1), 0);
    }
    std::vector<int32_t> before;
    ASSERT_TRUE(kvview::keySetRecords(many, &before));
    // Refused, the set unchanged: keys out of order, too few records.
    std::vector<int32_t> unordered = recs;
    unordered[11 * 150] = 252;
    EXPECT_EQ(kvview::idxPutMany(many, unordered.data(), n, windows.data(), boxes.data()), 1);
    EXPECT_EQ(kvview::idxPutMany(many, recs.data(), 70, windows.data(), boxes.data()), 1);
    std::vector<int32_t> a, b;
    ASSERT_TRUE(kvview::keySetRecords(many, &a));
    EXPECT_EQ(a, before);

    ASSERT_EQ(kvview::idxPutMany(many, recs.data(), n, windows.data(), boxes.data()), 0);
    a.clear();
    ASSERT_TRUE(kvview::keySetRecords(many, &a));
    ASSERT_TRUE(kvview::keySetRecords(put, &b));
    EXPECT_EQ(a, b);
    int32_t got[11] = {}, held = 0;
    aoIdxNext(many, &held);
    EXPECT_EQ(held, 300 + n - 50);
    ASSERT_EQ(aoIdxGet(many, 1000 + 3 * 177, got), 0);
    EXPECT_EQ(got[7], -177);
    ASSERT_EQ(aoIdxGet(many, 251 + 3 * 16, got), 0);  // key 299
    EXPECT_EQ(got[7], -16);
    ASSERT_EQ(aoIdxGet(many, 254, got), 0);  // put over
    EXPECT_EQ(got[7], -1);
    ASSERT_EQ(aoIdxGet(many, 2 * 149, got), 0);
    EXPECT_EQ(got[7], 149);
    EXPECT_TRUE(kvview::keySetLacks(many, 1000 + 3 * n));
    // Deletes and puts go on in the rewritten set.
    ASSERT_EQ(aoIdxDelete(many, 1300), 0);
    EXPECT_NE(aoIdxGet(many, 1300, got), 0);
    std::vector<int32_t> between = rec(601, 5);
    ASSERT_EQ(aoIdxPutOver(many, between.data(), 1), 0);
    ASSERT_EQ(aoIdxGet(many, 601, got), 0);
    EXPECT_EQ(got[7], 5);
}

// Keys leave a set at once, each held one handing back its record as its
// own delete would: many (the set rewritten) or few (each found where the
// one before it left the set); keys out of order are left to the deletes.
TEST_F(KeySets, ASetGivesUpManyRecordsAtOnce)
{
    // Every third key the set holds, and keys between (not held); the same
    // keys of the first hundred only.
    std::vector<int32_t> every, few;
    for (int32_t k = 1; k <= 400; k += 3) {
        every.insert(every.end(), {3 * k, 3 * k + 1});
        if (k <= 100) few.insert(few.end(), {3 * k, 3 * k + 1});
    }
    for (const std::vector<int32_t>& keys : {every, few}) {
        SCOPED_TRACE(keys.size());
        KeySetNo many = 0, one = 0;
        ASSERT_EQ(alkga(&many), 0);
        ASSERT_EQ(alkga(&one), 0);
        ASSERT_EQ(aoIdxCreate(many, 2), 0);
        ASSERT_EQ(aoIdxCreate(one, 2), 0);
        for (int32_t k = 1; k <= 400; ++k) {
            int32_t r[11] = {3 * k, 0, 0, 0, 0, 0, 0, k, 0, 0, 7};
            ASSERT_EQ(aoIdxPutOver(many, r, 1), 0);
            ASSERT_EQ(aoIdxPutOver(one, r, 1), 0);
        }
        const auto n = static_cast<int32_t>(keys.size());
        std::vector<int32_t> recs(11 * keys.size(), -1);
        std::vector<uint8_t> taken(keys.size(), 9);
        std::vector<int32_t> before;
        ASSERT_TRUE(kvview::keySetRecords(many, &before));
        std::vector<int32_t> unordered = keys;
        std::swap(unordered[3], unordered[4]);
        EXPECT_EQ(kvview::idxDeleteMany(many, unordered.data(), n, recs.data(), taken.data()), 1);
        std::vector<int32_t> a, b;
        ASSERT_TRUE(kvview::keySetRecords(many, &a));
        EXPECT_EQ(a, before);

        ASSERT_EQ(kvview::idxDeleteMany(many, keys.data(), n, recs.data(), taken.data()), 0);
        for (int32_t i = 0; i < n; ++i) {
            int32_t rec[11] = {};
            const int32_t r = kvview::idxDeleteTaking(one, keys[size_t(i)], rec);
            ASSERT_EQ(taken[size_t(i)], r == 0 ? 1 : 0) << keys[size_t(i)];
            if (r == 0) {
                EXPECT_TRUE(std::equal(rec, rec + 11, recs.begin() + 11 * i)) << keys[size_t(i)];
            }
        }
        a.clear();
        ASSERT_TRUE(kvview::keySetRecords(many, &a));
        ASSERT_TRUE(kvview::keySetRecords(one, &b));
        EXPECT_EQ(a, b);
        EXPECT_EQ(a.size(), size_t(11 * (400 - n / 2)));
        int32_t got[11] = {};
        EXPECT_NE(aoIdxGet(many, 3, got), 0);
        ASSERT_EQ(aoIdxGet(many, 6, got), 0);
        EXPECT_EQ(got[7], 2);
        // Deletes and puts go on in what is left.
        ASSERT_EQ(aoIdxDelete(many, 6), 0);
        int32_t back[11] = {3, 0, 0, 0, 0, 0, 0, 99, 0, 0, 7};
        ASSERT_EQ(aoIdxPutOver(many, back, 1), 0);
        ASSERT_EQ(aoIdxGet(many, 3, got), 0);
        EXPECT_EQ(got[7], 99);
    }
}

TEST_F(KeySets, AtTheCellLimitAPutFailsWithSixAfterOneRetry)
{
    // A small pool to reach its limit quickly (limits apply before reserving,
    // so a fresh process image is simulated through the reset storage).
    int32_t cells = 0, sets = 0;
    aoKeySetLimitsGet(&cells, &sets);
    KeySetNo ks = 0;
    ASSERT_EQ(alkga(&ks), 0);
    ASSERT_EQ(aoIdxCreate(ks, 2), 0);
    int32_t rec[11] = {};
    int32_t key = 2, r = 0;
    while ((r = alkput(ks - 1, key, rec, "TO")) == 0 && key < 2000000) ++key;
    ASSERT_EQ(r, 6);
    EXPECT_EQ(azerr, 6);
    EXPECT_EQ(kvview::keySetStats().cellsCommitted, cells);
    int32_t got[11];
    EXPECT_EQ(aoIdxGet(ks, 2, got), 0);  // what was put stays
    int32_t n = 0;
    aoIdxNext(ks, &n);
    EXPECT_EQ(n, key - 2);
}

TEST_F(KeySets, ControlWordsSurvivePutsDeletesAndBulkAppends)
{
    KeySetNo ks = 0;
    ASSERT_EQ(alkga(&ks), 0);
    ASSERT_EQ(aoIdxCreate(ks, 2), 0);
    aoIdxCountPut(ks, 2);
    aoIdxOwnerPut(ks, 1);
    aoIdxElemKeyPut(ks, 777);
    int32_t rec[11] = {};
    aoIdxBulkBegin(ks);
    EXPECT_EQ(aoIdxBulkTest(ks), 1);
    for (int32_t k = 2; k < 3000; ++k) {
        rec[0] = k;
        ASSERT_EQ(alkput(ks - 1, k, rec, "TO"), 0);
    }
    aoIdxBulkEnd(ks);
    EXPECT_EQ(aoIdxBulkTest(ks), 0);
    for (int32_t k = 2; k < 3000; k += 3) ASSERT_EQ(aoIdxDelete(ks, k), 0);
    for (int32_t k = 5000; k < 6000; ++k) {
        rec[0] = k;
        ASSERT_EQ(alkput(ks - 1, k, rec, "OVER"), 0);
    }
    int32_t count = 0;
    aoIdxCount(ks, &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(aoIdxOwner(ks), 1);
    EXPECT_EQ(aoIdxElemKey(ks), 777);
    int32_t got[11];
    EXPECT_EQ(aoIdxGet(ks, 2998, got), 0);
    EXPECT_EQ(aoIdxGet(ks, 2999, got), 1);
    EXPECT_EQ(aoIdxGet(ks, 2, got), 1);
}

TEST_F(KeySets, LookupHidesFlag10UnlessAskedAndListingsStillShowIt)
{
    makeIndex(3, {{-2, 3}, {5, 3}, {9, 0x13}});
    int32_t rec[5] = {}, found = 0;
    aoIdxLookup(3, 5, rec, &found);
    EXPECT_EQ(found, 1);
    aoIdxLookup(3, 9, rec, &found);
    EXPECT_EQ(found, 0);
    aoIdxLookupAny(1, 3, 9, rec, &found);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(rec[2], 0x13);
    // A window whose size is 0 counts as empty.
    aoIdxWinSizePut(3, 0);
    aoIdxLookup(3, 5, rec, &found);
    EXPECT_EQ(found, 0);
    aoIdxWinSizePut(3, 15);
    int32_t dst[15], count = 0, cursor = 0;
    alesst(5, 2, 3, dst, 3, &count, &cursor);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(dst[0], 5);
    EXPECT_EQ(dst[5], 9);
    EXPECT_EQ(cursor, 0);
}

int32_t namedSet(int32_t key) { return key >= 1000 ? 1 : 0; }

TEST_F(KeySets, FilterSixPagesThroughNamedSetsWithItsCursor)
{
    aoIdxSetNamedSetTest(namedSet);
    std::vector<std::pair<int32_t, int32_t>> entries = {{-6, 0}, {-2, 3}, {1, 2}, {50, 3}};
    for (int32_t k = 1000; k < 1013; ++k) entries.push_back({k, 3});
    makeIndex(4, entries);
    std::vector<int32_t> dst(50);
    int32_t count = 0, cursor = 0;
    alesst(5, 6, 4, dst.data(), 10, &count, &cursor);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(cursor, 50);
    EXPECT_EQ(dst[0], 1000);
    alesst(5, 6, 4, dst.data(), 10, &count, &cursor);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(dst[0], 1010);

    // Table of filters over flags.
    makeIndex(5, {{-3, 3}, {10, 1}, {11, 2}, {12, 3}, {13, 0}});
    struct Case {
        int32_t filter;
        std::vector<int32_t> keys;
    };
    for (const Case& c : {Case{0, {-3, 10, 11, 12, 13}}, Case{2, {10, 11, 12, 13}}, Case{3, {11, 12}}, Case{4, {12}}}) {
        cursor = 0;
        alesst(1, c.filter, 5, dst.data(), 10, &count, &cursor);
        EXPECT_EQ(std::vector<int32_t>(dst.begin(), dst.begin() + count), c.keys) << c.filter;
    }
}

TEST_F(KeySets, AListingResumedAfterARegistrationGivesEveryEntryOnce)
{
    std::vector<std::pair<int32_t, int32_t>> entries;
    for (int32_t k = 10; k < 400; k += 2) entries.push_back({k, 3});
    const KeySetNo ks = makeIndex(6, entries);
    std::vector<int32_t> dst(1000);
    int32_t count = 0, cursor = 0;
    std::multiset<int32_t> seen;
    alesst(1, 0, 6, dst.data(), 50, &count, &cursor);
    for (int32_t i = 0; i < count; ++i) seen.insert(dst[i]);
    // Writes in between: an insert before and after the cursor and a delete
    // of the last key delivered.
    const int32_t last = dst[count - 1];
    for (int32_t key : {11, 301}) {
        const int32_t e[5] = {key, 0, 3, 0, 0};
        ASSERT_EQ(alkput(ks - 1, key, e, "TO"), 0);
    }
    ASSERT_EQ(aoIdxDelete(ks, last), 0);
    int32_t probe[5], found = 0;
    aoIdxLookup(6, 200, probe, &found);  // moves the kernel's cursor
    while (cursor != 0) {
        alesst(1, 0, 6, dst.data(), 50, &count, &cursor);
        for (int32_t i = 0; i < count; ++i) seen.insert(dst[i]);
    }
    for (auto [key, flags] : entries) EXPECT_EQ(seen.count(key), 1u) << key;
    EXPECT_EQ(seen.count(301), 1u);
    EXPECT_EQ(seen.count(11), 0u);  // entered behind the cursor
}

TEST_F(KeySets, PutOverRewritesTheRecordLastReadAndSetWordSkipsEqualValues)
{
    KeySetNo ks = 0;
    ASSERT_EQ(alkga(&ks), 0);
    ASSERT_EQ(aoIdxCreate(ks, 2), 0);
    int32_t recs[22] = {};
    recs[0] = 7;
    recs[11] = 9;
    recs[18] = 0x80;
    ASSERT_EQ(aoIdxPutOver(ks, recs, 2), 0);
    int32_t r[11];
    ASSERT_EQ(aoIdxGet(ks, 7, r), 0);
    r[7] = 0x55;
    r[0] = 7;
    ASSERT_EQ(aoIdxPutOver(ks, r, -1), 0);
    int32_t back[11];
    ASSERT_EQ(aoIdxGet(ks, 7, back), 0);
    EXPECT_EQ(back[7], 0x55);
    int32_t hidden = 0;
    EXPECT_EQ(aoIdxHiddenMark(ks, 9, &hidden), 0);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(aoIdxHiddenMark(ks, 8, &hidden), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(aoIdxSetWord(ks, 9, 8, 123), 0);
    ASSERT_EQ(aoIdxGet(ks, 9, back), 0);
    EXPECT_EQ(back[8], 123);
    EXPECT_EQ(aoIdxSetWord(ks, 8, 8, 1), 1);

    // The display-key listing negates hidden members with a negative word.
    int32_t dst[4], count = 0, cursor = 0;
    alkst2(ks, -1, dst, 4, &count, &cursor);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(dst[0], 7);
    EXPECT_EQ(dst[1], -9);
    aoIdxListAll(ks, dst, 1, &count, &cursor);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(cursor, 22);
    aoIdxListAll(ks, dst, 1, &count, &cursor);
    EXPECT_EQ(dst[0], 9);
}

// A set lacks a key surely only above every key ever put in it: every other
// answer is "not known", and each answer agrees with a get.
TEST_F(KeySets, ASetLacksOnlyKeysAboveEveryKeyItWasGiven)
{
    KeySetNo ks = 0;
    ASSERT_EQ(alkga(&ks), 0);
    EXPECT_FALSE(kvview::keySetLacks(ks, 1)) << "not made yet";
    ASSERT_EQ(aoIdxCreate(ks, 2), 0);
    EXPECT_TRUE(kvview::keySetLacks(ks, -100)) << "made empty";
    int32_t recs[22] = {};
    recs[0] = 40;
    recs[11] = 30;
    ASSERT_EQ(aoIdxPutOver(ks, recs, 2), 0);
    int32_t r[11];
    // A rewrite of the record last read raises the bound by the record's key.
    ASSERT_EQ(aoIdxGet(ks, 30, r), 0);
    r[0] = 30;
    ASSERT_EQ(aoIdxPutOver(ks, r, -1), 0);
    ASSERT_EQ(aoIdxDelete(ks, 40), 0);
    const struct {
        int32_t key;
        bool lacks;
    } cases[] = {{41, true}, {40, false}, {35, false}, {30, false}, {-5, false}, {INT32_MAX, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(kvview::keySetLacks(ks, c.key), c.lacks) << c.key;
        if (c.lacks) {
            EXPECT_NE(aoIdxGet(ks, c.key, r), 0) << c.key;
        }
    }
    ASSERT_EQ(alkput(ks - 1, 50, recs, "TO"), 0);
    EXPECT_FALSE(kvview::keySetLacks(ks, 50));
    EXPECT_TRUE(kvview::keySetLacks(ks, 51));
    // Emptied, the bound stands; freed, nothing is known until it is made again.
    alkadt(ks);
    EXPECT_FALSE(kvview::keySetLacks(ks, 50));
    aoIdxRelease(ks);
    KeySetNo again = 0;
    ASSERT_EQ(alkga(&again), 0);
    ASSERT_EQ(again, ks);
    EXPECT_FALSE(kvview::keySetLacks(again, 60));
    ASSERT_EQ(aoIdxCreate(again, 2), 0);
    EXPECT_TRUE(kvview::keySetLacks(again, 1));
    EXPECT_FALSE(kvview::keySetLacks(0, 1));
    EXPECT_FALSE(kvview::keySetLacks(ks + 1, 1));
}

TEST_F(KeySets, TheNodeReaderAgreesWithTheKernelsBulkRead)
{
    for (int32_t kind : {1, 2}) {
        KeySetNo ks = 0;
        ASSERT_EQ(alkga(&ks), 0);
        ASSERT_EQ(aoIdxCreate(ks, kind), 0);
        const int32_t E = kind == 1 ? 5 : 11;
        std::vector<int32_t> rec(std::size_t(E), 0);
        for (int32_t k = 2; k < 500; ++k) {
            rec[0] = k * 3;
            rec[E - 1] = k;
            ASSERT_EQ(alkput(ks - 1, k * 3, rec.data(), "TO"), 0);
        }
        std::vector<int32_t> kernel(500 * 11), mine;
        int32_t* b = kvview::keySetBlock(ks);
        int32_t *desc = nullptr, *area = nullptr;
        kvview::keySetPool(&desc, &area);
        int32_t count = 0, resume = 0;
        m_k0aget(desc, area, b, kernel.data(), int32_t(kernel.size()), &count, &resume);
        kernel.resize(std::size_t(count));
        ASSERT_EQ(count, 498 * E);
        // The node reader walks the same leaves from the first one.
        ASSERT_EQ(m_k0spos(desc, area, b), 0);
        int32_t pos = b[16], got = 0, more = 0;
        const int32_t cont = kind == 1 ? 2 : 4;
        std::vector<int32_t> nodes(500 * 11);
        aoIdxNodeRead(cont, &pos, nodes.data(), int32_t(nodes.size()), &got, &more);
        EXPECT_EQ(more, 0);
        EXPECT_EQ(std::vector<int32_t>(nodes.begin(), nodes.begin() + got), kernel);
        // The record listing appends the same words, whatever the cursor.
        std::vector<int32_t> listed{-1};
        ASSERT_EQ(m_k0fget(desc, area, b, nullptr, 0, nodes.data()), 0);
        ASSERT_TRUE(kvview::keySetRecords(ks, &listed));
        ASSERT_EQ(listed.size(), kernel.size() + 1);
        EXPECT_EQ(listed[0], -1);
        EXPECT_EQ(std::vector<int32_t>(listed.begin() + 1, listed.end()), kernel);
        // Batch reader for display sets; entries in key order.
        if (kind == 2) {
            std::vector<int32_t> dst(60 * 11);
            int32_t cursor = 0;
            do {
                aoIdxReadBatch(ks, dst.data(), 60, &count, &cursor);
                mine.insert(mine.end(), dst.begin(), dst.begin() + count * 11);
            } while (cursor != 0);
            EXPECT_EQ(mine, kernel);
        }
    }
}

// The libraries' reset takes the window indexes back: a window registered
// after it finds no index of the windows before it.
TEST_F(KeySets, TheLibraryResetLeavesNoWindowIndexBehind)
{
    makeIndex(1, {{5, 0}, {6, 0}});
    ASSERT_NE(aoIdxWinSet(1), 0);
    kvtest::resetAll();
    EXPECT_EQ(aoIdxWinSet(1), 0);
    EXPECT_EQ(aoIdxWinSize(1), 0);
    EXPECT_EQ(aoIdxEntryCount(1), 0);
}

TEST(DispSwitches, StartValuesAndGuardsNest)
{
    kvview::dispSwitchReset();
    int32_t v = -1;
    aoGetHatchConv(&v);
    EXPECT_EQ(v, 1);
    aoGetConvMode(&v);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(aoGetDragFlag(), 0);
    aoSetDragFlag(1);
    {
        kvview::DispSwitchGuard pick(kvview::DispSwitch::Drag, -1);
        EXPECT_EQ(aoGetDragFlag(), -1);
        try {
            kvview::DispSwitchGuard conv(kvview::DispSwitch::ConvMode, 1);
            aoGetConvMode(&v);
            EXPECT_EQ(v, 1);
            throw 1;
        } catch (int) {
        }
        aoGetConvMode(&v);
        EXPECT_EQ(v, 0);
    }
    EXPECT_EQ(aoGetDragFlag(), 1);
    aoGetPartLimit(&v);
    EXPECT_EQ(v, 0);
    aoGetCutSplit(&v);
    EXPECT_EQ(v, 0);
    // The hidden-line pass's words: its conversion mode starts at 1 and is
    // not the conversion-mode word.
    EXPECT_EQ(aoGetAllClassesShown(), 0);
    EXPECT_EQ(aoGetExpandWindow(), 0);
    EXPECT_EQ(aoGetPaintLevel(), 0);
    EXPECT_EQ(aoGetConvertMode(), 1);
    {
        kvview::DispSwitchGuard mode(kvview::DispSwitch::ConvertMode, 2);
        EXPECT_EQ(aoGetConvertMode(), 2);
        aoGetConvMode(&v);
        EXPECT_EQ(v, 0);
    }
    EXPECT_EQ(aoGetConvertMode(), 1);
    kvview::dispSwitchReset();
}

}  // namespace display_keyset_test
