// The second fitting group's outlines: worked plan and elevation values
// of the doors, the folding door and the shutter, the dispatch by view, the
// body, the label's text attributes and the word counts of every type in
// every view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "figset/settings.h"
#include "fittings/doors.h"
#include "fittings/emit.h"
#include "fixture.h"
#include "hlwaz/status.h"
#include "outlines.h"
#include "view/memlimits.h"

namespace {

using fittest::Element;
using fittest::expectNear;
using fittest::strokes;

// Draws through drawDoorShape by way of the base class: draw(type, view, sizes) fills the buffer,
// drawn() splits it into elements, and written_ and drawn_ hold the word count and the view that
// was really used. Sizes start with wall depth and door width. View 1 is the plan, 2 the elevation
// and -1 the body. In the expected values x runs along the wall with 0 at the middle of the
// opening, y runs across it and z runs up.
class Doors : public fittest::Outlines {
protected:
    Doors() : Outlines(drawDoorShape) {}
};

TEST_F(Doors, ASwingDoorInPlanIsItsCrossLineLeafAndArc)
{
    // With depth 150 and width 800 the cross line runs from y 75 to -75, half the depth each way.
    // The leaf stands open at the right jamb, x 400, as long as the door is wide. An arc's words
    // are start, end, centre and radius, here a quarter turn from the leaf's tip to the left jamb.
    ASSERT_EQ(draw(1008, 1, {150, 800, 2000}), 0);
    const auto s = strokes(drawn());
    ASSERT_EQ(s.size(), 3u);
    expectNear(s[0].words, {0, 75, 0, 0, -75, 0});
    expectNear(s[1].words, {400, 0, 0, 400, 800, 0});
    expectNear(s[2].words, {400, 800, 0, -400, 0, 0, 400, 0, 0, 800});
}

TEST_F(Doors, LeavesSwingingBothWaysCrossTheWall)
{
    // Two leaves share the width of 1600, so each has radius 800 and is hinged at x -800 or 800.
    // Each arc is a half turn through the middle of the door, from -90 to 90 degrees on the left
    // and from 90 to 270 on the right.
    ASSERT_EQ(draw(1011, 1, {150, 1600, 2000}), 0);
    const auto s = strokes(drawn());
    ASSERT_EQ(s.size(), 4u);
    expectNear(s[0].words, {-800, 800, 0, -800, -800, 0});
    expectNear(s[1].words, {-800, -800, 0, -800, 800, 0, -800, 0, 0, 800});
    expectNear(s[2].words, {800, 800, 0, 800, -800, 0});
    expectNear(s[3].words, {800, 800, 0, 800, -800, 0, 800, 0, 0, 800});
}

TEST_F(Doors, UnequalLeavesTakeTheirWidthFromTheThirdValueInPlanAndTheFourthInElevation)
{
    // The right leaf takes 400 and the left one the rest, 1200 - 400 = 800, so they meet at x =
    // -600 + 800 = 200.
    ASSERT_EQ(draw(1012, 1, {150, 1200, 400, 0}), 0);
    auto s = strokes(drawn());
    ASSERT_EQ(s.size(), 4u);
    expectNear(s[0].words, {-600, 0, 0, -600, 800, 0});
    expectNear(s[1].words, {200, 0, 0, -600, 800, 0});
    expectNear(s[2].words, {600, 0, 0, 600, 400, 0});
    expectNear(s[3].words, {600, 400, 0, 200, 0, 0});

    // In elevation the third value is the height, which is why the narrow leaf's width moves to
    // the fourth. The four points touch the meeting line at x 200 at top and bottom, and the jambs
    // at half height.
    ASSERT_EQ(draw(1012, 2, {150, 1200, 2000, 400}), 0);
    s = strokes(drawn());
    ASSERT_EQ(s.size(), 2u);
    expectNear(s[0].words, {200, 0, 2000, 200, 0, 0});
    ASSERT_EQ(s[1].code, 8);
    expectNear(s[1].words, {200, 0, 2000, -600, 0, 1000, 200, 0, 0, 600, 0, 1000});

    // A leaf wider than the door is taken as the door.
    ASSERT_EQ(draw(1012, 1, {150, 1200, 1500, 0}), 0);
    // 1500 is cut to 1200, which leaves the left leaf no width. Its arc is still written, with
    // radius 1 instead of 0, so the count and order of the strokes stay the same.
    s = strokes(drawn());
    EXPECT_NEAR(s[1].words[9], 1.0, 1e-9) << "the left arc at its least radius";
    ASSERT_EQ(draw(1012, 2, {150, 1200, 2000, 1500}), 0);
    expectNear(strokes(drawn())[0].words, {-600, 0, 2000, -600, 0, 0});
}

TEST_F(Doors, TheRevolvingDoorIsTwoDiagonalsInACircle)
{
    ASSERT_EQ(draw(1016, 1, {150, 2000, 2000}), 0);
    const auto all = drawn();
    const auto s = strokes(all);
    ASSERT_EQ(s.size(), 2u);
    // The diagonals end on the circle of radius 1000, half the width, at 45 degrees: c is about
    // 707.1.
    const double c = 1000 * std::cos(std::numbers::pi / 4);
    expectNear(s[0].words, {c, c, 0, -c, -c, 0});
    expectNear(s[1].words, {-c, c, 0, c, -c, 0});
    const auto circle = std::find_if(all.begin(), all.end(), [](const Element& e) { return e.code == 10; });
    ASSERT_NE(circle, all.end());
    EXPECT_NEAR(circle->words[6], 1000, 1e-9);
    ASSERT_EQ(draw(1016, 2, {150, 2000, 2000}), 0);
    EXPECT_EQ(written_, 17) << "the door face alone";
}

TEST_F(Doors, TheFoldingDoorStacksTwelveSegmentsAtEachJamb)
{
    ASSERT_EQ(draw(1062, 1, {120, 960, 2000}), 0);
    const auto s = strokes(drawn());
    // Each side has 14 strokes: a straight piece of 40, twelve slanted ones that advance 20 each,
    // and another 40. That is 320 a side, a third of the width of 960.
    ASSERT_EQ(s.size(), 28u);
    expectNear(s[0].words, {-440, 0, 0, -480, 0, 0});
    // The slanted pieces swing between half the depth, 60, and -60 in a cycle of four, so twelve
    // of them make three whole waves and end on y 0, where the last straight piece begins.
    const double ys[4] = {0, 60, 0, -60};
    for (int k = 1; k <= 12; ++k)
        expectNear(s[size_t(k)].words,
                   {-480.0 + (k + 1) * 20, ys[(k - 1) % 4], 0, -480.0 + (k + 2) * 20, ys[k % 4], 0});
    expectNear(s[13].words, {-160, 0, 0, -200, 0, 0});
    // The right stack mirrors it.
    expectNear(s[14].words, {480, 0, 0, 440, 0, 0});
    expectNear(s[15].words, {440, 0, 0, 420, 60, 0});
    expectNear(s[27].words, {200, 0, 0, 160, 0, 0});

    ASSERT_EQ(draw(1062, 2, {120, 950, 2000}), 0);
    const auto v = strokes(drawn());
    ASSERT_EQ(v.size(), 9u);
    // The line count is the width over 100, rounded down: 950 gives 9 lines spaced 105.6 apart,
    // the last one on the left jamb at -475. A width of 99 gives none.
    for (int k = 1; k <= 9; ++k) EXPECT_NEAR(v[size_t(k - 1)].words[0], 475 - k * 950.0 / 9, 1e-9) << k;
    ASSERT_EQ(draw(1062, 2, {120, 99, 2000}), 0);
    EXPECT_TRUE(strokes(drawn()).empty());
}

TEST_F(Doors, TheShutterHasALineEveryHundredAndItsLabelInPlan)
{
    ASSERT_EQ(draw(1063, 2, {150, 1800, 2050}), 0);
    const auto v = strokes(drawn());
    // 2050 / 100 rounds down to 20 lines, 102.5 apart. The first lies one step below the head at
    // 1947.5 and the last on the floor.
    ASSERT_EQ(v.size(), 20u);
    EXPECT_NEAR(v[0].words[2], 1947.5, 1e-9);
    EXPECT_NEAR(v[19].words[2], 0, 1e-9);

    // These settings differ from the values expected below, so the checks show that the shutter's
    // label uses its own size, spacing, anchor and direction.
    FittingTextSettings = {};
    FittingTextSettings.charHeight = 1000;
    FittingTextSettings.charWidth = 1000;
    FittingTextSettings.charSpacing = 100;
    FittingTextSettings.anchor = 5;
    FittingTextSettings.direction = 3;
    a7SetAttrMode(0);
    ASSERT_EQ(draw(1063, 1, {150, 1800, 2050}), 0);
    const auto all = drawn();
    std::vector<int32_t> codes;
    for (const Element& e : all) codes.push_back(e.code);
    // The outer-face line in a line-type 4 level.
    const auto line = std::find(codes.begin(), codes.end(), 5);
    ASSERT_NE(line, codes.end());
    ASSERT_EQ(*(line - 1), 73) << "its line-type record";
    expectNear(all[size_t(line - codes.begin())].words, {-900, 75, 0, 900, 75, 0});
    const auto text = std::find(codes.begin(), codes.end(), 47);
    ASSERT_NE(text, codes.end());
    const std::vector<double>& t = all[size_t(text - codes.begin())].words;
    // The attribute element first, anchored at the right below, 600 by 600.
    int32_t h[2];
    // The element's words are packed with ints, bytes and floats, so they are copied out by byte
    // offset. The attribute element takes words 0 to 4, and the frame therefore starts at word 5.
    std::memcpy(h, &t[0], sizeof h);
    EXPECT_EQ(h[0], 46);
    const auto* w1 = reinterpret_cast<const unsigned char*>(&t[1]);
    EXPECT_EQ(w1[1], 0);
    EXPECT_EQ(w1[2], 9);
    float sizes[3];
    std::memcpy(&sizes[0], w1 + 4, 4);
    std::memcpy(&sizes[1], &t[2], 8);
    EXPECT_EQ(sizes[0], 600.0f);
    EXPECT_EQ(sizes[1], 600.0f);
    EXPECT_EQ(sizes[2], 0.0f);
    // Then the frame at (W/2, D/2) and "SS".
    expectNear(std::vector<double>(t.begin() + 5, t.begin() + 8), {900, 75, 0});
}

TEST_F(Doors, TheTextAttributesCarryTheFontNameBlankPadded)
{
    FittingTextSettings = {};
    FittingTextSettings.flags = 1;
    FittingTextSettings.fontNameLength = 9;
    std::memcpy(FittingTextSettings.fontName, "MS Gothic", 9);
    FittingTextSettings.weight = 700;
    FittingTextSettings.charHeight = 1000;
    double buffer[8];
    int32_t n = 0;
    ASSERT_EQ(fitTextAttrRecord(buffer, 8, &n), 0);
    // Five words hold the fixed part, and the nine bytes of the name take two more, filled with
    // blanks to 16 bytes.
    EXPECT_EQ(n, 7);
    int32_t w4[2];
    std::memcpy(w4, &buffer[4], sizeof w4);
    EXPECT_EQ(w4[0], 700);
    EXPECT_EQ(w4[1], 9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&buffer[5]), 16), "MS Gothic       ");
    // A buffer one word short gets status 1 and a count of 0.
    EXPECT_EQ(fitTextAttrRecord(buffer, 6, &n), 1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(azerr, 1);
    // The flag decides whether the name is written: with it off the record is five words, although
    // the name's length is still set.
    FittingTextSettings.flags = 0;
    ASSERT_EQ(fitTextAttrRecord(buffer, 8, &n), 0);
    EXPECT_EQ(n, 5);
}

TEST_F(Doors, ViewsFallBackThroughTheirRowAndTheBodyReachesPastTheOpening)
{
    struct Case {
        int32_t type, view, status, drawnView;
    };
    // Each row gives the type, the view asked for, the status and the view reported as drawn.
    // Views 13, 14 and -5 of type 1008 fall back to 1, 2 and 1. The refused views, -6 and 0, come
    // back unchanged.
    const Case cases[] = {
        {1010, 7, 0, 7},  {1033, 12, 0, 5},  {1008, 12, 0, 12}, {1008, 13, 0, 1},
        {1008, 14, 0, 2}, {1008, -6, 3, -6}, {1008, 0, 3, 0},   {1008, -5, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << " view " << c.view);
        EXPECT_EQ(draw(c.type, c.view, {150, 800, 2000, 300}), c.status);
        EXPECT_EQ(drawn_, c.drawnView);
    }
    ASSERT_EQ(draw(1008, 12, {150, 800, 2000}), 0);
    EXPECT_EQ(written_, 17);
    double ref[14];
    int32_t n = 0;
    // Type 1008's body is 25 wider at each jamb and 25 higher than the opening, while 1016 keeps
    // the door's own width and height. Both are 750 deep in a wall of 150.
    for (const auto& [type, l, h] : {std::tuple{1008, 850.0, 2025.0}, std::tuple{1016, 800.0, 2000.0}}) {
        SCOPED_TRACE(type);
        ASSERT_EQ(draw(type, -1, {150, 800, 2000}), 0);
        ASSERT_EQ(fitEmitBoxX(0, 0, 0, 750, l, h, ref, 14, &n), 0);
        ASSERT_EQ(written_, n);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(out_[size_t(i)], ref[i], 1e-9) << i;
    }
    // Types that do not belong to this group get status 97 and write nothing.
    for (const int32_t type : {1001, 1017, 1064}) {
        EXPECT_EQ(draw(type, 1, {150, 800, 2000}), 97);
        EXPECT_EQ(written_, 0);
    }
    EXPECT_EQ(draw(1008, 1, {150, 800}), 12);
    EXPECT_EQ(draw(1013, 2, {150, 800, 2000}), 12) << "the set-apart leaf needs its fourth value";
    // 1010's 3D views carry the plan after the solid while the switch is 0.
    ASSERT_EQ(draw(1010, 7, {150, 1600, 2000}), 0);
    // This length is taken before the switch is cleared, so it is the solid's alone only if the
    // switch is not 0 when the test starts.
    const int32_t solid = written_;
    fitHidePlanIn3D = 0;
    ASSERT_EQ(draw(1010, 7, {150, 1600, 2000}), 0);
    EXPECT_GT(written_, solid);
}

TEST_F(Doors, EveryTypeInEveryViewWritesWholeCheckedElements)
{
    // 27 types in all. The sizes include a fourth value because some of them, such as 1013 in
    // elevation, are refused without it.
    std::vector<int32_t> types = {1033, 1034};
    for (int32_t type = 1008; type <= 1016; ++type) types.push_back(type);
    for (int32_t type = 1048; type <= 1063; ++type) types.push_back(type);
    everyViewWritesWholeCheckedElements(types, {150, 1800, 2050, 400});
}

}  // namespace
