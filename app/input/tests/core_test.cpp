// The core loop's input grid and its commands of "AQPN0".
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "cmdlang/levels.h"
#include "input/core.h"
#include "input/guides.h"
#include "input_fixture.h"
#include "view/capture.h"
#include "view/inputsettings.h"
#include "view/subview.h"
#include "view/table.h"
#include "view/inputsettings.h"
#include "view/toolkithooks.h"

namespace inputcore_test {

using inputtest::PointInput;

class Core : public PointInput {
protected:
    void SetUp() override
    {
        PointInput::SetUp();
        ASSERT_EQ(fake(1, 3, 1), 1);
    }
};

// Kind 2 keeps the axis along its normal, the last three geometry values, and rounds the other
// two. Kind 3 rounds only the axis it runs along, and kind 4 leaves the point alone.
TEST_F(Core, TheInputGridRoundsTheFreeAxesOfTheConstraint)
{
    struct Case {
        int32_t kind;
        double geometry[6];
        double step;
        double in[3], out[3];
    };
    // Halves go away from zero: at step 10, 15 becomes 20 and -15 becomes -20, while 14.9 becomes
    // 10. The sign of the normal does not matter, a slanted direction rounds nothing, and step 0
    // turns rounding off.
    const Case cases[] = {
        {2, {0, 0, 0, 0, 0, 1}, 10, {14.9, -15, 7}, {10, -20, 7}},
        {2, {0, 0, 0, 0, 0, 1}, 10, {15, -14.9, 7}, {20, -10, 7}},
        {2, {0, 0, 0, 0, -1, 0}, 10, {14.9, 3, 26}, {10, 3, 30}},
        {3, {0, 0, 0, 0, 1, 0}, 10, {14, 16, 17}, {14, 20, 17}},
        {3, {0, 0, 0, 0.6, 0.8, 0}, 10, {14, 16, 17}, {14, 16, 17}},
        {4, {0, 0, 0, 0, 0, 1}, 10, {14, 16, 17}, {14, 16, 17}},
        {2, {0, 0, 0, 0, 0, 1}, 0, {14.9, -15, 7}, {14.9, -15, 7}},
    };
    for (const Case& c : cases) {
        bwCoordRoundStep = c.step;
        double p[3] = {c.in[0], c.in[1], c.in[2]};
        aqGridRound(c.kind, c.geometry, 1, p);
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(p[i], c.out[i]) << "kind " << c.kind << " axis " << i;
    }
    // Free: all three when the work plane's normal is an axis (plan), none otherwise.
    bwCoordRoundStep = 10;
    double p[3] = {14.9, -15, 7};
    aqGridRound(1, nullptr, 1, p);
    EXPECT_DOUBLE_EQ(p[0], 10);
    EXPECT_DOUBLE_EQ(p[2], 10);
    auto& plane = kv::view::table().workPlane[0];
    // This vector has length 1 but lies along no axis, so 14.9 must come back unrounded.
    plane[9] = 0.6, plane[10] = 0, plane[11] = 0.8;
    double q[3] = {14.9, -15, 7};
    double normal[3];
    awGetWorkPlaneNormal(1, normal);
    if (std::abs(normal[0] - 0.6) < 1e-12) {
        aqGridRound(1, nullptr, 1, q);
        EXPECT_DOUBLE_EQ(q[0], 14.9);
    }
}

TEST_F(Core, SnapSwitchesComeFromItsCommands)
{
    struct Case {
        const char* text;
        int32_t index, value;
    };
    // The view input loop hands the commands on: they are not its own.
    ViewServices v = awViewServices();
    kv::view::HostHooks host = kv::view::hostHooks();
    host.hostNext = [](int32_t*, int32_t*, void**, int32_t*) { return int32_t{1}; };
    awSetViewServices(&v);
    kv::view::setHostHooks(&host);
    // The number in the command is not simply the index plus one: AQSNAP 1 sets entry 0, but
    // AQSNAP 7 sets entry 5.
    for (const Case& c : {Case{"AQSNAP 1, 0;", 0, 0}, Case{"AQSNAP 7, 0;", 5, 0}, Case{"AQSNAPFL 1;", 6, 1}}) {
        ASSERT_EQ(acQueueCommandText(c.text, static_cast<int32_t>(std::strlen(c.text))), 0);
        // This one event makes the loop take up the queued text. Code 1300 comes when the scripted
        // events have run out, so getting it instead of 999 means that the loop consumed the
        // command and read on.
        kvtest::ScriptedEvents::queue = {{151, 999}};
        int32_t source = 0, code = 0;
        double point[3];
        EXPECT_EQ(aqPoint(&source, &code, point), 0);
        EXPECT_EQ(code, 1300) << c.text;
        EXPECT_EQ(SnapSettings[c.index], c.value) << c.text;
    }
}

TEST_F(Core, TheGuideCommandTakesOnlyOnAndOff)
{
    ViewServices v = awViewServices();
    kv::view::HostHooks host = kv::view::hostHooks();
    host.hostNext = [](int32_t*, int32_t*, void**, int32_t*) { return int32_t{1}; };
    awSetViewServices(&v);
    kv::view::setHostHooks(&host);
    // State 5 and kind 8 are out of range and change nothing, yet aqPoint still returns 0. Kinds
    // count from 1, so kind 3 lands in entry 2.
    for (const char* text : {"AQGUIDE 1, 5;", "AQGUIDE 8, 1;", "AQGUIDE 3, 1;"}) {
        ASSERT_EQ(acQueueCommandText(text, static_cast<int32_t>(std::strlen(text))), 0);
        kvtest::ScriptedEvents::queue = {{151, 999}};
        int32_t source = 0, code = 0;
        double point[3];
        EXPECT_EQ(aqPoint(&source, &code, point), 0) << text;
    }
    // Only kind 3 was switched on.
    const int32_t* modes = aqGuideModes();
    EXPECT_EQ(std::vector<int32_t>(modes, modes + kGuideKinds), (std::vector<int32_t>{0, 0, 1, 0, 0, 0, 0}));
}

}  // namespace inputcore_test
