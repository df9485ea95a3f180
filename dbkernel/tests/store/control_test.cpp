// Control blocks, ids and the current database.
#include <algorithm>
#include <functional>

#include "store_fixture.h"

namespace storetest {
namespace {

// A refused creation must leave the caller's id as it was, which is why id starts at -5, a value
// checked again after the failures. The test relies on 25 creations using up every control block.
TEST_F(StoreTest, InitRefusesMissingAndSharedFilesAndTheTwentySixthDatabase) {
    int32_t id = -5;
    azerr = 0;
    EXPECT_EQ(m_a2init(&id, 0, 3), 1);
    EXPECT_EQ(m_a2init(&id, 3, 0), 1);
    EXPECT_EQ(m_a2init(&id, 4, 4), 3);   // one-file databases are refused
    EXPECT_EQ(azerr, 3);
    EXPECT_EQ(id, -5);
    std::vector<int32_t> made;
    std::vector<int32_t> blocks;
    // The first serial is read from the first id instead of being assumed, because the counter may
    // already have moved on; the modulo covers a wrap within the 25.
    int32_t firstSerial = -1;
    for (int32_t i = 0; i < 25; ++i) {
        ASSERT_EQ(m_a2init(&id, 1, 2), 0);
        made.push_back(id);
        // Block k begins at word 70 (k - 1) + 1; serials count every creation.
        const int32_t slot = id / 100000, serial = id % 100000;
        EXPECT_EQ((slot - 1) % 70, 0);
        if (firstSerial < 0) firstSerial = serial;
        EXPECT_EQ(serial, (firstSerial + i) % 100000);
        blocks.push_back(slot);
    }
    // Only the set of blocks is checked, not the order they are handed out in: sorted, the 25
    // slots must be 1, 71, 141 and so on up to 1681, with no duplicate.
    std::sort(blocks.begin(), blocks.end());
    for (int32_t k = 0; k < 25; ++k) EXPECT_EQ(blocks[size_t(k)], 70 * k + 1);
    id = -5;
    EXPECT_EQ(m_a2init(&id, 1, 2), 2);
    EXPECT_EQ(id, -5);
    // A freed block is reused, last freed first, with the next serial.
    ASSERT_EQ(m_a2term(made[3]), 0);
    ASSERT_EQ(m_a2term(made[7]), 0);
    ASSERT_EQ(m_a2init(&id, 1, 2), 0);
    // Dividing and multiplying by 100000 keeps the slot and clears the serial. The 25 ids used
    // serials firstSerial to firstSerial + 24, so + 25 here also shows that the refused creation
    // consumed none.
    EXPECT_EQ(id, made[7] / 100000 * 100000 + (firstSerial + 25) % 100000);
    ASSERT_EQ(m_a2init(&id, 1, 2), 0);
    EXPECT_EQ(id, made[3] / 100000 * 100000 + (firstSerial + 26) % 100000);
    ids = made;
}

TEST_F(StoreTest, SerialsWrapAfterOneHundredThousandCreations) {
    int32_t id = 0, previous = -1;
    bool wrapped = false;
    // With 100001 creations the step from 99999 to 0 is met wherever the counter starts: from 0,
    // serial 99999 comes at i = 99999 and 0 at i = 100000. Each database is released at once,
    // since only 25 can exist together.
    for (int32_t i = 0; i <= 100000; ++i) {
        ASSERT_EQ(m_a2init(&id, 1, 2), 0);
        const int32_t serial = id % 100000;
        if (previous == 99999) {
            EXPECT_EQ(serial, 0);
            wrapped = true;
        } else if (previous >= 0) {
            ASSERT_EQ(serial, previous + 1);
        }
        previous = serial;
        ASSERT_EQ(m_a2term(id), 0);
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(StoreTest, TermRejectsEmptyIdsAndLeavesNoCurrentDatabase) {
    azerr = 0;
    EXPECT_EQ(m_a2term(0), 1);
    EXPECT_EQ(m_a2term(99999), 1);   // slot 0
    EXPECT_EQ(azerr, 1);
    Files f = openFiles("t");
    int32_t id = makeDb(f);
    select(id);
    int32_t current = 0;
    EXPECT_EQ(m_a2qvcb(&current), id);
    ASSERT_EQ(m_a2term(id), 0);
    EXPECT_EQ(m_a2qvcb(&current), 0);
    EXPECT_EQ(current, 0);
    // Without a current database, routines differ: m_a2qcsz and m_a2qpcn print their name with
    // code 6 and exit with 1, while m_a1vc returns 0 and sets azerr to 6. EXPECT_EXIT runs the
    // exiting call in a child process, so the test itself goes on.
    EXPECT_EXIT(m_a2qcsz(), ::testing::ExitedWithCode(1), "\\* a2qcsz   6");
    azerr = 0;
    EXPECT_EQ(m_a1vc(1), 0);
    EXPECT_EQ(azerr, 6);
    EXPECT_EXIT(m_a2qpcn(), ::testing::ExitedWithCode(1), "\\* a2qpcn   6");
}

TEST_F(StoreTest, TermOfAnOpenDatabaseDropsItsCachedPages) {
    Files f = openFiles("open"), g = openFiles("other");
    int32_t a = openDb(f);
    for (int32_t i = 0; i < 5000; ++i) makeRecord(30, i);   // dirty pages of a
    ASSERT_EQ(m_a2term(a), 0);
    // Cache slots count from 1, and pmv holds the control-block slot of the page's owner. No entry
    // may still name the released block, or a later eviction would work for a database that is
    // gone.
    for (int32_t s = 1; s <= slots().n; ++s) EXPECT_NE(slots().pmv[s], slotOf(a));
    openDb(g);
    for (int32_t i = 0; i < 20000; ++i) makeRecord(30, i);   // evicts only its own pages
    // Word p (from 0) of makeRecord(n, i) holds 1000 * i + p, so the first record, made with i =
    // 0, ends in 29.
    EXPECT_EQ(readRecord(1, 30)[29], 29);
}

TEST_F(StoreTest, SelectingIgnoresZeroFreeAndCurrentIds) {
    Files f = openFiles("s");
    int32_t a = makeDb(f), b = makeDb(f);
    int32_t previous = -1;
    // The call returns its own second argument, and the 0 stored there shows that makeDb alone
    // makes no database current.
    EXPECT_EQ(m_a2xvcb(a, &previous), &previous);
    EXPECT_EQ(previous, 0);
    struct Case {
        int32_t id;
        int32_t current;
    };
    const int32_t freeSlotId = (70 * 20 + 1) * 100000;
    const Case cases[] = {
        {0, a},            // 0 changes nothing
        {a, a},            // the current id changes nothing
        {freeSlotId, a},   // a block never handed out
        {7, a},            // slot 0
        {b, b},
        {a, a},
    };
    // Ignored calls report the previous id too, so the expected value is simply the current id
    // after the row before: the row selecting b still reports a, the next one reports b.
    int32_t expectedPrevious = a;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        m_a2xvcb(c.id, &previous);
        EXPECT_EQ(previous, expectedPrevious);
        int32_t now = 0;
        EXPECT_EQ(m_a2qvcb(&now), c.current);
        expectedPrevious = c.current;
    }
    // A released block cannot be selected again.
    ASSERT_EQ(m_a2term(b), 0);
    m_a2xvcb(b, &previous);
    int32_t now = 0;
    EXPECT_EQ(m_a2qvcb(&now), a);
}

TEST_F(StoreTest, CellSizeAndKindChangeOnlyWhileNotOpen) {
    Files f = openFiles("c");
    int32_t id = makeDb(f);
    select(id);
    struct Case {
        int32_t id, kind, size, status, kindAfter, sizeAfter;
    };
    // The rows run on one database and build on each other. A refused size can still change the
    // kind: {3, 0} leaves kind 3, and {2, 2049} then puts it back to 2. Size 2048 is the largest
    // accepted, one cell filling a page.
    const Case cases[] = {
        {0, 2, 32, 1, 2, 32},
        {99999, 2, 32, 1, 2, 32},
        {id, 0, 32, 3, 2, 32},
        {id, 4, 32, 3, 2, 32},
        {id, 3, 0, 3, 3, 32},      // the kind is stored before the size is tested
        {id, 2, 2049, 3, 2, 32},
        {id, 2, 64, 0, 2, 64},
        {id, 1, 2048, 0, 1, 2048},
        {id, 2, 64, 0, 2, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.size);
        azerr = 0;
        EXPECT_EQ(m_a2ccsz(c.id, c.kind, c.size), c.status);
        EXPECT_EQ(azerr, c.status);
        EXPECT_EQ(poolWord(slotOf(id), 1, 5), c.kindAfter);
        EXPECT_EQ(m_a2qcsz(), c.sizeAfter);
    }
    // The last row set 64 words per cell, and a page has 2048 words, so 2048 / 64 = 32 cells fit.
    EXPECT_EQ(cur().cellsPerPage, 32);
    ASSERT_EQ(m_a2open(id, "M", 0), 0);
    // An open database refuses the change with 2, even though kind and size would be valid
    // otherwise.
    EXPECT_EQ(m_a2ccsz(id, 2, 32), 2);
    EXPECT_EQ(m_a2qpcn(), 0);
    int32_t cell = 0;
    ASSERT_EQ(m_a2ga(&cell), 0);
    ASSERT_EQ(m_a2ga(&cell), 0);
    EXPECT_EQ(m_a2qpcn(), 2);
}

TEST_F(StoreTest, VersionInfoAndFileQueries) {
    m_a2sdbver(7);
    EXPECT_EQ(m_a2qdbver(), 7);
    int32_t info[4] = {}, flag = 9;
    EXPECT_EQ(a2KernelInfo(0, info, 0, 0, &flag), 0);
    EXPECT_EQ(std::vector<int32_t>(info, info + 4), (std::vector<int32_t>{9, 5, 7, 26}));
    EXPECT_EQ(flag, 0);
    Files f = openFiles("q");
    int32_t a = makeDb(f);
    int32_t b = 0;
    // This database gets file numbers of its own, so the query below can be told apart from one
    // answering for the current database a. Its id is added to ids by hand because makeDb is not
    // used.
    ASSERT_EQ(m_a2init(&b, 11, 12), 0);
    ids.push_back(b);
    select(a);
    int32_t master = 0, work = 0;
    a2QueryFiles(b, &master, &work);
    EXPECT_EQ(master, 11);
    EXPECT_EQ(work, 12);
    int32_t now = 0;
    EXPECT_EQ(m_a2qvcb(&now), a);
}

// Every routine that works on another database for a moment gives the
// caller's current database back, on success and on failure alike.
TEST_F(StoreTest, KernelRoutinesRestoreTheCallersCurrentDatabase) {
    Files f = openFiles("one"), g = openFiles("two");
    int32_t a = openDb(f);
    makeRecord(40, 1);
    int32_t b = openDb(g);
    int32_t cell = makeRecord(40, 2);
    select(a);
    int32_t now = 0;
    int32_t generation = 0;
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    // The order matters, as each step needs the state left by the one before. The bad mode leaves
    // b open, so the next open fails with 4; the cancelled close and the failed open of generation
    // 5 leave it closed, so that the work save made earlier can be opened.
    const Step steps[] = {
        {"work save", [&] { EXPECT_EQ(m_a2wsav(b), 0); }},
        {"bad close mode", [&] { EXPECT_EQ(m_a2clos(b, "XX", nullptr, 0, &generation), 2); }},
        {"open while open", [&] { EXPECT_EQ(m_a2open(b, "M", 0), 4); }},
        {"close TO", [&] { EXPECT_EQ(m_a2clos(b, "TO", nullptr, 0, &generation), 0); }},
        {"open", [&] { EXPECT_EQ(m_a2open(b, "M", 0), 0); }},
        {"work save", [&] { EXPECT_EQ(m_a2wsav(b), 0); }},
        {"open a missing generation", [&] { EXPECT_EQ(m_a2clos(b, "CANCEL", nullptr, 0, nullptr), 0);
                                             EXPECT_EQ(m_a2open(b, "M", 5), 3); }},
        {"open work", [&] { EXPECT_EQ(m_a2open(b, "W", 0), 0); }},
        {"close WORK", [&] { EXPECT_EQ(m_a2clos(b, "WORK", nullptr, 0, nullptr), 0); }},
        {"open again", [&] { EXPECT_EQ(m_a2open(b, "M", 0), 0); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.run();
        // Both the id and the control block behind cur() are compared, since a routine could
        // restore one and leave the other on b.
        EXPECT_EQ(m_a2qvcb(&now), a);
        EXPECT_EQ(cur().slot, slotOf(a));
    }
    // Evictions switch to the owner of the page they write.
    select(b);
    EXPECT_EQ(readRecord(cell, 40).size(), 40u);
    select(a);
    // At 64 cells of 32 words per page, 20000 one-cell records fill over 300 cell pages, enough to
    // put the cache under pressure while b's pages are in it.
    for (int32_t i = 0; i < 20000; ++i) makeRecord(30, i);
    EXPECT_EQ(m_a2qvcb(&now), a);
    select(b);
    // The record was made with 2, so its last word is 2 * 1000 + 39 = 2039, whether it comes from
    // the cache or is read again.
    EXPECT_EQ(readRecord(cell, 40)[39], 2039);
}

// The write stamp moves with every write of a database's cells, with its
// open and close and its release, and with nothing that only reads; one
// database's writes leave another's stamp, and no two share one.
TEST_F(StoreTest, TheWriteStampMovesWithWritesOpensAndClosesAndNotWithReads)
{
    Files f = openFiles("stamp"), g = openFiles("other");
    EXPECT_EQ(a2WriteStamp(7), 0u);  // an id of slot 0: no database
    const int32_t b = openDb(g);
    const int32_t a = openDb(f);
    // Stamps are mostly compared for equality only: a caller may conclude that something changed
    // when two differ, not how much was written.
    const uint64_t opened = a2WriteStamp(a);
    EXPECT_NE(opened, 0u);
    EXPECT_NE(opened, a2WriteStamp(b));
    const int32_t cell = makeRecord(30, 1);
    const uint64_t written = a2WriteStamp(a);
    EXPECT_NE(written, opened);
    EXPECT_EQ(readRecord(cell, 30)[29], 1029);
    EXPECT_EQ(a2WriteStamp(a), written);  // reads leave it
    const uint64_t other = a2WriteStamp(b);
    // Setting a single word of an existing cell must move the stamp just as creating a record
    // does.
    EXPECT_EQ(m_a2put(cell, 2, 5), 0);
    EXPECT_NE(a2WriteStamp(a), written);
    EXPECT_EQ(a2WriteStamp(b), other);  // another database's writes leave it
    // All databases: the latest of them, moving with any.
    EXPECT_GE(a2WriteStamp(0), a2WriteStamp(a));
    const uint64_t beforeClose = a2WriteStamp(a);
    int32_t generation = 0;
    ASSERT_EQ(m_a2clos(a, "TO", nullptr, 0, &generation), 0);
    EXPECT_NE(a2WriteStamp(a), beforeClose);
    const uint64_t closed = a2WriteStamp(a);
    // Close and open each move the stamp, so one taken before a close cannot match after the
    // reopen.
    ASSERT_EQ(m_a2open(a, "M", 0), 0);
    EXPECT_NE(a2WriteStamp(a), closed);
    ASSERT_EQ(m_a2term(b), 0);
    // The id still decodes to a real slot, unlike 7 above, so the 0 here comes from the release.
    EXPECT_EQ(a2WriteStamp(b), 0u);  // released
}

}  // namespace
}  // namespace storetest
