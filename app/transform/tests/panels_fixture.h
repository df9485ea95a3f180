// Set-up of the tests of the mode's sub-windows: the toolkit on a copy of
// the shipped window database, a main frame, message boxes answered with OK
// (their texts kept), and scripted clicks and keys the idle handler gives
// while a routine waits for input.
#pragma once
#include <string>
#include <vector>

#include "../../ui/forms/tests/toolkit_fixture.h"
#include "forms/keyin.h"
#include "forms/plainfigures.h"
#include "kvtest/elementtext.h"
#include "kvtest/shippedwindows.h"
#include "kvui/headless.h"
#include "kvui/winconst.h"
#include "transform/classwalk.h"
#include "transform/state.h"
#include "window/events.h"
#include "window/frames.h"

namespace transformtest {

// Runs the sub-window tests by queueing clicks and keys as steps and then entering a wait. While
// the wait idles, the handler installed in SetUp answers a message box or else runs one queued
// step. A test therefore queues its input before the call that waits for it. load supplies the
// stream for the tests that need one, and stream and boxSays let a test compare the words left in
// it and the messages raised.
class PanelTest : public kvforms_test::ToolkitTest {
protected:
    kvtest::ScriptedSteps steps;
    std::vector<std::string> boxes;
    kvui::Hwnd main = nullptr;

    void SetUp() override
    {
        ToolkitTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(windows.open(dbs.dir(), KV_WINDOWS_SHIPPED));
        myCreateFrame(&main, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
        ASSERT_NE(main, nullptr);
        kvui::showWindow(main, kvui::SW_SHOWNORMAL);
        bxNumPadSwitch = 0;
        bqEditStateReset();
        // The || gives message boxes precedence: the next step runs only in an idle call that
        // found no box to answer, so scripted input does not land while a box is still waiting.
        kvui::headless::setIdleHandler(
            [this] { return kvtest::answerMessageBox(boxes) || kvtest::runNextStep(steps); });
    }
    void TearDown() override
    {
        // The handler captures this, so it goes first, before the members it uses and the windows
        // are taken down.
        kvui::headless::setIdleHandler({});
        bqEditStateReset();
        windows.close();
        ToolkitTest::TearDown();
    }
    // The next event of the pump for window n (999 when the input ran out).
    static void waitFor(int32_t n, int32_t* event)
    {
        // Events for other windows are dropped. The bound of 1000 rounds turns a wait that gets
        // nowhere into event 999 instead of a hang.
        for (int32_t k = 0; k < 1000; ++k) {
            int32_t window = 0;
            *event = kEvNone;
            bxWaitEvent(&window, event);
            if (*event != kEvNone && window == n) return;
            if (*event == 999) return;
        }
        *event = 999;
    }
    void clickCell(int32_t n, int32_t p, int32_t f, int32_t row, int32_t column)
    {
        steps.push_back([=] {
            kvui::Hwnd canvas = nullptr;
            int32_t l = 0, t = 0, r = 0, b = 0;
            kvui::HFONT font = nullptr;
            // The rectangle is looked up when the step runs, not when it is queued, so the click
            // follows the layout of that moment.
            ASSERT_EQ(bxCellRectChecked(n, p, f, row, column, &canvas, &l, &t, &r, &b, &font), 0);
            kvui::headless::advance(1000);
            kvui::headless::clickAt(canvas, kvui::MouseButton::Left, (l + r) / 2, (t + b) / 2);
        });
    }
    void typeLine(const std::u16string& text)
    {
        steps.push_back([text] {
            kvui::headless::typeText(text);
            kvui::headless::keyPress(kvui::VK_RETURN);
        });
    }
    static bool isOpen(int32_t n)
    {
        int32_t open = 0;
        bxWindowOpenState(n, &open);
        return open != 0;
    }
    // The stream of text under edit, walked into the class table.
    void load(const std::string& text)
    {
        words = kvtest::ElementText::parse(text);
        // The 100 extra words are spare room: streamCapacity counts them, streamLength does not.
        buffer.assign(words.size() + 100, 0.0);
        undo.assign(buffer.size(), 0.0);
        std::copy(words.begin(), words.end(), buffer.begin());
        bqEditState.stream = buffer.data();
        bqEditState.undoCopy = undo.data();
        bqEditState.streamLength = static_cast<int32_t>(words.size());
        bqEditState.streamCapacity = static_cast<int32_t>(buffer.size());
        BqClassTable& t = bqClassTable;
        ASSERT_EQ(bqClassWalk(buffer.data(), bqEditState.streamLength, t.levels, t.words, t.kinds, kClassTableEntries,
                              &t.count),
                  0);
        // The walk is not given pickIds and slots, so they are set here for its entries.
        for (int32_t i = 0; i < t.count; ++i) t.pickIds[i] = 0, t.slots[i] = -1;
    }
    // Only the words in use are copied, so the result stays comparable after an edit changes the
    // buffer or its length.
    std::vector<double> stream() const { return {buffer.begin(), buffer.begin() + bqEditState.streamLength}; }
    bool boxSays(const std::string& routine) const
    {
        // Boxes pile up over the test, so clear them before checking for a second message from the
        // same routine.
        for (const std::string& b : boxes)
            if (b.find(routine) != std::string::npos) return true;
        return false;
    }

    kvtest::ShippedWindows windows;
    // bqEditState points straight into buffer and undo, so resizing either one outside load would
    // leave those pointers stale.
    std::vector<double> words, buffer, undo;
};

}  // namespace transformtest
