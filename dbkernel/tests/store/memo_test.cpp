// The lookup memo of a database put aside while another is current: taken
// back when nothing left the cache, never when one of its pages may have.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "store_fixture.h"

namespace storetest {
namespace {

class MemoTest : public StoreTest {
protected:
    void SetUp() override
    {
        cacheSlots = 60;  // 20 slots for cell pages, shared by both databases
        StoreTest::SetUp();
        a = openDb(fa = openFiles("a"), 0, 2048);  // one cell per page
        record = makeRecord(3, 1);
        b = openDb(fb = openFiles("b"), 0, 2048);
    }

    // The slot of cell page p of the current database, 0 when not cached.
    static int32_t cachedPage(int32_t p)
    {
        int32_t pos = 0, parent = 0;
        EXPECT_EQ(entryPos(kCellPage, p, &pos, &parent), 0);
        return *pageWord(pos);
    }
    static int32_t workPageOf(int32_t p)
    {
        int32_t pos = 0, parent = 0;
        EXPECT_EQ(entryPos(kCellPage, p, &pos, &parent), 0);
        return pageWord(pos)[2 * kEntries];
    }
    static void patch(const std::string& file, int32_t page, int32_t word, int32_t value)
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(page - 1) * kPageBytes + std::streamoff(word - 1) * 4);
        f.write(reinterpret_cast<const char*>(&value), 4);
    }

    Files fa, fb;
    int32_t a = 0, b = 0, record = 0;
};

TEST_F(MemoTest, ASwitchBackKeepsTheMemoWhenNoPageLeftTheCache)
{
    select(a);
    EXPECT_EQ(readRecord(record, 3), (std::vector<int32_t>{1000, 1001, 1002}));
    const int32_t slot = cur().memo.cpHandle;
    ASSERT_NE(slot, 0);
    select(b);
    makeRecord(3, 2);  // a page of its own, a free slot: nothing evicted
    select(a);
    EXPECT_EQ(cur().memo.cpNum, 1);
    EXPECT_EQ(cur().memo.cpHandle, slot);
    EXPECT_EQ(readRecord(record, 3), (std::vector<int32_t>{1000, 1001, 1002}));
}

// The other database's pages push the record's page out, into the work file,
// and take its slot: the words read after the switch back come from the
// file (or its damage is reported), never from the slot the memo named.
TEST_F(MemoTest, APageEvictedUnderAMemoPutAsideIsReadAgainFromItsFile)
{
    for (const bool damage : {false, true}) {
        SCOPED_TRACE(damage);
        select(a);
        ASSERT_EQ(readRecord(record, 3).size(), 3u);
        const int32_t slot = cur().memo.cpHandle;
        select(b);
        for (int32_t i = 0; i < 25; ++i) makeRecord(3, 100 + i);
        ASSERT_EQ(slots().pmv[slot], cur().slot);  // a page of b now
        select(a);
        ASSERT_EQ(cachedPage(1), 0);
        const int32_t page = workPageOf(1);
        ASSERT_GE(page, 2);
        if (damage) patch(fa.workPath, page, 1, record);  // the cell links to itself
        azerr = 0;
        const std::vector<int32_t> words = readRecord(record, 3);
        if (!damage) {
            EXPECT_EQ(words, (std::vector<int32_t>{1000, 1001, 1002}));
            EXPECT_EQ(m_a2qdmg(a), 0);
            EXPECT_NE(cachedPage(1), 0);
        } else {
            EXPECT_NE(words, (std::vector<int32_t>{1000, 1001, 1002}));
            EXPECT_NE(m_a2qdmg(a), 0);
            EXPECT_EQ(cachedPage(1), 0);
        }
        EXPECT_EQ(m_a2qdmg(b), 0);
    }
}

// Cell pages looked up in turn are answered from the pages looked up last:
// with the slot, memo and recency order a walk of the index gives, and never
// with a slot the page has left or a page of another database.
class RecentPagesTest : public StoreTest {
protected:
    void SetUp() override
    {
        cacheSlots = 60;  // 20 slots for cell pages
        StoreTest::SetUp();
        a = openDb(fa = openFiles("a"), 0, 2048);  // one cell per page
        for (int32_t i = 0; i < 6; ++i) records.push_back(makeRecord(3, i + 1));
    }
    static std::vector<int32_t> expected(int32_t seed) { return {seed * 1000, seed * 1000 + 1, seed * 1000 + 2}; }
    // The cell-page slots from the most recently used on.
    static std::vector<int32_t> cellPageOrder()
    {
        std::vector<int32_t> order;
        for (int32_t e = listFirst(kCellPage); e != 0; e = slots().pmn[e]) order.push_back(e);
        return order;
    }

    Files fa;
    int32_t a = 0;
    std::vector<int32_t> records;
};

TEST_F(RecentPagesTest, ATurnAmongPagesKeepsTheSlotsMemoAndRecencyOrderOfTheWalk)
{
    const std::vector<int32_t> turn = {0, 1, 2, 0, 3, 1, 0, 4, 5, 2, 1, 0, 5, 5, 3, 4, 0};
    std::vector<int32_t> lastUse(records.size(), -1);
    for (size_t k = 0; k < turn.size(); ++k) {
        const int32_t i = turn[k];
        SCOPED_TRACE(k);
        ASSERT_EQ(readRecord(records[size_t(i)], 3), expected(i + 1));
        lastUse[size_t(i)] = int32_t(k);
        // The memo names the page and the slot the index names.
        const int32_t page = cur().memo.cpNum, slot = cur().memo.cpHandle;
        ASSERT_EQ(std::abs(slots().pml[slot]), page);
        ASSERT_EQ(slots().pmv[slot], cur().slot);
        int32_t pos = 0, parent = 0;
        ASSERT_EQ(entryPos(kCellPage, page, &pos, &parent), 0);
        ASSERT_EQ(*pageWord(pos), slot);
    }
    // Most recently used first, as every lookup moves its page to the front.
    std::vector<int32_t> byUse(records.size());
    for (size_t i = 0; i < byUse.size(); ++i) byUse[i] = int32_t(i);
    std::sort(byUse.begin(), byUse.end(),
              [&](int32_t x, int32_t y) { return lastUse[size_t(x)] > lastUse[size_t(y)]; });
    std::vector<int32_t> slotsByUse;
    for (const int32_t i : byUse) {
        readRecord(records[size_t(i)], 1);
        slotsByUse.insert(slotsByUse.begin(), cur().memo.cpHandle);
    }
    // Read again from the oldest to the newest: the order ends as it was.
    const std::vector<int32_t> order = cellPageOrder();
    ASSERT_GE(order.size(), slotsByUse.size());
    EXPECT_EQ(std::vector<int32_t>(order.begin(), order.begin() + std::ptrdiff_t(slotsByUse.size())), slotsByUse);
}

// The pages looked up in turn leave the cache: pushed out by new ones, their
// slots taken by other pages of the same database, or all released by a
// close. Every word read after comes from the page's own file page.
TEST_F(RecentPagesTest, PagesThatLeftTheCacheAreReadAgainFromTheirFile)
{
    const std::vector<int32_t> turn = {3, 0, 1, 2, 3, 0, 1, 2};
    auto readInTurn = [&] {
        for (const int32_t i : turn) ASSERT_EQ(readRecord(records[size_t(i)], 3), expected(i + 1));
    };
    readInTurn();
    for (int32_t i = 0; i < 40; ++i) makeRecord(3, 100 + i);
    readInTurn();
    int32_t generation = 0;
    ASSERT_EQ(m_a2clos(a, "TO", nullptr, 0, &generation), 0);
    ASSERT_EQ(m_a2open(a, "M", 0), 0);
    select(a);
    readInTurn();
    EXPECT_EQ(m_a2qdmg(a), 0);
}

// Two databases with the same page numbers, looked up in turn.
TEST_F(RecentPagesTest, TheSamePageNumberOfAnotherDatabaseIsNotTaken)
{
    const Files fb = openFiles("b");
    const int32_t b = openDb(fb, 0, 2048);
    std::vector<int32_t> other;
    for (int32_t i = 0; i < 3; ++i) other.push_back(makeRecord(3, 50 + i));
    for (int32_t round = 0; round < 3; ++round) {
        for (int32_t i = 0; i < 3; ++i) {
            select(a);
            EXPECT_EQ(readRecord(records[size_t(i)], 3), expected(i + 1));
            select(b);
            EXPECT_EQ(readRecord(other[size_t(i)], 3), expected(50 + i));
        }
    }
}

}  // namespace
}  // namespace storetest
