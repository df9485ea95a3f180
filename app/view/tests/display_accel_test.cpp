// The OpenGL acceleration panel driven by recorded input.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "view/displayhooks.h"
#include "view/memlimits.h"
#include "view/services.h"
#include "window/glformat.h"

namespace display_accel_test {

// One step of the script. {282, 1, 2, 1} is event 1 in the panel, whose number is 282, at row 2,
// column 1; any other window number stands for input outside the panel.
struct Input {
    int32_t window, event, row, column;
};

struct Seen {
    std::deque<Input> input;
    // pointInput moves the front of the queue here and panelEventCell reads the cell from it, so a
    // cell always belongs to the event delivered last.
    Input last{};
    int32_t flags = 1, openStatus = 0;
    std::vector<int32_t> saved, messages;
    std::vector<std::string> cells;
    int32_t warnings = 0, closes = 0;
};
Seen& seen()
{
    static Seen s;
    return s;
}

class AccelPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The panel's caption goes through the toolkit, which works in the
        // program's work buffer.
        m_adinit();
        seen() = Seen{};
        // The panel remembers its setting from one run to the next, so it is reset along with the
        // record.
        kvview::accelPanelReset();
        ViewServices s{};
        s.panelOpen = [](int32_t sub) -> int32_t {
            EXPECT_EQ(sub, 282);
            return seen().openStatus;
        };
        s.panelClose = [](int32_t) { ++seen().closes; };
        s.panelCell = [](int32_t, int32_t, int32_t, int32_t, int32_t column, int32_t swapped, const char*, int32_t) {
            // Only cells drawn as pressed are kept, so the list shows the order in which the
            // choice moved between columns.
            if (swapped) seen().cells.push_back("pressed " + std::to_string(column));
        };
        s.pointInput = [](int32_t* w, int32_t* e, double*) -> int32_t {
            // A script that has run out yields window 0 with event 999, since front() must not be
            // called on an empty deque.
            if (seen().input.empty()) return *w = 0, *e = 999, 0;
            seen().last = seen().input.front();
            seen().input.pop_front();
            *w = seen().last.window;
            *e = seen().last.event;
            return 0;
        };
        s.panelEventCell = [](int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column) {
            *sub = seen().last.window;
            *pane = *field = 1;
            *row = seen().last.row;
            *column = seen().last.column;
        };
        s.drawFlags = [] { return seen().flags; };
        kv::view::WarningHooks warnings{};
        warnings.warningBox = [](const char*, int32_t) { ++seen().warnings; };
        s.messageBox = [](int32_t n) { seen().messages.push_back(n); };
        s.saveDisplaySettings = [](int32_t mask) -> int32_t {
            // Mask and setting are packed into one number at the moment of the write: mask 2 with
            // setting 2 gives 22. A setting changed only for the duration of the save would not
            // show afterwards.
            seen().saved.push_back(mask * 10 + ajwGetPixelFormatFlags() % 10);
            return 0;
        };
        kv::view::setWarningHooks(&warnings);
        awSetViewServices(&s);
        // The setting lives in the pixel format's flags: tens kept, units 0.
        pixelFlags = ajwGetPixelFormatFlags();
        // Flags of 4 become 4 - 4 + 30 = 30. The 3 in the tens lets a test see whether the panel
        // disturbs the other digits.
        ajwSetPixelFormatFlags(pixelFlags - pixelFlags % 10 + 30);
    }
    void TearDown() override
    {
        ajwSetPixelFormatFlags(pixelFlags);
        awSetViewServices(nullptr);
        kv::view::setWarningHooks(nullptr);
    }
    int32_t pixelFlags = 0;
};

TEST_F(AccelPanel, SwitchingOnWarnsOnceAndWritesTheFileLine)
{
    seen().flags = 1;
    ajwSetPixelFormatFlags(ajwGetPixelFormatFlags() - ajwGetPixelFormatFlags() % 10 + 1);
    // The first press moves the choice from column 2 to column 1 and warns. The second repeats it,
    // with no new warning or redraw, and the press in row 2 ends the panel and saves.
    seen().input = {{282, 1, 1, 1}, {282, 1, 1, 1}, {282, 1, 2, 1}};
    int32_t win = 0, event = 0;
    ASSERT_EQ(aoAccelPanel(&win, &event), 0);
    EXPECT_EQ(seen().warnings, 1);
    EXPECT_EQ(seen().cells, (std::vector<std::string>{"pressed 2", "pressed 1"}));
    EXPECT_EQ(seen().saved, (std::vector<int32_t>{22}));   // mask 2 written with the setting 2
    EXPECT_EQ(ajwGetPixelFormatFlags() % 10, 1) << "the running renderer keeps its mode";
    EXPECT_EQ(ajwGetPixelFormatFlags() / 10 % 10, 3) << "the other flags stay";
    EXPECT_EQ(seen().messages, (std::vector<int32_t>{34}));
    EXPECT_EQ(seen().closes, 1);

    // The panel remembers what it saved: closing it unchanged writes nothing.
    seen().saved.clear();
    seen().messages.clear();
    // There is no accelPanelReset before this second run, because the remembered choice is what it
    // tests. Event 15 closes the panel and comes back as -1.
    seen().input = {{282, 15, 0, 0}};
    ASSERT_EQ(aoAccelPanel(&win, &event), 0);
    EXPECT_EQ(event, -1);
    EXPECT_TRUE(seen().saved.empty());
    EXPECT_TRUE(seen().messages.empty());
}

TEST_F(AccelPanel, OtherWindowsEndItAndFailuresSaveNothing)
{
    seen().flags = 2;
    // The window 0 event is passed over, column 2 changes the choice without a warning, and the
    // event in window 5 ends the panel. That last event is handed back to the caller, and the
    // change is still saved.
    seen().input = {{0, 1, 0, 0}, {282, 1, 1, 2}, {5, 1, 0, 0}};
    int32_t win = 0, event = 0;
    ASSERT_EQ(aoAccelPanel(&win, &event), 0);
    EXPECT_EQ(win, 5);
    EXPECT_EQ(event, 1);
    EXPECT_EQ(seen().warnings, 0);
    EXPECT_EQ(seen().saved.size(), 1u);
    EXPECT_EQ(seen().messages, (std::vector<int32_t>{34})) << "the renderer runs accelerated until the next start";

    // The choice saved by the run above is forgotten here, so the refused opening starts from a
    // clean state.
    kvview::accelPanelReset();
    seen() = Seen{};
    seen().openStatus = 1;
    azerr = 0;
    EXPECT_EQ(aoAccelPanel(&win, &event), 1);
    EXPECT_TRUE(seen().saved.empty());
}

}  // namespace display_accel_test
