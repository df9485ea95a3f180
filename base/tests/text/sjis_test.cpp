// Shift-JIS byte classes and width conversion. Literals are compiled to
// Shift-JIS, so "ＡＢ" is four bytes here.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hlwaz/sjis.h"
#include "hlwaz/status.h"

namespace {

int32_t len(const char* s) { return static_cast<int32_t>(std::strlen(s)); }

TEST(SjisClass, SingleBytesAndLeads)
{
    struct Case { unsigned char byte; int32_t cls; };
    constexpr Case kCases[] = {
        {0x00, 1}, {'A', 1}, {0x7F, 1}, {0x80, 0}, {0x81, 3}, {0x9F, 3}, {0xA0, 0},
        {0xA1, 1}, {0xDF, 1}, {0xE0, 3}, {0xFC, 3}, {0xFD, 0}, {0xFF, 0},
    };
    for (const auto& c : kCases) {
        char b = static_cast<char>(c.byte);
        EXPECT_EQ(m_aaachk(&b), c.cls) << std::hex << int(c.byte);
    }
}

TEST(SjisClass, PositionsFoundByWalking)
{
    // "表" is 0x95 0x5C: its trail byte looks like '\' and must read as 4.
    const char* kanji = "表";
    EXPECT_EQ(m_aaachkn(kanji, 2, 1), 3);
    EXPECT_EQ(m_aaachkn(kanji, 2, 2), 4);
    EXPECT_EQ(m_aaachkn(kanji, 2, 3), 0);

    const char* mixed = "a表ｱb";  // a, 2-byte, half-width kana, b
    constexpr int32_t kExpected[] = {1, 3, 4, 1, 1};
    for (int32_t n = 1; n <= 5; ++n) EXPECT_EQ(m_aaachkn(mixed, 5, n), kExpected[n - 1]) << n;
    EXPECT_EQ(m_aaachkn(mixed, 5, 0), 0);

    const char bad[] = {'a', static_cast<char>(0xFD), 'b'};
    EXPECT_EQ(m_aaachkn(bad, 3, 1), 1);
    EXPECT_EQ(m_aaachkn(bad, 3, 3), 0);  // the walk stops at 0xFD
}

TEST(SjisClass, Utf16DisplayWidth)
{
    struct Case { char16_t unit; int32_t cls; };
    constexpr Case kCases[] = {
        {0x001F, 0}, {0x0020, 1}, {0x007E, 1}, {0x007F, 0}, {0x009F, 0}, {0x00A0, 1},
        {0x00DF, 1}, {0x00E0, 0}, {0x0100, 3}, {0x3042, 3}, {0xFEFF, 3}, {0xFF00, 0},
        {0xFF01, 3}, {0xFF5E, 3}, {0xFF5F, 0}, {0xFF61, 1}, {0xFF9F, 1}, {0xFFA0, 0},
        {0xFFE0, 1}, {0xFFEE, 1}, {0xFFEF, 0},
    };
    for (const auto& c : kCases) EXPECT_EQ(m_aaachkW(&c.unit), c.cls) << std::hex << int(c.unit);
}

TEST(SjisClass, PrintableCheckReportsFirstBadPosition)
{
    struct Case { std::string text; int32_t result; };
    const Case kCases[] = {
        {"ab 表\t\r\n", 0},
        {"ｱｲ全角", 0},
        {std::string("ab\x01", 3), 3},
        {std::string("a\x80", 2), 2},
        {std::string("a\x81", 2), 2},      // lead byte cut off by the end
        {std::string("\x81\x20", 2), 1},   // invalid trail
    };
    for (const auto& c : kCases) {
        azerr = 0;
        EXPECT_EQ(m_aacchk(c.text.data(), static_cast<int32_t>(c.text.size())), c.result);
        EXPECT_EQ(azerr, c.result);
    }
}

TEST(SjisClass, CharactersInLeadingBytes)
{
    const char* text = "a表b";  // 4 bytes, 3 characters
    EXPECT_EQ(m_aabtom(text, 4), 3);
    EXPECT_EQ(m_aabtom(text, 2), 1);   // lead byte in the last position does not count
    EXPECT_EQ(m_aabtom(text, 3), 2);
    EXPECT_EQ(m_aabtom(text, 10), 3);  // stops at the NUL
    EXPECT_EQ(m_aabtom(text, 0), 0);
}

TEST(SjisWiden, HalfToFull)
{
    struct Case { std::string in; std::string out; };
    const Case kCases[] = {
        {"ABC", "ＡＢＣ"},
        {"a 1", "ａ\x81\x40１"},
        {"ﾜｦﾞﾟ", "ワヲ゛゜"},
        {"表x", "表ｘ"},
        {"\\~\"'`", "￥￣”’｀"},
        {std::string("a\x01\x80", 3), "ａ"},          // control and illegal bytes dropped
        {std::string("\x81\x20z", 3), "ｚ"},          // lead with a bad trail: both dropped
        {"a\r\nb\r", "ａ\r\nｂ"},                      // CR LF kept, a lone CR dropped
    };
    for (const auto& c : kCases) {
        char out[32];
        int32_t count = -1;
        ASSERT_EQ(m_aaakkj(c.in.data(), static_cast<int32_t>(c.in.size()), out, 32, &count), 0) << c.in;
        EXPECT_EQ(std::string(out, count), c.out) << c.in;
    }
}

TEST(SjisWiden, OutputFullReportsOverflowingCount)
{
    char out[6] = {};
    int32_t count = 0;
    azerr = 0;
    EXPECT_EQ(m_aaakkj("ABC", 3, out, 5, &count), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(std::string(out, 4), "ＡＢ");
    EXPECT_EQ(out[4], 0);  // the third letter was not started
}

TEST(SjisWiden, FlagsMarkCharactersThatWereDoubleAlready)
{
    const char* in = "a表\r\nｶ";
    char out[16];
    int32_t count = 0;
    int32_t flags[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    ASSERT_EQ(m_aaakkk(in, len(in), out, 16, &count, flags), 0);
    EXPECT_EQ(std::string(out, count), "ａ表カ");  // CR and LF dropped
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(flags[2], 0);
    EXPECT_EQ(flags[3], -1);
}

TEST(SjisWiden, Utf16)
{
    const char16_t in[] = {u'A', u' ', u'}', u'~', u'あ'};
    char16_t out[5] = {};
    int32_t count = 0;
    ASSERT_EQ(m_aaakkjW(in, 10, out, 10, &count), 0);
    EXPECT_EQ(count, 10);
    const char16_t expected[] = {0xFF21, 0x3000, 0xFF5D, u'~', u'あ'};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], expected[i]) << i;

    azerr = 0;
    EXPECT_EQ(m_aaakkjW(in, 10, out, 8, &count), -1);
    EXPECT_EQ(azerr, -1);
}

TEST(SjisNarrow, FullToHalf)
{
    struct Case { std::string in; std::string out; };
    const Case kCases[] = {
        {"１", "1"},
        {"漢", "漢"},
        {"パバハ", "ﾊﾟﾊﾞﾊ"},
        {"ヴガ", "ｳﾞｶﾞ"},
        {"ＡＢ\x81\x40ｚ", "AB z"},
        {"￥￣”’", "\\~\"'"},
        {"＼～あ", "＼～あ"},                        // no half-width form: copied
        {"a\r\nb", "ab"},                             // controls dropped
        {std::string("\x81\x20z", 3), "z"},          // lead with a bad trail dropped
    };
    for (const auto& c : kCases) {
        char out[32];
        int32_t count = -1;
        ASSERT_EQ(m_aakjak(c.in.data(), static_cast<int32_t>(c.in.size()), out, 32, &count), 0) << c.in;
        EXPECT_EQ(std::string(out, count), c.out) << c.in;
    }
}

TEST(SjisNarrow, OutputFullKeepsWholeCharacters)
{
    char out[4] = {};
    int32_t count = 0;
    azerr = 0;
    EXPECT_EQ(m_aakjak("ＡパＢ", 6, out, 2, &count), 1);  // ﾊﾟ needs two bytes, one is left
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(out[0], 'A');
}

TEST(SjisWiden, RoundTripOfEveryPrintableSingleByte)
{
    for (int b = 0x20; b <= 0xDF; ++b) {
        if (b >= 0x7F && b <= 0xA0) continue;
        char in = static_cast<char>(b);
        char wide[2], back[2];
        int32_t n1 = 0, n2 = 0;
        ASSERT_EQ(m_aaakkj(&in, 1, wide, 2, &n1), 0);
        ASSERT_EQ(n1, 2);
        ASSERT_EQ(m_aakjak(wide, 2, back, 2, &n2), 0);
        ASSERT_EQ(n2, 1) << std::hex << b;
        EXPECT_EQ(static_cast<unsigned char>(back[0]), b);
    }
}

TEST(SjisCompare, WidenedEquality)
{
    struct Case { const char* a; const char* b; int sign; };
    const Case kCases[] = {
        {"ABC", "ＡＢＣ", 0},
        {"ｶﾅ1", "カナ１", 0},
        {"AB", "ＡＢＣ", 1},  // different widened lengths
        {"A", "B", -1},
        {"表", "表", 0},
        {"\x01", "\x02", -1},  // bytes without a full-width form still compare
        {"", "", 0},
    };
    for (const auto& c : kCases) {
        int r = m_aambcmp(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    }
}

TEST(SjisCompare, BytesAsCharacters)
{
    struct Case { const char* a; const char* b; int32_t n; int sign; };
    const Case kCases[] = {
        {"abc", "abd", 2, 0},
        {"abc", "abd", 3, -1},
        {"ab", "ab", 10, 0},            // stops at the NUL
        {"a表", "aa", 3, 1},            // a double-byte character orders above ASCII
        {"ｱ", "亜", 2, -1},             // half-width kana below any double-byte code
        {"ab", "abc", 3, -1},
        {"x", "y", 0, 0},
    };
    for (const auto& c : kCases) {
        int r = m_aamcmp(c.a, c.b, c.n);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b << " n=" << c.n;
    }
}

}  // namespace
