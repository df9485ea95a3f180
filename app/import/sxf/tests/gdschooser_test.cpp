// The GDSII structure chooser on the shipped sub-window 180, driven by
// clicks that the idle handler gives while it waits, and the names of its
// rows from the listing of a gdspy library.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "../../../ui/forms/tests/toolkit_fixture.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "hlwaz/status.h"
#include "kvtest/shippedwindows.h"
#include "kvui/headless.h"
#include "kvui/scrollbar.h"
#include "sxf/gdsimport.h"
#include "sxf/gdsread.h"
#include "window/events.h"
#include "window/frames.h"

namespace {

// The number and value of each message sent, in order. The sink and the wait callback capture
// nothing, so what they record lives at namespace level.
std::vector<std::pair<int32_t, int32_t>> g_messages;
// Scroll codes given as events of the list's bar before the scripted
// clicks, and the bar's position seen at each wait after the first.
std::vector<int32_t> g_scrolls;
std::vector<int32_t> g_positions;
// Index of the next scroll code to hand out; once it reaches the end of g_scrolls, waiting goes on
// to the scripted clicks.
size_t g_served = 0;

// Fixture that reads the listing once and lets the chooser run against queued steps. A click is
// only queued by click(); it happens while blicel waits for events, so clicks are given before the
// chooser is called.
class GdsChooser : public kvforms_test::ToolkitTest {
protected:
    kvui::Hwnd main = nullptr;
    kvtest::ScriptedSteps steps;
    kvtest::ShippedWindows windows;

    void SetUp() override
    {
        ToolkitTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(windows.open(dbs.dir(), KV_WINDOWS_SHIPPED));
        myCreateFrame(&main, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
        ASSERT_NE(main, nullptr);
        kvui::showWindow(main, kvui::SW_SHOWNORMAL);
        // The pump calls this when it has nothing to do, which is how a step gets its turn while
        // the chooser is blocking.
        kvui::headless::setIdleHandler([this] { return kvtest::runNextStep(steps); });
        kv::sxf::setGdsChooserWait(waitEvent);
        g_messages.clear();
        kv::sxf::setGdsMessageSink([](int32_t number, int32_t value) { g_messages.emplace_back(number, value); });
        std::ifstream in(std::string(KV_TEST_DATA) + "/gds/photonics.gds", std::ios::binary);
        image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        table.assign(4096, 0);
        int32_t total = 0, structures = 0;
        // The table comes first: the walk needs it together with top, and fills depth, uses and
        // offsets with one entry per row.
        ASSERT_EQ(blStructTable(image.data(), static_cast<int64_t>(image.size()), table.data(), 4096, &total, &top,
                                &structures),
                  0);
        depth.assign(64, 0), uses.assign(64, 0), offsets.assign(64, 0);
        ASSERT_EQ(blStructWalk(table.data(), top, depth.data(), uses.data(), offsets.data(), 64, &rows), 0);
    }
    void TearDown() override
    {
        kv::sxf::setGdsChooserWait(nullptr);
        kv::sxf::setGdsMessageSink(nullptr);
        // The handler holds this fixture's address, so it must be gone before the fixture is.
        kvui::headless::setIdleHandler({});
        windows.close();
        ToolkitTest::TearDown();
    }
    // The next event of the pump; 999 once the scripted input has run out.
    static int32_t waitEvent(int32_t* window, int32_t* event)
    {
        // A wait may return without an event, for instance after a step that raised none, so it is
        // repeated up to 1000 times. The 999 then ends the chooser instead of leaving the test
        // hanging.
        for (int32_t k = 0; k < 1000; ++k) {
            *window = 0;
            *event = kEvNone;
            bxWaitEvent(window, event);
            if (*event != kEvNone) return 0;
        }
        *window = 0;
        *event = 999;
        return 0;
    }
    // A left click on a cell of pane 1 of window 180.
    void click(int32_t field, int32_t row, int32_t column)
    {
        // The cell's rectangle is looked up when the step runs and not when it is queued, because
        // window 180 is open only while the chooser is.
        steps.push_back([=] {
            kvui::Hwnd canvas = nullptr;
            int32_t l = 0, t = 0, r = 0, b = 0;
            kvui::HFONT font = nullptr;
            ASSERT_EQ(bxCellRectChecked(180, 1, field, row, column, &canvas, &l, &t, &r, &b, &font), 0);
            kvui::headless::advance(1000);  // never a double click
            kvui::headless::clickAt(canvas, kvui::MouseButton::Left, (l + r) / 2, (t + b) / 2);
        });
    }
    int32_t choose(int32_t listed)
    {
        const std::string name = "C:\\data\\photonics.gds";
        const int32_t r = blicel(name.c_str(), -1, image.data(), static_cast<int32_t>(image.size()), table.data(),
                                 depth.data(), uses.data(), offsets.data(), listed);
        int32_t open = 0;
        // Whatever the answer, the chooser must have closed its window before it returns.
        bxWindowOpenState(180, &open);
        EXPECT_EQ(open, 0);
        return r;
    }

    std::vector<unsigned char> image;
    std::vector<int32_t> table, depth, uses, offsets;
    int32_t top = 0, rows = 0;
};

TEST_F(GdsChooser, RowsAreIndentedByLevelWithTheirUseCounts)
{
    std::vector<std::string> names;
    for (int32_t r = 0; r < rows; ++r)
        names.push_back(kv::sxf::gdsRowText(image.data(), static_cast<int32_t>(image.size()), table.data(),
                                            depth.data(), uses.data(), offsets.data(), r));
    // Tops stand at the margin and the level below them is indented by two blanks. A use count is
    // added for NRing, used 8 times, but not for structures used once.
    EXPECT_EQ(names, (std::vector<std::string>{"Negative", "  NRing(8)", "  NTaper", "  NGrat", "Positive", "  PTaper",
                                               "  PGrat"}));
}

TEST_F(GdsChooser, TheBarScrollsALongListingWithinItsRows)
{
    // Thirty rows (the seven of the listing over and over), twelve shown.
    std::vector<int32_t> d(30), u(30), o(30);
    // Wraps around the seven rows, so row 7 repeats row 0 and every row still points at a real
    // structure.
    for (size_t r = 0; r < 30; ++r) {
        d[r] = depth[r % 7], u[r] = uses[r % 7], o[r] = offsets[r % 7];
    }
    g_scrolls = {kvui::SB_BOTTOM, kvui::SB_LINEUP, kvui::SB_TOP};
    g_positions.clear();
    g_served = 0;
    kv::sxf::setGdsChooserWait([](int32_t* window, int32_t* event) -> int32_t {
        kvui::Hwnd bar = nullptr;
        bxControlHandle(180, 2, 3, &bar);
        // Read before the next code is handed out, so each position shows the effect of the
        // previous scroll.
        g_positions.push_back(bar ? kvui::getScrollPos(bar, kvui::SB_CTL) : -1);
        if (g_served < g_scrolls.size()) {
            myEventState().control = bar;
            myEventState().wParam = static_cast<kvui::WParam>(g_scrolls[g_served++]);
            *window = 180;
            *event = kEvScroll;
            return 0;
        }
        return waitEvent(window, event);
    });
    // Queued now but reached only at the fourth wait, when the scroll codes are used up; it is the
    // CANCEL that gives -1.
    click(7, 1, 1);
    const std::string name = "photonics.gds";
    EXPECT_EQ(blicel(name.c_str(), -1, image.data(), static_cast<int32_t>(image.size()), table.data(), d.data(),
                     u.data(), o.data(), 30),
              -1);
    // With 30 rows and 12 shown the last position is 18. The bar starts at 0, goes to the bottom
    // at 18, one line up to 17 and back to 0.
    EXPECT_EQ(g_positions, (std::vector<int32_t>{0, 18, 17, 0}));
}

TEST_F(GdsChooser, OkAcceptsAListingAndRowsSelectNothing)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> clicks;  // (field, column), row 1
        int32_t listed, result;
        std::vector<std::pair<int32_t, int32_t>> messages;
    } cases[] = {
        {"OK", {{7, 2}}, 7, 0, {}},      {"a row, then OK", {{1, 1}, {1, 2}, {7, 2}}, 7, 0, {}},
        {"CANCEL", {{7, 1}}, 7, -1, {}}, {"OK without rows", {{7, 2}}, 0, -3, {{3606, 0}}},
        {"no answer", {}, 7, -1, {}},
    };
    for (const auto& c : cases) {
        g_messages.clear();
        for (const auto& [field, column] : c.clicks) click(field, 1, column);
        EXPECT_EQ(choose(c.listed), c.result) << c.what;
        EXPECT_EQ(g_messages, c.messages) << c.what;
        // An empty queue shows that the chooser stayed open for all the clicks: had a click on a
        // row ended it, the OK would still be waiting.
        EXPECT_TRUE(steps.empty()) << c.what;
        // Steps left over from a failed case must not click in the next one.
        steps.clear();
    }
}

}  // namespace
