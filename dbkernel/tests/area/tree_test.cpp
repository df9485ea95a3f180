// Tree items: growth, reads across never-written subtrees, whole-tree freeing.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "area_fixture.h"
#include "hlwaz/status.h"

using areatest::Pool;
using areatest::iota;
using std::vector;

// Cell size 8: 3 root slots, 6 data words per inner cell or leaf.
// Reach: depth 0 = 3, depth 1 = 18, depth 2 = 108.

TEST(AreaTree, DepthZeroHoldsTheRootSlots)
{
    Pool pool(4, 8, areatest::kTree);
    int32_t root = pool.take();
    EXPECT_EQ(pool.write(root, 1, {11, 12, 13}), 0);
    EXPECT_EQ(pool.cellWord(root, 4), 0);
    EXPECT_EQ((vector<int32_t>{pool.cellWord(root, 6), pool.cellWord(root, 7), pool.cellWord(root, 8)}),
              (vector<int32_t>{11, 12, 13}));
    EXPECT_EQ(pool.read(root, 2, 5), (vector<int32_t>{12, 13}));
    EXPECT_EQ(pool.read(root, 4, 1), vector<int32_t>{});
    EXPECT_EQ(pool.desc[1], 3);   // no cell beyond the root
}

TEST(AreaTree, WritingPastTheReachGrowsAndKeepsEveryPosition)
{
    Pool pool(10, 8, areatest::kTree);
    int32_t root = pool.take();
    pool.write(root, 1, {11, 12, 13});
    EXPECT_EQ(m_a0put(pool.d(), pool.a(), root, 4, 14), 0);
    EXPECT_EQ(pool.cellWord(root, 4), 1);
    int32_t leaf = pool.cellWord(root, 6);
    EXPECT_EQ(pool.cellWord(root, 7), 0);
    EXPECT_EQ(pool.cellWord(root, 5), leaf);   // the chain's last cell
    EXPECT_EQ(pool.cellWord(root, 1), leaf);   // chained after the root
    EXPECT_EQ((vector<int32_t>{pool.cellWord(leaf, 3), pool.cellWord(leaf, 6)}),
              (vector<int32_t>{11, 14}));
    EXPECT_EQ(pool.read(root, 1, 6), (vector<int32_t>{11, 12, 13, 14, 0, 0}));

    // Position 19 needs depth 2: the depth-1 root becomes an inner cell.
    EXPECT_EQ(m_a0put(pool.d(), pool.a(), root, 19, 99), 0);
    EXPECT_EQ(pool.cellWord(root, 4), 2);
    int32_t inner = pool.cellWord(root, 6);
    EXPECT_EQ(pool.cellWord(inner, 3), leaf);
    EXPECT_EQ(pool.read(root, 1, 4), (vector<int32_t>{11, 12, 13, 14}));
    EXPECT_EQ(pool.chain(root).size(), 4u);   // root, leaf, inner, leaf of 19
}

TEST(AreaTree, NeverWrittenSubtreesReadAsZerosButNotAtTheStart)
{
    Pool pool(10, 8, areatest::kTree);
    int32_t root = pool.take();
    pool.write(root, 1, iota(1, 6));
    m_a0put(pool.d(), pool.a(), root, 19, 19);   // depth 2, leaves for 1-6 and 19-24

    struct Case { int32_t p; int32_t n; vector<int32_t> words; };
    vector<int32_t> zeros12(12, 0);
    const Case cases[] = {
        {5, 4, {5, 6, 0, 0}},                         // into the empty leaf 7-12
        {7, 5, {}},                                   // starts inside it: nothing
        {13, 1, {}},
        {19, 3, {19, 0, 0}},
        {1, 19, [&] { auto v = iota(1, 6); v.insert(v.end(), zeros12.begin(), zeros12.end());
                      v.push_back(19); return v; }()},
        {24, 13, vector<int32_t>(13, 0)},             // leaf 19-24 ends, then a whole empty subtree
        {36, 2, {}},
        {109, 1, {}},                                 // beyond the reach of depth 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        EXPECT_EQ(pool.read(root, c.p, c.n), c.words);
    }
    // A read ends with the root's last slot.
    EXPECT_EQ(pool.read(root, 100, 50).size(), 0u);
    EXPECT_EQ(pool.read(root, 1, 500).size(), 108u);
}

TEST(AreaTree, FreeingTheRootFreesEveryCell)
{
    Pool pool(20, 8, areatest::kTree);
    int32_t root = pool.take();
    pool.write(root, 1, iota(1, 50));
    const auto cells = pool.chain(root);
    EXPECT_EQ(pool.cellWord(root, 5), cells.back());
    m_a0fa(pool.d(), pool.a(), root);
    EXPECT_EQ(pool.desc[2], static_cast<int32_t>(cells.size()));
    EXPECT_EQ(pool.desc[1] + pool.desc[2], 20);
}

TEST(AreaTree, ExhaustionFailsAndKeepsTheWordsWritten)
{
    Pool pool(2, 8, areatest::kTree);   // the root and one leaf
    int32_t root = pool.take();
    azerr = 0;
    EXPECT_EQ(pool.write(root, 1, iota(1, 10)), 1);
    EXPECT_EQ(azerr, 1);
    // Depth 1 with one leaf (positions 1-6); the second leaf could not be had.
    EXPECT_EQ(pool.cellWord(root, 4), 1);
    EXPECT_EQ(pool.read(root, 1, 10), (vector<int32_t>{1, 2, 3, 4, 5, 6, 0, 0, 0, 0}));
}

TEST(AreaTree, RandomRunsReadBackAsAPlainArray)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        Pool pool(2000, 9, areatest::kTree);   // 4 root slots, 7 words per cell
        int32_t root = pool.take();
        std::map<int32_t, int32_t> model;
        int32_t highest = 1;
        pool.write(root, 1, {1});
        model[1] = 1;
        for (int run = 0; run < 60; ++run) {
            int32_t p = 1 + static_cast<int32_t>(random() % 3000);
            int32_t n = 1 + static_cast<int32_t>(random() % 40);
            vector<int32_t> words(static_cast<size_t>(n));
            for (auto& w : words) w = static_cast<int32_t>(random());
            ASSERT_EQ(pool.write(root, p, words), 0);
            for (int32_t k = 0; k < n; ++k) model[p + k] = words[static_cast<size_t>(k)];
            highest = std::max(highest, p + n - 1);
        }
        auto all = pool.read(root, 1, highest);
        ASSERT_EQ(all.size(), static_cast<size_t>(highest));
        for (int32_t q = 1; q <= highest; ++q) {
            auto it = model.find(q);
            ASSERT_EQ(all[static_cast<size_t>(q - 1)], it == model.end() ? 0 : it->second) << q;
        }
    }
}
