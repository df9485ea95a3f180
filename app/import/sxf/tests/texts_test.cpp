// SXF texts as boxed texts, the text attribute and its small services, and
// the polyline and leader writers of the labels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "sfc/records.h"
#include "streamwords.h"
#include "sxf/tables.h"
#include "sxf/texts.h"

namespace {

using namespace sxftest;

// The fixture gives each test the same starting tables: whatever an earlier test loaded is
// cleared, then font code 1 is added, the code textRecord puts in its records.
class SxfTexts : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        kv::sxf::bkiTablesClear();
        addFont(1, kGothic);
        // Reset last, so that a test reading azerr sees only what its own calls set.
        azerr = 0;
    }
};

// Builds a record at (10, 20) on layer 1 with font 1. Members not named here, the angle among
// them, stay zero through the value initialisation. The text is copied with its terminator, so it
// must be at least one byte shorter than r.text.
SxfTextRecord textRecord(const std::string& text, double height, double width, double spacing, int32_t base,
                         int32_t direction)
{
    SxfTextRecord r{};
    r.layer = 1;
    r.font = 1;
    std::memcpy(r.text, text.c_str(), text.size() + 1);
    r.x = 10;
    r.y = 20;
    r.height = height;
    r.width = width;
    r.spacing = spacing;
    r.basePoint = base;
    r.direction = direction;
    return r;
}

// Three double-byte characters: "ＡＢＣ".
const std::string kWide = "\x82\x60\x82\x61\x82\x62";

// The 18 words are one header, an attribute block of 7 (header, 4 fixed words, 2 of font name), 9
// of placement and text data, and 1 of text bytes. Each header's count leaves out its own word,
// hence 17 and 6.
TEST_F(SxfTexts, AHorizontalTextIsTheBoxedTextWithItsAttribute)
{
    const SxfTextRecord r = textRecord("ABCD", 5, 40, 2, 1, 1);
    Guarded out(18);
    int32_t written = 0;
    ASSERT_EQ(bkiTextFig(&r, out.data(), 18, &written), 0);
    ASSERT_EQ(written, 18);
    const double* w = out.data();
    EXPECT_EQ(halves(w[0]).a, 10044);
    EXPECT_EQ(halves(w[0]).b, 17);
    EXPECT_EQ(halves(w[1]).a, 10046);
    EXPECT_EQ(halves(w[1]).b, 6);
    // Byte 1 is the direction code, 0 for direction 1. Byte 2 is the renumbered base point: the
    // record's 1 becomes 3.
    const int flags[4] = {1, 0, 3, 0};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(byteOf(w[2], k), flags[k]) << k;
    EXPECT_EQ(single(w[2], 1), 5.0f);
    EXPECT_EQ(single(w[3], 0), 17.0f);  // (40 - 2 * 3) over 4 bytes in pairs
    EXPECT_EQ(single(w[3], 1), 2.0f);
    EXPECT_EQ(single(w[4], 0), 0.0f);
    EXPECT_EQ(single(w[4], 1), 0.0f);
    EXPECT_EQ(halves(w[5]).a, 0);
    // The font name's length in bytes. 13 bytes take two words, so three zero bytes of padding
    // follow the name.
    EXPECT_EQ(halves(w[5]).b, 13);
    EXPECT_EQ(bytesOf(w + 6, 16), kGothic + std::string(3, '\0'));
    EXPECT_EQ(w[8], 10);
    EXPECT_EQ(w[9], 20);
    // Two perpendicular unit vectors, here along x and y because the record's angle is 0.
    EXPECT_EQ(w[10], 1);
    EXPECT_EQ(w[11], 0);
    EXPECT_NEAR(w[12], 0, 1e-9);
    EXPECT_NEAR(w[13], 1, 1e-12);
    // The box keeps the record's whole width and height, unlike the character width of 17 in the
    // attribute.
    EXPECT_EQ(w[14], 40);
    EXPECT_EQ(w[15], 5);
    const int tail[4] = {0, 0, 1, 0};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(byteOf(w[16], k), tail[k]) << k;
    // The text's length is given in bytes, without the zero padding that fills its last word.
    EXPECT_EQ(halves(w[16]).b, 4);
    EXPECT_EQ(bytesOf(w + 17, 8), std::string("ABCD\0\0\0\0", 8));
    EXPECT_TRUE(out.guardsIntact());
}

// The attribute's direction, height and width per case.
TEST_F(SxfTexts, CharacterSizesFollowTheDirection)
{
    struct Case {
        const char* name;
        std::string text;
        double height, width, spacing;
        int32_t direction;
        int directionCode;
        float attrHeight, attrWidth;
    };
    // Vertical text divides the height by characters: three in 30 give 10, and with spacing 3 (30
    // - 2 * 3) / 3 = 8. Horizontal text divides the width by half the byte count: 6 bytes in 30
    // give 10, and 3 bytes count as 1.5 characters, giving 20. An empty text takes the whole box,
    // with no spacing subtracted and no division by zero.
    const Case cases[] = {
        {"wide vertical", kWide, 30, 12, 0, 2, 3, 10.0f, 12.0f},
        {"vertical with spacing", "ABC", 30, 12, 3, 2, 3, 8.0f, 12.0f},
        {"empty horizontal", "", 5, 40, 2, 1, 0, 5.0f, 40.0f},
        {"empty vertical", "", 30, 12, 2, 2, 3, 30.0f, 12.0f},
        {"wide horizontal", kWide, 5, 30, 0, 1, 0, 5.0f, 10.0f},
        {"odd byte count", "ABC", 5, 30, 0, 1, 0, 5.0f, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SxfTextRecord r = textRecord(c.text, c.height, c.width, c.spacing, 1, c.direction);
        std::vector<double> out(64);
        int32_t written = 0;
        ASSERT_EQ(bkiTextFig(&r, out.data(), 64, &written), 0);
        EXPECT_EQ(byteOf(out[2], 1), c.directionCode);
        EXPECT_EQ(single(out[2], 1), c.attrHeight);
        EXPECT_EQ(single(out[3], 0), c.attrWidth);
    }
}

// A vertical run of single-byte characters moves a quarter of its width
// along the x axis by its base point; double-byte ones stay.
TEST_F(SxfTexts, VerticalSingleByteTextsMoveAQuarterWidth)
{
    struct Case {
        std::string text;
        int32_t base, direction;
        double angle;
        double x, y;
    };
    // With width 8 the shift is 2: base 7 moves x to 12, base 3 to 8, and the middle base 5 not at
    // all. The shift turns with the text, so at 90 degrees base 1 changes y from 20 to 22. A
    // single double-byte character in the run is enough to suppress it, as is direction 1.
    const Case cases[] = {
        {"AB", 7, 2, 0, 12, 20},        {"\x82\x60\x82\x61", 7, 2, 0, 10, 20},
        {"AB", 3, 2, 0, 8, 20},         {"AB", 5, 2, 0, 10, 20},
        {"AB", 7, 1, 0, 10, 20},        {"AB", 1, 2, 90, 10, 22},
        {"A\x82\x60", 7, 2, 0, 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.size() << " bytes, base " << c.base << ", angle " << c.angle);
        SxfTextRecord r = textRecord(c.text, 10, 8, 0, c.base, c.direction);
        r.angle = c.angle;
        std::vector<double> out(64);
        int32_t written = 0;
        ASSERT_EQ(bkiTextFig(&r, out.data(), 64, &written), 0);
        EXPECT_NEAR(out[8], c.x, 1e-9);
        EXPECT_NEAR(out[9], c.y, 1e-9);
    }
}

TEST_F(SxfTexts, BasePointsAreRenumberedAndBadOnesStillWritten)
{
    // Indexed by the file's code. Codes 1 to 9 run along rows of three, and the result runs along
    // columns with the rows reversed: code 4, first in the second row, gives 3 - 1 = 2. Entry 0 is
    // the fallback value 1.
    const int32_t expected[10] = {1, 3, 6, 9, 2, 5, 8, 1, 4, 7};
    for (int32_t code = 0; code <= 10; ++code) {
        int32_t program = -1;
        // A code outside 1 to 9 returns status 2 but still sets the output to 1, which is why the
        // caller can carry on.
        EXPECT_EQ(bkiBasePoint(code, &program), (code >= 1 && code <= 9) ? 0 : 2) << code;
        EXPECT_EQ(program, code <= 9 ? expected[code] : 1) << code;
    }
    for (int32_t code : {0, 10}) {
        const SxfTextRecord r = textRecord("AB", 5, 10, 0, code, 1);
        std::vector<double> out(64);
        int32_t written = 0;
        // The bad base point's status is not passed on: the text is written with base point 1.
        ASSERT_EQ(bkiTextFig(&r, out.data(), 64, &written), 0) << code;
        EXPECT_EQ(byteOf(out[2], 2), 1) << code;
    }
}

TEST_F(SxfTexts, AnUnknownFontGivesAnEmptyName)
{
    SxfTextRecord r = textRecord("AB", 5, 10, 0, 1, 1);
    r.font = 9;
    std::vector<double> out(64);
    int32_t written = 0;
    ASSERT_EQ(bkiTextFig(&r, out.data(), 64, &written), 0);
    // Without a name the attribute block keeps just its 4 fixed words, so the whole element is two
    // words shorter than with the 13-byte font.
    EXPECT_EQ(halves(out[1]).b, 4);  // g = 0
    EXPECT_EQ(halves(out[5]).b, 0);
    EXPECT_EQ(halves(out[0]).b, 4 + 1 + 10);
    EXPECT_EQ(written, 16);
    // The missing font is not reported as an error here, although a failing bkiFontName call does
    // set azerr.
    EXPECT_EQ(azerr, 0);
}

// A name needs its length plus 2 bytes of buffer. The 255-byte name therefore just fits the 257
// bytes of name, and "short" fits 7 but not 6.
TEST_F(SxfTexts, FontNamesMustLeaveRoomInTheBuffer)
{
    kv::sxf::bkiTablesClear();
    addFont(2, std::string(256, 'x'));
    addFont(2, std::string(255, 'y'));
    addFont(3, "short");
    char name[257];
    int32_t length = -1;
    ASSERT_EQ(bkiFontName(2, name, sizeof name, &length), 0);
    EXPECT_EQ(length, 255);
    EXPECT_EQ(name[0], 'y');
    // "short" needs a buffer of 7 bytes.
    EXPECT_EQ(bkiFontName(3, name, 6, &length), 1);
    // A refused call sets the length to 0 instead of leaving the earlier 255.
    EXPECT_EQ(length, 0);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(bkiFontName(3, name, 7, &length), 0);
    EXPECT_EQ(std::string(name), "short");
    // An unlisted code gives the same status 1 as a buffer that is too small.
    EXPECT_EQ(bkiFontName(4, name, sizeof name, &length), 1);
}

TEST_F(SxfTexts, ShiftJisCharactersCountLeadAndTrailAsOne)
{
    // In the last case 0xfc is a lead value that also serves as a trail byte, so the count must
    // step over pairs and not test each byte alone. The literal around "B" is split because B
    // would otherwise be read as another hex digit of the escape.
    struct Case {
        std::string text;
        int32_t count;
    };
    // A lead byte at the very end stands alone.
    const Case cases[] = {{"", 0},
                          {"ABCD", 4},
                          {kWide, 3},
                          {"A\x82\x60"
                           "B",
                           3},
                          {"AB\x82", 3},
                          {"\xe0\x40\xfc\xfc", 2}};
    for (const Case& c : cases) {
        int32_t n = -1;
        ASSERT_EQ(bkiCharCount(c.text.c_str(), &n), 0);
        EXPECT_EQ(n, c.count) << c.text.size() << " bytes";
    }
    // Zero means yes here and 9 means no. The values sit on both sides of each end of the lead
    // ranges 0x81 to 0x9f and 0xe0 to 0xfc.
    const struct {
        int32_t byte, result;
    } leads[] = {{0x80, 9}, {0x81, 0}, {0x9f, 0}, {0xa0, 9}, {0xdf, 9}, {0xe0, 0}, {0xfc, 0}, {0xfd, 9}, {'A', 9}};
    for (const auto& l : leads) EXPECT_EQ(bkiIsDbcsFirst(l.byte), l.result) << l.byte;
}

TEST_F(SxfTexts, ATextThatDoesNotFitWritesNothingPastTheCapacity)
{
    const SxfTextRecord r = textRecord("ABCDEFGHI", 5, 40, 0, 1, 1);  // 2 text words: 19 words in all
    // Each smaller capacity is tried, so a write made before the size check would show wherever
    // the room runs out.
    for (int32_t capacity = 0; capacity < 19; ++capacity) {
        Guarded out(capacity);
        int32_t written = -1;
        EXPECT_EQ(bkiTextFig(&r, out.data(), capacity, &written), 1) << capacity;
        EXPECT_EQ(written, 0);
        EXPECT_TRUE(out.untouched()) << capacity;
    }
    Guarded out(19);
    int32_t written = 0;
    EXPECT_EQ(bkiTextFig(&r, out.data(), 19, &written), 0);
    EXPECT_EQ(written, 19);
    EXPECT_TRUE(out.guardsIntact());
}

TEST_F(SxfTexts, PolylinesAndLeadersWrapTheirVertices)
{
    std::vector<double> none, xs{1, 2, 3}, ys{4, 5, 6};
    // No vertices is valid input and gives a bare header with count 0.
    SxfPolylineRecord empty{1, 0, 0, 0, 0, arrayOf(none), arrayOf(none)};
    int32_t written = -1;
    double poly[16];
    ASSERT_EQ(bkiPolylineRec(&empty, poly, 16, &written), 0);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(halves(poly[0]).a, 10006);
    EXPECT_EQ(halves(poly[0]).b, 0);

    SxfPolylineRecord three{1, 0, 0, 0, 3, arrayOf(xs), arrayOf(ys)};
    // Three vertices need 1 + 2 * 3 = 7 words, so 6 is one short.
    Guarded small(6);
    EXPECT_EQ(bkiPolylineRec(&three, small.data(), 6, &written), 1);
    EXPECT_TRUE(small.untouched());
    ASSERT_EQ(bkiPolylineRec(&three, poly, 7, &written), 0);
    ASSERT_EQ(written, 7);
    EXPECT_EQ(halves(poly[0]).b, 6);
    EXPECT_EQ(std::vector<double>(poly + 1, poly + 7), (std::vector<double>{1, 4, 2, 5, 3, 6}));

    // The record claims 4 vertices while its arrays hold 3. That, like a negative count, is status
    // 3, apart from status 1 for lack of room.
    SxfPolylineRecord beyond{1, 0, 0, 0, 4, arrayOf(xs), arrayOf(ys)};
    EXPECT_EQ(bkiPolylineRec(&beyond, poly, 16, &written), 3);
    SxfPolylineRecord negative{1, 0, 0, 0, -1, arrayOf(xs), arrayOf(ys)};
    EXPECT_EQ(bkiPolylineRec(&negative, poly, 16, &written), 3);

    double leader[32];
    // The text may be null. The poly passed here is still the three-vertex record, since the
    // refused calls above left it alone. The leader adds one header word to its 7.
    ASSERT_EQ(bkiLeaderRec(nullptr, poly, leader, 8, &written), 0);
    EXPECT_EQ(written, 8);
    EXPECT_EQ(halves(leader[0]).a, 10139);
    EXPECT_EQ(halves(leader[0]).b, 7);
    EXPECT_EQ(halves(leader[1]).a, 10006);
    EXPECT_EQ(halves(leader[1]).b, 6);
    EXPECT_EQ(leader[7], 6);
    Guarded tight(7);
    EXPECT_EQ(bkiLeaderRec(nullptr, poly, tight.data(), 7, &written), 1);
    EXPECT_TRUE(tight.untouched());

    // A text element goes first.
    double text[3];
    std::memset(text, 0, sizeof text);
    // A minimal stand-alone text element: code and count share the first word, and two data words
    // follow.
    const int32_t head[2] = {10044, 2};
    std::memcpy(text, head, sizeof head);
    text[1] = 11;
    text[2] = 12;
    ASSERT_EQ(bkiLeaderRec(text, poly, leader, 32, &written), 0);
    // One leader header, 3 words of text and 7 of polyline.
    EXPECT_EQ(written, 11);
    EXPECT_EQ(halves(leader[0]).b, 10);
    EXPECT_EQ(halves(leader[1]).a, 10044);
    EXPECT_EQ(leader[3], 12);
    EXPECT_EQ(halves(leader[4]).a, 10006);
}

TEST_F(SxfTexts, ArrowClassesGroupTheKinds)
{
    // The -1 at kind 16 marks a kind without a class. It is treated like the out-of-range kinds -1
    // and 18: status 0 with the output untouched, so the caller's initial value survives.
    const int32_t classes[18] = {0, 1, 5, 5, 2, 2, 3, 3, 2, 2, 6, 4, 4, 7, 3, 3, -1, 3};
    for (int32_t kind = -1; kind <= 18; ++kind) {
        int32_t c = -7;
        EXPECT_EQ(bkiArrowClass(kind, &c), 0);
        const bool listed = kind >= 0 && kind <= 17 && classes[kind] >= 0;
        EXPECT_EQ(c, listed ? classes[kind] : -7) << kind;
    }
}

}  // namespace
