// Item scripts run through the menu program: their order when items switch,
// the alternative script of a negative item, flyouts, and the operations of
// BNACMD.
#if defined(KV_PROGRAM_SOURCE_SHIPPED)
#include "cmdlang/compiler.h"
#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "cmdlang/varstore.h"
#include "hlwa4/recordlayer.h"
#include "menus_fixture.h"

namespace kvmenus_scripts_test {

class Scripts : public kvmenus_test::MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        acResetLevels();
        acResetProgramStack();
        ASSERT_EQ(actset(KV_PROGRAM_SOURCE_SHIPPED, -1), 0);
    }
    void TearDown() override
    {
        acResetLevels();
        acResetProgramStack();
        MenusTest::TearDown();
    }
    // A menu that a script can open: one page with one item.
    int32_t target(const std::string& name)
    {
        const int32_t m = menu(name, 2);
        item(page(m, 1), "T");
        return m;
    }
    static void script(int32_t item, int32_t mode, const std::string& text)
    {
        ASSERT_EQ(bnSetItemData(item, mode, text.data(), static_cast<int32_t>(text.size())), 0);
    }
    static int32_t entryOf(int32_t menu)
    {
        int32_t e = 0;
        bnWindowIndex(menu, &e);
        return e;
    }
    // Compiles text and runs it through the menu program (azerr set to
    // `before` when not negative).
    static int32_t run(const std::string& text, int32_t before = -1)
    {
        std::vector<int32_t> code(4000);
        int32_t length = 0;
        EXPECT_EQ(acCompileText(text.data(), static_cast<int32_t>(text.size()), code.data(), 4000, &length), 0)
            << text;
        EXPECT_EQ(acPushCode(code.data(), length), 0);
        if (before >= 0) azerr = before;
        return BNACMD();
    }
    static int32_t number(const char* name)
    {
        void* at = nullptr;
        EXPECT_EQ(acVariableAddress(name, &at), 0) << name;
        return at ? *static_cast<int32_t*>(at) : -1;
    }
};

// In a kind-0 menu a new pick queues its own mode-1 script and then the old
// item's mode-0 script, so the old one is switched off first; the on item
// picked again runs mode 1 only; a negative item runs mode 2. A toggle runs
// mode 1 going on and mode 0 going off.
TEST_F(Scripts, SwitchingRunsTheScriptsOfBothItemsInOrder)
{
    const int32_t m = menu("RADIO", 0);
    const int32_t p = page(m, 1);
    const int32_t a = item(p, "A"), b = item(p, "B");
    for (const char* name : {"A0", "A1", "A2", "B0", "B1"}) target(name);
    script(a, 0, "MNOPEN 'A0';");
    script(a, 1, "MNOPEN 'A1';");
    script(a, 2, "MNOPEN 'A2';");
    script(b, 0, "MNOPEN 'B0';");
    script(b, 1, "MNOPEN 'B1';");
    auto find = [](const char* name) {
        int32_t id = 0;
        bnFindCommand(name, -1, &id);
        return id;
    };

    ASSERT_EQ(bnItemAction(m, a), 0);
    EXPECT_EQ(BNACMD(), 0);
    EXPECT_GT(entryOf(find("A1")), 0);
    bnCloseAllMenuWindows();

    ASSERT_EQ(bnItemAction(m, b), 0);
    EXPECT_EQ(BNACMD(), 0);
    ASSERT_GT(entryOf(find("A0")), 0);
    ASSERT_GT(entryOf(find("B1")), 0);
    EXPECT_LT(entryOf(find("A0")), entryOf(find("B1"))) << "the old item's mode 0 runs first";
    EXPECT_EQ(entryOf(find("B0")), 0);
    bnCloseAllMenuWindows();

    ASSERT_EQ(bnItemAction(m, b), 0);
    EXPECT_EQ(BNACMD(), 0);
    EXPECT_GT(entryOf(find("B1")), 0);
    EXPECT_EQ(entryOf(find("B0")), 0);
    bnCloseAllMenuWindows();

    ASSERT_EQ(bnItemAction(m, -a), 0);
    EXPECT_EQ(BNACMD(), 0);
    EXPECT_GT(entryOf(find("A2")), 0);
    EXPECT_EQ(entryOf(find("A1")), 0);
    EXPECT_GT(entryOf(find("B0")), 0) << "the old item still goes off";
    EXPECT_EQ(bnClassWord1(a), 1);
    EXPECT_EQ(bnClassWord1(b), 0);
    bnCloseAllMenuWindows();

    const int32_t t = menu("TOGGLE", 1);
    const int32_t x = item(page(t, 1), "X");
    script(x, 0, "MNOPEN 'A0';");
    script(x, 1, "MNOPEN 'A1';");
    ASSERT_EQ(bnItemAction(t, x), 0);
    EXPECT_EQ(BNACMD(), 0);
    EXPECT_GT(entryOf(find("A1")), 0);
    EXPECT_EQ(entryOf(find("A0")), 0);
    ASSERT_EQ(bnItemAction(t, x), 0);
    EXPECT_EQ(BNACMD(), 0);
    EXPECT_GT(entryOf(find("A0")), 0);
}

// A flyout item runs the script of the item it shows, or its own when that
// one has none.
TEST_F(Scripts, AFlyoutWithoutASubItemScriptRunsItsOwn)
{
    const int32_t m = menu("BAR", 2), sub = menu("SUB", 0);
    const int32_t fly = item(page(m, 1), "FLY");
    const int32_t shown = item(page(sub, 1), "SHOWN");
    bnLinkSubmenu(fly, sub);
    ASSERT_EQ(bnAttachTree(sub, shown), 0);
    const int32_t own = target("OWN"), theirs = target("THEIRS");
    script(fly, 1, "MNOPEN 'OWN';");
    ASSERT_EQ(bnicnd(fly, 1), 0);
    EXPECT_EQ(BNACMD(), 0);
    EXPECT_GT(entryOf(own), 0);
    bnCloseAllMenuWindows();
    script(shown, 1, "MNOPEN 'THEIRS';");
    ASSERT_EQ(bnicnd(fly, 1), 0);
    EXPECT_EQ(BNACMD(), 0);
    EXPECT_GT(entryOf(theirs), 0);
    EXPECT_EQ(entryOf(own), 0);
}

// The operations of the menu program read their arguments as the command
// text gives them.
TEST_F(Scripts, MenuProgramOperations)
{
    const int32_t m = menu("MAIN", 0);
    ASSERT_EQ(bnSetWindowRect(m, 11, 22, 33, 44), 0);
    const int32_t p = page(m, 1);
    item(p, "A");
    const int32_t longName = item(p, std::string(78, 'L'));

    // Operation 9 with three arguments writes x and y only.
    EXPECT_EQ(run("INT X, Y, W, H; W = -1; H = -1; MNPOS 'MAIN', X, Y; MNDONE;"), 0);
    EXPECT_EQ(number("X"), 11);
    EXPECT_EQ(number("Y"), 22);
    EXPECT_EQ(number("W"), -1);
    EXPECT_EQ(run("MNPOS 'MAIN', X, Y, W, H; MNDONE;"), 0);
    EXPECT_EQ(number("W"), 33);
    EXPECT_EQ(number("H"), 44);

    // Operation 22 with nothing on gives blanks; then the on item's name.
    EXPECT_EQ(run("CHAR S*4; S = 'XXXX'; MNCAPT 'MAIN', S; MNDONE;"), 0);
    EXPECT_EQ(run("MNCAPT 'MAIN', S; IF (S = '    ') THEN; MNOPEN 'MAIN'; ENDIF; MNDONE;"), 0);
    EXPECT_GT(entryOf(m), 0) << "the caption was blank";
    bnCloseAllMenuWindows();

    // Operation 3: a name of 78 characters runs, 79 ends the program with 1.
    EXPECT_EQ(run("MNACT 'MAIN', '" + std::string(78, 'L') + "'; MNDONE;"), 0);
    EXPECT_EQ(bnClassWord1(longName), 1);
    EXPECT_EQ(run("MNACT 'MAIN', '" + std::string(79, 'L') + "'; MNDONE;"), 1);

    // Operation 1 with an unknown opening menu fails the program.
    EXPECT_EQ(run("MNOPEN 'MAIN', 'NOMENU';"), 100000001);
    EXPECT_EQ(azerr, 100000001);
    // 9999 ends it with azerr kept.
    EXPECT_EQ(run("MNDONE;", 77), 0);
    EXPECT_EQ(azerr, 77);
    // So does the end of the queued code (status 3).
    EXPECT_EQ(run("INT Q; Q = 1;", 55), 0);
    EXPECT_EQ(azerr, 55);
    // Operation 23 ends it with -1.
    EXPECT_EQ(run("MNEND;"), -1);
}

}  // namespace kvmenus_scripts_test
#endif
