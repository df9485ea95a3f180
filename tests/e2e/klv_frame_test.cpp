// klv opens its main frame headless: the frame with its caption and border,
// and the MDI client filling the client area, appear in its snapshot.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "kvtest/tempdir.h"
#include "kvui/headless.h"
#include "kvui/window.h"

extern char** environ;

namespace {

struct KlvRun {
    int status = -1;
    std::string out;
};

// Runs klv with the arguments, its standard output into a file of the folder.
KlvRun runKlv(const kvtest::TempDir& dir, std::vector<std::string> args)
{
    KlvRun run;
    std::string outPath = dir.file("stdout.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    args.insert(args.begin(), {KLV_PROGRAM, "--backend=headless"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, KLV_PROGRAM, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(outPath);
    std::getline(in, run.out, '\0');
    return run;
}

TEST(KlvHeadless, MainFrameSnapshotShowsFrameAndClientArea)
{
    kvtest::TempDir dir;
    std::string png = dir.file("frame.png");
    KlvRun run = runKlv(dir, {"--headless-frame-test", png});
    ASSERT_EQ(run.status, 0) << run.out;
    int width = 0, height = 0, clientWidth = 0, clientHeight = 0;
    char mdi[32] = {};
    int children = -1;
    ASSERT_EQ(std::sscanf(run.out.c_str(), "frame DiZiruveFrame %dx%d client %dx%d mdi %31s children %d", &width,
                          &height, &clientWidth, &clientHeight, mdi, &children),
              6)
        << run.out;
    // The contents asked for are the client area; the frame adds its border and caption.
    EXPECT_EQ(clientWidth, 800);
    EXPECT_EQ(clientHeight, 600);
    EXPECT_GT(width, 800);
    EXPECT_GT(height - 600, width - 800);
    EXPECT_STREQ(mdi, "MDICLIENT");
    EXPECT_EQ(children, 1);

    kvui::Surface shot;
    ASSERT_TRUE(kvui::headless::loadPng(png, &shot));
    ASSERT_EQ(shot.width, width);
    ASSERT_EQ(shot.height, height);
    // The client area shows the MDI client's work-space colour away from the
    // child; the caption band and the border do not.
    int border = (width - 800) / 2;
    int top = height - 600 - border;
    uint32_t workspace = kvui::pixelFromColorRef(kvui::getSysColor(kvui::COLOR_APPWORKSPACE));
    EXPECT_EQ(shot.at(border + 700, top + 550) & 0xFFFFFF, workspace);
    EXPECT_EQ(shot.at(border, top + 599) & 0xFFFFFF, workspace);
    EXPECT_NE(shot.at(width / 2, top / 2) & 0xFFFFFF, workspace);
    EXPECT_NE(shot.at(0, height / 2) & 0xFFFFFF, workspace);
}

TEST(KlvHeadless, WithoutTheOptionItStillReportsItsVersion)
{
    kvtest::TempDir dir;
    KlvRun run = runKlv(dir, {});
    EXPECT_EQ(run.out.rfind("Kelvane ", 0), 0u) << run.out;
}

}  // namespace
