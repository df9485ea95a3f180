// Statuses of the journal routines in every state of a database.
#include "journal_fixture.h"

namespace journaltest {
namespace {

TEST_F(JournalTest, PlaceholderBuilds) { journal(); EXPECT_EQ(W(1), jdb); }

}  // namespace
}  // namespace journaltest
