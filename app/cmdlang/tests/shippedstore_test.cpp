// The program store that ships beside klv: it loads and drives the main
// driver's commands, with ACGCMD taking its turn before each.
#include <filesystem>
#include "hostfixture.h"

#ifdef KV_CL_SHIPPED_STORE
namespace {

using namespace cltest;

class ShippedStore : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        const std::string path = KV_CL_SHIPPED_STORE;
        ASSERT_EQ(acLoadProgramStore(path.data(), static_cast<int32_t>(path.size())), 0) << path;
    }
};

TEST_F(ShippedStore, HoldsTheMainProgramAndMenuControl)
{
    EXPECT_EQ(std::filesystem::file_size(KV_CL_SHIPPED_STORE), static_cast<uintmax_t>(kClProgramStoreBytes));
    int32_t index = 0;
    EXPECT_EQ(findProgram("KLVMAIN", &index), 0);
    EXPECT_EQ(findProgram("ACGCMD", &index), 0);
    struct Case {
        const char* command;
        int32_t number;
    };
    // A few numbers the main driver dispatches on, by their group.
    const Case cases[] = {{"NEW", 101}, {"END", 107},     {"B3UNDO", 202},   {"DELETE", 305}, {"EXTDEF", 622},
                          {"USERCOM", 631}, {"CKMAIN", 615}, {"MENUOPEN", 701}, {"MESSAGE", 808}, {"NOP", 999}};
    push("KLVMAIN");
    for (const Case& c : cases) {
        char name8[9];
        std::snprintf(name8, sizeof name8, "%-8s", c.command);
        int32_t position = 0, number = 0;
        EXPECT_EQ(acFindCommand(name8, &position, &number), 0) << c.command;
        EXPECT_EQ(number, c.number) << c.command;
    }
}

TEST_F(ShippedStore, RunsAProgramEndToEnd)
{
    push("KLVMAIN");
    queue("INT R, X, Y; CHAR NAME*8; NAME = 'plan.klv'; R = -1; X = 3; Y = 4; "
          "AMNOP; AMPOS 'NOMENU', X, Y; OPEN R, NAME; IF (R = 0) THEN; B3UNDO 2; ENDIF; NOP; END R;");
    Got g = next();
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.number, 102);
    ASSERT_EQ(g.count, 2);
    EXPECT_EQ(g.textArg(1), "plan.klv");
    *static_cast<int32_t*>(g.addresses[0]) = 0;  // the driver's result of the open
    g = next();
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.number, 202);
    EXPECT_EQ(g.intArg(0), 2);
    EXPECT_EQ(next().number, 999);
    g = next();
    EXPECT_EQ(g.number, 107);
    EXPECT_EQ(g.intArg(0), 0);
    EXPECT_EQ(next().status, 3);
    EXPECT_EQ(intOf("X"), 3);  // the unknown menu left the outputs alone
    EXPECT_EQ(acProgramStackDepth(), 1);
}

// The texts the view windows' gestures and event reader queue: the menu
// commands run in ACGCMD's turn without ending the view input, the view
// popup is a command of the input loop's program, and the rest end the
// input and run in the main program.
TEST_F(ShippedStore, TheViewWindowTextsReachTheirPrograms)
{
    static std::vector<std::string> calls;
    calls.clear();
    ClMenuServices m{};
    m.findCommand = [](const char* name, int32_t length) {
        return std::string(name, static_cast<size_t>(length)) == "TOOLXX" ? 40 : 0;
    };
    m.setPopupPresetOn = [](int32_t on) { calls.push_back("preset " + std::to_string(on)); };
    m.popupMenuAt = [](int32_t mode, int32_t menu, int32_t value) {
        calls.push_back("popup " + std::to_string(mode) + " " + std::to_string(menu) + " " + std::to_string(value));
        return 0;
    };
    acSetMenuServices(&m);
    push("KLVMAIN");
    push("AWINPX");
    queue("INT AWWID; AWWID = 403; BNPOPF 1;BNDPOP0 1, 'TOOLXX', 0;AWDPOP AWWID;");
    Got g = next();
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.number, 109);
    EXPECT_EQ(g.intArg(0), 403);
    EXPECT_EQ(calls, (std::vector<std::string>{"preset 1", "popup 1 40 0"}));
    struct Case {
        const char* text;
        int32_t number;  // in the main program, after the input loop gave way
    };
    const Case outer[] = {{"JWBCZ;", 999}, {"FDROP;", 110}, {"B3UNDO;", 202}, {"B3REDO;", 204},
                          {"BNMAV3 '表示', 'レイヤー表';", 719}};
    for (const Case& c : outer) {
        acResetLevels();
        queue(c.text);
        EXPECT_EQ(next().status, 1) << c.text;
        pullProgram();
        g = next();
        EXPECT_EQ(g.status, 0) << c.text;
        EXPECT_EQ(g.number, c.number) << c.text;
        push("AWINPX");
    }
}

}  // namespace
#endif
