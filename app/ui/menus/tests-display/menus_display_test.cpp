// Shipped menus on a display: under a virtual X server the check program
// shows the menu window "任意作業面設定" and the floating strip "基本補正t";
// xdotool clicks an item of each, both come on, and the grab after the
// clicks differs from the one before where the two items lie. The grabs and
// the program's output stay in the test's folder.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "kvtest/tempdir.h"
#include "kvtest/xvfb.h"
#include "kvui/headless.h"

namespace {

// Lines of the child's output up to "ready" (or its end, or the limit).
std::vector<std::string> linesUntilReady(int fd, int limitMs)
{
    std::vector<std::string> lines;
    std::string line;
    for (int waited = 0; waited < limitMs;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) {
            waited += 100;
            continue;
        }
        char c = 0;
        if (read(fd, &c, 1) != 1) break;
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line == "ready") return lines;
        lines.push_back(line);
        line.clear();
    }
    return {};
}

TEST(MenusOnADisplay, ClicksSwitchAMenuItemAndAStripButtonOn)
{
    kvtest::VirtualDisplay x;
    if (x.display().empty()) GTEST_SKIP() << "no virtual display: " << x.why();
    kvtest::TempDir dir;
    const std::vector<std::string> env{"DISPLAY=" + x.display(), "HOME=" + dir.path().string(),
                                       "XDG_RUNTIME_DIR=" + dir.path().string(), "QT_QPA_PLATFORM=xcb",
                                       "TMPDIR=" + dir.path().string()};
    int fd = -1;
    const pid_t check = kvtest::spawnIntoPipe(
        {KLV_MENUS_CHECK, KLV_PROGRAM_FOLDER, "menus-before.png", "menus-after.png", "4000"}, env, &fd);
    ASSERT_GT(check, 0);
    const std::vector<std::string> ready = linesUntilReady(fd, 30000);
    ASSERT_EQ(ready.size(), 2u) << "the program did not get ready";
    for (const std::string& line : ready) {
        int item = 0, px = 0, py = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "item %d %d %d", &item, &px, &py), 3) << line;
        const pid_t click = kvtest::spawnProcess(
            {"/usr/bin/xdotool", "mousemove", std::to_string(px), std::to_string(py), "click", "1"}, env);
        ASSERT_GT(click, 0);
        EXPECT_EQ(kvtest::waitForExit(click, 10000), 0);
    }
    std::string rest;
    for (char c; read(fd, &c, 1) == 1;) rest += c;
    close(fd);
    ASSERT_EQ(kvtest::waitForExit(check, 60000), 0);
    std::ofstream("menus-check-output.txt") << rest;

    kvui::Surface before, after;
    ASSERT_TRUE(kvui::headless::loadPng("menus-before.png", &before));
    ASSERT_TRUE(kvui::headless::loadPng("menus-after.png", &after));
    int states = 0;
    size_t at = 0;
    while (at < rest.size()) {
        const size_t end = rest.find('\n', at);
        const std::string line = rest.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? rest.size() : end + 1;
        int item = 0, state = 0, rx = 0, ry = 0, rw = 0, rh = 0;
        if (std::sscanf(line.c_str(), "state %d %d %d %d %d %d", &item, &state, &rx, &ry, &rw, &rh) != 6) continue;
        ++states;
        EXPECT_EQ(state, 1) << line;
        int changed = 0;
        for (int py = ry; py < ry + rh; ++py)
            for (int px = rx; px < rx + rw; ++px) changed += (before.at(px, py) & 0xFFFFFF) != (after.at(px, py) & 0xFFFFFF);
        EXPECT_GT(changed, 10) << "the item is drawn on: " << line;
    }
    EXPECT_EQ(states, 2);
}

}  // namespace
