// Reading fields and tokens from lines and writing fields as one line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hlwaz/csv.h"
#include "hlwaz/status.h"

namespace {

// Counts bytes, not characters, because the functions under test take byte lengths; a double-byte
// character such as 表 counts as 2.
int32_t len(const std::string& s) { return static_cast<int32_t>(s.size()); }
// UTF-8 bytes of a u8 literal as a plain string.
std::string u8s(const char8_t* s) { return reinterpret_cast<const char*>(s); }

using Reader = int32_t (*)(const char*, int32_t, int32_t*, char*, int32_t, int32_t*);

// Reads every field of a line; stops at the first failure or at the end.
struct Read { std::vector<std::string> fields; int32_t result; int32_t pos; };
// The buffer has one byte more than the reader is told about, all filled with '#'. A failing
// reader leaves pos where it was, so the loop has to break or it would never end. It also ends as
// soon as pos reaches the length, so an empty field after a final comma is not collected.
Read readAll(Reader reader, const std::string& line, int32_t size = 32)
{
    Read r{{}, 0, 0};
    while (r.pos < len(line)) {
        std::vector<char> buf(static_cast<size_t>(size) + 1, '#');
        int32_t n = -1;
        r.result = reader(line.data(), len(line), &r.pos, buf.data(), size, &n);
        if (r.result != 0) break;
        r.fields.emplace_back(buf.data(), static_cast<size_t>(n));
        // A terminator is expected only when there is room for it; a field that fills the buffer
        // exactly has none.
        if (n < size) { EXPECT_EQ(buf[static_cast<size_t>(n)], '\0') << line; }
    }
    return r;
}

TEST(CsvRead, FieldsOfALine)
{
    struct Case { std::string line; std::vector<std::string> fields; int32_t result; };
    // The fields are those read before the result came up. Result 2 is a quote that is never
    // closed, 3 is text between a closing quote and the next comma; blanks in that place are
    // accepted, as the last row shows.
    const Case kCases[] = {
        {"a,\"b \"\"c\"\"\",, d", {"a", "b \"c\"", "", "d"}, 0},
        {"  x  ,\t y\x81\x40", {"x", "y"}, 0},
        {"\" a \" ,b", {" a ", "b"}, 0},             // blanks inside quotes are kept
        {"表,ソ\"", {"表", "ソ\""}, 0},               // trail bytes 0x5C are plain text
        {"\"\x83\x22\"", {"\x83\x22"}, 0},           // a lone lead steps over the byte after it
        {"\"abc,d", {}, 2},
        {"\"ab\"x,c", {}, 3},
        {"a,\"b\" ", {"a", "b"}, 0},
    };
    for (const auto& c : kCases) {
        Read r = readAll(m_aaGetStrCsv, c.line);
        EXPECT_EQ(r.fields, c.fields) << c.line;
        EXPECT_EQ(r.result, c.result) << c.line;
        // A clean read ends exactly at the length, not one past it as m_aastrtok does.
        if (c.result == 0) { EXPECT_EQ(r.pos, len(c.line)) << c.line; }
    }
}

TEST(CsvRead, FailuresKeepThePositionAndSetStatus)
{
    struct Case { std::string line; int32_t size; int32_t result; };
    // An unquoted abcd needs 5 bytes with its NUL, so 4 are too few. A quoted field may do without
    // the NUL, but five characters still exceed 4.
    const Case kCases[] = {
        {"abcd,e", 4, 1},         // unquoted: needs room for the NUL
        {"\"abcde\"", 4, 1},
        {"\"abc", 8, 2},
        {"\"abc\" x", 8, 3},
    };
    for (const auto& c : kCases) {
        // Cleared for each case, so that the value checked below comes from this call.
        azerr = 0;
        int32_t pos = 0, n = -1;
        char buf[16];
        EXPECT_EQ(m_aaGetStrCsv(c.line.data(), len(c.line), &pos, buf, c.size, &n), c.result) << c.line;
        EXPECT_EQ(azerr, c.result);
        // The position stays put on failure, so a caller can try the same field again, for
        // instance with a larger buffer.
        EXPECT_EQ(pos, 0);
    }
    // A quoted field may fill the buffer exactly, without a terminator.
    std::string line = "\"abcd\",x";
    int32_t pos = 0, n = 0;
    char buf[5] = {'#', '#', '#', '#', '#'};
    EXPECT_EQ(m_aaGetStrCsv(line.data(), len(line), &pos, buf, 4, &n), 0);
    EXPECT_EQ(std::string(buf, 5), "abcd#");
    // Six bytes of quoted field and the comma are consumed, which leaves pos on the x.
    EXPECT_EQ(pos, 7);
}

TEST(CsvRead, EndOfLine)
{
    std::string line = "a,  ";
    // Starts behind the comma. The remaining two blanks read as one empty field, and pos moves to
    // the end so that a caller's loop finishes.
    int32_t pos = 2, n = -1;
    char buf[8];
    EXPECT_EQ(m_aaGetStrCsv(line.data(), len(line), &pos, buf, 8, &n), 0);
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(n, 0);
}

TEST(CsvRead, Utf8Fields)
{
    struct Case { std::string line; std::vector<std::string> fields; int32_t result; };
    // This reader also drops blanks just inside the quotes, which m_aaGetStrCsv keeps. Result 2 in
    // the last two rows comes from a continuation byte without a lead byte.
    const Case kCases[] = {
        {u8s(u8"\u3000a\u00A0,\" b \""), {"a", "b"}, 0},           // ideographic and no-break spaces
        {u8s(u8"\"\u3000x y\u00A0\",z"), {"x y", "z"}, 0},          // dropped just inside the quotes
        {u8s(u8"日本,\"語\"\"\""), {u8s(u8"日本"), u8s(u8"語\"")}, 0},
        {u8s(u8"a😀b,c"), {u8s(u8"a😀b"), "c"}, 0},                      // four-byte characters
        {std::string("a\x80", 2), {}, 2},
        {std::string("\"\xA0\"", 3), {}, 2},
    };
    for (const auto& c : kCases) {
        Read r = readAll(m_aaGetStrCsvU8, c.line);
        EXPECT_EQ(r.fields, c.fields) << c.line;
        EXPECT_EQ(r.result, c.result) << c.line;
    }
}

TEST(CsvToken, UpToAnyDelimiter)
{
    struct Tok { std::string text; char delimiter; };
    struct Case { std::string line; std::string delims; std::vector<Tok> tokens; };
    // Quotes shield a delimiter but stay in the token. The last token of a line reports a blank as
    // its delimiter, so in the second row the blank after b is a real one and the blank after c
    // means the end.
    const Case kCases[] = {
        {"\"x,y\",z", ",", {{"\"x,y\"", ','}, {"z", ' '}}},
        {"a;b c", "; ", {{"a", ';'}, {"b", ' '}, {"c", ' '}}},
        {"a\"b,c", "\",", {{"a", '"'}, {"b", ','}, {"c", ' '}}},   // '"' as a delimiter: no quoting
        {"表,x", ",\\", {{"表", ','}, {"x", ' '}}},                // the trail of 表 is no delimiter
    };
    for (const auto& c : kCases) {
        int32_t pos = 0;
        std::vector<Tok> got;
        while (pos < len(c.line)) {
            char out[16], delim = '#';
            int32_t n = -1;
            // Has to leave the test on failure, since pos might not move and the loop would then
            // repeat.
            ASSERT_EQ(m_aagstok(c.line.data(), len(c.line), &pos, out, 16, &n, c.delims.data(),
                                len(c.delims), &delim), 0);
            got.push_back({std::string(out, static_cast<size_t>(n)), delim});
        }
        ASSERT_EQ(got.size(), c.tokens.size()) << c.line;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.tokens[i].text) << c.line;
            EXPECT_EQ(got[i].delimiter, c.tokens[i].delimiter) << c.line;
        }
    }
}

TEST(CsvToken, OutputFull)
{
    // The two single bytes fit into 3, but 表 needs two more and would take 4. The count tells how
    // much was written, while pos stays at 0.
    std::string line = "ab表,c";
    char out[8];
    int32_t pos = 0, n = -1;
    char delim = 0;
    azerr = 0;
    EXPECT_EQ(m_aagstok(line.data(), len(line), &pos, out, 3, &n, ",", 1, &delim), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(n, 2);  // 表 is not split
    EXPECT_EQ(pos, 0);
}

// Unlike m_aagstok, this function removes the quotes, and a quote may open in the middle of a
// token. After the last token pos is the length plus one, so that a position equal to the length
// can still stand for one empty token; a caller's loop has to run while pos <= length.
TEST(CsvToken, CsvStyleTokens)
{
    std::string line = "a\"b\"\"c\",d";
    int32_t pos = 0, n = -1;
    char out[16];
    ASSERT_EQ(m_aastrtok(line.data(), len(line), &pos, ",", 1, out, 16, &n), 0);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), "ab\"c");
    EXPECT_EQ(pos, 8);
    ASSERT_EQ(m_aastrtok(line.data(), len(line), &pos, ",", 1, out, 16, &n), 0);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), "d");
    EXPECT_EQ(pos, len(line) + 1);  // past the end: no token left

    // Text behind the closing quote is joined to the token here, where m_aaGetStrCsv answers 3.
    std::string quotedComma = "\"x,y\"z,w";
    pos = 0;
    ASSERT_EQ(m_aastrtok(quotedComma.data(), len(quotedComma), &pos, ",", 1, out, 16, &n), 0);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), "x,yz");
    EXPECT_EQ(pos, 7);

    std::string trailing = "a,";
    pos = 0;
    ASSERT_EQ(m_aastrtok(trailing.data(), 2, &pos, ",", 1, out, 16, &n), 0);
    EXPECT_EQ(pos, 2);
    ASSERT_EQ(m_aastrtok(trailing.data(), 2, &pos, ",", 1, out, 16, &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(pos, 3);
}

TEST(CsvToken, CsvStyleRefusals)
{
    std::string line = "abcdef";
    int32_t pos = 1, n = -1;
    char out[8];
    azerr = 0;
    EXPECT_EQ(m_aastrtok(line.data(), len(line), &pos, ",", 1, out, 4, &n), 5);   // 5 bytes remain
    // A quote among the delimiters is refused, while m_aagstok accepts it and stops quoting.
    EXPECT_EQ(m_aastrtok(line.data(), len(line), &pos, ",\"", 2, out, 8, &n), 1);
    // These refusals come back only as the return value; the status word is left alone.
    EXPECT_EQ(azerr, 0);
    EXPECT_EQ(pos, 1);
    // The five remaining bytes fill the output exactly, so no room is asked for a terminator.
    EXPECT_EQ(m_aastrtok(line.data(), len(line), &pos, ",", 1, out, 5, &n), 0);
}

TEST(CsvWrite, QuoteOneField)
{
    struct Case { std::string field; int32_t capacity; int32_t result; std::string after; };
    // The field is quoted in place. An empty field is the exception: it gets no quotes and needs
    // no capacity.
    const Case kCases[] = {
        {"ab\"c", 7, 1, "ab\"c"},                  // 7 bytes and the NUL need 8
        {"ab\"c", 8, 0, std::string("\"ab\"\"c\"\0", 8)},
        {"", 0, 0, ""},
        {"表", 5, 0, std::string("\"表\"\0", 5)},
        {"\x83\x22", 5, 0, std::string("\"\x83\x22\"\0", 5)},  // 0x22 after a lead byte is no quote
    };
    for (const auto& c : kCases) {
        std::string field = c.field;
        // Gives the field room to grow inside the string and makes stray bytes visible.
        field.resize(16, '#');
        int32_t length = len(c.field);
        azerr = 0;
        EXPECT_EQ(m_aaChgStrCsv(field.data(), c.capacity, &length), c.result) << c.field;
        EXPECT_EQ(azerr, c.result);
        EXPECT_EQ(field.substr(0, c.after.size()), c.after);
        // On success the expected bytes include the NUL, which the length does not count: 8 bytes
        // for ab"c, length 7. A refused or empty field keeps its length.
        EXPECT_EQ(length, c.result || c.after.empty() ? len(c.after) : len(c.after) - 1);
        if (c.result) { EXPECT_EQ(field[c.field.size()], '#'); }
    }
}

TEST(CsvWrite, ShapeLineFromOffsets)
{
    // Fields packed NUL-separated: "1,5" and "x".
    const char text[] = "1,5\0x";
    // "1,5" and its NUL take 4 bytes, so x starts at offset 4.
    const int32_t offsets[] = {0, 4};
    char out[32];
    int32_t n = -1;
    // The separator is a tab, yet "1,5" is quoted: a comma calls for quotes whatever the
    // separator.
    ASSERT_EQ(m_aaShapingToCSV(text, offsets, 2, "\t", out, 32, &n), 0);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), "\"1,5\"\tx");
}

TEST(CsvWrite, ShapeLineFromTexts)
{
    struct Case { std::vector<const char*> fields; const char* sep; int32_t size; int32_t result; std::string line; };
    // Five bytes hold "ab,cd" without a terminator. With 4 the result is 5, and the output keeps
    // the whole fields that fitted, without a dangling separator. A quote as separator is refused
    // with 1.
    const Case kCases[] = {
        {{"a", "b\"c", "表"}, ",", 32, 0, "a,\"b\"\"c\",表"},
        {{"a;b", "c"}, ";", 32, 0, "\"a;b\";c"},            // a field holding the separator is quoted
        {{"ab", "cd"}, ",", 5, 0, "ab,cd"},
        {{"ab", "cd"}, ",", 4, 5, "ab"},
        {{"ab"}, "\"", 32, 1, ""},
        {{}, ",", 32, 0, ""},
        {{"", ""}, ",", 32, 0, ","},
    };
    for (const auto& c : kCases) {
        char out[32];
        int32_t n = -1;
        azerr = 0;
        EXPECT_EQ(m_aaShapingToCSVpp(c.fields.data(), static_cast<int32_t>(c.fields.size()), c.sep, out, c.size, &n),
                  c.result) << c.line;
        EXPECT_EQ(azerr, 0);
        EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.line);
    }
}

TEST(CsvWrite, LineReadsBack)
{
    const std::vector<const char*> fields = {"plain", "with,comma", "say \"hi\"", " 表 ", ""};
    char line[128];
    int32_t n = 0;
    ASSERT_EQ(m_aaShapingToCSVpp(fields.data(), 5, ",", line, 128, &n), 0);
    Read r = readAll(m_aaGetStrCsv, std::string(line, static_cast<size_t>(n)));
    ASSERT_EQ(r.result, 0);
    // The unquoted " 表 " loses its blanks on reading; the rest come back whole.
    EXPECT_EQ(r.fields, (std::vector<std::string>{"plain", "with,comma", "say \"hi\"", "表"}));
}

}  // namespace

namespace {

// Seeded round trip: lines shaped from random Shift-JIS fields read back field
// for field. Fields never start or end with white space (unquoted fields lose
// it on reading) and are never empty (a trailing empty field reads as none).
TEST(CsvWrite, RandomFieldsReadBack)
{
    // Several pieces hold bytes that a bytewise scan would misread, such as the trail byte 0x5C,
    // next to real commas and quotes that force quoting.
    const std::vector<std::string> inner = {"a", "表", "ソ", ",", "\"", "ｱ", "9", "\x83\x5C\x83\x5C"};
    const std::vector<std::string> spaces = {" ", "\t", "\x81\x40"};
    uint32_t seed = 12345;
    // A fixed seed makes each run the same. The upper 16 bits are used because the low bits of
    // such a generator repeat after a few steps.
    auto next = [&seed](uint32_t n) { seed = seed * 1103515245u + 12345u; return (seed >> 16) % n; };
    for (int round = 0; round < 500; ++round) {
        std::vector<std::string> fields(1 + next(5));
        for (auto& f : fields) {
            int chunks = 1 + static_cast<int>(next(4));
            for (int p = 0; p < chunks; ++p) {
                // Blanks go only between two pieces, never first or last, since an unquoted field
                // would lose them on reading.
                if (p > 0 && next(3) == 0) f += spaces[next(static_cast<uint32_t>(spaces.size()))];
                f += inner[next(static_cast<uint32_t>(inner.size()))];
            }
        }
        std::vector<const char*> pointers;
        for (const auto& f : fields) pointers.push_back(f.c_str());
        // Large enough for the longest line: four pieces of 4 bytes, three blanks of 2 and two
        // quotes make 24 bytes a field, so five fields and four commas take 124.
        char line[256];
        int32_t n = 0;
        ASSERT_EQ(m_aaShapingToCSVpp(pointers.data(), static_cast<int32_t>(pointers.size()), ",", line, 256, &n), 0);
        Read r = readAll(m_aaGetStrCsv, std::string(line, static_cast<size_t>(n)), 64);
        ASSERT_EQ(r.result, 0) << std::string(line, static_cast<size_t>(n));
        EXPECT_EQ(r.fields, fields) << std::string(line, static_cast<size_t>(n));
    }
}

}  // namespace
