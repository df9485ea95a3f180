// The stroke font as the build ships it: read the way the program reads it
// (a work copy, mode "I", "INTO"), a glyph for every character of JIS X 0208
// and of the single-byte range, free of strokes that run over one another,
// and every glyph of its descriptions read back as they built it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "../tools/fontsource.h"
#include "hlwaz/codepage.h"
#include "hlwcn/vecfont.h"
#include "kvtest/tempdir.h"

namespace {

class StarterFont : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifndef KV_VECFONT_SHIPPED
        GTEST_SKIP() << "the starter font is not built in this configuration";
#else
        m_adinit();
        m_a1SetSlotCount(200);
        m_a2sdbver(1);
        const std::string font = dir.file("kanji12.vfd"), work = dir.file("kanji12.wrk");
        std::filesystem::copy_file(KV_VECFONT_SHIPPED, font);
        std::ofstream(work, std::ios::binary);
        ASSERT_EQ(m_befopn(font.c_str(), work.c_str(), "I", "INTO"), 0);
#endif
    }
    void TearDown() override
    {
        m_befcls(0, 1);
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
    }
    static std::vector<double> fetch(const std::string& character)
    {
        std::vector<double> out(1000);
        int32_t count = -1;
        EXPECT_EQ(m_bemget(character.c_str(), out.data(), 1000, &count), 0);
        out.resize(size_t(count));
        return out;
    }
    static int32_t doubles(double head)
    {
        int32_t w[2];
        std::memcpy(w, &head, sizeof w);
        return w[1];
    }

    kvtest::TempDir dir;
};

TEST_F(StarterFont, LetterAInFontUnits)
{
    // "150 200 500 900 850 200" and "300 500 700 500" in the 0..1000 cell of a
    // half-width character: x * 31.5 / 1000, y * 63 / 1000.
    const std::vector<double> want = {0, 4.725, 12.6, 15.75, 56.7, 26.775, 12.6,
                                      0, 9.45, 31.5, 22.05, 31.5};
    const auto a = fetch("A");
    ASSERT_EQ(a.size(), want.size());
    EXPECT_EQ(doubles(a[0]), 6);
    EXPECT_EQ(doubles(a[7]), 4);
    for (size_t i : {1u, 2u, 3u, 4u, 5u, 6u, 8u, 9u, 10u, 11u}) EXPECT_NEAR(a[i], want[i], 1e-12) << i;

    // が: the 3 strokes of か (5, 2 and 2 points) and the 2 of ゛ (2 points each).
    const auto ga = fetch("\x82\xAA");
    EXPECT_EQ(ga.size(), 11u + 5 + 5 + 5 + 5);
    // Half-width ｱ is ア at half the width: ア starts at (200, 800).
    const auto ha = fetch("\xB1"), fa = fetch("\x83\x41");
    ASSERT_EQ(ha.size(), fa.size());
    EXPECT_NEAR(ha[1], 6.3, 1e-12);
    EXPECT_NEAR(fa[1], 12.6, 1e-12);
    EXPECT_NEAR(ha[2], fa[2], 1e-12);
    // Blanks are held as one stroke of no points.
    for (const char* blank : {" ", "\x81\x40"}) {
        const auto b = fetch(blank);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(doubles(b[0]), 0);
    }
}

// The Shift-JIS bytes of JIS X 0208 row and cell.
std::string sjisOf(int row, int cell)
{
    const int j1 = row + 0x20, j2 = cell + 0x20;
    const int lead = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
    const int trail = (j1 & 1) ? j2 + (j2 <= 0x5F ? 0x1F : 0x20) : j2 + 0x7E;
    return std::string{char(lead), char(trail)};
}

// Every character of JIS X 0208 (rows 1-8 non-kanji, 16-47 level 1, 48-84
// level 2), as the code page knows them: an unassigned cell reads as ・.
std::vector<std::string> jisX0208()
{
    std::vector<std::string> out;
    const std::string dot = "\xE3\x83\xBB";
    for (int row = 1; row <= 84; ++row) {
        if (row >= 9 && row <= 15) continue;
        for (int cell = 1; cell <= 94; ++cell) {
            const std::string c = sjisOf(row, cell);
            if (kv::codepage::sjisToUtf8(c) != dot || c == "\x81\x45") out.push_back(c);
        }
    }
    return out;
}

TEST_F(StarterFont, EveryCharacterHasCleanStrokes)
{
    std::vector<std::string> chars;
    for (int c = 0x20; c <= 0x7E; ++c) chars.push_back(std::string(1, char(c)));
    for (int c = 0xA1; c <= 0xDF; ++c) chars.push_back(std::string(1, char(c)));
    const auto jis = jisX0208();
    ASSERT_EQ(jis.size(), 6879u);  // 524 non-kanji, 2965 of level 1, 3390 of level 2
    chars.insert(chars.end(), jis.begin(), jis.end());
    // Of the vendor row 13: ① to ⑳, Ⅰ to Ⅹ and the units ㎜ to ㎡.
    for (int t = 0x40; t <= 0x5D; ++t) chars.push_back(std::string{'\x87', char(t)});
    for (int t = 0x6F; t <= 0x75; ++t) chars.push_back(std::string{'\x87', char(t)});
    for (const auto& c : chars) {
        const auto g = fetch(c);
        const std::string name = std::to_string(static_cast<unsigned char>(c[0])) +
                                 (c.size() > 1 ? "/" + std::to_string(static_cast<unsigned char>(c[1])) : "");
        ASSERT_FALSE(g.empty()) << name;
        EXPECT_LE(g.size(), 1000u) << name;
        int32_t overlaps = -1;
        ASSERT_EQ(m_beOverlapCheck(g.data(), static_cast<int32_t>(g.size()), &overlaps), 0);
        EXPECT_EQ(overlaps, 0) << name;
        const bool blank = c == " " || c == "\x81\x40";
        for (size_t i = 0; i < g.size();) {
            const int32_t m = doubles(g[i]);
            ASSERT_TRUE((m >= 2 || (blank && m == 0)) && m % 2 == 0 && i + 1 + size_t(m) <= g.size()) << name;
            for (int32_t k = 1; k <= m; ++k) {
                EXPECT_GE(g[i + size_t(k)], 0.0) << name;
                EXPECT_LE(g[i + size_t(k)], c.size() == 1 && k % 2 == 1 ? 31.5 : 63.0) << name;
            }
            i += 1 + size_t(m);
        }
    }
    // The box drawn for a character the font lacks, at code 0.
    EXPECT_FALSE(fetch(std::string()).empty());
}

TEST_F(StarterFont, KanjiHaveTheirStrokesInWritingOrder)
{
    struct Case {
        const char8_t* character;
        size_t strokes;
    };
    const Case cases[] = {{u8"居", 8}, {u8"間", 12}, {u8"壁", 16}, {u8"梁", 11}, {u8"一", 1}, {u8"鬱", 29}};
    for (const auto& c : cases) {
        const auto g = fetch(kv::codepage::utf8ToSjis(reinterpret_cast<const char*>(c.character)));
        size_t strokes = 0;
        for (size_t i = 0; i < g.size(); i += 1 + size_t(doubles(g[i]))) ++strokes;
        EXPECT_EQ(strokes, c.strokes) << reinterpret_cast<const char*>(c.character);
    }
    // 一 is drawn left to right across the middle of the cell.
    const auto one = fetch("\x88\xea");
    ASSERT_GE(one.size(), 5u);
    const int32_t m = doubles(one[0]);
    EXPECT_LT(one[1], one[size_t(m) - 1]);
    EXPECT_NEAR(one[2], 31.5, 8);
}

#if defined(KV_VECFONT_OWN) && defined(KV_VECFONT_KANJI)
TEST_F(StarterFont, EveryGlyphOfTheDescriptionsReadsBackAsBuilt)
{
    size_t glyphs = 0;
    for (const char* path : {KV_VECFONT_OWN, KV_VECFONT_KANJI}) {
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const auto& g : fontsource::parse(text)) {
            const auto want = fontsource::glyphData(g);
            const auto got = fetch(g.bytes);
            ASSERT_EQ(got.size(), want.size()) << path << " line " << g.line;
            EXPECT_EQ(std::memcmp(got.data(), want.data(), want.size() * sizeof(double)), 0)
                << path << " line " << g.line;
            ++glyphs;
        }
    }
    EXPECT_GT(glyphs, 6879u);
}
#endif

}  // namespace
