// The parts command loop over a program double: the checks before a
// command, what a command reports when it cannot go on, the options a command lends its
// handler, the menu-mode switches and the ways the loop ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "kvtest/tempdir.h"
#include "parts/command.h"
#include "parts/names.h"
#include "parts/replace.h"
#include "parts/slots.h"
#include "parts_fixture.h"
#include "shell/config.h"
#include "shell/driver.h"
#include <unistd.h>

namespace {

struct Message {
    std::string routine;
    int32_t number;
    int32_t value;
    int32_t keepFrames;  // option word 6 when the message came
    bool operator==(const Message&) const = default;
};

std::vector<Message>& messages()
{
    static std::vector<Message> m;
    return m;
}

void sink(const char* routine, int32_t number, int32_t value)
{
    int32_t keep = 0;
    abGetPartsOption(0, &keep);
    messages().push_back({routine, number, value, keep});
}

class Loop : public partstest::Drawing {
protected:
    void SetUp() override
    {
        partstest::Drawing::SetUp();
        messages().clear();
        b1SetMessageSink(&sink);
        acResetLevels();
        acResetProgramStack();
        // Test processes run side by side: each its own program source.
        source_ = ::testing::TempDir() + "abmain_double_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".src";
    }
    void TearDown() override
    {
        acResetLevels();
        acResetProgramStack();
        b1SetMessageSink(nullptr);
        std::remove(source_.c_str());
        partstest::Drawing::TearDown();
    }
    // The program ABMAIN with the words of the shipped one that the tests use.
    void program()
    {
        std::ofstream out(source_);
        for (const char* line : {"ABMAIN   REGIST   102   PARTS", "ABMAIN   RENAME   103", "ABMAIN   DECOMP   107",
                                 "ABMAIN   FRAMES   115", "ABMAIN   WRITEDB  206", "ABMAIN   UNKNOWN  300",
                                 "ABMAIN   MENU1    801", "ABMAIN   MENU5    805", "ABMAIN   MANY     150"})
            out << line << "\n";
        // The menu-control program every command loop needs (programs in name order).
        out << "ACGCMD   AMOPEN   1\n";
        out.close();
        ASSERT_EQ(actset(source_.c_str(), -1), 0);
    }
    std::vector<Message> run(const std::string& text)
    {
        messages().clear();
        acResetLevels();  // what an ended loop left queued
        EXPECT_EQ(acQueueCommandText(text.data(), static_cast<int32_t>(text.size())), 0);
        const int32_t depth = acProgramStackDepth();
        int32_t event = 0, pick = 0;
        EXPECT_EQ(ABMAIN(&event, &pick), 0);
        EXPECT_EQ(acProgramStackDepth(), depth);
        return messages();
    }
    std::string source_;
};

TEST_F(Loop, AMissingProgramIsReported)
{
    // The program store outlives the resets: one without ABMAIN.
    std::ofstream(source_) << "ACGCMD   AMOPEN   1\n";
    ASSERT_EQ(actset(source_.c_str(), -1), 0);
    int32_t event = 0, pick = 0;
    EXPECT_EQ(ABMAIN(&event, &pick), 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].routine, "abmain");
    EXPECT_EQ(messages()[0].number, 10018);
}

TEST_F(Loop, CommandsAreCheckedAndTheLoopGoesOnOrEnds)
{
    program();
    ASSERT_EQ(abSelectDbSlot(1), 0);
    int32_t cls = 0;
    ASSERT_EQ(abFindOrAddEntry(1, 1, "窓", -1, 1, &cls), 0);
    ASSERT_EQ(abFindOrAddEntry(1, 1, "テクスチャー", -1, 1, &cls), 0);
    int32_t part = 0;
    ASSERT_EQ(abRegisterName("木目", static_cast<int32_t>(std::string("木目").size()), &part), 0);
    // Only reserved classes: the rename is refused and the next command runs;
    // decomposing needs a class with parts other than the textures.
    EXPECT_EQ(run("RENAME;DECOMP;REGIST;"),
              (std::vector<Message>{{"abmain", 10111, 0, 1}, {"abmain", 10111, 0, 1}, {"abycrt", 10001, 4011, 1}}));
    // An unlisted number ends the loop.
    EXPECT_EQ(run("UNKNOWN;REGIST;"), (std::vector<Message>{{"abmain", 10025, 0, 1}}));
    // A class with a part lets the rename through to its handler (whose list
    // cannot be shown here) and decomposing to its pick, which the user ends
    // at once: nothing to report.
    ASSERT_EQ(abFindOrAddClass("家具", -1, 1, &cls), 0);
    abSetDbSlot(1);
    ASSERT_EQ(abRegisterName("椅子", static_cast<int32_t>(std::string("椅子").size()), &part), 0);
    static const kv::parts::PickHooks ended{[](int32_t* window, int32_t* event, int32_t*, int32_t, int32_t* count) {
                                                *window = 0;
                                                *event = 999;
                                                *count = 0;
                                                return int32_t{0};
                                            },
                                            [] { return int32_t{0}; }, [](int32_t) { return int32_t{3}; }};
    kv::parts::setPickHooks(&ended);
    EXPECT_EQ(run("RENAME;DECOMP;"), (std::vector<Message>{{"ABYNMM", 10001, 4011, 1}}));
    kv::parts::setPickHooks(nullptr);
}

TEST_F(Loop, KeepingFramesIsOffForCommand115AndBackAfterIt)
{
    program();
    abSetPartsOption(0, 1);
    EXPECT_EQ(run("FRAMES;"), (std::vector<Message>{{"abycrt", 10001, 4011, 0}}));
    int32_t keep = 0;
    abGetPartsOption(0, &keep);
    EXPECT_EQ(keep, 1);
    abSetPartsOption(0, 0);
    EXPECT_EQ(run("FRAMES;"), (std::vector<Message>{{"abycrt", 10001, 4011, 0}}));
    abGetPartsOption(0, &keep);
    EXPECT_EQ(keep, 0);
}

TEST_F(Loop, Command805SwitchesTheMenuModeLike801)
{
    program();
    const int32_t before = b1MenuMode();
    EXPECT_TRUE(run("MENU1;").empty());
    EXPECT_EQ(b1MenuMode(), 1 - before);
    EXPECT_TRUE(run("MENU5;").empty());
    EXPECT_EQ(b1MenuMode(), before);
}

TEST_F(Loop, TooManyArgumentsEndTheLoopAndNotTheSession)
{
    program();
    std::string text = "MANY";
    for (int i = 0; i < 21; ++i) text += " " + std::to_string(i);
    EXPECT_EQ(run(text + ";REGIST;"), (std::vector<Message>{{"abmain", 10024, 21, 1}}));
}

TEST_F(Loop, WritingBackWithoutAFileKeepsTheSlotEmpty)
{
    program();
    EXPECT_TRUE(run("WRITEDB;").empty());
    EXPECT_EQ(abGetDbSlotDb(1), 0);
}

TEST_F(Loop, WritingBackKeepsTheChangeAndOpensTheFileAgainReadOnly)
{
    program();
    kvtest::TempDir dir;
    partstest::useTemporaryFolder(dir);
    const std::string file = dir.file("LIB.klv3");
    ASSERT_EQ(abOpenDbSlot(1, file.data(), static_cast<int32_t>(file.size()), 3), 0);
    int32_t cls = 0;
    ASSERT_EQ(abFindOrAddLibraryClass("家具", -1, 1, &cls), 0);
    abSetDbSlot(1);
    EXPECT_TRUE(run("WRITEDB;").empty());
    ASSERT_NE(abGetDbSlotDb(1), 0);
    int32_t found = 0;
    EXPECT_EQ(abFindClassIn(2, 1, "家具", -1, &found), 0);
    EXPECT_NE(found, 0);
    // Read only again: closing it asks nothing and writes nothing.
    EXPECT_EQ(abCloseDbSlot(1, " "), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("TMP")));
}

TEST(PartsCommands, TheChosenNameIsCutOrFollowedByABlank)
{
    abSetChosenDbName("LIB.klv3", 8);
    char buffer[12];
    int32_t length = 0;
    abChosenDbName(buffer, 4, &length);
    EXPECT_EQ(length, -8);
    EXPECT_EQ(std::string(buffer, 4), "LIB.");
    abChosenDbName(buffer, 12, &length);
    EXPECT_EQ(length, 8);
    EXPECT_EQ(std::string(buffer, 9), "LIB.klv3 ");
    abSetChosenDbName("", 0);
}

}  // namespace
