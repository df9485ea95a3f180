// Statuses of the journal routines in every state of a database, and the
// state words the routines leave behind.
#include "journal_fixture.h"

namespace journaltest {
namespace {

// Checks the statuses of the journal routines and the words they leave in the state and in the
// step records. A table of named calls runs the same routines before a journal exists, with a step
// open and with no step to undo. The other tests make steps on small records, then select the
// journal database to read the raw step records, and select the journaled one again before they
// undo or redo. The state words W(n) belong to the current database, so values such as W(4) are
// taken before the switch.
struct Call {
    const char* name;
    int32_t (*run)();
};
// Drops the word count, so that the routine fits the argument-free signature of the table; only
// its status counts here.
int32_t urdsiz() {
    int32_t words = -7;
    return m_a2urdsiz(&words);
}
// The lambdas capture nothing and so convert to plain function pointers.
const Call kCalls[] = {
    {"ustart", m_a2ustart}, {"uundo", m_a2uundo},  {"uredo", m_a2uredo},
    {"uadd", m_a2uadd},     {"urdsiz", urdsiz},    {"upause", [] { return m_a2upause(0); }},
    {"uclr", [] { return m_a2uclr(3); }},
};

// Compares names by content, not by pointer. An unknown name fails the test and gives 99, a status
// that no table expects.
int32_t statusOf(const char* name) {
    for (const Call& c : kCalls)
        if (std::string(c.name) == name) return c.run();
    ADD_FAILURE() << name;
    return 99;
}

TEST_F(JournalTest, StatusesWithoutJournalWithStepOpenAndWithoutSteps) {
    struct Case {
        const char* name;
        int32_t notJournaled, stepOpen, noStep;
    };
    // Each column is one state; the routines run in the order of the table.
    const Case cases[] = {
        {"uundo", 0, 2, -1},  {"uredo", 0, 2, -1}, {"uadd", 0, 2, 3},
        {"urdsiz", 1, 0, 0},  {"upause", 0, 0, 1}, {"uclr", 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        azerr = 0;
        EXPECT_EQ(statusOf(c.name), c.notJournaled);
        // azerr mirrors the returned status, 0 included; it is zeroed in each round so that an
        // earlier error cannot pass for this one.
        EXPECT_EQ(azerr, c.notJournaled);
    }
    EXPECT_EQ(m_a2ustart(), 3);
    EXPECT_EQ(m_a2uend(), 0);
    journal();
    ASSERT_EQ(m_a2ustart(), 0);
    EXPECT_EQ(m_a2ustart(), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("open step: ") + c.name);
        azerr = 0;
        EXPECT_EQ(statusOf(c.name), c.stepOpen);
        EXPECT_EQ(azerr, c.stepOpen);
    }
    // Cancelling leaves the journal on but without a step, the third state: undo and redo now give
    // -1 instead of 2.
    m_a2ucan();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("no step: ") + c.name);
        azerr = 0;
        EXPECT_EQ(statusOf(c.name), c.noStep);
        EXPECT_EQ(azerr, c.noStep);
    }
}

TEST_F(JournalTest, JournalDatabaseMustBeAnotherUnjournaledDatabase) {
    const int32_t third = openDb("third");
    select(db);
    struct Case {
        int32_t journalDb;
        int32_t status;
    };
    // No id, a negative one, the database itself and an id that belongs to no open database; W(1)
    // stays 0, so a refusal leaves the database unjournaled.
    const Case refused[] = {{0, 1}, {-5, 1}, {db, 1}, {9900000, 1}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.journalDb);
        azerr = 0;
        EXPECT_EQ(m_a2usvcb(c.journalDb), c.status);
        EXPECT_EQ(azerr, c.status);
        EXPECT_EQ(W(1), 0);
    }
    ASSERT_EQ(m_a2usvcb(jdb), 0);
    EXPECT_EQ(m_a2usvcb(third), 2);
    select(third);
    EXPECT_EQ(m_a2usvcb(db), 1) << "the journaled database cannot keep a journal";
    EXPECT_EQ(m_a2usvcb(jdb), 0) << "two databases may share a journal database";
}

TEST_F(JournalTest, StepRecordsCarryHeadersAndLinks) {
    journal();
    const int32_t a = create({1, 2, 3});
    ASSERT_EQ(m_a2ustart(), 0);
    ASSERT_EQ(m_a2put(a, 2, 20), 0);
    int32_t words = 0;
    ASSERT_EQ(m_a2urdsiz(&words), 0);
    // [3, 5, a, 2, 1, 1, old value, 3, 5]
    EXPECT_EQ(words, 9);
    ASSERT_EQ(m_a2uend(), 0);
    const int32_t first = W(4);
    ASSERT_EQ(m_a2ustart(), 0);
    ASSERT_EQ(m_a2put(a, 3, 30), 0);
    ASSERT_EQ(m_a2uend(), 0);
    const int32_t second = W(4);
    const int32_t root = W(3);
    select(jdb);
    // Closing entry without key files: [24, 1, 0, 24, 1].
    const std::vector<int32_t> step1 = read(first, 24);
    // Ten header words, nine of the write entry and five of the closing entry make 24, and the
    // second word holds that length in bytes, 96. Words 5 and 6, counted from 0, link to the
    // previous and the next step. Words 8 and 9 are taken from the record itself, as the test does
    // not fix their values.
    const std::vector<int32_t> expected1 = {11, 4 * 24, 16, 0, root, 0, second, 0, step1[8], step1[9],
                                            3, 5, a, 2, 1, 1, 2, 3, 5, 24, 1, 0, 24, 1};
    EXPECT_EQ(step1, expected1);
    EXPECT_EQ(read(second, 8), (std::vector<int32_t>{11, 96, 16, 0, root, first, 0, 0}));
    EXPECT_EQ(read(root, 10), (std::vector<int32_t>{11, 40, 16, 0, 0, 0, 0, second, root, 0}));
    select(db);
    EXPECT_EQ(W(5), 24);
    ASSERT_EQ(m_a2uundo(), 0);
    EXPECT_EQ(W(4), first);
    EXPECT_EQ(read(a, 3), (std::vector<int32_t>{1, 20, 3}));
    ASSERT_EQ(m_a2uundo(), 0);
    // The negative number says that the oldest step is undone: it is kept for a redo, but nothing
    // before it is left to undo.
    EXPECT_EQ(W(4), -first);
    EXPECT_EQ(read(a, 3), (std::vector<int32_t>{1, 2, 3}));
    // The entry now holds the undone value, ready for the redo.
    select(jdb);
    // Index 16 is the value slot: 10 header words plus the 6 words that come before the value in
    // the entry. The undo put 2 into the record and kept 20 here.
    EXPECT_EQ(read(first, 19)[16], 20);
    select(db);
    ASSERT_EQ(m_a2uredo(), 0);
    EXPECT_EQ(W(4), first);
    EXPECT_EQ(read(a, 3), (std::vector<int32_t>{1, 20, 3}));
}

// A write running past the chain's end records the words it could read
// and zeros for the rest, whatever the entry before it held there.
TEST_F(JournalTest, AWriteEntryHoldsZerosBeyondTheWordsItCouldRead)
{
    journal();
    const int32_t n = 3 * m_a2qcsz();
    const int32_t a = create({1, 2, 3});
    const int32_t b = create(std::vector<int32_t>(size_t(n), 7));
    ASSERT_EQ(m_a2ustart(), 0);
    // The full chain of b is written first, so that its old words, all 7, would show up in the
    // entry of a if the part beyond the read words were not zeroed.
    ASSERT_EQ(m_a2putn(b, 1, n, std::vector<int32_t>(size_t(n), 8).data()), 0);
    ASSERT_EQ(m_a2putn(a, 2, n, std::vector<int32_t>(size_t(n), 9).data()), 0);
    ASSERT_EQ(m_a2uend(), 0);
    const int32_t step = W(4);
    select(jdb);
    const std::vector<int32_t> words = read(step, 10 + 2 * (n + 8) + 100);
    select(db);
    // [3, n + 4, cell, position, n, words read, the n old words, 3, n + 4],
    // the cells the second write adds to a's chain recorded before it.
    const auto entry = [&](int32_t cell) {
        // Starts behind the 10 header words and stops while a whole entry of n + 8 words still
        // fits. An empty result makes the size checks below fail.
        for (size_t k = 10; k + size_t(n) + 8 <= words.size(); ++k)
            if (words[k] == 3 && words[k + 1] == n + 4 && words[k + 2] == cell)
                return std::vector<int32_t>(words.begin() + long(k), words.begin() + long(k) + n + 8);
        return std::vector<int32_t>{};
    };
    const std::vector<int32_t> first = entry(b), second = entry(a);
    ASSERT_EQ(first.size(), size_t(n + 8));
    ASSERT_EQ(second.size(), size_t(n + 8));
    EXPECT_EQ(std::vector<int32_t>(first.begin(), first.begin() + 6), (std::vector<int32_t>{3, n + 4, b, 1, n, n}));
    EXPECT_EQ(std::vector<int32_t>(first.begin() + 6, first.end() - 2), std::vector<int32_t>(size_t(n), 7));
    ASSERT_EQ(std::vector<int32_t>(second.begin(), second.begin() + 5), (std::vector<int32_t>{3, n + 4, a, 2, n}));
    const int32_t got = second[5];
    // From position 2 on, a holds 2 and 3, so at least two words can be read. What follows them in
    // the cell is left open; zeros are required only from word got on.
    ASSERT_GE(got, 2);
    ASSERT_LT(got, n);
    EXPECT_EQ(second[6], 2);
    EXPECT_EQ(second[7], 3);
    EXPECT_EQ(std::vector<int32_t>(second.begin() + 6 + got, second.end() - 2),
              std::vector<int32_t>(size_t(n - got), 0));
    EXPECT_EQ(std::vector<int32_t>(second.end() - 2, second.end()), (std::vector<int32_t>{3, n + 4}));
}

TEST_F(JournalTest, PauseLeavesChangesUnrecorded) {
    journal();
    const int32_t a = create({1, 2, 3});
    ASSERT_EQ(m_a2ustart(), 0);
    ASSERT_EQ(m_a2put(a, 1, 10), 0);
    ASSERT_EQ(m_a2upause(0), 0);
    ASSERT_EQ(m_a2put(a, 2, 20), 0);
    ASSERT_EQ(m_a2upause(1), 0);
    ASSERT_EQ(m_a2put(a, 3, 30), 0);
    // Paused a second time just before the end, so that m_a2uend meets a pause to end.
    ASSERT_EQ(m_a2upause(0), 0);
    ASSERT_EQ(m_a2uend(), 0);
    EXPECT_EQ(jn::recordSwitch(), 0) << "ending a step ends a pause";
    ASSERT_EQ(m_a2uundo(), 0);
    // The first and third puts were recorded and go back to 1 and 3; the 20 written during the
    // pause stays.
    EXPECT_EQ(read(a, 3), (std::vector<int32_t>{1, 20, 3}));
}

TEST_F(JournalTest, ReopenedStepTakesFurtherChangesIntoTheSameUndo) {
    journal();
    const int32_t a = create({1, 2, 3});
    ASSERT_EQ(m_a2ustart(), 0);
    ASSERT_EQ(m_a2put(a, 1, 10), 0);
    ASSERT_EQ(m_a2uend(), 0);
    const int32_t step = W(4);
    ASSERT_EQ(m_a2uadd(), 0);
    int32_t words = 0;
    ASSERT_EQ(m_a2urdsiz(&words), 0);
    // Reopening keeps the closing entry of five words behind the write entry of nine.
    EXPECT_EQ(words, 9 + 5);
    ASSERT_EQ(m_a2put(a, 2, 20), 0);
    ASSERT_EQ(m_a2uaddend(), 0);
    EXPECT_EQ(W(4), step);
    // Header, first entry, old closing entry and second entry: 10 + 9 + 5 + 9 = 33. No second
    // closing entry is added.
    EXPECT_EQ(W(5), 10 + 9 + 5 + 9);
    ASSERT_EQ(m_a2uundo(), 0);
    EXPECT_EQ(read(a, 3), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(m_a2uadd(), 3) << "an undone step cannot be reopened";
    ASSERT_EQ(m_a2uredo(), 0);
    EXPECT_EQ(read(a, 3), (std::vector<int32_t>{10, 20, 3}));
}

}  // namespace
}  // namespace journaltest
