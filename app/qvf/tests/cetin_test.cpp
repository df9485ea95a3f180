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
#include "hlwaz/status.h"
#include "hlwcn/qvt.h"
#include "qvf/qvtread.h"

namespace cetin_test {

double word(int32_t a, int32_t b)
{
    const int32_t h[2] = {a, b};
    double w;
    std::memcpy(&w, h, 8);
    return w;
}

int32_t lo(double w)
{
    int32_t h[2];
    std::memcpy(h, &w, 8);
    return h[0];
}

int32_t hi(double w)
{
    int32_t h[2];
    std::memcpy(h, &w, 8);
    return h[1];
}

std::string utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class Cetin : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        acResetLevels();
        acResetProgramStack();
        ASSERT_EQ(acLoadProgramStore(KV_CL_SHIPPED_STORE, -1), 0);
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
        text_ = text;
        FILE* f = fmemopen(text_.data(), text_.size(), "r");
        files_.push_back(f);
        return f;
    }
    ~Cetin() override
    {
        for (FILE* f : files_)
            if (f) std::fclose(f);
    }

    // Every record of text (calls until count 0); the first failing status.
    int32_t readAll(const std::string& text, std::vector<double>* words, int32_t capacity = 100000)
    {
        FILE* f = stream(text);
        std::vector<double> area(static_cast<size_t>(capacity));
        for (int guard = 0; guard < 10000; ++guard) {
            int32_t got = -1;
            const int32_t r = CETIN(f, area.data(), capacity, &got);
            if (r != 0) return r;
            if (got == 0) return 0;
            words->insert(words->end(), area.begin(), area.begin() + got);
        }
        return -1;
    }

    std::string text_;
    std::vector<FILE*> files_;
};

std::string render(const std::vector<double>& words, int tabs, int comments)
{
    m_cdtini(tabs, comments);
    char* buffer = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buffer, &size);
    const int32_t rc = m_cdtout(f, words.data(), static_cast<int32_t>(words.size()));
    std::fclose(f);
    std::string out(buffer, size);
    std::free(buffer);
    m_cdtini(0, 0);
    EXPECT_EQ(rc, 0);
    return out;
}

TEST_F(Cetin, TwoTopLevelRecordsComeOnePerCallThenTheEnd)
{
    FILE* f = stream("PMT 5{\n\t点 0,0,0\n\t点 10,0,0\n}\n// a comment\nPMT 3{\n点 1,2,3\n点v 0,0,1\n}\n");
    std::vector<double> area(100);
    int32_t got = -1;
    ASSERT_EQ(CETIN(f, area.data(), 100, &got), 0);
    ASSERT_EQ(got, 7);
    EXPECT_EQ(lo(area[0]), 5);
    EXPECT_EQ(hi(area[0]), 6);
    EXPECT_EQ(area[4], 10.0);
    ASSERT_EQ(CETIN(f, area.data(), 100, &got), 0);
    ASSERT_EQ(got, 7);
    EXPECT_EQ(lo(area[0]), 3);
    EXPECT_EQ(area[6], 1.0);
    ASSERT_EQ(CETIN(f, area.data(), 100, &got), 0);
    EXPECT_EQ(got, 0);
}

TEST_F(Cetin, AnEmptyFileOrOnlyCommentsEndsAtOnce)
{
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
    for (int i = 0; i < 13; ++i) deep += "PMT 35{\n";
    for (int i = 0; i < 13; ++i) deep += "}\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"the file ends inside a record", "PMT 5{\n点 0,0,0\n"},
        {"13 nested records", deep},
        {"a record behind a top-level close", "PMT 5{ }PMT 5{\n}\n"},
        {"a coordinate that is not finite", "PMT 5{\n点 INF,0,0\n点 1,0,0\n}\n"},
        {"two values where three are needed", "PMT 5{\n点 1,2\n}\n"},
        {"a circle with start and centre only", "PMT 10{\n始点 5,0,0\n中心点 0,0,0\n}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> words;
        EXPECT_EQ(readAll(c.text, &words), 2000);
    }
}

TEST_F(Cetin, ACircleGetsItsStartNormalAndRoughness)
{
    std::vector<double> w;
    ASSERT_EQ(readAll("PMT 10{\n中心点 1,2,3\n半径 4\n}\n", &w), 0);
    ASSERT_EQ(w.size(), 12u);
    EXPECT_EQ(lo(w[0]), 10);
    EXPECT_EQ(hi(w[0]), 11);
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
    EXPECT_EQ(CETIN(f, area.data(), 100, &got), 1);
    EXPECT_GT(std::ftell(f), 0);
    std::fseek(f, 0, SEEK_SET);
    ASSERT_EQ(CETIN(f, area.data(), 1000, &got), 0);
    EXPECT_EQ(got, 901);
    EXPECT_EQ(area[898], 299.0);
}

TEST_F(Cetin, Utf8LinesAreReadAsShiftJis)
{
    kv::qvf::qvtSetEncoding(3);
    std::vector<double> w;
    ASSERT_EQ(readAll(utf8(u8"PMT 3{\n点 1,2,3\n点v 0,0,1\n}\n"), &w), 0);
    ASSERT_EQ(w.size(), 7u);
    const std::vector<double> want = {word(3, 6), 1, 2, 3, 0, 0, 1};
    EXPECT_EQ(std::memcmp(w.data(), want.data(), 7 * 8), 0);
    // With a byte-order mark the mark goes.
    kv::qvf::qvtSetEncoding(2);
    w.clear();
    ASSERT_EQ(readAll("\xEF\xBB\xBF" + utf8(u8"PMT 3{\n点 1,2,3\n点v 0,0,1\n}\n"), &w), 0);
    EXPECT_EQ(w.size(), 7u);
}

// The writer's own text for point lists and circles reads back bit for bit.
TEST_F(Cetin, WriterTextComesBack)
{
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
        for (int mode = 0; mode < 2; ++mode) {
            const std::string text = render(words, mode, mode);
            SCOPED_TRACE(text);
            std::vector<double> back;
            ASSERT_EQ(readAll(text, &back), 0);
            ASSERT_EQ(back.size(), words.size());
            EXPECT_EQ(std::memcmp(back.data(), words.data(), 8), 0);
            // Packed words bit for bit; doubles printed with 16 digits within their rounding.
            for (size_t i = 1; i < words.size(); ++i)
                if (std::memcmp(&back[i], &words[i], 8) != 0)
                    EXPECT_NEAR(back[i], words[i], 1e-15 * std::abs(words[i])) << i;
        }
    }
}

#ifdef KV_QVT_GOLDEN
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Words equal bit for bit, or as printed reals read back: doubles within
// 1e-15 relative, a word of two singles within 1e-7 each.
bool sameWord(double a, double b)
{
    if (std::memcmp(&a, &b, 8) == 0) return true;
    if (std::isfinite(a) && std::isfinite(b) && std::fabs(a - b) <= 1e-15 * std::max(std::fabs(a), std::fabs(b)))
        return true;
    float fa[2], fb[2];
    std::memcpy(fa, &a, 8);
    std::memcpy(fb, &b, 8);
    for (int i = 0; i < 2; ++i) {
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
        const size_t next = std::min(in.size(), p + 1 + static_cast<size_t>(std::max(count, 0)));
        if (code == 39999) {
            out.push_back(word(code, 0));
            p = next;
            continue;
        }
        if (code == 30104 && count >= 1) {
            std::vector<double> figure;
            for (size_t q = p + 2; q < next;) {
                const int32_t inner = lo(in[q]), n = hi(in[q]);
                const size_t after = std::min(next, q + 1 + static_cast<size_t>(std::max(n, 0)));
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
            out.push_back(word(code, words + 1));
            out.push_back(word(lo(in[p + 1]), words));
            out.insert(out.end(), figure.begin(), figure.end());
            p = next;
            continue;
        }
        const size_t at = out.size();
        out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(p),
                   in.begin() + static_cast<std::ptrdiff_t>(next));
        if (code == 30017 && count >= 2) out[at + 2] = word(lo(out[at + 2]), count - 2);
        if (code == 30035 && count >= 2) {
            const int32_t bytes = lo(out[at + 2]);
            auto* text = reinterpret_cast<char*>(&out[at + 3]);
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
    for (const Golden& g : {Golden{"control-records.qvt", "control-records.qvb", 0},
                            Golden{"control-records-utf8.qvt", "control-records.qvb", 3},
                            Golden{"element-records.qvt", "element-records.qvb", 0}}) {
        SCOPED_TRACE(g.text);
        kv::qvf::qvtSetEncoding(g.encoding);
        const std::string bytes = slurp(std::string(KV_QVT_GOLDEN) + "/" + g.binary);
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

double wordF(int32_t a, float b)
{
    double w;
    std::memcpy(&w, &a, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &b, 4);
    return w;
}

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
    auto with = [&](int32_t code, std::vector<double> fields, bool axesFirst = true) {
        std::vector<double> r = axesFirst ? axes : std::vector<double>{};
        r.insert(r.end(), fields.begin(), fields.end());
        r.insert(r.begin(), word(code, static_cast<int32_t>(r.size())));
        return r;
    };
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
#endif

#ifdef KV_CL_SOURCE
// Every label of the writer's golden text is a command of the program
// "CETIN"; a label left unbound is named.
TEST_F(Cetin, EveryLabelOfTheWritersTextIsBound)
{
    std::set<std::string> bound;
    std::istringstream source(slurp(KV_CL_SOURCE));
    for (std::string line; std::getline(source, line);) {
        std::istringstream words(line);
        std::string program, label;
        if (words >> program >> label && program == "CETIN") bound.insert(kv::codepage::utf8ToSjis(label));
    }
    ASSERT_GT(bound.size(), 100u);
    for (const char* name : {"control-records.qvt", "element-records.qvt"}) {
        std::istringstream text(slurp(std::string(KV_QVT_GOLDEN) + "/" + name));
        for (std::string line; std::getline(text, line);) {
            const size_t from = line.find_first_not_of('\t');
            if (from == std::string::npos) continue;
            std::string label = line.substr(from, line.find_first_of(" \r", from) - from);
            if (label.empty() || label[0] == '}') continue;
            EXPECT_TRUE(bound.count(label)) << name << ": " << kv::codepage::sjisToUtf8(label);
        }
    }
}
#endif

}  // namespace cetin_test
