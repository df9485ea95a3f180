// The walks over a part figure's contents: the breadth-first listing by its
// cursor with the visited marks taken off on every path, the parts used,
// the elementary count and the boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include <cstring>

#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "parts/keys.h"
#include "kvtest/worklevels.h"
#include "parts_fixture.h"
#include "view/elembox.h"
#include "view/members.h"

namespace {

constexpr int32_t kContents = 8, kContainer = 7, kPlaces = 21, kPlacements = 20, kFigure = 5;

class Keys : public partstest::Drawing {
protected:
    static int32_t record()
    {
        int32_t r = 0;
        EXPECT_EQ(m_a4cd(&r), 0);
        return r;
    }
    static void contain(int32_t container, int32_t content) { m_a4l(container, kContents, content, kContainer); }
    // A part of n contents, each a plain record.
    static int32_t part(int32_t n, std::vector<int32_t>* contents = nullptr)
    {
        const int32_t p = record();
        for (int32_t i = 0; i < n; ++i) {
            const int32_t c = record();
            contain(p, c);
            if (contents) contents->push_back(c);
        }
        return p;
    }
    // A content that places the part through a figure of the code.
    static int32_t member(int32_t owner, int32_t placed, int32_t code, std::vector<int32_t> words = {})
    {
        const int32_t m = record(), f = record();
        m_a4pci2(f, code);
        for (size_t i = 0; i < words.size(); i += 2) m_a4pd(f, words[i], words[i + 1]);
        m_a4l(m, kFigure, f, 0);
        if (placed != 0) m_a4l(m, kPlaces, placed, kPlacements);
        contain(owner, m);
        return m;
    }
    static std::vector<int32_t> marks(const std::vector<int32_t>& records)
    {
        std::vector<int32_t> out;
        for (const int32_t r : records) out.push_back(m_a4gc(r, 4));
        return out;
    }
};

TEST_F(Keys, ManyContentsComeInBatchesByTheCursorWithEveryMarkTakenOff)
{
    std::vector<int32_t> contents;
    const int32_t p = part(25000, &contents);
    // Some slots hold owners of their own: each must come back exactly.
    m_a4pc(contents[7], 4, 123);
    const std::vector<int32_t> before = marks(contents);
    std::vector<int32_t> keys(10000), all;
    int32_t cursor = 0, count = 0;
    const std::pair<int32_t, int32_t> expected[] = {{10000, 10000}, {10000, 20000}, {5000, 0}};
    for (const auto& [n, next] : expected) {
        ASSERT_EQ(abgetk(p, keys.data(), 10000, &count, &cursor), 0);
        EXPECT_EQ(count, n);
        EXPECT_EQ(cursor, next);
        EXPECT_EQ(marks(contents), before);
        all.insert(all.end(), keys.begin(), keys.begin() + count);
    }
    EXPECT_EQ(all, contents);

    // The list cannot grow past its first 10000: 2, and no mark is left.
    {
        kv::WorkLevel hog("hog");
        int32_t left = 0, *taken = nullptr;
        m_adlwb(1, &left);
        ASSERT_EQ(m_adgwbi(left - 15000, &taken), 0);
        cursor = 0;
        EXPECT_EQ(abgetk(p, keys.data(), 10000, &count, &cursor), 2);
    }
    EXPECT_EQ(marks(contents), before);
}

TEST_F(Keys, ARecordReachedTwiceIsListedOnceAtItsFirstReach)
{
    const int32_t p = record(), a = record(), b = record(), c = record(), d = record();
    contain(p, a);
    contain(p, b);
    contain(a, c);
    contain(b, c);
    m_a4l(c, kContents, d, 0);
    int32_t keys[10], count = 0, cursor = 0;
    ASSERT_EQ(abgetk(p, keys, 10, &count, &cursor), 0);
    EXPECT_EQ(std::vector<int32_t>(keys, keys + count), (std::vector<int32_t>{a, b, c, d}));

    // Nothing contained: nothing listed, no count, no box.
    const int32_t empty = record();
    count = -1;
    cursor = 5;
    ASSERT_EQ(abgetk(empty, keys, 10, &count, &cursor), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(cursor, 0);
    int32_t total = -1;
    EXPECT_EQ(abgetkkn(empty, &total), 0);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(abgboxTwin(empty), 1);
    EXPECT_EQ(m_a4sf1(empty, 13), 0);
}

TEST_F(Keys, ElementaryCountOfPointAndCutMembers)
{
    const int32_t q = part(3);
    const int32_t f = record();
    member(f, q, 100);
    member(f, q, 158, {31, 2, 32, 4});  // the 3D form keeps its counts in words 31-32
    member(f, q, 132);                  // a pitch member adds nothing
    int32_t total = 0;
    ASSERT_EQ(abgetkkn(f, &total), 0);
    EXPECT_EQ(total, 3 + 3 * 2 * 4);

    // The 2D form keeps them in words 23-24; a cut without them is refused.
    const int32_t g = record();
    member(g, q, 10158, {23, 5, 24, 1});
    ASSERT_EQ(abgetkkn(g, &total), 0);
    EXPECT_EQ(total, 15);
    const int32_t h = record();
    member(h, q, 158, {31, 2});
    EXPECT_EQ(abgetkkn(h, &total), 2);
}

TEST_F(Keys, APartThatUsesItselfEndsEveryWalk)
{
    const int32_t p = part(2);
    member(p, p, 100);
    int32_t total = -1;
    EXPECT_EQ(abgetkkn(p, &total), 1);
    EXPECT_EQ(total, 2);  // the re-entered part adds nothing
    int32_t parts[4] = {}, count = 0;
    ASSERT_EQ(abgetkkb(p, parts, 4, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(parts[0], p);
}

TEST_F(Keys, PartsUsedAreListedOnceAndAFullListIsLeftAsItWas)
{
    const int32_t inner = part(1), q = record(), f = record();
    member(q, inner, 100);
    member(f, q, 100);
    member(f, q, 100);
    int32_t parts[4] = {}, count = 0;
    ASSERT_EQ(abgetkkb(f, parts, 4, &count), 0);
    EXPECT_EQ(std::vector<int32_t>(parts, parts + count), (std::vector<int32_t>{q, inner}));

    const int32_t other = part(1);
    parts[0] = other;
    count = 1;
    EXPECT_EQ(abgetkkb(f, parts, 1, &count), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(parts[0], other);
}

TEST_F(Keys, ThePartBoxIsTheUnionOfItsContentsAndIsStored)
{
    std::vector<int32_t> contents;
    const int32_t p = part(2, &contents);
    const double a[6] = {0, 0, 0, 1, 2, 3}, b[6] = {-4, 1, 1, 0.5, 5, 2};
    ASSERT_EQ(aqStoredBoxWrite(contents[0], a), 0);
    ASSERT_EQ(aqStoredBoxWrite(contents[1], b), 0);
    double box[6] = {};
    ASSERT_EQ(abgboxStored(p, box), 0);
    EXPECT_EQ(std::vector<double>(box, box + 6), (std::vector<double>{-4, 0, 0, 1, 5, 3}));
    EXPECT_EQ(abgboxTwin(p), 0);  // already stored

    // A part with a parameter record is never boxed from its contents.
    const int32_t q = part(0);
    contain(q, contents[0]);
    m_a4l(q, 11, record(), 0);
    EXPECT_EQ(abgboxTwin(q), 1);
    EXPECT_EQ(abgboxStored(q, box), 3);
}

// A chain of 200 parts, each holding a point member that places the next
// 20 along x, the last a segment from (0, 0) to (10, 0) (its box stored
// with it): the top part's box
// is made inside out with no work level per part (a level each would end
// the program after 50), and every part on the way gets its own.
TEST_F(Keys, TheBoxOfAChainOfNestedPartsIsMadeWithoutALevelPerPart)
{
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    auto ints = [](int32_t a, int32_t b) {
        double w = 0;
        const int32_t v[2] = {a, b};
        std::memcpy(&w, v, 8);
        return w;
    };
    auto holding = [&](int32_t owner, std::vector<double> stream) {
        // A member's figure is stored as its records, anything else as a stream.
        int32_t figure = 0, position = 0;
        const int32_t n = static_cast<int32_t>(stream.size());
        if (a7StreamHasMembers(stream.data(), n) != 0) {
            EXPECT_EQ(a7WriteMemberFigure(&figure, stream.data(), n), 0);
        } else {
            EXPECT_EQ(a7WriteFigure(&figure, stream.data(), n, &position), 0);
        }
        const int32_t m = record();
        m_a4l(m, kFigure, figure, 0);
        contain(owner, m);
        return m;
    };
    constexpr int32_t kChain = 200;
    std::vector<int32_t> chain;
    for (int32_t i = 0; i < kChain; ++i) chain.push_back(part(0));
    const double segment[6] = {0, 0, 0, 10, 0, 0};
    ASSERT_EQ(aqStoredBoxWrite(holding(chain.back(), {ints(5, 6), 0, 0, 0, 10, 0, 0}), segment), 0);
    for (int32_t i = kChain - 2; i >= 0; --i) {
        const int32_t m = holding(chain[size_t(i)], {ints(100, 16), ints(chain[size_t(i) + 1], 0), 20, 0, 0, 1, 0, 0, 0,
                                                     1, 0, 0, 0, 1, 1, 1, 1});
        m_a4l(m, kPlaces, chain[size_t(i) + 1], kPlacements);
    }
    const std::string levels = kvtest::openLevelNames();
    ASSERT_EQ(abgboxTwin(chain[0]), 0);
    EXPECT_EQ(kvtest::openLevelNames(), levels);
    double box[6] = {};
    ASSERT_EQ(abgboxStored(chain[0], box), 0);
    EXPECT_DOUBLE_EQ(box[0], 20.0 * (kChain - 1));
    EXPECT_DOUBLE_EQ(box[3], 20.0 * (kChain - 1) + 10);
    ASSERT_EQ(abgboxStored(chain[kChain / 2], box), 0);
    EXPECT_DOUBLE_EQ(box[0], 20.0 * (kChain / 2 - 1));

    // Two parts placing each other have no box, and say so.
    const int32_t a = part(0), b = part(0);
    m_a4l(holding(a, {ints(100, 16), ints(b, 0), 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1}), kPlaces, b,
          kPlacements);
    m_a4l(holding(b, {ints(100, 16), ints(a, 0), 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1}), kPlaces, a,
          kPlacements);
    EXPECT_EQ(abgboxTwin(a), 1);
    EXPECT_EQ(kvtest::openLevelNames(), levels);
}

TEST_F(Keys, PlacedPartsSubPartsAndTheDisplayViewSwap)
{
    const int32_t f = record(), q = part(1);
    const int32_t point = member(f, q, 100, {5, 77});
    const int32_t line = member(f, q, 5, {5, 77});
    const int32_t option = member(f, 0, 10115, {5, 78});
    EXPECT_EQ(abPlacedPartId(point), 77);
    EXPECT_EQ(abPlacedPartId(option), 78);
    EXPECT_EQ(abPlacedPartId(line), 0);
    EXPECT_EQ(abPlacedPartId(0), 0);
    // Filed from a stream: the composite holds the member's header and part
    // (the sheet's drawing frame was taken for no frame).
    const int32_t filed = member(f, 0, 10048, {5, 10100, 6, 9, 7, 79});
    const int32_t filedLine = member(f, 0, 48, {5, 5, 6, 9, 7, 79});
    EXPECT_EQ(abPlacedPartId(filed), 79);
    EXPECT_EQ(abPlacedPartId(filedLine), 0);
    EXPECT_EQ(abHasSubParts(point), 1);
    EXPECT_EQ(abHasSubParts(option), 0);
    int32_t found = 0;
    EXPECT_EQ(abInRangeTest(point, &found), 1);

    aoSetMemberViewFunc(5);
    int32_t previous = 0;
    EXPECT_EQ(abSwapDisplayView(1003, &previous), 0);
    EXPECT_EQ(previous, 5);
    EXPECT_EQ(aoGetMemberViewFunc(), 3);
    abSwapDisplayView(previous, &previous);
    EXPECT_EQ(aoGetMemberViewFunc(), 5);
}

}  // namespace
