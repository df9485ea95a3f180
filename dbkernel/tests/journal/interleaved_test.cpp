// Steps open in two journaled databases at once, their writes interleaved
// by switches: each step undoes and redoes only its own database's records.
#include "journal_fixture.h"

namespace journaltest {
namespace {

TEST_F(JournalTest, InterleavedStepsOfTwoDatabasesUndoAndRedoEachItsOwnRecords)
{
    const int32_t db2 = openDb("data2");
    const int32_t jdb2 = openDb("journal2");
    struct Side {
        int32_t db, journalDb;
        std::vector<int32_t> records;
        std::vector<std::vector<int32_t>> before, after;
    };
    Side sides[2] = {{db, jdb, {}, {}, {}}, {db2, jdb2, {}, {}, {}}};
    for (Side& s : sides) {
        select(s.db);
        ASSERT_EQ(m_a2usvcb(s.journalDb), 0);
        for (int32_t r = 0; r < 40; ++r) s.records.push_back(create(std::vector<int32_t>(30, s.db + r)));
        for (int32_t r : s.records) s.before.push_back(chain(r));
        ASSERT_EQ(m_a2ustart(), 0);
    }
    // Enough writes that each step's entries run past a few thousand words
    // while the other database is current in between.
    for (int32_t round = 0; round < 300; ++round) {
        for (Side& s : sides) {
            select(s.db);
            const int32_t r = s.records[size_t((round * 7) % 40)];
            const int32_t words[3] = {round, -round, s.db};
            ASSERT_EQ(m_a2putn(r, 1 + round % 25, 3, words), 0);
        }
    }
    for (Side& s : sides) {
        select(s.db);
        ASSERT_EQ(m_a2uend(), 0);
        for (int32_t r : s.records) s.after.push_back(chain(r));
        ASSERT_NE(s.after, s.before);
    }
    for (Side& s : sides) {
        SCOPED_TRACE(s.db);
        select(s.db);
        ASSERT_EQ(m_a2uundo(), 0);
        for (size_t i = 0; i < s.records.size(); ++i) EXPECT_EQ(chain(s.records[i]), s.before[i]) << i;
    }
    for (Side& s : sides) {
        SCOPED_TRACE(s.db);
        select(s.db);
        ASSERT_EQ(m_a2uredo(), 0);
        for (size_t i = 0; i < s.records.size(); ++i) EXPECT_EQ(chain(s.records[i]), s.after[i]) << i;
    }
}

}  // namespace
}  // namespace journaltest
