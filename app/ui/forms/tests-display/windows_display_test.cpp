// The toolkit's shipped windows on a display: under a virtual X server the
// check program shows the main window with its status line and the guidance
// window with a catalogue text; the grab of the screen is kept in the test's
// folder (windows-check-screen.png) with the program's output.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "kvtest/tablecolours.h"
#include "kvtest/tempdir.h"
#include "kvtest/xvfb.h"
#include "kvui/headless.h"

namespace {

struct Place {
    int x = 0, y = 0, width = 0, height = 0;
};

TEST(WindowsOnADisplay, MainWindowStatusLineAndGuidance) {
    kvtest::VirtualDisplay x;
    if (x.display().empty()) GTEST_SKIP() << "no virtual display: " << x.why();
    kvtest::TempDir dir;
    const std::string png = "windows-check-screen.png", out = "windows-check-output.txt";
    const std::vector<std::string> env{"DISPLAY=" + x.display(), "HOME=" + dir.path().string(),
                                       "XDG_RUNTIME_DIR=" + dir.path().string(), "QT_QPA_PLATFORM=xcb",
                                       "TMPDIR=" + dir.path().string()};
    const pid_t check = kvtest::spawnProcess({KLV_WINDOWS_CHECK, KLV_PROGRAM_FOLDER, png, "1500"}, env, out);
    ASSERT_GT(check, 0);
    ASSERT_EQ(kvtest::waitForExit(check, 60000), 0);
    std::ifstream in(out);
    std::map<int, Place> places;
    for (std::string line; std::getline(in, line);) {
        int n = 0;
        Place p;
        if (std::sscanf(line.c_str(), "window %d %d %d %d %d", &n, &p.x, &p.y, &p.width, &p.height) == 5) places[n] = p;
    }
    ASSERT_EQ(places.size(), 3u);
    kvui::Surface screen;
    ASSERT_TRUE(kvui::headless::loadPng(png, &screen));
    auto at = [&](int px, int py) { return screen.at(px, py) & 0xFFFFFF; };
    // The status line along the bottom of the main window, in the panel colour,
    // its first field holding a text.
    const Place& status = places[152];
    EXPECT_EQ(at(status.x + status.width - 20, status.y + 10), kvtest::tableColourPixel(0));
    bool text = false;
    for (int dx = 0; dx < 80 && !text; ++dx)
        for (int dy = 2; dy < 18 && !text; ++dy) text = at(status.x + 4 + dx, status.y + dy) == kvtest::tableColourPixel(1);
    EXPECT_TRUE(text) << "status field 0 shows its text";
    // The guidance cell in its colour, with the catalogue text of 316 at its left.
    const Place& guide = places[31];
    EXPECT_EQ(at(guide.x + guide.width - 20, guide.y + guide.height - 6), kvtest::tableColourPixel(14));
    text = false;
    for (int dx = 0; dx < 200 && !text; ++dx)
        for (int dy = 0; dy < guide.height && !text; ++dy) text = at(guide.x + dx, guide.y + dy) == kvtest::tableColourPixel(1);
    EXPECT_TRUE(text) << "the guidance line shows its text";
}

}  // namespace

namespace kvforms_pad_display_test {
namespace {

// The lines the check program has written so far.
std::string outputOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(WindowsOnADisplay, ThePadTypesANumberIntoATableCell) {
    if (access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps installs it)";
    kvtest::VirtualDisplay x;
    if (x.display().empty()) GTEST_SKIP() << "no virtual display: " << x.why();
    kvtest::TempDir dir;
    const std::string png = "pad-check-screen.png", out = "pad-check-output.txt";
    const std::vector<std::string> env{"DISPLAY=" + x.display(), "HOME=" + dir.path().string(),
                                       "XDG_RUNTIME_DIR=" + dir.path().string(), "QT_QPA_PLATFORM=xcb",
                                       "TMPDIR=" + dir.path().string()};
    const pid_t check = kvtest::spawnProcess({KLV_WINDOWS_CHECK, KLV_PROGRAM_FOLDER, png, "800", "--pad"}, env, out);
    ASSERT_GT(check, 0);
    int px = 0, py = 0;
    for (int waited = 0; waited < 30000 && outputOf(out).find("ready") == std::string::npos; waited += 50) usleep(50000);
    const std::string first = outputOf(out);
    const size_t at = first.find("pad ");
    if (at == std::string::npos || std::sscanf(first.c_str() + at, "pad %d %d", &px, &py) != 2) {
        kill(check, SIGKILL);
        kvtest::waitForExit(check, 5000);
        FAIL() << "the pad did not come up: " << first;
    }
    usleep(300000);
    auto xdotool = [&](int cx, int cy) {
        const pid_t p = kvtest::spawnProcess({"/usr/bin/xdotool", "mousemove", std::to_string(px + cx),
                                              std::to_string(py + cy), "click", "1"},
                                             env);
        return p > 0 && kvtest::waitForExit(p, 10000) == 0;
    };
    // The pad's cells as the window database lays them out: 1 and 2 on the
    // digit keys, + on the operators, 3, then Enter.
    for (const auto& [cx, cy] : std::vector<std::pair<int, int>>{{14, 96}, {39, 96}, {89, 112}, {64, 96}, {115, 104}}) {
        EXPECT_TRUE(xdotool(cx, cy));
        usleep(100000);
    }
    ASSERT_EQ(kvtest::waitForExit(check, 60000), 0) << outputOf(out);
    const std::string all = outputOf(out);
    EXPECT_NE(all.find("result 15\n"), std::string::npos) << all;
    int cx = 0, cy = 0, cw = 0, ch = 0;
    const size_t cell = all.find("cell ");
    ASSERT_NE(cell, std::string::npos) << all;
    ASSERT_EQ(std::sscanf(all.c_str() + cell, "cell %d %d %d %d", &cx, &cy, &cw, &ch), 4);
    kvui::Surface screen;
    ASSERT_TRUE(kvui::headless::loadPng(png, &screen));
    // The cell shows its new text: text-coloured pixels in two runs (two digits).
    int columnsWithText = 0;
    for (int dx = 0; dx < 40; ++dx) {
        bool text = false;
        for (int dy = 0; dy < ch; ++dy) text = text || (screen.at(cx + dx, cy + dy) & 0xFFFFFF) == kvtest::tableColourPixel(1);
        columnsWithText += text;
    }
    EXPECT_GE(columnsWithText, 6) << "the cell shows 15";
}

}  // namespace
}  // namespace kvforms_pad_display_test
