// klv on a display: under a virtual X server it opens its main frame as a
// native window, and a grab of the screen shows the frame where the window
// system placed it, with the MDI client's work-space colour in its client
// area; the caption above it is the window manager's (the server runs none,
// so nothing is drawn there), and an OpenGL canvas of the MDI child shows the
// colour it was cleared to. A panel with a control of every kind takes
// text typed by xdotool and a combo entry picked with the mouse, and the
// reporter's box is answered with Enter; the events and a grab of the screen
// with the box up are kept in the test's folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "kvtest/tempdir.h"
#include "kvtest/xvfb.h"
#include "kvui/headless.h"
#include "kvui/window.h"
#include "xclient.h"

namespace {

TEST(KlvDesktop, MainFrameOnAVirtualDisplay) {
    kvtest::VirtualDisplay x;
    if (x.display().empty()) GTEST_SKIP() << "no virtual display: " << x.why();

    kvtest::TempDir dir;
    const std::string png = dir.file("screen.png"), out = dir.file("stdout.txt");
    std::vector<std::string> env{"DISPLAY=" + x.display(), "HOME=" + dir.path().string(),
                                 "XDG_RUNTIME_DIR=" + dir.path().string(), "QT_QPA_PLATFORM=xcb"};
    pid_t klv = kvtest::spawnProcess({KLV_FRAMECHECK, "--backend=desktop", "--screenshot", png, "--settle", "1500",
                                      "--gl-canvas-test", "200,40,90"},
                                     env, out);
    ASSERT_GT(klv, 0);
    const int status = kvtest::waitForExit(klv, 60000);
    if (status == 6) GTEST_SKIP() << "klv was built without the desktop backend (Qt 6 Gui missing)";
    ASSERT_EQ(status, 0);

    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int left = 0, top = 0, width = 0, height = 0;
    const size_t at = text.find("frame ");
    ASSERT_NE(at, std::string::npos) << text;
    ASSERT_EQ(std::sscanf(text.c_str() + at, "frame %d %d %d %d", &left, &top, &width, &height), 4) << text;
    EXPECT_GT(width, 800);
    EXPECT_GT(height, 600);

    kvui::Surface shot;
    ASSERT_TRUE(kvui::headless::loadPng(png, &shot));
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 1024);
    // The client area of 800 x 600 sits at the bottom of the frame, inside its border.
    const int border = (width - 800) / 2;
    const int clientTop = top + height - 600 - border;
    const uint32_t workspace = kvui::pixelFromColorRef(kvui::getSysColor(kvui::COLOR_APPWORKSPACE));
    const uint32_t caption = kvui::pixelFromColorRef(kvui::getSysColor(kvui::COLOR_ACTIVECAPTION));
    const uint32_t inactiveCaption = kvui::pixelFromColorRef(kvui::getSysColor(kvui::COLOR_INACTIVECAPTION));
    EXPECT_EQ(shot.at(left + border + 700, clientTop + 550) & 0xFFFFFF, workspace);
    EXPECT_EQ(shot.at(left + border + 5, clientTop + 595) & 0xFFFFFF, workspace);
    // Above the menu bar the core draws no caption of its own on the display.
    const int menuTop = clientTop - kvui::getSystemMetrics(kvui::SM_CYMENU);
    const uint32_t band = shot.at(left + width - 200, top + (menuTop - top) / 2) & 0xFFFFFF;
    EXPECT_NE(band, workspace);
    EXPECT_FALSE(band == caption || band == inactiveCaption) << std::hex << band;
    EXPECT_EQ(shot.at(left + width - 200, menuTop + 5) & 0xFFFFFF,
              kvui::pixelFromColorRef(kvui::getSysColor(kvui::COLOR_MENU)));
    // Outside the frame the screen shows the server's own background.
    EXPECT_NE(shot.at(left + width + 50, top + height + 50) & 0xFFFFFF, workspace);

    // The GL canvas, where klv reports it on the screen, in its clear colour.
    const size_t canvasAt = text.find("canvas ");
    ASSERT_NE(canvasAt, std::string::npos) << text;
    int cx = 0, cy = 0, cw = 0, ch = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + canvasAt, "canvas %d %d %d %d", &cx, &cy, &cw, &ch), 4) << text;
    ASSERT_EQ(cw, 160);
    ASSERT_EQ(ch, 100);
    ASSERT_TRUE(cx >= left && cy >= top && cx + cw <= left + width && cy + ch <= top + height) << text;
    const int cleared[3] = {200, 40, 90};
    auto near = [&](uint32_t pixel) {
        const int got[3] = {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                            static_cast<int>(pixel & 0xFF)};
        for (int i = 0; i < 3; ++i)
            if (std::abs(got[i] - cleared[i]) > 2) return false;
        return true;
    };
    const int points[][2] = {{0, 0}, {cw - 1, 0}, {0, ch - 1}, {cw - 1, ch - 1}, {cw / 2, ch / 2}};
    for (const auto& p : points)
        EXPECT_TRUE(near(shot.at(cx + p[0], cy + p[1]))) << "at " << p[0] << "," << p[1] << ": " << std::hex
                                                         << shot.at(cx + p[0], cy + p[1]);
    EXPECT_FALSE(near(shot.at(cx - 1, cy + ch / 2)));
    EXPECT_FALSE(near(shot.at(cx + cw, cy + ch / 2)));
}

using klvtest::xdotool;

TEST(KlvDesktop, ControlPanelTakesTypingAndPicksAndTheReporterIsAnswered) {
    if (access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps installs it)";
    kvtest::VirtualDisplay x;
    if (x.display().empty()) GTEST_SKIP() << "no virtual display: " << x.why();
    kvtest::TempDir dir;
    const std::string png = "controls-check-screen.png";  // kept in the test's folder
    const std::vector<std::string> env{"DISPLAY=" + x.display(), "HOME=" + dir.path().string(),
                                       "XDG_RUNTIME_DIR=" + dir.path().string(), "QT_QPA_PLATFORM=xcb"};
    int outFd = -1;
    const pid_t klv = kvtest::spawnIntoPipe({KLV_FRAMECHECK, "--backend=desktop", "--controls-check", png}, env, &outFd);
    ASSERT_GT(klv, 0);
    klvtest::LineReader out(outFd);
    std::string line;
    int ex = 0, ey = 0, ew = 0, eh = 0, cx = 0, cy = 0, cw = 0, ch = 0;
    const bool ready = out.until("edit ", &line, 30000) &&
                       std::sscanf(line.c_str(), "edit %d %d %d %d", &ex, &ey, &ew, &eh) == 4 &&
                       out.until("combo ", &line, 5000) &&
                       std::sscanf(line.c_str(), "combo %d %d %d %d", &cx, &cy, &cw, &ch) == 4 &&
                       out.until("ready", &line, 5000);
    if (!ready) {
        kill(klv, SIGKILL);
        const int status = kvtest::waitForExit(klv, 5000);
        close(outFd);
        if (status == 6) GTEST_SKIP() << "klv was built without the desktop backend (Qt 6 Gui missing)";
        FAIL() << out.all();
    }
    auto text = [](int v) { return std::to_string(v); };
    // The panel is told of before the server shows it; a click on the bare
    // screen would be lost.
    klvtest::XClient server(x.display());
    ASSERT_TRUE(server.connected());
    EXPECT_TRUE(server.awaitShown({ex, ey, ew, eh})) << "the panel is not shown on the screen";
    EXPECT_TRUE(xdotool(env, {"mousemove", text(ex + 10), text(ey + eh / 2), "click", "1"}));
    EXPECT_TRUE(xdotool(env, {"type", "--delay", "30", "abc"}));
    const int windowsBefore = server.shownTopLevels();
    EXPECT_TRUE(xdotool(env, {"mousemove", text(cx + 10), text(cy + ch / 2), "click", "1"}));
    // The combo's list drops as a window of its own.
    EXPECT_TRUE(klvtest::within(30000, [&] { return server.shownTopLevels() > windowsBefore; }))
        << "the combo's list did not drop";
    // The second entry of the dropped list, below the field.
    EXPECT_TRUE(xdotool(env, {"mousemove", text(cx + 10), text(cy + ch + 22), "click", "1"}));
    const bool shot = out.until("shot ", &line, 20000);
    EXPECT_TRUE(shot) << out.all();
    EXPECT_EQ(line, "shot 1");
    if (shot) {
        EXPECT_TRUE(xdotool(env, {"key", "Return"}));
    }
    out.until("combo selection", &line, 20000);
    const int status = kvtest::waitForExit(klv, 20000);
    close(outFd);
    std::ofstream("controls-check-events.txt") << out.all();
    ASSERT_EQ(status, 0) << out.all();
    const std::string& events = out.all();
    EXPECT_NE(events.find("event 307 97 kind 1\nevent 307 98 kind 1\nevent 307 99 kind 1\n"), std::string::npos) << events;
    EXPECT_NE(events.find("event 309 0 kind 13\n"), std::string::npos) << events;
    EXPECT_NE(events.find("reporter answered\nedit text \"abc\"\ncombo selection 1\n"), std::string::npos) << events;
    kvui::Surface screen;
    ASSERT_TRUE(kvui::headless::loadPng(png, &screen));
    EXPECT_EQ(screen.width, 1280);
}

}  // namespace
