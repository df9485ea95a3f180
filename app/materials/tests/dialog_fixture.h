// Set-up of the tests of the subsystem's dialogs: the toolkit on a copy of
// the shipped window database, so that its sub-windows open as shipped, a
// main frame for them, and scripted steps (clicks, typing) that the idle
// handler gives while a dialog waits for input.
#pragma once
#include <string>

#include "../../ui/forms/tests/toolkit_fixture.h"
#include "forms/lists.h"
#include "forms/plainfigures.h"
#include "kvtest/shippedwindows.h"
#include "kvui/headless.h"
#include "kvui/winconst.h"
#include "window/frames.h"

namespace materialstest {

class DialogTest : public kvforms_test::ToolkitTest {
protected:
    kvui::Hwnd main = nullptr;
    kvtest::ScriptedSteps steps;

    void SetUp() override
    {
        ToolkitTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(windows.open(dbs.dir(), KV_WINDOWS_SHIPPED));
        myCreateFrame(&main, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
        ASSERT_NE(main, nullptr);
        kvui::showWindow(main, kvui::SW_SHOWNORMAL);
        kvui::headless::setIdleHandler([this] { return kvtest::runNextStep(steps); });
    }
    void TearDown() override
    {
        kvui::headless::setIdleHandler({});
        windows.close();
        ToolkitTest::TearDown();
    }
    // A click on button f of pane p of sub-window n.
    void clickButton(int32_t n, int32_t p, int32_t f)
    {
        steps.push_back([=] {
            kvui::Hwnd button = nullptr;
            bxControlHandle(n, p, f, &button);
            ASSERT_NE(button, nullptr) << n << " " << p << " " << f;
            kvui::headless::advance(1000);
            kvui::headless::clickAt(button, kvui::MouseButton::Left, 5, 5);
        });
    }
    void typeText(const std::u16string& text)
    {
        steps.push_back([text] { kvui::headless::typeText(text); });
    }
    static bool isOpen(int32_t n)
    {
        int32_t open = 0;
        bxWindowOpenState(n, &open);
        return open != 0;
    }

    kvtest::ShippedWindows windows;
};

}  // namespace materialstest
