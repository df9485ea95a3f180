// The light option window: filled from a plain spot light's defaults and
// own colour, read back into a new light option element that the task's
// entry then shows.
#include <gtest/gtest.h>

#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/stream.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "hlwa4/record.h"
#include "schedule/lightoptions.h"
#include "schedule/options.h"
#include "schedule/taskops.h"
#include "window/controls.h"
#include "window_fixture.h"

namespace lightdialog_test {
namespace {

class LightWindow : public scheduletest::ScheduleWindow {
protected:
    void SetUp() override
    {
        // Set ahead of the base SetUp so that it is already in place when that runs.
        shippedWindows_ = true;
        ScheduleWindow::SetUp();
        useSlot();
        ASSERT_EQ(ckOpenSchedule(0), 0);
    }
    void TearDown() override
    {
        // Taken down in reverse: the option window, then the schedule, the slot and last the base
        // fixture.
        ckLightOptionClose();
        ckCloseSchedule();
        releaseSlot();
        ScheduleWindow::TearDown();
    }
    static int32_t position(int32_t p, int32_t upDown)
    {
        kvui::Hwnd h = nullptr;
        bxControlHandle(kCkLightOptionWindow, p, upDown, &h);
        // An unlikely value that stays when the control is missing, so a wrong control number
        // can't match an expected position such as 0.
        int32_t v = -12345;
        if (h) ajwUpDownGetPos(h, &v);
        return v;
    }
    static bool enabled(int32_t p, int32_t item)
    {
        kvui::Hwnd h = nullptr;
        bxControlHandle(kCkLightOptionWindow, p, item, &h);
        // A missing control reads as disabled, so a true answer also shows that the control
        // exists.
        return h && kvui::isWindowEnabled(h);
    }
};

TEST_F(LightWindow, AFirstStoreOfAPlainSpotLightWrapsItInAVersion18ElementTheTaskShows)
{
    std::vector<double> e(30, 0.0);
    // The header counts the 29 words after it, which makes 30 in all.
    e[0] = kv::db::makeHeader(kv::db::EC::Light, 29);
    e[1] = 500, e[2] = 600, e[3] = 700;
    // The colour is three floats packed across two words: red in the high half of word 17, green
    // and blue in the two halves of word 18.
    kv::db::setHighFloat(&e[17], 0.2f), kv::db::setLowFloat(&e[18], 0.4f), kv::db::setHighFloat(&e[18], 0.6f);
    e[19] = 0.755;
    e[23] = kv::db::intPair(2, 1);
    int32_t light = 0, at = 0, element = 0;
    ASSERT_EQ(a7WriteFigure(&light, e.data(), 30, &at), 0);
    m_a4ck(&element);
    m_a4l(element, kCkRelFigure, light, 0);
    const int32_t task = child(child(ckCurrentSchedule(), "光源"), "光源1", {100, 200});
    ASSERT_EQ(ckLinkFigures(task, &light, 1), 0);

    ASSERT_EQ(ckPutLightMoveOption(task, element), 0) << "nothing while the window is closed";
    EXPECT_EQ(ckTaskFigure(task, element), light);
    ASSERT_EQ(bxLoadWindowDef(kCkLightOptionWindow), 0);
    ASSERT_EQ(bxOpenWindow(kCkLightOptionWindow), 0);
    ASSERT_EQ(bxhdsp(kCkLightOptionWindow), 0);
    // Fills the controls from the plain light; the later store reads them back, so the values
    // checked here are the ones that end up in the option.
    ckLightOptionFill(light);
    EXPECT_EQ(position(1, 21), 1);
    EXPECT_EQ(position(1, 22), 1);
    EXPECT_EQ(position(1, 23), 1) << "laps";
    EXPECT_EQ(position(1, 24), 0) << "axis angle";
    EXPECT_EQ(position(1, 25), 90) << "elevation";
    EXPECT_EQ(position(1, 26), 0);
    EXPECT_EQ(position(4, 21), 75) << "0.755 shows 75";
    EXPECT_EQ(position(1, 29), 0);
    EXPECT_FALSE(enabled(2, 1)) << "the mode only with a guide line";
    EXPECT_FALSE(enabled(1, 1));
    EXPECT_FALSE(enabled(1, 3));
    EXPECT_TRUE(enabled(1, 6)) << "a spot light turns";

    // The same call as before, now with the window open: the task's entry moves from the light to
    // a new element.
    ASSERT_EQ(ckPutLightMoveOption(task, element), 0);
    const int32_t option = ckTaskFigure(task, element);
    ASSERT_NE(option, light);
    std::vector<double> stored(40);
    int32_t n = 0, cursor = 0;
    ASSERT_EQ(a7ReadFigure(option, stored.data(), 40, &n, &cursor), 0);
    // 22 words is the long form, written because the window supplies colours.
    ASSERT_EQ(n, 22);
    EXPECT_EQ(kv::db::lowInt(&stored[3]), 5) << "mode";
    EXPECT_EQ(kv::db::highInt(&stored[3]), 18) << "version";
    ckLightOptionParams p;
    ASSERT_EQ(ckGetLightOption(option, &p), 0);
    // The control holds whole hundredths, so the 0.755 of the light became 75 and returns as 0.75.
    EXPECT_EQ(p.intensity[0], 0.75f) << "stored back as 0.75";
    EXPECT_NEAR(p.colour[1][1], 0.4f, 1e-6);
    EXPECT_EQ(p.axis[0][0], 500);
    // The axis ends 1000 above the light: 700 + 1000.
    EXPECT_EQ(p.axis[1][2], 1700);
}

}  // namespace
}  // namespace lightdialog_test
