// The shell's settings file carries the menus' records through the entries
// klv binds: a save, a restart that starts the menus and windows afresh, and
// a load give back the window definitions, the menus' places and grip codes,
// the strips' buttons, the dock order, the floating-menu word and the keys.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "../../ui/forms/tests/toolkit_fixture.h"
#include "forms/opening.h"
#include "kvtest/scratchdb.h"
#include "kvtest/tempdir.h"
#include "menus/layoutrec.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "menus/services.h"
#include "menus/shortcuts.h"
#include "menus/winlayout.h"
#include "services.h"
#include "input/start.h"
#include "view/start.h"
#include "shell/envrec.h"
#include "shell/mainwin.h"
#include "shell/services.h"
#include "window/dock.h"
#include "window/frames.h"

namespace klvmenusettings {

using Rect = std::array<int32_t, 4>;

// Builds a small menu database, changes the menus, windows, dock bars and keys away from their
// starting values, and sends them through the shell's b1svsv and b1svld. SRC holds the items that
// the strip's buttons are copied from, PLAIN is an ordinary menu and STRIP a menu of kind 5. The
// main test reads the state before the save, puts everything back to other values, loads, and
// compares. Because the scratch database outlives the simulated restart, whatever the session
// stored in it has to be undone by hand, or the comparison would prove nothing.
class MenuSettings : public kvforms_test::ToolkitTest {
protected:
    kvtest::ScratchDatabases dbs;
    kvtest::ScratchDatabases::Db menuDb;
    kvtest::TempDir dir;
    int32_t src = 0, one = 0, two = 0, plain = 0, plainItem = 0, strip = 0, mainNo = 0;

    void SetUp() override
    {
        ToolkitTest::SetUp();
        setShellServices(nullptr);
        klvstart::start();
        b1SetDrawingScope(0);
        b1MainWinFlags() = 0;
        bxMainWindowNumber(&mainNo);
        // The main window needs a definition before a test calls b1OpenMainWindow.
        defineWindow(mainNo, 0, 0, 800, 600);
        bnSetMenusServices(nullptr);
        bnResetMenuState();
        bxResetWinLayout();
        menuDb = dbs.open("menu");
        ASSERT_EQ(bnOpenMenuDb(menuDb.id), 0);
        src = registered("SRC", 0);
        const int32_t p = page(src);
        one = item(p, "ONE");
        two = item(p, "TWO");
        plain = registered("PLAIN", 0);
        plainItem = item(page(plain), "P");
        strip = registered("STRIP", 5);
        // The new button B1 is the target and ONE the source; the test's second button is made
        // from TWO in the same way.
        bnCopyItem(item(page(strip), "B1"), one);
        shipped();
    }
    void TearDown() override
    {
        bnCloseMenuDb();
        bnResetMenuState();
        bxResetWinLayout();
        setShellServices(nullptr);
        ToolkitTest::TearDown();
    }
    int32_t registered(const char* name, int32_t kind)
    {
        int32_t id = 0;
        EXPECT_EQ(bnRegisterName(name, static_cast<int32_t>(std::string(name).size()), &id), 0);
        bnSetKind(id, kind);
        return id;
    }
    // The new page is also made the current one, which is how the test later finds the strip's
    // page through bnGetCurrentPage.
    int32_t page(int32_t menu)
    {
        int32_t p = 0;
        EXPECT_EQ(bnAddPage(menu, 1, &p), 0);
        bnSetCurrentPage(menu, p);
        return p;
    }
    int32_t item(int32_t p, const char* name)
    {
        int32_t it = 0;
        EXPECT_EQ(bnAddNamedItem(p, name, static_cast<int32_t>(std::string(name).size()), &it), 0);
        return it;
    }
    // The menus as the menu database ships them.
    void shipped()
    {
        // These values differ from the ones the session sets, so a load that restored nothing
        // would show: PLAIN has grip code 0 here and 2 in the session, STRIP 1 and then -1.
        bnSetWindowRect(plain, 0, 0, 60, 40);
        bnSetGripCode(plain, 0);
        bnSetWindowRect(strip, 0, 0, 35, 20);
        bnSetGripCode(strip, 1);
    }
    Rect extent(int32_t menu)
    {
        Rect r{};
        bnMenuExtent(menu, &r[0], &r[1], &r[2], &r[3]);
        return r;
    }
    Rect window(int32_t n)
    {
        Rect r{};
        bxWindowRect(n, &r[0], &r[1], &r[2], &r[3]);
        return r;
    }
    // One string per shortcut: its two key bytes, then command and item id as "command/item".
    // Entry i has its bytes at k + 2 * i, so the 64 bytes of k hold exactly the 32 entries asked
    // for.
    std::vector<std::string> keys()
    {
        std::vector<std::string> out;
        char k[64];
        int32_t commands[32], items[32], count = 0;
        bnListShortcuts(k, commands, items, 32, &count);
        for (int32_t i = 0; i < count; ++i)
            out.push_back(std::string(k + 2 * i, 2) + std::to_string(commands[i]) + "/" + std::to_string(items[i]));
        return out;
    }
    std::array<int32_t, 4> dockOrder()
    {
        std::array<int32_t, 4> order{};
        ajwDockBarOrder(order.data());
        return order;
    }
};

TEST_F(MenuSettings, ASaveARestartAndALoadGiveTheSameLayoutAndKeys)
{
    // The session: the main window with dock bars nested left first, a
    // sub-window placed, a menu moved and opened, a strip moved and made
    // shorter with a second button, the floating menu on, two keys.
    ASSERT_EQ(b1OpenMainWindow(), 0);
    // Without a main frame there are no dock bars to lay out; the steps that need them are skipped
    // and the rest of the test still runs.
    const bool docks = myMainFrame() != nullptr;
    if (docks) {
        const int32_t order[4] = {3, 1, 0, 0};
        ajwLayoutDockBars(order);
    }
    defineWindow(20, 30, 40, 200, 100);
    ASSERT_EQ(bxSetWindowStyle(20, 3, 1, 1, 0, 0), 0);  // resizable: its size is kept too
    ASSERT_EQ(bxOpenWindow(20), 0);
    bnSetWindowRect(plain, 120, 140, 60, 40);
    bnSetGripCode(plain, 2);
    int32_t entry = 0;
    // Opened so that the save records an open menu; the index looked up after the load depends on
    // it.
    bnOpenSubmenu(plain, 0, nullptr, 0, &entry);
    ASSERT_GT(entry, 0);
    bnSetWindowRect(strip, 300, 10, 70, 20);
    bnSetGripCode(strip, -1);
    int32_t stripPage = 0;
    bnGetCurrentPage(strip, &stripPage);
    const int32_t b2 = item(stripPage, "B2");
    bnCopyItem(b2, two);
    bnNoteLayoutChange(strip);
    FloatingMenuWord = 1;
    ASSERT_EQ(bnShortcutAddItem(src, two, "\x01Q"), 0);
    ASSERT_EQ(bnShortcutAddItem(plain, plainItem, "\x20\x71"), 0);
    // Taken through the same getters that are used after the load, so both sides of each
    // comparison are read alike.
    const std::vector<std::string> keysBefore = keys();
    const Rect windowBefore = window(20), plainBefore = extent(plain), stripBefore = extent(strip);
    const auto orderBefore = dockOrder();

    const std::string path = dir.file("USER.env");
    ASSERT_EQ(b1svsv(path.c_str()), 0);

    // A restart: the menus' tables empty, the database as shipped, the
    // window definitions and dock bars as they start.
    bnCloseMenuDb();
    // Drops what the menus hold in memory, the shortcuts and the floating-menu word included; the
    // database is then opened again under the same id.
    bnResetMenuState();
    bxResetWinLayout();
    ASSERT_EQ(bnOpenMenuDb(menuDb.id), 0);
    shipped();
    // The button still stands in the database after reopening. Left there, the count of 2 below
    // would hold even if the load made no button.
    bnDeleteRecord(0, b2);
    bxCloseWindow(20);
    // A different place and size from the session's 30, 40, 200, 100, so only the load can bring
    // those back.
    defineWindow(20, 0, 0, 50, 50);
    bxSetWindowStyle(20, 3, 1, 1, 0, 0);
    if (docks) {
        // The two leading entries are swapped against the saved 3, 1.
        const int32_t order[4] = {1, 3, 0, 0};
        ajwLayoutDockBars(order);
    }
    // Neither is cleared by the test itself; this confirms that the reset did it before the load
    // is judged.
    ASSERT_TRUE(keys().empty());
    ASSERT_EQ(FloatingMenuWord, 0);

    ASSERT_EQ(b1svld(path.c_str()), 0);
    EXPECT_EQ(window(20), windowBefore);
    EXPECT_EQ(extent(plain), plainBefore);
    EXPECT_EQ(bnGripCode(plain), 2);
    int32_t index = 0;
    bnWindowIndex(plain, &index);
    EXPECT_NE(index, 0) << "open when saved, opened again";
    EXPECT_EQ(extent(strip), stripBefore);
    EXPECT_EQ(bnGripCode(strip), -1);
    int32_t p = 0;
    bnGetCurrentPage(strip, &p);
    // Room for four, so a button made twice would show as a count of 3 instead of being cut off.
    int32_t buttons[4] = {}, count = 0, cursor = 0;
    bnSearchItems(p, buttons, 4, &count, &cursor);
    ASSERT_EQ(count, 2) << "the strip's second button is made again";
    char name[8];
    int32_t length = 0;
    bnRecordName(buttons[1], name, 8, &length);
    // Built from the returned length, so the name needs no terminator in the buffer.
    EXPECT_EQ(std::string(name, static_cast<size_t>(length)), "TWO") << "a twin of the saved item";
    EXPECT_EQ(FloatingMenuWord, 1);
    EXPECT_EQ(keys(), keysBefore);
    // Asserted only here, so that a run without a main frame still reports on everything above
    // before it fails.
    ASSERT_TRUE(docks);
    // Shows that the order set in the session had really taken effect; otherwise the next line
    // could compare two equal defaults.
    EXPECT_EQ(orderBefore, (std::array<int32_t, 4>{3, 1, 0, 0}));
    EXPECT_EQ(dockOrder(), orderBefore);
}

TEST_F(MenuSettings, TheShellsStartBuildsTheFunctionListAndItsEndFreesTheKeyTables)
{
    registered("ツール", 0);
    registered("ファイル", 0);
    ASSERT_EQ(bnShortcutAddItem(src, one, "\x01Q"), 0);
    ASSERT_EQ(bnInitFunctionList(), 0);
    // SRC, PLAIN and STRIP are registered too but not counted: only the two menus added above are
    // in the list.
    ASSERT_EQ(bnFunctionCount(), 2);
    char name[32];
    // ファイル was registered second yet comes first, so the list does not follow the order of
    // registration.
    bnFunctionAt(0, name, 32);
    EXPECT_EQ(std::string(name), "ファイル") << "in the list's own order";
    // One call empties both the function list and the shortcut added above.
    bnFreeKeyTables();
    EXPECT_EQ(bnFunctionCount(), 0);
    EXPECT_TRUE(keys().empty());
}

}  // namespace klvmenusettings
