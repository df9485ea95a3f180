/*
 * Pins the constants to exact values, with the real ones compared by bit pattern, and checks that
 * the setters and queries work on the one shared azerr word.
 */
#include "hlwaz/status.h"

#include <bit>
#include <gtest/gtest.h>

TEST(StatusWord, SentinelsHaveTheirExactBitPatterns) {
    EXPECT_EQ(azimax, 0x7FFFFFFF);
    EXPECT_EQ(static_cast<uint32_t>(azimin), 0x80000000u);
    // Two steps below the largest float, 0x7F7FFFFF, so FLT_MAX is not equal to it.
    EXPECT_EQ(std::bit_cast<uint32_t>(azrmax), 0x7F7FFFFDu);
    EXPECT_EQ(std::bit_cast<uint32_t>(azrmin), 0xFF7FFFFDu);
    EXPECT_EQ(std::bit_cast<uint64_t>(azdmax), 0x7FEFFFFFD7B9609Aull);
    EXPECT_EQ(std::bit_cast<uint64_t>(azdmin), 0xFFEFFFFFD7B9609Aull);
    EXPECT_EQ(azeof, -1);
    EXPECT_EQ(azenew, 10);
    EXPECT_EQ(azeold, 29);
    EXPECT_EQ(azpmod, 2);
    EXPECT_EQ(azsun, -1);
    EXPECT_EQ(azvax, 1);
    EXPECT_EQ(azwin, 2);
    EXPECT_EQ(azhp, 0);
    EXPECT_EQ(azfid, 0);
    EXPECT_EQ(azvjob, 0);
    EXPECT_EQ(sizeof azhp, 8u);
    EXPECT_EQ(sizeof azfid, 8u);
}

TEST(StatusWord, SetAndQuery) {
    azerr = 0;
    EXPECT_EQ(m_azerr(17), 17);
    EXPECT_EQ(azerr, 17);
    EXPECT_EQ(m_azqerr(), 17);
    EXPECT_EQ(m_azgecod(), 17);
    // Here 5 and 3 combine as 5 * 1000 + 3, which is both returned and stored.
    EXPECT_EQ(kv::failFrom(5, 3), 5003);
    EXPECT_EQ(azerr, 5003);
    azerr = 0;
}
