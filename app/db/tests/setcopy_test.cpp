// Set search and set copy, the second set store and the sheet-group set.
#include <vector>

#include "accessdb.h"
#include "db/relations.h"
#include "db/setcopy.h"
#include "db/setstore.h"
#include "hlwa4/namedset.h"

namespace setcopy_cases {

using accesstest::AccessDatabase;
using Ids = std::vector<int32_t>;

// Exercises the search for sets containing given records, the copying of sets along with their
// records, the second set store and the named sheet groups. Each test starts with the relation
// tables and the set store initialised on the drawing, b4DbInit before b5init. Some tests make a
// scratch database current and switch stores, and the live store decides what b5SetCount and
// b5NewSet work on. The teardown therefore closes a second store that may still be open and makes
// the drawing current before it ends the sets.
class SetCopy : public AccessDatabase {
protected:
    void SetUp() override
    {
        AccessDatabase::SetUp();
        b4DbInit();
        ASSERT_EQ(b5init(), 0);
    }
    void TearDown() override
    {
        b5CloseSecond(2);
        makeCurrent(drawing());
        b5term(2);
        b4DbTerm();
        AccessDatabase::TearDown();
    }
    static int32_t newSet(Ids members)
    {
        int32_t id = 0;
        EXPECT_EQ(b5NewSet(&id, static_cast<int32_t>(members.size()), members.data()), 0);
        return id;
    }
    static Ids members(int32_t set)
    {
        Ids out(100);
        int32_t n = 0;
        EXPECT_EQ(b5Members(set, out.data(), 100, &n), 0);
        out.resize(size_t(n));
        return out;
    }
    // Runs b5fid with room for size sets and returns those it reported. The status is handed back
    // unchecked, since several cases expect a failure.
    static Ids find(int32_t kind, Ids ids, int32_t size, int32_t* status)
    {
        Ids out(size_t(size) + 1);
        int32_t n = 0;
        *status = b5fid(kind, ids.data(), static_cast<int32_t>(ids.size()), out.data(), size, &n);
        out.resize(size_t(n));
        return out;
    }
};

TEST_F(SetCopy, SearchClimbsNestedSetsAndTheStrictKindsKeepWholeSets)
{
    const int32_t r1 = record(2), r2 = record(2), r200 = record(2), r300 = record(2);
    // s3 holds r1 and r2, and s1 holds s3 and r200, so r1 is reached in s1 only through s3.
    const int32_t s3 = newSet({r1, r2});
    const int32_t s1 = newSet({s3, r200});
    int32_t status = 0;
    // Kind 0 climbs from r1 to s3 and on to s1, inner set first.
    EXPECT_EQ(find(0, {r1}, 10, &status), (Ids{s3, s1}));
    EXPECT_EQ(status, 0);
    // Kind 1 takes a set only if all its members are given: r1 alone lacks r2. With both, s3
    // qualifies, but s1 does not because r200 is missing.
    EXPECT_EQ(find(1, {r1}, 10, &status), Ids{});
    // Kind 2 reports a set it cannot complete as well, and marks the result with -1.
    EXPECT_EQ(find(2, {r1}, 10, &status).size(), 1u);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(find(1, {r1, r2}, 10, &status), (Ids{s3}));
    EXPECT_EQ(status, 0);
    // Exactly as many sets as the output holds succeeds; one fewer is 1.
    find(0, {r1}, 2, &status);
    EXPECT_EQ(status, 0);
    find(0, {r1}, 1, &status);
    EXPECT_EQ(status, 1);
    // Kind 2 with a found set holding a set of outside records: -1.
    const int32_t s6 = newSet({r300});
    const int32_t q1 = record(2), q2 = record(2);
    const int32_t s7 = newSet({q1, q2});
    newSet({s7, s6});
    find(2, {q1, q2}, 10, &status);
    EXPECT_EQ(status, -1);
    EXPECT_NE(b5fidAll(Ids{q1}.data(), 1), 0);
    EXPECT_EQ(b5fidAll(Ids{r300}.data(), 1), -1);  // its outer set holds s7, not found
    const int32_t lone = record(2);
    newSet({lone});
    // The set's only member is given and nothing encloses the set, so the check succeeds with 0.
    EXPECT_EQ(b5fidAll(Ids{lone}.data(), 1), 0);
}

TEST_F(SetCopy, CopiedRecordsGetTheirSetsAgainInnermostFirst)
{
    const int32_t r1 = record(2), r2 = record(2), c1 = record(2), c2 = record(2);
    const int32_t s3 = newSet({r1, r2});
    newSet({s3});
    // Word 4 of each source record carries the negated id of its copy; b5copy needs these links to
    // fill the new sets with c1 and c2 instead of r1 and r2.
    m_a4pc(r1, 4, -c1);  // as the copy's first pass leaves them
    m_a4pc(r2, 4, -c2);
    ASSERT_EQ(b5copy(0, Ids{r1, r2}.data(), 2, 0), 0);
    const int32_t inner = b5SetOf(c1);
    ASSERT_NE(inner, 0);
    EXPECT_EQ(members(inner), (Ids{c1, c2}));
    const int32_t outer = b5SetOf(inner);
    ASSERT_NE(outer, 0);
    // The outer copy holds the copied inner set, not s3, which is why the inner one has to be made
    // first.
    EXPECT_EQ(members(outer), (Ids{inner}));
    EXPECT_LT(outer, 0);
}

TEST_F(SetCopy, TheSecondStoreOpensOnceAndNotForThePrimaryDrawing)
{
    // The results differ by reason: 2 for the primary drawing, 0 when the store opens, 1 when it
    // is open already.
    EXPECT_EQ(b5OpenSecond(), 2);
    kvtest::ScratchDatabase parts(dir_.file("p"));
    makeCurrent(parts.id());
    b4DbInit();
    const int32_t before = b5SetCount();
    ASSERT_EQ(b5OpenSecond(), 0);
    EXPECT_EQ(b5OpenSecond(), 1);
    EXPECT_EQ(b5SetCount(), 0);
    const int32_t r = record(2);
    newSet({r});
    EXPECT_EQ(b5SetCount(), 1);
    // Swapping to 0 brings back the store that was live before b5OpenSecond, so the set just added
    // is no longer counted.
    b5SwapStore(0);
    EXPECT_EQ(b5SetCount(), before);
    b5SwapStore(0);  // already live: nothing
    EXPECT_EQ(b5SetCount(), before);
    ASSERT_EQ(b5CloseSecond(1), 0);
    // Closing the store leaves the current database alone; the test itself has to return to the
    // drawing.
    EXPECT_EQ(current(), parts.id());
    EXPECT_EQ(b5CloseSecond(1), 1);
    b4DbTerm();
    makeCurrent(drawing());
}

TEST_F(SetCopy, TheSetBracketWritesItsSetsOnlyWhenTheDispositionSaysSo)
{
    kvtest::ScratchDatabase parts(dir_.file("b"));
    makeCurrent(parts.id());
    b4DbInit();
    const int32_t before = b5SetCount();
    ASSERT_EQ(b5SessionBegin(), 0);
    EXPECT_EQ(b5SessionBegin(), 1) << "one bracket at a time";
    newSet({record(2)});
    // Mode 1 works on the bracket's own sets and mode 2 on the drawing's. Switching keeps both, so
    // the set made before is counted again in mode 1.
    b5SessionSetMode(2);
    EXPECT_EQ(b5SetCount(), before) << "mode 2: the drawing's sets";
    b5SessionSetMode(1);
    EXPECT_EQ(b5SetCount(), 1);
    ASSERT_EQ(b5SessionEnd(2), 0) << "freed, not written";
    EXPECT_EQ(b5SetCount(), before);
    ASSERT_EQ(b5SessionBegin(), 0);
    // Ending with 2 dropped the earlier set, so the new bracket starts empty. Ending with 3 writes
    // the sets back, and the bracket after that finds 1.
    EXPECT_EQ(b5SetCount(), 0);
    newSet({record(2)});
    ASSERT_EQ(b5SessionEnd(3), 0);
    ASSERT_EQ(b5SessionBegin(), 0);
    EXPECT_EQ(b5SetCount(), 1) << "written back";
    ASSERT_EQ(b5SessionEnd(2), 0);
    EXPECT_EQ(b5SessionEnd(2), 1) << "none open";
    b5SessionSetMode(1);
    EXPECT_EQ(b5SetCount(), before) << "nothing to switch to";
    b4DbTerm();
    makeCurrent(drawing());
}

TEST_F(SetCopy, SheetGroupsAreFoundByTheirWholeName)
{
    int32_t db = 0, set = 0;
    b4SheetGroupName(0, &db, &set);
    EXPECT_EQ(set, 0);
    int32_t none = 5;
    // Looking up a name that does not exist answers 0 but has a side effect: the sheet-group set,
    // absent until now, exists afterwards.
    b5sgid("A", 1, &none);  // makes the set
    EXPECT_EQ(none, 0);
    b4SheetGroupName(0, &db, &set);
    EXPECT_NE(set, 0);
    int32_t first = 0, again = 0, prefix = 7;
    ASSERT_EQ(b4SheetGroupAdd("GROUP12", 7, &first), 0);
    // Adding a name twice answers 10 and returns the id of the existing group, so no duplicate is
    // made.
    EXPECT_EQ(b4SheetGroupAdd("GROUP12", 7, &again), 10);
    EXPECT_EQ(again, first);
    // The first 6 bytes match GROUP12, yet the lengths differ, and the preset 7 is replaced by 0.
    b5sgid("GROUP1", 6, &prefix);
    EXPECT_EQ(prefix, 0);
    int32_t found = 0;
    b5sgid("GROUP12", 7, &found);
    EXPECT_EQ(found, first);
    EXPECT_EQ(b4StubGetMode(), 0);
}

}  // namespace setcopy_cases
