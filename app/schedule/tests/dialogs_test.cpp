// The schedule window's dialogs from the shipped window database, driven
// headless: the scale dialog's limits by unit and kind, the current-time
// dialog's time of day, the placement at the screen's edges, a click into
// the schedule window that cancels a dialog and then acts, and the
// properties dialog's sizes, switches and rename as one undo step.
#ifdef KV_WINDOWS_SHIPPED
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "input_fixture.h"
#include "kvui/headless.h"
#include "schedule/dialogs.h"
#include "schedule/lightoptions.h"
#include "schedule/lighttasks.h"
#include "materials/lights.h"
#include "materials/lightwin.h"
#include "db/keyededit.h"
#include "db/stream.h"
#include "schedule/options.h"
#include "schedule/taskops.h"
#include "schedule/api.h"
#include "schedule/taskdialog.h"
#include "schedule/taskprops.h"
#include "schedule/viewpoints.h"
#include "forms/helpers.h"
#include "forms/opening.h"
#include "view/orbit.h"
#include "view/table.h"
#include <array>
#include <cstdlib>
#include <fstream>
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include <cstring>
#include "schedule/records.h"
#include "shell/config.h"
#include "shell/driver.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "window/controls.h"
#include "window/tables.h"

namespace {

using namespace kvui;

// Runs each dialog's own event loop without a user. A test queues steps, then calls the dialog,
// which does not return until it ends; whenever its loop finds no event, the idle handler first
// answers an open message box and otherwise runs the next step. Since a step runs inside the
// dialog call, it can read controls that exist only while the window is open, and the test checks
// these values after the return. The fixtures build on one another: the base installs the
// handlers, and later ones add an undo slot, a linked figure, a special task or a light table.
std::vector<std::function<void()>> gSteps;
std::vector<std::string> gBoxes;  // texts of the message boxes answered

// The dialogs' events as the pump gives them; the steps run whenever it
// has nothing, and with no step left the input ends.
void readEvents(int32_t* window, int32_t* event)
{
    // A bound instead of an endless wait: a dialog that the steps do not close gets window 0 and
    // event 999 after 200 empty rounds, so a test fails rather than hangs.
    for (int i = 0; i < 200; ++i) {
        bxWaitEvent(window, event);
        if (*event != kEvNone) return;
    }
    *window = 0;
    *event = 999;
}

// Does one thing per call and returns true when it did something. False tells the pump that
// neither a box nor a step is left. Boxes come first, so a step queued after a refused input runs
// once the box has been answered.
bool idle()
{
    for (const auto& w : headless::listWindows()) {
        if (w.className != "KvMessageBox" || w.text == "answered") continue;
        std::string shown;
        for (const auto& c : headless::listWindows())
            if (c.parent == w.hwnd && c.className == "KvMessageBoxText") shown = c.text;
        gBoxes.push_back(shown);
        // The IDOK below is only posted, so the box is still listed until it handles the message.
        // The mark keeps a second call from recording and answering it again.
        setWindowText(w.hwnd, "answered");
        postMessage(w.hwnd, WM_COMMAND, IDOK, 0);
        return true;
    }
    if (gSteps.empty()) return false;
    const auto step = gSteps.front();
    // The step is copied and removed before it runs: it may itself open a box whose loop calls
    // this handler again, and the nested call must find the next step, not this one.
    gSteps.erase(gSteps.begin());
    step();
    return true;
}

Hwnd control(int32_t n, int32_t p, int32_t f)
{
    // Stays null when no handle is written for the numbers given.
    Hwnd h = nullptr;
    bxControlHandle(n, p, f, &h);
    return h;
}

// A press and release in the middle of a cell of a canvas pane.
void clickCell(int32_t n, int32_t p, int32_t f, int32_t row, int32_t column)
{
    Hwnd canvas = nullptr;
    int32_t l = 0, t = 0, r = 0, b = 0;
    // The call gives both the canvas and the cell's rectangle on it, so the click does not depend
    // on the layout in the window database.
    bxCellRectChecked(n, p, f, row, column, &canvas, &l, &t, &r, &b, nullptr);
    headless::clickAt(canvas, MouseButton::Left, (l + r) / 2, (t + b) / 2);
}

int32_t upDownPos(int32_t n)
{
    int32_t v = 0;
    ajwUpDownGetPos(control(n, 3, 2), &v);
    return v;
}

// Enter typed into a control with a text.
void enter(int32_t n, int32_t p, int32_t f, const char* text)
{
    Hwnd edit = control(n, p, f);
    // Setting the text alone is not an input; the Return key in the focused control is what makes
    // the dialog take the value.
    setWindowText(edit, text);
    setFocus(edit);
    headless::keyPress(VK_RETURN);
}

class Dialogs : public scheduletest::ScheduleInput {
protected:
    void SetUp() override
    {
        // Set before the base fixture runs, which reads it to choose the window definitions.
        shippedWindows_ = true;
        ScheduleInput::SetUp();
        gSteps.clear();
        gBoxes.clear();
        // The idle handler feeds the steps and the reader feeds the dialogs. Both are
        // process-wide, and TearDown takes them out again.
        headless::setIdleHandler(idle);
        ckSetEventReader(readEvents);
        // As the point input has them while a command waits.
        mySetButtonUpEvents(1);
        mySetMotionEvents(1);
    }
    void TearDown() override
    {
        ckSetEventReader(nullptr);
        mySetButtonUpEvents(0);
        mySetMotionEvents(0);
        headless::setIdleHandler({});
        gSteps.clear();
        ScheduleInput::TearDown();
    }
    // Only queues the function. What it captures by reference must live until the dialog call has
    // returned.
    static void step(std::function<void()> f) { gSteps.push_back(std::move(f)); }
};

TEST_F(Dialogs, TheScaleDialogLowersTheCountToTheUnitsLimit)
{
    // 45 minutes a column; hours take at most 23, and minutes again keep 23.
    int32_t seen[2] = {};
    step([] {
        setFocus(control(203, 2, 1));
        headless::keyPress(VK_DOWN);
    });
    // Reading is a step of its own: the key press before it is queued input, and the dialog has to
    // handle it before the count shows the new limit.
    step([&] { seen[0] = upDownPos(203); });
    step([] {
        setFocus(control(203, 2, 1));
        headless::keyPress(VK_UP);
    });
    step([&] { seen[1] = upDownPos(203); });
    // The cell in column 1 is OK, the one in column 2 is CANCEL.
    step([] { clickCell(203, 1, 1, 1, 1); });
    int32_t unit = 1, count = 45, window = 0, event = 0;
    EXPECT_EQ(ckScaleDialog(100, 100, 1, &unit, &count, &window, &event), 0);
    EXPECT_EQ(seen[0], 23);
    EXPECT_EQ(seen[1], 23);
    EXPECT_EQ(unit, 1);
    EXPECT_EQ(count, 23);
    // An event of -1 tells the caller that the dialog used up the input that ended it and that
    // nothing is left to act on.
    EXPECT_EQ(event, -1);
    int32_t open = 1;
    bxWindowOpenState(203, &open);
    EXPECT_EQ(open, 0);

    // The playback step takes 9999 whatever the unit.
    step([] {
        setFocus(control(203, 2, 1));
        headless::keyPress(VK_UP);
    });
    step([&] { seen[0] = upDownPos(203); });
    step([] { clickCell(203, 1, 1, 1, 1); });
    // One key up takes unit 4 to unit 3. With kind 2 the change of unit does not lower the count,
    // so 9999 stays.
    unit = 4, count = 9999;
    EXPECT_EQ(ckScaleDialog(100, 100, 2, &unit, &count, &window, &event), 0);
    EXPECT_EQ(seen[0], 9999);
    EXPECT_EQ(unit, 3);
    EXPECT_EQ(count, 9999);

    // Years are not offered: none shown, up to 11, and kept after OK.
    int32_t selected = 0;
    step([&] {
        myComboGetSel(control(203, 2, 1), &selected);
        seen[0] = upDownPos(203);
        // Asking for 50 leaves the control at its upper limit, 11. The unit stays 5 on return
        // although the list had nothing selected.
        ajwUpDownSetPos(control(203, 3, 2), 50);
        seen[1] = upDownPos(203);
    });
    step([] { clickCell(203, 1, 1, 1, 1); });
    unit = 5, count = 3;
    EXPECT_EQ(ckScaleDialog(100, 100, 1, &unit, &count, &window, &event), 0);
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(seen[0], 3);
    EXPECT_EQ(seen[1], 11);
    EXPECT_EQ(unit, 5);
    EXPECT_EQ(count, 11);

    // CANCEL and Esc leave the values.
    step([] { clickCell(203, 1, 1, 1, 2); });
    // Leaving without OK gives 1, and neither unit nor count is written.
    EXPECT_EQ(ckScaleDialog(100, 100, 1, &unit, &count, &window, &event), 1);
    step([] {
        setFocus(control(203, 3, 1));
        headless::keyPress(VK_ESCAPE);
    });
    EXPECT_EQ(ckScaleDialog(100, 100, 1, &unit, &count, &window, &event), 1);
    EXPECT_EQ(unit, 5);
    EXPECT_EQ(count, 11);
}

TEST_F(Dialogs, TheTimeDialogGivesTheTimeOfDayInMinutes)
{
    step([] {
        const MyDateRecord at{2025, 4, 3, 7, 5, 0};
        ajwDateSetTime(control(205, 2, 2), &at);
    });
    step([] { clickCell(205, 1, 1, 1, 1); });
    AzDateTime date{2025, 4, 3, 0};
    int32_t window = 0, event = 0;
    EXPECT_EQ(ckTimeDialog(100, 100, &date, &window, &event), 0);
    // 07:05 is 7 * 60 + 5 = 425 minutes.
    EXPECT_EQ(date.time, 425);
    EXPECT_EQ(date.day, 3);
    // Cancelled, the record stays.
    step([] {
        const MyDateRecord at{2026, 1, 1, 9, 0, 0};
        ajwDateSetTime(control(205, 2, 1), &at);
        clickCell(205, 1, 1, 1, 2);
    });
    // Only the date control is changed before CANCEL; the caller's record must keep its year and
    // its time.
    EXPECT_EQ(ckTimeDialog(100, 100, &date, &window, &event), 1);
    EXPECT_EQ(date.year, 2025);
    EXPECT_EQ(date.time, 425);
}

TEST_F(Dialogs, ADialogAskedForNearTheEdgesOpensFlushWithThem)
{
    int32_t x = 0, y = 0;
    // 1900 + 212 passes the right edge at 1920, so x becomes 1708; 1050 + 56 passes the lower edge
    // at 1080, so y becomes 1024. A dialog that fits, as in the next call, stays where it was
    // asked for.
    ckPlaceDialog(1900, 1050, 212, 56, 1920, 1080, &x, &y);
    EXPECT_EQ(x, 1920 - 212);
    EXPECT_EQ(y, 1080 - 56);
    ckPlaceDialog(100, 200, 212, 56, 1920, 1080, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);

    int32_t sw = 0, sh = 0;
    myScreenPixels(&sw, &sh);
    int32_t at[4] = {};
    step([&] {
        // The rectangle is left, top, width and height, and must be read while the dialog is open.
        bxWindowRect(205, &at[0], &at[1], &at[2], &at[3]);
        clickCell(205, 1, 1, 1, 2);
    });
    AzDateTime date{2025, 4, 3, 0};
    ckTimeDialog(sw - 20, sh - 20, &date, nullptr, nullptr);
    EXPECT_EQ(at[0] + at[2], sw);
    EXPECT_EQ(at[1] + at[3], sh) << at[0] << " " << at[1] << " " << at[2] << " " << at[3] << " screen " << sw << " "
                                 << sh;
}

TEST_F(Dialogs, AClickIntoTheScheduleWindowCancelsTheScaleDialogAndThenSelects)
{
    const int32_t unit = ckView().unit, perColumn = ckView().perColumn;
    step([] {
        Hwnd pane = nullptr;
        bxPaneHandle(202, 1, &pane);
        headless::clickAt(pane, MouseButton::Left, 266, 49);
    });
    // This press opens the scale dialog, and send does not return before the queued click has
    // ended it. The unit and the count per column must be as before.
    const Sent s = send(7, 300, 20, MK_LBUTTON);
    EXPECT_EQ(s.result, 0);
    int32_t open = 1;
    bxWindowOpenState(203, &open);
    EXPECT_EQ(open, 0);
    EXPECT_EQ(ckView().unit, unit);
    EXPECT_EQ(ckView().perColumn, perColumn);
    // The click's release, read after the dialog, ends its press on bar b2.
    int32_t window = 0, event = 0;
    readEvents(&window, &event);
    ASSERT_EQ(window, 202);
    ASSERT_EQ(event, 4);
    // The selection is made on the release, so the event read above has to be handed on before the
    // selection can be checked.
    ckhopn(&window, &event);
    ASSERT_EQ(ckSelection().count, 1);
    EXPECT_EQ(ckSelection().ids[0], id("b2"));
}

class Properties : public Dialogs {
protected:
    void SetUp() override
    {
        Dialogs::SetUp();
        useSlot();
        ASSERT_EQ(undo_open(), 0);
    }
    void TearDown() override
    {
        releaseSlot();
        Dialogs::TearDown();
    }
    static std::string text(int32_t p, int32_t f)
    {
        char buffer[100] = {};
        int32_t length = 0;
        // Reads the property window 208, so it works only inside a step, while that window is
        // open.
        bxGetControlText(208, p, f, buffer, sizeof buffer, &length);
        return std::string(buffer, static_cast<size_t>(length));
    }
    static void close()
    {
        Hwnd frame = nullptr;
        bxWindowHandle(208, &frame);
        // Posted, not sent, so the close request reaches the dialog through its own event loop
        // like a user's.
        postMessage(frame, WM_CLOSE, 0, 0);
    }
};

TEST_F(Properties, SizesFromZeroToThirtyAreTakenOthersRefused)
{
    // The size fields are enabled only while names are shown; the next test checks that link.
    ckView().showNames = 1;
    bool focused[2] = {};
    std::string shown;
    step([] { enter(208, 3, 3, "30"); });
    step([] { enter(208, 3, 4, "30.1"); });
    // Runs after the box for 30.1 has been answered. The focus must be back in the refused field
    // so that the user can correct it.
    step([&] { focused[0] = getFocus() == control(208, 3, 4); });
    step([] { enter(208, 3, 4, "-0.5"); });
    step([&] {
        focused[1] = getFocus() == control(208, 3, 4);
        shown = text(3, 3);
    });
    step(close);
    const float before = ckView().labelA;
    int32_t window = 0, event = 0;
    EXPECT_EQ(ckkopn(ckCurrentSchedule(), &window, &event), 0);
    EXPECT_EQ(event, -1);
    // Control 3 sets labelB and control 4 sets labelA. The 30 is on the limit and is taken; 30.1
    // and -0.5 lie just outside, so labelA keeps its old value.
    EXPECT_FLOAT_EQ(ckView().labelB, 30.0f);
    // The accepted number is written back in a fixed form, seven characters wide with one decimal.
    EXPECT_EQ(shown, "   30.0");
    EXPECT_FLOAT_EQ(ckView().labelA, before);
    ASSERT_EQ(gBoxes.size(), 2u);
    for (const std::string& box : gBoxes) {
        EXPECT_NE(box.find("ckkopn"), std::string::npos) << box;
        EXPECT_NE(box.find("32"), std::string::npos) << box;
    }
    EXPECT_TRUE(focused[0]);
    EXPECT_TRUE(focused[1]);
}

TEST_F(Properties, TheLabelSwitchEnablesTheSizesAndARenameIsOneUndoStep)
{
    const int32_t schedule = ckCurrentSchedule();
    const std::string old = name(schedule);
    ckView().showNames = 1;
    ckView().highlight = 0;
    bool enabled[2] = {true, true};
    // Switches the names off, from 1 to 0, which must disable both size fields.
    step([] { headless::clickAt(control(208, 3, 1), MouseButton::Left, 5, 5); });
    step([&] {
        enabled[0] = isWindowEnabled(control(208, 3, 3));
        enabled[1] = isWindowEnabled(control(208, 3, 4));
    });
    step([] { headless::clickAt(control(208, 3, 2), MouseButton::Left, 5, 5); });
    step([] { enter(208, 2, 1, "新工程"); });
    step(close);
    const int32_t steps = undo_current_step();
    // Null is allowed for window and event when the caller does not want the ending event.
    EXPECT_EQ(ckkopn(schedule, nullptr, nullptr), 0);
    EXPECT_FALSE(enabled[0]);
    EXPECT_FALSE(enabled[1]);
    EXPECT_EQ(ckView().showNames, 0);
    EXPECT_EQ(ckView().highlight, 1);
    EXPECT_EQ(name(schedule), "新工程");
    EXPECT_NE(undo_current_step(), steps);
    char caption[100] = {};
    const int32_t n = undo_step_caption(caption, sizeof caption);
    EXPECT_EQ(std::string(caption, static_cast<size_t>(std::max(n, 0))), "工程表名称変更");
    // The rename was the one change recorded as a step; the view switches are not part of it.
    undo_back(1);
    EXPECT_EQ(name(schedule), old);
    EXPECT_EQ(ckView().showNames, 0) << "the switches are not undone";
    EXPECT_EQ(ckView().highlight, 1);
}

TEST_F(Properties, ANameAnotherScheduleHasIsRefusedAndAClickOutsideEndsTheDialog)
{
    const int32_t schedule = ckCurrentSchedule();
    int32_t other = 0;
    const std::string taken = "工程表9";
    // Puts a second schedule under the root, so that its name is taken when the dialog tries it.
    ASSERT_EQ(ckFindOrAddChild(ckFindRoot(0), taken.data(), static_cast<int32_t>(taken.size()), nullptr, 0, &other), 0);
    const std::string old = name(schedule);
    step([&] { enter(208, 2, 1, taken.c_str()); });
    // Beside the dialog, which lies over the schedule window.
    step([] {
        Hwnd pane = nullptr;
        bxPaneHandle(202, 1, &pane);
        headless::clickAt(pane, MouseButton::Left, 560, 69);
    });
    int32_t window = 0, event = 0;
    EXPECT_EQ(ckkopn(schedule, &window, &event), 0);
    EXPECT_EQ(name(schedule), old);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_NE(gBoxes[0].find("13702"), std::string::npos) << gBoxes[0];
    // The click that ended the dialog belongs to the schedule window and is handed back unhandled,
    // so the caller can still act on it.
    EXPECT_EQ(window, 202);
    EXPECT_EQ(event, 1);
    int32_t open = 1;
    bxWindowOpenState(208, &open);
    EXPECT_EQ(open, 0);
}

TEST_F(Properties, ARowRenamedInItsCellIsOneUndoStepAndATakenNameIsRefused)
{
    const auto type = [](const char16_t* text) {
        step([text] {
            // Text and Return go into the name cell while it is being edited. The pointer may be
            // captured by value because the texts are literals.
            headless::typeText(text);
            headless::keyPress(VK_RETURN);
        });
    };
    type(u"基礎工事");
    int32_t steps = undo_current_step();
    // The input is queued before this call: the press opens the name cell of R0, and the call
    // returns once the edit has ended.
    Sent s = send(7, 60, 49, MK_LBUTTON);
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(name(id("R0")), "基礎工事");
    EXPECT_NE(undo_current_step(), steps);
    char caption[100] = {};
    const int32_t n = undo_step_caption(caption, sizeof caption);
    EXPECT_EQ(std::string(caption, static_cast<size_t>(std::max(n, 0))), "工程表タスク名変更");
    // Renaming also selects the row, with kind 1 for rows.
    ASSERT_EQ(ckSelection().count, 1);
    EXPECT_EQ(ckSelection().kind, 1);
    EXPECT_EQ(ckSelection().ids[0], id("R0"));
    // A task's name, a special row's, or nothing new: no step, the name stays.
    steps = undo_current_step();
    for (const char16_t* taken : {u"k1", u"視点", u"基礎工事"}) {
        type(taken);
        send(7, 60, 49, MK_LBUTTON);
        EXPECT_EQ(name(id("R0")), "基礎工事");
    }
    EXPECT_EQ(undo_current_step(), steps);
    // Two boxes for three tries: the names of a task and of a special row are refused aloud, while
    // typing the present name again ends quietly.
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_NE(gBoxes[0].find("13702"), std::string::npos) << gBoxes[0];
}

}  // namespace

#endif

// ---- the parameter dialogs of a task figure (198, 195) ----

class OptionDialogs : public Dialogs {
protected:
    // A task of [100, 200] linked to a stored line through its element record.
    void SetUp() override
    {
        Dialogs::SetUp();
        useSlot();
        ASSERT_EQ(undo_open(), 0);
        ASSERT_EQ(ckOpenSchedule(0), 0);
        task_ = child(ckCurrentSchedule(), "タスク1", {100, 200});
        figure_ = line();
        m_a4ck(&element_);
        m_a4l(element_, 5, figure_, 0);
        // Links through the element made just above, so the element must hold the figure before
        // this call. The task's entry then names the plain line, which the tests use to tell
        // whether an option was stored.
        ASSERT_EQ(ckLinkFigures(task_, &figure_, 1), 0);
        ASSERT_EQ(ckTaskFigure(task_, element_), figure_);
    }
    static int32_t line()
    {
        double stream[7] = {};
        const int32_t header[2] = {4, 6};
        // The first double holds two 32-bit integers, the code 4 and the number of words that
        // follow, 6. Those words are two points: only stream[4] is set, so the line runs from 0,
        // 0, 0 to 1000, 0, 0.
        std::memcpy(stream, header, 8);
        stream[4] = 1000;
        int32_t f = 0, position = 0;
        EXPECT_EQ(a7WriteFigure(&f, stream, 7, &position), 0);
        return f;
    }
    // The option element the task's entry names now.
    ckOptionParams stored(int32_t* version = nullptr, int32_t* count = nullptr)
    {
        // Follows the task's entry to the option element and decodes its stream. The element must
        // wrap the fixture's line, or the parameters would belong to another figure.
        const int32_t shown = ckTaskFigure(task_, element_);
        EXPECT_EQ(ckIsOptionRecord(shown), 1);
        double e[40] = {};
        int32_t n = 0, cursor = 0;
        EXPECT_EQ(a7ReadFigure(shown, e, 40, &n, &cursor), 0);
        ckOptionParams p;
        int32_t v = 0, wrapped = 0;
        EXPECT_EQ(ckDecodeOption(e, n, &p, &v, &wrapped), 0);
        EXPECT_EQ(wrapped, figure_);
        if (version) *version = v;
        // The element's word count is the second integer packed into the first double, hence the
        // offset of 4 bytes.
        if (count) std::memcpy(count, reinterpret_cast<const char*>(e) + 4, 4);
        return p;
    }
    void TearDown() override
    {
        releaseSlot();
        Dialogs::TearDown();
    }
    static void press(int32_t n, int32_t p, int32_t f) { headless::clickAt(control(n, p, f), MouseButton::Left, 4, 4); }
    int32_t task_ = 0, figure_ = 0, element_ = 0;
};

TEST_F(OptionDialogs, OkOnAPlainFigureStoresAnOptionElementWithoutEffect)
{
    // OK without any change still writes an element: the long form of 21 words with version 18 and
    // mode 0.
    step([] { press(198, 2, 2); });
    int32_t window = 0, event = 0, picks = 0;
    EXPECT_EQ(ckMoveParamDialog(task_, element_, &window, &event, nullptr, 0, &picks), 0);
    EXPECT_EQ(event, -1);
    int32_t version = 0, count = 0;
    const ckOptionParams p = stored(&version, &count);
    EXPECT_EQ(count, 21);
    EXPECT_EQ(version, 18);
    EXPECT_EQ(p.mode, 0);
    char caption[100] = {};
    const int32_t length = undo_step_caption(caption, sizeof caption);
    EXPECT_EQ(std::string(caption, static_cast<size_t>(std::max(length, 0))), "工程表タスク移動パラメータ");
    int32_t open = 1;
    bxWindowOpenState(198, &open);
    EXPECT_EQ(open, 0);
}

TEST_F(OptionDialogs, OnlyTheSelectedAxisKeepsItsTurnAndZFixedKeepsZAtOne)
{
    // A guide line makes the orientation choosable.
    ckOptionParams g;
    g.guide = line();
    int32_t written = 0;
    ASSERT_EQ(ckPutOption(figure_, &g, &written), 0);
    // The entry already names an option when the dialog opens. That is why OK rewrites this
    // element at the end, where a plain figure would get a new one.
    ASSERT_EQ(ckPointTaskAt(task_, element_, written), 0);
    step([] {
        // Two turns are entered, 30 and 40, but the choice below selects the axis of the second;
        // on OK the 30 is dropped and turn[1] keeps 40.
        ajwUpDownSetPos(control(198, 1, 26), 30);
        ajwUpDownSetPos(control(198, 1, 27), 40);
        myComboSetSel(control(198, 2, 1), 2);
    });
    step([] { press(198, 1, 42); });
    step([] { press(198, 2, 2); });
    int32_t window = 0, event = 0, picks = 0;
    EXPECT_EQ(ckMoveParamDialog(task_, element_, &window, &event, nullptr, 0, &picks), 0);
    const ckOptionParams p = stored();
    EXPECT_EQ(p.turn[0], 0.0f);
    EXPECT_NEAR(p.turn[1], 40, 1e-3);
    EXPECT_EQ(p.turn[2], 0.0f);
    // The third choice, index 2, is stored as mode 3.
    EXPECT_EQ(p.mode, 3);
    EXPECT_EQ(p.vector[2], 1.0);
    EXPECT_EQ(ckTaskFigure(task_, element_), written) << "rewritten in place";
}

TEST_F(OptionDialogs, EscDiscardsTheMovementButKeepsWhatTheFigureDialogTouched)
{
    // The change is made in the movement dialog and then left with Esc, so the entry must still
    // name the plain figure.
    step([] { ajwUpDownSetPos(control(198, 1, 31), 50); });
    step([] { headless::keyPress(VK_ESCAPE); });
    int32_t window = 0, event = 0, picks = 0;
    EXPECT_EQ(ckMoveParamDialog(task_, element_, &window, &event, nullptr, 0, &picks), 0);
    EXPECT_EQ(ckTaskFigure(task_, element_), figure_) << "nothing stored";

    step([] {
        ajwUpDownSetPos(control(195, 1, 22), 79);
        ajwUpDownSetPos(control(195, 1, 23), 1);
        ajwUpDownSetPos(control(195, 1, 24), 1);
        press(195, 1, 22);  // the up arrow: 80
    });
    step([] { headless::keyPress(VK_ESCAPE); });
    // The same key ends the figure dialog, but here the values set before it are stored. The
    // element is the short form: 14 words and version 11, against 21 and 18 from the movement
    // dialog.
    EXPECT_EQ(ckFigureParamDialog(task_, element_, &window, &event, nullptr, 0, &picks), 0);
    int32_t version = 0, count = 0;
    const ckOptionParams p = stored(&version, &count);
    EXPECT_EQ(count, 14) << "the short form";
    EXPECT_EQ(version, 11);
    EXPECT_NEAR(p.transparency[1], 80, 1e-3);
    EXPECT_EQ(p.flash[0], 1);
    EXPECT_EQ(p.flash[1], 1);
    EXPECT_EQ(p.scaleCycles, 1);
}

// ---- the property dialog of a general task (201) ----

class TaskDialog : public OptionDialogs {
protected:
    static void closeDialog()
    {
        Hwnd frame = nullptr;
        // The window number is 201 here; the message is posted so that the dialog's loop reads it.
        bxWindowHandle(201, &frame);
        postMessage(frame, WM_CLOSE, 0, 0);
    }
    static void rightClickCell(int32_t p, int32_t f, int32_t row)
    {
        Hwnd canvas = nullptr;
        int32_t l = 0, t = 0, r = 0, b = 0;
        bxCellRectChecked(201, p, f, row, 1, &canvas, &l, &t, &r, &b, nullptr);
        headless::clickAt(canvas, MouseButton::Right, (l + r) / 2, (t + b) / 2);
    }
    static std::vector<int32_t> linksOf(int32_t record, int32_t relation)
    {
        std::vector<int32_t> out(100);
        // Reads up to 100 links from the start of the relation. A negative count is turned into an
        // empty list before the cast to size_t.
        int32_t n = 0, cursor = 0;
        m_a4sf(record, relation, out.data(), 100, &n, &cursor);
        out.resize(static_cast<size_t>(std::max(n, 0)));
        return out;
    }
};

// Word 2 is the time the figure appears and word 3 the time it is hidden. At time t, 1 means it
// appears there, 2 that it is hidden there and 0 neither. Choosing 1 or 2 writes t into the
// matching word and clears the other if it was t as well; choosing 0 clears the word that equals
// t. With {100, 200} and t 200, choice 1 gives {200, 0}.
TEST(TaskDisplay, TheStartAndEndChoicesReadAndWriteTheLinkEntry)
{
    struct Case {
        int32_t entry[5];
        int32_t t, shown;
        int32_t choice;
        int32_t after[2];  // words 3 and 4 after the choice
    };
    // clang-format off
    const Case cases[] = {
        {{100, 200, 100, 100, 7}, 100, 1, 2, {0, 100}},  // both at the start: shown is tested first
        {{100, 200, 100, 0, 7}, 200, 0, 2, {100, 200}},
        {{100, 200, 100, 200, 7}, 200, 2, 1, {200, 0}},
        {{100, 200, 0, 200, 7}, 200, 2, 1, {200, 0}},
        {{100, 200, 100, 200, 7}, 100, 1, 0, {0, 200}},
        {{100, 200, 150, 200, 7}, 200, 2, 0, {150, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(ckDisplayAt(c.entry, c.t), c.shown) << c.t;
        int32_t w[5];
        std::copy(c.entry, c.entry + 5, w);
        // Works on a copy, so the original words are still there for the comparison below.
        ckSetDisplayAt(w, c.t, c.choice);
        EXPECT_EQ(w[2], c.after[0]) << c.t << " " << c.choice;
        EXPECT_EQ(w[3], c.after[1]) << c.t << " " << c.choice;
        EXPECT_EQ(w[0] + w[1] + w[4], c.entry[0] + c.entry[1] + c.entry[4]) << "the times and the task stay";
    }
}

TEST_F(TaskDialog, DeleteUnlinksTheSelectedFigureInOneUndoStep)
{
    std::string label;
    step([&] {
        char buffer[64] = {};
        int32_t length = 0;
        ckFigureLabel(element_, buffer, sizeof buffer, &length);
        label.assign(buffer, static_cast<size_t>(length));
        // Selects the first figure of the grid; the Delete key in the next step acts on that
        // selection.
        clickCell(201, 21, 2, 1, 1);
    });
    step([] {
        Hwnd frame = nullptr;
        bxWindowHandle(201, &frame);
        // The key must go to the window itself. In a text field Delete would edit the text.
        setFocus(frame);
        headless::keyPress(VK_DELETE);
    });
    step(closeDialog);
    int32_t window = 0, event = 0;
    EXPECT_EQ(cktopn(task_, 0, &window, &event), 0);
    // The label begins with the element's id and a blank; rfind at position 0 tests just the
    // beginning.
    EXPECT_EQ(label.rfind(std::to_string(element_) + " ", 0), 0u) << label;
    EXPECT_TRUE(linksOf(task_, kCkRelElements).empty());
    EXPECT_TRUE(linksOf(element_, kCkRelTasks).empty());
    EXPECT_EQ(ckTaskFigure(task_, element_), 0) << "the entry goes";
    EXPECT_EQ(caption(), "工程表タスクプロパティ");
    // One step back must bring the link back, so the link and the entry cannot have been removed
    // in separate steps.
    undo_back(1);
    EXPECT_EQ(linksOf(task_, kCkRelElements), std::vector<int32_t>{element_});
    int32_t open = 1;
    bxWindowOpenState(201, &open);
    EXPECT_EQ(open, 0) << "closed on return";
}

TEST_F(TaskDialog, ARightClickOnTheEmptyGridWithNothingSelectedEndsTheDialog)
{
    // Row 5 of the grid holds no figure. With no selection to clear, the right click leaves the
    // dialog without any close message.
    step([] { rightClickCell(21, 2, 5); });
    int32_t window = 0, event = 0;
    EXPECT_EQ(cktopn(task_, 0, &window, &event), 0);
    EXPECT_EQ(linksOf(task_, kCkRelElements), std::vector<int32_t>{element_}) << "nothing changed";
    EXPECT_TRUE(gSteps.empty());
}

TEST_F(TaskDialog, TheNameAndTimesAreCheckedBeforeTheyAreApplied)
{
    const int32_t other = child(ckCurrentSchedule(), "タスク2", {300, 400});
    ASSERT_NE(other, 0);
    ASSERT_EQ(bxLoadWindowDef(201), 0);
    ASSERT_EQ(bxOpenWindow(201), 0);
    // The window is opened and filled by hand because cktset is called directly here, without the
    // dialog's loop. It reads the name and the times from the open controls.
    ckTaskPropShow(task_);
    std::vector<std::string> refused;
    // Puts a name into the field, applies the dialog and keeps the first box it raised, or an
    // empty text when there was none.
    const auto apply = [&](const char* name) {
        setWindowText(control(201, 2, 1), name);
        gBoxes.clear();
        const int32_t r = cktset(task_);
        refused.push_back(gBoxes.empty() ? "" : gBoxes.front());
        return r;
    };
    EXPECT_EQ(apply(""), 1);
    EXPECT_EQ(apply("タスク2"), 1);
    EXPECT_EQ(name(task_), "タスク1");
    EXPECT_NE(refused[0].find("32"), std::string::npos) << refused[0];
    EXPECT_NE(refused[1].find("13702"), std::string::npos) << refused[1];
    // The end put before the start: refused, the fields back at the stored times.
    MyDateRecord start;
    ajwDateGetTime(control(201, 11, 1), &start);
    // The end date is set to the start date and the end time to 00:00. The task starts at minute
    // 100, which is 01:40, so the end now lies before the start.
    ajwDateSetTime(control(201, 11, 3), &start);
    MyDateRecord early = start;
    early.hour = 0, early.minute = 0;
    ajwDateSetTime(control(201, 11, 4), &early);
    EXPECT_EQ(apply("新タスク"), 1);
    EXPECT_NE(refused[2].find("5701"), std::string::npos) << refused[2];
    EXPECT_EQ(name(task_), "新タスク") << "the name was taken before the times";
    EXPECT_EQ(data(task_), (std::vector<int32_t>{100, 200}));
    MyDateRecord reset;
    ajwDateGetTime(control(201, 11, 4), &reset);
    // The end field shows the stored end again, minute 200 or 03:20, and no longer midnight.
    EXPECT_NE(reset.hour * 60 + reset.minute, 0);
    bxCloseWindow(201);
}

TEST_F(TaskDialog, APickedFigureOpensTheDialogOfItsFirstTask)
{
    const int32_t second = child(ckCurrentSchedule(), "タスク3", {500, 600});
    // The element now belongs to two tasks. The hook must open the dialog of the one linked first.
    ASSERT_EQ(ckLinkFigures(second, &figure_, 1), 0);
    std::string shownName;
    step([&] {
        char buffer[64] = {};
        int32_t length = 0;
        bxGetControlText(201, 2, 1, buffer, sizeof buffer, &length);
        shownName.assign(buffer, static_cast<size_t>(length));
    });
    step(closeDialog);
    int32_t window = 0, event = 0;
    EXPECT_EQ(kv::schedule::api().ckEditHook(element_, figure_, &window, &event), 0);
    EXPECT_EQ(shownName, "タスク1");
}

// ---- the property window of the special tasks (196) ----

class TaskProps : public Dialogs {
protected:
    void SetUp() override
    {
        Dialogs::SetUp();
        useSlot();
        ASSERT_EQ(undo_open(), 0);
        ASSERT_EQ(ckOpenSchedule(0), 0);
        row_ = row("視点");
        task_ = child(row_, "視点1", {100, 200});
        // The functions that take a session find the task to edit here.
        s_.task = task_;
    }
    void TearDown() override
    {
        awCurWin = 0;
        // The view window, the current window and the renderer setting are global, so a test that
        // touched them must not leave them to the next.
        awUnregisterWin(1);
        b1SetConfigValue("POVRAY", 6, "", 0);
        releaseSlot();
        Dialogs::TearDown();
    }
    // The special row of that name a new schedule has.
    static int32_t row(const std::string& name)
    {
        int32_t c = 0;
        // Finds the row when the schedule has it already; otherwise the call adds it.
        ckFindOrAddChild(ckCurrentSchedule(), name.data(), static_cast<int32_t>(name.size()), nullptr, 0, &c);
        return c;
    }
    // An axonometric window looking from eye at the origin.
    static void axonometric(const std::array<double, 3>& eye)
    {
        ViewWinDesc desc;
        desc.func = 6;
        desc.width = 400, desc.height = 300;
        // A made-up handle: the view is registered without a real window behind it.
        desc.frame = reinterpret_cast<Hwnd>(static_cast<uintptr_t>(0x3001));
        // Releases the number first, so a test can register window 1 again with another eye.
        awUnregisterWin(1);
        ASSERT_EQ(awRegisterWin(1, &desc), 0);
        const double target[3] = {0, 0, 0};
        ASSERT_EQ(awSetEyeTarget(1, eye.data(), target), 0);
    }
    std::vector<unsigned char> list() const
    {
        std::vector<unsigned char> bytes(4096);
        int32_t length = 0;
        // The raw bytes of the viewpoint entry, cut to the stored length; a task without the entry
        // gives an empty list.
        ckGetEntry(task_, kCkEntryViewpoints, bytes.data(), 4096, &length);
        bytes.resize(size_t(std::max(length, 0)));
        return bytes;
    }
    std::string sound() const
    {
        char text[300] = {};
        int32_t length = 0;
        ckGetEntry(task_, kCkEntrySoundFile, text, 259, &length);
        return std::string(text, size_t(std::max(length, 0)));
    }
    std::string boxes() const
    {
        std::string all;
        for (const auto& b : gBoxes) all += b + "|";
        return all;
    }
    int32_t row_ = 0, task_ = 0;
    CkPropsSession s_;
};

TEST_F(TaskProps, RecordingTheViewTwiceIsRefusedAndAListSavesAndLoadsBack)
{
    // A new task: an empty list saves as an empty file, beside and renamed.
    const std::string saved = dir_.file("empty.avb");
    {
        // The scope closes the stream before the save. The older text must be gone afterwards,
        // which shows as a size of 0.
        std::ofstream(saved) << "an older file";
    }
    EXPECT_EQ(ckSaveViewpoints(&s_, saved.c_str()), 0);
    EXPECT_EQ(std::filesystem::file_size(saved), 0u);
    EXPECT_FALSE(std::filesystem::exists(saved + ".tmp"));

    EXPECT_EQ(ckRecordViewpoint(&s_), 1) << "no 3D window";
    axonometric({10000, -10000, 5000});
    // One viewpoint is seven doubles, hence 56 bytes for the first and 112 after the second.
    EXPECT_EQ(ckRecordViewpoint(&s_), 0);
    EXPECT_EQ(list().size(), 56u) << "one element without the duplicate test";
    EXPECT_EQ(caption(), "工程表視点タスクView記録");
    // The view has not moved since the last record, so this one is refused with a box and the list
    // keeps its length.
    EXPECT_EQ(ckRecordViewpoint(&s_), 1);
    EXPECT_EQ(list().size(), 56u);
    axonometric({-10000, -10000, 5000});
    EXPECT_EQ(ckRecordViewpoint(&s_), 0);
    const std::vector<unsigned char> two = list();
    ASSERT_EQ(two.size(), 112u);
    double words[14];
    std::memcpy(words, two.data(), 112);
    // The second viewpoint begins at word 7 and its eye follows in words 8 to 10, so the x of
    // -10000 is words[8] and the z of 5000 is words[10].
    EXPECT_NEAR(words[8], -10000, 1e-6);
    EXPECT_NEAR(words[10], 5000, 1e-6);
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_NE(gBoxes[0].find("110"), std::string::npos) << boxes();
    EXPECT_NE(gBoxes[1].find("113"), std::string::npos) << boxes();

    const std::string file = dir_.file("two.avb");
    EXPECT_EQ(ckSaveViewpoints(&s_, file.c_str()), 0);
    EXPECT_EQ(std::filesystem::file_size(file), 112u);
    const std::string damaged = dir_.file("seven.avb");
    {
        // Seven bytes are no whole number of 56-byte viewpoints, so the file is refused and the
        // list in the drawing stays.
        std::ofstream(damaged) << "1234567";
    }
    EXPECT_EQ(ckLoadViewpoints(&s_, damaged.c_str()), 1);
    EXPECT_EQ(list(), two) << "the list kept";
    EXPECT_NE(gBoxes.back().find("112"), std::string::npos) << boxes();
    EXPECT_EQ(ckDeleteViewpoints(&s_), 0);
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(caption(), "工程表視点タスクView削除");
    EXPECT_EQ(ckLoadViewpoints(&s_, file.c_str()), 0);
    EXPECT_EQ(list(), two);
    EXPECT_EQ(caption(), "工程表視点タスクファイル読み込み");
    // Deleting and loading are separate steps: one step back removes the loaded list and stops at
    // the empty one.
    undo_back(1);
    EXPECT_TRUE(list().empty()) << "one step undone";
}

TEST_F(TaskProps, SoundPathsAreStoredRelativeToTheProgramFolderWithTheRepeatMark)
{
    // The mark is stored even before a file is chosen, as a path that is just "?".
    EXPECT_EQ(ckToggleSoundRepeat(&s_), 1);
    EXPECT_EQ(sound(), "?");
    char folder[300];
    int32_t length = 0;
    b1ProgramFolder(folder, sizeof folder, &length);
    const std::string path = std::string(folder, size_t(length)) + "sounds/a.wav";
    // The folder's part becomes a dot, slashes turn into backslashes and the mark set before stays
    // in front.
    EXPECT_EQ(ckSetSoundPath(&s_, path.data(), static_cast<int32_t>(path.size())), 0);
    EXPECT_EQ(sound(), "?.\\sounds\\a.wav");
    EXPECT_EQ(ckToggleSoundRepeat(&s_), 0);
    EXPECT_EQ(sound(), ".\\sounds\\a.wav");
    EXPECT_EQ(caption(), "工程表音声タスク編集");
    // This path does not lie under the program folder, so only its file name is checked.
    const std::string elsewhere = "/no/such/place/b.wav";
    EXPECT_EQ(ckSetSoundPath(&s_, elsewhere.data(), static_cast<int32_t>(elsewhere.size())), 0);
    EXPECT_NE(sound().find("b.wav"), std::string::npos) << sound();
}

TEST_F(TaskProps, ThePovRayFlagIsRefusedWithoutARendererAndSwitchedOffWithoutLooking)
{
    const char* path = std::getenv("PATH");
    const std::string savedPath = path ? path : "";
    const std::string empty = dir_.file("nothing");
    std::filesystem::create_directory(empty);
    // Points the search path at an empty directory, so a renderer installed on the machine cannot
    // be found and change the result.
    setenv("PATH", empty.c_str(), 1);
    b1SetConfigValue("POVRAY", 6, "", 0);
    signed char bytes[4];
    EXPECT_EQ(ckTogglePovRay(&s_), 0);
    ckFrameOptions(task_, bytes);
    // Of the four option bytes, byte 2 is the renderer's flag and byte 1 the canvas effect.
    EXPECT_EQ(bytes[2], 0);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_NE(gBoxes[0].find("2602"), std::string::npos) << boxes();

    const std::string fake = dir_.file("povray");
    {
        std::ofstream(fake) << "#!/bin/sh\nexit 0\n";
    }
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    b1SetConfigValue("POVRAY", 6, fake.data(), static_cast<int32_t>(fake.size()));
    EXPECT_EQ(ckTogglePovRay(&s_), 1);
    EXPECT_EQ(caption(), "工程表視点タスク編集");
    // Removed on purpose: switching on looks for the program, switching off must work even when it
    // has gone.
    std::filesystem::remove(fake);
    EXPECT_EQ(ckTogglePovRay(&s_), 0) << "off without looking";
    EXPECT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(ckToggleCanvasEffect(&s_), 1);
    ckFrameOptions(task_, bytes);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[3], 0);
    // The environment belongs to the process, so the old search path is put back for the tests
    // that follow.
    setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(TaskProps, TheWindowRefusesAnEndAtTheStartAndClosesOnARightClick)
{
    step([] {
        MyDateRecord start;
        ajwDateGetTime(control(196, 11, 1), &start);
        // Date and time of the start are copied to the end, which makes a task of no length. The
        // stored times must stay 100 and 200.
        ajwDateSetTime(control(196, 11, 3), &start);
        MyDateRecord time;
        ajwDateGetTime(control(196, 11, 2), &time);
        ajwDateSetTime(control(196, 11, 4), &time);
        // Raises the change event for the end time explicitly, so the window checks the new
        // values.
        myRaiseControlEvent(control(196, 11, 4), kEvDateChanged, 0, 0);
    });
    int32_t window = 0, event = 0;
    EXPECT_EQ(ckOSO(task_, 1, &window, &event), 1);
    EXPECT_EQ(data(task_)[0], 100);
    EXPECT_EQ(data(task_)[1], 200);
    EXPECT_NE(boxes().find("32"), std::string::npos) << boxes();
    int32_t open = 1;
    bxWindowOpenState(196, &open);
    EXPECT_EQ(open, 0);

    // The sound window: the repeat box pressed, then a right click ends it.
    const int32_t sounds = row("音声");
    const int32_t s = child(sounds, "音声1", {100, 200});
    int32_t height = 0;
    step([&] {
        int32_t x = 0, y = 0, w = 0;
        bxWindowRect(196, &x, &y, &w, &height);
        // Presses the repeat box of the sound pane, which stores "?" as long as no file is set.
        clickCell(196, 5, 3, 1, 1);
    });
    step([] {
        Hwnd canvas = nullptr;
        bxPaneHandle(196, 5, &canvas);
        headless::clickAt(canvas, MouseButton::Right, 200, 60);
    });
    // The second argument chooses the pane: 1 for viewpoints above, 3 for sounds here, and 4 for
    // lights further down.
    EXPECT_EQ(ckOSO(s, 3, &window, &event), 0);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(height, 150);
    char text[10] = {};
    int32_t length = 0;
    ckGetEntry(s, kCkEntrySoundFile, text, 9, &length);
    EXPECT_EQ(std::string(text, size_t(length)), "?");
}

namespace {

struct ScriptedPick {
    int32_t window, event, figure;
};
std::vector<ScriptedPick> gPicks;

int32_t scriptedPick(int32_t* window, int32_t* event, int32_t* keys, int32_t, int32_t* count)
{
    // With the script used up the picker reports window 0 and event 999, the same end of input
    // that the event reader gives.
    if (gPicks.empty()) {
        *window = 0, *event = 999, *count = 0;
        return 0;
    }
    const ScriptedPick p = gPicks.front();
    gPicks.erase(gPicks.begin());
    *window = p.window, *event = p.event;
    // A figure number of 0 means that nothing was hit; the count is then 0 and the key has no
    // meaning.
    keys[0] = p.figure;
    *count = p.figure != 0 ? 1 : 0;
    return 0;
}

int32_t storedShape(int32_t code, std::vector<double> words)
{
    std::vector<double> stream(1 + words.size());
    // Builds a figure stream as it is stored: code and word count packed into the first double,
    // then the words themselves.
    const int32_t header[2] = {code, static_cast<int32_t>(words.size())};
    std::memcpy(stream.data(), header, 8);
    std::copy(words.begin(), words.end(), stream.begin() + 1);
    int32_t f = 0, position = 0;
    EXPECT_EQ(a7WriteFigure(&f, stream.data(), static_cast<int32_t>(stream.size()), &position), 0);
    return f;
}

}  // namespace

TEST_F(TaskProps, TwoPickedFiguresGiveTheListAndAPointTakenTwiceIsRefused)
{
    ckSetFigurePicker(scriptedPick);
    const int32_t point = storedShape(2, {5000, 5000, 5000});
    const int32_t circle = storedShape(10, {2000, 0, 0, 0, 0, 0, 2000, 0, 0, 1});
    // The point for the eye, the point again (refused), a right press back
    // to the eye, the point, a hover on the circle, then a press on it.
    gPicks = {{-1, kEvLeftDown, point}, {-1, kEvLeftDown, point},   {-1, kEvRightDown, 0},
              {-1, kEvLeftDown, point}, {-1, kEvMouseMove, circle}, {-1, kEvLeftDown, circle}};
    double list[140] = {};
    int32_t window = 0, event = 0, words = 0;
    EXPECT_EQ(ckcv2l(&window, &event, list, 140, &words), 0);
    // 140 words are 20 viewpoints of seven words.
    EXPECT_EQ(words, 140);
    EXPECT_EQ(event, -1) << "the view's event is consumed";
    // Word 0 comes before the eye, so list[1] is the eye's x, taken from the picked point.
    EXPECT_EQ(list[1], 5000);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_NE(gBoxes[0].find("4102"), std::string::npos) << boxes();
    // An event of another window ends it without a list, left for the caller.
    gPicks = {{-1, kEvLeftDown, point}, {202, kEvLeftDown, 0}};
    EXPECT_EQ(ckcv2l(&window, &event, list, 140, &words), 0);
    // The point alone gives no list. The press in window 202 is left in window and event for the
    // caller to handle.
    EXPECT_EQ(words, 0);
    EXPECT_EQ(window, 202);
    EXPECT_EQ(event, kEvLeftDown);
    ckSetFigurePicker(nullptr);
}

// ---- the property window of a light task (196 with the light list) ----

class LightTaskProps : public TaskProps {
protected:
    void SetUp() override
    {
        TaskProps::SetUp();
        // The light table is shared by the process, so it is emptied before the default lights are
        // set up, and again in TearDown.
        kv::materials::resetLightTable();
        cjSetupLights();
        // Two spot lights after the default parallel one.
        for (int k = 0; k < 2; ++k) {
            double e[kLightRoom] = {};
            int32_t words = 0;
            ASSERT_EQ(cjNewLightElement(e, kLightRoom, &words), 0);
            e[23] = kv::db::intPair(2, 1);
            int32_t index = 0;
            // The next free index has to be asked for after each registration, since registering
            // the light takes it.
            cjNextLightIndex(&index);
            ASSERT_EQ(cjRegisterLight(index, e), 0);
        }
        ASSERT_EQ(kv::materials::lightTable().count, 3);
        // Replaces the viewpoint task of the base fixture by a task in the light row.
        task_ = child(row("光源"), "光源1", {100, 200});
    }
    void TearDown() override
    {
        bxCloseWindow(kLightList);
        kv::materials::resetLightTable();
        TaskProps::TearDown();
    }
    static int32_t figureOf(int32_t entry)
    {
        const LightTable& t = kv::materials::lightTable();
        // Entry 0 of the list is the ambient light, which has its own place in the table; the
        // others are shifted by one, so entry 2 is figures[1].
        return entry == 0 ? t.ambientFigure : t.figures[entry - 1];
    }
    static std::array<int32_t, 5> entryOf(int32_t element, int32_t task)
    {
        std::array<int32_t, 5> w{};
        // The words stay zero when the task has no entry, so a task word of 0 means that the entry
        // is gone.
        int32_t shown = 0;
        b4RangeFind(element, kCkRelFigure, task, &shown, w.data());
        return w;
    }
    // The light of list entry linked to the task with switching words 3, 4.
    int32_t link(int32_t entry, int32_t on, int32_t off) const
    {
        const int32_t figure = figureOf(entry), element = m_a4gokk(figure);
        const int32_t words[5] = {100, 200, on, off, task_};
        // A linked light needs both parts: the range entry on its element and the relation between
        // task and element.
        EXPECT_EQ(b4RangePut(element, kCkRelFigure, words, figure, 0), 0);
        m_a4l(task_, kCkRelElements, element, kCkRelTasks);
        return element;
    }
    static std::string cell(int32_t f, int32_t row)
    {
        char text[32] = {};
        // Rows count from 1 in the window's cells but from 0 in this call.
        const int32_t length = ckLightCellText(row - 1, f, text, sizeof text);
        return std::string(text, size_t(length));
    }
    static void closeDialog()
    {
        Hwnd frame = nullptr;
        bxWindowHandle(196, &frame);
        postMessage(frame, WM_CLOSE, 0, 0);
    }
    static void rightClick(int32_t n, int32_t p)
    {
        Hwnd canvas = nullptr;
        bxPaneHandle(n, p, &canvas);
        headless::clickAt(canvas, MouseButton::Right, 40, 90);
    }
    static std::vector<int32_t> linksOf(int32_t record, int32_t relation)
    {
        std::vector<int32_t> out(100);
        int32_t n = 0, cursor = 0;
        m_a4sf(record, relation, out.data(), 100, &n, &cursor);
        out.resize(static_cast<size_t>(std::max(n, 0)));
        return out;
    }
};

TEST_F(LightTaskProps, MarkedLightsAreLinkedByOneClickInOneStepTheAmbientOneFromTime0)
{
    std::vector<std::string> shown;
    int32_t unlinked = -1, after = -1;
    step([&] {
        // With a list entry given and -1 as the row, the mark goes to the light list; the next
        // test marks the task's rows the other way round.
        ckLightMark(1, 0, 0, -1);  // the ambient light
        ckLightMark(1, 0, 2, -1);  // the first spot light
        unlinked = ckLightUnlinked();
        clickCell(196, 7, 1, 1, 1);
    });
    step([&] {
        after = ckLightUnlinked();
        for (int32_t r = 1; r <= 2; ++r)
            for (int32_t f = 1; f <= 3; ++f) shown.push_back(cell(f, r));
        // A press on the ambient light's start opens no choice.
        clickCell(196, 7, 2, 1, 1);
    });
    step(closeDialog);
    int32_t window = 0, event = 0;
    EXPECT_EQ(ckOSO(task_, 4, &window, &event), 0);
    // 1 although two marked lights are not linked yet, so the value is a yes or no and not a
    // count.
    EXPECT_EQ(unlinked, 1);
    EXPECT_EQ(after, 0) << "both are rows now";
    const int32_t ambient = m_a4gokk(figureOf(0)), spot = m_a4gokk(figureOf(2));
    EXPECT_EQ(linksOf(task_, kCkRelElements), (std::vector<int32_t>{ambient, spot}));
    // The ambient light is entered with shown-from 0, while the spot light beside it starts at the
    // task's start, 100.
    EXPECT_EQ(entryOf(ambient, task_), (std::array<int32_t, 5>{100, 200, 0, 0, task_}));
    EXPECT_EQ(entryOf(spot, task_), (std::array<int32_t, 5>{100, 200, 100, 0, task_}));
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0], "環境");
    EXPECT_EQ(shown[1], "") << "no switching for the ambient light";
    EXPECT_EQ(shown[2], "");
    EXPECT_EQ(shown[3], "  2 ｽﾎﾟｯﾄ");
    EXPECT_EQ(shown[4], " ○ ");
    EXPECT_EQ(shown[5], "なし");
    // The caption belongs to the one step that holds both links, which the step back below removes
    // together.
    EXPECT_EQ(caption(), "工程表光源タスクプロパティ");
    undo_back(1);
    EXPECT_TRUE(linksOf(task_, kCkRelElements).empty()) << "the links of one click are one step";
    int32_t open = 1;
    bxWindowOpenState(kLightList, &open);
    EXPECT_EQ(open, 0) << "the light list closes with the window";
}

TEST_F(LightTaskProps, AChoiceOnOneSelectedRowSwitchesEveryOneAndTheEditsOfAnOpeningUndoAsOne)
{
    // Three starting points: the first light switches on at the end, the second at the start, the
    // third in between at 150.
    const int32_t a = link(1, 200, 0), b = link(2, 100, 0), c = link(3, 150, 0);
    step([] {
        // The rows are selected together, so a choice made in one row's cell applies to all three.
        for (int32_t i = 0; i < 3; ++i) ckLightMark(1, 0, -1, i);
        clickCell(196, 7, 3, 1, 1);  // the end of the first row, " ○ " there
    });
    step([] { headless::keyPress(VK_DOWN); });  // " × "
    std::array<int32_t, 5> ea{}, eb{}, ec{};
    step([&] {
        // Taken between the edits, while the dialog is still open; the later choices overwrite
        // these words.
        ea = entryOf(a, task_), eb = entryOf(b, task_), ec = entryOf(c, task_);
        clickCell(196, 7, 2, 3, 1);  // the start of the third row: "なし"
    });
    step([] { headless::keyPress(VK_DOWN); });  // " ○ "
    step([] { clickCell(196, 7, 3, 2, 1); });   // the end again, " × " now
    step([] { headless::keyPress(VK_UP); });    // " ○ "
    step(closeDialog);
    int32_t window = 0, event = 0;
    EXPECT_EQ(ckOSO(task_, 4, &window, &event), 0);
    // Word 4 the end on each row, word 3 cleared only where it was the end.
    EXPECT_EQ(ea, (std::array<int32_t, 5>{100, 200, 0, 200, task_}));
    EXPECT_EQ(eb, (std::array<int32_t, 5>{100, 200, 100, 200, task_}));
    EXPECT_EQ(ec, (std::array<int32_t, 5>{100, 200, 150, 200, task_}));
    // Traced for the first row: {0, 200} after the first choice, {100, 200} after switching on at
    // the start, and {200, 0} after the last, which writes the end into word 3 and clears word 4.
    EXPECT_EQ(entryOf(a, task_), (std::array<int32_t, 5>{100, 200, 200, 0, task_}));
    EXPECT_EQ(entryOf(c, task_), (std::array<int32_t, 5>{100, 200, 200, 0, task_}));
    undo_back(1);
    EXPECT_EQ(entryOf(a, task_), (std::array<int32_t, 5>{100, 200, 200, 0, task_})) << "three edits, one step";
    // The first row ended with the words it started with, so the second and third rows are what
    // prove the step back: they return to 100 and 150.
    EXPECT_EQ(entryOf(b, task_), (std::array<int32_t, 5>{100, 200, 100, 0, task_}));
    EXPECT_EQ(entryOf(c, task_), (std::array<int32_t, 5>{100, 200, 150, 0, task_}));
}

TEST_F(LightTaskProps, DeleteUnlinksTheSelectedRowsAndARightPressWithNothingMarkedLeaves)
{
    const int32_t a = link(2, 100, 0), b = link(3, 100, 0);
    step([] { clickCell(196, 7, 1, 2, 1); });  // the second row alone
    step([] {
        Hwnd frame = nullptr;
        bxWindowHandle(196, &frame);
        setFocus(frame);
        headless::keyPress(VK_DELETE);
    });
    // No row is marked after the delete. With a mark left, a right press would only clear it.
    step([] { rightClick(196, 7); });  // clears nothing: leaves
    int32_t window = 0, event = 0;
    EXPECT_EQ(ckOSO(task_, 4, &window, &event), 0);
    EXPECT_EQ(linksOf(task_, kCkRelElements), std::vector<int32_t>{a});
    EXPECT_EQ(entryOf(b, task_)[4], 0) << "its entry goes";
    int32_t open = 1;
    bxWindowOpenState(196, &open);
    EXPECT_EQ(open, 0);
}

TEST_F(LightTaskProps, TheLightOptionWindowStoresWhatWasSetWhenEnterEndsIt)
{
    const int32_t element = link(2, 100, 0);
    step([] {
        // The values are only set here; the Return key in the next step ends the window and stores
        // them.
        ajwUpDownSetPos(control(kCkLightOptionWindow, 1, 26), 90);  // the total turn
        ajwUpDownSetPos(control(kCkLightOptionWindow, 4, 21), 40);  // the intensity at the start
    });
    step([] {
        Hwnd frame = nullptr;
        bxWindowHandle(kCkLightOptionWindow, &frame);
        setFocus(frame);
        headless::keyPress(VK_RETURN);
    });
    int32_t window = 0, event = 0, count = 0, keys[20] = {};
    double point[3] = {};
    EXPECT_EQ(ckLightOptionDialog(task_, element, &window, &event, point, keys, 20, &count), 0);
    const int32_t written = ckTaskFigure(task_, element);
    ASSERT_NE(written, figureOf(2)) << "the plain light is wrapped";
    ckLightOptionParams p;
    ASSERT_EQ(ckGetLightOption(written, &p), 0);
    EXPECT_FLOAT_EQ(p.turn, 90);
    // The control holds percent and the element a fraction: 40 is stored as 0.4.
    EXPECT_FLOAT_EQ(p.intensity[0], 0.4f);
    EXPECT_EQ(caption(), "工程表光源タスクプロパティ");
    int32_t open = 1;
    bxWindowOpenState(kCkLightOptionWindow, &open);
    EXPECT_EQ(open, 0);
}
