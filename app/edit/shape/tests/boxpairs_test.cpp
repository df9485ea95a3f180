// The box split's pair search against every pair tried, on boxes of many
// sizes and spreads.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "shape/boxpairs.h"

namespace boxpairs_test {

using kv::shape::BoxPairs;
using Box = BoxPairs::Box;

struct Drawn {
    std::vector<Box> boxes;
    std::vector<char> placed;
};

Box around(double x, double y, double w, double h) { return {x, y, x + w, y + h}; }

// Each way the boxes may lie, with the search's path it should take.
struct Case {
    std::string name;
    bool gridded;
    Drawn (*make)(std::mt19937&);
};

Drawn likeSized(std::mt19937& g)
{
    std::uniform_real_distribution<double> at(-5000, 5000), size(5, 60);
    Drawn d;
    for (int i = 0; i < 3000; ++i) d.boxes.push_back(around(at(g), at(g), size(g), size(g)));
    return d;
}

// A few boxes across the whole drawing among small ones, some touching.
Drawn withLargeOnes(std::mt19937& g)
{
    Drawn d = likeSized(g);
    std::uniform_real_distribution<double> at(-5000, 5000);
    for (int i = 0; i < 40; ++i) d.boxes.insert(d.boxes.begin() + 70 * i, around(at(g), -6000, 3, 12000));
    d.boxes.push_back({-5000, -5000, 5000, 5000});
    d.boxes.push_back(d.boxes[7]);                                                        // the same box twice
    d.boxes.push_back({d.boxes[8][2], d.boxes[8][1], d.boxes[8][2] + 1, d.boxes[8][3]});  // touching
    return d;
}

// Boxes on one line (no height) and points, where the plan has no area.
Drawn onALine(std::mt19937& g)
{
    std::uniform_real_distribution<double> at(0, 1e6), size(0, 200);
    Drawn d;
    for (int i = 0; i < 2000; ++i) {
        const double x = at(g);
        d.boxes.push_back({x, 7, x + (i % 3 == 0 ? 0 : size(g)), 7});
    }
    return d;
}

// Thousands heaped on one spot, a few far off: no grid cell stays small.
Drawn heaped(std::mt19937& g)
{
    std::uniform_real_distribution<double> at(0, 1), far(-1e9, 1e9);
    Drawn d;
    for (int i = 0; i < 2000; ++i) d.boxes.push_back(around(at(g), at(g), 0.001, 0.001));
    for (int i = 0; i < 5; ++i) d.boxes.push_back(around(far(g), far(g), 1, 1));
    return d;
}

// Coordinates near the double's end: the drawing's width is not finite.
Drawn huge(std::mt19937&)
{
    Drawn d;
    for (int i = 0; i < 50; ++i) d.boxes.push_back(around(-1.7e308 + i * 1e306, 0, 1e306, 1));
    d.boxes.push_back(around(1.7e308, 0, 0, 1));
    return d;
}

TEST(BoxPairs, GivesEveryLaterBoxThatMeetsEachOnceInOrder)
{
    const std::vector<Case> cases = {{"like sized", true, likeSized},
                                     {"with large ones", true, withLargeOnes},
                                     {"on a line", true, onALine},
                                     {"heaped", false, heaped},
                                     {"huge", false, huge}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 g(17);
        Drawn d = c.make(g);
        // Every ninth box left out of the search.
        d.placed.assign(d.boxes.size(), 1);
        for (size_t i = 0; i < d.boxes.size(); i += 9) d.placed[i] = 0;
        BoxPairs pairs(d.boxes, d.placed);
        EXPECT_EQ(pairs.gridded(), c.gridded);
        std::vector<int32_t> got, want;
        size_t met = 0;
        for (int32_t i = 0; i < static_cast<int32_t>(d.boxes.size()); ++i) {
            want.clear();
            if (d.placed[static_cast<size_t>(i)])
                for (int32_t j = i + 1; j < static_cast<int32_t>(d.boxes.size()); ++j) {
                    const Box &a = d.boxes[static_cast<size_t>(i)], &b = d.boxes[static_cast<size_t>(j)];
                    if (d.placed[static_cast<size_t>(j)] && a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] &&
                        b[1] <= a[3])
                        want.push_back(j);
                }
            pairs.partnersOf(i, got);
            ASSERT_EQ(got, want) << "box " << i;
            met += want.size();
        }
        EXPECT_GT(met, 0u);
    }
}

TEST(BoxPairs, NoBoxesOrNonePlacedGiveNoPartners)
{
    const std::vector<Box> none;
    BoxPairs empty(none, {});
    std::vector<int32_t> out = {5};
    empty.partnersOf(0, out);
    EXPECT_TRUE(out.empty());

    const std::vector<Box> two = {{0, 0, 1, 1}, {0, 0, 1, 1}};
    BoxPairs unplaced(two, {0, 0});
    unplaced.partnersOf(0, out);
    EXPECT_TRUE(out.empty());
    unplaced.partnersOf(-1, out);
    EXPECT_TRUE(out.empty());
    BoxPairs shortList(two, {1});  // the second box not placed
    shortList.partnersOf(0, out);
    EXPECT_TRUE(out.empty());
}

}  // namespace boxpairs_test
