// Moving figure record graphs: re-expressing structured figures in another
// coordinate system, and handing a graph's chain memberships to a new owner
// through the visit queue.
#include <array>

#include "db/coordsys.h"
#include "db/copyqueue.h"
#include "db/graphmove.h"
#include "figuredb.h"
#include "hlwa4/database.h"

namespace graphmovetest {

// Small record graphs, points inside nested sets, are built under two coordinate systems and then
// moved. Containment is a link from a set to its part, while belonging to a system is a separate
// chain membership, so a record deep in a graph can have an owner of its own. A7CCC2 converts
// coordinates and changes the owner, and a7CollectRefs hands over memberships only for records
// that have one. The latter marks visited records in cell field 4 and has to put the old values
// back.
constexpr std::array<double, 12> kIdentity = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
// Origin first, then the directions: (1, 2, 3) in this system is (11, 2, 3) in its parent.
constexpr std::array<double, 12> kAt10 = {10, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

class GraphMove : public dbtest::FigureDatabase {
protected:
    void SetUp() override
    {
        FigureDatabase::SetUp();
        a7ResetDocFrames();
        ASSERT_EQ(a7NewCoordSystem(1, kIdentity.data(), &root_), 0);
        ASSERT_EQ(a7NewCoordSystem(root_, kAt10.data(), &shifted_), 0);
    }
    void TearDown() override
    {
        a7ResetDocFrames();
        FigureDatabase::TearDown();
    }
    // A point figure at p in system cs (0: in none).
    int32_t point(int32_t cs, double x, double y, double z)
    {
        // Four integer fields and three doubles of two words each make ten words, with the
        // coordinates from index 4 on.
        std::vector<int32_t> data(10, 0);
        const double p[3] = {x, y, z};
        std::memcpy(&data[4], p, sizeof p);
        const int32_t id = figure(2, data);
        if (cs > 0) chain(cs, 5, id, 1);
        return id;
    }
    // A set record whose one part is `part`.
    int32_t set(int32_t part)
    {
        const int32_t id = figure(35, std::vector<int32_t>(5, 0));
        link(id, 5, part, 0);
        return id;
    }
    int32_t root_ = 0, shifted_ = 0;
};

TEST_F(GraphMove, ReexpressingMovesPointsAndMemberships)
{
    const int32_t p = point(shifted_, 1, 2, 3);
    ASSERT_EQ(A7CCC2(shifted_, p), 0);  // already there: nothing changes
    EXPECT_EQ(storedDoubles(p, 5, 3), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(owner(p), shifted_);
    ASSERT_EQ(A7CCC2(root_, p), 0);
    EXPECT_EQ(storedDoubles(p, 5, 3), (std::vector<double>{11, 2, 3}));
    EXPECT_EQ(owner(p), root_);
}

TEST_F(GraphMove, NestingDeeperThanTenRecordsFails)
{
    int32_t top = point(shifted_, 1, 0, 0);
    for (int i = 0; i < 10; ++i) top = set(top);
    // The outermost set has nine sets and the point below it, ten records. One more set makes
    // eleven and gives 5.
    EXPECT_EQ(A7CCC2(root_, top), 0);  // ten records below the figure
    int32_t deeper = point(shifted_, 1, 0, 0);
    for (int i = 0; i < 11; ++i) deeper = set(deeper);
    EXPECT_EQ(A7CCC2(root_, deeper), 5);
    EXPECT_EQ(azerr, 5);
    EXPECT_EQ(A7CCC2(root_, figure(300)), 1);
}

TEST_F(GraphMove, CollectingHandsMembershipsToTheNewOwner)
{
    const int32_t shared = point(shifted_, 0, 0, 0);
    const int32_t a = set(shared), b = set(shared);
    chain(shifted_, 5, a, 1);
    const int32_t ids[2] = {a, b};
    // The shared point is reached through both sets but changes owner once, and its mark is 0
    // again afterwards.
    ASSERT_EQ(a7CollectRefs(root_, ids, 2), 0);
    EXPECT_EQ(owner(shared), root_);
    EXPECT_EQ(owner(a), root_);
    EXPECT_EQ(owner(b), 0);  // it belonged to no chain
    EXPECT_EQ(m_a4gc(shared, 4), 0);

    ASSERT_EQ(a7CollectRefs(0, ids, 2), 0);  // detach only
    EXPECT_EQ(owner(shared), 0);
    EXPECT_EQ(owner(a), 0);
}

TEST_F(GraphMove, MoreRecordsThanABatchAreVisitedOnceAndUnmarked)
{
    constexpr int32_t kCount = kA7VisitBatch + 10;
    std::vector<int32_t> records;
    records.reserve(kCount);
    int32_t next = point(shifted_, 0, 0, 0);
    records.push_back(next);
    for (int32_t i = 1; i < kCount; ++i) {
        next = set(next);
        records.push_back(next);
        if (i % 1000 == 0) chain(shifted_, 5, next, 1);
    }
    // Field 4 is where the visit leaves its marks, so a value already there must be saved and
    // restored.
    m_a4pc(records[5], 4, 77);
    const int32_t before = m_a2qpcn();
    ASSERT_EQ(a7CollectRefs(root_, &next, 1), 0);
    for (int32_t i = 0; i < kCount; ++i) ASSERT_EQ(m_a4gc(records[size_t(i)], 4), i == 5 ? 77 : 0) << i;
    for (int32_t i = 0; i < kCount; i += 1000) EXPECT_EQ(owner(records[size_t(i)]), root_) << i;
    // No live record of cell class 11 may remain among those made during the call.
    for (int32_t id = before + 1; id <= m_a2qpcn(); ++id) EXPECT_FALSE(m_a4vc(id) && m_a4gcc(id) == 11) << id;
}

TEST_F(GraphMove, RefusedWhileACopyHoldsTheMarks)
{
    const int32_t p = point(shifted_, 0, 0, 0);
    a5CopyBeginLocal();
    // While the copy is open the marks are taken, so the call gives 3 and changes no owner.
    EXPECT_EQ(a7CollectRefs(root_, &p, 1), 3);
    a5CopyEnd();
    EXPECT_EQ(owner(p), shifted_);
}

}  // namespace graphmovetest
