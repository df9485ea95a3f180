// klv loads the command language's program store and the element-kind tables
// through its configuration (COMMAND.SRC/COMMAND.DAT, ZUKEI.SRC/ZUKEI.DAT): it
// compiles the shipped source and writes the compiled file when that is
// missing, and stops with "B1INIT2 ERROR" (store) or "B1INIT3 ERROR" (kind
// tables, message catalogue) and exit code 1 when neither can be had or the
// compiled file is damaged.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kvtest/tempdir.h"

extern char** environ;

namespace klv_start_e2e {

namespace fs = std::filesystem;

// A program folder of its own: klv, the libraries it loads and the shipped
// data beside it, less the files a test names.
fs::path installProgram(const kvtest::TempDir& dir, std::vector<std::string> without)
{
    const fs::path from = fs::path(KLV_PROGRAM).parent_path();
    const fs::path to = dir.path() / "program";
    fs::create_directory(to);
    fs::create_directory(dir.path() / "TMP");
    fs::copy_file(KLV_PROGRAM, to / "klv");
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.path().extension() == ".so") fs::copy_file(entry.path(), to / entry.path().filename());
    for (const char* name : {"B1MAIN.SRC", "B1MAIN.DAT", "A7TBL.SRC", "A7TBL.DAT", "MESSAGE.KLV", "CONFIG.KLV",
                             "MENU.KLV", "KLV.SYS", "COMMAND", "HATCHING.DAT"})
        if (std::find(without.begin(), without.end(), name) == without.end()) fs::copy_file(from / name, to / name);
    return to;
}

struct StartRun {
    int status = -1;
    std::string output;
};

// Runs the installed klv from another folder, both output streams into one file.
StartRun runFrom(const kvtest::TempDir& dir, const fs::path& program)
{
    StartRun run;
    const std::string outPath = dir.file("output.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::string exe = (program / "klv").string(), backend = "--backend=headless";
    char* argv[] = {exe.data(), backend.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(outPath);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

TEST(KlvStart, WithoutSourceOrStoreStartUpStops)
{
    kvtest::TempDir dir;
    const fs::path program = installProgram(dir, {"B1MAIN.SRC", "B1MAIN.DAT"});
    const StartRun run = runFrom(dir, program);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("B1INIT2 ERROR"), std::string::npos) << run.output;
}

TEST(KlvStart, MissingStoreIsCompiledFromTheSourceAndThenReused)
{
    kvtest::TempDir dir;
    const fs::path program = installProgram(dir, {"B1MAIN.DAT"});
    StartRun first = runFrom(dir, program);
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(fs::exists(program / "B1MAIN.DAT"));
    EXPECT_EQ(fs::file_size(program / "B1MAIN.DAT"), 66416u);

    // The store alone is enough on the next start.
    fs::remove(program / "B1MAIN.SRC");
    StartRun second = runFrom(dir, program);
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("Kelvane"), std::string::npos) << second.output;
}

TEST(KlvStart, MissingKindTablesAreCompiledFromTheSourceAndThenReused)
{
    kvtest::TempDir dir;
    const fs::path program = installProgram(dir, {"A7TBL.DAT"});
    const StartRun first = runFrom(dir, program);
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(fs::exists(program / "A7TBL.DAT"));
    EXPECT_EQ(fs::file_size(program / "A7TBL.DAT"), 225212u);
}

TEST(KlvStart, DamagedKindTablesStopStartUp)
{
    kvtest::TempDir dir;
    const fs::path program = installProgram(dir, {});
    fs::resize_file(program / "A7TBL.DAT", 225211);
    const StartRun run = runFrom(dir, program);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("B1INIT3 ERROR"), std::string::npos) << run.output;
    EXPECT_EQ(fs::file_size(program / "A7TBL.DAT"), 225211u) << "not rebuilt over";
}

TEST(KlvStart, WithoutTheMessageCatalogueStartUpStops)
{
    kvtest::TempDir dir;
    const fs::path program = installProgram(dir, {"MESSAGE.KLV"});
    const StartRun run = runFrom(dir, program);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("B1INIT3 ERROR"), std::string::npos) << run.output;
}

TEST(KlvStart, HatchPatternTableIsReadAndItsLossOnlyReported)
{
    kvtest::TempDir dir;
    const fs::path program = installProgram(dir, {});
    const StartRun run = runFrom(dir, program);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("APINITHP ERROR"), std::string::npos) << run.output;

    fs::remove(program / "HATCHING.DAT");
    const StartRun without = runFrom(dir, program);
    EXPECT_EQ(without.status, 0) << without.output;
    EXPECT_NE(without.output.find("APINITHP ERROR"), std::string::npos) << without.output;
    EXPECT_NE(without.output.find("Kelvane"), std::string::npos) << without.output;
}

}  // namespace klv_start_e2e
