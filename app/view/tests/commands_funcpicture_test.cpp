// The window-function panel (sub-window 299) of the shipped window database
// opened for a front elevation, its item 5 highlighted, against a reference
// picture.
#include <gtest/gtest.h>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "forms/plainfigures.h"
#include "forms/services.h"
#include "kvtest/reference.h"
#include "kvtest/scratchdb.h"
#include "kvtest/viewevents.h"
#include "kvtest/viewwindow.h"
#include "kvui/headless.h"
#include "view/funcpanel.h"
#include "view/table.h"
#include "window/events.h"
#include "window/services.h"

namespace viewfuncpicture_test {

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
    bxPaneHandle(299, 1, &pane);
    if (!pane) return kvui::Surface(1, 1);
    return kvui::headless::composeWindow(pane);
}

class FuncPicture : public kvtest::ViewWindows {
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

TEST_F(FuncPicture, TheFrontElevationShowsItsItemHighlighted)
{
    ASSERT_EQ(fake(4, 3, 2), 4);
    auto& f = table().viewFrame[3];
    f[9] = 0;
    f[10] = -1;
    f[11] = 0;
    int32_t source = 4, event = 0;
    double point[3] = {};
    EXPECT_EQ(awFuncPanel(&source, &event, point), 0);
    EXPECT_EQ(event, -1);
    ASSERT_TRUE(gShotTaken);
    ASSERT_GT(gShot.width, 1);
    EXPECT_TRUE(kvtest::matchesReference(gShot, KV_TEST_DATA "/function-panel.png", 2, 0));
    int32_t state = 0;
    bxWindowOpenState(299, &state);
    EXPECT_EQ(state, 0);
}

}  // namespace viewfuncpicture_test
