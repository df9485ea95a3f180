// Crossings and cutting of segment lists, and shared ids of collinear
// point lists.
#include <vector>

#include <gtest/gtest.h>

#include "../support/workmem.h"
#include "hlwa6/segset.h"
#include "hlwaz/status.h"

namespace t_segment_cutseg_test {

namespace {

using a6test::ExhaustedWords;
using a6test::WorkMemory;
using Doubles = std::vector<double>;
using Ints = std::vector<int32_t>;

// Checks how lists of segments are crossed and cut inside a box, and how two collinear point lists
// come to share points and ids. Lists are flat arrays whose lengths count doubles, four to a
// segment, which is why this helper returns the raw vector size. Output buffers are prefilled with
// -1, and the count that comes back tells how much of them is valid. Each routine is also run with
// too little room, to fix the status it returns and what it has written by then.
int32_t length(const Doubles& d) { return static_cast<int32_t>(d.size()); }

TEST(SegmentSetCrossings, PointsWithBothOffsets)
{
    const double box[4] = {0, 0, 10, 10};
    struct Case {
        const char* name;
        Doubles a, b;
        Doubles points;
        // Offsets are where a segment begins in its list, counted in doubles, so the second
        // segment of A is 4, not 1.
        Ints offsetsA, offsetsB;
    };
    // Both the segments and the crossings are held to the box: y = x meets x = 15 at (15, 15),
    // outside the 10 by 10 box, and is dropped.
    const Case cases[] = {
        {"two diagonals over one vertical", {0, 0, 10, 10, 0, 10, 10, 0}, {5, 0, 5, 10},
         {5, 5, 5, 5}, {0, 4}, {0, 0}},
        {"ends touching count", {0, 0, 10, 0}, {3, 0, 3, 5, 7, 5, 7, 0}, {3, 0, 7, 0},
         {0, 0}, {0, 4}},
        {"crossing outside the box", {0, 0, 20, 20}, {15, 0, 15, 30}, {}, {}, {}},
        {"segment of A outside the box", {20, 0, 30, 10}, {25, 0, 25, 10}, {}, {}, {}},
        {"collinear overlap gives nothing", {0, 5, 10, 5}, {2, 5, 8, 5}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        // Room for four points: the capacity argument counts points, so the point buffer holds
        // twice that many doubles.
        Doubles points(8, -1);
        Ints offsetsA(4, -1), offsetsB(4, -1);
        int32_t n = -1;
        EXPECT_EQ(m_a6bcrb(box, c.a.data(), length(c.a), c.b.data(), length(c.b), points.data(),
                           offsetsA.data(), offsetsB.data(), 4, &n),
                  0)
            << c.name;
        // ASSERT rather than EXPECT, because the ranges below are built from n and a wrong count
        // could run past the buffers.
        ASSERT_EQ(n, static_cast<int32_t>(c.offsetsA.size())) << c.name;
        EXPECT_EQ(Doubles(points.begin(), points.begin() + 2 * n), c.points) << c.name;
        EXPECT_EQ(Ints(offsetsA.begin(), offsetsA.begin() + n), c.offsetsA) << c.name;
        EXPECT_EQ(Ints(offsetsB.begin(), offsetsB.begin() + n), c.offsetsB) << c.name;
    }
    // Full: the points found so far stay, with their count.
    const Doubles a = {0, 0, 10, 10, 0, 10, 10, 0}, b = {5, 0, 5, 10};
    // Exactly one point fits, while the two diagonals give two crossings.
    Doubles points(2, -1);
    Ints oa(1), ob(1);
    int32_t n = -1;
    azerr = 0;
    EXPECT_EQ(m_a6bcrb(box, a.data(), 8, b.data(), 4, points.data(), oa.data(), ob.data(), 1, &n),
              1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(azerr, 1);
    // With no capacity at all the call still reports full, with a count of 0.
    EXPECT_EQ(m_a6bcrb(box, a.data(), 8, b.data(), 4, points.data(), oa.data(), ob.data(), 0, &n),
              1);
    EXPECT_EQ(n, 0);
}

TEST_F(WorkMemory, CuttingBetweenCrossings)
{
    const double box[4] = {0, 0, 10, 10};
    struct Case {
        const char* name;
        Doubles a, b;
        Doubles pieces;
    };
    // Pieces run from one crossing to the next, so the stretches before the first and after the
    // last are dropped: crossings at x = 2, 5 and 8 leave 2-5 and 5-8. Pieces of A come first,
    // then those of B, where a line with a single crossing gives none. Horizontal lines are taken
    // left to right and vertical ones from the top down, whatever their given direction.
    const Case cases[] = {
        // A is taken from left to right; each line of B crosses it once.
        {"one line across three", {10, 5, 0, 5}, {2, 0, 2, 10, 5, 0, 5, 10, 8, 0, 8, 10},
         {2, 5, 5, 5, 5, 5, 8, 5}},
        // A frame's sides and a middle line: the ends on the other list's
        // lines are crossings, so every line is covered from end to end.
        {"a frame",
         {0, 0, 10, 0, 0, 10, 10, 10},
         {0, 0, 0, 10, 10, 0, 10, 10, 5, 0, 5, 10},
         {0, 0, 5, 0, 5, 0, 10, 0, 0, 10, 5, 10, 5, 10, 10, 10,
          0, 10, 0, 0, 10, 10, 10, 0, 5, 10, 5, 0}},
        {"nothing inside the box", {20, 5, 30, 5}, {25, 0, 25, 10}, {}},
    };
    for (const auto& c : cases) {
        Doubles pieces(40, -1);
        int32_t written = -1;
        EXPECT_EQ(m_a6bcrbl(box, c.a.data(), length(c.a), c.b.data(), length(c.b), pieces.data(),
                            40, &written),
                  0)
            << c.name;
        ASSERT_EQ(written, length(c.pieces)) << c.name;
        EXPECT_EQ(Doubles(pieces.begin(), pieces.begin() + written), c.pieces) << c.name;
    }
    const Doubles a = {0, 0, 10, 0, 0, 10, 10, 10};
    const Doubles b = {0, 0, 0, 10, 10, 0, 10, 10, 5, 0, 5, 10};
    Doubles pieces(40, -1);
    int32_t written = -1;
    azerr = 0;
    // The frame needs 28 doubles: 4 pieces of A take 16 and 3 of B take 12. With 27 the last piece
    // would need slots 24 to 27, so it is left out whole, and written is not set.
    EXPECT_EQ(m_a6bcrbl(box, a.data(), 8, b.data(), 12, pieces.data(), 27, &written), 1);
    EXPECT_EQ(written, -1);
    EXPECT_EQ(pieces[23], 0);   // the second pass's first two pieces are written
    EXPECT_EQ(pieces[24], -1);  // its third does not fit
    {
        // With work memory used up the status is 10, although 40 doubles are ample for the result.
        ExhaustedWords full;
        EXPECT_EQ(m_a6bcrbl(box, a.data(), 8, b.data(), 12, pieces.data(), 40, &written), 10);
        EXPECT_EQ(azerr, 10);
    }
}

TEST(SharedIds, CollinearListsShareTheirCommonPoints)
{
    // Two points with room for two more. An id of 0 means none given yet.
    Doubles p = {0, 0, 10, 0, -1, -1, -1, -1};
    Doubles q = {5, 0, 15, 0, -1, -1, -1, -1};
    Ints pIds = {0, 0, -1, -1}, qIds = {0, 0, -1, -1};
    int32_t pCount = 2, qCount = 2, pFirst = 99, qFirst = 99, lastId = 0;
    EXPECT_EQ(m_a6sill(p.data(), pIds.data(), 4, &pCount, &pFirst, q.data(), qIds.data(), 4,
                       &qCount, &qFirst, &lastId),
              0);
    EXPECT_EQ(pCount, 3);
    EXPECT_EQ(qCount, 3);
    EXPECT_EQ(Doubles(p.begin(), p.begin() + 6), (Doubles{0, 0, 5, 0, 10, 0}));
    EXPECT_EQ(Doubles(q.begin(), q.begin() + 6), (Doubles{5, 0, 10, 0, 15, 0}));
    // P gains (5, 0) and Q gains (10, 0), and both shared points carry the same new id in each
    // list. The unshared ends keep 0, and lastId has moved on by two.
    EXPECT_EQ(Ints(pIds.begin(), pIds.begin() + 3), (Ints{0, 2, 1}));
    EXPECT_EQ(Ints(qIds.begin(), qIds.begin() + 3), (Ints{2, 1, 0}));
    EXPECT_EQ(lastId, 2);
    EXPECT_EQ(pFirst, 1);
    EXPECT_EQ(qFirst, 1);

    // Ends within eps take the existing point and its id; ids already given
    // are kept.
    Doubles r = {0, 0, 10, 0};
    Doubles s = {0.0005, 0, 10.0005, 0};
    Ints rIds = {7, 0}, sIds = {0, 0};
    int32_t rCount = 2, sCount = 2, rFirst = 99, sFirst = 99;
    lastId = 10;
    // Both lists are full at capacity 2, yet the call succeeds because nothing has to be inserted.
    // The id 7 is copied across, and the pair without one gets lastId + 1 = 11.
    EXPECT_EQ(m_a6sill(r.data(), rIds.data(), 2, &rCount, &rFirst, s.data(), sIds.data(), 2,
                       &sCount, &sFirst, &lastId),
              0);
    EXPECT_EQ(rIds, (Ints{7, 11}));
    EXPECT_EQ(sIds, (Ints{7, 11}));
    EXPECT_EQ(lastId, 11);
    EXPECT_EQ(rFirst, 0);
    EXPECT_EQ(sFirst, 0);

    // Apart: nothing is met.
    Doubles t = {20, 0, 30, 0};
    Ints tIds = {0, 0};
    int32_t tCount = 2, tFirst = 99;
    rCount = 2;
    EXPECT_EQ(m_a6sill(r.data(), rIds.data(), 2, &rCount, &rFirst, t.data(), tIds.data(), 2,
                       &tCount, &tFirst, &lastId),
              0);
    // No common point is not an error: the status is 0 and -1 marks the result.
    EXPECT_EQ(rFirst, -1);
    EXPECT_EQ(tFirst, -1);
}

TEST(SharedIds, FullListsStopWithTheirOwnCode)
{
    struct Case {
        int32_t pCapacity, qCapacity, status;
    };
    // Each list needs one insertion. A full P gives 3 and a full Q gives 4, so the status tells
    // which list must grow.
    const Case cases[] = {{4, 2, 4}, {2, 4, 3}};
    for (const auto& c : cases) {
        // Built anew for each row, since the call inserts points and ids in place.
        Doubles p = {0, 0, 10, 0, -1, -1, -1, -1};
        Doubles q = {5, 0, 15, 0, -1, -1, -1, -1};
        Ints pIds = {0, 0, -1, -1}, qIds = {0, 0, -1, -1};
        int32_t pCount = 2, qCount = 2, pFirst = 99, qFirst = 99, lastId = 0;
        azerr = 0;
        EXPECT_EQ(m_a6sill(p.data(), pIds.data(), c.pCapacity, &pCount, &pFirst, q.data(),
                           qIds.data(), c.qCapacity, &qCount, &qFirst, &lastId),
                  c.status);
        EXPECT_EQ(azerr, c.status);
        EXPECT_EQ(pFirst, 99);  // not written
        EXPECT_EQ(qFirst, 99);
    }
}

}  // namespace

}  // namespace t_segment_cutseg_test
