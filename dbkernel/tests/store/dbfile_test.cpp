// Database files: the page layouts as written, generations, open and close
// modes, the master/work check and the generation look-up.
#include <sys/resource.h>
#include <csignal>
#include <functional>
#include <map>

#include "kvsys/clock.h"
#include "store_fixture.h"

namespace storetest {
namespace {

class DbFileTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // 1700000000 is 2023-11-14 22:13:20 UTC.
        kvsys::setClockOverride(kvsys::ClockOverride{1700000000, 0, 0});
        files = openFiles("db");
    }
    void TearDown() override {
        kvsys::setClockOverride(std::nullopt);
        StoreTest::TearDown();
    }
    // Opens generation g of the master into a fresh id, current.
    int32_t reopen(int32_t generation = 0) { return openDb(files, generation); }
    int32_t close(int32_t id, const char* mode, const std::string& data = "") {
        int32_t g = -1;
        EXPECT_EQ(m_a2clos(id, mode, data.data(), static_cast<int32_t>(data.size()), &g), 0) << mode;
        return g;
    }
    // A master with n generations, generation i holding record 1 = {i}.
    void makeGenerations(int32_t n) {
        for (int32_t i = 1; i <= n; ++i) {
            int32_t id = reopen();
            if (i == 1) makeRecord(1, 0);
            ASSERT_EQ(m_a2put(1, 1, i), 0);
            ASSERT_EQ(close(id, "TO"), i);
        }
    }
    static int32_t recordValue() {
        int32_t v = 0, got = 0;
        m_a2get(1, 1, &v, &got);
        return v;
    }
    Files files;
};

TEST_F(DbFileTest, FirstGenerationPagesHoldTheDocumentedWords) {
    int32_t id = reopen();
    EXPECT_EQ(cbWord(slotOf(id), 7), 1);
    EXPECT_EQ(cbWord(slotOf(id), 8), 0);
    const int32_t rootSlot = cbWord(slotOf(id), 3);
    makeRecord(3, 4);   // one cell page, level-1 page 1, level-2 page 1
    EXPECT_EQ(close(id, "TO", "abc"), 1);
    // Pages are drawn in the order cell page, level-1, level-2, root, header.
    ASSERT_EQ(pagesOnDisk(files.masterPath), 6);
    const auto page1 = pageOnDisk(files.masterPath, 1);
    EXPECT_EQ(std::vector<int32_t>(page1.begin(), page1.begin() + 4),
              (std::vector<int32_t>{0, 0, 0x0E5F0D4D, 101}));
    EXPECT_EQ(page1[9], 7);    // next never-used page
    EXPECT_EQ(page1[14], 1);   // one generation
    EXPECT_EQ(page1[15], 6);   // its header
    EXPECT_EQ(page1[16], 0);
    const auto header = pageOnDisk(files.masterPath, 6);
    // Control-block word 6 (the root's work-file page) is 0: a TO writes no work file.
    const std::vector<int32_t> control{files.master, files.work, rootSlot, 5, 6, 0, 1, 1, 0, 0};
    EXPECT_EQ(std::vector<int32_t>(header.begin() + 2, header.begin() + 12), control);
    const std::vector<int32_t> cells{64, 63, 0, 32, 2, 2, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<int32_t>(header.begin() + 12, header.begin() + 22), cells);
    EXPECT_EQ(header[27], 2);   // cell-page numbers: next 2
    const std::vector<int32_t> time{2023, 11, 14, 22, 13, 20};
    EXPECT_EQ(std::vector<int32_t>(header.begin() + 53, header.begin() + 59), time);
    EXPECT_EQ(std::vector<int32_t>(header.begin() + 59, header.begin() + 65), time);
    EXPECT_EQ(header[65], 3);
    EXPECT_EQ(std::memcmp(&header[66], "abc", 3), 0);
    // Index pages: no handles, no work pages, the child's master page and generation.
    struct Index {
        int32_t page, child;
    };
    for (const Index& ix : {Index{5, 4}, Index{4, 3}, Index{3, 2}}) {
        const auto words = pageOnDisk(files.masterPath, ix.page);
        EXPECT_EQ(words[0], 0);
        EXPECT_EQ(words[512], ix.child);
        EXPECT_EQ(words[1024], 0);
        EXPECT_EQ(words[1536], 1);
    }
    const auto cellPage = pageOnDisk(files.masterPath, 2);
    EXPECT_EQ(std::vector<int32_t>(cellPage.begin(), cellPage.begin() + 6),
              (std::vector<int32_t>{0, -1, 4000, 4001, 4002, 0}));
    // The changed pages went to the master only; the work file's page 1
    // records no generation, so no older save there passes for this one.
    EXPECT_EQ(pagesOnDisk(files.workPath), 1);
    const auto work1 = pageOnDisk(files.workPath, 1);
    EXPECT_EQ(work1[2], 0x0E5F0D4D);
    EXPECT_EQ(work1[14], 0);
}

TEST_F(DbFileTest, OpeningChecksIdGenerationModeAndFileHeader) {
    makeGenerations(2);
    int32_t id = makeDb(files);
    struct Case {
        int32_t id;
        const char* mode;
        int32_t generation;
        int32_t status;
    };
    const Case cases[] = {
        {0, "M", 0, 1}, {99999, "M", 0, 1}, {id, "M", -1, 3}, {id, "X", 0, 2}, {id, "M", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << c.generation);
        azerr = 0;
        EXPECT_EQ(m_a2open(c.id, c.mode, c.generation), c.status);
        EXPECT_EQ(azerr, c.status);
    }
    ASSERT_EQ(m_a2open(id, "m", 1), 0);
    EXPECT_EQ(m_a2open(id, "M", 1), 4);
    select(id);
    EXPECT_EQ(recordValue(), 1);
    EXPECT_EQ(m_a2qfsz(), -1);   // the master holds two generations
    EXPECT_EQ(m_a2qmfsz(), pagesOnDisk(files.masterPath) * 8192);
    ASSERT_EQ(m_a2clos(id, "CANCEL", nullptr, 0, nullptr), 0);
    // A newer format or a foreign file is refused.
    m_a2sdbver(0);
    EXPECT_EQ(m_a2open(id, "M", 0), 11);
    m_a2sdbver(1);
    Files other = openFiles("junk");
    kvtest::writeFile(other.masterPath, std::string(8192, 'x'));
    int32_t junk = makeDb(other);
    EXPECT_EQ(m_a2open(junk, "M", 0), 11);
    // A header whose cell size is impossible is refused, not divided by.
    closeFiles(files);
    std::string bytes = kvtest::readFile(files.masterPath);
    const int32_t header = pageOnDisk(files.masterPath, 1)[15];
    const int32_t zero = 0;
    std::memcpy(&bytes[size_t(header - 1) * 8192 + 15 * 4], &zero, 4);
    kvtest::writeFile(files.masterPath, bytes);
    files = openFiles("db");
    int32_t spoiled = makeDb(files);
    EXPECT_EQ(m_a2open(spoiled, "M", 1), 11);
    EXPECT_EQ(cbWord(slotOf(spoiled), 3), 0);
}

TEST_F(DbFileTest, ToRecordsParentAndDerivedAndBlocksOverOfTheParent) {
    makeGenerations(5);
    int32_t id = reopen(1);
    EXPECT_EQ(recordValue(), 1);
    ASSERT_EQ(m_a2put(1, 1, 60), 0);
    EXPECT_EQ(close(id, "TO"), 6);
    const auto page1 = pageOnDisk(files.masterPath, 1);
    EXPECT_EQ(page1[14], 6);
    const auto gen6 = pageOnDisk(files.masterPath, page1[15 + 5]);
    EXPECT_EQ(gen6[8], 6);    // generation number
    EXPECT_EQ(gen6[10], 0);   // nothing derived
    EXPECT_EQ(gen6[11], 1);   // parent
    EXPECT_EQ(pageOnDisk(files.masterPath, page1[15])[10], 6);   // generation 1 derived 6
    id = reopen(1);
    EXPECT_EQ(m_a2clos(id, "OVER", nullptr, 0, nullptr), 3);
    EXPECT_EQ(m_a2clos(id, "CANCEL", nullptr, 0, nullptr), 0);
    id = reopen(6);
    EXPECT_EQ(recordValue(), 60);
}

TEST_F(DbFileTest, OverRewritesItsGenerationOnFreshPagesAndSwitchesTheDirectory) {
    makeGenerations(1);
    const std::string before = kvtest::readFile(files.masterPath);
    int32_t id = reopen(1);
    ASSERT_EQ(m_a2put(1, 1, 77), 0);
    const std::string data(9000, 'd');
    EXPECT_EQ(close(id, "OVERC", data), 1);
    const std::string after = kvtest::readFile(files.masterPath);
    // Every page but page 1 is as it was; the new pages follow.
    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ(after.compare(8192, before.size() - 8192, before, 8192, before.size() - 8192), 0);
    const auto page1 = pageOnDisk(files.masterPath, 1);
    EXPECT_EQ(page1[14], 1);
    const auto header = pageOnDisk(files.masterPath, page1[15]);
    EXPECT_EQ(header[65], 7928);   // the data is cut to what the header holds
    EXPECT_EQ(header[8], 1);
    id = reopen();
    EXPECT_EQ(recordValue(), 77);
}

TEST_F(DbFileTest, CancelWritesNothingAndWorkKeepsTheMasterAsItWas) {
    makeGenerations(1);
    int32_t id = reopen();
    ASSERT_EQ(m_a2put(1, 1, 5), 0);
    const std::string master = kvtest::readFile(files.masterPath);
    const std::string work = kvtest::readFile(files.workPath);
    EXPECT_EQ(m_a2clos(id, "CANCEL", nullptr, 0, nullptr), 0);
    EXPECT_EQ(kvtest::readFile(files.masterPath), master);
    EXPECT_EQ(kvtest::readFile(files.workPath), work);
    EXPECT_EQ(cbWord(slotOf(id), 3), 0);
    id = reopen();
    ASSERT_EQ(m_a2put(1, 1, 6), 0);
    EXPECT_EQ(m_a2clos(id, "WORK", nullptr, 0, nullptr), 0);
    EXPECT_EQ(kvtest::readFile(files.masterPath), master);
    ASSERT_EQ(m_a2open(id, "W", 0), 0);
    select(id);
    EXPECT_EQ(recordValue(), 6);
    struct Case {
        int32_t id;
        const char* mode;
        int32_t status;
    };
    for (const Case& c : {Case{0, "TO", 1}, Case{id, "TOO", 0}, Case{id, "TO", 1}, Case{id, "CLOSE", 2}})
        EXPECT_EQ(m_a2clos(c.id, c.mode, nullptr, 0, nullptr), c.status) << c.mode;
}

TEST_F(DbFileTest, GenerationLookUpWalksTheDirectory) {
    int32_t id = reopen();
    int32_t g = 5;
    EXPECT_EQ(a2FindGeneration("ON", &g), 0);   // empty master
    EXPECT_EQ(g, 0);
    m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
    makeGenerations(3);
    reopen();
    struct Case {
        const char* op;
        int32_t from, result, generation;
    };
    const Case cases[] = {
        {"ON", 0, 0, 3}, {"ON", 2, 0, 2}, {"ON", 4, 1, 0}, {"REV", 1, 1, 0}, {"REV", 3, 0, 2},
        {"NEXT", 3, 1, 0}, {"NEXT", 1, 0, 2}, {"UP", 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.op << c.from);
        g = c.from;
        EXPECT_EQ(a2FindGeneration(c.op, &g), c.result);
        EXPECT_EQ(g, c.generation);
    }
}

TEST_F(DbFileTest, SizeQueriesFollowThePools) {
    int32_t id = reopen();
    EXPECT_EQ(m_a2qmfsz(), 0);
    for (int32_t i = 0; i < 100; ++i) makeRecord(3, i);   // 100 cells: 2 cell pages
    EXPECT_EQ(m_a2qfsz(), (2 + 1 + 1 + 3) * 8192);
    close(id, "TO");
    reopen();
    EXPECT_EQ(m_a2qmfsz(), 7 * 8192);   // page 1, 2 cell pages, 3 index pages, header
}

TEST_F(DbFileTest, WorkFileCheckMatchesTheLatestMasterGeneration) {
    // Each check runs on a copy of the work file as a save left it (a later
    // close rewrites the work file), with the database closed and its files
    // given back, since an open file shares with nobody.
    const std::string saved = path("saved.wrk");
    auto keepWork = [&] { kvtest::writeFile(saved, kvtest::readFile(files.workPath)); };
    auto check = [&](const std::string& work) {
        closeFiles(files);
        azerr = 0;
        const int32_t st = m_a2mwchk(files.masterPath.c_str(), work.c_str());
        const int32_t err = azerr;
        files = openFiles("db");
        azerr = err;
        return st;
    };
    int32_t id = reopen();
    makeRecord(2, 1);
    ASSERT_EQ(m_a2wsav(id), 0);   // made from an empty master
    EXPECT_EQ(pageOnDisk(files.workPath, pageOnDisk(files.workPath, 1)[15])[59], -1);
    keepWork();
    ASSERT_EQ(m_a2clos(id, "CANCEL", nullptr, 0, nullptr), 0);
    EXPECT_EQ(check(saved), 0);
    id = reopen();
    makeRecord(2, 1);
    close(id, "TO");
    EXPECT_EQ(check(saved), 1);   // the master is no longer empty
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(check(files.workPath), 2);   // a close records no master generation
    id = reopen();
    ASSERT_EQ(m_a2put(1, 1, 9), 0);
    ASSERT_EQ(m_a2wsav(id), 0);
    const auto workHeader = pageOnDisk(files.workPath, pageOnDisk(files.workPath, 1)[15]);
    const auto masterHeader = pageOnDisk(files.masterPath, pageOnDisk(files.masterPath, 1)[15]);
    EXPECT_EQ(std::vector<int32_t>(workHeader.begin() + 65, workHeader.begin() + 75),
              std::vector<int32_t>(masterHeader.begin() + 12, masterHeader.begin() + 22));
    keepWork();
    kvsys::setClockOverride(kvsys::ClockOverride{1700000100, 0, 0});
    close(id, "TO");
    EXPECT_EQ(check(saved), 1);   // a newer generation, written at another time
    closeFiles(files);
    EXPECT_EQ(m_a2mwchk(path("none").c_str(), saved.c_str()), 11);
    EXPECT_EQ(m_a2mwchk(files.masterPath.c_str(), path("none").c_str()), 12);
    EXPECT_EQ(azerr, 12);
    kvtest::writeFile(path("short.wrk"), std::string(100, '\0'));
    EXPECT_EQ(m_a2mwchk(files.masterPath.c_str(), path("short.wrk").c_str()), 19);
}

TEST_F(DbFileTest, DirectoryGrowsIntoContinuationPages) {
    int32_t id = reopen();
    makeRecord(1, 0);
    ASSERT_EQ(close(id, "TO"), 1);
    for (int32_t g = 2; g <= 2040; ++g) {
        id = reopen();
        ASSERT_EQ(m_a2put(1, 1, g), 0);
        ASSERT_EQ(close(id, "TO"), g);
        m_a2term(id);
        ids.pop_back();
    }
    const auto page1 = pageOnDisk(files.masterPath, 1);
    EXPECT_EQ(page1[14], 2040);
    ASSERT_NE(page1[0], 0);
    const auto continuation = pageOnDisk(files.masterPath, page1[0]);
    EXPECT_EQ(continuation[0], 0);
    // Entry 2034 is word 3 of the first continuation page.
    const auto header = pageOnDisk(files.masterPath, continuation[2 + 2035 - 2034]);
    EXPECT_EQ(header[8], 2035);
    id = reopen(2035);
    EXPECT_EQ(recordValue(), 2035);
    int32_t g = 2035;
    EXPECT_EQ(a2FindGeneration("NEXT", &g), 0);
    EXPECT_EQ(g, 2036);
    EXPECT_EQ(m_a2clos(id, "OVER", nullptr, 0, nullptr), 3);   // 2036 derives from it
    ASSERT_EQ(m_a2clos(id, "CANCEL", nullptr, 0, nullptr), 0);
    id = reopen(2040);
    ASSERT_EQ(m_a2put(1, 1, -2040), 0);
    EXPECT_EQ(close(id, "OVER"), 2040);
    id = reopen(2040);
    EXPECT_EQ(recordValue(), -2040);
}

TEST_F(DbFileTest, CopyTakesEveryCellPageAndMarksRecordsAsOld) {
    int32_t source = reopen();
    std::vector<int32_t> records;
    for (int32_t i = 0; i < 200; ++i) records.push_back(makeRecord(40, i));
    Files other = openFiles("copy");
    int32_t target = openDb(other, 0, 16);
    select(source);
    EXPECT_EQ(a2CopyDb(source, target), 0);
    int32_t now = 0;
    EXPECT_EQ(m_a2qvcb(&now), source);
    select(target);
    EXPECT_EQ(m_a2qcsz(), 32);
    EXPECT_EQ(readRecord(records[150], 40)[39], 150039);
    int32_t mark[1] = {}, got = 0;
    m_a2bgn(records[150], 2, 1, mark, &got);
    EXPECT_EQ(mark[0], -1);
    EXPECT_EQ(a2CopyDb(0, target), 1);
}

// A master write that fails in the middle of a close leaves every committed
// generation byte for byte as it was, and the database open for a retry.
TEST_F(DbFileTest, FailedMasterWritesLeaveCommittedGenerationsIntact) {
    // Written whole by one close: the master has no free pages, so the
    // closes below must grow it.
    int32_t id = reopen();
    makeRecord(1, 0);
    ASSERT_EQ(m_a2put(1, 1, 1), 0);
    for (int32_t i = 0; i < 2000; ++i) makeRecord(30, i);   // 32 cell pages
    ASSERT_EQ(close(id, "TO"), 1);
    const std::string before = kvtest::readFile(files.masterPath);
    for (const char* mode : {"OVER", "TO"}) {
        SCOPED_TRACE(mode);
        id = reopen(1);
        ASSERT_EQ(m_a2put(1, 1, 123), 0);
        ASSERT_EQ(m_a2put(1000, 1, 456), 0);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        limit.rlim_cur = before.size() + 2 * 8192;   // room for two new master pages
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        int32_t g = 0;
        const int32_t st = m_a2clos(id, mode, nullptr, 0, &g);
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(st, 6);
        EXPECT_EQ(cbWord(slotOf(id), 3) != 0, true);   // still open
        const std::string after = kvtest::readFile(files.masterPath);
        EXPECT_EQ(after.compare(0, before.size(), before), 0);
        EXPECT_EQ(recordValue(), 123);
        ASSERT_EQ(m_a2clos(id, "CANCEL", nullptr, 0, nullptr), 0);
        id = reopen(1);
        EXPECT_EQ(recordValue(), 1);
        EXPECT_EQ(readRecord(1000, 1)[0], 998 * 1000);   // cell 1000 is record 998 of the loop
        ASSERT_EQ(m_a2clos(id, "CANCEL", nullptr, 0, nullptr), 0);
    }
    // Without the limit the same close succeeds.
    id = reopen(1);
    ASSERT_EQ(m_a2put(1, 1, 123), 0);
    EXPECT_EQ(close(id, "OVER"), 1);
    id = reopen(1);
    EXPECT_EQ(recordValue(), 123);
}

// Every page of a database in the cache, by type and number: the cell pages
// whole, the index pages without the columns a session keeps to itself
// (handles, work pages), which a save may fill in.
int32_t raw(int32_t cell, int32_t word) { return pageWord(a1vp(cell))[word - 1]; }

std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> cachedPages() {
    std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> pages;
    const auto& t = slots();
    for (int32_t s = 1; s <= t.n; ++s) {
        if (t.pmv[s] != cur().slot || t.pmt[s] == kPinned || t.pml[s] == 0) continue;
        std::vector<int32_t> words(slotPage(s), slotPage(s) + kPageWords);
        if (t.pmt[s] != kCellPage) {
            std::fill_n(words.begin(), 512, 0);          // handles
            std::fill_n(words.begin() + 1024, 512, 0);   // work pages
        }
        pages[{t.pmt[s], std::abs(t.pml[s])}] = words;
    }
    return pages;
}

// A TO that fails in the master leaves the cache exactly as it was: creation
// marks, index columns and all, so the change scan still tells new records
// from changed ones and a retry writes the same generation.
TEST_F(DbFileTest, FailedToLeavesTheCachedPagesAsTheyWere) {
    int32_t id = reopen();
    const int32_t old = makeRecord(30, 1);
    ASSERT_EQ(m_a2put(old, 1, 2), 0);   // record type 2: listed by the change scan
    for (int32_t i = 0; i < 2000; ++i) makeRecord(30, 5);
    ASSERT_EQ(close(id, "TO"), 1);
    const std::string before = kvtest::readFile(files.masterPath);

    id = reopen();
    ASSERT_EQ(m_a2put(old, 2, 77), 0);
    std::vector<int32_t> added;
    for (int32_t i = 0; i < 300; ++i) {   // several cell pages of new records
        added.push_back(makeRecord(30, 10 + i));
        ASSERT_EQ(m_a2put(added.back(), 1, 2), 0);
    }
    const auto pages = cachedPages();
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = before.size() + 3 * 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    int32_t g = 0;
    const int32_t st = m_a2clos(id, "TO", nullptr, 0, &g);
    setrlimit(RLIMIT_FSIZE, &saved);
    ASSERT_EQ(st, 6);
    // The pages written before the failure are given back.
    EXPECT_TRUE(kvtest::readFile(files.masterPath) == before);

    EXPECT_TRUE(cachedPages() == pages);
    EXPECT_EQ(raw(added.front(), 2), kMarkNew);
    std::vector<int32_t> fresh(400), changed(10);
    int32_t freshCount = 0, changedCount = 0, resume = 0;
    ASSERT_EQ(a2ChangeScan(1, fresh.data(), 400, &freshCount, changed.data(), 10, &changedCount, &resume), 0);
    EXPECT_EQ(freshCount, 300);
    EXPECT_EQ(fresh[0], added.front());
    EXPECT_EQ(changedCount, 1);
    EXPECT_EQ(changed[0], old);

    // The work file holds the changes, as after any close that reaches it.
    ASSERT_EQ(m_a2clos(id, "CANCEL", nullptr, 0, nullptr), 0);
    id = makeDb(files);
    ASSERT_EQ(m_a2open(id, "W", 0), 0);
    select(id);
    EXPECT_EQ(readRecord(added.back(), 2), (std::vector<int32_t>{2, 309001}));
    EXPECT_EQ(raw(added.back(), 2), kMarkNew);
    ASSERT_EQ(close(id, "TO"), 2);
    id = reopen();
    EXPECT_EQ(raw(added.front(), 2), -2);
    EXPECT_EQ(raw(old, 2), -1);
    EXPECT_EQ(readRecord(old, 2), (std::vector<int32_t>{2, 77}));
}

}  // namespace
}  // namespace storetest
