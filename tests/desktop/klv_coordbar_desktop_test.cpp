// The coordinate toolbar on a display, as a user opens it at rest and while
// a command waits for a point: "表示" dropped down from the keyboard (Alt+V) and its
// item "座標値入力" taken with the arrow keys and Enter queue AQCOORD, which
// the point input turns into the compact toolbar (sub-window 11): the
// absolute switch "絶対値" and "確定" on raised buttons, the lamps, the
// labels X, Y, Z and the three values at 0.0 (compared with a reference
// picture of the toolbar's frame). The grabs are kept in the test's folder
// as "coord-toolbar-*.png", the program's output as
// "coord-toolbar-*-output.txt".
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kvtest/reference.h"
#include "kvui/headless.h"
#include "xclient.h"

namespace klv_coordbar_desktop {

using klvtest::Shown;
using klvtest::readUntil;

constexpr int kMain = 151, kCompactToolbar = 11;

// One start of klv with commands; the toolbar opened from the menu.
void opensTheToolbar(const std::string& commands, const std::string& name)
{
    klvtest::KlvOnDisplay klv;
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    const auto program = klvtest::installProgram(klv.folder(), commands);
    ASSERT_TRUE(klv.start(program, "coord-toolbar-" + name + "-output.txt"));
    klvtest::LineReader& out = klv.out();
    std::map<int, Shown> shown;
    const bool started = readUntil(out, shown, 30000, [&] { return shown.count(kMain) != 0; });
    if (!started && klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_TRUE(started) << out.all();
    const klvtest::Box frame = shown[kMain].frame;
    klvtest::XClient screen(klv.display());
    ASSERT_TRUE(screen.connected());

    // No window manager gives the focus: a click into the frame's empty
    // middle does, once the server shows the frame there (the program tells
    // of it before). The drop-down opens on its first entry; the third is
    // "座標値入力" (after the guidance window and the key-in table). The
    // arrows go once the drop-down shows: its own window on the server.
    ASSERT_TRUE(screen.awaitShown(frame)) << "the frame is not shown on the screen\n" << out.all();
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"mousemove", std::to_string(frame.x + frame.width / 2),
                                             std::to_string(frame.y + frame.height / 2), "click", "1"}));
    // The start's own windows first, so that a new one is the drop-down.
    int windowsBefore = -1, steady = 0;
    klvtest::within(10000, [&] {
        const int now = screen.shownTopLevels();
        steady = now == windowsBefore ? steady + 1 : 0;
        windowsBefore = now;
        return steady >= 8;
    });
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"key", "alt+v"}));
    ASSERT_TRUE(klvtest::within(30000, [&] { return screen.shownTopLevels() > windowsBefore; }))
        << "no drop-down for Alt+V\n" << out.all();
    for (const char* key : {"Down", "Down", "Return"}) ASSERT_TRUE(klvtest::xdotool(klv.env(), {"key", key}));
    ASSERT_TRUE(readUntil(out, shown, 30000, [&] { return shown.count(kCompactToolbar) != 0; })) << out.all();
    const klvtest::Box bar = shown[kCompactToolbar].frame;
    ASSERT_GT(bar.width, 0);
    ASSERT_GT(bar.height, 0);

    // The toolbar's frame once it holds still.
    kvui::Surface shot, last;
    int stillFor = 0;
    klvtest::within(30000, [&] {
        if (!screen.grab(bar.x, bar.y, bar.width, bar.height, &shot)) return false;
        stillFor = kvtest::differingPixels(shot, last, 0) == 0 ? stillFor + 1 : 0;
        last = shot;
        return stillFor >= 8;
    });
    kvui::headless::savePng(shot, "coord-toolbar-" + name + ".png");
    const std::string reference = KV_TEST_DATA "/coord-toolbar.png";
    EXPECT_TRUE(kvtest::matchesReference(shot, reference, 8, bar.width * bar.height / 200)) << out.all();
    EXPECT_TRUE(klv.running()) << out.all();
}

TEST(KlvCoordToolbarDesktop, TheDisplayMenuItemOpensTheCompactToolbarAtRest)
{
    opensTheToolbar("INT R; NEW R;\n", "rest");
}

TEST(KlvCoordToolbarDesktop, TheDisplayMenuItemOpensTheCompactToolbarWhileAPointIsAskedFor)
{
    // The distance tool waits for its first point.
    opensTheToolbar("INT R; NEW R; B1TOOL; DISTANCE; END;\n", "point");
}

}  // namespace klv_coordbar_desktop
