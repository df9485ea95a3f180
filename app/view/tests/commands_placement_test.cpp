// Pan, centre and scale, the camera turned to its target, the view angle and
// the camera from a frame.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "kvtest/viewwindow.h"
#include "view/displayhooks.h"
#include "view/history.h"
#include "view/placement.h"
#include "view/placeswitch.h"
#include "view/services.h"
#include "view/transform.h"
#include "view/viewkind.h"

namespace viewplacement_test {

using kv::view::table;

// Global because the repaint hook captures nothing; SetUp clears it for each test.
int repaints = 0;

class Placement : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        repaints = 0;
        // At scale 0.01 a pixel of 0.25 mm covers 0.25 / 0.01 = 25 model units, so the window of
        // 400 by 300 pixels shows 10000 by 7500. The boxes in these tests follow from this.
        mySetPixelSize(0.25, 0.25);
        ASSERT_EQ(fake(1, 3, 1, 400, 300), 1);
        ViewServices s = awViewServices();
        kv::view::DisplayListHooks lists{};
        lists.repaint = [](int32_t) { ++repaints; };
        kv::view::setDisplayListHooks(&lists);
        awSetViewServices(&s);
    }
    // Window 1 as a 3D parallel front view at scale 0.01.
    static void front()
    {
        auto& t = table();
        t.viewOptions[0][0] = 1;
        t.viewOptions[0][1] = 3;
        // The eye is in front at y = -1000 with X to the right, Y along the model's z and Z back
        // towards the eye. Vertical movement in the window therefore changes z in the model.
        t.viewFrame[0] = {0, -1000, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0};
        t.viewTarget[0] = {0, 0, 0};
        t.viewScale[0] = 0.01;
        t.viewExtents[0] = {-5000, -3750, 5000, 3750};
        // Must come after the table is filled, since the projection is built from these values.
        awBuildProjection(1);
    }
};

TEST_F(Placement, Pan2DMovesTheBox)
{
    auto& t = table();
    t.viewOptions[0][1] = 2;
    t.viewScale[0] = 0.01;
    t.viewExtents[0] = {0, 0, 10000, 7500};
    struct Case {
        int32_t dx, dy;
        std::array<double, 4> box;
    };
    // Ten pixels are 250 units. The picture goes right and down with the pointer, so the box goes
    // left and up. A pan by nothing leaves the box but still counts as a change and repaints.
    const Case cases[] = {{10, 10, {-250, 250, 9750, 7750}}, {0, 0, {-250, 250, 9750, 7750}}};
    int32_t serial = t.viewSerial[0];
    for (const Case& c : cases) {
        awPanView(1, c.dx, c.dy);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(t.viewExtents[0][k], c.box[k], 1e-9) << c.dx;
        EXPECT_EQ(t.viewSerial[0], ++serial);
        // One repaint for each pan. The two numbers agree because the window's serial starts at 0,
        // as repaints does.
        EXPECT_EQ(repaints, serial);
    }
    // Move flags bit 0: the caller repaints when its movement ends.
    t.moveFlags[0] = 1;
    awPanView(1, 4, 0);
    EXPECT_EQ(repaints, serial);
    // The serial still goes up, so the change is recorded although the repaint is left to the
    // caller.
    EXPECT_EQ(t.viewSerial[0], serial + 1);
    // Numbers outside 1..100 do nothing.
    awPanView(0, 1, 1);
    awPanView(101, 1, 1);
}

// Pixels that are not square in millimetres: a model unit covers as many
// pixels down as across, so the picture follows the pointer as far down as
// across, in a plan view and in a parallel 3D view.
TEST_F(Placement, PanMovesAsFarDownAsAcrossWherePixelsAreNotSquare)
{
    mySetPixelSize(0.2, 0.3);  // 20 model units a pixel at 1/100
    auto& t = table();
    t.viewOptions[0][1] = 2;
    t.viewScale[0] = 0.01;
    t.viewExtents[0] = {0, 0, 8000, 6000};
    awPanView(1, 10, 10);
    // Ten pixels move the box by 200 both ways. Using the pixel height of 0.3 for the way down
    // would give 300.
    const std::array<double, 4> box{-200, 200, 7800, 6200};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(t.viewExtents[0][k], box[k], 1e-9) << k;

    front();
    awPanView(1, 10, 10);
    EXPECT_NEAR(t.viewTarget[0][0], -200, 1e-9);
    EXPECT_NEAR(t.viewTarget[0][2], 200, 1e-9);
}

TEST_F(Placement, CentreAndScale2D)
{
    auto& t = table();
    t.viewOptions[0][1] = 2;
    t.viewScale[0] = 0.01;
    const double centre[2] = {1000, 500};
    awSetViewCentre(1, centre, 0.02);
    // At 0.02 a pixel covers 12.5 units and the window 5000 by 3750. Half of that on each side of
    // (1000, 500) gives -1500 to 3500 and -1375 to 2375.
    const std::array<double, 4> box{-1500, -1375, 3500, 2375};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(t.viewExtents[0][k], box[k], 1e-9);
    EXPECT_DOUBLE_EQ(t.viewScale[0], 0.02);
}

// A scale about a point keeps the point where it is on the window; the
// centred form keeps the centre; a scale not above 0 changes nothing.
TEST_F(Placement, ScaleAboutAPointAndCentred)
{
    auto& t = table();
    t.viewOptions[0][1] = 2;
    t.viewScale[0] = 0.01;
    t.viewExtents[0] = {-5000, -3750, 5000, 3750};
    const double point[2] = {4000, 0};
    awSetScaleAt(1, point, 0.02);
    // Twice the scale halves the box to 5000 by 3750. The point 4000 was nine tenths of the way
    // across and still is: -500 + 0.9 * 5000 = 4000.
    const std::array<double, 4> about{-500, -1875, 4500, 1875};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(t.viewExtents[0][k], about[k], 1e-9);
    awSetScaleCentred(1, 0.04);
    // The centre stays at (2000, 0) and the width halves again to 2500, so x runs from 750 to
    // 3250.
    const std::array<double, 4> centred{750, -937.5, 3250, 937.5};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(t.viewExtents[0][k], centred[k], 1e-9);
    awSetScaleCentred(1, 0);
    awSetScaleAt(1, point, -1);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(t.viewExtents[0][k], centred[k], 1e-9);
    EXPECT_DOUBLE_EQ(t.viewScale[0], 0.04);
}

// The placement switches hold 0 or 1 and give the value they replace.
TEST_F(Placement, PlacementSwitches)
{
    // A value other than 0 is held as 1, so the 5 comes back as 1 from the next call.
    EXPECT_EQ(awSetNavOff(5), 0);
    EXPECT_EQ(ViewNavOff, 1);
    EXPECT_EQ(awSetNavOff(0), 1);
    EXPECT_EQ(awSetPlaceFlag(1), 0);
    EXPECT_EQ(awGetPlaceFlag(), 1);
    EXPECT_EQ(awSetPlaceFlag(0), 1);
    // Both switches are globals, so the test ends with them at 0 for the tests that follow.
    EXPECT_EQ(ViewNavOff + ViewPlaceFlag, 0);
}

TEST_F(Placement, ParallelPanAndCentreMoveTheCamera)
{
    front();
    auto& t = table();
    // Forty pixels are 1000 units. In 3D the eye and the target move together by that much, which
    // keeps the direction of view.
    awPanView(1, 40, 0);
    EXPECT_NEAR(t.viewFrame[0][0], -1000, 1e-9);
    EXPECT_NEAR(t.viewFrame[0][1], -1000, 1e-9);
    EXPECT_NEAR(t.viewFrame[0][2], 0, 1e-9);
    EXPECT_NEAR(t.viewTarget[0][0], -1000, 1e-9);
    EXPECT_NEAR(t.viewTarget[0][1], 0, 1e-9);
    const double origin[2] = {0, 0};
    // The centre is given in the view's own axes, measured from the eye. Zero therefore makes the
    // box even about the eye while the camera stays where the pan left it.
    awSetViewCentre(1, origin, 0.02);
    const std::array<double, 4> box{-2500, -1875, 2500, 1875};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(t.viewExtents[0][k], box[k], 1e-9);
    EXPECT_NEAR(t.viewFrame[0][0], -1000, 1e-9);
    // The model origin lies 1000 model units right of the eye: pixel 200 + 80.
    const double zero[3] = {0, 0, 0};
    double v[3];
    awModelToView(t.viewFrameCs[0], zero, 1, 1, v);
    int32_t px[2];
    awViewToPixels(1, v, 1, px);
    EXPECT_EQ(px[0], 280);
}

TEST_F(Placement, PerspectivePanKeepsDirectionAndDistance)
{
    front();
    auto& t = table();
    t.viewOptions[0][0] = 2;
    t.perspDistance[0] = 500;
    t.depthRange[0] = {-10, -100000};
    // Built again because front() built the projection for the parallel view.
    awBuildProjection(1);
    const auto before = t.viewFrame[0];
    auto dist = [&] {
        double s = 0;
        for (int k = 0; k < 3; ++k) s += (t.viewFrame[0][k] - t.viewTarget[0][k]) * (t.viewFrame[0][k] - t.viewTarget[0][k]);
        return std::sqrt(s);
    };
    const double d0 = dist();
    awPanView(1, 25, -10);
    EXPECT_NEAR(dist(), d0, 1e-9);
    for (int k = 3; k < 12; ++k) EXPECT_NEAR(t.viewFrame[0][k], before[k], 1e-9) << k;
    // Without this a pan that did nothing at all would pass the checks above.
    EXPECT_GT(std::abs(t.viewFrame[0][0] - before[0]), 1e-6);
}

TEST_F(Placement, LookAtTarget)
{
    struct Case {
        std::array<double, 3> eye, oldX, X, Y;
    };
    // Z points from the target to the eye, the old X is kept where it is square to Z, and Y is Z
    // cross X. In the last case Z (1,0,0) and X (0,1,0) give Y (0,0,1).
    const Case cases[] = {
        {{0, 0, 10}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 10}, {-1, 0, 0}, {-1, 0, 0}, {0, -1, 0}},
        {{10, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    const double target[3] = {0, 0, 0};
    for (const Case& c : cases) {
        double cam[12] = {c.eye[0], c.eye[1], c.eye[2], c.oldX[0], c.oldX[1], c.oldX[2], 0, 0, 0, 0, 0, 0};
        // The old Y: the new one's side, so no reversal is forced.
        cam[6] = c.Y[0], cam[7] = c.Y[1], cam[8] = c.Y[2];
        EXPECT_EQ(awLookAtTarget(target, cam), 0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(cam[3 + k], c.X[k], 1e-12) << k;
            EXPECT_NEAR(cam[6 + k], c.Y[k], 1e-12) << k;
        }
    }
}

TEST_F(Placement, ViewAngle)
{
    auto& t = table();
    t.viewOptions[0][0] = 2;
    t.viewOptions[0][1] = 3;
    t.depthRange[0] = {-1000, -100000};
    t.viewScale[0] = 0.02;
    t.viewExtents[0] = {-500, -375, 500, 375};
    // With the near depth at 1000, an angle of 90 degrees needs a width of 2 * 1000 * tan(45) =
    // 2000. That is twice the old width, so the scale halves from 0.02 to 0.01.
    EXPECT_EQ(awSetViewAngle(1, 90), 0);
    EXPECT_NEAR(t.viewScale[0], 0.01, 1e-12);
    EXPECT_NEAR(t.viewExtents[0][2] - t.viewExtents[0][0], 2000, 1e-9);
    EXPECT_NEAR(t.perspDistance[0], 1000, 1e-12);
    int32_t pos[3];
    awGetViewHistoryPos(1, pos);
    EXPECT_EQ(pos[1], 1);
    // Clamped angles: 0 as 0.01 degrees, 180 as 170.
    struct Case {
        double asked, taken;
    };
    for (const Case c : {Case{0, 0.01}, Case{180, 170}}) {
        const double width = t.viewExtents[0][2] - t.viewExtents[0][0];
        ASSERT_EQ(awSetViewAngle(1, c.asked), 0);
        // The factor by which the width has to grow, from the half angle in radians. Asking for
        // 180 is taken as 170 and gives 2000 * tan(85), about 22860; 180 itself would have no
        // finite width.
        const double k = 2 * 1000 * std::tan(c.taken * M_PI / 360) / width;
        EXPECT_NEAR(t.viewExtents[0][2] - t.viewExtents[0][0], width * k, 1e-6 * width * k);
    }
    t.viewOptions[0][0] = 1;
    const auto box = t.viewExtents[0];
    // A parallel view has no angle: the call returns 2 and leaves the box alone.
    EXPECT_EQ(awSetViewAngle(1, 45), 2);
    EXPECT_EQ(t.viewExtents[0], box);
}

TEST_F(Placement, CameraFrameRefusesLeaningPlanView)
{
    auto& t = table();
    ASSERT_EQ(awFuncViewClass(table().func[0]), 3);  // function 1 is the plan
    const auto before = t.viewFrame[0];
    // Z is (0, 0.1, 0.995), about 5.7 degrees off the vertical. A plan has to look straight down,
    // so the frame is refused before the view or its history changes.
    const double frame[12] = {0, 0, 1000, 1, 0, 0, 0, 0.995, -0.1, 0, 0.1, 0.995};
    EXPECT_EQ(awSetCameraFrame(1, frame), 3);
    EXPECT_EQ(t.viewFrame[0], before);
    int32_t pos[3];
    awGetViewHistoryPos(1, pos);
    EXPECT_EQ(pos[0], 0);
    // The same kind of frame with Z upright is accepted, and its eye and one history entry are
    // stored.
    const double vertical[12] = {5, 6, 1000, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(awSetCameraFrame(1, vertical), 0);
    EXPECT_EQ(t.viewFrame[0][0], 5);
    awGetViewHistoryPos(1, pos);
    EXPECT_EQ(pos[1], 1);
}

}  // namespace viewplacement_test
