// Items of the external-commands menu made by command 623.
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "kvtest/scratchdb.h"
#include "menus/menudb.h"
#include "shell/driver.h"
#include "shell/extmenu.h"
#include "shell_fixture.h"

namespace kvshell_extmenu_test {
namespace {

// Drives the external-commands menu against a scratch menu database, with the popup hooks and the
// submenu service replaced by lambdas that count into one static struct. SetUp loads the type
// tables, opens the database and only then installs the hooks and services. The test adds entries
// directly and through the service table, then reads the menus back by name, page and item to see
// what was stored.
struct Calls {
    int32_t popups = 0, refreshed = 0, submenus = 0;
};
Calls& calls()
{
    static Calls c;
    return c;
}

class ExternalMenu : public kvshell_test::ShellTest {
protected:
    kvtest::ScratchDatabases dbs;
    kvtest::ScratchDatabases::Db menuDb;

    void SetUp() override
    {
        ShellTest::SetUp();
        // The captions are text faces, figures of the shipped kinds.
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        // The counters are static and outlive a test, so they start from zero here.
        calls() = Calls{};
        menuDb = dbs.open("menu");
        ASSERT_EQ(bnOpenMenuDb(menuDb.id), 0);
        kv::shell::ShellPopupHooks popups{};
        popups.registerPopup = [](int32_t) { return ++calls().popups, int32_t(0); };
        popups.repaintItem = [](int32_t, int32_t) { ++calls().refreshed; };
        kv::shell::setShellPopupHooks(&popups);
        ShellServices s{};
        // Counts the call and still stores the flag, because the test reads it back with
        // bnItemMenuFlag.
        s.bnSetItemSubmenu = [](int32_t item, int32_t flag) {
            ++calls().submenus;
            bnSetItemMenuFlag(item, flag);
        };
        setShellServices(&s);
    }
    void TearDown() override
    {
        bnCloseMenuDb();
        ShellTest::TearDown();
    }
    static int32_t menu(const std::string& name)
    {
        // Stays 0 when the lookup finds no such name, which is how the test tells that a menu is
        // missing.
        int32_t id = 0;
        bnFindCommand(name.data(), int32_t(name.size()), &id);
        return id;
    }
    static std::vector<int32_t> itemsOf(int32_t menu)
    {
        int32_t page = 0;
        bnGetCurrentPage(menu, &page);
        // A menu without a current page is read from its page 1.
        if (page == 0) bnFindPage(menu, 1, &page);
        // At most 20 items are read.
        int32_t ids[20] = {}, count = 0, cursor = 0;
        bnSearchItems(page, ids, 20, &count, &cursor);
        return std::vector<int32_t>(ids, ids + count);
    }
    static std::string action(int32_t item)
    {
        char text[64] = {};
        int32_t length = 0;
        bnReadItemText(item, 1, text, 64, &length);
        return std::string(text, size_t(length));
    }
};

TEST_F(ExternalMenu, TheFirstCallMakesThePopupAndLaterOnesOnlyAdd)
{
    // Without the menu ツール the call ends with 1 and does not leave a popup behind.
    EXPECT_EQ(b1AddExternalMenuItem("ABC", 3, "ABC", 3), 1) << "no menu ツール";
    EXPECT_EQ(menu("外部コマンド"), 0);

    int32_t tools = 0, page = 0, item = 0;
    const std::string name = "ツール";
    ASSERT_EQ(bnRegisterName(name.data(), int32_t(name.size()), &tools), 0);
    ASSERT_EQ(bnAddPage(tools, 1, &page), 0);
    ASSERT_EQ(bnAddNamedItem(page, "IMPORT", 6, &item), 0);

    EXPECT_EQ(b1AddExternalMenuItem("ABC", 3, "ABC", 3), 0);
    const int32_t popup = menu("外部コマンド");
    ASSERT_NE(popup, 0);
    EXPECT_EQ(bnKind(popup), -2);
    ASSERT_EQ(itemsOf(tools).size(), 2u);
    const int32_t entry = itemsOf(tools)[1];
    EXPECT_EQ(bnItemMenuFlag(entry), 1);
    ASSERT_EQ(itemsOf(popup).size(), 1u);
    EXPECT_EQ(action(itemsOf(popup)[0]), "ABC;");
    EXPECT_EQ(calls().popups, 1);

    // Through command 623, which keeps the status as its result.
    EXPECT_EQ(shellServices().b1ExternalCommandEntries("DEF", 3, "RUN 1;", 6), 0);
    EXPECT_EQ(itemsOf(tools).size(), 2u) << "the entry is made once";
    ASSERT_EQ(itemsOf(popup).size(), 2u);
    EXPECT_EQ(action(itemsOf(popup)[1]), "RUN 1;");
    EXPECT_EQ(b1AddExternalMenuItem("ABC", 3, "", 0), 0);
    // The stored action ends in one semicolon: "ABC" becomes "ABC;", "RUN 1;" keeps its own, and
    // an empty text becomes ";".
    EXPECT_EQ(action(itemsOf(popup)[2]), ";");
    EXPECT_EQ(calls().popups, 1);
    // One for each of the three successful calls, although the entry under ツール and the popup were
    // made once.
    EXPECT_EQ(calls().submenus, 3);
    EXPECT_GE(calls().refreshed, 3);
}

}  // namespace
}  // namespace kvshell_extmenu_test
