// The bounded expander: every method's stream expanded within a capacity,
// and claims larger than it refused without taking their size.
#include <gtest/gtest.h>

#include "codec_samples.h"

using namespace codectest;

namespace {

TEST(BoundedExpand, EveryMethodExpandsWithinItsCapacity)
{
    Bytes plain = bytesOf("a drawing of walls, walls and more walls, ");
    for (int i = 0; i < 6; ++i) plain.insert(plain.end(), plain.begin(), plain.end());
    // The text holds no zero byte, so without this tail method 4 would hand back its input and the
    // shrink check below would fail.
    plain.insert(plain.end(), 40, 0);
    for (int32_t method = 0; method <= 4; ++method) {
        const Result coded = cprs(method, 0, plain, plain.size());
        ASSERT_GT(coded.length, 0);
        // A result as long as the input is the input itself; only a shorter one is sure to be a
        // stream.
        ASSERT_LT(size_t(coded.length), plain.size()) << method;
        Bytes out(plain.size() + 16, 0xCC);
        int32_t n = -1;
        ASSERT_EQ(m_cpxexpand(method, coded.bytes.data(), coded.length, out.data(), int32_t(plain.size()), &n), 0)
            << method;
        EXPECT_EQ(n, int32_t(plain.size()));
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), out.begin())) << method;

        Bytes shortOut(plain.size() + 16, 0xCC);
        EXPECT_EQ(m_cpxexpand(method, coded.bytes.data(), coded.length, shortOut.data(), int32_t(plain.size()) - 1, &n),
                  1)
            << method;
        EXPECT_EQ(n, 0);
        // Starts at the first byte past the reduced capacity; bytes before it may hold partial
        // output and are not checked.
        for (size_t k = plain.size() - 1; k < shortOut.size(); ++k) ASSERT_EQ(shortOut[k], 0xCC) << method;
    }
}

TEST(BoundedExpand, HugeClaimsAndBadCallsAreRefused)
{
    Bytes plain = repeat('x', 300);
    // These methods' streams open with a four-byte plain length that can be overwritten; streams
    // of methods 1 and 4 carry none.
    for (int32_t method : {0, 2, 3}) {
        Result coded = cprs(method, 0, plain, plain.size());
        ASSERT_GT(coded.length, 4);
        // The real 300 bytes would fit in 512, so the refusal comes from the claim of
        // 1,073,741,824 alone.
        const int32_t claim = 1 << 30;
        std::memcpy(coded.bytes.data(), &claim, 4);
        Bytes out(512, 0xCC);
        int32_t n = -1;
        EXPECT_EQ(m_cpxexpand(method, coded.bytes.data(), coded.length, out.data(), 512, &n), 1) << method;
        EXPECT_EQ(n, 0);
    }
    Bytes out(8);
    int32_t n = -1;
    // An unknown method, an empty stream and a null input share status 1 with a too small
    // capacity.
    EXPECT_EQ(m_cpxexpand(5, plain.data(), 10, out.data(), 8, &n), 1);
    EXPECT_EQ(m_cpxexpand(2, plain.data(), 0, out.data(), 8, &n), 1);
    EXPECT_EQ(m_cpxexpand(2, nullptr, 10, out.data(), 8, &n), 1);
}

}  // namespace
