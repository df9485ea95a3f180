// Part parameters: levels, replacement, the innermost-level lookup and the
// limits; which member kinds use a part; whether a stream begins with one.
#include <gtest/gtest.h>

#include <cstring>

#include "db/partparams.h"
#include "figuredb.h"

namespace kvdb_partparams_test {

using kv::db::EC;

// The levels are kept outside the fixture, so they are reset before and after each test; a level
// left open would change what the next lookup finds.
class PartParams : public ::testing::Test {
protected:
    void SetUp() override { a7PartParamReset(); }
    void TearDown() override { a7PartParamReset(); }
    // The key is passed as the kind too, which lets `lookup` check that the kind returned belongs
    // to the entry it asked for.
    static int32_t set(int32_t key, const std::string& value)
    {
        return a7PartParamSet(key, key, value.data(), static_cast<int32_t>(value.size()));
    }
    // Returns the value cut to the reported size, or an empty string on failure; the status tells
    // an empty value from a failed lookup.
    static std::string lookup(int32_t key, int32_t* status, int32_t capacity = 16)
    {
        std::string buffer(static_cast<size_t>(capacity), '\0');
        int32_t kind = 0, size = -1;
        *status = a7PartParamLookup(key, &kind, buffer.data(), capacity, &size);
        if (*status == 0) { EXPECT_EQ(kind, key); }
        return *status == 0 ? buffer.substr(0, static_cast<size_t>(size)) : std::string();
    }
};

TEST_F(PartParams, InnermostLevelWithEntriesAnswers)
{
    int32_t status = 0;
    lookup(1, &status);
    EXPECT_EQ(status, 3);
    // With no level open there is nowhere to store a value, so setting fails with 3, just as the
    // lookup does.
    EXPECT_EQ(set(1, "A"), 3);
    ASSERT_EQ(a7PartParamOpen(), 0);
    ASSERT_EQ(set(1, "AAAA"), 0);
    ASSERT_EQ(set(1, "AB"), 0);  // replaced in its level
    ASSERT_EQ(a7PartParamOpen(), 0);
    ASSERT_EQ(set(2, "BBBB"), 0);
    lookup(1, &status);
    EXPECT_EQ(status, 2);  // only the inner level is searched
    EXPECT_EQ(lookup(2, &status), "BBBB");
    ASSERT_EQ(a7PartParamOpen(), 0);  // an empty level is passed over
    EXPECT_EQ(lookup(2, &status), "BBBB");
    ASSERT_EQ(a7PartParamClose(), 0);
    ASSERT_EQ(a7PartParamClose(), 0);
    EXPECT_EQ(lookup(1, &status), "AB");
    // The value AB needs two bytes and the buffer has one, so the status is 1 and not the 2 of a
    // missing key.
    lookup(1, &status, 1);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(a7PartParamClose(), 0);
    EXPECT_EQ(a7PartParamClose(), 1);
}

TEST_F(PartParams, LimitsOfLevelsAndBytes)
{
    for (int i = 0; i < 20; ++i) ASSERT_EQ(a7PartParamOpen(), 0) << i;
    EXPECT_EQ(a7PartParamOpen(), 1);
    const std::string big(16000, 'x');
    ASSERT_EQ(set(7, big), 0);
    // The limit covers all values together: 16000 + 384 = 16384 is refused, while 383 more bytes
    // make 16383 and fit. After that not even one byte can be added.
    EXPECT_EQ(set(8, std::string(384, 'y')), 1);  // would make 16384
    ASSERT_EQ(set(8, std::string(383, 'y')), 0);
    EXPECT_EQ(set(9, "z"), 1);
    int32_t status = 0;
    EXPECT_EQ(lookup(7, &status, 16000).size(), 16000u);
    // Closing the level gives its bytes back.
    ASSERT_EQ(a7PartParamClose(), 0);
    // The closed level held all 16383 bytes, so the level below can take 16000 again.
    ASSERT_EQ(set(9, big), 0);
}

class MemberKinds : public dbtest::FigureDatabase {};

TEST_F(MemberKinds, SetMemberEntriesComeInBatches)
{
    const int32_t part = figure(2, std::vector<int32_t>(6, 0));
    m_a4pd(part, 5, 77);
    // A head of 12 words is followed by 30 entries of 12 words each.
    std::vector<int32_t> data(12 + 30 * 12, 0);
    const int32_t set = figure(EC::SetMember, data);
    {
        int32_t lookup = 0, link = 0;
        // The link modes are saved and put back afterwards, so that the setting used for building
        // these links does not reach later code.
        m_a4qmod(&lookup, &link);
        m_a4smod(0, 2);
        for (int32_t e = 0; e < 30; ++e) {
            // Entry e has its value at word 13 + 12e and its link to the part at 17 + 12e: words
            // 13 and 17 for the first, 361 and 365 for the last.
            m_a4pd(set, 13 + 12 * e, 1000 + e);
            m_a4l(set, 17 + 12 * e, part, 0);
        }
        m_a4smod(lookup, link);
    }
    int32_t values[10], count = 0, cursor = 0, calls = 0, total = 0;
    // Thirty entries in batches of ten take three calls, starting at 1000, 1010 and 1020. The
    // limit on calls ends the loop even if the cursor never returns to 0.
    do {
        a7MemberKeyKinds(set, 77, values, 10, &count, &cursor);
        EXPECT_EQ(count, 10);
        EXPECT_EQ(values[0], 1000 + total);
        total += count;
        ++calls;
    } while (cursor != 0 && calls < 5);
    EXPECT_EQ(calls, 3);
    a7MemberKeyKinds(set, 78, values, 10, &count, &cursor);
    EXPECT_EQ(count, 0);
    // A point member carries the key itself, in its fifth word, and answers with its own class as
    // the single value.
    const int32_t point = figure(EC::PointMember, {0, 0, 0, 0, 77});
    a7MemberKeyKinds(point, 77, values, 10, &count, &cursor);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(values[0], EC::PointMember);
    a7MemberKeyKinds(0, 77, values, 10, &count, &cursor);
    EXPECT_EQ(count, 0);
}

TEST(FirstIsMember, FirstGeometricElementDecides)
{
    // Elements 74 and 137 are passed over and the next one decides: 159 and 100 give 1, while 73
    // and 4 give 0, even when a 100 follows the 4.
    EXPECT_EQ(a7FirstIsMember(dbtest::parse("( 74 i:1:3 ) ( 159 i:0:0 ( 5 0 0 0 4 0 0 ) 0 0 1 )").data(), 11), 1);
    EXPECT_EQ(a7FirstIsMember(dbtest::parse("( 137 i:2:0 ) ( 74 i:1:3 ) ( 100 i:12:1 )").data(), 6), 1);
    EXPECT_EQ(a7FirstIsMember(dbtest::parse("( 74 i:1:3 ) ( 73 i:1:0 )").data(), 4), 0);
    EXPECT_EQ(a7FirstIsMember(dbtest::parse("( 4 0 0 0 1 0 0 ) ( 100 i:12:1 )").data(), 9), 0);
    EXPECT_EQ(a7FirstIsMember(dbtest::parse("( 10133 i:0:0 )").data(), 2), 0);
    EXPECT_EQ(a7FirstIsMember(dbtest::parse("h:74:5 ( 100 i:12:1 )").data(), 3), 0);
}

}  // namespace kvdb_partparams_test
