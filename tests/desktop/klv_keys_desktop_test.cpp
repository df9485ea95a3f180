// Keys on a display, as a user presses them: the shortcut keys that the
// start loads from the shipped shortcut files run their menu items (Ctrl+S
// saves a changed drawing that has a name), and the menu bar answers the
// keyboard: Alt+F, Alt and then F, and F10 and then Enter drop "ファイル"
// down. Grabs are kept in the test's folder as "keys-*.png", the program's
// output as "keys-*-output.txt".
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kvtest/reference.h"
#include "kvui/headless.h"
#include "kvui/window.h"
#include "xclient.h"

namespace klv_keys_desktop {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The main window's frame as klv reports it; false when it never showed.
bool mainWindow(klvtest::LineReader& out, klvtest::Box* frame)
{
    std::string line;
    if (!out.until("window 151 ", &line, 30000)) return false;
    return std::sscanf(line.c_str(), "window 151 %d %d %d %d", &frame->x, &frame->y, &frame->width,
                       &frame->height) == 4;
}

// No window manager gives the focus: a click into the frame's empty middle
// does, as it would under a manager, once the server shows the frame there.
bool focus(const std::vector<std::string>& env, klvtest::XClient& screen, const klvtest::Box& frame)
{
    return screen.awaitShown(frame) && klvtest::xdotool(env, {"mousemove", std::to_string(frame.x + frame.width / 2),
                                  std::to_string(frame.y + frame.height / 2), "click", "1"});
}

TEST(KlvKeysDesktop, CtrlSSavesAChangedDrawingThatHasAName)
{
    klvtest::KlvOnDisplay klv;
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    const fs::path house = klv.folder() / "DB" / "house.klv3", definitions = klv.folder() / "records.def";
    const std::string library = KLV_RECORDS_DIR "/klvrecords.dll";
    std::ofstream(definitions) << "ADDCOM '" << library << "', 'kvrecWrite', 'KLVMAIN', 'WRECS'\n";
    // The drawing is saved under its name and then changed: its file holds
    // the change only once it is saved again.
    const fs::path program = klvtest::installProgram(
        klv.folder(), "INT R, N;\nEXTDEF '" + definitions.string() + "';\nNEW R; SAVEAS R, '" + house.string() +
                          "';\nN = 3; WRECS N;\n");
    ASSERT_TRUE(klv.start(program, "keys-ctrl-s-output.txt"));
    klvtest::LineReader& out = klv.out();
    klvtest::Box frame;
    if (!mainWindow(out, &frame)) {
        if (klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
        FAIL() << out.all();
    }
    ASSERT_TRUE(klvtest::within(30000, [&] { return fs::exists(house) && fs::file_size(house) > 0; })) << out.all();
    const std::string saved = bytesOf(house);

    const std::vector<std::string>& env = klv.env();
    klvtest::XClient screen(klv.display());
    ASSERT_TRUE(screen.connected());
    ASSERT_TRUE(focus(env, screen, frame)) << "the frame is not shown on the screen\n" << out.all();
    ASSERT_TRUE(klvtest::xdotool(env, {"key", "ctrl+s"}));
    std::string line;
    bool ran = false;
    // Ctrl+S is event key 19 (Ctrl and a letter).
    while (!ran && out.next(&line, 30000)) ran = line.rfind("shortcut 19 ", 0) == 0;
    ASSERT_TRUE(ran) << "the key did not reach the program\n" << out.all();
    EXPECT_EQ(line.back(), '0') << "no menu item is bound to Ctrl+S\n" << out.all();
    EXPECT_TRUE(klvtest::within(30000, [&] { return bytesOf(house) != saved; }))
        << "the drawing's file is as it was before Ctrl+S\n" << out.all();
    ASSERT_TRUE(klv.running()) << out.all();
}

TEST(KlvKeysDesktop, AltFAltThenFAndF10DropTheFileMenuDown)
{
    klvtest::KlvOnDisplay klv;
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    // An untitled drawing is open: the file menu's items are all on and no
    // recent drawing is listed, whatever the session before.
    const fs::path program = klvtest::installProgram(klv.folder(), "INT R;\nNEW R;\n");
    ASSERT_TRUE(klv.start(program, "keys-menu-output.txt"));
    klvtest::LineReader& out = klv.out();
    klvtest::Box frame;
    if (!mainWindow(out, &frame)) {
        if (klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
        FAIL() << out.all();
    }
    const std::vector<std::string>& env = klv.env();
    klvtest::XClient screen(klv.display());
    ASSERT_TRUE(screen.connected());

    // The menu bar: the first band of the menu colour near the frame's top.
    const uint32_t menuColour = kvui::pixelFromColorRef(kvui::getSysColor(kvui::COLOR_MENU)) & 0xFFFFFF;
    const int menuHeight = kvui::getSystemMetrics(kvui::SM_CYMENU);
    int barTop = -1, barLeft = 0;
    kvui::Surface top;
    ASSERT_TRUE(klvtest::within(20000, [&] {
        if (!screen.grab(frame.x, frame.y, 320, 120, &top)) return false;
        for (int y = 0; y + menuHeight <= top.height; ++y) {
            if ((top.at(top.width - 10, y) & 0xFFFFFF) != menuColour) continue;
            int from = 0;
            while (from < top.width && (top.at(from, y) & 0xFFFFFF) != menuColour) ++from;
            barTop = y, barLeft = from;
            return true;
        }
        return false;
    })) << "no menu bar\n" << out.all();
    // The bar's first entry and the drop-down below it.
    const int ax = frame.x + barLeft, ay = frame.y + barTop, aw = 240, ah = menuHeight + 8 * menuHeight + 16;
    ASSERT_TRUE(focus(env, screen, frame));
    // The area as it stays once the click is taken in.
    kvui::Surface closed, previous;
    int steady = 0;
    ASSERT_TRUE(klvtest::within(20000, [&] {
        if (!screen.grab(ax, ay, aw, ah, &closed)) return false;
        steady = closed.pixels == previous.pixels ? steady + 1 : 0;
        previous = closed;
        return steady >= 8;
    })) << "the menu bar does not hold still";

    const std::string reference = KV_TEST_DATA "/keys-file-menu.png";
    constexpr int kTolerance = 8;
    const int allowed = aw * ah / 200;  // 0.5 % of the area

    // Presses the keys and waits until the area changed and holds still.
    auto dropped = [&](const std::vector<std::vector<std::string>>& presses, const char* name) {
        for (const auto& keys : presses) {
            std::vector<std::string> args = {"key"};
            args.insert(args.end(), keys.begin(), keys.end());
            if (!klvtest::xdotool(env, args)) return kvui::Surface{};
        }
        // A drop-down is drawn in steps (frame, then items), and a busy
        // machine may pause between them: the area must hold still for a
        // while, and, unless references are being made, match the reference.
        kvui::Surface shot, last, expected;
        const bool compare = !kvtest::updatingReferences() && kvui::headless::loadPng(reference, &expected);
        int stillFor = 0;
        klvtest::within(20000, [&] {
            if (!screen.grab(ax, ay, aw, ah, &shot)) return false;
            stillFor = shot.pixels != closed.pixels && shot.pixels == last.pixels ? stillFor + 1 : 0;
            last = shot;
            return stillFor >= 8 && (!compare || kvtest::matchesReference(shot, reference, kTolerance, allowed));
        });
        kvui::Surface whole;
        if (screen.grab(0, 0, 1280, 1024, &whole)) kvui::headless::savePng(whole, name);
        return shot;
    };
    // The drop-down and then the bar's selection each take an Escape; one
    // more, once the menu is closed, does nothing. A busy machine may be
    // slow to show either, so Escape is pressed again each second until the
    // area is as it was, for up to 20 seconds.
    auto closeAgain = [&] {
        kvui::Surface now;
        for (int tries = 0; tries < 20; ++tries) {
            klvtest::xdotool(env, {"key", "Escape"});
            if (klvtest::within(1000, [&] { return screen.grab(ax, ay, aw, ah, &now) && now.pixels == closed.pixels; }))
                return true;
        }
        return false;
    };

    const kvui::Surface altF = dropped({{"alt+f"}}, "keys-alt-f.png");
    EXPECT_TRUE(kvtest::matchesReference(altF, reference, kTolerance, allowed)) << "Alt+F\n" << out.all();
    ASSERT_TRUE(closeAgain()) << "Escape left the menu open";

    const kvui::Surface altThenF = dropped({{"alt"}, {"f"}}, "keys-alt-then-f.png");
    EXPECT_TRUE(kvtest::matchesReference(altThenF, reference, kTolerance, allowed)) << "Alt, then F\n" << out.all();
    ASSERT_TRUE(closeAgain()) << "Escape left the menu open";

    const kvui::Surface f10 = dropped({{"F10"}, {"Return"}}, "keys-f10.png");
    EXPECT_TRUE(kvtest::matchesReference(f10, reference, kTolerance, allowed)) << "F10, then Enter\n" << out.all();
    ASSERT_TRUE(closeAgain()) << "Escape left the menu open";
    EXPECT_TRUE(klv.running()) << out.all();
}

}  // namespace klv_keys_desktop
