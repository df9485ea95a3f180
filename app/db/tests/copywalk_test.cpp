// The reachability walk of the record copy: which relations and fields are
// followed in which walk mode, key-file notes, pair lists, and failures
// that restore every mark.
#include "copydb.h"

namespace copywalk_cases {

using accesstest::CopyDatabase;
using accesstest::Ids;
using accesstest::kHolder;
using accesstest::kPairMember;
using accesstest::kPairOwner;

class CopyWalk : public CopyDatabase {};

TEST_F(CopyWalk, RelationsAndFieldsAreFollowedByWalkMode)
{
    // 33 (制御) follows in mode 1 only; field 8 of kHolder (flag 2) in mode
    // 3 only; a link record the entity owns is queued whatever the flags.
    const int32_t a = record(2), b = record(2), f = figure(kHolder), e = record(2);
    const int32_t l1 = record(2), l2 = record(2);
    m_a4l(a, 33, b, 60);
    m_a4l(a, 5, f, 0);
    m_a4l(f, 8, e, 60);
    m_a4l(a, 12, l1, 12);   // 干渉: followed in no mode
    m_a4l(a, 12, l2, 12);   // a's word 12 becomes a link record of a's own
    const int32_t link = m_a4gdx(a, 12);
    ASSERT_EQ(m_a4gcc(link), 4);
    struct Case {
        int32_t mode;
        bool b, e;
    };
    for (const Case c : {Case{1, true, false}, Case{2, false, false}, Case{3, false, true}}) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(walk(c.mode, {a}), 0);
        EXPECT_EQ(queued(b), c.b);
        EXPECT_EQ(queued(e), c.e);
        EXPECT_TRUE(queued(f));
        EXPECT_TRUE(queued(link));
        EXPECT_FALSE(queued(l1));
        end();
        EXPECT_EQ(m_a4gc(b, 4), 0);
    }
}

TEST_F(CopyWalk, ARecordReachedTwiceIsQueuedOnceAndListsPullInTheirOwners)
{
    const int32_t a = record(2), b = record(2), shared = figure(7);
    m_a4l(a, 5, shared, 0);
    m_a4l(b, 6, shared, 0);   // shared has two holders: word 10 is a link record
    const int32_t owners = m_a4gc(shared, 10);
    ASSERT_EQ(m_a4gcc(owners), 4);
    ASSERT_EQ(walk(1, {a, b}), 0);
    const Ids ids = queueIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), shared), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), owners), 1);
    end();

    // A list record reached with reach relation 0 brings its owner, and
    // through the owner what the owner reaches.
    const int32_t p = record(2), list = record(3), member = record(2), child = record(2);
    m_a4l(p, 23, list, 0);
    m_a4pd(list, 1, member);
    m_a4l(p, 8, child, 7);
    ASSERT_EQ(walk(1, {list}), 0);
    EXPECT_TRUE(queued(p));
    EXPECT_TRUE(queued(child));
    end();
}

TEST_F(CopyWalk, AKeyFileControlBlockIsNotedWithTheClosureComplete)
{
    const int32_t a = record(2), c = record(2);
    int32_t kcb = 0;
    ASSERT_EQ(m_a4ckcb(&kcb), 0);
    m_a4pd(a, 5, kcb);   // 図形子 naming a key-file control block
    m_a4l(a, 8, c, 7);
    ASSERT_EQ(walk(1, {a}), 1003);
    EXPECT_TRUE(queued(c));
    EXPECT_TRUE(queued(a));
    end();
}

TEST_F(CopyWalk, EveryMemberOfALongPairListIsFollowed)
{
    // One member figure in the chains of 2,500 owners: its field 5 holds a
    // pair list, listed in batches of 1,000 from the first entry of each.
    const int32_t m = figure(kPairMember);
    Ids owners;
    for (int i = 0; i < 2500; ++i) {
        owners.push_back(figure(kPairOwner));
        m_a4lh(owners.back(), 5, m, 5);
    }
    ASSERT_EQ(m_a4gcc(m_a4gdx(m, 5)), 5);
    ASSERT_EQ(walk(1, {m}), 0);
    EXPECT_TRUE(std::all_of(owners.begin(), owners.end(), [](int32_t o) { return m_a4gc(o, 4) < 0; }));
    EXPECT_EQ(queueIds().size(), 2501u);
    end();
}

TEST_F(CopyWalk, FailuresRestoreEveryMark)
{
    // A pair-list hub queued as a root: 3; a value naming no record: 2; a
    // composite of an unknown entry form: 2.
    const int32_t a = record(2), b = record(2), hub = record(5);
    m_a4l(a, 8, b, 7);
    const int32_t c = record(2), composite = figure(0);
    m_a4pc(composite, 12, 2);
    m_a4pc(composite, 13, 5);
    m_a4l(c, 5, composite, 0);
    const int32_t d = record(2);
    m_a4pd(d, 8, 999999);
    struct Case {
        Ids roots;
        int32_t status;
    };
    for (const Case& k : {Case{{a, hub}, 3}, Case{{c}, 2}, Case{{d}, 2}}) {
        ASSERT_EQ(walk(1, k.roots), k.status);
        EXPECT_EQ(azerr, k.status);
        for (int32_t id : {a, b, hub, c, composite, d}) EXPECT_EQ(m_a4gc(id, 4), 0) << id;
        a5CopyEnd();
    }
}

}  // namespace copywalk_cases
