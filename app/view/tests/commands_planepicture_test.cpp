// The work-plane panel (sub-window 83) of the shipped window database drawn
// over a window with its YZ plane and its grid shown at span 1/2, against a
// reference picture.
#include <gtest/gtest.h>

#include <string>

#include "forms/cells.h"
#include "forms/plainfigures.h"
#include "forms/events.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/pool.h"
#include "forms/services.h"
#include "kvtest/reference.h"
#include "kvtest/scratchdb.h"
#include "kvtest/viewevents.h"
#include "kvtest/viewwindow.h"
#include "kvui/headless.h"
#include "view/planemenu.h"
#include "view/table.h"
#include "view/workplane.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/services.h"

namespace viewplanepicture_test {

using kv::view::table;

kvui::Surface gShot(1, 1);
bool gShotTaken = false;

// The panel's pane as it shows, once the window system has painted it.
kvui::Surface panePicture()
{
    kvui::Msg m;
    for (int i = 0; i < 1000 && kvui::peekMessage(&m, nullptr, 0, 0, kvui::PM_NOREMOVE); ++i) {
        kvui::Hwnd h = nullptr;
        int32_t code = 0;
        myEventWait(&h, &code);
    }
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(83, 1, &pane);
    if (!pane) return kvui::Surface(1, 1);
    return kvui::headless::composeWindow(pane);
}

class PlanePicture : public kvtest::ViewWindows {
protected:
    kvtest::ScratchDatabases dbs;
    void SetUp() override
    {
        ViewWindows::SetUp();
        mySetWindowServices(nullptr);
        bxSetFormsServices(nullptr);
#ifdef KV_WINDOWS_SHIPPED
        const auto db = dbs.openCopy(KV_WINDOWS_SHIPPED, "CONFIG.KLV");
        ASSERT_NE(db.id, 0);
        bxSetWindowDatabase(db.id);
#else
        GTEST_SKIP() << "no shipped window database";
#endif
        ASSERT_NE(mainFrame(), nullptr);
        bxInstallToolkitServices();
        bxUsePlainPictureRecords();
        kvtest::ScriptedEvents::reset({0, 3});
        gShotTaken = false;
        ViewServices s = awViewServices();
        s.eventPos = kvtest::ScriptedEvents::eventPos;
        // The first wait takes the picture; the right button closes the panel.
        s.readEvent = [](int32_t* source, int32_t* code) {
            if (!gShotTaken) {
                gShot = panePicture();
                gShotTaken = true;
            }
            *source = 0;
            *code = 3;
        };
        s.panelMove = [](int32_t sub, int32_t x, int32_t y) { return bxMoveWindow(sub, x, y); };
        s.panelSize = [](int32_t sub, int32_t* width, int32_t* height) {
            int32_t x = 0, y = 0;
            bxWindowRect(sub, &x, &y, width, height);
        };
        s.panelOpen = [](int32_t sub) -> int32_t { return bxOpenWindow(sub) != 0 ? 1 : bxhdsp(sub); };
        s.panelClose = [](int32_t sub) { bxCloseWindow(sub); };
        s.panelPicture = [](int32_t sub, int32_t pane, int32_t field, int32_t row, int32_t column, const char* name) {
            return bxdspa(sub, pane, field, row, column, name);
        };
        s.panelInvertCell = [](int32_t sub, int32_t pane, int32_t field, int32_t row, int32_t column) {
            bxInvertCell(sub, pane, field, row, column);
        };
        s.panelEventCell = bxEventCell;
        awSetViewServices(&s);
    }
    void TearDown() override
    {
        bxSetWindowDatabase(0);
        ViewWindows::TearDown();
    }
};

TEST_F(PlanePicture, PanelShowsTheWindowsPlaneAndSpan)
{
    ASSERT_EQ(fake(1, 3, 6), 1);
    auto& t = table();
    t.viewOptions[0][1] = 3;
    t.workPlaneState[0] = 1;
    t.workPlaneAxis[0] = 2;
    t.gridSpan[0] = 2;
    t.gridItems[0][11] = 7;  // the main grid on screen
    int32_t w = 1, event = 0;
    double point[3] = {};
    EXPECT_EQ(awWorkPlaneMenu(&w, &event, point), 0);
    EXPECT_EQ(event, -1);
    ASSERT_TRUE(gShotTaken);
    ASSERT_GT(gShot.width, 1);
    EXPECT_TRUE(kvtest::matchesReference(gShot, KV_TEST_DATA "/work-plane-panel.png", 2, 0));
    int32_t state = 0;
    bxWindowOpenState(83, &state);
    EXPECT_EQ(state, 0);
}

}  // namespace viewplanepicture_test
