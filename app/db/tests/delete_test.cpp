// The delete of records with what they own: the follow rules by record
// type, seeds, failures that restore every mark, watches and sessions.
#include <algorithm>
#include <vector>

#include "accessdb.h"
#include "db/copyqueue.h"
#include "db/delete.h"
#include "db/relations.h"
#include "db/setstore.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recordlayer.h"
#include "deletedb.h"

namespace delete_cases {

using accesstest::Delete;
using accesstest::kOwner;
using Words = std::vector<int32_t>;

TEST_F(Delete, ListedOnceAndCoordinateSystemsKept)
{
    const int32_t e = record(2), f = figure(), cs = figure(1);
    m_a4l(e, 5, f, 0);
    EXPECT_EQ(del({e, e, cs, 0}), 0);
    EXPECT_FALSE(alive(e));
    EXPECT_FALSE(alive(f));
    EXPECT_TRUE(alive(cs));
    EXPECT_EQ(m_a4gc(cs, 4), 0);
}

TEST_F(Delete, ANegativeIdCutsLinksAndKeepsTheRecordWithItsName)
{
    int32_t set = 0;
    m_a5cs("LAYER-A", 7, 2, &set);
    ASSERT_NE(set, 0);
    int32_t p = 0;
    ASSERT_EQ(m_a4ci(set, &p), 0);
    ASSERT_EQ(m_a5pnam(p, "named", 5), 0);
    const int32_t name = m_a4gc(p, 7);
    const int32_t f = figure(), other = record(2);
    m_a4l(p, 5, f, 0);
    m_a4l(p, 7, other, 8);   // p is attached to other
    ASSERT_EQ(del({-p}), 0);
    EXPECT_TRUE(alive(p));
    EXPECT_TRUE(alive(name));
    EXPECT_EQ(m_a4gc(p, 7), name);
    EXPECT_EQ(m_a4gc(p, 4), set);
    EXPECT_FALSE(alive(f));
    EXPECT_TRUE(alive(other));
    EXPECT_EQ(m_a4gdx(p, 5), 0);
    EXPECT_EQ(m_a4gdx(other, 8), 0);

    // A positive id takes its name record along and leaves its named set.
    ASSERT_EQ(del({p}), 0);
    EXPECT_FALSE(alive(p));
    EXPECT_FALSE(alive(name));
    int32_t ids[4], n = 0, cursor = 0;
    m_a4sg(set, ids, 4, &n, &cursor);
    EXPECT_EQ(n, 0);
}

TEST_F(Delete, AnUnexpectedRecordTypeFailsWithEveryOwnerRestored)
{
    int32_t set = 0;
    m_a5cs("SET-B", 5, 2, &set);
    int32_t p = 0;
    ASSERT_EQ(m_a4ci(set, &p), 0);
    const int32_t q = record(2), hub = record(5);
    m_a4l(p, 8, q, 7);
    EXPECT_EQ(del({p, hub}), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_TRUE(alive(p));
    EXPECT_TRUE(alive(q));
    EXPECT_TRUE(alive(hub));
    EXPECT_EQ(m_a4gc(p, 4), set);
    EXPECT_EQ(m_a4gc(q, 4), 0);
    EXPECT_EQ(m_a4gc(hub, 4), 0);
    EXPECT_EQ(kv::db::copyQueuedWords(), 0);
}

TEST_F(Delete, SharedListRecordsFollowTheirRelationsFollowValue)
{
    // 23 (定義子, always): the list goes although it lists others, and
    // takes its members along.
    const int32_t p = record(2), q = record(2), list = record(3);
    m_a4l(p, 23, list, 1);
    m_a4l(q, 23, list, 2);
    ASSERT_EQ(del({p}), 0);
    EXPECT_FALSE(alive(list));
    EXPECT_FALSE(alive(q));

    // 5 (図形子, unless still held): the list stays while it has members.
    const int32_t a = record(2), b = record(2), shared = record(3);
    m_a4l(a, 5, shared, 1);
    m_a4l(b, 5, shared, 2);
    ASSERT_EQ(del({a}), 0);
    EXPECT_TRUE(alive(shared));
    EXPECT_TRUE(alive(b));
    EXPECT_EQ(m_a4gdx(shared, 2), b);
    ASSERT_EQ(del({b}), 0);
    EXPECT_FALSE(alive(shared));
}

TEST_F(Delete, AttachedRecordsFollowOneWayOnly)
{
    const int32_t parent = record(2), child = record(2), f = figure(7);
    m_a4l(parent, 8, child, 7);   // child attached to parent
    m_a4l(child, 8, f, 7);
    ASSERT_EQ(del({child}), 0);   // 7 (付属親) unlinks only
    EXPECT_TRUE(alive(parent));
    EXPECT_EQ(m_a4gdx(parent, 8), 0);
    EXPECT_FALSE(alive(f));

    const int32_t p2 = record(2), c2 = record(2), c3 = record(2);
    m_a4l(p2, 8, c2, 7);
    m_a4l(p2, 8, c3, 7);          // p2's relation 8 becomes a list
    ASSERT_EQ(del({p2}), 0);      // 8 (付属子) takes them
    EXPECT_FALSE(alive(c2));
    EXPECT_FALSE(alive(c3));

    // A record attached to two parents goes with the second of them.
    const int32_t m1 = record(2), m2 = record(2), both = record(2);
    m_a4l(m1, 8, both, 7);
    m_a4l(m2, 8, both, 7);
    ASSERT_EQ(del({m1}), 0);
    EXPECT_TRUE(alive(both));
    ASSERT_EQ(del({m2}), 0);
    EXPECT_FALSE(alive(both));
}

TEST_F(Delete, FamiliesLoseTheirChildrenButNotTheirParents)
{
    const int32_t parent = record(2), child = record(2), grandchild = record(2);
    m_a4lh(parent, 4, child, 1);
    m_a4lh(child, 4, grandchild, 1);
    ASSERT_EQ(del({child}), 0);
    EXPECT_TRUE(alive(parent));
    EXPECT_EQ(m_a4sfhn(parent, 4, 1), 0);
    EXPECT_FALSE(alive(grandchild));
}

TEST_F(Delete, FiguresTakeOwnedFieldsAndCutReferences)
{
    const int32_t e = record(2), f = figure(), owned = figure(), ref = figure(), entity = record(2);
    m_a4l(e, 5, f, 0);
    m_a4l(f, 5, owned, 0);
    m_a4l(f, 6, ref, 8);
    m_a4l(f, 42, entity, 43);
    ASSERT_EQ(del({e}), 0);
    EXPECT_FALSE(alive(f));
    EXPECT_FALSE(alive(owned));
    EXPECT_TRUE(alive(ref));
    EXPECT_EQ(m_a4gdx(ref, 8), 0);
    EXPECT_TRUE(alive(entity));
    EXPECT_EQ(m_a4gdx(entity, 43), 0);

    // A figure with no fields, and one given directly: it leaves its holder.
    const int32_t holder = record(2), plain = figure(7);
    m_a4l(holder, 5, plain, 0);
    ASSERT_EQ(del({plain}), 0);
    EXPECT_TRUE(alive(holder));
    EXPECT_EQ(m_a4gdx(holder, 5), 0);

    // A figure held by two entities leaves both.
    const int32_t h1 = record(2), h2 = record(2), two = figure();
    m_a4l(h1, 5, two, 0);
    m_a4l(h2, 6, two, 0);
    ASSERT_EQ(del({two}), 0);
    EXPECT_EQ(m_a4gdx(h1, 5), 0);
    EXPECT_EQ(m_a4gdx(h2, 6), 0);
}

TEST_F(Delete, FigureChainsLoseTheirMembersUnlessHeldElsewhere)
{
    const int32_t head = figure(201), m1 = figure(202), m2 = figure(202);
    m_a4lh(head, 5, m1, 5);
    m_a4lh(head, 5, m2, 5);
    ASSERT_EQ(del({head}), 0);
    EXPECT_FALSE(alive(m1));
    EXPECT_FALSE(alive(m2));
}

TEST_F(Delete, AKeyedSetTakesTheAlternativesOnlyItHolds)
{
    const int32_t a = record(2), only = figure(7), shared = figure(7), other = record(2);
    int32_t s = 0;
    ASSERT_EQ(m_a4cd(&s), 0);
    m_a4pci1(s, 2);
    m_a4pci2(s, 3);
    const Words entry{2, 1, 1, 0};
    m_a4pdn(s, 1, 4, entry.data());
    m_a4l(s, 4, only, 0);
    m_a4l(s, 4, shared, 0);
    m_a4l(other, 5, shared, 0);   // shared has two holders
    m_a4l(a, 5, s, 0);
    ASSERT_EQ(del({a}), 0);
    EXPECT_FALSE(alive(s));
    EXPECT_FALSE(alive(only));
    EXPECT_TRUE(alive(shared));
    EXPECT_EQ(m_a4sf1(shared, 0), other);
}

TEST_F(Delete, CollectListsQueuedEntitiesAndSetMembership)
{
    const int32_t a = record(2), f = figure(7), g = figure(7);
    m_a4l(a, 5, f, 0);
    m_a4l(a, 5, g, 0);
    b4RelFlagSet(6, 5, 1);
    b4RelFlagSet(6, 6, 1);
    b4RelFlagSet(0, 0, 1);
    int32_t set = 0;
    const Words members{a};
    ASSERT_EQ(b5NewSet(&set, 1, members.data()), 0);
    ASSERT_EQ(del({a}), 0);
    int32_t list = 0;
    ASSERT_NE(b4RelHandleGet(6, 5, &list), 0);
    Words collected = data(list);
    std::sort(collected.begin(), collected.end());
    EXPECT_EQ(collected, (Words{std::min(f, g), std::max(f, g)}));
    EXPECT_EQ(b4RelHandleGet(6, 6, &list), 0);   // stayed empty: freed
    ASSERT_NE(b4RelHandleGet(0, 0, &list), 0);
    EXPECT_EQ(data(list), (Words{a}));
    EXPECT_EQ(b5SetOf(a), 0);
    EXPECT_EQ(kv::db::setSlot(1), 0);   // the set emptied and went
    b4RelHandleFree(6, 5);
    b4RelHandleFree(0, 0);
}

// The words of one delete are written to the list at its end: a second
// delete appends after the first's, each figure once, in the order met.
TEST_F(Delete, CollectListsOfManyEntitiesGrowAcrossDeletes)
{
    b4RelFlagSet(6, 5, 1);
    Words first, second, entities;
    for (int32_t i = 0; i < 300; ++i) {
        const int32_t e = record(2), f = figure(7);
        m_a4l(e, 5, f, 0);
        entities.push_back(e);
        (i < 200 ? first : second).push_back(f);
    }
    ASSERT_EQ(del(Words(entities.begin(), entities.begin() + 200)), 0);
    int32_t list = 0;
    ASSERT_NE(b4RelHandleGet(6, 5, &list), 0);
    EXPECT_EQ(data(list), first);
    ASSERT_EQ(del(Words(entities.begin() + 200, entities.end())), 0);
    ASSERT_NE(b4RelHandleGet(6, 5, &list), 0);
    Words both = first;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(data(list), both);
    b4RelHandleFree(6, 5);
}

TEST_F(Delete, WatchesHearOfDeletedFiguresAndTheSelectionIsCleared)
{
    const int32_t f = figure(7), g = figure(7), e = record(2);
    b4DeleteListenerSet(0, 0);
    b4DeleteListenerSet(1, 0);
    ASSERT_EQ(del({f}), 0);
    EXPECT_TRUE(shell_.sheetNotices.empty());
    EXPECT_TRUE(shell_.workListIds.empty());
    b4DeleteListenerSet(0, 1);
    b4DeleteListenerSet(1, 1);
    ASSERT_EQ(del({g, e}), 0);
    EXPECT_EQ(shell_.sheetNotices, (Words{g}));
    EXPECT_EQ(shell_.workListIds, (Words{g}));

    shell_.firstDb = drawing();
    const int32_t x = record(2);
    ASSERT_EQ(del({x}), 0);
    EXPECT_EQ(shell_.selectionCleared, 1);
    b4DeleteSelSwitch(0);
    const int32_t y = record(2);
    ASSERT_EQ(del({y}), 0);
    EXPECT_EQ(shell_.selectionCleared, 1);
    EXPECT_EQ(b4DeleteSelSwitch(1), 0);
}

TEST_F(Delete, NotWhileARecordCopyIsOpen)
{
    const int32_t e = record(2), f = record(2);
    a5CopyBeginLocal();
    ASSERT_EQ(a5CopyAddRoots2(&f, 1), 0);
    EXPECT_EQ(del({e}), 3);
    EXPECT_TRUE(alive(e));
    EXPECT_EQ(m_a4gc(e, 4), 0);
    EXPECT_EQ(m_a4gc(f, 4), -1);   // the copy's marks are untouched
    a5CopyUnmark();
    a5CopyEnd();
    EXPECT_EQ(del({e}), 0);
}

TEST_F(Delete, AListLongerThanTheQueueSpillsAndAFailedSpillRestoresEveryMark)
{
    kv::db::copyLimitForTest(4);
    const int32_t root = record(2);
    Words children;
    for (int i = 0; i < 12; ++i) {
        children.push_back(record(2));
        m_a4l(root, 8, children.back(), 7);
    }
    kv::db::copyFailSpillForTest(true);
    EXPECT_EQ(del({root}), 2);
    kv::db::copyFailSpillForTest(false);
    EXPECT_TRUE(alive(root));
    for (int32_t c : children) {
        EXPECT_TRUE(alive(c));
        EXPECT_EQ(m_a4gc(c, 4), 0);
    }
    EXPECT_EQ(m_a4gc(root, 4), 0);

    // Links cut before the failure stay cut (the Part's rule): list every
    // record this time, which also fills the overflow record while seeding.
    Words all = children;
    all.push_back(root);
    ASSERT_EQ(del(all), 0);
    for (int32_t c : all) EXPECT_FALSE(alive(c));
    kv::db::copyLimitForTest(0);
}

TEST_F(Delete, RecordsOfTypesNoRuleNamesAreUnlinkedAndKept)
{
    const int32_t p = record(2), odd = record(9);
    m_a4l(p, 5, odd, 0);
    ASSERT_EQ(del({p}), 0);
    EXPECT_TRUE(alive(odd));
    EXPECT_EQ(m_a4gc(odd, 9), 0);
}

TEST_F(Delete, NamedSetsGoWithEveryMember)
{
    int32_t set = 0;
    m_a5cs("MANY", 4, 10, &set);
    ASSERT_NE(set, 0);
    std::vector<int32_t> members;
    for (int i = 0; i < 30; ++i) {
        int32_t m = 0;
        ASSERT_EQ(m_a4ci(set, &m), 0);
        m_a4pci1(m, 1);
        m_a4pci2(m, i == 7 ? 1 : 7);   // one coordinate system
        members.push_back(m);
    }
    ASSERT_EQ(b4DeleteNamedSet(set), 0);
    int32_t found = 0;
    EXPECT_EQ(m_a5iqsi("MANY", 4, &found), 1);
    for (size_t i = 0; i < members.size(); ++i) EXPECT_EQ(alive(members[i]), i == 7) << i;
    EXPECT_EQ(m_a4gc(members[7], 4), 0);

    int32_t empty = 0;
    m_a5cs("EMPTY", 5, 2, &empty);
    EXPECT_EQ(b4DeleteNamedSet(empty), 0);
    EXPECT_EQ(m_a5iqsi("EMPTY", 5, &found), 1);
}

}  // namespace delete_cases
