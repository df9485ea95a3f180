// Set-up of the tests of the subsystem's dialogs: the toolkit on a copy of
// the shipped window database, so that its sub-windows open as shipped, a
// main frame for them, and scripted steps (clicks, typing) that the idle
// handler gives while a dialog waits for input.
#pragma once
#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include "../../ui/forms/tests/toolkit_fixture.h"
#include "forms/lists.h"
#include "forms/plainfigures.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recordlayer.h"
#include "kvui/headless.h"
#include "kvui/winconst.h"
#include "window/frames.h"

namespace materialstest {

class DialogTest : public kvforms_test::ToolkitTest {
protected:
    kvui::Hwnd main = nullptr;
    std::deque<std::function<void()>> steps;

    void SetUp() override
    {
        ToolkitTest::SetUp();
        const std::string copy = dbs.dir().file("CONFIG.KLV");
        std::filesystem::copy_file(KV_WINDOWS_SHIPPED, copy);
        ASSERT_EQ(m_aicopn(copy.c_str(), "I", "INTO", &master), 0);
        ASSERT_EQ(m_aicopn(dbs.dir().file("CONFIGWK.TMP").c_str(), "OI", "TO", &work), 0);
        ASSERT_EQ(m_a4init(&database, master, work), 0);
        ASSERT_EQ(m_a4open(0), 0);
        bxSetWindowDatabase(database);
        bxUsePlainPictureRecords();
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
        bxResetWindowPool();
        bxResetFonts();
        bxSetWindowDatabase(0);
        if (database) {
            m_a4svcb(database);
            m_a4clos("CANCEL", nullptr, 0, nullptr);
            m_a4term(database);
        }
        if (master) m_aiccls0(master);
        if (work) m_aiccls0(work);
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

    int32_t master = 0, work = 0, database = 0;
};

}  // namespace materialstest
