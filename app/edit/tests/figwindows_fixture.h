// Test helper of the selected-figure list (289) and the figure information
// window (29): the edit command drawing with its undo journal, a window
// database of its own holding the shipped definitions of both windows, the
// toolkit on the headless window system under a main frame, the shipped
// element-kind tables, and keys typed by the idle handler when a key-in
// waits.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "editcmd_fixture.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "forms/script.h"
#include "kvtest/database.h"
#include "kvui/headless.h"
#include "kvui/window.h"
#include "kvui/winconst.h"
#include "layers/lists.h"
#include "window/tables.h"

// window/frames.h names its frame kinds as db/modelinit.h names the document
// kinds, so what is needed of it is declared here alone.
extern "C" int32_t myRegisterClasses(uintptr_t instance, uintptr_t previousInstance, const char* commandLine,
                                     int32_t showCommand, kvui::Hwnd host);
extern "C" void myCreateFrame(kvui::Hwnd* handle, int32_t x, int32_t y, int32_t width, int32_t height, int32_t kind,
                              int32_t resizable, int32_t style, int32_t minimizeBox, int32_t maximizeBox,
                              int32_t dockSide, int32_t eventFlags);

namespace edittest {

class FigWindows : public EditCommandDrawing {
protected:
    std::deque<std::function<void()>> steps;  // run in turn while a key-in waits
    kvui::Hwnd main = nullptr;

    void SetUp() override
    {
        EditCommandDrawing::SetUp();
        window_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("window"));
        current();
        bxSetWindowDatabase(window_->id());
        ASSERT_EQ(myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr), 1);
        bxInstallToolkitServices();
        {
            BxWindowDbScope scope;
            ASSERT_EQ(bxEnsureWindowRoots(), 0);
            const std::vector<int32_t> none(kBxWindows, 0);
            ASSERT_EQ(m_a4pdn(bxWindowRoots().directory, 1, kBxWindows, none.data()), 0);
        }
        for (const char* script : {"fonts.txt", "w029.txt", "w289.txt"})
            ASSERT_EQ(BXTSET((std::string(KV_EDIT_WINDOW_SOURCE) + "/" + script).c_str()), 0) << script;
        current();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        myCreateFrame(&main, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
        ASSERT_NE(main, nullptr);
        kvui::showWindow(main, kvui::SW_SHOWNORMAL);
        kvui::headless::setIdleHandler([this] {
            if (steps.empty()) return false;
            auto step = steps.front();
            steps.pop_front();
            step();
            return true;
        });
    }
    void TearDown() override
    {
        kvui::headless::setIdleHandler({});
        kv::db::clearKindTables();
        bxSetWindowDatabase(0);
        window_.reset();
        current();
        EditCommandDrawing::TearDown();
    }
    void current()
    {
        int32_t previous = 0;
        m_a2xvcb(db_->id(), &previous);
    }

    static int32_t store(std::vector<double> s)
    {
        int32_t figure = 0;
        EXPECT_EQ(b0AddCurCellFigure(s.data(), static_cast<int32_t>(s.size()), &figure), 0);
        return figure;
    }
    static bool shown(int32_t n)
    {
        int32_t state = 0;
        bxWindowOpenState(n, &state);
        return state > 0;
    }
    // The client area of a sub-window's frame (zeros when it has none).
    static std::array<int32_t, 4> frameArea(int32_t n)
    {
        std::array<int32_t, 4> a{};
        kvui::Hwnd frame = nullptr;
        bxWindowHandle(n, &frame);
        if (frame) myWindowArea(frame, &a[0], &a[1], &a[2], &a[3]);
        return a;
    }
    // The user drags the frame of a sub-window to a new client size; the
    // caller then hands the window its event 11.
    static void resizeFrame(int32_t n, int32_t width, int32_t height)
    {
        kvui::Hwnd frame = nullptr;
        bxWindowHandle(n, &frame);
        ASSERT_NE(frame, nullptr);
        kvui::Rect outer;
        kvui::getWindowRect(frame, &outer);
        const std::array<int32_t, 4> area = frameArea(n);
        kvui::setWindowPos(frame, nullptr, 0, 0, outer.width() + width - area[2], outer.height() + height - area[3],
                           kvui::SWP_NOZORDER | kvui::SWP_NOMOVE | kvui::SWP_NOACTIVATE);
    }

private:
    std::unique_ptr<kvtest::ScratchDatabase> window_;
};

}  // namespace edittest
