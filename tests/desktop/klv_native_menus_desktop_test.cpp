// The native menus on a display: klv, started under a virtual X server,
// shows the shipped menu bar with its texts and the tool bar's band below it;
// xdotool opens the third entry of the bar ("表示"), whose drop-down shows
// below it with "ガイダンスメッセージ" checked while the guidance window is
// shown. Picking that entry hides the window and unchecks it; picking it
// again shows the window and checks it. Grabs of the screen before and with
// the drop-down open are kept in the test's folder as "native-menu-bar.png"
// and "native-menu-display.png", those after each pick as
// "native-menu-guidance-hidden.png" and "native-menu-guidance-shown.png",
// the program's output as "native-menu-output.txt".
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kvtest/tempdir.h"
#include "kvtest/xvfb.h"
#include "kvui/headless.h"
#include "kvui/window.h"
#include "xclient.h"

namespace klv_native_menus_desktop {

namespace fs = std::filesystem;

bool dark(uint32_t pixel)
{
    const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r + g + b < 200;
}

// The runs of columns holding dark pixels within rows [top, bottom) of a grab,
// merged across gaps of fewer than gap columns, from column from on: the
// texts of a menu bar.
std::vector<std::pair<int, int>> textRuns(const kvui::Surface& s, int top, int bottom, int gap, int from)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = from; x < s.width; ++x) {
        bool any = false;
        for (int y = top; y < bottom && !any; ++y) any = dark(s.at(x, y));
        if (!any) continue;
        if (!runs.empty() && x - runs.back().second <= gap) runs.back().second = x;
        else runs.push_back({x, x});
    }
    return runs;
}

// The first entry of a drop-down, found in a grab of the area below the bar
// by what changed against a grab taken before it dropped: the rows of its
// text, the columns of its text and whether a tick stands in the check
// column left of the text.
struct FirstEntry {
    bool found = false;
    int top = 0, bottom = 0, textLeft = 0, textRight = 0;
    bool ticked = false;
};

FirstEntry firstEntry(const kvui::Surface& before, const kvui::Surface& after)
{
    FirstEntry e;
    int left = after.width, right = -1, top = after.height, bottom = -1;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
            if (after.at(x, y) != before.at(x, y)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return e;
    // Inside the frame, the first band of rows holding text.
    const int inLeft = left + 3, inRight = right - 3;
    auto textRow = [&](int y) {
        for (int x = inLeft; x < inRight; ++x)
            if (dark(after.at(x, y))) return true;
        return false;
    };
    int y = top + 3;
    while (y < bottom - 3 && !textRow(y)) ++y;
    e.top = y;
    while (y < bottom - 3 && textRow(y)) ++y;
    e.bottom = y;
    if (e.bottom <= e.top) return e;
    const std::vector<std::pair<int, int>> runs = textRuns(after, e.top, e.bottom, 6, inLeft);
    if (runs.empty()) return e;
    // The text is the widest run; a tick is a run of its own left of it.
    auto text = std::max_element(runs.begin(), runs.end(), [](auto a, auto b) {
        return a.second - a.first < b.second - b.first;
    });
    e.found = true;
    e.textLeft = text->first;
    e.textRight = text->second;
    for (auto r = runs.begin(); r != text; ++r)
        if (r->second < text->first - 2 && r->first >= text->first - 20 && r->first < inRight) e.ticked = true;
    return e;
}

TEST(KlvNativeMenusDesktop, TheMenuBarAndToolBarShowAndTheDisplayMenuTogglesTheGuidanceWindow)
{
    if (access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps installs it)";
    kvtest::VirtualDisplay x;
    if (x.display().empty()) GTEST_SKIP() << "no virtual display: " << x.why();
    kvtest::TempDir dir;
    const fs::path program = klvtest::installProgram(dir.path(), "");
    const std::vector<std::string> env{"DISPLAY=" + x.display(), "HOME=" + dir.path().string(),
                                       "XDG_RUNTIME_DIR=" + dir.path().string(), "QT_QPA_PLATFORM=xcb",
                                       "TMPDIR=" + dir.path().string()};
    int fd = -1;
    const pid_t klv = kvtest::spawnIntoPipe({(program / "klv").string(), "--backend=desktop", "--report-windows"}, env, &fd);
    ASSERT_GT(klv, 0);
    klvtest::LineReader out(fd);
    struct Finish {
        pid_t pid;
        int fd;
        klvtest::LineReader& out;
        ~Finish()
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            std::string rest;
            while (out.next(&rest, 200)) {
            }
            close(fd);
            std::ofstream("native-menu-output.txt") << out.all();
        }
    } finish{klv, fd, out};

    std::string line;
    if (!out.until("window 151 ", &line, 30000)) {
        int status = 0;
        if (waitpid(klv, &status, WNOHANG) == klv && WIFEXITED(status) && WEXITSTATUS(status) == 6)
            GTEST_SKIP() << "klv was built without the desktop backend";
        FAIL() << out.all();
    }
    int left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "window 151 %d %d %d %d", &left, &top, &width, &height), 4) << line;

    klvtest::XClient screen(x.display());
    ASSERT_TRUE(screen.connected());
    const uint32_t menuColour = kvui::pixelFromColorRef(kvui::getSysColor(kvui::COLOR_MENU)) & 0xFFFFFF;
    const int menuHeight = kvui::getSystemMetrics(kvui::SM_CYMENU);
    // The menu bar: the first band of the menu colour holding text near the frame's top.
    kvui::Surface shot;
    int barTop = -1;
    std::vector<std::pair<int, int>> runs;
    const bool shown = klvtest::within(20000, [&] {
        if (!screen.grab(left, top, 640, 120, &shot)) return false;
        for (int y = 0; y + menuHeight <= shot.height; ++y) {
            if ((shot.at(shot.width - 10, y) & 0xFFFFFF) != menuColour) continue;
            // The frame's border lies left of the first column of the menu colour.
            int from = 0;
            while (from < shot.width && (shot.at(from, y) & 0xFFFFFF) != menuColour) ++from;
            runs = textRuns(shot, y, y + menuHeight, 6, from);
            if (runs.size() >= 5) {
                barTop = y;
                return true;
            }
        }
        return false;
    });
    kvui::Surface whole;
    ASSERT_TRUE(screen.grab(0, 0, 1280, 1024, &whole));
    EXPECT_TRUE(kvui::headless::savePng(whole, "native-menu-bar.png"));
    ASSERT_TRUE(shown) << "no menu bar with five entries\n" << out.all();
    // "ファイル", "編集", "表示", "ツール", "シート": five texts, left to right.
    EXPECT_EQ(runs.size(), 5u);
    // The tool bar lies under the menu bar in the button face colour.
    const uint32_t face = kvui::pixelFromColorRef(kvui::getSysColor(kvui::COLOR_BTNFACE)) & 0xFFFFFF;
    EXPECT_EQ(shot.at(shot.width - 10, barTop + menuHeight + 6) & 0xFFFFFF, face);

    // "表示" drops its menu down below the bar.
    const int cx = left + (runs[2].first + runs[2].second) / 2, cy = top + barTop + menuHeight / 2;
    kvui::Surface before;
    ASSERT_TRUE(screen.grab(cx - 10, cy + menuHeight, 160, 60, &before));
    ASSERT_TRUE(klvtest::xdotool(env, {"mousemove", std::to_string(cx), std::to_string(cy), "click", "1"}));
    kvui::Surface after;
    const bool dropped = klvtest::within(5000, [&] {
        return screen.grab(cx - 10, cy + menuHeight, 160, 60, &after) && after.pixels != before.pixels;
    });
    ASSERT_TRUE(screen.grab(0, 0, 1280, 1024, &whole));
    EXPECT_TRUE(kvui::headless::savePng(whole, "native-menu-display.png"));
    ASSERT_TRUE(dropped) << "no drop-down below the entry";

    // The guidance window, shown at start: where it lies and its colour.
    int gx = 0, gy = 0, gw = 0, gh = 0;
    const size_t at = out.all().find("window 31 ");
    ASSERT_NE(at, std::string::npos) << "the guidance window was not shown at start\n" << out.all();
    ASSERT_EQ(std::sscanf(out.all().c_str() + at, "window 31 %d %d %d %d", &gx, &gy, &gw, &gh), 4);
    kvui::Surface guide;
    ASSERT_TRUE(screen.grab(gx, gy, gw, gh, &guide));
    const uint32_t guideColour = guide.at(gw / 2, gh - 8) & 0xFFFFFF;

    // Drops "表示" down (from closed) and reads its first entry.
    const int ax = cx - 40, ay = top + barTop + menuHeight;
    auto openDisplayMenu = [&](FirstEntry* entry) {
        kvui::Surface closed, open;
        if (!screen.grab(ax, ay, 320, 4 * menuHeight, &closed)) return false;
        if (!klvtest::xdotool(env, {"mousemove", std::to_string(cx), std::to_string(cy), "click", "1"})) return false;
        return klvtest::within(5000, [&] {
            if (!screen.grab(ax, ay, 320, 4 * menuHeight, &open)) return false;
            *entry = firstEntry(closed, open);
            return entry->found;
        });
    };
    // The drop-down open now goes first, so that the reading starts from closed.
    klvtest::xdotool(env, {"key", "Escape"});
    kvui::Surface closedAgain;
    ASSERT_TRUE(klvtest::within(3000, [&] {
        return screen.grab(cx - 10, cy + menuHeight, 160, 60, &closedAgain) && closedAgain.pixels == before.pixels;
    })) << "the drop-down did not close";
    FirstEntry entry;
    ASSERT_TRUE(openDisplayMenu(&entry)) << "the drop-down's first entry was not found";
    EXPECT_TRUE(entry.ticked) << "ガイダンスメッセージ is not checked while the window shows";

    // Picks the first entry; then the guidance window goes or comes.
    auto pick = [&](const FirstEntry& e) {
        const int px = ax + (e.textLeft + e.textRight) / 2, py = ay + (e.top + e.bottom) / 2;
        return klvtest::xdotool(env, {"mousemove", std::to_string(px), std::to_string(py), "click", "1"});
    };
    ASSERT_TRUE(pick(entry));
    EXPECT_TRUE(out.until("closed 31", &line, 5000)) << "the guidance window stayed\n" << out.all();
    const bool gone = klvtest::within(3000, [&] {
        return screen.grab(gx, gy, gw, gh, &guide) && (guide.at(gw / 2, gh - 8) & 0xFFFFFF) != guideColour;
    });
    ASSERT_TRUE(screen.grab(0, 0, 1280, 1024, &whole));
    EXPECT_TRUE(kvui::headless::savePng(whole, "native-menu-guidance-hidden.png"));
    EXPECT_TRUE(gone) << "the guidance window's pixels are still on the screen";
    ASSERT_TRUE(openDisplayMenu(&entry));
    EXPECT_FALSE(entry.ticked) << "ガイダンスメッセージ is still checked with the window hidden";

    ASSERT_TRUE(pick(entry));
    EXPECT_TRUE(out.until("window 31 ", &line, 5000)) << "the guidance window did not come back\n" << out.all();
    const bool back = klvtest::within(3000, [&] {
        return screen.grab(gx, gy, gw, gh, &guide) && (guide.at(gw / 2, gh - 8) & 0xFFFFFF) == guideColour;
    });
    ASSERT_TRUE(screen.grab(0, 0, 1280, 1024, &whole));
    EXPECT_TRUE(kvui::headless::savePng(whole, "native-menu-guidance-shown.png"));
    EXPECT_TRUE(back) << "the guidance window's pixels did not come back";
    ASSERT_TRUE(openDisplayMenu(&entry));
    EXPECT_TRUE(entry.ticked) << "ガイダンスメッセージ is not checked again";
    klvtest::xdotool(env, {"key", "Escape"});
}

}  // namespace klv_native_menus_desktop
