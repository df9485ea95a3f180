// The relation-table tool: linking two chosen records through the dialog's
// relation, and a run of "AYHYO" driven by clicks on its table window.
#if defined(KV_KIND_TABLES_SHIPPED) && defined(KV_PROGRAM_SOURCE_SHIPPED)
#include <cstring>
#include <deque>
#include <functional>
#include <string>

#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "db/relations.h"
#include "forms/lists.h"
#include "hlwa4/namedset.h"
#include "hlwa4/relation.h"
#include "menus/reltable.h"
#include "window/controls.h"
#include "window_fixture.h"

namespace kvmenus_aytool_test {

using kvui::MouseButton;

// The fixture loads the shipped program source and a fresh drawing, then hands the address of its
// step queue to the idle driver. Each test pushes its clicks and checks as steps before it starts
// the tool, because AYHYO and ayPickRecord return only when their run is over. What a step finds
// is left in local variables that the test compares after that return.
class RelationTool : public kvmenus_test::WindowedMenus {
protected:
    static constexpr int32_t kDialog = 310;
    kvtest::ScratchDatabases::Db drawing;
    std::deque<std::function<void()>> steps;

    void SetUp() override
    {
        WindowedMenus::SetUp();
        acResetLevels();
        acResetProgramStack();
        ASSERT_EQ(actset(KV_PROGRAM_SOURCE_SHIPPED, -1), 0);
        drawing = dbs.open("drawing");
        driveIdle(&steps, nullptr);
    }
    void TearDown() override
    {
        // The idle handler goes first because it works on the steps member, which dies with the
        // fixture. The dialog is closed before the levels, the program stack and the programs are
        // cleared, and the base class comes last.
        kvui::headless::setIdleHandler({});
        ayCloseLinkDialog();
        acResetLevels();
        acResetProgramStack();
        forgetPrograms();
        WindowedMenus::TearDown();
    }
    static int32_t entity(const char* name)
    {
        int32_t id = 0;
        EXPECT_EQ(m_a4ck(&id), 0);
        m_a5pnam(id, name, static_cast<int32_t>(std::strlen(name)));
        return id;
    }
    static int32_t figure()
    {
        int32_t id = 0;
        EXPECT_EQ(m_a4cd(&id), 0);
        m_a4pci1(id, 2);
        return id;
    }
    // Resizing, appending and expanding name no table and so act on the current one, which has to
    // be the table just made. A test with two tables must therefore set the current table again
    // before it counts rows.
    static int32_t table(int32_t root)
    {
        int32_t n = 0;
        EXPECT_EQ(ayNewTable(&n), 0);
        EXPECT_EQ(ayResize(0, 0, 300, 200), 0);
        EXPECT_EQ(ayAppendRow(root, 0, 2, "", 0, 0), 0);
        ayExpandRow(1);
        return n;
    }
    // The relation is picked by its name, as the combo box lists it, so its position in the list
    // does not matter. The buffer is one byte longer than the 12 asked for, which keeps a
    // terminating zero. A failed ASSERT leaves only this helper and the test runs on, so the
    // caller checks ayLinkRelation afterwards.
    static void selectRelation(int32_t relation)
    {
        char name[13] = {};
        b4RelName(relation, name, 12);
        Hwnd combo = nullptr;
        bxControlHandle(kDialog, 2, 1, &combo);
        ASSERT_NE(combo, nullptr);
        int32_t index = -1;
        ASSERT_EQ(myComboFind(combo, name, &index), 0);
        ASSERT_GE(index, 0);
        ASSERT_EQ(myComboSetSel(combo, index), 0);
    }
};

TEST_F(RelationTool, OkLinksTwoDifferentRecordsAndRebuildsBothTables)
{
    const int32_t a = entity("A"), f = figure();
    const int32_t ta = table(a), tf = table(f);
    aySetCurrentTable(ta);
    EXPECT_EQ(ayRowCount(), 1);  // A relates to nothing yet
    ASSERT_EQ(ayOpenLinkDialog(kDialog, 50, 100), 0);
    selectRelation(5);
    EXPECT_EQ(ayLinkRelation(), 5);

    // One choice, the same record twice, or a named set: nothing is linked.
    ayShowChoice(0, a, ta, 1);
    EXPECT_EQ(ayLinkChoices(), 1);
    ayShowChoice(1, a, ta, 1);
    EXPECT_EQ(ayLinkChoices(), 1);
    int32_t set = 0;
    m_a5cs("SET", 3, 2, &set);
    ASSERT_NE(set, 0);
    ayShowChoice(1, set, ta, 1);
    int32_t record = 0, t = 0, row = 0;
    ayChoice(1, &record, &t, &row);
    EXPECT_EQ(record, a);  // refused: the earlier choice stays
    EXPECT_EQ(m_a4sfn(a, 5), 0);

    // The figure replaces A as the second choice, so the choices now name two different records
    // and the link goes through. Both tables were built before the link, and the row counts below
    // show that each was rebuilt.
    ayShowChoice(1, f, tf, 1);
    EXPECT_EQ(ayLinkChoices(), 0);
    EXPECT_EQ(m_a4sf1(a, 5), f);
    aySetCurrentTable(ta);
    EXPECT_EQ(ayRowCount(), 2);  // the new relation row under A
    aySetCurrentTable(tf);
    EXPECT_GE(ayRowCount(), 2);  // F now has its owner
    ayChoice(0, &record, &t, &row);
    EXPECT_EQ(record, 0);  // the marks are cleared
}

TEST_F(RelationTool, ARunOpensRowsByClicksAndEndsWhenItsTableCloses)
{
    const int32_t a = entity("A"), f = figure();
    m_a4l(a, 5, f, 0);
    // The steps write to these variables by reference. That holds because AYHYO runs the steps and
    // returns before the variables go out of scope.
    int32_t rowsSeen = 0, window = 0;
    // Row 2 (relation 5 of A) opens by a click on its connector column.
    steps.push_back([&] {
        // The table's window exists only once AYHYO runs, so window and pane are looked up inside
        // the step. The click at y = 20 + 10 is the middle of row 2, with rows 20 high.
        window = ayCurrentTable();
        Hwnd pane = nullptr;
        bxPaneHandle(window, 1, &pane);
        ASSERT_NE(pane, nullptr);
        kvui::headless::advance(1000);
        kvui::headless::clickAt(pane, MouseButton::Left, 12, 20 + 10);
    });
    steps.push_back([&] {
        rowsSeen = ayRowCount();
        Hwnd frame = nullptr;
        bxWindowHandle(window, &frame);
        // The close is posted, not sent, so this step ends before the window handles it. That
        // close is what ends the run, with event -1.
        kvui::postMessage(frame, kvui::WM_CLOSE, 0, 0);
    });
    int32_t index = 0;
    ASSERT_EQ(findProgram("AYHYO   ", &index), 0);
    ASSERT_NE(index, 0);
    const int32_t depth = acProgramStackDepth();
    int32_t lastWindow = 0, event = 0;
    EXPECT_EQ(AYHYO(a, &lastWindow, &event), 0);
    EXPECT_EQ(rowsSeen, 3);  // A, its relation, F
    EXPECT_EQ(event, -1);
    EXPECT_EQ(ayOpenTables(), 0);
    EXPECT_EQ(acProgramStackDepth(), depth);  // "AYHYO" pulled again
    // It starts at 1 so that the 0 expected below can only come from the call.
    int32_t open = 1;
    bxWindowOpenState(window, &open);
    EXPECT_EQ(open, 0);
}

TEST_F(RelationTool, ThePopupMenuNeedsItsMenu)
{
    EXPECT_EQ(ayPopupMenu(), 1);  // the test's menu database has no POPAY01
}

TEST_F(RelationTool, PickModeHandsBackTheFirstRecordRowClicked)
{
    const int32_t a = entity("A"), f = figure();
    m_a4l(a, 5, f, 0);
    auto clickCell = [this](int32_t line, int32_t column) {
        steps.push_back([line, column] {
            Hwnd pane = nullptr;
            bxPaneHandle(ayCurrentTable(), 1, &pane);
            ASSERT_NE(pane, nullptr);
            kvui::headless::advance(1000);
            kvui::headless::clickAt(pane, MouseButton::Left, (column - 1) * 24 + 12, (line - 1) * 20 + 10);
        });
    };
    clickCell(1, 2);  // the root row: not a pick
    clickCell(2, 1);  // opens relation 5
    clickCell(3, 3);  // F
    int32_t window = 0, event = 0, picked = -1;
    EXPECT_EQ(ayPickRecord(a, &window, &event, &picked), 0);
    EXPECT_EQ(picked, f);
    EXPECT_EQ(ayOpenTables(), 0);
}

TEST_F(RelationTool, QueuedCommandsOpenATableOrTheLinkDialog)
{
    const int32_t a = entity("A");
    int32_t tables = 0, id = 0;
    // The command is queued before the run starts, so the tool has already carried it out when the
    // first step looks at the tables.
    ASSERT_EQ(acQueueCommandText("NEWTABLE", 8), 0);
    steps.push_back([&] {
        tables = ayOpenTables();
        int32_t level = 0, state = 0;
        ayRow(1, &id, &level, &state);
        Hwnd frame = nullptr;
        bxWindowHandle(ayCurrentTable(), &frame);
        kvui::postMessage(frame, kvui::WM_CLOSE, 0, 0);
    });
    int32_t window = 0, event = 0;
    EXPECT_EQ(AYHYO(a, &window, &event), 0);
    EXPECT_EQ(tables, 1);
    EXPECT_EQ(id, a);  // rooted at the tool's root
    EXPECT_EQ(event, -1);

    // The link dialog takes the root as choice 1; the end clears it.
    ASSERT_EQ(acQueueCommandText("LINK", 4), 0);
    int32_t choice = 0;
    steps.push_back([&] {
        int32_t t = 0, row = 0;
        ayChoice(0, &choice, &t, &row);
    });
    EXPECT_EQ(AYHYO(a, &window, &event), 0);
    EXPECT_EQ(choice, a);
    int32_t record = -1, t = 0, row = 0;
    ayChoice(0, &record, &t, &row);
    EXPECT_EQ(record, 0);
    EXPECT_EQ(ayOpenTables(), 0);
}

TEST_F(RelationTool, TheWheelKeepsTheFirstRowShownWithinTheRows)
{
    const int32_t a = entity("A"), f = figure();
    m_a4l(a, 5, f, 0);
    int32_t afterDown = 0, afterUp = 0, rows = 0, window = 0;
    auto wheel = [&](int delta) {
        // The notch count is copied because the parameter is gone when the step runs, while window
        // is shared so that the last step can close the same table. The point is turned into
        // screen coordinates, which mouse and wheel input use.
        steps.push_back([&window, delta] {
            window = ayCurrentTable();
            Hwnd pane = nullptr;
            bxPaneHandle(window, 1, &pane);
            kvui::Point at{40, 30};
            kvui::clientToScreen(pane, &at);
            myEventState().wheel = 1;
            kvui::headless::mouseMove(at.x, at.y);
            kvui::headless::wheel(at.x, at.y, delta);
        });
    };
    auto top = [] {
        int32_t t = 0, left = 0, r = 0, c = 0, widest = 0;
        ayPage(&t, &left, &r, &c, &widest);
        return t;
    };
    // One notch is 120. Turning and reading are separate steps, so that the wheel message is
    // handled before the page is read. Thirty notches up are far more than two rows need, so the
    // stop at row 1 is tested as well.
    wheel(-120 * 10);
    steps.push_back([&] {
        afterDown = top();
        rows = ayRowCount();
    });
    wheel(120 * 30);
    steps.push_back([&] {
        afterUp = top();
        Hwnd frame = nullptr;
        bxWindowHandle(window, &frame);
        kvui::postMessage(frame, kvui::WM_CLOSE, 0, 0);
    });
    int32_t lastWindow = 0, event = 0;
    EXPECT_EQ(AYHYO(a, &lastWindow, &event), 0);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(afterDown, rows);  // ten notches down stop at the last row
    EXPECT_EQ(afterUp, 1);
}

}  // namespace kvmenus_aytool_test
#endif
