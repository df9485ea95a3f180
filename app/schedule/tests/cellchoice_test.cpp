// The in-cell choice list over the schedule window's special name cells,
// driven headless: where the list lies, and how Enter, Esc, a pick in the
// list and a click beside it end it; the parts library's and the materials'
// argument orders reach the same list.
#include <functional>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "forms/opening.h"
#include "kvui/headless.h"
#include "schedule/api.h"
#include "schedule/cellchoice.h"
#include "schedule/chart.h"
#include "schedule/window.h"
#include "window/events.h"
#include "window/winops.h"
#include "window_fixture.h"

namespace {

using namespace kvui;
using scheduletest::ScheduleWindow;

class CellChoice : public ScheduleWindow {
protected:
    void SetUp() override
    {
        ScheduleWindow::SetUp();
        headless::setIdleHandler([this] {
            if (steps.empty()) return false;
            const auto step = steps.front();
            steps.erase(steps.begin());
            step();
            return true;
        });
        define202(500, 300);
        ckView().specialShown = 3;
        ASSERT_EQ(ckLayoutWindow(), 0);
    }
    void TearDown() override
    {
        headless::setIdleHandler({});
        ScheduleWindow::TearDown();
    }
    // The open list's combo box and the cell asked for: their screen
    // rectangles noted while the list is open (the frames lose their
    // resizable borders meanwhile).
    void noteCombo(int32_t row = 2, int32_t column = 1)
    {
        steps.push_back([this, row, column] {
            for (const auto& w : headless::listWindows())
                if (w.className == "combobox" && w.visible) combo = w.window;
            cell = cellOnScreen(7, row, column);
        });
    }
    void key(int vk)
    {
        steps.push_back([vk] { headless::keyPress(vk); });
    }
    // The screen rectangle of cell (row, column) of field f of pane 1.
    static kvui::Rect cellOnScreen(int32_t f, int32_t row, int32_t column)
    {
        Hwnd canvas = nullptr;
        int32_t l = 0, t = 0, r = 0, b = 0;
        EXPECT_EQ(bxCellRectChecked(202, 1, f, row, column, &canvas, &l, &t, &r, &b, nullptr), 0);
        kvui::Rect at;
        kvui::getWindowRect(canvas, &at);
        return {at.left + l, at.top + t, at.left + r, at.top + b};
    }
    static int32_t panes()
    {
        int32_t count = 0, id = 0;
        for (int32_t p = 1; p <= 20; ++p)
            if (bxPaneRecordId(202, p, &id) == 0 && id != 0) ++count;
        return count;
    }

    struct Result {
        int32_t status = -9, index = -9, length = -9, window = -9, event = -9;
        std::string text;
    };
    static Result choose(int32_t row, int32_t column, int32_t index)
    {
        const char* texts[] = {"視点", "AVI出力", "音声"};
        Result r;
        r.index = index;
        char text[16] = {};
        r.status =
            ckCellChoice(202, 1, 7, row, column, texts, 3, &r.index, text, sizeof text, &r.length, &r.window, &r.event);
        r.text = text;
        return r;
    }

    std::vector<std::function<void()>> steps;
    kvui::Rect combo{}, cell{};
};

TEST_F(CellChoice, TheListLiesOverTheCellAndEndsByItsEvents)
{
    const int32_t before = panes();
    // A key moving the selection in the open list takes the entry: 0 with
    // its index and text.
    noteCombo();
    key(VK_DOWN);
    const Result entered = choose(2, 1, 0);
    EXPECT_EQ(entered.status, 0);
    EXPECT_EQ(entered.index, 1);
    EXPECT_EQ(entered.text, "AVI出力");
    EXPECT_EQ(entered.length, 7);
    EXPECT_EQ(entered.event, -1);
    EXPECT_EQ(combo.left, cell.left);
    EXPECT_EQ(combo.top, cell.top);
    EXPECT_EQ(combo.width(), cell.width());
    EXPECT_EQ(panes(), before) << "the temporary pane is gone";

    // Esc cancels and leaves the index as it was.
    key(VK_ESCAPE);
    const Result escaped = choose(2, 1, 2);
    EXPECT_EQ(escaped.status, 1);
    EXPECT_EQ(escaped.index, 2);
    EXPECT_EQ(escaped.length, 0);

    // Enter on the entry as it was closes the list without a choice.
    key(VK_RETURN);
    EXPECT_EQ(choose(2, 1, 2).status, 1);

    // A press beside the list ends it: the list's loss of focus is handed back.
    steps.push_back([] {
        Hwnd canvas = nullptr;
        int32_t l = 0, t = 0, r = 0, b = 0;
        bxCellRectChecked(202, 1, 6, 1, 1, &canvas, &l, &t, &r, &b, nullptr);
        headless::clickAt(canvas, MouseButton::Left, l + 5, t + 5);
    });
    const Result away = choose(2, 1, 0);
    EXPECT_EQ(away.status, 1);
    EXPECT_EQ(away.window, 202);
    EXPECT_EQ(away.event, kEvFocusLeft);
    EXPECT_EQ(away.index, 0);
    EXPECT_EQ(panes(), before);
}

TEST_F(CellChoice, ColumnZeroSpansTheFieldAndTheOtherOrdersGiveTheSameChoice)
{
    int32_t fx = 0, fy = 0, fw = 0, fh = 0;
    bxFieldRect(202, 1, 7, &fx, &fy, &fw, &fh);
    noteCombo(1, 1);
    key(VK_UP);
    EXPECT_EQ(choose(1, 0, 2).status, 0);
    EXPECT_EQ(combo.width(), fw);
    EXPECT_EQ(combo.left, cell.left) << "placed at the first cell";

    // A pick in the open list ends it with -1.
    auto pickSecond = [this] {
        steps.push_back([] {
            for (const auto& w : headless::listWindows())
                if (w.className == "ComboLBox" && w.visible) {
                    const int32_t each = w.client.height() / 3;
                    headless::clickAt(w.hwnd, MouseButton::Left, 10, each + each / 2);
                }
        });
    };
    const char* texts[] = {"視点", "AVI出力", "音声"};
    kv::schedule::start();
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order);
        pickSecond();
        int32_t index = 0, length = 0, window = 0, event = 0;
        char text[16] = {};
        const int32_t r = order == 0 ? kv::schedule::api().bxCellComboChoice(202, 1, 2, 1, 7, texts, 3, &index, text,
                                                                             sizeof text, &length, &window, &event)
                                     : kv::schedule::api().bxCellDropList(202, 1, 7, 2, 1, texts, 3, &index, text,
                                                                          sizeof text, &length, &window, &event);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(index, 1);
        EXPECT_EQ(std::string(text), "AVI出力");
        EXPECT_EQ(event, -1);
    }
    // Picking the entry that was selected already is a choice, not a cancel.
    pickSecond();
    int32_t again = 1, againLength = 0, againWindow = 0, againEvent = 0;
    char againText[16] = {};
    EXPECT_EQ(ckCellChoice(202, 1, 7, 2, 1, texts, 3, &again, againText, sizeof againText, &againLength, &againWindow,
                           &againEvent),
              0);
    EXPECT_EQ(again, 1);
    EXPECT_EQ(againEvent, -1);
    // A text that does not fit the room is not copied.
    key(VK_DOWN);
    int32_t index = 1, length = -1, window = 0, event = 0;
    char small[4] = {};
    EXPECT_EQ(ckCellChoice(202, 1, 7, 1, 1, texts, 3, &index, small, sizeof small, &length, &window, &event), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(ckCellChoice(299, 1, 7, 1, 1, texts, 3, &index, small, sizeof small, &length, &window, &event), 10);
}

}  // namespace
