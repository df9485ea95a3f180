// The host command interface end to end: command text queued, nextCommand
// handing commands of the program stack to their hosts, and ACGCMD's turn.
#include "hostfixture.h"

namespace {

using namespace cltest;

class HostLoop : public HostFixture {};

TEST_F(HostLoop, CommandsReachTheTopHostWithKindsAndWritableAddresses)
{
    push("KLVMAIN");
    queue("INT N; REAL8 D; CHAR S*5; N = 4; D = 0.5; S = 'HELLO'; LINE N, 2.5, 'AB', S, D; SHOW N; LINE 7; LINE 7;");
    Got g = next();
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.number, 301);
    ASSERT_EQ(g.count, 5);
    const int32_t kinds[] = {1, 3, -2, -5, 3};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g.kinds[i], kinds[i]) << i;
    // Variables are passed as themselves: the address is the variable's cell.
    EXPECT_EQ(g.addresses[0], static_cast<void*>(acNumericArea() + slotOf("N") - 1));
    EXPECT_EQ(g.addresses[4], static_cast<void*>(reinterpret_cast<double*>(acNumericArea()) + slotOf("D") - 1));
    EXPECT_EQ(g.addresses[3], static_cast<void*>(acTextArea() + desc("S")[1] - 1));
    EXPECT_EQ(g.intArg(0), 4);
    EXPECT_DOUBLE_EQ(g.realArg(1), 2.5);
    EXPECT_EQ(g.textArg(2), "AB");
    EXPECT_EQ(g.textArg(3), "HELLO");
    // The main driver stores a result into the first argument; the next statement reads it.
    *static_cast<int32_t*>(g.addresses[0]) = 99;
    g = next();
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.number, 302);
    EXPECT_EQ(g.intArg(0), 99);
    // A constant written by a host stays what the text says for the next statement.
    g = next();
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.intArg(0), 7);
    *static_cast<int32_t*>(g.addresses[0]) = 1234;
    g = next();
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.intArg(0), 7);
    EXPECT_EQ(next().status, 3);
    EXPECT_EQ(acProgramStackDepth(), 1);  // ACGCMD came and went
}

TEST_F(HostLoop, GotoOutOfBlocksOfQueuedTextClosesThem)
{
    // Queued text compiles each statement where the last one was, so a block
    // a GOTO leaves must be closed however its code is laid out; the same
    // text compiled whole gives the same value.
    struct Case { const char* what; std::string body; int32_t value; };
    const Case cases[] = {
        {"loop back out of an IF", "N = 0; TOP: N = N + 1; IF (N < 80) THEN; GOTO TOP; ENDIF; LINE N;", 80},
        {"leave a DO from an IF", "DO N = 1, 3; IF (N = 2) THEN; GOTO OUT; ENDIF; ENDDO; OUT: LINE N;", 2},
        {"nested IFs", "N = 0; TOP: N = N + 1; IF (N < 60) THEN; IF (N > 0) THEN; GOTO TOP; ENDIF; ENDIF; LINE N;", 60},
        {"a DO inside a loop", "N = 0; TOP: N = N + 1; DO M = 1, 2; IF (N < 70) THEN; GOTO TOP; ENDIF; ENDDO; LINE N;", 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = "INT N, M; " + c.body;
        resetAll();
        std::vector<Command> whole;
        ASSERT_EQ(runText(text, &whole), 1);
        ASSERT_EQ(whole.size(), 1u);
        EXPECT_EQ(acNumericArea()[whole[0].slots[0] - 1], c.value);

        resetAll();
        acResetLevels();
        acResetProgramStack();
        push("KLVMAIN");
        queue(text);
        Got g = next();
        EXPECT_EQ(g.status, 0);
        if (g.status != 0) continue;
        EXPECT_EQ(g.number, 301);
        EXPECT_EQ(g.intArg(0), c.value);
        EXPECT_EQ(acIfDepth(), 0);
        EXPECT_EQ(acDoDepth(), 0);
    }
}

TEST_F(HostLoop, StatusesFollowTheOwnerOfEachCommand)
{
    push("KLVMAIN");
    push("ZSUB");
    queue("EDIT; NOSUCH 1; LINE 5, 6; DONE;");
    Got g = next();
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.number, 401);
    EXPECT_EQ(g.count, 0);
    EXPECT_EQ(next().status, 2);  // unknown: dropped, not offered again
    EXPECT_EQ(next().status, 1);  // LINE belongs to KLVMAIN below
    EXPECT_EQ(next().status, 1);  // still pending while ZSUB is on top
    ASSERT_EQ(pullProgram(), 0);
    g = next();
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.number, 301);
    ASSERT_EQ(g.count, 2);
    EXPECT_EQ(g.intArg(0), 5);
    EXPECT_EQ(g.intArg(1), 6);
    EXPECT_EQ(next().status, 2);  // DONE: ZSUB is gone
    EXPECT_EQ(next().status, 3);
}

TEST_F(HostLoop, ErrorsOfTheTextAreStatusFour)
{
    push("KLVMAIN");
    std::string many = "LINE 0";
    for (int i = 1; i <= 50; ++i) many += ", " + std::to_string(i);
    struct Case {
        std::string text;
        int32_t status;
    };
    const Case cases[] = {
        {"LINE (;", 4},                           // compile error
        {many + ";", 4},                          // 51 arguments
        {"INT Z; Z = 1 / 0; LINE;", 4},           // run-time error, then the text goes on
        {"REAL8 R; INT I; MOV R, 'X'; LINE;", 4}, // MOV of a text into a number
    };
    for (const Case& c : cases) {
        acResetLevels();
        queue(c.text);
        EXPECT_EQ(next().status, c.status) << c.text;
    }
    // After the run-time error the text goes on with LINE.
    acResetLevels();
    queue("INT Z; Z = 1 / 0; LINE;");
    EXPECT_EQ(next().status, 4);
    EXPECT_EQ(next().number, 301);
}

TEST_F(HostLoop, WithoutAcgcmdEveryTurnFails)
{
    loadStore({storeLine("KLVMAIN", "LINE", 301)});
    push("KLVMAIN");
    queue("LINE;");
    EXPECT_EQ(next().status, 4);
    EXPECT_EQ(acProgramStackDepth(), 1);
}

TEST_F(HostLoop, ProgramStackLimitsAndGuidanceTitles)
{
    static std::vector<std::string> tags;
    tags.clear();
    ClHostServices services{};
    services.guideSetTag = [](int32_t, const char* text) { tags.emplace_back(text); };
    acSetHostServices(&services);
    push("KLVMAIN");
    push("ZSUB");
    ASSERT_EQ(pullProgram(), 0);
    // The title of the new top after a pull; a title starting with a blank shows nothing.
    const std::vector<std::string> expected = {std::string("Main") + std::string(16, ' '),
                                               std::string("Sub") + std::string(17, ' '),
                                               std::string("Main") + std::string(16, ' ')};
    EXPECT_EQ(tags, expected);
    // ACGCMD's turn before each command leaves the tag as it is.
    queue("LINE;");
    EXPECT_EQ(next().number, 301);
    EXPECT_EQ(tags, expected);
    acResetLevels();
    for (int i = 1; i < kClProgramStackCapacity; ++i) ASSERT_EQ(pushProgram(programIndex("ZSUB")), 0);
    EXPECT_EQ(pushProgram(programIndex("ZSUB")), 1);
    EXPECT_EQ(acProgramStackDepth(), 30);
    // A full stack leaves no room for ACGCMD's turn.
    queue("LINE;");
    EXPECT_EQ(next().status, 4);
    EXPECT_EQ(acProgramStackDepth(), 30);
}

// Menu double: records what the menu-control commands ask for.
struct MenuLog {
    std::vector<std::string> calls;
    int32_t presetX = 0, presetY = 0;
    bool presetOn = false;
} gMenu;

ClMenuServices menuDouble()
{
    ClMenuServices m{};
    m.findCommand = [](const char* name, int32_t length) {
        const std::string n(name, static_cast<size_t>(length));
        return n == "FILE" ? 10 : n == "EDIT" ? 20 : 0;
    };
    m.findItemsByName = [](int32_t menu, const char* name, int32_t length) {
        return std::string(name, static_cast<size_t>(length)) == "SAVE" ? menu + 1 : 0;
    };
    m.activateByName = [](int32_t menu, const char* name, int32_t length) {
        gMenu.calls.push_back("act " + std::to_string(menu) + " " + std::string(name, static_cast<size_t>(length)));
        return 0;
    };
    m.getExtent = [](int32_t record, int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
        gMenu.calls.push_back("extent " + std::to_string(record));
        *x = 100;
        *y = 200;
        *w = 30;
        *h = 40;
    };
    m.openSubmenu = [](int32_t menu, int32_t opener, int32_t item) {
        gMenu.calls.push_back("open " + std::to_string(menu) + " " + std::to_string(opener) + " " +
                              std::to_string(item));
        return 0;
    };
    m.setPopupPreset = [](int32_t x, int32_t y) {
        gMenu.presetX = x;
        gMenu.presetY = y;
    };
    m.setPopupPresetOn = [](int32_t on) { gMenu.presetOn = on != 0; };
    m.popupMenuAt = [](int32_t mode, int32_t menu, int32_t value) {
        gMenu.calls.push_back("popup " + std::to_string(mode) + " " + std::to_string(menu) + " " +
                              std::to_string(value) + (gMenu.presetOn ? " preset" : ""));
        gMenu.presetOn = false;
        return 77;
    };
    return m;
}

TEST_F(HostLoop, AcgcmdCommandsDriveTheMenusBetweenHostCommands)
{
    gMenu = MenuLog{};
    const ClMenuServices m = menuDouble();
    acSetMenuServices(&m);
    loadStore({storeLine("ACGCMD", "MOPEN", 1), storeLine("ACGCMD", "MACT", 3), storeLine("ACGCMD", "MPOS", 9),
               storeLine("ACGCMD", "MPOPUP", 24), storeLine("ACGCMD", "MPRESET", 27),
               storeLine("ACGCMD", "MPRESON", 28), storeLine("ACGCMD", "MNOP", 9999),
               storeLine("ACGCMD", "MSKIP", 150), storeLine("KLVMAIN", "LINE", 301)});
    push("KLVMAIN");
    queue("INT X, Y, W, R; W = -1; R = -1; MNOP; MSKIP 1; MACT 'NOMENU', 'SAVE'; MACT 'FILE', 'SAVE'; "
          "MPOS 'EDIT', X, Y; MOPEN 'EDIT', 'FILE', 'SAVE'; MPRESET 5, 6; MPRESON 1; MPOPUP 2, 'FILE', 3; "
          "MPOPUP 0, 'EDIT', 0, R; LINE X, Y, W, R;");
    const Got g = next();
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.number, 301);
    EXPECT_EQ(g.intArg(0), 100);
    EXPECT_EQ(g.intArg(1), 200);
    EXPECT_EQ(g.intArg(2), -1);  // two outputs: the width is not written
    EXPECT_EQ(g.intArg(3), 77);  // four arguments: the popup's result
    const std::vector<std::string> calls = {"act 10 SAVE", "extent 20", "open 20 10 11", "popup 2 10 3 preset",
                                            "popup 0 20 0"};
    EXPECT_EQ(gMenu.calls, calls);
    EXPECT_EQ(gMenu.presetX, 5);
    EXPECT_EQ(gMenu.presetY, 6);
    EXPECT_EQ(acProgramStackDepth(), 1);
}

TEST_F(HostLoop, AFailedMenuCommandEndsTheTurnWithTheHostOnTop)
{
    gMenu = MenuLog{};
    const ClMenuServices m = menuDouble();
    acSetMenuServices(&m);
    push("KLVMAIN");
    struct Case {
        std::string text;
        int32_t status;
    };
    const Case cases[] = {
        {"MACT 'FILE', '" + std::string(80, 'A') + "'; LINE;", 4},  // name over 79 characters
        {"MACT 'FILE', '" + std::string(79, 'A') + "'; LINE;", 0},
        {"MOPEN 'FILE', 'NOMENU'; LINE;", 4},                        // opener named but unknown
        {"MOPEN 'FILE', 'EDIT', 'NOITEM'; LINE;", 4},                // item binds nothing
        {"MOPEN 'NOMENU', 'NOMENU'; LINE;", 0},                      // unknown menu: no effect
        {"MACT 'FILE'; LINE;", 4},                                   // the item name is missing
    };
    for (const Case& c : cases) {
        acResetLevels();
        queue(c.text);
        const Got g = next();
        EXPECT_EQ(g.status, c.status) << c.text;
        EXPECT_EQ(acProgramStackDepth(), 1) << c.text;
        EXPECT_EQ(acProgramStackEntry(1), programIndex("KLVMAIN"));
    }
}

// The host loop keeps the position of ACGCMD; a store read again may put it
// elsewhere, and the loop must find it there, not run what took its place.
TEST_F(HostLoop, AStoreReadAgainMovesTheMenuControlProgramAndTheLoopFollows)
{
    std::vector<std::string> lines = defaultStore();
    lines.insert(lines.begin(), {storeLine("AAMAIN", "OTHER", 777), storeLine("ABMAIN", "OTHER", 778)});
    loadStore(lines);
    ASSERT_EQ(programIndex("ACGCMD"), 3);
    push("KLVMAIN");
    queue("LINE 1;");
    ASSERT_EQ(next().number, 301);
    // Read again with ACGCMD first and two programs in all, as a start-up
    // reading another store does: the third position is gone.
    const std::string source = dir_.file("again.src");
    {
        std::ofstream out(source);
        for (const auto& l : defaultStore())
            if (l.rfind("ZSUB", 0) != 0) out << l << "\n";
    }
    ASSERT_EQ(actset(source.c_str(), -1), 0);
    ASSERT_EQ(programIndex("ACGCMD"), 1);
    acResetProgramStack();
    push("KLVMAIN");
    queue("LINE 2;");
    const Got g = next();
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.number, 301);
    EXPECT_EQ(g.intArg(0), 2);
    EXPECT_EQ(acProgramStackDepth(), 1);
}

}  // namespace
