// The toolkit's shipped windows on a display: under a virtual X server the
// check program shows the main window with its status line and the guidance
// window with a catalogue text; the grab of the screen is kept in the test's
// folder (windows-check-screen.png) with the program's output.
#include <gtest/gtest.h>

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
