// The angle dimension's legs dragged as segments on scripted input: a press
// on nothing (or, outside view window 1, on an auxiliary line) drags the
// leg, a release takes it when long enough, else the line stands.
#include <gtest/gtest.h>

#include <vector>

#include "db/stream.h"
#include "figgen/annotate.h"
#include "figgen/curves.h"
#include "genharness.h"

namespace angledrag_cases {

using figgentest::Ev;
using figgentest::GenHarness;
inline figgentest::Record& rec() { return figgentest::rec(); }

Ev in(int32_t window, int32_t code, double x, double y, std::vector<int32_t> keys = {})
{
    Ev e{-window, code, x, y, 0};
    e.keys = std::move(keys);
    return e;
}

class AngleDrag : public GenHarness {
protected:
    int32_t angle(std::vector<Ev> events)
    {
        rec().events.assign(events.begin(), events.end());
        buffer_.assign(104, -7.0);
        words_ = -1;
        return aphang(0, &source_, &event_, buffer_.data(), 100, &words_);
    }
    void expectEnded()
    {
        EXPECT_EQ(rec().shown, 0) << "a leg or preview was left standing";
        for (const ApHighlightSlot& s : apHighlightSlots) EXPECT_EQ(s.id, 0);
        EXPECT_EQ(rec().buttonUp, 0) << "button-release events put back";
        EXPECT_EQ(rec().heightModes.back(), 1);
    }
};

TEST_F(AngleDrag, BothLegsDraggedFromPressesOnNothing)
{
    ASSERT_EQ(angle({in(1, 1, 0, 0), in(1, 10, 60, 0), in(1, 4, 100, 0), in(1, 1, 0, 0), in(1, 4, 0, 100),
                     in(1, 1, 40, 40)}),
              0);
    ASSERT_EQ(words_, 5);
    ASSERT_EQ(rec().dimCalls.size(), 1u);
    const auto& c = rec().dimCalls.back();
    EXPECT_EQ(c.direction[0], 100) << "leg 1 dragged from (0, 0) to (100, 0)";
    EXPECT_EQ(c.direction[1], 0) << "leg 2 along y";
    EXPECT_EQ(c.direction[2], 0);
    expectEnded();
}

TEST_F(AngleDrag, TooShortADragOrAParallelSecondLegIsNotTaken)
{
    // A release next to the press asks for leg 1 again; a second leg along
    // the first is passed over until one crosses it.
    ASSERT_EQ(angle({in(1, 1, 0, 0), in(1, 4, 1, 0), in(1, 1, 0, 0), in(1, 4, 100, 0), in(1, 1, 0, 10),
                     in(1, 4, 100, 10), in(1, 4, 50, 60), {-1, 999}}),
              0);
    EXPECT_EQ(words_, 0);
    EXPECT_TRUE(rec().dimCalls.empty());
    // A move with the button up drops the rubber band: leg 1 again.
    rec().leftDown = 0;
    ASSERT_EQ(angle({in(1, 1, 0, 0), in(1, 10, 50, 0), {-1, 999}}), 0);
    EXPECT_EQ(words_, 0);
    expectEnded();
}

TEST_F(AngleDrag, OutsideWindowOneAPressOnALineDragsAndAShortDragKeepsTheLine)
{
    rec().auxLines[5] = {0, 0, 0, 100, 0, 0};
    rec().auxLines[7] = {0, 0, 0, 0, 100, 0};
    // Window 2: the line picked, released at once: the line is leg 1; leg
    // 2 dragged away from the second line's pick along (1, 1).
    ASSERT_EQ(angle({in(2, 1, 50, 0, {5}), in(2, 4, 50, 0), in(2, 1, 0, 0, {7}), in(2, 4, 70, 70),
                     in(2, 1, 30, 10)}),
              0);
    ASSERT_EQ(words_, 5);
    const auto& c = rec().dimCalls.back();
    EXPECT_EQ(c.direction[0], 100) << "the auxiliary line stood as leg 1";
    EXPECT_EQ(c.direction[1], 70) << "leg 2 the dragged segment";
    // In window 1 the same press takes the line at once, with no drag.
    rec().dimCalls.clear();
    ASSERT_EQ(angle({in(1, 1, 50, 0, {5}), in(1, 1, 0, 50, {7}), in(1, 1, 30, 30)}), 0);
    ASSERT_EQ(words_, 5);
    EXPECT_EQ(rec().dimCalls.back().direction[1], 0);
}

}  // namespace angledrag_cases
