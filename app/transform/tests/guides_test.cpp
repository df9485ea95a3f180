// The guide figures of an element, word for word against the element's own
// geometry worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editstate_fixture.h"
#include "hlwaz/status.h"
#include "kvtest/elementtext.h"
#include "transform/guides.h"
#include "view/table.h"

namespace guides_cases {

using Words = std::vector<double>;
Words parse(const std::string& text) { return kvtest::ElementText::parse(text); }

class Guides : public transformtest::EditState {
protected:
    // The guides of the element at index, or of the first; status in st.
    Words guides(const std::string& text, int32_t capacity = 200, int32_t index = 0)
    {
        const Words s = parse(text);
        Words out(static_cast<size_t>(capacity) + 4, -99.0);
        int32_t n = -1;
        st = bqaddz(s.data(), static_cast<int32_t>(s.size()), index, out.data(), capacity, &n);
        EXPECT_LE(n, capacity);
        EXPECT_EQ(out[size_t(capacity)], -99.0);  // nothing past the capacity
        out.resize(static_cast<size_t>(std::max(n, 0)));
        return out;
    }
    int32_t st = -1;
};

TEST_F(Guides, CurvesShowTheirDefiningPoints)
{
    const struct {
        const char* element;
        const char* guides;
    } cases[] = {
        // A 2D circle: the line through its first two points.
        {"( 10010 1 0 0 0 1 0.01 )", "( 10006 1 0 0 0 )"},
        // An arc: start, centre, end.
        {"( 11 1 0 0 0 1 0 0 0 0 1 0 0 1 0.01 )", "( 6 1 0 0 0 0 0 0 1 0 )"},
        // An ellipse about (1,2,0), major 2 along x, minor 1: the major end,
        // the two half-axes, the minor end on the normal's left.
        {"( 12 3 2 0 1 2 0 2 1 1 0 0 0 0 1 0.01 )", "( 2 3 2 0 ) ( 6 3 2 0 1 2 0 1 3 0 ) ( 2 1 3 0 )"},
        {"( 10012 3 2 1 2 2 1 1 0 0.01 )", "( 10002 3 2 ) ( 10006 3 2 1 2 1 3 ) ( 10002 1 3 )"},
        // An open Bezier: the tangent handles mirrored at its ends.
        {"( 16 1.0 i:1:0 0 0 0 1 1 0 2 1 0 3 0 0 )", "( 2 -1 -1 0 ) ( 2 4 -1 0 )"},
        {"( 10016 1.0 i:1:0 0 0 1 1 2 1 3 0 )", "( 10002 -1 -1 ) ( 10002 4 -1 )"},
        // A move-rotate line: its axis, in 3D only.
        {"( 20 ( 5 0 0 0 1 0 0 ) 0 0 0 0 0 5 9 9 )", "( 6 0 0 0 0 0 5 )"},
        {"( 10020 ( 10005 0 0 1 0 ) 0 0 0 0 0 5 9 9 )", ""},
        // A distance text behind a dimension prefix: its point.
        {"h:149:0 ( 148 i:0:0 5 6 7 )", "( 2 5 6 7 )"},
        // A kind without guides.
        {"( 6 0 0 0 1 0 0 )", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(guides(c.element), parse(c.guides)) << c.element;
        EXPECT_EQ(st, 0) << c.element;
    }
}

TEST_F(Guides, AnEllipticArcShowsItsWholeEllipse)
{
    // Start (3,2,0), end (1,3,0), centre (1,2,0), major 2 along x, minor 1.
    const Words g = guides("( 13 3 2 0 1 3 0 1 2 0 2 1 1 0 0 0 0 1 0.01 )");
    EXPECT_EQ(g, parse("( 12 3 2 0 1 2 0 2 1 1 0 0 0 0 1 0.01 ) ( 6 3 2 0 1 2 0 1 3 0 ) ( 6 3 2 0 1 2 0 )"));
    // In 2D the major line runs twice the major length.
    const Words flat = guides("( 10013 3 2 1 3 1 2 2 1 1 0 0.01 )");
    EXPECT_EQ(flat, parse("( 10012 3 2 1 2 2 1 1 0 0.01 ) ( 10006 3 2 1 2 1 3 ) ( 10006 5 2 1 2 )"));

    const Words arc = parse("( 13 3 2 0 1 3 0 1 2 0 2 1 1 0 0 0 0 1 0.01 )");
    Words out(16, -1.0);
    int32_t n = -1;
    azerr = 0;
    EXPECT_EQ(bqEllipseOfArc(arc.data(), out.data(), 15, &n), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(out, Words(16, -1.0));
    ASSERT_EQ(bqEllipseOfArc(arc.data(), out.data(), 16, &n), 0);
    EXPECT_EQ(n, 16);
    EXPECT_EQ(out, parse("( 12 3 2 0 1 2 0 2 1 1 0 0 0 0 1 0.01 )"));
}

TEST_F(Guides, AHatchingShowsItsBaseAndDirection)
{
    // Boundary a square face; base (2,3,0), direction (1,0,0); no view
    // window: scale 1, the arrow 20 long.
    const Words g = guides("( 130 i:0:0 ( 26 i:8:9 0 0 0 10 0 0 0 10 0 ) 2 3 0 1 0 0 )");
    EXPECT_EQ(g, parse("( 74 i:1:109 0.0 ) ( 71 if:6:3 ) ( 2 2 3 0 ) ( 76 f:1:0 ) ( 5 2 3 0 22 3 0 ) "
                       "( 71 if:9:3 ) ( 2 22 3 0 )"));
    EXPECT_EQ(guides("( 10130 i:0:0 ( 10026 i:10008:6 0 0 10 0 0 10 ) 2 3 1 0 )").size(), 20u);

    // In a perspective window the arrow takes the scale 0.005: 4000 long.
    awCurWin = 3;
    kv::view::table().viewOptions[2][0] = 2;
    const Words far = guides("( 130 i:0:0 ( 26 i:8:9 0 0 0 10 0 0 0 10 0 ) 2 3 0 1 0 0 )");
    kv::view::table().viewOptions[2][0] = 0;
    awCurWin = 0;
    ASSERT_EQ(far.size(), 24u);
    EXPECT_EQ(far[15], 4002.0);
}

TEST_F(Guides, ABoxedTextWithItsOwnBoxShowsItsFrameOnly)
{
    // Text attributes, then the frame (origin (1,2,3), axes), width, height
    // and the format word with byte 2 set.
    const std::string text = "( 44 ( 46 0 ) 1 2 3 1 0 0 0 1 0 0 0 1 50 10 i:65536:0 )";
    EXPECT_EQ(guides(text), parse("( 1 1 2 3 1 0 0 0 1 0 0 0 1 ) ( 2 1 2 3 )"));
    EXPECT_EQ(st, 0);
    EXPECT_EQ(guides(text, 46).size(), 17u);
    guides(text, 45);  // the box's room is asked for before the format is read
    EXPECT_EQ(st, 1);
    EXPECT_EQ(guides("( 10044 ( 46 0 ) 1 2 1 0 0 1 50 10 i:65536:0 )").size(), 10u);
}

TEST_F(Guides, ASpotLightShowsItsDirectionAndCone)
{
    // Position (1,1,1), side (1,0,0), direction (0,0,1), length 5, type 2.
    const std::string head = "( 111 1 1 1 1 0 0 0 0 0 0 0 1 5 0 0 0 0 0 0 0 0 0 i:2:0 ";
    EXPECT_EQ(guides(head + "0 )"), parse("( 6 1 1 1 1 1 11 ) ( 2 1 1 6 )"));
    // A cone of 90°: its rim about the position, radius 5.
    const Words cone = guides(head + "90 )");
    ASSERT_EQ(cone.size(), 19u);
    EXPECT_NEAR(cone[8], 6, 1e-9);   // rim start x
    EXPECT_NEAR(cone[10], 1, 1e-9);  // at the position's height
    EXPECT_NEAR(cone[14], 5, 1e-9);  // radius
    EXPECT_EQ(cone[18], 10.0);       // roughness
    EXPECT_EQ(guides("( 111 1 1 1 1 0 0 0 0 0 0 0 1 5 0 0 0 0 0 0 0 0 0 i:1:0 0 )"), Words{});
}

TEST_F(Guides, ALinearDimensionWithoutMarksShowsItsBaseAndEachRecord)
{
    // Text attributes of one word, the base point at word 19, two point
    // records of 9 words from word 28, neither marked.
    std::string text = "( 140 ( 46 0 ) ";
    for (int i = 0; i < 16; ++i) text += "0 ";
    text += "7 8 9 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 2 0 0 0 0 0 0 0 0 )";
    EXPECT_EQ(guides(text), parse("( 2 7 8 9 ) ( 2 1 0 0 ) ( 2 2 0 0 )"));
    EXPECT_EQ(st, 0);
}

TEST_F(Guides, TheCapacityIsCheckedBeforeEachFigure)
{
    const std::string ellipse = "( 12 3 2 0 1 2 0 2 1 1 0 0 0 0 1 0.01 )";
    EXPECT_EQ(guides(ellipse, 18).size(), 18u);
    EXPECT_EQ(st, 0);
    azerr = 0;
    guides(ellipse, 17);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(azerr, 1);
    const Words s = parse(ellipse);
    double out[4];
    int32_t n = -1;
    EXPECT_EQ(bqaddz(s.data(), 0, 0, out, 4, &n), 1);
    EXPECT_EQ(n, 0);
}

}  // namespace guides_cases
