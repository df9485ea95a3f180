// The main window as a user first sees it on a display: klv, started in
// key-in mode under a virtual X server, shows its status bar with the SHIFT
// key field, the absolute-value switch and the x, y and z read-outs, the
// guidance line with the key-in prompt's guidance, the key-in window with
// "COMMAND>" in its line and the key-in table opened at the start with its
// read-outs at 0.0 (compared with a reference picture of the screen).
// Resized to 900 x 600, the status bar is laid out again along the new
// bottom edge and the guidance and key-in windows keep their places relative
// to the main window (a second reference). The grabs are kept in the test's folder as
// "main-window-start.png" and "main-window-900x600.png", the program's
// output as "main-window-output.txt".
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "kvtest/reference.h"
#include "kvui/headless.h"
#include "xclient.h"

namespace klv_main_window_desktop {

namespace fs = std::filesystem;

using klvtest::Shown;
using klvtest::readUntil;
using klvtest::takeReport;

constexpr int kMain = 151, kStatus = 152, kGuidance = 31, kKeyin = 34;
constexpr int kScreenWidth = 1280, kScreenHeight = 1024;
constexpr int kTolerance = 8, kAllowed = kScreenWidth * kScreenHeight / 200;  // 0.5 % of the screen

// Whether the grab shows the key-in window's line drawn: a light field with
// dark text in it.
bool keyinDrawn(const kvui::Surface& s, const klvtest::Box& line)
{
    int light = 0, dark = 0;
    for (int y = line.y; y < line.y + line.height; ++y)
        for (int x = line.x; x < line.x + line.width; ++x) {
            const uint32_t p = s.at(x, y) & 0xFFFFFF;
            light += p == 0xFFFFFF;
            dark += p == 0;
        }
    return light > line.width * line.height / 2 && dark > 20;
}

// A grab of the whole screen once the key-in line is drawn and the screen
// holds still for a while (and, unless references are being made, once it
// matches the reference), kept under name.
kvui::Surface settledScreen(klvtest::XClient& screen, const klvtest::Box& keyinLine, const std::string& reference,
                            const char* name)
{
    kvui::Surface shot, last, expected;
    const bool compare = !kvtest::updatingReferences() && kvui::headless::loadPng(reference, &expected);
    int stillFor = 0;
    klvtest::within(40000, [&] {
        if (!screen.grab(0, 0, kScreenWidth, kScreenHeight, &shot)) return false;
        stillFor = kvtest::differingPixels(shot, last, 0) == 0 ? stillFor + 1 : 0;
        last = shot;
        return stillFor >= 8 && keyinDrawn(shot, keyinLine) &&
               (!compare || kvtest::differingPixels(shot, expected, kTolerance) <= kAllowed);
    });
    kvui::headless::savePng(shot, name);
    return shot;
}

TEST(KlvMainWindowDesktop, StatusBarGuidanceAndKeyinPromptShowAndFollowAResize)
{
    klvtest::KlvOnDisplay klv;
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    // The shipped start file, then key-in mode: the main loop reads a line in the key-in window.
    const std::string shipped = klvtest::readAll((fs::path(KLV_PROGRAM).parent_path() / "COMMAND").string());
    ASSERT_FALSE(shipped.empty());
    const fs::path program = klvtest::installProgram(klv.folder(), shipped + "\nMENUMODE;\n");
    ASSERT_TRUE(klv.start(program, "main-window-output.txt"));
    klvtest::LineReader& out = klv.out();

    std::map<int, Shown> shown;
    const bool started = readUntil(out, shown, 30000, [&] {
        if (!shown.count(kMain)) return false;
        for (int n : {kStatus, kGuidance, kKeyin})
            if (!shown.count(n) || shown[n].panes.empty()) return false;
        return true;
    });
    if (!started && klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_TRUE(started) << out.all();
    klvtest::XClient screen(klv.display());
    ASSERT_TRUE(screen.connected());

    const std::string atStart = KV_TEST_DATA "/main-window-start.png";
    EXPECT_TRUE(kvtest::matchesReference(settledScreen(screen, shown[kKeyin].panes[2], atStart, "main-window-start.png"), atStart,
                                         kTolerance, kAllowed));
    const klvtest::Box main = shown[kMain].frame, guidance = shown[kGuidance].frame, barAtStart = shown[kStatus].frame;

    // Resized as a window manager resizes it: the status bar spans the new
    // width at the new bottom, and the guidance window moves with that bottom.
    const unsigned long frame = screen.findWindow("Kelvane ");
    ASSERT_NE(frame, 0u);
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"windowsize", std::to_string(frame), "900", "600"}));
    const bool relaid = readUntil(out, shown, 30000, [&] {
        return shown[kStatus].frame.width == 900 && shown[kMain].frame.height < main.height &&
               shown[kGuidance].frame.y != guidance.y;
    });
    const std::string resized = KV_TEST_DATA "/main-window-900x600.png";
    const kvui::Surface after = settledScreen(screen, shown[kKeyin].panes[2], resized, "main-window-900x600.png");
    ASSERT_TRUE(relaid) << out.all();
    const klvtest::Box bar = shown[kStatus].frame, mainNow = shown[kMain].frame, guidanceNow = shown[kGuidance].frame;
    const klvtest::Box barBefore = barAtStart;
    EXPECT_EQ(mainNow.x + mainNow.width - (bar.x + bar.width), main.x + main.width - (barBefore.x + barBefore.width))
        << out.all();
    EXPECT_EQ(mainNow.y + mainNow.height - (bar.y + bar.height), main.y + main.height - (barBefore.y + barBefore.height))
        << out.all();
    EXPECT_EQ(mainNow.y + mainNow.height - (guidanceNow.y + guidanceNow.height),
              main.y + main.height - (guidance.y + guidance.height))
        << out.all();
    EXPECT_EQ(guidanceNow.x - mainNow.x, guidance.x - main.x) << out.all();
    EXPECT_TRUE(kvtest::matchesReference(after, resized, kTolerance, kAllowed));
}

}  // namespace klv_main_window_desktop
