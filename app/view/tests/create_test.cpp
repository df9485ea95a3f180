// Window creation and OpenGL set-up; fit, zoom and window deletion.
#include <gtest/gtest.h>

// Has to stand before GL/gl.h, because the extension header that gl.h may pull in declares its
// function prototypes only when this macro is already defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <cmath>

#include "creation_fixture.h"
#include "hlwa6/tolerance.h"
#include "kvui/gl.h"
#include "view/cursor.h"
#include "view/movewin.h"
#include "view/projection.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "view/viewpanel.h"

namespace create_test {

using creation_fixture::seen;
using kv::view::table;

// Adds nothing to the shared fixture but the suite name. Each test gets a fresh main frame, an
// emptied record in seen() and pixels of 0.25 mm, and windows still open at its end are deleted by
// the fixture.
class Creation : public creation_fixture::Windows {};

TEST_F(Creation, AWindowGetsAFrameAContextAndItsFirstDisplay)
{
    ASSERT_EQ(make(2, 1, 300, 200), 0);
    ASSERT_TRUE(kv::view::exists(2));
    // Window numbers count from 1 and the table's arrays from 0, so window 2 is entry 1. The tests
    // below index the same way.
    const int i = 1;
    EXPECT_TRUE(kvui::isWindow(table().frameWnd[i]));
    EXPECT_NE(table().canvasWnd[i], nullptr);
    EXPECT_NE(table().awWinDC[i], nullptr);
    EXPECT_NE(table().hglrc[i], nullptr);
    // The order is left, bottom, right, top with y running down. make passes top 10 and bottom 10
    // + 200 + 18 = 228; the drawing area starts 18 pixels lower at 28, which leaves the 200 asked
    // for.
    EXPECT_EQ(table().clientRect[i], (std::array<int32_t, 4>{10, 228, 310, 28}));
    EXPECT_EQ(awCurWin, 2);
    EXPECT_EQ(label(2), "平面 1");
    EXPECT_EQ(awGetGlMode(2), 0);
    // A bad function or an open slot is refused.
    EXPECT_EQ(make(2, 1), 2);
    // Function 15 and window number 101 get the same code 2 as the open slot above, whereas a
    // failed OpenGL set-up gives 1.
    EXPECT_EQ(make(3, 15), 2);
    EXPECT_EQ(make(101, 1), 2);
}

TEST_F(Creation, TheFirst3dWindowMakesTheSlotsSharedContextsAndTheLastTakesThem)
{
    // The roots are window numbers handed out by the slotRootWindow double. The shared contexts
    // are therefore looked for in entries 98 and 99.
    seen().roots[0] = 99;
    seen().roots[1] = 100;
    ASSERT_EQ(make(1, 1), 0);
    EXPECT_NE(table().hglrc[0], nullptr);
    EXPECT_NE(table().hglrc[98], nullptr);
    EXPECT_NE(table().hglrc[99], nullptr);
    // Kept so that later checks can tell the same context from one made anew: the second 3D window
    // must find it and not replace it.
    const kvui::HGLRC shared = table().hglrc[98];
    ASSERT_EQ(make(2, 6), 0);
    EXPECT_EQ(table().hglrc[98], shared);
    // Window 2 still draws with the shared contexts, so they must outlive window 1 and go only
    // with the last 3D window of the drawing.
    EXPECT_EQ(awDeleteWin(1), 0);
    EXPECT_EQ(table().hglrc[98], shared);
    EXPECT_EQ(awDeleteWin(2), 0);
    EXPECT_EQ(table().hglrc[98], nullptr);
    EXPECT_EQ(table().hglrc[99], nullptr);
}

// Every context a window gets, its own and the two a drawing's 3D windows
// share, draws with the depth test from the start: solids show their near
// faces before any overlay or pass has touched the context.
TEST_F(Creation, EveryNewContextStartsWithTheDepthTestLessOrEqual)
{
    seen().roots[0] = 99;
    seen().roots[1] = 100;
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 6), 0);
    // Lets go of whatever context the creation left current, so that each pass below reads the
    // state of the context it has bound itself.
    kvui::wglMakeCurrent(nullptr, nullptr);
    for (const int i : {0, 1, 98, 99}) {
        // Puts the window number into the failure message, as the loop runs over entry numbers.
        SCOPED_TRACE(i + 1);
        ASSERT_NE(table().hglrc[i], nullptr);
        // The device context of window 1 serves for all four contexts, so the check needs none
        // belonging to windows 99 and 100.
        ASSERT_TRUE(kvui::wglMakeCurrent(table().awWinDC[0], table().hglrc[i]));
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
        GLint func = 0, source = 0, destination = 0;
        glGetIntegerv(GL_DEPTH_FUNC, &func);
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        // A new OpenGL context starts with the depth test off, GL_LESS, and the blend factors
        // GL_ONE and GL_ZERO. None of the expected values is such a default, so they show that
        // set-up ran on this context. With GL_LEQUAL, something drawn later at the same depth as a
        // face still appears.
        EXPECT_EQ(func, GL_LEQUAL);
        EXPECT_EQ(source, GL_SRC_ALPHA);
        EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    }
    kvui::wglMakeCurrent(nullptr, nullptr);
}

TEST_F(Creation, ASheetSubViewDrawsOnItsSheetsDeviceContext)
{
    ASSERT_EQ(make(1, 12, 400, 300), 0);
    EXPECT_EQ(awGetGlMode(1), 1);
    // A sub-view is made in two steps, registration and then awSetupGL, where make goes through a
    // single creation call.
    ViewWinDesc desc = descOf(3, 1, 100, 100, 1);
    ASSERT_EQ(awRegisterWin(2, &desc), 0);
    ASSERT_EQ(awSetupGL(2), 0);
    // Only the device context is shared; the sub-view still has a rendering context of its own.
    EXPECT_EQ(table().awWinDC[1], table().awWinDC[0]);
    EXPECT_NE(table().hglrc[1], nullptr);
    EXPECT_NE(table().hglrc[1], table().hglrc[0]);
    EXPECT_EQ(awDeleteWin(2), 0);
    EXPECT_FALSE(kv::view::exists(2));
    // Deleting the sub-view must not release the device context, which the sheet goes on using.
    EXPECT_NE(table().awWinDC[0], nullptr);
}

TEST_F(Creation, TheWindowsVersionChoosesThePixelFormatChooser)
{
    struct Case {
        int32_t version, chooser;
    };
    int32_t n = 1;
    // The border lies between 100 and 101. A version of -1 makes the getIntVariable double report
    // failure, so the third case covers a version that cannot be read, which gets chooser 2 like
    // the newer one.
    for (const Case& c : {Case{100, 1}, Case{101, 2}, Case{-1, 2}}) {
        seen().version = c.version;
        ASSERT_EQ(make(n, 1), 0);
        EXPECT_EQ(kv::view::lastPixelChooser(), c.chooser) << c.version;
        // Each case needs a free window number, since an open slot is refused and the chooser is
        // picked during creation.
        ++n;
    }
}

TEST_F(Creation, ARefusedPixelFormatLeavesNoWindow)
{
    // Refuses every pixel format, so creation fails after the window has already been started and
    // has to be undone.
    kvui::gl::testing::setRefusal([](int) { return true; });
    EXPECT_EQ(make(4, 1), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_FALSE(kv::view::exists(4));
    EXPECT_EQ(table().hglrc[3], nullptr);
    EXPECT_EQ(table().awWinDC[3], nullptr);
    // Lifting the refusal lets the same number 4 succeed, which shows that the failed attempt did
    // not keep the slot occupied.
    kvui::gl::testing::setRefusal(nullptr);
    EXPECT_EQ(make(4, 1), 0);
}

TEST_F(Creation, MultiWindowModeSwitchesOnlyOnAChange)
{
    awSetMultiMode(1);
    // Going from 1 to 5 is no change, as both mean on. The menu items are greyed once and the mode
    // still reads 1.
    awSetMultiMode(5);
    EXPECT_EQ(seen().greys, (std::vector<int32_t>{1}));
    EXPECT_EQ(awIsMultiMode(), 1);
    // A layout code other than 0 is planted to show that leaving the mode resets it.
    awLayoutCode = 3;
    awSetMultiMode(0);
    EXPECT_EQ(awLayoutCode, 0);
    EXPECT_EQ(seen().greys, (std::vector<int32_t>{1, 0}));
}

TEST_F(Creation, DeletionLeavesNothingOfTheWindowAndRaisesTheReuseCounter)
{
    ASSERT_EQ(make(5, 1), 0);
    // The handle has to be taken before the deletion, which clears the table entry; afterwards it
    // is the only way to ask whether the frame is gone.
    const kvui::Hwnd frame = table().frameWnd[4];
    // The counter is compared with its earlier value and not with a fixed number, because it goes
    // up with deletions.
    const int32_t reuse = kv::view::reuseCount(5);
    EXPECT_EQ(awDeleteWin(5), 0);
    EXPECT_FALSE(kv::view::exists(5));
    EXPECT_FALSE(kvui::isWindow(frame));
    EXPECT_EQ(table().hglrc[4], nullptr);
    EXPECT_EQ(table().awWinDC[4], nullptr);
    EXPECT_EQ(label(5), "(none)");
    EXPECT_EQ(seen().removed, (std::vector<std::string>{"平面 4"}));
    EXPECT_EQ(seen().overlayDrops, (std::vector<int32_t>{5}));
    EXPECT_EQ(kv::view::reuseCount(5), reuse + 1);
    EXPECT_EQ(awCurWin, 0);
    // Journaled as one record of kind 3.
    ASSERT_EQ(seen().journal.size(), 1u);
    // The journal double puts the kind first in its record. One record after a creation and a
    // deletion also means that creating the window journaled nothing.
    EXPECT_EQ(seen().journal[0][0], 3);
}

TEST_F(Creation, DeletionClosesThePanelAndDropsTheBandOfItsWindowOnly)
{
    ASSERT_EQ(make(1, 12, 400, 300), 0);
    ViewWinDesc desc = descOf(3, 1, 100, 100, 1);
    ASSERT_EQ(awRegisterWin(2, &desc), 0);
    ASSERT_EQ(awSetupGL(2), 0);
    ASSERT_EQ(make(3, 1), 0);
    // Another window's panel and band stay.
    awViewPanelWin = 3;
    // Window 3 stands apart from sheet 1 and its sub-view 2, so deleting the sheet must leave
    // these values alone.
    awRubberBandState.window = 3;
    awRubberBandState.mode = 1;
    EXPECT_EQ(awDeleteWin(1), 0);
    EXPECT_EQ(awViewPanelWin, 3);
    EXPECT_EQ(awRubberBandState.window, 3);
    EXPECT_EQ(awRubberBandState.mode, 1);
    // A sheet takes the panel and band of its sub-views with it.
    ASSERT_EQ(make(1, 12, 400, 300), 0);
    ASSERT_EQ(awRegisterWin(2, &desc), 0);
    ASSERT_EQ(awSetupGL(2), 0);
    awViewPanelWin = 2;
    awRubberBandState.window = 2;
    // The mode is still 1 from the first part, so the deletion has a mode, a shown flag and a
    // window number to clear.
    awRubberBandState.shown = 1;
    EXPECT_EQ(awDeleteWin(1), 0);
    EXPECT_EQ(awViewPanelWin, 0);
    EXPECT_EQ(awRubberBandState.window, 0);
    EXPECT_EQ(awRubberBandState.mode, 0);
    EXPECT_EQ(awRubberBandState.shown, 0);
    // A window's own.
    awViewPanelWin = 3;
    awRubberBandState.window = 3;
    awRubberBandState.mode = 2;
    EXPECT_EQ(awDeleteWin(3), 0);
    EXPECT_EQ(awViewPanelWin, 0);
    EXPECT_EQ(awRubberBandState.window, 0);
    EXPECT_EQ(awRubberBandState.mode, 0);
}

TEST_F(Creation, ClosingADrawingDeletesItsWindowsWhole)
{
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 2), 0);
    const kvui::Hwnd frame = table().frameWnd[1];
    // The argument is the drawing's slot, not a window number: windows 1 and 2 must both go, along
    // with the frame saved above.
    bwCloseSlotWindows(1);
    EXPECT_FALSE(kv::view::exists(1));
    EXPECT_FALSE(kv::view::exists(2));
    EXPECT_FALSE(kvui::isWindow(frame));
}

TEST_F(Creation, FitUsesTenPixelMarginsAndRefusesWhatCannotHaveThem)
{
    ASSERT_EQ(make(1, 11, 800, 600), 0);
    const double box[6] = {0, 0, 0, 10000, 5000, 0};
    std::copy(box, box + 6, seen().dispBox);
    ASSERT_EQ(awFitView(1), 0);
    // The margins leave 780 x 580 pixels. 780 / 10000 = 0.078 is smaller than 580 / 5000 = 0.116,
    // so the width decides, and 0.078 times 0.25 mm a pixel gives 0.0195.
    EXPECT_NEAR(table().viewScale[0], 0.0195, 1e-12);
    const auto& e = table().viewExtents[0];
    EXPECT_NEAR((e[0] + e[2]) / 2, 5000, 1e-6);
    EXPECT_NEAR((e[1] + e[3]) / 2, 2500, 1e-6);

    // A vertical line: its width is ten times the tolerance.
    double eps = 0;
    m_a6z7eg(&eps);
    const double line[6] = {100, 0, 0, 100, 5000, 0};
    std::copy(line, line + 6, seen().dispBox);
    ASSERT_EQ(awFitView(1), 0);
    // The height term is 580 * 0.25 / 5000 = 0.029. The width term would only be smaller with a
    // tolerance above about 672, so the height normally decides and the zero width never divides.
    EXPECT_NEAR(table().viewScale[0], std::min(780 * 0.25 / (10 * eps), 580 * 0.25 / 5000), 1e-12);

    // A height of 16 pixels cannot hold two margins of 10.
    ASSERT_EQ(make(2, 11, 800, 16), 0);
    EXPECT_EQ(awFitView(2), 1);
    EXPECT_EQ(azerr, 1);
    std::fill(seen().dispBox, seen().dispBox + 6, 0.0);
    // A maximum x of -1 below a minimum of 0 makes the box double report an empty box. Window 1 is
    // large enough, so this refusal comes from the box alone.
    seen().dispBox[3] = -1;
    EXPECT_EQ(awFitView(1), 1);
}

// The headless screen keeps the start millimetres (298 x 238) over 1920 x
// 1080 pixels: its pixels are not square, yet a model unit must cover as
// many pixels down as across from the window's making through a maximise to
// the fit of a sheet's A3 paper, which keeps its 420:297 on screen.
TEST_F(Creation, ModelUnitsCoverAsManyPixelsDownAsAcrossOnScreensOfAnyPixelShape)
{
    const auto unitsPerPixel = [](int32_t n) {
        const auto& e = table().viewExtents[n - 1];
        const auto& r = table().clientRect[n - 1];
        // Extents grow upwards and client pixels downwards, so the height is top less bottom in
        // the first and bottom less top in the second.
        return std::array<double, 2>{(e[2] - e[0]) / (r[2] - r[0]), (e[3] - e[1]) / (r[1] - r[3])};
    };
    const struct {
        double mx, my;
    } screens[] = {{0.25, 0.25}, {298.0 / 1920, 238.0 / 1080}, {0.3, 0.2}};
    for (const auto& s : screens) {
        SCOPED_TRACE(testing::Message() << s.mx << " x " << s.my << " mm a pixel");
        // Replaces the fixture's square 0.25 mm and has to come before make, since the window's
        // first extents are checked as well.
        mySetPixelSize(s.mx, s.my);
        ASSERT_EQ(make(1, 12, 600, 400), 0);
        auto u = unitsPerPixel(1);
        EXPECT_NEAR(u[1], u[0], 1e-9 * u[0]) << "made";

        awMoveWin(1, 4, 23, 1904, 916 + 18, 3);
        // The frame's top 23 plus 18 gives 41 and its bottom is 23 + 934 = 957, so the drawing
        // area is 916 pixels high.
        ASSERT_EQ(table().clientRect[0], (std::array<int32_t, 4>{4, 957, 1908, 41}));
        u = unitsPerPixel(1);
        EXPECT_NEAR(u[1], u[0], 1e-9 * u[0]) << "maximised";

        const double paper[6] = {0, 0, 0, 42000, 29700, 0};
        std::copy(paper, paper + 6, seen().dispBox);
        ASSERT_EQ(awFitView(1), 0);
        u = unitsPerPixel(1);
        EXPECT_NEAR(u[1], u[0], 1e-9 * u[0]) << "fitted";
        // The paper fills the height less the margins and keeps its proportions.
        const double w = 42000 / u[0], h = 29700 / u[1];
        // Height decides here: 896 pixels of height ask for about 1267 of width, well within the
        // 1884 available.
        EXPECT_NEAR(h, 916 - 20, 1e-6);
        EXPECT_LE(w, 1904 - 20);
        EXPECT_NEAR(w / h, 420.0 / 297.0, 1e-9);
        ASSERT_EQ(awDeleteWin(1), 0);
    }
}

TEST_F(Creation, PerspectiveFitMovesAFarFrontPlaneCloser)
{
    ASSERT_EQ(make(1, 5, 400, 300), 0);
    const double model[6] = {-1000, -1000, 0, 1000, 1000, 1000};
    std::copy(model, model + 6, seen().modelBox);
    // The box lies 250000 to 260000 in front of the eye; the fit has to bring the front plane to
    // 150000 and set the perspective distance to match.
    const double view[6] = {-100, -100, -260000, 100, 100, -250000};
    std::copy(view, view + 6, seen().dispBox);
    ASSERT_EQ(awFitView(1), 0);
    EXPECT_DOUBLE_EQ(table().depthRange[0][0], -150000);
    EXPECT_DOUBLE_EQ(table().perspDistance[0], 150000);
}

TEST_F(Creation, ZoomBeyondTheLimitIsRefusedWithItsMessage)
{
    ASSERT_EQ(make(1, 11, 400, 300), 0);
    table().viewScale[0] = 600;
    // A copy, not a reference, so the comparison below is with the extents from before the refused
    // zoom.
    const auto before = table().viewExtents[0];
    EXPECT_EQ(awZoomAt(1, 2.0, 200, 150), 1);
    EXPECT_EQ(seen().errors, (std::vector<int32_t>{10036}));
    EXPECT_EQ(table().viewExtents[0], before);
    EXPECT_EQ(table().viewScale[0], 600);
    // Within the limits the point under the cursor stays put.
    table().viewScale[0] = 0.01;
    // Writing the scale into the table leaves the extents as they were; this call brings both into
    // step before the zoom.
    awSetViewCentreScale(1, 0, 0, 0.01);
    // Lies away from the middle of the 400 x 300 area, so a zoom about the centre would shift it
    // and fail the check.
    const int32_t pixel[2] = {100, 100};
    double at[3];
    awPixelsToView(1, pixel, 1, at);
    EXPECT_EQ(awZoomAt(1, 2.0, 100, 100), 0);
    EXPECT_DOUBLE_EQ(table().viewScale[0], 0.02);
    double after[3];
    awPixelsToView(1, pixel, 1, after);
    EXPECT_NEAR(after[0], at[0], 1e-6);
    EXPECT_NEAR(after[1], at[1], 1e-6);
}

TEST_F(Creation, GridAndPlaneFollowTheFunctionsDefaultView)
{
    ASSERT_EQ(make(1, 12, 300, 200), 0);
    EXPECT_EQ(table().gridXMax[0], 41000);
    EXPECT_EQ(table().gridPitch[0], 1000);
    ASSERT_EQ(make(2, 3, 300, 200), 0);
    EXPECT_EQ(table().gridPitch[1], 2000);
    EXPECT_EQ(table().workPlane[1][3], 0);
    EXPECT_EQ(table().workPlane[1][4], 1);
    EXPECT_EQ(table().workPlaneAxis[1], 2);
    // Passing view 8 makes the fixture call awCreateWin with that view instead of the function's
    // default, which is what changes the default checked below.
    ASSERT_EQ(make(3, 2, 300, 200, 100, 8), 0);
    EXPECT_EQ(table().workPlaneAxis[2], -3);
    // Creating an elevation window with another view makes it the default.
    EXPECT_EQ(kv::view::functionRow(2)->base, 8);
}

}  // namespace create_test
