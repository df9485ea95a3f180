// After-image steps: writes record their new words and frees are real; the
// steps re-executed on a database in the state the first one started from
// bring it to the same records under the same ids.
#include "journal_fixture.h"

namespace journaltest {
namespace {

TEST_F(JournalTest, AfterImageStepsReexecutedOnATwinGiveTheSameRecords) {
    const int32_t twin = openDb("twin");
    const std::vector<int32_t> long40(40, 4);
    std::vector<int32_t> first;
    for (int32_t id : {db, twin}) {
        select(id);
        std::vector<int32_t> made = {create({1, 2, 3}), create(long40)};
        if (id == db) first = made;
        else EXPECT_EQ(made, first);
    }
    select(db);
    journal();
    ASSERT_EQ(jn::a2ustart2(), 0);
    EXPECT_EQ(W(2), 2);
    ASSERT_EQ(m_a2put(first[0], 2, 20), 0);
    const int32_t added = create(std::vector<int32_t>(70, 7));
    m_a2fa(first[1]);
    EXPECT_EQ(raw(first[1], 2), 0);
    EXPECT_EQ(W(9), 0) << "frees in after-image mode are real";
    ASSERT_EQ(m_a2uend(), 0);
    EXPECT_EQ(W(2), 0);
    ASSERT_EQ(jn::a2ustart2(), 0);
    ASSERT_EQ(m_a2put(added, 69, 99), 0);
    ASSERT_EQ(m_a2uend(), 0);
    const int32_t root = jn::a2uqroot();

    select(twin);
    ASSERT_EQ(m_a2usvcb(jdb), 0);
    jn::a2usroot(root);
    ASSERT_EQ(jn::a2urexec(), 0);
    EXPECT_EQ(read(first[0], 3), (std::vector<int32_t>{1, 20, 3}));
    std::vector<int32_t> expected(70, 7);
    expected[68] = 99;
    EXPECT_EQ(read(added, 70), expected);
    EXPECT_EQ(raw(first[1], 2), 0);
    EXPECT_EQ(m_a2qpcn(), [&] {
        select(db);
        const int32_t n = m_a2qpcn();
        select(twin);
        return n;
    }());
    jn::a2usroot(0);   // the root belongs to the first database's journal
    // Re-executed where the changes were made already, an allocation gives
    // another id.
    select(db);
    EXPECT_EXIT(jn::a2urexec(), ::testing::ExitedWithCode(1), "A2UEXE2   99");
}

}  // namespace
}  // namespace journaltest
