// The QVT text reader through the shipped program store: lines cut by the
// program "CETIN" and assembled into the words the writer's text came from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "hlwad/stacks.h"
#include "hlwaz/codepage.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "hlwcn/qvf.h"
#include "hlwcn/qvt.h"
#include "qvf/qvtread.h"

namespace cetin_test {

// Feeds QVT text to CETIN and compares the 8-byte words it returns with hand-laid records, with
// golden binary files and with the words the writer m_cdtout rendered the text from. A record is a
// head word, holding its code in the first half and the number of words after it in the second,
// followed by those words; nested records sit inside that count. The fixture loads the shipped
// program store before each test, since CETIN depends on it. Writer settings and the reader's
// encoding are process-wide, so tests set them before a call and put them back. The golden and
// label checks compile only when their path macros are defined.
double word(int32_t a, int32_t b)
{
    const int32_t h[2] = {a, b};
    double w;
    std::memcpy(&w, h, 8);
    return w;
}

// First half of a word: the code when the word is a record head. The bytes are copied because the
// double's numeric value means nothing here.
int32_t lo(double w)
{
    int32_t h[2];
    std::memcpy(h, &w, 8);
    return h[0];
}

// Second half of a word: in a head, the number of words that follow it, so a whole record takes hi
// + 1 words.
int32_t hi(double w)
{
    int32_t h[2];
    std::memcpy(h, &w, 8);
    return h[1];
}

// A u8 literal has type char8_t, which std::string does not accept, hence the cast. It fixes the
// bytes as UTF-8, whatever encoding the ordinary literals in these tests have.
std::string utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class Cetin : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the runtime comes up first, then levels and program stack are cleared
        // of what an earlier test left, and then the store is loaded. A load that fails stops the
        // test here, before any CETIN call.
        m_adinit();
        acResetLevels();
        acResetProgramStack();
        ASSERT_EQ(acLoadProgramStore(KV_CL_SHIPPED_STORE, -1), 0);
        // The encoding outlives a test, so it is set on both sides: here for this test, and in
        // TearDown for whatever runs next.
        kv::qvf::qvtSetEncoding(0);
    }
    void TearDown() override
    {
        kv::qvf::qvtSetEncoding(0);
        m_adterm();
    }

    // A stream over text; closed with the fixture.
    FILE* stream(const std::string& text)
    {
        // fmemopen reads from the buffer it is given and does not copy it, so the text must live
        // in the fixture as long as the stream is read. A second call replaces text_, after which
        // the earlier stream must not be read again.
        text_ = text;
        FILE* f = fmemopen(text_.data(), text_.size(), "r");
        files_.push_back(f);
        return f;
    }
    ~Cetin() override
    {
        // The destructor body runs before the members are destroyed, so the streams close while
        // text_ still exists. An fmemopen that failed left a null in the list, which is skipped.
        for (FILE* f : files_)
            if (f) std::fclose(f);
    }

    // Every record of text (calls until count 0); the first failing status.
    int32_t readAll(const std::string& text, std::vector<double>* words, int32_t capacity = 100000)
    {
        // Words are appended to the caller's vector, never cleared, so a vector used for two texts
        // must be emptied in between. On a failing status the records read before it stay in the
        // vector.
        FILE* f = stream(text);
        std::vector<double> area(static_cast<size_t>(capacity));
        // The bound turns a reader that never reports the end into a failure instead of a hang:
        // after 10000 calls without a count of 0 the result is -1, which no caller expects.
        for (int guard = 0; guard < 10000; ++guard) {
            int32_t got = -1;
            const int32_t r = CETIN(f, area.data(), capacity, &got);
            if (r != 0) return r;
            // Status 0 with count 0 is the end of the text; status 0 with a positive count is one
            // more record, whose first got words of the area are valid.
            if (got == 0) return 0;
            words->insert(words->end(), area.begin(), area.begin() + got);
        }
        return -1;
    }

    std::string text_;
    std::vector<FILE*> files_;
};

// Turns words into the writer's text. The two flags switch tabs and name comments; they are writer
// state and go back to 0, 0 before returning, so a later call to the writer does not inherit them.
std::string render(const std::vector<double>& words, int tabs, int comments)
{
    m_cdtini(tabs, comments);
    char* buffer = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buffer, &size);
    const int32_t rc = m_cdtout(f, words.data(), static_cast<int32_t>(words.size()));
    // open_memstream sets buffer and size when the stream is flushed or closed, so the text may be
    // taken only after this. The buffer then belongs to the caller and is freed once copied.
    std::fclose(f);
    std::string out(buffer, size);
    std::free(buffer);
    m_cdtini(0, 0);
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_EQ(rc, 0);
    return out;
}

TEST_F(Cetin, TwoTopLevelRecordsComeOnePerCallThenTheEnd)
{
    // Two records with a comment line between them, which must produce neither a record nor an
    // early end.
    FILE* f = stream("PMT 5{\n\t点 0,0,0\n\t点 10,0,0\n}\n// a comment\nPMT 3{\n点 1,2,3\n点v 0,0,1\n}\n");
    std::vector<double> area(100);
    int32_t got = -1;
    ASSERT_EQ(CETIN(f, area.data(), 100, &got), 0);
    // Two points of three coordinates make 6 words, plus the head: 7. The head's own count is 6,
    // as it leaves itself out.
    ASSERT_EQ(got, 7);
    EXPECT_EQ(lo(area[0]), 5);
    EXPECT_EQ(hi(area[0]), 6);
    // Index 0 is the head and 1 to 3 the first point, so index 4 is the x of the second point.
    EXPECT_EQ(area[4], 10.0);
    ASSERT_EQ(CETIN(f, area.data(), 100, &got), 0);
    ASSERT_EQ(got, 7);
    EXPECT_EQ(lo(area[0]), 3);
    // Words 4 to 6 hold the vector 0,0,1 after the point, so index 6 is its z.
    EXPECT_EQ(area[6], 1.0);
    ASSERT_EQ(CETIN(f, area.data(), 100, &got), 0);
    EXPECT_EQ(got, 0);
}

TEST_F(Cetin, AnEmptyFileOrOnlyCommentsEndsAtOnce)
{
    // The middle text holds a whole record in comment lines: neither its opening nor its closing
    // brace may count.
    for (const char* text : {"", "//PMT 8{\n// }\n", "\n\n"}) {
        SCOPED_TRACE(text);
        std::vector<double> words;
        EXPECT_EQ(readAll(text, &words), 0);
        EXPECT_TRUE(words.empty());
    }
}

TEST_F(Cetin, DamagedTextIsRefused)
{
    std::string deep;
    // Thirteen heads are matched by thirteen closing braces, so the text is balanced and its depth
    // alone is left to refuse.
    for (int i = 0; i < 13; ++i) deep += "PMT 35{\n";
    for (int i = 0; i < 13; ++i) deep += "}\n";
    // Each case is one defect in an otherwise readable record. The number cases separate range
    // from syntax: 1E999 overflows a double, 1E+39 fits a double but not a single, and the
    // exponent 4294967297 is 2^32 + 1, which cut to 32 bits would be 1 and pass as the harmless
    // value 10.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"the file ends inside a record", "PMT 5{\n点 0,0,0\n"},
        {"13 nested records", deep},
        {"a record behind a top-level close", "PMT 5{ }PMT 5{\n}\n"},
        {"a coordinate that is not finite", "PMT 5{\n点 INF,0,0\n点 1,0,0\n}\n"},
        {"a coordinate past the range of a double", "PMT 5{\n点 1E999,0,0\n点 1,0,0\n}\n"},
        {"a negative one", "PMT 5{\n点 0,-1E+999,0\n点 1,0,0\n}\n"},
        {"an exponent past 32 bits", "PMT 5{\n点 1E4294967297,0,0\n点 1,0,0\n}\n"},
        {"a lower-case exponent, which would be a name", "PMT 5{\n点 1e999,0,0\n点 1,0,0\n}\n"},
        {"a lower-case exponent in range", "PMT 5{\n点 1e3,0,0\n点 1,0,0\n}\n"},
        {"a name for a value", "PMT 5{\n点 0,x,0\n点 1,0,0\n}\n"},
        {"a number run into a name", "PMT 5{\n点 0,1x,0\n点 1,0,0\n}\n"},
        {"a text size past the range of a single", "PMT 46{\n文字高 1E+39\n}\n"},
        {"a dimension without a point item", "PMT 140{\nPMT 5{\n点 0,0,0\n点 1,0,0\n}\n寸法H 10\n寸法始点 0,0,0\n}\n"},
        {"a 2D dimension without a point item", "PMT 10140{\nPMT 10005{\n点 0,0\n点 1,0\n}\n寸法H 10\n}\n"},
        {"two values where three are needed", "PMT 5{\n点 1,2\n}\n"},
        {"a circle with start and centre only", "PMT 10{\n始点 5,0,0\n中心点 0,0,0\n}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> words;
        // Every kind of damage gives the same status, so the trace above is what tells a failing
        // case from the others.
        EXPECT_EQ(readAll(c.text, &words), 2000);
    }
}

// A text past its field's limit cannot be read by growing the area: 2001,
// never the 1 the importer answers with a larger area.
TEST_F(Cetin, ATextPastItsFieldsLimitIs2001)
{
    std::string text = "PMT 47{\n";
    const std::string line = "文字列 '" + std::string(250, 'a') + "'\n";
    // 9600 x 252 is 2,419,200 bytes, or 302,400 words of 8 bytes, a little above the limit. Fewer
    // than about 9,524 lines would stay below it and no longer test it.
    for (int i = 0; i < 9600; ++i) text += line;  // 9600 x 252 bytes: past 299988 words
    text += "}\n";
    std::vector<double> words;
    // The area of 1000 words is far too small as well, so both answers would be possible; the
    // field's limit must win.
    EXPECT_EQ(readAll(text, &words, 1000), 2001);
}

TEST_F(Cetin, ACircleGetsItsStartNormalAndRoughness)
{
    std::vector<double> w;
    // The text gives a centre and a radius and nothing else; the remaining fields have to be
    // filled in by the reader.
    ASSERT_EQ(readAll("PMT 10{\n中心点 1,2,3\n半径 4\n}\n", &w), 0);
    ASSERT_EQ(w.size(), 12u);
    EXPECT_EQ(lo(w[0]), 10);
    EXPECT_EQ(hi(w[0]), 11);
    // The start is the centre moved by the radius along x: 1 + 4 = 5, with 2 and 3 unchanged. Then
    // come centre, radius 4, normal 0,0,1 and roughness 3, in all 11 words after the head.
    const std::vector<double> want = {5, 2, 3, 1, 2, 3, 4, 0, 0, 1, 3.0};
    EXPECT_EQ(std::vector<double>(w.begin() + 1, w.end()), want);
}

TEST_F(Cetin, ASmallAreaGives1AndTheRecordReadsWholeAfterASeekBack)
{
    std::string text = "PMT 6{\n";
    for (int i = 0; i < 300; ++i) text += "点 " + std::to_string(i) + ",1,2\n";
    text += "}\n";
    FILE* f = stream(text);
    std::vector<double> area(1000);
    int32_t got = -1;
    // The record needs 1 + 300 x 3 = 901 words, so 100 are too few and the status is 1, which asks
    // for a larger area and does not call the text damaged.
    EXPECT_EQ(CETIN(f, area.data(), 100, &got), 1);
    // The failed call has already consumed text. A caller that tries again must go back to the
    // record's start itself, as the seek below does; without it the next call would begin past
    // that start.
    EXPECT_GT(std::ftell(f), 0);
    std::fseek(f, 0, SEEK_SET);
    ASSERT_EQ(CETIN(f, area.data(), 1000, &got), 0);
    EXPECT_EQ(got, 901);
    // The last point takes words 898 to 900, and its x is the loop's last index, 299.
    EXPECT_EQ(area[898], 299.0);
}

TEST_F(Cetin, Utf8LinesAreReadAsShiftJis)
{
    // Encoding 3 is used for UTF-8 text without a byte-order mark, 2 below for text that starts
    // with one.
    kv::qvf::qvtSetEncoding(3);
    std::vector<double> w;
    ASSERT_EQ(readAll(utf8(u8"PMT 3{\n点 1,2,3\n点v 0,0,1\n}\n"), &w), 0);
    ASSERT_EQ(w.size(), 7u);
    const std::vector<double> want = {word(3, 6), 1, 2, 3, 0, 0, 1};
    // Compared as 56 raw bytes, since the head is two integers and not a number to be compared as
    // a double.
    EXPECT_EQ(std::memcmp(w.data(), want.data(), 7 * 8), 0);
    // With a byte-order mark the mark goes.
    kv::qvf::qvtSetEncoding(2);
    // readAll appends, so without this the count would be 14.
    w.clear();
    ASSERT_EQ(readAll("\xEF\xBB\xBF" + utf8(u8"PMT 3{\n点 1,2,3\n点v 0,0,1\n}\n"), &w), 0);
    EXPECT_EQ(w.size(), 7u);
}

// The writer's own text for point lists and circles reads back bit for bit.
TEST_F(Cetin, WriterTextComesBack)
{
    // Values picked to strain the printing: a negative fraction, a very small and a very large
    // number, and 0.1 and 1/3, which have no exact binary form.
    const std::vector<std::vector<double>> cases = {
        {word(6, 6), 0.0, 0.0, 1.5, -2.25, 1e-7, 3e12},
        {word(5, 6), -1, 1, 2, 2, 0.1, 1.0 / 3.0},
        {word(3, 6), 1, 2, 3, 0, 0, 1},
        // A text attribute: four bytes, singles, a font name padded with
        // blanks as stored records are.
        {word(46, 5), word(0x00000100, 0x40600000), word(0x40400000, 0x3f000000), word(0, 0), word(0, 4),
         word(0x746f674d, 0x20202020)},
    };
    for (const auto& words : cases) {
        // Mode 0 renders plain text, mode 1 with tabs and name comments; the words read back may
        // not depend on either.
        for (int mode = 0; mode < 2; ++mode) {
            const std::string text = render(words, mode, mode);
            SCOPED_TRACE(text);
            std::vector<double> back;
            ASSERT_EQ(readAll(text, &back), 0);
            ASSERT_EQ(back.size(), words.size());
            EXPECT_EQ(std::memcmp(back.data(), words.data(), 8), 0);
            // Packed words bit for bit; doubles printed with 16 digits within their rounding.
            for (size_t i = 1; i < words.size(); ++i)
                if (std::memcmp(&back[i], &words[i], 8) != 0) {
                    // The tolerance grows with the value: 3e12 may be off by 0.003 and 1e-7 by
                    // 1e-22, while a word that is zero has no room at all.
                    EXPECT_NEAR(back[i], words[i], 1e-15 * std::abs(words[i])) << i;
                }
        }
    }
}

#ifdef KV_QVT_GOLDEN
// Binary mode keeps line ends and zero bytes as they are. A file that cannot be opened gives an
// empty string and no error.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Words equal bit for bit, or as printed reals read back: doubles within
// 1e-15 relative, a word of two singles within 1e-7 each.
bool sameWord(double a, double b)
{
    // Bits come first, so that equal packed words pass even when their halves happen to form a
    // NaN, which would fail a numeric comparison.
    if (std::memcmp(&a, &b, 8) == 0) return true;
    if (std::isfinite(a) && std::isfinite(b) && std::fabs(a - b) <= 1e-15 * std::max(std::fabs(a), std::fabs(b)))
        return true;
    // The same 8 bytes seen as two singles, for words that hold a single in one half or in both.
    float fa[2], fb[2];
    std::memcpy(fa, &a, 8);
    std::memcpy(fb, &b, 8);
    for (int i = 0; i < 2; ++i) {
        // A half holding a small integer still has to match exactly. Read as singles, 5 and 6 are
        // tiny denormals, and a 1e-7 part of them rounds to 0, so their difference is refused.
        if (std::memcmp(&fa[i], &fb[i], 4) == 0) continue;
        if (!std::isfinite(fa[i]) || !std::isfinite(fb[i]) ||
            std::fabs(fa[i] - fb[i]) > 1e-7f * std::max(std::fabs(fa[i]), std::fabs(fb[i])))
            return false;
    }
    return true;
}

// The golden binary words in the form the text comes back in: a comment
// record (39999) is written without its words; 30017's W2.hi counts the
// words appended after W2; an internal file's bytes are zero padded; an
// empty attribute bracket in a figure closes as one word of 0 enclosed.
std::vector<double> asReadBack(const std::vector<double>& in)
{
    std::vector<double> out;
    for (size_t p = 0; p < in.size();) {
        const int32_t code = lo(in[p]), count = hi(in[p]);
        // The end is clamped to the input, and a negative count is taken as 0, so p moves on by at
        // least one word each time and the loop ends even on a bad count.
        const size_t next = std::min(in.size(), p + 1 + static_cast<size_t>(std::max(count, 0)));
        // A record of this code shrinks to its head with a count of 0; its words are left out of
        // the expectation.
        if (code == 39999) {
            out.push_back(word(code, 0));
            p = next;
            continue;
        }
        // The figure starts at p + 2, behind the head and one word whose second half counts the
        // figure's words. Widening an empty 137 or 138 changes both counts: (30104, 2), (x, 1),
        // (137, 0) becomes (30104, 3), (x, 2), (137, 1), 0.
        if (code == 30104 && count >= 1) {
            std::vector<double> figure;
            for (size_t q = p + 2; q < next;) {
                const int32_t inner = lo(in[q]), n = hi(in[q]);
                const size_t after = std::min(next, q + 1 + static_cast<size_t>(std::max(n, 0)));
                // Empty brackets alone grow by a word; other inner records are copied unchanged,
                // heads included.
                if ((inner == 137 || inner == 138) && n == 0) {
                    figure.push_back(word(inner, 1));
                    figure.push_back(0.0);
                } else {
                    figure.insert(figure.end(), in.begin() + static_cast<std::ptrdiff_t>(q),
                                  in.begin() + static_cast<std::ptrdiff_t>(after));
                }
                q = after;
            }
            const auto words = static_cast<int32_t>(figure.size());
            // The outer count is one more than the inner, because it also covers the word that
            // carries the inner count.
            out.push_back(word(code, words + 1));
            out.push_back(word(lo(in[p + 1]), words));
            out.insert(out.end(), figure.begin(), figure.end());
            p = next;
            continue;
        }
        // Remembers where the copied head lands, so that the corrections below change the copy: at
        // + 1 is the first word after the head and at + 2 the second.
        const size_t at = out.size();
        out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(p),
                   in.begin() + static_cast<std::ptrdiff_t>(next));
        // With a count of 5, two words are W1 and W2 and three follow, so the second half becomes
        // 3.
        if (code == 30017 && count >= 2) out[at + 2] = word(lo(out[at + 2]), count - 2);
        if (code == 30035 && count >= 2) {
            const int32_t bytes = lo(out[at + 2]);
            auto* text = reinterpret_cast<char*>(&out[at + 3]);
            // The byte count is rounded up to whole words but held within the record. For 10 bytes
            // that is 2 words, and bytes 10 to 15 are set to zero.
            const size_t words = std::min<size_t>(static_cast<size_t>(count - 2), static_cast<size_t>(bytes + 7) / 8);
            for (size_t b = static_cast<size_t>(bytes); b < words * 8; ++b) text[b] = 0;
        }
        p = next;
    }
    return out;
}

// The writer's golden text files read back as the words of their binary
// twins.
TEST_F(Cetin, GoldenTextFilesReadBackAsTheirBinaryWords)
{
    struct Golden {
        const char* text;
        const char* binary;
        int32_t encoding;
    };
    // Two texts share one binary twin: the Shift-JIS and the UTF-8 form of the control records
    // must give the same words.
    for (const Golden& g : {Golden{"control-records.qvt", "control-records.qvb", 0},
                            Golden{"control-records-utf8.qvt", "control-records.qvb", 3},
                            Golden{"element-records.qvt", "element-records.qvb", 0}}) {
        SCOPED_TRACE(g.text);
        kv::qvf::qvtSetEncoding(g.encoding);
        const std::string bytes = slurp(std::string(KV_QVT_GOLDEN) + "/" + g.binary);
        // Checked before the copy below, whose target holds whole words and would be too small for
        // a remainder.
        ASSERT_EQ(bytes.size() % 8, 0u);
        std::vector<double> golden(bytes.size() / 8);
        std::memcpy(golden.data(), bytes.data(), bytes.size());
        const std::vector<double> expected = asReadBack(golden);
        std::vector<double> words;
        ASSERT_EQ(readAll(slurp(std::string(KV_QVT_GOLDEN) + "/" + g.text), &words), 0);
        ASSERT_EQ(words.size(), expected.size());
        for (size_t i = 0; i < words.size(); ++i)
            EXPECT_TRUE(sameWord(words[i], expected[i])) << "word " << i << ": " << lo(words[i]) << "," << hi(words[i])
                                                         << " for " << lo(expected[i]) << "," << hi(expected[i]);
    }
}

// An integer in the first half and a single in the second, the mixed layout some records use.
double wordF(int32_t a, float b)
{
    double w;
    std::memcpy(&w, &a, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &b, 4);
    return w;
}

// Two singles in one word, in the order they are stored.
double wordFF(float a, float b)
{
    double w;
    std::memcpy(&w, &a, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &b, 4);
    return w;
}

// Records of the bound labels the golden files do not hold come back from
// the writer's text word for word, with tabs and name comments or without.
TEST_F(Cetin, RecordsOfEveryFieldLabelComeBack)
{
    const std::vector<double> axes = {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Builds a record from its fields, putting the 12 axis values in front unless told otherwise.
    // The head goes in last because it needs the final size: a cylinder has 12 + 4 fields, so its
    // head is (117, 16).
    auto with = [&](int32_t code, std::vector<double> fields, bool axesFirst = true) {
        std::vector<double> r = axesFirst ? axes : std::vector<double>{};
        r.insert(r.end(), fields.begin(), fields.end());
        r.insert(r.begin(), word(code, static_cast<int32_t>(r.size())));
        return r;
    };
    // The names serve the failure message. Counts inside a record must agree with what follows
    // them: the spline's word (4, 0) announces four points, given as 12 doubles.
    const std::vector<std::pair<const char*, std::vector<double>>> cases = {
        {"cylinder", with(117, {2, 3, 0.5, -0.5})},
        {"sphere", with(119, {4, 0.25, 0.75, 0.01})},
        {"cone", with(121, {2, 3, 0.5, 0.25, 0.1, 0.2})},
        {"sweep", with(104, {0, 0, 1, 2.5}, false)},
        {"revolution", with(20, {0, 0, 0, 0, 0, 1, 1.5, 0.01}, false)},
        {"taper", with(105, {1, 2, 3, 0, 1, 0}, false)},
        {"helix", with(109, {1, 0, 0, 0, 0, 1, 1, 2, 3}, false)},
        {"scaled", with(116, {1.25}, false)},
        {"light", with(83, {word(1, 2), 3.5, 4.5, 1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1}, false)},
        {"frame", with(45, {0, 0, 10, 20, 0.5, 0.25})},
        {"path", with(53, {word(2, 2), word(1, 1), 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, false)},
        {"spline", with(16, {0.01, word(4, 0), 0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0}, false)},
        {"image", with(135, {word(2, 1), word(1, 0), word(7, 8)}, false)},
        {"polygon", with(124, {5, 0, 0, 0, 0, 0, 5, 0, 0, 1, 6}, false)},
        {"light source", with(111, {100, wordF(1, 0.5f), wordFF(0.25f, 1), 0.75, wordF(2, 1), wordFF(1, 1), 0.5,
                                    wordF(3, 0), wordFF(0, 0), 0.25, word(2, 1), 0.5, 2, 1, 0.5, 0.25, word(9, 0)})},
    };
    for (const auto& [name, words] : cases) {
        for (int mode = 0; mode < 2; ++mode) {
            const std::string text = render(words, mode, mode);
            // The rendered text is Shift-JIS and is converted for the message, so that a failure
            // shows readable labels.
            SCOPED_TRACE(std::string(name) + "\n" + kv::codepage::sjisToUtf8(text));
            std::vector<double> back;
            ASSERT_EQ(readAll(text, &back), 0);
            ASSERT_EQ(back.size(), words.size());
            for (size_t i = 0; i < words.size(); ++i)
                EXPECT_TRUE(sameWord(back[i], words[i])) << "word " << i << ": " << lo(back[i]) << "," << hi(back[i])
                                                         << " for " << lo(words[i]) << "," << hi(words[i]);
        }
    }
}

// Records laid out by hand as the writer's records hold them: integer
// pairs, doubles, singles and blank-padded texts.
struct Rec {
    // The words in the order appended. Each method adds to the end and returns the record, so a
    // chain of calls reads like the layout from left to right, and reordering the calls changes
    // the record.
    std::vector<double> v;
    Rec& d(std::initializer_list<double> xs)
    {
        v.insert(v.end(), xs);
        return *this;
    }
    Rec& ii(int32_t a, int32_t b)
    {
        v.push_back(word(a, b));
        return *this;
    }
    Rec& iF(int32_t a, float b)
    {
        v.push_back(wordF(a, b));
        return *this;
    }
    // The counterpart of iF: the single comes first and the integer second.
    Rec& fi(float a, int32_t b)
    {
        double w;
        std::memcpy(&w, &a, 4);
        std::memcpy(reinterpret_cast<char*>(&w) + 4, &b, 4);
        v.push_back(w);
        return *this;
    }
    Rec& ff(float a, float b)
    {
        v.push_back(wordFF(a, b));
        return *this;
    }
    // Pads with blanks to whole words: "ABC" becomes one word with five blanks. The true length is
    // not stored here, so the caller has to give it in a field before the text, as in ii(0, 3).
    Rec& bytes(const std::string& s)
    {
        std::string padded = s;
        padded.resize((s.size() + 7) / 8 * 8, ' ');
        const size_t at = v.size();
        v.resize(at + padded.size() / 8);
        std::memcpy(&v[at], padded.data(), padded.size());
        return *this;
    }
    // Appends the other record's words as they are. If it came from rec() its head comes along,
    // which nests it.
    Rec& r(const Rec& nested)
    {
        v.insert(v.end(), nested.v.begin(), nested.v.end());
        return *this;
    }
};

// Puts the head in front and takes its count from the payload, so changing a layout needs no count
// to be edited. A nested record counts with its head: one of six doubles adds 7 words to its
// parent.
Rec rec(int32_t code, const Rec& payload)
{
    Rec out;
    out.ii(code, static_cast<int32_t>(payload.v.size()));
    return out.r(payload);
}
Rec rec(int32_t code, std::initializer_list<double> reals) { return rec(code, Rec().d(reals)); }

// One record of every code the writer renders, 3D and 2D, with the layouts
// of their binary form; each pair is the record and the words it reads
// back as (empty: the record itself).
std::vector<std::pair<Rec, Rec>> everyElementCode()
{
    // Axis blocks: a point and three unit vectors in 3D (12 values), a point and two unit vectors
    // in 2D (6 values).
    const std::initializer_list<double> a3 = {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const std::initializer_list<double> a2 = {1, 2, 1, 0, 0, 1};
    const Rec line = rec(5, {0, 0, 0, 1.5, -2.25, 1e-7});
    const Rec p2 = rec(10002, {1, 2});
    const Rec arc = rec(11, {1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0.5});
    // A face holds its boundary as a nested record, followed by the normal.
    const Rec face = rec(25, Rec().r(rec(8, {0, 0, 0, 10, 0, 0, 10, 10, 0})).d({0, 0, 1}));
    const Rec style = Rec().d({10, 2.5}).iF(1, 0.5f).fi(0.25f, 2);  // 寸法H to 小数点数
    // One point item of a dimension; the 2D form below has the same fields with two coordinates
    // where this has three.
    const Rec item3 = Rec().d({1, 0, 0, 5}).ii(1, 2).d({5, 0.5, 1, 0});
    const Rec item2 = Rec().d({1, 0, 5}).ii(1, 2).d({5, 0.5, 1});
    const int32_t bytes3 = 0x030201;  // three style bytes and a zero
    const int32_t rgba = 0x070080FF;
    std::vector<std::pair<Rec, Rec>> out;
    // Leaves the second half of the pair empty, so a record added this way must read back as
    // itself.
    auto add = [&](const Rec& r) { out.push_back({r, Rec()}); };
    // Codes that share a layout share one payload; a code whose layout changes must be taken out
    // of such a list.
    for (int32_t code : {2, 4, 5, 6, 8, 52, 55, 214}) add(rec(code, {0, 0, 0, 1, 0, 0, 1, 1, 0}));
    for (int32_t code : {3, 7, 9, 215}) add(rec(code, {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1}));
    add(rec(1, a3));
    add(rec(10, {5, 0, 0, 0, 0, 0, 5, 0, 0, 1, 0.5}));
    add(rec(128, {5, 0, 0, 0, 0, 0, 5, 0, 0, 1, 0.5}));
    add(arc);
    add(rec(12, {2, 0, 0, 0, 0, 0, 2, 1, 1, 0, 0, 0, 0, 1, 0.25}));
    add(rec(13, {2, 0, 0, 0, 1, 0, 0, 0, 0, 2, 1, 1, 0, 0, 0, 0, 1, 0.25}));
    add(rec(14, {0, 0, 0, 0.5, 0.5, 1, 0, 0, 1, 0.5}));
    add(rec(15, {0, 0, 0, 0, 0, 1, 0.5, 0.5, 1, 0, 0, 0, 0, 1, 1, 0.5}));
    for (int32_t code : {16, 17}) add(rec(code, Rec().d({0.01}).ii(4, 0).d({0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0})));
    for (int32_t code : {20, 29, 30, 33, 34}) add(rec(code, Rec().r(p2).d({0, 0, 0, 0, 0, 1, 1.5, 0.25})));
    for (int32_t code : {22, 35, 38, 125, 126, 129, 155}) add(rec(code, Rec().r(line).r(arc)));
    add(rec(24, {1, 2, 3, 0, 0, 1}));
    add(face);
    add(rec(65, Rec().r(rec(8, {0, 0, 0, 0, 10, 0, 0, 10, 10})).d({1, 0, 0})));
    for (int32_t code : {40, 41}) add(rec(code, Rec().r(line).d({0, 0, 1})));
    add(rec(159, Rec().ii(7, 0).r(line).d({0, 0, 1})));
    add(rec(42, Rec().d({1, 2, 3, 0, 1, 0, 1, 0, 0}).ii(1, 2).iF(3, 2.5f).ff(1.5f, 0.25f).ii(0, 3).bytes("ABC")));
    add(rec(43, Rec().ii(7, 2).bytes("xy")));
    add(rec(44, Rec().r(line).d(a3).d({10, 5}).ii(bytes3, 2).bytes("AB")));
    add(rec(45, Rec().d(a3).d({0, 0, 10, 20, 0.5, 0.25})));
    add(rec(50, Rec().ii(100, 50).ii(0, 0).r(rec(43, Rec().ii(7, 2).bytes("xy"))).d(a3).ii(9, 10)));
    add(rec(51, Rec().ii(100, 50).d(a3).ii(9, 10)));
    add(rec(53, Rec().ii(2, 1).ii(0, 0).d({0, 0, 0, 1, 0, 0})));
    for (int32_t code : {54, 56}) add(rec(code, Rec().ii(1, 1).d({0, 0, 0, 0, 0, 1})));
    add(rec(61, Rec().d({0, 0, 0, 0, 0, 1}).r(p2).d({6.5})));
    add(rec(62, Rec().d({0, 0, 0, 0, 0, 1}).r(p2)));
    add(rec(70, Rec().ii(5, 0)));
    add(rec(71, Rec().iF(3, 2.5f)));
    add(rec(72, Rec().ii(2, 5).ii(1, 0)));
    for (int32_t code : {75, 81, 85}) add(rec(code, {0.5}));
    for (int32_t code : {74, 77, 78, 79, 80, 88, 89, 90}) add(rec(code, Rec().iF(0, 0.5f).ff(0.25f, 1)));
    // Code 77 comes a second time because its words have two forms: singles when the first half is
    // 0, as in the loop above, and integers here, where it is 1.
    add(rec(77, Rec().ii(1, 12).ii(0, 0)));
    add(rec(82, Rec().ii(4, 0)));
    for (int32_t code : {76, 91, 92, 93}) add(rec(code, Rec().fi(0.35f, 0)));
    add(rec(84, Rec().ii(1, 2).ii(3, 4).ii(5, 6).iF(1, 0.5f).ff(0.25f, 1).iF(2, 0.5f).ff(0.5f, 0.5f)));
    // The length 10 has to be passed, since a plain literal would end at its first zero byte. The
    // text carries its own length: the first four bytes hold 6, for the six letters. Padding makes
    // it two words.
    add(rec(86, Rec().bytes(std::string("\x06\0\0\0abcdef", 10))));
    add(rec(87, Rec().iF(1, 0.5f).ff(0.25f, 0).iF(2, 1.5f).ff(0.75f, 0)));
    add(rec(100, Rec().ii(12, 1).d(a3).d({1, 1, 1}).ii(5, 6).ii(7, 8)));
    // A move-rotate copy: the figure and its path, then the axis of two
    // points, or along a 2D path the centre.
    add(rec(101, Rec().r(p2).r(line).d({0, 0, 0, 0, 0, 1, 1.5}).ii(4, 0)));
    add(rec(101, Rec().r(p2).r(rec(10005, {0, 0, 0, 9})).d({5, 6, 1.5}).ii(4, 0)));
    add(rec(158, Rec().r(line).d({0, 0, 0, 1, 0, 0, 9, 0, 0, 1, 8, 0}).ii(3, 2)));
    for (int32_t code : {104, 108}) add(rec(code, Rec().r(line).d({0, 0, 1, 2.5})));
    add(rec(105, Rec().r(line).d({1, 2, 3, 0, 1, 0})));
    add(rec(106, Rec().r(line).d({1, 2})));
    add(rec(107, Rec().r(line).d({1, 0, 0, 1, 2})));
    add(rec(109, Rec().r(line).d({1, 0, 0, 0, 0, 1, 1, 2, 3})));
    for (int32_t code : {110, 131}) add(rec(code, Rec().ii(1, 2).ii(3, 4)));
    add(rec(112, Rec().iF(1, 0.5f).ff(0.25f, 1).d({0.75})));
    add(rec(115, Rec().r(line).ii(5, 6)));
    for (int32_t code : {116, 123}) add(rec(code, Rec().r(line).d({1.25})));
    for (int32_t code : {117, 118}) add(rec(code, Rec().d(a3).d({2, 3, 0.5, -0.5})));
    for (int32_t code : {119, 120}) add(rec(code, Rec().d(a3).d({4, 0.25, 0.75, 0.01})));
    for (int32_t code : {121, 122}) add(rec(code, Rec().d(a3).d({2, 3, 0.5, 0.25, 0.1, 0.2})));
    add(rec(124, {5, 0, 0, 0, 0, 0, 5, 0, 0, 1, 6}));
    add(rec(127, Rec().r(line).d({2.5})));
    // Hatchings: a boundary, the placement, then line families each with
    // its own record.
    add(rec(130, Rec().ii(0, 1).r(face).d({0, 0, 0, 1, 0, 0}).ff(1, 2).d({0.5, 0, 0, 0, 3}).fi(0.13f, 0).r(line)));
    // Two line families follow the placement, at angle 0 and at a quarter turn, and each ends in a
    // record of a different kind, a line and then an arc.
    add(rec(136, Rec()
                     .ii(3, 1)
                     .r(face)
                     .d({0, 0, 0, 1, 0, 0})
                     .ff(1, 1)
                     .d({0, 0, 0, 0, 3})
                     .fi(0.13f, 0)
                     .r(line)
                     .d({1.5707963267948966, 1, 1, 0, 4})
                     .fi(0.25f, 0)
                     .r(arc)));
    add(rec(132, Rec().ii(7, bytes3).r(line).r(line).d({2, 0.5, 0.25})));
    add(rec(134, Rec().ii(12, 0).r(line).d({0, 0, 0, 1, 0, 0, 2})));
    // A set member: its base figure, its normal, then a pitch member entry.
    add(rec(133, Rec().r(line).d({0, 0, 1}).r(rec(132, Rec().ii(7, bytes3).r(arc).d({2, 0.5, 0.25})))));
    add(rec(83, Rec().ii(1, 2).d({3.5, 4.5}).d(a3)));
    add(rec(111, Rec()
                     .d(a3)
                     .d({100})
                     .iF(1, 0.5f)
                     .ff(0.25f, 1)
                     .d({0.75})
                     .iF(2, 1)
                     .ff(1, 1)
                     .d({0.5})
                     .iF(3, 0)
                     .ff(0, 0)
                     .d({0.25})
                     .ii(2, 1)
                     .d({0.5, 2, 1, 0.5, 0.25})
                     .ii(9, 0)));
    add(rec(135, Rec().ii(2, 1).ii(1, 0).ii(7, 8)));
    add(rec(140, Rec().r(line).d(a3).r(style).d({0, 0, 0, 1, 0, 0, 0, 1, 0}).r(item3).r(item3)));
    add(rec(141, Rec().r(line).d(a3).r(style).d({0, 0, 0}).ii(1, 2).r(arc).r(line).ii(1, 0).d({45})));
    for (int32_t code : {142, 143})
        add(rec(code, Rec().r(line).d(a3).d({2.5}).iF(1, 0.5f).fi(0.25f, 2).d({0, 1, 0}).r(arc).ii(1, 0).d({5})));
    add(rec(145, Rec().ii(3, 0)));
    add(rec(146, Rec().r(line).ii(2, 5).ii(6, 0)));
    add(rec(148, Rec().ii(5, 0).d({1, 2, 3}).r(line)));
    add(rec(149, Rec().r(line).ii(bytes3, 2).bytes("AB")));
    add(rec(154, Rec().d({0, 1, 0, 1, 0, 0}).r(line)));
    add(rec(189, Rec().ii(1, 2).ii(3, 4).ii(5, 6).ii(7, 8)));
    for (int32_t code : {191, 194, 210}) add(rec(code, Rec().d(a3).d({1, 2, 3, 4, 5})));
    // Polyfaces of triangles and of faces of varying size.
    const Rec vertices = rec(214, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Nine coordinates make three vertices. The pair (6, 3) announces six indices, three to a
    // face, so the numbers read as the triangles 1 2 3 and 1 3 2.
    add(rec(213, Rec().r(vertices).ii(6, 3).ii(1, 2).ii(3, 1).ii(3, 2)));
    // With 0 as the second half each face begins with its own size: 3 then 1 2 3, and -4 then 1 2
    // 3 3. That is 1 + 3 + 1 + 4 = 9 numbers, the count in the first pair; the last half word is
    // filler.
    add(rec(213, Rec().r(vertices).ii(9, 0).ii(3, 1).ii(2, 3).ii(-4, 1).ii(2, 3).ii(3, 0)));
    add(rec(216, Rec().d({1, 2, 3}).ii(rgba, 0)));
    add(rec(217, Rec().d({1, 2, 3, 1, 0, 0}).ii(rgba, 0)));
    // 2D forms.
    add(p2);
    for (int32_t code : {10004, 10005, 10006, 10008}) add(rec(code, {0, 0, 1, 0, 1, 1}));
    // The 2D circle has no normal and two coordinates per point: start 4,2, centre 1,2, radius 3
    // and roughness make 6 values where the 3D form has 11.
    add(rec(10010, {4, 2, 1, 2, 3, 0.5}));
    add(rec(10011, {1, 0, 0, 1, 0, 0, 1, 0.5}));
    add(rec(10012, {1, 0, 0, 0, 2, 1, 1, 0, 0.5}));
    add(rec(10013, {1, 0, 0, 1, 0, 0, 2, 1, 1, 0, 0.5}));
    add(rec(10014, {0, 0, 0.5, 0.5, 1, 0, 1, 0.5}));
    for (int32_t code : {10016, 10017}) add(rec(code, Rec().d({0.01}).ii(4, 0).d({0, 0, 1, 1, 2, 0, 3, 1})));
    add(rec(10029, Rec().r(p2).d({4, 5, 6.5, 0.5})));
    add(rec(10035, Rec().r(p2).r(p2)));
    add(rec(10042, Rec().d({1, 2, 0, 1, 1, 0}).ii(1, 2).iF(3, 2.5f).ff(1.5f, 0.25f).ii(0, 3).bytes("ABC")));
    add(rec(10044, Rec().r(p2).d(a2).d({10, 5}).ii(bytes3, 2).bytes("AB")));
    add(rec(10046, Rec().ii(0x00000100, 0x40600000).ii(0x40400000, 0x3f000000).ii(0, 0).ii(0, 4).bytes("Mogu")));
    add(rec(10047, Rec().r(p2).d(a2).ii(0, 2).bytes("AB")));
    add(rec(10050, Rec().ii(100, 50).ii(0, 0).r(rec(43, Rec().ii(7, 2).bytes("xy"))).d(a2).ii(9, 10)));
    add(rec(10051, Rec().ii(100, 50).d(a2).ii(9, 10)));
    add(rec(10105, Rec().r(p2).d({1, 2})));
    add(rec(10158, Rec().r(p2).d({0, 0, 1, 0, 9, 0, 1, 8}).ii(3, 2)));
    add(rec(10100, Rec().ii(12, 1).d(a2).d({1, 1}).ii(5, 6)));
    // The same code in its other form: with 2 in the second half of the first word, two doubles
    // stand where the record above has an integer pair.
    add(rec(10100, Rec().ii(12, 2).d(a2).d({1, 1}).d({0.5, 2.5})));
    add(rec(10107, Rec().r(p2).d({1, 0, 1, 2})));
    add(rec(10115, Rec().r(p2).ii(5, 6)));
    add(rec(10124, {5, 0, 0, 0, 5, 6}));
    add(rec(10130, Rec().ii(0, 1).r(p2).d({0, 0, 1, 0}).ff(1, 1).d({0.5, 0, 0, 0, 3}).fi(0.13f, 0).r(p2)));
    add(rec(10136, Rec().ii(3, 1).r(p2).d({0, 0, 1, 0}).ff(1, 1).d({0, 0, 0, 0, 3}).fi(0.13f, 0).r(p2)));
    add(rec(10131, Rec().ii(1, 2)));
    add(rec(10132, Rec().ii(7, bytes3).r(p2).r(p2).d({2, 0.5, 0.25})));
    add(rec(10134, Rec().ii(12, 0).r(p2).d({0, 0, 1, 0, 2})));
    add(rec(10140, Rec().r(p2).d(a2).r(style).d({0, 0, 1, 0, 0, 1}).r(item2)));
    add(rec(10141, Rec().r(p2).d(a2).r(style).d({0, 0}).ii(1, 2).r(p2).r(p2).ii(1, 0).d({45})));
    for (int32_t code : {10142, 10143})
        add(rec(code, Rec().r(p2).d(a2).d({2.5}).iF(1, 0.5f).fi(0.25f, 2).d({0, 1}).r(p2).ii(1, 0).d({5})));
    add(rec(10146, Rec().r(p2).ii(2, 5).ii(6, 0)));
    add(rec(10148, Rec().ii(5, 0).d({1, 2}).r(p2)));
    add(rec(10149, Rec().r(p2).ii(bytes3, 2).bytes("AB")));
    return out;
}

// The words of a stream compared record by record, so that a record that
// does not come back is named by its code.
void expectSameStream(const std::vector<double>& back, const std::vector<double>& want)
{
    // Stops at the first difference. Once a record comes back longer or shorter, the words after
    // it are shifted, and reporting them too would hide the cause.
    for (size_t i = 0; i < want.size() && i < back.size(); ++i) {
        if (!sameWord(back[i], want[i])) {
            size_t head = 0;
            // Walks the expected stream from head to head up to the differing word. With records
            // of 7 and 3 words and a difference at word 8, it stops at head 7. Nested heads are
            // skipped, so the outermost record is named.
            for (size_t q = 0; q <= i && q < want.size(); q += 1 + static_cast<size_t>(std::max(hi(want[q]), 0)))
                head = q;
            ADD_FAILURE() << "record " << lo(want[head]) << " at word " << head << ", word " << i << ": " << lo(back[i])
                          << "," << hi(back[i]) << " for " << lo(want[i]) << "," << hi(want[i]);
            return;
        }
    }
    // Reached when the common part agrees, so a failure here means that words are missing at the
    // end or that extra ones follow.
    EXPECT_EQ(back.size(), want.size());
}

// A stream of one record of every code the writer renders, and the golden
// structure records, reads back equal in every form the writer gives it:
// tabs and name comments on and off, Shift-JIS and UTF-8.
TEST_F(Cetin, AStreamOfEveryCodeComesBackInEveryForm)
{
    std::vector<double> stream, want;
    for (const auto& [record, back] : everyElementCode()) {
        stream.insert(stream.end(), record.v.begin(), record.v.end());
        // An empty second half stands for the record itself, so the expectation is taken from
        // there.
        const Rec& expected = back.v.empty() ? record : back;
        want.insert(want.end(), expected.v.begin(), expected.v.end());
    }
    const std::string bytes = slurp(std::string(KV_QVT_GOLDEN) + "/control-records.qvb");
    std::vector<double> control(bytes.size() / 8);
    std::memcpy(control.data(), bytes.data(), control.size() * 8);
    stream.insert(stream.end(), control.begin(), control.end());
    // The golden control words need the adjusted form, since some of them do not come back exactly
    // as stored.
    const std::vector<double> controlBack = asReadBack(control);
    want.insert(want.end(), controlBack.begin(), controlBack.end());
    for (int utf8 = 0; utf8 < 2; ++utf8) {
        for (int mode = 0; mode < 2; ++mode) {
            SCOPED_TRACE((utf8 ? "UTF-8, " : "Shift-JIS, ") + std::string(mode ? "tabs and names" : "plain"));
            // Switches the writer to UTF-8 and back around the one render call. TearDown restores
            // the reader's encoding but does not call this, so leaving it on could reach later
            // tests.
            m_cdosparam(1, utf8);
            const std::string text = render(stream, mode, mode);
            m_cdosparam(1, 0);
            // The reader has to be told the form just written: 3 for UTF-8, 0 for Shift-JIS.
            kv::qvf::qvtSetEncoding(utf8 ? 3 : 0);
            std::vector<double> back;
            ASSERT_EQ(readAll(text, &back), 0);
            expectSameStream(back, want);
        }
    }
}

// Under a text attribute with bit 3 the writer's UTF-8 text of texts of one
// or more lines reads back as the UTF-16 texts the records held.
TEST_F(Cetin, Utf16TextsUnderTextAttributeBit3ComeBackFromUtf8)
{
    // Takes the bytes of the 16-bit units in memory order, two per unit: the two-character text
    // has 4 bytes, and the one with a line break has 5 units and so 10 bytes.
    auto utf16 = [](const std::u16string& s) {
        return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
    };
    const std::string room = utf16(u"部屋"), lines = utf16(u"部屋\r\n壁");
    const Rec line = rec(5, {0, 0, 0, 1, 0, 0});
    const std::initializer_list<double> a3 = {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const auto bytes = [](const std::string& s) { return static_cast<int32_t>(s.size()); };
    // The attribute comes first because it governs the texts after it; its first integer, 8, is
    // bit 3 alone. The lengths given are bytes, not characters.
    const Rec records[] = {
        rec(46, Rec().ii(8, 0x40600000).ii(0x40400000, 0x3f000000).ii(0, 0).ii(0, 4).bytes("Mogu")),
        rec(47, Rec().r(line).d(a3).ii(0, bytes(room)).bytes(room)),
        rec(47, Rec().r(line).d(a3).ii(0, bytes(lines)).bytes(lines)),
        rec(44, Rec().r(line).d(a3).d({10, 5}).ii(0x030201, bytes(lines)).bytes(lines)),
        rec(149, Rec().r(line).ii(0x030201, bytes(room)).bytes(room)),
    };
    // The attribute holds for the figure it is read in: one set.
    Rec figure;
    for (const Rec& r : records) figure.r(r);
    // The stream is thus a single record of code 35, and one read returns attribute and texts
    // together.
    const std::vector<double> stream = rec(35, figure).v;
    for (int mode = 0; mode < 2; ++mode) {
        m_cdosparam(1, 1);
        const std::string text = render(stream, mode, mode);
        m_cdosparam(1, 0);
        SCOPED_TRACE(text);
        kv::qvf::qvtSetEncoding(3);
        std::vector<double> back;
        ASSERT_EQ(readAll(text, &back), 0);
        expectSameStream(back, stream);
    }
}
#endif

#ifdef KV_CL_SOURCE
// The labels of a Shift-JIS text that the program "CETIN" does not bind:
// each line's first word, up to a blank or a full-width blank.
std::set<std::string> unboundLabels(const std::string& sjis)
{
    // Built once, on the first call. A source line counts if its first word is CETIN, and its
    // second word is the label, converted to Shift-JIS so that it compares byte for byte with the
    // text.
    static const std::set<std::string> bound = [] {
        std::set<std::string> out;
        std::istringstream source(slurp(KV_CL_SOURCE));
        for (std::string line; std::getline(source, line);) {
            std::istringstream words(line);
            std::string program, label;
            if (words >> program >> label && program == "CETIN") out.insert(kv::codepage::utf8ToSjis(label));
        }
        return out;
    }();
    // Guards against a source that could not be opened or changed its layout: the set would be
    // nearly empty, and this names the cause ahead of a long list of labels.
    EXPECT_GT(bound.size(), 100u);
    std::set<std::string> out;
    std::istringstream text(sjis);
    for (std::string line; std::getline(text, line);) {
        size_t from = line.find_first_not_of('\t'), to = from;
        if (from == std::string::npos) continue;
        while (to < line.size() && line[to] != ' ' && line[to] != '\r') {
            // The two bytes of a full-width blank also end a label, because the writer may follow
            // a label with one.
            if (line.compare(to, 2, "\x81\x40") == 0) break;
            // Double-byte characters are stepped over whole. Byte by byte, a trail byte 0x81
            // followed by @ would look like a full-width blank and cut the label short.
            to += m_aaachk(&line[to]) == 3 ? 2 : 1;
        }
        const std::string label = line.substr(from, to - from);
        // Closing braces are structure and not commands, so they are not looked up.
        if (!label.empty() && label[0] != '}' && !bound.count(label)) out.insert(label);
    }
    return out;
}

// Every label of the writer's golden texts and of its text of every code
// is a command of the program "CETIN"; a label left unbound is named.
TEST_F(Cetin, EveryLabelOfTheWritersTextIsBound)
{
    std::vector<std::pair<std::string, std::string>> texts;
    // The Shift-JIS golden files alone are listed, because the labels are split and compared in
    // that encoding.
    for (const char* name : {"control-records.qvt", "element-records.qvt"})
        texts.push_back({name, slurp(std::string(KV_QVT_GOLDEN) + "/" + name)});
    std::vector<double> stream;
    for (const auto& [record, back] : everyElementCode()) stream.insert(stream.end(), record.v.begin(), record.v.end());
    // Rendered with tabs and name comments on, so the label search has to cope with indented lines
    // too.
    texts.push_back({"every code", render(stream, 1, 1)});
    for (const auto& [name, text] : texts)
        for (const std::string& label : unboundLabels(text))
            ADD_FAILURE() << name << ": " << kv::codepage::sjisToUtf8(label);
}
#endif

}  // namespace cetin_test

namespace cetin_test {

// Texts longer than the command language holds (256 bytes), texts with a
// double quote, and lines longer than 1,024 bytes up to the longest line
// the writer writes come back whole, with their double-byte characters and
// (where the writer doubles them) their single quotes, from Shift-JIS and
// from UTF-8 files.
TEST_F(Cetin, LongTextsComeBackWhole)
{
    const std::string line = "漢字 'quoted' 5\" " + std::string(240, 'a');
    // Lengths on both sides of the 256-byte and 1,024-byte marks, so that a text just under, at or
    // over a limit takes its own path.
    for (const size_t n : {12u, 250u, 256u, 1023u, 1030u, 2000u, 4000u}) {
        std::string t;
        while (t.size() < n) t += line;
        // The loop overshoots by up to one copy of the line; this cuts the text to exactly n
        // bytes.
        t.resize(n);
        if (static_cast<unsigned char>(t.back()) >= 0x80) t.back() = 'z';  // no lead byte cut in two
        const int32_t bytes = static_cast<int32_t>(t.size());
        // A text content is written as stored: its quotes are not doubled.
        std::string stored = t;
        // One byte replaces one byte, so the length taken above holds for this copy as well.
        std::replace(stored.begin(), stored.end(), '\'', '"');
        // The same text in two places: as a content behind (7, bytes), with its single quotes
        // replaced, and as a text figure with a nested line and axes, where they stay.
        const std::vector<Rec> records = {
            rec(43, Rec().ii(7, bytes).bytes(stored)),
            rec(47, Rec().r(rec(5, {0, 0, 0, 1, 0, 0})).d({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}).ii(0, bytes).bytes(t))};
        for (const Rec& r : records) {
            for (int utf8 = 0; utf8 < 2; ++utf8) {
                SCOPED_TRACE(std::to_string(n) + " bytes, record " + std::to_string(lo(r.v[0])) +
                             (utf8 ? ", UTF-8" : ", Shift-JIS"));
                // Only the writing is done under this setting; it is back at 0 before the text is
                // read.
                m_cdosparam(1, utf8);
                const std::string text = render(r.v, 0, 0);
                m_cdosparam(1, 0);
                kv::qvf::qvtSetEncoding(utf8 ? 3 : 0);
                std::vector<double> back;
                ASSERT_EQ(readAll(text, &back), 0);
                kv::qvf::qvtSetEncoding(0);
                expectSameStream(back, r.v);
            }
        }
    }
}

}  // namespace cetin_test
