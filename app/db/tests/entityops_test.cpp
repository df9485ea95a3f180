// Entity-level operations: copying one entity into another drawing, the
// entities an edit carries along, cutting and restoring links, reverse
// listings and named deletes.
#include <algorithm>

#include "copydb.h"
#include "db/copyops.h"
#include "db/delete.h"
#include "db/setstore.h"

namespace entityops_cases {

using accesstest::CopyDatabase;
using accesstest::Ids;

class EntityOps : public CopyDatabase {
protected:
    static Ids sorted(Ids v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
    static Ids collect(int32_t mode, Ids ids, int32_t capacity, int32_t* status)
    {
        Ids out(size_t(capacity) + 1);
        int32_t n = 0;
        *status = b4CollectEntities(mode, ids.data(), static_cast<int32_t>(ids.size()), out.data(), capacity, &n);
        out.resize(size_t(n));
        return sorted(out);
    }
    static Ids relatedBy(int32_t a, int32_t r)
    {
        Ids all, batch(100);
        int32_t n = 0, cursor = 0;
        do {
            m_a4sf(a, r, batch.data(), 100, &n, &cursor);
            all.insert(all.end(), batch.begin(), batch.begin() + n);
        } while (cursor != 0 && n > 0);
        return sorted(all);
    }
};

TEST_F(EntityOps, CopyEntityRebuildsItInTheTargetAndKeepsTheSource)
{
    const int32_t a = record(2), child = record(2), grandchild = record(2), parent = record(2);
    m_a4pc(a, 9, 41);
    m_a4l(a, 8, child, 7);
    m_a4l(child, 8, grandchild, 7);
    m_a4l(parent, 8, a, 7);   // a's 7 (付属親) is not followed
    a5CopySetDbs(drawing(), target());
    int32_t made = 0;
    ASSERT_EQ(b4CopyEntity(a, &made), 0);
    EXPECT_EQ(current(), drawing());
    Ids dbs(2);
    a5CopyGetDbs(&dbs[0], &dbs[1]);
    EXPECT_EQ(dbs, (Ids{0, 0}));
    EXPECT_EQ(m_a4sf1(a, 8), child);
    EXPECT_EQ(m_a4sf1(a, 7), parent);
    makeCurrent(target());
    EXPECT_EQ(m_a4gcc(made), 2);
    EXPECT_EQ(m_a4gc(made, 9), 41);
    const int32_t child2 = m_a4sf1(made, 8);
    ASSERT_NE(child2, 0);
    EXPECT_EQ(m_a4sf1(child2, 7), made);
    EXPECT_NE(m_a4sf1(child2, 8), 0);
    EXPECT_EQ(m_a4sf1(made, 7), 0);
    makeCurrent(drawing());
    EXPECT_EQ(b4CopyEntity(record(3), &made), 5);
}

TEST_F(EntityOps, CopyEntityRefusesMoreRelatedRecordsThanItsLimit)
{
    // The limit (100,000) lowered to 100: exactly the limit is copied, one
    // more is refused with the entity as it was.
    kv::db::copyEntityLimitForTest(100);
    const int32_t a = record(2);
    for (int32_t i = 0; i < 100; ++i) m_a4l(a, 8, record(2), 7);
    int32_t made = 0;
    ASSERT_EQ(b4CopyEntity(a, &made), 0);
    EXPECT_EQ(m_a4sfn(made, 8), 100);
    m_a4l(a, 8, record(2), 7);
    const Ids before = data(a);
    made = 0;
    EXPECT_EQ(b4CopyEntity(a, &made), 1);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(data(a), before);
    EXPECT_EQ(m_a4sfn(a, 8), 101);
    kv::db::copyEntityLimitForTest(0);
}

TEST_F(EntityOps, CollectionListsEachEntityOnceAndRestoresEveryMark)
{
    const int32_t a = record(2), b = record(2), c = record(2), f = figure(7), held = record(2);
    m_a4l(a, 8, b, 7);
    m_a4l(b, 8, c, 7);
    m_a4l(a, 5, f, 0);
    m_a4l(a, 33, held, 60);   // 制御: copied in mode 1, unlinked by a delete
    int32_t status = 0;
    EXPECT_EQ(collect(1, {a, b}, 10, &status), sorted({a, b, c, held}));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(collect(2, {a}, 10, &status), sorted({a, b, c}));
    EXPECT_EQ(collect(3, {a}, 10, &status), sorted({a, b, c, held}));
    collect(2, {a}, 3, &status);
    EXPECT_EQ(status, 0);   // exactly the capacity
    collect(2, {a}, 2, &status);
    EXPECT_EQ(status, 3);
    collect(4, {a}, 2, &status);
    EXPECT_EQ(status, 2);
    for (int32_t id : {a, b, c, f, held}) EXPECT_EQ(m_a4gc(id, 4), 0);
}

TEST_F(EntityOps, CutThenRestoreLeavesEveryRelationAsItWas)
{
    ASSERT_EQ(b5init(), 0);
    int32_t set = 0;
    m_a5cs("S", 1, 2, &set);
    int32_t a = 0;
    ASSERT_EQ(m_a4ci(set, &a), 0);
    const int32_t other = record(2), family = record(2), kid = record(2), lone = record(2);
    m_a4l(a, 7, other, 8);         // 付属親: not followed by a delete
    m_a4lh(family, 4, a, 1);       // a is a child of family (族親, pair list)
    m_a4lh(a, 4, kid, 1);          // 族子 is followed by a delete: not cut
    int32_t journal = 0;
    ASSERT_EQ(b4CutLinks(Ids{a, lone}.data(), 2, &journal), 0);
    EXPECT_EQ(m_a4gc(a, 4), 0);
    EXPECT_EQ(m_a4sf1(a, 7), 0);
    EXPECT_EQ(m_a4sfhn(family, 4, 1), 0);
    EXPECT_EQ(m_a4sfhn(a, 4, 1), 1);
    const Ids j = data(journal);
    EXPECT_EQ(j.size(), 16u);
    EXPECT_EQ((Ids{j[0], j[1], j[2], j[3]}), (Ids{a, 0, -set, 0}));
    EXPECT_EQ((Ids{j[12], j[13], j[14], j[15]}), (Ids{lone, 0, 0, 0}));
    ASSERT_EQ(b4RestoreLinks(journal), 0);
    EXPECT_EQ(m_a4vc(journal), 0);
    EXPECT_EQ(m_a4gc(a, 4), set);
    EXPECT_EQ(m_a4sf1(a, 7), other);
    EXPECT_EQ(m_a4sf1(other, 8), a);
    EXPECT_EQ(m_a4sfhn(family, 4, 1), 1);
    b5term(2);
}

TEST_F(EntityOps, RestoreDeleteRelinksThenDeletesWithWhatIsOwned)
{
    const int32_t a = record(2), other = record(2), child = record(2);
    m_a4l(a, 7, other, 8);
    m_a4l(a, 8, child, 7);
    int32_t journal = 0;
    ASSERT_EQ(b4CutLinks(&a, 1, &journal), 0);
    ASSERT_EQ(b4RestoreDelete(&a, 1, journal), 0);
    EXPECT_EQ(m_a4vc(a), 0);
    EXPECT_EQ(m_a4vc(child), 0);
    EXPECT_EQ(m_a4vc(journal), 0);
    EXPECT_EQ(m_a4sf1(other, 8), 0);
}

TEST_F(EntityOps, AFullJournalBufferFlushesBeforeTheNextQuadruple)
{
    // 249 links and the set quadruple fill 1,000 words; one more link starts
    // a second flush at word 1,001.
    const int32_t a = record(2);
    Ids others;
    for (int i = 0; i < 250; ++i) {
        others.push_back(record(2));
        m_a4l(a, 7, others.back(), 8);
    }
    int32_t journal = 0;
    ASSERT_EQ(b4CutLinks(&a, 1, &journal), 0);
    const Ids j = data(journal);
    ASSERT_EQ(j.size(), 1004u);
    EXPECT_EQ(j[1000], a);
    EXPECT_EQ(j[1001], 7);
    ASSERT_EQ(b4RestoreLinks(journal), 0);
    EXPECT_EQ(relatedBy(a, 7), sorted(others));
}

TEST_F(EntityOps, RestoreSkipsJournalEntriesNoCutCouldHaveWritten)
{
    // The journal lives in the drawing: entries the kernel could not relink
    // (it would stop the process) are skipped, the sound one is restored.
    const int32_t a = record(2), other = record(2), f = figure(7);
    const int32_t journal = record(11);
    const Ids words{a, 99999, other, 8,   // no such relation
                    a, 5, other, 0,       // an entity where a figure belongs (no default word)
                    a, 7, other, 3,       // not the relation's partner
                    a, 7, f, 8,           // a figure through an entity relation
                    f, 7, other, 8,       // the cut record is no entity
                    a, 7, a, 8,           // a record with itself
                    a, 7, other, 8};      // sound
    m_a4pdn(journal, 1, static_cast<int32_t>(words.size()), words.data());
    ASSERT_EQ(b4RestoreLinks(journal), 0);
    EXPECT_EQ(m_a4vc(journal), 0);
    EXPECT_EQ(relatedBy(a, 7), Ids{other});
    EXPECT_EQ(relatedBy(a, 5), Ids{});
    EXPECT_EQ(relatedBy(f, 7), Ids{});
}

TEST_F(EntityOps, ListBackGivesTheLastFirst)
{
    const int32_t a = record(2), x = record(2), y = record(2);
    m_a4l(a, 8, x, 7);
    m_a4l(a, 8, y, 7);
    Ids out(10);
    int32_t n = 0, cursor = 0;
    b4ListBack(a, 8, out.data(), 10, &n, &cursor);
    out.resize(size_t(n));
    EXPECT_EQ(out, (Ids{y, x}));
    b4ListBack(a, 46, out.data(), 10, &n, &cursor);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(b4DeleteNamed("NONE", 4), 1);
    int32_t set = 0;
    m_a5cs("LAYER9", 6, 2, &set);
    ASSERT_NE(set, 0);
    EXPECT_EQ(b4DeleteNamed("LAYER9", 6), 0);
    EXPECT_EQ(m_a5iqsi("LAYER9", 6, &set), 1);
}

}  // namespace entityops_cases
