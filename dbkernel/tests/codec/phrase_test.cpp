// Method 2, the phrase dictionary coder: exact streams worked out by hand,
// damaged streams, the 100-byte phrase limit, reuse of least recently used
// codes, and round trips long enough to fill the dictionary many times.
#include <gtest/gtest.h>

#include "codec/methods.h"
#include "codec_samples.h"

using namespace codectest;

namespace {

// Packs (value, width) items most significant bit first, zero-completing the last byte.
Bytes packItems(int32_t plainLength, const std::vector<std::pair<uint32_t, int>>& items)
{
    Bytes out(4);
    std::memcpy(out.data(), &plainLength, 4);
    uint32_t acc = 0;
    int bits = 0;
    for (auto [value, width] : items) {
        for (int i = width - 1; i >= 0; --i) {
            acc = (acc << 1) | ((value >> i) & 1);
            if (++bits == 8) {
                out.push_back(static_cast<uint8_t>(acc));
                acc = 0;
                bits = 0;
            }
        }
    }
    if (bits > 0) out.push_back(static_cast<uint8_t>(acc << (8 - bits)));
    return out;
}

std::pair<uint32_t, int> literal(uint8_t b) { return {b, 9}; }                        // 0 bit + byte
std::pair<uint32_t, int> phrase(uint32_t v, int k) { return {(1u << k) | v, k + 1}; }  // 1 bit + k bits

}  // namespace

TEST(PhraseCoder, CodesAndExpandsHandWorkedStreams)
{
    struct Case {
        const char* name;
        Bytes plain;
        Bytes coded;
    };
    const Case cases[] = {
        // a, a, code 256 in 1 bit, 257 in 2 bits, 259 in 3 bits, 258 in 3 bits.
        {"sixteen a", repeat('a', 16), {0x10, 0x00, 0x00, 0x00, 0x30, 0x98, 0x6B, 0x74}},
        // Phrase lengths 1 1 2 3 5 8 13 21 34 55 89, then 100 seven times and the
        // 68 bytes left: the phrases of one byte value stop growing at 100 bytes.
        // A phrase of L bytes is code 256 + L - 2, written while L - 1 codes are
        // defined (99 once lengths reach 100).
        {"thousand a", repeat('a', 1000),
         packItems(1000, {literal('a'), literal('a'), phrase(0, 1), phrase(1, 2), phrase(3, 3),
                          phrase(6, 3), phrase(11, 4), phrase(19, 5), phrase(32, 6), phrase(53, 6),
                          phrase(87, 7), phrase(98, 7), phrase(98, 7), phrase(98, 7), phrase(98, 7),
                          phrase(98, 7), phrase(98, 7), phrase(98, 7), phrase(66, 7)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto coded = cprs(2, 0, c.plain, c.plain.size());
        EXPECT_EQ(coded.bytes, c.coded);
        auto plain = cprs(2, 1, c.coded, c.plain.size());
        EXPECT_EQ(plain.bytes, c.plain);
    }
}

TEST(PhraseCoder, InputsThatDoNotShrinkAreReturnedUnchanged)
{
    const Bytes cases[] = {bytesOf("a"), bytesOf("ab"), repeat('a', 3), repeat(0, 4),
                           bytesOf("\xFF\x00\x7F\x80"), bytesOf("abcdefgh")};
    for (const auto& in : cases) {
        auto r = cprs(2, 0, in, in.size());
        EXPECT_EQ(r.length, static_cast<int32_t>(in.size()));
        EXPECT_EQ(r.bytes, in);
    }
}

TEST(PhraseCoder, DamagedStreamsExpandToNothing)
{
    struct Case {
        const char* name;
        Bytes stream;
    };
    const Case cases[] = {
        {"first item names code 256", {0x05, 0x00, 0x00, 0x00, 0x80}},
        {"first item names code 257", {0x05, 0x00, 0x00, 0x00, 0xC0}},
        {"cut inside the last item", {0x10, 0x00, 0x00, 0x00, 0x30, 0x98, 0x6B}},
        {"cut inside the first literal", {0x10, 0x00, 0x00, 0x00, 0x30}},
        {"no items at all", {0x10, 0x00, 0x00, 0x00}},
        {"negative plain length", {0xFF, 0xFF, 0xFF, 0xFF, 0x30, 0x98}},
        {"shorter than the length word", {0x10, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cprs(2, 1, c.stream, 64).length, 0);
    }
}

// A dictionary of two phrase codes, so that reuse happens within a few bytes.
// "abcabcab": a, b and c go out as literals, defining 256 "ab" and 257 "bc".
// Then "ab" (256, moved to the recent end, list 257 256) is written in 2 bits,
// and the update after it reuses the head 257 as "ca" (parent c: to the tail,
// list 256 257) and then the head 256 as "cab" (inserted before 257). The last
// three bytes are therefore the phrase 256 "cab".
TEST(PhraseCoder, FullDictionaryReusesTheLeastRecentlyUsedLeaf)
{
    const Bytes plain = bytesOf("abcabcab");
    const Bytes expected = packItems(
        8, {literal('a'), literal('b'), literal('c'), phrase(0, 2), phrase(0, 2)});
    ASSERT_EQ(expected, (Bytes{0x08, 0, 0, 0, 0x30, 0x98, 0x8C, 0x72, 0x00}));

    Bytes out(64);
    auto size = kv::codec::codePhrases(plain, out, 258);
    ASSERT_TRUE(size);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + *size), expected);

    Bytes back(plain.size());
    auto e = kv::codec::expandPhrases(expected, back.data(), back.size(), 258);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->produced, plain.size());
    EXPECT_EQ(e->bitsUsed, 33u);
    EXPECT_EQ(back, plain);
}

TEST(PhraseCoder, CoderAndExpanderStayInStepOverLongInputs)
{
    struct Case {
        const char* name;
        Bytes plain;
        bool shrinks;
    };
    const Case cases[] = {
        {"text 600 KB", textBytes(600'000, 7), true},
        {"database pages 500 KB", databaseBytes(500'000, 11), true},
        {"random 300 KB", randomBytes(300'000, 3), false},
        // Random bytes over a small alphabet: phrases keep being made and
        // dropped, so the reuse path runs thousands of times.
        {"four letters 400 KB", [] {
             Bytes b = randomBytes(400'000, 5);
             for (auto& x : b) x = static_cast<uint8_t>('a' + (x & 3));
             return b;
         }(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto coded = cprs(2, 0, c.plain, c.plain.size());
        ASSERT_GT(coded.length, 0);
        EXPECT_EQ(coded.length < static_cast<int32_t>(c.plain.size()), c.shrinks);
        if (!c.shrinks) {
            EXPECT_EQ(coded.bytes, c.plain);
            continue;
        }
        auto plain = cprs(2, 1, coded.bytes, c.plain.size());
        ASSERT_EQ(plain.length, static_cast<int32_t>(c.plain.size()));
        EXPECT_TRUE(plain.bytes == c.plain);
    }
}
