// Start-up steps that need no window: the settings file and the program
// store of step 2 with their boxes; the session end running every step and
// carrying the last failure; the fault guard.
#include <csignal>
#include <filesystem>
#include <fstream>

#include "kvtest/debugcapture.h"
#include "kvui/backend.h"
#include "kvui/winconst.h"
#include "kvtest/tempdir.h"
#include "shell_fixture.h"
#include "shell/script.h"

namespace kvshell_session_test {

using namespace kvshell_test;

// Gives each test a temporary folder of its own, with TEMPORARY set to its TMP subfolder and the
// trace switched on until TearDown.
class Session : public ShellTest {
protected:
    // Must stay declared before inFolder, whose initializer reads dir.path(). Members are
    // destroyed in reverse order, so the folder also outlives inFolder.
    kvtest::TempDir dir;
    InFolder inFolder{dir.path()};
    void SetUp() override
    {
        ShellTest::SetUp();
        b1SetTrace(true);
        const std::string temp = dir.file("TMP") + "/";
        std::filesystem::create_directory(dir.file("TMP"));
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
    }
    void TearDown() override
    {
        b1SetTrace(false);
        ShellTest::TearDown();
    }
};

TEST_F(Session, ProgramStoreNamesMissingOrUnreadable)
{
    kvtest::DebugCapture capture;
    // An entry that is present but empty gives return code 1 and the BLMAIN box; the second half
    // below gets the other box with no such entry set.
    ASSERT_EQ(b1SetConfigValue("COMMAND.SRC", 11, "", 0), 0);
    EXPECT_EQ(b1Init2(), 1);
    EXPECT_NE(capture.text().find("box BLMAINが見つかりません"), std::string::npos) << capture.text();
    capture.clear();
    b1ResetConfigTable();
    // TEMPORARY is set again because the reset also covers what SetUp stored in the table.
    const std::string temp = dir.file("TMP") + "/";
    b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
    azerr = 0;
    const int32_t r = b1Init2();  // neither B1MAIN.SRC nor B1MAIN.DAT in this folder
    EXPECT_NE(r, 0);
    EXPECT_EQ(r % 10, 0) << "the loader's code times 10";
    EXPECT_NE(capture.text().find("box ｼｽﾃﾑﾌｧｲﾙが見つかりません。"), std::string::npos) << capture.text();
}

TEST_F(Session, SessionEndRunsEveryStepAndReportsTheLastFailure)
{
    PartsApi parts{};
    // Two slots fail, 2 with 3 and 4 with 5. Each gets its own message, but the result 5002
    // carries only the later 5.
    parts.abCloseDbSlot = [](int32_t slot, const char*) { return slot == 2 ? 3 : slot == 4 ? 5 : 0; };
    kv::lateTable<PartsApi>().install(&parts);
    EXPECT_EQ(B1TERM(), 5002);
    EXPECT_EQ(azerr, 5002);
    EXPECT_EQ(shownMessages(), (std::vector<Shown>{{"B1TERM", 10051, 3}, {"B1TERM", 10051, 5}}));
    // The step list is complete although the first step failed twice: a failure does not cut the
    // session end short.
    EXPECT_EQ(b1TermSteps(),
              (std::vector<std::string>{"parts databases", "session work database", "stacked sub-windows",
                                        "module memory", "display settings", "menu database", "message catalogue",
                                        "configuration database", "releases"}));
    kv::lateTable<PartsApi>().install(nullptr);
    EXPECT_EQ(B1TERM(), 0);
}

TEST_F(Session, NumberedBoxWithoutCatalogueTextShowsTheNumber)
{
    kvtest::DebugCapture capture;
    // The answer has to be queued before the box opens, as the call below returns only once the
    // box is answered.
    kvui::pushModalAnswer(kvui::IDYES);
    int32_t answer = 0;
    messageBoxByNumber(4711, 3, 4, 1, &answer);
    EXPECT_EQ(answer, 1) << "the first button of Yes-No";
    EXPECT_NE(capture.text().find("box       4711\n"), std::string::npos) << capture.text();
}

TEST(FaultGuard, AFaultWritesItsCodeAndEndsWithOne)
{
    kvtest::TempDir dir;
    InFolder inFolder{dir.path()};
    // The fault is raised in the child process of the death test, so this process lives on to read
    // the file the child left in the folder. The pattern holds just the ASCII end of the message.
    EXPECT_EXIT(
        {
            b1InstallFaultGuard();
            std::raise(SIGFPE);
        },
        ::testing::ExitedWithCode(1), "= C0000094");
    std::ifstream in(dir.file("klvdebug.dbg"), std::ios::binary);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "例外コード = C0000094");
}

}  // namespace kvshell_session_test
