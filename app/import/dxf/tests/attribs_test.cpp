// TEXT, MTEXT, ATTDEF and ATTRIB over small entity texts: the text each shows, its
// attribute words, frame and placement number, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "db/stream.h"
#include "dxf/entities.h"
#include "dxf/sections.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "dxf/texts.h"
#include "dxf_fixture.h"
#include "graphics/agoptions.h"
#include "hlwaz/codepage.h"

namespace {

using dxftest::Stream;

struct ConvertedText {
    int32_t result = -1;
    std::vector<double> words;
};

class DxfAttribTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dxftest::figureChecks());
        dxftest::freshState();
        DxfImportState& st = *bdImportState();
        st.counts.style = 2;
        ASSERT_EQ(bdAllocTables(), 0);
        std::strcpy(st.styles[0].name, "Standard");
        st.styles[0].widthFactor = 1;
        std::strcpy(st.styles[1].name, "MINCHO");
        std::strcpy(st.styles[1].font, "MS Mincho.ttf");
        st.styles[1].height = 4;
        st.styles[1].widthFactor = 0.5;
    }
    void TearDown() override { dxftest::freshState(); }
    static ConvertedText convert(DxfConverter converter, const std::string& groups)
    {
        Stream f(groups + "0\nEOF\n");
        ConvertedText c;
        std::vector<double> stream(400);
        int32_t attrs[200], count = 0, layer = 0, written = -1;
        c.result = converter(f, stream.data(), 400, &written, attrs, 200, &count, &layer);
        stream.resize(static_cast<size_t>(std::max(written, 0)));
        c.words = stream;
        return c;
    }
    static std::string textOf(const std::vector<double>& w)
    {
        const int32_t fontWords = kv::db::headerCount(&w[1]) - 4;
        const int32_t n = kv::db::highInt(&w[18 + fontWords]);
        return std::string(reinterpret_cast<const char*>(&w[19 + fontWords]), static_cast<size_t>(n));
    }
    static float floatAt(const std::vector<double>& w, size_t i, int half)
    {
        float f = 0;
        std::memcpy(&f, reinterpret_cast<const char*>(&w[i]) + 4 * half, 4);
        return f;
    }
    static int byteAt(const std::vector<double>& w, size_t i, int k)
    {
        return reinterpret_cast<const unsigned char*>(&w[i])[k];
    }
};

TEST_F(DxfAttribTexts, AnAttribShowsItsValueAndAnAttdefItsTag)
{
    const std::string groups = "8\n0\n10\n1\n20\n2\n30\n0\n40\n2.5\n41\n0.8\n1\nA\n2\nTAG1\n";
    const ConvertedText attrib = convert(bdConvAttrib, groups);
    ASSERT_EQ(attrib.result, 0);
    // Header, text attribute of no font, frame, length word, one text word.
    ASSERT_EQ(attrib.words.size(), 20u);
    EXPECT_EQ(kv::db::headerCode16(&attrib.words[0]), 47);
    EXPECT_EQ(kv::db::headerCount(&attrib.words[0]), 19);
    EXPECT_EQ(kv::db::headerCode16(&attrib.words[1]), 46);
    EXPECT_EQ(kv::db::headerCount(&attrib.words[1]), 4);
    EXPECT_EQ(byteAt(attrib.words, 2, 0), 2);  // no font name
    EXPECT_EQ(byteAt(attrib.words, 2, 1), 0);
    EXPECT_EQ(byteAt(attrib.words, 2, 2), 3);  // left on the baseline
    // Height 2.5 and width factor 0.8 in the character box.
    EXPECT_FLOAT_EQ(floatAt(attrib.words, 2, 1), 2.5f / 0.75f);
    EXPECT_FLOAT_EQ(floatAt(attrib.words, 3, 0), 2.0f / 0.75f);
    EXPECT_FLOAT_EQ(floatAt(attrib.words, 3, 1), 0.0f);
    const double frame[12] = {1, 2, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(attrib.words[6 + i], frame[i], 1e-12) << i;
    EXPECT_EQ(textOf(attrib.words), "A");
    const ConvertedText attdef = convert(bdConvAttdef, groups);
    ASSERT_EQ(attdef.result, 0);
    EXPECT_EQ(textOf(attdef.words), "TAG1");
}

TEST_F(DxfAttribTexts, StyleJustificationMirrorAndCodesShapeTheText)
{
    const struct {
        const char* groups;
        int alignment;
        double origin[3];
        double xAxis[3];
        std::string text;
    } rows[] = {
        // Centre and middle: at the second point.
        {"10\n1\n20\n1\n11\n5\n21\n6\n72\n1\n74\n2\n1\nB\n", 5, {5, 6, 0}, {1, 0, 0}, "B"},
        // Aligned: at the first point, number 3.
        {"10\n1\n20\n1\n11\n5\n21\n6\n72\n3\n1\nB\n", 3, {1, 1, 0}, {1, 0, 0}, "B"},
        // Mirror flags 6 mirror nothing; 2 turns the X axis.
        {"71\n6\n1\nB\n", 3, {0, 0, 0}, {1, 0, 0}, "B"},
        {"71\n2\n1\nB\n", 3, {0, 0, 0}, {-1, 0, 0}, "B"},
        // Flags no int holds are no flags.
        {"71\n5e21\n72\n-1e300\n1\nB\n", 3, {0, 0, 0}, {1, 0, 0}, "B"},
        {"50\n90\n1\n%%c50\n",
         3,
         {0, 0, 0},
         {0, 1, 0},
         "\x83\xd3"
         "50"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.groups);
        const ConvertedText c = convert(bdConvAttrib, row.groups);
        ASSERT_EQ(c.result, 0);
        EXPECT_EQ(byteAt(c.words, 2, 2), row.alignment);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(c.words[6 + i], row.origin[i], 1e-12) << i;
            EXPECT_NEAR(c.words[9 + i], row.xAxis[i], 1e-12) << i;
        }
        EXPECT_EQ(textOf(c.words), row.text);
    }
    // The style's font, height and width factor stand until the entity's own.
    const ConvertedText mincho = convert(bdConvAttrib, "7\nmincho\n1\nB\n");
    ASSERT_EQ(mincho.result, 0);
    EXPECT_EQ(byteAt(mincho.words, 2, 0), 1);
    const std::string face = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9";
    EXPECT_EQ(kv::db::highInt(&mincho.words[5]), static_cast<int32_t>(face.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&mincho.words[6]), face.size()), face);
    EXPECT_FLOAT_EQ(floatAt(mincho.words, 2, 1), 4.0f / 0.75f);
    EXPECT_FLOAT_EQ(floatAt(mincho.words, 3, 0), 2.0f / 0.75f);
    EXPECT_EQ(textOf(mincho.words), "B");
}

TEST_F(DxfAttribTexts, BlankTextsUnknownStylesAndCollapsedFramesAreRefused)
{
    const struct {
        const char* groups;
        int32_t result;
        int32_t warning;
    } rows[] = {
        {"1\n   \n", 11, 0}, {"1\n\x81\x40\t\n", 11, 0},  // a full-width space and a tab
        {"8\n0\n", 11, 0},   {"7\nNONE\n1\nA\n", 11, 1}, {"210\n0\n220\n0\n230\n0\n1\nA\n", 29, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.groups);
        bdSetWarning(0);
        const ConvertedText c = convert(bdConvAttrib, row.groups);
        EXPECT_EQ(c.result, row.result);
        EXPECT_TRUE(c.words.empty());
        EXPECT_EQ(bdGetWarning(), row.warning);
    }
    // An invisible attribute converts to nothing unless invisible ones are imported.
    EXPECT_EQ(convert(bdConvAttrib, "60\n1\n1\nA\n").words.size(), 0u);
    bdImportState()->options.importInvisible = 1;
    EXPECT_EQ(convert(bdConvAttrib, "60\n1\n1\nA\n").words.size(), 20u);
}

TEST_F(DxfAttribTexts, TheDispatcherConvertsThemOutsideBlocksAndPassesAttdefsInBlocks)
{
    for (const int32_t inBlocks : {0, 1}) {
        SCOPED_TRACE(inBlocks);
        Stream f("0\nATTDEF\n2\nTAG\n0\nATTRIB\n1\nVAL\n0\nEOF\n");
        std::vector<double> stream(400);
        int32_t attrs[200], count = 0, layer = 0, length = 0;
        bdImportState()->inBlocks = inBlocks;
        std::vector<std::string> texts;
        while (bdReadEntity(f, stream.data(), 400, &length, attrs, 200, &count, &layer) == 0) {
            texts.push_back(textOf(std::vector<double>(stream.begin(), stream.begin() + length)));
            length = 0;
        }
        const std::vector<std::string> expected =
            inBlocks ? std::vector<std::string>{"VAL"} : std::vector<std::string>{"TAG", "VAL"};
        EXPECT_EQ(texts, expected);
    }
}

TEST_F(DxfAttribTexts, ATextIsPlacedByItsOwnJustificationGroupsAndMirrorBits)
{
    const struct {
        const char* groups;
        int32_t result;
        int alignment;
        double origin[3];
        double xAxis[3], yAxis[3];
        std::string text;
    } rows[] = {
        // Centre (72 1) and middle (73 2): at the second point; 74 is no TEXT group.
        {"10\n1\n20\n1\n11\n5\n21\n6\n72\n1\n73\n2\n74\n3\n1\nB\n", 0, 5, {5, 6, 0}, {1, 0, 0}, {0, 1, 0}, "B"},
        // Only a vertical justification still takes the second point.
        {"10\n1\n20\n1\n11\n5\n21\n6\n73\n3\n1\nB\n", 0, 1, {5, 6, 0}, {1, 0, 0}, {0, 1, 0}, "B"},
        // Aligned and fitted: the first point, number 3.
        {"10\n1\n20\n1\n11\n5\n21\n6\n72\n3\n1\nB\n", 0, 3, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, "B"},
        {"10\n1\n20\n1\n11\n5\n21\n6\n72\n5\n73\n1\n1\nB\n", 0, 3, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, "B"},
        // The generation flags are bits: 6 mirrors both axes.
        {"71\n6\n1\nB\n", 0, 3, {0, 0, 0}, {-1, 0, 0}, {0, -1, 0}, "B"},
        {"71\n4\n1\nB\n", 0, 3, {0, 0, 0}, {1, 0, 0}, {0, -1, 0}, "B"},
        {"1\n%%c100\n",
         0,
         3,
         {0, 0, 0},
         {1, 0, 0},
         {0, 1, 0},
         "\x83\xd3"
         "100"},
        {"1\n   \n", 11, 0, {}, {}, {}, ""},
        {"7\nNOSUCH\n1\nB\n", 11, 0, {}, {}, {}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.groups);
        const ConvertedText c = convert(bdiTEXT, row.groups);
        ASSERT_EQ(c.result, row.result);
        if (row.result != 0) {
            EXPECT_TRUE(c.words.empty());
            continue;
        }
        EXPECT_EQ(kv::db::headerCode16(&c.words[0]), 47);
        EXPECT_EQ(byteAt(c.words, 2, 2), row.alignment);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(c.words[6 + k], row.origin[k], 1e-12) << k;
            EXPECT_NEAR(c.words[9 + k], row.xAxis[k], 1e-12) << k;
            EXPECT_NEAR(c.words[12 + k], row.yAxis[k], 1e-12) << k;
        }
        EXPECT_EQ(textOf(c.words), row.text);
    }
    // The unknown style costs the warning; the dispatcher reads TEXT now.
    EXPECT_EQ(bdGetWarning(), 1);
    Stream f("0\nTEXT\n8\n0\n1\nWORD\n0\nEOF\n");
    std::vector<double> stream(400);
    int32_t attrs[200], count = 0, layer = 0, length = 0;
    ASSERT_EQ(bdReadEntity(f, stream.data(), 400, &length, attrs, 200, &count, &layer), 0);
    EXPECT_EQ(textOf(std::vector<double>(stream.begin(), stream.begin() + length)), "WORD");
}

TEST_F(DxfAttribTexts, ATextOfAUtf8FileIsStoredAsUtf16WithItsCodes)
{
    bdImportState()->fileEncoding = AZ_TEXT_UTF8;
    const ConvertedText c = convert(bdiTEXT, "1\n%%c100\n");
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(byteAt(c.words, 2, 0), 2 + 8);
    const std::string t = textOf(c.words);
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(t.data()), 4), u"\u03c6100");
}

// A whole file classified as the import classifies it, its header read,
// then its one TEXT: an R2007 or later file is UTF-8, but one of ASCII
// alone keeps its texts in Shift-JIS, as every other ASCII file does, so
// that an exchange file in Shift-JIS carries them unchanged.
TEST_F(DxfAttribTexts, ATextIsUtf16OnlyWhereTheFileHoldsUtf8)
{
    const auto utf16Bytes = [](std::u16string_view t) {
        return std::string(reinterpret_cast<const char*>(t.data()), 2 * t.size());
    };
    const struct {
        const char* version;
        const char* codePage;
        std::string text;
        int32_t flags;  // of the text attribute: 2 the stroke font, 8 UTF-16
        std::string stored;
    } cases[] = {
        {"AC1032", "ANSI_1252", "PLAN 1:100", 2, "PLAN 1:100"},
        {"AC1021", "ANSI_1252", "PLAN 1:100", 2, "PLAN 1:100"},
        {"AC1015", "ANSI_1252", "PLAN 1:100", 2, "PLAN 1:100"},
        {"AC1032", "ANSI_1252", "15\xC2\xB0", 2 + 8, utf16Bytes(u"15\u00b0")},
        {"AC1015", "ANSI_932", "\x95\xC7", 2, "\x95\xC7"},  // 壁 in Shift-JIS
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.text);
        dxftest::freshState();
        DxfImportState& st = *bdImportState();
        st.counts.style = 1;
        ASSERT_EQ(bdAllocTables(), 0);
        std::strcpy(st.styles[0].name, "Standard");
        st.styles[0].widthFactor = 1;
        const std::string text = dxftest::dxf({{0, "TEXT"}, {8, "0"}, {40, "3"}, {1, c.text}});
        const std::string file = dxftest::dxf({{0, "SECTION"},
                                               {2, "HEADER"},
                                               {9, "$ACADVER"},
                                               {1, c.version},
                                               {9, "$DWGCODEPAGE"},
                                               {3, c.codePage},
                                               {0, "ENDSEC"},
                                               {0, "SECTION"},
                                               {2, "ENTITIES"}}) +
                                 text + dxftest::dxf({{0, "ENDSEC"}, {0, "EOF"}});
        st.fileEncoding = m_aaGetTextEncoding(file.data(), static_cast<int32_t>(file.size()));
        Stream whole(file);
        ASSERT_EQ(bdHeaderIn(whole), 0);
        const ConvertedText t = convert(bdiTEXT, text.substr(std::string("0\nTEXT\n").size()));
        ASSERT_EQ(t.result, 0);
        EXPECT_EQ(byteAt(t.words, 2, 0), c.flags);
        EXPECT_EQ(textOf(t.words), c.stored);
    }
}

// An MTEXT's boxed text: the frame from word 6 (no font), then box width
// and height, the alignment word and the text.
struct Boxed {
    int32_t result = -1;
    std::vector<double> w;
    int placement() const { return reinterpret_cast<const unsigned char*>(&w[2])[2]; }
    float gap() const
    {
        float f = 0;
        std::memcpy(&f, &w[4], 4);
        return f;
    }
    int alignByte(int k) const { return reinterpret_cast<const unsigned char*>(&w[20])[k]; }
    std::string text() const
    {
        return std::string(reinterpret_cast<const char*>(&w[21]), static_cast<size_t>(kv::db::highInt(&w[20])));
    }
};

TEST_F(DxfAttribTexts, AnMTextIsABoxedTextOfItsChunksPlacedByItsAttachmentAndMeasured)
{
    const struct {
        const char* groups;
        int placement, horizontal, vertical, noWrap;
        double boxWidth, boxHeight;
        std::string text;
    } rows[] = {
        // Height 3: characters 4 high, 2 wide for half-width ones, line gap 1.
        {"40\n3\n41\n100\n71\n5\n1\nABC\n", 5, 2, 2, 0, 100, 4, "ABC"},
        {"40\n3\n41\n100\n71\n3\n1\nA\\PB\n", 7, 1, 0, 0, 100, 9, "A\r\nB"},
        // Chunks join in file order; past the width of 5 the third character wraps.
        {"40\n3\n41\n5\n3\nAB\n3\nC\n1\nD\n", 3, 0, 1, 0, 5, 9, "ABCD"},
        // No reference width: every character a line of its own, the box as
        // wide as given.
        {"40\n3\n1\nAB\n", 3, 0, 1, 1, 0, 9, "AB"},
        {"40\n3\n41\n100\n71\n12\n1\n{\\fArial;x}\n", 12, 0, 0, 0, 100, 4, "x"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.groups);
        const ConvertedText c = convert(bdiMTEXT, row.groups);
        ASSERT_EQ(c.result, 0);
        const Boxed b{c.result, c.words};
        ASSERT_GE(b.w.size(), 22u);
        EXPECT_EQ(kv::db::headerCode16(&b.w[0]), 44);
        EXPECT_EQ(kv::db::headerCount(&b.w[0]), static_cast<int32_t>(b.w.size()) - 1);
        EXPECT_EQ(b.placement(), row.placement);
        EXPECT_FLOAT_EQ(b.gap(), 1.0f);
        EXPECT_EQ(b.alignByte(0), row.horizontal);
        EXPECT_EQ(b.alignByte(1), row.vertical);
        EXPECT_EQ(b.alignByte(2), row.noWrap);
        EXPECT_NEAR(b.w[18], row.boxWidth, 1e-9);
        EXPECT_NEAR(b.w[19], row.boxHeight, 1e-9);
        EXPECT_EQ(b.text(), row.text);
    }
    // An attachment or a drawing direction no int holds reads as 0.
    const ConvertedText zero = convert(bdiMTEXT, "40\n3\n41\n100\n71\n0\n72\n0\n1\nABC\n");
    const ConvertedText huge = convert(bdiMTEXT, "40\n3\n41\n100\n71\n5e21\n72\nnan\n1\nABC\n");
    EXPECT_EQ(huge.result, zero.result);
    EXPECT_EQ(huge.words, zero.words);
}

TEST_F(DxfAttribTexts, AnMTextsFrameFollowsItsDirectionOrItsRotationAndBlanksAreRefused)
{
    // A direction (0, 1, 0) turns the frame a quarter; a rotation without
    // one turns it in the object frame.
    for (const char* groups : {"10\n1\n20\n2\n11\n0\n21\n1\n1\nA\n", "10\n1\n20\n2\n50\n90\n1\nA\n"}) {
        SCOPED_TRACE(groups);
        const ConvertedText c = convert(bdiMTEXT, groups);
        ASSERT_EQ(c.result, 0);
        const double frame[12] = {1, 2, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1};
        for (int i = 0; i < 12; ++i) EXPECT_NEAR(c.words[6 + i], frame[i], 1e-12) << i;
    }
    EXPECT_EQ(convert(bdiMTEXT, "1\n\\P  \n").result, 11);
    EXPECT_EQ(convert(bdiMTEXT, "40\n3\n").result, 11);
    EXPECT_EQ(convert(bdiMTEXT, "11\n0\n21\n0\n31\n1\n1\nA\n").result, 29);
    Stream f("0\nMTEXT\n8\n0\n1\nWORD\n0\nEOF\n");
    std::vector<double> stream(400);
    int32_t attrs[200], count = 0, layer = 0, length = 0;
    ASSERT_EQ(bdReadEntity(f, stream.data(), 400, &length, attrs, 200, &count, &layer), 0);
    EXPECT_EQ(kv::db::headerCode16(&stream[0]), 44);
}

TEST(DxfTextBoxes, AVerticalTextsColumnsAndAPlainTextsBoxAreMeasuredInItsFrame)
{
    // A 2D text element: character height 4, width 2, no spacing or gap,
    // placement 5 (middle centre), frame at (10, 0) with the axes turned a
    // quarter; two characters.
    auto element = [](int direction, int code) {
        std::vector<double> w(14, 0.0);
        w[0] = kv::db::makeHeader(code, 13);
        w[1] = kv::db::makeHeader(kv::db::EC::TextAttribute, 4);
        unsigned char head[8] = {2, static_cast<unsigned char>(direction), 5, 0};
        const float h = 4, wd = 2;
        std::memcpy(head + 4, &h, 4);
        std::memcpy(&w[2], head, 8);
        std::memcpy(&w[3], &wd, 4);
        const double frame[6] = {10, 0, 0, 1, -1, 0};
        std::memcpy(&w[6], frame, sizeof frame);
        w[12] = kv::db::intPair(0, 2);
        std::memcpy(&w[13], "ab      ", 8);
        return w;
    };
    double c[12];
    // Horizontal, box kind 0 (a plain text) with width 0: each half-width
    // character (1 wide) a line of its own, the box 1 x (4 + 4).
    ASSERT_EQ(agmojnRTwin(2, 0, element(0, kv::db::to2DCode(kv::db::EC::Text)).data(), c), 0);
    // About the middle: local (-0.5, -4) to (0.5, 4); (u, v) lands on (10 - v, u).
    const double expected[12] = {14, -0.5, 0, 14, 0.5, 0, 6, 0.5, 0, 6, -0.5, 0};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(c[i], expected[i], 1e-12) << i;
    // Vertical: one column of two characters 8 long, 1 (W / 2) wide.
    ASSERT_EQ(agmojnRTwin(0, 0, element(3, kv::db::to2DCode(kv::db::EC::Text)).data(), c), 0);
    EXPECT_NEAR(std::hypot(c[3] - c[0], c[4] - c[1]), 1, 1e-12);
    EXPECT_NEAR(std::hypot(c[6] - c[3], c[7] - c[4]), 8, 1e-12);
    std::vector<double> damaged = element(0, kv::db::to2DCode(kv::db::EC::Text));
    damaged[12] = kv::db::intPair(0, 900);
    EXPECT_EQ(agmojnRTwin(0, 0, damaged.data(), c), 1);

    // "%N" is two half-width characters; with the expansion's text macros on
    // it is shown as 午前 or 午後, two full-width ones: each a line of its own
    // in a plain box of width 0, 1 wide, or 2.
    std::vector<double> macro = element(0, kv::db::to2DCode(kv::db::EC::Text));
    std::memcpy(&macro[13], "%N      ", 8);
    int32_t saved = 0;
    agGetIntOption(24, &saved);
    for (int32_t option : {0, 1}) {
        SCOPED_TRACE(option);
        agSetIntOption(24, option);
        ASSERT_EQ(agmojnRTwin(0, 0, macro.data(), c), 0);
        EXPECT_NEAR(std::hypot(c[3] - c[0], c[4] - c[1]), option == 1 ? 2 : 1, 1e-12);
    }
    agSetIntOption(24, saved);
}

}  // namespace
