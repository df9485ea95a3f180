// Work planes: switching by kind with the turn to the eye, default planes,
// kinds, transforms, the common plane and the grid items.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "kvtest/viewwindow.h"
#include "view/overlayhooks.h"
#include "view/workplane.h"

namespace viewplane_test {

using kv::view::table;
using Plane = std::array<double, 12>;
// A plane is twelve numbers: the origin, the X axis, the Y axis and the normal, in that order.
constexpr Plane kXY{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

struct Spy {
    int32_t builds = 0, erased = 0, nextKey = 100;
    std::vector<int32_t> keys;
};
// The captureless hooks reach the fixture's spy through this pointer. It is valid only between
// SetUp and TearDown, so no hook may run outside them.
Spy* gSpy = nullptr;

void expectPlane(const Plane& got, const Plane& want)
{
    for (int k = 0; k < 12; ++k) EXPECT_DOUBLE_EQ(got[static_cast<size_t>(k)], want[static_cast<size_t>(k)]) << k;
}

class WorkPlanes : public kvtest::ViewWindows {
protected:
    Spy spy;
    void SetUp() override
    {
        ViewWindows::SetUp();
        gSpy = &spy;
        ViewServices s = awViewServices();
        kv::view::TempFigureHooks tempDoubles = kv::view::tempFigureHooks();
        // An empty item is not counted and gets no key. An item with key 0 receives the next
        // number from 100 on, while one that has a key keeps it, so a rebuild in place raises the
        // count without using up a key.
        tempDoubles.aodpt1 = [](int32_t, const double*, int32_t words, int32_t, int32_t* key, int32_t* box) -> int32_t {
            if (words <= 0) return 0;
            ++gSpy->builds;
            if (*key == 0) *key = gSpy->nextKey++;
            box[0] = 1;
            return 0;
        };
        tempDoubles.aoDrawKeyList = [](int32_t, const int32_t* items, int32_t) {
            ++gSpy->erased;
            gSpy->keys.push_back(items[0]);
        };
        awSetViewServices(&s);
        kv::view::setTempFigureHooks(&tempDoubles);
    }
    void TearDown() override
    {
        gSpy = nullptr;
        ViewWindows::TearDown();
    }
    // A 3D model window of function f (6 axonometric) looking from eye.
    int32_t model(int32_t n, int32_t f, std::array<double, 3> eye)
    {
        // The rows below belong to window n only if it was really made, so a failure returns 0 and
        // the callers assert on the number.
        if (fake(n, 3, f) != n) return 0;
        auto& t = table();
        t.viewOptions[n - 1][1] = 3;
        t.viewFrame[n - 1][0] = eye[0];
        t.viewFrame[n - 1][1] = eye[1];
        t.viewFrame[n - 1][2] = eye[2];
        t.workPlane[n - 1] = kXY;
        t.planeBase[n - 1] = kXY;
        t.workPlaneAxis[n - 1] = 1;
        t.workPlaneState[n - 1] = 1;
        return n;
    }
    Plane plane(int32_t n) { return table().workPlane[n - 1]; }
};

// The type picks the axis the normal lies along and the eye's side picks its sign. With type 2 and
// the eye at x = -30000 the normal becomes -X. The plane's own X axis flips with it while Y stays
// up, which keeps the frame right-handed, and the kind is stored as -2.
TEST_F(WorkPlanes, SwitchByKindTurnsToTheEye)
{
    struct Case {
        int32_t type;
        std::array<double, 3> eye;
        Plane plane;
        int32_t kind;
    };
    const Case kCases[] = {
        {2, {30000, 1, 1}, {0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0}, 2},
        {3, {1, 30000, 1}, {0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 1, 0}, 3},
        {2, {-30000, 1, 1}, {0, 0, 0, 0, -1, 0, 0, 0, 1, -1, 0, 0}, -2},
        {3, {1, -30000, 1}, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0}, -3},
        {7, {1, 30000, 1}, {0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 1, 0}, 3},  // any other type is ZX
    };
    for (const Case& c : kCases) {
        ASSERT_EQ(model(1, 6, c.eye), 1);
        EXPECT_EQ(awSwitchPlane(1, 0, c.type), 0);
        expectPlane(plane(1), c.plane);
        EXPECT_EQ(table().workPlaneAxis[0], c.kind);
        // Frees number 1, which the next case registers again.
        awUnregisterWin(1);
    }
}

TEST_F(WorkPlanes, SwitchToTheKindAlreadyHeldDoesNothing)
{
    ASSERT_EQ(model(1, 6, {30000, 1, 1}), 1);
    EXPECT_EQ(awSwitchPlane(1, 0, 2), 0);
    const int32_t builds = spy.builds;
    EXPECT_GT(builds, 0);
    // The window already holds kind 2, so the call still reports success but builds no item.
    EXPECT_EQ(awSwitchPlane(1, 0, 2), 0);
    EXPECT_EQ(spy.builds, builds);
    // A sheet window and a 2D model window are refused whole.
    ASSERT_EQ(fake(2, 1, 12), 2);
    ASSERT_EQ(model(3, 6, {1, 1, 1}), 3);
    table().viewOptions[2][1] = 2;
    // 0 and 101 are numbers without a window. azerr is reset in each turn because a 1 left by the
    // previous window would otherwise satisfy the check.
    for (int32_t n : {2, 3, 0, 101}) {
        azerr = 0;
        EXPECT_EQ(awSwitchPlane(n, 0, 2), 1) << n;
        EXPECT_EQ(azerr, 1);
    }
    expectPlane(plane(3), kXY);
    EXPECT_EQ(table().workPlaneAxis[2], 1);
}

TEST_F(WorkPlanes, PlanWindowsAreNeverTurned)
{
    // The eye is far below the XY plane, the position that turns the plane of window 2 further
    // down. Function 1 keeps the plane as given.
    ASSERT_EQ(model(1, 1, {0, 0, -100000}), 1);
    awSetWinPlane(1, kXY.data(), 1);
    expectPlane(plane(1), kXY);
    EXPECT_EQ(table().workPlaneAxis[0], 1);
    // An axonometric window below the plane gets it turned, the kind negated.
    ASSERT_EQ(model(2, 6, {0, 0, -100000}), 2);
    awSetWinPlane(2, kXY.data(), 1);
    expectPlane(plane(2), {0, 0, 0, -1, 0, 0, 0, 1, 0, 0, 0, -1});
    EXPECT_EQ(table().workPlaneAxis[1], -1);
    // The base frame is derived from the plane given, not the turned one.
    expectPlane(table().planeBase[1], kXY);
}

TEST_F(WorkPlanes, DefaultPlanes)
{
    struct Case {
        int32_t func;
        std::array<double, 3> toward;
        std::array<double, 9> axes;
    };
    const Case kCases[] = {
        {2, {0.5, -0.866, 0}, {1, 0, 0, 0, 0, 1, 0, -1, 0}},        // front, 30 degrees off
        {2, {-0.866, -0.5, 0}, {0, -1, 0, 0, 0, 1, -1, 0, 0}},      // left side (view 7)
        {1, {0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {1001, {0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    };
    for (const Case& c : kCases) {
        ASSERT_EQ(fake(1, 3, c.func), 1);
        // Elements 9 to 11 of the view frame take the viewing direction, which the default plane
        // snaps to a main axis. (0.5, -0.866, 0) lies closest to -Y, so the expected normal is (0,
        // -1, 0).
        std::copy(c.toward.begin(), c.toward.end(), table().viewFrame[0].begin() + 9);
        double out[12];
        awDefaultPlane(1, out);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(out[k], 0);
        for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(out[3 + k], c.axes[static_cast<size_t>(k)]) << c.func << " " << k;
        awUnregisterWin(1);
    }
}

TEST_F(WorkPlanes, KindsAreExactMatches)
{
    for (const auto& row : kv::view::awPlaneKindAxes) {
        Plane p{};
        std::copy(row.axes.begin(), row.axes.end(), p.begin() + 3);
        EXPECT_EQ(awPlaneKindOf(p.data()), row.kind);
        // A change of 1e-12 in one component already loses the kind, as the comparison has no
        // tolerance. The result 1 is also what the true XY plane gives, so 1 alone does not prove
        // that a plane is XY.
        p[3] += 1e-12;
        EXPECT_EQ(awPlaneKindOf(p.data()), 1);
    }
    EXPECT_EQ(awPlaneKindOf(kXY.data()), 1);
}

TEST_F(WorkPlanes, TransformsIntoAndOutOfAPlane)
{
    ASSERT_EQ(model(1, 6, {1, 1, 1}), 1);
    const double pts[6] = {1, 2, 3, -4, 5, 6.5};
    double out[6];
    // Window number 0 stands for no plane: the points come back unchanged in both directions,
    // hence the exact comparison.
    awModelToPlanePts(0, pts, 2, 1, out);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(out[k], pts[k]);
    awPlaneToModelPts(0, pts, 2, 1, out);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(out[k], pts[k]);
    // A plane at (10, 20, 30) turned 30 degrees about Z.
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    table().workPlane[0] = {10, 20, 30, c, s, 0, -s, c, 0, 0, 0, 1};
    double local[6], back[6];
    awModelToPlanePts(1, pts, 2, 1, local);
    // A turn about Z leaves heights alone, so only the origin's 30 is taken off, giving -27.
    EXPECT_NEAR(local[2], 3 - 30, 1e-12);
    awPlaneToModelPts(1, local, 2, 1, back);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(back[k], pts[k], 1e-12);
    const double v[3] = {1, 0, 0};
    double lv[3], bv[3];
    // Vectors are turned but not shifted. (1, 0, 0) becomes about (0.866, -0.5, 0), with no trace
    // of the origin (10, 20, 30).
    awModelToPlaneVecs(1, v, 1, 1, lv);
    EXPECT_NEAR(lv[0], c, 1e-12);
    EXPECT_NEAR(lv[1], -s, 1e-12);
    awPlaneToModelVecs(1, lv, 1, 1, bv);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(bv[k], v[k], 1e-12);
}

TEST_F(WorkPlanes, GridItems)
{
    ASSERT_EQ(model(1, 1, {0, 0, 100000}), 1);
    table().gridSpan[0] = 1;
    EXPECT_EQ(awRefreshGrid(1), 0);
    // This is a reference into the table, so the checks below read the keys that the latest
    // refresh left there.
    const auto& items = table().gridItems[0];
    EXPECT_EQ(items[0], 0);   // span 1: no subdivision item
    EXPECT_NE(items[11], 0);  // main grid
    table().gridSpan[0] = 2;
    EXPECT_EQ(awRefreshGrid(1), 0);
    EXPECT_NE(items[0], 0);
    EXPECT_EQ(spy.erased, 1);  // the old main grid taken off first
    awShowGrid = 0;
    // Switching the grid off has to clear both keys without building anything, so the count is
    // kept for comparison.
    const int32_t builds = spy.builds;
    EXPECT_EQ(awRefreshGrid(1), 0);
    EXPECT_EQ(items[0], 0);
    EXPECT_EQ(items[11], 0);
    EXPECT_EQ(spy.builds, builds);
    // Axes: built under their key, taken off and forgotten when switched off.
    awRefreshAxes(1);
    EXPECT_NE(items[22], 0);
    awShowAxes = 0;
    const int32_t erased = spy.erased;
    awRefreshAxesKeep(1);
    EXPECT_EQ(items[22], 0);
    EXPECT_EQ(spy.erased, erased + 1);
}

TEST_F(WorkPlanes, CommonPlaneReachesOnlyItsFollowers)
{
    ASSERT_EQ(model(1, 6, {0, 0, -100000}), 1);
    ASSERT_EQ(model(2, 6, {0, 0, 100000}), 2);
    // State -1 makes window 1 follow the common plane. Window 2 keeps state 1, a plane of its own,
    // and must not change.
    table().workPlaneState[0] = -1;
    const Plane p{0, 0, 5, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    awSetCommonPlane(p.data());
    expectPlane(plane(1), p);  // unturned although the eye is below
    expectPlane(plane(2), kXY);
    double common[12];
    awGetCommonPlane(common);
    EXPECT_EQ(common[2], 5);
    int32_t isCommon = -1, kind = -1;
    EXPECT_EQ(awGetPlaneState(1, &isCommon, &kind), 0);
    EXPECT_EQ(isCommon, 1);
    EXPECT_EQ(kind, 1);
    // The sign of a kind only records the turn to the eye, so -3 is reported as 3.
    table().workPlaneAxis[1] = -3;
    EXPECT_EQ(awGetPlaneState(2, &isCommon, &kind), 0);
    EXPECT_EQ(isCommon, 0);
    EXPECT_EQ(kind, 3);
    table().workPlaneState[1] = 0;
    EXPECT_EQ(awGetPlaneState(2, &isCommon, &kind), 1);
    // Following the common plane by switch.
    EXPECT_EQ(awSwitchPlane(2, 1, 0), 0);
    EXPECT_EQ(table().workPlaneState[1], -1);
    expectPlane(plane(2), p);
}

TEST_F(WorkPlanes, FunctionsOfAKindInBatches)
{
    int32_t list[20], n = 0, pos = 0;
    // pos carries the place from one call to the next. The first batch fills its 5 places and
    // stops at 5, the second returns the remaining 7 and sets pos back to 0, which marks the end
    // and is also the start for a new kind.
    awListFuncsOfKind(3, list, 5, &n, &pos);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(pos, 5);
    awListFuncsOfKind(3, list, 20, &n, &pos);
    ASSERT_EQ(n, 7);
    EXPECT_EQ(list[4], 10);
    EXPECT_EQ(list[5], 13);
    EXPECT_EQ(pos, 0);
    awListFuncsOfKind(0, list, 20, &n, &pos);
    EXPECT_EQ(n, 20);
    EXPECT_EQ(pos, 20);  // full: the next call finds the end
    awListFuncsOfKind(0, list, 20, &n, &pos);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(pos, 0);
    awListFuncsOfKind(1, list, 20, &n, &pos);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(list[0], 12);
    ASSERT_EQ(fake(1, 3, 7), 1);
    table().func[0] = 1007;  // the overview form of function 7
    EXPECT_EQ(awWinViewClass(1), 7);
    EXPECT_EQ(awWinViewClass(2), 0);
}

}  // namespace viewplane_test
