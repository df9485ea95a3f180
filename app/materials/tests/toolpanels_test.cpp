// The docked material panels over the shipped sub-windows: the router, the
// colour bar's stream, the fill palette's grid and scroll pane, the
// fill-mode picture, the groups of the tool bar's commands and the hide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "dialog_fixture.h"
#include "forms/defining.h"
#include "hlwaz/status.h"
#include "kvtest/scratchdb.h"
#include "materials/attrsets.h"
#include "materials/colours.h"
#include "materials/matpage.h"
#include "materials/panels.h"
#include "menus/menudb.h"
#include "menus/scripts.h"

namespace {

using namespace kv::materials;

struct Cell {
    int32_t n = 0, p = 1, f = 0, row = 1, column = 1;
};
// Global because the hook installed in SetUp() is a lambda without captures, so the pressed cell
// can reach it no other way.
Cell gCell;
// Counts the runs of the handlers the router test sets for window 246.
int32_t gForwarded = 0;

class ToolPanels : public materialstest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        bcInitTables();
        resetAttrSets();
        bcAttrSetsInit();
        resetToolPanels();
        resetMaterialPage();
        // Replaces the real lookup of the cell under the pointer, so a test chooses the cell
        // itself and needs no mouse position.
        materialPageIo().cell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
            *n = gCell.n, *p = gCell.p, *f = gCell.f, *row = gCell.row, *column = gCell.column;
        };
        gForwarded = 0;
        azerr = 0;
    }
    // The panels are closed while the fixture's windows still stand, so the base class's
    // TearDown() comes last.
    void TearDown() override
    {
        for (int32_t n : {286, 287, 288, 54}) bxCloseWindow(n);
        resetToolPanels();
        resetMaterialPage();
        DialogTest::TearDown();
    }
    // A press on a cell of a panel through the router.
    static int32_t press(int32_t n, int32_t f, int32_t row, int32_t column, std::vector<int32_t>* out,
                         int32_t event = 1)
    {
        gCell = Cell{n, 1, f, row, column};
        std::vector<int32_t> buffer(800, -7);
        int32_t window = n, count = -1;
        const int32_t r = bcPanelDispatch(&window, &event, buffer.data(), 400, &count);
        if (out) out->assign(buffer.begin(), buffer.begin() + 2 * std::max(count, 0));
        return r;
    }
    // A set, so tests compare which panels are open without regard to order. A panel that is open
    // but hidden is still in it.
    static std::set<int32_t> openPanels()
    {
        std::set<int32_t> s;
        for (int32_t n : {286, 287, 288, 54})
            if (isOpen(n)) s.insert(n);
        return s;
    }
    // Reads the value of code 72 in set 1, one element past the start of its slot. The tests see 0
    // for outline only, 1 for the plain mode and 2 for a pattern.
    static int32_t fillMode()
    {
        int32_t v = 0;
        std::memcpy(&v, attrSlot(1, 72) + 1, 4);
        return v;
    }
};

// Takes word i as the bits of a float. The stream mixes integers and floats in the same words, so
// a numeric conversion would give a wrong value.
float f32(const std::vector<int32_t>& w, size_t i)
{
    float f = 0;
    std::memcpy(&f, &w[i], 4);
    return f;
}

TEST_F(ToolPanels, TheRouterRefusesShortBuffersAndPassesForeignWindowsOn)
{
    // Answers 1 and reports no output. The counter shows whether the router reached it at all.
    setPanelHandler(246, [](int32_t*, int32_t*, int32_t*, int32_t, int32_t* count) {
        ++gForwarded;
        *count = 0;
        return int32_t{1};
    });
    int32_t buffer[800] = {}, window = 246, event = 1, count = 5;
    // 399 is one unit below the accepted size, so this pins the exact limit; the starting count of
    // 5 must be overwritten with 0.
    EXPECT_EQ(bcPanelDispatch(&window, &event, buffer, 399, &count), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(gForwarded, 0) << "no handler runs for a short buffer";
    // The texture parameter panel's own answer goes back to the caller.
    EXPECT_EQ(bcPanelDispatch(&window, &event, buffer, 400, &count), 1);
    EXPECT_EQ(gForwarded, 1);
    // The first handler's 1 is also what the router returns for a window without a handler. An
    // answer of 0 proves that the result really comes from the handler.
    setPanelHandler(246, [](int32_t*, int32_t*, int32_t*, int32_t, int32_t*) { return ++gForwarded, int32_t{0}; });
    EXPECT_EQ(bcPanelDispatch(&window, &event, buffer, 400, &count), 0);
    // A window without a handler yet, and one that is no panel.
    window = 244;
    EXPECT_EQ(bcPanelDispatch(&window, &event, buffer, 400, &count), 1);
    window = 77;
    // Cleared so that the 1 expected below can only come from the call with window 77.
    azerr = 0;
    EXPECT_EQ(bcPanelDispatch(&window, &event, buffer, 400, &count), 1);
    EXPECT_EQ(azerr, 1);
    // The panel index starts at 1. Index 9 has no panel and gives 0, not a window number.
    EXPECT_EQ(bcPanelWindow(1), 286);
    EXPECT_EQ(bcPanelWindow(8), 242);
    EXPECT_EQ(bcPanelWindow(9), 0);
}

TEST_F(ToolPanels, AColourCellHandsOutItsColourWithTheMaterialColoursCleared)
{
    // 51 is a value between the extremes: 51 / 255 = 0.2 shows the scaling to 0-1, which 0 and 255
    // alone would not.
    const int32_t red[3] = {255, 51, 0};
    bcPutPaletteColors("NORIXCOL", 19, 1, red);
    ASSERT_EQ(bcOpenColorBar(), 0);
    std::vector<int32_t> out;
    // Colour 19 is row 2, column 3 of the 16-column grid.
    ASSERT_EQ(press(286, 1, 2, 3, &out), 0);
    ASSERT_EQ(out.size(), 10u);
    // A record starts with its code and the number of two-word units that follow. Here 74 has 2
    // units, a zero and three floats, and then 77 and 78 follow with 0 units: 6 + 2 + 2 = 10
    // words.
    EXPECT_EQ(out[0], 74);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 0);
    EXPECT_FLOAT_EQ(f32(out, 3), 1.0f);
    EXPECT_FLOAT_EQ(f32(out, 4), 51 / 255.0f);
    EXPECT_FLOAT_EQ(f32(out, 5), 0.0f);
    EXPECT_EQ(std::vector<int32_t>(out.begin() + 6, out.end()), (std::vector<int32_t>{77, 0, 78, 0}));
    int32_t current = 0;
    bcPanelColorNo(&current);
    EXPECT_EQ(current, 19);
    // Codes 77 and 78 count as switched on although their records carry no data.
    EXPECT_EQ(bcAttrIsOn(77), 1);
    EXPECT_EQ(bcAttrIsOn(78), 1);
    EXPECT_TRUE(changedSlotsB().empty());
    // The cell past the 96 user colours hands nothing out.
    ASSERT_EQ(press(286, 1, 7, 1, &out), 0);
    EXPECT_TRUE(out.empty());
    // A key goes on to the caller.
    EXPECT_EQ(press(286, 1, 1, 1, &out, 30), 1);
}

TEST_F(ToolPanels, TheFillModePictureCyclesAndComesBackFromAPattern)
{
    ASSERT_EQ(bcOpenColorBar(), 0);
    std::vector<int32_t> out;
    ASSERT_EQ(fillMode(), 1);
    // Field 2 of the colour bar is the picture; without a pattern in play, presses swap modes 1
    // and 0.
    press(286, 2, 1, 1, &out);
    EXPECT_EQ(fillMode(), 0);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0], 72);
    press(286, 2, 1, 1, &out);
    EXPECT_EQ(fillMode(), 1);
    // A pattern picked in the palette (mode 2), then the picture: back to 1.
    const int32_t entries[3] = {0, -1, 4};
    // Column 1 of the palette then holds entry 0, which selects mode 0, and column 3 holds entry
    // 4, which selects mode 2 and comes out as word 3 of the stream.
    setFillPaletteList(entries, 3);
    ASSERT_EQ(bcOpenFillPalette(), 0);
    press(287, 1, 1, 3, &out);
    EXPECT_EQ(fillMode(), 2);
    EXPECT_EQ(out[3], 4);
    press(286, 2, 1, 1, &out);
    EXPECT_EQ(fillMode(), 1);
    // From outline only into a pattern and back: outline only again.
    press(287, 1, 1, 1, &out);
    EXPECT_EQ(fillMode(), 0);
    press(287, 1, 1, 3, &out);
    press(286, 2, 1, 1, &out);
    // The same press gave 1 above, where mode 1 preceded the pattern. Here 0 preceded it, so the
    // mode from before the pattern is what returns, not a fixed one.
    EXPECT_EQ(fillMode(), 0);
}

TEST_F(ToolPanels, TheFillPaletteGridFollowsItsSizeAndKeepsAScrolledPane)
{
    struct Case {
        int32_t width, columns;
    };
    // Widths 50 and 57 lie on either side of the step from two to three columns; the height of 96
    // keeps four rows throughout.
    for (const Case c : {Case{50, 2}, Case{57, 3}, Case{120, 5}}) {
        bxCloseWindow(287);
        bxDefineWindow(287, 600, 372, c.width, 96);
        ASSERT_EQ(bcOpenFillPalette(), 0) << c.width;
        int32_t rows = 0, columns = 0, scroll = 0, first = 0;
        fillPaletteGrid(&rows, &columns, &scroll, &first);
        EXPECT_EQ(columns, c.columns) << c.width;
        EXPECT_EQ(rows, 4) << c.width;
    }
    std::vector<int32_t> hundred(100);
    for (int32_t i = 0; i < 100; ++i) hundred[static_cast<size_t>(i)] = i;
    setFillPaletteList(hundred.data(), 100);
    bxCloseWindow(287);
    bxDefineWindow(287, 600, 372, 120, 96);
    ASSERT_EQ(bcOpenFillPalette(), 0);
    int32_t rows = 0, columns = 0, scroll = 0, first = 0;
    fillPaletteGrid(&rows, &columns, &scroll, &first);
    EXPECT_EQ(rows * columns, 20);
    EXPECT_EQ(scroll, 1) << "100 patterns in 4 x 5 cells scroll";
    // Unscrolled and grown to 10 x 10 cells: the scroll pane goes.
    bxCloseWindow(287);
    // 10 x 10 cells hold the hundred patterns exactly, the smallest count of cells that needs no
    // scrolling.
    bxDefineWindow(287, 600, 372, 240, 240);
    ASSERT_EQ(bcOpenFillPalette(), 0);
    fillPaletteGrid(&rows, &columns, &scroll, &first);
    EXPECT_EQ(rows * columns, 100);
    EXPECT_EQ(scroll, 0);
    int32_t kind = 0, x = 0, y = 0, w = 0, h = 0;
    bxPaneFlags(287, 2, &kind, &x, &y, &w, &h);
    EXPECT_EQ(w, 0) << "pane 2 deleted";
    // Scrolled, the same size keeps it.
    bxCloseWindow(287);
    // With the grid starting at 20, the patterns before it are out of view, so the scroll pane has
    // to stay although all hundred would fit.
    setFillPaletteFirst(20);
    ASSERT_EQ(bcOpenFillPalette(), 0);
    fillPaletteGrid(&rows, &columns, &scroll, &first);
    EXPECT_EQ(scroll, 1);
    EXPECT_EQ(first, 20);
}

TEST_F(ToolPanels, TheToolBarCommandsOpenAndCloseTheirGroups)
{
    using S = std::set<int32_t>;
    // One press of a tool bar command: the panels open before it, and those expected after it.
    struct Case {
        S before;
        int32_t command;
        S after;
    };
    // Commands 2, 3 and 10 switch a panel together with the colour bar 286, and on closing spare
    // 286 while another panel is open: 2 turns {54, 286} into nothing, but {54, 286, 288} into
    // {286, 288}. Command 9 closes 286 by itself even though 287 stays, and 6 switches 54 alone.
    const Case cases[] = {
        {{}, 2, {54, 286}},
        {{54, 286}, 2, {}},
        {{54, 286, 288}, 2, {286, 288}},
        {{}, 3, {286, 288}},
        {{286, 288}, 3, {}},
        {{54, 286, 288}, 3, {54, 286}},
        {{}, 5, {286, 287}},
        {{54, 286}, 6, {286}},
        {{}, 6, {54}},
        {{}, 8, {286}},
        {{286, 287}, 9, {287}},
        {{286, 287}, 10, {}},
        {{286, 287, 288}, 10, {286, 288}},
        {{}, 10, {286, 287}},
        {{54, 286, 287, 288}, 11, {}},
        {{}, 11, {54}},
        {{286, 288}, 12, {}},
        {{}, 12, {286, 287, 288}},
    };
    int row = 0;
    for (const Case& c : cases) {
        ++row;
        for (int32_t n : {286, 287, 288, 54}) bxCloseWindow(n);
        if (c.before.count(54)) {
            ASSERT_EQ(bcOpenMaterialWindow(), 0);
        }
        if (c.before.count(286)) {
            ASSERT_EQ(bcOpenColorBar(), 0);
        }
        if (c.before.count(287)) {
            ASSERT_EQ(bcOpenFillPalette(), 0);
        }
        if (c.before.count(288)) {
            ASSERT_EQ(bcOpenLinePanel(), 0);
        }
        // Checks the starting state first, so that a panel opened as a side effect is not blamed
        // on the command.
        ASSERT_EQ(openPanels(), c.before) << "row " << row;
        bcPanelGroup(c.command);
        EXPECT_EQ(openPanels(), c.after) << "row " << row << ", command " << c.command;
    }
}

// The tool bar's 材質表, カラーパレット and テクスチャ (toggles of a menu
// database of their own) follow the panels: on while they are open, off
// when closed, set without their scripts, which open and close the panels.
TEST_F(ToolPanels, TheToolBarsPanelButtonsFollowThePanelsTheyOpen)
{
    kvtest::ScratchDatabases dbs;
    const kvtest::ScratchDatabases::Db menus = dbs.open("menus");
    ASSERT_EQ(bnOpenMenuDb(menus.id), 0);
    int32_t menu = 0, page = 0;
    ASSERT_EQ(bnRegisterName("TOOLBAR", 7, &menu), 0);
    bnSetKind(menu, -4);  // the native tool bar: its items by their groups
    ASSERT_EQ(bnAddPage(menu, 1, &page), 0);
    const char* names[3] = {"材質表", "カラーパレット", "テクスチャ"};
    int32_t items[3] = {};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(bnAddNamedItem(page, names[i], int32_t(std::strlen(names[i])), &items[i]), 0);
        bnSetItemGroup(items[i], -1);
    }
    // Gives the lit buttons as indexes into `names`, whatever order the list has. The clamp keeps
    // the loop inside the 16-word buffer whatever count is reported.
    const auto on = [&] {
        std::vector<int32_t> buffer(16);
        int32_t count = 0, cursor = 0;
        bnReadOnList(menu, buffer.data(), 16, &count, &cursor);
        std::set<int32_t> s;
        for (int32_t i = 0; i < std::clamp(count, 0, 16); ++i)
            for (int k = 0; k < 3; ++k)
                if (buffer[size_t(i)] == items[k]) s.insert(k);
        return s;
    };
    using S = std::set<int32_t>;
    ASSERT_EQ(bcOpenMaterialWindow(), 0);
    bcSyncToolbars();
    // The material window lights 材質表 and テクスチャ; カラーパレット waits for the colour bar.
    EXPECT_EQ(on(), (S{0, 2}));
    // A second call with nothing changed tells setting from toggling: a toggle would switch both
    // buttons off here.
    bcSyncToolbars();
    EXPECT_EQ(on(), (S{0, 2})) << "pressed again, they stay on";
    ASSERT_EQ(bcOpenColorBar(), 0);
    bcSyncToolbars();
    EXPECT_EQ(on(), (S{0, 1, 2}));
    for (int32_t n : {286, 287, 288, 54}) bxCloseWindow(n);
    bcSyncToolbars();
    EXPECT_EQ(on(), S{});
    bnCloseMenuDb();
}

TEST_F(ToolPanels, HidingTwiceBringsBackThePanelsThatWereOpen)
{
    ASSERT_EQ(bcOpenMaterialWindow(), 0);
    ASSERT_EQ(bcOpenColorBar(), 0);
    ASSERT_EQ(bcOpenLinePanel(), 0);
    bxHideWindow(288);  // open but hidden counts as open
    // panelState() gives -1 for an open but hidden panel and 1 for a shown one.
    EXPECT_EQ(panelState(288), -1);
    bcTogglePanels();
    // The panels are really closed here, not just hidden, since a hidden one would still count as
    // open.
    EXPECT_TRUE(openPanels().empty());
    bcTogglePanels();
    EXPECT_EQ(openPanels(), (std::set<int32_t>{54, 286, 288}));
    EXPECT_EQ(panelState(288), 1) << "restored shown";
}

TEST_F(ToolPanels, ClosingTheMaterialPanelClosesWhatHangsOnIt)
{
    ASSERT_EQ(bcOpenMaterialPanel(), 0);
    ASSERT_EQ(bcOpenColorBar(), 0);
    ASSERT_EQ(bcOpenFillPalette(), 0);
    ASSERT_EQ(bcOpenLinePanel(), 0);
    ASSERT_EQ(openPanels(), (std::set<int32_t>{54, 286, 287, 288}));
    bcCloseMaterialPanel();
    EXPECT_TRUE(openPanels().empty());
    // These windows are not among those openPanels() looks at, so they are checked separately.
    for (int32_t n : {244, 246, 55}) EXPECT_FALSE(isOpen(n));
}

TEST_F(ToolPanels, TheLinePanelPicksTypesAndWidthsByNumber)
{
    ASSERT_EQ(bcOpenLinePanel(), 0);
    std::vector<int32_t> out;
    // Field 2 lists the widths, and its third row is 0.9. Both the 73 and the 76 record come out,
    // although the press picked just a width.
    ASSERT_EQ(press(288, 2, 3, 1, &out), 0);
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[0], 73);
    EXPECT_EQ(out[2], 1);
    EXPECT_EQ(out[4], 76);
    EXPECT_FLOAT_EQ(f32(out, 6), 0.9f);
    int32_t id = 0;
    float width = 0;
    // The stored width must agree with the one handed out in the stream.
    bcGetLineTypeWidth(&id, &width);
    EXPECT_FLOAT_EQ(width, 0.9f);
    // A row past the list does nothing.
    ASSERT_EQ(press(288, 1, 5, 1, &out), 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(ToolPanels, ThePanelModeMarksTheSlotsThatDifferAndCopiesWhatIsOn)
{
    clearChangedSlots();
    bcSetPanelMode(2);
    EXPECT_EQ(bcPanelMode(), 2);
    EXPECT_TRUE(changedSlotsA().empty()) << "the sets start equal";
    bcAttrSwitch(75, 0);
    bcSetPanelMode(1);
    // Code 75 was switched while mode 2 was set, so the two sets now differ in its slot, number 5.
    EXPECT_EQ(changedSlotsA(), std::vector<int32_t>{5});
    // 3 is not accepted as a mode, and the previous mode 1 stays.
    bcSetPanelMode(3);
    EXPECT_EQ(bcPanelMode(), 1);
    const int32_t codes[3] = {71, 74, 75};
    int32_t out[20] = {}, count = 0;
    // Set 2's transparency is off and its colour off by default: the marker alone.
    EXPECT_EQ(bcCopyAttrs(2, codes, 3, out, 10, &count), 2);
    EXPECT_EQ(out[0], 71);
    // Two units for 71 and two for 75, which is still on in set 1; 74 is off and adds nothing.
    // With room for 3 units, 71 fits and 75 would need a fourth, so the copy ends at 2 with no
    // partial record.
    EXPECT_EQ(bcCopyAttrs(1, codes, 3, out, 10, &count), 4);
    EXPECT_EQ(bcCopyAttrs(1, codes, 3, out, 3, &count), 2) << "stops before a record that does not fit";
    EXPECT_EQ(bcAttrCodeOfSlot(0), 71);
    EXPECT_EQ(bcAttrCodeOfSlot(2), 72);
    // Slot numbers are not simply code minus 71: slot 1 belongs to no code, and 72 sits in slot 2.
    EXPECT_EQ(bcAttrCodeOfSlot(1), -1);
}

}  // namespace
