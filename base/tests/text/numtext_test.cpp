// Numbers to fixed-size text fields and back.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "hlwaz/numtext.h"
#include "hlwaz/status.h"

namespace {

using IntWriter = void (*)(int32_t, int32_t, char*, int32_t*);
using LongWriter = void (*)(int64_t, int32_t, char*, int32_t*);
using FloatWriter = void (*)(double, int32_t, int32_t, char*, int32_t*);

// Field bytes after a write into a buffer pre-filled with '#', so untouched
// bytes and a terminator both show.
struct Written { std::string bytes; int32_t count; };

// The size only decides how much of the buffer is handed back. It must be the size the call passes
// to the writer, and at most 63, since one byte more than the field is copied out of 64.
template <typename Call>
Written writeInto(int32_t size, Call call)
{
    char buf[64];
    std::memset(buf, '#', sizeof buf);
    int32_t count = -99;
    call(buf, &count);
    return {std::string(buf, static_cast<size_t>(size) + 1), count};  // one byte past the field
}

TEST(NumberText, IntegerWriters)
{
    struct Case { IntWriter fn; int32_t value; int32_t size; std::string bytes; int32_t count; };
    // The rows show a plain left-aligned writer and variants with leading zeros, right alignment
    // and commas. Too small a field is filled with stars and the count is its size. The
    // right-aligned m_aaitoa2 counts the blanks, so 7 in 4 bytes gives 4, but m_aaitoa2C counts
    // only the number, so 1,234,567 in 12 bytes gives 9.
    const Case kCases[] = {
        {m_aaitoa, -42, 3, "-42", 3},            // exactly full: no terminator
        {m_aaitoa, -42, 2, "**", 2},
        {m_aaitoa, 42, 4, std::string("42\0#", 4), 2},  // NUL after the digits
        {m_aaitoa, 0, 1, "0", 1},
        {m_aaitoa, std::numeric_limits<int32_t>::min(), 11, "-2147483648", 11},
        {m_aaitoa0, -42, 5, "-0042", 5},
        {m_aaitoa0, -7, 4, "-007", 4},
        {m_aaitoa0, 123, 2, "**", 2},
        {m_aaitoa2, 7, 4, "   7", 4},
        {m_aaitoa2, -12345, 5, "*****", 5},
        {m_aaitoaC, 1234567, 9, "1,234,567", 9},
        {m_aaitoaC, 1234567, 8, "********", 8},
        {m_aaitoaC, -123, 4, "-123", 4},
        {m_aaitoaC, -1234, 6, "-1,234", 6},
        {m_aaitoa2C, 1234567, 12, "   1,234,567", 9},
        {m_aaitoa2C, 999, 5, "  999", 3},
    };
    for (const auto& c : kCases) {
        Written w = writeInto(c.size, [&](char* f, int32_t* k) { c.fn(c.value, c.size, f, k); });
        // The added '#' is the byte behind the field, which must not be touched even when the
        // field is full.
        EXPECT_EQ(w.bytes, c.bytes + "#") << c.value << " in " << c.size;
        EXPECT_EQ(w.count, c.count) << c.value << " in " << c.size;
    }
}

TEST(NumberText, LongWriters)
{
    struct Case { LongWriter fn; int64_t value; int32_t size; std::string bytes; int32_t count; };
    const int64_t big = 9876543210123LL;
    // The 13 digits of big take 17 bytes with four commas. The smallest value is worth its row
    // because its magnitude has no positive int64_t, so simply negating it would overflow.
    const Case kCases[] = {
        {m_aalltoa, big, 14, std::string("9876543210123\0", 14), 13},
        {m_aalltoa, big, 12, "************", 12},
        {m_aalltoa0, -5, 3, "-05", 3},
        {m_aalltoa2, big, 15, "  9876543210123", 15},
        {m_aalltoaC, big, 17, "9,876,543,210,123", 17},
        {m_aalltoa2C, -big, 20, "  -9,876,543,210,123", 18},
        {m_aalltoa, std::numeric_limits<int64_t>::min(), 20, "-9223372036854775808", 20},
    };
    for (const auto& c : kCases) {
        Written w = writeInto(c.size, [&](char* f, int32_t* k) { c.fn(c.value, c.size, f, k); });
        EXPECT_EQ(w.bytes, c.bytes + "#") << c.value;
        EXPECT_EQ(w.count, c.count) << c.value;
    }
}

TEST(NumberText, LongWriterWithoutStarFill)
{
    Written fits = writeInto(4, [](char* f, int32_t* k) { m_aalltoa_(-12, 4, f, k); });
    EXPECT_EQ(fits.bytes, std::string("-12\0#", 5));
    EXPECT_EQ(fits.count, 3);
    // This variant neither writes stars nor touches the field when the number does not fit; the
    // count of -1 is the only sign.
    Written tooBig = writeInto(2, [](char* f, int32_t* k) { m_aalltoa_(-12, 2, f, k); });
    EXPECT_EQ(tooBig.bytes, "###");
    EXPECT_EQ(tooBig.count, -1);
}

TEST(NumberText, FloatingPointWriters)
{
    struct Case { FloatWriter fn; double value; int32_t size; int32_t decimals; std::string bytes; int32_t count; };
    // A point, a sign and commas take room like digits: -1,234.5 needs 8 bytes and turns to stars
    // in 7. Unlike m_aaitoa2C, m_aaftoa2C counts its leading blanks, 10 for the whole field. No
    // value given to the _45 writers lies halfway between two results, so those rows settle the
    // layout and not the rounding.
    const Case kCases[] = {
        {m_aaftoa, 3.14159, 8, 2, std::string("3.14\0###", 8), 4},
        {m_aaftoa, 3.14159, 3, 2, "***", 3},
        {m_aaftoa, -0.5, 4, 1, "-0.5", 4},
        {m_aaftoa, 2.5, 2, 0, std::string("2\0", 2), 1},   // printf rounds half to even
        {m_aaftoa2, 3.14159, 7, 3, "  3.142", 7},
        {m_aaftoa2, 1234.5, 5, 1, "*****", 5},
        {m_aaetoa, 12345.0, 12, 2, std::string("1.23e+04\0###", 12), 8},
        {m_aaetoa, 12345.0, 7, 2, "*******", 7},
        {m_aaetoa2, -1.0, 10, 1, "  -1.0e+00", 10},
        {m_aaftoaC, -1234.5, 8, 1, "-1,234.5", 8},
        {m_aaftoaC, -1234.5, 7, 1, "*******", 7},
        {m_aaftoaC, 123.0, 6, 2, "123.00", 6},
        {m_aaftoaC, 1234567.891, 12, 2, "1,234,567.89", 12},
        {m_aaftoa2C, 1234.5, 10, 2, "  1,234.50", 10},
        {m_aaftoa_45, 3.14159, 8, 2, std::string("3.14\0###", 8), 4},
        {m_aaftoa2_45, 0.25, 6, 2, "  0.25", 6},
        {m_aaftoaC_45, 1000.0, 5, 0, "1,000", 5},
        {m_aaftoa2C_45, 1000.0, 7, 0, "  1,000", 7},
    };
    for (const auto& c : kCases) {
        Written w = writeInto(c.size, [&](char* f, int32_t* k) { c.fn(c.value, c.size, c.decimals, f, k); });
        EXPECT_EQ(w.bytes, c.bytes + "#") << c.value << " size " << c.size;
        EXPECT_EQ(w.count, c.count) << c.value << " size " << c.size;
    }
}

TEST(NumberText, WideFieldsBeyondTheFormattingBuffer)
{
    // Uses its own buffer, as writeInto holds only 64 bytes. The number must land in bytes 297 to
    // 299 with blanks before it, and byte 300 stays as it was.
    std::vector<char> field(400, '#');
    int32_t count = 0;
    m_aaftoa2(1.5, 300, 1, field.data(), &count);
    EXPECT_EQ(count, 300);
    EXPECT_EQ(std::string(field.data() + 297, 3), "1.5");
    EXPECT_EQ(field[0], ' ');
    EXPECT_EQ(field[300], '#');
}

TEST(NumberText, MoneyWriter)
{
    struct Case { double value; int32_t decimals; int32_t kind; int32_t size; std::string bytes; int32_t count; };
    // Kind 1 puts a backslash byte in front, kind 2 puts 円 behind, kind 0 adds nothing. In 5 bytes
    // the sign leaves 4 for "1,234", which needs 5, so stars follow the sign. The suffix takes two
    // bytes, so kind 2 needs 7 and fills 6 with stars throughout.
    const Case kCases[] = {
        {1234.0, 0, 1, 8, "\\1,234###", 6},
        {1234.0, 0, 1, 5, "\\****", 5},          // number does not fit behind the sign
        {1234.0, 0, 2, 8, "1,234円#", 7},
        {1234.0, 0, 2, 6, "******", 6},          // no room for the suffix
        {1234.5, 1, 0, 8, "1,234.5#", 7},
        {5.0, 0, 1, 0, "", 0},
    };
    for (const auto& c : kCases) {
        char buf[32];
        std::memset(buf, '#', sizeof buf);
        int32_t count = -99;
        int32_t r = m_aamoneytoa(c.value, c.decimals, c.kind, buf, c.size, &count);
        EXPECT_EQ(std::string(buf, c.bytes.size()), c.bytes) << c.value << " kind " << c.kind;
        EXPECT_EQ(count, c.count) << c.value << " kind " << c.kind;
        EXPECT_EQ(r, c.count);
        EXPECT_EQ(buf[c.size], '#');
    }
}

TEST(NumberParse, Decimal)
{
    struct Case { std::string text; int32_t result; double value; };
    // The length limit is 49 bytes whatever they are: 48 blanks and a digit still read as 1, while
    // 50 blanks fail although four give 0. Reading ends at a blank behind the digits, so "12 34"
    // is 12.
    const Case kCases[] = {
        {"1,234.5", 0, 1234.5},
        {"-1.5", 0, -1.5},
        {"+2.25", 0, 2.25},
        {" -1.5", 1, 0},       // a sign after position 0
        {"1.2.3", 1, 0},
        {"12 34", 0, 12},
        {"    ", 0, 0},
        {"", 0, 0},
        {"1e5", 1, 0},
        {std::string(49, '1').replace(0, 48, std::string(48, ' ')), 0, 1},
        {std::string(50, ' '), 1, 0},
    };
    for (const auto& c : kCases) {
        azerr = 0;
        double out = -777;
        EXPECT_EQ(m_aaatof(c.text.data(), static_cast<int32_t>(c.text.size()), &out), c.result) << c.text;
        EXPECT_EQ(azerr, c.result) << c.text;
        // A failed parse must leave the caller's value alone, which the -777 shows.
        EXPECT_DOUBLE_EQ(out, c.result ? -777 : c.value) << c.text;
    }
}

TEST(NumberParse, DecimalUtf16)
{
    std::u16string ok = u"-1,234.25";
    double out = 0;
    // The wide parser takes its length in bytes, hence the doubling.
    EXPECT_EQ(m_aaatofW(ok.data(), static_cast<int32_t>(ok.size() * 2), &out), 0);
    EXPECT_DOUBLE_EQ(out, -1234.25);
    std::u16string wide = u"１";  // full-width digits are not digits here
    EXPECT_EQ(m_aaatofW(wide.data(), 2, &out), 1);
    std::u16string longText(20, u'1');
    // The limit here is 19 characters, not the 49 of the narrow parser: 40 bytes are refused and
    // 38 are read.
    EXPECT_EQ(m_aaatofW(longText.data(), 40, &out), 1);
    EXPECT_EQ(m_aaatofW(longText.data(), 38, &out), 0);
}

TEST(NumberParse, Integers)
{
    struct Case { std::string text; int32_t length; int32_t result; int32_t value; };
    // Result 1 does not tell whether the output was written. A number out of range stores the
    // nearest limit, while bad characters or more than 19 bytes leave -777 in place. A length of
    // zero or less gives 0 without an error, whatever the text holds.
    const Case kCases[] = {
        {"123", 3, 0, 123},
        {"-1,000", 6, 0, -1000},
        {"+7", 2, 0, 7},
        {" 42 ", 4, 0, 42},
        {"12 34", 5, 0, 12},
        {"1.5", 3, 1, -777},
        {"4-2", 3, 1, -777},
        {"xyz", 0, 0, 0},            // no length: 0
        {"xyz", -3, 0, 0},
        {"2147483647", 10, 0, 2147483647},
        {"2147483648", 10, 1, 2147483647},        // clamped and reported
        {"-2147483649", 11, 1, std::numeric_limits<int32_t>::min()},
        {std::string(20, '1'), 20, 1, -777},
        {std::string(19, ' '), 19, 0, 0},
    };
    for (const auto& c : kCases) {
        azerr = 0;
        int32_t out = -777;
        EXPECT_EQ(m_aaatoi(c.text.data(), c.length, &out), c.result) << c.text;
        EXPECT_EQ(azerr, c.result) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
}

TEST(NumberParse, LongIntegers)
{
    struct Case { std::string text; int32_t result; int64_t value; };
    // Out of range again means clamped and reported, but the 40-byte text is refused before
    // anything is stored, so -5 remains.
    const Case kCases[] = {
        {"9,223,372,036,854,775,807", 0, std::numeric_limits<int64_t>::max()},
        {"9223372036854775808", 1, std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", 0, std::numeric_limits<int64_t>::min()},
        {"-99999999999999999999999999999999999", 1, std::numeric_limits<int64_t>::min()},
        {std::string(40, '1'), 1, -5},
    };
    for (const auto& c : kCases) {
        int64_t out = -5;
        EXPECT_EQ(m_aaatoll(c.text.data(), static_cast<int32_t>(c.text.size()), &out), c.result) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
}

TEST(NumberParse, Hexadecimal)
{
    struct Case { const char* text; int32_t result; int32_t value; };
    // Eight digits fill all 32 bits, so FFFFFFFF is -1. Result 2 is a bad digit and still stores
    // the value up to it, 0x12 for "12G"; result 1 is a length of 0 or above 8 and stores nothing.
    const Case kCases[] = {
        {"7fFF", 0, 32767},
        {"0", 0, 0},
        {"FFFFFFFF", 0, -1},
        {"12G", 2, 0x12},     // the digits before the bad one stay
        {"G", 2, 0},
        {"123456789", 1, -5},  // nine digits: out untouched
        {"", 1, -5},
    };
    for (const auto& c : kCases) {
        azerr = 0;
        int32_t out = -5;
        EXPECT_EQ(m_aaxtoi(c.text, static_cast<int32_t>(std::strlen(c.text)), &out), c.result) << c.text;
        EXPECT_EQ(azerr, c.result) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
}

TEST(NumberParse, Lists)
{
    struct Case { std::string text; char sep; int32_t capacity; int32_t result; std::vector<int32_t> values; };
    // A minus behind a number makes a range and any other minus is a sign, so "-3--1" runs from -3
    // to -1. Ranges include both ends and may run downwards. When the capacity runs out, the
    // values stored so far remain and the count covers them.
    const Case kCases[] = {
        {"1,3-5, 9-7", ',', 10, 0, {1, 3, 4, 5, 9, 8, 7}},
        {"7-7", ',', 10, 0, {7}},
        {"-3--1", ',', 10, 0, {-3, -2, -1}},
        {" , ,2,", ',', 10, 0, {2}},              // empty items ignored
        {"1;2;3", ';', 10, 0, {1, 2, 3}},
        {"1-5", ',', 3, 1, {1, 2, 3}},            // full while values are due
        {"1,2", ',', 2, 0, {1, 2}},               // exactly full is fine
        {"", ',', 4, 0, {}},
    };
    for (const auto& c : kCases) {
        azerr = 0;
        std::vector<int32_t> values(static_cast<size_t>(c.capacity) + 1, -99);
        int32_t count = -1;
        EXPECT_EQ(m_aaatoin(c.text.data(), static_cast<int32_t>(c.text.size()), c.sep, values.data(),
                            c.capacity, &count), c.result) << c.text;
        // The list parser reports a full output only through its return value, unlike m_aaatoi,
        // which sets the status word too.
        EXPECT_EQ(azerr, 0) << c.text;
        values.resize(static_cast<size_t>(count));
        EXPECT_EQ(values, c.values) << c.text;
    }
}

TEST(NumberParse, LongLists)
{
    // Both ends lie above 32 bits, so a step through int32_t would turn the first into 0.
    const char* text = "4294967296-4294967298";
    int64_t values[4];
    int32_t count = 0;
    ASSERT_EQ(m_aaatolln(text, static_cast<int32_t>(std::strlen(text)), ',', values, 4, &count), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(values[0], 4294967296LL);
    EXPECT_EQ(values[2], 4294967298LL);
}

TEST(NumberParse, Money)
{
    struct Case { std::string text; int32_t result; double value; int32_t kind; };
    // The kinds are those m_aamoneytoa writes. On failure the value is left at -1 but the kind is
    // still set to 0. In the last row 0xFD is dropped as a single byte; taken for a lead byte, it
    // would swallow the 5.
    const Case kCases[] = {
        {"\\1,234", 0, 1234, 1},
        {"1,234円", 0, 1234, 2},
        {"12.5", 0, 12.5, 0},
        {"約100", 0, 100, 0},        // other double-byte characters dropped
        {"1-2", 1, -1, 0},
        {std::string("\xFD" "5", 2), 0, 5, 0},
    };
    for (const auto& c : kCases) {
        double value = -1;
        int32_t kind = -1;
        EXPECT_EQ(m_aaatomoney(c.text.data(), static_cast<int32_t>(c.text.size()), &value, &kind), c.result)
            << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_EQ(kind, c.kind) << c.text;
    }
}

TEST(NumberText, PowersAndDecimalCounts)
{
    // Integer results only: a negative exponent gives 0, and overflow wraps modulo 2 to the 32nd,
    // so 2 to the 31st comes out as the smallest int32_t.
    EXPECT_EQ(m_aapowi(2, 10), 1024);
    EXPECT_EQ(m_aapowi(5, -1), 0);
    EXPECT_EQ(m_aapowi(7, 0), 1);
    EXPECT_EQ(m_aapowi(-3, 3), -27);
    EXPECT_EQ(m_aapowi(2, 32), 0);          // wraps
    EXPECT_EQ(m_aapowi(2, 31), std::numeric_limits<int32_t>::min());

    struct Case { const char* text; int32_t first; int32_t last; };
    // m_aafchk counts the digits right behind the first point and stops at anything else, while
    // m_aafchkbk counts all that follows the last point. So "12.3ab" gives 1 and 3, and "1.2.34"
    // gives 1 and 2.
    const Case kCases[] = {
        {"12.345", 3, 3},
        {"12.3ab", 1, 3},
        {"12", 0, 0},
        {"1.2.34", 1, 2},
        {"5.", 0, 0},
    };
    for (const auto& c : kCases) {
        auto n = static_cast<int32_t>(std::strlen(c.text));
        int32_t out = -1;
        EXPECT_EQ(m_aafchk(c.text, n, &out), c.first) << c.text;
        EXPECT_EQ(out, c.first);
        EXPECT_EQ(m_aafchkbk(c.text, n, &out), c.last) << c.text;
        EXPECT_EQ(out, c.last);
        // Widening char by char is enough because the texts are plain ASCII; the wide functions
        // again take the length in bytes.
        std::u16string w(c.text, c.text + n);
        EXPECT_EQ(m_aafchkW(w.data(), n * 2, &out), c.first) << c.text;
        EXPECT_EQ(m_aafchkbkW(w.data(), n * 2, &out), c.last) << c.text;
    }
}

}  // namespace
