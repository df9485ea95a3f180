// The first fitting group's outlines: worked plan and elevation values,
// the dispatch by view with its fallbacks, the body and the box, argument
// checks, room refusals and the word counts of every type in every view.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "db/attrstack.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "db/streamcheck.h"
#include "fittings/emit.h"
#include "fittings/windows.h"
#include "fixture.h"
#include "outlines.h"
#include "hlwaz/status.h"
#include "view/memlimits.h"

namespace {

using fittest::FittingsTest;
using kv::db::headerCode32;
using kv::db::headerCount;

using fittest::Element;
using fittest::expectNear;
using fittest::strokes;

class Windows : public fittest::Outlines {
protected:
    Windows() : Outlines(drawFittingShape) {}
};

constexpr double kPi = std::numbers::pi;

TEST_F(Windows, ASwingWindowInPlanIsItsCrossLineLeafAndArc)
{
    ASSERT_EQ(draw(1004, 1, {150, 800, 2000}), 0);
    EXPECT_EQ(drawn_, 1);
    ASSERT_EQ(written_, 29);
    const auto s = strokes(drawn());
    ASSERT_EQ(s.size(), 3u);
    expectNear(s[0].words, {0, 75, 0, 0, -75, 0});
    expectNear(s[1].words, {400, -75, 0, 400, 800, 0});
    ASSERT_EQ(s[2].code, 11);
    expectNear(s[2].words, {400, 800, 0, -400, 0, 0, 400, 0, 0, 800});

    ASSERT_EQ(draw(1005, 1, {150, 800, 2000}), 0);
    const auto l = strokes(drawn());
    expectNear(l[1].words, {-400, 0, 0, -400, 800, 0});
    expectNear(l[2].words, {400, 0, 0, -400, 800, 0, -400, 0, 0, 800});
}

TEST_F(Windows, TheMaskPanelAndTheColourLevelComeWithTheStrokesOutsideModeOne)
{
    a7SetAttrMode(0);
    setMaskFlag(0);
    ASSERT_EQ(draw(1004, 1, {150, 800, 2000}), 0);
    const auto all = drawn();
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[0].code, 137) << "the mask panel's bracket first";
    std::vector<int32_t> codes;
    for (const Element& e : all) codes.push_back(e.code);
    // After the mask panel: the strokes' colour level around the three strokes.
    const auto push = std::find(codes.begin() + 1, codes.end(), 137);
    ASSERT_NE(push, codes.end());
    const auto first = std::find(push, codes.end(), 5);
    EXPECT_EQ(std::count(first, codes.end(), 5), 2);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 137), std::count(codes.begin(), codes.end(), 138));
    EXPECT_EQ(a7AttrDepth(), 0);
    int32_t condition = 0, offset = 0;
    EXPECT_EQ(a7StreamCheck(out_.data(), written_, &condition, &offset), 0) << condition << " at " << offset;
}

TEST_F(Windows, TheLatticeHasACrossLineEveryTwoHundredFromTheLeftJamb)
{
    ASSERT_EQ(draw(1007, 1, {150, 1000, 2000}), 0);
    auto s = strokes(drawn());
    ASSERT_EQ(s.size(), 6u);
    const double xs[4] = {-300, -100, 100, 300};
    for (int i = 0; i < 4; ++i) expectNear(s[size_t(i)].words, {xs[i], 75, 0, xs[i], -75, 0});
    expectNear(s[4].words, {500, 75, 0, -500, 75, 0});
    ASSERT_EQ(draw(1007, 1, {150, 399, 2000}), 0);
    EXPECT_EQ(strokes(drawn()).size(), 2u) << "the two wall-face lines only";

    // The elevation divides width and height evenly (width from A1, height from A2).
    ASSERT_EQ(draw(1007, 2, {1000, 500, 0}), 0);
    s = strokes(drawn());
    ASSERT_EQ(s.size(), 5u);
    for (int k = 0; k < 4; ++k) expectNear(s[size_t(k)].words, {300.0 - 200 * k, 0, 0, 300.0 - 200 * k, 0, 500});
    expectNear(s[4].words, {500, 0, 250, -500, 0, 250});
}

TEST_F(Windows, PivotLeavesAndTheOffsetPanelReadTheirThirdValue)
{
    ASSERT_EQ(draw(1037, 1, {150, 900, 300, 0}), 0);
    auto s = strokes(drawn());
    ASSERT_EQ(s.size(), 4u);
    expectNear(s[0].words, {-150, 300, 0, -450, 0, 0, -150, 0, 0, 300});
    expectNear(s[2].words, {-150, -600, 0, 450, 0, 0, -150, 0, 0, 600});
    // A pivot beyond the width is taken at the far jamb: the second arc and
    // leaf are drawn at the emitters' least size.
    ASSERT_EQ(draw(1037, 1, {150, 900, 1200, 0}), 0);
    s = strokes(drawn());
    expectNear(s[0].words, {450, 900, 0, -450, 0, 0, 450, 0, 0, 900});
    EXPECT_NEAR(s[2].words[9], 1.0, 1e-9);

    ASSERT_EQ(draw(1002, 1, {150, 800, 0, 0}), 0);
    s = strokes(drawn());
    ASSERT_EQ(s.size(), 1u);
    expectNear(s[0].words, {400, 0, 0, -400, 0, 0});
    ASSERT_EQ(draw(1002, 1, {150, 800, 100, 0}), 0);
    s = strokes(drawn());
    ASSERT_EQ(s.size(), 3u);
    expectNear(s[0].words, {400, 100, 0, -400, 100, 0});
    expectNear(s[1].words, {-400, 0, 0, -400, 100, 0});
    expectNear(s[2].words, {400, 0, 0, 400, 100, 0});
}

TEST_F(Windows, TwoSlidingPanesInElevationTakeTheirWidthFromTheFirstValue)
{
    ASSERT_EQ(draw(1003, 2, {1800, 2000, 0}), 0);
    const auto all = drawn();
    std::vector<const Element*> faces;
    for (const Element& e : all)
        if (e.code == 25) faces.push_back(&e);
    ASSERT_GE(faces.size(), 2u);
    // The panes: 825 wide, 1900 high about x = +-437.5, z = 1000.
    for (int i = 0; i < 2; ++i) {
        const double x = i == 0 ? 437.5 : -437.5;
        const auto& w = faces[size_t(i)]->words;
        ASSERT_GE(w.size(), 2u + 12u);
        // Its outline's first point is the pane's upper left corner.
        EXPECT_EQ(headerCode32(&w[0]), 8);
        EXPECT_NEAR(w[1], x - 412.5, 1e-9);
        EXPECT_NEAR(w[3], 1950, 1e-9);
    }
    const auto s = strokes(all);
    ASSERT_EQ(s.size(), 1u);
    ASSERT_EQ(s[0].code, 6);
    expectNear(s[0].words, {-400, 0, 970, -450, 0, 1000, 450, 0, 1000, 400, 0, 1030});
}

TEST_F(Windows, ViewsFallBackThroughTheirRow)
{
    struct Case {
        int32_t type, view, status, drawnView;
    };
    const Case cases[] = {
        {1038, 1, 0, 1},  {1038, 2, 3, 5}, {1042, 7, 0, 5}, {1002, 2, 0, 5},   {1004, 13, 0, 1},
        {1002, 14, 0, 5}, {1004, 4, 0, 5}, {1004, 0, 3, 0}, {1004, -6, 3, -6}, {1038, 13, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << " view " << c.view);
        EXPECT_EQ(draw(c.type, c.view, {150, 800, 2000, 100}), c.status);
        EXPECT_EQ(drawn_, c.drawnView);
        if (c.status != 0) {
            EXPECT_EQ(written_, 0);
        }
    }
    ASSERT_EQ(draw(1038, 1, {}), 0);
    EXPECT_EQ(written_, 0);
    // The corner opening's elevation is its bare body.
    ASSERT_EQ(draw(1042, 7, {150, 800, 2000}), 0);
    ASSERT_EQ(written_, 14);
    for (const int32_t type : {1016, 1048, 1000, 1064}) {
        EXPECT_EQ(draw(type, 1, {150, 800, 2000}), 97);
        EXPECT_EQ(drawn_, 1);
        EXPECT_EQ(written_, 0);
    }
}

TEST_F(Windows, TheBodyAndTheBoxReachPastTheOpening)
{
    // Box words: header, origin, then the lengths along x, y and z.
    struct Case {
        int32_t type;
        double z, l, h;
    };
    for (const Case& c :
         {Case{1001, 0, 850, 2025}, Case{1003, -25, 850, 2050}, Case{1002, 0, 800, 2000}, Case{1042, -25, 850, 2050}}) {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(draw(c.type, -1, {150, 800, 2000, 0}), 0);
        ASSERT_EQ(written_, 14);
        std::vector<double> want(14, 0.0);
        double ref[14];
        int32_t n = 0;
        ASSERT_EQ(fitEmitBoxX(0, 0, c.z, 750, c.l, c.h, ref, 14, &n), 0);
        for (int i = 1; i < 14; ++i) EXPECT_NEAR(out_[size_t(i)], ref[i], 1e-9) << i;
        ASSERT_EQ(draw(c.type, -2, {150, 800, 2000, 0}), 0);
        ASSERT_EQ(fitEmitBoxDiagonal(0, 0, c.z, 750, c.l, c.h, ref, 14, &n), 0);
        ASSERT_EQ(written_, n);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(out_[size_t(i)], ref[i], 1e-9) << i;
    }
    ASSERT_EQ(draw(1004, 12, {150, 800, 2000}), 0);
    EXPECT_EQ(written_, 17) << "the sheet face";
}

TEST_F(Windows, ArgumentsMustBeThereAsNumbers)
{
    EXPECT_EQ(draw(1004, 1, {150, 800}), 12);
    EXPECT_EQ(drawn_, 1);
    EXPECT_EQ(written_, 0);
    EXPECT_EQ(draw(1037, 1, {150, 800, 300}), 12) << "the pivot needs its fourth value";
    // INT and REAL4 values are taken at their width.
    int32_t d = 150;
    float w = 800;
    double h = 2000;
    void* args[3] = {&d, &w, &h};
    const int32_t kinds[3] = {1, 2, 3};
    std::vector<double> out(256);
    int32_t drawn = 0, written = 0;
    ASSERT_EQ(drawFittingShape(1, &drawn, 1004, 3, args, kinds, out.data(), 256, &written), 0);
    EXPECT_EQ(written, 29);
    const int32_t text[3] = {1, -4, 3};
    EXPECT_EQ(drawFittingShape(1, &drawn, 1004, 3, args, text, out.data(), 256, &written), 12);
}

// Every type in every view: the words reported are the elements' own, the
// stream passes the figure store's check, the 3D views append the plan
// while the switch says so, and one word less than needed fails with 1.
TEST_F(Windows, EveryTypeInEveryViewWritesWholeCheckedElements)
{
    std::vector<int32_t> types;
    for (int32_t type = 1001; type <= 1047; ++type)
        if (type <= 1007 || type >= 1037) types.push_back(type);
    everyViewWritesWholeCheckedElements(types, {1800, 2400, 2000, 300});
    // With the switch at 0 the 3D outline is followed by the plan.
    a7SetAttrMode(1);
    setMaskFlag(1);
    ASSERT_EQ(draw(1004, 6, {150, 800, 2000}), 0);
    const int32_t solid = written_;
    fitHidePlanIn3D = 0;
    ASSERT_EQ(draw(1004, 6, {150, 800, 2000}), 0);
    ASSERT_EQ(written_, solid + 29);
    std::vector<double> plan(out_.begin() + solid, out_.begin() + written_);
    ASSERT_EQ(draw(1004, 1, {150, 800, 2000}), 0);
    for (int32_t i = 0; i < 29; ++i) EXPECT_EQ(plan[size_t(i)], out_[size_t(i)]) << i;
}

}  // namespace
