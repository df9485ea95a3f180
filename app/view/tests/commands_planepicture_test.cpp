// The work-plane panel (sub-window 83) of the shipped window database drawn
// over a window with its YZ plane and its grid shown at span 1/2, against a
// reference picture.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "forms/cells.h"
#include "forms/messages.h"
#include "forms/plainfigures.h"
#include "forms/events.h"
#include "forms/install.h"
#include "forms/keyin.h"
#include "forms/numpad.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/pool.h"
#include "forms/services.h"
#include "kvtest/reference.h"
#include "panel_picture_fixture.h"
#include "kvtest/scratchdb.h"
#include "kvtest/viewevents.h"
#include "kvtest/viewwindow.h"
#include "kvui/headless.h"
#include "view/hooks.h"
#include "view/planemenu.h"
#include "view/planeorigin.h"
#include "view/table.h"
#include "view/workplane.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/services.h"

namespace viewplanepicture_test {

using kv::view::table;

// The range dialog's steps: each wait runs the next and answers its event.
std::deque<std::function<std::pair<int32_t, int32_t>()>> gSteps;
// The error sink is a lambda without captures, so the codes are collected in a global; SetUp
// empties it for each test.
std::vector<int32_t> gErrors;

// Reads a field of the range dialog, sub-window 80. Panes 2 to 6 are the smallest x, smallest y,
// largest x, largest y and the pitch. The fields can be read only while the dialog is open, so
// this is called from inside a step.
std::string fieldText(int32_t pane)
{
    char text[64] = {};
    int32_t length = 0;
    bxGetControlText(80, pane, 1, text, 64, &length);
    return std::string(text, static_cast<size_t>(length));
}
// Replaces the whole text of a field at once, without key presses, so no character is checked
// before the dialog reads the field.
void typeInto(int32_t pane, const std::string& text)
{
    bxSetFieldText(80, pane, 1, text.data(), static_cast<int32_t>(text.size()), 10);
}
// Gives the pane with the focus, or 0 if nothing has it or it lies in another sub-window; 0 is not
// a pane of the fields tested here.
int32_t focused()
{
    int32_t n = 0, p = 0, f = 0;
    return bxFocusField(&n, &p, &f) == 0 && n == 80 ? p : 0;
}

class PlanePicture : public panel_picture::Panels {
protected:
    PlanePicture() : Panels(83) {}
};

// Runs the range dialog with its real fields and scripts just the waiting for events. The steps
// act as the user while bweri waits, which is the time when the panel exists.
class RangeDialog : public PlanePicture {
protected:
    void SetUp() override
    {
        PlanePicture::SetUp();
        gSteps.clear();
        gErrors.clear();
        ViewServices s = awViewServices();
        // With no steps left this answers source 0 with code 3, which the dialog takes as a
        // cancel, so a test whose script is too short ends instead of waiting for good.
        s.readEvent = [](int32_t* source, int32_t* code) {
            *source = 0;
            *code = 3;
            if (gSteps.empty()) return;
            // The step is copied and removed before it runs, so the function object stays alive
            // during the call and the queue already stands at the next step.
            const auto step = gSteps.front();
            gSteps.pop_front();
            std::tie(*source, *code) = step();
        };
        azmSetErrorSink([](const char*, int32_t code, int32_t) { gErrors.push_back(code); });
        awSetViewServices(&s);
        ASSERT_EQ(fake(1, 3, 1), 1);
        table().viewOptions[0][1] = 3;
        awCurWin = 1;
    }
    void TearDown() override
    {
        awCurWin = 0;
        PlanePicture::TearDown();
    }
    // For tests that need the status and the event. The window number the dialog may change is
    // dropped here.
    static int32_t run(int32_t* event)
    {
        int32_t w = 1;
        *event = 0;
        return bweri(100, 200, &w, event);
    }
};

TEST_F(RangeDialog, ShowsTheStoredValuesTimesTheScaleFactor)
{
    // The stored range of -24000 to 24000 and the pitch of 2000 must appear halved, as -12000.0,
    // 12000.0 and 1000.0.
    table().drawScale[0] = 0.5;
    std::vector<std::string> shown;
    gSteps.push_back([&] {
        for (int32_t p = 2; p <= 6; ++p) shown.push_back(fieldText(p));
        return std::pair<int32_t, int32_t>{0, 3};
    });
    int32_t event = 0;
    EXPECT_EQ(run(&event), 0);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(shown, (std::vector<std::string>{"-12000.0", "-12000.0", "12000.0", "12000.0", "1000.0"}));
    EXPECT_DOUBLE_EQ(table().gridPitch[0], 2000);  // cancelled: nothing stored
}

TEST_F(RangeDialog, RefusesBadFieldsAndStoresTheRoundedRange)
{
    const auto enter = [] { return std::pair<int32_t, int32_t>{80, 300}; };
    // The focus is noted at the start of the following step, because the dialog moves it to the
    // refused field after the step that confirmed the entries has returned.
    std::vector<int32_t> focus;
    std::vector<std::string> after;
    // The refusals in turn: "12x" is no number (4002, pane 2); pitch 0 is not allowed (4016, pane
    // 6); with pitch 2000 the x range 100 to 1900 rounds inward to 2000 and 0, which is empty
    // (4016, pane 2). The last entry rounds 2500 up to 4000 and 24500 down to 24000 and is stored.
    gSteps = {
        [] { typeInto(2, "12x"); return std::pair<int32_t, int32_t>{80, 300}; },
        [&] { focus.push_back(focused()); typeInto(2, "2500"); typeInto(6, "0"); return enter(); },
        [&] { focus.push_back(focused()); typeInto(6, "2000"); typeInto(4, "1900"); typeInto(2, "100"); return enter(); },
        [&] {
            focus.push_back(focused());
            for (int32_t p = 2; p <= 6; ++p) after.push_back(fieldText(p));
            typeInto(2, "2500");
            typeInto(4, "24500");
            return enter();
        },
    };
    int32_t event = 0;
    EXPECT_EQ(run(&event), 0);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(gErrors, (std::vector<int32_t>{4002, 4016, 4016}));
    EXPECT_EQ(focus, (std::vector<int32_t>{2, 6, 2}));
    // The empty range is refused with its rounded values left in the fields.
    EXPECT_EQ(after, (std::vector<std::string>{"2000.0", "-24000.0", "0.0", "24000.0", "2000.0"}));
    EXPECT_DOUBLE_EQ(table().gridXMin[0], 4000);
    EXPECT_DOUBLE_EQ(table().gridXMax[0], 24000);
    EXPECT_DOUBLE_EQ(table().gridYMin[0], -24000);
}

TEST_F(RangeDialog, TabGoesRoundTheFields)
{
    std::vector<int32_t> focus;
    const auto tab = [] {
        // The dialog learns which key was pressed from the event state and not from the event
        // code, so 9, the tab character, has to be set before the event is returned.
        myEventState().value = 9;
        return std::pair<int32_t, int32_t>{80, 307};
    };
    // The dialog opens with pane 2 focused. From pane 5 a Tab leads to 6, and from 6, the last
    // field, round to 2 again.
    gSteps = {
        [&] { focus.push_back(focused()); bxFocusControl(80, 5, 1, 1); return tab(); },
        [&] { focus.push_back(focused()); return tab(); },
        [&] { focus.push_back(focused()); return std::pair<int32_t, int32_t>{0, 3}; },
    };
    int32_t event = 0;
    EXPECT_EQ(run(&event), 0);
    EXPECT_EQ(focus, (std::vector<int32_t>{2, 6, 2}));
}

TEST_F(RangeDialog, EndOfInputAndOtherPanels)
{
    gSteps = {[] { return std::pair<int32_t, int32_t>{0, 999}; }};
    int32_t event = 0;
    EXPECT_EQ(run(&event), 1);
    EXPECT_EQ(event, 999);
    gSteps = {[] { return std::pair<int32_t, int32_t>{90, 1}; }};
    int32_t w = 1;
    // Called directly because the number of the other sub-window comes back through w. Status 2
    // with w and the event filled in lets the caller handle that press itself.
    EXPECT_EQ(bweri(100, 200, &w, &event), 2);
    EXPECT_EQ(w, 90);
    EXPECT_EQ(event, 1);
    int32_t state = 0;
    // Both ways out have to close the panel and release the busy flag.
    bxWindowOpenState(80, &state);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(viewBusy, 0);
}

// The origin panel's cells typed into: the steps run whenever the toolkit waits.
class OriginEntry : public RangeDialog {
protected:
    // Static because the hooks that read it cannot capture the fixture; SetUp clears it, since it
    // outlives a test.
    static inline std::deque<std::array<int32_t, 7>> picks;  // source, event, cell (5)
    std::deque<std::function<void()>> typing;
    void SetUp() override
    {
        RangeDialog::SetUp();
        picks.clear();
        ViewServices s = awViewServices();
        kv::view::PanelHooks panels = kv::view::panelHooks();
        // Looks at the front pick without removing it; the pick is removed when its cell is asked
        // for. Every scripted pick must therefore be one whose cell the panel reads, otherwise it
        // would be delivered again.
        s.pointSnap = [](int32_t* source, int32_t* event, double*) -> int32_t {
            *source = 0;
            *event = 999;
            if (!picks.empty()) {
                *source = picks.front()[0];
                *event = picks.front()[1];
            }
            return 0;
        };
        panels.panelEventCell = [](int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column) {
            const auto p = picks.front();
            picks.pop_front();
            *sub = p[2], *pane = p[3], *field = p[4], *row = p[5], *column = p[6];
        };
        awSetViewServices(&s);
        kv::view::setPanelHooks(&panels);
        bxNumPadSwitch = 0;  // no number pad beside the cell
        // Called while the toolkit has nothing to do. Each call runs one step and returns true,
        // and false means that no typing is left. The step leaves the queue before it runs, so a
        // nested wait goes on with the next one.
        kvui::headless::setIdleHandler([this] {
            if (typing.empty()) return false;
            const auto step = typing.front();
            typing.pop_front();
            step();
            return true;
        });
    }
    void TearDown() override
    {
        // The handler holds a pointer to this fixture, so it has to go before the fixture does.
        kvui::headless::setIdleHandler({});
        bxNumPadSwitch = 1;
        RangeDialog::TearDown();
    }
    void type(std::u16string text) { typing.push_back([text] { kvui::headless::typeText(text); }); }
    void key(int vk) { typing.push_back([vk] { kvui::headless::keyPress(vk); }); }
};

TEST_F(OriginEntry, TabRunsFromZToThePitchAndOnToX)
{
    // The first pick opens the z cell, row 3 of field 3; the second is OK. The pitch and x cells
    // get no pick of their own, so they can be reached only by Tab.
    picks = {{82, 1, 82, 1, 3, 3, 1}, {82, 1, 82, 1, 1, 1, 1}};
    // z, then the pitch, then x, each replacing the cell's text.
    for (const char16_t* text : {u"7", u"500", u"100"}) {
        // Twelve backspaces empty the cell one key at a time; a longer text would leave a rest in
        // front of the new digits.
        for (int k = 0; k < 12; ++k) key(8);
        type(text);
        // The test on the first character singles out "100", the last text, which is ended with
        // Enter (13). The others are ended with Tab (9) and move on to the next cell.
        key(text[0] == u'1' ? 13 : 9);
    }
    int32_t window = 0, event = 0;
    EXPECT_EQ(bwjspr(&window, &event), 0);
    EXPECT_EQ(event, -1);
    EXPECT_DOUBLE_EQ(awCommonPlane[2], 7);
    EXPECT_DOUBLE_EQ(awCommonPlane[0], 100);
    EXPECT_DOUBLE_EQ(table().gridPitch[0], 500);
    EXPECT_TRUE(gErrors.empty());
}

TEST_F(PlanePicture, PanelShowsTheWindowsPlaneAndSpan)
{
    ASSERT_EQ(fake(1, 3, 6), 1);
    auto& t = table();
    t.viewOptions[0][1] = 3;
    // State 1 with axis 2 is a YZ plane of the window's own, and span 2 is the half pitch. These
    // values and the grid item decide which cells the panel draws highlighted, so they must be set
    // before the menu opens.
    t.workPlaneState[0] = 1;
    t.workPlaneAxis[0] = 2;
    t.gridSpan[0] = 2;
    t.gridItems[0][11] = 7;  // the main grid on screen
    int32_t w = 1, event = 0;
    double point[3] = {};
    EXPECT_EQ(awWorkPlaneMenu(&w, &event, point), 0);
    EXPECT_EQ(event, -1);
    // The picture is taken while the panel is up. Both checks are fatal, since a comparison
    // without a real picture would say nothing.
    ASSERT_TRUE(panel_picture::shot().taken);
    ASSERT_GT(panel_picture::shot().picture.width, 1);
    EXPECT_TRUE(kvtest::matchesReference(panel_picture::shot().picture, KV_TEST_DATA "/work-plane-panel.png", 2, 0));
    int32_t state = 0;
    bxWindowOpenState(83, &state);
    EXPECT_EQ(state, 0);
}

}  // namespace viewplanepicture_test
