// The line erase on stored figures: what is left between and around two
// picks, single cuts, the refused erase, and going back a state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "edits_fixture.h"
#include "shape/edits.h"

namespace erase_test {

using namespace shapetest;

class LineErase : public Dialogs {
protected:
    // Runs the erase on the figure with the picks (or events) after it.
    static int32_t erase(int32_t figure, std::vector<Input> picks)
    {
        inputs().clear();
        inputs().push_back(at(0, 0, {figure}));
        for (const Input& p : picks) inputs().push_back(p);
        int32_t window = -1, event = 0, count = 0;
        std::vector<int32_t> keys(100);
        return b0bcut(&window, keys.data(), 100, &count, &event);
    }
    static std::vector<Words> remaining()
    {
        std::vector<Words> out;
        for (int32_t f : cellFigures()) out.push_back(payload(curveOf(f)));
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(LineErase, ThePartBetweenTwoPicksGoes)
{
    const Words open = StreamBuilder().poly(10006, {0, 0, 10, 0, 10, 10, 0, 10}).build();
    struct Case {
        Words stream;
        Input first, second;
        std::vector<Words> left;
    } cases[] = {
        {open, at(5, 0), at(5, 10), {{0, 0, 5, 0}, {5, 10, 0, 10}}},
        {open, at(5, 10), at(5, 0), {{0, 0, 5, 0}, {5, 10, 0, 10}}},
        // Two picks on one segment: the one nearer the start cuts first.
        {open, at(7, 0), at(3, 0), {{0, 0, 3, 0}, {7, 0, 10, 0, 10, 10, 0, 10}}},
        // A closed polyline loses the part from the first pick to the second
        // in its own direction.
        {StreamBuilder().poly(10008, {0, 0, 10, 0, 10, 10, 0, 10}).build(), at(5, 0), at(10, 5),
         {{10, 5, 10, 10, 0, 10, 0, 0, 5, 0}}},
    };
    for (const Case& c : cases) {
        for (int32_t f : cellFigures()) B0CEE2(&f, 1);
        const int32_t figure = file(c.stream);
        ASSERT_EQ(erase(figure, {c.first, c.second}), 0);
        EXPECT_EQ(m_a4vc(figure), 0);
        const auto left = remaining();
        ASSERT_EQ(left.size(), c.left.size());
        auto want = c.left;
        std::sort(want.begin(), want.end());
        for (size_t i = 0; i < want.size(); ++i) expectWords(left[i], want[i]);
    }
    EXPECT_EQ(lastCaption(), "線消し");
}

TEST_F(LineErase, ACircleKeepsTheArcBeyondTheSecondPick)
{
    const int32_t circle = file(StreamBuilder().circle(10, 0, 0, 0, 10).build());
    ASSERT_EQ(erase(circle, {at(10, 0), at(0, 10)}), 0);
    const auto now = cellFigures();
    ASSERT_EQ(now.size(), 1u);
    const Words arc = curveOf(now[0]);
    EXPECT_EQ(codeOf(arc), 10011);
    expectWords(Words(arc.begin() + 1, arc.begin() + 5), {0, 10, 10, 0}, 1e-9);
    EXPECT_NEAR(length(now[0]), 15 * std::numbers::pi, 1e-6);
}

TEST_F(LineErase, ADoubleClickOnlyCuts)
{
    const int32_t open = file(StreamBuilder().poly(10006, {0, 0, 10, 0, 10, 10}).build());
    ASSERT_EQ(erase(open, {at(5, 0), eventOf(7)}), 0);
    EXPECT_EQ(remaining(), (std::vector<Words>{{0, 0, 5, 0}, {5, 0, 10, 0, 10, 10}}));
    for (int32_t f : cellFigures()) B0CEE2(&f, 1);
    // A closed curve becomes one open curve starting and ending at the cut;
    // two picks at one place do the same.
    const int32_t closed = file(StreamBuilder().poly(10008, {0, 0, 10, 0, 10, 10, 0, 10}).build());
    ASSERT_EQ(erase(closed, {at(5, 0), at(5, 0)}), 0);
    const auto left = remaining();
    ASSERT_EQ(left.size(), 1u);
    expectWords(left[0], {5, 0, 10, 0, 10, 10, 0, 10, 0, 0, 5, 0});
}

TEST_F(LineErase, ErasingAllOfAFigureIsRefused)
{
    const int32_t seg = file(StreamBuilder().seg(0, 0, 10, 0).build());
    ASSERT_EQ(erase(seg, {at(0, 0), at(10, 0)}), 0);
    EXPECT_EQ(cellFigures(), std::vector<int32_t>{seg});
    expectWords(payload(curveOf(seg)), {0, 0, 10, 0});
}

TEST_F(LineErase, RightClicksGoBackAState)
{
    const int32_t seg = file(StreamBuilder().seg(0, 0, 10, 0).build());
    // Second point: back to the first; first point: back to choosing; then
    // the figure chosen again and a cut made.
    ASSERT_EQ(erase(seg, {at(2, 0), eventOf(3), eventOf(3), at(0, 0, {seg}), at(4, 0), at(6, 0)}), 0);
    EXPECT_EQ(remaining(), (std::vector<Words>{{0, 0, 4, 0}, {6, 0, 10, 0}}));
    // A pick that finds no curve is not a figure to erase from.
    const int32_t face = file(StreamBuilder().set([](StreamBuilder& b) { b.square(0, 0, 1, 1); }).build());
    inputs() = {at(0, 0, {face}), eventOf(3)};
    int32_t window = -1, event = 0, count = 0;
    std::vector<int32_t> keys(100);
    ASSERT_EQ(b0bcut(&window, keys.data(), 100, &count, &event), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(event, 3);
}

TEST_F(LineErase, AJoinedFigureIsErasedFromTheMemberNearestThePick)
{
    // A segment along the bottom joined to a polyline up and back along
    // y = 5: the pick (5, 3) lies 2 from the top and 3 from the bottom, so
    // the part from (5, 5) to (2, 5) goes.
    const int32_t joined = file(StreamBuilder()
                                    .group(10022,
                                           [](StreamBuilder& b) {
                                               b.seg(0, 0, 10, 0).poly(10006, {10, 0, 10, 5, 0, 5});
                                           })
                                    .build());
    ASSERT_EQ(erase(joined, {at(5, 3), at(2, 4)}), 0);
    const auto now = cellFigures();
    ASSERT_EQ(now.size(), 2u);
    std::vector<double> lengths{length(now[0]), length(now[1])};
    std::sort(lengths.begin(), lengths.end());
    EXPECT_NEAR(lengths[0], 2, 1e-9);
    EXPECT_NEAR(lengths[1], 20, 1e-9);
    for (int32_t f : now) {
        const Words c = curveOf(f);
        if (kv::db::kindOf(codeOf(c)) != 22) {
            expectWords(payload(c), {2, 5, 0, 5});
            continue;
        }
        const auto m = members(c);
        ASSERT_EQ(m.size(), 2u);
        expectWords(payload(m[1]), {10, 0, 10, 5, 5, 5});
    }
}

}  // namespace erase_test
