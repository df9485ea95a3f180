// The frame klv opens for a view window (sub-window 400 + n) while a clone's
// context is set up: a plain window of its own (no MDI child of the main
// frame), never shown, with a drawing canvas of the asked size below the
// strip, closed again as other view frames are; and a frame placed at
// another size, whose strip is painted over its new width.
#include <gtest/gtest.h>

#include "../../ui/forms/tests/toolkit_fixture.h"
#include "forms/opening.h"
#include "services.h"
#include "input/start.h"
#include "view/start.h"
#include "shell/services.h"
#include "view/clones.h"
#include "view/hooks.h"
#include "view/services.h"
#include "view/winsettings.h"
#include "window/backbuffer.h"
#include "window/frames.h"
#include "window/gditext.h"

namespace klv_cloneframe_test {

class CloneFrame : public kvforms_test::ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        setShellServices(nullptr);
        klvstart::start();
        int32_t mainNo = 0;
        bxMainWindowNumber(&mainNo);
        defineWindow(mainNo, 0, 0, 800, 600);
        ASSERT_EQ(bxOpenWindow(mainNo), 0);
    }
    void TearDown() override
    {
        awOffscreenOutput = 0;
        awSetViewServices(nullptr);
        ToolkitTest::TearDown();
    }
};

TEST_F(CloneFrame, AClonesFrameIsNeverShownAndItsCanvasHasTheAskedSize)
{
    const struct {
        int32_t n, offscreen;
        bool shown;
    } cases[] = {{7, 1, false}};
    for (const auto& c : cases) {
        awOffscreenOutput = c.offscreen;
        kvui::Hwnd frame = nullptr, canvas = nullptr;
        ASSERT_EQ(kv::view::frameHooks().openFrame(c.n, 0, 0, 120, 98, &frame, &canvas), 0) << c.n;
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(kvui::isWindowVisible(frame), c.shown) << c.n;
        kvui::Rect r;
        kvui::getClientRect(canvas, &r);
        EXPECT_EQ(r.width(), 120) << c.n;
        EXPECT_EQ(r.height(), 98 - awWinCaptionHeight) << c.n;
        awOffscreenOutput = 0;
        kv::view::frameHooks().closeFrame(c.n, frame);
        int32_t state = 0;
        bxWindowOpenState(400 + c.n, &state);
        EXPECT_EQ(state, 0) << "closed again: " << c.n;
    }
}

// Arranging or resizing view windows places their frames again; the strip
// (pane 1) is painted in a back buffer, which must follow the strip's width
// or the band beyond the first width stays unpainted.
TEST_F(CloneFrame, APlacedFramesStripIsPaintedOverItsWholeWidth)
{
    const int32_t n = 4, band = awWinCaptionHeight;
    ASSERT_GT(band, 2);
    kvui::Hwnd frame = nullptr, canvas = nullptr;
    awOffscreenOutput = 1;  // a frame of its own: the fixture has no client area for a child
    ASSERT_EQ(kv::view::frameHooks().openFrame(n, 0, 0, 120, 98, &frame, &canvas), 0);
    for (const int32_t width : {300, 80, 160}) {
        kv::view::frameHooks().placeFrame(n, frame, canvas, 10, 20, width, 120, band);
        kvui::Hwnd strip = nullptr;
        bxPaneHandle(400 + n, 1, &strip);
        ASSERT_NE(strip, nullptr);
        kvui::Rect r;
        kvui::getClientRect(strip, &r);
        EXPECT_EQ(r.width(), width);
        const int32_t green[3] = {10, 200, 30};
        myFillRectRgb(strip, 0, 0, width, band, green);
        for (const int32_t x : {0, width / 2, width - 1}) {
            int32_t got[3] = {-1, -1, -1};
            ajwGetPixel(strip, x, band / 2, got);
            EXPECT_EQ(got[1], 200) << "width " << width << ", x " << x;
        }
    }
    kv::view::frameHooks().closeFrame(n, frame);
}

}  // namespace klv_cloneframe_test
