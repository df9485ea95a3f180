// The record-copy queue: visit marks, overflow into the scratch database,
// windows, and the work-list form used by the delete.
#include <algorithm>
#include <random>
#include <vector>

#include "accessdb.h"
#include "db/copyqueue.h"
#include "kvtest/debugcapture.h"

namespace copyqueue_cases {

using accesstest::AccessDatabase;

class CopyQueue : public AccessDatabase {
protected:
    void TearDown() override
    {
        kv::db::copyFailSpillForTest(false);
        a5CopyEnd();
        a5CopySetDbs(0, 0);
        AccessDatabase::TearDown();
    }
    // Every word handed out from the start, window by window.
    static std::vector<int32_t> readAll(std::vector<size_t>* windows = nullptr)
    {
        std::vector<int32_t> all;
        kv::db::copyRewind();
        while (a5CopyNextWindow() == 0) {
            const auto w = kv::db::copyWindow();
            if (windows) windows->push_back(w.size());
            all.insert(all.end(), w.begin(), w.end());
        }
        return all;
    }
};

TEST_F(CopyQueue, MarksHoldTheOldOwnerWordAndUnmarkPutsItBack)
{
    const int32_t a = record(2), b = record(2), owner = record(2);
    m_a4pc(b, 4, owner);   // as if a named set held it
    a5CopyBeginLocal();
    const int32_t ids[] = {a, b, a, 0};
    ASSERT_EQ(a5CopyAddRoots2(ids, 4), 0);
    EXPECT_EQ(m_a4gc(a, 4), -1);
    EXPECT_EQ(m_a4gc(b, 4), -owner);
    EXPECT_EQ(b4MarkedOwner(a), 1);
    EXPECT_EQ(b4MarkedOwner(b), owner);
    EXPECT_EQ(b4MarkedOwner(owner), 0);
    // The second add of a is skipped: two copy entries.
    EXPECT_EQ(readAll(), (std::vector<int32_t>{a, 0, 0, b, 0, owner}));
    a5CopyUnmark();
    a5CopyUnmark();   // harmless twice
    EXPECT_EQ(m_a4gc(a, 4), 0);
    EXPECT_EQ(m_a4gc(b, 4), owner);
    EXPECT_EQ(a5CopyAddRoots2(ids, 0), 2);
}

TEST_F(CopyQueue, WorkListsSkipCoordinateSystemsAndEmptyQueuesHandOutNothing)
{
    int32_t cs = 0;
    ASSERT_EQ(m_a4cd(&cs), 0);
    m_a4pci1(cs, 1);
    m_a4pci2(cs, 1);
    const int32_t other = record(10);
    a5CopyBeginLocal3();
    EXPECT_EQ(a5CopyNextWindow(), 1);
    const int32_t ids[] = {cs, other, 999999};
    ASSERT_EQ(a5WorkListAddRoots(ids, 3), 0);
    EXPECT_EQ(m_a4gc(cs, 4), 0);
    EXPECT_EQ(readAll(), (std::vector<int32_t>{other}));
}

TEST_F(CopyQueue, TheFullQueueSpillsToTheScratchDatabaseAndComesBackFirst)
{
    // A mapped record may be added again and again: 50,001 copy entries.
    const int32_t target = record(2), mapped = record(2);
    m_a4pc(mapped, 4, -target);
    a5CopyBeginLocal();
    const int32_t id = -mapped;
    for (int32_t i = 0; i < 50000; ++i) ASSERT_EQ(a5CopyAddRoots2(&id, 1), 0);
    EXPECT_EQ(kv::db::copyQueuedWords(), 150000);
    const int32_t cellsBefore = [&] {
        makeCurrent(scratch());
        const int32_t n = m_a2qpcn();
        makeCurrent(drawing());
        return n;
    }();
    ASSERT_EQ(a5CopyAddRoots2(&id, 1), 0);   // the 50,001st spills first
    makeCurrent(scratch());
    EXPECT_GT(m_a2qpcn(), cellsBefore);      // the overflow record lives there
    makeCurrent(drawing());
    EXPECT_EQ(current(), drawing());

    std::vector<size_t> windows;
    const std::vector<int32_t> all = readAll(&windows);
    EXPECT_EQ(windows, (std::vector<size_t>{150000, 3}));
    ASSERT_EQ(all.size(), 150003u);
    for (size_t i = 0; i < all.size(); i += 3) {
        ASSERT_EQ(all[i], -mapped);
        ASSERT_EQ(all[i + 2], 0);
    }
    EXPECT_EQ(current(), drawing());
}

TEST_F(CopyQueue, AFailedSpillWhileReadingIsAStatusNotAStop)
{
    const int32_t target = record(2), mapped = record(2);
    m_a4pc(mapped, 4, -target);
    a5CopyBeginLocal();
    const int32_t id = -mapped;
    for (int32_t i = 0; i < 50001; ++i) ASSERT_EQ(a5CopyAddRoots2(&id, 1), 0);
    kv::db::copyFailSpillForTest(true);
    kv::db::copyRewind();
    kvtest::DebugCapture debug;
    EXPECT_EQ(a5CopyNextWindow(), 2);
    EXPECT_NE(debug.text().find("a5CopyNextWindow"), std::string::npos);
    // Everything is still there to be walked.
    int64_t words = 0;
    kv::db::copyForEachWord([&](int32_t) { ++words; });
    EXPECT_EQ(words, 150003);
}

TEST_F(CopyQueue, CrossingFollowsTheStoredDatabasesExceptInLocalSessions)
{
    a5CopySetDbs(drawing(), scratch());
    a5CopyBeginLocal();
    const int32_t a = record(2);
    ASSERT_EQ(a5CopyAddRoots2(&a, 1), 0);
    EXPECT_EQ(current(), drawing());
    a5CopyUnmark();
    a5CopyEnd();
    int32_t s = 0, t = 0;
    a5CopyGetDbs(&s, &t);
    EXPECT_EQ(s, drawing());   // a local session leaves the stored ids
    EXPECT_EQ(t, scratch());

    // A crossing session reads from the source and comes home afterwards.
    a5CopyBegin();
    makeCurrent(scratch());
    ASSERT_EQ(a5CopyAddRoots(&a, 1), 0);
    EXPECT_EQ(current(), scratch());
    makeCurrent(drawing());
    EXPECT_EQ(m_a4gc(a, 4), -1);
    EXPECT_EQ(a5CopyNextWindow(), 0);
    EXPECT_EQ(a5CopyNextWindow(), 1);
    EXPECT_EQ(current(), drawing());   // the source
    a5CopyUnmark();
    EXPECT_EQ(m_a4gc(a, 4), 0);
    a5CopyEnd();
    a5CopyGetDbs(&s, &t);
    EXPECT_EQ(s, 0);
}

// Small windows make many spills and reads of the overflow record, each
// going on from the append and read cursors: added in random batches and
// read between them, every entry comes back once, in the order added, and
// the restore walk sees the same words; with copy entries too.
TEST_F(CopyQueue, ManySpillsAndWindowsHandOutEveryEntryInOrder)
{
    struct Case {
        uint32_t seed;
        int32_t limit;
        bool copyEntries;
    };
    constexpr Case kCases[] = {{3, 7, false}, {4, 31, false}, {5, 9, true}, {6, 64, true}};
    for (const Case& c : kCases) {
        std::mt19937 rng(c.seed);
        std::vector<int32_t> records;
        for (int i = 0; i < 2500; ++i) records.push_back(record(2));
        kv::db::copyLimitForTest(c.limit);
        if (c.copyEntries) a5CopyBeginLocal();
        else a5CopyBeginLocal3();
        std::vector<int32_t> added, handed;
        size_t next = 0;
        while (next < records.size() || handed.size() < added.size()) {
            if (next < records.size() && rng() % 3 != 0) {
                const size_t n = std::min<size_t>(1 + rng() % 12, records.size() - next);
                const std::vector<int32_t> batch(records.begin() + long(next), records.begin() + long(next + n));
                ASSERT_EQ(c.copyEntries ? a5CopyAddRoots2(batch.data(), int32_t(n))
                                        : a5WorkListAddRoots(batch.data(), int32_t(n)),
                          0);
                for (int32_t id : batch) {
                    added.push_back(id);
                    if (c.copyEntries) added.insert(added.end(), {0, 0});
                }
                next += n;
            } else if (a5CopyNextWindow() == 0) {
                const auto w = kv::db::copyWindow();
                handed.insert(handed.end(), w.begin(), w.end());
            }
        }
        EXPECT_EQ(handed, added) << "seed " << c.seed;
        std::vector<int32_t> walked;
        kv::db::copyForEachWord([&](int32_t w) { walked.push_back(w); });
        EXPECT_EQ(walked, added) << "seed " << c.seed;
        EXPECT_EQ(readAll(), added) << "seed " << c.seed;   // read again from the start
        if (c.copyEntries) a5CopyUnmark();
        else kv::db::copyForEachWord([](int32_t id) { m_a4pc(id, 4, 0); });
        a5CopyEnd();
        kv::db::copyLimitForTest(0);
        for (int32_t id : records) ASSERT_EQ(m_a4gc(id, 4), 0);
    }
}

}  // namespace copyqueue_cases
