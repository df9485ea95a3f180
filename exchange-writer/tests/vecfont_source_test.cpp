// The text description of a stroke font: glyph blocks, copies, the width of
// half- and full-width characters in font units, and every refusal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../tools/fontsource.h"

namespace {

std::string utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

int32_t doublesOf(double head)
{
    int32_t words[2];
    std::memcpy(words, &head, sizeof words);
    return words[1];
}

TEST(FontSource, BlocksCopiesAndFontUnits)
{
    const auto glyphs = fontsource::parse(utf8(u8"# a comment\n"
                                               u8"@ A\n"
                                               u8"  0 200 500 1000 1000 200\n"
                                               u8"\n"
                                               u8"250 600 750 600\n"
                                               u8"@ U+0020\n"
                                               u8"@ ア\n"
                                               u8"use A\n"
                                               u8"@ ｱ\n"
                                               u8"use ア 0.5 0.5 100 0\n"
                                               u8"@ #\n"
                                               u8"500 500\n"
                                               u8"@ missing\n"
                                               u8"0 0 1000 0\n"));
    ASSERT_EQ(glyphs.size(), 6u);
    EXPECT_EQ(glyphs[0].bytes, "A");
    EXPECT_EQ(glyphs[1].bytes, " ");
    EXPECT_EQ(glyphs[2].bytes, "\x83\x41");   // katakana A, double-byte
    EXPECT_EQ(glyphs[3].bytes, "\xB1");       // half-width katakana A
    EXPECT_EQ(glyphs[4].bytes, "#");
    EXPECT_EQ(glyphs[5].bytes, std::string(1, '\0'));  // the missing-glyph slot, code 0
    EXPECT_TRUE(glyphs[1].strokes.empty());
    ASSERT_EQ(glyphs[3].strokes.size(), 2u);
    EXPECT_DOUBLE_EQ(glyphs[3].strokes[0][1].x, 350);   // 500 * 0.5 + 100
    EXPECT_DOUBLE_EQ(glyphs[3].strokes[0][1].y, 500);

    // A: half-width, so x 1000 is half an em (31.5) and y 1000 a whole one (63).
    const auto a = fontsource::glyphData(glyphs[0]);
    ASSERT_EQ(a.size(), 1u + 6 + 1 + 4);
    EXPECT_EQ(doublesOf(a[0]), 6);
    EXPECT_DOUBLE_EQ(a[3], 15.75);
    EXPECT_DOUBLE_EQ(a[4], 63);
    EXPECT_DOUBLE_EQ(a[5], 31.5);
    EXPECT_EQ(doublesOf(a[7]), 4);
    // The same strokes under a full-width character span the whole em.
    const auto ka = fontsource::glyphData(glyphs[2]);
    EXPECT_DOUBLE_EQ(ka[5], 63);
    EXPECT_DOUBLE_EQ(ka[6], 12.6);
    // A dot is a stroke of one point.
    const auto dot = fontsource::glyphData(glyphs[4]);
    ASSERT_EQ(dot.size(), 3u);
    EXPECT_EQ(doublesOf(dot[0]), 2);
    // A blank is one stroke of no points, so that the font holds it.
    const auto blank = fontsource::glyphData(glyphs[1]);
    ASSERT_EQ(blank.size(), 1u);
    EXPECT_EQ(doublesOf(blank[0]), 0);
    // The missing glyph is as wide as a full-width character.
    const auto box = fontsource::glyphData(glyphs[5]);
    ASSERT_EQ(box.size(), 5u);
    EXPECT_DOUBLE_EQ(box[3], 63);
}

TEST(FontSource, RefusesWithTheLineNumber)
{
    struct Case {
        const char8_t* text;
        int line;
    };
    const Case cases[] = {
        {u8"0 0 10 10\n", 1},                      // stroke before any glyph
        {u8"@ A\n0 0 10\n", 2},                    // odd number of coordinates
        {u8"@ A\n0 0 1001 10\n", 2},               // outside the cell
        {u8"@ A\n0 -1 10 10\n", 2},
        {u8"@ A\n0 0 1x 10\n", 2},                 // not a number
        {u8"@ A\n@ B\n\n@ A\n", 4},                // a second glyph for A
        {u8"@ A\nuse B\n", 2},                     // copy of an undefined glyph
        {u8"@ A\nuse A\n", 2},                     // copy of itself
        {u8"@ B\n0 0\n@ A\nuse B 2 2 0 0 1\n", 4}, // wrong number of arguments
        {u8"@ B\n900 900\n@ A\nuse B 2 1 0 0\n", 4},   // the copy leaves the cell
        {u8"@ AB\n", 1},                           // two characters
        {u8"@ é\n", 1},                            // no Shift-JIS form
        {u8"@ U+12G\n", 1},
        {u8"@\n", 1},
    };
    for (const auto& c : cases) {
        try {
            fontsource::parse(utf8(c.text));
            ADD_FAILURE() << utf8(c.text) << " was accepted";
        } catch (const fontsource::SourceError& e) {
            EXPECT_EQ(e.line(), c.line) << utf8(c.text) << ": " << e.what();
        }
    }
}

TEST(FontSource, GlyphLongerThanAReaderFetchesIsRefused)
{
    // One stroke of 499 points is 1 + 998 words; one more point is 1001.
    for (int points : {499, 500}) {
        std::string text = "@ A\n";
        for (int i = 0; i < points; ++i) text += std::to_string(i) + " 0 ";
        const auto glyphs = fontsource::parse(text + "\n");
        if (points == 499) {
            EXPECT_EQ(fontsource::glyphData(glyphs[0]).size(), 999u);
        } else {
            EXPECT_THROW(fontsource::glyphData(glyphs[0]), fontsource::SourceError);
        }
    }
}

}  // namespace
