// klv's main frame as a window manager and a user see it from another
// program on the same virtual X server: its title is the frame's window text,
// a click on its menu bar opens the menu's drop-down at the item (compared
// with a reference picture), and WM_DELETE_WINDOW, what a manager's close
// button sends, ends klv through the frame's SC_CLOSE.
#include <gtest/gtest.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kvtest/reference.h"
#include "kvtest/tempdir.h"
#include "kvtest/xvfb.h"
#include "xclient.h"

namespace {

using klvtest::readAll;
using klvtest::within;

bool samePicture(const kvui::Surface& a, const kvui::Surface& b) { return kvtest::differingPixels(a, b, 0) == 0; }

TEST(KlvWindowManager, TitleMenuAndCloseReachTheFrame) {
    kvtest::VirtualDisplay x;
    if (x.display().empty()) GTEST_SKIP() << "no virtual display: " << x.why();
    kvtest::TempDir dir;
    const std::string out = dir.file("stdout.txt");
    const pid_t klv = kvtest::spawnProcess({KLV_FRAMECHECK, "--backend=desktop", "--demo-frame"},
                                           {"DISPLAY=" + x.display(), "HOME=" + dir.path().string(),
                                            "XDG_RUNTIME_DIR=" + dir.path().string(), "QT_QPA_PLATFORM=xcb"},
                                           out);
    ASSERT_GT(klv, 0);
    klvtest::XClient wm(x.display());
    ASSERT_TRUE(wm.connected());

    // The window manager's title: the frame's window text, in both properties.
    unsigned long frame = 0;
    const bool shown = within(30000, [&] { return (frame = wm.findWindow("Kelvane")) != 0; });
    if (!shown && kvtest::waitForExit(klv, 100) == 6) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_TRUE(shown) << readAll(out);
    EXPECT_EQ(wm.netWmName(frame), "Kelvane");

    // The first menu of the bar, where klv reports it on the screen.
    int left = 0, top = 0, width = 0, height = 0;
    ASSERT_TRUE(within(10000, [&] {
        const std::string text = readAll(out);
        const size_t at = text.find("menu ");
        return at != std::string::npos &&
               std::sscanf(text.c_str() + at, "menu %d %d %d %d", &left, &top, &width, &height) == 4;
    })) << readAll(out);
    // The bar's item and below it the drop-down, as the reference shows them:
    // the item highlighted, the menu's frame and its one item.
    const int areaX = left - 4, areaY = top - 4, areaW = 160, areaH = 64;
    kvui::Surface before, shot;
    ASSERT_TRUE(within(10000, [&] { return wm.grab(areaX, areaY, areaW, areaH, &before) && before.at(8, 8) != 0; }));
    wm.click(left + width / 2, top + height / 2);
    const std::string reference = KV_TEST_DATA "/menu-drop-down.png";
    constexpr int kTolerance = 8, kAllowed = 40;  // of 10,240 pixels: room for a glyph's edge
    kvui::Surface expected;
    if (kvtest::updatingReferences()) {
        // Wait for the drop-down to change the area and hold still.
        kvui::Surface last;
        ASSERT_TRUE(within(10000, [&] {
            wm.grab(areaX, areaY, areaW, areaH, &shot);
            const bool settled = !samePicture(shot, before) && samePicture(shot, last);
            last = shot;
            return settled;
        }));
    } else {
        ASSERT_TRUE(kvui::headless::loadPng(reference, &expected)) << reference;
        within(10000, [&] {
            return wm.grab(areaX, areaY, areaW, areaH, &shot) &&
                   kvtest::comparePictures(shot, expected, {kTolerance, kAllowed}).passes();
        });
    }
    EXPECT_TRUE(kvtest::matchesReference(shot, reference, kTolerance, kAllowed));

    // Escape closes the drop-down, a second one leaves the menu bar.
    wm.pressKey("Escape");
    wm.pressKey("Escape");
    EXPECT_TRUE(within(10000, [&] { return wm.grab(areaX, areaY, areaW, areaH, &shot) && samePicture(shot, before); }));

    // The manager's close button: klv ends, through the frame's system command.
    wm.askToClose(frame);
    EXPECT_EQ(kvtest::waitForExit(klv, 30000), 0);
    EXPECT_NE(readAll(out).find("closed by SC_CLOSE"), std::string::npos) << readAll(out);
}

}  // namespace
