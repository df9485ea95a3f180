// The lines of a QVT stream made command text.
#include <gtest/gtest.h>

#include <string>

#include "qvf/qvtread.h"

namespace qvtread_test {

struct Line {
    std::string in;
    bool command;
    std::string text;
};

TEST(QvtLine, CommentsBracesQuotesAndDoubleByteCharacters)
{
    const Line lines[] = {
        {"PMT 8{", true, "PMT 8;"},
        {"//PMT 8{", false, ""},
        {"/PMT 8{", true, "/PMT 8;"},
        // A double-byte character whose second byte is '/' starts no comment.
        {"\x83/ 1", true, "\x83/ 1"},
        {"\t\x95\xb6\x8e\x9a\x97\xf1 'a{b'", true, "\t\x95\xb6\x8e\x9a\x97\xf1 'a{b'"},
        // '{' as the second byte of a double-byte character stays.
        {"\x83{ 1{", true, "\x83{ 1;"},
        {"'it''s{' {", true, "'it''s{' ;"},
        // A full-width blank parts a label from its values, but not in a text.
        {"\x8e\xb2\x93\x5f"
         "1\x81\x40"
         "0,0,0 ",
         true,
         "\x8e\xb2\x93\x5f"
         "1  0,0,0 "},
        {"'a\x81\x40"
         "b' \x81\x40",
         true,
         "'a\x81\x40"
         "b'   "},
        {"}", true, "}"},
        {"PMT 5{ /* 30008 */\nrest", true, "PMT 5; /* 30008 */"},
        {std::string("PMT 5{\0x", 8), true, "PMT 5;"},
        {"", true, ""},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.in);
        std::string text = "stale";
        EXPECT_EQ(kv::qvf::qvtCommandText(l.in.data(), l.in.size(), &text), l.command);
        EXPECT_EQ(text, l.text);
    }
}

// The longest line the writer writes is 4,095 bytes and its line end.
TEST(QvtLine, OnlyTheFirst4096BytesAreLookedAt)
{
    std::string line(4200, 'a');
    line[1050] = '{';
    line[4095] = '\x83';  // a lead byte whose trail would lie past the limit
    line[4150] = '{';
    std::string text;
    ASSERT_TRUE(kv::qvf::qvtCommandText(line.data(), line.size(), &text));
    EXPECT_EQ(text.size(), 4096u);
    EXPECT_EQ(text.find(';'), 1050u);
    EXPECT_EQ(text.find(';', 1051), std::string::npos);
}

TEST(QvtLine, AUtf16TextIsWhatFollowsItsFirstQuote)
{
    struct Case {
        std::u16string in, out;
    };
    const Case cases[] = {
        {u"\t文字列 '部屋'", u"部屋"},
        {u"文字列 'it''s'", u"it's"},
        {u"文字列 'a\nb'", u"a"},
        {u"文字列 なし", u""},
        {u"''''", u"'"},
    };
    for (const Case& c : cases) EXPECT_EQ(kv::qvf::qvtUtf16Text(c.in.data(), c.in.size()), c.out);
    const std::u16string longLine = u"'" + std::u16string(2100, u'字');
    EXPECT_EQ(kv::qvf::qvtUtf16Text(longLine.data(), longLine.size()).size(), 2048u);
}

}  // namespace qvtread_test
