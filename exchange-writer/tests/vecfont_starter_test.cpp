// The starter font as the build ships it: read the way the program reads it
// (a work copy, mode "I", "INTO"), complete for its character ranges, and
// free of strokes that run over one another.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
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
    const auto blank = fetch(" ");   // a blank is held as one stroke of no points
    ASSERT_EQ(blank.size(), 1u);
    EXPECT_EQ(doubles(blank[0]), 0);
}

TEST_F(StarterFont, EveryCharacterOfItsRangesHasCleanStrokes)
{
    std::vector<std::string> chars;
    for (int c = 0x21; c <= 0x7E; ++c) chars.push_back(std::string(1, char(c)));
    for (int c = 0xA1; c <= 0xDF; ++c) chars.push_back(std::string(1, char(c)));
    for (int t = 0x9F; t <= 0xF1; ++t) chars.push_back(std::string{'\x82', char(t)});       // ぁ..ん
    for (int t = 0x40; t <= 0x96; ++t)
        if (t != 0x7F) chars.push_back(std::string{'\x83', char(t)});                       // ァ..ヶ
    ASSERT_EQ(chars.size(), 94u + 63 + 83 + 86);
    for (const auto& c : chars) {
        const auto g = fetch(c);
        const std::string name = std::to_string(static_cast<unsigned char>(c[0])) +
                                 (c.size() > 1 ? "/" + std::to_string(static_cast<unsigned char>(c[1])) : "");
        ASSERT_FALSE(g.empty()) << name;
        EXPECT_LE(g.size(), 1000u) << name;
        int32_t overlaps = -1;
        ASSERT_EQ(m_beOverlapCheck(g.data(), static_cast<int32_t>(g.size()), &overlaps), 0);
        EXPECT_EQ(overlaps, 0) << name;
        for (size_t i = 0; i < g.size();) {
            const int32_t m = doubles(g[i]);
            ASSERT_TRUE(m >= 2 && m % 2 == 0 && i + 1 + size_t(m) <= g.size()) << name;
            for (int32_t k = 1; k <= m; ++k) {
                EXPECT_GE(g[i + size_t(k)], 0.0) << name;
                EXPECT_LE(g[i + size_t(k)], c.size() == 1 && k % 2 == 1 ? 31.5 : 63.0) << name;
            }
            i += 1 + size_t(m);
        }
    }
}

}  // namespace
