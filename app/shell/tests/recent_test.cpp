// The recent-drawings entries of the file menu (against a stand-in for the
// shown menu) and the sheet popup entries.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/compiler.h"
#include "db/kindtables.h"
#include "kvtest/fresh.h"
#include "kvtest/scratchdb.h"
#include "menus/menudb.h"
#include "menus/native.h"
#include "shell/displayfile.h"
#include "shell/recent.h"
#include "shell/recenthooks.h"
#include "shell_fixture.h"

namespace kvshell_recent_test {
namespace {

// The shown file menu: items in their order.
std::vector<int32_t>& shown()
{
    // The doubles in SetUp are lambdas without captures and reach the list through this function.
    // It outlives a test, so SetUp empties it.
    static std::vector<int32_t> s;
    return s;
}

// What the sheet menu services were asked to do. Each string is one call with its arguments joined
// by '|', so a test can compare calls, arguments and order in one go.
struct SheetCalls {
    std::vector<std::string> added, removed, renamed;
    int32_t disabled = 0, enabled = 0, titles = 0;
};
SheetCalls& sheetCalls()
{
    static SheetCalls c;
    return c;
}

// The menu items live in a real scratch menu database, while the hooks that change the shown menu
// are replaced by doubles working on shown(). A test adds drawings with add() and compares three
// views: names() for the list itself, order() for what the menu shows, and nameOf() or command()
// for what the database holds. Sheet entries go through the shell services instead and are
// recorded in sheetCalls().
class Recent : public kvshell_test::ShellTest {
protected:
    kvtest::ScratchDatabases dbs;
    kvtest::ScratchDatabases::Db menuDb;
    int32_t open = 0, exit = 0;

    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        b1ResetRecentList();
        shown().clear();
        sheetCalls() = SheetCalls{};
        menuDb = dbs.open("menu");
        ASSERT_EQ(bnOpenMenuDb(menuDb.id), 0);
        kv::shell::ShellRecentHooks menus{};
        menus.bndtrwi = [](int32_t, int32_t item, int32_t before) {
            // When `before` is not shown, find gives the end and the item is appended.
            auto at = std::find(shown().begin(), shown().end(), before);
            shown().insert(at, item);
            return int32_t{0};
        };
        menus.bnDeleteWinItem = [](int32_t, int32_t item) { std::erase(shown(), item); };
        menus.bnDeleteWinItemBefore = [](int32_t, int32_t item) {
            // Removes the item directly above the given one: with open, A, dumy, exit shown and
            // exit given, dumy goes. The answer is 1 when the item is not shown or has nothing
            // above it.
            auto at = std::find(shown().begin(), shown().end(), item);
            if (at == shown().begin() || at == shown().end()) return int32_t{1};
            shown().erase(at - 1);
            return int32_t{0};
        };
        kv::shell::setRecentHooks(&menus);
        // Only the sheet menu entries are filled in; the rest of the table stays empty, the sheet
        // name among them, which the rename test relies on.
        ShellServices s{};
        s.awAddSheetEntry = [](const char* command, const char* text, int32_t entry, int32_t sheet) {
            sheetCalls().added.push_back(std::string(command) + "|" + text + "|" + std::to_string(entry) + "|" +
                                         std::to_string(sheet));
            return int32_t{0};
        };
        s.awRemoveSheetEntry = [](const char* command, int32_t sheet) {
            sheetCalls().removed.push_back(std::string(command) + "|" + std::to_string(sheet));
        };
        s.awRenameSheetEntry = [](int32_t window, const char* name, int32_t length, const char* command, int32_t) {
            sheetCalls().renamed.push_back(std::to_string(window) + "|" + std::string(name, size_t(length)) + "|" +
                                           command);
        };
        s.awDisableSheetMenu = [] { ++sheetCalls().disabled; };
        s.awEnableSheetMenu = [] { ++sheetCalls().enabled; };
        s.awSetSheetWinTitle = [](int32_t) { ++sheetCalls().titles; };
        setShellServices(&s);
    }
    void TearDown() override
    {
        // The list refers to items of the menu database, so it is emptied before the database is
        // closed.
        b1ResetRecentList();
        bnCloseMenuDb();
        ShellTest::TearDown();
    }
    // The file menu with its open and exit items, shown.
    void makeFileMenu()
    {
        int32_t menu = 0, page = 0;
        // The lengths count bytes: four characters at two bytes each make 8, and the two of each
        // item name make 4.
        ASSERT_EQ(bnRegisterName("ファイル", 8, &menu), 0);
        ASSERT_EQ(bnAddPage(menu, 1, &page), 0);
        ASSERT_EQ(bnAddNamedItem(page, "開く", 4, &open), 0);
        ASSERT_EQ(bnAddNamedItem(page, "終了", 4, &exit), 0);
        // The calls above fill only the database; the shown menu is a double and is set by hand to
        // match.
        shown() = {open, exit};
    }
    static std::string nameOf(int32_t item)
    {
        char buffer[101] = {};
        int32_t length = 0;
        // The buffer has one byte more than the room passed. Blanks at the end of the name are cut
        // below, so names compare without padding.
        bnRecordName(item, buffer, 100, &length);
        std::string s(buffer, size_t(length));
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    static std::string command(int32_t item)
    {
        char text[1024] = {};
        int32_t length = 0;
        bnReadItemText(item, 1, text, 1024, &length);
        return std::string(text, size_t(length));
    }
    static void add(const std::string& name) { b1RecentAdd(name.data(), static_cast<int32_t>(name.size())); }
    static std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (const RecentDbEntry& e : b1RecentList().entries) out.push_back(e.name);
        return out;
    }
    // The shown order by item names (entries by their drawing names).
    std::vector<std::string> order() const
    {
        // A recent entry's item has a serial name such as DB3, so it is replaced by the drawing's
        // name; the fixed items and the separator, named dumy, keep theirs.
        std::vector<std::string> out;
        for (const int32_t item : shown()) {
            std::string label = nameOf(item);
            for (const RecentDbEntry& e : b1RecentList().entries)
                if (e.item == item) label = e.name;
            out.push_back(label);
        }
        return out;
    }
};

using Names = std::vector<std::string>;

// A double of the shown menu lasts only until the library's reset: a later
// test must not show its entries into this one's list.
TEST_F(Recent, TheShownMenuDoublesGoWithTheLibrarysReset)
{
    EXPECT_NE(kv::shell::recentHooks().bndtrwi, &bndtrwi) << "the fixture's double";
    kvtest::resetAll();
    EXPECT_EQ(kv::shell::recentHooks().bndtrwi, &bndtrwi);
    EXPECT_EQ(kv::shell::recentHooks().bnDeleteWinItemBefore, &bnDeleteWinItemBefore);
    // All entries but one are null in this table. The null bndtrwi leads to the real routine, and
    // the given entry answers its 7.
    kv::shell::ShellRecentHooks one{};
    one.bnDeleteWinItemBefore = [](int32_t, int32_t) { return int32_t{7}; };
    kv::shell::setRecentHooks(&one);
    EXPECT_EQ(kv::shell::recentHooks().bndtrwi, &bndtrwi) << "a null entry keeps the real routine";
    EXPECT_EQ(kv::shell::recentHooks().bnDeleteWinItemBefore(0, 0), 7);
}

TEST_F(Recent, AddsStandAboveTheSeparatorMostRecentFirst)
{
    makeFileMenu();
    add("A.klv3");
    EXPECT_EQ(order(), (Names{"開く", "A.klv3", "dumy", "終了"})) << "the first add makes the separator";
    // The sign of caption carries the mark, negative for the bottom entry. With one drawing
    // listed, the top entry is also the bottom one.
    EXPECT_LT(b1RecentList().entries[0].caption, 0) << "the bottom entry is marked";
    add("B.klv3");
    add("C.klv3");
    EXPECT_EQ(order(), (Names{"開く", "C.klv3", "B.klv3", "A.klv3", "dumy", "終了"}));
    // Each new entry takes the next serial: A got DB1, B got DB2, C gets DB3.
    EXPECT_EQ(nameOf(b1RecentList().entries[0].item), "DB3");

    add("C.klv3");
    EXPECT_EQ(names(), (Names{"C.klv3", "B.klv3", "A.klv3"})) << "the top entry again changes nothing";
    add("A.klv3");
    EXPECT_EQ(names(), (Names{"A.klv3", "C.klv3", "B.klv3"}));
    EXPECT_EQ(order(), (Names{"開く", "A.klv3", "C.klv3", "B.klv3", "dumy", "終了"}));
    // A.klv3 was at the bottom and marked before it was added again; a caption still negative here
    // would mark the top entry.
    EXPECT_GT(b1RecentList().entries[0].caption, 0) << "the mark is cleared on the way to the top";

    add("D.klv3");
    add("E.klv3");
    // Five drawings have been added and four are kept, so B.klv3, the least recent, falls out.
    EXPECT_EQ(names(), (Names{"E.klv3", "D.klv3", "A.klv3", "C.klv3"}));
    EXPECT_EQ(order(), (Names{"開く", "E.klv3", "D.klv3", "A.klv3", "C.klv3", "dumy", "終了"}));
    int32_t all[20] = {}, count = 0, more = 0;
    bnFindItemsByName(b1RecentList().menu, "*", 1, all, 20, &count, &more);
    // Seven items are the two fixed ones, the separator and four entries; an eighth would be the
    // item of B.klv3 left behind.
    EXPECT_EQ(count, 7) << "the oldest entry's item leaves the menu database";

    EXPECT_EQ(b1RecentRemoveSeparator(), 0);
    EXPECT_EQ(order(), (Names{"開く", "E.klv3", "D.klv3", "A.klv3", "C.klv3", "終了"}));
}

TEST_F(Recent, ANameReachesB1sdbnUnchangedOrIsNotListed)
{
    makeFileMenu();
    // The quote, the semicolon and the double quotes could end or split a command if they were
    // written into it as they stand.
    const std::string name = "C:\\plans\\o'neil; \"east\" 設計.klv3";
    add(name);
    ASSERT_EQ(names(), (Names{name}));
    const std::string text = command(b1RecentList().entries[0].item);
    ASSERT_EQ(text.rfind("B1SDBN '", 0), 0u) << text;
    char back[300] = {};
    // Position 8 counts the bytes up to and including the opening quote: six for B1SDBN, one blank
    // and the quote. The command language's own reader then takes the name back out, and the rest
    // of the text must be the menu command that follows.
    int32_t position = 8, length = 0;
    char closing = 0;
    ASSERT_EQ(acQuotedText(text.data(), int32_t(text.size()), &position, back, 300, &length, &closing), 0);
    EXPECT_EQ(std::string(back, size_t(length)), name);
    EXPECT_EQ(text.substr(size_t(position)), ";BNMAV3 'ファイル','開く';");

    // A name that would not come back whole is not listed.
    const std::string refused[] = {"plan\x81", std::string(258, 'a'), std::string(261, 'a'), ""};
    // In turn these are a two-byte character cut after its first byte, a name of 258 bytes, one of
    // 261 and an empty one. The list must still hold only the good name after each.
    for (const std::string& bad : refused) {
        add(bad);
        EXPECT_EQ(names(), (Names{name})) << bad.size();
    }
}

TEST_F(Recent, WithoutTheFileMenuTheListIsKeptAndARebuildShowsIt)
{
    add("1.klv3");
    add("2.klv3");
    add("3.klv3");
    EXPECT_EQ(names(), (Names{"3.klv3", "2.klv3", "1.klv3"}));
    int32_t menu = -1, sub = -1, anchor = -1;
    b1RecentMenu(&menu, &sub, &anchor);
    // All three start at -1, so a sum of 0 shows that they were written, as 0 when there is no
    // menu.
    EXPECT_EQ(menu + sub + anchor, 0);
    int32_t item = 0, text = 0;
    // With no file menu there is nowhere to put an item, and the answer is 1.
    EXPECT_EQ(b1RecentMakeItem("x", 1, &item, &text), 1);

    makeFileMenu();
    b1RecentMenuBuild();
    EXPECT_EQ(order(), (Names{"開く", "3.klv3", "2.klv3", "1.klv3", "dumy", "終了"}));
    EXPECT_LT(b1RecentList().entries.back().caption, 0) << "the last entry carries the mark";
    // A second rebuild replaces the first.
    b1RecentMenuBuild();
    // The same six items as before: the rebuild takes its old entries and separator out before it
    // puts in new ones.
    EXPECT_EQ(order(), (Names{"開く", "3.klv3", "2.klv3", "1.klv3", "dumy", "終了"}));

    b1ResetRecentList();
    shown() = {open, exit};
    b1RecentMenuBuild();
    EXPECT_EQ(order(), (Names{"開く", "終了"})) << "an empty list changes nothing";
}

// The display settings file is written from b1RecentFiles: it follows every
// change of the list, shown or not, most recent first and four at most.
TEST_F(Recent, TheDisplaySettingsListFollowsTheMenuList)
{
    auto files = [] {
        Names out;
        const RecentFileList& f = b1RecentFiles();
        // The paths are read by their stored lengths, not up to a terminating zero; the zero is
        // checked separately at the end of the test.
        for (int32_t k = 0; k < f.count; ++k) out.emplace_back(f.paths[k], size_t(f.lengths[k]));
        return out;
    };
    b1ResetDisplaySettings();
    add("1.klv3");
    EXPECT_EQ(files(), (Names{"1.klv3"})) << "kept before the menu exists";
    makeFileMenu();
    for (const char* name : {"2.klv3", "3.klv3", "4.klv3", "5.klv3"}) add(name);
    EXPECT_EQ(files(), (Names{"5.klv3", "4.klv3", "3.klv3", "2.klv3"}));
    // A drawing already listed moves to the front and the others keep their order, so the count
    // stays at four.
    add("3.klv3");
    EXPECT_EQ(files(), (Names{"3.klv3", "5.klv3", "4.klv3", "2.klv3"}));
    add(std::string(261, 'a'));
    EXPECT_EQ(files(), (Names{"3.klv3", "5.klv3", "4.klv3", "2.klv3"})) << "a refused name changes nothing";
    // "3.klv3" has 6 bytes, so index 6 is where its terminating zero must be, although longer or
    // other names stood in the slot before.
    EXPECT_EQ(b1RecentFiles().paths[0][6], '\0');
    b1ResetDisplaySettings();
}

TEST_F(Recent, ItemNamesStayUniquePastNinetyNine)
{
    makeFileMenu();
    // The serial is raised before it is used, so the next two items are numbered 100 and 101 and
    // need a third digit in their names.
    b1RecentList().itemSerial = 99;
    add("A.klv3");
    add("B.klv3");
    EXPECT_EQ(nameOf(b1RecentList().entries[1].item), "DB100");
    EXPECT_EQ(nameOf(b1RecentList().entries[0].item), "DB101");
}

TEST_F(Recent, TwoSheetWindowsGiveTwoEntriesPerCommandUntilBothClose)
{
    // The arguments are the mode, the window, the sheet and a flag. Mode 1 adds entries, 2 removes
    // them and 3 renames them.
    updateSheetMenuEntries(1, 7, 3, 1);
    updateSheetMenuEntries(1, 8, 5, 1);
    // Each sheet gets three entries, numbered 2 to 4, and the last part of each string is the
    // sheet: 3 for the first window, 5 for the second.
    EXPECT_EQ(sheetCalls().added, (Names{"シート削除|CWMAIN;DELETE|2|3", "シート編集|CWMAIN;EDITS|3|3",
                                         "OPEN|AZEMSG 'KLVMAIN',67,1;CWMAIN;OPEN|4|3", "シート削除|CWMAIN;DELETE|2|5",
                                         "シート編集|CWMAIN;EDITS|3|5", "OPEN|AZEMSG 'KLVMAIN',67,1;CWMAIN;OPEN|4|5"}));
    EXPECT_EQ(sheetCalls().disabled, 1) << "the fixed items go off once";
    EXPECT_EQ(sheetCalls().titles, 2);
    EXPECT_EQ(b1SheetEntryCount(), 2);

    updateSheetMenuEntries(2, 7, 3, 0);
    // The window with sheet 5 is still open, so the fixed items must stay off.
    EXPECT_EQ(sheetCalls().enabled, 0);
    updateSheetMenuEntries(2, 8, 5, 0);
    // Two sheets with three commands each make six removals.
    EXPECT_EQ(sheetCalls().removed.size(), 6u);
    EXPECT_EQ(sheetCalls().enabled, 1) << "closing both re-enables the fixed items";

    // Without a sheet, or an unknown mode: nothing.
    updateSheetMenuEntries(1, 7, 0, 1);
    updateSheetMenuEntries(9, 7, 3, 1);
    EXPECT_EQ(sheetCalls().added.size(), 6u);
    EXPECT_EQ(b1SheetEntryCount(), 0);
}

TEST_F(Recent, ARenameNeedsTheSheetsNameAndARebuildListsEverySheet)
{
    updateSheetMenuEntries(3, 7, 3, 0);
    EXPECT_TRUE(sheetCalls().renamed.empty()) << "a sheet without a name";
    // Starts from a copy of the services in use, so the recorders from SetUp stay in place beside
    // the two new entries.
    ShellServices s = shellServices();
    s.b0SheetName = [](int32_t, char* buffer, int32_t, int32_t* length) {
        // Seven bytes are copied without a terminating zero; the name's end is given by the length
        // alone.
        std::memcpy(buffer, "1F plan", 7);
        *length = 7;
        return int32_t{0};
    };
    s.b0SheetNumbers = [](int32_t* numbers, int32_t, int32_t* count) {
        numbers[0] = 2;
        numbers[1] = 4;
        *count = 2;
        return int32_t{0};
    };
    setShellServices(&s);
    updateSheetMenuEntries(3, 7, 3, 0);
    // The window, 7, comes first in each string, and all three commands of the sheet are renamed.
    EXPECT_EQ(sheetCalls().renamed, (Names{"7|1F plan|シート削除", "7|1F plan|シート編集", "7|1F plan|OPEN"}));

    b1RebuildSheetEntries();
    EXPECT_EQ(sheetCalls().enabled, 1);
    // The rebuild asks b0SheetNumbers for the sheets, here 2 and 4, and adds three entries for
    // each. The renames before it added none.
    EXPECT_EQ(sheetCalls().added.size(), 6u);
    EXPECT_EQ(b1SheetEntryCount(), 2);
}

}  // namespace
}  // namespace kvshell_recent_test
