// QVT frame: head lines and comments, indentation, empty and unlisted
// blocks, quoting, the UTF-8 form, and the failures of a rendering.
#include <gtest/gtest.h>

#include <string>

#include "hlwaz/status.h"
#include "hlwcn/qvf.h"
#include "qvfwords.h"

namespace {

using qvftest::crlf;
using qvftest::line3;
using qvftest::rec;
using qvftest::render;
using qvftest::Words;

// u8 literals are UTF-8 whatever the execution character set, but their type is char8_t; the cast
// takes the bytes over unchanged, so they can be compared with rendered text.
std::string fromU8(const char8_t* s) { return reinterpret_cast<const char*>(s); }


// 30104 holding a set (35) holding a line (5): the line two levels deep.
Words nestedTwice()
{
    Words set = rec(35, line3());
    // The set is one head word plus the 7 words of the line, so size() puts 8 into the pair, which
    // the expected texts show as サイズ 8.
    return rec(30104, Words().pair(1, set.size()).append(set));
}

// One rendering: the words, the two switches handed to render(), and the whole text that must come
// out. In these cases tabs 1 indents and 0 leaves every line at the margin; comments 1 adds the
// kind's name after the brace, while 0 and 5 leave it out.
struct FrameCase {
    const char* what;
    Words words;
    int tabs;
    int comments;
    std::string expected;
};

TEST(QvtFrame, HeadLinesCommentsAndIndentation)
{
    // The circle's six reals are used up in order: 1,2 start, 3,4 centre, 5 radius, 0.5 roughness.
    // A count of -4 is taken as no payload, so the reader moves on by the head word alone and
    // finds 30013 as the next record.
    const FrameCase cases[] = {
        {"2D circle named after kind 10",
         rec(10010, Words().reals({1, 2, 3, 4, 5, 0.5})), 1, 1,
         "PMT 10010{\t/*円*/\n\t始点 1,2\n\t中心点 3,4\n\t半径 5\n\t粗さ 0.5\n}\n"},
        {"comment record: no name, payload not written",
         Words().head(39999, 2).pair(0, 3).text("abc"), 1, 1, "PMT 39999{\n}\n"},
        {"empty kind name gives an empty comment", Words().head(99, 1).pair(1, 2), 1, 1, "PMT 99{\t/**/\n}\n"},
        {"count 0: head and end line", Words().head(5, 0), 1, 1, "PMT 5{\t/*線分*/\n}\n"},
        {"negative count: one word", Words().head(30006, -4).head(30013, 0), 1, 0,
         "PMT 30006{\n}\nPMT 30013{\n}\n"},
        {"codes outside the name tables", Words().head(10000, 0).head(10218, 0).head(30036, 0).head(30110, 0),
         1, 1, "PMT 10000{\n}\nPMT 10218{\n}\nPMT 30036{\n}\nPMT 30110{\n}\n"},
        {"unlisted kind with a name: comment, no fields", rec(147, Words().reals({1, 2})), 1, 1,
         "PMT 147{\t/*寸法線（水／垂／距／平）*/\n}\n"},
        {"2D form without a layout is unlisted", rec(10001, Words().reals({1, 2})), 1, 0, "PMT 10001{\n}\n"},
        {"tabs on, two levels deep", nestedTwice(), 1, 0,
         "PMT 30104{\n\tID 1\n\tサイズ 8\n\tPMT 35{\n\t\tPMT 5{\n\t\t\t点 0,0,0\n\t\t\t点 1,1,1\n\t\t}\n\t}\n}\n"},
        {"tabs off: everything at the margin", nestedTwice(), 0, 1,
         "PMT 30104{\t/*図形生成*/\nID 1\nサイズ 8\nPMT 35{\t/*集合*/\nPMT 5{\t/*線分*/\n点 0,0,0\n点 1,1,1\n}\n}\n}\n"},
        {"switch values other than 1 are off", Words().head(5, 0), 2, 5, "PMT 5{\n}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto out = render(c.words, c.tabs, c.comments);
        EXPECT_EQ(out.result, 0);
        EXPECT_EQ(out.text, crlf(c.expected));
    }
}

TEST(QvtFrame, QuotesAreDoubledOnlyWhereTheFieldSaysSo)
{
    // 30024 doubles quotes, 30016 writes its name as stored.
    const Words words = rec(30024, Words().pair(3, 3).text("A'B")).append(rec(30016, Words().pair(0, 3).text("A'B")));
    // In both records the second half of the pair is the name's length in bytes, 3 for A'B. It
    // counts the stored bytes, so doubling the quote to A''B does not change it.
    const auto out = render(words);
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.text, crlf("PMT 30024{\n\tID 3\n\t名前 'A''B'\n}\nPMT 30016{\n\tDB名  'A'B'\n}\n"));
}

TEST(QvtFrame, Utf8SwitchConvertsEveryLineAndMarksTheVersionRecord)
{
    // The 4 in the second pair is the stored length of 部品, two bytes for each character. The UTF-8
    // form takes 6 bytes, so the name has to be cut by its stored length before it is converted.
    const Words words = rec(30008, Words().pair(QVF_VERSION_MAGIC, 5)).append(rec(30012, Words().pair(4, 4).text("部品")));
    m_cdosparam(1, 1);
    const auto out = render(words, 1, 1);
    // The switch is set outside render() and outlives the call. It is put back before the checks,
    // so that the tests after this one get unconverted text.
    m_cdosparam(1, 0);
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.text, crlf(fromU8(u8"PMT 30008{\t/* Ｖｅｒ番号設定 UTF8形式 */\n\tver番号 5\n}\n"
                                    u8"PMT 30012{\t/*部品の生成*/\n\tID 4\n\t部品名  '部品'\n}\n")));
    // Without comments the version record's head line stays plain.
    m_cdosparam(1, 1);
    const auto plain = render(rec(30008, Words().pair(QVF_VERSION_MAGIC, 5)), 1, 0);
    m_cdosparam(1, 0);
    EXPECT_EQ(plain.text, crlf(fromU8(u8"PMT 30008{\n\tver番号 5\n}\n")));
}

// On this failure the output stops where it is: the ID line stays, the name line is missing, and
// no end line follows. Words that run out are handled differently, since there the open blocks are
// closed.
TEST(QvtFrame, TooLongLinesAndTextsFailAfterTheLinesBefore)
{
    // This name just fits the 4095-byte limit for a name. Tab, label and quotes then take its line
    // past 4096 bytes, so the first case fails on the line and the second, one byte longer, on the
    // name. In the third, 3000 quotes double to 6000 bytes.
    const std::string name4095(4095, 'x');
    struct Case {
        const char* what;
        Words words;
        std::string before;  // what stays in the file
    };
    const Case cases[] = {
        {"name line passes 4096 bytes", rec(30024, Words().pair(1, 4095).text(name4095)), "PMT 30024{\n\tID 1\n"},
        {"name passes 4095 bytes", rec(30024, Words().pair(1, 4096).text(name4095 + "y")), "PMT 30024{\n\tID 1\n"},
        {"doubled name passes 4095 bytes", rec(30024, Words().pair(1, 3000).text(std::string(3000, '\''))),
         "PMT 30024{\n\tID 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // azerr is a global, so the 9 left by one case would satisfy the check of the next if it
        // were not cleared.
        azerr = 0;
        const auto out = render(c.words);
        EXPECT_EQ(out.result, 9);
        EXPECT_EQ(azerr, 9);
        EXPECT_EQ(out.text, crlf(c.before));
    }
}

TEST(QvtFrame, WordsEndingInsideARecordCloseTheOpenBlocksAndFail)
{
    struct Case {
        const char* what;
        Words words;
        std::string expected;
    };
    // A field is written only when all its words are there. The circle has three of its six reals:
    // 1,2 gives the start point, and the lone 3 gives no centre line. Each block already open
    // still gets its end line, innermost first.
    const Case cases[] = {
        // A layer whose count promises more records than were handed over.
        {"container cut short", Words().head(30005, 20).pair(9, 0).append(line3()),
         "PMT 30005{\n\tID 9\n\tPMT 5{\n\t\t点 0,0,0\n\t\t点 1,1,1\n\t}\n}\n"},
        // A circle whose fields pass the end: the fields that exist are written.
        {"fixed layout cut short", Words().head(10010, 6).reals({1, 2, 3}),
         "PMT 10010{\n\t始点 1,2\n}\n"},
        // The nested record itself is cut short, two levels deep.
        {"nested record cut short", Words().head(30104, 12).pair(1, 11).head(35, 10).head(5, 6).reals({1, 2, 3}),
         "PMT 30104{\n\tID 1\n\tサイズ 11\n\tPMT 35{\n\t\tPMT 5{\n\t\t\t点 1,2,3\n\t\t}\n\t}\n}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        azerr = 0;
        const auto out = render(c.words);
        EXPECT_EQ(out.result, 9);
        EXPECT_EQ(azerr, 9);
        EXPECT_EQ(out.text, crlf(c.expected));
    }
}

// The limit applies to what a set holds, not to its own head line. All ten sets appear in the
// text; the line record inside the tenth is refused and leaves no trace.
TEST(QvtFrame, NestingPastNineLevelsFailsWithBalancedBlocks)
{
    // Ten sets inside each other around one line.
    Words inner = line3();
    // Each pass wraps the words so far in one more set, so the line record ends up innermost.
    for (int i = 0; i < 10; ++i) inner = rec(35, inner);
    const auto out = render(inner, 0, 0);
    EXPECT_EQ(out.result, 9);
    std::string expected;
    for (int i = 0; i < 10; ++i) expected += "PMT 35{\n";
    for (int i = 0; i < 10; ++i) expected += "}\n";
    EXPECT_EQ(out.text, crlf(expected));
    // Nine levels are fine.
    Words nine = line3();
    for (int i = 0; i < 9; ++i) nine = rec(35, nine);
    // With nine sets the line record is the tenth block and is still accepted, which fixes the
    // limit from the other side.
    EXPECT_EQ(render(nine, 0, 0).result, 0);
}

// The 137 record has a count of 1, so its block is held open by n and not by its own payload. The
// words used are 3 + 1 + 1 = 5, and the block therefore closes just before 138, which is written
// at the margin as a record of its own.
TEST(QvtFrame, AttributeBracketsEncloseTheWordsAfterThem)
{
    // push with n = 5 encloses the line record (its 7 words would pass 5: so
    // use a 2D point record of 3 words and a count-0 record, 4 words, then 1 more)
    const Words words = Words().head(137, 1).pair(5, 0)
                            .append(rec(10002, Words().reals({1, 2})))
                            .head(30013, 0).head(30006, 0)
                            .head(138, 0)
                            .head(30020, 0);
    const auto out = render(words);
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.text, crlf("PMT 137{\n\tPMT 10002{\n\t\t点 1,2\n\t}\n\tPMT 30013{\n\t}\n\tPMT 30006{\n\t}\n}\n"
                             "PMT 138{\n}\nPMT 30020{\n}\n"));
}

}  // namespace
