/*
 * Tests routines that move or reorder words in place: m_aaimov copies or fills, the two exchange
 * routines shift a block within an array, and m_aa2btr and m_aabll reverse bytes. Most arrays
 * start as 0, 1, 2 and so on, so each value names its old position and the expected result shows
 * where it went.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <numeric>
#include <vector>

#include "hlwaz/status.h"
#include "hlwaz/words.h"

TEST(WordMove, OverlapInBothDirectionsAndFill) {
    // A positive n copies n words, and a negative one writes the source word -n times. With source
    // 6, n = -3 and destination 1, positions 1 to 3 all become 6.
    struct Case { int sourceAt; int n; int destinationAt; std::vector<int32_t> after; };
    const Case kCases[] = {
        {0, 5, 1, {0, 0, 1, 2, 3, 4, 6, 7}},  // one word up, overlapping
        {1, 5, 0, {1, 2, 3, 4, 5, 5, 6, 7}},  // one word down, overlapping
        {0, 3, 5, {0, 1, 2, 3, 4, 0, 1, 2}},  // apart
        {2, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7}},  // nothing
        {6, -3, 1, {0, 6, 6, 6, 4, 5, 6, 7}}, // the source word three times
        {0, -1, 7, {0, 1, 2, 3, 4, 5, 6, 0}},
    };
    for (const auto& c : kCases) {
        std::vector<int32_t> a(8);
        std::iota(a.begin(), a.end(), 0);
        m_aaimov(a.data() + c.sourceAt, c.n, a.data() + c.destinationAt);
        EXPECT_EQ(a, c.after) << c.sourceAt << " " << c.n << " " << c.destinationAt;
    }
}

TEST(WordMove, FillFromAWordInsideTheTarget) {
    // The source word is read before the fill overwrites it.
    std::vector<int32_t> a = {9, 1, 2, 3};
    m_aaimov(a.data() + 1, -3, a.data());
    EXPECT_EQ(a, (std::vector<int32_t>{1, 1, 1, 3}));
}

TEST(BlockMove, MovesClampsAndRefuses) {
    // The field to is the index where the block starts in the result, and the words between close
    // the gap. Moving two words from 0 to 3 slides 2, 3 and 4 down and gives 2 3 4 0 1 5. The
    // highest start is size minus count, so 100 with a block of two becomes 4. A result of 1 means
    // the array was left as it was.
    struct Case { int32_t from, count, to; int32_t result; std::vector<int32_t> after; };
    const Case kCases[] = {
        {4, 2, 1, 0, {0, 4, 5, 1, 2, 3}},
        {0, 2, 3, 0, {2, 3, 4, 0, 1, 5}},
        {1, 2, 100, 0, {0, 3, 4, 5, 1, 2}},  // beyond the end: the block ends the array
        {3, 2, -7, 0, {3, 4, 0, 1, 2, 5}},   // below 0: the block starts the array
        {0, 6, 2, 1, {0, 1, 2, 3, 4, 5}},    // clamped onto itself
        {2, 1, 2, 1, {0, 1, 2, 3, 4, 5}},
        {4, 2, 9, 1, {0, 1, 2, 3, 4, 5}},    // already at the end
        {5, 1, 0, 0, {5, 0, 1, 2, 3, 4}},
        {1, 0, 4, 0, {0, 1, 2, 3, 4, 5}},    // an empty block moves nothing
        {5, 2, 0, 1, {0, 1, 2, 3, 4, 5}},    // block past the end: refused
        {-1, 2, 3, 1, {0, 1, 2, 3, 4, 5}},
        {1, -2, 3, 1, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : kCases) {
        std::vector<int32_t> a(6);
        std::iota(a.begin(), a.end(), 0);
        // The same values as doubles, so both routines are held to one table.
        std::vector<double> d(a.begin(), a.end());
        azerr = 0;
        EXPECT_EQ(m_aaiexchage(a.data(), 6, c.from, c.count, c.to), c.result) << c.from << " " << c.count << " " << c.to;
        EXPECT_EQ(a, c.after) << c.from << " " << c.count << " " << c.to;
        EXPECT_EQ(m_aaaexchage(d.data(), 6, c.from, c.count, c.to), c.result);
        EXPECT_EQ(d, std::vector<double>(c.after.begin(), c.after.end()));
        EXPECT_EQ(azerr, 0);
    }
}

TEST(BlockMove, LongBlocksAndExactBits) {
    // Both the block and the distance well beyond a 1000-word scratch area.
    constexpr int32_t n = 5000;
    std::vector<int32_t> a(n);
    std::iota(a.begin(), a.end(), 0);
    ASSERT_EQ(m_aaiexchage(a.data(), n, 3000, 2000, 100), 0);
    for (int32_t i = 0; i < n; ++i) {
        // The block 3000 to 4999 now fills 100 to 2099, and the old 100 to 2999 moved up by 2000:
        // index 2099 holds 4999, index 2100 holds 100 and the last index holds 2999.
        const int32_t want = i < 100 ? i : i < 2100 ? 3000 + (i - 100) : 100 + (i - 2100);
        ASSERT_EQ(a[i], want) << i;
    }

    // Comparing values would miss changes here: a NaN never equals itself and negative zero equals
    // zero. The checks therefore compare bits.
    const uint64_t patterns[] = {0x7FF0000000000001ull, 0x7FEFFFFFD7B9609Aull, 0x8000000000000000ull};
    std::vector<double> d(3);
    for (size_t i = 0; i < 3; ++i) d[i] = std::bit_cast<double>(patterns[i]);
    ASSERT_EQ(m_aaaexchage(d.data(), 3, 0, 1, 2), 0);
    EXPECT_EQ(std::bit_cast<uint64_t>(d[0]), patterns[1]);
    EXPECT_EQ(std::bit_cast<uint64_t>(d[1]), patterns[2]);
    EXPECT_EQ(std::bit_cast<uint64_t>(d[2]), patterns[0]);  // the signalling NaN arrives unchanged
}

TEST(ByteOrder, SwapsAndReversals) {
    // 0xA0FF is above the int16_t range, so the braces accept it only with the cast.
    int16_t halves[] = {0x0102, static_cast<int16_t>(0xA0FF), 0x7F00};
    m_aa2btr(halves, 2);
    EXPECT_EQ(static_cast<uint16_t>(halves[0]), 0x0201);
    EXPECT_EQ(static_cast<uint16_t>(halves[1]), 0xFFA0);
    EXPECT_EQ(halves[2], 0x7F00);  // past n: untouched
    // Zero and negative counts change nothing; a swap here would turn the first value back into
    // 0x0102.
    m_aa2btr(halves, 0);
    m_aa2btr(halves, -1);
    EXPECT_EQ(static_cast<uint16_t>(halves[0]), 0x0201);

    struct Case { uint32_t in, out; };
    // The second pattern has its top bit set before and after, so a sign extended during shifting
    // would show. The third reads the same in both orders.
    constexpr Case kCases[] = {{0x01020304u, 0x04030201u}, {0xFF000080u, 0x800000FFu}, {0x12121212u, 0x12121212u}};
    for (const auto& c : kCases) {
        int32_t w = static_cast<int32_t>(c.in);
        m_aabll(&w);
        EXPECT_EQ(static_cast<uint32_t>(w), c.out);
    }
}
