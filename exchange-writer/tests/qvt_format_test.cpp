// The renderer's line formatter against printf, the independent oracle:
// seeded random doubles and floats of every kind (normal, subnormal, zero,
// infinite, NaN, integral, huge, tiny) and integers, in the formats the
// QVT lines use.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "../src/qvtformat.h"

namespace {

double fromBits(uint64_t bits)
{
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

TEST(QvtFormat, MatchesPrintfForEveryKindOfNumber)
{
    std::mt19937_64 random(5);
    const double fixed[] = {0.0, -0.0, 1.0, -1.0, 0.1, 0.01, 1e15, 1e16, 1e17, 123456789012345678.0, 1e-4, 1e-5,
                            0.30000000000000004, 2400.0, std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), std::nan(""), -std::nan("")};
    char want[128], got[128];
    auto compare = [&](double v) {
        std::snprintf(want, sizeof want, "%.16G|%.8G", v, static_cast<double>(static_cast<float>(v)));
        hlwcn::formatLine(got, sizeof got, "%.16G|%.8G", v, static_cast<double>(static_cast<float>(v)));
        ASSERT_STREQ(got, want);
    };
    for (double v : fixed) compare(v);
    for (int i = 0; i < 200000; ++i) {
        switch (i % 4) {
        case 0: compare(fromBits(random())); break;                                       // any bit pattern
        case 1: compare(static_cast<double>(static_cast<int64_t>(random() % 2000001) - 1000000) / 8); break;
        case 2: compare(std::ldexp(static_cast<double>(random() % 1000000), static_cast<int>(random() % 120) - 60)); break;
        default: compare(static_cast<double>(static_cast<int32_t>(random())) * 0.001); break;
        }
    }
}

TEST(QvtFormat, TextsIntegersCharactersAndSizes)
{
    char got[64], want[64];
    const int ints[] = {0, -1, 7, INT_MAX, INT_MIN};
    for (int v : ints) {
        std::snprintf(want, sizeof want, "\t点 %d,%c%s", v, 9, "x'y");
        hlwcn::formatLine(got, sizeof got, "\t点 %d,%c%s", v, 9, "x'y");
        EXPECT_STREQ(got, want);
    }
    // Too small a buffer: cut like snprintf, the full length returned.
    char small[8];
    EXPECT_EQ(hlwcn::formatLine(small, sizeof small, "%s %.16G", "abcdef", 1.5), 10);
    EXPECT_STREQ(small, "abcdef ");
    EXPECT_EQ(hlwcn::formatLine(small, sizeof small, "%x", 1), -1);
}

}  // namespace
