// SXF dimensions as the drawing's dimension records: the arrow tables, the
// value formats and the four builders, word by word.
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
#include "sxf/dimensions.h"
#include "sxf/tables.h"

namespace {

using namespace sxftest;

// Runs each builder into a buffer of known size with guard words around it and reads the result
// back by position. The last output stays in out and written, which el() then indexes, so a test
// has to look at them before its next build call replaces both. The tables start empty but for
// font 1, the one setText gives each record.
class SxfDimensions : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        // Clearing comes before addFont, or font 1 would be wiped again and the builders would
        // find no font for the text. With number 1 alone present, font 9 can serve as the missing
        // one in the failure tests.
        kv::sxf::bkiTablesClear();
        addFont(1, kGothic);
        azerr = 0;
    }
    template <typename R>
    int32_t build(int32_t (*builder)(const void*, double*, int32_t, int32_t*), const R& r, int32_t capacity = 200)
    {
        // A fresh buffer per call keeps words of an earlier figure from passing as new output, and
        // written starts at -1 so that a count the builder did not set shows up.
        out = Guarded(capacity);
        written = -1;
        const int32_t result = builder(&r, out.data(), capacity, &written);
        // Checked on failing builds too: a builder that runs out of room must still stay inside
        // its capacity.
        EXPECT_TRUE(out.guardsIntact());
        return result;
    }
    // Word k of the dimension-line element inside the extension.
    double el(int32_t k) const { return out.words[static_cast<size_t>(1 + k)]; }
    Guarded out{0};
    int32_t written = 0;
};

// Fills the text fields that the dimension records have in common, hence the template. The copy
// takes the closing NUL along, so the text must be at least one byte shorter than the record's
// array.
template <typename R>
void setText(R& r, const std::string& text, int32_t flag = 1)
{
    r.textFlag = flag;
    r.font = 1;
    std::memcpy(r.text, text.c_str(), text.size() + 1);
    r.textX = 50;
    r.textY = 5;
    r.height = 5;
    r.width = 40;
    r.spacing = 0;
    r.basePoint = 1;
    r.direction = 1;
}

// S (-10, 0) to E (110, 0); projection lines standing on x = 0 and x = 100
// from y = -15 to -2, based at y = -20.
SxfLinearDimRecord linear(int32_t place1, double arrowX, const std::string& text = "1,234.50")
{
    // The zeroing matters: sy, ey, the text angle and the other fields not set below are 0, which
    // puts the dimension line on y = 0 and the text at angle 0.
    SxfLinearDimRecord r{};
    r.layer = 1;
    r.sx = -10, r.ex = 110;
    r.proj1 = 1, r.p1bx = 0, r.p1by = -20, r.p1sx = 0, r.p1sy = -15, r.p1ex = 0, r.p1ey = -2;
    r.proj2 = 1, r.p2bx = 100, r.p2by = -20, r.p2sx = 100, r.p2sy = -15, r.p2ex = 100, r.p2ey = -2;
    // The parameters move arrow 1 only; arrow 2 stands at x = 100, exactly on the second foot.
    r.arrow1Type = 1, r.arrow1Place = place1, r.arrow1x = arrowX, r.arrow1Scale = 1;
    r.arrow2Type = 1, r.arrow2Place = 1, r.arrow2x = 100, r.arrow2Scale = 1;
    setText(r, text);
    return r;
}

TEST_F(SxfDimensions, ArrowKindsComeFromTypeAndColumn)
{
    struct Case {
        int32_t type, column, kind, result;
    };
    // Columns 129 and 130 are placements 1 and 2 with 128 added for a point between the feet. Type
    // 1 shows the pattern: 6 in column 1, 134 = 6 + 128 in column 2, then 142 = 14 + 128 and 14
    // inside. Types 12 and -1 and the columns 3, 128 and 131 are refused with 2.
    const Case cases[] = {
        {1, 0, 0, 0},     {1, 1, 6, 0},    {1, 2, 134, 0}, {1, 129, 142, 0}, {1, 130, 14, 0},   {0, 1, 128, 0},
        {6, 129, 143, 0}, {6, 130, 15, 0}, {9, 129, 1, 0}, {9, 130, 129, 0}, {11, 129, 142, 0}, {11, 2, 145, 0},
        {8, 1, 10, 0},    {12, 1, 0, 2},   {-1, 1, 0, 2},  {1, 128, 0, 2},   {1, 3, 0, 2},      {1, 131, 0, 2},
    };
    for (const Case& c : cases) {
        // Preset to -1 because a refused pair must still write kind 0.
        int32_t kind = -1;
        EXPECT_EQ(bkiDimArrowKind(c.type, c.column, &kind), c.result) << c.type << "/" << c.column;
        EXPECT_EQ(kind, c.kind) << c.type << "/" << c.column;
    }
}

TEST_F(SxfDimensions, ArrowSizesScaleButTheAngleDoesNot)
{
    struct Case {
        int32_t kind;
        double scale;
        float length, width;
    };
    // Lengths grow by 7.5 or 2.5 per unit of scale: kind 6 at scale 2 is 15 long, kind 13 at scale
    // 4 is 10. For kinds 10 and 13 the second value is an angle of pi/4, the same at scale 2 as at
    // scale 4. Kinds 0, 2 and 128 have no size at any scale tried here.
    const Case cases[] = {
        {6, 2, 15, 5}, {142, 1, 7.5f, 2.5f}, {10, 2, 5, 0.7853982f}, {13, 4, 10, 0.7853982f},
        {4, 2, 5, 0},  {11, 2, 5, 5},        {129, 2, 15, 5},        {2, 3, 0, 0},
        {0, 3, 0, 0},  {128, 3, 0, 0},
    };
    for (const Case& c : cases) {
        float length = -1, width = -1;
        EXPECT_EQ(bkiDimArrowSize(c.kind, c.scale, &length, &width), 0);
        EXPECT_EQ(length, c.length) << c.kind;
        EXPECT_EQ(width, c.width) << c.kind;
    }
}

TEST_F(SxfDimensions, ValueTextsSplitIntoFormatAndNumber)
{
    struct Case {
        std::string text, format;
        double value;
        int32_t decimals;
    };
    // The number is replaced by one %f and the rest of the text is kept. A comma after a digit is
    // dropped, so 2,500 reads as 2500, but the leading comma of ",5" stays in the format. Decimals
    // count written digits: 1,234.50 has 2. Both long cases stop after eighteen digits, the
    // leading zero included, which is why the last has 17 decimals.
    const Case cases[] = {
        {"1,234.50", "%f", 1234.5, 2},
        {"R25", "R%f", 25, 0},
        {"2,500", "%f", 2500, 0},
        {"ABC", "ABC", 0, 0},
        {"", "", 0, 0},
        {"12.5mm", "%fmm", 12.5, 1},
        {",5", ",%f", 5, 0},
        {"5,000,000", "%f", 5000000, 0},
        {"3 x 4", "%f x ", 34, 0},  // later digits still join the number
        {"1234567890123456789", "%f", 123456789012345678.0, 0},
        {"0.12345678901234567890", "%f", 0.12345678901234567, 17},
    };
    for (const Case& c : cases) {
        char format[256];
        int32_t length = -1, decimals = -1;
        double value = -1;
        ASSERT_EQ(bkiValueFormat(c.text.c_str(), format, &length, &value, &decimals), 0);
        // The length leaves out the terminator, so this slice must equal the format exactly and
        // the NUL must stand right behind it.
        EXPECT_EQ(std::string(format, static_cast<size_t>(length)), c.format) << c.text;
        EXPECT_EQ(format[length], '\0');
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_EQ(decimals, c.decimals) << c.text;
    }
    // A text of 256 bytes keeps 255 of them.
    char text[257];
    std::memset(text, 'A', 256);
    text[256] = '\0';
    // Sized to the limit: 255 characters and the terminator fill it to the last byte.
    char format[256];
    int32_t length = 0, decimals = 0;
    double value = 0;
    ASSERT_EQ(bkiValueFormat(text, format, &length, &value, &decimals), 0);
    EXPECT_EQ(length, 255);
    EXPECT_EQ(format[255], '\0');
}

TEST_F(SxfDimensions, ALinearDimensionIsItsRecordWordByWord)
{
    // The 41 words are the extension's head, the element's head with its 37 words, one word with
    // the format's length and one with its characters. A head's count leaves out the head itself,
    // hence 40 and 37.
    const SxfLinearDimRecord r = linear(1, 50);
    ASSERT_EQ(build(bkiDimLinFig, r), 0);
    ASSERT_EQ(written, 41);
    const double* w = out.data();
    EXPECT_EQ(halves(w[0]).a, 10149);
    EXPECT_EQ(halves(w[0]).b, 40);
    EXPECT_EQ(halves(w[1]).a, 10140);
    EXPECT_EQ(halves(w[1]).b, 37);
    // The text attribute: height 5, characters (40 - 0) / (8 / 2) = 10 wide.
    EXPECT_EQ(halves(el(1)).a, 10046);
    EXPECT_EQ(halves(el(1)).b, 6);
    EXPECT_EQ(byteOf(el(2), 2), 3);
    EXPECT_EQ(single(el(2), 1), 5.0f);
    EXPECT_EQ(single(el(3), 0), 10.0f);
    // Thirteen name bytes need two words, w[7] and w[8], and these end the six words of the text
    // attribute.
    EXPECT_EQ(bytesOf(out.data() + 7, 13), kGothic);
    // Six words make a frame: the origin, the x axis and the y axis. The dimension line's frame
    // from el(18) on has the same shape.
    const std::vector<double> frame{50, 5, 1, 0, 0, 1};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(el(8 + k), frame[static_cast<size_t>(k)], 1e-12) << k;
    EXPECT_EQ(el(14), 0);  // neither projection line crosses the dimension line between its ends
    EXPECT_EQ(el(15), 5);
    // Between the feet: column 129, kind 142, 10 units from S to F1.
    EXPECT_EQ(halves(el(16)).a, 142 | (100 << 16));
    EXPECT_EQ(single(el(16), 1), 7.5f);
    EXPECT_EQ(single(el(17), 0), 2.5f);
    // The decimals of 1,234.50, the trailing zero counted.
    EXPECT_EQ(halves(el(17)).b, 2);
    const std::vector<double> line{-10, 0, 1, 0, 0, 1};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(el(18 + k), line[static_cast<size_t>(k)], 1e-12) << k;
    // Point 1: the base point, E1 = |A X| = 15 beyond B, mode 2, the value, the text position.
    EXPECT_EQ(el(24), 0);
    EXPECT_EQ(el(25), -20);
    EXPECT_EQ(el(26), 15);
    EXPECT_EQ(halves(el(27)).a, 2);
    EXPECT_EQ(halves(el(27)).b, 1);
    EXPECT_EQ(el(28), 1234.5);
    EXPECT_EQ(el(29), 50);
    EXPECT_EQ(el(30), 5);
    // Point 2 is measured like point 1, from A = (100, -15) up to the dimension line. The value
    // and the text position are stored once, with point 1, so the last four words here are zero.
    EXPECT_EQ(el(31), 100);
    EXPECT_EQ(el(32), -20);
    EXPECT_EQ(el(33), 15);
    for (int k = 34; k < 38; ++k) EXPECT_EQ(el(k), 0) << k;
    EXPECT_EQ(byteOf(w[39], 2), 0);
    EXPECT_EQ(byteOf(w[39], 3), 0);
    EXPECT_EQ(halves(w[39]).b, 2);
    // The length 8 is given because the literal would otherwise end at its first zero byte. The
    // format is padded with zeros to a whole word.
    EXPECT_EQ(bytesOf(w + 40, 8), std::string("%f\0\0\0\0\0\0", 8));

    // Two of these are near misses: 38 words are one short of the extension head plus the element,
    // and 40 are one short of the format's characters.
    for (int32_t capacity : {0, 1, 38, 40}) EXPECT_EQ(build(bkiDimLinFig, r, capacity), 1) << capacity;
    EXPECT_EQ(build(bkiDimLinFig, r, 41), 0);
}

TEST_F(SxfDimensions, LinearArrowKindsFollowThePointAgainstTheFeet)
{
    struct Case {
        int32_t type, place;
        double x;
        int32_t result, kind;
    };
    // A point exactly on a foot counts as outside: x = 100 gives kind 6 just as x = 120 does,
    // while x = 50 gives 142. Type 12, which bkiDimArrowKind answers with 2, comes out of the
    // builder as 3. The kind column means nothing where the build fails.
    const Case cases[] = {
        {1, 1, 120, 0, 6}, {1, 1, 50, 0, 142}, {1, 2, 50, 0, 14},  {1, 1, 100, 0, 6},
        {1, 0, 50, 3, 0},  {1, 0, -5, 3, 0},   {12, 1, 120, 3, 0}, {0, 0, 120, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " placement " << c.place << " at " << c.x);
        SxfLinearDimRecord r = linear(c.place, c.x);
        r.arrow1Type = c.type;
        ASSERT_EQ(build(bkiDimLinFig, r), c.result);
        if (c.result == 0) {
            // The low 16 bits hold the kind and the high 16 bits the distance times ten, so the
            // mask leaves the distance out of this comparison.
            EXPECT_EQ(halves(el(16)).a & 0xFFFF, c.kind);
        }
    }
}

TEST_F(SxfDimensions, AProjectionLineAlongTheDimensionLineFallsBackToItsFoot)
{
    SxfLinearDimRecord r = linear(1, 50);
    // A parallel line has no crossing with y = 0, so the foot is found by dropping the base point
    // (0, -20) straight onto the dimension line, at (0, 0).
    r.p1sx = -5, r.p1sy = -3, r.p1ex = 5, r.p1ey = -3;  // parallel, base point still (0, -20)
    ASSERT_EQ(build(bkiDimLinFig, r), 0);
    EXPECT_EQ(halves(el(16)).a, 142 | (100 << 16));   // F1 = (0, 0), 10 from S
    r.p1sx = -5, r.p1sy = 0, r.p1ex = 5, r.p1ey = 0;  // on it
    ASSERT_EQ(build(bkiDimLinFig, r), 0);
    EXPECT_EQ(halves(el(16)).a, 142 | (100 << 16));
}

TEST_F(SxfDimensions, WithoutProjectionLinesTheExtensionFacesTheText)
{
    // With no projection line to tell the side, the y axis of the line's frame follows the text's
    // angle and not its position: the text stays at (50, 5) in both halves of the test, yet the
    // axis turns over.
    SxfLinearDimRecord r = linear(1, 50);
    r.proj1 = 0, r.proj2 = 0;
    r.arrow2Place = 0;
    ASSERT_EQ(build(bkiDimLinFig, r), 0);
    EXPECT_NEAR(el(22), 0, 1e-12);
    EXPECT_NEAR(el(23), 1, 1e-12);
    // Points: arrow 1's point by its placement, E for arrow 2 without one; no extensions.
    EXPECT_EQ(el(24), 50);
    EXPECT_EQ(el(26), 0);
    EXPECT_EQ(el(31), 110);
    EXPECT_EQ(el(33), 0);
    r.textAngle = 180;  // the frame's y axis points down
    ASSERT_EQ(build(bkiDimLinFig, r), 0);
    // Turning by 180 degrees in floating point leaves a small remainder in x, so the tolerance is
    // wider than at angle 0.
    EXPECT_NEAR(el(22), 0, 1e-9);
    EXPECT_NEAR(el(23), -1, 1e-12);
}

TEST_F(SxfDimensions, ProjectionLinesCrossedBetweenTheirEndsSetTheOffset)
{
    SxfLinearDimRecord r = linear(1, 50);
    r.p1sy = -5, r.p1ey = 3;  // X = (0, 0) between: E1 = 5, offset 3
    r.p2sy = 4, r.p2ey = -6;  // X between, pointing against n: E2 = -4, offset 6
    ASSERT_EQ(build(bkiDimLinFig, r), 0);
    EXPECT_NEAR(el(26), 5, 1e-12);
    EXPECT_NEAR(el(33), -4, 1e-12);
    EXPECT_NEAR(el(14), 6, 1e-12);
    r.p1sy = 0, r.p1ey = 8;  // X at A: -|AB|
    r.p2sy = 2, r.p2ey = 9;  // X before A: -|BX|
    ASSERT_EQ(build(bkiDimLinFig, r), 0);
    EXPECT_NEAR(el(26), -8, 1e-12);
    EXPECT_NEAR(el(33), -9, 1e-12);
    // Neither line runs through the dimension line any more, so no part lies beyond a crossing and
    // the offset returns to 0.
    EXPECT_EQ(el(14), 0);
}

TEST_F(SxfDimensions, TheDittoMarkIsStoredAsItsOwnMode)
{
    for (int32_t flag : {1, 0}) {
        SCOPED_TRACE(flag);
        // The two bytes are the ditto mark in Shift_JIS. It holds no digits, so the value is 0 in
        // both runs.
        SxfLinearDimRecord r = linear(1, 50, "\x81\x56");
        r.textFlag = flag;
        ASSERT_EQ(build(bkiDimLinFig, r), 0);
        ASSERT_EQ(written, 41);
        EXPECT_EQ(halves(el(27)).a, flag == 1 ? 3 : 0);
        EXPECT_EQ(el(28), 0);
        EXPECT_EQ(halves(el(17)).b, 0);
        // Both "%f" and the raw mark are two bytes long, so the length cannot tell the runs apart;
        // only the bytes compared next can.
        EXPECT_EQ(halves(out.words[39]).b, 2);
        EXPECT_EQ(bytesOf(out.data() + 40, 2), flag == 1 ? std::string("%f") : std::string("\x81\x56"));
    }
}

TEST_F(SxfDimensions, BadTextsAndArrowsFailTheBuilders)
{
    // Each case starts from a good record and spoils one field, so the code returned belongs to
    // that field alone.
    SxfLinearDimRecord bad = linear(1, 50);
    bad.basePoint = 0;
    EXPECT_EQ(build(bkiDimLinFig, bad), 2);
    bad = linear(1, 50);
    bad.font = 9;
    EXPECT_EQ(build(bkiDimLinFig, bad), 3);
    bad = linear(1, 50);
    bad.ex = bad.sx;  // no dimension line
    EXPECT_EQ(build(bkiDimLinFig, bad), 3);

    SxfRadiusDimRecord radius{};
    radius.ex = 30, radius.ey = 40;
    setText(radius, "50");
    radius.basePoint = 10;
    EXPECT_EQ(build(bkiDimRadiusFig, radius), 2);
    radius.basePoint = 1;
    radius.font = 9;
    EXPECT_EQ(build(bkiDimRadiusFig, radius), 3);
    // The font is put right again so that arrow type 12 is the only fault left.
    radius.font = 1;
    radius.arrowType = 12, radius.arrowPlace = 1, radius.arrowx = 60, radius.arrowy = 80;
    EXPECT_EQ(build(bkiDimRadiusFig, radius), 3);
    // Since build presets written to -1, the 0 shows that the builder itself cleared the count on
    // failure.
    EXPECT_EQ(written, 0);
}

TEST_F(SxfDimensions, ADiameterMovesItsArrowsOutByTheirLength)
{
    SxfDiameterDimRecord r{};
    r.sx = -10, r.ex = 110;
    r.arrow1Type = 1, r.arrow1Place = 2, r.arrow1x = 0, r.arrow1y = 0, r.arrow1Scale = 1;
    r.arrow2Type = 1, r.arrow2Place = 1, r.arrow2x = 100, r.arrow2y = 0, r.arrow2Scale = 1;
    setText(r, "%%115");
    ASSERT_EQ(build(bkiDimDiaFig, r), 0);
    EXPECT_EQ(halves(el(0)).a, 10142);
    EXPECT_EQ(halves(el(0)).b, 27);
    EXPECT_EQ(el(14), 5);
    EXPECT_EQ(halves(el(15)).a, 14);
    EXPECT_NEAR(el(17), 1, 1e-12);
    EXPECT_NEAR(el(18), 0, 1e-12);
    EXPECT_EQ(halves(el(19)).a, 10010);
    EXPECT_EQ(halves(el(19)).b, 6);
    // The circle is stored as its start point, centre, radius and a closing 1. The arrows at 0 and
    // 100 move out by their length 7.5 to -7.5 and 107.5, which gives the centre 50 and the radius
    // 57.5.
    const std::vector<double> circle{107.5, 0, 50, 0, 57.5, 1};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(el(20 + k), circle[static_cast<size_t>(k)], 1e-12) << k;
    EXPECT_EQ(halves(el(26)).a, 2);
    EXPECT_EQ(halves(el(26)).b, 1);
    EXPECT_EQ(el(27), 115);
    // The extension head, the element with its 27 words and head, the length word and one word of
    // format.
    EXPECT_EQ(written, 1 + 28 + 1 + 1);
    // The two percent signs of the text are copied as they stand in front of the %f, and the fifth
    // byte is padding.
    EXPECT_EQ(bytesOf(out.data() + 30, 5), "%%%f" + std::string(1, '\0'));

    // Only arrow 2 placed: it decides against E -> S; its point between gives 142.
    r.arrow1Place = 0;
    r.arrow2x = 50;
    ASSERT_EQ(build(bkiDimDiaFig, r), 0);
    // A1 = S + 7.5 = (-2.5, 0), A2 = (50 - 7.5, 0), 67.5 from E.
    EXPECT_EQ(halves(el(15)).a, 142 | (670 << 16));
    // Half way between -2.5 and 42.5 lies the centre 20, with radius 22.5. The distance 67.5 from
    // E is expected as 670 in the kind word, the half unit dropped.
    EXPECT_NEAR(el(20), 42.5, 1e-12);
    EXPECT_NEAR(el(22), 20, 1e-12);
    EXPECT_NEAR(el(24), 22.5, 1e-12);
}

TEST_F(SxfDimensions, ARadiusIsTheCircleAboutItsStart)
{
    struct Case {
        int32_t place;
        double x, y;
        int32_t kindWord;
        double rho;
    };
    // S is the origin and E = (30, 40) lies 50 from it. Without a placed arrow the circle runs
    // through E; an arrow at (60, 80) makes the radius 100, and one at (15, 20) makes it 25 - 7.5
    // = 17.5.
    const Case cases[] = {
        {0, 0, 0, 0, 50},
        {1, 60, 80, 6, 100},
        {1, 15, 20, 142 | (320 << 16), 17.5},  // moved back 7.5 towards S, 32.5 from E
        {2, 60, 80, 134 | (500 << 16), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        SxfRadiusDimRecord r{};
        r.ex = 30, r.ey = 40;
        r.arrowType = 1, r.arrowPlace = c.place, r.arrowx = c.x, r.arrowy = c.y, r.arrowScale = 1;
        setText(r, "R50");
        ASSERT_EQ(build(bkiDimRadiusFig, r), 0);
        EXPECT_EQ(halves(el(0)).a, 10143);
        EXPECT_EQ(halves(el(15)).a, c.kindWord);
        // The arrow type is 1 in all four cases, so placement 0 by itself takes the arrow's size
        // away.
        EXPECT_EQ(single(el(15), 1), c.place == 0 ? 0.0f : 7.5f);
        EXPECT_NEAR(el(17), 0.6, 1e-12);
        EXPECT_NEAR(el(18), 0.8, 1e-12);
        EXPECT_NEAR(el(21), 0, 1e-12);
        EXPECT_NEAR(el(24), c.rho, 1e-9);
        EXPECT_EQ(el(27), 50);
    }
}

TEST_F(SxfDimensions, AnAngularDimensionRunsItsLinesFromTheCentre)
{
    SxfAngularDimRecord r{};
    r.cx = 0, r.cy = 0, r.radius = 10, r.start = 0, r.end = 90;
    setText(r, "90");
    r.textX = 10, r.textY = 10;
    ASSERT_EQ(build(bkiDimAngFig, r), 0);
    EXPECT_EQ(halves(el(0)).a, 10141);
    EXPECT_EQ(halves(el(0)).b, 32);
    EXPECT_EQ(el(14), 10);
    EXPECT_EQ(el(15), 5);
    EXPECT_EQ(halves(el(16)).a, 0);
    EXPECT_NEAR(el(18), 10 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(el(19), 10 / std::sqrt(2.0), 1e-12);
    EXPECT_EQ(halves(el(20)).a, 1);
    EXPECT_EQ(halves(el(20)).b, 1);
    // Without arrows or projection lines each leg runs from the centre to an end of the arc, at 0
    // and at 90 degrees. A leg is a complete line element of five words, so the second starts at
    // el(26).
    const std::vector<double> legs{0, 0, 10, 0, 0, 0, 0, 10};
    for (int leg = 0; leg < 2; ++leg) {
        EXPECT_EQ(halves(el(21 + 5 * leg)).a, 10005);
        EXPECT_EQ(halves(el(21 + 5 * leg)).b, 4);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(el(22 + 5 * leg + k), legs[static_cast<size_t>(4 * leg + k)], 1e-9) << leg << " " << k;
    }
    EXPECT_EQ(el(32), 90);

    // Arrow 1 inside at 60 degrees with placement 2: kind 14, stepped back
    // 0.75 radians onto the arc, 2.97 along it, so kind 145 at the arrow point.
    const double at60 = 60 * std::acos(-1.0) / 180;
    r.arrow1Type = 1, r.arrow1Place = 2, r.arrow1x = 10 * std::cos(at60), r.arrow1y = 10 * std::sin(at60);
    r.arrow1Scale = 1;
    ASSERT_EQ(build(bkiDimAngFig, r), 0);
    // An arrow 7.5 long on radius 10 covers 0.75 radians. From 1.047 radians that leaves 0.297, or
    // 2.97 along the arc from its start, stored in tenths as 29.
    EXPECT_EQ(halves(el(16)).a, 145 | (29 << 16));
    EXPECT_NEAR(el(24), 5, 1e-6);
    EXPECT_NEAR(el(25), 10 * std::sin(at60), 1e-6);
    // A little off the circle it is taken where its ray meets it.
    r.arrow1x *= 1.01, r.arrow1y *= 1.01;
    ASSERT_EQ(build(bkiDimAngFig, r), 0);
    EXPECT_EQ(halves(el(16)).a, 145 | (29 << 16));
    // Projection line ends win over the arrows.
    r.proj1 = 1, r.p1ex = 3, r.p1ey = 4;
    r.proj2 = 1, r.p2ex = -3, r.p2ey = 4;
    ASSERT_EQ(build(bkiDimAngFig, r), 0);
    // The point (3, 4) is only 5 from the centre, so a projection line's end is taken as given and
    // not moved onto the circle of radius 10.
    EXPECT_EQ(el(24), 3);
    EXPECT_EQ(el(25), 4);
    EXPECT_EQ(el(29), -3);
    EXPECT_EQ(el(30), 4);
}

}  // namespace
