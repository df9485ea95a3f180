// Shortcut keys: key texts, keys from events and their names, the
// registered-key table, the shortcut file, shortcut command files, the
// dispatch of a key and the key setup program.
#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recordlayer.h"
#include "input/api.h"
#include "kvtest/tempdir.h"
#include "menus_fixture.h"
#include "menus/shortcuts.h"

#if defined(KV_PROGRAM_SOURCE_SHIPPED)
#include "cmdlang/compiler.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "forms/services.h"
#include "shell/api.h"
#endif

namespace kvmenus_shortcuts_test {

// A key is two bytes, modifier first: a blank for none, 1 for Ctrl, 2 for Shift and 3 for both.
// The second byte holds the key code, such as 'S' or 123 for F12.
std::string key(int mod, int k) { return std::string{static_cast<char>(mod), static_cast<char>(k)}; }
// Two blanks stand for no key at all. An event without a shortcut form gives this value, and its
// name is empty.
const std::string kNone = "  ";

// A key text is five characters wide: an optional ^ for Ctrl, an optional S for Shift, then the
// key, with letter case ignored. Function key n has code 111 + n, so "^SF12" gives modifier 1 + 2
// = 3 and code 123.
TEST(KeyText, TextToCode)
{
    struct Case {
        const char* text;
        int status;
        std::string code;
    };
    const Case cases[] = {
        {"^SF12", 0, key(3, 123)},
        {"S    ", 0, key(' ', 'S')},  // a single character is never a modifier
        {"SS   ", 0, key(2, 'S')},
        {"^S   ", 0, key(1, 'S')},    // "S" needs a key behind it to be Shift
        {"pu   ", 0, key(' ', 0x21)},
        {"Pd", 0, key(' ', 0x22)},
        {"f5   ", 0, key(' ', 116)},
        {"F25  ", 0, key(' ', 136)},
        {"sf1  ", 0, key(2, 112)},
        {"q    ", 0, key(' ', 'Q')},
        {"^7", 0, key(1, '7')},
        {"PX   ", 1, ""},
        {"     ", 1, ""},
        {"^    ", 1, ""},
        {"^S^  ", 1, ""},
        {"F1X  ", 1, ""},
        {"F999 ", 1, ""},  // beyond a byte
        {"#    ", 1, ""},
    };
    for (const Case& c : cases) {
        // The text goes in without a terminating NUL, so the buffer is blanked first; "Pd" arrives
        // as "Pd" and three blanks.
        char text[5];
        std::memset(text, ' ', 5);
        std::memcpy(text, c.text, std::min<size_t>(5, std::strlen(c.text)));
        char code[2] = {'x', 'x'};
        EXPECT_EQ(bnKeyTextCode(1, text, code), c.status) << c.text;
        // The code is compared only on success; what a refused text leaves in the buffer is not
        // part of the contract checked here.
        if (c.status == 0) {
            EXPECT_EQ(std::string(code, 2), c.code) << c.text;
        }
    }
}

// Direction 0 turns a code into text and direction 1 goes back. The two do not cover the same
// keys: "F25" is accepted as text and gives 136, while code 136 is refused here.
TEST(KeyText, CodeToTextAndBack)
{
    struct Case {
        std::string code;
        int status;
        std::string text;
    };
    const Case cases[] = {
        {key(3, 123), 0, "^SF12"},
        {key(' ', 'A'), 0, "A    "},
        {key(2, 0x22), 0, "SPD  "},
        {key(1, 116), 0, std::string("^F5\0 ", 5)},  // one digit: NUL behind it
        {key(' ', 136), 1, ""},                       // F25 has no text
        {key(1, 0x20), 1, ""},
    };
    for (const Case& c : cases) {
        char text[5];
        EXPECT_EQ(bnKeyTextCode(0, c.code.data(), text), c.status);
        if (c.status != 0) continue;
        EXPECT_EQ(std::string(text, 5), c.text);
        char back[2];
        // The text goes back exactly as it was written, so "^F5" with its NUL in fourth place must
        // be read as the same key as the blank-padded form.
        ASSERT_EQ(bnKeyTextCode(1, text, back), 0) << c.text;
        EXPECT_EQ(std::string(back, 2), c.code);
    }
}

// Codes 1 to 26 are control characters, so 3 becomes 'C' (3 + 64). Function keys come as 400 + n:
// 412 is F12 and its key code is 0x7B. Modifier bit 1 is Ctrl and bit 2 is Shift.
TEST(KeyCodes, FromEventsAndNames)
{
    struct Case {
        int code, modifiers, status;
        std::string key;
        const char* name;
    };
    const Case cases[] = {
        {3, 1, 0, key(1, 'C'), "Ctrl+C"},
        {3, 3, 0, key(3, 'C'), "Ctrl+Shift+C"},
        {1, 0, 0, key(1, 'A'), "Ctrl+A"},  // a control character alone is Ctrl
        {1, 3, 0, key(3, 'A'), "Ctrl+Shift+A"},
        {'a', 0, 0, key(' ', 'A'), "A"},
        {'A', 2, 0, key(2, 'A'), "Shift+A"},
        {412, 0, 0, key(' ', 0x7B), "F12"},
        {413, 0, 0, key(' ', 0x7C), "F13"},
        {424, 1, 0, key(1, 0x87), "Ctrl+F24"},
        {441, 0, 0, key(' ', 0x21), "PgUp"},
        {442, 2, 0, key(2, 0x22), "Shift+PgDn"},
        {27, 0, 1, kNone, ""},
        {432, 1, 1, key(1, ' '), "Ctrl+"},
    };
    for (const Case& c : cases) {
        char k[2];
        EXPECT_EQ(bnKeyFromEvent(c.code, c.modifiers, k), c.status) << c.code;
        // The key is compared for refused events too: code 27 yields two blanks, while 432 with
        // Ctrl keeps the modifier and leaves the key blank, which is why its name is just "Ctrl+".
        EXPECT_EQ(std::string(k, 2), c.key) << c.code;
        char name[32];
        // Starting from -1 shows that an empty name really writes a length of 0.
        int32_t length = -1;
        ASSERT_EQ(bnKeyName(k, name, 32, &length), 0);
        EXPECT_EQ(std::string(name, static_cast<size_t>(length)), c.name);
    }
    char name[4];
    int32_t length = 0;
    // "Ctrl+Shift+A" needs 12 bytes and only 4 are offered; the call reports 5 and a length of 0
    // instead of a cut name.
    EXPECT_EQ(bnKeyName(key(3, 'A').data(), name, 4, &length), 5);
    EXPECT_EQ(length, 0);
}

class Table : public kvmenus_test::MenusTest {};

// Item and text entries share one table. Taking a text entry out of the middle must leave the
// others in the order they were added and must not disturb the text of a later entry.
TEST_F(Table, RemovalKeepsOrderAndTexts)
{
    ASSERT_EQ(bnShortcutAddItem(11, 12, key(1, 'A').data()), 0);
    ASSERT_EQ(bnShortcutAddText(7, "TEXT", 4, key(1, 'B').data()), 0);
    ASSERT_EQ(bnShortcutAddText(8, "MORE", 4, key(1, 'C').data()), 0);
    ASSERT_EQ(bnShortcutAddItem(21, 22, key(1, 'D').data()), 0);
    EXPECT_EQ(bnShortcutRemoveKey(key(1, 'B').data()), 0);
    EXPECT_EQ(bnShortcutRemoveKey(key(1, 'B').data()), 2);
    // Command 11 is registered, but with item 12. Removal needs both numbers to match, so this
    // finds nothing and returns 2.
    EXPECT_EQ(bnShortcutRemoveItem(11, 99), 2);
    char keys[6];
    int32_t commands[3], items[3], count = 0;
    ASSERT_EQ(bnListShortcuts(keys, commands, items, 3, &count), 0);
    ASSERT_EQ(count, 3);
    // The listed keys lie packed, two bytes each with no separator, so three entries fill six
    // bytes.
    EXPECT_EQ(std::string(keys, 6), key(1, 'A') + key(1, 'C') + key(1, 'D'));
    EXPECT_EQ(commands[2], 21);
    EXPECT_EQ(items[2], 22);
    char text[8];
    int32_t length = 0, kind = 0;
    ASSERT_EQ(bnShortcutText(key(1, 'C').data(), text, 8, &length), 0);
    EXPECT_EQ(std::string(text, 4), "MORE");
    // Status 1 covers two cases: a buffer too small for the four bytes of "MORE", and on the next
    // line a key that is bound to an item and has no text.
    EXPECT_EQ(bnShortcutText(key(1, 'C').data(), text, 3, &length), 1);
    EXPECT_EQ(bnShortcutText(key(1, 'A').data(), text, 8, &length), 1);
    ASSERT_EQ(bnShortcutKind(key(1, 'C').data(), &kind), 0);
    // The kind of a text entry is the number given when it was added, here 8.
    EXPECT_EQ(kind, 8);
    // Three entries do not fit in room for two, so the list call returns 1.
    EXPECT_EQ(bnListShortcuts(keys, commands, items, 2, &count), 1);
    EXPECT_EQ(bnShortcutRemoveItem(21, 22), 0);
    EXPECT_EQ(bnShortcutCount(), 2);
}

// Adding an item directly does not check whether the key is taken, so one key can have several
// entries. A search by key stops at the first one, in the order of adding.
TEST_F(Table, FirstEntryWithAKeyWinsWhateverItsKind)
{
    const std::string k = key(1, 'Q');
    ASSERT_EQ(bnShortcutAddItem(5, 6, k.data()), 0);
    ASSERT_EQ(bnShortcutAddItem(7, 8, k.data()), 0);
    int32_t command = 0, item = 0, kind = -1, length = 0;
    ASSERT_EQ(bnFindShortcut(k.data(), &command, &item, &kind, nullptr, 0, &length), 0);
    EXPECT_EQ(command, 5);
    EXPECT_EQ(item, 6);
    const std::string t = key(2, 'T');
    ASSERT_EQ(bnShortcutAddText(3, "X", 1, t.data()), 0);
    ASSERT_EQ(bnShortcutAddItem(9, 9, t.data()), 0);
    // The text entry was added before the item entry, so the search ends there: 2 instead of 0,
    // with the kind still filled in although no text buffer was given.
    EXPECT_EQ(bnFindShortcut(t.data(), &command, &item, &kind, nullptr, 0, &length), 2);
    EXPECT_EQ(kind, 3);
    char found[2];
    // The search by item is separate from the search by key: the entry 7, 8 is hidden behind 5, 6
    // for Ctrl+Q, yet its key can still be found.
    ASSERT_EQ(bnShortcutOfItem(7, 8, found), 0);
    EXPECT_EQ(std::string(found, 2), k);
    // The table grows past its first hundred entries keeping them all.
    for (int i = 0; i < 250; ++i) ASSERT_EQ(bnShortcutAddItem(100 + i, i, key(' ', 'Z').data()), 0);
    // Four entries from above and 250 from the loop make 254. The last one added has command 100 +
    // 249 = 349 and item 249.
    EXPECT_EQ(bnShortcutCount(), 254);
    EXPECT_EQ(bnShortcutOfItem(349, 249, found), 0);
}

// The late-bound entries of this work start on their neutral defaults.
TEST_F(Table, LateBoundEntriesStartOnTheirDefaults)
{
    const std::vector<std::string> missing = kv::lateNames(kv::unboundEntries(bnMenusServices()));
    for (const char* name : {"inputMode", "rootList"})
        EXPECT_NE(std::find(missing.begin(), missing.end(), name), missing.end()) << name;
    const MenusServices& s = bnMenusServices();
    // The sevens show that the default root list sets only the count and leaves the caller's array
    // untouched.
    int32_t ids[2] = {7, 7}, count = -1;
    s.rootList(ids, 2, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(s.inputMode(), 1);
    s.toggleInputMode();
    EXPECT_EQ(s.inputMode(), 0);
}

// The shortcut file of the menu database and registration by number.
class File : public kvmenus_test::MenusTest {
protected:
    int32_t draw = 0, line = 0;
    void SetUp() override
    {
        // The base setup has to come first, since the menu, its item and the shortcut entry are
        // all created in the menu database.
        MenusTest::SetUp();
        draw = menu("作図", 1);
        line = item(page(draw, 1), "LINE");
        // Number 10 is stored with the names of the menu and the item, not their ids. The length
        // is counted in bytes, and the -1 leaves out the literal's terminating NUL.
        ASSERT_EQ(bnShtcutPut(10, "作図", -1 + static_cast<int32_t>(sizeof("作図")), "LINE", 4, nullptr), 0);
    }
};

TEST_F(File, LookupAndRegistrationByNumber)
{
    char command[64], itemName[64];
    int32_t cl = 0, il = 0;
    ASSERT_EQ(bnShtcutLookup(10, command, itemName, 64, &cl, &il), 0);
    EXPECT_EQ(std::string(command, static_cast<size_t>(cl)), "作図");
    EXPECT_EQ(std::string(itemName, static_cast<size_t>(il)), "LINE");
    EXPECT_EQ(bnShtcutLookup(11, command, itemName, 64, &cl, &il), 1);

    const std::string k = key(1, 'L');
    ASSERT_EQ(bnShortcutAddByNumber(10, k.data()), 0);
    int32_t c = 0, i = 0, kind = 0, length = 0;
    ASSERT_EQ(bnFindShortcut(k.data(), &c, &i, &kind, nullptr, 0, &length), 0);
    // The names stored under number 10 have been resolved to ids: the table holds the menu and
    // item that the setup created.
    EXPECT_EQ(c, draw);
    EXPECT_EQ(i, line);
    EXPECT_EQ(bnShortcutAddByNumber(10, k.data()), 1);  // bound already
    EXPECT_EQ(bnShortcutAddByNumber(11, key(1, 'M').data()), 1);
    EXPECT_EQ(bnShortcutCount(), 1);
    // The file survives closing.
    bnShtcutClose();
    // Nothing reopens the file explicitly here; the lookup has to do that itself.
    EXPECT_EQ(bnShtcutLookup(10, command, itemName, 64, &cl, &il), 0);
}

// A blank separates the command name from the item name in the stored record name, so a command
// name that is empty or holds a blank is refused with 3.
TEST_F(File, NamesWithoutABlankOrTooLongAreRefused)
{
    EXPECT_EQ(bnShtcutPut(12, "A B", 3, "C", 1, nullptr), 3);
    EXPECT_EQ(bnShtcutPut(12, "", 0, "C", 1, nullptr), 3);
    int32_t record = 0;
    ASSERT_EQ(bnShtcutPut(12, "X", 1, "Y", 1, &record), 0);
    {
        int32_t previous = 0;
        // The record is renamed through the record layer, which works on the current database; the
        // menu database is made current for that and the previous one is put back afterwards.
        m_a2xvcb(menuDb.id, &previous);
        m_a5pnam(record, "XY", 2);  // a name that holds no blank
        m_a4svcb(previous);
    }
    char command[64], itemName[64];
    int32_t cl = 0, il = 0;
    // Status 3 marks an entry whose name cannot be split, as distinct from 1 for a number that has
    // no entry.
    EXPECT_EQ(bnShtcutLookup(12, command, itemName, 64, &cl, &il), 3);
    EXPECT_EQ(bnShtcutLookup(10, command, itemName, 2, &cl, &il), 1);  // no room for "作図"
}

// Only the item's id and the key are given; the menu is worked out from the item, as the search
// with both ids shows. A taken key and an id that is no item both return 1.
TEST_F(File, ShortcutRegisterFindsTheItemAgainByName)
{
    EXPECT_EQ(bnShortcutRegister(line, key(1, 'R').data()), 0);
    EXPECT_EQ(bnShortcutRegister(line, key(1, 'R').data()), 1);  // the key is taken
    EXPECT_EQ(bnShortcutRegister(999999, key(1, 'S').data()), 1);
    char found[2];
    ASSERT_EQ(bnShortcutOfItem(draw, line, found), 0);
    EXPECT_EQ(std::string(found, 2), key(1, 'R'));
}

TEST_F(File, KeyDispatchRunsTheBoundItem)
{
    ASSERT_EQ(bnShortcutAddItem(draw, line, key(1, 'L').data()), 0);
    azerr = 0;
    EXPECT_EQ(BSSINP(12, 0), 0);  // Ctrl+L typed as a control character
    int32_t on[4], count = 0, cursor = 0;
    // The item being on in its menu is the visible sign that the key press ran it.
    bnReadOnList(draw, on, 4, &count, &cursor);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(on[0], line);
    // Ctrl+K is a proper key with no entry. It returns 1 and sets azerr to 1.
    EXPECT_EQ(BSSINP('k', 1), 1);
    EXPECT_EQ(azerr, 1);
    azerr = 0;
    EXPECT_EQ(BSSINP(27, 0), 1);  // no shortcut form
}

TEST_F(File, FunctionListTakesTheMenusThatExist)
{
    const int32_t help = menu("ヘルプ", 2);
    ASSERT_EQ(bnInitFunctionList(), 0);
    ASSERT_EQ(bnFunctionCount(), 2);
    char name[64];
    EXPECT_EQ(bnFunctionAt(0, name, 64), draw);  // the list's order, not the database's
    EXPECT_STREQ(name, "作図");
    EXPECT_EQ(bnFunctionAt(1, name, 64), help);
    const int32_t more[] = {line};
    ASSERT_EQ(bnAddFunctionNames(more, 1), 0);
    EXPECT_EQ(bnFunctionCount(), 3);
    bnFreeFunctionNames(1);
    // The list goes from three names to one, so only entry 0 is left and asking for index 1 gives
    // 0.
    EXPECT_EQ(bnFunctionCount(), 1);
    EXPECT_EQ(bnFunctionAt(1, name, 64), 0);
}

#if defined(KV_PROGRAM_SOURCE_SHIPPED)

// Shortcut command files and the key setup program over the shipped programs.
class Programs : public File {
protected:
    kvtest::TempDir temp;
    // Lines the replaced key-in service hands out in order; once the queue is empty it returns 1.
    std::deque<std::string> lines;
    std::string folder;  // the SHORTCUT folder when not the temporary one
    int picks = 0;
    // The service entries are plain functions without captures, so they reach the running fixture
    // through this pointer. It has to be set before a replaced entry is called.
    static Programs* current;

    void SetUp() override
    {
        File::SetUp();
        acResetLevels();
        acResetProgramStack();
        ASSERT_EQ(actset(KV_PROGRAM_SOURCE_SHIPPED, -1), 0);
        current = this;
        // The shell and input tables start as copies of the current ones, so entries that are not
        // replaced keep working as before.
        ShellApi shell = kv::shell::api();
        shell.readKeyinLine = [](const char*, const char* prompt, const char*, int32_t, char* buffer, int32_t capacity,
                                 int32_t* length) -> int32_t {
            EXPECT_STREQ(prompt, "BSMAIN>");
            if (current->lines.empty()) return 1;
            const std::string l = current->lines.front();
            current->lines.pop_front();
            *length = std::min<int32_t>(capacity, static_cast<int32_t>(l.size()));
            std::memcpy(buffer, l.data(), static_cast<size_t>(*length));
            return 0;
        };
        InputApi input = kv::input::api();
        // Counts the request and returns 1 without delivering a point, so a test can tell that
        // pick mode was entered.
        input.aqPoint = [](int32_t*, int32_t*, double*) -> int32_t {
            ++current->picks;
            return 1;
        };
        kv::lateTable<InputApi>().install(&input);
        shell.configValue = [](const char* k, int32_t n, char* value, int32_t capacity, int32_t* length) -> int32_t {
            *length = 0;
            // Any other configuration name succeeds with an empty value. For SHORTCUT the folder
            // must end in a slash, because the file name is put directly behind it.
            if (std::string(k, static_cast<size_t>(n)) != "SHORTCUT") return 0;
            const std::string folder = current->folder.empty() ? current->temp.path().string() + "/" : current->folder;
            if (static_cast<int32_t>(folder.size()) > capacity) return 5;
            *length = static_cast<int32_t>(folder.size());
            std::memcpy(value, folder.data(), folder.size());
            return 0;
        };
        kv::lateTable<ShellApi>().install(&shell);
    }
    void TearDown() override
    {
        // The replaced entries read the fixture through the static pointer, so they are taken out
        // before the fixture goes away.
        kv::lateTable<ShellApi>().install(nullptr);
        kv::lateTable<InputApi>().install(nullptr);
        acResetLevels();
        acResetProgramStack();
        forgetPrograms();
        File::TearDown();
    }
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = temp.file(name);
        std::ofstream(path) << text;
        return path;
    }
};
Programs* Programs::current = nullptr;

// '^QQ' names no key. '^SF123' has six characters; cut to five it would pass as '^SF12', so the
// count of 2 also shows that it is refused rather than shortened.
TEST_F(Programs, CommandFileSkipsLinesThatNameNoKey)
{
    const std::string path = write("keys.txt", "KEY '^QQ', 10\nKEY 'SF5', 10\nKEY '^SF123', 10\nKEY 'SF6', 10\n");
    ASSERT_EQ(bnRunBsgsfl(path.c_str()), 0);
    // The first good line registers item 10; the rest find it bound already
    // only when the key is the same: SF6 is another key for the same item.
    char keys[8];
    int32_t commands[4], items[4], count = 0;
    ASSERT_EQ(bnListShortcuts(keys, commands, items, 4, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::string(keys, 4), key(2, 116) + key(2, 117));
    EXPECT_EQ(acProgramStackDepth(), 0);
    EXPECT_EQ(acLevelCount(), 0);
    // A missing command file also returns 0 and leaves the program stack empty.
    EXPECT_EQ(bnRunBsgsfl(temp.file("missing.txt").c_str()), 0);
    EXPECT_EQ(acProgramStackDepth(), 0);
}

TEST_F(Programs, KeySetupLoadsAFileOfTheShortcutFolder)
{
    write("set1.txt", "KEY '^L', 10\n");
    MenusServices s = bnMenusServices();
    s.toggleInputMode();  // key-in mode
    // Only the file name is given; the folder comes from the SHORTCUT configuration value, which
    // here is the temporary directory.
    lines = {"LOADKEY 'set1.txt'"};
    EXPECT_EQ(bnRunBsmain(), 0);
    char found[2];
    ASSERT_EQ(bnShortcutOfItem(draw, line, found), 0);
    EXPECT_EQ(std::string(found, 2), key(1, 'L'));
    EXPECT_EQ(acProgramStackDepth(), 0);
    EXPECT_EQ(s.inputMode(), 0);
}

TEST_F(Programs, AShortcutPathOverTheLimitIsRefused)
{
    // 255 bytes of folder and a 5-byte name: 260 bytes, one too many.
    folder = temp.path().string() + "/" + std::string(254 - temp.path().string().size(), 'd') + "/";
    // The temporary path and the fill make 254 bytes together and the two slashes bring it to 256,
    // however long the temporary path is.
    ASSERT_EQ(folder.size(), 256u);
    std::filesystem::create_directories(folder);
    // The file exists and holds a good line, so a count of 0 cannot be put down to a missing file
    // or a bad key.
    std::ofstream(folder + "x.txt") << "KEY '^L', 10\n";
    MenusServices s = bnMenusServices();
    s.toggleInputMode();
    lines = {"LOADKEY 'x.txt'"};
    EXPECT_EQ(bnRunBsmain(), 0);
    EXPECT_EQ(bnShortcutCount(), 0);
    EXPECT_EQ(acProgramStackDepth(), 0);
}

// The toggle puts the mode on 0, and the empty line brings it back to 1. The loop then asks for a
// point once, and the refused pick ends it with status 0.
TEST_F(Programs, EmptyLineSwitchesToPickMode)
{
    MenusServices s = bnMenusServices();
    s.toggleInputMode();
    lines = {""};
    EXPECT_EQ(bnRunBsmain(), 0);
    EXPECT_EQ(s.inputMode(), 1);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(acProgramStackDepth(), 0);
}

TEST_F(Programs, TooManyArgumentsEndTheLoopNotTheProcess)
{
    MenusServices s = bnMenusServices();
    s.toggleInputMode();
    std::string l = "B101 1";
    // The numbers 2 to 21 join the 1 already there, giving 21 arguments.
    for (int i = 2; i <= 21; ++i) l += "," + std::to_string(i);
    lines = {l};
    EXPECT_EQ(bnRunBsmain(), 1);
    EXPECT_EQ(acProgramStackDepth(), 0);
    // A second run with END must return 0, which shows that the failed run left nothing behind
    // that stops a new one.
    lines = {"END"};
    EXPECT_EQ(bnRunBsmain(), 0);
    EXPECT_EQ(acProgramStackDepth(), 0);
}

#endif

}  // namespace kvmenus_shortcuts_test
