// The numeric entry panel (sub-window 295) and the structure table window
// (sub-window 94) on their shipped definitions, fed clicks and keys.
#include "panels_fixture.h"
#include "transform/panels.h"
#include "transform/table.h"
#include "view/movewin.h"
#include "view/table.h"

namespace {

// Feeds clicks and typed lines to the entry panel, the structure table and the selection and
// deletion of material brackets, then checks the global state they leave. Panel tests go through
// clickAndHandle, which passes the event from the pump to bqmedd. Table tests load a stream, show
// it in window 94 and pass clicks to bqcTableEvent. Bracket tests call bqcset and bqcdel directly
// on the loaded class table. Since the state is global, each fixture sets its own starting values.
class EntryPanelWindow : public transformtest::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // The first triple is the relative values, the second the absolute ones, and they share no
        // number but zero, so a result shows which of the two was used.
        entryPanelValues = EntryPanelValues{{0.5, 0, 0}, {10, 20, 30}, 3};
    }
    void TearDown() override
    {
        bqCloseEntryPanel();
        PanelTest::TearDown();
    }
    // A click on a cell of the panel handed to bqmedd.
    int32_t clickAndHandle(int32_t f, int32_t row, double* entered, int32_t* event,
                           std::vector<std::u16string> typed = {})
    {
        clickCell(295, 1, f, row, 1);
        for (const std::u16string& line : typed) {
            // An empty line stands for Enter alone, which accepts the cell's text without typing
            // anything.
            if (line.empty()) steps.push_back([] { kvui::headless::keyPress(kvui::VK_RETURN); });
            else typeLine(line);
        }
        // The click and the lines are only queued up to here; this wait is what plays them.
        waitFor(295, event);
        int32_t source = 295;
        // The tests expect 0 when values were applied to entered, 1 when nothing was applied and 2
        // for event 15. The event goes in by pointer because bqmedd may rewrite it, as to -1 after
        // a typed value.
        return bqmedd(&source, event, entered);
    }
};

TEST_F(EntryPanelWindow, ATypedValueIsStoredAndApplied)
{
    ASSERT_EQ(bqOpenEntryPanel(3), 0);
    EXPECT_TRUE(isOpen(295));
    bqShowEntryValues();
    // Starting at -1 shows which elements were written: the untouched second axis must come back
    // as its stored 0, not as -1.
    double entered[3] = {-1, -1, -1};
    int32_t event = 0;
    EXPECT_EQ(clickAndHandle(5, 1, entered, &event, {u"25"}), 0);
    EXPECT_EQ(event, -1);
    EXPECT_DOUBLE_EQ(entryPanelValues.relative[0], 25.0);
    EXPECT_DOUBLE_EQ(entered[0], 25.0);
    EXPECT_DOUBLE_EQ(entered[1], 0.0);
    // Opening again while shown keeps the axis count.
    EXPECT_EQ(bqOpenEntryPanel(2), 0);
    EXPECT_EQ(entryPanelValues.axisCount, 3);
}

TEST_F(EntryPanelWindow, AValueTooWideIsNotReadBackFromItsCell)
{
    // The cell cannot show 1e12 in full, so reading its text back on a bare Enter would spoil the
    // number. The stored value must survive and be the one applied.
    entryPanelValues.relative[0] = 1e12;
    ASSERT_EQ(bqOpenEntryPanel(3), 0);
    bqShowEntryValues();
    double entered[3] = {};
    int32_t event = 0;
    EXPECT_EQ(clickAndHandle(5, 1, entered, &event, {u""}), 0);
    EXPECT_EQ(entryPanelValues.relative[0], 1e12);
    EXPECT_EQ(entered[0], 1e12);
}

TEST_F(EntryPanelWindow, TheButtonSwitchesTheModeAndAppliesNothing)
{
    entryRelative = 1;
    ASSERT_EQ(bqOpenEntryPanel(3), 0);
    double entered[3] = {-1, -1, -1};
    int32_t event = 0;
    // Field 1 is the switch: it turns entryRelative from 1 to 0 and returns 1, with entered still
    // at -1.
    EXPECT_EQ(clickAndHandle(1, 1, entered, &event), 1);
    EXPECT_EQ(entryRelative, 0);
    EXPECT_EQ(entered[0], -1);
    // Absolute values are typed now.
    EXPECT_EQ(clickAndHandle(5, 3, entered, &event, {u"5"}), 0);
    EXPECT_DOUBLE_EQ(entryPanelValues.absolute[2], 5.0);
    // All three axes are delivered from the absolute set, not just the typed one: entered[0] is
    // the stored 10, while relative[2] keeps its 0.
    EXPECT_DOUBLE_EQ(entered[0], 10.0);
    EXPECT_DOUBLE_EQ(entryPanelValues.relative[2], 0.0);
}

TEST_F(EntryPanelWindow, TwoAxesCloseAndOtherEvents)
{
    ASSERT_EQ(bqOpenEntryPanel(2), 0);
    double entered[3] = {};
    int32_t event = 0;
    // With two axes the third row takes no entry, so a click there answers 1.
    EXPECT_EQ(clickAndHandle(5, 3, entered, &event), 1);
    int32_t source = 295;
    event = 15;
    EXPECT_EQ(bqmedd(&source, &event, entered), 2);
    event = 4;
    EXPECT_EQ(bqmedd(&source, &event, entered), 1);
    bqCloseEntryPanel();
    EXPECT_FALSE(isOpen(295));
    bqCloseEntryPanel();  // harmless when closed
}

// The panel of a view window of drawing scale 100: values shown and typed
// in drawing units, stored in model units.
class ScaledEntryPanel : public EntryPanelWindow {
protected:
    void SetUp() override
    {
        EntryPanelWindow::SetUp();
        ViewWinDesc desc;
        desc.width = 200;
        desc.height = 100;
        // The frame is a made-up handle, not a window that was created; the registration only
        // needs a description to carry the scale.
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
        ASSERT_EQ(awRegisterWin(1, &desc), 0);
        awCurWin = 1;
        awSetSheetDrawScale(100);
        ASSERT_DOUBLE_EQ(awGetDrawScale(), 100.0);
    }
    void TearDown() override
    {
        // SetUp makes window 1 current only after registering it, so this check avoids
        // unregistering after a failed registration.
        if (awCurWin == 1) awUnregisterWin(1);
        awCurWin = 0;
        EntryPanelWindow::TearDown();
    }
    // The text the typed entry starts from, then text and Enter.
    void typeNoting(const std::u16string& text)
    {
        steps.push_back([this, text] {
            // The edit field is read before typing, since the typed text replaces what the panel
            // offered.
            for (const auto& w : kvui::headless::listWindows())
                if (w.className == "edit" && w.visible) offered.push_back(w.text);
            kvui::headless::typeText(text);
            kvui::headless::keyPress(kvui::VK_RETURN);
        });
    }
    std::vector<std::string> offered;
};

TEST_F(ScaledEntryPanel, ValuesAreShownTimesTheScaleAndStoredDividedByIt)
{
    ASSERT_EQ(bqOpenEntryPanel(3), 0);
    bqShowEntryValues();
    // Click and typing are queued by hand here because clickAndHandle types through typeLine,
    // which does not record the offered text.
    clickCell(295, 1, 5, 1, 1);
    typeNoting(u"25");
    int32_t event = 0;
    waitFor(295, &event);
    double entered[3] = {-1, -1, -1};
    int32_t source = 295;
    EXPECT_EQ(bqmedd(&source, &event, entered), 0);
    EXPECT_EQ(event, -1);
    ASSERT_EQ(offered.size(), 1u);
    // Trailing blanks are cut off before the comparison.
    EXPECT_EQ(offered[0].substr(0, offered[0].find_last_not_of(' ') + 1), "50.0");  // 0.5 × 100
    // The typed 25 is in drawing units, so 25 / 100 = 0.25 is stored, and entered gets the same
    // model value.
    EXPECT_DOUBLE_EQ(entryPanelValues.relative[0], 0.25);
    EXPECT_DOUBLE_EQ(entered[0], 0.25);
    EXPECT_DOUBLE_EQ(entered[1], 0.0);
    EXPECT_DOUBLE_EQ(entryPanelValues.absolute[0], 10.0);
}

class TableWindow : public transformtest::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        ASSERT_EQ(bxOpenWindow(94), 0);
        ASSERT_EQ(bxhdsp(94), 0);
        bqTableState = BqTableState{0, 0, 0, 1, 0};
    }
    void TearDown() override
    {
        bxCloseWindow(94);
        PanelTest::TearDown();
    }
    int32_t click(int32_t row, int32_t column)
    {
        clickCell(94, 1, 1, row, column);
        int32_t event = 0;
        waitFor(94, &event);
        EXPECT_EQ(event, 1);
        // No entry has index -2, and -1 means nothing was chosen, so a handler that leaves chosen
        // unwritten shows up as -2.
        int32_t chosen = -2;
        const BqClassTable& t = bqClassTable;
        // kinds is passed through bqClassTable and not the const t because the handler changes it:
        // the sign of a kind records whether its entry is expanded.
        EXPECT_EQ(bqcTableEvent(94, event, 0, &bqTableState, t.levels, bqClassTable.kinds, t.count, &chosen), 0);
        return chosen;
    }
};

TEST_F(TableWindow, ANewTableShowsTheTopLevelAndExpandsOnAClick)
{
    // A composite of two members, a line, a bracket: the trailing pull is not shown.
    load("( 22 ( 6 0 0 0 1 0 0 2 0 0 ) ( 5 2 0 0 3 0 0 ) ) ( 5 0 0 0 1 0 0 ) ( 137 i:3:0 ) ( 74 i:1:5 0 ) "
         "( 5 0 0 0 1 0 0 ) ( 138 i:0:0 )");
    ASSERT_EQ(bqClassTable.levels[0], 1);
    ASSERT_EQ(bqcShowTable(94), 0);
    int32_t levelOne = 0;
    // The loop stops one short to leave out the trailing pull. The absolute value is needed
    // because sub-rows carry negative levels.
    for (int32_t i = 0; i + 1 < bqClassTable.count; ++i) levelOne += std::abs(bqClassTable.levels[i]) == 1 ? 1 : 0;
    EXPECT_EQ(bqTableState.rowCount, levelOne);
    EXPECT_EQ(bqTableState.depth, 1);
    // Row 1 is the heading, so entry 0 sits on row 2 and the last entry on row rowCount + 1.
    EXPECT_EQ(bqTableState.lastRow, levelOne + 1);

    // The heading and rows past the last choose nothing; a name chooses its entry.
    EXPECT_EQ(click(1, 3), -1);
    EXPECT_EQ(click(bqTableState.lastRow + 1, 3), -1);
    EXPECT_EQ(click(2, 3), 0);

    // The connector of the composite expands it: its members follow.
    EXPECT_EQ(click(2, 1), -1);
    // An expanded entry's kind is no longer positive, so code that compares kinds must allow for
    // the sign.
    EXPECT_LE(bqClassTable.kinds[0], 0);
    int32_t members = 0;
    // The members of entry 0 run until the level falls back to 1; only those at level 2 appear, as
    // deeper ones stay hidden until their own parent is expanded.
    for (int32_t i = 1; i < bqClassTable.count && std::abs(bqClassTable.levels[i]) > 1; ++i)
        members += std::abs(bqClassTable.levels[i]) == 2 ? 1 : 0;
    EXPECT_EQ(bqTableState.rowCount, levelOne + members);
    EXPECT_EQ(bqTableState.depth, 2);
    EXPECT_EQ(click(3, 4), 1);  // the first member, one column in
    // Collapsing hides them again.
    EXPECT_EQ(click(2, 2), -1);
    EXPECT_EQ(bqTableState.rowCount, levelOne);

    // The reset goes back to the top.
    bqTableState.firstEntry = 3;
    bqTableState.firstLevel = 2;
    int32_t chosen = 0;
    const BqClassTable& t = bqClassTable;
    // Event -1 is the reset: it undoes the scrolled start of entry 3 and level 2 set above and
    // chooses nothing.
    EXPECT_EQ(bqcTableEvent(94, -1, 0, &bqTableState, t.levels, bqClassTable.kinds, t.count, &chosen), 0);
    EXPECT_EQ(bqTableState.firstEntry, 0);
    EXPECT_EQ(bqTableState.firstLevel, 1);
    EXPECT_EQ(chosen, -1);
    EXPECT_EQ(bqcTableEvent(94, 15, 0, &bqTableState, t.levels, bqClassTable.kinds, t.count, &chosen), 0);
    EXPECT_FALSE(isOpen(94));
}

TEST_F(TableWindow, FittingKeepsTheCellSize)
{
    int32_t rows = 0, columns = 0;
    bxFieldGrid(94, 1, 1, &rows, &columns);
    // The fit is applied to the closed window's definition; the geometry is then read back from
    // there.
    bxCloseWindow(94);
    // The width is 17 + 24 × 5 = 137: less 17 it holds five cells of 24, and the field gets one
    // column more, 6. The height 17 + 20 × 4 = 97 gives 4 + 1 = 5 rows in the same way.
    ASSERT_EQ(bqcFitWindow(94, 10, 20, 17 + 24 * 5, 17 + 20 * 4), 0);
    int32_t x = 0, y = 0, w = 0, h = 0, r = 0, c = 0, ix = 0, iy = 0, cw = 0, ch = 0, font = 0;
    bxFieldGeometry(94, 1, 1, &x, &y, &w, &h, &r, &c, &ix, &iy, &cw, &ch, &font);
    EXPECT_EQ(cw, 24);
    EXPECT_EQ(ch, 20);
    EXPECT_EQ(c, 6);
    EXPECT_EQ(r, 5);
    // Smaller than a bar: refused, the size defined anyway.
    EXPECT_EQ(bqcFitWindow(94, 0, 0, 10, 200), 1);
    // TearDown closes window 94, so it is opened again here.
    ASSERT_EQ(bxOpenWindow(94), 0);
}

class MaterialBrackets : public transformtest::PanelTest {};

TEST_F(MaterialBrackets, SelectionRefusesPullsAndLoneSubRows)
{
    load("( 7 0 0 0 0 0 1 1 0 0 0 0 1 2 0 0 0 0 1 ) ( 137 i:3:0 ) ( 74 i:1:5 0 ) ( 5 0 0 0 1 0 0 ) ( 138 i:0:0 )");
    const BqClassTable& t = bqClassTable;
    int32_t subRow = -1, pull = -1;
    for (int32_t i = 0; i < t.count; ++i) {
        // A sub-row is marked by a negative level, so -2 is a sub-row one level below a top entry.
        if (t.levels[i] == -2 && subRow < 0) subRow = i;
        if (t.kinds[i] == 138) pull = i;
    }
    ASSERT_GE(subRow, 0);
    ASSERT_GE(pull, 0);
    bqcset(94, &pull, 1);
    EXPECT_TRUE(boxSays("bqcset"));
    EXPECT_EQ(selectedCount, 0);
    // Without clearing, the first refusal's box would satisfy the second check.
    boxes.clear();
    bqcset(94, &subRow, 1);
    EXPECT_TRUE(boxSays("bqcset"));
    EXPECT_EQ(selectedCount, 0);

    // An element is taken; the same one again does nothing until the count is negated.
    const int32_t first = 0;
    bqcset(94, &first, 1);
    EXPECT_EQ(selectedCount, 1);
    EXPECT_EQ(selectedEntries[0], 0);
    // 77 is only a marker: selecting the same entry again must leave it, while a real selection
    // sets undoEntry back to 0.
    bqEditState.undoEntry = 77;
    bqcset(94, &first, 1);
    EXPECT_EQ(bqEditState.undoEntry, 77);
    // A negated count makes the kept selection stale, so the same entry is taken afresh and the
    // count returns to 1.
    selectedCount = -1;
    bqcset(94, &first, 1);
    EXPECT_EQ(bqEditState.undoEntry, 0);
    EXPECT_EQ(selectedCount, 1);
}

TEST_F(MaterialBrackets, APolyfacesSubRowIsTaken)
{
    // The faces of a polyface are its sub-rows.
    load("( 38 ( 5 0 0 0 1 0 0 ) ( 5 2 0 0 3 0 0 ) ) ( 5 0 0 0 1 0 0 )");
    const BqClassTable& t = bqClassTable;
    ASSERT_EQ(t.kinds[0], 38);
    int32_t face = -1;
    for (int32_t i = 1; i < t.count && face < 0; ++i)
        if (t.levels[i] == -2) face = i;
    ASSERT_GT(face, 0);
    // Unlike the sub-row refused in the test before, a face has the same level -2 but is accepted,
    // because its parent is of kind 38.
    bqcset(94, &face, 1);
    EXPECT_FALSE(boxSays("bqcset"));
    EXPECT_EQ(selectedCount, 1);
    EXPECT_EQ(selectedEntries[0], face);
}

TEST_F(MaterialBrackets, DeletingABracketInsideASetAndTakingItBack)
{
    // A set holding a colour bracket around a line, and a line after it.
    load("( 35 ( 137 i:3:0 ) ( 74 i:1:5 0 ) ( 5 0 0 0 1 0 0 ) ( 138 i:0:0 ) ( 5 2 0 0 3 0 0 ) )");
    const std::vector<double> before = stream();
    // t refers to the live table, so after bqcdel or another load it shows the new walk.
    const BqClassTable& t = bqClassTable;
    const int32_t rowsBefore = t.count;
    int32_t push = -1;
    for (int32_t i = 0; i < t.count; ++i)
        if (t.kinds[i] == 137) push = i;
    ASSERT_GE(push, 0);

    // Not a bracket: refused, nothing changed.
    const int32_t line = push + 1;
    selectedEntries[0] = line;
    selectedCount = 1;
    EXPECT_EQ(bqcdel(94), 1);
    EXPECT_TRUE(boxSays("bqcdel"));
    EXPECT_EQ(stream(), before);

    selectedEntries[0] = push;
    selectedCount = 1;
    const int32_t undoCount = bqEditState.undoCount;
    ASSERT_EQ(bqcdel(94), 0);
    EXPECT_EQ(stream(), kvtest::ElementText::parse("( 35 ( 5 0 0 0 1 0 0 ) ( 5 2 0 0 3 0 0 ) )"));
    EXPECT_EQ(static_cast<int32_t>(before.size()) - bqEditState.streamLength, 7);  // push 5, pull 2
    // Seven words go but only two entries: the push with its 74, and the pull.
    EXPECT_EQ(t.count, rowsBefore - 2);
    EXPECT_EQ(bqEditState.undoCount, undoCount + 1);
    EXPECT_EQ(selectedEntries[0], push);  // the line that was inside
    // The undo copy is the stream before.
    ASSERT_EQ(bqEditState.undoLength, static_cast<int32_t>(before.size()));
    // Only the first undoLength words count; the undo buffer is longer, with the spare room load
    // gives it.
    EXPECT_EQ(std::vector<double>(undo.begin(), undo.begin() + bqEditState.undoLength), before);

    // A push without its pull is refused.
    load("( 35 ( 137 i:3:0 ) ( 74 i:1:5 0 ) ( 5 0 0 0 1 0 0 ) )");
    for (int32_t i = 0; i < t.count; ++i)
        if (t.kinds[i] == 137) selectedEntries[0] = i;
    selectedCount = 1;
    // The copy is taken after the load, so it proves that the refused deletion changed no word.
    const std::vector<double> lone = stream();
    EXPECT_EQ(bqcdel(94), 1);
    EXPECT_EQ(stream(), lone);
}

}  // namespace
