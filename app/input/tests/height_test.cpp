// The Shift constraint through the keys of a cycle and the held Shift key:
// over a 3D view a vertical line through the current point, fixed height on
// release; over a plan the nearer work-plane axis through the last click;
// an axis lock keeps Shift out.
#include <gtest/gtest.h>

#include <vector>

#include "input/coordkeyin.h"
#include "input/height.h"
#include "input_fixture.h"
#include "kvui/headless.h"
#include "kvui/winconst.h"

namespace inputheight_test {

using inputtest::PointInput;

struct Cycle {
    int32_t kind;
    std::vector<double> geometry;
};

class Height : public PointInput {
protected:
    void SetUp() override
    {
        PointInput::SetUp();
        ASSERT_EQ(fake(1, 3, 1), 1);  // plan
        ASSERT_EQ(fake(2, 3, 6), 2);  // axonometric
        const double keyedIn[3] = {100, 200, 300};
        aqSetKeyInPoint(-1, keyedIn);
    }
    void TearDown() override
    {
        kvui::headless::keyUp(kvui::VK_SHIFT);
        PointInput::TearDown();
    }
    // One cycle's key (0 none) and constraint at model point (x, y, 0).
    static Cycle cycle(int32_t window, int32_t key, double x = 0, double y = 0)
    {
        int32_t result = 0, kind = 0, off = 0;
        if (key != 0) aqHeightKey(window, key, &result);
        double geometry[6] = {}, point[3] = {x, y, 0};
        aqBuildConstraint(window, &kind, geometry, point, &off);
        return {kind, std::vector<double>(geometry, geometry + 6)};
    }
};

TEST_F(Height, ShiftInThreeDimensionsHoldsAVerticalLineThenFixesTheHeight)
{
    kvui::headless::keyDown(kvui::VK_SHIFT);
    EXPECT_EQ(cycle(2, 501).kind, 1) << "armed: the press's own cycle is free";
    const Cycle held = cycle(2, 0);
    EXPECT_EQ(held.kind, 3);
    EXPECT_EQ(held.geometry, (std::vector<double>{100, 200, 300, 0, 0, 1}));
    EXPECT_EQ(cycle(2, 0).kind, 3) << "held while Shift stays down";
    kvui::headless::keyUp(kvui::VK_SHIFT);
    const Cycle fixed = cycle(2, 500);
    EXPECT_EQ(fixed.kind, 2);
    EXPECT_EQ(fixed.geometry, (std::vector<double>{100, 200, 300, 0, 0, 1}));
    EXPECT_EQ(cycle(2, 0, 7, 8).kind, 2) << "the fixed height stays after the release";
}

TEST_F(Height, ShiftInAPlanTakesTheNearerAxisThroughTheLastClick)
{
    struct Case {
        double x, y;
        std::vector<double> line;
    };
    const Case cases[] = {{50, 3, {0, 0, 0, 1, 0, 0}}, {3, 50, {0, 0, 0, 0, 1, 0}}, {-40, -39, {0, 0, 0, 1, 0, 0}}};
    for (const Case& c : cases) {
        kvui::headless::keyDown(kvui::VK_SHIFT);
        cycle(1, 501);
        const Cycle held = cycle(1, 0, c.x, c.y);
        EXPECT_EQ(held.kind, 3) << c.x << "," << c.y;
        EXPECT_EQ(held.geometry, c.line) << c.x << "," << c.y;
        kvui::headless::keyUp(kvui::VK_SHIFT);
        EXPECT_EQ(cycle(1, 500, c.x, c.y).kind, 1) << "the release gives the saved free mode back";
    }
}

TEST_F(Height, AnAxisLockKeepsShiftOut)
{
    // Z locked at 50 on the key-in.
    CoordKeyInState& k = aqCoordKeyIn();
    k.lock[2] = 1;
    k.value[2] = 50;
    kvui::headless::keyDown(kvui::VK_SHIFT);
    cycle(2, 501);
    const Cycle c = cycle(2, 0, 10, 20);
    EXPECT_EQ(c.kind, 2) << "the lock's plane, not Shift's line";
    EXPECT_EQ(c.geometry[2], 50);
    EXPECT_EQ(c.geometry[5], 1);
}

TEST_F(Height, ALineSeenEndOnGivesItsOwnPoint)
{
    // In the plan a line across the view takes the cursor's foot on it; a
    // vertical line, exactly or up to rounding, is seen end on and gives
    // its point, not one driven far along it by the rounding.
    struct Case {
        std::vector<double> line;
        double want[3];
    };
    const Case cases[] = {
        {{0, 0, 0, 1, 1, 0}, {40, 40, 0}},
        {{10, 20, 5, 0, 0, 1}, {10, 20, 5}},
        {{10, 20, 5, 1e-13, -2e-13, 1}, {10, 20, 5}},
        {{10, 20, 5, 1e-13, -2e-13, 0.123456}, {10, 20, 5}},
        {{10, 20, 5, 0, 5e-12, 0.123456}, {10, 20, 5}},
        {{10, 20, 5, 0, 3e-9, -2}, {10, 20, 5}},
    };
    for (const Case& c : cases) {
        const double cursor[3] = {50, 30, 0};
        double out[3] = {};
        ASSERT_EQ(aqProjectToLine(1, c.line.data(), cursor, 1, out), 0);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.want[k], 1e-6) << c.line[3] << " " << c.line[4] << " " << k;
    }
}

}  // namespace inputheight_test
