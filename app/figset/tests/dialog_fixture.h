// Set-up of the dialog tests: the toolkit fixture with the shipped
// definitions of the figure settings' sub-windows, the point input answered
// by the headless event pump, and scripted clicks and keys that the idle
// handler gives when a dialog waits.
#pragma once
#include <string>
#include <vector>

#include "../../ui/forms/tests/toolkit_fixture.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "forms/keyin.h"
#include "forms/script.h"
#include "hlwa4/namedset.h"
#include "input/api.h"
#include "kvtest/shippedwindows.h"
#include "kvui/headless.h"
#include "kvui/winconst.h"
#include "materials/api.h"
#include "view/movewin.h"
#include "view/table.h"
#include "window/frames.h"

namespace figtest {

using kvui::Hwnd;

class DialogTest : public kvforms_test::ToolkitTest {
protected:
    kvtest::ScriptedSteps steps;
    Hwnd main = nullptr;
    std::vector<std::string> boxes;  // texts of the message boxes shown

    void SetUp() override
    {
        ToolkitTest::SetUp();
        {
            BxWindowDbScope scope;
            ASSERT_EQ(bxEnsureWindowRoots(), 0);
            const std::vector<int32_t> none(kBxWindows, 0);
            ASSERT_EQ(m_a4pdn(bxWindowRoots().directory, 1, kBxWindows, none.data()), 0);
        }
        // The main frame, over which the sub-windows open.
        myCreateFrame(&main, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
        ASSERT_NE(main, nullptr);
        kvui::showWindow(main, kvui::SW_SHOWNORMAL);
        acResetLevels();
        acResetProgramStack();
        ASSERT_EQ(actset(KV_FIGSET_PROGRAM_SOURCE, -1), 0);
        InputApi input = kv::input::api();
        input.aqPoint = [](int32_t* window, int32_t* event, double*) { return waitEvent(window, event); };
        kv::lateTable<InputApi>().install(&input);
        bxNumPadSwitch = 0;  // numbers typed into the cell, not on the pad
        kvui::headless::setIdleHandler(
            [this] { return kvtest::answerMessageBox(boxes) || kvtest::runNextStep(steps); });
    }
    void TearDown() override
    {
        kvui::headless::setIdleHandler({});
        apSetFigSetServices(nullptr);
        kv::lateTable<InputApi>().install(nullptr);
        kv::lateTable<MaterialsApi>().install(nullptr);
        acResetLevels();
        acResetProgramStack();
        ToolkitTest::TearDown();
    }
    // The next event of the pump; when the input has run out, 999 as the
    // program's point input gives it.
    static int32_t waitEvent(int32_t* window, int32_t* event)
    {
        for (int32_t k = 0; k < 1000; ++k) {
            *window = 0;
            *event = -1;
            bxWaitEvent(window, event);
            if (*event != -1) return 0;
        }
        *window = 0;
        *event = 999;
        return 0;
    }
    static void load(const char* script)
    {
        ASSERT_EQ(BXTSET((std::string(KV_FIGSET_WINDOW_SOURCE) + "/" + script).c_str()), 0) << script;
    }
    // A click in the middle of a cell.
    void clickCell(int32_t n, int32_t p, int32_t f, int32_t row, int32_t column,
                   kvui::MouseButton button = kvui::MouseButton::Left)
    {
        steps.push_back([=] {
            Hwnd canvas = nullptr;
            int32_t l = 0, t = 0, r = 0, b = 0;
            kvui::HFONT font = nullptr;
            ASSERT_EQ(bxCellRectChecked(n, p, f, row, column, &canvas, &l, &t, &r, &b, &font), 0);
            kvui::headless::advance(1000);  // never a double click
            kvui::headless::clickAt(canvas, button, (l + r) / 2, (t + b) / 2);
        });
    }
    // A click at a point of a pane.
    void clickPane(int32_t n, int32_t p, int32_t x, int32_t y, kvui::MouseButton button = kvui::MouseButton::Left)
    {
        steps.push_back([=] {
            Hwnd pane = nullptr;
            bxPaneHandle(n, p, &pane);
            ASSERT_NE(pane, nullptr);
            kvui::headless::advance(1000);
            kvui::headless::clickAt(pane, button, x, y);
        });
    }
    static bool isOpen(int32_t n)
    {
        int32_t open = 0;
        bxWindowOpenState(n, &open);
        return open != 0;
    }
    // View window 1, with no window behind it, current at drawing scale s.
    static void scaled(double s)
    {
        ViewWinDesc desc;
        desc.width = 200;
        desc.height = 100;
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
        ASSERT_EQ(awRegisterWin(1, &desc), 0);
        awCurWin = 1;
        awSetSheetDrawScale(s);
    }
};

}  // namespace figtest
