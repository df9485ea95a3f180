// The QVT text reader through the shipped program store: lines cut by the
// program "CETIN" and assembled into the words the writer's text came from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
        // A text attribute: four bytes, singles, a font name.
        {word(46, 5), word(0x00000100, 0x40600000), word(0x40400000, 0x3f000000), word(0, 0), word(0, 4),
         word(0x746f674d, 0)},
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

}  // namespace cetin_test
