// The set operation's result on a virtual X server: the drawing of the
// end-to-end case a-door-cut-out-of-a-wall-by-the-set-operation-... is made
// by a headless run (a wall 3000 high over (0, 0)-(4000, 200), a door 2000
// high over (1600, -100)-(2400, 300), 編集|集合演算 with "－" and OK in
// sub-window 97) and saved as wall.klv3; klv then opens it on the display
// and the desktop backend shades the axonometric view (sub-window 402): the
// lit faces of the wall and of the opening's reveals, as the reference
// wall-door-shaded.png shows. The grab and both runs' output are kept in
// the test's folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "kvtest/reference.h"
#include "kvui/headless.h"
#include "xclient.h"

namespace klv_booleans_desktop {

namespace fs = std::filesystem;

using klvtest::Box;
using klvtest::readUntil;
using klvtest::Shown;
using klvtest::within;

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The case's steps up to the save (plan window: model (0, 0) at pixel
// (200, 150), 25 units a pixel; the panel's cells from w097.txt).
std::string makeScript(const fs::path& drawing)
{
    return utf8(u8"choose 作図|柱体\nclick 290:1 110 7\ntext 290 3000\nkey 290 13\n"
                u8"click 401 200 150\nclick 401 360 142\nclick 401 10 10 right\n"
                u8"choose 作図|柱体\nclick 290:1 110 7\ntext 290 2000\nkey 290 13\n"
                u8"click 152:1 1660 10\ntext 152 1600\nkey 152 13\nclick 152:1 1755 10\ntext 152 -100\n"
                u8"key 152 13\nclick 401 264 154\n"
                u8"click 152:1 1660 10\ntext 152 2400\nkey 152 13\nclick 152:1 1755 10\ntext 152 300\n"
                u8"key 152 13\nclick 401 296 138\nclick 401 10 10 right\n"
                u8"choose 編集|集合演算\nwait 500\nmove 401 220 142\nwait 300\nclick 401 220 142\nwait 500\n"
                u8"move 401 280 154\nwait 300\nclick 401 280 154\nwait 1000\n"
                u8"click 97:1 238 40\nwait 500\nclick 97:1 223 157\nwait 500\n"
                u8"file ") +
           drawing.string() + utf8(u8"\nchoose ファイル|名前を付けて保存\nqueue END;\n");
}

TEST(KlvBooleansDesktop, AWallWithItsDoorCutOutIsShadedWithTheReveals)
{
    klvtest::KlvOnDisplay klv;
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();

    // The drawing, made headless in a folder of its own.
    const fs::path make = klv.folder() / "make";
    fs::create_directories(make);
    const fs::path maker = klvtest::installProgram(make, "INT R;\nNEW R; B1TOOL; ENVFILE 2, 1; B1TOOL;\n");
    fs::copy_file(fs::path(KV_TEST_DATA) / "wall-door-views.env", maker / "KANKYOU.ENV",
                  fs::copy_options::overwrite_existing);
    const fs::path drawing = make / "DB" / "wall.klv3";
    std::ofstream(make / "wall.txt") << makeScript(drawing);
    const fs::path made = make / "make-output.txt";
    const std::string command = "cd '" + make.string() + "' && env HOME='" + make.string() + "' '" +
                                (maker / "klv").string() + "' --backend=headless --script '" +
                                (make / "wall.txt").string() + "' > '" + made.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    fs::copy_file(made, "booleans-make-output.txt", fs::copy_options::overwrite_existing);
    ASSERT_EQ(status, 0) << klvtest::readAll(made.string());
    ASSERT_TRUE(fs::exists(drawing)) << klvtest::readAll(made.string());

    // Opened on the display, in the views it was saved with.
    const fs::path program = klvtest::installProgram(klv.folder(), "INT R;\nOPEN R, '" + drawing.string() + "';\n");
    ASSERT_TRUE(klv.start(program, "booleans-output.txt"));
    klvtest::LineReader& out = klv.out();
    std::map<int, Shown> shown;
    const bool started = readUntil(out, shown, 30000, [&] { return shown.count(402) && shown[402].panes.count(2); });
    if (!started && klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_TRUE(started) << "no axonometric view\n" << out.all();
    klvtest::XClient screen(klv.display());
    ASSERT_TRUE(screen.connected());

    const Box axo = shown[402].panes[2];
    const std::string reference = KV_TEST_DATA "/wall-door-shaded.png";
    constexpr int kTolerance = 8;
    const int allowed = axo.width * axo.height / 200;
    kvui::Surface view, last, expected;
    const bool compare = !kvtest::updatingReferences() && kvui::headless::loadPng(reference, &expected);
    int stillFor = 0;
    const bool matched = within(20000, [&] {
        if (!screen.grab(axo.x, axo.y, axo.width, axo.height, &view)) return false;
        stillFor = view.pixels == last.pixels ? stillFor + 1 : 0;
        last = view;
        return stillFor >= 8 && (!compare || kvtest::matchesReference(view, reference, kTolerance, allowed));
    });
    kvui::headless::savePng(view, "wall-door-shaded.png");
    if (kvtest::updatingReferences()) kvui::headless::savePng(view, reference);
    EXPECT_TRUE(matched) << "the axonometric view is not as wall-door-shaded.png (see the grab in the test's folder)\n"
                         << out.all();
    ASSERT_TRUE(klv.running()) << out.all();
}

}  // namespace klv_booleans_desktop
