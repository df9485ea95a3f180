// Work plane, view-frame setter, point distance, matrix loading, scissor,
// repaint poll, recolouring and the axis mark.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "db/kindtables.h"
#include "kvtest/viewwindow.h"
#include "view/capture.h"
#include "view/checks.h"
#include "view/displayhooks.h"
#include "view/drawmode.h"
#include "view/glbind.h"
#include "view/grid.h"
#include "view/overlayhooks.h"
#include "view/hooks.h"
#include "view/transform.h"

namespace viewaccessors_test {

using kv::view::table;

class Accessors : public kvtest::ViewWindows {};

TEST_F(Accessors, WorkPlaneAndViewFrame)
{
    fake(1, 3, 1);
    table().workPlane[0] = {1, 2, 3, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    double plane[12], normal[3];
    awGetWorkPlane(1, plane);  // no work frame: the plane as stored
    for (int k = 0; k < 12; ++k) EXPECT_EQ(plane[k], table().workPlane[0][k]);
    awGetWorkPlaneNormal(1, normal);
    EXPECT_EQ(normal[2], 1);
    // A new frame in the window's own system replaces the view and its cached transforms.
    const double eye[3] = {0, 0, 0};
    double before[3];
    awModelToView(1, eye, 1, 1, before);
    const double frame[12] = {0, 0, 500, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(awSetViewFrame(1, table().viewFrameCs[0], frame), 0);
    double after[3];
    awModelToView(1, eye, 1, 1, after);
    EXPECT_NEAR(after[2], -500, 1e-9);
    EXPECT_NEAR(before[2], -100000, 1e-9);
}

TEST_F(Accessors, AWorkPlaneWithoutAxesIsHandedOutAsItsBaseOrTheWorldAxes)
{
    // A window kept from a record or layout written before planes were (no
    // axis with a length) is handed its base plane when that has axes, else
    // the world axes; never a plane that lays nothing out. A plane short of
    // its normal alone goes out as stored.
    using Frame = std::array<double, 12>;
    const Frame world{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, side{5, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0};
    const Frame zero{}, nan{0, 0, 0, NAN, 0, 0, 0, NAN, 0, 0, 0, NAN}, flat{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
    fake(1, 3, 1);
    struct Case {
        Frame plane, base, want;
    };
    const Case cases[] = {
        {zero, side, side}, {zero, zero, world}, {nan, zero, world}, {side, zero, side}, {flat, side, flat}};
    for (const Case& c : cases) {
        table().workPlane[0] = c.plane;
        table().planeBase[0] = c.base;
        Frame got{};
        awGetWorkPlane(1, got.data());
        EXPECT_EQ(got, c.want);
        double normal[3] = {};
        awGetWorkPlaneNormal(1, normal);
        EXPECT_EQ(normal[0], c.want[9]);
        EXPECT_EQ(normal[2], c.want[11]);
    }
}

TEST_F(Accessors, PointsApart)
{
    fake(1, 3, 1);
    table().viewScale[0] = 0.5;  // 3.5 pixels are 7 units
    const int32_t cs = 0;        // no current system: model is the view frame's
    (void)cs;
    struct Case {
        double dx, distance;
        int32_t apart;
    };
    const Case cases[] = {{7.5, 0, 1}, {6.5, 0, 0}, {6.5, -1, 0}, {21, 10, 1}, {19, 10, 0}};
    for (const Case& c : cases) {
        const double points[6] = {0, 0, 0, c.dx, 0, 0};
        int32_t out = -1;
        awPointsApart(1, points, c.distance, &out);
        EXPECT_EQ(out, c.apart) << c.dx << " " << c.distance;
    }
}

TEST_F(Accessors, LoadsMatricesIntoTheBoundWindow)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);
    awSelectGL(1, 0);
    double projection[16], modelView[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    for (int k = 0; k < 16; ++k)  // GL keeps floats
        EXPECT_FLOAT_EQ(static_cast<float>(projection[k]), static_cast<float>(table().projMatrix[0][k])) << k;
    EXPECT_NEAR(modelView[14], -100000, 1e-6);  // the eye of the plan at z 100000
    // A 2D window: the projection with the model view moved to z = -1.
    ASSERT_EQ(open(2, 3, 9, 64, 48), 2);
    awSelectGL(2, 0);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    EXPECT_NEAR(modelView[14], -1, 1e-12);
    EXPECT_NEAR(modelView[0], 1, 1e-12);
}

TEST_F(Accessors, ScissorOfABoxAndOfTheClip)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);  // one unit a pixel, view (0, 0) at (32, 24)
    awSelectGL(1, 0);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    const float box[4] = {-8, -4, 8, 4};
    awScissorBox(1, 1, box);
    GLint r[4];
    glGetIntegerv(GL_SCISSOR_BOX, r);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(r[0], 24);
    EXPECT_EQ(r[1], 20);
    EXPECT_EQ(r[2], 17);  // x0..x1 inclusive
    EXPECT_EQ(r[3], 9);
    const float outside[4] = {100, 100, 120, 120};
    awScissorBox(1, 1, outside);
    glGetIntegerv(GL_SCISSOR_BOX, r);
    EXPECT_EQ(r[2], 2);
    EXPECT_EQ(r[3], 2);
    awScissorBox(1, 0, nullptr);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    table().clipMode[0] = 1;
    table().clipRect[0] = {-16, -8, 16, 8};
    int32_t left, bottom, right, top;
    EXPECT_EQ(awScissorRect(1, &left, &bottom, &right, &top), 0);
    EXPECT_EQ(left, 16);
    EXPECT_EQ(bottom, 16);
    EXPECT_EQ(right, 48);
    EXPECT_EQ(top, 32);
}

int32_t gRepaints = 0;
void countRepaint(int32_t) { ++gRepaints; }
int32_t wheelWaiting() { return 1; }

TEST_F(Accessors, PollAndRecolour)
{
    int32_t abort = -1;
    awPollAbort(&abort);
    EXPECT_EQ(abort, 0);
    ViewServices s{};
    kv::view::DisplayListHooks lists{};
    kv::view::FrameHooks frames{};
    lists.repaint = countRepaint;
    kv::view::setDisplayListHooks(&lists);
    frames.wheelPending = wheelWaiting;
    awSetViewServices(&s);
    kv::view::setFrameHooks(&frames);
    awPollAbort(&abort);
    EXPECT_EQ(abort, 1);
    // A left press waiting in the queue stops a repaint too.
    awSetViewServices(nullptr);
    plainDc();
    kvui::Hwnd target = dcs_.back().first;
    ASSERT_TRUE(kvui::postMessage(target, kvui::WM_LBUTTONDOWN, 0, 0));
    awPollAbort(&abort);
    EXPECT_EQ(abort, 1);
    awSetViewServices(&s);
    fake(1, 3, 1);
    gRepaints = 0;
    awRecolourWin(1);
    EXPECT_EQ(gRepaints, 1);
    EXPECT_EQ(table().redrawCount[0], 1);
    EXPECT_EQ(table().awWinDrawMode[0], 0);
    // In a caller's bracket the mode stays open.
    awSetDrawMode(1, 1);
    awRecolourWin(1);
    EXPECT_EQ(table().awWinDrawMode[0], 1);
}

int32_t gShown = 0;
int32_t showTemp(int32_t, const double*, int32_t, int32_t* id)
{
    *id = ++gShown + 40;
    return 0;
}
std::vector<int32_t> gDeleted;
void deleteTemp(const int32_t*, const int32_t* ids, int32_t n) { gDeleted.insert(gDeleted.end(), ids, ids + n); }

TEST_F(Accessors, AxisMarkSwitch)
{
    // The tripod's stream is carried through the kind tables.
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    fake(1, 3, 1);
    fake(2, 3, 9);  // 2D: no mark
    awCurWin = 1;
    EXPECT_EQ(awShowAxisMark(1), 0);  // switched off: nothing
    ViewServices s{};
    kv::view::TempFigureHooks tempDoubles{};
    tempDoubles.tempShow = showTemp;
    tempDoubles.tempDelete = deleteTemp;
    awSetViewServices(&s);
    kv::view::setTempFigureHooks(&tempDoubles);
    gShown = 0;
    gDeleted.clear();
    awSetAxisMark(1);
    EXPECT_EQ(awAxisMarkOn(), 1);
    EXPECT_EQ(awAxisMarkId(1), 41);
    EXPECT_EQ(awAxisMarkId(2), 0);
    awSetAxisMark(1);  // unchanged: nothing rebuilt
    EXPECT_EQ(gShown, 1);
    awSetAxisMark(0);
    EXPECT_EQ(gDeleted, (std::vector<int32_t>{41}));
    EXPECT_EQ(awAxisMarkId(1), 0);
}

}  // namespace viewaccessors_test
