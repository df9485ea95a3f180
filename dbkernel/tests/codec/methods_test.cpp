// Methods 0, 1, 3 and 4 of m_cpxcprs_ and the rules every method shares:
// exact streams worked out by hand, the stored-unchanged rule, refused
// methods and directions, and round trips of long inputs.
#include <gtest/gtest.h>

#include "codec/methods.h"
#include "codec_samples.h"

using namespace codectest;

namespace {

Bytes withLength(int32_t n, Bytes rest)
{
    Bytes out(4);
    std::memcpy(out.data(), &n, 4);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// The method-3 header: plain length and 256 frequencies, all 0 but those given.
Bytes arithmeticHeader(int32_t n, std::initializer_list<std::pair<uint8_t, uint8_t>> freqs)
{
    Bytes out = withLength(n, Bytes(256, 0));
    for (auto [value, f] : freqs) out[4 + value] = f;
    return out;
}

template <class Coder>
Bytes codeWithRoom(Coder coder, const Bytes& in)
{
    Bytes out(in.size() * 2 + 300);
    auto size = coder(in, std::span(out));
    return size ? Bytes(out.begin(), out.begin() + *size) : Bytes{};
}

}  // namespace

// Streams checked against the coders themselves, with room to spare, so that
// forms longer than their input can be checked too; each must expand back.
TEST(Methods, CodersWriteHandWorkedStreams)
{
    using kv::codec::codeArithmetic;
    using kv::codec::codeHuffman;
    using kv::codec::codeZeroPairs;
    struct Case {
        const char* name;
        int method;
        Bytes plain;
        Bytes coded;
    };
    const Case cases[] = {
        // One leaf: shape 0, the leaf byte, no code bits.
        {"huffman one value", 0, repeat('A', 30), {0x1E, 0, 0, 0, 0x00, 0x41}},
        // b (weight 1) is taken first and becomes the right child: shape 1010,
        // leaves a b, codes 0 0 0 1.
        {"huffman aaab", 0, bytesOf("aaab"), {0x04, 0, 0, 0, 0xA0, 0x61, 0x62, 0x10}},
        // a:1 b:1 make 256 (right a, left b), c:1 d:1 make 257 (right c, left d);
        // 256 and 257 weigh 2 each and 256, the older, is taken first: the root
        // has 257 on the left. Shape 11010 11010, leaves d c b a, codes 11 10 01 00.
        {"huffman ties", 0, bytesOf("abcd"),
         {0x04, 0, 0, 0, 0xD6, 0x80, 0x64, 0x63, 0x62, 0x61, 0xE4}},
        // c(5) and b(10) make 256 (15), then 256 and a(20) make the root:
        // shape 1 0 1 1 0 1 0, leaves a b c, codes a 0, b 10, c 11.
        {"huffman three values", 0,
         [] {
             Bytes b = repeat('a', 20);
             for (int i = 0; i < 10; ++i) b.push_back('b');
             for (int i = 0; i < 5; ++i) b.push_back('c');
             return b;
         }(),
         withLength(35, {0xB4, 0x61, 0x62, 0x63, 0x00, 0x00, 0x0A, 0xAA, 0xAA, 0xFF, 0xC0})},
        // One value: the registers never move; the end emits 0 and eight 1s and
        // drops the last partial byte.
        {"arithmetic one value", 3, repeat(7, 300),
         [] {
             Bytes b = arithmeticHeader(300, {{7, 150}});
             b.push_back(0x7F);
             return b;
         }()},
        // a a b with f(a) = 2, f(b) = 1: bits 0, 1, then 0 and eight 1s.
        {"arithmetic aab", 3, bytesOf("aab"),
         [] {
             Bytes b = arithmeticHeader(3, {{'a', 2}, {'b', 1}});
             b.push_back(0x5F);
             return b;
         }()},
        // The marker is 01; the pair at the end is among the last two bytes.
        {"zero pairs", 4, {0, 0, 0, 0x41, 0, 0}, {0x01, 0x01, 0x00, 0x41, 0x00, 0x00}},
        {"zero pairs shrink", 4, {0, 0, 0, 0, 0x41, 0, 0}, {0x01, 0x01, 0x01, 0x41, 0x00, 0x00}},
        {"zero pairs marker 03", 4, {1, 0, 0, 2, 0, 0, 0, 0}, {0x03, 0x01, 0x03, 0x02, 0x03, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes coded = c.method == 0   ? codeWithRoom(codeHuffman, c.plain)
                      : c.method == 3 ? codeWithRoom(codeArithmetic, c.plain)
                                      : codeWithRoom(codeZeroPairs, c.plain);
        EXPECT_EQ(coded, c.coded);
        auto plain = cprs(c.method, 1, c.coded, c.plain.size() * 2);
        EXPECT_EQ(plain.bytes, c.plain);
    }
}

TEST(Methods, LzssStreamsMatchTheRing)
{
    struct Case {
        const char* name;
        Bytes plain;
        Bytes coded;
    };
    const Case cases[] = {
        // Literal a, then (4078, 18) and (4090, 11).
        {"thirty a", repeat('a', 30), {0x01, 0x61, 0xEE, 0xFF, 0xFA, 0xF8}},
        // (4060, 18) and (4095, 12), both into the zero-filled ring.
        {"thirty zeros", repeat(0, 30), {0x00, 0xDC, 0xFF, 0xFF, 0xF9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto coded = cprs(1, 0, c.plain, c.plain.size());
        EXPECT_EQ(coded.bytes, c.coded);
        auto plain = cprs(1, 1, c.coded, 200);
        EXPECT_EQ(plain.bytes, c.plain);
    }
}

// Through the entry point a result as long as the input is always the input
// itself, so that a caller can tell a stored result by its length.
TEST(Methods, ResultsThatDoNotShrinkAreTheInput)
{
    struct Case {
        const char* name;
        int method;
        Bytes plain;
    };
    const Case cases[] = {
        {"huffman aaab", 0, bytesOf("aaab")},
        {"lzss short", 1, bytesOf("abcdef")},
        {"arithmetic aab", 3, bytesOf("aab")},
        {"zero pairs as long as the input", 4, {0, 0, 0, 0x41, 0, 0}},
        {"zero pairs without zeros", 4, bytesOf("no zero bytes here")},
        {"zero pairs with every value", 4, [] {
             Bytes b;
             for (int i = 0; i < 256; ++i) b.push_back(uint8_t(i));
             b.push_back(0);
             b.push_back(0);
             return b;
         }()},
        {"zero pairs of two bytes", 4, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = cprs(c.method, 0, c.plain, c.plain.size());
        EXPECT_EQ(r.length, static_cast<int32_t>(c.plain.size()));
        EXPECT_EQ(r.bytes, c.plain);
    }
}

TEST(Methods, RefusedCallsGiveNothingAndLeaveOutputAlone)
{
    struct Case {
        int32_t method;
        int32_t direction;
        int32_t length;
    };
    const Case cases[] = {
        {5, 0, 8}, {-1, 0, 8}, {0, 2, 8}, {1, -1, 8}, {2, 3, 8}, {3, 2, 8}, {4, 7, 8},
        {0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0},   // empty input
        {2, 0, -5}, {4, 1, -1},                                  // negative length
    };
    const Bytes in = repeat(0, 8);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.method << "/" << c.direction << "/" << c.length);
        Bytes out(32, 0xCC);
        int32_t got = 99;
        m_cpxcprs_(&c.method, &c.direction, &c.length, in.data(), out.data(), &got);
        EXPECT_EQ(got, 0);
        EXPECT_EQ(out, Bytes(32, 0xCC));
    }
}

TEST(Methods, DamagedStreamsStayInsideTheirTables)
{
    struct Case {
        const char* name;
        int method;
        Bytes stream;
        int32_t length;   // expected output length
    };
    Bytes deepShape = withLength(4, Bytes(200, 0xFF));   // 1 bits only: more than 511 nodes
    const Case cases[] = {
        {"huffman shape of too many nodes", 0, deepShape, 0},
        {"huffman leaf bytes cut off", 0, withLength(3, {0xA0, 0x61}), 0},
        // Missing code bits read as 0: three times the left leaf.
        {"huffman codes cut off", 0, withLength(3, {0xA0, 0x61, 0x62}), 3},
        {"huffman negative length", 0, withLength(-3, {0x00, 0x41}), 0},
        {"arithmetic without frequencies", 3, arithmeticHeader(5, {}), 0},
        {"arithmetic header cut", 3, withLength(5, {1, 2, 3}), 0},
        // A reference cut after its first byte ends the expansion.
        {"lzss item cut", 1, {0x01, 0x61, 0xEE}, 1},
        {"lzss group cut", 1, {0x03, 0x61}, 1},
        {"zero pairs marker only", 4, {0x05}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cprs(c.method, 1, c.stream, 4096).length, c.length);
    }
}

TEST(Methods, LongInputsRoundTrip)
{
    struct Input {
        const char* name;
        Bytes plain;
    };
    const Input inputs[] = {
        {"text 400 KB", textBytes(400'000, 21)},
        {"database pages 400 KB", databaseBytes(400'000, 22)},
        {"random 300 KB", randomBytes(300'000, 23)},
        {"skewed random 300 KB", [] {
             Bytes b = randomBytes(300'000, 24);
             for (auto& x : b) x = x < 200 ? 0 : x;   // mostly zeros, some noise
             return b;
         }()},
    };
    for (int method : {0, 1, 3, 4}) {
        for (const auto& in : inputs) {
            SCOPED_TRACE(::testing::Message() << "method " << method << ", " << in.name);
            auto coded = cprs(method, 0, in.plain, in.plain.size());
            ASSERT_GT(coded.length, 0);
            if (coded.length == static_cast<int32_t>(in.plain.size())) {
                EXPECT_TRUE(coded.bytes == in.plain);
                continue;
            }
            auto plain = cprs(method, 1, coded.bytes, in.plain.size() * 2);
            ASSERT_EQ(plain.length, static_cast<int32_t>(in.plain.size()));
            EXPECT_TRUE(plain.bytes == in.plain);
        }
    }
}
