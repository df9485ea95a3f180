// Damaged database files: words of page 1, of generation headers and of index
// pages that no longer fit the file are refused by the open with a status, or
// never taken for what they claim; nothing of it ends the process.
#include <fstream>

#include "hlwa4/journal.h"
#include "store_fixture.h"

namespace storetest {
namespace {

// Pages of a one-generation master holding one record, as a TO draws them.
constexpr int32_t kCellPagePage = 2, kLevel1Page = 3, kLevel2Page = 4, kRootPage = 5, kHeaderPage = 6;
constexpr int32_t kRecordWords = 100;   // four cells

class DamagedTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        files = openFiles("damaged");
        int32_t id = openDb(files);
        record = makeRecord(kRecordWords, 7);
        ASSERT_EQ(m_a2clos(id, "TO", nullptr, 0, nullptr), 0);
        ASSERT_EQ(pagesOnDisk(files.masterPath), kHeaderPage);
    }

    // Sets word `word` (1-based) of page `page` of a file on disk.
    static void patch(const std::string& file, int32_t page, int32_t word, int32_t value) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(page - 1) * kPageBytes + std::streamoff(word - 1) * 4);
        f.write(reinterpret_cast<const char*>(&value), 4);
    }

    static std::vector<int32_t> expectedRecord() {
        std::vector<int32_t> words(kRecordWords);
        for (int32_t i = 0; i < kRecordWords; ++i) words[size_t(i)] = 7000 + i;
        return words;
    }

    // The second cell of the record's chain, as the master holds it.
    int32_t readRecordChainSecond() {
        int32_t id = openDb(files);
        int32_t link = 0, got = 0;
        m_a2bgn(record, 1, 1, &link, &got);
        EXPECT_EQ(m_a2clos(id, "CANCEL", nullptr, 0, nullptr), 0);
        return link;
    }

    Files files;
    int32_t record = 0;
};

// Index pages in the master carry no cache handles. Whatever their first
// column holds, a lookup must load the child itself, not take the word for
// a slot: a huge one would crash, a small one would serve (and dirty)
// whatever page sits in that slot, possibly another database's.
TEST_F(DamagedTest, HandleWordsOfIndexPagesInTheMasterAreNeverUsedAsSlots) {
    // A second database whose cell page sits in a low slot.
    Files otherFiles = openFiles("other");
    const int32_t other = openDb(otherFiles);
    makeRecord(kRecordWords, 3);
    int32_t otherSlot = 0;
    for (int32_t s = 1; s <= slots().n && otherSlot == 0; ++s)
        if (slots().pmt[s] == kCellPage && slots().pmv[s] == cur().slot) otherSlot = s;
    ASSERT_NE(otherSlot, 0);

    struct Case {
        const char* name;
        int32_t page;
        int32_t value;
    };
    const Case cases[] = {
        {"level-1 handle far beyond the cache", kLevel1Page, 123456789},
        {"level-1 handle naming another database's cell page", kLevel1Page, otherSlot},
        {"level-2 handle far beyond the cache", kLevel2Page, 99999999},
        {"level-2 handle negative", kLevel2Page, -5},
    };
    const std::string good = kvtest::readFile(files.masterPath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::writeFile(files.masterPath, good);
        patch(files.masterPath, c.page, 1, c.value);
        int32_t id = openDb(files);
        EXPECT_EQ(readRecord(record, kRecordWords), expectedRecord());
        // The work column of a master index page is ignored as well: a new
        // record saved again reads back after the reopen.
        const int32_t added = makeRecord(5, 9);
        ASSERT_EQ(m_a2clos(id, "TO", nullptr, 0, nullptr), 0);
        openDb(files);
        EXPECT_EQ(readRecord(record, kRecordWords), expectedRecord());
        EXPECT_EQ(readRecord(added, 1), std::vector<int32_t>{9000});
    }
    select(other);
    EXPECT_EQ(readRecord(1, 1), std::vector<int32_t>{3000});   // the other database is untouched
}

// Words of page 1 and of the generation header that the cache would use as
// counts, page numbers or pool values are checked when the file is opened.
TEST_F(DamagedTest, OpenRefusesHeadersThatDoNotFitTheFile) {
    struct Case {
        const char* name;
        int32_t page;
        int32_t word;   // 1-based
        int32_t value;
        int32_t status;
    };
    const Case cases[] = {
        {"generation count negative", 1, 15, -1, 11},
        {"generation count far below zero", 1, 15, -100000000, 11},
        {"more generations than pages", 1, 15, 40, 11},
        {"next page of the file below 2", 1, 10, 1, 11},
        {"directory entry beyond the file", 1, 16, 600, 11},
        {"root page beyond the file", kHeaderPage, 6, 99, 11},
        {"cell size 0", kHeaderPage, 16, 0, 11},
        {"next cell id negative", kHeaderPage, 18, -5, 11},
        {"next cell id beyond the cell pages", kHeaderPage, 18, 65, 11},
        {"free-list head beyond the cells", kHeaderPage, 19, -1000, 11},
        {"free-list head positive", kHeaderPage, 19, 1, 11},
        {"free count negative", kHeaderPage, 15, -1, 11},
        {"cell pages beyond the level-1 pages", kHeaderPage, 28, 600, 11},
        {"level-1 pages beyond the level-2 pages", kHeaderPage, 38, 513, 11},
        {"level-2 pages beyond the root", kHeaderPage, 48, 514, 11},
        {"parked cells beyond the cells", kHeaderPage, 21, 70, 11},
    };
    const std::string good = kvtest::readFile(files.masterPath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::writeFile(files.masterPath, good);
        patch(files.masterPath, c.page, c.word, c.value);
        int32_t id = makeDb(files);
        azerr = 0;
        EXPECT_EQ(m_a2open(id, "M", 0), c.status);
        EXPECT_EQ(azerr, c.status);
        EXPECT_EQ(cbWord(slotOf(id), 3), 0);   // not open
        EXPECT_EQ(kvtest::readFile(files.masterPath).size(), good.size());
    }
    kvtest::writeFile(files.masterPath, good);
    openDb(files);
    EXPECT_EQ(readRecord(record, kRecordWords), expectedRecord());
}

// The work/master check reads the master's generation count before it walks
// the directory; a count the open would refuse is refused here as well.
TEST_F(DamagedTest, WorkCheckRefusesAMasterWithAnImpossibleGenerationCount) {
    int32_t id = openDb(files);
    ASSERT_EQ(m_a2put(record, 1, -1), 0);
    ASSERT_EQ(m_a2wsav(id), 0);
    ASSERT_EQ(m_a2clos(id, "CANCEL", nullptr, 0, nullptr), 0);
    closeFiles(files);
    const std::string& master = files.masterPath;
    ASSERT_EQ(m_a2mwchk(master.c_str(), files.workPath.c_str()), 0);
    const std::string good = kvtest::readFile(master);
    for (int32_t count : {-100000000, -3000, -1, 1000}) {
        SCOPED_TRACE(count);
        kvtest::writeFile(master, good);
        patch(master, 1, 15, count);
        azerr = 0;
        EXPECT_EQ(m_a2mwchk(master.c_str(), files.workPath.c_str()), 11);
        EXPECT_EQ(azerr, 11);
    }
    kvtest::writeFile(master, good);
    patch(master, 1, 15, 0);   // no generations: the work file cannot stem from one
    EXPECT_EQ(m_a2mwchk(master.c_str(), files.workPath.c_str()), 1);
}

// A work file's save names pages of both files and the generation it came
// from; a work open checks them as a master open checks its header.
TEST_F(DamagedTest, WorkOpenRefusesSavesThatDoNotFitTheFiles) {
    int32_t id = openDb(files);
    ASSERT_EQ(m_a2put(record, 1, -1), 0);
    ASSERT_EQ(m_a2wsav(id), 0);
    ASSERT_EQ(m_a2clos(id, "CANCEL", nullptr, 0, nullptr), 0);
    const std::string good = kvtest::readFile(files.workPath);
    const int32_t header = pageOnDisk(files.workPath, 1)[15];
    const int32_t root = pageOnDisk(files.workPath, header)[7];
    struct Case {
        const char* name;
        int32_t page;
        int32_t word;
        int32_t value;
    };
    const Case cases[] = {
        {"header page beyond the work file", 1, 16, 500},
        {"root page beyond the work file", header, 8, 500},
        {"master header page beyond the master", header, 7, 77},
        {"opened generation 0", header, 9, 0},
        {"opened generation beyond the master's", header, 9, 2},
        {"next cell id negative", header, 18, -5},
        {"level-2 page beyond the work file", root, 1025, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::writeFile(files.workPath, good);
        patch(files.workPath, c.page, c.word, c.value);
        id = makeDb(files);
        EXPECT_EQ(m_a2open(id, "W", 0), 11);
        EXPECT_EQ(cbWord(slotOf(id), 3), 0);
    }
    kvtest::writeFile(files.workPath, good);
    id = makeDb(files);
    ASSERT_EQ(m_a2open(id, "W", 0), 0);
    select(id);
    EXPECT_EQ(readRecord(record, 1), std::vector<int32_t>{-1});
}

// The page-use check maps the pages page 1 claims; a claim beyond the end of
// the file is a page beyond the end, not a map of two thousand million pages.
TEST_F(DamagedTest, PageCheckRefusesPagesTheFileDoesNotHold) {
    openDb(files);
    EXPECT_EQ(a2FileCheck(), 0);
    patch(files.masterPath, 1, 10, 2000000000);
    EXPECT_EQ(a2FileCheck(), 4);
}

// The cells a journal parked hang from the header; a saved list that leads
// round is ended where it turns back when a journal takes the database over.
TEST_F(DamagedTest, ParkedCellsThatLeadRoundAreFreedOnce) {
    int32_t id = openDb(files);
    const int32_t a = makeRecord(3, 1), b = makeRecord(3, 2);
    a2bpnu(a, 1, 1, &b);
    a2bpnu(b, 1, 1, &a);
    ASSERT_EQ(m_a2clos(id, "TO", nullptr, 0, nullptr), 0);
    const int32_t header = pageOnDisk(files.masterPath, 1)[16];   // generation 2's header
    patch(files.masterPath, header, 21, a);                        // pool block 1 word 9
    id = openDb(files);
    Files journalFiles = openFiles("journal");
    const int32_t journal = openDb(journalFiles);
    select(id);
    EXPECT_EQ(m_a2usvcb(journal), 0);
    EXPECT_EQ(a2FreeListCheck(), 0);
    EXPECT_EQ(readRecord(record, kRecordWords), expectedRecord());
}

// A database closed by a successful save may still be made current; cell
// routines then stop as they do without a current database.
TEST_F(DamagedTest, CellsOfADatabaseClosedWhileCurrentStopWithSix) {
    int32_t id = openDb(files);
    ASSERT_EQ(m_a2clos(id, "TO", nullptr, 0, nullptr), 0);
    select(id);
    EXPECT_EQ(cur().id, id);
    int32_t words[4] = {}, got = 0;
    EXPECT_EXIT(m_a2bgn(record, 1, 4, words, &got), ::testing::ExitedWithCode(1), "\\* a2bgn   6");
    EXPECT_EXIT(m_a2getn(record, 1, 4, words, &got), ::testing::ExitedWithCode(1), "\\* a2getn   6");
    EXPECT_EXIT(m_a2ga(&got), ::testing::ExitedWithCode(1), "\\* a2ga   6");
    azerr = 0;
    EXPECT_EQ(m_a1vc(record), 0);
    EXPECT_EQ(azerr, 6);
}

// A cell page is checked when it is first read: links, back links and
// free-list links must name cells of the pool, and no more free cells end
// lists than there are lists of free cells. A damaged page is damage: the read reports it, the
// database keeps it, refuses every save and ends nothing.
TEST_F(DamagedTest, CellWordsThatDoNotFitAreDamageNotAStop) {
    const int32_t second = readRecordChainSecond();
    struct Word {
        int32_t cell;   // whose word is set
        int32_t word;   // 1-based within the cell
        int32_t value;
    };
    struct Case {
        const char* name;
        std::vector<Word> words;
    };
    const Case cases[] = {
        {"link beyond the cells", {{record, 1, 1000}}},
        {"link to itself", {{second, 1, second}}},
        {"back link beyond the cells", {{second, 2, 999}}},
        {"free link beyond the cells", {{second, 2, 0}, {second, 1, -1000}}},
        // The free list and two parked lists of the undo journal may each
        // end on the page; a fourth end is zeros where cells were.
        {"four free cells ending lists",
         {{record, 1, 0}, {record, 2, 0}, {second, 1, 0}, {second, 2, 0}, {second + 1, 1, 0}, {second + 1, 2, 0},
          {second + 2, 1, 0}, {second + 2, 2, 0}}},
    };
    const std::string good = kvtest::readFile(files.masterPath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::writeFile(files.masterPath, good);
        for (const Word& w : c.words) patch(files.masterPath, kCellPagePage, (w.cell - 1) * 32 + w.word, w.value);
        const int32_t id = openDb(files);
        EXPECT_EQ(m_a2qdmg(id), 0);
        azerr = 0;
        const std::vector<int32_t> words = readRecord(record, kRecordWords);
        EXPECT_LT(words.size(), size_t(kRecordWords));
        EXPECT_EQ(m_a2qdmg(id), 11003);   // the page load (11) failed in a lookup (* 1000 + 3)
        EXPECT_EQ(m_a2clos(id, "TO", nullptr, 0, nullptr), 11);
        EXPECT_EQ(m_a2wsav(id), 11);
        EXPECT_EQ(m_a2clos(id, "CANCEL", nullptr, 0, nullptr), 0);
        EXPECT_EQ(kvtest::readFile(files.masterPath).size(), good.size());
    }
}

}  // namespace
}  // namespace storetest
