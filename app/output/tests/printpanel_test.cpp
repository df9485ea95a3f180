// The print panel (sub-window 166) from the shipped window database, driven
// headless: OK keeps what it shows for the next job and the session's
// keys, Cancel keeps nothing, and the printer combo lists the spooler's
// destinations, default first, for printing only.
#ifdef KV_WINDOWS_SHIPPED
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../ui/forms/tests/toolkit_fixture.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "kvsys/printing.h"
#include "kvtest/shippedwindows.h"
#include "kvui/headless.h"
#include "output/printcmd.h"
#include "output/printsettings.h"
#include "shell/config.h"
#include "window/controls.h"
#include "window/frames.h"

namespace printpanel_test {

using kv::output::PrintChoice;

constexpr int32_t kPanel = 166;

// The handle is looked up afresh at each call, so ask only while the panel is open. The call's
// result is dropped; h starts null, so a lookup that sets nothing gives back null.
kvui::Hwnd control(int32_t f)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(kPanel, 3, f, &h);
    return h;
}

// Starts at -1, so a combo that reports nothing can't pass for its first entry, 0.
int32_t selection(int32_t f)
{
    int32_t at = -1;
    myComboGetSel(control(f), &at);
    return at;
}

// Reads a configuration key back as text. The limit passed is one less than the zeroed buffer, and
// the string is cut to the length reported, which stays 0 if the call sets none.
std::string key(const char* name)
{
    char text[261] = {};
    int32_t length = 0;
    system_file_path(name, static_cast<int32_t>(std::strlen(name)), text, 260, &length);
    return std::string(text, static_cast<size_t>(length));
}

// Each test queues its steps first and then calls brPrintPanel, which returns only when the panel
// is done. The idle handler runs the queued steps while the panel waits for events, so a step sees
// the live controls.
class Panel : public kvforms_test::ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // A fatal assertion inside open would only leave open itself; the wrapper makes SetUp stop
        // as well.
        ASSERT_NO_FATAL_FAILURE(windows.open(dbs.dir(), KV_WINDOWS_SHIPPED));
        myCreateFrame(&main, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
        ASSERT_NE(main, nullptr);
        kvui::showWindow(main, kvui::SW_SHOWNORMAL);
        kvui::headless::setIdleHandler([this] { return kvtest::runNextStep(steps); });
        // Empty waits are repeated at most 200 times. After that window 0 and code 999 are handed
        // back, so a panel that gets no event can't hold the test in this loop for ever.
        kv::output::printCommandHooks().event = [](int32_t* window, int32_t* code) {
            for (int i = 0; i < 200; ++i) {
                bxWaitEvent(window, code);
                if (*code != kEvNone) return;
            }
            *window = 0;
            *code = 999;
        };
        // The table is emptied before the settings are reloaded from it, so each test starts from
        // the defaults and not from keys an earlier test stored.
        b1ResetConfigTable();
        brReloadPrintSettings();
        kvsys::setPrinterDestinationsSource([] { return kvsys::PrinterDestinations{{"lab", "office"}, "lab"}; });
    }
    void TearDown() override
    {
        kvsys::setPrinterDestinationsSource({});
        kv::output::resetPrintCommandHooks();
        // The handler captures this fixture, so it must be gone before the fixture is.
        kvui::headless::setIdleHandler({});
        windows.close();
        b1ResetConfigTable();
        brReloadPrintSettings();
        ToolkitTest::TearDown();
    }
    // A click on column 1 (OK) or 2 (Cancel) of the button row.
    void button(int32_t column)
    {
        // The column is captured by value, because the step runs after button() has returned. The
        // cell's rectangle is also asked for only then, when the panel is open, and the click
        // lands on its middle.
        steps.push_back([column] {
            kvui::Hwnd canvas = nullptr;
            int32_t l = 0, t = 0, r = 0, b = 0;
            bxCellRectChecked(kPanel, 1, 1, 1, column, &canvas, &l, &t, &r, &b, nullptr);
            ASSERT_NE(canvas, nullptr);
            kvui::headless::clickAt(canvas, kvui::MouseButton::Left, (l + r) / 2, (t + b) / 2);
        });
    }

    kvui::Hwnd main = nullptr;
    kvtest::ScriptedSteps steps;
    kvtest::ShippedWindows windows;
};

TEST_F(Panel, OkKeepsWhatItShowsForTheNextJobAndTheSessionsKeys)
{
    PrintChoice choice;
    bool printerEnabled = true;
    // Locals are captured by reference, which holds because the step runs inside the brPrintPanel
    // call below. It must be queued before the click that closes the panel.
    steps.push_back([&] {
        printerEnabled = kvui::isWindowEnabled(control(1));
        // A4 portrait, 150 dpi, grey, no white paper.
        myComboSetSel(control(2), 4);
        myButtonSetCheck(control(3), 1);
        myButtonSetCheck(control(4), 0);
        // The resolution is kept as a value, not as a position: entry 0 comes back as 150. Paper
        // and colour keep the entry's own number, 4 and 2.
        myComboSetSel(control(5), 0);
        myComboSetSel(control(6), 2);
        myButtonSetCheck(control(7), 0);
    });
    button(1);
    EXPECT_TRUE(kv::output::brPrintPanel(false, &choice));
    EXPECT_FALSE(printerEnabled);  // the PDF command has no printer
    const BrPrintSettings& s = *brPrintSettings();
    EXPECT_EQ(s.brPaperIndex, 4);
    EXPECT_EQ(s.brPaperOrientation, 1);
    EXPECT_EQ(s.brPdfDpi, 150);
    EXPECT_EQ(s.brColourMode, 2);
    EXPECT_EQ(s.brWhitePaper, 0);
    EXPECT_EQ(key("PDFPAPER"), "4");
    EXPECT_EQ(key("PDFORIENT"), "1");
    EXPECT_EQ(key("PDFDPI"), "150");
    EXPECT_EQ(key("PRINTCOLOR"), "2");
    EXPECT_EQ(key("PRINTWHITE"), "0");
    // Settings read again from the keys come back the same.
    brReloadPrintSettings();
    EXPECT_EQ(brPrintSettings()->brPaperIndex, 4);
    EXPECT_EQ(brPrintSettings()->brPdfDpi, 150);

    // The next opening shows them; Cancel leaves them.
    std::vector<int32_t> shown;
    int32_t portrait = -1, white = -1;
    steps.push_back([&] {
        shown = {selection(2), selection(5), selection(6)};
        myButtonGetCheck(control(3), &portrait);
        myButtonGetCheck(control(7), &white);
        // A change made just before Cancel: paper 10 must reach neither the settings nor the key,
        // which both stay at 4.
        myComboSetSel(control(2), 10);
    });
    button(2);
    EXPECT_FALSE(kv::output::brPrintPanel(false, &choice));
    EXPECT_EQ(shown, (std::vector<int32_t>{4, 0, 2}));
    EXPECT_EQ(portrait, 1);
    EXPECT_EQ(white, 0);
    EXPECT_EQ(brPrintSettings()->brPaperIndex, 4);
    EXPECT_EQ(key("PDFPAPER"), "4");
}

TEST_F(Panel, ThePrinterComboListsTheSpoolersDestinationsDefaultFirst)
{
    PrintChoice choice;
    // The destination goes both ways: "lab" goes in and is found selected as entry 0, then
    // choosing entry 1 brings "office" out.
    choice.destination = "lab";
    std::vector<std::string> listed;
    int32_t chosen = -1;
    bool enabled = false;
    steps.push_back([&] {
        kvui::Hwnd combo = control(1);
        enabled = kvui::isWindowEnabled(combo);
        for (int32_t i = 0; i < myComboCount(combo); ++i) {
            char text[64] = {};
            int32_t length = 0;
            myComboGetText(combo, i, text, sizeof text, &length);
            listed.emplace_back(text);
        }
        // Read before the next line moves the selection, or it would give 1 instead of the entry
        // the panel opened with.
        chosen = selection(1);
        myComboSetSel(combo, 1);
    });
    button(1);
    EXPECT_TRUE(kv::output::brPrintPanel(true, &choice));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(listed, (std::vector<std::string>{"lab", "office"}));
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(choice.destination, "office");
    // The defaults are kept as they were (A3 landscape, 300 dpi).
    EXPECT_EQ(brPrintSettings()->brPaperIndex, 3);
    EXPECT_EQ(brPrintSettings()->brPaperOrientation, 2);
    EXPECT_EQ(brPrintSettings()->brPdfDpi, 300);
}

}  // namespace printpanel_test
#endif
