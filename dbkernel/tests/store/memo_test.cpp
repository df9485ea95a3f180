// The lookup memo of a database put aside while another is current: taken
// back when nothing left the cache, never when one of its pages may have.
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

}  // namespace
}  // namespace storetest
