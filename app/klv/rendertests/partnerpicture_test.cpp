// The partner outline as bound at start-up: the view commands' outline
// stream drawn by model display's overlay in a plan master window, against
// a reference picture checked by eye (data/partner-outline.png: on white,
// the partner's box x -20 ... 20, y -10 ... 10 of the master's 80 x 60
// pixels, one unit a pixel, outlined in red 1.0 mm wide at the renderer's
// pixel size, 6 pixels, the wide lines' ends leaving the corners notched).
#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <filesystem>
#include <string>

#include "graphics/render.h"
#include "kvtest/reference.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "drawingwindows.h"
#include "kvui/gl.h"
#include "services.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/slots.h"
#include "view/dispoverlay.h"
#include "view/glbind.h"
#include "view/history.h"
#include "view/keyset.h"
#include "view/table.h"
#include "view/transform.h"

namespace klv_partnerpicture_test {
namespace {

using kv::view::table;

class PartnerPicture : public klvrender::DrawingWindows {
protected:
    void SetUp() override
    {
        DrawingWindows::SetUp();
        kvview::overlayReset();
        ASSERT_EQ(b1NewDrawing(), 0);
    }
    void TearDown() override
    {
        awPartnerPair[0] = awPartnerPair[1] = awPartnerPair[2] = 0;
        kvview::overlayReset();
        DrawingWindows::TearDown();
    }
};

TEST_F(PartnerPicture, TheOutlineIsARedClosedRectangleInTheMaster)
{
    // The master: a plan window of 80 x 60 pixels, one unit a pixel, view
    // (0, 0) at pixel (40, 30), cleared white.
    ASSERT_EQ(open(1, 3, 1, 80, 60), 1);
    auto& t = table();
    t.drawingSlot[0] = b1CurrentSlot();
    awCurWin = 1;
    t.viewExtents[0] = {-40, -30, 40, 30};
    awBuildProjection(1);
    awSelectGL(1, 0);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    kvui::SwapBuffers(t.awWinDC[0]);
    // The partner shows x -20 ... 20 and y -10 ... 10 of the same plane.
    ASSERT_EQ(fake(2, 3, 1, 40, 20), 2);
    t.drawingSlot[1] = b1CurrentSlot();
    t.viewFrame[1] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    t.viewExtents[1] = {-20, -10, 20, 10};
    t.perspDistance[1] = 100;
    awPartnerPair[0] = 1;
    awPartnerPair[1] = 2;
    awShowPartnerRect(2);
    EXPECT_NE(awPartnerPair[2], 0) << "the outline is the master's overlay";
    EXPECT_TRUE(kvtest::matchesReference(picture(1), KV_TEST_DATA "/partner-outline.png", 2, 0));
}

}  // namespace
}  // namespace klv_partnerpicture_test
