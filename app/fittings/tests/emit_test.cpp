// The outline emitters against hand-worked word arrays, their capacity
// refusals, the mask panel's switch and the attribute brackets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "db/attrstack.h"
#include "db/stream.h"
#include "fittings/emit.h"
#include "fixture.h"
#include "hlwaz/status.h"
#include "golden.h"

namespace {

using fittest::FittingsTest;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::highInt;
using kv::db::lowInt;
constexpr double kPi = std::numbers::pi;

using Emit = std::function<int32_t(double*, int32_t, int32_t*)>;

// One emitter call with fixed arguments. golden names its expected words in emit_golden.txt, and
// minimum is both the smallest capacity the emitter accepts and the exact number of words it
// writes. emit leaves only the buffer, the capacity and the written count open, so the same row
// can be run at the minimum and at one word less.
struct Case {
    const char* golden;
    int32_t minimum;
    Emit emit;
};

std::vector<Case> cases()
{
    // The minimums follow from the element layout: a line is a header and two points, 1 + 2 * 3 =
    // 7 words, and a rectangle a header and four points, 1 + 4 * 3 = 13. Edge cases have rows of
    // their own, such as an arc whose start angle is greater than its end, a radius of 0 and a
    // negative length. Two rows share line_along_negative: a line of length -3 and a line between
    // the points 0 and -3 must give the same words.
    return {
        {"arc_wrapped", 15,
         [](double* o, int32_t c, int32_t* w) { return fitEmitArc(0, 0, 0, 3 * kPi / 2, kPi, 10, o, c, w); }},
        {"arc_radius_zero", 15,
         [](double* o, int32_t c, int32_t* w) { return fitEmitArc(0, 0, 0, 0, kPi / 2, 0, o, c, w); }},
        {"line_along_short", 7,
         [](double* o, int32_t c, int32_t* w) { return fitEmitLineAlong(0, 0, 0, 0, 0.5, o, c, w); }},
        {"line_along_negative", 7,
         [](double* o, int32_t c, int32_t* w) { return fitEmitLineAlong(0, 0, 0, 0, -3, o, c, w); }},
        {"line_across", 7, [](double* o, int32_t c, int32_t* w) { return fitEmitLineAcross(1, 2, 0, 0, 4, o, c, w); }},
        {"line_along_mid", 7,
         [](double* o, int32_t c, int32_t* w) { return fitEmitLineAlongMid(0, 0, 5, 0, 4, o, c, w); }},
        {"line_across_mid", 7,
         [](double* o, int32_t c, int32_t* w) { return fitEmitLineAcrossMid(0, 0, 5, 0, 4, o, c, w); }},
        {"line_along_negative", 7,
         [](double* o, int32_t c, int32_t* w) { return fitEmitLine2P(0, 0, 0, -3, 0, 0, o, c, w); }},
        {"circle", 12, [](double* o, int32_t c, int32_t* w) { return fitEmitCircle(2, 2, 0, 5, o, c, w); }},
        {"rect", 13, [](double* o, int32_t c, int32_t* w) { return fitEmitRect(10, 0, 0, 99, 4, 2, o, c, w); }},
        {"rect_from_x", 13,
         [](double* o, int32_t c, int32_t* w) { return fitEmitRectFromX(10, 0, 0, 99, 4, 2, o, c, w); }},
        {"line_along_xz", 7,
         [](double* o, int32_t c, int32_t* w) { return fitEmitLineAlongXZ(0, 5, 0, 0, 2, o, c, w); }},
        {"line_across_xz", 7,
         [](double* o, int32_t c, int32_t* w) { return fitEmitLineAcrossXZ(0, 5, 0, 0, 2, o, c, w); }},
        {"face_rect_xz", 17,
         [](double* o, int32_t c, int32_t* w) { return fitEmitFaceRectXZ(0, 0, 10, 0, 4, 2, o, c, w); }},
        {"face_bracket_left_xz", 29,
         [](double* o, int32_t c, int32_t* w) { return fitEmitFaceBracketLeftXZ(0, 0, 0, 0, 10, 4, 1, o, c, w); }},
        {"face_bracket_right_xz", 29,
         [](double* o, int32_t c, int32_t* w) { return fitEmitFaceBracketRightXZ(0, 0, 0, 0, 10, 4, 1, o, c, w); }},
        {"face_frame_out_xz", 35,
         [](double* o, int32_t c, int32_t* w) { return fitEmitFaceFrameOutXZ(0, 0, 0, 0, 4, 2, 1, o, c, w); }},
        {"face_frame_in_xz", 35,
         [](double* o, int32_t c, int32_t* w) { return fitEmitFaceFrameInXZ(0, 0, 0, 0, 4, 2, 0.5, o, c, w); }},
        {"face_arch_xz", 29,
         [](double* o, int32_t c, int32_t* w) { return fitEmitFaceArchXZ(0, 0, 0, 0, 4, 3, 1, o, c, w); }},
        {"rect_xz", 13, [](double* o, int32_t c, int32_t* w) { return fitEmitRectXZ(0, 0, 1, 0, 4, 2, o, c, w); }},
        {"rect_yz", 13, [](double* o, int32_t c, int32_t* w) { return fitEmitRectYZ(5, 0, 2, 0, 2, 4, o, c, w); }},
        {"plate_open", 20,
         [](double* o, int32_t c, int32_t* w) {
             return fitEmitPlateOpen(0, 0, 1000, 0, 800, 2000, 0, 25, 170, o, c, w);
         }},
        {"plate_closed_turned", 20,
         [](double* o, int32_t c, int32_t* w) {
             return fitEmitPlateClosed(0, 0, 0, kPi / 2, 4, 2, 10, 0, 2, o, c, w);
         }},
        {"box_x", 14, [](double* o, int32_t c, int32_t* w) { return fitEmitBoxX(0, 0, 0, 150, 800, 2000, o, c, w); }},
        {"box_diagonal", 7,
         [](double* o, int32_t c, int32_t* w) { return fitEmitBoxDiagonal(0, 0, 0, 150, 800, 2000, o, c, w); }},
        {"face_stand_xz", 17, [](double* o, int32_t c, int32_t* w) { return fitEmitFaceStandXZ(4, 3, o, c, w); }},
        {"transparency_zero", 3, [](double* o, int32_t c, int32_t* w) { return fitEmitTransparency(0.0, o, c, w); }},
        {"line_type", 2, [](double* o, int32_t c, int32_t* w) { return fitEmitLineType(7, o, c, w); }},
        {"line_width", 2, [](double* o, int32_t c, int32_t* w) { return fitEmitLineWidth(0.5, o, c, w); }},
        {"colour_frame", 5, [](double* o, int32_t c, int32_t* w) { return fitEmitColour(fitColourFrame, o, c, w); }},
    };
}

using Emitters = FittingsTest;

TEST_F(Emitters, WriteTheHandWorkedWordsAtTheirMinimumCapacity)
{
    // The file is read once for all cases. Each name is looked up with count before at, so a
    // missing entry fails the test with its name instead of throwing.
    const auto golden = fittest::readGolden(KV_FITTINGS_DATA "/emit_golden.txt");
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.golden);
        ASSERT_TRUE(golden.count(c.golden));
        // The filler -7.0 shows how far the emitter wrote: the word just past the minimum must
        // still hold it.
        std::vector<double> out(64, -7.0);
        int32_t written = -1;
        // The capacity passed is the bare minimum, not the 64 words the buffer has, so an emitter
        // that asks for more than it needs fails here.
        ASSERT_EQ(c.emit(out.data(), c.minimum, &written), 0);
        EXPECT_EQ(written, c.minimum);
        EXPECT_TRUE(fittest::matches(golden.at(c.golden), out.data(), written));
        EXPECT_EQ(out[static_cast<size_t>(c.minimum)], -7.0);
    }
}

TEST_F(Emitters, OneWordShortRefuseWithNothingWritten)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.golden);
        std::vector<double> out(64, -7.0);
        int32_t written = -1;
        // Cleared for each case, since the previous refusal left a 1 that would satisfy the check
        // below.
        azerr = 0;
        EXPECT_EQ(c.emit(out.data(), c.minimum - 1, &written), 1);
        EXPECT_EQ(azerr, 1);
        EXPECT_EQ(written, 0);
        // The whole buffer is compared, so an emitter has to check the capacity before its first
        // write. A refusal halfway through an element would show up here.
        for (double w : out) ASSERT_EQ(w, -7.0);
    }
}

TEST_F(Emitters, AColourOutsideTheTablePassesTheLookupFailureOn)
{
    double out[8] = {};
    int32_t written = -1;
    // The capacity of 8 exceeds the 5 words a colour needs, so the status 1 comes from the palette
    // lookup: the fixture's table ends at 128 entries.
    EXPECT_EQ(fitEmitColour(500, out, 8, &written), 1);
    EXPECT_EQ(written, 0);
}

TEST_F(Emitters, TextPadsItsBytesToAWholeWord)
{
    double frame[12] = {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<double> attrs(12, 4.5);
    // The header starts with the wrong code and count, and the checks below expect code 46 with 11
    // words after it, the 12 words passed less the header.
    attrs[0] = kv::db::makeHeader(kv::db::EC::Segment, 99);  // rewritten to the attribute element's own header
    std::vector<double> out(40, -7.0);
    int32_t written = 0;
    ASSERT_EQ(fitEmitText(frame, attrs.data(), 12, "SS", 2, out.data(), 27, &written), 0);
    // 27 words: one header, 12 of attributes, 12 of the frame, one with the byte length in its
    // high half, and one for the text. The header's own count leaves itself out and is 26.
    ASSERT_EQ(written, 27);
    EXPECT_EQ(headerCode32(&out[0]), 47);
    EXPECT_EQ(headerCount(&out[0]), 26);
    EXPECT_EQ(headerCode32(&out[1]), 46);
    EXPECT_EQ(headerCount(&out[1]), 11);
    EXPECT_EQ(out[12], 4.5);
    EXPECT_EQ(out[13], 1.0);
    EXPECT_EQ(out[24], 1.0);
    EXPECT_EQ(lowInt(&out[25]), 0);
    EXPECT_EQ(highInt(&out[25]), 2);
    // The rest of the text word is filled with zero bytes, not with blanks as in the font name of
    // a text attribute record.
    const unsigned char last[8] = {'S', 'S', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&out[26], last, 8), 0);
    EXPECT_EQ(out[27], -7.0);

    // One word short: refused, but the total is still reported.
    written = 0;
    EXPECT_EQ(fitEmitText(frame, attrs.data(), 12, "SS", 2, out.data(), 26, &written), 1);
    // The reported 27 tells the caller how much room the text needs. The emitters in the table
    // above report 0 when they refuse.
    EXPECT_EQ(written, 27);
    // Eight bytes take one word, nine two.
    EXPECT_EQ(fitEmitText(frame, attrs.data(), 12, "ABCDEFGH", 8, out.data(), 40, &written), 0);
    EXPECT_EQ(written, 27);
    EXPECT_EQ(fitEmitText(frame, attrs.data(), 12, "ABCDEFGHI", 9, out.data(), 40, &written), 0);
    EXPECT_EQ(written, 28);
}

// The mask panel: push (137,1)(8,0), fill, colour of the background, 0.0
// transparency, the face of the rectangle, the pull and its restoring words.
void expectMaskPanel(const double* o, int32_t written)
{
    // 29 words are the fixed part: 2 to open the bracket, 8 of attribute records, 17 for the face
    // and 2 to close. The words that restore the outer attributes come on top and depend on what
    // was set before.
    ASSERT_GE(written, 29);
    EXPECT_EQ(headerCode32(&o[0]), 137);
    EXPECT_EQ(headerCount(&o[0]), 1);
    // Counts the words of the records that follow, o[2] to o[9].
    EXPECT_EQ(lowInt(&o[1]), 8);
    EXPECT_EQ(headerCode32(&o[2]), 72);
    EXPECT_EQ(lowInt(&o[3]), 1);
    EXPECT_EQ(headerCode32(&o[5]), 74);
    // The background is palette entry 0, with 0, 51 and 255. Divided by 255 that gives 0.0, 0.2
    // and 1.0, spread over the float halves of two words.
    EXPECT_NEAR(kv::db::highFloat(&o[6]), 0.0, 1e-7);
    EXPECT_NEAR(kv::db::lowFloat(&o[7]), 0.2, 1e-7);
    EXPECT_NEAR(kv::db::highFloat(&o[7]), 1.0, 1e-7);
    EXPECT_EQ(headerCode32(&o[8]), 75);
    EXPECT_EQ(o[9], 0.0);
    EXPECT_EQ(headerCode32(&o[10]), 25);
    // 16 words follow the face's header: the inner element of 1 + 12 words and three closing
    // words. The inner count of 12 is four points of three coordinates.
    EXPECT_EQ(headerCount(&o[10]), 16);
    EXPECT_EQ(headerCode32(&o[11]), 8);
    EXPECT_EQ(headerCount(&o[11]), 12);
    // W 4, D 2 at (0, 0, 0): first corner (-2, 1, 0), last (2, 1, 0).
    EXPECT_EQ(o[12], -2.0);
    EXPECT_EQ(o[13], 1.0);
    EXPECT_EQ(o[21], 2.0);
    EXPECT_EQ(o[24], 0.0);
    EXPECT_EQ(o[26], 1.0);
    EXPECT_EQ(headerCode32(&o[27]), 138);
    // The close carries the number of restoring words after it, so the reader knows where the
    // bracket ends. For a total of 32 it is 3.
    EXPECT_EQ(lowInt(&o[28]), written - 29);
}

using MaskPanel = FittingsTest;

TEST_F(MaskPanel, IsDrawnWhileTheSwitchIsMissingAndLeftOutOnceItIsOne)
{
    std::vector<double> out(64, -7.0);
    int32_t written = 0;
    // Missing: drawn. With nothing outside the bracket, each of the three
    // kinds it set comes back as an empty record.
    ASSERT_EQ(fitEmitMaskPanel(0, 0, 0, 0, 4, 2, out.data(), 64, &written), 0);
    EXPECT_EQ(written, 32);
    expectMaskPanel(out.data(), written);
    // The panel closes the bracket it opened, so the attribute stack is as deep after the call as
    // before.
    EXPECT_EQ(a7AttrDepth(), 0);

    // Declared later: looked up again and obeyed.
    setMaskFlag(1);
    // Set to -1 so that the 0 below must come from the call itself: a panel left out still reports
    // its word count, along with status 0.
    written = -1;
    EXPECT_EQ(fitEmitMaskPanel(0, 0, 0, 0, 4, 2, out.data(), 64, &written), 0);
    EXPECT_EQ(written, 0);
    // The minimum still holds with the panel left out.
    EXPECT_EQ(fitEmitMaskPanel(0, 0, 0, 0, 4, 2, out.data(), 28, &written), 1);
    EXPECT_EQ(azerr, 1);

    // Any other value draws it.
    setMaskFlag(2);
    ASSERT_EQ(fitEmitMaskPanel(0, 0, 0, 0, 4, 2, out.data(), 64, &written), 0);
    expectMaskPanel(out.data(), written);
}

TEST_F(MaskPanel, FailsWhenTheRestoringRecordsHaveNoRoom)
{
    std::vector<double> out(64, 0.0);
    int32_t written = 0;
    // 29 words pass the check at the start, but the three restoring words bring the total to 32.
    // The failure therefore comes at the close, with status 3 instead of 1.
    EXPECT_EQ(fitEmitMaskPanel(0, 0, 0, 0, 4, 2, out.data(), 29, &written), 3);
    EXPECT_EQ(azerr, 3);
    // The level is taken off the stack even though the close failed. Otherwise later brackets
    // would restore the wrong attributes.
    EXPECT_EQ(a7AttrDepth(), 0);
}

using Brackets = FittingsTest;

TEST_F(Brackets, NestAndEachCloseRestoresTheLevelOpenedLast)
{
    std::vector<double> out(128, 0.0);
    int32_t n = 0;
    int32_t pos = 0;
    int32_t w = 0;
    // The records are written first, two words into the buffer, because fitEmitAttrOpen puts its
    // header and count in front of them. It takes their length n and reports n + 2, here 5 + 2 =
    // 7.
    ASSERT_EQ(fitEmitColour(fitColourFrame, &out[2], 126, &n), 0);
    ASSERT_EQ(fitEmitAttrOpen(n, &out[0], 128, &w), 0);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(headerCode32(&out[0]), 137);
    EXPECT_EQ(lowInt(&out[1]), 5);
    pos += w;
    // The second bracket begins at pos, so its records go to pos + 2 and again leave two words
    // free for the open.
    ASSERT_EQ(fitEmitColour(fitColourLeaf, &out[static_cast<size_t>(pos) + 2], 60, &n), 0);
    ASSERT_EQ(fitEmitAttrOpen(n, &out[static_cast<size_t>(pos)], 60, &w), 0);
    pos += w;
    EXPECT_EQ(a7AttrDepth(), 2);

    // The inner close gives the frame colour back.
    ASSERT_EQ(fitEmitAttrClose(&out[static_cast<size_t>(pos)], 40, &w), 0);
    EXPECT_EQ(a7AttrDepth(), 1);
    EXPECT_EQ(headerCode32(&out[static_cast<size_t>(pos)]), 138);
    // The close writes its header, the number m of restoring words, and then those words, which
    // makes m + 2 in all.
    const int32_t m = lowInt(&out[static_cast<size_t>(pos) + 1]);
    EXPECT_EQ(w, m + 2);
    bool frameColour = false;
    for (int32_t i = 0; i < m; ++i) {
        const double* r = &out[static_cast<size_t>(pos + 2 + i)];
        if (headerCode32(r) == 74 && headerCount(r) == 2) {
            // The frame colour is the only one of the fixture's palette whose green is 102, and
            // 102 / 255 = 0.4. Apart from the background's 51, the other entries have 20, about
            // 0.08, so this value identifies the frame colour.
            frameColour = std::fabs(kv::db::lowFloat(r + 2) - 0.4f) < 1e-7;
        }
    }
    EXPECT_TRUE(frameColour);
    pos += w;
    ASSERT_EQ(fitEmitAttrClose(&out[static_cast<size_t>(pos)], 40, &w), 0);
    EXPECT_EQ(a7AttrDepth(), 0);
    // Nothing is open any more.
    EXPECT_EQ(fitEmitAttrClose(&out[static_cast<size_t>(pos)], 40, &w), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(w, 0);
}

TEST_F(Brackets, RefuseRecordsTheyCannotHoldOrAStackThatRefusesThem)
{
    std::vector<double> out(16, 0.0);
    int32_t w = -1;
    // Five words of records need seven with the header and count, so a capacity of 6 is too small.
    EXPECT_EQ(fitEmitAttrOpen(5, out.data(), 6, &w), 1);
    EXPECT_EQ(w, 0);
    // A word that is no attribute record: the stack refuses it.
    out[2] = kv::db::makeHeader(kv::db::EC::Segment, 0);
    // The capacity is ample here, so the refusal comes from the attribute stack. The level must
    // not stay open after it, or the next close would match a bracket that was never written.
    EXPECT_EQ(fitEmitAttrOpen(1, out.data(), 16, &w), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(a7AttrDepth(), 0);
    EXPECT_EQ(fitEmitAttrClose(out.data(), 1, &w), 1);
}

}  // namespace
