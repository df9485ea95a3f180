// The SXF annotation features through bkiFeature (texts, labels and the
// dimension kinds in their attribute frame), and the predefined symbols.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "sfc/records.h"
#include "streamwords.h"
#include "sxf/annotations.h"
#include "sxf/features.h"
#include "sxf/state.h"
#include "sxf/symbols.h"
#include "sxf/tables.h"

namespace {

using namespace sxftest;

// Runs label, text and dimension records through bkiFeature and reads back the words, and calls
// bkiSymbolFig directly for the symbols. SetUp builds the tables the features look into: the
// preset colours, and one width and one font, both numbered 1. feature() gives each call a fresh
// guarded buffer and checks afterwards that the guards are intact; w(k) then reads word k of the
// last call. With a colour, width or arrow, the expected output is an opening of two words, the
// attributes, the element, and a closing of two words.
class SxfAnnotations : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_adinit();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        // Clearing comes first, because it would take away the presets, the width and the font
        // that are set up below.
        kv::sxf::bkiTablesClear();
        bkiPresetColors();
        auto& w = kv::sxf::bkiTables().widths;
        w.entries[0] = {1, 0.35};
        w.count = 1;
        addFont(1, kGothic);
        kv::sxf::bkiStateReset("plan.sfc", 0.001, 1);
        azerr = 0;
    }
    int32_t feature(const char* kind, const void* record, int32_t capacity = 2000)
    {
        // written starts at -1, so a call that leaves it alone cannot pass for one that wrote 0.
        out = Guarded(capacity);
        written = -1;
        int32_t cell = -1;
        const int32_t r = bkiFeature(kind, record, &cell, out.data(), capacity, &written);
        EXPECT_TRUE(out.guardsIntact());
        return r;
    }
    const double& w(size_t k) const { return out.words[k]; }
    Guarded out{0};
    int32_t written = 0;
};

// A leader of three vertices with the text "AB".
struct Label {
    std::vector<double> xs{0, 10, 20}, ys{0, 10, 10};
    SxfLabelRecord r{};
    Label(int32_t code, double size, int32_t textFlag)
    {
        r.layer = 1;
        r.count = 3;
        r.xs = arrayOf(xs);
        r.ys = arrayOf(ys);
        r.arrowCode = code;
        r.arrowSize = size;
        r.textFlag = textFlag;
        r.font = 1;
        std::memcpy(r.text, "AB", 3);
        r.textX = 20, r.textY = 12, r.height = 3, r.width = 6, r.basePoint = 1, r.direction = 1;
    }
};

TEST_F(SxfAnnotations, ALabelsArrowIsAnAttributeOfItsLeader)
{
    Label label(1, 2, 0);
    ASSERT_EQ(feature("LABEL", &label.r), 0);
    // Opening 2, arrow attribute 5, leader 8 and closing 2. The leader therefore starts at word 7
    // and the closing at word 15.
    ASSERT_EQ(written, 2 + 5 + 8 + 2);
    EXPECT_EQ(halves(w(0)).a, 137);
    EXPECT_EQ(halves(w(1)).a, 5);
    EXPECT_EQ(halves(w(2)).a, 87);
    EXPECT_EQ(halves(w(2)).b, 4);
    EXPECT_EQ(halves(w(3)).a, 6);
    EXPECT_EQ(single(w(3), 1), 15.0f);
    EXPECT_EQ(single(w(4), 0), 5.0f);
    EXPECT_EQ(halves(w(4)).b, 0);
    for (size_t k : {5, 6}) {
        EXPECT_EQ(halves(w(k)).a, 0);
        EXPECT_EQ(halves(w(k)).b, 0);
    }
    // Without a text the leader holds the polyline alone: 2n + 1.
    EXPECT_EQ(halves(w(7)).a, 10139);
    EXPECT_EQ(halves(w(7)).b, 7);
    EXPECT_EQ(halves(w(8)).a, 10006);
    EXPECT_EQ(halves(w(15)).a, 138);
}

// The label arrow codes with their kinds and sizes at size 2.
TEST_F(SxfAnnotations, LabelArrowCodesGiveKindsAndSizes)
{
    const float angle = 0.7853982f;
    struct Case {
        int32_t code, kind;
        float length, second;
    };
    // The sizes go with the class of the kind in kArrowClasses: classes 1 and 3 give 15 and 5,
    // class 4 gives 5 and 5, class 2 gives 5 and 0, and classes 6 and 7 give 5 and the angle.
    const Case cases[] = {{1, 6, 15, 5}, {2, 11, 5, 5},      {3, 8, 5, 0},   {4, 4, 5, 0},
                          {5, 12, 5, 5}, {6, 7, 15, 5},      {7, 9, 5, 0},   {8, 10, 5, angle},
                          {9, 1, 15, 5}, {10, 13, 5, angle}, {11, 17, 15, 5}};
    for (const Case& c : cases) {
        Label label(c.code, 2, 0);
        ASSERT_EQ(feature("LABEL", &label.r), 0) << c.code;
        EXPECT_EQ(halves(w(3)).a, c.kind) << c.code;
        EXPECT_EQ(single(w(3), 1), c.length) << c.code;
        EXPECT_EQ(single(w(4), 0), c.second) << c.code;
    }
    float length = 0, second = 0;
    EXPECT_EQ(bkiArrowSize(2, 1, &length, &second), 3);   // class 5 has no rule
    EXPECT_EQ(bkiArrowSize(16, 1, &length, &second), 3);  // no class
    EXPECT_EQ(bkiArrowSize(0, 1, &length, &second), 0);
}

TEST_F(SxfAnnotations, ALabelWithoutArrowOrAttributesIsTheBareLeader)
{
    for (int32_t code : {0, 12}) {
        Label label(code, 2, 1);
        ASSERT_EQ(feature("LABEL", &label.r), 0) << code;
        EXPECT_EQ(halves(w(0)).a, 10139) << code;
        // The text first: t = 6, "AB" one word, so 18 words; then 7.
        EXPECT_EQ(halves(w(0)).b, 18 + 7);
        EXPECT_EQ(halves(w(1)).a, 10044);
        // The text fills words 1 to 18, so the polyline starts at 19 and the record ends after 19
        // + 7 = 26 words.
        EXPECT_EQ(halves(w(19)).a, 10006);
        EXPECT_EQ(written, 26);
    }
    // A colour alone brackets it without an arrow.
    Label coloured(0, 2, 0);
    coloured.r.colour = 2;
    ASSERT_EQ(feature("LABEL", &coloured.r), 0);
    // Three attribute words after the opening of two put the leader at word 5.
    EXPECT_EQ(halves(w(1)).a, 3);
    EXPECT_EQ(halves(w(5)).a, 10139);
}

TEST_F(SxfAnnotations, LabelLeadersAreLimitedTo255Vertices)
{
    // 255 is the last count that passes; 11 is the code LABEL gives for a failing leader, be it
    // for the count, the arrays or the room.
    for (int32_t n : {255, 256}) {
        Label label(1, 1, 1);
        label.xs.assign(static_cast<size_t>(n), 1.0);
        label.ys.assign(static_cast<size_t>(n), 2.0);
        label.r.count = n;
        // The arrays are described anew, since assign can move the storage of the vectors and
        // their sizes have changed.
        label.r.xs = arrayOf(label.xs);
        label.r.ys = arrayOf(label.ys);
        EXPECT_EQ(feature("LABEL", &label.r), n == 255 ? 0 : 11) << n;
    }
    // A count beyond its arrays is no leader.
    Label broken(1, 1, 1);
    broken.r.count = 4;
    EXPECT_EQ(feature("LABEL", &broken.r), 11);
    Label room(1, 1, 0);
    // 17 words is the size with an arrow and without a text, so each smaller buffer has to fail,
    // with its guards intact.
    for (int32_t capacity = 0; capacity < 17; ++capacity) EXPECT_EQ(feature("LABEL", &room.r, capacity), 11);
    EXPECT_EQ(feature("LABEL", &room.r, 17), 0);
}

TEST_F(SxfAnnotations, ATextCarriesItsColourOnly)
{
    SxfTextRecord text{};
    text.layer = 1;
    text.colour = 2;
    text.font = 1;
    std::memcpy(text.text, "AB", 3);
    text.height = 3, text.width = 6, text.basePoint = 1, text.direction = 1;
    ASSERT_EQ(feature("TEXT", &text), 0);
    EXPECT_EQ(halves(w(0)).a, 137);
    EXPECT_EQ(halves(w(1)).a, 3);
    EXPECT_EQ(halves(w(2)).a, 74);
    EXPECT_EQ(halves(w(5)).a, 10044);
    EXPECT_EQ(halves(w(static_cast<size_t>(written) - 2)).a, 138);
    // Opening 2, colour 3, text 18 and closing 2 words, so the text starts at word 5 and the
    // closing at written - 2.
    EXPECT_EQ(written, 2 + 3 + 18 + 2);
    text.colour = 0;
    ASSERT_EQ(feature("TEXT", &text), 0);
    EXPECT_EQ(halves(w(0)).a, 10044);
    EXPECT_EQ(written, 18);
    // One word too few; 3 is the code for TEXT, where LABEL gives 11.
    EXPECT_EQ(feature("TEXT", &text, 17), 3);
}

// The dimension records name their text fields alike, so one template fills them. The default base
// point 1 is within the range 1 to 9 that bkiBasePoint takes.
template <typename R>
void textOf(R& r, int32_t base = 1)
{
    r.layer = 1;
    r.textFlag = 1;
    r.font = 1;
    std::memcpy(r.text, "12", 3);
    r.height = 3, r.width = 6, r.basePoint = base, r.direction = 1;
}

// Each dimension kind goes through its own builder inside the frame; a
// failing builder gives the kind's code.
TEST_F(SxfAnnotations, DimensionKindsAreFramedByTheirAttributes)
{
    SxfLinearDimRecord linear{};
    linear.ex = 100, linear.p2bx = 100;
    textOf(linear);
    SxfDiameterDimRecord diameter{};
    diameter.ex = 100;
    textOf(diameter);
    SxfRadiusDimRecord radius{};
    radius.ex = 100;
    textOf(radius);
    SxfAngularDimRecord angular{};
    angular.radius = 10, angular.end = 90;
    textOf(angular);
    struct Case {
        const char* kind;
        void* record;
        int32_t element, code;
    };
    const Case cases[] = {{"LINEAR_DIMENSION", &linear, 10140, 15},
                          {"DIAMETER_DIMENSION", &diameter, 10142, 16},
                          {"RADIUS_DIMENSION", &radius, 10143, 17},
                          {"ANGULAR_DIMENSION", &angular, 10141, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Reads the start of the record as four int32_t: layer, colour, line type and width. This
        // holds as long as the record types begin with these fields in this order.
        int32_t* head = static_cast<int32_t*>(c.record);
        head[1] = head[2] = head[3] = 0;
        ASSERT_EQ(feature(c.kind, c.record), 0);
        EXPECT_EQ(halves(w(0)).a, 10149);
        EXPECT_EQ(halves(w(1)).a, c.element);
        EXPECT_EQ(written, halves(w(0)).b + 1);
        head[1] = 2, head[3] = 1;  // colour and width
        ASSERT_EQ(feature(c.kind, c.record), 0);
        EXPECT_EQ(halves(w(0)).a, 137);
        EXPECT_EQ(halves(w(1)).a, 3 + 2);
        EXPECT_EQ(halves(w(7)).a, 10149);
        head[2] = 99;  // a line type missing from the table
        EXPECT_EQ(feature(c.kind, c.record), c.code);
        head[2] = 0;
        head[0] = 1;
        char* record = static_cast<char*>(c.record);
        // Byte offsets of the base point in each record type; they must follow a change to the
        // layouts. The record is reached through void*, so the field cannot be named, and 0 lies
        // outside the valid codes 1 to 9.
        const size_t base = c.element == 10140 ? 552 : c.element == 10142 ? 440 : c.element == 10143 ? 408 : 560;
        int32_t bad = 0;
        std::memcpy(record + base, &bad, 4);
        EXPECT_EQ(feature(c.kind, c.record), c.code);
    }
}

// Copies the terminator too. The position 7, 8 turns up again in words 8 and 9 of a text symbol;
// the tile symbols do not use it.
SxfSymbolRecord symbol(const std::string& name)
{
    SxfSymbolRecord r{};
    std::memcpy(r.name, name.c_str(), name.size() + 1);
    r.x = 7;
    r.y = 8;
    return r;
}

TEST_F(SxfAnnotations, TheTileSymbolsAreSetsOfPolylines)
{
    SxfSymbolRecord seven = symbol("sxf_hatch_style_7_symbol");
    // Exactly the room needed, so a write too many would hit the guards.
    Guarded o(15);
    int32_t n = 0;
    ASSERT_EQ(bkiSymbolFig(&seven, o.data(), 15, &n), 0);
    ASSERT_EQ(n, 15);
    EXPECT_EQ(halves(o.words[0]).a, 10035);
    EXPECT_EQ(halves(o.words[0]).b, 14);
    EXPECT_EQ(halves(o.words[1]).a, 10006);
    EXPECT_EQ(halves(o.words[1]).b, 8);
    EXPECT_EQ(std::vector<double>(o.words.begin() + 2, o.words.begin() + 10),
              (std::vector<double>{0, 0, 200, 0, 200, 100, 0, 100}));
    EXPECT_EQ(halves(o.words[10]).b, 4);
    EXPECT_EQ(std::vector<double>(o.words.begin() + 11, o.words.begin() + 15),
              (std::vector<double>{100, 100, 100, 200}));
    EXPECT_TRUE(o.guardsIntact());
    Guarded small(14);
    EXPECT_EQ(bkiSymbolFig(&seven, small.data(), 14, &n), 1);
    EXPECT_TRUE(small.untouched());

    SxfSymbolRecord eight = symbol("sxf_hatch_style_8_symbol");
    std::vector<double> words(29);
    ASSERT_EQ(bkiSymbolFig(&eight, words.data(), 29, &n), 0);
    ASSERT_EQ(n, 29);
    EXPECT_EQ(halves(words[0]).b, 28);
    const int32_t counts[4] = {4, 8, 4, 8};
    // Walks from header to header: 1, 6, 15 and 20, ending at 29.
    for (size_t at = 1, i = 0; i < 4; at += 1 + static_cast<size_t>(counts[i]), ++i) {
        EXPECT_EQ(halves(words[at]).a, 10006);
        EXPECT_EQ(halves(words[at]).b, counts[i]);
    }
    const double c = std::sqrt(0.5) * 100;
    // Word 4 is the x of the first polyline's end and word 7 the x of the second one's start; 27
    // and 28 are the last point, 141.42 + 141.42 = 282.84 both ways.
    EXPECT_NEAR(words[4], c, 1e-9);
    EXPECT_NEAR(words[7], 141.42136, 1e-5);
    EXPECT_EQ(words[8], 0);
    EXPECT_NEAR(words[27], 141.42136 + 2 * c, 1e-5);
    EXPECT_NEAR(words[28], 141.42136 + 2 * c, 1e-5);
    EXPECT_EQ(bkiSymbolFig(&eight, words.data(), 28, &n), 1);
}

TEST_F(SxfAnnotations, OtherSymbolsShowTheirNameAsACentredText)
{
    struct Case {
        std::string name;
        int32_t words;
    };
    // b / 8 + 16 words: 24 bytes give 19, none 16, 23 give 18, 25 give 19 and 256 give 48. The
    // first name differs from the tile name in case alone and must still come out as text.
    const Case cases[] = {{"SXF_HATCH_STYLE_7_SYMBOL", 19},
                          {"", 16},
                          {"sxf_hatch_style_7_symbo", 18},
                          {"sxf_hatch_style_7_symbolX", 19},
                          {std::string(256, 'n'), 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        SxfSymbolRecord r = symbol(c.name);
        Guarded o(c.words);
        int32_t n = 0;
        ASSERT_EQ(bkiSymbolFig(&r, o.data(), c.words, &n), 0);
        ASSERT_EQ(n, c.words);
        const auto& v = o.words;
        EXPECT_EQ(halves(v[0]).a, 10047);
        EXPECT_EQ(halves(v[0]).b, c.words - 1);
        EXPECT_EQ(halves(v[1]).a, 10046);
        EXPECT_EQ(halves(v[1]).b, 6);
        const int flags[4] = {1, 0, 5, 0};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(byteOf(v[2], k), flags[k]);
        EXPECT_EQ(single(v[2], 1), 0.3f);
        EXPECT_EQ(single(v[3], 0), 0.3f);
        EXPECT_EQ(single(v[3], 1), 0.0f);
        EXPECT_EQ(halves(v[5]).b, 13);
        EXPECT_EQ(bytesOf(v.data() + 6, 16), kGothic + std::string(3, '\0'));
        EXPECT_EQ(v[8], 7);
        EXPECT_EQ(v[9], 8);
        EXPECT_EQ((std::vector<double>(v.begin() + 10, v.begin() + 14)), (std::vector<double>{1, 0, 0, 1}));
        EXPECT_EQ(halves(v[14]).a, 0);
        EXPECT_EQ(halves(v[14]).b, static_cast<int32_t>(c.name.size()));
        // The name's words start at 15. For 24 bytes there are four of them, 32 bytes, so 8 zero
        // bytes follow the name.
        const size_t room = static_cast<size_t>(c.words - 15) * 8;
        EXPECT_EQ(bytesOf(v.data() + 15, room), c.name + std::string(room - c.name.size(), '\0'));
        EXPECT_TRUE(o.guardsIntact());
        Guarded small(c.words - 1);
        EXPECT_EQ(bkiSymbolFig(&r, small.data(), c.words - 1, &n), 1);
        EXPECT_TRUE(small.untouched());
    }
}

}  // namespace
