// The snap hold of the core loop: a snap of a holding kind keeps its point
// (and keys) while the cursor stays within the hold radius, on the main
// window's timer 111, until a move beyond it or the timer.
#include <gtest/gtest.h>

#include <vector>

#include "forms/defining.h"
#include "forms/opening.h"
#include "input/core.h"
#include "input/pickhooks.h"
#include "input/feedback.h"
#include "input_fixture.h"
#include "kvtest/scratchdb.h"
#include "view/inputsettings.h"
#include "view/table.h"
#include "window/frames.h"

namespace inputhold_test {

using inputtest::PointInput;
auto& gEvents = kvtest::ScriptedEvents::queue;

std::vector<double> gGeometry;  // element 2's display geometry, empty: none

int32_t word(float f)
{
    int32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

struct Result {
    int32_t status, source, code;
    double point[3];
    std::vector<int32_t> keys;
};

class SnapHold : public PointInput {
protected:
    kvtest::ScratchDatabases elements, dbs;

    void SetUp() override
    {
        PointInput::SetUp();
        ASSERT_EQ(fake(1, 3, 1), 1);
        awCurWin = 1;
        kv::view::table().viewScale[0] = 1.0;
        // The hold's timer runs on the main sub-window's frame.
        bxSetWindowDatabase(dbs.open("window").id);
        ASSERT_EQ(myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr), 1);
        ASSERT_EQ(bxDefineWindow(151, 0, 0, 640, 480), 0);
        ASSERT_EQ(bxSetWindowStyle(151, 3, 0, 0, 0, 0), 0);
        ASSERT_EQ(bxOpenWindow(151), 0);
        ASSERT_TRUE(inputtest::elementRecords(elements, 2));
        gGeometry.clear();
        // One element (key 2) under the cursor wherever it is.
        boxes_ = {7, 6, 1, word(1.0f), 11, 2};
        for (float v : {-1e9f, -1e9f, -1e9f, 1e9f, 1e9f, 1e9f}) boxes_.push_back(word(v));
        for (int i = 0; i < 4; ++i) boxes_.push_back(0);
        kv::input::InputPickHooks picks = kv::input::pickHooks();
        picks.aoBoxBuffer = [](int32_t, const int32_t** words, int32_t* length, int32_t* top) {
            *words = boxes_.data();
            *length = static_cast<int32_t>(boxes_.size());
            *top = 5;
            return int32_t{0};
        };
        picks.aoElemGeometry = [](int32_t, int32_t, double* out, int32_t capacity, int32_t* words) {
            if (gGeometry.empty() || static_cast<int32_t>(gGeometry.size()) > capacity) return int32_t{1};
            std::memcpy(out, gGeometry.data(), gGeometry.size() * sizeof(double));
            *words = static_cast<int32_t>(gGeometry.size());
            return int32_t{0};
        };
        kv::input::setPickHooks(&picks);
        bwHoverTimerMs = 300;
        bwHoverTolerance = 1.0;
        mySetMotionEvents(1);
        // The model point under pixel (50, 50), found with nothing to snap to.
        bwHoverTimerMs = 0;
        at_ = move(50, 50);
        bwHoverTimerMs = 300;
    }
    void TearDown() override
    {
        aqSnapHoldTimer(0);
        bxSetWindowDatabase(0);
        PointInput::TearDown();
    }
    // One core call for a scripted event of view window 1's drawing pane.
    static Result call(int32_t code, int32_t x, int32_t y, int32_t pickMode = 1, int32_t value = 0, int32_t source = 401)
    {
        gEvents = {{source, code, x, y, value}};
        Result r{};
        int32_t keys[10] = {}, count = 0;
        r.status = aqpn0(pickMode, 1, &r.source, &r.code, r.point, keys, 10, &count);
        if (pickMode) r.keys.assign(keys, keys + count);
        return r;
    }
    static std::vector<double> move(int32_t x, int32_t y)
    {
        const Result r = call(10, x, y, 0);
        return {r.point[0], r.point[1], r.point[2]};
    }
    // A segment from p to p + (dx, dy, 0) in model coordinates.
    static std::vector<double> segment(const std::vector<double>& p, double dx, double dy)
    {
        return {snapWord(5, 6), p[0], p[1], p[2], p[0] + dx, p[1] + dy, p[2]};
    }
    static inline std::vector<int32_t> boxes_;
    std::vector<double> at_;
};

TEST_F(SnapHold, AnEndPointSnapIsHeldWithinTheRadiusUntilAMoveBeyondIt)
{
    gGeometry = segment(at_, 1000, 0);
    Result r = call(10, 50, 50);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(aqGetLastSnapKind(), 1);
    EXPECT_EQ(aqSnapHoldActive(), 0) << "the snap itself does not hold yet";
    // The next move at the same place starts the hold (timer 111).
    r = call(10, 50, 50);
    EXPECT_EQ(aqSnapHoldActive(), 1);
    EXPECT_DOUBLE_EQ(r.point[0], at_[0]);
    // With nothing left to snap to, a move within the radius still gives the
    // held point and keys.
    gGeometry.clear();
    r = call(10, 50, 50);
    EXPECT_EQ(aqSnapHoldActive(), 1);
    EXPECT_EQ(r.source, -1);
    EXPECT_EQ(r.code, 10);
    EXPECT_DOUBLE_EQ(r.point[0], at_[0]);
    EXPECT_DOUBLE_EQ(r.point[1], at_[1]);
    EXPECT_EQ(r.keys, std::vector<int32_t>{2});
    // Beyond the radius: the real cursor, the hold over.
    r = call(10, 60, 50);
    EXPECT_EQ(aqSnapHoldActive(), 0);
    EXPECT_GT(r.point[0], at_[0] + 5);
    EXPECT_TRUE(r.keys.empty());
}

TEST_F(SnapHold, TheTimerEndsTheHold)
{
    gGeometry = segment(at_, 1000, 0);
    call(10, 50, 50);
    call(10, 50, 50);
    ASSERT_EQ(aqSnapHoldActive(), 1);
    gGeometry.clear();
    // A timer of another id changes nothing.
    call(18, 0, 0, 1, 112, 151);
    EXPECT_EQ(aqSnapHoldActive(), 1);
    const Result r = call(18, 0, 0, 1, 111, 151);
    EXPECT_EQ(aqSnapHoldActive(), 0);
    EXPECT_EQ(r.code, 10) << "the tick becomes a move";
}

TEST_F(SnapHold, AJumpAwayRightAfterTheSnapIsNotHeld)
{
    gGeometry = segment(at_, 1000, 0);
    call(10, 50, 50);
    gGeometry.clear();
    const Result r = call(10, 80, 50);
    EXPECT_EQ(aqSnapHoldActive(), 0);
    EXPECT_GT(r.point[0], at_[0] + 5);
}

TEST_F(SnapHold, OnlyHoldingKindsAndATimeAboveZeroHold)
{
    struct Case {
        const char* what;
        int32_t time;
        double dx, dy;  // the segment's second point from the cursor's point
        int32_t kind;
        int32_t holds;
    };
    // A segment through the cursor's point gives kind 2 (on the element);
    // one ending there kind 1.
    const Case cases[] = {
        {"end point", 300, 1000, 0, 1, 1},
        {"end point, time 0", 0, 1000, 0, 1, 0},
    };
    for (const Case& c : cases) {
        bwHoverTimerMs = c.time;
        gGeometry = segment(at_, c.dx, c.dy);
        call(10, 50, 50);
        EXPECT_EQ(aqGetLastSnapKind(), c.kind) << c.what;
        call(10, 50, 50);
        EXPECT_EQ(aqSnapHoldActive(), c.holds) << c.what;
        bwHoverTimerMs = 300;
        aqSnapHoldTimer(0);
        gGeometry.clear();
        call(10, 90, 90);  // a plain move ends whatever was held
    }
    // On the element: the segment passes through the cursor's point.
    bwHoverTimerMs = 300;
    const std::vector<double> from = {at_[0] - 1000, at_[1], at_[2]};
    gGeometry = segment(from, 2000, 0);
    SnapSettings[0] = 0;  // no end points
    SnapSettings[2] = 0;  // no midpoints
    call(10, 50, 50);
    EXPECT_EQ(aqGetLastSnapKind(), 2);
    call(10, 50, 50);
    EXPECT_EQ(aqSnapHoldActive(), 0) << "kind 2 never holds";
    // A face around the cursor's point, every other kind off.
    for (int32_t k = 0; k < 4; ++k) SnapSettings[k] = 0;
    SnapSettings[5] = 0;
    call(10, 90, 90);
    gGeometry = {snapWord(26, 13), snapWord(8, 12)};
    for (double dx : {-100.0, 100.0, 100.0, -100.0}) {
        const double dy = gGeometry.size() < 8 ? -100.0 : 100.0;
        gGeometry.insert(gGeometry.end(), {at_[0] + dx, at_[1] + dy, at_[2]});
    }
    call(10, 50, 50);
    const int32_t face = aqGetLastSnapKind();
    EXPECT_TRUE(face == 5 || face == 8) << face;
    call(10, 50, 50);
    EXPECT_EQ(aqSnapHoldActive(), 0) << "a face never holds";
}

}  // namespace inputhold_test
