// MPX texts and linear dimensions on files of the test writer: the streams
// word by word, the text attribute's font, alignment and sizes, and the
// texts and dimensions that are refused or dropped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "jww/dmpxin.h"
#include "mpx_fixture.h"

namespace {

using mpxtest::byteOf;
using mpxtest::bytesOf;
using mpxtest::doubles;
using mpxtest::floatOf;
using mpxtest::head;
using mpxtest::high32;
using mpxtest::low32;
using mpxtest::Record;
using mpxtest::sub;

class MpxTexts : public mpxtest::ConverterTest {
protected:
    // Gives back the result of reading the text as the first entity. haba widens the letters at
    // 1.0, and plotScale divides the sizes of a text marked as paper.
    int32_t text(const mpxtest::Text& t, double haba = 0.0, double plotScale = 1.0)
    {
        mpxtest::Drawing d = with(mpxtest::text(t));
        d.habaHankaku = haba;
        d.plotScale = plotScale;
        return first(d);
    }
    // The attribute starts at word 1; the words after it at 1 + t.
    int32_t attrWords() const { return high32(stream_[1]) + 1; }
    std::unique_ptr<MpxFontMap> fonts_ = std::make_unique<MpxFontMap>();
};

TEST_F(MpxTexts, ATextIsItsBoxedTextWithItsAttribute)
{
    mpxtest::Text t;
    t.x = 5, t.y = 6, t.s1 = 1, t.s2 = 2, t.s3 = 3, t.byte10 = 7, t.boxWidth = 10, t.boxHeight = 4, t.text = "AB";
    ASSERT_EQ(text(t), 0);
    // One head word, five of the attribute, fourteen of geometry, one with the character count and
    // one of characters make 22. The high half of a head counts the words behind it, hence 21.
    ASSERT_EQ(words_, 22);
    EXPECT_EQ(low32(stream_[0]), 44);
    EXPECT_EQ(high32(stream_[0]), 21);
    // [46|4]: no font (2), orientation 0, alignment 3, record 3's byte 10; s2.
    EXPECT_EQ(low32(stream_[1]), 46);
    // Words 2 to 5 follow the attribute's head, so without a font name the geometry starts at word
    // 6.
    EXPECT_EQ(high32(stream_[1]), 4);
    EXPECT_EQ(byteOf(stream_[2], 0), 2);
    EXPECT_EQ(byteOf(stream_[2], 1), 0);
    EXPECT_EQ(byteOf(stream_[2], 2), 3);
    EXPECT_EQ(byteOf(stream_[2], 3), 7);
    // The sizes don't stand in their stored order: s2 comes first, then s1 and s3.
    EXPECT_EQ(floatOf(stream_[2], 1), 2.0f);
    EXPECT_EQ(floatOf(stream_[3], 0), 1.0f);
    EXPECT_EQ(floatOf(stream_[3], 1), 3.0f);
    EXPECT_EQ(stream_[4], 0.0);
    EXPECT_EQ(floatOf(stream_[5], 0), 0.0f);
    // The length of the font name in bytes. A name would start at word 6 and push the geometry
    // back by its own words.
    EXPECT_EQ(high32(stream_[5]), 0);
    // The point (5, 6, 0), three unit axes of three words each, then the width and height of the
    // box.
    const std::vector<double> geometry = {5, 6, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 4};
    for (size_t i = 0; i < geometry.size(); ++i) EXPECT_EQ(stream_[6 + i], geometry[i]) << "word " << 6 + i;
    for (int b = 0; b < 4; ++b) EXPECT_EQ(byteOf(stream_[20], b), b == 2 ? 1 : 0);
    // The true length of the string is kept here, because the characters behind it are filled up
    // with blanks to a whole word.
    EXPECT_EQ(high32(stream_[20]), 2);
    EXPECT_EQ(bytesOf(&stream_[21], 8), std::string("AB      "));
    EXPECT_EQ(layer_, 0);
}

TEST_F(MpxTexts, StringsAreJoinedFromTheirPiecesAndWidened)
{
    // Pieces hold 48 bytes, so a string of exactly that length leaves no room for a NUL and must
    // end by its piece, and one of 50 has to be joined from two. Widening turns each letter into
    // two bytes, so "ab" grows to 4.
    struct Case {
        const char* what;
        std::string text;
        double haba;
        std::string want;
    } cases[] = {
        {"two letters widened", "ab", 1.0, "\x82\x81\x82\x82"},
        {"left as it is without the switch", "ab", 0.5, "ab"},
        {"a piece of 48 bytes without its NUL", std::string(48, 'q'), 0.0, std::string(48, 'q')},
        {"two pieces", std::string(48, 'x') + "yz", 0.0, std::string(48, 'x') + "yz"},
    };
    for (const Case& c : cases) {
        mpxtest::Text t;
        t.text = c.text;
        ASSERT_EQ(text(t, c.haba), 0) << c.what;
        // The word with the character count: with no font name 1 + 5 + 14 = 20. It is worked out
        // from the attribute's own head, so it holds with a font name too.
        const int32_t at = 1 + attrWords() + 14;
        ASSERT_EQ(high32(stream_[size_t(at)]), int32_t(c.want.size())) << c.what;
        // Rounded up to whole words: 50 bytes take 7.
        const int32_t m = (int32_t(c.want.size()) + 7) / 8;
        EXPECT_EQ(words_, at + 1 + m) << c.what;
        EXPECT_EQ(bytesOf(&stream_[size_t(at) + 1], int32_t(c.want.size())), c.want) << c.what;
    }
}

TEST_F(MpxTexts, DirectionsAlignmentsAndSizesFollowRecordsTwoAndThree)
{
    struct Case {
        const char* what;
        // Both nonzero values used here, 1 and 2, give orientation 3 and turn the axes by a
        // further quarter: at angle 0 the x axis becomes (0, 1). The alignment also depends on it,
        // since code 0 gives 3 when horizontal and 1 when vertical.
        uint8_t vertical;
        double angle;
        uint16_t alignment;
        int orientation, want;
        double x[2], y[2];
    } cases[] = {
        {"horizontal", 0, 0, 0, 0, 3, {1, 0}, {0, 1}},          {"horizontal, code 2", 0, 90, 2, 0, 9, {0, 1}, {-1, 0}},
        {"code 11 reads as 0", 0, 0, 11, 0, 3, {1, 0}, {0, 1}}, {"vertical, angle 0", 1, 0, 0, 3, 1, {0, 1}, {-1, 0}},
        {"vertical, code 4", 2, 0, 4, 3, 4, {0, 1}, {-1, 0}},
    };
    for (const Case& c : cases) {
        mpxtest::Text t;
        t.vertical = c.vertical, t.angle = c.angle, t.alignment = c.alignment, t.text = "A";
        ASSERT_EQ(text(t), 0) << c.what;
        EXPECT_EQ(byteOf(stream_[2], 1), c.orientation) << c.what;
        EXPECT_EQ(byteOf(stream_[2], 2), c.want) << c.what;
        // Skips the three words of the point, so at is the x axis and at + 3 the y axis.
        const size_t at = size_t(1 + attrWords() + 3);
        // The axes come from an angle, and the cosine of 90 degrees isn't exactly 0 in doubles, so
        // they are compared within a tolerance.
        EXPECT_NEAR(stream_[at], c.x[0], 1e-12) << c.what;
        EXPECT_NEAR(stream_[at + 1], c.x[1], 1e-12) << c.what;
        EXPECT_NEAR(stream_[at + 3], c.y[0], 1e-12) << c.what;
        EXPECT_NEAR(stream_[at + 4], c.y[1], 1e-12) << c.what;
    }
    // Paper sizes: divided by the plot scale.
    mpxtest::Text t;
    // At a plot scale of 100 the sizes 250, 500 and 100 become 2.5, 5 and 1.
    t.paper = 1, t.s1 = 250, t.s2 = 500, t.s3 = 100, t.text = "A";
    ASSERT_EQ(text(t, 0.0, 100.0), 0);
    EXPECT_EQ(floatOf(stream_[2], 1), 5.0f);
    EXPECT_EQ(floatOf(stream_[3], 0), 2.5f);
    EXPECT_EQ(floatOf(stream_[3], 1), 1.0f);
    // A plot scale of 0 leaves them as stored rather than infinite.
    ASSERT_EQ(text(t, 0.0, 0.0), 0);
    EXPECT_EQ(floatOf(stream_[2], 1), 500.0f);
    EXPECT_EQ(floatOf(stream_[3], 0), 250.0f);
}

TEST_F(MpxTexts, FontNamesComeFromTheTextOrTheFontMap)
{
    fonts_->count = 0;
    struct Case {
        const char* what;
        // map fills the font map, and mapTxt says whether its third entry is "txt", the one that
        // names the font of a text that gives none itself.
        bool map, mapTxt;
        uint8_t given;
        std::string want;
    } cases[] = {
        {"no map, given", false, false, 1, "Gothic"},
        {"no map, not given", false, false, 0, ""},
        {"map, given and mapped", true, true, 1, "\x82\x6c\x82\x72 Sans"},
        {"map, not given: the txt entry", true, true, 0, "Mincho"},
        {"map without txt, not given", true, false, 0, ""},
    };
    for (const Case& c : cases) {
        *fonts_ = MpxFontMap{};
        if (c.map) {
            // The entry looked for is the second, so the search has to go past one that doesn't
            // match.
            std::strcpy(fonts_->from[0], "Serif");
            std::strcpy(fonts_->to[0], "Other");
            std::strcpy(fonts_->from[1], "Gothic");
            std::strcpy(fonts_->to[1], "\x82\x6c\x82\x72 Sans");
            std::strcpy(fonts_->from[2], c.mapTxt ? "txt" : "none");
            std::strcpy(fonts_->to[2], "Mincho");
            fonts_->count = 3;
        }
        mpxtest::Text t;
        t.fontGiven = c.given, t.font = "Gothic", t.text = "A";
        mpxtest::Drawing d = with(mpxtest::text(t));
        d.layers.resize(3);
        d.entities.push_back(head(2, 1));
        ASSERT_EQ(bjmReadTables(open(mpxtest::file(d), "f.mpx"), 3, "ST1", tables_.get()), 0);
        // The tables and the font map are put to use before the entity is read, as bjmReadEntity
        // takes neither as an argument.
        bjmUseTables(tables_.get());
        bjmUseFonts(fonts_.get());
        // Cleared for each case, so that no name bytes of the case before can pass for this one's.
        stream_.assign(400, 0.0);
        ASSERT_EQ(bjmReadEntity(file_->number, stream_.data(), 400, &words_, attrs_, kMpxAttrUnits, &units_, &layer_),
                  0)
            << c.what;
        // The name fills whole words and lengthens the attribute by them: "Gothic" has 6 bytes and
        // takes one, the mapped name has 9 and takes two.
        const int32_t f = (int32_t(c.want.size()) + 7) / 8;
        EXPECT_EQ(high32(stream_[1]), 4 + f) << c.what;
        // The first byte of the attribute tells whether a font name follows: 1 with a name, 2
        // without.
        EXPECT_EQ(byteOf(stream_[2], 0), c.want.empty() ? 2 : 1) << c.what;
        EXPECT_EQ(high32(stream_[5]), int32_t(c.want.size())) << c.what;
        EXPECT_EQ(bytesOf(&stream_[6], int32_t(c.want.size())), c.want) << c.what;
        if (f > 0) {
            // None of the names fills its last word, so the final byte of that word, 5 + f, must
            // be a blank and not a NUL.
            EXPECT_EQ(reinterpret_cast<const char*>(&stream_[size_t(5 + f)])[7], ' ') << c.what;
        }
    }
}

TEST_F(MpxTexts, BlankTextsAreDroppedAndReadingGoesOn)
{
    // Control bytes only: not blank as stored, nothing left once widened.
    {
        mpxtest::Text t;
        t.text = "\x01\x02";
        std::vector<Record> records = mpxtest::text(t);
        // A line behind the text shows where reading stands afterwards: it comes out as an element
        // with code 5 only if all records of the dropped text were passed over.
        records.push_back(doubles(head(2, 1), {1, 2, 3, 4}));
        mpxtest::Drawing d = with(records);
        d.habaHankaku = 1.0;
        // 11 marks a text that was dropped, as opposed to 1 for one that is refused; the next
        // entity can still be read.
        ASSERT_EQ(first(d), 11);
        ASSERT_EQ(next(), 0);
        EXPECT_EQ(low32(stream_[0]), 5);
    }
    // Nothing at all, ASCII white space, and the double-byte space of Shift-JIS mixed with a plain
    // one all count as blank.
    for (const std::string& blank : {std::string(), std::string("  \t \r\n"), std::string("\x81\x40 \x81\x40")}) {
        mpxtest::Text t;
        t.text = blank;
        std::vector<Record> records = mpxtest::text(t);
        records.push_back(doubles(head(2, 1), {1, 2, 3, 4}));
        ASSERT_EQ(first(with(records)), 11);
        // Dropping a blank text doesn't mark the import as incomplete; a dimension without its
        // text record does.
        EXPECT_EQ(bjmIncomplete(), 0);
        ASSERT_EQ(next(), 0);
        EXPECT_EQ(low32(stream_[0]), 5);
        EXPECT_EQ(stream_[1], 1.0);
    }
}

TEST_F(MpxTexts, AJoinedTextPastItsBufferIsRefused)
{
    mpxtest::Text t;
    // Record 2 declares 100 bytes; 90 pieces of 48 run past 4096.
    t.text = std::string(90 * 48, 'w');
    // The pieces add up to 4320 bytes whatever the record declares, so the limit has to hold for
    // the bytes really joined and not just for the declared length.
    t.declared = 100;
    EXPECT_EQ(text(t), 1);
    t.text = "A";
    // The other way round: one letter would fit, yet a declared length of 5000 is refused by
    // itself.
    t.declared = 5000;
    EXPECT_EQ(text(t), 1);
    // 4096 bytes exactly fit.
    t.text = std::string(4096, 'v');
    t.declared = 4096;
    ASSERT_EQ(text(t), 0);
    EXPECT_EQ(high32(stream_[size_t(1 + attrWords() + 14)]), 4096);
}

using Dim = mpxtest::Dimension;

TEST_F(MpxTexts, ADimensionIsItsLinearDimensionWithItsText)
{
    ASSERT_EQ(first(with(Dim().records())), 0);
    // Words 1 to 19 are the text's attribute and geometry as in a plain text, 20 and 21 the arrow,
    // 22 to 34 the first end, 35 two small numbers, and 36 to 48 the rest.
    ASSERT_EQ(words_, 49);
    EXPECT_EQ(low32(stream_[0]), 140);
    EXPECT_EQ(high32(stream_[0]), 48);
    EXPECT_EQ(low32(stream_[1]), 46);
    EXPECT_EQ(byteOf(stream_[2], 2), 3);
    const std::vector<double> text = {5, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 0.25};
    for (size_t i = 0; i < text.size(); ++i) EXPECT_EQ(stream_[6 + i], text[i]) << "word " << 6 + i;
    // Arrow kind 1: type 2, the values d0 and 0; the dimension-text byte.
    EXPECT_EQ(low32(stream_[20]), 2);
    EXPECT_EQ(floatOf(stream_[20], 1), 3.0f);
    EXPECT_EQ(floatOf(stream_[21], 0), 0.0f);
    EXPECT_EQ(high32(stream_[21]), 9);
    // A1, along (1, 0), across A1 - first extension point; the start side.
    const std::vector<double> lines = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -5, 0, 4};
    // A1 is (0, 0) and the first extension point (0, -5). Their difference (0, 5) brought to
    // length 1 gives the across direction (0, 1) in words 28 to 30.
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(stream_[22 + i], lines[i]) << "word " << 22 + i;
    EXPECT_EQ(low32(stream_[35]), 2);
    EXPECT_EQ(high32(stream_[35]), 1);
    const std::vector<double> rest = {10, 5, 1, 0, 10, -5, 0, 4, 0, 0, 0, 0, 0};
    // Words 37 to 39 repeat the point of the text, and 40 to 42 hold the second extension point,
    // (10, -5).
    for (size_t i = 0; i < rest.size(); ++i) EXPECT_EQ(stream_[36 + i], rest[i]) << "word " << 36 + i;
}

TEST_F(MpxTexts, DimensionTextPositionsArrowsAndSizes)
{
    // Text position 0x21: row 2, column 1: alignment 8 at A1.
    Dim d;
    d.position = 0x21;
    // Moves the dimension line off the origin, so that a text placed at A1, now (2, 3), can be
    // told from one left at its own point (5, 1).
    d.subs[0] = sub('A', {2, 3, 12, 3});
    ASSERT_EQ(first(with(d.records())), 0);
    EXPECT_EQ(byteOf(stream_[2], 2), 8);
    EXPECT_EQ(stream_[6], 2.0);
    EXPECT_EQ(stream_[7], 3.0);
    // The second copy of the text point has to move along with the one in word 6.
    EXPECT_EQ(stream_[37], 2.0);
    // 0x33: alignment 6, the text's own point.
    d.position = 0x33;
    ASSERT_EQ(first(with(d.records())), 0);
    EXPECT_EQ(byteOf(stream_[2], 2), 6);
    EXPECT_EQ(stream_[6], 5.0);
    EXPECT_EQ(stream_[7], 1.0);
    // Arrow kind 4 with d0 = d1 = 1: type 4, 45 degrees and d0.
    d = Dim();
    d.arrowKind = 4;
    d.subs[3] = sub('D', {1, 1});
    ASSERT_EQ(first(with(d.records())), 0);
    EXPECT_EQ(low32(stream_[20]), 4);
    EXPECT_FLOAT_EQ(floatOf(stream_[20], 1), 45.0f);
    EXPECT_EQ(floatOf(stream_[21], 0), 1.0f);
    // Kind 1 filled: type 3; without a "D" record no arrow.
    d = Dim();
    d.arrowKind = 5, d.variant = 2;
    ASSERT_EQ(first(with(d.records())), 0);
    EXPECT_EQ(low32(stream_[20]), 3);
    // The "D" record is the last of the subs, so this removes just that one and leaves the rest of
    // the dimension whole.
    d.subs.pop_back();
    ASSERT_EQ(first(with(d.records())), 0);
    EXPECT_EQ(low32(stream_[20]), 0);
    // habaHankaku 1.0: s1 2 becomes 3, s3 0.5.
    d = Dim();
    d.t.s1 = 2;
    mpxtest::Drawing wide = with(d.records());
    wide.habaHankaku = 1.0;
    ASSERT_EQ(first(wide), 0);
    EXPECT_EQ(floatOf(stream_[3], 0), 3.0f);
    EXPECT_EQ(floatOf(stream_[3], 1), 0.5f);
    // Both ends without extension points: across (0, 1), both sides at A.
    d = Dim();
    d.flags = 8 | 16 | 4;
    ASSERT_EQ(first(with(d.records())), 0);
    // Word 18 is the box width: 2 in the plain dimension, 0 under these flags.
    EXPECT_EQ(stream_[18], 0.0);
    EXPECT_EQ(stream_[28], 0.0);
    EXPECT_EQ(stream_[29], 1.0);
    EXPECT_EQ(stream_[31], 0.0);
    EXPECT_EQ(stream_[34], 0.0);
    EXPECT_EQ(low32(stream_[35]), 0);
    // With no extension point of its own the second end takes the end of the dimension line, (10,
    // 0), in place of (10, -5).
    EXPECT_EQ(stream_[40], 10.0);
    EXPECT_EQ(stream_[41], 0.0);
}

TEST_F(MpxTexts, DimensionsThatCannotBeReadOrPlaced)
{
    Dim d;
    d.kind = 3;
    std::vector<Record> after = d.records();
    after.push_back(doubles(head(2, 1), {1, 2, 3, 4}));
    // Read as an entity the unsupported kind answers 5, whereas bjmDimension called directly on
    // the same records answers 90.
    EXPECT_EQ(first(with(after)), 5);
    // The converter's own answer for another kind, its records read.
    const int32_t file = open(mpxtest::file(with(d.records())), "k.mpx");
    ASSERT_EQ(m_aiclsk(file, 8192 + 64, 0), 0);
    MpxRecord h;
    // bjmDimension is handed the head record and reads only those behind it, so the file stands
    // past one record when it is called.
    std::memcpy(h.bytes, d.records()[0].data(), 64);
    EXPECT_EQ(bjmDimension(file, stream_.data(), 400, &words_, attrs_, kMpxAttrUnits, &units_, &layer_, &h), 90);
    // The n - 1 records after the head were consumed: from 8192 + 64 this ends at 8192 + n * 64,
    // and reading could go on there.
    EXPECT_EQ(m_aicqcur(file), 8192 + int32_t(d.records().size()) * 64);

    d = Dim();
    d.t.text = "  ";
    // A blank text refuses the whole dimension with 1, where a plain blank text is merely dropped
    // with 11.
    EXPECT_EQ(first(with(d.records())), 1);
    // No text record: no figure, the import incomplete.
    d = Dim();
    d.text = false;
    ASSERT_EQ(first(with(d.records())), 0);
    // The result is 0 although nothing was written, so a caller has to look at the word count
    // before using the stream.
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(bjmIncomplete(), 1);
    // Two texts: the first counts, the second is read and dropped.
    d = Dim();
    mpxtest::Text second = d.t;
    second.x = 99, second.text = "second";
    std::vector<Record> two = d.records();
    const std::vector<Record> more = mpxtest::text(second);
    two.insert(two.end(), more.begin(), more.end());
    // The head's record count, at byte 8, must cover the added text, or its records would be taken
    // for entities of their own.
    mpxtest::put16(two[0], 8, uint16_t(two.size()));
    two.push_back(doubles(head(2, 1), {1, 2, 3, 4}));
    ASSERT_EQ(first(with(two)), 0);
    EXPECT_EQ(stream_[6], 5.0);
    // The line comes next only if the records of the second text were read along with the
    // dimension.
    ASSERT_EQ(next(), 0);
    EXPECT_EQ(low32(stream_[0]), 5);
    EXPECT_EQ(stream_[1], 1.0);
}

}  // namespace
