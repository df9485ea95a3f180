// Quadtree: node choice on mid lines, root growth, full results, and every
// kind and precision against a plain scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "db/quadtree.h"

namespace quadtreetest {

using Item = std::vector<uint64_t>;

// Word 3 of an item, bytes 24 to 31, holds the address of the node it was filed under. memcpy
// reads it because the storage is typed as integers, and reading it through a pointer to void*
// would break the aliasing rules.
void* nodeOf(Item& item)
{
    void* p = nullptr;
    std::memcpy(&p, &item[3], sizeof p);
    return p;
}

TEST(Quadtree, MidLinePointStaysAtParentAndIsFound)
{
    const double box[4] = {0, 0, 1, 1};
    int32_t words = 0;
    KqTree* t = kqNew(3, box, 1, 0, 1, 0, 0, &words);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(words, 2 + 2 + 2);
    // The caller owns the storage of each item, sized by the word count that kqNew reports. kqAdd
    // files that very memory, so an item has to stay in place as long as the tree uses it.
    Item mid(static_cast<size_t>(words)), corner(static_cast<size_t>(words)), other(static_cast<size_t>(words));
    // x = 0.5 is the root's mid line, so pm belongs to neither half and stays at the root. Three
    // halvings of the unit square give cells 0.125 wide, and both (0.1, 0.1) and (0.12, 0.11) fall
    // in the lowest left one, hence the same node.
    const double pm[2] = {0.5, 0.3}, pc[2] = {0.1, 0.1}, po[2] = {0.12, 0.11};
    kqAdd(t, 1, 0, pm, mid.data());
    kqAdd(t, 2, 0, pc, corner.data());
    kqAdd(t, 3, 0, po, other.data());
    EXPECT_NE(nodeOf(mid), nodeOf(corner));
    EXPECT_EQ(nodeOf(corner), nodeOf(other));
    void* found[4];
    int32_t n = 0;
    const double touching[2] = {0.5, 0.3};
    ASSERT_EQ(kqGetZ(t, touching, found, 4, &n), 0);
    ASSERT_EQ(n, 1);
    // A hit is the address of the caller's item, not a copy of it.
    EXPECT_EQ(found[0], mid.data());
    kqFree(t);
}

TEST(Quadtree, RootGrowsLeftAndDown)
{
    const double box[4] = {0, 0, 1, 1};
    int32_t words = 0;
    KqTree* t = kqNew(0, box, 0, 0, 1, 0, 0, &words);
    Item a(static_cast<size_t>(words)), b(static_cast<size_t>(words));
    // pb lies left of and below the unit box. The root therefore doubles towards that side, from
    // 0..1 to -1..1 on both axes, and the old root becomes its upper right quarter, which takes
    // the depth from 0 to 1.
    const double pa[2] = {0.7, 0.7}, pb[2] = {-0.5, -0.5};
    kqAdd(t, 1, 0, pa, a.data());
    kqAdd(t, 2, 0, pb, b.data());
    double root[4];
    int32_t depth = 0;
    kv::db::kqRoot(t, root, &depth);
    EXPECT_EQ(std::vector<double>(root, root + 4), (std::vector<double>{-1, -1, 1, 1}));
    EXPECT_EQ(depth, 1);
    // The old root's point is still found below the new root.
    void* found[4];
    int32_t n = 0;
    const double q[2] = {0.7, 0.7};
    ASSERT_EQ(kqGetZ(t, q, found, 4, &n), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(found[0], a.data());
    // A query wholly outside the root: nothing, at once.
    const double far[2] = {5, 5};
    ASSERT_EQ(kqGetZ(t, far, found, 4, &n), 0);
    EXPECT_EQ(n, 0);
    // Coordinates that cannot be reached are not filed (and do not hang).
    Item c(static_cast<size_t>(words));
    // No amount of doubling brings a root around infinity, so growth has to be refused before it
    // starts. An unchanged depth of 1 shows that the root did not grow.
    const double bad[2] = {std::numeric_limits<double>::infinity(), 0};
    kqAdd(t, 3, 0, bad, c.data());
    kv::db::kqRoot(t, root, &depth);
    EXPECT_EQ(depth, 1);
    kqFree(t);
}

TEST(Quadtree, FullResultGivesOne)
{
    int32_t words = 0;
    KqTree* t = kqNew(2, nullptr, 0, 1, 0, 2, 0, &words);
    EXPECT_EQ(words, 4);
    std::vector<Item> items(3, Item(static_cast<size_t>(words)));
    // Float corners in the order x0, y0, x1, y1, as kind 2 expects when the tree is made without
    // doubles.
    const float boxes[3][4] = {{0.1f, 0.1f, 0.2f, 0.2f}, {0.4f, 0.4f, 0.6f, 0.6f}, {0.8f, 0.1f, 0.9f, 0.3f}};
    for (int i = 0; i < 3; ++i) kqAdd(t, 0, 100 + i, boxes[i], items[static_cast<size_t>(i)].data());
    const float all[4] = {-1, -1, 2, 2};
    void* found[3];
    int32_t n = -1;
    // Three boxes match but there is room for two: the status is 1 and the count keeps its -1, so
    // a caller must not read n after a full result.
    EXPECT_EQ(kqGetZ(t, all, found, 2, &n), 1);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(kqGetZ(t, all, found, 3, &n), 0);
    EXPECT_EQ(n, 3);
    // This tree files the third argument of kqAdd as a 64-bit value at the start of the item. The
    // order of hits is not assumed, so any of 100 to 102 passes.
    int64_t value = 0;
    std::memcpy(&value, found[0], 8);
    EXPECT_GE(value, 100);
    kqFree(t);
}

// Every kind, precision and storage against a plain scan.
TEST(Quadtree, AgreesWithPlainScan)
{
    struct Case {
        int32_t kind, doubles, byRef, depth;
    };
    // The fixed seed gives the same sequence in each run, so a failing query can be repeated.
    std::mt19937 rng(3);
    // Coordinates reach 3 while the starting box ends at 1, so the tree has to grow its root in
    // all directions during the filling.
    std::uniform_real_distribution<double> u(-3, 3);
    for (const Case c : {Case{0, 1, 0, 4}, Case{1, 0, 0, 3}, Case{2, 1, 1, 5}, Case{3, 0, 0, 2}, Case{3, 1, 1, 0}}) {
        const int per = c.kind <= 1 ? 2 : c.kind == 2 ? 4 : 6;
        const double box[4] = {-1, -1, 1, 1};
        int32_t words = 0;
        KqTree* t = kqNew(c.depth, box, 1, 0, c.doubles, c.kind, c.byRef, &words);
        std::vector<std::vector<double>> coords(400);
        // Keeps the packed bytes of each extent at a fixed address until kqFree, as a tree that
        // refers to coordinates instead of copying them requires.
        std::vector<std::vector<char>> raw(400);
        std::vector<Item> items(400, Item(static_cast<size_t>(words)));
        // The buffer has 8 bytes per number in either precision; floats sit 4 bytes apart and fill
        // only its first half.
        auto pack = [&](const std::vector<double>& v) {
            std::vector<char> out(v.size() * 8);
            for (size_t i = 0; i < v.size(); ++i) {
                if (c.doubles) std::memcpy(&out[8 * i], &v[i], 8);
                else {
                    const float f = static_cast<float>(v[i]);
                    std::memcpy(&out[4 * i], &f, 4);
                }
            }
            return out;
        };
        // The scan must compare the values the tree received. A float tree sees 0.1 as about
        // 0.1000000015, and on touching edges the unrounded number could give another answer.
        auto rounded = [&](double x) { return c.doubles ? x : static_cast<double>(static_cast<float>(x)); };
        // Brings each kind to x0, y0, x1, y1: a point repeats itself, and kind 3 skips its z
        // values at 2 and 5, so z plays no part in the expected hits.
        auto asBox = [&](const std::vector<double>& v) {
            std::array<double, 4> b{};
            if (c.kind <= 1) b = {v[0], v[1], v[0], v[1]};
            else if (c.kind == 2) b = {v[0], v[1], v[2], v[3]};
            else b = {v[0], v[1], v[3], v[4]};
            for (double& x : b) x = rounded(x);
            return b;
        };
        auto randomExtent = [&] {
            std::vector<double> v(static_cast<size_t>(per));
            for (double& x : v) x = u(rng);
            // Boxes need their lower corner first. Kind 2 is also shrunk to a tenth, so -1..2
            // becomes -1..-0.7 and a query hits some boxes rather than nearly all.
            if (c.kind == 2) {
                if (v[0] > v[2]) std::swap(v[0], v[2]);
                if (v[1] > v[3]) std::swap(v[1], v[3]);
                v[2] = v[0] + (v[2] - v[0]) * 0.1;
                v[3] = v[1] + (v[3] - v[1]) * 0.1;
            } else if (c.kind == 3) {
                if (v[0] > v[3]) std::swap(v[0], v[3]);
                if (v[1] > v[4]) std::swap(v[1], v[4]);
            }
            return v;
        };
        for (size_t i = 0; i < coords.size(); ++i) {
            coords[i] = randomExtent();
            raw[i] = pack(coords[i]);
            kqAdd(t, static_cast<int32_t>(i), 0, raw[i].data(), items[i].data());
        }
        for (int k = 0; k < 50; ++k) {
            std::vector<double> qv = randomExtent();
            if (c.kind <= 1) qv = {qv[0], qv[1]};
            // A random point almost never equals a stored one, so even queries reuse the k-th
            // stored point and have at least one hit, while odd ones mostly test the empty answer.
            std::vector<double> full = qv;
            if (c.kind <= 1) {
                // A point query: widen into a box of kind 2 is not possible,
                // so the query is the point itself plus a few exact hits.
                if (k % 2 == 0) full = {coords[static_cast<size_t>(k)][0], coords[static_cast<size_t>(k)][1]};
            }
            const std::vector<char> q = pack(full);
            const auto qb = asBox(full);
            std::vector<int32_t> expected;
            for (size_t i = 0; i < coords.size(); ++i) {
                const auto b = asBox(coords[i]);
                // Closed comparisons: boxes that merely touch count as hits, and this is also what
                // lets a point match itself.
                if (b[0] <= qb[2] && b[2] >= qb[0] && b[1] <= qb[3] && b[3] >= qb[1])
                    expected.push_back(static_cast<int32_t>(i));
            }
            std::vector<void*> found(coords.size());
            int32_t n = 0;
            ASSERT_EQ(kqGetZ(t, q.data(), found.data(), static_cast<int32_t>(found.size()), &n), 0);
            std::vector<int32_t> got;
            for (int32_t i = 0; i < n; ++i) {
                int32_t id = 0;
                std::memcpy(&id, found[static_cast<size_t>(i)], 4);
                got.push_back(id);
            }
            // The scan lists its ids in ascending order, the tree in an order of its own, so the
            // hits are sorted before comparing.
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, expected) << "kind " << c.kind << " query " << k;
        }
        kqFree(t);
    }
}

}  // namespace quadtreetest
