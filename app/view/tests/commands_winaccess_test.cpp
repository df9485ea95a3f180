// Window-state accessors: option ranges, the undo-menu slots, the sheet's
// paper outline, the view angle, the largest perspective window and the
// point-input resets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kvtest/viewwindow.h"
#include "view/hooks.h"
#include "view/winaccess.h"
#include "view/workplane.h"

namespace commands_winaccess_test {
namespace {

using kv::view::table;

// Collects the status field writes as number and text, and counts the input resets.
struct Fields {
    std::vector<std::pair<int32_t, std::string>> set;
    int32_t resets = 0;
};
Fields& fields()
{
    // A function static, so that the hooks, which capture nothing, can reach it; SetUp clears it
    // for each test.
    static Fields f;
    return f;
}

class WinAccess : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        fields() = Fields{};
        ViewServices s{};
        kv::view::FrameHooks frames{};
        s.statusMode = [] { return int32_t{0}; };
        // The text comes with a length, so the string is built from that and does not rely on a
        // closing zero.
        frames.statusField = [](int32_t n, const char* text, int32_t length, int32_t) {
            fields().set.emplace_back(n, std::string(text, static_cast<size_t>(length)));
        };
        s.inputResetState = [] { ++fields().resets; };
        awSetViewServices(&s);
        kv::view::setFrameHooks(&frames);
    }
};

// Options count from 1, so a range of five from the eighth fills indexes 7 and 8 and drops 13, 14
// and 15. A menu slot's state is read back by its sign: negative after 0 is set, positive after 1.
TEST_F(WinAccess, OptionRangeStopsAtTheNinthAndMenuSlotsOutsideFail)
{
    ASSERT_EQ(fake(1, 3, 1), 1);
    table().viewOptions[0] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    const int32_t values[5] = {11, 12, 13, 14, 15};
    awSetWinOptionRange(1, 8, 5, values);
    EXPECT_EQ(table().viewOptions[0], (std::array<int32_t, 9>{0, 0, 0, 0, 0, 0, 0, 11, 12}));
    azerr = 0;
    EXPECT_EQ(awSetMenuSlotState(9, 1), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(awSetMenuSlotState(3, 0), 0);
    EXPECT_LT(awGetMenuSlotState(3), 0);
    EXPECT_EQ(awSetMenuSlotState(3, 1), 0);
    EXPECT_GT(awGetMenuSlotState(3), 0);
}

// The result takes 18 doubles, and a buffer of 17 is refused. The first double holds two integers,
// 10008 and 8. With scale 2 and orientation 1, A4 gives the paper corner (420, 594), and the inner
// frame starts at (4, 6).
TEST_F(WinAccess, PaperOutlineNeedsEighteenWordsAndAKnownPaper)
{
    double out[18];
    int32_t count = -1;
    const double margins[4] = {1, 2, 3, 4};
    EXPECT_EQ(awSheetFrameOutline(4, 1, margins, 1, out, 17, &count), 1);
    EXPECT_EQ(awSheetFrameOutline(22, 1, margins, 1, out, 18, &count), 1);  // no such paper
    EXPECT_EQ(awSheetFrameOutline(4, 0, margins, 1, out, 18, &count), 1);   // no such orientation
    EXPECT_EQ(awSheetFrameOutline(4, 1, margins, 0, out, 18, &count), 1);
    for (int32_t b : {1, 2}) {
        ASSERT_EQ(awSheetFrameOutline(4, b, margins, 2, out, 18, &count), 0);  // A4
        EXPECT_EQ(count, 18);
        int32_t h[2];
        std::memcpy(h, out, 8);
        EXPECT_EQ(h[0], 10008);
        EXPECT_EQ(h[1], 8);
        // P and Q change places with the orientation, so the same checks serve both rounds.
        const double P = b == 1 ? 297 : 210, Q = b == 1 ? 210 : 297;
        EXPECT_EQ(out[5], 2 * Q);      // paper (Q, P)
        EXPECT_EQ(out[6], 2 * P);
        EXPECT_EQ(out[10], 2 * 2.0);   // inner frame from (m1, m2)
        EXPECT_EQ(out[11], 2 * 3.0);
        EXPECT_EQ(out[15], 2 * (P - 1));  // (Q - m3, P - m0)
    }
}

// Window 2 is the largest of the first two, yet the answer is 0 because neither is a perspective.
// Of the two perspectives added later, 200 by 100 beats 100 by 100.
TEST_F(WinAccess, ViewAngleAndLargestPerspectiveWindow)
{
    ASSERT_EQ(fake(1, 3, 1, 300, 200), 1);  // plan
    ASSERT_EQ(fake(2, 3, 2, 400, 300), 2);  // elevation
    awCurWin = 1;
    int32_t w = -1;
    awLargestWin(&w);
    EXPECT_EQ(w, 0);
    ASSERT_EQ(fake(3, 3, 4, 100, 100), 3);
    ASSERT_EQ(fake(4, 3, 5, 200, 100), 4);
    awLargestWin(&w);
    EXPECT_EQ(w, 4);

    double angle = -1;
    table().viewOptions[0][0] = 1;
    // The first window has no view angle: the call returns 2 and leaves the caller's value as it
    // was.
    EXPECT_EQ(awGetViewAngle(1, &angle), 2);
    EXPECT_EQ(angle, -1);
    table().viewOptions[3][0] = 2;
    table().viewExtents[3] = {-1, -1, 1, 1};
    // The extent reaches 1 to each side at a near distance of 1, so the angle is 2 * atan(1 / 1),
    // 90 degrees.
    table().depthRange[3] = {-1, -100};
    EXPECT_EQ(awGetViewAngle(4, &angle), 0);
    EXPECT_NEAR(angle, 90.0, 1e-9);
}

// The first call changes nothing. The second resets the state once and rewrites six status fields,
// beginning with field 4 and ending with field 9.
TEST_F(WinAccess, InputResetsWriteTheReadOut)
{
    bwResetInputState(3, 3);
    EXPECT_EQ(fields().resets, 0);
    bwResetInputState(1, 3);
    EXPECT_EQ(fields().resets, 1);
    ASSERT_EQ(fields().set.size(), 6u);
    EXPECT_EQ(fields().set[0], (std::pair<int32_t, std::string>{4, "x"}));
    EXPECT_EQ(fields().set[5], (std::pair<int32_t, std::string>{9, "       0.0"}));
    fields().set.clear();
    bwInputDefaults();
    ASSERT_EQ(fields().set.size(), 1u);
    EXPECT_EQ(fields().set[0], (std::pair<int32_t, std::string>{2, "高さﾌﾘｰ"}));
}

TEST_F(WinAccess, RecentreProjectPlaneOriginAndCameraTurn)
{
    ASSERT_EQ(fake(1, 3, 1, 1, 100), 1);
    azerr = 0;
    EXPECT_EQ(awRecentreOnPicture(1), 1);  // one pixel wide
    EXPECT_EQ(azerr, 1);

    // A drawing window's points are copied.
    ASSERT_EQ(fake(2, 2, 11), 2);
    const double src[6] = {1, 2, 3, 4, 5, 6};
    double dst[6] = {};
    awProjectPoints(2, src, 2, 1, dst);
    EXPECT_EQ(std::vector<double>(dst, dst + 6), std::vector<double>(src, src + 6));

    // A window following the common plane moves the common plane.
    ASSERT_EQ(fake(3, 3, 1), 3);
    // -1 makes the window follow the common plane; with 0, set further down, the same call is
    // refused with 1.
    table().workPlaneState[2] = -1;
    const double origin[3] = {10, 20, 30};
    ASSERT_EQ(awSetPlaneOriginAbs(3, origin), 0);
    EXPECT_EQ(awCommonPlane[0], 10);
    EXPECT_EQ(awCommonPlane[2], 30);
    EXPECT_EQ(awCommonPlane[3], 1);  // the axes kept
    // The relative call adds the origin along the plane's axes, so y goes from 20 to 40.
    ASSERT_EQ(awSetPlaneOriginRel(3, origin), 0);
    EXPECT_EQ(awCommonPlane[1], 40);
    table().workPlaneState[2] = 0;
    EXPECT_EQ(awSetPlaneOriginAbs(3, origin), 1);

    // A quarter turn about Z: eye, axes and (3D windows) target turned.
    table().viewFrameCs[2] = 7;
    table().viewFrame[2] = {100, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    table().viewTarget[2] = {5, 0, 0};
    table().viewOptions[2][1] = 3;
    // The local axes in world terms are (0, -1, 0) and (1, 0, 0). The eye (100, 0, 0) therefore
    // lands on (0, 100, 0), and the target (5, 0, 0) on (0, 5, 0).
    const double turn[12] = {0, 0, 0, 0, -1, 0, 1, 0, 0, 0, 0, 1};  // world to local
    // Applies to windows whose camera is kept in coordinate system 7, the number given to the
    // third window above.
    awTransformWinCameras(7, turn);
    const auto& f = table().viewFrame[2];
    EXPECT_NEAR(f[0], 0, 1e-12);
    EXPECT_NEAR(f[1], 100, 1e-12);
    EXPECT_NEAR(f[4], 1, 1e-12);  // x axis now along y
    EXPECT_NEAR(f[6], -1, 1e-12);
    EXPECT_NEAR(table().viewTarget[2][1], 5, 1e-12);
}

}  // namespace
}  // namespace commands_winaccess_test
