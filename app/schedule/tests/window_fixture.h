// Test helper of the schedule window: the schedule's drawing plus a
// headless window system with the program's main frame, a scratch window
// database for sub-window 202 (or a copy of the shipped one) and the screen
// toolkit's entries.
#pragma once
#include <vector>

#include "fixture.h"
#include "forms/defining.h"
#include "forms/fonts.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "forms/services.h"
#include "hlwa4/recordlayer.h"
#include "kvtest/scratchdb.h"
#include "kvtest/tablecolours.h"
#include "kvui/headless.h"
#include "window/frames.h"
#include "window/gditext.h"
#include "window/services.h"

namespace scheduletest {

class ScheduleWindow : public ScheduleDrawing {
protected:
    void SetUp() override
    {
        ScheduleDrawing::SetUp();
        mySetWindowServices(nullptr);
        bxSetFormsServices(nullptr);
#ifdef KV_WINDOWS_SHIPPED
        if (shippedWindows_) windowDb_ = windows_.openCopy(KV_WINDOWS_SHIPPED, "CONFIG.KLV");
#endif
        if (!shippedWindows_) windowDb_ = windows_.open("window");
        ASSERT_NE(windowDb_.id, 0);
        bxSetWindowDatabase(windowDb_.id);
        if (!shippedWindows_) {
            BxWindowDbScope scope;
            ASSERT_EQ(bxEnsureWindowRoots(), 0);
            const std::vector<int32_t> none(kBxWindows, 0);
            ASSERT_EQ(m_a4pdn(bxWindowRoots().directory, 1, kBxWindows, none.data()), 0);
        }
        m_a4svcb(db_->id());
        ASSERT_EQ(myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr), 1);
        // The main frame owns the panels and gives a drop-down list its depth.
        myCreateFrame(&main_, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
        ASSERT_NE(main_, nullptr);
        kvui::showWindow(main_, kvui::SW_SHOWNORMAL);
        bxInstallToolkitServices();
        ajwSetPalette(1, "HYOCOL", &kvtest::kTableColours[0][0], 16);
        if (!shippedWindows_) {
            for (const int32_t font : {3, 4, 7}) ASSERT_EQ(bxDefineFont(font, "12ＭＳ ゴシック", 15), 0);
        }
    }
    void TearDown() override
    {
        bxCloseWindow(202);
        bxResetWindowPool();
        if (main_) kvui::destroyWindow(main_);
        bxSetWindowDatabase(0);
        bxSetFormsServices(nullptr);
        mySetWindowServices(nullptr);
        m_a4svcb(db_->id());
        ScheduleDrawing::TearDown();
    }
    // A sub-window 202 of width x height, of the shipped frame kind (a panel
    // the main frame owns) unless told.
    static void define202(int32_t width, int32_t height, int32_t kind = 6)
    {
        ASSERT_EQ(bxDefineWindow(202, 50, 60, width, height), 0);
        ASSERT_EQ(bxSetWindowStyle(202, kind, 1, 1, 0, 0), 0);
    }
    struct Rect {
        int32_t x = 0, y = 0, width = 0, height = 0;
    };
    static Rect item(int32_t p, int32_t f)
    {
        Rect r;
        bxItemRect(202, p, f, &r.x, &r.y, &r.width, &r.height);
        return r;
    }

    // Set before SetUp: a copy of the shipped window database in place of
    // an empty one.
    bool shippedWindows_ = false;
    kvui::Hwnd main_ = nullptr;
    kvtest::ScratchDatabases windows_;
    kvtest::ScratchDatabases::Db windowDb_;
};

}  // namespace scheduletest
