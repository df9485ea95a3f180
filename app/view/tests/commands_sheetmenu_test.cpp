// Sheet entries of the popup menus against fake menus and sheets: keys,
// labels and commands, the greying of the menu "シート", the drop of every
// sheet, captions, windows on sheet views with their members, and the undo
// of entries.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kvtest/viewwindow.h"
#include "layers/api.h"
#include "view/hooks.h"
#include "view/props.h"
#include "view/sheetmenu.h"

namespace commands_sheetmenu_test {
namespace {

// One popup entry as the fake menus hold it. A checked of -1 means menuItemCheck has not reached
// the entry since it was added.
struct Item {
    std::string label, command;
    int32_t checked = -1;
};
struct Fake {
    std::map<std::string, std::map<std::string, Item>> menus;
    // Keyed by item name alone and holding the last state set, so its size counts distinct names,
    // not calls.
    std::map<std::string, int32_t> greyed;
    std::map<int32_t, std::string> names;
    std::map<int32_t, int32_t> denominators;
    std::vector<int32_t> members;
    std::vector<std::string> calls;
    int32_t progressSteps = 0, progressOpened = 0, resets = 0;
};
// The hooks are captureless lambdas stored as plain function pointers and cannot reach the fixture
// object, so their state lives in this one static.
Fake& fx()
{
    static Fake f;
    return f;
}

class SheetEntries : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        // The static outlives each test, so it is emptied before the hooks are filled in.
        fx() = Fake{};
        // Indexing creates the empty menu. menuItemAdd answers 1 for a menu that is not in the
        // map, so both must exist beforehand.
        fx().menus["シート編集"];
        fx().menus["シート削除"];
        ViewServices s{};
        kv::view::MenuItemHooks menuItems{};
        menuItems.menuItemFind = [](const char* menu, const char* key) -> int32_t {
            auto m = fx().menus.find(menu);
            return m != fx().menus.end() && m->second.count(key) ? 1 : 0;
        };
        menuItems.menuItemAdd = [](const char* menu, const char* key, const char* label,
                                   const char* command) -> int32_t {
            auto m = fx().menus.find(menu);
            if (m == fx().menus.end()) return 1;
            m->second[key] = Item{label, command, -1};
            return 0;
        };
        // Unlike menuItemAdd, this creates a missing menu or key, so a check on an absent entry
        // would show up in the tests' counts.
        menuItems.menuItemCheck = [](const char* menu, const char* key, int32_t state) {
            fx().menus[menu][key].checked = state;
        };
        menuItems.menuItemRemove = [](const char* menu, const char* key) { fx().menus[menu].erase(key); };
        menuItems.menuItemGrey = [](const char*, const char* name, int32_t grey) { fx().greyed[name] = grey; };
        // Gives the byte length and writes no terminator; a name longer than capacity is cut.
        s.sheetName = [](int32_t sheet, char* out, int32_t capacity) -> int32_t {
            const std::string& n = fx().names[sheet];
            const int32_t length = std::min<int32_t>(static_cast<int32_t>(n.size()), capacity);
            std::copy_n(n.data(), length, out);
            return length;
        };
        // The map yields ids in ascending order, which the expected call list of the drop test
        // relies on.
        s.cwEnumSheets = [](int32_t* list, int32_t, int32_t* count, int32_t* cursor) -> int32_t {
            *count = 0;
            for (const auto& [id, name] : fx().names) list[(*count)++] = id;
            *cursor = 0;
            return 0;
        };
        // Each call is kept as "type sheet state"; the second argument is not recorded.
        s.updateSheetEntries = [](int32_t type, int32_t, int32_t sheet, int32_t state) {
            fx().calls.push_back(std::to_string(type) + " " + std::to_string(sheet) + " " + std::to_string(state));
        };
        s.undoJournalReset = [] { ++fx().resets; };
        s.cwSheetMemberViews = [](int32_t, int32_t* list, int32_t capacity) -> int32_t {
            const int32_t n = std::min<int32_t>(static_cast<int32_t>(fx().members.size()), capacity);
            std::copy_n(fx().members.data(), n, list);
            return n;
        };
        s.cwAddMemberSubView = [](int32_t, int32_t) -> int32_t { return 0; };
        s.progressBegin = [](const char*, int32_t, int32_t, int32_t, int32_t) -> int32_t {
            ++fx().progressOpened;
            return 0;
        };
        s.progressStep = [](int32_t) -> int32_t { return ++fx().progressSteps, 0; };
        awSetViewServices(&s);
        kv::view::setMenuItemHooks(&menuItems);
        // Starts from the real table, so that only the sheet view reader is replaced.
        LayersApi layers = kv::layers::api();
        layers.cwReadSheetView = [](int32_t sheet, int32_t* record) -> int32_t {
            auto d = fx().denominators.find(sheet);
            if (d == fx().denominators.end()) return 1;
            record[0] = d->second;
            return 0;
        };
        kv::lateTable<LayersApi>().install(&layers);
        // A global that survives from test to test; the greying test needs it to start at zero.
        awSheetEntryCount = 0;
    }
    void TearDown() override
    {
        kv::lateTable<LayersApi>().install(nullptr);
        kvtest::ViewWindows::TearDown();
    }
};

TEST_F(SheetEntries, KeysLabelsAndCommands)
{
    fx().names = {{15, "平面図"}, {3, std::string(45, 'A')}};
    fx().denominators = {{15, 200}, {3, 5}};
    // Numbers are padded to two columns: sheet 3 gets the key " 3" and the scale "1/ 5", while 200
    // simply runs wider. The name is cut to 40 bytes before the scale is appended, so 45 letters
    // leave 40.
    awAddSheetItem("シート編集", "CWMAIN;EDITS", 3, 15);
    awAddSheetItem("シート編集", "CWMAIN;EDITS", 3, 3);
    const auto& m = fx().menus["シート編集"];
    ASSERT_EQ(m.count("15"), 1u);
    EXPECT_EQ(m.at("15").command, "CWMAIN;EDITS  3 15;");
    EXPECT_EQ(m.at("15").label, "平面図<1/200>");
    EXPECT_EQ(m.at("15").checked, 0);
    ASSERT_EQ(m.count(" 3"), 1u);
    EXPECT_EQ(m.at(" 3").label, std::string(40, 'A') + "<1/ 5>");
    // A second add keeps the first entry; a sheet without a view record gets none.
    fx().menus["シート編集"]["15"].label = "kept";
    // The fake's add would overwrite the label, so "kept" survives only if the existing key is
    // found first.
    awAddSheetItem("シート編集", "CWMAIN;EDITS", 3, 15);
    EXPECT_EQ(fx().menus["シート編集"]["15"].label, "kept");
    // Sheet 7 has a name but no denominator, so cwReadSheetView answers 1.
    fx().names[7] = "x";
    awAddSheetItem("シート編集", "CWMAIN;EDITS", 3, 7);
    EXPECT_EQ(fx().menus["シート編集"].count(" 7"), 0u);
    // Long commands are cut to 49 bytes.
    awAddSheetItem("シート削除", std::string(60, 'C').c_str(), 2, 15);
    EXPECT_EQ(fx().menus["シート削除"]["15"].command.size(), 49u);
}

TEST_F(SheetEntries, SheetMenuGreyedWithoutSheetsAndDropOfEverySheet)
{
    awDisableSheetMenu();
    EXPECT_EQ(fx().greyed.size(), 4u);
    EXPECT_EQ(fx().greyed.count("ﾋﾞｭｰ編集"), 0u);
    awEnableSheetMenu();  // no sheet: nothing
    EXPECT_EQ(fx().greyed["OPEN"], 1);
    // Set by hand, with no entry added: the count alone decides whether enabling does anything.
    awSheetEntryCount = 1;
    awEnableSheetMenu();
    // Enabling touches one name more than disabling greyed.
    EXPECT_EQ(fx().greyed.size(), 5u);
    for (const auto& [name, grey] : fx().greyed) EXPECT_EQ(grey, 0) << name;

    fx().names = {{1, "a"}, {2, "b"}, {3, "c"}};
    int32_t out = 0;
    // Each sheet gets one type 2 call with state 0, and the undo journal is reset once for the
    // whole drop, not per sheet.
    EXPECT_EQ(awDropSheetEntriesTo(&out), -3);
    EXPECT_EQ(out, -3);
    EXPECT_EQ(fx().calls, (std::vector<std::string>{"2 1 0", "2 2 0", "2 3 0"}));
    EXPECT_EQ(fx().resets, 1);
}

TEST_F(SheetEntries, CaptionAndUndoOfEntries)
{
    ASSERT_EQ(fake(4, 1, 12), 4);
    // Window tables are zero-based, so window 4 sits at index 3.
    kv::view::table().sheetNo[3] = 9;
    kv::view::table().awWinScaleDen[3] = 200;
    fx().names[9] = "NAME";
    awSetSheetWinTitle(4);
    char text[100];
    int32_t length = 0;
    ASSERT_EQ(awgvlp(4, "NAME", text, 100, &length), 0);
    EXPECT_EQ(std::string(text, static_cast<size_t>(length)), "   < NAME - 1/200 >");

    // Word 0 is the entry type and word 2 the sheet. Mode 0 returns 1 and makes no call. Mode 2
    // applies the opposite type and stores it back, so 1 becomes 2 and the next call returns it to
    // 1; repeating the call therefore alternates undo and redo.
    int32_t context[8] = {1, 0, 12, 0};
    EXPECT_EQ(awSheetEntryUndo(context, 0), 1);
    EXPECT_EQ(awSheetEntryUndo(context, 2), 0);
    EXPECT_EQ(context[0], 2);
    EXPECT_EQ(awSheetEntryUndo(context, 2), 0);
    EXPECT_EQ(context[0], 1);
    EXPECT_EQ(fx().calls, (std::vector<std::string>{"2 12 0", "1 12 0"}));
}

}  // namespace
}  // namespace commands_sheetmenu_test
