// The control sequences of DXF texts against worked examples, in Shift-JIS
// and UTF-16, and the fonts the text styles give.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "dxf/sections.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "dxf/textcodes.h"
#include "dxf_fixture.h"

namespace {

// Runs the text converters on short worked examples, then asks for the fonts that hand-filled
// style entries give. The helpers single, mtext and wide pass the source's own length as the
// capacity, since no code in the examples grows when converted, and keep one more unit in the
// buffer for the closing NUL. The buffer is filled with question marks beforehand, so a missing
// NUL shows where it is checked. The converter tests need no import state; the font tests set it
// up in their fixture.
std::string single(const std::string& s)
{
    std::string out(s.size() + 1, '?');
    int32_t n = -1;
    EXPECT_EQ(bdTextCodeConv(s.data(), static_cast<int32_t>(s.size()), out.data(), static_cast<int32_t>(s.size()), &n),
              0);
    EXPECT_EQ(out[static_cast<size_t>(n)], '\0');
    return out.substr(0, static_cast<size_t>(n));
}

// Both results start at -1, so a flag of 0 was written by the converter and is not left over. The
// flag is 1 when a complete \U+ code had to stay in the text.
std::string mtext(const std::string& s, int32_t* unknown = nullptr)
{
    std::string out(s.size() + 1, '?');
    int32_t n = -1, flag = -1;
    EXPECT_EQ(
        bdMTextConv(s.data(), static_cast<int32_t>(s.size()), out.data(), static_cast<int32_t>(s.size()), &n, &flag),
        0);
    if (unknown) *unknown = flag;
    return out.substr(0, static_cast<size_t>(n));
}

// The wide converters take and return lengths in bytes, two to a unit, so the result is halved
// before it is used as an index.
std::u16string wide(const std::u16string& s, bool isMText)
{
    std::u16string out(s.size() + 1, u'?');
    int32_t n = -1;
    const auto bytes = static_cast<int32_t>(2 * s.size());
    const int32_t r = isMText ? bdMTextConvW(s.data(), bytes, out.data(), bytes, &n)
                              : bdTextCodeConvW(s.data(), bytes, out.data(), bytes, &n);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(n % 2, 0);
    EXPECT_EQ(out[static_cast<size_t>(n / 2)], u'\0');
    return out.substr(0, static_cast<size_t>(n / 2));
}

// φ ° ± ％ and 表 in Shift-JIS.
const std::string kPhi = "\x83\xd3", kDegree = "\x81\x8b", kPercent = "\x81\x93", kTable = "\x95\x5c";

// Codes are taken in either case, and anything incomplete or unknown stays as written. A NUL ends
// the text even when the length given goes on: the last row passes 5 bytes and gets one back.
TEST(DxfTextCodes, SingleLineTextsTakeTheirSymbolsAndKeepWhatStartsNoCode)
{
    const struct {
        std::string in, out;
    } rows[] = {
        {"%%c50", kPhi + "50"},
        {"%%D", kDegree},
        {"%%p1", "\x81\x7d"
                 "1"},
        {"%%%", kPercent},
        {"%%x", "%%x"},
        {"50%%", "50%%"},
        {"^ ", "^"},
        {"^J", "^J"},
        {"\\U+2205", kPhi},
        {"\\U+2260", "\\U+2260"},
        {"\\U+220", "\\U+220"},
        // The trail byte 5C of 表 is no backslash.
        {kTable + "P", kTable + "P"},
        {std::string("a\0%%c", 5), "a"},
    };
    for (const auto& row : rows) EXPECT_EQ(single(row.in), row.out) << row.in;
}

// Formatting codes with a value go up to their semicolon, switches such as \L and \l go alone, and
// \P becomes CR LF. A stack keeps its / or # but loses ^, so 1^2 gives 12. In the row with kTable
// the bytes 5C 50 look like \P but belong to two characters. An incomplete \U+ stays without
// raising the flag.
TEST(DxfTextCodes, MTextLosesItsFormattingAndFlagsCodesLeftUnconverted)
{
    const struct {
        std::string in, out;
        int32_t unknown;
    } rows[] = {
        {"\\fArial;{ABC}\\P\\S1/2;", "ABC\r\n1/2", 0},
        {"\\S1^2;", "12", 0},
        {"\\S1#2", "1#2", 0},
        {"\\H2.5x;word", "word", 0},
        {"\\C1;\\W0.8;\\Q15;\\T1.1;\\A1;x", "x", 0},
        {"a\\~b", "a b", 0},
        {"\\\\", "\\", 0},
        {"\\{", "{", 0},
        {"\\Lword\\l\\Oo\\o", "wordo", 0},
        {"\\N", "\\N", 0},
        {kTable + "P", kTable + "P", 0},
        {"\\U+2205", kPhi, 0},
        {"\\U+2260", "\\U+2260", 1},
        {"%%c\\U+", kPhi + "\\U+", 0},
        {"\\S", "", 0},
        {"end\\", "end\\", 0},
    };
    for (const auto& row : rows) {
        int32_t unknown = -1;
        EXPECT_EQ(mtext(row.in, &unknown), row.out) << row.in;
        EXPECT_EQ(unknown, row.unknown) << row.in;
    }
}

TEST(DxfTextCodes, Utf16TextsTakeTheUnicodeSymbols)
{
    EXPECT_EQ(wide(u"\\U+2260", false), std::u16string(1, char16_t{0x2260}));
    // A code that cannot be taken over becomes a full-width question mark here, whereas the
    // Shift-JIS converters leave the code in the text.
    EXPECT_EQ(wide(u"\\U+00E9", false), std::u16string(1, char16_t{0xff1f}));
    EXPECT_EQ(wide(u"%%c50", false), std::u16string(1, char16_t{0x03c6}) + u"50");
    EXPECT_EQ(wide(u"%%%", false), std::u16string(1, char16_t{0xff05}));
    EXPECT_EQ(wide(u"{\\fMS;A}\\PB", true), u"A\r\nB");
    EXPECT_EQ(wide(u"\\U+03A9\\S3^4;", true), std::u16string(1, char16_t{0x03a9}) + u"34");
}

// The capacity is one unit short: 1023 bytes for 1024, or 1022 for 512 wide units. The preset 77
// and z must survive, so the check has to come before anything is written.
TEST(DxfTextCodes, ASourceLongerThanTheCapacityIsRefusedUntouched)
{
    const std::string source(1024, 'a');
    std::string out(1024, 'z');
    int32_t n = 77, flag = 77;
    EXPECT_EQ(bdMTextConv(source.data(), 1024, out.data(), 1023, &n, &flag), 1);
    EXPECT_EQ(bdTextCodeConv(source.data(), 1024, out.data(), 1023, &n), 1);
    EXPECT_EQ(n, 77);
    EXPECT_EQ(flag, 77);
    EXPECT_EQ(out, std::string(1024, 'z'));
    const std::u16string w(512, u'a');
    std::u16string wout(512, u'z');
    EXPECT_EQ(bdMTextConvW(w.data(), 1024, wout.data(), 1022, &n), 1);
    EXPECT_EQ(n, 77);
    EXPECT_EQ(wout, std::u16string(512, u'z'));
}

// Three styles cover the cases: a TrueType file, a shape font and a vertical style. The state
// points at the fixture's own font map, which is empty at first.
class DxfStyleFonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        dxftest::freshState();
        DxfImportState& st = *bdImportState();
        st.counts.style = 3;
        ASSERT_EQ(bdAllocTables(), 0);
        std::strcpy(st.styles[0].name, "Standard");
        std::strcpy(st.styles[0].font, "MS Mincho.TTF");
        std::strcpy(st.styles[1].name, "SHAPE");
        std::strcpy(st.styles[1].font, "romans.shx");
        std::strcpy(st.styles[2].name, "TATE");
        st.styles[2].flags = 4;
        std::strcpy(st.styles[2].font, "@Arial.ttf");
        st.fonts = &fonts_;
    }
    void TearDown() override
    {
        // The map dies with the fixture, so the shared state must let go of it first.
        bdImportState()->fonts = nullptr;
        dxftest::freshState();
    }
    // On success bdStyleFont must set n, even to 0 for no font: a remaining -1 would become a huge
    // length and the string constructor would throw. The capacity of 255 keeps the last byte of
    // the buffer NUL.
    std::string fontOf(const char* style, int32_t expect = 0)
    {
        char font[256] = {};
        int32_t n = -1;
        DxfStyleEntry* e = nullptr;
        EXPECT_EQ(bdStyleFont(style, &e, font, 255, &n), expect) << style;
        return expect == 0 ? std::string(font, static_cast<size_t>(n)) : "";
    }
    FontMap fonts_{};
};

TEST_F(DxfStyleFonts, TrueTypeFilesGiveTheirFacesAndAFontMapGivesItsOwnOrNone)
{
    EXPECT_EQ(fontOf("STANDARD"), "\x82\x6c\x82\x72 \x96\xbe\x92\xa9");  // ＭＳ 明朝, the case of the style ignored
    EXPECT_EQ(fontOf("shape"), "romans.shx");
    EXPECT_EQ(fontOf("TATE"), "");  // vertical: as the caller left it
    // Neither the shape font nor the vertical style counts as a problem; a style missing from the
    // table does.
    EXPECT_EQ(bdGetWarning(), 0);
    EXPECT_EQ(fontOf("MISSING", 1), "");
    EXPECT_EQ(bdGetWarning(), 1);
    std::strcpy(bdImportState()->styles[1].font, "Arial.ttf");
    EXPECT_EQ(fontOf("SHAPE"), "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e");  // ＭＳ ゴシック
    // One row is enough to put the map in place of the built-in faces: Arial.ttf now gives the
    // map's font, and Standard, whose file has no row, gives none.
    fonts_.count = 1;
    std::strcpy(fonts_.rows[0].font, "Arial.ttf");
    std::strcpy(fonts_.rows[0].replacement, "Meiryo");
    EXPECT_EQ(fontOf("SHAPE"), "Meiryo");
    EXPECT_EQ(fontOf("Standard"), "");
}

}  // namespace
