// Page cache: lookups, partitions, eviction choices, page creation and the
// free-page stack of the master file.
#include <algorithm>
#include <tuple>
#include <vector>

#include "store_fixture.h"

namespace storetest {
namespace {

int32_t typeSlots(int32_t type) {
    int32_t n = 0;
    for (int32_t s = 1; s <= slots().n; ++s)
        if (slots().pmv[s] != 0 && slots().pmt[s] == type) ++n;
    return n;
}

// The slot holding cell page p of the current database, 0 when not cached.
int32_t cachedPage(int32_t p) {
    int32_t pos = 0, parent = 0;
    EXPECT_EQ(entryPos(kCellPage, p, &pos, &parent), 0);
    return *pageWord(pos);
}
int32_t workPageOf(int32_t p) {
    int32_t pos = 0, parent = 0;
    EXPECT_EQ(entryPos(kCellPage, p, &pos, &parent), 0);
    return pageWord(pos)[2 * kEntries];
}

TEST_F(StoreTest, CellLookupReportsBadNeverUsedAndFreeCells) {
    Files f = openFiles("vc");
    openDb(f);
    int32_t a = makeRecord(5, 1);
    int32_t b = makeRecord(5, 2);
    m_a2fa(b);
    struct Case {
        int32_t cell;
        int32_t status;
    };
    const Case cases[] = {{0, 1}, {-3, 1}, {3, 2}, {1000, 2}, {b, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        azerr = 0;
        EXPECT_EQ(m_a1vc(c.cell), 0);
        EXPECT_EQ(azerr, c.status);
    }
    azerr = 0;
    const int32_t pos = m_a1vc(a);
    ASSERT_GT(pos, 0);
    EXPECT_EQ(azerr, 0);
    EXPECT_EQ(*pageWord(pos + 2), 1000);   // position 1 is word 3
    EXPECT_EQ(m_a1vc(a), pos);              // from the memo
    // A bad cell id is damage: reported, with a cell of zeros that is no
    // cell of the database; only the first one is kept as the database's.
    EXPECT_EQ(m_a2qdmg(cur().id), 0);
    for (const auto& [lookup, cell, status] : {std::tuple{&a1vp, 0, 1}, std::tuple{&a1vw, 7, 2}}) {
        azerr = 0;
        const int32_t at = lookup(cell);
        EXPECT_TRUE(isScratch(at));
        EXPECT_EQ(azerr, status);
        EXPECT_EQ(*pageWord(at), 0);
        EXPECT_EQ(*pageWord(at + 1), 0);
    }
    EXPECT_EQ(m_a2qdmg(cur().id), 1);
    EXPECT_EQ(*pageWord(m_a1vc(a) + 2), 1000);   // the cell itself is as it was
    EXPECT_EXIT(a1va(2), ::testing::ExitedWithCode(1), "\\* a1va   2");
    EXPECT_EXIT(a1va1(0), ::testing::ExitedWithCode(1), "\\* a1va1   1");
}

TEST_F(StoreTest, FirstCellCreatesLevelTwoLevelOneAndCellPageAllDirty) {
    Files f = openFiles("first");
    int32_t id = openDb(f);
    EXPECT_EQ(cbWord(slotOf(id), 3), slots().n - 9);   // the root comes from the root partition
    EXPECT_EQ(slots().pml[cur().root], -1);
    EXPECT_EQ(pool(4, 1), 512);
    EXPECT_EQ(pool(4, 2), 512);
    int32_t cell = 0;
    ASSERT_EQ(m_a2ga(&cell), 0);
    EXPECT_EQ(cell, 1);
    const int32_t n = slots().n;
    // level-2 page 1 in the first level-2 slot, level-1 page 1, cell page 1.
    struct Expect {
        int32_t slot, type, pml;
    };
    for (const Expect& e : {Expect{n - 19, kLevel2, -1}, Expect{n - 39, kLevel1, -1}, Expect{1, kCellPage, -1}}) {
        EXPECT_EQ(slots().pmt[e.slot], e.type);
        EXPECT_EQ(slots().pml[e.slot], e.pml);
    }
    const int32_t* rootEntry = pageWord(slots().pmp[cur().root]);
    EXPECT_EQ(rootEntry[0], n - 19);
    EXPECT_EQ(rootEntry[3 * kEntries], kNewStamp);
    const int32_t poolWords[][3] = {
        // block, word, value
        {1, 1, 64}, {1, 2, 63}, {1, 6, 2}, {2, 1, 512}, {2, 2, 511}, {2, 6, 2},
        {3, 1, 512}, {3, 2, 511}, {3, 6, 2}, {4, 2, 511}, {4, 6, 2},
    };
    for (const auto& w : poolWords) EXPECT_EQ(pool(w[0], w[1]), w[2]) << w[0] << "/" << w[1];
}

TEST_F(StoreTest, LevelOnePagesStayInTheirTwentySlots) {
    Files f = openFiles("l1");
    openDb(f);
    for (int32_t i = 0; i < 21; ++i) ASSERT_EQ(a1newl1(), 0);
    EXPECT_EQ(typeSlots(kLevel1), 20);
    // The main partition still has never-used slots; the 21st page evicted a
    // level-1 page (dirty, so it went to the work file).
    EXPECT_EQ(typeSlots(kCellPage), 0);
    EXPECT_EQ(pagesOnDisk(f.workPath), 2);
    EXPECT_EQ(kvtest::readFile(f.masterPath).size(), 0u);
}

// A large cache keeps a level-1 slot for every 256 slots (6,400: 25), taken
// from the slots before the level-2 and root partitions, which stay as they
// are; the 26th level-1 page evicts one.
TEST_F(StoreTest, LevelOnePagesOfALargeCacheHaveASlotForEvery256Slots)
{
    m_a1SetSlotCount(6400);
    Files f = openFiles("l1large");
    const int32_t id = openDb(f);
    ASSERT_EQ(m_a1QuerySlotCount(), 6400);
    EXPECT_EQ(cbWord(slotOf(id), 3), 6400 - 9);
    for (int32_t i = 0; i < 26; ++i) ASSERT_EQ(a1newl1(), 0);
    EXPECT_EQ(typeSlots(kLevel1), 25);
    EXPECT_EQ(typeSlots(kCellPage), 0);
    EXPECT_EQ(pagesOnDisk(f.workPath), 2);
    for (int32_t s = 1; s <= slots().n; ++s) {
        if (slots().pmv[s] == 0 || slots().pmt[s] != kLevel1) continue;
        EXPECT_GE(s, 6400 - 19 - 25) << s;
        EXPECT_LE(s, 6400 - 20) << s;
    }
}

// Of the 20 level-1 slots only the 10 oldest are looked at for a clean page:
// one further on goes only after the oldest has been written.
TEST_F(StoreTest, LevelOneEvictionLooksAtTheTenOldestForACleanPage) {
    Files f = openFiles("l1clean");
    openDb(f);
    for (int32_t i = 0; i < 20; ++i) ASSERT_EQ(a1newl1(), 0);
    auto slotOf = [](int32_t q) {
        int32_t pos = 0, parent = 0;
        EXPECT_EQ(entryPos(kLevel1, q, &pos, &parent), 0);
        return *pageWord(pos);
    };
    ASSERT_NE(slotOf(1), 0);
    markClean(slotOf(12));   // 12th from the old end
    ASSERT_EQ(a1newl1(), 0);
    EXPECT_EQ(slotOf(1), 0);
    EXPECT_NE(slotOf(12), 0);
    EXPECT_EQ(pagesOnDisk(f.workPath), 2);
    markClean(slotOf(5));    // now 4th from the old end
    ASSERT_EQ(a1newl1(), 0);
    EXPECT_EQ(slotOf(5), 0);
    EXPECT_NE(slotOf(2), 0);
    EXPECT_EQ(pagesOnDisk(f.workPath), 2);
}

class EvictionTest : public StoreTest {
protected:
    void SetUp() override {
        cacheSlots = 450;   // 410 main slots
        StoreTest::SetUp();
        Files f = openFiles("ev");
        files = f;
        openDb(f, 0, 2048);   // one cell per page: cell c lives in page c
        for (int32_t i = 0; i < 410; ++i) makeRecord(3, i);
        ASSERT_EQ(typeSlots(kCellPage), 410);
    }
    Files files;
};

TEST_F(EvictionTest, OldestDirtyPageIsWrittenWhenNoCleanPageIsWithinFourHundred) {
    const int32_t clean = cachedPage(405);   // 406th from the old end
    markClean(clean);
    makeRecord(3, 411);
    EXPECT_EQ(cachedPage(1), 0);
    EXPECT_EQ(workPageOf(1), 2);
    EXPECT_NE(cachedPage(405), 0);
    EXPECT_EQ(workPageOf(405), 0);
    // A clean page within reach goes without a write.
    markClean(cachedPage(300));
    makeRecord(3, 412);
    EXPECT_EQ(cachedPage(300), 0);
    EXPECT_EQ(workPageOf(300), 0);
    EXPECT_EQ(pagesOnDisk(files.workPath), 2);
}

TEST_F(EvictionTest, MostRecentPageIsNeverTheCleanVictim) {
    markClean(cachedPage(410));   // the first entry of the list
    makeRecord(3, 411);
    EXPECT_NE(cachedPage(410), 0);
    EXPECT_EQ(cachedPage(1), 0);
    EXPECT_EQ(workPageOf(1), 2);
}

TEST_F(EvictionTest, DirtyPageEvictedAgainReusesItsWorkPageUntilASave) {
    makeRecord(3, 411);   // evicts page 1 to work page 2
    ASSERT_EQ(workPageOf(1), 2);
    int32_t value = 0, got = 0;
    m_a2get(1, 1, &value, &got);   // loads page 1 back from the work file
    EXPECT_EQ(value, 0);
    ASSERT_EQ(m_a2put(1, 1, 99), 0);
    // Fill until page 1 is the oldest again and goes out.
    for (int32_t i = 0; cachedPage(1) != 0; ++i) makeRecord(3, 500 + i);
    EXPECT_EQ(workPageOf(1), 2);
    // After a save, page 2 belongs to the saved state: the next eviction of
    // page 1 takes a fresh work-file page.
    ASSERT_EQ(m_a2wsav(cur().id), 0);
    const int32_t fresh = pool(6, 6);
    ASSERT_EQ(m_a2put(1, 1, 100), 0);
    for (int32_t i = 0; cachedPage(1) != 0; ++i) makeRecord(3, 900 + i);
    EXPECT_GE(workPageOf(1), fresh);
    m_a2get(1, 1, &value, &got);
    EXPECT_EQ(value, 100);
}

TEST_F(StoreTest, RootPoolRunsOutAfterFiveHundredTwelveLevelTwoNumbers) {
    Files f = openFiles("nl2");
    openDb(f);
    int32_t r = 0;
    for (int32_t i = 1; i <= 512; ++i) {
        ASSERT_EQ(a1nl2n(&r), 0);
        EXPECT_EQ(r, i);
    }
    for (int32_t i = 0; i < 3; ++i) {
        azerr = 0;
        EXPECT_EQ(a1nl2n(&r), 1);
        EXPECT_EQ(azerr, 1);
    }
}

TEST_F(StoreTest, FreePageStackHandsOutPagesLastInFirstOut) {
    Files f = openFiles("stack");
    openDb(f);
    int32_t page = 0;
    ASSERT_EQ(a1fpop(&page), 0);   // empty stack: the page after the file's end
    EXPECT_EQ(page, 2);
    EXPECT_EQ(pool(5, 6), 3);
    // 2047 pages: the first stack page fills at 2046 and goes to its own page.
    for (int32_t p = 100; p < 100 + 2047; ++p) ASSERT_EQ(a1fpush(p), 0);
    EXPECT_EQ(pool(5, 3), 2047);
    EXPECT_EQ(pool(5, 7), 2146);
    const std::vector<int32_t> written = pageOnDisk(f.masterPath, 100);
    EXPECT_EQ(written[0], 0);       // no older stack page
    EXPECT_EQ(written[1], 2046);    // entries
    EXPECT_EQ(written[2], 100);     // its own number first
    EXPECT_EQ(written[2047], 2145);
    for (int32_t p = 100 + 2046; p >= 100; --p) {
        ASSERT_EQ(a1fpop(&page), 0);
        ASSERT_EQ(page, p);
    }
    EXPECT_EQ(pool(5, 7), 0);
    EXPECT_EQ(pool(5, 9), 0);
    EXPECT_EQ(pool(5, 3), 0);
    EXPECT_EQ(typeSlots(kPinned), 0);
    ASSERT_EQ(a1fpop(&page), 0);
    EXPECT_EQ(page, 3);
}

TEST_F(StoreTest, CacheCanBeReleasedAndSetUpAgain) {
    m_a1SetSlotCount(300);
    m_a1init();
    EXPECT_EQ(m_a1QuerySlotCount(), 300);
    m_a1init();   // nothing when it exists
    m_a1term();
    EXPECT_EQ(m_a1QuerySlotCount(), 0);
    m_a1SetSlotCount(10);   // raised to what the partitions need
    m_a1init();
    EXPECT_EQ(m_a1QuerySlotCount(), kMinSlots);
    m_a1term();
    m_a1SetSlotCount(0);
    m_a1init();
    EXPECT_GE(m_a1QuerySlotCount(), kMinSlots);
    EXPECT_LE(m_a1QuerySlotCount(), kMaxSlots);
}

// A cache set up again on the memory of an ended one of the same size hands
// out every page buffer as zeros, those the first cache wrote included.
TEST_F(StoreTest, ACacheOnKeptMemoryHandsOutPagesOfZeros) {
    m_a1SetSlotCount(400);
    m_a1init();
    std::vector<int32_t> taken;
    for (int32_t i = 0; i < 300; ++i) {
        int32_t slot = 0;
        ASSERT_EQ(a1gslot(kCellPage, &slot), 0);
        std::fill_n(slotPage(slot), kPageWords, 0x5A5A5A5A);
        taken.push_back(slots().pmp[slot]);
    }
    int32_t* before = pageWord(taken.front());
    std::fill_n(pageWord(scratchCell()), kPageWords, 7);
    m_a1term();
    m_a1init();
    for (int32_t i = 0; i < 350; ++i) {   // the main partition holds n - 40
        int32_t slot = 0;
        ASSERT_EQ(a1gslot(kCellPage, &slot), 0);
        const int32_t* page = slotPage(slot);
        ASSERT_TRUE(std::all_of(page, page + kPageWords, [](int32_t w) { return w == 0; })) << i;
        std::fill_n(slotPage(slot), kPageWords, 1);
    }
    EXPECT_EQ(pageWord(taken.front()), before);   // the same memory, taken again
    const int32_t* scratch = pageWord(scratchCell());
    EXPECT_TRUE(std::all_of(scratch, scratch + kPageWords, [](int32_t w) { return w == 0; }));
    m_a1term();
    m_a1SetSlotCount(300);   // another size: fresh memory
    m_a1init();
    int32_t slot = 0;
    ASSERT_EQ(a1gslot(kCellPage, &slot), 0);
    const int32_t* page = slotPage(slot);
    EXPECT_TRUE(std::all_of(page, page + kPageWords, [](int32_t w) { return w == 0; }));
}

TEST_F(StoreTest, RootsBeyondTenTakeMainSlotsAndReturnThemToTheRootPartition) {
    std::vector<Files> files;
    std::vector<int32_t> dbs;
    for (int32_t i = 0; i < 12; ++i) {
        files.push_back(openFiles("r" + std::to_string(i)));
        dbs.push_back(openDb(files.back()));
        makeRecord(3, i);
    }
    const int32_t n = slots().n;
    for (int32_t i = 0; i < 10; ++i) EXPECT_GT(cbWord(slotOf(dbs[size_t(i)]), 3), n - 10);
    const int32_t eleventh = cbWord(slotOf(dbs[10]), 3);
    EXPECT_LE(eleventh, n - 40);
    ASSERT_EQ(m_a2clos(dbs[10], "CANCEL", nullptr, 0, nullptr), 0);
    ASSERT_EQ(m_a2open(dbs[10], "M", 0), 0);
    EXPECT_EQ(cbWord(slotOf(dbs[10]), 3), eleventh);
    EXPECT_EQ(slots().pmt[eleventh], kRoot);
}

TEST_F(StoreTest, DumpWritesTheNamedTables) {
    Files f = openFiles("dump");
    openDb(f);
    makeRecord(3, 1);
    DebugCapture capture;
    const int32_t range[2] = {0, 2};
    EXPECT_EQ(a1dump(16, range, 0), 0);
    EXPECT_EQ(a1dump(7, range, 2), 0);
    EXPECT_EQ(a1dump(17, range, 2), 1);
    EXPECT_NE(capture.text().find("plh[5] =          2\n"), std::string::npos) << capture.text();
    // The root took the first buffer at open; the cell page in slot 1 the second.
    EXPECT_NE(capture.text().find("a1pmp[0] =       2049\n"), std::string::npos) << capture.text();
}

// A walk over cell pages (the change scan, a save) moves the memo's cell
// page on without a lookup; a write to the last cell looked up must still
// mark that cell's own page dirty, or the change is lost when it is evicted.
TEST_F(StoreTest, AWriteToTheLastCellDirtiesItsOwnPageAfterAPageWalk) {
    Files f = openFiles("memo");
    const int32_t id = openDb(f);
    const int32_t first = makeRecord(3, 1);
    for (int32_t i = 0; i < cur().cellsPerPage; ++i) makeRecord(3, 2);   // into page 2
    ASSERT_EQ(m_a2wsav(id), 0);
    select(id);
    const int32_t pos = a1vp(first);   // the memo's last cell, on page 1
    int32_t second = 0, one = 0;
    ASSERT_EQ(pageHandle(kCellPage, 2, &second), 0);
    ASSERT_EQ(pageHandle(kCellPage, 1, &one), 0);
    ASSERT_EQ(pageHandle(kCellPage, 2, &second), 0);
    ASSERT_FALSE(isDirty(one));
    ASSERT_FALSE(isDirty(second));
    EXPECT_EQ(a1vw(first), pos);
    EXPECT_TRUE(isDirty(one));
    EXPECT_FALSE(isDirty(second));
}

// A new cell page becomes the memo's page without a lookup; the last cell
// looked up, on the page before, is then answered through its own page.
TEST_F(StoreTest, AWriteToTheLastCellDirtiesItsOwnPageAfterANewPage) {
    Files f = openFiles("newpage");
    const int32_t id = openDb(f);
    const int32_t first = makeRecord(3, 1);
    ASSERT_EQ(m_a2wsav(id), 0);
    select(id);
    const int32_t pos = a1vp(first);
    const int32_t one = cur().memo.cpHandle;
    ASSERT_EQ(a1newcp(), 0);
    const int32_t fresh = cur().memo.cpHandle;
    ASSERT_NE(fresh, one);
    markClean(fresh);
    ASSERT_FALSE(isDirty(one));
    EXPECT_EQ(a1vw(first), pos);
    EXPECT_TRUE(isDirty(one));
    EXPECT_FALSE(isDirty(fresh));
    EXPECT_EQ(cur().memo.cpHandle, one);
}

}  // namespace
}  // namespace storetest
