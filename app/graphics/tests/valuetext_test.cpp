// Dimension value texts: rounding, trailing zeros, separators, unit signs
// and format texts, in Shift-JIS and UTF-16.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/annotation.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"

namespace valuetext_test {

class ValueText : public kvtest::Fresh {
protected:
    void TearDown() override
    {
        AgValueTextRef = nullptr;
        Fresh::TearDown();
    }
    // The format text as the engine hands it over: a block word whose high
    // half is the byte length, the text in the words behind it.
    void format(const std::string& bytes)
    {
        block_.assign(1 + (bytes.size() + 7) / 8, 0);
        block_[0] = kv::db::intPair(0, static_cast<int32_t>(bytes.size()));
        std::memcpy(block_.data() + 1, bytes.data(), bytes.size());
        AgValueTextRef = block_.data();
    }
    std::string text(double value, int32_t kind, int32_t decimals, int32_t capacity = 80)
    {
        std::vector<int32_t> out(static_cast<size_t>(capacity), -7);
        int32_t length = -1;
        EXPECT_EQ(agDimValueText(value, kind, decimals, out.data(), capacity, &length), 0);
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(out[1], length);
        return std::string(reinterpret_cast<const char*>(out.data() + 2), static_cast<size_t>(length));
    }

private:
    std::vector<double> block_;
};

TEST_F(ValueText, RoundingZerosAndSeparators)
{
    struct Row {
        double value;
        int32_t decimals, mode, zeros, separators;
        const char* text;
    };
    const Row rows[] = {
        {1234.5, 1, 0, 0, 0, "1,234.5"},   {1234567, 0, 0, 0, 0, "1,234,567"}, {-1234.5, 1, 0, 0, 0, "-1,234.5"},
        {1234.5, 1, 0, 0, 1, "1234.5"},    {12.34, 1, 0, 0, 0, "12.3"},        {12.34, 1, 1, 0, 0, "12.3"},
        {12.34, 1, 2, 0, 0, "12.4"},       {12.35, 1, 0, 0, 0, "12.4"},        {12.3, 2, 0, 0, 0, "12.30"},
        {12.3, 2, 0, 1, 0, "12.3"},        {12, 2, 0, 1, 0, "12"},             {1234, -1, 0, 0, 0, "1,230"},
        {1235, -1, 0, 0, 0, "1,240"},      {1231, -1, 2, 0, 0, "1,240"},       {1239, -1, 1, 0, 0, "1,230"},
        {1.9999999, 2, 1, 0, 0, "2.00"},   {-0.3, 0, 0, 0, 0, "-0"},           {123, 0, 0, 0, 0, "123"},
        {1234.5, 9, 1, 0, 0, "1,234.500000"},  // six decimals at most
    };
    for (const Row& r : rows) {
        agSetIntOption(32, r.mode);
        agSetIntOption(31, r.zeros);
        agSetIntOption(30, r.separators);
        EXPECT_EQ(text(r.value, 0, r.decimals), r.text) << r.value << " " << r.decimals << " mode " << r.mode;
    }
}

TEST_F(ValueText, UnitSignsAndFormats)
{
    EXPECT_EQ(text(25, 1, 0), "\x83\xD3" "25");
    EXPECT_EQ(text(25, 2, 0), "\x82\x92" "25");
    EXPECT_EQ(text(45, 3, 0), "45\x81\x8B");
    EXPECT_EQ(text(45, 7, 0), "45");  // an unknown kind is a length
    struct Row {
        const char* format;
        int32_t kind;
        const char* text;
    };
    const Row rows[] = {
        {"\x96\xF1%fmm", 1, "\x96\xF1" "25mm"},  // the format replaces the sign
        {"%f", 0, "25"},
        {"\x90\xA1\x96\x40", 0, "\x90\xA1\x96\x40"},  // no placeholder: the format is the text
        {"A%fB%fC", 0, "A25C"},
        {"abc%", 0, "25"},
    };
    for (const Row& r : rows) {
        format(r.format);
        EXPECT_EQ(text(25, r.kind, 0), r.text) << r.format;
    }
}

TEST_F(ValueText, RoomAndTheWorkArea)
{
    // Capacity 8 holds 24 bytes of text.
    agSetIntOption(30, 1);
    EXPECT_EQ(text(1234567890123456789.0, 0, 6, 8).size(), 24u);
    // A prefix of more than 256 bytes fails and writes nothing.
    format(std::string(300, 'x') + "%f");
    std::vector<int32_t> out(100, -7);
    int32_t length = -1;
    azerr = 0;
    EXPECT_EQ(agDimValueText(1, 0, 0, out.data(), 100, &length), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(out[0], -7);
    EXPECT_EQ(length, -1);
}

// Round-up texts of values written with k decimals (the integer n over
// 10^k) against exact decimal arithmetic on n: a value exact at the shown
// decimals shows as it is, any remainder raises the last kept digit away
// from zero.
std::string roundUpOracle(int64_t n, int k, int d, bool dropZeros, bool separators)
{
    auto pow10 = [](int e) {
        int64_t p = 1;
        while (e-- > 0) p *= 10;
        return p;
    };
    const bool negative = n < 0;
    const int64_t m = negative ? -n : n;
    int64_t q = 0;  // the shown magnitude in units of 10^-d (10^-d = 10^|d| for d < 0)
    if (d >= k) {
        q = m * pow10(d - k);
    } else {
        const int64_t step = pow10(k - d);
        q = m / step + (m % step != 0 ? 1 : 0);
    }
    std::string whole, frac;
    if (d >= 0) {
        whole = std::to_string(q / pow10(d));
        if (d > 0) {
            frac = std::to_string(q % pow10(d));
            frac.insert(0, static_cast<size_t>(d) - frac.size(), '0');
        }
    } else {
        whole = std::to_string(q * pow10(-d));
    }
    if (dropZeros)
        while (!frac.empty() && frac.back() == '0') frac.pop_back();
    std::string text = negative ? "-" : "";
    for (size_t i = 0; i < whole.size(); ++i) {
        if (separators && i > 0 && (whole.size() - i) % 3 == 0) text += ',';
        text += whole[i];
    }
    if (!frac.empty()) text += "." + frac;
    return text;
}

TEST_F(ValueText, RoundUpMatchesDecimalArithmetic)
{
    struct Row {
        int64_t n;
        int k, d;
        const char* text;
    };
    // Worked by hand: exact values keep their digits, remainders raise one.
    const Row rows[] = {
        {8015, 0, 5, "8,015.00000"}, {61082, 1, 1, "6,108.2"}, {11, 1, 2, "1.10"},
        {-11, 1, 2, "-1.10"},        {123451, 3, 2, "123.46"}, {1231, 0, -1, "1,240"},
    };
    agSetIntOption(32, 2);
    for (const Row& r : rows) {
        EXPECT_EQ(roundUpOracle(r.n, r.k, r.d, false, true), r.text) << "oracle " << r.n << " " << r.k << " " << r.d;
        EXPECT_EQ(text(static_cast<double>(r.n) / std::pow(10.0, r.k), 0, r.d), r.text) << r.n << " / 10^" << r.k;
    }
    std::mt19937_64 random(128);
    int wrong = 0;
    std::string first;
    for (int i = 0; i < 2000; ++i) {
        const int k = static_cast<int>(random() % 7);
        const int d = static_cast<int>(random() % 10) - 3;
        const int64_t limits[] = {100, 100000, 1000000000};
        int64_t n = 1 + static_cast<int64_t>(random() % static_cast<uint64_t>(limits[random() % 3]));
        if (random() % 2) n = -n;
        const bool dropZeros = random() % 2 == 0, separators = random() % 4 != 0;
        agSetIntOption(31, dropZeros ? 1 : 0);
        agSetIntOption(30, separators ? 0 : 1);
        // The value as it is read from its decimal text.
        const double value = std::strtod((std::to_string(n) + "e-" + std::to_string(k)).c_str(), nullptr);
        const std::string want = roundUpOracle(n, k, d, dropZeros, separators), got = text(value, 0, d);
        if (got != want && wrong++ == 0)
            first = std::to_string(n) + "e-" + std::to_string(k) + " at " + std::to_string(d) + ": " + got + ", not " +
                    want;
    }
    EXPECT_EQ(wrong, 0) << "first: " << first;
}

// A value without a text, or whose number alone overflows the work area,
// is a bad value (2), not a full output that more room would mend.
TEST_F(ValueText, ValuesWithoutATextAreBadValues)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double value;
        int32_t kind, decimals;
        bool wide;
    };
    const Row rows[] = {
        {1e250, 0, 2, false}, {-1e300, 0, 0, false}, {nan, 2, 1, false}, {nan, 0, -2, false},
        {inf, 0, 0, false},   {-inf, 3, -1, false},  {nan, 1, 0, true},  {1e120, 0, 0, true},
    };
    for (const Row& r : rows) {
        std::vector<int32_t> out(200, -7);
        int32_t length = -1;
        azerr = 0;
        const int32_t s = r.wide ? agDimValueTextW(r.value, r.kind, r.decimals, out.data(), 200, &length)
                                 : agDimValueText(r.value, r.kind, r.decimals, out.data(), 200, &length);
        EXPECT_EQ(s, 2) << r.value << " " << r.decimals << (r.wide ? " UTF-16" : "");
        EXPECT_EQ(azerr, 2);
        EXPECT_EQ(out[0], -7);
        EXPECT_EQ(length, -1);
    }
    // The largest numbers that fit still show; a prefix that makes them
    // overflow is still a full work area.
    agSetIntOption(30, 1);
    EXPECT_EQ(text(5e200, 0, 0).size(), 201u);
    format(std::string(100, 'x') + "%f");
    std::vector<int32_t> out(200, -7);
    int32_t length = -1;
    EXPECT_EQ(agDimValueText(5e200, 0, 0, out.data(), 200, &length), 1);
}

TEST_F(ValueText, Utf16)
{
    std::vector<int32_t> out(40, -7);
    int32_t length = -1;
    ASSERT_EQ(agDimValueTextW(1234.5, 1, 1, out.data(), 40, &length), 0);
    const std::u16string want = u"\u03C6" u"1,234.5";
    ASSERT_EQ(length, static_cast<int32_t>(2 * want.size()));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out.data() + 2), want.size()), want);
    ASSERT_EQ(agDimValueTextW(45, 3, 0, out.data(), 40, &length), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out.data() + 2), 3), u"45\u00B0");
    // The format's length is in bytes; "%f" is two characters.
    const std::u16string f = u"\u7D04%fmm";
    format(std::string(reinterpret_cast<const char*>(f.data()), 2 * f.size()));
    ASSERT_EQ(agDimValueTextW(25, 1, 0, out.data(), 40, &length), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out.data() + 2), static_cast<size_t>(length / 2)),
              u"\u7D0425mm");
}

}  // namespace valuetext_test
