// Fixture of the panel picture tests: the shipped window database on a
// headless main frame, the toolkit's own panel entries in the view services
// and the first wait of a panel taking the picture of its pane 1 (the right
// button then closes the panel).
#pragma once
#include <gtest/gtest.h>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/plainfigures.h"
#include "forms/services.h"
#include "kvtest/scratchdb.h"
#include "kvtest/viewevents.h"
#include "kvtest/viewwindow.h"
#include "kvui/headless.h"
#include "view/hooks.h"
#include "view/services.h"
#include "window/events.h"
#include "window/services.h"

namespace panel_picture {

struct Shot {
    kvui::Surface picture{1, 1};
    bool taken = false;
    int32_t sub = 0;
};
inline Shot& shot()
{
    static Shot s;
    return s;
}

// Pane 1 of sub-window sub as it shows, once the window system has painted it.
inline kvui::Surface panePicture(int32_t sub)
{
    kvui::Msg m;
    for (int i = 0; i < 1000 && kvui::peekMessage(&m, nullptr, 0, 0, kvui::PM_NOREMOVE); ++i) {
        kvui::Hwnd h = nullptr;
        int32_t code = 0;
        myEventWait(&h, &code);
    }
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(sub, 1, &pane);
    if (!pane) return kvui::Surface(1, 1);
    return kvui::headless::composeWindow(pane);
}

class Panels : public kvtest::ViewWindows {
protected:
    kvtest::ScratchDatabases dbs;
    // The sub-window whose pane the first wait takes.
    explicit Panels(int32_t sub) : sub_(sub) {}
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
        shot() = Shot{};
        shot().sub = sub_;
        ViewServices s = awViewServices();
        kv::view::PanelHooks panels = kv::view::panelHooks();
        s.eventPos = kvtest::ScriptedEvents::eventPos;
        s.readEvent = [](int32_t* source, int32_t* code) {
            if (!shot().taken) {
                shot().picture = panePicture(shot().sub);
                shot().taken = true;
            }
            *source = 0;
            *code = 3;
        };
        panels.panelMove = [](int32_t sub, int32_t x, int32_t y) { return bxMoveWindow(sub, x, y); };
        panels.panelSize = [](int32_t sub, int32_t* width, int32_t* height) {
            int32_t x = 0, y = 0;
            bxWindowRect(sub, &x, &y, width, height);
        };
        panels.panelOpen = [](int32_t sub) -> int32_t { return bxOpenWindow(sub) != 0 ? 1 : bxhdsp(sub); };
        panels.panelClose = [](int32_t sub) { bxCloseWindow(sub); };
        panels.panelPicture = [](int32_t sub, int32_t pane, int32_t field, int32_t row, int32_t column,
                                 const char* name) { return bxdspa(sub, pane, field, row, column, name); };
        panels.panelInvertCell = [](int32_t sub, int32_t pane, int32_t field, int32_t row, int32_t column) {
            bxInvertCell(sub, pane, field, row, column);
        };
        panels.panelEventCell = bxEventCell;
        awSetViewServices(&s);
        kv::view::setPanelHooks(&panels);
    }
    void TearDown() override
    {
        bxSetWindowDatabase(0);
        ViewWindows::TearDown();
    }

private:
    int32_t sub_;
};

}  // namespace panel_picture
