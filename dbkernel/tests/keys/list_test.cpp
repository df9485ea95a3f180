// Keyed lists in caller areas, the array searches and the set merge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

#include "hlwa4/area.h"
#include "hlwa4/keylist.h"
#include "hlwaz/status.h"
#include "kvtest/tempdir.h"

namespace {

// A chained area of `cells` cells of `size` words.
struct Area {
    Area(int32_t cells, int32_t size) : desc{cells, cells, 0, size, 2, 1, 0, 1}, words(size_t(cells) * size_t(size), 0)
    {
    }
    int32_t desc[8];
    std::vector<int32_t> words;
    int32_t* d() { return desc; }
    int32_t* a() { return words.data(); }
};

struct List {
    explicit List(Area& area, int32_t length = 50, int32_t perNode = 3, const char* mode = "OUTIN")
        : area(area), block(size_t(length), 0)
    {
        status = m_k0init(area.d(), area.a(), block.data(), length, 0, 0, 0, "DIRECT", mode, 1, 1, 2, 2 * perNode);
    }
    int32_t put(int32_t key, int32_t data, const char* d = "TO")
    {
        int32_t e[2] = {0, data};
        return m_k0fput(area.d(), area.a(), block.data(), &key, 1, e, d);
    }
    std::vector<std::pair<int32_t, int32_t>> all()
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        if (m_k0spos(area.d(), area.a(), block.data()) != 0) return out;
        int32_t e[2];
        while (m_k0fget(area.d(), area.a(), block.data(), nullptr, 0, e) == 0) out.emplace_back(e[0], e[1]);
        return out;
    }
    Area& area;
    std::vector<int32_t> block;
    int32_t status = -1;
};

TEST(KeyList, InitComparesWholeTexts)
{
    struct Case {
        int32_t length;
        const char *access, *mode;
        int32_t code;
    };
    const Case cases[] = {
        {19, "DIRECT", "OUT", 1},  {20, "DIRECT", "OUT", 0},   {20, "DIRECT", "INOUX", 4},
        {20, "DIRECT", "IO", 4},   {20, "DIRECT", "IN ", 4},   {20, "DIRECT", "OUTX", 4},
        {20, "DIRECTX", "OUT", 3}, {20, "SEQUEN", "INOUT", 0}, {20, "DIRECT", "IN", 0},
    };
    for (const Case& c : cases) {
        Area area(50, 8);
        std::vector<int32_t> b(50, 0);
        EXPECT_EQ(m_k0init(area.d(), area.a(), b.data(), c.length, 0, 0, 0, c.access, c.mode, 1, 1, 2, 4), c.code)
            << c.length << " " << c.access << " " << c.mode;
    }
    Area area(50, 8);
    std::vector<int32_t> b(50, 0);
    ASSERT_EQ(m_k0init(area.d(), area.a(), b.data(), 50, 1, 3, 4, "DIRECT", "OUT", 1, 1, 2, 4), 0);
    EXPECT_EQ(b[7], 6);   // cell size minus the two links
    EXPECT_GT(b[10], 0);  // the reserve cell came from the area
    EXPECT_EQ(area.desc[1], 49);
}

// A fill of an empty list reads back as the puts of the same entries would,
// takes puts after it, and refuses a list that holds entries, keys out of
// order and an area too small, writing nothing.
TEST(KeyList, AFillOfAnEmptyListReadsAsItsPutsAndRefusesWithoutWriting)
{
    Area area(400, 8), other(400, 8);
    List filled(area), put(other);
    ASSERT_EQ(filled.status, 0);
    std::vector<int32_t> entries;
    for (int32_t k = 1; k <= 40; ++k) {
        entries.insert(entries.end(), {3 * k, -k});
        ASSERT_EQ(put.put(3 * k, -k), 0);
    }
    ASSERT_EQ(m_k0fill(area.d(), area.a(), filled.block.data(), entries.data(), 40), 0);
    EXPECT_EQ(filled.all(), put.all());
    int32_t n = 0;
    EXPECT_EQ(m_k0qrn(filled.block.data(), &n), 40);
    // Full nodes: fewer cells than the puts' half-full ones.
    EXPECT_GT(area.desc[1] + area.desc[2], other.desc[1] + other.desc[2]);
    ASSERT_EQ(filled.put(4, 7), 0);
    ASSERT_EQ(filled.put(200, 8), 0);
    ASSERT_EQ(put.put(4, 7), 0);
    ASSERT_EQ(put.put(200, 8), 0);
    EXPECT_EQ(filled.all(), put.all());

    const int32_t more[2] = {500, 0};
    EXPECT_EQ(m_k0fill(area.d(), area.a(), filled.block.data(), more, 1), 12);
    Area small(6, 8);
    List empty(small);
    ASSERT_EQ(empty.status, 0);
    const int32_t unordered[6] = {1, 0, 3, 0, 2, 0};
    EXPECT_EQ(m_k0fill(small.d(), small.a(), empty.block.data(), unordered, 3), 12);
    EXPECT_EQ(m_k0fill(small.d(), small.a(), empty.block.data(), entries.data(), 40), 6);
    EXPECT_EQ(m_k0qrn(empty.block.data(), &n), 0);
    EXPECT_EQ(small.desc[1] + small.desc[2], 6);
    EXPECT_TRUE(empty.all().empty());
}

TEST(KeyList, TwentyWordBlockHoldsOneLevel)
{
    Area area(100, 10);
    List list(area, 20);
    ASSERT_EQ(list.status, 0);
    for (int32_t k : {3, 1, 2}) ASSERT_EQ(list.put(k, k * 10), 0);
    EXPECT_EQ(list.put(4, 40), 7);
    EXPECT_EQ(m_k0sts(list.block.data()), 7);
    EXPECT_EQ(list.all(), (std::vector<std::pair<int32_t, int32_t>>{{1, 10}, {2, 20}, {3, 30}}));
    int32_t count = 0;
    EXPECT_EQ(m_k0qrn(list.block.data(), &count), 3);
}

TEST(KeyList, ShortKeysArePaddedAndComparedWhole)
{
    Area area(100, 10);
    std::vector<int32_t> b(50, 0);
    ASSERT_EQ(m_k0init(area.d(), area.a(), b.data(), 50, 0, 0, 0, "DIRECT", "OUTIN", 3, 1, 4, 8), 0);
    const int32_t keys[][3] = {{4, 1, 2}, {4, azimin, azimin}, {6, 0, 0}};
    for (int32_t i = 0; i < 3; ++i) {
        int32_t e[4] = {0, 0, 0, i};
        ASSERT_EQ(m_k0fput(area.d(), area.a(), b.data(), keys[i], 3, e, "TO"), 0);
    }
    struct Case {
        int32_t first, status, data;
    };  // data found, or read next after a miss
    const Case cases[] = {{4, 0, 1}, {5, 11, 2}, {3, 11, 1}};
    for (const Case& c : cases) {
        int32_t e[4] = {0, 0, 0, -1};
        EXPECT_EQ(m_k0fget(area.d(), area.a(), b.data(), &c.first, 1, e), c.status) << c.first;
        if (c.status != 0) {
            ASSERT_EQ(m_k0fget(area.d(), area.a(), b.data(), nullptr, 0, e), 0);
        }
        EXPECT_EQ(e[3], c.data) << c.first;
    }
}

TEST(KeyList, PutThatCannotHaveItsCellsChangesNothing)
{
    // 3 entries per node of two cells of 4 data words, 9 cells in all.
    Area area(9, 6);
    List list(area);
    // Leaves [1 2] [3 4] [5 6 7] under a full root, one cell left.
    for (int32_t k = 1; k <= 7; ++k) ASSERT_EQ(list.put(k, k), 0);
    ASSERT_EQ(area.desc[1] + area.desc[2], 1);
    const std::vector<int32_t> before = area.words;
    const std::vector<int32_t> descBefore(area.desc, area.desc + 8);
    const auto entries = list.all();
    std::vector<int32_t> blockBefore(list.block.begin(), list.block.begin() + 16);
    blockBefore[12] = 0;  // the status word, set by the reads
    EXPECT_EQ(list.put(8, 8), 6);
    EXPECT_EQ(std::vector<int32_t>(area.desc, area.desc + 8), descBefore);
    EXPECT_EQ(area.words, before);
    EXPECT_EQ(list.all(), entries);
    list.block[12] = 0;
    EXPECT_EQ(std::vector<int32_t>(list.block.begin(), list.block.begin() + 16), blockBefore);
}

TEST(KeyList, RewriteOfTheEntryLastRead)
{
    Area area(100, 8);
    List list(area);
    for (int32_t k = 1; k <= 8; ++k) ASSERT_EQ(list.put(k, k), 0);
    int32_t key = 5, e[2];
    ASSERT_EQ(m_k0fget(area.d(), area.a(), list.block.data(), &key, 1, e), 0);
    int32_t replacement[2] = {5, 555};
    EXPECT_EQ(m_k0fput(area.d(), area.a(), list.block.data(), nullptr, 0, replacement, "XX"), 4);
    ASSERT_EQ(m_k0fput(area.d(), area.a(), list.block.data(), nullptr, 0, replacement, "TO"), 0);
    ASSERT_EQ(m_k0fget(area.d(), area.a(), list.block.data(), nullptr, 0, e), 0);
    EXPECT_EQ(e[0], 6);
    auto all = list.all();
    for (auto [k, v] : all) EXPECT_EQ(v, k == 5 ? 555 : k);
    EXPECT_EQ(m_k0fput(area.d(), area.a(), list.block.data(), nullptr, -1, replacement, "TO"), 5);
}

// A read or an overwrite by key leaves the cursor past its entry: the next
// read in order gives the following entry, within a node, across a node's
// end and at the list's end, on lists one to four levels high.
TEST(KeyList, AReadOrAnOverwriteByKeyLeavesTheNextReadOnTheFollowingEntry)
{
    for (const int32_t n : {2, 3, 4, 9, 40}) {
        Area area(400, 8);
        List list(area);
        for (int32_t k = 1; k <= n; ++k) ASSERT_EQ(list.put(k, 100 + k), 0);
        for (const bool overwrite : {false, true})
            for (int32_t k = 1; k <= n; ++k) {
                int32_t key = k, e[2] = {0, 500 + k};
                if (overwrite) ASSERT_EQ(m_k0fput(area.d(), area.a(), list.block.data(), &key, 1, e, "OVER"), 0);
                else ASSERT_EQ(m_k0fget(area.d(), area.a(), list.block.data(), &key, 1, e), 0);
                EXPECT_EQ(e[0], k);
                int32_t next[2] = {0, 0};
                const int32_t r = m_k0fget(area.d(), area.a(), list.block.data(), nullptr, 0, next);
                if (k == n) {
                    EXPECT_NE(r, 0) << n << " " << k;
                } else {
                    ASSERT_EQ(r, 0) << n << " " << k;
                    EXPECT_EQ(next[0], k + 1) << n << " " << k << " " << overwrite;
                    EXPECT_EQ(next[1], 100 + k + 1) << n << " " << k;
                }
            }
        auto all = list.all();
        ASSERT_EQ(all.size(), size_t(n));
        for (auto [k, v] : all) EXPECT_EQ(v, 500 + k);
    }
}

// A put leaves the cursor on the entry after the new one, in the leaf that
// holds it: a move of none, which carries a position past a leaf's end on to
// the next leaf, finds nothing to change, whether the put split a node,
// shared with its neighbour or found room.
TEST(KeyList, APutLeavesTheCursorWhereAMoveOfNoneLeavesIt)
{
    for (const int32_t size : {8, 40}) {
        for (const int32_t perNode : {3, 4, 5}) {
            for (const bool ascending : {true, false}) {
                SCOPED_TRACE(testing::Message() << size << " " << perNode << " " << ascending);
                Area area(2000, size);
                List list(area, 50, perNode);
                std::mt19937 rng(7);
                for (int32_t i = 1; i <= 200; ++i) {
                    const int32_t key = ascending ? i : int32_t(rng() % 100);
                    list.put(key, i, "INTO");
                    const std::vector<int32_t> cursor(list.block.begin() + 16, list.block.begin() + 20);
                    int32_t moved = -1;
                    m_k0pos(area.d(), area.a(), list.block.data(), 0, &moved);
                    EXPECT_EQ(moved, 0);
                    ASSERT_EQ(std::vector<int32_t>(list.block.begin() + 16, list.block.begin() + 20), cursor) << i;
                }
            }
        }
    }
}

// Reads and overwrites by key taken in key order start at the cursor the
// last one left; where equal keys run on (within a leaf and across leaves of
// three entries), they still take the first of the run, as a search does,
// whether the cursor stands before the run, inside it or just past an entry
// of it read in order.
TEST(KeyList, ReadsAndOverwritesByKeyInOrderTakeTheFirstOfEqualKeys)
{
    for (const int32_t run : {1, 2, 4, 7}) {
        SCOPED_TRACE(run);
        Area area(4000, 8);
        List list(area, 50, 3);
        int32_t data = 0;
        for (int32_t k = 1; k <= 30; ++k)
            for (int32_t r = 0; r < (k % 3 == 0 ? run : 1); ++r) ASSERT_EQ(list.put(10 * k, ++data, "INTO"), 0);
        auto expected = list.all();
        const auto firstOf = [&](int32_t key) {
            return std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.first == key; });
        };
        for (int32_t k = 1; k <= 30; ++k) {
            int32_t key = 10 * k, e[2] = {0, 0};
            ASSERT_EQ(m_k0fget(area.d(), area.a(), list.block.data(), &key, 1, e), 0);
            EXPECT_EQ(e[1], firstOf(key)->second) << key;
            // The cursor inside the run: the next entry of it read in order.
            if (k % 3 == 0 && run > 1) {
                int32_t next[2] = {0, 0};
                ASSERT_EQ(m_k0fget(area.d(), area.a(), list.block.data(), nullptr, 0, next), 0);
                EXPECT_EQ(next[0], key);
                ASSERT_EQ(m_k0fget(area.d(), area.a(), list.block.data(), &key, 1, e), 0);
                EXPECT_EQ(e[1], firstOf(key)->second) << key;
                ASSERT_EQ(m_k0fget(area.d(), area.a(), list.block.data(), nullptr, 0, next), 0);
            }
            int32_t over[2] = {0, 1000 + k};
            ASSERT_EQ(m_k0fput(area.d(), area.a(), list.block.data(), &key, 1, over, "OVER"), 0);
            firstOf(key)->second = 1000 + k;
        }
        EXPECT_EQ(list.all(), expected);
    }
}

TEST(KeyList, BulkReadInPiecesLosesAndRepeatsNothing)
{
    Area area(200, 8);
    List list(area);
    for (int32_t k = 1; k <= 25; ++k) ASSERT_EQ(list.put(26 - k, 100 + k), 0);
    for (int32_t capacity : {1, 3, 50, 60}) {
        std::vector<int32_t> got;
        int32_t resume = 0, count = 0, calls = 0;
        do {
            std::vector<int32_t> buffer(size_t(capacity), 0);
            const int32_t n = m_k0aget(area.d(), area.a(), list.block.data(), buffer.data(), capacity, &count, &resume);
            EXPECT_EQ(n, count);
            got.insert(got.end(), buffer.begin(), buffer.begin() + n);
            ASSERT_LT(++calls, 100);
        } while (resume != 0);
        ASSERT_EQ(got.size(), 50u) << capacity;
        for (int32_t k = 1; k <= 25; ++k) {
            EXPECT_EQ(got[size_t(2 * (k - 1))], k);
            EXPECT_EQ(got[size_t(2 * k - 1)], 126 - k);
        }
    }
    Area empty(10, 8);
    List none(empty);
    int32_t buffer[4], resume = 0, count = 7;
    EXPECT_EQ(m_k0aget(empty.d(), empty.a(), none.block.data(), buffer, 4, &count, &resume), 0);
    EXPECT_EQ(resume, 0);
}

TEST(KeyList, RandomSequenceAgreesWithAMapAndFreesEveryCell)
{
    Area area(3000, 9);
    List list(area, 50, 4);
    std::map<int32_t, int32_t> model;
    std::mt19937 rng(99);
    for (int32_t step = 0; step < 5000; ++step) {
        const int32_t key = int32_t(rng() % 400), v = int32_t(rng() % 1000);
        int32_t e[2] = {0, v};
        const auto it = model.find(key);
        if (rng() % 2 == 0) {
            ASSERT_EQ(m_k0fput(area.d(), area.a(), list.block.data(), &key, 1, e, "OVER"), 0);
            model[key] = v;
        } else {
            ASSERT_EQ(m_k0fdel(area.d(), area.a(), list.block.data(), &key, 1, e), it == model.end() ? 11 : 0);
            if (it != model.end()) model.erase(it);
        }
    }
    auto all = list.all();
    ASSERT_EQ(all.size(), model.size());
    auto it = model.begin();
    for (auto& [k, v] : all) {
        EXPECT_EQ(k, it->first);
        EXPECT_EQ(v, it->second);
        ++it;
    }
    m_k0adel(area.d(), area.a(), list.block.data());
    EXPECT_EQ(area.desc[1] + area.desc[2], 3000);
    EXPECT_EQ(list.block[13], 0);
}

// Keys deleted at once in ascending order leave the list, its cells and its
// count as deletions one by one in that order leave them, and hand out the
// same entries: keys absent, asked twice, or in runs of equal keys spanning
// leaves (the first of the run goes, as one deletion takes it), in leaves of
// three to eight entries over nodes in one cell or several, of one to several
// levels.
TEST(KeyList, AscendingDeletionsDoWhatDeletionsOneByOneDo)
{
    for (const int32_t size : {6, 8, 40}) {
        for (const int32_t perNode : {3, 4, 8}) {
            for (const int32_t share : {2, 4, 30}) {
                SCOPED_TRACE(testing::Message() << size << " " << perNode << " " << share);
                Area oneArea(6000, size), manyArea(6000, size);
                List one(oneArea, 80, perNode), many(manyArea, 80, perNode);
                std::mt19937 rng{uint32_t(size * 100 + perNode * 10 + share)};
                for (int32_t i = 0; i < 400; ++i) {
                    const int32_t key = int32_t(rng() % 200);
                    const char* d = rng() % 5 == 0 ? "INTO" : "OVER";
                    ASSERT_EQ(one.put(key, i, d), 0);
                    ASSERT_EQ(many.put(key, i, d), 0);
                }
                std::vector<int32_t> keys;
                for (int32_t key = -3; key < 205; ++key)
                    for (uint32_t r = rng() % uint32_t(share) == 0 ? 1 + rng() % 3 : 0; r > 0; --r) keys.push_back(key);
                const auto n = static_cast<int32_t>(keys.size());
                std::vector<int32_t> oneEntries(keys.size() * 2, -1), manyEntries(keys.size() * 2, -1);
                std::vector<uint8_t> taken(keys.size(), 9);
                std::vector<uint8_t> oneTaken;
                for (int32_t i = 0; i < n; ++i) {
                    const int32_t r = m_k0fdel(oneArea.d(), oneArea.a(), one.block.data(), &keys[size_t(i)], 1,
                                               &oneEntries[size_t(2 * i)]);
                    ASSERT_TRUE(r == 0 || r == 11) << r;
                    oneTaken.push_back(r == 0 ? 1 : 0);
                    if (r != 0) oneEntries[size_t(2 * i)] = oneEntries[size_t(2 * i + 1)] = -1;
                }
                ASSERT_EQ(m_k0fdels(manyArea.d(), manyArea.a(), many.block.data(), keys.data(), 1, n,
                                    manyEntries.data(), taken.data()),
                          0);
                for (int32_t i = 0; i < n; ++i)
                    if (taken[size_t(i)] == 0) manyEntries[size_t(2 * i)] = manyEntries[size_t(2 * i + 1)] = -1;
                EXPECT_EQ(taken, oneTaken);
                EXPECT_EQ(manyEntries, oneEntries);
                EXPECT_EQ(many.all(), one.all());
                EXPECT_EQ(manyArea.desc[1] + manyArea.desc[2], oneArea.desc[1] + oneArea.desc[2]);
                EXPECT_EQ(many.block[15], one.block[15]);
                // What is left takes puts and deletions as before.
                for (int32_t key = 0; key < 200; key += 7) {
                    ASSERT_EQ(one.put(key, -key, "OVER"), 0);
                    ASSERT_EQ(many.put(key, -key, "OVER"), 0);
                }
                EXPECT_EQ(many.all(), one.all());
            }
        }
    }
    Area area(100, 8);
    List list(area);
    int32_t key = 1, entry[2] = {};
    uint8_t taken = 9;
    EXPECT_EQ(m_k0fdels(area.d(), area.a(), list.block.data(), &key, 0, 1, entry, &taken), 5);
    EXPECT_EQ(m_k0fdels(area.d(), area.a(), list.block.data(), &key, 1, 0, entry, &taken), 0);
    List in(area, 50, 3, "IN");
    EXPECT_EQ(m_k0fdels(area.d(), area.a(), in.block.data(), &key, 1, 1, entry, &taken), 3);
}

// Lookups search a node in place when it lies in one cell and read it when
// it spans several: on both, every read by key, overwrite and delete of a
// random run agrees with a map, on lists of one to several levels.
TEST(KeyList, LookupsAgreeWithAMapWhetherANodeFillsOneCellOrSeveral)
{
    for (const int32_t size : {6, 8, 12, 40}) {
        SCOPED_TRACE(size);
        Area area(6000, size);
        List list(area, 50, 3);
        ASSERT_EQ(list.status, 0);
        std::map<int32_t, int32_t> model;
        std::mt19937 rng{uint32_t(size)};
        for (int32_t step = 0; step < 4000; ++step) {
            const int32_t key = int32_t(rng() % 300), v = int32_t(rng() % 1000);
            int32_t e[2] = {0, v};
            const auto it = model.find(key);
            switch (rng() % 3) {
            case 0:
                ASSERT_EQ(m_k0fput(area.d(), area.a(), list.block.data(), &key, 1, e, "OVER"), 0);
                model[key] = v;
                break;
            case 1:
                ASSERT_EQ(m_k0fdel(area.d(), area.a(), list.block.data(), &key, 1, e), it == model.end() ? 11 : 0);
                if (it != model.end()) model.erase(it);
                break;
            default:
                if (it == model.end()) {
                    EXPECT_NE(m_k0fget(area.d(), area.a(), list.block.data(), &key, 1, e), 0) << key;
                } else {
                    ASSERT_EQ(m_k0fget(area.d(), area.a(), list.block.data(), &key, 1, e), 0) << key;
                    EXPECT_EQ(e[0], key);
                    EXPECT_EQ(e[1], it->second);
                }
            }
        }
        const auto all = list.all();
        EXPECT_EQ(all, (std::vector<std::pair<int32_t, int32_t>>(model.begin(), model.end())));
    }
}

// Keys of up to 64 words are compared in place or, where they straddle two
// of a node's cells, from a scratch of 64 words; longer ones from a copy of
// the whole node. Keys that differ only in their last word, over cells of
// 38 data words, catch a straddling key compared short or from the wrong
// words on either side of that limit and at the longest key an entry holds.
TEST(KeyList, LongKeysOverNodesOfSeveralCellsAgreeWithAMap)
{
    for (const int32_t K : {37, 64, 65, 99}) {
        SCOPED_TRACE(K);
        const int32_t E = K + 1;
        Area area(4000, 40);
        std::vector<int32_t> block(50, 0);
        ASSERT_EQ(m_k0init(area.d(), area.a(), block.data(), 50, 0, 0, 0, "DIRECT", "OUTIN", K, 1, E, 3 * E), 0);
        std::map<int32_t, int32_t> model;
        std::mt19937 rng{uint32_t(K)};
        std::vector<int32_t> key(static_cast<size_t>(K)), e(static_cast<size_t>(E));
        for (int32_t j = 0; j < K; ++j) key[size_t(j)] = 1000 + j;
        for (int32_t step = 0; step < 2000; ++step) {
            const int32_t last = int32_t(rng() % 150), v = int32_t(rng() % 1000);
            key[size_t(K - 1)] = last;
            std::copy(key.begin(), key.end(), e.begin());
            e[size_t(K)] = v;
            const auto it = model.find(last);
            switch (rng() % 3) {
            case 0:
                ASSERT_EQ(m_k0fput(area.d(), area.a(), block.data(), key.data(), K, e.data(), "OVER"), 0);
                model[last] = v;
                break;
            case 1:
                ASSERT_EQ(m_k0fdel(area.d(), area.a(), block.data(), key.data(), K, e.data()),
                          it == model.end() ? 11 : 0);
                if (it != model.end()) model.erase(it);
                break;
            default:
                e[size_t(K - 1)] = e[size_t(K)] = -1;
                if (it == model.end()) {
                    EXPECT_NE(m_k0fget(area.d(), area.a(), block.data(), key.data(), K, e.data()), 0) << last;
                } else {
                    ASSERT_EQ(m_k0fget(area.d(), area.a(), block.data(), key.data(), K, e.data()), 0) << last;
                    EXPECT_EQ(e[size_t(K - 1)], last);
                    EXPECT_EQ(e[size_t(K)], it->second);
                }
            }
        }
        std::vector<std::pair<int32_t, int32_t>> all;
        ASSERT_EQ(m_k0spos(area.d(), area.a(), block.data()), 0);
        while (m_k0fget(area.d(), area.a(), block.data(), nullptr, 0, e.data()) == 0)
            all.emplace_back(e[size_t(K - 1)], e[size_t(K)]);
        EXPECT_EQ(all, (std::vector<std::pair<int32_t, int32_t>>(model.begin(), model.end())));
    }
}

// A node's count word beyond the words a node has is damage: the search
// looks at the entries the node can hold and no further, on nodes in one
// cell and over several.
TEST(KeyList, ANodeCountPastTheNodeIsSearchedOnlyOverTheNode)
{
    for (const int32_t size : {8, 40}) {
        SCOPED_TRACE(size);
        Area area(100, size);
        List list(area);
        for (int32_t k = 1; k <= 2; ++k) ASSERT_EQ(list.put(k, 100 + k), 0);
        const int32_t root = list.block[13];  // one level: the root is the leaf
        ASSERT_GT(root, 0);
        area.words[size_t(root) + 1] = 1 << 30;  // the node's first word, its count
        for (const int32_t key : {1, 2, 7}) {
            int32_t k = key, e[2] = {0, 0};
            const int32_t r = m_k0fget(area.d(), area.a(), list.block.data(), &k, 1, e);
            if (key <= 2) {
                EXPECT_EQ(r, 0);
                EXPECT_EQ(e[1], 100 + key);
            }
        }
    }
}

// Read on in key order, a leaf whose count runs past its node ends the
// reads with the stop of a node that cannot be read: no entry is taken from
// beyond the node's words.
TEST(KeyList, ReadingOnPastADamagedNodeCountStops)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    kvtest::TempDir dir;  // the stop writes its debug file into the current folder
    kvtest::ScopedCwd cwd{dir.path()};
    for (const int32_t size : {8, 40}) {
        SCOPED_TRACE(size);
        EXPECT_EXIT(
            {
                Area area(100, size);
                List list(area);
                for (int32_t k = 1; k <= 2; ++k) list.put(k, 100 + k);
                area.words[size_t(list.block[13]) + 1] = 1 << 30;  // the root leaf's count
                m_k0spos(area.d(), area.a(), list.block.data());
                int32_t e[2];
                for (int32_t i = 0; i < 10; ++i) m_k0fget(area.d(), area.a(), list.block.data(), nullptr, 0, e);
                std::exit(0);
            },
            testing::ExitedWithCode(1), "k0fndg");
    }
}

// A leaf whose count runs past its node stops an insertion or a deletion
// there as a node that cannot be read stops them: no words are moved from
// beyond the node, nor written over the cells that follow it.
TEST(KeyList, ChangingADamagedNodeCountStops)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    kvtest::TempDir dir;  // the stop writes its debug file into the current folder
    kvtest::ScopedCwd cwd{dir.path()};
    struct Case {
        bool put;
        const char* stop;
    };
    for (const Case c : {Case{true, "k0fndp"}, Case{false, "k0fndd"}}) {
        for (const int32_t size : {8, 40}) {
            SCOPED_TRACE(testing::Message() << c.stop << " " << size);
            EXPECT_EXIT(
                {
                    Area area(100, size);
                    List list(area);
                    for (int32_t k = 1; k <= 2; ++k) list.put(k, 100 + k);
                    area.words[size_t(list.block[13]) + 1] = 1 << 30;  // the root leaf's count
                    int32_t key = c.put ? 3 : 1;
                    int32_t e[2] = {};
                    if (c.put) m_k0fput(area.d(), area.a(), list.block.data(), &key, 1, e, "TO");
                    else m_k0fdel(area.d(), area.a(), list.block.data(), &key, 1, e);
                    std::exit(0);
                },
                testing::ExitedWithCode(1), c.stop);
        }
    }
}

TEST(KeySearch, SortedArrays)
{
    const int32_t values[] = {1, 2, 2, 2, 3};
    struct Case {
        int32_t x, n, result, pos;
    };
    const Case cases[] = {{2, 5, 0, 1}, {4, 5, 1, 5}, {0, 5, 1, 0}, {3, 5, 0, 4}, {2, 0, 1, 0}};
    for (const Case& c : cases) {
        int32_t pos = -1;
        EXPECT_EQ(m_k0sri1(c.x, values, c.n, &pos), c.result) << c.x;
        EXPECT_EQ(pos, c.pos) << c.x;
    }
    const double d[] = {0.5, 1.5, 1.5, 9.0};
    int32_t pos = -1;
    EXPECT_EQ(m_k0srd1(1.5, d, 4, &pos), 0);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(m_k0srd1(2.0, d, 4, &pos), 1);
    EXPECT_EQ(pos, 3);
}

TEST(KeySearch, IndexArraysCompareFieldByField)
{
    // Records of 3 words; fields (2,1) then (1,1).
    const int32_t records[] = {5, 1, 0, 3, 2, 0, 9, 1, 0, 1, 2, 0};
    const int32_t index[] = {1, 3, 4, 2};  // (1,5) (1,9) (2,1) (2,3)
    const int32_t fields[] = {2, 1, 1, 1};
    struct Case {
        int32_t first, second, result, pos;
    };
    const Case cases[] = {{9, 1, 0, 2}, {1, 2, 0, 3}, {6, 1, 1, 2}, {0, 3, 1, 5}, {0, 0, 1, 1}};
    for (const Case& c : cases) {
        const int32_t key[3] = {c.first, c.second, 0};
        int32_t pos = 0;
        azerr = 0;
        EXPECT_EQ(m_k0srhi(records, 3, index, 4, fields, 2, key, &pos), c.result);
        EXPECT_EQ(pos, c.pos);
        EXPECT_EQ(azerr, c.result);
    }
    int32_t pos = 0;
    EXPECT_EQ(m_k0srhi(records, 3, index, 0, fields, 2, records, &pos), 1);
    EXPECT_EQ(pos, 1);

    // Character records of 4 bytes, field (1, 3) compares three bytes.
    const char text[] = "abcXabdYabcZ";
    const int32_t charIndex[] = {1, 3, 2};
    const int32_t charField[] = {1, 3};
    EXPECT_EQ(m_k0srhc(text, 4, charIndex, 3, charField, 1, "abd?", &pos), 0);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(m_k0srhc(text, 4, charIndex, 3, charField, 1, "abb?", &pos), 1);
    EXPECT_EQ(pos, 1);

    // Insertion keeps the order and refuses an equal key.
    std::vector<int32_t> idx(5, 0);
    int32_t n = 0;
    for (int32_t r : {3, 1, 4, 2}) ASSERT_EQ(m_k0insi(records, 3, idx.data(), &n, fields, 2, r), 0);
    EXPECT_EQ(std::vector<int32_t>(idx.begin(), idx.begin() + 4), (std::vector<int32_t>{1, 3, 4, 2}));
    EXPECT_EQ(m_k0insi(records, 3, idx.data(), &n, fields, 2, 1), 1);
    EXPECT_EQ(n, 4);
}

TEST(KeySearch, MergeIntoASet)
{
    struct Case {
        int32_t flag, capacity;
        std::vector<int32_t> set, list;
        int32_t result;
        std::vector<int32_t> setAfter, common, listAfter;
    };
    const Case cases[] = {
        {0, 10, {2, 4, 6}, {5, 4, 1}, 0, {1, 2, 5, 6}, {4}, {1, 5}},
        {1, 10, {2, 4, 6}, {5, 4, 1}, 0, {1, 2, 4, 5, 6}, {4}, {1, 5}},
        {1, 3, {2, 4, 6}, {4}, 0, {2, 4, 6}, {4}, {}},
        {1, 3, {2, 4, 6}, {}, 0, {2, 4, 6}, {}, {}},
        {0, 3, {2, 4, 6}, {7, 8}, 1, {2, 4, 6}, {}, {7, 8}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> set = c.set, list = c.list, common(8, 0);
        set.resize(10, 0);
        list.resize(std::max<size_t>(list.size(), 1), 0);
        int32_t ns = int32_t(c.set.size()), nl = int32_t(c.list.size()), nc = -1;
        EXPECT_EQ(m_k0mbbb(c.flag, set.data(), c.capacity, &ns, list.data(), &nl, common.data(), &nc), c.result);
        EXPECT_EQ(std::vector<int32_t>(set.begin(), set.begin() + ns), c.setAfter);
        EXPECT_EQ(std::vector<int32_t>(common.begin(), common.begin() + nc), c.common);
        EXPECT_EQ(std::vector<int32_t>(list.begin(), list.begin() + nl), c.listAfter);
    }
}

}  // namespace

using Entries = std::vector<std::pair<int32_t, int32_t>>;

// Nodes are never merged, so deletes can leave a root over a lone child that
// holds one entry itself; the root must give way all the way down, or a
// later delete empties a leaf with no neighbour to step to. With nodes of
// two entries, four ascending keys deleted as 2, 1, 3, 4 reach it.
TEST(KeyList, EveryDeletionOrderOfASmallTreeEmptiesItAndFreesEveryCell)
{
    for (const int32_t n : {3, 4, 5}) {
        std::vector<int32_t> order(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) order[size_t(i)] = i + 1;
        do {
            Area area(100, 6);
            List list(area, 50, 2);
            std::map<int32_t, int32_t> model;
            for (int32_t k = 1; k <= n; ++k) {
                ASSERT_EQ(list.put(k, 10 * k), 0);
                model[k] = 10 * k;
            }
            for (const int32_t k : order) {
                int32_t e[2] = {0, 0}, key = k;
                ASSERT_EQ(m_k0fdel(area.d(), area.a(), list.block.data(), &key, 1, e), 0) << "key " << k;
                EXPECT_EQ(e[1], 10 * k);
                model.erase(k);
                ASSERT_EQ(list.all(), Entries(model.begin(), model.end())) << "n " << n << " after deleting " << k;
            }
            EXPECT_EQ(list.block[13], 0);
            EXPECT_EQ(area.desc[1] + area.desc[2], 100);
            // The emptied list grows again from nothing.
            ASSERT_EQ(list.put(7, 70), 0);
            EXPECT_EQ(list.all(), (Entries{{7, 70}}));
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// A list an earlier build left with a root of one entry over a lone leaf
// (one cell a node here) is still emptied by deletes, its cells all given back.
TEST(KeyList, ALoneLeafUnderARootOfOneEntryIsEmptiedByDeletes)
{
    Area area(20, 8);
    List list(area, 50, 2);
    int32_t leaf = 0, root = 0;
    ASSERT_EQ(m_a0ga(area.d(), area.a(), &leaf), 0);
    const int32_t leafWords[6] = {4, 1, 10, 100, 20, 200};
    ASSERT_EQ(m_a0putn(area.d(), area.a(), leaf, 1, 6, leafWords), 0);
    ASSERT_EQ(m_a0ga(area.d(), area.a(), &root), 0);
    const int32_t rootWords[4] = {2, 2, 10, leaf};
    ASSERT_EQ(m_a0putn(area.d(), area.a(), root, 1, 4, rootWords), 0);
    list.block[13] = root;
    list.block[15] = 2;
    ASSERT_EQ(list.all(), (Entries{{10, 100}, {20, 200}}));
    for (int32_t key : {20, 10}) {
        int32_t e[2] = {0, 0};
        ASSERT_EQ(m_k0fdel(area.d(), area.a(), list.block.data(), &key, 1, e), 0);
        EXPECT_EQ(e[1], 10 * key);
    }
    EXPECT_EQ(list.all(), Entries{});
    EXPECT_EQ(list.block[13], 0);
    EXPECT_EQ(area.desc[1] + area.desc[2], 20);
}

// As a view's index lives through a session: the list grows with its nodes
// splitting, loses some keys, grows again and is then cleared key by key in
// random order, round after round, agreeing with a map all along.
TEST(KeyList, GrowthAndMassDeletesAgreeWithAMapRoundAfterRound)
{
    for (const int32_t perNode : {2, 3, 5}) {
        Area area(20000, 6);
        List list(area, 200, perNode);
        std::map<int32_t, int32_t> model;
        std::mt19937 rng(7);
        auto check = [&](const char* phase, int32_t round) {
            ASSERT_EQ(list.all(), Entries(model.begin(), model.end()))
                << "nodes of " << perNode << ", round " << round << ", " << phase;
            int32_t count = 0;
            EXPECT_EQ(m_k0qrn(list.block.data(), &count), int32_t(model.size()));
        };
        auto erase = [&](int32_t key) {
            int32_t e[2] = {0, 0};
            ASSERT_EQ(m_k0fdel(area.d(), area.a(), list.block.data(), &key, 1, e), 0) << "key " << key;
            model.erase(key);
        };
        for (int32_t round = 0, size = 40; round < 4; ++round, size *= 4) {
            for (int32_t i = 0; i < size; ++i) {
                const int32_t key = int32_t(rng() % uint32_t(4 * size)), v = int32_t(rng() % 1000);
                ASSERT_EQ(list.put(key, v, "OVER"), 0);
                model[key] = v;
            }
            check("grown", round);
            for (int32_t i = 0; i < size / 3 && !model.empty(); ++i) {
                auto it = model.begin();
                std::advance(it, rng() % model.size());
                erase(it->first);
            }
            check("thinned", round);
            std::vector<int32_t> keys;
            for (const auto& kv : model) keys.push_back(kv.first);
            for (size_t i = keys.size(); i > 1; --i) std::swap(keys[i - 1], keys[rng() % i]);
            for (const int32_t key : keys) erase(key);
            check("cleared", round);
            EXPECT_EQ(list.block[13], 0);
            EXPECT_EQ(area.desc[1] + area.desc[2], 20000);
        }
    }
}
