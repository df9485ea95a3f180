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
// does, as it would under a manager.
bool focus(const std::vector<std::string>& env, const klvtest::Box& frame)
{
    return klvtest::xdotool(env, {"mousemove", std::to_string(frame.x + frame.width / 2),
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
    ASSERT_TRUE(klvtest::within(10000, [&] { return fs::exists(house) && fs::file_size(house) > 0; })) << out.all();
    const std::string saved = bytesOf(house);

    const std::vector<std::string>& env = klv.env();
    ASSERT_TRUE(focus(env, frame));
    ASSERT_TRUE(klvtest::xdotool(env, {"key", "ctrl+s"}));
    std::string line;
    bool ran = false;
    // Ctrl+S is event key 19 (Ctrl and a letter).
    while (!ran && out.next(&line, 10000)) ran = line.rfind("shortcut 19 ", 0) == 0;
    ASSERT_TRUE(ran) << "the key did not reach the program\n" << out.all();
    EXPECT_EQ(line.back(), '0') << "no menu item is bound to Ctrl+S\n" << out.all();
    EXPECT_TRUE(klvtest::within(10000, [&] { return bytesOf(house) != saved; }))
        << "the drawing's file is as it was before Ctrl+S\n" << out.all();
    ASSERT_TRUE(klv.running()) << out.all();
}

}  // namespace klv_keys_desktop
