// The named roots of a drawing through a record copy run by hand: what
// B1CSENT enters and what B1CSRES re-creates in the target, with its step codes.
#include "compact_fixture.h"
#include "db/copyqueue.h"
#include "db/recordcopy.h"
#include "db/relations.h"
#include "../src/drawfiles_internal.h"

namespace kvshell_roots_test {

using namespace kvshell_test;
using kvroots::Key;
using kvroots::readVar1;

// Fixture for copying from the drawing in slot 1 into a freshly opened database. Outside inTarget
// the source stays the current database, so a test can go on building records after openTarget.
class Roots : public CompactTest {
protected:
    int32_t source = 0, target = 0, master = 0, work = 0;
    // Needs a drawing to be present first, because the source is looked up from slot 1. It ends by
    // selecting the source again.
    void openTarget()
    {
        source = b1SlotDbId(1);
        std::string masterName, workName;
        ASSERT_TRUE(kvdraw::makeWorkName(masterName) && kvdraw::makeWorkName(workName));
        ASSERT_EQ(b1OpenDb(&master, &work, masterName.c_str(), workName.c_str(), &target, "OI", "INTO", 0), 0);
        m_a4srmod(1);
        kvroots::select(source);
        b4DbInit();
    }
    void TearDown() override
    {
        // The target is closed before the base class takes down the drawing it was copied from.
        b1CloseDb(master, work, &target, "CANCEL", nullptr, 0);
        CompactTest::TearDown();
    }
    // Enters the roots, copies and restores; B1CSRES's result.
    int32_t copyRoots()
    {
        // The order matters: B1CSENT enters the roots, the queue walk and copyRecordsByType then
        // copy what was entered, and B1CSRES can only rebuild the roots once those copies exist.
        EXPECT_EQ(b1CopyNamedSets(source, target), 0);
        a5CopySetDbs(source, target);
        a5CopyBegin();
        EXPECT_EQ(B1CSENT(), 0);
        const int32_t walked = b4CopyQueue(1);
        // The queue walk may end with 0 or 1003; both are accepted here.
        EXPECT_TRUE(walked == 0 || walked == 1003) << walked;
        EXPECT_EQ(copyRecordsByType(), 0);
        const int32_t r = B1CSRES(source, target);
        EXPECT_EQ(currentDb(), source);
        a5CopyUnmark();
        a5CopyEnd();
        // The pair of databases is cleared again, so that a test can call copyRoots a second time.
        a5CopySetDbs(0, 0);
        return r;
    }
    // Runs f with the target current and returns its result by value. The result is held in a
    // variable while the source is selected again, so f must return something.
    template <class F>
    auto inTarget(F f)
    {
        kvroots::select(target);
        auto r = f();
        kvroots::select(source);
        return r;
    }
};

TEST_F(Roots, SetsKeepNegativeMembersAndFailOnMemberZero)
{
    const Fixture f = buildDrawing(docs + "D.klv3");
    openTarget();
    // Word 3 names a record and must come out as the number of its copy, while the negative word 4
    // must come through as it is.
    const int32_t sets = withData(record(11), {1, 2, f.child, -5});
    var("集合", {sets});
    ASSERT_EQ(copyRoots(), 0);
    // The child's copy, as the user key "keyA" names it in the target.
    int32_t child = 0, length = 0;
    inTarget([&] { return m_a4gvlp(readVar1(Key("USERKEY ")), 0, Key("keyA").w, 1, &child, 1, &length); });
    ASSERT_GT(child, 0);
    EXPECT_EQ(inTarget([&] { return kvroots::dataWords(readVar1(Key("集合"))); }),
              (std::vector<int32_t>{1, 2, child, -5}));
    EXPECT_EQ(inTarget([&] { return readVar1(Key("DBVER   ")); }), 21) << "copied unchanged, no version step";
    int32_t time[3] = {};
    inTarget([&] { return kvroots::readVar(Key("基準時間"), time, 3); });
    EXPECT_EQ(time[2], 99);

    // Replaces the child in word 3 of the source set by 0. The same copy then has to fail with
    // 6001, both as result and in azerr.
    m_a4pd(sets, 3, 0);
    EXPECT_EQ(copyRoots(), 6001);
    EXPECT_EQ(azerr, 6001);
}

TEST_F(Roots, WithoutUserKeysNothingIsMadeForThem)
{
    // A bare drawing with a single root: the copy must bring MODEL over without creating empty
    // user key or attribute roots in the target.
    ASSERT_EQ(b1NewDrawing(), 0);
    m_a4srmod(1);
    const int32_t model = record();
    var("MODEL   ", {model});
    openTarget();
    ASSERT_EQ(copyRoots(), 0);
    EXPECT_EQ(inTarget([&] { return readVar1(Key("USERKEY ")); }), 0);
    EXPECT_EQ(inTarget([&] { return readVar1(Key("属性一覧")); }), 0);
    EXPECT_NE(inTarget([&] { return readVar1(Key("MODEL   ")); }), 0);
}

}  // namespace kvshell_roots_test
