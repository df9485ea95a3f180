// klv opens its main frame headless: the frame with its caption and border,
// its menu bar, and the MDI client filling the client area, appear in its
// snapshot, which matches its reference picture.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kvtest/reference.h"
#include "kvtest/tempdir.h"
#include "kvui/headless.h"
#include "kvui/window.h"

extern char** environ;

namespace {

struct KlvRun {
    int status = -1;
    std::string out;
};

// Runs the program (klv, or the window layer's checks) with the arguments,
// its standard output into a file of the folder.
KlvRun runKlv(const kvtest::TempDir& dir, std::vector<std::string> args, const char* program = KLV_FRAMECHECK)
{
    KlvRun run;
    std::string outPath = dir.file("stdout.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    args.insert(args.begin(), {program, "--backend=headless"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ) == 0) {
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

TEST(KlvHeadless, TheFrameLooksAsItsReferencePicture)
{
    // The whole frame: captions with their symbols and titles, the menu bar,
    // the MDI child grown by the user without stale borders in it.
    kvtest::TempDir dir;
    std::string png = dir.file("frame.png");
    KlvRun run = runKlv(dir, {"--headless-frame-test", png, "--child-size", "420,260"});
    ASSERT_EQ(run.status, 0) << run.out;
    kvui::Surface shot;
    ASSERT_TRUE(kvui::headless::loadPng(png, &shot));
    EXPECT_TRUE(kvtest::matchesReference(shot, KV_TEST_DATA "/frame.png", 8, 100));
}

// Each channel of the pixel within tolerance of the colour.
bool near(uint32_t pixel, const int rgb[3], int tolerance)
{
    const int got[3] = {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                        static_cast<int>(pixel & 0xFF)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - rgb[i]) > tolerance) return false;
    return true;
}

TEST(KlvHeadless, GlCanvasClearedToAColourShowsItInTheSnapshot)
{
    struct Case {
        const char* option;
        int rgb[3];
    };
    // Channels that differ, so that swapped red and blue show.
    const Case cases[] = {{"200,40,90", {200, 40, 90}}, {"0,160,255", {0, 160, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        kvtest::TempDir dir;
        std::string png = dir.file("frame.png");
        KlvRun run = runKlv(dir, {"--headless-frame-test", png, "--gl-canvas-test", c.option});
        ASSERT_EQ(run.status, 0) << run.out;
        const size_t at = run.out.find("canvas ");
        ASSERT_NE(at, std::string::npos) << run.out;
        int x = 0, y = 0, width = 0, height = 0;
        ASSERT_EQ(std::sscanf(run.out.c_str() + at, "canvas %d %d %d %d", &x, &y, &width, &height), 4) << run.out;
        EXPECT_EQ(width, 160);
        EXPECT_EQ(height, 100);

        kvui::Surface shot;
        ASSERT_TRUE(kvui::headless::loadPng(png, &shot));
        ASSERT_GE(x, 0);
        ASSERT_GE(y, 0);
        ASSERT_LE(x + width, shot.width);
        ASSERT_LE(y + height, shot.height);
        const int points[][2] = {{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}, {width / 2, height / 2}};
        for (const auto& p : points)
            EXPECT_TRUE(near(shot.at(x + p[0], y + p[1]), c.rgb, 2))
                << "at " << p[0] << "," << p[1] << ": " << std::hex << shot.at(x + p[0], y + p[1]);
        // Around the canvas the MDI child's own client area shows.
        EXPECT_FALSE(near(shot.at(x - 1, y + height / 2), c.rgb, 2));
        EXPECT_FALSE(near(shot.at(x + width, y + height / 2), c.rgb, 2));
        EXPECT_FALSE(near(shot.at(x + width / 2, y + height), c.rgb, 2));
    }
}

TEST(KlvHeadless, AColourOutOfRangeIsRefused)
{
    const char* bad[] = {"256,0,0", "1,2", "1,2,3,4", "-1,0,0", "red"};
    for (const char* colour : bad) {
        kvtest::TempDir dir;
        KlvRun run = runKlv(dir, {"--headless-frame-test", dir.file("frame.png"), "--gl-canvas-test", colour});
        EXPECT_EQ(run.status, 1) << colour;
    }
}

TEST(KlvHeadless, WithoutTheOptionItStillReportsItsVersion)
{
    kvtest::TempDir dir;
    KlvRun run = runKlv(dir, {}, KLV_PROGRAM);
    EXPECT_EQ(run.out.rfind("Kelvane ", 0), 0u) << run.out;
}

}  // namespace

// A panel with a control of every kind: typing into its edit and picking in
// its combo box reach the event pump, and the reporter shows its box.
TEST(KlvHeadless, ControlPanelEventsAndReporter)
{
    kvtest::TempDir dir;
    const std::string png = dir.file("controls.png");
    KlvRun run = runKlv(dir, {"--controls-test", png});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("event 307 97 kind 1\nevent 307 98 kind 1\nevent 307 99 kind 1\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("event 309 0 kind 13\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("reporter answered\nedit text \"abc\"\ncombo selection 0\n"), std::string::npos) << run.out;
    kvui::Surface shot;
    ASSERT_TRUE(kvui::headless::loadPng(png, &shot));
    EXPECT_GT(shot.width, 700);
}
