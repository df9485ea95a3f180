// Child processes: exit codes read back, a running child seen running, the
// parent's descriptors kept from the child, refused program paths.
#include "kvsys/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kvsys/path.h"
#include "kvtest/tempdir.h"

namespace childprocess_test {

using kvsys::ChildProcess;

int runShell(const std::string& script)
{
    ChildProcess child;
    if (kvsys::startProcess("/bin/sh", {"sh", "-c", script}, child) != 0) return -100;
    return kvsys::waitProcess(child);
}

TEST(ChildProcess, ExitCodesAreReadBack)
{
    EXPECT_EQ(runShell("exit 0"), 0);
    EXPECT_EQ(runShell("exit 3"), 3);
    EXPECT_EQ(runShell("kill -9 $$"), 128 + 9);
}

TEST(ChildProcess, ArgumentsArriveUnchangedWithoutAShell)
{
    // A quote, a semicolon and a dollar reach the program as they are.
    ChildProcess child;
    ASSERT_EQ(kvsys::startProcess("/bin/sh", {"sh", "-c", "test \"$1\" = \"a'b;c \\$d\"", "sh", "a'b;c $d"}, child), 0);
    EXPECT_EQ(kvsys::waitProcess(child), 0);
}

TEST(ChildProcess, ARunningChildIsReportedRunningUntilItEnds)
{
    ChildProcess child;
    ASSERT_EQ(kvsys::startProcess("/bin/sleep", {"sleep", "30"}, child), 0);
    EXPECT_EQ(kvsys::processRunning(child), 1);
    EXPECT_EQ(kvsys::killProcess(child, true), 0);
    EXPECT_EQ(kvsys::waitProcess(child), 128 + 9);
    EXPECT_EQ(kvsys::processRunning(child), 0);
    EXPECT_EQ(kvsys::killProcess(child, true), 1);
}

TEST(ChildProcess, TheParentsDescriptorsAreNotVisibleInTheChild)
{
    const int fd = ::open("/dev/null", O_RDONLY);  // inheritable on purpose
    ASSERT_GT(fd, 2);
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    EXPECT_EQ(runShell("test -e " + path), 1);
    EXPECT_EQ(runShell("test -e /proc/self/fd/1"), 0);
    ::close(fd);
}

TEST(ChildProcess, RefusedProgramsAndEmptyHandles)
{
    ChildProcess child;
    EXPECT_EQ(kvsys::startProcess("sh", {"sh"}, child), 1);
    EXPECT_EQ(kvsys::startProcess("", {}, child), 1);
    EXPECT_EQ(kvsys::startProcess("/nonexistent/program", {}, child), 2);
    EXPECT_EQ(child.pid, 0);
    EXPECT_EQ(kvsys::processRunning(child), -1);
    EXPECT_EQ(kvsys::waitProcess(child), -1);
}

TEST(ChildProcess, AReleasedChildRunsOnAndIsReaped)
{
    ChildProcess child;
    ASSERT_EQ(kvsys::startProcess("/bin/true", {}, child), 0);
    const int pid = child.pid;
    kvsys::releaseProcess(child);
    EXPECT_EQ(child.pid, 0);
    // Reaping happens on later calls; once /bin/true has ended its pid is gone.
    for (int i = 0; i < 200; ++i) {
        ChildProcess other;
        ASSERT_EQ(kvsys::startProcess("/bin/true", {}, other), 0);
        kvsys::waitProcess(other);
        if (::kill(pid, 0) != 0) break;
    }
    EXPECT_NE(::kill(pid, 0), 0);
}

TEST(ChildProcess, OutputAndErrorGoToTheOutputFileOnly)
{
    kvtest::TempDir dir;
    const std::string log = dir.file("child.log");
    {
        std::ofstream(log) << "stale text that must not survive";
    }
    ChildProcess child;
    ASSERT_EQ(kvsys::startProcess("/bin/sh", {"sh", "-c", "echo out; echo err >&2"}, child, log), 0);
    EXPECT_EQ(kvsys::waitProcess(child), 0);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "out\nerr\n");
    // In a folder of its own, the child's relative names are taken there.
    ChildProcess there;
    ASSERT_EQ(kvsys::startProcess("/bin/sh", {"sh", "-c", "pwd -P"}, there, log, dir.file(".")), 0);
    EXPECT_EQ(kvsys::waitProcess(there), 0);
    std::ifstream again(log);
    std::string line;
    std::getline(again, line);
    EXPECT_EQ(line, std::filesystem::canonical(dir.path()).string());
    EXPECT_EQ(kvsys::startProcess("/bin/true", {}, there, {}, dir.file("no-such-folder")), 2);
    // A file that cannot be made is the starter's failure: no child.
    ChildProcess none;
    EXPECT_EQ(kvsys::startProcess("/bin/true", {}, none, dir.file("missing/child.log")), 2);
    EXPECT_EQ(none.pid, 0);
}

// PATH set for one test and put back.
class PathVariable {
public:
    explicit PathVariable(const std::string& value)
    {
        if (const char* p = std::getenv("PATH")) saved_ = p, had_ = true;
        ::setenv("PATH", value.c_str(), 1);
    }
    ~PathVariable() { had_ ? ::setenv("PATH", saved_.c_str(), 1) : ::unsetenv("PATH"); }
    PathVariable(const PathVariable&) = delete;
    PathVariable& operator=(const PathVariable&) = delete;

private:
    std::string saved_;
    bool had_ = false;
};

TEST(FindOnPath, TheFirstExecutableFileOfAnAbsoluteFolderWins)
{
    kvtest::TempDir dir;
    namespace fs = std::filesystem;
    for (const char* f : {"a", "b", "c", "d"}) fs::create_directory(dir.file(f));
    std::ofstream(dir.file("a/tool")) << "not executable";
    fs::create_directory(dir.file("b/tool"));  // a folder of that name
    std::ofstream(dir.file("c/tool")) << "#!/bin/sh\n";
    fs::permissions(dir.file("c/tool"), fs::perms::owner_all);
    std::ofstream(dir.file("d/tool")) << "#!/bin/sh\n";
    fs::permissions(dir.file("d/tool"), fs::perms::owner_all);
    {
        PathVariable path("relative::" + dir.file("a") + ":" + dir.file("b") + ":" + dir.file("c") +
                          "/:" + dir.file("d"));
        EXPECT_EQ(kvsys::findOnPath("tool"), dir.file("c") + "/tool");
        EXPECT_EQ(kvsys::findOnPath("absent"), "");
        EXPECT_EQ(kvsys::findOnPath(""), "");
        EXPECT_EQ(kvsys::findOnPath("c/tool"), "");
    }
    {
        // A relative PATH entry never answers, even when the file is there.
        kvtest::ScopedCwd here(dir.path());
        PathVariable path("d");
        EXPECT_EQ(kvsys::findOnPath("tool"), "");
    }
}

}  // namespace childprocess_test
