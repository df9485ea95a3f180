// Line readers: the character reader over streams and the line and CSV
// record readers over numbered files.
#include "file_fixture.h"

namespace filetest {
namespace {

// One expected call: the text without its line end, and the status. The status differs between
// readers: the stream reader gives 1 on a call after the last line, with no text, while the
// numbered-file readers give 1 together with the last line itself.
struct Line {
    std::string text;
    int32_t status;
};

struct StreamCase {
    std::string bytes;
    // The room passed to the reader. Size 3 yields up to two bytes of text, size 2 yields none and
    // keeps returning 0, so a loop that waits for status 1 needs at least 3.
    int32_t size;
    std::vector<Line> lines;  // the calls in order; the last one reports the end
};

TEST_F(FileLayer, CharacterReaderEndsLinesAtCrLfCrAndLf) {
    // In the third row the room cuts "abcd" into "ab" and "cd" with the LF still unread. The next
    // call takes that LF as an empty line, and the final line end then gives one more before
    // status 1.
    const StreamCase cases[] = {
        {"ab\r\ncd\ref\ngh", 100, {{"ab", 0}, {"cd", 0}, {"ef", 0}, {"gh", 0}, {"", 1}}},
        {"ab\n", 100, {{"ab", 0}, {"", 0}, {"", 1}}},  // a final line end gives one more empty line
        {"abcd\n", 3, {{"ab", 0}, {"cd", 0}, {"", 0}, {"", 0}, {"", 1}}},
        {"a\r\nb", 3, {{"a", 0}, {"b", 0}, {"", 1}}},     // CR at the end of the room
        {"a\r\r\nb", 100, {{"a", 0}, {"", 0}, {"b", 0}, {"", 1}}},
        {"x\r", 100, {{"x", 0}, {"", 1}}},               // a lone CR at the end
        {"", 100, {{"", 0}, {"", 1}}},
        {"abc", 2, {{"", 0}, {"", 0}}},                   // room for nothing: reads nothing
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes) + " size " + std::to_string(c.size));
        write("s.txt", c.bytes);
        FILE* f = nullptr;
        ASSERT_EQ(m_aifopn(&f, path("s.txt").c_str(), "rb"), 0);
        for (const Line& want : c.lines) {
            // The '#' filling and the count of -1 make a missing NUL or an unset count show up as
            // a failure.
            std::vector<char> buffer(c.size + 1, '#');
            int32_t got = -1;
            EXPECT_EQ(m_aifgetc(f, buffer.data(), c.size, &got), want.status);
            EXPECT_EQ(got, static_cast<int32_t>(want.text.size()));
            // With a size of 2 only the status and the count are checked, not the contents of the
            // buffer.
            if (c.size > 2) {
                EXPECT_STREQ(buffer.data(), want.text.c_str());
            }
        }
        EXPECT_EQ(m_aifcls(f), 0);
    }
}

// The flags are bits: 1 for the pair CR LF, 2 for a lone CR, 4 for LF. With 2 alone the pair is
// split, its CR ending "b\nc" and its LF opening "\nd"; with 3 the pair is taken whole and the
// last line is "d". The row for 1 checks just the first line.
TEST_F(FileLayer, CharacterReaderFlagsChooseTheLineEnds) {
    struct Case {
        int32_t flags;
        std::vector<std::string> lines;
    } cases[] = {
        {1, {"a\rb\nc"}},             // only CR LF ends a line
        {4, {"a\rb", "c\r", "d"}},    // only LF; CRs stay
        {2, {"a", "b\nc", "\nd"}},    // CR before another byte; the LF after a CR is given back
        {3, {"a", "b\nc", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        write("f.txt", "a\rb\nc\r\nd");
        FILE* f = nullptr;
        ASSERT_EQ(m_aifopn(&f, path("f.txt").c_str(), "rb"), 0);
        for (const std::string& want : c.lines) {
            char buffer[64];
            int32_t got = 0;
            EXPECT_EQ(m_aifgetc_sub(c.flags, f, buffer, sizeof buffer, &got), 0);
            EXPECT_EQ(std::string(buffer, got), want);
        }
        m_aifcls(f);
    }
}

TEST_F(FileLayer, StandardLineReadsKeepTheLineEnd) {
    write("g.txt", "one\r\ntwo\n\r\n");
    FILE* f = nullptr;
    ASSERT_EQ(m_aifopn(&f, path("g.txt").c_str(), "rb"), 0);
    char buffer[16];
    int32_t length = -1;
    // The buffer keeps CR LF, but the length leaves it out: 3 for "one\r\n", and 0 for the line
    // that is nothing but a line end.
    EXPECT_EQ(m_aifgetsNCR(f, buffer, sizeof buffer, &length), 0);
    EXPECT_STREQ(buffer, "one\r\n");
    EXPECT_EQ(length, 3);
    EXPECT_EQ(m_aifgets(f, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "two\n");
    EXPECT_EQ(m_aifgetsNCR(f, buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(m_aifgets(f, buffer, sizeof buffer), 1);
    // All 11 bytes have been read: 5, then 4, then 2. Offset 5, sought next, is therefore the
    // start of "two".
    EXPECT_EQ(m_aiftel(f), 11);
    EXPECT_EQ(m_aifsek(f, 5, SEEK_SET), 0);
    // Room for 3 bytes includes the NUL, so two characters arrive.
    EXPECT_EQ(m_aifgets(f, buffer, 3), 0);
    EXPECT_STREQ(buffer, "tw");
    EXPECT_EQ(m_aifsek(f, -100, SEEK_SET), 1);
    m_aifcls(f);
    // A failed open returns -1 and clears f, which until here still holds the closed stream.
    EXPECT_EQ(m_aifopn(&f, path("missing.txt").c_str(), "rb"), -1);
    EXPECT_EQ(f, nullptr);
    ASSERT_EQ(m_aifopn(&f, path("out.txt").c_str(), "wb"), 0);
    EXPECT_EQ(m_aifputs(f, "text\n"), 0);
    EXPECT_EQ(m_aiftel(f), 5);
    m_aifcls(f);
    EXPECT_EQ(read("out.txt"), "text\n");
}

struct NumberedCase {
    std::string name;
    std::string bytes;
    std::vector<Line> lines;
};

// Makes a fixed number of calls and does not stop at status 1, so a case can also show what a call
// after the end returns. The default length is larger than the longest line used, which keeps
// cutting out of the other tests.
std::vector<Line> readNumbered(const std::string& file, bool csv, size_t calls, int32_t length = 200000) {
    int32_t n = 0;
    EXPECT_EQ(m_aicopn(file.c_str(), "I", "TO", &n), 0);
    std::vector<Line> out;
    std::string buffer(length, '#');
    for (size_t i = 0; i < calls; ++i) {
        int32_t got = -1;
        int32_t rc = csv ? m_aicrdNCRCSV(n, buffer.data(), length, &got) : m_aicrdNCR(n, buffer.data(), length, &got);
        // A count left at -1 would turn into the largest size_t, so substr would return the whole
        // '#' buffer and the comparison would fail.
        out.push_back({buffer.substr(0, got), rc});
    }
    m_aiccls0(n);
    return out;
}

void expectLines(const std::vector<Line>& got, const std::vector<Line>& want) {
    // A different number of lines ends the helper here, before the loop could index past the end
    // of got.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].status, want[i].status);
        EXPECT_EQ(got[i].text.size(), want[i].text.size());
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing texts of up to 70,000 bytes;
        // the sizes are reported by the line above.
        EXPECT_TRUE(got[i].text == want[i].text);
    }
}

TEST_F(FileLayer, LineReaderOverNumberedFiles) {
    const std::string longLine = pattern(70000, 1);  // runs over two refills
    std::string noEnds = longLine;
    // The pattern runs through the values 0 to 250, which include 10 and 13; left in, they would
    // break the long line into many.
    for (char& ch : noEnds)
        if (ch == '\r' || ch == '\n') ch = 'x';
    // The 32,575 letters put the first byte of the line end at index 32,575, the last of the
    // buffer, and the second byte into the next fill. Both orders, CR LF and LF CR, must still
    // count as one end.
    const std::string split(32575, 'a');  // CR LF split by the 32,576-byte buffer
    const NumberedCase cases[] = {
        {"exact LF", "abc\n", {{"abc", 1}}},
        {"CR LF then last line", "abc\r\ndef", {{"abc", 0}, {"def", 1}}},
        {"empty file", "", {{"", 1}, {"", 1}}},
        {"LF CR is one end", "a\n\rb\r\rc", {{"a", 0}, {"b", 0}, {"", 0}, {"c", 1}}},
        {"split pair", split + "\r\nnext\n", {{split, 0}, {"next", 1}}},
        {"split LF CR", split + "\n\rnext", {{split, 0}, {"next", 1}}},
        {"long line", noEnds + "\nz", {{noEnds, 0}, {"z", 1}}},
    };
    for (const NumberedCase& c : cases) {
        SCOPED_TRACE(c.name);
        write("l.txt", c.bytes);
        expectLines(readNumbered(path("l.txt"), false, c.lines.size()), c.lines);
    }
}

// The rest of a line that does not fit is dropped, not kept for the next call: with length 4 the
// first call gives "abcd" and the second "kl". The four bytes are all text, so the count marks the
// end, not a NUL.
TEST_F(FileLayer, LineReaderNeverStoresBeyondTheCallersLength) {
    write("cut.txt", "abcdefghij\nkl\n");
    std::vector<Line> lines = readNumbered(path("cut.txt"), false, 2, 4);
    expectLines(lines, {{"abcd", 0}, {"kl", 1}});
    int32_t n = 0, got = -1;
    ASSERT_EQ(m_aicopn(path("cut.txt").c_str(), "I", "TO", &n), 0);
    char b[1];
    // A length of 0 is no error and does not report the end; a file number that is not open gives
    // -1.
    EXPECT_EQ(m_aicrdNCR(n, b, 0, &got), 0);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(m_aicrdNCR(77, b, 1, &got), -1);
}

TEST_F(FileLayer, CsvRecordsKeepLineEndsInsideQuotes) {
    // The opening quote and 32,574 letters fill indexes 0 to 32,574, so the doubled quote has its
    // first half at 32,575 and its second in the next fill. The reader must still be inside the
    // quotes there, since the LF that follows is text.
    const std::string split(32574, 'q');
    // Quotes stay in the record as written, doubled ones included; they only decide whether a line
    // end is text or closes the record.
    const NumberedCase cases[] = {
        {"quoted CR LF", "a,\"x\r\ny\",b\r\nnext,1\r\n", {{"a,\"x\r\ny\",b", 0}, {"next,1", 1}}},
        {"doubled quote", "\"say \"\"hi\r\n\"\" now\"\nz", {{"\"say \"\"hi\r\n\"\" now\"", 0}, {"z", 1}}},
        {"end after closing quote", "\"a\"\r\n\"b\"", {{"\"a\"", 0}, {"\"b\"", 1}}},
        {"LF CR ends too", "a\n\rb", {{"a", 0}, {"b", 1}}},
        {"quote split by refill", "\"" + split + "\"\"\n\"\nx", {{"\"" + split + "\"\"\n\"", 0}, {"x", 1}}},
    };
    for (const NumberedCase& c : cases) {
        SCOPED_TRACE(c.name);
        write("c.csv", c.bytes);
        expectLines(readNumbered(path("c.csv"), true, c.lines.size()), c.lines);
    }
}

}  // namespace
}  // namespace filetest
