// The window-function panel fed from a scripted event queue and toolkit
// fakes; the on-sheet bytes of the window table.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "hlwaz/status.h"
#include "queued_texts.h"
#include "kvtest/viewevents.h"
#include "kvtest/viewwindow.h"
#include "view/funcpanel.h"
#include "view/table.h"
#include "view/toolkithooks.h"

namespace funcpanel_test {

using kv::view::table;

// A reference to the shared queue, so assigning to it replaces the events that the installed
// reader hands out.
auto& gEvents = kvtest::ScriptedEvents::queue;

// Holds both the script of a case and the record of what the panel did with it. The fakes are
// lambdas without captures, so they can reach it only at namespace scope.
struct Seen {
    kvview_test::QueuedTexts queued;
    std::vector<std::string> boxes;
    std::vector<int32_t> inverted;
    std::deque<int32_t> cells;  // the item of each panel click
    int32_t guidance = 0, opens = 0, closes = 0;
    // The refusals are returned as they stand by panelMove and panelOpen; a nonzero otherCell
    // replaces 299 as the sub-window a click is reported in.
    int32_t refuseMove = 0, refuseOpen = 0, otherCell = 0;
    int32_t listStatus = 0, listSheet = 0;
};
Seen gSeen;

class FuncPanel : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        kvtest::ScriptedEvents::reset();
        gSeen = Seen{};
        gSeen.queued.clear();
        // These tables start empty instead of from the current ones, so entries installed earlier
        // are not carried over.
        ViewServices s{};
        kv::view::DialogHooks dialog{};
        kv::view::GuideHooks guide{};
        kvtest::ScriptedEvents::install(s);
        guide.guideShow = [](int32_t n) { gSeen.guidance = n; };
        s.panelMove = [](int32_t, int32_t, int32_t) -> int32_t { return gSeen.refuseMove; };
        s.panelOpen = [](int32_t) -> int32_t {
            ++gSeen.opens;
            return gSeen.refuseOpen;
        };
        s.panelClose = [](int32_t) { ++gSeen.closes; };
        s.panelInvertCell = [](int32_t, int32_t, int32_t field, int32_t, int32_t) {
            gSeen.inverted.push_back(field);
        };
        // A click event names only the sub-window; the item comes from here, one taken from the
        // front of cells per call. With cells used up the item is 0.
        s.panelEventCell = [](int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column) {
            *sub = gSeen.otherCell != 0 ? gSeen.otherCell : 299;
            *pane = *row = *column = 1;
            *field = gSeen.cells.empty() ? 0 : gSeen.cells.front();
            if (!gSeen.cells.empty()) gSeen.cells.pop_front();
        };
        // The text comes with its length, so the string is built from both and needs no
        // terminator.
        dialog.askBox = [](const char* text, int32_t length, int32_t, int32_t) -> int32_t {
            gSeen.boxes.emplace_back(text, static_cast<size_t>(length));
            return 1;
        };
        s.cwSheetListWindow = [](int32_t*, int32_t* event, int32_t* sheet) -> int32_t {
            *sheet = gSeen.listSheet;
            *event = 1;
            return gSeen.listStatus;
        };
        awSetViewServices(&s);
        kv::view::setDialogHooks(&dialog);
        kv::view::setGuideHooks(&guide);
        ASSERT_EQ(fake(4, 3, 2), 4);  // a front elevation
        camera(4, 0, -1, 0);
        awCurWin = 4;
        awResizeWin = 0;
    }
    // Clicking an elevation item changes the default view of function 2, which lies outside gSeen,
    // so it is put back to view 2 for later tests.
    void TearDown() override
    {
        kv::view::setFunctionDefaultView(2, 2);
        ViewWindows::TearDown();
    }
    // Sets the Z axis of the view frame, elements 9 to 11. Window numbers start at 1 and table
    // rows at 0, so window 4 is row 3.
    static void camera(int32_t n, double x, double y, double z)
    {
        auto& f = table().viewFrame[n - 1];
        f[9] = x;
        f[10] = y;
        f[11] = z;
    }
    struct Run {
        int32_t status, source, event;
    };
    // The source goes in as the window number and comes back as the event's source. Every run also
    // checks that viewBusy is released, whichever way the panel ended.
    static Run run(int32_t n = 4)
    {
        int32_t source = n, event = 0;
        double point[3] = {};
        const int32_t status = awFuncPanel(&source, &event, point);
        EXPECT_EQ(viewBusy, 0);
        return {status, source, event};
    }
};

// For the elevation functions 2 and 7 the camera's Z axis decides the item. At 60 degrees it is
// (0.87, -0.5, 0), nearer to (1, 0, 0) than to (0, -1, 0), so item 6 is expected and not 5.
TEST_F(FuncPanel, AnElevationHighlightsTheItemOfItsNearestStandardView)
{
    const double r30 = M_PI / 6, r60 = M_PI / 3;
    struct Case {
        int32_t func;
        double z[3];
        int32_t item;
    };
    const Case cases[] = {
        {2, {0, -1, 0}, 5},                         // front: standard view 2
        {2, {1, 0, 0}, 6},                          // turned 90 degrees: view 3
        {2, {0, 1, 0}, 7},                          // view 8
        {2, {-1, 0, 0}, 8},                         // view 7
        {2, {std::sin(r30), -std::cos(r30), 0}, 5},  // 30 degrees from the front
        {2, {std::sin(r60), -std::cos(r60), 0}, 6},  // 30 degrees from view 3
        {7, {0, -1, 0}, 5},
        {1, {0, 0, 1}, 3},
        {12, {0, 0, 1}, 11},
        {4, {0, 0, 1}, 0},
        {1013, {0, 0, 1}, 4},
    };
    for (const Case& c : cases) {
        table().func[3] = c.func;
        camera(4, c.z[0], c.z[1], c.z[2]);
        EXPECT_EQ(awFuncPanelItem(4), c.item) << c.func << " " << c.z[0] << "," << c.z[1];
    }
}

TEST_F(FuncPanel, AClickedItemQueuesTheFunctionChange)
{
    struct Case {
        const char* name;
        std::deque<kvtest::ScriptedEvent> events;
        std::deque<int32_t> cells;
        int32_t resizing, listStatus, listSheet, sheetView;
        // In order: status, source, event. Event 999 with source 4 goes with a queued change, and
        // -1 with a panel left without one.
        Run after;
        std::vector<std::string> queued;
    };
    // The queued text carries window, function and sheet: item 11 with sheet 7 picked gives
    // "AWCFID 4, 12, 7;". In the row that reads past events, the two cells serve the two clicks in
    // 299: item 12 does nothing, then item 1 asks for function 6.
    const Case cases[] = {
        {"item 7: the back elevation", {{299, 1}}, {7}, 0, 0, 0, 0, {0, 4, 999}, {"AWCFID 4, 2, 0;"}},
        {"item 3: the plan", {{299, 1}}, {3}, 0, 0, 0, 0, {0, 4, 999}, {"AWCFID 4, 1, 0;"}},
        {"the present item", {{299, 1}}, {5}, 0, 0, 0, 0, {0, 4, -1}, {}},
        // Clicks in a view window, keys, item 12 and other events are read past.
        {"read past", {{404, 1}, {299, 30, 0, 0, 65}, {299, 1}, {299, 4}, {299, 1}}, {12, 1}, 0, 0, 0, 0,
         {0, 4, 999}, {"AWCFID 4, 6, 0;"}},
        {"cancel", {{0, 3}}, {}, 0, 0, 0, 0, {0, 4, -1}, {}},
        {"Esc", {{299, 30, 0, 0, 27}}, {}, 0, 0, 0, 0, {0, 4, -1}, {}},
        {"Enter", {{299, 30, 0, 0, 13}}, {}, 0, 0, 0, 0, {0, 4, -1}, {}},
        {"close box", {{299, 15}}, {}, 0, 0, 0, 0, {0, 4, -1}, {}},
        {"double click", {{299, 7}}, {}, 0, 0, 0, 0, {0, 4, -1}, {}},
        {"input ended", {}, {}, 0, 0, 0, 0, {0, 0, 999}, {}},
        {"another sub-window", {{151, 1}}, {}, 0, 0, 0, 0, {0, 151, 1}, {}},
        {"a sheet", {{299, 1}}, {11}, 0, 0, 7, 0, {0, 4, 999}, {"AWCFID 4, 12, 7;"}},
        {"no sheet picked", {{299, 1}}, {11}, 0, 0, 0, 0, {0, 4, 1}, {}},
        {"the sheet it shows", {{299, 1}}, {11}, 0, 0, 7, 7, {0, 4, -1}, {}},
        {"the sheet list fails", {{299, 1}}, {11}, 0, 1, 7, 0, {0, 4, -1}, {}},
        {"a sheet for the sub-view being resized", {{299, 1}}, {11}, 4, 0, 7, 0, {0, 4, -1}, {}},
    };
    for (const Case& c : cases) {
        gSeen = Seen{};
        gSeen.queued.clear();
        gEvents = c.events;
        gSeen.cells = c.cells;
        gSeen.listStatus = c.listStatus;
        gSeen.listSheet = c.listSheet;
        table().sheetView[3] = c.sheetView;
        awResizeWin = c.resizing;
        // An earlier row may have clicked an elevation item and moved this default, so each row
        // starts from view 2 again.
        kv::view::setFunctionDefaultView(2, 2);
        const Run r = run();
        EXPECT_EQ(r.status, c.after.status) << c.name;
        EXPECT_EQ(r.source, c.after.source) << c.name;
        EXPECT_EQ(r.event, c.after.event) << c.name;
        EXPECT_EQ(gSeen.queued, c.queued) << c.name;
        EXPECT_EQ(gSeen.guidance, 3136) << c.name;
        // The camera stays at the front throughout, so item 5 is inverted exactly once, whatever
        // is clicked afterwards.
        EXPECT_EQ(gSeen.inverted, std::vector<int32_t>{5}) << c.name;
        EXPECT_EQ(gSeen.closes, gSeen.opens) << c.name;
        EXPECT_EQ(gSeen.boxes.size(), c.resizing != 0 ? 1u : 0u) << c.name;
    }
    awResizeWin = 0;
    // gSeen is renewed for each row, so this reads the box of the last one. The row with the
    // resized sub-view has to stay last, or front() would be called on an empty vector.
    EXPECT_EQ(gSeen.boxes.front(), "シノニムウィンドウの場合、シートは選択できません。");
}

TEST_F(FuncPanel, AnElevationItemMakesItsViewTheDefaultOfTheFunction)
{
    gEvents = {{299, 1}};
    gSeen.cells = {7};
    const Run r = run();
    EXPECT_EQ(r.event, 999);
    ASSERT_EQ(gSeen.queued.size(), 1u);
    EXPECT_EQ(gSeen.queued[0], "AWCFID 4, 2, 0;");
    // The length is that of the bare text, with no terminator or padding counted.
    EXPECT_EQ(gSeen.queued[0].size(), 15u);
    // Item 7 stands for standard view 8, which becomes the base of function 2 in place of 2.
    EXPECT_EQ(kv::view::functionRow(2)->base, 8);
}

TEST_F(FuncPanel, APanelThatCannotBePlacedOrOpenedChangesNothing)
{
    struct Case {
        int32_t refuseMove, refuseOpen, otherCell, status;
    };
    // A refused move gives 2; a refused opening, or a click reported from sub-window 298, gives 3.
    const Case cases[] = {{1, 0, 0, 2}, {0, 1, 0, 3}, {0, 0, 298, 3}};
    for (const Case& c : cases) {
        gSeen = Seen{};
        gSeen.queued.clear();
        gSeen.refuseMove = c.refuseMove;
        gSeen.refuseOpen = c.refuseOpen;
        gSeen.otherCell = c.otherCell;
        gEvents = {{299, 1}};
        gSeen.cells = {3};
        // Cleared for each row, since two rows in succession expect 3 and a leftover value would
        // pass the check.
        azerr = 0;
        const Run r = run();
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(azerr, c.status);
        EXPECT_TRUE(gSeen.queued.empty());
        // The fake counts an opening even when it refuses it, and a close without an opening is
        // allowed, so closes may exceed opens.
        EXPECT_GE(gSeen.closes, gSeen.opens);
    }
    // A window that is not open gets no panel.
    gSeen = Seen{};
    gSeen.queued.clear();
    int32_t source = 9, event = 0;
    double point[3] = {};
    EXPECT_EQ(awFuncPanel(&source, &event, point), 0);
    EXPECT_EQ(gSeen.opens, 0);
}

TEST_F(FuncPanel, TheOnSheetByteIsReadAsASignedByte)
{
    ASSERT_EQ(fake(3, 3, 1), 3);
    awSetWinOnSheet(3, 0x105);   // the low byte: 5
    awSetWinOnSheet(0, 7);       // no such window
    awSetWinOnSheet(101, 7);
    EXPECT_EQ(table().subViewState[2], 5);
    struct Case {
        int32_t a, window;
    };
    // Looking up 7 shows that the writes to windows 0 and 101 were stored nowhere; 0 as a result
    // means no window.
    const Case cases[] = {{5, 3}, {0, 0}, {-1, 0}, {7, 0}};
    for (const Case& c : cases) EXPECT_EQ(awFindWinOnSheet(c.a), c.window) << c.a;
    // As a signed byte 0xFF is -1, yet looking up 255 must find the window, so both sides have to
    // be compared as the same byte.
    awSetWinOnSheet(4, 0xFF);
    EXPECT_EQ(awFindWinOnSheet(255), 4);
}

}  // namespace funcpanel_test
