// klv loads the command language's program store and the element-kind tables
// from its own folder at start: it compiles the shipped source and writes the
// compiled file when that is missing, and stops with "B1INIT2 ERROR" (store)
// or "B1INIT3 ERROR" (kind tables) when neither can be had or the compiled
// file is damaged; without the message catalogue beside it, it stops with
// "B1INIT3 ERROR".
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kvtest/tempdir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A program folder of its own: klv and the libraries it loads beside it.
fs::path installProgram(const kvtest::TempDir& dir)
{
    const fs::path from = fs::path(KLV_PROGRAM).parent_path();
    const fs::path to = dir.path() / "program";
    fs::create_directory(to);
    fs::copy_file(KLV_PROGRAM, to / "klv");
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.path().extension() == ".so" || entry.path().filename() == "MESSAGE.KLV")
            fs::copy_file(entry.path(), to / entry.path().filename());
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
    const fs::path program = installProgram(dir);
    const StartRun run = runFrom(dir, program);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("B1INIT2 ERROR"), std::string::npos) << run.output;
}

// A shipped data file copied from the build's program folder.
void ship(const fs::path& program, const char* name)
{
    fs::copy_file(fs::path(KLV_PROGRAM).parent_path() / name, program / name);
}

TEST(KlvStart, MissingStoreIsCompiledFromTheSourceAndThenReused)
{
    kvtest::TempDir dir;
    const fs::path program = installProgram(dir);
    ship(program, "B1MAIN.SRC");
    ship(program, "A7TBL.DAT");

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
    const fs::path program = installProgram(dir);
    ship(program, "B1MAIN.DAT");
    ship(program, "A7TBL.SRC");
    const StartRun first = runFrom(dir, program);
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(fs::exists(program / "A7TBL.DAT"));
    EXPECT_EQ(fs::file_size(program / "A7TBL.DAT"), 225212u);
    fs::remove(program / "A7TBL.SRC");
    const StartRun second = runFrom(dir, program);
    EXPECT_EQ(second.status, 0) << second.output;
}

TEST(KlvStart, DamagedKindTablesStopStartUp)
{
    kvtest::TempDir dir;
    const fs::path program = installProgram(dir);
    ship(program, "B1MAIN.DAT");
    ship(program, "A7TBL.SRC");
    ship(program, "A7TBL.DAT");
    fs::resize_file(program / "A7TBL.DAT", 225211);
    const StartRun run = runFrom(dir, program);
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_NE(run.output.find("B1INIT3 ERROR"), std::string::npos) << run.output;
    EXPECT_EQ(fs::file_size(program / "A7TBL.DAT"), 225211u) << "not rebuilt over";
}

TEST(KlvStart, WithoutTheMessageCatalogueStartUpStops)
{
    kvtest::TempDir dir;
    const fs::path program = installProgram(dir);
    fs::copy_file(fs::path(KLV_PROGRAM).parent_path() / "B1MAIN.SRC", program / "B1MAIN.SRC");
    fs::remove(program / "MESSAGE.KLV");
    const StartRun run = runFrom(dir, program);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("B1INIT3 ERROR"), std::string::npos) << run.output;
}

}  // namespace
