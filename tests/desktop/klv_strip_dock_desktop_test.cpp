// A button strip on a display: klv, started under a virtual X server with the
// shipped default environment, shows the strip "基本補正t" docked on the top
// dock as a row; xdotool presses on its grip, moves in steps to the left edge
// of the main window and lets go, and the strip comes back as a column on the
// left dock. The strip's grip code is read from its geometry: a docked strip
// with grip code s shows its grip and all its cells (35 by 20 each, the grip
// 10 along the strip), a row for |s| 1 and 2 and a column for 3 and 4, while
// -s gives a window shorter than its cells. Grabs of the screen before and
// after the drag are kept in the test's folder as "strip-dock-top.png" and
// "strip-dock-left.png", and one while dragging as "strip-dock-dragging.png", the program's output as "strip-dock-output.txt".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kvui/headless.h"
#include "xclient.h"

namespace klv_strip_dock_desktop {

namespace fs = std::filesystem;

constexpr int kCellWidth = 35, kCellHeight = 20, kGrip = 10;
constexpr int kButtons = 5;  // the items of "基本補正t"

using klvtest::Box;
using klvtest::readUntil;
using klvtest::Shown;
using klvtest::takeReport;

// The number of the shown window titled title with its first pane, or 0.
int shownWith(const std::map<int, Shown>& shown, const std::string& title)
{
    for (const auto& [n, s] : shown)
        if (s.title == title && s.panes.count(1)) return n;
    return 0;
}

// Whether a grab shows more than one colour: something is drawn there.
bool drawn(const kvui::Surface& s)
{
    for (uint32_t p : s.pixels)
        if (p != s.pixels.front()) return true;
    return false;
}

TEST(KlvStripDockDesktop, TheStartShowsTheStripOnTheTopDockAndItsGripDragsItToTheLeftDock)
{
    klvtest::KlvOnDisplay klv;
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    const fs::path program = klvtest::installProgram(klv.folder(), "");
    // The default environment the build makes: where the shipped menus stand at a first start.
    const fs::path environment = fs::path(KLV_PROGRAM).parent_path() / "KANKYOU.ENV";
    ASSERT_TRUE(fs::exists(environment)) << "the build made no default environment file";
    fs::copy_file(environment, program / "KANKYOU.ENV");
    ASSERT_TRUE(klv.start(program, "strip-dock-output.txt"));
    klvtest::LineReader& out = klv.out();

    const std::string title = "基本補正t";
    std::map<int, Shown> shown;
    const bool started = readUntil(out, shown, 30000, [&] { return shown.count(151) && shownWith(shown, title); });
    if (!started && klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
    klvtest::XClient screen(klv.display());
    ASSERT_TRUE(screen.connected());
    kvui::Surface whole;
    auto keep = [&](const char* name) {
        ASSERT_TRUE(screen.grab(0, 0, 1280, 1024, &whole));
        EXPECT_TRUE(kvui::headless::savePng(whole, name));
    };
    if (!started) keep("strip-dock-top.png");
    ASSERT_TRUE(started) << "no docked strip at the start\n" << out.all();
    const Box main = shown[151].frame;
    const int before = shownWith(shown, title);
    const Box row = shown[before].panes[1];

    // Grip code 1: a row with its grip and every cell at the start of the
    // top dock, just under the menu bar and the tool bar.
    EXPECT_EQ(row.width, kGrip + kButtons * kCellWidth);
    EXPECT_EQ(row.height, kCellHeight);
    EXPECT_LT(row.x - main.x, 12);
    EXPECT_LT(row.y - main.y, 80);
    kvui::Surface strip;
    EXPECT_TRUE(klvtest::within(5000, [&] { return screen.grab(row.x, row.y, row.width, row.height, &strip) && drawn(strip); }));
    keep("strip-dock-top.png");

    // Pressed on the grip, moved in steps near the main window's left edge
    // half way down (the left dock, empty, takes the pointer within 20 pixels
    // of the client area's edge): over the dock the outline is a column of
    // the strip's size plus the grip, held at the middle of its width.
    const int toX = main.x + 22, toY = main.y + main.height / 2;
    const int grabY = kCellHeight / 2;
    const Box outline{toX - kCellWidth / 2, toY - grabY, kCellWidth, kGrip + kButtons * kCellHeight};
    // The grabs around it: before the press, and while the pointer rests there.
    const Box around{std::max(0, outline.x - 30), outline.y - 30, outline.width + 60, outline.height + 60};
    kvui::Surface plain, during;
    ASSERT_TRUE(screen.grab(around.x, around.y, around.width, around.height, &plain));
    screen.press(row.x + kGrip / 2, row.y + grabY, 30);
    screen.moveTo(toX, toY, 20, 30);
    // The outline of the last move: the box of what changed is the outline's
    // (a dash-dot line leaves gaps, but each side has its dashes), and
    // inside it nothing changed.
    Box seen;
    auto changedBox = [&] {
        if (!screen.grab(around.x, around.y, around.width, around.height, &during)) return false;
        int left = around.width, top = around.height, right = -1, bottom = -1;
        for (int y = 0; y < around.height; ++y)
            for (int x = 0; x < around.width; ++x)
                if (during.at(x, y) != plain.at(x, y)) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        seen = {around.x + left, around.y + top, right - left + 1, bottom - top + 1};
        // The closed polyline through the corners covers both end columns and rows.
        return right >= 0 && seen.x == outline.x && seen.y == outline.y && seen.width == outline.width + 1 &&
               seen.height == outline.height + 1;
    };
    const bool outlined = klvtest::within(3000, changedBox);
    keep("strip-dock-dragging.png");
    screen.release();
    EXPECT_TRUE(outlined) << "the outline while dragging is at " << seen.x << "," << seen.y << " " << seen.width << "x"
                          << seen.height << ", not " << outline.x << "," << outline.y << " " << outline.width + 1 << "x"
                          << outline.height + 1;
    const int cx = outline.x + outline.width / 2 - around.x, cy = outline.y + outline.height / 2 - around.y;
    EXPECT_EQ(during.at(cx, cy), plain.at(cx, cy)) << "the outline is filled";

    // The strip's window is made again on the left dock.
    const bool moved = readUntil(out, shown, 10000, [&] {
        const int n = shownWith(shown, title);
        return n != 0 && shown[n].panes[1].width == kCellWidth;
    });
    if (!moved) keep("strip-dock-left.png");
    ASSERT_TRUE(moved) << "the strip did not become a column\n" << out.all();
    const Box column = shown[shownWith(shown, title)].panes[1];
    EXPECT_LT(column.x - main.x, 20) << "not on the left dock";
    EXPECT_GT(column.y, row.y + row.height) << "not below the top dock";
    // The grip code as the strip's window shows it: the side it is docked on
    // (a column at the left edge: 3), negative when the window is shorter
    // than the grip and the cells. The left dock, as tall as the client area,
    // holds the whole column.
    const int full = kGrip + kButtons * kCellHeight;
    ASSERT_GE(column.height, kGrip + kGrip) << "no room for the grip and the far-end zone";
    const int gripCode = column.height >= full ? 3 : -3;
    EXPECT_EQ(gripCode, 3) << "a column of " << column.height << " pixels";
    EXPECT_LE(column.height, full);
    EXPECT_TRUE(klvtest::within(5000, [&] {
        return screen.grab(column.x, column.y, column.width, column.height, &strip) && drawn(strip);
    }));
    keep("strip-dock-left.png");
}

}  // namespace klv_strip_dock_desktop
