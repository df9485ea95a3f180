// Sorts: order, companions, range stack, byte and tuple keys, tag sorts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <tuple>

#include "area/quicksort.h"
#include "hlwa4/sort.h"
#include "hlwaz/status.h"

using std::string;
using std::vector;

namespace {

// Checks the m_k0qs sorts and kv::area::quickSort on keys from seeded generators and on small
// hand-made arrays. Companions mostly start as 0, 1, 2 and so on, so after a sort each tells which
// place its key came from. Results are judged by order, by that pairing and by the companions
// still being a permutation. Where the placement of equal keys matters, plainSort supplies the
// exact outcome to compare with, and CountingOrder counts comparisons to bound the work. The
// stacks passed in hold ranges waiting to be sorted; one that is too small makes a sort return 1.
template <class T>
vector<T> randomKeys(uint32_t seed, int32_t n, int32_t spread)
{
    std::mt19937 random(seed);
    vector<T> keys(static_cast<size_t>(n));
    // The remainder is made signed before the shift, so that keys below zero come out right:
    // spread 3 gives -1, 0 and 1.
    for (auto& k : keys) k = static_cast<T>(static_cast<int32_t>(random() % spread) - spread / 2);
    return keys;
}

// Sorted keys, and every key still paired with its companion.
template <class K, class C>
void expectSortedPairs(vector<K> keysIn, vector<C> compIn, const vector<K>& keysOut, const vector<C>& compOut)
{
    ASSERT_TRUE(std::is_sorted(keysOut.begin(), keysOut.end()));
    // Equal keys may end in either order, so both lists of pairs are sorted before they are
    // compared; what is left to differ is a lost, doubled or mispaired element.
    vector<std::pair<K, C>> in;
    vector<std::pair<K, C>> out;
    for (size_t k = 0; k < keysIn.size(); ++k) in.emplace_back(keysIn[k], compIn[k]);
    for (size_t k = 0; k < keysOut.size(); ++k) out.emplace_back(keysOut[k], compOut[k]);
    std::sort(in.begin(), in.end());
    std::sort(out.begin(), out.end());
    EXPECT_EQ(in, out);
}

constexpr int32_t kSizes[] = {1, 2, 3, 5, 17, 100, 2000};

}  // namespace

TEST(Sort, NumbersWithCompanionsComeOutOrderedAndPaired)
{
    for (int32_t n : kSizes) {
        for (int32_t spread : {3, 1000}) {  // many equal keys, and few
            SCOPED_TRACE(std::to_string(n) + "/" + std::to_string(spread));
            vector<int32_t> stack(static_cast<size_t>(n));
            vector<int32_t> ids(static_cast<size_t>(n));
            for (int32_t k = 0; k < n; ++k) ids[static_cast<size_t>(k)] = k;
            vector<int64_t> ids8(ids.begin(), ids.end());

            auto i = randomKeys<int32_t>(n * 7u + spread, n, spread);
            auto i1 = i;
            auto c1 = ids;
            ASSERT_EQ(m_k0qsi1(i1.data(), c1.data(), n, stack.data(), n), 0);
            expectSortedPairs(i, ids, i1, c1);
            auto i2 = i;
            auto c2 = ids8;
            ASSERT_EQ(m_k0qsi1a(i2.data(), c2.data(), n, stack.data(), n), 0);
            expectSortedPairs(i, ids8, i2, c2);
            auto i3 = i;
            ASSERT_EQ(m_k0qsi(i3.data(), n, stack.data(), n), 0);
            EXPECT_EQ(i3, i1);

            auto d = randomKeys<double>(n * 11u + spread, n, spread);
            // Eighths are exact in double and in float, so the float copies below keep the same
            // order and the same equal keys.
            for (auto& x : d) x /= 8;
            auto d1 = d;
            auto dc1 = ids;
            ASSERT_EQ(m_k0qsd1(d1.data(), dc1.data(), n, stack.data(), n), 0);
            expectSortedPairs(d, ids, d1, dc1);
            auto d2 = d;
            vector<double> dc2(ids.begin(), ids.end());
            ASSERT_EQ(m_k0qsd1d(d2.data(), dc2.data(), n, stack.data(), n), 0);
            expectSortedPairs(d, vector<double>(ids.begin(), ids.end()), d2, dc2);
            auto d3 = d;
            auto dc3 = ids8;
            ASSERT_EQ(m_k0qsd1a(d3.data(), dc3.data(), n, stack.data(), n), 0);
            expectSortedPairs(d, ids8, d3, dc3);
            auto d4 = d;
            auto dc4 = ids;
            ASSERT_EQ(m_k0qsd1nw(d4.data(), dc4.data(), n), 0);
            expectSortedPairs(d, ids, d4, dc4);
            auto d5 = d;
            ASSERT_EQ(m_k0qsd(d5.data(), n, stack.data(), n), 0);
            EXPECT_EQ(d5, d1);

            vector<float> f(d.begin(), d.end());
            auto f1 = f;
            auto fc1 = ids;
            ASSERT_EQ(m_k0qsr1(f1.data(), fc1.data(), n, stack.data(), n), 0);
            expectSortedPairs(f, ids, f1, fc1);
            auto f2 = f;
            auto fc2 = ids8;
            ASSERT_EQ(m_k0qsr1a(f2.data(), fc2.data(), n, stack.data(), n), 0);
            expectSortedPairs(f, ids8, f2, fc2);
            auto f3 = f;
            ASSERT_EQ(m_k0qsr(f3.data(), n, stack.data(), n), 0);
            EXPECT_EQ(f3, f1);
        }
    }
}

TEST(Sort, EightByteKeysCompareUnsigned)
{
    const uint64_t top = uint64_t{1} << 63;
    // Read as signed, the keys with the top bit set would be negative and come first; unsigned
    // they follow 1, with ~0 last.
    vector<uint64_t> keys{~uint64_t{0}, 1, top, 0, top + 1, 1};
    vector<int32_t> comp{0, 1, 2, 3, 4, 5};
    vector<int64_t> comp8{10, 11, 12, 13, 14, 15};
    vector<int32_t> stack(6);
    auto k1 = keys;
    ASSERT_EQ(m_k0qsa1(k1.data(), comp.data(), 6, stack.data(), 6), 0);
    EXPECT_EQ(k1, (vector<uint64_t>{0, 1, 1, top, top + 1, ~uint64_t{0}}));
    expectSortedPairs(keys, vector<int32_t>{0, 1, 2, 3, 4, 5}, k1, comp);
    auto k2 = keys;
    ASSERT_EQ(m_k0qsa1a(k2.data(), comp8.data(), 6, stack.data(), 6), 0);
    expectSortedPairs(keys, vector<int64_t>{10, 11, 12, 13, 14, 15}, k2, comp8);
    auto k3 = keys;
    ASSERT_EQ(m_k0qsa(k3.data(), 6, stack.data(), 6), 0);
    EXPECT_EQ(k3, k1);
}

TEST(Sort, NothingToSortLeavesEverythingAlone)
{
    // Counts of 0 and below succeed without touching a stack, so a null one of size 0 is accepted.
    for (int32_t n : {0, -1}) {
        vector<int32_t> i{3, 2, 1};
        vector<double> d{3, 2, 1};
        vector<int32_t> comp{7, 8, 9};
        int32_t* noStack = nullptr;
        azerr = 0;
        EXPECT_EQ(m_k0qsi(i.data(), n, noStack, 0), 0);
        EXPECT_EQ(m_k0qsi1(i.data(), comp.data(), n, noStack, 0), 0);
        EXPECT_EQ(m_k0qsc(i.data(), 4, n, noStack, 0), 0);
        EXPECT_EQ(m_k0qsd1(d.data(), comp.data(), n, noStack, 0), 0);
        EXPECT_EQ(m_k0qsd1nw(d.data(), comp.data(), n), 0);
        EXPECT_EQ(m_k0qsd2(d.data(), comp.data(), n, noStack, 0), 0);
        int32_t fields[] = {1, 1};
        EXPECT_EQ(m_k0qsti(i.data(), 1, comp.data(), n, fields, 1, noStack, 0), 0);
        EXPECT_EQ(i, (vector<int32_t>{3, 2, 1}));
        EXPECT_EQ(d, (vector<double>{3, 2, 1}));
        EXPECT_EQ(comp, (vector<int32_t>{7, 8, 9}));
        EXPECT_EQ(azerr, 0);
    }
    int32_t one = 5;
    int32_t stack[1];
    EXPECT_EQ(m_k0qsi(&one, 1, stack, 1), 0);
    EXPECT_EQ(one, 5);
}

TEST(Sort, UpfrontStacksMustHoldNWordsBeforeAnythingMoves)
{
    vector<int32_t> keys{5, 4, 3, 2, 1};
    vector<int32_t> stack(4);
    azerr = 0;
    // Four words for five keys give status 1 before the first swap, so keys in falling order come
    // back as they were.
    EXPECT_EQ(m_k0qsi(keys.data(), 5, stack.data(), 4), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(keys, (vector<int32_t>{5, 4, 3, 2, 1}));
    vector<uint64_t> wide{5, 4, 3, 2, 1};
    EXPECT_EQ(m_k0qsa(wide.data(), 5, stack.data(), 4), 1);
    EXPECT_EQ(wide, (vector<uint64_t>{5, 4, 3, 2, 1}));
    char bytes[] = "edcba";
    EXPECT_EQ(m_k0qsc(bytes, 1, 5, stack.data(), 4), 1);
    EXPECT_STREQ(bytes, "edcba");
}

TEST(Sort, PerPushStacksFailOnlyWhenARangeMustWait)
{
    // Three elements never need a waiting range.
    vector<double> three{3, 1, 2};
    // Two sides of two or more elements each take at least four, so a partition of three keys
    // leaves no range to put aside and a null stack will do.
    EXPECT_EQ(m_k0qsd(three.data(), 3, nullptr, 0), 0);
    EXPECT_EQ(three, (vector<double>{1, 2, 3}));

    for (int32_t size : {0, 1, 2}) {
        SCOPED_TRACE(size);
        auto keys = randomKeys<double>(5, 500, 10000);
        vector<int32_t> comp(500);
        for (int32_t k = 0; k < 500; ++k) comp[static_cast<size_t>(k)] = k;
        auto sorted = keys;
        auto moved = comp;
        vector<int32_t> stack(static_cast<size_t>(std::max(size, 1)));
        azerr = 0;
        EXPECT_EQ(m_k0qsd1(sorted.data(), moved.data(), 500, stack.data(), size), 1);
        EXPECT_EQ(azerr, 1);
        // Partly sorted, but still the input with its companions.
        for (size_t k = 0; k < sorted.size(); ++k) EXPECT_EQ(sorted[k], keys[static_cast<size_t>(moved[k])]);
        // The loop above followed each key to its origin; sorting the companions then shows that
        // each number from 0 to 499 is still there once.
        std::sort(moved.begin(), moved.end());
        EXPECT_EQ(moved, comp);
    }
}

TEST(Sort, TheKeyArrayAsItsOwnCompanionIsSortedOnce)
{
    vector<int32_t> keys{4, -2, 9, 0, 4};
    vector<int32_t> stack(5);
    // With one array in both roles, a swap of keys followed by a swap of companions would put the
    // elements back, so they must be exchanged once.
    ASSERT_EQ(m_k0qsi1(keys.data(), keys.data(), 5, stack.data(), 5), 0);
    EXPECT_EQ(keys, (vector<int32_t>{-2, 0, 4, 4, 9}));
    vector<double> d{4, -2, 9, 0, 4};
    ASSERT_EQ(m_k0qsd1d(d.data(), d.data(), 5, stack.data(), 5), 0);
    EXPECT_EQ(d, (vector<double>{-2, 0, 4, 4, 9}));
}

TEST(Sort, NaNKeysStayInsideTheArray)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (uint32_t seed : {1u, 2u, 3u}) {
        // Ordered comparisons with NaN are false, so both scans stop at one and the order among
        // the keys is not promised. The checks ask that the keys are the same ones, each still
        // with its companion.
        auto keys = randomKeys<double>(seed, 300, 50);
        std::mt19937 random(seed);
        for (int k = 0; k < 60; ++k) keys[random() % 300] = nan;
        vector<int32_t> comp(300);
        for (int32_t k = 0; k < 300; ++k) comp[static_cast<size_t>(k)] = k;
        auto sorted = keys;
        vector<int32_t> stack(300);
        ASSERT_EQ(m_k0qsd1(sorted.data(), comp.data(), 300, stack.data(), 300), 0);
        for (size_t k = 0; k < sorted.size(); ++k) {
            const double in = keys[static_cast<size_t>(comp[k])];
            EXPECT_TRUE(sorted[k] == in || (std::isnan(sorted[k]) && std::isnan(in)));
        }
        std::sort(comp.begin(), comp.end());
        for (int32_t k = 0; k < 300; ++k) ASSERT_EQ(comp[static_cast<size_t>(k)], k);
    }
}

namespace {

// The plain partitioning of the sorts, written out again: middle pivot, Hoare
// scans, every range down to two elements partitioned, the smaller first.
// The sorts must leave keys and companions exactly where this leaves them,
// equal keys included, whatever shortcut they take.
template <class K, class C>
void plainSort(vector<K>& keys, vector<C>& comp)
{
    // Ranges still to be sorted, as first and last index; the one added last is taken up first.
    vector<std::pair<int32_t, int32_t>> waiting;
    int32_t first = 0, last = static_cast<int32_t>(keys.size()) - 1;
    if (last < 1) return;
    for (;;) {
        // Copied, because the swaps below may move the element it came from; the sum is taken in
        // 64 bits, so two large indexes cannot overflow.
        const K pivot = keys[static_cast<size_t>((int64_t{first} + last) / 2)];
        int32_t i = first, j = last;
        // Both scans stop at keys equal to the pivot, which keeps them inside the range and makes
        // equal keys swap. For 3, 1, 2 the pivot is 1: 3 and 1 change places, i ends at 1 and j at
        // 0, and 3, 2 on the right remains.
        for (;;) {
            while (keys[i] < pivot) ++i;
            while (pivot < keys[j]) --j;
            if (i >= j) break;
            std::swap(keys[i], keys[j]);
            std::swap(comp[i], comp[j]);
            ++i;
            --j;
        }
        // When the scans meet on one element, it equals the pivot or a NaN is involved, and it
        // belongs to neither side: 1, 2, 3 ends with i = j = 1 and sides of one element each.
        int32_t leftLast = j, rightFirst = i;
        if (i == j) leftLast = j - 1, rightFirst = i + 1;
        const int32_t left = leftLast - first + 1, right = last - rightFirst + 1;
        if (left >= 2 && right >= 2) {
            // The larger side waits, the right one on a tie, so at most about log2(n) ranges wait
            // at once. A range is stored before first or last changes, as its bounds are read from
            // them.
            if (left > right) waiting.emplace_back(first, leftLast), first = rightFirst;
            else waiting.emplace_back(rightFirst, last), last = leftLast;
        } else if (left >= 2) {
            last = leftLast;
        } else if (right >= 2) {
            first = rightFirst;
        } else {
            if (waiting.empty()) return;
            // back() refers into the vector, so the pair is copied out before it is removed.
            std::tie(first, last) = waiting.back();
            waiting.pop_back();
        }
    }
}

// Compares the bytes, since == would call -0 and 0 equal and a NaN unequal to itself.
template <class T>
bool sameBits(const vector<T>& a, const vector<T>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(T) * a.size()) == 0;
}

}  // namespace

// Runs of equal keys, short and past the longest finished in one step, mixed
// with NaN and with -0 beside 0 (equal, yet told apart by their bits).
TEST(Sort, EqualKeysEndWhereThePlainPartitioningPutsThem)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The remainder of the seed by 3 picks the spread: 2 gives keys nearly all different, 0 a
    // single value, and 1 a spread from 1 to n / 4 + 2, which for n = 300 is at most 77.
    for (uint32_t seed = 1; seed <= 12; ++seed)
        for (int32_t n : {2, 7, 63, 64, 65, 129, 300, 5000, 40000}) {
            SCOPED_TRACE(std::to_string(seed) + "/" + std::to_string(n));
            std::mt19937 random(seed * 131 + n);
            // Few distinct values (runs of every length, to all n at spread
            // 1), or keys nearly all different.
            const int32_t spread =
                seed % 3 == 2 ? 1000000000 : 1 + static_cast<int32_t>(random() % (seed % 3 == 0 ? 1 : n / 4 + 2));
            auto keys = randomKeys<double>(seed * 7 + n, n, spread);
            for (auto& k : keys) {
                // About half of the zeros turn into -0. Seeds 1, 5 and 9 add NaN as well, one seed
                // from each of the three groups of spread.
                const uint32_t r = random() % 40;
                if (k == 0 && r < 20) k = -0.0;
                if (seed % 4 == 1 && r == 39) k = nan;
            }
            vector<int32_t> ids(static_cast<size_t>(n));
            for (int32_t k = 0; k < n; ++k) ids[static_cast<size_t>(k)] = k;
            auto want = keys;
            auto wantIds = ids;
            plainSort(want, wantIds);
            // A stack of two words may run out, and then the outcome is not compared; when it
            // suffices, the placement must be the same as with n words.
            for (int32_t size : {n, 2}) {
                SCOPED_TRACE(size);
                vector<int32_t> stack(static_cast<size_t>(size));
                auto d = keys;
                auto c = ids;
                const int32_t s = m_k0qsd1(d.data(), c.data(), n, stack.data(), size);
                if (s != 0) continue;  // a small stack ran out, as the plain sort's would
                EXPECT_TRUE(sameBits(d, want));
                EXPECT_EQ(c, wantIds);
            }
            vector<int32_t> stack(static_cast<size_t>(n));
            // Doubles that differ may round to the same float, so the expected placement is worked
            // out afresh from the float keys.
            vector<float> f(keys.begin(), keys.end()), wantF = f;
            auto fc = ids, wantFc = ids;
            plainSort(wantF, wantFc);
            ASSERT_EQ(m_k0qsr1(f.data(), fc.data(), n, stack.data(), n), 0);
            EXPECT_TRUE(sameBits(f, wantF));
            EXPECT_EQ(fc, wantFc);
            vector<int32_t> i(static_cast<size_t>(n));
            for (int32_t k = 0; k < n; ++k) i[static_cast<size_t>(k)] = static_cast<int32_t>(random() % spread);
            auto wantI = i;
            auto wantIc = ids;
            plainSort(wantI, wantIc);
            auto i1 = i;
            auto c1 = ids;
            ASSERT_EQ(m_k0qsi1(i1.data(), c1.data(), n, stack.data(), n), 0);
            EXPECT_EQ(i1, wantI);
            EXPECT_EQ(c1, wantIc);
            vector<int64_t> wide(ids.begin(), ids.end()), wantWide = wide;
            auto i2 = i;
            auto wantI2 = i;
            plainSort(wantI2, wantWide);
            ASSERT_EQ(m_k0qsi1a(i2.data(), wide.data(), n, stack.data(), n), 0);
            EXPECT_EQ(wide, wantWide);
        }
}

TEST(Sort, TuplesOfDoublesAreLexicographic)
{
    for (uint32_t seed : {1u, 2u}) {
        std::mt19937 random(seed);
        const int32_t n = 400;
        // Four values per element allow 16 different pairs and three values 27 triples, so among
        // 400 items many agree in the first element and many are wholly equal.
        vector<double> pairs(2 * n);
        vector<double> triples(3 * n);
        for (auto& x : pairs) x = random() % 4;
        for (auto& x : triples) x = random() % 3 - 1.5;
        vector<int32_t> comp2(n);
        vector<int32_t> comp3(n);
        for (int32_t k = 0; k < n; ++k) comp2[static_cast<size_t>(k)] = comp3[static_cast<size_t>(k)] = k;
        auto p = pairs;
        auto t = triples;
        vector<int32_t> stack(64);
        ASSERT_EQ(m_k0qsd2(p.data(), comp2.data(), n, stack.data(), 64), 0);
        ASSERT_EQ(m_k0qsd3(t.data(), comp3.data(), n, stack.data(), 64), 0);
        for (int32_t k = 0; k < n; ++k) {
            const size_t a = static_cast<size_t>(k);
            const size_t from2 = static_cast<size_t>(comp2[a]);
            EXPECT_EQ(std::tie(p[2 * a], p[2 * a + 1]), std::tie(pairs[2 * from2], pairs[2 * from2 + 1]));
            const size_t from3 = static_cast<size_t>(comp3[a]);
            EXPECT_EQ(std::tie(t[3 * a], t[3 * a + 1], t[3 * a + 2]),
                      std::tie(triples[3 * from3], triples[3 * from3 + 1], triples[3 * from3 + 2]));
            if (k == 0) continue;
            EXPECT_LE(std::tie(p[2 * a - 2], p[2 * a - 1]), std::tie(p[2 * a], p[2 * a + 1]));
            EXPECT_LE(std::tie(t[3 * a - 3], t[3 * a - 2], t[3 * a - 1]),
                      std::tie(t[3 * a], t[3 * a + 1], t[3 * a + 2]));
        }
        // The companion is optional.
        auto again = pairs;
        ASSERT_EQ(m_k0qsd2(again.data(), nullptr, n, stack.data(), 64), 0);
        EXPECT_EQ(again, p);
    }
}

TEST(Sort, WideItemsCompareAsByteStrings)
{
    // Little-endian 256 begins with byte 0, so it comes before 1 and 2.
    vector<uint64_t> one{1, 256, 2, 0x0100000000000001ull};
    vector<int32_t> comp{0, 1, 2, 3};
    vector<int32_t> stack(8);
    // The width counts eight-byte words, here one. The last key starts with byte 1, as the key 1
    // does, and its eighth byte is 1 where that of the key 1 is 0, so it comes between 1 and 2.
    ASSERT_EQ(m_k0qsdn_0(one.data(), 1, comp.data(), 4, stack.data(), 8), 0);
    EXPECT_EQ(one, (vector<uint64_t>{256, 1, 0x0100000000000001ull, 2}));
    EXPECT_EQ(comp, (vector<int32_t>{1, 0, 3, 2}));

    std::mt19937 random(9);
    stack.resize(64);
    for (int32_t m : {6, 3, 40}) {
        SCOPED_TRACE(m);
        const int32_t n = 200;
        const size_t width = 8 * static_cast<size_t>(m);
        vector<unsigned char> items(width * n);
        for (auto& b : items) b = static_cast<unsigned char>(random() % 3);  // long common prefixes
        auto sorted = items;
        vector<int32_t> ids(n);
        for (int32_t k = 0; k < n; ++k) ids[static_cast<size_t>(k)] = k;
        const int32_t status = m == 6 ? m_k0qsd6_0(sorted.data(), ids.data(), n, stack.data(), 64)
                                      : m_k0qsdn_0(sorted.data(), m, ids.data(), n, stack.data(), 64);
        ASSERT_EQ(status, 0);
        for (int32_t k = 0; k < n; ++k) {
            const unsigned char* at = sorted.data() + width * k;
            EXPECT_EQ(std::memcmp(at, items.data() + width * ids[static_cast<size_t>(k)], width), 0);
            if (k > 0) {
                EXPECT_LE(std::memcmp(at - width, at, width), 0);
            }
        }
    }
}

TEST(Sort, AddressedItemsAreOrderedByTheirFirstDouble)
{
    double items[][2] = {{3, 0}, {-1, 0}, {2, 0}, {-1, 5}, {0, 0}};
    vector<void*> addresses;
    for (auto& item : items) addresses.push_back(item);
    vector<int64_t> first{0, 1, 2, 3, 4};
    vector<double> second{0, 10, 20, 30, 40};
    vector<int32_t> stack(8);
    // The items themselves stay where they are; their addresses and the companions move. The two
    // equal keys, -1, must also end in the same order from both sorts, as the results are compared
    // element by element.
    auto one = addresses;
    auto comp = first;
    ASSERT_EQ(m_k0qsbox1a(one.data(), comp.data(), 5, stack.data(), 8), 0);
    ASSERT_EQ(m_k0qsbox2a(addresses.data(), first.data(), second.data(), 5, stack.data(), 8), 0);
    EXPECT_EQ(one, addresses);
    EXPECT_EQ(comp, first);
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(addresses[k], static_cast<void*>(items[first[k]]));
        EXPECT_EQ(second[k], 10.0 * static_cast<double>(first[k]));
    }
    EXPECT_EQ(*static_cast<double*>(addresses[4]), 3);
    EXPECT_EQ(*static_cast<double*>(addresses[2]), 0);
}

TEST(Sort, CompositeKeyPutsLargerFloatsFirst)
{
    vector<float> f{1, 2, 2, 2, 1, 3};
    vector<int32_t> i{0, 5, 3, 3, 0, -9};
    vector<double> d{0, 0, 9, 1, -1, 0};
    vector<int32_t> comp{0, 1, 2, 3, 4, 5};
    vector<int32_t> stack(8);
    // Larger f goes first, then smaller i, then smaller d. Item 5 leads with f = 3. Of those with
    // f = 2, items 3 and 2 share i = 3 and d puts 1 before 9, then item 1 follows with i = 5.
    // Items 4 and 0 agree in f and i, so d = -1 goes first.
    ASSERT_EQ(m_k0qss1(f.data(), i.data(), d.data(), comp.data(), 6, stack.data(), 8), 0);
    EXPECT_EQ(comp, (vector<int32_t>{5, 3, 2, 1, 4, 0}));
    EXPECT_EQ(f, (vector<float>{3, 2, 2, 2, 1, 1}));
    EXPECT_EQ(i, (vector<int32_t>{-9, 3, 3, 5, 0, 0}));
    EXPECT_EQ(d, (vector<double>{0, 1, 9, 0, -1, 0}));
}

TEST(Sort, FixedByteKeysCompareUnsignedAndStopAboveOneHundred)
{
    // One literal per key, since a hex escape takes in as many hex digits as follow it and would
    // swallow the letters of the next key.
    char keys[] = "cab"
                  "abc"
                  "\xff\x01\x01"
                  "abb"
                  "abc";
    vector<int32_t> stack(5);
    // The bytes count as unsigned: 0xff is 255 and goes last, where a signed char would make it -1
    // and put it first.
    ASSERT_EQ(m_k0qsc(keys, 3, 5, stack.data(), 5), 0);
    EXPECT_EQ(string(keys, 15), string("abb"
                                       "abc"
                                       "abc"
                                       "cab"
                                       "\xff\x01\x01",
                                       15));

    // Three keys that differ in their first byte, the largest in front. At 101 bytes the call
    // returns 2 and moves nothing; at 100 it sorts, and the 9 goes to the third key, at byte 2 *
    // 100.
    vector<unsigned char> wide(101 * 3, 1);
    wide[0] = 9;
    azerr = 0;
    EXPECT_EQ(m_k0qsc(wide.data(), 101, 3, stack.data(), 5), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(wide[0], 9);
    vector<unsigned char> hundred(100 * 3, 1);
    hundred[0] = 9;
    EXPECT_EQ(m_k0qsc(hundred.data(), 100, 3, stack.data(), 5), 0);
    EXPECT_EQ(hundred[200], 9);
}

TEST(Sort, SequencesByAddressPutPrefixesFirstAndEmptiesLast)
{
    const char* strings[] = {"b", "", "ab", "a", "abc", "", "\xff"};
    vector<int32_t> lengths{1, 0, 2, 1, 3, 0, 1};
    vector<int32_t> comp{0, 1, 2, 3, 4, 5, 6};
    vector<int32_t> stack(8);
    // The lengths move along with the addresses, and the strings built below rely on that. A
    // length of 0 sorts after the rest, not in front as the prefix rule alone would put it.
    ASSERT_EQ(m_k0qstca(strings, lengths.data(), comp.data(), 7, stack.data(), 8), 0);
    vector<string> got;
    for (size_t k = 0; k < 7; ++k) got.emplace_back(strings[k], static_cast<size_t>(lengths[k]));
    EXPECT_EQ(got, (vector<string>{"a", "ab", "abc", "b", "\xff", "", ""}));
    EXPECT_EQ(vector<int32_t>(comp.begin(), comp.begin() + 5), (vector<int32_t>{3, 2, 4, 0, 6}));

    // Two-byte string, its one-byte prefix, an empty one.
    const char* three[] = {"xy", "x", ""};
    vector<int32_t> threeLengths{2, 1, 0};
    ASSERT_EQ(m_k0qstca(three, threeLengths.data(), nullptr, 3, stack.data(), 8), 0);
    EXPECT_EQ(threeLengths, (vector<int32_t>{1, 2, 0}));

    const int32_t v1[] = {-1};
    const int32_t v2[] = {0, 5};
    const int32_t v3[] = {0};
    const int32_t v4[] = {-1, 2};
    const int32_t* vectors[] = {v1, nullptr, v2, v3, v4};
    vector<int32_t> vlengths{1, 0, 2, 1, 2};
    // Elements compare as signed, so both vectors that begin with -1 precede those with 0, the
    // shorter first each time; the null address has length 0 and goes last.
    ASSERT_EQ(m_k0qstia(vectors, vlengths.data(), nullptr, 5, stack.data(), 8), 0);
    EXPECT_EQ((vector<const int32_t*>(vectors, vectors + 5)), (vector<const int32_t*>{v1, v4, v3, v2, nullptr}));
}

namespace {

// Runs one tag sort over records of L elements and returns the index it put in order; the records
// are const and stay in place. Index entries are record numbers from 1. fields holds pairs of
// first element, counted from 1, and number of elements, so {1, 1, 3, 1} means element 1, then
// element 3, and the count passed on is half the vector's size.
template <class T>
vector<int32_t> tagOrder(int32_t (*sort)(const T*, int32_t, int32_t*, int32_t, const int32_t*, int32_t, int32_t*,
                                         int32_t),
                         const vector<T>& records, int32_t L, vector<int32_t> fields)
{
    const int32_t n = static_cast<int32_t>(records.size()) / L;
    vector<int32_t> index(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) index[static_cast<size_t>(k)] = k + 1;
    vector<int32_t> stack(64);
    EXPECT_EQ(sort(records.data(), L, index.data(), n, fields.data(), static_cast<int32_t>(fields.size() / 2),
                   stack.data(), 64),
              0);
    return index;
}

// Gives m_k0qstc the exact parameter types that tagOrder's function pointer asks for: arguments
// convert in a call, but a function pointer does not convert to one with other parameters.
int32_t byteTagSort(const unsigned char* records, int32_t L, int32_t* index, int32_t n, const int32_t* fields,
                    int32_t count, int32_t* stack, int32_t size)
{
    return m_k0qstc(records, L, index, n, fields, count, stack, size);
}

}  // namespace

TEST(Sort, TagSortsOrderRecordsFieldByField)
{
    // Records of three: (2, -1, 7), (1, 9, 9), (2, -5, 0), (1, 9, 8). The fields {1, 1, 3, 1} put
    // those starting with 1 first, then 8 before 9 and 0 before 7: records 4, 2, 3, 1.
    const vector<int32_t> ints{2, -1, 7, 1, 9, 9, 2, -5, 0, 1, 9, 8};
    struct Case {
        vector<int32_t> fields;
        vector<int32_t> order;
    };
    const Case cases[] = {
        {{1, 1, 3, 1}, {4, 2, 3, 1}}, {{3, 1}, {3, 1, 4, 2}}, {{2, 2}, {3, 1, 4, 2}},
        {{1, 3}, {4, 2, 3, 1}},       {{2, 9}, {3, 1, 4, 2}},  // clipped to the record's elements 2 and 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields.size());
        EXPECT_EQ(tagOrder<int32_t>(m_k0qsti, ints, 3, c.fields), c.order);
        vector<double> doubles(ints.begin(), ints.end());
        EXPECT_EQ(tagOrder<double>(m_k0qstd, doubles, 3, c.fields), c.order);
        vector<float> floats(ints.begin(), ints.end());
        EXPECT_EQ(tagOrder<float>(m_k0qstr, floats, 3, c.fields), c.order);
    }
    // The first element that differs decides, even when a later one is smaller.
    const vector<double> pairs{1, 5, 2, 0, 1, 3};
    EXPECT_EQ(tagOrder<double>(m_k0qstd, pairs, 2, {1, 2}), (vector<int32_t>{3, 1, 2}));
    EXPECT_EQ(tagOrder<double>(m_k0qstd, pairs, 2, {1, 1, 2, 1}), (vector<int32_t>{3, 1, 2}));
}

TEST(Sort, ByteTagSortComparesTheWholeField)
{
    // The first three records differ in byte 12 alone, so a compare that ended earlier would find
    // them equal; there A < B < 0x80 as unsigned bytes. With byte 12 as the first field, record 4
    // leads with its 1.
    const string text = "AAAAAAAAAAAB"
                        "AAAAAAAAAAAA"
                        "AAAAAAAAAAA\x80"
                        "BAAAAAAAAAA\x01";
    const vector<unsigned char> records(text.begin(), text.end());
    EXPECT_EQ(tagOrder<unsigned char>(byteTagSort, records, 12, {1, 12}), (vector<int32_t>{2, 1, 3, 4}));
    EXPECT_EQ(tagOrder<unsigned char>(byteTagSort, records, 12, {12, 1, 1, 1}), (vector<int32_t>{4, 2, 1, 3}));
}

TEST(Sort, TagSortsAgreeWithALexicographicOracle)
{
    std::mt19937 random(4);
    const int32_t L = 5;
    const int32_t n = 600;
    vector<double> records(static_cast<size_t>(L * n));
    for (auto& x : records) x = random() % 3;
    // Elements 4 and 5, then element 1; key below picks the same three, counted from 0.
    const vector<int32_t> fields{4, 2, 1, 1};
    auto order = tagOrder<double>(m_k0qstd, records, L, fields);
    auto key = [&](int32_t r) {
        const double* at = records.data() + (r - 1) * L;
        return std::make_tuple(at[3], at[4], at[0]);
    };
    // Each record number must occur once; the order check alone would also pass for an index that
    // repeats a record.
    vector<int32_t> sortedIndex = order;
    std::sort(sortedIndex.begin(), sortedIndex.end());
    for (int32_t k = 0; k < n; ++k) ASSERT_EQ(sortedIndex[static_cast<size_t>(k)], k + 1);
    for (size_t k = 1; k < order.size(); ++k) EXPECT_LE(key(order[k - 1]), key(order[k]));
}

TEST(Sort, TagSortsRefuseRecordsLongerThanOneHundred)
{
    vector<int32_t> records(101 * 2, 0);
    vector<int32_t> index{2, 1};
    int32_t fields[] = {1, 1};
    vector<int32_t> stack(4);
    // The length is checked ahead of the count, so 101 elements give 2 even with no records to
    // sort.
    for (int32_t n : {2, 0}) {
        azerr = 0;
        EXPECT_EQ(m_k0qsti(records.data(), 101, index.data(), n, fields, 1, stack.data(), 4), 2);
        EXPECT_EQ(azerr, 2);
        EXPECT_EQ(m_k0qstc(records.data(), 101, index.data(), n, fields, 1, stack.data(), 4), 2);
    }
    EXPECT_EQ(index, (vector<int32_t>{2, 1}));
}

namespace {

// Keys the sort partitions, counting what it asks of them.
struct CountingOrder {
    // Keys, ids and the count are reached through pointers, so the compares can be const and still
    // count, and the test finds the results in its own variables.
    vector<int64_t>* keys;
    vector<int32_t>* ids;
    int64_t* asked;
    int64_t pivot = 0;
    // The adversary: a key still open ("gas", kOpen) is set when it becomes
    // a pivot, below every open key, so that each pivot is the least left.
    int64_t* nextKey = nullptr;
    static constexpr int64_t kOpen = std::numeric_limits<int64_t>::max();

    // Gives an open key its value at the moment it is chosen. nextKey counts up, so a key set
    // later is larger than those set before, and the answers already given about it while open
    // stay true.
    void takePivot(int32_t k)
    {
        if (nextKey && (*keys)[k] == kOpen) (*keys)[k] = (*nextKey)++;
        pivot = (*keys)[k];
    }
    bool beforePivot(int32_t i) const { return ++*asked, (*keys)[i] < pivot; }
    bool afterPivot(int32_t j) const { return ++*asked, pivot < (*keys)[j]; }
    void swap(int32_t i, int32_t j)
    {
        std::swap((*keys)[i], (*keys)[j]);
        std::swap((*ids)[i], (*ids)[j]);
    }
};

// Orders of keys on which a middle pivot is near the least or the greatest
// of its range again and again.
vector<int64_t> organPipe(int32_t n)
{
    vector<int64_t> keys(static_cast<size_t>(n));
    // n = 6 gives 0, 1, 2, 2, 1, 0, with the greatest keys at the middle, where the pivot is
    // taken.
    for (int32_t k = 0; k < n; ++k) keys[static_cast<size_t>(k)] = std::min(k, n - 1 - k);
    return keys;
}

// Interleaves as many rising sequences as run says, starting 1000 apart: run 2 gives 0, 1000, 1,
// 1001, 2. A sequence longer than 1000 reaches into the next one's values, so with n = 20000 and
// run 2 some keys occur twice.
vector<int64_t> presortedRuns(int32_t n, int32_t run)
{
    vector<int64_t> keys(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) keys[static_cast<size_t>(k)] = k % run * 1000 + k / run;
    return keys;
}

}  // namespace

// Whatever the order of the keys, the sort asks no more than a small
// multiple of n log2(n) comparisons and still sorts with its companions.
TEST(Sort, NoOrderOfKeysCostsMoreThanNLogN)
{
    constexpr int32_t n = 20000;
    // 16 * 20000 * 15 is 4.8 million, while splitting off one key at a time would need about n * n
    // / 2, or 200 million.
    const int64_t bound = 16 * int64_t{n} * 15;  // log2(20000) < 15
    std::mt19937 random(5);
    vector<int64_t> shuffled(static_cast<size_t>(n));
    for (auto& k : shuffled) k = random() % 50;
    vector<int64_t> ascending(static_cast<size_t>(n)), descending(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) ascending[k] = k, descending[k] = n - k;
    const vector<int64_t> adversary(static_cast<size_t>(n), CountingOrder::kOpen);
    struct Case {
        const char* name;
        vector<int64_t> keys;
    };
    const Case cases[] = {
        {"ascending", ascending},     {"descending", descending},         {"few values", shuffled},
        {"organ pipe", organPipe(n)}, {"runs of 2", presortedRuns(n, 2)}, {"runs of 7", presortedRuns(n, 7)},
        {"adversary", adversary}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vector<int64_t> keys = c.keys;
        vector<int32_t> ids(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) ids[static_cast<size_t>(k)] = k;
        int64_t asked = 0, nextKey = 0;
        CountingOrder order{&keys, &ids, &asked};
        // The adversary is known by its place, cases[6]; a case added ahead of it needs this index
        // changed.
        if (&c == &cases[6]) order.nextKey = &nextKey;
        vector<int32_t> stack(64);
        ASSERT_EQ(kv::area::quickSort(order, n, stack.data(), 64), 0);
        EXPECT_LE(asked, bound);
        // What the adversary set is the input it answered for.
        vector<int64_t> input = c.keys;
        // ids[k] tells where key k stood at the start, so values set while sorting are put back
        // there; the other cases have no open key and keep their input.
        for (int32_t k = 0; k < n; ++k) {
            if (input[ids[k]] == CountingOrder::kOpen) input[ids[k]] = keys[k];
        }
        ASSERT_TRUE(std::is_sorted(keys.begin(), keys.end()));
        for (int32_t k = 0; k < n; ++k) ASSERT_EQ(keys[k], input[ids[k]]);
        std::sort(ids.begin(), ids.end());
        for (int32_t k = 0; k < n; ++k) ASSERT_EQ(ids[k], k);
    }
}

// Past the budget the ranges are heap sorted through each sort's own order:
// keys by value, items by place, composite and tag keys field by field.
TEST(Sort, OrdersThatDefeatTheMiddlePivotSortInEverySort)
{
    constexpr int32_t n = 6000;
    const vector<int64_t> pipe = organPipe(n);
    vector<int32_t> stack(n);
    vector<int32_t> ids(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) ids[static_cast<size_t>(k)] = k;

    vector<double> keys(pipe.begin(), pipe.end());
    vector<int32_t> comp = ids;
    ASSERT_EQ(m_k0qsd1(keys.data(), comp.data(), n, stack.data(), n), 0);
    expectSortedPairs(vector<double>(pipe.begin(), pipe.end()), ids, keys, comp);

    // Pairs (pipe, k % 3): the second decides among equal first ones.
    vector<double> items;
    for (int32_t k = 0; k < n; ++k) items.push_back(pipe[k]), items.push_back(k % 3);
    const vector<double> itemsIn = items;
    comp = ids;
    ASSERT_EQ(m_k0qsd2(items.data(), comp.data(), n, stack.data(), n), 0);
    for (int32_t k = 0; k < n; ++k) {
        ASSERT_EQ(items[2 * k], itemsIn[2 * comp[k]]);
        ASSERT_EQ(items[2 * k + 1], itemsIn[2 * comp[k] + 1]);
        if (k > 0) {
            ASSERT_TRUE(std::make_pair(items[2 * k - 2], items[2 * k - 1]) <=
                        std::make_pair(items[2 * k], items[2 * k + 1]));
        }
    }

    vector<float> f(static_cast<size_t>(n));
    vector<int32_t> i(pipe.begin(), pipe.end());
    vector<double> d(static_cast<size_t>(n));
    // The pipe holds the same value at k and at 5999 - k, and one of these is even and the other
    // odd, so f differs between them. No two keys are equal, and the check below can ask for
    // strict order. It negates f because larger ones come first.
    for (int32_t k = 0; k < n; ++k) f[k] = static_cast<float>(k % 2), d[k] = -k;
    const vector<int32_t> iIn = i;
    comp = ids;
    ASSERT_EQ(m_k0qss1(f.data(), i.data(), d.data(), comp.data(), n, stack.data(), n), 0);
    for (int32_t k = 1; k < n; ++k)
        ASSERT_TRUE(std::make_tuple(-f[k - 1], i[k - 1], d[k - 1]) < std::make_tuple(-f[k], i[k], d[k]));
    for (int32_t k = 0; k < n; ++k) ASSERT_EQ(i[k], iIn[comp[k]]);

    // Records of one element, which stay in place; index holds record numbers from 1, hence the 1
    // taken off in the check.
    vector<int32_t> records(pipe.begin(), pipe.end());
    vector<int32_t> index(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) index[k] = k + 1;
    const vector<int32_t> fields{1, 1};
    ASSERT_EQ(m_k0qsti(records.data(), 1, index.data(), n, fields.data(), 1, stack.data(), n), 0);
    for (int32_t k = 1; k < n; ++k) ASSERT_LE(records[index[k - 1] - 1], records[index[k] - 1]);
    vector<int32_t> seen = index;
    std::sort(seen.begin(), seen.end());
    for (int32_t k = 0; k < n; ++k) ASSERT_EQ(seen[k], k + 1);
}
