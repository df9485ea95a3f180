// Change scan: records created after the base point and records of the
// master that changed, listed by first cell.
#include "store_fixture.h"

namespace storetest {
namespace {

class ChangeScanTest : public StoreTest {
protected:
    // Generation 1: A (type 2, cells 1-4), C (type 5, cell 5), D (type 10, cell 6).
    // Then: A changed in all four cells, C and D changed, E (cell 7) created
    // before the base point, F, G, H (cells 8-10; types 2, 10, 3) after it,
    // cells 11-70 of type 2, the snapshot, cells 71-80 of type 2.
    void SetUp() override {
        StoreTest::SetUp();
        files = openFiles("scan");
        int32_t id = openDb(files);
        record(2, 100);
        record(5, 1);
        record(10, 1);
        int32_t g = 0;
        ASSERT_EQ(m_a2clos(id, "TO", nullptr, 0, &g), 0);
        ASSERT_EQ(m_a2open(id, "M", 0), 0);
        select(id);
        for (int32_t pos : {10, 40, 70, 95}) ASSERT_EQ(m_a2put(1, pos, -pos), 0);
        ASSERT_EQ(m_a2put(5, 2, 1), 0);
        ASSERT_EQ(m_a2put(6, 2, 1), 0);
        EXPECT_EQ(record(2, 1), 7);
        ASSERT_EQ(a2ChangeBase(), 0);
        EXPECT_EQ(record(2, 1), 8);
        record(10, 1);
        record(3, 1);
        for (int32_t i = 0; i < 60; ++i) record(2, 1);
        m_a2hsid();
        EXPECT_EQ(highWaterSnapshot(), 71);
        for (int32_t i = 0; i < 10; ++i) record(2, 1);
    }
    static int32_t record(int32_t type, int32_t words) {
        int32_t cell = 0;
        EXPECT_EQ(m_a2ga(&cell), 0);
        std::vector<int32_t> w(static_cast<size_t>(words), 9);
        w[0] = type;
        EXPECT_EQ(m_a2putn(cell, 1, words, w.data()), 0);
        return cell;
    }
    static std::vector<int32_t> range(int32_t from, int32_t to) {
        std::vector<int32_t> v;
        for (int32_t i = from; i <= to; ++i) v.push_back(i);
        return v;
    }
    static std::vector<int32_t> join(std::vector<int32_t> a, const std::vector<int32_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    Files files;
};

TEST_F(ChangeScanTest, ListsNewAndChangedRecordsOfTheListedTypes) {
    struct Case {
        int32_t minId;
        std::vector<int32_t> fresh;
    };
    const Case cases[] = {
        // Page 1 has a master copy: its cells are compared. Page 2 has none:
        // cells 65-70 lie below the snapshot and are passed over.
        {1, join(join({8, 9}, range(11, 64)), range(71, 80))},
        {20, join(range(20, 64), range(71, 80))},
        {1000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minId);
        std::vector<int32_t> fresh(1000), changed(1000);
        int32_t freshCount = 0, changedCount = 0, resume = 0;
        ASSERT_EQ(a2ChangeScan(c.minId, fresh.data(), 1000, &freshCount, changed.data(), 1000, &changedCount,
                               &resume), 0);
        EXPECT_EQ(resume, 0);
        fresh.resize(size_t(freshCount));
        changed.resize(size_t(changedCount));
        EXPECT_EQ(fresh, c.fresh);
        EXPECT_EQ(changed, (std::vector<int32_t>{1, 6}));
    }
    // A list switched off stays empty.
    std::vector<int32_t> changed(10);
    int32_t none = 0, changedCount = 0, resume = 0;
    ASSERT_EQ(a2ChangeScan(1, nullptr, 0, &none, changed.data(), 10, &changedCount, &resume), 0);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(changedCount, 2);
}

TEST_F(ChangeScanTest, FullListsStopTheScanOrSetAResumePoint) {
    std::vector<int32_t> fresh(200), changed(10);
    int32_t freshCount = 0, changedCount = 0, resume = 0;
    // A list smaller than a page fills up in the middle of it.
    azerr = 0;
    EXPECT_EQ(a2ChangeScan(1, fresh.data(), 8, &freshCount, changed.data(), 10, &changedCount, &resume), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(freshCount, 8);
    // Room for less than a page of cells: stop before the page.
    freshCount = 150;
    changedCount = 0;
    resume = 0;
    EXPECT_EQ(a2ChangeScan(1, fresh.data(), 200, &freshCount, changed.data(), 10, &changedCount, &resume), 0);
    EXPECT_EQ(resume, 1);
    EXPECT_EQ(freshCount, 150);
    // 100 entries hold page 1 (56 records); page 2 waits for a new list.
    freshCount = changedCount = resume = 0;
    EXPECT_EQ(a2ChangeScan(1, fresh.data(), 100, &freshCount, changed.data(), 10, &changedCount, &resume), 0);
    EXPECT_EQ(resume, 2);
    EXPECT_EQ(freshCount, 56);
    freshCount = 0;
    EXPECT_EQ(a2ChangeScan(1, fresh.data(), 100, &freshCount, changed.data(), 10, &changedCount, &resume), 0);
    EXPECT_EQ(resume, 0);
    fresh.resize(size_t(freshCount));
    EXPECT_EQ(fresh, range(71, 80));
}

TEST_F(ChangeScanTest, NeedsACurrentDatabase) {
    ASSERT_EQ(m_a2clos(ids[0], "CANCEL", nullptr, 0, nullptr), 0);
    ASSERT_EQ(m_a2term(ids[0]), 0);
    ASSERT_EQ(cur().slot, 0);
    int32_t count = 0, resume = 0;
    EXPECT_EQ(a2ChangeScan(1, nullptr, 0, &count, nullptr, 0, &count, &resume), 99);
    EXPECT_EQ(a2ChangeBase(), 99);
}

}  // namespace
}  // namespace storetest
