// Action levels: queued text, command files, code levels, owners, the
// command value, and a pending command put aside.
#include <cstdio>
#include "cmdlang/interp.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "cmdlang/levels.h"
#include "hostfixture.h"

namespace {

using namespace cltest;

class ActionLevels : public HostFixture {
protected:
    // The number of each command the host loop receives until status 3.
    std::vector<int32_t> drain(std::vector<int32_t>* args = nullptr)
    {
        std::vector<int32_t> numbers;
        for (int guard = 0; guard < 200; ++guard) {
            const Got g = next();
            if (g.status == 3) return numbers;
            numbers.push_back(g.status == 0 ? g.number : -g.status);
            if (args && g.status == 0 && g.count > 0 && g.kinds[0] == 1) args->push_back(g.intArg(0));
        }
        ADD_FAILURE() << "no end";
        return numbers;
    }
    std::string writeFile(const std::string& name, const std::string& body)
    {
        const std::string path = dir_.file(name);
        std::ofstream(path, std::ios::binary) << body;
        return path;
    }
};

TEST_F(ActionLevels, QueuedTextIsTrimmedAndClosed)
{
    struct Case {
        std::string text;
        std::string queued;  // empty: nothing queued
    };
    const Case cases[] = {
        {"LINE 1", "LINE 1;"},
        {"LINE 1;  ", "LINE 1;"},
        {"LINE 1; /* a note */   ", "LINE 1;"},
        {"LINE 1 /* a */ /* b */", "LINE 1;"},
        {"LINE 1 /*/", "LINE 1;"},  // the comment shares its asterisk
        {"LINE 1 */", ""},          // no opening: nothing at all
        {"     ", ""},
        {"/* only */", ""},
    };
    for (const Case& c : cases) {
        acResetLevels();
        EXPECT_EQ(acQueueCommandText(c.text.data(), static_cast<int32_t>(c.text.size())), 0) << c.text;
        EXPECT_EQ(acLevelCount(), c.queued.empty() ? 0 : 1) << c.text;
        if (!c.queued.empty()) {
            EXPECT_EQ(std::string(acTextBuffer(), c.queued.size()), c.queued) << c.text;
        }
    }
}

TEST_F(ActionLevels, QueueLimits)
{
    for (int i = 0; i < kClMaxLevels; ++i) ASSERT_EQ(acQueueCommandText("LINE 1;", 7), 0) << i;
    EXPECT_EQ(acQueueCommandText("LINE 1;", 7), 1);
    EXPECT_EQ(acLevelCount(), kClMaxLevels);

    acResetLevels();
    const std::string text(kClTextBufferBytes - 1, 'X');  // with its ';' it fits exactly
    EXPECT_EQ(acQueueCommandText(text.data(), static_cast<int32_t>(text.size())), 0);
    EXPECT_EQ(acQueueCommandText("Y", 1), 3);  // the buffer is full: nothing queued
    EXPECT_EQ(acLevelCount(), 1);
    acResetLevels();
    const std::string full(kClTextBufferBytes, 'X');
    EXPECT_EQ(acQueueCommandText(full.data(), static_cast<int32_t>(full.size())), 3);
    EXPECT_EQ(acLevelCount(), 0);
}

TEST_F(ActionLevels, NewTextRunsBeforeTheRestAndUsedUpLevelsAreTakenOver)
{
    push("KLVMAIN");
    queue("LINE 1; LINE 2;");
    Got g = next();
    EXPECT_EQ(g.intArg(0), 1);
    queue("LINE 3; LINE 4;");  // typed while the first text runs
    EXPECT_EQ(acLevelCount(), 2);
    std::vector<int32_t> args;
    drain(&args);
    EXPECT_EQ(args, (std::vector<int32_t>{3, 4, 2}));

    // The last statement of a text queues another: the used-up level is replaced.
    acResetLevels();
    queue("LINE 5;");
    g = next();
    EXPECT_EQ(g.intArg(0), 5);
    queue("LINE 6;");
    EXPECT_EQ(acLevelCount(), 1);
    EXPECT_EQ(next().intArg(0), 6);
}

TEST_F(ActionLevels, RunQueuesTheLinesOfACommandFile)
{
    push("KLVMAIN");
    const std::string file = writeFile("cmds.txt", "\nLINE 2\nLINE 3;   \r\n\nLINE 4");
    queue("LINE 1; RUN '" + file + "'; LINE 5;");
    std::vector<int32_t> args;
    drain(&args);
    EXPECT_EQ(args, (std::vector<int32_t>{1, 2, 3, 4, 5}));

    // A missing file writes "ERROR" with 5 and the text goes on.
    acResetLevels();
    queue("RUN 'no-such-file'; LINE 9;");
    args.clear();
    const std::string out = captureDiagnostics([&] { drain(&args); });
    EXPECT_EQ(args, (std::vector<int32_t>{9}));
    EXPECT_NE(out.find("ERROR =          5"), std::string::npos) << out;
    EXPECT_EQ(acRunCommandFile("no-such-file", 12), 5);
    EXPECT_EQ(acLevelCount(), 0);
    const std::string longName(256, 'n');
    EXPECT_EQ(acRunCommandFile(longName.data(), 256), 5);
}

TEST_F(ActionLevels, LongFileLinesArriveInPieces)
{
    // 254 characters, then the rest of the line: each piece is a line of its own.
    std::string line = "LINE 1" + std::string(248, ' ');
    ASSERT_EQ(line.size(), 254u);
    const std::string file = writeFile("long.txt", line + "LINE 2\n");
    ASSERT_EQ(acRunCommandFile(file.data(), static_cast<int32_t>(file.size())), 0);
    EXPECT_EQ(std::string(acTextBuffer(), 14), "LINE 1;LINE 2;");
}

TEST_F(ActionLevels, TheTextDriverDeliversStatementByStatement)
{
    char name[8];
    int32_t count = 0, slots[kClMaxArguments], kinds[kClMaxArguments];
    auto step = [&] { return acRunText(name, &count, slots, kinds); };
    auto named = [&] { return std::string(name, 8); };

    queue("AAA 1; BBB 2;");
    ASSERT_EQ(step(), 0);
    EXPECT_EQ(named(), "AAA     ");
    EXPECT_EQ(count, 1);
    ASSERT_EQ(step(), 0);
    EXPECT_EQ(named(), "BBB     ");
    EXPECT_EQ(step(), 1);

    acResetLevels();
    queue("INT N; L1:");  // a declaration and a label only
    EXPECT_EQ(step(), 1);
    EXPECT_NE(descriptorOf("N"), 0);

    // An IF block delivers its commands from a code level kept for the rest of it.
    acResetLevels();
    queue("INT K; K = 1; IF (K = 1) THEN; AAA; BBB; ENDIF; CCC;");
    ASSERT_EQ(step(), 0);
    EXPECT_EQ(named(), "AAA     ");
    EXPECT_EQ(acLevelCount(), 2);
    EXPECT_EQ(acLevelKind(2), 0);
    ASSERT_EQ(step(), 0);
    EXPECT_EQ(named(), "BBB     ");
    EXPECT_EQ(step(), 1);  // the rest is used up
    ASSERT_EQ(acLeaveLevel(), 0);
    ASSERT_EQ(step(), 0);
    EXPECT_EQ(named(), "CCC     ");

    // GOTO forward skips statements, also from inside the rest of a block.
    acResetLevels();
    queue("AAA; GOTO L2; BBB; L2: CCC; INT J; J = 0; IF (J = 0) THEN; DDD; GOTO L3; EEE; ENDIF; FFF; L3: GGG;");
    std::string seen;
    for (int guard = 0; guard < 20; ++guard) {
        const int32_t r = step();
        if (r == 1 && acLevelCount() > 0) {
            acLeaveLevel();
            continue;
        }
        if (r != 0) break;
        seen += std::string(name, 3) + " ";
    }
    EXPECT_EQ(seen, "AAA CCC DDD GGG ");
    EXPECT_EQ(acIfDepth(), 0);
}

TEST_F(ActionLevels, CodeLevels)
{
    // Compiled whole-text code runs as a level of its own.
    std::vector<int32_t> code = compile("AAA 3; BBB;");
    ASSERT_EQ(acPushCode(code.data(), static_cast<int32_t>(code.size())), 0);
    char name[8];
    int32_t count = 0, slots[kClMaxArguments], kinds[kClMaxArguments];
    ASSERT_EQ(acRunText(name, &count, slots, kinds), 0);
    EXPECT_EQ(std::string(name, 8), "AAA     ");
    ASSERT_EQ(acRunText(name, &count, slots, kinds), 0);
    EXPECT_EQ(acRunText(name, &count, slots, kinds), 1);
    // A push onto a used-up level replaces it.
    ASSERT_EQ(acPushCode(code.data(), static_cast<int32_t>(code.size())), 0);
    EXPECT_EQ(acLevelCount(), 1);

    EXPECT_EQ(acPushCodeRange(10, 9), 4);
    EXPECT_EQ(acLevelCount(), 1);
    EXPECT_EQ(acPushCodeRange(1, kClCodeWords + 1), 4);  // outside the buffer
    std::vector<int32_t> huge(kClCodeWords, 0);
    EXPECT_EQ(acPushCode(huge.data(), kClCodeWords), 3);
    EXPECT_EQ(acLevelCount(), 1);
    EXPECT_EQ(acDropLevelsTo(1), 0);
    EXPECT_EQ(acLevelCount(), 1);
    EXPECT_EQ(acDropLevelsTo(2), 2);
    EXPECT_EQ(acDropLevelsTo(0), 0);
    EXPECT_EQ(acLevelCount(), 0);
}

TEST_F(ActionLevels, LevelsOfPulledProgramsAreSkipped)
{
    push("KLVMAIN");
    queue("LINE 1; LINE 2;");
    push("ZSUB");
    queue("ACLVLC 'ZSUB'; EDIT; EDIT;");
    EXPECT_EQ(next().number, 401);
    ASSERT_EQ(pullProgram(), 0);  // ZSUB's loop ends; its text must not run on
    std::vector<int32_t> args;
    const std::vector<int32_t> numbers = drain(&args);
    EXPECT_EQ(numbers, (std::vector<int32_t>{301, 301}));
    EXPECT_EQ(args, (std::vector<int32_t>{1, 2}));

    // Leaving a level also leaves every level below it of a pulled program.
    acResetLevels();
    push("ZSUB");
    queue("EDIT;");
    acSetLevelOwner("ZSUB");
    queue("EDIT;");
    acSetLevelOwner("ZSUB");
    queue("EDIT;");
    ASSERT_EQ(pullProgram(), 0);
    EXPECT_EQ(acLevelOwnerLive(), 0);  // the top level has no owner
    ASSERT_EQ(acLeaveLevel(), 0);
    EXPECT_EQ(acLevelCount(), 0);
    EXPECT_EQ(acLeaveLevel(), 1);
}

TEST_F(ActionLevels, TheCommandValueEndsALoopsTurnOnce)
{
    push("KLVMAIN");
    queue("INT OLD; LINE 1; ACCXMD 1, OLD; LINE OLD;");
    std::vector<int32_t> args;
    Got g = next();
    EXPECT_EQ(g.intArg(0), 1);
    g = next();
    EXPECT_EQ(g.intArg(0), 0);  // the value before was 0
    EXPECT_EQ(next().status, 3);
    int32_t previous = 5;
    acSwapCommandValue(0, &previous);
    EXPECT_EQ(previous, 0);  // reset when the text ran out
    EXPECT_EQ(next().status, 3);

    // Opening a level keeps the value of the level below until it is left.
    acResetLevels();
    queue("LINE 1;");
    acSwapCommandValue(7, &previous);
    queue("LINE 2;");
    acSwapCommandValue(0, &previous);
    EXPECT_EQ(previous, 0);
    acDropLevel();
    acSwapCommandValue(0, &previous);
    EXPECT_EQ(previous, 7);
}

TEST_F(ActionLevels, APendingCommandPutAsideComesBackWithItsArguments)
{
    EXPECT_EQ(acSaveCommand(), 0);  // nothing pending: nothing happens
    EXPECT_EQ(acLevelCount(), 0);
    acRestoreCommand();
    EXPECT_EQ(acLevelCount(), 0);

    push("KLVMAIN");
    push("ZSUB");
    queue("LINE 41, 42;");
    EXPECT_EQ(next().status, 1);
    const int32_t before = acLevelCount();
    ASSERT_EQ(acSaveCommand(), 0);
    EXPECT_EQ(acLevelCount(), before + 1);
    EXPECT_EQ(acPendingCommand()->position, 0);
    // The nested work queues texts that leave their levels open; its
    // constants pass through the same argument cells as the command aside.
    queue("EDIT 7, 8; EDIT;");
    EXPECT_EQ(next().number, 401);
    queue("EDIT 9, 10; EDIT;");
    EXPECT_EQ(next().number, 401);
    acRestoreCommand();
    EXPECT_EQ(acLevelCount(), before);
    ASSERT_EQ(pullProgram(), 0);
    const Got g = next();
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.number, 301);
    EXPECT_EQ(g.intArg(0), 41);
    EXPECT_EQ(g.intArg(1), 42);
}

TEST_F(ActionLevels, ASecondSaveIsRefused)
{
    push("KLVMAIN");
    push("ZSUB");
    queue("LINE 1; SHOW 2;");
    EXPECT_EQ(next().status, 1);
    ASSERT_EQ(acSaveCommand(), 0);
    const ClPendingCommand aside = *acPendingCommand();
    EXPECT_EQ(aside.position, 0);
    // A further pending command cannot go aside while the first is there.
    acLeaveLevel();
    queue("SHOW 2;");
    EXPECT_EQ(next().status, 1);
    EXPECT_EQ(acSaveCommand(), 1);
    acPendingCommand()->position = 0;
    acRestoreCommand();
    ASSERT_EQ(pullProgram(), 0);
    const Got g = next();
    EXPECT_EQ(g.number, 301);  // the first command came back
    EXPECT_EQ(g.intArg(0), 1);
}

TEST_F(ActionLevels, TheDumpWritesLevelsStackAndStore)
{
    push("KLVMAIN");
    queue("LINE 1;");
    const std::string out = captureDiagnostics([] { acDumpBuffers(0); });
    EXPECT_EQ(acLevelCount(), 1);
    EXPECT_EQ(acProgramStackDepth(), 1);
    for (const char* caption : {"ＴＥＸＴバッファ", "サブルーチン名", "親コマンド名", "子コマンド"})
        EXPECT_NE(out.find(caption), std::string::npos) << caption;
    EXPECT_NE(out.find("LINE 1;"), std::string::npos) << out;
    acDumpBuffers(1);
    EXPECT_EQ(acLevelCount(), 0);
    EXPECT_EQ(acProgramStackDepth(), 0);
}

}  // namespace

namespace {

using namespace cltest;

class ActionLevelsFull : public HostFixture {};

TEST_F(ActionLevelsFull, ASaveWithoutRoomForItsLevelPutsNothingAside)
{
    push("KLVMAIN");
    push("ZSUB");
    for (int i = 1; i < kClMaxLevels; ++i) queue("EDIT;");
    queue("LINE 3;");
    ASSERT_EQ(acLevelCount(), kClMaxLevels);
    EXPECT_EQ(next().status, 1);
    EXPECT_EQ(acSaveCommand(), 2);
    EXPECT_EQ(acRecordedLevelCount(), -1);
    EXPECT_NE(acPendingCommand()->position, 0);  // still pending, not aside
    acRestoreCommand();
    EXPECT_EQ(acLevelCount(), kClMaxLevels);
    ASSERT_EQ(pullProgram(), 0);
    const Got g = next();
    EXPECT_EQ(g.number, 301);
    EXPECT_EQ(g.intArg(0), 3);
}

}  // namespace

namespace {

// The figure command line repeats the text of the level that started it.
TEST_F(ActionLevels, CurrentLevelTextGivesTheWholeQueuedTextOrRefusesWhatDoesNotFit)
{
    int32_t kind = -1, length = -1;
    char buffer[4000];
    ASSERT_EQ(acCurrentLevelText(&kind, buffer, 4000, &length), 0);
    EXPECT_EQ(length, 0) << "no level";
    const char text[] = "CMDA 1; CMDB 2";
    ASSERT_EQ(acQueueCommandText(text, int32_t(sizeof text - 1)), 0);
    ASSERT_EQ(acCurrentLevelText(&kind, buffer, 4000, &length), 0);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(std::string(buffer, size_t(length)), "CMDA 1; CMDB 2;");
    acResetLevels();

    std::string big(4000, 'X');
    big += ';';
    ASSERT_EQ(acQueueCommandText(big.data(), int32_t(big.size())), 0);
    azerr = 0;
    EXPECT_EQ(acCurrentLevelText(&kind, buffer, 4000, &length), 1) << "4001 bytes in a room of 4000";
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(length, 0);
    acResetLevels();

    const int32_t code[3] = {7, 8, 9};
    ASSERT_EQ(acQueueCommandCode(code, 3), 0);
    ASSERT_EQ(acCurrentLevelText(&kind, buffer, 4000, &length), 0);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(length, 12);
    acResetLevels();
}

}  // namespace
