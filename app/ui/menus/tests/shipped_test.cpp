// The shipped menu database built from data/menus: its menus are there, an
// item picked in one runs its script through the menu program, and the
// builder refuses a faulty source.
#if defined(KV_MENUS_SHIPPED) && defined(KV_KIND_TABLES_SHIPPED)
#include <fstream>

#include "cmdlang/compiler.h"
#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "db/kindtables.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recordlayer.h"
#include "menus/shortcuts.h"
#include "menus/source.h"
#include "menus/strips.h"
#include "menus_fixture.h"

namespace kvmenus_shipped_test {

class Shipped : public ::testing::Test {
protected:
    kvtest::ScratchDatabases dbs;

    void SetUp() override
    {
        azerr = 0;
        m_adinit();
        acResetLevels();
        acResetProgramStack();
        ASSERT_EQ(actset(KV_PROGRAM_SOURCE_SHIPPED, -1), 0);
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        bnSetMenusServices(nullptr);
        bnResetMenuState();
        const int32_t database = dbs.openCopy(KV_MENUS_SHIPPED, "MENU.KLV").id;
        ASSERT_NE(database, 0);
        ASSERT_EQ(bnOpenMenuDb(database), 0);
    }
    void TearDown() override
    {
        bnCloseMenuDb();
        bnResetMenuState();
        acResetLevels();
        acResetProgramStack();
    }
    static int32_t find(const char* name)
    {
        int32_t id = 0;
        bnFindCommand(name, -1, &id);
        return id;
    }
    static int32_t itemOf(int32_t menu, const char* name)
    {
        int32_t ids[1] = {}, count = 0, more = 0;
        bnFindItemsByName(menu, name, -1, ids, 1, &count, &more);
        if (more) bnFindItemsByName(0, "", 0, ids, 1, &count, &(more = 0));
        return count > 0 ? ids[0] : 0;
    }
};

TEST_F(Shipped, EveryNamedMenuIsThereWithItsKind)
{
    struct Case {
        const char* name;
        int32_t kind;
    };
    const Case cases[] = {
        {"ウィンMENU", -1},   {"ファイル", -2},      {"編集", -2},
        {"表示", -2},         {"ツール", -2},        {"シート", -2},
        {"シート削除", -2},   {"シート編集", -2},    {"OPEN", -2},
        {"TOOLBAR", -4},      {"POPUNDO", 2},        {"POPREDO", 2},
        {"ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ", 2}, {"POPAY01", 2},        {"基本補正t", 5},
        {"ウィンドウt", 5},   {"補助線t", 5},        {"作図", -2},
        {"部品", -2},         {"ウィンドウ", 2},     {"ウィンドウアイコン", 5},
        {"設定", 2},          {"ﾚﾝﾀﾞﾘﾝｸﾞ", 2},       {"基本補正", 2},
        {"補助線", 2},        {"任意作業面設定", 0}, {"ヘルプ", 2},
        {"ＨＰ", 2},          {"メインメニュー", 2}, {"POPE1", 2},
        {"POPE2", 2},         {"POPE3", 2},          {"POPE4", 2},
        {"POPCWSYED", 2},
    };
    for (const Case& c : cases) {
        const int32_t m = find(c.name);
        ASSERT_NE(m, 0) << c.name;
        EXPECT_EQ(bnKind(m), c.kind) << c.name;
    }
    // The guidance item the guidance line checks, a picture face on a strip,
    // the grid of a strip with a grip, and the item on in the sheet menu.
    EXPECT_NE(itemOf(find("表示"), "ガイダンスメッセージ"), 0);
    const int32_t strip = find("基本補正t");
    const int32_t first = itemOf(strip, "直交");
    std::vector<double> face(200);
    int32_t count = 0;
    bnReadItemFace(first, 0, face.data(), 200, &count);
    ASSERT_GT(count, 1);
    int32_t head[2];
    std::memcpy(head, face.data(), sizeof head);
    EXPECT_EQ(head[0], 110);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bnItemRect(strip, first, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, w, h}), std::vector<int32_t>({10, 35, 20}));
    int32_t on[2] = {}, cursor = 0;
    bnReadOnList(find("シート"), on, 2, &count, &cursor);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(on[0], itemOf(find("シート"), "平面"));
    const int32_t file = find("ファイル");
    bnItemRect(file, itemOf(file, "開く"), &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({0, 20, 160, 20}));
}

// Opening the menu window "基本補正" through the menu program and picking its
// strip item runs the item's script, which opens the strip.
TEST_F(Shipped, PickingAnItemRunsItsScriptThroughTheMenuProgram)
{
    const int32_t tools = find("基本補正"), strip = find("基本補正t");
    int32_t program = 0;
    ASSERT_EQ(findProgram("BNMENU", &program), 0);
    const char open[] = "MNOPEN '基本補正';";
    int32_t code[200], length = 0;
    ASSERT_EQ(acCompileText(open, static_cast<int32_t>(sizeof open - 1), code, 200, &length), 0);
    ASSERT_EQ(acPushCode(code, length), 0);
    EXPECT_EQ(BNACMD(), 0);
    int32_t entry = 0;
    bnWindowIndex(tools, &entry);
    ASSERT_GT(entry, 0);
    bnWindowIndex(strip, &entry);
    EXPECT_EQ(entry, 0);

    const int32_t compiled = bnCompileCount();
    ASSERT_EQ(bnItemAction(tools, itemOf(tools, "基本補正t")), 0);
    EXPECT_EQ(BNACMD(), 0);
    EXPECT_EQ(bnCompileCount(), compiled + 1);
    bnWindowIndex(strip, &entry);
    EXPECT_GT(entry, 0);
    // The second pick runs the stored code: nothing is compiled again.
    bnCloseMenuWindow(entry);
    ASSERT_EQ(bnItemAction(tools, itemOf(tools, "基本補正t")), 0);
    EXPECT_EQ(BNACMD(), 0);
    EXPECT_EQ(bnCompileCount(), compiled + 1);
    bnWindowIndex(strip, &entry);
    EXPECT_GT(entry, 0);
}

// The snap switches of "補正スイッチ" start on; picking one runs its off script
// through the menu program, which hands the point input's command on to
// the program below it, the point input's own.
TEST_F(Shipped, SnapSwitchItemsHandTheirCommandsToThePointInput)
{
    const int32_t menu = find("補正スイッチ");
    EXPECT_NE(itemOf(find("基本補正"), "補正スイッチ"), 0);
    int32_t on[20] = {}, count = 0, cursor = 0;
    bnReadOnList(menu, on, 20, &count, &cursor);
    EXPECT_EQ(count, 8);
    struct Case {
        const char* item;
        int32_t number, first, second, count;
    };
    const Case cases[] = {{"AQSNAP1", 1, 1, 0, 2}, {"AQSNAP7", 1, 7, 0, 2}, {"AQSNAP6", 1, 6, 0, 2},
                          {"AQSNAPFL", 3, 0, 0, 1}};
    int32_t input = 0;
    ASSERT_EQ(findProgram("AQPN0", &input), 0);
    for (const Case& c : cases) {
        const int32_t item = itemOf(menu, c.item);
        ASSERT_NE(item, 0) << c.item;
        ASSERT_EQ(pushProgram(input), 0);
        ASSERT_EQ(bnItemAction(menu, item), 0) << c.item;
        EXPECT_EQ(BNACMD(), 1) << c.item;
        int32_t number = 0, args = 0, kinds[50] = {};
        void* at[50] = {};
        ASSERT_EQ(nextCommand(&number, &args, at, kinds), 0) << c.item;
        EXPECT_EQ(number, c.number) << c.item;
        ASSERT_EQ(args, c.count) << c.item;
        ASSERT_EQ(kinds[0], 1) << c.item;
        EXPECT_EQ(*static_cast<int32_t*>(at[0]), c.first) << c.item;
        if (c.count > 1) { EXPECT_EQ(*static_cast<int32_t*>(at[1]), c.second) << c.item; }
        pullProgram();
    }
    bnReadOnList(menu, on, 20, &count, &cursor);
    EXPECT_EQ(count, 4) << "the picked switches went off";
}

// The builder takes the source the build does, and refuses a repeated name,
// a script that does not compile, a missing submenu and a missing picture.
TEST_F(Shipped, TheBuilderRefusesFaultySources)
{
    bnCloseMenuDb();
    bnResetMenuState();
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"menu A\nmenu B\n; a comment\nmenu A\n", 4, "the menu name repeats"},
        {"menu A\npage 1\nitem X\nscript1 IF (;\n", 4, "the script does not compile (2)"},
        {"menu A\npage 1\nitem X\nsubmenu NONE\n", 4, "no menu of that name"},
        {"menu A\npage 1\nitem X\npicture none\n", 4, "no picture map none.txt"},
        {"menu A\npage 1\nitem X\nitem X\n", 4, "the item name repeats on its page"},
        {"menu A\nkind two\n", 2, "'kind' is not a statement or its values are wrong"},
        {"page 1\n", 1, "'page' before the first menu"},
        {"menu A\npage 1\nitem X\nshortcut 5\nitem Y\nshortcut 5\n", 6, "the shortcut number repeats"},
        {"menu A B\npage 1\nitem X\nshortcut 5\n", 4,
         "the shortcut entry cannot be stored (a menu name with a blank?)"},
    };
    int number = 0;
    for (const Case& c : cases) {
        auto db = dbs.open("built" + std::to_string(++number));
        ASSERT_EQ(bnOpenMenuDb(db.id), 0);
        const std::string file = dbs.dir().file("source.txt");
        std::ofstream(file, std::ios::binary) << c.text;
        MenuSourceError error;
        EXPECT_FALSE(bnBuildMenuSource({file}, KV_MENU_SOURCE "/pictures", &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_EQ(error.message, c.message) << c.text;
        bnCloseMenuDb();
        bnResetMenuState();
    }
}

#if defined(KV_SHORTCUT_SAMPLES)
// The sample shortcut command files name items of the shipped shortcut file.
TEST_F(Shipped, SampleShortcutFilesRegisterEveryKey)
{
    ASSERT_EQ(bnRunBsgsfl(KV_SHORTCUT_SAMPLES "/STANDARD.KEY"), 0);
    const int32_t file = find("ファイル");
    char key[2];
    ASSERT_EQ(bnShortcutOfItem(file, itemOf(file, "SAVE"), key), 0);
    EXPECT_EQ(std::string(key, 2), std::string("\x01S", 2));
    ASSERT_EQ(bnShortcutOfItem(file, itemOf(file, "PRINTOUT"), key), 0);
    EXPECT_EQ(std::string(key, 2), std::string("\x01P", 2));
    // Ctrl+N, O, S, P, Z, Y, X, C, V and F1.
    EXPECT_EQ(bnShortcutCount(), 10);
    const int32_t edit = find("編集");
    ASSERT_EQ(bnShortcutOfItem(edit, itemOf(edit, "貼り付け"), key), 0);
    EXPECT_EQ(std::string(key, 2), std::string("\x01V", 2));
    ASSERT_EQ(bnRunBsgsfl(KV_SHORTCUT_SAMPLES "/FUNCKEYS.KEY"), 0);
    EXPECT_EQ(bnShortcutCount(), 14);
    EXPECT_EQ(acProgramStackDepth(), 0);
}
#endif

// Every item a right press on a strip offers for customising carries a
// picture face (a text face would make the customisation fail), and the
// native tool bar has its button size and a face larger than its buttons.
TEST_F(Shipped, TheStripSourcesOfferPictureFacesOnly)
{
    int32_t sources[13] = {};
    bnStripSourceMenus(sources);
    for (const int32_t m : sources) {
        ASSERT_NE(m, 0);
        int32_t page = 0;
        bnFindPage(m, 1, &page);
        int32_t ids[100], count = 0, cursor = 0;
        bnSearchItems(page, ids, 100, &count, &cursor);
        for (int32_t k = 0; k < count; ++k) {
            std::vector<double> face(2000);
            int32_t words = 0;
            bnReadItemFace(ids[k], 0, face.data(), 2000, &words);
            ASSERT_GT(words, 1) << m << " item " << k;
            int32_t head[2];
            std::memcpy(head, face.data(), sizeof head);
            EXPECT_EQ(head[0], 110) << m << " item " << k;
        }
    }
    int32_t x = 0, y = 0, w = 0, h = 0;
    bnMenuGeometry(1, find("TOOLBAR"), &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({w, h}), std::vector<int32_t>({16, 14}));
}

}  // namespace kvmenus_shipped_test
#endif
