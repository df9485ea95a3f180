// The main window under a window manager, as a desktop user has it: klv,
// started in key-in mode on a virtual X server where openbox decorates and
// places its windows. The status bar lies along the bottom of the main
// window's client area with its labels (a picture of the bar's strip, inside
// the manager's frame, compared with a reference); resized to 900 x 600 and
// moved, the guidance window and the captioned key-in window keep their
// places relative to the main window, both in the program's reports and on
// the screen. The strip is kept in the test's folder as
// "managed-status-bar.png", the program's output as "managed-output.txt".
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "kvtest/reference.h"
#include "xclient.h"

namespace klv_managed_main_window_desktop {

namespace fs = std::filesystem;

using klvtest::Box;
using klvtest::readUntil;
using klvtest::Shown;
using klvtest::takeReport;
using klvtest::within;

constexpr int kMain = 151, kStatus = 152, kGuidance = 31, kKeyin = 34;

// Reads what reports have come, without waiting.
void readWaiting(klvtest::LineReader& out, std::map<int, Shown>& shown)
{
    std::string line;
    while (out.next(&line, 1)) takeReport(line, shown);
}

std::string text(const Box& b)
{
    return std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.width) + "x" +
           std::to_string(b.height);
}

int right(const Box& b) { return b.x + b.width; }
int bottom(const Box& b) { return b.y + b.height; }

// Whether a grab of the bar shows labels: mostly the fields' light face,
// with dark text in many columns along it.
bool showsLabels(const kvui::Surface& shot)
{
    int light = 0, textColumns = 0;
    for (int x = 0; x < shot.width; ++x) {
        bool text = false;
        for (int y = 0; y < shot.height; ++y) {
            const uint32_t p = shot.at(x, y) & 0xFFFFFF;
            const int level = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
            light += level >= 3 * 0xB0;
            text = text || level <= 3 * 0x40;
        }
        textColumns += text;
    }
    return light > shot.width * shot.height / 2 && textColumns > 40;
}

// The bar's strip on the screen once it shows its labels and holds still.
kvui::Surface settledStrip(klvtest::XClient& screen, const Box& bar)
{
    kvui::Surface shot, last;
    int stillFor = 0;
    within(20000, [&] {
        if (!screen.grab(bar.x, bar.y, bar.width, bar.height, &shot)) return false;
        stillFor = kvtest::differingPixels(shot, last, 0) == 0 ? stillFor + 1 : 0;
        last = shot;
        return stillFor >= 5 && showsLabels(shot);
    });
    return shot;
}

TEST(KlvManagedMainWindowDesktop, StatusBarAndFloatingWindowsKeepTheirPlacesUnderAWindowManager)
{
    klvtest::KlvOnDisplay klv(true);
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    // The shipped start file, then key-in mode: the main loop reads a line in the key-in window.
    const std::string shipped = klvtest::readAll((fs::path(KLV_PROGRAM).parent_path() / "COMMAND").string());
    ASSERT_FALSE(shipped.empty());
    const fs::path program = klvtest::installProgram(klv.folder(), shipped + "\nMENUMODE;\n");
    ASSERT_TRUE(klv.start(program, "managed-output.txt"));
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

    // The manager frames the main window and the key-in window: on the
    // screen each shows what lies inside its border and caption.
    unsigned long mainWindow = 0, keyinWindow = 0;
    ASSERT_TRUE(within(10000, [&] {
        mainWindow = screen.findWindow("Kelvane ");  // the program's name, no drawing open
        if (!mainWindow) mainWindow = screen.findWindow("Kelvane");
        keyinWindow = screen.findWindow("NORIX CAD KEYIN WINDOW");
        return mainWindow != 0 && keyinWindow != 0;
    }));
    // Where the program and the screen agree on the main window, the key-in
    // window and the status bar: the bar spans the bottom of the client area,
    // which ends where the main window's inside does. The key-in window is
    // made afresh for each line it reads.
    Box mainX, keyinX;
    const auto agreed = [&] {
        readWaiting(out, shown);
        keyinWindow = screen.findWindow("NORIX CAD KEYIN WINDOW");
        const Box bar = shown[kStatus].frame;
        return screen.geometry(mainWindow, &mainX) && screen.geometry(keyinWindow, &keyinX) &&
               bar.x == mainX.x && bar.width == mainX.width && bottom(bar) == bottom(mainX);
    };
    EXPECT_TRUE(within(10000, agreed)) << "bar " << text(shown[kStatus].frame) << " main " << text(mainX) << "\n"
                                      << out.all();
    const Box bar = shown[kStatus].frame;
    EXPECT_EQ(shown[kStatus].panes.begin()->second.width, bar.width);

    // The bar's labels and read-outs, away from the manager's decorations.
    const kvui::Surface strip = settledStrip(screen, bar);
    kvui::headless::savePng(strip, "managed-status-bar.png");
    EXPECT_TRUE(showsLabels(strip)) << "the bar's strip is kept as managed-status-bar.png";
    EXPECT_TRUE(kvtest::matchesReference(strip, KV_TEST_DATA "/managed-status-bar.png", 8, bar.width * bar.height / 200));

    // Resized to 900 x 600 and moved, as the user does through the manager.
    const Box main = shown[kMain].frame, guidance = shown[kGuidance].frame, keyin = shown[kKeyin].frame;
    const Box mainXBefore = mainX, keyinXBefore = keyinX;
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"windowsize", std::to_string(mainWindow), "900", "600"}));
    ASSERT_TRUE(readUntil(out, shown, 10000, [&] { return shown[kMain].frame.width < main.width; })) << out.all();
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"windowmove", std::to_string(mainWindow), "200", "150"}));
    const bool followed = readUntil(out, shown, 10000, [&] {
        const Box m = shown[kMain].frame, g = shown[kGuidance].frame, k = shown[kKeyin].frame;
        return m.x > main.x && m.y > main.y && g.x - m.x == guidance.x - main.x &&
               bottom(m) - bottom(g) == bottom(main) - bottom(guidance) && right(m) - right(k) == right(main) - right(keyin) &&
               bottom(m) - bottom(k) == bottom(main) - bottom(keyin);
    });
    EXPECT_TRUE(followed) << "main " << text(shown[kMain].frame) << " guidance " << text(shown[kGuidance].frame)
                          << " key-in " << text(shown[kKeyin].frame) << "\n"
                          << out.all();

    // On the screen too: the key-in window's inside keeps its distance from
    // the main window's right and bottom edges, and the bar spans the new bottom.
    const bool onScreen = within(10000, [&] {
        return agreed() && mainX.width < mainXBefore.width && mainX.x > mainXBefore.x &&
               right(mainX) - right(keyinX) == right(mainXBefore) - right(keyinXBefore) &&
               bottom(mainX) - bottom(keyinX) == bottom(mainXBefore) - bottom(keyinXBefore);
    });
    EXPECT_TRUE(onScreen) << "main " << text(mainX) << " (was " << text(mainXBefore) << ") key-in " << text(keyinX)
                          << " (was " << text(keyinXBefore) << ") bar " << text(shown[kStatus].frame);
}

}  // namespace klv_managed_main_window_desktop
