// Records lengthened by a member chain's head and member words inside a
// journaled step: undo gives back both records word for word, chains and
// slack included, and redo the grown ones.
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "journal_fixture.h"

namespace journaltest {
namespace {

TEST_F(JournalTest, RecordsGrownByAChainUndoAndRedoWordForWord)
{
    int32_t work = 0;
    ASSERT_EQ(m_a4cwk(&work), 0);
    journal();
    // Head and member words a few words past the records' ends, within the
    // first cell, and far past them, over several cells.
    struct Case {
        int32_t ra, rc;
    };
    for (const Case& c : {Case{3, 2}, Case{75, 120}, Case{300, 40}}) {
        SCOPED_TRACE(c.ra);
        int32_t owner = 0, member = 0;
        ASSERT_EQ(m_a4cinf(2, &owner), 0);
        ASSERT_EQ(m_a4cinf(2, &member), 0);
        const std::vector<int32_t> ownerBefore = chain(owner), memberBefore = chain(member);
        ASSERT_EQ(m_a2ustart(), 0);
        m_a4lh(owner, c.ra, member, c.rc);
        ASSERT_EQ(m_a2uend(), 0);
        const std::vector<int32_t> ownerAfter = chain(owner), memberAfter = chain(member);
        ASSERT_GT(ownerAfter[1], ownerBefore[1]);  // word 2: the length in bytes
        ASSERT_GT(memberAfter[1], memberBefore[1]);
        EXPECT_EQ(m_a4gd(owner, c.ra), member);
        ASSERT_EQ(m_a2uundo(), 0);
        EXPECT_EQ(chain(owner), ownerBefore);
        EXPECT_EQ(chain(member), memberBefore);
        ASSERT_EQ(m_a2uredo(), 0);
        EXPECT_EQ(chain(owner), ownerAfter);
        EXPECT_EQ(chain(member), memberAfter);
        EXPECT_EQ(m_a4gd(owner, c.ra), member);
    }
}

}  // namespace
}  // namespace journaltest
