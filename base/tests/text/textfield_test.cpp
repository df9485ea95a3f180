// Blank-padded text fields, searches, splitting, quoting and relative paths.
// "表" (0x95 0x5C) and "ソ" (0x83 0x5C) carry a trail byte equal to '\'.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hlwaz/status.h"
#include "hlwaz/textfield.h"

namespace {

// Size of the whole string, embedded NUL bytes included, which strlen would not give. The field
// "AB\0garbage " passes as 11 bytes.
int32_t fieldLen(const std::string& s) { return static_cast<int32_t>(s.size()); }

// The two lengths differ only when a NUL sits inside the field: m_aalen stops there and gives 2,
// while m_aastrlx drops trailing blanks only and gives 10. Both return 0 for an empty or all-blank
// field.
TEST(TextField, EffectiveLengths)
{
    struct Case { std::string field; int32_t len; int32_t strlx; };
    const Case kCases[] = {
        {"AB        ", 2, 2},
        {std::string("AB\0garbage ", 11), 2, 10},
        {"          ", 0, 0},
        {"表 ", 2, 2},
        {"A B", 3, 3},
        {"", 0, 0},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(m_aalen(c.field.data(), fieldLen(c.field)), c.len);
        int32_t out = -1;
        EXPECT_EQ(m_aastrlx(c.field.data(), fieldLen(c.field), &out), c.strlx);
        EXPECT_EQ(out, c.strlx);
    }
    // m_aastrl shortens its argument by writing a terminator after the last non-blank, so it needs
    // a writable array and not a literal.
    char text[] = "abc   ";
    EXPECT_EQ(m_aastrl(text), 3);
    EXPECT_STREQ(text, "abc");
    char blank[] = "  ";
    EXPECT_EQ(m_aastrl(blank), 0);
    EXPECT_STREQ(blank, "");
}

// The field keeps its size. Text moves to the front and blanks refill the end, one for each byte
// skipped, so " \x81\x40x" loses three bytes in front and becomes "x   ". Spaces at the end, by
// contrast, are only left out of the returned length; their bytes stay as they were.
TEST(TextField, TrimBothEnds)
{
    struct Case { std::string field; std::string after; int32_t length; };
    const Case kCases[] = {
        {"\x81\x40" "AB  ", "AB    ", 2},
        {"  A B  ", "A B    ", 3},
        {"AB", "AB", 2},
        {"\x81\x40\x81\x40", "    ", 0},
        {"表\x81\x40", "表\x81\x40", 2},                // full-width space trimmed from the end
        {" \x81\x40x", "x   ", 1},                         // as many blanks as were skipped at the front
        {"\x83\x81\x40", "\x83\x81\x40", 3},               // 0x81 here is a trail byte: "メ@" ends in no space
        {"ab \x81\x40", "ab \x81\x40", 2},                  // trailing bytes beyond the text keep their content
    };
    for (const auto& c : kCases) {
        // The call rewrites the buffer, so it gets a copy of the const table entry. Comparing the
        // whole string afterwards also checks the bytes beyond the returned length.
        std::string field = c.field;
        int32_t out = -1;
        EXPECT_EQ(m_aastrc(field.data(), fieldLen(field), &out), 0);
        EXPECT_EQ(out, c.length) << c.field;
        EXPECT_EQ(field, c.after) << c.field;
    }
}

// Unlike m_aastrc, this closes inner gaps too and leaves plain blanks after the text: the 8-byte "
// a b\x81\x40c " becomes "abc" and five blanks, with length 3.
TEST(TextField, RemoveEverySpace)
{
    struct Case { std::string field; std::string after; int32_t length; };
    const Case kCases[] = {
        {" a b\x81\x40" "c ", "abc     ", 3},
        {"表 ソ", "表ソ ", 4},
        {"   ", "   ", 0},
        {"abc", "abc", 3},
    };
    for (const auto& c : kCases) {
        std::string field = c.field;
        int32_t out = -1;
        EXPECT_EQ(m_aastrcx(field.data(), fieldLen(field), &out), 0);
        EXPECT_EQ(field, c.after);
        EXPECT_EQ(out, c.length);
    }
}

// The result is 0 for a blank field and 1 for one with content. CR and LF count as blank only as a
// pair, and \x81\x41 shares just its lead byte with the full-width space, so both bytes have to be
// compared.
TEST(TextField, BlankTests)
{
    struct Case { std::string field; int32_t result; };
    const Case kCases[] = {
        {"", 0}, {" \t\r\n\x81\x40", 0}, {"  x", 1}, {"\r", 1}, {"\n", 1}, {"\x81\x41", 1},
    };
    for (const auto& c : kCases) EXPECT_EQ(m_aaChkYuukou(c.field.data(), fieldLen(c.field)), c.result) << c.field;

    struct WCase { std::u16string field; int32_t result; };
    const WCase kWCases[] = {
        {u"\u3000X", 1}, {u"\u3000", 0}, {u" \t\r\n", 0}, {u"\r", 1}, {u"", 0},
    };
    for (const auto& c : kWCases)
        EXPECT_EQ(m_aaChkYuukouW(c.field.data(), static_cast<int32_t>(c.field.size() * 2)), c.result);
}

// Positions are byte offsets from 0, and n counts matches from 1. In "表\\x" the bytes are 95 5C 5C
// 78, and the match is the second 5C, at offset 2. A failed search leaves the output alone, so the
// -5 put there beforehand survives.
TEST(TextField, FindNthSingleByteCharacter)
{
    struct Case { std::string field; char ch; int32_t n; int32_t result; int32_t pos; };
    const Case kCases[] = {
        {"a,b,c", ',', 1, 0, 1},
        {"a,b,c", ',', 2, 0, 3},
        {"a,b,c", ',', 3, 1, -5},
        {"表\\x", '\\', 1, 0, 2},     // the trail of 表 is skipped
        {"ソソ", '\\', 1, 1, -5},
    };
    for (const auto& c : kCases) {
        // Clearing azerr for each case keeps a code left by the previous one from satisfying the
        // check below.
        azerr = 0;
        int32_t out = -5;
        EXPECT_EQ(m_aasmoj(c.field.data(), fieldLen(c.field), c.ch, c.n, &out), c.result) << c.field;
        EXPECT_EQ(azerr, c.result);
        EXPECT_EQ(out, c.pos) << c.field;
    }
}

// Positions count from 1 here, unlike m_aasmoj: "ca" in "abcabc" starts at byte offset 2 and is
// reported as 3. That frees 0 to mean no position, and it is written on failure. Result 1 is a
// plain miss; 2 covers an empty text or pattern and a text with an illegal byte.
TEST(TextField, FindPattern)
{
    struct Case { std::string text; int32_t textLen; std::string pattern; int32_t patLen; int32_t result; int32_t pos; };
    const Case kCases[] = {
        {"abcabc", 6, "ca", 2, 0, 3},
        {"abcabc", 0, "bc", 0, 0, 2},            // NUL-terminated lengths
        {"abc", 3, "abcd", 4, 1, 0},
        {"\x83\x41\x83\x41", 4, "\x41\x83", 2, 1, 0},  // "アア": never matches across characters
        {"xアy", 4, "ア", 2, 0, 2},
        {"", 0, "a", 1, 2, 0},
        {"abc", 3, "", 0, 2, 0},
        {std::string("a\xFD" "bc", 4), 4, "bc", 2, 2, 0},   // stops at a byte that starts no character
    };
    for (const auto& c : kCases) {
        azerr = 0;
        int32_t out = -5;
        EXPECT_EQ(m_aasmojn(c.text.c_str(), c.textLen, c.pattern.c_str(), c.patLen, &out), c.result) << c.text;
        EXPECT_EQ(azerr, c.result);
        EXPECT_EQ(out, c.pos) << c.text;
    }
}

// Offsets count from 0 again, and the output is untouched when no separator exists. Both '\' and
// '/' count, whichever comes last: "a\\b/c" gives 3.
TEST(TextField, LastPathSeparator)
{
    struct Case { std::string path; int32_t result; int32_t pos; };
    const Case kCases[] = {
        {"C:\\a\\b.txt", 0, 4},
        {"C:/a/b.txt", 0, 4},
        {"a\\b/c", 0, 3},
        {"dir\\表", 0, 3},         // the trail byte of 表 is no separator
        {"表", 1, -5},
        {"", 1, -5},
    };
    for (const auto& c : kCases) {
        azerr = 0;
        int32_t out = -5;
        EXPECT_EQ(m_aayen(c.path.data(), fieldLen(c.path), &out), c.result) << c.path;
        EXPECT_EQ(azerr, c.result);
        EXPECT_EQ(out, c.pos) << c.path;
    }
}

// The output is the largest character boundary not beyond n. For "ab表" and n = 3 the limit falls
// inside 表, so the cut moves back to 2; an n past the end gives the text length.
TEST(TextField, CutWithoutSplittingCharacters)
{
    struct Case { std::string text; int32_t n; int32_t out; };
    const Case kCases[] = {
        {"ab表", 3, 2}, {"ab表", 4, 4}, {"ab表", 10, 4}, {"表表", 1, 0}, {"abc", 0, 0}, {"ｱｲ", 1, 1},
    };
    for (const auto& c : kCases) {
        int32_t out = -1;
        m_aambcut(c.text.data(), fieldLen(c.text), c.n, &out);
        EXPECT_EQ(out, c.out) << c.text << " " << c.n;
    }
}

// The pattern must cover the whole text. For "*.txt" on "x.txt.txt" the star has to take "x.txt",
// so a matcher that settles for the first ".txt" would fail. A star may match nothing, a question
// mark needs one character, and case matters.
TEST(TextField, WildcardMatch)
{
    struct Case { const char* pattern; const char* text; int32_t result; };
    const Case kCases[] = {
        {"a*c", "abc", 1}, {"a*c", "ac", 1}, {"a*c", "ab", 0}, {"a?c", "abc", 1}, {"a?c", "ac", 0},
        {"*", "", 1}, {"", "", 1}, {"", "a", 0}, {"*.txt", "x.txt.txt", 1}, {"*.txt", "x.txt.bak", 0},
        {"a*b*c", "aXbYbZc", 1}, {"abc", "ABC", 0},
    };
    for (const auto& c : kCases) EXPECT_EQ(m_aamatch(c.pattern, c.text), c.result) << c.pattern << " " << c.text;
}

TEST(TextField, SplitAtSeparator)
{
    struct Case { const char* text; const char* sep; int32_t result; const char* before; const char* after; };
    const Case kCases[] = {
        {"key=value", "=", 0, "key", "value"},
        {"a  b c", " ", 0, "a", "b c"},        // repeated separators skipped
        {"abc", "=", 1, "abc", "#"},
        {"abc==", "=", 1, "abc", "#"},        // nothing after: after not written
        {"a::b", "::", 0, "a", "b"},
        {"表x", "\\", 1, "表x", "#"},          // a trail byte is no separator
        {"abc", "", 1, "abc", "#"},
    };
    for (const auto& c : kCases) {
        char before[32], after[32];
        // The marker tells an untouched output from one set to an empty string.
        std::strcpy(after, "#");
        azerr = 0;
        EXPECT_EQ(m_aasplit(c.text, c.sep, before, after), c.result) << c.text;
        EXPECT_EQ(azerr, c.result);
        EXPECT_STREQ(before, c.before);
        EXPECT_STREQ(after, c.after);
    }
}

TEST(TextField, SplitWithOutputSizes)
{
    char before[8], after[4];
    // The 0 stands for a NUL-terminated text, while the 1 limits the separator to the "=" of "=x".
    // Four bytes of output hold three characters and the NUL.
    EXPECT_EQ(m_aasplit_s("key=value", 0, "=x", 1, before, 8, after, 4), 2);  // "value" is cut
    EXPECT_STREQ(before, "key");
    EXPECT_STREQ(after, "val");
    EXPECT_EQ(m_aasplit_s("ab, cd", 0, ", ", 0, before, 8, after, 4), 0);
    EXPECT_STREQ(before, "ab");
    EXPECT_STREQ(after, "cd");
    // Three bytes are usable beside the NUL, but two characters need four, so only one is kept.
    EXPECT_EQ(m_aasplit_s("表表表=x", 0, "=", 1, before, 4, after, 4), 2);  // cut on a character boundary
    EXPECT_STREQ(before, "表");
}

TEST(TextField, DoubleSingleQuotes)
{
    struct Case { std::string text; int32_t size; int32_t result; std::string out; };
    const Case kCases[] = {
        {"it's", 8, 0, "it''s"},
        {"it's", 4, 5, "it''"},            // the s does not fit
        {"it's", 3, 5, "it"},              // the doubled quote does not fit
        {"it's", 5, 0, "it''s"},
        {"''", 4, 0, "''''"},
        {"表'", 4, 0, "表''"},
        {"表", 1, 5, ""},                  // a double-byte character is never split
    };
    for (const auto& c : kCases) {
        char out[16];
        int32_t count = -1;
        azerr = 0;
        EXPECT_EQ(m_aasqconv(c.text.data(), fieldLen(c.text), out, c.size, &count), c.result) << c.text;
        EXPECT_EQ(azerr, c.result);
        // The text is taken by count, because an exact fit such as "it''s" in 5 bytes leaves no
        // room for a terminator.
        EXPECT_EQ(std::string(out, static_cast<size_t>(count)), c.out) << c.text;
    }
}

// Input and output are the same buffer and the text grows from 5 to 7 bytes. A plain forward copy
// would overwrite the b with the second quote before reading it.
TEST(TextField, DoubleSingleQuotesInPlace)
{
    char field[16] = "a'b'c";
    int32_t count = 0;
    ASSERT_EQ(m_aasqconv(field, 5, field, 16, &count), 0);
    EXPECT_EQ(std::string(field, 7), "a''b''c");

    std::u16string w = u"x'y";
    char16_t out[8];
    // Sizes and count are bytes in the wide variant too: 3 units in are 6 bytes, 4 units out are
    // 8.
    ASSERT_EQ(m_aasqconvW(w.data(), 6, out, 16, &count), 0);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(std::u16string(out, 4), u"x''y");
    EXPECT_EQ(m_aasqconvW(w.data(), 6, out, 6, &count), 5);
    EXPECT_EQ(count, 6);  // x and the doubled quote
}

// Result 0 means a relative path was written, 1 that the target was copied unchanged, for example
// because the drives differ. Components compare without regard to ASCII case. From "C:\\a\\b\\c"
// to "C:\\x" only "C:" is shared, so three steps up precede "x". Added separators are '\', while
// those inside the rest of the target stay as given.
TEST(TextField, RelativePaths)
{
    struct Case { std::string base; std::string target; int32_t result; std::string out; };
    const Case kCases[] = {
        {"C:\\a\\b", "c:\\A\\b\\x\\y.txt", 0, ".\\x\\y.txt"},
        {"C:\\a\\b", "C:\\a\\z", 0, "..\\z"},
        {"C:\\a\\b", "D:\\a", 1, "D:\\a"},
        {"C:\\a\\b\\c", "C:\\x", 0, "..\\..\\..\\x"},
        {"C:\\a\\b\\", "C:\\a\\b\\f", 0, ".\\f"},
        {"C:/a/b", "C:/a/z/f", 0, "..\\z/f"},        // '/' is a separator too
        {"\\a\\bc", "\\a\\b\\x", 0, "..\\b\\x"},      // components differ in length
        {"C:\\表", "C:\\表\\x", 0, ".\\x"},          // 表's trail byte does not split it
        {"C:\\a", "x\\y", 1, "x\\y"},                // a relative target stays as it is
        {"", "C:\\t", 1, "C:\\t"},
    };
    for (const auto& c : kCases) {
        char out[64];
        int32_t length = -1;
        azerr = 0;
        EXPECT_EQ(m_aapa2r(c.base.data(), fieldLen(c.base), c.target.data(), fieldLen(c.target), out, 64, &length),
                  c.result) << c.base << " -> " << c.target;
        EXPECT_EQ(azerr, c.result);
        EXPECT_STREQ(out, c.out.c_str()) << c.base << " -> " << c.target;
        EXPECT_EQ(length, fieldLen(c.out));
    }
}

TEST(TextField, RelativePathOutputTooSmall)
{
    struct Case { std::string base; std::string target; int32_t size; };
    const Case kCases[] = {
        {"C:\\a\\b", "C:\\a\\z", 4},   // "..\z" needs 5 bytes with its NUL
        {"C:\\a", "C:\\a", 4},         // the target itself must be shorter than the output
        {"C:\\a", "", 10},
        {"", "C:\\long", 4},           // the unchanged copy is bounded too
    };
    for (const auto& c : kCases) {
        char out[16];
        // The fill shows that a refused call leaves the start of the output unwritten, while
        // length is still set to 0.
        std::memset(out, '#', sizeof out);
        int32_t length = -1;
        azerr = 0;
        EXPECT_EQ(m_aapa2r(c.base.data(), fieldLen(c.base), c.target.data(), fieldLen(c.target), out, c.size, &length), 2);
        EXPECT_EQ(azerr, 2);
        EXPECT_EQ(length, 0);
        EXPECT_EQ(out[0], '#');
    }
    char out[16];
    int32_t length = 0;
    // The result has 10 characters, so 11 bytes with the NUL suffice and the 10 in the last call
    // do not.
    EXPECT_EQ(m_aapa2r("C:\\a\\b\\c", 8, "C:\\x", 4, out, 11, &length), 0);  // exactly fits
    EXPECT_STREQ(out, "..\\..\\..\\x");
    EXPECT_EQ(m_aapa2r("C:\\a\\b\\c", 8, "C:\\x", 4, out, 10, &length), 2);
}

}  // namespace
