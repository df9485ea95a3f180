// The corner join and the rounding of corners on stored figures: picks,
// refusals with their messages, and what each step leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "edits_fixture.h"
#include "figgen/params.h"
#include "shape/edits.h"

namespace corner_test {

using namespace shapetest;

class Corners : public Dialogs {
protected:
    void SetUp() override
    {
        Dialogs::SetUp();
        apParamReset();
    }
    void TearDown() override
    {
        apParamReset();
        Dialogs::TearDown();
    }
    static int32_t corner(std::vector<Input> picks)
    {
        inputs().assign(picks.begin(), picks.end());
        int32_t window = -1, event = 0;
        return B0CNER(&window, &event);
    }
    static int32_t round(std::vector<Input> picks, double radius)
    {
        apParamValuesD[1] = radius;
        inputs().assign(picks.begin(), picks.end());
        int32_t window = -1, event = 0;
        return B0MMEN(&window, &event);
    }
};

TEST_F(Corners, EachLineMeetsTheOthersLine)
{
    // Apart: both lengthened to their crossing.
    const int32_t a = file(StreamBuilder().seg(0, 0, 4, 0).build());
    const int32_t b = file(StreamBuilder().seg(6, 2, 6, 10).build());
    ASSERT_EQ(corner({at(3.5, 0, {a}), at(6, 2.5, {b})}), 0);
    auto now = cellFigures();
    ASSERT_EQ(now.size(), 2u);
    expectWords(payload(curveOf(now[0])), {0, 0, 6, 0});
    expectWords(payload(curveOf(now[1])), {6, 0, 6, 10});
    EXPECT_EQ(lastCaption(), "角合わせ");
    for (int32_t f : now) B0CEE2(&f, 1);
    // An X picked at the free ends of the parts to go: cut at the crossing.
    const int32_t c = file(StreamBuilder().seg(0, 0, 10, 10).build());
    const int32_t d = file(StreamBuilder().seg(0, 10, 10, 0).build());
    ASSERT_EQ(corner({at(9.5, 9.5, {c}), at(9.5, 0.5, {d})}), 0);
    now = cellFigures();
    ASSERT_EQ(now.size(), 2u);
    expectWords(payload(curveOf(now[0])), {0, 0, 5, 5});
    expectWords(payload(curveOf(now[1])), {0, 10, 5, 5});
}

TEST_F(Corners, RefusedPairsChangeNothing)
{
    const int32_t a = file(StreamBuilder().seg(0, 0, 4, 0).build());
    const int32_t b = file(StreamBuilder().seg(0, 2, 4, 2).build());
    const int32_t c = file(StreamBuilder().seg({6, 2, 0}, {6, 10, 0}).build());
    // Parallel: the step is rolled back.
    ASSERT_EQ(corner({at(3.5, 0, {a}), at(3.5, 2, {b})}), 0);
    // The same figure twice, and a 3D figure after a 2D one: message 8.
    ASSERT_EQ(corner({at(3.5, 0, {a}), at(1, 0, {a}), at(6, 2.5, {c})}), 0);
    EXPECT_EQ(cellFigures(), (std::vector<int32_t>{a, b, c}));
    EXPECT_EQ(messageNumbers(), (std::vector<int32_t>{8, 8}));
    for (const auto& m : edittest::messages()) EXPECT_EQ(m.value, 2);
}

TEST_F(Corners, TwoFiguresAreCutBackToANewArc)
{
    for (const bool threeD : {false, true}) {
        for (int32_t f : cellFigures()) B0CEE2(&f, 1);
        const int32_t a = file(threeD ? StreamBuilder().seg({0, 0, 0}, {10, 0, 0}).build()
                                      : StreamBuilder().seg(0, 0, 10, 0).build());
        const int32_t b = file(threeD ? StreamBuilder().seg({10, 0, 0}, {10, 10, 0}).build()
                                      : StreamBuilder().seg(10, 0, 10, 10).build());
        ASSERT_EQ(round({at(9, 0, {a}), at(10, 1, {b})}, 2), 0);
        EXPECT_EQ(lastCaption(), "面取り");
        // The two lines keep their records; the arc is a figure of its own.
        auto now = cellFigures();
        ASSERT_EQ(now.size(), 3u);
        EXPECT_EQ(now[0], a);
        EXPECT_EQ(now[1], b);
        const int32_t d = threeD ? 3 : 2;
        const Words pa = payload(curveOf(a)), pb = payload(curveOf(b));
        EXPECT_NEAR(pa[d], 8, 1e-9);
        EXPECT_NEAR(pb[1], 2, 1e-9);
        const Words arc = curveOf(now[2]);
        ASSERT_EQ(arc.size(), threeD ? 15u : 9u);
        EXPECT_EQ(kv::db::kindOf(codeOf(arc)), 11);
        EXPECT_DOUBLE_EQ(arc.back(), 1.0);
        EXPECT_NEAR(arc[1 + 2 * d], 8, 1e-9);
        EXPECT_NEAR(arc[2 + 2 * d], 2, 1e-9);
        EXPECT_NEAR(std::fabs(arc[1 + 3 * d]), 2, 1e-9);
        EXPECT_NEAR(length(now[2]), std::numbers::pi, 1e-9);
    }
}

TEST_F(Corners, OneFigureRoundsItsCornerInItsOwnRecord)
{
    const int32_t open = file(StreamBuilder().poly(10006, {0, 0, 10, 0, 10, 10, 20, 10}).build());
    ASSERT_EQ(round({at(8, 0, {open}), at(10, 2, {open})}, 1), 0);
    ASSERT_EQ(cellFigures(), std::vector<int32_t>{open});
    const Words c = curveOf(open);
    EXPECT_EQ(codeOf(c), 10022);
    const auto m = members(c);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(kv::db::kindOf(codeOf(m[1])), 11);
    // The first and last segments of a closed polyline (its closing point
    // repeated): a closed composite.
    const int32_t closed = file(StreamBuilder().poly(10008, {0, 0, 10, 0, 10, 10, 0, 10, 0, 0}).build());
    ASSERT_EQ(round({at(0, 5, {closed}), at(5, 0, {closed})}, 1), 0);
    EXPECT_EQ(codeOf(curveOf(closed)), 10023);
}

TEST_F(Corners, ARadiusTooLargeOrAnEndPickIsRefused)
{
    const int32_t a = file(StreamBuilder().seg(0, 0, 10, 0).build());
    const int32_t b = file(StreamBuilder().seg(10, 0, 10, 10).build());
    ASSERT_EQ(round({at(9, 0, {a}), at(10, 1, {b})}, 20), 0);
    EXPECT_EQ(messageNumbers(), std::vector<int32_t>{9});
    expectWords(payload(curveOf(a)), {0, 0, 10, 0});
    expectWords(payload(curveOf(b)), {10, 0, 10, 10});
    EXPECT_EQ(cellFigures().size(), 2u);
    edittest::messages().clear();
    ASSERT_EQ(round({at(10, 0, {a})}, 2), 0);
    EXPECT_EQ(messageNumbers(), std::vector<int32_t>{8});
    // The radius is listed in the parameter table only while the command runs.
    int32_t keys[20] = {};
    EXPECT_EQ(apParamList(keys, 20), 0);
}

TEST_F(Corners, AJoinedFigureMeetsTheOtherWithTheMemberNearestThePick)
{
    // The pick (5, 3) on the joined figure lies 2 from its top side (y = 5)
    // and 3 from its bottom one (y = 0): the line is carried to the top.
    const int32_t line = file(StreamBuilder().seg(3, 10, 3, 8).build());
    const int32_t joined = file(StreamBuilder()
                                    .group(10022,
                                           [](StreamBuilder& b) {
                                               b.seg(0, 0, 10, 0).poly(10006, {10, 0, 10, 5, 0, 5});
                                           })
                                    .build());
    ASSERT_EQ(corner({at(3, 9.5, {line}), at(5, 3, {joined})}), 0);
    // Both figures are written anew, the line's first.
    const auto now = cellFigures();
    ASSERT_EQ(now.size(), 2u);
    const Words l = payload(curveOf(now[0]));
    ASSERT_EQ(l.size(), 4u);
    EXPECT_NEAR(std::min(l[1], l[3]), 5, 1e-9);
    // The joined figure is cut back at x = 3 on its top side; the bottom
    // segment stays as it was.
    const auto m = members(curveOf(now[1]));
    ASSERT_EQ(m.size(), 2u);
    expectWords(payload(m[0]), {0, 0, 10, 0});
    const Words top = payload(m[1]);
    ASSERT_GE(top.size(), 4u);
    EXPECT_NEAR(top[top.size() - 2], 3, 1e-9);
    EXPECT_NEAR(top.back(), 5, 1e-9);
}

}  // namespace corner_test
