// The point input over the screen toolkit: headless view windows, the
// toolkit's services, a copy of the shipped window database (sub-windows
// by their scripts), the status writer's texts and lamps caught by field,
// catalogue reports caught, and input steps run whenever the program waits.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "forms/defining.h"
#include "forms/events.h"
#include "forms/install.h"
#include "forms/keyin.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "forms/services.h"
#include "input/services.h"
#include "kvtest/scratchdb.h"
#include "kvtest/viewwindow.h"
#include "kvui/headless.h"
#include "shell/driver.h"
#include "shell/timemarks.h"
#include "view/table.h"
#include "window/frames.h"
#include "window/gditext.h"
#include "window/services.h"

namespace inputtest {

// These are globals because the callbacks that fill them capture nothing and so cannot reach the
// fixture.
inline std::map<int32_t, std::string> gStatusTexts;  // status field -> last text
inline std::map<int32_t, std::string> gStatusLamps;  // status field -> last picture
inline std::vector<std::string> gReports;            // "routine number value"

// Tests queue input with type and key, then call the program. Whenever it waits with nothing to
// do, the idle handler plays the next step, so input arrives in order while the program is inside
// its own wait.
class Toolkit : public kvtest::ViewWindows {
protected:
    kvtest::ScratchDatabases dbs;
    std::vector<std::function<void()>> steps;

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
        bxSetWindowDatabase(dbs.open("window").id);
#endif
        ASSERT_EQ(myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr), 1);
        ASSERT_EQ(myRegisterDockBarClass(), 1);
        bxInstallToolkitServices();
        StatusLineServices status{};
        status.coordMode = [] { return b1CoordMode(); };
        status.drawCell = [](StatusCell, int32_t field, const char* text, int32_t length, int32_t) {
            // The text is taken by its given length and not up to a terminator.
            gStatusTexts[field] = std::string(text, static_cast<size_t>(length));
        };
        status.drawLamp = [](int32_t field, const char* picture) { gStatusLamps[field] = picture; };
        mySetStatusLineServices(&status);
        // The maps outlive each fixture object, so the previous test's entries must go.
        gStatusTexts.clear();
        gStatusLamps.clear();
        gReports.clear();
        b1SetMessageSink([](const char* routine, int32_t number, int32_t value) {
            gReports.push_back(std::string(routine) + " " + std::to_string(number) + " " + std::to_string(value));
        });
        b1SetCoordMode(0);
        bxNumPadSwitch = 0;
        kvui::headless::setIdleHandler([this] {
            // False tells the wait that no input is left to play.
            if (steps.empty()) return false;
            const auto step = steps.front();
            // The step is copied and removed before it runs. A step that makes the program wait
            // again re-enters this handler, which would otherwise play the same step a second
            // time.
            steps.erase(steps.begin());
            step();
            return true;
        });
        // Window 1 is current.
        ASSERT_EQ(fake(1, 2, 1), 1);
        awCurWin = 1;
        kv::view::table().drawScale[0] = 1.0;
    }
    void TearDown() override
    {
        // The handler holds this, so it must be gone before the fixture is destroyed.
        kvui::headless::setIdleHandler({});
        bxNumPadSwitch = 1;
        b1SetMessageSink(nullptr);
        mySetStatusLineServices(nullptr);
        aqSetInputServices(nullptr);
        b1SetCoordMode(0);
        awCurWin = 0;
        bxSetWindowDatabase(0);
        ViewWindows::TearDown();
    }

    static void drain()
    {
        kvui::Msg m;
        // The message is only looked at here; myEventWait takes it. The limit of 1000 ends the
        // loop even if handling a message keeps posting new ones.
        for (int i = 0; i < 1000 && kvui::peekMessage(&m, nullptr, 0, 0, kvui::PM_NOREMOVE); ++i) {
            kvui::Hwnd h = nullptr;
            int32_t code = 0;
            myEventWait(&h, &code);
        }
    }
    // The next toolkit event with a code.
    static void next(int32_t* n, int32_t* code)
    {
        // Skips events with code -1. After 200 of them it gives up and leaves -1 in code for the
        // caller to see.
        for (int i = 0; i < 200; ++i) {
            bxWaitEvent(n, code);
            if (*code != -1) return;
        }
    }
    static kvui::Hwnd pane(int32_t n, int32_t p)
    {
        kvui::Hwnd h = nullptr;
        bxPaneHandle(n, p, &h);
        return h;
    }
    // The text is captured by value because the step runs after this call has returned.
    void type(std::u16string text) { steps.push_back([text] { kvui::headless::typeText(text); }); }
    void key(int vk, int count = 1)
    {
        // Each press is a step of its own, so the program handles one before the next arrives.
        for (int i = 0; i < count; ++i) steps.push_back([vk] { kvui::headless::keyPress(vk); });
    }
};

}  // namespace inputtest
