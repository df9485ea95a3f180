// The JWC reader on files of the test writer: the text header and its
// units, the first pass over the blocks, height texts and the records.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "jww/jwcread.h"
#include "writer/jwcwriter.h"

namespace {

using JwcDrawing = jwctest::Drawing;

// Each test writes a drawing to bytes with jwctest::file, opens them as a file and runs the reader
// on it. The order matters: bjcReadHeader fills the header first, and bj1red then needs that
// header to find its way through the blocks. The results stay in members, so a test can look at
// them after the pass or run the pass again with other options.
class JwcRead : public jwwtest::FileTest {
protected:
    int32_t header(const JwcDrawing& d, JwcHeader* h) { return bjcReadHeader(open(jwctest::file(d), "t.jwc"), h); }
    // The header, then the first pass.
    int32_t pass(const JwcDrawing& d, int32_t with25d = 0, int32_t layerState = 1)
    {
        const int32_t file = open(jwctest::file(d), "t.jwc");
        // A header failure comes back as 100 + r, so it can't be taken for a result of the first
        // pass: a header result of 2 shows as 102, a refusal by bj1red as plain 2.
        if (const int32_t r = bjcReadHeader(file, &header_); r != 0) return 100 + r;
        const int32_t r = bj1red(file, &header_, with25d, layerState, &flags_, heights_.get());
        // This is checked whatever the pass returned, so the refused files are held to it as well.
        EXPECT_EQ(m_aicqcur(file), kJwcTextHeader);
        return r;
    }
    JwcHeader header_{};
    JwcLayerFlags flags_{};
    // The table isn't cleared between two calls of pass. A count that drops from 3 to 0 therefore
    // shows that bj1red starts it afresh.
    std::unique_ptr<JwcHeightTexts> heights_ = std::make_unique<JwcHeightTexts>();
};

TEST_F(JwcRead, TheHeaderGivesTheCountsAndUnits)
{
    // The length unit is the paper's long side in millimetres over the units across it, times the
    // scale: 841 / 600 * 50 for the A1 case. Settings that can't be used don't fail the header but
    // fall back: letters or 0 for the units give 518, the unknown paper 7 counts as 1189 mm, and
    // the height flags 5 and x keep the unit of 1000.
    struct Case {
        const char* what;
        void (*change)(JwcDrawing&);
        int32_t fLayout;
        float lengthUnit;
        double heightUnit;
        uint32_t textStart;
    } cases[] = {
        {"plain", [](JwcDrawing&) {}, 0, 420.0f / 518.0f * 100.0f, 1000, 0x90010},
        {"f layout", [](JwcDrawing& d) { d.fLayout = true; }, 1, 420.0f / 518.0f * 100.0f, 1000, 0x90010},
        {"letters for the units", [](JwcDrawing& d) { d.units = "abc"; }, 0, 420.0f / 518.0f * 100.0f, 1000, 0x90010},
        {"no units", [](JwcDrawing& d) { d.units = "0"; }, 0, 420.0f / 518.0f * 100.0f, 1000, 0x90010},
        {"A1 at 1/50 on 600 units",
         [](JwcDrawing& d) {
             d.paper = 1;
             d.scale = 50;
             d.units = "600";
         },
         0, 841.0f / 600.0f * 50.0f, 1000, 0x90010},
        {"unknown paper", [](JwcDrawing& d) { d.paper = 7; }, 0, 1189.0f / 518.0f * 100.0f, 1000, 0x90010},
        {"height unit 0", [](JwcDrawing& d) { d.heightFlag = "0"; }, 0, 420.0f / 518.0f * 100.0f, 1, 0x90010},
        {"height unit 5", [](JwcDrawing& d) { d.heightFlag = "5"; }, 0, 420.0f / 518.0f * 100.0f, 1000, 0x90010},
        {"height unit letters", [](JwcDrawing& d) { d.heightFlag = "x"; }, 0, 420.0f / 518.0f * 100.0f, 1000, 0x90010},
        {"low text area",
         [](JwcDrawing& d) {
             // The start of the text area is segment * 16 + offset, here 0x120 + 0x003 = 0x123.
             d.textSegment = 0x0012;
             d.textOffset = 0x0003;
         },
         0, 420.0f / 518.0f * 100.0f, 1000, 0x123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JwcDrawing d;
        d.lines.resize(2);
        d.texts.resize(1);
        c.change(d);
        JwcHeader h{};
        ASSERT_EQ(header(d, &h), 0);
        EXPECT_EQ(h.fLayout, c.fLayout);
        EXPECT_EQ(h.lines, 2);
        EXPECT_EQ(h.texts, 1);
        EXPECT_FLOAT_EQ(h.lengthUnit, c.lengthUnit);
        EXPECT_EQ(h.heightUnit, c.heightUnit);
        EXPECT_EQ(h.textStart, c.textStart);
        // One text without content still puts the end of the area one byte after its start.
        EXPECT_EQ(h.textEnd, c.textStart + 1);
    }
    JwcHeader h{};
    ASSERT_EQ(header(JwcDrawing{}, &h), 0);
    // The cases repeat the formula in float, so a plain number pins it as well: 420 / 518 =
    // 0.8108108, times 100.
    EXPECT_NEAR(h.lengthUnit, 81.08108f, 1e-4f);
}

TEST_F(JwcRead, DamagedHeadersAreRefused)
{
    // An empty block n is answered with n + 1, so block 1 gives 2 and block 4 gives 5. A field of
    // block 2 that is no number, or is out of its range like the 101 virtual points, gives 11.
    struct Case {
        const char* what;
        void (*change)(JwcDrawing&);
        int32_t result;
    } cases[] = {
        {"block 1 empty", [](JwcDrawing& d) { d.emptyBlock[0] = true; }, 2},
        {"block 2 empty", [](JwcDrawing& d) { d.emptyBlock[1] = true; }, 3},
        {"block 3 empty", [](JwcDrawing& d) { d.emptyBlock[2] = true; }, 4},
        {"block 4 empty", [](JwcDrawing& d) { d.emptyBlock[3] = true; }, 5},
        {"a count of letters", [](JwcDrawing& d) { d.field2[1] = "abc"; }, 11},
        {"a negative count", [](JwcDrawing& d) { d.field2[4] = "-1"; }, 11},
        {"a scale of letters", [](JwcDrawing& d) { d.field2[10] = "1:100"; }, 11},
        {"a paper of letters", [](JwcDrawing& d) { d.field2[12] = "A3"; }, 11},
        {"101 virtual points", [](JwcDrawing& d) { d.field2[5] = "101"; }, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JwcDrawing d;
        c.change(d);
        JwcHeader h{};
        EXPECT_EQ(header(d, &h), c.result);
    }
    JwcHeader h{};
    EXPECT_EQ(bjcReadHeader(open({}, "e.jwc"), &h), 2) << "an empty file";
    std::vector<unsigned char> part = jwctest::file(JwcDrawing{});
    // At 300 bytes the file breaks off inside block 2, so the read comes up short and gives 1, not
    // the 3 of an empty block 2.
    part.resize(300);
    EXPECT_EQ(bjcReadHeader(open(part, "p.jwc"), &h), 1) << "block 2 cut";
}

TEST_F(JwcRead, TheFirstPassReadsTheSwitchesAndRefusesWrongSizes)
{
    // Both layouts carry the same content, so one set of expectations has to hold for each of
    // them.
    for (const bool f : {false, true}) {
        SCOPED_TRACE(f);
        JwcDrawing d;
        d.fLayout = f;
        // One group and one layer are switched off and their neighbours 9 and 0x14 are checked as
        // well, so a read that is off by one byte shows up. A layer's index is group * 16 + layer:
        // 0x13 is layer 3 of group 1.
        d.groupFlags[10] = 0;
        d.layerFlags[0x13] = 0;
        d.lines.resize(3);
        d.arcs.resize(2);
        d.texts.resize(2);
        d.texts[0].content = "a";
        d.points.resize(1);
        d.layerNames[0x2A] = "wall";
        d.groupNames[15] = "sixteen bytes!!!";
        ASSERT_EQ(pass(d), 0);
        EXPECT_EQ(std::string(flags_.layerNames[0x2A], 4), "wall");
        // Compared over exactly 16 bytes, so no NUL is needed behind a name of that length.
        EXPECT_EQ(std::string(flags_.groupNames[15], 16), "sixteen bytes!!!");
        EXPECT_EQ(flags_.groups[10], 0);
        EXPECT_EQ(flags_.groups[9], 1);
        EXPECT_EQ(flags_.layers[0x13], 0);
        EXPECT_EQ(flags_.layers[0x14], 1);
    }
    // Layer 3 of group 10 is off with the file's switches only.
    EXPECT_EQ(bjcLayerOn(&flags_, 1, 0xA3), 0);
    // A layer needs both switches. 0xA3 is off through its group although its own switch was left
    // alone; 0x13 is off by its own switch while group 1 stays on.
    EXPECT_EQ(bjcLayerOn(&flags_, 1, 0x13), 0);
    EXPECT_EQ(bjcLayerOn(&flags_, 1, 0x14), 1);
    EXPECT_EQ(bjcLayerOn(&flags_, 0, 0xA3), 1);

    // The sizes worked out from the header must match the file exactly, so one byte too many is
    // refused like one too few. The result is 2 and not 102, which means that the header itself
    // was accepted.
    struct Case {
        const char* what;
        void (*change)(JwcDrawing&);
    } cases[] = {
        {"one byte after the group names", [](JwcDrawing& d) { d.extra = 1; }},
        {"the group names cut", [](JwcDrawing& d) { d.cut = 1; }},
        {"more lines than the file holds", [](JwcDrawing& d) { d.field2[1] = "1000"; }},
        {"a text area ending before it starts", [](JwcDrawing& d) { d.field4[2] = "0000:0000"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JwcDrawing d;
        d.lines.resize(1);
        d.texts.resize(1);
        c.change(d);
        EXPECT_EQ(pass(d), 2);
    }
    // The blocks of the F layout under a header without its "f".
    JwcDrawing f;
    f.fLayout = true;
    std::vector<unsigned char> bytes = jwctest::file(f);
    // The header stays readable but no longer marks the F layout, so the pass reckons with the
    // other layout's sizes and they don't fit the blocks.
    bytes[22] = 'e';
    const int32_t file = open(bytes, "f.jwc");
    ASSERT_EQ(bjcReadHeader(file, &header_), 0);
    EXPECT_EQ(bj1red(file, &header_, 0, 1, &flags_, heights_.get()), 2);
}

TEST_F(JwcRead, HeightTextsGiveHeightsAndTheirVMark)
{
    // Fields are split at commas and empty ones are skipped, so ",,5v,,x" has two. Each is
    // multiplied by the unit except the third and the eighth: with 1000, the 4 and the 9 stay as
    // they are. A V in either case counts as the mark when it follows the number, not when it
    // leads as in "v7", which reads as 0. Fields after the eleventh are dropped.
    struct Case {
        const char* text;
        double unit;
        std::vector<double> values;
        int32_t vMark;
    } cases[] = {
        {"1.2,3.4V", 1000, {1200, 3400}, 1}, {"2,3,4,5,6,7,8,9", 1000, {2000, 3000, 4, 5000, 6000, 7000, 8000, 9}, 0},
        {",,5v,,x", 1, {5, 0}, 1},           {"1,2,3,4,5,6,7,8,9,10,11,12", 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0},
        {"-1.5 ,v7", 10, {-15, 0}, 0},       {"", 1000, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double values[11] = {};
        int32_t fields = -1, mark = -1;
        ASSERT_EQ(bjcHeightText(c.text, int32_t(std::strlen(c.text)), c.unit, values, &fields, &mark), 0);
        ASSERT_EQ(fields, int32_t(c.values.size()));
        for (size_t k = 0; k < c.values.size(); ++k) EXPECT_DOUBLE_EQ(values[k], c.values[k]) << k;
        EXPECT_EQ(mark, c.vMark);
    }

    // Through the first pass: the texts of layers that are on, their
    // reference points in drawing millimetres.
    JwcDrawing d;
    d.layerFlags[0x21] = 0;
    jwctest::Text t;
    t.x = 10;
    t.y = 20;
    t.layer = 0x20;
    t.content = "1.2,3.4V";
    d.texts.push_back(t);
    t.layer = 0x21;
    t.content = "9";
    d.texts.push_back(t);
    t.layer = 0x22;
    t.content = "0.5";
    d.texts.push_back(t);
    // Layer and content are still those of the text before, which is read, so the address alone
    // keeps this one out.
    t.ownAddress = true;  // outside the area: not read
    t.segment = 0x1000;
    d.texts.push_back(t);
    ASSERT_EQ(pass(d, 1, 1), 0);
    ASSERT_EQ(heights_->count, 2);
    EXPECT_EQ(heights_->layer[0], 0x20);
    EXPECT_DOUBLE_EQ(heights_->x[0], 10.0 * double(header_.lengthUnit));
    EXPECT_DOUBLE_EQ(heights_->y[0], 20.0 * double(header_.lengthUnit));
    EXPECT_EQ(heights_->fields[0], 2);
    EXPECT_EQ(heights_->vMark[0], 1);
    // The heights of the texts share one array: first gives where a text's heights begin and
    // fields how many there are. Two heights and one make used 3.
    EXPECT_EQ(heights_->values[heights_->first[0] + 1], 3400);
    EXPECT_EQ(heights_->layer[1], 0x22);
    EXPECT_EQ(heights_->values[heights_->first[1]], 500);
    EXPECT_EQ(heights_->used, 3);
    // With the layer-state option off every layer counts; without 2.5D none.
    ASSERT_EQ(pass(d, 1, 0), 0);
    // The text of layer 0x21 now joins those of 0x20 and 0x22; the one outside the area stays out.
    EXPECT_EQ(heights_->count, 3);
    ASSERT_EQ(pass(d, 0, 1), 0);
    EXPECT_EQ(heights_->count, 0);
}

TEST_F(JwcRead, RecordsAndTextsAreTakenFromTheirBytes)
{
    JwcDrawing d;
    jwctest::Arc a;
    // The angles are whole numbers with 65536 to one, so the tilt of a half is 32768. The negative
    // end angle shows that the sign survives.
    a.cx = 1, a.cy = 2, a.radius = 3, a.flatness = 5000, a.start = 90 * 65536, a.end = -45 * 65536, a.tilt = 65536 / 2;
    a.lineType = 2, a.pen = 3, a.layer = 0xA3;
    d.arcs.push_back(a);
    jwctest::Text t;
    t.ownAddress = true;
    // The top bit of 0x9000 is set, so a segment read as a signed 16-bit number would give a
    // negative address.
    t.segment = 0x9000;
    t.offset = 0x0010;
    t.style = 10, t.layer = 0x5F, t.flags22 = 0x20, t.flags23 = 0x80;
    t.content = "ABC";
    d.texts.push_back(t);
    const std::vector<unsigned char> bytes = jwctest::file(d);
    // The sizes of what comes before the records add up to 2389. The drawing has no lines, so the
    // arc stands right there and the text 32 bytes on; another record before them would shift
    // both.
    const size_t records = 800 + 909 + 88 + 32 + 272 + 16 + 256 + 16;
    JwcArc arc{};
    bjcArcRecord(bytes.data() + records, &arc);
    EXPECT_EQ(arc.radius, 3.0f);
    EXPECT_EQ(arc.flatness, 5000);
    EXPECT_EQ(arc.start, 90 * 65536);
    EXPECT_EQ(arc.end, -45 * 65536);
    EXPECT_EQ(arc.tilt, 32768);
    EXPECT_EQ(arc.layer >> 4, 10);
    EXPECT_EQ(arc.layer & 15, 3);
    JwcText text{};
    bjcTextRecord(bytes.data() + records + 32, &text);
    EXPECT_EQ(text.address, 0x90010u) << "segment x 16 + offset, unsigned";
    EXPECT_EQ(text.style, 10);
    EXPECT_EQ(text.layer, 0x5F);
    EXPECT_EQ(text.vertical, 1);
    EXPECT_EQ(text.hiddenIn25d, 1);
    JwcHeader h{};
    h.textStart = 0x90010;
    // An address less textStart is the index into these bytes: 0x90010 finds "ABC" up to its NUL,
    // 0x90014 finds the "D" at index 4 with no NUL after it, and 0x90015 is already index 5 of 5.
    const unsigned char area[] = {'A', 'B', 'C', 0, 'D'};
    int32_t at = -1, length = -1;
    EXPECT_EQ(bjcTextAt(&h, 0x90010, area, 5, &at, &length), 0);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(bjcTextAt(&h, 0x90014, area, 5, &at, &length), 1) << "no NUL inside the area";
    EXPECT_EQ(bjcTextAt(&h, 0x90015, area, 5, &at, &length), 1) << "past the area";
    EXPECT_EQ(bjcTextAt(&h, 0x9000F, area, 5, &at, &length), 1) << "before the area";
}

}  // namespace
