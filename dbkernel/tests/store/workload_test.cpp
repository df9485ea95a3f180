// Workloads far larger than the cache: every page leaves the cache dirty at
// least once, goes through the work file and comes back.
#include <random>

#include "store_fixture.h"

namespace storetest {
namespace {

int32_t valueOf(int32_t record, int32_t word, int32_t round) { return record * 131 + word * 7 + round; }

TEST_F(StoreTest, HundredThousandRecordsThroughATwoHundredSlotCache) {
    ASSERT_EQ(m_a1QuerySlotCount(), 0);
    Files f = openFiles("big");
    int32_t id = openDb(f);
    EXPECT_EQ(m_a1QuerySlotCount(), 200);
    constexpr int32_t kRecords = 100000, kWords = 100;
    std::vector<int32_t> cells(kRecords);
    std::vector<int32_t> words(kWords);
    for (int32_t r = 0; r < kRecords; ++r) {
        ASSERT_EQ(m_a2ga(&cells[size_t(r)]), 0);
        for (int32_t w = 0; w < kWords; ++w) words[size_t(w)] = valueOf(r, w, 0);
        ASSERT_EQ(m_a2putn(cells[size_t(r)], 1, kWords, words.data()), 0);
    }
    // The master is not touched before TO; the work file took the evictions.
    EXPECT_EQ(kvtest::readFile(f.masterPath).size(), 0u);
    EXPECT_GT(pagesOnDisk(f.workPath), 5000);

    // Rewrite a random tenth, then read everything back in random order.
    std::mt19937 rng(7);
    std::vector<int32_t> round(kRecords, 0);
    for (int32_t i = 0; i < kRecords / 10; ++i) {
        int32_t r = static_cast<int32_t>(rng() % kRecords);
        round[size_t(r)] = i + 1;
        for (int32_t w = 0; w < kWords; ++w) words[size_t(w)] = valueOf(r, w, i + 1);
        ASSERT_EQ(m_a2putn(cells[size_t(r)], 1, kWords, words.data()), 0);
    }
    auto verify = [&] {
        std::vector<int32_t> order(kRecords);
        for (int32_t r = 0; r < kRecords; ++r) order[size_t(r)] = r;
        std::shuffle(order.begin(), order.end(), rng);
        for (int32_t r : order) {
            int32_t got = 0;
            m_a2getn(cells[size_t(r)], 1, kWords, words.data(), &got);
            ASSERT_EQ(got, kWords);
            for (int32_t w = 0; w < kWords; ++w)
                ASSERT_EQ(words[size_t(w)], valueOf(r, w, round[size_t(r)])) << r << " " << w;
        }
    };
    verify();
    EXPECT_EQ(kvtest::readFile(f.masterPath).size(), 0u);

    // A close's work-file header starts from a cleared page: nothing of the
    // pages that went through its slot before reaches the file.
    ASSERT_EQ(m_a2clos(id, "WORK", nullptr, 0, nullptr), 0);
    const auto header = pageOnDisk(f.workPath, pageOnDisk(f.workPath, 1)[15]);
    EXPECT_TRUE(std::all_of(header.begin() + 52, header.end(), [](int32_t w) { return w == 0; }));
    ASSERT_EQ(m_a2open(id, "W", 0), 0);
    select(id);
    verify();
    int32_t g = 0;
    ASSERT_EQ(m_a2clos(id, "TO", nullptr, 0, &g), 0);
    ASSERT_EQ(m_a2open(id, "M", 0), 0);
    select(id);
    EXPECT_EQ(a2FileCheck(), 0);
    verify();
}

}  // namespace
}  // namespace storetest
