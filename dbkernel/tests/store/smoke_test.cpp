/*
 * Saves a database into its master twice and reopens it by generation number, checking that the
 * second save leaves the first generation readable.
 */
#include "store_fixture.h"

namespace storetest {
namespace {

TEST_F(StoreTest, RecordsSurviveATwoGenerationRoundTrip) {
    Files f = openFiles("db");
    int32_t id = openDb(f);
    int32_t a = makeRecord(100, 1);
    int32_t b = makeRecord(10, 2);
    int32_t g = 0;
    ASSERT_EQ(m_a2clos(id, "TO", "hello", 5, &g), 0);
    EXPECT_EQ(g, 1);
    ASSERT_EQ(m_a2open(id, "M", 0), 0);
    select(id);
    EXPECT_EQ(readRecord(a, 100), [] { std::vector<int32_t> v; for (int i = 0; i < 100; ++i) v.push_back(1000 + i); return v; }());
    EXPECT_EQ(readRecord(b, 10).at(9), 2009);
    // Words count from 1, so word 5 is index 4 in the reads below; makeRecord left 2 * 1000 + 4 =
    // 2004 there.
    ASSERT_EQ(m_a2put(b, 5, 77), 0);
    ASSERT_EQ(m_a2clos(id, "TO", nullptr, 0, &g), 0);
    EXPECT_EQ(g, 2);
    // Generation 1 was closed before the 77 went in, so it still gives 2004.
    ASSERT_EQ(m_a2open(id, "M", 1), 0);
    select(id);
    EXPECT_EQ(readRecord(b, 10).at(4), 2004);
    ASSERT_EQ(m_a2clos(id, "CANCEL", nullptr, 0, &g), 0);
    ASSERT_EQ(m_a2open(id, "M", 2), 0);
    select(id);
    EXPECT_EQ(readRecord(b, 10).at(4), 77);
}

}  // namespace
}  // namespace storetest
